// SPDX-License-Identifier: MIT
#include "small_forms.h"

namespace toolkit_test {

using namespace vcl;

// Builds the descriptions that tests construct forms from. A test passes the results of the two
// control builders below to this function, varies one setting through an argument, and finds the
// control again by its fixed name, such as "Bar".
TFormDescription SmallForm(std::vector<TControlDescription> controls,
                           bool system_menu_only) {
  return {
      .Name = "SmallForm",
      .Caption = "Small form",
      .ClientWidth = 200,
      .ClientHeight = 100,
      .BorderStyle = TFormBorderStyle::bsSingle,
      .SystemMenuOnly = system_menu_only,
      .Position = TPosition::poScreenCenter,
      .Color = TColor::clBtnFace,
      .OnActivate = nullptr,
      .Icon = nullptr,
      .Controls = std::move(controls),
  };
}

// No left, top or width is given, as docking sets them. In SmallForm's 200 x 100 client area the
// bar lies at 0, 81 (100 - 19) and is 200 wide.
TControlDescription StatusBarWith(std::vector<TStatusPanelDescription> panels,
                                  bool size_grip) {
  return {
      .Kind = TControlKind::StatusBar,
      .Name = "Bar",
      .Height = 19,
      .Align = TAlign::alBottom,
      .Font = {.Name = "Arial", .Height = 11, .Color = TColor::clWindowText},
      .Panels = std::move(panels),
      .SizeGrip = size_grip,
  };
}

// The memo ends at 158 across (8 + 150) and 68 down (8 + 60), inside SmallForm's client area.
TControlDescription MemoWrapping(bool word_wrap) {
  return {
      .Kind = TControlKind::Memo,
      .Name = "Memo",
      .Left = 8,
      .Top = 8,
      .Width = 150,
      .Height = 60,
      .Font = {.Name = "MS Sans Serif", .Height = 11, .Color = TColor::clBlack},
      .Color = TColor::clScrollBar,
      .TabOrder = 0,
      .Lines = {"first", "second"},
      .WordWrap = word_wrap,
  };
}

}  // namespace toolkit_test
