// The mix: a fresh one passes its first source, the second source's envelope shapes what is added, the
// groups by channel count, bypass and accumulation, the processing's answers, and commands that reach
// no envelope.
#include <gtest/gtest.h>

#include <memory>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "EnvelopedSourcesTestSupport.h"
#include "Effects/DSP/CEfxMix.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

class CEfxMixTest : public BuiltInEffectTest {};

}  // namespace

// A new mix adds nothing (envelope 2 at 0 everywhere) and reports every frame, in any block.
TEST_F(CEfxMixTest, AFreshMixReturnsTheFirstSource) {
  CAudioSelection selection(2, 1000, 5000);
  auto mix = MakeOver<CEfxMix>(&selection);
  ASSERT_NE(mix->GetEnvelope1(), nullptr);
  ASSERT_NE(mix->GetEnvelope2(), nullptr);
  EXPECT_NE(mix->GetEnvelope1(), mix->GetEnvelope2());
  const SourceGroups in(2, 2, 8000);
  for (const UInt32 block : {8000u, 517u}) {
    const Output out = ProcessGroups(*mix, in, 2, block);
    for (UInt32 c = 0; c < 2; ++c)
      for (UInt32 i = 0; i < 8000; ++i) ASSERT_EQ(out.samples[c][i], in.At(0, c, i)) << block << " " << c << " " << i;
  }
}

// With the second envelope raised, each output channel is the first source plus the second source's
// channel; one channel sums buffers 0 and 1, more than two count as two (the second source in 2 and 3).
struct GroupCase {
  const char* name;
  UInt16 channels;
  UInt32 groupChannels;  // the channels each group holds in the buffers
};
void PrintTo(const GroupCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
class MixGroups : public CEfxMixTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(MixGroups, EachChannelIsTheSumOfItsSources) {
  const GroupCase& c = GetParam();
  CAudioSelection selection(2, 0, 3000);
  auto mix = MakeOver<CEfxMix>(&selection);
  SetEnvelopeLevels(*mix->GetEnvelope2(), 1.0f, 1.0f, 1.0f);
  const SourceGroups in(2, c.groupChannels, 3000);
  const Output out = ProcessGroups(*mix, in, c.channels, 1024);
  ASSERT_EQ(out.samples.size(), c.groupChannels);
  for (UInt32 ch = 0; ch < c.groupChannels; ++ch)
    for (UInt32 i = 0; i < 3000; ++i) ASSERT_EQ(out.samples[ch][i], in.At(0, ch, i) + in.At(1, ch, i)) << ch << " " << i;
}

INSTANTIATE_TEST_SUITE_P(Channels, MixGroups,
                         ::testing::Values(GroupCase{"mono", 1, 1}, GroupCase{"stereo", 2, 2},
                                           GroupCase{"fourCountAsTwo", 4, 2}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return CaseName(info.param.name); });

// The second source's envelope lies where its selection says, on the first source's time axis: its gain
// inside, its fades from the range's ends, nothing outside.
TEST_F(CEfxMixTest, TheSecondEnvelopeShapesTheSecondSourceOverItsSelection) {
  CAudioSelection first(2, 0, 8000), second(2, 2000, 6000);
  auto mix = MakeOver<CEfxMix>(&first, &second);
  CEfxInOutGain& envelope = *mix->GetEnvelope2();
  EXPECT_EQ(envelope.GetMaxInOutLength(), 4000u);
  SetEnvelopeLevels(envelope, 0.0f, 0.5f, 0.0f);
  ASSERT_EQ(SendFadeLength(envelope, kFadeCmd_SetFadeIn, 1000), 0);
  SourceGroups in(2, 2, 8000);
  in.Fill(1, 1.0f);
  const Output out = ProcessGroups(*mix, in, 2, 700);
  for (UInt32 i = 0; i < 8000; i += 50) {
    const double added = i < 2000 ? 0.0 : i < 3000 ? 0.5 * (i - 2000) / 1000.0 : i < 6000 ? 0.5 : 0.0;
    ASSERT_NEAR(out.samples[1][i] - in.At(0, 1, i), added, 1e-5) << i;
  }
}

// Bypassed, the first source replaces the output even with the accumulate flag; otherwise the flag adds.
TEST_F(CEfxMixTest, BypassCopiesTheFirstSourceAndTheFlagAddsOtherwise) {
  CAudioSelection selection(2, 0, 1000);
  auto mix = MakeOver<CEfxMix>(&selection);
  SetEnvelopeLevels(*mix->GetEnvelope2(), 1.0f, 1.0f, 1.0f);
  const SourceGroups in(2, 2, 1000);
  const Output added = ProcessGroups(*mix, in, 2, 1000, 0, 1, 0.25f);
  EXPECT_FLOAT_EQ(added.samples[0][10], 0.25f + in.At(0, 0, 10) + in.At(1, 0, 10));
  UInt8 bypass = 1;
  ASSERT_EQ(mix->DoCommand(kAudioProcCmd_SetBypass, &bypass), 0);
  const Output copied = ProcessGroups(*mix, in, 2, 1000, 0, 1, 0.25f);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 i = 0; i < 1000; ++i) ASSERT_EQ(copied.samples[c][i], in.At(0, c, i)) << c << " " << i;
}

