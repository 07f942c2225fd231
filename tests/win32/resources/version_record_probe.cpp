// SPDX-License-Identifier: MIT
// The version record, read as Windows Explorer reads it.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "probed_files.h"
#include "version_tree.h"

namespace {

// Checks the program's version record in two ways: single values through VerQueryValueA, and the
// whole structure through ParseVersionTree. SetUp reads the record into block_ before each test,
// and the pointers that Query hands out lead into block_, so they must not outlive it or a resize.
// A failed ASSERT in Query leaves only Query, so its callers wrap it in ASSERT_NO_FATAL_FAILURE
// before they use the value.
class VersionRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(Probed().exe.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version record, error " << GetLastError();
    block_.resize(size);
    ASSERT_TRUE(
        GetFileVersionInfoA(Probed().exe.c_str(), 0, size, block_.data()));
  }

  // The value at a VerQueryValueA path; an ASSERT fails if there is none.
  void Query(const std::string& path, const void*& value, UINT& length) {
    void* found = nullptr;
    length = 0;
    ASSERT_TRUE(VerQueryValueA(block_.data(), path.c_str(), &found, &length))
        << path;
    value = found;
  }

  std::vector<std::uint8_t> block_;
};

TEST_F(VersionRecordTest, FixedInfoHoldsTheNumbers) {
  const void* value = nullptr;
  UINT length = 0;
  ASSERT_NO_FATAL_FAILURE(Query("\\", value, length));
  // Checked before the cast, so that no field is read beyond the end of the value.
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  struct Case {
    const char* field;
    DWORD actual;
    DWORD expected;
  };
  // Each version DWORD packs two numbers, the higher one in the high word: 0x00010000 and
  // 0x0000000C together are 1.0.0.12.
  const Case cases[] = {
      {"dwSignature", fixed.dwSignature, 0xFEEF04BD},
      {"dwFileVersionMS", fixed.dwFileVersionMS, 0x00010000},  // 1.0
      {"dwFileVersionLS", fixed.dwFileVersionLS, 0x0000000C},  // .0.12
      {"dwProductVersionMS", fixed.dwProductVersionMS, 0x00010000},
      {"dwProductVersionLS", fixed.dwProductVersionLS, 0x0000000C},
      {"dwFileFlags", fixed.dwFileFlags, 0},
      {"dwFileOS", fixed.dwFileOS, VOS__WINDOWS32},
      {"dwFileType", fixed.dwFileType, VFT_APP},
      {"dwFileSubtype", fixed.dwFileSubtype, VFT2_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.field;
    std::printf("  %-19s 0x%08lX\n", c.field,
                static_cast<unsigned long>(c.actual));
  }
}

TEST_F(VersionRecordTest, TranslationIsUsEnglishInCodePage1252) {
  const void* value = nullptr;
  UINT length = 0;
  ASSERT_NO_FATAL_FAILURE(Query("\\VarFileInfo\\Translation", value, length));
  // Each language and code page pair takes 4 bytes, so two would give 8. The check also covers the
  // copy of 4 bytes below.
  ASSERT_EQ(length, 4u) << "exactly one language and code page";
  WORD pair[2];
  // The language comes first, then the code page. 0x0409 and 1252, which is 0x04E4, together form
  // the key 040904E4 under which the strings are looked up.
  std::memcpy(pair, value, sizeof pair);
  EXPECT_EQ(pair[0], 0x0409);
  EXPECT_EQ(pair[1], 1252);
}

TEST_F(VersionRecordTest, StringsNameTheProduct) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"CompanyName", ""},
      {"FileDescription", "LUMOVAR710 Reprogrammer"},
      {"FileVersion", "1.0.0.1"},
      {"LegalTrademarks", ""},
      {"ProductName", "LUMOVAR710 Reprogrammer"},
      {"ProductVersion", "1.0.0.0"},
      {"Comments", ""},
  };
  for (const Case& c : cases) {
    const void* value = nullptr;
    UINT length = 0;
    ASSERT_NO_FATAL_FAILURE(Query(
        std::string("\\StringFileInfo\\040904E4\\") + c.name, value, length));
    const auto* text = static_cast<const char*>(value);
    const std::string actual =
        length == 0 ? "" : std::string(text, strnlen(text, length));
    EXPECT_EQ(actual, c.expected) << c.name;
    std::printf("  %-16s \"%s\"\n", c.name, actual.c_str());
  }
}

// Lists direct children only. The set sorts them, so their order in the record does not matter.
std::multiset<std::wstring> Keys(const VersionNode& node) {
  std::multiset<std::wstring> keys;  // a key given twice shows twice
  for (const VersionNode& child : node.children) keys.insert(child.key);
  return keys;
}

TEST_F(VersionRecordTest, HoldsOneStringTableAndNothingElse) {
  // VerQueryValueA finds only what it is asked for, while a walk over the whole tree also shows
  // blocks and strings that no other test names.
  const auto root = ParseVersionTree(block_.data(), block_.size());
  ASSERT_TRUE(root) << "malformed version record";
  EXPECT_EQ(root->key, L"VS_VERSION_INFO");
  ASSERT_EQ(Keys(*root),
            (std::multiset<std::wstring>{L"StringFileInfo", L"VarFileInfo"}));
  for (const VersionNode& block : root->children) {
    if (block.key == L"VarFileInfo") {
      EXPECT_EQ(Keys(block), std::multiset<std::wstring>{L"Translation"});
      continue;
    }
    // An ASSERT, because front() below needs at least one child.
    ASSERT_EQ(Keys(block), std::multiset<std::wstring>{L"040904E4"});
    // These are the same seven names whose values StringsNameTheProduct checks, so a string added
    // to the record has to be added to both lists.
    EXPECT_EQ(Keys(block.children.front()),
              (std::multiset<std::wstring>{L"CompanyName", L"FileDescription",
                                           L"FileVersion", L"LegalTrademarks",
                                           L"ProductName", L"ProductVersion",
                                           L"Comments"}));
  }
}

}  // namespace
