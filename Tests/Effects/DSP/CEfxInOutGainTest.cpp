#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Support/AllocationCounter.h"

namespace tph::test {
namespace {

using Fade = CEfxInOutGain;

// A fade made as the editor makes it: over the selection with the three levels, switched on.
std::unique_ptr<Fade> MakeFade(UInt32 inStart, UInt32 inLength, float inBefore, float inMain, float inAfter) {
  auto fade = std::make_unique<Fade>();
  const CAudioSelection selection(2, inStart, inStart + inLength);
  EXPECT_EQ(fade->Initialize(44100, &selection, inBefore, inMain, inAfter), 0);
  UInt8 on = 1;
  fade->DoCommand(kAudioGenCmd_TurnOn, &on);
  return fade;
}

SInt16 SendLength(Fade& ioFade, SInt32 inCommand, UInt32 inLength, SInt16 inChannel = 2) {
  Fade::SetEfxInOutFadeMsg message{inChannel, 0, inLength};
  return ioFade.DoCommand(inCommand, &message);
}

SInt16 SendLevel(Fade& ioFade, SInt32 inCommand, float inGain, SInt16 inChannel = 2) {
  Fade::SetEfxInOutGainMsg message{inChannel, 0, inGain};
  return ioFade.DoCommand(inCommand, &message);
}

SInt16 SendFromTo(Fade& ioFade, UInt64 inStart, UInt64 inLength) {
  Fade::SetEfxFromToMsg message{inStart, inLength};
  return ioFade.DoCommand(kFadeCmd_SetFromTo, &message);
}

// Each stage's offset and length in a list, 1 to 5.
std::vector<std::pair<UInt64, SInt64>> Layout(const Fade& inFade, UInt32 inChannel) {
  std::vector<std::pair<UInt64, SInt64>> out;
  for (UInt32 i = 1; i <= 5; ++i) {
    CEnvelopeStage* stage = nullptr;
    EXPECT_EQ(inFade.GetEnvelopeStageItemAtIndex(inChannel, i, &stage), 0);
    out.emplace_back(stage->GetEnvFrameOffset(), stage->GetEnvLength());
  }
  return out;
}

// The signal through the fade in blocks of inBlock frames from the file frame inStart on.
Stereo Faded(Fade& ioFade, const Stereo& inInput, UInt32 inBlock, UInt32 inStart = 0) {
  Stereo out(inInput.Frames(), -7.0f, -7.0f);
  Stereo in = inInput;
  for (size_t done = 0; done < in.Frames(); done += inBlock) {
    const UInt32 frames = UInt32(std::min<size_t>(inBlock, in.Frames() - done));
    float* input[] = {in.left.data() + done, in.right.data() + done};
    float* output[] = {out.left.data() + done, out.right.data() + done};
    UInt32 delivered = 0;
    EXPECT_EQ(ioFade.ProcessAudioBuffersSync(inStart + UInt32(done), input, output, 2, frames, frames, &delivered, 0,
                                             44100.0f),
              0);
    EXPECT_EQ(delivered, frames);
  }
  return out;
}

// A pane of a fade: the numbers of the messages it hears.
class FadePane : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    mMessages.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> mMessages;
};

class CEfxInOutGainTest : public BuiltInEffectTest {};

// One turn of the panes' changes of a fade over 8000 frames: both fades' lengths, the main level and the
// level before, a curve by exponent, a control point and the range moved; each must be taken.
void EditAsThePanesDo(Fade& ioFade, UInt32 inTurn) {
  EXPECT_EQ(SendLength(ioFade, kFadeCmd_SetFadeIn, 37 * (inTurn % 97)), 0);
  EXPECT_EQ(SendLength(ioFade, kFadeCmd_SetFadeOut, 50 * (inTurn % 5)), 0);
  EXPECT_EQ(SendLevel(ioFade, kFadeCmd_SetGain, 0.1f * float(inTurn % 10)), 0);
  EXPECT_EQ(SendLevel(ioFade, kFadeCmd_SetHold1Gain, 0.05f * float(inTurn % 3)), 0);
  Fade::SetEfxInOutFadeCurveByExpMsg exponent{SInt16(inTurn % 3), 0, 0.1f * float(inTurn % 9 + 1)};
  EXPECT_EQ(ioFade.DoCommand(kFadeCmd_SetFadeOutCurveByExp, &exponent), 0);
  Fade::SetEfxInOutFadeCntrlPointMsg points{2, 0, {}};
  points.points.count = 1;
  points.points.points[0] = {0, 0.5, 0.1 * (inTurn % 10)};
  EXPECT_EQ(ioFade.DoCommand(kFadeCmd_SetFadeInCntrlPoints, &points), 0);
  EXPECT_EQ(SendFromTo(ioFade, 900 + 10 * (inTurn % 20), 8000), 0);
}

// A render thread fading blocks of 256 frames at 0.5 across frames 0 .. 10000 until stopped, allocations
// counted: the blocks, those skipped with 3290, and those with any other answer, not faded whole or louder
// than the input.
class FadingThread {
public:
  explicit FadingThread(Fade& ioFade) : mFade(ioFade), mThread([this] { Run(); }) {}
  ~FadingThread() { Stop(); }
  void WaitForBlock() const {
    const int target = mBlocks.load(std::memory_order_acquire) + 1;
    for (int spin = 0; spin < 1000000 && mBlocks.load(std::memory_order_acquire) < target; ++spin)
      std::this_thread::yield();
  }
  void Stop() {
    mStop.store(true, std::memory_order_release);
    if (mThread.joinable()) mThread.join();
  }
  int Blocks() const { return mBlocks.load(); }
  int Skipped() const { return mSkipped.load(); }
  int Unexpected() const { return mUnexpected.load(); }

private:
  void Run() {
    std::vector<float> left(256, 0.5f), right(256, 0.5f), outLeft(256), outRight(256);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    const CountAllocationsHere armed;
    UInt32 position = 0;
    while (!mStop.load(std::memory_order_acquire)) {
      UInt32 delivered = 0;
      const SInt16 result = mFade.ProcessAudioBuffersASync(position, in, out, 2, 256, 256, &delivered, 0, 44100.0f);
      if (result == kResultLockedSkipped) mSkipped.fetch_add(1, std::memory_order_relaxed);
      bool sane = result == kResultLockedSkipped || (result == 0 && delivered == 256);
      for (UInt32 i = 0; result == 0 && i < 256; ++i)
        sane = sane && std::fabs(outLeft[i]) <= 0.5f && std::fabs(outRight[i]) <= 0.5f;
      if (!sane) mUnexpected.fetch_add(1, std::memory_order_relaxed);
      position = (position + 256) % 10000;
      mBlocks.fetch_add(1, std::memory_order_release);
    }
  }

