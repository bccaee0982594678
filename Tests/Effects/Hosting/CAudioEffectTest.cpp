// The effect base: the output stage, the buffer sets, the sample rate, the commands and the program
// names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "HostingTestSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// Checks the effect base through a test effect and, at the end, through the bare class. A
// parameterized test drives the output stage over a grid of balances, gains, channel counts and
// write modes and compares each sample with a mix computed here. The remaining tests cover refused
// buffers, allocation, sample rate changes, commands and the list of program names. Where notices
// matter, a recording GUI is bound to the effect first, and what it heard is compared in order.
constexpr UInt32 kFrames = 5;

void SetGains(CAudioEffect& ioEffect, float inLeft, float inRight) {
  CAudioGenerator::SetGainMsg left{inLeft}, right{inRight};
  ioEffect.DoCommand(kAudioGenCmd_SetLeftGain, &left);
  ioEffect.DoCommand(kAudioGenCmd_SetRightGain, &right);
}

// One row of the grid. Balance is the wet share of the mix: 1 is all wet, 0 all dry, and values
// outside that range are clamped.
struct StageCase {
  float balance;
  float leftGain, rightGain;
  UInt16 channels;
  bool accumulate;
};

// What the test listing shows of a row (its bytes would show the padding's garbage).
void PrintTo(const StageCase& inCase, std::ostream* outStream) {
  *outStream << "balance " << inCase.balance << ", gains " << inCase.leftGain << " and " << inCase.rightGain << ", "
             << inCase.channels << " channels" << (inCase.accumulate ? ", accumulating" : "");
}

// googletest accepts only letters, digits and underscores in test names and wants each name once,
// so the numbers are respelled: -0.5 becomes m0p50. The right gain is left out, which works while
// no two gain pairs share a left gain.
std::string StageCaseName(const ::testing::TestParamInfo<StageCase>& inInfo) {
  const StageCase& c = inInfo.param;
  auto text = [](float v) {
    std::string s = std::to_string(v);
    for (char& ch : s) ch = ch == '-' ? 'm' : ch == '.' ? 'p' : ch;
    return s.substr(0, s.find('p') + 3);
  };
  return CaseName("balance " + text(c.balance) + " gain " + text(c.leftGain) + " channels " +
                  std::to_string(c.channels) + (c.accumulate ? " accumulating" : " writing"));
}

class OutputStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(OutputStage, MixesTheGainedWetSignalWithTheDrySignal) {
  const StageCase c = GetParam();
  TestEffect effect;
  SetGains(effect, c.leftGain, c.rightGain);
  std::vector<std::vector<float>> dry(c.channels), wet(c.channels), out(c.channels);
  std::vector<float*> dryP, wetP, outP;
  for (UInt16 ch = 0; ch < c.channels; ++ch) {
    for (UInt32 i = 0; i < kFrames; ++i) {
      // Dry, wet and output differ by channel, so a mixed-up channel shows; the output starts away
      // from zero, so accumulating and overwriting give different results.
      dry[ch].push_back(0.125f * float(ch + 1) + 0.25f * float(i));
      wet[ch].push_back(-1.0f - float(ch) + 0.5f * float(i));
      out[ch].push_back(8.0f + float(ch));
    }
    // Pointers are taken only once a channel is filled, because push_back may move its storage.
    dryP.push_back(dry[ch].data());
    wetP.push_back(wet[ch].data());
    outP.push_back(out[ch].data());
  }
  // Copies, because the stage scales the wet buffers in place and writes the output; the expected
  // values need the earlier contents.
  const auto dryBefore = dry, wetBefore = wet, outBefore = out;
  ASSERT_EQ(effect.FillOutBufferArray(dryP.data(), wetP.data(), outP.data(), c.channels, kFrames, c.accumulate,
                                      c.balance),
            0);
  // Clamped as the stage is expected to do it: -0.5 counts as 0 and 1.5 as 1.
  const float b = c.balance < 0.0f ? 0.0f : c.balance > 1.0f ? 1.0f : c.balance;
  for (UInt16 ch = 0; ch < c.channels; ++ch) {
    // Only channel 0 takes a gain in a mono call; only channels 0 and 1 otherwise.
    const float gain = ch == 0 ? c.leftGain : (ch == 1 && c.channels >= 2 ? c.rightGain : 1.0f);
    for (UInt32 i = 0; i < kFrames; ++i) {
      SCOPED_TRACE(::testing::Message() << "channel " << ch << " frame " << i);
      const float gainedWet = wetBefore[ch][i] * gain;
      EXPECT_FLOAT_EQ(wet[ch][i], gainedWet);           // the wet buffers take the gains in place
      EXPECT_EQ(dry[ch][i], dryBefore[ch][i]);          // the dry ones never
      // With balance 0.25 and left gain 0.5, channel 0 at frame 0 has dry 0.125 and wet -1, gained
      // to -0.5. The mix is 0.25 * -0.5 + 0.75 * 0.125 = -0.03125, and accumulating onto 8 gives
      // 7.96875.
      const float mix = b * gainedWet + (1.0f - b) * dryBefore[ch][i];
      EXPECT_FLOAT_EQ(out[ch][i], (c.accumulate ? outBefore[ch][i] : 0.0f) + mix);
    }
  }
  if (b == 0.0f && !c.accumulate) {
    EXPECT_EQ(out, dryBefore);  // all dry: the dry signal, unscaled, to the bit
  }
}

