// The processor base: the mix modes and their buffer adaptations, the processing entry, balance, bypass
// and history, input gains and the latency delay lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioEngine/CAudioIOProcessor.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "EngineTestSupport.h"
#include "Support/TestTraceRecorder.h"

namespace tph::test {
namespace {

// ---------------------------------------------------------------------------------------------------
// Mix modes

TEST(ProcessorMixModes, EverySourceProcessorAndChannelCode) {
  // The table of modes: a source of 2 or more channels on the left, the right or both, a source of 0 or 1
  // channel on any; a processor of 1 or 2 channels. Everything else is processed as it is (6).
  auto expected = [](UInt32 inSource, UInt32 inProcessor, UInt32 inCode) -> SInt16 {
    // At most one row fits a combination, so the order of the rows does not matter. A source of 8,
    // a processor of 1 and code 3 meet only the last row and give 7; with a processor of 2 no row
    // fits.
    struct Row {
      bool stereoSource;
      UInt32 processor;
      int code;  // -1 any, 2 stands for 2 and above
      SInt16 mode;
    };
    static const Row rows[] = {{true, 1, 0, 0},  {true, 2, 0, 1},  {true, 1, 1, 2},  {true, 2, 1, 3},
                               {false, 1, -1, 4}, {false, 2, -1, 5}, {true, 1, 2, 7}};
    for (const Row& row : rows) {
      const bool code = row.code < 0 || (row.code == 2 ? inCode >= 2 : inCode == UInt32(row.code));
      if (row.stereoSource == (inSource >= 2) && row.processor == inProcessor && code) return row.mode;
    }
    // Reached by a source of 2 or more channels with a processor of 2 and code 2 or above, and by
    // a processor of 0 or more than 2 channels whatever the source and code.
    return 6;
  };
  for (UInt32 source : {0u, 1u, 2u, 3u, 8u})
    for (UInt32 processor : {0u, 1u, 2u, 3u, 6u})
      for (UInt32 code : {0u, 1u, 2u, 3u})
        EXPECT_EQ(CAudioIOProcessor::GetMixMode(source, processor, code), expected(source, processor, code))
            << "source " << source << " processor " << processor << " code " << code;
}

// Modes 0, 1, 4 and 5 copy the left over the right, 2 and 3 the right over the left, 6 and 7 leave
// the pair alone. Afterwards modes 0, 2, 4 and 7, those of a mono processor, put the mean of both
// channels in the left: (10 + 30) / 2 = 20 and (20 + 40) / 2 = 30. The others keep the left.
TEST(ProcessorMixModes, BufferAdaptationsAroundTheProcessing) {
  // Left {1, 2}, right {3, 4}: what each mode makes of them before processing, and what it makes of a
  // processed pair left {10, 20}, right {30, 40} after.
  struct Case {
    SInt16 mode;
    std::vector<float> leftBefore, rightBefore, leftAfter;
  };
  const Case cases[] = {
      {0, {1, 2}, {1, 2}, {20, 30}},   {1, {1, 2}, {1, 2}, {10, 20}}, {2, {3, 4}, {3, 4}, {20, 30}},
      {3, {3, 4}, {3, 4}, {10, 20}},   {4, {1, 2}, {1, 2}, {20, 30}}, {5, {1, 2}, {1, 2}, {10, 20}},
      {6, {1, 2}, {3, 4}, {10, 20}},   {7, {1, 2}, {3, 4}, {20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    std::vector<float> left{1, 2}, right{3, 4};
    float* pair[] = {left.data(), right.data()};
    EXPECT_EQ(CAudioIOProcessor::ProcessInputBufferByMixMode(pair, 2, 2, c.mode), 0);
    EXPECT_EQ(left, c.leftBefore);
    EXPECT_EQ(right, c.rightBefore);
    left = {10, 20};
    right = {30, 40};
    EXPECT_EQ(CAudioIOProcessor::ProcessOutputBufferByMixMode(pair, 2, 2, c.mode), 0);
    EXPECT_EQ(left, c.leftAfter);
    EXPECT_EQ(right, (std::vector<float>{30, 40}));
    // A mono buffer is never adapted.
    std::vector<float> mono{5, 6};
    // Only one pointer is in the array, so with a channel count of 1 a second must not be touched,
    // even in the modes that copy or average.
    float* single[] = {mono.data()};
    EXPECT_EQ(CAudioIOProcessor::ProcessInputBufferByMixMode(single, 1, 2, c.mode), 0);
    EXPECT_EQ(CAudioIOProcessor::ProcessOutputBufferByMixMode(single, 1, 2, c.mode), 0);
    EXPECT_EQ(mono, (std::vector<float>{5, 6}));
  }
  EXPECT_EQ(CAudioIOProcessor::ProcessInputBufferByMixMode(nullptr, 2, 2, 0), Code(err_NilPointer));
  EXPECT_EQ(CAudioIOProcessor::ProcessOutputBufferByMixMode(nullptr, 2, 2, 0), Code(err_NilPointer));
}

TEST(ProcessorMixModes, TheExamples) {
  // A stereo file with its right channel selected and a mono processor that doubles: the right channel
  // is processed, and the left ends as the mean of the processed right and the right.
  ASSERT_EQ(CAudioIOProcessor::GetMixMode(2, 1, 1), kMixModeRightOfStereoByMono);
  // By numbers: the right goes over the left, {0.3, 0.4}; doubled it is {0.6, 0.8}; the mean with
  // the untouched right is (0.6 + 0.3) / 2 = 0.45 and (0.8 + 0.4) / 2 = 0.6. The first left
  // values, 0.1 and 0.2, play no part.
  std::vector<float> left{0.1f, 0.2f}, right{0.3f, 0.4f};
  float* pair[] = {left.data(), right.data()};
  CAudioIOProcessor::ProcessInputBufferByMixMode(pair, 2, 2, kMixModeRightOfStereoByMono);
  for (float& v : left) v *= 2.0f;  // the mono processor runs on the left buffer
  CAudioIOProcessor::ProcessOutputBufferByMixMode(pair, 2, 2, kMixModeRightOfStereoByMono);
  EXPECT_FLOAT_EQ(left[0], 0.45f);
  EXPECT_FLOAT_EQ(left[1], 0.6f);
  // A mono file and a stereo processor; a stereo file, both channels, a stereo processor.
  EXPECT_EQ(CAudioIOProcessor::GetMixMode(1, 2, 0), kMixModeMonoByStereo);
  EXPECT_EQ(CAudioIOProcessor::GetMixMode(2, 2, 2), kMixModeAsIs);
}

// ---------------------------------------------------------------------------------------------------
// Processing entry

// Doubles its input into its output; notes what the frame handed it.
class Doubler : public CAudioIOProcessor {
public:
  using CAudioIOProcessor::ProcessAudioBuffers;
  // Overrides the form with a single frame count, to which the sync and async entries both lead.
  // With inMix set the doubled input is added to what the output holds, else it replaces it. The
  // noted values let a test see what the entry passed on.
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                             UInt32* outDelivered, UInt8 inMix, float, UInt8 inAsync) override {
    mFramesSeen = inFrames;
    mAsyncSeen = inAsync;
    mFlushingSeen = CFlushDenormalsScope::IsFlushing();
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < inFrames; ++i)
        outBuffers[c][i] = (inMix ? outBuffers[c][i] : 0.0f) + 2.0f * inBuffers[c][i];
    *outDelivered = inFrames;
    return 0;
  }
  UInt32 mFramesSeen = 0;
  UInt8 mAsyncSeen = 9;
  bool mFlushingSeen = false;
};

TEST(ProcessorProcessing, BothFlavoursEnterThroughTheFrame) {
  std::vector<float> in(8, 0.5f), out(8, 1.0f);
  float* ins[] = {in.data()};
  float* outs[] = {out.data()};
  UInt32 delivered = 77;

  CAudioIOProcessor base;
  EXPECT_EQ(base.ProcessAudioBuffersSync(0, ins, outs, 1, 8, 8, &delivered, 0, 44100.0f), kResultNotImplemented);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out, std::vector<float>(8, 1.0f));

