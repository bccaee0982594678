// Lines of text drawn as QPainter draws a line, the lines drawn again kept shaped: readouts, ruler
// labels and table cells show the same texts poll after poll, and shaping is most of a short line's cost.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <optional>

class QPainter;

namespace platform::toolbox {

// A line shaped in a painter's font: its advance, its ascent (the tallest of its fonts') and its glyphs,
// placed from the line's top-left corner.
struct TBKeptLine {
  qreal advance = 0;
  qreal ascent = 0;
  QList<QGlyphRun> runs;
};

// The kept line of the text in the painter's font, shaped at its second sight; null at its first sight
// (the caller draws it as it comes: a text seen once is not shaped twice for it), and always for texts
// with controls or decorations and for painters that scale or turn. A text of digits, '.', ':' and '-'
// alone (a running number or clock) is composed at every sight of the font's glyphs side by side, where
// the font lays such lines out so (no pair of them kerned or joined); the line stays valid for the next
// fifteen such compositions.
const TBKeptLine* KeptTextLine(QPainter& p, const QString& inText);

// The kept line with its top-left corner at inOrigin, in the painter's pen: pixel for pixel what the
// painter's drawText draws there.
void DrawKeptLine(QPainter& p, const QPointF& inOrigin, const TBKeptLine& inLine);

// QPainter::drawText(inBaseline, inText), from the kept line when there is one.
void DrawTextLine(QPainter& p, const QPointF& inBaseline, const QString& inText);

// A line to be measured before it is drawn (centred, flushed right, cut to a width), shaped once in the
// painter's font for both: the kept line when there is one, else laid out for this drawing (a text new at
// every poll, a playing clock's, is not shaped once to be measured and again to be drawn). Texts that are
// not kept (see KeptTextLine) are not shaped here: IsShaped is false and the caller measures and draws
// them as they come.
class TBShapedLine {
public:
  // Laid out in inFont when it is sized in pixels and equal to the painter's font (else in the painter's): a
  // font the caller keeps between drawings keeps its font engine, which the font of each new painter looks
  // up again.
  TBShapedLine(QPainter& p, const QFont& inFont, const QString& inText);
  TBShapedLine(const TBShapedLine&) = delete;
  TBShapedLine& operator=(const TBShapedLine&) = delete;
  bool IsShaped() const { return mKept != nullptr || mLayout.has_value(); }
  // What QFontMetricsF(p.font()).horizontalAdvance(inText) gives.
  qreal Advance() const { return mAdvance; }
  // What p.drawText(inBaseline, inText) draws, in the painter's pen.
  void Draw(QPainter& p, const QPointF& inBaseline) const;

private:
  qreal mAdvance = 0;
  const TBKeptLine* mKept = nullptr;
  std::optional<QTextLayout> mLayout;  // a line seen for the first time
};

}  // namespace platform::toolbox
