// The recorder documents on the bundle's nib, with recording files in a sandbox: the input recorder's and
// the master-output recorder's initialisation, the record marker, the menu state while locked, the OK
// button and message 201, the master-output recorder kept by closing and by hide-all and its window shown
// and hidden through the application's 4016, failures undone, teardowns whose recorder refuses to stop or
// to let go of its file, and the project bodies byte for byte, read back, refused and cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/DocumentDoubles.h"
#include "Application/Documents/CXDocWindow.h"
#include "Application/GeneratorDocDoubles.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/RecorderDocDoubles.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::Bytes;
using apptest::BytesOf;
using apptest::RecorderCommands;
using apptest::SentCommand;
using apptest::TestInputRecorderDoc;
using apptest::TestMasterOutRecDoc;
using apptest::Text;
using tph::test::TestMemoryStream;

namespace {

std::string Title(CDocument& inDocument) {
  CFStringRef title = inDocument.GetDescriptor();
  std::string text = cftest::UTF8(title);
  CFRelease(title);
  return text;
}

bool Enabled(CCommandHandler& inHandler, SInt32 inCommand) {
  Boolean enabled = false;
  Boolean marked = false;
  Str255 text = {0};
  inHandler.AskForCommandStatus(inCommand, enabled, marked, text);
  return enabled;
}

std::string PathOf(CAudioRecorder& inRecorder) {
  CFStringRef path = inRecorder.GetFullPathName();
  std::string text = cftest::UTF8(path);
  if (path != nullptr) CFRelease(path);
  return text;
}

// The bundle's nibs on the headless host, recording files in the sandbox, a master bus, the router
// (without a device), the time poller and an application routing 1205 and 4016.
class CAudioRecorderDocTest : public tph::test::RecordingSandbox {
protected:
  void SetUp() override {
    tph::test::RecordingSandbox::SetUp();
    TBTest::Reset();
    TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
    CXDocWindow::SetDisposeOnClosingWndFlag(true);
    RecorderCommands().clear();
    apptest::RecorderFaultToInject() = {};
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
    gAudioManager = &mBus;
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    mApplication = std::make_unique<apptest::RecorderApplication>();
  }
  void TearDown() override {
    mApplication.reset();
    apptest::RecorderFaultToInject() = {};
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    gAudioManager = nullptr;
    TBTest::Reset();
    tph::test::RecordingSandbox::TearDown();
  }
  UInt32 OnBus() const { return mBus.GetNumOfAudioGenerators(0) + mBus.GetNumOfAudioGenerators(1); }
  static UInt32 Documents() { return CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(); }

