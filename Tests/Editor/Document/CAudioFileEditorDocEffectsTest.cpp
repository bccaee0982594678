// The editor document's offline effects over a file of the sandbox, with test effects, recording
// previewers and a scripted sheet installed as the makers: the set-up of every identifier (the effect's
// request, the pane, the undo name and mode), the channel rules, playback, loop and cycle around the
// sheet (back on OK and on Cancel), the refusals before anything changes, the preparations that read the
// clipboard or the loop, the apply step as one undo step, and the cross-fade paste's refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Document/COfflineEffectSeams.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/EditorDocTestSupport.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Files/Resources/Resources.h"

namespace {

// A null reference reads as an empty string, so an expectation on a missing name fails on the text
// instead of crashing.
std::string Text(CFStringRef inText) {
  char text[256] = "";
  if (inText != nullptr) CFStringGetCString(inText, text, sizeof text, kCFStringEncodingUTF8);
  return text;
}

// An effect that may refuse to preview a loop.
class TestEffect : public CAudioEffect {
public:
  // The answer comes from a plain flag, which the maker sets on the effect at creation. A test
  // therefore has to change the maker's flag before it asks for the effect.
  Boolean ItIsLoopCompatible() override { return loopCompatible; }
  bool loopCompatible = true;
};

// Makes test effects and notes every request.
class TestEffectMaker : public COfflineEffectMaker {
public:
  // Each request is noted before anything can refuse it, so a test can look at what the document
  // asked for even when it gets no effect back. Identifiers 35 and 36 also have the record behind
  // mData copied by value, because the noted request holds only the pointer and the caller's
  // record need not outlive the call.
  CAudioEffect* NewEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) override {
    requests.push_back(inRequest);
    if (inRequest.mIdentifier == 35 && inRequest.mData != nullptr)
      normalize = *static_cast<const CAudioFileEditorDoc::NormalizeRecord*>(inRequest.mData);
    if (inRequest.mIdentifier == 36 && inRequest.mData != nullptr)
      copyTo = *static_cast<const SInt32*>(inRequest.mData);
    *outErr = noErr;
    // The refusal leaves noErr in outErr, so the null pointer alone tells the document that there
    // is no effect.
    if (refuse) return nullptr;
    // The maker keeps no reference of its own; the new effect belongs to the caller.
    auto* effect = new TestEffect();
    effect->loopCompatible = loopCompatible;
    return effect;
  }
  // The fixed values 123 and 4 differ from each other, so the apply test can tell in the fader
  // record that length and cycles each reached their own field.
  bool ReadFaderSettings(CAudioEffect*, UInt32* outXFade, UInt32* outCycles) override {
    *outXFade = 123;
    *outCycles = 4;
    return true;
  }
  // The frame is written whether or not the marker is wanted; the return value decides whether the
  // document should use it.
  bool ReadPeakMarker(CAudioEffect*, UInt32* outFrame) override {
    *outFrame = 321;
    return peakMarker;
  }
  // In request order, so back() is the latest. The mData of an older entry may be dangling:
  // compare it as an address, but do not read through it.
  std::vector<OfflineEffectRequest> requests;
  bool loopCompatible = true;
  bool peakMarker = false;
  bool refuse = false;  // notes the request and makes nothing
  CAudioFileEditorDoc::NormalizeRecord normalize;
  // Starts at -1, which is neither of the channels 0 and 1 the copy commands name, so a test
  // notices when nothing was handed over.
  SInt32 copyTo = -1;
};

// Previewers that only note what they were made for.
class TestPreviewerMaker : public COfflinePreviewerMaker {
public:
  // The player and the effect are ignored and a plain base previewer is returned, so no preview is
  // rendered. What matters is noted: the kind, the channel and the second file.
  CAEPreviewer* NewPreviewer(OfflinePreviewKind inKind, CAudioFilePlayer*, CAudioEffect*, SInt16 inChannel,
                             CAudioFile* inSecond, SInt32* outErr) override {
    kinds.push_back(inKind);
    channels.push_back(inChannel);
    seconds.push_back(inSecond);
    *outErr = noErr;
    return new CAEPreviewer();
  }
  // The three lists grow together, one entry per previewer, so the same index in each describes
  // the same request.
  std::vector<OfflinePreviewKind> kinds;
  std::vector<SInt16> channels;
  std::vector<CAudioFile*> seconds;
};

