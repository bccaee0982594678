// Core Graphics on the views: the calls a view makes as recorded (fonts, texts, rectangles, colours),
// and the pixel rules the views rely on (unsmoothed strokes on the device grid and along an axis, exact
// fills, the dot of a zero-length subpath, images upright or flipped), images from PNG and JPEG data and
// ARGB buffers, the double-resolution bundle images, and offscreen worlds.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CoreFoundation/CFURL.h"
#include "Support/ImageFiles.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/HIView.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using toolbox_test::TestView;

constexpr UInt32 kWhite = 0xFFFFFFFF;
constexpr UInt32 kBlack = 0xFF000000;
constexpr UInt32 kRed = 0xFFFF0000;
constexpr UInt32 kBlue = 0xFF0000FF;
constexpr UInt32 kGreen = 0xFF00FF00;

class DrawingTest : public ::testing::Test {
protected:
  void SetUp() override {
    const Rect bounds{100, 100, 200, 300};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow), noErr);
    HIViewRef content = nullptr;
    GetRootControl(mWindow, &content);
    mView = toolbox_test::AddTestView(content, CGRectMake(0, 0, 40, 20));
    ShowWindow(mWindow);
  }
  void TearDown() override { DisposeWindow(mWindow); }

  // The view draws white, unsmoothed, then what the test adds in black.
  void Draw(std::function<void(CGContextRef)> inDraw) {
    TestView::Of(mView)->draw = [inDraw](RgnHandle, CGContextRef c) {
      CGContextSetShouldAntialias(c, false);
      CGContextSetRGBFillColor(c, 1, 1, 1, 1);
      CGContextFillRect(c, CGRectMake(0, 0, 40, 20));
      CGContextSetRGBFillColor(c, 0, 0, 0, 1);
      CGContextSetRGBStrokeColor(c, 0, 0, 0, 1);
      inDraw(c);
    };
  }

  WindowRef mWindow = nullptr;
  HIViewRef mView = nullptr;
};

// An image of ARGB bytes (alpha first, not premultiplied): the given rows top to bottom.
CGImageRef ImageOfRows(const std::vector<UInt32>& inRows, size_t inWidth) {
  static std::vector<UInt8> sBytes;
  sBytes.clear();
  for (UInt32 colour : inRows) {
    for (size_t x = 0; x < inWidth; ++x) {
      for (int shift : {24, 16, 8, 0}) sBytes.push_back(static_cast<UInt8>(colour >> shift));
    }
  }
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, sBytes.data(), sBytes.size(), nullptr);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGImageRef image = CGImageCreate(inWidth, inRows.size(), 8, 32, inWidth * 4, space, kCGImageAlphaFirst, provider,
                                   nullptr, false, kCGRenderingIntentDefault);
  CGColorSpaceRelease(space);
  CGDataProviderRelease(provider);
  return image;
}

QByteArray Encoded(const QImage& inImage, const char* inFormat) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  inImage.save(&buffer, inFormat);
  return bytes;
}

TEST_F(DrawingTest, TheCallsAreRecordedWithFontsTextsRectanglesAndColours) {
  const std::string text = "\xC3\x9C" "berblick \xE2\x99\xAA \xE6\x97\xA5\xE6\x9C\xAC";  // non-Latin kept
  TestView::Of(mView)->draw = [&](RgnHandle, CGContextRef c) {
    CGContextSetRGBFillColor(c, 0x5959 / 65535.0f, 0x9A9A / 65535.0f, 0.6f, 1);
    CGContextFillRect(c, CGRectMake(2, 3, 10, 5));
    CGContextSelectFont(c, "Helvetica Neue Light", 11, kCGEncodingMacRoman);
    CGContextSetTextMatrix(c, CGAffineTransformMakeScale(1, -1));
    CGContextShowTextAtPoint(c, 4, 16, text.data(), text.size());
    CGContextShowText(c, "\xA5", 1);  // not UTF-8: Mac OS Roman's bullet
  };
  const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(mView);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].call, "SetRGBFillColor");
  EXPECT_NEAR(calls[0].args[0], 0x5959 / 65535.0, 1e-6);
  EXPECT_EQ(calls[1].call, "FillRect");
  EXPECT_EQ(calls[1].args, (std::vector<double>{2, 3, 10, 5}));
  EXPECT_EQ(calls[2].call, "SelectFont");
  EXPECT_EQ(calls[2].text, "Helvetica Neue Light");
  EXPECT_EQ(calls[2].args, std::vector<double>{11});
  EXPECT_EQ(calls[3].call, "SetTextMatrix");
  EXPECT_EQ(calls[4].call, "ShowText");
  EXPECT_EQ(calls[4].text, text);
  EXPECT_EQ(calls[4].args[0], 4);
  EXPECT_EQ(calls[4].args[1], 16);
  EXPECT_EQ(calls[5].text, "\xE2\x80\xA2");
  EXPECT_GT(calls[5].args[0], 4);  // the text position advanced past the first text
  // Drawing without recording records nothing, and recording another view records only that view.
  EXPECT_TRUE(TBTest::RecordDrawing(HIViewGetRoot(mWindow)).empty());
}

