// The meters fed from a real generator: a render thread renders blocks of known levels (some beyond full
// scale) through the generator's frame while the main thread steps the 30 Hz poll, which publishes the
// peaks. Every level the strip's controller hands on is the one published, every bar shows it (or a
// higher level still decaying), every published peak is one the render produced, a clip lights the light,
// and the views are reached on the main thread only (the meters check it in debug builds).
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../MeterTestSupport.h"
#include "AudioEngine/CAudioGenerator.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "Support/TimePollerApplication.h"

namespace {

using namespace meter_test;

// The levels of the render's blocks in turn, the same on both channels but for the right one halved.
constexpr float kBlockLevels[] = {0.125f, 0.5f, 0.25f, 1.5f, 0.0625f};
constexpr UInt32 kFrames = 64;

// Each block one level, alternating in sign, so that its peak is exactly that level.
class BlockGenerator : public CAudioGenerator {
public:
  ~BlockGenerator() override { Lock(); }
  std::atomic<UInt32> mBlocks{0};

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8, float) override {
    const float level = kBlockLevels[mBlocks.load(std::memory_order_relaxed) % std::size(kBlockLevels)];
    for (UInt16 c = 0; c < inChannels; ++c) {
      for (UInt32 i = 0; i < inFrames; ++i) ioBuffers[c][i] = (i % 2 == 0 ? level : -level) * (c == 0 ? 1.0f : 0.5f);
    }
    ApplyChannelGains(ioBuffers, inChannels, inFrames);
    SetLastVMeterLevels(ioBuffers, inChannels, inFrames);
    *outDelivered = inFrames;
    mBlocks.fetch_add(1, std::memory_order_release);
    return 0;
  }
};

// Notes every publication (main thread).
class PublishedLog : public CManagerGUI {
public:
  std::vector<VMeterMsg> published;
  bool offMainThread = false;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    if (!CXIsMainThread()) offMainThread = true;
    if (inMessage == kAudioGenMsg_VMeter) published.push_back(*static_cast<const VMeterMsg*>(inParam));
    return 0;
  }
};

// The strip's controller noting what it hands its bars and what they show then.
class FeedController : public CAudioGeneratorGUI {
public:
  struct Handed {
    float level[2];
    float before[2];
    float after[2];
  };
  std::vector<Handed> handed;
  SInt16 DoSetVMeterValue(const VMeterMsg* inLevels) override {
    Handed h{{inLevels->leftLevel, inLevels->rightLevel},
             {mLeftVMeter->GetVMeterValue(), mRightVMeter->GetVMeterValue()},
             {}};
    const SInt16 result = CAudioGeneratorGUI::DoSetVMeterValue(inLevels);
    h.after[0] = mLeftVMeter->GetVMeterValue();
    h.after[1] = mRightVMeter->GetVMeterValue();
    handed.push_back(h);
    return result;
  }
};

bool IsRendered(float inPeak, float inScale) {
  if (inPeak == 0.0f) return true;
  for (float level : kBlockLevels) {
    if (inPeak == level * inScale) return true;
  }
  return false;
}

class MeterFeed : public MeterWindowTest {};

TEST_F(MeterFeed, EveryBarShowsThePublishedPeakWhileTheRenderRuns) {
  tph::test::TimePollerScope poller;
  BlockGenerator generator;
  PublishedLog log;
  FeedController controller;
  ASSERT_EQ(log.SetManager(&generator), 0);
  const Strip strip = MakeStrip(mPane, 12);
  Bind(controller, strip);
  ASSERT_EQ(controller.SetManager(&generator), 0);
  ASSERT_EQ(CTimePoller::AddReceiverToTimePoller(&generator), 0);
  CTimePoller::GetTimePoller()->TurnDoTaskOnOff(true);

  std::atomic<bool> stop{false};
  std::thread render([&] {
    std::vector<float> left(kFrames), right(kFrames);
    float* buffers[2] = {left.data(), right.data()};
    UInt32 position = 0;
    while (!stop.load(std::memory_order_acquire)) {
      UInt32 delivered = 0;
      generator.FillAudioBuffers(position, buffers, 2, kFrames, &delivered, 0, 44100.0f);
      position += delivered;
      std::this_thread::yield();
    }
  });
  constexpr int kPolls = 90;
  for (int poll = 0; poll < kPolls; ++poll) {
    const UInt32 blocks = generator.mBlocks.load(std::memory_order_acquire);
    while (generator.mBlocks.load(std::memory_order_acquire) == blocks) std::this_thread::yield();
    TBTest::AdvanceTicks(2);  // one poll of the 30 Hz timer
  }
  stop.store(true, std::memory_order_release);
  render.join();

  EXPECT_FALSE(log.offMainThread);
  ASSERT_GE(log.published.size(), static_cast<size_t>(kPolls / 2));
  ASSERT_EQ(controller.handed.size(), log.published.size());
  bool clipped = false;
  CTableValueUser scale;
  scale.SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  for (size_t i = 0; i < log.published.size(); ++i) {
    SCOPED_TRACE(i);
    const VMeterMsg& p = log.published[i];
    const FeedController::Handed& h = controller.handed[i];
    EXPECT_EQ(h.level[0], p.leftLevel);
    EXPECT_EQ(h.level[1], p.rightLevel);
    EXPECT_TRUE(IsRendered(p.leftLevel, 1.0f)) << p.leftLevel;
    EXPECT_TRUE(IsRendered(p.rightLevel, 0.5f)) << p.rightLevel;
    for (int c = 0; c < 2; ++c) {
      const float shown = static_cast<float>(
          scale.TableValue2Norm(CNumericalUtilities::AmpTodB(c == 0 ? p.leftLevel : p.rightLevel)));
      EXPECT_EQ(h.after[c], shown > h.before[c] ? shown : h.before[c]) << c;
      EXPECT_GE(h.after[c], 0.0f);
      EXPECT_LE(h.after[c], 1.0f);
    }
    clipped = clipped || p.leftClipRun >= 1;
  }
  EXPECT_TRUE(clipped) << "blocks beyond full scale were rendered";
  EXPECT_TRUE(strip.light[0]->IsLit()) << "a clip was published within its release time";
  EXPECT_FALSE(strip.light[1]->IsLit()) << "the right channel never went beyond full scale";
  CTimePoller::RemoveReceiverToTimePoller(&generator);
}

}  // namespace
