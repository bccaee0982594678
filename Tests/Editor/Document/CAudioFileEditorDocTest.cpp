// The editor document on the bundle's nibs over a file of the sandbox: the trim offsets, the steps of its
// initialisation as the sample hears them, a failure at each step undone, a teardown that goes on past a
// failing step, the keys, the flags, the tool windows, and the close permission.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <vector>

#include "Application/Documents/CXDocWindow.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXMarkerMgrWnd.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/EditorDocTestSupport.h"
#include "Editor/EditorTestSupport.h"
#include "Editor/LoopWindow/CXWaveLoopWnd.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "Editor/Window/CXPlaybackPositionGUI.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/TBHost.h"

namespace {

// A sample that notes the commands it is sent, may refuse one of them by throwing, and counts the samples
// alive.
class NotedSample : public CAudioSample {
public:
  // Construction and destruction keep a shared count of living samples. After a document is gone
  // the tests expect 0, so a reference that was not released shows up as 1.
  NotedSample() { ++alive; }
  ~NotedSample() override { --alive; }
  using CAudioSample::DoCommand;
  using CAudioSample::Initialize;
  SInt16 Initialize(FSRef* inFile, UInt8 inOpenFlag, UInt16 inProperties, UInt32 inNumOfEffectSlots,
                    UInt32 inTempBufferFrames, UInt8 inRaw, CAudioFilePrms* inRawPrms) override {
    // The slot count is noted before the base class sees it. A test can thus check what the
    // document asked for, whether or not the sample then opens or makes that many slots.
    slotsAsked = inNumOfEffectSlots;
    return CAudioSample::Initialize(inFile, inOpenFlag, inProperties, inNumOfEffectSlots, inTempBufferFrames, inRaw,
                                    inRawPrms);
  }
  UInt32 slotsAsked = 0;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    // The command is logged before it may be refused, so a refused one still appears in the list.
    // The throw comes before the base class is called, so the refused command changes nothing in
    // the sample.
    sent.push_back(inCommand);
    if (inCommand == refused) Throw_(kResultBadValue);
    return CAudioSample::DoCommandSelf(inCommand, ioParam);
  }
  std::vector<SInt32> sent;
  // Zero is the resting value that the tests return to. Several set it back before the sample
  // goes, so that its teardown is not refused as well.
  SInt32 refused = 0;
  static inline int alive = 0;
};

// A document whose sample and window the test chooses, noting the commands it obeys.
class TestEditorDoc : public CAudioFileEditorDoc {
public:
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    // The log is written before the command is carried out, so it also shows commands that the
    // document sends to itself, for example from a key press.
    obeyed.push_back(inCommand);
    return CAudioFileEditorDoc::ObeyCommand(inCommand, ioParam);
  }
  // The cast holds because the only maker of samples in this class returns this type or null. For
  // a document that was not initialised the result is null.
  NotedSample* Noted() const { return static_cast<NotedSample*>(GetAudioSample()); }
  std::vector<SInt32> obeyed;
  // These three settings take effect while the document initialises, so they must be set before
  // that call. The refused command is copied into the sample when it is made; to change it later,
  // set it on the sample itself.
  SInt32 refused = 0;
  bool noSample = false;
  bool noWindow = false;

protected:
  CAudioSample* NewAudioSample() override {
    // A null sample stands for a creation that failed and takes initialisation down its first
    // failure path.
    if (noSample) return nullptr;
    auto* sample = new NotedSample();
    sample->refused = refused;
    return sample;
  }
  CXAudioFileEditorWnd* NewEditorWindow() override {
    // Null makes the window step fail after the sample exists, so the clean-up then has a sample
    // to release as well.
    return noWindow ? nullptr : CAudioFileEditorDoc::NewEditorWindow();
  }
};

// A receiver of the sample answering its question before it goes.
class Answering : public CReceiver {
public:
  explicit Answering(SInt16 inAnswer) : answer(inAnswer) {}
  // The receiver notes each message but gives its chosen answer to the permission question alone.
  // The rest get 0, so a non-zero answer cannot disturb other notifications.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    heard.push_back(inMessage);
    return inMessage == kPlayerMsg_AskPermissionToDispose ? answer : 0;
  }
  SInt16 answer;
  std::vector<SInt32> heard;
};

class CAudioFileEditorDocTest : public editor_test::SampleViewTest {
protected:
  void SetUp() override {
    SampleViewTest::SetUp();
    // A fatal assertion in the base set-up returns from that function only. Without this check the
    // steps below would go on with a half-made sandbox.
    if (HasFatalFailure()) return;
    TBSetNibRoot("");  // the bundle's nibs
    CXUndoRedoMgrWnd::InstallAsUndoDrawer();
    // The bus, the driver router and the time poller are made before any document, because a
    // document is put on the bus and linked to the poller when it initialises.
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    const std::string path = Path("edited.wav");
    // Two channels of 44100 frames at 44100 Hz make one second of audio, with the value 100 in
    // each sample.
    tph::test::WriteWAVE16(path, std::vector<std::vector<SInt16>>(2, std::vector<SInt16>(44100, 100)), 44100);
    mFile = tph::test::RefOf(path);
    // The count is static and carries over from one test to the next, so it starts from 0 here.
    NotedSample::alive = 0;
  }
  void TearDown() override {
    // The shared instances go in the reverse order of their making. Documents must be gone by
    // then, which tests ensure by scope, by deletion or, in the edit fixtures, by resetting the
    // member first.
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    SampleViewTest::TearDown();
  }
  // The bus keeps its generators in two lists. The sum lets a test ask whether a file is on the
  // bus without depending on which list holds it.
  UInt32 OnBus() { return mBus.GetNumOfAudioGenerators(0) + mBus.GetNumOfAudioGenerators(1); }

  CAudioManager mBus;
  FSRef mFile{};
};

