// The Batch Processor's document with its window and control strip over the real engine and editor samples:
// the window built from its nib, the selection commands and keys, the remove and clear questions, the strip's
// switches, buttons and the engine's notifications, the preset and folder sheets, and the project record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSendsMgr.h"
#include "BatchProcessor/CBatchProcessorDoc.h"
#include "BatchProcessor/CXBatchProcessorCntrlGUI.h"
#include "BatchProcessor/CXBatchProcessorDocWnd.h"
#include "BatchProcessor/CXBatchProcessorGUI.h"
#include "BatchTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/MacWindows.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// Reads the view's text as a Pascal string: byte 0 holds the length and the characters start at
// byte 1. A null view gives "(none)", so a missing control shows up as a failed comparison and not
// as a crash.
std::string TextOfView(CXView* inView) {
  if (inView == nullptr) return "(none)";
  Str255 text;
  inView->GetDescriptor(text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A control wrapper returns its descriptor where a view fills in a Str255, so the two kinds of
// control need separate readers. Null again gives "(none)".
std::string TextOfWrapper(CXControlWrapper* inWrapper) {
  if (inWrapper == nullptr) return "(none)";
  return TakeText(inWrapper->GetDescriptor());
}

// Two engines exist in these tests: mEngine, made by the base sandbox and heard by mGUI, and
// mDocEngine, which comes from the document and is heard by mDocGUI. The tests here drive and
// check mDocEngine; a command sent to mEngine would not show in the document's window.
class BatchDocument : public BatchSandbox {
protected:
  // The order matters: the base creates the audio file factory and mFolder, the factory is then
  // given that folder, and the document is initialized after both. The engine, window and strip
  // are fetched from the finished document.
  void SetUp() override {
    BatchSandbox::SetUp();
    if (CTimePoller::GetTimePoller() == nullptr) {
      ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    }
    ASSERT_EQ(CAudioFileFactory::SetBatchProcFolderFSRef(&mFolder), 0);
    mDocument = std::make_unique<CBatchProcessorDoc>();
    ASSERT_EQ(mDocument->Initialize(nullptr, 2), 0);
    mDocEngine = mDocument->GetBatchProcessor();
    ASSERT_NE(mDocEngine, nullptr);
    // The engine pointer is set before the GUI starts listening, because BatchGUI asks it for
    // state and item on each status or progress message and records -2 when it has none.
    mDocGUI.engine = mDocEngine;
    mDocGUI.SetManager(mDocEngine);
    mWindow = mDocument->GetBatchWindow();
    ASSERT_NE(mWindow, nullptr);
    mStrip = mWindow->GetControlStrip();
    ASSERT_NE(mStrip, nullptr);
  }
  // The listener is detached while the engine is still there to be detached from. The document
  // goes next, before the base closes the samples its items were made on and disposes of the
  // factory.
  void TearDown() override {
    mDocGUI.SetManager(nullptr);
    mDocument.reset();
    CTimePoller::DisposeTimePollerStaticInstance();
    BatchSandbox::TearDown();
  }
  // Items of three files, none selected.
  void AddThree() {
    // Each file is mono, 300 frames of the value 100, and is added at position -1, the same
    // default that Add uses. Open keeps the sample in mSamples, so the base TearDown closes it.
    // The rows end up at places 1 to 3.
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
      CBatchProcessor::NewItemPrms request{-1, Open(Wave(name, {std::vector<SInt16>(300, 100)})), nullptr, nullptr};
      ASSERT_EQ(mDocument->DoAddNewTrackByNewItemPrms(&request), 0);
      // mItem goes in as null and is filled in by the call, so a non-null value shows that an item
      // was really made.
      ASSERT_NE(request.mItem, nullptr);
    }
  }
  // Places count from 1, and the result is in ascending order whatever order the items were
  // selected in. Tests can therefore compare it with a plain list such as {2, 3}.
  std::vector<SInt32> Selected() {
    std::vector<SInt32> places;
    for (SInt32 i = 1; i <= SInt32(mDocEngine->GetTracksCount()); ++i)
      if (mDocEngine->IsItemSelected(i)) places.push_back(i);
    return places;
  }
  // Clears the old selection first, because kBPCmd_SelectItem adds to what is selected. Afterwards
  // the selection is exactly the places given.
  void Select(std::initializer_list<SInt32> inPlaces) {
    mDocEngine->DoCommand(kBPCmd_DeselectAll, nullptr);
    for (SInt32 place : inPlaces) mDocEngine->DoCommand(kBPCmd_SelectItem, &place);
  }
  // Plays a control of the strip sending its value. The strip gets the address of this call's own
  // copy, which is valid only until the call returns. The default of 1 serves for buttons and for
  // switches turned on.
  SInt16 Message(SInt32 inMessage, SInt32 inValue = 1) { return mStrip->ListenToMessageFromController(inMessage, &inValue); }

  std::unique_ptr<CBatchProcessorDoc> mDocument;
  // These three are borrowed from mDocument and must not be used once it has been reset.
  CBatchProcessor* mDocEngine = nullptr;
  CXBatchProcessorDocWnd* mWindow = nullptr;
  CXBatchProcessorCntrlGUI* mStrip = nullptr;
  BatchGUI mDocGUI;
};

TEST_F(BatchDocument, TheWindowIsBuiltOverTheEngine) {
  EXPECT_EQ(mDocument->GetType(), 7);
  EXPECT_EQ(mDocument->GetProjectClientIDCode(), 7u);
  // An exact float comparison works because both sides are the same literal value. The project
  // record test finds it again as the bytes 3F 8C CC CD.
  EXPECT_EQ(mDocument->GetProjectVersion(), 1.1f);
  EXPECT_FALSE(mDocument->AskPermToHideWhenHideAllDocs());
  EXPECT_EQ(TakeText(mDocument->GetTypeDescriptor()), "Batch Processor");
  EXPECT_EQ(TakeText(mDocument->GetDescriptor()), "Batch Processor");
  EXPECT_EQ(mWindow->GetPanelCount(), 5u);
  // The table and the strip must have the same engine as manager, or a command from one would not
  // be reflected in the other.
  EXPECT_EQ(mWindow->GetFileTable()->GetManager(), mDocEngine);
  EXPECT_EQ(mStrip->GetManager(), mDocEngine);
  ASSERT_NE(mWindow->GetScroller(), nullptr);
  EXPECT_EQ(mWindow->GetScroller()->GetInstalledView(), mWindow->GetFileTable());
  EXPECT_EQ(mDocEngine->GetOwnerUniqueID(), SInt32(mDocument->GetUniqueID()));
  EXPECT_TRUE(mDocEngine->IsAudioGeneratorOn());
  ASSERT_NE(mDocEngine->GetAudioSendsManager(), nullptr);
  EXPECT_EQ(mDocEngine->GetAudioSendsManager()->GetNumOfEffects(), 2u);
  // the strip: five switches, edit buttons where the nib has them (fades and normalize only)
  for (SInt32 n = 0; n < 5; ++n) EXPECT_NE(mStrip->GetSwitch(n), nullptr) << n;
  // The missing buttons 0, 1 and 4 match the messages 2150, 2151 and 2154, which the strip test
  // expects to do nothing.
  for (SInt32 n : {0, 1, 4}) EXPECT_EQ(mStrip->GetEditButton(n), nullptr) << n;
  for (SInt32 n : {2, 3}) EXPECT_NE(mStrip->GetEditButton(n), nullptr) << n;
  EXPECT_EQ(TextOfWrapper(mStrip->GetStatusText()), "Stop");
  ASSERT_NE(mStrip->GetProgressBar(), nullptr);
  // The bar runs to 1000 while the engine reports progress as a fraction, so 0.5 is shown as 500.
  EXPECT_EQ(mStrip->GetProgressBar()->GetMaxValue(), 1000);
  EXPECT_EQ(mStrip->GetProgressBar()->GetValue(), 0);
  FSRef folder{};
  CBatchProcessor::GetDesFolderSpecifier(&folder);
  // The folder is read through a static call, so this compares the strip's text with the setting
  // itself and not with a copy held by the window.
  EXPECT_EQ(TextOfWrapper(mStrip->GetFolderText()), TakeText(CXFileUtilities::FSRefGetFullPathName(&folder)));
  Rect bounds{};
  GetWindowBounds(mWindow->GetWindowRef(), kWindowContentRgn, &bounds);
  EXPECT_GE(bounds.right - bounds.left, 640);
  EXPECT_GE(bounds.bottom - bounds.top, 360);
}

TEST_F(BatchDocument, SelectionCommandsAndKeys) {
  AddThree();
  struct Case {
    const char* what;
    std::vector<SInt32> before;
    SInt32 command;
    std::vector<SInt32> after;
  };
  // A plain move selects one row next to the edge of the selection: down from {1, 2} takes the
  // last row, 2, and gives {3}. A shifted move keeps the selection and adds one row at that edge:
  // up from {2, 3} adds 1. Both stop at rows 1 and 3, and with nothing selected both of the
  // directions tried here select row 1.
  const Case cases[] = {
      {"nothing selected, up", {}, kBPDocCmd_MoveUp, {1}},
      {"nothing selected, shift-down", {}, kBPDocCmd_ExtendDown, {1}},
      {"up from 2", {2}, kBPDocCmd_MoveUp, {1}},
      {"up from 1 stays", {1}, kBPDocCmd_MoveUp, {1}},
      {"down on the last keeps it", {3}, kBPDocCmd_MoveDown, {3}},
      {"down from 1 and 2", {1, 2}, kBPDocCmd_MoveDown, {3}},
      {"shift-up from 2 and 3", {2, 3}, kBPDocCmd_ExtendUp, {1, 2, 3}},
      {"shift-down from 1", {1}, kBPDocCmd_ExtendDown, {1, 2}},
      {"shift-down on the last", {3}, kBPDocCmd_ExtendDown, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one document, so each has to drop the selection the previous one left.
    mDocEngine->DoCommand(kBPCmd_DeselectAll, nullptr);
    for (SInt32 place : c.before) mDocEngine->DoCommand(kBPCmd_SelectItem, &place);
    // The command counts as obeyed even when the selection is already at the end and cannot move.
    EXPECT_TRUE(mDocument->ObeyCommand(c.command, nullptr));
    EXPECT_EQ(Selected(), c.after);
  }
  // the keys: arrows, with shift
  Select({2});
  // 0x1E and 0x1F are the character codes of the up and down arrows, and 0x0200 is the shift bit
  // of the modifiers. Each key starts from the result of the one before: {2} goes up to {1},
  // shift-down gives {1, 2}, down gives {3} and shift-up gives {2, 3}.
  mDocument->HandleKeyPress(0x1E, 0, 0, 0);
  EXPECT_EQ(Selected(), (std::vector<SInt32>{1}));
  mDocument->HandleKeyPress(0x1F, 0, 0x0200, 0);
  EXPECT_EQ(Selected(), (std::vector<SInt32>{1, 2}));
  mDocument->HandleKeyPress(0x1F, 0, 0, 0);
  EXPECT_EQ(Selected(), (std::vector<SInt32>{3}));
  mDocument->HandleKeyPress(0x1E, 0, 0x0200, 0);
  EXPECT_EQ(Selected(), (std::vector<SInt32>{2, 3}));
  // "M" and "*" go to the engine as every generator document sends them (2004, 124); other keys pass on
  mDocGUI.heard.clear();
  mDocument->HandleKeyPress('m', 0, 0, 0);
  mDocument->HandleKeyPress('*', 0, 0, 0);
  EXPECT_EQ(mDocGUI.Count(2004), 1u);
  EXPECT_EQ(mDocGUI.Count(124), 1u);
  // Returning eventNotHandledErr is what lets the key travel on to other handlers. The selection
  // must also be untouched by it.
  EXPECT_EQ(mDocument->HandleKeyPress('q', 0, 0, 0), SInt32(eventNotHandledErr));
  EXPECT_EQ(Selected(), (std::vector<SInt32>{2, 3}));
}

TEST_F(BatchDocument, ShiftUpFromThreeToFiveSelectsTwoToFive) {
  for (int i = 0; i < 5; ++i) {
    CBatchProcessor::NewItemPrms request{-1, Open(Wave("f" + std::to_string(i) + ".wav", {std::vector<SInt16>(100)})),
                                         nullptr, nullptr};
    mDocument->DoAddNewTrackByNewItemPrms(&request);
  }
  // Extending up works from the lowest selected place, 3, and adds 2. It neither moves the block
  // nor drops 5 from the far end.
  Select({3, 4, 5});
  mDocument->ObeyCommand(kBPDocCmd_ExtendUp, nullptr);
  EXPECT_EQ(Selected(), (std::vector<SInt32>{2, 3, 4, 5}));
}

TEST_F(BatchDocument, RemovingAsksFirst) {
  AddThree();
  // nothing selected: the error as a sheet on the window, nothing removed
  mDocument->HandleKeyPress(0x08, 0, 0, 0);
  ASSERT_FALSE(TBTest::AlertLog().empty());
  // This error comes as a sheet and stays pending after the call returns, unlike the questions
  // below, which are answered within the command.
  EXPECT_TRUE(TBTest::AlertLog().back().sheet);
  EXPECT_EQ(TBTest::AlertLog().back().parent, mWindow->GetWindowRef());
  EXPECT_EQ(TBTest::AlertLog().back().message,
            "There are not selected items to remove. Please select first the items you wish to remove from the list.");
  ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
  // Dismisses the error sheet, the first one pending, with its first button, so that it is not
  // still up when the questions follow.
  TBTest::PressSheetButton(0, 1);
  EXPECT_EQ(mDocEngine->GetTracksCount(), 3u);
  // Cancel keeps everything, No removes and keeps the documents open, OK removes (closing them)
  struct Case {
    DialogItemIndex answer;
    UInt32 left;
  };
  // Answers are numbered by button order: 1 is OK, 2 is Cancel and 3 is No. Cancel comes first and
  // leaves all 3 items, so No then starts from 3 and leaves 2.
  for (const Case& c : {Case{2, 3}, Case{3, 2}}) {
    SCOPED_TRACE(c.answer);
    Select({1});
    // The answer has to be set before the command, because the question is asked and answered
    // inside ObeyCommand and the count is checked straight after it.
    TBTest::Alert(c.answer);
    mDocument->ObeyCommand(kBPDocCmd_RemoveSelected, nullptr);
    EXPECT_EQ(mDocEngine->GetTracksCount(), c.left);
    EXPECT_EQ(TBTest::AlertLog().back().buttons, (std::array<std::string, 3>{"OK", "Cancel", "No"}));
  }
  // clear: Cancel keeps the list, No empties it
  const size_t shown = TBTest::AlertLog().size();
  TBTest::Alert(2);
  // The delete key with shift asks to clear the whole list; without shift it asked to remove the
  // selected items.
  mDocument->HandleKeyPress(0x08, 0, 0x0200, 0);
  EXPECT_EQ(mDocEngine->GetTracksCount(), 2u);
  EXPECT_EQ(TBTest::AlertLog().back().message,
            "Removing all the items, do you want also to close the audio file documents? Clicking on 'No', this "
            "application will keep the documents loaded into the current project.");
  TBTest::Alert(3);
  mDocument->ObeyCommand(kBPDocCmd_Clear, nullptr);
  EXPECT_EQ(mDocEngine->GetTracksCount(), 0u);
  // an empty list asks nothing
  const size_t now = TBTest::AlertLog().size();
  // Exactly two questions were added, one for the cancelled clear and one for the clear that went
  // through. The same count then shows that clearing an empty list asks nothing.
  EXPECT_EQ(now, shown + 2);
  mDocument->ObeyCommand(kBPDocCmd_Clear, nullptr);
  EXPECT_EQ(TBTest::AlertLog().size(), now);
}

TEST_F(BatchDocument, MenuState) {
  Boolean enabled = true, marked = false;
  Str255 text = {0};
  // enabled starts as true here, so the false result must have been written by the document. The
  // state helper below starts from false for the opposite reason.
  for (SInt32 command : {2, 3, 5, 6, 7, 1110}) {
    enabled = true;
    EXPECT_TRUE(mDocument->AskForCommandStatus(command, enabled, marked, text));
    EXPECT_FALSE(enabled) << command;
  }
  const auto state = [&](SInt32 inCommand) {
    enabled = false;
    mDocument->AskForCommandStatus(inCommand, enabled, marked, text);
    return enabled;
  };
  // 1655 is available even with an empty list. 1661 needs at least one item, while 1660 and 1667
  // need a selected one, as the steps below show.
  EXPECT_TRUE(state(1655));
  EXPECT_FALSE(state(1661));
  EXPECT_FALSE(state(1660));
  AddThree();
  EXPECT_TRUE(state(1661));
  EXPECT_TRUE(state(1666));
  EXPECT_FALSE(state(1667));
  Select({2});
  EXPECT_TRUE(state(1660));
  EXPECT_TRUE(state(1667));
  // Locking disables even 1655, which was available with no items at all. The lock is undone
  // before the document is torn down.
  mDocument->LockCmds();
  EXPECT_FALSE(state(1655));
  mDocument->UnlockCmds();
}

TEST_F(BatchDocument, TheStripSendsItsControlsToTheEngine) {
  struct Case {
    SInt32 message, value;
    SInt32 flag;
    UInt8 on;
  };
  // Messages 2100 to 2104 carry the function's number as their offset, so 2104 switches function
  // 4. The value decides between on and off, and the last case turns function 1 off after the
  // second turned it on.
  for (const Case& c : {Case{2100, 1, 0, 1}, Case{2101, 1, 1, 1}, Case{2104, 1, 4, 1}, Case{2101, 0, 1, 0}}) {
    mDocGUI.heard.clear();
    Message(c.message, c.value);
    EXPECT_EQ(mDocEngine->GetIsFuncOnByID(c.flag), c.on) << c.message;
    // The engine's listeners hear a command under the command's own number. A count of one shows
    // that a switch sends its command once and does not echo it when the strip is refreshed.
    EXPECT_EQ(mDocGUI.Count(c.value != 0 ? kBPCmd_SetFunctionOn : kBPCmd_SetFunctionOff), 1u) << c.message;
  }
  Message(4006, 0);
  EXPECT_EQ(mDocEngine->GetAddFileExtension(), 0);
  Message(4006, 1);
  EXPECT_EQ(mDocEngine->GetAddFileExtension(), 1);
  // the edit buttons of the steps without a sheet do nothing
  mDocGUI.heard.clear();
  for (SInt32 message : {2150, 2151, 2154}) EXPECT_EQ(Message(message), 0);
  EXPECT_TRUE(mDocGUI.heard.empty());
  // the sheets' results reach the engine
  float level = -6.0f;
  // The strip is called here as a sheet would call it after OK, with a pointer to the result, so
  // the path to the engine is tested without opening a window.
  EXPECT_TRUE(mStrip->ObeyCommand(kBPCmd_SetNormalizeTo, &level));
  EXPECT_EQ(mDocEngine->GetNormalizeToValue(), -6.0f);
  CBatchProcessor::FadePrms fades{1200, 300, 0.25, 0.75};
  mStrip->ObeyCommand(kBPCmd_SetFades, &fades);
  EXPECT_EQ(mDocEngine->GetFadeInValue(), 1200u);
  CBatchProcessor::OutFilePrms out;
  out.mFileFormat = 2;
  out.mBitsPerSample = 24;
  mStrip->ObeyCommand(kBPCmd_SetFileFormat, &out);
  // Output text 1 shows the bits per sample, so the strip has redrawn its texts from the new
  // format.
  EXPECT_EQ(TextOfView(mStrip->GetOutputText(1)), "24");
  // 2215 and 2216 with nothing to remove: their errors as sheets
  Message(2216);
  ASSERT_FALSE(TBTest::AlertLog().empty());
  EXPECT_EQ(TBTest::AlertLog().back().message, "Sorry, the table is empty.");
  EXPECT_TRUE(TBTest::AlertLog().back().sheet);
  while (!TBTest::PendingSheets().empty()) TBTest::PressSheetButton(0, 1);
  // The earlier error sheets have been dismissed by now, so the last alert logged is the one this
  // message raises.
  Message(2215);
  EXPECT_EQ(TBTest::AlertLog().back().message,
            "There are not selected items to remove. Please select first the items you wish to remove from the list.");
  while (!TBTest::PendingSheets().empty()) TBTest::PressSheetButton(0, 1);
  // with items: the warning; OK removes the selected one
  AddThree();
  Select({2});
  // With an item selected the message asks its question instead of raising an error. OK takes the
  // list from 3 to 2, and No to the clear question then empties it.
  TBTest::Alert(1);
  Message(2215);
  EXPECT_EQ(mDocEngine->GetTracksCount(), 2u);
  TBTest::Alert(3);
  Message(2216);
  EXPECT_EQ(mDocEngine->GetTracksCount(), 0u);
}

TEST_F(BatchDocument, TheEditButtonsOpenTheirSheetsWhoseOKReachesTheEngine) {
  struct Case {
    SInt32 message, result;
  };
  for (const Case& c : {Case{2152, kBPCmd_SetFades}, Case{2153, kBPCmd_SetNormalizeTo}, Case{4100, kBPCmd_SetFileFormat}}) {
    SCOPED_TRACE(c.message);
    mDocGUI.heard.clear();
    EXPECT_EQ(Message(c.message), 0);
    // The sheet is looked for once the pending events have run, because the message's return does
    // not promise that its window is already in front.
    TBTest::RunUntilIdle();
    WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    ASSERT_NE(sheet, nullptr);
    WindowRef parent = nullptr;
    ASSERT_EQ(GetSheetWindowParent(sheet, &parent), noErr);
    EXPECT_EQ(parent, mWindow->GetWindowRef());
    EXPECT_TRUE(mDocGUI.heard.empty()) << "nothing before OK";
    // A command ID is a four-character code, so 'ok  ' needs its two trailing spaces. Sending it
    // to the window stands in for a click on the button.
    HICommandExtended ok{};
    ok.commandID = 'ok  ';
    CXWindow* window = CXWindow::GetCXWindowFromWindowRef(sheet);
    ASSERT_NE(window, nullptr);
    window->HandleCommand(ok);
    TBTest::RunUntilIdle();
    // The sheet's result must arrive exactly once. The heard list is cleared at the start of each
    // pass, so an earlier sheet's command cannot be counted here.
    EXPECT_EQ(mDocGUI.Count(c.result), 1u);
  }
}

TEST_F(BatchDocument, TheStripFollowsTheEngine) {
  // 176 with 0.5 sets the bar to 500, 175 shows its text
  float half = 0.5f;
  // Messages are broadcast directly from the engine, so the strip's reaction can be checked
  // without running a batch. The bar shows 0.5 times its maximum of 1000.
  mDocEngine->BroadcastMessageToGUI(kBPMsg_Progress, &half, 0, true);
  EXPECT_EQ(mStrip->GetProgressBar()->GetValue(), 500);
  // A CFStringRef points to a const object while the broadcast takes a plain void pointer, hence
  // the two casts.
  mDocEngine->BroadcastMessageToGUI(kBPMsg_StatusText, const_cast<void*>(static_cast<const void*>(CFSTR("Processing a"))),
                                    0, true);
  EXPECT_EQ(TextOfWrapper(mStrip->GetStatusText()), "Processing a");
  // a preset's load refreshes the switches and the output texts
  for (SInt32 flag : {0, 3}) mDocEngine->DoCommand(kBPCmd_SetFunctionOn, &flag);
  CBatchProcessor::OutFilePrms out;
  out.mFileFormat = 2;
  out.mBitsPerSample = 16;
  out.mSampleRate = 48000;
  mDocEngine->DoCommand(kBPCmd_SetFileFormat, &out);
  const std::string path = Path("home/p.bpc");
  CFURLRef url = URLOfPath(path);
  ASSERT_EQ(mDocEngine->DoSavePreset(url, false), 0);
  // The reset wipes the settings just saved, so whatever the strip shows after the load must have
  // come from the file.
  mDocEngine->DoCommand(kBPCmd_Reset, nullptr);
  EXPECT_EQ(mStrip->GetSwitch(0)->GetValue(), 0);
  // The text is taken after the reset, so the load of 48000 has to change it. The test does not
  // depend on how the rate is worded.
  const std::string resetRate = TextOfView(mStrip->GetOutputText(3));
  ASSERT_EQ(mDocument->DoLoadPreset(url), 0);
  EXPECT_EQ(mStrip->GetSwitch(0)->GetValue(), 1);
  // Function 1 was never turned on, so its switch shows that the load restores the saved pattern
  // and does not simply turn everything on.
  EXPECT_EQ(mStrip->GetSwitch(1)->GetValue(), 0);
  EXPECT_EQ(mStrip->GetSwitch(3)->GetValue(), 1);
  EXPECT_EQ(TextOfView(mStrip->GetOutputText(1)), "16");
  EXPECT_NE(TextOfView(mStrip->GetOutputText(3)), resetRate);
  CFRelease(url);
  // the folder: only its text changes
  ::mkdir(Path("home/elsewhere").c_str(), 0755);
  const std::string before = TextOfView(mStrip->GetOutputText(0));
  CFURLRef folder = URLOfPath(Path("home/elsewhere"));
  ASSERT_EQ(mDocument->DoSetDestinationFolder(folder), 0);
  CFRelease(folder);
  EXPECT_NE(TextOfWrapper(mStrip->GetFolderText()).find("elsewhere"), std::string::npos);
  EXPECT_EQ(TextOfView(mStrip->GetOutputText(0)), before);
  // a folder that vanished, or one on a read-only volume: refused, the old folder kept
  CFURLRef gone = URLOfPath(Path("home/gone"));
  EXPECT_NE(mDocument->DoSetDestinationFolder(gone), 0);
  CFRelease(gone);
  // Mounting a file system may not be permitted where the tests run, so the read-only case is
  // tried only if the mount succeeded.
  TmpfsMount mount(Path("home/ro"), "size=64k");
  if (mount.Mounted()) {
    mount.RemountReadOnly();
    CFURLRef readOnly = URLOfPath(Path("home/ro"));
    // An answer is prepared in case the refusal raises an alert. The return value is not checked;
    // the folder read back below is what proves that both refusals kept the old one.
    TBTest::Alert(1);
    mDocument->DoSetDestinationFolder(readOnly);
    CFRelease(readOnly);
  }
  FSRef kept{};
  CBatchProcessor::GetDesFolderSpecifier(&kept);
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetFullPathName(&kept)), Path("home/elsewhere"));
  EXPECT_NE(TextOfWrapper(mStrip->GetFolderText()).find("elsewhere"), std::string::npos);
}

