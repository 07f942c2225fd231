// SPDX-License-Identifier: MIT
// x11_window_probe: finds, measures, photographs and closes a program's
// top-level window on an X display, and reads its pixels, doing what a user
// and a window manager would, so that a script can test the real window
// without either.
//
//   x11_window_probe ping [TIMEOUT_MS]
//   x11_window_probe wait-window TITLE TIMEOUT_MS [PID]
//   x11_window_probe count-windows TITLE
//   x11_window_probe client-geometry ID
//   x11_window_probe screenshot ID FILE.png [SETTLE_TIMEOUT_MS]
//   x11_window_probe pixel ID X Y
//   x11_window_probe wait-change ID BEFORE.png X Y WIDTH HEIGHT TIMEOUT_MS
//   x11_window_probe wait-same ID PICTURE.png X Y WIDTH HEIGHT TIMEOUT_MS
//   x11_window_probe close ID
//
// The display is taken from DISPLAY. Exit status 0 on success, 1 on a failed
// check, 2 on a usage error.

// Qt first: Xlib's headers define macros (Status, None, ...) that clash
// with names in Qt's.
// clang-format off
#include <QImage>
#include <QRect>
#include <QString>
// clang-format on

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(100);

// A bad window id must end in a message and status 1, not in Xlib's default
// handler, which exits with its own status.
int ReportXError(Display* display, XErrorEvent* error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr,
               "x11_window_probe: X error: %s (request %d, resource 0x%lx)\n",
               text, error->request_code, error->resourceid);
  std::exit(1);
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

Display* Open() {
  Display* display = XOpenDisplay(nullptr);
  if (display) XSetErrorHandler(ReportXError);
  return display;
}

Display* OpenOrFail() {
  Display* display = Open();
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "x11_window_probe: cannot open display '%s'\n",
                 name ? name : "");
    std::exit(1);
  }
  return display;
}

std::optional<long> ParseNumber(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 0);  // 0: decimal or 0x-hex ids
  if (end == text || *end != '\0' || value < 0) return std::nullopt;
  return value;
}

std::optional<std::string> Utf8Property(Display* display, Window window,
                                        Atom property, Atom type) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type,
                         &actual_type, &actual_format, &items, &remaining,
                         &data) != Success) {
    return std::nullopt;
  }
  std::optional<std::string> value;
  if (data && actual_type == type && actual_format == 8) {
    value = std::string(reinterpret_cast<char*>(data), items);
  }
  if (data) XFree(data);
  return value;
}

bool TitleMatches(Display* display, Window window, const std::string& title) {
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  if (Utf8Property(display, window, net_wm_name, utf8_string) == title) {
    return true;
  }
  XTextProperty text{};
  bool matches = false;
  if (XGetWMName(display, window, &text) && text.value) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success &&
        list) {
      matches = count > 0 && title == list[0];
      XFreeStringList(list);
    } else {
      matches = title ==
                std::string(reinterpret_cast<char*>(text.value), text.nitems);
    }
    XFree(text.value);
  }
  return matches;
}

// Mapped children of the root window with this title. With no window
// manager nothing is reparented, so the program's windows are exactly these.
std::vector<Window> MappedTopLevels(Display* display,
                                    const std::string& title) {
  std::vector<Window> found;
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent,
                  &children, &count)) {
    return found;
  }
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable) continue;
    if (TitleMatches(display, children[i], title)) found.push_back(children[i]);
  }
  if (children) XFree(children);
  return found;
}

