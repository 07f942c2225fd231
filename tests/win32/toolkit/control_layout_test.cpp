// SPDX-License-Identifier: MIT
// What the program's controls are and the fonts they draw with, at 96 DPI
// (the window contract checks where they sit).
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "main_form_fixture.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

using ControlLayoutTest = MainFormTest;

// Checks the form's controls from one table and by name: each row's name goes through
// FindComponent, and the window behind the result is compared for parent, class and font. The
// later tests check the lookup itself, with names that must give null, and the button's caption
// and style.
struct ControlCase {
  const char* name;
  const char* window_class;
  const char* face;
  LONG font_height;  // negative: a character height, not a cell height
};

// Each name must be one that FindComponent knows, since the tests use its result directly. At 96
// DPI, 8 points are 8 * 96 / 72 = 10.67, so 11 pixels, and 9 points are 12.
const ControlCase kControls[] = {
    {"StatusBar", STATUSCLASSNAMEA, "Arial", -11},
    {"ProgramBitBtn", "Button", "Arial", -12},
    {"Memo1", "Edit", "MS Sans Serif", -11},
};

TEST_F(ControlLayoutTest, ControlsAreChildWindowsOfTheirClasses) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    const HWND window = SDIAppForm->FindComponent(c.name)->Handle();
    EXPECT_EQ(GetParent(window), Form());
    // Window class names ignore case, so "Edit" and "EDIT" are the same class.
    EXPECT_STRCASEEQ(ClassOf(window).c_str(), c.window_class);
  }
}

TEST_F(ControlLayoutTest, ControlsDrawWithTheirOwnFonts) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    const LOGFONTA font = FontOf(SDIAppForm->FindComponent(c.name)->Handle());
    EXPECT_STREQ(font.lfFaceName, c.face);
    EXPECT_EQ(font.lfHeight, c.font_height);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_FALSE(font.lfItalic);
    EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
  }
}

TEST_F(ControlLayoutTest, FindComponentKnowsOnlyTheDescribedNames) {
  EXPECT_EQ(SDIAppForm->FindComponent("StatusBar"), SDIAppForm->StatusBar);
  EXPECT_EQ(SDIAppForm->FindComponent("ProgramBitBtn"),
            SDIAppForm->ProgramBitBtn);
  EXPECT_EQ(SDIAppForm->FindComponent("Memo1"), SDIAppForm->Memo1);
  EXPECT_EQ(SDIAppForm->FindComponent("Memo2"), nullptr);
  EXPECT_EQ(SDIAppForm->FindComponent(""), nullptr);
}

TEST_F(ControlLayoutTest, ButtonIsAPlainPushButtonWithItsCaption) {
  EXPECT_EQ(TextOf(Button()), "Try to reprogram now!");
  // The button type is a number in the low style bits, and BS_PUSHBUTTON is 0, so it takes a
  // masked comparison and not a test for a set bit.
  EXPECT_EQ(GetWindowLongA(Button(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_TRUE(HasStyle(Button(), WS_TABSTOP));
  EXPECT_TRUE(IsWindowEnabled(Button()));
}

}  // namespace
}  // namespace toolkit_test
