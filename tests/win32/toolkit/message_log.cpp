// SPDX-License-Identifier: MIT
#include "message_log.h"

namespace toolkit_test {
namespace {

// Records texts in the order a message loop handles them: PostNote stores a text and posts its
// index, and WindowProc adds that text to the log when the message arrives. The window holds a
// pointer to its log, so the log must stay at one address while the window exists.
constexpr char kClassName[] = "ToolkitTestMessageLog";
constexpr UINT kNote = WM_APP;

}  // namespace

MessageLog::MessageLog() {
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassExA(&window_class);  // fails harmlessly from the second log on
  // A message-only window: it receives posted messages and shows nothing.
  window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageLog::~MessageLog() { DestroyWindow(window_); }

void MessageLog::PostNote(const std::string& entry) {
  notes_.push_back(entry);
  // The index stays right when the list grows, while a pointer to the text might not.
  PostMessageA(window_, kNote, notes_.size() - 1, 0);
}

LRESULT CALLBACK MessageLog::WindowProc(HWND window, UINT message,
                                        WPARAM wparam, LPARAM lparam) {
  auto* log =
      reinterpret_cast<MessageLog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages sent while the window is being created arrive before the pointer is set.
  if (message == kNote && log) {
    log->Add(log->notes_[wparam]);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace toolkit_test
