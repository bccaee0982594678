// The document base and its window on the headless host: the road of a command from the window through
// the document to the application, menu state through the window's menu band, keys, the close box, unique
// window titles, the file dialogs on the window, undo failures and the undo drawer, and closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/DocumentDoubles.h"
#include "Application/Documents/CDocument.h"
#include "Application/Documents/CXDocToolWindow.h"
#include "Application/Documents/CXDocWindow.h"
#include "Application/Shell/CXApplication.h"
#include "Core/Objects/CReceiver.h"
#include "Support/CFTestSupport.h"
#include "System/MacErrors.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::Log;

namespace {

using Strings = std::vector<std::string>;

// GetDescriptor hands its string over to the caller, so the text is copied out first and the
// reference released afterwards. CFRelease does not take null, so this helper needs a string even
// from a document without a window, and that document answers an empty one.
std::string Title(CDocument& inDocument) {
  CFStringRef title = inDocument.GetDescriptor();
  std::string text = cftest::UTF8(title);
  CFRelease(title);
  return text;
}

// The check sits inside the helper, so a test that names a document also tests that naming
// succeeded. inName has to be valid UTF-8: for other bytes CFString creation returns null, and the
// release at the end would crash.
void Name(CDocument& inDocument, const char* inName) {
  CFStringRef name = CFStringCreateWithCString(nullptr, inName, kCFStringEncodingUTF8);
  EXPECT_EQ(inDocument.NameDocWindow(name), noErr);
  CFRelease(name);
}

// Builds a command as if it came from a menu, with just the attribute and the ID set. The menu
// reference and item index stay zero, so it suits direct calls to the window that look at the ID
// and not at a real menu item.
HICommandExtended FromMenu(UInt32 inCommand) {
  HICommandExtended command{};
  command.attributes = kHICommandFromMenu;
  command.commandID = inCommand;
  return command;
}

// Several tests compare the whole of Log() without clearing it first, so they count on an empty
// log when they start.
class CDocumentTest : public apptest::ShellFixture {};

// Follows ObeyCommand through both stages. The first four commands end in the document and log
// their own code. The last three are passed on to the application, which may take them, decline
// them or throw. ObeyCommand answers just yes or no, so declining and throwing look the same from
// here: false and an empty log.
TEST_F(CDocumentTest, CommandsGoFromTheDocumentToTheApplication) {
  struct Case {
    const char* name;
    SInt32 command;
    bool handled;
    Strings log;
  };
  const Case cases[] = {
      {"revert", 'rvrt', true, {"rvrt"}},
      {"close", 'clos', true, {"clos"}},
      {"open", 'open', true, {"open"}},
      {"save", 'save', true, {"save"}},
      {"save as", 'svas', true, {"svas"}},
      {"handled by the application", apptest::kCmdHandledByApp, true, {"app 1000"}},
      {"handled by nobody", apptest::kCmdNotHandled, false, {}},
      {"thrown inside the application", apptest::kCmdThrows, false, {}},
  };
  apptest::TestApplication application;
  apptest::RoutingDocument document;
  for (const Case& c : cases) {
    // Without this the entries of earlier cases would pile up, and the two cases that expect an
    // empty log would fail.
    Log().clear();
    EXPECT_EQ(document.ObeyCommand(c.command, nullptr), c.handled) << c.name;
    EXPECT_EQ(Log(), c.log) << c.name;
  }
  // What the application's entry answered for the last three.
  EXPECT_EQ(CXApplication::ProcessCommandByApp(apptest::kCmdHandledByApp, nullptr), noErr);
  // Asked directly, the application's entry does tell the two failures apart: declining gives
  // eventNotHandledErr, while an exception is caught and comes back as its code. Neither may leave
  // the entry as a C++ exception.
  EXPECT_EQ(CXApplication::ProcessCommandByApp(apptest::kCmdNotHandled, nullptr), eventNotHandledErr);
  EXPECT_EQ(CXApplication::ProcessCommandByApp(apptest::kCmdThrows, nullptr), kResultBadValue);
}

// No application object is made here, and that is the point of the test. The static entry has to
// notice this and answer err_NilPointer, which ObeyCommand then turns into a plain false.
TEST_F(CDocumentTest, WithoutAnApplicationCommandsFailWithNilP) {
  apptest::TestDocument document;
  EXPECT_EQ(CXApplication::ProcessCommandByApp(apptest::kCmdHandledByApp, nullptr), err_NilPointer);
  EXPECT_FALSE(document.ObeyCommand(apptest::kCmdHandledByApp, nullptr));
}

// The choice is made while a document window is showing, so the command can start there. The
// document takes neither of the two commands, and the log shows that they still arrive, in the
// order chosen.
TEST_F(CDocumentTest, ACommandNobodyHandlesReachesTheApplicationTarget) {
  apptest::TestApplication application;
  apptest::TestDocument document;
  document.Show();
  EXPECT_TRUE(TBTest::ChooseMenuCommand('abou'));
  EXPECT_TRUE(TBTest::ChooseMenuCommand('pref'));
  EXPECT_EQ(Log(), (Strings{"about", "preferences"}));
}

// Sets the document's lock and modified state, then reads the menu item as the user would see it.
// Save and revert need a modified document without a lock; close, open and save as need just the
// missing lock. The last case shows that locks do not nest: after two calls of LockCmds a single
// UnlockCmds enables save again.
TEST_F(CDocumentTest, TheMenuBandShowsTheDocumentsState) {
  struct Case {
    const char* name;
    int locks;
    int unlocks;
    bool modified;
    MenuCommand command;
    bool enabled;
  };
  const Case cases[] = {
      {"locked quit", 1, 0, false, 'quit', false},
      {"unlocked quit, the application decides", 0, 0, false, 'quit', true},
      {"locked close", 1, 0, false, 'clos', false},
      {"locked open", 1, 0, false, 'open', false},
      {"locked save as", 1, 0, false, 'svas', false},
      {"close", 0, 0, false, 'clos', true},
      {"open", 0, 0, false, 'open', true},
      {"save as", 0, 0, false, 'svas', true},
      {"save unmodified", 0, 0, false, 'save', false},
      {"revert unmodified", 0, 0, false, 'rvrt', false},
      {"save modified", 0, 0, true, 'save', true},
      {"revert modified", 0, 0, true, 'rvrt', true},
      {"save modified locked", 1, 0, true, 'save', false},
      {"revert modified locked", 1, 0, true, 'rvrt', false},
      {"one unlock after two locks", 2, 1, true, 'save', true},
  };
  apptest::TestApplication application;
  apptest::TestDocument document;
  document.Show();
  for (const Case& c : cases) {
    for (int i = 0; i < c.locks; ++i) document.LockCmds();
    for (int i = 0; i < c.unlocks; ++i) document.UnlockCmds();
    document.modified = c.modified;
    const TBTest::MenuItemState state = TBTest::MenuState(c.command);
    // Stops the test here, since the enabled state of an item that was not found says nothing.
    ASSERT_TRUE(state.found) << c.name;
    EXPECT_EQ(state.enabled, c.enabled) << c.name;
    // Takes back the lock for the next case. It also runs after cases that never locked, so an
    // unlock without a lock has to be harmless: were it counted as minus one, the next locked case
    // would show its item enabled.
    document.UnlockCmds();
  }
}

// A handler that answers command 1200 with the mark and the text the test sets.
class MarkingHandler : public CCommandHandler {
public:
  // Writes the text as a Pascal string, the length in byte 0 and the characters from byte 1,
  // without a closing zero. "Hide Markers" gives 12 in outText[0] and fills bytes 1 to 12. The
  // text may have at most 255 bytes, since a longer one would overrun the buffer and its length
  // would not fit the byte. For other commands the outputs stay untouched and the answer is false.
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outText) override {
    if (inCommand != 1200) return false;
    outEnabled = true;
    outMarked = marked;
    outText[0] = static_cast<unsigned char>(text.size());
    text.copy(reinterpret_cast<char*>(outText + 1), text.size());
    return true;
  }
  bool marked = false;
  std::string text;
};

