// The new audio file format dialog: its start values (the last confirmed ones, or the caller's), the
// exclusion of Sound Designer II and 32-bit float both ways and on OK, the rate's range, Cancel, both
// layouts drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "GUI/Mixer/CXAudioDialogs.h"
#include "GUI/Mixer/CXNewFileFormatDLG.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "MixerDialogSupport.h"
#include "MixerTestSupport.h"
#include "Toolbox/Menus.h"

namespace mixer_test {
namespace {

// Holds what the dialog displays: item numbers for the three pop-ups, the rate in Hz, and whether
// the float and Sound Designer II items can be picked. Pop-up items count from 1, so a format of 0
// means the dialog was never read, and no expected value below matches that.
struct FormatShown {
  SInt32 format = 0, bits = 0, stereoMono = 0, rate = 0;
  bool floatEnabled = true, sd2Enabled = true;
  bool operator==(const FormatShown&) const = default;
};

CXNewFileFormatDLG* DialogOf(WindowRef inWindow) {
  return dynamic_cast<CXNewFileFormatDLG*>(CXWindow::GetCXWindowFromWindowRef(inWindow));
}

// Reads the enabled flags from the menus themselves, so a test sees the greying the user would see
// and not a state kept by the dialog.
FormatShown ReadDialog(WindowRef inWindow) {
  FormatShown shown;
  CXNewFileFormatDLG* dialog = DialogOf(inWindow);
  // Without the dialog the zeros go back, and the comparison in the test fails instead of a null
  // pointer being followed.
  if (dialog == nullptr) return shown;
  shown.format = dialog->GetFormatPopup()->GetValue();
  shown.bits = dialog->GetBitDepthPopup()->GetValue();
  shown.stereoMono = dialog->GetStereoMonoPopup()->GetValue();
  shown.rate = dialog->GetRateField()->GetValue();
  shown.floatEnabled = IsMenuItemEnabled(dialog->GetBitDepthPopup()->GetMacMenuH(), kCXNewFileFloat);
  shown.sd2Enabled = IsMenuItemEnabled(dialog->GetFormatPopup()->GetMacMenuH(), kCXNewFileSD2);
  return shown;
}

// The caller's side of the same settings. The type is a four-character code, where 'AIFF', 'WAVE'
// and 'Sd2f' stand for format items 1, 2 and 3. Bits and stereoMono are already item numbers: 2 is
// 16-bit, 3 is 24-bit, 5 is float.
struct Values {
  UInt32 type = 0, rate = 0, bits = 0, stereoMono = 0;
  bool operator==(const Values&) const = default;
};

class NewFileFormatDialogTest : public MixerTest {
protected:
  void SetUp() override {
    MixerTest::SetUp();
    // The last confirmed values are globals that every OK overwrites. Setting them here keeps each
    // test independent of the ones run before it.
    gXLastFileFormatID = kCXNewFileAIFF;
    gXLastBitSampleID = 2;
    gXLastStereoMonoID = 1;
    gXLastSampleRate = 44100;
  }
  // The base class leaves this pure virtual; the fixture keeps no window or model between calls,
  // so there is nothing to let go of.
  void ReleaseObjects() override {}