  Fade& mFade;
  std::atomic<bool> mStop{false};
  std::atomic<int> mBlocks{0}, mSkipped{0}, mUnexpected{0};
  std::thread mThread;
};

}  // namespace

// Levels 0, 1, 1 over frames 1000 to 1500 with fades of 0 frames: silence before, the signal after.
TEST_F(CEfxInOutGainTest, LevelsAroundTheRange) {
  const auto fade = MakeFade(1000, 500, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(fade->GetMaxInOutLength(), 500u);
  EXPECT_EQ(fade->GetInitChannelID(), 2);
  EXPECT_EQ(fade->GetEnvLength(), 500);
  EXPECT_EQ(Layout(*fade, 1), (std::vector<std::pair<UInt64, SInt64>>{
                                  {0, 1000}, {1000, 0}, {1000, 500}, {1500, 0}, {1500, -1}}));
  const Stereo in = StereoNoise(2000, 5);
  const Stereo out = Faded(*fade, in, 2000);
  for (size_t i = 0; i < 2000; ++i) {
    ASSERT_EQ(out.left[i], i < 1000 ? 0.0f : in.left[i]) << i;
    ASSERT_EQ(out.right[i], i < 1000 ? 0.0f : in.right[i]) << i;
  }
  // Levels beyond the range and a fade-out into it.
  ASSERT_EQ(SendLevel(*fade, kFadeCmd_SetHold3Gain, 0.25f), 0);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 100), 0);
  const Stereo after = Faded(*fade, in, 2000);
  EXPECT_FLOAT_EQ(after.left[1450] / in.left[1450], 0.625f);
  EXPECT_FLOAT_EQ(after.left[1600] / in.left[1600], 0.25f);
}

