// The level ruler: its labels by level mode, zoom, channel layout and height as drawn (texts and base
// lines through the recorded drawing), the bottom offset, the edge lines and tick colour in pixels, the
// user's mode reaching every ruler, and a ruler without text style or without a bound view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Display/CLevelDisplayerSetter.h"
#include "Editor/EditorTestSupport.h"
#include "Editor/Views/CXLevelRulerView.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"

namespace {

using editor_test::PixelOf;

// Draws a real level ruler in a test window and checks it in two ways. The recorded drawing calls
// give the labels' texts and positions, and a rendered image gives the colours of single pixels.
// SetUp installs the text traits and the level displayer setter before it makes the 400-high
// ruler, since the tests change the level mode through that setter and not on the ruler. Tests
// that need another height or text style make a further ruler with Make.
class CXLevelRulerViewTest : public editor_test::EditorWindowTest {
protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    // An ASSERT that fails in the base SetUp ends only that function, so the failure has to be
    // looked for here before anything is built on it.
    if (HasFatalFailure()) return;
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
    CLevelDisplayerSetter::AssignLevelDisplayerSetter(new CLevelDisplayerSetter);
    mRuler = Make(400, 136);
    ASSERT_NE(mRuler, nullptr);
  }
  // Undoes SetUp in reverse: both static instances would otherwise outlast the test, and the base
  // class, set up first, goes last.
  void TearDown() override {
    CLevelDisplayerSetter::ReleaseLevelDisplayerSetter();
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    EditorWindowTest::TearDown();
  }
  // A ruler 44 wide in the pane, bound to a stand-in view it never reads.
  CXLevelRulerView* Make(float inHeight, SInt32 inTextTraitsID) {
    CXRulerViewPrms prms;
    prms.mTextTraitsID = inTextTraitsID;
    const CGRect frame = CGRectMake(0, 0, 44, inHeight);
    CXLevelRulerView* ruler = nullptr;
    // EXPECT, because a function that returns a value can't use ASSERT. A ruler that wasn't made
    // comes back null, and callers check for that.
    EXPECT_EQ(CXLevelRulerView::Create(nullptr, &prms, &frame, Pane(), &ruler, nullptr), 0);
    if (ruler != nullptr) ruler->Initialize(StandIn());
    return ruler;
  }
  // The address of a static int, not of a view. It serves only to be non-null, so a ruler that
  // began to read its view would break these tests.
  static CXWaveformGUI* StandIn() {
    static int sStandIn = 0;
    return reinterpret_cast<CXWaveformGUI*>(&sStandIn);
  }
  struct Label {
    std::string text;
    double x;
    double baseline;
  };
  // The labels as drawn, from the top down.
  std::vector<Label> Labels(CXLevelRulerView* inRuler) {
    std::vector<Label> labels;
    // Carried from call to call, because a text drawing mode holds until the next one is set.
    // Without it, text shown only for measuring would be counted as labels too.
    bool inked = true;  // the text drawing mode is not the invisible one (the text measured)
    for (const TBDrawingCall& call : TBTest::RecordDrawing(inRuler->GetViewRef())) {
      if (call.call == "SetTextDrawingMode") inked = int(call.args.at(0)) != int(kCGTextInvisible);
      if (call.call == "ShowText" && inked) labels.push_back({call.text, call.args.at(0), call.args.at(1)});
    }
    // Frees the tests from the order in which the ruler draws its labels. Baselines grow
    // downwards, so the smallest is the top label.
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.baseline < b.baseline; });
    return labels;
  }
  static std::vector<std::string> Texts(const std::vector<Label>& inLabels) {
    std::vector<std::string> texts;
    for (const Label& l : inLabels) texts.push_back(l.text);
    return texts;
  }

  CXLevelRulerView* mRuler = nullptr;
};

