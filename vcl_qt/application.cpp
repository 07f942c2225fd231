#include "vcl_qt/application.h"

#include <QApplication>
#include <algorithm>

#include "vcl_qt/form.h"
#include "vcl_qt/graphics.h"

namespace vcl {
namespace {

char default_program_name[] = "lumovar710-reprogrammer";
char* default_argv[] = {default_program_name, nullptr};

}  // namespace

TApplication::TApplication()
    : Title(
          [] {
            return QGuiApplication::applicationDisplayName().toStdString();
          },
          [](const std::string& title) {
            QGuiApplication::setApplicationDisplayName(
                QString::fromLatin1(title.c_str()));
          }),
      argv_(default_argv) {}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::DestroyForms() {
  // One at a time: a form going away calls FormDestroyed, which looks at
  // the list.
  while (!forms_.empty()) {
    std::unique_ptr<TForm> form = std::move(forms_.back());
    forms_.pop_back();
  }
}

void TApplication::SetCommandLine(int argc, char** argv) {
  argc_ = argc;
  argv_ = argv;
}

void TApplication::Initialize() {
  if (!QApplication::instance()) {
    own_app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  InstallFontSubstitutes();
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
  if (main_form_) QApplication::exec();
  // The program ends here: its forms and the toolkit go now, while the
  // toolkit's own globals still exist, not after main has returned.
  DestroyForms();
  own_app_.reset();
}

void TApplication::ProcessMessages() { QApplication::processEvents(); }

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
