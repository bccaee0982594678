// Theme drawing: theme text boxes (HITheme's and the Appearance Manager's), frames, buttons and focus
// rings, with the style and palette of the look.
#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Graphics/TBTextLines.h"
#include "Toolbox/Qt/TBQtText.h"
#include "Toolbox/Qt/Host/TBUiDump.h"

namespace platform::toolbox {
namespace {

// A theme font and its metrics, kept while the installed families stay the same (the current port's font
// also while the port's text font, size and face stay the same).
struct FontEntry {
  // The FontGeneration() value the font and metrics were made under; EntryOf makes both again once
  // it differs.
  UInt32 generation = 0;
  // Whether there was a port, then its text font, size and face. Only EntryOf's
  // kThemeCurrentPortFont entry fills this in.
  std::tuple<bool, SInt16, SInt16, Style> port{false, 0, 0, 0};
  QFont font;
  QFontMetricsF metrics{QFont()};
};

// Callers keep the reference while they work: the map never moves or erases its entries. A later
// call for the same font ID may still write new values into the entry, so nothing read from it
// should be held across a change of port or of the installed fonts.
const FontEntry& EntryOf(ThemeFontID inFontID) {
  // Allocated once and never deleted, so no font is destroyed by static destructors at exit.
  static auto* sEntries = new std::map<ThemeFontID, FontEntry>;
  FontEntry& entry = (*sEntries)[inFontID];
  const UInt32 generation = FontGeneration();
  bool same = entry.generation == generation;
  if (inFontID == kThemeCurrentPortFont) {
    GrafPtr port = nullptr;
    GetPort(&port);
    // The leading bool keeps "no port" apart from a port whose fields are all zero: {false, 0, 0,
    // 0} is not equal to {true, 0, 0, 0}.
    std::tuple<bool, SInt16, SInt16, Style> text{false, 0, 0, 0};
    if (port != nullptr) text = {true, port->textFont, port->textSize, port->textFace};
    same = same && entry.port == text;
    entry.port = text;
  }
  // Font, metrics and generation change together here, so an entry's metrics match its font
  // whenever it is returned.
  if (!same) {
    entry.font = QtThemeFont(inFontID);
    entry.metrics = QFontMetricsF(entry.font);
    entry.generation = generation;
  }
  return entry;
}

// Null is tested first because CFGetTypeID needs a real object.
bool IsString(CFTypeRef inObject) { return inObject != nullptr && CFGetTypeID(inObject) == CFStringGetTypeID(); }

// NaN and infinities are turned away before a rectangle reaches the whole-pixel rounding and the
// placing arithmetic, neither of which has a meaningful result for them.
bool Finite(const HIRect& inRect) {
  return std::isfinite(inRect.origin.x) && std::isfinite(inRect.origin.y) && std::isfinite(inRect.size.width) &&
         std::isfinite(inRect.size.height);
}

// One line: line breaks shown as spaces.
QString OneLine(CFStringRef inString) {
  QString text = QtString(inString);
  for (QChar& c : text) {
    // Replaced one for one, so the length stays the same: "a\r\nb" becomes "a", two spaces and
    // "b".
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
  }
  return text;
}

// The advances of the latest lines of each theme font: boxes drawn at every poll (table cells, readouts)
// mostly show the texts they showed before, and a text that fits its box is measured once, not cut.
qreal AdvanceOf(ThemeFontID inFontID, const FontEntry& inFont, const QString& inText) {
  // The port's font changes with the port: its lines are not kept.
  if (inFontID == kThemeCurrentPortFont) return inFont.metrics.horizontalAdvance(inText);
  // One table serves all theme fonts, under a single generation: new installed fonts make every
  // kept advance stale at once.
  struct Kept {
    UInt32 generation = 0;
    // The font ID is part of the key since the same text has another advance in another font.
    QHash<QPair<ThemeFontID, QString>, qreal> advances;
  };
  static auto* sKept = new Kept;
  constexpr qsizetype kMostLines = 1024;
  // Tested before the lookup, so the table holds at most 1024 lines: the call that finds it full
  // empties it, measures its own text again and leaves one entry. The generation comes from the
  // entry passed in, which therefore has to be fresh from EntryOf.
  if (sKept->generation != inFont.generation || sKept->advances.size() >= kMostLines) {
    sKept->advances.clear();
    sKept->generation = inFont.generation;
  }
  const QPair<ThemeFontID, QString> key(inFontID, inText);
  if (const auto found = sKept->advances.constFind(key); found != sKept->advances.cend()) return *found;
  const qreal advance = inFont.metrics.horizontalAdvance(inText);
  sKept->advances.insert(key, advance);
  return advance;
}

// The grid of the font metrics' widths: a line fits a width when its advance is no wider on the 1/64-pixel
// grid, as their eliding compares it.
qreal OnGrid(qreal inWidth) { return std::round(inWidth * 64) / 64; }

// The line of advance inAdvance as it fits inWidth: cut with an ellipsis at the truncation's place when it
// is wider; its advance, measured again when it was cut.
QString FittedLine(ThemeFontID inFontID, const FontEntry& inFont, const QString& inText, qreal inAdvance,
                   HIThemeTextTruncation inTruncation, qreal inWidth, qreal* outAdvance, bool* outTruncated) {
  *outTruncated = false;
  *outAdvance = inAdvance;
  // For a width of 50.01 the grid gives 3201 / 64 = 50.015625, so an advance of 50.015 still
  // counts as fitting. Without the rounding, a box sized from a measured width could lose its last
  // letters to a tiny difference.
  if (inAdvance <= OnGrid(inWidth)) return inText;
  // Every truncation other than the middle one cuts at the end; callers have already sorted out
  // kHIThemeTextTruncationNone through Cuts.
  const QString cut = inFont.metrics.elidedText(
      inText, inTruncation == kHIThemeTextTruncationMiddle ? Qt::ElideMiddle : Qt::ElideRight, inWidth);
  // The eliding has the last word: if it gives the line back whole, nothing is reported as
  // truncated and the full advance stands.
  if (cut == inText) return cut;
  *outTruncated = true;
  *outAdvance = AdvanceOf(inFontID, inFont, cut);
  return cut;
}

// Whether a box of inWidth cuts its line to fit.
bool Cuts(HIThemeTextTruncation inTruncation, qreal inWidth) {
  // A width of zero or less means "no limit", not "no room": HIThemeGetTextDimensions passes 0 to
  // have the whole line measured.
  return inTruncation != kHIThemeTextTruncationNone && inWidth > 0;
}

// The line as it fits inWidth (see FittedLine); its advance when it had to be measured, else -1.
QString Fitted(ThemeFontID inFontID, const FontEntry& inFont, const QString& inText,
               HIThemeTextTruncation inTruncation, qreal inWidth, qreal* outAdvance, bool* outTruncated) {
  *outTruncated = false;
  *outAdvance = -1;
  // No measuring on this path. The -1 tells the caller to call AdvanceOf itself, and only if it
  // needs the width.
  if (!Cuts(inTruncation, inWidth)) return inText;
  return FittedLine(inFontID, inFont, inText, AdvanceOf(inFontID, inFont, inText), inTruncation, inWidth, outAdvance,
                    outTruncated);
}

// The application's palette is asked at each call rather than kept, so a change of look shows at
// the next drawing.
QColor PaletteColour(QPalette::ColorRole inRole) { return QApplication::palette().color(inRole); }

QColor FillColour(CGContextRef c) { return c->state.fill.color(); }

// The port's components are 16 bits wide, as QRgba64's are, so they go over unscaled; the alpha
// left out means opaque.
QColor ForeColour(const OpaqueGrafPtr* inPort) {
  return QColor::fromRgba64(inPort->foreColor.red, inPort->foreColor.green, inPort->foreColor.blue);
}

// The drawing context a theme call draws in: the given one, else the current port's while a view draws.
struct Target {
  // Stays null when there is nothing to draw in; callers must test it before they use the target.
  CGContextRef context = nullptr;
  bool port = false;  // in the port's coordinates, in its fore colour
  QColor colour;
};

// A given context wins over the port and brings its fill colour. Otherwise the port's own drawing
// context is taken, with the port's fore colour, and only if the port has one at the moment.
Target TargetOf(void* inContext) {
  Target target;
  if (inContext != nullptr) {
    target.context = static_cast<CGContextRef>(inContext);
    target.colour = FillColour(target.context);
    return target;
  }
  GrafPtr port = nullptr;
  GetPort(&port);
  if (port != nullptr && port->drawing != nullptr) {
    target.context = static_cast<CGContextRef>(port->drawing);
    target.port = true;
    target.colour = ForeColour(port);
  }
  return target;
}


}  // namespace
}  // namespace platform::toolbox

