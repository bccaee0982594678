// The cross-fade paste sheet with a settings pane the test installs: the pane bound to the request's
// effect, OK sending the sheet's copy of the request, the references it takes released after OK and after
// Cancel (and the objects kept alive while the document has let go), requests it cannot keep, and a sheet
// without a pane creator.
#include <gtest/gtest.h>

#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Editor/SheetTestSupport.h"
#include "Effects/Hosting/CAudioEffect.h"

namespace {

// The settings pane: a view bound to the effect it edits.
class CTestXPastePane : public CXView, public CManagerGUI {
public:
  explicit CTestXPastePane(HIViewRef inView) : CXView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CTestXPastePane");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CTestXPastePane>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tXpP', 'tXpP'}; }
};

// An effect and a selection that note their deletion.
class CCountedEffect : public CAudioEffect {
public:
  // The flag lives outside the object, since it is read after deletion; it must outlive the
  // effect.
  explicit CCountedEffect(bool* outDeleted) : mDeleted(outDeleted) {}
  ~CCountedEffect() override { *mDeleted = true; }

private:
  bool* mDeleted;
};
class CCountedSelection : public CAudioSelection {
public:
  explicit CCountedSelection(bool* outDeleted) : CAudioSelection(2, 1000, 1000), mDeleted(outDeleted) {}
  ~CCountedSelection() override { *mDeleted = true; }

private:
  bool* mDeleted;
};

// Builds a request whose record points at a counted effect and selection, and stands in for the
// document that owns one reference to each of the three. A sheet adds its own references, so Now
// taken before and after shows whether they were all given back.
class CX_XPasteDLGTest : public editor_test::SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    // The creator is one setting for the whole class, so the previous one is kept for TearDown to
    // restore.
    mBefore = CX_XPasteDLG::SetPaneCreator(&CX_XPasteDLG::CreatePane<CTestXPastePane>);
    mHandler.paramSize = sizeof(ProcessEfxMsg);
    mEffect = new CCountedEffect(&mEffectDeleted);
    mSelection = new CCountedSelection(&mSelectionDeleted);
    mPrms = new CEPrmsMultiAudioFileEffx;
    mPrms->mEditOpCode = 24;
    mPrms->mProcessCode = 34;
    mPrms->mEffect = mEffect;
    mPrms->mAudioSelection = mSelection;
    mRequest = ProcessEfxMsg{1, 29, CFSTR("Insert with XFade"), 0, 0, 1, mPrms};
  }
  void TearDown() override {
    SheetTest::TearDown();
    CX_XPasteDLG::SetPaneCreator(mBefore);
    ReleaseOwn();
  }
  // The document lets go of its own references.
  void ReleaseOwn() {
    // The record goes first; a flag set by then means the object is gone and its pointer must not
    // be used. The pointers are nulled at the end, so the second call from TearDown, after a test
    // has called this itself, does nothing.
    if (mPrms != nullptr) mPrms->Release(nullptr);
    if (!mSelectionDeleted && mSelection != nullptr) mSelection->Release(nullptr);
    if (!mEffectDeleted && mEffect != nullptr) mEffect->Release(nullptr);
    mPrms = nullptr;
    mSelection = nullptr;
    mEffect = nullptr;
  }
  struct Counts {
    SInt32 prms, selection, effect;
    bool operator==(const Counts&) const = default;
  };
  // Dereferences all three pointers, so it cannot be called after ReleaseOwn.
  Counts Now() const {
    return Counts{mPrms->GetNumOfReferences(), mSelection->GetNumOfReferences(), mEffect->GetNumOfReferences()};
  }

  CX_XPastePaneCreator mBefore = nullptr;
  bool mEffectDeleted = false;
  bool mSelectionDeleted = false;
  CCountedEffect* mEffect = nullptr;
  CCountedSelection* mSelection = nullptr;
  CEPrmsMultiAudioFileEffx* mPrms = nullptr;
  ProcessEfxMsg mRequest;
};

