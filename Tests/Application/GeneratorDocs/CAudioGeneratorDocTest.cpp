// The generator document base: the keyboard transport, the shared commands and their menu state, the
// sends window through a fake maker, the look-ups over the list of generator documents, closing through
// the application, and the project chunk body's frame byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/DocumentDoubles.h"
#include "Application/Documents/CXDocWindow.h"
#include "Application/GeneratorDocDoubles.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Shell/CXApplication.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::BytesOf;
using apptest::Log;
using apptest::Text;
using apptest::RecordingGenerator;
using apptest::TestGeneratorDoc;
using tph::test::TestMemoryStream;

namespace {

using apptest::Bytes;

// What a handler says about one menu command: whether it knows the command at all, whether the
// item is enabled, and the item's text.
struct MenuAnswer {
  bool answered = false;
  bool enabled = false;
  std::string text;
};

// Everything starts as false or empty, so a command the handler leaves unanswered reads as
// disabled and without text. The mark is asked for because the call needs it, and then dropped.
MenuAnswer Ask(CCommandHandler& inHandler, SInt32 inCommand) {
  Boolean enabled = false;
  Boolean marked = false;
  Str255 text = {0};
  MenuAnswer answer;
  answer.answered = inHandler.AskForCommandStatus(inCommand, enabled, marked, text);
  answer.enabled = enabled;
  // Str255 is a Pascal string: the length is in byte 0 and the characters follow with no
  // terminator. "Show Undo History" has 17 in text[0] and its letters from text[1] on.
  answer.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
  return answer;
}

// The braces at the calls refuse narrowing, so constants must fit a byte and computed values need
// their UInt8 cast there.
void Append(Bytes& ioBytes, std::initializer_list<unsigned char> inMore) { ioBytes.insert(ioBytes.end(), inMore); }

// Stands on the plain shell fixture, not on GeneratorDocFixture, so the tests here don't get the
// master bus, router and time poller which that one sets up.
class CAudioGeneratorDocTest : public apptest::ShellFixture {};

// Each row goes to a document with a recording generator and to one without. The table checks the
// key's answer together with the exact list of commands that reached the generator.
TEST_F(CAudioGeneratorDocTest, KeysDriveTheGeneratorsTransport) {
  enum Handler { kPress, kDown, kUp };
  struct Case {
    const char* name;
    Handler handler;
    char character;
    UInt32 keyCode;
    UInt32 modifiers;
    SInt32 result;
    SInt32 command;  // 0: none sent
  };
  // M, m and the star are matched by character and come with key code 0; return, enter and the
  // arrows are matched by key code and come with character 0. 0x200 is the shift modifier: it
  // turns winding into a marker jump on key down, but leaves the stop on key up as it is.
  const Case cases[] = {
      {"M adds a marker", kPress, 'M', 0, 0, noErr, kGenCmd_AddMarker},
      {"m adds a marker", kPress, 'm', 0, 0, noErr, kGenCmd_AddMarker},
      {"star records", kPress, '*', 0, 0, noErr, kGenCmd_Record},
      {"another character passes", kPress, 'x', 0, 0, eventNotHandledErr, 0},
      {"return pauses", kDown, 0, 36, 0, noErr, kGenCmd_SwitchPause},
      {"enter pauses", kDown, 0, 76, 0, noErr, kGenCmd_SwitchPause},
      {"space plays or stops", kDown, ' ', 49, 0, noErr, kGenCmd_SwitchPlay},
      {"left winds back", kDown, 0, 123, 0, noErr, kGenCmd_StartFastBackward},
      {"shift left goes to the previous marker", kDown, 0, 123, 0x200, noErr, kGenCmd_PreviousMarker},
      {"right winds on", kDown, 0, 124, 0, noErr, kGenCmd_StartFastForward},
      {"shift right goes to the next marker", kDown, 0, 124, 0x200, noErr, kGenCmd_NextMarker},
      {"another key down passes", kDown, 'a', 0, 0, eventNotHandledErr, 0},
      {"left up stops winding back", kUp, 0, 123, 0x200, noErr, kGenCmd_StopFastBackward},
      {"right up stops winding on", kUp, 0, 124, 0, noErr, kGenCmd_StopFastForward},
      {"space up passes", kUp, ' ', 49, 0, eventNotHandledErr, 0},
  };
  TestGeneratorDoc document;
  TestGeneratorDoc without;
  document.generator = std::make_unique<RecordingGenerator>();
  for (const Case& c : cases) {
    auto send = [&c](CCommandHandler& inTo) {
      switch (c.handler) {
        case kPress: return inTo.HandleKeyPress(c.character, c.keyCode, c.modifiers, 0);
        case kDown: return inTo.HandleKeyDown(c.character, c.keyCode, c.modifiers, 0);
        default: return inTo.HandleKeyUp(c.character, c.keyCode, c.modifiers, 0);
      }
    };
    // The generator keeps adding to this list, so without the clear a row would also see the
    // commands of the rows before it.
    document.generator->commands.clear();
    EXPECT_EQ(send(document), c.result) << c.name;
    EXPECT_EQ(document.generator->commands, c.command != 0 ? std::vector<SInt32>{c.command} : std::vector<SInt32>{})
        << c.name;
    // The code is the same for keys that would otherwise pass: 'x' answers eventNotHandledErr with
    // a generator and err_NilPointer without one, so the missing generator outweighs the key.
    EXPECT_EQ(send(without), err_NilPointer) << c.name << " without a generator";
  }
  // The marker goes as a whole record of zeros (at the current position, the default name); a thrown code
  // in the generator is not the key's concern.
  const MarkerPositionParams& marker = document.generator->marker;
  // The double's record starts with -1, 9 and 9, so the zeros here can only come from a record the
  // M key sent. The later rows leave it alone, as only kGenCmd_AddMarker writes it.
  EXPECT_EQ(marker.markerID, 0);
  EXPECT_EQ(marker.channelCode, 0u);
  EXPECT_EQ(marker.position, 0u);
  EXPECT_EQ(marker.name, nullptr);
  // From here on the double records the play command and then throws kResultBadValue instead of
  // passing it to the base class.
  document.generator->failCommand = kGenCmd_SwitchPlay;
  EXPECT_EQ(document.GetDocWindow()->HandleKeyDown(nullptr, ' ', 49, 0, 0), noErr);
}

TEST_F(CAudioGeneratorDocTest, CommandsGoToTheGeneratorTheHistoryAndTheWindow) {
  struct Case {
    const char* name;
    SInt32 command;
    // The complete list expected at the generator; empty for commands that must not reach it.
    std::vector<SInt32> sent;
  };
  const Case cases[] = {
      {"play", kGenDocCmd_Play, {kGenCmd_Play}},
      {"stop", kGenDocCmd_Stop, {kGenCmd_Stop}},
      {"record", kGenDocCmd_Record, {kGenCmd_Record}},
      {"clear the history", kGenDocCmd_ClearUndoHistory, {}},
      {"show the history", kGenDocCmd_ShowHideUndoHistory, {}},
      {"redraw", kGenDocCmd_Redraw, {}},
  };
  TestGeneratorDoc document;
  TestGeneratorDoc without;
  document.generator = std::make_unique<RecordingGenerator>();
  for (const Case& c : cases) {
    document.generator->commands.clear();
    EXPECT_TRUE(document.ObeyCommand(c.command, nullptr)) << c.name;
    EXPECT_EQ(document.generator->commands, c.sent) << c.name;
    EXPECT_TRUE(without.ObeyCommand(c.command, nullptr)) << c.name << " without a generator or history";
  }
  // Shown first, and asserted visible, so that the hide command below has a state to change.
  document.Show();
  ASSERT_TRUE(document.IsDocWndVisible());
  EXPECT_TRUE(document.ObeyCommand(kCmd_HideDocument, nullptr));
  EXPECT_FALSE(document.IsDocWndVisible());
}

// InitUndoRedoManager isn't called here, so every undo and redo fails. The command still counts as
// handled, and the user learns of the failure from the alert.
TEST_F(CAudioGeneratorDocTest, UndoAndRedoFailuresAreShownAndHandled) {
  struct Case {
    SInt32 command;
    const char* message;
  };
  const Case cases[] = {
      {11, "The last change could not be undone."},
      {'undo', "The last change could not be undone."},
      {kAppCmd_Redo, "The change could not be redone."},
      {'redo', "The change could not be redone."},
  };
  TestGeneratorDoc document;
  for (const Case& c : cases) {
    // The answer is queued before the command, because the alert comes up and must be answered
    // inside ObeyCommand.
    TBTest::Alert(1);
    EXPECT_TRUE(document.ObeyCommand(c.command, nullptr)) << c.command;
    // An assertion rather than an expectation, since back() on an empty log would be undefined.
    ASSERT_FALSE(TBTest::AlertLog().empty()) << c.command;
    EXPECT_EQ(TBTest::AlertLog().back().message, c.message) << c.command;
  }
}

TEST_F(CAudioGeneratorDocTest, CloseAsksTheApplicationWithARequest) {
  apptest::ClosingApplication application;
  for (SInt32 command : {SInt32{kCmd_CloseDocument}, SInt32{kGenDocCmd_Close}}) {
    // On the heap because closing deletes the document; one on the stack would be destroyed a
    // second time at the end of its scope.
    auto* document = new TestGeneratorDoc();
    Log().clear();
    EXPECT_TRUE(document->ObeyCommand(command, nullptr)) << command;
    ASSERT_FALSE(application.requests.empty());
    EXPECT_TRUE(application.requests.back().attempt);
    EXPECT_FALSE(application.requests.back().flag);
    // The document is gone by now, so only its address may be compared. The request can still be
    // read because the application stored a copy before it closed the document.
    EXPECT_EQ(application.requests.back().document, document);
    EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 0u) << command;
    EXPECT_NE(std::find(Log().begin(), Log().end(), "generator document deleted"), Log().end());
  }
  // The close box of the window: the document goes with it.
  auto* document = new TestGeneratorDoc();
  // The pointer must not be used after this call.
  document->GetDocWindow()->Close();
  EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 0u);
}

