// The preferences dialog on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light
// and to dark): each of its six tabs over the records as a first start collects them, the folder sheet of
// the general pane on the dialog, and the colour picker a swatch opens, into <build>/Screenshots. Skipped
// without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Application/Preferences/CGeneralTphPref.h"
#include "Application/Preferences/CTphAudioPref.h"
#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/PrefsDialog/CXGeneralTphPrefGUI.h"
#include "Application/PrefsDialog/CXPreferencesDLG.h"
#include "GUI/Toolkit/Decor/CXColorSwatchControl.h"
#include "PrefRecordSupport.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace {

using namespace tph::test;

int sArgc = 1;
char sName[] = "PrefsDialogDesktopTests";
char* sArgv[] = {sName, nullptr};

std::string Shot(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/" + inName + "-" + suffix + ".png";
}

class PrefsDialogDesktopTest : public PrefRecordTest {};

TEST_F(PrefsDialogDesktopTest, TheSixTabsTheFolderSheetAndTheColourPicker) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  {
    CGeneralTphPref general;
    CTphNetworkPref network;
    CTphEditorPref editor;
    CTphPlugInsPref plugIns;
    CTphAudioPref audio;
    for (CAppPreference* record : {static_cast<CAppPreference*>(&general), static_cast<CAppPreference*>(&network),
                                   static_cast<CAppPreference*>(&editor), static_cast<CAppPreference*>(&plugIns),
                                   static_cast<CAppPreference*>(&audio)}) {
      record->CollectData();
    }
    CTphPrefManagerGUI::TphPrefManagerData data{&general, &network, &editor, &plugIns, &audio};
    ASSERT_EQ(CXTessaphonPrefDLG::RegisterPaneClasses(), noErr);
    CXTessaphonPrefDLG dialog;
    ASSERT_EQ(dialog.FinishCreate(), noErr);
    ASSERT_EQ(dialog.Initialize(&data), 0);
    dialog.Show();
    TBDesktopTest::RunFor(0.3);
    const char* const tabs[] = {"General", "Editor", "Files", "Samplers", "PlugIns", "Audio"};
    for (SInt16 tab = 1; tab <= 6; ++tab) {
      dialog.GetTabHandler()->SetValue(tab);
      dialog.GetTabHandler()->SelectItemOfTabControl();
      TBDesktopTest::RunFor(0.2);
      EXPECT_TRUE(TBDesktopTest::SaveWindow(dialog.GetWindowRef(), Shot(std::string("PreferencesDialogDesktop-") + tabs[tab - 1])));
    }
    // The folder sheet on the dialog, as the recordings' button opens it.
    dialog.GetTabHandler()->SetValue(1);
    dialog.GetTabHandler()->SelectItemOfTabControl();
    auto* pane = dynamic_cast<CXGeneralTphPrefGUI*>(
        CXView::GetXViewRef(dialog.FindControlByID(kCXGeneralTphPrefSignature, 6001)));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(TBDesktopTest::ShootWhile(
        Shot("PreferencesFolderSheetDesktop"),
        [&] {
          EXPECT_EQ(pane->ListenToMessageFromController(1301, nullptr), 0);
          TBDesktopTest::RunFor(1.0);
        },
        0.5));
    // The colour picker as the waveform colour's swatch opens it.
    dialog.GetTabHandler()->SetValue(2);
    dialog.GetTabHandler()->SelectItemOfTabControl();
    TBDesktopTest::RunFor(0.2);
    auto* swatch = dynamic_cast<CXColorSwatchControl*>(CXView::GetXViewRef(dialog.FindControlByID('cxSW', 2520)));
    ASSERT_NE(swatch, nullptr);
    EXPECT_TRUE(TBDesktopTest::ShootWhile(Shot("PreferencesColorPickerDesktop"), [&] { swatch->EndTracking(1, 1, 0); }, 0.5));
    dialog.Hide();
  }
  TBShutDown();
}

}  // namespace
