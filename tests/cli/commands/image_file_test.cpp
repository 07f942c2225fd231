// SPDX-License-Identifier: MIT
// The check of an image file that restore and verify take: each case is a
// file as a user might hand it over, and the one line said about it.
#include "image_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/file_kinds.h"
#include "support/image_bytes.h"
#include "support/image_checksum.h"
#include "support/lumovar_expected_image.h"

namespace {

// The run's image with string `n`'s table entry changed.
Bytes Pointing(int n, std::uint8_t pointer, std::uint8_t length) {
  Bytes image = ExpectedImage();
  image[14 + 2 * n] = pointer;
  image[15 + 2 * n] = length;
  return WithChecksum(image);
}

Bytes WithByte(int offset, std::uint8_t value) {
  Bytes image = ExpectedImage();
  image[offset] = value;
  return image;
}

// An image as a converter leaves the factory: the chip vendor's IDs, other
// strings, and the serial number's descriptor ending right before the
// checksum word, further on than a run ever puts it.
Bytes FactoryLikeImage() {
  Bytes image = {0x00, 0x40, 0x03, 0x04, 0x01, 0x60, 0x00, 0x04, 0x80, 0x2D,
                 0x08, 0x00, 0x00, 0x02, 0x94, 0x0A, 0x9E, 0x2A, 0xEC, 0x12};
  for (const char* text : {"FTDI", "USB Serial Converter"}) {
    const Bytes descriptor = DescriptorOf(text);
    image.insert(image.end(), descriptor.begin(), descriptor.end());
  }
  image.resize(108, 0x00);
  const Bytes serial = DescriptorOf("FT1A2B3C");
  image.insert(image.end(), serial.begin(), serial.end());
  image.resize(128, 0x00);
  return WithChecksum(image);
}

enum class Made {
  File,
  Nothing,
  Directory,
  EndlessDevice,
  Fifo,  // nobody writes to it: a read would wait forever
  Socket,
  LinkToFile,  // a symbolic link to a file of the case's bytes
};

struct LoadCase {
  const char* name;
  Made made;
  Bytes bytes;          // the file's, with Made::File
  std::string problem;  // "{file}" stands for the path; empty: good
};

// Names the case in ctest's list instead of its bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadImageFileTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumovar710-image-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Where the case's file is, made as the case says.
  std::string Make(const LoadCase& c) const {
    const std::string path = dir_ + "/image.bin";
    switch (c.made) {
      case Made::File:
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        break;
      case Made::LinkToFile:
        std::ofstream(dir_ + "/real.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        std::filesystem::create_symlink("real.bin", path);
        break;
      case Made::Fifo:
        MakeSpecial(Special::Fifo, path);
        break;
      case Made::Socket:
        MakeSpecial(Special::Socket, path);
        break;
      case Made::Directory:
        std::filesystem::create_directory(path);
        break;
      case Made::EndlessDevice:
        return "/dev/zero";  // read whole, the check would never return
      case Made::Nothing:
        break;
    }
    return path;
  }

  std::string dir_;
};

TEST_P(LoadImageFileTest, RefusesOnlyWhatCannotBeAGoodImage) {
  const LoadCase& c = GetParam();
  const std::string path = Make(c);
  std::string expected = c.problem;
  const std::size_t at = expected.find("{file}");
  if (at != std::string::npos) expected.replace(at, 6, path);

  const WaitGuard guard;
  const cli::ImageFile file = cli::LoadImageFile(path);

  EXPECT_EQ(file.problem, expected);
  if (expected.empty()) {
    EXPECT_EQ(Bytes(file.bytes.begin(), file.bytes.end()), c.bytes);
    EXPECT_EQ(cli::ImageProblem(file.bytes), "");
  }
}

const std::string kLong = " bytes; an image is exactly 128";

INSTANTIATE_TEST_SUITE_P(
    Files, LoadImageFileTest,
    ::testing::Values(
        LoadCase{"TheRunsImage", Made::File, ExpectedImage(), ""},
        LoadCase{"FactoryLikeImage", Made::File, FactoryLikeImage(), ""},
        // No descriptor at all takes no bytes, wherever its entry points.
        LoadCase{"NoSerialNumber", Made::File, Pointing(2, 0x00, 0x00), ""},
        LoadCase{"Empty", Made::File, {}, "'{file}' is 0" + kLong},
        LoadCase{"OneByteShort", Made::File, Bytes(127, 0x00),
                 "'{file}' is 127" + kLong},
        LoadCase{"OneByteOver", Made::File, Bytes(129, 0x00),
                 "'{file}' is 129" + kLong},
        LoadCase{"Big", Made::File, Bytes(1 << 20, 0x00),
                 "'{file}' is 1048576" + kLong},
        // Only a regular file is read: a device might never end, a FIFO
        // never answer.
        LoadCase{"EndlessDevice",
                 Made::EndlessDevice,
                 {},
                 "'/dev/zero' is a device, not an image file"},
        LoadCase{
            "Fifo", Made::Fifo, {}, "'{file}' is a FIFO, not an image file"},
        LoadCase{"Socket",
                 Made::Socket,
                 {},
                 "'{file}' is a socket, not an image file"},
        LoadCase{"LinkToTheRunsImage", Made::LinkToFile, ExpectedImage(), ""},
        LoadCase{"LinkToALongFile", Made::LinkToFile, Bytes(300, 0x00),
                 "'{file}' is 300" + kLong},
        LoadCase{"Missing", Made::Nothing, {}, "'{file}' does not exist"},
        LoadCase{"Directory",
                 Made::Directory,
                 {},
                 "'{file}' is a directory, not an image file"},
        LoadCase{"ChecksumOneBitOff", Made::File, WithByte(126, 0x13),
                 "'{file}': the checksum word is 0x7613, but the bytes before "
                 "it give 0x7612"},
        LoadCase{"DataOneBitOff", Made::File, WithByte(0, 0x01),
                 "'{file}': the checksum word is 0x7612, but the bytes before "
                 "it give 0xF612"},
        LoadCase{"ManufacturerPastTheEnd", Made::File, Pointing(0, 0xFF, 0x0A),
                 "'{file}': the manufacturer string (bytes 127 to 136) runs "
                 "past the image's last byte (127)"},
        LoadCase{"ManufacturerOverTheChecksum", Made::File,
                 Pointing(0, 0xF6, 0x0A),
                 "'{file}': the manufacturer string (bytes 118 to 127) "
                 "overlaps the checksum word (bytes 126 and 127)"},
        LoadCase{"ManufacturerOverTheHeader", Made::File,
                 Pointing(0, 0x8A, 0x0A),
                 "'{file}': the manufacturer string (bytes 10 to 19) overlaps "
                 "the configuration words (bytes 0 to 19)"},
        LoadCase{"ProductPastTheEnd", Made::File, Pointing(1, 0xF0, 0x32),
                 "'{file}': the product string (bytes 112 to 161) runs past "
                 "the image's last byte (127)"},
        LoadCase{"ProductOverTheChecksum", Made::File, Pointing(1, 0xCD, 0x32),
                 "'{file}': the product string (bytes 77 to 126) overlaps the "
                 "checksum word (bytes 126 and 127)"},
        LoadCase{"ProductOverTheHeader", Made::File, Pointing(1, 0x93, 0x32),
                 "'{file}': the product string (bytes 19 to 68) overlaps the "
                 "configuration words (bytes 0 to 19)"},
        LoadCase{"SerialNumberPastTheEnd", Made::File, Pointing(2, 0xFE, 0x12),
                 "'{file}': the serial number string (bytes 126 to 143) runs "
                 "past the image's last byte (127)"},
        LoadCase{"SerialNumberOverTheChecksum", Made::File,
                 Pointing(2, 0xED, 0x12),
                 "'{file}': the serial number string (bytes 109 to 126) "
                 "overlaps the checksum word (bytes 126 and 127)"},
        LoadCase{"SerialNumberOverTheHeader", Made::File,
                 Pointing(2, 0x80, 0x12),
                 "'{file}': the serial number string (bytes 0 to 17) overlaps "
                 "the configuration words (bytes 0 to 19)"},
        LoadCase{"LengthPastTheEnd", Made::File, Pointing(2, 0xD0, 0xFF),
                 "'{file}': the serial number string (bytes 80 to 334) runs "
                 "past the image's last byte (127)"}),
    [](const auto& info) { return info.param.name; });

// Bytes that did not come from a file are measured the same way.
class ImageProblemSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(ImageProblemSizeTest, OnlyExactly128Bytes) {
  const Bytes bytes(GetParam(), 0x00);
  EXPECT_EQ(cli::ImageProblem(bytes),
            "the image is " + std::to_string(GetParam()) + kLong);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageProblemSizeTest,
                         ::testing::Values(0, 1, 127, 129, 256),
                         ::testing::PrintToStringParamName());

}  // namespace