  Doubler doubler;
  // 8 frames in and 6 out, mixing on: the first six become 1.0 + 2 x 0.5 = 2.0, while frame 7 lies
  // beyond the count and stays 1.0.
  EXPECT_EQ(doubler.ProcessAudioBuffersASync(0, ins, outs, 1, 8, 6, &delivered, 1, 44100.0f), 0);
  EXPECT_EQ(doubler.mFramesSeen, 6u) << "the one-count form gets the output count";
  EXPECT_EQ(doubler.mAsyncSeen, 1);
  EXPECT_EQ(doubler.mFlushingSeen, kFlushDenormalsSupported);
  EXPECT_EQ(delivered, 6u);
  EXPECT_EQ(out[0], 2.0f);  // added
  EXPECT_EQ(out[7], 1.0f);
  EXPECT_EQ(doubler.ProcessAudioBuffersSync(0, ins, outs, 1, 8, 8, &delivered, 0, 44100.0f), 0);
  EXPECT_EQ(doubler.mAsyncSeen, 0);
  EXPECT_EQ(out[7], 1.0f);

  // While the processor is locked the entry returns kResultLockedSkipped rather than waiting, even
  // on the locking thread. The count still drops from 5 to 0, so a caller does not take old frames
  // for new ones.
  doubler.Lock();
  delivered = 5;
  out.assign(8, 3.0f);
  EXPECT_EQ(doubler.ProcessAudioBuffersASync(0, ins, outs, 1, 8, 8, &delivered, 0, 44100.0f), kResultLockedSkipped);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out, std::vector<float>(8, 3.0f));
  doubler.Unlock();
}