// The sheet: keeps its copy of the message and pane and references as the real one does; OK or Cancel on
// demand.
class ScriptedSheet : public COfflineEffectSheet {
public:
  // Returns at once with the sheet still open, so DoProcessEfx is back in the test before OK or
  // Cancel is chosen. In between, the test can inspect the message, the pane and the state of the
  // sample.
  SInt32 Run(const OfflineEffectSheetRequest& inRequest) override {
    // A sheet left open by an earlier request gives up its references first; overwriting request
    // and message without this would lose them.
    Close();
    request = inRequest;
    // This copies pointers, not what they point to. The retains and AddRefs below keep the names,
    // the record, its selection, the effect and the previewer alive after the caller drops its own
    // references.
    message = *inRequest.mMessage;
    CFRetain(message.mUndoName);
    CFRetain(request.mPane.mWindowName);
    CFRetain(request.mPane.mNibName);
    message.mPrms->AddRef(nullptr);
    message.mPrms->mAudioSelection->AddRef(nullptr);
    request.mEffect->AddRef(nullptr);
    request.mPreviewer->AddRef(nullptr);
    open = true;
    ++shown;
    return noErr;
  }
  // Sends the command to the document's handler with the sheet's own message, and drops the
  // references only afterwards, since the handler works on the record and effect they keep alive.
  // It needs a sheet that has been shown.
  void OK() {
    request.mHandler->ObeyCommand(2054, &message);
    Close();
  }
  // Runs the document's callback, which puts loop and cycle back, before the references go. Close
  // alone would leave the sample in its preview state.
  void Cancel() {
    request.onCancel();
    Close();
  }
  void Close() {
    // Makes a second call harmless: OK and Cancel close the sheet, and Run, Open and
    // CloseDocuments close it again without releasing anything twice.
    if (!open) return;
    // The handler received this message by address and may have changed it, so the name is checked
    // before it is released.
    if (message.mUndoName != nullptr) CFRelease(message.mUndoName);
    CFRelease(request.mPane.mWindowName);
    CFRelease(request.mPane.mNibName);
    // The selection is reached through the record, so it has to be released first. In the opposite
    // order the record could already be gone when its mAudioSelection is read.
    message.mPrms->mAudioSelection->Release(nullptr);
    message.mPrms->Release(nullptr);
    request.mEffect->Release(nullptr);
    request.mPreviewer->Release(nullptr);
    open = false;
  }
  OfflineEffectSheetRequest request;
  ProcessEfxMsg message;
  bool open = false;
  int shown = 0;
};

// A sample that notes its commands and takes the edits of the offline processor without running them.
class EditNotingSample : public CAudioSample {
public:
  using CAudioSample::DoCommand;
  // Every command is noted in sent, edits included. For an edit the parameter is read as an
  // EditCmdStruct and its operation code noted too. Codes 20 and 24 stop here with noErr, so the
  // document sees a successful edit while the audio stays as it was; everything else goes on to
  // the real sample.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    sent.push_back(inCommand);
    if (inCommand == kSampleCmd_Edit) {
      auto* edit = static_cast<EditCmdStruct*>(ioParam);
      edits.push_back(edit->opCode);
      if (edit->opCode == 20 || edit->opCode == 24) return noErr;
    }
    return CAudioSample::DoCommandSelf(inCommand, ioParam);
  }
  std::vector<SInt32> sent;
  std::vector<SInt32> edits;
};

class NotingEditorDoc : public CAudioFileEditorDoc {
public:
  // The cast is unchecked. It holds because NewAudioSample below supplies an EditNotingSample, so
  // a change to that override has to be matched here.
  EditNotingSample* Noted() const { return static_cast<EditNotingSample*>(GetAudioSample()); }

protected:
  CAudioSample* NewAudioSample() override { return new EditNotingSample(); }
};

