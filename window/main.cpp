// SPDX-License-Identifier: MIT
#include "main.h"

#include "converter_search.h"
#include "main_form_description.h"
#include "run_guard.h"

TSDIAppForm* SDIAppForm = nullptr;

namespace {

constexpr char kPleaseConnect[] = "PLEASE CONNECT THE DEVICE!";

template <typename Control>
Control* Bound(const vcl::TForm& form, const char* name) {
  return static_cast<Control*>(form.FindComponent(name));
}

}  // namespace

TSDIAppForm::TSDIAppForm()
    : vcl::TForm(
          lumovar::SdiAppFormDescription(),
          {{"FormActivate", vcl::MakeEvent(this, &TSDIAppForm::FormActivate)},
           {"ProgramBitBtnClick",
            vcl::MakeEvent(this, &TSDIAppForm::ProgramBitBtnClick)}}),
      StatusBar(Bound<vcl::TStatusBar>(*this, "StatusBar")),
      ProgramBitBtn(Bound<vcl::TBitBtn>(*this, "ProgramBitBtn")),
      Memo1(Bound<vcl::TMemo>(*this, "Memo1")),
      ResultText{} {}

bool TSDIAppForm::Program() {
  SDIAppForm->Refresh();  // what the window shows while the run blocks it
  return lumovar::Reprogram(ResultText).Succeeded();
}

void TSDIAppForm::ProgramBitBtnClick(vcl::TObject*) {
  // Clicks made during the run wait; with no handler they are used up by
  // ProcessMessages below without starting a second run.
  ProgramBitBtn->OnClick = nullptr;
  Program();
  StatusBar->Panels->Items[0]->Text = ResultText;
  vcl::Application->ProcessMessages();
  ProgramBitBtn->OnClick =
      vcl::MakeEvent(this, &TSDIAppForm::ProgramBitBtnClick);
  // Asked to stop during the run, which the run held off: end now that it
  // is whole, and start nothing new.
  if (runguard::StopRequested()) vcl::Application->Terminate();
}

void TSDIAppForm::FormActivate(vcl::TObject*) {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  if (!lumovar::FindDefaultConverter(view)) {
    StatusBar->Panels->Items[0]->Text = kPleaseConnect;
  }
}
