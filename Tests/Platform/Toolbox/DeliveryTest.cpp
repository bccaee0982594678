// Apple events from outside the program: queued and delivered to the application at a loop turn with no
// nested loop, the quit signals, a second launch over the user's private socket (its peers checked, its
// messages read defensively), and the message's reader.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QEventLoop>
#include <QTimer>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppleEventFiles.h"
#include "Support/PlatformSandbox.h"
#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBLaunchMessage.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Navigation.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using platform::toolbox::EncodeLaunchMessage;
using platform::toolbox::ParseLaunchMessage;

struct Heard {
  std::vector<std::string> events;
  std::vector<std::vector<std::string>> paths;
  std::vector<int> loopDepths;
  OSErr answer = noErr;
};

std::string Name(AEEventID inID) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((inID >> shift) & 0xFF);
  return text;
}

OSErr Record(const AppleEvent* inEvent, AppleEvent*, void* inHeard) {
  auto* heard = static_cast<Heard*>(inHeard);
  AEEventID id = 0;
  AEGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &id, sizeof(id), nullptr);
  heard->events.push_back(Name(id));
  heard->loopDepths.push_back(TBLoopDepth());
  std::vector<std::string> paths;
  for (const std::string& path : DirectObjectPaths(inEvent)) {
    paths.push_back(std::filesystem::path(path).filename().string());
  }
  heard->paths.push_back(paths);
  return heard->answer;
}

// A caution alert with OK and Cancel, run modally: the item that answered it.
DialogItemIndex RunTwoButtonAlert() {
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  params.cancelText = reinterpret_cast<CFStringRef>(static_cast<intptr_t>(-1));
  params.cancelButton = kAlertStdAlertCancelButton;
  DialogRef alert = nullptr;
  if (CreateStandardAlert(kAlertCautionAlert, CFSTR("Go on?"), nullptr, &params, &alert) != noErr) return 0;
  DialogItemIndex item = 0;
  RunStandardAlert(alert, nullptr, &item);
  return item;
}

class Deliveries : public tph::test::PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    TBTest::Reset();
    for (AEEventID id : {kAEOpenDocuments, kAEOpenApplication, kAEReopenApplication, kAEQuitApplication}) {
      AEInstallEventHandler(kCoreEventClass, id, &Record, &mHeard, false);
    }
  }
  void TearDown() override {
    TBTest::Reset();
    PlatformSandbox::TearDown();
  }

  // Turns the loop (as the application loop would: depth 1 is what it counts) until the child has ended;
  // the child's exit status.
  int ServeUntilExited(pid_t inChild) {
    for (int turn = 0; turn < 4000; ++turn) {
      TBTest::Step();
      int status = 0;
      if (waitpid(inChild, &status, WNOHANG) == inChild) {
        TBTest::Step();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(1000);
    }
    kill(inChild, SIGKILL);
    waitpid(inChild, nullptr, 0);
    return -2;
  }

  Heard mHeard;
};

TEST_F(Deliveries, AQueuedEventReachesTheApplicationAtTheNextTurnAsACarbonEventFirst) {
  std::vector<std::string> carbon;
  EventHandlerUPP spy = [](EventHandlerCallRef, EventRef inEvent, void* inSeen) -> OSStatus {
    UInt32 id = 0;
    GetEventParameter(inEvent, kEventParamAEEventID, typeType, nullptr, sizeof(id), nullptr, &id);
    static_cast<std::vector<std::string>*>(inSeen)->push_back(Name(id));
    return eventNotHandledErr;  // the standard handler processes it
  };
  const EventTypeSpec type{kEventClassAppleEvent, kEventAppleEvent};
  InstallApplicationEventHandler(spy, 1, &type, &carbon, nullptr);
  ASSERT_EQ(TBQueueLaunchEvent({}, kAEReopenApplication), noErr);
  EXPECT_TRUE(mHeard.events.empty());
  TBTest::Step();
  EXPECT_EQ(carbon, std::vector<std::string>{"rapp"});
  EXPECT_EQ(mHeard.events, std::vector<std::string>{"rapp"});
  EXPECT_EQ(TBPendingAppleEventCount(), 0u);
  // A record naming nothing queued, or of another kind, processes nothing.
  EventRecord record{};
  record.what = kHighLevelEvent;
  record.message = kCoreEventClass;
  record.where = Point{static_cast<SInt16>(kAEOpenDocuments >> 16), static_cast<SInt16>(kAEOpenDocuments & 0xFFFF)};
  EXPECT_EQ(AEProcessAppleEvent(&record), errAEEventNotHandled);
  record.what = keyDown;
  EXPECT_EQ(AEProcessAppleEvent(&record), paramErr);
  // TBTest's sending goes the same way, with its paths.
  const std::string file = Path("Take.aif");
  tph::test::SandboxHome::WriteFile(file, "FORM");
  TBTest::SendAppleEvent(kCoreEventClass, kAEOpenDocuments, {file});
  EXPECT_EQ(mHeard.events.back(), "odoc");
  EXPECT_EQ(mHeard.paths.back(), std::vector<std::string>{"Take.aif"});
}

