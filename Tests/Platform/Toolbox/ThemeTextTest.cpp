// Theme fonts and theme text, the Font Manager, text in a view's port, text traits and colour icons: what
// a view draws is checked through its recorded calls, never through the rasteriser's glyphs.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/PascalString.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Fonts.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Testing/TBTest.h"
#include "Toolbox/UTextTraits.h"

namespace {

using tph::test::PascalString;
using toolbox_test::TestView;

// A Pascal string holds its length in byte 0 and its characters from byte 1, with no closing zero,
// so the length has to be passed: the bytes 3, 'A', 'B', 'C' give "ABC". A length of 0 gives an
// empty string.
std::string Name(const Str255 inName) { return std::string(reinterpret_cast<const char*>(inName + 1), inName[0]); }

// The name is asked of the layer itself, by the system font's number, so the tests comparing with
// it hold whatever family stands behind that number.
std::string SystemFamily() {
  Str255 name;
  GetFontName(GetSysFont(), name);
  return Name(name);
}

// A view in a shown window, drawing what the test gives it.
class ThemeTextTest : public ::testing::Test {
protected:
  // A failed ASSERT here ends SetUp and keeps the test body from running, so the tests use mWindow
  // without checking it. The view is 300 by 100 at the pane's origin, and the boxes the tests draw
  // into it lie within that size.
  void SetUp() override {
    mWindow = toolbox_test::MakeViewHost();
    ASSERT_NE(mWindow, nullptr);
    HIViewRef pane = nullptr;
    const ControlID paneID{'hPan', 1};
    GetControlByID(mWindow, &paneID, &pane);
    mView = toolbox_test::AddTestView(pane, CGRectMake(0, 0, 300, 100));
    ShowWindow(mWindow);
  }
  void TearDown() override { DisposeWindow(mWindow); }

  // Hands inDraw to the test view, records one drawing of it and keeps the calls named inName in
  // the order they were made. Calls of other names are dropped, so a test's size check counts that
  // one kind. The EXPECTs inside inDraw run during the recording, before this returns.
  std::vector<TBDrawingCall> Calls(const char* inName, std::function<void(CGContextRef)> inDraw) {
    TestView::Of(mView)->draw = [inDraw](RgnHandle, CGContextRef c) { inDraw(c); };
    std::vector<TBDrawingCall> found;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(mView)) {
      if (call.call == inName) found.push_back(call);
    }
    return found;
  }

  // Made for each test by SetUp and disposed of in TearDown. A test that loses the window on its
  // way has to put a live one here before it ends.
  WindowRef mWindow = nullptr;
  HIViewRef mView = nullptr;
};