TEST_F(BatchDocument, TheDialogsAsTheyAreAsked) {
  // load: the sheet on the window; Cancel changes nothing
  SInt32 flag = 2;
  mDocEngine->DoCommand(kBPCmd_SetFunctionOn, &flag);
  mDocGUI.heard.clear();
  // The file dialog's answer is queued before the button is pressed and takes effect while
  // RunUntilIdle runs the pending events.
  TBTest::Nav().Cancel();
  mDocument->ListenToMessageFromController(kBPDocBtn_LoadPreset, nullptr);
  TBTest::RunUntilIdle();
  ASSERT_FALSE(TBTest::NavLog().empty());
  EXPECT_TRUE(TBTest::NavLog().back().sheet);
  EXPECT_EQ(TBTest::NavLog().back().parent, mWindow->GetWindowRef());
  EXPECT_EQ(mDocEngine->GetIsFuncOnByID(2), 1);
  EXPECT_TRUE(mDocGUI.heard.empty());
  // save: "Untitled.bpc" proposed; the answer writes the preset
  TBTest::Nav().SaveAs(Path("home"), "Mine.bpc");
  mDocument->ListenToMessageFromController(kBPDocBtn_SavePreset, nullptr);
  TBTest::RunUntilIdle();
  EXPECT_EQ(TBTest::NavLog().back().saveName, "Untitled.bpc");
  EXPECT_EQ(TBTest::NavLog().back().clientName, "Tessaphon");
  // The preset is marked with its file type in the Finder information as well as by its extension.
  EXPECT_EQ(FinderInfoOf(Path("home/Mine.bpc")).fileType, kBPPresetFileType);
  // load it back after a reset; the open dialog lists presets only
  mDocEngine->DoCommand(kBPCmd_Reset, nullptr);
  // This text file lies beside the preset, so its absence from the visible items proves that the
  // dialog filters them.
  MakeFile("home/notes.txt", "not a preset");
  TBTest::Nav().Choose(Path("home/Mine.bpc"));
  mDocument->ListenToMessageFromController(kBPDocBtn_LoadPreset, nullptr);
  TBTest::RunUntilIdle();
  EXPECT_EQ(mDocEngine->GetIsFuncOnByID(2), 1);
  const std::vector<std::string>& listed = TBTest::NavLog().back().visibleItems;
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Mine.bpc"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "notes.txt"), listed.end());
  // the folder: the message and title; the answer becomes the destination
  ::mkdir(Path("home/dest").c_str(), 0755);
  TBTest::Nav().Choose(Path("home/dest"));
  mDocument->ListenToMessageFromController(kBPDocBtn_DestinationFolder, nullptr);
  TBTest::RunUntilIdle();
  EXPECT_EQ(TBTest::NavLog().back().message, "Please select the destination folder:");
  EXPECT_EQ(TBTest::NavLog().back().title, "Destination Folder:");
  FSRef folder{};
  CBatchProcessor::GetDesFolderSpecifier(&folder);
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetFullPathName(&folder)), Path("home/dest"));
  // and Cancel keeps it
  TBTest::Nav().Cancel();
  mDocument->ListenToMessageFromController(kBPDocBtn_DestinationFolder, nullptr);
  TBTest::RunUntilIdle();
  CBatchProcessor::GetDesFolderSpecifier(&folder);
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetFullPathName(&folder)), Path("home/dest"));
  // reset button
  mDocument->ListenToMessageFromController(kBPDocBtn_Reset, nullptr);
  // The function was on again after the preset was loaded, so the reset button has something to
  // clear.
  EXPECT_EQ(mDocEngine->GetIsFuncOnByID(2), 0);
}

