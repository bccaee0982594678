// Core Graphics contexts over QPainter.
#include "Toolbox/Qt/Graphics/TBCGContext.h"

#include <QFontDatabase>
#include <QHash>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <QTransform>
#include <array>
#include <cmath>
#include <numbers>

#include "CoreFoundation/CFString.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Graphics/TBTextLines.h"
#include "Toolbox/Qt/TBQtText.h"
#include "Toolbox/Qt/Host/TBUiDump.h"

namespace platform::toolbox {
namespace {

QTransform QtTransform(const CGAffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

CGAffineTransform CGTransform(const QTransform& t) {
  return CGAffineTransform{static_cast<CGFloat>(t.m11()), static_cast<CGFloat>(t.m12()),
                           static_cast<CGFloat>(t.m21()), static_cast<CGFloat>(t.m22()),
                           static_cast<CGFloat>(t.dx()),  static_cast<CGFloat>(t.dy())};
}

QColor Colour(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  auto unit = [](CGFloat v) { return std::isfinite(v) ? std::clamp<qreal>(v, 0, 1) : qreal{0}; };
  return QColor::fromRgbF(static_cast<float>(unit(r)), static_cast<float>(unit(g)), static_cast<float>(unit(b)),
                          static_cast<float>(unit(a)));
}

void Record(CGContextRef c, const char* inCall, std::initializer_list<double> inArgs, const std::string& inText = {}) {
  platform::toolbox::RecordCall(c, inCall, inArgs, inText);
}

void RecordRect(CGContextRef c, const char* inCall, const CGRect& r) {
  Record(c, inCall, {r.origin.x, r.origin.y, r.size.width, r.size.height});
}

bool Antialiased(CGContextRef c) { return c->state.antialias && c->state.allowsAntialias; }

// Whether the CTM is the identity, and user space device space (one device pixel per layout pixel too).
void CTMChanged(CGContextRef c) {
  c->identityCTM = c->painter->worldTransform().isIdentity();
  c->plainSpace = c->ratio == 1 && c->identityCTM;
}

// The CTM: the painter's world transform.
const QTransform& CTM(CGContextRef c) { return c->painter->worldTransform(); }

// The scale a stroke width takes through the transform.
qreal WidthScale(const QTransform& t) { return std::sqrt(std::fabs(t.determinant())); }

// The device width of an unsmoothed stroke.
int DeviceStrokeWidth(CGContextRef c, qreal inBaseWidth) {
  return std::max(1, static_cast<int>(std::lround(inBaseWidth * c->ratio)));
}

// The painter's smoothing and opacity as the drawing needs them, set only when they change.
void ApplyPaintState(CGContextRef c, bool inSmooth) {
  QPainter& p = *c->painter;
  if (c->appliedSmooth != (inSmooth ? 1 : 0)) {
    // Under a clip the raster engine makes its clip again at a change of smoothing (allocating its data),
    // which a clip of rectangles does not need: such a clip is switched off around the change and keeps
    // its data. A clip that follows smoothing is made again; other engines are left to do as they do.
    const bool keepClip = !c->clipFollowsSmoothing && p.hasClipping() && p.paintEngine() != nullptr &&
                          p.paintEngine()->type() == QPaintEngine::Raster;
    if (keepClip) p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, inSmooth);
    if (keepClip) p.setClipping(true);
    c->appliedSmooth = inSmooth ? 1 : 0;
  }
  if (c->appliedAlpha != c->state.alpha) {
    p.setOpacity(c->state.alpha);
    c->appliedAlpha = c->state.alpha;
  }
}

// Runs inPaint with the painter drawing in base coordinates (identity world transform), or in device
// pixels when inDevice is set; the CTM is the painter's world transform again afterwards.
template <class F>
void InBase(CGContextRef c, bool inDevice, F inPaint) {
  QPainter& p = *c->painter;
  if (c->plainSpace) {
    // Base, device and user coordinates are one: the transform stays (setting it costs the painter its
    // prepared pen and brush).
    ApplyPaintState(c, !inDevice && Antialiased(c));
    inPaint(p);
    return;
  }
  const QTransform ctm = p.worldTransform();
  p.setWorldTransform(inDevice && c->ratio != 1 ? QTransform::fromScale(1 / c->ratio, 1 / c->ratio) : QTransform());
  ApplyPaintState(c, !inDevice && Antialiased(c));
  inPaint(p);
  p.setWorldTransform(ctm);
}

// A device coordinate on the grid of an unsmoothed stroke: the pixel the coordinate lies in, plus the
// offset of the stroke's width (for even widths half of it, the centre between the pixels it covers).
qreal GridCoordinate(qreal inDevice, qreal inOffset) {
  const qreal shifted = inDevice + 1e-6;
  qreal start = static_cast<qreal>(static_cast<long long>(shifted));  // floor, without the library call
  if (start > shifted) start -= 1;
  return start + inOffset;
}

qreal GridOffset(int inWidth) { return inWidth % 2 == 0 ? inWidth / 2 : 0; }

Qt::PenCapStyle CapStyle(CGLineCap inCap) {
  return inCap == kCGLineCapRound ? Qt::RoundCap : inCap == kCGLineCapSquare ? Qt::SquareCap : Qt::FlatCap;
}

Qt::PenJoinStyle JoinStyle(CGLineJoin inJoin) {
  return inJoin == kCGLineJoinRound ? Qt::RoundJoin : inJoin == kCGLineJoinBevel ? Qt::BevelJoin : Qt::MiterJoin;
}

// The last few things a thread made, each beside what it was made from: one is looked up before another is
// made (a brush or a pen allocates its data, and views paint with a few each redraw).
template <class Kept, size_t N = 16>
class RecentlyMade {
public:
  template <class Same, class Make>
  const Kept& Get(Same&& inSame, Make&& inMake) {
    for (size_t i = 0; i < mCount; ++i)
      if (inSame(mKept[i])) return mKept[i];
    Kept& slot = mKept[mNext];
    mNext = (mNext + 1) % N;
    mCount = std::min(mCount + 1, N);
    slot = inMake();
    return slot;
  }

private:
  std::array<Kept, N> mKept{};
  size_t mCount = 0, mNext = 0;
};

// The solid brush of a colour. Per thread, as painting may run on several.
const QBrush& SolidBrush(const QColor& inColour) {
  struct Kept {
    QRgba64 colour;
    QBrush brush;
  };
  thread_local RecentlyMade<Kept> sKept;
  const QRgba64 key = inColour.rgba64();
  return sKept.Get([&](const Kept& inKept) { return inKept.colour == key; },
                   [&] { return Kept{key, QBrush(inColour)}; })
      .brush;
}

QPen StrokePen(CGContextRef c, qreal inWidth) {
  QPen pen(c->state.stroke, inWidth);
  pen.setCapStyle(CapStyle(c->state.cap));
  pen.setJoinStyle(JoinStyle(c->state.join));
  pen.setMiterLimit(c->state.miterLimit);
  if (!c->state.dash.isEmpty() && inWidth > 0) {
    QList<qreal> pattern;
    for (qreal length : c->state.dash) pattern.push_back(std::max<qreal>(length / inWidth, 1e-3));
    pen.setDashPattern(pattern);
    pen.setDashOffset(c->state.dashPhase / inWidth);
  }
  return pen;
}

// The pen of an undashed stroke, from the last few the thread made (a pen allocates its data, and with
// its colour's brush another).
const QPen& SolidPen(CGContextRef c, qreal inWidth) {
  struct Kept {
    QRgba64 colour;
    qreal width;
    CGLineCap cap;
    CGLineJoin join;
    qreal miterLimit;
    QPen pen;
  };
  thread_local RecentlyMade<Kept> sKept;
  const CGContext::GState& s = c->state;
  const QRgba64 colour = s.stroke.rgba64();
  return sKept
      .Get([&](const Kept& k) {
             return k.colour == colour && k.width == inWidth && k.cap == s.cap && k.join == s.join &&
                    k.miterLimit == s.miterLimit;
           },
           [&] { return Kept{colour, inWidth, s.cap, s.join, s.miterLimit, StrokePen(c, inWidth)}; })
      .pen;
}

// The painter's pen for a stroke of that width, with no brush; set only when it changes.
void ApplyStrokePen(CGContextRef c, qreal inWidth) {
  const CGContext::GState& s = c->state;
  const QPen& applied = c->appliedPen;
  if (c->strokePenApplied && s.dash.isEmpty() && applied.style() == Qt::SolidLine && applied.widthF() == inWidth &&
      applied.color() == s.stroke && applied.miterLimit() == s.miterLimit && applied.capStyle() == CapStyle(s.cap) &&
      applied.joinStyle() == JoinStyle(s.join)) {
    return;
  }
  c->appliedPen = s.dash.isEmpty() ? SolidPen(c, inWidth) : StrokePen(c, inWidth);
  c->painter->setPen(c->appliedPen);
  c->painter->setBrush(Qt::NoBrush);
  c->strokePenApplied = true;
}

// Draws the straight subpaths of a path as polylines (Qt's fast line drawing), each point taken through
// inPlace; a closed subpath ends at its start.
template <class F>
void DrawPolylines(CGContextRef c, const CGContext::Path& inPath, F inPlace) {
  DrawPolylines(c, inPath, inPlace, [c](const QPointF* inPoints, int inCount) {
    c->painter->drawPolyline(inPoints, inCount);
  });
}

template <class F, class D>
void DrawPolylines(CGContextRef c, const CGContext::Path& inPath, F inPlace, D inDraw) {
  // Each element gives at most one point: the context's buffer, grown when too small, takes them all.
  std::vector<QPointF>& line = c->line;
  if (line.size() < inPath.elements.size()) line.resize(inPath.elements.size());
  QPointF* const first = line.data();
  QPointF* next = first;
  QPointF start;
  auto flush = [&] {
    if (next - first > 1) inDraw(first, static_cast<int>(next - first));
    next = first;
  };
  for (const CGContext::PathElement& e : inPath.elements) {
    switch (e.kind) {
      case CGContext::PathElement::kMove:
        flush();
        start = inPlace(e.point);
        *next++ = start;
        break;
      case CGContext::PathElement::kLine:
      case CGContext::PathElement::kCurve:
        *next++ = inPlace(e.point);
        break;
      case CGContext::PathElement::kClose:
        *next++ = start;
        break;
    }
  }
  flush();
}

// The dots of zero-length subpaths, each a square (or a circle with round caps) of the line width.
void StrokeDots(CGContextRef c, const std::vector<QPointF>& inDots, qreal inBaseWidth) {
  if (inDots.empty()) return;
  const bool smooth = Antialiased(c);
  c->strokePenApplied = false;
  InBase(c, !smooth, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(SolidBrush(c->state.stroke));
    for (const QPointF& dot : inDots) {
      if (smooth) {
        const QRectF square(dot.x() - inBaseWidth / 2, dot.y() - inBaseWidth / 2, inBaseWidth, inBaseWidth);
        if (c->state.cap == kCGLineCapRound) {
          p.drawEllipse(square);
        } else {
          p.drawRect(square);
        }
      } else {
        const int width = DeviceStrokeWidth(c, inBaseWidth);
        p.drawRect(QRectF(std::floor(dot.x() * c->ratio + 1e-6), std::floor(dot.y() * c->ratio + 1e-6), width, width));
      }
    }
  });
}

void Stroke(CGContextRef c, const CGContext::Path& inPath, qreal inUserWidth) {
  const qreal width = inUserWidth * WidthScale(CTM(c));
  if (Antialiased(c)) {
    InBase(c, false, [&](QPainter& p) {
      ApplyStrokePen(c, width);
      if (inPath.curves) {
        p.drawPath(inPath.ToPainterPath());
      } else {
        DrawPolylines(c, inPath, [](const QPointF& inPoint) { return inPoint; });
      }
    });
  } else {
    const int deviceWidth = DeviceStrokeWidth(c, width);
    const qreal ratio = c->ratio;
    InBase(c, true, [&](QPainter& p) {
      ApplyStrokePen(c, deviceWidth);
      const qreal offset = GridOffset(deviceWidth);
      auto onGrid = [&](const QPointF& inPoint) {
        return QPointF(GridCoordinate(inPoint.x() * ratio, offset), GridCoordinate(inPoint.y() * ratio, offset));
      };
      if (!inPath.curves) {
        // A straight segment along an axis is, on the grid, exactly the rectangle of pixels the painter's
        // aliased pen covers (without a dash; the round cap only at one pixel, where it is square): filled as
        // such it costs a fraction of the stroke (a column of a view's grid is one span per row otherwise).
        const bool spans = c->state.dash.isEmpty() && (c->state.cap != kCGLineCapRound || deviceWidth == 1);
        const int before = deviceWidth / 2;
        const int after = (deviceWidth + 1) / 2;
        const bool capped = c->state.cap != kCGLineCapButt;
        DrawPolylines(c, inPath, onGrid, [&](const QPointF* inPoints, int inCount) {
          const QPointF& a = inPoints[0];
          const QPointF& b = inPoints[inCount - 1];
          const bool vertical = a.x() == b.x() && a.y() != b.y();
          const bool horizontal = a.y() == b.y() && a.x() != b.x();
          if (!spans || inCount != 2 || !(vertical || horizontal)) {
            p.drawPolyline(inPoints, inCount);
            return;
          }
          // Grid coordinates are whole: the pen's pixels across are [k - before, k - before + width), along
          // [low, high) for the butt cap, reaching half the width further at each end for the others.
          const qreal along0 = vertical ? std::min(a.y(), b.y()) : std::min(a.x(), b.x());
          const qreal along1 = vertical ? std::max(a.y(), b.y()) : std::max(a.x(), b.x());
          const qreal start = along0 - (capped ? before : 0);
          const qreal length = along1 + (capped ? after : 0) - start;
          const qreal across = (vertical ? a.x() : a.y()) - before;
          p.fillRect(vertical ? QRectF(across, start, deviceWidth, length) : QRectF(start, across, length, deviceWidth),
                     c->state.stroke);
        });
        return;
      }
      QPainterPath path = inPath.ToPainterPath();
      for (int i = 0; i < path.elementCount(); ++i) {
        const QPointF placed = onGrid(QPointF(path.elementAt(i).x, path.elementAt(i).y));
        path.setElementPositionAt(i, placed.x(), placed.y());
      }
      p.drawPath(path);
    });
  }
  StrokeDots(c, inPath.dots, width);
}

bool AxisAligned(const QTransform& t) { return t.type() <= QTransform::TxScale; }

void Fill(CGContextRef c, const CGContext::Path& inPath, Qt::FillRule inRule) {
  if (inPath.Empty()) return;
  const bool smooth = Antialiased(c);
  const QPainterPath path = inPath.ToPainterPath(inRule);
  InBase(c, !smooth, [&](QPainter& p) {
    if (smooth) {
      p.fillPath(path, c->state.fill);
    } else {
      p.fillPath(QTransform::fromScale(c->ratio, c->ratio).map(path), c->state.fill);
    }
  });
}

// Fills the device pixels a rectangle covers in user space that is device space (the painter unsmoothed).
inline void FillPixels(CGContextRef c, CGFloat x, CGFloat y, CGFloat width, CGFloat height, const QBrush& inBrush) {
  const CGFloat x1 = x + width, y1 = y + height;
  const int left = qRound(std::min(x, x1)), right = qRound(std::max(x, x1));
  const int top = qRound(std::min(y, y1)), bottom = qRound(std::max(y, y1));
  // A QRectF, which the painter takes as it is.
  if (right > left && bottom > top) c->painter->fillRect(QRectF(left, top, right - left, bottom - top), inBrush);
}

// Whether the base rectangle's edges lie on device pixels.
bool OnDevicePixels(const QRectF& inBase, qreal inRatio) {
  const auto whole = [&](qreal inEdge) {
    const qreal device = inEdge * inRatio;
    return std::abs(device - std::round(device)) < 1e-9;
  };
  return whole(inBase.left()) && whole(inBase.top()) && whole(inBase.right()) && whole(inBase.bottom());
}

// Fills user rectangles; unsmoothed, each snaps to device pixels (filled through the CTM as it stands,
// the snapped rectangle taken back into user space).
void FillRects(CGContextRef c, const CGRect* inRects, size_t inCount, const QBrush& inBrush, bool inClear) {
  QPainter& p = *c->painter;
  const QTransform& ctm = CTM(c);
  const bool smooth = Antialiased(c) || !AxisAligned(ctm);
  if (inClear) p.setCompositionMode(QPainter::CompositionMode_Clear);
  if (smooth) {
    // A rectangle whose edges fall on device pixels covers them wholly, smoothed or not: it is filled as
    // those pixels (the rasteriser's smoothing costs a multiple of that), the others as a smoothed path.
    const bool aligned = AxisAligned(ctm);
    for (size_t i = 0; i < inCount; ++i) {
      const CGRect r = CGRectStandardize(inRects[i]);
      const QRectF rect(r.origin.x, r.origin.y, r.size.width, r.size.height);
      if (aligned && OnDevicePixels(ctm.mapRect(rect), c->ratio)) {
        ApplyPaintState(c, false);
        p.fillRect(rect, inBrush);
        continue;
      }
      ApplyPaintState(c, Antialiased(c));
      QPainterPath path;
      path.addRect(rect);
      p.fillPath(path, inBrush);
    }
  } else {
    ApplyPaintState(c, false);
    const bool identity = ctm.isIdentity();
    const qreal ratio = c->ratio;
    if (identity && ratio == 1) {
      // The views' usual case: layout pixels are device pixels.
      for (size_t i = 0; i < inCount; ++i) {
        const CGRect& r = inRects[i];
        FillPixels(c, r.origin.x, r.origin.y, r.size.width, r.size.height, inBrush);
      }
    } else {
      const QTransform back = identity ? QTransform() : ctm.inverted();
      for (size_t i = 0; i < inCount; ++i) {
        const CGRect r = CGRectStandardize(inRects[i]);
        QRectF rect(r.origin.x, r.origin.y, r.size.width, r.size.height);
        if (!identity) rect = ctm.mapRect(rect);
        const qreal left = std::round(rect.left() * ratio);
        const qreal top = std::round(rect.top() * ratio);
        const qreal right = std::round(rect.right() * ratio);
        const qreal bottom = std::round(rect.bottom() * ratio);
        if (right <= left || bottom <= top) continue;
        QRectF snapped(left / ratio, top / ratio, (right - left) / ratio, (bottom - top) / ratio);
        if (!identity) snapped = back.mapRect(snapped);
        p.fillRect(snapped, inBrush);
      }
    }
  }
  if (inClear) p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QPointF ToBase(CGContextRef c, CGFloat x, CGFloat y) {
  return c->identityCTM ? QPointF(x, y) : CTM(c).map(QPointF(x, y));
}

// A user-space path made now, in base coordinates.
CGContext::Path BasePath(CGContextRef c, const QPainterPath& inUser) {
  CGContext::Path path;
  path.Append(CTM(c).map(inUser));
  path.EndSubpath();
  return path;
}

QRectF UserBox(CGContextRef c, const CGContext::Path& inPath) { return CTM(c).inverted().mapRect(inPath.Bounds()); }

}  // namespace

namespace {

// The room of the last context's lists on this thread, taken by the next (a context lives for one draw).
struct SpareRoom {
  std::vector<CGContext::PathElement> elements;
  std::vector<QPointF> dots;
  std::vector<QPointF> line;
  std::vector<CGContext::Level> saved;
};

SpareRoom& Spare() {
  thread_local SpareRoom sSpare;
  return sSpare;
}

}  // namespace

TBCGContextScope::TBCGContextScope(QPainter& inPainter, std::vector<TBDrawingCall>* inRecording) {
  SpareRoom& spare = Spare();
  mContext.path.elements.swap(spare.elements);
  mContext.path.dots.swap(spare.dots);
  mContext.line.swap(spare.line);
  mContext.saved.swap(spare.saved);
  mContext.painter = &inPainter;
  // The device pixels per layout pixel of what is painted on (a widget rendered into an image of another
  // ratio paints at the image's): the painter's own scale, its world transform being the identity here.
  const qreal scale = std::sqrt(std::fabs(inPainter.deviceTransform().determinant()) /
                                std::max(std::fabs(inPainter.worldTransform().determinant()), 1e-12));
  mContext.ratio = scale > 0 && std::isfinite(scale) ? scale : 1.0;
  CTMChanged(&mContext);
  mContext.recording = inRecording;
  // Every view's draw starts in the same font: made once while the installed families stay the same.
  struct StartFont {
    UInt32 generation = 0;
    QFont font;
  };
  static auto* sStart = new StartFont;  // kept to the end: a font must not outlive the font engines at exit
  if (const UInt32 generation = FontGeneration(); generation != sStart->generation || sStart->generation == 0) {
    sStart->font = QFont(FamilyForName(QString()));
    sStart->font.setPixelSize(12);
    sStart->generation = generation;
  }
  mContext.state.font = sStart->font;
  inPainter.save();
}

TBCGContextScope::~TBCGContextScope() {
  for (const CGContext::Level& level : mContext.saved)
    if (level.painterSaved) mContext.painter->restore();
  mContext.painter->restore();
  // The room goes back for the next context (a context inside this one's draw found none and made its own).
  SpareRoom& spare = Spare();
  mContext.path.Clear();
  mContext.saved.clear();
  if (mContext.path.elements.capacity() > spare.elements.capacity()) mContext.path.elements.swap(spare.elements);
  if (mContext.path.dots.capacity() > spare.dots.capacity()) mContext.path.dots.swap(spare.dots);
  if (mContext.line.capacity() > spare.line.capacity()) mContext.line.swap(spare.line);
  if (mContext.saved.capacity() > spare.saved.capacity()) mContext.saved.swap(spare.saved);
}

}  // namespace platform::toolbox

