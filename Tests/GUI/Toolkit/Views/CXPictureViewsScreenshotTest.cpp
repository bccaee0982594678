// Screenshots of the picture views (light and dark palette, into <build>/Screenshots): the tool strip of
// picture buttons in each state, the split views in both orientations enabled and disabled, and the
// scroller with both bars over a scrolled grid; checked for the strip's measures (6-px margin, 28 x 24
// buttons 4 px apart), the faces of each state, and the scroller, its bars and the corner sharing edges
// with the bars 14 px at the window's edges.
#include <gtest/gtest.h>

#include <string>

#include "PictureGallery.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

HIRect FrameOf(HIViewRef inView) {
  HIRect frame{};
  HIViewGetFrame(inView, &frame);
  return frame;
}

TEST(CXPictureViewsScreenshots, TheStripTheSplitViewsAndTheScrollerInBothSchemes) {
  toolkit_test::UseTestNibs();
  for (const auto& s : toolkit_test::kColorSchemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    toolkit_test::PictureGallery gallery = toolkit_test::MakePictureGallery();
    ASSERT_NE(gallery.strip, nullptr);
    ASSERT_EQ(gallery.buttons.size(), 7u);
    ASSERT_NE(gallery.image, nullptr);
    EXPECT_TRUE(TBTest::Render(gallery.window->GetWindowRef()).Save(ScreenshotFolder() + "/ToolkitPictureViews-" + s.name + ".png"));
    EXPECT_TRUE(TBTest::Render(gallery.strip->GetViewRef(), 2)
                    .Save(ScreenshotFolder() + "/ToolkitButtonStrip-" + s.name + "@2x.png"));
    EXPECT_TRUE(TBTest::Render(gallery.scrollerWindow->GetWindowRef())
                    .Save(ScreenshotFolder() + "/ToolkitScroller-" + s.name + ".png"));

    // The strip: 6 px in, 28 x 24 buttons 4 px apart, on the surface between them.
    for (size_t i = 0; i < gallery.buttons.size(); ++i) {
      EXPECT_TRUE(CGRectEqualToRect(gallery.buttons[i]->Frame(), CGRectMake(6 + 32.0 * i, 6, 28, 24))) << i;
    }
    const TBTest::Image strip = TBTest::Render(gallery.strip->GetViewRef());
    EXPECT_EQ(strip.Pixel(35, 10), 0xFF26262Au);  // the gap after the first button
    EXPECT_EQ(strip.Pixel(6 + 2, 6 + 2), 0xFF3A3A3Eu);        // normal
    EXPECT_EQ(strip.Pixel(38 + 2, 6 + 2), 0xFF1E1E21u);       // pressed
    EXPECT_EQ(strip.Pixel(70 + 2, 6 + 2), 0xFF3A3A3Eu);       // toggle off
    EXPECT_EQ(strip.Pixel(102 + 2, 6 + 2), 0xFF3A7D7Cu);      // toggle on
    EXPECT_EQ(strip.Pixel(134 + 14, 6 + 12), 0xFFE8412Fu);    // the record button lit
    // The scroller, its bars and the corner: edges shared, the bars at the window's edges.
    const HIRect scroller = gallery.scroller->Frame();
    const HIRect h = FrameOf(gallery.scroller->GetHorizontalBar());
    const HIRect v = FrameOf(gallery.scroller->GetVerticalBar());
    EXPECT_TRUE(CGRectEqualToRect(scroller, CGRectMake(0, 0, 406, 306)));
    EXPECT_TRUE(CGRectEqualToRect(h, CGRectMake(0, 306, 406, 14)));
    EXPECT_TRUE(CGRectEqualToRect(v, CGRectMake(406, 0, 14, 306)));
    EXPECT_EQ(GetControl32BitValue(gallery.scroller->GetHorizontalBar()), 15);
    EXPECT_EQ(GetControl32BitValue(gallery.scroller->GetVerticalBar()), 25);
    // The grid through the origin (-15, -25): a column at 5.
    EXPECT_EQ(TBTest::Pixel(gallery.image->GetViewRef(), 5, 3), 0xFF599A99u);
    delete gallery.window;
    delete gallery.scrollerWindow;
  }
}

}  // namespace