using namespace platform::toolbox;

// Draws one line, never wrapped. The line is measured only if it has to be flushed or cut, then
// placed by its baseline, noted and recorded, and painted either from the shaped glyphs or as
// plain text.
OSStatus HIThemeDrawTextBox(CFTypeRef inString, const HIRect* inBounds, HIThemeTextInfo* ioTextInfo,
                            CGContextRef inContext, HIThemeOrientation) {
  if (!IsString(inString) || inBounds == nullptr || ioTextInfo == nullptr || inContext == nullptr ||
      !Finite(*inBounds)) {
    return paramErr;
  }
  // Turns negative sizes round: x 100 with width -40 becomes x 60 with width 40. The placing below
  // relies on sizes of zero or more.
  const HIRect box = CGRectStandardize(*inBounds);
  const FontEntry& font = EntryOf(ioTextInfo->fontID);
  const QString line = OneLine(static_cast<CFStringRef>(inString));
  // Flush left starts at the box's edge whatever the width, so such a line needs no measuring
  // unless it may be cut.
  const bool flushed = ioTextInfo->horizontalFlush == kHIThemeTextHorizontalFlushCenter ||
                       ioTextInfo->horizontalFlush == kHIThemeTextHorizontalFlushRight;
  const bool cuts = Cuts(ioTextInfo->truncationPosition, box.size.width);
  QPainter& p = *inContext->painter;
  // A line measured to be placed or to be cut is shaped once, in the painter's font, for the measure and
  // the drawing (a time new at every poll is not measured by the metrics and shaped again by the painter).
  std::optional<TBShapedLine> shaped;
  if (!line.isEmpty() && (flushed || cuts)) {
    // The font has to be on the painter before the line is shaped with it.
    if (p.font() != font.font) p.setFont(font.font);
    shaped.emplace(p, font.font, line);
  }
  // When shaping did not work the line goes through the font metrics instead, like one that was
  // never shaped.
  if (shaped.has_value() && !shaped->IsShaped()) shaped.reset();
  bool truncated = false;
  qreal width = 0;
  QString text = line;
  if (!shaped.has_value()) {
    // May leave the width at -1, when the line is not to be cut; the flush below then measures it.
    text = Fitted(ioTextInfo->fontID, font, line, ioTextInfo->truncationPosition, box.size.width, &width, &truncated);
  } else if (cuts) {
    // The shaped line's advance is handed in, so the full line is not measured a second time.
    text = FittedLine(ioTextInfo->fontID, font, line, shaped->Advance(), ioTextInfo->truncationPosition,
                      box.size.width, &width, &truncated);
    if (truncated) shaped.reset();  // the cut line is drawn as it comes
  } else {
    width = shaped->Advance();
  }
  ioTextInfo->truncationHappened = truncated;
  qreal x = box.origin.x;
  if (flushed) {
    // Reached with -1 when a centred or right-flushed line could not be shaped and is not to be
    // cut.
    if (width < 0) width = AdvanceOf(ioTextInfo->fontID, font, text);
    // With a box at x 10, 100 wide, and a line of 40, centre gives 10 + 30 = 40 and right gives 10
    // + 60 = 70. An uncut line wider than the box gets a negative offset and starts left of it.
    x += ioTextInfo->horizontalFlush == kHIThemeTextHorizontalFlushCenter ? (box.size.width - width) / 2
                                                                          : box.size.width - width;
  }
  const qreal ascent = font.metrics.ascent();
  const qreal descent = font.metrics.descent();
  // Here y grows downwards and the text hangs from its baseline. For a box at y 0, 20 high, with
  // ascent 11 and descent 3, the baseline is 11 at the top, (20 - 14) / 2 + 11 = 14 in the centre
  // and 17 at the bottom.
  qreal baseline = box.origin.y + ascent;
  if (ioTextInfo->verticalFlush == kHIThemeTextVerticalFlushCenter) {
    baseline = box.origin.y + (box.size.height - (ascent + descent)) / 2 + ascent;
  } else if (ioTextInfo->verticalFlush == kHIThemeTextVerticalFlushBottom) {
    baseline = box.origin.y + box.size.height - descent;
  }
  NoteDrawnText(text);
  // The record holds the text as drawn, ellipsis included, and the final baseline point, not the
  // box that was asked for.
  if (inContext->recording != nullptr) {
    RecordCall(inContext, "DrawThemeText",
               {x, baseline, static_cast<double>(font.font.pixelSize()), font.font.bold() ? 1.0 : 0.0},
               text.toStdString());
  }
  // Left only after the notes, so an empty text is still recorded although nothing is painted.
  if (text.isEmpty()) return noErr;
  BeginPainterDrawing(inContext);
  // Many boxes in a row share the font, smoothing and colour: the painter's state is set only when it changes.
  const bool smooth = ContextAntialiased(inContext);
  if (p.testRenderHint(QPainter::TextAntialiasing) != smooth) p.setRenderHint(QPainter::TextAntialiasing, smooth);
  if (p.font() != font.font) p.setFont(font.font);
  const QColor colour = FillColour(inContext);
  // The style is compared as well: a dashed pen or no pen at all may carry the right colour.
  const bool penChanges = p.pen().color() != colour || p.pen().style() != Qt::SolidLine;
  if (penChanges) p.setPen(colour);
  if (shaped.has_value()) {
    shaped->Draw(p, QPointF(x, baseline));
  } else {
    DrawTextLine(p, QPointF(x, baseline), text);
  }
  if (penChanges) EndPainterDrawing(inContext);
  return noErr;
}

