// The normalize pane made from the bundle's nib window "CXEfxNormalizeToGUI" and bound to a normalize
// effect of known figures: the texts it shows and where its slider starts, the slider's level as command
// 143 and the gain it gives, the effect's echo that sends nothing, the check box as command 145.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Effects/DSP/CEfxNormalizeTo.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Text/TextViewTestSupport.h"

namespace effects_test {
namespace {

// Checks a normalize pane against a live effect with a second listener attached, so a test can
// compare what the pane shows, what the effect applies and what was broadcast. A test starts with
// Bind, which makes the effect, the window and the pane in that order and attaches the listener
// last; the other helpers need that done first. Slider moves are handed to the pane, which
// commands the effect, and the effect's broadcast then brings the slider to its new level. Binding
// again takes the previous set down first.
class CXEfxNormalizeToGUITest : public EffectsTest {
protected:
  void CloseDocuments() override { Unbind(); }
  void Unbind() { UnbindPane(mWindow, mPane, mEffect, mHeard); }
  // The pane of the bundle's nib over an effect of these figures, another GUI listening to the effect.
  CXEfxNormalizeToGUI* Bind(const CEfxNormalizeTo::NormalizeToPrms& inPrms) {
    // The figures test binds once per row, so the previous window, pane and effect have to go
    // before mPane and mEffect are overwritten.
    Unbind();
    mEffect = new CEfxNormalizeTo();
    EXPECT_EQ(mEffect->Initialize(2, &inPrms), 0);
    mWindow = std::make_unique<CXWindow>(CFSTR("AudioEditor"), CFSTR("CXEfxNormalizeToGUI"));
    ControlRef placeholder = mWindow->FindControlByID(kCXEfxNormalizeToPlaceholder, kCXEfxNormalizeToPane);
    if (placeholder == nullptr) return nullptr;
    SInt32 error = 0;
    // The pane comes from the entry registered for its placeholder, not from its constructor. An
    // entry that makes another class gives null at the cast, and the caller's ASSERT_NE ends the
    // test.
    mPane = dynamic_cast<CXEfxNormalizeToGUI*>(CXEffectPanes::Find(kCXEfxNormalizeToPlaceholder)->create(placeholder, nullptr, &error));
    if (mPane == nullptr) return nullptr;
    EXPECT_EQ(mPane->SetManager(mEffect), 0);
    // Four bytes are kept of a parameter heard, enough for the float of the level command and for
    // the SInt32 of the option flag. A test that reads back a larger record has to raise this
    // first.
    mHeard.keep = sizeof(float);
    mHeard.SetManager(mEffect);
    return mPane;
  }
  // The gain the effect applies now (each channel's the same).
  float GainNow() {
    EXPECT_EQ(mEffect->GetParameterValue(0), mEffect->GetParameterValue(1));
    return mEffect->GetParameterValue(0);
  }
  // Plays the slider's part by handing the pane the message of a move: the position that belongs
  // to the level, and the level itself. The slider is not moved here, so a test that then finds it
  // at the level knows the echo brought it there.
  void MoveSliderTo(double inLevel) {
    SliderValueMsg message{mPane->GetLevelSlider()->ConvertTableValue(inLevel), inLevel, 0};
    mPane->ListenToMessageFromController(kCXEfxNormalizeToSlider, &message);
  }

