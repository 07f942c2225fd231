// Activation and the keyboard focus: OnActivate once, the memo first, and
// Tab cycling between memo and button only.
#include "keyboard.h"
#include "main_form_fixture.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

class FocusTest : public MainFormTest {
 protected:
  // Shows the form with OnActivate counting instead of searching for the
  // converter.
  void ShowCountingActivations() {
    SDIAppForm->OnActivate = [this](vcl::TObject* sender) {
      EXPECT_EQ(sender, SDIAppForm);
      EXPECT_EQ(GetFocus(), Memo());  // focused first, as in VCL
      ++activations_;
    };
    Show();
  }

  int activations_ = 0;
};

TEST_F(FocusTest, FirstActivationRaisesOnActivateOnceAndFocusesTheMemo) {
  ShowCountingActivations();
  EXPECT_EQ(GetActiveWindow(), Form());
  EXPECT_EQ(GetFocus(), Memo());
  EXPECT_EQ(activations_, 1);
}

TEST_F(FocusTest, ComingBackFromAnotherWindowRaisesNoActivationAndKeepsFocus) {
  ShowCountingActivations();
  SetFocus(Button());
  const HWND other =
      CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 0,
                      0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  vcl::Application->ProcessMessages();
  ASSERT_EQ(GetActiveWindow(), other);

  SetActiveWindow(Form());
  vcl::Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), Form());
  EXPECT_EQ(GetFocus(), Button());
  EXPECT_EQ(activations_, 1);
  DestroyWindow(other);
}

TEST_F(FocusTest, TabOrderIsMemoThenButtonOnly) {
  EXPECT_EQ(GetNextDlgTabItem(Form(), Memo(), FALSE), Button());
  EXPECT_EQ(GetNextDlgTabItem(Form(), Button(), FALSE), Memo());
  EXPECT_EQ(GetNextDlgTabItem(Form(), Memo(), TRUE), Button());
}

TEST_F(FocusTest, TabAndShiftTabMoveTheFocusBetweenMemoAndButton) {
  Show();
  struct Step {
    bool shift;
    HWND focused;
  };
  const Step steps[] = {
      {false, Button()},
      {false, Memo()},
      {true, Button()},
      {true, Memo()},
  };
  const std::string text = TextOf(Memo());
  ASSERT_EQ(GetFocus(), Memo());
  for (const Step& step : steps) {
    if (step.shift) {
      PressKeys({VK_SHIFT, VK_TAB});
    } else {
      PressKeys({VK_TAB});
    }
    vcl::Application->ProcessMessages();
    EXPECT_EQ(GetFocus(), step.focused) << step.shift;
  }
  EXPECT_EQ(TextOf(Memo()), text);  // no tab typed into it
}

}  // namespace
}  // namespace toolkit_test
