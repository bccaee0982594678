// The application's command table and menu state over a started application on the null device, with
// fakes for the objects of later subsystems (the PlayList, the Batch Processor, the burner, the mixer's
// windows, the master effects window) and for the editors: the target, command and record of each row
// sent through ProcessCommandByApp, the rows whose targets are missing, the state of each status row, the
// window toggles, the master effects' processing of an editor, and the application's project chunk.
#include <algorithm>
#include <map>

#include "Application/GeneratorDocDoubles.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "Application/TessaphonAppFixture.h"
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CTransportUser.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "Core/Projects/CProjectManager.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Menus.h"

namespace tph::test {
namespace {

using apptest::Log;
using apptest::ManagedDoc;

// The cast of a null pointer is null as well, so null falls through to "-". A document that is not
// a ManagedDoc, such as the master-output recorder, is told apart from that by "a document".
std::string Name(CDocument* inDocument) {
  if (auto* managed = dynamic_cast<ManagedDoc*>(inDocument)) return managed->name;
  return inDocument != nullptr ? "a document" : "-";
}

// A new document whose window comes from the test nib (the application's own nibs are the bundle's).
template <typename Document, typename... Args>
Document* WithTestWindow(Args&&... inArgs) {
  // The nib root is shared by the whole program, so it is changed for this one construction and
  // set back at once. The fakes call this in the middle of the application's start-up, whose own
  // windows must still load from the bundle. The caller owns the new document.
  TBTest::SetNibRoot(apptest::Nibs());
  auto* document = new Document(std::forward<Args>(inArgs)...);
  TBTest::SetNibRoot("");
  return document;
}

// A once-only document titled as the program's own.
template <typename Document>
Document* Titled(Document* inDocument, CFStringRef inTitle) {
  // The document is handed back so that naming it fits into a constructor's initializer list, as
  // FakePlayList and FakeBatch use it.
  inDocument->NameDocWindow(inTitle);
  return inDocument;
}

// Three shown documents titled "Take.aif", "Mix.wav" and "Voice.aif", the second one current.
std::vector<std::unique_ptr<ManagedDoc>> ThreeDocuments() {
  std::vector<std::unique_ptr<ManagedDoc>> documents;
  for (const char* name : {"Take.aif", "Mix.wav", "Voice.aif"}) {
    documents.emplace_back(WithTestWindow<ManagedDoc>(name, 1));
    CFStringRef title = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    documents.back()->NameDocWindow(title);
    CFRelease(title);
    documents.back()->Show();
  }
  // Made current after all three have been shown, so the second one is current whatever showing
  // the others did. The order of the vector matters too: the Window menu test expects the titles
  // in the order of creation and counts command values from it.
  documents[1]->MakeCurrent();
  return documents;
}

// An editor whose sample may be edited (flag 3 as set), which records the chain it is sent with 2276.
class EditableEditor : public ManagedDoc {
public:
  EditableEditor() : ManagedDoc("Editor.aif", 1) {}
  // The flag follows the editable field, so a test can lock the editor after making it. Every
  // other flag is answered with 0.
  SInt32 GetFlagByID(UInt32 inID) override { return inID == 3 ? editable : 0; }
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    if (inCommand == 2276) {
      // The count has to be taken while the command runs, since the driver is resumed before Send
      // returns. Both notes are made ahead of the throw, so the failing case can check them as
      // well.
      suspendCount = CAudioDriverRouter::GetAudioDriverRouter()->GetSuspendCount();
      chain = ioParam;
      if (fail) Throw_(kResultBadValue);
    }
    return ManagedDoc::ObeyCommand(inCommand, ioParam);
  }
  SInt32 editable = 1;
  bool fail = false;
  void* chain = nullptr;
  // -1 stands for "2276 never came", which a real count of 0 or more cannot be mistaken for.
  SInt32 suspendCount = -1;
};

// A document that exists once: closing it leaves it, as the master-output recorder's does.
class OnceOnlyDoc : public ManagedDoc {
public:
  using ManagedDoc::ManagedDoc;
  // Neither way of closing deletes the document. Its owner, the fake PlayList or Batch Processor,
  // does that in its destructor, so a close that deleted it as well would free it twice.
  SInt32 DoClose() override { return 0; }
  SInt32 DoAttemptClose(Boolean) override { return 0; }
};

class FakePlayList : public CAppPlayList {
public:
  FakePlayList() : document(Titled(WithTestWindow<OnceOnlyDoc>("PlayList", 7), CFSTR("PlayList"))) {}
  ~FakePlayList() override {
    // The suspend count is read here because the driver is suspended only for part of the
    // teardown. The line is logged before the document is deleted, which puts it ahead of the
    // document's and the window's own lines in the order the teardown test compares.
    CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
    Log().push_back(std::string("PlayList deleted") +
                    (router != nullptr && router->GetSuspendCount() > 0 ? ", the driver suspended" : ""));
    delete document;
  }
  CDocument* GetDocument() override { return document; }
  SInt32 DoOpen(CFURLRef inURL) override {
    // The copied name belongs to this function and is released once its text has been taken out.
    CFStringRef name = CFURLCopyLastPathComponent(inURL);
    char text[256] = {};
    CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(name);
    Log().push_back(std::string("PlayList opens ") + text);
    return 0;
  }
  SInt32 DoClearPlayList(Boolean inAsk) override {
    Log().push_back(inAsk ? "PlayList cleared asking" : "PlayList cleared");
    // A test sets clearAnswer to userCanceledErr to play the user who keeps the PlayList, which
    // must stop the quit.
    return clearAnswer;
  }
  UInt32 GetRegionsCount() override { return regions; }
  UInt32 GetCDTracksCount() override { return cdTracks; }
  SInt32 DoAddNewTrack(void*) override {
    Log().push_back("PlayList adds a track");
    return 0;
  }
  // The tests' track records are the file itself.
  FSRef* GetTrackRecordFile(void* inRecord) override { return static_cast<FSRef*>(inRecord); }
  SInt16 WriteProjectData(CXStream* inStream, UInt32*) override {
    *inStream << UInt32('PLst');
    return 0;
  }
  SInt16 ReadProjectData(CXStream* inStream, UInt32*) override {
    // Starting from 0 means that a read which brings nothing cannot pass for 'PLst'. The log line
    // comes before the comparison, so it shows that the block was reached even when its value is
    // refused.
    UInt32 value = 0;
    *inStream >> value;
    Log().push_back("PlayList reads");
    return value == 'PLst' ? 0 : kResultBadValue;
  }
  ManagedDoc* document;
  // The two counts gate rows of the table: at 0, commands 1711 and 1726 are handled without
  // reaching the PlayList or the burner.
  UInt32 regions = 0;
  UInt32 cdTracks = 0;
  SInt32 clearAnswer = 0;
};

class FakeBatch : public CAppBatchProcessor {
public:
  FakeBatch() : document(Titled(WithTestWindow<OnceOnlyDoc>("Batch", 9), CFSTR("Batch Processor"))) {}
  ~FakeBatch() override {
    Log().push_back("Batch deleted");
    delete document;
  }
  CDocument* GetDocument() override { return document; }
  SInt32 DoClearBatchProcessor(Boolean inAsk, Boolean) override {
    Log().push_back(inAsk ? "Batch cleared asking" : "Batch cleared");
    return 0;
  }
  SInt32 DoAddNewTrackByNewItemPrms(void*) override {
    Log().push_back("Batch adds an item");
    return 0;
  }
  SInt32 DoAddEditorFile(CAudioGeneratorDoc* inEditor, SInt32 inPosition, void** outItem) override {
    Log().push_back("Batch adds " + Name(inEditor) + " at " + std::to_string(inPosition));
    // The fake gives itself as the new item, so a test can recognise the pointer in its record. It
    // does so even when addAnswer refuses the item; only the returned code tells the two apart.
    if (outItem != nullptr) *outItem = this;
    return addAnswer;
  }
  // The tests' records: the file, then the position.
  struct Record {
    FSRef file;
    SInt32 position;
    void* item;
  };
  SInt16 WriteProjectData(CXStream*, UInt32*) override { return 0; }
  SInt16 ReadProjectData(CXStream*, UInt32*) override {
    Log().push_back("Batch reads its chunk");
    return readAnswer;
  }
  SInt16 readAnswer = 0;
  // The three results point into the test's own record and are not copies. Writing through outItem
  // therefore fills record.item, which is how command 1663 gives the new item back to its sender.
  Boolean ReadNewItemRecord(void* inRecord, FSRef** outFile, SInt32* outPosition, void*** outItem) override {
    auto* record = static_cast<Record*>(inRecord);
    *outFile = &record->file;
    *outPosition = record->position;
    *outItem = &record->item;
    return true;
  }
  ManagedDoc* document;
  SInt32 addAnswer = 0;
};

class FakeBurner : public CAppCDBurner {
public:
  ~FakeBurner() override { Log().push_back("burner released"); }
  SInt32 DoEditDiscInfo() override {
    Log().push_back("disc information");
    return 0;
  }
  SInt32 DoBurnPlayList(CAppPlayList*) override {
    Log().push_back("burn the PlayList");
    return 0;
  }
  SInt32 DoBurnFile(Boolean) override {
    Log().push_back("burn a file");
    return 0;
  }
};

class FakeMixerWindow : public CAppMixerWindow {
public:
  explicit FakeMixerWindow(std::string inName) : name(std::move(inName)) {}
  ~FakeMixerWindow() override { Log().push_back(name + " deleted"); }
  void Show() override { visible = true; }
  // Hiding drops the selection too, so a hidden window is never left selected. The sends window
  // keeps its own pair of flags, and hiding the main window does not touch them.
  void Hide() override { visible = selected = false; }
  Boolean IsVisible() const override { return visible; }
  void Select() override { selected = true; }
  void ShowHideSendsWnd(Boolean inShow) override {
    sendsVisible = inShow;
    sendsSelected = inShow;
  }
  Boolean IsSendsWndVisible() const override { return sendsVisible; }
  Boolean IsSendsWndSelected() const override { return sendsSelected; }
  void SelectSendsWnd() override { sendsSelected = true; }
  void Invalidate() override {}
  SInt16 WriteProjectData(CXStream* inStream, UInt32*) override {
    *inStream << UInt32(visible ? 'WinV' : 'WinH');
    return 0;
  }
  SInt16 ReadProjectData(CXStream* inStream, UInt32*) override {
    UInt32 value = 0;
    *inStream >> value;
    // Only 'WinV' shows the window; any other value, also one that could not be read, hides it.
    // The block is a single four-byte value, which keeps the offsets in the chunk tests easy to
    // count.
    visible = value == 'WinV';
    Log().push_back(name + " reads");
    return 0;
  }
  std::string name;
  bool visible = false, selected = false, sendsVisible = false, sendsSelected = false;
};

// The application that notes what its rows send to the document manager and the project manager.
class RecordingApp : public StepApp {
public:
  SInt32 SendToManager(SInt32 inCommand, void* ioParam) override {
    // The record behind ioParam depends on the command, and a void pointer cannot tell its type.
    // The close commands and PutInFront have branches of their own; for every other command a
    // non-null pointer is read as OpenDocumentParams. A new command with another record needs its
    // own branch here, or the wrong fields are read.
    std::string line = "manager " + std::to_string(inCommand);
    if (inCommand == kAGMCmd_CloseDocument || inCommand == kAGMCmd_CloseAllDocuments ||
        inCommand == kAGMCmd_RevertAudioFileEditorDoc) {
      if (const auto* close = static_cast<const CloseDocumentParams*>(ioParam))
        line += " attempt " + std::to_string(close->mAttempt) + " quitting " + std::to_string(close->mQuitting) +
                " of " + Name(close->mDocument);
    } else if (inCommand == kAGMCmd_PutInFrontDocByUniqueID) {
      const auto* front = static_cast<const CAudioGeneratorManager::PutInFrontDocumentParams*>(ioParam);
      line += " id " + std::to_string(front->mUniqueID) + " command " + std::to_string(front->mCommand) +
              (front->mCommandData != nullptr ? " with data" : "");
    } else if (const auto* open = static_cast<const OpenDocumentParams*>(ioParam)) {
      if (open->mFSRef != nullptr) line += " file " + std::filesystem::path(PathOf(*open->mFSRef)).filename().string();
      if (open->mDocument != nullptr) line += " of " + Name(open->mDocument);
      // The number is read through the pointer at once, while the record is valid, and kept as
      // text; the sender's record need not outlive the call.
      if (open->mUserData != nullptr) line += " number " + std::to_string(*static_cast<SInt32*>(open->mUserData));
      line += open->mAudioDriverRouter != nullptr ? " router" : " no router";
      line += " show " + std::to_string(open->mShow) + " raw " + std::to_string(open->mRawFile);
    }
    sent.push_back(line);
    // By default the line is noted and 0 answered, so that a row is tested without documents
    // opening or closing. With passOn the real manager does the work after the note is made.
    return passOn ? StepApp::SendToManager(inCommand, ioParam) : 0;
  }
  SInt32 SendToProjectManager(SInt32 inCommand, void*) override {
    sent.push_back("project " + std::to_string(inCommand));
    return 0;
  }
  std::vector<std::string> sent;
  bool passOn = false;
};

// A started application with every fake maker installed (or none).
class AppCommandsTest : public CTessaphonAppTest {
protected:
  void SetUp() override {
    CTessaphonAppTest::SetUp();
    // Reset comes before the editor maker is installed, since it takes the makers away. The
    // screenshot test that resets the seams itself has to install the editor maker again for the
    // same reason.
    CAppSeams::Reset();
    apptest::EditorsMade().clear();
    Log().clear();
    apptest::InstallEditorMaker();
    std::filesystem::create_directories(Path("files"));
  }
  void Start(bool inWithFakes = true) {
    if (inWithFakes) {
      // The makers must be in place before InitApplication, which is when they are called. The
      // application owns what they make; mPlayList and mBatch are plain pointers to look through
      // and are valid only as long as the application lives.
      mSends = std::make_unique<apptest::FakeSendsWindowMaker>();
      CAppSeams::SetPlayListMaker([this](CAudioManager*, UInt32, std::unique_ptr<CAppPlayList>& out) -> SInt32 {
        auto made = std::make_unique<FakePlayList>();
        mPlayList = made.get();
        out = std::move(made);
        return 0;
      });
      CAppSeams::SetBatchProcessorMaker([this](CAudioManager*, UInt32, std::unique_ptr<CAppBatchProcessor>& out) -> SInt32 {
        auto made = std::make_unique<FakeBatch>();
        mBatch = made.get();
        out = std::move(made);
        return 0;
      });
      CAppSeams::SetCDBurnerMaker([](std::unique_ptr<CAppCDBurner>& out) -> SInt32 {
        out = std::make_unique<FakeBurner>();
        return 0;
      });
      CAppSeams::SetMixerWindowMaker([](EAppMixerWindow inKind, CAudioManager*, CAudioOutputManager*, CAppMixerWindow*,
                                        std::unique_ptr<CAppMixerWindow>& out) -> SInt32 {
        // One maker serves both mixer windows and only the name differs, by which the log lines of
        // the two can be told apart.
        out = std::make_unique<FakeMixerWindow>(inKind == EAppMixerWindow::AudioControl ? "audio control"
                                                                                        : "document manager window");
        return 0;
      });
    }
    mApplication = std::make_unique<RecordingApp>();
    ASSERT_EQ(mApplication->PreInitialize(), 0);
    ASSERT_EQ(mApplication->InitApplication(), 0);
    // Start-up writes lines of its own; clearing them lets each test compare the whole log with
    // what its own commands cause.
    Log().clear();
  }
  void TearDown() override {
    // The order counts. The editors go first, while the managers they are registered with still
    // exist; then the application, which deletes the objects from the makers; and last the sends
    // window maker and the seams, which must outlast the windows that came from them.
    for (ManagedDoc* editor : apptest::EditorsMade()) delete editor;
    apptest::EditorsMade().clear();
    mApplication.reset();
    mSends.reset();
    CAppSeams::Reset();
    CTessaphonAppTest::TearDown();
  }
  SInt32 Send(SInt32 inCommand, void* ioParam = nullptr) {
    // The static route is used on purpose and not a call on mApplication, so the commands travel
    // the way the rest of the program sends them.
    return CXApplication::ProcessCommandByApp(inCommand, ioParam);
  }
  struct Status {
    bool enabled = false;
    bool marked = false;
    std::string text;
    bool answered = false;
  };
  Status Ask(SInt32 inCommand) {
    Status status;
    // The application fills Booleans and a Pascal string, which are turned into plain types for
    // the tests. All start as false and empty, so a command without a status row leaves a blank
    // Status with answered false.
    Boolean enabled = false, marked = false;
    Str255 text = {0};
    status.answered = mApplication->AskForCommandStatus(inCommand, enabled, marked, text);
    status.enabled = enabled;
    status.marked = marked;
    status.text.assign(reinterpret_cast<const char*>(text) + 1, text[0]);
    return status;
  }
  std::string Item(SInt16 inItem) { return ListItem(1003, inItem); }
  FSRef File(const std::string& inName, const std::string& inBytes = std::string(64, '\0')) {
    // The file is written before its FSRef is taken, because an FSRef can only refer to a file
    // that exists. A second call with the same name writes the file anew.
    SandboxHome::WriteFile(Path("files/" + inName), inBytes);
    return RefOf(Path("files/" + inName));
  }

