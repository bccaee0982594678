// The marker lines and heads on a waveform view bound to a sample: the look of every marker type, the
// placement (frames per pixel 0, a scrolled view, the alignments), an inactive marker, a rename reaching
// the head's help tag, a missing head image, and the mouse: a double click on a line acting on the
// waveform, a shift-drag of a line or a head reaching the view with the shift bit.
#include <gtest/gtest.h>

#include <string>

#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/EditorTestSupport.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "Support/PascalString.h"

namespace {

using editor_test::CXTestSampleWaveform;
using editor_test::PixelOf;

class CXMarkerPaneTest : public editor_test::SampleViewTest {
protected:
  void SetUp() override {
    SampleViewTest::SetUp();
    if (HasFatalFailure()) return;
    mView = View(1000);
    ASSERT_NE(mView, nullptr);
    ASSERT_EQ(mView->Initialize(Sample("p.wav", {std::vector<SInt16>(100000, 0)})), 0);
  }
  CXTestSampleWaveform* mView = nullptr;
};

TEST_F(CXMarkerPaneTest, EachTypeHasItsColourAndHeadImage) {
  struct Case {
    UInt32 type;
    RGBColor line;
    RGBColor head;
    const char* image;
  };
  const RGBColor red{51000, 5100, 5100}, green{5100, 51000, 5100}, yellow{65025, 57375, 5100}, blue{5100, 5100, 51000},
      brown{34170, 18870, 2040}, black{0, 0, 0};
  const Case cases[] = {
      {1, red, red, "Marker03.png"},          {2, green, green, "Marker01.png"},    {3, yellow, yellow, "Marker02.png"},
      {4, yellow, yellow, "Marker02.png"},    {5, blue, blue, "Marker04.png"},      {6, brown, brown, "Marker05.png"},
      {7, brown, brown, "Marker05.png"},      {8, green, green, "Marker01 R.png"},  {9, green, green, "Marker01 L.png"},
      {10, blue, brown, "Marker05.png"},      {0, black, black, nullptr},           {12, black, black, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CAudioMarker& marker = *Marker(c.type, 20000, 100 + SInt32(c.type));
    ASSERT_EQ(mView->AddGenericMarkerPane(&marker), 0);
    const auto& [pane, head] = mView->GetGenericPanes().back();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(pane->GetColor().blue, c.line.blue);
    EXPECT_EQ(pane->GetColor().red, c.line.red);
    EXPECT_EQ(head->GetLineColor().red, c.head.red);
    EXPECT_EQ(head->GetImage() != nullptr, c.image != nullptr);
    EXPECT_EQ(CXMarkerHeadImageName(c.type) == nullptr, c.image == nullptr);
    if (c.image != nullptr) {
      EXPECT_STREQ(CXMarkerHeadImageName(c.type), c.image);
    }
    // The line's pixels: its colour down its one column.
    EXPECT_EQ(TBTest::Render(pane->GetViewRef()).Pixel(0, 50), PixelOf(c.line));
    mView->RemoveGenericMarkerPane(marker.GetMarkerID());
  }
}

TEST_F(CXMarkerPaneTest, PlacementFollowsTheZoomTheScrollAndTheAlignment) {
  CAudioMarker& marker = *Marker(kMarkerGeneric, 44100, 5);
  mView->AddGenericMarkerPane(&marker);
  auto [pane, head] = mView->GetGenericPanes().back();
  ASSERT_NE(head, nullptr);
  // No zoom yet: the line at 0, a centred 9-pixel head at -4.
  pane->RefreshImagePosition(0, 0);
  head->RefreshImagePosition(0, 0);
  EXPECT_EQ(pane->GetXPosition(), 0);
  EXPECT_EQ(head->GetXPosition(), -4);
  // 100 frames per pixel in a view scrolled by 200: the head's left edge at 237, its centre column at 241.
  EXPECT_TRUE(head->RefreshImagePosition(100, -200));
  EXPECT_EQ(head->GetXPosition(), 237);
  EXPECT_FALSE(head->RefreshImagePosition(100, -200.7f));  // the origin truncated: nothing moves
  EXPECT_TRUE(pane->RefreshImagePosition(100, -200));
  EXPECT_EQ(pane->GetXPosition(), 241);
  // Alignments: 0 to 2; 3 refused, the old one kept.
  EXPECT_EQ(head->SetAlignment(3), kResultBadValue);
  EXPECT_EQ(head->GetAlignment(), 0);
  EXPECT_EQ(head->SetAlignment(2), 0);
  head->RefreshImagePosition(100, -200);
  EXPECT_EQ(head->GetXPosition(), 233);  // the right column on the marker's pixel
  EXPECT_EQ(pane->SetAlignment(3), kResultBadValue);
  EXPECT_EQ(CXMarkerAnchorColumn(1, 2), 0);  // a pane one pixel wide: column 0 whatever
  EXPECT_EQ(CXMarkerAnchorColumn(9, 1), 0);
  EXPECT_EQ(CXMarkerAnchorColumn(9, 0), 4);
}

TEST_F(CXMarkerPaneTest, AnInactiveMarkerIsHiddenInPlaceAndARenameReachesTheHelpTag) {
  CAudioMarker& marker = *Marker(kMarkerGeneric, 30000, 6, tph::test::PascalString("Verse"), 0);
  mView->AddGenericMarkerPane(&marker);
  auto [pane, head] = mView->GetGenericPanes().back();
  EXPECT_FALSE(HIViewIsVisible(pane->GetViewRef()));
  EXPECT_FALSE(HIViewIsVisible(head->GetViewRef()));
  EXPECT_EQ(pane->GetXPosition(), 300);  // placed all the same
  EXPECT_EQ(TBTest::HelpTag(head->GetViewRef()).main, "Verse");
  ASSERT_EQ(marker.SetMarkerName(tph::test::PascalString("Chorus"), nullptr), 0);  // broadcasts 27483
  EXPECT_EQ(TBTest::HelpTag(head->GetViewRef()).main, "Chorus");
  // A null marker hides them (a selected region cleared).
  pane->Initialize(nullptr, mView, 0);
  EXPECT_EQ(pane->GetMarkerID(), 0);
  EXPECT_EQ(pane->Initialize(&marker, nullptr, 0), err_NilPointer);
}

TEST_F(CXMarkerPaneTest, AMissingHeadImageLeavesAHeadThatCannotBeDragged) {
  CAudioMarker& marker = *Marker(kMarkerGeneric, 30000, 8);
  CXForgetBundleImages();  // the head's picture decoded again, and failing
  TBTest::FailNext("CGImageCreateWithPNGDataProvider", memFullErr);
  mView->AddGenericMarkerPane(&marker);
  auto [pane, head] = mView->GetGenericPanes().back();
  ASSERT_NE(head, nullptr);  // returned as far as it was made
  EXPECT_EQ(head->GetImage(), nullptr);
  EXPECT_EQ(head->GetRuler(), nullptr);
  EXPECT_EQ(head->GetLineColor().blue, 51000);
  EXPECT_EQ(head->GetAudioMarkerRef(), &marker);
}

TEST_F(CXMarkerPaneTest, TheMouseOnALineOrAHeadActsThroughTheWaveformView) {
  CAudioMarker& marker = *Marker(kMarkerGeneric, 30000, 9);
  mView->AddGenericMarkerPane(&marker);
  auto [pane, head] = mView->GetGenericPanes().back();
  // A double click on the line is one on the waveform at that point.
  TBTest::DoubleClick(pane->GetViewRef(), HIPoint{0, 120});
  TBTest::RunInput();
  ASSERT_FALSE(mView->clicks.empty());
  EXPECT_EQ(mView->clicks.back().x, 300);
  EXPECT_EQ(mView->clicks.back().y, 120);
  // A shift-drag of the line and of the head reach the view with the shift bit.
  for (HIViewRef target : {pane->GetViewRef(), head->GetViewRef()}) {
    mView->dragModifiers.clear();
    TBTest::Press(target, HIPoint{0, 20}, shiftKey);
    TBTest::MoveTo(HIPoint{6, 20}, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    ASSERT_EQ(mView->dragModifiers.size(), 1u);
    EXPECT_NE(mView->dragModifiers[0] & shiftKey, 0);
  }
}

}  // namespace
