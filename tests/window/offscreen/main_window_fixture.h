// The program's window, built as the program builds it, over a virtual bus.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "main.h"
#include "support/virtual_bus_fixture.h"
#include "application.h"

constexpr char kConverterPath[] =
    "\\\\?\\usb#vid_0403&pid_6001#a9c4e2f1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

class MainWindowTest : public VirtualBusTest {
 protected:
  void TearDown() override {
    delete SDIAppForm;
    SDIAppForm = nullptr;
  }

  // Start-up as the program does it, up to the first activation.
  void StartProgram() {
    vcl::Application->Initialize();
    vcl::Application->Title = "LUMOVAR710 Reprogrammer";
    vcl::Application->CreateForm(SDIAppForm);
    vcl::Application->ShowMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  }

  QWidget* Window() const { return SDIAppForm->Window(); }
  QPushButton* Button() const {
    return static_cast<QPushButton*>(SDIAppForm->ProgramBitBtn->Widget());
  }
  std::string PanelText() const {
    return SDIAppForm->StatusBar->Panels->Items[0]->Text;
  }
  void Click() { QTest::mouseClick(Button(), Qt::LeftButton); }
};
