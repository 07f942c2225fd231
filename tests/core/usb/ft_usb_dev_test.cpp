// SPDX-License-Identifier: MIT
#include "ft_usb_dev.h"

#include <gtest/gtest.h>

#include <string>

#include "ft_vcp_ioctl.h"
#include "support/virtual_bus_fixture.h"

namespace {

// Follows one TFtUsbDev through its life: SetPath stores a path, Open turns it into a handle,
// IoControl sends requests through that handle, and the destructor gives it back. The first two
// tests need only the object, while the others plug kPath into a virtual bus that counts opens and
// closes per path. A close by the destructor shows in those counts only once the object is gone,
// hence the inner blocks.
constexpr char kPath[] = "\\\\?\\usb#vid_0403&pid_6001#5&1a2b3c&0&2#{guid}";

using FtUsbDevTest = VirtualBusTest;

TEST(FtUsbDevPathTest, NewObjectHasNoPathAndNoHandle) {
  TFtUsbDev dev;
  EXPECT_STREQ(dev.Path, "");
  EXPECT_EQ(dev.Handle, INVALID_HANDLE_VALUE);
}

// The limit is 255 characters, which take 256 bytes with the terminator. A longer path is refused
// whole and leaves no cut-off prefix.
TEST(FtUsbDevPathTest, KeepsPathsThatFitAndRefusesLongerOnes) {
  struct Case {
    std::size_t length;
    bool kept;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{255, true},
                       Case{256, false}, Case{1000, false}}) {
    SCOPED_TRACE(c.length);
    const std::string path(c.length, 'p');
    TFtUsbDev dev;
    // With an earlier path in place, the test shows that a refusal also clears what was stored:
    // Path ends up empty, not "old".
    dev.SetPath("old");
    dev.SetPath(path.c_str());
    EXPECT_EQ(std::string(dev.Path), c.kept ? path : "");
  }
  TFtUsbDev dev;
  dev.SetPath("old");
  dev.SetPath(nullptr);
  EXPECT_STREQ(dev.Path, "");
}

TEST_F(FtUsbDevTest, OpenFailsWithoutTheDeviceAndClosesNothing) {
  struct Case {
    const char* name;
    std::string path;
  };
  bus_.Plug(kPath);
  const Case cases[] = {
      {"AbsentPath", "\\\\?\\usb#vid_0403&pid_6001#other#{guid}"},
      {"EmptyPath", ""},
      // A refused over-long path must not open the device it starts with.
      {"PathTooLong", kPath + std::string(256, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TFtUsbDev dev;
      dev.SetPath(c.path.c_str());
      EXPECT_FALSE(dev.Open());
      EXPECT_EQ(dev.Handle, INVALID_HANDLE_VALUE);
    }
    // Read after the block, so that a stray close in the destructor would be counted too.
    EXPECT_EQ(bus_.OpenCount(kPath), 0);
    EXPECT_EQ(bus_.CloseCount(kPath), 0);
  }
}

TEST_F(FtUsbDevTest, OpenFailsWhileAnotherOpenerHoldsTheDevice) {
  bus_.Plug(kPath);
  TFtUsbDev first;
  first.SetPath(kPath);
  ASSERT_TRUE(first.Open());
  {
    TFtUsbDev second;
    second.SetPath(kPath);
    EXPECT_FALSE(second.Open());
  }
  // The failed second object closed nothing: the first still holds it.
  EXPECT_EQ(bus_.CloseCount(kPath), 0);

  // This device is held by the bus itself, so the refusal does not depend on a second TFtUsbDev.
  bus_.Plug("\\\\?\\usb#vid_0403&pid_6001#held#{guid}");
  bus_.HoldOpen("\\\\?\\usb#vid_0403&pid_6001#held#{guid}");
  TFtUsbDev third;
  third.SetPath("\\\\?\\usb#vid_0403&pid_6001#held#{guid}");
  EXPECT_FALSE(third.Open());
  EXPECT_EQ(third.Handle, INVALID_HANDLE_VALUE);
}

TEST_F(FtUsbDevTest, DestructionClosesTheHandleExactlyOnce) {
  bus_.Plug(kPath);
  HANDLE handle;
  {
    TFtUsbDev dev;
    dev.SetPath(kPath);
    ASSERT_TRUE(dev.Open());
    handle = dev.Handle;
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(bus_.CloseCount(kPath), 0);
  }
  EXPECT_EQ(bus_.OpenCount(kPath), 1);
  EXPECT_EQ(bus_.CloseCount(kPath), 1);
  // The handle is gone, and the device is free for the next opener.
  EXPECT_FALSE(CloseHandle(handle));
  TFtUsbDev again;
  again.SetPath(kPath);
  EXPECT_TRUE(again.Open());
}

TEST_F(FtUsbDevTest, IoControlPassesTheDriverAnswerThrough) {
  auto chip = bus_.Plug(kPath);
  TFtUsbDev dev;
  dev.SetPath(kPath);
  ASSERT_TRUE(dev.Open());

  std::uint8_t index[4] = {7, 0, 0, 0};
  std::uint8_t word[2] = {0, 0};
  // The 99 and the zeroed word differ from the expected 2 and 0xFF bytes, so a call that wrote
  // nothing back would be noticed.
  DWORD returned = 99;
  EXPECT_TRUE(
      dev.IoControl(IOCTL_FT_READ_EE, index, 4, word, 2, &returned, nullptr));
  EXPECT_EQ(returned, 2u);
  EXPECT_EQ(word[0], 0xFF);
  EXPECT_EQ(word[1], 0xFF);

  chip->FailRequest(virtual_converter::RequestKind::Erase, 1);
  EXPECT_FALSE(dev.IoControl(IOCTL_FT_ERASE_EE, nullptr, 0, nullptr, 0,
                             &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  // One read and one failed erase: the failing request reached the chip and was not repeated.
  EXPECT_EQ(chip->Requests().size(), 2u);
}

// Setting a path opens nothing, so the request must fail without reaching the chip, whose log
// stays empty.
TEST_F(FtUsbDevTest, IoControlOnAnObjectThatIsNotOpenFails) {
  auto chip = bus_.Plug(kPath);
  TFtUsbDev dev;
  dev.SetPath(kPath);
  DWORD returned = 0;
  EXPECT_FALSE(dev.IoControl(IOCTL_FT_ERASE_EE, nullptr, 0, nullptr, 0,
                             &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(chip->Requests().empty());
}

}  // namespace
