// The application base: its version text, its quit request, the arrow cursor on mouse moves, and the
// single application object the program's command entry goes through.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Application/DocumentDoubles.h"
#include "Application/Documents/CDocument.h"
#include "Application/Shell/CXApplication.h"
#include "ClassLib/AppleEvents/AEObjectModel.h"
#include "ClassLib/AppleEvents/LModelObject.h"
#include "ClassLib/AppleEvents/UAppleEventsMgr.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Support/CaseName.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using Strings = std::vector<std::string>;

// An event of the table sent to the program, with its direct object and save option when given.
OSErr Dispatch(AEEventClass inClass, AEEventID inID, const AEDesc* inDirect = nullptr, UInt32 inSaveOption = 0,
               const AEDesc* inData = nullptr) {
  // Each optional part is added only when it is given, and an inSaveOption of 0 means no option at
  // all, so a handler sees an absent parameter and not a zero one. The event made here is disposed
  // of after the dispatch; inDirect and inData stay the caller's, which disposes of them itself.
  AppleEvent event{};
  UAppleEventsMgr::MakeAppleEvent(inClass, inID, event);
  if (inDirect != nullptr) AEPutParamDesc(&event, keyDirectObject, inDirect);
  if (inSaveOption != 0) AEPutParamPtr(&event, keyAESaveOptions, typeEnumerated, &inSaveOption, sizeof(inSaveOption));
  if (inData != nullptr) AEPutParamDesc(&event, keyAEData, inData);
  const OSErr err = TBDispatchAppleEvent(&event);
  AEDisposeDesc(&event);
  return err;
}

std::string MakeFile(const std::string& inName) {
  const std::string path = ::testing::TempDir() + "/" + inName;
  // Opening with "w" also empties a file left by an earlier run. The path is returned whether or
  // not the file could be made, so a failure shows in the test that uses it.
  if (FILE* file = std::fopen(path.c_str(), "w")) std::fclose(file);
  return path;
}

class CXApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    TBTest::Reset();
    TBTest::SetNibRoot(apptest::Nibs());
    apptest::Log().clear();
  }
  void TearDown() override {
    // The recorded events belong to UAppleEventsMgr and not to a test's objects.
    // DocumentsAnswerTheirPropertiesAndEvents counts exactly two of them, so leftovers from
    // another test would change its result.
    UAppleEventsMgr::ClearRecordedEvents();
    TBTest::Reset();
  }
};

TEST_F(CXApplicationTest, TheVersionTextShowsThePatchOnlyWhenThereIsOne) {
  struct Case {
    UInt32 major, minor, patch, build;
    const char* text;
  };
  apptest::TestApplication application;
  // A patch of 0 is dropped with its dot, while a build of 0 is still written: 3, 0, 0, 425 gives
  // "3.0 build 425" and 10, 12, 0, 0 gives "10.12 build 0". The release value 0x80 goes to the
  // global version only and does not appear in the text.
  for (const Case& c : {Case{3, 0, 0, 425, "3.0 build 425"}, Case{3, 0, 2, 425, "3.0.2 build 425"},
                        Case{10, 12, 0, 0, "10.12 build 0"}}) {
    EXPECT_EQ(application.InitAppVersion(c.major, c.minor, c.patch, c.build, 0x80), noErr);
    // A Pascal string: byte 0 holds the length and the characters start at byte 1, without a
    // terminator.
    Str255 text;
    application.GetAppVersionText(text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text);
    EXPECT_EQ(gApplicationVersion.release, 0x80u);
  }
}

TEST_F(CXApplicationTest, AQuitIsAcceptedOnlyWhenTheRequestAgrees) {
  apptest::TestApplication application;
  EXPECT_EQ(application.GetAppState(), kAppStateConstructed);
  application.quitAnswer = userCanceledErr;
  // quitAnswer is what the request will return. A refusal is handed back unchanged and leaves the
  // state as constructed, so the same application can be asked again below and then accept.
  EXPECT_EQ(application.DoQuit('ask '), userCanceledErr);
  EXPECT_EQ(application.GetAppState(), kAppStateConstructed);
  application.quitAnswer = noErr;
  EXPECT_EQ(application.DoQuit('ask '), noErr);
  EXPECT_EQ(application.GetAppState(), kAppStateQuitting);
}

