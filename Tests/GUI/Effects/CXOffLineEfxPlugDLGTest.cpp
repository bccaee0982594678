// The offline-effect sheet over test panes of known sizes and the real chorus (programs and balance): its
// size from the pane's, the parts the effect's features ask for, OK and Cancel with what they send, the
// references it takes and gives back, the locked commands, and a sheet whose pane could not be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXAudioEffectPrgCntrlGUI.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"

namespace effects_test {
namespace {

// A toolkit view made in front of the placeholder of the window (same frame, same superview).
CXView* ViewOver(const CXWindow& inWindow, OSType inSignature, SInt32 inID) {
  // A null result here means the nib has no such control, and the caller's dynamic_cast of a null
  // view then gives null too, so a missing placeholder reads as "no panel" and doesn't crash.
  ControlRef placeholder = inWindow.FindControlByID(inSignature, inID);
  if (placeholder == nullptr) return nullptr;
  HIRect frame{};
  HIViewGetFrame(placeholder, &frame);
  // The toolkit view is a sibling of its placeholder, so the walk goes through the superview's
  // subviews and takes the first other view with an identical frame that also has a CXView behind
  // it. A plain control that happens to share the frame is passed over.
  for (HIViewRef view = HIViewGetFirstSubview(HIViewGetSuperview(placeholder)); view != nullptr;
       view = HIViewGetNextView(view)) {
    HIRect other{};
    HIViewGetFrame(view, &other);
    if (view != placeholder && CGRectEqualToRect(frame, other) && CXView::GetXViewRef(view) != nullptr)
      return CXView::GetXViewRef(view);
  }
  return nullptr;
}

// A control that is absent counts as not visible, so an expectation of false holds for a missing
// control as well as for a hidden one.
bool Visible(const CXWindow& inWindow, OSType inSignature, SInt32 inID) {
  ControlRef control = inWindow.FindControlByID(inSignature, inID);
  return control != nullptr && IsControlVisible(control);
}

// Holds one reference of its own to the chorus and to the previewer for the whole test, so the
// counts taken before a sheet opens are the baseline that must come back after it closes.
class CXOffLineEfxPlugDLGTest : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before anything is built on it.
    if (HasFatalFailure()) return;
    mChorus = new CEfxChorus();
    ASSERT_EQ(mChorus->Initialize(44100, -1), 0);
    mPreviewer = new CAEPreviewer();
    mMessage = std::make_unique<RunMessage>(mChorus, 1000, 5000);
  }
  // The message goes first because it was built on the chorus. The pointers are set to null after
  // their release, so a second call would release nothing twice.
  void CloseDocuments() override {
    mMessage.reset();
    if (mPreviewer != nullptr) mPreviewer->Release(nullptr);
    if (mChorus != nullptr) mChorus->Release(nullptr);
    mPreviewer = nullptr;
    mChorus = nullptr;
  }
  // The holders of what the sheet is given, as counts.
  struct Holds {
    SInt32 record, selection, effect, previewer;
    CFIndex undoName;
    // The defaulted comparison covers all five counts, so one EXPECT_EQ against an earlier
    // snapshot catches a leak or an extra release in any holder.
    bool operator==(const Holds&) const = default;
  };
  // Reads through mMessage, mChorus and mPreviewer without a check, so it may be called only
  // between SetUp and CloseDocuments.
  Holds Counted() const {
    return Holds{mMessage->record->GetNumOfReferences(), mMessage->selection->GetNumOfReferences(),
                 mChorus->GetNumOfReferences(), mPreviewer->GetNumOfReferences(),
                 CFGetRetainCount(mMessage->message.mUndoName)};
  }

  CEfxChorus* mChorus = nullptr;
  CAEPreviewer* mPreviewer = nullptr;
  std::unique_ptr<RunMessage> mMessage;
};

