// The tree of an outline table, whose nodes the user folds and unfolds. Nodes are numbered two ways, both
// from 1: the wide-open index, a node's place in the fully expanded tree listed depth first (a parent
// before its children), and the exposed index, its place among the nodes that can be seen (those with no
// collapsed ancestor), 0 for a hidden node. Index 0 stands for the tree's root where a parent is asked
// for: children of 0 are the top-level nodes.
//
// A node is collapsable (it shows a triangle) when it was made so or was given children; a new node is
// collapsed. Calls with an index of 0 (where no root is meant) or past the last node change nothing and
// answer 0; the node count stays at most kMaxTreeNodes, an insertion past it is refused. LNodeArrayTree
// is the tree every outline table starts with.
#pragma once

#include "ClassLib/STableCell.h"

// Far more than any list of the program holds, and few enough that the nodes' arrays can always be had.
inline constexpr TableIndexT kMaxTreeNodes = 0x01000000;

class LCollapsableTree {
public:
  virtual ~LCollapsableTree() = default;

  virtual TableIndexT CountNodes() const = 0;
  virtual TableIndexT CountExposedNodes() const = 0;
  // 0 for a hidden or unknown node.
  virtual TableIndexT GetExposedIndex(TableIndexT inWideOpenIndex) const = 0;
  // 0 for an exposed index past the exposed nodes.
  virtual TableIndexT GetWideOpenIndex(TableIndexT inExposedIndex) const = 0;
  // 0 for a top-level node (and an unknown one).
  virtual TableIndexT GetParentIndex(TableIndexT inWideOpenIndex) const = 0;
  // 0 for a top-level node (and an unknown one), 1 for its children, and so on.
  virtual UInt32 GetNestingLevel(TableIndexT inWideOpenIndex) const = 0;
  // All its descendants, hidden or not.
  virtual TableIndexT CountAllDescendents(TableIndexT inWideOpenIndex) const = 0;
  // Those of its descendants that are exposed.
  virtual TableIndexT CountExposedDescendents(TableIndexT inWideOpenIndex) const = 0;
  virtual bool IsCollapsable(TableIndexT inWideOpenIndex) const = 0;
  virtual bool IsExpanded(TableIndexT inWideOpenIndex) const = 0;

  // Count new nodes on the level of the given node, after it and its descendants (an index past the
  // last node is taken as the last; 0 puts top-level nodes first). Returns the first new node's index.
  virtual TableIndexT InsertSiblingNodes(UInt32 inCount, TableIndexT inAfterIndex, bool inCollapsable) = 0;
  // Count new first children of the parent (0: top-level nodes first), which becomes collapsable.
  // Returns the parent's index + 1.
  virtual TableIndexT InsertChildNodes(UInt32 inCount, TableIndexT inParentIndex, bool inCollapsable) = 0;
  // One new last child of the parent (0: a last top-level node). Returns its index.
  virtual TableIndexT AddLastChildNode(TableIndexT inParentIndex, bool inCollapsable) = 0;
  // Removes the node with all its descendants: how many nodes went, and how many of them were exposed.
  virtual void RemoveNode(TableIndexT inWideOpenIndex, UInt32& outRemoved, UInt32& outExposedRemoved) = 0;

  // Folding answers how many exposed nodes disappeared or appeared (0 for a hidden node, which still
  // changes its flags). The deep forms fold the node and every collapsable descendant.
  virtual UInt32 CollapseNode(TableIndexT inWideOpenIndex) = 0;
  virtual UInt32 DeepCollapseNode(TableIndexT inWideOpenIndex) = 0;
  virtual UInt32 ExpandNode(TableIndexT inWideOpenIndex) = 0;
  virtual UInt32 DeepExpandNode(TableIndexT inWideOpenIndex) = 0;
};