// Changes the handler's answer between queries and reads the item again each time, so a state
// remembered from an earlier query would show up as a failure. The handler is declared before the
// window and so outlives it; the window never holds a pointer to a destroyed handler.
TEST_F(CDocumentTest, MarksAndTextsFollowTheLatestAnswer) {
  apptest::TestApplication application;
  MarkingHandler handler;
  CXDocWindow window(CFSTR("Document"), CFSTR("TestDocument"), &handler);
  window.Show();
  handler.marked = true;
  EXPECT_EQ(TBTest::MenuState(1200).mark, kCheckCharCode);
  handler.marked = false;
  EXPECT_EQ(TBTest::MenuState(1200).mark, noMark);
  // An empty text keeps the item's; another one replaces it.
  EXPECT_EQ(TBTest::MenuState(1200).text, "Show Markers");
  handler.text = "Hide Markers";
  EXPECT_EQ(TBTest::MenuState(1200).text, "Hide Markers");
  // Without a handler the window answers and changes nothing.
  window.SetCommandHandler(nullptr);
  // This text would appear in the menu if the window still asked its former handler. The item
  // keeps "Hide Markers" instead, the last text written to it, and stays enabled.
  handler.text = "Markers";
  const TBTest::MenuItemState state = TBTest::MenuState(1200);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(state.text, "Hide Markers");
  EXPECT_TRUE(window.UpdateCommandStatus(FromMenu(1200)));
}

