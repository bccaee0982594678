// The time stretcher's pane made from the bundle's nib window and bound to the real time stretcher over a
// test driver's block: the selection and tempo it shows, the four ways of setting the ratio and what each
// sends, the source tempo that sends nothing, the ratio in force coming back, the tempo dialog answered as
// a user answers it, and poor input (values past the fields' limits, not a number, tiny and huge
// selections, tempos of 0 and past 3000, an effect without its stretcher).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AudioEngine/CCoreAudioDriverManager.h"
#include "Editor/Sheets/CXBpmDLG.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "Effects/DSP/DriverBlock.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXEfxRTTimeStretcherGUI.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"

namespace effects_test {
namespace {

using Pane = CXEfxRTTimeStretcherGUI;

class CXEfxRTTimeStretcherGUITest : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    Pane::SetProgramTempo(Pane::kStartTempo);
    UseBlock(512);
  }
  void TearDown() override {
    EffectsTest::TearDown();
    mDriver.reset();
    CCoreAudioDriverManager::InstallInRouter();
    Pane::SetProgramTempo(Pane::kStartTempo);
  }
  void CloseDocuments() override { Unbind(); }
  void Unbind() { UnbindPane(mWindow, mPane, mEffect, mHeard); }
  // The router anew, its driver's output block of that many frames (the stretcher counts its grains in it).
  void UseBlock(SInt32 inFrames) {
    mDriver.reset();
    mDriver = std::make_unique<tph::test::DriverBlock>(inFrames);
  }
  // The pane of the bundle's nib over a stretcher of the selection (initialised unless told), another GUI
  // listening to the effect; null when the pane cannot be made.
  Pane* Bind(UInt32 inFrames, float inTempo = 0.0f, bool inInitialize = true) {
    Unbind();
    mEffect = new CEfxRTTimeStretcher();
    if (inInitialize) {
      EXPECT_EQ(mEffect->Initialize(inFrames, 44100, inTempo), 0);
    }
    mWindow = std::make_unique<CXWindow>(CFSTR("AudioEditor"), CFSTR("CXEfxRTTimeStretcherGUI"));
    ControlRef placeholder = mWindow->FindControlByID(kCXEfxRTTimeStretcherKind, kCXEfxRTTimeStretcherPane);
    const CXEffectPane* entry = CXEffectPanes::Find(kCXEfxRTTimeStretcherKind);
    if (placeholder == nullptr || entry == nullptr) return nullptr;
    SInt32 error = 0;
    mPane = dynamic_cast<Pane*>(entry->create(placeholder, nullptr, &error));
    if (mPane == nullptr) return nullptr;
    EXPECT_EQ(mPane->SetManager(mEffect), 0);
    mHeard.keep = sizeof(double);
    mHeard.SetManager(mEffect);
    mWindow->Show();
    return mPane;
  }

  // The ratios the pane sent (the effect told every GUI), in order.
  std::vector<double> Sent(SInt32 inCommand = kTimeStretcherCmd_SetRatio) const {
    std::vector<double> sent;
    for (size_t i = 0; i < mHeard.heardList.size(); ++i)
      if (mHeard.heardList[i].message == inCommand) sent.push_back(mHeard.Param<double>(i));
    return sent;
  }
  // What every display of the ratio shows: the slider's ratio, the new frames, milliseconds and tempo.
  struct Shown {
    double ratio;
    SInt32 frames, msec;
    double tempo;
  };
  void ExpectShown(const Shown& inShown) const {
    EXPECT_NEAR(mPane->GetRatioSlider()->GetSliderTableValue(), inShown.ratio, 1e-9);
    EXPECT_EQ(mPane->GetNewFramesField()->GetValue(), inShown.frames);
    EXPECT_EQ(mPane->GetNewTimeField()->GetValue(), inShown.msec);
    EXPECT_NEAR(mPane->GetNewTempoField()->GetDoubleValue(), inShown.tempo, 1e-6);
  }
  // The user sets a floating field through its dialog.
  static void TypeTempo(CXFloatEditCntrl* inField, const char* inText) {
    ASSERT_NE(inField, nullptr);
    EXPECT_EQ(TypeInField(inField, inText), 1);
  }
  // The user clicks the tempo button and acts in the tempo dialog that comes up.
  void WithTempoDialog(std::function<void(CXBpmDLG&)> inAct) {
    struct User {
      std::function<void(CXBpmDLG&)> act;
      bool found = false;
      static void Fire(EventLoopTimerRef inTimer, void* inSelf) {
        auto* self = static_cast<User*>(inSelf);
        RemoveEventLoopTimer(inTimer);
        for (const TBTest::WindowState& state : TBTest::Windows()) {
          if (auto* dialog = dynamic_cast<CXBpmDLG*>(CXWindow::GetCXWindowFromWindowRef(state.window))) {
            self->found = true;
            self->act(*dialog);
            return;
          }
        }
      }
    } user{std::move(inAct)};
    EventLoopTimerRef timer = nullptr;
    InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, User::Fire, &user, &timer);
    Click(mPane->GetTempoButton()->GetViewRef());
    EXPECT_TRUE(user.found) << "no tempo dialog";
  }
  static void Answer(CXBpmDLG& inDialog, SInt32 inBars, SInt32 inBeats, SInt32 inButton) {
    const CXBpmCounts& counts = inDialog.GetCalculator().GetCounts();
    editor_test::Enter(counts.GetBarsField(), inBars);
    editor_test::Enter(counts.GetBeatsField(), inBeats);
    TBTest::Click(inDialog.FindControlByID(kCXDialogSignature, inButton));
  }

  std::unique_ptr<tph::test::DriverBlock> mDriver;
  std::unique_ptr<CXWindow> mWindow;
  Pane* mPane = nullptr;
  CEfxRTTimeStretcher* mEffect = nullptr;
  HeardGUI mHeard;
};

