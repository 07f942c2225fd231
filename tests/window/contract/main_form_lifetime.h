// SPDX-License-Identifier: MIT
// The program's form, created as WinMain creates it, and destroyed again.
#pragma once

#include "main.h"

namespace window_contract {

inline void CreateMainForm() {
  vcl::Application->Initialize();
  vcl::Application->Title = "LUMOVAR710 Reprogrammer";
  vcl::Application->CreateForm(SDIAppForm);
}

inline void DestroyMainForm() {
  // Through the application: where Run has destroyed the form already,
  // SDIAppForm still points at it but MainForm is null.
  delete vcl::Application->MainForm();
  SDIAppForm = nullptr;
  vcl::Application->ProcessMessages();
}

}  // namespace window_contract
