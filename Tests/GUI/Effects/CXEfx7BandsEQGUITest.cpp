// The graphic equaliser's pane from the bundle's "Effx" windows over the real equaliser: what each fader,
// the link, bypass and reset send (command, record, whether the pane hears its own), the linked channel
// following, the band labels at 44.1, 48 and 96 kHz with each band's peak measured where its label says,
// the reset reloading every fader, and poor input: channels other than 0 and 1, bands past 6, refused
// values, no number, null records, the one-channel window, a window without controls, another effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "AudioEngine/CAudioIOProcessor.h"
#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "GUI/Effects/CXEfx7BandsEQGUI.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "KnobPaneTestSupport.h"
#include "Support/CFTestSupport.h"

namespace effects_test {
namespace {

using EQPane = NotedPane<CXEfx7BandsEQGUI>;
using GainRecord = CEfx7BandsEQ::EQChannelGainMsg;

// Units are cut down, not rounded, and the switch to kHz comes at 1000: the fifth band is centred
// at 2400 Hz and reads 2kHz, just as 999.9 reads 999Hz.
const char* const kLabels[] = {"60Hz", "150Hz", "400Hz", "1kHz", "2kHz", "6kHz", "15kHz"};

// The position of a fader for a gain in dB (-18 .. +18).
double At(double inGain) { return (inGain + 18.0) / 36.0; }

class CXEfx7BandsEQGUITest : public KnobPaneTest {
protected:
  // A helper that returns a value cannot use ASSERT_, so a failed Initialize or rate is recorded
  // and the pointer still comes back. The effect goes into mEffects before either call, so a
  // failure leaves it listed with the others.
  CEfx7BandsEQ* MakeEqualizer(UInt32 inRate) {
    auto* effect = new CEfx7BandsEQ();
    mEffects.push_back(effect);
    EXPECT_EQ(effect->Initialize(), 0);
    EXPECT_EQ(effect->DoSetSampleRate(inRate), 0);
    return effect;
  }
  // The default window is the two-channel one; tests of other windows pass their own name, and
  // their own nib where it is not "Effx".
  EQPane* PaneOver(CAudioEffect* inEffect, const char* inWindow = "CXEfx7BandsEQ2GUI",
                   CFStringRef inNib = CFSTR("Effx")) {
    return Bound<CXEfx7BandsEQGUI>(inEffect, inWindow, kCXEfx7BandsEQKind, kCXEfx7BandsEQPane, inNib);
  }
  // The gain records the effect told, in order.
  std::vector<GainRecord> GainsTold() const {
    // Callers set mHeard.keep to sizeof(GainRecord) before they move a fader, since whole records
    // are read back here; a test that last read a UInt32 has to change it first.
    std::vector<GainRecord> records;
    for (size_t i = 0; i < mHeard.heardList.size(); ++i)
      if (mHeard.heardList[i].message == kEfx7BandsEQCmd_SetChannelGain) records.push_back(mHeard.Param<GainRecord>(i));
    return records;
  }
  // The descriptor is released here, after its text has been copied into the string. A missing
  // fader or label leaves the text null, and then there is nothing to release.
  static std::string Label(CXPictureSlider* inFader) {
    CFStringRef text = inFader != nullptr && inFader->GetLabel() != nullptr ? inFader->GetLabel()->GetDescriptor() : nullptr;
    const std::string shown = cftest::UTF8(text);
    if (text != nullptr) CFRelease(text);
    return shown;
  }
  // Every fader's gain in dB, left then right.
  static std::vector<double> Faders(const CXEfx7BandsEQGUI& inPane) {
    // Entry 7 * channel + k is band k of that channel, the same order as the effect's parameters.
    // Needs the two-channel window: in the one-channel window GetFader(1, k) is null and would be
    // dereferenced.
    std::vector<double> gains;
    for (size_t channel = 0; channel < 2; ++channel)
      for (size_t k = 0; k < 7; ++k) gains.push_back(inPane.GetFader(channel, k)->GetSliderTableValue());
    return gains;
  }
};

// The cases share one equaliser and pane, so gains and the link state carry over from case to
// case. Each case moves a different band, which keeps an earlier gain from passing for the new
// one.
TEST_F(CXEfx7BandsEQGUITest, EachFaderSendsItsChannelsBandAndTheLinkedChannelFollows) {
  struct Case {
    const char* name;
    bool linked;
    size_t channel, band;
    double gain;
    std::vector<UInt32> channelsTold;  // the records' channels, in order (the linked one first)
  } cases[] = {
      {"left band 2 at +3.5, linked", true, 0, 2, 3.5, {1, 0}},
      {"right band 6 at -18, linked", true, 1, 6, -18.0, {0, 1}},
      {"right band 5 at -6, unlinked", false, 1, 5, -6.0, {1}},
      {"left band 0 at +18, unlinked", false, 0, 0, 18.0, {0}},
  };
  CEfx7BandsEQ* effect = MakeEqualizer(44100);
  EQPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->GetLinkToggle()->GetValue(), 1) << "a new equaliser's channels linked";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHeard.keep = sizeof(UInt32);
    // Pressed only where the state differs: the first two cases find the link on, the third turns
    // it off and the fourth finds it off.
    if (bool(pane->GetLinkToggle()->GetValue()) != c.linked) Press(*pane, pane->GetLinkToggle());
    ASSERT_EQ(bool(effect->AreChannelsInSync()), c.linked);
    // Read before the move, so the unlinked cases can show that the opposite fader stayed where it
    // was; for right band 5 that is left band 5, still at 0 dB.
    const double other = pane->GetFader(1 - c.channel, c.band)->GetSliderTableValue();
    mHeard.keep = sizeof(GainRecord);
    ClearHeard();
    pane->told.clear();
    // Turn takes a position from 0 to 1, not a gain: +3.5 dB becomes 21.5 / 36, about 0.597, and
    // -18 dB becomes 0.
    Turn(*pane, pane->GetFader(c.channel, c.band), At(c.gain));
    const auto told = GainsTold();
    // Has to stop the test on a mismatch, because the loop below indexes channelsTold by the
    // number of records told.
    ASSERT_EQ(told.size(), c.channelsTold.size());
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].channel, c.channelsTold[i]);
      EXPECT_EQ(told[i].band, c.band);
      EXPECT_NEAR(told[i].gain, c.gain, 1e-5);
    }
    // One call for each record: two in the linked cases, one in the unlinked ones.
    EXPECT_EQ(ToldCount(*pane, kEfx7BandsEQCmd_SetChannelGain), told.size()) << "the sender told too";
    EXPECT_NEAR(pane->GetFader(c.channel, c.band)->GetSliderTableValue(), c.gain, 1e-5);
    EXPECT_NEAR(pane->GetFader(1 - c.channel, c.band)->GetSliderTableValue(), c.linked ? c.gain : other, 1e-5);
    // Parameters run through the left channel's seven bands and then the right's, so right band 6
    // is 7 * 1 + 6 = 13.
    EXPECT_NEAR(effect->GetParameterValue(SInt32(7 * c.channel + c.band)), c.gain, 1e-5);
  }
  // The link and bypass send without telling the pane; reset tells it and every fader reads 0 dB.
  mHeard.keep = sizeof(UInt32);
  for (CXButton* toggle : {static_cast<CXButton*>(pane->GetLinkToggle()), static_cast<CXButton*>(pane->GetBypassToggle())}) {
    ClearHeard();
    pane->told.clear();
    // The last case left the channels unlinked and bypass has not been pressed yet, so both
    // presses switch on and send 1.
    Press(*pane, toggle);
    const SInt32 command = toggle == pane->GetLinkToggle() ? SInt32(kEfx7BandsEQCmd_SetSync) : SInt32(kAudioProcCmd_SetBypass);
    // The channels' gains differ here, left band 0 being at +18 dB and right band 0 at 0, yet
    // linking sends its one command and no gain records to even them out.
    EXPECT_EQ(Commands(), std::vector<SInt32>{command});
    EXPECT_EQ(LastHeard<UInt32>(command), 1u);
    EXPECT_EQ(ToldCount(*pane, command), 0u);
  }
  EXPECT_TRUE(effect->AreChannelsInSync());
  EXPECT_TRUE(effect->IsEffectBypassON());
  ClearHeard();
  // Bypass is still on from the loop above, and the reset reaches all fourteen faders all the
  // same.
  Press(*pane, pane->GetResetButton());
  EXPECT_EQ(mHeard.Count(kCXEffectMsg_Reset), 1u);
  EXPECT_EQ(ToldCount(*pane, kCXEffectMsg_Reset), 1u);
  EXPECT_EQ(Faders(*pane), std::vector<double>(14, 0.0));
  EXPECT_EQ(FieldText(pane->GetFader(0, 0)), "0.0");
}