// Measures the same single line HIThemeDrawTextBox would draw, cut the same way, so a box sized
// from the answer suits the drawing. Each output may be null.
OSStatus HIThemeGetTextDimensions(CFTypeRef inString, float inWidth, HIThemeTextInfo* ioTextInfo, float* outWidth,
                                  float* outHeight, float* outBaseline) {
  if (!IsString(inString) || ioTextInfo == nullptr) return paramErr;
  const FontEntry& font = EntryOf(ioTextInfo->fontID);
  bool truncated = false;
  qreal width = 0;
  // An infinite or NaN width becomes 0, which Cuts reads as no limit.
  const QString text = Fitted(ioTextInfo->fontID, font, OneLine(static_cast<CFStringRef>(inString)),
                              ioTextInfo->truncationPosition, std::isfinite(inWidth) ? inWidth : 0, &width, &truncated);
  ioTextInfo->truncationHappened = truncated;
  // A width of -1 means the line was not measured on the way; it is measured here, and only if the
  // caller wants it.
  if (outWidth != nullptr) *outWidth = static_cast<float>(width >= 0 ? width : AdvanceOf(ioTextInfo->fontID, font, text));
  if (outHeight != nullptr) *outHeight = static_cast<float>(font.metrics.ascent() + font.metrics.descent());
  // Counted upwards from the bottom of the text, hence negative: a descent of 3 gives -3.
  if (outBaseline != nullptr) *outBaseline = static_cast<float>(-font.metrics.descent());
  return noErr;
}

