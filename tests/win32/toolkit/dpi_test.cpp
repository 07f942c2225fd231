// SPDX-License-Identifier: MIT
// Sizes given at 96 DPI, scaled by the window's DPI; WM_DPICHANGED moves
// the form and lays it out again with fonts of the new size.
#include "dpi.h"

#include "main_form_fixture.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

// Checks the scaling arithmetic alone, then its effect on the live form, which is sent
// WM_DPICHANGED for several sizes in turn. The last size is 96 again, so rounding errors carried
// from one layout to the next could show as a difference from the first layout.
TEST(ScaledTest, ScalesFrom96DpiToTheNearestPixel) {
  struct Case {
    int value;
    UINT dpi;
    int scaled;
  };
  // 11 at 144 DPI is 16.5 and rounds up to 17; 271 at 120 DPI is 338.75 and gives 339.
  const Case cases[] = {
      {11, 96, 11}, {11, 144, 17}, {19, 192, 38}, {271, 120, 339}, {0, 144, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vcl::Scaled(c.value, c.dpi), c.scaled) << c.value << "@" << c.dpi;
  }
}

using DpiTest = MainFormTest;

TEST_F(DpiTest, NewDpiMovesTheFormAndScalesControlsAndFonts) {
  Show();
  const Box at_96 = ScreenBox(Form());
  struct Case {
    UINT dpi;
    Box memo;
    Box button;
    int bar_height;
    LONG memo_font;
    LONG button_font;
  };
  // At 144 DPI the memo's height of 203 becomes 304.5, so 305, and its font height of -11 becomes
  // -16.5, so -17: halves round away from zero.
  const Case cases[] = {
      {192, {32, 32, 660, 406}, {180, 464, 364, 56}, 38, -22, -24},
      {144, {24, 24, 495, 305}, {135, 348, 273, 42}, 29, -17, -18},
      {96, {16, 16, 330, 203}, {90, 232, 182, 28}, 19, -11, -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const Box box = {at_96.left, at_96.top, MulDiv(at_96.width, c.dpi, 96),
                     MulDiv(at_96.height, c.dpi, 96)};
    RECT suggested = {box.left, box.top, box.left + box.width,
                      box.top + box.height};
    // Sent and not posted, so the local rectangle is still alive while the form reads it.
    SendMessageA(Form(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                 reinterpret_cast<LPARAM>(&suggested));

    EXPECT_EQ(ScreenBox(Form()), box);
    EXPECT_EQ(BoxInParent(Memo()), c.memo);
    EXPECT_EQ(BoxInParent(Button()), c.button);
    const Box client = ClientBox(Form());
    EXPECT_EQ(BoxInParent(Bar()), (Box{0, client.height - c.bar_height,
                                       client.width, c.bar_height}));
    EXPECT_EQ(FontOf(Memo()).lfHeight, c.memo_font);
    EXPECT_EQ(FontOf(Button()).lfHeight, c.button_font);
    EXPECT_EQ(FontOf(Bar()).lfHeight, c.memo_font);
  }
  EXPECT_EQ(ClientBox(Form()), (Box{0, 0, 362, 290}));
}

}  // namespace
}  // namespace toolkit_test
