// SPDX-License-Identifier: MIT
// The form's icons: the executable's MAINICON at the big and small sizes,
// or the system's application icon where there is none.
#include "icons.h"
#include "main_form_fixture.h"

namespace toolkit_test {
namespace {

// Judges icons by what they look like, since handles do not tell where an icon came from:
// IconWidth reads the size and MiddlePixel draws the icon and samples its centre. The first test
// asks the form for its icons and expects the red one; the second loads from a module without a
// main icon and expects the system's picture.
int IconWidth(HICON icon) {
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap = {};
  // A monochrome icon has no colour bitmap, but its mask has the same width.
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap,
             &bitmap);
  // GetIconInfo makes new bitmaps that the caller must delete; for a null colour bitmap the call
  // does nothing.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The colour in the middle of the icon drawn on white.
COLORREF MiddlePixel(HICON icon, int size) {
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ previous = SelectObject(canvas, bitmap);
  RECT all = {0, 0, size, size};
  FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(canvas, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  const COLORREF middle = GetPixel(canvas, size / 2, size / 2);
  SelectObject(canvas, previous);
  DeleteObject(bitmap);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);
  return middle;
}

constexpr COLORREF kRed = RGB(255, 0, 0);  // this program's red_square.ico

using IconTest = MainFormTest;

TEST_F(IconTest, FormShowsTheModulesMainIconBigAndSmall) {
  struct Case {
    WPARAM which;
    int size_metric;
  };
  for (const Case& c :
       {Case{ICON_BIG, SM_CXICON}, Case{ICON_SMALL, SM_CXSMICON}}) {
    SCOPED_TRACE(c.which);
    const auto icon =
        reinterpret_cast<HICON>(SendMessageA(Form(), WM_GETICON, c.which, 0));
    ASSERT_NE(icon, nullptr);
    // The big and small icon sizes depend on the system's settings, so they are asked for and not
    // written as 32 and 16.
    const int size = GetSystemMetrics(c.size_metric);
    EXPECT_EQ(IconWidth(icon), size);
    EXPECT_EQ(MiddlePixel(icon, size), kRed);
  }
}

TEST(MainIconTest, AModuleWithoutOneGivesTheSystemsApplicationIcon) {
  // This module is already loaded in the process, and GetModuleHandleA adds no reference that
  // would need freeing.
  const HINSTANCE without_icon = GetModuleHandleA("kernel32.dll");
  for (const int size : {32, 16}) {
    SCOPED_TRACE(size);
    // A shared icon belongs to the system and must not be destroyed here.
    const auto system_icon = static_cast<HICON>(LoadImageA(
        nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, LR_SHARED));
    const vcl::IconHandle icon = vcl::LoadMainIcon(without_icon, size);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconWidth(icon.get()), size);
    EXPECT_EQ(MiddlePixel(icon.get(), size), MiddlePixel(system_icon, size));
    // Rules out that the executable's own icon was used in place of the module's.
    EXPECT_NE(MiddlePixel(icon.get(), size), kRed);
  }
}

}  // namespace
}  // namespace toolkit_test
