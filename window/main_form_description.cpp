// SPDX-License-Identifier: MIT
#include "main_form_description.h"

#include "resources/mainicon.xpm"

namespace lumovar {

using namespace vcl;

// The header's extern declaration, included above, gives this const array external linkage;
// without it the array would be local to this file. The bound of 16 must match there, and the
// count of strings must match the bound: a seventeenth string does not compile, while a missing
// one leaves a null pointer at the end, which the memo's Lines below would take in with the rest.
const char* const kInstructionLines[16] = {
    "",
    "  This program tries to reprogram the FTDI default USB PID 0x6001",
    "  to 0xEC70, which is the reserved value for the LUMOVAR710-",
    "  Converter.",
    "",
    "  ATTENTION: This program works only, if the FTDI VCP-Drivers",
    "  (Virtual-Com-Port Drivers) are installed. In case you already",
    "  installed the D2XX-Direct-Drivers, you can directly use FTDI's",
    "  'MProg' Utility (https://ftdichip.com/utilities/)",
    "  to change the PID, the device name and the maximum Power-",
    "  consumption (90mA).",
    "",
    "  ATTENTION II: Using this program without knowing what it does",
    "  exactly, can possibly damage some of your USB equipment!!!",
    "",
    "",
};

// The strings here are the link to TSDIAppForm. Its constructor looks the controls up by Name and
// casts them unchecked, so Name and Kind must change together with the Bound calls there. The
// OnActivate and OnClick strings must likewise equal the keys of its handler table.
const TFormDescription& SdiAppFormDescription() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Designated initializers must follow the order in which the fields are declared. The
  // positions depend on the client size: the status bar ends at 271 + 19 = 290, the full height,
  // and the button is centred, as 90 + 182 + 90 = 362.
  static const TFormDescription form = {
      .Name = "SDIAppForm",
      .Caption = "LUMOVAR710 Reprogrammer",
      .ClientWidth = 362,
      .ClientHeight = 290,
      .BorderStyle = TFormBorderStyle::bsSingle,
      .SystemMenuOnly = true,
      .Position = TPosition::poScreenCenter,
      .Color = TColor::clBtnFace,
      .OnActivate = "FormActivate",
      .Icon = mainicon_xpm,  // MAINICON
      .Controls =
          {
              {
                  .Kind = TControlKind::StatusBar,
                  .Name = "StatusBar",
                  .Left = 0,
                  .Top = 271,
                  .Width = 362,
                  .Height = 19,
                  .Align = TAlign::alBottom,
                  .Font = {.Name = "Arial",
                           .Height = 11,
                           .Color = TColor::clWindowText},
                  .Panels = {{.Text = "",
                              .Bevel = TStatusPanelBevel::pbLowered,
                              .Alignment = TAlignment::taLeftJustify}},
                  .SizeGrip = false,
              },
              {
                  .Kind = TControlKind::BitBtn,
                  .Name = "ProgramBitBtn",
                  .Left = 90,
                  .Top = 232,
                  .Width = 182,
                  .Height = 28,
                  .Font = {.Name = "Arial",
                           .Height = 12,
                           .Color = TColor::clBlack},
                  .TabOrder = 1,
                  .Caption = "Try to reprogram now!",
                  .OnClick = "ProgramBitBtnClick",
              },
              {
                  .Kind = TControlKind::Memo,
                  .Name = "Memo1",
                  .Left = 16,
                  .Top = 16,
                  .Width = 330,
                  .Height = 203,
                  .Font = {.Name = "MS Sans Serif",
                           .Height = 11,
                           .Color = TColor::clBlack},
                  .Color = TColor::clScrollBar,
                  .TabOrder = 0,
                  .Lines = {std::begin(kInstructionLines),
                            std::end(kInstructionLines)},
                  .WordWrap = true,
                  .ScrollBars = TScrollStyle::ssNone,
              },
          },
  };
  return form;
}

}  // namespace lumovar
