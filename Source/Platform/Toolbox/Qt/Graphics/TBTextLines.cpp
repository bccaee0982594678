#include "Toolbox/Qt/Graphics/TBTextLines.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>
#include <array>

#include "Toolbox/Qt/Graphics/TBFonts.h"

namespace platform::toolbox {
namespace {

struct Sighted {
  // The device the line was seen on: a font compares equal across resolutions, its glyphs do not.
  int dpi = 0;
  qreal ratio = 1;
  TBKeptLine line;
};

// Kept for the process's life: a glyph run must not outlive the application's font engines at exit.
// A line seen once is only marked, by the hash of its font, text and device in the slot that hash picks
// (a later line of the same slot takes it over): a line new at every drawing, a running time, costs no
// entry of its own. A line is kept at its second sight.
struct KeptLines {
  UInt32 generation = 0;
  QHash<QPair<QFont, QString>, Sighted> lines;
  std::array<size_t, 1024> seenOnce{};
};

constexpr qsizetype kMostLines = 1024;

// Tabs, separators, controls and objects are laid out in a text layout otherwise than a painter draws
// them in one line; decorations are drawn along the runs otherwise than along the line.
bool Keepable(const QPainter& p, const QString& inText) {
  if (inText.isEmpty() || p.worldTransform().type() > QTransform::TxTranslate) return false;
  const QFont& font = p.font();
  if (font.underline() || font.overline() || font.strikeOut()) return false;
  for (const QChar c : inText) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || u == 0xFFFC) return false;
  }
  return true;
}

// The layout's text in one line from x 0, whatever its direction, shaped as the painter's drawText shapes
// it: in the painter's font, which is resolved for the painter's device already (a layout given the device
// as well resolves the font again, which costs about as much as the shaping).
QTextLine LayOut(QPainter& p, QTextLayout& ioLayout) {
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(p.layoutDirection());
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  ioLayout.setTextOption(option);
  ioLayout.setCacheEnabled(true);
  ioLayout.beginLayout();
  QTextLine line = ioLayout.createLine();
  if (line.isValid()) line.setLineWidth(1e6);
  ioLayout.endLayout();
  return line;
}

void Shape(QPainter& p, const QString& inText, TBKeptLine& outLine) {
  QTextLayout layout(inText, p.font());
  const QTextLine line = LayOut(p, layout);
  if (!line.isValid()) return;
  outLine.advance = line.horizontalAdvance();
  outLine.ascent = line.ascent();
  outLine.runs = line.glyphRuns();
}

// The kept line of a keepable text (see KeptTextLine).
const TBKeptLine* KeptLineOf(QPainter& p, const QString& inText) {
  static auto* sKept = new KeptLines;
  const UInt32 generation = FontGeneration();
  if (sKept->generation != generation) {
    sKept->lines.clear();
    sKept->seenOnce.fill(0);
    sKept->generation = generation;
  }
  if (sKept->lines.size() >= kMostLines) sKept->lines.clear();
  const QPair<QFont, QString> key(p.font(), inText);
  const int dpi = p.device()->logicalDpiY();
  const qreal ratio = p.device()->devicePixelRatioF();
  auto found = sKept->lines.find(key);
  if (found != sKept->lines.end() && found->dpi == dpi && found->ratio == ratio) return &found->line;
  // Not kept, or kept for another device: kept now if it was seen once on this one.
  const size_t sight = qHashMulti(0, key, dpi, ratio) | 1;  // never the empty slot's 0
  size_t& slot = sKept->seenOnce[sight % sKept->seenOnce.size()];
  if (slot != sight) {
    slot = sight;
    return nullptr;
  }
  slot = 0;
  if (found == sKept->lines.end()) found = sKept->lines.insert(key, Sighted{});
  found->dpi = dpi;
  found->ratio = ratio;
  found->line = TBKeptLine{};
  Shape(p, inText, found->line);
  return &found->line;
}

}  // namespace

const TBKeptLine* KeptTextLine(QPainter& p, const QString& inText) {
  return Keepable(p, inText) ? KeptLineOf(p, inText) : nullptr;
}

void DrawKeptLine(QPainter& p, const QPointF& inOrigin, const TBKeptLine& inLine) {
  for (const QGlyphRun& run : inLine.runs) p.drawGlyphRun(inOrigin, run);
}

void DrawTextLine(QPainter& p, const QPointF& inBaseline, const QString& inText) {
  if (const TBKeptLine* line = KeptTextLine(p, inText)) {
    DrawKeptLine(p, QPointF(inBaseline.x(), inBaseline.y() - line->ascent), *line);
  } else {
    p.drawText(inBaseline, inText);
  }
}

TBShapedLine::TBShapedLine(QPainter& p, const QFont& inFont, const QString& inText) {
  if (!Keepable(p, inText)) return;
  mKept = KeptLineOf(p, inText);
  if (mKept != nullptr) {
    mAdvance = mKept->advance;
    return;
  }
  // A font sized in pixels is the same on every device; one sized in points is the painter's, resolved for
  // its device's resolution.
  const bool same = inFont.pixelSize() > 0 && inFont == p.font();
  mLayout.emplace(inText, same ? inFont : p.font());
  if (const QTextLine line = LayOut(p, *mLayout); line.isValid()) mAdvance = line.horizontalAdvance();
}

void TBShapedLine::Draw(QPainter& p, const QPointF& inBaseline) const {
  if (mKept != nullptr) {
    DrawKeptLine(p, QPointF(inBaseline.x(), inBaseline.y() - mKept->ascent), *mKept);
  } else if (mLayout.has_value() && mLayout->lineCount() == 1) {
    const QTextLine line = mLayout->lineAt(0);
    line.draw(&p, QPointF(inBaseline.x(), inBaseline.y() - line.ascent()));
  }
}

}  // namespace platform::toolbox
