// The set-all-pauses sheet and the sheets' runners on a document window: the record OK sends to the
// document, the values the document stores for the next opening, Cancel, a rate of 0, the pause held to
// what the record carries, and the document passing the pause on to a real PlayList.
#include <limits>

#include "Core/Text/CNumericalUtilities.h"

#include "Application/Documents/CXDocWindow.h"
#include "GUI/Toolkit/Fields/CXTimeControl.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/GUI/CXPLSetAllPauseToDLG.h"
#include "PlayList/GUI/CXPlayListCDTrackPrmsDLG.h"
#include "PlayList/GUI/CXPlayListRegionPrmsDLG.h"
#include "PlayList/GUI/CXPlayListSheetParts.h"
#include "PlayList/GUI/CXPlayListSheets.h"
#include "PlayListSheetsTestSupport.h"

namespace tph::test {
namespace {

using Sheet = CXPLSetAllPauseToDLG;
using Msg = CPlayList::PlayListSetAllPauseMsg;

// The PlayList's document as far as the sheet meets it: 17070 records what it was sent, passes it to the
// PlayList as 239 when it holds regions, and keeps the pause (in ms) and the boxes for the next opening.
class CPausesDocument : public editor_test::CRecordingHandler {
public:
  // Plays the document's part when the sheet sends its command: the base class records the call,
  // then the message goes on to the PlayList and its values are kept in stored, from which Run
  // opens the next sheet. Other commands, or a null parameter, are just recorded.
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    // Set ahead of the base call, which does the recording that Param<Msg>() reads back later.
    paramSize = sizeof(Msg);
    CRecordingHandler::ObeyCommand(inCommand, ioParam);
    if (inCommand == kCXSetAllPausesCommand && ioParam != nullptr) {
      auto* msg = static_cast<Msg*>(ioParam);
      // An empty PlayList gets no command and leaves the stored pause as it was, while the two
      // boxes below are stored either way.
      if (playList != nullptr && playList->GetTracksCount() > 0) {
        playList->DoCommand(kPlayListCmd_SetAllCDTrackPauses, msg);
        // The message carries frames and the sheet opens with milliseconds, so the value is
        // converted back at the PlayList's rate: 66150 frames at 44100 Hz give 1500 ms.
        stored.pauseMSec = static_cast<unsigned long>(
            CNumericalUtilities::FramesToMSec(double(msg->pause), double(playList->GetCurrentSampleRate())));
      }
      stored.applyOnFirstTrack = msg->firstTrackToo;
      stored.shiftTracks = msg->moveRegions;
    }
    return true;
  }
  CPlayList* playList = nullptr;
  CXPLSetAllPausesValues stored;
};

// Unlike the modal dialogs, a sheet leaves its opening call at once and stays on the window. The
// tests therefore open it, find it with ShownOnWindow, fill it in and press its buttons in plain
// sequence.
class SetAllPausesTest : public PlayListSheetTest {
protected:
  void SetUp() override {
    PlayListSheetTest::SetUp();
    mDocument.playList = &mPlayList;
    // A plain document window of the program's nibs.
    mWindow = new CXDocWindow(CFSTR("CAudioInputDoc"), CFSTR("AudioInputOutput"), &mDocument);
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    mWindow->Show();
  }
  void TearDown() override {
    // Closes up to two sheets that a test left open, before their parent window is deleted.
    // Without a sheet the loop does nothing.
    for (int i = 0; i < 2; ++i)
      if (CXWindow* sheet = ShownOnWindow<CXWindow>()) SheetHelpers::Press(*sheet, editor_test::kCancelButton);
    // The fixture owns the window. The document it points to is a member, so it is still alive
    // here.
    delete mWindow;
    PlayListSheetTest::TearDown();
  }
  template <class TSheet>
  TSheet* ShownOnWindow() {
    // Takes the first visible window whose sheet parent is the test's window. If that sheet is of
    // another class the result is null and the search stops, so asking for CXWindow means "any
    // sheet at all".
    for (const TBTest::WindowState& state : TBTest::Windows()) {
      WindowRef parent = nullptr;
      if (state.visible && GetSheetWindowParent(state.window, &parent) == noErr && parent == mWindow->GetWindowRef())
        return dynamic_cast<TSheet*>(CXWindow::GetCXWindowFromWindowRef(state.window));
    }
    return nullptr;
  }
  Sheet* Run() {
    EXPECT_EQ(CXPlayListSheets::RunSetAllPauses(mWindow, &mPlayList, &mDocument.stored), 0);
    return ShownOnWindow<Sheet>();
  }
  // The user types the pause into the time fields and sets the boxes.
  static void Enter(Sheet& inSheet, SInt32 inMSec, bool inFirst, bool inShift) {
    // The time control takes milliseconds; the sheet turns them into frames when OK is pressed.
    inSheet.GetTimeControl()->SetValue(inMSec);
    SetControl32BitValue(inSheet.FindControlByID(kCXSetAllPausesBoxSignature, kCXSetAllPausesFirstTrackBox), inFirst);
    SetControl32BitValue(inSheet.FindControlByID(kCXSetAllPausesBoxSignature, kCXSetAllPausesShiftBox), inShift);
  }
  Msg SentOnOK(Sheet& inSheet) {
    // Cleared first, so that the single entry expected below is the one this OK sent.
    mDocument.obeyed.clear();
    SheetHelpers::Press(inSheet, editor_test::kOKButton);
    EXPECT_EQ(mDocument.obeyed.size(), 1u);
    // The EXPECT above does not stop the function, so an empty list has to be caught before its
    // first entry is read.
    if (mDocument.obeyed.empty()) return {};
    EXPECT_EQ(mDocument.obeyed[0].command, kCXSetAllPausesCommand);
    EXPECT_FALSE(mDocument.obeyed[0].locked) << "sent once the commands are unlocked";
    return mDocument.Param<Msg>();
  }