// Draws in the given context or, with none, in the current port. Unlike HIThemeDrawTextBox it can
// wrap, clips to its box instead of adding an ellipsis, and puts the painter back as it was.
OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState, Boolean inWrapToWidth,
                          const Rect* inBoundingBox, SInt16 inJust, void* inContext) {
  if (inString == nullptr || inBoundingBox == nullptr) return paramErr;
  const Target target = TargetOf(inContext);
  if (target.context == nullptr) return noErr;  // a port no view draws in now
  // The rectangle is not standardised: one whose right lies left of its left has a negative width,
  // counts as empty below and draws nothing.
  const QRectF box(inBoundingBox->left, inBoundingBox->top, inBoundingBox->right - inBoundingBox->left,
                   inBoundingBox->bottom - inBoundingBox->top);
  // Wrapped text keeps its own line breaks; only a single line has them turned into spaces.
  const QString text = inWrapToWidth ? QtString(inString) : OneLine(inString);
  const FontEntry& font = EntryOf(inFontID);
  NoteDrawnText(text);
  if (target.context->recording != nullptr) {
    RecordCall(target.context, "DrawThemeTextBox",
               {box.x(), box.y(), box.width(), box.height(), static_cast<double>(inJust), inWrapToWidth ? 1.0 : 0.0,
                static_cast<double>(font.font.pixelSize())},
               text.toStdString());
  }
  if (text.isEmpty() || box.isEmpty()) return noErr;
  QPainter& p = *target.context->painter;
  p.save();
  // Must come before the clip, because setClipRect reads its rectangle in the transform then in
  // force.
  if (target.port) p.setWorldTransform(QTransform());  // the port's coordinates
  p.setOpacity(target.context->state.alpha);
  p.setRenderHint(QPainter::TextAntialiasing, ContextAntialiased(target.context));
  // Intersected, so the box can only narrow a clip already set on the painter, never widen it.
  p.setClipRect(box, Qt::IntersectClip);
  p.setFont(font.font);
  p.setPen(target.colour);
  const Qt::Alignment alignment = AlignmentOfJustification(inJust);
  // One line seen before is drawn from its kept glyphs where the painter's own layout would place it: at
  // the box's top, flushed by its advance (a line wider than its box only from the left).
  const TBKeptLine* kept = inWrapToWidth ? nullptr : KeptTextLine(p, text);
  // A wider line that is centred or flushed right is left to drawText, since the offsets below
  // would be negative: a box of 50 and a line of 60 would give -10 for right.
  if (kept != nullptr && (alignment == Qt::AlignLeft || kept->advance <= box.width())) {
    qreal x = box.x();
    if (alignment == Qt::AlignRight) {
      x += box.width() - kept->advance;
    } else if (alignment == Qt::AlignHCenter) {
      x += (box.width() - kept->advance) / 2;
    }
    // Takes the top of the line, not the baseline that TBShapedLine::Draw is given in
    // HIThemeDrawTextBox.
    DrawKeptLine(p, QPointF(x, box.y()), *kept);
  } else {
    const int flags = static_cast<int>(alignment | Qt::AlignTop) | (inWrapToWidth ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(box, flags, text);
  }
  p.restore();
  return noErr;
}

// ioBounds works both ways: on entry its h is the width to wrap to, on return h and v hold the
// measured size.
OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState, Boolean inWrapToWidth,
                                Point* ioBounds, SInt16* outBaseline) {
  if (inString == nullptr || ioBounds == nullptr) return paramErr;
  const FontEntry& font = EntryOf(inFontID);
  QSizeF size;
  // Wrapping needs a width; with h at zero or below the text is measured as one line even if
  // wrapping was asked for.
  if (inWrapToWidth && ioBounds->h > 0) {
    // The height given is the largest an SInt16 holds, so the wrapped lines have as much room as
    // the answer can express.
    size = font.metrics.boundingRect(QRectF(0, 0, ioBounds->h, 32767), Qt::TextWordWrap, QtString(inString)).size();
  } else {
    size = QSizeF(font.metrics.horizontalAdvance(OneLine(inString)), font.metrics.ascent() + font.metrics.descent());
  }
  // Rounded up so that a box of this size is no narrower than the text: 40.2 gives 41. The cap
  // keeps a very long text from overflowing the SInt16.
  ioBounds->h = static_cast<SInt16>(std::min<double>(std::ceil(size.width()), 32767));
  ioBounds->v = static_cast<SInt16>(std::min<double>(std::ceil(size.height()), 32767));
  if (outBaseline != nullptr) *outBaseline = static_cast<SInt16>(-std::lround(font.metrics.descent()));
  return noErr;
}

