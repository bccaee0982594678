// The PlayList on the JACK server's device: two 48 kHz regions (a cross-fade, a gain of 0.5, straight
// fades) played through the master bus reach a probe client's recording with the samples the same plan
// renders offline. Skipped when jackd is not installed.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "Audio/Testing/JackTestServer.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "PlayList/PlayListTestSupport.h"
#include "Support/WaitUntil.h"

namespace tph::test {
namespace {

// Fixture that brings up the server between PlayListModel's own SetUp and TearDown, so each test
// has an empty PlayList and a running server of its own.
class PlayListOnJack : public PlayListModel {
protected:
  void SetUp() override {
    AudioTest::ResetForTests();
    // The skip comes before PlayListModel::SetUp, which leaves mServer null; gtest still calls
    // TearDown after a skip.
    if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
    PlayListModel::SetUp();
    mServer = std::make_unique<AudioTest::JackTestServer>();
    ASSERT_TRUE(mServer->Running()) << "jackd did not start";
    AudioLayer::Options options;
    options.portAudio = true;
    AudioLayer::Configure(options);
  }
  void TearDown() override {
    // A null mServer means the base was not set up here, so there is nothing of it to tear down.
    if (!mServer) return;
    // The audio layer is reset while the server still runs; the server goes next, and the
    // PlayList's regions and players last.
    AudioTest::ResetForTests();
    mServer.reset();
    PlayListModel::TearDown();
  }
  // A stereo 48 kHz file of random multiples of 8192, its first sample not silent.
  CAudioFilePlayer* RandomPlayer(const std::string& inName, UInt32 inFrames, unsigned inSeed) {
    std::mt19937 random(inSeed);
    std::uniform_int_distribution<int> step(-4, 3);
    ByteString samples;
    for (UInt32 f = 0; f < inFrames * 2; ++f) {
      // The steps -4 to 3 give -32768 to 24576, which just fits SInt16; a step of 4 would give
      // 32768 and wrap. f counts single samples, not frames, so the fixed 8192 is the left channel
      // of frame 0, the sample the test later looks for.
      const ByteString s = LE16(UInt16(SInt16(f == 0 ? 8192 : step(random) * 8192)));
      samples.insert(samples.end(), s.begin(), s.end());
    }
    const ByteString file = Riff('RIFF', {Fmt(1, 2, 48000, 16), ChunkLE('data', samples)});
    MakeFile("home/" + inName + ".wav", std::string(file.begin(), file.end()));
    FSRef ref = Ref("home/" + inName + ".wav");
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    return player;
  }
  std::unique_ptr<AudioTest::JackTestServer> mServer;
};

TEST_F(PlayListOnJack, ThePlanReachesTheServerWithTheSamplesRenderedOffline) {
  SInt32 a = 0, b = 0;
  ASSERT_EQ(Add(RandomPlayer("a", 24000, 1), kPLPositionAppend, 0, a), 0);
  ASSERT_EQ(Add(RandomPlayer("b", 24000, 2), kPLPositionAppend, 0, b), 0);
  // With no pause, b would start at 24000; moved 4096 earlier it starts at 19904 and overlaps the
  // end of a.
  ASSERT_EQ(mPlayList.DoMoveTrackBy(b, -4096, 0), 0);
  CPlayList::TrackValueParams half{b, 0.5, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionGain, &half), 0);
  UInt8 on = 1;
  ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  const UInt32 total = mPlayList.GetTotalLength();

  // Offline first: the same render the device will ask for.
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  std::vector<float> reference;
  std::vector<float> left(512), right(512);
  float* buffers[2] = {left.data(), right.data()};
  // Only the delivered frames of the left channel are kept. The last block may run past total, and
  // the comparison ignores that excess.
  while (reference.size() < total) {
    UInt32 delivered = 0;
    ASSERT_EQ(mPlayList.FillAudioBuffers(0, buffers, 2, 512, &delivered, 0, 48000.0f, 0), 0);
    reference.insert(reference.end(), left.begin(), left.begin() + delivered);
  }
  // Rendering moved the play position on, so it goes back to frame 0 for the second pass to start
  // where the first did.
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_Stop, nullptr), 0);
  UInt32 start = 0;
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &start), 0);

  CCoreAudioDriver driver;
  ASSERT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);
  // Files, offline render and device must share one rate, or the samples could not match one for
  // one.
  ASSERT_EQ(driver.GetOutputSampleRate(), 48000.0f);
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(4096, 0, nullptr), 0);
  bus.DoCommand(kAudioGenCmd_TurnOn, &on);
  CAudioOutputManager output;
  output.SetAudioManager(&bus);
  driver.AddAudioOutputManager(&output);
  output.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&driver));
  // The bus is attached only now; the offline pass pulled from the PlayList directly.
  ASSERT_EQ(mPlayList.SetAudioManager(&bus, 0), 0);

  AudioTest::JackProbe probe("tph-probe", 48000 * 2);
  ASSERT_TRUE(probe.Ready());
  ASSERT_TRUE(probe.Connect(probe.Ports("^Tessaphon:in_", true), probe.Ports("^Tessaphon:out_", false)));
  // Armed before playback starts, so the first sample cannot be missed.
  probe.Arm();
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  // The extra 48000 samples, one second, leave room for silence recorded before the sound arrives.
  ASSERT_TRUE(WaitUntil([&] { return probe.Recorded(0).size() >= total + 48000; }));
  const std::vector<float> heard = probe.Recorded(0);
  size_t first = 0;
  while (first < heard.size() && heard[first] == 0.0f) ++first;
  // Also fails on an all-silent recording, where first equals heard.size(), and keeps the indexing
  // below in range.
  ASSERT_LT(first + total, heard.size());
  for (size_t i = 0; i < total; ++i) ASSERT_EQ(heard[first + i], reference[i]) << "frame " << i;

  // mPlayList outlives the local bus, so it must let go of it before the test returns.
  mPlayList.SetAudioManager(nullptr, 0);
  driver.DoCommand(kAudioDriverCmd_Close, nullptr);
  driver.RemoveAudioOutputManager(&output);
}

}  // namespace
}  // namespace tph::test
