// Screenshots of the lists (light and dark palette, into <build>/Screenshots): a table of 5000 rows in a
// scroller scrolled to row 4000, under its header, and an outline of documents with collapsed and expanded
// nodes; checked for the list colours (background, both stripes, the selection, the header), the bar
// following the scroll, and the triangles drawn where the nodes fold.
#include <gtest/gtest.h>

#include <string>

#include "GUI/Toolkit/Views/ViewGallery.h"
#include "TableGallery.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

TEST(CXTablesScreenshots, ATableAtRow4000AndAnOutlineInBothSchemes) {
  toolkit_test::UseTestNibs();
  for (const auto& s : toolkit_test::kColorSchemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    toolkit_test::TableWindow tableWindow = toolkit_test::MakeTableWindow();
    ASSERT_NE(tableWindow.scroller, nullptr);
    toolkit_test::CXTestTable* table = toolkit_test::FillRegionTable(tableWindow.scroller);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(TBTest::Render(tableWindow.window->GetWindowRef())
                    .Save(ScreenshotFolder() + "/ToolkitTable-" + s.name + ".png"));
    EXPECT_EQ(GetControl32BitValue(tableWindow.scroller->GetVerticalBar()), 3999 * 16);
    HIViewRef view = table->GetViewRef();
    EXPECT_EQ(TBTest::Pixel(view, 386, 4), 0xFFBBBBBBu);       // row 4000
    EXPECT_EQ(TBTest::Pixel(view, 386, 16 + 4), 0xFFB2B2B2u);  // row 4001
    EXPECT_EQ(TBTest::Pixel(view, 386, 48 + 4), 0xFF757575u);  // row 4003, selected
    EXPECT_EQ(TBTest::Pixel(view, 400, 100), 0xFFA3A3A3u);     // beside the columns
    EXPECT_EQ(TBTest::Pixel(tableWindow.header->GetViewRef(), 0, 9), 0xFF757575u);
    EXPECT_EQ(TBTest::Pixel(tableWindow.header->GetViewRef(), 300, 9), 0xFF599A99u);

    toolkit_test::TableWindow outlineWindow = toolkit_test::MakeTableWindow();
    ASSERT_NE(outlineWindow.scroller, nullptr);
    toolkit_test::CXTestOutline* outline = toolkit_test::FillDocumentOutline(outlineWindow.scroller);
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(TBTest::Render(outlineWindow.window->GetWindowRef())
                    .Save(ScreenshotFolder() + "/ToolkitOutline-" + s.name + ".png"));
    // Audio files (open), three files, two regions, Projects (closed), Presets (open), Reverbs (closed).
    TableIndexT rows = 0, cols = 0;
    outline->GetTableSize(rows, cols);
    EXPECT_EQ(rows, 9u);
    int triangles = 0;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(outline->GetViewRef())) {
      triangles += call.call == "HIThemeDrawButton" ? 1 : 0;
    }
    EXPECT_EQ(triangles, 5);
    EXPECT_EQ(TBTest::Pixel(outline->GetViewRef(), 400, 16 * 9 + 8), 0xFFA3A3A3u);  // below the rows
    delete tableWindow.window;
    delete outlineWindow.window;
  }
}

}  // namespace
