// QuickDraw text in the current port: the pen, colours and font of the port, drawn while a view draws.
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Graphics/TBTextLines.h"
#include "Toolbox/Qt/TBQtText.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Qt/Host/TBUiDump.h"

namespace platform::toolbox {
namespace {

GrafPtr CurrentPort() {
  GrafPtr port = nullptr;
  GetPort(&port);
  return port;
}

SInt16 Clamp16(double inValue) {
  return static_cast<SInt16>(std::clamp<double>(std::round(inValue), -32768, 32767));
}

// Draws the text at the pen (while a view draws) and moves the pen by its width.
void DrawAtPen(const QString& inText) {
  GrafPtr port = CurrentPort();
  if (port == nullptr) return;
  const QFont font = PortFont(port);
  // Measured with the same PortFont that draws, so the pen moves by what StringWidth reports,
  // apart from rounding.
  const qreal width = QFontMetricsF(font).horizontalAdvance(inText);
  // Outside a view's drawing the text isn't painted, but the pen still advances below, so code
  // that lays out text by the pen gets the same positions.
  if (auto* context = static_cast<CGContextRef>(port->drawing); context != nullptr && !inText.isEmpty()) {
    const RGBColor& c = port->foreColor;
    NoteDrawnText(inText);
    if (context->recording != nullptr) {
      RecordCall(context, "DrawString",
                 {static_cast<double>(port->pen.h), static_cast<double>(port->pen.v),
                  static_cast<double>(font.pixelSize()), static_cast<double>(port->textFace),
                  static_cast<double>(c.red), static_cast<double>(c.green), static_cast<double>(c.blue)},
                 inText.toStdString());
    }
    QPainter& p = *context->painter;
    p.save();
    p.setWorldTransform(QTransform());  // the port's coordinates
    // Text is drawn opaque whatever opacity the context has set; restore brings that back.
    p.setOpacity(1);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    // The port's colours have 16 bits a channel, as fromRgba64 expects, so they pass through
    // unscaled.
    p.setPen(QColor::fromRgba64(c.red, c.green, c.blue));
    DrawTextLine(p, QPointF(port->pen.h, port->pen.v), inText);
    p.restore();
  }
  // The pen holds whole pixels: from 10, a width of 20.4 leaves it at 30, and the fraction isn't
  // carried into the next string.
  port->pen.h = Clamp16(port->pen.h + width);
}

// Offset and count are in bytes, not characters. The caller must make sure that the whole range is
// readable; a null buffer, a negative offset or a count of zero or less gives empty text.
QString TextOfBuffer(const void* inTextBuf, SInt16 inFirstByte, SInt16 inByteCount) {
  if (inTextBuf == nullptr || inFirstByte < 0 || inByteCount <= 0) return {};
  return TextOfBytes(static_cast<const char*>(inTextBuf) + inFirstByte, static_cast<size_t>(inByteCount));
}

// Needs neither a drawing context nor a port, and leaves the pen alone. Without a port it measures
// in PortFont's default, the system family at 12 pixels.
SInt16 WidthOf(const QString& inText) {
  return Clamp16(QFontMetricsF(PortFont(CurrentPort())).horizontalAdvance(inText));
}

}  // namespace
}  // namespace platform::toolbox

using namespace platform::toolbox;

// Point puts the vertical coordinate first, so MoveTo(10, 20) stores {20, 10}. Without a port the
// call does nothing.
void MoveTo(SInt16 inH, SInt16 inV) {
  if (GrafPtr port = CurrentPort()) port->pen = Point{inV, inH};
}

void Move(SInt16 inDH, SInt16 inDV) {
  if (GrafPtr port = CurrentPort()) {
    port->pen = Point{static_cast<SInt16>(port->pen.v + inDV), static_cast<SInt16>(port->pen.h + inDH)};
  }
}

// Without a port the answer is the origin, so the output is set whenever the pointer isn't null.
void GetPen(Point* outPoint) {
  if (outPoint == nullptr) return;
  GrafPtr port = CurrentPort();
  *outPoint = port != nullptr ? port->pen : Point{0, 0};
}

void RGBForeColor(const RGBColor* inColor) {
  if (GrafPtr port = CurrentPort(); port != nullptr && inColor != nullptr) port->foreColor = *inColor;
}

void RGBBackColor(const RGBColor* inColor) {
  if (GrafPtr port = CurrentPort(); port != nullptr && inColor != nullptr) port->backColor = *inColor;
}

// Falls back to black without a port, as GetBackColor does to white, so callers never read an
// unset colour.
void GetForeColor(RGBColor* outColor) {
  if (outColor == nullptr) return;
  GrafPtr port = CurrentPort();
  *outColor = port != nullptr ? port->foreColor : RGBColor{0, 0, 0};
}

void GetBackColor(RGBColor* outColor) {
  if (outColor == nullptr) return;
  GrafPtr port = CurrentPort();
  *outColor = port != nullptr ? port->backColor : RGBColor{65535, 65535, 65535};
}

void TextFont(SInt16 inFont) {
  if (GrafPtr port = CurrentPort()) port->textFont = inFont;
}

// Negative sizes are stored as 0, which PortFont turns into 12 pixels.
void TextSize(SInt16 inSize) {
  if (GrafPtr port = CurrentPort()) port->textSize = std::max<SInt16>(inSize, 0);
}

// Keeps the low seven bits, so 0x101 is stored as 0x01; the style bits PortFont tests are read
// from this value.
void TextFace(StyleParameter inFace) {
  if (GrafPtr port = CurrentPort()) port->textFace = static_cast<Style>(inFace & 0x7F);
}

void TextMode(SInt16 inMode) {
  if (GrafPtr port = CurrentPort()) port->textMode = inMode;
}

// Each metric is rounded by itself, so their sum can differ from the true line height: 11.4 and
// 3.4 become 11 and 3, 14 in all against 14.8.
void GetFontInfo(FontInfo* outInfo) {
  if (outInfo == nullptr) return;
  const QFontMetricsF metrics(PortFont(CurrentPort()));
  outInfo->ascent = Clamp16(metrics.ascent());
  outInfo->descent = Clamp16(metrics.descent());
  outInfo->widMax = Clamp16(metrics.maxWidth());
  outInfo->leading = Clamp16(metrics.leading());
}

void DrawString(ConstStr255Param inString) { DrawAtPen(TextOfPascal(inString)); }

void DrawText(const void* inTextBuf, SInt16 inFirstByte, SInt16 inByteCount) {
  DrawAtPen(TextOfBuffer(inTextBuf, inFirstByte, inByteCount));
}

SInt16 StringWidth(ConstStr255Param inString) { return WidthOf(TextOfPascal(inString)); }

// Reads its text through the same TextOfBuffer as DrawText, so equal arguments measure exactly the
// text that would be drawn.
SInt16 TextWidth(const void* inTextBuf, SInt16 inFirstByte, SInt16 inByteCount) {
  return WidthOf(TextOfBuffer(inTextBuf, inFirstByte, inByteCount));
}
