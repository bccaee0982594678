// Screenshots of the toolkit's views (light and dark palette, into <build>/Screenshots for a reviewer):
// the descriptor in every theme font and flush on the dark surface, a hilited control's focus frame, a
// scrolled grid image; checked for the text boxes 8 points inside the bounds unless centred, the
// surface the same in both schemes, the focus frame 1 pixel inside, the grid through the origin, and the
// views made in place of placeholders following a resize of the window exactly.
#include <gtest/gtest.h>

#include <string>

#include "ViewGallery.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

// The first theme text a view draws: its baseline's start.
double TextStart(CXView* inView) {
  for (const TBDrawingCall& call : TBTest::RecordDrawing(inView->GetViewRef())) {
    if (call.call == "DrawThemeText") return call.args.at(0);
  }
  return -1;
}

TEST(CXViewScreenshots, TheViewsDrawTheirTextFontsFocusAndImageInBothSchemes) {
  toolkit_test::UseTestNibs();
  const struct {
    TBTest::ColorScheme scheme;
    const char* name;
  } schemes[] = {{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}};
  for (const auto& s : schemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    toolkit_test::ViewGallery gallery = toolkit_test::MakeViewGallery();
    ASSERT_NE(gallery.window->GetWindowRef(), nullptr);
    ASSERT_NE(gallery.control, nullptr);
    ASSERT_NE(gallery.grid, nullptr);
    ASSERT_NE(gallery.strip, nullptr);
    const TBTest::Image image = TBTest::Render(gallery.window->GetWindowRef());
    EXPECT_EQ(image.width, 800);
    EXPECT_TRUE(image.Save(ScreenshotFolder() + "/ToolkitViews-" + s.name + ".png"));

    // Text boxes: 8 points in on the left and right unless centred (the same text in each column).
    for (SInt32 font : {0, 3, 19}) {
      SCOPED_TRACE(font);
      const double left = TextStart(gallery.fonts[font][0]);
      const double centred = TextStart(gallery.fonts[font][1]);
      const double right = TextStart(gallery.fonts[font][2]);
      EXPECT_EQ(left, 8);
      EXPECT_NEAR(right, 2 * centred - 8, 0.01);  // right = width - 8 - text, centred = (width - text) / 2
    }
    // The surface, whatever the palette; the focus frame in the accent, 1 pixel inside.
    EXPECT_EQ(TBTest::Pixel(gallery.fonts[0][0]->GetViewRef(), 2, 2), 0xFF26262Au);
    EXPECT_EQ(TBTest::Pixel(gallery.control->GetViewRef(), 1, 20), 0xFF3A7D7Cu);
    EXPECT_EQ(TBTest::Pixel(gallery.control->GetViewRef(), 0, 20), 0xFF26262Au);
    // The grid through the origin (-15, -25): columns at 5, 25 ..., rows at 15, 35 ...
    EXPECT_EQ(TBTest::Pixel(gallery.grid->GetViewRef(), 5, 3), 0xFF599A99u);
    EXPECT_EQ(TBTest::Pixel(gallery.grid->GetViewRef(), 6, 3), 0xFF26262Au);
    EXPECT_EQ(TBTest::Pixel(gallery.grid->GetViewRef(), 8, 15), 0xFF599A99u);
    EXPECT_TRUE(TBTest::Render(gallery.grid->GetViewRef(), 2)
                    .Save(ScreenshotFolder() + "/ToolkitScrolledGrid-" + s.name + "@2x.png"));
    delete gallery.window;
  }
}

TEST(CXViewScreenshots, ViewsMadeInPlaceOfPlaceholdersFollowAResizeExactly) {
  toolkit_test::UseTestNibs();
  toolkit_test::ViewGallery gallery = toolkit_test::MakeViewGallery();
  ASSERT_NE(gallery.grid, nullptr);
  ASSERT_NE(gallery.strip, nullptr);
  const TRect grid = gallery.grid->Frame();
  const TRect strip = gallery.strip->Frame();
  const TRect control = gallery.control->Frame();
  ASSERT_EQ(gallery.window->ResizeWindowTo(900, 540), noErr);
  EXPECT_TRUE(CGRectEqualToRect(gallery.grid->Frame(), CGRectMake(grid.MinX(), grid.MinY(), grid.Width() + 100,
                                                                  grid.Height() + 60)));
  EXPECT_TRUE(CGRectEqualToRect(gallery.strip->Frame(), CGRectMake(strip.MinX(), strip.MinY() + 60,
                                                                   strip.Width() + 100, strip.Height())));
  EXPECT_TRUE(CGRectEqualToRect(gallery.control->Frame(), CGRectMake(control.MinX() + 100, control.MinY(),
                                                                     control.Width(), control.Height())));
  // The grid's image stays; its view grew, its position is kept.
  EXPECT_EQ(gallery.grid->ImageOrigin().x, -15);
  delete gallery.window;
}

}  // namespace