TEST(CAudioFileEditorDocStatics, TrimOffsetsKeepFramesBeforeAndAfterWithoutWrapping) {
  struct Case {
    UInt32 offset, position, bound, expected;
  };
  // Before: the position less the offset, or the floor when that would not stay above floor + offset.
  const Case before[] = {
      {1000, 1500, 0, 500}, {1000, 1000, 0, 0}, {1000, 999, 0, 0}, {0, 0, 0, 0},
      {1000, 5000, 4500, 4500}, {1000, 5600, 4500, 4600}, {1000, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  // After: the position plus the offset, at most the ceiling (the file's frames).
  const Case after[] = {
      {1000, 44000, 44100, 44100}, {1000, 2000, 44100, 3000}, {0, 44100, 44100, 44100},
      {1000, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  // With offset 1000 and floor 4500 the limit is 5500: position 5600 gives 4600, while 5000 gives
  // the floor. Position 1000 over floor 0 sits exactly on the limit and gives 0. In the last case
  // floor plus offset would wrap to 999 in 32 bits, and a plain comparison would wrongly subtract;
  // the expected result is the floor.
  for (const Case& c : before) {
    SCOPED_TRACE(testing::Message() << "before " << c.offset << " " << c.position << " " << c.bound);
    CAudioFileEditorDoc::SetOffsetBeforeTrim(c.offset);
    EXPECT_EQ(CAudioFileEditorDoc::AdjustByOffsetBeforeTrim(c.position, c.bound), c.expected);
  }
  // 44000 plus 1000 is 45000, which is held at the 44100 frames of the file. In the last case
  // 0xFFFFFF00 plus 1000 would wrap to 744, a small number that passes a plain check against the
  // ceiling, so the ceiling itself is expected.
  for (const Case& c : after) {
    SCOPED_TRACE(testing::Message() << "after " << c.offset << " " << c.position << " " << c.bound);
    CAudioFileEditorDoc::SetOffsetAfterTrim(c.offset);
    EXPECT_EQ(CAudioFileEditorDoc::AdjustByOffsetAfterTrim(c.position, c.bound), c.expected);
  }
  // The offsets are statics shared by all documents, so they go back to zero for the tests that
  // trim later.
  CAudioFileEditorDoc::SetOffsetBeforeTrim(0);
  CAudioFileEditorDoc::SetOffsetAfterTrim(0);
}

TEST_F(CAudioFileEditorDocTest, InitializeRunsItsStepsInOrderAndLeavesAPlayingFileOnTheBus) {
  // The flag is a static that decides whether a newly opened file plays in a cycle. It is off here
  // so that the check on the sample means something, and it is set to 1 again at the end.
  CAudioFileEditorDoc::SetCycleONFlag(0);
  {
    TestEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&mFile, &mBus, 3, 0, nullptr), noErr);
    NotedSample* sample = doc.Noted();
    ASSERT_NE(sample, nullptr);
    const std::vector<SInt32> steps(sample->sent.begin(), sample->sent.end());
    const std::vector<SInt32> expected = {117, 172, 131, 108};
    std::vector<SInt32> seen;
    // The sample hears other commands during initialisation too. Keeping just these four checks
    // their order and that none is repeated, and leaves room for further commands in between.
    for (SInt32 c : steps)
      if (c == 117 || c == 172 || c == 131 || c == 108) seen.push_back(c);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(sample->IsCycleON());
    EXPECT_TRUE(sample->IsAudioGeneratorOn());
    EXPECT_EQ(sample->GetAudioManager(), &mBus);
    EXPECT_EQ(OnBus(), 1u);
    EXPECT_EQ(sample->GetNumOfInsertEffects(), 3u);
    EXPECT_EQ(sample->GetOwnerUniqueID(), SInt32(doc.GetUniqueID()));
    EXPECT_TRUE(sample->HasReceiver(&doc, false));
    ASSERT_NE(doc.GetEditorWnd(), nullptr);
    EXPECT_EQ(doc.GetEditorWnd()->GetAudioSample(), sample);
    // The title is returned as a string that the caller owns and has to release.
    CFStringRef title = doc.GetDescriptor();
    char text[256] = "";
    CFStringGetCString(title, text, sizeof(text), kCFStringEncodingUTF8);
    CFRelease(title);
    EXPECT_STREQ(text, "edited.wav");
    EXPECT_NE(doc.GetUndoRedoManager(), nullptr);
    EXPECT_EQ(doc.CountLinksTo(CTimePoller::GetTimePoller()), 1u);
    EXPECT_EQ(doc.GetProjectClientIDCode(), 1u);
    EXPECT_FLOAT_EQ(doc.GetProjectVersion(), 3.1f);
    EXPECT_EQ(doc.GetType(), 1);
    EXPECT_FALSE(doc.IsModified());
    // A second initialisation is refused with an error. The document still holds its first sample,
    // as the checks after this scope confirm when both the living count and the bus come back to
    // zero.
    EXPECT_EQ(doc.Initialize(&mFile, &mBus, 3, 0, nullptr), kResultBadValue) << "initialised once";
  }
  EXPECT_EQ(NotedSample::alive, 0) << "the document's reference was the last";
  EXPECT_EQ(OnBus(), 0u);
  CAudioFileEditorDoc::SetCycleONFlag(1);
}

// An item of a string list is read into a Pascal string, length byte first, and copied out by that
// length. Expected alert texts thus come from the program's own resources and not from literals.
std::string ListText(SInt16 inList, SInt16 inItem) {
  Str255 text = {0};
  GetIndString(text, inList, inItem);
  return std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

// Told once: a file the factory cannot open by the factory's alert of what is wrong with it, any other
// failure by the general error text (never the low-memory one).
TEST_F(CAudioFileEditorDocTest, AFailureAtAnyStepReleasesTheSampleLeavesNoWindowAndIsShownOnce) {
  struct Case {
    const char* what;
    bool noSample, noWindow;
    SInt32 refused;
    bool missingFile;
  };
  const Case cases[] = {
      {"no sample", true, false, 0, false},      {"a file that is not audio", false, false, 0, true},
      {"no window", false, true, 0, false},      {"117 refused", false, false, 117, false},
      {"131 refused", false, false, 131, false}, {"108 refused", false, false, 108, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number of alerts is taken before the attempt, so the later check for one more proves
    // that the failure was told once and not again by an outer caller.
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(1);
    // The case works on a copy of the file reference, so pointing it at another file leaves the
    // fixture's own for the cases after it.
    FSRef file = mFile;
    if (c.missingFile) {
      // In this case the file exists but holds plain text. The open therefore fails in the reader
      // and not in the search for the file.
      FILE* text = std::fopen(Path("not audio.wav").c_str(), "w");
      ASSERT_NE(text, nullptr);
      std::fputs("no audio here", text);
      std::fclose(text);
      file = tph::test::RefOf(Path("not audio.wav"));
    }
    {
      TestEditorDoc doc;
      doc.noSample = c.noSample;
      doc.noWindow = c.noWindow;
      doc.refused = c.refused;
      EXPECT_NE(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
      // The document is still alive at this point, so these checks show that the failed
      // initialisation itself released the sample, the window, the place on the bus and the link
      // to the poller. Nothing is left for the destructor to hide.
      EXPECT_EQ(doc.GetAudioSample(), nullptr);
      EXPECT_EQ(doc.GetDocWindow(), nullptr);
      EXPECT_EQ(NotedSample::alive, 0);
      EXPECT_EQ(OnBus(), 0u);
      EXPECT_EQ(doc.CountLinksTo(CTimePoller::GetTimePoller()), 0u);
      // This check is fatal because the next line takes the last entry of the log, which must
      // exist.
      ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
      const TBTest::AlertEntry& shown = TBTest::AlertLog().back();
      if (c.missingFile) {
        EXPECT_EQ(shown.message, ListText(12001, 15));  // the WAVE reader's: no RIFF chunk
        EXPECT_NE(shown.explanation.find("=11400 ]"), std::string::npos) << shown.explanation;
      } else {
        EXPECT_EQ(shown.message, ListText(12000, 1));
        EXPECT_NE(shown.explanation.find("=2396 ]"), std::string::npos) << shown.explanation;
      }
    }
  }
  TestEditorDoc none;
  TBTest::Alert(1);
  // A null file is answered with an error code before anything can be read from it.
  EXPECT_EQ(none.Initialize(nullptr, &mBus, 2, 0, nullptr), err_NilPointer);
}

TEST_F(CAudioFileEditorDocTest, TeardownGoesOnPastAFailingOffCommand) {
  // The document is made on the heap so that it can be deleted in the middle of the test, with the
  // sample examined afterwards.
  auto* doc = new TestEditorDoc();
  ASSERT_EQ(doc->Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  NotedSample* sample = doc->Noted();
  // The extra reference keeps the sample alive past the document's end. It is balanced by the
  // release near the end of the test, after which the living count must be 0.
  sample->AddRef(nullptr);  // another holder keeps it
  // The command that switches the generator on and off will now throw. A teardown that stopped at
  // this exception would leave the sample on the bus and the document in its receiver list.
  sample->refused = kAudioGenCmd_TurnOn;
  // The pointer is converted while the document still exists. After the deletion it serves only as
  // an address to look up in the receiver list and is not followed.
  CReceiver* asReceiver = doc;
  ASSERT_TRUE(sample->HasReceiver(asReceiver, false));
  delete doc;
  EXPECT_EQ(NotedSample::alive, 1);
  EXPECT_EQ(sample->GetAudioManager(), nullptr) << "not left playing on the bus";
  EXPECT_EQ(OnBus(), 0u);
  EXPECT_EQ(sample->CountLinksTo(CTimePoller::GetTimePoller()), 0u);
  EXPECT_FALSE(sample->HasReceiver(asReceiver, false)) << "the document no longer hears it";
  // The refusal is lifted before the last release, so that the sample can go without throwing.
  sample->refused = 0;
  sample->Release(nullptr);
  EXPECT_EQ(NotedSample::alive, 0);
}

TEST_F(CAudioFileEditorDocTest, KeysFlagsAndTheSelectionChannel) {
  TestEditorDoc empty;
  for (UInt32 flag = 1; flag <= 4; ++flag) EXPECT_EQ(empty.GetFlagByID(flag), 0) << flag;
  // Without a sample the channel code for cut and paste is 2, the value that stands for both
  // channels elsewhere in these tests.
  EXPECT_EQ(empty.GetSelChannelCodeForCutPaste(), 2);
  FSRef out{};
  EXPECT_EQ(empty.GetFileSpecifier(&out), err_NilPointer);
  EXPECT_EQ(empty.GetFileType(), UInt32('****'));

  TestEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  NotedSample* sample = doc.Noted();
  // Commands obeyed while the document initialised are dropped, so the list below can be compared
  // as a whole.
  doc.obeyed.clear();
  EXPECT_EQ(doc.HandleKeyPress(8, 0, 0, 0), noErr);
  EXPECT_EQ(doc.obeyed, (std::vector<SInt32>{SInt32('cut ')})) << "backspace cuts";
  EXPECT_EQ(doc.GetFlagByID(kEditorFlag_Editable), 1);
  EXPECT_EQ(doc.GetFlagByID(kEditorFlag_HasSelection), 0);
  auto* selection = new CAudioSelection(0, 100, 200);
  // The selection is made with one reference, handed over in the command and then released here.
  // The flag read afterwards shows that the sample still has its selection, so it does not depend
  // on the caller's reference.
  PlayerSelectionParams params{selection, 0};
  sample->DoCommand(kPlayerCmd_SetSelection, &params);
  selection->Release(nullptr);
  EXPECT_EQ(doc.GetFlagByID(kEditorFlag_HasSelection), 1);
  EXPECT_EQ(doc.GetFlagByID(99), 0);

  sample->sent.clear();
  EXPECT_EQ(doc.HandleKeyPress('s', 0, 0, 0), noErr);
  EXPECT_EQ(doc.HandleKeyPress('S', 0, 0, 0), noErr);
  // Lower and upper case must both work, hence two. Only this command is counted, so others sent
  // along with it do not matter.
  EXPECT_EQ(std::count(sample->sent.begin(), sample->sent.end(), 157), 2) << "each restores the previous selection";
}

TEST_F(CAudioFileEditorDocTest, ToolWindowsComeOnFirstUseAndTheLoopWindowClearsTheSelection) {
  TestEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  // The window is not made until it is first asked for. The first call makes and shows it, and the
  // second hides it but keeps it.
  EXPECT_EQ(doc.GetMarkerManagerWnd(), nullptr);
  doc.ShowHideMarkerManagerWnd();
  ASSERT_NE(doc.GetMarkerManagerWnd(), nullptr);
  EXPECT_TRUE(doc.IsMarkerManagerWndVisible());
  doc.ShowHideMarkerManagerWnd();
  EXPECT_FALSE(doc.IsMarkerManagerWndVisible());

  auto* selection = new CAudioSelection(2, 100, 200);
  PlayerSelectionParams params{selection, 0};
  doc.Noted()->DoCommand(kPlayerCmd_SetSelection, &params);
  selection->Release(nullptr);
  ASSERT_TRUE(doc.Noted()->IsThereAudioSelection());
  // The argument 1 asks for the window to be shown. The call without an argument further down
  // finds it visible and hides it.
  doc.ShowHideLoopWnd(1);
  ASSERT_NE(doc.GetLoopWnd(), nullptr);
  EXPECT_TRUE(doc.IsLoopWndVisible());
  EXPECT_FALSE(doc.Noted()->IsThereAudioSelection());
  doc.ShowHideLoopWnd();
  EXPECT_FALSE(doc.IsLoopWndVisible());

  // Deactivation hides what is shown and hides on deactivation; activation brings it back.
  doc.ShowHideLoopWnd(1);
  // Hiding on deactivation has to be switched on for this window. The document then remembers that
  // it was visible, so that activation shows it again.
  doc.GetLoopWnd()->SetHideOnDeactivated(true);
  doc.Deactivated();
  EXPECT_FALSE(doc.IsLoopWndVisible());
  doc.Activated();
  EXPECT_TRUE(doc.IsLoopWndVisible());
}

TEST_F(CAudioFileEditorDocTest, ClosePermissionByTheReceiversAnswer) {
  struct Case {
    SInt16 answer;
    Boolean force;
    Boolean allowed;
    bool hidden;
    bool asked;
  };
  // Answer 0 lets the document close. With -128, the code for a user's cancel, it stays open and
  // visible; with 2417 the close is refused but the window is hidden. Forcing skips the question
  // altogether, so the same 2417 has no effect in the last case.
  const Case cases[] = {
      {0, false, true, false, true},
      {-128, false, false, false, true},
      {2417, false, false, true, true},
      {2417, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << " force " << int(c.force));
    TestEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
    doc.Show();
    Answering other(c.answer);
    doc.Noted()->AddReceiver(&other);
    EXPECT_EQ(doc.AskPermissionToClose(c.force), c.allowed);
    // The permission question must be the first thing the receiver hears. A notice of disposal
    // sent ahead of it would be too late for a refusal.
    EXPECT_EQ(!other.heard.empty() && other.heard.front() == kPlayerMsg_AskPermissionToDispose, c.asked);
    // The notice that the sample will go has to come exactly when closing was allowed. After a
    // refusal, receivers must be able to go on using it.
    const bool disposed = std::find(other.heard.begin(), other.heard.end(), kPlayerMsg_WillDispose) != other.heard.end();
    EXPECT_EQ(disposed, bool(c.allowed));
    EXPECT_EQ(!doc.IsDocWndVisible(), c.hidden);
    // Local objects are destroyed in reverse order, so the receiver goes before the document. It
    // is taken off the sample's list first, or the document's teardown would call an object that
    // no longer exists.
    doc.Noted()->RemoveReceiver(&other);
  }
}

TEST_F(CAudioFileEditorDocTest, AnUndoneEditRefreshesTheWindowsFileInformation) {
  TestEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  EXPECT_EQ(doc.ListenToMessageFromController(kPlayerMsg_UndoRedoDone, nullptr), 0);
  TestEditorDoc empty;
  // A document without a sample or a window takes the same message and also answers 0.
  EXPECT_EQ(empty.ListenToMessageFromController(kPlayerMsg_UndoRedoDone, nullptr), 0);
}

}  // namespace

namespace {

TEST_F(CAudioFileEditorDocTest, TheInstalledMakerOpensARequestsFileAndMakesAnEmptyDocumentForAProject) {
  // The maker in place is taken out and kept, so the editor found below must come from the
  // installation in this test. The old maker is put back at the end.
  const auto before = CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, nullptr);
  CAudioFileEditorDoc::InstallAsEditorMaker();
  AppGeneratorDocRequest request;
  request.bus = &mBus;
  request.numOfEffectSlots = 4;
  request.file = &mFile;
  CAudioGeneratorDoc* made = nullptr;
  ASSERT_EQ(CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::Editor, &request, &made), noErr);
  auto* editor = dynamic_cast<CAudioFileEditorDoc*>(made);
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->GetAudioSample(), nullptr);
  EXPECT_EQ(editor->GetAudioSample()->GetNumOfFrames(), 44100u);
  EXPECT_EQ(editor->GetAudioSample()->GetNumOfInsertEffects(), 4u);
  EXPECT_EQ(OnBus(), 1u);
  delete made;

  made = nullptr;
  // With no request there is no file to open. The result is an editor without a sample, ready to
  // be filled from a project's data.
  ASSERT_EQ(CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::Editor, nullptr, &made), noErr);
  ASSERT_NE(dynamic_cast<CAudioFileEditorDoc*>(made), nullptr);
  EXPECT_EQ(static_cast<CAudioFileEditorDoc*>(made)->GetAudioSample(), nullptr);
  delete made;
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, before);
}

}  // namespace

