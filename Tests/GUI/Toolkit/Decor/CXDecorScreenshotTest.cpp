// Screenshots of the decorative views, and of a document window with a sheet and an open drawer (light and dark
// palette, into <build>/Screenshots), checked against the look: the swatch 40 x 22, the sheet no wider than 560
// and the parent's width - 48 at the parent's top centre, the drawer 280-320 wide on the right edge.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CoreFoundation/Testing/CFTesting.h"
#include "DecorGallery.h"
#include "GUI/Toolkit/Views/ViewGallery.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

TEST(CXDecorScreenshots, TheDecorativeViewsAndASheetWithADrawerInBothSchemes) {
  toolkit_test::UseTestNibs();
  CFTesting::SetMainBundleRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle");
  for (const auto& s : toolkit_test::kColorSchemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    std::unique_ptr<toolkit_test::DecorGallery> gallery(toolkit_test::MakeDecorGallery());
    ASSERT_NE(gallery->window->GetWindowRef(), nullptr);
    ASSERT_TRUE(gallery->image && gallery->header && gallery->corner && gallery->panel && gallery->swatch &&
                gallery->pushed && gallery->bareImage && gallery->bareHeader && gallery->bareCorner &&
                gallery->barePanel);
    gallery->window->Show();
    EXPECT_TRUE(TBTest::Render(gallery->window->GetWindowRef())
                    .Save(ScreenshotFolder() + "/ToolkitDecorViews-" + s.name + ".png"));
    EXPECT_TRUE(CGRectEqualToRect(gallery->swatch->Frame(), CGRectMake(304, 6, 40, 22)));
    EXPECT_NE(TBTest::Pixel(gallery->swatch->GetViewRef(), 10, 10), TBTest::Pixel(gallery->pushed->GetViewRef(), 10, 10));
    delete gallery->window;

    toolkit_test::SheetAndDrawer shown = toolkit_test::MakeSheetAndDrawer();
    ASSERT_TRUE(shown.sheet != nullptr && shown.drawer != nullptr);
    EXPECT_TRUE(TBTest::Render(shown.window->GetWindowRef())
                    .Save(ScreenshotFolder() + "/ToolkitSheetAndDrawer-" + s.name + ".png"));
    EXPECT_TRUE(TBTest::Render(shown.sheet->GetWindowRef()).Save(ScreenshotFolder() + "/ToolkitSheet-" + s.name + ".png"));
    Rect parent{};
    Rect sheet{};
    Rect drawer{};
    GetWindowBounds(shown.window->GetWindowRef(), kWindowContentRgn, &parent);
    GetWindowBounds(shown.sheet->GetWindowRef(), kWindowContentRgn, &sheet);
    GetWindowBounds(shown.drawer->GetWindowRef(), kWindowContentRgn, &drawer);
    const int sheetWidth = sheet.right - sheet.left;
    EXPECT_LE(sheetWidth, 560);
    EXPECT_LE(sheetWidth, parent.right - parent.left - 48);
    EXPECT_EQ(sheet.left + sheet.right, parent.left + parent.right);  // centred
    EXPECT_EQ(sheet.top, parent.top);
    EXPECT_GE(drawer.right - drawer.left, 280);
    EXPECT_LE(drawer.right - drawer.left, 320);
    EXPECT_GE(drawer.left, parent.right);  // beside the window on its right
    EXPECT_EQ(shown.drawer->GetDrawerCurrentEdge(), kWindowEdgeRight);
    delete shown.drawer;
    delete shown.sheet;
    delete shown.window;
  }
  CFTesting::ClearMainBundleRoot();
}

}  // namespace
