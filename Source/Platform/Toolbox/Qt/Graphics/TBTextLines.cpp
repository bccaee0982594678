#include "Toolbox/Qt/Graphics/TBTextLines.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>
#include <array>
#include <iterator>

#include "Toolbox/Qt/Graphics/TBFonts.h"

namespace platform::toolbox {
namespace {

struct Sighted {
  // The device the line was seen on: a font compares equal across resolutions, its glyphs do not.
  int dpi = 0;
  qreal ratio = 1;
  TBKeptLine line;
};

// The characters of numbers and clocks: a readout's text is new at every poll, but made of these alone.
constexpr char16_t kNumberCharacters[] = u"0123456789.:-";
constexpr int kNumberCharacterCount = int(std::size(kNumberCharacters)) - 1;

int NumberCharacterIndex(char16_t inCharacter) {
  for (int i = 0; i < kNumberCharacterCount; ++i) {
    if (kNumberCharacters[i] == inCharacter) return i;
  }
  return -1;
}

// A font's glyphs of the number characters, each with its advance, where a line of them is laid out as the
// glyphs side by side: no pair of them kerned or joined (checked once a font and device, on a line holding
// every pair).
struct NumberFace {
  int dpi = 0;
  qreal ratio = 1;
  bool composes = false;
  QGlyphRun run;  // the font and flags of a line of them
  qreal x = 0, y = 0, ascent = 0;
  std::array<quint32, kNumberCharacterCount> glyphs{};
  std::array<qreal, kNumberCharacterCount> advances{};
};

// The last lines composed of a face's glyphs: a caller holds one while it measures and draws it.
constexpr size_t kComposedLines = 16;

// Kept for the process's life: a glyph run must not outlive the application's font engines at exit.
// A line seen once is only marked, by the hash of its font, text and device in the slot that hash picks
// (a later line of the same slot takes it over): a line new at every drawing, a running time, costs no
// entry of its own. A line is kept at its second sight.
struct KeptLines {
  UInt32 generation = 0;
  QHash<QPair<QFont, QString>, Sighted> lines;
  std::array<size_t, 1024> seenOnce{};
  QHash<QFont, NumberFace> faces;
  std::array<TBKeptLine, kComposedLines> composed;
  size_t nextComposed = 0;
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

// The face's glyphs and advances, from one line of every pair of the characters laid out as drawText lays
// it out: composes when each character is one glyph of one run, at the same advance wherever it stands.
void Learn(QPainter& p, NumberFace& ioFace) {
  ioFace.composes = false;
  QString probe;
  for (int i = 0; i < kNumberCharacterCount; ++i) {
    for (int j = 0; j < kNumberCharacterCount; ++j) {
      probe += QChar(kNumberCharacters[i]);
      probe += QChar(kNumberCharacters[j]);
    }
  }
  QTextLayout layout(probe, p.font());
  const QTextLine line = LayOut(p, layout);
  if (!line.isValid()) return;
  const QList<QGlyphRun> runs = line.glyphRuns();
  if (runs.size() != 1) return;
  const QList<quint32> glyphs = runs.front().glyphIndexes();
  const QList<QPointF> positions = runs.front().positions();
  if (glyphs.size() != probe.size() || positions.size() != probe.size()) return;
  std::array<bool, kNumberCharacterCount> seen{};
  for (qsizetype k = 0; k < probe.size(); ++k) {
    const int c = NumberCharacterIndex(probe[k].unicode());
    const qreal advance = (k + 1 < probe.size() ? positions[k + 1].x() : line.horizontalAdvance()) - positions[k].x();
    if (glyphs[k] == 0 || positions[k].y() != positions.front().y()) return;
    if (!seen[c]) {
      seen[c] = true;
      ioFace.glyphs[c] = glyphs[k];
      ioFace.advances[c] = advance;
    } else if (ioFace.glyphs[c] != glyphs[k] || ioFace.advances[c] != advance) {
      return;
    }
  }
  ioFace.run = runs.front();
  ioFace.x = positions.front().x();
  ioFace.y = positions.front().y();
  ioFace.ascent = line.ascent();
  ioFace.composes = true;
}

// A line of number characters alone in the painter's font, composed of the face's glyphs side by side (no
// shaping); null for other texts and for faces that do not compose.
const TBKeptLine* Composed(KeptLines& ioKept, QPainter& p, const QString& inText, int inDPI, qreal inRatio) {
  if (inText.size() > 64 || p.layoutDirection() == Qt::RightToLeft) return nullptr;
  for (const QChar c : inText) {
    if (NumberCharacterIndex(c.unicode()) < 0) return nullptr;
  }
  if (ioKept.faces.size() >= 64) ioKept.faces.clear();
  auto face = ioKept.faces.find(p.font());
  if (face == ioKept.faces.end()) {
    NumberFace unknown;
    unknown.dpi = -1;  // learnt below
    face = ioKept.faces.insert(p.font(), unknown);
  }
  if (face->dpi != inDPI || face->ratio != inRatio) {
    face->dpi = inDPI;
    face->ratio = inRatio;
    Learn(p, *face);
  }
  if (!face->composes) return nullptr;
  TBKeptLine& line = ioKept.composed[ioKept.nextComposed];
  ioKept.nextComposed = (ioKept.nextComposed + 1) % kComposedLines;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(inText.size());
  positions.reserve(inText.size());
  qreal x = face->x;
  for (const QChar c : inText) {
    const int i = NumberCharacterIndex(c.unicode());
    glyphs.push_back(face->glyphs[i]);
    positions.push_back(QPointF(x, face->y));
    x += face->advances[i];
  }
  QGlyphRun run = face->run;
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setBoundingRect(QRectF());
  line.advance = x - face->x;
  line.ascent = face->ascent;
  line.runs = {run};
  return &line;
}

// The kept line of a keepable text (see KeptTextLine).
const TBKeptLine* KeptLineOf(QPainter& p, const QString& inText) {
  static auto* sKept = new KeptLines;
  const UInt32 generation = FontGeneration();
  if (sKept->generation != generation) {
    sKept->lines.clear();
    sKept->seenOnce.fill(0);
    sKept->faces.clear();
    sKept->generation = generation;
  }
  if (sKept->lines.size() >= kMostLines) sKept->lines.clear();
  const QPair<QFont, QString> key(p.font(), inText);
  const int dpi = p.device()->logicalDpiY();
  const qreal ratio = p.device()->devicePixelRatioF();
  auto found = sKept->lines.find(key);
  if (found != sKept->lines.end() && found->dpi == dpi && found->ratio == ratio) return &found->line;
  // A readout's number, new at every poll, is composed of its glyphs and costs no entry.
  if (const TBKeptLine* composed = Composed(*sKept, p, inText, dpi, ratio)) return composed;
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