// ---------------------------------------------------------------------------------------------------
// Commands

TEST(ProcessorCommands, BalanceIsHeldWithinItsRange) {
  // A balance outside 0 to 1 is stored as the nearest end and answered with kResultBadValue: 1.5
  // becomes 1.0, -0.5 becomes 0.0. The end 1.0 itself is valid and gives 0.
  struct Case {
    double balance;
    SInt16 result;
    float stored;
  };
  const Case cases[] = {{0.3, 0, 0.3f}, {1.5, kResultBadValue, 1.0f}, {-0.5, kResultBadValue, 0.0f}, {1.0, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    CAudioIOProcessor processor;
    RecordingMeterGUI gui;
    gui.SetManager(&processor);
    double balance = c.balance;
    EXPECT_EQ(processor.DoCommand(kAudioProcCmd_SetBalance, &balance), c.result);
    EXPECT_FLOAT_EQ(processor.GetExfBalance(), c.stored);
    // The GUIs hear a valid balance only; a clipped one is stored without telling them.
    EXPECT_EQ(gui.mHeard.size(), c.result == 0 ? 1u : 0u);
  }
}

TEST(ProcessorCommands, BypassClearsTheHistoryAndTheGUIsHearBoth) {
  CAudioIOProcessor processor;
  RecordingMeterGUI gui;
  gui.SetManager(&processor);
  // The delay is as long as the blocks used here, so one block fills the line and the next would
  // bring the same frames out again.
  ASSERT_EQ(processor.AllocateIOLatencyDelay(4), 0);
  std::vector<float> in(4, 1.0f), out(4, 0.0f);
  float* ins[] = {in.data()};
  float* outs[] = {out.data()};
  ASSERT_EQ(processor.ProcessIOLatencyDelay(ins, outs, 1, 4), 0);  // the line now holds four ones

  UInt8 bypass = 1;
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_SetBypass, &bypass), 0);
  EXPECT_TRUE(processor.IsEffectBypassON());
  // The order counts: the history is cleared, and reported, before the bypass itself is reported.
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kAudioProcCmd_ClearHistory, kAudioProcCmd_SetBypass}));
  in.assign(4, 0.0f);
  ASSERT_EQ(processor.ProcessIOLatencyDelay(ins, outs, 1, 4), 0);
  EXPECT_EQ(out, std::vector<float>(4, 0.0f)) << "the ones were cleared";

  gui.Clear();
  bypass = 0;
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_SetBypass, &bypass), 0);
  EXPECT_EQ(gui.mHeard, std::vector<SInt32>{kAudioProcCmd_SetBypass}) << "off clears nothing";
}

TEST(ProcessorCommands, InputGainsAndTheRest) {
  CAudioIOProcessor processor;
  RecordingMeterGUI gui;
  gui.SetManager(&processor);
  CAudioGenerator::SetGainMsg half{0.5f};
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_SetLeftInputGain, &half), 0);
  // The same gain a second time answers kResultUnchanged and is not passed to the GUIs, as the
  // list at the end shows.
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_SetLeftInputGain, &half), kResultUnchanged);
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_SetRightInputGain, &half), 0);
  // Only channels 0 and 1 have an input gain. Setting channel 2 answers kResultUnchanged and
  // reading it gives 0.0.
  EXPECT_EQ(processor.DoSetInputChannelGain(&half, 2), kResultUnchanged);
  EXPECT_EQ(processor.GetInputChannelGain(0), 0.5f);
  EXPECT_EQ(processor.GetInputChannelGain(1), 0.5f);
  EXPECT_EQ(processor.GetInputChannelGain(2), 0.0f);
  EXPECT_EQ(processor.GetChannelGain(0), 1.0f) << "the output gains are the generator's own";
  UInt32 rate = 96000;
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_SetSampleRate, &rate), 0);
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_ClearHistory, nullptr), 0);
  EXPECT_EQ(processor.DoCommand(kAudioProcCmd_ResetBeforeOffLine, nullptr), 0);
  for (SInt32 command : {kAudioProcCmd_SetLeftInputGain, kAudioProcCmd_SetRightInputGain, kAudioProcCmd_SetBypass,
                         kAudioProcCmd_SetBalance, kAudioProcCmd_SetSampleRate})
    EXPECT_EQ(processor.DoCommand(command, nullptr), 0) << command;
  // Processor numbers first, the generator's below them.
  UInt8 on = 1;
  EXPECT_EQ(processor.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  EXPECT_TRUE(processor.IsAudioGeneratorOn());
  // Eleven entries in order: five commands that went through, the five with a null parameter, then
  // the generator's own. The repeated left gain and the direct DoSetInputChannelGain call add
  // none.
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{121, 122, 127, 123, 124, 121, 122, 125, 126, 127, 108}));
}