// Each case draws one box and reads the outcome from three places: the truncation flag written
// back into the info, the text that was recorded, and the recorded position, which is compared
// with one worked out anew from the measured size.
TEST_F(ThemeTextTest, ATextBoxCutsItsOneLineWhereAskedAndPlacesItByItsFlushes) {
  const CFStringRef kLong = CFSTR("Normalize the selection to the loudest peak of the whole file");
  struct Case {
    const char* name;
    CFStringRef text;
    HIThemeTextTruncation truncation;
    HIThemeTextHorizontalFlush horizontal;
    HIThemeTextVerticalFlush vertical;
    bool truncated;
    const char* shown;  // the whole text drawn (null: a cut one, checked by its ends)
  };
  const Case cases[] = {
      {"fits, left, top", CFSTR("Gain"), kHIThemeTextTruncationEnd, kHIThemeTextHorizontalFlushLeft,
       kHIThemeTextVerticalFlushTop, false, "Gain"},
      {"fits, centred, middle", CFSTR("Gain"), kHIThemeTextTruncationMiddle, kHIThemeTextHorizontalFlushCenter,
       kHIThemeTextVerticalFlushCenter, false, "Gain"},
      {"fits, right, bottom", CFSTR("Gain"), kHIThemeTextTruncationNone, kHIThemeTextHorizontalFlushRight,
       kHIThemeTextVerticalFlushBottom, false, "Gain"},
      {"cut at the end", kLong, kHIThemeTextTruncationEnd, kHIThemeTextHorizontalFlushLeft,
       kHIThemeTextVerticalFlushTop, true, nullptr},
      {"cut in the middle", kLong, kHIThemeTextTruncationMiddle, kHIThemeTextHorizontalFlushLeft,
       kHIThemeTextVerticalFlushTop, true, nullptr},
      {"line breaks are one line", CFSTR("Two\nlines"), kHIThemeTextTruncationEnd, kHIThemeTextHorizontalFlushLeft,
       kHIThemeTextVerticalFlushTop, false, "Two lines"},
  };
  const HIRect box = CGRectMake(10, 20, 120, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 1 is the number of lines allowed and the closing false is truncationHappened, which the
    // draw call fills in. The info is made anew for each case, so no flag is carried over from the
    // case before.
    HIThemeTextInfo info{kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeSmallSystemFont, c.horizontal,
                         c.vertical, kHIThemeTextBoxOptionNone, c.truncation, 1, false};
    const auto calls = Calls("DrawThemeText", [&](CGContextRef ctx) {
      EXPECT_EQ(HIThemeDrawTextBox(c.text, &box, &info, ctx, kHIThemeOrientationNormal), noErr);
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(info.truncationHappened != 0, c.truncated);
    const std::string& shown = calls[0].text;
    if (c.shown != nullptr) {
      EXPECT_EQ(shown, c.shown);
    } else if (c.truncation == kHIThemeTextTruncationEnd) {
      EXPECT_EQ(shown.rfind("Normalize", 0), 0u) << shown;
      // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes of the
      // text.
      EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6") << shown;
    } else {
      // A middle cut has to keep both ends of the long text, so its first and last letters are
      // checked and the ellipsis is looked for anywhere between. How many letters stay on either
      // side depends on the font and is left open.
      EXPECT_EQ(shown.rfind("Norm", 0), 0u) << shown;
      EXPECT_EQ(shown.substr(shown.size() - 4), "file") << shown;
      EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << shown;
    }
    // Where it lies: its width, as measured, placed by the flushes inside the box.
    float width = 0, height = 0, baseline = 0;
    CFStringRef drawn = CFStringCreateWithCString(nullptr, shown.c_str(), kCFStringEncodingUTF8);
    // The recorded text already carries its ellipsis, so it is measured with truncation off: the
    // width is then that of the very line drawn. Measuring through a copy leaves the case's own
    // info as the draw call left it.
    HIThemeTextInfo measure = info;
    measure.truncationPosition = kHIThemeTextTruncationNone;
    HIThemeGetTextDimensions(drawn, 0, &measure, &width, &height, &baseline);
    CFRelease(drawn);
    EXPECT_LE(width, box.size.width);
    const double x = calls[0].args[0];
    const double y = calls[0].args[1];
    const double left = c.horizontal == kHIThemeTextHorizontalFlushLeft     ? box.origin.x
                        : c.horizontal == kHIThemeTextHorizontalFlushCenter ? box.origin.x + (box.size.width - width) / 2
                                                                            : CGRectGetMaxX(box) - width;
    EXPECT_NEAR(x, left, 0.5);
    // The measured baseline is a negative offset from the bottom of the text, so adding it to the
    // height leaves the ascent: a height of 14 and a baseline of -3 would give 11. The recorded y
    // is the baseline, and the ascent above it is the line's top.
    const double top = y - (height + baseline);  // the baseline less the ascent
    const double expectedTop = c.vertical == kHIThemeTextVerticalFlushTop      ? box.origin.y
                               : c.vertical == kHIThemeTextVerticalFlushCenter ? box.origin.y + (box.size.height - height) / 2
                                                                               : CGRectGetMaxY(box) - height;
    EXPECT_NEAR(top, expectedTop, 0.5);
    EXPECT_EQ(calls[0].args[2], 11);  // the small system font's pixels
  }
  HIThemeTextInfo info{};
  // A null text is refused as a parameter error even though there is no context to draw into
  // either.
  EXPECT_EQ(HIThemeDrawTextBox(nullptr, &box, &info, nullptr, 0), paramErr);
}

TEST_F(ThemeTextTest, AnAppearanceTextBoxWrapsOnlyWhenAskedAndMeasuresItsLines) {
  const CFStringRef text = CFSTR("Fade in the selection over its whole length");
  struct Case {
    Boolean wrap;
    SInt16 just;
  };
  for (const Case& c : {Case{false, teFlushDefault}, Case{true, teCenter}, Case{false, teFlushRight}}) {
    // A Rect is written top, left, bottom, right, while the recorded call gives x, y, width,
    // height. {10, 20, 60, 120} therefore comes back as 20, 10, 120 - 20 = 100 and 60 - 10 = 50,
    // followed by the justification, the wrap flag and the font's pixels.
    const Rect box{10, 20, 60, 120};
    const auto calls = Calls("DrawThemeTextBox", [&](CGContextRef ctx) {
      EXPECT_EQ(DrawThemeTextBox(text, kThemeSmallSystemFont, kThemeStateActive, c.wrap, &box, c.just, ctx), noErr);
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<double>{20, 10, 100, 50, static_cast<double>(c.just), c.wrap ? 1.0 : 0.0, 11}));
  }
  // A Point is written v first, then h. Without wrapping the call gives the size of the single
  // line; with wrapping h is read as the width allowed and written back as the width used.
  Point line{0, 0};
  SInt16 baseline = 0;
  ASSERT_EQ(GetThemeTextDimensions(text, kThemeSmallSystemFont, kThemeStateActive, false, &line, &baseline), noErr);
  Point wrapped{0, 100};  // h: the width to wrap to
  ASSERT_EQ(GetThemeTextDimensions(text, kThemeSmallSystemFont, kThemeStateActive, true, &wrapped, nullptr), noErr);
  // The text has to be wider than 100 on one line, or the wrapped measurement below would prove
  // nothing. Once wrapped it fits that width and is at least two lines high.
  EXPECT_GT(line.h, 100);
  EXPECT_LE(wrapped.h, 100);
  EXPECT_GE(wrapped.v, 2 * line.v);
  EXPECT_LT(baseline, 0);
  const Rect box{0, 0, 10, 10};
  EXPECT_EQ(DrawThemeTextBox(nullptr, 0, 0, false, &box, 0, nullptr), paramErr);
  // Outside a view's drawing, with no context: nothing is drawn, and that is no error.
  EXPECT_EQ(DrawThemeTextBox(text, 0, 0, false, &box, 0, nullptr), noErr);
}

TEST_F(ThemeTextTest, ThemeFontsAreTheSystemFamilyAtThePlatformsSizes) {
  struct Case {
    ThemeFontID id;
    SInt16 size;
    UInt8 style;
  };
  const Case cases[] = {
      {kThemeSystemFont, 13, normal},           {kThemeSmallSystemFont, 11, normal},
      {kThemeSmallEmphasizedSystemFont, 11, bold}, {kThemeViewsFont, 12, normal},
      {kThemeEmphasizedSystemFont, 13, bold},   {kThemeApplicationFont, 12, normal},
      {kThemeLabelFont, 10, normal},            {kThemeSystemFontDetail, 10, normal},
      {kThemeSystemFontDetailEmphasized, 10, bold}, {kThemeMiniSystemFont, 9, normal},
      {kThemeMenuItemFont, 13, normal},         {kThemePushButtonFont, 13, normal},
      {kThemeAlertHeaderFont, 13, bold},        {kThemeToolbarFont, 13, normal},
  };
  for (const Case& c : cases) {
    Str255 name{};
    SInt16 size = 0;
    // Neither normal nor bold has the value 0xFF, so a call that succeeded without writing the
    // style would fail the comparison below.
    UInt8 style = 0xFF;
    ASSERT_EQ(GetThemeFont(c.id, 0, name, &size, &style), noErr) << c.id;
    EXPECT_EQ(Name(name), SystemFamily()) << c.id;
    EXPECT_EQ(size, c.size) << c.id;
    EXPECT_EQ(style, c.style) << c.id;
  }
  Str255 name{};
  SInt16 size = 0;
  UInt8 style = 0;
  EXPECT_EQ(GetThemeFont(4242, 0, name, &size, &style), paramErr);
  // The current port's font: what the view's port was given at each drawing, the same or another size.
  const auto calls = Calls("DrawThemeTextBox", [](CGContextRef) {
    // The same size twice, then another, then the first again: a font remembered from an earlier
    // call and not looked up from the port would show a wrong size at the third or fourth drawing.
    for (const SInt16 size : {17, 17, 11, 17}) {
      TextSize(size);
      const Rect box{0, 0, 20, 100};
      // With a null context the box goes to the view being drawn, so the call is recorded all the
      // same. Its seventh argument is the pixel size taken from the port.
      DrawThemeTextBox(CFSTR("Port"), kThemeCurrentPortFont, kThemeStateActive, false, &box, teFlushDefault, nullptr);
    }
  });
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].args[6], 17);
  EXPECT_EQ(calls[1].args[6], 17);
  EXPECT_EQ(calls[2].args[6], 11);
  EXPECT_EQ(calls[3].args[6], 17);
}