  std::unique_ptr<RecordingApp> mApplication;
  std::unique_ptr<apptest::FakeSendsWindowMaker> mSends;
  FakePlayList* mPlayList = nullptr;
  FakeBatch* mBatch = nullptr;
};

TEST_F(AppCommandsTest, EachRowReachesItsTargetWithItsCommandAndRecord) {
  Start();
  FSRef take = File("Take.aif");
  ManagedDoc document("Mix.wav", 1);
  CloseDocumentParams close{1, 0, &document};
  // The third value only has to be a pointer that is not null: the recorder writes " with data"
  // for it and does not look behind it.
  CAudioGeneratorManager::PutInFrontDocumentParams front{7, 3, &close};
  enum Param { kNone, kFile, kClose, kDocument, kFront };
  struct Row {
    SInt32 command;
    Param param;
    std::vector<std::string> sent;
  };
  const std::string open = " router show 1 raw 0";
  // Some rows stand for the ends of ranges, where the manager gets the distance from the range's
  // start, counted from 1. Command 1261 sends 510 with 1 and 1280 sends 20; 1281 to 1299 send 511
  // with 1 to 19; 2999 sends 508 with 2999 - 2599 = 400; 7999 sends 509 with 1000. Rows with an
  // empty list, such as 1260, are handled but send nothing.
  const Row rows[] = {
      {4, kNone, {"manager 533"}},
      {1199, kNone, {"manager 529"}},
      {1203, kFile, {"manager 501 file Take.aif" + open}},
      {1204, kNone, {"manager 513"}},
      {1205, kClose, {"manager 531 attempt 1 quitting 0 of Mix.wav"}},
      {1206, kNone, {"manager 534"}},
      {1207, kClose, {"manager 539 attempt 1 quitting 0 of Mix.wav"}},
      {1213, kNone, {"manager 504"}},
      {1214, kNone, {"manager 505" + open}},
      {1215, kNone, {"manager 506" + open}},
      {1216, kNone, {"manager 507" + open}},
      {1233, kNone, {"project 3291"}},
      {1234, kNone, {"project 3292"}},
      {1235, kNone, {"project 3293"}},
      {1236, kNone, {"project 3294"}},
      {1237, kNone, {"project 3297"}},
      {1238, kFile, {"manager 502 file Take.aif" + open}},
      {1239, kFile, {"manager 502 file Take.aif" + open}},
      {1242, kDocument, {"manager 503 of Mix.wav" + open}},
      {1261, kNone, {"manager 510 number 1" + open}},
      {1280, kNone, {"manager 510 number 20" + open}},
      {1281, kNone, {"manager 511 number 1" + open}},
      {1299, kNone, {"manager 511 number 19" + open}},
      {1303, kNone, {"manager 541"}},
      {1800, kFront, {"manager 525 id 7 command 3 with data"}},
      {2600, kNone, {"manager 508 number 1" + open}},
      {2999, kNone, {"manager 508 number 400" + open}},
      {7000, kNone, {"manager 509 number 1" + open}},
      {7999, kNone, {"manager 509 number 1000" + open}},
      {3111, kNone, {"manager 515"}},
      {3113, kNone, {"manager 516"}},
      {3114, kNone, {"manager 518"}},
      {3115, kNone, {"manager 517"}},
      {3121, kNone, {"manager 519"}},
      {3126, kNone, {"manager 524"}},
      {1260, kNone, {}},
      {3200, kNone, {}},
      {3201, kNone, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("command " + std::to_string(row.command));
    mApplication->sent.clear();
    void* param = row.param == kFile       ? static_cast<void*>(&take)
                  : row.param == kClose    ? static_cast<void*>(&close)
                  : row.param == kDocument ? static_cast<void*>(&document)
                  : row.param == kFront    ? static_cast<void*>(&front)
                                           : nullptr;
    EXPECT_EQ(Send(row.command, param), 0);
    // The whole list is compared, so a row that sent its command twice, or an extra one along with
    // it, would fail.
    EXPECT_EQ(mApplication->sent, row.sent);
  }
  // Commands outside the table are not handled.
  EXPECT_EQ(Send(1300), SInt32(eventNotHandledErr));
  // Both numbers lie just past a range: 1300 follows 1281 to 1299, and 4121 follows 4120, the last
  // value of the Window menu's documents that is still handled.
  EXPECT_EQ(Send(4121), SInt32(eventNotHandledErr));
}

TEST_F(AppCommandsTest, CloseByFileAsksOnlyTheDocumentThatHasTheFile) {
  Start();
  FSRef take = File("Take.aif");
  FSRef other = File("Other.aif");
  // The editor is really made although passOn is false, which gives the command below an open
  // document to find by its file.
  ASSERT_EQ(mApplication->OpenDocument(&take), 0);
  ASSERT_EQ(apptest::EditorsMade().size(), 1u);
  mApplication->sent.clear();
  // Other.aif exists on disk but no document has it open. The command is then handled with 0 and
  // nothing is sent; for Take.aif the file is turned into a close record that names its document.
  EXPECT_EQ(Send(1249, &other), 0);
  EXPECT_TRUE(mApplication->sent.empty());
  EXPECT_EQ(Send(1249, &take), 0);
  EXPECT_EQ(mApplication->sent, std::vector<std::string>{"manager 531 attempt 1 quitting 0 of Take.aif"});
}

TEST_F(AppCommandsTest, RowsThatExpectARecordDoNothingWithoutOne) {
  Start();
  for (SInt32 command : {1198, 1203, 1205, 1207, 1238, 1242, 1243, 1247, 1248, 1249, 1250, 1656, 1663, 1706, 1713, 1800,
                         4009, 12001, 12220}) {
    SCOPED_TRACE("command " + std::to_string(command));
    mApplication->sent.clear();
    Log().clear();
    EXPECT_EQ(Send(command, nullptr), 0);
    EXPECT_TRUE(mApplication->sent.empty());
    // The streamed part is evaluated only when the expectation fails, and then the log has at
    // least one line; with an empty log, element 0 is not touched.
    EXPECT_TRUE(Log().empty()) << Log()[0];
  }
  EXPECT_TRUE(TBTest::AlertLog().empty());
  EXPECT_TRUE(TBTest::NavLog().empty());
}

TEST_F(AppCommandsTest, WithoutTheObjectsOfLaterSubsystemsTheirRowsAreHandledAndDoNothing) {
  Start(false);
  EXPECT_EQ(mApplication->GetPlayList(), nullptr);
  EXPECT_EQ(mApplication->GetAudioControlWnd(), nullptr);
  for (SInt32 command : {1655, 1656, 1661, 1662, 1663, 1705, 1708, 1711, 1715, 1721, 1723, 1726, 1728, 1731, 1736, 1760, 4005,
                         4006, 4007, 4008, 4012, 4013, 4014, 4015, 5000, 17613}) {
    SCOPED_TRACE("command " + std::to_string(command));
    // A pointer that is not null takes 1656 and 1663 past their check for a record, so it is the
    // absent target that stops them here. Nothing may read through it as a real record.
    int dummy = 0;
    EXPECT_EQ(Send(command, &dummy), 0);
  }
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(TBTest::NavLog().empty());
  for (SInt32 command : {1705, 1711, 1719, 1721, 1723, 1725, 1726, 1728, 1735, 1736, 1760, 4006, 4008, 4012, 4013,
                         4014, 4015}) {
    SCOPED_TRACE("status " + std::to_string(command));
    const Status status = Ask(command);
    // Answered but disabled is not the same as unanswered: the row exists and knows that its
    // target is not there. The two texts below are those of a hidden window, the same items 32 and
    // 35 that the toggle test expects.
    EXPECT_TRUE(status.answered);
    EXPECT_FALSE(status.enabled);
  }
  EXPECT_EQ(Ask(4008).text, Item(32));
  EXPECT_EQ(Ask(4006).text, Item(35));
}

TEST_F(AppCommandsTest, ThePlayListBatchAndBurnerRowsReachTheirObjects) {
  Start();
  ASSERT_NE(mPlayList, nullptr);
  struct Row {
    SInt32 command;
    std::vector<std::string> log;
  };
  // Its address only serves as a record that is there; the fakes in these rows do not read it.
  // Command 1663 is left out because its fake reads a whole Record from the pointer.
  int record = 0;
  const Row rows[] = {
      {1708, {"PlayList obeys 1708"}},
      {1711, {}},  // no regions yet
      {1715, {"front PlayList", "PlayList obeys 1715"}},
      {17613, {"front PlayList", "PlayList obeys 17613"}},
      {1721, {"front PlayList", "PlayList obeys " + std::to_string('open'), "front PlayList"}},
      {1728, {"front PlayList", "PlayList obeys " + std::to_string('open'), "front PlayList"}},
      {1706, {"front PlayList", "PlayList adds a track"}},
      {1726, {}},  // no CD tracks
      {1736, {"burn a file"}},
      {1760, {"disc information"}},
      {1661, {"Batch cleared asking"}},
      {1656, {"Batch adds an item"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("command " + std::to_string(row.command));
    Log().clear();
    // The answer has to be waiting before the command opens the dialog. After a cancel the log
    // shows only the PlayList coming forward and its open command, which is written as the decimal
    // value of the constant 'open'.
    if (row.command == 1721 || row.command == 1728) TBTest::Nav().Cancel();  // the PlayList's open dialog
    EXPECT_EQ(Send(row.command, &record), 0);
    EXPECT_EQ(Log(), row.log);
  }
  // The same two commands that did nothing in the table now get through, which shows that the
  // counts held them back and not the commands themselves.
  mPlayList->regions = 2;
  mPlayList->cdTracks = 1;
  Log().clear();
  Send(1711);
  Send(1726);
  EXPECT_EQ(Log(), (std::vector<std::string>{"front PlayList", "PlayList obeys 1711", "burn the PlayList"}));
}

TEST_F(AppCommandsTest, SettingsRowsChangeTheStateAndTheirMarksFollow) {
  Start();
  for (SInt32 mode = 0; mode < 4; ++mode) {
    Send(1311 + mode);
    // All items of the group are asked after each change, so a mark that stayed on the former
    // choice is found as well as one that did not appear. Commands 1311 to 1314 stand for modes 0
    // to 3, and 1371 to 1373 for 0 to 2.
    for (SInt32 item = 0; item < 4; ++item) EXPECT_EQ(Ask(1311 + item).marked, item == mode) << mode << item;
  }
  for (SInt32 mode = 0; mode < 3; ++mode) {
    Send(1371 + mode);
    for (SInt32 item = 0; item < 3; ++item) EXPECT_EQ(Ask(1371 + item).marked, item == mode) << mode << item;
  }
  // 1321 no follow (0), 1322 paged (2), 1323 centred (1).
  const std::map<SInt32, SInt64> markerModes = {{1321, 0}, {1322, 2}, {1323, 1}};
  for (const auto& [command, mode] : markerModes) {
    Send(command);
    // The stored mode does not run with the command numbers, so the setting is checked by value as
    // well as by the mark: a row that stored its offset would give 1 for 1322, where 2 is
    // expected.
    EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::EditorPlaybackMarkerMode), mode);
    for (const auto& [other, unused] : markerModes) EXPECT_EQ(Ask(other).marked, other == command);
  }
  // The toggles, each twice.
  struct Toggle {
    SInt32 command;
    // Reads the engine's own flag and not the menu's answer, so the two can be compared with each
    // other.
    std::function<bool()> state;
  };
  const Toggle toggles[] = {
      {1380, [] { return CAudioFilePlayer::IsAutoZeroPositionEnabled() != 0; }},
      {1382, [] { return CTransportUser::GetReturnToStartPositionOnStopFlag() != 0; }},
      {11000, [] { return CAudioDriver::IsUsingIRQ() != 0; }},
  };
  for (const Toggle& toggle : toggles) {
    SCOPED_TRACE("command " + std::to_string(toggle.command));
    // The flags are static and may have either value when the test begins, so the start is read
    // and not assumed. Sending the command twice also leaves each flag as it was for the tests
    // that follow.
    const bool before = toggle.state();
    EXPECT_EQ(Ask(toggle.command).marked, before);
    Send(toggle.command);
    EXPECT_EQ(toggle.state(), !before);
    EXPECT_EQ(Ask(toggle.command).marked, !before);
    EXPECT_TRUE(Ask(toggle.command).enabled);
    Send(toggle.command);
    EXPECT_EQ(toggle.state(), before);
  }
}

TEST_F(AppCommandsTest, TheDriverItemsOpenTheProgramsDriverAndCarryTheMark) {
  Start();
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  EXPECT_EQ(Send(1500), 0);
  EXPECT_EQ(router->GetAudioDriverManagerType(), 2) << "family 0 has no manager: the driver is kept";
  EXPECT_TRUE(Ask(1500).enabled);
  EXPECT_EQ(Send(1401), 0);
  // The marks are compared with what the router reports after the command, so the test does not
  // depend on whether driver 1 of the system kind could be opened.
  const bool systemDriver = router->GetAudioDriverManagerType() == 2;
  EXPECT_EQ(Ask(1401).marked, systemDriver && router->GetCurrentDriverIndexInKind() == 1);
  EXPECT_EQ(Ask(1501).marked, systemDriver);
  EXPECT_EQ(Ask(1501).enabled, router->IsAudioDriverManagerSelectable(2) != 0);
  EXPECT_FALSE(Ask(1402).marked);
  EXPECT_FALSE(Ask(1500).marked && systemDriver);
}

// The system audio kind listing the drivers named (the null device's driver opened for each of them).
class ListingDriverManager : public CCoreAudioDriverManager {
public:
  explicit ListingDriverManager(std::vector<std::string> inNames) : names(std::move(inNames)) {}
  SInt16 BuildDriversList(const FSSpec*) override {
    // The list is built anew each time. Without the clearing, a second build would append the same
    // drivers again, and a list that became shorter could not be shown.
    mDriversList.clear();
    for (const std::string& name : names) {
      FSSpec spec{};
      // The name is a Pascal string, its length in byte 0. The names a test gives must fit the
      // FSSpec's name field, as they are copied at their full length.
      spec.name[0] = static_cast<unsigned char>(name.size());
      std::memcpy(spec.name + 1, name.data(), name.size());
      mDriversList.push_back(spec);
    }
    return 0;
  }
  std::vector<std::string> names;
};

// The driver submenu's items, as commands and texts from the top.
std::vector<std::pair<MenuCommand, std::string>> ItemsOf(MenuRef inMenu) {
  std::vector<std::pair<MenuCommand, std::string>> items;
  // Menu items count from 1. The separator is listed like the others and comes out as command 1400
  // with an empty text.
  for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
    MenuCommand command = 0;
    GetMenuItemCommandID(inMenu, item, &command);
    Str255 text = {0};
    GetMenuItemText(inMenu, item, text);
    items.emplace_back(command, std::string(reinterpret_cast<const char*>(text) + 1, text[0]));
  }
  return items;
}

TEST_F(AppCommandsTest, TheDriverSubmenuListsTheRoutersDriversAndChecksTheOneInUse) {
  const std::vector<std::string> three = {"Built-in Audio", "USB Interface", "Caf\xC3\xA9 HDMI"};
  // The factory is set before Start, because the manager for the system kind is made from it
  // during start-up.
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory([three] { return new ListingDriverManager(three); });
  Start();
  ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
  // Opening the submenu lists the drivers below its two fixed items; opening it again lists them once.
  for (int round = 0; round < 2; ++round) {
    const TBTest::MenuItemState first = TBTest::MenuState(1500);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(ItemsOf(first.menu), (std::vector<std::pair<MenuCommand, std::string>>{
                                       {1500, "Legacy Sound Output"}, {1501, "System Audio Default"}, {1400, ""},
                                       {1401, three[0]}, {1402, three[1]}, {1403, three[2]}}))
        << round;
  }
  // As started (the kind's driver 0): the kind and the open driver, its first, carry the check.
  struct Row {
    MenuCommand command;
    bool enabled;
    bool marked;
  };
  // Two items are checked at the same time: 1501 for the kind in use and 1401 for the driver
  // within it. The legacy kind can be chosen but is not in use.
  for (const Row& row : {Row{1500, true, false}, Row{1501, true, true}, Row{1401, true, true}, Row{1402, true, false},
                         Row{1403, true, false}}) {
    const TBTest::MenuItemState state = TBTest::MenuState(row.command);
    ASSERT_TRUE(state.found) << row.command;
    EXPECT_EQ(state.enabled, row.enabled) << row.command;
    EXPECT_EQ(state.mark != 0, row.marked) << row.command;
  }
  EXPECT_FALSE(TBTest::MenuState(1404).found);
  // A listed driver chosen from the menu opens the kind with its index; one past the list is refused by
  // the router, the driver kept, the command handled.
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  // A driver's index is its command less 1400, so 1403 opens the third. 1404 would be the fourth
  // of three: the router refuses it and index 3 stays open, yet the command counts as handled and
  // answers 0.
  EXPECT_TRUE(TBTest::ChooseMenuCommand(1403));
  EXPECT_EQ(router->GetAudioDriverManagerType(), 2);
  EXPECT_EQ(router->GetCurrentDriverIndexInKind(), 3);
  EXPECT_NE(router->GetCurrentAudioDriver(), nullptr);
  EXPECT_EQ(Send(1404), 0);
  EXPECT_EQ(router->GetCurrentDriverIndexInKind(), 3);
  EXPECT_NE(router->GetCurrentAudioDriver(), nullptr);
  // A list that changed is what the submenu shows as it opens next.
  auto* manager = static_cast<ListingDriverManager*>(router->GetAudioDriverManager(2));
  manager->names = {"USB Interface"};
  // The names alone change nothing; the manager's list has to be rebuilt, and the submenu takes
  // that list the next time it opens. The items 1402 and 1403 must be gone then, not merely
  // disabled.
  ASSERT_EQ(manager->BuildDriversList(nullptr), 0);
  EXPECT_EQ(ItemsOf(TBTest::MenuState(1500).menu),
            (std::vector<std::pair<MenuCommand, std::string>>{
                {1500, "Legacy Sound Output"}, {1501, "System Audio Default"}, {1400, ""}, {1401, "USB Interface"}}));
}

TEST_F(AppCommandsTest, TheDriverSubmenuHoldsNinetyNineDriversAtMost) {
  std::vector<std::string> many;
  for (int i = 1; i <= 120; ++i) many.push_back("Device " + std::to_string(i));
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory([many] { return new ListingDriverManager(many); });
  Start();
  ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
  const std::vector<std::pair<MenuCommand, std::string>> items = ItemsOf(TBTest::MenuState(1500).menu);
  // Two fixed items and the separator, then the drivers from 1401 to 1499. A hundredth driver
  // would need command 1500, which already belongs to the first fixed item, so the other 21 of the
  // 120 are not listed.
  ASSERT_EQ(items.size(), 3u + 99u);
  EXPECT_EQ(items.back(), (std::pair<MenuCommand, std::string>{1499, "Device 99"}));
}

TEST_F(AppCommandsTest, ScreenshotsOfTheAudioDriverSubmenu) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    // Each colour scheme gets a start of its own, so the running application is taken down by hand
    // in the same order as in TearDown: the application first, then its makers. The scheme is set
    // before Start, so that the windows are made under it.
    mApplication.reset();
    mSends.reset();
    CAppSeams::Reset();
    apptest::InstallEditorMaker();
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory(
        [] { return new ListingDriverManager({"Built-in Audio", "USB Interface"}); });
    TBTest::SetColorScheme(scheme);
    Start();
    ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
    WindowRef window = mApplication->GetMenuBarWindow()->GetWindowRef();
    TBTest::MenuState(1214);  // the Audio menu's status round
    const TBTest::Image drivers = TBTest::Render(window, TBTest::MenuState(1500).menu);
    EXPECT_GT(drivers.width, 0) << name;
    EXPECT_TRUE(drivers.Save(folder + "ApplicationAudioDriverMenu-" + name + ".png"));
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

// A receiver of the time poller that notes the records it is given.
class NotingReceiver : public CTimePollReceiver {
public:
  // The record is copied, since the pointer is the poller's and is not kept beyond the call.
  void DoTimePoll(EventRecord* inEvent) override { heard.push_back(*inEvent); }
  std::vector<EventRecord> heard;
};

TEST_F(AppCommandsTest, ThePollRowsRegisterAReceiverAndRunOnePass) {
  Start();
  NotingReceiver receiver;
  // The pointer is converted to the base class before it becomes a void pointer, because the row
  // can only turn it back into the type it expects.
  EXPECT_EQ(Send(12001, static_cast<CTimePollReceiver*>(&receiver)), 0);
  EXPECT_EQ(Send(12000), 0);
  ASSERT_FALSE(receiver.heard.empty());
  // The newest record is the one looked at, so earlier passes do not disturb the test. The pass
  // that the command runs is recognised by its message, which is the command number 12000.
  const EventRecord last = receiver.heard.back();
  const UInt16 what = last.what;
  const UInt32 message = last.message;
  EXPECT_EQ(what, 0);
  EXPECT_EQ(message, 12000u);
  // The receiver is a local object. It has to be taken off the poller's list before the test
  // returns, or a later pass would call an object that no longer exists.
  CTimePoller::RemoveReceiverToTimePoller(&receiver);
}

TEST_F(AppCommandsTest, TheOnceOnlyWindowsToggleFromEachOfTheirThreeStates) {
  Start();
  struct Toggle {
    SInt32 command;
    CDocument* document;
    SInt16 hidden, visible, selected;  // the items of list 1003
  };
  ASSERT_NE(mApplication->GetMasterOutRecDoc(), nullptr);
  const Toggle toggles[] = {
      {4006, mBatch->document, 35, 37, 36},
      {4008, mPlayList->document, 32, 34, 33},
      {4016, mApplication->GetMasterOutRecDoc(), 13, 27, 14},
  };
  // The toggles need another window to give the front to: only so can a once-only window be
  // visible without being selected, the middle one of the three states.
  std::unique_ptr<ManagedDoc> other(WithTestWindow<ManagedDoc>("Other.aif", 1));
  for (const Toggle& toggle : toggles) {
    SCOPED_TRACE("command " + std::to_string(toggle.command));
    // Starting from hidden makes the three sends below independent of how start-up left the
    // window. The state alone decides what a send does, so it takes a third one to hide a window
    // that was visible but not selected.
    toggle.document->Hide();
    EXPECT_TRUE(Ask(toggle.command).enabled);
    EXPECT_EQ(Ask(toggle.command).text, Item(toggle.hidden));
    Send(toggle.command);  // hidden: shown
    EXPECT_TRUE(toggle.document->IsDocWndVisible());
    other->MakeCurrent();
    ASSERT_FALSE(toggle.document->IsDocWndSelected());
    EXPECT_EQ(Ask(toggle.command).text, Item(toggle.visible));
    Send(toggle.command);  // visible, not selected: selected
    EXPECT_TRUE(toggle.document->IsDocWndVisible());
    EXPECT_TRUE(toggle.document->IsDocWndSelected());
    EXPECT_EQ(Ask(toggle.command).text, Item(toggle.selected));
    Send(toggle.command);  // visible and selected: hidden
    EXPECT_FALSE(toggle.document->IsDocWndVisible());
  }
}

TEST_F(AppCommandsTest, TheMixerWindowsToggleAndTheirTextsFollow) {
  Start();
  auto* control = static_cast<FakeMixerWindow*>(mApplication->GetAudioControlWnd());
  auto* drawer = static_cast<FakeMixerWindow*>(mApplication->GetAudioGeneratorMgrWnd());
  CAppSendsWindow* effects = mApplication->GetMasterEffxWnd();
  ASSERT_NE(control, nullptr);
  ASSERT_NE(drawer, nullptr);
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(control->visible) << "shown at the end of start-up";
  EXPECT_FALSE(drawer->visible);
  EXPECT_EQ(mSends->last->title, "Master Effx");

  EXPECT_EQ(Ask(4012).text, Item(2));
  Send(4012);
  EXPECT_FALSE(control->visible);
  EXPECT_EQ(Ask(4012).text, Item(1));

  EXPECT_EQ(Ask(4013).text, Item(3));
  Send(4013);
  // Showing the sends window selects it as well, hence item 4. Clearing the flag by hand stands
  // for another window taking the front: the text becomes item 25, the next command only selects
  // the window again, and the one after that hides it.
  EXPECT_TRUE(control->sendsVisible);
  EXPECT_EQ(Ask(4013).text, Item(4));
  control->sendsSelected = false;
  EXPECT_EQ(Ask(4013).text, Item(25));
  Send(4013);
  EXPECT_TRUE(control->sendsSelected);
  Send(4013);
  EXPECT_FALSE(control->sendsVisible);

  EXPECT_EQ(Ask(4014).text, Item(5));
  Send(4014);
  EXPECT_TRUE(drawer->visible);
  EXPECT_TRUE(control->visible && control->selected) << "the drawer's window shown and selected with it";
  EXPECT_EQ(Ask(4014).text, Item(6));
  Send(4014);
  EXPECT_FALSE(drawer->visible);

  EXPECT_EQ(Ask(4015).text, Item(7));
  Send(4015);
  EXPECT_TRUE(effects->IsVisible() && effects->IsSelected());
  EXPECT_EQ(Ask(4015).text, Item(8));
  mSends->last->selected = false;
  EXPECT_EQ(Ask(4015).text, Item(26));
  Send(4015);
  EXPECT_TRUE(effects->IsSelected());
  Send(4015);
  EXPECT_FALSE(effects->IsVisible());
  UInt8 show = 1;
  // Unlike 4015, this command does not toggle: it takes a byte that says whether to show the
  // window.
  Send(4009, &show);
  EXPECT_TRUE(effects->IsVisible());

  // The project's hiding of the application's windows.
  control->sendsVisible = true;
  drawer->visible = true;
  // All four windows are visible at this point: the effects window from 4009, the audio control
  // window from the drawer's command, and the other two set by hand. The check after it therefore
  // proves that each one was hidden by this command.
  Send(1244);
  EXPECT_FALSE(effects->IsVisible() || drawer->visible || control->visible || control->sendsVisible);
}

TEST_F(AppCommandsTest, TheMasterEffectsProcessAnEditableEditorWithTheDriverSuspended) {
  Start();
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  CAudioSendsMgr* chain = CAudioGeneratorManager::GetAudioManager()->GetAudioSendsManager();
  // The editor throws in the second round. The exception must come back from Send as its code, and
  // the driver must be resumed on that path too: the count is 1 while the command runs and 0
  // afterwards in both rounds.
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "2276 fails" : "2276 succeeds");
    std::unique_ptr<EditableEditor> editor(WithTestWindow<EditableEditor>());
    editor->fail = fail;
    editor->MakeCurrent();
    ASSERT_EQ(mApplication->GetAudioGeneratorManager()->GetCurrentAudioGeneratorDoc(), editor.get());
    EXPECT_TRUE(Ask(2268).enabled);
    EXPECT_EQ(Send(2268), fail ? SInt32(kResultBadValue) : 0);
    EXPECT_EQ(editor->chain, chain);
    EXPECT_EQ(editor->suspendCount, 1);
    EXPECT_EQ(router->GetSuspendCount(), 0);
  }
  std::unique_ptr<EditableEditor> locked(WithTestWindow<EditableEditor>());
  locked->editable = 0;
  locked->MakeCurrent();
  EXPECT_FALSE(Ask(2268).enabled);
  // The command does not rely on its menu item being disabled. Sent directly, it looks at the
  // editor's flag again, answers 0 and does not pass on 2276, so chain stays null.
  EXPECT_EQ(Send(2268), 0);
  EXPECT_EQ(locked->chain, nullptr);
}

