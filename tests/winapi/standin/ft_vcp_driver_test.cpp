// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "emulated_ft_chip.h"
#include "ft_vcp_ioctl.h"
#include "support/eeprom_requests.h"
#include "support/setup_packet.h"
#include "support/virtual_bus_fixture.h"
#include "usb_host.h"
#include "win32_api.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;

// Drives DeviceIoControl against an emulated chip on a virtual bus and checks the EEPROM read,
// write and erase codes from both ends: what the caller gets back and what the chip was asked. The
// fixture plugs in the chip, fills it with known words and opens one handle that a whole test
// shares, so loops clear or restore the chip's state where their checks depend on it. Calls go
// through guarded buffers. Well-formed calls must produce exact requests, malformed ones no
// request, and requests the chip refuses an error that leaves memory and chip unchanged.
constexpr char kPath[] = "\\\\?\\usb#vid_0403&pid_6001#5&1a2b3c&0&2#{guid}";

// A caller's buffer at a fixed offset inside a larger array filled with a
// pattern, so a write before or past it shows.
class GuardedBuffer {
 public:
  static constexpr std::size_t kGuard = 16;
  // A byte written with this same value would go unnoticed, so test data has to keep clear of it.
  static constexpr std::uint8_t kPattern = 0xA5;

  // The array is 40 bytes long: 16 of guard, 8 for the caller, 16 of guard. Content shorter than 8
  // bytes leaves the pattern in the rest of the middle.
  explicit GuardedBuffer(const Bytes& content = {})
      : raw_(2 * kGuard + 8, kPattern) {
    // EXPECT and not ASSERT, because a failing ASSERT returns from the function, which a
    // constructor does not allow.
    EXPECT_LE(content.size(), 8u);
    std::copy(content.begin(), content.end(), raw_.begin() + kGuard);
  }

  std::uint8_t* data() { return raw_.data() + kGuard; }
  const Bytes& raw() const { return raw_; }

  // Size 0 gives an empty result, which is what the erase case compares with its empty
  // expected_out.
  Bytes Contents(std::size_t size) const {
    return Bytes(raw_.begin() + kGuard, raw_.begin() + kGuard + size);
  }

  // True when every byte outside [kGuard, kGuard + size) still holds the
  // pattern.
  bool GuardsIntact(std::size_t size) const {
    // With size 2, bytes 16 and 17 may change and 18 to 39 must hold the pattern, so the unused
    // part of the caller's 8 bytes counts as guard too.
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      const bool inside = i >= kGuard && i < kGuard + size;
      if (!inside && raw_[i] != kPattern) return false;
    }
    return true;
  }

 private:
  Bytes raw_;
};

// The byte-count location between two guard words.
struct GuardedCount {
  static constexpr DWORD kGuardWord = 0xC0DEC0DE;
  // The middle word starts at a value no case expects, so a driver that never writes the count
  // fails even where the right count is 0.
  std::array<DWORD, 3> words = {kGuardWord, 0x77777777, kGuardWord};
  DWORD* get() { return &words[1]; }
  bool GuardsIntact() const {
    return words[0] == kGuardWord && words[2] == kGuardWord;
  }
};

// Word i holds C3 in its high byte and i in its low byte: every word differs,
// its two bytes differ and neither is the guard pattern, so a wrong index, a
// wrong byte order or a byte left unwritten shows.
Eeprom DistinctWords() {
  Eeprom words;
  // For i = 5 the word is 0xC305, which a read returns as the bytes 05 C3. Indexes up to 63 need
  // only the low six bits, so the OR never disturbs the high byte.
  for (int i = 0; i < virtual_converter::kEepromWords; ++i) {
    words[i] = static_cast<std::uint16_t>(0xC300 | i);
  }
  return words;
}

// Gives a test one chip with known contents and one open handle to it. The handle belongs to the
// fixture: a test that closed it would make the CloseHandle in TearDown fail.
class VcpDriverTest : public VirtualBusTest {
 protected:
  void SetUp() override {
    chip_ = bus_.Plug(kPath);
    chip_->SetContents(DistinctWords());
    handle_ = CreateFileA(kPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
  }

  void TearDown() override {
    // TearDown runs even when the ASSERT in SetUp stopped the test, and then there is no handle to
    // give back.
    if (handle_ != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(handle_));
    }
  }