  CAudioManager mBus;
  std::unique_ptr<apptest::RecorderApplication> mApplication;
};

TEST_F(CAudioRecorderDocTest, AnInputRecorderRecordsTheLiveInputFromTheBussAuxiliaryList) {
  TestInputRecorderDoc first;
  ASSERT_EQ(first.Initialize(4), noErr);
  EXPECT_EQ(Title(first), "Input Recorder");
  EXPECT_TRUE(first.IsDocWndVisible());
  auto* recorder = static_cast<CAudioInputRecorder*>(first.GetAudioRecorder());
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(first.GetAudioGeneratorRef(), recorder);
  EXPECT_EQ(recorder->GetAudioManager(), &mBus);
  EXPECT_EQ(recorder->IsInAuxiliaryList(), 1);
  EXPECT_EQ(recorder->GetNumOfInsertEffects(), 4u);
  EXPECT_TRUE(recorder->IsAudioGeneratorOn());
  ASSERT_NE(recorder->GetAudioInput(), nullptr);
  EXPECT_TRUE(recorder->GetAudioInput()->IsAudioGeneratorOn());
  EXPECT_TRUE(std::filesystem::exists(PathOf(*recorder))) << "a new recording file waits";
  EXPECT_EQ(first.CountLinksTo(CTimePoller::GetTimePoller()), 1u);
  EXPECT_NE(first.GetSendsButton(), nullptr);
  EXPECT_EQ(first.GetType(), kAudioInputRecorderDocType);
  EXPECT_EQ(first.GetProjectClientIDCode(), 5u);
  EXPECT_EQ(Text(first.GetTypeDescriptor()), "Input Recorder");
  // The recorder turned on once, last (what it sends itself as it sets up is its own).
  ASSERT_FALSE(RecorderCommands().empty());
  EXPECT_EQ(RecorderCommands().back(), (SentCommand{kAudioGenCmd_TurnOn, 1}));
  EXPECT_EQ(std::count_if(RecorderCommands().begin(), RecorderCommands().end(),
                          [](const SentCommand& s) { return s.command == kAudioGenCmd_TurnOn; }),
            1);

  // A second one with an empty chain: its own title, and the sends button of its (empty) chain.
  TestInputRecorderDoc second;
  ASSERT_EQ(second.Initialize(&mBus, 0), noErr);
  EXPECT_EQ(Title(second), "Input Recorder 2");
  EXPECT_NE(second.GetSendsButton(), nullptr);
  EXPECT_EQ(OnBus(), 2u);
  EXPECT_EQ(second.Initialize(&mBus, 0), kResultBadValue) << "initialised once";
  EXPECT_EQ(OnBus(), 2u);

  // A window without the sends button's placeholder: the document simply has none.
  TestInputRecorderDoc plain;
  plain.noSendsPlaceholder = true;
  ASSERT_EQ(plain.Initialize(&mBus, 2), noErr);
  EXPECT_EQ(plain.GetSendsButton(), nullptr);
  EXPECT_TRUE(plain.GetAudioRecorder()->IsAudioGeneratorOn());

  // The base's name of its kind.
  CAudioRecorderDoc& base = second;
  EXPECT_EQ(Text(base.CAudioRecorderDoc::GetTypeDescriptor()), "Recorder");
}

TEST_F(CAudioRecorderDocTest, TheRecordMarkerAndTheMenuStateWhileLocked) {
  TestInputRecorderDoc idle;
  EXPECT_TRUE(idle.ObeyCommand(kRecorderDocCmd_AddRecMarker, nullptr)) << "handled without a recorder";
  EXPECT_TRUE(RecorderCommands().empty());

  TestInputRecorderDoc document;
  ASSERT_EQ(document.Initialize(2), noErr);
  auto* recorder = static_cast<CAudioRecorder*>(document.GetAudioRecorder());
  RecorderCommands().clear();
  apptest::LastRecorderMarker() = MarkerPositionParams{-1, 9, 9, nullptr, nullptr};
  EXPECT_TRUE(document.ObeyCommand(kRecorderDocCmd_AddRecMarker, nullptr));
  EXPECT_EQ(RecorderCommands(), (std::vector<SentCommand>{{kGenCmd_AddMarker, -1}}));
  EXPECT_EQ(apptest::LastRecorderMarker().markerID, 0);
  EXPECT_EQ(apptest::LastRecorderMarker().name, nullptr);
  EXPECT_EQ(recorder->CountRecMarkers(), 1u);

  // Unlocked: the marker and the generator commands enabled; locked: every item disabled.
  const SInt32 commands[] = {kRecorderDocCmd_AddRecMarker, 1199, kGenDocCmd_Close, 1206, kCmd_HideDocument, 'svas'};
  for (SInt32 command : commands) EXPECT_TRUE(Enabled(document, command)) << command;
  document.LockCmds();
  for (SInt32 command : commands) EXPECT_FALSE(Enabled(document, command)) << command;
  document.UnlockCmds();
}

TEST_F(CAudioRecorderDocTest, TheOKButtonAndMessage201EndTheRecordingAndCloseTheInputRecorder) {
  for (bool asMessage : {false, true}) {
    SCOPED_TRACE(asMessage ? "message 201" : "the OK button");
    auto* document = new TestInputRecorderDoc();
    ASSERT_EQ(document->Initialize(2), noErr);
    const std::string file = PathOf(*document->GetAudioRecorder());
    RecorderCommands().clear();
    if (asMessage)
      EXPECT_EQ(document->ListenToMessageFromController(kRecorderDocCmd_OK, nullptr), 0);
    else
      EXPECT_TRUE(document->ObeyCommand(kRecorderDocCmd_OK, nullptr));
    EXPECT_EQ(Documents(), 0u) << "the document is gone";
    EXPECT_EQ(OnBus(), 0u);
    ASSERT_FALSE(RecorderCommands().empty());
    EXPECT_EQ(RecorderCommands().front(), (SentCommand{kRecorderCmd_ReleaseFile, -1}));
    EXPECT_FALSE(std::filesystem::exists(file)) << "a file without a frame goes";
  }
  // The base lets go of the file and keeps the document.
  TestMasterOutRecDoc master;
  ASSERT_EQ(master.Initialize(0), noErr);
  RecorderCommands().clear();
  EXPECT_EQ(master.CAudioRecorderDoc::ListenToMessageFromController(kRecorderDocCmd_OK, nullptr), 0);
  ASSERT_FALSE(RecorderCommands().empty());
  EXPECT_EQ(RecorderCommands().front(), (SentCommand{kRecorderCmd_ReleaseFile, -1}));
  EXPECT_EQ(Documents(), 1u);
}

TEST_F(CAudioRecorderDocTest, TheMasterOutputRecorderStaysHiddenOnTheBusAndIsNeverClosed) {
  TestMasterOutRecDoc document;
  ASSERT_EQ(document.Initialize(0), noErr);
  EXPECT_EQ(Title(document), "Master Output Recorder");
  EXPECT_FALSE(document.IsDocWndVisible());
  auto* recorder = static_cast<CAudioMasterOutRec*>(document.GetAudioRecorder());
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->GetAudioManager(), &mBus);
  EXPECT_EQ(recorder->IsInAuxiliaryList(), 0);
  EXPECT_EQ(mBus.GetAudioMasterOutRecorder(), recorder);
  EXPECT_TRUE(recorder->IsAudioGeneratorOn());
  EXPECT_EQ(document.GetSendsButton(), nullptr);
  EXPECT_EQ(document.GetProjectManagerOfClient(), nullptr);
  EXPECT_EQ(document.GetProjectClientIDCode(), 4u);
  EXPECT_EQ(Text(document.GetTypeDescriptor()), "Output Recorder");

