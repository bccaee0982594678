// How the editor's waveform views paint a file from its overview: the bands of the channels, the back
// plane under them (split by channel for a one-channel selection of a stereo file), the area past the end
// of the wave, and the cutting of an update area into the pieces the selection marks.
//
// Coordinates are the view's local pixels, y down. A piece or band runs from its left to its right column,
// both drawn (the zero line and the divider too, so that pieces and passes side by side join without a gap). Every painter draws with antialiasing off, saves and restores the graphics state around its
// work, and strokes one path per call. A sample value v (16-bit, full scale 32767) maps to
//   y = mid - (v / 32767) x half,  mid = (top + bottom) / 2,  half = (bottom - top) / 2 x vertical zoom,
// truncated toward zero and held in [top, bottom], so that a vertical zoom above 1 is cut at the band's
// edges.
#pragma once

#include <array>

#include "Toolbox/CGContext.h"
#include "Toolbox/QuickDraw.h"

// The five colours a waveform view draws with.
struct CXWaveformColors {
  RGBColor waveform;       // the samples
  RGBColor selection;      // the samples inside the selection
  RGBColor backPlane;      // the background
  RGBColor selectionBack;  // the background inside the selection
  RGBColor xAxis;          // the zero line, the channel divider and the end of the wave
};

// One piece of an update area: columns left .. right, drawn as selected or not.
struct CXWaveformPiece {
  SInt32 left = 0;
  SInt32 right = -1;
  bool selected = false;
};

// The pieces of [left, right] that the selection [start, end] (local columns) marks, left to right, at
// most three; a piece whose left is past its right is left out. Without a selection one unselected piece.
struct CXWaveformPieces {
  std::array<CXWaveformPiece, 3> pieces{};
  int count = 0;
};
CXWaveformPieces CXSplitBySelection(SInt32 inLeft, SInt32 inRight, bool inHasSelection, SInt32 inStart,
                                    SInt32 inEnd);

class CXWaveformPainter {
public:
  CXWaveformPainter(const CXWaveformColors& inColors, float inVZoomFactor)
      : mColors(inColors), mVZoomFactor(inVZoomFactor) {}

  // The pixel row of a sample value in the band top .. bottom.
  static SInt32 SampleToY(SInt16 inValue, SInt32 inTop, SInt32 inBottom, float inVZoomFactor);

  // A band of min-max columns: per column x a segment from y(first[i]) to y(second[i]), i = ioIndex,
  // ioIndex advancing by one per column.
  void DrawOneMinMaxChannel(CGContextRef inContext, const SInt16* inFirst, const SInt16* inSecond, SInt32& ioIndex,
                            const Rect& inBand, bool inSelected) const;
  // One dot per column at its sample.
  void DrawOneDotChannel(CGContextRef inContext, const SInt16* inSamples, SInt32& ioIndex, const Rect& inBand,
                         bool inSelected) const;
  // The samples joined by lines: from the sample before the first column (at left - 1; the first
  // column's own when ioIndex is 0), through every column, and on to the sample after the last column
  // (at right + 1) when one was fetched (ioIndex < inCount afterwards).
  void DrawOneLineChannel(CGContextRef inContext, const SInt16* inSamples, SInt32& ioIndex, SInt32 inCount,
                          const Rect& inBand, bool inSelected) const;
  // The bands of a piece by the channel count: one band for a mono file; for a stereo file the top band
  // top .. top + h - 1 (h = height / 2) for channel 0, the divider on its last row, the bottom band
  // top + h .. bottom for channel 1, each selected when the piece is and the channel code names it (0,
  // 1, or 2 for both). At one frame per pixel the first array of each channel holds the samples, joined
  // by lines or drawn as dots. Any other channel count draws nothing. ioIndex ends past the piece.
  void DrawWaveform(CGContextRef inContext, SInt16* const* inArrays, SInt32& ioIndex, SInt32 inCount,
                    const Rect& inPiece, bool inSelected, UInt16 inChannelCode, UInt32 inChannels,
                    SInt32 inFramesPerPixel, bool inDrawSampleLines) const;
  // The background of a piece: the back plane, or the selection background; for a one-channel selection
  // of a stereo file only the selected channel's half.
  void DrawBackPlane(CGContextRef inContext, const Rect& inPiece, bool inSelected, UInt16 inChannelCode,
                     UInt32 inChannels) const;
  // The area with no wave: the back plane with a line in the axis colour down its left column.
  void DrawNoWaveform(CGContextRef inContext, const Rect& inArea) const;

private:
  void SetStroke(CGContextRef inContext, const RGBColor& inColor) const;
  void SetFill(CGContextRef inContext, const RGBColor& inColor) const;
  void StrokeAxis(CGContextRef inContext, const Rect& inBand) const;

  CXWaveformColors mColors;
  float mVZoomFactor;
};