TEST_F(CAudioGeneratorDocTest, WithoutAnApplicationTheDocumentStays) {
  TestGeneratorDoc document;
  // With no application to take the request nothing gets deleted, which is why this document can
  // live on the stack. The direct call reports the missing application; the menu command below
  // still answers that it was handled.
  EXPECT_EQ(document.CloseGeneratorDoc(false), err_NilPointer);
  EXPECT_TRUE(document.ObeyCommand(kGenDocCmd_Close, nullptr));
  EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 1u);
}

TEST_F(CAudioGeneratorDocTest, MenuStateFollowsTheLockAndTheObjects) {
  struct Case {
    SInt32 command;
    // The state expected while commands are unlocked; under the lock every row must be disabled.
    bool enabled;
  };
  const Case cases[] = {
      {1199, true},
      {kGenDocCmd_Close, true},
      {1206, true},
      {kCmd_HideDocument, true},
      {kGenDocCmd_ClearUndoHistory, false},     // an empty history
      {kGenDocCmd_ShowHideUndoHistory, false},  // no drawer
      {kGenDocCmd_ShowHideSends, false},        // no sends window
      {11, false},
      {kAppCmd_Redo, false},
  };
  TestGeneratorDoc document;
  // Gives the document a history with nothing in it, so the clear command is disabled for being
  // empty and not for lack of a history.
  ASSERT_EQ(document.InitUndoRedoManager(), noErr);
  // The unlocked round has to come first, as nothing in the loop takes the lock off again.
  for (bool locked : {false, true}) {
    if (locked) document.LockCmds();
    for (const Case& c : cases) {
      const MenuAnswer answer = Ask(document, c.command);
      // The lock only disables: a locked document must still answer for its commands. The close
      // command, for example, is answered in both rounds, enabled in the first and disabled in the
      // second.
      EXPECT_TRUE(answer.answered) << c.command;
      EXPECT_EQ(answer.enabled, c.enabled && !locked) << c.command << (locked ? " locked" : "");
    }
  }
  EXPECT_FALSE(Ask(document, 'abcd').answered);
  EXPECT_TRUE(Ask(document, 'svas').answered);

  // The history drawer's texts.
  apptest::FakeUndoDrawerMaker drawers;
  // The loop left the document locked, and the enabled check on the shown drawer below would fail
  // under the lock.
  document.UnlockCmds();
  ASSERT_EQ(document.CreateUndoRedoWindow(), noErr);
  EXPECT_EQ(Ask(document, kGenDocCmd_ShowHideUndoHistory).text, "Show Undo History");
  EXPECT_TRUE(document.ObeyCommand(kGenDocCmd_ShowHideUndoHistory, nullptr));
  EXPECT_TRUE(drawers.last->visible);
  const MenuAnswer shown = Ask(document, kGenDocCmd_ShowHideUndoHistory);
  EXPECT_TRUE(shown.enabled);
  EXPECT_EQ(shown.text, "Hide Undo History");
  EXPECT_TRUE(document.ObeyCommand(kGenDocCmd_ShowHideUndoHistory, nullptr));
  EXPECT_FALSE(drawers.last->visible);
}

