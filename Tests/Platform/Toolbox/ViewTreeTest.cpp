// The view tree's order (front to back, z-order moves), lookups of several IDs in one walk, size
// constraints, hilite, help tags given by a content callback, with the tag delay the style answers, and where
// the widgets of detached and released views wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <cstring>
#include <utility>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacHelp.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using toolbox_test::TestView;

// Checks the view tree on one document window whose root control gets three overlapping 50 x 50
// test views before each test; the window is disposed of after it. The tests share the window, its
// content view and the list of views, and read the sibling order back by following the subview
// links. One test compares the batch ID lookup with the single one, another counts the widgets
// waiting in the detached views' home. The rest set sizes, features, hilite and help content and
// read back what the toolbox then reports.
class ViewTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    const Rect bounds{100, 100, 300, 400};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow), noErr);
    GetRootControl(mWindow, &mContent);
    // The left edges are 0, 10 and 20, so all three views overlap from x 20 to 50; the hit test
    // below needs a point that lies in each of them.
    for (int i = 0; i < 3; ++i) mViews.push_back(toolbox_test::AddTestView(mContent, CGRectMake(10.0f * i, 0, 50, 50)));
  }
  void TearDown() override { DisposeWindow(mWindow); }

  // The content's subviews front to back.
  std::vector<HIViewRef> Order() {
    std::vector<HIViewRef> order;
    for (HIViewRef view = HIViewGetFirstSubview(mContent); view != nullptr; view = HIViewGetNextView(view)) {
      order.push_back(view);
    }
    return order;
  }

  WindowRef mWindow = nullptr;
  HIViewRef mContent = nullptr;
  std::vector<HIViewRef> mViews;  // in the order added: the last in front
};

