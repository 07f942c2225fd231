// SPDX-License-Identifier: MIT
// Paths are UTF-8 inside the companion and UTF-16 at the platform: every
// call here is a wide one, so a folder whose name the ANSI code page cannot
// spell (a user's name in Greek, say) works like any other.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <cwctype>
#include <memory>

#include "file_system.h"

namespace cli::platform {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      wide.data(), size);
  return wide;
}

std::string Utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int size = WideCharToMultiByte(
      CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(),
                      size, nullptr, nullptr);
  return narrow;
}

std::string Utf8(const wchar_t* text) { return Utf8(text, std::wcslen(text)); }

// The system's message for the last error, without its closing period.
std::string Reason() {
  const DWORD code = GetLastError();
  wchar_t text[256];
  DWORD size = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, text, sizeof text / sizeof text[0], nullptr);
  while (size > 0 &&
         (std::iswspace(text[size - 1]) || text[size - 1] == L'.')) {
    --size;
  }
  if (size == 0) return "error " + std::to_string(code);
  return Utf8(text, size);
}

// A drive's root (C:\...) or a share (\\server\...).
bool IsAbsolute(const std::string& path) {
  if (path.empty()) return false;
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path.size() > 1 &&
      path[1] == ':') {
    return path.size() > 2 && IsPathSeparator(path[2]);
  }
  return path.size() > 1 && IsPathSeparator(path[0]) &&
         IsPathSeparator(path[1]);
}