TEST_F(CXApplicationTest, TheApplicationIsTheProgramsCommandRouteWhileItLives) {
  {
    apptest::TestApplication application;
    EXPECT_EQ(gCXApplication, &application);
    EXPECT_EQ(tph::ProcessCommandByApp(apptest::kCmdHandledByApp, nullptr), noErr);
    EXPECT_EQ(tph::ProcessCommandByApp(apptest::kCmdThrows, nullptr), kResultBadValue);
  }
  EXPECT_EQ(gCXApplication, nullptr);
  // The inner block has ended the application, and its destructor has cleared gCXApplication. The
  // static route then answers err_NilPointer instead of reaching for an object that is gone.
  EXPECT_EQ(tph::ProcessCommandByApp(apptest::kCmdHandledByApp, nullptr), err_NilPointer);
}

TEST_F(CXApplicationTest, OpeningAURLThatNamesNoFileFails) {
  apptest::TestApplication application;
  EXPECT_EQ(application.DoOpen(nullptr, nullptr), err_AssertFailed);
}

}  // namespace

TEST_F(CXApplicationTest, OpenDocumentsOpensEveryFileTheFailingOneLeftOut) {
  apptest::TestApplication application;
  AppleEvent event{};
  // A file that is not there (named on the command line) is told of in its place.
  const std::string gone = ::testing::TempDir() + "/never made.aif";
  ASSERT_EQ(TBMakeLaunchEvent({MakeFile("first.aif"), MakeFile("bad second.aif"), gone, MakeFile("third.aif")}, 0,
                              &event),
            noErr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(TBDispatchAppleEvent(&event), noErr);
  ::testing::internal::GetCapturedStderr();
  AEDisposeDesc(&event);
  EXPECT_EQ(apptest::Log(),
            (Strings{"open first.aif", "open bad second.aif", "not found never made.aif", "open third.aif"}));

  // A list item that is not a file is the event's error; nothing is opened from there on.
  AEDescList list{};
  ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  // Index 0 appends to the list. Four characters of text cannot be coerced to a file, which is the
  // error expected from the event below.
  ASSERT_EQ(AEPutPtr(&list, 0, typeChar, "text", 4), noErr);
  apptest::Log().clear();
  EXPECT_EQ(Dispatch(kCoreEventClass, kAEOpenDocuments, &list), errAECoercionFail);
  AEDisposeDesc(&list);
  EXPECT_EQ(Dispatch(kCoreEventClass, kAEOpenDocuments), errAEDescNotFound);
  EXPECT_TRUE(apptest::Log().empty());
}

TEST_F(CXApplicationTest, TheApplicationsEventsAnswerAsTheTableSays) {
  struct Case {
    const char* name;
    AEEventClass eventClass;
    AEEventID eventID;
    SInt32 quitAnswer;
    // 0 sends no option, and the quit is then logged as "quit ask "; kAENo is logged as "quit no
    // ", its four-character code padded with two spaces.
    UInt32 saveOption;
    OSErr result;
    Strings log;
    SInt32 state;
  };
  const Case cases[] = {
      {"open application", kCoreEventClass, kAEOpenApplication, noErr, 0, noErr, {}, kAppStateConstructed},
      {"reopen", kCoreEventClass, kAEReopenApplication, noErr, 0, noErr, {}, kAppStateConstructed},
      {"preferences", kCoreEventClass, kAEShowPreferences, noErr, 0, noErr, {"preferences"}, kAppStateConstructed},
      {"get data", kAECoreSuite, kAEGetData, noErr, 0, errAEEventNotHandled, {}, kAppStateConstructed},
      {"data size", kAECoreSuite, kAEGetDataSize, noErr, 0, errAEEventNotHandled, {}, kAppStateConstructed},
      {"print", kAECoreSuite, kAEPrint, noErr, 0, errAEEventNotHandled, {}, kAppStateConstructed},
      {"quit refused", kCoreEventClass, kAEQuitApplication, userCanceledErr, 0, userCanceledErr, {"quit ask "},
       kAppStateConstructed},
      {"quit without saving", kCoreEventClass, kAEQuitApplication, noErr, kAENo, errAEEventNotHandled, {"quit no  "},
       kAppStateQuitting},
  };
  for (const Case& c : cases) {
    // A new application for each row, because an accepted quit leaves its state at quitting. Such
    // a quit still answers errAEEventNotHandled; the refused one answers with the request's own
    // code.
    apptest::TestApplication application;
    apptest::Log().clear();
    application.quitAnswer = c.quitAnswer;
    EXPECT_EQ(Dispatch(c.eventClass, c.eventID, nullptr, c.saveOption), c.result) << c.name;
    EXPECT_EQ(apptest::Log(), c.log) << c.name;
    EXPECT_EQ(application.GetAppState(), c.state) << c.name;
  }
}

TEST_F(CXApplicationTest, TheTellTargetIsTheDocumentTheDataNames) {
  apptest::TestApplication application;
  apptest::TestDocument document;
  CFStringRef title = CFStringCreateWithCString(nullptr, "Take 7", kCFStringEncodingUTF8);
  document.NameDocWindow(title);
  CFRelease(title);
  AEDesc specifier{};
  document.MakeSpecifier(specifier);
  EXPECT_EQ(Dispatch(kAEPowerPlantSuite, kAESetTellTarget, nullptr, 0, &specifier), noErr);
  AEDisposeDesc(&specifier);
  EXPECT_EQ(LModelObject::GetTellTarget(), &document);
  // Events without a direct object now go to the document.
  EXPECT_EQ(Dispatch(kAEMiscStandards, kAERevert), noErr);
  EXPECT_EQ(apptest::Log(), (Strings{"event 3014", "revert"}));
  EXPECT_EQ(Dispatch(kAEPowerPlantSuite, kAESetTellTarget), errAEEventNotHandled);  // the document knows no 3018
  // As long as the document is the target, the event that would change the target goes to the
  // document too and is not handled. The target has to be cleared directly before the application
  // can answer the event again, and with no data it then sets none.
  LModelObject::SetTellTarget(nullptr);
  EXPECT_EQ(Dispatch(kAEPowerPlantSuite, kAESetTellTarget), noErr);
  EXPECT_EQ(LModelObject::GetTellTarget(), nullptr);
}

TEST_F(CXApplicationTest, DocumentsAnswerTheirPropertiesAndEvents) {
  apptest::TestApplication application;
  apptest::TestDocument document;
  CFStringRef title = CFStringCreateWithCString(nullptr, "Mix", kCFStringEncodingUTF8);
  document.NameDocWindow(title);
  CFRelease(title);
  document.modified = true;
  AEDesc any{};
  AEInitializeDesc(&any);
  AEDesc value{};
  document.GetAEProperty(pName, any, value);
  EXPECT_EQ(value.descriptorType, typeChar);
  // The descriptor's text has no terminator; the zeroed buffer supplies it after the three bytes
  // of "Mix".
  char name[8] = {};
  AEGetDescData(&value, name, sizeof name);
  EXPECT_EQ(std::string(name), "Mix");
  AEDisposeDesc(&value);
  document.GetAEProperty(pIsModified, any, value);
  Boolean modified = false;
  AEGetDescData(&value, &modified, sizeof modified);
  EXPECT_TRUE(modified);
  AEDisposeDesc(&value);
  EXPECT_TRUE(document.AEPropertyExists(pName));
  EXPECT_TRUE(document.AEPropertyExists(pIsModified));
  EXPECT_FALSE(document.AEPropertyExists('ppos'));

  // Save and close about itself: recorded only, or run, reaching the document by its name.
  FSSpec file{};
  file.name[0] = 3;
  std::memcpy(file.name + 1, "Mix", 3);
  // With false as the last argument the event is only recorded: the list grows to two and the
  // document logs nothing. With true, further down, the events are run and come back to this
  // document as 2012 for the save and 2002 for the close.
  document.SendAESaveAs(file, 'AIFF', false);
  document.SendAEClose(kAEYes, file, false);
  EXPECT_TRUE(apptest::Log().empty());
  ASSERT_EQ(UAppleEventsMgr::GetRecordedEvents().size(), 2u);
  EXPECT_EQ(UAppleEventsMgr::GetRecordedEvents()[0].eventID, kAESave);
  EXPECT_EQ(UAppleEventsMgr::GetRecordedEvents()[1].eventID, kAEClose);
  document.SendAESaveAs(file, typeWildCard, true);
  document.SendAEClose(kAEAsk, file, true);
  EXPECT_EQ(apptest::Log(), (Strings{"event 2012", "event 2002"}));
}
