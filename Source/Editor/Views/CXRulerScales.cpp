/*
 * Works out the positions and texts that rulers draw, and keeps no state between calls. For time,
 * one function turns an area and a scroll origin into tick columns and another turns a single time
 * into a label. For levels, the zoom factor gives a top value from which the label texts follow.
 * The label numbers 0 to 8 mean the same places in the text, base line and visibility functions,
 * so a renumbering must reach all three.
 */
#include "Editor/Views/CXRulerScales.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/Text/CClockStr255.h"
#include "Core/Text/CDoubleStr255.h"
#include "Toolbox/CoreGraphics.h"

namespace {

void Copy(ConstStringPtr inText, Str255 outText) { std::memcpy(outText, inText, size_t(inText[0]) + 1); }

void CopyC(const char* inText, Str255 outText) {
  LStr255 text(inText);
  Copy(text, outText);
}

// A level number: one integer digit, no plus sign, "0" for a zero integer part, the decimals truncated.
void Number(double inValue, UInt32 inDecimals, Str255 outText) {
  CDoubleStr255 text;
  text.Assign(inValue, 1, inDecimals, false, false);
  Copy(text, outText);
}

// One more decimal per factor of ten keeps the truncated quarter label from reading as zero: a top
// of 0.1 gives 0.02 with two decimals, but would give 0.0 with one.
UInt32 LinearDecimals(double inTop) {
  if (inTop >= 1.0) return 1;
  if (inTop >= 0.1) return 2;
  if (inTop >= 0.01) return 3;
  return 4;
}

UInt32 PercentDecimals(double inPercent) {
  if (inPercent >= 100.0) return 0;
  if (inPercent >= 10.0) return 1;
  if (inPercent >= 1.0) return 2;
  if (inPercent >= 0.1) return 3;
  return 4;
}

}  // namespace

void CXRulerSetColor(CGContextRef inContext, const RGBColor& inColor) {
  const CGFloat r = inColor.red / 65535.0f, g = inColor.green / 65535.0f, b = inColor.blue / 65535.0f;
  CGContextSetRGBStrokeColor(inContext, r, g, b, 1.0);
  CGContextSetRGBFillColor(inContext, r, g, b, 1.0);
}

std::unique_ptr<CAppTextTraits> CXRulerLabelStyle(SInt32 inTextTraitsID) {
  std::unique_ptr<CAppTextTraits> style(CreateCAppTextTraitsByID(inTextTraitsID));
  if (!style) style.reset(CreateCAppTextTraitsByID(136));
  return style;
}

CXTimeRulerTicks CXLayOutTimeTicks(SInt32 inLeft, SInt32 inRight, double inOriginX, SInt32 inSpacing,
                                   SInt32 inPerLabel) {
  CXTimeRulerTicks layout;
  if (inSpacing <= 0 || inPerLabel <= 0) return layout;
  if (inLeft < 0) {
    if (inRight < 0) return layout;
    inLeft = 0;
  }
  layout.empty = false;
  const auto imageX = [&](SInt64 inX) { return SInt64(std::trunc(double(inX) - inOriginX)); };
  const auto isMajor = [&](SInt64 inImage) { return ((inImage / inSpacing) % inPerLabel) == 0; };
  // Moves on to the next multiple of the spacing. With an origin of -37, column 0 is image pixel
  // 37; for a spacing of 10 the first tick is then column 0 + 10 - 7 = 3, image pixel 40.
  const SInt64 first = (imageX(inLeft) % inSpacing) == 0 ? inLeft : inLeft + inSpacing - imageX(inLeft) % inSpacing;
  const SInt64 q = (imageX(first) / inSpacing) % inPerLabel;
  // q counts the ticks since the last major one. In the same example it is 4, so the label goes to
  // 3 - 40 = -37, image pixel 0, from where its text can reach into the area.
  if (q != 0) {
    layout.hasLeadingLabel = true;
    layout.leadingLabelX = SInt32(first - SInt64(inSpacing) * q);
  }
  for (SInt64 x = first; x < inRight; x += inSpacing) layout.ticks.push_back({SInt32(x), isMajor(imageX(x))});
  return layout;
}

void CXFormatTimeLabel(SInt16 inMode, double inMilliseconds, double inFrames, Str255 outText) {
  char buffer[32];
  switch (inMode) {
    case 0: {  // clock
      // The limit comes before the conversion because a double beyond the SInt32 range has no
      // defined result there; longer times all read as 2147483647 ms.
      CClockStr255 text(SInt32(std::trunc(std::fmin(inMilliseconds, 2147483647.0))));
      Copy(text, outText);
      return;
    }
    case 2: {  // seconds
      CDoubleStr255 text;
      text.Assign(inMilliseconds / 1000.0, 1, 3, true, true);
      Copy(text, outText);
      return;
    }
    case 3:  // milliseconds
      std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(inMilliseconds));
      break;
    default:  // sample frames
      std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(inFrames));
      break;
  }
  CopyC(buffer, outText);
}

double CXLevelRulerTopValue(float inVZoomFactor) { return inVZoomFactor > 0 ? 1.0 / double(inVZoomFactor) : 1.0; }

