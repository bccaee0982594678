// The normalize-to sheet as the user meets it in the editor: Normalize To… on a file of the sandbox, with
// the program's offline-effect maker and sheet behind the editor's seams, the framework's previewers, the
// master bus on a test device (manual clock, output captured) and the full offline engine. The figures the
// editor measured, the preview through the effect following the slider from one cycle to the next, OK as
// one undo step that brings the peak to the level (so sox reads the saved file too; the marker at the peak
// when asked for), undo giving back every sample, Cancel leaving the file, the loop mode and the cycle as
// they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "EffectsOnFilesTestSupport.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"
#include "GUI/Effects/CXOfflineEffectSheet.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "Support/ToolRunner.h"

namespace effects_test {
namespace {

constexpr UInt32 kFrames = 100000;
constexpr UInt32 kPeakFrame = 88200;  // 2 s at 44.1 kHz
constexpr SInt16 kLeft = 3277;        // about 0.1
constexpr SInt16 kRight = -1638;      // about -0.05
constexpr SInt16 kPeak = 16384;       // 0.5

class NormalizeToOnFilesTest : public EffectsOnFilesTest {
protected:
  void SetUp() override {
    EffectsOnFilesTest::SetUp();
    if (HasFatalFailure()) return;
    // Low constant channels with one peak of 0.5 at 2 s on the left.
    std::vector<std::vector<SInt16>> channels{std::vector<SInt16>(kFrames, kLeft), std::vector<SInt16>(kFrames, kRight)};
    channels[0][kPeakFrame] = kPeak;
    OpenDocument("song.wav", channels);
  }