// The signal ends the modal loop up (its dialog's result left unset, as at its Cancel); the quit is heard
// once the loop has ended, at the next turn. A quit the application refuses gives the questions back to
// the user.
TEST_F(Deliveries, AQuitSignalEndsTheModalLoopUpAndIsHandledOnceItHasEnded) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  ASSERT_EQ(TBWatchQuitSignals(), noErr);
  struct Case {
    const char* name;
    int signal;
    OSErr answer;
    bool quits;
  };
  const Case cases[] = {{"TermLeftToTheStandardHandling", SIGTERM, errAEEventNotHandled, true},
                        {"InterruptKeptByTheUser", SIGINT, userCanceledErr, false}};
  for (const Case& c : cases) {
    TBResetLoop();
    mHeard = Heard{};
    mHeard.answer = c.answer;
    WindowRef dialog = nullptr;
    const Rect bounds{100, 100, 200, 300};
    ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &dialog), noErr);
    struct Modal {
      WindowRef dialog;
      int signal;
      bool endedByTheDialog = false;
    } modal{dialog, c.signal};
    EventLoopTimerRef raise = nullptr;
    InstallEventLoopTimer(GetMainEventLoop(), 0.1, 0, [](EventLoopTimerRef, void* inModal) {
      kill(getpid(), static_cast<Modal*>(inModal)->signal);
    }, &modal, &raise);
    // The dialog's own end, later: never reached, the signal has ended the loop before.
    EventLoopTimerRef end = nullptr;
    InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, [](EventLoopTimerRef, void* inModal) {
      auto* m = static_cast<Modal*>(inModal);
      m->endedByTheDialog = true;
      QuitAppModalLoopForWindow(m->dialog);
    }, &modal, &end);
    ShowWindow(dialog);
    EXPECT_EQ(RunAppModalLoopForWindow(dialog), noErr) << c.name;
    EXPECT_FALSE(modal.endedByTheDialog) << c.name;
    EXPECT_TRUE(mHeard.events.empty()) << c.name;
    EXPECT_TRUE(TBQuitSignalPending()) << c.name;
    RemoveEventLoopTimer(end);
    TBTest::Step();
    EXPECT_EQ(mHeard.events, std::vector<std::string>{"quit"}) << c.name;
    EXPECT_EQ(TBQuitRequested(), c.quits) << c.name;
    EXPECT_FALSE(TBQuitSignalPending()) << c.name;
    DisposeWindow(dialog);
  }
  // Refused, the quit left the next question to the user.
  TBTest::Alert(1);
  EXPECT_EQ(RunTwoButtonAlert(), kAlertStdAlertOKButton);
  // Given back, the signals have their earlier handling again.
  TBStopWatchingQuitSignals();
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before.sa_handler);
}