// The width is the pane's plus 250 and the height is the larger of the pane's and 244. A pane of
// 300 by 120 gives 550 by 244, and one of 400 by 300 gives 650 by 300.
TEST_F(CXOffLineEfxPlugDLGTest, TheSheetIsThePanesWidthAnd250WideAndAtLeast244High) {
  struct Case {
    const char* window;
    SInt32 pane;
    SInt16 width, height;
  };
  for (const Case& c : {Case{"Test Pane 300", 1, 550, 244}, Case{"Test Pane 400", 2, 650, 300}}) {
    SCOPED_TRACE(c.window);
    ASSERT_EQ(Open(mChorus, mPreviewer, *mMessage, c.window, c.pane, 1, 1), 0);
    CXOffLineEfxPlugDLG* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsBuilt());
    Rect content{};
    ASSERT_EQ(GetWindowBounds(sheet->GetWindowRef(), kWindowContentRgn, &content), noErr);
    EXPECT_EQ(content.right - content.left, c.width);
    EXPECT_EQ(content.bottom - content.top, c.height);
    HIRect frame{};
    HIViewGetFrame(sheet->GetAudioEffectGUI()->GetViewRef(), &frame);
    // The pane keeps its own size at the sheet's top left corner: the 120 high pane isn't
    // stretched to fill the 244 high sheet.
    EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(0, 0, c.width - 250, c.pane == 1 ? 120 : 300)));
    // The side column keeps to the right edge: OK's right edge 12 from the sheet's.
    HIRect ok{};
    HIViewGetFrame(sheet->FindControlByID(kCXOffLineEfxButtonSignature, kCXOffLineEfxOK), &ok);
    // For the first case this puts OK's right edge at 538 (550 - 12) and its bottom at 232 (244 -
    // 12), so the button has to move with both dimensions of the sheet.
    EXPECT_EQ(CGRectGetMaxX(ok), c.width - 12);
    EXPECT_EQ(CGRectGetMaxY(ok), c.height - 12);
    EXPECT_EQ(TBTest::WindowTitle(sheet->GetWindowRef()), c.window) << "the pane's window names the sheet";
    // The sheet must be closed before the next round, or Sheet() could find the old one instead of
    // the one just opened.
    PressButton(*sheet, kCXOffLineEfxCancel);
  }
}

// The four combinations show that the two features are independent: each flag governs its own
// controls and its own panel image and leaves the other's alone.
TEST_F(CXOffLineEfxPlugDLGTest, TheEffectsFeaturesShowTheStripAndTheDryWetPairWithTheirPanels) {
  struct Case {
    UInt8 balance, programs;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "balance " << int(c.balance) << ", programs " << int(c.programs));
    ASSERT_EQ(Open(mChorus, mPreviewer, *mMessage, "Chorus Pane", 3, c.balance, c.programs), 0);
    CXOffLineEfxPlugDLG* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Visible(*sheet, kCXOffLineEfxProgramsSignature, kCXOffLineEfxPrograms), c.programs != 0);
    EXPECT_EQ(dynamic_cast<CXImage*>(ViewOver(*sheet, 'cImg', kCXOffLineEfxProgramsImage)) != nullptr, c.programs != 0);
    EXPECT_EQ(Visible(*sheet, kCXOffLineEfxBalanceSignature, kCXOffLineEfxBalanceLabel), c.balance != 0);
    EXPECT_EQ(Visible(*sheet, kCXOffLineEfxBalanceSignature, kCXOffLineEfxBalanceSlider), c.balance != 0);
    EXPECT_EQ(dynamic_cast<CXImage*>(ViewOver(*sheet, 'cImg', kCXOffLineEfxBalanceImage)) != nullptr, c.balance != 0);
    // The transport's panel is expected in each combination, since neither flag concerns it.
    EXPECT_NE(dynamic_cast<CXImage*>(ViewOver(*sheet, 'cImg', kCXOffLineEfxTransportImage)), nullptr);
    // The strip lists the chorus's programs, the slider shows its balance and belongs to the pane.
    ASSERT_NE(sheet->GetProgramStrip(), nullptr);
    // These checks run even when both flags are 0, so the strip and the slider must be made and
    // connected to the effect in any case; the flags decide only whether they are seen.
    EXPECT_EQ(sheet->GetProgramStrip()->GetProgramsMenu()->CountMenuItems(), 16);
    EXPECT_EQ(sheet->GetAudioEffectGUI()->GetEfxBalanceSlider(), sheet->GetBalanceSlider());
    EXPECT_NEAR(sheet->GetBalanceSlider()->GetSliderNormValue(), mChorus->GetExfBalance(), 1e-6);
    EXPECT_EQ(sheet->GetTransport()->GetManager(), mPreviewer);
    PressButton(*sheet, kCXOffLineEfxCancel);
  }
}

