// The decorative views in pixels and in their records: images that load or do not, the header's left line,
// the ruler corner (unbound, image taller than itself, image and background, background only), the nine-
// piece panel (stretched edges and centre, the far column and row, a panel narrower than its corners, a
// missing piece, names refused), and the colour swatch (inset, shadow, pushed, the picker's answers).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "GUI/Toolkit/Decor/CXBackSquareView.h"
#include "GUI/Toolkit/Decor/CXColorSwatchControl.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"
#include "GUI/Toolkit/Text/CGraphicUtilities.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/PictureViewTestSupport.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "Support/TestTraceRecorder.h"

namespace {

using toolkit_test::FillName;

// Pixels are compared as 0xAARRGGBB with the alpha in the top byte. Tests that expect this value
// compare it exactly, so scaling the image must leave its flat colour unchanged.
constexpr UInt32 kTeal = 0xFF397B7Au;  // teal.png
// The nine panel pieces of the fixtures' bundle (10 x 10 each), top-left first.
const char* const kPieceNames[9] = {"PanelTopLeft.png",    "PanelTop.png",    "PanelTopRight.png",
                                    "PanelLeft.png",       "PanelCentre.png", "PanelRight.png",
                                    "PanelBottomLeft.png", "PanelBottom.png", "PanelBottomRight.png"};
// In the order of kPieceNames, so one index picks both a piece's file and its colour. The nine
// values all differ, which lets a single pixel tell which piece was drawn there.
constexpr UInt32 kPieceColours[9] = {0xFF203040u, 0xFF403040u, 0xFF603040u, 0xFF803040u, 0xFFA03040u,
                                     0xFFC03040u, 0xFFD05040u, 0xFFE07040u, 0xFFF09040u};

// The pixel of a colour of 16-bit components as the screen shows it, within one step a channel.
bool Near(UInt32 inPixel, const RGBColor& inColor) {
  // Scales 0-65535 to 0-255 with rounding: 0x8000 gives (32768 * 255 + 32767) / 65535 = 128, so
  // bytes 127 to 129 are accepted.
  auto near = [](UInt32 inByte, UInt16 inComponent) {
    return std::abs(static_cast<int>(inByte) - static_cast<int>((inComponent * 255 + 32767) / 65535)) <= 1;
  };
  // The pixel must also be fully opaque; a translucent one fails even when its three colour bytes
  // match.
  return (inPixel >> 24) == 0xFF && near((inPixel >> 16) & 0xFF, inColor.red) &&
         near((inPixel >> 8) & 0xFF, inColor.green) && near(inPixel & 0xFF, inColor.blue);
}

// Shared fixture: the tests create their views in mPane and read pixels back either from the view
// itself or from the pane in its own coordinates.
class CXDecorViewsTest : public toolkit_test::BundleViewWindowTest {
protected:
  // Only its address is used, cast to the type Initialize takes. A non-null pointer is enough to
  // make a corner count as bound.
  int mStandIn = 0;  // what a corner is bound to: it never reads it
};

TEST_F(CXDecorViewsTest, AnImageShowsItsBundleImageAndAMissingOneGivesACodeAndNoImage) {
  struct Case {
    const char* name;
    const char* image;
    SInt32 kind;
    SInt32 result;
  };
  // One file is loaded under two kinds. The refused names cover a missing file, an empty name, a
  // path with a folder in it and a name that starts with two dots; they all answer paramErr.
  const Case cases[] = {
      {"Png", "teal.png", kCXImageKindPNG, 0},
      {"Importer", "teal.png", kCXImageKindImporter, 0},
      {"Missing", "missing.png", kCXImageKindPNG, paramErr},
      {"Empty", "", kCXImageKindPNG, paramErr},
      {"Slash", "Images/teal.png", kCXImageKindPNG, paramErr},
      {"ParentStep", "..teal.png", kCXImageKindPNG, paramErr},
  };
  // One view serves every case, so the cases also show that a load works again after a failed one.
  CXImage* image = nullptr;
  ASSERT_EQ(CXImage::Create(nullptr, nullptr, CGRectMake(10, 10, 40, 30), mPane, &image, nullptr), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reload, a failing case could pass merely because the case before it had left
    // the view empty. With it, a null image proves that the failure dropped the old one.
    ASSERT_EQ(image->SetGraphics(CFSTR("teal.png"), kCXImageKindPNG), 0);  // something to lose
    Str255 name;
    FillName(name, c.image);
    EXPECT_EQ(image->SetGraphics(name, c.kind), c.result);
    EXPECT_EQ(image->GetImage() != nullptr, c.result == 0);
    if (c.result == 0) {
      // In a 40 x 30 view these are the middle and the very last pixel, so an image drawn short of
      // the far corner fails the second check.
      EXPECT_EQ(TBTest::Pixel(image->GetViewRef(), 20, 15), kTeal);  // scaled over the whole view
      EXPECT_EQ(TBTest::Pixel(image->GetViewRef(), 39, 29), kTeal);
    }
  }
  // From the record: both fields, else nothing is loaded.
  CXImagePrms prms;
  FillName(prms.mImageName, "teal.jpg");
  prms.mGraphicsKind = kCXImageKindJPEG;
  CXImage* fromRecord = nullptr;
  ASSERT_EQ(CXImage::Create(nullptr, &prms, CGRectMake(60, 10, 40, 30), mPane, &fromRecord, nullptr), 0);
  EXPECT_NE(fromRecord->GetImage(), nullptr);
  EXPECT_EQ(fromRecord->GetKind().signature, kCXImageKind);
}

TEST_F(CXDecorViewsTest, TheHeaderImageDrawsAOnePixelLineDownItsLeftEdge) {
  CXImagePrms prms;
  FillName(prms.mImageName, "teal.png");
  prms.mGraphicsKind = kCXImageKindPNG;
  CXHeaderImage* header = nullptr;
  ASSERT_EQ(CXHeaderImage::Create(nullptr, &prms, CGRectMake(10, 10, 60, 20), mPane, &header, nullptr), 0);
  EXPECT_EQ(header->GetKind().signature, kCXHeaderImageKind);
  // The first, a middle and the last row of the 20-pixel height, so a line that stops short at
  // either end is caught. The next check finds the image already at x 1, which fixes the line's
  // width at one pixel.
  for (int y : {0, 10, 19}) EXPECT_EQ(TBTest::Pixel(header->GetViewRef(), 0, y), 0xFF757575u) << y;
  EXPECT_EQ(TBTest::Pixel(header->GetViewRef(), 1, 10), kTeal);
  header->SetLeftBorderColor(RGBColor{0xFFFF, 0, 0});
  header->DrawNow();
  EXPECT_EQ(TBTest::Pixel(header->GetViewRef(), 0, 10), 0xFFFF0000u);
}

TEST_F(CXDecorViewsTest, TheRulerCornerDrawsOnlyWhenBoundAndGivesTheImageItsNaturalHeight) {
  struct Case {
    const char* name;
    bool bound;
    const char* image;  // 12 wide: "CornerTall.png" 40 high, "CornerShort.png" 8 high
    bool imageAtTop;
    bool background;
  };
  // The corner is 24 high. The 40-high image leaves no room below it, so no background is drawn;
  // the 8-high one leaves 16 rows for it. The unbound case names an image too, to show that
  // binding decides whether anything appears.
  const Case cases[] = {
      {"Unbound", false, "CornerShort.png", false, false},
      {"ImageTallerThanTheCorner", true, "CornerTall.png", true, false},
      {"ImageThenBackground", true, "CornerShort.png", true, true},
      {"BackgroundOnly", true, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXRulerViewPrms prms;
    FillName(prms.mGraphicsName, c.image);
    prms.mGraphicsKind = kCXImageKindPNG;
    CXRulerCornerView* corner = nullptr;
    ASSERT_EQ(CXRulerCornerView::Create(nullptr, &prms, CGRectMake(200, 10, 30, 24), mPane, &corner, nullptr), 0);
    EXPECT_EQ(corner->GetKind().signature, kCXRulerCornerViewKind);
    if (c.bound) corner->Initialize(reinterpret_cast<CXWaveformGUI*>(&mStandIn));
    // The pane shows through where the corner draws nothing.
    const UInt32 paneAt = [&] {
      // Reads what lies behind the corner. The corner sits at (200, 10) in the pane, so its own
      // pixel (20, 20) is the pane's (220, 30). It must be visible again before the render below.
      HIViewSetVisible(corner->GetViewRef(), false);
      const UInt32 pixel = TBTest::Pixel(mPane, 200 + 20, 10 + 20);
      HIViewSetVisible(corner->GetViewRef(), true);
      return pixel;
    }();
    const TBTest::Image shown = TBTest::Render(corner->GetViewRef());
    const bool tall = std::string(c.image) == "CornerTall.png";
    if (c.imageAtTop) {
      // Inside both images, which are 12 wide and at least 8 high. Each has its own colour, so the
      // check also tells which file was loaded.
      EXPECT_EQ(shown.Pixel(5, 4), tall ? 0xFF306090u : 0xFF906030u);
    }
    // Unbound, or filled to its full height by the image: the area right of x 12 stays untouched,
    // and so does the last column, where the black line would otherwise be.
    if (!c.background) {
      EXPECT_EQ(shown.Pixel(20, 20), paneAt);  // right of the image
      EXPECT_EQ(shown.Pixel(29, 20), paneAt);
      continue;
    }
    // The background starts where the short image ends, at row 8, or at the top without an image.
    // The grey line is therefore probed at row 9 or row 1, just under that start.
    const int top = c.imageAtTop ? 8 : 0;
    EXPECT_TRUE(Near(shown.Pixel(15, 20), CXRulerView::kInitialBackgroundColor));
    EXPECT_TRUE(Near(shown.Pixel(0, 20), CXRulerCornerView::kLeftLineColor));  // the grey line at the left
    EXPECT_EQ(shown.Pixel(29, 20), 0xFF000000u);  // the black line at the right edge - 1
    EXPECT_TRUE(Near(shown.Pixel(0, top + 1), CXRulerCornerView::kLeftLineColor));
    // The neighbours of both lines already have the background colour, so each line is one pixel
    // wide.
    EXPECT_TRUE(Near(shown.Pixel(1, 20), CXRulerView::kInitialBackgroundColor));
    EXPECT_TRUE(Near(shown.Pixel(28, 20), CXRulerView::kInitialBackgroundColor));
    // Another background colour given to the ruler is the one drawn.
    corner->SetBackgroundColor(RGBColor{0x2000, 0x4000, 0x6000}, 1);
    EXPECT_TRUE(Near(TBTest::Pixel(corner->GetViewRef(), 15, 20), RGBColor{0x2000, 0x4000, 0x6000}));
  }
}

// Adds a maker for nine-piece panels, so that each test states only the frame and the names.
class CXBackSquareTest : public CXDecorViewsTest {
protected:
  CXBackSquareView* Make(const HIRect& inFrame, const char* const inNames[9]) {
    CXBackSquareViewPrms prms;
    for (size_t i = 0; i < 9; ++i) FillName(prms.mNames[i], inNames[i]);
    prms.mGraphicsKind = kCXImageKindPNG;
    CXBackSquareView* panel = nullptr;
    // A fatal assertion cannot be used in a function that returns a value, so a failure here is
    // only recorded. Callers must check the returned panel for null before using it.
    EXPECT_EQ(CXBackSquareView::Create(nullptr, &prms, inFrame, mPane, &panel, nullptr), 0);
    return panel;
  }
};

TEST_F(CXBackSquareTest, NinePiecesFillThePanelWithTheFarColumnAndRowOnePixelIn) {
  CXBackSquareView* panel = Make(CGRectMake(10, 10, 100, 60), kPieceNames);
  ASSERT_NE(panel, nullptr);
  const TBTest::Image shown = TBTest::Render(panel->GetViewRef());
  struct Probe {
    int x, y;
    size_t piece;
  };
  // Corners 10 x 10; the edges and the centre stretched to 80 and 40; right column from x 89, bottom row
  // from y 49 (so the right and bottom pieces cover x 89-98 and y 49-58).
  const Probe probes[] = {
      {0, 0, 0},   {9, 9, 0},   {10, 0, 1},  {88, 9, 1},  {89, 0, 2},  {98, 9, 2},  {0, 10, 3},  {9, 48, 3},
      {10, 10, 4}, {88, 48, 4}, {89, 10, 5}, {98, 48, 5}, {0, 49, 6},  {9, 58, 6},  {10, 49, 7}, {88, 58, 7},
      {89, 49, 8}, {98, 58, 8},
  };
  // The probes sit on both sides of each seam. The top edge is laid out over x 10-89 but the right
  // column begins at 89, and the probe at (89, 0) expects the corner: the later piece covers the
  // shared column.
  for (const Probe& p : probes) {
    EXPECT_EQ(shown.Pixel(p.x, p.y), kPieceColours[p.piece]) << p.x << ", " << p.y;
  }
  // The same layout worked out without drawing, from the nine natural sizes, in the order of the
  // names, and the size of the panel.
  const std::array<CGRect, 9> rects = CXBackSquareView::Layout(
      {CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10),
       CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10)},
      CGSizeMake(100, 60));
  EXPECT_TRUE(CGRectEqualToRect(rects[1], CGRectMake(10, 0, 80, 10)));
  EXPECT_TRUE(CGRectEqualToRect(rects[4], CGRectMake(10, 10, 80, 40)));
  // The far column starts at 100 - 10 - 1 = 89, while the stretched centre is 100 - 10 - 10 = 80
  // wide and ends at 90. The two overlap by one pixel. Rows work alike: 60 - 10 - 1 = 49.
  EXPECT_TRUE(CGRectEqualToRect(rects[5], CGRectMake(89, 10, 10, 40)));
  EXPECT_TRUE(CGRectEqualToRect(rects[8], CGRectMake(89, 49, 10, 10)));
}