TEST_F(CXEfxRTTimeStretcherGUITest, AttachedItShowsTheSelectionItsLimitsAndTheTempo) {
  struct Case {
    const char* name;
    UInt32 frames;
    float effectTempo, programTempo;
    UInt32 msec;
    SInt32 minFrames, maxFrames, minMSec, maxMSec;
    const char* tempo;
    double minTempo, maxTempo;
  };
  const Case cases[] = {
      {"a second without a tempo", 44100, 0.0f, 120.0f, 1000, 29400, 88200, 666, 2000, "120.00", 60.0, 180.0},
      {"the last tempo the dialog gave", 44100, 0.0f, 97.5f, 1000, 29400, 88200, 666, 2000, "97.50", 48.75, 146.25},
      {"the file's own tempo", 66150, 90.0f, 97.5f, 1500, 44100, 132300, 1000, 3000, "90.00", 45.0, 135.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pane::SetProgramTempo(c.programTempo);
    ASSERT_NE(Bind(c.frames, c.effectTempo), nullptr);
    EXPECT_EQ(mPane->GetSourceFrames(), c.frames);
    EXPECT_EQ(mPane->GetSourceTime(), c.msec);
    EXPECT_EQ(TextOf(mPane->GetSourceFramesField()), std::to_string(c.frames));
    ASSERT_NE(mPane->GetSourceTimeField(), nullptr);
    EXPECT_EQ(mPane->GetSourceTimeField()->GetValue(), SInt32(c.msec));
    CXEditNumCntrl* frames = mPane->GetNewFramesField();
    EXPECT_EQ(frames->GetMinimum(), c.minFrames);
    EXPECT_EQ(frames->GetMaximum(), c.maxFrames);
    EXPECT_EQ(mPane->GetNewTimeField()->GetMinimum(), c.minMSec);
    EXPECT_EQ(mPane->GetNewTimeField()->GetMaximum(), c.maxMSec);
    EXPECT_EQ(TextOf(mPane->GetSourceTempoField()), c.tempo);
    EXPECT_EQ(TextOf(mPane->GetNewTempoField()), c.tempo);
    EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMinimumD(), c.minTempo);
    EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMaximumD(), c.maxTempo);
    ExpectShown({1.0, SInt32(c.frames), SInt32(c.msec), mPane->GetSourceTempoField()->GetDoubleValue()});
    EXPECT_EQ(mPane->GetGrainSlider()->GetSliderTableValue(), double(mEffect->GetGrainSize()));
    EXPECT_EQ(mPane->GetGrainSlider()->GetTableMaxValue(), double(mEffect->GetMaxGrainSize()));
    EXPECT_TRUE(mHeard.heardList.empty()) << "attaching sends nothing";
  }
}

