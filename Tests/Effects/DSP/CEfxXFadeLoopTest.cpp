// The loop cross-fader: the fade length held to the audio before the loop and to the loop, loop points
// refused, the cycles, the curve a new one applies and keeps across loop changes, and the cross-fade
// over the end of the loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/Errors/ResultCodes.h"
#include "EnvelopedSourcesTestSupport.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

std::unique_ptr<CEfxXFadeLoop> MakeLoop(UInt32 inStart, UInt32 inEnd) {
  auto loop = std::make_unique<CEfxXFadeLoop>();
  EXPECT_EQ(loop->Initialize(44100, inStart, inEnd), 0);
  UInt8 on = 1;
  loop->DoCommand(kAudioGenCmd_TurnOn, &on);
  return loop;
}

SInt16 SetLength(CEfxXFadeLoop& ioLoop, UInt32* ioLength) { return ioLoop.DoCommand(kXFadeLoopCmd_SetXFadeLength, ioLength); }

SInt16 SetLoop(CEfxXFadeLoop& ioLoop, UInt32 inStart, UInt32 inEnd) {
  CAudioLoop loop(inStart, inEnd, 0);
  return ioLoop.DoCommand(kXFadeLoopCmd_SetLoopPoints, &loop);
}

class CEfxXFadeLoopTest : public BuiltInEffectTest {};

struct LengthCase {
  const char* name;
  UInt32 start, end, asked, kept;
  SInt16 result;
};
void PrintTo(const LengthCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
class XFadeLength : public CEfxXFadeLoopTest, public ::testing::WithParamInterface<LengthCase> {};

}  // namespace

