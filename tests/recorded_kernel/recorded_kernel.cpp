// SPDX-License-Identifier: MIT
#include "recorded_kernel.h"

#include <gtest/gtest.h>

namespace recorded_kernel {
namespace {

// Shared by the wrappers below and by every Recording, so only one may live at a time: the first
// to go would stop and empty the other's.
bool recording = false;
std::vector<CreateFileCall> opens;
std::vector<HANDLE> closes;

}  // namespace

Recording::Recording() { recording = true; }

Recording::~Recording() {
  recording = false;
  // Emptied here so that the next Recording starts with no calls.
  opens.clear();
  closes.clear();
}

// A reference to the live list, not a snapshot: it grows with later calls and is emptied with the
// Recording.
const std::vector<CreateFileCall>& Recording::Opens() const { return opens; }

const std::vector<HANDLE>& Recording::Closes() const { return closes; }

void ExpectExclusiveReadWriteOpen(const CreateFileCall& call) {
  SCOPED_TRACE(call.path);
  EXPECT_EQ(call.access, GENERIC_READ | GENERIC_WRITE);
  EXPECT_EQ(call.share, 0u);  // a second opener is refused, not let in
  EXPECT_EQ(call.security, nullptr);
  EXPECT_EQ(call.disposition, OPEN_EXISTING);
  EXPECT_EQ(call.flags, 0u);  // not overlapped: every request blocks
  EXPECT_EQ(call.template_file, nullptr);
}

void ExpectOpenedHandlesClosedOnce(const Recording& recording) {
  std::vector<HANDLE> opened;
  for (const CreateFileCall& call : recording.Opens()) {
    if (call.returned != INVALID_HANDLE_VALUE) opened.push_back(call.returned);
  }
  // Compares order as well as number: opens returning A, INVALID_HANDLE_VALUE and B need closes of
  // exactly A, then B.
  EXPECT_EQ(recording.Closes(), opened);
}

}  // namespace recorded_kernel

// What the core's calls reach in place of the stand-in's, which they then
// call unchanged.
extern "C" {

// The names follow the linker's --wrap option, which sends calls of CreateFileA to
// __wrap_CreateFileA and those of __real_CreateFileA to the original.
HANDLE __real_CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD,
                          DWORD, HANDLE);
BOOL __real_CloseHandle(HANDLE);

HANDLE __wrap_CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess,
                          DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                          DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  // Called before recording, since the entry includes the handle it returns.
  const HANDLE handle = __real_CreateFileA(
      lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes,
      dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
  if (recorded_kernel::recording) {
    recorded_kernel::opens.push_back(
        {lpFileName ? lpFileName : "<null>", dwDesiredAccess, dwShareMode,
         lpSecurityAttributes, dwCreationDisposition, dwFlagsAndAttributes,
         hTemplateFile, handle});
  }
  return handle;
}

BOOL __wrap_CloseHandle(HANDLE hObject) {
  // Recorded whatever the real call returns, so a repeated or failing close shows as well.
  if (recorded_kernel::recording) recorded_kernel::closes.push_back(hObject);
  return __real_CloseHandle(hObject);
}

}  // extern "C"