// Fades take their frames from the main level, each keeping the range's other end; what does not fit is
// refused and changes nothing.
TEST_F(CEfxInOutGainTest, FadesMoveTheBordersInsideTheRange) {
  const auto fade = MakeFade(1000, 500, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 501), kResultBadValue);
  EXPECT_EQ(Layout(*fade, 0)[2], (std::pair<UInt64, SInt64>{1000, 500}));
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 500), 0);
  EXPECT_EQ(Layout(*fade, 0), (std::vector<std::pair<UInt64, SInt64>>{
                                  {0, 1000}, {1000, 500}, {1500, 0}, {1500, 0}, {1500, -1}}));
  EXPECT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 1), kResultBadValue);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 200), 0);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 120), 0);
  EXPECT_EQ(Layout(*fade, 1), (std::vector<std::pair<UInt64, SInt64>>{
                                  {0, 1000}, {1000, 200}, {1200, 180}, {1380, 120}, {1500, -1}}));
  EXPECT_EQ(fade->GetFadeInLength(1), 200);
  EXPECT_EQ(fade->GetFadeOutLength(0), 120);
  EXPECT_EQ(fade->GetEnvLength(), 500);

  // The straight fade-in: frame 1000 + i at i / 200.
  const Stereo in(1500, 1.0f, 1.0f);
  const Stereo out = Faded(*fade, in, 512);
  for (UInt32 i = 0; i < 200; i += 10) EXPECT_NEAR(out.left[1000 + i], i / 200.0, 1e-6) << i;

  // With the main level endless (set up without a selection) a fade cannot be placed.
  Fade bare;
  ASSERT_EQ(bare.Initialize(44100), 0);
  EXPECT_EQ(bare.DoSetFadeIn(nullptr), static_cast<SInt16>(err_NilPointer));
  Fade::SetEfxInOutFadeMsg any{2, 0, 10};
  EXPECT_EQ(bare.DoSetFadeIn(&any), kResultBadValue);
  EXPECT_EQ(bare.DoSetFadeOut(&any), kResultBadValue);
}

// Channel codes: 1 the right list alone; what is refused reaches no pane.
TEST_F(CEfxInOutGainTest, ChannelsAndRefusals) {
  const auto fade = MakeFade(100, 100, 1.0f, 1.0f, 1.0f);
  FadePane pane;
  pane.SetManager(fade.get());
  ASSERT_EQ(SendLevel(*fade, kFadeCmd_SetGain, 0.5f, 1), 0);
  EXPECT_EQ(fade->GetGain(0), 1.0f);
  EXPECT_EQ(fade->GetGain(1), 0.5f);
  const Stereo out = Faded(*fade, Stereo(300, 1.0f, 1.0f), 300);
  EXPECT_EQ(out.left[150], 1.0f);
  EXPECT_EQ(out.right[150], 0.5f);
  EXPECT_EQ(out.right[250], 1.0f);
  ASSERT_EQ(SendLevel(*fade, kFadeCmd_SetHold1Gain, 0.0f, 0), 0);
  EXPECT_EQ(Faded(*fade, Stereo(300, 1.0f, 1.0f), 300).left[50], 0.0f);

  pane.mMessages.clear();
  for (const float bad : {NAN, INFINITY, 1e9f})
    for (const SInt32 command : {kFadeCmd_SetHold1Gain, kFadeCmd_SetGain, kFadeCmd_SetHold3Gain})
      EXPECT_EQ(SendLevel(*fade, command, bad), kResultBadValue) << command;
  Fade::SetEfxInOutFadeCurveByExpMsg exponent{2, 0, NAN};
  EXPECT_EQ(fade->DoCommand(kFadeCmd_SetFadeInCurveByExp, &exponent), kResultBadValue);
  EXPECT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 101), kResultBadValue);
  EXPECT_EQ(pane.mMessages, std::vector<SInt32>{});
  EXPECT_EQ(fade->GetGain(1), 0.5f);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 40), 0);
  exponent.exponent = 0.8f;
  ASSERT_EQ(fade->DoCommand(kFadeCmd_SetFadeInCurveByExp, &exponent), 0);
  EXPECT_FLOAT_EQ(fade->GetFadeInCurveExp(1), 0.8f);
  EXPECT_FLOAT_EQ(fade->GetFadeOutCurveExp(1), 0.5f);
  EXPECT_EQ(pane.mMessages, (std::vector<SInt32>{kFadeCmd_SetFadeIn, kFadeCmd_SetFadeInCurveByExp}));
  for (SInt32 command = kFadeCmd_SetHold1Gain; command <= kFadeCmd_ResetFadeInOutEnv; ++command)
    EXPECT_EQ(fade->DoCommand(command, nullptr), 0);

  // A reset keeps the curves and makes the channel code 2 again.
  CAudioSelection selection(2, 10, 20);
  Fade::ResetFadeInOutMsg reset{&selection, 1.0f, 1.0f, 1.0f};
  ASSERT_EQ(fade->DoCommand(kFadeCmd_ResetFadeInOutEnv, &reset), 0);
  EXPECT_EQ(fade->GetMaxInOutLength(), 10u);
  EXPECT_FLOAT_EQ(fade->GetFadeInCurveExp(0), 0.8f);
  EXPECT_EQ(fade->GetFadeInLength(0), 0);
  EXPECT_EQ(fade->GetGain(1), 1.0f);
  reset.mainLevel = NAN;
  EXPECT_EQ(fade->DoCommand(kFadeCmd_ResetFadeInOutEnv, &reset), kResultBadValue);
  EXPECT_EQ(fade->DoResetFadeInOutEnv(nullptr, 1, 1, 1), static_cast<SInt16>(err_NilPointer));
  pane.SetManager(nullptr);
}