  CXEfxNormalizeToGUI* Pane() {
    CXOffLineEfxPlugDLG* sheet = DocSheet();
    return sheet != nullptr ? dynamic_cast<CXEfxNormalizeToGUI*>(sheet->GetAudioEffectGUI()) : nullptr;
  }
  CEfxNormalizeTo* Effect() { return Pane() != nullptr ? dynamic_cast<CEfxNormalizeTo*>(Pane()->GetAudioEffect()) : nullptr; }
  // Normalize To… on the whole file; the sheet it shows.
  CXOffLineEfxPlugDLG* NormalizeTo() {
    CAudioSelection all(2, 0, kFrames);
    PlayerSelectionParams params{&all, 0};
    Sample().DoCommand(kPlayerCmd_SetSelection, &params);
    EXPECT_TRUE(mDoc->ObeyCommand(2029, nullptr));
    TBTest::RunUntilIdle();
    return DocSheet();
  }
  // The slider moved by the user to a level of its table (its message, as the slider sends it).
  void MoveSliderTo(double inLevel) {
    CXStandardSlider* slider = Pane()->GetLevelSlider();
    ASSERT_NE(slider, nullptr);
    SliderValueMsg message{slider->ConvertTableValue(inLevel), inLevel, 0};
    Pane()->ListenToMessageFromController(kCXEfxNormalizeToSlider, &message);
  }
  // The largest magnitude of the left channel captured in that many cycles.
  float PlayedLeftLevel(UInt32 inCycles) {
    const std::vector<float> out = Play(inCycles);
    float level = 0.0f;
    for (size_t i = 0; i < out.size(); i += 2) level = std::max(level, std::fabs(out[i]));
    return level;
  }
};

TEST_F(NormalizeToOnFilesTest, TheSheetShowsTheSelectionsFiguresAndStartsAtThePeaksOwnLevel) {
  CXOffLineEfxPlugDLG* sheet = NormalizeTo();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->IsBuilt());
  ASSERT_NE(Pane(), nullptr);
  EXPECT_TRUE(mHandler.obeyed.empty());
  struct Figure {
    SInt32 id;
    const char* text;
  };
  for (const Figure& f : {Figure{kCXEfxNormalizeToPeakFrame, "88200"}, Figure{kCXEfxNormalizeToPeakTime, "00:00:02:000"},
                          Figure{kCXEfxNormalizeToPeak, "0.50"}, Figure{kCXEfxNormalizeToPeakdB, "-6.02"},
                          Figure{kCXEfxNormalizeToClipped, "0"}}) {
    EXPECT_EQ(TextOf(Pane()->GetFigure(f.id)), f.text) << f.id;
  }
  EXPECT_NEAR(Pane()->GetLevelSlider()->GetSliderTableValue(), -6.02, 0.005);
  // Neither programs nor a dry/wet pair for this effect.
  EXPECT_FALSE(IsControlVisible(sheet->FindControlByID(kCXOffLineEfxProgramsSignature, kCXOffLineEfxPrograms)));
  EXPECT_FALSE(IsControlVisible(sheet->FindControlByID(kCXOffLineEfxBalanceSignature, kCXOffLineEfxBalanceSlider)));
  PressButton(*sheet, kCXOffLineEfxCancel);
}

TEST_F(NormalizeToOnFilesTest, ThePreviewPlaysTheSelectionThroughTheEffectAndHearsTheSliderInTheNextCycle) {
  CXOffLineEfxPlugDLG* sheet = NormalizeTo();
  ASSERT_NE(sheet, nullptr);
  // The user plays the preview with the transport's play button.
  CXToggleButton* play = sheet->GetTransport()->GetPlayButton();
  ASSERT_NE(play, nullptr);
  HIRect bounds{};
  HIViewGetBounds(play->GetViewRef(), &bounds);
  TBTest::ClickAt(play->GetViewRef(), HIPoint{CGRectGetMidX(bounds), CGRectGetMidY(bounds)});
  TBTest::RunUntilIdle();
  EXPECT_EQ(sheet->GetPreviewer()->GetPlayingState(), kTransportPlaying);
  const float before = PlayedLeftLevel(4);
  EXPECT_NEAR(before, float(kLeft) / 32768.0f, 1e-4f) << "the selection at gain 1.0";
  MoveSliderTo(0.0);
  ASSERT_NE(Effect(), nullptr);
  EXPECT_NEAR(Pane()->GetLevelSlider()->GetSliderTableValue(), 0.0, 1e-6) << "the slider took the effect's echo";
  const float after = PlayedLeftLevel(1);
  EXPECT_NEAR(after / before, 2.0f, 1e-4f) << "the next cycle carries the new gain";
  PressButton(*sheet, kCXOffLineEfxCancel);
  EXPECT_EQ(Read(), mOpened) << "the preview changed nothing in the file";
}

TEST_F(NormalizeToOnFilesTest, OKAppliesTheLevelAsOneUndoStepWithThePeakMarkedAndUndoGivesEverySampleBack) {
  const UInt32 steps = Steps();
  CXOffLineEfxPlugDLG* sheet = NormalizeTo();
  ASSERT_NE(sheet, nullptr);
  MoveSliderTo(-3.0);
  Click(Pane()->GetCheckBox()->GetControlRef());  // "Mark the peak"
  PressButton(*sheet, kCXOffLineEfxOK);
  EXPECT_EQ(DocSheet(), nullptr);
  EXPECT_EQ(Steps(), steps + 1);

  const Channels now = Read();
  const double gain = std::pow(10.0, -3.0 / 20.0) / (double(kPeak) / 32768.0);
  EXPECT_NEAR(20.0 * std::log10(std::fabs(now.left[kPeakFrame])), -3.0, 0.01);
  for (UInt32 i : {0u, 1000u, kPeakFrame - 1, kFrames - 1}) {
    EXPECT_NEAR(now.left[i], mOpened.left[i] * gain, 1.0 / 32768.0) << i;
    EXPECT_NEAR(now.right[i], mOpened.right[i] * gain, 1.0 / 32768.0) << i;
  }
  ASSERT_EQ(Sample().GetNumOfGenericMarkers(), 1u);
  EXPECT_EQ(Sample().GetGenericMarkerAtIndex(1)->GetPosition(), kPeakFrame);

  // Saved, the file peaks at the level as sox reads it too.
  ASSERT_EQ(mDoc->DoSave(), noErr);
  if (tph::test::HaveTool("sox")) {
    const std::string stat = tph::test::RunCommand("sox '" + Path("song.wav") + "' -n stat 2>&1");
    const size_t at = stat.find("Maximum amplitude:");
    ASSERT_NE(at, std::string::npos) << stat;
    const double peak = std::strtod(stat.c_str() + at + std::strlen("Maximum amplitude:"), nullptr);
    EXPECT_NEAR(20.0 * std::log10(peak), -3.0, 0.01) << stat;
  }

  EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));
  EXPECT_EQ(Read(), mOpened) << "undo gives back every sample";
}

TEST_F(NormalizeToOnFilesTest, CancelLeavesTheFileTheLoopModeAndTheCycleAsTheyWere) {
  SInt32 off = 0;
  Sample().DoCommand(kTransportCmd_SetCycleOnOff, &off);
  const SInt16 loopMode = Sample().GetAudioLoopMode();
  const UInt32 steps = Steps();
  CXOffLineEfxPlugDLG* sheet = NormalizeTo();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(Sample().IsCycleON()) << "the preview cycles through the selection";
  MoveSliderTo(0.0);
  PressButton(*sheet, kCXOffLineEfxCancel);
  EXPECT_EQ(DocSheet(), nullptr);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Read(), mOpened);
  EXPECT_FALSE(Sample().IsCycleON());
  EXPECT_EQ(Sample().GetAudioLoopMode(), loopMode);
  EXPECT_EQ(Sample().GetNumOfGenericMarkers(), 0u);
}

}  // namespace
}  // namespace effects_test