// The makers are installed through static setters and are members of the fixture, so they must be
// taken out again before the fixture is destroyed. Each test starts with a stereo document already
// open.
class CAudioFileEditorDocEffectsTest : public editor_test::EditorDocTest {
protected:
  void SetUp() override {
    EditorDocTest::SetUp();
    // A fatal assertion in the base set-up only leaves that function, so the failure has to be
    // checked here before going on.
    if (HasFatalFailure()) return;
    // Each setter returns the maker it replaces, which is kept so that CloseDocuments can put it
    // back.
    mBeforeEffects = CAudioFileEditorDoc::SetOfflineEffectMaker(&mEffects);
    mBeforePreviewers = CAudioFileEditorDoc::SetOfflinePreviewerMaker(&mPreviewers);
    mBeforeSheet = CAudioFileEditorDoc::SetOfflineEffectSheet(&mSheet);
    Open("stereo.wav", 2);
  }
  // The order matters: the sheet drops its references while the document still exists, the
  // document goes next, and the makers are exchanged last so that a living document does not lose
  // them. This also restores the makers after a test that installed nullptr.
  void CloseDocuments() override {
    mSheet.Close();
    mDoc.reset();
    CAudioFileEditorDoc::SetOfflineEffectMaker(mBeforeEffects);
    CAudioFileEditorDoc::SetOfflinePreviewerMaker(mBeforePreviewers);
    CAudioFileEditorDoc::SetOfflineEffectSheet(mBeforeSheet);
  }
  // Replaces the open document with one over a new 16-bit file at 44100 Hz in which every sample
  // is 1000. In such a constant signal the first frame of a selection already holds its peak,
  // which the normalize test relies on. The old sheet and document are closed before the file is
  // written.
  void Open(const std::string& inName, UInt16 inChannels, UInt32 inFrames = kFrames) {
    mSheet.Close();
    mDoc.reset();
    const std::string path = Path(inName);
    tph::test::WriteWAVE16(path, std::vector<std::vector<SInt16>>(inChannels, std::vector<SInt16>(inFrames, 1000)), 44100);
    FSRef file = tph::test::RefOf(path);
    mDoc = std::make_unique<NotingEditorDoc>();
    ASSERT_EQ(mDoc->Initialize(&file, &mBus, 2, 0, nullptr), noErr);
  }
  EditNotingSample* Sample() { return mDoc->Noted(); }
  // Channel 2 stands for both channels; 0 and 1 name a single one.
  void Select(UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    editor_test::SetSelection(Sample(), inStart, inEnd, inChannel);
  }
  void SetLoop(UInt32 inStart, UInt32 inEnd) { editor_test::SetLoop(Sample(), inStart, inEnd); }
  // Puts the first inFrames frames of the open file on the shared clipboard, so a document must be
  // open and have at least that many.
  void FillClipboard(UInt32 inFrames) {
    auto* selection = new CAudioSelection(2, 0, inFrames);
    ASSERT_EQ(CAudioFileClipboard::GetAudioFileClipboard()->FillClipboardWith(Sample()->GetAudioFile(), selection, nullptr), 0);
    selection->Release(nullptr);
  }
  // Gives null when the message's record is of another type. Use the result while the sheet is
  // open; to read it after OK or Cancel, take a reference first, because closing the sheet
  // releases the one it holds.
  CEPrmsProcessEffx* Record() { return dynamic_cast<CEPrmsProcessEffx*>(mSheet.message.mPrms); }

  static constexpr UInt32 kFrames = 2000;
  TestEffectMaker mEffects;
  TestPreviewerMaker mPreviewers;
  ScriptedSheet mSheet;
  COfflineEffectMaker* mBeforeEffects = nullptr;
  COfflinePreviewerMaker* mBeforePreviewers = nullptr;
  COfflineEffectSheet* mBeforeSheet = nullptr;
  std::unique_ptr<NotingEditorDoc> mDoc;
};

