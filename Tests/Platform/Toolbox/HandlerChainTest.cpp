// Handler chains: order on a target, passing on with -9874 or CallNextEventHandler, removal, the way
// from a window to the application, and the window's standard handler after its own handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// A class of the tests' own: an event of it that no recorder takes comes back unhandled, even from
// a window with the standard handler.
constexpr UInt32 kTestClass = 'tcls';
constexpr EventTypeSpec kTestEvent = {kTestClass, 1};

// A handler records its name, then answers as told; "next" calls CallNextEventHandler and answers what
// that returned.
struct Recorder {
  // The recorders of a test share one log, so its order is the order in which the handlers ran
  // across all targets.
  std::vector<std::string>* log;
  std::string name;
  // The tests fill a Recorder by position, so the order of the fields matters; without an action
  // it passes the event on.
  enum Action { Handle, Pass, CallNext, Remove } action = Pass;
  // Read just by the Remove action, which needs the reference of a handler installed earlier.
  EventHandlerRef removeThis = nullptr;
  // Keeps what CallNextEventHandler gave the handler, apart from what the sender gets in the end.
  OSStatus nextResult = 0;
};

// Looks up its action through the user data at each call, so a test can change a recorder's answer
// between two sends without installing it again.
OSStatus RecordingHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inUserData) {
  auto* recorder = static_cast<Recorder*>(inUserData);
  // Logged before acting, so a handler that calls the next one stands ahead of it in the log.
  recorder->log->push_back(recorder->name);
  switch (recorder->action) {
    case Recorder::Handle:
      return noErr;
    case Recorder::Pass:
      return eventNotHandledErr;
    case Recorder::CallNext:
      // Runs the rest of the chain inside this call; the line logged after it therefore comes
      // behind the names of all later handlers.
      recorder->nextResult = CallNextEventHandler(inCall, inEvent);
      recorder->log->push_back(recorder->name + " after next");
      return recorder->nextResult;
    case Recorder::Remove:
      // Answers unhandled after the removal, so the chain goes on to the place where the removed
      // handler would have run.
      RemoveEventHandler(recorder->removeThis);
      return eventNotHandledErr;
  }
  // Reached for a value that matches no case, which an enum can hold; such a recorder passes the
  // event on.
  return eventNotHandledErr;
}

// Gives each test a window with the standard handler and one event of the test class, which the
// test may send several times.
class HandlerChainTest : public ::testing::Test {
protected:
  void SetUp() override {
    // In the order top, left, bottom, right: 300 wide and 200 high.
    const Rect bounds{100, 100, 300, 400};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &mWindow), noErr);
    ASSERT_EQ(CreateEvent(nullptr, kTestClass, 1, 0, 0, &mEvent), noErr);
  }
  void TearDown() override {
    ReleaseEvent(mEvent);
    DisposeWindow(mWindow);
  }

  // Registers the recorder's address, not a copy, for the test event. It checks with EXPECT
  // because ASSERT returns without a value and cannot be used in a function that returns one.
  EventHandlerRef Install(EventTargetRef inTarget, Recorder& inRecorder) {
    EventHandlerRef ref = nullptr;
    EXPECT_EQ(InstallEventHandler(inTarget, NewEventHandlerUPP(RecordingHandler), 1, &kTestEvent, &inRecorder, &ref),
              noErr);
    return ref;
  }

  WindowRef mWindow = nullptr;
  EventRef mEvent = nullptr;
  std::vector<std::string> mLog;
};

TEST_F(HandlerChainTest, MostRecentFirstThenNextTargetUntilHandled) {
  Recorder first{&mLog, "first"};
  Recorder second{&mLog, "second"};
  Recorder app{&mLog, "app", Recorder::Handle};
  Install(GetWindowEventTarget(mWindow), first);
  Install(GetWindowEventTarget(mWindow), second);
  Install(GetApplicationEventTarget(), app);

  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), noErr);
  // Both window handlers pass, the later one first, and then the application's handler takes the
  // event; its noErr is what the sender got.
  EXPECT_EQ(mLog, (std::vector<std::string>{"second", "first", "app"}));
}

TEST_F(HandlerChainTest, HandledStopsTheChainAndUnhandledComesBack) {
  Recorder first{&mLog, "first"};
  Recorder second{&mLog, "second", Recorder::Handle};
  Recorder app{&mLog, "app", Recorder::Handle};
  Install(GetWindowEventTarget(mWindow), first);
  Install(GetWindowEventTarget(mWindow), second);
  Install(GetApplicationEventTarget(), app);
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), noErr);
  // Neither the older handler on the same target nor the application hears of an event once it is
  // handled.
  EXPECT_EQ(mLog, (std::vector<std::string>{"second"}));

  mLog.clear();
  // The installed handlers see the change through their user data, so the same chain now runs to
  // its end.
  second.action = Recorder::Pass;
  app.action = Recorder::Pass;
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), eventNotHandledErr);
  EXPECT_EQ(mLog, (std::vector<std::string>{"second", "first", "app"}));
}

