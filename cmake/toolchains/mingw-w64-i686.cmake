# SPDX-License-Identifier: MIT
# The 32-bit Windows programs (see mingw-w64.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