// Sends each menu command as the user would and checks what arrives at the effect maker and at the
// sheet. Most rows share process code 34; Repeat has 35 and Time Stretching 37, while the edit
// operation code is 20 for the whole table.
TEST_F(CAudioFileEditorDocEffectsTest, EachIdentifierGetsItsEffectPaneUndoNameAndMode) {
  struct Row {
    SInt32 command, identifier;
    const char* window;  // for both channels of the stereo file
    const char* nib;
    OSType signature;
    SInt32 id;
    const char* undo;
    UInt32 subCode;
  };
  const Row rows[] = {
      {3556, 6, "CXEfxParametricFilter2GUI", "Effx", 'ePRf', 6104, "Digital Filter", 34},
      {3557, 7, "CXEfx7BandsEQ2GUI", "Effx", 'e7eq', 6100, "Graphic EQ", 34},
      {3506, 8, "CXEfxReverb2GUI", "Effx", 'eRVx', 6116, "Reverb", 34},
      {3501, 9, "CXEfxChorus2GUI", "Effx", 'efxC', 6106, "Chorus", 34},
      {3551, 11, "CXEfxSVFilter2GUI", "Effx", 'eLPf', 6102, "Digital Filter", 34},
      {3555, 15, "CXEfxSVFilter2GUI", "Effx", 'eLPf', 6102, "Digital Filter", 34},
      {3502, 16, "CXEfxStereoizer2GUI", "Effx", 'eStz', 6108, "Stereoizer", 34},
      {3505, 19, "CXEfxMultiTapDelayWFbk2GUI", "Effx", 'eMtD', 6114, "Delay", 34},
      {3507, 20, "CXEfxReverb2GUI", "Effx", 'eRVx', 6116, "Reverb", 34},
      {2005, 22, "CXEfxInOutGainGUI", "AudioEditor", 'iogG', 6150, "Change Gain", 34},
      {2043, 23, "CXEfxFadeInOutGUI", "AudioEditor", 'iofG', 6151, "Fade In&Out", 34},
      {2009, 25, "CXEfxXRepeatGUI", "AudioEditor", 'xrpG', 6155, "Repeat", 35},
      {2041, 26, "CXEfxFadeInGUI", "AudioEditor", 'finG', 6153, "Fade In", 34},
      {2042, 27, "CXEfxFadeOutGUI", "AudioEditor", 'fouG', 6154, "Fade Out", 34},
      {2018, 30, "CXEfxFadeOutInGUI", "AudioEditor", 'oifG', 6158, "Silence with Fades", 34},
      {2261, 31, "CXEfxPitchChangerGUI", "AudioEditor", 'ptcG', 6159, "Pitch Change", 34},
      {2263, 32, "CXEfxRTTimeStretcherGUI", "AudioEditor", 'tstG', 6160, "Time Stretching", 37},
      {2262, 33, "CXEfxRTFreqShifterGUI", "AudioEditor", 'frsG', 6161, "Frequency Shifting", 34},
      {2049, 36, "CXEfxXFadeGUI", "AudioEditor", 'xrlG', 6162, "Copy Channel", 34},
      {2300, 1, "CXAUPlugInNoEditorGUI", "Instrument", 'vstN', 6202, "Process VST PlugIn", 34},
      {6000, 1, "CXAUPlugInNoEditorGUI", "Instrument", 'vstN', 6202, "Process AU PlugIn", 34},
  };
  // The loop is on for the whole table and encloses the selection set for each row.
  SetLoop(100, 1900);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    Select(100, 900);
    const int shown = mSheet.shown;
    // True means only that the command was recognized. A refused one returns true as well, so the
    // count of shown sheets is what proves that the effect was set up.
    ASSERT_TRUE(mDoc->ObeyCommand(r.command, nullptr));
    ASSERT_EQ(mSheet.shown, shown + 1);
    EXPECT_EQ(mEffects.requests.back().mIdentifier, r.identifier);
    EXPECT_EQ(mEffects.requests.back().mRate, 44100u);
    EXPECT_EQ(Text(mSheet.request.mPane.mWindowName), r.window);
    EXPECT_EQ(Text(mSheet.request.mPane.mNibName), r.nib);
    EXPECT_EQ(mSheet.request.mPane.mSignature, r.signature);
    EXPECT_EQ(mSheet.request.mPane.mID, r.id);
    EXPECT_EQ(Text(mSheet.message.mUndoName), r.undo);
    ASSERT_NE(Record(), nullptr);
    EXPECT_EQ(Record()->mEditOpCode, 20u);
    EXPECT_EQ(Record()->mProcessCode, r.subCode);
    EXPECT_EQ(Record()->mEffect, mSheet.request.mEffect);
    EXPECT_EQ(mSheet.request.mWindow, mDoc->GetWindow());
    // Cancel, not Close, so that the document restores loop and cycle before the next row starts.
    mSheet.Cancel();
  }
  EXPECT_EQ(mEffects.requests[0].mKind, 0);
  // The plug-in commands are the last two rows, so their requests are the last two noted, provided
  // that each row makes a single request.
  EXPECT_EQ(mEffects.requests[mEffects.requests.size() - 2].mKind, 1) << "2300 is the first VST plug-in";
  EXPECT_EQ(mEffects.requests.back().mKind, 2) << "6000 is the first Audio Unit";
  // Plug-in identifiers count from 1 at the first command of their range: 6000 gives 1, so 6999
  // gives 6999 - 6000 + 1 = 1000.
  EXPECT_TRUE(mDoc->ObeyCommand(6999, nullptr));
  EXPECT_EQ(mEffects.requests.back().mIdentifier, 1000);
  mSheet.Cancel();
}

