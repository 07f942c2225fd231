// SPDX-License-Identifier: MIT
#include "keyboard.h"

#include <vector>

namespace toolkit_test {
namespace {

// Turns a list of keys into one batch of key-down and key-up events, with KeyInput filling in each
// event.
INPUT KeyInput(TypedKey key, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key.code;
  input.ki.dwFlags = flags | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

}  // namespace

void PressKeys(std::initializer_list<TypedKey> keys) {
  std::vector<INPUT> inputs;
  for (const TypedKey key : keys) inputs.push_back(KeyInput(key, 0));
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
    inputs.push_back(KeyInput(*key, KEYEVENTF_KEYUP));
  }
  // One call for the whole batch keeps other keyboard input from coming between its events.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace toolkit_test