// Moving the range: the same values change nothing; each list keeps its own levels and fades; fades
// longer than the new range keep the main level.
TEST_F(CEfxInOutGainTest, MovingTheRange) {
  const auto fade = MakeFade(1000, 500, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 100, 0), 0);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 50, 1), 0);
  ASSERT_EQ(SendLevel(*fade, kFadeCmd_SetHold1Gain, 0.5f, 1), 0);
  const auto left = Layout(*fade, 0), right = Layout(*fade, 1);
  FadePane pane;
  pane.SetManager(fade.get());
  ASSERT_EQ(SendFromTo(*fade, 1000, 500), 0);
  EXPECT_EQ(Layout(*fade, 0), left);
  EXPECT_EQ(Layout(*fade, 1), right);
  EXPECT_EQ(pane.mMessages, std::vector<SInt32>{kFadeCmd_SetFromTo});

  ASSERT_EQ(SendFromTo(*fade, 2000, 400), 0);
  EXPECT_EQ(Layout(*fade, 0), (std::vector<std::pair<UInt64, SInt64>>{
                                  {0, 2000}, {2000, 100}, {2100, 300}, {2400, 0}, {2400, -1}}));
  EXPECT_EQ(Layout(*fade, 1), (std::vector<std::pair<UInt64, SInt64>>{
                                  {0, 2000}, {2000, 50}, {2050, 350}, {2400, 0}, {2400, -1}}));
  CEnvelopeStage* hold = nullptr;
  ASSERT_EQ(fade->GetEnvelopeStageItemAtIndex(1, 1, &hold), 0);
  EXPECT_EQ(hold->GetEnvStartGainValue(), 0.5);

  ASSERT_EQ(SendFromTo(*fade, 3000, 60), 0);
  EXPECT_EQ(Layout(*fade, 0)[2], (std::pair<UInt64, SInt64>{3100, 300})) << "the start moves, the main level stays";
  EXPECT_EQ(Layout(*fade, 1)[2], (std::pair<UInt64, SInt64>{3050, 10}));
  EXPECT_EQ(SendFromTo(*fade, UInt64(1) << 63, 1), kResultBadValue);
  pane.SetManager(nullptr);
}

// The processing frame's answers, and bypass.
TEST_F(CEfxInOutGainTest, ProcessingAnswers) {
  const auto fade = MakeFade(0, 100, 0.0f, 0.0f, 0.0f);
  Stereo in = StereoNoise(64, 9), out(64, 3.0f, 3.0f);
  UInt32 delivered = 9;
  EXPECT_EQ(fade->ProcessAudioBuffers(0, in.Buffers(), out.Buffers(), 2, 0, &delivered, 0, 44100.0f, 0),
            kAudioGeneratorNoFrames);
  EXPECT_EQ(delivered, 0u);

  UInt8 bypass = 1;
  fade->DoCommand(kAudioProcCmd_SetBypass, &bypass);
  ASSERT_EQ(Process(*fade, in, out, 2, 0, &delivered), 0);
  EXPECT_EQ(delivered, 64u);
  EXPECT_EQ(out.left, in.left);
  EXPECT_EQ(out.right, in.right);
  bypass = 0;
  fade->DoCommand(kAudioProcCmd_SetBypass, &bypass);

  fade->Lock();
  EXPECT_EQ(fade->ProcessAudioBuffers(0, in.Buffers(), out.Buffers(), 2, 64, &delivered, 0, 44100.0f, 0),
            kResultLockedSkipped);
  fade->Unlock();
  fade->DoTimePoll(nullptr);
  EXPECT_EQ(fade->GetVMeterMsg().leftLevel, 0.0f);
  UInt8 off = 0;
  fade->DoCommand(kAudioGenCmd_TurnOn, &off);
  fade->Lock();
  EXPECT_EQ(fade->ProcessAudioBuffers(0, in.Buffers(), out.Buffers(), 2, 64, &delivered, 0, 44100.0f, 0),
            kResultEffectSwitchedOff);
  fade->Unlock();

  // A position no stage covers (after a last stage made finite) leaves the channels and reports no frames.
  const auto finite = MakeFade(0, 100, 0.5f, 0.5f, 0.5f);
  CEnvelopeStage last(0.5, 0.5, 10, 0);
  ASSERT_EQ(finite->DoSetEnvelopeStage(5, &last, 2), 0);
  ASSERT_EQ(finite->ProcessAudioBuffers(200, in.Buffers(), out.Buffers(), 2, 64, &delivered, 0, 44100.0f, 0), 0);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out.left, in.left);
}

