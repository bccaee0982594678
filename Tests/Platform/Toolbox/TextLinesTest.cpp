// Lines of text kept shaped: drawn from their kept glyphs they are pixel for pixel what the painter's own
// text drawing gives, at the first sight (drawn as it comes), the second (shaped then) and later ones, a
// running number composed of its glyphs at every sight, and the theme's text boxes drawn through them
// place the line where the painter's layout places it.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "CoreFoundation/CFString.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Graphics/TBTextLines.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using platform::toolbox::DrawTextLine;
using platform::toolbox::KeptTextLine;
using platform::toolbox::TBShapedLine;

QImage Drawn(const std::function<void(QPainter&)>& inDraw, qreal inRatio = 1) {
  QImage image(int(320 * inRatio), int(48 * inRatio), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(inRatio);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QColor(7, 7, 7));
  inDraw(p);
  return image;
}

// The painter set up as a case asks: its font, smoothing and a translation.
struct PainterSetup {
  int pixels = 11;
  bool bold = false;
  qreal letterSpacing = 0;
  bool underline = false;
  bool smooth = true;
  QPointF translation{0, 0};
  qreal scale = 1;
  void Apply(QPainter& p) const {
    QFont font(platform::toolbox::SystemFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setUnderline(underline);
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing, smooth);
    p.translate(translation);
    p.scale(scale, scale);
  }
};