bool NotFound(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

struct HandleCloser {
  void operator()(void* handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
  void operator()(wchar_t** block) const { LocalFree(block); }
};

Handle Opened(HANDLE handle) {
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Opens a file on a disk only: a console, a serial port or a pipe that has
// taken the name since it was looked at is closed again unread.
Handle OpenOnDisk(const std::string& path, DWORD access, DWORD share,
                  DWORD disposition) {
  Handle file =
      Opened(CreateFileW(Wide(path).c_str(), access, share, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file && GetFileType(file.get()) != FILE_TYPE_DISK) {
    SetLastError(ERROR_BAD_FILE_TYPE);
    return nullptr;
  }
  return file;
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

std::string FlushAndClose(Handle file, std::string reason) {
  if (reason.empty() && !FlushFileBuffers(file.get())) reason = Reason();
  if (!CloseHandle(file.release()) && reason.empty()) reason = Reason();
  return reason;
}

// Where a link leads: the path of the file the handle has open.
std::string FinalPath(HANDLE file) {
  wchar_t path[MAX_PATH * 4];
  const DWORD size = GetFinalPathNameByHandleW(
      file, path, sizeof path / sizeof path[0], FILE_NAME_NORMALIZED);
  if (size == 0 || size >= sizeof path / sizeof path[0]) return {};
  return Utf8(path, size);
}

FileKind KindByAttributes(DWORD attributes) {
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder
                                               : FileKind::Regular;
}

}  // namespace

Folder UserDataHome() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  const std::string path = local ? Utf8(local) : std::string();
  if (IsAbsolute(path)) return {path, {}};
  return {{}, "LOCALAPPDATA is not set to an absolute path"};
}

// The command line as the system keeps it, in UTF-16: argv has it in the
// ANSI code page, where a name outside it is already lost.
std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> wide(
      CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) return {argv + 1, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide.get()[i]));
  return arguments;
}

const char kPathSeparators[] = "\\/";

// Opening with no access right reads nothing and writes nothing; it tells a
// disk's file from a console, a port or a pipe, and follows links. The
// device namespace (\\.\COM1, \\.\pipe\x) is not opened at all: a pipe's
// server would take the open for a client.
FileAt Examine(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  const bool has_attributes =
      GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data);
  if (!has_attributes && NotFound(GetLastError())) {
    return {FileKind::Missing, path, 0, {}};
  }
  if (path.rfind("\\\\.\\", 0) == 0) return {FileKind::Device, path, 0, {}};
  const Handle file = Opened(
      CreateFileW(Wide(path).c_str(), 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const bool link =
      has_attributes && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (!file) {
    if (link && NotFound(GetLastError())) {
      return {FileKind::DanglingLink, path, 0, {}};
    }
    // Held open without sharing by another program: still a file on a disk.
    if (has_attributes && !link) {
      return {KindByAttributes(data.dwFileAttributes),
              path,
              (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
              {}};
    }
    return {FileKind::Missing, path, 0, Reason()};
  }
  switch (GetFileType(file.get())) {
    case FILE_TYPE_CHAR:
      return {FileKind::Device, path, 0, {}};
    case FILE_TYPE_PIPE:
      return {FileKind::Fifo, path, 0, {}};
    default:
      break;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) {
    return {FileKind::Missing, path, 0, Reason()};
  }
  const FileKind kind = KindByAttributes(info.dwFileAttributes);
  std::string resolved = path;
  if (link && kind == FileKind::Regular) {
    resolved = FinalPath(file.get());
    if (resolved.empty()) return {FileKind::Missing, path, 0, Reason()};
  }
  return {kind,
          resolved,
          (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
          {},
          static_cast<std::uint32_t>(info.nNumberOfLinks)};
}

FileBytes ReadRegularFile(const std::string& path, std::size_t limit) {
  FileBytes read{Examine(path), {}};
  if (read.file.kind != FileKind::Regular) return read;
  const Handle file =
      OpenOnDisk(read.file.path, GENERIC_READ,
                 FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!file) {
    read.file.problem = Reason();
    return read;
  }
  read.bytes.resize(limit);
  std::size_t count = 0;
  while (count < limit) {
    DWORD got = 0;
    if (!ReadFile(file.get(), read.bytes.data() + count,
                  static_cast<DWORD>(limit - count), &got, nullptr)) {
      read.file.problem = Reason();
    }
    if (got == 0) break;
    count += got;
  }
  read.bytes.resize(count);
  return read;
}

// A read-only file, a folder's access list or a write-protected disk all
// refuse the open, as they would refuse cmd's redirect. The read-only
// attribute refuses everyone on Windows, administrators too; it is looked
// at first, since Wine run by root lets root open such a file.
std::string MayWrite(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Reason();
  }
  const Handle file = OpenOnDisk(
      path, GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  return file ? std::string() : Reason();
}

std::string OverwriteInPlace(const std::string& path,
                             std::span<const std::uint8_t> bytes) {
  Handle file = OpenOnDisk(path, GENERIC_WRITE, 0, OPEN_EXISTING);
  if (!file) return Reason();
  std::string reason = WriteAll(file.get(), bytes);
  if (reason.empty() && !SetEndOfFile(file.get())) reason = Reason();
  return FlushAndClose(std::move(file), reason);
}

std::string AppendAndFlush(const std::string& path,
                           std::span<const std::uint8_t> bytes) {
  Handle file =
      OpenOnDisk(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS);
  if (!file) return Reason();
  const std::string reason = WriteAll(file.get(), bytes);
  return FlushAndClose(std::move(file), reason);
}

// Write-through: the call returns once the new name is on the disk.
std::string ReplaceDurably(const std::string& from, const std::string& to) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return Reason();
}

void RemoveFile(const std::string& path) { DeleteFileW(Wide(path).c_str()); }

// CREATE_NEW fails on anything that has the name, a link included, and so
// never follows one. The read-only attribute is refused before a write
// (MayWrite), and the other attributes are not the file's permissions: a
// new file takes its folder's access list, as any file made there does.
std::string CreateNewFile(const std::string& path, bool& exists,
                          std::span<const std::uint8_t> bytes, const FileAt*) {
  Handle file = OpenOnDisk(path, GENERIC_WRITE, 0, CREATE_NEW);
  const DWORD error = GetLastError();
  exists =
      !file && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  if (!file) return Reason();
  std::string reason = WriteAll(file.get(), bytes);
  reason = FlushAndClose(std::move(file), reason);
  if (!reason.empty()) DeleteFileW(Wide(path).c_str());
  return reason;
}

std::vector<std::string> FileNamesEndingIn(const std::string& dir,
                                           const std::string& suffix,
                                           std::string& problem) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileW(Wide(JoinPath(dir, "*" + suffix)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) problem = Reason();
    return names;
  }
  // A pattern also matches short names ("*.run" finds "a.runs"): the
  // suffix is checked again on the long name.
  do {
    const std::string name = Utf8(found.cFileName);
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.push_back(name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::string MakeDirectory(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return {};
  if (GetLastError() != ERROR_ALREADY_EXISTS) return Reason();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Reason();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  SetLastError(ERROR_DIRECTORY);
  return Reason();
}

void FileLock::Release() {
  if (handle_ == -1) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED first_byte{};
  UnlockFileEx(file, 0, 1, 0, &first_byte);
  CloseHandle(file);
  handle_ = -1;
}

// The first byte's lock stands for the whole file; it need not exist.
std::string FileLock::TryTake(const std::string& path, bool& busy) {
  busy = false;
  Handle file = OpenOnDisk(
      path, GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_ALWAYS);
  if (!file) return Reason();
  OVERLAPPED first_byte{};
  if (!LockFileEx(file.get(),
                  LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                  &first_byte)) {
    busy = GetLastError() == ERROR_LOCK_VIOLATION;
    return Reason();
  }
  Release();
  handle_ = reinterpret_cast<std::intptr_t>(file.release());
  return {};
}

}  // namespace cli::platform
