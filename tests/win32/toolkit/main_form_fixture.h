// SPDX-License-Identifier: MIT
// The program's own form, TSDIAppForm, created as WinMain creates it. Under
// Wine no converter is present, so its first activation reports that.
#pragma once

#include <gtest/gtest.h>

#include "main.h"
#include "main_form_lifetime.h"

class MainFormTest : public testing::Test {
 protected:
  void SetUp() override { window_contract::CreateMainForm(); }
  void TearDown() override { window_contract::DestroyMainForm(); }

  // The first half of Run: shown, activated, its first messages handled.
  void Show() {
    vcl::Application->ShowMainForm();
    vcl::Application->ProcessMessages();
  }

  HWND Form() const { return SDIAppForm->Handle(); }
  HWND Bar() const { return SDIAppForm->StatusBar->Handle(); }
  HWND Button() const { return SDIAppForm->ProgramBitBtn->Handle(); }
  HWND Memo() const { return SDIAppForm->Memo1->Handle(); }
};
