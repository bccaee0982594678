// The outline table: its rows follow the exposed nodes while the storage keeps every node in wide-open
// order; folds by call and by click on the triangle (the option key for a whole branch), clicks beside
// it going to the cell hooks, removals of collapsed parents, nodes revealed under collapsed ancestors,
// children under a collapsed parent, the triangle as the theme draws it, and indexes and counts that are
// out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "ClassLib/LNodeArrayTree.h"
#include "Toolbox/Events.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "Support/TestTraceRecorder.h"
#include "TableGallery.h"

namespace {

using toolkit_test::CXTestOutline;

class CXHierarchyTableTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow->Show();
    mOutline = toolkit_test::MakeList<CXTestOutline>(CGRectMake(10, 10, 300, 200), mWindow->GetRootControl());
    ASSERT_NE(mOutline, nullptr);
    mOutline->SetTableGeometry(new CXTableMultiGeometry(mOutline, 150, 16));
    mOutline->SetTableStorage(new CXTableArrayStorage(mOutline, 0));
    ASSERT_EQ(mOutline->InsertCols(1, 0, nullptr, 0, false), 0);
  }
  TableIndexT Add(TableIndexT inParent, const std::string& inName, bool inCollapsable = false) {
    return mOutline->AddLastChildRow(inParent, inName.data(), static_cast<UInt32>(inName.size()), inCollapsable, true);
  }
  // A (A1, A2) and B, collapsed.
  void MakeAB() {
    ASSERT_EQ(Add(0, "A"), 1u);
    ASSERT_EQ(Add(0, "B"), 2u);
    ASSERT_EQ(mOutline->InsertChildRows(1, 1, "A2", 2, false, true), 2u);
    ASSERT_EQ(mOutline->InsertChildRows(1, 1, "A1", 2, false, true), 2u);
  }
  // The rows as they show: the names of the exposed nodes.
  std::string Rows() const {
    TableIndexT rows = 0, cols = 0;
    mOutline->GetTableSize(rows, cols);
    std::string text;
    for (TableIndexT r = 1; r <= rows; ++r) {
      if (r > 1) text += ' ';
      text += toolkit_test::CellText(*mOutline, STableCell(mOutline->GetWideOpenIndex(r), 1));
    }
    return text;
  }
  // Every node the storage holds, in wide-open order.
  std::string Nodes() const {
    TableIndexT rows = 0, cols = 0;
    mOutline->GetWideOpenTableSize(rows, cols);
    std::string text;
    for (TableIndexT w = 1; w <= rows; ++w) {
      if (w > 1) text += ' ';
      text += toolkit_test::CellText(*mOutline, STableCell(w, 1));
    }
    return text;
  }
  double ImageHeight() const { return mOutline->ImageSizeD().height; }
  void ClickRow(TableIndexT inRow, float inX, UInt32 inModifiers = 0) {
    TBTest::RunFor(1.0);  // a click of its own, not the second of a pair
    TBTest::ClickAt(mOutline->GetViewRef(), HIPoint{inX, 16.0f * static_cast<float>(inRow - 1) + 8}, inModifiers);
    TBTest::RunInput();
  }

  CXTestOutline* mOutline = nullptr;
};