// The fade reads the frames before the loop start and lies inside the loop: it is held to the smaller,
// the held length written back and answered 2398; both envelopes fade out over it.
TEST_P(XFadeLength, IsHeldToTheAudioBeforeTheLoopAndToTheLoop) {
  const LengthCase& c = GetParam();
  auto loop = MakeLoop(c.start, c.end);
  UInt32 length = c.asked;
  EXPECT_EQ(SetLength(*loop, &length), c.result);
  EXPECT_EQ(length, c.kept);
  EXPECT_EQ(loop->GetXFadeLength(), c.kept);
  for (CEfxInOutGain* envelope : {loop->GetEnvelope1(), loop->GetEnvelope2()}) {
    EXPECT_EQ(envelope->GetFadeOutLength(0), SInt64(c.kept));
    EXPECT_EQ(envelope->GetFadeOutLength(1), SInt64(c.kept));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, XFadeLength,
    ::testing::Values(LengthCase{"loopAtTheFileStart", 0, 5000, 10, 0, kResultDoneNotifyGUIs},
                      LengthCase{"heldToTheAudioBefore", 4000, 20000, 10000, 4000, kResultDoneNotifyGUIs},
                      LengthCase{"heldToTheLoop", 30000, 36000, 10000, 6000, kResultDoneNotifyGUIs},
                      LengthCase{"fits", 4000, 20000, 3000, 3000, 0}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return CaseName(info.param.name); });

// An end before the start is refused and the loop stays; new points hold the fade to their maximum.
TEST_F(CEfxXFadeLoopTest, LoopPointsRefusedKeptAndTheFadeHeldToNewOnes) {
  auto loop = MakeLoop(4000, 20000);
  UInt32 length = 3000, start = 0, end = 0;
  ASSERT_EQ(SetLength(*loop, &length), 0);
  EXPECT_EQ(SetLoop(*loop, 9000, 8000), static_cast<SInt16>(err_AssertFailed));
  ASSERT_EQ(loop->GetLoopPoints(&start, &end), 0);
  EXPECT_EQ(start, 4000u);
  EXPECT_EQ(end, 20000u);
  EXPECT_EQ(loop->GetXFadeLength(), 3000u);
  ASSERT_EQ(SetLoop(*loop, 1000, 9000), 0);
  EXPECT_EQ(loop->GetMaxXFadeLength(), 1000u);
  EXPECT_EQ(loop->GetXFadeLength(), 1000u);
  EXPECT_EQ(loop->GetEnvelope2()->GetFadeOutLength(0), 1000);
  EXPECT_EQ(loop->GetLoopPoints(&start, nullptr), kResultMissingObject);

  // A set-up with an end before the start fails and leaves no envelopes.
  CEfxXFadeLoop bad;
  EXPECT_EQ(bad.Initialize(44100, 500, 100), static_cast<SInt16>(err_AssertFailed));
  EXPECT_EQ(bad.GetEnvelope1(), nullptr);
  EXPECT_EQ(bad.DoSetXFadeCurve(0.5f), kResultMissingObject);
}

// One cycle at first; 145 sets the count. The curve a new effect applies is the one its pane shows for a
// new effect (0.75), on both envelopes, and it stays applied when the loop moves; one that is not
// finite is refused.
TEST_F(CEfxXFadeLoopTest, CyclesAndTheCurveAppliedFromTheStart) {
  auto loop = MakeLoop(4000, 20000);
  EXPECT_EQ(loop->GetNumOfCycles(), 1u);
  UInt32 cycles = 12;
  EXPECT_EQ(loop->DoCommand(kXFadeLoopCmd_SetNumOfCycles, &cycles), 0);
  EXPECT_EQ(loop->GetNumOfCycles(), 12u);
  EXPECT_EQ(loop->GetXFadeCoefficient(), 0.75f);
  const auto exponents = [&] {
    float a = 0, b = 0;
    EXPECT_EQ(loop->GetEnvelope1()->GetEnvStageCurveExpAtIndex(0, CEfxInOutGain::kFadeOut, &a), 0);
    EXPECT_EQ(loop->GetEnvelope2()->GetEnvStageCurveExpAtIndex(1, CEfxInOutGain::kFadeOut, &b), 0);
    return std::pair<float, float>(a, b);
  };
  EXPECT_EQ(exponents(), (std::pair<float, float>(0.75f, 0.75f)));
  float curve = 0.3f;
  ASSERT_EQ(loop->DoCommand(kXFadeLoopCmd_SetXFadeCurve, &curve), 0);
  ASSERT_EQ(SetLoop(*loop, 5000, 15000), 0);
  EXPECT_EQ(exponents(), (std::pair<float, float>(0.3f, 0.3f)));
  curve = NAN;
  EXPECT_EQ(loop->DoCommand(kXFadeLoopCmd_SetXFadeCurve, &curve), kResultBadValue);
  EXPECT_EQ(loop->GetXFadeCoefficient(), 0.3f);
}

// Over the last fade frames of the loop the audio at the end falls while the audio a loop length
// earlier rises, by gains that sum to 1 whatever the curve; before, the loop passes; after, the earlier
// audio. A fade of 0 frames passes the loop unchanged.
TEST_F(CEfxXFadeLoopTest, TheEndOfTheLoopCrossFadesIntoTheAudioBeforeIt) {
  auto loop = MakeLoop(1000, 5000);
  UInt32 length = 500;
  ASSERT_EQ(SetLength(*loop, &length), 0);
  SourceGroups in(2, 2, 6000);
  const Output unchanged = ProcessGroups(*loop, in, 2, 512);
  for (UInt32 i = 0; i < 4500; ++i) ASSERT_EQ(unchanged.samples[0][i], in.At(0, 0, i)) << i;
  for (UInt32 i = 5000; i < 6000; ++i) ASSERT_EQ(unchanged.samples[1][i], in.At(1, 1, i)) << i;
  for (UInt32 i = 4500; i < 5000; ++i) {
    const float x = in.At(0, 0, i), y = in.At(1, 0, i);
    if (std::fabs(y - x) < 0.05f) continue;
    // out = x (1 - g) + y g for one g within 0 .. 1
    const float g = (unchanged.samples[0][i] - x) / (y - x);
    ASSERT_GE(g, -1e-3f) << i;
    ASSERT_LE(g, 1.0f + 1e-3f) << i;
  }
  in.Fill(0, 1.0f);
  in.Fill(1, 1.0f);
  const Output sum = ProcessGroups(*loop, in, 2, 333);
  for (UInt32 i = 0; i < 6000; ++i) ASSERT_NEAR(sum.samples[0][i], 1.0f, 1e-5f) << i;
  in.Fill(1, 0.0f);
  const Output fall = ProcessGroups(*loop, in, 2, 6000);
  EXPECT_EQ(fall.samples[1][4499], 1.0f);
  EXPECT_LT(fall.samples[1][4999], 0.01f);
  EXPECT_GT(fall.samples[1][4600], fall.samples[1][4800]);

  length = 0;
  ASSERT_EQ(SetLength(*loop, &length), 0);
  const SourceGroups noise(2, 2, 6000);
  const Output passed = ProcessGroups(*loop, noise, 2, 1000);
  for (UInt32 i = 0; i < 5000; ++i) ASSERT_EQ(passed.samples[0][i], noise.At(0, 0, i)) << i;
}

}  // namespace tph::test