TEST_F(CX_XPasteDLGTest, OKSendsTheSheetsCopyAndEveryReferenceTakenIsReleasedAfterOKAndCancel) {
  for (SInt32 button : {editor_test::kOKButton, editor_test::kCancelButton}) {
    SCOPED_TRACE(button);
    mHandler.obeyed.clear();
    // The previous pass left this null, and a request without a selection is refused.
    mPrms->mAudioSelection = mSelection;
    const Counts before = Now();
    ASSERT_EQ(CX_XPasteDLG::ExecuteDialog(mParent, &mHandler, &mRequest), 0);
    CX_XPasteDLG* sheet = Shown<CX_XPasteDLG>();
    ASSERT_NE(sheet, nullptr);
    // The sheet takes exactly one reference on the record and one on each object the record points
    // at.
    EXPECT_EQ(Now(), (Counts{before.prms + 1, before.selection + 1, before.effect + 1}));
    ASSERT_NE(sheet->GetPane(), nullptr);
    EXPECT_EQ(sheet->GetPane()->GetManager(), static_cast<CManager*>(mEffect));
    EXPECT_TRUE(mHandler.AreCmdsLocked());
    Press(*sheet, button);
    EXPECT_FALSE(SheetShown());
    EXPECT_FALSE(mHandler.AreCmdsLocked());
    // Reading the counts after closing is possible because the fixture's own references keep the
    // objects alive.
    EXPECT_EQ(Now(), before);
    if (button == editor_test::kOKButton) {
      ASSERT_EQ(mHandler.obeyed.size(), 1u);
      EXPECT_EQ(mHandler.obeyed[0].command, kCXProcessEfxCommand);
      EXPECT_FALSE(mHandler.obeyed[0].locked);
      const auto sent = mHandler.Param<ProcessEfxMsg>();
      EXPECT_EQ(sent.mKind, 1);
      EXPECT_EQ(sent.mCode, 29);
      EXPECT_EQ(sent.mUndoName, mRequest.mUndoName);
      EXPECT_EQ(sent.mValue, 1);
      // The copy is shallow: the message carries the same record pointer.
      EXPECT_EQ(sent.mPrms, mPrms);
    } else {
      EXPECT_TRUE(mHandler.obeyed.empty());
    }
    // The record no longer points at the selection the sheet let go.
    EXPECT_EQ(mPrms->mAudioSelection, nullptr);
  }
}

TEST_F(CX_XPasteDLGTest, LayoutAndScreenshots) {
  ASSERT_EQ(CX_XPasteDLG::ExecuteDialog(mParent, &mHandler, &mRequest), 0);
  CX_XPasteDLG* sheet = Shown<CX_XPasteDLG>();
  ASSERT_NE(sheet, nullptr);
  ExpectSheetLayout(*sheet, false);
  Press(*sheet, editor_test::kCancelButton);
  SaveScreenshots("EditorCrossFadePasteSheet", [this](WindowRef inParent, CCommandHandler* inHandler) {
    // Closing a sheet clears the record's selection, as the Cancel above did, so it is put back
    // before each opening.
    mPrms->mAudioSelection = mSelection;
    CX_XPasteDLG::ExecuteDialog(inParent, inHandler, &mRequest);
  });
  mPrms->mAudioSelection = mSelection;
}

TEST_F(CX_XPasteDLGTest, TheSheetsReferencesKeepTheRequestAliveAfterTheDocumentLetsGo) {
  ASSERT_EQ(CX_XPasteDLG::ExecuteDialog(mParent, &mHandler, &mRequest), 0);
  CX_XPasteDLG* sheet = Shown<CX_XPasteDLG>();
  ASSERT_NE(sheet, nullptr);
  // ReleaseOwn nulls the member, so the pointer is saved to read the count afterwards.
  CEPrmsMultiAudioFileEffx* prms = mPrms;
  ReleaseOwn();
  EXPECT_FALSE(mEffectDeleted);
  EXPECT_FALSE(mSelectionDeleted);
  EXPECT_EQ(prms->GetNumOfReferences(), 1);
  // The sheet holds the last references, so closing it deletes the objects; prms must not be used
  // from here on.
  Press(*sheet, editor_test::kOKButton);
  EXPECT_TRUE(mEffectDeleted);
  EXPECT_TRUE(mSelectionDeleted);
}

