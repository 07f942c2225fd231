// SPDX-License-Identifier: MIT
// MAINICON, the icon the window toolkit loads by name.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ico_file.h"
#include "icon_drawing.h"
#include "probed_files.h"
#include "resource_module.h"

namespace {

// A GRPICONDIRENTRY, as it lies in an RT_GROUP_ICON resource.
struct GroupEntry {
  int width;
  int height;
  int colours;
  int planes;
  int bits_per_pixel;
  std::uint32_t bytes;
  int id;
};

unsigned U16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// The entries of an icon group; none if its header is not an icon's.
std::vector<GroupEntry> Entries(const Bytes& group) {
  constexpr std::size_t kHeader = 6;
  // Two bytes shorter than the entry in an icon file: it ends in a 16-bit resource number instead
  // of a 32-bit offset.
  constexpr std::size_t kEntry = 14;
  std::vector<GroupEntry> entries;
  if (group.size() < kHeader || U16(group, 0) != 0 || U16(group, 2) != 1)
    return entries;
  const std::size_t count = U16(group, 4);
  // A count larger than the data stops at the last whole entry: 20 bytes with a count of 3 give
  // one entry.
  for (std::size_t i = 0;
       i < count && kHeader + (i + 1) * kEntry <= group.size(); ++i) {
    const std::size_t at = kHeader + i * kEntry;
    entries.push_back(
        {group[at], group[at + 1], group[at + 2], int(U16(group, at + 4)),
         int(U16(group, at + 6)),
         U16(group, at + 8) | std::uint32_t(U16(group, at + 10)) << 16,
         int(U16(group, at + 12))});
  }
  return entries;
}

// Gathers, before each test, the MAINICON group, the RT_ICON image that its single entry names by
// id, and the build's icon file to compare with. A failed ASSERT in SetUp keeps the test body from
// running, so the tests use entries_[0] and the other members without checking them again.
class MainIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.loaded())
        << "cannot open " << Probed().exe << ", error " << GetLastError();
    const auto group = module_.Find(RT_GROUP_ICON, "MAINICON");
    ASSERT_TRUE(group) << "no RT_GROUP_ICON named MAINICON";
    group_ = *group;
    entries_ = Entries(group_);
    ASSERT_EQ(entries_.size(), 1u) << "one image";
    const auto image = module_.Find(RT_ICON, MAKEINTRESOURCEA(entries_[0].id));
    ASSERT_TRUE(image) << "no RT_ICON " << entries_[0].id;
    image_ = *image;
    const auto ico = ReadIcoFile(Probed().ico);
    ASSERT_TRUE(ico) << Probed().ico << " is not an icon file of one image";
    ico_ = *ico;
  }

  ResourceModule module_{Probed().exe};
  Bytes group_;
  std::vector<GroupEntry> entries_;
  Bytes image_;
  IcoFile ico_;
};

TEST_F(MainIconTest, IsOne32x32ImageOf16Colours) {
  const GroupEntry& entry = entries_[0];
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.colours, 16);
  EXPECT_EQ(entry.planes, 1);
  EXPECT_EQ(entry.bits_per_pixel, 4);
  // The group states the image's size separately from the resource itself, so the two could
  // disagree.
  EXPECT_EQ(entry.bytes, image_.size());
  std::printf(
      "  MAINICON: %dx%d, %d colours, %d bits per pixel, RT_ICON %d of %zu "
      "bytes\n",
      entry.width, entry.height, entry.colours, entry.bits_per_pixel, entry.id,
      image_.size());
}

TEST_F(MainIconTest, ImageIsTheBuildsIconFileAsItIs) {
  EXPECT_EQ(ico_.width, 32);
  EXPECT_EQ(ico_.height, 32);
  EXPECT_EQ(ico_.colours, 16);
  EXPECT_EQ(ico_.bits_per_pixel, 4);
  // Compared inside EXPECT_TRUE, so a mismatch prints the message and not both byte vectors.
  EXPECT_TRUE(image_ == ico_.image)
      << "the RT_ICON image differs from " << Probed().ico;
}

TEST_F(MainIconTest, SystemDrawsTheFilesColoursAndTransparency) {
  // The system's own choice for 32x32 must lead to the same RT_ICON that SetUp read.
  EXPECT_EQ(
      LookupIconIdFromDirectoryEx(group_.data(), TRUE, 32, 32, LR_DEFAULTCOLOR),
      entries_[0].id);
  HICON icon =
      CreateIconFromResourceEx(image_.data(), DWORD(image_.size()), TRUE,
                               0x00030000, 32, 32, LR_DEFAULTCOLOR);
  ASSERT_NE(icon, nullptr) << "error " << GetLastError();
  // A transparent pixel shows each background; an opaque one neither.
  const auto on_black = DrawnIcon(icon, 32, 0x000000);
  const auto on_white = DrawnIcon(icon, 32, 0xFFFFFF);
  // Destroyed before the ASSERTs, which return from the test when they fail and would leak the
  // icon.
  DestroyIcon(icon);
  // DrawnIcon returns an empty vector on failure, and the loop below indexes both vectors
  // unchecked.
  ASSERT_EQ(on_black.size(), 32u * 32u);
  ASSERT_EQ(on_white.size(), 32u * 32u);

  int transparent = 0;
  std::string wrong;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const auto expected = IcoPixel(ico_, x, y);
      const std::size_t i = std::size_t(y) * 32 + std::size_t(x);
      // Adds 1 when the mask gives the pixel no colour.
      transparent += !expected;
      // One background would not be enough, since an opaque black pixel and a transparent one look
      // alike on black. An opaque 0x800000 must be 0x800000 in both drawings, a transparent pixel
      // 0x000000 in the first and 0xFFFFFF in the second.
      if (on_black[i] != expected.value_or(0x000000) ||
          on_white[i] != expected.value_or(0xFFFFFF)) {
        wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  }
  EXPECT_EQ(wrong, "") << "pixels drawn otherwise than the file says";
  // Both kinds of pixel must occur, or the loop would have compared only one side of the mask.
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 32 * 32);
  std::printf("  drawn as the file says: %d transparent, %d opaque pixels\n",
              transparent, 32 * 32 - transparent);
}

}  // namespace
