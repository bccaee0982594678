// Core Graphics contexts over QPainter.
#include "Toolbox/Qt/Graphics/TBCGContext.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPathStroker>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "CoreFoundation/CFString.h"
#include "Toolbox/Core/TBInternal.h"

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
  if (c->recording == nullptr) return;
  c->recording->push_back(TBDrawingCall{inCall, std::vector<double>(inArgs), inText});
}

void RecordRect(CGContextRef c, const char* inCall, const CGRect& r) {
  Record(c, inCall, {r.origin.x, r.origin.y, r.size.width, r.size.height});
}

bool Antialiased(CGContextRef c) { return c->state.antialias && c->state.allowsAntialias; }

// The CTM: the painter's world transform.
QTransform CTM(CGContextRef c) { return c->painter->worldTransform(); }

// The scale a stroke width takes through the transform.
qreal WidthScale(const QTransform& t) { return std::sqrt(std::fabs(t.determinant())); }

// The device width of an unsmoothed stroke.
int DeviceStrokeWidth(CGContextRef c, qreal inBaseWidth) {
  return std::max(1, static_cast<int>(std::lround(inBaseWidth * c->ratio)));
}

// Runs inPaint with the painter drawing in base coordinates (identity world transform), or in device
// pixels when inDevice is set.
template <class F>
void InBase(CGContextRef c, bool inDevice, F inPaint) {
  QPainter& p = *c->painter;
  p.save();
  p.setWorldTransform(inDevice ? QTransform::fromScale(1 / c->ratio, 1 / c->ratio) : QTransform());
  p.setRenderHint(QPainter::Antialiasing, !inDevice && Antialiased(c));
  p.setOpacity(c->state.alpha);
  inPaint(p);
  p.restore();
}

// A device coordinate on the grid of an unsmoothed stroke of that width: the pixel the coordinate lies
// in, and for even widths the centre between the pixels the stroke covers.
qreal GridCoordinate(qreal inDevice, int inWidth) {
  const qreal start = std::floor(inDevice + 1e-6);
  return (inWidth % 2 == 0) ? start + inWidth / 2 : start;
}

QPainterPath OnGrid(const QPainterPath& inBasePath, qreal inRatio, int inWidth) {
  QPainterPath path = inBasePath;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    path.setElementPositionAt(i, GridCoordinate(e.x * inRatio, inWidth), GridCoordinate(e.y * inRatio, inWidth));
  }
  return path;
}

QPen StrokePen(CGContextRef c, qreal inWidth) {
  QPen pen(c->state.stroke, inWidth);
  pen.setCapStyle(c->state.cap == kCGLineCapRound    ? Qt::RoundCap
                  : c->state.cap == kCGLineCapSquare ? Qt::SquareCap
                                                     : Qt::FlatCap);
  pen.setJoinStyle(c->state.join == kCGLineJoinRound   ? Qt::RoundJoin
                   : c->state.join == kCGLineJoinBevel ? Qt::BevelJoin
                                                       : Qt::MiterJoin);
  pen.setMiterLimit(c->state.miterLimit);
  if (!c->state.dash.isEmpty() && inWidth > 0) {
    QList<qreal> pattern;
    for (qreal length : c->state.dash) pattern.push_back(std::max<qreal>(length / inWidth, 1e-3));
    pen.setDashPattern(pattern);
    pen.setDashOffset(c->state.dashPhase / inWidth);
  }
  return pen;
}

void EndSubpath(CGContextRef c) {
  if (c->subpathHasSegment && !c->subpathHasLength) c->dots.push_back(c->subpathStart);
  c->subpathHasSegment = false;
  c->subpathHasLength = false;
}

void ClearPath(CGContextRef c) {
  c->path = QPainterPath();
  c->dots.clear();
  c->subpathHasSegment = false;
  c->subpathHasLength = false;
}

