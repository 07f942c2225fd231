// SPDX-License-Identifier: MIT
#include "string_descriptor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/image_bytes.h"

namespace {

// Checks the string descriptor writer from both sides: the bytes it produces when the text fits,
// and that a refusal returns 0 and leaves the output as it was. Output starts out as 0xEE, so a
// stray write shows up as a changed byte. A text of n characters takes 2 + 2n bytes and the first
// byte holds that total, so FTDI gives 10, or 0x0A.
TEST(WriteStringDescriptorTest, EncodesLengthTypeAndUnits) {
  struct Case {
    std::string text;
    Bytes expected;
  };
  const Case cases[] = {
      {"", {0x02, 0x03}},
      {"FTDI", {0x0A, 0x03, 'F', 0, 'T', 0, 'D', 0, 'I', 0}},
      {"Q 1", {0x08, 0x03, 'Q', 0, ' ', 0, '1', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes out(c.expected.size() + 4, 0xEE);
    EXPECT_EQ(WriteStringDescriptor(out.data(), c.text.c_str(), out.size()),
              c.expected.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.expected.size()), c.expected);
    // Nothing past the descriptor is touched.
    EXPECT_EQ(Bytes(out.begin() + c.expected.size(), out.end()),
              Bytes(4, 0xEE));
  }
}

TEST(WriteStringDescriptorTest, WritesNothingWhereItDoesNotFit) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t capacity;
  };
  const Case cases[] = {
      {"OneByteShort", "FTDI", 9},
      {"NoRoomForTheHeader", "", 1},
      // 127 characters would need a length of 256, more than its byte holds.
      {"LengthByteOverflows", std::string(127, 'x'), 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer is 1000 bytes whatever capacity is passed, so a write past a capacity of 9 still
    // lands inside the vector and the comparison below catches it.
    Bytes out(1000, 0xEE);
    EXPECT_EQ(WriteStringDescriptor(out.data(), c.text.c_str(), c.capacity),
              0u);
    EXPECT_EQ(out, Bytes(1000, 0xEE));
  }
  EXPECT_EQ(WriteStringDescriptor(nullptr, "x", 100), 0u);
  std::uint8_t byte = 0xEE;
  EXPECT_EQ(WriteStringDescriptor(&byte, nullptr, 1), 0u);
  EXPECT_EQ(byte, 0xEE);
}

}  // namespace
