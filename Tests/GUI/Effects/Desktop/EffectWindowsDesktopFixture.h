// What the desktop suites of the effect windows share: a sandbox on the desktop host (started at the first
// test) with the bundle's and the tests' nibs, the program's text styles, the effect singletons, the tests'
// pane and the test units; and a window, with its sheet when it has one, saved as
// <build>/Screenshots/<name>-<scheme>.png. Skipped without a display.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "EffectsPaneTestSupport.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Support/DesktopSheetGrab.h"
#include "Support/FilesTestSupport.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace effects_test {

inline std::string WindowShot(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  std::error_code ignored;
  std::filesystem::create_directories(ScreenshotFolder(), ignored);
  return ScreenshotFolder() + "/" + inName + "-" + suffix + ".png";
}

inline void Shoot(WindowRef inWindow, WindowRef inSheet, const std::string& inName) {
  const QImage shot = tph::test::GrabWithSheet(inWindow, inSheet);
  ASSERT_FALSE(shot.isNull()) << inName;
  EXPECT_TRUE(shot.save(QString::fromStdString(WindowShot(inName)), "PNG")) << inName;
}

class EffectWindowsDesktopFixture : public tph::test::FilesSandbox {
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
};

}  // namespace effects_test
