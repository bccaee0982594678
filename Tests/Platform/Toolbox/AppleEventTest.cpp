// Apple events: keyed parameters and their coercions (files between 'fss ' and 'fsrf'), the handler
// table, sending to the program itself, and the 'quit' command as the quit event whose handler's answer
// decides whether the application loop ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppleEventFiles.h"
#include "Files/Files.h"
#include "Support/PlatformSandbox.h"
#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Gives each test a sandbox for its files and a toolbox reset on both sides. The sandbox is set up
// first and taken down last, so the toolbox is reset while the sandbox still exists. Handlers
// installed by the tests keep pointers to test locals.
class AppleEvents : public tph::test::PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    TBTest::Reset();
  }
  void TearDown() override {
    TBTest::Reset();
    PlatformSandbox::TearDown();
  }
};

// Passes no target address, which makes the event one for the program itself, as the send test
// relies on. The caller owns the event and must dispose it.
AppleEvent NewEvent(AEEventID inID) {
  AppleEvent event{};
  EXPECT_EQ(AECreateAppleEvent(kCoreEventClass, inID, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &event), noErr);
  return event;
}

TEST_F(AppleEvents, ParametersAreKeyedReplacedAndTyped) {
  AppleEvent event = NewEvent(kAEOpenDocuments);
  AEEventID id = 0;
  EXPECT_EQ(AEGetAttributePtr(&event, keyEventIDAttr, typeType, nullptr, &id, sizeof(id), nullptr), noErr);
  EXPECT_EQ(id, kAEOpenDocuments);

  const SInt32 first = 7, second = -3;
  ASSERT_EQ(AEPutParamPtr(&event, 'cnt ', 'long', &first, sizeof(first)), noErr);
  ASSERT_EQ(AEPutParamPtr(&event, 'cnt ', 'long', &second, sizeof(second)), noErr);  // replaces
  SInt32 value = 0;
  DescType type = 0;
  Size size = 0;
  EXPECT_EQ(AEGetParamPtr(&event, 'cnt ', 'long', &type, &value, sizeof(value), &size), noErr);
  EXPECT_EQ(value, -3);
  EXPECT_EQ(type, static_cast<DescType>('long'));
  EXPECT_EQ(size, 4);
  // A key that exists but cannot become the wanted type gives a coercion error, while a missing
  // key gives errAEDescNotFound, so callers can tell the two apart.
  EXPECT_EQ(AEGetParamPtr(&event, 'cnt ', 'TEXT', nullptr, &value, sizeof(value), nullptr), errAECoercionFail);
  EXPECT_EQ(AEGetParamPtr(&event, 'none', typeWildCard, nullptr, &value, sizeof(value), nullptr), errAEDescNotFound);
  // A short buffer takes what fits and hears the whole size.
  UInt8 one = 0;
  // Truncation still returns noErr, so a caller has to compare the size it gets back, 4 here, with
  // its buffer of 1.
  EXPECT_EQ(AEGetParamPtr(&event, 'cnt ', 'long', nullptr, &one, 1, &size), noErr);
  EXPECT_EQ(size, 4);

  // A copy keeps the parameters; deleting one leaves the copy alone.
  AppleEvent copy{};
  ASSERT_EQ(AEDuplicateDesc(&event, &copy), noErr);
  // The second deletion fails because the first removed the key, while the copy made before still
  // answers for it.
  EXPECT_EQ(AEDeleteParam(&event, 'cnt '), noErr);
  EXPECT_EQ(AEDeleteParam(&event, 'cnt '), errAEDescNotFound);
  EXPECT_EQ(AEGetParamPtr(&copy, 'cnt ', 'long', nullptr, &value, sizeof(value), nullptr), noErr);
  AEDisposeDesc(&copy);
  AEDisposeDesc(&event);
}

TEST_F(AppleEvents, FilesCoerceBetweenSpecsAndReferencesAlsoAsListItems) {
  const std::string path = Path("Take 1.aif");
  // The file has to exist first, since FSPathMakeRef makes references to existing files only.
  tph::test::SandboxHome::WriteFile(path, "FORM");
  FSRef ref{};
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
  AEDesc asRef{};
  ASSERT_EQ(AECreateDesc(typeFSRef, &ref, sizeof(ref), &asRef), noErr);
  AEDesc asSpec{};
  ASSERT_EQ(AECoerceDesc(&asRef, typeFSS, &asSpec), noErr);
  EXPECT_EQ(asSpec.descriptorType, typeFSS);
  AEDesc back{};
  ASSERT_EQ(AECoerceDesc(&asSpec, typeFSRef, &back), noErr);
  FSRef again{};
  AEGetDescData(&back, &again, sizeof(again));
  // The references are compared by the file they name and not byte by byte.
  EXPECT_EQ(FSCompareFSRefs(&ref, &again), noErr);
  // Bytes of the wrong size are no file.
  AEDesc junk{};
  // Three bytes cannot be an FSRef, so the descriptor can be created but not coerced. The size is
  // checked at coercion, not at creation.
  ASSERT_EQ(AECreateDesc(typeFSRef, "abc", 3, &junk), noErr);
  AEDesc none{};
  EXPECT_EQ(AECoerceDesc(&junk, typeFSS, &none), errAECoercionFail);
  EXPECT_EQ(AECoerceDesc(&junk, 'long', &none), errAECoercionFail);

  AEDescList list{};
  ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  // Index 0 appends to the list; reading counts from 1, so this item is number 1 below. It is
  // stored as a reference and becomes a spec while being read.
  ASSERT_EQ(AEPutDesc(&list, 0, &asRef), noErr);
  FSSpec spec{};
  DescType type = 0;
  EXPECT_EQ(AEGetNthPtr(&list, 1, typeFSS, nullptr, &type, &spec, sizeof(spec), nullptr), noErr);
  EXPECT_EQ(type, typeFSS);
  for (AEDesc* d : {&asRef, &asSpec, &back, &junk, &list}) AEDisposeDesc(d);
}

