// What the sliders' tests share: a receiver that notes every message a slider sends (the value messages
// with their SliderValueMsg) and, when told to, answers a value message by setting the value back, the
// window of the slider test nib, and the slider logic on a message slider made in its pane.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Controls.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace slider_test {

constexpr SInt32 kValueMessage = 500;
constexpr SInt32 kStartDrag = 501;
constexpr SInt32 kEndDrag = 502;

struct Sent {
  SInt32 message;
  std::optional<SliderValueMsg> value;  // none for a null parameter
  bool operator==(const Sent& inOther) const {
    if (message != inOther.message || value.has_value() != inOther.value.has_value()) return false;
    if (!value) return true;
    auto near = [](double a, double b) { return a == b || std::fabs(a - b) < 1e-6; };
    return near(value->mNormValue, inOther.value->mNormValue) && near(value->mTableValue, inOther.value->mTableValue) &&
           value->mStep == inOther.value->mStep;
  }
};

inline void PrintTo(const Sent& inSent, std::ostream* outStream) {
  *outStream << "{" << inSent.message;
  if (inSent.value) {
    *outStream << ", " << inSent.value->mNormValue << ", " << inSent.value->mTableValue << ", " << inSent.value->mStep;
  }
  *outStream << "}";
}

inline Sent Value(double inNorm, double inTable, UInt32 inStep) {
  return Sent{kValueMessage, SliderValueMsg{inNorm, inTable, inStep}};
}

// Notes what it hears; with answering on it sets every asked value back into the slider.
class SliderReceiver : public CReceiver {
public:
  std::vector<Sent> sent;
  CXSlider* answerTo = nullptr;  // null: silent
  SInt32 valueMessage = kValueMessage;
  std::function<void(SInt32)> onMessage;

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    if (inMessage == valueMessage && ioParam != nullptr) {
      const auto* asked = static_cast<const SliderValueMsg*>(ioParam);
      sent.push_back(Sent{inMessage, *asked});
      if (answerTo != nullptr) answerTo->SetSliderNormValue(asked->mNormValue, nullptr);
    } else {
      sent.push_back(Sent{inMessage, std::nullopt});
    }
    if (onMessage) onMessage(inMessage);
    return 0;
  }
};

inline void UseSliderNibs() { TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Nibs"); }

// The window "Slider Window" of the test nib: its pane {'tPan', 1}, the value-field placeholders
// {'Enct', 1} and {'flEc', 2}, the static texts {'ctlT', 1} and {'ctlT', 2}.
class SliderWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseSliderNibs();
    mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Slider Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    mPane = mWindow->FindControlByID('tPan', 1);
    ASSERT_NE(mPane, nullptr);
  }
  void TearDown() override { delete mWindow; }

  ControlRef Find(OSType inSignature, SInt32 inID) { return mWindow->FindControlByID(inSignature, inID); }

  // A message slider in the pane, heard by the receiver.
  CXMessageSlider* MakeMessageSlider(SliderReceiver& ioReceiver, const HIRect& inFrame = CGRectMake(200, 12, 24, 144)) {
    CXMessageSliderPrms prms;
    prms.mValueMessage = kValueMessage;
    CXMessageSlider* slider = nullptr;
    EXPECT_EQ(CXMessageSlider::Create(nullptr, &prms, inFrame, mPane, &slider, nullptr), 0);
    if (slider == nullptr) return nullptr;
    slider->AddListener(&ioReceiver);
    slider->SetStartDragValueMessage(kStartDrag);
    slider->SetEndDragValueMessage(kEndDrag);
    return slider;
  }

  CXWindow* mWindow = nullptr;
  HIViewRef mPane = nullptr;
};

}  // namespace slider_test
