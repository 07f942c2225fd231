# SPDX-License-Identifier: MIT
# The language and the warnings, stated once: for the whole project, and for
# tools/ when a cross build makes it alone with the host compiler.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(LUMOVAR_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(LUMOVAR_WERROR)
  add_compile_options(-Werror)
endif()
