// Screenshots of the program's kind of views (lines, fills, an image and text on the dark surface) in a
// window of standard controls, light and dark, into <build>/Screenshots for a reviewer to look at; checked
// for their shape: the surface the same in both schemes, the window's own background following the
// palette.
#include <gtest/gtest.h>

#include <string>

#include "System/MacErrors.h"
#include "ViewsWindow.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

TEST(ViewScreenshots, TheViewsDrawOnTheDarkSurfaceInBothSchemes) {
  struct Scheme {
    TBTest::ColorScheme scheme;
    const char* name;
    UInt32 window;  // the palette's Window colour
  };
  const Scheme schemes[] = {{TBTest::ColorScheme::kLight, "light", 0xFFEFEFEF},
                            {TBTest::ColorScheme::kDark, "dark", 0xFF2D2D30}};
  for (const Scheme& s : schemes) {
    TBTest::SetColorScheme(s.scheme);
    HIViewRef strip = nullptr;
    WindowRef window = toolbox_test::MakeViewsWindow(&strip);
    ASSERT_NE(window, nullptr);
    const TBTest::Image image = TBTest::Render(window);
    ASSERT_EQ(image.width, 400) << s.name;
    ASSERT_EQ(image.height, 300) << s.name;
    EXPECT_TRUE(image.Save(ScreenshotFolder() + "/ToolboxViews-" + s.name + ".png"));
    // The strip lies at (20, 54) of the content: its border, then the surface.
    EXPECT_EQ(image.Pixel(20, 54), 0xFF3C3C40u) << s.name;
    EXPECT_EQ(image.Pixel(24, 60), 0xFF26262Au) << s.name;
    EXPECT_EQ(image.Pixel(390, 10), s.window) << s.name;
    // The strip alone, at twice the pixels.
    EXPECT_TRUE(TBTest::Render(strip, 2).Save(ScreenshotFolder() + "/ToolboxViewsStrip-" + s.name + "@2x.png"));
    DisposeWindow(window);
  }
}

}  // namespace
