// SPDX-License-Identifier: MIT
// The application object: it makes the toolkit ready, creates the forms,
// runs the message loop until the main form is closed, and handles waiting
// messages on request.
#pragma once

#include <windows.h>

#include <string>

#include "application_forms.h"

namespace vcl {

class TForm;

class TApplication : public TApplicationForms<TForm> {
 public:
  TApplication();
  ~TApplication() override;

  // Registers the common controls' window classes that forms use.
  void Initialize();

  // The program's name.
  TTextProperty Title;

  // Shows the main form, then handles messages until it is closed; the
  // forms are destroyed before it returns.
  void Run();

  // The first half of Run: the main form shown and activated.
  void ShowMainForm();

  // Handles every message that is waiting, then returns. A request to quit
  // found among them ends Run once the handler that called this returns.
  void ProcessMessages();

  // Ends Run once the handler that called this has returned, as closing
  // the main form does.
  void Terminate();

  // Called by a form when its window has gone away.
  void FormWindowDestroyed(TForm* form);

 private:
  void Dispatch(MSG& message);
  TForm* FormWithWindow(HWND window) const;

  std::string title_;
  bool terminated_ = false;
};

// The one application object, as the toolkit provides it.
extern TApplication* const Application;

}  // namespace vcl
