// The null device: always listed, last; the default when nothing else has that side; its clock follows
// real time and skips ahead when a cycle overruns.
#include <array>
#include <atomic>
#include <cmath>

#include "AudioTestSupport.h"

namespace tph::test {
namespace {

class NullDeviceTest : public AudioFixture {};

TEST_F(NullDeviceTest, IsListedLastAndIsTheDefaultWhereNothingElseHasTheSide) {
  UseInProcessDevices();
  const AudioDeviceID null = HardwareDevice('dOut');
  EXPECT_EQ(ListedDevices(), std::vector<AudioDeviceID>{null});
  EXPECT_EQ(null, AudioTest::NullDeviceID());
  EXPECT_EQ(HardwareDevice('dIn '), null);
  EXPECT_EQ(HardwareDevice('sOut'), null);
  EXPECT_EQ(DeviceText(null, 'uid '), "null");
  EXPECT_EQ(DeviceValue<Float64>(null, 'nsrt'), 44100.0);
  EXPECT_EQ(DeviceValue<UInt32>(null, 'fsiz'), 512u);
  EXPECT_EQ(DeviceValue<UInt32>(null, 'bsiz'), 512u * 4 * 2);
  EXPECT_EQ(DeviceValue<AudioValueRange>(null, 'fsz#').mMaximum, 4096.0);

  auto output = AudioTestDevice::Create({.name = "Speakers", .outputStreams = {2}});
  EXPECT_EQ(ListedDevices(), (std::vector<AudioDeviceID>{output->ID(), null}));
  EXPECT_EQ(HardwareDevice('dOut'), output->ID());
  EXPECT_EQ(HardwareDevice('dIn '), null);  // the output-only device has no input side

  AudioTest::SetDefaultDevices(null, null);
  EXPECT_EQ(HardwareDevice('dOut'), null);
  output->Vanish();
  AudioTest::SetDefaultDevices(0, 0);
  EXPECT_EQ(HardwareDevice('dOut'), null);
}

// The null device stands in for a device the options choose that is not there (what plays there is heard
// nowhere), never for itself chosen.
TEST_F(NullDeviceTest, StandsInOnlyForAChosenDeviceThatIsNotListed) {
  struct Case {
    const char* name;
    std::string output;  // TESSAPHON_AUDIO_OUTPUT
    bool testDevice;     // a device "test:Speakers" listed
    bool standsIn;
  };
  const Case cases[] = {
      {"NullModeNothingChosen", "", false, false},
      {"TheNullDeviceChosen", "null", false, false},
      {"AChosenDeviceNotListed", "alsa:usb:0", false, true},
      {"AChosenDeviceNotListedButAnotherIs", "alsa:usb:0", true, false},
      {"TheChosenDeviceListed", "test:Speakers", true, false},
  };
  for (const Case& c : cases) {
    AudioTest::ResetForTests();
    AudioLayer::Options options;
    options.portAudio = false;
    options.defaultOutputUID = c.output;
    AudioLayer::Configure(options);
    std::shared_ptr<AudioTestDevice> device;
    if (c.testDevice) device = AudioTestDevice::Create({.name = "Speakers", .outputStreams = {2}});
    EXPECT_EQ(AudioLayer::DefaultIsStandIn(false), c.standsIn) << c.name;
    EXPECT_FALSE(AudioLayer::DefaultIsStandIn(true)) << c.name << ": no input was chosen";
  }
}

TEST_F(NullDeviceTest, CanBeHidden) {
  UseInProcessDevices(false);
  EXPECT_TRUE(ListedDevices().empty());
  EXPECT_EQ(HardwareDevice('dOut'), kAudioDeviceUnknown);
  EXPECT_EQ(AudioTest::NullDeviceID(), kAudioDeviceUnknown);
}

constexpr size_t kCycles = 12;

struct Timeline {
  std::atomic<size_t> cycles{0};
  std::array<Float64, kCycles> sampleTimes{};
  std::atomic<bool> inputSilent{true};
  size_t sleepIn = 4;
  std::chrono::microseconds period{};
};

OSStatus Observe(AudioDeviceID, const AudioTimeStamp* inNow, const AudioBufferList* inInput, const AudioTimeStamp*,
                 AudioBufferList*, const AudioTimeStamp*, void* inClient) {
  auto& timeline = *static_cast<Timeline*>(inClient);
  const size_t cycle = timeline.cycles.load();
  if (cycle >= kCycles) return noErr;
  timeline.sampleTimes[cycle] = inNow->mSampleTime;
  const auto* samples = static_cast<const float*>(inInput->mBuffers[0].mData);
  for (UInt32 i = 0; i < inInput->mBuffers[0].mDataByteSize / 4; ++i) {
    if (samples[i] != 0.0f) timeline.inputSilent.store(false);
  }
  // Three periods in one cycle: an overload.
  if (cycle == timeline.sleepIn) std::this_thread::sleep_for(3 * timeline.period);
  timeline.cycles.store(cycle + 1);
  return noErr;
}

TEST_F(NullDeviceTest, AProcedureSleepingThreePeriodsIsAnOverloadAndTheClockSkipsAhead) {
  UseInProcessDevices();
  const AudioDeviceID null = AudioTest::NullDeviceID();
  ASSERT_EQ(SetFrameSize(null, 256), noErr);
  Timeline timeline;
  timeline.period = std::chrono::microseconds(256 * 1000000 / 44100);
  ASSERT_EQ(AudioDeviceAddIOProc(null, &Observe, &timeline), noErr);
  ASSERT_EQ(AudioDeviceStart(null, &Observe), noErr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (timeline.cycles.load() < kCycles && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(AudioDeviceStop(null, &Observe), noErr);
  ASSERT_EQ(timeline.cycles.load(), kCycles);
  EXPECT_TRUE(timeline.inputSilent.load());
  // Sample times count frames (a busy machine may skip whole periods too).
  for (size_t i = 1; i < kCycles; ++i) {
    const Float64 step = timeline.sampleTimes[i] - timeline.sampleTimes[i - 1];
    EXPECT_GE(step, 256.0);
    EXPECT_EQ(std::fmod(step, 256.0), 0.0);
  }
  // The cycle after the long one starts where the clock is now: at least two periods were skipped.
  const Float64 jump = timeline.sampleTimes[timeline.sleepIn + 1] - timeline.sampleTimes[timeline.sleepIn];
  EXPECT_GE(jump, 3 * 256.0);
  EXPECT_EQ(std::fmod(jump, 256.0), 0.0);
  const AudioTest::DeviceStats stats = AudioTest::GetDeviceStats(null);
  EXPECT_GE(stats.overloads, 1u);
  EXPECT_EQ(stats.frameSizes, std::vector<UInt32>{256});
}

}  // namespace
}  // namespace tph::test