// A fade with curves of both kinds lands on the same frames whatever the blocks, from any start.
TEST_F(CEfxInOutGainTest, BlocksDoNotMoveTheFade) {
  const auto fade = MakeFade(700, 9000, 0.1f, 1.0f, 0.0f);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 2500), 0);
  ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 3001), 0);
  Fade::SetEfxInOutFadeCurveMsg bezier{2, 0, {}};
  bezier.curve.kind = kEnvFadeByControlPoints;
  bezier.curve.controlPoints.count = 2;
  bezier.curve.controlPoints.x[0] = 0.1;
  bezier.curve.controlPoints.y[0] = 0.8;
  bezier.curve.controlPoints.x[1] = 0.7;
  bezier.curve.controlPoints.y[1] = 0.95;
  ASSERT_EQ(fade->DoCommand(kFadeCmd_SetFadeInCurve, &bezier), 0);
  Fade::SetEfxInOutFadeCurveByExpMsg late{2, 0, 0.2f};
  ASSERT_EQ(fade->DoCommand(kFadeCmd_SetFadeOutCurveByExp, &late), 0);
  const Stereo in = StereoNoise(12000, 3);
  const Stereo whole = Faded(*fade, in, 12000, 100);
  for (const UInt32 block : {1u, 37u, 512u, 8192u}) {
    fade->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
    const Stereo blocks = Faded(*fade, in, block, 100);
    EXPECT_EQ(blocks.left, whole.left) << block;
    EXPECT_EQ(blocks.right, whole.right) << block;
  }
  EXPECT_FLOAT_EQ(whole.left[0] / in.left[0], 0.1f);
  EXPECT_EQ(whole.left[11999], 0.0f);
  CEnvelopeStage* stage = nullptr;
  ASSERT_EQ(fade->GetEnvelopeStageItemAtIndex(0, 2, &stage), 0);
  EXPECT_FLOAT_EQ(whole.left[1500] / in.left[1500], float(stage->GetEnvelopeValue(1600)));
}

// The render thread fades block after block across the range while the main thread moves the fades,
// changes their curves and lays the envelope out again: nothing it reads is freed or changed under it,
// it allocates nothing, and every block is faded or skipped.
TEST_F(CEfxInOutGainTest, TheRenderThreadFadesWhileTheFadeIsEdited) {
  const auto fade = MakeFade(1000, 8000, 0.0f, 1.0f, 0.0f);
  ResetCountedAllocations();
  FadingThread render(*fade);
  for (UInt32 turn = 0; turn < 40; ++turn) {
    EditAsThePanesDo(*fade, turn);
    if (turn % 10 == 0) {
      const CAudioSelection selection(2, 500, 9000);
      EXPECT_EQ(fade->Initialize(44100, &selection, 0.0f, 1.0f, 0.0f), 0);
    }
    render.WaitForBlock();
  }
  render.Stop();
  EXPECT_GT(render.Blocks(), 0);
  EXPECT_EQ(render.Unexpected(), 0);
  EXPECT_EQ(CountedAllocations(), 0);
}

// The panes' stage changes take no lock: while the main thread moves the fades, sets the levels, curves
// and control points and moves the range, the render thread's every block is faded whole (none skipped
// with 3290, none left dry in part); the copy of the lists the next change hands over holds the same
// envelope as the one before it.
TEST_F(CEfxInOutGainTest, NoRenderCycleIsLostWhileTheStagesChange) {
  const auto fade = MakeFade(1000, 8000, 0.0f, 1.0f, 0.0f);
  ResetCountedAllocations();
  FadingThread render(*fade);
  for (UInt32 turn = 0; turn < 200; ++turn) {
    EditAsThePanesDo(*fade, turn);
    if (turn % 4 == 0) render.WaitForBlock();
  }
  render.WaitForBlock();
  render.Stop();
  EXPECT_GT(render.Blocks(), 0);
  EXPECT_EQ(render.Skipped(), 0);
  EXPECT_EQ(render.Unexpected(), 0);
  EXPECT_EQ(CountedAllocations(), 0);

  const Stereo input(10000, 0.5f, -0.25f);
  const Stereo before = Faded(*fade, input, 256);
  Fade::SetEfxInOutFadeCurveByExpMsg same{0, 0, fade->GetFadeOutCurveExp(0)};
  ASSERT_EQ(fade->DoCommand(kFadeCmd_SetFadeOutCurveByExp, &same), 0);  // the other copy handed over
  const Stereo after = Faded(*fade, input, 256);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
}

