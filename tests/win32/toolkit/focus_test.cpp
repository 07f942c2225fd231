// SPDX-License-Identifier: MIT
// Activation and the keyboard focus: OnActivate once, the memo first, and
// the dialog manager's tab order (the window contract types Tab itself).
#include "main_form_fixture.h"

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

}  // namespace
}  // namespace toolkit_test
