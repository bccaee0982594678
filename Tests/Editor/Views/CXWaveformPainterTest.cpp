// The waveform painters on a probe view, pixel by pixel: the band layout of a stereo file, the halves of a
// one-channel selection, a vertical zoom cut at the band edges, nothing for three channels, lines against dots at one frame per
// pixel and no line past the last sample, the area past the end; and the pieces a selection cuts.
#include <gtest/gtest.h>

#include <vector>

#include "Editor/EditorTestSupport.h"
#include "Editor/Views/CXWaveformPainter.h"

namespace {

using editor_test::PixelOf;

// Colours far apart, so that every pixel tells what painted it.
const CXWaveformColors kColors{
    {0xFFFF, 0x0000, 0x0000},  // waveform
    {0x0000, 0xFFFF, 0x0000},  // selection
    {0x1010, 0x1010, 0x1010},  // back plane
    {0x8080, 0x8080, 0x8080},  // selection back
    {0x0000, 0x0000, 0xFFFF},  // axis
};

class CXWaveformPainterTest : public editor_test::EditorWindowTest {
protected:
  // The probe 100 x 100 drawing the body; its pixels.
  TBTest::Image Paint(const std::function<void(CGContextRef)>& inBody) {
    editor_test::CXProbeView* probe = Probe(CGRectMake(0, 0, 100, 100));
    EXPECT_NE(probe, nullptr);
    if (probe == nullptr) return {};
    probe->draw = inBody;
    return TBTest::Render(probe->GetViewRef());
  }
  static Rect Area(SInt16 inLeft, SInt16 inRight) { return Rect{0, inLeft, 100, inRight}; }
  // The back plane of the whole probe, then the bands of the piece left .. right as a view draws them.
  TBTest::Image PaintBands(SInt16* const* inArrays, SInt32 inCount, SInt16 inRight, bool inSelected, UInt16 inChannel,
                           UInt32 inChannels, SInt32 inFramesPerPixel, bool inLines, float inZoom = 1.0f) {
    return Paint([&](CGContextRef c) {
      const CXWaveformPainter painter(kColors, inZoom);
      painter.DrawBackPlane(c, Area(0, 99), inSelected, inChannel, inChannels);
      SInt32 index = 0;
      painter.DrawWaveform(c, inArrays, index, inCount, Area(0, inRight), inSelected, inChannel, inChannels,
                           inFramesPerPixel, inLines);
    });
  }
};

TEST_F(CXWaveformPainterTest, AStereoPieceHasTwoBandsWithTheDividerOnTheTopBandsLastRow) {
  // Channel 0 near full scale (rows 0 to 12 of its band), channel 1 a small swing around its centre.
  std::vector<SInt16> max0(100, 32767), min0(100, 16000), max1(100, 3000), min1(100, -3000);
  SInt16* arrays[] = {max0.data(), min0.data(), max1.data(), min1.data()};
  const TBTest::Image image = Paint([&](CGContextRef c) {
    const CXWaveformPainter painter(kColors, 1.0f);
    painter.DrawBackPlane(c, Area(0, 99), false, 2, 2);
    SInt32 index = 0;
    painter.DrawWaveform(c, arrays, index, 100, Area(0, 99), false, 2, 2, 100, true);
    EXPECT_EQ(index, 100);  // past the piece, the same for both channels
  });
  EXPECT_EQ(image.Pixel(30, 49), PixelOf(kColors.xAxis));      // the divider: top + h - 1
  EXPECT_EQ(image.Pixel(30, 48), PixelOf(kColors.backPlane));
  EXPECT_EQ(image.Pixel(30, 5), PixelOf(kColors.waveform));    // channel 0's column
  EXPECT_EQ(image.Pixel(30, 20), PixelOf(kColors.backPlane));
  EXPECT_EQ(image.Pixel(30, 75), PixelOf(kColors.waveform));   // channel 1 around its band's centre (75)
  EXPECT_EQ(image.Pixel(30, 60), PixelOf(kColors.backPlane));
}

TEST_F(CXWaveformPainterTest, AChannelOneSelectionShowsOnlyInTheBottomBand) {
  std::vector<SInt16> max(100, 8000), min(100, -8000);
  SInt16* arrays[] = {max.data(), min.data(), max.data(), min.data()};
  const TBTest::Image image = PaintBands(arrays, 100, 99, true, 1, 2, 100, true);
  EXPECT_EQ(image.Pixel(10, 10), PixelOf(kColors.backPlane));
  EXPECT_EQ(image.Pixel(10, 24), PixelOf(kColors.waveform));
  EXPECT_EQ(image.Pixel(10, 60), PixelOf(kColors.selectionBack));
  EXPECT_EQ(image.Pixel(10, 72), PixelOf(kColors.selection));
}

TEST_F(CXWaveformPainterTest, SampleRowsAreTruncatedAndHeldInTheBand) {
  struct Case {
    const char* name;
    SInt16 value;
    SInt32 top, bottom;
    float zoom;
    SInt32 y;
  };
  const Case cases[] = {
      {"FullScaleAtTheTop", 32767, 0, 100, 1.0f, 0},
      {"NegativeFullScaleAtTheBottom", -32767, 0, 100, 1.0f, 100},
      {"ZeroOnTheCentre", 0, 0, 100, 1.0f, 50},
      {"HalfScaleTruncated", 16384, 10, 61, 1.0f, 22},
      {"ZoomTwoCutAtTheTop", 20000, 0, 100, 2.0f, 0},
      {"ZoomTwoCutAtTheBottom", -20000, 0, 100, 2.0f, 100},
      {"ZoomTwoInside", 8000, 0, 100, 2.0f, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CXWaveformPainter::SampleToY(c.value, c.top, c.bottom, c.zoom), c.y);
  }
}

TEST_F(CXWaveformPainterTest, AVerticalZoomOfTwoIsCutAtTheBandEdges) {
  std::vector<SInt16> max(100, 30000), min(100, -30000);
  SInt16* arrays[] = {max.data(), min.data()};
  const TBTest::Image image = PaintBands(arrays, 100, 99, false, 2, 1, 100, true, 2.0f);
  EXPECT_EQ(image.Pixel(50, 0), PixelOf(kColors.waveform));
  EXPECT_EQ(image.Pixel(50, 99), PixelOf(kColors.waveform));
  // Three channels: no band at all, the back plane alone.
  SInt16* three[] = {max.data(), min.data(), max.data(), min.data(), max.data(), min.data()};
  const TBTest::Image none = PaintBands(three, 100, 99, false, 2, 3, 100, true);
  for (int y = 0; y < 100; y += 3) ASSERT_EQ(none.Pixel(50, y), PixelOf(kColors.backPlane)) << y;
}

TEST_F(CXWaveformPainterTest, AtOneFramePerPixelLinesJoinTheSamplesAndDotsDoNot) {
  // Samples alternating a quarter above and below the centre: rows 24 and 75; row 40 lies between them.
  std::vector<SInt16> samples(102);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 2) ? -16384 : 16384;
  SInt16* arrays[] = {samples.data(), samples.data()};
  for (bool lines : {true, false}) {
    SCOPED_TRACE(lines ? "lines" : "dots");
    const TBTest::Image image = PaintBands(arrays, 100, 89, false, 2, 1, 1, lines);
    int between = 0;
    for (int x = 10; x < 20; ++x) between += image.Pixel(x, 40) == PixelOf(kColors.waveform) ? 1 : 0;
    EXPECT_EQ(between > 0, lines);
    EXPECT_EQ(image.Pixel(10, 24), PixelOf(kColors.waveform));  // a sample's own pixel, both ways
  }
}