TEST_F(ViewTreeTest, SubviewsWalkFrontToBackAndMoveInZOrder) {
  HIViewRef a = mViews[0], b = mViews[1], c = mViews[2];
  // Each added view goes in front of its siblings, so a, b, c read back as c, b, a. The cases
  // below start from this order.
  EXPECT_EQ(Order(), (std::vector<HIViewRef>{c, b, a}));
  EXPECT_EQ(HIViewGetLastSubview(mContent), a);
  EXPECT_EQ(HIViewGetPreviousView(a), b);
  EXPECT_EQ(HIViewGetPreviousView(c), nullptr);
  struct Case {
    const char* what;
    HIViewRef view;
    HIViewZOrderOp op;
    HIViewRef other;
    std::vector<HIViewRef> order;
  };
  // The cases run on one tree and each starts from the order the one before left, so they cannot
  // be reordered: {c, b, a} becomes {a, c, b}, then {c, b, a}, {c, a, b} and {a, b, c}. A null
  // sibling means in front of or behind all the others.
  const Case cases[] = {
      {"the backmost to the front", a, kHIViewZOrderAbove, nullptr, {a, c, b}},
      {"the front one behind all", a, kHIViewZOrderBelow, nullptr, {c, b, a}},
      {"above a sibling", a, kHIViewZOrderAbove, b, {c, a, b}},
      {"below a sibling", c, kHIViewZOrderBelow, b, {a, b, c}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(HIViewSetZOrder(k.view, k.op, k.other), noErr) << k.what;
    EXPECT_EQ(Order(), k.order) << k.what;
  }
  // The click goes to the frontmost view under the mouse.
  const HIPoint point{25, 25};
  HIViewRef hit = nullptr;
  // (25, 25) lies in all three views, so only the z-order decides, and the last case left a in
  // front.
  HIViewGetSubviewHit(mContent, &point, true, &hit);
  EXPECT_EQ(hit, a);
  // The root view is no sibling of a, so it cannot serve as the reference for a move.
  EXPECT_EQ(HIViewSetZOrder(a, kHIViewZOrderAbove, HIViewGetRoot(mWindow)), paramErr);
}

TEST_F(ViewTreeTest, SeveralIDsFoundInOneWalkAreTheViewsEachLookupFinds) {
  // IDs on two levels, some held twice: the lookup's order decides which view answers.
  HIViewRef a = mViews[0], b = mViews[1], c = mViews[2];
  HIViewRef b1 = toolbox_test::AddTestView(b, CGRectMake(0, 0, 10, 10));
  HIViewRef b2 = toolbox_test::AddTestView(b, CGRectMake(0, 0, 10, 10));
  HIViewRef b21 = toolbox_test::AddTestView(b2, CGRectMake(0, 0, 5, 5));
  // 'find' 1 is held by a and b1, and 'find' 2 by b and by b21 inside it, so the answer depends on
  // where the walk starts and how it goes.
  const std::pair<HIViewRef, HIViewID> ids[] = {{a, {'find', 1}}, {b, {'find', 2}},   {c, {'find', 3}},
                                                {b1, {'find', 1}}, {b2, {'find', 4}}, {b21, {'find', 2}}};
  for (const auto& [view, id] : ids) ASSERT_EQ(SetControlID(view, &id), noErr);
  struct Case {
    const char* what;
    HIViewRef start;
    std::vector<HIViewID> wanted;
  };
  const Case cases[] = {
      {"every ID from the content", mContent, {{'find', 1}, {'find', 2}, {'find', 3}, {'find', 4}}},
      {"one missing among them", mContent, {{'find', 9}, {'find', 4}, {'othr', 1}}},
      {"an ID asked twice", mContent, {{'find', 2}, {'find', 2}}},
      {"below a subview", b, {{'find', 1}, {'find', 2}, {'find', 3}, {'find', 4}}},
      {"from the root", HIViewGetRoot(mWindow), {{'find', 3}, {'find', 1}}},
      {"none", mContent, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // The slots start with a non-null dummy. For 'find' 9, which no view has, the single lookup's
    // result starts null, so a slot the batch call left unwritten would fail the comparison.
    std::vector<HIViewRef> found(each.wanted.size(), reinterpret_cast<HIViewRef>(1));
    const auto count = static_cast<ItemCount>(each.wanted.size());
    // With nothing wanted the count is 0 and the call must still succeed; a null ID list with a
    // count of 1 is refused below.
    ASSERT_EQ(HIViewFindManyByID(each.start, each.wanted.data(), count, found.data()), noErr);
    for (size_t i = 0; i < each.wanted.size(); ++i) {
      HIViewRef one = nullptr;
      HIViewFindByID(each.start, each.wanted[i], &one);
      EXPECT_EQ(found[i], one) << i;
    }
  }
  HIViewRef view = nullptr;
  const HIViewID id{'find', 1};
  EXPECT_EQ(HIViewFindManyByID(nullptr, &id, 1, &view), paramErr);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(HIViewFindManyByID(mContent, nullptr, 1, &view), paramErr);
}

TEST_F(ViewTreeTest, AReleasedViewsWidgetLeavesTheDetachedViewsAtOnce) {
  // The detached views' home holds live views only: every new view starts there, and a widget leaving it has
  // the home's whole focus chain walked, so widgets waiting for their deferred deletion must wait elsewhere.
  QWidget* detached = platform::toolbox::DetachedViews();
  const qsizetype before = detached->findChildren<QWidget*>().size();
  std::vector<HIViewRef> views;
  for (int i = 0; i < 20; ++i) views.push_back(toolbox_test::AddTestView(mContent, CGRectMake(0, 0, 10, 10)));
  for (HIViewRef view : views) ASSERT_EQ(HIViewRemoveFromSuperview(view), noErr);
  // The search goes through all levels, so a view's widget with children of its own counts more
  // than once; hence at least 20 more.
  EXPECT_GE(detached->findChildren<QWidget*>().size(), before + 20);
  for (HIViewRef view : views) CFRelease(view);
  // A deferred deletion needs the event loop, so the count can only be back to its start if the
  // release itself moved the widgets out.
  EXPECT_EQ(detached->findChildren<QWidget*>().size(), before) << "no event loop has run meanwhile";
}

TEST_F(ViewTreeTest, SizeConstraintsAreTheViewsSizeUnlessItAnswers) {
  HISize minimum{}, maximum{};
  EXPECT_EQ(HIViewGetSizeConstraints(mViews[0], &minimum, &maximum), noErr);
  EXPECT_EQ(minimum.width, 50);
  EXPECT_EQ(maximum.height, 50);
  OptionBits features = 0;
  // Two bits are set, then one is cleared; the exact comparison shows that clearing opacity leaves
  // the subviews bit alone.
  HIViewChangeFeatures(mViews[0], kHIViewFeatureAllowsSubviews | kHIViewFeatureIsOpaque, 0);
  HIViewChangeFeatures(mViews[0], 0, kHIViewFeatureIsOpaque);
  HIViewGetFeatures(mViews[0], &features);
  EXPECT_EQ(features, kHIViewFeatureAllowsSubviews);
  HiliteControl(mViews[0], 3);
  EXPECT_EQ(GetControlHilite(mViews[0]), 3);
  EXPECT_TRUE(IsControlHilited(mViews[0]));
  // One change of hilite sends one event, not one for each of the reads above.
  EXPECT_EQ(TestView::Of(mViews[0])->Count(kEventClassControl, kEventControlHiliteChanged), 1u);
}

// Answers only the request to supply content; for another request it returns with the record and
// outProvided untouched.
OSStatus SupplyTag(ControlRef, Point, HMContentRequest inRequest, HMContentProvidedType* outProvided,
                   HMHelpContentPtr ioContent) {
  if (inRequest != kHMSupplyContent) return noErr;
  ioContent->content[kHMMinimumContentIndex].contentType = kHMCFStringContent;
  ioContent->content[kHMMinimumContentIndex].u.tagCFString = CFSTR("From the callback");
  ioContent->content[kHMMaximumContentIndex].contentType = kHMPascalStrContent;
  // A Pascal string: the length byte 12, then the 12 characters. The copy of 14 bytes takes the C
  // terminator along as well.
  const unsigned char extended[] = "\x0C" "More details";
  std::memcpy(ioContent->content[kHMMaximumContentIndex].u.tagString, extended, sizeof(extended));
  *outProvided = kHMContentProvided;
  return noErr;
}

TEST_F(ViewTreeTest, HelpTagsComeFromTheViewOrItsCallbackAfterTheTagDelay) {
  HMHelpContentRec help{};
  // The version is checked when the content is set: the same record with version 2 is refused
  // further down.
  help.version = kMacHelpVersion;
  help.tagSide = kHMOutsideRightCenterAligned;
  help.content[0].contentType = kHMCFStringContent;
  help.content[0].u.tagCFString = CFSTR("Gain");
  help.content[1].contentType = kHMNoContent;
  EXPECT_EQ(HMSetControlHelpContent(mViews[0], &help), noErr);
  EXPECT_EQ(TBTest::HelpTag(mViews[0]).main, "Gain");
  EXPECT_EQ(TBTest::HelpTag(mViews[0]).extended, "");
  HMHelpContentRec back{};
  HMGetControlHelpContent(mViews[0], &back);
  EXPECT_EQ(back.tagSide, kHMOutsideRightCenterAligned);
  EXPECT_EQ(back.content[1].contentType, kHMNoContent);

  // The view still has its own content, "Gain", so the next lines show that an installed callback
  // wins over it.
  EXPECT_EQ(HMInstallControlContentCallback(mViews[0], NewHMControlContentUPP(&SupplyTag)), noErr);
  EXPECT_EQ(TBTest::HelpTag(mViews[0]).main, "From the callback");
  EXPECT_EQ(TBTest::HelpTag(mViews[0]).extended, "More details");

  help.version = 2;
  EXPECT_EQ(HMSetControlHelpContent(mViews[0], &help), paramErr);
  EXPECT_EQ(HMSetTagDelay(1500), noErr);
  Duration delay = 0;
  HMGetTagDelay(&delay);
  EXPECT_EQ(delay, 1500);
  // The delay reaches Qt through the application's style, in milliseconds, so it holds for the
  // whole program and not for one view.
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1500);
  EXPECT_EQ(HMSetTagDelay(-1), paramErr);
}

}  // namespace
