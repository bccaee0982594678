// What the mixer windows' suites share: the effects' headless sandbox (the bundle's nibs, the audio
// singletons, the text traits) with the built-in effects registered and the slots' host installed, so
// that every slot made in a test loads real effects; both let go of after the test's own objects.
#pragma once

#include <vector>

#include "AudioEngine/CAudioEffectHost.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Objects/CCommandHandler.h"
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

// The commands a document (a window's handler) obeyed.
class NotedDocument : public CCommandHandler {
public:
  Boolean ObeyCommand(SInt32 inCommand, void*) override {
    commands.push_back(inCommand);
    return true;
  }
  std::vector<SInt32> commands;
};

}  // namespace mixer_test
