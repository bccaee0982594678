// Screenshots of the editor's views (light and dark palette, into <build>/Screenshots for a reviewer): a
// stereo file at 100 frames per pixel and at 1 frame per pixel (lines, then dots) with a selection of its
// second channel, markers of every type, a selected region, both rulers and their corner; checked for the
// sizes of the rulers and for rulers abutting the view.
#include <gtest/gtest.h>

#include <string>

#include "Editor/EditorTestSupport.h"

namespace {

using editor_test::CXTestSampleWaveform;
using CXEditorViewsScreenshotTest = editor_test::SampleViewTest;

TEST_F(CXEditorViewsScreenshotTest, TheViewsWithRulersMarkersAndSelectionInBothSchemes) {
  for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme.first);
    for (const ScreenshotZoom& z : kScreenshotZooms) {
      SCOPED_TRACE(std::string(scheme.second) + " " + z.name);
      CXTestSampleWaveform* view = ShowScene(z);
      ASSERT_NE(view, nullptr);
      const TBTest::Image image = TBTest::Render(mWindow->GetWindowRef());
      EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/EditorViews-" + z.name + "-" + scheme.second + ".png"));
      ExpectRulersAbut(view);
    }
  }
}

}  // namespace