// A single channel of a stereo file and a mono file both get the one-channel pane, but for
// different reasons. In the mono case the request's channel has become 2 and the pane is still the
// one-channel one, so the selection's channel alone does not decide it.
TEST_F(CAudioFileEditorDocEffectsTest, ThePaneFollowsTheChannelsAndAMonoSelectionIsWidened) {
  Select(0, 500, 1);
  ASSERT_EQ(mDoc->DoProcessEfx(0, 9, nullptr), noErr);
  EXPECT_EQ(Text(mSheet.request.mPane.mWindowName), "CXEfxChorus1GUI") << "one channel of a stereo file";
  EXPECT_EQ(mPreviewers.channels.back(), 1);
  mSheet.Cancel();

  Open("mono.wav", 1);
  Select(0, 500, 0);
  ASSERT_EQ(mDoc->DoProcessEfx(0, 9, nullptr), noErr);
  EXPECT_EQ(Text(mSheet.request.mPane.mWindowName), "CXEfxChorus1GUI");
  EXPECT_EQ(mEffects.requests.back().mChannel, 2) << "widened to both";
  EXPECT_EQ(Record()->mAudioSelection->GetChannel(), 2);
  mSheet.Cancel();
}

// A refusal must leave no trace: no command to the sample, no change of cycle, no effect requested
// and no sheet. Identifiers 34, 35 and 36 are refused here because they come without their data;
// 29 is the cross-fade paste, which goes through DoXPaste.
TEST_F(CAudioFileEditorDocEffectsTest, RefusalsComeBeforeAnythingChanges) {
  struct Case {
    SInt32 identifier;
    bool withData;
    SInt32 expected;
  };
  const Case cases[] = {{0, false, err_NilPointer},  {5, false, err_NilPointer},  {10, false, err_NilPointer},
                        {21, false, err_NilPointer}, {37, false, err_NilPointer}, {29, false, kResultNotImplemented},
                        {34, false, err_NilPointer}, {35, false, err_NilPointer}, {36, false, err_NilPointer}};
  // Cycle is switched off first, so that finding it off later shows the refusal did not turn it
  // on. The temporary lives until the end of the statement, which covers the call.
  Sample()->DoCommand(kTransportCmd_SetCycleOnOff, std::make_unique<SInt32>(0).get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    // Forgets the commands of the set-up and of the previous case, so that an empty list speaks
    // for this call alone.
    Sample()->sent.clear();
    EXPECT_EQ(mDoc->DoProcessEfx(0, c.identifier, nullptr), c.expected);
    EXPECT_TRUE(Sample()->sent.empty()) << "no command reached the sample";
    EXPECT_FALSE(Sample()->IsCycleON());
  }
  EXPECT_EQ(mEffects.requests.size(), 0u);
  EXPECT_EQ(mSheet.shown, 0);
  EXPECT_EQ(mDoc->DoProcessEfx(3, 1, nullptr), err_NilPointer) << "no such kind";
  // The fixture puts the earlier maker back when the documents close, so the test does not have
  // to.
  CAudioFileEditorDoc::SetOfflineEffectMaker(nullptr);
  EXPECT_EQ(mDoc->DoProcessEfx(0, 9, nullptr), err_NilPointer) << "no maker";
  EXPECT_EQ(mSheet.shown, 0);
}

TEST_F(CAudioFileEditorDocEffectsTest, ThePitchAndTimeEffectsAskToTakeBothChannels) {
  // Answer 2 declines and comes first, while no sheet has been shown yet, so the count can be
  // compared with 0. Answer 1 accepts and the selection is widened to channel 2.
  for (DialogItemIndex answer : {DialogItemIndex(2), DialogItemIndex(1)}) {
    // Selected again in each round, because an accepted question changes the selection's channel.
    Select(0, 500, 0);
    TBTest::Alert(answer);
    const SInt32 result = mDoc->DoProcessEfx(0, 32, nullptr);
    if (answer == 2) {
      EXPECT_EQ(result, userCanceledErr);
      EXPECT_EQ(mSheet.shown, 0);
    } else {
      EXPECT_EQ(result, noErr);
      EXPECT_EQ(Sample()->GetAudioSelectionChannel(), 2);
      EXPECT_EQ(mEffects.requests.back().mChannel, 2);
      EXPECT_FLOAT_EQ(mEffects.requests.back().mTempo, Sample()->GetBPMTempo());
    }
  }
  mSheet.Cancel();
}

