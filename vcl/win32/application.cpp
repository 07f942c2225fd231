// SPDX-License-Identifier: MIT
#include "application.h"

#include <commctrl.h>

#include "form.h"

namespace vcl {

TApplication::TApplication()
    : Title([this] { return title_; },
            [this](const std::string& title) { title_ = title; }) {}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES;  // the status bar
  InitCommonControlsEx(&controls);
}

void TApplication::ShowMainForm() {
  if (TForm* main_form = MainForm()) main_form->Show();
}

void TApplication::Run() {
  ShowMainForm();
  MSG message;
  while (MainForm() && !terminated_ &&
         GetMessageA(&message, nullptr, 0, 0) > 0) {
    Dispatch(message);
  }
  DestroyForms();
  terminated_ = false;  // ready for the next program in this process
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    Dispatch(message);
  }
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Dispatch(MSG& message) {
  // Keys typed in a form go through the dialog manager first: Tab and
  // Shift+Tab move the focus, Enter clicks the focused button.
  const TForm* form = FormWithWindow(GetAncestor(message.hwnd, GA_ROOT));
  if (form && IsDialogMessageA(form->Handle(), &message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

TForm* TApplication::FormWithWindow(HWND window) const {
  if (!window) return nullptr;
  return FindForm(
      [window](const TForm& form) { return form.Handle() == window; });
}

void TApplication::FormWindowDestroyed(TForm* form) {
  // Closing the main form ends the program.
  if (form == MainForm()) PostQuitMessage(0);
}

namespace {
TApplication application_object;
}

TApplication* const Application = &application_object;

}  // namespace vcl