TEST_F(CXHierarchyTableTest, RowsFollowTheExposedNodesWhileTheStorageKeepsThemAll) {
  MakeAB();
  EXPECT_EQ(Rows(), "A B");
  EXPECT_EQ(Nodes(), "A A1 A2 B");
  EXPECT_EQ(mOutline->GetCollapsableTree().GetExposedIndex(3), 0u);  // A2
  EXPECT_EQ(mOutline->GetWideOpenIndex(2), 4u);
  EXPECT_EQ(ImageHeight(), 32);
  mOutline->ExpandRow(1);
  EXPECT_EQ(Rows(), "A A1 A2 B");
  EXPECT_EQ(mOutline->GetWideOpenIndex(4), 4u);  // B moved to row 4
  EXPECT_EQ(ImageHeight(), 64);
  EXPECT_EQ(mOutline->GetParentIndex(3), 1u);
  EXPECT_EQ(mOutline->GetNestingLevel(3), 1u);
  EXPECT_EQ(mOutline->CountAllDescendents(1), 2u);
  // Siblings go after the node and its descendants; the table's own insertion is a sibling's.
  EXPECT_EQ(mOutline->InsertSiblingRows(1, 2, "A1b", 3, false, true), 3u);
  EXPECT_EQ(mOutline->InsertRows(1, 1, "C", 1, true), 0);
  EXPECT_EQ(Rows(), "A A1 A1b A2 C B");
  EXPECT_EQ(mOutline->InsertSiblingRows(1, 99, "D", 1, false, true), 7u);  // held at the last node
  mOutline->CollapseRow(1);
  EXPECT_EQ(Rows(), "A C B D");
  EXPECT_EQ(Nodes(), "A A1 A1b A2 C B D");
  EXPECT_EQ(ImageHeight(), 64);
  mOutline->CollapseRow(1);  // already
  mOutline->CollapseRow(6);  // a node that cannot fold
  EXPECT_EQ(Rows(), "A C B D");
}

TEST_F(CXHierarchyTableTest, ChildrenUnderACollapsedParentAndRemovalsOfOneNodeWithItsDescendants) {
  MakeAB();
  // Under a collapsed parent: storage rows, no table rows.
  EXPECT_EQ(mOutline->InsertChildRows(2, 1, "A0", 2, false, true), 2u);
  EXPECT_EQ(Rows(), "A B");
  EXPECT_EQ(Nodes(), "A A0 A0 A1 A2 B");
  // Under an exposed leaf that becomes a parent: collapsed, so no rows either.
  EXPECT_EQ(Add(6, "B1"), 7u);
  EXPECT_TRUE(mOutline->GetCollapsableTree().IsCollapsable(6));
  EXPECT_EQ(Rows(), "A B");
  // Removing the collapsed parent: all five nodes from the storage, one row from the table.
  mOutline->RemoveRows(2, 1, true);  // a count other than 1 removes nothing
  EXPECT_EQ(Nodes(), "A A0 A0 A1 A2 B B1");
  mOutline->RemoveRows(1, 1, true);
  EXPECT_EQ(Nodes(), "B B1");
  EXPECT_EQ(Rows(), "B");
  EXPECT_EQ(ImageHeight(), 16);
  // Indexes of 0 and past the end change nothing.
  for (TableIndexT w : {0u, 3u, 0xFFFFFFFFu}) {
    mOutline->RemoveRows(1, w, true);
    mOutline->ExpandRow(w);
    mOutline->DeepCollapseRow(w);
    mOutline->RevealRow(w);
    EXPECT_EQ(mOutline->AddLastChildRow(w == 0 ? 99 : w, "x", 1, false, true), 0u) << w;
    EXPECT_EQ(mOutline->InsertChildRows(1, w == 0 ? 99 : w, "x", 1, false, true), 0u) << w;
  }
  EXPECT_EQ(Nodes(), "B B1");
  // Everything out, and a new tree.
  mOutline->RemoveAllRows(true);
  EXPECT_EQ(Nodes(), "");
  EXPECT_EQ(mOutline->GetCollapsableTree().CountNodes(), 0u);
  EXPECT_EQ(static_cast<const CXTableArrayStorage*>(mOutline->GetTableStorage())->GetArray().GetCount(), 0u);
  mOutline->RemoveAllRows(true);  // on a table that shows no row
  EXPECT_EQ(Add(0, "E"), 1u);
  EXPECT_EQ(Rows(), "E");
}

