// SPDX-License-Identifier: MIT
// A fixture with an empty virtual bus installed as the USB host.
#pragma once

#include <gtest/gtest.h>

#include "usb_host.h"
#include "virtual_bus.h"

class VirtualBusTest : public ::testing::Test {
 protected:
  virtual_converter::VirtualBus bus_;

 private:
  usbhost::ScopedHost installed_{bus_};
};
