// What the headless suites of the effects' user interface share: a sandbox with the audio file factory, the audio
// singletons and the system driver on a test device (from the sample's suites), the bundle's nibs and the
// test panes' windows (Nibs/EffectsTests) in one nib root, a pane of the tests in the pane table, an
// editor-sized parent window with a handler that records what it obeys, the offline-effect sheet shown on
// it, its buttons pressed as the user presses them, and the effect-run messages the editor would hand it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/SampleTestSupport.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/Sheets/ProcessEfxMsg.h"
#include "Editor/SheetTestSupport.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"
#include "EffectsPaneTestSupport.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/TextViewTestSupport.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/HIView.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace effects_test {

// Every message a manager (an effect, a program control) told this GUI, with the first bytes of its
// parameter.
class HeardGUI : public CManagerGUI {
public:
  struct Heard {
    SInt32 message;
    std::vector<UInt8> bytes;
  };
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    Heard heard{inMessage, {}};
    if (inParam != nullptr && keep > 0) {
      const auto* bytes = static_cast<const UInt8*>(inParam);
      heard.bytes.assign(bytes, bytes + keep);
    }
    heardList.push_back(std::move(heard));
    return 0;
  }
  std::vector<SInt32> Messages() const {
    std::vector<SInt32> messages;
    for (const Heard& h : heardList) messages.push_back(h.message);
    return messages;
  }
  size_t Count(SInt32 inMessage) const {
    size_t count = 0;
    for (const Heard& h : heardList) count += h.message == inMessage ? 1 : 0;
    return count;
  }
  template <class T>
  T Param(size_t inIndex) const {
    T value{};
    if (inIndex < heardList.size() && heardList[inIndex].bytes.size() >= sizeof(T))
      std::memcpy(&value, heardList[inIndex].bytes.data(), sizeof(T));
    return value;
  }
  size_t keep = 0;  // the bytes of each parameter kept
  std::vector<Heard> heardList;
};

