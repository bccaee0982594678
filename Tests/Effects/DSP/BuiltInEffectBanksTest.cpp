// Every built-in effect's programs through bank and preset files and project data, and what the setters
// refuse of what those files carry: a value that is not a number, an infinity, a value out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelay.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "Support/CaseName.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

struct EffectCase {
  const char* name;
  std::function<std::unique_ptr<CTphEffect>()> make;
  SInt32 balance;         // the parameter of the effect's own balance: 0 to 1
  SInt32 balanceCommand;  // its command
};
void PrintTo(const EffectCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

template <class Effect>
std::unique_ptr<CTphEffect> MakeBuiltIn() {
  if constexpr (std::is_base_of_v<CEfxDelay, Effect>) {
    return MakeEffect<Effect>();
  } else {
    auto effect = std::make_unique<Effect>();
    EXPECT_EQ(effect->Initialize(44100), 0);
    UInt8 on = 1;
    effect->DoCommand(kAudioGenCmd_TurnOn, &on);
    return effect;
  }
}

const EffectCase kEffects[] = {
    {"Delay", MakeBuiltIn<CEfxDelay>, 1, kEfxDelayCmd_SetBalance},
    {"Chorus", MakeBuiltIn<CEfxChorus>, 1, kEfxDelayCmd_SetBalance},
    {"Stereoizer", MakeBuiltIn<CEfxStereoizer>, 1, kEfxDelayCmd_SetBalance},
    {"DelayWFbk", MakeBuiltIn<CEfxDelayWFbk>, 1, kEfxDelayCmd_SetBalance},
    {"DualDelayWFbk", MakeBuiltIn<CEfxDualDelayWFbk>, 1, kEfxDelayCmd_SetBalance},
    {"MultiTapDelayWFbk", MakeBuiltIn<CEfxMultiTapDelayWFbk>, 1, kEfxDelayCmd_SetBalance},
    {"ParametricFilter", MakeBuiltIn<CEfxParametricFilter>, 1, 0},  // a band's Q: 0 to 1, set by 143 with its band
    {"ReverbFDN", MakeBuiltIn<CEfxReverbFDN>, 3, kEfxReverbCmd_SetBalance},
    {"ReverbPAllPass", MakeBuiltIn<CEfxReverbPAllPass>, 3, kEfxReverbCmd_SetBalance},
};

class BuiltInEffectBanks : public BuiltInEffectTest, public ::testing::WithParamInterface<EffectCase> {};

// Every program gets values of its own that each parameter takes (all within 0 to 1) and a name.
std::vector<std::vector<float>> FillPrograms(CTphEffect& ioEffect) {
  std::vector<std::vector<float>> values;
  for (UInt32 n = 0; n < 16u; ++n) {
    EXPECT_EQ(ioEffect.DoCommand(kAudioEffectCmd_SetProgram, &n), 0);
    for (SInt32 p = 0; p < ioEffect.GetNumOfParameters(); ++p) {
      CAudioEffect::SetParameterMsg message{p, 0.01f * float(n + 1) + 0.001f * float(p)};
      ioEffect.DoCommand(kAudioEffectCmd_SetParameter, &message);
    }
    const std::string name = "Program " + std::to_string(n + 1);
    Str255 text;
    text[0] = UInt8(name.size());
    std::memcpy(text + 1, name.data(), name.size());
    ioEffect.DoCommand(kAudioEffectCmd_SetProgramName, text);
    values.emplace_back();
    for (SInt32 p = 0; p < ioEffect.GetNumOfParameters(); ++p) values.back().push_back(ioEffect.GetParameterValue(p));
  }
  UInt32 third = 2;
  ioEffect.DoCommand(kAudioEffectCmd_SetProgram, &third);
  return values;
}

void ExpectPrograms(CTphEffect& ioEffect, const std::vector<std::vector<float>>& inValues, SInt32 inCurrent) {
  EXPECT_EQ(ioEffect.GetCurrentProgram(), inCurrent);
  for (UInt32 n = 0; n < 16u; ++n) {
    Str255 name;
    ASSERT_EQ(ioEffect.GetProgramName(SInt32(n), name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Program " + std::to_string(n + 1));
    ASSERT_EQ(ioEffect.DoCommand(kAudioEffectCmd_SetProgram, &n), 0);
    for (SInt32 p = 0; p < ioEffect.GetNumOfParameters(); ++p)
      EXPECT_EQ(ioEffect.GetParameterValue(p), inValues[n][size_t(p)]) << "program " << n << " parameter " << p;
  }
}

TEST_P(BuiltInEffectBanks, ProgramsRoundTripThroughABankFileAndProjectData) {
  const auto effect = GetParam().make();
  const std::vector<std::vector<float>> values = FillPrograms(*effect);
  CFURLRef url = URLOfPath(Path("bank.bnk"));
  ASSERT_EQ(effect->DoSaveBank(url), 0);
  const auto fromFile = GetParam().make();
  ASSERT_EQ(fromFile->DoLoadBank(url), 0);
  CFRelease(url);
  ExpectPrograms(*fromFile, values, 0);  // a bank keeps the program current before

  TestMemoryStream project;
  ASSERT_EQ(effect->WriteProjectData(&project, nullptr), 0);
  project.SetMarker(0, streamFrom_Start);
  const auto fromProject = GetParam().make();
  ASSERT_EQ(fromProject->ReadProjectData(&project, nullptr), 0);
  ExpectPrograms(*fromProject, values, 2);  // the project keeps its own
}

TEST_P(BuiltInEffectBanks, ValuesTheSettersCannotHoldAreRefusedAndTheSettingStays) {
  const auto effect = GetParam().make();
  const SInt32 balance = GetParam().balance;
  const float before = effect->GetParameterValue(balance);
  for (float bad : {NAN, INFINITY, -INFINITY, 1.5f, -0.5f}) {
    CAudioEffect::SetParameterMsg message{balance, bad};
    EXPECT_EQ(effect->DoCommand(kAudioEffectCmd_SetParameter, &message), kResultBadValue) << bad;
    if (GetParam().balanceCommand != 0) {
      EXPECT_EQ(Send(*effect, GetParam().balanceCommand, bad), kResultBadValue) << bad;
    }
  }
  for (float bad : {NAN, INFINITY}) {
    for (SInt32 p = 0; p < effect->GetNumOfParameters(); ++p)
      EXPECT_NE(effect->DoSetParameterValue(p, bad), 0) << p;
  }
  // an output gain beyond +144 dB would take a loud block past what a float holds
  ASSERT_EQ(SendGain(*effect, kAudioGenCmd_SetLeftGain, -15848932.0f), 0);
  for (float bad : {NAN, INFINITY, 1e30f, -1.6e7f}) {
    EXPECT_EQ(SendGain(*effect, kAudioGenCmd_SetLeftGain, bad), kResultBadValue) << bad;
    EXPECT_EQ(SendGain(*effect, kAudioGenCmd_SetRightGain, bad), kResultBadValue) << bad;
  }
  EXPECT_EQ(effect->GetChannelGain(0), -15848932.0f);
  EXPECT_EQ(effect->GetChannelGain(1), 1.0f);
  ASSERT_EQ(SendGain(*effect, kAudioGenCmd_SetLeftGain, 1.0f), 0);
  EXPECT_EQ(effect->GetParameterValue(balance), before);

  // a bank whose balance lies out of range loads, and that program keeps its balance
  TestMemoryStream bank;
  ASSERT_EQ(effect->DoSaveBank(&bank), 0);
  std::vector<unsigned char> bytes = bank.Bytes();
  // program 1's record follows the bank's 156 bytes; its values follow its own 56
  const size_t at = 156 + 56 + 4 * size_t(balance);
  const UInt8 outOfRange[] = {0x40, 0x00, 0x00, 0x00};  // 2.0
  std::memcpy(bytes.data() + at, outOfRange, 4);
  TestMemoryStream damaged{bytes};
  const auto other = GetParam().make();
  ASSERT_EQ(other->DoLoadBank(&damaged), 0);
  EXPECT_EQ(other->GetParameterValue(balance), before);
  // one of infinity: the reader refuses the bank whole
  const UInt8 infinite[] = {0x7F, 0x80, 0x00, 0x00};
  std::memcpy(bytes.data() + at, infinite, 4);
  TestMemoryStream refused{bytes};
  EXPECT_EQ(other->DoLoadBank(&refused), kResultBadValue);
  EXPECT_EQ(other->GetParameterValue(balance), before);

  // and the sound stays finite
  Stereo in(1024, 0.5f, -0.5f), out(1024);
  ASSERT_EQ(Process(*other, in, out), 0);
  for (float sample : out.left) ASSERT_TRUE(std::isfinite(sample));
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltInWithPrograms, BuiltInEffectBanks, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace tph::test
