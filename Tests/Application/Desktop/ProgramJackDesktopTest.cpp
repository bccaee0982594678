// The built program on a JACK server of the test's own (jackd2 with its dummy driver), on a real X server
// under Xvfb: the system audio driver opens the server's device, the server lists the program's client
// while it runs, and once SIGTERM has ended the program with exit status 0 the client is gone. Skipped
// without a display or without jackd.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Audio/Testing/JackTestServer.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

// The ports of the test's server (JACK_DEFAULT_SERVER names it; no server is started for the question).
std::string ServerPorts() { return tph::test::RunCommand("JACK_NO_START_SERVER=1 jack_lsp 2>/dev/null"); }

bool ListsTheProgram() { return ServerPorts().find("Tessaphon:") != std::string::npos; }

bool WaitUntilListed(bool inListed, int inSeconds) {
  for (int i = 0; i < inSeconds * 10; ++i) {
    if (ListsTheProgram() == inListed) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class ProgramJackDesktopTest : public ProgramHomeTest {};

TEST_F(ProgramJackDesktopTest, TheProgramIsAClientOfTheServerWhileItRunsAndLeavesItWhenItEnds) {
  if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
  AudioTest::JackTestServer server;
  ASSERT_TRUE(server.Running()) << "jackd did not start";
  ASSERT_FALSE(ListsTheProgram());
  {
    RunningProgram program(mHome, {.display = true, .nullAudio = false, .arguments = {}});
    const MenuWindow shown = WaitForMenuWindow(120);
    if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
    ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
    EXPECT_TRUE(WaitUntilListed(true, 60)) << "the server lists no port of the program:\n" << ServerPorts();
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    EXPECT_EQ(program.WaitForExit(120), 0);
  }
  EXPECT_TRUE(WaitUntilListed(false, 30)) << "the program's client stayed:\n" << ServerPorts();
}

}  // namespace
