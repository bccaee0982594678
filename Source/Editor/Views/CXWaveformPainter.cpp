/*
 * Paints 16-bit samples as columns of pixels into a Core Graphics context. CXSplitBySelection cuts
 * an area into pieces that are each wholly selected or not; for a piece, DrawBackPlane has to come
 * before DrawWaveform, because its fill is opaque. DrawWaveform picks one of three channel
 * painters, which all turn values into rows with SampleToY. The caller's index into the sample
 * arrays moves on with the columns, so pieces that share it must be drawn from left to right.
 */
#include "Editor/Views/CXWaveformPainter.h"

#include <algorithm>
#include <cmath>

#include "Toolbox/CoreGraphics.h"

namespace {

// RGBColor components run from 0 to 65535, while Core Graphics takes 0 to 1.
constexpr CGFloat kComponentScale = 65535.0;

// Saves the state and switches antialiasing off for one painter; restores the state at its end.
class PainterState {
public:
  explicit PainterState(CGContextRef inContext) : mContext(inContext) {
    CGContextSaveGState(mContext);
    CGContextSetShouldAntialias(mContext, false);
  }
  ~PainterState() { CGContextRestoreGState(mContext); }
  PainterState(const PainterState&) = delete;
  PainterState& operator=(const PainterState&) = delete;

private:
  CGContextRef mContext;
};

void AddPiece(CXWaveformPieces& ioPieces, SInt32 inLeft, SInt32 inRight, bool inSelected) {
  if (inLeft > inRight || ioPieces.count >= int(ioPieces.pieces.size())) return;
  ioPieces.pieces[size_t(ioPieces.count++)] = {inLeft, inRight, inSelected};
}

}  // namespace

CXWaveformPieces CXSplitBySelection(SInt32 inLeft, SInt32 inRight, bool inHasSelection, SInt32 inStart,
                                    SInt32 inEnd) {
  CXWaveformPieces pieces;
  // Both ends of a range are included, hence the - 1 and + 1 at the cuts. Columns 0 to 99 with a
  // selection from 20 to 49 give 0 to 19, 20 to 49 (selected) and 50 to 99. This first test takes
  // the areas wholly before or wholly after the selection.
  if (!inHasSelection || (inLeft < inStart && inRight < inStart) || (inStart <= inLeft && inLeft > inEnd)) {
    AddPiece(pieces, inLeft, inRight, false);
  } else if (inLeft < inStart) {  // the selection begins inside
    AddPiece(pieces, inLeft, inStart - 1, false);
    if (inEnd >= inRight) {
      AddPiece(pieces, inStart, inRight, true);
    } else {
      AddPiece(pieces, inStart, inEnd, true);
      AddPiece(pieces, inEnd + 1, inRight, false);
    }
  } else if (inEnd >= inRight) {  // the area lies inside the selection
    AddPiece(pieces, inLeft, inRight, true);
  } else {  // the selection ends inside
    AddPiece(pieces, inLeft, inEnd, true);
    AddPiece(pieces, inEnd + 1, inRight, false);
  }
  return pieces;
}

SInt32 CXWaveformPainter::SampleToY(SInt16 inValue, SInt32 inTop, SInt32 inBottom, float inVZoomFactor) {
  // With top 0, bottom 100 and zoom 1, mid and half are both 50: 32767 gives row 0, 0 gives 50,
  // and 16384 gives 24.999, cut to 24. At zoom 2 half is 100, and 32767 would land at -50, so it
  // is held at 0.
  const double mid = (double(inTop) + double(inBottom)) * 0.5;
  const double half = (double(inBottom) - double(inTop)) * 0.5 * double(inVZoomFactor);
  const double y = std::trunc(mid - (double(inValue) / 32767.0) * half);
  // A non-finite zoom cannot reach here as a number: NaN compares false and is held at the top.
  if (!(y >= double(inTop))) return inTop;
  if (y > double(inBottom)) return inBottom;
  // The limits are applied while y is still a double, since converting one outside the SInt32
  // range is undefined.
  return SInt32(y);
}

void CXWaveformPainter::SetStroke(CGContextRef inContext, const RGBColor& inColor) const {
  CGContextSetRGBStrokeColor(inContext, inColor.red / kComponentScale, inColor.green / kComponentScale,
                             inColor.blue / kComponentScale, 1.0);
}