void CGContext::Path::Clear() {
  elements.clear();
  dots.clear();
  curves = false;
  subpathHasLength = false;
  subpathHasSegment = false;
}

void CGContext::Path::EndSubpath() {
  if (subpathHasSegment && !subpathHasLength) dots.push_back(start);
  subpathHasSegment = false;
  subpathHasLength = false;
}

void CGContext::Path::MoveTo(const QPointF& inPoint) {
  EndSubpath();
  elements.push_back(PathElement{PathElement::kMove, inPoint});
  current = start = inPoint;
}

void CGContext::Path::LineTo(const QPointF& inPoint) {
  if (elements.empty()) MoveTo(inPoint);
  if (inPoint.x() != current.x() || inPoint.y() != current.y()) subpathHasLength = true;
  subpathHasSegment = true;
  elements.push_back(PathElement{PathElement::kLine, inPoint});
  current = inPoint;
}

void CGContext::Path::CubicTo(const QPointF& inControl1, const QPointF& inControl2, const QPointF& inEnd) {
  if (elements.empty()) MoveTo(inEnd);
  subpathHasSegment = true;
  subpathHasLength = true;
  curves = true;
  elements.push_back(PathElement{PathElement::kCurve, inControl1});
  elements.push_back(PathElement{PathElement::kCurve, inControl2});
  elements.push_back(PathElement{PathElement::kCurve, inEnd});
  current = inEnd;
}