// One sheet at a time on the window: while the folder's sheet waits for its answer, the preset buttons and
// the strip's sheets are refused (no second sheet, nothing sent); once it is answered they open again.
TEST_F(BatchDocument, ASheetAskedWhileAnotherIsPendingIsRefused) {
  // Counts are taken relative to this one, so the test does not depend on the log being empty when
  // it starts.
  const size_t asked = TBTest::NavLog().size();
  // No answer is queued here, which is what keeps the sheet pending while the other buttons are
  // tried.
  mDocument->ListenToMessageFromController(kBPDocBtn_DestinationFolder, nullptr);
  TBTest::RunUntilIdle();
  ASSERT_EQ(TBTest::NavLog().size(), asked + 1) << "the folder's sheet waits";
  mDocGUI.heard.clear();
  mDocument->ListenToMessageFromController(kBPDocBtn_LoadPreset, nullptr);
  mDocument->ListenToMessageFromController(kBPDocBtn_SavePreset, nullptr);
  mDocument->ListenToMessageFromController(kBPDocBtn_DestinationFolder, nullptr);
  for (SInt32 button : {2152, 2153, 4100}) Message(button);
  TBTest::RunUntilIdle();
  EXPECT_EQ(TBTest::NavLog().size(), asked + 1) << "no second file sheet";
  // The pending folder sheet does not count as a window of this class, so null means that none of
  // the strip's own sheets opened.
  EXPECT_EQ(GetFrontWindowOfClass(kSheetWindowClass, true), nullptr) << "no sheet window over it";
  EXPECT_TRUE(mDocGUI.heard.empty());

  // answered, the folder is the one chosen, and the next sheet opens
  ::mkdir(Path("home/only").c_str(), 0755);
  // The sheet is already up, so this answers it at once; in the other tests the answer waits for
  // the sheet.
  TBTest::Nav().Choose(Path("home/only"));
  TBTest::RunUntilIdle();
  FSRef folder{};
  CBatchProcessor::GetDesFolderSpecifier(&folder);
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetFullPathName(&folder)), Path("home/only"));
  mDocGUI.heard.clear();
  Message(2153);
  TBTest::RunUntilIdle();
  WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
  ASSERT_NE(sheet, nullptr);
  // and while that one is up, the file sheets are refused
  mDocument->ListenToMessageFromController(kBPDocBtn_LoadPreset, nullptr);
  TBTest::RunUntilIdle();
  // The refusal works both ways: a sheet of the strip blocks the file dialogs just as a file
  // dialog blocked the strip's sheets.
  EXPECT_EQ(TBTest::NavLog().size(), asked + 1);
  CXWindow* shown = CXWindow::GetCXWindowFromWindowRef(sheet);
  ASSERT_NE(shown, nullptr);
  ControlRef cancel = shown->FindControlByID('cxDL', 1001);
  ASSERT_NE(cancel, nullptr);
  TBTest::Click(cancel);
  TBTest::RunUntilIdle();
  EXPECT_EQ(GetFrontWindowOfClass(kSheetWindowClass, true), nullptr);
  EXPECT_TRUE(mDocGUI.heard.empty()) << "Cancel sends nothing";
}

