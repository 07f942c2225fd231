// SPDX-License-Identifier: MIT
// A multi-line edit with a fixed starting text. Tab leaves it, as in a
// dialog, instead of typing a tab.
#pragma once

#include <QPlainTextEdit>

#include "control.h"

namespace vcl {

class TMemo : public TControl {
 public:
  TMemo(QWidget* parent, const TControlDescription& description);

  QPlainTextEdit* Edit() const {
    return static_cast<QPlainTextEdit*>(Widget());
  }
};

}  // namespace vcl
