// SPDX-License-Identifier: MIT
// A form described as data: its settings and its controls, in the order in
// which the form creates them. TForm builds the window from one of these.
#pragma once

#include <vector>

namespace vcl {

// The system colours that forms name.
enum class TColor {
  clBtnFace,     // face of buttons and dialogs
  clScrollBar,   // scroll bar track
  clWindowText,  // text in windows
  clBlack,
};

enum class TFormBorderStyle { bsSingle };  // fixed size, thin border
enum class TPosition { poScreenCenter };   // centred at first show
enum class TAlign { alNone, alBottom };
enum class TAlignment { taLeftJustify };
enum class TStatusPanelBevel { pbLowered };
enum class TScrollStyle { ssNone };

// A font by face name and character height in pixels (at 96 dots per inch).
struct TFontDescription {
  const char* Name;
  int Height;
  TColor Color;
  bool Bold = false;
};

struct TStatusPanelDescription {
  const char* Text = "";
  TStatusPanelBevel Bevel = TStatusPanelBevel::pbLowered;
  TAlignment Alignment = TAlignment::taLeftJustify;
};

enum class TControlKind { StatusBar, BitBtn, Memo };

struct TControlDescription {
  TControlKind Kind;
  const char* Name;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TAlign Align = TAlign::alNone;
  TFontDescription Font;
  TColor Color = TColor::clBtnFace;
  int TabOrder = -1;  // -1: takes no focus
  const char* Caption = "";
  std::vector<const char*> Lines = {};  // the memo's text, a line each
  bool WordWrap = false;
  TScrollStyle ScrollBars = TScrollStyle::ssNone;
  std::vector<TStatusPanelDescription> Panels = {};
  bool SizeGrip = true;
  const char* OnClick = nullptr;  // handler of the form, by name
};

struct TFormDescription {
  const char* Name;
  const char* Caption;
  int ClientWidth;
  int ClientHeight;
  TFormBorderStyle BorderStyle;
  bool SystemMenuOnly;  // a close box, no minimise or maximise box
  TPosition Position;
  TColor Color;
  const char* OnActivate;   // handler of the form, by name
  const char* const* Icon;  // an XPM image; also the application's icon
  std::vector<TControlDescription> Controls;
};

}  // namespace vcl