// The dots of zero-length subpaths, each a square (or a circle with round caps) of the line width.
void StrokeDots(CGContextRef c, qreal inBaseWidth) {
  if (c->dots.empty()) return;
  const bool smooth = Antialiased(c);
  InBase(c, !smooth, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(c->state.stroke);
    for (const QPointF& dot : c->dots) {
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

void Stroke(CGContextRef c, const QPainterPath& inBasePath, qreal inUserWidth) {
  const qreal width = inUserWidth * WidthScale(CTM(c));
  if (Antialiased(c)) {
    InBase(c, false, [&](QPainter& p) {
      p.setPen(StrokePen(c, width));
      p.setBrush(Qt::NoBrush);
      p.drawPath(inBasePath);
    });
  } else {
    const int deviceWidth = DeviceStrokeWidth(c, width);
    InBase(c, true, [&](QPainter& p) {
      p.setPen(StrokePen(c, deviceWidth));
      p.setBrush(Qt::NoBrush);
      p.drawPath(OnGrid(inBasePath, c->ratio, deviceWidth));
    });
  }
  StrokeDots(c, width);
}

bool AxisAligned(const QTransform& t) { return t.type() <= QTransform::TxScale; }

void Fill(CGContextRef c, QPainterPath inBasePath, Qt::FillRule inRule) {
  inBasePath.setFillRule(inRule);
  const bool smooth = Antialiased(c);
  InBase(c, !smooth, [&](QPainter& p) {
    if (smooth) {
      p.fillPath(inBasePath, c->state.fill);
      return;
    }
    QTransform toDevice = QTransform::fromScale(c->ratio, c->ratio);
    p.fillPath(toDevice.map(inBasePath), c->state.fill);
  });
}

// Fills user rectangles; unsmoothed, each snaps to device pixels.
void FillRects(CGContextRef c, const CGRect* inRects, size_t inCount, const QColor& inColour, bool inClear) {
  const QTransform ctm = CTM(c);
  const bool smooth = Antialiased(c) || !AxisAligned(ctm);
  InBase(c, !smooth, [&](QPainter& p) {
    if (inClear) p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (size_t i = 0; i < inCount; ++i) {
      const CGRect r = CGRectStandardize(inRects[i]);
      const QRectF user(r.origin.x, r.origin.y, r.size.width, r.size.height);
      if (smooth) {
        QPainterPath path;
        path.addRect(user);
        p.fillPath(ctm.map(path), inColour);
      } else {
        const QRectF device = ctm.mapRect(user);
        const qreal left = std::round(device.left() * c->ratio);
        const qreal top = std::round(device.top() * c->ratio);
        const qreal right = std::round(device.right() * c->ratio);
        const qreal bottom = std::round(device.bottom() * c->ratio);
        if (right > left && bottom > top) p.fillRect(QRectF(left, top, right - left, bottom - top), inColour);
      }
    }
  });
}

// The path in base coordinates of a user-space path made now.
QPainterPath ToBase(CGContextRef c, const QPainterPath& inUser) { return CTM(c).map(inUser); }

void AddToPath(CGContextRef c, const QPainterPath& inUserPath) {
  EndSubpath(c);
  c->path.addPath(ToBase(c, inUserPath));
}

}  // namespace

TBCGContextScope::TBCGContextScope(QPainter& inPainter, std::vector<TBDrawingCall>* inRecording) {
  mContext.painter = &inPainter;
  // The device pixels per layout pixel of what is painted on (a widget rendered into an image of another
  // ratio paints at the image's): the painter's own scale, its world transform being the identity here.
  const qreal scale = std::sqrt(std::fabs(inPainter.deviceTransform().determinant()) /
                                std::max(std::fabs(inPainter.worldTransform().determinant()), 1e-12));
  mContext.ratio = scale > 0 && std::isfinite(scale) ? scale : 1.0;
  mContext.recording = inRecording;
  mContext.state.font = QFont(FamilyForName(QString()));
  mContext.state.font.setPixelSize(12);
  inPainter.save();
}

TBCGContextScope::~TBCGContextScope() {
  for (size_t i = 0; i < mContext.saved.size(); ++i) mContext.painter->restore();
  mContext.painter->restore();
}

QString FamilyForName(const QString& inName) {
  if (!inName.isEmpty() && QFontDatabase::families().contains(inName)) return inName;
  const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  return system.isEmpty() ? QStringLiteral("DejaVu Sans") : system;
}

QString TextOfBytes(const char* inBytes, size_t inLength) {
  if (inBytes == nullptr || inLength == 0) return {};
  CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inBytes),
                                             static_cast<CFIndex>(inLength), kCFStringEncodingUTF8, false);
  if (text == nullptr) {
    text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inBytes),
                                   static_cast<CFIndex>(inLength), kCFStringEncodingMacRoman, false);
  }
  const QString result = QString::fromStdString(UTF8(text));
  if (text != nullptr) CFRelease(text);
  return result;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- State ---