namespace {

// Enabled and active are separate: kThemeStateUnavailable is active but not enabled,
// kThemeStateInactive enabled but not active, and kThemeStateUnavailableInactive neither. Pressed
// and rollover have both flags and add their own.
QStyle::State StateOf(ThemeDrawState inState) {
  QStyle::State state;
  if (inState != kThemeStateUnavailable && inState != kThemeStateUnavailableInactive) state |= QStyle::State_Enabled;
  if (inState != kThemeStateInactive && inState != kThemeStateUnavailableInactive) state |= QStyle::State_Active;
  if (inState == kThemeStatePressed) state |= QStyle::State_Sunken;
  if (inState == kThemeStateRollover) state |= QStyle::State_MouseOver;
  return state;
}

// Grows outwards to whole pixels: x 10.5 with width 20 ends at 30.5 and becomes 10 to 31, 21 wide.
QRect Aligned(const HIRect& inRect) {
  return QRectF(inRect.origin.x, inRect.origin.y, inRect.size.width, inRect.size.height).toAlignedRect();
}

}  // namespace

OSStatus HIThemeDrawFrame(const HIRect* inRect, const HIThemeFrameDrawInfo* inDrawInfo, CGContextRef inContext,
                          HIThemeOrientation) {
  if (inRect == nullptr || inDrawInfo == nullptr || inContext == nullptr || !Finite(*inRect)) return paramErr;
  // Only these two kinds have a counterpart below; others are refused before anything is recorded
  // or drawn.
  if (inDrawInfo->kind != kHIThemeFrameTextFieldSquare && inDrawInfo->kind != kHIThemeFrameListBox) return paramErr;
  const HIRect r = CGRectStandardize(*inRect);
  RecordCall(inContext, "HIThemeDrawFrame",
             {r.origin.x, r.origin.y, r.size.width, r.size.height, static_cast<double>(inDrawInfo->kind)}, {});
  QStyleOptionFrame option;
  option.rect = Aligned(r);
  option.palette = QApplication::palette();
  // Sunken whatever the draw state, as these frames surround content; the pressed state adds
  // nothing more.
  option.state = StateOf(inDrawInfo->state) | QStyle::State_Sunken;
  if (inDrawInfo->isFocused) option.state |= QStyle::State_HasFocus;
  option.lineWidth = 1;
  option.midLineWidth = 0;
  option.frameShape = QFrame::StyledPanel;
  QPainter& p = *inContext->painter;
  p.save();
  // The style paints straight through the painter, so the context's alpha has to be put on it by
  // hand.
  p.setOpacity(inContext->state.alpha);
  QApplication::style()->drawPrimitive(
      inDrawInfo->kind == kHIThemeFrameTextFieldSquare ? QStyle::PE_FrameLineEdit : QStyle::PE_Frame, &option, &p);
  p.restore();
  return noErr;
}

