// Captions: nothing drawn for an empty caption, the text in white at the baseline whatever the record's
// colour (a record naming a family that is not installed included), the value read from the text, and
// the colour caption's background from its record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/Toolkit/Text/CXColorCaption.h"
#include "TextViewTestSupport.h"

namespace {

using toolkit_test::CallsNamed;

// Builds captions from parameter records, or from a nib's controls, and checks both what they
// report and what they draw. Most tests fill a record, pass it to Create together with the
// fixture's pane, and then read the caption's getters, the calls from TBTest::RecordDrawing or a
// single pixel. White text is expected whichever text-traits record is named; the record shows in
// the font size instead.
class CXCaptionTest : public toolkit_test::TextViewTest {
protected:
  // Create gets no place to put its error, so a failure shows only as the null pointer returned;
  // callers check it before use.
  CXCaption* MakeCaption(const char* inText, SInt32 inTraits, SInt32 inOffset) {
    CXCaptionPrms prms;
    toolkit_test::Put(prms.mDescriptor, inText);
    prms.mTextTraitsID = inTraits;
    prms.mBaselineOffset = inOffset;
    CXCaption* caption = nullptr;
    CXCaption::Create(nullptr, &prms, CGRectMake(200, 20, 100, 20), Pane(), &caption, nullptr);
    return caption;
  }
};

TEST_F(CXCaptionTest, ACaptionDrawsItsTextInWhiteOrNothingAtAll) {
  struct Case {
    const char* name;
    const char* text;
    SInt32 traits;
    SInt32 offset;
    double size;  // of the text drawn; 0: nothing drawn
    const char* drawn = nullptr;  // null: the text
  };
  // Records 1100 and 1102 give 11 points, while a missing record still draws, at 12. In Mac OS
  // Roman the bytes 0xFF and 0xFE are the caron and the ogonek, which is the text expected in the
  // last case.
  const Case cases[] = {
      {"empty", "", 1100, 0, 0},
      {"white record", "Gain", 1100, 0, 11},
      {"dark record of a missing family", "Gain", 1102, 4, 11},
      {"no such record", "Gain", 4321, 0, 12},
      {"bytes that are not UTF-8, read as Mac OS Roman", "\xFF\xFE dB", 1100, 0, 11, "\u02C7\u02DB dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXCaption* caption = MakeCaption(c.text, c.traits, c.offset);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetTextTraitsID(), c.traits);
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(caption->GetViewRef());
    if (c.size == 0) {
      // Not merely no text: an empty caption makes no drawing call of any kind.
      EXPECT_TRUE(calls.empty());
      continue;
    }
    const std::vector<TBDrawingCall> drawn = CallsNamed(calls, "DrawString");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, c.drawn != nullptr ? c.drawn : c.text);
    // Pen h and v, size, face, colour.
    EXPECT_EQ(drawn[0].args[0], 0);
    // The baseline is the caption's height of 20 less the offset, so an offset of 4 puts the pen
    // at 16.
    EXPECT_EQ(drawn[0].args[1], 20 - c.offset);
    EXPECT_EQ(drawn[0].args[2], c.size);
    // Skips the face at index 3, which is not checked, and takes the three colour channels.
    EXPECT_EQ(std::vector<double>(drawn[0].args.begin() + 4, drawn[0].args.end()),
              (std::vector<double>{65535, 65535, 65535}));
  }
}

TEST_F(CXCaptionTest, TheValueIsTheTextReadAsANumberAndTheTextTheNumberSet) {
  struct Case {
    const char* text;
    SInt32 value;
  };
  // Reading takes a leading sign and digits and stops at the first other character, so "-7 dB" is
  // -7 and text without a number is 0. Numbers too large for 32 bits stop at the limits instead of
  // wrapping.
  for (const Case& c : {Case{"12", 12}, Case{"-7 dB", -7}, Case{"dB", 0}, Case{"", 0}, Case{"+3", 3},
                        Case{"99999999999", INT32_MAX}, Case{"-99999999999", INT32_MIN}}) {
    CXCaption* caption = MakeCaption(c.text, 1100, 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetValue(), c.value) << c.text;
  }
  CXCaption* caption = MakeCaption("x", 1100, 0);
  ASSERT_NE(caption, nullptr);
  caption->SetValue(-42);
  Str255 text = {0};
  EXPECT_EQ(toolkit_test::Text(caption->GetDescriptor(text)), "-42");
  caption->SetDescriptor(CFSTR("Grüße"));
  EXPECT_EQ(toolkit_test::DescriptorOf(caption), "Grüße");
  // The cast picks the Pascal-string overload; a bare nullptr would fit the CFStringRef one as
  // well.
  EXPECT_EQ(caption->SetDescriptor(static_cast<const unsigned char*>(nullptr)), kResultBadValue);
}

TEST_F(CXCaptionTest, AColourCaptionFillsItsBackgroundOnlyWhenItsRecordSaysSo) {
  struct Case {
    const char* name;
    SInt32 use;
    SInt32 red, green, blue;
    UInt32 pixel;  // 0: no fill drawn
  };
  // In the last row 0x101 keeps the low part 1, so the fill is on; 0x1FFFF keeps 0xFFFF, full red,
  // and 0x10000 keeps 0, which makes the pixel pure red.
  const Case cases[] = {
      {"blue, on", 1, 0, 0, 65535, 0xFF0000FFu},
      {"blue, off", 0, 0, 0, 65535, 0},
      {"only the low bits count", 0x101, 0x1FFFF, 0x10000, 0, 0xFFFF0000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXColorCaptionPrms prms;
    toolkit_test::Put(prms.mDescriptor, "Loop");
    prms.mTextTraitsID = 1100;
    prms.mUseBackColor = c.use;
    prms.mRed = c.red;
    prms.mGreen = c.green;
    prms.mBlue = c.blue;
    CXColorCaption* caption = nullptr;
    ASSERT_EQ(CXColorCaption::Create(nullptr, &prms, CGRectMake(200, 60, 100, 20), Pane(), &caption, nullptr), 0);
    ASSERT_NE(caption, nullptr);
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(caption->GetViewRef());
    EXPECT_EQ(CallsNamed(calls, "FillRect").size(), c.pixel != 0 ? 1u : 0u);
    // The text is drawn whether or not the background is filled.
    EXPECT_EQ(CallsNamed(calls, "DrawString").size(), 1u);
    if (c.pixel != 0) {
      // A point near the upper right corner, away from the short text that starts at the left
      // edge.
      EXPECT_EQ(TBTest::Pixel(caption->GetViewRef(), 90, 3), c.pixel);
    }
  }
  // SetColor switches the fill on; nothing else changes until the next drawing.
  CXColorCaptionPrms prms;
  CXColorCaption* caption = nullptr;
  CXColorCaption::Create(nullptr, &prms, CGRectMake(200, 90, 100, 20), Pane(), &caption, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetColor().red, 65025);
  // An untouched record carries a colour with its flag off, and the colour alone fills nothing.
  EXPECT_EQ(caption->GetUseBackColor(), 0);
  caption->SetColor(RGBColor{0, 65535, 0});
  EXPECT_EQ(caption->GetUseBackColor(), 1);
  EXPECT_EQ(TBTest::Pixel(caption->GetViewRef(), 5, 5), 0xFF00FF00u);
}

TEST_F(CXCaptionTest, ANibsColourCaptionFillsOnlyWithItsFlag) {
  // Has to come before the window, which is built from the nib named in its constructor.
  toolkit_test::UseTestNibs();
  CXWindow gallery(CFSTR("ToolkitTests"), CFSTR("Text Gallery"));
  ASSERT_NE(gallery.GetWindowRef(), nullptr);
  struct Case {
    SInt32 id;
    UInt32 pixel;  // 0: no fill
  };
  for (const Case& c : {Case{1, 0xFF0000FFu}, Case{2, 0}}) {
    SCOPED_TRACE(c.id);
    SInt32 err = -1;
    // No record is passed in here, so the traits ID, text, colour and offset checked below come
    // from the nib's control.
    CXColorCaption* caption = CXViewCreator<CXColorCaption, CXColorCaptionPrms>::Create(
        toolkit_test::Find(gallery.GetWindowRef(), 'Ccap', c.id), nullptr, 1, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetTextTraitsID(), 1100);
    Str255 text = {0};
    EXPECT_EQ(toolkit_test::Text(caption->GetDescriptor(text)), "Loop");
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(caption->GetViewRef());
    EXPECT_EQ(CallsNamed(calls, "FillRect").size(), c.pixel != 0 ? 1u : 0u);
    const std::vector<TBDrawingCall> drawn = CallsNamed(calls, "DrawString");
    ASSERT_EQ(drawn.size(), 1u);
    // By the same rule of height less offset, 16 corresponds to an offset of 4 in a caption 20
    // high, and 20 to none.
    EXPECT_EQ(drawn[0].args[1], c.id == 1 ? 16 : 20);  // the baseline offset
    if (c.pixel != 0) {
      EXPECT_EQ(TBTest::Pixel(caption->GetViewRef(), 90, 3), c.pixel);
    }
  }
}

}  // namespace
