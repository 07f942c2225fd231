// SPDX-License-Identifier: MIT
// The descriptors a converter enumerates with, made from its EEPROM when it
// is imported, as an FT232 makes them at power-up.
#include <gtest/gtest.h>

#include <string>

#include "server_fixture.h"
#include "support/eeprom_words.h"
#include "support/factory_words.h"
#include "support/image_bytes.h"
#include "support/image_checksum.h"
#include "support/lumovar_expected_image.h"

namespace usbip_test {
namespace {

// Exports chips that hold chosen EEPROM images, imports them over the USB/IP connection as a host
// would, and compares the descriptors read from endpoint 0 with bytes built here by hand. The
// expected device and configuration descriptors come from two builders, and the images from byte
// edits whose checksum WordsOf then makes right. The server settles the identity at import, so a
// test that wants a new one must disconnect, wait for the server to let go of the device, and
// import again.
constexpr std::uint8_t kDevice = 1;
constexpr std::uint8_t kConfiguration = 2;
constexpr std::uint8_t kString = 3;

// The checksum made right for whatever the test changed.
Eeprom WordsOf(const Bytes& image) {
  return WordsOfImage(WithChecksum(image).data());
}

// Erased words, all ones: an image with nothing valid to take, so the tests that use it expect the
// chip's own default identity.
Eeprom Blank() {
  Eeprom words;
  words.fill(0xFFFF);
  return words;
}

struct Enumerated {
  Bytes device;
  Bytes configuration;
};

// Asks for 64 and 255 bytes, more than the 18 and 32 that the descriptors hold, so both come back
// whole. A lost connection or a nonzero status in either reply gives nullopt.
std::optional<Enumerated> Enumerate(Client& client) {
  const auto device = client.Control(GetDescriptor(kDevice, 0, 0, 64));
  const auto configuration =
      client.Control(GetDescriptor(kConfiguration, 0, 0, 255));
  if (!device || !configuration || device->status || configuration->status) {
    return std::nullopt;
  }
  return Enumerated{device->data, configuration->data};
}

// Drops the two header bytes (length and type) and keeps the low byte of each UTF-16LE unit, which
// is enough for the ASCII strings used here. "FTDI" arrives as 10 bytes and is read at offsets 2,
// 4, 6 and 8. A stall gives nullopt, which is how a missing string compares equal to an empty
// optional.
std::optional<std::string> StringAt(Client& client, std::uint8_t index) {
  const auto reply = client.Control(GetDescriptor(kString, index, 0x0409, 255));
  if (!reply || reply->status != 0) return std::nullopt;
  std::string text;
  for (std::size_t i = 2; i + 1 < reply->data.size(); i += 2) {
    text.push_back(static_cast<char>(reply->data[i]));
  }
  return text;
}

// The device descriptor of an FT232 with these IDs, release and strings.
Bytes DeviceDescriptor(std::uint16_t vendor, std::uint16_t product,
                       std::uint16_t release, std::uint8_t serial_index) {
  // Two-byte fields go low byte first: vendor 0x0403 becomes 0x03, 0x04. The 8 is endpoint 0's
  // packet size, and 1 and 2 are the indexes of the manufacturer and product strings. A
  // serial_index of 0 says that the device has no serial string.
  return {18,
          0x01,
          0x00,
          0x02,
          0x00,
          0x00,
          0x00,
          8,
          static_cast<std::uint8_t>(vendor),
          static_cast<std::uint8_t>(vendor >> 8),
          static_cast<std::uint8_t>(product),
          static_cast<std::uint8_t>(product >> 8),
          static_cast<std::uint8_t>(release),
          static_cast<std::uint8_t>(release >> 8),
          1,
          2,
          serial_index,
          1};
}

Bytes ConfigurationDescriptor(std::uint8_t attributes, std::uint8_t power) {
  // The total length of 32 is the sum of the four descriptors sent together: configuration 9,
  // interface 9 and two endpoints of 7 each. The endpoints are bulk IN 0x81 and bulk OUT 0x02,
  // with 64-byte packets. `power` counts in units of 2 mA, so 45 is 90 mA and 250 is 500 mA.
  return {9,  0x02, 32, 0,    1,    1,    0,    attributes, power, 9,    0x04,
          0,  0,    2,  0xFF, 0xFF, 0xFF, 2,    7,          0x05,  0x81, 0x02,
          64, 0,    0,  7,    0x05, 0x02, 0x02, 64,         0,     0};
}

// One image and all that it must enumerate as. An empty `serial` goes with a serial index of 0 in
// `device`, and then string 3 must not be readable.
struct ImageCase {
  const char* name;
  Eeprom image;
  Bytes device;
  Bytes configuration;
  std::string manufacturer, product;
  std::optional<std::string> serial;
};

// Bytes 8 and 9 of the image are the configuration's attributes and power. The edit leaves the
// checksum stale, so the result has to go through WordsOf before a chip would take it.
Bytes WithPower(std::uint8_t attributes, std::uint8_t power) {
  Bytes image = ExpectedImage();
  image[8] = attributes;
  image[9] = power;
  return image;
}

// The first two images are valid and show their own IDs, power and serial; the other three must
// all fall back to one default identity, 0403:6001 with no serial. The spaces that end the product
// name are part of the stored string and are compared too.
std::vector<ImageCase> ImageCases() {
  return {
      {"reprogrammed", WordsOf(ExpectedImage()),
       DeviceDescriptor(0x0403, 0xEC70, 0x0400, 3),
       ConfigurationDescriptor(0xA0, 45), "FTDI", "LUMOVAR710 Converter    ",
       "QV000001"},
      {"self_powered_500mA", WordsOf(WithPower(0xC0, 250)),
       DeviceDescriptor(0x0403, 0xEC70, 0x0400, 3),
       ConfigurationDescriptor(0xC0, 250), "FTDI", "LUMOVAR710 Converter    ",
       "QV000001"},
      // The checksum off by one bit: the chip takes nothing of the image.
      {"bad_checksum",
       [] {
         // Word 63, the last of the 64, holds the checksum. It is flipped after WordsOf, because
         // WordsOf would repair a change made earlier.
         Eeprom words = WordsOf(ExpectedImage());
         words[63] ^= 1;
         return words;
       }(),
       DeviceDescriptor(0x0403, 0x6001, 0x0400, 0),
       ConfigurationDescriptor(0x80, 45), "FTDI", "FT232R USB UART",
       std::nullopt},
      {"factory_words", reprogram_run::FactoryWords(),
       DeviceDescriptor(0x0403, 0x6001, 0x0400, 0),
       ConfigurationDescriptor(0x80, 45), "FTDI", "FT232R USB UART",
       std::nullopt},
      {"blank", Blank(), DeviceDescriptor(0x0403, 0x6001, 0x0400, 0),
       ConfigurationDescriptor(0x80, 45), "FTDI", "FT232R USB UART",
       std::nullopt},
  };
}

using DescriptorsTest = ServerTest;

TEST_F(DescriptorsTest, EachImageEnumeratesAsTheChipWouldAtPowerUp) {
  for (const ImageCase& row : ImageCases()) {
    SCOPED_TRACE(row.name);
    const std::string busid = server_.Export(ChipHolding(row.image));
    auto client = Imported(busid);
    const auto enumerated = Enumerate(*client);
    ASSERT_TRUE(enumerated);
    EXPECT_EQ(enumerated->device, row.device);
    EXPECT_EQ(enumerated->configuration, row.configuration);
    EXPECT_EQ(StringAt(*client, 1), row.manufacturer);
    EXPECT_EQ(StringAt(*client, 2), row.product);
    EXPECT_EQ(StringAt(*client, 3), row.serial);
  }
}

// Follows one chip through a rewrite over its own connection: the old identity must hold until the
// import ends, and the new one must show at the next import.
TEST_F(DescriptorsTest, AReprogrammedConverterEnumeratesAnewOnlyAfterAReplug) {
  auto chip = ChipHolding(reprogram_run::FactoryWords());
  const std::string busid = server_.Export(chip);
  auto client = Imported(busid);
  // Written through the device itself, as the companion writes it.
  ASSERT_TRUE(client->Control(Erase()));
  const Eeprom image = WordsOf(ExpectedImage());
  for (std::uint16_t i = 0; i < virtual_converter::kEepromWords; ++i) {
    const auto written = client->Control(WriteWord(i, image[i]));
    ASSERT_TRUE(written);
    ASSERT_EQ(written->status, 0);
  }
  // Still plugged in: the identity it enumerated with.
  const auto before = Enumerate(*client);
  ASSERT_TRUE(before);
  // The EEPROM already holds the new image at this point, yet the product ID is still 0x6001,
  // since the descriptors were made at import.
  EXPECT_EQ(before->device, DeviceDescriptor(0x0403, 0x6001, 0x0400, 0));

  client->Disconnect();
  // The server notices the closed connection in its own time. An import sent before that would be
  // refused, as the device still counts as imported.
  ASSERT_TRUE(Eventually([&] { return !server_.Imported(busid); }));
  auto replugged = Imported(busid);
  const auto after = Enumerate(*replugged);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->device, DeviceDescriptor(0x0403, 0xEC70, 0x0400, 3));
  EXPECT_EQ(after->configuration, ConfigurationDescriptor(0xA0, 45));
  EXPECT_EQ(StringAt(*replugged, 2), "LUMOVAR710 Converter    ");
  EXPECT_EQ(StringAt(*replugged, 3), "QV000001");
}

// The fallback IDs belong to the chip and are not constants of the server: with a blank image, the
// IDs set here must show. The release 0x0600 comes from the FT232R profile, where the other cases
// have 0x0400.
TEST_F(DescriptorsTest, AChipOfOtherIdsKeepsThemWithoutAValidImage) {
  auto chip = ChipHolding(Blank(), ChipProfile::FT232R);
  chip->SetUsbIds({0x1234, 0x5678});
  auto client = Imported(server_.Export(chip));
  const auto enumerated = Enumerate(*client);
  ASSERT_TRUE(enumerated);
  EXPECT_EQ(enumerated->device, DeviceDescriptor(0x1234, 0x5678, 0x0600, 0));
}

TEST_F(DescriptorsTest, StringsAreInUsEnglishAloneAndCutToTheLengthAsked) {
  auto client = Imported(server_.Export(ChipHolding(WordsOf(ExpectedImage()))));
  struct Row {
    ControlSetup setup;
    std::int32_t status;
    Bytes data;
  };
  // A short request cuts the bytes sent but not the length written in them: 4 bytes of the serial
  // still begin with 18, that is 2 header bytes and 8 characters of 2 bytes. String 0 is the list
  // of languages, here only 0x0409, so another language or an index past 3 stalls.
  const Row rows[] = {
      {GetDescriptor(kString, 0, 0, 255), 0, {4, 3, 0x09, 0x04}},
      {GetDescriptor(kString, 0, 0, 2), 0, {4, 3}},
      {GetDescriptor(kString, 1, 0x0409, 255), 0, DescriptorOf("FTDI")},
      {GetDescriptor(kString, 3, 0x0409, 4), 0, {18, 3, 'Q', 0}},
      {GetDescriptor(kString, 1, 0x0407, 255), kStall, {}},
      {GetDescriptor(kString, 4, 0x0409, 255), kStall, {}},
      {GetDescriptor(kDevice, 0, 0, 8),
       0,
       {18, 1, 0x00, 0x02, 0x00, 0x00, 0x00, 8}},
      {GetDescriptor(kDevice, 1, 0, 18), kStall, {}},
      {GetDescriptor(kConfiguration, 0, 0, 9),
       0,
       {9, 2, 32, 0, 1, 1, 0, 0xA0, 45}},
      {GetDescriptor(kConfiguration, 1, 0, 9), kStall, {}},
      {GetDescriptor(0x06, 0, 0, 10), kStall, {}},  // device qualifier
      {GetDescriptor(0x0F, 0, 0, 5), kStall, {}},   // BOS
  };
  for (const Row& row : rows) {
    const auto reply = client->Control(row.setup);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, row.status)
        << std::hex << row.setup.value << " " << row.setup.index;
    EXPECT_EQ(reply->data, row.data)
        << std::hex << row.setup.value << " " << row.setup.index;
  }
}

