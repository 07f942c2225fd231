// SPDX-License-Identifier: MIT
// The status bar: a bar of parts, its text in the first part, where other
// programs read it (WM_GETTEXT); the window contract checks its one panel.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

#include "main_form_fixture.h"
#include "small_forms.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

using StatusBarTest = MainFormTest;

int PartCount(HWND bar) {
  return static_cast<int>(SendMessageA(bar, SB_GETPARTS, 0, 0));
}

std::string PanelText(int index) {
  return SDIAppForm->StatusBar->Panels->Items[index]->Text;
}

TEST_F(StatusBarTest, IsAPartsBarNotASimpleOne) {
  EXPECT_FALSE(SendMessageA(Bar(), SB_ISSIMPLE, 0, 0));
}

TEST_F(StatusBarTest, PanelTextIsTheFirstPartsTextAsOthersReadIt) {
  const char* const texts[] = {"PLEASE CONNECT THE DEVICE!",
                               "Reprogrammed: PID now 0xEC70", ""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SDIAppForm->StatusBar->Panels->Items[0]->Text = text;
    EXPECT_EQ(TextOf(Bar()), text);
    char part[128] = "";
    SendMessageA(Bar(), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(part));
    EXPECT_STREQ(part, text);
    EXPECT_EQ(PanelText(0), text);
  }
}

struct BarCase {
  std::vector<vcl::TStatusPanelDescription> panels;
  bool size_grip;
};

TEST(StatusBarDescriptionTest, PartsGripAndTextsFollowTheDescription) {
  const BarCase cases[] = {
      {{{.Text = "only"}}, false},
      {{{.Text = "left"}, {.Text = "right"}}, true},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.panels.size());
    const vcl::TFormDescription description =
        SmallForm({StatusBarWith(c.panels, c.size_grip)});
    vcl::TForm form(description, {});
    auto* bar = static_cast<vcl::TStatusBar*>(form.FindComponent("Bar"));
    const int count = static_cast<int>(c.panels.size());
    EXPECT_EQ(bar->Panels->Count(), count);
    ASSERT_EQ(PartCount(bar->Handle()), count);
    // Equal shares of the 200 pixels; the last runs to the end.
    std::vector<int> right_edges(count);
    SendMessageA(bar->Handle(), SB_GETPARTS, count,
                 reinterpret_cast<LPARAM>(right_edges.data()));
    EXPECT_EQ(right_edges.back(), -1);
    if (count == 2) {
      EXPECT_EQ(right_edges[0], 100);
    }
    EXPECT_EQ(HasStyle(bar->Handle(), SBARS_SIZEGRIP), c.size_grip);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(std::string(bar->Panels->Items[i]->Text), c.panels[i].Text);
    }
    EXPECT_EQ(BoxInParent(bar->Handle()), (Box{0, 81, 200, 19}));
  }
}

}  // namespace
}  // namespace toolkit_test
