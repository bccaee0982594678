// The cross-fade paste: the maxima held to the region, the three envelopes over the region with the
// fades at its ends, the pairs the fade messages reach, bypass, and the refusals.
#include <gtest/gtest.h>

#include <memory>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "EnvelopedSourcesTestSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

std::unique_ptr<CEfxXPaste> MakePaste(UInt32 inAt, UInt32 inLength, UInt32 inMaxIn, UInt32 inMaxOut) {
  auto paste = std::make_unique<CEfxXPaste>();
  CAudioSelection region(2, inAt, inAt + inLength);
  EXPECT_EQ(paste->Initialize(44100, &region, inMaxIn, inMaxOut), 0);
  UInt8 on = 1;
  paste->DoCommand(kAudioGenCmd_TurnOn, &on);
  return paste;
}

class CEfxXPasteTest : public BuiltInEffectTest {};

struct MaximumCase {
  const char* name;
  UInt32 length, maxIn, maxOut, keptIn, keptOut;
};
void PrintTo(const MaximumCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
class XPasteMaxima : public CEfxXPasteTest, public ::testing::WithParamInterface<MaximumCase> {};

}  // namespace

// The editor passes the audio after the paste point and before it; each is held to the region.
TEST_P(XPasteMaxima, AreHeldToTheRegion) {
  const MaximumCase& c = GetParam();
  auto paste = MakePaste(3000, c.length, c.maxIn, c.maxOut);
  EXPECT_EQ(paste->GetMaxFadeInLength(), c.keptIn);
  EXPECT_EQ(paste->GetMaxFadeOutLength(), c.keptOut);
}

INSTANTIATE_TEST_SUITE_P(Regions, XPasteMaxima,
                         ::testing::Values(MaximumCase{"atTheFileStart", 1000, 9000, 0, 1000, 0},
                                           MaximumCase{"atTheFileEnd", 1000, 0, 3000, 0, 1000},
                                           MaximumCase{"longerThanTheRegion", 1000, 50000, 700, 1000, 700}),
                         [](const ::testing::TestParamInfo<MaximumCase>& info) { return CaseName(info.param.name); });

// A fade-in of 300 and a fade-out of 200 frames on a region of 1000: envelope 2 rises over the region's
// first 300 frames, holds, and falls over its last 200, while envelope 1 falls and envelope 3 rises
// beside it; the three always sum to 1. The channel code of a record is taken as both channels.
TEST_F(CEfxXPasteTest, TheFadesLieInsideTheRegionAtItsEnds) {
  auto paste = MakePaste(5000, 1000, 20000, 5000);
  EXPECT_EQ(SendFadeLength(*paste, kXPasteCmd_SetFadeIn, 300, 0), 0);
  EXPECT_EQ(SendFadeLength(*paste, kXPasteCmd_SetFadeOut, 200, 1), 0);
  EXPECT_EQ(paste->GetFadeInLength(), 300u);
  EXPECT_EQ(paste->GetFadeOutLength(), 200u);
  EXPECT_EQ(paste->GetEnvelope(0)->GetFadeInLength(1), 300);
  EXPECT_EQ(paste->GetEnvelope(0)->GetFadeOutLength(0), 0);
  EXPECT_EQ(paste->GetEnvelope(2)->GetFadeOutLength(0), 200);
  EXPECT_EQ(paste->GetEnvelope(2)->GetFadeInLength(0), 0);
  SourceGroups in(3, 2, 7000);
  for (UInt32 k = 0; k < 3; ++k) in.Fill(k, 1.0f);
  const Output sum = ProcessGroups(*paste, in, 2, 640);
  for (UInt32 i = 0; i < 7000; ++i) ASSERT_NEAR(sum.samples[1][i], 1.0f, 1e-5f) << i;
  in.Fill(0, 0.0f);
  in.Fill(2, 0.0f);
  const Output pasted = ProcessGroups(*paste, in, 2, 640);
  EXPECT_EQ(pasted.samples[0][4999], 0.0f);
  EXPECT_NEAR(pasted.samples[0][5150], 0.5f, 0.01f);
  for (UInt32 i = 5300; i < 5800; ++i) ASSERT_EQ(pasted.samples[0][i], 1.0f) << i;
  EXPECT_NEAR(pasted.samples[1][5900], 0.5f, 0.01f);
  EXPECT_EQ(pasted.samples[1][6000], 0.0f);
  // Together longer than the region: envelope 2 refuses, the answer is still 0.
  EXPECT_EQ(SendFadeLength(*paste, kXPasteCmd_SetFadeIn, 900), 0);
  EXPECT_EQ(paste->GetEnvelope(1)->GetFadeInLength(0), 300);
  EXPECT_EQ(SendFadeExponent(*paste, kXPasteCmd_SetFadeOutCurveByExp, 0.7f), 0);
  EXPECT_FLOAT_EQ(paste->GetEnvelope(2)->GetFadeOutCurveExp(1), 0.7f);
  EXPECT_FLOAT_EQ(paste->GetEnvelope(0)->GetFadeOutCurveExp(1), 0.5f);
}

// Bypassed it gives source 1; without envelopes the commands answer -10245, a null record "nilP".
TEST_F(CEfxXPasteTest, BypassGivesSourceOneAndRefusals) {
  auto paste = MakePaste(100, 1000, 1000, 100);
  UInt8 bypass = 1;
  ASSERT_EQ(paste->DoCommand(kAudioProcCmd_SetBypass, &bypass), 0);
  const SourceGroups in(3, 2, 2000);
  const Output out = ProcessGroups(*paste, in, 2, 2000);
  for (UInt32 i = 0; i < 2000; ++i) ASSERT_EQ(out.samples[0][i], in.At(0, 0, i)) << i;
  EXPECT_EQ(paste->DoCommand(kXPasteCmd_SetFadeIn, nullptr), static_cast<SInt16>(err_NilPointer));
  CEfxXPaste bare;
  EXPECT_EQ(SendFadeLength(bare, kXPasteCmd_SetFadeIn, 10), kResultMissingObject);
  EXPECT_EQ(bare.DoClearProcessorHistorySelf(), kResultMissingObject);
  EXPECT_EQ(bare.Initialize(44100, nullptr, 10, 10), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(bare.GetMaxFadeInLength(), 0u);
  EXPECT_EQ(bare.GetFadeInLength(), 0u);
}

}  // namespace tph::test
