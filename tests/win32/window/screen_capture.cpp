// SPDX-License-Identifier: MIT
#include "screen_capture.h"

#include <utility>

#include "win32/bounded_wait.h"

namespace window_probe {
namespace {

// The client area's pixels, copied from the screen as a user sees them.
std::optional<Picture> CaptureClientArea(HWND window) {
  RECT client;
  POINT origin{0, 0};
  if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) {
    return std::nullopt;
  }
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  Picture picture{client.right, client.bottom, {}};
  BITMAPINFO info{};
  // The same header describes the bitmap and the Picture, so the bytes can be copied across
  // unchanged.
  info.bmiHeader = picture.Header();
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  const bool copied =
      bitmap && BitBlt(memory, 0, 0, picture.width, picture.height, screen,
                       origin.x, origin.y, SRCCOPY);
  // GDI may batch the copy; it must be finished before the bits are read directly.
  GdiFlush();
  if (copied) {
    const BYTE* first = static_cast<const BYTE*>(bits);
    picture.rows.assign(first, first + info.bmiHeader.biSizeImage);
  }
  // The bitmap must leave the device context before it can be deleted, and its bits die with it.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) return std::nullopt;
  return picture;
}

BOOL CALLBACK NoteIfPaintPending(HWND window, LPARAM pending) {
  // With no rectangle and no erasing this only asks; the update region stays as it was.
  if (GetUpdateRect(window, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(pending) = true;
  }
  return TRUE;
}

bool PaintPending(HWND window) {
  bool pending = false;
  // EnumChildWindows passes over the window itself.
  NoteIfPaintPending(window, reinterpret_cast<LPARAM>(&pending));
  EnumChildWindows(window, NoteIfPaintPending,
                   reinterpret_cast<LPARAM>(&pending));
  return pending;
}

}  // namespace

std::optional<Picture> CaptureSettledClientArea(HWND window, DWORD timeout_ms) {
  std::optional<Picture> previous;
  std::optional<Picture> latest;
  const bool settled = PollUntil(timeout_ms, [&] {
    if (PaintPending(window)) return false;
    // The first capture has nothing to compare with, so settling takes at least two. A failed
    // capture empties latest, and two good ones are needed again.
    previous = std::move(latest);
    latest = CaptureClientArea(window);
    return latest && previous && *latest == *previous;
  });
  if (!settled) return std::nullopt;
  return latest;
}

}  // namespace window_probe
