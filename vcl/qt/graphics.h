// SPDX-License-Identifier: MIT
// Colours and fonts of form descriptions, as the platform shows them.
#pragma once

#include <QColor>
#include <QFont>

#include "form_description.h"

namespace vcl {

QColor ToQColor(TColor color);

// The font by name and pixel height. Faces this machine lacks fall back to
// metric-compatible ones (see InstallFontSubstitutes).
QFont ToQFont(const TFontDescription& font);

// Maps the Windows faces that forms name to metric-compatible ones where the
// machine has them (Liberation Sans for Arial and MS Sans Serif).
void InstallFontSubstitutes();

}  // namespace vcl
