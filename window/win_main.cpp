// SPDX-License-Identifier: MIT
// The program's entry: the application object, the one form, the loop.
#include "main.h"
#include "win32_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  vcl::Application->Initialize();
  vcl::Application->Title = "LUMOVAR710 Reprogrammer";
  vcl::Application->CreateForm(SDIAppForm);
  vcl::Application->Run();
  return 0;
}