// Quit depends on more than the front document: a lock on a document without a window disables it,
// and so does a lock on the application itself. Each lock is taken back before the next is set, so
// the two causes are seen apart. Preferences stays enabled while a document is locked.
TEST_F(CDocumentTest, TheApplicationAnswersPreferencesAndQuit) {
  apptest::TestApplication application;
  apptest::TestDocument front;
  apptest::TestDocument behind(false);  // a document without a window still counts
  front.Show();
  EXPECT_TRUE(TBTest::MenuState('quit').enabled);
  behind.LockCmds();
  EXPECT_FALSE(TBTest::MenuState('quit').enabled);
  EXPECT_TRUE(TBTest::MenuState('pref').enabled);
  behind.UnlockCmds();
  application.LockCmds();
  EXPECT_FALSE(TBTest::MenuState('quit').enabled);
  application.UnlockCmds();
  EXPECT_TRUE(TBTest::MenuState('quit').enabled);
}

// The test document declines 'a' and throws on 'x'. The window has to catch the exception and
// return its code, because it must not travel on into the toolbox that delivers the keys.
TEST_F(CDocumentTest, KeysPassOnOrAnswerWithTheThrownCode) {
  apptest::TestDocument document;
  CXDocWindow* window = document.GetDocWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->HandleKeyDown(nullptr, 'a', 0, 0, 0), eventNotHandledErr);
  EXPECT_EQ(window->HandleKeyDown(nullptr, 'x', 0, 0, 0), kResultBadValue);
  EXPECT_EQ(window->HandleKeyPress(nullptr, 'a', 0, 0, 0), eventNotHandledErr);
  EXPECT_EQ(window->HandleKeyUp(nullptr, 'a', 0, 0, 0), eventNotHandledErr);
  window->SetCommandHandler(nullptr);
  // The same 'x' that threw above is now merely not handled, which shows that the code came from
  // the handler and not from the window.
  EXPECT_EQ(window->HandleKeyDown(nullptr, 'x', 0, 0, 0), eventNotHandledErr);
  // Puts the pairing of window and document back before the document is destroyed at the end of
  // the test.
  window->SetCommandHandler(&document);
}

// A handler that records the commands of the close box.
class CommandRecorder : public CCommandHandler {
public:
  // Claims the command without carrying it out. The window is therefore neither closed nor hidden,
  // and the test can close the same stack object twice and compare what was sent.
  Boolean ObeyCommand(SInt32 inCommand, void*) override {
    commands.push_back(inCommand);
    return true;
  }
  std::vector<SInt32> commands;
};