namespace {

// A 1000-frame stereo file whose left channel counts its frames (the right the negatives), in a document
// with the program's clipboard.
class EditorEditsTest : public CAudioFileEditorDocTest {
protected:
  static constexpr UInt32 kFrames = 1000;
  void SetUp() override {
    CAudioFileEditorDocTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
    // The fixture's file is replaced before the document is initialised, so the edit tests work on
    // the counting file and not on the constant one of the base fixture.
    mFile = Counting("counting.wav", kFrames, 44100);
    ASSERT_EQ(mDoc->Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  }
  void TearDown() override {
    // The document goes first, while the clipboard, the bus and the time poller it may still use
    // in its teardown are there.
    mDoc.reset();
    CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
    CAudioFileEditorDocTest::TearDown();
  }
  // A sample's value names the frame it came from, so the content read after an edit shows exactly
  // which frames moved where. The right channel holds the negatives, which keeps the channels
  // apart. The start value plus the number of frames must stay within 16 bits; a start of 5000
  // marks audio from another file.
  FSRef Counting(const std::string& inName, UInt32 inFrames, UInt32 inRate, SInt16 inFrom = 0) {
    std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
    for (UInt32 i = 0; i < inFrames; ++i) {
      channels[0][i] = SInt16(inFrom + SInt32(i));
      channels[1][i] = SInt16(-(inFrom + SInt32(i)));
    }
    tph::test::WriteWAVE16(Path(inName), channels, inRate);
    return tph::test::RefOf(Path(inName));
  }
  CAudioSample* Sample() { return mDoc->GetAudioSample(); }
  // The frames the 16-bit stereo WAVE file itself holds now (its "data" chunk), as another program reads it.
  UInt32 FramesOnDisk(const std::string& inName) {
    std::FILE* file = std::fopen(Path(inName).c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return 0;
    std::vector<unsigned char> bytes;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    // The walk starts after the 12 bytes of the RIFF header. A chunk has a four-letter ID and a
    // little-endian size, and a stereo 16-bit frame takes four bytes, so 4000 bytes of data are
    // 1000 frames.
    for (size_t at = 12; at + 8 <= bytes.size();) {
      const UInt32 size = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (UInt32(bytes[at + 7]) << 24);
      if (std::equal(bytes.begin() + at, bytes.begin() + at + 4, "data")) return size / 4;
      // Chunks are padded to an even length and the size does not count the padding: a chunk of 5
      // bytes moves the position on by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk in " << inName;
    return 0;
  }
  // The left channel as it plays now, back in 16-bit values.
  std::vector<SInt32> Left() {
    // This reads through the open file object and so includes edits that are not saved yet.
    // FramesOnDisk looks at the file itself, and the tests use the two together to tell an edit
    // from a save.
    const UInt32 frames = Sample()->GetNumOfFrames();
    std::vector<float> left(frames), right(frames);
    float* buffers[2] = {left.data(), right.data()};
    UInt32 read = 0;
    EXPECT_EQ(Sample()->GetAudioFile()->ReadSync(buffers, 2, frames, &read, 0, 0, 1), 0);
    EXPECT_EQ(read, frames);
    std::vector<SInt32> values(frames);
    // The file delivers floats on a scale where 32768 is 1.0. Multiplying back and rounding gives
    // the 16-bit value again; a plain cast could land one below it.
    for (UInt32 i = 0; i < frames; ++i) values[i] = SInt32(std::lround(left[i] * 32768.0f));
    return values;
  }
  static std::vector<SInt32> Count(SInt32 inFrom, SInt32 inTo) { return editor_test::Count(inFrom, inTo); }
  static std::vector<SInt32> Join(std::vector<SInt32> inA, const std::vector<SInt32>& inB) {
    return editor_test::Join(std::move(inA), inB);
  }
  void Select(UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    auto* selection = new CAudioSelection(inChannel, inStart, inEnd);
    PlayerSelectionParams params{selection, 0};
    Sample()->DoCommand(kPlayerCmd_SetSelection, &params);
    selection->Release(nullptr);
  }
  UInt32 Steps() { return mDoc->GetUndoRedoManager()->CountUndoRedoActions(); }
  std::pair<UInt32, UInt32> Selection() {
    return {Sample()->GetAudioSelectionStart(), Sample()->GetAudioSelectionEnd()};
  }

  std::unique_ptr<TestEditorDoc> mDoc = std::make_unique<TestEditorDoc>();
};

TEST_F(EditorEditsTest, CutCopyPasteUndoRedoAndSaveGiveBackEachStatesSamples) {
  const std::vector<SInt32> original = Count(0, kFrames);
  ASSERT_EQ(Left(), original);

  // Without a selection cut and copy do nothing.
  EXPECT_TRUE(mDoc->ObeyCommand('cut ', nullptr));
  EXPECT_TRUE(mDoc->ObeyCommand('copy', nullptr));
  EXPECT_EQ(Left(), original);
  EXPECT_EQ(Steps(), 0u);
  EXPECT_TRUE(CAudioFileClipboard::GetAudioFileClipboard()->IsClipboardEmpty());

  Select(100, 200);
  EXPECT_TRUE(mDoc->ObeyCommand('copy', nullptr));
  EXPECT_EQ(CAudioFileClipboard::GetAudioFileClipboard()->GetClipboardLength(), 100u);
  EXPECT_EQ(Left(), original) << "a copy keeps the file";
  EXPECT_FALSE(mDoc->IsModified());

  EXPECT_TRUE(mDoc->ObeyCommand('cut ', nullptr));
  // Frames 100 to 199 are gone, which leaves 900 frames.
  const std::vector<SInt32> cut = Join(Count(0, 100), Count(200, kFrames));
  EXPECT_EQ(Left(), cut);
  EXPECT_EQ(Selection(), std::make_pair(100u, 100u)) << "an empty selection at the cut";
  EXPECT_EQ(Sample()->GetSamplePosition(), 100u) << "playback at the cut";
  EXPECT_EQ(Steps(), 1u);
  EXPECT_TRUE(mDoc->IsModified());

  // The command reads the frame through a pointer. The temporary that holds it lives until the end
  // of the full statement, which is long enough for the call.
  Sample()->DoCommand(kTransportCmd_GoTo, std::make_unique<UInt32>(300).get());
  EXPECT_TRUE(mDoc->ObeyCommand('past', nullptr));
  // Position 300 in the cut file is frame 400 of the original. The result is therefore 0 to 99,
  // 200 to 399, the clip 100 to 199, and then 400 to the end, 1000 frames again.
  const std::vector<SInt32> pasted = Join(Join(Count(0, 100), Count(200, 400)), Join(Count(100, 200), Count(400, kFrames)));
  EXPECT_EQ(Left(), pasted) << "inserted at the playback position";
  EXPECT_EQ(Selection(), std::make_pair(300u, 400u)) << "the pasted audio selected";
  EXPECT_EQ(Steps(), 2u);

  // The save falls between the edits and their undo on purpose. Writing the file must neither
  // empty the history nor break the audio that the undo steps refer to.
  EXPECT_EQ(mDoc->DoSave(), noErr);
  EXPECT_FALSE(mDoc->IsModified());

  EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));
  EXPECT_EQ(Left(), cut) << "undone across the save";
  EXPECT_TRUE(mDoc->IsModified());
  EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));
  EXPECT_EQ(Left(), original);
  EXPECT_TRUE(mDoc->ObeyCommand(kAppCmd_Redo, nullptr));
  EXPECT_EQ(Left(), cut);
  EXPECT_TRUE(mDoc->ObeyCommand(kAppCmd_Redo, nullptr));
  EXPECT_EQ(Left(), pasted);