  // The dialog run with the user's steps; whether it was confirmed.
  bool Run(Values& ioValues, UInt8 inUseGiven, std::vector<std::function<void(WindowRef)>> inSteps,
           CFStringRef inWindow = CFSTR("CXNewFileFormatDLG")) {
    // The steps must be in place before the call below, which returns only when the dialog is
    // finished; the timer plays them from inside its modal loop. The last step has to press OK or
    // Cancel, since no further step comes after it to end the dialog.
    ModalSteps user(std::move(inSteps));
    const bool confirmed = CXNewFileFormatDLG::GetNewFilePrms(&ioValues.type, &ioValues.rate, &ioValues.bits,
                                                              &ioValues.stereoMono, inUseGiven, inWindow);
    // A dialog that never opened would also answer false, so a test expecting a Cancel could pass
    // without one. At least one step run rules that out.
    EXPECT_GT(user.Ran(), 0u);
    return confirmed;
  }
};

TEST_F(NewFileFormatDialogTest, StartsFromTheLastConfirmedValuesAndKeepsOnlyConfirmedOnes) {
  // Each of these differs from the start values in SetUp, so a dialog that wrongly took the
  // caller's values with inUseGiven 0 would show in all four fields.
  Values values{'WAVE', 22050, 4, 2};
  FormatShown first, second, third;
  // First use without given values: AIFF, 16-bit, item 1, 44100. The user picks WAVE, 24-bit, item 2, 96000.
  EXPECT_TRUE(Run(values, 0,
                  {[&](WindowRef w) {
                     first = ReadDialog(w);
                     // Control 2101 is the format pop-up, 2102 the bit depth and 2103 stereo or
                     // mono.
                     Choose(w, 'nwfD', 2101, 2);
                     Choose(w, 'nwfD', 2102, 3);
                     Choose(w, 'nwfD', 2103, 2);
                     DialogOf(w)->GetRateField()->SetValue(96000.0, 1);
                   },
                   [&](WindowRef w) { PressOK(w); }}));
  EXPECT_EQ(first, (FormatShown{1, 2, 1, 44100, true, true}));
  // The format item comes back translated into its type code, while depth and stereo or mono come
  // back as item numbers.
  EXPECT_EQ(values, (Values{'WAVE', 96000, 3, 2}));
  // The global keeps the item number 2, not the code 'WAVE' that the caller receives.
  EXPECT_EQ(gXLastFileFormatID, 2);
  EXPECT_EQ(gXLastBitSampleID, 3);
  EXPECT_EQ(gXLastStereoMonoID, 2);
  EXPECT_EQ(gXLastSampleRate, 96000u);

  // The next dialog shows them; Cancel leaves the caller's values and the last ones alone.
  Values kept{'AIFF', 8000, 1, 1};
  EXPECT_FALSE(Run(kept, 0,
                   {[&](WindowRef w) {
                      second = ReadDialog(w);
                      Choose(w, 'nwfD', 2101, 1);
                    },
                    [&](WindowRef w) { PressCancel(w); }}));
  // All four values confirmed before are shown, and neither 'AIFF' nor 8000 from the caller.
  EXPECT_EQ(second, (FormatShown{2, 3, 2, 96000, true, true}));
  EXPECT_EQ(kept, (Values{'AIFF', 8000, 1, 1}));
  // The cancelled dialog had item 1 chosen, so a 2 here shows that the choice was dropped and not
  // merely never made.
  EXPECT_EQ(gXLastFileFormatID, 2);

  // Given values are shown instead, and still replace the last ones on OK.
  Values given{'Sd2f', 48000, 1, 1};
  EXPECT_TRUE(Run(given, 1, {[&](WindowRef w) {
                    third = ReadDialog(w);
                    PressOK(w);
                  }}, CFSTR("CXNewFileFormatDLG2")));
  EXPECT_EQ(third, (FormatShown{3, 1, 1, 48000, true, true}));
  EXPECT_EQ(given, (Values{'Sd2f', 48000, 1, 1}));
  // Confirming without touching anything is enough to replace the last values: the 2 of the WAVE
  // round becomes 3.
  EXPECT_EQ(gXLastFileFormatID, 3);
  EXPECT_EQ(gXLastBitSampleID, 1);
  EXPECT_EQ(gXLastSampleRate, 48000u);
}

// The later choice wins: whichever of the two is picked pushes the other out and greys its item.
TEST_F(NewFileFormatDialogTest, SoundDesignerIIAndFloatExcludeEachOther) {
  struct Case {
    const char* what;
    // The state the dialog opens with, passed as given values; popup and item below are the one
    // choice made in it.
    UInt32 type, bits;
    SInt32 popup;
    MenuItemIndex item;
    FormatShown expected;
  };
  // In the first row, format item 3 is picked while the depth is 5 (float), so the depth falls to
  // 3. In the third, depth 5 is picked over 'Sd2f', so the format falls to 1. The other two rows
  // start without a conflict, so only the greying changes.
  const Case cases[] = {
      {"SDII over float: 24-bit, float greyed", 'AIFF', 5, 2101, 3, {3, 3, 1, 44100, false, true}},
      {"SDII over 16-bit: float greyed only", 'AIFF', 2, 2101, 3, {3, 2, 1, 44100, false, true}},
      {"float over SDII: AIFF, SDII greyed", 'Sd2f', 2, 2102, 5, {1, 5, 1, 44100, true, false}},
      {"float over WAVE: SDII greyed only", 'WAVE', 2, 2102, 5, {2, 5, 1, 44100, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Values values{c.type, 44100, c.bits, 1};
    FormatShown shown, released;
    // Choosing and reading are separate steps, because the dialog reacts to the choice only after
    // the step has returned to the event loop.
    EXPECT_FALSE(Run(values, 1,
                     {[&](WindowRef w) { Choose(w, 'nwfD', c.popup, c.item); },
                      [&](WindowRef w) {
                        shown = ReadDialog(w);
                        // Another choice of the same popup makes the greyed item available again.
                        Choose(w, 'nwfD', c.popup, 2);
                      },
                      [&](WindowRef w) {
                        released = ReadDialog(w);
                        PressCancel(w);
                      }}));
    EXPECT_EQ(shown, c.expected);
    // Each row greys just one of the two items; checking both also shows that the release greys
    // nothing else.
    EXPECT_TRUE(released.floatEnabled);
    EXPECT_TRUE(released.sd2Enabled);
  }
}

TEST_F(NewFileFormatDialogTest, OKDoesNotTakeSoundDesignerIIWithFloat) {
  // The caller can hand over the forbidden pair directly, without passing through the pop-ups that
  // would have resolved it. That leaves the check to OK.
  Values values{'Sd2f', 44100, 5, 1};
  FormatShown start, afterRefusal;
  // The second step can only run if the first OK left the dialog open. Had it closed, afterRefusal
  // would still hold its zeros.
  EXPECT_TRUE(Run(values, 1,
                  {[&](WindowRef w) {
                     start = ReadDialog(w);
                     PressOK(w);
                   },
                   [&](WindowRef w) {
                     afterRefusal = ReadDialog(w);
                     PressOK(w);
                   }}));
  // FormatShown as given until something is chosen; the first OK makes the depth 24-bit and keeps the dialog.
  EXPECT_EQ(start, (FormatShown{3, 5, 1, 44100, true, true}));
  // The correction on OK also greys float, as choosing the format by hand does.
  EXPECT_EQ(afterRefusal, (FormatShown{3, 3, 1, 44100, false, true}));
  EXPECT_EQ(values, (Values{'Sd2f', 44100, 3, 1}));
  EXPECT_GE(TBTest::Beeps(), 1);
}

TEST_F(NewFileFormatDialogTest, TheRateIsHeldBetween8000And192000) {
  // The limits themselves, the first value beyond each, values far beyond, and one inside the
  // range that has to come through unchanged.
  const std::pair<double, UInt32> cases[] = {{4000, 8000}, {7999, 8000}, {8000, 8000}, {192000, 192000},
                                             {192001, 192000}, {1e9, 192000}, {22050, 22050}};
  for (const auto& [typed, kept] : cases) {
    SCOPED_TRACE(typed);
    Values values{'AIFF', 44100, 2, 1};
    // The init-capture gives the step its own copy of typed, a structured binding that not every
    // compiler lets a lambda capture by reference.
    EXPECT_TRUE(Run(values, 1, {[&, typed = typed](WindowRef w) {
                      DialogOf(w)->GetRateField()->SetValue(typed, 1);
                      PressOK(w);
                    }}));
    EXPECT_EQ(values.rate, kept);
  }
  // A given rate outside the range is shown held in it.
  Values low{'AIFF', 100, 2, 1};
  FormatShown shown;
  EXPECT_FALSE(Run(low, 1, {[&](WindowRef w) {
                     shown = ReadDialog(w);
                     PressCancel(w);
                   }}));
  EXPECT_EQ(shown.rate, 8000);
}

TEST_F(NewFileFormatDialogTest, FailuresAnswerFalseAndChangeNothing) {
  Values values{'WAVE', 48000, 3, 2};
  // Called directly and not through Run, which would fail here because no dialog opens and no step
  // runs.
  EXPECT_FALSE(CXNewFileFormatDLG::GetNewFilePrms(nullptr, &values.rate, &values.bits, &values.stereoMono, 0,
                                                  CFSTR("CXNewFileFormatDLG")));
  EXPECT_FALSE(CXNewFileFormatDLG::GetNewFilePrms(&values.type, &values.rate, &values.bits, &values.stereoMono, 0,
                                                  CFSTR("NoSuchWindow")));
  EXPECT_EQ(values, (Values{'WAVE', 48000, 3, 2}));
  SInt16 format = 1, bits = 2, stereoMono = 1;
  // The inner call has its own check for a null pointer and answers 0, the same as not confirmed.
  EXPECT_EQ(CXNewFileFormatDLG::ExecuteDialog(&format, &bits, &stereoMono, nullptr, CFSTR("CXNewFileFormatDLG")), 0);
  EXPECT_EQ(gXLastFileFormatID, kCXNewFileAIFF);
}

// The program's hook: the factory GUI's new-file question asks the format in the dialog, from the caller's
// values, in either layout, then the file's place and name.
TEST_F(NewFileFormatDialogTest, TheFactoryGUIsNewFileQuestionAsksTheFormatFromTheCallersValues) {
  CAudioFileFactoryGUI::Install();
  ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
  CAudioFileFactoryGUI* gui = CAudioFileFactory::GetAudioFileFactory()->GetFactoryGUI();
  ASSERT_NE(gui, nullptr);
  InstallAudioDialogs();
  const std::string folder = Path("saves");
  // The save question's scripted answer names this folder, so it has to exist beforehand.
  std::filesystem::create_directories(folder);
  for (UInt8 layout : {UInt8{1}, UInt8{0}}) {
    SCOPED_TRACE(int(layout));
    Values values{'WAVE', 48000, 3, 2};
    FormatShown shown;
    FSSpec spec{};
    // A Pascal string: the first byte is the length, 8 for "New.aiff".
    Str255 name = {8, 'N', 'e', 'w', '.', 'a', 'i', 'f', 'f'};
    // The answer is set before the call, because the save question comes up inside it, once the
    // format is confirmed.
    TBTest::Nav().SaveAs(folder, "Fresh.aiff");
    {
      ModalSteps user({[&](WindowRef w) {
                         shown = ReadDialog(w);
                         Choose(w, 'nwfD', 2101, 1);
                       },
                       [&](WindowRef w) { PressOK(w); }});
      EXPECT_TRUE(gui->ChooseToGetNewAudioFile(&spec, &values.type, &values.rate, &values.bits, &values.stereoMono,
                                               layout, name));
    }
    EXPECT_EQ(shown, (FormatShown{2, 3, 2, 48000, true, true}));
    EXPECT_EQ(values, (Values{'AIFF', 48000, 3, 2}));
    // The name is the one given in the save question, not the proposed "New.aiff". It starts at
    // byte 1 and byte 0 holds its length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]), "Fresh.aiff");
  }
  // Cancelled, no place is asked and nothing changes.
  Values values{'WAVE', 48000, 3, 2};
  FSSpec spec{};
  Str255 name = {4, 'N', 'e', 'w', '.'};
  {
    ModalSteps user({[&](WindowRef w) { PressCancel(w); }});
    EXPECT_FALSE(gui->ChooseToGetNewAudioFile(&spec, &values.type, &values.rate, &values.bits, &values.stereoMono, 1,
                                              name));
  }
  EXPECT_EQ(values, (Values{'WAVE', 48000, 3, 2}));
  // The dialogs' hooks and the factory instance are shared by the whole program, so they are taken
  // back before the next test.
  RemoveAudioDialogs();
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
}

TEST_F(NewFileFormatDialogTest, BothLayoutsAreDrawnDarkAndLight) {
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    for (const char* name : {"CXNewFileFormatDLG", "CXNewFileFormatDLG2"}) {
      SCOPED_TRACE(std::string(name) + " " + suffix);
      TBTest::SetColorScheme(scheme);
      Values values{'AIFF', 44100, 2, 1};
      // Stays false if the step never runs, so a missing picture fails the test.
      bool saved = false;
      CFStringRef window = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
      EXPECT_FALSE(Run(values, 1, {[&](WindowRef w) {
                         saved = TBTest::SaveRender(w, ScreenshotFolder() + name + "-" + suffix + ".png");
                         PressCancel(w);
                       }}, window));
      // The string was created here and is released only after Run, which uses it to open the
      // window.
      CFRelease(window);
      EXPECT_TRUE(saved);
    }
  }
  // The colour scheme outlives the test, so later tests would otherwise draw dark.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
}  // namespace mixer_test
