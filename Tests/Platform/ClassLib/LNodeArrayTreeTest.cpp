// The collapsable tree against a plain model (a vector of nodes with a level and two flags, every answer
// found by walking it): random insertions of siblings, children and last children, removals, folds and
// deep folds, with indexes of 0, past the end and of hidden nodes among them; after every step both
// numberings, parents, levels, descendant counts and flags agree. Then the example outline by hand, and
// counts beyond the tree's limit.
#include "ClassLib/LNodeArrayTree.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Nodes in wide-open order; every answer is found by walking them.
class ModelTree {
public:
  // Parents are not stored: order and level alone determine them. Top nodes have level 0.
  struct Node {
    UInt32 level;
    bool collapsable;
    bool expanded;
  };
  std::vector<Node> nodes;

  TableIndexT Count() const { return static_cast<TableIndexT>(nodes.size()); }
  bool Valid(TableIndexT w) const { return w >= 1 && w <= Count(); }
  const Node& At(TableIndexT w) const { return nodes[w - 1]; }
  // Descendants follow their node directly and have higher levels, so the walk stops at the first
  // level that is not higher. With levels 0 1 2 1 0, the subtree of node 1 ends at 4 and that of
  // node 2 at 3.
  TableIndexT SubtreeEnd(TableIndexT w) const {  // the last descendant (or w)
    TableIndexT last = w;
    while (last < Count() && At(last + 1).level > At(w).level) ++last;
    return last;
  }
  // The nearest earlier node of a lower level is the parent; 0 means a top node or an index
  // outside the tree.
  TableIndexT Parent(TableIndexT w) const {
    if (!Valid(w)) return 0;
    for (TableIndexT p = w - 1; p >= 1; --p) {
      if (At(p).level < At(w).level) return p;
    }
    return 0;
  }
  // A node is visible when all its ancestors are expanded; its own flag has no part in it. An
  // invalid index has no parent, skips the loop and is refused by the last line.
  bool Exposed(TableIndexT w) const {
    for (TableIndexT p = Parent(w); p != 0; p = Parent(p)) {
      if (!At(p).expanded) return false;
    }
    return Valid(w);
  }
  // An empty range, as for a leaf with first one past last, counts 0.
  TableIndexT ExposedIn(TableIndexT first, TableIndexT last) const {
    TableIndexT n = 0;
    for (TableIndexT i = first; i <= last; ++i) n += Exposed(i) ? 1 : 0;
    return n;
  }
  // New nodes start collapsed. The callers choose a position and level that keep each subtree in
  // one piece; nothing is checked here.
  TableIndexT Insert(TableIndexT position, UInt32 count, UInt32 level, bool collapsable) {
    nodes.insert(nodes.begin() + (position - 1), count, Node{level, collapsable, false});
    return position;
  }
  TableIndexT InsertSiblings(UInt32 count, TableIndexT after, bool collapsable) {
    // An index past the end means the last node, while the child insertions below refuse such an
    // index.
    after = std::min(after, Count());
    if (count == 0) return 0;
    if (after == 0) return Insert(1, count, 0, collapsable);
    // The new nodes go behind the whole subtree of the node. Placed directly after it, they would
    // take over its descendants.
    return Insert(SubtreeEnd(after) + 1, count, At(after).level, collapsable);
  }
  TableIndexT InsertChildren(UInt32 count, TableIndexT parent, bool collapsable) {
    if (count == 0 || (parent != 0 && !Valid(parent))) return 0;
    if (parent == 0) return Insert(1, count, 0, collapsable);
    // The parent becomes collapsable whatever it was, but its expanded flag stays, so children
    // given to a collapsed leaf start hidden.
    nodes[parent - 1].collapsable = true;
    return Insert(parent + 1, count, At(parent).level + 1, collapsable);
  }
  TableIndexT AddLastChild(TableIndexT parent, bool collapsable) {
    // Parent 0 adds a top node at the very end, whereas InsertChildren with parent 0 inserts at
    // the front.
    if (parent == 0) return Insert(Count() + 1, 1, 0, collapsable);
    if (!Valid(parent)) return 0;
    nodes[parent - 1].collapsable = true;
    return Insert(SubtreeEnd(parent) + 1, 1, At(parent).level + 1, collapsable);
  }
  void Remove(TableIndexT w, UInt32& removed, UInt32& exposed) {
    removed = exposed = 0;
    if (!Valid(w)) return;
    const TableIndexT last = SubtreeEnd(w);
    removed = last - w + 1;
    // Counted before the erase, while the nodes and the ancestors that decide their visibility are
    // still in place.
    exposed = ExposedIn(w, last);
    nodes.erase(nodes.begin() + (w - 1), nodes.begin() + last);
  }
  // Sets the flag and returns by how many the visible descendants changed. A hidden node still
  // gets its flag changed, but returns 0. A node that is not collapsable is refused even for a
  // deep fold.
  UInt32 Fold(TableIndexT w, bool expand, bool deep) {
    if (!Valid(w) || !At(w).collapsable) return 0;
    const TableIndexT last = SubtreeEnd(w);
    // One answer serves for before and after, since folding a node does not change its own
    // visibility.
    const bool exposed = Exposed(w);
    const UInt32 before = exposed ? ExposedIn(w + 1, last) : 0;
    nodes[w - 1].expanded = expand;
    for (TableIndexT i = w + 1; deep && i <= last; ++i) {
      if (At(i).collapsable) nodes[i - 1].expanded = expand;
    }
    const UInt32 after = exposed ? ExposedIn(w + 1, last) : 0;
    // The counts are unsigned; expanding cannot hide nodes and collapsing cannot show any, so this
    // order of subtraction does not wrap.
    return expand ? after - before : before - after;
  }
};