  // The undos and redos after the save did not write to the file. Left at the cut state it would
  // hold 900 frames.
  EXPECT_EQ(FramesOnDisk("counting.wav"), kFrames) << "the save wrote the pasted state";
}

TEST_F(EditorEditsTest, AppendSelectsTheAppendedAudioAndTheClipsMarkersArriveShifted) {
  Select(100, 200);
  // The marker sits at 150, which is 50 frames into the copied range of 100 to 200. Pasted at 1000
  // it must turn up at 1050, while the original marker stays, so the count rises by one.
  MarkerPositionParams marker{0, 2, 150, nullptr, nullptr};
  ASSERT_EQ(Sample()->DoCommand(kCmdAddGenericMarker, &marker), 0);
  ASSERT_TRUE(mDoc->ObeyCommand('copy', nullptr));
  const UInt32 markersBefore = Sample()->GetNumOfGenericMarkers();
  // A position equal to the number of frames is allowed and means the end of the file.
  EXPECT_EQ(mDoc->DoPaste(kFrames, CFSTR("Append")), noErr);
  EXPECT_EQ(Left(), Join(Count(0, kFrames), Count(100, 200)));
  EXPECT_EQ(Selection(), std::make_pair(kFrames, kFrames + 100));
  EXPECT_EQ(Sample()->GetNumOfGenericMarkers(), markersBefore + 1);
  EXPECT_NE(Sample()->GetGenericMarkerAt(kFrames + 50), nullptr) << "the clip's marker at its place in the paste";
}

TEST_F(EditorEditsTest, AClipOfAnotherRateAsksAndItsSecondButtonChangesNothing) {
  // The clip comes from a file at 48000 Hz, while the document's runs at 44100. Its values start
  // at 5000, so pasted frames cannot be mistaken for the document's own.
  CAudioSample other;
  FSRef file = Counting("other.wav", 50, 48000, 5000);
  ASSERT_EQ(other.Initialize(&file, 0, 7, 0, 8192, 0, nullptr), 0);
  auto* all = new CAudioSelection(2, 0, 50);
  ASSERT_EQ(CAudioFileClipboard::GetAudioFileClipboard()->FillClipboardWith(other.GetAudioFile(), all, nullptr), 0);
  all->Release(nullptr);

  const size_t alerts = TBTest::AlertLog().size();
  // The answer to the coming alert is set up beforehand. Button 2 declines the paste, and the call
  // still returns noErr because a user's choice is not an error.
  TBTest::Alert(2);
  EXPECT_EQ(mDoc->DoPaste(10, CFSTR("Insert")), noErr);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(Left(), Count(0, kFrames));
  EXPECT_EQ(Steps(), 0u);

  TBTest::Alert(1);
  EXPECT_EQ(mDoc->DoPaste(10, CFSTR("Insert")), noErr);
  // After the first button all 50 frames arrive with their values unchanged: the audio is inserted
  // as it is and not converted to the document's rate.
  EXPECT_EQ(Left(), Join(Join(Count(0, 10), Count(5000, 5050)), Count(10, kFrames)));
  EXPECT_EQ(Steps(), 1u);
}

TEST_F(EditorEditsTest, APastePastTheLastFrameIsRefusedAndAFailingCommandShowsItsOwnCode) {
  Select(0, 10);
  ASSERT_TRUE(mDoc->ObeyCommand('copy', nullptr));
  // The position is 4294967290. With the clip's 10 frames added it would wrap to 4 in 32 bits, so
  // a check on the sum alone would let it through.
  EXPECT_EQ(mDoc->DoPaste(0xFFFFFFFFu - 5, CFSTR("Insert")), kResultBadValue);
  EXPECT_EQ(Left(), Count(0, kFrames));
  EXPECT_EQ(Steps(), 0u);

  // A save whose sample throws: the alert names the code thrown, not a memory shortage.
  mDoc->Noted()->refused = kSampleCmd_Save;
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  // The command counts as handled although the save fails. The failure reaches the user through
  // the alert and not through the return value.
  EXPECT_TRUE(mDoc->ObeyCommand('save', nullptr));
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  const TBTest::AlertEntry& shown = TBTest::AlertLog().back();
  const std::string texts = shown.message + " " + shown.explanation;
  EXPECT_NE(texts.find("2397"), std::string::npos) << texts;
  Str255 memFull = {0};
  // The text for -108, the Toolbox code for a full memory, is looked up and must not be part of
  // the alert. An exception turned into a memory error on its way would show it.
  CAppError::GetTextByCode(-108, memFull);
  EXPECT_EQ(texts.find(std::string(reinterpret_cast<const char*>(memFull + 1), memFull[0])), std::string::npos);
  mDoc->Noted()->refused = 0;

  // Handled and nothing done.
  EXPECT_TRUE(mDoc->ObeyCommand(kEditorCmd_Nothing, nullptr));
}

}  // namespace

namespace {

TEST_F(EditorEditsTest, MenuStateOfTheClipboardAndFileCommandsFollowsTheFile) {
  auto state = [&](SInt32 inCommand) { return editor_test::IsEnabled(*mDoc, inCommand); };
  const SInt32 commands[] = {'cut ', 'copy', 'past', 'save', 'rvrt'};
  // The answers stand in the order cut, copy, paste, save, revert. Cut and copy follow the
  // selection, paste the clipboard, and save and revert the unsaved changes.
  auto all = [&] {
    std::vector<bool> states;
    for (SInt32 c : commands) states.push_back(state(c));
    return states;
  };
  EXPECT_EQ(all(), (std::vector<bool>{false, false, false, false, false})) << "a fresh file, an empty clipboard";
  Select(100, 200);
  EXPECT_EQ(all(), (std::vector<bool>{true, true, false, false, false}));
  ASSERT_TRUE(mDoc->ObeyCommand('copy', nullptr));
  EXPECT_EQ(all(), (std::vector<bool>{true, true, true, false, false}));
  // The cut leaves an empty selection behind, so cut and copy go off while save and revert come
  // on.
  ASSERT_TRUE(mDoc->ObeyCommand('cut ', nullptr));
  EXPECT_EQ(all(), (std::vector<bool>{false, false, true, true, true})) << "changes to save, no selection";
  mDoc->LockCmds();
  EXPECT_EQ(all(), (std::vector<bool>{false, false, false, false, false})) << "while a sheet is up";
  mDoc->UnlockCmds();

  // A document without a sample must still answer for these commands, with each of them disabled.
  TestEditorDoc empty;
  for (SInt32 c : commands) {
    Boolean enabled = false, marked = false;
    Str255 text = {0};
    EXPECT_TRUE(empty.AskForCommandStatus(c, enabled, marked, text));
    EXPECT_FALSE(enabled);
  }
}

}  // namespace