void CGContext::Path::Close() {
  if (elements.empty()) return;
  subpathHasSegment = true;
  elements.push_back(PathElement{PathElement::kClose, start});
  current = start;
}

void CGContext::Path::Append(const QPainterPath& inBase) {
  for (int i = 0; i < inBase.elementCount(); ++i) {
    const QPainterPath::Element e = inBase.elementAt(i);
    const QPointF point(e.x, e.y);
    if (e.isMoveTo()) {
      MoveTo(point);
    } else if (e.isLineTo()) {
      LineTo(point);
    } else if (e.isCurveTo() && i + 2 < inBase.elementCount()) {
      const QPainterPath::Element second = inBase.elementAt(i + 1);
      const QPainterPath::Element end = inBase.elementAt(i + 2);
      CubicTo(point, QPointF(second.x, second.y), QPointF(end.x, end.y));
      i += 2;
    }
  }
}

QPainterPath CGContext::Path::ToPainterPath(Qt::FillRule inRule) const {
  QPainterPath path;
  path.setFillRule(inRule);
  for (size_t i = 0; i < elements.size(); ++i) {
    const PathElement& e = elements[i];
    switch (e.kind) {
      case PathElement::kMove:
        path.moveTo(e.point);
        break;
      case PathElement::kLine:
        path.lineTo(e.point);
        break;
      case PathElement::kCurve:
        if (i + 2 < elements.size()) path.cubicTo(e.point, elements[i + 1].point, elements[i + 2].point);
        i += 2;
        break;
      case PathElement::kClose:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

QRectF CGContext::Path::Bounds() const {
  if (elements.empty()) return {};
  qreal left = elements.front().point.x(), right = left, top = elements.front().point.y(), bottom = top;
  for (const PathElement& e : elements) {
    left = std::min(left, e.point.x());
    right = std::max(right, e.point.x());
    top = std::min(top, e.point.y());
    bottom = std::max(bottom, e.point.y());
  }
  return QRectF(left, top, right - left, bottom - top);
}

namespace platform::toolbox {

void RecordCall(CGContextRef c, const char* inCall, std::initializer_list<double> inArgs, const std::string& inText) {
  if (c == nullptr || c->recording == nullptr) return;
  c->recording->push_back(TBDrawingCall{inCall, std::vector<double>(inArgs), inText});
}

bool ContextAntialiased(CGContextRef c) { return Antialiased(c); }

void BeginPainterDrawing(CGContextRef c) {
  if (c->appliedAlpha != c->state.alpha) {
    c->painter->setOpacity(c->state.alpha);
    c->appliedAlpha = c->state.alpha;
  }
}

void EndPainterDrawing(CGContextRef c) { c->strokePenApplied = false; }

QString FamilyForName(const QString& inName) {
  // Each name is looked up once while the families stay the same: the database's list is costly to make,
  // and views select their fonts at every drawing.
  static auto* sFound = new QHash<QString, QString>;
  static UInt32 sGeneration = 0;
  if (const UInt32 generation = FontGeneration(); generation != sGeneration) {
    sFound->clear();
    sGeneration = generation;
  }
  if (const auto found = sFound->constFind(inName); found != sFound->cend()) return *found;
  QString family = inName;
  if (inName.isEmpty() || !QFontDatabase::families().contains(inName)) {
    family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (family.isEmpty()) family = QStringLiteral("DejaVu Sans");
  }
  sFound->insert(inName, family);
  return family;
}


}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- State ---

void CGContextSaveGState(CGContextRef c) {
  if (c == nullptr) return;
  Record(c, "SaveGState", {});
  c->saved.push_back(CGContext::Level{c->state, c->painter->worldTransform(), false, c->clipFollowsSmoothing});
}

void CGContextRestoreGState(CGContextRef c) {
  if (c == nullptr || c->saved.empty()) return;
  Record(c, "RestoreGState", {});
  CGContext::Level& level = c->saved.back();
  c->state = level.state;
  if (level.painterSaved) {
    c->painter->restore();
    c->clipFollowsSmoothing = level.clipFollowsSmoothing;
  }
  if (c->painter->worldTransform() != level.ctm) c->painter->setWorldTransform(level.ctm);
  c->saved.pop_back();
  c->ForgetPaintState();
  CTMChanged(c);
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetRGBFillColor", {red, green, blue, alpha});
  c->state.fill = SolidBrush(Colour(red, green, blue, alpha));
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetRGBStrokeColor", {red, green, blue, alpha});
  c->state.stroke = Colour(red, green, blue, alpha);
}

void CGContextSetGrayFillColor(CGContextRef c, CGFloat gray, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetGrayFillColor", {gray, alpha});
  c->state.fill = SolidBrush(Colour(gray, gray, gray, alpha));
}

void CGContextSetGrayStrokeColor(CGContextRef c, CGFloat gray, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetGrayStrokeColor", {gray, alpha});
  c->state.stroke = Colour(gray, gray, gray, alpha);
}

void CGContextSetAlpha(CGContextRef c, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetAlpha", {alpha});
  c->state.alpha = std::isfinite(alpha) ? std::clamp<qreal>(alpha, 0, 1) : 1;
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
  if (c == nullptr || !std::isfinite(width) || width < 0) return;
  Record(c, "SetLineWidth", {width});
  c->state.lineWidth = width;
}

void CGContextSetLineCap(CGContextRef c, CGLineCap cap) {
  if (c == nullptr) return;
  Record(c, "SetLineCap", {static_cast<double>(cap)});
  c->state.cap = cap;
}

void CGContextSetLineJoin(CGContextRef c, CGLineJoin join) {
  if (c == nullptr) return;
  Record(c, "SetLineJoin", {static_cast<double>(join)});
  c->state.join = join;
}

void CGContextSetMiterLimit(CGContextRef c, CGFloat limit) {
  if (c == nullptr) return;
  c->state.miterLimit = limit;
}

void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat lengths[], size_t count) {
  if (c == nullptr) return;
  c->state.dash.clear();
  c->state.dashPhase = phase;
  if (lengths == nullptr) return;
  for (size_t i = 0; i < count; ++i) c->state.dash.push_back(lengths[i]);
  if (c->state.dash.size() % 2 == 1) c->state.dash.append(c->state.dash);  // Qt wants pairs
}

void CGContextSetShouldAntialias(CGContextRef c, bool shouldAntialias) {
  if (c == nullptr) return;
  Record(c, "SetShouldAntialias", {shouldAntialias ? 1.0 : 0.0});
  c->state.antialias = shouldAntialias;
}

void CGContextSetAllowsAntialiasing(CGContextRef c, bool allowsAntialiasing) {
  if (c == nullptr) return;
  c->state.allowsAntialias = allowsAntialiasing;
}

void CGContextSetInterpolationQuality(CGContextRef c, int quality) {
  if (c == nullptr) return;
  c->state.interpolate = quality != 1;
}

// --- The transform ---

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
  if (c == nullptr) return;
  Record(c, "TranslateCTM", {tx, ty});
  c->painter->translate(tx, ty);
  CTMChanged(c);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  if (c == nullptr) return;
  Record(c, "ScaleCTM", {sx, sy});
  c->painter->scale(sx, sy);
  CTMChanged(c);
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
  if (c == nullptr) return;
  Record(c, "RotateCTM", {angle});
  c->painter->rotate(angle * 180.0 / std::numbers::pi);
  CTMChanged(c);
}

void CGContextConcatCTM(CGContextRef c, CGAffineTransform transform) {
  if (c == nullptr) return;
  Record(c, "ConcatCTM", {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty});
  c->painter->setWorldTransform(QtTransform(transform), true);
  CTMChanged(c);
}

CGAffineTransform CGContextGetCTM(CGContextRef c) {
  return c != nullptr ? CGTransform(CTM(c)) : CGAffineTransformIdentity;
}

// --- Paths ---

void CGContextBeginPath(CGContextRef c) {
  if (c == nullptr) return;
  c->path.Clear();
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c == nullptr) return;
  Record(c, "MoveToPoint", {x, y});
  c->path.MoveTo(ToBase(c, x, y));
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c == nullptr) return;
  Record(c, "AddLineToPoint", {x, y});
  c->path.LineTo(ToBase(c, x, y));
}