TEST_F(ThemeTextTest, TheFontManagerFindsOnlyFamiliesInstalledUnderExactlyThatName) {
  // Replaces the list of installed families, so the outcome does not hang on the machine's own
  // fonts. The names that must not be found differ from a listed one in case, are just its
  // beginning, are absent altogether or are empty.
  TBTest::SetInstalledFonts({"DejaVu Sans", "Noto Sans Mono"});
  struct Case {
    const char* name;
    bool found;
  };
  for (const Case& c : {Case{"DejaVu Sans", true}, Case{"Noto Sans Mono", true}, Case{"Helvetica Neue Light", false},
                        Case{"dejavu sans", false}, Case{"DejaVu", false}, Case{"", false}}) {
    // Starting from -1 shows that a failed search writes 0. A number left untouched would pass the
    // first check below but not the second.
    SInt16 number = -1;
    GetFNum(PascalString(c.name), &number);
    EXPECT_EQ(number > 0, c.found) << c.name;
    if (!c.found) {
      EXPECT_EQ(number, 0) << c.name;
      continue;
    }
    Str255 name;
    GetFontName(number, name);
    EXPECT_EQ(Name(name), c.name);
  }
  // The system font has the number 0, which is also what GetFNum gives for a name it does not
  // find. A 0 from GetFNum therefore cannot tell the two apart, and the families found above have
  // numbers over 0.
  EXPECT_EQ(GetSysFont(), 0);
  EXPECT_FALSE(SystemFamily().empty());
  Str255 name;
  GetFontName(4000, name);
  EXPECT_EQ(name[0], 0);
  // The headless list again after a reset.
  TBTest::Reset();
  SInt16 number = 0;
  GetFNum(PascalString("DejaVu Serif"), &number);
  EXPECT_GT(number, 0);
  GetFNum(PascalString("Noto Sans Mono"), &number);
  EXPECT_EQ(number, 0);
  // TearDown disposes of mWindow, so it needs a live window again. mView is not made anew, so
  // nothing after this may draw through it.
  mWindow = toolbox_test::MakeViewHost();  // the fixture's window went with the reset
}