TEST_F(AppCommandsTest, StatusRowsAnswerTheirState) {
  Start();
  // Undo and redo with no document: disabled, with the texts of list 6008.
  EXPECT_EQ(Ask(11).text, ListItem(6008, 1));
  EXPECT_EQ(Ask('undo').text, ListItem(6008, 1));
  EXPECT_EQ(Ask(28).text, ListItem(6008, 2));
  EXPECT_FALSE(Ask(11).enabled || Ask(28).enabled);
  for (SInt32 command : {27, 1100, 1105, 1150, 1199, 1201, 1211, 1222, 1234, 1237, 1260, 1280, 1299, 1340, 2600,
                         2999, 3121, 3126, 5998, 7000, 7999, 1719, 1721, 1760, 1735, 1736}) {
    SCOPED_TRACE("command " + std::to_string(command));
    const Status status = Ask(command);
    EXPECT_TRUE(status.answered);
    EXPECT_TRUE(status.enabled);
  }
  EXPECT_TRUE(Ask(1212).answered);
  EXPECT_FALSE(Ask(1212).enabled);
  EXPECT_TRUE(Ask(1233).enabled) << "the project is dirty";
  // Without a MIDI client the MIDI items stay disabled.
  for (SInt32 command : {3111, 3113, 3114, 3115, 3122, 3200, 3201}) EXPECT_FALSE(Ask(command).enabled) << command;
  // The PlayList items follow its window and regions.
  EXPECT_FALSE(Ask(1705).enabled);
  mPlayList->document->Show();
  EXPECT_TRUE(Ask(1705).enabled);
  EXPECT_FALSE(Ask(1711).enabled);
  EXPECT_FALSE(Ask(1726).enabled);
  // cdTracks is still 0 here: the status of 1726 follows the number of regions, and one region is
  // enough to enable it.
  mPlayList->regions = 1;
  EXPECT_TRUE(Ask(1711).enabled);
  EXPECT_TRUE(Ask(1726).enabled);
  EXPECT_EQ(Ask(4010).text, Item(11));
  EXPECT_EQ(Ask(4011).text, Item(9));
  EXPECT_EQ(Ask(4017).text, Item(17));
  EXPECT_EQ(Ask(4018).text, Item(15));
  // Commands without a status row are not answered.
  EXPECT_FALSE(Ask(1198).answered);
  EXPECT_FALSE(Ask(4022).answered);
}