TEST(TextLines, ALineDrawnAgainIsThePaintersOwnLinePixelForPixelAndKeptOnlyWhereThatHolds) {
  struct Case {
    const char* name;
    const char* text;  // UTF-8
    PainterSetup setup;
    QPointF baseline;
    bool kept;
  };
  const Case cases[] = {
      {"a clock at whole pixels", "01:02:03.040", {}, {4, 20}, true},
      {"kerning pairs and ligatures", "AV To fi ffl Wa", {.pixels = 13, .bold = true}, {10.3333, 21.71}, true},
      {"accents, a fallback font, right to left", "R\xc3\xa9gion \xe4\xb8\xad\xe6\x96\x87 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d e\xcc\x88",
       {}, {3.5078125, 24}, true},
      {"letter spacing, unsmoothed, translated", "1500 ms", {.pixels = 9, .letterSpacing = 1.5, .smooth = false, .translation = {17.25, 3.75}}, {0.5, 18}, true},
      {"a tab, drawn as it comes", "a\tb", {}, {2, 20}, false},
      {"underlined, drawn as it comes", "Loop", {.underline = true}, {2, 20}, false},
      {"a scaled painter, drawn as it comes", "Gain", {.scale = 1.5}, {2, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = QString::fromUtf8(c.text);
    const QImage reference = Drawn([&](QPainter& p) {
      c.setup.Apply(p);
      p.drawText(c.baseline, text);
    });
    for (const char* sight : {"first", "second", "third"}) {
      SCOPED_TRACE(sight);
      EXPECT_TRUE(Drawn([&](QPainter& p) {
                    c.setup.Apply(p);
                    DrawTextLine(p, c.baseline, text);
                  }) == reference);
    }
    Drawn([&](QPainter& p) {
      c.setup.Apply(p);
      EXPECT_EQ(KeptTextLine(p, text) != nullptr, c.kept);
    });
    // A line measured before it is drawn, shaped once for both: new at its first sight, kept later.
    const QString measured = text + QStringLiteral(" 25");
    const QImage measuredReference = Drawn([&](QPainter& p) {
      c.setup.Apply(p);
      p.drawText(c.baseline, measured);
    });
    for (const char* sight : {"first measured", "second measured", "third measured"}) {
      SCOPED_TRACE(sight);
      const QImage shaped = Drawn([&](QPainter& p) {
        c.setup.Apply(p);
        const TBShapedLine line(p, p.font(), measured);
        EXPECT_EQ(line.IsShaped(), c.kept);
        if (line.IsShaped()) {
          EXPECT_EQ(line.Advance(), QFontMetricsF(p.font()).horizontalAdvance(measured));
        }
        line.Draw(p, c.baseline);
      });
      if (c.kept) {
        EXPECT_TRUE(shaped == measuredReference);
      }
    }
    // On a device of twice the resolution the line kept above is not the one drawn.
    const QImage dense = Drawn(
        [&](QPainter& p) {
          c.setup.Apply(p);
          p.drawText(c.baseline, text);
        },
        2);
    for (const char* sight : {"first dense", "second dense"}) {
      SCOPED_TRACE(sight);
      EXPECT_TRUE(Drawn(
                      [&](QPainter& p) {
                        c.setup.Apply(p);
                        DrawTextLine(p, c.baseline, text);
                      },
                      2) == dense);
    }
  }
}

TEST(TextLines, ALineMeasuredInTheCallersFontIsShapedAtTheDevicesResolution) {
  // The caller's font is the one it set on the painter, before the painter resolved it for its device.
  struct Case {
    const char* name;
    qreal points;  // else 13 pixels
    int dpi;
  };
  const Case cases[] = {
      {"points on a device of 192 dpi", 10, 192},
      {"pixels on a device of 192 dpi", 0, 192},
      {"points at 96 dpi", 10, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFont font(platform::toolbox::SystemFamily());
    if (c.points > 0) {
      font.setPointSizeF(c.points);
    } else {
      font.setPixelSize(13);
    }
    const QString text = QStringLiteral("00:01:30:250 ") + QString::number(c.dpi);
    const auto draw = [&](const std::function<void(QPainter&)>& inDraw) {
      QImage image(320, 48, QImage::Format_ARGB32_Premultiplied);
      image.setDotsPerMeterX(int(std::lround(c.dpi / 0.0254)));
      image.setDotsPerMeterY(int(std::lround(c.dpi / 0.0254)));
      image.fill(Qt::white);
      QPainter p(&image);
      p.setPen(QColor(7, 7, 7));
      p.setFont(font);
      inDraw(p);
      return image;
    };
    const QImage reference = draw([&](QPainter& p) { p.drawText(QPointF(4, 30), text); });
    for (const char* sight : {"first", "second"}) {
      SCOPED_TRACE(sight);
      EXPECT_TRUE(draw([&](QPainter& p) {
                    const TBShapedLine line(p, font, text);
                    EXPECT_EQ(line.Advance(), QFontMetricsF(p.font()).horizontalAdvance(text));
                    line.Draw(p, QPointF(4, 30));
                  }) == reference);
    }
  }
}

TEST(TextLines, ARunningNumberIsComposedOfItsGlyphsAtItsFirstSightPixelForPixel) {
  // A readout's text is new at every poll: each text below is drawn once only, beside the painter's own.
  struct Case {
    const char* name;
    PainterSetup setup;
    QPointF baseline;
    qreal ratio;
  };
  const Case cases[] = {
      {"whole pixels", {}, {4, 20}, 1},
      {"bold, fractional baseline", {.pixels = 13, .bold = true}, {10.3333, 21.71}, 1},
      {"letter spacing, unsmoothed, translated", {.pixels = 9, .letterSpacing = 1.5, .smooth = false, .translation = {17.25, 3.75}}, {0.5, 18}, 1},
      {"twice the resolution", {.pixels = 12}, {3.5, 22}, 2},
  };
  int counter = 7919;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* format : {"%d", "%d.%03d", "%02d:%02d:%02d:%03d", "-%d:%d", "%d..%d::%d"}) {
      char buffer[64];
      counter += 977;
      std::snprintf(buffer, sizeof(buffer), format, counter, counter % 1000, counter % 60, counter % 997);
      const QString text = QString::fromLatin1(buffer);
      SCOPED_TRACE(buffer);
      const QImage reference = Drawn(
          [&](QPainter& p) {
            c.setup.Apply(p);
            p.drawText(c.baseline, text);
          },
          c.ratio);
      const QImage composed = Drawn(
          [&](QPainter& p) {
            c.setup.Apply(p);
            const platform::toolbox::TBKeptLine* line = KeptTextLine(p, text);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->advance, QFontMetricsF(p.font()).horizontalAdvance(text));
            platform::toolbox::DrawKeptLine(p, QPointF(c.baseline.x(), c.baseline.y() - line->ascent), *line);
          },
          c.ratio);
      EXPECT_TRUE(composed == reference);
    }
  }
  // Another character among the digits: shaped as any line, so not at its first sight.
  Drawn([&](QPainter& p) {
    PainterSetup{}.Apply(p);
    EXPECT_EQ(KeptTextLine(p, QStringLiteral("1234 ms")), nullptr);
    EXPECT_EQ(KeptTextLine(p, QStringLiteral("12,34")), nullptr);
  });
}