TEST_F(CAudioGeneratorDocTest, TheSendsWindowCyclesThroughItsStates) {
  // Declared before the document so that it is destroyed after it: its destructor resets the
  // application seams.
  apptest::FakeSendsWindowMaker maker;
  TestGeneratorDoc document;
  // The four slots make the double build a sends chain, which the sends window can't be made
  // without.
  document.generator = std::make_unique<RecordingGenerator>(4);
  ASSERT_NE(document.generator->GetAudioSendsManager(), nullptr);
  // The menu item is disabled while there is no window, yet the command itself works and makes
  // one.
  EXPECT_FALSE(Ask(document, kGenDocCmd_ShowHideSends).enabled);

  // None: made, shown and selected, for the document and its generator's chain.
  EXPECT_TRUE(document.ObeyCommand(kGenDocCmd_ShowHideSends, nullptr));
  // Kept to compare with maker.last later: a second call of the maker would replace maker.last.
  apptest::FakeSendsWindow* window = maker.last;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(maker.handler, &document);
  EXPECT_EQ(maker.sends, document.generator->GetAudioSendsManager());
  EXPECT_TRUE(window->visible && window->selected);
  EXPECT_EQ(Ask(document, kGenDocCmd_ShowHideSends).text, "Hide Effects Sends");
  // Visible, not selected: only brought to the front; then hidden.
  window->selected = false;
  EXPECT_EQ(Ask(document, kGenDocCmd_ShowHideSends).text, "Bring Effects Sends to Front");
  EXPECT_TRUE(document.ObeyCommand(kGenDocCmd_ShowHideSends, nullptr));
  EXPECT_TRUE(window->visible && window->selected);
  // Visible and selected (the sends button's message): hidden.
  EXPECT_EQ(document.ListenToMessageFromController(kGenDocMsg_SendsButton, nullptr), 0);
  EXPECT_FALSE(window->visible);
  // Hiding keeps the window, so the item stays enabled and offers to show it, unlike at the start
  // when there was none.
  EXPECT_EQ(Ask(document, kGenDocCmd_ShowHideSends).text, "Show Effects Sends");
  EXPECT_TRUE(Ask(document, kGenDocCmd_ShowHideSends).enabled);
  // Hidden: shown and selected, the same window.
  EXPECT_TRUE(document.ObeyCommand(kGenDocCmd_ShowHideSends, nullptr));
  EXPECT_EQ(maker.last, window);
  EXPECT_TRUE(window->visible && window->selected);
  EXPECT_TRUE(document.IsMixerWndVisible());

  // A window going by itself is forgotten.
  EXPECT_EQ(document.UnregisterCaller(window), noErr);
  EXPECT_EQ(document.GetAudioSendsMixerWnd(), nullptr);
  delete window;
}