// String table entries that do not place a string: the string is absent
// and its index 0, the image otherwise taken.
TEST_F(DescriptorsTest, AStringTableEntryOutsideTheStringAreaGivesNoString) {
  struct Row {
    const char* name;
    std::uint8_t position, length;
  };
  // Each row breaks one rule. 0x50 lacks the top bit that marks an entry as set. 116 + 11 = 127
  // runs one byte past 126, where the checksum word starts. A length of 1 cannot hold even the
  // two-byte string header.
  const Row rows[] = {{"no_flag", 0x50, 18},
                      {"one_past_the_area", 0x80 | 116, 11},
                      {"too_short", 0x80 | 80, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes image = ExpectedImage();
    // Bytes 18 and 19 are the serial's entry, its position and its length. WordsOf renews the
    // checksum below, so this entry alone is at fault.
    image[18] = row.position;
    image[19] = row.length;
    auto client = Imported(server_.Export(ChipHolding(WordsOf(image))));
    const auto enumerated = Enumerate(*client);
    ASSERT_TRUE(enumerated);
    // Product 0xEC70 proves that the rest of the image was taken; only the serial index falls to
    // 0.
    EXPECT_EQ(enumerated->device, DeviceDescriptor(0x0403, 0xEC70, 0x0400, 0));
    EXPECT_EQ(StringAt(*client, 3), std::nullopt);
  }
}

}  // namespace
}  // namespace usbip_test