TEST_F(AppCommandsTest, TheWindowMenuValuesBringTheirDocumentForward) {
  Start();
  ManagedDoc first("First.aif", 1), second("Second.aif", 1);
  // The values are set by hand because no menu is opened here to hand them out. 4120 belongs to no
  // document; it is handled all the same and brings nothing forward, so only one line is logged.
  first.SetCommandValue(4022);
  second.SetCommandValue(4023);
  Log().clear();
  EXPECT_EQ(Send(4023), 0);
  EXPECT_EQ(Send(4120), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"front Second.aif"});
}

TEST_F(AppCommandsTest, QuitClearsThePlayListWithoutAskingAndItsCancelRefuses) {
  Start();
  mPlayList->clearAnswer = userCanceledErr;
  // The PlayList's cancel comes out of the quit as 'asrt' and not as userCanceledErr. The log line
  // lacks "asking" although the quit was asked for with 'ask '.
  EXPECT_EQ(mApplication->DoAttemptQuit('ask '), SInt32('asrt'));
  EXPECT_EQ(Log(), std::vector<std::string>{"PlayList cleared"});
  mPlayList->clearAnswer = 0;
  // From here the real manager answers, so the quit goes through its whole course and is not ended
  // by the recorder's plain 0.
  mApplication->passOn = true;
  EXPECT_EQ(mApplication->DoAttemptQuit('ask '), 0);
}