TEST_F(CXOffLineEfxPlugDLGTest, OKSendsTheCopiedMessageOnceCancelNothingAndBothGiveEveryReferenceBack) {
  // Taken once, before the loop, so the Cancel round is also measured against the state before the
  // OK round and a reference lost in either one shows.
  const Holds before = Counted();
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    mHandler.obeyed.clear();
    // Set before the sheet opens because the handler receives the message during the button press,
    // and Param<ProcessEfxMsg>() reads it back from the handler afterwards.
    mHandler.paramSize = sizeof(ProcessEfxMsg);
    int cancels = 0;
    ASSERT_EQ(Open(mChorus, mPreviewer, *mMessage, "Chorus Pane", 3, 1, 1, [&] { ++cancels; }), 0);
    CXOffLineEfxPlugDLG* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(mHandler.AreCmdsLocked()) << "the editor's commands are locked while the sheet is shown";
    const Holds shown = Counted();
    EXPECT_EQ(shown.record, before.record + 1);
    EXPECT_EQ(shown.selection, before.selection + 1);
    // The effect and the previewer are also passed on to parts of the sheet, such as the transport
    // whose manager is the previewer, so only a rise is required. The record, the selection and
    // the undo name must rise by exactly one.
    EXPECT_GT(shown.effect, before.effect);
    EXPECT_GT(shown.previewer, before.previewer);
    EXPECT_EQ(shown.undoName, before.undoName + 1);
    PressButton(*sheet, ok ? kCXOffLineEfxOK : kCXOffLineEfxCancel);
    EXPECT_EQ(Sheet(), nullptr);
    EXPECT_FALSE(mHandler.AreCmdsLocked());
    if (ok) {
      ASSERT_EQ(mHandler.obeyed.size(), 1u);
      EXPECT_EQ(mHandler.obeyed[0].command, 2054);
      // The command has to arrive after the lock is lifted, so the sheet must unlock before it
      // sends; unlocking afterwards would still pass the AreCmdsLocked check above but fail here.
      EXPECT_FALSE(mHandler.obeyed[0].locked);
      const auto sent = mHandler.Param<ProcessEfxMsg>();
      EXPECT_EQ(sent.mKind, mMessage->message.mKind);
      EXPECT_EQ(sent.mCode, mMessage->message.mCode);
      // Pointers are compared, not texts: the copy shares the undo name with the original message.
      EXPECT_EQ(sent.mUndoName, mMessage->message.mUndoName);
      EXPECT_EQ(sent.mPrms, mMessage->message.mPrms);
      EXPECT_EQ(cancels, 0);
    } else {
      EXPECT_TRUE(mHandler.obeyed.empty());
      EXPECT_EQ(cancels, 1);
    }
    EXPECT_EQ(Counted(), before) << "every reference the sheet took is given back, once";
    EXPECT_EQ(mMessage->record->mAudioSelection, nullptr) << "the record no longer points at the selection";
  }
  // A handler that takes the undo name as the editor's apply step does leaves the sheet nothing to give back.
  struct TakingHandler : editor_test::CRecordingHandler {
    // Releasing the name and clearing the field belong together. With the field left set, the
    // sheet would release the same string again and the final count would come out one too low.
    Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
      auto* message = static_cast<ProcessEfxMsg*>(ioParam);
      CFRelease(message->mUndoName);
      message->mUndoName = nullptr;
      return CRecordingHandler::ObeyCommand(inCommand, ioParam);
    }
  } taking;
  // Closing the sheets above cleared this pointer, so it is put back by hand for a dialog that is
  // run directly and not through Open.
  mMessage->record->mAudioSelection = mMessage->selection;
  CFStringRef window = CFSTR("Chorus Pane");
  CXViewNibInfoID pane{'tsPn', 3, window, CFSTR("EffectsTests")};
  ASSERT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(mParent, &taking, &pane, mChorus, mPreviewer, 1, 1, &mMessage->message), 0);
  PressButton(*Sheet(), kCXOffLineEfxOK);
  EXPECT_EQ(taking.obeyed.size(), 1u);
  EXPECT_EQ(Counted(), before);
}

