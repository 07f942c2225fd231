// The program's own form, TSDIAppForm, created as WinMain creates it. Under
// Wine no converter is present, so its first activation reports that.
#pragma once

#include <gtest/gtest.h>

#include "main.h"

class MainFormTest : public testing::Test {
 protected:
  void SetUp() override {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(SDIAppForm);
  }

  void TearDown() override {
    // Run destroys the forms itself; otherwise the main form is still here.
    delete vcl::Application->MainForm();
    SDIAppForm = nullptr;
    vcl::Application->ProcessMessages();
  }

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