// The theme's boxes drawn into a context over an image: once as they come, then from the kept line.
QImage InContext(const std::function<void(CGContextRef)>& inDraw) {
  return Drawn([&](QPainter& p) {
    platform::toolbox::TBCGContextScope scope(p, nullptr);
    CGContextSetRGBFillColor(scope.Context(), 0.03, 0.03, 0.03, 1);
    inDraw(scope.Context());
  });
}

TEST(TextLines, ThemeTextBoxesDrawnAgainKeepTheirPlaceInEveryFlushAndWidth) {
  struct Case {
    const char* name;
    const char* text;
    Rect box;  // top, left, bottom, right
  };
  const Case cases[] = {
      {"fits", "00:01:30.250", {4, 3, 24, 115}},
      {"fits an odd width", "1:02:03.040 frames", {2, 10, 15, 167}},
      {"wider than its box", "Normalize the selection to the loudest peak of the whole file", {4, 3, 24, 115}},
  };
  for (const Case& c : cases) {
    for (SInt16 just : {SInt16(teFlushLeft), SInt16(teCenter), SInt16(teFlushRight)}) {
      SCOPED_TRACE(std::string(c.name) + ", justification " + std::to_string(just));
      const CFStringRef text = CFStringCreateWithCString(nullptr, c.text, kCFStringEncodingUTF8);
      const auto draw = [&](CGContextRef inContext) {
        EXPECT_EQ(DrawThemeTextBox(text, kThemeSmallSystemFont, kThemeStateActive, false, &c.box, just, inContext), noErr);
      };
      const QImage first = InContext(draw);
      EXPECT_TRUE(InContext(draw) == first);
      EXPECT_TRUE(InContext(draw) == first);
      CFRelease(text);
    }
  }
  // The one-line box of the HITheme as the drawers and readouts draw their times and names: where the
  // painter's own layout places the line in the box, cut in the middle to fit, at every sight.
  const QFont& mini = platform::toolbox::QtThemeFont(kThemeMiniSystemFont);
  const struct {
    HIThemeTextHorizontalFlush flush;
    Qt::Alignment alignment;
  } flushes[] = {{kHIThemeTextHorizontalFlushLeft, Qt::AlignLeft},
                 {kHIThemeTextHorizontalFlushCenter, Qt::AlignHCenter},
                 {kHIThemeTextHorizontalFlushRight, Qt::AlignRight}};
  for (const char* line : {"12:00:01.500", "1470", "00:00:05:473 and far too long a name for its box"}) {
    for (const auto& flush : flushes) {
      SCOPED_TRACE(std::string(line) + ", flush " + std::to_string(flush.flush));
      const HIRect box = CGRectMake(101, 16, 63, 16);
      const QImage reference = Drawn([&](QPainter& p) {
        p.setFont(mini);
        p.setPen(QColor::fromRgbF(0.03f, 0.03f, 0.03f));
        const QRectF rect(box.origin.x, box.origin.y, box.size.width, box.size.height);
        p.drawText(rect, int(flush.alignment | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip,
                   QFontMetricsF(mini).elidedText(QString::fromUtf8(line), Qt::ElideMiddle, rect.width()));
      });
      const CFStringRef text = CFStringCreateWithCString(nullptr, line, kCFStringEncodingUTF8);
      const auto draw = [&](CGContextRef inContext) {
        HIThemeTextInfo info{kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeMiniSystemFont, flush.flush,
                             kHIThemeTextVerticalFlushCenter, 0, kHIThemeTextTruncationMiddle, 1, false};
        EXPECT_EQ(HIThemeDrawTextBox(text, &box, &info, inContext, kHIThemeOrientationNormal), noErr);
      };
      for (const char* sight : {"first", "second", "third"}) {
        SCOPED_TRACE(sight);
        EXPECT_TRUE(InContext(draw) == reference);
      }
      CFRelease(text);
    }
  }
}

}  // namespace