TEST_F(CXOffLineEfxPlugDLGTest, TheOKAndCancelMessagesCloseTheSheetAsTheButtonsDo) {
  for (const SInt32 message : {SInt32(kCXOffLineEfxOK), SInt32(kCXOffLineEfxCancel)}) {
    mHandler.obeyed.clear();
    ASSERT_EQ(Open(mChorus, mPreviewer, *mMessage, "Test Pane 300", 1, 0, 0), 0);
    ASSERT_NE(Sheet(), nullptr);
    // Sheet() is asked anew for each step because the message closes the sheet, and a pointer kept
    // from before the call would dangle.
    Sheet()->ListenToMessageFromController(message, nullptr);
    EXPECT_EQ(Sheet(), nullptr);
    EXPECT_EQ(mHandler.obeyed.size(), message == kCXOffLineEfxOK ? 1u : 0u);
  }
}

TEST_F(CXOffLineEfxPlugDLGTest, ASheetWhosePaneCannotBeMadeIsShownWithOKDisabled) {
  const Holds before = Counted();
  struct Case {
    const char* name;
    const char* window;
    bool failNib;
  };
  for (const Case& c : {Case{"the pane missing from its window", "No Pane", false},
                        Case{"the pane's nib failing", "Test Pane 300", true}}) {
    SCOPED_TRACE(c.name);
    mHandler.obeyed.clear();
    int cancels = 0;
    // Built by hand because the test needs the sheet after Initialize has failed, to show it and
    // look at its buttons.
    auto sheet = std::make_unique<CXOffLineEfxPlugDLG>(mParent, &mHandler);
    ASSERT_NE(sheet->GetWindowRef(), nullptr);
    sheet->SetCancelAction([&] { ++cancels; });
    // Armed only once the sheet's own window exists, so that the failure falls on the pane's nib
    // and not on the sheet's.
    if (c.failNib) TBTest::FailNext("CreateWindowFromNib", -10962);
    CFStringRef window = CFStringCreateWithCString(nullptr, c.window, kCFStringEncodingUTF8);
    CXViewNibInfoID pane{'tsPn', 1, window, CFSTR("EffectsTests")};
    EXPECT_NE(sheet->Initialize(&pane, mChorus, mPreviewer, 1, 1, &mMessage->message), 0);
    // The test's reference to the window name ends here, before the sheet is shown, so nothing
    // later may count on the caller keeping it.
    CFRelease(window);
    sheet->Show();
    // A shown sheet disposes of itself when it closes, so the unique_ptr has to let go of it
    // first, or it would be deleted twice.
    CXOffLineEfxPlugDLG* shown = sheet.release();
    ASSERT_EQ(Sheet(), shown);
    EXPECT_FALSE(shown->IsBuilt());
    ControlRef ok = shown->FindControlByID(kCXOffLineEfxButtonSignature, kCXOffLineEfxOK);
    EXPECT_FALSE(IsControlEnabled(ok));
    EXPECT_TRUE(IsControlEnabled(shown->FindControlByID(kCXOffLineEfxButtonSignature, kCXOffLineEfxCancel)));
    // The OK message cannot send what was never built either: it cancels.
    shown->ListenToMessageFromController(kCXOffLineEfxOK, nullptr);
    EXPECT_EQ(Sheet(), nullptr);
    EXPECT_TRUE(mHandler.obeyed.empty());
    EXPECT_EQ(cancels, 1);
    // A failed Initialize must leave the counts balanced too, whether the pane was missing from
    // its window or the nib never loaded.
    EXPECT_EQ(Counted(), before);
  }
}

}  // namespace
}  // namespace effects_test