  // Closed by command, by "clos" and by the application: it stays.
  for (SInt32 command : std::vector<SInt32>{kCmd_CloseDocument, kGenDocCmd_Close, 'clos'})
    EXPECT_TRUE(document.ObeyCommand(command, nullptr)) << command;
  EXPECT_EQ(document.DoClose(), noErr);
  EXPECT_EQ(Documents(), 1u);

  // 1240 asks the application (4016), which shows the hidden window, then hides the front one.
  document.ObeyCommand(kMasterOutRecDocCmd_ShowHide, nullptr);
  EXPECT_EQ(mApplication->showHideRequests, 1);
  EXPECT_TRUE(document.IsDocWndVisible());
  // Hide-all leaves it out, and hides an input recorder beside it.
  TestInputRecorderDoc input;
  ASSERT_EQ(input.Initialize(0), noErr);
  apptest::RecorderApplication::HideAllDocuments();
  EXPECT_TRUE(document.IsDocWndVisible());
  EXPECT_FALSE(input.IsDocWndVisible());
  document.GetDocWindow()->Select();
  document.ObeyCommand(kMasterOutRecDocCmd_ShowHide, nullptr);
  EXPECT_FALSE(document.IsDocWndVisible());

  // 1241: a new file; the OK button: a new file, then the window toggled; message 201: stop, a new file,
  // the window selected and toggled.
  struct Case {
    const char* name;
    bool message;
    SInt32 command;
    std::vector<SentCommand> sent;
    bool visibleAfter;
  };
  const Case cases[] = {
      {"1241", false, kMasterOutRecDocCmd_NextFile, {{kRecorderCmd_NextFile, -1}}, false},
      {"the OK button", false, kRecorderDocCmd_OK, {{kRecorderCmd_NextFile, -1}}, true},
      {"message 201 when visible", true, kRecorderDocCmd_OK, {{kGenCmd_Stop, -1}, {kRecorderCmd_NextFile, -1}}, false},
      {"message 201 when hidden", true, kRecorderDocCmd_OK, {{kGenCmd_Stop, -1}, {kRecorderCmd_NextFile, -1}}, true},
  };
  for (const Case& c : cases) {
    RecorderCommands().clear();
    if (c.message)
      EXPECT_EQ(document.ListenToMessageFromController(c.command, nullptr), 0) << c.name;
    else
      EXPECT_TRUE(document.ObeyCommand(c.command, nullptr)) << c.name;
    std::vector<SentCommand> sent;
    for (const SentCommand& s : RecorderCommands())
      if (s.command == kRecorderCmd_NextFile || s.command == kGenCmd_Stop || s.command == kRecorderCmd_ReleaseFile)
        sent.push_back(s);  // what the recorder then does to itself is not the document's
    EXPECT_EQ(sent, c.sent) << c.name;
    EXPECT_EQ(document.IsDocWndVisible(), c.visibleAfter) << c.name;
  }
}

