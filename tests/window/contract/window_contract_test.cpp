// SPDX-License-Identifier: MIT
// The window's behaviour on either toolkit, stated once: each toolkit's test
// program runs these through its own adapter. No converter is present.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main.h"
#include "main_form_lifetime.h"
#include "window_adapter.h"

namespace window_contract {
namespace {

class WindowContract : public testing::Test {
 protected:
  void SetUp() override { CreateMainForm(); }
  void TearDown() override { DestroyMainForm(); }

  const std::unique_ptr<WindowAdapter> window_ = MakeWindowAdapter();
};

TEST_F(WindowContract, FirstActivationAsksForTheDeviceWithTheMemoFocused) {
  window_->Show();
  EXPECT_EQ(window_->PanelText(), "PLEASE CONNECT THE DEVICE!");
  EXPECT_TRUE(window_->Focused(*SDIAppForm->Memo1));
}

TEST_F(WindowContract, ClicksDuringARunAreUsedUpWithoutASecondRun) {
  window_->Show();
  vcl::TNotifyEvent& on_click = SDIAppForm->ProgramBitBtn->OnClick;
  int runs = 0;
  bool rearmed = false;
  // The program's handler, counted. Once it has armed the button again, the
  // count takes its place again, so a click handled later counts as a run.
  const vcl::TNotifyEvent counted = [&](vcl::TObject* sender) {
    if (++runs == 1) {
      // A user's impatient clicks while the run goes on.
      window_->PostClick();
      window_->PostClick();
    }
    SDIAppForm->ProgramBitBtnClick(sender);
    rearmed = on_click != nullptr;
    on_click = counted;
  };
  on_click = counted;

  window_->Click();
  vcl::Application->ProcessMessages();  // a click still waiting runs now
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(rearmed);
  EXPECT_EQ(window_->PanelText(), SDIAppForm->ResultText);
  EXPECT_NE(window_->PanelText(), "");

  // Armed again: a click queued now is a new run.
  window_->PostClick();
  vcl::Application->ProcessMessages();
  EXPECT_EQ(runs, 2);
}

TEST_F(WindowContract, TabAndShiftTabMoveTheFocusBetweenMemoAndButtonOnly) {
  window_->Show();
  const vcl::TControl* memo = SDIAppForm->Memo1;
  const vcl::TControl* button = SDIAppForm->ProgramBitBtn;
  struct Step {
    bool shift;
    const vcl::TControl* focused;
  };
  const Step steps[] = {
      {false, button},
      {false, memo},
      {true, button},
      {true, memo},
  };
  const std::string text = window_->MemoText();
  ASSERT_TRUE(window_->Focused(*memo));
  for (const Step& step : steps) {
    window_->PressTab(step.shift);
    EXPECT_TRUE(window_->Focused(*step.focused))
        << step.focused->Name << " after shift " << step.shift;
  }
  EXPECT_EQ(window_->MemoText(), text);  // no tab typed into it
}

TEST_F(WindowContract, ControlsSitWhereTheDescriptionPlacesThem) {
  window_->Show();
  struct Case {
    const char* name;
    Box place;
  };
  const Case cases[] = {
      {"StatusBar", {0, 271, 362, 19}},
      {"ProgramBitBtn", {90, 232, 182, 28}},
      {"Memo1", {16, 16, 330, 203}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vcl::TControl* control = SDIAppForm->FindComponent(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name, c.name);
    EXPECT_TRUE(window_->Visible(*control));
    EXPECT_EQ(window_->Place(*control), c.place);
  }
}

TEST_F(WindowContract, StatusBarHasOneLoweredEmptyPanelSpanningIt) {
  // Empty until the first activation reports on the device.
  EXPECT_EQ(SDIAppForm->StatusBar->Panels->Count(), 1);
  EXPECT_EQ(std::string(SDIAppForm->StatusBar->Panels->Items[0]->Text), "");
  EXPECT_EQ(window_->PanelText(), "");

  window_->Show();
  const StatusBarLook bar = window_->StatusBar();
  EXPECT_EQ(bar.panels, 1);
  EXPECT_TRUE(bar.lowered);
  EXPECT_TRUE(bar.spans_the_bar);
  EXPECT_FALSE(bar.size_grip);
  EXPECT_FALSE(bar.takes_focus);
}

}  // namespace
}  // namespace window_contract