// A field's background, kept by the theme or not, shows the pixels its fill and frame drawn one after the
// other show, at its first drawing and from then on.
TEST_F(DrawingTest, AFieldBackgroundShowsWhatItsFillAndFrameShow) {
  struct Case {
    const char* name;
    HIRect bounds;
    CGFloat grey;
    HIThemeFrameKind kind;
  };
  const Case cases[] = {
      {"a white text field", CGRectMake(2, 3, 30, 14), 65280.0 / 65535.0, kHIThemeFrameTextFieldSquare},
      {"a grey list box", CGRectMake(0, 0, 40, 20), 0.5, kHIThemeFrameListBox},
      {"off the pixel grid: drawn as it is", CGRectMake(2.5, 3, 30, 14), 1, kHIThemeFrameTextFieldSquare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HIRect frame = CGRectInset(c.bounds, 1, 1);
    const HIThemeFrameDrawInfo info{0, c.kind, kThemeStateActive, false};
    Draw([&](CGContextRef context) {
      CGContextSetGrayFillColor(context, c.grey, 1);
      CGContextFillRect(context, c.bounds);
      HIThemeDrawFrame(&frame, &info, context, kHIThemeOrientationNormal);
    });
    const TBTest::Image expected = TBTest::Render(mView);
    Draw([&](CGContextRef context) {
      CGContextSetGrayFillColor(context, c.grey, 1);
      EXPECT_EQ(HIThemeDrawFieldBackground(&c.bounds, &frame, &info, context), noErr);
    });
    for (int pass = 0; pass < 2; ++pass) {
      const TBTest::Image image = TBTest::Render(mView);
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(image.Pixel(x, y), expected.Pixel(x, y)) << pass << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(DrawingTest, TheInvisibleTextModeAdvancesWithoutPainting) {
  CGFloat advanced = 0;
  Draw([&](CGContextRef c) {
    CGContextSelectFont(c, "no such family", 14, kCGEncodingMacRoman);
    CGContextSetTextDrawingMode(c, kCGTextInvisible);
    CGContextSetTextPosition(c, 2, 15);
    CGContextShowText(c, "WWWW", 4);
    advanced = CGContextGetTextPosition(c).x - 2;
  });
  const TBTest::Image image = TBTest::Render(mView);
  EXPECT_GT(advanced, 20);
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 20; ++y) ASSERT_EQ(image.Pixel(x, y), kWhite) << x << ", " << y;
  }
}

TEST_F(DrawingTest, AnUnsmoothedUnitStrokeLightsItsColumnOnTheDeviceGrid) {
  Draw([](CGContextRef c) {
    CGContextSetLineWidth(c, 1);
    CGContextMoveToPoint(c, 10, 0);
    CGContextAddLineToPoint(c, 10, 20);
    CGContextMoveToPoint(c, 20, 12);
    CGContextAddLineToPoint(c, 30, 12);
    CGContextStrokePath(c);
  });
  struct Case {
    double ratio;
    std::vector<int> lit;    // device columns of the vertical line
    std::vector<int> unlit;
  };
  const Case cases[] = {{1.0, {10}, {9, 11}}, {1.25, {12}, {11, 13}}, {1.5, {15, 16}, {14, 17}}, {2.0, {20, 21}, {19, 22}}};
  for (const Case& c : cases) {
    const TBTest::Image image = TBTest::Render(mView, c.ratio);
    const int row = static_cast<int>(5 * c.ratio);
    for (int x : c.lit) EXPECT_EQ(image.Pixel(x, row), kBlack) << c.ratio << " column " << x;
    for (int x : c.unlit) EXPECT_EQ(image.Pixel(x, row), kWhite) << c.ratio << " column " << x;
  }
  // The horizontal segment at ratio 1: row 12, from column 20 up to 29.
  const TBTest::Image image = TBTest::Render(mView);
  EXPECT_EQ(image.Pixel(20, 12), kBlack);
  EXPECT_EQ(image.Pixel(29, 12), kBlack);
  EXPECT_EQ(image.Pixel(30, 12), kWhite);
  EXPECT_EQ(image.Pixel(25, 11), kWhite);
  EXPECT_EQ(image.Pixel(25, 13), kWhite);
}

// An unsmoothed segment along an axis covers exactly the device pixels of the painter's aliased pen:
// across, the width about the grid coordinate; along, from one end to the other, the square and the round
// cap (at one pixel) reaching half the width further; a dashed one stays dashed.
TEST_F(DrawingTest, AnUnsmoothedSegmentAlongAnAxisCoversThePensPixels) {
  struct Case {
    const char* name;
    CGFloat width;
    CGLineCap cap;
    CGPoint from, to;
    int left, top, right, bottom;  // the pixels lit: [left, right) x [top, bottom)
  };
  const Case cases[] = {
      {"unit butt down", 1, kCGLineCapButt, {10, 2}, {10, 15}, 10, 2, 11, 15},
      {"unit butt up", 1, kCGLineCapButt, {10, 15}, {10, 2}, 10, 2, 11, 15},
      {"unit square across", 1, kCGLineCapSquare, {5, 4}, {30, 4}, 5, 4, 31, 5},
      {"unit round down", 1, kCGLineCapRound, {20, 3}, {20, 9}, 20, 3, 21, 10},
      {"two butt across", 2, kCGLineCapButt, {5, 8}, {25, 8}, 6, 8, 26, 10},
      {"three square down", 3, kCGLineCapSquare, {30, 2}, {30, 12}, 29, 1, 32, 14},
  };
  for (const Case& c : cases) {
    Draw([&c](CGContextRef inContext) {
      CGContextSetLineWidth(inContext, c.width);
      CGContextSetLineCap(inContext, c.cap);
      CGContextMoveToPoint(inContext, c.from.x, c.from.y);
      CGContextAddLineToPoint(inContext, c.to.x, c.to.y);
      CGContextStrokePath(inContext);
    });
    const TBTest::Image image = TBTest::Render(mView);
    int wrong = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool lit = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        if (image.Pixel(x, y) != (lit ? kBlack : kWhite)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  Draw([](CGContextRef c) {
    const CGFloat dash[] = {2, 2};
    CGContextSetLineDash(c, 0, dash, 2);
    CGContextMoveToPoint(c, 35, 0);
    CGContextAddLineToPoint(c, 35, 20);
    CGContextStrokePath(c);
  });
  const TBTest::Image dashed = TBTest::Render(mView);
  EXPECT_EQ(dashed.Pixel(35, 0), kBlack);
  EXPECT_EQ(dashed.Pixel(35, 2), kWhite);
  EXPECT_EQ(dashed.Pixel(35, 4), kBlack);
}

// A restored graphics state gives back the colours, the transform and the clip of its save, whether the
// level changed the clip or not, nested or not; a level the view leaves saved ends with its draw; the
// clip box is the drawn area, narrowed by the view's own clip while it stands.
TEST_F(DrawingTest, ARestoredStateGivesBackItsColoursTransformAndClip) {
  struct Case {
    const char* name;
    std::function<void(CGContextRef)> draw;
    std::vector<std::pair<int, int>> black;
    std::vector<std::pair<int, int>> white;
  };
  const Case cases[] = {
      {"a translation and a colour given back",
       [](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextTranslateCTM(c, 10, 0);
         CGContextSetRGBFillColor(c, 1, 0, 0, 1);
         CGContextRestoreGState(c);
         CGContextFillRect(c, CGRectMake(0, 0, 2, 2));
       },
       {{0, 0}, {1, 1}},
       {{10, 0}, {2, 2}}},
      {"a clip given back, the translation inside it too",
       [](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextClipToRect(c, CGRectMake(0, 0, 5, 20));
         CGContextSaveGState(c);
         CGContextTranslateCTM(c, 3, 0);
         CGContextRestoreGState(c);
         CGContextFillRect(c, CGRectMake(0, 10, 30, 2));  // clipped
         CGContextRestoreGState(c);
         CGContextFillRect(c, CGRectMake(20, 0, 2, 2));
       },
       {{0, 10}, {4, 10}, {20, 0}},
       {{5, 10}, {25, 10}, {23, 0}}},
      {"a clip of an inner level given back, the outer level's translation kept",
       [](CGContextRef c) {
         CGContextSaveGState(c);
         CGContextTranslateCTM(c, 10, 0);
         CGContextSaveGState(c);
         CGContextClipToRect(c, CGRectMake(0, 0, 2, 2));
         CGContextRestoreGState(c);
         CGContextFillRect(c, CGRectMake(0, 5, 5, 2));  // at x 10 .. 14
         CGContextRestoreGState(c);
       },
       {{10, 5}, {14, 6}},
       {{9, 5}, {15, 5}}},
  };
  for (const Case& k : cases) {
    Draw(k.draw);
    const TBTest::Image image = TBTest::Render(mView);
    for (auto [x, y] : k.black) EXPECT_EQ(image.Pixel(x, y), kBlack) << k.name << ": " << x << ", " << y;
    for (auto [x, y] : k.white) EXPECT_EQ(image.Pixel(x, y), kWhite) << k.name << ": " << x << ", " << y;
  }

  // Left clipped and saved by one draw: the next is whole.
  Draw([](CGContextRef c) {
    CGContextSaveGState(c);
    CGContextClipToRect(c, CGRectMake(0, 0, 2, 2));
  });
  TBTest::Render(mView);
  Draw([](CGContextRef c) { CGContextFillRect(c, CGRectMake(30, 10, 2, 2)); });
  EXPECT_EQ(TBTest::Render(mView).Pixel(30, 10), kBlack);

  // The clip box: the view's area, then the view's own clip within it, then the area again.
  std::vector<CGRect> boxes;
  Draw([&boxes](CGContextRef c) {
    boxes.push_back(CGContextGetClipBoundingBox(c));
    CGContextSaveGState(c);
    CGContextClipToRect(c, CGRectMake(30, 5, 40, 5));
    boxes.push_back(CGContextGetClipBoundingBox(c));
    CGContextRestoreGState(c);
    boxes.push_back(CGContextGetClipBoundingBox(c));
  });
  TBTest::Render(mView);
  ASSERT_EQ(boxes.size(), 3U);
  const CGRect expected[] = {CGRectMake(0, 0, 40, 20), CGRectMake(30, 5, 10, 5), CGRectMake(0, 0, 40, 20)};
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(CGRectEqualToRect(boxes[i], expected[i]))
        << "box " << i << ": " << boxes[i].origin.x << ", " << boxes[i].origin.y << ", " << boxes[i].size.width << " x "
        << boxes[i].size.height;
}

// Under a clip, strokes that change between smoothed and unsmoothed draw as they would under the same clip
// made after the change: a clip of rectangles keeps its data across the change (it comes out the same
// either way), a clip of a path or a turned rectangle is made again for the new smoothing.
TEST_F(DrawingTest, StrokesThatChangeSmoothingUnderAClipDrawAsUnderAClipMadeForEach) {
  const std::pair<const char*, std::function<void(CGContextRef)>> clips[] = {
      {"a rectangle", [](CGContextRef c) { CGContextClipToRect(c, CGRectMake(3.5, 2.25, 30.3, 14.6)); }},
      {"two rectangles",
       [](CGContextRef c) {
         const CGRect rects[] = {CGRectMake(2, 2, 14.5, 16), CGRectMake(20.25, 0, 15, 12.5)};
         CGContextClipToRects(c, rects, 2);
       }},
      {"an ellipse",
       [](CGContextRef c) {
         CGContextAddEllipseInRect(c, CGRectMake(1, 1, 37, 17));
         CGContextClip(c);
       }},
      {"a turned rectangle",
       [](CGContextRef c) {
         CGContextRotateCTM(c, 0.3);
         CGContextClipToRect(c, CGRectMake(4, -6, 30, 14));
       }},
  };
  // Three strokes across the clip's edges: unsmoothed, smoothed, unsmoothed again.
  const auto stroke = [](CGContextRef c, int inIndex) {
    const CGPoint lines[3][2] = {{{0, 0}, {40, 20}}, {{0, 18}, {40, 1.5}}, {{0, 9.5}, {40, 12}}};
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, lines[inIndex][0].x, lines[inIndex][0].y);
    CGContextAddLineToPoint(c, lines[inIndex][1].x, lines[inIndex][1].y);
    CGContextStrokePath(c);
  };
  for (const auto& [name, clip] : clips) {
    Draw([&, clip = clip](CGContextRef c) {
      CGContextSaveGState(c);
      clip(c);
      for (int i = 0; i < 3; ++i) {
        CGContextSetShouldAntialias(c, i == 1);
        stroke(c, i);
      }
      CGContextRestoreGState(c);
    });
    const TBTest::Image changed = TBTest::Render(mView);
    // Each stroke on its own level: its smoothing applied (by a stroke outside the view) before its clip.
    Draw([&, clip = clip](CGContextRef c) {
      for (int i = 0; i < 3; ++i) {
        CGContextSaveGState(c);
        CGContextSetShouldAntialias(c, i == 1);
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, -10, -10);
        CGContextAddLineToPoint(c, -5, -5);
        CGContextStrokePath(c);
        clip(c);
        stroke(c, i);
        CGContextRestoreGState(c);
      }
    });
    const TBTest::Image each = TBTest::Render(mView);
    ASSERT_EQ(changed.pixels.size(), each.pixels.size()) << name;
    size_t differing = 0;
    for (size_t i = 0; i < each.pixels.size(); ++i) differing += changed.pixels[i] != each.pixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0U) << name;
    // The smoothed stroke shades some pixels: the drawing is not all black and white.
    EXPECT_TRUE(std::any_of(each.pixels.begin(), each.pixels.end(),
                            [](UInt32 p) { return p != kWhite && p != kBlack; }))
        << name;
  }
}

TEST_F(DrawingTest, IntegerFillsTakeExactlyTheirPixelsAndAZeroLengthSubpathIsADot) {
  Draw([](CGContextRef c) {
    CGContextFillRect(c, CGRectMake(5, 5, 4, 3));
    CGContextMoveToPoint(c, 20, 10);
    CGContextAddLineToPoint(c, 20, 10);
    CGContextStrokePath(c);
  });
  const TBTest::Image image = TBTest::Render(mView);
  for (int x = 4; x <= 9; ++x) {
    for (int y = 4; y <= 8; ++y) {
      const bool inside = x >= 5 && x <= 8 && y >= 5 && y <= 7;
      EXPECT_EQ(image.Pixel(x, y), inside ? kBlack : kWhite) << x << ", " << y;
    }
  }
  EXPECT_EQ(image.Pixel(20, 10), kBlack);
  for (auto [x, y] : {std::pair{19, 10}, {21, 10}, {20, 9}, {20, 11}}) EXPECT_EQ(image.Pixel(x, y), kWhite) << x << ", " << y;
  // At ratio 2 the dot is 2 x 2 device pixels.
  const TBTest::Image twice = TBTest::Render(mView, 2);
  EXPECT_EQ(twice.Pixel(41, 21), kBlack);
  EXPECT_EQ(twice.Pixel(42, 20), kWhite);
}

// Smoothed, a fill whose edges lie on device pixels takes exactly those pixels, and one between pixels
// shades the pixels its edges cut: at ratio 1 and 2, under a translation and a scale.
TEST_F(DrawingTest, SmoothedFillsTakeWholePixelsWhereTheirEdgesAreOnPixelsAndShadeTheRest) {
  struct Case {
    const char* name;
    CGRect rect;
    CGAffineTransform ctm;
    double ratio;
    int left, top, right, bottom;  // the device pixels wholly covered
    bool shadedEdges;
  };
  const Case cases[] = {
      {"on pixels", CGRectMake(5, 5, 4, 3), CGAffineTransformIdentity, 1, 5, 5, 9, 8, false},
      {"on pixels, translated", CGRectMake(2, 1, 4, 3), CGAffineTransformMakeTranslation(3, 4), 1, 5, 5, 9, 8, false},
      {"on device pixels at ratio 2", CGRectMake(5.5, 5, 4, 3), CGAffineTransformIdentity, 2, 11, 10, 19, 16, false},
      {"on pixels, scaled", CGRectMake(2.5, 2.5, 2, 1.5), CGAffineTransformMakeScale(2, 2), 1, 5, 5, 9, 8, false},
      {"between pixels", CGRectMake(5.5, 5, 4, 3), CGAffineTransformIdentity, 1, 6, 5, 9, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw([&](CGContextRef inContext) {
      CGContextSetShouldAntialias(inContext, true);
      CGContextConcatCTM(inContext, c.ctm);
      CGContextFillRect(inContext, c.rect);
    });
    const TBTest::Image image = TBTest::Render(mView, c.ratio);
    for (int y = c.top - 1; y <= c.bottom; ++y) {
      for (int x = c.left - 2; x <= c.right + 1; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        const bool edge = c.shadedEdges && y >= c.top && y < c.bottom && (x == c.left - 1 || x == c.right);
        if (edge) {
          EXPECT_NE(image.Pixel(x, y), kBlack) << x << ", " << y;
          EXPECT_NE(image.Pixel(x, y), kWhite) << x << ", " << y;
        } else {
          EXPECT_EQ(image.Pixel(x, y), inside ? kBlack : kWhite) << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(DrawingTest, ImagesAreUprightThroughTheViewCallAndFlippedThroughTheContextsCall) {
  CGImageRef image = ImageOfRows({kRed, kRed, kBlue, kBlue}, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGImageGetWidth(image), 2u);
  EXPECT_EQ(CGImageGetHeight(image), 4u);
  Draw([&](CGContextRef c) {
    const HIRect left = CGRectMake(0, 0, 10, 20);
    HIViewDrawCGImage(c, &left, image);
    CGContextDrawImage(c, CGRectMake(20, 0, 10, 20), image);
  });
  const TBTest::Image rendered = TBTest::Render(mView);
  EXPECT_EQ(rendered.Pixel(5, 2), kRed);
  EXPECT_EQ(rendered.Pixel(5, 17), kBlue);
  EXPECT_EQ(rendered.Pixel(25, 2), kBlue);
  EXPECT_EQ(rendered.Pixel(25, 17), kRed);
  CGImageRelease(image);
  EXPECT_EQ(HIViewDrawCGImage(nullptr, nullptr, nullptr), paramErr);
}

TEST(CGImages, EachDecoderTakesItsOwnFormatOnly) {
  QImage picture(3, 2, QImage::Format_ARGB32);
  picture.fill(QColor(0, 128, 255));
  const QByteArray png = Encoded(picture, "PNG");
  const QByteArray jpeg = Encoded(picture, "JPEG");
  struct Case {
    const char* what;
    const QByteArray* bytes;
    bool png;
    bool made;
  };
  const QByteArray garbage("\x89PNG\r\n\x1A\n and then nothing", 24);
  const Case cases[] = {
      {"PNG data to the PNG decoder", &png, true, true},     {"JPEG data to the JPEG decoder", &jpeg, false, true},
      {"JPEG data to the PNG decoder", &jpeg, true, false},  {"PNG data to the JPEG decoder", &png, false, false},
      {"a damaged PNG", &garbage, true, false},
  };
  for (const Case& c : cases) {
    CGDataProviderRef provider =
        CGDataProviderCreateWithData(nullptr, c.bytes->constData(), static_cast<size_t>(c.bytes->size()), nullptr);
    CGImageRef image = c.png ? CGImageCreateWithPNGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault)
                             : CGImageCreateWithJPEGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault);
    EXPECT_EQ(image != nullptr, c.made) << c.what;
    if (image != nullptr) {
      EXPECT_EQ(CGImageGetWidth(image), 3u) << c.what;
      CGImageRelease(image);
    }
    CGDataProviderRelease(provider);
  }
  EXPECT_EQ(CGImageCreateWithPNGDataProvider(nullptr, nullptr, false, kCGRenderingIntentDefault), nullptr);
  // A scripted failure, for the callers' failure paths.
  TBTest::FailNext("CGImageCreateWithPNGDataProvider", memFullErr);
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, png.constData(), static_cast<size_t>(png.size()), nullptr);
  EXPECT_EQ(CGImageCreateWithPNGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault), nullptr);
  CGImageRef image = CGImageCreateWithPNGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault);
  EXPECT_NE(image, nullptr);
  CGImageRelease(image);
  CGDataProviderRelease(provider);
}

TEST(CGImages, AnImagePastTheReadersLimitIsRefusedWithANote) {
  const std::string huge = tph::test::PNGClaimingSize(60000, 60000);
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, huge.data(), huge.size(), nullptr);
  EXPECT_EQ(CGImageCreateWithPNGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault), nullptr);
  CGDataProviderRelease(provider);
  bool noted = false;
  for (const std::string& note : TBTest::TraceNotes()) noted = noted || note.find("allocation limit") != std::string::npos;
  EXPECT_TRUE(noted);
}