// A view's text as shown ("(none)" without the view).
inline std::string TextOf(CXView* inView) {
  if (inView == nullptr) return "(none)";
  unsigned char text[256] = {0};
  inView->GetDescriptor(text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The user's click on a control (a button, a check box): handled at the next turns.
inline void Click(ControlRef inControl) {
  ASSERT_NE(inControl, nullptr);
  TBTest::Click(inControl);
  TBTest::RunUntilIdle();
}

// The user double-clicks a number field and types the text into its dialog, confirming with Return; the
// dialogs that came up. A second passes after, so that the next double click is no third click of this one.
inline int TypeInField(CXView* inField, const char* inText) {
  const int dialogs = toolkit_test::DoubleClickWith(inField->GetViewRef(), [&](WindowRef inDialog) {
    toolkit_test::SetDialogText(inDialog, inText);
    TBTest::PressKey(TBTest::Key::kReturn);
  });
  TBTest::RunFor(1.0);
  return dialogs;
}

// A pane let go of: it and the GUI beside it no longer bound to the effect, its nib window closed, the
// effect's reference the test held given back.
template <class TPane, class TEffect>
void UnbindPane(std::unique_ptr<CXWindow>& ioWindow, TPane*& ioPane, TEffect*& ioEffect, HeardGUI& ioHeard) {
  if (ioPane != nullptr) ioPane->SetManager(nullptr);
  ioHeard.SetManager(nullptr);
  ioWindow.reset();
  ioPane = nullptr;
  if (ioEffect != nullptr) ioEffect->Release(nullptr);
  ioEffect = nullptr;
}

class EffectsTest : public tph::test::SampleSandbox {
protected:
  void SetUp() override {
    SampleSandbox::SetUp();
    if (HasFatalFailure()) return;
    UseEffectNibs(Path("nibs"));
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
    CreateEffectSingletons();
    if (HasFatalFailure()) return;
    CXEffectPanes::Add({'tsPn', &CXEffectPanes::Create<CXTestPaneGUI>});
    mParent = MakeParent(900, 640);
    ASSERT_NE(mParent, nullptr);
  }
  void TearDown() override {
    // A sheet a test left open goes the way the user would close it.
    for (int i = 0; i < 4; ++i) {
      if (CXWindow* sheet = Shown<CXWindow>()) PressButton(*sheet, kCXOffLineEfxCancel);
    }
    CloseDocuments();
    if (mParent != nullptr) DisposeWindow(mParent);
    CXEffectPanes::Remove('tsPn');
    DisposeEffectSingletons();
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    TBSetNibRoot("");
    SampleSandbox::TearDown();
  }
  virtual void CloseDocuments() {}

  // A document window of an editor's size, shown.
  static WindowRef MakeParent(SInt16 inWidth, SInt16 inHeight) { return MakeShownParent(inWidth, inHeight); }

  // The sheet shown on the parent, as its class (null when none or another class).
  template <class TSheet>
  TSheet* Shown(WindowRef inParent = nullptr) {
    WindowRef parentWanted = inParent != nullptr ? inParent : mParent;
    for (const TBTest::WindowState& state : TBTest::Windows()) {
      WindowRef parent = nullptr;
      if (state.visible && state.window != parentWanted && GetSheetWindowParent(state.window, &parent) == noErr &&
          parent == parentWanted)
        return dynamic_cast<TSheet*>(CXWindow::GetCXWindowFromWindowRef(state.window));
    }
    return nullptr;
  }
  CXOffLineEfxPlugDLG* Sheet() { return Shown<CXOffLineEfxPlugDLG>(); }

  // The user clicks OK or Cancel of the sheet.
  static void PressButton(CXWindow& inSheet, SInt32 inButton) {
    Click(inSheet.FindControlByID(kCXOffLineEfxButtonSignature, inButton));
  }

  // The sheet on the parent over the effect and the message, with the pane of a test window. A sheet
  // that closed let its record forget the selection: the message is whole again before each opening.
  SInt32 Open(CAudioEffect* inEffect, CAEPreviewer* inPreviewer, RunMessage& ioMessage, const char* inWindow,
              SInt32 inPaneID, UInt8 inBalance, UInt8 inPrograms, std::function<void()> inOnCancel = {}) {
    ioMessage.record->mAudioSelection = ioMessage.selection;
    CFStringRef window = CFStringCreateWithCString(nullptr, inWindow, kCFStringEncodingUTF8);
    CXViewNibInfoID pane{'tsPn', inPaneID, window, CFSTR("EffectsTests")};
    const SInt32 result = CXOffLineEfxPlugDLG::ExecuteDialog(mParent, &mHandler, &pane, inEffect, inPreviewer, inBalance,
                                                             inPrograms, &ioMessage.message, std::move(inOnCancel));
    CFRelease(window);
    return result;
  }

  // The sheet on the parent over the effect with a pane of the nib "Instrument" (its signature, ID and
  // window), a previewer of its own and the message over frames 0 to 100; the check runs on the shown
  // sheet, then Cancel closes it.
  void WithInstrumentPaneSheet(CAudioEffect* inEffect, OSType inPane, SInt32 inID, CFStringRef inWindow,
                               const std::function<void(CXOffLineEfxPlugDLG&)>& inCheck) {
    auto* previewer = new CAEPreviewer();
    {
      RunMessage message(inEffect, 0, 100);
      CXViewNibInfoID pane{inPane, inID, inWindow, CFSTR("Instrument")};
      EXPECT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(mParent, &mHandler, &pane, inEffect, previewer, 0, 1,
                                                   &message.message, {}),
                0);
      CXOffLineEfxPlugDLG* sheet = Sheet();
      EXPECT_NE(sheet, nullptr);
      if (sheet != nullptr) {
        inCheck(*sheet);
        PressButton(*sheet, kCXOffLineEfxCancel);
      }
    }
    previewer->Release(nullptr);
  }

  // The sheet's window as drawn, into the screenshot folder under the name.
  static void SaveScreenshot(WindowRef inWindow, const std::string& inName) {
    EXPECT_TRUE(TBTest::SaveRender(inWindow, ScreenshotFolder() + "/" + inName + ".png")) << inName;
  }

  WindowRef mParent = nullptr;
  editor_test::CRecordingHandler mHandler;
};

}  // namespace effects_test