TEST_F(CXWaveformPainterTest, TheLineLeavesThePieceOnlyTowardASampleThatWasFetched) {
  std::vector<SInt16> samples(60, 16384);
  samples[50] = -16384;  // the sample after column 49
  SInt16* arrays[] = {samples.data(), samples.data()};
  for (SInt32 count : {51, 50}) {
    SCOPED_TRACE(count);
    const TBTest::Image image = PaintBands(arrays, count, 49, false, 2, 1, 1, true);
    int past = 0;
    for (int x : {49, 50})
      for (int y = 30; y < 70; ++y) past += image.Pixel(x, y) == PixelOf(kColors.waveform) ? 1 : 0;
    EXPECT_EQ(past > 0, count == 51);
  }
}

TEST_F(CXWaveformPainterTest, PastTheEndIsTheBackPlaneWithTheEndLine) {
  const TBTest::Image image = Paint([&](CGContextRef c) {
    const CXWaveformPainter painter(kColors, 1.0f);
    painter.DrawNoWaveform(c, Area(40, 99));
  });
  EXPECT_EQ(image.Pixel(40, 50), PixelOf(kColors.xAxis));
  EXPECT_EQ(image.Pixel(41, 50), PixelOf(kColors.backPlane));
  EXPECT_EQ(image.Pixel(99, 10), PixelOf(kColors.backPlane));
  EXPECT_EQ(image.Pixel(39, 50), 0u);  // left of the area: untouched
}

TEST(CXWaveformPieces, TheSelectionCutsTheUpdateAreaIntoAtMostThreePieces) {
  struct Case {
    const char* name;
    SInt32 left, right;
    bool has;
    SInt32 start, end;
    std::vector<CXWaveformPiece> pieces;
  };
  const Case cases[] = {
      {"NoSelection", 10, 90, false, 20, 30, {{10, 90, false}}},
      {"SelectionRightOfTheArea", 10, 90, true, 95, 120, {{10, 90, false}}},
      {"SelectionLeftOfTheArea", 10, 90, true, 0, 5, {{10, 90, false}}},
      {"BeginsInsideAndRunsPast", 10, 90, true, 50, 120, {{10, 49, false}, {50, 90, true}}},
      {"InsideTheArea", 10, 90, true, 20, 30, {{10, 19, false}, {20, 30, true}, {31, 90, false}}},
      {"CoversTheArea", 10, 90, true, 0, 100, {{10, 90, true}}},
      {"EndsInside", 10, 90, true, 0, 40, {{10, 40, true}, {41, 90, false}}},
      {"EndsOnTheLastColumn", 10, 90, true, 20, 90, {{10, 19, false}, {20, 90, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CXWaveformPieces got = CXSplitBySelection(c.left, c.right, c.has, c.start, c.end);
    ASSERT_EQ(size_t(got.count), c.pieces.size());
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(got.pieces[i].left, c.pieces[i].left);
      EXPECT_EQ(got.pieces[i].right, c.pieces[i].right);
      EXPECT_EQ(got.pieces[i].selected, c.pieces[i].selected);
    }
  }
}

}  // namespace