TEST(CGImages, BuffersOfOtherLayoutsAndSizesThatDoNotFit) {
  // Bytes R, G, B, A (alpha last) in little-endian words: A, B, G, R in memory.
  const std::array<UInt8, 8> bytes = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGImageRef image = CGImageCreate(2, 1, 8, 32, 8, space, kCGImageAlphaLast | kCGBitmapByteOrder32Little, provider,
                                   nullptr, false, kCGRenderingIntentDefault);
  EXPECT_NE(image, nullptr);
  CGImageRelease(image);
  // Rows past the provider's bytes, or another depth: none.
  EXPECT_EQ(CGImageCreate(2, 2, 8, 32, 8, space, kCGImageAlphaFirst, provider, nullptr, false, 0), nullptr);
  EXPECT_EQ(CGImageCreate(2, 1, 16, 64, 16, space, kCGImageAlphaFirst, provider, nullptr, false, 0), nullptr);
  EXPECT_EQ(CGImageCreate(2, 1, 8, 32, 8, nullptr, kCGImageAlphaFirst, provider, nullptr, false, 0), nullptr);
  CGColorSpaceRelease(space);
  CGDataProviderRelease(provider);
}

TEST_F(DrawingTest, ADoubleResolutionFileBesideAnImageDrawsOnDenseDevices) {
  QTemporaryDir folder;
  QImage one(4, 4, QImage::Format_ARGB32);
  one.fill(Qt::red);
  QImage two(8, 8, QImage::Format_ARGB32);
  two.fill(Qt::green);
  ASSERT_TRUE(one.save(folder.filePath("knob.png")));
  ASSERT_TRUE(two.save(folder.filePath("knob@2x.png")));
  const QByteArray path = folder.filePath("knob.png").toUtf8();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.constData()),
                                                         path.size(), false);
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
  CFRelease(url);
  CGImageRef image = CGImageCreateWithPNGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGImageGetWidth(image), 4u);  // the 1x file's size
  Draw([&](CGContextRef c) {
    const HIRect rect = CGRectMake(0, 0, 4, 4);
    HIViewDrawCGImage(c, &rect, image);
  });
  EXPECT_EQ(TBTest::Render(mView, 1).Pixel(1, 1), kRed);
  EXPECT_EQ(TBTest::Render(mView, 2).Pixel(3, 3), kGreen);
  CGImageRelease(image);
}

