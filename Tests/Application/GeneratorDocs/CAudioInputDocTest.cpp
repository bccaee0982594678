// The audio input document on the bundle's nib: its initialisation and window titles, its menu state, the
// sends button, a failing initialisation shown and undone, a teardown whose "off" command fails, the OK
// button, and its project body.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/DocumentDoubles.h"
#include "Application/Documents/CXDocWindow.h"
#include "Application/GeneratorDocDoubles.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::BytesOf;
using apptest::Log;
using apptest::Text;
using tph::test::TestMemoryStream;

namespace {

using apptest::Bytes;

// An input whose "off" command fails, as a generator in trouble answers.
class RefusingInput : public CAudioInput {
public:
  // Only a turn-on command whose parameter byte is 0, meaning "off", throws. Turning on (byte 1)
  // and a null parameter go to the base class, so a document can initialise normally with this
  // input and meets the failure only at teardown.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    if (inCommand == kAudioGenCmd_TurnOn && ioParam != nullptr && *static_cast<UInt8*>(ioParam) == 0)
      Throw_(kResultBadValue);
    return CAudioInput::DoCommandSelf(inCommand, ioParam);
  }
};

// Run after every command the document's input took, as its listeners hear it (empty: nothing).
std::function<void(SInt32)>& AfterInputCommand() {
  // The hook is one function-local static shared by every ListenedInput in the process, so a test
  // that sets it must clear it again before the objects it captured are used up.
  static std::function<void(SInt32)> after;
  return after;
}

class ListenedInput : public CAudioInput {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    // The result is stored before the hook runs, because the hook may delete this input. After
    // that only the local result is read, and the hook itself lives in the static, not in the
    // object.
    const SInt16 result = CAudioInput::DoCommandSelf(inCommand, ioParam);
    if (const auto& after = AfterInputCommand()) after(inCommand);  // this input may be gone after it
    return result;
  }
};

// Replaces the document's two factory methods, so a test chooses the window and the input that
// Initialize works with. Both choices must be made before Initialize is called; noWindow can be
// set until then, the refusing input only through the constructor.
class TestInputDoc : public CAudioInputDoc {
public:
  explicit TestInputDoc(bool inRefuseOff = false) : mRefuseOff(inRefuseOff) {}
  using CAudioGeneratorDoc::GetSendsButton;
  bool noWindow = false;

protected:
  CXDocWindow* NewDocWindow() override { return noWindow ? nullptr : CAudioInputDoc::NewDocWindow(); }
  CAudioInput* NewAudioInput() override {
    // The cast gives both branches the common type CAudioInput*, since the two input classes are
    // siblings and neither pointer converts to the other.
    return mRefuseOff ? static_cast<CAudioInput*>(new RefusingInput()) : new ListenedInput();
  }

private:
  bool mRefuseOff;
};

// GetDescriptor hands over a string the caller must release, so the text is copied out first.
std::string Title(CDocument& inDocument) {
  CFStringRef title = inDocument.GetDescriptor();
  std::string text = cftest::UTF8(title);
  CFRelease(title);
  return text;
}

// Adds nothing to the base fixture, which supplies mBus and OnBus(); it only gives these tests
// their own suite name.
class CAudioInputDocTest : public apptest::GeneratorDocFixture {};

