// SPDX-License-Identifier: MIT
// window_probe: finds the program's window from another process and does
// to it what a user does, so that a script can test the real window.
//
//   window_probe wait-window CAPTION TIMEOUT_MS
//   window_probe client-size CAPTION
//   window_probe text CAPTION CLASS
//   window_probe wait-text CAPTION CLASS TEXT TIMEOUT_MS
//   window_probe centre CAPTION CLASS
//   window_probe click CAPTION
//   window_probe close CAPTION
//   window_probe screenshot CAPTION FILE.bmp TIMEOUT_MS
//   window_probe pixel CAPTION X Y TIMEOUT_MS
//   window_probe scroll-bar-colour
//
// CAPTION names the one visible top-level window with that caption, CLASS
// the one control of that window class inside it. Exit status 0 on success,
// 1 on a failed check, 2 on a usage error.

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "screen_capture.h"
#include "win32/bounded_wait.h"
#include "window_lookup.h"

namespace window_probe {
namespace {

using Arguments = std::vector<std::string>;

// How long the program may take to answer one message.
constexpr DWORD kAnswerTimeoutMs = 2000;

int Fail(const std::string& message) {
  std::fprintf(stderr, "window_probe: %s\n", message.c_str());
  return 1;
}

DWORD Milliseconds(const std::string& text) {
  return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
}

// The one window of that caption, or a message why there is none.
HWND TheWindow(const std::string& caption) {
  const std::vector<HWND> windows = TopLevelWindows(caption);
  if (windows.size() == 1) return windows.front();
  std::fprintf(stderr, "window_probe: %zu visible windows titled '%s'\n",
               windows.size(), caption.c_str());
  return nullptr;
}

// The one control of that class in the window, or a message why not.
HWND TheControl(const std::string& caption, const std::string& class_name) {
  HWND window = TheWindow(caption);
  if (!window) return nullptr;
  const std::vector<HWND> controls = Controls(window, class_name);
  if (controls.size() == 1) return controls.front();
  std::fprintf(stderr, "window_probe: %zu controls of class %s in '%s'\n",
               controls.size(), class_name.c_str(), caption.c_str());
  return nullptr;
}

int WaitWindow(const Arguments& args) {
  PollUntil(Milliseconds(args[1]),
            [&] { return TopLevelWindows(args[0]).size() == 1; });
  return TheWindow(args[0]) ? 0 : 1;
}

int ClientSize(const Arguments& args) {
  HWND window = TheWindow(args[0]);
  RECT client;
  if (!window || !GetClientRect(window, &client)) return 1;
  std::printf("%ldx%ld\n", client.right, client.bottom);
  return 0;
}

int Text(const Arguments& args) {
  HWND control = TheControl(args[0], args[1]);
  if (!control) return 1;
  const std::optional<std::string> text = ReadText(control, kAnswerTimeoutMs);
  if (!text) return Fail("the program did not answer WM_GETTEXT");
  std::printf("%s\n", text->c_str());
  return 0;
}

int WaitText(const Arguments& args) {
  HWND control = TheControl(args[0], args[1]);
  if (!control) return 1;
  std::optional<std::string> shown;
  // A program busy with the click answers late; that only uses up time.
  if (PollUntil(Milliseconds(args[3]), [&] {
        const std::optional<std::string> text =
            ReadText(control, kAnswerTimeoutMs);
        if (text) shown = text;
        return text == args[2];
      })) {
    return 0;
  }
  if (!shown) return Fail("the program did not answer WM_GETTEXT");
  return Fail("the " + args[1] + " shows '" + *shown + "', not '" + args[2] +
              "'");
}

int Centre(const Arguments& args) {
  HWND control = TheControl(args[0], args[1]);
  RECT bounds;
  if (!control || !GetWindowRect(control, &bounds)) return 1;
  std::printf("%ld %ld\n", (bounds.left + bounds.right) / 2,
              (bounds.top + bounds.bottom) / 2);
  return 0;
}

int Click(const Arguments& args) {
  HWND button = TheControl(args[0], "Button");
  if (!button) return 1;
  // Posted: the click's handler runs the reprogramming, which may block
  // the program for longer than one message should take.
  return PostMessageA(button, BM_CLICK, 0, 0) ? 0 : Fail("BM_CLICK not sent");
}

int Close(const Arguments& args) {
  HWND window = TheWindow(args[0]);
  if (!window) return 1;
  return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : Fail("WM_CLOSE not sent");
}

// The client area once the window has finished painting, or a message why
// there is none.
std::optional<Picture> SettledPicture(const std::string& caption,
                                      const std::string& timeout_ms) {
  HWND window = TheWindow(caption);
  if (!window) return std::nullopt;
  std::optional<Picture> picture =
      CaptureSettledClientArea(window, Milliseconds(timeout_ms));
  if (!picture) Fail("the window's picture did not settle");
  return picture;
}

int Screenshot(const Arguments& args) {
  const std::optional<Picture> picture = SettledPicture(args[0], args[2]);
  if (!picture) return 1;
  if (!WriteBmp(*picture, args[1])) return Fail("cannot write " + args[1]);
  return 0;
}

// Red, green and blue from 0 to 255, as the shell compares them.
void PrintColour(COLORREF colour) {
  std::printf("%d %d %d\n", GetRValue(colour), GetGValue(colour),
              GetBValue(colour));
}

// One pixel of the client area, once the window has finished painting.
int Pixel(const Arguments& args) {
  const std::optional<Picture> picture = SettledPicture(args[0], args[3]);
  if (!picture) return 1;
  const std::optional<COLORREF> colour =
      picture->At(std::atol(args[1].c_str()), std::atol(args[2].c_str()));
  if (!colour) return Fail("the point is outside the client area");
  PrintColour(*colour);
  return 0;
}

int ScrollBarColour(const Arguments&) {
  PrintColour(GetSysColor(COLOR_SCROLLBAR));
  return 0;
}

struct Command {
  const char* name;
  size_t argument_count;
  int (*run)(const Arguments&);
};

constexpr Command kCommands[] = {
    {"wait-window", 2, WaitWindow},
    {"client-size", 1, ClientSize},
    {"text", 2, Text},
    {"wait-text", 4, WaitText},
    {"centre", 2, Centre},
    {"click", 1, Click},
    {"close", 1, Close},
    {"screenshot", 3, Screenshot},
    {"pixel", 4, Pixel},
    {"scroll-bar-colour", 0, ScrollBarColour},
};

}  // namespace
}  // namespace window_probe

int main(int argc, char** argv) {
  using namespace window_probe;
  // The lines go to a Unix shell: no carriage returns.
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc >= 2) {
    const Arguments args(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
      if (command.name == std::string(argv[1]) &&
          command.argument_count == args.size()) {
        return command.run(args);
      }
    }
  }
  std::fprintf(stderr,
               "usage: window_probe wait-window CAPTION TIMEOUT_MS\n"
               "       window_probe client-size CAPTION\n"
               "       window_probe text CAPTION CLASS\n"
               "       window_probe wait-text CAPTION CLASS TEXT TIMEOUT_MS\n"
               "       window_probe centre CAPTION CLASS\n"
               "       window_probe click CAPTION\n"
               "       window_probe close CAPTION\n"
               "       window_probe screenshot CAPTION FILE.bmp TIMEOUT_MS\n"
               "       window_probe pixel CAPTION X Y TIMEOUT_MS\n"
               "       window_probe scroll-bar-colour\n");
  return 2;
}
