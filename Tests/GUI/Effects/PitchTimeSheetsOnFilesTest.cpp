// The pitch and time sheets on a real file: a 10-s stereo 440 Hz tone in the editor, the program's maker
// and sheet, the test device at 44.1 kHz with 512-frame buffers (the blocks the grain effects run in).
// A one-channel selection asks to take both channels and, declined, makes nothing; Pitch Change down an
// octave gives 220 Hz twice as long, Frequency Shifting up an octave 880 Hz within one grain of the
// length, Time Stretching at 1.25 eight seconds, as long as sox's tempo 1.25 within one grain; each one
// undo step that undo gives back, each previewed through its effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "Effects/DSP/CEfxPitchChanger.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Effects/DSP/DriverBlock.h"
#include "EffectsOnFilesTestSupport.h"
#include "Support/ToneFrequency.h"
#include "Support/ToolRunner.h"

namespace effects_test {
namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = 10 * kRate;
constexpr UInt32 kBlock = 512;

std::vector<std::vector<SInt16>> Tone(UInt32 inFrames, double inHertz) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
  for (UInt32 i = 0; i < inFrames; ++i)
    channels[0][i] = channels[1][i] = SInt16(std::lround(16000.0 * std::sin(2.0 * M_PI * inHertz * i / kRate)));
  return channels;
}

// The frequency of a tone between two frames, the ends left out, where a grain effect starts and stops.
double Frequency(const std::vector<float>& inSamples, size_t inFrom, size_t inTo) {
  return tph::test::ToneFrequency(inSamples, inFrom, inTo, kRate);
}

class PitchTimeSheetsOnFilesTest : public EffectsOnFilesTest {
protected:
  UInt32 DeviceFrames() const override { return kBlock; }
  void SetUp() override {
    EffectsOnFilesTest::SetUp();
    if (HasFatalFailure()) return;
    mDriver.emplace(kBlock);
    OpenDocument("tone.wav", Tone(kFrames, 440.0));
  }
  void CloseDocuments() override {
    EffectsOnFilesTest::CloseDocuments();
    mDriver.reset();
  }
  CAudioEffect* Effect() { return SheetEffect(); }
  // The user plays the preview for a few cycles: the loudest sample heard.
  float Preview(UInt32 inCycles) {
    float loudest = 0.0f;
    for (float s : PreviewThroughSheet(inCycles)) loudest = std::max(loudest, std::fabs(s));
    return loudest;
  }
  // The whole tone through a command's sheet, set by the step given, applied with OK: the file then.
  Channels Apply(SInt32 inCommand, const std::function<void(CAudioEffect&)>& inSet) {
    Select(0, kFrames);
    const UInt32 steps = mDoc->GetUndoRedoManager()->GetCurrentActionIndex();
    EXPECT_TRUE(mDoc->ObeyCommand(inCommand, nullptr));
    TBTest::RunUntilIdle();
    if (DocSheet() == nullptr || Effect() == nullptr) {
      ADD_FAILURE() << inCommand << " showed no sheet over an effect";
      return {};
    }
    inSet(*Effect());
    EXPECT_GT(Preview(24), 0.1f) << "the preview is heard through the effect";
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(1);
    PressButton(*DocSheet(), kCXOffLineEfxOK);
    for (size_t i = alerts; i < TBTest::AlertLog().size(); ++i)
      ADD_FAILURE() << TBTest::AlertLog()[i].message << " / " << TBTest::AlertLog()[i].explanation;
    EXPECT_EQ(DocSheet(), nullptr);
    EXPECT_EQ(mDoc->GetUndoRedoManager()->GetCurrentActionIndex(), steps + 1) << "one undo step";
    return Read();
  }
  // The router's driver, whose output blocks the grain effects count in.
  std::optional<tph::test::DriverBlock> mDriver;

