// The Batch Processor's three sheets on a document window: the output format sheet (what it shows of a
// record, what OK sends for the menus, the radio and the field, Cancel nothing), the fade sheet (shapes
// and lengths there and back, the sliders and fields in step) and the normalize sheet (its value table,
// "-INF" at its bottom), with light and dark screenshots of each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BatchProcessor/CXBPFadeInOutDLG.h"
#include "BatchProcessor/CXBPNormalizeToDLG.h"
#include "BatchProcessor/CXBPOutFilePrmsDLG.h"
#include "Editor/SheetTestSupport.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

using OutPrms = CBatchProcessor::OutFilePrms;

// Sets seven fields by position and leaves the other members of the record as its own construction
// made them. In the rate, format, channels and bits, -1 stands for "as the source".
OutPrms Prms(SInt32 inFormat, SInt32 inChannels, SInt32 inMono, SInt32 inBits, UInt8 inFloat, SInt32 inRate,
             SInt32 inQuality) {
  OutPrms prms;
  prms.mFileFormat = inFormat;
  prms.mChannels = inChannels;
  prms.mMonoSource = inMono;
  prms.mBitsPerSample = inBits;
  prms.mFloat = inFloat;
  prms.mSampleRate = inRate;
  prms.mSRCQuality = inQuality;
  return prms;
}

// Puts the seven fields into one string, so that a failed comparison prints both whole records.
// Prms(2, 2, 1, 16, 0, 96000, 5) reads "2 2/1 16/0 96000 q5". The one-byte mFloat is promoted to
// an integer by to_string and so prints as a digit.
std::string Text(const OutPrms& inPrms) {
  return std::to_string(inPrms.mFileFormat) + " " + std::to_string(inPrms.mChannels) + "/" +
         std::to_string(inPrms.mMonoSource) + " " + std::to_string(inPrms.mBitsPerSample) + "/" +
         std::to_string(inPrms.mFloat) + " " + std::to_string(inPrms.mSampleRate) + " q" +
         std::to_string(inPrms.mSRCQuality);
}

class BatchOutSheetTest : public editor_test::SheetOf<CXBPOutFilePrmsDLG, OutPrms> {};

TEST_F(BatchOutSheetTest, WhatTheSheetShowsOfARecord) {
  // The record's fields first, then the control values expected from them. A rate of -1 selects
  // radio 1 with menu item 13 and still leaves 44100 in the field; a real rate selects radio 2 and
  // shows in the field. Channels and mono source share one menu: stereo is item 1, mono from
  // source 1, 2 or 3 is item 2, 3 or 4, and -1 is item 6. Bits and float share another, where 32
  // is item 4 as integer and item 5 as float.
  struct Case {
    const char* name;
    OutPrms prms;
    SInt32 choice, rateMenu, field, quality, format, bits, channels;
  };
  const Case cases[] = {
      {"every field as the source", Prms(-1, -1, 1, -1, 0, -1, 4), 1, 13, 44100, 4, 5, 7, 6},
      {"96000 in the field", Prms(2, 2, 1, 16, 0, 96000, 5), 2, 13, 96000, 5, 2, 2, 1},
      {"32-bit float, mono from the right", Prms(3, 1, 3, 32, 1, 8000, 1), 2, 13, 8000, 1, 3, 5, 4},
      {"32-bit integer, mono from the left", Prms(1, 1, 2, 32, 0, 44100, 2), 2, 13, 44100, 2, 1, 4, 3},
      {"8 and 24 bits", Prms(1, 1, 1, 24, 0, 22050, 3), 2, 13, 22050, 3, 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutPrms prms = c.prms;
    CXBPOutFilePrmsDLG* sheet = Open(&prms);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetRateChoice()->GetValue(), c.choice);
    EXPECT_EQ(sheet->GetRateMenu()->GetValue(), c.rateMenu);
    EXPECT_EQ(sheet->GetRateField()->GetValue(), c.field);
    EXPECT_EQ(sheet->GetQualityMenu()->GetValue(), c.quality);
    EXPECT_EQ(sheet->GetFormatMenu()->GetValue(), c.format);
    EXPECT_EQ(sheet->GetBitsMenu()->GetValue(), c.bits);
    EXPECT_EQ(sheet->GetChannelsMenu()->GetValue(), c.channels);
    EXPECT_TRUE(mHandler.AreCmdsLocked());
    // Each sheet is closed before the next case opens its own on the same parent window.
    Press(*sheet, editor_test::kCancelButton);
  }
}

