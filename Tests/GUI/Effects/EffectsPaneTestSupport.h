// What every suite of the effects' user interface shares, the desktop's too (nothing here needs the
// headless host): the pane of the tests and the effect-run message the editor hands the sheet.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Sheets/ProcessEfxMsg.h"
#include "GUI/Effects/CXDSPEffectGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"

namespace effects_test {

// A document window of an editor's size (content at 80, 60) titled as a stereo file, shown; null when
// it could not be made.
inline WindowRef MakeShownParent(SInt16 inWidth, SInt16 inHeight) {
  const Rect content{60, 80, SInt16(60 + inHeight), SInt16(80 + inWidth)};
  WindowRef window = nullptr;
  if (CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window) != noErr) return nullptr;
  SetWindowTitleWithCFString(window, CFSTR("stereo.wav"));
  ShowWindow(window);
  return window;
}

inline std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

// One nib root in the folder: the bundle's nibs and the test panes' windows beside them.
inline void UseEffectNibs(const std::string& inRoot) {
  namespace fs = std::filesystem;
  fs::copy(fs::path(TPH_SOURCE_DIR) / "Resources/Nibs", inRoot, fs::copy_options::recursive);
  fs::copy(fs::path(TPH_SOURCE_DIR) / "Tests/GUI/Effects/Nibs", inRoot, fs::copy_options::recursive);
  TBSetNibRoot(inRoot);
}

// The singletons the documents and the sheets use: the audio driver router, the time poller and the
// audio clipboard; given back in the opposite order.
inline void CreateEffectSingletons() {
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
  ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
}
inline void DisposeEffectSingletons() {
  CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
  CTimePoller::DisposeTimePollerStaticInstance();
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
}

// The pane of the tests (placeholder 'tsPn'): what it was asked to reload and how often it drew, its
// on/off button (the nib's 'tBtn' 1) bound to the gain and meter base.
class CXTestPaneGUI : public CXDSPEffectGUI {
public:
  explicit CXTestPaneGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestPaneGUI");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestPaneGUI>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsPn', 'tsPn'}; }

  SInt32 FinishCreate(ControlRef inRoot) override {
    if (SInt32 err = CXDSPEffectGUI::FinishCreate(inRoot); err != 0) return err;
    if (SInt32 err = AddAllSubviewsFromView(inRoot); err != 0) return err;
    HIViewRef placeholder = nullptr;
    if (HIViewFindByID(GetViewRef(), ControlID{'tBtn', 1}, &placeholder) == noErr) {
      SInt32 err = 0;
      onOff = CXViewCreator<CXToggleButton, CXToggleButtonPrms>::Create(placeholder, nullptr, 1, &err);
      SetOnOffBtnGUI(onOff);
    }
    return 0;
  }
  SInt16 DoUpdateAllParameters() override {
    ++reloads;
    return CXDSPEffectGUI::DoUpdateAllParameters();
  }

  int reloads = 0;
  int draws = 0;
  CXToggleButton* onOff = nullptr;

protected:
  void Draw(RgnHandle, CGContextRef) override { ++draws; }
};

// The effect-run message the editor hands the sheet: its record (one reference, the test's) over a
// selection (one reference, the test's) and the effect, with its undo name (one retain, the test's).
struct RunMessage {
  RunMessage(CAudioEffect* inEffect, UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    record = new CEPrmsProcessEffx();
    selection = new CAudioSelection(inChannel, inStart, inEnd);
    record->mAudioSelection = selection;
    record->mEffect = inEffect;
    record->mEditOpCode = 20;
    message.mKind = 0;
    message.mCode = 35;
    message.mUndoName = CFStringCreateWithCString(nullptr, "Change Gain", kCFStringEncodingUTF8);
    message.mPrms = record;
  }
  ~RunMessage() {
    CFRelease(message.mUndoName);
    selection->Release(nullptr);
    record->Release(nullptr);
  }
  RunMessage(const RunMessage&) = delete;
  RunMessage& operator=(const RunMessage&) = delete;

  CEPrmsProcessEffx* record = nullptr;
  CAudioSelection* selection = nullptr;
  ProcessEfxMsg message;
};

}  // namespace effects_test
