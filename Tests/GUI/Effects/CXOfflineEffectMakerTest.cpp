// The editor's effect maker: each identifier makes its effect initialised from the request (rate,
// selection, levels, ranges, the identifier's data), only while its pane is in the pane table; the
// cross-fade paste is made when the request says so and never from its kind and identifier alone; the
// loop effects' settings are read back for the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"

namespace effects_test {
namespace {

constexpr OSType kPanes[] = {'iogG', 'iofG', 'xflG', 'xrpG', 'finG', 'fouG', 'mixG', 'oifG', 'xrlG',
                             'ePRf', 'e7eq', 'eRVx', 'efxC', 'eLPf', 'eStz', 'eDFx', 'eDDx', 'eMtD'};

class CXOfflineEffectMakerTest : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    RegisterIntEffectCreators();
    // Whatever panes the program has, the test's own stand in for them.
    for (OSType pane : kPanes) CXEffectPanes::Add({pane, &CXEffectPanes::Create<CXTestPaneGUI>});
  }
  void TearDown() override {
    for (OSType pane : kPanes) CXEffectPanes::Remove(pane);
    EffectsTest::TearDown();
  }
  static OfflineEffectRequest Request(SInt32 inIdentifier, UInt32 inStart = 1000, UInt32 inEnd = 45100) {
    OfflineEffectRequest request;
    request.mIdentifier = inIdentifier;
    request.mRate = 44100;
    request.mChannels = 2;
    request.mStart = inStart;
    request.mEnd = inEnd;
    return request;
  }
  // The effect made, released at the test's end.
  CAudioEffect* Make(const OfflineEffectRequest& inRequest, SInt32* outErr = nullptr) {
    SInt32 err = noErr;
    CAudioEffect* effect = mMaker.NewEffect(inRequest, &err);
    if (outErr != nullptr) *outErr = err;
    if (effect != nullptr) mMade.emplace_back(effect, [](CAudioEffect* e) { e->Release(nullptr); });
    return effect;
  }

  CXOfflineEffectMaker mMaker;
  std::vector<std::unique_ptr<CAudioEffect, void (*)(CAudioEffect*)>> mMade;
};

TEST_F(CXOfflineEffectMakerTest, TheGainEnvelopesCarryEachCommandsLevelsAndFades) {
  // The level the envelope gives a frame in the middle of the selection (1000 .. 45100).
  auto middleLevel = [](CEfxInOutGain& inGain) {
    inGain.DoTurnOn(1);  // as the previewer and the offline run switch it on
    float ones[2][8], out[2][8];
    std::fill(&ones[0][0], &ones[0][0] + 16, 1.0f);
    float* in[2] = {ones[0], ones[1]};
    float* outs[2] = {out[0], out[1]};
    UInt32 delivered = 0;
    EXPECT_EQ(inGain.ProcessAudioBuffers(23050, in, outs, 2, 8, &delivered, 0, 44100.0f, 0), 0);
    return out[0][0];
  };
  struct Row {
    SInt32 identifier;
    float middle;
    SInt64 fadeIn, fadeOut;
  };
  constexpr SInt64 kAll = 44100;
  for (const Row& row : {Row{22, 1.0f, 0, 0}, Row{23, 1.0f, 0, 0}, Row{26, 0.5f, kAll, 0}, Row{27, 0.5f, 0, kAll},
                         Row{30, 0.0f, 0, 0}}) {
    SCOPED_TRACE(row.identifier);
    auto* gain = dynamic_cast<CEfxInOutGain*>(Make(Request(row.identifier)));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetMaxInOutLength(), 44100u);
    EXPECT_EQ(gain->GetFadeInLength(0), row.fadeIn);
    EXPECT_EQ(gain->GetFadeOutLength(0), row.fadeOut);
    EXPECT_NEAR(middleLevel(*gain), row.middle, 1e-3f);
  }
}