TEST_F(AppCommandsTest, APlayListFileOpensInThePlayListAndItsAddersHandTheFileToTheEditor) {
  Start();
  mApplication->passOn = true;
  FSRef listRef = File("Set.tppl", "a PlayList");
  FSSpec listSpec = SpecAtPath(PathOf(listRef));
  FInfo info{};
  info.fdType = 'TPpl';
  // The file's type is set before it is opened. The log then shows the PlayList opening it, with
  // no line for an editor being made.
  ASSERT_EQ(FSpSetFInfo(&listSpec, &info), noErr);
  EXPECT_EQ(mApplication->OpenDocument(&listRef), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"PlayList opens Set.tppl"});

  FSRef take = File("Take.aif");
  struct Case {
    const char* what;
    std::function<SInt32()> add;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"regions", [&] { return mApplication->DoAddAudioFileToPlayListByFSRef(&take, true, 0); },
       {"editor made Take.aif", "Take.aif obeys 1725", "front PlayList"}},
      {"whole file, open already", [&] { return mApplication->DoAddAudioFileToPlayListByFSRef(&take, false, 0); },
       {"Take.aif obeys 1701", "front PlayList"}},
      {"track record", [&] { return mApplication->DoAddAudioFileToPlayListByFSRef(static_cast<void*>(&take), 0); },
       {"Take.aif obeys 1718"}},
  };
  // The cases build on each other: the first one makes the editor for Take.aif, and the next two
  // find it open, so "editor made" appears once. True asks for the regions with 1725 and false for
  // the whole file with 1701. The cast to a void pointer selects the overload for a track record,
  // which sends 1718 and does not bring the PlayList forward.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    EXPECT_EQ(c.add(), 0);
    EXPECT_EQ(Log(), c.log);
  }
  // From the dialog, a sheet on the PlayList's window: each chosen file's regions.
  Log().clear();
  // The answer is prepared before the command opens the sheet. The files are handled once the
  // sheet has closed, so the events have to run before the log is compared.
  TBTest::Nav().Open({PathOf(take)});
  EXPECT_EQ(Send(1723), 0);
  TBTest::RunUntilIdle();
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_TRUE(TBTest::NavLog()[0].sheet);
  EXPECT_EQ(TBTest::NavLog()[0].parent, mPlayList->document->GetWindow());
  EXPECT_EQ(Log(), (std::vector<std::string>{"front PlayList", "Take.aif obeys 1725", "front PlayList"}));
}

