// SPDX-License-Identifier: MIT
#include "image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "ft_e2_data.h"
#include "string_table.h"

namespace cli {
namespace {

// The line has no subject: ImageProblem puts "the image" before it and LoadImageFile the quoted
// path. The size comes as text because it may also be "more than" a number.
std::string SizeProblem(const std::string& size) {
  return "is " + size + " bytes; an image is exactly " +
         std::to_string(kReportedBytes);
}

// Names the string and its first and last byte, both inclusive: position 20 with length 10 reads
// "bytes 20 to 29".
std::string StringProblem(int n, StringPlace place, StringFit fit) {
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
             std::to_string(kReportedBytes - 1) + ")";
    // ImageProblem never asks about a string that is Inside; the empty text below would mean "no
    // problem".
    case StringFit::Inside:
      break;
  }
  return "";
}

// The size for the message when more than an image was read: a regular
// file's size is known without reading it; a device's or a pipe's is not.
std::string SizeOfLongFile(const std::string& path) {
  std::error_code error;
  // The overload with an error code does not throw, so a pipe or device without a size still gets
  // a message.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? "more than " + std::to_string(kReportedBytes)
               : std::to_string(size);
}

// Lets a unique_ptr close the stream on every return path; it is not called for a null pointer, so
// a failed fopen needs no special case.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Checks size, then checksum, then the strings, and returns the first problem found. The size has
// to come first because the later steps read through a bare pointer that carries no length.
std::string ImageProblem(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kReportedBytes) {
    return "the image " + SizeProblem(std::to_string(bytes.size()));
  }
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
  for (int n = 0; n < kStringCount; ++n) {
    const StringPlace place = StringPlaceOf(image, n);
    const StringFit fit = FitOf(place);
    if (fit != StringFit::Inside) return StringProblem(n, place, fit);
  }
  return "";
}

// Callers must test `problem` before using `bytes`: the bytes stay zero when reading fails, but
// are filled in when only the checksum or a string is wrong.
ImageFile LoadImageFile(const std::string& path) {
  ImageFile file;
  const std::string name = "'" + path + "'";
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(path, error);
  // Other failures of status() pass through here on purpose of the order below: fopen meets them
  // again and errno then gives the reason.
  if (status.type() == std::filesystem::file_type::not_found) {
    file.problem = name + " does not exist";
    return file;
  }
  // Tested before opening, since some platforms open a directory for reading and fail only at the
  // first read.
  if (std::filesystem::is_directory(status)) {
    file.problem = name + " is a directory, not an image file";
    return file;
  }
  const std::unique_ptr<std::FILE, FileCloser> stream(
      std::fopen(path.c_str(), "rb"));
  if (!stream) {
    file.problem = "cannot read " + name + ": " + std::strerror(errno);
    return file;
  }
  // One byte more than an image tells a longer file from an image.
  std::uint8_t bytes[kReportedBytes + 1];
  const std::size_t count = std::fread(bytes, 1, sizeof bytes, stream.get());
  // A short count can mean the end of the file or a failed read; only ferror tells them apart, so
  // it is asked before the count is judged.
  if (std::ferror(stream.get())) {
    file.problem = "cannot read " + name + ": " + std::strerror(errno);
    return file;
  }
  if (count != kReportedBytes) {
    // A count below the buffer's size is the whole file. A full buffer only says "at least 129",
    // so a file of 130 bytes has its size looked up.
    file.problem = name + " " +
                   SizeProblem(count < sizeof bytes ? std::to_string(count)
                                                    : SizeOfLongFile(path));
    return file;
  }
  std::memcpy(file.bytes.data(), bytes, kReportedBytes);
  const std::string problem = ImageProblem(file.bytes);
  if (!problem.empty()) file.problem = name + ": " + problem;
  return file;
}

}  // namespace cli
