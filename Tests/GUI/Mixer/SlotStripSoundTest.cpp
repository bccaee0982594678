// What a chain plays once its slot's strip chose an effect: a feedback delay chosen from the effects menu
// of slot 1 puts an echo of a click into the chain's output; the slot switched off from its strip gives
// back the input bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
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

}  // namespace
}  // namespace mixer_test