// QRgba64 and RGBColor both have 16-bit components, so the palette's colours are copied without
// scaling.
OSStatus HIThemeGetTextFieldColors(RGBColor* outBackground, RGBColor* outText) {
  if (outBackground == nullptr || outText == nullptr) return paramErr;
  auto take = [](QPalette::ColorRole inRole, RGBColor* outColour) {
    const QRgba64 colour = PaletteColour(inRole).rgba64();
    *outColour = RGBColor{colour.red(), colour.green(), colour.blue()};
  };
  take(QPalette::Base, outBackground);
  take(QPalette::Text, outText);
  return noErr;
}

// Fills the bounds and draws the frame over them. Plain cases are painted once into an image and
// copied from then on; the others take both steps each time.
OSStatus HIThemeDrawFieldBackground(const HIRect* inBounds, const HIRect* inFrame,
                                    const HIThemeFrameDrawInfo* inDrawInfo, CGContextRef inContext) {
  if (inBounds == nullptr || inFrame == nullptr || inDrawInfo == nullptr || inContext == nullptr ||
      !Finite(*inBounds) || !Finite(*inFrame)) {
    return paramErr;
  }
  // The same test as in HIThemeDrawFrame, made here too so that a refused kind does not leave a
  // filled field without its frame.
  if (inDrawInfo->kind != kHIThemeFrameTextFieldSquare && inDrawInfo->kind != kHIThemeFrameListBox) return paramErr;
  const HIRect bounds = CGRectStandardize(*inBounds);
  const QRect pixels = Aligned(bounds);
  const QColor fill = inContext->state.fill.color();
  // An image may stand in for the drawing only if nobody records the separate calls, the fill is
  // solid and opaque, and the bounds lie on whole pixels: x 10.5 aligns to 10, differs and is
  // drawn directly. The size limit holds one image to 2048 x 512 x 4 bytes, 4 MB.
  const bool keepable = inContext->recording == nullptr && inContext->plainSpace && inContext->state.alpha == 1 &&
                        inContext->state.fill.style() == Qt::SolidPattern && fill.alpha() == 255 &&
                        QRectF(pixels) == QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width,
                                                 bounds.size.height) &&
                        !pixels.isEmpty() && pixels.width() <= 2048 && pixels.height() <= 512;
  const auto drawDirectly = [&] {
    CGContextFillRect(inContext, bounds);
    return HIThemeDrawFrame(inFrame, inDrawInfo, inContext, kHIThemeOrientationNormal);
  };
  if (!keepable) return drawDirectly();
  // The frame where it lies in the bounds, and all that decides the pixels.
  const HIRect frame = CGRectOffset(CGRectStandardize(*inFrame), -bounds.origin.x, -bounds.origin.y);
  using Key = std::tuple<const QStyle*, qint64, HIThemeFrameKind, ThemeDrawState, bool, QRgb, bool, int, int, double,
                         double, double, double>;
  // The bounds' position is left out and the frame is taken relative to them, so equal fields in
  // different places share an image. Whatever else comes to influence the drawing must join the
  // key, or a stale image would be shown.
  const Key key{QApplication::style(), QApplication::palette().cacheKey(), inDrawInfo->kind, inDrawInfo->state,
                inDrawInfo->isFocused != 0, fill.rgba(), inContext->state.antialias && inContext->state.allowsAntialias,
                pixels.width(), pixels.height(), frame.origin.x, frame.origin.y, frame.size.width, frame.size.height};
  static auto* sKept = new std::map<Key, QImage>;
  auto found = sKept->find(key);
  if (found == sKept->end()) {
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return drawDirectly();  // memory short: drawn as it is
    // A new QImage's pixels are uninitialised.
    image.fill(Qt::transparent);
    {
      // The inner block ends the context and then the painter before the image is moved into the
      // table; a painter must not outlive its use of the image.
      QPainter p(&image);
      TBCGContextScope scope(p, nullptr);
      CGContextRef c = scope.Context();
      // The new context starts with its own state, so what the key counts on is copied over. Alpha
      // needs no copy: keepable requires it to be 1.
      CGContextSetShouldAntialias(c, inContext->state.antialias);
      CGContextSetAllowsAntialiasing(c, inContext->state.allowsAntialias);
      c->state.fill = inContext->state.fill;
      CGContextFillRect(c, CGRectMake(0, 0, pixels.width(), pixels.height()));
      HIThemeDrawFrame(&frame, inDrawInfo, c, kHIThemeOrientationNormal);
    }
    // Emptied before the new image goes in, so found points at a live entry and at most 32 images
    // are held.
    if (sKept->size() >= 32) sKept->clear();
    found = sKept->emplace(key, std::move(image)).first;
  }
  BeginPainterDrawing(inContext);
  inContext->painter->drawImage(pixels.topLeft(), found->second);
  EndPainterDrawing(inContext);
  return noErr;
}