int Ping(int argc, char** argv) {
  if (argc > 1) return 2;
  const long timeout_ms = argc == 1 ? ParseNumber(argv[0]).value_or(-1) : 0;
  if (timeout_ms < 0) return 2;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (Display* display = Open()) {
      std::printf("%s\n", DisplayString(display));
      XCloseDisplay(display);
      return 0;
    }
    if (Clock::now() >= deadline) return 1;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Whether a process has ended; an unreaped child counts as ended.
bool ProcessEnded(pid_t pid) {
  if (kill(pid, 0) == -1 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The state follows the parenthesised command name, which may hold spaces.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() &&
         line[close + 2] == 'Z';
}

int WaitWindow(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const std::string title = argv[0];
  const std::optional<long> timeout_ms = ParseNumber(argv[1]);
  // With a PID, a program that ends without showing its window ends the
  // wait at once instead of at the timeout.
  const std::optional<long> pid =
      argc == 3 ? ParseNumber(argv[2]) : std::optional<long>(0);
  if (!timeout_ms || !pid) return 2;
  std::unique_ptr<Display, DisplayCloser> display(OpenOrFail());
  const auto deadline = Clock::now() + std::chrono::milliseconds(*timeout_ms);
  for (;;) {
    const std::vector<Window> found = MappedTopLevels(display.get(), title);
    if (found.size() == 1) {
      std::printf("0x%lx\n", found[0]);
      return 0;
    }
    if (found.size() > 1) {
      std::fprintf(stderr, "x11_window_probe: %zu mapped windows titled '%s'\n",
                   found.size(), title.c_str());
      return 1;
    }
    if (*pid > 0 && ProcessEnded(static_cast<pid_t>(*pid))) {
      std::fprintf(stderr,
                   "x11_window_probe: process %ld ended before a window titled "
                   "'%s' was mapped\n",
                   *pid, title.c_str());
      return 1;
    }
    if (Clock::now() >= deadline) {
      std::fprintf(
          stderr,
          "x11_window_probe: no mapped window titled '%s' within %ld ms\n",
          title.c_str(), *timeout_ms);
      return 1;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

int CountWindows(int argc, char** argv) {
  if (argc != 1) return 2;
  std::unique_ptr<Display, DisplayCloser> display(OpenOrFail());
  std::printf("%zu\n", MappedTopLevels(display.get(), argv[0]).size());
  return 0;
}

std::optional<Window> WindowArgument(const char* text) {
  const std::optional<long> id = ParseNumber(text);
  if (!id || *id == 0) return std::nullopt;
  return static_cast<Window>(*id);
}

// The client area's size and its place on the screen, as X's -geometry
// writes them: WIDTHxHEIGHT+X+Y.
int ClientGeometry(int argc, char** argv) {
  if (argc != 1) return 2;
  const std::optional<Window> window = WindowArgument(argv[0]);
  if (!window) return 2;
  std::unique_ptr<Display, DisplayCloser> display(OpenOrFail());
  Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display.get(), *window, &root, &x, &y, &width, &height, &border,
               &depth);
  XTranslateCoordinates(display.get(), *window, root, 0, 0, &x, &y, &child);
  std::printf("%ux%u+%d+%d\n", width, height, x, y);
  return 0;
}

// Where a channel mask sits, to scale its value to 8 bits.
struct Channel {
  unsigned long mask;
  int shift;
  unsigned long max;

  explicit Channel(unsigned long m) : mask(m), shift(0), max(0) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    max = mask >> shift;
  }
  int Value(unsigned long pixel) const {
    if (!max) return 0;
    return static_cast<int>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

std::optional<QImage> Capture(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  if (attributes.map_state != IsViewable) {
    std::fprintf(stderr, "x11_window_probe: window 0x%lx is not viewable\n",
                 window);
    return std::nullopt;
  }
  const Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor) {
    std::fprintf(stderr,
                 "x11_window_probe: only TrueColor visuals are supported\n");
    return std::nullopt;
  }
  if (attributes.depth != 24 && attributes.depth != 32) {
    std::fprintf(stderr, "x11_window_probe: unsupported depth %d\n",
                 attributes.depth);
    return std::nullopt;
  }
  XImage* ximage = XGetImage(display, window, 0, 0, attributes.width,
                             attributes.height, AllPlanes, ZPixmap);
  if (!ximage) return std::nullopt;
  // The visual's masks say where each channel is; a 32-bit visual's
  // remaining bits are alpha, which a screenshot does not need.
  const Channel red(visual->red_mask), green(visual->green_mask),
      blue(visual->blue_mask);
  QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(ximage, x, y);
      line[x] = qRgb(red.Value(pixel), green.Value(pixel), blue.Value(pixel));
    }
  }
  XDestroyImage(ximage);
  return image;
}

// The window paints after it is mapped, and its status line is filled in
// when it first becomes active; a picture is taken once two captures a
// moment apart agree, or when the settle time is up.
int Screenshot(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const std::optional<Window> window = WindowArgument(argv[0]);
  const std::optional<long> settle_ms =
      argc == 3 ? ParseNumber(argv[2]) : std::optional<long>(3000);
  if (!window || !settle_ms) return 2;
  std::unique_ptr<Display, DisplayCloser> display(OpenOrFail());
  const auto deadline = Clock::now() + std::chrono::milliseconds(*settle_ms);
  std::optional<QImage> previous = Capture(display.get(), *window);
  if (!previous) return 1;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::optional<QImage> current = Capture(display.get(), *window);
    if (!current) return 1;
    const bool stable = *current == *previous;
    previous = std::move(current);
    if (stable) break;
    if (Clock::now() >= deadline) {
      std::fprintf(stderr,
                   "x11_window_probe: window still changing after %ld ms; "
                   "saving the last capture\n",
                   *settle_ms);
      break;
    }
  }
  if (!previous->save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "x11_window_probe: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s %dx%d\n", argv[1], previous->width(), previous->height());
  return 0;
}

std::optional<int> Coordinate(const char* text) {
  const std::optional<long> value = ParseNumber(text);
  if (!value || *value > 100000) return std::nullopt;
  return static_cast<int>(*value);
}

// One pixel of the window, as red, green and blue from 0 to 255.
int Pixel(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::optional<Window> window = WindowArgument(argv[0]);
  const std::optional<int> x = Coordinate(argv[1]), y = Coordinate(argv[2]);
  if (!window || !x || !y) return 2;
  std::unique_ptr<Display, DisplayCloser> display(OpenOrFail());
  const std::optional<QImage> image = Capture(display.get(), *window);
  if (!image) return 1;
  if (!image->valid(*x, *y)) {
    std::fprintf(stderr, "x11_window_probe: (%d, %d) is outside the window\n",
                 *x, *y);
    return 1;
  }
  const QRgb pixel = image->pixel(*x, *y);
  std::printf("%d %d %d\n", qRed(pixel), qGreen(pixel), qBlue(pixel));
  return 0;
}

// Whether a part of the window should come to look other than in a picture,
// or as in it.
enum class Wanted { Other, Same };

// Waits until a part of the window looks other than, or as, in a picture
// (PICTURE.png, from screenshot): what a user's action changed, or a text
// drawn as another window of the same toolkit drew it.
int WaitForPart(int argc, char** argv, Wanted wanted) {
  if (argc != 7) return 2;
  const std::optional<Window> window = WindowArgument(argv[0]);
  const std::optional<int> x = Coordinate(argv[2]), y = Coordinate(argv[3]),
                           width = Coordinate(argv[4]),
                           height = Coordinate(argv[5]);
  const std::optional<long> timeout_ms = ParseNumber(argv[6]);
  if (!window || !x || !y || !width || !height || !timeout_ms) return 2;
  const QRect part(*x, *y, *width, *height);
  const QImage picture = QImage(QString::fromLocal8Bit(argv[1]))
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(part);
  if (picture.isNull()) {
    std::fprintf(stderr, "x11_window_probe: cannot read %s\n", argv[1]);
    return 1;
  }
  std::unique_ptr<Display, DisplayCloser> display(OpenOrFail());
  const auto deadline = Clock::now() + std::chrono::milliseconds(*timeout_ms);
  for (;;) {
    const std::optional<QImage> now = Capture(display.get(), *window);
    if (!now) return 1;
    if ((now->copy(part) == picture) == (wanted == Wanted::Same)) return 0;
    if (Clock::now() >= deadline) {
      std::fprintf(
          stderr, "x11_window_probe: %dx%d+%d+%d %s %s after %ld ms\n", *width,
          *height, *x, *y,
          wanted == Wanted::Same ? "still other than in" : "still as in",
          argv[1], *timeout_ms);
      return 1;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

int WaitChange(int argc, char** argv) {
  return WaitForPart(argc, argv, Wanted::Other);
}

int WaitSame(int argc, char** argv) {
  return WaitForPart(argc, argv, Wanted::Same);
}

// The graceful close a window manager sends for the title bar's close
// button; a window that does not take part in it cannot be closed this way.
int Close(int argc, char** argv) {
  if (argc != 1) return 2;
  const std::optional<Window> window = WindowArgument(argv[0]);
  if (!window) return 2;
  std::unique_ptr<Display, DisplayCloser> display(OpenOrFail());
  const Atom wm_protocols = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  const Atom wm_delete = XInternAtom(display.get(), "WM_DELETE_WINDOW", False);
  Atom* protocols = nullptr;
  int count = 0;
  bool supported = false;
  if (XGetWMProtocols(display.get(), *window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) supported |= protocols[i] == wm_delete;
    XFree(protocols);
  }
  if (!supported) {
    std::fprintf(
        stderr,
        "x11_window_probe: window 0x%lx does not list WM_DELETE_WINDOW "
        "in WM_PROTOCOLS\n",
        *window);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = *window;
  event.xclient.message_type = wm_protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(wm_delete);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), *window, False, NoEventMask, &event);
  XSync(display.get(), False);
  return 0;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: x11_window_probe ping [TIMEOUT_MS]\n"
      "       x11_window_probe wait-window TITLE TIMEOUT_MS [PID]\n"
      "       x11_window_probe count-windows TITLE\n"
      "       x11_window_probe client-geometry ID\n"
      "       x11_window_probe screenshot ID FILE.png [SETTLE_TIMEOUT_MS]\n"
      "       x11_window_probe pixel ID X Y\n"
      "       x11_window_probe wait-change ID BEFORE.png X Y WIDTH HEIGHT "
      "TIMEOUT_MS\n"
      "       x11_window_probe wait-same ID PICTURE.png X Y WIDTH HEIGHT "
      "TIMEOUT_MS\n"
      "       x11_window_probe close ID\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  int (*run)(int, char**) = nullptr;
  if (command == "ping")
    run = Ping;
  else if (command == "wait-window")
    run = WaitWindow;
  else if (command == "count-windows")
    run = CountWindows;
  else if (command == "client-geometry")
    run = ClientGeometry;
  else if (command == "screenshot")
    run = Screenshot;
  else if (command == "pixel")
    run = Pixel;
  else if (command == "wait-change")
    run = WaitChange;
  else if (command == "wait-same")
    run = WaitSame;
  else if (command == "close")
    run = Close;
  if (!run) return Usage();
  const int status = run(argc - 2, argv + 2);
  return status == 2 ? Usage() : status;
}
