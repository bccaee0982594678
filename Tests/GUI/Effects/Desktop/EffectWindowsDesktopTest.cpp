// The effect windows on a real X server (under Xvfb, once per palette), into <build>/Screenshots: the
// built-in effect window with the tests' pane, the reverb, resonant filter, parametric and graphic EQ
// panes in their slot windows and their one-channel panes in the sheet, the generic windows of tvst_gain
// and of the Sine unit, the rows pane of tvst_gain in the offline-effect sheet, the Delay unit's own view in
// its window and in the sheet, and the generic window of
// a scripted unit whose rows are taller than the screen, scrolled half way. Skipped without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectWindowsDesktopFixture.h"
#include "EffectsPaneTestSupport.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Support/DesktopSheetGrab.h"
#include "Support/FilesTestSupport.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace effects_test {
namespace {

using TBDesktopTest::RunFor;

// The path goes through an FSRef because the File Manager makes an FSSpec from that, not from a
// path. Failures are noted without ending the test, so the caller still gets a spec, zeroed when
// the path did not resolve.
FSSpec SpecOfPath(const char* inPath) {
  FSRef ref{};
  FSSpec spec{};
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath), &ref, nullptr), noErr) << inPath;
  EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
  return spec;
}

class EffectWindowsDesktopTest : public EffectWindowsDesktopFixture {
protected:
  // The caller owns the plug-in it gets and ends with Release. A failed load is noted as a
  // failure, but the pointer still comes back, so the calling test goes on with it.
  static CVSTMachOPlugIn* LoadGain() {
    auto* gain = new CVSTMachOPlugIn;
    const FSSpec spec = SpecOfPath(TVST_GAIN_PATH);
    EXPECT_EQ(gain->Load(&spec, 44100.0f), 0);
    return gain;
  }
};

TEST_F(EffectWindowsDesktopTest, TheBuiltInWindowWithTheTestPane) {
  auto* effect = new CAudioEffect();
  {
    // The inner block destroys the window before the effect is released below, so the pane in it
    // does not outlive the effect it is bound to.
    CXTphEffectDLG window;
    // The kind 'tsPn' can be made because the fixture's SetUp added it to CXEffectPanes; TearDown
    // removes it again.
    const CXViewNibInfoID pane{'tsPn', 1, CFSTR("Test Pane 300"), CFSTR("EffectsTests")};
    ASSERT_EQ(window.Initialize(&pane, effect), 0);
    window.SetDescriptor(CFSTR("Test Pane"));
    window.Show();
    // The event loop has to run for a moment so that the window is laid out and painted before it
    // is grabbed.
    RunFor(0.3);
    Shoot(window.GetWindowRef(), nullptr, "EffectWindowTestPane");
  }
  effect->Release(nullptr);
}

// The knob panes of the slot effects: each in its slot's window ("...2GUI"), a few values moved so that
// the knobs and faders stand apart, and the "...1GUI" panes in the offline sheet on a file of one channel.
struct KnobPaneShot {
  OSType signature;
  SInt32 id;
  const char* name;  // the pane's windows without "2GUI" / "1GUI"
  const char* shot;
  // Makes a new effect with some values already moved. The test that calls it releases it.
  CAudioEffect* (*make)();
};