void CGContextAddLines(CGContextRef c, const CGPoint points[], size_t count) {
  if (c == nullptr || points == nullptr || count == 0) return;
  Record(c, "AddLines", {static_cast<double>(count)});
  CGContext::Path& path = c->path;
  path.MoveTo(ToBase(c, points[0].x, points[0].y));
  if (!c->identityCTM) {
    path.elements.reserve(path.elements.size() + count);
    for (size_t i = 1; i < count; ++i) path.LineTo(ToBase(c, points[i].x, points[i].y));
    return;
  }
  // A waveform's thousands of points: the lines appended in one pass.
  const size_t base = path.elements.size();
  path.elements.resize(base + count - 1);
  CGContext::PathElement* next = path.elements.data() + base;
  QPointF previous = path.current;
  bool length = false;
  for (size_t i = 1; i < count; ++i) {
    const QPointF point(points[i].x, points[i].y);
    length = length || point.x() != previous.x() || point.y() != previous.y();
    *next++ = CGContext::PathElement{CGContext::PathElement::kLine, point};
    previous = point;
  }
  if (count > 1) {
    path.current = previous;
    path.subpathHasSegment = true;
    path.subpathHasLength = path.subpathHasLength || length;
  }
}

void CGContextAddCurveToPoint(CGContextRef c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x,
                              CGFloat y) {
  if (c == nullptr) return;
  c->path.CubicTo(ToBase(c, cp1x, cp1y), ToBase(c, cp2x, cp2y), ToBase(c, x, y));
}

