// The delay family's panes on a real X server (under Xvfb, once per palette), into <build>/Screenshots:
// each pane in its slot's window over its effect, a few values moved first, so that the knobs and fields
// show more than their starts. (Their one-channel windows in the sheet: EffectsDesktopTest.cpp.) Skipped
// without a display.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "EffectWindowsDesktopFixture.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXEfxChorusGUI.h"
#include "GUI/Effects/CXEfxDelayWFbkGUI.h"
#include "GUI/Effects/CXEfxMultiTapDelayWFbkGUI.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace effects_test {
namespace {

using TBDesktopTest::RunFor;

// An effect of the family at 44.1 kHz, with some values of its own.
struct FamilyCase {
  const char* name;  // the window's title and the shot's name
  OSType signature;
  SInt32 id;
  const char* stem;  // the nib windows' names before "2GUI" / "1GUI"
  std::function<CAudioEffect*()> make;
};

template <class TEffect>
TEffect* Made() {
  auto* effect = new TEffect();
  EXPECT_EQ(effect->Initialize(44100, -1), 0);
  return effect;
}

void Send(CAudioEffect* inEffect, SInt32 inCommand, float inValue) {
  EXPECT_EQ(inEffect->DoCommand(inCommand, &inValue), 0) << inCommand;
}

const FamilyCase kFamily[] = {
    {"Chorus", kCXEfxChorusKind, kCXEfxChorusPane, "CXEfxChorus",
     [] {
       CEfxChorus* chorus = Made<CEfxChorus>();
       Send(chorus, kEfxDelayCmd_SetDelayTime, 12.0f);
       Send(chorus, kEfxChorusCmd_SetLFODepth, 0.4f);
       Send(chorus, kEfxChorusCmd_SetLFORate, 1.5f);
       return static_cast<CAudioEffect*>(chorus);
     }},
    {"Stereoizer", kCXEfxStereoizerKind, kCXEfxStereoizerPane, "CXEfxStereoizer",
     [] {
       CEfxStereoizer* stereoizer = Made<CEfxStereoizer>();
       Send(stereoizer, kEfxDelayCmd_SetDelayTime, 18.0f);
       return static_cast<CAudioEffect*>(stereoizer);
     }},
    {"Delay", kCXEfxDelayWFbkKind, kCXEfxDelayWFbkPane, "CXEfxDelayWFbk",
     [] {
       CEfxDelayWFbk* delay = Made<CEfxDelayWFbk>();
       Send(delay, kEfxDelayWFbkCmd_SetFeedbackDepth, 0.45f);
       Send(delay, kEfxDelayWFbkCmd_SetFeedbackCutoff, 4000.0f);
       return static_cast<CAudioEffect*>(delay);
     }},
    {"Dual Delay", kCXEfxDualDelayWFbkKind, kCXEfxDualDelayWFbkPane, "CXEfxDualDelayWFbk",
     [] {
       CEfxDualDelayWFbk* dual = Made<CEfxDualDelayWFbk>();
       Send(dual, kEfxDualDelayCmd_SetRightDelayTime, 375.0f);
       Send(dual, kEfxDualDelayCmd_SetLeftFeedbackDepth, 0.3f);
       return static_cast<CAudioEffect*>(dual);
     }},
    {"Multi-Tap Delay", kCXEfxMultiTapDelayWFbkKind, kCXEfxMultiTapDelayWFbkPane, "CXEfxMultiTapDelayWFbk",
     [] {
       CEfxMultiTapDelayWFbk* multiTap = Made<CEfxMultiTapDelayWFbk>();
       for (UInt32 tap = 0; tap < 4; ++tap) {
         CEfxMultiTapDelayWFbk::TapValueMsg delay{125.0f * float(tap + 1), tap};
         EXPECT_EQ(multiTap->DoCommand(kEfxMultiTapCmd_SetTapDelayTime, &delay), 0);
         CEfxMultiTapDelayWFbk::TapValueMsg level{0.8f - 0.15f * float(tap), tap};
         EXPECT_EQ(multiTap->DoCommand(kEfxMultiTapCmd_SetTapLevel, &level), 0);
       }
       return static_cast<CAudioEffect*>(multiTap);
     }},
};

using DelayPanesDesktopTest = EffectWindowsDesktopFixture;

TEST_F(DelayPanesDesktopTest, EachPaneInItsSlotsWindow) {
  for (const FamilyCase& c : kFamily) {
    SCOPED_TRACE(c.name);
    CAudioEffect* effect = c.make();
    {
      CXTphEffectDLG window;
      const std::string stem = std::string(c.stem) + "2GUI";
      CFStringRef windowName = CFStringCreateWithCString(nullptr, stem.c_str(), kCFStringEncodingUTF8);
      const CXViewNibInfoID pane{c.signature, c.id, windowName, CFSTR("Effx")};
      ASSERT_EQ(window.Initialize(&pane, effect), 0);
      CFRelease(windowName);
      CFStringRef title = CFStringCreateWithCString(nullptr, c.name, kCFStringEncodingUTF8);
      window.SetDescriptor(title);
      CFRelease(title);
      window.Show();
      RunFor(0.3);
      Shoot(window.GetWindowRef(), nullptr, std::string("EffectWindow") + c.stem);
      // The pane's size is the window's.
      auto* shown = dynamic_cast<CXDelayFamilyPaneGUI*>(window.GetAudioEffectGUI());
      ASSERT_NE(shown, nullptr);
      CGSize size{};
      shown->GetFrameSize(size);
      Rect content{};
      GetWindowBounds(window.GetWindowRef(), kWindowContentRgn, &content);
      EXPECT_EQ(content.right - content.left, int(size.width));
      shown->SetManager(nullptr);
    }
    effect->Release(nullptr);
  }
}

}  // namespace
}  // namespace effects_test