// With a handler, Close does not act on the window but sends a command: close while the flag has
// its initial value, hide once it is false. The flag is static and so holds for all windows of the
// class, not for this one alone.
TEST_F(CDocumentTest, TheCloseBoxClosesOrHidesAsTheFlagSays) {
  CommandRecorder handler;
  CXDocWindow window(CFSTR("Document"), CFSTR("TestDocument"), &handler);
  window.Close();
  CXDocWindow::SetDisposeOnClosingWndFlag(false);
  window.Close();
  EXPECT_EQ(handler.commands, (std::vector<SInt32>{kCmd_CloseDocument, kCmd_HideDocument}));
  // Without a handler the window closes itself.
  auto* orphan = new CXDocWindow(CFSTR("Document"), CFSTR("TestDocument"), nullptr);
  // Counted after the orphan was made, so the number includes it and must drop by exactly one. The
  // flag was last set to false, yet the orphan is disposed of and not hidden: the flag just
  // chooses between the commands for a handler. The orphan comes from new because Close ends it,
  // and its pointer is not used afterwards.
  const size_t before = TBTest::Windows().size();
  orphan->Close();
  EXPECT_EQ(TBTest::Windows().size(), before - 1);
}

// A taken title gets a number, starting at 2 for the second document. The documents are compared
// with one another, so the order of the naming calls decides who gets which number.
TEST_F(CDocumentTest, WindowTitlesAreUnique) {
  // Each document made and named in turn, as the document manager does.
  auto first = std::make_unique<apptest::TestDocument>();
  Name(*first, "Untitled");
  auto second = std::make_unique<apptest::TestDocument>();
  Name(*second, "Untitled");
  auto third = std::make_unique<apptest::TestDocument>();
  Name(*third, "Untitled");
  EXPECT_EQ(Title(*first), "Untitled");
  EXPECT_EQ(Title(*second), "Untitled 2");
  EXPECT_EQ(Title(*third), "Untitled 3");
  // Naming a document again with its own title keeps it.
  Name(*second, "Untitled 2");
  // If the document's own title counted as taken, the name would move on to another number here.
  EXPECT_EQ(Title(*second), "Untitled 2");

  // With an extension, titles are compared without it and it goes back after the number.
  Name(*first, "List.pls");
  // Just the second document gets the extension. Its name "List.pls" is reduced to "List" for the
  // comparison, while the first document, which has no extension set, is compared with its full
  // title "List.pls".
  second->SetFileNameExt(CFSTR(".pls"));
  Name(*second, "List.pls");
  EXPECT_EQ(Title(*second), "List.pls");  // the first's "List.pls" is not "List"
  Name(*first, "List");
  // Now the first document's title is "List", equal to the second's name without its extension.
  // The number is put between the two parts, "List" plus " 2" plus ".pls"; appended at the very
  // end it would spoil the extension.
  Name(*second, "List.pls");
  EXPECT_EQ(Title(*second), "List 2.pls");

  // Without a window: an empty descriptor, and naming does nothing.
  apptest::TestDocument windowless(false);
  EXPECT_EQ(Title(windowless), "");
  Name(windowless, "Untitled");
  EXPECT_EQ(Title(windowless), "");
  EXPECT_EQ(windowless.NameDocWindow(nullptr), noErr);
}

// The name has 260 bytes, 200 in two-byte and 60 in three-byte characters, but a Pascal string
// holds 255. After the first 200 bytes 55 are left, enough for 18 euro signs (54 bytes) and one
// spare byte. A plain cut at 255 would keep the first byte of the 19th sign and leave invalid
// UTF-8.
TEST_F(CDocumentTest, LongNamesAreCutAtACharacterBoundary) {
  apptest::TestDocument document;
  std::string name;
  for (int i = 0; i < 100; ++i) name += "\xC3\xA9";  // 200 bytes of é
  name += "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
          "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
          "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";  // 60 bytes of €
  Name(document, name.c_str());
  Str255 text;
  document.GetDescriptorAsPString(text);
  EXPECT_EQ(text[0], 254);  // 200 + 18 whole euro signs
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), name.substr(0, 254));
}