std::vector<StageCase> StageCases() {
  std::vector<StageCase> cases;
  // Five balances, three gain pairs, three channel counts and two modes make 90 cases; -0.5 and
  // 1.5 are there for the clamping.
  for (float balance : {1.0f, 0.0f, -0.5f, 1.5f, 0.25f})
    for (auto gains : {std::pair{1.0f, 1.0f}, std::pair{0.0f, 0.0f}, std::pair{0.5f, 0.25f}})
      for (UInt16 channels : {1, 2, 4})
        for (bool accumulate : {false, true}) cases.push_back({balance, gains.first, gains.second, channels, accumulate});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryBalanceGainAndChannelCount, OutputStage, ::testing::ValuesIn(StageCases()),
                         StageCaseName);

TEST(EffectOutputStage, AMissingBufferSetIsRefusedAndNothingChanges) {
  TestEffect effect;
  // Gains other than 1 expose a refusal that comes too late: had the stage scaled the wet buffer
  // first, b[0] would be 1 and not 2.
  SetGains(effect, 0.5f, 0.5f);
  float a[2] = {1, 1}, b[2] = {2, 2}, o[2] = {3, 3};
  float* set[] = {a};
  float* wetSet[] = {b};
  float* outSet[] = {o};
  float* holed[] = {nullptr};
  EXPECT_EQ(effect.FillOutBufferArray(nullptr, wetSet, outSet, 1, 2, false, 0.5f), kResultMissingObject);
  EXPECT_EQ(effect.FillOutBufferArray(set, nullptr, outSet, 1, 2, false, 0.5f), kResultMissingObject);
  EXPECT_EQ(effect.FillOutBufferArray(set, wetSet, nullptr, 1, 2, false, 0.5f), kResultMissingObject);
  EXPECT_EQ(effect.FillOutBufferArray(set, wetSet, holed, 1, 2, false, 0.5f), kResultMissingObject);
  EXPECT_EQ(b[0], 2.0f);
  EXPECT_EQ(o[0], 3.0f);
  // A balance that is not a number mixes all dry.
  EXPECT_EQ(effect.FillOutBufferArray(set, wetSet, outSet, 1, 2, false, std::nanf("")), 0);
  EXPECT_EQ(o[0], 1.0f);
}

TEST(EffectBuffers, AllocatingZeroFramesOrChannelsLeavesNoBuffers) {
  TestEffect effect;
  ASSERT_EQ(effect.AllocateAudioBuffers(4, 2), 0);
  // Taken after a successful allocation, so the loop can show that a refused call leaves the lock
  // count as it was, even though it drops the 4 by 2 buffers from above.
  const SInt32 locks = effect.GetLocksCount();
  for (auto [frames, channels] : {std::pair{0u, 2u}, std::pair{4u, 0u}, std::pair{0u, 0u}}) {
    EXPECT_EQ(effect.AllocateAudioBuffers(frames, channels), kResultSetUpFailed);
    EXPECT_EQ(effect.GetInputBuffers(), nullptr);
    EXPECT_EQ(effect.GetOutputBuffers(), nullptr);
    EXPECT_EQ(effect.GetIOChannels(), 0u);
    EXPECT_EQ(effect.GetIOFrames(), 0u);
    EXPECT_EQ(effect.GetLocksCount(), locks);
  }
}