// What the quit answers: the sheets up when the signal comes take their cancel (a document's unsaved
// changes: Don't Save; the program's own sheets their Cancel command) before the quit is heard; an alert up then ends with its Escape answer; what is
// asked while the quit is handled is answered at once, without the user.
TEST_F(Deliveries, UntilItsQuitIsHandledASignalAnswersEveryQuestionAsTheQuitWould) {
  ASSERT_EQ(TBWatchQuitSignals(), noErr);
  const Rect bounds{60, 60, 400, 700};
  WindowRef document = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &document), noErr);
  ShowWindow(document);
  WindowRef other = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &other), noErr);
  ShowWindow(other);

  struct Answers {
    std::vector<std::string> order;
  } answers;
  // An alert sheet with OK and Cancel on one window: its command reaches the window.
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  params.cancelText = reinterpret_cast<CFStringRef>(static_cast<intptr_t>(-1));
  params.cancelButton = kAlertStdAlertCancelButton;
  DialogRef sheet = nullptr;
  ASSERT_EQ(CreateStandardSheet(kAlertCautionAlert, CFSTR("Replace it?"), nullptr, &params,
                                GetWindowEventTarget(other), &sheet),
            noErr);
  const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
  InstallWindowEventHandler(other, [](EventHandlerCallRef, EventRef inEvent, void* inAnswers) -> OSStatus {
    HICommandExtended hi{};
    GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(hi), nullptr, &hi);
    static_cast<Answers*>(inAnswers)->order.push_back(hi.commandID == kHICommandCancel ? "sheet cancel" : "sheet other");
    return noErr;
  }, 1, &command, &answers, nullptr);
  ASSERT_EQ(ShowSheetWindow(GetDialogWindow(sheet), other), noErr);
  // A save-changes sheet on the other window.
  NavDialogCreationOptions options{};
  NavGetDefaultDialogCreationOptions(&options);
  options.modality = kWindowModalityWindowModal;
  options.parentWindow = document;
  NavDialogRef save = nullptr;
  ASSERT_EQ(NavCreateAskSaveChangesDialog(&options, kNavSaveChangesClosingDocument,
                                          NewNavEventUPP([](NavEventCallbackMessage inMessage, NavCBRecPtr ioParams,
                                                            NavCallBackUserData inAnswers) {
                                            if (inMessage != kNavCBUserAction) return;
                                            static_cast<Answers*>(inAnswers)->order.push_back(
                                                ioParams->userAction == kNavUserActionDontSaveChanges ? "don't save"
                                                                                                       : "other");
                                          }),
                                          &answers, &save),
            noErr);
  ASSERT_EQ(NavDialogRun(save), noErr);
  // A sheet of the program's own (a window shown as a sheet on a third window): its Cancel command.
  WindowRef third = nullptr, own = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &third), noErr);
  ShowWindow(third);
  const Rect sheetBounds{0, 0, 120, 300};
  ASSERT_EQ(CreateNewWindow(kSheetWindowClass, 0, &sheetBounds, &own), noErr);
  InstallWindowEventHandler(own, [](EventHandlerCallRef, EventRef inEvent, void* inAnswers) -> OSStatus {
    HICommandExtended hi{};
    GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(hi), nullptr, &hi);
    if (hi.commandID != kHICommandCancel) return eventNotHandledErr;
    static_cast<Answers*>(inAnswers)->order.push_back("own sheet cancel");
    HideSheetWindow(hi.source.window);
    return noErr;
  }, 1, &command, &answers, nullptr);
  ASSERT_EQ(ShowSheetWindow(own, third), noErr);

  // The quit itself asks: an alert, a file dialog, the quitting save-changes question and an app-modal
  // dialog, all answered without a script.
  struct Asked {
    DialogItemIndex alert = 0;
    NavUserAction put = kNavUserActionNone, quitting = kNavUserActionNone;
    OSStatus modal = -1;
    Answers* answers = nullptr;
  } asked;
  asked.answers = &answers;
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, [](const AppleEvent*, AppleEvent*, void* inAsked) -> OSErr {
    auto* a = static_cast<Asked*>(inAsked);
    a->answers->order.push_back("quit");
    a->alert = RunTwoButtonAlert();
    NavDialogCreationOptions modal{};
    NavGetDefaultDialogCreationOptions(&modal);
    NavDialogRef dialog = nullptr;
    NavCreatePutFileDialog(&modal, 'AIFF', 'Tph+', nullptr, nullptr, &dialog);
    NavDialogRun(dialog);
    a->put = NavDialogGetUserAction(dialog);
    NavDialogDispose(dialog);
    NavCreateAskSaveChangesDialog(&modal, kNavSaveChangesQuittingApplication, nullptr, nullptr, &dialog);
    NavDialogRun(dialog);
    a->quitting = NavDialogGetUserAction(dialog);
    NavDialogDispose(dialog);
    WindowRef window = nullptr;
    const Rect r{100, 100, 200, 300};
    CreateNewWindow(kMovableModalWindowClass, 0, &r, &window);
    ShowWindow(window);
    a->modal = RunAppModalLoopForWindow(window);
    DisposeWindow(window);
    return errAEEventNotHandled;
  }, &asked, false);

  // The signal comes while an alert is up: it ends with its Escape answer, the sheets stay till the turn.
  const size_t logged = TBTest::AlertLog().size();
  TBTest::SignalDuringAlert(SIGTERM);
  EXPECT_EQ(RunTwoButtonAlert(), kAlertStdAlertCancelButton);
  ASSERT_EQ(TBTest::AlertLog().size(), logged + 1);
  EXPECT_EQ(TBTest::AlertLog().back().answer, kAlertStdAlertCancelButton);
  EXPECT_TRUE(answers.order.empty());
  TBTest::Step();
  EXPECT_EQ(answers.order, (std::vector<std::string>{"sheet cancel", "don't save", "own sheet cancel", "quit"}));
  EXPECT_FALSE(IsWindowVisible(own));
  EXPECT_EQ(asked.alert, kAlertStdAlertCancelButton);
  EXPECT_EQ(asked.put, kNavUserActionCancel);
  EXPECT_EQ(asked.quitting, kNavUserActionDontSaveChanges);
  EXPECT_EQ(asked.modal, noErr);
  EXPECT_TRUE(TBQuitRequested());
  EXPECT_EQ(TBTest::AlertLog().size(), logged + 1) << "nothing more was shown to the user";
  EXPECT_TRUE(TBTest::PendingSheets().empty());
  NavDialogDispose(save);
  DisposeWindow(own);
  DisposeWindow(third);
  DisposeWindow(other);
  DisposeWindow(document);
  TBStopWatchingQuitSignals();
}

