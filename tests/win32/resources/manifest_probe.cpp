// SPDX-License-Identifier: MIT
// The application manifest: themed common controls, per-monitor DPI
// awareness, no elevation, the Windows versions it knows.
#include <windows.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "probed_files.h"
#include "resource_module.h"
#include "xml_elements.h"

namespace {

// Checks the manifest embedded in the program as resource 1, both as text and through the system.
// SetUp copies it into xml_ before each test, and the text checks look up elements there by tag
// name. A failed ASSERT in One leaves only One itself, so its callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop before they use an element that was not set. The activation
// context test has Windows read the resource from the program instead.
class ManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.loaded())
        << "cannot open " << Probed().exe << ", error " << GetLastError();
    const auto manifest = module_.Find(RT_MANIFEST, MAKEINTRESOURCEA(1));
    ASSERT_TRUE(manifest) << "no RT_MANIFEST 1";
    xml_.assign(manifest->begin(), manifest->end());
  }

  // The one element of a tag name; an ASSERT fails if there is not one.
  void One(std::string_view xml, const char* tag, XmlElement& element) {
    const auto found = Elements(xml, tag);
    ASSERT_EQ(found.size(), 1u) << tag;
    element = found[0];
  }

  ResourceModule module_{Probed().exe};
  std::string xml_;
};

TEST_F(ManifestTest, IsTheOnlyManifest) {
  // Names lists numbered resources as "#1", so this fails for a second manifest and also for a
  // single one under another number or name.
  EXPECT_EQ(module_.Names(RT_MANIFEST), std::vector<std::string>{"#1"});
}

TEST_F(ManifestTest, DependsOnCommonControls6) {
  XmlElement dependency;
  ASSERT_NO_FATAL_FAILURE(One(xml_, "dependentAssembly", dependency));
  XmlElement identity;
  // Searched only inside the dependency, so that an assemblyIdentity elsewhere in the manifest,
  // such as the application's own, does not count as a second one.
  ASSERT_NO_FATAL_FAILURE(
      One(dependency.content, "assemblyIdentity", identity));
  const std::pair<const char*, const char*> attributes[] = {
      {"type", "win32"},
      {"name", "Microsoft.Windows.Common-Controls"},
      {"version", "6.0.0.0"},
      {"processorArchitecture", "*"},
      {"publicKeyToken", "6595b64144ccf1df"},
  };
  for (const auto& [name, value] : attributes) {
    // A missing attribute compares as "(none)" and so fails with its name, without reading an
    // empty optional.
    EXPECT_EQ(Attribute(identity, name).value_or("(none)"), value) << name;
  }
  std::printf("  %s\n", identity.start_tag.c_str());
}

TEST_F(ManifestTest, SettingsAreInTheirNamespaces) {
  struct Case {
    const char* tag;
    const char* attribute;
    const char* value;
    const char* content;
  };
  // Windows recognises a setting only in its own namespace, so a right value under a wrong xmlns
  // would have no effect. Where dpiAwareness is known it takes precedence over dpiAware, which
  // serves older systems.
  const Case cases[] = {
      {"dpiAware", "xmlns",
       "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "true/pm"},
      {"dpiAwareness", "xmlns",
       "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
       "PerMonitorV2, PerMonitor"},
      {"requestedExecutionLevel", "level", "asInvoker", ""},
  };
  for (const Case& c : cases) {
    XmlElement element;
    ASSERT_NO_FATAL_FAILURE(One(xml_, c.tag, element));
    EXPECT_EQ(Attribute(element, c.attribute).value_or("(none)"), c.value)
        << c.tag;
    EXPECT_EQ(element.content, c.content) << c.tag;
    std::printf("  %s%s\n", element.start_tag.c_str(), element.content.c_str());
  }
}

TEST_F(ManifestTest, SupportsWindows7To11) {
  std::set<std::string> ids;
  for (const XmlElement& os : Elements(xml_, "supportedOS"))
    ids.insert(Attribute(os, "Id").value_or(""));
  // The set ignores order and repeats, but a missing or additional id fails. An element without an
  // Id adds an empty string, which fails too.
  EXPECT_EQ(ids, (std::set<std::string>{
                     "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
                     "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
                     "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
                     "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
                 }));
}

TEST_F(ManifestTest, SystemMakesAnActivationContextOfIt) {
  ACTCTXA context{};
  context.cbSize = sizeof context;
  // The flag makes lpResourceName count, so the manifest is taken from that resource of the
  // program.
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = Probed().exe.c_str();
  context.lpResourceName = MAKEINTRESOURCEA(1);
  HANDLE handle = CreateActCtxA(&context);
  // CreateActCtxA reports failure as INVALID_HANDLE_VALUE, so a test against null would miss it.
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  ReleaseActCtx(handle);
}

}  // namespace