TEST_F(CXOfflineEffectMakerTest, TheTwoSourceEffectsAndTheirRanges) {
  auto* loop = dynamic_cast<CEfxXFadeLoop*>(Make(Request(24, 22050, 66150)));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetMaxXFadeLength(), 22050u) << "no longer than the audio before the loop";
  ASSERT_NE(dynamic_cast<CEfxXFadeLoop*>(Make(Request(25, 22050, 66150))), nullptr);

  OfflineEffectRequest mix = Request(28);
  mix.mHasSecond = true;
  mix.mSecondStart = 1000;
  mix.mSecondEnd = 11000;
  auto* mixer = dynamic_cast<CEfxMix*>(Make(mix));
  ASSERT_NE(mixer, nullptr);
  EXPECT_NE(mixer->GetEnvelope1(), nullptr);
  EXPECT_NE(mixer->GetEnvelope2(), nullptr);

  auto* replace = dynamic_cast<CEfxXReplace*>(Make(Request(34)));
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->GetMaxInOutLength(), 44100u);

  // The channel copy takes the channel from its data, and makes nothing without it.
  SInt32 err = noErr;
  EXPECT_EQ(Make(Request(36), &err), nullptr);
  EXPECT_EQ(err, err_NilPointer);
  SInt32 right = 1;
  OfflineEffectRequest copy = Request(36);
  copy.mData = &right;
  auto* copier = dynamic_cast<CEfxXCopyChannel*>(Make(copy));
  ASSERT_NE(copier, nullptr);
  EXPECT_EQ(copier->GetSourceChannel(), 1u);
}

TEST_F(CXOfflineEffectMakerTest, TheCrossFadePasteIsMadeOnlyWhenTheRequestSaysSo) {
  // Kind 1 with identifier 29 is also the 29th plug-in of the menu: nothing without the flag.
  OfflineEffectRequest plugIn = Request(29);
  plugIn.mKind = 1;
  EXPECT_EQ(Make(plugIn), nullptr);

  OfflineEffectRequest paste = plugIn;
  paste.mCrossFadePaste = true;
  paste.mHasSecond = true;
  paste.mSecondStart = 30000;
  paste.mSecondEnd = 30000 + 22050;
  paste.mPosition = 30000;
  paste.mFramesAfter = 58200;
  auto* xpaste = dynamic_cast<CEfxXPaste*>(Make(paste));
  ASSERT_NE(xpaste, nullptr);
  EXPECT_EQ(xpaste->GetMaxFadeInLength(), 22050u) << "the pasted length, shorter than the audio after";
  EXPECT_EQ(xpaste->GetMaxFadeOutLength(), 22050u);
  paste.mPosition = 0;  // a paste at the start: no audio before to fade out into
  xpaste = dynamic_cast<CEfxXPaste*>(Make(paste));
  ASSERT_NE(xpaste, nullptr);
  EXPECT_EQ(xpaste->GetMaxFadeOutLength(), 0u);
}

TEST_F(CXOfflineEffectMakerTest, NothingIsMadeWithoutItsPaneOrForAnUnknownIdentifier) {
  CXEffectPanes::Remove('iogG');
  if (CXEffectPanes::Find('iogG') == nullptr) {
    EXPECT_EQ(Make(Request(22)), nullptr);
  }
  for (SInt32 identifier : {0, 21, 29, 37}) EXPECT_EQ(Make(Request(identifier)), nullptr) << identifier;
  // An empty selection makes an effect with no room for fades.
  auto* gain = dynamic_cast<CEfxInOutGain*>(Make(Request(23, 500, 500)));
  if (gain != nullptr) {
    EXPECT_EQ(gain->GetMaxInOutLength(), 0u);
  }
}

