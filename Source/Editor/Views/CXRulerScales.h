// The arithmetic of the editor's rulers, apart from their drawing (the tick colour is the ruler base's):
// their colour and label style,
// where the time ruler's ticks and labels fall in an area and what a label reads in each time mode, and the level
// ruler's nine labels, their rows and its ticks in each level mode and channel layout.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "System/MacTypes.h"
#include "Toolbox/CGContext.h"
#include "Toolbox/QuickDraw.h"

// What both rulers draw with: the stroke and fill colour at once, and the labels' text style (the ruler's
// ID, else style 136, else none).
void CXRulerSetColor(CGContextRef inContext, const RGBColor& inColor);
std::unique_ptr<CAppTextTraits> CXRulerLabelStyle(SInt32 inTextTraitsID);

// --- The time ruler ---
// The ticks of the area [left, right) of a ruler whose x axis is the waveform view's frame axis, image x
// = trunc(x - origin x): one every `spacing` image pixels, major on every `perLabel`-th. An area wholly left
// of 0 has nothing; one that begins left of 0 begins at 0. When the first tick is not major, the label of
// the major tick before it (left of the area) is drawn first, at leadingLabelX.
struct CXTimeRulerTick {
  SInt32 x;
  bool major;
};
struct CXTimeRulerTicks {
  bool empty = true;
  bool hasLeadingLabel = false;
  SInt32 leadingLabelX = 0;
  std::vector<CXTimeRulerTick> ticks;
};
CXTimeRulerTicks CXLayOutTimeTicks(SInt32 inLeft, SInt32 inRight, double inOriginX, SInt32 inSpacing = 10,
                                   SInt32 inPerLabel = 10);
// The label of a time: clock "hh:mm:ss:mmm" and milliseconds from the milliseconds (truncated), seconds
// as "+s.mmm" (a space for a zero integer part), sample frames (truncated) in mode 1 and any other.
void CXFormatTimeLabel(SInt16 inMode, double inMilliseconds, double inFrames, Str255 outText);

// --- The level ruler ---
// The nine label texts (label 0 at the top of the first band), where they are written and how long the
// long ticks are. Labels that a mode other than the three leaves alone keep what ioTexts held.
struct CXLevelRulerLabels {
  SInt32 labelXOffset = 6;   // from the ruler's left
  SInt32 longTickLength = 4;
};
// The value at the top of each band: 1 / the vertical zoom factor, 1.0 for a factor of 0 or below (or not
// a number).
double CXLevelRulerTopValue(float inVZoomFactor);
CXLevelRulerLabels CXMakeLevelLabels(SInt16 inMode, UInt32 inChannels, float inVZoomFactor,
                                     const std::array<StringPtr, 9>& ioTexts);
// The base line of label k in an area of height H from top to bottom, and whether it is drawn at that height.
SInt32 CXLevelLabelBaseline(int inLabel, SInt32 inTop, SInt32 inBottom);
bool CXLevelLabelShown(int inLabel, SInt32 inHeight);
// The level ruler's ticks in R (left, top, right, bottom): each a horizontal line at y from x1 to x2.
struct CXLevelTick {
  float y;
  float x1;
  float x2;
};
std::vector<CXLevelTick> CXLayOutLevelTicks(UInt32 inChannels, const Rect& inArea, SInt32 inLongTickLength);
