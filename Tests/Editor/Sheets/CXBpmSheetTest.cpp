// The tempo windows: the tempo sheet's calculator following its count fields, the tempo dialog handing
// back the bars field and the tempo (nothing after Cancel), and the tempo loop sheet's start tempo, its
// request and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Editor/Sheets/CXBpmDLG.h"
#include "Editor/Sheets/CXBpmLoopDLG.h"
#include "Editor/Sheets/CXBpmSheet.h"
#include "Editor/SheetTestSupport.h"

namespace {

using editor_test::SheetTest;

// The descriptor comes with a reference that this function must give back, but only after Utf8 has
// made its own copy of the characters.
std::string TempoShown(const CXBpmCalculator& inCalculator) {
  CFStringRef text = inCalculator.GetTempoText()->GetDescriptor();
  std::string shown = editor_test::Utf8(text);
  if (text != nullptr) CFRelease(text);
  return shown;
}

using editor_test::Enter;

using CXBpmSheetTest = editor_test::SheetOf<CXBpmSheet>;

// The beats are bars x beats per bar + extra beats. Over two seconds each beat is worth 30 BPM, so
// the starting counts, 1 x 4 + 0, give 120.
TEST_F(CXBpmSheetTest, TheTempoFollowsEveryChangeOfTheCounts) {
  CXBpmSheet* sheet = Open(44100, 88200);  // two seconds
  ASSERT_NE(sheet, nullptr);
  const CXBpmCalculator& calculator = sheet->GetCalculator();
  const CXBpmCounts& counts = calculator.GetCounts();
  EXPECT_EQ(counts.GetBars(), 1u);
  EXPECT_EQ(counts.GetBeatsPerBar(), 4u);
  EXPECT_EQ(counts.GetBeats(), 0u);
  EXPECT_EQ(TempoShown(calculator), "120.000");
  ExpectSheetLayout(*sheet);
  SaveScreenshots("EditorTempoSheet", [](WindowRef inParent, CCommandHandler* inHandler) {
    CXBpmSheet::ExecuteDialog(inParent, inHandler, 44100, 88200);
  });
  struct Step {
    const char* name;
    CXEditNumCntrl* field;
    SInt32 value;
    const char* tempo;
  };
  // The steps build on each other, so their order matters: 2 x 4 = 8 beats give 240, one more
  // gives 270, and each later row starts from the counts the one before it left.
  const Step steps[] = {
      {"TwoBars", counts.GetBarsField(), 2, "240.000"},
      {"PlusOneBeat", counts.GetBeatsField(), 1, "270.000"},
      {"BeatsPerBarZeroRefused", counts.GetBeatsPerBarField(), 0, "90.000"},  // held at 1: 2 x 1 + 1
      {"BarsZeroRefused", counts.GetBarsField(), 0, "60.000"},                // held at 1: 1 x 1 + 1
      {"BeatsZeroTaken", counts.GetBeatsField(), 0, "30.000"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Nothing asks the calculator to update: entering the value has to be enough for the tempo
    // text to change.
    Enter(step.field, step.value);
    EXPECT_EQ(TempoShown(calculator), step.tempo);
  }
  Press(*sheet, editor_test::kOKButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
}

TEST_F(CXBpmSheetTest, TempoTextsKeepTheirThousandths) {
  struct Case {
    const char* name;
    UInt32 rate, frames;
    SInt32 bars, beatsPerBar, beats;
    const char* tempo;
  };
  // The texts are cut after the thousandths, not rounded: 4 x 60 x 44100 / 107451 is 98.5007,
  // which rounding would show as 98.501. With no frames there is nothing to divide by and the
  // tempo is 0.
  const Case cases[] = {
      {"NineBeatsInOneSecond", 44100, 44100, 2, 4, 1, "540.000"},
      // 4 beats in 191921 frames at 96 kHz: 120.0494...
      {"LeadingZeroOfTheThousandths", 96000, 191921, 1, 4, 0, "120.049"},
      {"HalfABeat", 44100, 107451, 1, 4, 0, "98.500"},
      {"NoFrames", 44100, 0, 1, 4, 0, "0.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXBpmSheet* sheet = Open(c.rate, c.frames);
    ASSERT_NE(sheet, nullptr);
    // Each round opens a new sheet, so the counts must be fetched again; a reference from the
    // round before would belong to a closed sheet.
    const CXBpmCounts& counts = sheet->GetCalculator().GetCounts();
    Enter(counts.GetBarsField(), c.bars);
    Enter(counts.GetBeatsPerBarField(), c.beatsPerBar);
    Enter(counts.GetBeatsField(), c.beats);
    EXPECT_EQ(TempoShown(sheet->GetCalculator()), c.tempo);
    Press(*sheet, editor_test::kCancelButton);
  }
}

TEST_F(CXBpmSheetTest, NullsOpenNothing) {
  EXPECT_EQ(CXBpmSheet::ExecuteDialog(nullptr, &mHandler, 44100, 100), SInt32(err_NilPointer));
  EXPECT_EQ(CXBpmSheet::ExecuteDialog(mParent, nullptr, 44100, 100), SInt32(err_NilPointer));
  EXPECT_FALSE(SheetShown());
}

// The tempo dialog, run application-modally: the user acts from a timer inside its loop.
class CXBpmDLGTest : public ::testing::Test {
protected:
  // Carries the user's action into the timer callback, which has to be a static function and gets
  // this object as its untyped data pointer.
  struct User {
    std::function<void(CXBpmDLG&)> act;
    EventLoopTimerRef timer = nullptr;
    static void Fire(EventLoopTimerRef inTimer, void* inSelf) {
      auto* self = static_cast<User*>(inSelf);
      // The timer is removed and forgotten before the action runs, so Run does not remove it a
      // second time after the dialog has ended.
      RemoveEventLoopTimer(inTimer);
      self->timer = nullptr;
      for (const TBTest::WindowState& state : TBTest::Windows()) {
        if (auto* dialog = dynamic_cast<CXBpmDLG*>(CXWindow::GetCXWindowFromWindowRef(state.window))) {
          self->act(*dialog);
          return;
        }
      }
      ADD_FAILURE() << "no tempo dialog";
    }
  };
  // ExecuteDialog returns only once the dialog is closed, so the action must be scheduled
  // beforehand, and it must end with a click on a button or the call would not come back. The
  // interval of 0 makes the timer fire once.
  Boolean Run(std::function<void(CXBpmDLG&)> inAct, UInt32* outBars, float* outTempo) {
    User user{std::move(inAct)};
    InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, User::Fire, &user, &user.timer);
    const Boolean answer = CXBpmDLG::ExecuteDialog(outBars, outTempo, 44100, 88200);
    // The timer holds the address of a local variable. If the dialog returned before it fired, it
    // has to go before user does.
    if (user.timer != nullptr) RemoveEventLoopTimer(user.timer);
    return answer;
  }
  static void Click(CXBpmDLG& inDialog, SInt32 inButton) {
    TBTest::Click(inDialog.FindControlByID(kCXDialogSignature, inButton));
  }
};

TEST_F(CXBpmDLGTest, OKHandsBackTheBarsFieldAndTheTempoCancelNothing) {
  // Values the dialog would not give here, so that an untouched output can be told from a written
  // one.
  UInt32 bars = 77;
  float tempo = -1.0f;
  EXPECT_TRUE(Run(
      [](CXBpmDLG& dialog) {
        const CXBpmCounts& counts = dialog.GetCalculator().GetCounts();
        Enter(counts.GetBarsField(), 2);
        // 2 x 4 + 3 = 11 beats at 30 BPM each make 330.
        Enter(counts.GetBeatsField(), 3);  // 11 beats in two seconds
        EXPECT_EQ(TempoShown(dialog.GetCalculator()), "330.000");
        Click(dialog, kCXDialogOKButtonID);
      },
      &bars, &tempo));
  EXPECT_EQ(bars, 2u);  // the bars field, not the 11 beats
  EXPECT_FLOAT_EQ(tempo, 330.0f);
  EXPECT_TRUE(TBTest::Windows().empty());

  bars = 77;
  tempo = -1.0f;
  EXPECT_FALSE(Run([](CXBpmDLG& dialog) { Click(dialog, kCXDialogCancelButtonID); }, &bars, &tempo));
  EXPECT_EQ(bars, 77u);
  EXPECT_EQ(tempo, -1.0f);
  EXPECT_TRUE(TBTest::Windows().empty());
}

TEST_F(CXBpmDLGTest, Screenshots) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme);
    UInt32 bars = 0;
    float tempo = 0.0f;
    Run(
        [&](CXBpmDLG& dialog) {
          // The picture is taken inside the callback, since the dialog's window exists only while
          // ExecuteDialog runs.
          EXPECT_TRUE(TBTest::Render(dialog.GetWindowRef()).Save(folder + "EditorTempoDialog-" + suffix + ".png"));
          Click(dialog, kCXDialogCancelButtonID);
        },
        &bars, &tempo);
  }
  // The colour scheme outlasts this test, so it is set back for those that follow.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

TEST_F(CXBpmDLGTest, ANullOutValueIsFalseAndShowsNothing) {
  float tempo = -1.0f;
  UInt32 bars = 77;
  // Called directly, without Run: no dialog should open, so there is nothing for a timer to click.
  EXPECT_FALSE(CXBpmDLG::ExecuteDialog(nullptr, &tempo, 44100, 88200));
  EXPECT_FALSE(CXBpmDLG::ExecuteDialog(&bars, nullptr, 44100, 88200));
  EXPECT_EQ(tempo, -1.0f);
  EXPECT_EQ(bars, 77u);
  EXPECT_TRUE(TBTest::Windows().empty());
}

using CXBpmLoopDLGTest = editor_test::SheetOf<CXBpmLoopDLG, CXBpmLoopDLG::LoopMsg>;

TEST_F(CXBpmLoopDLGTest, TheTempoStartsAtTheFilesOrAt120AndIsHeldInItsRange) {
  struct Case {
    const char* name;
    float fileTempo;
    const char* shown;
  };
  // Only a tempo of zero or less is replaced by 120. A positive one is kept and held between 1.00
  // and 9999.99, so 0.05 becomes 1.00 and not 120.
  const Case cases[] = {
      {"FileTempo", 98.5f, "98.50"},
      {"NoTempo", 0.0f, "120.00"},
      {"NegativeTempo", -3.0f, "120.00"},
      {"TinyTempoRaisedThenHeldAtTheMinimum", 0.05f, "1.00"},
      {"HugeTempoHeldAtTheMaximum", 1e30f, "9999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXBpmLoopDLG* sheet = Open(44100, c.fileTempo);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(TextOf(*sheet, kCXBpmLoopTempoField, kCXBpmLoopTempoSignature), c.shown);
    Press(*sheet, editor_test::kCancelButton);
  }
  EXPECT_TRUE(mHandler.obeyed.empty());
}

TEST_F(CXBpmLoopDLGTest, OKSendsTheLoopRequestInItsOrder) {
  CXBpmLoopDLG* sheet = Open(44100, 0.0f);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(mHandler.AreCmdsLocked());
  ExpectSheetLayout(*sheet);
  SaveScreenshots("EditorTempoLoopSheet", [](WindowRef inParent, CCommandHandler* inHandler) {
    CXBpmLoopDLG::ExecuteDialog(inParent, inHandler, 44100, 0.0f);
  });
  const CXBpmCounts& counts = sheet->GetCounts();
  Enter(counts.GetBarsField(), 3);
  Enter(counts.GetBeatsPerBarField(), 3);
  Enter(counts.GetBeatsField(), 2);
  // 97.25 has an exact binary form, so it passes from the field's value to the message's float
  // unchanged.
  sheet->GetTempoField()->SetValue(97.25, 0);
  sheet->GetPlacement()->SetValue(3);
  const auto sent = SentOnOK<CXBpmLoopDLG::LoopMsg>(*sheet, kCXBpmLoopCommand);
  EXPECT_EQ(sent.mBeatsPerBar, 3u);
  EXPECT_EQ(sent.mBars, 3u);
  EXPECT_EQ(sent.mBeats, 2u);
  EXPECT_FLOAT_EQ(sent.mTempo, 97.25f);
  EXPECT_EQ(sent.mPlacement, 3);
  // The record's layout as the document reads it.
  EXPECT_EQ(offsetof(CXBpmLoopDLG::LoopMsg, mBars), 4u);
  // The record is read by position, so moving or resizing a member would shift the values behind
  // it even though the checks by name above still passed.
  EXPECT_EQ(offsetof(CXBpmLoopDLG::LoopMsg, mTempo), 12u);
  EXPECT_EQ(offsetof(CXBpmLoopDLG::LoopMsg, mPlacement), 16u);
}

TEST_F(CXBpmLoopDLGTest, TypedTempoTextsThatAreNoNumberGiveATempoInTheRange) {
  // strtod makes infinity of "1e999", 0 of "-" because no digits follow, and NaN of "nan": one
  // value above the range, one below it and one that compares with nothing.
  for (const char* typed : {"1e999", "-", "nan"}) {
    SCOPED_TRACE(typed);
    // The handler is shared by all rounds, and the check below expects exactly one command.
    mHandler.obeyed.clear();
    CXBpmLoopDLG* sheet = Open(44100, 120.0f);
    ASSERT_NE(sheet, nullptr);
    CXFloatEditCntrl* field = sheet->GetTempoField();
    // What the floating input dialog gives back for the text.
    field->SetValue(std::strtod(typed, nullptr), 0);
    Press(*sheet, editor_test::kOKButton);
    ASSERT_EQ(mHandler.obeyed.size(), 1u);
    const float tempo = mHandler.Param<CXBpmLoopDLG::LoopMsg>().mTempo;
    EXPECT_TRUE(std::isfinite(tempo));
    EXPECT_GE(tempo, 1.0f);
    EXPECT_LE(tempo, 9999.99f);
  }
}

TEST_F(CXBpmLoopDLGTest, ARateOf0StillShowsTheSheetWhoseOKSendsNothing) {
  CXBpmLoopDLG* sheet = Open(0, 120.0f);
  ASSERT_NE(sheet, nullptr);
  // With a rate of 0 the sheet appears without its contents: there is no tempo field to read and
  // the bars field keeps its placeholder, so OK has no request to send but must still close the
  // sheet and unlock the commands.
  EXPECT_EQ(sheet->GetTempoField(), nullptr);
  EXPECT_EQ(TextOf(*sheet, kCXBpmBarsField), "<none>");
  Press(*sheet, editor_test::kOKButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  EXPECT_EQ(CXBpmLoopDLG::ExecuteDialog(mParent, nullptr, 44100, 120.0f), SInt32(err_NilPointer));
  EXPECT_FALSE(SheetShown());
}

}  // namespace
