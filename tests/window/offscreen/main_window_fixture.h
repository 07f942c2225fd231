// SPDX-License-Identifier: MIT
// The program's window, built as the program builds it, over a virtual bus.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <string>

#include "main.h"
#include "main_form_lifetime.h"
#include "qt_window_adapter.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

inline const std::string kConverterPath = ConverterPath("a9c4e2f1");

class MainWindowTest : public VirtualBusTest {
 protected:
  void TearDown() override { window_contract::DestroyMainForm(); }

  // Start-up as the program does it, up to the first activation.
  void StartProgram() {
    window_contract::CreateMainForm();
    window_.Show();
  }

  QWidget* Window() const { return SDIAppForm->Window(); }
  QPushButton* Button() const { return ProgramButton(); }
  std::string PanelText() { return window_.PanelText(); }
  void Click() { window_.Click(); }

  QtWindowAdapter window_;
};
