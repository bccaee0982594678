// The effect windows on a real X server (under Xvfb, once per palette), into <build>/Screenshots: the
// built-in effect window with the tests' pane, the generic windows of tvst_gain and of the Sine unit, and
// the rows pane of tvst_gain in the offline-effect sheet, and the generic window of a scripted unit whose rows
// are taller than the screen, scrolled half way. Skipped without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectsPaneTestSupport.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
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

std::string WindowShot(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  std::error_code ignored;
  std::filesystem::create_directories(ScreenshotFolder(), ignored);
  return ScreenshotFolder() + "/" + inName + "-" + suffix + ".png";
}

void Shoot(WindowRef inWindow, WindowRef inSheet, const std::string& inName) {
  const QImage shot = tph::test::GrabWithSheet(inWindow, inSheet);
  ASSERT_FALSE(shot.isNull()) << inName;
  EXPECT_TRUE(shot.save(QString::fromStdString(WindowShot(inName)), "PNG")) << inName;
}

FSSpec SpecOfPath(const char* inPath) {
  FSRef ref{};
  FSSpec spec{};
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath), &ref, nullptr), noErr) << inPath;
  EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
  return spec;
}

class EffectWindowsDesktopTest : public tph::test::FilesSandbox {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    if (!TBIsStartedUp()) {
      static int argc = 1;
      static char name[] = "EffectsDesktopTests";
      static char* argv[] = {name, nullptr};
      ASSERT_EQ(TBStartUp(argc, argv, kTBDesktopHost), noErr);
    }
    FilesSandbox::SetUp();
    if (HasFatalFailure()) return;
    UseEffectNibs(Path("nibs"));
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
    CreateEffectSingletons();
    if (HasFatalFailure()) return;
    CXEffectPanes::Add({'tsPn', &CXEffectPanes::Create<CXTestPaneGUI>});
    AUTesting::RegisterTestUnits();
  }
  void TearDown() override {
    if (std::getenv("DISPLAY") == nullptr) return;
    CXEffectPanes::Remove('tsPn');
    AUTesting::Reset();
    DisposeEffectSingletons();
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    TBSetNibRoot("");
    FilesSandbox::TearDown();
  }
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
    CXTphEffectDLG window;
    const CXViewNibInfoID pane{'tsPn', 1, CFSTR("Test Pane 300"), CFSTR("EffectsTests")};
    ASSERT_EQ(window.Initialize(&pane, effect), 0);
    window.SetDescriptor(CFSTR("Test Pane"));
    window.Show();
    RunFor(0.3);
    Shoot(window.GetWindowRef(), nullptr, "EffectWindowTestPane");
  }
  effect->Release(nullptr);
}

TEST_F(EffectWindowsDesktopTest, TheGenericWindowsOfAVSTEffectAndOfAnAudioUnit) {
  CVSTMachOPlugIn* gain = LoadGain();
  auto* sine = new CAUPlugIn;
  const ComponentDescription description{kAudioUnitType_MusicDevice, 'sine', platform::au::kTestUnitsManufacturer, 0, 0};
  ASSERT_EQ(sine->Load(&description, 44100.0f, kEffectTypeInstrument), 0);
  struct Case {
    CAudioEffect* effect;
    CFStringRef title;
    const char* shot;
  } cases[] = {{gain, CFSTR("tvst_gain Editor"), "EffectWindowVSTGeneric"},
               {sine, CFSTR("Test Units: Sine Editor"), "EffectWindowAUGeneric"}};
  for (const Case& c : cases) {
    CXAUPlugInNoEditorDLG window;
    window.SetDescriptor(c.title);
    ASSERT_EQ(window.SetManager(c.effect), 0);
    EXPECT_EQ(window.GetRows().size(), size_t(c.effect->GetNumOfParameters()));
    window.Show();
    RunFor(0.3);
    Shoot(window.GetWindowRef(), nullptr, c.shot);
  }
  sine->Release(nullptr);
  gain->Release(nullptr);
}

TEST_F(EffectWindowsDesktopTest, ThePlugInRowsPaneInTheOfflineSheet) {
  WindowRef parent = MakeShownParent(900, 640);
  ASSERT_NE(parent, nullptr);
  RunFor(0.1);
  CVSTMachOPlugIn* gain = LoadGain();
  auto* previewer = new CAEPreviewer();
  {
    RunMessage message(gain, 0, 4000);
    CCommandHandler handler;
    CXViewNibInfoID pane{kCXAUPlugInNoEditorKind, kCXAUPlugInNoEditorPaneID, CFSTR("CXAUPlugInNoEditorGUI"),
                         CFSTR("Instrument")};
    ASSERT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(parent, &handler, &pane, gain, previewer, 1, 1, &message.message), 0);
    RunFor(0.4);
    WindowRef sheetWindow = GetFrontWindowOfClass(kSheetWindowClass, true);
    auto* sheet = dynamic_cast<CXOffLineEfxPlugDLG*>(CXWindow::GetCXWindowFromWindowRef(sheetWindow));
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(dynamic_cast<CXAUPlugInNoEditorGUI*>(sheet->GetAudioEffectGUI()), nullptr);
    Shoot(parent, sheetWindow, "EffectsPlugInRowsSheet");
    sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
    RunFor(0.1);
  }
  previewer->Release(nullptr);
  gain->Release(nullptr);
  DisposeWindow(parent);
}

TEST_F(EffectWindowsDesktopTest, TheGenericWindowOfManyParametersScrolled) {
  platform::au::UnitSpec spec;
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
    ASSERT_TRUE(window.GetRowsList().Scrolls());
    window.Show();
    RunFor(0.3);
    ControlRef bar = window.GetRowsList().GetBar();
    SetControl32BitValue(bar, GetControl32BitMaximum(bar) / 2);
    CXScrollerView::ScrollingFeedbackProc(bar, kControlIndicatorPart);
    RunFor(0.3);
    Shoot(window.GetWindowRef(), nullptr, "EffectWindowManyParametersScrolled");
  }
  unit->Release(nullptr);
}

}  // namespace
}  // namespace effects_test
