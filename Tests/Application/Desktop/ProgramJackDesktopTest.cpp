// The built program on a JACK server of the test's own (jackd2 with its dummy driver), on a real X server
// under Xvfb: the system audio driver opens the server's device, the server lists the program's client
// while it runs, and once SIGTERM has ended the program with exit status 0 the client is gone. Skipped
// without a display or without jackd.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Audio/Testing/JackTestServer.h"
#include "Support/WaitUntil.h"

TPH_JACK_PROBE_TSAN_SUPPRESSIONS()

namespace {

using namespace programtest;
using tph::test::WaitUntil;

// The program's ports the server lists, asked through a client of the test's own.
std::vector<std::string> ProgramPorts(const AudioTest::JackProbe& inProbe) {
  return inProbe.Ports("^Tessaphon:", false);
}

std::string Joined(const std::vector<std::string>& inNames) {
  std::string text;
  for (const std::string& name : inNames) text += name + "\n";
  return text;
}

class ProgramJackDesktopTest : public ProgramHomeTest {};

TEST_F(ProgramJackDesktopTest, TheProgramIsAClientOfTheServerWhileItRunsAndLeavesItWhenItEnds) {
  if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
  AudioTest::JackTestServer server;
  ASSERT_TRUE(server.Running()) << "jackd did not start";
  AudioTest::JackProbe probe("tph-probe", 1024);
  ASSERT_TRUE(probe.Ready()) << "no client of the test's own on the server";
  const auto listed = [&] { return !ProgramPorts(probe).empty(); };
  ASSERT_FALSE(listed());
  {
    RunningProgram program(mHome, {.display = true, .nullAudio = false, .arguments = {}});
    const MenuWindow shown = WaitForMenuWindow(120);
    if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
    ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
    EXPECT_TRUE(WaitUntil(listed, std::chrono::seconds(60), std::chrono::milliseconds(100)))
        << "the server lists no port of the program";
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    EXPECT_EQ(program.WaitForExit(120), 0);
  }
  EXPECT_TRUE(WaitUntil([&] { return !listed(); }, std::chrono::seconds(30), std::chrono::milliseconds(100)))
      << "the program's client stayed:\n" << Joined(ProgramPorts(probe));
}

}  // namespace
