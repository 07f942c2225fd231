// SPDX-License-Identifier: MIT
// An ordered record of what happened during a test. Besides what the test
// adds itself, it notes posted messages of its own when they are handled,
// so that their order among other messages shows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace toolkit_test {

class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  void Add(const std::string& entry) { entries_.push_back(entry); }

  // Posts a message to the log's own window; `entry` is added when a message
  // loop handles it.
  void PostNote(const std::string& entry);

  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam);

  HWND window_;
  std::vector<std::string> notes_;  // posted, by index
  std::vector<std::string> entries_;
};

}  // namespace toolkit_test
