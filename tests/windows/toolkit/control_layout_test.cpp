// Where the program's controls sit, what they are, and the fonts they draw
// with: the description's numbers at 96 DPI.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "main_form_fixture.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

using ControlLayoutTest = MainFormTest;

// Checks the form's controls against one table of expected class, rectangle and font, then the
// lookup by name and the button's caption and style. The layout and font tests both walk the table
// and find each control by its name, so a new row is covered by both.
struct ControlCase {
  const char* name;
  const char* window_class;
  Box box;
  const char* face;
  LONG font_height;  // negative: a character height, not a cell height
};

// Boxes are left, top, width, height: the button spans y 232 to 260 and so ends above the status
// bar's top at 271.
const ControlCase kControls[] = {
    {"StatusBar", STATUSCLASSNAMEA, {0, 271, 362, 19}, "Arial", -11},
    {"ProgramBitBtn", "Button", {90, 232, 182, 28}, "Arial", -12},
    {"Memo1", "Edit", {16, 16, 330, 203}, "MS Sans Serif", -11},
};

TEST_F(ControlLayoutTest, ControlsSitWhereTheDescriptionPlacesThem) {
  // IsWindowVisible also needs every parent to be visible, so the form must be shown first.
  Show();
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    const vcl::TControl* control = SDIAppForm->FindComponent(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name, c.name);
    const HWND window = control->Handle();
    EXPECT_EQ(GetParent(window), Form());
    // Window class names are case-insensitive in Windows, hence the comparison without case.
    EXPECT_STRCASEEQ(ClassOf(window).c_str(), c.window_class);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(BoxInParent(window), c.box);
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
  // The button type is a number in the low style bits, not a flag. BS_PUSHBUTTON is 0, so only
  // masking and comparing can detect it.
  EXPECT_EQ(GetWindowLongA(Button(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_TRUE(HasStyle(Button(), WS_TABSTOP));
  EXPECT_TRUE(IsWindowEnabled(Button()));
}

}  // namespace
}  // namespace toolkit_test