CAudioEffect* NewReverb() {
  auto* effect = new CEfxReverbFDN();
  EXPECT_EQ(effect->Initialize(44100), 0);
  float preDelay = 35.0f;
  effect->DoCommand(kEfxReverbCmd_SetPreDelay, &preDelay);
  return effect;
}
CAudioEffect* NewFilter() {
  auto* effect = new CEfxSVFilter();
  EXPECT_EQ(effect->Initialize(0, 44100), 0);
  float resonance = 0.4f;
  effect->DoCommand(kEfxSVFilterCmd_SetResonance, &resonance);
  return effect;
}
CAudioEffect* NewParametric() {
  auto* effect = new CEfxParametricFilter();
  EXPECT_EQ(effect->Initialize(44100), 0);
  // Just bands 0 and 2 are sent, one value positive and one negative, so these two stand apart
  // from the bands left as Initialize set them.
  CEfxParametricFilter::EQPrmsMsg bands[] = {{0, 4.5f, 0.3f, 90.0f}, {2, -6.0f, 0.6f, 2500.0f}};
  for (auto& band : bands) effect->DoCommand(kEfxParametricCmd_SetBand, &band);
  return effect;
}
CAudioEffect* NewEqualizer() {
  auto* effect = new CEfx7BandsEQ();
  EXPECT_EQ(effect->Initialize(), 0);
  // Sync is switched off before the gains go out, since the loop gives the two channels different
  // gains for the same band.
  UInt32 unlinked = 0;
  effect->DoCommand(kEfx7BandsEQCmd_SetSync, &unlinked);
  for (UInt32 band = 0; band < 7; ++band) {
    // The left gains rise from -9 at band 0 through 0 at band 3 to 9 at band 6, while the right
    // ones fall from 9 to -3. At band 4 they are 3 and 1. No band has the same gain on both sides,
    // so a mix-up of channels shows in the picture.
    CEfx7BandsEQ::EQChannelGainMsg left{0, band, float(band) * 3.0f - 9.0f};
    CEfx7BandsEQ::EQChannelGainMsg right{1, band, 9.0f - float(band) * 2.0f};
    effect->DoCommand(kEfx7BandsEQCmd_SetChannelGain, &left);
    effect->DoCommand(kEfx7BandsEQCmd_SetChannelGain, &right);
  }
  return effect;
}

// Both knob pane tests walk this table. A row added here is shot in a slot window and in the
// sheet, so its nib windows must exist with the ending "2GUI" as well as "1GUI".
const KnobPaneShot kKnobPaneShots[] = {
    {'eRVx', 6116, "CXEfxReverb", "Reverb", &NewReverb},
    {'eLPf', 6102, "CXEfxSVFilter", "ResonantFilter", &NewFilter},
    {'ePRf', 6104, "CXEfxParametricFilter", "ParametricFilter", &NewParametric},
    {'e7eq', 6100, "CXEfx7BandsEQ", "GraphicEQ", &NewEqualizer},
};

// Joins the row's name, the channel count and "GUI": "CXEfxReverb" with 2 gives "CXEfxReverb2GUI".
// The string comes from a Create call, so the caller must CFRelease it.
CFStringRef WindowName(const KnobPaneShot& inShot, int inChannels) {
  const std::string name = std::string(inShot.name) + std::to_string(inChannels) + "GUI";
  return CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
}

TEST_F(EffectWindowsDesktopTest, TheKnobPanesInTheirSlotWindows) {
  for (const KnobPaneShot& shot : kKnobPaneShots) {
    SCOPED_TRACE(shot.shot);
    CAudioEffect* effect = shot.make();
    {
      CXTphEffectDLG window;
      CFStringRef name = WindowName(shot, 2);
      const CXViewNibInfoID pane{shot.signature, shot.id, name, CFSTR("Effx")};
      // An expectation and not an assertion, so that after a failure the name is still released
      // and the remaining panes still get their turn.
      EXPECT_EQ(window.Initialize(&pane, effect), 0);
      CFRelease(name);
      Str255 title{};
      effect->GetEffectName(title);
      window.SetDescriptor(title);
      window.Show();
      RunFor(0.3);
      Shoot(window.GetWindowRef(), nullptr, std::string("EffectWindow") + shot.shot);
      // The pane lets go of the effect while both still exist. The null check covers a window
      // whose Initialize failed, as the test carries on after that.
      if (auto* gui = window.GetAudioEffectGUI()) gui->SetManager(nullptr);
    }
    effect->Release(nullptr);
  }
}

