// SPDX-License-Identifier: MIT
// What the window really shows, read off the built widgets.
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>

#include "main_window_fixture.h"

namespace {

using FormLayoutTest = MainWindowTest;

TEST_F(FormLayoutTest, WindowIsFixedWithACloseBoxOnly) {
  // Nothing exists to inspect before this call: the fixture has no SetUp of its own that builds
  // the form, so each test starts the program first, and TearDown destroys the form.
  StartProgram();
  QWidget* window = Window();
  EXPECT_EQ(window->windowTitle(), "LUMOVAR710 Reprogrammer");
  EXPECT_EQ(window->size(), QSize(362, 290));
  // Equal minimum and maximum sizes are what keep the user from resizing the window; the size
  // alone would not show that.
  EXPECT_EQ(window->minimumSize(), QSize(362, 290));
  EXPECT_EQ(window->maximumSize(), QSize(362, 290));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Compared with the application's own palette, not a fixed colour, so the check follows whatever
  // style is running.
  EXPECT_EQ(window->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(),
            "LUMOVAR710 Reprogrammer");
}

TEST_F(FormLayoutTest, WindowIsCentredOnTheScreenWhenFirstShown) {
  StartProgram();
  const QRect screen = Window()->screen()->availableGeometry();
  // QRect::center() rounds to whole pixels, so odd and even sizes can differ by one. The Manhattan
  // length adds both axes: (1, 0) passes, (1, 1) fails.
  EXPECT_LE((Window()->geometry().center() - screen.center()).manhattanLength(),
            1);
}

TEST_F(FormLayoutTest, ControlsDrawWithTheirOwnFonts) {
  StartProgram();
  struct Case {
    QWidget* widget;
    const char* font_family;
    int font_pixels;
  };
  const Case cases[] = {
      {SDIAppForm->StatusBar->Widget(), "Arial", 11},
      {SDIAppForm->ProgramBitBtn->Widget(), "Arial", 12},
      {SDIAppForm->Memo1->Widget(), "MS Sans Serif", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget->objectName().toStdString());
    EXPECT_EQ(c.widget->font().family(), c.font_family);
    // pixelSize() is -1 for a font sized in points, so this also requires the size to be set in
    // pixels.
    EXPECT_EQ(c.widget->font().pixelSize(), c.font_pixels);
    EXPECT_FALSE(c.widget->font().bold());
    // The face actually drawn: the named one or its metric-compatible
    // stand-in, never an unrelated fallback.
    const QString drawn = QFontInfo(c.widget->font()).family();
    EXPECT_TRUE(drawn == c.font_family || drawn == "Liberation Sans")
        << drawn.toStdString();
  }
}

TEST_F(FormLayoutTest, StatusPanelTextIsLeftAligned) {
  StartProgram();
  const QLabel* panel = SDIAppForm->StatusBar->Panels->Items[0]->Label();
  EXPECT_TRUE(panel->alignment() & Qt::AlignLeft);
}

// The memo's lines are the window contract's (MemoShowsTheSixteen...).
TEST_F(FormLayoutTest, ButtonAndMemoLookAsDescribed) {
  StartProgram();
  EXPECT_EQ(Button()->text(), "Try to reprogram now!");
  EXPECT_TRUE(Button()->icon().isNull());
  EXPECT_EQ(Button()->palette().color(QPalette::ButtonText), QColor(Qt::black));

  // The cast is unchecked: it relies on Memo1 being built as a QPlainTextEdit.
  auto* memo = static_cast<QPlainTextEdit*>(SDIAppForm->Memo1->Widget());
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(memo->isReadOnly());
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0xC8, 0xC8, 0xC8));
  EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(FormLayoutTest, IconIsA32PixelChipInAtMost16Colours) {
  StartProgram();
  const QIcon icon = Window()->windowIcon();
  ASSERT_FALSE(icon.isNull());
  // pixmap() may scale a larger image down, and blending could add colours, so the exact size must
  // be there before they are counted.
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  const QImage image = icon.pixmap(QSize(32, 32)).toImage();
  // QRgb includes alpha, so the transparent background takes one of the 16 places too.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  EXPECT_LE(colours.size(), 16);
  // qRgb() sets alpha to 0xFF, so only opaque black matches; a transparent background stored as
  // 0x00000000 cannot pass for the body.
  EXPECT_TRUE(colours.contains(qRgb(0, 0, 0)));           // the body
  EXPECT_TRUE(colours.contains(qRgb(0xFF, 0xFF, 0x55)));  // the pins
  EXPECT_EQ(image.pixel(0, 0) >> 24, 0u);  // a transparent background
  // Checked separately, as a window's icon says nothing certain about the application's: a window
  // without its own returns the application's.
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

}  // namespace
