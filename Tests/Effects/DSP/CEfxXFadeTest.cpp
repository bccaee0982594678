// The cross-fade replace and copy: a new one replaces the selection, the fade messages reach both
// envelopes (one falls while the other rises), the channel copy by source channel and in blocks beyond
// its work buffers, and the set-ups it refuses; who each of the summing effects is.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "EnvelopedSourcesTestSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

class CEfxXFadeTest : public BuiltInEffectTest {};

}  // namespace

// With fades of 0 frames the second source replaces the selection exactly, the first stays outside.
TEST_F(CEfxXFadeTest, ANewReplaceSwapsTheSelectionForTheSecondSource) {
  CAudioSelection selection(2, 1000, 3000);
  auto replace = MakeOver<CEfxXReplace>(&selection);
  EXPECT_EQ(replace->GetMaxInOutLength(), 2000u);
  EXPECT_EQ(replace->GetInitChannelID(), 2);
  const SourceGroups in(2, 2, 4000);
  const Output out = ProcessGroups(*replace, in, 2, 999);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 i = 0; i < 4000; ++i)
      ASSERT_EQ(out.samples[c][i], in.At(i >= 1000 && i < 3000 ? 1 : 0, c, i)) << c << " " << i;
}

// 155 to 158 go to both envelopes (their panes hear them) with the same length and exponent, so at
// each end one source falls while the other rises by gains that sum to 1; a fade that does not fit is
// still answered 0 and changes nothing.
TEST_F(CEfxXFadeTest, FadeMessagesReachBothEnvelopesAndCrossFade) {
  CAudioSelection selection(2, 1000, 3000);
  auto replace = MakeOver<CEfxXReplace>(&selection);
  FakePane first, second;
  first.SetManager(replace->GetEnvelope1());
  second.SetManager(replace->GetEnvelope2());
  EXPECT_EQ(SendFadeLength(*replace, kFadeCmd_SetFadeIn, 400), 0);
  EXPECT_EQ(SendFadeLength(*replace, kFadeCmd_SetFadeOut, 300), 0);
  EXPECT_EQ(SendFadeExponent(*replace, kFadeCmd_SetFadeInCurveByExp, 0.3f), 0);
  EXPECT_EQ(SendFadeExponent(*replace, kFadeCmd_SetFadeOutCurveByExp, 0.8f), 0);
  EXPECT_EQ(SendFadeLength(*replace, kFadeCmd_SetFadeIn, 1900), 0);
  for (FakePane* pane : {&first, &second})
    EXPECT_EQ(pane->Messages(), (std::vector<SInt32>{kFadeCmd_SetFadeIn, kFadeCmd_SetFadeOut,
                                                     kFadeCmd_SetFadeInCurveByExp, kFadeCmd_SetFadeOutCurveByExp}));
  for (CEfxInOutGain* envelope : {replace->GetEnvelope1(), replace->GetEnvelope2()}) {
    EXPECT_EQ(envelope->GetFadeInLength(1), 400);
    EXPECT_EQ(envelope->GetFadeOutLength(0), 300);
  }
  float exponent = 0;
  ASSERT_EQ(replace->GetEnvStageCurveExpAtIndex(1, CEfxInOutGain::kFadeOut, &exponent), 0);
  EXPECT_FLOAT_EQ(exponent, 0.8f);

  SourceGroups in(2, 2, 4000);
  in.Fill(0, 1.0f);
  in.Fill(1, 1.0f);
  const Output sum = ProcessGroups(*replace, in, 2, 512);
  for (UInt32 i = 0; i < 4000; ++i) ASSERT_NEAR(sum.samples[0][i], 1.0f, 1e-5f) << i;
  in.Fill(1, 0.0f);
  const Output first1 = ProcessGroups(*replace, in, 2, 512);
  EXPECT_EQ(first1.samples[0][999], 1.0f);
  EXPECT_GT(first1.samples[0][1100], first1.samples[0][1300]);
  EXPECT_EQ(first1.samples[1][2000], 0.0f);
  EXPECT_GT(first1.samples[1][2950], first1.samples[1][2750]);
  EXPECT_EQ(first1.samples[1][3000], 1.0f);
}

// Without envelopes the queries answer their defaults.
TEST_F(CEfxXFadeTest, QueriesWithoutEnvelopes) {
  CEfxXReplace bare;
  float exponent = 0;
  EXPECT_EQ(bare.GetEnvStageCurveExpAtIndex(0, CEfxInOutGain::kFadeIn, &exponent), kResultMissingObject);
  EXPECT_EQ(bare.GetMaxInOutLength(), 0u);
  EXPECT_EQ(bare.GetInitChannelID(), 0);
  EXPECT_EQ(SendFadeLength(bare, kFadeCmd_SetFadeIn, 10), 0);
}