// The same call takes two forms: with a window the dialog is a sheet on it, without one it is
// modal. The answers are scripted before the call, since the modal form needs its answer before
// DoSaveAs returns.
TEST_F(CDocumentTest, SaveAsIsASheetOnTheWindowAndModalWithoutOne) {
  const std::string folder = ::testing::TempDir();
  apptest::TestDocument document;
  document.SetFileNameExt(CFSTR(".aif"));
  Name(document, "Take");
  TBTest::Nav().SaveAs(folder, "Take.aif", true);
  EXPECT_EQ(document.DoSaveAs(), noErr);
  // DoSaveAs returns while the sheet is still open, and its answer arrives through the event loop.
  // The windowless document below needs no such run, because its answer is in by the time the call
  // returns.
  TBTest::RunUntilIdle();
  apptest::TestDocument windowless(false);
  TBTest::Nav().SaveAs(folder, "Other.aif");
  EXPECT_EQ(windowless.DoSaveAs(), noErr);

  const auto& log = TBTest::NavLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].sheet);
  EXPECT_EQ(log[0].parent, document.GetWindow());
  EXPECT_EQ(log[0].saveName, "Take.aif");
  EXPECT_EQ(log[0].clientName, "Tessaphon");
  EXPECT_FALSE(log[1].sheet);
  EXPECT_EQ(log[1].clientName, "Tessaphon");
  EXPECT_EQ(Log(), (Strings{"save as url replacing", "save as url"}));
  // The cast gives the null pointer a type and so selects the overload that takes a callback. A
  // null callback is refused at the call, so no dialog has to be answered.
  EXPECT_EQ(document.DoSaveAs(static_cast<NavPutCallback>(nullptr)), err_NilPointer);
}

// The document has a window, yet this question is not a sheet: the answer has to be the result of
// the call itself, and a sheet would give it later. After the cancel the document's commands must
// be free again, or its menus would stay disabled.
TEST_F(CDocumentTest, TheQuittingQuestionAnswersCancel) {
  apptest::TestDocument document;
  TBTest::Nav().Cancel();
  EXPECT_EQ(document.AskSaveChanges(true, true), userCanceledErr);
  EXPECT_FALSE(TBTest::NavLog().back().sheet);
  EXPECT_FALSE(document.AreCmdsLocked());
}

TEST_F(CDocumentTest, OpenAndRevertAnswerThroughTheDocument) {
  const std::string folder = ::testing::TempDir();
  const std::string path = folder + "/opened.aif";
  // Creates an empty file, or empties one left by an earlier run, so that the chosen path exists
  // when the dialog answers with it.
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  apptest::TestDocument document;
  TBTest::Nav().Choose(path);
  EXPECT_EQ(document.DoOpen(), noErr);
  TBTest::RunUntilIdle();
  TBTest::Nav().Discard();
  EXPECT_EQ(document.AskConfirmRevert(), noErr);
  TBTest::RunUntilIdle();
  EXPECT_EQ(Log(), (Strings{"open url", "revert"}));
  // Makes the dialog fail before it opens. No answer will arrive later to unlock the commands, so
  // DoOpen has to leave them unlocked on its own way out.
  document.failNavObject = true;
  EXPECT_EQ(document.DoOpen(), kResultMissingObject);
  EXPECT_FALSE(document.AreCmdsLocked());
}

TEST_F(CDocumentTest, UndoFailuresAreShownWithTheirCode) {
  struct Case {
    const char* name;
    // A pointer to a member of the base class lets one loop call the three operations on the test
    // document.
    SInt32 (CDocument::*action)();
    const char* message;
  };
  const Case cases[] = {
      {"undo", &CDocument::Undo, "The last change could not be undone."},
      {"redo", &CDocument::Redo, "The change could not be redone."},
      {"clear", &CDocument::ClearUndoHistory, "The last change could not be undone."},
  };
  apptest::TestDocument document;
  for (const Case& c : cases) {
    // Scripts the answer to the one alert that the next call shows. The log keeps growing over the
    // cases, so the checks below look at its last entry.
    TBTest::Alert(1);
    EXPECT_EQ((document.*c.action)(), kResultMissingObject) << c.name;
    ASSERT_FALSE(TBTest::AlertLog().empty()) << c.name;
    EXPECT_EQ(TBTest::AlertLog().back().message, c.message) << c.name;
    EXPECT_NE(TBTest::AlertLog().back().explanation.find("[ Error ID =-10245 ]"), std::string::npos) << c.name;
  }
  // With a history the queries answer and nothing is shown; missing records are refused.
  ASSERT_EQ(document.InitUndoRedoManager(), noErr);
  EXPECT_EQ(document.AddUndoRedoAction(nullptr), kResultBadValue);
  // These two accept any error and do not fix a code, unlike the null action above, which must
  // give kResultBadValue.
  EXPECT_NE(document.PrepareUndo(nullptr, CFSTR("Cut")), noErr);
  EXPECT_NE(document.DisposeUndoRedoAction(nullptr), noErr);
  // Taken after the refused calls, so the comparison at the end covers just the clearing and the
  // query.
  const size_t shown = TBTest::AlertLog().size();
  EXPECT_EQ(document.ClearUndoHistory(), noErr);
  EXPECT_FALSE(document.CanUndo());
  EXPECT_EQ(TBTest::AlertLog().size(), shown);
}