// Starts with the loop on, cycle off and playback running, and uses an effect that refuses loops.
// The document must then switch to cycle for the preview and undo that whichever way the sheet
// ends.
TEST_F(CAudioFileEditorDocEffectsTest, LoopAndCyclePlayFromBeforeTheSheetComeBackOnOKAndOnCancel) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    SetLoop(200, 1800);
    SInt32 off = 0;
    Sample()->DoCommand(kTransportCmd_SetCycleOnOff, &off);
    Sample()->DoCommand(kTransportCmd_PlayForward, nullptr);
    mEffects.loopCompatible = false;
    Select(100, 900);
    // Cleared after the set-up commands, so that a pause found below was sent by DoProcessEfx.
    Sample()->sent.clear();
    // Counted afresh in each round: Cancel must leave the number alone and OK must add exactly
    // one.
    const UInt32 steps = mDoc->GetUndoRedoManager()->CountUndoRedoActions();
    ASSERT_EQ(mDoc->DoProcessEfx(0, 8, nullptr), noErr);
    EXPECT_NE(std::find(Sample()->sent.begin(), Sample()->sent.end(), SInt32(kTransportCmd_Pause)), Sample()->sent.end())
        << "playback paused";
    EXPECT_FALSE(Sample()->IsAudioLoopOn()) << "previewed without the loop";
    EXPECT_TRUE(Sample()->IsCycleON()) << "previewed in cycle";
    EXPECT_EQ(mSheet.message.mFlag, 1);
    EXPECT_EQ(mSheet.message.mValue, 1);
    if (ok)
      mSheet.OK();
    else
      mSheet.Cancel();
    EXPECT_TRUE(Sample()->IsAudioLoopOn());
    EXPECT_EQ(Sample()->GetAudioLoopMode(), 0);
    EXPECT_FALSE(Sample()->IsCycleON());
    EXPECT_EQ(mDoc->GetUndoRedoManager()->CountUndoRedoActions(), steps + (ok ? 1u : 0u));
  }
}

TEST_F(CAudioFileEditorDocEffectsTest, ApplyIsOneUndoStepUnderTheMessagesName) {
  Select(100, 900);
  ASSERT_EQ(mDoc->DoProcessEfx(0, 33, nullptr), noErr);
  // The answer has to be waiting before OK, since the alert about the missing driver comes up
  // while the effect is applied.
  TBTest::Alert(1);
  mSheet.OK();
  EXPECT_EQ(Sample()->edits, std::vector<SInt32>{20});
  ASSERT_EQ(mDoc->GetUndoRedoManager()->CountUndoRedoActions(), 1u);
  Str255 name{};
  mDoc->GetUndoString(name);
  // A Str255 holds its length in the first byte and the text after it. The effect's name is
  // searched for rather than compared, so other text around it does not matter.
  EXPECT_NE(std::string(reinterpret_cast<char*>(name + 1), name[0]).find("Frequency Shifting"), std::string::npos);

  // The loop effects take the cross-fade length and cycles their pane set.
  SetLoop(500, 1500);
  ASSERT_EQ(mDoc->DoProcessEfx(0, 25, nullptr), noErr);
  auto* fader = dynamic_cast<CEPrmsFaderEffx*>(mSheet.message.mPrms);
  ASSERT_NE(fader, nullptr);
  // OK closes the sheet and with it the sheet's reference to the record; without this one the
  // fields could not be read afterwards.
  fader->AddRef(nullptr);
  mSheet.OK();
  EXPECT_EQ(fader->mXFadeLength, 123u);
  EXPECT_EQ(fader->mNumOfCycles, 4u);
  fader->Release(nullptr);

  // 32 and 33 process in the driver's output buffer size; without a driver (its alert) in their own.
  ASSERT_EQ(mDoc->DoProcessEfx(0, 32, nullptr), noErr);
  CEPrmsProcessEffx* record = Record();
  record->AddRef(nullptr);
  TBTest::Alert(1);
  mSheet.OK();
  EXPECT_EQ(record->mBufferLength, CEPrmsProcessEffx::GetDefaultBufferLength());
  record->Release(nullptr);

  // 35 with the peak asked for: the marker "Peak - 0" at the peak, not an undo step of its own, named
  // and counted by the document's row of the Peak/RMS sheet's marker (list 6133 item 13, " - ", the
  // counter), so that a marker that row adds next takes the next number.
  mEffects.peakMarker = true;
  const UInt32 steps = mDoc->GetUndoRedoManager()->CountUndoRedoActions();
  CAudioFileEditorDoc::NormalizeRecord normalize;
  ASSERT_EQ(mDoc->DoProcessEfx(0, 35, &normalize), noErr);
  // The addresses are compared, which shows that the caller's record is handed through and not a
  // copy of it.
  EXPECT_EQ(mEffects.requests.back().mData, &normalize);
  mSheet.OK();
  ASSERT_EQ(Sample()->GetNumOfGenericMarkers(), 1u);
  // Generic markers are counted from 1, so index 1 is the first and, further down, 2 is the one
  // added by the command.
  const CAudioMarker* peak = Sample()->GetGenericMarkerAtIndex(1);
  EXPECT_EQ(peak->GetPosition(), 321u);
  Str255 listed = {0};
  GetIndString(listed, 6133, 13);
  // Checks the resource itself first, so that a missing string list is not mistaken for a wrongly
  // named marker.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(listed + 1), listed[0]), "Peak") << "the bundle's text";
  const auto nameOf = [](const CAudioMarker* inMarker) {
    return std::string(reinterpret_cast<const char*>(inMarker->GetMarkerName() + 1), inMarker->GetMarkerName()[0]);
  };
  EXPECT_EQ(nameOf(peak), "Peak - 0");
  // One edit for each effect applied in this test: 33, 25, 32 and 35.
  EXPECT_EQ(Sample()->edits.size(), 4u);
  EXPECT_EQ(mDoc->GetUndoRedoManager()->CountUndoRedoActions(), steps + 1) << "the marker is no step of its own";
  UInt32 next = 400;
  // The command takes the marker's frame by address. Its name must end in 1, because the peak
  // marker has already used 0.
  EXPECT_TRUE(mDoc->ObeyCommand(21012, &next));
  ASSERT_EQ(Sample()->GetNumOfGenericMarkers(), 2u);
  EXPECT_EQ(nameOf(Sample()->GetGenericMarkerAtIndex(2)), "Peak - 1");
}

