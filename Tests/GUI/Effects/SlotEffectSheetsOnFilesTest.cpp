// The real-time effects of the slots applied to a selection from the editor's Effects menu, on real
// files: every command's sheet over its effect (the one a slot makes for its index, the filter of its
// type), heard in the preview, applied with OK as one undo step that changes the file and that undo
// gives back; the same on a one-channel file, through the effects' one-channel panes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "EffectsOnFilesTestSupport.h"

namespace effects_test {
namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 3 / 2;

// Noise at about a quarter of full scale, the same on every run; the right channel a little quieter.
std::vector<std::vector<SInt16>> Noise(UInt16 inChannels) {
  std::vector<std::vector<SInt16>> channels(inChannels, std::vector<SInt16>(kFrames));
  UInt32 state = 12345;
  for (UInt32 i = 0; i < kFrames; ++i) {
    for (UInt16 c = 0; c < inChannels; ++c) {
      state = state * 1664525u + 1013904223u;
      channels[c][i] = SInt16((SInt32(state >> 16) - 32768) / (4 + c));
    }
  }
  return channels;
}

struct Command {
  SInt32 command;
  SInt32 identifier;
};
// The menu's commands and the identifiers they ask for.
constexpr Command kCommands[] = {{3501, 9},  {3502, 16}, {3503, 17}, {3504, 18}, {3505, 19},
                                 {3506, 8},  {3507, 20}, {3551, 11}, {3552, 13}, {3553, 14},
                                 {3554, 12}, {3555, 15}, {3556, 6},  {3557, 7}};

class SlotEffectSheetsOnFilesTest : public EffectsOnFilesTest {
protected:
  void SetUp() override {
    RegisterIntEffectCreators();
    EffectsOnFilesTest::SetUp();
  }

  // The effect a slot makes for the identifier, for comparison.
  static CAudioEffect* SlotEffect(SInt32 inIdentifier) {
    CAudioEffect* effect = nullptr;
    CAudioEffectCreators::Pane pane;
    EXPECT_EQ(CAudioEffectCreators::NewIntEffect(inIdentifier, kRate, &effect, &pane), noErr);
    return effect;
  }
  static bool SameEffect(CAudioEffect& inShown, SInt32 inIdentifier) {
    CAudioEffect* made = SlotEffect(inIdentifier);
    if (made == nullptr) return false;
    bool same = typeid(inShown) == typeid(*made);
    auto* shownFilter = dynamic_cast<CEfxSVFilter*>(&inShown);
    auto* madeFilter = dynamic_cast<CEfxSVFilter*>(made);
    if (same && shownFilter != nullptr) same = shownFilter->GetFilterType() == madeFilter->GetFilterType();
    made->Release(nullptr);
    return same;
  }
  // The equalisers start flat: a band raised so that they change the sound.
  static void RaiseABand(CAudioEffect& ioEffect) {
    if (dynamic_cast<CEfx7BandsEQ*>(&ioEffect) != nullptr) {
      for (UInt32 channel : {0u, 1u}) {
        CEfx7BandsEQ::EQChannelGainMsg band{channel, 2, 6.0f};
        EXPECT_EQ(ioEffect.DoCommand(kEfx7BandsEQCmd_SetChannelGain, &band), 0);
      }
    }
    if (dynamic_cast<CEfxParametricFilter*>(&ioEffect) != nullptr) {
      CEfxParametricFilter::EQPrmMsg gain{1, 6.0f};
      EXPECT_EQ(ioEffect.DoCommand(kEfxParametricCmd_SetGain, &gain), 0);
    }
  }
  UInt32 Position() { return mDoc->GetUndoRedoManager()->GetCurrentActionIndex(); }

  // The command chosen over the whole file, its effect checked and heard, applied with OK.
  void Apply(const Command& inCommand, bool inExpectHeard) {
    SCOPED_TRACE(inCommand.command);
    Select(0, kFrames);
    const UInt32 before = Position();
    EXPECT_TRUE(mDoc->ObeyCommand(inCommand.command, nullptr));
    TBTest::RunUntilIdle();
    CAudioEffect* effect = SheetEffect();
    ASSERT_NE(effect, nullptr) << "no sheet over an effect";
    EXPECT_TRUE(SameEffect(*effect, inCommand.identifier));
    RaiseABand(*effect);
    if (inExpectHeard) {
      float loudest = 0.0f;
      for (float s : PreviewThroughSheet(16)) loudest = std::max(loudest, std::fabs(s));
      EXPECT_GT(loudest, 0.02f) << "the preview is heard through the effect";
    }
    const size_t alerts = TBTest::AlertLog().size();
    PressButton(*DocSheet(), kCXOffLineEfxOK);
    for (size_t i = alerts; i < TBTest::AlertLog().size(); ++i)
      ADD_FAILURE() << TBTest::AlertLog()[i].message << " / " << TBTest::AlertLog()[i].explanation;
    EXPECT_EQ(DocSheet(), nullptr);
    EXPECT_EQ(Position(), before + 1) << "one undo step";
  }
  void UndoGivesTheFileBack() {
    EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));
    EXPECT_EQ(Read(), mOpened) << "undo gives back every sample";
  }
};

TEST_F(SlotEffectSheetsOnFilesTest, EveryCommandAppliesItsEffectToAStereoFileAsOneUndoStep) {
  OpenDocument("noise.wav", Noise(2));
  for (const Command& command : kCommands) {
    Apply(command, true);
    EXPECT_NE(Read(), mOpened) << command.command << " changed nothing";
    UndoGivesTheFileBack();
  }
}

TEST_F(SlotEffectSheetsOnFilesTest, EveryCommandAppliesItsEffectToAOneChannelFile) {
  OpenDocument("mono.wav", Noise(1));
  for (const Command& command : kCommands) {
    Apply(command, false);
    UndoGivesTheFileBack();
  }
}

TEST_F(SlotEffectSheetsOnFilesTest, CancelLeavesTheFileAsItWas) {
  OpenDocument("noise.wav", Noise(2));
  Select(0, kFrames);
  EXPECT_TRUE(mDoc->ObeyCommand(3503, nullptr));
  TBTest::RunUntilIdle();
  ASSERT_NE(DocSheet(), nullptr);
  const UInt32 before = Position();
  PressButton(*DocSheet(), kCXOffLineEfxCancel);
  EXPECT_EQ(DocSheet(), nullptr);
  EXPECT_EQ(Position(), before);
  EXPECT_EQ(Read(), mOpened);
}

}  // namespace
}  // namespace effects_test