// Compares every query for every node. A failed ASSERT leaves just this function, so the caller
// has to check for fatal failures itself.
void ExpectSame(const LNodeArrayTree& inTree, const ModelTree& inModel) {
  ASSERT_EQ(inTree.CountNodes(), inModel.Count());
  TableIndexT exposed = 0;
  for (TableIndexT w = 1; w <= inModel.Count(); ++w) {
    SCOPED_TRACE(w);
    ASSERT_EQ(inTree.GetParentIndex(w), inModel.Parent(w));
    ASSERT_EQ(inTree.GetNestingLevel(w), inModel.At(w).level);
    ASSERT_EQ(inTree.CountAllDescendents(w), inModel.SubtreeEnd(w) - w);
    ASSERT_EQ(inTree.CountExposedDescendents(w), inModel.ExposedIn(w + 1, inModel.SubtreeEnd(w)));
    ASSERT_EQ(inTree.IsCollapsable(w), inModel.At(w).collapsable);
    ASSERT_EQ(inTree.IsExpanded(w), inModel.At(w).expanded);
    if (inModel.Exposed(w)) {
      // Walking in wide-open order and counting the visible nodes gives each one's exposed index,
      // which must lead back to the same node.
      ++exposed;
      ASSERT_EQ(inTree.GetExposedIndex(w), exposed);
      ASSERT_EQ(inTree.GetWideOpenIndex(exposed), w);
    } else {
      ASSERT_EQ(inTree.GetExposedIndex(w), 0u);
    }
  }
  ASSERT_EQ(inTree.CountExposedNodes(), exposed);
  ASSERT_EQ(inTree.GetWideOpenIndex(exposed + 1), 0u);
  ASSERT_EQ(inTree.GetWideOpenIndex(0), 0u);
  ASSERT_EQ(inTree.GetExposedIndex(inModel.Count() + 1), 0u);
}