TEST_F(CXBackSquareTest, APanelNarrowerThanItsCornersOverlapsThemAndDrawsNoTopEdge) {
  CXBackSquareView* panel = Make(CGRectMake(10, 10, 15, 40), kPieceNames);
  ASSERT_NE(panel, nullptr);
  const TBTest::Image shown = TBTest::Render(panel->GetViewRef());
  EXPECT_EQ(shown.Pixel(2, 2), kPieceColours[0]);
  EXPECT_EQ(shown.Pixel(4, 2), kPieceColours[2]);  // the top-right corner from x 4 covers the left one
  // The right corner starts at 15 - 10 - 1 = 4 and so covers x 4 to 13; this is its last column.
  EXPECT_EQ(shown.Pixel(13, 2), kPieceColours[2]);
  const std::array<CGRect, 9> rects = CXBackSquareView::Layout(
      {CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10),
       CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10), CGSizeMake(10, 10)},
      CGSizeMake(15, 40));
  EXPECT_EQ(rects[1].size.width, 0);  // no top edge (15 - 20 is not above 0)
  EXPECT_EQ(rects[2].origin.x, 4);
}

TEST_F(CXBackSquareTest, AMissingPieceDrawsNothingAndBadListsAnswerCodes) {
  const char* names[9];
  for (size_t i = 0; i < 9; ++i) names[i] = kPieceNames[i];
  names[4] = "";  // no centre
  CXBackSquareView* panel = Make(CGRectMake(10, 10, 60, 60), names);
  ASSERT_NE(panel, nullptr);
  // An empty name means no piece, not an error: Create answered 0 and the other pieces were
  // loaded.
  EXPECT_EQ(panel->GetPiece(4), nullptr);
  EXPECT_NE(panel->GetPiece(0), nullptr);
  const UInt32 under = TBTest::Pixel(mPane, 10 + 2, 10 + 2);
  HIViewSetVisible(panel->GetViewRef(), false);
  const UInt32 pane = TBTest::Pixel(mPane, 10 + 2, 10 + 2);
  HIViewSetVisible(panel->GetViewRef(), true);
  EXPECT_EQ(under, pane);

  tph::test::TraceRecorder trace;
  // A null list is refused, unlike a list of null names further down, which empties the panel. The
  // casts choose between the two overloads, since a bare nullptr would fit either.
  EXPECT_EQ(panel->SetGraphics(static_cast<const CFStringRef*>(nullptr), kCXImageKindPNG), err_NilPointer);
  EXPECT_EQ(panel->SetGraphics(static_cast<const ConstStr255Param*>(nullptr), kCXImageKindPNG), err_NilPointer);
  // The first failure stops the list: the pieces before it are loaded, the later ones keep theirs.
  CFStringRef strings[9];
  for (size_t i = 0; i < 9; ++i) strings[i] = toolkit_test::Name(kPieceNames[i]);
  CFStringRef right = strings[5];
  // Piece 5 now fails. Piece 4 was missing until here, so finding it afterwards proves that the
  // list was worked through in order up to the failure.
  strings[5] = toolkit_test::Name("../PanelRight.png");
  CGImageRef bottomBefore = panel->GetPiece(7);
  EXPECT_EQ(panel->SetGraphics(strings, kCXImageKindPNG), paramErr);
  EXPECT_NE(panel->GetPiece(4), nullptr);
  // The piece that fails loses the image it had; it does not keep the old one.
  EXPECT_EQ(panel->GetPiece(5), nullptr);
  EXPECT_EQ(panel->GetPiece(7), bottomBefore);
  // The refused name is released and the original put back, so the loop at the end releases each
  // of the nine strings exactly once.
  CFRelease(strings[5]);
  strings[5] = right;
  // Nine null names: every piece released, nothing drawn, no failure.
  const CFStringRef none[9] = {};
  EXPECT_EQ(panel->SetGraphics(none, kCXImageKindPNG), 0);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(panel->GetPiece(i), nullptr) << i;
  for (CFStringRef s : strings) CFRelease(s);
}

