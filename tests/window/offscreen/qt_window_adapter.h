// SPDX-License-Identifier: MIT
// The window contract's adapter over the Qt toolkit: the program's form
// driven and read through its widgets, in process.
#pragma once

#include <QPushButton>

#include "window_adapter.h"

// The program's button, as the toolkit built it.
QPushButton* ProgramButton();

class QtWindowAdapter : public window_contract::WindowAdapter {
 public:
  void Show() override;
  std::string PanelText() override;
  std::string MemoText() override;
  std::vector<std::string> MemoLines() override;
  void Click() override;
  // Safe from any thread: the events wait in the toolkit's queue.
  void PostClick() override;
  void PressKey(window_contract::Key key) override;
  void PostKey(window_contract::Key key) override;
  bool Focused(const vcl::TControl& control) override;
  bool Visible(const vcl::TControl& control) override;
  window_contract::Box Place(const vcl::TControl& control) override;
  window_contract::StatusBarLook StatusBar() override;
};
