// SPDX-License-Identifier: MIT
#include "keyboard.h"

#include <vector>

namespace toolkit_test {
namespace {

// Sends a key chord as one batch: KeyInput builds each event, and PressKeys queues the presses
// before the releases.
INPUT KeyInput(WORD key, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = flags;
  return input;
}

}  // namespace

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) inputs.push_back(KeyInput(key, 0));
  // Released in reverse: Shift and Tab become Shift down, Tab down, Tab up, Shift up.
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
    inputs.push_back(KeyInput(*key, KEYEVENTF_KEYUP));
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace toolkit_test