TEST_F(BatchOutSheetTest, WhatOKSends) {
  // The sheet is opened on one record, some controls are changed, and the record sent by OK is
  // compared whole, so a case also shows that untouched fields come back as they went in.
  struct Case {
    const char* name;
    OutPrms opened;
    // The user's choices; 0 leaves a control as it opened.
    SInt32 choice, rateMenu, field, format, bits, channels;
    OutPrms sent;
  };
  // The "as the source" record. Its mono source of 1 and quality of 4 are real values, which most
  // cases expect back unchanged.
  const OutPrms source = Prms(-1, -1, 1, -1, 0, -1, 4);
  const Case cases[] = {
      {"every field -1 comes back -1", source, 0, 0, 0, 0, 0, 0, source},
      {"96000 comes back", Prms(2, 2, 1, 16, 0, 96000, 5), 0, 0, 0, 0, 0, 0, Prms(2, 2, 1, 16, 0, 96000, 5)},
      {"bits item 5: 32 float", source, 0, 0, 0, 0, 5, 0, Prms(-1, -1, 1, 32, 1, -1, 4)},
      {"bits item 4: 32 integer", Prms(-1, -1, 1, 32, 1, -1, 4), 0, 0, 0, 0, 4, 0, Prms(-1, -1, 1, 32, 0, -1, 4)},
      {"radio 1 with item 13: -1", Prms(1, 2, 1, 16, 0, 48000, 4), 1, 13, 0, 0, 0, 0, Prms(1, 2, 1, 16, 0, -1, 4)},
      {"radio 1 with item 8: 44100", source, 1, 8, 0, 0, 0, 0, Prms(-1, -1, 1, -1, 0, 44100, 4)},
      {"radio 1 with item 11: 192000", source, 1, 11, 0, 0, 0, 0, Prms(-1, -1, 1, -1, 0, 192000, 4)},
      {"channels item 2: mono of both", source, 0, 0, 0, 0, 0, 2, Prms(-1, 1, 1, -1, 0, -1, 4)},
      {"channels item 3: mono of the left", source, 0, 0, 0, 0, 0, 3, Prms(-1, 1, 2, -1, 0, -1, 4)},
      {"channels item 4: mono of the right", source, 0, 0, 0, 0, 0, 4, Prms(-1, 1, 3, -1, 0, -1, 4)},
      {"channels item 1: stereo, the mono source kept", Prms(-1, 1, 3, -1, 0, -1, 4), 0, 0, 0, 0, 0, 1,
       Prms(-1, 2, 3, -1, 0, -1, 4)},
      {"format item 2: WAVE, 5: the source", source, 0, 0, 0, 2, 0, 0, Prms(2, -1, 1, -1, 0, -1, 4)},
      {"a rate typed below the field's range: 8000", source, 2, 0, 5000, 0, 0, 0, Prms(-1, -1, 1, -1, 0, 8000, 4)},
      {"a rate typed above the field's range: 192000", source, 2, 0, 500000, 0, 0, 0,
       Prms(-1, -1, 1, -1, 0, 192000, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutPrms opened = c.opened;
    CXBPOutFilePrmsDLG* sheet = Open(&opened);
    ASSERT_NE(sheet, nullptr);
    // The radio decides where the rate is read from. With 1 it is the menu, where item 8 gives
    // 44100; with 2 it is the field, where a typed 5000 is raised to 8000 and 500000 lowered to
    // 192000.
    if (c.choice != 0) sheet->GetRateChoice()->SetValue(c.choice);
    if (c.rateMenu != 0) sheet->GetRateMenu()->SetValue(c.rateMenu);
    if (c.field != 0) sheet->GetRateField()->SetValue(c.field, 0);
    if (c.format != 0) sheet->GetFormatMenu()->SetValue(c.format);
    if (c.bits != 0) sheet->GetBitsMenu()->SetValue(c.bits);
    // Choosing stereo does not reset the mono source: a record opened as 1/3 comes back as 2/3
    // after item 1.
    if (c.channels != 0) sheet->GetChannelsMenu()->SetValue(c.channels);
    // The record is looked for under command 173; the fade sheet uses 172 and the normalize sheet
    // 171.
    const OutPrms sent = SentOnOK<OutPrms>(*sheet, 173);
    EXPECT_EQ(Text(sent), Text(c.sent));
    EXPECT_FALSE(SheetShown());
  }
}

TEST_F(BatchOutSheetTest, CancelSendsNothingAndNullArgumentsOpenNothing) {
  OutPrms prms = Prms(2, 2, 1, 16, 0, 96000, 5);
  CXBPOutFilePrmsDLG* sheet = Open(&prms);
  ASSERT_NE(sheet, nullptr);
  // A change is made before Cancel, so that there is something the sheet could wrongly send.
  sheet->GetBitsMenu()->SetValue(5);
  // Emptied after the sheet is open, so that whatever is in the list afterwards came from the
  // Cancel button.
  mHandler.obeyed.clear();
  Press(*sheet, editor_test::kCancelButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_FALSE(SheetShown());
  EXPECT_EQ(CXBPOutFilePrmsDLG::ExecuteDialog(nullptr, &mHandler, &prms), SInt32(err_NilPointer));
  EXPECT_EQ(CXBPOutFilePrmsDLG::ExecuteDialog(mParent, nullptr, &prms), SInt32(err_NilPointer));
  // For a missing record only a nonzero answer is required, while a missing parent or handler must
  // answer err_NilPointer exactly.
  EXPECT_NE(CXBPOutFilePrmsDLG::ExecuteDialog(mParent, &mHandler, nullptr), 0);
  EXPECT_FALSE(SheetShown());
  // Items 1 to 11 are rates, of which the first, the eighth and the last are tried. Item 13 gives
  // 0, the item whose record goes out with a rate of -1. Item 12 and an item past the menu's end,
  // 40, both fall back to 44100.
  const std::pair<SInt32, SInt32> rates[] = {{1, 8000}, {8, 44100}, {11, 192000}, {12, 44100}, {13, 0}, {40, 44100}};
  for (const auto& [item, rate] : rates) EXPECT_EQ(CXBPOutFilePrmsDLG::MenuItemRate(item), rate) << item;
}

TEST_F(BatchOutSheetTest, Screenshots) {
  SaveScreenshots("BatchOutputFormatSheet", [](WindowRef inParent, CCommandHandler* inHandler) {
    // By the table of the first test this shows radio 2 with 48000 in the field, bits item 3 and
    // channels item 3, so the picture has few controls at their "as the source" setting.
    OutPrms prms = Prms(2, 1, 2, 24, 0, 48000, 5);
    CXBPOutFilePrmsDLG::ExecuteDialog(inParent, inHandler, &prms);
  });
}

// --- Fades ---

class BatchFadeSheetTest : public editor_test::SheetOf<CXBPFadeInOutDLG, CBatchProcessor::FadePrms> {};

TEST_F(BatchFadeSheetTest, ShapesAndLengthsThereAndBack) {
  // An exponent becomes one of three menu items: 0.75 is item 1, 0.5 is item 2 and 0.25 is item 3.
  // Other values, here 0.3 and 1.0, open on item 2 and are therefore sent back as 0.5, not as they
  // came. A length above 10000 is held there, so 20000 returns as 10000.
  struct Case {
    const char* name;
    UInt32 in, out;
    double inExp, outExp;
    SInt32 inItem, outItem;
    UInt32 sentIn, sentOut;
    double sentInExp, sentOutExp;
  };
  const Case cases[] = {
      {"0.75 and 0.25", 2500, 0, 0.75, 0.25, 1, 3, 2500, 0, 0.75, 0.25},
      {"0.3 and 1.0 as the straight line", 0, 2500, 0.3, 1.0, 2, 2, 0, 2500, 0.5, 0.5},
      {"lengths past the range held", 20000, 10000, 0.5, 0.5, 2, 2, 10000, 10000, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXBPFadeInOutDLG* sheet = Open(c.in, c.out, c.inExp, c.outExp);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SInt32(sheet->GetFadeInMenu()->GetCurrentMenuItem()), c.inItem);
    EXPECT_EQ(SInt32(sheet->GetFadeOutMenu()->GetCurrentMenuItem()), c.outItem);
    const CBatchProcessor::FadePrms sent = SentOnOK<CBatchProcessor::FadePrms>(*sheet, 172);
    EXPECT_EQ(sent.mFadeIn, c.sentIn);
    EXPECT_EQ(sent.mFadeOut, c.sentOut);
    // Exact comparison of doubles works here because 0.25, 0.5 and 0.75 have exact binary forms.
    EXPECT_EQ(sent.mFadeInExp, c.sentInExp);
    EXPECT_EQ(sent.mFadeOutExp, c.sentOutExp);
  }
}

TEST_F(BatchFadeSheetTest, ShapeItemsChosenAndTheSlidersMessagesKeepTheFieldsInStep) {
  // Opens on shape items 2 and 1, so that choosing 1 and 3 below changes both menus. The exponents
  // sent must then be 0.75 and 0.25.
  CXBPFadeInOutDLG* sheet = Open(0u, 0u, 0.5, 0.75);
  ASSERT_NE(sheet, nullptr);
  sheet->GetFadeInMenu()->SetCurrentMenuItem(1);
  sheet->GetFadeOutMenu()->SetCurrentMenuItem(3);
  // The message is handed over directly, as if the slider had sent it. The field takes the second
  // member, the value: it reads "1234" although the first member says 0.5.
  SliderValueMsg moved{0.5, 1234.0, 0};
  sheet->ListenToMessageFromController(kCXBPFadeInSlider, &moved);
  EXPECT_EQ(TextOf(*sheet, kCXBPFadeInField, 'Enct'), "1234");
  // A value past the range is cut to 10000 in the field and in what OK sends, the same limit that
  // holds for the lengths given at opening.
  SliderValueMsg beyond{1.0, 99999.0, 0};
  sheet->ListenToMessageFromController(kCXBPFadeOutSlider, &beyond);
  EXPECT_EQ(TextOf(*sheet, kCXBPFadeOutField, 'Enct'), "10000");
  sheet->ListenToMessageFromController(4711, &moved);  // another message changes nothing
  // A slider message without data must be ignored too: the fade-in length is still 1234 when OK is
  // pressed.
  sheet->ListenToMessageFromController(kCXBPFadeInSlider, nullptr);
  const CBatchProcessor::FadePrms sent = SentOnOK<CBatchProcessor::FadePrms>(*sheet, 172);
  EXPECT_EQ(sent.mFadeIn, 1234u);
  EXPECT_EQ(sent.mFadeOut, 10000u);
  EXPECT_EQ(sent.mFadeInExp, 0.75);
  EXPECT_EQ(sent.mFadeOutExp, 0.25);
}

TEST_F(BatchFadeSheetTest, CancelSendsNothing) {
  CXBPFadeInOutDLG* sheet = Open(100u, 200u, 0.75, 0.75);
  ASSERT_NE(sheet, nullptr);
  // Drops what opening the sheet may have brought, so that the check below sees the Cancel button
  // alone.
  mHandler.obeyed.clear();
  Press(*sheet, editor_test::kCancelButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_EQ(CXBPFadeInOutDLG::ExecuteDialog(nullptr, &mHandler, 0, 0, 0.5, 0.5), SInt32(err_NilPointer));
  EXPECT_EQ(CXBPFadeInOutDLG::ExecuteDialog(mParent, nullptr, 0, 0, 0.5, 0.5), SInt32(err_NilPointer));
  EXPECT_FALSE(SheetShown());
}

TEST_F(BatchFadeSheetTest, Screenshots) {
  SaveScreenshots("BatchFadesSheet", [](WindowRef inParent, CCommandHandler* inHandler) {
    CXBPFadeInOutDLG::ExecuteDialog(inParent, inHandler, 2500, 4000, 0.75, 0.25);
  });
}

// --- Normalize ---

class BatchNormalizeSheetTest : public editor_test::SheetOf<CXBPNormalizeToDLG, float> {};

TEST_F(BatchNormalizeSheetTest, TheValueTableAndINFAtTheBottom) {
  // The values at eight evenly spaced slider positions, i/7 of the way from bottom to top.
  // Position 2/7 is -24 and position 6/7 is 0, so the last seventh covers the 6 above zero.
  const double points[] = {-96, -48, -24, -12, -6, -3, 0, 6};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(points[i]);
    CXBPNormalizeToDLG* sheet = Open(0.0);
    ASSERT_NE(sheet, nullptr);
    sheet->GetSlider()->SetSliderNormValue(double(i) / 7.0, nullptr);
    // Writes the table's value for the new position into the text field before the field is read.
    sheet->GetSlider()->RefreshValueDisplay(nullptr, sheet->GetSlider()->GetSliderTableValue());
    // Only the text becomes "-INF" at the bottom; the value that OK sends from there is still -96.
    if (i == 0) {
      EXPECT_EQ(TextOf(*sheet, kCXBPNormalizeField, 'flEc'), "-INF");
    }
    EXPECT_NEAR(SentOnOK<float>(*sheet, 171), points[i], 1e-4);
  }
}

TEST_F(BatchNormalizeSheetTest, TheLevelThereAndBackAndCancelSendsNothing) {
  // Levels outside the table are held at its ends, -200 at -96 and 40 at 6. NaN, which a plain
  // pair of comparisons would let through, comes back as 0.
  const std::pair<double, float> cases[] = {{-6.0, -6.0f}, {0.0, 0.0f}, {-200.0, -96.0f}, {40.0, 6.0f}, {std::nan(""), 0.0f}};
  for (const auto& [level, sent] : cases) {
    SCOPED_TRACE(level);
    CXBPNormalizeToDLG* sheet = Open(level);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NEAR(SentOnOK<float>(*sheet, 171), sent, 1e-4);
  }
  CXBPNormalizeToDLG* sheet = Open(-3.0);
  ASSERT_NE(sheet, nullptr);
  // Moves the level from -3 to -48 before Cancel. GetLevel shows that the sheet took the change,
  // and the empty list shows that it kept it to itself.
  SliderValueMsg moved{0.0, -48.0, 0};
  sheet->ListenToMessageFromController(kCXBPNormalizeSlider, &moved);
  EXPECT_NEAR(sheet->GetLevel(), -48.0f, 1e-4);
  mHandler.obeyed.clear();
  Press(*sheet, editor_test::kCancelButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_EQ(CXBPNormalizeToDLG::ExecuteDialog(nullptr, &mHandler, 0.0), SInt32(err_NilPointer));
}

TEST_F(BatchNormalizeSheetTest, Screenshots) {
  SaveScreenshots("BatchNormalizeSheet", [](WindowRef inParent, CCommandHandler* inHandler) {
    CXBPNormalizeToDLG::ExecuteDialog(inParent, inHandler, -3.0);
  });
}

}  // namespace
}  // namespace tph::test