// ---------------------------------------------------------------------------------------------------
// Latency delay lines

TEST(ProcessorLatency, WithoutLinesTheInputIsCopied) {
  CAudioIOProcessor processor;
  TraceRecorder trace;
  // A length of 0 is a success, not an error, but makes no lines; processing then falls back on
  // plain copying.
  EXPECT_EQ(processor.AllocateIOLatencyDelay(0), 0);
  EXPECT_FALSE(processor.HasIOLatencyDelay());
  if (kTraceEnabled) {
    EXPECT_TRUE(trace.Has("inDelayLength is 0 into AllocateIOLatencyDelay"));
  }
  std::vector<float> left{1, 2, 3}, right{4, 5, 6}, third{7, 8, 9}, outLeft(3), outRight(3), outThird(3);
  float* ins[] = {left.data(), right.data(), third.data()};
  float* outs[] = {outLeft.data(), outRight.data(), outThird.data()};
  EXPECT_EQ(processor.ProcessIOLatencyDelay(ins, outs, 3, 3), 0);
  EXPECT_EQ(outLeft, left);
  EXPECT_EQ(outRight, right);
  EXPECT_EQ(outThird, third);
  EXPECT_EQ(processor.ProcessIOLatencyDelay(ins, ins, 2, 3), 0) << "in place: nothing to do";
  EXPECT_EQ(left, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(processor.ProcessIOLatencyDelay(nullptr, outs, 1, 3), Code(err_NilPointer));
  EXPECT_EQ(processor.ProcessIOLatencyDelay(ins, nullptr, 1, 3), Code(err_NilPointer));
  EXPECT_EQ(processor.ProcessIOLatencyDelay(ins, outs, 0, 3), Code(err_AssertFailed));
}

TEST(ProcessorLatency, NFramesOfLatencyDelayByExactlyN) {
  // The latencies lie below and above the block of 5 frames, and only 1000 is a multiple of it, so
  // the impulses also land inside blocks. At 7 the left one comes out at frame 7, the third of the
  // second block, the right one at 10, the first of the third.
  for (UInt32 latency : {1u, 7u, 64u, 1000u}) {
    SCOPED_TRACE(latency);
    CAudioIOProcessor processor;
    ASSERT_EQ(processor.AllocateIOLatencyDelay(latency), 0);
    ASSERT_TRUE(processor.HasIOLatencyDelay());
    // An impulse on the left at frame 0 and on the right at frame 3, run through in blocks of 5 frames.
    const UInt32 total = latency + 16;
    // The outputs start at 9.0, so a frame that was never written fails the comparison with 0.0.
    // The 16 frames beyond the latency leave room for the right impulse, due at latency + 3.
    std::vector<float> left(total, 0.0f), right(total, 0.0f), outLeft(total, 9.0f), outRight(total, 9.0f);
    left[0] = 1.0f;
    right[3] = -1.0f;
    for (UInt32 at = 0; at < total; at += 5) {
      const UInt32 frames = std::min<UInt32>(5, total - at);
      float* ins[] = {left.data() + at, right.data() + at};
      float* outs[] = {outLeft.data() + at, outRight.data() + at};
      ASSERT_EQ(processor.ProcessIOLatencyDelay(ins, outs, 2, frames), 0);
    }
    for (UInt32 i = 0; i < total; ++i) {
      ASSERT_EQ(outLeft[i], i == latency ? 1.0f : 0.0f) << "left " << i;
      ASSERT_EQ(outRight[i], i == latency + 3 ? -1.0f : 0.0f) << "right " << i;
    }
    // Turning off clears the history as well.
    ASSERT_EQ(processor.ProcessIOLatencyDelay(std::vector<float*>{left.data()}.data(),
                                              std::vector<float*>{outLeft.data()}.data(), 1, 1), 0);
    // The call above has put another 1.0 into the line, one frame before the block of silence.
    // Left in, it would come out at heard[latency - 1], so an all-zero result proves that
    // switching off cleared it.
    UInt8 off = 0;
    ASSERT_EQ(processor.DoCommand(kAudioGenCmd_TurnOn, &off), 0);
    std::vector<float> silence(total, 0.0f), heard(total, 9.0f);
    float* ins[] = {silence.data()};
    float* outs[] = {heard.data()};
    ASSERT_EQ(processor.ProcessIOLatencyDelay(ins, outs, 1, total), 0);
    EXPECT_EQ(heard, silence);
    EXPECT_EQ(processor.DeallocateIOLatencyDelay(), 0);
    EXPECT_FALSE(processor.HasIOLatencyDelay());
  }
}

}  // namespace
}  // namespace tph::test