void CXWaveformPainter::SetFill(CGContextRef inContext, const RGBColor& inColor) const {
  CGContextSetRGBFillColor(inContext, inColor.red / kComponentScale, inColor.green / kComponentScale,
                           inColor.blue / kComponentScale, 1.0);
}

// Leaves the stroke colour changed, so it is called inside a PainterState and the channel painters
// set their own colour after it. Drawn first, the axis lies under the samples.
void CXWaveformPainter::StrokeAxis(CGContextRef inContext, const Rect& inBand) const {
  const CGFloat mid = (CGFloat(inBand.top) + CGFloat(inBand.bottom)) * 0.5;
  SetStroke(inContext, mColors.xAxis);
  CGContextBeginPath(inContext);
  // Through the right column too (a stroke ends before its end point), so that pieces side by side join.
  CGContextMoveToPoint(inContext, inBand.left, mid);
  CGContextAddLineToPoint(inContext, inBand.right + 1, mid);
  CGContextStrokePath(inContext);
}

void CXWaveformPainter::DrawOneMinMaxChannel(CGContextRef inContext, const SInt16* inFirst, const SInt16* inSecond,
                                             SInt32& ioIndex, const Rect& inBand, bool inSelected) const {
  const PainterState state(inContext);
  StrokeAxis(inContext, inBand);
  SetStroke(inContext, inSelected ? mColors.selection : mColors.waveform);
  CGContextBeginPath(inContext);
  // No count is passed in: both arrays must hold an entry for each column from ioIndex on. Columns
  // 10 to 19 with ioIndex 5 read entries 5 to 14 and leave ioIndex at 15, ready for the next
  // piece.
  for (SInt32 x = inBand.left; x <= inBand.right; ++x, ++ioIndex) {
    CGContextMoveToPoint(inContext, x, SampleToY(inFirst[ioIndex], inBand.top, inBand.bottom, mVZoomFactor));
    CGContextAddLineToPoint(inContext, x, SampleToY(inSecond[ioIndex], inBand.top, inBand.bottom, mVZoomFactor));
  }
  CGContextStrokePath(inContext);
}

void CXWaveformPainter::DrawOneDotChannel(CGContextRef inContext, const SInt16* inSamples, SInt32& ioIndex,
                                          const Rect& inBand, bool inSelected) const {
  const PainterState state(inContext);
  StrokeAxis(inContext, inBand);
  SetStroke(inContext, inSelected ? mColors.selection : mColors.waveform);
  CGContextBeginPath(inContext);
  for (SInt32 x = inBand.left; x <= inBand.right; ++x, ++ioIndex) {
    const SInt32 y = SampleToY(inSamples[ioIndex], inBand.top, inBand.bottom, mVZoomFactor);
    CGContextMoveToPoint(inContext, x, y);
    CGContextAddLineToPoint(inContext, x, y);
  }
  CGContextStrokePath(inContext);
}

void CXWaveformPainter::DrawOneLineChannel(CGContextRef inContext, const SInt16* inSamples, SInt32& ioIndex,
                                           SInt32 inCount, const Rect& inBand, bool inSelected) const {
  const PainterState state(inContext);
  StrokeAxis(inContext, inBand);
  SetStroke(inContext, inSelected ? mColors.selection : mColors.waveform);
  CGContextBeginPath(inContext);
  // Starting one column to the left makes the line run on from the piece before. With columns 10
  // to 12, ioIndex 4 and inCount 8 the path goes from sample 3 at x 9 through samples 4 to 6 to
  // sample 7 at x 13.
  const SInt16 before = ioIndex >= 1 ? inSamples[ioIndex - 1] : inSamples[ioIndex];
  CGContextMoveToPoint(inContext, inBand.left - 1, SampleToY(before, inBand.top, inBand.bottom, mVZoomFactor));
  for (SInt32 x = inBand.left; x <= inBand.right; ++x, ++ioIndex)
    CGContextAddLineToPoint(inContext, x, SampleToY(inSamples[ioIndex], inBand.top, inBand.bottom, mVZoomFactor));
  // ioIndex is not advanced for this extra sample, because it belongs to the first column of the
  // next piece.
  if (ioIndex < inCount) {
    CGContextAddLineToPoint(inContext, inBand.right + 1,
                            SampleToY(inSamples[ioIndex], inBand.top, inBand.bottom, mVZoomFactor));
  }
  CGContextStrokePath(inContext);
}

