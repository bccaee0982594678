// What the meters' tests share: one strip of a generator's controls made in code under a parent view
// (two level bars, two clip lights, two readouts, two gain sliders on the gain table, an on/off toggle),
// the window they are made in, and a receiver that notes the messages a control sends.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioEngine/CAudioGenerator.h"
#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"
#include "GUI/Toolkit/Meters/CXVMeterPeak.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace meter_test {

inline void Name(Str255 outName, const char* inText) {
  outName[0] = static_cast<UInt8>(std::strlen(inText));
  std::memcpy(outName + 1, inText, outName[0]);
}

// The bundle's meter images.
struct MeterImages {
  const char* lit = "";
  const char* unlit = "";
};
inline constexpr MeterImages kVerticalBar{"VMeterLit.png", "VMeterUnlit.png"};
inline constexpr MeterImages kHorizontalBar{"HMeterLit.png", "HMeterUnlit.png"};
inline constexpr MeterImages kClipLight{"ClipLit.png", "ClipUnlit.png"};

inline CXVMeter* MakeBar(HIViewRef inParent, const HIRect& inFrame, MeterImages inImages = {}, bool inVertical = true) {
  CXVMeterPrms prms;
  Name(prms.mLitName, inImages.lit);
  Name(prms.mUnlitName, inImages.unlit);
  prms.mVertical = inVertical ? 1 : 0;
  prms.mImageKind = 1;
  CXVMeter* bar = nullptr;
  EXPECT_EQ(CXVMeter::Create(nullptr, &prms, inFrame, inParent, &bar, nullptr), 0);
  return bar;
}

inline CXVMeterPeak* MakeLight(HIViewRef inParent, const HIRect& inFrame, MeterImages inImages = {}) {
  CXVMeterPeakPrms prms;
  Name(prms.mLitName, inImages.lit);
  Name(prms.mUnlitName, inImages.unlit);
  prms.mImageKind = 1;
  CXVMeterPeak* light = nullptr;
  EXPECT_EQ(CXVMeterPeak::Create(nullptr, &prms, inFrame, inParent, &light, nullptr), 0);
  return light;
}

inline CXVMeterPeakValue* MakeReadout(HIViewRef inParent, const HIRect& inFrame, const char* inImage = "",
                                      SInt32 inTextTraitsID = 0) {
  Str255 image = {0};
  Name(image, inImage);
  CXVMeterPeakValuePrms prms(image, inTextTraitsID, 0, 1, 0);
  CXVMeterPeakValue* readout = nullptr;
  EXPECT_EQ(CXVMeterPeakValue::Create(nullptr, &prms, inFrame, inParent, &readout, nullptr), 0);
  return readout;
}

inline CXMessageSlider* MakeSlider(HIViewRef inParent, const HIRect& inFrame) {
  CXMessageSliderPrms prms;
  CXMessageSlider* slider = nullptr;
  EXPECT_EQ(CXMessageSlider::Create(nullptr, &prms, inFrame, inParent, &slider, nullptr), 0);
  if (slider != nullptr) slider->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  return slider;
}

// One strip's controls, left and right, at x under the parent; the bars feed their readouts and share
// the gain table. A null member when a control cannot be made.
struct Strip {
  CXVMeter* bar[2] = {};
  CXVMeterPeak* light[2] = {};
  CXVMeterPeakValue* readout[2] = {};
  CXMessageSlider* slider[2] = {};
  CXToggleButton* button = nullptr;
};

inline Strip MakeStrip(HIViewRef inParent, CGFloat inX, bool inImages = false) {
  Strip strip;
  for (int c = 0; c < 2; ++c) {
    const CGFloat x = inX + 10 * c;
    strip.light[c] = MakeLight(inParent, CGRectMake(x, 6, 8, 6), inImages ? kClipLight : MeterImages{});
    strip.bar[c] = MakeBar(inParent, CGRectMake(x, 16, 8, 120), inImages ? kVerticalBar : MeterImages{});
    strip.readout[c] = MakeReadout(inParent, CGRectMake(inX - 18 + 46 * c, 142 + 20 * c, 44, 16),
                                   inImages ? "FieldLight.png" : "", 1000);
    strip.slider[c] = MakeSlider(inParent, CGRectMake(inX + 30 + 26 * c, 16, 24, 120));
    if (strip.bar[c] != nullptr) strip.bar[c]->SetPeakTextCntrl(strip.readout[c]);
  }
  CXToggleButtonPrms prms;
  CXToggleButton::Create(nullptr, &prms, CGRectMake(inX, 190, 28, 24), inParent, &strip.button, nullptr);
  return strip;
}

// A controller of the strip: every control handed over, the bars given the gain table.
inline void Bind(CAudioGeneratorGUI& ioController, const Strip& inStrip) {
  ioController.SetVMeterGUIs(inStrip.bar[0], inStrip.bar[1]);
  ioController.SetVMeterPeakGUIs(inStrip.light[0], inStrip.light[1]);
  ioController.SetVMeterPeakValueGUIs(inStrip.readout[0], inStrip.readout[1]);
  ioController.SetGainSliderGUIs(inStrip.slider[0], inStrip.slider[1]);
  ioController.SetOnOffBtnGUI(inStrip.button);
  ioController.SetVMeterGUIsTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
}

// The text a readout's field shows.
inline std::string FieldText(CXVMeterPeakValue* inReadout) {
  unsigned char text[256] = {0};
  inReadout->GetField()->GetDescriptor(text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Notes every message it hears.
class MessageLog : public CReceiver {
public:
  std::vector<SInt32> messages;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    messages.push_back(inMessage);
    return 0;
  }
};

inline void UseMeterNibs() { TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Nibs"); }

// A fresh "Slider Window" of the toolkit's test nib (420 x 320) with its pane {'tPan', 1}, the
// application's text styles installed.
class MeterWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseMeterNibs();
    mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Slider Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    mPane = mWindow->FindControlByID('tPan', 1);
    ASSERT_NE(mPane, nullptr);
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
  }
  void TearDown() override {
    delete mWindow;
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  }

  CXWindow* mWindow = nullptr;
  HIViewRef mPane = nullptr;
};

}  // namespace meter_test
