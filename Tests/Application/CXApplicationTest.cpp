// The application base: its version text, its quit request, the arrow cursor on mouse moves, and the
// single application object the program's command entry goes through.
#include <gtest/gtest.h>

#include <string>

#include "Application/CXApplication.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "DocumentDoubles.h"
#include "Support/CaseName.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Each test starts from a reset toolbox, the test nibs and an emptied shared log, then builds its
// own application on the stack. Results are read from the object and from the globals
// gApplicationVersion and gCXApplication, so the object's scope decides what the command entry can
// reach.
class CXApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    TBTest::Reset();
    TBTest::SetNibRoot(apptest::Nibs());
    apptest::Log().clear();
  }
  void TearDown() override { TBTest::Reset(); }
};

TEST_F(CXApplicationTest, TheVersionTextShowsThePatchOnlyWhenThereIsOne) {
  struct Case {
    UInt32 major, minor, patch, build;
    const char* text;
  };
  apptest::TestApplication application;
  // A zero patch drops out of the text, while a zero build is still printed.
  for (const Case& c : {Case{3, 0, 0, 425, "3.0 build 425"}, Case{3, 0, 2, 425, "3.0.2 build 425"},
                        Case{10, 12, 0, 0, "10.12 build 0"}}) {
    EXPECT_EQ(application.InitAppVersion(c.major, c.minor, c.patch, c.build, 0x80), noErr);
    Str255 text;
    application.GetAppVersionText(text);
    // A Str255 keeps its length in byte 0 and has no terminator: "3.0 build 425" has 13 there,
    // with its characters from text + 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text);
    EXPECT_EQ(gApplicationVersion.release, 0x80u);
  }
}

TEST_F(CXApplicationTest, AQuitIsAcceptedOnlyWhenTheRequestAgrees) {
  apptest::TestApplication application;
  EXPECT_EQ(application.GetAppState(), kAppStateConstructed);
  application.quitAnswer = userCanceledErr;
  EXPECT_EQ(application.DoQuit('ask '), userCanceledErr);
  // A refusal leaves the state untouched, so the same object can be asked again.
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
    // The throwing command comes back as a result code; no exception leaves the entry.
    EXPECT_EQ(tph::ProcessCommandByApp(apptest::kCmdThrows, nullptr), kResultBadValue);
  }
  EXPECT_EQ(gCXApplication, nullptr);
  // The command that succeeded above now fails, because its object is gone.
  EXPECT_EQ(tph::ProcessCommandByApp(apptest::kCmdHandledByApp, nullptr), err_NilPointer);
}

TEST_F(CXApplicationTest, OpeningAURLThatNamesNoFileFails) {
  apptest::TestApplication application;
  EXPECT_EQ(application.DoOpen(nullptr, nullptr), err_AssertFailed);
}

}  // namespace
