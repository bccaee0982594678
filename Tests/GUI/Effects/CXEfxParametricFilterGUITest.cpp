// The parametric equaliser's pane from the bundle's "Effx" windows over the real effect: what each band's
// knobs and the bypass and reset send (command, record, whether the pane hears its own), the effect's
// single and whole-band broadcasts moving the knobs, the reset reloading every knob, and poor input: bands
// past 3, refused values, no number, null records, a window without band 3's Q, a window without controls,
// another effect.
#include <gtest/gtest.h>

#include <limits>

#include "AudioEngine/CAudioIOProcessor.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "GUI/Effects/CXEfxParametricFilterGUI.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "KnobPaneTestSupport.h"

namespace effects_test {
namespace {

using ParametricPane = NotedPane<CXEfxParametricFilterGUI>;
using Record = CEfxParametricFilter::EQPrmMsg;
using BandRecord = CEfxParametricFilter::EQPrmsMsg;

// Drives an equaliser pane of four bands, each with a frequency, a Q and a gain knob, from both
// ends. Turning a knob is followed through the record heard, the pane's own notes, the effect's
// parameter and the knob's text; commands given to the effect are followed back to the knobs.
// PaneOver makes and binds the pane, and ExpectBands reads all twelve knobs. The heard and told
// lists grow until cleared, so a test that counts after earlier commands empties them first. The
// default frequencies are indexed by band, each four times the one before.
constexpr float kDefaultFrequencies[] = {78.125f, 312.5f, 1250.0f, 5000.0f};

class CXEfxParametricFilterGUITest : public KnobPaneTest {
protected:
  // The default arguments give the complete window; the tests of missing controls name a window of
  // the EffectsTests nib instead.
  ParametricPane* PaneOver(CAudioEffect* inEffect, const char* inWindow = "CXEfxParametricFilter2GUI",
                           CFStringRef inNib = CFSTR("Effx")) {
    return Bound<CXEfxParametricFilterGUI>(inEffect, inWindow, kCXEfxParametricFilterKind,
                                           kCXEfxParametricFilterPane, inNib);
  }
  // Every band's knobs at the values (frequency Hz, Q position, gain dB).
  static void ExpectBands(const CXEfxParametricFilterGUI& inPane, const float (&inFrequencies)[4], double inQ,
                          double inGain) {
    for (size_t b = 0; b < 4; ++b) {
      SCOPED_TRACE(b);
      const auto& band = inPane.GetBand(b);
      // Just the frequency knob is checked for null, so this helper is for windows whose bands are
      // complete; a band without its Q or gain knob would be read through a null pointer below. A
      // failed ASSERT leaves this helper alone, and the calling test runs on.
      ASSERT_NE(band.frequency, nullptr);
      EXPECT_NEAR(band.frequency->GetSliderTableValue(), inFrequencies[b], 1e-3);
      EXPECT_NEAR(band.q->GetSliderNormValue(), inQ, 1e-6);
      EXPECT_NEAR(band.gain->GetSliderTableValue(), inGain, 1e-6);
    }
  }
};

TEST_F(CXEfxParametricFilterGUITest, EachKnobSendsItsBandsRecordAndHearsItsEcho) {
  // How a position becomes a value depends on the knob. Gain runs from -18 to 18 dB, so a third of
  // the way is -18 + 36 / 3 = -6. Q is sent as the bare position while its field shows five times
  // that: 0.2 is sent as 0.2 and reads 1.0.
  struct Case {
    const char* name;
    size_t band;
    int knob;  // 0 frequency, 1 Q, 2 gain
    double position;
    SInt32 command;
    float sent;
    const char* field;
    // The index is band * 3 + knob: band 3's gain is 3 * 3 + 2 = 11, band 2's frequency 2 * 3 + 0
    // = 6.
    SInt32 parameter;  // the effect's parameter index that holds it
  } cases[] = {
      {"band 3's gain at -6 dB", 3, 2, 1.0 / 3.0, kEfxParametricCmd_SetGain, -6.0f, "-6.0", 11},
      {"band 0's Q at its end", 0, 1, 1.0, kEfxParametricCmd_SetQ, 1.0f, "5.0", 1},
      {"band 1's Q at a fifth", 1, 1, 0.2, kEfxParametricCmd_SetQ, 0.2f, "1.0", 4},
      {"band 2's frequency at half", 2, 0, 0.5, kEfxParametricCmd_SetFrequency, 2000.0f, "2000", 6},
      {"band 0's frequency at its end", 0, 0, 1.0, kEfxParametricCmd_SetFrequency, 16000.0f, "16000", 0},
      {"band 1's gain at its top", 1, 2, 1.0, kEfxParametricCmd_SetGain, 18.0f, "18.0", 5},
  };
  auto* effect = MakeEffect<CEfxParametricFilter>(44100);
  ParametricPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  // A knob's record holds a band and a value, so the listener has to keep more than a float for
  // Param to read it back whole.
  mHeard.keep = sizeof(Record);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearHeard();
    pane->told.clear();
    const auto& band = pane->GetBand(c.band);
    CXRotarySlider* knob = c.knob == 0 ? band.frequency : c.knob == 1 ? band.q : band.gain;
    Turn(*pane, knob, c.position);
    // Comparing the whole list, and not the count of one command, also catches a pane that sends
    // again when its echo arrives.
    ASSERT_EQ(Commands(), std::vector<SInt32>{c.command});
    const auto sent = mHeard.Param<Record>(0);
    EXPECT_EQ(sent.band, c.band);
    EXPECT_NEAR(sent.value, c.sent, 1e-4);
    EXPECT_EQ(ToldCount(*pane, c.command), 1u) << "the sender told too";
    EXPECT_NEAR(effect->GetParameterValue(c.parameter), c.sent, 1e-4);
    EXPECT_EQ(FieldText(knob), c.field);
  }
  // The bypass carries a single UInt32 instead of a record, so the kept size follows it. Its
  // routing differs too: the other listener hears the command, but the pane that sent it is not
  // told, unlike with the knobs above.
  mHeard.keep = sizeof(UInt32);
  ClearHeard();
  pane->told.clear();
  Press(*pane, pane->GetBypassToggle());
  ASSERT_EQ(Commands(), std::vector<SInt32>{kAudioProcCmd_SetBypass});
  EXPECT_EQ(LastHeard<UInt32>(kAudioProcCmd_SetBypass), 1u);
  EXPECT_EQ(ToldCount(*pane, kAudioProcCmd_SetBypass), 0u);
  EXPECT_TRUE(effect->IsEffectBypassON());
}

TEST_F(CXEfxParametricFilterGUITest, ANewEffectAndAResetShowTheDefaultsOnEveryKnob) {
  auto* effect = MakeEffect<CEfxParametricFilter>(96000);
  ParametricPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(Commands().empty()) << "opening sends nothing";
  ExpectBands(*pane, kDefaultFrequencies, 0.0, 0.0);
  EXPECT_EQ(FieldText(pane->GetBand(0).frequency), "78");
  ASSERT_NE(pane->GetGainStrip(), nullptr);
  EXPECT_EQ(pane->GetGainStrip()->GetManager(), effect);

  // Takes all twelve knobs off their defaults; 0.9 on a gain is -18 + 0.9 * 36 = 14.4 dB. Without
  // these moves the check after the reset would pass even if the reset did nothing.
  for (size_t b = 0; b < 4; ++b) {
    Turn(*pane, pane->GetBand(b).gain, 0.9);
    Turn(*pane, pane->GetBand(b).frequency, 0.1);
    Turn(*pane, pane->GetBand(b).q, 0.7);
  }
  // The twelve moves above were heard and told as well, so both lists are emptied before the reset
  // is counted.
  ClearHeard();
  pane->told.clear();
  Press(*pane, pane->GetResetButton());
  EXPECT_EQ(mHeard.Count(kCXEffectMsg_Reset), 1u);
  EXPECT_EQ(ToldCount(*pane, kCXEffectMsg_Reset), 1u) << "the sender told too";
  ExpectBands(*pane, kDefaultFrequencies, 0.0, 0.0);
  EXPECT_EQ(FieldText(pane->GetBand(3).gain), "0.0");
}

TEST_F(CXEfxParametricFilterGUITest, TheEffectsBroadcastsMoveTheirBandsKnobsOnly) {
  auto* effect = MakeEffect<CEfxParametricFilter>(48000);
  ParametricPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  // Each of these records names a different band and goes to a different kind of knob, so one that
  // lands on the wrong band or knob shows in the checks below.
  Record frequency{1, 4000.0f};
  Record q{2, 0.4f};
  Record gain{0, 12.0f};
  ASSERT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetFrequency, &frequency), 0);
  ASSERT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetQ, &q), 0);
  ASSERT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetGain, &gain), 0);
  EXPECT_NEAR(pane->GetBand(1).frequency->GetSliderTableValue(), 4000.0, 1e-3);
  Record ninety{0, 90.0f};
  ASSERT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetFrequency, &ninety), 0);
  EXPECT_EQ(FieldText(pane->GetBand(0).frequency), "90") << "not the 89.99.. its position gives back";
  EXPECT_NEAR(pane->GetBand(2).q->GetSliderNormValue(), 0.4, 1e-6);
  EXPECT_NEAR(pane->GetBand(0).gain->GetSliderTableValue(), 12.0, 1e-6);
  EXPECT_NEAR(pane->GetBand(2).frequency->GetSliderTableValue(), kDefaultFrequencies[2], 1e-3) << "the others stay";
  // A whole band at once; a frequency past the table's top shown in the field at the knob's end.
  BandRecord all{3, -9.0f, 0.75f, 18000.0f};
  // The band record is laid out as band, gain, Q, frequency, which is not the order of the
  // parameter indexes. 18000 Hz lies beyond the 16000 at the knob's end, so the knob stops at
  // position 1 while the field still gives the record's own value.
  ASSERT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetBand, &all), 0);
  EXPECT_NEAR(pane->GetBand(3).gain->GetSliderTableValue(), -9.0, 1e-6);
  EXPECT_NEAR(pane->GetBand(3).q->GetSliderNormValue(), 0.75, 1e-6);
  EXPECT_DOUBLE_EQ(pane->GetBand(3).frequency->GetSliderNormValue(), 1.0);
  EXPECT_EQ(FieldText(pane->GetBand(3).frequency), "18000");
  // A program with other bands: every knob follows the effect's broadcasts.
  ASSERT_EQ(effect->DoSetParameterValue(8, -3.0f), 0);
  // Parameter 8 is 2 * 3 + 2, band 2's gain, which nothing earlier in this test has touched. The
  // value has to survive the selection of program 0 and still reach the knob.
  ASSERT_EQ(effect->DoSetCurrentProgram(0), 0);
  EXPECT_NEAR(pane->GetBand(2).gain->GetSliderTableValue(), -3.0, 1e-6);
}

