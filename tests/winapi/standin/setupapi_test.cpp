// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "reprogramming.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"
#include "win32_api.h"
#include "winapi/standin/setupapi_calls.h"

namespace {

using setupapi_calls::EnumAt;
using setupapi_calls::kPresentInterfaces;
using setupapi_calls::kUntouched;
using setupapi_calls::NewRecord;
using setupapi_calls::OpenSet;
using setupapi_calls::Outcome;
using setupapi_calls::ScopedSet;

// Path sizes are counted from this offset, not from the record's size, which also covers the
// declared part of the path array and any padding. A path of n characters needs kPathOffset + n +
// 1 bytes.
constexpr std::size_t kPathOffset =
    offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
// What cbSize must hold: the size of the fixed record, not of the buffer around it, however long
// the path is.
constexpr DWORD kDetailSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);

// Differs from the USB class only in its last byte, so a comparison of part
// of the GUID would take it for the USB class.
constexpr GUID kOtherClass = {0xA5DCBF10,
                              0x6530,
                              0x11D2,
                              {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xEE}};

// Distinct numbers give distinct paths that differ only at the end, so a mixed-up index or set
// shows in a comparison.
std::string PathNo(int n) {
  return ConverterPath("5&1a2b3c&0&" + std::to_string(n));
}

// Fetches the detail as one error code. A null detail with size 0 asks only for the size, which
// arrives in `required` together with ERROR_INSUFFICIENT_BUFFER.
DWORD DetailOf(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* record,
               SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD size,
               DWORD* required) {
  // Reset before each call, so that a failure which sets no error comes back as kUntouched and not
  // as an earlier call's code.
  SetLastError(kUntouched);
  return Outcome(SetupDiGetDeviceInterfaceDetailA(set, record, detail, size,
                                                  required, nullptr));
}

// A detail record with room for `size` bytes and guard bytes behind them,
// all filled with a marker that no call writes.
class DetailBuffer {
 public:
  static constexpr std::size_t kGuard = 32;
  // Not zero, so that a terminator written out of place also changes a byte.
  static constexpr unsigned char kFill = 0xA5;

  // `size` is the room the call is told about; the guard comes on top and is not part of size().
  // cbSize is set here because the call refuses a record without it; tests that want a wrong value
  // overwrite it afterwards.
  explicit DetailBuffer(std::size_t size)
      : size_(size), bytes_(size + kGuard, kFill) {
    record()->cbSize = kDetailSize;
  }

  // Points into bytes_, which is not resized after construction, so the pointer holds for the
  // buffer's lifetime.
  SP_DEVICE_INTERFACE_DETAIL_DATA_A* record() {
    return reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(bytes_.data());
  }
  DWORD size() const { return static_cast<DWORD>(size_); }

  // The text at the path's place, up to its terminator within the room.
  std::string Path() const {
    const char* path =
        reinterpret_cast<const char*>(bytes_.data()) + kPathOffset;
    // Bounded by the room, so a missing terminator yields a text that is too long instead of a
    // read past the buffer. The room must be at least kPathOffset, or the unsigned subtraction
    // wraps.
    return std::string(path, strnlen(path, size_ - kPathOffset));
  }
  // `length` excludes the terminator. In a buffer of exactly kPathOffset + length + 1 bytes, the
  // byte looked at is the last one of the room; an index beyond the room counts as not terminated.
  bool TerminatedAt(std::size_t length) const {
    return kPathOffset + length < size_ && bytes_[kPathOffset + length] == 0;
  }
  // Checks the half-open range [from, to); an empty range counts as untouched.
  bool Untouched(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      if (bytes_[i] != kFill) return false;
    }
    return true;
  }
  bool GuardIntact() const { return Untouched(size_, size_ + kGuard); }
  // Starts at the path because cbSize in front of it is written by the constructor and by tests.
  bool PathAreaUntouched() const { return Untouched(kPathOffset, size_); }

 private:
  std::size_t size_;
  std::vector<unsigned char> bytes_;
};