TEST_F(CAudioGeneratorDocTest, TheSendsWindowIsTitledAfterTheDocument) {
  apptest::FakeSendsWindowMaker maker;
  TestGeneratorDoc document;
  document.generator = std::make_unique<RecordingGenerator>(2);
  // Named before the window exists, so the first title is taken when the window is made; the
  // renaming further down must reach a window that is already there.
  document.NameDocWindow(CFSTR("Take"));
  ASSERT_EQ(document.CreateAudioSendsMixerWnd(), noErr);
  EXPECT_EQ(maker.last->title, "Take - Effx");
  document.NameDocWindow(CFSTR("Second Take"));
  EXPECT_EQ(maker.last->title, "Second Take - Effx");
  EXPECT_EQ(document.CreateAudioSendsMixerWnd(), noErr);  // kept, not made again
  Log().clear();
}

TEST_F(CAudioGeneratorDocTest, ASendsWindowThatCannotBeMadeLeavesNothing) {
  struct Case {
    const char* name;
    bool maker;
    UInt32 slots;  // 0: a generator without a sends chain
    bool generator;
    // Having no generator is not an error, though no window comes of it; a generator without a
    // chain, or a missing maker, is one.
    SInt32 result;
  };
  const Case cases[] = {
      {"no generator", true, 0, false, noErr},
      {"no sends chain", true, 0, true, err_NilPointer},
      {"no maker", false, 4, true, err_NilPointer},
  };
  for (const Case& c : cases) {
    // Held by pointer so that it is installed only for the rows that want it. Its destructor
    // resets the seams at the end of each pass, so the last row really runs without a maker.
    std::unique_ptr<apptest::FakeSendsWindowMaker> maker;
    if (c.maker) maker = std::make_unique<apptest::FakeSendsWindowMaker>();
    TestGeneratorDoc document;
    if (c.generator) document.generator = std::make_unique<RecordingGenerator>(c.slots);
    EXPECT_EQ(document.CreateAudioSendsMixerWnd(), c.result) << c.name;
    // The command counts as handled even when the window can't be made.
    EXPECT_TRUE(document.ObeyCommand(kGenDocCmd_ShowHideSends, nullptr)) << c.name;
    EXPECT_EQ(document.GetAudioSendsMixerWnd(), nullptr) << c.name;
    EXPECT_FALSE(Ask(document, kGenDocCmd_ShowHideSends).enabled) << c.name;
  }
}