namespace {

// Unsaved changes are asked about before the receivers: the quitting form while all documents close, a
// sheet for one window's close.
TEST_F(EditorEditsTest, UnsavedChangesAreAskedAboutBeforeTheDocumentCloses) {
  enum class Answer { kNone, kCancel, kDontSave, kSave, kSaveFails, kQuitSignal };
  struct Case {
    const char* what;
    Boolean force;
    Answer answer;
    Boolean allowed;
    UInt32 framesOnDisk;
  };
  // The cut made below takes 100 of the 1000 frames. 900 on disk therefore means that the file was
  // saved, 1000 that it was left alone. In the failing save the user chose to save, so the
  // document must stay open or the edit would be lost.
  const Case cases[] = {
      {"forced", true, Answer::kNone, true, 1000},
      {"cancel", false, Answer::kCancel, false, 1000},
      {"don't save", false, Answer::kDontSave, true, 1000},
      {"save", false, Answer::kSave, true, 900},
      {"save fails", false, Answer::kSaveFails, false, 1000},
      // A quit signal answers for the user as the quit does: not saved, the user's file as it was.
      {"quit signal", false, Answer::kQuitSignal, true, 1000},
  };
  // The signal must be watched before one is sent, since an unhandled SIGTERM would end the test
  // program.
  ASSERT_EQ(TBWatchQuitSignals(), noErr);
  // This static switches to the form of the question used when the program quits, which is
  // answered within the call and not in a sheet.
  CAudioFileEditorDoc::SetClosingAllDocuments(true);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a file of its own, because the saving case rewrites its file and a later case
    // would start from 900 frames.
    const std::string name = "closing" + std::to_string(n++) + ".wav";
    FSRef file = Counting(name, kFrames, 44100);
    TestEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    auto* selection = new CAudioSelection(2, 100, 200);
    PlayerSelectionParams params{selection, 0};
    doc.GetAudioSample()->DoCommand(kPlayerCmd_SetSelection, &params);
    selection->Release(nullptr);
    ASSERT_TRUE(doc.ObeyCommand('cut ', nullptr));
    ASSERT_TRUE(doc.IsModified());
    const size_t dialogs = TBTest::NavLog().size();
    // The answer is put in place before closing is asked for, as the dialog takes it during that
    // call. For the failing save the sample is also told to refuse the save command.
    switch (c.answer) {
      case Answer::kNone: break;
      case Answer::kCancel: TBTest::Nav().Cancel(); break;
      case Answer::kDontSave: TBTest::Nav().DontSave(); break;
      case Answer::kSave: TBTest::Nav().SaveChanges(); break;
      case Answer::kSaveFails:
        doc.Noted()->refused = kSampleCmd_Save;
        TBTest::Nav().SaveChanges();
        break;
      case Answer::kQuitSignal: kill(getpid(), SIGTERM); break;
    }
    EXPECT_EQ(doc.AskPermissionToClose(c.force), c.allowed);
    // Two cases must get by without a dialog: the forced close, and the quit signal, which answers
    // in the user's place.
    const bool asked = c.answer != Answer::kNone && c.answer != Answer::kQuitSignal;
    EXPECT_EQ(TBTest::NavLog().size(), dialogs + (asked ? 1 : 0));
    TBRemovePendingAppleEvents();  // the signal's quit, which no loop here delivers
    if (asked) {
      EXPECT_FALSE(TBTest::NavLog().back().sheet) << "the quitting form";
    }
    // The refusal is lifted before the document goes out of scope.
    doc.Noted()->refused = 0;
    EXPECT_EQ(FramesOnDisk(name), c.framesOnDisk) << "the user's file is written only by a save";
  }
  CAudioFileEditorDoc::SetClosingAllDocuments(false);
  TBStopWatchingQuitSignals();

  // One window's close: a sheet on the window; Cancel keeps the document, Don't Save then closes it.
  Select(100, 200);
  ASSERT_TRUE(mDoc->ObeyCommand('cut ', nullptr));
  // A close that succeeds destroys the document itself. The smart pointer has to give it up first,
  // or the fixture's teardown would delete it a second time.
  TestEditorDoc* doc = mDoc.release();
  const WindowRef window = doc->GetWindow();
  // The sheet is still waiting for its answer when the call returns, so the attempt reports
  // userCanceledErr. The actual closing happens later, while the event loop runs.
  EXPECT_EQ(doc->DoAttemptClose(false), userCanceledErr);
  ASSERT_FALSE(TBTest::NavLog().empty());
  EXPECT_TRUE(TBTest::NavLog().back().sheet);
  EXPECT_EQ(TBTest::NavLog().back().parent, window);
  TBTest::Nav().Cancel();
  TBTest::RunUntilIdle();
  // After the last answer the document may no longer exist, so it is looked up by its address in
  // the document list and not followed.
  CDocument* asDocument = doc;
  auto listed = [&] { return CDocument::GetDocumentList().ContainsItem(asDocument); };
  ASSERT_TRUE(listed()) << "Cancel keeps it";
  EXPECT_EQ(doc->DoAttemptClose(false), userCanceledErr);
  TBTest::Nav().DontSave();
  TBTest::RunUntilIdle();
  EXPECT_FALSE(listed()) << "Don't Save closes it";
  EXPECT_EQ(NotedSample::alive, 0);
}

}  // namespace