void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y) {
  if (c == nullptr) return;
  // The cubic of the same curve.
  const QPointF from = c->path.Empty() ? ToBase(c, x, y) : c->path.current;
  const QPointF control = ToBase(c, cpx, cpy);
  const QPointF to = ToBase(c, x, y);
  c->path.CubicTo(from + 2.0 / 3.0 * (control - from), to + 2.0 / 3.0 * (control - to), to);
}

void CGContextAddRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "AddRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  c->path.Append(CTM(c).map(user));
}

void CGContextAddRects(CGContextRef c, const CGRect rects[], size_t count) {
  if (c == nullptr || rects == nullptr) return;
  for (size_t i = 0; i < count; ++i) CGContextAddRect(c, rects[i]);
}

void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                     int clockwise) {
  if (c == nullptr || !std::isfinite(radius) || radius < 0) return;
  Record(c, "AddArc", {x, y, radius, startAngle, endAngle, static_cast<double>(clockwise)});
  constexpr double kTwoPi = 2 * std::numbers::pi;
  double sweep = static_cast<double>(endAngle) - startAngle;
  if (clockwise != 0) {
    while (sweep > 0) sweep -= kTwoPi;
    if (sweep < -kTwoPi) sweep = -kTwoPi;
  } else {
    while (sweep < 0) sweep += kTwoPi;
    if (sweep > kTwoPi) sweep = kTwoPi;
  }
  // Cubic pieces of at most a quarter turn each.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto at = [&](double inAngle) {
    return ToBase(c, static_cast<CGFloat>(x + radius * std::cos(inAngle)),
                  static_cast<CGFloat>(y + radius * std::sin(inAngle)));
  };
  const QPointF start = at(startAngle);
  if (c->path.Empty()) {
    c->path.MoveTo(start);
  } else {
    c->path.LineTo(start);
  }
  if (radius == 0 || sweep == 0) return;
  double angle = startAngle;
  for (int i = 0; i < pieces; ++i) {
    const double next = angle + step;
    const QPointF control1 = ToBase(c, static_cast<CGFloat>(x + radius * (std::cos(angle) - k * std::sin(angle))),
                                    static_cast<CGFloat>(y + radius * (std::sin(angle) + k * std::cos(angle))));
    const QPointF control2 = ToBase(c, static_cast<CGFloat>(x + radius * (std::cos(next) + k * std::sin(next))),
                                    static_cast<CGFloat>(y + radius * (std::sin(next) - k * std::cos(next))));
    c->path.CubicTo(control1, control2, at(next));
    angle = next;
  }
}