void CXWaveformPainter::DrawWaveform(CGContextRef inContext, SInt16* const* inArrays, SInt32& ioIndex, SInt32 inCount,
                                     const Rect& inPiece, bool inSelected, UInt16 inChannelCode, UInt32 inChannels,
                                     SInt32 inFramesPerPixel, bool inDrawSampleLines) const {
  const auto channel = [&](UInt32 inChannel, const Rect& inBand, bool inBandSelected) {
    // Each channel has two neighbouring arrays: 0 and 1 for channel 0, 2 and 3 for channel 1.
    SInt16* const* arrays = inArrays + 2 * inChannel;
    if (inFramesPerPixel != 1)
      DrawOneMinMaxChannel(inContext, arrays[0], arrays[1], ioIndex, inBand, inBandSelected);
    else if (inDrawSampleLines)
      DrawOneLineChannel(inContext, arrays[0], ioIndex, inCount, inBand, inBandSelected);
    else
      DrawOneDotChannel(inContext, arrays[0], ioIndex, inBand, inBandSelected);
  };
  if (inChannels == 1) {
    channel(0, inPiece, inSelected);
  } else if (inChannels == 2) {
    // For top 0 and bottom 101, h is 50: the bands are 0 to 49 and 50 to 101, with the divider on
    // row 49. DrawBackPlane halves the height in the same way, so the two must change together.
    const SInt16 h = SInt16((inPiece.bottom - inPiece.top) / 2);
    const Rect top{inPiece.top, inPiece.left, SInt16(inPiece.top + h - 1), inPiece.right};
    const Rect bottom{SInt16(inPiece.top + h), inPiece.left, inPiece.bottom, inPiece.right};
    const SInt32 first = ioIndex;
    channel(0, top, inSelected && (inChannelCode == 0 || inChannelCode == 2));
    {
      const PainterState state(inContext);
      SetStroke(inContext, mColors.xAxis);
      CGContextBeginPath(inContext);
      CGContextMoveToPoint(inContext, inPiece.left, top.bottom);
      CGContextAddLineToPoint(inContext, inPiece.right + 1, top.bottom);
      CGContextStrokePath(inContext);
    }
    // Both channels cover the same columns, so the second starts again at the first's index;
    // otherwise it would read the samples of the columns after the piece.
    ioIndex = first;
    channel(1, bottom, inSelected && (inChannelCode == 1 || inChannelCode == 2));
  }
}

void CXWaveformPainter::DrawBackPlane(CGContextRef inContext, const Rect& inPiece, bool inSelected,
                                      UInt16 inChannelCode, UInt32 inChannels) const {
  const PainterState state(inContext);
  const CGFloat width = CGFloat(inPiece.right - inPiece.left + 1);
  const CGFloat height = CGFloat(inPiece.bottom - inPiece.top);
  if (!inSelected || inChannelCode == 2 || inChannels == 1) {
    SetFill(inContext, inSelected ? mColors.selectionBack : mColors.backPlane);
    CGContextFillRect(inContext, CGRectMake(inPiece.left, inPiece.top, width, height));
    return;
  }
  // A one-channel selection of a stereo file: the halves of the two bands.
  const SInt32 half = (inPiece.bottom - inPiece.top) / 2;
  SetFill(inContext, inChannelCode == 0 ? mColors.selectionBack : mColors.backPlane);
  CGContextFillRect(inContext, CGRectMake(inPiece.left, inPiece.top, width, CGFloat(half)));
  SetFill(inContext, inChannelCode == 1 ? mColors.selectionBack : mColors.backPlane);
  // The lower part takes what is left, so an odd height loses no row: 101 rows split into 50 and
  // 51.
  CGContextFillRect(inContext, CGRectMake(inPiece.left, CGFloat(inPiece.top + half), width, height - CGFloat(half)));
}

void CXWaveformPainter::DrawNoWaveform(CGContextRef inContext, const Rect& inArea) const {
  const PainterState state(inContext);
  // The fill comes first, or it would cover the line at the left edge.
  SetFill(inContext, mColors.backPlane);
  CGContextFillRect(inContext, CGRectMake(inArea.left, inArea.top, CGFloat(inArea.right - inArea.left + 1),
                                          CGFloat(inArea.bottom - inArea.top)));
  SetStroke(inContext, mColors.xAxis);
  CGContextBeginPath(inContext);
  CGContextMoveToPoint(inContext, inArea.left, inArea.top);
  CGContextAddLineToPoint(inContext, inArea.left, inArea.bottom);
  CGContextStrokePath(inContext);
}