TEST_F(AppCommandsTest, TheMenuWindowsBandShowsTheStateTheApplicationAnswers) {
  Start();
  ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
  Send(1313);
  Send(1373);
  for (SInt32 command : {1311, 1312, 1313, 1314}) {
    const TBTest::MenuItemState state = TBTest::MenuState(command);
    ASSERT_TRUE(state.found) << command;
    EXPECT_TRUE(state.enabled) << command;
    EXPECT_EQ(state.mark != 0, command == 1313) << command;
  }
  EXPECT_NE(TBTest::MenuState(1373).mark, 0);
  EXPECT_EQ(TBTest::MenuState(1371).mark, 0);
  // The texts start from the state after start-up: the audio control window is visible, item 2,
  // and the PlayList's window is hidden, item 32.
  EXPECT_EQ(TBTest::MenuState(4012).text, Item(2));
  EXPECT_EQ(TBTest::MenuState(4008).text, Item(32));
  EXPECT_TRUE(TBTest::MenuState(4008).enabled);
  EXPECT_TRUE(TBTest::MenuState(1201).enabled);
  EXPECT_FALSE(TBTest::MenuState(1212).enabled);
  for (SInt32 command : {1214, 1380, 1382, 11000}) EXPECT_TRUE(TBTest::MenuState(command).enabled) << command;
}

// A command that stands in two menus: the item whose menu opens takes the answer, not the first of its
// command in the menu bar.
TEST_F(AppCommandsTest, EachItemOfACommandInTwoMenusTakesItsOwnAnswer) {
  Start();
  ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
  TBTest::MenuState(1214);  // the Audio menu's round: its item enabled
  MenuRef windowMenu = TBTest::MenuState(4012).menu;
  ASSERT_NE(windowMenu, nullptr);
  // The copy is added disabled and after the Audio menu's round. If it is enabled later, that can
  // only come from the Window menu's own round below.
  ASSERT_EQ(AppendMenuItemTextWithCFString(windowMenu, CFSTR("Open Audio Input"), kMenuItemAttrDisabled, 1214, nullptr),
            noErr);
  const MenuItemIndex copy = CountMenuItems(windowMenu);
  EXPECT_FALSE(IsMenuItemEnabled(windowMenu, copy));
  TBTest::MenuState(4012);  // the Window menu's round
  EXPECT_TRUE(IsMenuItemEnabled(windowMenu, copy));
  // Taken out again so that the menu has only its own items when the test ends.
  DeleteMenuItem(windowMenu, copy);
}

TEST_F(AppCommandsTest, ScreenshotsOfTheMenuWindowWithItsMenusOpen) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    // As in the other screenshot test, the application goes before its sends window maker. Ending
    // that maker removes the editor maker with it, so the latter is installed again before the new
    // start.
    mApplication.reset();
    mSends.reset();  // its end removes every maker
    apptest::InstallEditorMaker();
    TBTest::SetColorScheme(scheme);
    Start();
    ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
    Send(1313);
    WindowRef window = mApplication->GetMenuBarWindow()->GetWindowRef();
    TBTest::MenuState(1214);  // the Audio menu's status round
    const TBTest::Image audio = TBTest::Render(window, TBTest::MenuState(1214).menu);
    EXPECT_GT(audio.width, 0) << name;
    EXPECT_TRUE(audio.Save(folder + "ApplicationAudioMenu-" + name + ".png"));
    const TBTest::Image marks = TBTest::Render(window, TBTest::MenuState(1313).menu);
    EXPECT_GT(marks.width, 0) << name;
    EXPECT_TRUE(marks.Save(folder + "ApplicationTimeDisplayMarks-" + name + ".png"));
    const TBTest::Image windows = TBTest::Render(window, TBTest::MenuState(4012).menu);
    EXPECT_GT(windows.width, 0) << name;
    EXPECT_TRUE(windows.Save(folder + "ApplicationWindowMenuTexts-" + name + ".png"));
    // With three documents, the second one current.
    const std::vector<std::unique_ptr<ManagedDoc>> documents = ThreeDocuments();
    const TBTest::Image listed = TBTest::Render(window, TBTest::MenuState(4012).menu);
    EXPECT_GT(listed.width, 0) << name;
    EXPECT_TRUE(listed.Save(folder + "ApplicationWindowMenuDocuments-" + name + ".png"));
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

TEST_F(AppCommandsTest, TheBatchProcessorAddersHandTheEditorsWholeFileToIt) {
  Start();
  mApplication->passOn = true;
  FakeBatch::Record record{File("Take.aif"), 3, nullptr};
  Log().clear();
  EXPECT_EQ(Send(1663, &record), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"editor made Take.aif", "Batch adds Take.aif at 3", "front Batch"}));
  // The item has been written back into the sender's record through the pointer that the fake gave
  // out.
  EXPECT_EQ(record.item, static_cast<void*>(mBatch));
  // A refused item is the answer, and the Batch Processor does not come forward.
  mBatch->addAnswer = kResultBadValue;
  Log().clear();
  // -1 as the position stands for the end of the list. The editor is already open from the first
  // command, so no "editor made" line appears this time.
  EXPECT_EQ(mApplication->DoAddAudioFileToBatchProcByFSRef(&record.file, -1, nullptr, 0), kResultBadValue);
  EXPECT_EQ(Log(), std::vector<std::string>{"Batch adds Take.aif at -1"});
  // From the dialog, a sheet on its window: at the end.
  mBatch->addAnswer = 0;
  Log().clear();
  TBTest::Nav().Open({PathOf(record.file)});
  EXPECT_EQ(Send(1655), 0);
  TBTest::RunUntilIdle();
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_EQ(TBTest::NavLog()[0].parent, mBatch->document->GetWindow());
  EXPECT_EQ(Log(), (std::vector<std::string>{"Batch adds Take.aif at -1", "front Batch"}));
}

TEST_F(AppCommandsTest, TheBatchProcessorsProjectChunkGoesToItsDocumentAndARefusalIsReported) {
  Start();
  ASSERT_NE(mBatch, nullptr);
  TestMemoryStream body;
  Log().clear();
  EXPECT_EQ(Send(1250, static_cast<CXStream*>(&body)), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"Batch reads its chunk"});
  // Alerts are counted from here, since start-up may have put up some of its own. A refused chunk
  // answers 0 all the same: the user is told once, and the code is not passed to the sender.
  const size_t alerts = TBTest::AlertLog().size();
  mBatch->readAnswer = kResultProjectDataNewerVersion;
  TBTest::Alert(1);
  EXPECT_EQ(Send(1250, static_cast<CXStream*>(&body)), 0);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message,
            "The project's Batch Processor settings could not be read. The Batch Processor keeps the settings it had.");
  EXPECT_EQ(Send(1250), 0) << "no stream: nothing";
}