TEST_F(Deliveries, ASecondLaunchHandsItsPathsOverAndEnds) {
  ASSERT_EQ(TBStartLaunchServer(), noErr);
  // The socket is the user's alone, in a folder only the user can enter.
  struct stat info {};
  ASSERT_EQ(stat(TBLaunchSocketPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 077, 0u);
  EXPECT_EQ(TBStartLaunchServer(), noErr);  // already listening: nothing changes
  const std::string a = Path("One.aif"), b = Path("Two.wav");
  tph::test::SandboxHome::WriteFile(a, "FORM");
  tph::test::SandboxHome::WriteFile(b, "RIFF");
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::string event;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"TwoFilesAndAMissingOne", {a, Path("gone.aif"), b}, "odoc", {"One.aif", "gone.aif", "Two.wav"}},
      {"NoPaths", {}, "rapp", {}},
  };
  for (const Case& c : cases) {
    mHeard = Heard{};
    ::testing::internal::CaptureStderr();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(TBHandOverLaunch(c.paths) ? 0 : 1);
    EXPECT_EQ(ServeUntilExited(child), 0) << c.name;
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(mHeard.events, std::vector<std::string>{c.event}) << c.name;
    EXPECT_EQ(mHeard.paths[0], c.opened) << c.name;
    EXPECT_EQ(mHeard.loopDepths[0], 0) << c.name;
    if (c.paths.size() == 3) {
      EXPECT_NE(errors.find("gone.aif"), std::string::npos) << errors;
    }
  }
  TBStopLaunchServer();
  EXPECT_FALSE(TBHandOverLaunch({a}));  // no one listens any more
  EXPECT_FALSE(std::filesystem::exists(Path("run/tessaphon-launch.socket")));
}