// The path of the interface at `index`, fetched the way callers do: ask for
// the size, then for the path.
std::string PathAt(HDEVINFO set, DWORD index) {
  // The detail call accepts only a record that the same set has filled, so one is enumerated
  // first.
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  if (EnumAt(set, index, record) != ERROR_SUCCESS) {
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and an empty path returned.
    ADD_FAILURE() << "no interface at index " << index;
    return "";
  }
  DWORD required = 0;
  EXPECT_EQ(DetailOf(set, &record, nullptr, 0, &required),
            ERROR_INSUFFICIENT_BUFFER);
  // The reported size already includes the record's head and the terminator, so nothing is added
  // to it.
  DetailBuffer detail(required);
  EXPECT_EQ(DetailOf(set, &record, detail.record(), detail.size(), &required),
            ERROR_SUCCESS);
  return detail.Path();
}

// Every path of the set in index order; the walk must end with
// ERROR_NO_MORE_ITEMS.
std::vector<std::string> PathsOf(HDEVINFO set) {
  std::vector<std::string> paths;
  // The bound keeps an enumeration that never reports its end from looping forever; the sets in
  // these tests are far smaller.
  for (DWORD index = 0; index < 100; ++index) {
    const DWORD error = EnumAt(set, index);
    if (error != ERROR_SUCCESS) {
      // Another error is recorded as a failure, and the paths gathered so far are still returned
      // for the caller's comparison.
      EXPECT_EQ(error, ERROR_NO_MORE_ITEMS) << "at index " << index;
      break;
    }
    paths.push_back(PathAt(set, index));
  }
  return paths;
}

using SetupApiTest = VirtualBusTest;

// The first expectation is what rules out sorting: by name, the order would be alpha, mid, zeta.
// The second happens to be in name order, and shows instead that zeta lost its first place by
// being unplugged.
TEST_F(SetupApiTest, InterfacesComeInPlugOrderNotNameOrder) {
  bus_.Plug("usb#zeta");
  bus_.Plug("usb#alpha");
  bus_.Plug("usb#mid");
  {
    ScopedSet set(OpenSet());
    EXPECT_EQ(PathsOf(set.get()),
              (std::vector<std::string>{"usb#zeta", "usb#alpha", "usb#mid"}));
  }
  // Plugged in again, a device comes after the ones already present.
  bus_.Unplug("usb#zeta");
  bus_.Plug("usb#zeta");
  ScopedSet set(OpenSet());
  EXPECT_EQ(PathsOf(set.get()),
            (std::vector<std::string>{"usb#alpha", "usb#mid", "usb#zeta"}));
}

// The bus goes from {1, 2} to {2, 3} between the two sets. One device is added and one removed, so
// a set that followed the bus in either direction would differ from its snapshot.
TEST_F(SetupApiTest, SetIsASnapshotAndANewSetAsksAfresh) {
  bus_.Plug(PathNo(1));
  bus_.Plug(PathNo(2));
  ScopedSet before(OpenSet());
  ASSERT_NE(before.get(), INVALID_HANDLE_VALUE);
  // OpenSet put kUntouched there first, so this shows that a successful call clears the last
  // error. No other API call may come between the two.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  bus_.Plug(PathNo(3));
  bus_.Unplug(PathNo(1));
  EXPECT_EQ(PathsOf(before.get()),
            (std::vector<std::string>{PathNo(1), PathNo(2)}));

  ScopedSet after(OpenSet());
  ASSERT_NE(after.get(), INVALID_HANDLE_VALUE);
  // With equal handles, the second look at the old set below would really be a look at the new
  // one.
  EXPECT_NE(after.get(), before.get());
  EXPECT_EQ(PathsOf(after.get()),
            (std::vector<std::string>{PathNo(2), PathNo(3)}));
  // Making the new set did not change the old one.
  EXPECT_EQ(PathsOf(before.get()),
            (std::vector<std::string>{PathNo(1), PathNo(2)}));
}

