// SPDX-License-Identifier: MIT
#include "application.h"

#include <QApplication>

#include "form.h"
#include "graphics.h"

namespace vcl {
namespace {

char default_program_name[] = "lumovar710-reprogrammer";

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
      argv_{default_program_name, nullptr} {}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::SetProgramName(char* name) { argv_[0] = name; }

void TApplication::Initialize() {
  if (!QApplication::instance()) {
    own_app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  InstallFontSubstitutes();
}

void TApplication::ShowMainForm() {
  if (TForm* main_form = MainForm()) main_form->Show();
}

void TApplication::Run() {
  ShowMainForm();
  if (MainForm()) QApplication::exec();
  // The program ends here: its forms and the toolkit go now, while the
  // toolkit's own globals still exist, not after main has returned.
  DestroyForms();
  own_app_.reset();
}

void TApplication::ProcessMessages() { QApplication::processEvents(); }

// Queued: the loop ends when it next runs, not inside the handler.
void TApplication::Terminate() {
  QMetaObject::invokeMethod(QCoreApplication::instance(),
                            &QCoreApplication::quit, Qt::QueuedConnection);
}

namespace {
TApplication application_object;
}

TApplication* const Application = &application_object;

}  // namespace vcl