TEST_F(CAudioFileEditorDocEffectsTest, ThePreparationsReadTheClipboardAndTheLoop) {
  // The mix of a shorter clipboard mixes its length.
  FillClipboard(300);
  // The selection is 800 frames long but the clip only 300, so the second range runs from 100 to
  // 100 + 300 = 400.
  Select(100, 900);
  ASSERT_TRUE(mDoc->ObeyCommand(2010, nullptr));
  ASSERT_EQ(mSheet.shown, 1);
  EXPECT_TRUE(mEffects.requests.back().mHasSecond);
  EXPECT_EQ(mEffects.requests.back().mSecondStart, 100u);
  EXPECT_EQ(mEffects.requests.back().mSecondEnd, 400u);
  EXPECT_EQ(mPreviewers.kinds.back(), OfflinePreviewKind::kMix);
  EXPECT_EQ(mPreviewers.seconds.back(), CAudioFileClipboard::GetAudioFileClipboard()->GetAudioFile());
  auto* multi = dynamic_cast<CEPrmsMultiAudioFileEffx*>(mSheet.message.mPrms);
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->GetNumOfAudioFiles(), 1u);
  EXPECT_EQ(multi->mProcessCode, 36u);
  mSheet.Cancel();

  // A replace from the playback position near the end is held at the end of the file.
  Select(0, 0);
  UInt32 position = kFrames - 100;
  Sample()->DoCommand(kTransportCmd_GoTo, &position);
  ASSERT_TRUE(mDoc->ObeyCommand(2028, nullptr));
  EXPECT_EQ(mEffects.requests.back().mStart, kFrames - 100);
  EXPECT_EQ(mEffects.requests.back().mEnd, kFrames);
  EXPECT_EQ(Sample()->GetAudioSelectionStart(), kFrames - 100);
  EXPECT_EQ(Sample()->GetAudioSelectionEnd(), kFrames);
  mSheet.Cancel();

  // 24 makes the loop the selection first; a loop at frame 0 is refused with its alert.
  SetLoop(500, 1500);
  // Lies outside the loop, so finding 500 to 1500 afterwards proves that the selection was
  // replaced.
  Select(10, 20);
  const int before = mSheet.shown;
  ASSERT_TRUE(mDoc->ObeyCommand(2243, nullptr));
  ASSERT_EQ(mSheet.shown, before + 1);
  EXPECT_EQ(Sample()->GetAudioSelectionStart(), 500u);
  EXPECT_EQ(Sample()->GetAudioSelectionEnd(), 1500u);
  EXPECT_EQ(mPreviewers.kinds.back(), OfflinePreviewKind::kXFadeLoop);
  EXPECT_NE(mPreviewers.seconds.back(), nullptr);
  EXPECT_NE(dynamic_cast<CEPrmsFaderEffx*>(mSheet.message.mPrms), nullptr);
  mSheet.Cancel();
  SetLoop(0, 1500);
  const int shown = mSheet.shown;
  // The log keeps earlier alerts, so the test compares against its size at this point.
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  ASSERT_TRUE(mDoc->ObeyCommand(2243, nullptr));
  EXPECT_EQ(mSheet.shown, shown);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().explanation.find("2397"), std::string::npos);
}

