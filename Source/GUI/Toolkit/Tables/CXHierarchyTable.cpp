/*
 * Keeps a foldable list in step across a tree, a storage and a geometry. The storage follows the
 * tree's nodes by wide-open index, while mRows and the geometry follow only the exposed ones.
 * Insertions pass CheckNodes, then change the tree, then the storage, and touch mRows and the
 * geometry only if the new nodes show. Folding changes the tree first and hands the number of rows
 * hidden or shown to ConcealRowsBelow or RevealRowsBelow; the storage stays as it is. Because an
 * edit shifts the tree's indexes, several methods read an index, count or flag before making it.
 */
#include "GUI/Toolkit/Tables/CXHierarchyTable.h"

#include <algorithm>

#include "ClassLib/LNodeArrayTree.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "Toolbox/Events.h"
#include "Toolbox/HITheme.h"

namespace {

// The theme button's adornment that draws the triangle alone.
constexpr ThemeButtonAdornment kTriangleOnly = 0x40;

// Holds a sum to the range of a QuickDraw coordinate instead of letting the cast wrap: 32767 + 2
// gives 32767, not a negative number.
SInt16 Clamp16(SInt32 inValue) { return static_cast<SInt16>(std::clamp<SInt32>(inValue, -32768, 32767)); }

}  // namespace

// The tree exists from construction on and is only ever replaced by another one, so the methods
// use mTree without a null test. The geometry and the storage may be null and are tested.
CXHierarchyTable::CXHierarchyTable(HIViewRef inView) : CXTableView(inView), mTree(std::make_unique<LNodeArrayTree>()) {}

CXHierarchyTable::~CXHierarchyTable() = default;

CFStringRef CXHierarchyTable::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXHierarchyTable");
  return sID;
}

OSStatus CXHierarchyTable::RegisterClass() { return RegisterViewClass<CXHierarchyTable>(GetClassID()); }

SInt32 CXHierarchyTable::CheckNodes(UInt32 inCount) const {
  if (mGeometry == nullptr) return err_NilPointer;
  // Added in 64 bits, so that a huge inCount cannot wrap round to a small sum and pass the limits.
  const UInt64 nodes = UInt64{mTree->CountNodes()} + inCount;
  // A table without columns counts as having one, otherwise the product would be 0 and the cell
  // limit would not hold. With 3 columns, 10 nodes and 5 more, the test is on 15 * 3 = 45 cells.
  if (nodes > kMaxTreeNodes || nodes * std::max<TableIndexT>(mCols, 1) > kCXTableMaxCells) return kResultBadValue;
  return 0;
}

TableIndexT CXHierarchyTable::Refused(const char* inOperation, SInt32 inCode) const {
  DoErrorDebug(inOperation, inCode);
  return 0;
}

// Needs a geometry, which the insertions ensure through CheckNodes and RevealRowsBelow by its own
// test. mRows and the geometry both grow before AdjustImageSize, so that the image is measured
// with the new rows in place.
void CXHierarchyTable::AddExposedRows(UInt32 inCount, TableIndexT inAfterRow) {
  mRows += inCount;
  mGeometry->InsertRows(inCount, inAfterRow);
  AdjustImageSize(false);
}

SInt32 CXHierarchyTable::SetCollapsableTree(LCollapsableTree* inTree) {
  // Ownership is taken before anything can fail, so a refused tree is deleted on the early return
  // below.
  std::unique_ptr<LCollapsableTree> tree(inTree != nullptr ? inTree : new LNodeArrayTree);
  // Given the tree it already holds, the table must let go of the second owner, or the tree would
  // be deleted twice.
  if (tree.get() == mTree.get()) {
    tree.release();  // the tree it has
    return 0;
  }
  const TableIndexT exposed = tree->CountExposedNodes();
  if (exposed != 0 && mGeometry == nullptr) {
    DoErrorDebug("CXHierarchyTable::SetCollapsableTree() a tree with nodes needs a geometry", err_NilPointer);
    return err_NilPointer;
  }
  mTree = std::move(tree);
  if (mGeometry != nullptr) {
    // mRows still counts the old tree's exposed nodes here; it takes the new count only after the
    // old rows have left the geometry.
    mGeometry->RemoveRows(mRows, 1);
    mGeometry->InsertRows(exposed, 0);
  }
  mRows = exposed;
  AdjustImageSize(true);
  return 0;
}