TEST(EffectBuffers, BuffersAreZeroedAndTheirSizeIsAnswered) {
  TestEffect effect;
  ASSERT_EQ(effect.AllocateAudioBuffers(8, 2), 0);
  ASSERT_EQ(effect.AllocateAudioBuffers(6, 3), 0);  // the old sets go first
  EXPECT_EQ(effect.GetIOChannels(), 3u);
  for (UInt32 c = 0; c < 3; ++c)
    for (UInt32 i = 0; i < 6; ++i) {
      EXPECT_EQ(effect.GetInputBuffers()[c][i], 0.0f);
      EXPECT_EQ(effect.GetOutputBuffers()[c][i], 0.0f);
    }
  // The start values differ from the expected ones, so the check proves that all four are written.
  UInt32 first = 9, in = 0, out = 0, fourth = 0;
  EXPECT_EQ(effect.GetIOBufferSize(&first, &in, &out, &fourth), 0);
  EXPECT_EQ((std::vector<UInt32>{first, in, out, fourth}), (std::vector<UInt32>{0, 6, 6, 1}));
  EXPECT_EQ(effect.GetLocksCount(), 0);
  effect.DeallocateAudioBuffers();
  EXPECT_EQ(effect.GetIOFrames(), 0u);
  EXPECT_EQ(effect.GetInputBuffers(), nullptr);
}

TEST(EffectSampleRate, OnlyANewRateClearsTheHistory) {
  TestEffect effect;
  RecordingGUI gui;
  gui.SetManager(&effect);
  EXPECT_EQ(effect.GetSampleRate(), 44100.0f);
  EXPECT_EQ(effect.DoSetSampleRate(44100), 0);
  EXPECT_TRUE(gui.mHeard.empty());
  EXPECT_EQ(effect.DoSetSampleRate(48000), 0);
  EXPECT_EQ(effect.GetSampleRate(), 48000.0f);
  EXPECT_EQ(gui.mHeard, std::vector<SInt32>{kAudioProcCmd_ClearHistory});
  EXPECT_EQ(effect.GetLocksCount(), 0);
  // Through the processor's command: the GUIs hear the clearing, then the rate.
  gui.Clear();
  // The direct call above sent only the clearing; the command adds a notice of its own after it.
  UInt32 rate = 96000;
  EXPECT_EQ(effect.DoCommand(kAudioProcCmd_SetSampleRate, &rate), 0);
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kAudioProcCmd_ClearHistory, kAudioProcCmd_SetSampleRate}));
}

TEST(EffectCommands, ProgramCommandsNeedTheirParameter) {
  TestEffect effect;
  RecordingGUI gui;
  gui.SetManager(&effect);
  for (SInt32 command : {kAudioEffectCmd_SetProgram, kAudioEffectCmd_SetParameter, kAudioEffectCmd_SetProgramName})
    EXPECT_EQ(effect.DoCommand(command, nullptr), kResultBadValue) << command;
  EXPECT_TRUE(gui.mHeard.empty());

  UInt32 program = 1;
  EXPECT_EQ(effect.DoCommand(kAudioEffectCmd_SetProgram, &program), 0);
  // Parameter 2 is set in the current program, which is 1 since the command above; hence
  // Values()[1][2] below.
  CAudioEffect::SetParameterMsg value{2, 0.75f};
  EXPECT_EQ(effect.DoCommand(kAudioEffectCmd_SetParameter, &value), 0);
  EXPECT_EQ(effect.DoCommand(kAudioEffectCmd_SetProgramName, P255("Renamed")), 0);
  EXPECT_EQ(effect.mCurrent, 1);
  EXPECT_EQ(effect.Values()[1][2], 0.75f);
  EXPECT_EQ(effect.Names()[1], "Renamed");
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{129, 130, 131}));
  // What the effect refuses is not told.
  program = 7;
  // The effect has two programs, so 7 is refused and the notice count stays at 3.
  EXPECT_EQ(effect.DoCommand(kAudioEffectCmd_SetProgram, &program), kResultBadValue);
  EXPECT_EQ(gui.mHeard.size(), 3u);
}