  // Bind fills these and Unbind gives them up together. The window is held by a smart pointer;
  // mPane and mEffect are plain pointers that a test must not delete or release itself.
  std::unique_ptr<CXWindow> mWindow;
  CXEfxNormalizeToGUI* mPane = nullptr;
  CEfxNormalizeTo* mEffect = nullptr;
  HeardGUI mHeard;
};

TEST_F(CXEfxNormalizeToGUITest, ThePaneShowsTheFiguresAndStartsTheSliderAtThePeaksLevel) {
  struct Case {
    const char* name;
    CEfxNormalizeTo::NormalizeToPrms prms;
    const char *frame, *time, *peak, *peakdB, *rms, *rmsdB, *clipped, *ratio;
    double slider;
  };
  // The figures stand in the order peak, peak frame, RMS, clipped count, clipped ratio, peak time
  // in milliseconds, option flag. An RMS of 0.25 reads 25.00 percent and 20 * log10(0.25) = -12.04
  // dB; 3723004 ms is 1 h 2 min 3 s 4 ms.
  const Case cases[] = {
      {"a peak of 0.5", {0.5, 10, 0.1, 0, 0.0, 0, 0}, "10", "00:00:00:000", "0.50", "-6.02", "10.00", "-20.00", "0",
       "0.000000", -6.02},
      {"a negative peak at 2 s", {-0.5, 88200, 0.25, 3, 0.000125, 2000, 0}, "88200", "00:00:02:000", "-0.50", "-6.02",
       "25.00", "-12.04", "3", "0.000125", -6.02},
      {"a full-scale peak late", {1.0, 4000000, 0.5, 7, 0.5, 3723004, 0}, "4000000", "01:02:03:004", "1.00", "0.00",
       "50.00", "-6.02", "7", "0.500000", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Bind(c.prms), nullptr);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToPeakFrame)), c.frame);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToPeakTime)), c.time);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToPeak)), c.peak);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToPeakdB)), c.peakdB);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToRMS)), c.rms);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToRMSdB)), c.rmsdB);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToClipped)), c.clipped);
    EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToClippedRatio)), c.ratio);
    // The slider starts at the peak's magnitude in dB, 20 * log10(0.5) = -6.0206 for 0.5 and -0.5
    // alike; the tolerance covers the two decimals of the expected figure.
    EXPECT_NEAR(mPane->GetLevelSlider()->GetSliderTableValue(), c.slider, 0.005);
    EXPECT_NEAR(GainNow(), 1.0f, 1e-6f) << "the starting gain is 1.0";
    EXPECT_TRUE(mHeard.heardList.empty()) << "showing the figures sends nothing";
  }
}

TEST_F(CXEfxNormalizeToGUITest, TheSliderSetsTheGainThroughTheEffectAndItsEchoSendsNothing) {
  ASSERT_NE(Bind({0.5, 10, 0.1, 0, 0.0, 0, 0}), nullptr);
  // The gain brings the peak of 0.5 to the level: 10^(level / 20) / 0.5.
  struct Move {
    double level;
    float gain;
  };
  // For -6 dB, 10^(-6 / 20) = 0.501187, and dividing by 0.5 gives 1.002374.
  for (const Move& m : {Move{0.0, 2.0f}, Move{-6.0, 1.002374f}, Move{6.0, 3.990525f}, Move{-12.0, 0.502377f}}) {
    SCOPED_TRACE(m.level);
    // Emptied on each pass, so that index 0 below is this move's command and a second one sent on
    // the echo would raise the count.
    mHeard.heardList.clear();
    MoveSliderTo(m.level);
    ASSERT_EQ(mHeard.Count(kEfxNormalizeToCmd_SetTargetLevel), 1u);
    EXPECT_FLOAT_EQ(mHeard.Param<float>(0), float(m.level));
    EXPECT_NEAR(GainNow(), m.gain, 1e-5f);
    EXPECT_NEAR(mPane->GetLevelSlider()->GetSliderTableValue(), m.level, 1e-6) << "the slider took the echo";
  }
  // The effect's 143 from elsewhere moves the slider and sends nothing back.
  mHeard.heardList.clear();
  // This broadcast goes straight to the pane, past the effect, so anything heard afterwards would
  // be the pane answering it.
  float level = -24.0f;
  EXPECT_EQ(mPane->ListenFromManager(kEfxNormalizeToCmd_SetTargetLevel, &level), 0);
  EXPECT_NEAR(mPane->GetLevelSlider()->GetSliderTableValue(), -24.0, 1e-6);
  EXPECT_TRUE(mHeard.heardList.empty());
  // A null parameter does nothing.
  EXPECT_EQ(mPane->ListenToMessageFromController(kCXEfxNormalizeToSlider, nullptr), 0);
  EXPECT_TRUE(mHeard.heardList.empty());
}

