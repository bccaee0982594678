// The PortAudio path through a real JACK server (jackd2, dummy driver, 48000 Hz, 256 frames), started by
// each test: the device list, exact frame sizes, samples end to end through a probe client, stop and
// restart, and the server going away under a running stream. Skipped when jackd is not installed.
#include <atomic>
#include <cstring>
#include <functional>

#include "Audio/Testing/JackTestServer.h"
#include "AudioTestSupport.h"
#include "IOAllocationWatch.h"

namespace tph::test {
namespace {

struct Cycles {
  std::atomic<int> count{0};
  std::atomic<UInt32> frames{0};
  std::atomic<bool> otherSize{false};
};

// Copies the input to the output, and checks every buffer has the frame size asked for.
OSStatus Loop(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList* inInput, const AudioTimeStamp*,
              AudioBufferList* ioOutput, const AudioTimeStamp*, void* inCycles) {
  auto& cycles = *static_cast<Cycles*>(inCycles);
  if (inInput->mNumberBuffers == 1 && ioOutput->mNumberBuffers == 1) {
    const AudioBuffer& in = inInput->mBuffers[0];
    AudioBuffer& out = ioOutput->mBuffers[0];
    std::memcpy(out.mData, in.mData, std::min(in.mDataByteSize, out.mDataByteSize));
    if (out.mDataByteSize != cycles.frames.load() * 4 * out.mNumberChannels) cycles.otherSize.store(true);
  } else {
    cycles.otherSize.store(true);
  }
  cycles.count.fetch_add(1);
  return noErr;
}

bool WaitUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inLimit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + inLimit;
  while (!inDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class JackTest : public AudioFixture {
protected:
  void SetUp() override {
    AudioFixture::SetUp();
    if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
    mServer = std::make_unique<AudioTest::JackTestServer>();
    ASSERT_TRUE(mServer->Running()) << "jackd did not start";
    AudioLayer::Options options;
    options.portAudio = true;
    AudioLayer::Configure(options);
    ResetIOCycleAllocations();
  }
  void TearDown() override {
    // PortAudio is terminated while the server still runs.
    AudioTest::ResetForTests();
    mServer.reset();
    AudioFixture::TearDown();
  }
  AudioDeviceID Start(UInt32 inFrames) {
    const AudioDeviceID jack = DeviceForUID("jack:system");
    EXPECT_NE(jack, kAudioDeviceUnknown);
    EXPECT_EQ(SetFrameSize(jack, inFrames), noErr);
    mCycles.frames = inFrames;
    EXPECT_EQ(AudioDeviceAddIOProc(jack, &Loop, &mCycles), noErr);
    EXPECT_EQ(AudioDeviceStart(jack, &Loop), noErr);
    return jack;
  }
  // Plays the probe's signal through the device's input into a procedure that copies it to the output,
  // and checks what comes back.
  void LoopThrough(UInt32 inFrames);

  std::unique_ptr<AudioTest::JackTestServer> mServer;
  Cycles mCycles;
};

TEST_F(JackTest, ListsJackSystemAsTheDefaultNoAlsaDeviceAndPrintsNothing) {
  StderrCapture capture;
  const std::vector<AudioDeviceID> devices = ListedDevices();
  const AudioDeviceID jack = DeviceForUID("jack:system");
  std::vector<std::string> uids;
  for (AudioDeviceID id : devices) uids.push_back(DeviceText(id, 'uid '));
  const std::string name = DeviceText(jack, 'lnam');
  const AudioDeviceID output = HardwareDevice('dOut');
  const AudioDeviceID input = HardwareDevice('dIn ');
  const auto formats = DeviceArray<AudioStreamBasicDescription>(jack, 'sfm#', true);
  const Float64 rate = DeviceValue<Float64>(jack, 'nsrt');
  AudioStreamBasicDescription format = DeviceValue<AudioStreamBasicDescription>(jack, 'sfmt');
  Boolean writable = 1;
  AudioDeviceGetPropertyInfo(jack, 0, false, 'sfmt', nullptr, &writable);
  format.mSampleRate = 44100;
  const OSStatus refused = AudioDeviceSetProperty(jack, nullptr, 0, false, 'sfmt', sizeof(format), &format);
  const UInt32 outputs = DeviceArray<AudioStreamID>(jack, 'stm#', false).size();
  const UInt32 inputs = DeviceArray<AudioStreamID>(jack, 'stm#', true).size();
  const UInt32 outputBytes = DeviceValue<UInt32>(jack, 'bsiz');
  AudioTest::ResetForTests();
  EXPECT_EQ(capture.Finish(), "");

  EXPECT_EQ(uids, (std::vector<std::string>{"jack:system", "null"}));
  EXPECT_EQ(name, "JACK system");
  EXPECT_EQ(output, jack);
  EXPECT_EQ(input, jack);
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].mSampleRate, 48000.0);
  EXPECT_EQ(formats[0].mChannelsPerFrame, 2u);
  EXPECT_EQ(rate, 48000.0);
  EXPECT_EQ(writable, 0);
  EXPECT_EQ(refused, '!dat');
  EXPECT_EQ(outputs, 1u);
  EXPECT_EQ(inputs, 1u);
  EXPECT_EQ(outputBytes, 512u * 4 * 2);
}

TEST_F(JackTest, FrameSizesArriveExactly) {
  const AudioDeviceID jack = DeviceForUID("jack:system");
  for (UInt32 frames : {100u, 1024u}) {
    mCycles.count = 0;
    Start(frames);
    ASSERT_TRUE(WaitUntil([&] { return mCycles.count.load() >= 10; }));
    ASSERT_EQ(AudioDeviceStop(jack, &Loop), noErr);
    ASSERT_EQ(AudioDeviceRemoveIOProc(jack, &Loop), noErr);
    EXPECT_FALSE(mCycles.otherSize.load()) << frames;
  }
  EXPECT_EQ(AudioTest::GetDeviceStats(jack).frameSizes, (std::vector<UInt32>{100, 1024}));
}

TEST_F(JackTest, AFrameSizeSetWhileRunningReopensTheStream) {
  const AudioDeviceID jack = Start(256);
  ASSERT_TRUE(WaitUntil([&] { return mCycles.count.load() >= 5; }));
  // The set returns after the last cycle of the old stream: the new size from the next cycle on.
  mCycles.frames = 512;
  mCycles.otherSize = false;
  ASSERT_EQ(SetFrameSize(jack, 512), noErr);
  const int reopened = mCycles.count.load();
  ASSERT_TRUE(WaitUntil([&] { return mCycles.count.load() >= reopened + 5; }));
  EXPECT_FALSE(mCycles.otherSize.load());
  EXPECT_EQ(DeviceValue<UInt32>(jack, 'goin'), 1u);
  EXPECT_EQ(AudioTest::GetDeviceStats(jack).frameSizes, (std::vector<UInt32>{256, 512}));
  ASSERT_EQ(AudioDeviceStop(jack, &Loop), noErr);
}

void JackTest::LoopThrough(UInt32 inFrames) {
  const AudioDeviceID jack = Start(inFrames);
  AudioTest::JackProbe probe("tph-probe", 48000 * 2);
  ASSERT_TRUE(probe.Ready());
  const std::vector<std::string> inputs = probe.Ports("^Tessaphon:in_", true);
  const std::vector<std::string> outputs = probe.Ports("^Tessaphon:out_", false);
  ASSERT_EQ(inputs, (std::vector<std::string>{"Tessaphon:in_0", "Tessaphon:in_1"}));
  ASSERT_EQ(outputs, (std::vector<std::string>{"Tessaphon:out_0", "Tessaphon:out_1"}));
  ASSERT_TRUE(probe.Connect(inputs, outputs));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A second of signal. The server runs synchronously: on a busy machine its cycles stretch (it may
  // report xruns) but no sample is dropped, so every sample must come back.
  probe.Arm();
  ASSERT_TRUE(WaitUntil([&] { return probe.Recorded(1).size() >= 48000; }));
  // Taken while the device still runs: after its stop the probe records silence.
  const std::vector<float> right = probe.Recorded(1);
  const std::vector<float> left = probe.Recorded(0);
  ASSERT_EQ(AudioDeviceStop(jack, &Loop), noErr);

  const auto first = std::find_if(left.begin(), left.end(), [](float s) { return s != 0.0f; });
  ASSERT_NE(first, left.end()) << "nothing came back";
  const size_t latency = static_cast<size_t>(first - left.begin());
  EXPECT_EQ(*first, AudioTest::JackProbe::Signal(0, 0));
  EXPECT_LT(latency, 4 * 1024u);
  size_t mismatches = 0;
  for (size_t m = latency; m < left.size() && m < right.size(); ++m) {
    if (left[m] != AudioTest::JackProbe::Signal(0, m - latency) ||
        right[m] != AudioTest::JackProbe::Signal(1, m - latency)) {
      ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u) << "latency " << latency;
  EXPECT_FALSE(mCycles.otherSize.load());
  EXPECT_EQ(IOCycleAllocations(), 0u);
  EXPECT_EQ(IOCycleLocks(), 0u);
}

TEST_F(JackTest, SamplesComeBackSampleForSampleAtTheServersPeriod) { LoopThrough(256); }
TEST_F(JackTest, SamplesComeBackSampleForSampleThroughTheBufferAdapter) { LoopThrough(100); }

TEST_F(JackTest, StopsAndStartsAgain) {
  const AudioDeviceID jack = Start(256);
  ASSERT_TRUE(WaitUntil([&] { return mCycles.count.load() >= 5; }));
  ASSERT_EQ(AudioDeviceStop(jack, &Loop), noErr);
  EXPECT_EQ(DeviceValue<UInt32>(jack, 'goin'), 0u);
  const int stopped = mCycles.count.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(mCycles.count.load(), stopped);
  ASSERT_EQ(AudioDeviceStart(jack, &Loop), noErr);
  EXPECT_EQ(DeviceValue<UInt32>(jack, 'goin'), 1u);
  ASSERT_TRUE(WaitUntil([&] { return mCycles.count.load() >= stopped + 5; }));
  ASSERT_EQ(AudioDeviceRemoveIOProc(jack, &Loop), noErr);
  EXPECT_EQ(DeviceValue<UInt32>(jack, 'goin'), 0u);
}

// A server started after the layer is listed at the next rescan, as the device dialog asks for one.
TEST(JackStartedLater, IsListedAfterARescanBesideTheSameNullDevice) {
  if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
  AudioTest::ResetForTests();
  AudioLayer::Options options;
  options.portAudio = true;
  AudioLayer::Configure(options);
  ASSERT_EQ(DeviceForUID("jack:system"), kAudioDeviceUnknown);
  const AudioDeviceID null = AudioTest::NullDeviceID();
  auto server = std::make_unique<AudioTest::JackTestServer>();
  ASSERT_TRUE(server->Running()) << "jackd did not start";
  EXPECT_TRUE(AudioLayer::RequestRescan());
  const AudioDeviceID jack = DeviceForUID("jack:system");
  EXPECT_NE(jack, kAudioDeviceUnknown);
  EXPECT_EQ(DeviceText(jack, 'lnam'), "JACK system");
  EXPECT_EQ(AudioTest::NullDeviceID(), null);
  EXPECT_EQ(HardwareDevice('dOut'), jack);
  AudioTest::ResetForTests();
  server.reset();
  AudioTest::ResetForTests();
}

TEST_F(JackTest, ACardAddedUnderARunningStreamRescansWhenItStops) {
  const AudioDeviceID jack = Start(256);
  ASSERT_TRUE(WaitUntil([&] { return mCycles.count.load() >= 2; }));
  AudioTest::ScriptCards({});
  AudioTest::PollCards();
  AudioTest::ScriptCards({"New"});
  AudioTest::PollCards();
  EXPECT_FALSE(AudioLayer::RequestRescan());
  EXPECT_EQ(AudioTest::Rescans(), 0u);
  EXPECT_EQ(DeviceValue<UInt32>(jack, 'goin'), 1u);

  ASSERT_EQ(AudioDeviceStop(jack, &Loop), noErr);
  AudioTest::PollCards();
  EXPECT_EQ(AudioTest::Rescans(), 1u);
  EXPECT_EQ(DeviceForUID("jack:system"), jack);
  // Its procedure stays added: it starts again on the same ID.
  const int before = mCycles.count.load();
  ASSERT_EQ(AudioDeviceStart(jack, &Loop), noErr);
  EXPECT_TRUE(WaitUntil([&] { return mCycles.count.load() >= before + 2; }));
  ASSERT_EQ(AudioDeviceStop(jack, &Loop), noErr);
}

// Last of the suite: PortAudio is never terminated again in this process after a server went, so the
// JACK device is not listed again (CTest runs every test in a process of its own).
class JackServerGone : public JackTest, public ::testing::WithParamInterface<int> {};

TEST_P(JackServerGone, UnderARunningStreamLeavesATombstone) {
  if (DeviceForUID("jack:system") == kAudioDeviceUnknown) {
    GTEST_SKIP() << "a JACK server went away earlier in this process: PortAudio cannot start again";
  }
  const AudioDeviceID jack = Start(256);
  ListenerLog log;
  log.ListenBothSides(jack, 'livn');
  log.ListenBothSides(jack, 'goin');
  ASSERT_EQ(AudioHardwareAddPropertyListener('dev#', &ListenerLog::OnHardware, &log), noErr);
  ASSERT_TRUE(WaitUntil([&] { return mCycles.count.load() >= 5; }));
  AudioTest::DrainNotifications();
  log.Take();  // the start's own

  if (GetParam() == SIGKILL) {
    mServer->Kill();
  } else {
    mServer->Stop();
  }
  ASSERT_TRUE(log.WaitFor('dev#'));
  AudioTest::DrainNotifications();
  EXPECT_EQ(log.Take(), (std::vector<ListenerLog::Heard>{Device(jack, false, 'goin'), Device(jack, true, 'goin'),
                                                         Device(jack, false, 'livn'), Device(jack, true, 'livn'),
                                                         Hardware('dev#')}));
  EXPECT_EQ(DeviceValue<UInt32>(jack, 'livn'), 0u);
  EXPECT_EQ(ListedDevices(), std::vector<AudioDeviceID>{AudioTest::NullDeviceID()});
  EXPECT_EQ(HardwareDevice('dOut'), AudioTest::NullDeviceID());

  // No rescan any more in this process, and a diagnostic says why.
  EXPECT_FALSE(AudioLayer::RequestRescan());
  const std::vector<std::string> lines = AudioTest::Diagnostics();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("no rescan") != std::string::npos; }));

  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(AudioDeviceStop(jack, &Loop), '!dev');
  EXPECT_EQ(AudioDeviceRemoveIOProc(jack, &Loop), noErr);
  AudioTest::ResetForTests();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

INSTANTIATE_TEST_SUITE_P(Signals, JackServerGone, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) { return info.param == SIGKILL ? "Killed" : "Stopped"; });

}  // namespace
}  // namespace tph::test

TPH_JACK_PROBE_TSAN_SUPPRESSIONS()
