// Text drawing: where a line starts for each justification (also wider than its rectangle), the context
// prepared for a style and its state given back, the whole Unicode text drawn, the text-traits route, and
// the colour and coordinate helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Text/CGraphicUtilities.h"
#include "TextViewTestSupport.h"

namespace {

using toolkit_test::CallsNamed;
using toolkit_test::CXTestView;

// Runs the text helpers inside a real view's drawing and checks the Core Graphics calls they make.
// A test stores a lambda in the view's draw member; TBTest::RecordDrawing then draws the view and
// returns the recorded calls, which CallsNamed filters by name. The lambda brings its results out
// through captured variables, so the lambda must be set and the recording made before they are
// checked. The fixture supplies the view and a 12-point style, which tests change as they need.
class CGraphicUtilitiesTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // next line could use a window that was never made.
    if (HasFatalFailure()) return;
    mView = toolkit_test::MakeView<CXTestView>(mWindow->FindControlByID('tPan', 1), CGRectMake(10, 10, 200, 40));
    ASSERT_NE(mView, nullptr);
    mStyle.SetSize(12);
  }
  // The width the style gives the text, as the drawing measures it.
  static float Width(CAppTextTraits& inStyle, const char* inText, CGContextRef inContext) {
    // The style comes first because the font and size decide the width. The context stays prepared
    // afterwards, and the measuring itself records a ShowText call.
    CGraphicUtilities::SetupCGContextToDrawText(&inStyle, inContext);
    CGContextSetTextPosition(inContext, 0, 0);
    // Invisible text paints nothing but still advances the text position. Starting from x = 0, the
    // x read afterwards is the width.
    CGContextSetTextDrawingMode(inContext, kCGTextInvisible);
    CGContextShowText(inContext, inText, std::strlen(inText));
    return CGContextGetTextPosition(inContext).x;
  }

  CXTestView* mView = nullptr;
  CAppTextTraits mStyle;
};