TEST_F(CAudioInputDocTest, InitializeMakesAShownWindowAndARunningInputOnTheBus) {
  TestInputDoc first;
  ASSERT_EQ(first.Initialize(4), noErr);
  EXPECT_EQ(Title(first), "Audio Input");
  EXPECT_TRUE(first.IsDocWndVisible());
  CAudioInput* input = first.GetAudioInput();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->IsAudioGeneratorOn());
  EXPECT_EQ(input->GetAudioManager(), &mBus);
  EXPECT_EQ(input->GetNumOfInsertEffects(), 4u);
  EXPECT_EQ(input->GetBufferFrames(), kAudioInputDocBufferFrames);
  EXPECT_EQ(first.CountLinksTo(CTimePoller::GetTimePoller()), 1u);
  EXPECT_EQ(Text(first.GetTypeDescriptor()), "Audio Input");
  EXPECT_EQ(first.GetProjectClientIDCode(), 3u);

  TestInputDoc second;
  // This overload is given the bus explicitly. The first document is still alive, so this one
  // takes number 2 in its title and the bus holds two inputs.
  ASSERT_EQ(second.Initialize(&mBus, 2), noErr);
  EXPECT_EQ(Title(second), "Audio Input 2");
  EXPECT_EQ(OnBus(), 2u);
  // Initialising again (a project read into a running document) keeps the running input.
  EXPECT_EQ(second.Initialize(&mBus, 2), kResultBadValue);
  EXPECT_EQ(OnBus(), 2u);
  EXPECT_TRUE(second.GetAudioInput()->IsAudioGeneratorOn());

  // The sends button opens and closes the sends window.
  apptest::FakeSendsWindowMaker maker;
  ASSERT_NE(second.GetSendsButton(), nullptr);
  // Stands in for a click. The same button toggles: the first message shows the sends window, the
  // second hides it again.
  second.GetSendsButton()->BroadcastFirstMessage();
  ASSERT_NE(maker.last, nullptr);
  EXPECT_TRUE(maker.last->visible);
  EXPECT_EQ(maker.last->title, "Audio Input 2 - Effx");
  second.GetSendsButton()->BroadcastFirstMessage();
  EXPECT_FALSE(maker.last->visible);
}

TEST_F(CAudioInputDocTest, TheSaveCommandsAreDisabled) {
  TestInputDoc document;
  ASSERT_EQ(document.Initialize(4), noErr);
  for (SInt32 command : {5, 6, 7}) {
    // Each flag starts at the opposite of the expected answer, so an untouched flag fails the
    // test. The document must also return true for a disabled command, which shows that it
    // answered for it.
    Boolean enabled = true;
    Boolean marked = false;
    Str255 text = {0};
    EXPECT_TRUE(document.AskForCommandStatus(command, enabled, marked, text)) << command;
    EXPECT_FALSE(enabled) << command;
  }
  Boolean enabled = false;
  Boolean marked = false;
  Str255 text = {0};
  EXPECT_TRUE(document.AskForCommandStatus('svas', enabled, marked, text));
  EXPECT_TRUE(enabled);
}

TEST_F(CAudioInputDocTest, AFailingInitializeIsShownAndLeavesNothingAttached) {
  struct Case {
    const char* name;
    bool noWindow;
    void (*arrange)();
    SInt32 result;
  };
  // Each case removes one thing Initialize depends on: the window, the router or the poller. The
  // lambdas capture nothing, so they convert to the plain function pointer in Case.
  const Case cases[] = {
      {"no window", true, [] {}, err_NilPointer},
      {"no router", false, [] { CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance(); }, kResultNoCurrentDriver},
      {"no poller", false, [] { CTimePoller::DisposeTimePollerStaticInstance(); }, kResultMissingObject},
  };
  for (const Case& c : cases) {
    c.arrange();
    // The alert log is compared by growth, so alerts from earlier cases do not count: exactly one
    // more entry is expected per failure.
    const size_t shown = TBTest::AlertLog().size();
    TBTest::Alert(1);
    {
      TestInputDoc document;
      document.noWindow = c.noWindow;
      EXPECT_EQ(document.Initialize(&mBus, 4), c.result) << c.name;
      EXPECT_EQ(document.GetAudioInput(), nullptr) << c.name;
      EXPECT_EQ(OnBus(), 0u) << c.name;
      EXPECT_EQ(document.CountControllers(), 0u) << c.name;
      EXPECT_EQ(TBTest::AlertLog().size(), shown + 1) << c.name;
    }
    // Puts back whatever the case disposed of, so that the next case fails for its own reason and
    // not for this one's.
    if (CAudioDriverRouter::GetAudioDriverRouter() == nullptr) {
      ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    }
    if (CTimePoller::GetTimePoller() == nullptr) {
      ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    }
  }
  // The overload without a bus argument depends on gAudioManager, so clearing it must yield a
  // nil-pointer error.
  gAudioManager = nullptr;
  TestInputDoc document;
  EXPECT_EQ(document.Initialize(4), err_NilPointer);
}

