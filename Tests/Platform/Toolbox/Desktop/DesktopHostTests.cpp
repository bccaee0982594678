// The desktop host. Without a display, start-up fails cleanly with its message; on a real X server (the
// suite runs a second time under Xvfb) the host starts on the window system, its timers run on the
// real clock and a posted quit command ends the application loop.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <optional>
#include <string>

#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/TBHost.h"

namespace {

int sArgc = 1;
char sName[] = "ToolboxDesktopTests";
char* sArgv[] = {sName, nullptr};

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
  ScopedEnv(const char* inName, const char* inValue) : mName(inName) {
    if (const char* old = std::getenv(inName)) mOld = old;
    if (inValue != nullptr) {
      setenv(inName, inValue, 1);
    } else {
      unsetenv(inName);
    }
  }
  ~ScopedEnv() {
    if (mOld) {
      setenv(mName, mOld->c_str(), 1);
    } else {
      unsetenv(mName);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* mName;
  std::optional<std::string> mOld;
};

TEST(DesktopHost, WithoutADisplayStartUpFailsAndStartsNothing) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  EXPECT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), kTBNoDisplayErr);
  EXPECT_FALSE(TBIsStartedUp());
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(DesktopHost, ADisplayThatCannotBeOpenedFailsAndStartsNothing) {
  ScopedEnv display("DISPLAY", ":4093");
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  EXPECT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), kTBNoDisplayErr);
  EXPECT_FALSE(TBIsStartedUp());
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

void PostQuit(EventLoopTimerRef, void*) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
  HICommandExtended command{};
  command.commandID = kHICommandQuit;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
}

TEST(DesktopHost, OnAnXServerItStartsRunsTimersAndQuitsOnAPostedQuitCommand) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  EXPECT_EQ(TBStartedHostKind(), kTBDesktopHost);
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

  int ticks = 0;
  EventLoopTimerRef ticker = nullptr;
  InstallEventLoopTimer(
      GetMainEventLoop(), 0, 0.01, [](EventLoopTimerRef, void* inData) { ++*static_cast<int*>(inData); }, &ticks,
      &ticker);
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, &PostQuit, nullptr, &quitter);
  const EventTime started = GetCurrentEventTime();
  RunApplicationEventLoop();
  const EventTime ran = GetCurrentEventTime() - started;
  EXPECT_GE(ran, 0.19);
  EXPECT_LT(ran, 10.0);
  EXPECT_GE(ticks, 5);
  RemoveEventLoopTimer(ticker);
  RemoveEventLoopTimer(quitter);
  TBShutDown();
  EXPECT_FALSE(TBIsStartedUp());
}

}  // namespace