TEST_F(CAudioGeneratorDocTest, TheListFindsDocumentsByFileValueAndType) {
  // FSPathMakeRef needs files that exist, so two of the bundle's nib files are borrowed.
  const std::string path = apptest::Nibs() + "/MainMenu/MainMenu.ui";
  const std::string other = apptest::Nibs() + "/TestDocument/Document.ui";
  FSRef file{};
  FSRef otherFile{};
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(other.c_str()), &otherFile, nullptr), noErr);

  TestGeneratorDoc withoutFile(3);
  TestGeneratorDoc withFile(1);
  withFile.hasFile = true;
  withFile.file = file;
  withFile.SetCommandValue(4022);
  EXPECT_NE(withoutFile.GetUniqueID(), withFile.GetUniqueID());
  EXPECT_EQ(withFile.GetProjectClientIDCode(), 1u);

  FSRef noFile{};
  // Without a file the double falls back to the base class, whose answer is this code.
  EXPECT_EQ(withoutFile.GetFileSpecifier(&noFile), kResultNotImplemented);
  FSSpec spec{};
  EXPECT_EQ(withoutFile.GetSpecifier(spec), kResultNotImplemented);
  // The double overrides only GetFileSpecifier, so the two different answers of GetSpecifier show
  // that it goes by that method.
  EXPECT_EQ(withFile.GetSpecifier(spec), noErr);
  EXPECT_EQ(CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(&file), &withFile);
  // The search has to pass both documents, and the one whose file look-up fails must neither match
  // nor end it with a wrong result.
  EXPECT_EQ(CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(&otherFile), nullptr);
  EXPECT_EQ(CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(nullptr), nullptr);
  EXPECT_EQ(CAudioGeneratorDoc::FindByCommandValue(4022), &withFile);
  EXPECT_EQ(CAudioGeneratorDoc::FindByCommandValue(4023), nullptr);
  EXPECT_EQ(CAudioGeneratorDoc::FindByCommandValue(0), &withoutFile);  // no value given: 0

  // An array of its own, apart from the static list: it starts empty although two documents exist,
  // and type 1 is still missing after the add because only withoutFile was put in.
  CAudioGeneratorDocArray array;
  EXPECT_FALSE(array.IsThereAudioGeneratorDocByType(3));
  array.GetItemsArray().AddItem(&withoutFile);
  EXPECT_TRUE(array.IsThereAudioGeneratorDocByType(3));
  EXPECT_FALSE(array.IsThereAudioGeneratorDocByType(1));

  // Descriptors: the base's is empty; a class's comes from the "Localizable" table.
  EXPECT_EQ(Text(withoutFile.GetTypeDescriptor()), "");
  withoutFile.descriptorKey = CFSTR("Input Recorder");
  EXPECT_EQ(Text(withoutFile.GetTypeDescriptor()), "Input Recorder");
  // A key the table lacks comes back as its own text.
  withoutFile.descriptorKey = CFSTR("Not In The Table");
  EXPECT_EQ(Text(withoutFile.GetTypeDescriptor()), "Not In The Table");
  EXPECT_TRUE(withoutFile.AskPermToHideWhenHideAllDocs());
  EXPECT_EQ(withoutFile.GetNumOfRegions() + withoutFile.GetNumOfGenericMarkers(), 0u);
}