TEST_F(CXEfxRTTimeStretcherGUITest, EachWayOfSettingTheRatioSendsItAndEveryDisplayFollows) {
  ASSERT_NE(Bind(44100), nullptr);
  // Twice the length: half the speed; the slider goes to its start.
  mHeard.heardList.clear();
  EXPECT_EQ(TypeInField(mPane->GetNewFramesField(), "88200"), 1);
  EXPECT_EQ(Sent(), std::vector<double>{0.5});
  EXPECT_DOUBLE_EQ(mEffect->GetTimeStretchingRatio(), 0.5);
  EXPECT_EQ(mPane->GetRatioSlider()->GetSliderNormValue(), 0.0);
  ExpectShown({0.5, 88200, 2000, 60.0});
  EXPECT_EQ(TextOf(mPane->GetNewTempoField()), "60.00");

  // 150 over a source tempo of 120.
  mHeard.heardList.clear();
  TypeTempo(mPane->GetNewTempoField(), "150");
  EXPECT_EQ(Sent(), std::vector<double>{1.25});
  ExpectShown({1.25, 35280, 800, 150.0});

  // The new duration, as the field tells it.
  mHeard.heardList.clear();
  editor_test::Enter(mPane->GetNewTimeField(), 1600);
  EXPECT_EQ(Sent(), std::vector<double>{0.625});
  ExpectShown({0.625, 70560, 1600, 75.0});

  // The slider: its table value.
  mHeard.heardList.clear();
  SliderValueMsg move{0.75, mPane->GetRatioSlider()->Norm2TableValue(0.75), 0};
  mPane->ListenToMessageFromController(kCXEfxRTTimeStretcherRatio, &move);
  EXPECT_EQ(Sent(), std::vector<double>{1.25});
  ExpectShown({1.25, 35280, 800, 150.0});

  // The grain slider: the grain in blocks, which the effect holds to its maximum.
  mHeard.heardList.clear();
  CXStandardSlider* grain = mPane->GetGrainSlider();
  SliderValueMsg toEnd{1.0, grain->Norm2TableValue(1.0), 0};
  mPane->ListenToMessageFromController(kCXEfxRTTimeStretcherGrain, &toEnd);
  EXPECT_EQ(Sent(kTimeStretcherCmd_SetGrainSize), std::vector<double>{double(mEffect->GetMaxGrainSize())});
  EXPECT_EQ(mEffect->GetGrainSize(), mEffect->GetMaxGrainSize());
  EXPECT_EQ(grain->GetSliderNormValue(), 1.0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CXEfxRTTimeStretcherGUITest, TheSourceTempoMovesTheNewTempoAndSendsNothing) {
  ASSERT_NE(Bind(44100), nullptr);
  TypeTempo(mPane->GetNewTempoField(), "150");
  ASSERT_DOUBLE_EQ(mEffect->GetTimeStretchingRatio(), 1.25);
  mHeard.heardList.clear();
  TypeTempo(mPane->GetSourceTempoField(), "100");
  EXPECT_TRUE(mHeard.heardList.empty());
  EXPECT_EQ(TextOf(mPane->GetNewTempoField()), "125.00");
  EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMinimumD(), 50.0);
  EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMaximumD(), 150.0);
  EXPECT_DOUBLE_EQ(mEffect->GetTimeStretchingRatio(), 1.25);
  EXPECT_FLOAT_EQ(Pane::GetProgramTempo(), 120.0f) << "only the tempo dialog sets the program's tempo";
  // The next new tempo counts from the source tempo typed.
  TypeTempo(mPane->GetNewTempoField(), "80");
  EXPECT_EQ(Sent(), std::vector<double>{0.8});
}