TEST_F(AppCommandsTest, TheTeardownTakesTheOnceOnlyObjectsDownInOrderWithTheDriverSuspended) {
  Start();
  // The application deletes both objects in the reset below, so the fixture's pointers to them are
  // dropped first.
  mPlayList = nullptr;
  mBatch = nullptr;
  Log().clear();
  mApplication.reset();
  const std::vector<std::string> expected = {"PlayList deleted, the driver suspended", "generator document deleted",
                                             "window deleted", "Batch deleted", "generator document deleted",
                                             "window deleted", "burner released", "document manager window deleted",
                                             "audio control deleted", "sends window deleted"};
  ASSERT_GE(Log().size(), expected.size());
  // Lines of other objects are left out, but the expected ones are kept each time they occur. An
  // additional "window deleted", or two objects going in the other order, therefore still makes
  // the comparison fail.
  std::vector<std::string> ours;
  for (const std::string& line : Log())
    if (std::find(expected.begin(), expected.end(), line) != expected.end()) ours.push_back(line);
  EXPECT_EQ(ours, expected);
}

TEST_F(AppCommandsTest, TheMenuWindowsCommandsReachTheTable) {
  Start();
  ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
  EXPECT_TRUE(TBTest::ChooseMenuCommand(1312));
  // A command chosen from the menu arrives through the event loop, which has to run before the
  // result can be seen. The window for 4012 was shown at start-up, so choosing it once hides it.
  TBTest::RunUntilIdle();
  EXPECT_TRUE(Ask(1312).marked);
  EXPECT_TRUE(TBTest::ChooseMenuCommand(4012));
  TBTest::RunUntilIdle();
  EXPECT_FALSE(static_cast<FakeMixerWindow*>(mApplication->GetAudioControlWnd())->visible);
}

TEST_F(AppCommandsTest, TheWindowMenuListsTheDocumentsAsItOpensAndMarksTheCurrentOne) {
  // Started without the fakes, so the PlayList and the Batch Processor add no documents to the
  // list. The recorder then has 4022 and the three documents 4023 to 4025.
  Start(false);
  ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
  std::vector<std::unique_ptr<ManagedDoc>> documents = ThreeDocuments();
  TBTest::MenuState(4012);  // the Window menu's status round
  // The master-output recorder made at start-up comes first.
  const std::vector<std::string> titles = {"Master Output Recorder", "Take.aif", "Mix.wav", "Voice.aif"};
  for (size_t i = 0; i < titles.size(); ++i) {
    const TBTest::MenuItemState state = TBTest::MenuState(MenuCommand(4022 + i));
    SCOPED_TRACE(titles[i]);
    ASSERT_TRUE(state.found);
    EXPECT_EQ(state.text, titles[i]);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.mark != 0, i == 2) << "the current document is marked";
  }
  EXPECT_FALSE(TBTest::MenuState(4026).found);
  Log().clear();
  EXPECT_TRUE(TBTest::ChooseMenuCommand(4023));
  TBTest::RunUntilIdle();
  // The front window's document passes it on to the application.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Mix.wav obeys 4023", "front Take.aif"}));
  // A document gone leaves the menu at the next round.
  documents.pop_back();
  // The last document, Voice.aif, was just deleted, and its value 4025 leaves the menu with it.
  // The menu is rebuilt when it opens, so a round has to be asked for before the item is looked
  // up.
  TBTest::MenuState(4012);
  EXPECT_FALSE(TBTest::MenuState(4025).found);
  // A window retitled shows its new title at the next round.
  documents[1]->NameDocWindow(CFSTR("Final Mix.wav"));
  TBTest::MenuState(4012);
  // The recorder holds 4022, so the document at index 1 of the vector stands at 4022 + 2.
  EXPECT_EQ(TBTest::MenuState(4024).text, "Final Mix.wav");
}

// The application's project chunk over the fakes' blocks (four bytes each) and the real recorder, bus and
// output manager.
class AppProjectDataTest : public AppCommandsTest {
protected:
  using Bytes = apptest::Bytes;
  static Bytes BE(UInt32 inValue) {
    // The chunk is big-endian whatever the machine is: 1 is written as 0, 0, 0, 1.
    return {UInt8(inValue >> 24), UInt8(inValue >> 16), UInt8(inValue >> 8), UInt8(inValue)};
  }
  static Bytes Cat(std::initializer_list<Bytes> inParts) {
    Bytes all;
    for (const Bytes& part : inParts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  static UInt32 FloatBits(float inValue) {
    UInt32 bits = 0;
    // Copies the bits without converting the number: 1.1f gives 0x3F8CCCCD, the four bytes that
    // stand for the version in the chunk.
    std::memcpy(&bits, &inValue, sizeof bits);
    return bits;
  }
  Bytes Write() {
    TestMemoryStream stream;
    UInt32 length = 0;
    EXPECT_EQ(mApplication->WriteProjectData(&stream, &length), 0);
    // The length reported to the caller has to agree with the bytes really written, and each test
    // that writes a chunk checks this along the way.
    EXPECT_EQ(length, UInt32(stream.GetLength()));
    return apptest::BytesOf(stream);
  }
  Bytes OutputManagerBlock() {
    TestMemoryStream stream;
    EXPECT_EQ(mApplication->GetAudioGeneratorManager()->GetAudioOutputManager()->WriteProjectData(&stream, nullptr), 0);
    return apptest::BytesOf(stream);
  }
  SInt16 Read(const Bytes& inBytes) {
    TestMemoryStream stream(inBytes);
    return mApplication->ReadProjectData(&stream, nullptr);
  }
};

TEST_F(AppProjectDataTest, TheChunkHoldsTheModesTheFlaggedBlocksAndTheEffectsWindow) {
  Start();
  Send(1373);  // level mode 2
  Send(1314);  // time mode 3
  static_cast<FakeMixerWindow*>(mApplication->GetAudioControlWnd())->visible = true;
  mSends->last->bounds = Rect{10, 20, 300, 400};
  mSends->last->visible = false;
  const Bytes chunk = Write();
  ASSERT_GT(chunk.size(), 44u);
  // Nine values of four bytes: the ID, the version, the level mode, the time mode, a flag and
  // block for the audio control window, a flag and block for the document manager window, and the
  // recorder's flag at offset 32. The modes count from 0, so 1373 gives 2 and 1314 gives 3.
  EXPECT_EQ(Bytes(chunk.begin(), chunk.begin() + 36),
            Cat({BE('Tph+'), BE(FloatBits(1.1f)), BE(2), BE(3), BE(1), BE('WinV'), BE(1), BE('WinH'), BE(1)}));
  // The effects window comes last: a four-byte flag and its bounds as four 16-bit numbers, top,
  // left, bottom, right. 300 is 1 * 256 + 44 and 400 is 1 * 256 + 144.
  EXPECT_EQ(Bytes(chunk.end() - 12, chunk.end()), Cat({BE(0), {0, 10, 0, 20, 1, 44, 1, 144}}));

  // The effects window visible is written 1.
  mSends->last->visible = true;
  const Bytes visible = Write();
  EXPECT_EQ(Bytes(visible.end() - 12, visible.end() - 8), BE(1));
}

TEST_F(AppProjectDataTest, ReadingBackRestoresTheStateAndReplacesTheRecorderWithAWorkingOne) {
  Start();
  Send(1372);
  Send(1313);
  mSends->last->bounds = Rect{10, 20, 300, 400};
  mSends->last->visible = false;
  static_cast<FakeMixerWindow*>(mApplication->GetAudioControlWnd())->visible = true;
  const Bytes chunk = Write();

  // Everything that was saved is set to something else first, so a value found again below must
  // have come from the chunk.
  Send(1371);
  Send(1311);
  mSends->last->bounds = Rect{0, 0, 50, 50};
  mSends->last->visible = true;
  static_cast<FakeMixerWindow*>(mApplication->GetAudioControlWnd())->visible = false;
  // a new document has a new unique ID (its address may be the old one's, freed just before)
  const UInt32 old = mApplication->GetMasterOutRecDoc()->GetUniqueID();
  Log().clear();
  EXPECT_EQ(Read(chunk), 0);
  EXPECT_TRUE(Ask(1372).marked);
  EXPECT_TRUE(Ask(1313).marked);
  EXPECT_FALSE(mSends->last->visible) << "saved hidden, back hidden";
  EXPECT_EQ(mSends->last->bounds.bottom, 300);
  EXPECT_EQ(mSends->last->bounds.right, 400);
  EXPECT_TRUE(static_cast<FakeMixerWindow*>(mApplication->GetAudioControlWnd())->visible);
  EXPECT_EQ(Log(), (std::vector<std::string>{"audio control reads", "document manager window reads"}));
  ASSERT_NE(mApplication->GetMasterOutRecDoc(), nullptr);
  EXPECT_NE(mApplication->GetMasterOutRecDoc()->GetUniqueID(), old);
  EXPECT_NE(mApplication->GetMasterOutRecDoc()->GetWindow(), nullptr);
  // Reading replaces the recorder, and the driver must not be left suspended by it.
  EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter()->GetSuspendCount(), 0);
  EXPECT_EQ(Write(), chunk) << "the state read writes the same chunk again";
}

TEST_F(AppProjectDataTest, RefusedAndDamagedChunksReturnTheirCodeAndLeaveAWorkingRecorder) {
  Start();
  const Bytes chunk = Write();
  Bytes otherID = chunk;
  otherID[3] = '-';
  Bytes newer = chunk;
  const Bytes version12 = BE(FloatBits(1.2f));
  // The version stands behind the four bytes of the ID. The ID itself was changed in its last
  // character only, from 'Tph+' to 'Tph-'.
  std::copy(version12.begin(), version12.end(), newer.begin() + 4);
  // Set after the chunk was written, so the chunk holds another level mode and reading it by
  // mistake would move the mark.
  Send(1372);  // the state that a refused chunk must not change
  const UInt32 old = mApplication->GetMasterOutRecDoc()->GetUniqueID();
  struct Case {
    const char* what;
    Bytes bytes;
    SInt16 code;
  };
  const Case cases[] = {
      {"another ID", otherID, kResultProjectDataOtherType},
      {"version 1.2", newer, kResultProjectDataNewerVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.bytes), c.code);
    EXPECT_TRUE(Ask(1372).marked) << "nothing changed";
    EXPECT_EQ(mApplication->GetMasterOutRecDoc()->GetUniqueID(), old);
  }
  // Byte 30 lies inside the document manager window's value or what follows it, before the
  // recorder's flag at 32 is complete. The read fails before it replaces the recorder, which keeps
  // its unique ID.
  EXPECT_NE(Read(Bytes(chunk.begin(), chunk.begin() + 30)), 0) << "cut before the recorder";
  EXPECT_EQ(mApplication->GetMasterOutRecDoc()->GetUniqueID(), old);
  // Cut anywhere after the recorder's flag: a code, and a recorder that works.
  for (size_t length = 36; length < chunk.size(); length += std::max<size_t>(1, (chunk.size() - 36) / 23)) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    // The cuts run from just after the flag to just before the end, in steps of a 23rd of the rest
    // but at least one byte. With 266 bytes the step is 230 / 23 = 10 and the cuts are at 36, 46
    // and so on up to 256. The full length is left out, as that read would succeed.
    EXPECT_NE(Read(Bytes(chunk.begin(), chunk.begin() + SInt64(length))), 0);
    ASSERT_NE(mApplication->GetMasterOutRecDoc(), nullptr);
    EXPECT_NE(mApplication->GetMasterOutRecDoc()->GetWindow(), nullptr);
    EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter()->GetSuspendCount(), 0);
  }
}