TEST_F(CAudioFileEditorDocEffectsTest, NormalizeAndCopyChannelCommandsHandTheirData) {
  // 2029: the selection's peak statistics with the peak's time in milliseconds.
  Select(441, 900);
  ASSERT_TRUE(mDoc->ObeyCommand(2029, nullptr));
  ASSERT_EQ(mSheet.shown, 1);
  EXPECT_EQ(mEffects.normalize.mPeakPosition, 441u);
  EXPECT_EQ(mEffects.normalize.mPeakTimeMSec, 10u);
  EXPECT_NEAR(mEffects.normalize.mPeakValue, 1000.0 / 32768.0, 1e-4);
  EXPECT_EQ(mEffects.normalize.mFlag, 0);
  mSheet.Cancel();
  // A peak at the first frame tells there is nothing to normalize.
  Select(0, 900);
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  ASSERT_TRUE(mDoc->ObeyCommand(2029, nullptr));
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(mSheet.shown, 1);

  // 2048 and 2049 widen a one-channel selection without asking and name the channel to copy onto.
  for (const SInt32 command : {2048, 2049}) {
    // Set again for each command, because the previous one has widened the selection to both
    // channels.
    Select(100, 200, 1);
    const size_t before = TBTest::AlertLog().size();
    ASSERT_TRUE(mDoc->ObeyCommand(command, nullptr));
    EXPECT_EQ(TBTest::AlertLog().size(), before);
    EXPECT_EQ(Sample()->GetAudioSelectionChannel(), 2);
    // 2048 names channel 0 and 2049 names channel 1.
    EXPECT_EQ(mEffects.copyTo, command == 2048 ? 0 : 1);
    mSheet.Cancel();
  }
}

// The checks run in the order in which the paste can fail: an empty clipboard does nothing and is
// no error, a position beyond the end is a bad value, and a missing maker or effect stops it
// before an undo step is recorded.
TEST_F(CAudioFileEditorDocEffectsTest, CrossFadePasteRefusesBeforeAnythingChanges) {
  EXPECT_EQ(mDoc->DoXPaste(0), noErr) << "no clip: nothing";
  FillClipboard(100);
  // One frame past the end of the 2000-frame file.
  EXPECT_EQ(mDoc->DoXPaste(kFrames + 1), kResultBadValue);
  CAudioFileEditorDoc::SetOfflineEffectMaker(nullptr);
  EXPECT_EQ(mDoc->DoXPaste(10), err_NilPointer) << "without the cross-fade paste effect";
  EXPECT_EQ(mDoc->GetUndoRedoManager()->CountUndoRedoActions(), 0u);
  CAudioFileEditorDoc::SetOfflineEffectMaker(&mEffects);
  // The request of the paste's effect: the pasted range, what follows the position.
  mEffects.refuse = true;
  EXPECT_EQ(mDoc->DoXPaste(500), err_NilPointer);
  ASSERT_FALSE(mEffects.requests.empty());
  EXPECT_EQ(mEffects.requests.back().mIdentifier, 29);
  EXPECT_EQ(mEffects.requests.back().mSecondStart, 500u);
  // The 100 frames of the clip placed at 500 end at 600; behind the position, 2000 - 500 = 1500
  // frames of the file remain.
  EXPECT_EQ(mEffects.requests.back().mSecondEnd, 600u);
  EXPECT_EQ(mEffects.requests.back().mFramesAfter, kFrames - 500);
}

}  // namespace

namespace {

// Each command is checked twice, first on the freshly opened file and then with everything
// prepared. The rows that change from false to true are those that depend on the clip, the
// selection or the loop.
TEST_F(CAudioFileEditorDocEffectsTest, MenuStateOfTheProcessingCommands) {
  struct Row {
    SInt32 command;
    bool plain, dressed;  // a stereo file; then a selection, a clip and the loop on
  };
  const Row rows[] = {{2005, true, true},   {2009, true, true},   {3501, true, true},   {3557, true, true},
                      {2300, true, true},   {6999, true, true},   {2048, true, true},   {2029, true, true},
                      {2010, false, true},  {2027, false, true},  {2031, false, true},  {2032, false, true},
                      {2026, false, true},  {2243, false, true}};
  // Looks up mDoc at each call, so it asks the new document once Open has replaced the stereo one.
  const auto enabled = [&](SInt32 command) { return editor_test::IsEnabled(*mDoc, command); };
  for (const Row& r : rows) EXPECT_EQ(enabled(r.command), r.plain) << r.command;
  FillClipboard(100);
  Select(10, 20);
  SetLoop(200, 400);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.command), r.dressed) << r.command;
  Open("mono.wav", 1);
  EXPECT_FALSE(enabled(2048)) << "one channel: nothing to copy onto";
}

}  // namespace