TEST_F(CXLevelRulerViewTest, LabelsFollowTheModeTheZoomAndTheChannels) {
  struct Case {
    const char* name;
    SInt16 mode;
    UInt32 channels;
    float zoom;
    std::vector<std::string> texts;
    // One x for all nine labels: 6 where the longest text has three characters, as "1.0" or "100",
    // and 4 where it has four, as "0.50" or "-INF".
    double x;
  };
  // Values are cut, not rounded: 0.75 reads "0.7", and at zoom 2 it becomes 0.375 and reads
  // "0.37". In stereo the middle "0dB" serves as the bottom of one channel and the top of the
  // other.
  const Case cases[] = {
      {"MonoLinear", 0, 1, 1, {"1.0", "0.7", "0.5", "0.2", "0.0", "0.2", "0.5", "0.7", "1.0"}, 6},
      {"MonoLinearZoomTwo", 0, 1, 2, {"0.50", "0.37", "0.25", "0.12", "0.0", "0.12", "0.25", "0.37", "0.50"}, 4},
      {"StereoDecibels", 1, 2, 1, {"0dB", "-6", "-INF", "-6", "0dB", "-6", "-INF", "-6", "0dB"}, 4},
      {"MonoPercent", 2, 1, 1, {"100", "75", "50", "25", "0", "25", "50", "75", "100"}, 6},
  };
  // The same ruler runs through every case, so each sets mode, channels and zoom anew and inherits
  // nothing from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(CLevelDisplayerSetter::GetLevelDisplayerSetter()->SetDisplayMode(c.mode), 0);
    mRuler->SetNumOfChannels(c.channels);
    mRuler->SetVZoomFactor(c.zoom);
    const std::vector<Label> labels = Labels(mRuler);
    EXPECT_EQ(Texts(labels), c.texts);
    for (const Label& l : labels) EXPECT_EQ(l.x, c.x) << l.text;
  }
}

TEST_F(CXLevelRulerViewTest, LowRulersDropTheQuarterAndEighthLabels) {
  struct Case {
    float height;
    size_t labels;
  };
  // Heights on both sides of each limit: the quarter labels come in at 38 and the eighths at 100,
  // giving 3, 5 and then 9 labels.
  for (const Case& c : {Case{37, 3}, Case{38, 5}, Case{99, 5}, Case{100, 9}}) {
    SCOPED_TRACE(c.height);
    CXLevelRulerView* ruler = Make(c.height, 136);
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(Labels(ruler).size(), c.labels);
  }
}

TEST_F(CXLevelRulerViewTest, TheBottomOffsetRaisesTheLowestLabelAndTick) {
  mRuler->SetBottomOffset(8);
  const std::vector<Label> labels = Labels(mRuler);
  ASSERT_EQ(labels.size(), 9u);
  // The offset leaves 400 - 8 = 392 rows, and the lowest baseline sits one above that.
  EXPECT_EQ(labels.back().baseline, 391);
  const TBTest::Image image = TBTest::Render(mRuler->GetViewRef());
  const RGBColor tick = CXRulerView::TickColor(CXRulerView::kInitialBackgroundColor);
  EXPECT_EQ(image.Pixel(41, 392), PixelOf(tick));  // the last long tick, 8 above the bottom
  EXPECT_EQ(image.Pixel(41, 399), PixelOf(CXRulerView::kInitialBackgroundColor));
}

TEST_F(CXLevelRulerViewTest, TheEdgesAreGreyAtTheLeftAndTheForegroundAtTheRight) {
  // Each component repeats one byte, so 0x3131 becomes exactly 0x31 in an 8-bit pixel.
  const RGBColor background{0x3131, 0x3131, 0x3131}, foreground{0x7070, 0x7070, 0x7070};
  mRuler->SetBackgroundColor(background, 1);
  mRuler->SetForegroundColor(foreground, 1);
  const TBTest::Image image = TBTest::Render(mRuler->GetViewRef());
  // The left edge keeps its own grey, whichever colours were set.
  EXPECT_EQ(image.Pixel(0, 100), 0xFF8C8C8Cu);
  EXPECT_EQ(image.Pixel(43, 100), PixelOf(foreground));
  EXPECT_EQ(image.Pixel(20, 100), PixelOf(background));
  EXPECT_EQ(image.Pixel(41, 200), PixelOf(RGBColor{0xBB00, 0xBB00, 0xBB00}));  // the centre's long tick, light on a dark background
}

TEST_F(CXLevelRulerViewTest, WithoutATextStyleOnlyTheTicksAreDrawnAndUnboundOnlyTheBackPlane) {
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);  // holds neither 0 nor 136
  CXLevelRulerView* plain = Make(400, 0);
  ASSERT_NE(plain, nullptr);
  const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(plain->GetViewRef());
  EXPECT_TRUE(Labels(plain).empty());
  // Leaving the drawing early for want of a text style must still restore each graphics state that
  // was saved.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const TBDrawingCall& c) { return c.call == "SaveGState"; }),
            std::count_if(calls.begin(), calls.end(), [](const TBDrawingCall& c) { return c.call == "RestoreGState"; }));
  EXPECT_EQ(TBTest::Render(plain->GetViewRef()).Pixel(41, 200),
            PixelOf(CXRulerView::TickColor(CXRulerView::kInitialBackgroundColor)));
  // The same pixel is read before and after unbinding: first the centre's long tick, then plain
  // background.
  plain->Initialize(nullptr);
  EXPECT_EQ(TBTest::Render(plain->GetViewRef()).Pixel(41, 200), PixelOf(CXRulerView::kInitialBackgroundColor));
}

}  // namespace
