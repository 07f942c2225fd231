// SPDX-License-Identifier: MIT
// The program's WinMain over the toolkit: it shows the form, runs until the
// form is closed, and returns 0.
#include <gtest/gtest.h>

#include <string>

#include "main.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace toolkit_test {
namespace {

bool form_shown_when_closed = false;

// Runs from WinMain's message loop, as the first thing it handles.
void CALLBACK CloseTheForm(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  const HWND form = FindWindowA("TSDIAppForm", "LUMOVAR710 Reprogrammer");
  form_shown_when_closed = form && IsWindowVisible(form);
  if (form) {
    PostMessageA(form, WM_CLOSE, 0, 0);
  } else {
    PostQuitMessage(1);  // no form to close: end the loop all the same
  }
}

TEST(WinMainTest, RunsTheFormUntilItIsClosedThenReturnsZero) {
  SetTimer(nullptr, 0, 0, CloseTheForm);
  char command_line[] = "";
  EXPECT_EQ(
      WinMain(GetModuleHandleA(nullptr), nullptr, command_line, SW_SHOWNORMAL),
      0);
  SDIAppForm = nullptr;  // destroyed by Run
  EXPECT_TRUE(form_shown_when_closed);
  EXPECT_EQ(vcl::Application->MainForm(), nullptr);
  EXPECT_EQ(std::string(vcl::Application->Title), "LUMOVAR710 Reprogrammer");
}

}  // namespace
}  // namespace toolkit_test
