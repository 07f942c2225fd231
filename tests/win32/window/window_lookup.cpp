// SPDX-License-Identifier: MIT
#include "window_lookup.h"

#include <cwchar>

namespace window_probe {
namespace {

struct Search {
  const std::string& wanted;
  std::vector<HWND> found;
};

BOOL CALLBACK AddIfCaptioned(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  // Reads the caption the system keeps, without asking the program.
  char caption[256] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (IsWindowVisible(window) && search.wanted == caption) {
    search.found.push_back(window);
  }
  return TRUE;
}

BOOL CALLBACK AddIfOfClass(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  char class_name[256];
  if (GetClassNameA(window, class_name, sizeof class_name) > 0 &&
      _stricmp(class_name, search.wanted.c_str()) == 0) {
    search.found.push_back(window);
  }
  return TRUE;
}

// UTF-8, as the shell prints it.
std::string Narrow(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  std::string narrow(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr,
                                         0, nullptr, nullptr),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(),
                      static_cast<int>(narrow.size()), nullptr, nullptr);
  return narrow;
}

}  // namespace

std::vector<HWND> TopLevelWindows(const std::string& caption) {
  Search search{caption, {}};
  EnumWindows(AddIfCaptioned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Controls(HWND window, const std::string& class_name) {
  Search search{class_name, {}};
  EnumChildWindows(window, AddIfOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::optional<std::string> ReadText(HWND window, DWORD timeout_ms) {
  // The wide calls: Wine's SendMessageTimeoutA waits past the timeout for a
  // program that does not answer WM_GETTEXT.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK,
                           timeout_ms, &length)) {
    return std::nullopt;
  }
  // WM_GETTEXTLENGTH may overstate the length; WM_GETTEXT tells the truth.
  std::wstring text(length + 1, L'\0');
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(),
                           reinterpret_cast<LPARAM>(text.data()), SMTO_BLOCK,
                           timeout_ms, nullptr)) {
    return std::nullopt;
  }
  text.resize(std::wcslen(text.c_str()));
  return Narrow(text);
}

}  // namespace window_probe
