// SPDX-License-Identifier: MIT
#include "image_file.h"

#include <cstdio>
#include <cstring>

#include "file_system.h"
#include "ft_e2_data.h"
#include "lumovar_image.h"
#include "string_table.h"
#include "usb_identity.h"

namespace cli {
namespace {

std::string SizeProblem(const std::string& size) {
  return "is " + size + " bytes; an image is exactly " +
         std::to_string(kEepromSize);
}

std::string StringProblem(int n, StringPlace place, StringFit fit) {
  // The last byte is named inclusively, hence the minus one: a string at position 24 with length
  // 10 is shown as bytes 24 to 33.
  const std::string where =
      "the " + std::string(StringName(n)) + " string (bytes " +
      std::to_string(place.position) + " to " +
      std::to_string(place.position + place.length - 1) + ")";
  switch (fit) {
    case StringFit::OverConfiguration:
      return where + " overlaps the configuration words (bytes 0 to " +
             std::to_string(kStringAreaStart - 1) + ")";
    case StringFit::OverChecksum:
      return where + " overlaps the checksum word (bytes " +
             std::to_string(kChecksumOffset) + " and " +
             std::to_string(kChecksumOffset + 1) + ")";
    case StringFit::PastEndOfImage:
      return where + " runs past the image's last byte (" +
             std::to_string(kEepromSize - 1) + ")";
    case StringFit::Inside:
      break;
  }
  return "";
}

}  // namespace

std::string ImageProblem(std::span<const std::uint8_t> bytes,
                         ImageCheck check) {
  // The size must be settled first, even for SizeOnly: the steps below take a bare pointer and
  // read at fixed offsets, which a shorter span would not cover.
  if (bytes.size() != kEepromSize) {
    return "the image " + SizeProblem(std::to_string(bytes.size()));
  }
  if (check == ImageCheck::SizeOnly) return "";
  const std::uint8_t* image = bytes.data();
  const unsigned stored = ImageWordAt(image, kChecksumOffset);
  const unsigned computed = ImageChecksum(image);
  if (stored != computed) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "the checksum word is 0x%04X, but the bytes before it "
                  "give 0x%04X",
                  stored, computed);
    return text;
  }
  // The places come from the image's own bytes, so a right checksum does not prove that they lie
  // in the string area. The first string that does not fit ends the check, and only that one is
  // reported.
  for (int n = 0; n < kStringCount; ++n) {
    const StringPlace place = StringPlaceOf(image, n);
    const StringFit fit = FitOf(place);
    if (fit != StringFit::Inside) return StringProblem(n, place, fit);
  }
  return "";
}

// Only a regular file is read: a FIFO would be waited on, perhaps forever,
// and a device read to no end.
ImageFile LoadImageFile(const std::string& path, ImageCheck check) {
  ImageFile file;
  const std::string name = "'" + path + "'";
  // One byte more than an image tells a longer file from an image.
  const platform::FileBytes read =
      platform::ReadRegularFile(path, kEepromSize + 1);
  // The order matters: a read problem is told before the kind is looked at, and the byte count
  // means something only once the file is known to be a regular one.
  if (!read.file.problem.empty()) {
    file.problem = "cannot read " + name + ": " + read.file.problem;
  } else if (read.file.kind == platform::FileKind::Missing) {
    file.problem = name + " does not exist";
  } else if (read.file.kind != platform::FileKind::Regular) {
    file.problem = name + " is " + platform::KindName(read.file.kind) +
                   ", not an image file";
  } else if (read.bytes.size() != kEepromSize) {
    // Past an image only the file's own size says how long it is.
    const std::uint64_t size =
        read.bytes.size() < kEepromSize ? read.bytes.size() : read.file.size;
    // A file of 130 bytes yields 129 read ones, so its own size, 130, is shown; one of 100 bytes
    // is read whole and its count is used.
    file.problem = name + " " + SizeProblem(std::to_string(size));
  } else {
    // The copy is made before the check, so the bytes are filled in even when a problem is then
    // set; callers have to look at problem first.
    std::memcpy(file.bytes.data(), read.bytes.data(), kEepromSize);
    const std::string problem = ImageProblem(file.bytes, check);
    if (!problem.empty()) file.problem = name + ": " + problem;
  }
  return file;
}

std::string IdentityProblem(const EepromImage& image) {
  const unsigned vendor = ImageWordAt(image.data(), kVendorIdOffset);
  const unsigned product = ImageWordAt(image.data(), kProductIdOffset);
  // Both halves must fit: 0403:6001 and 0403:EC70 pass, while 1234:6001 fails on its vendor and
  // 0403:6010 on its product.
  if (vendor == kChipVendorId &&
      (product == kDefaultProductId || product == kLumovarProductId)) {
    return "";
  }
  char ids[24];
  std::snprintf(ids, sizeof ids, "VID %04X PID %04X", vendor, product);
  return std::string("holds ") + ids +
         "; after a restore this tool could not find the converter again";
}

}  // namespace cli
