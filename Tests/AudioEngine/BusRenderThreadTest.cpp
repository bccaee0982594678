// A render thread pulls a bus without pause while the main thread attaches, detaches and replaces its
// generators, changes, replaces and loads the slots of its chain, switches its flags and swaps the
// recorder of its output, as the program's documents and mixer do; after it the chain still answers
// whether a slot is on as its slots are. The render thread may not allocate
// (the suite counts operator new, Support/AllocationCounter.h) and meets nothing freed under it
// (AddressSanitizer in the ci preset; ThreadSanitizer checks the sharing).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Errors/ResultCodes.h"
#include "EngineTestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 256;
constexpr UInt32 kTones = 5;

// Counts what it is handed, allocating nothing.
class CountingRecorder : public CAudioRecorder {
public:
  ~CountingRecorder() override { Lock(); }
  SInt16 FillAudioBuffToWrite(float**, UInt16, UInt32 inFrames, UInt32* outWritten, float) override {
    mFrames.fetch_add(inFrames, std::memory_order_relaxed);
    *outWritten = inFrames;
    return 0;
  }
  std::atomic<UInt64> mFrames{0};
};

TEST(BusRenderThread, TheGraphChangesWhileTheRenderThreadPullsTheBus) {
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(1024, 3, nullptr), 0);
  UInt8 on = 1;
  bus.DoCommand(kAudioGenCmd_TurnOn, &on);
  CAudioSendsMgr& chain = *bus.GetAudioSendsManager();

  // A chain layout of four test slots to load again and again.
  std::vector<unsigned char> layout;
  {
    CAudioSendsMgr model;
    ASSERT_EQ(model.Initialize(1024, 0, nullptr), 0);
    for (int i = 0; i < 4; ++i) {
      auto* slot = new TestSlot(0.5f);
      ASSERT_EQ(slot->Initialize(0, 1024), 0);
      ASSERT_EQ(model.AttachAudioEffect(slot), 0);
    }
    TestMemoryStream stream;
    ASSERT_EQ(model.WriteProjectData(&stream, nullptr), 0);
    layout = stream.Bytes();
  }

  std::vector<std::unique_ptr<ToneGenerator>> tones;
  for (UInt32 i = 0; i < kTones; ++i) {
    tones.push_back(std::make_unique<ToneGenerator>(0.05f * float(i + 1)));
    tones.back()->DoCommand(kAudioGenCmd_TurnOn, &on);
    ASSERT_EQ(tones.back()->SetAudioManager(&bus, i % 2), 0);
  }
  CountingRecorder recorder;
  recorder.DoCommand(kAudioGenCmd_TurnOn, &on);
  ResetCountedAllocations();

  StereoBlock out(kFrames);
  RenderThreadLoop render([&](std::atomic<int>& ioUnexpected) {
    UInt32 delivered = 0;
    const SInt16 result = bus.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 48000.0f);
    if (result != 0 && result != kResultLockedSkipped) ioUnexpected.fetch_add(1);
    if (delivered > kFrames) ioUnexpected.fetch_add(1);
  });

  for (UInt32 turn = 0; turn < 200; ++turn) {
    // A generator leaves the bus, goes, and a new one takes its place in the other list.
    const UInt32 index = turn % kTones;
    ASSERT_EQ(tones[index]->SetAudioManager(nullptr, 0), 0);
    tones[index] = std::make_unique<ToneGenerator>(0.01f * float(turn % 40));
    tones[index]->DoCommand(kAudioGenCmd_TurnOn, &on);
    ASSERT_EQ(tones[index]->SetAudioManager(&bus, (turn / kTones) % 2), 0);

    // The chain's slots: attached, changed, detached, made anew, loaded from a preset.
    switch (turn % 4) {
      case 0: {
        auto* slot = new TestSlot(1.5f);
        ASSERT_EQ(slot->Initialize(0, 1024), 0);
        ASSERT_EQ(chain.AttachAudioEffect(slot), 0);
        break;
      }
      case 1:
        if (chain.GetNumOfEffects() > 0) {
          ASSERT_EQ(chain.DetachAudioEffect(chain.GetAudioEffectControl(SInt32(chain.GetNumOfEffects()))), 0);
        }
        break;
      case 2:
        ASSERT_EQ(chain.SetNumOfAudioEffectControls(turn % 5, true), 0);
        break;
      default: {
        TestMemoryStream stream{layout};
        ASSERT_EQ(chain.ReadProjectData(&stream, nullptr), 0);
        break;
      }
    }
    for (UInt32 i = 1; i <= chain.GetNumOfEffects(); ++i) {
      MixerComponentGainsMsg gains{SInt32(i), 0.5f + 0.1f * float(turn % 5), 0.75f};
      chain.DoCommand(kSendsMgrCmd_SetRetGains, &gains);
      MixerComponentFlagMsg flag{SInt32(i), SInt16(turn % 2)};
      chain.DoCommand(kSendsMgrCmd_SetVMeterMonitor, &flag);
      UInt8 slotOn = (turn + i) % 3 != 0;
      chain.GetAudioEffectControl(SInt32(i))->DoCommand(kAudioGenCmd_TurnOn, &slotOn);
    }

    // The bus's switches, gains and recorder.
    UInt32 mono = turn % 3 == 0;
    bus.DoCommand(kAudioManagerCmd_SetMono, &mono);
    UInt8 solo = turn % 7 == 0;
    bus.DoCommand(kAudioManagerCmd_SoloAuxChannel, &solo);
    CAudioGenerator::SetGainMsg gain{0.25f + 0.05f * float(turn % 10)};
    bus.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
    if (turn % 2 == 0)
      bus.AttachAudioMasterOutRecorder(&recorder);
    else
      bus.DetachAudioMasterOutRecorder();
    UInt8 chainOn = turn % 11 != 0;
    chain.DoCommand(kAudioGenCmd_TurnOn, &chainOn);
    bus.DoTimePoll(nullptr);
    chain.DoTimePoll(nullptr);

    render.ComeRound();
  }
  render.StopAndExpectClean();
  EXPECT_GT(recorder.mFrames.load(), 0u);
  // After all the changes the chain's answer is still that of its slots.
  EXPECT_EQ(chain.WillProcessAudioBuffers(), AnySlotOn(chain));
  UInt8 off = 0;
  for (UInt32 i = 1; i <= chain.GetNumOfEffects(); ++i)
    chain.GetAudioEffectControl(SInt32(i))->DoCommand(kAudioGenCmd_TurnOn, &off);
  EXPECT_FALSE(chain.WillProcessAudioBuffers());
  bus.DetachAudioMasterOutRecorder();
  for (auto& tone : tones) tone->SetAudioManager(nullptr, 0);
}

}  // namespace
}  // namespace tph::test