  void UndoGivesTheToneBack() {
    EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));
    EXPECT_EQ(Read(), mOpened) << "undo gives back every sample";
  }
};

TEST_F(PitchTimeSheetsOnFilesTest, AOneChannelSelectionAsksForBothAndDeclinedMakesNothing) {
  for (SInt32 command : {2261, 2262, 2263}) {
    SCOPED_TRACE(command);
    Select(0, kRate, 0);
    TBTest::Alert(2);
    mDoc->ObeyCommand(command, nullptr);
    TBTest::RunUntilIdle();
    EXPECT_EQ(DocSheet(), nullptr);
    EXPECT_EQ(Read(), mOpened);
  }
}

TEST_F(PitchTimeSheetsOnFilesTest, PitchChangeDownAnOctaveGivesTheToneAnOctaveLowerTwiceAsLong) {
  const Channels out = Apply(2261, [](CAudioEffect& e) {
    EXPECT_NE(dynamic_cast<CEfxPitchChanger*>(&e), nullptr);
    CEfxPitchChanger::SetPitchChangeMsg down{0.5, -12.0};
    EXPECT_EQ(e.DoCommand(kPitchChangerCmd_SetRatio, &down), 0);
  });
  // resampled like a tape run at half speed: twice as long
  ASSERT_EQ(out.left.size(), size_t(2 * kFrames));
  EXPECT_NEAR(Frequency(out.left, kRate, 2 * kFrames - kRate), 220.0, 1.0);
  UndoGivesTheToneBack();
}

TEST_F(PitchTimeSheetsOnFilesTest, FrequencyShiftingUpAnOctaveKeepsTheLengthWithinAGrain) {
  UInt32 grain = 0;
  const Channels out = Apply(2262, [&](CAudioEffect& e) {
    EXPECT_NE(dynamic_cast<CEfxRTFreqShifter*>(&e), nullptr);
    CEfxPitchChanger::SetPitchChangeMsg up{2.0, 12.0};
    e.DoCommand(kPitchChangerCmd_SetRatio, &up);
    grain = 17 * kBlock;  // the largest grain at this rate and block
  });
  EXPECT_LE(std::abs(long(out.left.size()) - long(kFrames)), long(grain));
  // each grain is joined to the next by a cross-fade that slips a part of a cycle: within 5 cents
  EXPECT_NEAR(Frequency(out.left, kRate, out.left.size() - kRate), 880.0, 880.0 * (std::exp2(5.0 / 1200.0) - 1.0));
  UndoGivesTheToneBack();
}

TEST_F(PitchTimeSheetsOnFilesTest, TimeStretchingAtOneAndAQuarterGivesEightSecondsAsSoxsTempo) {
  const Channels out = Apply(2263, [](CAudioEffect& e) {
    EXPECT_NE(dynamic_cast<CEfxRTTimeStretcher*>(&e), nullptr);
    double ratio = 1.25;
    e.DoCommand(kTimeStretcherCmd_SetRatio, &ratio);
  });
  constexpr long kGrain = 17 * kBlock;
  EXPECT_LE(std::abs(long(out.left.size()) - long(8 * kRate)), kGrain);
  EXPECT_NEAR(Frequency(out.left, kRate, out.left.size() - kRate), 440.0, 1.0) << "the pitch stays";
  if (tph::test::HaveTool("sox")) {
    const std::string stretched = Path("sox-tempo.wav");
    const std::string original = Wave("tone-original.wav", Tone(kFrames, 440.0));
    tph::test::RunCommand("sox '" + original + "' '" + stretched + "' tempo 1.25 2>&1");
    const std::string frames = tph::test::RunCommand("soxi -s '" + stretched + "' 2>&1");
    if (!frames.empty()) {
      EXPECT_LE(std::abs(long(out.left.size()) - std::atol(frames.c_str())), kGrain) << frames;
    }
  }
  UndoGivesTheToneBack();
}

}  // namespace
}  // namespace effects_test