// The fade that adds as it fades gives the samples, the sums and the peaks of the fade in place followed
// by the addition, in blocks that lie on a ramp (added in the same pass) and blocks that cross a stage's
// border or take the two channels' own gains (left to the caller); the gains carried on stay the same.
// Writing in place of the mix's frames, it gives the faded frames themselves.
TEST_F(CEfxInOutGainTest, FadingAsItAddsGivesTheFadeInPlaceAndTheAddition) {
  struct Case {
    const char* name;
    UInt16 channels;
    bool ownRight;  // the right list's fade-out of another length
  };
  const Stereo in = StereoNoise(9000, 5);
  for (const Case& c : {Case{"both", 2, false}, Case{"mono", 1, false}, Case{"own gains", 2, true}}) {
    for (const auto& [block, write] : {std::pair{37u, false}, std::pair{512u, false}, std::pair{1000u, false},
                                       std::pair{4000u, false}, std::pair{37u, true}, std::pair{512u, true},
                                       std::pair{4000u, true}}) {
      const auto plain = MakeFade(500, 8000, 0.0f, 1.0f, 0.0f);
      const auto adding = MakeFade(500, 8000, 0.0f, 1.0f, 0.0f);
      for (Fade* fade : {plain.get(), adding.get()}) {
        ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 3000), 0);
        ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 2500), 0);
        if (c.ownRight) {
          ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 2000, 1), 0);
        }
      }
      Stereo a = in, b = in;
      Stereo mixA(in.Frames(), 0.25f, -0.25f), mixB = write ? Stereo(in.Frames(), 3.0f, -3.0f) : mixA;
      int added = 0;
      for (UInt32 done = 0; done < in.Frames(); done += block) {
        const UInt32 frames = std::min<UInt32>(block, UInt32(in.Frames()) - done);
        float* samplesA[] = {a.left.data() + done, a.right.data() + done};
        float* samplesB[] = {b.left.data() + done, b.right.data() + done};
        float* intoA[] = {mixA.left.data() + done, mixA.right.data() + done};
        float* intoB[] = {mixB.left.data() + done, mixB.right.data() + done};
        UInt32 fadedA = 0, fadedB = 0;
        ASSERT_EQ(plain->FadeInPlace(done, samplesA, c.channels, frames, &fadedA), 0);
        float peaksA[2] = {0.0f, 0.0f}, peaksB[2] = {-1.0f, -1.0f};
        for (UInt16 ch = 0; ch < c.channels; ++ch) {
          if (write) {
            std::copy_n(samplesA[ch], fadedA, intoA[ch]);
            peaksA[ch] = CNumericalUtilities::GetMaxAbsFVett(samplesA[ch], SInt32(fadedA));
          } else {
            peaksA[ch] = CNumericalUtilities::AddSamplesGetMaxAbs(samplesA[ch], intoA[ch], SInt32(fadedA));
          }
        }
        bool wasAdded = false;
        ASSERT_EQ(adding->FadeInPlaceAddingInto(done, samplesB, intoB, c.channels, frames, &fadedB, peaksB, &wasAdded,
                                                write),
                  0);
        ASSERT_EQ(fadedB, fadedA) << c.name << " " << block << " " << done;
        if (wasAdded) {
          ++added;
          for (UInt16 ch = 0; ch < c.channels; ++ch) EXPECT_EQ(peaksB[ch], peaksA[ch]) << c.name << " " << done;
        } else {
          for (UInt16 ch = 0; ch < c.channels; ++ch)
            if (write)
              std::copy_n(samplesB[ch], fadedB, intoB[ch]);
            else
              CNumericalUtilities::AddSamplesGetMaxAbs(samplesB[ch], intoB[ch], SInt32(fadedB));
        }
      }
      EXPECT_EQ(a.left, b.left) << c.name << " " << block << " " << write;
      EXPECT_EQ(a.right, b.right) << c.name << " " << block << " " << write;
      if (c.channels == 1) mixB.right = mixA.right;  // the right channel is not the mono fade's
      EXPECT_EQ(mixA.left, mixB.left) << c.name << " " << block << " " << write;
      EXPECT_EQ(mixA.right, mixB.right) << c.name << " " << block << " " << write;
      // blocks of 4000 cross a stage's border every time
      if (c.ownRight || block == 4000)
        EXPECT_EQ(added, 0) << c.name << " " << block;
      else
        EXPECT_GT(added, 0) << c.name << " " << block;
    }
  }
}