// The bytes a generator writes of itself, for the body's middle.
Bytes GeneratorBytes(CAudioGenerator& inGenerator) {
  // The generator's part is taken from the generator itself, so the test fixes the document's
  // frame around it and not the generator's own format.
  TestMemoryStream stream;
  EXPECT_EQ(inGenerator.WriteProjectData(&stream, nullptr), noErr);
  return BytesOf(stream);
}

TEST_F(CAudioGeneratorDocTest, TheProjectBodyIsWrittenByteForByte) {
  apptest::FakeSendsWindowMaker maker;
  struct Case {
    const char* name;
    bool sendsWindow;
    bool visible;
  };
  const Case cases[] = {
      {"no sends window", false, false},
      {"hidden sends window", true, false},
      {"visible sends window", true, true},
  };
  for (const Case& c : cases) {
    TestGeneratorDoc document(5);
    document.generator = std::make_unique<RecordingGenerator>(3);
    Rect bounds{40, 50, 240, 450};
    document.GetDocWindow()->SetGlobalBounds(bounds);
    Rect stored{};
    // The bounds are read back because the window may not keep exactly what it was given; the
    // expected bytes use what it reports.
    document.GetDocWindow()->GetGlobalBounds(stored);
    // Passing false still makes the window, only hidden, and so the body carries its record.
    if (c.sendsWindow) document.ShowHideMixerWnd(c.visible);

    Bytes expected;
    // Big-endian: the document type 5, then the version as a 32-bit float, where 0x3F8CCCCD is
    // 1.1.
    Append(expected, {0, 0, 0, 5, 0x3F, 0x8C, 0xCC, 0xCD});
    // The rectangle as four 16-bit numbers, high byte first, in the order top, left, bottom,
    // right. A right edge of 450 is 0x01C2 and gives 1, 0xC2.
    Append(expected, {UInt8(stored.top >> 8), UInt8(stored.top), UInt8(stored.left >> 8), UInt8(stored.left),
                      UInt8(stored.bottom >> 8), UInt8(stored.bottom), UInt8(stored.right >> 8), UInt8(stored.right)});
    // The number of sends slots, ahead of the generator's data because the reader needs it to make
    // the generator.
    Append(expected, {0, 0, 0, 3});
    const Bytes generator = GeneratorBytes(*document.generator);
    expected.insert(expected.end(), generator.begin(), generator.end());
    if (!c.sendsWindow) {
      // A zero flag says there is no sends window, and the body ends here.
      Append(expected, {0, 0, 0, 0});
    } else {
      // Flag 1, the fake window's default bounds and a 32-bit visibility: 100, 200, 300 (0x012C)
      // and 600 (0x0258), 16 bytes in all.
      Append(expected, {0, 0, 0, 1, 0, 100, 0, 200, 1, 0x2C, 2, 0x58, 0, 0, 0, UInt8(c.visible ? 1 : 0)});
    }
    TestMemoryStream stream;
    UInt32 length = 0;
    EXPECT_EQ(document.WriteProjectData(&stream, &length), noErr) << c.name;
    EXPECT_EQ(BytesOf(stream), expected) << c.name;
    EXPECT_EQ(length, expected.size()) << c.name;
  }
  TestGeneratorDoc without;
  TestMemoryStream stream;
  EXPECT_EQ(without.WriteProjectData(nullptr, nullptr), kResultBadValue);
  // The method returns 16 bits, so the expected code is cut down the same way before comparing.
  EXPECT_EQ(without.WriteProjectData(&stream, nullptr), static_cast<SInt16>(err_NilPointer));
  // The missing generator is noticed before the first byte, so a refused document leaves no
  // half-written body.
  EXPECT_EQ(stream.GetLength(), 0);
}

