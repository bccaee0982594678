// What a chain plays once its slot's strip chose an effect: a feedback delay chosen from the effects menu
// of slot 1 puts an echo of a click into the chain's output; the slot switched off from its strip gives
// back the input bit for bit. The same on the master bus, heard from the test device's output: the bus's
// own chain in its sends window, a generator on the bus, the device's cycles pulling the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Mixer/CXAudioEffectControlGUI.h"
#include "GUI/Mixer/CXAudioSendsMixerWnd.h"
#include "GUI/Mixer/CXAudioRetMixerGUI.h"
#include "GUI/Mixer/CXSerialMixerEffCompGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "MixerTestSupport.h"

namespace mixer_test {
namespace {

constexpr UInt32 kFrames = 256;

class SlotStripSoundTest : public MixerTest {
protected:
  void ReleaseObjects() override {
    delete mWindow;
    mWindow = nullptr;
    mChain.reset();
  }
  // The chain's output of the input, one cycle of frames after another.
  std::vector<float> Run(const std::vector<float>& inInput) {
    std::vector<float> output(inInput.size());
    std::vector<float> inLeft(kFrames), inRight(kFrames), outLeft(kFrames), outRight(kFrames);
    for (size_t start = 0; start + kFrames <= inInput.size(); start += kFrames) {
      std::copy_n(inInput.begin() + long(start), kFrames, inLeft.begin());
      std::copy_n(inInput.begin() + long(start), kFrames, inRight.begin());
      float* in[] = {inLeft.data(), inRight.data()};
      float* out[] = {outLeft.data(), outRight.data()};
      UInt32 delivered = 0;
      EXPECT_EQ(mChain->ProcessAudioBuffers(UInt32(start), in, out, 2, kFrames, &delivered, 0, 44100.0f, 1), 0);
      std::copy_n(outLeft.begin(), kFrames, output.begin() + long(start));
    }
    return output;
  }