TEST_F(Deliveries, AtItsStartTheProgramHandsOverOrBecomesTheOneThatListens) {
  const std::string file = Path("Take.aif");
  tph::test::SandboxHome::WriteFile(file, "FORM");
  // The first start listens and opens its file at the first turn.
  bool handedOver = true;
  ASSERT_EQ(TBBeginDeliveries({file}, &handedOver), noErr);
  EXPECT_FALSE(handedOver);
  EXPECT_TRUE(mHeard.events.empty());
  TBTest::Step();
  EXPECT_EQ(mHeard.events, std::vector<std::string>{"odoc"});
  // A later start hands its paths over and ends.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool over = false;
    _exit(TBBeginDeliveries({}, &over) == noErr && over ? 0 : 1);
  }
  EXPECT_EQ(ServeUntilExited(child), 0);
  EXPECT_EQ(mHeard.events, (std::vector<std::string>{"odoc", "rapp"}));
  // At the program's end the socket goes: a later start becomes the one that listens.
  const std::string socket = TBLaunchSocketPath();
  ASSERT_TRUE(std::filesystem::exists(socket));
  TBEndDeliveries();
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_FALSE(TBHandOverLaunch({file}));
  EXPECT_EQ(TBDeliveryDescriptors(), std::vector<int>{}) << "neither the socket nor the signals are watched";
}

// A later launch while the running instance keeps its loop still (a long start-up step): the message waits
// in the socket and is taken at the next turn; the later launch waits for that answer rather than starting a
// second instance that would open the same files.
TEST_F(Deliveries, ALaunchMetWhileTheLoopIsStillIsTakenAtTheNextTurn) {
  ASSERT_EQ(TBStartLaunchServer(), noErr);
  const std::string file = Path("Late.aif");
  tph::test::SandboxHome::WriteFile(file, "FORM");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(TBHandOverLaunch({file}) ? 0 : 1);
  sleep(5);  // longer than the sender's own handshake
  EXPECT_EQ(ServeUntilExited(child), 0);
  EXPECT_EQ(mHeard.events, std::vector<std::string>{"odoc"});
  TBStopLaunchServer();
}

// Before any loop of the layer has turned, a modal alert runs Qt's own loop: a later launch is taken there
// (and its event waits for the application), so that it neither hangs nor starts a second instance.
TEST_F(Deliveries, ALaunchIsTakenWhileQtRunsALoopOfItsOwn) {
  TBTest::UseRealClock();
  TBTest::Step();  // the host watches what there is now: no socket yet
  ASSERT_EQ(TBStartLaunchServer(), noErr);
  const std::string file = Path("During.aif");
  tph::test::SandboxHome::WriteFile(file, "FORM");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(TBHandOverLaunch({file}) ? 0 : 1);
  QEventLoop loop;
  int status = -1;
  bool ended = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      loop.quit();
    }
  });
  poll.start(10);
  QTimer::singleShot(30000, &loop, [&] { loop.quit(); });  // a guard against a launch never taken
  loop.exec();
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the launch was not taken while Qt's loop ran";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(TBPendingAppleEventCount(), 1u);
  EXPECT_TRUE(mHeard.events.empty());  // delivered only at a turn of the layer's loop
  TBTest::Step();
  EXPECT_EQ(mHeard.events, std::vector<std::string>{"odoc"});
  TBStopLaunchServer();
}