void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) {
  if (c == nullptr) return;
  const CGPoint current = CGContextGetPathCurrentPoint(c);
  const double ax = current.x - x1, ay = current.y - y1, bx = x2 - x1, by = y2 - y1;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double cross = ax * by - ay * bx;
  if (c->path.Empty() || la == 0 || lb == 0 || std::fabs(cross) < 1e-9 || radius <= 0) {
    CGContextAddLineToPoint(c, x1, y1);
    return;
  }
  const double cosine = (ax * bx + ay * by) / (la * lb);
  const double half = std::acos(std::clamp(cosine, -1.0, 1.0)) / 2;
  const double distance = radius / std::tan(half);
  const QPointF t1(x1 + ax / la * distance, y1 + ay / la * distance);
  const QPointF t2(x1 + bx / lb * distance, y1 + by / lb * distance);
  // The centre lies along the bisector, radius / sin(half) from the corner.
  const double ux = ax / la + bx / lb, uy = ay / la + by / lb;
  const double lu = std::hypot(ux, uy);
  const double centreDistance = radius / std::sin(half);
  const double cx = x1 + ux / lu * centreDistance, cy = y1 + uy / lu * centreDistance;
  CGContextAddLineToPoint(c, static_cast<CGFloat>(t1.x()), static_cast<CGFloat>(t1.y()));
  const double start = std::atan2(t1.y() - cy, t1.x() - cx);
  const double end = std::atan2(t2.y() - cy, t2.x() - cx);
  CGContextAddArc(c, static_cast<CGFloat>(cx), static_cast<CGFloat>(cy), radius, static_cast<CGFloat>(start),
                  static_cast<CGFloat>(end), cross > 0 ? 0 : 1);
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "AddEllipseInRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addEllipse(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  c->path.Append(CTM(c).map(user));
}

