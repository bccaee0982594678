// Screenshots of the preferences dialog, light and dark: each of its six tabs, the folder sheet on the
// dialog, and the colour picker asked from a swatch (its prompt and colour).
#include <gtest/gtest.h>

#include <string>

#include "PrefsDialog/PrefsDialogSupport.h"

namespace {

using namespace tph::test;

const std::string kScreenshots = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
const char* const kTabs[] = {"General", "Editor", "Files", "Samplers", "PlugIns", "Audio"};

class PrefsDialogScreenshotTest : public PrefsDialogTest {};

TEST_F(PrefsDialogScreenshotTest, EachTabAndTheFolderSheetInBothSchemes) {
  for (const TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    SCOPED_TRACE(name);
    TBTest::SetColorScheme(scheme);
    Open();
    for (SInt16 tab = 1; tab <= 6; ++tab) {
      ShowTab(tab);
      const TBTest::Image image = TBTest::Render(mDialog->GetWindowRef());
      EXPECT_EQ(image.width, 640);
      EXPECT_TRUE(image.Save(kScreenshots + "PreferencesDialog-" + kTabs[tab - 1] + "-" + name + ".png"));
    }
    ShowTab(1);
    Click(kCXGeneralTphPrefSignature, 1301);  // the sheet stays pending without an answer
    ASSERT_FALSE(TBTest::NavLog().empty());
    EXPECT_EQ(TBTest::NavLog().back().answer, kNavUserActionNone);
    const TBTest::Image sheet = TBTest::RenderNavSheet();
    EXPECT_GT(sheet.width, 0);
    EXPECT_TRUE(sheet.Save(kScreenshots + "PreferencesFolderSheet-" + name + ".png"));
    TBTest::Nav().Cancel();
    TBTest::RunUntilIdle();
    EXPECT_EQ(TBTest::NavLog().back().answer, kNavUserActionCancel);
    mDialog.reset();
  }
}

TEST_F(PrefsDialogScreenshotTest, TheColourPickerIsAskedWithTheSwatchsColour) {
  mEditor->GetData()->mBackPlaneColor = RGBColor{0x3131, 0x3131, 0x3131};
  Open(2);
  TBTest::ColorCancel();
  Click('cxSW', 2521);
  ASSERT_FALSE(TBTest::ColorLog().empty());
  EXPECT_EQ(TBTest::ColorLog().back().initial.red, 0x3131);
  EXPECT_FALSE(TBTest::ColorLog().back().confirmed);
}

}  // namespace