TableIndexT CXHierarchyTable::InsertSiblingRows(UInt32 inCount, TableIndexT inAfterIndex, const void* inData,
                                                UInt32 inDataSize, Boolean inCollapsable, Boolean inRefresh) {
  if (const SInt32 err = CheckNodes(inCount); err != 0) {
    return Refused("CXHierarchyTable::InsertSiblingRows() refused", err);
  }
  // An index past the end means after the last node.
  inAfterIndex = std::min(inAfterIndex, mTree->CountNodes());
  const TableIndexT first = mTree->InsertSiblingNodes(inCount, inAfterIndex, inCollapsable);
  if (first == 0) return 0;
  // The new nodes follow the given node's descendants, so the storage position comes from the
  // tree's answer and not from inAfterIndex. If node 2 has descendants 3 and 4, the first new node
  // is 5 and its data goes in after storage row 4.
  if (mStorage != nullptr) mStorage->InsertRows(inCount, first - 1, inData, inDataSize);
  // Siblings share one parent, so if the first new node is exposed, so are the others, and they
  // take adjoining rows. If node 2 above is collapsed in exposed row 2, node 5 shows in row 3 and
  // the rows are added after row 2.
  if (const TableIndexT exposed = mTree->GetExposedIndex(first); exposed != 0) {
    AddExposedRows(inCount, exposed - 1);
    if (inRefresh) RefreshRowsDownFrom(first);
  }
  return first;
}

TableIndexT CXHierarchyTable::InsertChildRows(UInt32 inCount, TableIndexT inParentIndex, const void* inData,
                                              UInt32 inDataSize, Boolean inCollapsable, Boolean inRefresh) {
  if (const SInt32 err = CheckNodes(inCount); err != 0) {
    return Refused("CXHierarchyTable::InsertChildRows() refused", err);
  }
  // Read before the insertion, because gaining children can make the parent collapsable. The old
  // answer tells whether its triangle is new and its own row must be redrawn too.
  const bool wasCollapsable = mTree->IsCollapsable(inParentIndex);
  const TableIndexT first = mTree->InsertChildNodes(inCount, inParentIndex, inCollapsable);
  if (first == 0) return 0;
  if (mStorage != nullptr) mStorage->InsertRows(inCount, inParentIndex, inData, inDataSize);
  // The root (0) is always open.
  const TableIndexT exposed = mTree->GetExposedIndex(inParentIndex);
  // New children show only if the parent is itself exposed and open. They come directly below it:
  // for an open parent with wide-open index 4 in exposed row 3, two children become nodes 5 and 6
  // in table rows 4 and 5.
  if (inParentIndex == 0 || (exposed != 0 && mTree->IsExpanded(inParentIndex))) {
    AddExposedRows(inCount, exposed);
    if (inRefresh) RefreshRowsDownFrom(wasCollapsable ? first : inParentIndex);
  } else if (inRefresh && !wasCollapsable) {
    RefreshRowsDownFrom(inParentIndex);  // its triangle appears
  }
  return first;
}

TableIndexT CXHierarchyTable::AddLastChildRow(TableIndexT inParentIndex, const void* inData, UInt32 inDataSize,
                                              Boolean inCollapsable, Boolean inRefresh) {
  if (const SInt32 err = CheckNodes(1); err != 0) return Refused("CXHierarchyTable::AddLastChildRow() refused", err);
  const bool wasCollapsable = mTree->IsCollapsable(inParentIndex);
  const TableIndexT index = mTree->AddLastChildNode(inParentIndex, inCollapsable);
  if (index == 0) return 0;
  // A last child comes after the parent's earlier descendants, so its storage row is derived from
  // its own index rather than from the parent's.
  if (mStorage != nullptr) mStorage->InsertRows(1, index - 1, inData, inDataSize);
  if (const TableIndexT exposed = mTree->GetExposedIndex(index); exposed != 0) {
    AddExposedRows(1, exposed - 1);
    // A parent that had no triangle had no children either, so it sits just before the new node;
    // starting at index - 1 redraws it along with its new triangle.
    if (inRefresh) RefreshRowsDownFrom(wasCollapsable ? index : index - 1);
  }
  return index;
}

SInt32 CXHierarchyTable::InsertRows(UInt32 inCount, TableIndexT inAfterIndex, const void* inData, UInt32 inDataSize,
                                    Boolean inRefresh) {
  // Checked here as well as in InsertSiblingRows, because that method answers 0 for a refusal and
  // the code would be lost. A refusal caught here is returned without being traced.
  if (const SInt32 err = CheckNodes(inCount); err != 0) return err;
  InsertSiblingRows(inCount, inAfterIndex, inData, inDataSize, false, inRefresh);
  return 0;
}

