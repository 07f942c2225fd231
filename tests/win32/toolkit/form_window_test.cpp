// SPDX-License-Identifier: MIT
// The form's own window: caption, class, size, frame, place, colour, icon.
#include "main_form_fixture.h"
#include "small_forms.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

using FormWindowTest = MainFormTest;

// Checks the form's window from outside, by Win32 queries and messages. The fixture's main form
// serves for nearly everything; small forms built from descriptions show how the system-menu-only
// choice changes the frame. Tests of the first position and of repainting call Show first, while
// the others can look at the window as created.
TEST_F(FormWindowTest, HasTheCaptionAndTheClassNamedAfterTheForm) {
  EXPECT_EQ(TextOf(Form()), "LUMOVAR710 Reprogrammer");
  EXPECT_EQ(ClassOf(Form()), "TSDIAppForm");
}

TEST_F(FormWindowTest, ClientAreaIsExactlyTheDescribedSize) {
  // Measured before and after Show, so that showing the form may not change its size either.
  EXPECT_EQ(ClientBox(Form()), (Box{0, 0, 362, 290}));
  Show();
  EXPECT_EQ(ClientBox(Form()), (Box{0, 0, 362, 290}));
}

TEST_F(FormWindowTest, HasAFixedBorderAndACloseBoxOnly) {
  EXPECT_TRUE(HasStyle(Form(), WS_CAPTION));
  EXPECT_TRUE(HasStyle(Form(), WS_SYSMENU));
  EXPECT_FALSE(HasStyle(Form(), WS_THICKFRAME));
  EXPECT_FALSE(HasStyle(Form(), WS_MINIMIZEBOX));
  EXPECT_FALSE(HasStyle(Form(), WS_MAXIMIZEBOX));
  EXPECT_FALSE(HasStyle(Form(), WS_CHILD));
}

TEST(FormDescriptionTest, MinimiseAndMaximiseBoxesOnlyWithoutSystemMenuOnly) {
  for (const bool system_menu_only : {true, false}) {
    SCOPED_TRACE(system_menu_only);
    const vcl::TFormDescription description = SmallForm({}, system_menu_only);
    vcl::TForm form(description, {});
    EXPECT_EQ(HasStyle(form.Handle(), WS_MINIMIZEBOX), !system_menu_only);
    EXPECT_EQ(HasStyle(form.Handle(), WS_MAXIMIZEBOX), !system_menu_only);
    EXPECT_FALSE(HasStyle(form.Handle(), WS_THICKFRAME));
    EXPECT_EQ(ClientBox(form.Handle()), (Box{0, 0, 200, 100}));
  }
}

TEST_F(FormWindowTest, IsCentredOnTheScreenWhenFirstShown) {
  Show();
  ASSERT_TRUE(IsWindowVisible(Form()));
  MONITORINFO monitor = {};
  // GetMonitorInfoA fails unless the size is filled in first.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(Form(), MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT& work = monitor.rcWork;
  // Twice a centre is 2 * left + width, which needs no division. In a work area from 0 to 1024, a
  // window 369 wide placed at 327 gives 1023, one less than 1024.
  const Box window = ScreenBox(Form());
  // Centres agree to the pixel that halving an odd difference loses.
  EXPECT_NEAR(2 * window.left + window.width, work.left + work.right, 1);
  EXPECT_NEAR(2 * window.top + window.height, work.top + work.bottom, 1);
}

TEST_F(FormWindowTest, BackgroundIsTheButtonFaceColour) {
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would give a
  // bitmap without colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 362, 290);
  HGDIOBJ previous = SelectObject(canvas, bitmap);
  RECT all = {0, 0, 362, 290};
  // Starts black, so that the colour found below comes from the form's own erasing.
  FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  EXPECT_NE(
      SendMessageA(Form(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0),
      0);
  EXPECT_EQ(GetPixel(canvas, 5, 5), GetSysColor(COLOR_BTNFACE));
  // The last pixel of the 362 by 290 area, so the fill must reach the far corner.
  EXPECT_EQ(GetPixel(canvas, 361, 289), GetSysColor(COLOR_BTNFACE));

  // A bitmap must be out of the DC before it is deleted.
  SelectObject(canvas, previous);
  DeleteObject(bitmap);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);
}

TEST_F(FormWindowTest, RefreshPaintsEverythingBeforeItReturns) {
  Show();
  const HWND windows[] = {Form(), Bar(), Button(), Memo()};
  for (const HWND window : windows) {
    InvalidateRect(window, nullptr, TRUE);
    // Shows that each window really has something to paint; otherwise the check after Refresh
    // would prove nothing. No message loop runs in between, so only Refresh can do the painting.
    ASSERT_TRUE(GetUpdateRect(window, nullptr, FALSE));
  }
  SDIAppForm->Refresh();
  for (const HWND window : windows) {
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << ClassOf(window);
  }
}

}  // namespace
}  // namespace toolkit_test