// Shared record between a test and its handlers, passed as the refcon: the handlers append what
// they saw, in order, and return the answer the test chose. It must live as long as the handlers
// can be called.
struct Calls {
  std::vector<std::string> seen;
  OSErr answer = noErr;
};

// Common body of the handlers below. It records the handler's name with the event ID and puts a 1
// into the reply, which lets the sender check that the reply came back.
OSErr NamedHandler(const AppleEvent* inEvent, AppleEvent* outReply, void* inRefcon, const char* inName) {
  auto* calls = static_cast<Calls*>(inRefcon);
  AEEventID id = 0;
  AEGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &id, sizeof(id), nullptr);
  // Shifting takes the characters from the high byte down, so 'odoc' reads "odoc" on any byte
  // order.
  const char code[4] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
                        static_cast<char>(id)};
  calls->seen.push_back(std::string(inName) + ":" + std::string(code, 4));
  // A sender that wants no reply may leave none to fill.
  if (outReply != nullptr) {
    const SInt32 ok = 1;
    AEPutParamPtr(outReply, keyDirectObject, 'long', &ok, sizeof(ok));
  }
  return calls->answer;
}
// The handler signature has no room for a name, so each wrapper supplies its own and the log shows
// which one was chosen.
OSErr Exact(const AppleEvent* e, AppleEvent* r, void* c) { return NamedHandler(e, r, c, "exact"); }
OSErr AnyID(const AppleEvent* e, AppleEvent* r, void* c) { return NamedHandler(e, r, c, "any"); }

TEST_F(AppleEvents, SendingToTheProgramRunsTheBestHandlerAtOnce) {
  Calls calls;
  // The wildcard goes in first, so the exact handler cannot win merely by having been installed
  // earlier.
  ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, typeWildCard, &AnyID, &calls, false), noErr);
  ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, &Exact, &calls, false), noErr);
  AppleEvent odoc = NewEvent(kAEOpenDocuments);
  AppleEvent oapp = NewEvent(kAEOpenApplication);
  AppleEvent reply{};
  // The handler runs inside the call: its reply and its log entry are checked without running an
  // event loop.
  EXPECT_EQ(AESend(&odoc, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
  SInt32 ok = 0;
  EXPECT_EQ(AEGetParamPtr(&reply, keyDirectObject, 'long', nullptr, &ok, sizeof(ok), nullptr), noErr);
  EXPECT_EQ(ok, 1);
  AEDisposeDesc(&reply);
  // No handler names 'oapp' exactly, so this one falls to the wildcard.
  EXPECT_EQ(TBDispatchAppleEvent(&oapp), noErr);
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"exact:odoc", "any:oapp"}));

  // Another process cannot be addressed; a missing handler is -1708; removing twice is -1717.
  const ProcessSerialNumber other{0, 4711};
  AEAddressDesc address{};
  ASSERT_EQ(AECreateDesc(typeProcessSerialNumber, &other, sizeof(other), &address), noErr);
  AppleEvent elsewhere{};
  ASSERT_EQ(AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &address, kAutoGenerateReturnID, kAnyTransactionID,
                               &elsewhere),
            noErr);
  EXPECT_EQ(AESend(&elsewhere, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), paramErr);
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, typeWildCard, &AnyID, false), noErr);
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, typeWildCard, &AnyID, false), errAEHandlerNotFound);
  // With the wildcard gone nothing matches 'oapp'; the handler still installed is for 'odoc'
  // alone.
  EXPECT_EQ(TBDispatchAppleEvent(&oapp), errAEEventNotHandled);
  for (AEDesc* d : {&odoc, &oapp, &address, &elsewhere}) AEDisposeDesc(d);
}

// Decides nothing itself: the value it returns tells the toolbox whether the standard quit
// handling should go on.
OSErr QuitHandler(const AppleEvent*, AppleEvent*, void* inRefcon) {
  auto* calls = static_cast<Calls*>(inRefcon);
  calls->seen.push_back("quit");
  return calls->answer;
}