TEST_F(EffectWindowsDesktopTest, TheKnobPanesInTheSheetOnAFileOfOneChannel) {
  // One parent serves all four sheets. Each is cancelled before the next goes up, so the front
  // sheet is the one of the current row.
  WindowRef parent = MakeShownParent(900, 640);
  ASSERT_NE(parent, nullptr);
  RunFor(0.1);
  for (const KnobPaneShot& shot : kKnobPaneShots) {
    SCOPED_TRACE(shot.shot);
    CAudioEffect* effect = shot.make();
    auto* previewer = new CAEPreviewer();
    {
      // The message and the handler are locals handed over by address, and the sheet stays up
      // after ExecuteDialog returns. The sheet therefore has to be cancelled inside this block,
      // before they go out of scope.
      RunMessage message(effect, 0, 4000, 1);
      CCommandHandler handler;
      CFStringRef name = WindowName(shot, 1);
      CXViewNibInfoID pane{shot.signature, shot.id, name, CFSTR("Effx")};
      EXPECT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(parent, &handler, &pane, effect, previewer, 1, 1, &message.message), 0);
      CFRelease(name);
      RunFor(0.4);
      // ExecuteDialog returns a status and not the sheet, so the sheet is looked up as the front
      // visible window of the sheet class. The cast gives null when there is none or when it is of
      // another class.
      WindowRef sheetWindow = GetFrontWindowOfClass(kSheetWindowClass, true);
      auto* sheet = dynamic_cast<CXOffLineEfxPlugDLG*>(CXWindow::GetCXWindowFromWindowRef(sheetWindow));
      ASSERT_NE(sheet, nullptr);
      EXPECT_NE(sheet->GetAudioEffectGUI(), nullptr);
      Shoot(parent, sheetWindow, std::string("EffectsSheet") + shot.shot + "Mono");
      sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
      // The loop runs once more so that the cancelled sheet can finish closing before its
      // previewer and effect are released.
      RunFor(0.1);
    }
    previewer->Release(nullptr);
    effect->Release(nullptr);
  }
  DisposeWindow(parent);
}

TEST_F(EffectWindowsDesktopTest, TheGenericWindowsOfAVSTEffectAndOfAnAudioUnit) {
  CVSTMachOPlugIn* gain = LoadGain();
  auto* sine = new CAUPlugIn;
  // Type, subtype and manufacturer pick the unit; the two zeros are the flags and their mask,
  // which ask for nothing further. The unit can be found because the fixture registered the test
  // units.
  const ComponentDescription description{kAudioUnitType_MusicDevice, 'sine', platform::au::kTestUnitsManufacturer, 0, 0};
  ASSERT_EQ(sine->Load(&description, 44100.0f, kEffectTypeInstrument), 0);
  struct Case {
    CAudioEffect* effect;
    CFStringRef title;
    const char* shot;
  } cases[] = {{gain, CFSTR("tvst_gain Editor"), "EffectWindowVSTGeneric"},
               {sine, CFSTR("Test Units: Sine Editor"), "EffectWindowAUGeneric"}};
  for (const Case& c : cases) {
    // A new window for each case, destroyed at the end of its turn, so both are gone before the
    // plug-ins are released after the loop.
    CXAUPlugInNoEditorDLG window;
    window.SetDescriptor(c.title);
    ASSERT_EQ(window.SetManager(c.effect), 0);
    // The generic window has to show one row for each parameter the plug-in reports, no more and
    // no fewer.
    EXPECT_EQ(window.GetRows().size(), size_t(c.effect->GetNumOfParameters()));
    window.Show();
    RunFor(0.3);
    Shoot(window.GetWindowRef(), nullptr, c.shot);
  }
  sine->Release(nullptr);
  gain->Release(nullptr);
}

// The offline-effect sheet of the effect with the pane on an editor-sized parent, checked, shot and cancelled.
void ShootSheet(CAudioEffect* inEffect, CXViewNibInfoID inPane, const char* inShot,
                const std::function<void(CXOffLineEfxPlugDLG&)>& inCheck) {
  // The check runs while the sheet is up and before the picture is taken, so it can look at live
  // state such as an open editor. The effect stays the caller's to release; the parent and the
  // previewer are made and given back here.
  WindowRef parent = MakeShownParent(900, 640);
  ASSERT_NE(parent, nullptr);
  RunFor(0.1);
  auto* previewer = new CAEPreviewer();
  {
    RunMessage message(inEffect, 0, 4000);
    CCommandHandler handler;
    ASSERT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(parent, &handler, &inPane, inEffect, previewer, 1, 1, &message.message),
              0);
    RunFor(0.4);
    WindowRef sheetWindow = GetFrontWindowOfClass(kSheetWindowClass, true);
    auto* sheet = dynamic_cast<CXOffLineEfxPlugDLG*>(CXWindow::GetCXWindowFromWindowRef(sheetWindow));
    ASSERT_NE(sheet, nullptr);
    inCheck(*sheet);
    Shoot(parent, sheetWindow, inShot);
    sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
    RunFor(0.1);
  }
  previewer->Release(nullptr);
  DisposeWindow(parent);
}

