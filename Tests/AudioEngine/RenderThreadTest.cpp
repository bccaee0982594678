// The render thread and the main thread at once: a render thread pulls a list of generators and a
// processor without pause while the main thread locks them, changes them, loads them from project data and
// destroys and replaces them, as a bus's owner does. Nothing the render thread runs may allocate, and
// nothing it touches may be freed under it (AddressSanitizer in the ci preset; ThreadSanitizer checks
// the sharing). This executable counts operator new on an armed thread (Support/AllocationCounter.h).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CLockable.h"
#include "EngineTestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/TestMemoryStream.h"

TPH_COUNTED_OPERATOR_NEW()

namespace tph::test {
namespace {

constexpr UInt32 kSlots = 6;
constexpr UInt32 kFrames = 256;

// What a bus is to its generators: a list the render thread walks inside its own render cycle, and the
// main thread changes only while it holds the list locked, so that a generator taken out of it is out of
// reach of the render thread before it is destroyed.
struct RenderList : public CLockable {
  CAudioGenerator* slots[kSlots] = {};
  CAudioIOProcessor* processor = nullptr;
};

// Delays its input by its latency lines.
class LatencyProcessor : public CAudioIOProcessor {
public:
  ~LatencyProcessor() override { Lock(); }
  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                             UInt32* outDelivered, UInt8, float, UInt8) override {
    const SInt16 result = ProcessIOLatencyDelay(inBuffers, outBuffers, inChannels, inFrames);
    *outDelivered = result == 0 ? inFrames : 0;
    return result;
  }
};

std::unique_ptr<ToneGenerator> NewTone(UInt32 inTurn) {
  auto tone = std::make_unique<ToneGenerator>(0.05f * float(1 + inTurn % 7));
  UInt8 on = 1;
  CAudioGenerator::SetGainMsg left{0.5f + 0.01f * float(inTurn % 13)}, right{0.9f};
  tone->DoCommand(kAudioGenCmd_TurnOn, &on);
  tone->DoCommand(kAudioGenCmd_SetLeftGain, &left);
  tone->DoCommand(kAudioGenCmd_SetRightGain, &right);
  return tone;
}

TEST(RenderThread, GeneratorsChangeAndGoWhileTheRenderThreadPullsThem) {
  {
    CountAllocationsHere armed;  // the counter works: an allocation on an armed thread is seen
    AllocateOnce();
  }
  ASSERT_GE(CountedAllocations(), 1);
  ResetCountedAllocations();

  RenderList list;
  std::vector<std::unique_ptr<ToneGenerator>> owned;
  for (UInt32 i = 0; i < kSlots; ++i) {
    owned.push_back(NewTone(i));
    list.slots[i] = owned.back().get();
  }
  LatencyProcessor processor;
  ASSERT_EQ(processor.AllocateIOLatencyDelay(32), 0);
  list.processor = &processor;
  const std::vector<unsigned char> project = Hex("61 47 65 6E  3F 8C CC CD  01  3F 00 00 00  3F 40 00 00");

  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  float* pair[] = {left.data(), right.data()};
  float* outs[] = {outLeft.data(), outRight.data()};
  UInt32 position = 0;
  RenderThreadLoop render([&](std::atomic<int>& ioUnexpected) {
    const CLockable::RenderCycleGuard cycle(list);
    if (!cycle.Entered()) return;  // the main thread holds the list: skip, never wait
    for (CAudioGenerator* generator : list.slots) {
      if (generator == nullptr) continue;
      UInt32 delivered = 0;
      const SInt16 result = generator->FillAudioBuffers(position, pair, 2, kFrames, &delivered, 0, 44100.0f);
      if (result != 0 && result != kResultLockedSkipped) ioUnexpected.fetch_add(1);
    }
    UInt32 delivered = 0;
    const SInt16 result =
        list.processor->ProcessAudioBuffersASync(position, pair, outs, 2, kFrames, kFrames, &delivered, 0, 44100.0f);
    if (result != 0 && result != kResultLockedSkipped) ioUnexpected.fetch_add(1);
    position += kFrames;
  });

  for (UInt32 turn = 0; turn < 300; ++turn) {
    const UInt32 slot = turn % kSlots;
    // Replace one generator: out of the list under its lock, then destroyed; its successor goes in.
    list.Lock();
    CAudioGenerator* leaving = list.slots[slot];
    list.slots[slot] = nullptr;
    list.Unlock();
    for (auto& g : owned)
      if (g.get() == leaving) g.reset();
    auto successor = NewTone(turn);
    list.Lock();
    list.slots[slot] = successor.get();
    list.Unlock();
    for (auto& g : owned)
      if (!g) g = std::move(successor);

    // Change the others: under their lock what the rendering reads directly, through commands, the poll
    // and project data what is shared atomically.
    ToneGenerator& other = *owned[(slot + 1) % kSlots];
    other.Lock();
    other.mLevel = 0.01f * float(turn % 50);
    other.Unlock();
    CAudioGenerator::SetGainMsg gain{float(turn % 10) / 10.0f};
    other.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
    other.DoCommand(kAudioGenCmd_DischargeVMeters, nullptr);
    TestMemoryStream stream{project};
    EXPECT_EQ(owned[(slot + 2) % kSlots]->ReadProjectData(&stream, nullptr), 0);
    for (auto& g : owned) g->DoTimePoll(nullptr);

    // The processor's lines are replaced and cleared under its lock.
    EXPECT_EQ(processor.AllocateIOLatencyDelay(1 + turn % 97), 0);
    UInt8 bypass = turn % 2;
    processor.DoCommand(kAudioProcCmd_SetBypass, &bypass);
    double balance = 0.5;
    processor.DoCommand(kAudioProcCmd_SetBalance, &balance);

    render.ComeRound();
  }
  render.StopAndExpectClean();
}

}  // namespace
}  // namespace tph::test