TEST_F(CX_XPasteDLGTest, ARequestWithoutRecordEffectOrSelectionKeepsNothing) {
  struct Case {
    const char* name;
    void (*spoil)(ProcessEfxMsg&, CEPrmsMultiAudioFileEffx&);
  };
  const Case cases[] = {
      {"NoRecord", [](ProcessEfxMsg& request, CEPrmsMultiAudioFileEffx&) { request.mPrms = nullptr; }},
      {"NoEffect", [](ProcessEfxMsg&, CEPrmsMultiAudioFileEffx& prms) { prms.mEffect = nullptr; }},
      {"NoSelection", [](ProcessEfxMsg&, CEPrmsMultiAudioFileEffx& prms) { prms.mAudioSelection = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHandler.obeyed.clear();
    // Only the message is copied; the record is shared, so the two fields a case may clear are set
    // again on each pass.
    ProcessEfxMsg request = mRequest;
    mPrms->mEffect = mEffect;
    mPrms->mAudioSelection = mSelection;
    c.spoil(request, *mPrms);
    const Counts before = Now();
    // Built by hand rather than by ExecuteDialog, to look inside the sheet after Initialize has
    // failed.
    auto* sheet = new CX_XPasteDLG(mParent, &mHandler);
    EXPECT_EQ(sheet->Initialize(&request), SInt32(err_NilPointer));
    EXPECT_EQ(Now(), before);
    // Even where the record exists and only its effect or selection is missing, the sheet keeps no
    // pointer to it.
    EXPECT_EQ(sheet->GetRequest().mPrms, nullptr);
    EXPECT_EQ(sheet->GetPane()->GetManager(), nullptr);
    sheet->Show();
    Press(*sheet, editor_test::kOKButton);
    // Shown all the same; OK hands the document a request without a record, which it refuses.
    ASSERT_EQ(mHandler.obeyed.size(), 1u);
    EXPECT_EQ(mHandler.Param<ProcessEfxMsg>().mPrms, nullptr);
    // Closing must not release references that were never taken, or the counts would fall below
    // those noted before.
    EXPECT_EQ(Now(), before);
  }
  mPrms->mEffect = mEffect;
  mPrms->mAudioSelection = mSelection;
}

TEST_F(CX_XPasteDLGTest, NullsAreRefusedAndASheetWithoutAPaneCreatorCannotBeFinished) {
  EXPECT_EQ(CX_XPasteDLG::ExecuteDialog(mParent, &mHandler, nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(CX_XPasteDLG::ExecuteDialog(nullptr, &mHandler, &mRequest), SInt32(err_NilPointer));
  EXPECT_EQ(CX_XPasteDLG::ExecuteDialog(mParent, nullptr, &mRequest), SInt32(err_NilPointer));
  EXPECT_FALSE(SheetShown());
  CX_XPasteDLG::SetPaneCreator(nullptr);
  const Counts before = Now();
  auto* sheet = new CX_XPasteDLG(mParent, &mHandler);
  EXPECT_EQ(sheet->FinishCreate(), SInt32(err_NilPointer));
  // The request is complete here, so the refusal comes from the missing pane alone; no reference
  // may be left taken on the way out.
  EXPECT_EQ(sheet->Initialize(&mRequest), SInt32(err_NilPointer));
  EXPECT_EQ(Now(), before);
  // Never shown, so no button press ends it and the test deletes it.
  delete sheet;
}

}  // namespace
