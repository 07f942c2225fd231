// SPDX-License-Identifier: MIT
// The unit Main: the program's one window and what its button does.
#pragma once

#include "reprogramming.h"
#include "vcl.h"

class TSDIAppForm : public vcl::TForm {
 public:
  TSDIAppForm();

  vcl::TStatusBar* StatusBar;
  vcl::TBitBtn* ProgramBitBtn;
  vcl::TMemo* Memo1;
  char ResultText[lumovar::kResultTextSize];

  // One reprogramming run, after repainting the window; the outcome text is
  // left in ResultText.
  bool Program();

  void ProgramBitBtnClick(vcl::TObject* sender);
  void FormActivate(vcl::TObject* sender);
};

extern TSDIAppForm* SDIAppForm;