TEST_F(HandlerChainTest, OnlyHandlersOfTheEventsClassAndKindRun) {
  Recorder other{&mLog, "other", Recorder::Handle};
  // The class matches and the kind does not (2 against 1); the recorder would handle the event if
  // it were called.
  const EventTypeSpec otherKind{kTestClass, 2};
  ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(mWindow), RecordingHandler, 1, &otherKind, &other, nullptr),
            noErr);
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), eventNotHandledErr);
  EXPECT_TRUE(mLog.empty());
}

TEST_F(HandlerChainTest, CallNextRunsTheRestOnceAndItsAnswerIsFinal) {
  Recorder inner{&mLog, "inner"};
  Recorder outer{&mLog, "outer", Recorder::CallNext};
  Recorder app{&mLog, "app", Recorder::Handle};
  // Installed before outer, so it runs after it and is part of what CallNext runs.
  Install(GetWindowEventTarget(mWindow), inner);
  Install(GetWindowEventTarget(mWindow), outer);
  Install(GetApplicationEventTarget(), app);

  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), noErr);
  EXPECT_EQ(outer.nextResult, noErr);
  // Each name is there once: the chain did not go on to inner and app again after outer had
  // returned.
  EXPECT_EQ(mLog, (std::vector<std::string>{"outer", "inner", "app", "outer after next"}));

  // Nothing after it handles the event: the caller of CallNext sees -9874, and the chain does not run again
  // when it passes that answer on.
  mLog.clear();
  app.action = Recorder::Pass;
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), eventNotHandledErr);
  EXPECT_EQ(outer.nextResult, eventNotHandledErr);
  EXPECT_EQ(mLog, (std::vector<std::string>{"outer", "inner", "app", "outer after next"}));
}

TEST_F(HandlerChainTest, RemovedHandlersNoLongerRunAndStaleReferencesAreRefused) {
  Recorder first{&mLog, "first"};
  Recorder second{&mLog, "second"};
  EventHandlerRef firstRef = Install(GetWindowEventTarget(mWindow), first);
  Install(GetWindowEventTarget(mWindow), second);

  EXPECT_EQ(RemoveEventHandler(firstRef), noErr);
  // A reference is good for one removal; a second one is refused with an error, as is null.
  EXPECT_EQ(RemoveEventHandler(firstRef), paramErr);
  EXPECT_EQ(RemoveEventHandler(nullptr), paramErr);
  SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow));
  EXPECT_EQ(mLog, (std::vector<std::string>{"second"}));
}

TEST_F(HandlerChainTest, AHandlerRemovedWhileTheEventRunsIsSkipped) {
  Recorder later{&mLog, "later"};
  // Installed first so that remover, the more recent handler, runs ahead of it, and because
  // remover needs its reference.
  EventHandlerRef laterRef = Install(GetWindowEventTarget(mWindow), later);
  Recorder remover{&mLog, "remover", Recorder::Remove, laterRef};
  Install(GetWindowEventTarget(mWindow), remover);

  SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow));
  // The later handler was still installed when the event was sent, so the chain must notice a
  // removal made on the way.
  EXPECT_EQ(mLog, (std::vector<std::string>{"remover"}));
}

TEST_F(HandlerChainTest, EventTypesCanBeAddedAndRemoved) {
  Recorder recorder{&mLog, "recorder", Recorder::Handle};
  EventHandlerRef ref = nullptr;
  // No types and a null list are accepted: the handler is installed but hears nothing until types
  // are added.
  ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(mWindow), RecordingHandler, 0, nullptr, &recorder, &ref), noErr);
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), eventNotHandledErr);

  EXPECT_EQ(AddEventTypesToHandler(ref, 1, &kTestEvent), noErr);
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), noErr);
  // Takes away the event type, not the handler; its reference stays installed with an empty list.
  EXPECT_EQ(RemoveEventTypesFromHandler(ref, 1, &kTestEvent), noErr);
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow)), eventNotHandledErr);
  // Three sends, and just the one between adding and removing the type reached the handler.
  EXPECT_EQ(mLog.size(), 1u);
}

TEST_F(HandlerChainTest, DisposingAWindowRemovesItsHandlers) {
  Recorder recorder{&mLog, "recorder"};
  EventHandlerRef ref = Install(GetWindowEventTarget(mWindow), recorder);
  WindowRef window = mWindow;
  CFRetain(window);  // the record stays readable after disposal
  DisposeWindow(mWindow);
  // Keeps TearDown from disposing the same window a second time.
  mWindow = nullptr;
  // The disposal already removed the handler, so its reference is stale.
  EXPECT_EQ(RemoveEventHandler(ref), paramErr);
  EXPECT_EQ(InstallEventHandler(GetWindowEventTarget(window), RecordingHandler, 1, &kTestEvent, &recorder, nullptr),
            paramErr);
  // The retained record still gives something to ask for a target, but an event sent there runs no
  // handler and comes back unhandled.
  EXPECT_EQ(SendEventToEventTarget(mEvent, GetWindowEventTarget(window)), eventNotHandledErr);
  EXPECT_TRUE(mLog.empty());
  // Balances the CFRetain above.
  CFRelease(window);
}

