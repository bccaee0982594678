// Screenshots of the program's kind of views (lines, fills, an image and text on the dark surface) in a
// window of standard controls, and of a dialog of every standard control with the theme's text, frames,
// triangles and focus ring, light and dark, into <build>/Screenshots for a reviewer to look at; checked
// for their shape: the surface the same in both schemes, the window's own background following the
// palette.
#include <gtest/gtest.h>

#include <string>

#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"
#include "ControlsDialog.h"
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

// A window's content colour fills its content under the views, in either scheme and across a change of
// scheme; the views draw over it as before.
TEST(ViewScreenshots, AContentColourFillsTheContentInEveryScheme) {
  HIViewRef strip = nullptr;
  WindowRef window = toolbox_test::MakeViewsWindow(&strip);
  ASSERT_NE(window, nullptr);
  const RGBColor grey{0xA300, 0xA300, 0xA300};
  EXPECT_EQ(SetWindowContentColor(nullptr, &grey), paramErr);
  EXPECT_EQ(SetWindowContentColor(window, nullptr), paramErr);
  ASSERT_EQ(SetWindowContentColor(window, &grey), noErr);
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    const TBTest::Image image = TBTest::Render(window);
    EXPECT_EQ(image.Pixel(390, 10), 0xFFA2A2A2u);  // 0xA300 of 0xFFFF, to the nearest of 255
    EXPECT_EQ(image.Pixel(20, 54), 0xFF3C3C40u);
    EXPECT_EQ(image.Pixel(24, 60), 0xFF26262Au);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  DisposeWindow(window);
}

TEST(ControlScreenshots, TheControlsDialogLaidOutByTheLookInBothSchemes) {
  struct Scheme {
    TBTest::ColorScheme scheme;
    const char* name;
    UInt32 window;  // the palette's Window colour
    float text;     // the grey of its WindowText
  };
  const Scheme schemes[] = {{TBTest::ColorScheme::kLight, "light", 0xFFEFEFEF, 0x1E / 255.0f},
                            {TBTest::ColorScheme::kDark, "dark", 0xFF2D2D30, 0xE4 / 255.0f}};
  for (const Scheme& s : schemes) {
    TBTest::SetColorScheme(s.scheme);
    HIViewRef theme = nullptr;
    WindowRef window = toolbox_test::MakeControlsDialog(&theme, s.text, s.text, s.text);
    ASSERT_NE(window, nullptr);
    const TBTest::Image image = TBTest::Render(window);
    ASSERT_EQ(image.width, 480) << s.name;
    ASSERT_EQ(image.height, 430) << s.name;
    EXPECT_TRUE(image.Save(ScreenshotFolder() + "/ToolboxControls-" + s.name + ".png"));
    EXPECT_EQ(image.Pixel(470, 200), s.window) << s.name;
    // The theme view's pieces, and its focus ring in the accent 1 pixel inside its rectangle.
    std::vector<std::string> calls;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(theme)) {
      if (call.call.rfind("HITheme", 0) == 0 || call.call == "DrawThemeText") calls.push_back(call.call);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"HIThemeDrawButton", "HIThemeDrawButton", "DrawThemeText",
                                               "DrawThemeText", "HIThemeDrawFrame", "DrawThemeText",
                                               "HIThemeDrawFocusRect", "DrawThemeText"}))
        << s.name;
    EXPECT_EQ(TBTest::Pixel(theme, 201, 40), 0xFF3A7D7Cu) << s.name;
    DisposeWindow(window);
  }
}

}  // namespace