TEST_F(CAudioGeneratorDocTest, AProjectBodyReadsBackIntoANewDocument) {
  apptest::FakeSendsWindowMaker maker;
  TestMemoryStream stream;
  {
    TestGeneratorDoc original(5);
    original.generator = std::make_unique<RecordingGenerator>(3);
    Rect bounds{60, 70, 260, 470};
    original.GetDocWindow()->SetGlobalBounds(bounds);
    original.ShowHideMixerWnd(true);
    // Set on the fake directly, and different from its defaults of 100, 200, 300 and 600. The
    // copy's window starts with those defaults, so finding 10 and 220 there proves that the stored
    // bounds were applied.
    maker.last->bounds = Rect{10, 20, 110, 220};
    ASSERT_EQ(original.WriteProjectData(&stream, nullptr), noErr);
  }
  // Writing left the marker at the end of the stream.
  stream.SetMarker(0, streamFrom_Start);
  TestGeneratorDoc copy(5);
  UInt32 length = 0;
  // Drops what the original logged as it was destroyed, so that the whole log can be compared
  // below.
  Log().clear();
  EXPECT_EQ(copy.ReadProjectData(&stream, &length), noErr);
  EXPECT_EQ(length, stream.GetLength());
  // The slot count from the body reaches InitializeFromProject, which makes the generator that
  // then reads its own data.
  EXPECT_EQ(Log(), std::vector<std::string>{"initialize 3"});
  ASSERT_NE(copy.generator, nullptr);
  // The generator hears once that the project is loaded and gets no other command.
  EXPECT_EQ(copy.generator->commands, std::vector<SInt32>{kGenCmd_ProjectLoaded});
  // The stored flag 1 makes the sends window, with its bounds and visibility.
  ASSERT_NE(copy.GetAudioSendsMixerWnd(), nullptr);
  EXPECT_TRUE(maker.last->visible);
  EXPECT_EQ(maker.last->bounds.top, 10);
  EXPECT_EQ(maker.last->bounds.right, 220);
}

