/*
 * Runs two reverb effects, one on CFDNReverb networks and one on CPAllPassReverb networks, through
 * the same parameterised tests, then checks their line ranges separately. A ReverbCase supplies a
 * ready effect, a lone network of the same kind and the ranges of the two side networks.
 * LoneNetwork and RunNetwork rebuild a channel's wet sound outside the effect, so that the
 * effect's output can be compared with it exactly. Settings go in as commands, which act on the
 * networks at once, or as parameter values, which are recorded and applied when a program is
 * selected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CFDNReverb.h"
#include "Effects/DSP/CPAllPassReverb.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// Returns the base type so that one table can hold both effects. It checks with EXPECT because
// ASSERT needs a function that returns void.
template <class Effect>
std::unique_ptr<CEfxReverb> MakeReverbEffect() {
  auto effect = std::make_unique<Effect>();
  EXPECT_EQ(effect->Initialize(44100), 0);
  UInt8 on = 1;
  effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  return effect;
}

struct ReverbCase {
  const char* name;
  std::function<std::unique_ptr<CEfxReverb>()> make;
  std::function<std::unique_ptr<CReverb>()> network;  // a lone network of the effect's kind
  // Smallest and largest line length, network A for the left channel and B for the right. The
  // ranges differ, so the two channels sound different even on the same mono input.
  float rangeA[2], rangeB[2];                         // the side networks' ranges when set up
};
// GoogleTest finds this function through the argument's namespace and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const ReverbCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

const ReverbCase kReverbs[] = {
    {"Reverb1", MakeReverbEffect<CEfxReverbFDN>, [] { return std::unique_ptr<CReverb>(new CFDNReverb); },
     {55.7f, 119.3f}, {53.3f, 111.9f}},
    {"Reverb2", MakeReverbEffect<CEfxReverbPAllPass>, [] { return std::unique_ptr<CReverb>(new CPAllPassReverb); },
     {51.213f, 88.219f}, {52.213f, 91.219f}},
};

// A lone network set as the effect sets its side network for the default program.
std::unique_ptr<CReverb> LoneNetwork(const ReverbCase& inCase, const float (&inRange)[2]) {
  auto network = inCase.network();
  EXPECT_EQ(network->Initialize(44100.0f, inRange[0], inRange[1]), 0);
  // A decay parameter d reaches the network as 1 - exp(-3 d): the default 0.5 gives 1 - exp(-1.5),
  // about 0.777.
  EXPECT_EQ(network->SetReverbDecayTime(float(1.0 - std::exp(-1.5))), 0);
  // A damping parameter h becomes 0.3 * h * h + 0.1, so the default 0.3 gives 0.127. The sum is
  // formed in double and then rounded to float; a different rounding could upset the exact
  // comparisons made with this network.
  EXPECT_EQ(network->SetReverbHFDump(float(0.3 * double(0.3f) * double(0.3f) + 0.1)), 0);
  return network;
}

// Takes the input by value because Process wants pointers to writable samples. The whole signal
// goes through as one block of one channel.
std::vector<float> RunNetwork(CReverb& ioNetwork, std::vector<float> inX) {
  std::vector<float> y(inX.size());
  float* in[] = {inX.data()};
  float* out[] = {y.data()};
  EXPECT_EQ(ioNetwork.Process(in, out, 1, UInt32(inX.size()), 0, nullptr), 0);
  return y;
}

class ReverbEffects : public BuiltInEffectTest, public ::testing::WithParamInterface<ReverbCase> {};

TEST_P(ReverbEffects, TheNetworksFollowDecayAndDampingAndRefuseWhatTheyCannotHold) {
  const auto effect = GetParam().make();
  EXPECT_EQ(effect->GetParameterValue(1), 0.5f);
  EXPECT_EQ(effect->GetParameterValue(2), 0.3f);
  EXPECT_EQ(effect->GetParameterValue(3), 0.2f);
  struct Case {
    SInt32 command;
    float value, decay, damping;  // what every network then holds
  };
  // The rows run in order on one effect, so a row also shows what the row before left behind:
  // decay stays 0 while damping changes. Decay 1 gives 1 - exp(-3) = 0.9502, and damping 1 gives
  // 0.3 + 0.1 = 0.4.
  const Case cases[] = {
      {kEfxReverbCmd_SetDecay, 1.0f, 0.95021293f, 0.127f},
      {kEfxReverbCmd_SetDecay, 0.0f, 0.0f, 0.127f},
      {kEfxReverbCmd_SetHFDump, 0.0f, 0.0f, 0.1f},
      {kEfxReverbCmd_SetHFDump, 1.0f, 0.0f, 0.4f},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Send(*effect, c.command, c.value), 0) << c.command << " " << c.value;
    // The commands are numbered in parameter order from the pre-delay on, so the difference is the
    // parameter index: decay 1, damping 2, balance 3.
    EXPECT_EQ(effect->GetParameterValue(c.command - kEfxReverbCmd_SetPreDelay), c.value);
    for (CReverb* network : {effect->GetMainNetwork(), effect->GetNetworkA(), effect->GetNetworkB()}) {
      EXPECT_FLOAT_EQ(network->GetReverbDecayTime(), c.decay);
      EXPECT_FLOAT_EQ(network->GetReverbHFDump(), c.damping);
    }
  }
  for (SInt32 command : {kEfxReverbCmd_SetDecay, kEfxReverbCmd_SetHFDump, kEfxReverbCmd_SetBalance})
    for (float bad : {1.5f, -0.1f, NAN, INFINITY}) {
      // NAN is among the values because comparisons with it are false: a test written as v < 0 ||
      // v > 1 would let it through.
      EXPECT_EQ(Send(*effect, command, bad), kResultBadValue) << command << " " << bad;
      EXPECT_EQ(effect->DoSetParameterValue(command - kEfxReverbCmd_SetPreDelay, bad), kResultBadValue);
    }
  // What remains is the last value accepted before the refusals: decay 0, damping 0.4 from the
  // parameter value 1, and the default balance.
  EXPECT_EQ(effect->GetParameterValue(1), 0.0f);
  EXPECT_EQ(effect->GetNetworkA()->GetReverbHFDump(), 0.4f);
  EXPECT_EQ(effect->GetParameterValue(3), 0.2f);
  for (SInt32 command = 142; command <= 149; ++command) EXPECT_EQ(effect->DoCommand(command, nullptr), 0) << command;
  for (SInt32 command : {104, 105}) EXPECT_EQ(effect->DoCommand(command, nullptr), 0);
  EXPECT_EQ(effect->DoSetParameterValue(6, 0.0f), kResultIndexOutOfRange);
  EXPECT_EQ(effect->GetParameterValue(6), 0.0f);
  EXPECT_EQ(effect->DoSetCurrentProgram(16), kResultIndexOutOfRange);
}

TEST_P(ReverbEffects, ThePreDelayTakesUpTo100MillisecondsAndRecordsWhatWasAsked) {
  const auto effect = GetParam().make();
  // 100 ms at 44100 Hz are 4410 frames; the line can hold two more.
  EXPECT_EQ(effect->GetPreDelayLine(1)->GetMaxDelay(), 4412);
  EXPECT_EQ(effect->GetMaxPreDelayTime(), 100u);
  ASSERT_EQ(Send(*effect, kEfxReverbCmd_SetPreDelay, 100.0f), 0);
  EXPECT_EQ(effect->GetPreDelayLine(0)->GetCurrentDelay(), 4410.0);
  EXPECT_EQ(Send(*effect, kEfxReverbCmd_SetPreDelay, 101.0f), kResultBadValue);
  EXPECT_EQ(effect->GetPreDelayLine(0)->GetCurrentDelay(), 4410.0);
  EXPECT_EQ(effect->GetParameterValue(0), 101.0f) << "the value asked for is recorded";
  // Unlike 101, these values are not recorded either: parameter 0 still reads 101, and the line
  // keeps its 4410 frames.
  for (float bad : {-1.0f, NAN, -INFINITY}) {
    EXPECT_EQ(Send(*effect, kEfxReverbCmd_SetPreDelay, bad), kResultBadValue) << bad;
    EXPECT_EQ(effect->GetParameterValue(0), 101.0f);
    EXPECT_EQ(effect->GetPreDelayLine(1)->GetCurrentDelay(), 4410.0);
  }

  // the same reverb, 10 ms (441 frames) later
  const auto early = GetParam().make(), late = GetParam().make();
  // Full wet takes the direct sound out. A dry share would put the impulse at frame 0 of both
  // outputs, and the late one would no longer begin with 441 silent frames.
  for (CEfxReverb* reverb : {early.get(), late.get()}) Send(*reverb, kEfxReverbCmd_SetBalance, 1.0f);
  ASSERT_EQ(Send(*late, kEfxReverbCmd_SetPreDelay, 10.0f), 0);
  Stereo x = Impulse(8000), y(8000), z(8000);
  ASSERT_EQ(Process(*early, x, y), 0);
  ASSERT_EQ(Process(*late, x, z), 0);
  for (size_t n = 0; n < 441; ++n) ASSERT_EQ(z.left[n], 0.0f) << n;
  for (size_t n = 441; n < 8000; ++n) {
    ASSERT_EQ(z.left[n], y.left[n - 441]) << n;
    ASSERT_EQ(z.right[n], y.right[n - 441]) << n;
  }
}

TEST_P(ReverbEffects, EachChannelIsItsSideNetworkOnTheMonoSumBlendedByTheInternalBalance) {
  const ReverbCase& c = GetParam();
  Stereo x = StereoNoise(20000, 7);
  std::vector<float> mono(x.Frames());
  for (size_t n = 0; n < mono.size(); ++n) mono[n] = (x.left[n] + x.right[n]) * 0.5f;
  // Both networks get the same mono sum, so the two wet channels differ by their line ranges
  // alone.
  const std::vector<float> wetLeft = RunNetwork(*LoneNetwork(c, c.rangeA), mono);
  const std::vector<float> wetRight = RunNetwork(*LoneNetwork(c, c.rangeB), mono);

  for (float balance : {1.0f, 0.2f, 0.0f}) {
    SCOPED_TRACE(balance);
    // A new effect for each balance, because the tail of the previous run would otherwise sound in
    // this one.
    const auto effect = c.make();
    ASSERT_EQ(Send(*effect, kEfxReverbCmd_SetBalance, balance), 0);
    Stereo y(x.Frames());
    ASSERT_EQ(Process(*effect, x, y), 0);
    for (size_t n = 0; n < x.Frames(); ++n) {
      // At balance 0.2 a frame is 0.2 wet plus 0.8 dry, and at 0 it is the input. The comparison
      // is exact, so regrouping the formula on one side can break it by a rounding step.
      ASSERT_EQ(y.left[n], balance < 1.0f ? balance * wetLeft[n] + (1.0f - balance) * x.left[n] : wetLeft[n]) << n;
      ASSERT_EQ(y.right[n], balance < 1.0f ? balance * wetRight[n] + (1.0f - balance) * x.right[n] : wetRight[n]);
    }
  }

  // one channel: network A alone on the input, the second output channel not written
  const auto effect = c.make();
  Send(*effect, kEfxReverbCmd_SetBalance, 1.0f);
  // The 5.0 in the right channel is a marker; finding it in all 20000 frames shows that a
  // one-channel call leaves that buffer alone. The left input reaches network A as it is, without
  // the halving of the mono sum.
  Stereo y(x.Frames(), 0.0f, 5.0f);
  ASSERT_EQ(Process(*effect, x, y, 1), 0);
  EXPECT_EQ(y.left, RunNetwork(*LoneNetwork(c, c.rangeA), x.left));
  EXPECT_EQ(std::count(y.right.begin(), y.right.end(), 5.0f), std::ptrdiff_t(x.Frames()));
}

TEST_P(ReverbEffects, ABypassedReverbPassesTheInputAndItsTailGoesOn) {
  // Both effects get the same input, one of them bypassed for the first part. Equal tails
  // afterwards show that the bypassed networks went on taking in sound; if bypass skipped them,
  // there would be no tail from that part.
  const auto bypassed = GetParam().make(), open = GetParam().make();
  Stereo first = StereoNoise(3000, 7), second(5000);
  Stereo y(3000), z(3000);
  UInt8 on = 1, off = 0;
  bypassed->DoCommand(kAudioProcCmd_SetBypass, &on);
  ASSERT_EQ(Process(*bypassed, first, y), 0);
  ASSERT_EQ(Process(*open, first, z), 0);
  EXPECT_EQ(y.left, first.left);
  EXPECT_EQ(y.right, first.right);
  bypassed->DoCommand(kAudioProcCmd_SetBypass, &off);
  Stereo tail(5000), expected(5000);
  ASSERT_EQ(Process(*bypassed, second, tail), 0);
  ASSERT_EQ(Process(*open, second, expected), 0);
  EXPECT_EQ(tail.left, expected.left);
  // Without this check two silent tails would pass as equal.
  EXPECT_GT(*std::max_element(tail.left.begin(), tail.left.end()), 0.01f);
}

TEST_P(ReverbEffects, AProgramIsReplayedToEveryPaneAndSettingAParameterOnlyRecords) {
  const auto effect = GetParam().make();
  FakePane pane;
  pane.SetManager(effect.get());
  ASSERT_EQ(effect->DoSetParameterValue(1, 1.0f), 0);
  ASSERT_EQ(effect->DoSetParameterValue(0, 50.0f), 0);
  // Still the default decay: the 1.0 set above waits in the program.
  EXPECT_FLOAT_EQ(effect->GetNetworkA()->GetReverbDecayTime(), float(1.0 - std::exp(-1.5)));
  EXPECT_TRUE(pane.mHeard.empty());
  // Selecting the program sends the recorded values out as commands 142 to 145, which reach the
  // pane and the networks alike. Decay 1.0 arrives as 0.9502, and 50 ms become 0.05 * 44100 = 2205
  // frames.
  EXPECT_EQ(effect->DoSetCurrentProgram(0), 0);
  EXPECT_EQ(pane.Messages(), (std::vector<SInt32>{142, 143, 144, 145}));
  EXPECT_FLOAT_EQ(effect->GetNetworkB()->GetReverbDecayTime(), 0.95021293f);
  EXPECT_EQ(effect->GetPreDelayLine(1)->GetCurrentDelay(), 2205.0);
  EXPECT_EQ(effect->GetParameterValue(0), 50.0f) << "the replay does not rewrite the program";
  Str255 name;
  ASSERT_EQ(effect->GetProgramName(15, name), 0);
  // A Str255 holds its length in byte 0 and its characters from byte 1 on, so the string is built
  // from a pointer and a count.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Untitled");
}

TEST_P(ReverbEffects, SixtySecondsOfNoiseAtTheLongestDecayStayBounded) {
  // at 8000 Hz, so that a minute of sound takes a moment to run: the networks' lines are as long in ms
  auto effect = GetParam().make();
  ASSERT_EQ(effect->Initialize(8000), 0);
  ASSERT_EQ(Send(*effect, kEfxReverbCmd_SetDecay, 1.0f), 0);
  ASSERT_EQ(Send(*effect, kEfxReverbCmd_SetHFDump, 0.0f), 0);
  ASSERT_EQ(Send(*effect, kEfxReverbCmd_SetBalance, 1.0f), 0);
  Stereo x = StereoNoise(8000, 7), y(8000);
  float peak = 0.0f, last = 0.0f;
  for (int second = 0; second < 60; ++second) {
    ProcessInBlocks(*effect, x, y, 512);
    // Reset for each second, so that after the loop it holds the peak of the final second, while
    // peak covers the whole minute.
    last = 0.0f;
    for (size_t n = 0; n < y.Frames(); ++n) last = std::max({last, std::fabs(y.left[n]), std::fabs(y.right[n])});
    peak = std::max(peak, last);
  }
  EXPECT_TRUE(std::isfinite(peak));
  EXPECT_LT(peak, 8.0f);
  EXPECT_GT(last, 0.05f) << "the reverb still sounds";
}

INSTANTIATE_TEST_SUITE_P(BothReverbs, ReverbEffects, ::testing::ValuesIn(kReverbs),
                         [](const ::testing::TestParamInfo<ReverbCase>& info) { return CaseName(info.param.name); });

class ReverbRanges : public BuiltInEffectTest {};

TEST_F(ReverbRanges, EachReverbMovesItsNetworksByItsOwnOffsets) {
  const auto fdn = MakeReverbEffect<CEfxReverbFDN>();
  EXPECT_EQ(Send(*fdn, kEfxReverbCmd_SetMinAllPass, 4.0f), kResultNotImplemented);
  EXPECT_EQ(Send(*fdn, kEfxReverbCmd_SetMaxAllPass, 4.0f), kResultNotImplemented);
  ASSERT_EQ(Send(*fdn, kEfxReverbCmd_SetMinDelayLine, 40.0f), 0);
  EXPECT_EQ(fdn->GetMinDelayLineValue(), 40.0f);
  auto expectLines = [](CReverb* inNetwork, float inMin, float inMax) {
    // Takes the expected lengths from LineLengths itself, so this checks which range a network was
    // given and not how the three lines are spread within it.
    const std::array<UInt32, 3> lengths = CReverb::LineLengths(44100.0f, inMin, inMax);
    for (UInt32 k = 0; k < 3; ++k) EXPECT_EQ(inNetwork->GetDelayLine(k)->GetCurrentDelay(), double(lengths[k])) << k;
  };
  expectLines(fdn->GetMainNetwork(), 40.0f, 115.6f);
  expectLines(fdn->GetNetworkA(), 41.2f, 119.3f);
  // Network A adds 1.2 to the minimum and 3.7 to the maximum, and B adds 1.3 times as much: 40 +
  // 1.56 = 41.56 and 115.6 + 4.81 = 120.41.
  expectLines(fdn->GetNetworkB(), float(40.0 + 1.3 * double(1.2f)), float(115.6 + 1.3 * double(3.7f)));
  EXPECT_EQ(Send(*fdn, kEfxReverbCmd_SetMaxDelayLine, NAN), kResultBadValue);
  EXPECT_EQ(fdn->GetMaxDelayLineValue(), 115.6f);

  const auto combs = MakeReverbEffect<CEfxReverbPAllPass>();
  // The main network's range of 50 to 100, taken as the reference because the two commands below
  // must move the side networks alone.
  const std::array<UInt32, 3> main = CReverb::LineLengths(44100.0f, 50.0f, 100.0f);
  // a delay-line range sets the diffusers too (a tenth of their lines), so it comes first
  ASSERT_EQ(Send(*combs, kEfxReverbCmd_SetMaxDelayLine, 120.0f), 0);
  ASSERT_EQ(Send(*combs, kEfxReverbCmd_SetMaxAllPass, 20.0f), 0);
  const std::array<UInt32, 3> a = CReverb::LineLengths(44100.0f, 5.0f, 20.0f);
  // Network B's diffusers take 1.2 times A's range: 5 to 20 becomes 6 to 24.
  const std::array<UInt32, 3> b = CReverb::LineLengths(44100.0f, 6.0f, 24.0f);
  for (UInt32 k = 0; k < 3; ++k) {
    EXPECT_EQ(combs->GetNetworkA()->GetDiffuser(k)->GetAllPassFilterDelay(), double(a[k]));
    EXPECT_EQ(combs->GetNetworkB()->GetDiffuser(k)->GetAllPassFilterDelay(), double(b[k]));
    EXPECT_EQ(combs->GetMainNetwork()->GetDelayLine(k)->GetCurrentDelay(), double(main[k])) << "main stays";
  }
  // Here the new maximum goes to A unchanged and to B with 3 added, 120 and 123, while both
  // minimums keep their set-up values.
  expectLines(combs->GetNetworkA(), 51.213f, 120.0f);
  expectLines(combs->GetNetworkB(), 52.213f, 123.0f);
  EXPECT_EQ(combs->GetMaxAllPassDelayValue(), 20.0f);
}

}  // namespace
}  // namespace tph::test
