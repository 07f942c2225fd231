// SPDX-License-Identifier: MIT
// Paths are in the ANSI code page, as the companion's arguments arrive, so
// the -A calls take them as they are.
#include <windows.h>
#include <process.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "file_system.h"

namespace cli::platform {
namespace {

// The system's message for the last error, without its closing period.
std::string Reason() {
  const DWORD code = GetLastError();
  char text[256];
  DWORD size =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, text, sizeof text, nullptr);
  while (size > 0 &&
         (std::isspace(static_cast<unsigned char>(text[size - 1])) ||
          text[size - 1] == '.')) {
    --size;
  }
  if (size == 0) return "error " + std::to_string(code);
  return std::string(text, size);
}

// A drive's root (C:\...) or a share (\\server\...).
bool IsAbsolute(const char* path) {
  if (!path || path[0] == '\0') return false;
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    return IsPathSeparator(path[2]);
  }
  return IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
}

std::string WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      return Reason();
    }
    bytes = bytes.subspan(written);
  }
  return {};
}

}  // namespace

Folder UserDataHome() {
  const char* local = std::getenv("LOCALAPPDATA");
  if (IsAbsolute(local)) return {local, {}};
  return {{}, "LOCALAPPDATA is not set to an absolute path"};
}

const char kPathSeparators[] = "\\/";

long ProcessId() { return static_cast<long>(_getpid()); }

std::string WriteAndFlush(const std::string& path,
                          std::span<const std::uint8_t> bytes) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Reason();
  std::string reason = WriteAll(file, bytes);
  if (reason.empty() && !FlushFileBuffers(file)) reason = Reason();
  if (!CloseHandle(file) && reason.empty()) reason = Reason();
  return reason;
}

// Write-through: the call returns once the new name is on the disk.
std::string ReplaceDurably(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return Reason();
}

std::string MakeDirectory(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return {};
  if (GetLastError() != ERROR_ALREADY_EXISTS) return Reason();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Reason();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  SetLastError(ERROR_DIRECTORY);
  return Reason();
}

}  // namespace cli::platform
