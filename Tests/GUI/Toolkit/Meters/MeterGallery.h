// The meters as the screenshots show them: on the program's surface (#26262A) a bridge of four stereo
// strips, each a pair of clip lights (8 x 6), a pair of level bars (8 x 120, 2 px apart) and two readouts
// (44 x 16) below, at -40, -12, -4 and +2 dB on the gain table; the +2 dB strip clipped (its lights lit), the
// first strip's readouts reset ("-INF"), the others showing their peaks; below them one horizontal bar
// (120 x 8) at -12 dB. The controllers are bound to no generator: their levels are handed to them.
#pragma once

#include <array>

#include "Core/Text/CNumericalUtilities.h"
#include "MeterTestSupport.h"

namespace meter_test {

inline constexpr double kGalleryLevels[4] = {-40.0, -12.0, -4.0, 2.0};
inline constexpr CGFloat kGalleryStripX = 24;   // the first strip's left edge in the surface
inline constexpr CGFloat kGalleryPitch = 64;    // from strip to strip
inline constexpr CGFloat kGalleryBarTop = 22;

struct MeterGallery {
  HIViewRef surface = nullptr;
  std::array<Strip, 4> strips{};
  std::array<CAudioGeneratorGUI, 4> controllers;
  CXVMeter* horizontal = nullptr;
};

// The surface drawn in one colour under the parent; the gallery's members null where a view is missing.
template <class TSurface>
void MakeMeterGallery(MeterGallery& ioGallery, HIViewRef inParent, TSurface&& inMakeSurface) {
  ioGallery.surface = inMakeSurface(inParent, CGRectMake(0, 0, 420, 320), 0x26262A);
  if (ioGallery.surface == nullptr) return;
  for (size_t i = 0; i < 4; ++i) {
    Strip& strip = ioGallery.strips[i];
    const CGFloat x = kGalleryStripX + kGalleryPitch * static_cast<CGFloat>(i);
    for (int c = 0; c < 2; ++c) {
      const CGFloat cx = x + 8 + 10 * c;
      strip.light[c] = MakeLight(ioGallery.surface, CGRectMake(cx, 10, 8, 6), kClipLight);
      strip.bar[c] = MakeBar(ioGallery.surface, CGRectMake(cx, kGalleryBarTop, 8, 120), kVerticalBar);
      strip.readout[c] = MakeReadout(ioGallery.surface, CGRectMake(x, 150 + 20 * c, 44, 16), "FieldLight.png", 1000);
      if (strip.bar[c] != nullptr) strip.bar[c]->SetPeakTextCntrl(strip.readout[c]);
    }
    CAudioGeneratorGUI& controller = ioGallery.controllers[i];
    controller.SetVMeterGUIs(strip.bar[0], strip.bar[1]);
    controller.SetVMeterPeakGUIs(strip.light[0], strip.light[1]);
    controller.SetVMeterPeakValueGUIs(strip.readout[0], strip.readout[1]);
    controller.SetVMeterGUIsTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    const float amplitude = CNumericalUtilities::dBToAmp(static_cast<float>(kGalleryLevels[i]));
    const UInt32 clipRun = kGalleryLevels[i] > 0 ? 3 : 0;
    const VMeterMsg levels{amplitude, amplitude * 0.9f, clipRun, clipRun, 0, 0};
    controller.ListenFromManager(kAudioGenMsg_VMeter, &levels);
    if (i == 0) {
      for (CXVMeterPeakValue* readout : strip.readout) {
        if (readout != nullptr) readout->TurnOFFVMeterPeak();
      }
    }
  }
  ioGallery.horizontal = MakeBar(ioGallery.surface, CGRectMake(kGalleryStripX, 212, 120, 8), kHorizontalBar, false);
  if (ioGallery.horizontal != nullptr) {
    ioGallery.horizontal->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    ioGallery.horizontal->SetVMeterValue(CNumericalUtilities::dBToAmp(-12.0f), 0);
  }
}

}  // namespace meter_test