int ConnectRaw() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = TBLaunchSocketPath();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST_F(Deliveries, AMalformedMessageOrAnotherUsersPeerOpensNothing) {
  ASSERT_EQ(TBStartLaunchServer(), noErr);
  const std::string file = Path("Take.aif");
  tph::test::SandboxHome::WriteFile(file, "FORM");
  std::vector<UInt8> good = EncodeLaunchMessage({file});
  std::vector<UInt8> longer = good;
  longer.push_back(0);
  struct Case {
    const char* name;
    std::vector<UInt8> bytes;
  };
  const Case cases[] = {
      {"Junk", {'h', 'e', 'l', 'l', 'o'}},
      {"Cut", std::vector<UInt8>(good.begin(), good.end() - 3)},
      {"TrailingByte", longer},
      {"Empty", {}},
  };
  for (const Case& c : cases) {
    const int fd = ConnectRaw();
    ASSERT_GE(fd, 0) << c.name;
    if (!c.bytes.empty()) {
      ASSERT_EQ(send(fd, c.bytes.data(), c.bytes.size(), 0), static_cast<ssize_t>(c.bytes.size()));
    }
    shutdown(fd, SHUT_WR);
    TBTest::Step();
    UInt8 reply = 0;
    EXPECT_EQ(recv(fd, &reply, 1, 0), 0) << c.name;  // closed without an answer
    close(fd);
  }
  EXPECT_TRUE(mHeard.events.empty());
  // A peer of another user is refused unread, even with a good message.
  platform::toolbox::SetAllowedLaunchPeer(getuid() + 1);
  const int fd = ConnectRaw();
  ASSERT_GE(fd, 0);
  send(fd, good.data(), good.size(), 0);
  shutdown(fd, SHUT_WR);
  TBTest::Step();
  close(fd);
  platform::toolbox::SetAllowedLaunchPeer(static_cast<uid_t>(-1));
  EXPECT_TRUE(mHeard.events.empty());
  const std::vector<std::string> notes = TBTest::TraceNotes();
  EXPECT_NE(std::find_if(notes.begin(), notes.end(), [](const std::string& n) { return n.find("another user") != std::string::npos; }),
            notes.end());
}

std::vector<UInt8> Bytes(std::initializer_list<int> inBytes) {
  std::vector<UInt8> bytes;
  for (int b : inBytes) bytes.push_back(static_cast<UInt8>(b));
  return bytes;
}

TEST(LaunchMessage, OnlyAnExactMessageIsRead) {
  const std::vector<std::string> paths = {"/home/u/Take 1.aif", "/home/u/\xC3\x9C.wav"};
  const std::vector<UInt8> message = EncodeLaunchMessage(paths);
  std::vector<std::string> read;
  ASSERT_TRUE(ParseLaunchMessage(message.data(), message.size(), &read));
  EXPECT_EQ(read, paths);
  ASSERT_TRUE(ParseLaunchMessage(EncodeLaunchMessage({}).data(), 12, &read));
  EXPECT_TRUE(read.empty());

  const std::vector<UInt8> header = {'T', 'p', 'h', 'L', 0, 0, 0, 1};
  auto with = [&](std::initializer_list<int> inRest) {
    std::vector<UInt8> bytes = header;
    const std::vector<UInt8> rest = Bytes(inRest);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<UInt8> bytes;
  };
  const Case cases[] = {
      {"WrongMagic", Bytes({'T', 'p', 'h', 'X', 0, 0, 0, 1, 0, 0, 0, 0})},
      {"WrongVersion", Bytes({'T', 'p', 'h', 'L', 0, 0, 0, 2, 0, 0, 0, 0})},
      {"ShortHeader", Bytes({'T', 'p', 'h', 'L', 0, 0, 0, 1, 0, 0})},
      {"CountBeyondTheMessage", with({0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, '/'})},
      {"LengthBeyondTheMessage", with({0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xF0, '/'})},
      {"EmptyPath", with({0, 0, 0, 1, 0, 0, 0, 0, 0})},
      {"ZeroByteInAPath", with({0, 0, 0, 1, 0, 0, 0, 3, '/', 0, 'a'})},
      {"BytesAfterTheLastPath", with({0, 0, 0, 1, 0, 0, 0, 1, '/', '/'})},
      {"FewerPathsThanCounted", with({0, 0, 0, 2, 0, 0, 0, 1, '/', 0, 0, 0})},
  };
  for (const Case& c : cases) {
    read = {"left over"};
    EXPECT_FALSE(ParseLaunchMessage(c.bytes.data(), c.bytes.size(), &read)) << c.name;
    EXPECT_TRUE(read.empty()) << c.name;
  }
  // What a second launch may not send is not encoded either.
  EXPECT_TRUE(EncodeLaunchMessage({""}).empty());
  EXPECT_TRUE(EncodeLaunchMessage({std::string("a\0b", 3)}).empty());
  EXPECT_TRUE(EncodeLaunchMessage({std::string(5000, 'a')}).empty());
}

}  // namespace