// Makes a 40 x 22 swatch from a record with a colour, a message and a prompt, and attaches a log
// that hears what it broadcasts.
class CXColorSwatchTest : public CXDecorViewsTest {
protected:
  void SetUp() override {
    CXDecorViewsTest::SetUp();
    // A fatal failure in the base's SetUp returns only from that function. Without this check the
    // swatch would be created in a pane that may not exist.
    if (HasFatalFailure()) return;
    CXColorSwatchControlPrms prms;
    prms.mRed = 0x2000;
    prms.mGreen = 0x8000;
    prms.mBlue = 0xC000;
    prms.mValueMessage = kMessage;
    FillName(prms.mDescriptor, "Waveform colour");
    ASSERT_EQ(CXColorSwatchControl::Create(nullptr, &prms, CGRectMake(20, 20, 40, 22), mPane, &mSwatch, nullptr), 0);
    mSwatch->AddReceiver(&mLog);
    TBTest::RunFor(1.0);
  }
  void TearDown() override {
    // TearDown runs even after SetUp has failed, so the swatch can still be null here. The log is
    // detached first, before the base takes its part down.
    if (mSwatch != nullptr) mSwatch->RemoveReceiver(&mLog);
    CXDecorViewsTest::TearDown();
  }
  RGBColor Colour() {
    RGBColor colour{};
    mSwatch->GetSwatchColor(&colour);
    return colour;
  }
  // A receiver keeping the colours its messages point at.
  struct ColourLog : CReceiver {
    std::vector<std::pair<SInt32, RGBColor>> heard;
    SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
      // The colour is copied, because the pointer is only relied on during the call. The cast is
      // unchecked: attach this log only to senders whose parameter is an RGBColor.
      heard.emplace_back(inMessage, *static_cast<RGBColor*>(ioParam));
      return 0;
    }
  };
  static constexpr SInt32 kMessage = 4242;
  CXColorSwatchControl* mSwatch = nullptr;
  ColourLog mLog;
};

