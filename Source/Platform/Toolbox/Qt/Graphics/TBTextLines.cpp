#include "Toolbox/Qt/Graphics/TBTextLines.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>

#include "Toolbox/Qt/Graphics/TBFonts.h"

namespace platform::toolbox {
namespace {

struct Sighted {
  bool shaped = false;  // false: seen once
  // The device the line was seen on: a font compares equal across resolutions, its glyphs do not.
  int dpi = 0;
  qreal ratio = 1;
  TBKeptLine line;
};

// Kept for the process's life: a glyph run must not outlive the application's font engines at exit.
struct KeptLines {
  UInt32 generation = 0;
  QHash<QPair<QFont, QString>, Sighted> lines;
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

void Shape(QPainter& p, const QString& inText, TBKeptLine& outLine) {
  QTextLayout layout(inText, p.font(), p.device());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(p.layoutDirection());
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setLineWidth(1e6);
  layout.endLayout();
  if (!line.isValid()) return;
  outLine.advance = line.horizontalAdvance();
  outLine.ascent = line.ascent();
  outLine.runs = line.glyphRuns();
}

}  // namespace

const TBKeptLine* KeptTextLine(QPainter& p, const QString& inText) {
  if (!Keepable(p, inText)) return nullptr;
  static auto* sKept = new KeptLines;
  const UInt32 generation = FontGeneration();
  if (sKept->generation != generation || sKept->lines.size() >= kMostLines) {
    sKept->lines.clear();
    sKept->generation = generation;
  }
  const QPair<QFont, QString> key(p.font(), inText);
  const int dpi = p.device()->logicalDpiY();
  const qreal ratio = p.device()->devicePixelRatioF();
  const auto found = sKept->lines.find(key);
  if (found == sKept->lines.end() || found->dpi != dpi || found->ratio != ratio) {
    sKept->lines.insert(key, Sighted{false, dpi, ratio, {}});  // a first sight, also on another device
    return nullptr;
  }
  if (!found->shaped) {
    Shape(p, inText, found->line);
    found->shaped = true;
  }
  return &found->line;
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

}  // namespace platform::toolbox
