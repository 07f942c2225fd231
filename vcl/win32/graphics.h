// SPDX-License-Identifier: MIT
// Colours and fonts of form descriptions, as GDI draws them.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "form_description.h"

namespace vcl {

COLORREF ColorRef(TColor color);

// A brush of the colour; owned by the system, never deleted.
HBRUSH SolidBrush(TColor color);

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The font by face name and character height, its pixels scaled to `dpi`.
FontHandle CreateFontAt(const TFontDescription& font, UINT dpi);

}  // namespace vcl
