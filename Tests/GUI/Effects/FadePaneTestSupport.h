// What the fade and mix pane suites share: a Fade effect whose maximum, stage query and received lengths a
// test may steer and read, a pane that notes what its effect told it, and a fixture that makes a pane from
// its nib window and binds it to an effect beside another listening GUI.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXEfxFadeInOutGUI.h"
#include "GUI/Effects/CXEfxInOutGainGUI.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

namespace effects_test {

// A Fade effect with a maximum in/out length that may be set apart from its selection, a stage query that
// may fail, and the lengths its fade setters were given.
class SteeredFade : public CEfxInOutGain {
public:
  UInt32 GetMaxInOutLength() const override { return maximum ? *maximum : CEfxInOutGain::GetMaxInOutLength(); }
  SInt16 GetEnvStageCurveExpAtIndex(UInt32 inChannel, UInt32 inIndex, float* outExponent) const override {
    if (failStageQuery) return kResultIndexOutOfRange;
    return CEfxInOutGain::GetEnvStageCurveExpAtIndex(inChannel, inIndex, outExponent);
  }
  SInt16 DoSetFadeIn(const SetEfxInOutFadeMsg* inMessage) override {
    if (inMessage != nullptr) fadeIns.push_back(inMessage->length);
    return CEfxInOutGain::DoSetFadeIn(inMessage);
  }
  std::optional<UInt32> maximum;
  bool failStageQuery = false;
  std::vector<UInt32> fadeIns;
};

// A pane of the class that notes every command its effect told it.
template <class TPane>
class NotedPane : public TPane {
public:
  explicit NotedPane(HIViewRef inView) : TPane(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = CXView::MakeClassID((std::string("Noted") + typeid(TPane).name()).c_str());
    return sID;
  }
  static OSStatus RegisterClass() { return CXView::RegisterViewClass<NotedPane>(GetClassID()); }
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    told.push_back(inMessage);
    return TPane::ListenFromManager(inMessage, inParam);
  }
  std::vector<SInt32> told;
};

class FadePaneTest : public EffectsTest {
protected:
  void CloseDocuments() override { Unbind(); }
  void Unbind() {
    for (CXAudioEffectGUI* pane : mPanes) pane->SetManager(nullptr);
    mHeard.SetManager(nullptr);
    mPanes.clear();
    mWindows.clear();
    for (CAudioEffect* effect : mEffects) effect->Release(nullptr);
    mEffects.clear();
  }

  // A Fade effect over frames 1000 .. 1000 + the length at the rate with the three levels.
  SteeredFade* MakeFade(UInt32 inLength, float inBefore = 0.0f, float inMain = 1.0f, float inAfter = 0.0f,
                        UInt32 inRate = 44100) {
    auto* effect = new SteeredFade();
    mEffects.push_back(effect);
    const CAudioSelection selection(2, 1000, 1000 + inLength);
    EXPECT_EQ(effect->Initialize(inRate, &selection, inBefore, inMain, inAfter), 0);
    return effect;
  }
  // The pane the pane table makes in place of the placeholder of the nib window, its controls' class
  // given; null when there is none.
  template <class TPane>
  TPane* MakePane(const char* inWindow, OSType inSignature, SInt32 inID, CFStringRef inNib = CFSTR("AudioEditor")) {
    const CXEffectPane* entry = CXEffectPanes::Find(inSignature);
    if (entry == nullptr) return nullptr;
    return dynamic_cast<TPane*>(Place(inWindow, inSignature, inID, inNib, entry->create));
  }
  // The same with the pane made as the class given, whatever the table holds.
  template <class TPane>
  TPane* MakePaneAs(const char* inWindow, OSType inSignature, SInt32 inID, CFStringRef inNib = CFSTR("AudioEditor")) {
    return dynamic_cast<TPane*>(Place(inWindow, inSignature, inID, inNib, &CXEffectPanes::Create<TPane>));
  }
  // The pane bound to the effect, another GUI listening to it: the pane's answer.
  SInt16 Bind(CXAudioEffectGUI* inPane, CAudioEffect* inEffect) {
    mHeard.keep = 8;
    mHeard.SetManager(inEffect);
    return inPane->SetManager(inEffect);
  }

  // The user's move of a slider to the position: its value message as the slider sends it.
  static void Slide(CXAudioEffectGUI& inPane, CXStandardSlider& inSlider, double inPosition) {
    SliderValueMsg message{inPosition, inSlider.Norm2TableValue(inPosition), 0};
    inPane.ListenToMessageFromController(inSlider.GetValueMessage(), &message);
  }
  // The user's choice of an item of a shape menu, as the menu's control sends it.
  static void Choose(CXAudioEffectGUI& inPane, SInt32 inMenuID, SInt32 inItem) {
    inPane.ListenToMessageFromController(inMenuID, &inItem);
  }
  // The icon IDs of a menu's three items (-1 for an item without an icon).
  static std::vector<SInt16> Icons(CXMenuController* inMenu) {
    std::vector<SInt16> ids;
    for (MenuItemIndex item = 1; item <= 3; ++item) {
      UInt8 kind = 0;
      Handle icon = nullptr;
      const bool has = inMenu != nullptr && GetMenuItemIconHandle(inMenu->GetMacMenuH(), item, &kind, &icon) == noErr &&
                       kind == kMenuColorIconType && icon != nullptr;
      ids.push_back(has ? (*reinterpret_cast<CIconHandle>(icon))->iconID : SInt16(-1));
    }
    return ids;
  }
  // The last record heard of the command, as a fade length, a gain or an exponent.
  template <class TRecord>
  std::optional<TRecord> LastHeard(SInt32 inCommand) const {
    for (size_t i = mHeard.heardList.size(); i-- > 0;)
      if (mHeard.heardList[i].message == inCommand) return mHeard.Param<TRecord>(i);
    return std::nullopt;
  }

  // The window of the pane made last, shown (the user types into its fields); null before any.
  CXWindow* ShowLastWindow() {
    if (mWindows.empty()) return nullptr;
    mWindows.back()->Show();
    return mWindows.back().get();
  }

  HeardGUI mHeard;
  std::vector<CAudioEffect*> mEffects;

private:
  CXAudioEffectGUI* Place(const char* inWindow, OSType inSignature, SInt32 inID, CFStringRef inNib,
                          CXEffectPaneCreator inCreate) {
    CFStringRef window = CFStringCreateWithCString(nullptr, inWindow, kCFStringEncodingUTF8);
    mWindows.push_back(std::make_unique<CXWindow>(inNib, window));
    CFRelease(window);
    ControlRef placeholder = mWindows.back()->FindControlByID(inSignature, inID);
    if (placeholder == nullptr) return nullptr;
    SInt32 error = 0;
    CXAudioEffectGUI* pane = inCreate(placeholder, nullptr, &error);
    if (pane != nullptr) mPanes.push_back(pane);
    return pane;
  }

  std::vector<std::unique_ptr<CXWindow>> mWindows;
  std::vector<CXAudioEffectGUI*> mPanes;
};

}  // namespace effects_test