TEST_F(CAudioGeneratorDocTest, BadProjectBodiesAreRefusedWithACode) {
  // A body of type 5, version 1.1, a window rectangle, slots as given.
  auto body = [](std::initializer_list<unsigned char> inHead) {
    Bytes bytes(inHead);
    // Bounds of 10, 10, 100 and 200 in 16 bits each, which with the 8 bytes of type and version
    // make 16 bytes.
    Append(bytes, {0, 10, 0, 10, 0, 100, 0, 200});
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    SInt16 result;  // 0: any code
    // Whether reading got far enough to make the generator; the type, version and bounds must all
    // be accepted first.
    bool initialized;
  };
  const Bytes full = [&] {
    Bytes bytes = body({0, 0, 0, 5, 0x3F, 0x8C, 0xCC, 0xCD});
    // 20 bytes in all, ending with the slot count: there is no generator data after it, so reading
    // fails only once the generator has been made.
    Append(bytes, {0, 0, 0, 40});
    return bytes;
  }();
  // 0x3F99999A is version 1.2 as a float. The 12-byte cut holds type, version and half of the
  // rectangle.
  const Case cases[] = {
      {"another type", body({0, 0, 0, 4, 0x3F, 0x8C, 0xCC, 0xCD}), kResultProjectDataOtherType, false},
      {"another version", body({0, 0, 0, 5, 0x3F, 0x99, 0x99, 0x9A}), kResultProjectDataNewerVersion, false},
      {"cut in the type", {0, 0}, eofErr, false},
      {"cut in the bounds", Bytes(full.begin(), full.begin() + 12), eofErr, false},
      {"cut before the generator", full, 0, true},
  };
  for (const Case& c : cases) {
    TestGeneratorDoc document(5);
    TestMemoryStream stream(c.bytes);
    Log().clear();
    const SInt16 result = document.ReadProjectData(&stream, nullptr);
    if (c.result != 0)
      EXPECT_EQ(result, c.result) << c.name;
    else
      EXPECT_NE(result, noErr) << c.name;
    EXPECT_EQ(document.generator != nullptr, c.initialized) << c.name;
  }
  // 40 slots are read as 32.
  ASSERT_FALSE(Log().empty());
  // The log is cleared for each row, so this is the last one's. Only the front is compared,
  // because the document's deletion is logged after it.
  EXPECT_EQ(Log().front(), "initialize 32");
  TestGeneratorDoc document(5);
  EXPECT_EQ(document.ReadProjectData(nullptr, nullptr), kResultBadValue);

  // Every cut of a whole body answers a code and nothing crashes.
  apptest::FakeSendsWindowMaker maker;
  TestMemoryStream whole;
  {
    TestGeneratorDoc original(5);
    original.generator = std::make_unique<RecordingGenerator>(2);
    // Makes a hidden sends window, so the body has its longest form and the cuts also fall inside
    // the window's bounds and visibility.
    original.ShowHideMixerWnd(false);
    ASSERT_EQ(original.WriteProjectData(&whole, nullptr), noErr);
  }
  const Bytes bytes = BytesOf(whole);
  // Runs from an empty stream to one byte short of the whole; the full body is left out because it
  // reads without an error.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TestGeneratorDoc copy(5);
    TestMemoryStream stream(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_NE(copy.ReadProjectData(&stream, nullptr), noErr) << cut;
  }
}

}  // namespace