TEST_F(SetupApiTest, NoMoreItemsExactlyPastTheLastInterface) {
  // Carried over from round to round, because the bus keeps its devices: the rounds plug none,
  // then number 0, then numbers 1 to 3. An interface's index therefore equals its path number.
  int plugged = 0;
  for (int count : {0, 1, 4}) {
    SCOPED_TRACE(count);
    for (; plugged < count; ++plugged) bus_.Plug(PathNo(plugged));
    ScopedSet set(OpenSet());
    for (DWORD index = 0; index < static_cast<DWORD>(count); ++index) {
      SP_DEVICE_INTERFACE_DATA record = NewRecord();
      ASSERT_EQ(EnumAt(set.get(), index, record), ERROR_SUCCESS) << index;
      // A GUID has no padding bytes, so comparing the raw memory compares exactly its fields.
      EXPECT_EQ(std::memcmp(&record.InterfaceClassGuid,
                            &GUID_DEVINTERFACE_USB_DEVICE, sizeof(GUID)),
                0);
      EXPECT_EQ(PathAt(set.get(), index), PathNo(static_cast<int>(index)));
    }
    const DWORD last = static_cast<DWORD>(count);
    // With four devices these are 4, 5, 1004 and the largest DWORD. The last would pass a bounds
    // check done in signed arithmetic, where it is -1.
    for (DWORD index : {last, last + 1, last + 1000, DWORD{0xFFFFFFFF}}) {
      EXPECT_EQ(EnumAt(set.get(), index), ERROR_NO_MORE_ITEMS) << index;
    }
  }
}

