// SPDX-License-Identifier: MIT
// Build-time tool: turns the program icon, kept as XPM beside the code,
// into the PNG that icon themes expect, so the two can never drift apart.
//
//   xpm_to_png IN.xpm OUT.png [SIZE]
//
// With SIZE the image must be SIZE x SIZE: the PNG is installed into the
// theme folder of that size, and a wrong-sized icon there would be scaled
// or ignored by desktops without any error.
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: xpm_to_png IN.xpm OUT.png [SIZE]\n");
    return 2;
  }
  const QString in = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);

  // The XPM reader is built into Qt Gui, so no QGuiApplication (and no
  // display) is needed to load it or to write PNG.
  QImage image(in, "XPM");
  if (image.isNull()) {
    std::fprintf(stderr, "xpm_to_png: cannot read %s as XPM\n", argv[1]);
    return 1;
  }
  if (argc == 4) {
    const int size = std::atoi(argv[3]);
    if (image.width() != size || image.height() != size) {
      std::fprintf(stderr, "xpm_to_png: %s is %dx%d, not %dx%d\n", argv[1],
                   image.width(), image.height(), size, size);
      return 1;
    }
  }
  // ARGB keeps the XPM's transparent background as PNG alpha.
  if (!image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG")) {
    std::fprintf(stderr, "xpm_to_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