// A read that fades as it decodes is given the prepared gains exactly where the fade that adds as it fades
// takes them: a read that multiplies and adds with them (delivering all of a block's frames, or some fewer)
// leaves the samples, the mix and the gains carried on as the fade in place of the same frames followed by
// the addition; where no gains are given nothing runs and the caller fades in place.
TEST_F(CEfxInOutGainTest, AReadFadingAsItDecodesTakesTheGainsOfTheFadeThatAdds) {
  struct Read {
    float* const* samples;
    float* const* mix;
    UInt16 channels;
    UInt32 frames;
    int calls;
  };
  const Stereo in = StereoNoise(9000, 7);
  for (const auto& [channels, ownRight] : {std::pair{UInt16(2), false}, std::pair{UInt16(1), false},
                                           std::pair{UInt16(2), true}}) {
    for (UInt32 block : {37u, 512u, 4000u}) {
      const auto plain = MakeFade(500, 8000, 0.0f, 1.0f, 0.0f);
      const auto reading = MakeFade(500, 8000, 0.0f, 1.0f, 0.0f);
      for (Fade* fade : {plain.get(), reading.get()}) {
        ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeIn, 3000), 0);
        ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 2500), 0);
        if (ownRight) {
          ASSERT_EQ(SendLength(*fade, kFadeCmd_SetFadeOut, 2000, 1), 0);
        }
      }
      Stereo a = in, b = in;
      Stereo mixA(in.Frames(), 0.25f, -0.25f), mixB = mixA;
      int given = 0;
      for (UInt32 done = 0, turn = 0; done < in.Frames(); done += block, ++turn) {
        const UInt32 frames = std::min<UInt32>(block, UInt32(in.Frames()) - done);
        const UInt32 delivered = turn % 3 == 1 && frames > 3 ? frames - 3 : frames;  // a read that came back short
        float* samplesA[] = {a.left.data() + done, a.right.data() + done};
        float* samplesB[] = {b.left.data() + done, b.right.data() + done};
        float* intoA[] = {mixA.left.data() + done, mixA.right.data() + done};
        float* intoB[] = {mixB.left.data() + done, mixB.right.data() + done};
        UInt32 faded = 0;
        ASSERT_EQ(plain->FadeInPlace(done, samplesA, channels, delivered, &faded), 0);
        for (UInt16 ch = 0; ch < channels; ++ch) CNumericalUtilities::AddSamplesGetMaxAbs(samplesA[ch], intoA[ch], SInt32(faded));
        Read read{samplesB, intoB, channels, delivered, 0};
        const auto fadeWhileReading = [](void* ioRead, const float* inGains) -> UInt32 {
          auto& r = *static_cast<Read*>(ioRead);
          ++r.calls;
          for (UInt16 ch = 0; ch < r.channels; ++ch)
            CNumericalUtilities::MultiplyAddSamplesGetMaxAbs(inGains, r.samples[ch], r.mix[ch], SInt32(r.frames));
          return r.frames;
        };
        bool wasGiven = false;
        reading->FadeAsRead(done, channels, frames, fadeWhileReading, &read, &wasGiven);
        ASSERT_EQ(read.calls, wasGiven ? 1 : 0);
        if (wasGiven) {
          ++given;
        } else {
          ASSERT_EQ(reading->FadeInPlace(done, samplesB, channels, delivered, &faded), 0);
          for (UInt16 ch = 0; ch < channels; ++ch)
            CNumericalUtilities::AddSamplesGetMaxAbs(samplesB[ch], intoB[ch], SInt32(faded));
        }
      }
      EXPECT_EQ(a.left, b.left) << channels << " " << ownRight << " " << block;
      EXPECT_EQ(mixA.left, mixB.left) << channels << " " << ownRight << " " << block;
      if (channels == 2) {
        EXPECT_EQ(a.right, b.right) << ownRight << " " << block;
        EXPECT_EQ(mixA.right, mixB.right) << ownRight << " " << block;
      }
      if (ownRight || block == 4000)
        EXPECT_EQ(given, 0) << channels << " " << ownRight << " " << block;
      else
        EXPECT_GT(given, 0) << channels << " " << block;
    }
  }
}