  CPausesDocument mDocument;
  CXDocWindow* mWindow = nullptr;
};

TEST_F(SetAllPausesTest, OKSendsThePauseInFramesAndTheNextOpeningShowsTheStoredValues) {
  // The region is needed: without one the document would not store the pause, and the next opening
  // would show an old value.
  Region("a", 44100 * 10);
  struct Case {
    SInt32 ms;
    bool first, shift;
    UInt32 frames;
  };
  // At 44100 Hz, 2000 ms are 88200 frames and 1500 ms are 66150. The rounds share one document, so
  // each sheet opens on the values of the round before and has to replace them.
  const Case cases[] = {{2000, true, false, 88200}, {0, false, true, 0}, {1500, true, true, 66150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    Sheet* sheet = Run();
    ASSERT_NE(sheet, nullptr);
    Enter(*sheet, c.ms, c.first, c.shift);
    const Msg sent = SentOnOK(*sheet);
    EXPECT_EQ(sent.pause, c.frames);
    EXPECT_EQ(sent.firstTrackToo, c.first ? 1 : 0);
    EXPECT_EQ(sent.moveRegions, c.shift ? 1 : 0);
    // The next opening shows what the document stored.
    sheet = Run();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetTimeControl()->GetValue(), c.ms);
    EXPECT_EQ(ValueOf(*sheet, kCXSetAllPausesFirstTrackBox, kCXSetAllPausesBoxSignature), c.first ? 1 : 0);
    EXPECT_EQ(ValueOf(*sheet, kCXSetAllPausesShiftBox, kCXSetAllPausesBoxSignature), c.shift ? 1 : 0);
    // The sheet opened for checking is closed again, or the next round's ShownOnWindow could find
    // it instead of the new one.
    SheetHelpers::Press(*sheet, editor_test::kCancelButton);
  }
}

TEST_F(SetAllPausesTest, CancelSendsAndStoresNothing) {
  Region("a", 44100 * 10);
  // Pause, first-track box, shift box, in that order. The values entered below differ in all
  // three.
  mDocument.stored = {3000, 1, 0};
  Sheet* sheet = Run();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(mDocument.AreCmdsLocked());
  Enter(*sheet, 500, false, true);
  // Emptied after the opening and the typing, so whatever is recorded from here on comes from
  // Cancel.
  mDocument.obeyed.clear();
  SheetHelpers::Press(*sheet, editor_test::kCancelButton);
  EXPECT_TRUE(mDocument.obeyed.empty());
  EXPECT_EQ(mDocument.stored.pauseMSec, 3000u);
  EXPECT_EQ(mDocument.stored.applyOnFirstTrack, 1);
  EXPECT_EQ(ShownOnWindow<CXWindow>(), nullptr);
}

TEST_F(SetAllPausesTest, ARateOfZeroOpensNothingAndNullsAreRefused) {
  // A rate of zero or below is refused with 'asrt' and a null window or handler with 'nilP'. These
  // are returned, not thrown, and no sheet may be left on the window.
  EXPECT_EQ(Sheet::ExecuteDialog(mWindow->GetWindowRef(), &mDocument, 0.0f, 2000, 0, 0), SInt32('asrt'));
  EXPECT_EQ(Sheet::ExecuteDialog(mWindow->GetWindowRef(), &mDocument, -44100.0f, 2000, 0, 0), SInt32('asrt'));
  EXPECT_EQ(Sheet::ExecuteDialog(nullptr, &mDocument, 44100.0f, 2000, 0, 0), SInt32('nilP'));
  EXPECT_EQ(Sheet::ExecuteDialog(mWindow->GetWindowRef(), nullptr, 44100.0f, 2000, 0, 0), SInt32('nilP'));
  EXPECT_EQ(CXPlayListSheets::RunSetAllPauses(nullptr, &mPlayList, nullptr), SInt32('nilP'));
  EXPECT_EQ(ShownOnWindow<CXWindow>(), nullptr);
}

TEST_F(SetAllPausesTest, APauseBeyondWhatTheRecordCarriesIsHeldAtItsLargest) {
  // The longest time the fields hold (24:59:59.999) at 96 kHz is 8.6e9 frames.
  const unsigned long longest = ((24 * 60 + 59) * 60 + 59) * 1000UL + 999;
  ASSERT_EQ(Sheet::ExecuteDialog(mWindow->GetWindowRef(), &mDocument, 96000.0f, longest, 0, 0), 0);
  Sheet* sheet = ShownOnWindow<Sheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(SentOnOK(*sheet).pause, std::numeric_limits<UInt32>::max());
  // Stored milliseconds beyond the field's range open at its largest.
  ASSERT_EQ(Sheet::ExecuteDialog(mWindow->GetWindowRef(), &mDocument, 44100.0f, 4294967295UL, 1, 1), 0);
  sheet = ShownOnWindow<Sheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_GT(sheet->GetTimeControl()->GetValue(), 0);
}

TEST_F(SetAllPausesTest, TheDocumentPassesThePauseToThePlayList) {
  Region("a", 44100 * 4);
  Region("b", 44100 * 4);
  // One CD track for each region, both 4 seconds long, the second starting at frame 176400.
  for (UInt32 start : {0u, 44100u * 4}) {
    auto* track = new CPlayListCDTrackPrms(start, 0, 44100 * 4, nullptr, 0, nullptr, 0, 0, nullptr);
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack, track), 0);
  }
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 2u);
  Sheet* sheet = Run();
  ASSERT_NE(sheet, nullptr);
  Enter(*sheet, 1000, false, false);
  SentOnOK(*sheet);
  // The first-track box is off, so the second track is the one to look at. CD indexes count from
  // 1, and 1000 ms at 44100 Hz are 44100 frames.
  EXPECT_EQ(mPlayList.GetCDTrackPause(mPlayList.CDIndexToCDTrackID(2)), 44100u);
}