  // Tests look at the chip through this pointer and not through the driver, so checking its words
  // adds no EEPROM requests to its log.
  std::shared_ptr<EmulatedFtChip> chip_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// One well-formed call and all its effects. expected_out must be out_size bytes long, since the
// test compares exactly that many bytes, and an out_size of 0 also means a null output pointer.
struct TranslationCase {
  const char* name;
  DWORD code;
  Bytes in;  // empty: no input buffer
  DWORD out_size;
  usbhost::SetupPacket expected_setup;
  RequestKind expected_kind;
  Bytes expected_out;  // the caller's output buffer afterwards
  DWORD expected_returned;
  std::function<void(Eeprom&)> change;  // what the request does to the chip
};

// GoogleTest finds this overload by the argument's namespace and prints the case name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.name; }

class VcpTranslationTest
    : public VcpDriverTest,
      public ::testing::WithParamInterface<TranslationCase> {};

// Makes the call once on a fresh handle, then compares the complete request log, the output bytes,
// the returned count, all the chip's words and finally the guards.
TEST_P(VcpTranslationTest, SendsExactlyTheChipRequest) {
  const TranslationCase& c = GetParam();
  GuardedBuffer in(c.in);
  // The program passes the write request's four bytes as its output too.
  GuardedBuffer out(c.code == IOCTL_FT_WRITE_EE ? c.in : Bytes{});
  GuardedCount returned;
  const auto in_size = static_cast<DWORD>(c.in.size());
  SetLastError(0xDEADBEEF);
  // A size of 0 goes with a null pointer, so the erase case passes no buffers at all, only the
  // place for the count.
  ASSERT_TRUE(DeviceIoControl(handle_, c.code, in_size ? in.data() : nullptr,
                              in_size, c.out_size ? out.data() : nullptr,
                              c.out_size, returned.get(), nullptr))
      << GetLastError();

  // A write is the first on its handle: the write unlock comes before it.
  std::vector<virtual_converter::RecordedRequest> expected_requests;
  // A first write therefore logs four requests in this order: read the timer, set it, read it
  // again, write the word. Reads and erases log just their own.
  if (c.code == IOCTL_FT_WRITE_EE) {
    expected_requests = {
        {RequestKind::GetLatencyTimer, {0xC0, 0x0A, 0, 0, 1}},
        {RequestKind::SetLatencyTimer, {0x40, 0x09, 0x77, 0, 0}},
        {RequestKind::GetLatencyTimer, {0xC0, 0x0A, 0, 0, 1}},
    };
  }
  expected_requests.push_back({c.expected_kind, c.expected_setup});
  const auto requests = chip_->Requests();
  // Fatal on purpose: the loop below indexes both lists by the same i, and a shorter expected list
  // would be read past its end.
  ASSERT_EQ(requests.size(), expected_requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].kind, expected_requests[i].kind);
    EXPECT_EQ(requests[i].setup, expected_requests[i].setup);
  }
  EXPECT_EQ(out.Contents(c.out_size), c.expected_out);
  EXPECT_EQ(*returned.get(), c.expected_returned);
  // Starting from the known words and applying only the requested change makes the comparison
  // cover the whole chip, so a write that also hit a neighbouring word fails.
  Eeprom expected = DistinctWords();
  c.change(expected);
  EXPECT_EQ(chip_->Contents(), expected);
  EXPECT_TRUE(in.GuardsIntact(in_size));
  EXPECT_TRUE(out.GuardsIntact(c.out_size));
  EXPECT_TRUE(returned.GuardsIntact());
}

const auto kNoChange = [](Eeprom&) {};