TEST_F(CXEfxNormalizeToGUITest, ALevelTypedInTheFieldIsSentOnlyWhenItIsANumber) {
  ASSERT_NE(Bind({0.5, 10, 0.1, 0, 0.0, 0, 0}), nullptr);
  mWindow->Show();
  CXEditNumCntrl* field = mPane->GetLevelSlider()->GetValueField();
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* typed;
    bool sent;
    double level;  // the slider's level after
  };
  // The rows share one pane, so their order counts: the three refused texts must leave the
  // starting level, and then the accepted ones move it. 1e999 is too large for a double, yet it is
  // taken as a number and ends at 6 dB instead of infinity, which keeps the gain finite.
  for (const Case& c : {Case{"abc", false, -6.02}, Case{"nan", false, -6.02}, Case{"", false, -6.02},
                        Case{"-3", true, -3.0}, Case{"1e999", true, 6.0}}) {
    SCOPED_TRACE(c.typed);
    mHeard.heardList.clear();
    EXPECT_EQ(TypeInField(field, c.typed), 1);
    EXPECT_EQ(mHeard.Count(kEfxNormalizeToCmd_SetTargetLevel), c.sent ? 1u : 0u);
    EXPECT_NEAR(mPane->GetLevelSlider()->GetSliderTableValue(), c.level, 0.005);
    EXPECT_TRUE(std::isfinite(GainNow()));
  }
}

TEST_F(CXEfxNormalizeToGUITest, ASilentSelectionStartsAtTheMinimumAndKeepsItsGain) {
  // The gain is the target divided by the peak, which a peak of 0 rules out, so the effect holds
  // 1.0 whatever level is sent. Silence has no finite level in dB either, so the slider stands at
  // its lowest position.
  ASSERT_NE(Bind({0.0, 0, 0.0, 0, 0.0, 0, 0}), nullptr);
  EXPECT_NEAR(mPane->GetLevelSlider()->GetSliderNormValue(), 0.0, 1e-9);
  ASSERT_NE(mPane->GetLevelSlider()->GetValueField(), nullptr);
  EXPECT_EQ(TextOf(mPane->GetLevelSlider()->GetValueField()), "-INF");
  MoveSliderTo(0.0);
  EXPECT_NEAR(GainNow(), 1.0f, 1e-6f) << "the effect ignores every target";
}

TEST_F(CXEfxNormalizeToGUITest, TheCheckBoxSetsTheOptionFlag) {
  ASSERT_NE(Bind({0.5, 10, 0.1, 0, 0.0, 0, 0}), nullptr);
  CXControlWrapper* box = mPane->GetCheckBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetValue(), 0);
  // A click flips the box, so the values must alternate from its starting 0. The flag is followed
  // from the box through the command's parameter into the effect's own record.
  for (const SInt32 value : {1, 0}) {
    SCOPED_TRACE(value);
    mHeard.heardList.clear();
    Click(box->GetControlRef());
    EXPECT_EQ(box->GetValue(), value);
    ASSERT_EQ(mHeard.Count(kEfxNormalizeToCmd_SetOptionFlag), 1u);
    EXPECT_EQ(mHeard.Param<SInt32>(0), value);
    CEfxNormalizeTo::NormalizeToPrms prms;
    ASSERT_EQ(mEffect->GetNormalizeToPrms(&prms), 0);
    EXPECT_EQ(prms.mOptionFlag, value);
  }
}

TEST_F(CXEfxNormalizeToGUITest, BoundToAnotherEffectItFailsAndLettingGoIsNoFailure) {
  ASSERT_NE(Bind({0.5, 10, 0.1, 0, 0.0, 0, 0}), nullptr);
  // The fixture does not know this effect, so the test releases it itself, after the pane has been
  // told to let go.
  auto* other = new CAudioEffect;
  EXPECT_EQ(mPane->SetManager(other), SInt16(kResultMissingObject)) << "no normalize record to show";
  EXPECT_EQ(mPane->SetManager(nullptr), 0);
  EXPECT_EQ(TextOf(mPane->GetFigure(kCXEfxNormalizeToPeak)), "0.50") << "what it showed stays";
  other->Release(nullptr);
}

}  // namespace
}  // namespace effects_test
