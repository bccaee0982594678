/*
 * Stores a tree as a flat array in which a parent comes directly before its subtree, so a node and
 * its descendants fill one unbroken range. Wide open indexes count all nodes from 1, with 0 for
 * none; exposed indexes count only those not hidden under a collapsed one. mExposed lists the
 * exposed nodes and is rebuilt on demand after an edit or fold clears mExposedValid. Positions,
 * parent links and descendant counts must change together, or the range arithmetic fails.
 */
#include "ClassLib/LNodeArrayTree.h"

#include <algorithm>

TableIndexT LNodeArrayTree::CountExposedNodes() const {
  BuildExposed();
  return static_cast<TableIndexT>(mExposed.size());
}

TableIndexT LNodeArrayTree::GetExposedIndex(TableIndexT inWideOpenIndex) const {
  if (!IsValid(inWideOpenIndex)) return 0;
  BuildExposed();
  // mExposed is built in rising order, which the binary search needs; a valid node missing from it
  // is hidden and gives 0.
  const auto found = std::lower_bound(mExposed.begin(), mExposed.end(), inWideOpenIndex);
  if (found == mExposed.end() || *found != inWideOpenIndex) return 0;
  return static_cast<TableIndexT>(found - mExposed.begin()) + 1;
}

TableIndexT LNodeArrayTree::GetWideOpenIndex(TableIndexT inExposedIndex) const {
  BuildExposed();
  if (inExposedIndex < 1 || inExposedIndex > mExposed.size()) return 0;
  return mExposed[inExposedIndex - 1];
}

TableIndexT LNodeArrayTree::GetParentIndex(TableIndexT inWideOpenIndex) const {
  return IsValid(inWideOpenIndex) ? At(inWideOpenIndex).parent : 0;
}

UInt32 LNodeArrayTree::GetNestingLevel(TableIndexT inWideOpenIndex) const {
  return IsValid(inWideOpenIndex) ? At(inWideOpenIndex).level : 0;
}

TableIndexT LNodeArrayTree::CountAllDescendents(TableIndexT inWideOpenIndex) const {
  return IsValid(inWideOpenIndex) ? At(inWideOpenIndex).descendants : 0;
}

TableIndexT LNodeArrayTree::CountExposedDescendents(TableIndexT inWideOpenIndex) const {
  if (!IsValid(inWideOpenIndex)) return 0;
  BuildExposed();
  // Node 2 with 3 descendants covers 3 to 5, so with 1, 2, 3, 5 and 6 exposed the result is 2.
  const TableIndexT last = inWideOpenIndex + At(inWideOpenIndex).descendants;
  const auto first = std::upper_bound(mExposed.begin(), mExposed.end(), inWideOpenIndex);
  const auto end = std::upper_bound(first, mExposed.end(), last);
  return static_cast<TableIndexT>(end - first);
}

bool LNodeArrayTree::IsCollapsable(TableIndexT inWideOpenIndex) const {
  return IsValid(inWideOpenIndex) && At(inWideOpenIndex).collapsable;
}

bool LNodeArrayTree::IsExpanded(TableIndexT inWideOpenIndex) const {
  return IsValid(inWideOpenIndex) && At(inWideOpenIndex).expanded;
}

TableIndexT LNodeArrayTree::InsertSiblingNodes(UInt32 inCount, TableIndexT inAfterIndex, bool inCollapsable) {
  inAfterIndex = std::min(inAfterIndex, CountNodes());
  if (inAfterIndex == 0) return InsertAt(1, inCount, 0, 0, inCollapsable);
  const Node& after = At(inAfterIndex);
  // New siblings go behind the whole subtree of the node before them: after node 2 with 3
  // descendants, that is position 6.
  return InsertAt(inAfterIndex + after.descendants + 1, inCount, after.parent, after.level, inCollapsable);
}

TableIndexT LNodeArrayTree::InsertChildNodes(UInt32 inCount, TableIndexT inParentIndex, bool inCollapsable) {
  if (inParentIndex == 0) return InsertAt(1, inCount, 0, 0, inCollapsable);
  if (!IsValid(inParentIndex)) return 0;
  const TableIndexT first = InsertAt(inParentIndex + 1, inCount, inParentIndex, At(inParentIndex).level + 1,
                                     inCollapsable);
  // Looked up again because the insertion may have moved the nodes in memory; the parent's index
  // still holds, since it lies before the position.
  if (first != 0) At(inParentIndex).collapsable = true;
  return first;
}

TableIndexT LNodeArrayTree::AddLastChildNode(TableIndexT inParentIndex, bool inCollapsable) {
  if (inParentIndex == 0) return InsertAt(CountNodes() + 1, 1, 0, 0, inCollapsable);
  if (!IsValid(inParentIndex)) return 0;
  const Node& parent = At(inParentIndex);
  const TableIndexT index =
      InsertAt(inParentIndex + parent.descendants + 1, 1, inParentIndex, parent.level + 1, inCollapsable);
  if (index != 0) At(inParentIndex).collapsable = true;
  return index;
}