// A write's four input bytes split in two: 02 00 is index 2 and 70 EC is the value 0xEC70, both
// low byte first, and they swap places in the setup packet, value before index. Its count is 0
// although out_size is 4, because nothing is returned and the output keeps the bytes it came with.
// Index 0x3F, or 63, is the last word the chip has, so the cases on it catch a limit set one too
// low.
INSTANTIATE_TEST_SUITE_P(
    Requests, VcpTranslationTest,
    ::testing::Values(TranslationCase{"ReadWord5",
                                      IOCTL_FT_READ_EE,
                                      {0x05, 0, 0, 0},
                                      2,
                                      {0xC0, 0x90, 0, 5, 2},
                                      RequestKind::ReadWord,
                                      {0x05, 0xC3},
                                      2,
                                      kNoChange},
                      TranslationCase{"ReadLastWord",
                                      IOCTL_FT_READ_EE,
                                      {0x3F, 0, 0, 0},
                                      2,
                                      {0xC0, 0x90, 0, 63, 2},
                                      RequestKind::ReadWord,
                                      {0x3F, 0xC3},
                                      2,
                                      kNoChange},
                      TranslationCase{"WriteWord2",
                                      IOCTL_FT_WRITE_EE,
                                      {0x02, 0x00, 0x70, 0xEC},
                                      4,
                                      {0x40, 0x91, 0xEC70, 2, 0},
                                      RequestKind::WriteWord,
                                      {0x02, 0x00, 0x70, 0xEC},
                                      0,
                                      [](Eeprom& e) { e[2] = 0xEC70; }},
                      TranslationCase{"WriteLastWord",
                                      IOCTL_FT_WRITE_EE,
                                      {0x3F, 0x00, 0x34, 0x12},
                                      4,
                                      {0x40, 0x91, 0x1234, 63, 0},
                                      RequestKind::WriteWord,
                                      {0x3F, 0x00, 0x34, 0x12},
                                      0,
                                      [](Eeprom& e) { e[63] = 0x1234; }},
                      TranslationCase{"Erase",
                                      IOCTL_FT_ERASE_EE,
                                      {},
                                      0,
                                      {0x40, 0x92, 0, 0, 0},
                                      RequestKind::Erase,
                                      {},
                                      0,
                                      [](Eeprom& e) { e.fill(0xFFFF); }}),
    [](const auto& info) { return info.param.name; });

// Indexes past the chip's 64 words still fit in 16 bits: the driver passes
// them whole and the chip refuses them. A driver that kept only the low byte
// would reach word 0x34 instead.
TEST_F(VcpDriverTest, WideIndexesReachTheChipWhole) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes in;
    DWORD out_size;
    std::uint16_t index;
  };
  // 0x40 is the first index past the end and 0xFFFF the largest that fits in 16 bits. The write
  // matters most: cut to its low byte it would succeed and change word 0x34.
  const Case cases[] = {
      {"Read64", IOCTL_FT_READ_EE, {0x40, 0, 0, 0}, 2, 0x0040},
      {"Read1234", IOCTL_FT_READ_EE, {0x34, 0x12, 0, 0}, 2, 0x1234},
      {"ReadFFFF", IOCTL_FT_READ_EE, {0xFF, 0xFF, 0, 0}, 2, 0xFFFF},
      {"Write1234", IOCTL_FT_WRITE_EE, {0x34, 0x12, 0x70, 0xEC}, 4, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one handle and one log, so without this the count of 1 and requests[0] below
    // would include earlier cases.
    chip_->ClearRequests();
    GuardedBuffer in(c.in);
    GuardedBuffer out(c.code == IOCTL_FT_WRITE_EE ? c.in : Bytes{});
    const Bytes out_before = out.raw();
    DWORD returned = 0;
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(DeviceIoControl(handle_, c.code, in.data(), 4, out.data(),
                                 c.out_size, &returned, nullptr));
    // This error tells a refusal by the chip from one by the driver, which answers
    // ERROR_INVALID_PARAMETER for an index that needs more than 16 bits.
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    const auto requests = EepromRequests(*chip_);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].setup.wIndex, c.index);
    // Compares the whole array, guards included, so a failed read must not leave even one byte
    // behind.
    EXPECT_EQ(out.raw(), out_before);
    EXPECT_EQ(chip_->Contents(), DistinctWords());
  }
}

// Pointers and sizes are separate fields so that they can disagree, for instance a null pointer
// with size 4. The buffers behind them have 8 usable bytes, so a stated size of 5 still lies
// within the test's own memory.
struct BadCall {
  const char* name;
  DWORD code;
  bool in_given;
  Bytes in;
  DWORD in_size;
  bool out_given;
  DWORD out_size;
  bool returned_given;
  bool overlapped;
  DWORD error;
};

// Well-formed calls to change one thing in.
BadCall Read(const char* name, const std::function<void(BadCall&)>& change) {
  // The error is preset to what most of the changes lead to; change runs last and may replace it,
  // as UnknownCode does.
  BadCall c{name,  IOCTL_FT_READ_EE,       true, {1, 0, 0, 0}, 4, true, 2, true,
            false, ERROR_INVALID_PARAMETER};
  change(c);
  return c;
}

// Unchanged, this would store 0xEC70 in word 2. Output size equals input size here, unlike a read,
// so OutSize2 is an error for a write and the right size for a read.
BadCall Write(const char* name, const std::function<void(BadCall&)>& change) {
  BadCall c{
      name,  IOCTL_FT_WRITE_EE,      true, {2, 0, 0x70, 0xEC}, 4, true, 4, true,
      false, ERROR_INVALID_PARAMETER};
  change(c);
  return c;
}

