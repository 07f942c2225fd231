// SPDX-License-Identifier: MIT
#include "graphics.h"

#include <optional>

#include "dpi.h"

namespace vcl {
namespace {

// The system colour that `color` names; none for a fixed colour.
std::optional<int> SystemColour(TColor color) {
  switch (color) {
    case TColor::clBtnFace:
      return COLOR_BTNFACE;
    case TColor::clScrollBar:
      return COLOR_SCROLLBAR;
    case TColor::clWindowText:
      return COLOR_WINDOWTEXT;
    case TColor::clBlack:
      break;
  }
  return std::nullopt;
}

}  // namespace

COLORREF ColorRef(TColor color) {
  const std::optional<int> system = SystemColour(color);
  return system ? GetSysColor(*system) : RGB(0, 0, 0);
}

HBRUSH SolidBrush(TColor color) {
  const std::optional<int> system = SystemColour(color);
  return system ? GetSysColorBrush(*system)
                : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

FontHandle CreateFontAt(const TFontDescription& font, UINT dpi) {
  // A negative height asks for the character height, not the cell height,
  // as VCL's Font.Height does.
  return FontHandle(CreateFontA(-Scaled(font.Height, dpi), 0, 0, 0,
                                font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, font.Name));
}

}  // namespace vcl