TEST_F(CXEfxParametricFilterGUITest, BandsPastThreeRefusedValuesAndNullRecordsMoveNothing) {
  auto* effect = MakeEffect<CEfxParametricFilter>(44100);
  ParametricPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  Record pastTheBands{4, 1000.0f};
  Record notANumber{1, std::numeric_limits<float>::quiet_NaN()};
  Record tooLoud{2, 200.0f};
  // Sent through the effect, these are turned down there with an error code. The direct calls
  // further down go past the effect, so there it is the pane's own handling of the band, the
  // number and the null that has to keep the knobs still.
  EXPECT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetFrequency, &pastTheBands), kResultBadValue);
  EXPECT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetGain, &notANumber), kResultBadValue);
  EXPECT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetGain, &tooLoud), kResultBadValue);
  // Broadcasts as a faulty sender might make them: bands past 3, no number, null.
  BandRecord farBand{7, 6.0f, 0.5f, 500.0f};
  Record farOne{9, 6.0f};
  pane->ListenFromManager(kEfxParametricCmd_SetBand, &farBand);
  pane->ListenFromManager(kEfxParametricCmd_SetGain, &farOne);
  pane->ListenFromManager(kEfxParametricCmd_SetGain, &notANumber);
  for (SInt32 command : {SInt32(kEfxParametricCmd_SetFrequency), SInt32(kEfxParametricCmd_SetQ),
                         SInt32(kEfxParametricCmd_SetGain), SInt32(kEfxParametricCmd_SetBand)})
    pane->ListenFromManager(command, nullptr);
  ExpectBands(*pane, kDefaultFrequencies, 0.0, 0.0);
  ClearHeard();
  for (SInt32 control : {4000, 4011, 4032, SInt32(kCXKnobPaneBypass)}) pane->ListenToMessageFromController(control, nullptr);
  // This record is a proper one, so the control number alone has to stop it. The null calls before
  // it are the reverse: controls the pane knows, with no record to send.
  SliderValueMsg moved{0.5, 0.5, 0};
  for (SInt32 notAKnob : {4003, 4040, 3999}) pane->ListenToMessageFromController(notAKnob, &moved);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(CXEfxParametricFilterGUITest, AWindowWithoutBandThreesQIgnoresThatBandsWholeRecord) {
  auto* effect = MakeEffect<CEfxParametricFilter>(44100);
  ParametricPane* pane = PaneOver(effect, "Parametric Without Q3", CFSTR("EffectsTests"));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetBand(3).q, nullptr);
  ASSERT_NE(pane->GetBand(3).frequency, nullptr);
  // Both bands get the same figures. Band 3 does have its frequency and gain knobs, yet they stay
  // at 5000 Hz and 0 dB, because the pane applies a band's record in full or not at all. Band 2
  // has its Q knob and goes to 500 Hz and 6 dB, which shows that the broadcast itself arrives.
  BandRecord band3{3, 6.0f, 0.5f, 500.0f};
  BandRecord band2{2, 6.0f, 0.5f, 500.0f};
  ASSERT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetBand, &band3), 0);
  ASSERT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetBand, &band2), 0);
  EXPECT_NEAR(pane->GetBand(3).frequency->GetSliderTableValue(), kDefaultFrequencies[3], 1e-3);
  EXPECT_NEAR(pane->GetBand(3).gain->GetSliderTableValue(), 0.0, 1e-6);
  EXPECT_NEAR(pane->GetBand(2).frequency->GetSliderTableValue(), 500.0, 1e-3);
  EXPECT_NEAR(pane->GetBand(2).gain->GetSliderTableValue(), 6.0, 1e-6);
}