// An erase takes no buffers, so its sizes are 0 and its pointers null, yet it still needs
// somewhere to put the count.
BadCall Erase(const char* name, const std::function<void(BadCall&)>& change) {
  BadCall c{name,  IOCTL_FT_ERASE_EE,      false, {}, 0, false, 0, true,
            false, ERROR_INVALID_PARAMETER};
  change(c);
  return c;
}

// Everything but the code is a valid read, which leaves the code as the only ground for refusal.
// The error differs from that of a bad argument.
BadCall UnknownCode(const char* name, DWORD code) {
  return Read(name, [code](BadCall& c) {
    c.code = code;
    c.error = ERROR_INVALID_FUNCTION;
  });
}

TEST_F(VcpDriverTest, BadCallsFailBeforeReachingTheChipOrTouchingMemory) {
  // A Windows control code holds the method in bits 0 and 1, the function number from bit 2, the
  // access in bits 14 and 15 and the device type above. Adding or subtracting 4 thus moves to the
  // next function, OR 3 changes only the method and OR 1 << 14 only the access. The driver has to
  // compare all 32 bits to refuse them all.
  const BadCall cases[] = {
      UnknownCode("CodeZero", 0),
      UnknownCode("CodeBeforeRead", IOCTL_FT_READ_EE - 4),
      UnknownCode("CodeAfterErase", IOCTL_FT_ERASE_EE + 4),
      UnknownCode("ReadWithOtherMethod", IOCTL_FT_READ_EE | 3),
      UnknownCode("ReadWithOtherAccess", IOCTL_FT_READ_EE | 1u << 14),
      UnknownCode("ReadOfOtherDeviceType",
                  ftioctl::ControlCode(0x23, 0x820, 0, 0)),
      Read("NullIn", [](BadCall& c) { c.in_given = false; }),
      Read("NullOut", [](BadCall& c) { c.out_given = false; }),
      Read("InSize0", [](BadCall& c) { c.in_size = 0; }),
      Read("InSize2", [](BadCall& c) { c.in_size = 2; }),
      Read("InSize3", [](BadCall& c) { c.in_size = 3; }),
      Read("InSize5", [](BadCall& c) { c.in_size = 5; }),
      Read("OutSize0", [](BadCall& c) { c.out_size = 0; }),
      Read("OutSize1", [](BadCall& c) { c.out_size = 1; }),
      Read("OutSize3", [](BadCall& c) { c.out_size = 3; }),
      Read("OutSize4", [](BadCall& c) { c.out_size = 4; }),
      Read("NullBytesReturned", [](BadCall& c) { c.returned_given = false; }),
      Read("Overlapped", [](BadCall& c) { c.overlapped = true; }),
      Read("Index10000",
           [](BadCall& c) {
             // Low byte first this is 0x10000, whose low 16 bits are 0; a driver that dropped the
             // upper half would read word 0 and succeed.
             c.in = {0, 0, 1, 0};
           }),
      Read("IndexTopByteOnly",
           [](BadCall& c) {
             // Index 0x01000001: only the highest byte is wrong, and the low half names the
             // existing word 1.
             c.in = {1, 0, 0, 1};
           }),
      Read("IndexAllOnes",
           [](BadCall& c) {
             // Cut to 16 bits this would be 0xFFFF, which reaches the chip and fails with
             // ERROR_GEN_FAILURE, so the error code shows where the refusal happened.
             c.in = {0xFF, 0xFF, 0xFF, 0xFF};
           }),
      Write("NullIn", [](BadCall& c) { c.in_given = false; }),
      Write("NullOut", [](BadCall& c) { c.out_given = false; }),
      Write("InSize0", [](BadCall& c) { c.in_size = 0; }),
      Write("InSize2", [](BadCall& c) { c.in_size = 2; }),
      Write("InSize3", [](BadCall& c) { c.in_size = 3; }),
      Write("InSize5", [](BadCall& c) { c.in_size = 5; }),
      Write("OutSize0", [](BadCall& c) { c.out_size = 0; }),
      Write("OutSize2", [](BadCall& c) { c.out_size = 2; }),
      Write("OutSize5", [](BadCall& c) { c.out_size = 5; }),
      Write("NullBytesReturned", [](BadCall& c) { c.returned_given = false; }),
      Write("Overlapped", [](BadCall& c) { c.overlapped = true; }),
      Erase("InSize4",
            [](BadCall& c) {
              // Here the buffer is real and the size matches it; NullInSize4 below gives the size
              // alone. Both must be refused, so the size counts even without a pointer.
              c.in_given = true;
              c.in = {0, 0, 0, 0};
              c.in_size = 4;
            }),
      Erase("NullInSize4", [](BadCall& c) { c.in_size = 4; }),
      Erase("OutSize2",
            [](BadCall& c) {
              c.out_given = true;
              c.out_size = 2;
            }),
      Erase("NullOutSize2", [](BadCall& c) { c.out_size = 2; }),
      Erase("NullBytesReturned", [](BadCall& c) { c.returned_given = false; }),
      Erase("Overlapped", [](BadCall& c) { c.overlapped = true; }),
  };
  for (const BadCall& c : cases) {
    // Names such as NullIn occur in several groups, hence the prefix. Unknown codes come out under
    // Read/, the call they are built from.
    SCOPED_TRACE(std::string(c.code == IOCTL_FT_WRITE_EE   ? "Write/"
                             : c.code == IOCTL_FT_ERASE_EE ? "Erase/"
                                                           : "Read/") +
                 c.name);
    GuardedBuffer in(c.in);
    GuardedBuffer out;
    GuardedCount returned;
    OVERLAPPED overlapped{};
    const Bytes in_before = in.raw();
    const Bytes out_before = out.raw();
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(DeviceIoControl(handle_, c.code,
                                 c.in_given ? in.data() : nullptr, c.in_size,
                                 c.out_given ? out.data() : nullptr, c.out_size,
                                 c.returned_given ? returned.get() : nullptr,
                                 c.overlapped ? &overlapped : nullptr));
    // Checked straight after the call, before anything else can replace the thread's last error.
    EXPECT_EQ(GetLastError(), c.error);
    // The log is not cleared between cases, so it must stay empty through the whole loop. That
    // covers the timer requests too: a bad write may not even start the unlock.
    EXPECT_TRUE(chip_->Requests().empty());
    EXPECT_EQ(in.raw(), in_before);
    EXPECT_EQ(out.raw(), out_before);
    // Only the words around the count are checked; what the count itself holds after a failure is
    // left open.
    EXPECT_TRUE(returned.GuardsIntact());
  }
  EXPECT_EQ(chip_->Contents(), DistinctWords());
}

