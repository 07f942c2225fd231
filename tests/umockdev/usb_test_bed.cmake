# SPDX-License-Identifier: MIT
# The emulated USB test bed (umockdev test bed and usbfs node handler), shared
# by the tests of the real USB path and the USB benchmark, each of which may
# be built without the other.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
# GLOBAL: the benchmark links the bed from another folder.
pkg_check_modules(UMOCKDEV REQUIRED IMPORTED_TARGET GLOBAL umockdev-1.0)
# Preloads umockdev's library, which redirects /sys and /dev to a test bed.
find_program(UMOCKDEV_WRAPPER umockdev-wrapper REQUIRED)

add_library(usb_test_bed STATIC
  ${CMAKE_CURRENT_LIST_DIR}/usb_test_bed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/usbfs_device.cpp
)
target_include_directories(usb_test_bed PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(usb_test_bed PUBLIC PkgConfig::UMOCKDEV usbhost_virtual)