namespace {

using tph::test::TestMemoryStream;

// Project data is stored with the highest byte first: 99 becomes 0, 0, 0, 99.
std::vector<unsigned char> BE32(UInt32 inValue) {
  return {static_cast<unsigned char>(inValue >> 24), static_cast<unsigned char>(inValue >> 16),
          static_cast<unsigned char>(inValue >> 8), static_cast<unsigned char>(inValue)};
}

class EditorProjectTest : public CAudioFileEditorDocTest {
protected:
  // A project's editors open on the master bus.
  void SetUp() override {
    CAudioFileEditorDocTest::SetUp();
    // Reading a project passes no bus to the document, so the global master bus must be the
    // fixture's own.
    gAudioManager = &mBus;
  }
  void TearDown() override {
    // The global is cleared before the fixture and its bus go, so that it is not left pointing at
    // a destroyed object.
    gAudioManager = nullptr;
    CAudioFileEditorDocTest::TearDown();
  }
  // The chunk body of a document on the sandbox's file, with the loop window shown when asked.
  std::vector<unsigned char> Chunk(bool inLoopWindow) {
    TestEditorDoc doc;
    EXPECT_EQ(doc.Initialize(&mFile, &mBus, 3, 0, nullptr), noErr);
    if (inLoopWindow) doc.ShowHideLoopWnd(1);
    TestMemoryStream stream;
    UInt32 length = 0;
    EXPECT_EQ(doc.WriteProjectData(&stream, &length), noErr);
    // The length reported has to match the bytes that really reached the stream.
    EXPECT_EQ(length, stream.Bytes().size());
    return stream.Bytes();
  }
  // The offset of the effect slots: after ID, version, the path's length and bytes, and the bounds.
  size_t SlotsAt(const std::vector<unsigned char>& inChunk) {
    // The path's length is the big-endian number at bytes 8 to 11, after four bytes of ID and four
    // of version. The path starts at 12 and eight bytes of bounds follow it, so a path of 20 bytes
    // puts the slots at 40.
    const UInt32 pathLength = (UInt32(inChunk[8]) << 24) | (inChunk[9] << 16) | (inChunk[10] << 8) | inChunk[11];
    return 12 + pathLength + 8;
  }
};

TEST_F(EditorProjectTest, TheChunkIsWrittenAndReadBackByteForByteWithTheLoopWindow) {
  const std::vector<unsigned char> chunk = Chunk(true);
  ASSERT_GT(chunk.size(), 30u);
  // The first four bytes are the ID 1. The next four, 0x40466666, are the float 3.1 in IEEE form,
  // the project version of this document.
  EXPECT_EQ(std::vector<unsigned char>(chunk.begin(), chunk.begin() + 8),
            (std::vector<unsigned char>{0, 0, 0, 1, 0x40, 0x46, 0x66, 0x66}));
  const std::string path = Path("edited.wav");
  EXPECT_EQ(std::string(chunk.begin() + 12, chunk.begin() + 12 + path.size()), path);
  const size_t slots = SlotsAt(chunk);
  EXPECT_EQ(std::vector<unsigned char>(chunk.begin() + slots, chunk.begin() + slots + 4), BE32(3));
  // The two window records end the chunk: no sends window, then the loop window shown.
  EXPECT_EQ(std::vector<unsigned char>(chunk.end() - 4, chunk.end()), BE32(1)) << "the loop window visible";
  EXPECT_EQ(std::vector<unsigned char>(chunk.end() - 16, chunk.end() - 12), BE32(1)) << "the loop window present";
  // The record of an absent window is a single zero word, since the loop window's record starts
  // right after it. Counted from the end, the absent window's word is at 20, the presence of the
  // loop window at 16 and its visibility at 4.
  EXPECT_EQ(std::vector<unsigned char>(chunk.end() - 20, chunk.end() - 16), BE32(0)) << "no sends window";

  TestMemoryStream in(chunk);
  TestEditorDoc loaded;
  UInt32 length = 0;
  ASSERT_EQ(loaded.ReadProjectData(&in, &length), noErr);
  EXPECT_EQ(length, chunk.size());
  ASSERT_NE(loaded.GetDocWindow(), nullptr);
  EXPECT_TRUE(loaded.GetDocWindow()->IsVisible()) << "the editor's window shows, as a project's documents do";
  ASSERT_NE(loaded.GetLoopWnd(), nullptr) << "the loop window's record applied";
  EXPECT_TRUE(loaded.IsLoopWndVisible());
  EXPECT_EQ(loaded.GetAudioSample()->GetNumOfInsertEffects(), 3u);
  TestMemoryStream out;
  ASSERT_EQ(loaded.WriteProjectData(&out, nullptr), noErr);
  // Writing the loaded document again must give the same bytes. This covers the fields that are
  // not checked one by one above, such as the window bounds.
  EXPECT_EQ(out.Bytes(), chunk);
}

TEST_F(EditorProjectTest, OtherVersionsAndTypesAreRefusedBeforeAnythingIsMadeAndSlotsAreHeld) {
  const std::vector<unsigned char> chunk = Chunk(false);
  struct Case {
    const char* what;
    std::vector<unsigned char> head;  // ID code and version
    SInt16 expected;
  };
  // The versions differ from 3.1 by one step down and one up, and both are refused: the match must
  // be exact. ID 0 is accepted like ID 1, while another ID is answered with a code of its own.
  const Case cases[] = {
      {"3.1", {0, 0, 0, 1, 0x40, 0x46, 0x66, 0x66}, noErr},
      {"ID 0", {0, 0, 0, 0, 0x40, 0x46, 0x66, 0x66}, noErr},
      {"3.0", {0, 0, 0, 1, 0x40, 0x40, 0x00, 0x00}, kResultProjectDataNewerVersion},
      {"3.2", {0, 0, 0, 1, 0x40, 0x4C, 0xCC, 0xCD}, kResultProjectDataNewerVersion},
      {"another type", {0, 0, 0, 3, 0x40, 0x46, 0x66, 0x66}, kResultProjectDataOtherType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = chunk;
    // Just the first eight bytes are replaced. The rest stays valid, so a refusal can only come
    // from the head.
    std::copy(c.head.begin(), c.head.end(), bytes.begin());
    TestMemoryStream in(bytes);
    TestEditorDoc loaded;
    EXPECT_EQ(loaded.ReadProjectData(&in, nullptr), c.expected);
    // The window stands for everything a load makes. It must be missing after a refusal, which
    // shows that the head is checked first.
    EXPECT_EQ(loaded.GetDocWindow() != nullptr, c.expected == noErr);
  }
  std::vector<unsigned char> many = chunk;
  const std::vector<unsigned char> ninetyNine = BE32(99);
  std::copy(ninetyNine.begin(), ninetyNine.end(), many.begin() + SlotsAt(chunk));
  TestMemoryStream in(many);
  TestEditorDoc loaded;
  ASSERT_EQ(loaded.ReadProjectData(&in, nullptr), noErr);
  // The chunk asks for 99 slots. What counts here is the number the document passes on, which must
  // be held at the limit before the sample is opened.
  EXPECT_EQ(loaded.Noted()->slotsAsked, kMaxGeneratorDocEffectSlots) << "the file's count held";
}

TEST_F(EditorProjectTest, AChunkCutShortAnswersItsCodeAndLeavesTheFileAsItWas) {
  const std::vector<unsigned char> chunk = Chunk(true);
  std::vector<unsigned char> before;
  {
    std::FILE* file = std::fopen(Path("edited.wav").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) before.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
  }
  // The cuts fall inside the successive fields: 3 in the ID, 7 in the version, 11 in the path's
  // length, 14 two bytes into the path, then in the bounds, in the slot count and in the closing
  // records. The last one lacks a single byte.
  const size_t cuts[] = {0, 3, 7, 11, 14, SlotsAt(chunk) - 2, SlotsAt(chunk) + 2, chunk.size() - 30, chunk.size() - 1};
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    TestMemoryStream in(std::vector<unsigned char>(chunk.begin(), chunk.begin() + cut));
    TestEditorDoc loaded;
    UInt32 length = 0;
    TBTest::Alert(1);  // a path cut inside names no file: the open may say so
    EXPECT_NE(loaded.ReadProjectData(&in, &length), noErr);
    // The length reports what was read, so it cannot be more than the stream held, even though the
    // call failed.
    EXPECT_LE(length, cut);
  }
  std::vector<unsigned char> after;
  std::FILE* file = std::fopen(Path("edited.wav").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) after.push_back(static_cast<unsigned char>(c));
  std::fclose(file);
  // Some cuts come after the path, so the file has already been named when the load fails. Its
  // bytes must be the same as before.
  EXPECT_EQ(after, before) << "nothing written to the file the chunk names";

  TestEditorDoc none;
  // A missing stream is a bad value. With a stream but no sample in the document, the answer is
  // the nil pointer code.
  EXPECT_EQ(none.WriteProjectData(nullptr, nullptr), kResultBadValue);
  TestMemoryStream out;
  EXPECT_EQ(none.WriteProjectData(&out, nullptr), SInt16(err_NilPointer));
}

}  // namespace

namespace {

// The application's side of a revert: the command and its record as the document manager gets them.
class RevertingApp : public CXApplication {
public:
  RevertingApp() : CXApplication(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    // Other commands are answered false, so they count as not handled here. The revert is only
    // recorded and not carried out, which is why the document can still be compared after it.
    if (inCommand != kAppCmd_RevertDocument) return false;
    const auto* record = static_cast<RevertDocumentParams*>(ioParam);
    reverted.push_back(record != nullptr ? record->document : nullptr);
    return true;
  }
  std::vector<CAudioFileEditorDoc*> reverted;
};

TEST_F(EditorEditsTest, RevertAsksToDiscardTheChangesThenHandsTheFileToTheApplication) {
  RevertingApp app;
  Select(100, 200);
  ASSERT_TRUE(mDoc->ObeyCommand('cut ', nullptr));
  // The sheet's answer is given in advance, but it is delivered while the event loop runs. The
  // result may therefore be checked only after that.
  TBTest::Nav().Cancel();
  EXPECT_TRUE(mDoc->ObeyCommand('rvrt', nullptr));
  TBTest::RunUntilIdle();
  EXPECT_TRUE(app.reverted.empty()) << "kept on Cancel";
  TBTest::Nav().Discard();
  EXPECT_TRUE(mDoc->ObeyCommand('rvrt', nullptr));
  TBTest::RunUntilIdle();
  EXPECT_EQ(app.reverted, (std::vector<CAudioFileEditorDoc*>{mDoc.get()}));
  // The document has lost 100 frames in memory while the file on disk still has its 1000, which is
  // what a revert goes back to.
  EXPECT_EQ(FramesOnDisk("counting.wav"), kFrames) << "the file itself is untouched";
}

}  // namespace

namespace {

TEST_F(CAudioFileEditorDocTest, ASelectedRegionIsDeselectedAndTheOverviewIsThereBeforeTheWindowShows) {
  TestEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  CAudioSample* sample = doc.GetAudioSample();
  AudioRegionParams region{0, 100, 900, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddRegion, &region), 0);
  ASSERT_TRUE(sample->IsAudioRegionSelected());
  EXPECT_TRUE(doc.ObeyCommand(kEditorCmd_DeselectRegion, nullptr));
  EXPECT_FALSE(sample->IsAudioRegionSelected());
  EXPECT_EQ(sample->GetNumOfRegions(), 1u) << "deselected, not removed";
  EXPECT_TRUE(doc.ObeyCommand(kEditorCmd_DeselectRegion, nullptr)) << "nothing selected: nothing to do";

  doc.Show();
  // The overview must exist as soon as the window has been shown, without a turn of the event loop
  // in between.
  EXPECT_TRUE(sample->HasGraphicOverview());
  EXPECT_TRUE(doc.IsDocWndVisible());
  doc.HideDocumentWindow();
  EXPECT_FALSE(doc.IsDocWndVisible());
}

}  // namespace

namespace {

TEST_F(CAudioFileEditorDocTest, TheDocumentManagerOpensAFileInAShownEditorOnTheMasterBus) {
  const auto before = CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, nullptr);
  CAudioFileEditorDoc::InstallAsEditorMaker();
  ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
  CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  // The open request below names no bus, so the sample is put on the global one.
  gAudioManager = &mBus;  // the master bus, the fixture's
  OpenDocumentParams params(&mFile, nullptr, nullptr, 1, 0, nullptr);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &params), 0);
  auto* editor = dynamic_cast<CAudioFileEditorDoc*>(params.mDocument);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsDocWndVisible());
  ASSERT_NE(editor->GetAudioSample(), nullptr);
  EXPECT_EQ(editor->GetAudioSample()->GetAudioManager(), &mBus);
  EXPECT_TRUE(editor->GetAudioSample()->HasGraphicOverview()) << "drawn from the overview at once";
  EXPECT_EQ(CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(&mFile), editor);
  // Asked for through a link, the file is the document already open.
  ASSERT_EQ(::symlink(Path("edited.wav").c_str(), Path("link.wav").c_str()), 0);
  FSRef link = tph::test::RefOf(Path("link.wav"));
  // The link is a different path to the same file. The lookup must go by the file behind it, or
  // the user could have one file open in two editors.
  EXPECT_EQ(CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(&link), editor);
  FSSpec linkSpec{};
  ASSERT_EQ(FSRefMakeFSSpec(&link, &linkSpec), noErr);
  EXPECT_TRUE(editor->UsesFileSpec(linkSpec));
  // The document goes while its bus and the manager still exist; both are taken away after it.
  delete editor;
  gAudioManager = nullptr;
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, before);
}

}  // namespace