TEST_F(HandlerChainTest, TheModifiersOfTheEventBeingHandledWin) {
  TBTest::SetModifiers(shiftKey);
  // Shares no bit with the live shift key, so a mix-up of the two sources shows in the result.
  const UInt32 eventModifiers = optionKey | cmdKey;
  ASSERT_EQ(SetEventParameter(mEvent, kEventParamKeyModifiers, typeUInt32, sizeof(eventModifiers), &eventModifiers),
            noErr);
  // Static, because a lambda with captures cannot be turned into the plain function pointer that
  // the handler has to be.
  static UInt32 sSeen = 0;
  auto handler = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
    sSeen = GetCurrentEventKeyModifiers();
    return noErr;
  };
  ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(mWindow), handler, 1, &kTestEvent, nullptr, nullptr), noErr);
  SendEventToEventTarget(mEvent, GetWindowEventTarget(mWindow));
  EXPECT_EQ(sSeen, eventModifiers);
  EXPECT_EQ(GetCurrentEventKeyModifiers(), static_cast<UInt32>(shiftKey));  // no event: the live state
  EXPECT_EQ(GetCurrentKeyModifiers(), static_cast<UInt32>(shiftKey));
}

// The window's standard handler: the close command becomes the close event, which disposes the window,
// unless one of the window's own handlers takes the close event first.
class WindowStandardHandlerTest : public ::testing::Test {
protected:
  // Wraps the command ID in a process-command event, sends it to the window's target and returns
  // the chain's answer. The window may be gone on return, since the close command disposes it.
  static OSStatus SendCommand(WindowRef inWindow, UInt32 inCommand) {
    EventRef event = nullptr;
    EXPECT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event), noErr);
    // Zeroed, so the fields other than the ID carry no leftover values.
    HICommandExtended command{};
    command.commandID = inCommand;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
    OSStatus result = SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
    ReleaseEvent(event);
    return result;
  }

  // Compares references without reading through them, so it can be asked about a window already
  // disposed.
  static bool IsLive(WindowRef inWindow) {
    for (WindowRef window : TBWindows()) {
      if (window == inWindow) return true;
    }
    return false;
  }
};

TEST_F(WindowStandardHandlerTest, CloseCommandDisposesTheWindow) {
  const Rect bounds{0, 0, 100, 100};
  WindowRef window = nullptr;
  // Made without kWindowStandardHandlerAttribute, and the close command is answered all the same.
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  EXPECT_EQ(SendCommand(window, kHICommandClose), noErr);
  EXPECT_FALSE(IsLive(window));
}

TEST_F(WindowStandardHandlerTest, AHandlerOfTheCloseEventRunsFirstAndCanKeepTheWindow) {
  const Rect bounds{0, 0, 100, 100};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  static int sCloseEvents = 0;
  // The static outlives the test body; setting it again keeps the count right when the test is
  // repeated in one process.
  sCloseEvents = 0;
  // Answering noErr ends the close event here, before the step that would dispose the window.
  auto keep = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
    ++sCloseEvents;
    return noErr;
  };
  const EventTypeSpec closeEvent{kEventClassWindow, kEventWindowClose};
  ASSERT_EQ(InstallWindowEventHandler(window, keep, 1, &closeEvent, nullptr, nullptr), noErr);
  // The command counts as handled although the window stays open.
  EXPECT_EQ(SendCommand(window, kHICommandClose), noErr);
  EXPECT_EQ(sCloseEvents, 1);
  EXPECT_TRUE(IsLive(window));
  // The handler kept the window, so the test disposes it itself.
  DisposeWindow(window);
}

TEST_F(WindowStandardHandlerTest, OtherCommandsPassOnToTheApplication) {
  const Rect bounds{0, 0, 100, 100};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  static UInt32 sAppCommand = 0;
  sAppCommand = 0;
  // Stands on the application target, so it runs after the window's handlers have passed the
  // command on.
  auto app = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
    HICommandExtended command{};
    GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
    sAppCommand = command.commandID;
    return noErr;
  };
  const EventTypeSpec commandEvent{kEventClassCommand, kEventCommandProcess};
  ASSERT_EQ(InstallApplicationEventHandler(app, 1, &commandEvent, nullptr, nullptr), noErr);
  EXPECT_EQ(SendCommand(window, 'Tph1'), noErr);
  // The ID arrived unchanged, so noErr above came from this handler and not from the window.
  EXPECT_EQ(sAppCommand, static_cast<UInt32>('Tph1'));
  EXPECT_TRUE(IsLive(window));
  DisposeWindow(window);
}

}  // namespace