// The source channel passes unchanged; the other is its own audio outside the selection and the source
// channel inside, cross-faded at the ends; the same samples in one block of 20000 frames (beyond the
// 8192-frame work buffers) as in blocks of 512.
struct CopyCase {
  const char* name;
  UInt16 source;
};
void PrintTo(const CopyCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
class XCopySource : public CEfxXFadeTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(XCopySource, TheSourceChannelIsCrossFadedOntoTheOther) {
  const UInt32 from = GetParam().source, to = 1 - from;
  CAudioSelection selection(from, 4000, 16000);
  auto copy = MakeOver<CEfxXCopyChannel>(&selection);
  EXPECT_EQ(copy->GetSourceChannel(), from);
  ASSERT_EQ(SendFadeLength(*copy, kFadeCmd_SetFadeIn, 1000), 0);
  ASSERT_EQ(SendFadeLength(*copy, kFadeCmd_SetFadeOut, 1000), 0);
  const SourceGroups in(1, 2, 20000);
  const Output whole = ProcessGroups(*copy, in, 2, 20000);
  const Output blocks = ProcessGroups(*copy, in, 2, 512);
  EXPECT_EQ(whole.samples, blocks.samples);
  for (UInt32 i = 0; i < 20000; ++i) {
    ASSERT_EQ(whole.samples[from][i], in.At(0, from, i)) << i;
    if (i < 4000 || i >= 16000) {
      ASSERT_EQ(whole.samples[to][i], in.At(0, to, i)) << i;
    } else if (i >= 5000 && i < 15000) {
      ASSERT_EQ(whole.samples[to][i], in.At(0, from, i)) << i;
    }
  }
  const float mixed = whole.samples[to][4500], own = in.At(0, to, 4500), other = in.At(0, from, 4500);
  EXPECT_NEAR(mixed, 0.5f * own + 0.5f * other, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Channels, XCopySource,
                         ::testing::Values(CopyCase{"leftOntoRight", 0}, CopyCase{"rightOntoLeft", 1}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return CaseName(info.param.name); });

// One channel passes through; a selection of both channels is refused (2397) and leaves no envelopes,
// so the copy passes its input through; no selection is "nilP".
TEST_F(CEfxXFadeTest, TheCopyRefusesBothChannelsAndPassesOneThrough) {
  CAudioSelection left(0, 0, 1000), both(2, 0, 1000);
  auto copy = MakeOver<CEfxXCopyChannel>(&left);
  const SourceGroups in(1, 2, 1000);
  const Output mono = ProcessGroups(*copy, in, 1, 1000);
  for (UInt32 i = 0; i < 1000; ++i) ASSERT_EQ(mono.samples[0][i], in.At(0, 0, i)) << i;

  CEfxXCopyChannel fresh;
  EXPECT_EQ(fresh.Initialize(44100, &both, nullptr), kResultBadValue);
  EXPECT_EQ(fresh.Initialize(44100, nullptr, nullptr), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(fresh.GetEnvelope1(), nullptr);
  UInt8 on = 1;
  fresh.DoCommand(kAudioGenCmd_TurnOn, &on);
  const Output passed = ProcessGroups(fresh, in, 2, 1000);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 i = 0; i < 1000; ++i) ASSERT_EQ(passed.samples[c][i], in.At(0, c, i)) << i;
}

// Who each summing effect is, after its set-up: made afresh for one run, nothing keyed by them.
struct IdentityCase {
  const char* name;
  std::unique_ptr<CTphEffect> (*make)();
  UInt32 id;
  const char* effectName;
  bool loopCompatible;
};
void PrintTo(const IdentityCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
class SummingEffectIdentity : public CEfxXFadeTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(SummingEffectIdentity, AnswersWhoItIs) {
  const IdentityCase& c = GetParam();
  const std::unique_ptr<CTphEffect> effect = c.make();
  EXPECT_EQ(effect->GetEffUniqueID(), c.id);
  Str255 name;
  ASSERT_EQ(effect->GetEffectName(name), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), c.effectName);
  EXPECT_EQ(effect->ItIsLoopCompatible(), c.loopCompatible);
  EXPECT_TRUE(effect->NeedsSampleAccurateCycling());
  EXPECT_EQ(effect->GetNumOfParameters(), 0);
  EXPECT_EQ(effect->GetNumOfPrograms(), 1);
  EXPECT_FALSE(effect->UseDefaultBankFile());
  EXPECT_EQ(effect->GetEffVersion(), 1.0f);
}

namespace {

std::unique_ptr<CTphEffect> MadeMix() {
  CAudioSelection selection(2, 0, 10);
  return MakeOver<CEfxMix>(&selection);
}
std::unique_ptr<CTphEffect> MadeReplace() {
  CAudioSelection selection(2, 0, 10);
  return MakeOver<CEfxXReplace>(&selection);
}
std::unique_ptr<CTphEffect> MadeCopy() {
  CAudioSelection selection(1, 0, 10);
  return MakeOver<CEfxXCopyChannel>(&selection);
}
std::unique_ptr<CTphEffect> MadeLoop() {
  auto loop = std::make_unique<CEfxXFadeLoop>();
  EXPECT_EQ(loop->Initialize(44100, 10, 20), 0);
  return loop;
}
std::unique_ptr<CTphEffect> MadePaste() {
  auto paste = std::make_unique<CEfxXPaste>();
  CAudioSelection region(2, 10, 20);
  EXPECT_EQ(paste->Initialize(44100, &region, 5, 5), 0);
  return paste;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Effects, SummingEffectIdentity,
                         ::testing::Values(IdentityCase{"mix", &MadeMix, 'mixE', "Mix", false},
                                           IdentityCase{"replace", &MadeReplace, 'xrlE', "X-Replace", false},
                                           IdentityCase{"copy", &MadeCopy, 'xccE', "X-Copy", false},
                                           IdentityCase{"loop", &MadeLoop, 'xfdL', "X-Fader", true},
                                           IdentityCase{"paste", &MadePaste, 'xpsE', "X-Paste", false}),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) { return CaseName(info.param.name); });

}  // namespace tph::test