TEST_F(CXHierarchyTableTest, RevealingANodeOpensEveryCollapsedAncestor) {
  const TableIndexT top = Add(0, "T");
  const TableIndexT middle = Add(top, "M");
  const TableIndexT leaf = Add(middle, "L");
  Add(0, "U");
  ASSERT_EQ(Rows(), "T U");
  mOutline->RevealRow(leaf);
  EXPECT_EQ(Rows(), "T M L U");
  EXPECT_TRUE(mOutline->GetCollapsableTree().IsExpanded(top));
  EXPECT_TRUE(mOutline->GetCollapsableTree().IsExpanded(middle));
  // An ancestor open, the one below it closed: only that one opens.
  mOutline->CollapseRow(middle);
  ASSERT_EQ(Rows(), "T M U");
  mOutline->RevealRow(leaf);
  EXPECT_EQ(Rows(), "T M L U");
  EXPECT_EQ(ImageHeight(), 64);
}

TEST_F(CXHierarchyTableTest, HiddenNodesChangeTheStorageAndTheirFlagsButNoRows) {
  const TableIndexT top = Add(0, "T");
  const TableIndexT middle = Add(top, "M");
  Add(middle, "L");
  Add(0, "U");
  ASSERT_EQ(Rows(), "T U");
  mOutline->ExpandRow(middle);  // hidden: its flag only
  EXPECT_TRUE(mOutline->GetCollapsableTree().IsExpanded(middle));
  EXPECT_EQ(Rows(), "T U");
  EXPECT_EQ(Add(middle, "L2"), 4u);  // under a hidden parent: a storage row
  EXPECT_EQ(Rows(), "T U");
  mOutline->RemoveRows(1, 3, true);  // L, hidden
  EXPECT_EQ(Nodes(), "T M L2 U");
  EXPECT_EQ(Rows(), "T U");
  EXPECT_EQ(ImageHeight(), 32);
  mOutline->ExpandRow(top);  // both levels show, M being open already
  EXPECT_EQ(Rows(), "T M L2 U");
  mOutline->DeepCollapseRow(top);
  EXPECT_EQ(Rows(), "T U");
  EXPECT_FALSE(mOutline->GetCollapsableTree().IsExpanded(middle));
  EXPECT_EQ(ImageHeight(), 32);
}