namespace {

// Every file the document manager cannot open in an editor is told of once, by the factory's alert for
// what is wrong with it; no editor is left, and a pipe is never waited on.
TEST_F(CAudioFileEditorDocTest, AFileThatCannotBeOpenedShowsOneAlertWithWhatIsWrongWithIt) {
  const auto before = CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, nullptr);
  CAudioFileEditorDoc::InstallAsEditorMaker();
  ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
  CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  gAudioManager = &mBus;
  std::string random(4000, '\0');
  // The bytes look random but come from a formula, starting 13, 151, so the file is the same in
  // each run and a failure can be repeated.
  for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
  struct Case {
    const char* name;
    std::string bytes;  // empty with a kind below: no plain file
    enum { kFile, kFolder, kPipe } kind;
    SInt16 item;  // of string list 12001
    SInt32 code;
  };
  // The first entry gives its length of 16 because the text has null bytes in it. Without that
  // number the string would end after five characters and the case would test a different file.
  const Case cases[] = {
      {"cut in its header.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), Case::kFile, 16, 11401},
      {"random bytes.aif", random, Case::kFile, 2, 11100},
      {"empty.wav", "", Case::kFile, 15, 11400},
      {"a folder.wav", "", Case::kFolder, 20, notAFileErr},
      {"a pipe.wav", "", Case::kPipe, 20, notAFileErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    if (c.kind == Case::kFile) tph::test::SandboxHome::WriteFile(path, c.bytes);
    if (c.kind == Case::kFolder) std::filesystem::create_directory(path);
    if (c.kind == Case::kPipe) {
      // Opening a pipe for reading normally waits until somebody writes to it. Nobody does here,
      // so an open that did not look at the kind of file first would hang the test.
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    FSRef file = tph::test::RefOf(path);
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(1);
    OpenDocumentParams params(&file, nullptr, nullptr, 1, 0, nullptr);
    EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &params), c.code);
    EXPECT_EQ(params.mDocument, nullptr);
    // A document that failed to open must not stay in the list, or the next case and later lookups
    // would find it.
    EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 0u);
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
    EXPECT_EQ(TBTest::AlertLog().back().message, ListText(12001, c.item));
    EXPECT_NE(TBTest::AlertLog().back().explanation.find("=" + std::to_string(c.code) + " ]"), std::string::npos)
        << TBTest::AlertLog().back().explanation;
  }
  gAudioManager = nullptr;
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, before);
}

}  // namespace

namespace {

TEST_F(CAudioFileEditorDocTest, TheSimpleAnswersComeFromTheSample) {
  TestEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  FSRef file{};
  ASSERT_EQ(doc.GetFileSpecifier(&file), noErr);
  EXPECT_TRUE(CXFileUtilities::CompareFSRefs(&file, &mFile));
  EXPECT_EQ(doc.GetFileSpecifier(nullptr), err_NilPointer);
  FSSpec spec{};
  ASSERT_EQ(FSRefMakeFSSpec(&mFile, &spec), noErr);
  EXPECT_TRUE(doc.UsesFileSpec(spec));
  EXPECT_EQ(doc.GetFileType(), UInt32('WAVE'));
  EXPECT_FALSE(doc.IsRamBased());
  CAudioFilePrms* prms = doc.GetAudioFilePrms();
  ASSERT_NE(prms, nullptr);
  EXPECT_EQ(prms->GetNumOfChannels(), 2);
  // The caller gets a reference of its own to the parameters and has to release it.
  prms->Release(nullptr);
  CFStringRef type = doc.GetTypeDescriptor();
  char text[64] = "";
  CFStringGetCString(type, text, sizeof(text), kCFStringEncodingUTF8);
  CFRelease(type);
  EXPECT_STREQ(text, "Audio Sample");
  EXPECT_EQ(doc.GetNumOfRegions(), 0u);
  EXPECT_EQ(doc.GetNumOfGenericMarkers(), 0u);
  EXPECT_EQ(doc.GetAudioGeneratorRef(), doc.GetAudioSample());

  // Without a sample, the answers are false or null and no error is raised.
  TestEditorDoc empty;
  EXPECT_FALSE(empty.UsesFileSpec(spec));
  EXPECT_EQ(empty.GetAudioFilePrms(), nullptr);
  EXPECT_EQ(empty.GetDescriptor(), nullptr);
}

}  // namespace

namespace {

// Screenshots (light and dark, into <build>/Screenshots): a document's window on a stereo file with markers,
// a region, a selection and the rulers; then the same after a cut and a paste, its undo drawer open.
TEST_F(CAudioFileEditorDocTest, ScreenshotsOfADocumentBeforeAndAfterCutAndPaste) {
  ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);  // the program's text styles
  for (const auto& [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    // The two colour schemes use separate files, because the edits below belong to one document
    // and must not show up in the other's picture.
    const std::string name = std::string("document-") + suffix + ".wav";
    editor_test::WriteScreenshotDocument(Path(name));
    FSRef file = tph::test::RefOf(Path(name));
    TestEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    doc.Show();
    CAudioSample* sample = doc.GetAudioSample();
    editor_test::AddScreenshotMarkers(sample);
    doc.ObeyCommand(kEditorCmd_DeselectRegion, nullptr);
    editor_test::SetSelection(sample, 20000, 34000);
    const auto save = [&](const std::string& inName, int inMinWidth) {
      // The window is drawn again at each call, so the same helper serves for the picture before
      // the edits and the one after them.
      const TBTest::Image image = TBTest::Render(doc.GetWindow());
      EXPECT_GE(image.width, inMinWidth);
      EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/" + inName + "-" + suffix + ".png"));
    };
    save("EditorDocument", 900);

    ASSERT_TRUE(doc.ObeyCommand('cut ', nullptr));
    // The frame is counted in the file after the cut, which has lost the frames from 20000 to
    // 34000.
    UInt32 at = 40000;
    sample->DoCommand(kTransportCmd_GoTo, &at);
    ASSERT_TRUE(doc.ObeyCommand('past', nullptr));
    ASSERT_TRUE(doc.ObeyCommand(kGenDocCmd_ShowHideUndoHistory, nullptr));
    EXPECT_TRUE(doc.IsUndoRedoWindowVisible());
    save("EditorDocumentEdited", 901);  // the drawer beside the window
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
}

}  // namespace

namespace {

// A shown document's waveform views, drawn before a cut and a paste that leave the length as it was (the
// same zooms, the same columns, read from the overview file), draw the edited data after them as a
// document newly opened on the edited samples draws them; after the undos as before, after the redos as
// after the edits.
TEST_F(CAudioFileEditorDocTest, TheWaveformViewsDrawTheDataOfEachEditUndoAndRedo) {
  ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
  constexpr UInt32 kFrames = 256000;
  // The three points are 200, 800 and 1000 times 128. The cut takes 76800 frames and the paste
  // puts them back at 128000, so the length stays 256000 and the zooms do not change.
  constexpr UInt32 kCutStart = 25600, kCutEnd = 102400, kPasteAt = 128000;  // on the 128-frame points
  constexpr SInt32 kZoom = 512;
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(kFrames));
  for (UInt32 i = 0; i < kFrames; ++i) {
    const double t = double(i);
    // The loudness changes along the file and the channels differ. Moved audio therefore changes
    // the picture, which a constant tone might not.
    channels[0][i] = SInt16(14000 * std::sin(t / 60.0) * (0.3 + 0.7 * std::fabs(std::sin(t / 20000.0))));
    channels[1][i] = SInt16(9000 * std::sin(t / 35.0) * (i < 60000 ? 1.0 : 0.25));
  }
  std::vector<std::vector<SInt16>> edited = channels;
  // The expected samples are made with plain vector operations, independently of the editor's own
  // cut and paste.
  for (auto& channel : edited) {
    const std::vector<SInt16> clip(channel.begin() + kCutStart, channel.begin() + kCutEnd);
    channel.erase(channel.begin() + kCutStart, channel.begin() + kCutEnd);
    channel.insert(channel.begin() + kPasteAt, clip.begin(), clip.end());
  }
  tph::test::WriteWAVE16(Path("views.wav"), channels, 44100);
  tph::test::WriteWAVE16(Path("views-edited.wav"), edited, 44100);

  struct Views {
    TBTest::Image overview, scrolling;
  };
  // Both views drawn whole, the scrolling view at a zoom of the overview file from the first frame, the
  // playback position at the start and nothing selected.
  const auto draw = [&](TestEditorDoc& ioDoc) {
    // Zoom, scroll position, selection and playback position are set anew for each drawing. Two
    // pictures can then differ only through the audio that is shown.
    CXWaveEditorView* editor = ioDoc.GetEditorWnd()->GetWaveEditorView();
    CXAudioSampleScrollingGUI* scrolling = editor->GetScrollingGUI();
    EXPECT_EQ(scrolling->SetAudioFramesPerPix(kZoom, true), 0);
    scrolling->ScrollToByAudioFrame(0, true);
    CAudioSample* sample = ioDoc.GetAudioSample();
    CAudioSelection none(2, 0, 0);
    PlayerSelectionParams params{&none, 0};
    sample->DoCommand(kPlayerCmd_SetSelection, &params);
    UInt32 start = 0;
    sample->DoCommand(kTransportCmd_GoTo, &start);
    EXPECT_GE(editor->GetOverviewGUI()->GetAudioFramesPerPix(), 128);
    EXPECT_LT(editor->GetOverviewGUI()->GetAudioFramesPerPix(), 16384);
    return Views{TBTest::Render(editor->GetOverviewGUI()->GetViewRef()), TBTest::Render(scrolling->GetViewRef())};
  };
  const auto expectSame = [](const Views& inA, const Views& inB, const char* inWhen) {
    EXPECT_EQ(inA.overview.pixels, inB.overview.pixels) << inWhen;
    EXPECT_EQ(inA.scrolling.pixels, inB.scrolling.pixels) << inWhen;
  };