TEST_F(SetupApiTest, OtherClassesHaveNoInterfaces) {
  bus_.Plug(PathNo(1));
  bus_.Plug(PathNo(2));
  ScopedSet other(OpenSet(&kOtherClass));
  ASSERT_NE(other.get(), INVALID_HANDLE_VALUE);
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  // The set is valid but empty, whether it is asked for its own class or, in the next line, for
  // the USB class.
  EXPECT_EQ(EnumAt(other.get(), 0, record, &kOtherClass), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(EnumAt(other.get(), 0), ERROR_NO_MORE_ITEMS);

  // Asking a USB set for another class's interfaces finds none either.
  ScopedSet usb(OpenSet());
  EXPECT_EQ(EnumAt(usb.get(), 0, record, &kOtherClass), ERROR_NO_MORE_ITEMS);
  // The same set and record succeed with the USB class, so the refusal before it was due to the
  // class alone.
  EXPECT_EQ(EnumAt(usb.get(), 0, record), ERROR_SUCCESS);
}

// Each row departs from the form that OpenSet uses: a flag missing or added, a null class, or an
// enumerator given. Flags must match exactly, and an empty enumerator string is not treated like a
// null one.
TEST_F(SetupApiTest, GetClassDevsRefusesEveryOtherForm) {
  struct Case {
    const char* name;
    const GUID* guid;
    PCSTR enumerator;
    DWORD flags;
    DWORD error;
  };
  // Each is added to the accepted pair of flags, so the extra bit is the only possible reason for
  // the refusal.
  constexpr DWORD kAllClasses = 0x04, kDefault = 0x01, kProfile = 0x08;
  const GUID* const usb = &GUID_DEVINTERFACE_USB_DEVICE;
  const Case cases[] = {
      {"NoFlags", usb, nullptr, 0, ERROR_INVALID_FLAGS},
      {"PresentOnly", usb, nullptr, DIGCF_PRESENT, ERROR_INVALID_FLAGS},
      {"InterfacesOnly", usb, nullptr, DIGCF_DEVICEINTERFACE,
       ERROR_INVALID_FLAGS},
      {"AllClasses", usb, nullptr, kPresentInterfaces | kAllClasses,
       ERROR_INVALID_FLAGS},
      {"Default", usb, nullptr, kPresentInterfaces | kDefault,
       ERROR_INVALID_FLAGS},
      {"Profile", usb, nullptr, kPresentInterfaces | kProfile,
       ERROR_INVALID_FLAGS},
      {"NullClass", nullptr, nullptr, kPresentInterfaces,
       ERROR_INVALID_PARAMETER},
      {"Enumerator", usb, "USB", kPresentInterfaces, ERROR_INVALID_PARAMETER},
      {"EmptyEnumerator", usb, "", kPresentInterfaces, ERROR_INVALID_PARAMETER},
  };
  bus_.Plug(PathNo(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neighbouring rows expect the same error, so without this reset a row that set none would
    // pass on the previous row's code.
    SetLastError(kUntouched);
    HDEVINFO set = SetupDiGetClassDevsA(c.guid, c.enumerator, nullptr, c.flags);
    EXPECT_EQ(set, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(SetupApiTest, FailedListGivesNoSetAndEveryCallOnItFails) {
  bus_.Plug(PathNo(1));
  bus_.Plug(PathNo(2));
  // A record that a working set filled, to try on the failed value.
  ScopedSet good(OpenSet());
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  ASSERT_EQ(EnumAt(good.get(), 0, record), ERROR_SUCCESS);

  bus_.FailDeviceLists();
  // Kept as a plain handle, because the test passes the failed value to the destroy call itself.
  HDEVINFO failed = OpenSet();
  EXPECT_EQ(failed, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);

  // Never ERROR_NO_MORE_ITEMS: a caller counting until then would take the
  // failure for an empty bus.
  for (DWORD index : {0u, 1u, 2u, 3u, 1000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(EnumAt(failed, index), ERROR_INVALID_HANDLE) << index;
  }
  // An arbitrary marker: a refused call must leave the caller's size variable as it was.
  DWORD required = 99;
  EXPECT_EQ(DetailOf(failed, &record, nullptr, 0, &required),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(required, 99u);
  SetLastError(kUntouched);
  EXPECT_EQ(Outcome(SetupDiDestroyDeviceInfoList(failed)),
            ERROR_INVALID_HANDLE);

  // The set made before the failure still answers from its snapshot, and
  // the host recovers for new sets.
  EXPECT_EQ(PathsOf(good.get()),
            (std::vector<std::string>{PathNo(1), PathNo(2)}));
  // Lifts the failure switched on above; the devices stayed plugged in throughout, so the new set
  // lists both.
  bus_.FailDeviceLists(false);
  ScopedSet again(OpenSet());
  EXPECT_EQ(PathsOf(again.get()),
            (std::vector<std::string>{PathNo(1), PathNo(2)}));
}

TEST_F(SetupApiTest, EnumRefusesAMissingOrMissizedRecord) {
  bus_.Plug(PathNo(1));
  ScopedSet set(OpenSet());
  SetLastError(kUntouched);
  // Called directly, since EnumAt takes the record by reference and cannot pass a null one.
  EXPECT_EQ(Outcome(SetupDiEnumDeviceInterfaces(
                set.get(), nullptr, &GUID_DEVINTERFACE_USB_DEVICE, 0, nullptr)),
            ERROR_INVALID_USER_BUFFER);
  // One byte less and one byte more are both refused: the size must match exactly, not merely be
  // large enough.
  for (DWORD size : {DWORD{0}, DWORD{sizeof(SP_DEVICE_INTERFACE_DATA) - 1},
                     DWORD{sizeof(SP_DEVICE_INTERFACE_DATA) + 1}}) {
    SP_DEVICE_INTERFACE_DATA record{};
    record.cbSize = size;
    EXPECT_EQ(EnumAt(set.get(), 0, record), ERROR_INVALID_USER_BUFFER) << size;
  }
}

TEST_F(SetupApiTest, DetailInTwoCallsGivesTheWholeTerminatedPath) {
  // The shortest path, an ordinary one, lengths on both sides of 256 where a one-byte length or a
  // fixed buffer would give out, and one far beyond.
  const std::vector<std::string> paths = {"u", PathNo(7), std::string(255, 'p'),
                                          std::string(256, 'q'),
                                          std::string(3000, 'r')};
  for (const std::string& path : paths) bus_.Plug(path);
  ScopedSet set(OpenSet());
  for (DWORD index = 0; index < paths.size(); ++index) {
    const std::string& path = paths[index];
    SCOPED_TRACE(path.size());
    SP_DEVICE_INTERFACE_DATA record = NewRecord();
    ASSERT_EQ(EnumAt(set.get(), index, record), ERROR_SUCCESS);

    DWORD required = 0;
    EXPECT_EQ(DetailOf(set.get(), &record, nullptr, 0, &required),
              ERROR_INSUFFICIENT_BUFFER);
    // For the path "u" this is kPathOffset + 2. It is fatal on a mismatch because the buffers
    // below are sized from this value.
    ASSERT_EQ(required, kPathOffset + path.size() + 1);

    // Exactly the size asked for is enough.
    DetailBuffer exact(required);
    EXPECT_EQ(
        DetailOf(set.get(), &record, exact.record(), exact.size(), &required),
        ERROR_SUCCESS);
    EXPECT_EQ(exact.Path(), path);
    EXPECT_TRUE(exact.TerminatedAt(path.size()));
    EXPECT_TRUE(exact.GuardIntact());

    // Surplus room must change neither the path nor the bytes behind the buffer.
    DetailBuffer roomy(required + 40);
    EXPECT_EQ(
        DetailOf(set.get(), &record, roomy.record(), roomy.size(), &required),
        ERROR_SUCCESS);
    EXPECT_EQ(roomy.Path(), path);
    EXPECT_TRUE(roomy.GuardIntact());
  }
}

TEST_F(SetupApiTest, DetailRefusesABufferTooSmallWithoutWritingPastIt) {
  const std::string path = PathNo(1);
  bus_.Plug(path);
  ScopedSet set(OpenSet());
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  ASSERT_EQ(EnumAt(set.get(), 0, record), ERROR_SUCCESS);
  // Worked out from the path and not taken from a size query, so the call's own answer is checked
  // against an independent value.
  const DWORD needed = static_cast<DWORD>(kPathOffset + path.size() + 1);

  // One short of the terminator, one short of any path, the bare record.
  for (DWORD size : {needed - 1, DWORD{kPathOffset + 1}, kDetailSize}) {
    SCOPED_TRACE(size);
    DetailBuffer detail(size);
    DWORD required = 0;
    EXPECT_EQ(
        DetailOf(set.get(), &record, detail.record(), detail.size(), &required),
        ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(detail.GuardIntact());
    // The full size is reported with the refusal too, so a caller can allocate again and retry
    // without a separate query.
    EXPECT_EQ(required, needed);
  }
}

TEST_F(SetupApiTest, DetailRefusesABufferWhoseRecordHasAnotherSize) {
  const std::string path = PathNo(1);
  bus_.Plug(path);
  ScopedSet set(OpenSet());
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  ASSERT_EQ(EnumAt(set.get(), 0, record), ERROR_SUCCESS);
  const DWORD needed = static_cast<DWORD>(kPathOffset + path.size() + 1);

  // The last value is the whole buffer's size, the one a caller gets by confusing the buffer with
  // the record. The room suffices in each round, so only cbSize can cause the refusal.
  for (DWORD cb_size : {DWORD{0}, kDetailSize - 1, kDetailSize + 1, needed}) {
    SCOPED_TRACE(cb_size);
    DetailBuffer detail(needed);
    detail.record()->cbSize = cb_size;
    // The null pointer in last place shows that a caller need not ask for the size.
    EXPECT_EQ(
        DetailOf(set.get(), &record, detail.record(), detail.size(), nullptr),
        ERROR_INVALID_USER_BUFFER);
    EXPECT_TRUE(detail.PathAreaUntouched());
    EXPECT_TRUE(detail.GuardIntact());
  }
}

TEST_F(SetupApiTest, DetailRefusesRecordsThisSetDidNotFill) {
  bus_.Plug(PathNo(1));
  ScopedSet small(OpenSet());
  bus_.Plug(PathNo(2));
  bus_.Plug(PathNo(3));
  ScopedSet large(OpenSet());
  SP_DEVICE_INTERFACE_DATA from_large = NewRecord();
  // Index 2 exists in the large set, which has three interfaces, but lies past the end of the
  // small one, which has only index 0.
  ASSERT_EQ(EnumAt(large.get(), 2, from_large), ERROR_SUCCESS);
  SP_DEVICE_INTERFACE_DATA never_filled = NewRecord();

  struct Case {
    const char* name;
    SP_DEVICE_INTERFACE_DATA* record;
  };
  // All three are tried as size queries: a bad record must be reported as such and not be hidden
  // behind ERROR_INSUFFICIENT_BUFFER.
  for (const Case& c :
       {Case{"NullRecord", nullptr}, Case{"NeverFilled", &never_filled},
        Case{"PastThisSetsEnd", &from_large}}) {
    SCOPED_TRACE(c.name);
    DWORD required = 77;
    EXPECT_EQ(DetailOf(small.get(), c.record, nullptr, 0, &required),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(required, 77u);
  }

  // A null buffer must come with size 0.
  SP_DEVICE_INTERFACE_DATA mine = NewRecord();
  ASSERT_EQ(EnumAt(small.get(), 0, mine), ERROR_SUCCESS);
  DWORD required = 0;
  // The record is good here, so the error comes from the null buffer being paired with a size of
  // 100.
  EXPECT_EQ(DetailOf(small.get(), &mine, nullptr, 100, &required),
            ERROR_INVALID_PARAMETER);
}

// A record that another set filled at an index this set also has must not
// give this set's path for it: the caller would open the wrong device.
TEST_F(SetupApiTest, DetailRefusesARecordAnotherSetFilled) {
  // Both sets end up with exactly one interface, at index 0, but with different paths. A check of
  // the index alone would accept the foreign record.
  bus_.Plug(PathNo(1));
  ScopedSet first(OpenSet());
  bus_.Unplug(PathNo(1));
  bus_.Plug(PathNo(2));
  ScopedSet second(OpenSet());
  SP_DEVICE_INTERFACE_DATA from_second = NewRecord();
  ASSERT_EQ(EnumAt(second.get(), 0, from_second), ERROR_SUCCESS);

  DWORD required = 77;
  EXPECT_EQ(DetailOf(first.get(), &from_second, nullptr, 0, &required),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(required, 77u);
}

TEST_F(SetupApiTest, DestroyedSetIsNoLongerOpen) {
  bus_.Plug(PathNo(1));
  // Not held in a ScopedSet, because the test destroys it itself and the scope's end would destroy
  // it a second time.
  HDEVINFO set = OpenSet();
  ScopedSet other(OpenSet());
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  ASSERT_EQ(EnumAt(set, 0, record), ERROR_SUCCESS);

  SetLastError(kUntouched);
  EXPECT_EQ(Outcome(SetupDiDestroyDeviceInfoList(set)), ERROR_SUCCESS);
  SetLastError(kUntouched);
  EXPECT_EQ(Outcome(SetupDiDestroyDeviceInfoList(set)), ERROR_INVALID_HANDLE);
  EXPECT_EQ(EnumAt(set, 0), ERROR_INVALID_HANDLE);
  DWORD required = 5;
  // The record was filled while the set was open; the closed set is reported ahead of anything
  // about the record.
  EXPECT_EQ(DetailOf(set, &record, nullptr, 0, &required),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(required, 5u);

  for (HDEVINFO never_opened : {HDEVINFO{nullptr}, INVALID_HANDLE_VALUE}) {
    SetLastError(kUntouched);
    EXPECT_EQ(Outcome(SetupDiDestroyDeviceInfoList(never_opened)),
              ERROR_INVALID_HANDLE);
  }
  // Destroying one set leaves the others open.
  EXPECT_EQ(PathsOf(other.get()), std::vector<std::string>{PathNo(1)});
}

// Both kinds of handle are accepted by the compiler in each other's place, so only the calls
// themselves can tell them apart.
TEST_F(SetupApiTest, SetsAndDeviceHandlesAreNotTakenForEachOther) {
  bus_.Plug(PathNo(1));
  ScopedSet set(OpenSet());
  HANDLE device = CreateFileA(PathNo(1).c_str(), GENERIC_READ | GENERIC_WRITE,
                              0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);

  SetLastError(kUntouched);
  EXPECT_EQ(Outcome(SetupDiDestroyDeviceInfoList(device)),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(EnumAt(device, 0), ERROR_INVALID_HANDLE);
  SetLastError(kUntouched);
  EXPECT_EQ(Outcome(CloseHandle(set.get())), ERROR_INVALID_HANDLE);

  // The refused calls must have had no effect: the set still lists its device, and the device
  // handle still closes successfully.
  EXPECT_EQ(PathsOf(set.get()), std::vector<std::string>{PathNo(1)});
  SetLastError(kUntouched);
  EXPECT_EQ(Outcome(CloseHandle(device)), ERROR_SUCCESS);
}

// The most that wsprintfA stores, as the platform's: 1023 characters and the
// terminator.
constexpr int kFormatBuffer = 1024;

// A formatting buffer with guard bytes behind the platform's limit.
struct FormatBuffer {
  static constexpr char kFill = '#';
  // The extra 16 bytes keep a small overrun inside the array, where the check can see it.
  char bytes[kFormatBuffer + 16];
  FormatBuffer() { std::memset(bytes, kFill, sizeof bytes); }
  bool GuardIntact() const { return UntouchedFrom(kFormatBuffer); }
  // Callers pass buffers smaller than the limit (the reprogrammer's result
  // text has 256 bytes): nothing past the text's terminator may be stored.
  bool UntouchedFrom(std::size_t first) const {
    // Runs to the end of the array and so covers the guard as well. Callers pass the text's length
    // plus one, the first byte behind the terminator.
    for (std::size_t i = first; i < sizeof bytes; ++i) {
      if (bytes[i] != kFill) return false;
    }
    return true;
  }
};

TEST(WsprintfTest, FormatsTextPercentAndStrings) {
  struct Case {
    const char* name;
    // A function for each case, because every format needs its own number of variable arguments;
    // lambdas without captures convert to this pointer.
    int (*format)(char*);
    std::string expected;
  };
  const Case cases[] = {
      {"Plain", [](char* b) { return wsprintfA(b, "plain text"); },
       "plain text"},
      {"Empty", [](char* b) { return wsprintfA(b, ""); }, ""},
      {"Percent", [](char* b) { return wsprintfA(b, "100%% done %%"); },
       "100% done %"},
      {"String", [](char* b) { return wsprintfA(b, "[%s]", "abc"); }, "[abc]"},
      {"EmptyString", [](char* b) { return wsprintfA(b, "%s", ""); }, ""},
      {"TwoStrings", [](char* b) { return wsprintfA(b, "a%sb%sc", "X", "YZ"); },
       "aXbYZc"},
      // An argument's own percent signs are text, not conversions.
      {"PercentInArgument",
       [](char* b) { return wsprintfA(b, "%s!", "5%s%%"); }, "5%s%%!"},
      {"UnknownConversionEndsText",
       [](char* b) { return wsprintfA(b, "ab%dcd", 7); }, "ab"},
      {"LonePercentAtEnd", [](char* b) { return wsprintfA(b, "ab%"); }, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatBuffer buffer;
    const int length = c.format(buffer.bytes);
    // The returned length leaves out the terminator: "aXbYZc" gives 6, and the bytes from index 7
    // on must be untouched. For "ab%dcd" it is 2, as the text ends at the conversion and the
    // argument is not printed.
    EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(buffer.bytes), c.expected);
    EXPECT_TRUE(buffer.UntouchedFrom(c.expected.size() + 1));
  }
}

TEST(WsprintfTest, TheProgramsTwoShapes) {
  // A message as the whole format, and "%s" with a message.
  for (const char* text : {lumovar::kFailedToFind, lumovar::kFailedToOpen,
                           lumovar::kPrefixTooLong, lumovar::kFailedToErase,
                           lumovar::kFailedToWrite, lumovar::kReprogrammed}) {
    SCOPED_TRACE(text);
    // The result text's buffer holds each with its terminator.
    EXPECT_LT(strlen(text), static_cast<std::size_t>(lumovar::kResultTextSize));
    FormatBuffer plain;
    // Works only while a message has no percent sign, since it is read as a format here; a message
    // with one would come out changed and fail the comparison.
    EXPECT_EQ(wsprintfA(plain.bytes, text), static_cast<int>(strlen(text)));
    EXPECT_STREQ(plain.bytes, text);
    EXPECT_TRUE(plain.UntouchedFrom(strlen(text) + 1));
    FormatBuffer as_string;
    EXPECT_EQ(wsprintfA(as_string.bytes, "%s", text),
              static_cast<int>(strlen(text)));
    EXPECT_STREQ(as_string.bytes, text);
    EXPECT_TRUE(as_string.UntouchedFrom(strlen(text) + 1));
  }
}

TEST(WsprintfTest, StopsAtThePlatformsLimit) {
  // Longer than the whole array, so that a copy without a limit would run through the guard bytes.
  const std::string long_text(3000, 'w');
  FormatBuffer buffer;
  // The result counts the characters stored, 1023, and not the 3000 that were asked for.
  EXPECT_EQ(wsprintfA(buffer.bytes, "%s", long_text.c_str()),
            kFormatBuffer - 1);
  // The buffer was filled with a nonzero marker, so a length of exactly 1023 also proves that the
  // terminator was written at index 1023.
  EXPECT_EQ(std::string(buffer.bytes), long_text.substr(0, kFormatBuffer - 1));
  EXPECT_TRUE(buffer.GuardIntact());
}

}  // namespace