TEST_F(ThemeTextTest, DrawStringDrawsInAViewsDrawEventAndOnlyMovesThePenElsewhere) {
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  const auto calls = Calls("DrawString", [&](CGContextRef) {
    MoveTo(8, 20);
    RGBForeColor(&white);
    TextSize(10);
    TextFace(bold);
    DrawString(PascalString("L"));
    DrawString(PascalString("R"));
    // The byte 0x8E is e with an acute accent in Mac OS Roman and is no valid UTF-8 by itself. The
    // recorded text is UTF-8, where that letter is the two bytes C3 A9.
    DrawString(PascalString("Caf\x8E"));  // not UTF-8: Mac OS Roman
  });
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].text, "Caf\xC3\xA9");
  EXPECT_EQ(calls[0].text, "L");
  // The arguments are the pen's x and y, the size, the face and the three colour channels, as the
  // port held them when the text was drawn.
  EXPECT_EQ(calls[0].args, (std::vector<double>{8, 20, 10, bold, 0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_GT(calls[1].args[0], 8);  // after the first text's width
  EXPECT_EQ(calls[1].args[1], 20);
  // Outside a draw event: no drawing, the pen moves on.
  GrafPtr port = GetWindowPort(mWindow);
  // MoveTo, DrawString and GetPen work on the current port, so the window's port is made current
  // first. The pen then moves right by the text's width and stays on its line.
  SetPort(port);
  MoveTo(5, 5);
  DrawString(PascalString("Nothing drawn"));
  Point pen{};
  GetPen(&pen);
  EXPECT_GT(pen.h, 5);
  EXPECT_EQ(pen.v, 5);
  EXPECT_EQ(StringWidth(PascalString("")), 0);
  EXPECT_GT(StringWidth(PascalString("Wide text")), StringWidth(PascalString("W")));
}

TEST_F(ThemeTextTest, TextTraitsComeByIDAndApplyToThePort) {
  EXPECT_EQ(UTextTraits::LoadTextTraits(4321), nullptr);
  TextTraitsH traits = UTextTraits::LoadTextTraits(133);
  ASSERT_NE(traits, nullptr);
  EXPECT_EQ(UTextTraits::LoadTextTraits(133), traits);  // kept by the layer
  EXPECT_EQ((**traits).size, 10);
  EXPECT_EQ((**traits).justification, teFlushRight);
  EXPECT_EQ((**traits).color.red, 56320);
  TextTraitsH named = UTextTraits::LoadTextTraits(135);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(Name((**named).fontName), "DejaVu Sans Mono");
  // Font number 0 is the system font and 1 the application font, so a number above 1 shows that
  // the family named in the record was really found.
  EXPECT_GT(UTextTraits::FontNumberOf(**named), 1);  // installed in the headless list
  const auto calls = Calls("DrawString", [&](CGContextRef) {
    MoveTo(0, 12);
    // A port has no place for a justification, so it comes back as the result while the font, size
    // and colour go into the port.
    EXPECT_EQ(UTextTraits::SetPortTextTraits(*traits), teFlushRight);
    DrawString(PascalString("x"));
    // Null puts the defaults back. Without this, the second text would still be drawn at size 10
    // with a red of 56320.
    EXPECT_EQ(UTextTraits::SetPortTextTraits(nullptr), teFlushDefault);
    DrawString(PascalString("y"));
  });
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[2], 10);
  EXPECT_EQ(calls[0].args[4], 56320);
  EXPECT_EQ(calls[1].args[2], 12);  // the defaults: the system font at its default size, black
  EXPECT_EQ(calls[1].args[4], 0);
}

// Records naming the scheme's text colours, and the theme's text field: the palette shown at each call.
TEST_F(ThemeTextTest, SchemeColoursFollowThePaletteShown) {
  struct Scheme {
    TBTest::ColorScheme scheme;
    RGBColor text, windowText, base;
  };
  // The channels have 16 bits, and an 8-bit value is widened by repeating its byte: 0xE4 becomes
  // 0xE4E4, which is 0xE4 * 257.
  const Scheme schemes[] = {
      {TBTest::ColorScheme::kDark, {0xE4E4, 0xE4E4, 0xE4E4}, {0xE4E4, 0xE4E4, 0xE4E4}, {0x1E1E, 0x1E1E, 0x2121}},
      {TBTest::ColorScheme::kLight, {0x1E1E, 0x1E1E, 0x1E1E}, {0x1E1E, 0x1E1E, 0x1E1E}, {0xFFFF, 0xFFFF, 0xFFFF}},
  };
  auto same = [](const RGBColor& inA, const RGBColor& inB) {
    return inA.red == inB.red && inA.green == inB.green && inA.blue == inB.blue;
  };
  // The scheme is set before the records are loaded. Both passes load the same two IDs, so a
  // colour fixed at the first load would fail in the second pass.
  for (const Scheme& s : schemes) {
    TBTest::SetColorScheme(s.scheme);
    TextTraitsH field = UTextTraits::LoadTextTraits(1102);
    TextTraitsH label = UTextTraits::LoadTextTraits(1103);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(same((**field).color, s.text));
    EXPECT_TRUE(same((**label).color, s.windowText));
    RGBColor background{};
    RGBColor text{};
    ASSERT_EQ(HIThemeGetTextFieldColors(&background, &text), noErr);
    EXPECT_TRUE(same(background, s.base));
    EXPECT_TRUE(same(text, s.text));
  }
  RGBColor colour{};
  EXPECT_EQ(HIThemeGetTextFieldColors(nullptr, &colour), paramErr);
}

TEST(TextTraitsFile, TheBundlesFileParsesAndABrokenLineIsNamed) {
  EXPECT_EQ(TBCheckTextTraitsFile(std::string(TPH_SOURCE_DIR) + "/Resources/TextTraits.txt"),
            std::vector<std::string>{});
  const std::string path = ::testing::TempDir() + "/TextTraits-broken.txt";
  {
    // The stream lives in a block of its own: leaving it closes the file, so that all lines are on
    // disk before the check reads them.
    std::ofstream file(path);
    file << "# a comment\n"
            "\n"
            "128 13 plain default srcOr 0 0 0 system\n"
            "129 13 bold,wide default srcOr 0 0 0 system\n"
            "130 13 plain default srcOr 0 0\n"
            "131 300 plain default srcOr 0 0 0 system\n"
            "128 9 plain center srcXor 65535 0 0 DejaVu Sans\n"
            "132 11 plain right srcOr windowText DejaVu Sans\n"
            "133 11 plain right srcOr ink DejaVu Sans\n";
  }
  const std::vector<std::string> problems = TBCheckTextTraitsFile(path);
  ASSERT_EQ(problems.size(), 5u);
  EXPECT_EQ(problems[0].rfind("line 4:", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("line 5:", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2].rfind("line 6:", 0), 0u) << problems[2];
  EXPECT_EQ(problems[3].rfind("line 7:", 0), 0u) << problems[3];  // the ID again
  EXPECT_EQ(problems[4].rfind("line 9:", 0), 0u) << problems[4];  // a colour neither numbers nor a role
  std::remove(path.c_str());
  // A missing file gives one problem of its own, since an empty list would mean that the file is
  // good.
  EXPECT_EQ(TBCheckTextTraitsFile(path), std::vector<std::string>{"cannot be read"});
}

TEST_F(ThemeTextTest, ColourIconsComeFromTheBundleAndPlotOnlyWhileAViewDraws) {
  EXPECT_EQ(GetCIcon(4242), nullptr);
  CIconHandle icon = GetCIcon(10320);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ((*icon)->iconID, 10320);
  // The icon itself is 16 by 16, while the call recorded below carries the 8 by 8 box it was
  // plotted into, so the size plotted comes from the caller's box.
  EXPECT_EQ((*icon)->iconBounds.bottom, 16);
  EXPECT_EQ((*icon)->iconBounds.right, 16);
  const Rect box{4, 4, 12, 12};  // the undo list's 8 x 8 box
  const auto calls = Calls("PlotCIconHandle", [&](CGContextRef) {
    EXPECT_EQ(PlotCIconHandle(&box, kAlignNone, kTransformNone, icon), noErr);
  });
  ASSERT_EQ(calls.size(), 1u);
  // Left, top, width and height of the box, then the icon's ID. The width and height are 12 - 4 =
  // 8 each.
  EXPECT_EQ(calls[0].args, (std::vector<double>{4, 4, 8, 8, 10320}));
  EXPECT_EQ(PlotCIconHandle(&box, kAlignNone, kTransformNone, nullptr), paramErr);
  DisposeCIcon(icon);
}

}  // namespace
