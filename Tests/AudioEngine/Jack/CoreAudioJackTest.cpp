// The system audio driver on the JACK server's device: a 1 kHz sine from a generator on the master bus
// reaches a probe client's recording sample for sample, and the server stopped under the running driver.
// Skipped when jackd is not installed.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "Audio/Testing/JackTestServer.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDevice.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "Support/WaitUntil.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr double kRate = 48000.0;

float Sine(UInt64 inFrame) { return float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(inFrame) / kRate + 0.3)); }

// Silent until started, then the sine from its first frame on, on both channels.
class SineGenerator : public CAudioGenerator {
public:
  ~SineGenerator() override { Lock(); }
  std::atomic<bool> mGo{false};

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    const bool go = mGo.load(std::memory_order_relaxed);
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < inFrames; ++i)
        ioBuffers[c][i] = (inMix ? ioBuffers[c][i] : 0.0f) + (go ? Sine(mFrame + i) : 0.0f);
    if (go) mFrame += inFrames;
    *outDelivered = inFrames;
    return 0;
  }

private:
  UInt64 mFrame = 0;  // the render thread's own
};

void TurnOn(CAudioGenerator& ioGenerator) {
  UInt8 on = 1;
  ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &on);
}

// A JACK server of the test's own and the layer configured for PortAudio, which finds its device; the
// layer is reset before the server goes.
class CoreAudioJack : public ::testing::Test {
protected:
  void SetUp() override {
    AudioTest::ResetForTests();
    if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
    server = std::make_unique<AudioTest::JackTestServer>();
    ASSERT_TRUE(server->Running()) << "jackd did not start";
    AudioLayer::Options options;
    options.portAudio = true;
    AudioLayer::Configure(options);
  }
  void TearDown() override {
    AudioTest::ResetForTests();
    server.reset();
  }

  std::unique_ptr<AudioTest::JackTestServer> server;
};

TEST_F(CoreAudioJack, ASineFromTheGeneratorReachesTheServerSampleForSample) {
  {
    CCoreAudioDriver driver;
    ASSERT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    Str255 uid;
    ASSERT_EQ(driver.GetCurrentOutputDeviceUID(uid), 0);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(uid + 1), uid[0]), "jack:system");
    EXPECT_EQ(driver.GetOutputSampleRate(), 48000.0f);
    CAudioManager bus;
    ASSERT_EQ(bus.Initialize(4096, 0, nullptr), 0);
    TurnOn(bus);
    CAudioOutputManager output;
    output.SetAudioManager(&bus);
    driver.AddAudioOutputManager(&output);
    output.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&driver));
    SineGenerator sine;
    TurnOn(sine);
    ASSERT_EQ(sine.SetAudioManager(&bus, 0), 0);

    AudioTest::JackProbe probe("tph-probe", 48000 * 2);
    ASSERT_TRUE(probe.Ready());
    const std::vector<std::string> inputs = probe.Ports("^Tessaphon:in_", true);
    const std::vector<std::string> outputs = probe.Ports("^Tessaphon:out_", false);
    ASSERT_EQ(outputs.size(), 2u);
    ASSERT_TRUE(probe.Connect(inputs, outputs));
    probe.Arm();
    sine.mGo.store(true);
    ASSERT_TRUE(WaitUntil([&] { return probe.Recorded(0).size() >= 48000; }));
    const std::vector<float> left = probe.Recorded(0);
    size_t first = 0;
    while (first < left.size() && left[first] == 0.0f) ++first;
    ASSERT_LT(first + 24000, left.size());
    for (size_t m = 0; m < 24000; ++m) ASSERT_EQ(left[first + m], Sine(m)) << "frame " << m;

    sine.SetAudioManager(nullptr, 0);
    driver.DoCommand(kAudioDriverCmd_Close, nullptr);
    driver.RemoveAudioOutputManager(&output);
  }
}

// The server stopped under the running driver: its device goes from the list, the next poll tells the
// user, and the driver closes and opens again on what is left (the null device, standing in for a device
// that is no longer there, which the user is told once).
TEST_F(CoreAudioJack, AServerStoppedUnderTheRunningDriverIsShownAndTheDriverOpensAgain) {
  {
    CCoreAudioDriver driver;
    ASSERT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    const AudioDeviceID jack = driver.GetOutputAudioDeviceID();
    CCoreAudioDevice* device = nullptr;
    ASSERT_EQ(driver.GetAudioDeviceByID(jack, &device), 0);
    ASSERT_EQ(driver.GetCurrentState(), kAudioDriverStateRunning);
    server->Stop();
    ASSERT_TRUE(WaitUntil([&] {
      AudioTest::DrainNotifications();
      return driver.GetAudioDeviceByID(jack, nullptr) != 0;
    }));
    TBTest::Alert(1);
    driver.DoTimePoll(nullptr);
    ASSERT_EQ(TBTest::AlertLog().size(), 1u);
    EXPECT_EQ(TBTest::AlertLog()[0].message, "The list of audio devices has changed.");
    EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_Close, nullptr), 0);
    TBTest::Alert(1);
    EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    EXPECT_EQ(driver.GetOutputAudioDeviceID(), AudioTest::NullDeviceID());
    EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateRunning);
    ASSERT_EQ(TBTest::AlertLog().size(), 2u);
    EXPECT_EQ(TBTest::AlertLog()[1].explanation, "[ Error ID =-10084 ]\n");
    driver.DoCommand(kAudioDriverCmd_Close, nullptr);
  }
}

}  // namespace
}  // namespace tph::test

TPH_JACK_PROBE_TSAN_SUPPRESSIONS()