TEST_F(SetAllPausesTest, TheRunnersOpenEachSheetOnTheWindowWithItsDocument) {
  // Asked while the PlayList is still empty: having nothing to show is a result of its own,
  // distinct from the 'nilP' for a null window or PlayList.
  EXPECT_EQ(CXPlayListSheets::RunRegionPrms(mWindow, &mPlayList, nullptr), kCXPlayListSheetNothingToShow);
  EXPECT_EQ(CXPlayListSheets::RunCDTrackPrms(mWindow, &mPlayList, nullptr), kCXPlayListSheetNothingToShow);
  EXPECT_EQ(CXPlayListSheets::RunRegionPrms(nullptr, &mPlayList, nullptr), SInt32('nilP'));
  EXPECT_EQ(CXPlayListSheets::RunCDTrackPrms(mWindow, nullptr, nullptr), SInt32('nilP'));
  Region("a", 44100 * 4);
  auto* track = new CPlayListCDTrackPrms(0, 0, 44100 * 4, nullptr, 0, nullptr, 0, 0, nullptr);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack, track), 0);
  ASSERT_EQ(CXPlayListSheets::RunRegionPrms(mWindow, &mPlayList, nullptr), 0);
  CXWindow* region = ShownOnWindow<CXPlayListRegionPrmsDLG>();
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(mDocument.AreCmdsLocked());
  // The region sheet has to go before the next one opens, as ShownOnWindow looks at the first
  // sheet it finds. Its OK also releases the document's command lock.
  SheetHelpers::Press(*region, editor_test::kOKButton);
  ASSERT_EQ(CXPlayListSheets::RunCDTrackPrms(mWindow, &mPlayList, nullptr), 0);
  CXWindow* cdTrack = ShownOnWindow<CXPlayListCDTrackPrmsDLG>();
  ASSERT_NE(cdTrack, nullptr);
  SheetHelpers::Press(*cdTrack, editor_test::kOKButton);
  EXPECT_FALSE(mDocument.AreCmdsLocked());
}

TEST_F(SetAllPausesTest, Screenshots) {
  // The helper supplies the parent window and the handler, so the sheet is opened through
  // ExecuteDialog with fixed values and not through Run, which is tied to the fixture's window.
  mSheets.SaveScreenshots("PlayListSetAllPausesSheet", [&](WindowRef inParent, CCommandHandler* inHandler) {
    EXPECT_EQ(Sheet::ExecuteDialog(inParent, inHandler, 44100.0f, 2000, 1, 0), 0);
  });
}

}  // namespace
}  // namespace tph::test
