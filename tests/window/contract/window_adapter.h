// SPDX-License-Identifier: MIT
// What the window contract needs of a toolkit: the few things that each
// toolkit does or reads its own way. The contract itself creates and
// destroys the program's form (SDIAppForm) through the unit Main.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "box.h"

namespace vcl {
class TControl;
}

namespace window_contract {

// The keys the contract types.
enum class Key { kTab, kShiftTab, kEnter, kKeypadEnter, kSpace };

inline std::ostream& operator<<(std::ostream& out, Key key) {
  constexpr const char* kNames[] = {"Tab", "ShiftTab", "Enter", "KeypadEnter",
                                    "Space"};
  return out << kNames[static_cast<int>(key)];
}

// The status bar as the toolkit draws it.
struct StatusBarLook {
  int panels;          // as the toolkit's own control counts them
  bool lowered;        // the first panel's bevel
  bool spans_the_bar;  // the first panel reaches the bar's right end
  bool size_grip;
  bool takes_focus;
};

class WindowAdapter {
 public:
  virtual ~WindowAdapter() = default;

  // Shows the main form and handles its messages up to its first
  // activation.
  virtual void Show() = 0;

  // The texts of the first status panel and of the memo, as shown.
  virtual std::string PanelText() = 0;
  virtual std::string MemoText() = 0;
  // The memo's text split at its line breaks (not where it wraps).
  virtual std::vector<std::string> MemoLines() = 0;

  // A user's click on the button, handled before it returns.
  virtual void Click() = 0;
  // A user's click on the button, queued until messages are next handled.
  virtual void PostClick() = 0;

  // A key typed as a user types it, to the focused control, and handled.
  virtual void PressKey(Key key) = 0;
  // The same, queued until messages are next handled.
  virtual void PostKey(Key key) = 0;
  virtual bool Focused(const vcl::TControl& control) = 0;

  virtual bool Visible(const vcl::TControl& control) = 0;
  // Where the control sits in its form's client area.
  virtual Box Place(const vcl::TControl& control) = 0;

  virtual StatusBarLook StatusBar() = 0;
};

// The adapter of the toolkit that the test program is built with.
std::unique_ptr<WindowAdapter> MakeWindowAdapter();

}  // namespace window_contract