TEST(OffscreenWorlds, AreMadeOverTheCallersARGBBuffersOnly) {
  std::vector<UInt8> buffer(16 * 8 * 4);
  const Rect bounds{0, 0, 8, 16};
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorldFromPtr(&world, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                             reinterpret_cast<Ptr>(buffer.data()), 64),
            noErr);
  PixMapHandle pixels = GetPortPixMap(world);
  EXPECT_EQ(GetPixBaseAddr(pixels), reinterpret_cast<Ptr>(buffer.data()));
  EXPECT_EQ(GetPixRowBytes(pixels), 64);
  EXPECT_NE(GetGWorldDevice(world), nullptr);
  EXPECT_EQ(GetWindowFromPort(world), nullptr);
  DisposeGWorld(world);
  struct Case {
    const char* what;
    UInt32 format;
    Rect bounds;
    bool buffer;
    SInt32 rowBytes;
  };
  const Case refused[] = {
      {"another pixel format", 16, bounds, true, 64},
      {"no buffer", k32ARGBPixelFormat, bounds, false, 64},
      {"rows too short", k32ARGBPixelFormat, bounds, true, 60},
      {"an empty rectangle", k32ARGBPixelFormat, Rect{0, 0, 0, 16}, true, 64},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(NewGWorldFromPtr(&world, c.format, &c.bounds, nullptr, nullptr, 0,
                               c.buffer ? reinterpret_cast<Ptr>(buffer.data()) : nullptr, c.rowBytes),
              paramErr)
        << c.what;
    EXPECT_EQ(world, nullptr) << c.what;
  }
}

}  // namespace