TEST_F(EffectWindowsDesktopTest, ThePlugInRowsPaneInTheOfflineSheet) {
  CVSTMachOPlugIn* gain = LoadGain();
  ShootSheet(gain,
             CXViewNibInfoID{kCXAUPlugInNoEditorKind, kCXAUPlugInNoEditorPaneID, CFSTR("CXAUPlugInNoEditorGUI"),
                             CFSTR("Instrument")},
             "EffectsPlugInRowsSheet", [](CXOffLineEfxPlugDLG& inSheet) {
               EXPECT_NE(dynamic_cast<CXAUPlugInNoEditorGUI*>(inSheet.GetAudioEffectGUI()), nullptr);
             });
  gain->Release(nullptr);
}

// The test units' Delay with its Parameter View: in the slot's editor window and in the sheet's pane.
TEST_F(EffectWindowsDesktopTest, TheDelayUnitsViewInItsWindowAndInTheSheet) {
  // The views are registered before the unit is loaded and asked for a custom editor, and taken
  // away at the end so that later tests start without them.
  platform::au::RegisterAudioUnitViews();
  auto* delay = new CAUPlugIn;
  const ComponentDescription description{kAudioUnitType_Effect, 'dlay', platform::au::kTestUnitsManufacturer, 0, 0};
  ASSERT_EQ(delay->Load(&description, 44100.0f, kEffectTypeEffect), 0);
  ASSERT_TRUE(delay->HasCustomEditor());
  {
    // The window is closed at the end of this block, before the sheet opens a view of the same
    // unit, so the unit's editor is shown in one place at a time.
    CXAUPlugInEditorDLG window;
    window.SetDescriptor(CFSTR("Test Units: Delay Editor"));
    ASSERT_EQ(window.SetManager(delay), 0);
    window.Show();
    RunFor(0.3);
    Shoot(window.GetWindowRef(), nullptr, "EffectWindowAUView");
  }
  ShootSheet(delay,
             CXViewNibInfoID{kCXAUPlugInEditorKind, kCXAUPlugInEditorPaneID, CFSTR("CXAUPlugInEditorGUI"),
                             CFSTR("Instrument")},
             "EffectsAUViewSheet", [&](CXOffLineEfxPlugDLG&) { EXPECT_TRUE(delay->IsEditorOpen()); });
  delay->Release(nullptr);
  platform::au::UnregisterAudioUnitViews();
}

TEST_F(EffectWindowsDesktopTest, TheGenericWindowOfManyParametersScrolled) {
  platform::au::UnitSpec spec;
  // The start values step through 0.0 to 0.9 and begin again every ten rows, so neighbouring rows
  // differ in the picture. Index 13 is "Parameter 14" and starts at 0.3.
  for (int i = 0; i < 200; ++i)
    spec.parameters.push_back({AudioUnitParameterID(i), "Parameter " + std::to_string(i + 1),
                               kAudioUnitParameterUnit_Generic, 0.0f, 1.0f, float(i % 10) / 10.0f});
  const ComponentDescription description{kAudioUnitType_Effect, 'p200', 'Scri', 0, 0};
  AUTesting::RegisterScriptedUnit(description, "Script: 200 Parameters", spec);
  auto* unit = new CAUPlugIn;
  ASSERT_EQ(unit->Load(&description, 44100.0f, kEffectTypeEffect), 0);
  {
    CXAUPlugInNoEditorDLG window;
    window.SetDescriptor(CFSTR("Script: 200 Parameters Editor"));
    ASSERT_EQ(window.SetManager(unit), 0);
    // Asserted because the rest works on the scroll bar, which matters only when the rows do not
    // fit the window.
    ASSERT_TRUE(window.GetRowsList().Scrolls());
    window.Show();
    RunFor(0.3);
    ControlRef bar = window.GetRowsList().GetBar();
    SetControl32BitValue(bar, GetControl32BitMaximum(bar) / 2);
    // Setting a control's value from code does not call its action procedure, so it is called here
    // by hand, as a drag of the indicator would, to make the rows follow the bar.
    CXScrollerView::ScrollingFeedbackProc(bar, kControlIndicatorPart);
    RunFor(0.3);
    Shoot(window.GetWindowRef(), nullptr, "EffectWindowManyParametersScrolled");
  }
  unit->Release(nullptr);
}

}  // namespace
}  // namespace effects_test
