// SPDX-License-Identifier: MIT
#include "win32_api.h"

namespace {
// One value per thread, so threads never overwrite each other's code.
thread_local DWORD last_error = ERROR_SUCCESS;
}

DWORD GetLastError() { return last_error; }

void SetLastError(DWORD dwErrCode) { last_error = dwErrCode; }
