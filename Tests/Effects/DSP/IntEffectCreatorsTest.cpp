// The built-in effects of the slots' index table, made through a slot with the effect hosting's host:
// the class, name and filter type of every index, the rate given, and the index without an effect.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>

#include "AudioEngine/CAudioEffectControl.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Checks the table from effect index to effect by making each listed effect through a slot, then
// two more directly by kind, then trying kinds and indices that have none. The creators and the
// slot host are installed through static calls, so they outlast the fixture object and TearDown
// has to take them out again for the tests that follow.
class IntEffectCreatorsTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterIntEffectCreators();
    RegisterIntEffectCreators();  // again: nothing changes
    CEffectSlotHost::Install();
  }
  void TearDown() override {
    CAudioEffectHost::Install(nullptr);
    CAudioEffectCreators::Clear();
  }
};

TEST_F(IntEffectCreatorsTest, EveryIndexMakesItsEffectAtTheSlotsRate) {
  struct Row {
    SInt32 index;
    const char* name;
    SInt32 filterType;  // -1: not the state-variable filter
  };
  // Indices 11 to 15 share one class and differ in filter type; the types don't run in order, as
  // 14 gives 4 and 15 gives 3.
  const Row rows[] = {
      {6, "CEfxParametricFilter", -1}, {7, "CEfx7BandsEQ", -1},     {8, "CEfxReverbFDN", -1},
      {9, "CEfxChorus", -1},           {11, "CEfxSVFilter", 0},     {12, "CEfxSVFilter", 1},
      {13, "CEfxSVFilter", 2},         {14, "CEfxSVFilter", 4},     {15, "CEfxSVFilter", 3},
      {16, "CEfxStereoizer", -1},      {17, "CEfxDelayWFbk", -1},   {18, "CEfxDualDelayWFbk", -1},
      {19, "CEfxMultiTapDelayWFbk", -1}, {20, "CEfxReverbPAllPass", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    CAudioEffectControl slot;
    ASSERT_EQ(slot.Initialize(0, 512), 0);
    UInt32 rate = 48000;
    // Must precede the creation, as the check below expects the new effect to have this rate
    // already.
    slot.DoCommand(kAudioProcCmd_SetSampleRate, &rate);
    CAudioEffectControl::NewEffectMsg message{kAudioEffectTypeIntEffect, row.index};
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_NewEffect, &message), 0);
    CAudioIOProcessor* effect = slot.GetAudioEffect();
    ASSERT_NE(effect, nullptr);
    // The text of a type name depends on the compiler and may carry namespace or length marks, so
    // the class name is searched for within it.
    EXPECT_NE(std::string(typeid(*effect).name()).find(row.name), std::string::npos) << typeid(*effect).name();
    if (row.filterType >= 0) {
      auto* filter = dynamic_cast<CEfxSVFilter*>(effect);
      ASSERT_NE(filter, nullptr);
      EXPECT_EQ(filter->GetFilterType(), UInt32(row.filterType));
    }
    EXPECT_EQ(dynamic_cast<CAudioEffect*>(effect)->GetSampleRate(), 48000.0f);
    Str255 name;
    ASSERT_EQ(slot.GetAudioEffectName(name), 0);
    // A Str255 keeps its length in byte 0, so this means the name isn't empty.
    EXPECT_GT(name[0], 0);
    EXPECT_EQ(slot.GetAudioEffectID(), row.index);
    EXPECT_TRUE(slot.IsAudioGeneratorOn());
  }
  // by kind: the Mix and the loop cross-fader, for their makers to initialize
  for (const auto& [kind, name] : {std::pair{kAudioEffectKindMix, "CEfxMix"}, std::pair{kAudioEffectKindXFadeLoop, "CEfxXFadeLoop"}}) {
    CAudioEffect* effect = nullptr;
    ASSERT_EQ(CAudioEffectCreators::NewEffect(kind, 44100, &effect), 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(std::string(typeid(*effect).name()).find(name), std::string::npos) << typeid(*effect).name();
    // No slot holds this effect, so the test releases it itself.
    effect->Release(nullptr);
  }
  CAudioEffect* none = nullptr;
  EXPECT_EQ(CAudioEffectCreators::NewEffect('none', 44100, &none), kAudioEffectCtrlNoIntEffect);
  EXPECT_EQ(none, nullptr);
  // The gap between 9 and 11, then the neighbours just below the first index, 6, and just above
  // the last, 20.
  for (SInt32 missing : {10, 5, 21}) {
    SCOPED_TRACE(missing);
    CAudioEffectControl slot;
    ASSERT_EQ(slot.Initialize(0, 512), 0);
    CAudioEffectControl::NewEffectMsg message{kAudioEffectTypeIntEffect, missing};
    // Queued before the command that fails; the pending count of zero at the end shows that the
    // answer was used.
    TBTest::Alert(1);
    EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_NewEffect, &message), kAudioEffectCtrlNoIntEffect);
    EXPECT_FALSE(slot.IsAudioEffectLoaded());
    EXPECT_EQ(TBTest::PendingAnswers(), 0u);
  }
}

}  // namespace
}  // namespace tph::test
