#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfx7BandsEQ.h"

namespace tph::test {
namespace {

using Msg = CEfx7BandsEQ::EQChannelGainMsg;
constexpr float kSixDB = 0.99526231f;  // 10^(6/20) - 1

std::unique_ptr<CEfx7BandsEQ> MakeEQ(UInt32 inRate = 44100) {
  auto eq = std::make_unique<CEfx7BandsEQ>();
  eq->DoSetSampleRate(inRate);
  EXPECT_EQ(eq->Initialize(), 0);
  UInt8 on = 1;
  eq->DoCommand(kAudioGenCmd_TurnOn, &on);
  return eq;
}

SInt16 SendBand(CEfx7BandsEQ& ioEQ, UInt32 inChannel, UInt32 inBand, float inGain) {
  Msg message{inChannel, inBand, inGain};
  return ioEQ.DoCommand(kEfx7BandsEQCmd_SetChannelGain, &message);
}

Stereo Noise(size_t inFrames) {
  std::mt19937 generator(3);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  Stereo x(inFrames);
  for (size_t n = 0; n < inFrames; ++n) x.left[n] = x.right[n] = uniform(generator);
  return x;
}

class CEfx7BandsEQTest : public BuiltInEffectTest {};

TEST_F(CEfx7BandsEQTest, ANewOneIsFlatAndNamesItsProgramsFlat) {
  const auto eq = MakeEQ();
  for (SInt32 p = 0; p < 18; ++p) EXPECT_EQ(eq->GetParameterValue(p), p == 14 ? 1.0f : p == 15 || p == 16 ? 1.0f : 0.0f);
  Stereo x = Noise(1000), y(1000);
  ASSERT_EQ(Process(*eq, x, y), 0);
  EXPECT_EQ(y.left, x.left);
  EXPECT_EQ(y.right, x.right);
  Str255 name;
  ASSERT_EQ(eq->GetProgramName(5, name), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Flat EQ");
  EXPECT_EQ(eq->GetNumOfParameters(), 18);
  EXPECT_EQ(eq->GetEffUniqueID(), UInt32('e7EQ'));
}

TEST_F(CEfx7BandsEQTest, ABandCommandFollowsTheLinkAndTellsEveryPane) {
  struct Case {
    const char* name;
    bool sync;
    Msg message;
    SInt16 result;
    float left, right;             // band 3's stored gains
    float leftRecord, rightRecord;  // parameters 3 and 10
    size_t told;
  };
  const Case cases[] = {
      {"linked", true, {0, 3, 6.0f}, 0, kSixDB, kSixDB, 6.0f, 6.0f, 2},
      {"linked from the right", true, {1, 3, 6.0f}, 0, kSixDB, kSixDB, 6.0f, 6.0f, 2},
      {"not linked", false, {0, 3, 6.0f}, 0, kSixDB, 0.0f, 6.0f, 0.0f, 1},
      {"band 7", true, {0, 7, 6.0f}, kResultBadValue, 0.0f, 0.0f, 0.0f, 0.0f, 0},
      {"a gain that is not a number", true, {0, 3, NAN}, kResultBadValue, 0.0f, 0.0f, 0.0f, 0.0f, 0},
      {"a gain whose factor is infinite", true, {0, 3, 1e5f}, kResultBadValue, 0.0f, 0.0f, 0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto eq = MakeEQ();
    UInt32 sync = c.sync ? 1 : 0;
    ASSERT_EQ(eq->DoCommand(kEfx7BandsEQCmd_SetSync, &sync), 0);
    EXPECT_EQ(eq->GetParameterValue(14), float(sync));
    FakePane pane;
    pane.SetManager(eq.get());
    Msg message = c.message;
    EXPECT_EQ(eq->DoCommand(kEfx7BandsEQCmd_SetChannelGain, &message), c.result);
    EXPECT_NEAR(eq->GetEqualizer(0)->GetBandGain(3), c.left, 1e-6f);
    EXPECT_NEAR(eq->GetEqualizer(1)->GetBandGain(3), c.right, 1e-6f);
    EXPECT_EQ(eq->GetParameterValue(3), c.leftRecord);
    EXPECT_EQ(eq->GetParameterValue(10), c.rightRecord);
    EXPECT_EQ(pane.Messages(), std::vector<SInt32>(c.told, kEfx7BandsEQCmd_SetChannelGain));
    EXPECT_EQ(eq->AreChannelsInSync(), c.sync);
  }
  const auto eq = MakeEQ();
  for (SInt32 command : {104, 105, 142, 143}) EXPECT_EQ(eq->DoCommand(command, nullptr), 0) << command;
  CEfx7BandsEQ bare;
  Msg message{0, 3, 6.0f};
  EXPECT_EQ(bare.DoSetEQChannelGain(message), SInt16(err_NilPointer));
}

TEST_F(CEfx7BandsEQTest, ParametersEditTheRecordAndAProgramReplaysIt) {
  const auto eq = MakeEQ();
  struct Case {
    SInt32 index;
    float value;
    SInt16 result;
    float readBack;
  };
  const Case cases[] = {
      {3, 5.0f, 0, 5.0f},        {10, -3.0f, 0, -3.0f},        {14, 0.0f, 0, 0.0f},
      {15, 0.5f, 0, 0.5f},       {16, 2.0f, 0, 2.0f},          {17, 1.0f, kResultIndexOutOfRange, 0.0f},
      {-1, 1.0f, kResultIndexOutOfRange, 0.0f}, {4, NAN, kResultBadValue, 0.0f}, {15, INFINITY, kResultBadValue, 0.5f},
      {14, NAN, kResultBadValue, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eq->DoSetParameterValue(c.index, c.value), c.result) << c.index;
    EXPECT_EQ(eq->GetParameterValue(c.index), c.readBack) << c.index;
  }
  EXPECT_EQ(eq->GetEqualizer(0)->GetBandGain(3), 0.0f) << "the record only";
  EXPECT_EQ(eq->DoSetParameterValue(14, -5.0f), 0);
  EXPECT_EQ(eq->GetParameterValue(14), 0.0f);
  EXPECT_EQ(eq->DoSetParameterValue(14, 1e12f), 0);
  EXPECT_EQ(eq->GetParameterValue(14), 4294967295.0f);
  eq->DoSetParameterValue(14, 0.0f);
  EXPECT_EQ(eq->DoSetCurrentProgram(16), kResultIndexOutOfRange);

  FakePane pane;
  pane.SetManager(eq.get());
  ASSERT_EQ(eq->DoSetCurrentProgram(0), 0);
  std::vector<SInt32> expected(14, kEfx7BandsEQCmd_SetChannelGain);
  for (SInt32 m : {142, 104, 105}) expected.push_back(m);
  EXPECT_EQ(pane.Messages(), expected);
  EXPECT_NEAR(eq->GetEqualizer(0)->GetBandGain(3), std::pow(10.0f, 0.25f) - 1.0f, 1e-6f);
  EXPECT_NEAR(eq->GetEqualizer(1)->GetBandGain(3), std::pow(10.0f, -0.15f) - 1.0f, 1e-6f);
  EXPECT_FALSE(eq->AreChannelsInSync());
  EXPECT_EQ(eq->GetParameterValue(10), -3.0f) << "the replay does not rewrite the program";
  EXPECT_TRUE(eq->IsWriteThrough());
  EXPECT_EQ(eq->GetChannelGain(0), 0.5f);

  ASSERT_EQ(eq->DoResetToDefaults(), 0);
  EXPECT_EQ(eq->GetParameterValue(3), 0.0f);
  EXPECT_EQ(eq->GetParameterValue(15), 1.0f);
  EXPECT_EQ(eq->GetParameterValue(14), 0.0f) << "the link is kept";
  EXPECT_EQ(eq->GetEqualizer(0)->GetBandGain(3), 0.0f);
}

TEST_F(CEfx7BandsEQTest, TheEqualisersFollowTheRateAndAMonoCallRunsTheLeftOnly) {
  const auto eq = MakeEQ(48000);
  EXPECT_EQ(eq->GetEqualizer(0)->GetSampleRate(), 48000.0f);
  EXPECT_EQ(eq->GetBandCenterFrequency(10), 1000.0f);
  EXPECT_EQ(eq->GetBandCenterFrequency(14), 0.0f);
  ASSERT_EQ(eq->DoSetSampleRate(96000), 0);
  EXPECT_EQ(eq->GetEqualizer(1)->GetSampleRate(), 96000.0f);
  ASSERT_EQ(eq->DoSetSampleRate(44100), 0);
  EXPECT_EQ(eq->GetEqualizer(1)->GetBandCoefficients(3)[1], -1.8988473415374756f);

  SendBand(*eq, 0, 3, 6.0f);  // both channels, linked
  Stereo x = Noise(512), y(512, 7.0f, 7.0f);
  ASSERT_EQ(Process(*eq, x, y, 1), 0);
  EXPECT_NE(y.left, x.left);
  EXPECT_EQ(y.right, std::vector<float>(512, 7.0f)) << "the right output is not written";
  // the right equaliser has not run: its response is a fresh one's
  Stereo stereoOut(512), freshOut(512);
  ASSERT_EQ(Process(*eq, x, stereoOut), 0);
  const auto fresh = MakeEQ();
  SendBand(*fresh, 0, 3, 6.0f);
  ASSERT_EQ(Process(*fresh, x, freshOut), 0);
  EXPECT_EQ(stereoOut.right, freshOut.right);
  EXPECT_NE(stereoOut.left, freshOut.left);
}

}  // namespace
}  // namespace tph::test
