// Screenshots of the text views and numeric fields (light and dark palette, into <build>/Screenshots):
// checked for the layout's measures (fields 28 high, numbers 72 wide, times 112, the little arrows 16 wide
// 2 px right of their field), the three backgrounds of the text controls and the colour caption, the
// texts at the ranges' ends, and numbers set to the right of their fields.
#include <gtest/gtest.h>

#include <string>

#include "GUI/Toolkit/Text/TextGallery.h"
#include "GUI/Toolkit/Text/TextViewTestSupport.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

// The leftmost and rightmost columns of a view's image whose pixels differ from the view's background
// (sampled at the centre of its left margin) between its frame's rows.
std::pair<int, int> InkColumns(const TBTest::Image& inImage) {
  const UInt32 background = inImage.Pixel(4, inImage.height / 2);
  int first = inImage.width, last = -1;
  for (int y = 4; y < inImage.height - 4; ++y) {
    for (int x = 4; x < inImage.width - 4; ++x) {
      if (inImage.Pixel(x, y) != background) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

class CXTextViewsScreenshots : public toolkit_test::TextViewTest {};

TEST_F(CXTextViewsScreenshots, TheTextViewsAndFieldsInBothSchemes) {
  for (const auto& s : toolkit_test::kColorSchemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    toolkit_test::UseTestNibs();
    toolkit_test::TextGallery gallery = toolkit_test::MakeTextGallery();
    TBSetNibRoot("");
    ASSERT_EQ(gallery.texts.size(), 3u);
    ASSERT_EQ(gallery.captions.size(), 2u);
    ASSERT_EQ(gallery.fields.size(), 8u);
    ASSERT_NE(gallery.arrows, nullptr);
    EXPECT_TRUE(TBTest::Render(gallery.window->GetWindowRef())
                    .Save(ScreenshotFolder() + "/ToolkitTextViews-" + s.name + ".png"));
    EXPECT_TRUE(TBTest::Render(gallery.surface->GetViewRef(), 2)
                    .Save(ScreenshotFolder() + "/ToolkitTextViews-" + s.name + "@2x.png"));

    // The measures: 28 high, numbers 72 wide, times 112; the arrows 16 wide, 2 px right of their field.
    for (CXEditNumCntrl* field : gallery.fields) {
      const HIRect frame = field->Frame();
      EXPECT_EQ(frame.size.height, 28);
      const bool time = field->GetKind().kind == kCXMultiEditNumCntrlKind;
      EXPECT_EQ(frame.size.width, time ? 112 : 72);
    }
    HIRect arrows{};
    HIViewGetFrame(gallery.arrows, &arrows);
    const HIRect rate = gallery.fields.back()->Frame();
    EXPECT_EQ(arrows.size.width, 16);
    EXPECT_EQ(arrows.origin.x, rate.origin.x + rate.size.width + 2);
    EXPECT_EQ(arrows.origin.y, rate.origin.y);

    // The backgrounds: the scheme's field, the readout image, the surface through a transparent one; the
    // colour caption's accent.
    EXPECT_EQ(TBTest::Pixel(gallery.texts[0]->GetViewRef(), 4, 14),
              s.scheme == TBTest::ColorScheme::kDark ? 0xFF1E1E21u : 0xFFFFFFFFu);
    EXPECT_EQ(TBTest::Pixel(gallery.texts[1]->GetViewRef(), 4, 14), 0xFFC8CCCAu);
    EXPECT_EQ(TBTest::Pixel(gallery.surface->GetViewRef(), 210, 14), 0xFF26262Au);
    EXPECT_EQ(TBTest::Pixel(gallery.captions[1]->GetViewRef(), 96, 2), 0xFF3A7D7Cu);

    // The texts at the ranges' ends.
    const char* shown[] = {"-INF", "+10.00", "00:00:00:000", "99:59:59:999", "1", "ALL", "-6", "44.1"};
    for (size_t i = 0; i < gallery.fields.size(); ++i) {
      EXPECT_EQ(toolkit_test::DescriptorOf(gallery.fields[i]), shown[i]) << i;
    }
    // Numbers sit at the right of their fields.
    for (CXEditNumCntrl* field : gallery.fields) {
      const TBTest::Image image = TBTest::Render(field->GetViewRef());
      const auto [first, last] = InkColumns(image);
      ASSERT_GE(last, 0);
      EXPECT_GT(first, image.width / 4) << toolkit_test::DescriptorOf(field);
      EXPECT_GE(last, image.width - 8) << toolkit_test::DescriptorOf(field);
    }
    delete gallery.window;
  }
}

}  // namespace