  std::unique_ptr<CAudioSendsMgr> mChain;
  CXAudioSendsMixerWnd* mWindow = nullptr;
};

TEST_F(SlotStripSoundTest, ADelayChosenInSlotOneEchoesAndTheSlotSwitchedOffFromItsStripPlaysTheInputAsItIs) {
  mChain = std::make_unique<CAudioSendsMgr>();
  ASSERT_EQ(mChain->Initialize(kFrames, 2, nullptr), 0);
  UInt8 on = 1;
  ASSERT_EQ(mChain->DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  mWindow = CXAudioSendsMixerWnd::CreateWindow(nullptr, mChain.get());
  ASSERT_NE(mWindow, nullptr);
  CXAudioEffectControlGUI& strip = *mWindow->GetReturnMixer()->GetStrips().at(1)->GetEffectStrip();
  ASSERT_EQ(strip.DoUserSelectedEffectCntrl(15, kCXEffChoiceMenuItem), 0);  // the delay with feedback
  ASSERT_EQ(mChain->GetAudioEffectControl(1)->GetAudioEffectID(), 17);

  // A click, then two seconds of silence: the echo comes well after the click.
  std::vector<float> click(kFrames * 344, 0.0f);
  click[0] = 0.5f;
  const std::vector<float> echoed = Run(click);
  double late = 0.0;
  for (size_t i = 2048; i < echoed.size(); ++i) late += std::fabs(echoed[i]);
  EXPECT_GT(late, 1e-3) << "the click's echo";

  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  std::vector<float> input(kFrames * 16);
  for (float& sample : input) sample = noise(random);
  EXPECT_NE(Run(input), input) << "the delay still sounds";
  // The slot's on/off button released: the noise goes through untouched.
  CXToggleButton* onOff = dynamic_cast<CXToggleButton*>(strip.GetOnOffButton());
  ASSERT_NE(onOff, nullptr);
  CXShowToggle(onOff, false);
  strip.ListenToMessageFromController(kAudioGenCmd_TurnOn, nullptr);
  ASSERT_FALSE(mChain->GetAudioEffectControl(1)->IsAudioGeneratorOn());
  EXPECT_EQ(Run(input), input) << "the dry signal, bit for bit";
}

// Plays its signal once on both channels from its first cycle, then silence.
class SignalGenerator : public CAudioGenerator {
public:
  explicit SignalGenerator(std::vector<float> inSignal) : mSignal(std::move(inSignal)) {}
  ~SignalGenerator() override { Lock(); }

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    for (UInt32 i = 0; i < inFrames; ++i) {
      const float sample = mAt + i < mSignal.size() ? mSignal[mAt + i] : 0.0f;
      for (UInt16 c = 0; c < inChannels; ++c) ioBuffers[c][i] = (inMix ? ioBuffers[c][i] : 0.0f) + sample;
    }
    mAt += inFrames;
    *outDelivered = inFrames;
    return 0;
  }

private:
  std::vector<float> mSignal;
  size_t mAt = 0;
};

class MasterBusSoundTest : public MixerTest {
protected:
  void ReleaseObjects() override {
    if (mGenerator) mGenerator->SetAudioManager(nullptr, 0);
    mGenerator.reset();
    delete mWindow;
    mWindow = nullptr;
  }
  // The system driver on a stereo test device of 256-frame cycles pulling the master bus, whose chain has
  // eight slots.
  void OpenDeviceWithSlots() {
    tph::test::UseOnlyTestDevices();
    mDevice = AudioTestDevice::Create({.name = "Master", .inputStreams = {}, .outputStreams = {2}, .frameSize = kFrames});
    AudioTest::SetDefaultDevices(0, mDevice->ID());
    AudioTest::DrainNotifications();
    mDriver = std::make_unique<CCoreAudioDriver>();
    ASSERT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    ASSERT_EQ(mBus.Initialize(8192, 8, nullptr), 0);
    tph::test::TurnOn(mBus);
    mOutput = std::make_unique<CAudioOutputManager>();
    mOutput->SetAudioManager(&mBus);
    mDriver->AddAudioOutputManager(mOutput.get());
    mOutput->ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(mDriver.get()));
  }
  // The left channel the device played while the signal went through the bus, the cycles that hold it.
  std::vector<float> PlayThroughBus(const std::vector<float>& inSignal) {
    if (mGenerator) mGenerator->SetAudioManager(nullptr, 0);
    mGenerator = std::make_unique<SignalGenerator>(inSignal);
    tph::test::TurnOn(*mGenerator);
    EXPECT_EQ(mGenerator->SetAudioManager(&mBus, 0), 0);
    const std::vector<float> played = Play(UInt32(inSignal.size() / kFrames));
    std::vector<float> left(played.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = played[2 * i];
    return left;
  }

  std::unique_ptr<SignalGenerator> mGenerator;
  CXAudioSendsMixerWnd* mWindow = nullptr;
};

TEST_F(MasterBusSoundTest, ADelayInTheMasterChainsFirstSlotEchoesOnTheDeviceAndSwitchedOffPlaysTheBusAsItIs) {
  OpenDeviceWithSlots();
  if (HasFatalFailure()) return;
  CAudioSendsMgr* chain = mBus.GetAudioSendsManager();
  ASSERT_NE(chain, nullptr);
  mWindow = CXAudioSendsMixerWnd::CreateWindow(nullptr, chain);
  ASSERT_NE(mWindow, nullptr);
  CXAudioEffectControlGUI& strip = *mWindow->GetReturnMixer()->GetStrips().at(1)->GetEffectStrip();
  ASSERT_EQ(strip.DoUserSelectedEffectCntrl(15, kCXEffChoiceMenuItem), 0);  // the delay with feedback
  ASSERT_EQ(chain->GetAudioEffectControl(1)->GetAudioEffectID(), 17);

  std::vector<float> click(kFrames * 344, 0.0f);
  click[0] = 0.5f;
  const std::vector<float> echoed = PlayThroughBus(click);
  ASSERT_EQ(echoed.size(), click.size());
  double late = 0.0;
  for (size_t i = 2048; i < echoed.size(); ++i) late += std::fabs(echoed[i]);
  EXPECT_GT(late, 1e-3) << "the click's echo on the device's output";

  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  std::vector<float> input(kFrames * 16);
  for (float& sample : input) sample = noise(random);
  EXPECT_NE(PlayThroughBus(input), input) << "the delay still sounds";
  CXToggleButton* onOff = dynamic_cast<CXToggleButton*>(strip.GetOnOffButton());
  ASSERT_NE(onOff, nullptr);
  CXShowToggle(onOff, false);
  strip.ListenToMessageFromController(kAudioGenCmd_TurnOn, nullptr);
  ASSERT_FALSE(chain->GetAudioEffectControl(1)->IsAudioGeneratorOn());
  EXPECT_EQ(PlayThroughBus(input), input) << "the bus's input, bit for bit";
}

}  // namespace
}  // namespace mixer_test