  FSRef fresh = tph::test::RefOf(Path("views-edited.wav"));
  TestEditorDoc reference;
  ASSERT_EQ(reference.Initialize(&fresh, &mBus, 2, 0, nullptr), noErr);
  reference.Show();
  const Views expected = draw(reference);

  FSRef file = tph::test::RefOf(Path("views.wav"));
  TestEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
  doc.Show();
  const Views original = draw(doc);
  // Drawing the same state twice must give the same pixels, or none of the later comparisons would
  // mean anything. The two checks after it make sure that the edit is visible at all.
  expectSame(draw(doc), original, "drawn again");
  EXPECT_NE(original.overview.pixels, expected.overview.pixels);
  EXPECT_NE(original.scrolling.pixels, expected.scrolling.pixels);

  CAudioSelection range(2, kCutStart, kCutEnd);
  PlayerSelectionParams params{&range, 0};
  doc.GetAudioSample()->DoCommand(kPlayerCmd_SetSelection, &params);
  ASSERT_TRUE(doc.ObeyCommand('cut ', nullptr));
  UInt32 at = kPasteAt;
  doc.GetAudioSample()->DoCommand(kTransportCmd_GoTo, &at);
  ASSERT_TRUE(doc.ObeyCommand('past', nullptr));
  ASSERT_EQ(doc.GetAudioSample()->GetNumOfFrames(), kFrames);
  const Views afterEdits = draw(doc);
  expectSame(afterEdits, expected, "after the cut and the paste");

  // The cut and the paste are separate steps, so it takes two undos to get back to the original
  // and two redos to return.
  ASSERT_TRUE(doc.ObeyCommand('undo', nullptr));
  ASSERT_TRUE(doc.ObeyCommand('undo', nullptr));
  expectSame(draw(doc), original, "after the undos");
  ASSERT_TRUE(doc.ObeyCommand(kAppCmd_Redo, nullptr));
  ASSERT_TRUE(doc.ObeyCommand(kAppCmd_Redo, nullptr));
  expectSame(draw(doc), expected, "after the redos");
  CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
}

TEST_F(CAudioFileEditorDocTest, TempoDetectionNeedsARangeAndBothChannelEditsAskOnlyForOneChannel) {
  TestEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  const size_t sheets = TBTest::PendingSheets().size();
  // An empty range and one whose end lies before its start are both refused. The sheets are
  // counted to show that the user is not bothered with them.
  EXPECT_EQ(doc.DoDetectBPM(500, 500), kResultBadValue);
  EXPECT_EQ(doc.DoDetectBPM(600, 500), kResultBadValue);
  EXPECT_EQ(TBTest::PendingSheets().size(), sheets) << "no sheet for an empty range";

  const size_t alerts = TBTest::AlertLog().size();
  CAudioSelection both(2, 100, 200);
  EXPECT_EQ(doc.ConfirmToEditOnBothChannels(&both), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts) << "both channels: nothing asked";
  CAudioSelection left(0, 100, 200);
  // The second button declines: the call reports a cancel and the selection keeps its channel 0.
  // With the first button the same object is widened to both channels, and the sample's selection
  // is changed with it.
  TBTest::Alert(2);
  EXPECT_EQ(doc.ConfirmToEditOnBothChannels(&left), userCanceledErr);
  EXPECT_EQ(left.GetChannel(), 0);
  TBTest::Alert(1);
  EXPECT_EQ(doc.ConfirmToEditOnBothChannels(&left), noErr);
  EXPECT_EQ(left.GetChannel(), 2);
  EXPECT_EQ(doc.GetAudioSample()->GetAudioSelectionChannel(), 2) << "made the sample's selection";
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 2);
}

}  // namespace

namespace {

// A shown document of 3 s through edits that change the length, their undo and resizes of its window: the
// overview shows the whole file across its width, the waveform that fitted the file at open fits it still
// (a zoom of the user's stays), and after the undo the position field shows the frame the playback line
// stands at.
TEST_F(CAudioFileEditorDocTest, TheViewsFitTheFileThroughCutUndoAndResizeAndTheFieldFollowsTheLine) {
  ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  // The position field is set to show frames, so its value can be compared with a frame number
  // directly.
  CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayFrames);
  constexpr UInt32 kFrames = 132300;
  tph::test::WriteWAVE16(Path("three.wav"), std::vector<std::vector<SInt16>>(2, std::vector<SInt16>(kFrames, 3000)),
                         44100);
  FSRef file = tph::test::RefOf(Path("three.wav"));
  {
    TestEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    doc.Show();
    CAudioSample* sample = doc.GetAudioSample();
    CXWaveEditorView* area = doc.GetEditorWnd()->GetWaveEditorView();
    CXAudioSampleWaveformGUI* overview = area->GetOverviewGUI();
    CXAudioSampleScrollingGUI* scrolling = area->GetScrollingGUI();
    // The whole file over the view's width: the fewest whole frames a pixel that let it fit.
    const auto expectFits = [&](CXAudioSampleWaveformGUI* inView, const char* inWhen) {
      const UInt32 frames = sample->GetNumOfFrames();
      const UInt32 width = UInt32(editor_test::FrameOf(inView).size.width);
      ASSERT_GT(width, 0u) << inWhen;
      // The zoom is the number of frames divided by the width, rounded up. For 132300 frames on
      // 1000 pixels that is 133, which fills 995 columns; rounded down to 132, the end of the file
      // would not fit. The second check allows at most a fiftieth of the width to stay empty.
      const SInt32 fpp = inView->GetAudioFramesPerPix();
      EXPECT_EQ(fpp, SInt32((frames + width - 1) / width)) << inWhen;
      EXPECT_GT((frames + fpp - 1) / UInt32(fpp), width - width / 50) << inWhen << ": at least 98 % of the width";
    };
    const auto expectBothFit = [&](const char* inWhen) {
      expectFits(overview, inWhen);
      expectFits(scrolling, inWhen);
    };
    expectBothFit("at open");

    // The playback position is set before the cut, behind the range to be removed. The undo has to
    // bring it back to 100000.
    UInt32 at = 100000;
    sample->DoCommand(kTransportCmd_GoTo, &at);
    CAudioSelection cut(2, 20000, 60000);
    PlayerSelectionParams params{&cut, 0};
    sample->DoCommand(kPlayerCmd_SetSelection, &params);
    ASSERT_TRUE(doc.ObeyCommand('cut ', nullptr));
    // The cut takes 40000 frames, so the same width now needs fewer frames per pixel. A view that
    // kept its old zoom would fail the check below.
    ASSERT_EQ(sample->GetNumOfFrames(), kFrames - 40000);
    expectBothFit("after the cut");

    ASSERT_TRUE(doc.ObeyCommand('undo', nullptr));
    ASSERT_EQ(sample->GetNumOfFrames(), kFrames);
    expectBothFit("after the undo");
    const UInt32 line = sample->GetPlaybackPosition();
    EXPECT_EQ(line, 100000u);
    EXPECT_EQ(doc.GetEditorWnd()->GetPositionDisplay()->GetMainField()->GetValue(), SInt32(line));
    // The line's place is the frame divided by the zoom, rounded down, plus the origin of the
    // image. One pixel of difference is allowed.
    EXPECT_NEAR(scrolling->GetPlaybackPane()->GetXPosition(),
                std::floor(double(line) / scrolling->GetAudioFramesPerPix()) + scrolling->ImageOriginD().x, 1.0);

    Rect content{};
    ASSERT_EQ(GetWindowBounds(doc.GetEditorWnd()->GetWindowRef(), kWindowContentRgn, &content), noErr);
    for (SInt16 width : {SInt16(1280), SInt16(700)}) {
      SCOPED_TRACE(width);
      // Both sizes start from the original bounds, so the widths are absolute and the second does
      // not build on the first.
      Rect resized = content;
      resized.right = SInt16(resized.left + width);
      TBWindowBoundsChangedByUser(doc.GetEditorWnd()->GetWindowRef(), resized, true);  // the user drags its corner
      TBTest::RunUntilIdle();
      expectBothFit("resized");
    }

    // A zoom of the user's is kept over a cut: only a view that showed the whole file follows the length.
    scrolling->DoHZoomIn(2, 0);
    const SInt32 zoomed = scrolling->GetAudioFramesPerPix();
    // The selection object still holds 20000 to 60000 and is used again for the second cut.
    sample->DoCommand(kPlayerCmd_SetSelection, &params);
    ASSERT_TRUE(doc.ObeyCommand('cut ', nullptr));
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), zoomed);
    expectFits(overview, "after a cut at the user's zoom");
  }
  // The document has gone with the scope above, so the time display and the clipboard are no
  // longer in use when they are released.
  CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
  CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
}

}  // namespace