TEST_F(CXHierarchyTableTest, TheTrianglesClickFoldsAndTheOptionKeyFoldsTheWholeBranch) {
  const TableIndexT a = Add(0, "A");
  const TableIndexT a1 = Add(a, "A1");
  Add(a1, "A1a");
  Add(a, "A2");
  Add(0, "B");
  struct Case {
    const char* name;
    TableIndexT row;
    float x;
    UInt32 modifiers;
    const char* rows;
    std::vector<std::string> hooks;
  };
  // The triangle of row r: x 2 to 18, y 2 to 14 of its first cell.
  const Case cases[] = {
      {"ClickExpandsOneLevel", 1, 17, 0, "A A1 A2 B", {}},
      {"ClickCollapses", 1, 3, 0, "A B", {}},
      {"OptionClickExpandsTheBranch", 1, 10, optionKey, "A A1 A1a A2 B", {}},
      {"BesideTheTriangleGoesToTheCells", 1, 19, 0, "A A1 A1a A2 B", {"select", "click"}},
      {"ALeafHasNoTriangle", 3, 10, 0, "A A1 A1a A2 B", {"select", "click"}},
      {"OptionClickCollapsesTheBranch", 1, 10, optionKey, "A B", {}},
      {"AndTheBranchStaysFolded", 1, 10, 0, "A A1 A2 B", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mOutline->calls.clear();
    ClickRow(c.row, c.x, c.modifiers);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(mOutline->Hooks(), c.hooks);
  }
  // Below the rows: no cell, all unselected.
  mOutline->calls.clear();
  ClickRow(9, 10);
  EXPECT_EQ(mOutline->Hooks(), std::vector<std::string>{"unselectAll"});
  // A failing cell click ends the click with its code.
  mOutline->clickAnswer = kResultRefused;
  tph::test::TraceRecorder trace;
  ClickRow(2, 40);
  EXPECT_TRUE(trace.Has("Error into CXHierarchyTable::Track", kResultRefused));
}

TEST_F(CXHierarchyTableTest, TheTriangleIsTheThemesDisclosureButtonAtTheCellsCorner) {
  const TableIndexT a = Add(0, "A", true);
  Add(0, "B", true);
  Add(a, "A1");
  Add(0, "C");
  mOutline->ExpandRow(a);  // A expanded, B collapsed, C none
  mOutline->ResizeFrameTo(300, 40, 0);  // rows to scroll
  mOutline->ScrollToD(CXImagePoint{0, 3}, true);
  Rect flag{};
  mOutline->CalcCellFlagRect(STableCell(2, 1), flag);
  EXPECT_EQ(flag.left, 2);
  EXPECT_EQ(flag.top, 16 - 3 + 2);
  EXPECT_EQ(flag.right - flag.left, 16);
  EXPECT_EQ(flag.bottom - flag.top, 12);
  std::vector<std::vector<double>> triangles;
  for (const TBDrawingCall& call : TBTest::RecordDrawing(mOutline->GetViewRef())) {
    if (call.call == "HIThemeDrawButton") triangles.push_back(call.args);
  }
  // x, y, width, height, kind, value, state, adornment.
  const std::vector<std::vector<double>> expected = {{2, -3 + 2, 16, 12, 6, 1, 1, 0x40},
                                                     {2, 2 * 16 - 3 + 2, 16, 12, 6, 2, 1, 0x40}};
  EXPECT_EQ(triangles, expected);
}

TEST_F(CXHierarchyTableTest, NodesAreRefusedWithoutAGeometryOrBeyondTheCellsATableHolds) {
  CXTestOutline* bare = toolkit_test::MakeList<CXTestOutline>(CGRectMake(0, 0, 100, 100));
  ASSERT_NE(bare, nullptr);
  tph::test::TraceRecorder trace;
  EXPECT_EQ(bare->AddLastChildRow(0, "x", 1, false, true), 0u);
  EXPECT_EQ(bare->InsertRows(1, 0, nullptr, 0, true), err_NilPointer);
  EXPECT_TRUE(trace.Has("CXHierarchyTable::AddLastChildRow() refused", err_NilPointer));
  LNodeArrayTree* tree = new LNodeArrayTree;
  tree->InsertSiblingNodes(3, 0, false);
  EXPECT_EQ(bare->SetCollapsableTree(tree), err_NilPointer);
  EXPECT_EQ(bare->GetCollapsableTree().CountNodes(), 0u);
  CFRelease(bare->GetViewRef());

  MakeAB();
  for (UInt32 count : {0xFFFFFFFFu, 0x80000000u, kCXTableMaxCells}) {
    EXPECT_EQ(mOutline->InsertSiblingRows(count, 1, nullptr, 0, false, true), 0u) << count;
    EXPECT_EQ(mOutline->InsertChildRows(count, 4, nullptr, 0, false, true), 0u) << count;
    EXPECT_EQ(mOutline->InsertRows(count, 1, nullptr, 0, true), kResultBadValue) << count;
  }
  EXPECT_EQ(Nodes(), "A A1 A2 B");
  // Another tree: the rows become its exposed nodes, the storage stays.
  LNodeArrayTree* other = new LNodeArrayTree;
  other->InsertSiblingNodes(3, 0, false);
  other->InsertChildNodes(1, 1, false);
  EXPECT_EQ(mOutline->SetCollapsableTree(other), 0);
  TableIndexT rows = 0, cols = 0;
  mOutline->GetTableSize(rows, cols);
  EXPECT_EQ(rows, 3u);
  EXPECT_EQ(ImageHeight(), 48);
  EXPECT_EQ(Nodes(), "A A1 A2 B");
}

}  // namespace