void CGContextSaveGState(CGContextRef c) {
  if (c == nullptr) return;
  Record(c, "SaveGState", {});
  c->saved.push_back(c->state);
  c->painter->save();
}

void CGContextRestoreGState(CGContextRef c) {
  if (c == nullptr || c->saved.empty()) return;
  Record(c, "RestoreGState", {});
  c->state = c->saved.back();
  c->saved.pop_back();
  c->painter->restore();
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetRGBFillColor", {red, green, blue, alpha});
  c->state.fill = Colour(red, green, blue, alpha);
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetRGBStrokeColor", {red, green, blue, alpha});
  c->state.stroke = Colour(red, green, blue, alpha);
}

void CGContextSetGrayFillColor(CGContextRef c, CGFloat gray, CGFloat alpha) {
  if (c == nullptr) return;
  Record(c, "SetGrayFillColor", {gray, alpha});
  c->state.fill = Colour(gray, gray, gray, alpha);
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
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  if (c == nullptr) return;
  Record(c, "ScaleCTM", {sx, sy});
  c->painter->scale(sx, sy);
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
  if (c == nullptr) return;
  Record(c, "RotateCTM", {angle});
  c->painter->rotate(angle * 180.0 / std::numbers::pi);
}

void CGContextConcatCTM(CGContextRef c, CGAffineTransform transform) {
  if (c == nullptr) return;
  Record(c, "ConcatCTM", {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty});
  c->painter->setWorldTransform(QtTransform(transform), true);
}

CGAffineTransform CGContextGetCTM(CGContextRef c) {
  return c != nullptr ? CGTransform(CTM(c)) : CGAffineTransformIdentity;
}

// --- Paths ---

void CGContextBeginPath(CGContextRef c) {
  if (c == nullptr) return;
  ClearPath(c);
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c == nullptr) return;
  Record(c, "MoveToPoint", {x, y});
  EndSubpath(c);
  const QPointF point = CTM(c).map(QPointF(x, y));
  c->path.moveTo(point);
  c->subpathStart = point;
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c == nullptr) return;
  Record(c, "AddLineToPoint", {x, y});
  const QPointF point = CTM(c).map(QPointF(x, y));
  if (c->path.elementCount() == 0) {
    c->path.moveTo(point);
    c->subpathStart = point;
  }
  if (point != c->path.currentPosition()) c->subpathHasLength = true;
  c->subpathHasSegment = true;
  c->path.lineTo(point);
}

void CGContextAddLines(CGContextRef c, const CGPoint points[], size_t count) {
  if (c == nullptr || points == nullptr || count == 0) return;
  Record(c, "AddLines", {static_cast<double>(count)});
  std::vector<TBDrawingCall>* recording = c->recording;
  c->recording = nullptr;
  CGContextMoveToPoint(c, points[0].x, points[0].y);
  for (size_t i = 1; i < count; ++i) CGContextAddLineToPoint(c, points[i].x, points[i].y);
  c->recording = recording;
}

void CGContextAddCurveToPoint(CGContextRef c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x,
                              CGFloat y) {
  if (c == nullptr) return;
  const QTransform ctm = CTM(c);
  const QPointF end = ctm.map(QPointF(x, y));
  if (c->path.elementCount() == 0) c->path.moveTo(end);
  c->subpathHasSegment = true;
  c->subpathHasLength = true;
  c->path.cubicTo(ctm.map(QPointF(cp1x, cp1y)), ctm.map(QPointF(cp2x, cp2y)), end);
}