TEST_F(CAudioRecorderDocTest, AFailingInitializeIsShownAndLeavesNothingAttached) {
  struct Case {
    const char* name;
    bool master;
    bool noWindow;
    void (*arrange)();
    SInt32 result;  // 0: any code (the recording file's own)
  };
  const Case cases[] = {
      {"input recorder without a window", false, true, [] {}, err_NilPointer},
      {"input recorder without a poller", false, false, [] { CTimePoller::DisposeTimePollerStaticInstance(); },
       kResultMissingObject},
      {"input recorder without a factory", false, false,
       [] { CAudioFileFactory::DisposeAudioFileFactoryStaticInstance(); }, 0},
      {"master-output recorder without a window", true, true, [] {}, err_NilPointer},
      {"master-output recorder without a poller", true, false, [] { CTimePoller::DisposeTimePollerStaticInstance(); },
       kResultMissingObject},
  };
  const auto expectResult = [](SInt32 inResult, const Case& inCase) {
    if (inCase.result != 0) {
      EXPECT_EQ(inResult, inCase.result) << inCase.name;
    } else {
      EXPECT_NE(inResult, noErr) << inCase.name;
    }
  };
  for (const Case& c : cases) {
    c.arrange();
    const size_t shown = TBTest::AlertLog().size();
    TBTest::Alert(1);
    {
      std::unique_ptr<CAudioRecorderDoc> document;
      if (c.master) {
        auto* master = new TestMasterOutRecDoc();
        document.reset(master);
        master->noWindow = c.noWindow;
        expectResult(master->Initialize(&mBus, 0), c);
      } else {
        auto* input = new TestInputRecorderDoc();
        document.reset(input);
        input->noWindow = c.noWindow;
        expectResult(input->Initialize(&mBus, 2), c);
      }
      EXPECT_EQ(document->GetAudioRecorder(), nullptr) << c.name;
      EXPECT_EQ(OnBus(), 0u) << c.name;
      EXPECT_EQ(mBus.GetAudioMasterOutRecorder(), nullptr) << c.name;
      EXPECT_EQ(document->CountControllers(), 0u) << c.name;
      EXPECT_EQ(TBTest::AlertLog().size(), shown + 1) << c.name;
      // Keys reach no recorder.
      EXPECT_EQ(document->HandleKeyDown(' ', 49, 0, 0), err_NilPointer) << c.name;
    }
    if (CTimePoller::GetTimePoller() == nullptr) {
      ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    }
    if (CAudioFileFactory::GetAudioFileFactory() == nullptr) {
      ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
    }
  }
  gAudioManager = nullptr;
  TestInputRecorderDoc input;
  EXPECT_EQ(input.Initialize(4), err_NilPointer);
  TestMasterOutRecDoc master;
  EXPECT_EQ(master.Initialize(0), err_NilPointer);
}

TEST_F(CAudioRecorderDocTest, TheTeardownRunsEveryStepWhenTheRecorderRefuses) {
  struct Case {
    const char* name;
    apptest::RecorderFault fault;
  };
  const Case cases[] = {
      {"refusing to stop", {kAudioGenCmd_TurnOn, 0}},
      {"refusing to let go of its file", {kRecorderCmd_ReleaseFile, -1}},
  };
  for (const Case& c : cases) {
    for (bool master : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (master ? ", master-output recorder" : ", input recorder"));
      apptest::RecorderFaultToInject() = {};
      {
        std::unique_ptr<CAudioRecorderDoc> document;
        if (master) {
          auto* made = new TestMasterOutRecDoc();
          document.reset(made);
          ASSERT_EQ(made->Initialize(0), noErr);
        } else {
          auto* made = new TestInputRecorderDoc();
          document.reset(made);
          ASSERT_EQ(made->Initialize(2), noErr);
        }
        EXPECT_EQ(OnBus(), 1u);
        apptest::RecorderFaultToInject() = c.fault;
        RecorderCommands().clear();
      }
      // Both steps were asked for, whatever the first answered.
      EXPECT_EQ(std::count(RecorderCommands().begin(), RecorderCommands().end(), SentCommand{kAudioGenCmd_TurnOn, 0}),
                1);
      EXPECT_EQ(std::count(RecorderCommands().begin(), RecorderCommands().end(),
                           SentCommand{kRecorderCmd_ReleaseFile, -1}),
                1);
      EXPECT_EQ(OnBus(), 0u);
      EXPECT_EQ(mBus.GetAudioMasterOutRecorder(), nullptr);
      // A poll after the document went reaches nothing of it (the sanitizer sees a stale receiver).
      TBTest::RunFor(0.1);
    }
  }
  apptest::RecorderFaultToInject() = {};
}

