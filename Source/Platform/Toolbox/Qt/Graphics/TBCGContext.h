// The record behind a CGContextRef: the painter it draws with, the graphics state stack, the path being
// built (kept in the painter's base coordinates, as each call's transform placed it) and the recording of
// the calls (when a test asks for it). The room of its lists passes from one context to the next on a
// thread, and its pens and solid brushes come from a few the thread keeps: a redraw allocates nothing of
// its own once the first has run.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <initializer_list>
#include <string>
#include <vector>

#include "Toolbox/CGContext.h"
#include "Toolbox/Core/TBDrawingCall.h"

struct CGContext {
  struct GState {
    QBrush fill{QColor(0, 0, 0)};  // a brush, so that the painter's fills keep their set-up between calls
    QColor stroke{0, 0, 0};
    qreal alpha = 1;
    qreal lineWidth = 1;
    CGLineCap cap = kCGLineCapButt;
    CGLineJoin join = kCGLineJoinMiter;
    qreal miterLimit = 10;
    QList<qreal> dash;
    qreal dashPhase = 0;
    bool antialias = true;
    bool allowsAntialias = true;
    bool interpolate = true;
    QFont font;
    qreal fontSize = 12;
    qreal characterSpacing = 0;
    CGTextDrawingMode textMode = kCGTextFill;
    CGAffineTransform textMatrix{1, 0, 0, 1, 0, 0};
  };

  // The path being built, in the painter's base coordinates: moves, lines, cubic curves (three points
  // each: two controls and the end) and closes; the dots of its zero-length subpaths.
  struct PathElement {
    enum Kind : unsigned char { kMove, kLine, kCurve, kClose } kind;
    QPointF point;
  };
  struct Path {
    std::vector<PathElement> elements;
    bool curves = false;
    QPointF current;
    QPointF start;
    std::vector<QPointF> dots;
    bool subpathHasLength = false;
    bool subpathHasSegment = false;

    bool Empty() const { return elements.empty(); }
    void Clear();
    void EndSubpath();  // a subpath with a segment but no length is a dot
    void MoveTo(const QPointF& inPoint);
    void LineTo(const QPointF& inPoint);
    void CubicTo(const QPointF& inControl1, const QPointF& inControl2, const QPointF& inEnd);
    void Close();
    void Append(const QPainterPath& inBase);  // the elements of a path made elsewhere
    QPainterPath ToPainterPath(Qt::FillRule inRule = Qt::WindingFill) const;
    QRectF Bounds() const;
  };

  // A saved graphics state: the context's own, the CTM, and whether the painter was saved with it. The
  // painter is saved only once the level changes what the context cannot set back itself (the clip): a
  // save of Qt's painter allocates its state, and most levels only change colours, widths and the CTM.
  struct Level {
    GState state;
    QTransform ctm;
    bool painterSaved = false;
    bool clipFollowsSmoothing = false;
  };

  QPainter* painter = nullptr;
  qreal ratio = 1;  // device pixels per layout pixel
  GState state;
  std::vector<Level> saved;
  Path path;
  std::vector<TBDrawingCall>* recording = nullptr;
  // What the context last set on the painter, so that it is set again only when it changes: smoothing
  // (-1 unknown, 0, 1), opacity (-1 unknown) and the pen of strokes (with no brush). Code that draws with
  // the painter itself, other than between a save and a restore, calls ForgetPaintState.
  int appliedSmooth = -1;
  qreal appliedAlpha = -1;
  bool strokePenApplied = false;
  QPen appliedPen;
  bool identityCTM = true;  // the painter's world transform is the identity (kept as the CTM changes)
  bool plainSpace = true;   // user space is device space: the identity and one device pixel per layout pixel
  std::vector<QPointF> line;  // the points of the polylines being stroked (its room kept between strokes)
  QRectF areaBox;             // the area drawn, in base coordinates (when hasAreaBox)
  bool hasAreaBox = false;
  // The painter's clip is made from a shape whose pixels depend on smoothing (a path, or a rectangle the
  // CTM turns): the raster engine makes it again at a change of smoothing. A clip of axis-aligned
  // rectangles (the view's area, a clip to a rectangle) comes out the same either way.
  bool clipFollowsSmoothing = false;

  void ForgetPaintState() {
    appliedSmooth = -1;
    appliedAlpha = -1;
    strokePenApplied = false;
  }
};

namespace platform::toolbox {

// A context over the painter, flipped as a view's (the painter's own coordinates); the painter's state
// is the same when the context ends (unbalanced saves are restored).
class TBCGContextScope {
public:
  TBCGContextScope(QPainter& inPainter, std::vector<TBDrawingCall>* inRecording);
  ~TBCGContextScope();
  TBCGContextScope(const TBCGContextScope&) = delete;
  TBCGContextScope& operator=(const TBCGContextScope&) = delete;
  CGContextRef Context() { return &mContext; }
  // The box of the area drawn, in the painter's coordinates at the start, when the painter has no clip
  // of its own to it (the clip box a view asks for).
  void SetAreaBox(const QRectF& inBox) {
    mContext.areaBox = inBox;
    mContext.hasAreaBox = true;
  }

private:
  CGContext mContext;
};

// Records a call of the layer's own drawing (theme text, frames, QuickDraw text) for a test's
// RecordDrawing.
void RecordCall(CGContextRef c, const char* inCall, std::initializer_list<double> inArgs, const std::string& inText);
bool ContextAntialiased(CGContextRef c);
// Around the layer's own drawing with the context's painter in user space, outside a save and restore:
// the context's opacity applied first (as the context keeps it), the pen forgotten afterwards.
void BeginPainterDrawing(CGContextRef c);
void EndPainterDrawing(CGContextRef c);

// The family a font name selects: the installed family of exactly that name, else the system family.
QString FamilyForName(const QString& inName);

}  // namespace platform::toolbox
