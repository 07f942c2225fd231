// SPDX-License-Identifier: MIT
// Build-time tool: turns the program icon, kept as XPM beside the code,
// into the .ico that the Windows resource script embeds, so the two can
// never drift apart.
//
//   xpm_to_ico IN.xpm OUT.ico
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "ico_writer.h"
#include "xpm_reader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xpm_to_ico IN.xpm OUT.ico\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  if (!(text << in.rdbuf())) {
    std::fprintf(stderr, "xpm_to_ico: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::uint8_t> ico;
  try {
    ico = lumovar::tools::VgaIcon(lumovar::tools::ReadXpm(text.str()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xpm_to_ico: %s: %s\n", argv[1], e.what());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(ico.data()),
            static_cast<std::streamsize>(ico.size()));
  out.close();
  if (!out) {
    std::remove(argv[2]);  // no half-written icon for the next build to take
    std::fprintf(stderr, "xpm_to_ico: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