// Draws the control's shape only, without a title. For panel buttons the caller gets back a
// rectangle for the label.
OSStatus HIThemeDrawButton(const HIRect* inBounds, const HIThemeButtonDrawInfo* inDrawInfo, CGContextRef inContext,
                           HIThemeOrientation, HIRect* outLabelRect) {
  // Cleared before the checks, so the caller reads an empty rectangle after an error and for the
  // kinds that set no label.
  if (outLabelRect != nullptr) *outLabelRect = CGRectZero;
  if (inBounds == nullptr || inDrawInfo == nullptr || inContext == nullptr || !Finite(*inBounds)) return paramErr;
  const HIRect r = CGRectStandardize(*inBounds);
  RecordCall(inContext, "HIThemeDrawButton",
             {r.origin.x, r.origin.y, r.size.width, r.size.height, static_cast<double>(inDrawInfo->kind),
              static_cast<double>(inDrawInfo->value), static_cast<double>(inDrawInfo->state),
              static_cast<double>(inDrawInfo->adornment)},
             {});
  QPainter& p = *inContext->painter;
  p.save();
  p.setOpacity(inContext->state.alpha);
  QStyle* style = QApplication::style();
  const QStyle::State state = StateOf(inDrawInfo->state);
  switch (inDrawInfo->kind) {
    case kThemeDisclosureButton: {
      QStyleOption option;
      option.rect = Aligned(r);
      option.palette = QApplication::palette();
      option.state = state;
      // Any value other than down or left, a closed disclosure included, points right.
      const QStyle::PrimitiveElement arrow = inDrawInfo->value == kThemeDisclosureDown ? QStyle::PE_IndicatorArrowDown
                                             : inDrawInfo->value == kThemeDisclosureLeft
                                                 ? QStyle::PE_IndicatorArrowLeft
                                                 : QStyle::PE_IndicatorArrowRight;
      style->drawPrimitive(arrow, &option, &p);
      break;
    }
    case kThemeCheckBox:
    case kThemeRadioButton: {
      QStyleOptionButton option;
      option.rect = Aligned(r);
      option.palette = QApplication::palette();
      // Exactly one of the three flags is set; a value that is neither on nor mixed counts as off.
      option.state = state | (inDrawInfo->value == kThemeButtonOn      ? QStyle::State_On
                              : inDrawInfo->value == kThemeButtonMixed ? QStyle::State_NoChange
                                                                       : QStyle::State_Off);
      style->drawPrimitive(inDrawInfo->kind == kThemeCheckBox ? QStyle::PE_IndicatorCheckBox
                                                              : QStyle::PE_IndicatorRadioButton,
                           &option, &p);
      break;
    }
    // All remaining kinds are drawn as a button panel: the bevel button with the bevel panel, any
    // other kind as a push button.
    default: {
      QStyleOptionButton option;
      option.rect = Aligned(r);
      option.palette = QApplication::palette();
      // Raised and sunken exclude each other, so a pressed button is not given both.
      option.state = state | (state & QStyle::State_Sunken ? QStyle::State_None : QStyle::State_Raised);
      if (inDrawInfo->adornment & kThemeAdornmentDefault) option.features |= QStyleOptionButton::DefaultButton;
      if (inDrawInfo->adornment & kThemeAdornmentFocus) option.state |= QStyle::State_HasFocus;
      style->drawPrimitive(inDrawInfo->kind == kThemeBevelButton ? QStyle::PE_PanelButtonBevel
                                                                 : QStyle::PE_PanelButtonCommand,
                           &option, &p);
      // The whole standardised bounds, with no inset for the button's border.
      if (outLabelRect != nullptr) *outLabelRect = r;
      break;
    }
  }
  p.restore();
  return noErr;
}

