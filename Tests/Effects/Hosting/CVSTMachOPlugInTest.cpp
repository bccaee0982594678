// Loading a VST 2 plug-in from its shared object: the order the plug-in hears the host in, the records the
// test modules declare taken as they are (an entry of the older name, a plug-in that refuses old hosts or
// does not identify itself), the buffers and latency line sized from the plug-in, and the refusals, each
// with one alert and no plug-in left; a loaded plug-in is closed exactly once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Files/Files.h"
#include "Files/Resources/Resources.h"
#include "Support/CaseName.h"
#include "System/TextUtils.h"
#include "TestPlugInModules.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// A Str255 keeps its length in byte 0 and has no terminator, so the bytes {3, 'x', 'y', 'z'}
// become "xyz". Copying by count also keeps any zero byte inside the text.
std::string Text(ConstStr255Param inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

// Reads the expected wording from the string list itself, so the refusal tests compare against the
// resource and hold no copy of the text.
std::string AlertText(SInt16 inItem) {
  Str255 text;
  GetIndString(text, kVSTLoadAlertList, inItem);
  return Text(text);
}

// The dispatcher calls a module heard, in order, leaving out effIdentify.
std::vector<SInt32> Heard(const Module& inModule) {
  std::vector<SInt32> opcodes;
  // Direction 0 marks host-to-plug-in calls; the log also holds the plug-in's calls to the host,
  // which must not mix into the order.
  for (SInt32 n = 0; n < inModule.mLog->count; ++n)
    if (inModule.mLog->calls[n].direction == 0 && inModule.mLog->calls[n].opcode != effIdentify)
      opcodes.push_back(inModule.mLog->calls[n].opcode);
  return opcodes;
}

struct LoadCase {
  const char* name;
  const char* path;
  const char* stem;
  // Not always the plug-in's own count: the mono row expects 2, the row with six inputs and eight
  // outputs expects 8.
  UInt32 channels;  // of the buffer sets
  SInt16 type;
  bool latency;
  // 0 for the plug-in that does not identify itself; its load must still succeed.
  VstIntPtr identify;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const LoadCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(VSTLoadTest, OpensInTheHostsOrderWithBuffersForItsChannels) {
  const LoadCase& row = GetParam();
  Module& module = Loaded(row.path);
  // The log belongs to the module and outlives each instance, so calls left by earlier tests would
  // spoil the exact list and the counts below.
  module.ClearLog();
  {
    // The inner scope ends the instance's life before the last two checks: effClose is counted 0
    // times at its end and once after the destructor.
    CVSTMachOPlugIn instance;
    const FSSpec spec = SpecOf(row.path);
    ASSERT_EQ(instance.Load(&spec, 48000.0f), 0);
    ASSERT_NE(instance.GetPlugIn(), nullptr);
    // Comparing whole vectors checks the order and also that no other opcode was sent; effIdentify
    // is filtered out by Heard and counted separately below.
    EXPECT_EQ(Heard(module), (std::vector<SInt32>{effSetSampleRate, effSetBlockSize, effOpen}));
    EXPECT_EQ(module.Calls(0, effSetSampleRate)[0].opt, 48000.0f);
    EXPECT_EQ(module.Calls(0, effSetBlockSize)[0].value, 8192);
    EXPECT_EQ(module.Calls(0, effIdentify).size(), 1u);
    EXPECT_EQ(instance.GetIdentifyAnswer(), row.identify);
    EXPECT_EQ(instance.GetIOChannels(), row.channels);
    EXPECT_EQ(instance.GetIOFrames(), 8192u);
    EXPECT_EQ(instance.GetEffectType(), row.type);
    EXPECT_EQ(instance.HasIOLatencyDelay(), row.latency);
    EXPECT_EQ(instance.GetSampleRate(), 48000.0f);
    EXPECT_EQ(instance.GetTimeInfo()->sampleRate, 48000.0);
    EXPECT_EQ(instance.GetNumOfInputs(), instance.GetPlugIn()->numInputs);
    ASSERT_NE(instance.GetInputEventQueue(), nullptr);
    EXPECT_EQ(instance.GetInputEventQueue()->GetCapacity(), 4096u);
    Str255 name = {};
    EXPECT_EQ(instance.GetEffectName(name), 0);
    EXPECT_EQ(Text(name), row.stem);
    // The plug-in's folder, as the plug-in asks for it.
    const auto* folder = reinterpret_cast<const char*>(module.mHostCall(audioMasterGetDirectory, 0, 0, nullptr, 0.0f));
    ASSERT_NE(folder, nullptr);
    const std::string path = row.path;
    // The folder comes without a trailing slash: "/a/b/x.so" is cut at its last slash to "/a/b".
    EXPECT_EQ(std::string(folder), path.substr(0, path.find_last_of('/')));
    EXPECT_EQ(module.Dispatched(effClose), 0u);
  }
  EXPECT_EQ(module.Dispatched(effClose), 1u);
  // The same question that gave the folder above now gets 0, because the closed instance no longer
  // answers for the plug-in's record.
  EXPECT_EQ(module.mHostCall(audioMasterGetDirectory, 0, 0, nullptr, 0.0f), 0);
}

const LoadCase kLoads[] = {
    {"gain", TVST_GAIN_PATH, "tvst_gain", 2, kEffectTypeEffect, false, kEffectIdentifyAnswer},
    {"synth by its older entry", TVST_SYNTH_PATH, "tvst_synth", 2, kEffectTypeInstrument, false,
     kEffectIdentifyAnswer},
    {"mono with latency", TVST_MONO_PATH, "tvst_mono", 2, kEffectTypeEffect, true, kEffectIdentifyAnswer},
    {"six in eight out", TVST_WIDE_PATH, "tvst_wide", 8, kEffectTypeEffect, false, kEffectIdentifyAnswer},
    {"needing the current host", TVST_OLDHOST_PATH, "tvst_oldhost", 2, kEffectTypeEffect, false,
     kEffectIdentifyAnswer},
    {"not identifying itself", TVST_NOIDENT_PATH, "tvst_noident", 2, kEffectTypeEffect, false, 0},
};

// GoogleTest allows no spaces in test names, so the readable row names pass through CaseName; the
// results must stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(Modules, VSTLoadTest, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<LoadCase>& info) { return CaseName(info.param.name); });

TEST(VSTLoadRateTest, NoRateGivenTakesTheDriversRate) {
  Module& module = Gain();
  module.ClearLog();
  CVSTMachOPlugIn instance;
  const FSSpec spec = SpecOf(TVST_GAIN_PATH);
  // A rate of 0 stands for "none given"; the load must replace it before the plug-in and the time
  // record see it.
  ASSERT_EQ(instance.Load(&spec, 0.0f), 0);
  // Without an audio driver the router answers 44100.
  ASSERT_EQ(module.Calls(0, effSetSampleRate).size(), 1u);
  EXPECT_EQ(module.Calls(0, effSetSampleRate)[0].opt, 44100.0f);
  EXPECT_EQ(instance.GetTimeInfo()->sampleRate, 44100.0);
}

// Result and alert are separate columns because they vary by cause: a missing entry has its own
// code and text, while the other three rows share one pair.
struct RefusalCase {
  const char* name;
  const char* path;
  SInt16 result;
  SInt16 alertItem;
};

void PrintTo(const RefusalCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(VSTRefusalTest, ShowsOneAlertAndLeavesNoPlugIn) {
  const RefusalCase& row = GetParam();
  CVSTMachOPlugIn instance;
  const FSSpec spec = SpecOf(row.path);
  // The alert log may already hold entries from earlier tests, so the check is for growth by
  // exactly one, not for a size of one.
  const size_t before = TBTest::AlertLog().size();
  TBTest::Alert(1);
  EXPECT_EQ(instance.Load(&spec, 44100.0f), row.result);
  // Fatal on purpose: back() on an empty log would be undefined behaviour.
  ASSERT_EQ(TBTest::AlertLog().size(), before + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, AlertText(row.alertItem));
  EXPECT_EQ(instance.GetPlugIn(), nullptr);
  EXPECT_EQ(instance.GetHostHandle(), 0);
  EXPECT_EQ(instance.GetIOChannels(), 0u);
  EXPECT_FALSE(instance.HasIOLatencyDelay());
  EXPECT_EQ(instance.GetNumOfInputs(), 0);
  EXPECT_EQ(instance.GetEffUniqueID(), 0u);
  // It answers as an instance without a plug-in.
  Str255 text;
  instance.GetParameterName(0, text);
  EXPECT_EQ(Text(text), " - ");
  instance.GetProgramName(0, text);
  EXPECT_EQ(Text(text), "Untitled");
  // Turning on succeeds even without a plug-in, so the refusal below comes from the processing
  // call.
  ASSERT_EQ(instance.DoTurnOn(1), 0);
  float left[16] = {}, right[16] = {};
  float* buffers[2] = {left, right};
  // Starts at 9 so that the final 0 proves the call wrote the count, even though it processed
  // nothing.
  UInt32 done = 9;
  EXPECT_EQ(instance.ProcessAudioBuffers(0, buffers, buffers, 2, 16, &done, 0, 44100.0f, 1),
            kResultCycleNotProcessed);
  EXPECT_EQ(done, 0u);
}

const RefusalCase kRefusals[] = {
    {"no entry", TVST_NOENTRY_PATH, kVSTPlugInRefused, kVSTNoEntryItem},
    {"bad magic", TVST_BADMAGIC_PATH, kResultErrorShown, kVSTLoadFailedItem},
    {"a hundred thousand inputs", TVST_HUGE_PATH, kResultErrorShown, kVSTLoadFailedItem},
    {"a text file", TVST_NOT_ELF_PATH, kResultErrorShown, kVSTLoadFailedItem},
};

INSTANTIATE_TEST_SUITE_P(Modules, VSTRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return CaseName(info.param.name); });

// Uses the base class with the gain module, which CVSTMachOPlugIn loads in the tests above, so the
// refusal is due to the class and not to the file.
TEST(VSTRefusalUseTest, TheCodeFragmentFormLoadsNothing) {
  CVSTPlugIn instance;
  const FSSpec spec = SpecOf(TVST_GAIN_PATH);
  EXPECT_EQ(instance.Load(&spec, 44100.0f), kVSTPlugInRefused);
  EXPECT_EQ(instance.GetPlugIn(), nullptr);
}

TEST(VSTRefusalUseTest, NoFileIsABadValueAndAFailedLoadCanBeFollowedByAGoodOne) {
  CVSTMachOPlugIn instance;
  const size_t before = TBTest::AlertLog().size();
  TBTest::Alert(1);
  EXPECT_EQ(instance.Load(nullptr, 44100.0f), kResultErrorShown);
  ASSERT_EQ(TBTest::AlertLog().size(), before + 1);
  const TBTest::AlertEntry& alert = TBTest::AlertLog().back();
  EXPECT_EQ(alert.message, AlertText(kVSTLoadFailedItem));
  // The number is looked for in both texts joined, so the test does not depend on which of them
  // carries it.
  EXPECT_NE((alert.message + alert.explanation).find("2397"), std::string::npos) << alert.explanation;
  // Prefilled with a three-character name, so a length of 0 afterwards shows that the failing call
  // clears the caller's string.
  Str255 name = {3, 'x', 'y', 'z'};
  EXPECT_EQ(instance.GetEffectName(name), kResultMissingObject);
  EXPECT_EQ(name[0], 0);

  const FSSpec spec = SpecOf(TVST_GAIN_PATH);
  // Reuses the instance that just failed: a refused load must leave no state behind that blocks
  // the next one.
  ASSERT_EQ(instance.Load(&spec, 44100.0f), 0);
  EXPECT_NE(instance.GetPlugIn(), nullptr);
}

}  // namespace
}  // namespace tph::test