// Each rate gets its own equaliser and pane, so no gain or filter history passes from one rate to
// the next.
TEST_F(CXEfx7BandsEQGUITest, TheLabelsReadTheBandsAtEveryRateWhereEachBandPeaks) {
  for (const UInt32 rate : {44100u, 48000u, 96000u}) {
    SCOPED_TRACE(rate);
    CEfx7BandsEQ* effect = MakeEqualizer(rate);
    EQPane* pane = PaneOver(effect);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(Commands().empty()) << "opening sends nothing";
    for (size_t channel = 0; channel < 2; ++channel)
      for (size_t k = 0; k < 7; ++k) EXPECT_EQ(Label(pane->GetFader(channel, k)), kLabels[k]) << channel << " " << k;
    ASSERT_NE(pane->GetGainStrip(), nullptr);
    EXPECT_EQ(pane->GetGainStrip()->GetManager(), effect);

    // 60Hz, 2kHz (2400 Hz) and 15kHz raised by the pane to +18 dB one at a time: a sine swept over half an
    // octave either side of the centre in 1/24-octave steps comes out loudest at the centre.
    struct Band {
      size_t index;
      double centre;
    } bands[] = {{0, 60.0}, {4, 2400.0}, {6, 15000.0}};
    C7BandGraphicEQ* left = effect->GetEqualizer(0);
    ASSERT_NE(left, nullptr);
    for (const Band& band : bands) {
      SCOPED_TRACE(band.centre);
      // Position 1.0 is +18 dB. The channels of a new equaliser are linked, so the right band
      // rises too, but only the left equaliser is measured.
      Turn(*pane, pane->GetFader(0, band.index), 1.0);
      double loudest = 0.0, peak = 0.0;
      for (int step = -12; step <= 12; ++step) {
        // Dividing by 24.0 keeps the fraction; an integer division would give 0 for all steps but
        // the first twelve's end points and beyond. Half an octave above 15000 Hz is about 21213
        // Hz, still under the 22050 Hz limit at the lowest rate.
        const double frequency = band.centre * std::pow(2.0, step / 24.0);
        // A quarter of a second, 11025 frames at 44100 Hz, holds about ten cycles of the lowest
        // sine, 42.4 Hz.
        const UInt32 frames = rate / 4;
        std::vector<float> signal(frames);
        // The amplitude of 0.1 leaves room for the boost: +18 dB is about 7.9 times, so the peaks
        // come out near 0.79, below full scale.
        for (UInt32 i = 0; i < frames; ++i)
          signal[i] = float(0.1 * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
        // Without this the filter would still ring from the previous step's sine and add to this
        // one's energy.
        left->ClearHistory();
        ASSERT_EQ(left->ProcessInPlace(signal.data(), frames, nullptr), 0);
        double energy = 0.0;
        // The first half is left out, so the filter's start-up does not count and the sum compares
        // settled levels.
        for (UInt32 i = frames / 2; i < frames; ++i) energy += double(signal[i]) * signal[i];
        // If no step gave any energy, peak would stay 0, its logarithm would be minus infinity and
        // the check below would fail.
        if (energy > loudest) {
          loudest = energy;
          peak = frequency;
        }
      }
      // A twelfth of an octave is two steps of the sweep; for 60 Hz it accepts a peak from about
      // 56.6 to 63.6 Hz.
      EXPECT_NEAR(std::log2(peak / band.centre), 0.0, 1.0 / 12.0) << "loudest at " << peak << " Hz";
      // Back to 0 dB, so the next band is measured without this one's boost.
      Turn(*pane, pane->GetFader(0, band.index), At(0.0));
    }
  }
  EXPECT_EQ(CXEqualizerBandLabel(999.9), "999Hz");
  EXPECT_EQ(CXEqualizerBandLabel(1000.0), "1kHz");
  EXPECT_EQ(CXEqualizerBandLabel(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST_F(CXEfx7BandsEQGUITest, BroadcastsAndProgramsMoveTheFadersAndOthersAreIgnored) {
  CEfx7BandsEQ* effect = MakeEqualizer(48000);
  EQPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  UInt32 unlinked = 0;
  // Unlinked first, since with the link on the right channel's record would move the left fader as
  // well and the 0.0 expected there would fail.
  ASSERT_EQ(FromElsewhere(effect, kEfx7BandsEQCmd_SetSync, &unlinked), 0);
  EXPECT_EQ(pane->GetLinkToggle()->GetValue(), 0);
  GainRecord right{1, 3, 9.0f};
  ASSERT_EQ(FromElsewhere(effect, kEfx7BandsEQCmd_SetChannelGain, &right), 0);
  EXPECT_NEAR(pane->GetFader(1, 3)->GetSliderTableValue(), 9.0, 1e-6);
  EXPECT_DOUBLE_EQ(pane->GetFader(0, 3)->GetSliderTableValue(), 0.0);
  // A program: every fader follows.
  ASSERT_EQ(effect->DoSetParameterValue(2, -4.0f), 0);
  // Parameter 2 is left band 2, and its fader is read only after the program has been chosen.
  ASSERT_EQ(effect->DoSetCurrentProgram(0), 0);
  EXPECT_NEAR(pane->GetFader(0, 2)->GetSliderTableValue(), -4.0, 1e-6);
  // Records for channels other than 0 and 1, bands past 6, no number and null move nothing.
  const std::vector<double> before = Faders(*pane);
  // Each record has one wrong part. {0, 7} matters most: the flat index 7 * channel + band would
  // be 7, which is right band 0, so channel and band need checks of their own.
  GainRecord others[] = {{2, 1, 6.0f}, {7, 0, 6.0f}, {0, 7, 6.0f}, {1, 99, 6.0f},
                         {0, 1, std::numeric_limits<float>::quiet_NaN()}};
  // Handed straight to the pane, so its own checks are tested and not the effect's.
  for (GainRecord& record : others) pane->ListenFromManager(kEfx7BandsEQCmd_SetChannelGain, &record);
  pane->ListenFromManager(kEfx7BandsEQCmd_SetChannelGain, nullptr);
  pane->ListenFromManager(kEfx7BandsEQCmd_SetSync, nullptr);
  EXPECT_EQ(Faders(*pane), before);
  // Refused by the effect: past +-144 dB or no number; nothing is told.
  GainRecord refused[] = {{0, 1, 200.0f}, {0, 1, std::numeric_limits<float>::infinity()}, {1, 7, 1.0f}};
  // These go through the effect, which turns them down before the pane could hear them; {1, 7} is
  // the first band past the end.
  for (GainRecord& record : refused) EXPECT_EQ(FromElsewhere(effect, kEfx7BandsEQCmd_SetChannelGain, &record), kResultBadValue);
  EXPECT_EQ(Faders(*pane), before);
  ClearHeard();
  // The first loop gives no record; the second gives a whole one, but from IDs that belong to no
  // fader. Neither may reach the effect.
  for (SInt32 control : {4000, 4016, SInt32(kCXEfx7BandsEQLink), SInt32(kCXKnobPaneBypass)})
    pane->ListenToMessageFromController(control, nullptr);
  SliderValueMsg moved{0.5, 0.0, 0};
  for (SInt32 notAFader : {4007, 4017, 3999}) pane->ListenToMessageFromController(notAFader, &moved);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(CXEfx7BandsEQGUITest, TheOneChannelWindowWorksWithTheLeftFadersAlone) {
  CEfx7BandsEQ* effect = MakeEqualizer(44100);
  EQPane* pane = PaneOver(effect, "CXEfx7BandsEQ1GUI");
  ASSERT_NE(pane, nullptr);
  for (size_t k = 0; k < 7; ++k) {
    ASSERT_NE(pane->GetFader(0, k), nullptr);
    EXPECT_EQ(pane->GetFader(1, k), nullptr);
    EXPECT_EQ(Label(pane->GetFader(0, k)), kLabels[k]);
  }
  EXPECT_EQ(pane->GetLinkToggle(), nullptr);
  mHeard.keep = sizeof(GainRecord);
  ClearHeard();
  // At(6.0) is 24 / 36, two thirds of the way up.
  Turn(*pane, pane->GetFader(0, 4), At(6.0));
  EXPECT_EQ(GainsTold().size(), 2u) << "linked: the right band too, with no fader to move";
  EXPECT_NEAR(pane->GetFader(0, 4)->GetSliderTableValue(), 6.0, 1e-6);
  // Parameter 11 is right band 4 (7 + 4): the effect holds the linked gain although this window
  // cannot show it.
  EXPECT_NEAR(effect->GetParameterValue(11), 6.0, 1e-6);
}

TEST_F(CXEfx7BandsEQGUITest, AWindowWithoutControlsWorksAndAnotherEffectIsRefused) {
  CEfx7BandsEQ* effect = MakeEqualizer(44100);
  EQPane* bare = PaneOver(effect, "Bare Knob Pane", CFSTR("EffectsTests"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetFader(0, 0), nullptr);
  EXPECT_EQ(bare->GetResetButton(), nullptr);
  GainRecord gain{0, 0, 3.0f};
  // The effect accepts the gain and tells the pane, which must get by without a fader to move.
  EXPECT_EQ(FromElsewhere(effect, kEfx7BandsEQCmd_SetChannelGain, &gain), 0);
  EXPECT_EQ(effect->DoCommand(kCXEffectMsg_Reset, nullptr), 0);
  EXPECT_EQ(ToldCount(*bare, kCXEffectMsg_Reset), 1u);

  auto* reverb = new CEfxReverbFDN();
  mEffects.push_back(reverb);
  // Made without binding, so that the refusal can be read from Attach below.
  auto* pane = MakePaneAs<EQPane>("CXEfx7BandsEQ2GUI", kCXEfx7BandsEQKind, kCXEfx7BandsEQPane, CFSTR("Effx"));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(Attach(pane, reverb), SInt16(err_NilPointer));
  ClearHeard();
  // The window has all its controls, but the refused pane has no effect behind it, so moving and
  // pressing them sends nothing.
  Turn(*pane, pane->GetFader(1, 1), 0.5);
  Press(*pane, pane->GetLinkToggle());
  Press(*pane, pane->GetResetButton());
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace effects_test