void CXHierarchyTable::RemoveRows(UInt32 inCount, TableIndexT inWideOpenIndex, Boolean inRefresh) {
  if (inCount != 1 || inWideOpenIndex == 0 || inWideOpenIndex > mTree->CountNodes()) return;
  // Asked for before the removal; afterwards the index belongs to another node or to none.
  const TableIndexT exposed = mTree->GetExposedIndex(inWideOpenIndex);
  UInt32 removed = 0;
  UInt32 exposedRemoved = 0;
  // The tree reports two counts: the nodes removed, which the storage loses, and those among them
  // that were exposed, which the table's rows lose. For a collapsed node with 3 descendants these
  // are 4 and 1.
  mTree->RemoveNode(inWideOpenIndex, removed, exposedRemoved);
  if (mStorage != nullptr) mStorage->RemoveRows(removed, inWideOpenIndex);
  if (exposedRemoved == 0) return;
  if (inRefresh) Invalidate();
  mRows -= std::min(exposedRemoved, mRows);
  if (mGeometry != nullptr) mGeometry->RemoveRows(exposedRemoved, exposed);
  AdjustImageSize(inRefresh);
}

void CXHierarchyTable::RemoveAllRows(Boolean inRefresh) {
  if (mRows == 0) return;
  // Taken before the tree is replaced, since the storage has to drop the hidden nodes' rows as
  // well as the mRows visible ones.
  const TableIndexT nodes = mTree->CountNodes();
  if (mGeometry != nullptr) mGeometry->RemoveRows(mRows, 1);
  mRows = 0;
  if (mStorage != nullptr) mStorage->RemoveRows(nodes, 1);
  // A tree given through SetCollapsableTree is deleted here and replaced by one of the default
  // kind.
  mTree = std::make_unique<LNodeArrayTree>();
  AdjustImageSize(inRefresh);
}

void CXHierarchyTable::CollapseRow(TableIndexT inWideOpenIndex) {
  if (!mTree->IsCollapsable(inWideOpenIndex)) return;
  // The count is 0 when no visible row goes away, for instance when the node itself is hidden;
  // RefreshRowsDownFrom then does nothing for a hidden node.
  if (const UInt32 hidden = mTree->CollapseNode(inWideOpenIndex); hidden != 0) ConcealRowsBelow(hidden, inWideOpenIndex);
  else RefreshRowsDownFrom(inWideOpenIndex);  // its triangle turns
}

void CXHierarchyTable::DeepCollapseRow(TableIndexT inWideOpenIndex) {
  if (!mTree->IsCollapsable(inWideOpenIndex)) return;
  if (const UInt32 hidden = mTree->DeepCollapseNode(inWideOpenIndex); hidden != 0) {
    ConcealRowsBelow(hidden, inWideOpenIndex);
  } else {
    RefreshRowsDownFrom(inWideOpenIndex);
  }
}

void CXHierarchyTable::ExpandRow(TableIndexT inWideOpenIndex) {
  if (!mTree->IsCollapsable(inWideOpenIndex)) return;
  if (const UInt32 shown = mTree->ExpandNode(inWideOpenIndex); shown != 0) RevealRowsBelow(shown, inWideOpenIndex);
  else RefreshRowsDownFrom(inWideOpenIndex);
}

void CXHierarchyTable::DeepExpandRow(TableIndexT inWideOpenIndex) {
  if (!mTree->IsCollapsable(inWideOpenIndex)) return;
  if (const UInt32 shown = mTree->DeepExpandNode(inWideOpenIndex); shown != 0) RevealRowsBelow(shown, inWideOpenIndex);
  else RefreshRowsDownFrom(inWideOpenIndex);
}

void CXHierarchyTable::RevealRow(TableIndexT inWideOpenIndex) {
  if (inWideOpenIndex == 0 || inWideOpenIndex > mTree->CountNodes() || mTree->GetExposedIndex(inWideOpenIndex) != 0) {
    return;
  }
  // From the parent up: the rows appear when the outermost collapsed ancestor opens.
  TableIndexT top = inWideOpenIndex;
  // Goes by parent index, so it ends after the top-level ancestor, whose parent is 0. That leaves
  // top on a node that is exposed, from which the final refresh can start.
  for (TableIndexT ancestor = mTree->GetParentIndex(inWideOpenIndex); ancestor != 0;
       ancestor = mTree->GetParentIndex(ancestor)) {
    if (!mTree->IsExpanded(ancestor)) ExpandRow(ancestor);
    top = ancestor;
  }
  RefreshRowsDownFrom(top);
}

void CXHierarchyTable::RefreshRowsDownFrom(TableIndexT inWideOpenIndex) {
  // A hidden node has no row to start from. Index 0 stands for the root and is let through.
  if (inWideOpenIndex != 0 && mTree->GetExposedIndex(inWideOpenIndex) == 0) return;
  RefreshCellRange(STableCell(mTree->GetExposedIndex(inWideOpenIndex), 1), STableCell(mRows, mCols));
}

void CXHierarchyTable::RefreshRowsBelow(TableIndexT inWideOpenIndex) {
  if (inWideOpenIndex != 0 && mTree->GetExposedIndex(inWideOpenIndex) == 0) return;
  RefreshCellRange(STableCell(mTree->GetExposedIndex(inWideOpenIndex) + 1, 1), STableCell(mRows, mCols));
}

