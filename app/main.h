// The unit Main: the program's one window and what its button does.
#pragma once

#include "app/reprogramming.h"
#include "vcl_standin/bit_btn.h"
#include "vcl_standin/form.h"
#include "vcl_standin/memo.h"
#include "vcl_standin/status_bar.h"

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
