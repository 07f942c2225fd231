// SPDX-License-Identifier: MIT
// wsprintfA and wvsprintfA, for the two shapes the reprogrammer formats: plain
// text and
// "%s" with one text.
#include <cstdarg>

#include "win32_api.h"

namespace {

// The platform's limit for one formatted text, terminator included.
constexpr int kMaxOutput = 1024;

}  // namespace

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments) {
  if (!buffer || !format) return 0;
  int length = 0;
  const auto put = [&](char c) {
    if (length < kMaxOutput - 1) buffer[length++] = c;
  };
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') {
      put(*f);
    } else if (f[1] == '%') {
      put('%');
      ++f;
    } else if (f[1] == 's') {
      const char* text = va_arg(arguments, const char*);
      for (const char* t = text ? text : "(null)"; *t != '\0'; ++t) put(*t);
      ++f;
    } else {
      break;  // a conversion the stand-in does not know ends the text
    }
  }
  buffer[length] = '\0';
  return length;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = wvsprintfA(buffer, format, arguments);
  va_end(arguments);
  return length;
}