OSStatus HIThemeDrawFocusRect(const HIRect* inRect, Boolean inHasFocus, CGContextRef inContext, HIThemeOrientation) {
  if (inRect == nullptr || inContext == nullptr || !Finite(*inRect)) return paramErr;
  // Nothing is erased when the focus is gone; the caller has to redraw what lay under the ring.
  if (!inHasFocus) return noErr;
  const HIRect r = CGRectStandardize(*inRect);
  RecordCall(inContext, "HIThemeDrawFocusRect", {r.origin.x, r.origin.y, r.size.width, r.size.height}, {});
  // The stroke below is 3 smaller than the rectangle each way, so anything under 3 would give it a
  // negative size. The call is already recorded by then.
  if (r.size.width < 3 || r.size.height < 3) return noErr;
  // Drawn with the context's own unsmoothed strokes (the pixel rules), not recorded again.
  std::vector<TBDrawingCall>* recording = inContext->recording;
  // Put back at the end; a return added in between would leave the context without its recording.
  inContext->recording = nullptr;
  const QColor highlight = PaletteColour(QPalette::Highlight);
  // Smoothing, stroke colour and line width are changed for the ring only; the restore gives the
  // caller's back.
  CGContextSaveGState(inContext);
  CGContextSetShouldAntialias(inContext, false);
  CGContextSetRGBStrokeColor(inContext, static_cast<CGFloat>(highlight.redF()), static_cast<CGFloat>(highlight.greenF()),
                             static_cast<CGFloat>(highlight.blueF()), 1);
  CGContextSetLineWidth(inContext, 1);
  // For a rectangle from 0 to 20 the path runs from 1 to 18, which keeps the one-pixel line inside
  // the rectangle.
  CGContextStrokeRect(inContext, CGRectMake(r.origin.x + 1, r.origin.y + 1, r.size.width - 3, r.size.height - 3));
  CGContextRestoreGState(inContext);
  inContext->recording = recording;
  return noErr;
}
