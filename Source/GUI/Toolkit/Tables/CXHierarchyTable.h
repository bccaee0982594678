// The outline list: a table whose rows are the exposed nodes of a collapsable tree (an LNodeArrayTree
// unless another is given), folded and unfolded with a disclosure triangle at the left of a row's first
// cell. The table's rows and geometry follow the exposed nodes; its storage holds every node, in
// wide-open order, so that folding never loses data: the operations that take a row of the outline take
// its wide-open index, and so do the cell data calls (cell (wide-open index, column)).
//
// A click on the triangle of a collapsable node folds or unfolds it (with the option key the whole
// branch); any other click on a cell goes to the cell hooks. Only a count of 1 removes rows (a node with
// all its descendants). Indexes of 0 or past the last node change nothing; without a geometry nodes are
// refused ("nilP", traced), as are counts that would make more than kCXTableMaxCells cells (2397).
#pragma once

#include <memory>

#include "ClassLib/LCollapsableTree.h"
#include "GUI/Toolkit/Tables/CXTableView.h"

class CXHierarchyTable : public CXTableView {
public:
  explicit CXHierarchyTable(HIViewRef inView);
  ~CXHierarchyTable() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{'htab', 'htab'}; }

  // Owned from here (null: a new empty tree); the rows become its exposed nodes, the storage is left as
  // it is. A tree with nodes on a table without a geometry is refused ("nilP", deleted).
  virtual SInt32 SetCollapsableTree(LCollapsableTree* inTree);
  // Each answers the wide-open index its comment names, 0 when nothing was inserted.
  // New nodes on the level of the given one, after it and its descendants: the first new node.
  virtual TableIndexT InsertSiblingRows(UInt32 inCount, TableIndexT inAfterIndex, const void* inData,
                                        UInt32 inDataSize, Boolean inCollapsable, Boolean inRefresh);
  // New first children of the parent (0: first top-level nodes): the parent's index + 1.
  virtual TableIndexT InsertChildRows(UInt32 inCount, TableIndexT inParentIndex, const void* inData,
                                      UInt32 inDataSize, Boolean inCollapsable, Boolean inRefresh);
  // A new last child of the parent (0: a last top-level node): its index.
  virtual TableIndexT AddLastChildRow(TableIndexT inParentIndex, const void* inData, UInt32 inDataSize,
                                      Boolean inCollapsable, Boolean inRefresh);
  virtual void CollapseRow(TableIndexT inWideOpenIndex);
  virtual void DeepCollapseRow(TableIndexT inWideOpenIndex);
  virtual void ExpandRow(TableIndexT inWideOpenIndex);
  virtual void DeepExpandRow(TableIndexT inWideOpenIndex);
  // Expands every collapsed ancestor of a hidden node.
  virtual void RevealRow(TableIndexT inWideOpenIndex);
  virtual void RefreshRowsDownFrom(TableIndexT inWideOpenIndex);
  virtual void RefreshRowsBelow(TableIndexT inWideOpenIndex);
  virtual void ConcealRowsBelow(UInt32 inCount, TableIndexT inWideOpenIndex);
  virtual void RevealRowsBelow(UInt32 inCount, TableIndexT inWideOpenIndex);
  // The triangle's rectangle in the view's coordinates: the cell's top-left + (2, 2), 16 x 12.
  virtual void CalcCellFlagRect(const STableCell& inCell, Rect& outRect);
  // The triangle of a collapsable node in the cell: a theme disclosure button pointing down when the
  // node is expanded, left when it is collapsed.
  virtual void DrawDropFlag(CGContextRef inContext, const STableCell& inCell, TableIndexT inWideOpenIndex);

  // New sibling nodes that cannot be collapsed; 0 or the refusal's code.
  SInt32 InsertRows(UInt32 inCount, TableIndexT inAfterIndex, const void* inData, UInt32 inDataSize,
                    Boolean inRefresh) override;
  // Only a count of 1: the node with all its descendants.
  void RemoveRows(UInt32 inCount, TableIndexT inWideOpenIndex, Boolean inRefresh) override;
  // Every node, and a new empty tree.
  void RemoveAllRows(Boolean inRefresh) override;

  TableIndexT CountStorageRows() const override { return mTree->CountNodes(); }
  // Rows: every node; columns: the table's.
  void GetWideOpenTableSize(TableIndexT& outRows, TableIndexT& outCols) const;
  // The node shown in an exposed row (0 for none).
  TableIndexT GetWideOpenIndex(TableIndexT inExposedRow) const { return mTree->GetWideOpenIndex(inExposedRow); }
  TableIndexT GetParentIndex(TableIndexT inWideOpenIndex) const { return mTree->GetParentIndex(inWideOpenIndex); }
  UInt32 GetNestingLevel(TableIndexT inWideOpenIndex) const { return mTree->GetNestingLevel(inWideOpenIndex); }
  TableIndexT CountAllDescendents(TableIndexT inWideOpenIndex) const {
    return mTree->CountAllDescendents(inWideOpenIndex);
  }
  const LCollapsableTree& GetCollapsableTree() const { return *mTree; }

protected:
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;
  // On a collapsable node's triangle: folds; elsewhere the cell hooks.
  SInt32 ClickAt(const STableCell& inCell, const CXImagePoint& inImagePoint, UInt32 inModifiers,
                 TCarbonEvent& inEvent) override;

private:
  // "nilP" without a geometry, 2397 when count more nodes would make too many cells.
  SInt32 CheckNodes(UInt32 inCount) const;
  // A refused insertion traced; 0.
  TableIndexT Refused(const char* inOperation, SInt32 inCode) const;
  // Rows added for nodes that became exposed: after exposed row inAfterRow.
  void AddExposedRows(UInt32 inCount, TableIndexT inAfterRow);

  std::unique_ptr<LCollapsableTree> mTree;
  Rect mFlagRect{2, 2, 14, 18};  // top, left, bottom, right from the first cell's top-left
};