void CGContextClosePath(CGContextRef c) {
  if (c == nullptr) return;
  c->path.Close();
}

bool CGContextIsPathEmpty(CGContextRef c) { return c == nullptr || c->path.Empty(); }

CGPoint CGContextGetPathCurrentPoint(CGContextRef c) {
  if (c == nullptr || c->path.Empty()) return CGPointZero;
  const QPointF point = CTM(c).inverted().map(c->path.current);
  return CGPointMake(static_cast<CGFloat>(point.x()), static_cast<CGFloat>(point.y()));
}

CGRect CGContextGetPathBoundingBox(CGContextRef c) {
  if (c == nullptr || c->path.Empty()) return CGRectNull;
  const QRectF box = UserBox(c, c->path);
  return CGRectMake(static_cast<CGFloat>(box.x()), static_cast<CGFloat>(box.y()), static_cast<CGFloat>(box.width()),
                    static_cast<CGFloat>(box.height()));
}

// --- Painting ---

void CGContextStrokePath(CGContextRef c) {
  if (c == nullptr) return;
  c->path.EndSubpath();
  if (c->recording != nullptr) {
    const QRectF box = UserBox(c, c->path);
    Record(c, "StrokePath", {box.x(), box.y(), box.width(), box.height()});
  }
  Stroke(c, c->path, c->state.lineWidth);
  c->path.Clear();
}

void CGContextFillPath(CGContextRef c) {
  if (c == nullptr) return;
  if (c->recording != nullptr) {
    const QRectF box = UserBox(c, c->path);
    Record(c, "FillPath", {box.x(), box.y(), box.width(), box.height()});
  }
  Fill(c, c->path, Qt::WindingFill);
  c->path.Clear();
}

void CGContextEOFillPath(CGContextRef c) {
  if (c == nullptr) return;
  Record(c, "EOFillPath", {});
  Fill(c, c->path, Qt::OddEvenFill);
  c->path.Clear();
}

void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode) {
  if (c == nullptr) return;
  c->path.EndSubpath();
  if (mode == kCGPathFill || mode == kCGPathFillStroke) Fill(c, c->path, Qt::WindingFill);
  if (mode == kCGPathEOFill || mode == kCGPathEOFillStroke) Fill(c, c->path, Qt::OddEvenFill);
  if (mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke) {
    Stroke(c, c->path, c->state.lineWidth);
  }
  Record(c, "DrawPath", {static_cast<double>(mode)});
  c->path.Clear();
}

namespace {

// CGContextFillRect but for its usual case: recorded, through the CTM, or with the painter's smoothing
// or opacity to be set first. Out of line, so that the usual case keeps the rectangle in registers.
[[gnu::noinline]] void FillRectOtherwise(CGContextRef c, CGRect rect) {
  if (c->recording != nullptr) RecordRect(c, "FillRect", rect);
  if (c->plainSpace && !Antialiased(c)) {
    ApplyPaintState(c, false);
    FillPixels(c, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, c->state.fill);
  } else {
    FillRects(c, &rect, 1, c->state.fill, false);
  }
}

}  // namespace

void CGContextFillRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  if (c->recording != nullptr || !c->plainSpace || Antialiased(c) || c->appliedSmooth != 0 ||
      c->appliedAlpha != c->state.alpha) {
    FillRectOtherwise(c, rect);
    return;
  }
  // The views' usual case: the rectangle's pixels, the painter set up for them already.
  FillPixels(c, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, c->state.fill);
}

void CGContextFillRects(CGContextRef c, const CGRect rects[], size_t count) {
  if (c == nullptr || rects == nullptr) return;
  for (size_t i = 0; i < count; ++i) RecordRect(c, "FillRect", rects[i]);
  FillRects(c, rects, count, c->state.fill, false);
}

void CGContextClearRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "ClearRect", rect);
  FillRects(c, &rect, 1, QBrush(QColor(0, 0, 0, 0)), true);
}

void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width) {
  if (c == nullptr) return;
  RecordRect(c, "StrokeRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  Stroke(c, BasePath(c, user), width);
}

void CGContextStrokeRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  CGContextStrokeRectWithWidth(c, rect, c->state.lineWidth);
}

void CGContextFillEllipseInRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "FillEllipseInRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addEllipse(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  Fill(c, BasePath(c, user), Qt::WindingFill);
}

void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "StrokeEllipseInRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addEllipse(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  Stroke(c, BasePath(c, user), c->state.lineWidth);
}

void CGContextStrokeLineSegments(CGContextRef c, const CGPoint points[], size_t count) {
  if (c == nullptr || points == nullptr) return;
  Record(c, "StrokeLineSegments", {static_cast<double>(count)});
  CGContext::Path segments;
  for (size_t i = 0; i + 1 < count; i += 2) {
    segments.MoveTo(ToBase(c, points[i].x, points[i].y));
    segments.LineTo(ToBase(c, points[i + 1].x, points[i + 1].y));
  }
  segments.EndSubpath();
  Stroke(c, segments, c->state.lineWidth);
}

// --- Clipping ---

namespace {

// The painter saved with the innermost saved state before its clip changes (its restore gives the clip back).
void KeepPainterClip(CGContextRef c) {
  if (c->saved.empty() || c->saved.back().painterSaved) return;
  c->painter->save();
  c->saved.back().painterSaved = true;
}

}  // namespace

void CGContextClipToRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "ClipToRect", rect);
  rect = CGRectStandardize(rect);
  KeepPainterClip(c);
  if (CTM(c).type() > QTransform::TxScale) c->clipFollowsSmoothing = true;
  c->painter->setClipRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height), Qt::IntersectClip);
}

void CGContextClipToRects(CGContextRef c, const CGRect rects[], size_t count) {
  if (c == nullptr || rects == nullptr) return;
  QPainterPath user;
  for (size_t i = 0; i < count; ++i) {
    const CGRect r = CGRectStandardize(rects[i]);
    user.addRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
  }
  KeepPainterClip(c);
  c->clipFollowsSmoothing = true;
  c->painter->setClipPath(user, Qt::IntersectClip);
}