TEST_F(VcpDriverTest, RefusedChipRequestIsAGeneralFailure) {
  struct Case {
    const char* name;
    RequestKind kind;
    DWORD code;
    Bytes in;
    DWORD out_size;
  };
  const Case cases[] = {
      {"Read", RequestKind::ReadWord, IOCTL_FT_READ_EE, {7, 0, 0, 0}, 2},
      {"Write",
       RequestKind::WriteWord,
       IOCTL_FT_WRITE_EE,
       {7, 0, 0x70, 0xEC},
       4},
      {"Erase", RequestKind::Erase, IOCTL_FT_ERASE_EE, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first request of each kind stalls; the second goes through.
    chip_->FailRequest(c.kind, 1);
    chip_->ClearRequests();
    const auto in_size = static_cast<DWORD>(c.in.size());
    GuardedBuffer in(c.in);
    GuardedBuffer out(c.code == IOCTL_FT_WRITE_EE ? c.in : Bytes{});
    const Bytes out_before = out.raw();
    GuardedCount returned;
    // Both attempts use identical arguments on the same handle, so the refusal is the only
    // difference between them.
    const auto call = [&] {
      return DeviceIoControl(handle_, c.code, in_size ? in.data() : nullptr,
                             in_size, c.out_size ? out.data() : nullptr,
                             c.out_size, returned.get(), nullptr);
    };
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(call());
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    ASSERT_EQ(EepromRequests(*chip_).size(), 1u);
    EXPECT_EQ(EepromRequests(*chip_)[0].kind, c.kind);
    // A refused read leaves the caller's buffer as it was.
    EXPECT_EQ(out.raw(), out_before);
    EXPECT_TRUE(returned.GuardsIntact());
    EXPECT_EQ(chip_->Contents(), DistinctWords());

    // A refusal must not stick to the handle: the same call now succeeds and brings the logged
    // EEPROM requests to two.
    EXPECT_TRUE(call());
    EXPECT_EQ(EepromRequests(*chip_).size(), 2u);
    // The successful write has put 0xEC70 in word 7, and the erase changes all words; the next
    // case expects the known contents again.
    chip_->SetContents(DistinctWords());
  }
}

}  // namespace