// The document hides its drawer when it is deactivated and has to remember whether it was visible,
// so that activation brings back just a drawer that was open.
TEST_F(CDocumentTest, TheUndoDrawerHidesWhileTheDocumentIsInactive) {
  apptest::FakeUndoDrawerMaker maker;
  apptest::TestDocument document;
  EXPECT_EQ(document.CreateUndoRedoWindow(), err_NilPointer);  // no history yet
  ASSERT_EQ(document.InitUndoRedoManager(), noErr);
  EXPECT_EQ(document.CreateUndoRedoWindow(), noErr);
  EXPECT_EQ(Log(), (Strings{"drawer made on edge 2 of the window", "offsets 0 16", "initialized with history"}));
  ASSERT_NE(maker.last, nullptr);
  // A second call succeeds without making another drawer: the log still has the three entries of
  // the first.
  EXPECT_EQ(document.CreateUndoRedoWindow(), noErr);  // made once
  EXPECT_EQ(Log().size(), 3u);

  maker.last->Show();
  document.Deactivated();
  EXPECT_FALSE(document.IsUndoRedoWindowVisible());
  document.Activated();
  EXPECT_TRUE(document.IsUndoRedoWindowVisible());
  // A drawer the user closed stays closed.
  maker.last->Hide();
  document.Deactivated();
  document.Activated();
  // Activated therefore cannot simply show the drawer. It depends on what Deactivated found, and
  // here that was a hidden one.
  EXPECT_FALSE(document.IsUndoRedoWindowVisible());
}

TEST_F(CDocumentTest, WithoutAMakerTheDrawerCannotBeMade) {
  apptest::TestDocument document;
  ASSERT_EQ(document.InitUndoRedoManager(), noErr);
  EXPECT_EQ(document.CreateUndoRedoWindow(), err_NilPointer);
  apptest::TestDocument windowless(false);
  // This document has neither a history nor a maker, and both lead to err_NilPointer when there is
  // a window. The answer noErr shows that the window is looked at first.
  EXPECT_EQ(windowless.CreateUndoRedoWindow(), noErr);  // nothing to attach it to
}

// Records the documents' closing messages.
class ClosingListener : public CReceiver {
public:
  // ioParam arrives without a type, and the cast holds because this message carries the document.
  // The pointer is stored for comparison only; the document is deleted soon after the message.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    if (inMessage == kMsg_DocumentClosing) {
      Log().push_back("closing");
      closed = static_cast<CDocument*>(ioParam);
    }
    return 0;
  }
  CDocument* closed = nullptr;
};