TEST_F(CXColorSwatchTest, TheSwatchIsInsetWithAShadowAndDarkenedWhilePushed) {
  const RGBColor colour{0x2000, 0x8000, 0xC000};
  // The two probes span the coloured area from near its top left to near its bottom right; the
  // shadow shows below and to the right of it.
  EXPECT_TRUE(Near(TBTest::Pixel(mSwatch->GetViewRef(), 3, 3), colour));
  EXPECT_TRUE(Near(TBTest::Pixel(mSwatch->GetViewRef(), 36, 18), colour));
  EXPECT_EQ(TBTest::Pixel(mSwatch->GetViewRef(), 38, 20), 0xFF999999u);  // the shadow, 3 px right and down
  EXPECT_EQ(TBTest::Pixel(mSwatch->GetViewRef(), 6, 20), 0xFF999999u);
  EXPECT_NE(TBTest::Pixel(mSwatch->GetViewRef(), 1, 1), TBTest::Pixel(mSwatch->GetViewRef(), 3, 3));
  mSwatch->SetPushedState(true);
  EXPECT_EQ(mSwatch->GetValue(), 1);
  // The expected colour comes from the shared Darken helper, so this checks that the swatch uses
  // it, not how dark the result is.
  EXPECT_TRUE(Near(TBTest::Pixel(mSwatch->GetViewRef(), 10, 10), CGraphicUtilities::Darken(colour)));
  mSwatch->SetPushedState(false);
  EXPECT_TRUE(Near(TBTest::Pixel(mSwatch->GetViewRef(), 10, 10), colour));
}

