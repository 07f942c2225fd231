#include "vcl_win32/application.h"

#include <commctrl.h>

#include <algorithm>

#include "vcl_win32/form.h"

namespace vcl {

TApplication::TApplication()
    : Title([this] { return title_; },
            [this](const std::string& title) { title_ = title; }) {}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::DestroyForms() {
  // One at a time: a form going away calls FormDestroyed, which looks at
  // the list.
  while (!forms_.empty()) {
    std::unique_ptr<TForm> form = std::move(forms_.back());
    forms_.pop_back();
  }
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES;  // the status bar
  InitCommonControlsEx(&controls);
}

void TApplication::Adopt(TForm* form) {
  forms_.emplace_back(form);
  if (!main_form_) main_form_ = form;
}

void TApplication::ShowMainForm() {
  if (main_form_) main_form_->Show();
}

void TApplication::Run() {
  ShowMainForm();
  MSG message;
  while (main_form_ && !terminated_ &&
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
  for (const auto& form : forms_) {
    if (form->Handle() == window) return form.get();
  }
  return nullptr;
}

void TApplication::FormDestroyed(TForm* form) {
  if (main_form_ == form) main_form_ = nullptr;
  if (active_form_ == form) active_form_ = nullptr;
  const auto owned = std::find_if(
      forms_.begin(), forms_.end(),
      [form](const std::unique_ptr<TForm>& f) { return f.get() == form; });
  if (owned != forms_.end()) {
    owned->release();  // being destroyed by whoever deleted it
    forms_.erase(owned);
  }
}

void TApplication::FormWindowDestroyed(TForm* form) {
  // Closing the main form ends the program.
  if (form == main_form_) PostQuitMessage(0);
}

bool TApplication::FormActivated(TForm* form) {
  if (active_form_ == form) return false;
  active_form_ = form;
  return true;
}

namespace {
TApplication application_object;
}

TApplication* const Application = &application_object;

}  // namespace vcl
