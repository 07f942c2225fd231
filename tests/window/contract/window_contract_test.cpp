// SPDX-License-Identifier: MIT
// The window's behaviour on either toolkit, stated once: each toolkit's test
// program runs these through its own adapter. No converter is present.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "instruction_lines.h"
#include "main.h"
#include "main_form_lifetime.h"
#include "window_adapter.h"

namespace window_contract {
namespace {

class WindowContract : public testing::Test {
 protected:
  void SetUp() override { CreateMainForm(); }
  void TearDown() override { DestroyMainForm(); }

  // Shown, then Tab from the memo to the button, as a user gets there.
  void ShowWithTheButtonFocused() {
    window_->Show();
    window_->PressKey(Key::kTab);
    ASSERT_TRUE(window_->Focused(*SDIAppForm->ProgramBitBtn));
  }

  const std::unique_ptr<WindowAdapter> window_ = MakeWindowAdapter();
};

TEST_F(WindowContract, FirstActivationAsksForTheDeviceWithTheMemoFocused) {
  window_->Show();
  EXPECT_EQ(window_->PanelText(), "PLEASE CONNECT THE DEVICE!");
  EXPECT_TRUE(window_->Focused(*SDIAppForm->Memo1));
}

// How a user clicks the focused button: with the mouse, or by a key.
struct ClickWay {
  const char* name;
  void (*post)(WindowAdapter& window);  // queued, as the user's input waits
};

void PrintTo(const ClickWay& way, std::ostream* out) { *out << way.name; }

const ClickWay kClickWays[] = {
    {"Mouse", [](WindowAdapter& window) { window.PostClick(); }},
    {"Enter", [](WindowAdapter& window) { window.PostKey(Key::kEnter); }},
    {"Space", [](WindowAdapter& window) { window.PostKey(Key::kSpace); }},
};

class ClicksDuringARun : public WindowContract,
                         public testing::WithParamInterface<ClickWay> {};

TEST_P(ClicksDuringARun, AreUsedUpWithoutASecondRun) {
  ASSERT_NO_FATAL_FAILURE(ShowWithTheButtonFocused());
  vcl::TNotifyEvent& on_click = SDIAppForm->ProgramBitBtn->OnClick;
  int runs = 0;
  bool rearmed = false;
  // The program's handler, counted. Once it has armed the button again, the
  // count takes its place again, so a click handled later counts as a run.
  const vcl::TNotifyEvent counted = [&](vcl::TObject* sender) {
    if (++runs == 1) {
      // A user's impatient clicks while the run goes on.
      GetParam().post(*window_);
      GetParam().post(*window_);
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
  GetParam().post(*window_);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(runs, 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClicksDuringARun, testing::ValuesIn(kClickWays),
                         [](const testing::TestParamInfo<ClickWay>& info) {
                           return std::string(info.param.name);
                         });

class KeyOnTheFocusedButton : public WindowContract,
                              public testing::WithParamInterface<Key> {};

TEST_P(KeyOnTheFocusedButton, ClicksItOncePerPress) {
  ASSERT_NO_FATAL_FAILURE(ShowWithTheButtonFocused());
  int clicks = 0;
  SDIAppForm->ProgramBitBtn->OnClick = [&clicks](vcl::TObject* sender) {
    EXPECT_EQ(sender, SDIAppForm->ProgramBitBtn);
    ++clicks;
  };
  for (const int pressed : {1, 2}) {
    window_->PressKey(GetParam());
    vcl::Application->ProcessMessages();  // nothing more follows the press
    EXPECT_EQ(clicks, pressed);
  }
  EXPECT_TRUE(window_->Focused(*SDIAppForm->ProgramBitBtn));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyOnTheFocusedButton,
                         testing::Values(Key::kEnter, Key::kKeypadEnter,
                                         Key::kSpace),
                         testing::PrintToStringParamName());

TEST_F(WindowContract, MemoShowsTheSixteenInstructionLines) {
  window_->Show();
  EXPECT_EQ(window_->MemoLines(),
            std::vector<std::string>(std::begin(kInstructionLines),
                                     std::end(kInstructionLines)));
}

TEST_F(WindowContract, TabAndShiftTabMoveTheFocusBetweenMemoAndButtonOnly) {
  window_->Show();
  const vcl::TControl* memo = SDIAppForm->Memo1;
  const vcl::TControl* button = SDIAppForm->ProgramBitBtn;
  struct Step {
    Key key;
    const vcl::TControl* focused;
  };
  const Step steps[] = {
      {Key::kTab, button},
      {Key::kTab, memo},
      {Key::kShiftTab, button},
      {Key::kShiftTab, memo},
  };
  const std::string text = window_->MemoText();
  ASSERT_TRUE(window_->Focused(*memo));
  for (const Step& step : steps) {
    window_->PressKey(step.key);
    EXPECT_TRUE(window_->Focused(*step.focused))
        << step.focused->Name << " after " << step.key;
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
