// SPDX-License-Identifier: MIT
// The core on the real Windows platform (under Wine in CI): the device
// handle's open, exclusivity and close, requests without a device, and the
// walk over the present USB device interfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ee_data.h"
#include "ft_usb_dev.h"
#include "ft_usb_view.h"
#include "support/usb_device_path.h"
#include "win32_api.h"

namespace {

// A file of our own stands in for a device: CreateFileA treats both alike
// as far as access, sharing and closing go.
class ScratchFile {
 public:
  ScratchFile() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "lmv", 0, path_);
  }
  ~ScratchFile() { DeleteFileA(path_); }
  const char* Path() const { return path_; }

 private:
  char path_[MAX_PATH] = {};
};

TEST(RealPlatformDeviceTest, OpenIsExclusiveUntilTheObjectGoesAway) {
  ScratchFile file;
  {
    TFtUsbDev first;
    first.SetPath(file.Path());
    ASSERT_TRUE(first.Open());
    EXPECT_NE(first.Handle, INVALID_HANDLE_VALUE);

    TFtUsbDev second;
    second.SetPath(file.Path());
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(second.Handle, INVALID_HANDLE_VALUE);
  }
  // The first object's destructor closed its handle.
  TFtUsbDev third;
  third.SetPath(file.Path());
  EXPECT_TRUE(third.Open());
}

TEST(RealPlatformDeviceTest, AnAbsentDeviceDoesNotOpen) {
  TFtUsbDev device;
  device.SetPath(ConverterPath("absent").c_str());
  EXPECT_FALSE(device.Open());
  EXPECT_EQ(device.Handle, INVALID_HANDLE_VALUE);
}

TEST(RealPlatformDeviceTest, RequestsWithoutAnOpenDeviceFail) {
  TEeData data;
  EXPECT_FALSE(data.Erase());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(data.WriteAll());
  EXPECT_FALSE(data.Verify());
}

// What the machine presents is its own affair (Wine usually presents no
// USB device); the walk must end, and every path it hands out must fit.
TEST(RealPlatformViewTest, WalksThePresentInterfacesToTheEnd) {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  ASSERT_GE(view.Count, 0);
  EXPECT_EQ(view.Current, view.Count == 0 ? -1 : 0);
  int selections = view.Current < 0 ? 0 : 1;
  do {
    char path[kDevicePathSize];
    EXPECT_EQ(view.GetPath(path), path);
    EXPECT_LT(std::strlen(path), static_cast<std::size_t>(kDevicePathSize));
    EXPECT_STREQ(path, view.Current < 0 ? "" : view.Path);
  } while (view.Next() && ++selections <= view.Count);
  EXPECT_LE(selections, view.Count);
  EXPECT_FALSE(view.Next());
}

}  // namespace