TEST_F(CXEfxRTTimeStretcherGUITest, TheRatioInForceComesBackToEveryDisplay) {
  ASSERT_NE(Bind(44100), nullptr);
  TypeTempo(mPane->GetNewTempoField(), "150");
  ASSERT_DOUBLE_EQ(mEffect->GetTimeStretchingRatio(), 1.25);
  // Asked of the effect from elsewhere (a program, another window): the stretcher refuses or holds it.
  struct Case {
    const char* name;
    double asked;
    double inForce;
    Shown shown;
  };
  const Case cases[] = {
      {"refused: 0", 0.0, 1.25, {1.25, 35280, 800, 150.0}},
      {"refused: below 0", -1.0, 1.25, {1.25, 35280, 800, 150.0}},
      {"refused: not a number", std::nan(""), 1.25, {1.25, 35280, 800, 150.0}},
      // Held at the stretcher's 2.0, past the pane's own range: the displays stop at their limits.
      {"held at the stretcher's maximum", 3.0, 2.0, {1.5, 29400, 666, 180.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double asked = c.asked;
    EXPECT_EQ(mEffect->DoCommand(kTimeStretcherCmd_SetRatio, &asked), 0);
    EXPECT_DOUBLE_EQ(mEffect->GetTimeStretchingRatio(), c.inForce);
    ExpectShown(c.shown);
  }
}

TEST_F(CXEfxRTTimeStretcherGUITest, TheTempoDialogSetsTheProgramsTempoAndTheFieldsCancelNothing) {
  ASSERT_NE(Bind(88200), nullptr);  // two seconds
  TypeTempo(mPane->GetNewTempoField(), "150");  // 1.25
  mHeard.heardList.clear();
  WithTempoDialog([](CXBpmDLG& dialog) {
    EXPECT_EQ(dialog.GetCalculator().GetSampleRate(), 44100u);
    EXPECT_EQ(dialog.GetCalculator().GetFrames(), 88200u);
    Answer(dialog, 1, 1, kCXDialogCancelButtonID);
  });
  EXPECT_FLOAT_EQ(Pane::GetProgramTempo(), 120.0f);
  EXPECT_EQ(TextOf(mPane->GetSourceTempoField()), "120.00");
  ExpectShown({1.25, 70560, 1600, 150.0});

  // Five beats in two seconds: 150.
  WithTempoDialog([](CXBpmDLG& dialog) { Answer(dialog, 1, 1, kCXDialogOKButtonID); });
  EXPECT_FLOAT_EQ(Pane::GetProgramTempo(), 150.0f);
  EXPECT_EQ(TextOf(mPane->GetSourceTempoField()), "150.00");
  EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMinimumD(), 75.0);
  EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMaximumD(), 225.0);
  ExpectShown({1.25, 70560, 1600, 187.5});
  EXPECT_EQ(mPane->GetNewFramesField()->GetMinimum(), 58800);
  EXPECT_EQ(mPane->GetNewFramesField()->GetMaximum(), 176400);
  EXPECT_TRUE(mHeard.heardList.empty()) << "the dialog sends nothing";
  EXPECT_DOUBLE_EQ(mEffect->GetTimeStretchingRatio(), 1.25);

  // The next sheet on a file without a tempo starts from it.
  ASSERT_NE(Bind(44100), nullptr);
  EXPECT_EQ(TextOf(mPane->GetSourceTempoField()), "150.00");
}