TEST_F(BatchDocument, TheProjectRecordKeepsTheGeneratorOnly) {
  AddThree();
  CAudioGenerator::SetGainMsg gain{0.25f};
  mDocEngine->DoCommand(kAudioGenCmd_SetRightGain, &gain);
  SInt32 flag = 1;
  mDocEngine->DoCommand(kBPCmd_SetFunctionOn, &flag);
  TestMemoryStream stream;
  UInt32 length = 0;
  ASSERT_EQ(mDocument->WriteProjectData(&stream, &length), 0);
  ASSERT_EQ(length, stream.Bytes().size());
  const std::vector<unsigned char>& bytes = stream.Bytes();
  // The record starts with the document type 7 and the version 1.1 as a float, both big-endian and
  // 4 bytes long, followed by the tag 'aGen' that opens the generator's part.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12),
            (std::vector<unsigned char>{0, 0, 0, 7, 0x3F, 0x8C, 0xCC, 0xCD, 'a', 'G', 'e', 'n'}));
  // A copy is kept because bytes only refers to the stream's own storage, and the cases below
  // alter their own copies of it.
  const std::vector<unsigned char> good = bytes;

  // read back into a changed engine: on state, gains and chain return, the list and the flags stay
  gain.gain = 1.0f;
  mDocEngine->DoCommand(kAudioGenCmd_SetRightGain, &gain);
  UInt8 off = 0;
  mDocEngine->DoCommand(kAudioGenCmd_TurnOn, &off);
  // flag still holds 1 and now serves as a place, so the first row is removed and 2 of the 3 items
  // remain.
  mDocEngine->DoCommand(kBPCmd_RemoveItemAt, &flag);
  TestMemoryStream back(good);
  ASSERT_EQ(mDocument->ReadProjectData(&back, &length), 0);
  EXPECT_EQ(length, good.size());
  EXPECT_EQ(mDocEngine->GetChannelGain(1), 0.25f);
  EXPECT_TRUE(mDocEngine->IsAudioGeneratorOn());
  EXPECT_EQ(mDocEngine->GetAudioSendsManager()->GetNumOfEffects(), 2u);
  // The record was written with 3 items in the list. The count staying at 2 shows that reading it
  // does not bring the removed one back.
  EXPECT_EQ(mDocEngine->GetTracksCount(), 2u);
  EXPECT_EQ(mDocEngine->GetIsFuncOnByID(1), 1);

  // refused: another type, versions 1.0 and 1.2, a record cut short; nothing changes
  struct Case {
    const char* what;
    size_t at;
    std::vector<unsigned char> value;
    size_t cut;  // 0: whole
    SInt16 result;
  };
  // The value bytes are written over the good record at the given offset: 3F 80 00 00 is 1.0 and
  // 3F 99 99 9A is 1.2, so an older version is refused with the same result as a newer one. A cut
  // at 6 falls inside the version, which fills bytes 4 to 7, and one at 20 comes after the 12-byte
  // start.
  const Case cases[] = {
      {"type 8", 0, {0, 0, 0, 8}, 0, kResultProjectDataOtherType},
      {"version 1.0", 4, {0x3F, 0x80, 0, 0}, 0, kResultProjectDataNewerVersion},
      {"version 1.2", 4, {0x3F, 0x99, 0x99, 0x9A}, 0, kResultProjectDataNewerVersion},
      {"cut in the header", 0, {}, 6, eofErr},
      {"cut in the gains", 0, {}, 20, eofErr},
      {"cut in the chain", 0, {}, good.size() - 3, eofErr},
  };
  // The good record holds 0.25, so a gain of 0.75 reveals a partial read. In the case cut in the
  // chain the gains are intact, yet they must not be applied, because the record takes effect as a
  // whole or not at all.
  gain.gain = 0.75f;
  mDocEngine->DoCommand(kAudioGenCmd_SetRightGain, &gain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> data = good;
    std::copy(c.value.begin(), c.value.end(), data.begin() + long(c.at));
    if (c.cut != 0) data.resize(c.cut);
    TestMemoryStream bad(data);
    // The length pointer is optional and may be null; a null stream, tried last, is refused with
    // kResultBadValue.
    EXPECT_EQ(mDocument->ReadProjectData(&bad, nullptr), c.result);
    EXPECT_EQ(mDocEngine->GetChannelGain(1), 0.75f);
    EXPECT_EQ(mDocEngine->GetTracksCount(), 2u);
  }
  EXPECT_EQ(mDocument->ReadProjectData(nullptr, nullptr), kResultBadValue);
}

