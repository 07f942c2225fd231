# SPDX-License-Identifier: MIT
# The 64-bit Windows programs (see mingw-w64.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