TEST_F(CXColorSwatchTest, AClickReleasedOnTheSwatchAsksThePickerAndAConfirmedColourIsSetAndBroadcast) {
  struct Case {
    const char* name;
    HIPoint release;
    bool answer;  // a colour confirmed, else cancelled
    bool asked;
    bool changed;
  };
  // The swatch is 40 wide, so a release at x 80 lies outside it. That case never sets up an
  // answer, and its answer field has no effect.
  const Case cases[] = {
      {"Confirmed", {20, 11}, true, true, true},
      {"Cancelled", {20, 11}, false, true, false},
      {"ReleasedOutside", {80, 11}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RGBColor before{0x1111, 0x2222, 0x3333};
    mSwatch->SetSwatchColor(before);
    // Setting the starting colour is itself broadcast, so the log is emptied after it; otherwise
    // every case would count one message too many.
    mLog.heard.clear();
    // The picker's log keeps growing from case to case, so only the difference is checked.
    const size_t asked = TBTest::ColorLog().size();
    const RGBColor chosen{0x4000, 0x5000, 0x6000};
    // The answer must be ready before the press, since the picker opens while the click is being
    // handled. It is given only where the picker is expected, so none is left over for a later
    // case.
    if (c.asked) {
      if (c.answer) {
        TBTest::Color(chosen);
      } else {
        TBTest::ColorCancel();
      }
    }
    TBTest::Press(mSwatch->GetViewRef(), HIPoint{20, 11});
    TBTest::MoveTo(c.release, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    TBTest::RunFor(1.0);
    // The swatch is no longer pushed after any of the three outcomes, including a cancelled picker
    // and a release outside.
    EXPECT_EQ(mSwatch->GetValue(), 0);
    EXPECT_EQ(TBTest::ColorLog().size(), asked + (c.asked ? 1 : 0));
    if (c.asked) {
      EXPECT_EQ(TBTest::ColorLog().back().prompt, "Waveform colour");
      EXPECT_EQ(TBTest::ColorLog().back().initial.red, before.red);
    }
    const RGBColor now = Colour();
    EXPECT_EQ(now.red, c.changed ? chosen.red : before.red);
    // Fatal on purpose: the checks below read the first entry, which must exist.
    ASSERT_EQ(mLog.heard.size(), c.changed ? 1u : 0u);
    if (c.changed) {
      EXPECT_EQ(mLog.heard[0].first, kMessage);
      EXPECT_EQ(mLog.heard[0].second.blue, chosen.blue);
    }
  }
}

TEST_F(CXColorSwatchTest, AColourSetFromCodeIsBroadcastAsAChoiceIs) {
  EXPECT_EQ(Colour().green, 0x8000);  // from the record
  mLog.heard.clear();
  mSwatch->SetSwatchColor(RGBColor{1, 2, 3});
  ASSERT_EQ(mLog.heard.size(), 1u);
  EXPECT_EQ(mLog.heard[0].first, kMessage);
  EXPECT_EQ(mLog.heard[0].second.blue, 3);
  // The prompt is the swatch's own text.
  Str255 prompt;
  mSwatch->GetDescriptor(prompt);
  // A Str255 holds its length in byte 0 and its text from byte 1, here 15 characters, and need not
  // end in a zero. The string is therefore built from pointer and length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(prompt + 1), prompt[0]), "Waveform colour");
  // No value message: nothing is sent.
  mSwatch->SetValueMessage(0);
  mSwatch->SetSwatchColor(RGBColor{4, 5, 6});
  // Still the one message from the first change, so the second change sent nothing.
  EXPECT_EQ(mLog.heard.size(), 1u);
}

TEST_F(CXColorSwatchTest, ASwatchWhoseWindowGoesWhileThePickerIsOpenTakesNoColour) {
  // A window of its own, so that taking the swatch out of it leaves the fixture's pane and swatch
  // alone.
  auto* window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window"));
  window->Show();
  CXColorSwatchControl* swatch = nullptr;
  ASSERT_EQ(CXColorSwatchControl::Create(nullptr, nullptr, CGRectMake(20, 20, 40, 22), window->GetRootControl(),
                                         &swatch, nullptr),
            0);
  // Created without a record, the swatch needs its message set by hand. With message 0 it would
  // broadcast nothing, and the empty log below would prove nothing.
  swatch->SetValueMessage(kMessage);
  swatch->AddReceiver(&mLog);
  mLog.heard.clear();
  // A confirmed colour is prepared, so the silence that follows comes from the lost window and not
  // from a cancelled picker.
  TBTest::Color(RGBColor{0x4000, 0x5000, 0x6000});
  tph::test::TraceRecorder trace;
  HIViewRef ref = swatch->GetViewRef();
  // Removing the view drops its superview's hold on it. This extra reference keeps the swatch
  // alive through EndTracking and the checks after it.
  CFRetain(ref);
  HIViewRemoveFromSuperview(ref);  // gone from its window before the picker answers
  swatch->EndTracking(1, 1, 0);
  EXPECT_TRUE(mLog.heard.empty());
  EXPECT_TRUE(trace.Has("CXColorSwatchControl::EndTracking() the swatch left its window while the picker was open",
                        kResultMissingObject));
  // Must come before the CFRelease, which may give up the last reference and destroy the swatch.
  swatch->RemoveReceiver(&mLog);
  CFRelease(ref);
  delete window;
}

}  // namespace

namespace {

// Each Make call names a creator code and an id, and the view is built from the record read from
// that nib placeholder. The values checked here are therefore the nib's, not ones set in code.
TEST_F(CXDecorViewsTest, TheRecordsComeFromNibPlaceholdersUnderTheirCreators) {
  toolkit_test::PictureCases window;
  auto* image = window.Make<CXImage, CXImagePrms>('cImg', 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetValueMessage(), 9005);
  EXPECT_NE(image->GetImage(), nullptr);
  auto* header = window.Make<CXHeaderImage, CXImagePrms>('hImg', 1);  // read under "cImg" too
  ASSERT_NE(header, nullptr);
  EXPECT_NE(header->GetImage(), nullptr);
  auto* panel = window.Make<CXBackSquareView, CXBackSquareViewPrms>('bsVi', 1);
  ASSERT_NE(panel, nullptr);
  for (size_t i = 0; i < 9; ++i) EXPECT_NE(panel->GetPiece(i), nullptr) << i;
  EXPECT_EQ(TBTest::Pixel(panel->GetViewRef(), 50, 30), kPieceColours[4]);
  auto* swatch = window.Make<CXColorSwatchControl, CXColorSwatchControlPrms>('cxSW', 1);
  ASSERT_NE(swatch, nullptr);
  RGBColor colour{};
  swatch->GetSwatchColor(&colour);
  EXPECT_TRUE(colour.red == 0x2000 && colour.green == 0x4000 && colour.blue == 0x6000);
  EXPECT_EQ(swatch->GetValueMessage(), 9006);

  // A component that does not fit 16 bits: the default kept, the failure traced; null records "nilP".
  tph::test::TraceRecorder trace;
  CXColorSwatchControlPrms odd;
  EXPECT_EQ(CXColorSwatchControl::GetProperties(window.Placeholder('cxSW', 2), &odd), errDataSizeMismatch);
  // The field keeps the value it was constructed with, 0xFFFF, instead of a truncated component.
  EXPECT_EQ(odd.mGreen, 0xFFFF);
  EXPECT_TRUE(trace.Has(" CXColorSwatchControl::GetProperties FAILED", errDataSizeMismatch));
  EXPECT_EQ(CXImage::GetProperties(window.Placeholder('cImg', 1), nullptr), err_NilPointer);
  EXPECT_TRUE(trace.Has(" CXImage::GetProperties FAILED", err_NilPointer));
  EXPECT_EQ(CXBackSquareView::GetProperties(window.Placeholder('bsVi', 1), nullptr), err_NilPointer);
  EXPECT_TRUE(trace.Has(" CXBackSquareView::GetProperties FAILED", err_NilPointer));
}

}  // namespace