// Formats four fractions of the top value, then deals them out by channel count. A zoom of 4 in
// linear mode gives 0.25, 0.18, 0.12 and 0.06.
CXLevelRulerLabels CXMakeLevelLabels(SInt16 inMode, UInt32 inChannels, float inVZoomFactor,
                                     const std::array<StringPtr, 9>& ioTexts) {
  CXLevelRulerLabels labels;
  const double top = CXLevelRulerTopValue(inVZoomFactor);
  Str255 full{}, threeQuarters{}, half{}, quarter{}, centre{};
  const auto fourValues = [&](double inFull, UInt32 inDecimals) {
    Number(inFull, inDecimals, full);
    Number(0.75 * inFull, inDecimals, threeQuarters);
    Number(0.5 * inFull, inDecimals, half);
    Number(0.25 * inFull, inDecimals, quarter);
  };
  switch (inMode) {
    case 0: {  // linear
      fourValues(top, LinearDecimals(top));
      CopyC("0.0", centre);
      if (top < 1.0) labels.labelXOffset = 4;
      if (top < 0.01) labels.longTickLength = 2;
      break;
    }
    case 1: {  // dB
      // Rounding to float absorbs a tiny error of the logarithm before the decimals are cut:
      // -19.9999999999 becomes -20, not -19.
      const auto dB = [](double inValue) { return double(float(20.0 * std::log10(inValue))); };
      const double topDB = dB(top);
      Number(topDB, 0, full);
      if (std::isfinite(topDB) && std::fabs(topDB) < 100.0) {
        LStr255 text(full);
        text += "dB";
        Copy(text, full);
      }
      Number(dB(0.75 * top), 0, threeQuarters);
      Number(dB(0.5 * top), 0, half);
      Number(dB(0.25 * top), 0, quarter);
      CopyC("-INF", centre);
      labels.labelXOffset = 4;
      break;
    }
    case 2: {  // percent
      const double percent = 100.0 * top;
      fourValues(percent, PercentDecimals(percent));
      CopyC("0", centre);
      if (percent < 10.0) labels.labelXOffset = 4;
      if (percent < 0.1) labels.longTickLength = 2;
      break;
    }
    default:  // the texts of the drawing before stay
      return labels;
  }
  // One band: labels 5 and 6 lie an eighth of the height from the edges and read three quarters, 7
  // and 8 an eighth from the centre and read a quarter.
  if (inChannels == 1) {
    for (int k : {0, 4}) Copy(full, ioTexts[size_t(k)]);
    Copy(centre, ioTexts[2]);
    for (int k : {1, 3}) Copy(half, ioTexts[size_t(k)]);
    for (int k : {5, 6}) Copy(threeQuarters, ioTexts[size_t(k)]);
    for (int k : {7, 8}) Copy(quarter, ioTexts[size_t(k)]);
  } else if (inChannels == 2) {
    // Two bands meet at label 2. An eighth of the area is now a quarter of a band, so labels 5 to
    // 8 all read half the top value.
    for (int k : {0, 2, 4}) Copy(full, ioTexts[size_t(k)]);
    for (int k : {1, 3}) Copy(centre, ioTexts[size_t(k)]);
    for (int k : {5, 6, 7, 8}) Copy(half, ioTexts[size_t(k)]);
  }
  return labels;
}

// The offset shrinks downwards so that the text stays inside both edges: in an area from 0 to 100,
// labels 0, 2 and 4 sit at 8, 54 and 99.
SInt32 CXLevelLabelBaseline(int inLabel, SInt32 inTop, SInt32 inBottom) {
  const double h = double(inBottom - inTop);
  switch (inLabel) {
    case 0: return inTop + 8;
    case 1: return SInt32(h * 0.25 + 6);
    case 2: return SInt32(h * 0.5 + 4);
    case 3: return SInt32(h * 0.75 + 2);
    case 4: return inBottom - 1;
    case 5: return SInt32(h * 0.125 + 6);
    case 6: return SInt32(h * 0.875 + 1);
    case 7: return SInt32(h * 0.375 + 5);
    case 8: return SInt32(h * 0.625 + 3);
    default: return inTop;
  }
}

bool CXLevelLabelShown(int inLabel, SInt32 inHeight) {
  switch (inLabel) {
    case 0: case 2: case 4: return true;
    case 1: case 3: return inHeight > 37;
    default: return inHeight > 99;
  }
}

std::vector<CXLevelTick> CXLayOutLevelTicks(UInt32 inChannels, const Rect& inArea, SInt32 inLongTickLength) {
  std::vector<CXLevelTick> ticks;
  const float right = inArea.right;
  const float top = inArea.top;
  const SInt32 height = inArea.bottom - inArea.top;
  const float longLength = float(inLongTickLength);
  if (inChannels == 1) {
    for (int k = 0; k <= 8; ++k) {
      const float y = top + float(k) * float(height) / 8.0f;
      ticks.push_back({y, right - 1, k % 2 == 0 ? right - 1 - longLength : right - 3});
    }
  } else if (inChannels == 2) {
    // m is the row where the bands meet. In an area from 0 to 100 it is 49: ticks fall at 0,
    // 12.25, 24.5 and 36.75 above it, and at 62.5, 75, 87.5 and 100 below.
    const SInt32 m = inArea.top + height / 2 - 1;
    const float h1 = float(m - inArea.top);
    for (int k = 0; k <= 3; ++k)
      ticks.push_back({top + float(k) * h1 / 4.0f, right - 1, k % 2 == 0 ? right - longLength : right - 2});
    ticks.push_back({float(m), right, right - longLength});
    const float h2 = float(inArea.bottom - (m + 1));
    for (int k = 1; k <= 4; ++k)
      ticks.push_back({float(m + 1) + float(k) * h2 / 4.0f, right - 1, k % 2 == 0 ? right - longLength : right - 2});
  }
  return ticks;
}