void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y) {
  if (c == nullptr) return;
  const QTransform ctm = CTM(c);
  const QPointF end = ctm.map(QPointF(x, y));
  if (c->path.elementCount() == 0) c->path.moveTo(end);
  c->subpathHasSegment = true;
  c->subpathHasLength = true;
  c->path.quadTo(ctm.map(QPointF(cpx, cpy)), end);
}

void CGContextAddRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "AddRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  AddToPath(c, user);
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
  const QTransform ctm = CTM(c);
  auto at = [&](double inAngle) { return QPointF(x + radius * std::cos(inAngle), y + radius * std::sin(inAngle)); };
  const QPointF start = ctm.map(at(startAngle));
  if (c->path.elementCount() == 0) {
    c->path.moveTo(start);
    c->subpathStart = start;
  } else {
    c->path.lineTo(start);
  }
  c->subpathHasSegment = true;
  if (radius > 0 && sweep != 0) c->subpathHasLength = true;
  double angle = startAngle;
  for (int i = 0; i < pieces; ++i) {
    const double next = angle + step;
    const QPointF p0 = at(angle);
    const QPointF p3 = at(next);
    const QPointF p1(p0.x() - k * radius * std::sin(angle), p0.y() + k * radius * std::cos(angle));
    const QPointF p2(p3.x() + k * radius * std::sin(next), p3.y() - k * radius * std::cos(next));
    c->path.cubicTo(ctm.map(p1), ctm.map(p2), ctm.map(p3));
    angle = next;
  }
}

void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) {
  if (c == nullptr) return;
  const CGPoint current = CGContextGetPathCurrentPoint(c);
  const double ax = current.x - x1, ay = current.y - y1, bx = x2 - x1, by = y2 - y1;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double cross = ax * by - ay * bx;
  if (c->path.elementCount() == 0 || la == 0 || lb == 0 || std::fabs(cross) < 1e-9 || radius <= 0) {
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
  AddToPath(c, user);
}

void CGContextClosePath(CGContextRef c) {
  if (c == nullptr || c->path.elementCount() == 0) return;
  c->subpathHasSegment = true;
  c->path.closeSubpath();
}

bool CGContextIsPathEmpty(CGContextRef c) { return c == nullptr || c->path.elementCount() == 0; }

CGPoint CGContextGetPathCurrentPoint(CGContextRef c) {
  if (c == nullptr || c->path.elementCount() == 0) return CGPointZero;
  const QPointF point = CTM(c).inverted().map(c->path.currentPosition());
  return CGPointMake(static_cast<CGFloat>(point.x()), static_cast<CGFloat>(point.y()));
}

CGRect CGContextGetPathBoundingBox(CGContextRef c) {
  if (c == nullptr || c->path.elementCount() == 0) return CGRectNull;
  const QRectF box = CTM(c).inverted().mapRect(c->path.boundingRect());
  return CGRectMake(static_cast<CGFloat>(box.x()), static_cast<CGFloat>(box.y()), static_cast<CGFloat>(box.width()),
                    static_cast<CGFloat>(box.height()));
}

// --- Painting ---

void CGContextStrokePath(CGContextRef c) {
  if (c == nullptr) return;
  EndSubpath(c);
  const QRectF box = CTM(c).inverted().mapRect(c->path.boundingRect());
  Record(c, "StrokePath", {box.x(), box.y(), box.width(), box.height()});
  Stroke(c, c->path, c->state.lineWidth);
  ClearPath(c);
}

void CGContextFillPath(CGContextRef c) {
  if (c == nullptr) return;
  const QRectF box = CTM(c).inverted().mapRect(c->path.boundingRect());
  Record(c, "FillPath", {box.x(), box.y(), box.width(), box.height()});
  Fill(c, c->path, Qt::WindingFill);
  ClearPath(c);
}

void CGContextEOFillPath(CGContextRef c) {
  if (c == nullptr) return;
  Record(c, "EOFillPath", {});
  Fill(c, c->path, Qt::OddEvenFill);
  ClearPath(c);
}

void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode) {
  if (c == nullptr) return;
  EndSubpath(c);
  const QPainterPath path = c->path;
  const std::vector<QPointF> dots = c->dots;
  if (mode == kCGPathFill || mode == kCGPathFillStroke) Fill(c, path, Qt::WindingFill);
  if (mode == kCGPathEOFill || mode == kCGPathEOFillStroke) Fill(c, path, Qt::OddEvenFill);
  if (mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke) {
    c->dots = dots;
    Stroke(c, path, c->state.lineWidth);
  }
  Record(c, "DrawPath", {static_cast<double>(mode)});
  ClearPath(c);
}

void CGContextFillRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "FillRect", rect);
  FillRects(c, &rect, 1, c->state.fill, false);
}

void CGContextFillRects(CGContextRef c, const CGRect rects[], size_t count) {
  if (c == nullptr || rects == nullptr) return;
  for (size_t i = 0; i < count; ++i) RecordRect(c, "FillRect", rects[i]);
  FillRects(c, rects, count, c->state.fill, false);
}

void CGContextClearRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "ClearRect", rect);
  FillRects(c, &rect, 1, QColor(0, 0, 0, 0), true);
}

void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width) {
  if (c == nullptr) return;
  RecordRect(c, "StrokeRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  const std::vector<QPointF> dots = std::move(c->dots);
  c->dots.clear();
  Stroke(c, ToBase(c, user), width);
  c->dots = dots;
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
  Fill(c, ToBase(c, user), Qt::WindingFill);
}

void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "StrokeEllipseInRect", rect);
  rect = CGRectStandardize(rect);
  QPainterPath user;
  user.addEllipse(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
  const std::vector<QPointF> dots = std::move(c->dots);
  c->dots.clear();
  Stroke(c, ToBase(c, user), c->state.lineWidth);
  c->dots = dots;
}

void CGContextStrokeLineSegments(CGContextRef c, const CGPoint points[], size_t count) {
  if (c == nullptr || points == nullptr) return;
  Record(c, "StrokeLineSegments", {static_cast<double>(count)});
  CGContextBeginPath(c);
  std::vector<TBDrawingCall>* recording = c->recording;
  c->recording = nullptr;
  for (size_t i = 0; i + 1 < count; i += 2) {
    CGContextMoveToPoint(c, points[i].x, points[i].y);
    CGContextAddLineToPoint(c, points[i + 1].x, points[i + 1].y);
  }
  CGContextStrokePath(c);
  c->recording = recording;
}

// --- Clipping ---

void CGContextClipToRect(CGContextRef c, CGRect rect) {
  if (c == nullptr) return;
  RecordRect(c, "ClipToRect", rect);
  rect = CGRectStandardize(rect);
  c->painter->setClipRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height), Qt::IntersectClip);
}

void CGContextClipToRects(CGContextRef c, const CGRect rects[], size_t count) {
  if (c == nullptr || rects == nullptr) return;
  QPainterPath user;
  for (size_t i = 0; i < count; ++i) {
    const CGRect r = CGRectStandardize(rects[i]);
    user.addRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
  }
  c->painter->setClipPath(user, Qt::IntersectClip);
}

namespace {

void ClipToPath(CGContextRef c, Qt::FillRule inRule) {
  QPainterPath base = c->path;
  base.setFillRule(inRule);
  const QTransform ctm = CTM(c);
  c->painter->setWorldTransform(QTransform());
  c->painter->setClipPath(base, Qt::IntersectClip);
  c->painter->setWorldTransform(ctm);
  ClearPath(c);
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
  QFont font = c->state.font;
  if (c->state.characterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, c->state.characterSpacing);
  const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
  if (c->state.textMode != kCGTextInvisible && !text.isEmpty()) {
    QPainter& p = *c->painter;
    p.save();
    // Glyph space (y up) flipped into Qt's (y down), then the text matrix with the text position, then
    // the CTM.
    p.setWorldTransform(QTransform::fromScale(1, -1) * QtTransform(tm) * p.worldTransform());
    p.setRenderHint(QPainter::TextAntialiasing, Antialiased(c));
    p.setOpacity(c->state.alpha);
    p.setFont(font);
    p.setPen(c->state.textMode == kCGTextStroke ? c->state.stroke : c->state.fill);
    p.drawText(QPointF(0, 0), text);
    p.restore();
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