TEST_F(AppleEvents, TheQuitCommandBecomesTheQuitEventWhoseAnswerDecides) {
  struct Case {
    const char* name;
    bool handler;
    OSErr answer;
    bool quits;
  };
  // Quitting goes on when there is no handler or when it answers errAEEventNotHandled. With noErr
  // the handler has dealt with the event, and with userCanceledErr the user refused; in both cases
  // the loop keeps running.
  const Case cases[] = {{"NoHandler", false, noErr, true},
                        {"HandlerLeavesItToTheStandardHandling", true, errAEEventNotHandled, true},
                        {"UserKeptTheProgram", true, userCanceledErr, false},
                        {"HandlerTookIt", true, noErr, false}};
  for (const Case& c : cases) {
    // Clears the quit request of the case before; otherwise the third case would still see the
    // second one's.
    TBTest::Reset();
    Calls calls;
    calls.answer = c.answer;
    if (c.handler) AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, &QuitHandler, &calls, false);
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event), noErr);
    HICommandExtended command{};
    command.commandID = kHICommandQuit;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
    // The command counts as handled in every case, even when the user cancels, so the outcome has
    // to be read from TBQuitRequested.
    EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), noErr) << c.name;
    ReleaseEvent(event);
    EXPECT_EQ(TBQuitRequested(), c.quits) << c.name;
    EXPECT_EQ(calls.seen.size(), c.handler ? 1u : 0u) << c.name;
  }
}

// Filled by OpenHandler: one entry in events per event received, and the paths of all events
// joined in the order they came.
struct Opened {
  std::vector<std::string> events;
  std::vector<std::string> paths;
};

OSErr OpenHandler(const AppleEvent* inEvent, AppleEvent*, void* inRefcon) {
  auto* opened = static_cast<Opened*>(inRefcon);
  AEEventID id = 0;
  AEGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &id, sizeof(id), nullptr);
  opened->events.push_back(id == kAEOpenDocuments ? "odoc" : id == kAEOpenApplication ? "oapp" : "other");
  const std::vector<std::string> paths = DirectObjectPaths(inEvent);
  opened->paths.insert(opened->paths.end(), paths.begin(), paths.end());
  return noErr;
}

// A path that names nothing goes as a 'furl' item in its place, for the application to tell the user.
TEST_F(AppleEvents, TheStartUpPathsBecomeOneOpenDocumentsEventOfTheFilesAndTheMissingOnesInOrder) {
  const std::string a = Path("Take 1.aif"), b = Path("Überblick.wav");
  tph::test::SandboxHome::WriteFile(a, "FORM");
  tph::test::SandboxHome::WriteFile(b, "RIFF");
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::vector<std::string> events;
    std::vector<std::string> opened;
    std::vector<std::string> reported;  // in the stderr lines
  };
  const std::string missing = Path("gone.aif");
  // 0xFF can never occur in UTF-8, and 0x1B starts a terminal escape sequence, so this name tests
  // both the refusal and the escaped report.
  const std::string notUTF8 = Path("bad\xFF\x1B[2J.aif");
  // A missing file with a valid name still goes into the event, while names that are not UTF-8 or
  // hold a zero byte are dropped. If none remain, the program gets 'oapp' instead of an empty
  // 'odoc'. The explicit length 3 keeps the zero byte in the string, which would otherwise end at
  // "x".
  const Case cases[] = {
      {"TwoFilesAndAMissingOne", {a, missing, b}, {"odoc"}, {a, missing, b}, {"gone.aif"}},
      {"NoPaths", {}, {"oapp"}, {}, {}},
      {"OnlyNamesOfNothing", {missing, notUTF8, std::string("x\0y", 3)}, {"odoc"}, {missing},
       {"gone.aif", "bad\\xFF\\x1B[2J"}},
      {"NotUTF8Only", {notUTF8, std::string("x\0y", 3)}, {"oapp"}, {}, {"bad\\xFF\\x1B[2J"}},
  };
  for (const Case& c : cases) {
    TBTest::Reset();
    Opened opened;
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, &OpenHandler, &opened, false);
    AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, &OpenHandler, &opened, false);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(TBTest::LaunchWith(c.paths), noErr) << c.name;
    // Also ends the capture, so failures printed after this reach the real stderr.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened.events, c.events) << c.name;
    // Fatal, because the loop below indexes opened.paths by the expected count.
    ASSERT_EQ(opened.paths.size(), c.opened.size()) << c.name;
    for (size_t i = 0; i < c.opened.size(); ++i) {
      // Only the last path component is compared, so the folder part may come back spelled
      // differently.
      EXPECT_EQ(std::filesystem::path(opened.paths[i]).filename(), std::filesystem::path(c.opened[i]).filename())
          << c.name;
    }
    for (const std::string& text : c.reported) EXPECT_NE(errors.find(text), std::string::npos) << c.name << errors;
    EXPECT_EQ(errors.find('\x1B'), std::string::npos) << c.name;  // nothing reaches the terminal raw
  }
}

}  // namespace
