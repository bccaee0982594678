// What the mixer windows' suites share: the effects' headless sandbox (the bundle's nibs, the audio
// singletons, the text traits) with the built-in effects registered and the slots' host installed, so
// that every slot made in a test loads real effects; both let go of after the test's own objects.
#pragma once

#include "AudioEngine/CAudioEffectHost.h"
#include "AudioEngine/CAudioManager.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "GUI/Effects/EffectsGUITestSupport.h"

namespace mixer_test {

class MixerTest : public effects_test::EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterIntEffectCreators();
    CEffectSlotHost::Install();
  }
  // The test's windows, strips and slots first (ReleaseObjects), then the host and the effects.
  void CloseDocuments() final {
    ReleaseObjects();
    CAudioEffectHost::Install(nullptr);
    CAudioEffectCreators::Clear();
  }
  virtual void ReleaseObjects() = 0;
};

// The same with a bus of the engine (512 frames, no slots) for the windows over a master bus.
class BusMixerTest : public MixerTest {
protected:
  void SetUp() override {
    MixerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
  }

  CAudioManager mBus;
};

}  // namespace mixer_test