namespace {

void ClipToPath(CGContextRef c, Qt::FillRule inRule) {
  const QPainterPath base = c->path.ToPainterPath(inRule);
  const QTransform ctm = CTM(c);
  KeepPainterClip(c);
  c->clipFollowsSmoothing = true;
  c->painter->setWorldTransform(QTransform());
  c->painter->setClipPath(base, Qt::IntersectClip);
  c->painter->setWorldTransform(ctm);
  c->path.Clear();
}

}  // namespace

void CGContextClip(CGContextRef c) {
  if (c == nullptr) return;
  Record(c, "Clip", {});
  ClipToPath(c, Qt::WindingFill);
}

void CGContextEOClip(CGContextRef c) {
  if (c == nullptr) return;
  Record(c, "EOClip", {});
  ClipToPath(c, Qt::OddEvenFill);
}

CGRect CGContextGetClipBoundingBox(CGContextRef c) {
  if (c == nullptr) return CGRectNull;
  QRectF box;
  if (c->painter->hasClipping()) {
    box = c->painter->clipBoundingRect();
    if (c->hasAreaBox) box &= CTM(c).inverted().mapRect(c->areaBox);
  } else if (c->hasAreaBox) {
    box = CTM(c).inverted().mapRect(c->areaBox);
  } else if (c->painter->device() != nullptr) {
    QPaintDevice* device = c->painter->device();
    box = CTM(c).inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
  }
  return CGRectMake(static_cast<CGFloat>(box.x()), static_cast<CGFloat>(box.y()), static_cast<CGFloat>(box.width()),
                    static_cast<CGFloat>(box.height()));
}

// --- Text ---

void CGContextSelectFont(CGContextRef c, const char* name, CGFloat size, CGTextEncoding) {
  if (c == nullptr) return;
  const QString requested = name != nullptr ? QString::fromUtf8(name) : QString();
  const QString family = FamilyForName(requested);
  Record(c, "SelectFont", {size}, requested.toStdString());
  c->state.font = QFont(family);
  c->state.fontSize = std::isfinite(size) && size > 0 ? size : 12;
  c->state.font.setPixelSize(std::max(1, static_cast<int>(std::lround(c->state.fontSize))));
}

void CGContextSetFontSize(CGContextRef c, CGFloat size) {
  if (c == nullptr || !std::isfinite(size) || size <= 0) return;
  Record(c, "SetFontSize", {size});
  c->state.fontSize = size;
  c->state.font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
}

void CGContextSetCharacterSpacing(CGContextRef c, CGFloat spacing) {
  if (c == nullptr || !std::isfinite(spacing)) return;
  Record(c, "SetCharacterSpacing", {spacing});
  c->state.characterSpacing = spacing;
}

void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode) {
  if (c == nullptr) return;
  Record(c, "SetTextDrawingMode", {static_cast<double>(mode)});
  c->state.textMode = mode;
}

void CGContextSetTextMatrix(CGContextRef c, CGAffineTransform t) {
  if (c == nullptr) return;
  Record(c, "SetTextMatrix", {t.a, t.b, t.c, t.d, t.tx, t.ty});
  c->state.textMatrix = t;
}

CGAffineTransform CGContextGetTextMatrix(CGContextRef c) {
  return c != nullptr ? c->state.textMatrix : CGAffineTransformIdentity;
}

void CGContextSetTextPosition(CGContextRef c, CGFloat x, CGFloat y) {
  if (c == nullptr) return;
  c->state.textMatrix.tx = x;
  c->state.textMatrix.ty = y;
}

CGPoint CGContextGetTextPosition(CGContextRef c) {
  if (c == nullptr) return CGPointZero;
  return CGPointMake(c->state.textMatrix.tx, c->state.textMatrix.ty);
}

void CGContextShowText(CGContextRef c, const char* string, size_t length) {
  if (c == nullptr || string == nullptr) return;
  const QString text = TextOfBytes(string, length);
  const CGAffineTransform& tm = c->state.textMatrix;
  Record(c, "ShowText", {tm.tx, tm.ty, c->state.fontSize}, text.toStdString());
  NoteDrawnText(text);
  QFont font = c->state.font;
  if (c->state.characterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, c->state.characterSpacing);
  // A text measured without ink and then shown (how a line is justified) is shaped for its width once.
  // Kept for the process's life: a font must not outlive the application's font engines at exit.
  struct Measured {
    QFont font;
    QString text;
    qreal advance = 0;
    UInt32 generation = 0;
  };
  static auto* sMeasured = new Measured;
  const UInt32 generation = FontGeneration();
  if (text != sMeasured->text || font != sMeasured->font || generation != sMeasured->generation) {
    sMeasured->advance = QFontMetricsF(font).horizontalAdvance(text);
    sMeasured->text = text;
    sMeasured->font = font;
    sMeasured->generation = generation;
  }
  const qreal advance = sMeasured->advance;
  if (c->state.textMode != kCGTextInvisible && !text.isEmpty()) {
    QPainter& p = *c->painter;
    p.save();
    // Glyph space (y up) flipped into Qt's (y down), then the text matrix with the text position, then
    // the CTM.
    p.setWorldTransform(QTransform::fromScale(1, -1) * QtTransform(tm) * p.worldTransform());
    p.setRenderHint(QPainter::TextAntialiasing, Antialiased(c));
    p.setOpacity(c->state.alpha);
    p.setFont(font);
    p.setPen(c->state.textMode == kCGTextStroke ? c->state.stroke : c->state.fill.color());
    DrawTextLine(p, QPointF(0, 0), text);
    p.restore();
    c->ForgetPaintState();
  }
  c->state.textMatrix.tx = static_cast<CGFloat>(tm.tx + advance * tm.a);
  c->state.textMatrix.ty = static_cast<CGFloat>(tm.ty + advance * tm.b);
}

void CGContextShowTextAtPoint(CGContextRef c, CGFloat x, CGFloat y, const char* string, size_t length) {
  if (c == nullptr) return;
  CGContextSetTextPosition(c, x, y);
  CGContextShowText(c, string, length);
}

// --- Output ---

void CGContextFlush(CGContextRef) {}
void CGContextSynchronize(CGContextRef) {}
