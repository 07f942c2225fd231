// SPDX-License-Identifier: MIT
// The reading of a device's USB identity from its path, on any bytes: what
// decides whether a device from outside may get a request.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "usb_identity.h"

namespace {

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Cased(std::string_view text, char (*change)(char)) {
  std::string cased(text);
  for (char& c : cased) c = change(c);
  return cased;
}

// Whether `text` has `tag` (lower case, letters in any case) at `at`,
// followed by four hex digits whose value is `value`; moves `at` past them.
bool HasFieldAt(std::string_view text, std::size_t& at, std::string_view tag,
                std::uint16_t value) {
  if (at + tag.size() + 4 > text.size()) return false;
  if (Cased(text.substr(at, tag.size()), AsciiLower) != tag) return false;
  at += tag.size();
  unsigned digits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = AsciiLower(text[at + i]);
    const bool decimal = c >= '0' && c <= '9';
    if (!decimal && !(c >= 'a' && c <= 'f')) return false;
    digits =
        digits * 16 + static_cast<unsigned>(decimal ? c - '0' : c - 'a' + 10);
  }
  at += 4;
  return digits == value;
}

// The identity's digits are in the input right after its first '#', in the
// order vid, pid, rev, and the device-ID part ends with them.
bool StandsInThePath(std::string_view path, const UsbIdentity& identity) {
  std::size_t at = path.find('#');
  if (at == std::string_view::npos) return false;
  ++at;
  if (!HasFieldAt(path, at, "vid_", identity.vendor) ||
      !HasFieldAt(path, at, "&pid_", identity.product)) {
    return false;
  }
  if (identity.release && !HasFieldAt(path, at, "&rev_", *identity.release)) {
    return false;
  }
  return at == path.size() || path[at] == '#';
}

bool Same(const std::optional<UsbIdentity>& a,
          const std::optional<UsbIdentity>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->vendor == b->vendor && a->product == b->product &&
                a->release == b->release);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::optional<UsbIdentity> identity = ParseUsbIdentity(path);
  if (identity && !StandsInThePath(path, *identity)) std::abort();
  // Letters in any case read the same.
  if (!Same(identity, ParseUsbIdentity(Cased(path, AsciiUpper))) ||
      !Same(identity, ParseUsbIdentity(Cased(path, AsciiLower)))) {
    std::abort();
  }
  // Nothing after the device-ID part counts: an instance ID naming a
  // converter makes no device one. (Without a '#' the input has no
  // device-ID part, and the '#' added would begin one.)
  if (path.find('#') != std::string_view::npos &&
      !Same(identity,
            ParseUsbIdentity(std::string(path) + "#vid_0403&pid_6001#"))) {
    std::abort();
  }
  return 0;
}
