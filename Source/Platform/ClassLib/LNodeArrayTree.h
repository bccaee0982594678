// The collapsable tree as one array of nodes in wide-open order, each knowing its parent, its level and
// how many descendants it has; the exposed nodes' wide-open indexes are listed again after a change, so
// that both numberings are looked up without walking the tree. Main thread.
#pragma once

#include <vector>

#include "ClassLib/LCollapsableTree.h"

class LNodeArrayTree : public LCollapsableTree {
public:
  LNodeArrayTree() = default;

  TableIndexT CountNodes() const override { return static_cast<TableIndexT>(mNodes.size()); }
  TableIndexT CountExposedNodes() const override;
  TableIndexT GetExposedIndex(TableIndexT inWideOpenIndex) const override;
  TableIndexT GetWideOpenIndex(TableIndexT inExposedIndex) const override;
  TableIndexT GetParentIndex(TableIndexT inWideOpenIndex) const override;
  UInt32 GetNestingLevel(TableIndexT inWideOpenIndex) const override;
  TableIndexT CountAllDescendents(TableIndexT inWideOpenIndex) const override;
  TableIndexT CountExposedDescendents(TableIndexT inWideOpenIndex) const override;
  bool IsCollapsable(TableIndexT inWideOpenIndex) const override;
  bool IsExpanded(TableIndexT inWideOpenIndex) const override;

  TableIndexT InsertSiblingNodes(UInt32 inCount, TableIndexT inAfterIndex, bool inCollapsable) override;
  TableIndexT InsertChildNodes(UInt32 inCount, TableIndexT inParentIndex, bool inCollapsable) override;
  TableIndexT AddLastChildNode(TableIndexT inParentIndex, bool inCollapsable) override;
  void RemoveNode(TableIndexT inWideOpenIndex, UInt32& outRemoved, UInt32& outExposedRemoved) override;

  UInt32 CollapseNode(TableIndexT inWideOpenIndex) override;
  UInt32 DeepCollapseNode(TableIndexT inWideOpenIndex) override;
  UInt32 ExpandNode(TableIndexT inWideOpenIndex) override;
  UInt32 DeepExpandNode(TableIndexT inWideOpenIndex) override;

private:
  struct Node {
    TableIndexT parent;
    UInt32 descendants;
    UInt32 level;
    bool collapsable;
    bool expanded;
  };

  bool IsValid(TableIndexT inIndex) const { return inIndex >= 1 && inIndex <= mNodes.size(); }
  Node& At(TableIndexT inIndex) { return mNodes[inIndex - 1]; }
  const Node& At(TableIndexT inIndex) const { return mNodes[inIndex - 1]; }
  // Count nodes of the parent and level put at the position (1 .. count + 1); 0 when the count would
  // pass kMaxTreeNodes.
  TableIndexT InsertAt(TableIndexT inPosition, UInt32 inCount, TableIndexT inParent, UInt32 inLevel,
                       bool inCollapsable);
  // The flags of the node, or of it and every collapsable descendant.
  UInt32 Fold(TableIndexT inIndex, bool inExpand, bool inDeep);
  void BuildExposed() const;

  std::vector<Node> mNodes;
  mutable std::vector<TableIndexT> mExposed;  // the exposed nodes' wide-open indexes, in order
  mutable bool mExposedValid = true;
};