TEST_F(CXEfxRTTimeStretcherGUITest, ValuesPastTheLimitsOrNoNumberAreHeldOrRefused) {
  ASSERT_NE(Bind(44100), nullptr);
  struct Case {
    const char* name;
    std::function<void()> type;
    std::vector<double> sent;
  };
  const Case cases[] = {
      {"frames past the maximum", [&] { TypeInField(mPane->GetNewFramesField(), "1000000"); }, {0.5}},
      {"frames below the minimum", [&] { TypeInField(mPane->GetNewFramesField(), "5"); }, {1.5}},
      // The integer dialog reads a text without digits as 0, which the field holds at its minimum.
      {"frames that are no number", [&] { TypeInField(mPane->GetNewFramesField(), "abc"); }, {1.5}},
      {"a tempo past the maximum", [&] { TypeTempo(mPane->GetNewTempoField(), "9999"); }, {1.5}},
      {"a tempo that is no number", [&] { TypeTempo(mPane->GetNewTempoField(), "nan"); }, {}},
      {"a negative source tempo: 0", [&] { TypeTempo(mPane->GetSourceTempoField(), "-5"); }, {}},
      {"a new tempo over a source tempo of 0", [&] { TypeTempo(mPane->GetNewTempoField(), "100"); }, {}},
      {"a source tempo past 3000", [&] { TypeTempo(mPane->GetSourceTempoField(), "5000"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHeard.heardList.clear();
    c.type();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_GE(mPane->GetNewFramesField()->GetValue(), 29400);
    EXPECT_LE(mPane->GetNewFramesField()->GetValue(), 88200);
    const double ratio = mEffect->GetTimeStretchingRatio();
    EXPECT_TRUE(std::isfinite(ratio) && ratio > 0.0) << ratio;
  }
  EXPECT_EQ(TextOf(mPane->GetSourceTempoField()), "3000.00");
  EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMaximumD(), 4500.0);
}

TEST_F(CXEfxRTTimeStretcherGUITest, TinyAndHugeSelectionsNeverDivideByZeroNorWrap) {
  // One frame on a driver of one-frame blocks: N / 1.5 is 0, which sends nothing.
  UseBlock(1);
  ASSERT_NE(Bind(1), nullptr);
  CXEditNumCntrl* frames = mPane->GetNewFramesField();
  EXPECT_EQ(frames->GetMinimum(), 0);
  EXPECT_EQ(frames->GetMaximum(), 2);
  EXPECT_EQ(mPane->GetSourceTime(), 0u);
  EXPECT_EQ(mPane->GetNewTimeField()->GetMaximum(), 0);
  mHeard.heardList.clear();
  editor_test::Enter(frames, 0);
  editor_test::Enter(mPane->GetNewTimeField(), 0);
  EXPECT_TRUE(Sent().empty());
  editor_test::Enter(frames, 2);
  EXPECT_EQ(Sent(), std::vector<double>{0.5});

  // Past 2^31 frames: the limits are held within the field's 32-bit range.
  UseBlock(512);
  const UInt32 huge = 3000000000u;
  ASSERT_NE(Bind(huge), nullptr);
  frames = mPane->GetNewFramesField();
  EXPECT_EQ(frames->GetMinimum(), 2000000000);
  EXPECT_EQ(frames->GetMaximum(), INT32_MAX);
  EXPECT_EQ(frames->GetValue(), INT32_MAX);
  EXPECT_EQ(TextOf(mPane->GetSourceFramesField()), "3000000000") << "the source shows its whole length";
  EXPECT_EQ(mPane->GetSourceTime(), 68027210u);
  EXPECT_EQ(mPane->GetNewTimeField()->GetMaximum(), 136054420);
  mHeard.heardList.clear();
  editor_test::Enter(frames, 2000000000);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_DOUBLE_EQ(Sent()[0], 1.5);
  EXPECT_DOUBLE_EQ(mEffect->GetTimeStretchingRatio(), 1.5);
}

TEST_F(CXEfxRTTimeStretcherGUITest, TheTempoDialogAnsweringPast3000Or0IsHeldAndSendsNothing) {
  ASSERT_NE(Bind(44100), nullptr);
  // 999 bars of four beats in one second.
  WithTempoDialog([](CXBpmDLG& dialog) { Answer(dialog, 999, 0, kCXDialogOKButtonID); });
  EXPECT_EQ(TextOf(mPane->GetSourceTempoField()), "3000.00");
  EXPECT_FLOAT_EQ(Pane::GetProgramTempo(), 3000.0f);
  EXPECT_DOUBLE_EQ(mPane->GetNewTempoField()->GetMaximumD(), 4500.0);

  // A stretcher whose set-up failed has no length: the dialog counts 0 beats a minute.
  Pane::SetProgramTempo(Pane::kStartTempo);
  ASSERT_NE(Bind(0, 0.0f, false), nullptr);
  EXPECT_EQ(mPane->GetNewFramesField()->GetMaximum(), 0);
  WithTempoDialog([](CXBpmDLG& dialog) {
    EXPECT_EQ(dialog.GetCalculator().GetFrames(), 0u);
    Answer(dialog, 1, 0, kCXDialogOKButtonID);
  });
  EXPECT_EQ(TextOf(mPane->GetSourceTempoField()), "0.00");
  EXPECT_FLOAT_EQ(Pane::GetProgramTempo(), 0.0f);
  mHeard.heardList.clear();
  TypeTempo(mPane->GetNewTempoField(), "100");
  editor_test::Enter(mPane->GetNewFramesField(), 5);
  editor_test::Enter(mPane->GetNewTimeField(), 5);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CXEfxRTTimeStretcherGUITest, OtherEffectsAreRefusedAndAPaneWithoutAnEffectSendsNothing) {
  ASSERT_NE(Bind(44100), nullptr);
  auto* other = new CEfxInOutGain();
  EXPECT_EQ(mPane->SetManager(other), SInt16(kResultMissingObject)) << "no time stretcher";
  EXPECT_EQ(mPane->SetManager(nullptr), 0) << "letting go is no failure";
  mHeard.heardList.clear();
  editor_test::Enter(mPane->GetNewFramesField(), 30000);
  SliderValueMsg move{0.5, 1.0, 0};
  mPane->ListenToMessageFromController(kCXEfxRTTimeStretcherRatio, &move);
  double ratio = 1.2;
  EXPECT_EQ(mEffect->DoCommand(kTimeStretcherCmd_SetRatio, &ratio), 0);
  EXPECT_EQ(Sent(), std::vector<double>{1.2}) << "only the test's own command";
  EXPECT_EQ(mPane->GetNewFramesField()->GetValue(), 30000) << "an unbound pane is not told";
  other->Release(nullptr);
}

}  // namespace
}  // namespace effects_test
