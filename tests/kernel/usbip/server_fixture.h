// SPDX-License-Identifier: MIT
// A server on a free loopback port with converters exported, and clients
// that import them, as each test needs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "emulated_ft_chip.h"
#include "server.h"
#include "usbip_client.h"

namespace usbip_test {

using virtual_converter::ChipProfile;
using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;

inline std::shared_ptr<EmulatedFtChip> ChipHolding(
    const Eeprom& image, ChipProfile profile = ChipProfile::FT232BM) {
  auto chip = std::make_shared<EmulatedFtChip>(profile);
  chip->SetContents(image);
  return chip;
}

// Waits, at most kPatience, until `done` holds; whether it did.
inline bool Eventually(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline ControlSetup GetDescriptor(std::uint8_t type, std::uint8_t index,
                                  std::uint16_t language,
                                  std::uint16_t length) {
  return {0x80, 0x06, static_cast<std::uint16_t>(type << 8 | index), language,
          length};
}

inline ControlSetup ReadWord(std::uint16_t index) {
  return {0xC0, 0x90, 0, index, 2};
}

inline ControlSetup WriteWord(std::uint16_t index, std::uint16_t value) {
  return {0x40, 0x91, value, index, 0};
}

inline ControlSetup Erase() { return {0x40, 0x92, 0, 0, 0}; }

inline ControlSetup SetLatency(std::uint8_t ms) {
  return {0x40, 0x09, ms, 0, 0};
}

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() : server_(0) {}

  // A client that imported `busid`, or a failure of the test.
  std::unique_ptr<Client> Imported(const std::string& busid) {
    auto client = std::make_unique<Client>(server_.Port());
    const ImportReply reply = client->Import(busid);
    EXPECT_EQ(reply.status, 0u) << busid;
    return client;
  }

  usbip_converter::Server server_;
};

}  // namespace usbip_test
