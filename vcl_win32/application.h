// The application object: it makes the toolkit ready, creates the forms,
// runs the message loop until the main form is closed, and handles waiting
// messages on request.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"
#include "vcl/form_list.h"

namespace vcl {

class TForm;

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // Registers the common controls' window classes that forms use.
  void Initialize();

  // The program's name.
  TTextProperty Title;

  // Creates a form, stores it in `reference`, and makes the first form
  // created the main form: the program ends when that form is closed.
  template <typename Form>
  void CreateForm(Form*& reference) {
    reference = new Form();
    forms_.Adopt(reference);
  }

  // Shows the main form, then handles messages until it is closed; the
  // forms are destroyed before it returns.
  void Run();

  // The first half of Run: the main form shown and activated.
  void ShowMainForm();

  // Handles every message that is waiting, then returns. A request to quit
  // found among them ends Run once the handler that called this returns.
  void ProcessMessages();

  // Called by forms: a form went away, its window went away, or it became
  // active. FormActivated is true when the active form changed, which
  // raises the form's OnActivate.
  void FormDestroyed(TForm* form);
  void FormWindowDestroyed(TForm* form);
  bool FormActivated(TForm* form);

  TForm* MainForm() const { return forms_.Main(); }

 private:
  void Dispatch(MSG& message);
  TForm* FormWithWindow(HWND window) const;

  std::string title_;
  TFormList<TForm> forms_;
  bool terminated_ = false;
};

// The one application object, as the toolkit provides it.
extern TApplication* const Application;

}  // namespace vcl