// A recording ended from inside the document's own key handler (the recorder's listeners answer the
// pause key by ending it): the document closes, and neither the recorder nor the window is touched after
// they went.
TEST_F(CAudioRecorderDocTest, ADocumentClosedFromInsideItsOwnKeyHandlerLeavesNothing) {
  struct Case {
    const char* name;
    SInt32 command;
    bool keyDown;  // else a typed character
    char character;
    UInt32 keyCode;
  };
  const Case cases[] = {
      {"return (pause)", kGenCmd_SwitchPause, true, '\r', 36},
      {"space (play/stop)", kGenCmd_SwitchPlay, true, ' ', 49},
      {"\"*\" (record)", kGenCmd_Record, false, '*', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* document = new TestInputRecorderDoc();
    ASSERT_EQ(document->Initialize(2), noErr);
    apptest::AfterRecorderCommand() = [document, command = c.command](SInt32 inCommand) {
      if (inCommand == command) document->ListenToMessageFromController(kRecorderDocCmd_OK, nullptr);
    };
    CXDocWindow* window = document->GetDocWindow();
    const OSStatus result = c.keyDown ? window->HandleKeyDown(nullptr, c.character, c.keyCode, 0, 0)
                                      : window->HandleKeyPress(nullptr, c.character, c.keyCode, 0, 0);
    apptest::AfterRecorderCommand() = nullptr;
    EXPECT_EQ(result, noErr);
    EXPECT_EQ(Documents(), 0u);
    EXPECT_EQ(OnBus(), 0u);
    TBTest::RunFor(0.1);  // the window's pending disposal, and a poll that must reach nothing of it
  }
}

// The project bodies of both recorders byte for byte, then read back into new documents.
TEST_F(CAudioRecorderDocTest, TheProjectBodiesRoundTrip) {
  apptest::FakeSendsWindowMaker maker;
  struct Case {
    const char* name;
    bool master;
    bool sendsOrVisible;  // the input recorder's sends window, the master-output recorder's window
  };
  const Case cases[] = {
      {"input recorder without a sends window", false, false},
      {"input recorder with its sends window", false, true},
      {"master-output recorder hidden", true, false},
      {"master-output recorder visible", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMemoryStream stream;
    Rect stored{};
    const UInt32 slots = c.master ? 0 : 3;
    {
      std::unique_ptr<CAudioRecorderDoc> document;
      if (c.master) {
        auto* made = new TestMasterOutRecDoc();
        document.reset(made);
        ASSERT_EQ(made->Initialize(slots), noErr);
        if (c.sendsOrVisible) document->Show();
      } else {
        auto* made = new TestInputRecorderDoc();
        document.reset(made);
        ASSERT_EQ(made->Initialize(slots), noErr);
        if (c.sendsOrVisible) document->ObeyCommand(kGenDocCmd_ShowHideSends, nullptr);
      }
      Rect bounds{130, 150, 370, 510};
      document->GetDocWindow()->SetGlobalBounds(bounds);
      document->GetDocWindow()->GetGlobalBounds(stored);
      UInt32 length = 0;
      ASSERT_EQ(document->WriteProjectData(&stream, &length), noErr);
      EXPECT_EQ(length, stream.GetLength());
    }
    const Bytes bytes = BytesOf(stream);
    ASSERT_GT(bytes.size(), 24u);
    const unsigned char type = c.master ? 4 : 5;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0, 0, 0, type, 0x3F, 0x8C, 0xCC, 0xCD}));
    const Bytes rect{static_cast<unsigned char>(stored.top >> 8), static_cast<unsigned char>(stored.top),
                     static_cast<unsigned char>(stored.left >> 8), static_cast<unsigned char>(stored.left),
                     static_cast<unsigned char>(stored.bottom >> 8), static_cast<unsigned char>(stored.bottom),
                     static_cast<unsigned char>(stored.right >> 8), static_cast<unsigned char>(stored.right)};
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 16), rect);
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 20), (Bytes{0, 0, 0, static_cast<unsigned char>(slots)}));
    if (c.master) {
      EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0, 0, 0, static_cast<unsigned char>(c.sendsOrVisible)}));
    } else if (c.sendsOrVisible) {
      // 1, the sends window's bounds (the fake's), visible.
      EXPECT_EQ(Bytes(bytes.end() - 16, bytes.end()),
                (Bytes{0, 0, 0, 1, 0, 100, 0, 200, 1, 44, 2, 88, 0, 0, 0, 1}));
    } else {
      EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0, 0, 0, 0}));
    }

    TestMemoryStream back(bytes);
    std::unique_ptr<CAudioRecorderDoc> copy;
    if (c.master)
      copy = std::make_unique<TestMasterOutRecDoc>();
    else
      copy = std::make_unique<TestInputRecorderDoc>();
    UInt32 read = 0;
    ASSERT_EQ(copy->ReadProjectData(&back, &read), noErr);
    EXPECT_EQ(read, bytes.size());
    ASSERT_NE(copy->GetAudioRecorder(), nullptr);
    EXPECT_EQ(copy->GetAudioRecorder()->GetNumOfInsertEffects(), slots);
    Rect placed{};
    copy->GetDocWindow()->GetGlobalBounds(placed);
    EXPECT_EQ(placed.top, stored.top);
    EXPECT_EQ(placed.left, stored.left);
    if (c.master) {
      EXPECT_EQ(copy->IsDocWndVisible(), c.sendsOrVisible);
    } else if (c.sendsOrVisible) {
      EXPECT_TRUE(copy->IsMixerWndVisible());
    }
  }
}