// The answers that skip a block: nothing delivered, the output untouched, the meters cleared.
TEST_F(CEfxMixTest, ZeroFramesLockedOffAndMissingBuffersDeliverNothing) {
  CAudioSelection selection(2, 0, 1000);
  auto mix = MakeOver<CEfxMix>(&selection);
  SourceGroups in(2, 2, 64);
  Output out(2, 64);
  UInt32 delivered = 9;
  EXPECT_EQ(mix->ProcessAudioBuffers(0, in.Buffers(), out.Buffers(), 2, 0, &delivered, 0, 44100.0f, 0),
            kAudioGeneratorNoFrames);
  EXPECT_EQ(delivered, 0u);
  float** missing = in.Buffers();
  missing[3] = nullptr;
  EXPECT_EQ(mix->ProcessAudioBuffers(0, missing, out.Buffers(), 2, 64, &delivered, 0, 44100.0f, 0),
            kResultMissingObject);
  mix->Lock();
  EXPECT_EQ(mix->ProcessAudioBuffers(0, in.Buffers(), out.Buffers(), 2, 64, &delivered, 0, 44100.0f, 0),
            kResultLockedSkipped);
  mix->Unlock();
  UInt8 off = 0;
  mix->DoCommand(kAudioGenCmd_TurnOn, &off);
  EXPECT_EQ(mix->ProcessAudioBuffers(0, in.Buffers(), out.Buffers(), 2, 64, &delivered, 0, 44100.0f, 0),
            kResultEffectSwitchedOff);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out.samples[0][5], -7.0f);
}

// The fade messages belong to the cross-fades: a mix passes them to the effect base, no envelope moves.
// A set-up without a selection fails, leaves no envelopes and passes the first source through.
TEST_F(CEfxMixTest, FadeMessagesReachNoEnvelopeAndAFailedSetUpPassesThrough) {
  CAudioSelection selection(2, 0, 1000);
  auto mix = MakeOver<CEfxMix>(&selection);
  SendFadeLength(*mix, kFadeCmd_SetFadeIn, 100);
  SendFadeLength(*mix, kFadeCmd_SetFadeOut, 100);
  for (CEfxInOutGain* envelope : {mix->GetEnvelope1(), mix->GetEnvelope2()}) {
    EXPECT_EQ(envelope->GetFadeInLength(0), 0);
    EXPECT_EQ(envelope->GetFadeOutLength(1), 0);
  }
  EXPECT_EQ(mix->Initialize(44100, nullptr, nullptr), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(mix->GetEnvelope1(), nullptr);
  EXPECT_EQ(mix->DoClearProcessorHistorySelf(), kResultMissingObject);
  SourceGroups in(2, 2, 500);
  in.Fill(1, 1.0f);
  const Output out = ProcessGroups(*mix, in, 2, 500);
  EXPECT_EQ(out.samples[1][100], in.At(0, 1, 100));
}

}  // namespace tph::test
