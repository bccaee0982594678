// The program's alerts as the desktop shows them: a stop alert with its error number line and a caution
// alert with three buttons, rendered by the headless host into PNG files of the build folder
// (<build>/Screenshots) for a reviewer to look at, and checked for what they hold: the texts, the
// buttons in the desktop's order and at least the alert's width (the height follows the font).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Errors/CXAlert.h"
#include "CoreFoundation/CFString.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

using Texts = std::vector<std::string>;

constexpr int kAlertWidth = 448;
constexpr int kIconAndButtonRow = 12 + 48 + 28 + 12;  // the icon above the button row, with the edges

// Keeps the snapshot of the last alert under a name of its own.
std::string KeepAs(const std::string& inName) {
  const TBTest::AlertEntry& entry = TBTest::AlertLog().back();
  const std::string path = ScreenshotFolder() + "/" + inName;
  std::remove(path.c_str());
  if (entry.imagePath.empty() || std::rename(entry.imagePath.c_str(), path.c_str()) != 0) return {};
  return path;
}

TEST(CXAlertScreenshots, AStopAlertWithItsErrorNumber) {
  TBTest::SnapshotAlerts(ScreenshotFolder());
  TBTest::Alert(1);
  EXPECT_EQ(CXAlert::DoError(CFSTR("The file \xE2\x80\x9CTake 3.aif\xE2\x80\x9D could not be opened."),
                             CFSTR("The disk is full."), -34, reinterpret_cast<CFStringRef>(-1L)),
            0);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  const TBTest::AlertEntry& entry = TBTest::AlertLog().back();
  EXPECT_EQ(entry.kind, kAlertStopAlert);
  EXPECT_EQ(entry.explanation, "The disk is full.\n[ ErrorID=-34 ]");
  EXPECT_EQ(entry.imageTexts, (Texts{entry.message, entry.explanation}));
  EXPECT_EQ(entry.imageButtons, (Texts{"OK"}));
  EXPECT_GE(entry.imageWidth, kAlertWidth);
  EXPECT_GE(entry.imageHeight, kIconAndButtonRow);
  EXPECT_FALSE(KeepAs("stop-alert.png").empty());
}

TEST(CXAlertScreenshots, ACautionAlertWithThreeButtons) {
  TBTest::SnapshotAlerts(ScreenshotFolder());
  TBTest::Alert(3);
  EXPECT_EQ(CXAlert::DoWarning(CFSTR("Do you want to save the changes made to the document \xE2\x80\x9CUntitled 1\xE2\x80\x9D?"),
                               CFSTR("Your changes will be lost if you don't save them."), 0, CFSTR("Save"),
                               reinterpret_cast<CFStringRef>(-1L), CFSTR("Don't Save")),
            3);
  const TBTest::AlertEntry& entry = TBTest::AlertLog().back();
  EXPECT_EQ(entry.kind, kAlertCautionAlert);
  EXPECT_EQ(entry.buttons[0], "Save");
  EXPECT_EQ(entry.buttons[1], "Cancel");
  EXPECT_EQ(entry.buttons[2], "Don't Save");
  EXPECT_EQ(entry.imageTexts, (Texts{entry.message, entry.explanation}));
  EXPECT_EQ(entry.imageButtons, (Texts{"Don't Save", "Cancel", "Save"}));  // the default one rightmost
  EXPECT_GE(entry.imageWidth, kAlertWidth);
  EXPECT_GE(entry.imageHeight, kIconAndButtonRow);
  EXPECT_FALSE(KeepAs("caution-alert.png").empty());
}

}  // namespace
