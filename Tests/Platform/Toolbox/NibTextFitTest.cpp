// The text-fit check beside the conventions: every nib of the bundle shown at 15 pixels, its texts that
// need more room than their frames reported (not failures); the check itself names a cramped text by its
// nib and ControlID.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Support/TestEnvironment.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"

namespace {

using platform::toolbox::CheckTextFit;

TEST(NibTextFit, EveryNibOfTheBundleIsReportedAt15Pixels) {
  const std::filesystem::path root = std::filesystem::path(tph::test::ResourcesDir()) / "Nibs";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ui") continue;
    for (const auto& report : CheckTextFit(entry.path().string())) {
      std::printf("note: %s: \"%s\" (%s %s) needs %d pixels at 15 px, its frame gives %d\n", report.nib.c_str(),
                  report.text.c_str(), report.object.c_str(), report.controlID.c_str(), report.needed, report.width);
    }
  }
}

// At the size they are drawn at, every text of every nib fits its frame (a pop-up's longest item its
// room beside the arrow).
TEST(NibTextFit, EveryNibOfTheBundleFitsAt13Pixels) {
  const std::filesystem::path root = std::filesystem::path(tph::test::ResourcesDir()) / "Nibs";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ui") continue;
    for (const auto& report : CheckTextFit(entry.path().string(), 13)) {
      ADD_FAILURE() << report.nib << ": \"" << report.text << "\" (" << report.object << " " << report.controlID
                    << ") needs " << report.needed << " pixels, its frame gives " << report.width;
    }
  }
}

TEST(NibTextFit, ACrampedTextIsNamedWithItsNibAndControlID) {
  const std::string folder = tph::test::SourceDir() + "/Tests/Platform/Toolbox/Nibs/TestNibs/";
  const auto reports = CheckTextFit(folder + "Tight_Fit.ui");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].nib, folder + "Tight_Fit.ui");
  EXPECT_EQ(reports[0].controlID, "'fitT' 1");
  EXPECT_EQ(reports[0].text, "Normalize to peak level:");
  EXPECT_GT(reports[0].needed, reports[0].width);
  EXPECT_EQ(reports[0].width, 60);
  EXPECT_EQ(reports[1].object, "crampedBox");
  EXPECT_EQ(reports[1].controlID, "");
  EXPECT_EQ(reports[2].object, "crampedPopup");  // its longest item beside the arrow
  EXPECT_EQ(reports[2].text, "Hours:Minutes:Seconds");
  EXPECT_EQ(reports[2].width, 120);
  // The controls dialog is laid out with the room the look asks for.
  for (const auto& report : CheckTextFit(folder + "Controls_Dialog.ui")) ADD_FAILURE() << report.text;
  EXPECT_TRUE(CheckTextFit(folder + "No_Such.ui").empty());
}

}  // namespace