void CXHierarchyTable::ConcealRowsBelow(UInt32 inCount, TableIndexT inWideOpenIndex) {
  const TableIndexT exposed = mTree->GetExposedIndex(inWideOpenIndex);
  if (exposed == 0) return;
  // Refreshed while mRows still has its old value, so that the range covers the rows about to
  // vanish. With 10 rows and 3 hidden below row 4, rows 5 to 10 are refreshed, rows 5 to 7 leave
  // the geometry and mRows becomes 7.
  RefreshRowsBelow(inWideOpenIndex);
  // No more rows can go than lie below the node, which keeps mRows from wrapping below 0.
  inCount = std::min(inCount, mRows - exposed);
  mRows -= inCount;
  if (mGeometry != nullptr) mGeometry->RemoveRows(inCount, exposed + 1);
  AdjustImageSize(false);
}

void CXHierarchyTable::RevealRowsBelow(UInt32 inCount, TableIndexT inWideOpenIndex) {
  const TableIndexT exposed = mTree->GetExposedIndex(inWideOpenIndex);
  if (exposed == 0 || mGeometry == nullptr) return;
  // The reverse order of ConcealRowsBelow: the rows are added first, so that the refresh runs to
  // the new, larger mRows.
  AddExposedRows(inCount, exposed);
  RefreshRowsBelow(inWideOpenIndex);
}

void CXHierarchyTable::CalcCellFlagRect(const STableCell& inCell, Rect& outRect) {
  Rect cell{};
  GetLocalCellRect(inCell, cell);
  outRect = Rect{Clamp16(SInt32{cell.top} + mFlagRect.top), Clamp16(SInt32{cell.left} + mFlagRect.left),
                 Clamp16(SInt32{cell.top} + mFlagRect.bottom), Clamp16(SInt32{cell.left} + mFlagRect.right)};
}

void CXHierarchyTable::DrawDropFlag(CGContextRef inContext, const STableCell& inCell, TableIndexT inWideOpenIndex) {
  if (inContext == nullptr || !mTree->IsCollapsable(inWideOpenIndex)) return;
  CGRect cell{};
  GetLocalCellRectD(inCell, cell);
  // Worked out in floating point from the cell's own rectangle, not through CalcCellFlagRect,
  // whose 16-bit result is clamped. Rect holds edges and CGRect a size, so the width is 18 - 2 =
  // 16 and the height 14 - 2 = 12.
  const HIRect flag = CGRectMake(cell.origin.x + mFlagRect.left, cell.origin.y + mFlagRect.top,
                                 mFlagRect.right - mFlagRect.left, mFlagRect.bottom - mFlagRect.top);
  HIThemeButtonDrawInfo info{};
  info.version = 0;
  info.state = kThemeStateActive;
  info.kind = kThemeDisclosureButton;
  info.value = mTree->IsExpanded(inWideOpenIndex) ? kThemeDisclosureDown : kThemeDisclosureLeft;
  info.adornment = kTriangleOnly;
  HIThemeDrawButton(&flag, &info, inContext, kHIThemeOrientationNormal, nullptr);
}

void CXHierarchyTable::GetWideOpenTableSize(TableIndexT& outRows, TableIndexT& outCols) const {
  outRows = mTree->CountNodes();
  outCols = mCols;
}

SInt32 CXHierarchyTable::ClickAt(const STableCell& inCell, const CXImagePoint& inImagePoint, UInt32 inModifiers,
                                 TCarbonEvent& inEvent) {
  const TableIndexT node = GetWideOpenIndex(inCell.row);
  if (mTree->IsCollapsable(node)) {
    // The triangle sits in the row's first cell.
    double left = 0, top = 0, right = 0, bottom = 0;
    // Measured from column 1 whichever column was hit, so a triangle wider than its column still
    // answers where it reaches into the next one.
    GetImageCellBounds(STableCell(inCell.row, 1), left, top, right, bottom);
    const double x = inImagePoint.x - left;
    const double y = inImagePoint.y - top;
    // The right and bottom edges are outside: x from 2 up to but not including 18, y from 2 up to
    // but not including 14.
    if (x >= mFlagRect.left && x < mFlagRect.right && y >= mFlagRect.top && y < mFlagRect.bottom) {
      const bool deep = (inModifiers & optionKey) != 0;
      if (mTree->IsExpanded(node)) {
        deep ? DeepCollapseRow(node) : CollapseRow(node);
      } else {
        deep ? DeepExpandRow(node) : ExpandRow(node);
      }
      // The click is used up here; the cell hooks don't see it.
      return 0;
    }
  }
  return CXTableView::ClickAt(inCell, inImagePoint, inModifiers, inEvent);
}

OSStatus CXHierarchyTable::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  return TrackClick(inEvent, outPart, "Error into CXHierarchyTable::Track");
}