TEST_F(BatchDocument, Screenshots) {
  const std::vector<std::pair<std::string, UInt32>> files = {{"drums.wav", 44100}, {"voice.wav", 48000},
                                                             {"bass.wav", 44100},  {"pad.wav", 96000},
                                                             {"piano.wav", 22050}, {"fx.wav", 44100},
                                                             {"choir.wav", 32000}, {"strings.wav", 44100}};
  for (const auto& [name, rate] : files) {
    // rate / 2 frames make each file half a second long at its own rate, for example 22050 frames
    // at 44100.
    CBatchProcessor::NewItemPrms request{-1, Open(Wave(name, {std::vector<SInt16>(rate / 2, 200)}, rate)), nullptr,
                                         nullptr};
    mDocument->DoAddNewTrackByNewItemPrms(&request);
  }
  Select({2, 3});
  for (SInt32 flag : {0, 3}) {
    SInt32 on = flag;
    mDocEngine->DoCommand(kBPCmd_SetFunctionOn, &on);
  }
  // The flags were set directly on the engine, so the strip is told to refresh its switches before
  // the picture is taken.
  mStrip->UpdateFuncSettings();
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  mDocument->Show();
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    // The light pass leaves the bar at 400, so it is set back to 0 before the dark pass draws the
    // idle window.
    float none = 0.0f;
    mDocEngine->BroadcastMessageToGUI(kBPMsg_Progress, &none, 0, true);
    TBTest::RunUntilIdle();
    EXPECT_TRUE(TBTest::SaveRender(mWindow->GetWindowRef(), folder + "BatchProcessorWindow-" + suffix + ".png"));
    // the strip during a run
    float part = 0.4f;
    mDocEngine->BroadcastMessageToGUI(kBPMsg_StatusText, const_cast<void*>(static_cast<const void*>(CFSTR("Processing bass"))),
                                      0, true);
    mDocEngine->BroadcastMessageToGUI(kBPMsg_Progress, &part, 0, true);
    TBTest::RunUntilIdle();
    EXPECT_TRUE(TBTest::SaveRender(mWindow->GetWindowRef(), folder + "BatchProcessorRunning-" + suffix + ".png"));
    // the preset and folder sheets
    using Asker = SInt32 (CBatchProcessorDoc::*)();
    // Both methods also have a form that takes a URL and acts on it directly. The Asker type
    // selects the form without arguments, which opens the sheet.
    for (auto [ask, name] : {std::pair<Asker, const char*>{&CBatchProcessorDoc::DoLoadPreset, "BatchPresetSheet-"},
                             {&CBatchProcessorDoc::DoSetDestinationFolder, "BatchFolderSheet-"}}) {
      (mDocument.get()->*ask)();
      const TBTest::Image sheet = TBTest::RenderNavSheet(0);
      EXPECT_GT(sheet.width, 0) << name;
      EXPECT_TRUE(sheet.Save(folder + name + suffix + ".png"));
      // The sheet is drawn while it is pending and cancelled afterwards. Left open, it would cause
      // the next one to be refused, since the window takes one sheet at a time.
      TBTest::Nav().Cancel();
      TBTest::RunUntilIdle();
    }
  }
  // The colour scheme belongs to the test toolbox and not to this document, so it is put back for
  // whatever runs next.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

TEST_F(BatchDocument, TheCloseBoxHidesTheWindowThroughTheApplication) {
  // without an application the command goes nowhere; the window stays and is not deleted
  mDocument->Show();
  HICommandExtended close{};
  close.commandID = 'clos';
  // The window reports the command as handled even though nothing closes. The same window pointer
  // afterwards shows that the document still has it.
  EXPECT_TRUE(mWindow->HandleCommand(close));
  EXPECT_EQ(mDocument->GetBatchWindow(), mWindow);
  EXPECT_EQ(mDocument->DoClose(), 0);
  EXPECT_FALSE(mDocument->IsModified());
  EXPECT_EQ(mDocument->DoSave(), 0);
  EXPECT_TRUE(mDocument->SupportFileIdentifiedByOSType('AFxP'));
  EXPECT_FALSE(mDocument->SupportFileIdentifiedByOSType('AIFF'));
}

}  // namespace
}  // namespace tph::test