TableIndexT LNodeArrayTree::InsertAt(TableIndexT inPosition, UInt32 inCount, TableIndexT inParent, UInt32 inLevel,
                                     bool inCollapsable) {
  // Subtracting from the limit avoids the overflow that adding inCount to the node count could
  // cause. The 0 tells callers that nothing was inserted.
  if (inCount == 0 || inCount > kMaxTreeNodes - CountNodes()) return 0;
  // The nodes after the new ones move down, and so do their parents that come after the position. A parent
  // comes before its children, so only the nodes from the position on can name one of those.
  for (auto node = mNodes.begin() + (inPosition - 1); node != mNodes.end(); ++node) {
    if (node->parent >= inPosition) node->parent += inCount;
  }
  mNodes.insert(mNodes.begin() + (inPosition - 1), inCount, Node{inParent, 0, inLevel, inCollapsable, false});
  // The ancestors lie before inPosition, so their indexes were not shifted.
  for (TableIndexT ancestor = inParent; ancestor != 0; ancestor = At(ancestor).parent) {
    At(ancestor).descendants += inCount;
  }
  mExposedValid = false;
  return inPosition;
}

void LNodeArrayTree::RemoveNode(TableIndexT inWideOpenIndex, UInt32& outRemoved, UInt32& outExposedRemoved) {
  outRemoved = 0;
  outExposedRemoved = 0;
  if (!IsValid(inWideOpenIndex)) return;
  const UInt32 removed = At(inWideOpenIndex).descendants + 1;
  // Counted before anything changes, as both calls need the subtree still in place. A hidden node
  // takes no exposed ones with it.
  outExposedRemoved = GetExposedIndex(inWideOpenIndex) != 0 ? CountExposedDescendents(inWideOpenIndex) + 1 : 0;
  outRemoved = removed;
  for (TableIndexT ancestor = At(inWideOpenIndex).parent; ancestor != 0; ancestor = At(ancestor).parent) {
    At(ancestor).descendants -= removed;
  }
  const auto first = mNodes.begin() + (inWideOpenIndex - 1);
  // Only the nodes that came after the removed ones can have a parent after them.
  for (auto node = mNodes.erase(first, first + removed); node != mNodes.end(); ++node) {
    // Removing nodes 3 and 4 turns parent 6 into 4. No remaining node can name 3 or 4, as a
    // subtree goes whole.
    if (node->parent > inWideOpenIndex) node->parent -= removed;
  }
  mExposedValid = false;
}

UInt32 LNodeArrayTree::CollapseNode(TableIndexT inWideOpenIndex) { return Fold(inWideOpenIndex, false, false); }
UInt32 LNodeArrayTree::DeepCollapseNode(TableIndexT inWideOpenIndex) { return Fold(inWideOpenIndex, false, true); }
UInt32 LNodeArrayTree::ExpandNode(TableIndexT inWideOpenIndex) { return Fold(inWideOpenIndex, true, false); }
UInt32 LNodeArrayTree::DeepExpandNode(TableIndexT inWideOpenIndex) { return Fold(inWideOpenIndex, true, true); }

// Returns how many exposed nodes appear or vanish: collapsing a node with 4 exposed descendants
// gives 4. Under a collapsed ancestor the flags still change but the result is 0.
UInt32 LNodeArrayTree::Fold(TableIndexT inIndex, bool inExpand, bool inDeep) {
  if (!IsCollapsable(inIndex)) return 0;
  const bool exposed = GetExposedIndex(inIndex) != 0;
  const UInt32 before = exposed ? CountExposedDescendents(inIndex) : 0;
  At(inIndex).expanded = inExpand;
  // Without the deep pass nested nodes keep their state, so expanding again shows them as they
  // were.
  if (inDeep) {
    const TableIndexT last = inIndex + At(inIndex).descendants;
    for (TableIndexT i = inIndex + 1; i <= last; ++i) {
      if (At(i).collapsable) At(i).expanded = inExpand;
    }
  }
  // Must come before the second count, which would otherwise read the old list.
  mExposedValid = false;
  const UInt32 after = exposed ? CountExposedDescendents(inIndex) : 0;
  return inExpand ? after - before : before - after;
}

void LNodeArrayTree::BuildExposed() const {
  if (mExposedValid) return;
  mExposed.clear();
  const TableIndexT count = CountNodes();
  for (TableIndexT i = 1; i <= count;) {
    mExposed.push_back(i);
    const Node& node = At(i);
    // With node 2 collapsed over 3 descendants, the walk goes on at 6.
    i += node.expanded ? 1 : node.descendants + 1;  // a collapsed node hides its whole subtree
  }
  mExposedValid = true;
}