TEST_F(CAudioRecorderDocTest, RefusedAndDamagedBodiesMakeNothingAndLoseNothing) {
  TestMemoryStream stream;
  {
    TestInputRecorderDoc document;
    ASSERT_EQ(document.Initialize(3), noErr);
    ASSERT_EQ(document.WriteProjectData(&stream, nullptr), noErr);
  }
  const Bytes good = BytesOf(stream);
  struct Case {
    const char* name;
    size_t at;
    unsigned char value;
    SInt32 result;
  };
  const Case cases[] = {
      {"a master-output recorder's body", 3, 4, kResultProjectDataOtherType},
      {"version 1.2", 7, 0x9A, kResultProjectDataNewerVersion},  // 3F 99 99 9A
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    bytes[c.at] = c.value;
    if (c.at == 7) {
      bytes[5] = 0x99;
      bytes[6] = 0x99;
    }
    TestMemoryStream in(bytes);
    TestInputRecorderDoc document;
    EXPECT_EQ(document.ReadProjectData(&in, nullptr), c.result) << c.name;
    EXPECT_EQ(document.GetDocWindow(), nullptr) << c.name;
    EXPECT_EQ(document.GetAudioRecorder(), nullptr) << c.name;
  }

  // A count of 40 slots is read as 32.
  {
    Bytes bytes = good;
    bytes[19] = 40;
    TestMemoryStream in(bytes);
    TestInputRecorderDoc document;
    // The recorder is made with 32 slots; its own data then holds the chain it wrote.
    EXPECT_EQ(document.ReadProjectData(&in, nullptr), noErr);
    EXPECT_EQ(document.initializedSlots, std::vector<UInt32>{kMaxGeneratorDocEffectSlots});
  }

  // Cut at every length: a code, never a crash, nothing left on the bus after.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    TestMemoryStream in(bytes);
    {
      TestInputRecorderDoc document;
      EXPECT_NE(document.ReadProjectData(&in, nullptr), noErr) << "cut at " << cut;
    }
    EXPECT_EQ(OnBus(), 0u) << "cut at " << cut;
  }
  // And the null stream.
  TestInputRecorderDoc document;
  EXPECT_EQ(document.ReadProjectData(nullptr, nullptr), kResultBadValue);
  EXPECT_EQ(document.WriteProjectData(nullptr, nullptr), kResultBadValue);
  EXPECT_EQ(document.WriteProjectData(&stream, nullptr), static_cast<SInt16>(err_NilPointer)) << "no recorder";
}

}  // namespace
