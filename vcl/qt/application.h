// SPDX-License-Identifier: MIT
// The application object: it makes the toolkit ready, creates the forms,
// runs the message loop until the main form is closed, and handles waiting
// messages on request.
#pragma once

#include <memory>

#include "application_forms.h"

class QApplication;

namespace vcl {

class TForm;

class TApplication : public TApplicationForms<TForm> {
 public:
  TApplication();
  ~TApplication() override;

  // The program's name as the toolkit gets it; before Initialize. The
  // toolkit sees no other argument: its options (-reverse, -style,
  // -geometry, ...) on the command line must not change the window.
  void SetProgramName(char* name);

  // Makes the toolkit ready (or takes the one that already is).
  void Initialize();

  // The program's name, as its task bar entry shows it.
  TTextProperty Title;

  // Shows the main form, then handles messages until it is closed; the
  // forms are destroyed before it returns.
  void Run();

  // The first half of Run: the main form shown and activated.
  void ShowMainForm();

  // Handles every message that is waiting, then returns.
  void ProcessMessages();

  // Ends Run once the handler that called this has returned, as closing
  // the main form does.
  void Terminate();

 private:
  // The toolkit keeps both for its lifetime.
  int argc_ = 1;
  char* argv_[2];
  std::unique_ptr<QApplication> own_app_;
};

// The one application object, as the toolkit provides it.
extern TApplication* const Application;

}  // namespace vcl