TEST_F(CAudioInputDocTest, TheTeardownRunsEveryStepWhenTheInputRefusesToStop) {
  {
    // True selects RefusingInput, whose exception is raised when the closing brace below destroys
    // the document.
    TestInputDoc document(true);
    ASSERT_EQ(document.Initialize(4), noErr);
    EXPECT_EQ(OnBus(), 1u);
  }
  // Zero shows that the refused "off" did not keep the teardown from taking the input off the bus.
  EXPECT_EQ(OnBus(), 0u);
  // A poll after the document went reaches nothing of it (the sanitizer sees a stale receiver).
  TBTest::RunFor(0.1);
}

TEST_F(CAudioInputDocTest, TheOKButtonClosesTheDocument) {
  apptest::ClosingApplication application;
  // Made with new because closing deletes the document. After ObeyCommand the pointer is stale, so
  // the checks below ask only the application, the static document list and the bus.
  auto* document = new TestInputDoc();
  ASSERT_EQ(document->Initialize(4), noErr);
  EXPECT_TRUE(document->ObeyCommand(kCmd_DocumentOK, nullptr));
  ASSERT_EQ(application.requests.size(), 1u);
  EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 0u);
  EXPECT_EQ(OnBus(), 0u);
}

// The document closed by its input's listeners while the input runs a command the document sent it (from
// its keys, its transport commands): the document goes, and the input is not touched after it went.
TEST_F(CAudioInputDocTest, ADocumentClosedWhileItsInputRunsACommandLeavesNothing) {
  apptest::ClosingApplication application;
  struct Case {
    const char* name;
    SInt32 command;
    std::function<void(TestInputDoc&)> send;
  };
  const Case cases[] = {
      {"return (pause)", kGenCmd_SwitchPause,
       [](TestInputDoc& d) { d.GetDocWindow()->HandleKeyDown(nullptr, '\r', 36, 0, 0); }},
      {"space (play/stop)", kGenCmd_SwitchPlay,
       [](TestInputDoc& d) { d.GetDocWindow()->HandleKeyDown(nullptr, ' ', 49, 0, 0); }},
      {"right arrow released", kGenCmd_StopFastForward,
       [](TestInputDoc& d) { d.GetDocWindow()->HandleKeyUp(nullptr, 0, 124, 0, 0); }},
      {"\"*\" (record)", kGenCmd_Record,
       [](TestInputDoc& d) { d.GetDocWindow()->HandleKeyPress(nullptr, '*', 0, 0, 0); }},
      {"the play command", kGenCmd_Play, [](TestInputDoc& d) { d.ObeyCommand(kGenDocCmd_Play, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* document = new TestInputDoc();
    ASSERT_EQ(document->Initialize(2), noErr);
    // Installed after Initialize, so set-up commands cannot trigger it. The comparison also
    // matters during the close: the teardown sends the input further commands, which must not
    // close the document a second time.
    AfterInputCommand() = [document, command = c.command](SInt32 inCommand) {
      if (inCommand == command) document->ObeyCommand(kCmd_DocumentOK, nullptr);
    };
    c.send(*document);
    // The lambda still holds a pointer to the deleted document, so it is dropped before the next
    // case creates and initialises its own.
    AfterInputCommand() = nullptr;
    EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 0u);
    EXPECT_EQ(OnBus(), 0u);
    TBTest::RunFor(0.1);  // the window's pending disposal, and a poll that must reach nothing of it
  }
}

TEST_F(CAudioInputDocTest, TheProjectBodyRoundTripsAndOtherTypesAreRefused) {
  TestMemoryStream stream;
  Rect stored{};
  {
    TestInputDoc document;
    ASSERT_EQ(document.Initialize(3), noErr);
    Rect bounds{120, 140, 360, 500};
    document.GetDocWindow()->SetGlobalBounds(bounds);
    // The bounds are read back from the window, so the later comparison uses what the window
    // really took, not what was asked for.
    document.GetDocWindow()->GetGlobalBounds(stored);
    UInt32 length = 0;
    ASSERT_EQ(document.WriteProjectData(&stream, &length), noErr);
    EXPECT_EQ(length, stream.GetLength());
  }
  const Bytes bytes = BytesOf(stream);
  // Guards the slices below: the header reaches byte 20 and the last four bytes must lie beyond
  // it.
  ASSERT_GT(bytes.size(), 24u);
  // Big-endian fields: type 3, then the version as a 32-bit float, where 3F 8C CC CD is 1.1. The
  // window bounds fill bytes 8 to 15, and the slot count 3 follows at byte 16.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0, 0, 0, 3, 0x3F, 0x8C, 0xCC, 0xCD}));
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 20), (Bytes{0, 0, 0, 3}));
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0, 0, 0, 0}));  // no sends window

  TestInputDoc copy;
  // Writing left the marker at the end, so it goes back to the start. The copy was never
  // initialised: reading the body creates its window and input with the stored three slots.
  stream.SetMarker(0, streamFrom_Start);
  ASSERT_EQ(copy.ReadProjectData(&stream, nullptr), noErr);
  ASSERT_NE(copy.GetAudioInput(), nullptr);
  EXPECT_EQ(copy.GetAudioInput()->GetNumOfInsertEffects(), 3u);
  Rect placed{};
  copy.GetDocWindow()->GetGlobalBounds(placed);
  EXPECT_EQ(placed.top, stored.top);
  EXPECT_EQ(placed.left, stored.left);

  // A master-output recorder's body: refused before anything is made.
  Bytes other = bytes;
  // Byte 3 is the low byte of the big-endian type, so this turns type 3 into type 4 and leaves the
  // rest of the body valid.
  other[3] = 4;
  TestInputDoc refused;
  TestMemoryStream otherStream(other);
  EXPECT_EQ(refused.ReadProjectData(&otherStream, nullptr), kResultProjectDataOtherType);
  EXPECT_EQ(refused.GetDocWindow(), nullptr);
  EXPECT_EQ(refused.GetAudioInput(), nullptr);
}