TEST_F(CXOfflineEffectMakerTest, TheSlotEffectsAreMadeAsASlotMakesThemAtTheFilesRate) {
  struct Case {
    SInt32 identifier;
    std::function<bool(CAudioEffect*)> isIt;
    SInt32 filterType;  // -1: not a filter
  };
  auto is = [](auto* inTyped) { return inTyped != nullptr; };
  const Case cases[] = {
      {6, [&](CAudioEffect* e) { return is(dynamic_cast<CEfxParametricFilter*>(e)); }, -1},
      {7, [&](CAudioEffect* e) { return is(dynamic_cast<CEfx7BandsEQ*>(e)); }, -1},
      {8, [&](CAudioEffect* e) { return is(dynamic_cast<CEfxReverbFDN*>(e)); }, -1},
      {9, [&](CAudioEffect* e) { return is(dynamic_cast<CEfxChorus*>(e)); }, -1},
      {11, nullptr, 0},
      {12, nullptr, 1},
      {13, nullptr, 2},
      {14, nullptr, 4},
      {15, nullptr, 3},
      {16, [&](CAudioEffect* e) { return is(dynamic_cast<CEfxStereoizer*>(e)); }, -1},
      {17,
       [&](CAudioEffect* e) { return is(dynamic_cast<CEfxDelayWFbk*>(e)) && !is(dynamic_cast<CEfxDualDelayWFbk*>(e)); },
       -1},
      {18, [&](CAudioEffect* e) { return is(dynamic_cast<CEfxDualDelayWFbk*>(e)); }, -1},
      {19, [&](CAudioEffect* e) { return is(dynamic_cast<CEfxMultiTapDelayWFbk*>(e)); }, -1},
      {20, [&](CAudioEffect* e) { return is(dynamic_cast<CEfxReverbPAllPass*>(e)); }, -1},
  };
  for (UInt32 rate : {44100u, 96000u}) {
    for (const Case& c : cases) {
      OfflineEffectRequest request = Request(c.identifier);
      request.mRate = rate;
      SInt32 err = -1;
      CAudioEffect* effect = Make(request, &err);
      ASSERT_NE(effect, nullptr) << c.identifier;
      EXPECT_EQ(err, noErr) << c.identifier;
      EXPECT_EQ(effect->GetSampleRate(), float(rate)) << c.identifier;
      if (c.filterType >= 0) {
        auto* filter = dynamic_cast<CEfxSVFilter*>(effect);
        ASSERT_NE(filter, nullptr) << c.identifier;
        EXPECT_EQ(filter->GetFilterType(), UInt32(c.filterType)) << c.identifier;
      } else {
        EXPECT_TRUE(c.isIt(effect)) << c.identifier;
      }
    }
  }
  // 10 is no effect of the editor's; a slot effect whose pane is not in the table is not made.
  EXPECT_EQ(Make(Request(10)), nullptr);
  CXEffectPanes::Remove('efxC');
  if (CXEffectPanes::Find('efxC') == nullptr) {
    EXPECT_EQ(Make(Request(9)), nullptr);
  }
}

TEST_F(CXOfflineEffectMakerTest, TheLoopSettingsAreReadBackForTheRun) {
  auto* loop = dynamic_cast<CEfxXFadeLoop*>(Make(Request(25, 22050, 66150)));
  ASSERT_NE(loop, nullptr);
  UInt32 length = 1000, cycles = 3;
  ASSERT_EQ(loop->DoCommand(kXFadeLoopCmd_SetXFadeLength, &length), 0);
  ASSERT_EQ(loop->DoCommand(kXFadeLoopCmd_SetNumOfCycles, &cycles), 0);
  UInt32 readLength = 0, readCycles = 0;
  EXPECT_TRUE(mMaker.ReadFaderSettings(loop, &readLength, &readCycles));
  EXPECT_EQ(readLength, 1000u);
  EXPECT_EQ(readCycles, 3u);
  EXPECT_FALSE(mMaker.ReadFaderSettings(Make(Request(22)), &readLength, &readCycles));
  EXPECT_FALSE(mMaker.ReadFaderSettings(nullptr, &readLength, &readCycles));
}

}  // namespace
}  // namespace effects_test