TEST_F(CGraphicUtilitiesTest, TheLineStartsByTheJustificationAlsoWhenWiderThanItsRectangle) {
  struct Case {
    const char* name;
    SInt16 just;
    SInt16 left, right;
    // With left 20, right 40 and a text 120 wide, the excess is 20 - 120 = -100. Centred text then
    // starts at 20 - 50 = -30, right-aligned text at 20 - 100 = -80 and left-aligned text at 20.
    double shareOfExcess;  // of (available - width)
  };
  const Case cases[] = {
      {"centred, wide", 1, 20, 40, 0.5},  {"right, wide", -1, 20, 40, 1.0},  {"left, wide", 0, 20, 40, 0.0},
      {"centred, room", 1, 0, 190, 0.5},  {"right, room", -1, 0, 190, 1.0},  {"minus two is left", -2, 20, 40, 0.0},
      {"five is left", 5, 20, 40, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* text = "Wider than twenty pixels";
    double expected = 0;
    // Starts at a value that fails the check, so a lambda that never ran cannot pass for success.
    SInt32 result = -1;
    mView->draw = [&](CGContextRef inContext) {
      const float width = Width(mStyle, text, inContext);
      expected = c.left + c.shareOfExcess * ((c.right - c.left) - width);
      mStyle.SetJust(c.just);
      // A Rect is top, left, bottom, right, so the bottom edge is 30, the y expected for the
      // baseline.
      const Rect box{4, c.left, 30, c.right};
      CFStringRef string = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
      result = CGraphicUtilities::DrawText(&mStyle, string, &box, inContext);
      CFRelease(string);
    };
    const std::vector<TBDrawingCall> shown = CallsNamed(TBTest::RecordDrawing(mView->GetViewRef()), "ShowText");
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(shown.empty());
    // The last ShowText is the one that draws; those before it only measure.
    EXPECT_NEAR(shown.back().args[0], expected, 0.01);
    EXPECT_EQ(shown.back().args[1], 30);  // the baseline on the bottom edge
    EXPECT_EQ(shown.back().text, text);
    // Confirms that the text really was wider than 20 pixels, so that its start moved out past the
    // left edge instead of being clamped to it.
    if (c.shareOfExcess > 0 && c.right - c.left == 20) {
      EXPECT_LT(shown.back().args[0], c.left);
    }
  }
}

TEST_F(CGraphicUtilitiesTest, AStyleWithoutAntialiasingSwitchesItOffAndOnlyThen) {
  for (UInt8 allowed : {UInt8{0}, UInt8{1}}) {
    SCOPED_TRACE(allowed);
    mStyle.SetAllowAntiAliasing(allowed);
    const RGBColor red{65535, 0, 0};
    mStyle.SetRGBColor(&red);
    mView->draw = [&](CGContextRef inContext) { CGraphicUtilities::SetupCGContextToDrawText(&mStyle, inContext); };
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(mView->GetViewRef());
    const std::vector<TBDrawingCall> antialias = CallsNamed(calls, "SetShouldAntialias");
    if (allowed == 0) {
      ASSERT_EQ(antialias.size(), 1u);
      EXPECT_EQ(antialias[0].args[0], 0);
    } else {
      // A style that allows antialiasing leaves the context's own setting alone and does not force
      // it on.
      EXPECT_TRUE(antialias.empty());
    }
    const std::vector<TBDrawingCall> matrix = CallsNamed(calls, "SetTextMatrix");
    ASSERT_EQ(matrix.size(), 1u);
    // The -1 mirrors the glyphs vertically. The view's y axis grows downwards, so without it the
    // text would stand on its head.
    EXPECT_EQ(matrix[0].args, (std::vector<double>{1, 0, 0, -1, 0, 0}));
    const std::vector<TBDrawingCall> fill = CallsNamed(calls, "SetRGBFillColor");
    ASSERT_EQ(fill.size(), 1u);
    // The 16-bit channels are scaled to the range 0 to 1, 65535 becoming 1, with an alpha of 1
    // added.
    EXPECT_EQ(fill[0].args, (std::vector<double>{1, 0, 0, 1}));
    EXPECT_TRUE(CallsNamed(calls, "SaveGState").empty());  // preparing saves nothing
  }
}

TEST_F(CGraphicUtilitiesTest, DrawingInAStyleGivesTheContextStateBackOnEveryPath) {
  // Antialiasing is off so that the drawing has one more setting to change and give back.
  mStyle.SetAllowAntiAliasing(0);
  struct Case {
    const char* name;
    bool text, rect, style;
    SInt32 result;
  };
  const Case cases[] = {{"drawn", true, true, true, 0},
                        {"no text", false, true, true, err_NilPointer},
                        {"no rectangle", true, false, true, err_NilPointer},
                        {"no style", true, true, false, err_NilPointer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SInt32 result = -1;
    CGAffineTransform after{};
    mView->draw = [&](CGContextRef inContext) {
      CGContextSetRGBFillColor(inContext, 0, 0, 1, 1);
      const Rect box{0, 0, 20, 100};
      result = CGraphicUtilities::DrawText(c.style ? &mStyle : nullptr, c.text ? CFSTR("Text") : nullptr,
                                           c.rect ? &box : nullptr, inContext);
      // In Core Graphics the text matrix is not part of the saved graphics state, so restoring the
      // state does not undo the flip; it has to be reset separately.
      after = CGContextGetTextMatrix(inContext);
      // Starts at x = 150, clear of the text box that ends at 100, so the pixel at 170, 20 shows
      // only this fill.
      CGContextFillRect(inContext, CGRectMake(150, 0, 50, 40));  // in the fill colour from before
      CGContextSetShouldAntialias(inContext, true);
    };
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(mView->GetViewRef());
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(CGAffineTransformIsIdentity(after));
    // Exactly one save and one restore also on the failing paths: an unmatched save would leak the
    // state into whatever is drawn next.
    EXPECT_EQ(CallsNamed(calls, "SaveGState").size(), 1u);
    EXPECT_EQ(CallsNamed(calls, "RestoreGState").size(), 1u);
    EXPECT_EQ(TBTest::Pixel(mView->GetViewRef(), 170, 20), 0xFF0000FFu);
  }
  EXPECT_EQ(CGraphicUtilities::DrawText(&mStyle, CFSTR("Text"), nullptr, nullptr), err_NilPointer);
  EXPECT_EQ(CGraphicUtilities::SetupCGContextToDrawText(nullptr, nullptr), err_NilPointer);
}

TEST_F(CGraphicUtilitiesTest, TextIsDrawnWholeAsUnicodeWhateverItsLength) {
  std::string text;
  // Each round is 19 bytes of UTF-8, 760 in all, while a Pascal string ends at 255. The mixed
  // scripts would also not survive conversion to a single-byte encoding.
  for (int i = 0; i < 40; ++i) text += "Grüße – 東京 ";  // far beyond 255 bytes
  std::string drawn;
  mView->draw = [&](CGContextRef inContext) {
    // This DrawText overload takes no style, so the context must be prepared beforehand.
    CGraphicUtilities::SetupCGContextToDrawText(&mStyle, inContext);
    CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    const Rect box{0, 0, 20, 100};
    EXPECT_EQ(CGraphicUtilities::DrawText(string, &box, 0, inContext), 0);
    CFRelease(string);
    // The length byte counts bytes, not characters: 0xC3 0xBC is one UTF-8 letter, so 6 bytes give
    // the 5 letters of "Günta".
    const Str255 pascal = {6, 'G', 0xC3, 0xBC, 'n', 't', 'a'};
    EXPECT_EQ(CGraphicUtilities::DrawString(pascal, &box, 1, inContext), 0);
  };
  const std::vector<TBDrawingCall> shown = CallsNamed(TBTest::RecordDrawing(mView->GetViewRef()), "ShowText");
  ASSERT_EQ(shown.size(), 4u);  // measured and drawn, twice
  EXPECT_EQ(shown[1].text, text);
  EXPECT_EQ(shown[3].text, "Günta");
}

TEST_F(CGraphicUtilitiesTest, TheTextTraitsRouteDrawsThemeTextWithTheRecordOrFails) {
  struct Case {
    const char* name;
    SInt16 id;
    SInt32 result;
    double just;  // of the theme text drawn
  };
  // The results are QuickDraw's justification values: -2 forces left, -1 is right.
  const Case cases[] = {{"left record", 1100, 0, -2}, {"right record", 1102, 0, -1}, {"no such record", 4321, err_NilPointer, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SInt32 result = -1;
    mView->draw = [&](CGContextRef inContext) {
      const Rect box{2, 3, 24, 90};
      result = CGraphicUtilities::DrawText(c.id, CFSTR("Gain"), &box, inContext);
    };
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(mView->GetViewRef());
    EXPECT_EQ(result, c.result);
    const std::vector<TBDrawingCall> text = CallsNamed(calls, "DrawThemeTextBox");
    // The state is given back even when the record is missing and nothing was drawn.
    EXPECT_EQ(CallsNamed(calls, "RestoreGState").size(), 1u);
    if (c.result != 0) {
      EXPECT_TRUE(text.empty());
      continue;
    }
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].text, "Gain");
    // Recorded as x, y, width, height and justification: the box 2, 3, 24, 90 gives x 3, y 2,
    // width 90 - 3 = 87 and height 24 - 2 = 22.
    EXPECT_EQ(std::vector<double>(text[0].args.begin(), text[0].args.begin() + 5),
              (std::vector<double>{3, 2, 87, 22, c.just}));
  }
}

TEST(CGraphicUtilities, DarkenHalvesAndSetRGBColorSets) {
  const RGBColor dark = CGraphicUtilities::Darken(RGBColor{65535, 1, 0});
  // Integer halving rounds down: 65535 becomes 32767 and 1 becomes 0.
  EXPECT_EQ(dark.red, 32767);
  EXPECT_EQ(dark.green, 0);
  EXPECT_EQ(dark.blue, 0);
  RGBColor color{};
  CGraphicUtilities::SetRGBColor(color, 1, 2, -1);
  EXPECT_EQ(color.red, 1);
  EXPECT_EQ(color.green, 2);
  // The -1 wraps to the largest value of the unsigned 16-bit channel.
  EXPECT_EQ(color.blue, 65535);
}

TEST_F(CGraphicUtilitiesTest, GlobalToLocalTakesTheContentsTopLeft) {
  WindowRef window = mWindow->GetWindowRef();
  MoveWindow(window, 100, 44, false);
  Rect content{};
  // Confirms where the content really is after the move, since the numbers below hold only for a
  // top left of 100, 44.
  ASSERT_EQ(GetWindowBounds(window, kWindowContentRgn, &content), noErr);
  ASSERT_EQ(content.top, 44);
  ASSERT_EQ(content.left, 100);
  // A Point is v, then h: 144 - 44 gives v 100, and 150 - 100 gives h 50.
  Point point{144, 150};
  EXPECT_EQ(CGraphicUtilities::GlobalToLocal(window, &point), 0);
  EXPECT_EQ(point.v, 100);
  EXPECT_EQ(point.h, 50);
  EXPECT_EQ(CGraphicUtilities::GlobalToLocal(nullptr, &point), err_NilPointer);
  EXPECT_EQ(CGraphicUtilities::GlobalToLocal(window, nullptr), err_NilPointer);
  // The refused calls leave the point as it was.
  EXPECT_EQ(point.v, 100);
}

}  // namespace