// Sent as a command, a null URL answers 0 and changes nothing; the load and save functions called
// directly return error codes for it.
TEST(EffectCommands, FileCommandsWithoutAURLDoNothing) {
  TestEffect effect;
  RecordingGUI gui;
  gui.SetManager(&effect);
  const auto before = effect.Values();
  for (SInt32 command : {kAudioEffectCmd_LoadPreset, kAudioEffectCmd_SavePreset, kAudioEffectCmd_LoadBank,
                         kAudioEffectCmd_SaveBank, kAudioEffectCmd_LoadDefaultBank, kAudioEffectCmd_Idle})
    EXPECT_EQ(effect.DoCommand(command, nullptr), 0) << command;
  EXPECT_EQ(effect.Values(), before);
  EXPECT_EQ(effect.mSetChunks, 0);
  // The calls themselves: no URL is a missing argument; a bank must name a file.
  EXPECT_EQ(effect.DoSavePreset(static_cast<CFURLRef>(nullptr)), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(effect.DoSaveBank(static_cast<CFURLRef>(nullptr)), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(effect.DoLoadPreset(static_cast<CFURLRef>(nullptr)), static_cast<SInt16>(err_NilPointer));
  // DoLoadBank also takes a stream, so the cast picks the overload. Its URL form answers a null
  // with an assertion code, unlike its stream form below.
  EXPECT_EQ(effect.DoLoadBank(static_cast<CFURLRef>(nullptr)), static_cast<SInt16>(err_AssertFailed));
  EXPECT_EQ(effect.DoLoadBank(static_cast<CXStream*>(nullptr)), static_cast<SInt16>(err_NilPointer));
}

TEST(EffectPrograms, TheNamesListHoldsEveryProgramInOrder) {
  TestEffect effect('tEff', 3, 1);
  LArray list(sizeof(Str255));
  Str255 stale;
  P255 old("stale");
  std::memcpy(stale, old.bytes, sizeof stale);
  // An item already in the list: the count of 3 below, not 4, shows that the list is emptied
  // before it is filled.
  list.AddItem(stale);
  ASSERT_EQ(effect.GetProgramNamesList(&list), 0);
  ASSERT_EQ(list.GetCount(), 3u);
  for (UInt32 i = 1; i <= 3; ++i) {
    Str255 name;
    // List positions start at 1, while the effect's program indexes start at 0.
    ASSERT_TRUE(list.FetchItemAt(ArrayIndexT(i), name));
    EXPECT_EQ(FromP(name), "Program " + std::to_string(i));
  }
  EXPECT_EQ(effect.GetProgramNamesList(nullptr), static_cast<SInt16>(err_NilPointer));
}

TEST(EffectPrograms, TheBaseAnswersLikeAnEffectWithNothing) {
  // The base class itself, not the test effect: it has no programs and answers several calls with
  // kResultNotImplemented, yet asking for the names list succeeds and leaves it empty.
  CAudioEffect effect;
  Str255 name;
  EXPECT_EQ(effect.GetEffUniqueID(), UInt32('xxxx'));
  EXPECT_EQ(effect.GetEffectType(), kEffectTypeEffect);
  EXPECT_EQ(effect.GetProjectClientIDCode(), UInt32('aEff'));
  EXPECT_EQ(effect.GetEffectName(name), kResultNotImplemented);
  EXPECT_EQ(effect.DoSetCurrentProgram(0), kResultNotImplemented);
  EXPECT_EQ(effect.GetNumOfPrograms(), 0);
  EXPECT_TRUE(effect.ItIsLoopCompatible());
  LArray list(sizeof(Str255));
  EXPECT_EQ(effect.GetProgramNamesList(&list), 0);
  EXPECT_EQ(list.GetCount(), 0u);
}

}  // namespace
}  // namespace tph::test