TEST_F(CAudioInputDocTest, ScreenshotsOfTheInputAndOutputWindows) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    // Set before any window is created, so each pass builds and renders its windows in one scheme.
    TBTest::SetColorScheme(scheme);
    for (CFStringRef window : {CFSTR("CAudioInputDoc"), CFSTR("CAudioInputRecorderDoc"), CFSTR("CAudioMasterOutRecDoc")}) {
      // Built straight from the nib without a document, so the picture shows the bare layout.
      CXDocWindow plain(window, CFSTR("AudioInputOutput"), nullptr);
      ASSERT_NE(plain.GetWindowRef(), nullptr) << cftest::UTF8(window);
      plain.Show();
      const TBTest::Image image = TBTest::Render(plain.GetWindowRef());
      EXPECT_TRUE(image.Save(folder + "AudioInputOutput-" + cftest::UTF8(window) + "-" + name + ".png"));
    }
    // Two input documents: the second cascaded on the first, titled with its number.
    TestInputDoc first;
    // Both documents end with the loop body, so the numbering starts afresh and the second is
    // "Audio Input 2" in the dark pass too.
    ASSERT_EQ(first.Initialize(4), noErr);
    TestInputDoc second;
    ASSERT_EQ(second.Initialize(4), noErr);
    Rect a{};
    Rect b{};
    first.GetDocWindow()->GetGlobalBounds(a);
    second.GetDocWindow()->GetGlobalBounds(b);
    EXPECT_TRUE(b.top > a.top && b.left > a.left) << name;
    EXPECT_EQ(Title(second), "Audio Input 2");
    EXPECT_TRUE(TBTest::Render(first.GetWindow()).Save(folder + "AudioInputDocuments-first-" + name + ".png"));
    EXPECT_TRUE(TBTest::Render(second.GetWindow()).Save(folder + "AudioInputDocuments-second-" + name + ".png"));
  }
}

}  // namespace