// The gains given to a read follow every edit between blocks: fades lengthened and shortened, the range
// moved, the right channel's fade made its own and the same again; each block is faded as the fade in
// place of the same frames fades it, and gains are given again after the last edit.
TEST_F(CEfxInOutGainTest, AReadFadingAsItDecodesFollowsEditsBetweenBlocks) {
  const Stereo in = StereoNoise(12000, 11);
  const auto plain = MakeFade(500, 10000, 0.0f, 1.0f, 0.0f);
  const auto reading = MakeFade(500, 10000, 0.0f, 1.0f, 0.0f);
  const std::function<void(Fade&)> edits[] = {
      [](Fade& f) { EXPECT_EQ(SendLength(f, kFadeCmd_SetFadeIn, 3000), 0); },
      [](Fade& f) { EXPECT_EQ(SendLength(f, kFadeCmd_SetFadeIn, 1200), 0); },
      [](Fade& f) { EXPECT_EQ(SendFromTo(f, 2100, 9000), 0); },
      [](Fade& f) { EXPECT_EQ(SendLength(f, kFadeCmd_SetFadeOut, 3000), 0); },
      [](Fade& f) { EXPECT_EQ(SendLength(f, kFadeCmd_SetFadeOut, 2000, 1), 0); },
      [](Fade& f) { EXPECT_EQ(SendLength(f, kFadeCmd_SetFadeOut, 3000, 1), 0); },
      [](Fade& f) { EXPECT_EQ(SendFromTo(f, 0, 11000), 0); },
  };
  Stereo a = in, b = in;
  Stereo mixA(in.Frames(), 0.25f, -0.25f), mixB = mixA;
  constexpr UInt32 kBlock = 300;
  int givenAfterEdits = 0;
  for (UInt32 done = 0, turn = 0; done < in.Frames(); done += kBlock, ++turn) {
    const size_t edit = turn / 5;
    if (turn % 5 == 0 && edit < std::size(edits))
      for (Fade* fade : {plain.get(), reading.get()}) edits[edit](*fade);
    const UInt32 frames = std::min<UInt32>(kBlock, UInt32(in.Frames()) - done);
    float* samplesA[] = {a.left.data() + done, a.right.data() + done};
    float* samplesB[] = {b.left.data() + done, b.right.data() + done};
    float* intoA[] = {mixA.left.data() + done, mixA.right.data() + done};
    float* intoB[] = {mixB.left.data() + done, mixB.right.data() + done};
    UInt32 faded = 0;
    ASSERT_EQ(plain->FadeInPlace(done, samplesA, 2, frames, &faded), 0);
    for (UInt16 ch = 0; ch < 2; ++ch) CNumericalUtilities::AddSamplesGetMaxAbs(samplesA[ch], intoA[ch], SInt32(faded));
    struct Read {
      float* const* samples;
      float* const* mix;
      UInt32 frames;
    } read{samplesB, intoB, frames};
    const auto fadeWhileReading = [](void* ioRead, const float* inGains) -> UInt32 {
      auto& r = *static_cast<Read*>(ioRead);
      for (UInt16 ch = 0; ch < 2; ++ch)
        CNumericalUtilities::MultiplyAddSamplesGetMaxAbs(inGains, r.samples[ch], r.mix[ch], SInt32(r.frames));
      return r.frames;
    };
    bool wasGiven = false;
    reading->FadeAsRead(done, 2, frames, fadeWhileReading, &read, &wasGiven);
    if (!wasGiven) {
      ASSERT_EQ(reading->FadeInPlace(done, samplesB, 2, frames, &faded), 0);
      for (UInt16 ch = 0; ch < 2; ++ch) CNumericalUtilities::AddSamplesGetMaxAbs(samplesB[ch], intoB[ch], SInt32(faded));
    } else if (edit >= std::size(edits)) {
      ++givenAfterEdits;
    }
    ASSERT_EQ(std::vector<float>(samplesA[0], samplesA[0] + frames), std::vector<float>(samplesB[0], samplesB[0] + frames))
        << "turn " << turn;
    ASSERT_EQ(std::vector<float>(intoA[1], intoA[1] + frames), std::vector<float>(intoB[1], intoB[1] + frames))
        << "turn " << turn;
  }
  EXPECT_EQ(mixA.left, mixB.left);
  EXPECT_EQ(mixA.right, mixB.right);
  EXPECT_GT(givenAfterEdits, 0);
}

}  // namespace tph::test
