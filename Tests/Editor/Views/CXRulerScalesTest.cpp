// The rulers' arithmetic: the time ruler's ticks in an update area (scrolled
// or not, partly or wholly left of 0) and its labels in every time mode, and the level ruler's labels by
// mode, zoom and channel layout, their rows by height and its ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Editor/Views/CXRulerScales.h"

namespace {

// Checks the rulers' layout and label functions on plain numbers, with no window or view. Text
// turns a length-prefixed string into a std::string, so that results compare with literals. Texts
// holds the nine buffers that CXMakeLevelLabels fills through pointers and the tests read back by
// index. Level labels are numbered by kind and not by row: 0 to 4 stand at the ends, quarters and
// centre, 5 to 8 at the eighths between them.
std::string Text(ConstStringPtr inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

// Nine label strings and the pointers the level labels are written through.
struct Texts {
  std::array<Str255, 9> strings{};
  std::array<StringPtr, 9> pointers{};
  // The pointers lead into this object's own strings, so a copy would still write to the buffers
  // of the object it was copied from.
  Texts() {
    for (size_t i = 0; i < 9; ++i) pointers[i] = strings[i];
  }
  ConstStringPtr operator[](size_t inIndex) const { return strings[inIndex]; }
};

TEST(CXRulerScales, TimeTicksFollowTheImageAndACutLabelIsDrawnWhole) {
  struct Case {
    const char* name;
    SInt32 left, right;
    // The view x of the image's zero, negative once the view is scrolled.
    double origin;
    bool empty;
    bool leading;
    SInt32 leadingX;
    std::vector<CXTimeRulerTick> ticks;
  };
  // Ticks stand every 10 pixels of the image, major ones every 100, and the right edge is
  // excluded. For ScrolledBy203, the left edge 35 is image pixel 238; the next tick, 240, lands at
  // 240 - 203 = 37, and the label of 200 begins at -3, cut by the area's edge.
  const Case cases[] = {
      {"MinorTicksAfterTheLabelOfZero", 35, 80, 0, false, true, 0, {{40, false}, {50, false}, {60, false}, {70, false}}},
      {"AMajorTickFirst", 95, 130, 0, false, false, 0, {{100, true}, {110, false}, {120, false}}},
      {"WhollyLeftOfZero", -50, -10, 0, true, false, 0, {}},
      {"BeginningLeftOfZero", -20, 15, 0, false, false, 0, {{0, true}, {10, false}}},
      {"ScrolledBy203", 35, 60, -203, false, true, -3, {{37, false}, {47, false}, {57, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CXTimeRulerTicks got = CXLayOutTimeTicks(c.left, c.right, c.origin);
    EXPECT_EQ(got.empty, c.empty);
    EXPECT_EQ(got.hasLeadingLabel, c.leading);
    if (c.leading) {
      EXPECT_EQ(got.leadingLabelX, c.leadingX);
    }
    // ASSERT, since the loop below indexes both lists by the expected count.
    ASSERT_EQ(got.ticks.size(), c.ticks.size());
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      EXPECT_EQ(got.ticks[i].x, c.ticks[i].x);
      EXPECT_EQ(got.ticks[i].major, c.ticks[i].major);
    }
  }
}

TEST(CXRulerScales, TimeLabelsReadInEachMode) {
  struct Case {
    const char* name;
    SInt16 mode;
    double ms;
    double frames;
    const char* text;
  };
  // Fractions are cut: 3723004.9 ms is 1 h, 2 min, 3 s and 4 ms. Below one second a blank replaces
  // the whole part. Mode 7 gets both 5 ms and 12 frames, so "12" shows which of them it reads.
  const Case cases[] = {
      {"Clock", 0, 3723004.9, 0, "01:02:03:004"},
      {"ClockMinuteAndAHalf", 0, 65250, 0, "00:01:05:250"},
      {"SecondsAtZero", 2, 0, 0, "+ .000"},
      {"SecondsBelowOne", 2, 500, 0, "+ .500"},
      {"SecondsTwo", 2, 2000, 0, "+2.000"},
      {"SecondsTruncated", 2, 12250.9, 0, "+12.250"},
      {"Milliseconds", 3, 1234.9, 0, "1234"},
      {"Frames", 1, 0, 44100.7, "44100"},
      {"AnyOtherModeFrames", 7, 5, 12, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Str255 text{};
    CXFormatTimeLabel(c.mode, c.ms, c.frames, text);
    EXPECT_EQ(Text(text), c.text);
  }
}

TEST(CXRulerScales, LevelLabelsByModeZoomAndChannels) {
  // Labels from the top down: 0, 5, 1, 7, 2, 8, 3, 6, 4.
  const int kTopDown[] = {0, 5, 1, 7, 2, 8, 3, 6, 4};
  struct Case {
    const char* name;
    SInt16 mode;
    UInt32 channels;
    float zoom;
    std::vector<std::string> topDown;
    SInt32 labelX;
    SInt32 longTick;
  };
  // Zoom divides full scale, with more decimals as it grows: at 1000 the top is 0.0010, and
  // 0.00075 is cut to "0.0007". Those longer texts come with a long tick of 2 instead of 4. Zoom 0
  // gives the same labels as zoom 1.
  const Case cases[] = {
      {"MonoLinear", 0, 1, 1, {"1.0", "0.7", "0.5", "0.2", "0.0", "0.2", "0.5", "0.7", "1.0"}, 6, 4},
      {"MonoLinearZoomTwo", 0, 1, 2, {"0.50", "0.37", "0.25", "0.12", "0.0", "0.12", "0.25", "0.37", "0.50"}, 4, 4},
      {"MonoLinearZoom1000", 0, 1, 1000, {"0.0010", "0.0007", "0.0005", "0.0002", "0.0", "0.0002", "0.0005", "0.0007", "0.0010"}, 4, 2},
      {"StereoDecibels", 1, 2, 1, {"0dB", "-6", "-INF", "-6", "0dB", "-6", "-INF", "-6", "0dB"}, 4, 4},
      {"MonoPercent", 2, 1, 1, {"100", "75", "50", "25", "0", "25", "50", "75", "100"}, 6, 4},
      {"ZoomZeroIsFullScale", 0, 1, 0, {"1.0", "0.7", "0.5", "0.2", "0.0", "0.2", "0.5", "0.7", "1.0"}, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh buffers for each case, so that texts left by the previous one can't pass for new ones.
    Texts texts;
    const CXLevelRulerLabels labels = CXMakeLevelLabels(c.mode, c.channels, c.zoom, texts.pointers);
    for (int row = 0; row < 9; ++row) EXPECT_EQ(Text(texts[size_t(kTopDown[row])]), c.topDown[size_t(row)]) << row;
    EXPECT_EQ(labels.labelXOffset, c.labelX);
    EXPECT_EQ(labels.longTickLength, c.longTick);
  }
  // A mode of no meaning keeps the texts of the drawing before.
  Texts texts;
  // Both calls share one Texts. The second asks for zoom 4, where full scale would no longer read
  // "100", so a rewrite would show.
  CXMakeLevelLabels(2, 1, 1, texts.pointers);
  CXMakeLevelLabels(9, 1, 4, texts.pointers);
  EXPECT_EQ(Text(texts[0]), "100");
}

TEST(CXRulerScales, QuarterAndEighthLabelsNeedTheirHeight) {
  struct Case {
    SInt32 height;
    bool quarters;
    bool eighths;
  };
  for (const Case& c : {Case{37, false, false}, Case{38, true, false}, Case{99, true, false}, Case{100, true, true}}) {
    SCOPED_TRACE(c.height);
    // The two ends and the centre are shown at every height tried here.
    for (int k : {0, 2, 4}) EXPECT_TRUE(CXLevelLabelShown(k, c.height));
    for (int k : {1, 3}) EXPECT_EQ(CXLevelLabelShown(k, c.height), c.quarters);
    for (int k : {5, 6, 7, 8}) EXPECT_EQ(CXLevelLabelShown(k, c.height), c.eighths);
  }
  // The rows in an area of 400 raised by a bottom offset of 8.
  EXPECT_EQ(CXLevelLabelBaseline(0, 0, 392), 8);
  // Half of 392 is 196, and the baseline lies 4 below it.
  EXPECT_EQ(CXLevelLabelBaseline(2, 0, 392), 200);
  EXPECT_EQ(CXLevelLabelBaseline(4, 0, 392), 391);
  // Label 6 is the lowest eighth: 7/8 of 392 is 343, and the baseline lies 1 below.
  EXPECT_EQ(CXLevelLabelBaseline(6, 0, 392), 344);
}

TEST(CXRulerScales, LevelTicksMarkFullScaleCentresAndQuarters) {
  // Rect lists top, left, bottom, right, so this is 400 high and 44 wide, with a tick every 400 /
  // 8 = 50 rows. Long ticks run from 43 to 43 - 4 = 39, short ones to 41.
  const std::vector<CXLevelTick> mono = CXLayOutLevelTicks(1, Rect{0, 0, 400, 44}, 4);
  ASSERT_EQ(mono.size(), 9u);
  EXPECT_EQ(mono[0].y, 0);
  EXPECT_EQ(mono[4].y, 200);
  EXPECT_EQ(mono[8].y, 400);
  EXPECT_EQ(mono[4].x2, 39);  // long: from right - 1, 4 long
  EXPECT_EQ(mono[3].x2, 41);  // short
  const std::vector<CXLevelTick> stereo = CXLayOutLevelTicks(2, Rect{0, 0, 400, 44}, 4);
  ASSERT_EQ(stereo.size(), 9u);
  // Where the two channels meet, the tick lies one row above 200 and begins at the right edge
  // itself, 44 and not 43.
  EXPECT_EQ(stereo[4].y, 199);  // the middle row
  EXPECT_EQ(stereo[4].x1, 44);
  EXPECT_EQ(stereo[8].y, 400);
  // Only one and two channels have a layout here; three give no ticks at all.
  EXPECT_TRUE(CXLayOutLevelTicks(3, Rect{0, 0, 400, 44}, 4).empty());
}

}  // namespace