TEST_F(CXEfxParametricFilterGUITest, AWindowWithoutControlsWorksAndAnotherEffectIsRefused) {
  auto* effect = MakeEffect<CEfxParametricFilter>(44100);
  ParametricPane* bare = PaneOver(effect, "Bare Knob Pane", CFSTR("EffectsTests"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetBand(0).frequency, nullptr);
  EXPECT_EQ(bare->GetResetButton(), nullptr);
  BandRecord band{0, 3.0f, 0.5f, 100.0f};
  EXPECT_EQ(FromElsewhere(effect, kEfxParametricCmd_SetBand, &band), 0);
  // The reset makes a pane reload its knobs. This one has none to reload, but it is still told,
  // and finding no knobs must not stop it.
  EXPECT_EQ(effect->DoCommand(kCXEffectMsg_Reset, nullptr), 0);
  EXPECT_EQ(ToldCount(*bare, kCXEffectMsg_Reset), 1u);

  auto* reverb = new CEfxReverbFDN();
  mEffects.push_back(reverb);
  // PaneOver is not used here: the binding is expected to fail, and the test needs the error code
  // that Attach returns.
  auto* pane = MakePaneAs<ParametricPane>("CXEfxParametricFilter2GUI", kCXEfxParametricFilterKind,
                                          kCXEfxParametricFilterPane, CFSTR("Effx"));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(Attach(pane, reverb), SInt16(err_NilPointer));
  // The band command and the reset given to the equaliser above are dropped first. The pane has
  // its controls but no effect it accepts, so turning a knob or pressing the reset must send
  // nothing.
  ClearHeard();
  Turn(*pane, pane->GetBand(1).gain, 0.5);
  Press(*pane, pane->GetResetButton());
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace effects_test