TEST(LNodeArrayTree, AgreesWithAPlainModelThroughRandomChanges) {
  // The fixed seed repeats the same sequence of changes, so a reported step can be reached again.
  std::mt19937 random(3737);
  LNodeArrayTree tree;
  ModelTree model;
  for (int step = 0; step < 1500; ++step) {
    // Indexes from 0 to two past the last node; hidden nodes come up as the tree folds.
    const auto w = static_cast<TableIndexT>(random() % (model.Count() + 3));
    const auto count = static_cast<UInt32>(random() % 3);
    const bool collapsable = random() % 2 == 0;
    // Removal, operation 8, comes up only from 40 nodes on; smaller trees get insertions and
    // folds, so the tree grows first and then stays in motion.
    const unsigned op = model.Count() < 40 ? static_cast<unsigned>(random() % 8) : static_cast<unsigned>(random() % 9);
    switch (op) {
      case 0:
        ASSERT_EQ(tree.InsertSiblingNodes(count, w, collapsable), model.InsertSiblings(count, w, collapsable));
        break;
      case 1:
      // Two of the cases insert children, which favours nesting over long rows of siblings.
      case 2:
        ASSERT_EQ(tree.InsertChildNodes(count, w, collapsable), model.InsertChildren(count, w, collapsable));
        break;
      case 3:
        ASSERT_EQ(tree.AddLastChildNode(w, collapsable), model.AddLastChild(w, collapsable));
        break;
      case 4:
        ASSERT_EQ(tree.ExpandNode(w), model.Fold(w, true, false));
        break;
      case 5:
        ASSERT_EQ(tree.DeepExpandNode(w), model.Fold(w, true, true));
        break;
      case 6:
        ASSERT_EQ(tree.CollapseNode(w), model.Fold(w, false, false));
        break;
      case 7:
        ASSERT_EQ(tree.DeepCollapseNode(w), model.Fold(w, false, true));
        break;
      default: {
        // The 99s show whether RemoveNode sets both counts for an invalid index as well, where the
        // model gives 0.
        UInt32 removed = 99, exposed = 99, modelRemoved = 0, modelExposed = 0;
        tree.RemoveNode(w, removed, exposed);
        model.Remove(w, modelRemoved, modelExposed);
        ASSERT_EQ(removed, modelRemoved);
        ASSERT_EQ(exposed, modelExposed);
        break;
      }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(tree, model)) << "step " << step << ", operation " << op << " on " << w;
  }
}

TEST(LNodeArrayTree, TheOutlineOfTwoNodesAndTwoChildren) {
  LNodeArrayTree tree;
  EXPECT_EQ(tree.InsertSiblingNodes(2, 0, false), 1u);      // A, B
  EXPECT_EQ(tree.InsertChildNodes(2, 1, false), 2u);        // A1, A2 under A
  EXPECT_TRUE(tree.IsCollapsable(1));
  EXPECT_FALSE(tree.IsExpanded(1));
  EXPECT_EQ(tree.CountExposedNodes(), 2u);
  // The wide-open order is A, A1, A2, B. With A collapsed just A and B are visible, so the second
  // visible node is number 4.
  EXPECT_EQ(tree.GetWideOpenIndex(2), 4u);  // B
  EXPECT_EQ(tree.GetExposedIndex(3), 0u);   // A2, hidden
  EXPECT_EQ(tree.ExpandNode(1), 2u);
  EXPECT_EQ(tree.GetExposedIndex(4), 4u);
  EXPECT_EQ(tree.ExpandNode(1), 0u);  // already open
  // The new child goes in behind A2 and B moves to 5, which the parent check below relies on.
  EXPECT_EQ(tree.AddLastChildNode(1, false), 4u);
  EXPECT_EQ(tree.GetNestingLevel(4), 1u);
  EXPECT_EQ(tree.GetParentIndex(5), 0u);
  UInt32 removed = 0, exposed = 0;
  // Collapsed first, so the two counts differ: A and its three children are removed, but A alone
  // was visible.
  tree.CollapseNode(1);
  tree.RemoveNode(1, removed, exposed);
  EXPECT_EQ(removed, 4u);
  EXPECT_EQ(exposed, 1u);
  EXPECT_EQ(tree.CountNodes(), 1u);
}

TEST(LNodeArrayTree, CountsBeyondTheLimitAreRefused) {
  LNodeArrayTree tree;
  // The largest value, the top bit alone and one above the limit: a sum with the first two could
  // wrap or turn negative if it were formed before the check.
  for (UInt32 count : {0xFFFFFFFFu, 0x80000000u, kMaxTreeNodes + 1}) {
    EXPECT_EQ(tree.InsertSiblingNodes(count, 0, false), 0u) << count;
    EXPECT_EQ(tree.InsertChildNodes(count, 0, false), 0u) << count;
  }
  EXPECT_EQ(tree.CountNodes(), 0u);
  EXPECT_EQ(tree.AddLastChildNode(1, false), 0u);  // no such parent
  EXPECT_EQ(tree.InsertChildNodes(1, 0xFFFFFFFFu, false), 0u);
}

}  // namespace