// The document comes from new because a granted close deletes it. The refused attempt comes first:
// it must return userCanceledErr, leave the document in the list and tell the listeners nothing.
TEST_F(CDocumentTest, ClosingAsksThenBroadcastsThenDeletes) {
  ClosingListener listener;
  auto* document = new apptest::TestDocument();
  document->AddReceiver(&listener);
  document->permission = false;
  EXPECT_EQ(document->DoAttemptClose(false), userCanceledErr);
  EXPECT_EQ(CDocument::GetDocumentList().GetCount(), 1u);
  EXPECT_TRUE(Log().empty());

  apptest::FakeUndoDrawerMaker maker;
  ASSERT_EQ(document->InitUndoRedoManager(), noErr);
  ASSERT_EQ(document->CreateUndoRedoWindow(), noErr);
  // Drops the entries from the making of the drawer, so the log below holds just the closing.
  Log().clear();
  document->permission = true;
  EXPECT_EQ(document->DoAttemptClose(false), noErr);
  EXPECT_EQ(listener.closed, document);
  // The order matters. Listeners hear of the closing while the document still exists, and the
  // drawer goes before the window it is attached to.
  EXPECT_EQ(Log(), (Strings{"closing", "document deleted", "drawer deleted", "window deleted"}));
  EXPECT_EQ(CDocument::GetDocumentList().GetCount(), 0u);
}

TEST_F(CDocumentTest, AWindowDeletedFirstUnregistersFromItsDocument) {
  apptest::TestDocument document;
  // The window tells its document that it is going, and the document forgets the pointer.
  // Otherwise the document's own end would delete the window a second time.
  delete document.GetDocWindow();
  EXPECT_EQ(document.GetDocWindow(), nullptr);
  EXPECT_EQ(Log(), (Strings{"window deleted", "window unregistered"}));
  EXPECT_EQ(document.GetWindow(), nullptr);
  document.Show();  // nothing without a window
  EXPECT_FALSE(document.IsDocWndVisible());
}

// In these cases the document, and its window with it, is deleted while a call into that window is
// still running. When control comes back, the window's code must not touch its members any more.
// The key call runs directly, while the typed key travels through the input queue.
TEST_F(CDocumentTest, ADocumentClosingItselfInsideItsWindowsCallsLeavesNothingBehind) {
  apptest::TestApplication application;
  enum Way { kMenu, kKeyCall, kTyped };
  struct Case {
    const char* name;
    Way way;
  };
  for (const Case& c : {Case{"menu command", kMenu}, Case{"key call", kKeyCall}, Case{"typed key", kTyped}}) {
    Log().clear();
    auto* document = new apptest::TestDocument();
    document->Show();
    CXDocWindow* window = document->GetDocWindow();
    switch (c.way) {
      case kMenu:
        EXPECT_TRUE(TBTest::ChooseMenuCommand('clos')) << c.name;
        break;
      case kKeyCall:
        // The result noErr has to be carried out of a window that no longer exists. Afterwards
        // both local pointers dangle, so the checks below use static queries.
        EXPECT_EQ(window->HandleKeyDown(nullptr, 'c', 0, 0, 0), noErr) << c.name;
        break;
      case kTyped:
        TBTest::Type("c");
        TBTest::RunInput();
        break;
    }
    EXPECT_EQ(CDocument::GetDocumentList().GetCount(), 0u) << c.name;
    EXPECT_TRUE(TBTest::Windows().empty() || !TBTest::Windows().front().visible) << c.name;
    // A lock taken for the command must not outlive the closed document, since a lock on any
    // document disables quit.
    EXPECT_FALSE(CDocument::DoExistDocumentWithCmdsLocked()) << c.name;
  }
}

TEST_F(CDocumentTest, AToolWindowHidesWhileInactiveAndKeepsActivationToItself) {
  apptest::TestDocument document;
  ASSERT_EQ(document.InitUndoRedoManager(), noErr);
  apptest::FakeUndoDrawerMaker maker;
  ASSERT_EQ(document.CreateUndoRedoWindow(), noErr);
  maker.last->Show();
  {
    CXDocToolWindow tool(CFSTR("TestDocument"), CFSTR("Tool"), &document);
    EXPECT_TRUE(tool.ShouldHideOnDeactivated());
    // The document's own Deactivated would hide the drawer, so a drawer still visible shows that
    // the tool window kept the event to itself. It does so although the document is its command
    // handler.
    tool.Deactivated();  // the document does not hear it: its drawer stays
    EXPECT_TRUE(document.IsUndoRedoWindowVisible());
    EXPECT_EQ(tool.GetCommandHandler(), &document);
  }
  EXPECT_NE(document.GetDocWindow(), nullptr);  // the tool window's end leaves the document's window
}

}  // namespace