TEST_F(AppProjectDataTest, FlagsAnswerForTheObjectsThereAre) {
  Start(false);  // no mixer windows, no effects window
  const Bytes written = Write();
  // A flag of 0 has no block behind it, so without the mixer windows the recorder's flag moves up
  // from offset 32 to 24. The last twelve bytes, the effects window's flag and bounds, are written
  // as zeros and not left out.
  EXPECT_EQ(Bytes(written.begin() + 16, written.begin() + 28), Cat({BE(0), BE(0), BE(1)}));
  EXPECT_EQ(Bytes(written.end() - 12, written.end()), Bytes(12, 0));
  // A flagged window block without the window: 5924.
  Bytes withWindow = Cat({Bytes(written.begin(), written.begin() + 16), BE(1), BE('WinV'),
                          Bytes(written.begin() + 20, written.end())});
  // The four bytes of the 0 flag at offset 16 have been replaced by a set flag with its 'WinV'
  // block. Nothing here can take that block, and the read refuses the chunk.
  EXPECT_EQ(Read(withWindow), kProjectDataTypeMismatch);
  // The recorder's, the bus's and the output manager's flags 0: a new recorder all the same, set up as
  // at start-up, and the bus and the output manager as they were.
  const Bytes noRecorder = Cat({Bytes(written.begin(), written.begin() + 24), BE(0), BE(0), BE(0), Bytes(12, 0)});
  const UInt32 old = mApplication->GetMasterOutRecDoc()->GetUniqueID();
  // Taken before the read, to be compared with the same block after it. The chunk has 24 bytes up
  // to the two window flags, three flags of 0 and twelve zeros for the effects window.
  const Bytes outputs = OutputManagerBlock();
  EXPECT_EQ(Read(noRecorder), 0);
  ASSERT_NE(mApplication->GetMasterOutRecDoc(), nullptr);
  EXPECT_NE(mApplication->GetMasterOutRecDoc()->GetUniqueID(), old);
  EXPECT_NE(mApplication->GetMasterOutRecDoc()->GetWindow(), nullptr);
  // Without an output-manager block the system's output manager is not touched.
  EXPECT_EQ(OutputManagerBlock(), outputs);
}

TEST_F(AppProjectDataTest, TheClosingChunkCarriesThePlayList) {
  Start();
  TestMemoryStream saved;
  EXPECT_EQ(Send(1248, static_cast<CXStream*>(&saved)), 0);
  const Bytes body = apptest::BytesOf(saved);
  // Sixteen bytes: the ID, the version, the flag and the PlayList's own four.
  EXPECT_EQ(body, Cat({BE('Tph+'), BE(FloatBits(1.1f)), BE(1), BE('PLst')}));
  struct Case {
    const char* what;
    Bytes bytes;
    SInt32 code;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"its block", body, 0, {"PlayList reads"}},
      {"flag 0", Cat({BE('Tph+'), BE(FloatBits(1.1f)), BE(0)}), 0, {}},
      {"another ID", Cat({BE('Tph-'), BE(FloatBits(1.1f)), BE(0)}), kResultProjectDataOtherType, {}},
      {"version 1.2", Cat({BE('Tph+'), BE(FloatBits(1.2f)), BE(0)}), kResultProjectDataNewerVersion, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    TestMemoryStream stream(c.bytes);
    EXPECT_EQ(mApplication->ProjectLoadEnd(&stream), c.code);
    // An empty log for the refused chunks shows that the ID and the version are checked before the
    // PlayList is touched.
    EXPECT_EQ(Log(), c.log);
  }
  // Called directly, a null stream is an error. This differs from the command row 1248, which
  // answers 0 when it is sent without one.
  EXPECT_EQ(mApplication->ProjectSaveEnd(nullptr), kResultBadValue);
  EXPECT_EQ(mApplication->WriteProjectData(nullptr, nullptr), kResultBadValue);
}

TEST_F(AppProjectDataTest, WithoutAPlayListASetFlagLeavesItsBlockUnread) {
  Start(false);
  TestMemoryStream saved;
  EXPECT_EQ(mApplication->ProjectSaveEnd(&saved), 0);
  EXPECT_EQ(apptest::BytesOf(saved), Cat({BE('Tph+'), BE(FloatBits(1.1f)), BE(0)}));
  TestMemoryStream flagged(Cat({BE('Tph+'), BE(FloatBits(1.1f)), BE(1), BE('PLst')}));
  EXPECT_EQ(mApplication->ProjectLoadEnd(&flagged), 0);
  // The marker stands right behind the three values of the header. The four bytes of the block are
  // left in the stream, and the load still counts as a success.
  EXPECT_EQ(flagged.GetMarker(), 12);
}

TEST_F(AppProjectDataTest, RepeatedLoadsWhileTheDeviceRendersNeverReachADeletedRecorder) {
  Start(false);
  const Bytes chunk = Write();
  // The null device renders the master bus, the recorder on its list, on its own thread meanwhile.
  for (int load = 0; load < 20; ++load) {
    ASSERT_EQ(Read(chunk), 0) << load;
    // Every load replaces the recorder, and the pause lets the rendering thread work with the new
    // one before the next load takes it away again.
    TBTest::RunFor(0.01);
  }
  ASSERT_NE(mApplication->GetMasterOutRecDoc(), nullptr);
  EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter()->GetSuspendCount(), 0);
}

TEST_F(AppProjectDataTest, AProjectBringsTheStateBackAfterTheProgramStartsAgain) {
  const std::string path = Path("files/session.prj");
  const Rect bounds{120, 140, 420, 700};
  {
    Start(false);
    Send(1372);
    Send(1314);
    CAudioMasterOutRecDoc* recorder = mApplication->GetMasterOutRecDoc();
    ASSERT_NE(recorder, nullptr);
    recorder->Show();
    ASSERT_EQ(SetWindowBounds(recorder->GetWindow(), kWindowStructureRgn, &bounds), noErr);
    // The two gains differ from each other, so a load that exchanged the channels would be
    // noticed.
    CAudioGenerator::SetGainMsg left{0.25f}, right{0.5f};
    CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
    ASSERT_EQ(bus->DoSetChannelGain(&left, 0), 0);
    ASSERT_EQ(bus->DoSetChannelGain(&right, 1), 0);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           static_cast<CFIndex>(path.size()), false);
    ASSERT_EQ(CProjectManager::GetProjectManager()->DoSaveAs(url, false), 0);
    CFRelease(url);
    ASSERT_EQ(mApplication->DoQuit('ask '), 0);
    // The first application must be gone before the second one starts, so that what is found
    // afterwards can only come from the file.
    mApplication.reset();
  }
  Start(false);
  // Checked before the project is opened: were 1372 marked already, the test after the load would
  // prove nothing.
  EXPECT_TRUE(Ask(1371).marked) << "a new start has the default modes";
  FSRef file = RefOf(path);
  ASSERT_EQ(CProjectManager::GetProjectManager()->DoCommand(kProjectCmd_OpenFile, &file), 0);
  EXPECT_TRUE(Ask(1372).marked);
  EXPECT_TRUE(Ask(1314).marked);
  CAudioMasterOutRecDoc* recorder = mApplication->GetMasterOutRecDoc();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->IsDocWndVisible());
  Rect restored{};
  ASSERT_EQ(GetWindowBounds(recorder->GetWindow(), kWindowStructureRgn, &restored), noErr);
  EXPECT_EQ(restored.top, bounds.top);
  EXPECT_EQ(restored.left, bounds.left);
  EXPECT_EQ(restored.bottom, bounds.bottom);
  EXPECT_EQ(restored.right, bounds.right);
  float left = 0, right = 0;
  CAudioGeneratorManager::GetAudioManager()->GetChannelGain(&left, &right);
  // 0.25 and 0.5 are exact as floats, so the file cannot have rounded them.
  EXPECT_FLOAT_EQ(left, 0.25f);
  EXPECT_FLOAT_EQ(right, 0.5f);
}

}  // namespace
}  // namespace tph::test
