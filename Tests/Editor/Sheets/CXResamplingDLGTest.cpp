// The resampling sheet: what the first sheet of a run shows, the rate and quality sent on OK (a custom
// rate held in its range), the choices shown by the next sheet, and Cancel leaving the last OK's choices.
#include <gtest/gtest.h>

#include "Editor/Sheets/CXResamplingDLG.h"
#include "Editor/SheetTestSupport.h"

namespace {

// Opens the resampling sheet, sets its four controls as a user would and checks the message sent
// and what a later sheet shows. Choices travel between sheets through four globals, so
// ResetChoices puts them back to first-run values around each test. What gathers the state of the
// controls into one comparable value, and Choose sets them. Storage is checked by opening,
// choosing, pressing a button and opening again, because the next sheet reveals what was kept.
class CXResamplingDLGTest : public editor_test::SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    ResetChoices();
    mHandler.paramSize = sizeof(CXResamplingDLG::ResampleMsg);
  }
  void TearDown() override {
    SheetTest::TearDown();
    ResetChoices();
  }
  static void ResetChoices() {
    gLastResampleSampleRate = 44100;
    gUsePresetSampleRate = true;
    // Item 8 is the preset for 44100, so it has to agree with the rate set above.
    gPresetSampleRateID = 8;
    gLastResampleQuality = 3;
  }
  CXResamplingDLG* Open() {
    EXPECT_EQ(CXResamplingDLG::ExecuteDialog(mParent, &mHandler, CFSTR("CXResamplingDLG")), 0);
    return Shown<CXResamplingDLG>();
  }
  struct Shows {
    SInt32 choice, preset, custom, quality;
    bool operator==(const Shows&) const = default;
  };
  static Shows What(CXResamplingDLG& inSheet) {
    return Shows{inSheet.GetChoice()->GetValue(), inSheet.GetPresetPopup()->GetValue(),
                 inSheet.GetCustomField()->GetValue(), inSheet.GetQualityPopup()->GetValue()};
  }
  // The user's choices: the radio (1 preset, 2 custom), the preset item, the typed rate, the quality.
  static void Choose(CXResamplingDLG& inSheet, SInt32 inChoice, SInt32 inPreset, SInt32 inCustom, SInt32 inQuality) {
    inSheet.GetChoice()->SetValue(inChoice);
    inSheet.GetPresetPopup()->SetValue(inPreset);
    inSheet.GetCustomField()->SetValue(inCustom, 0);
    inSheet.GetQualityPopup()->SetValue(inQuality);
  }
};

TEST_F(CXResamplingDLGTest, TheFirstSheetOfARunShowsThePreset44100AndQuality3) {
  CXResamplingDLG* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(What(*sheet), (Shows{1, 8, 44100, 3}));
  EXPECT_EQ(editor_test::SheetTest::TextOf(*sheet, kCXResamplingCustomField), "44100");
  EXPECT_TRUE(mHandler.AreCmdsLocked());
  ExpectSheetLayout(*sheet);
  SaveScreenshots("EditorResamplingSheet", [](WindowRef inParent, CCommandHandler* inHandler) {
    CXResamplingDLG::ExecuteDialog(inParent, inHandler, CFSTR("CXResamplingDLG"));
  });
}

TEST_F(CXResamplingDLGTest, OKSendsTheChosenRateAndQualityAndTheNextSheetShowsThem) {
  struct Case {
    const char* name;
    SInt32 choice, preset, custom, quality;
    UInt32 sentRate;
    Shows next;
  };
  // With the radio at 1 the typed 32000 is ignored and item 5 gives 22050, which the next sheet
  // also shows in the custom field. With it at 2 the typed rate is clamped, 5000 to 8000, and the
  // preset picked is not stored: item 11 was chosen, yet the next sheet shows 8, the item from the
  // reset.
  const Case cases[] = {
      {"PresetItem5", 1, 5, 32000, 2, 22050, {1, 5, 22050, 2}},
      {"CustomBelowTheRangeHeldAt8000", 2, 11, 5000, 1, 8000, {2, 8, 8000, 1}},
      {"CustomAboveTheRangeHeldAt192000", 2, 1, 500000, 5, 192000, {2, 8, 192000, 5}},
      {"CustomInRangeLeavesThePresetItem", 2, 3, 37800, 4, 37800, {2, 8, 37800, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetChoices();
    mHandler.obeyed.clear();
    CXResamplingDLG* sheet = Open();
    ASSERT_NE(sheet, nullptr);
    Choose(*sheet, c.choice, c.preset, c.custom, c.quality);
    const auto sent = SentOnOK<CXResamplingDLG::ResampleMsg>(*sheet, kCXResampleCommand);
    EXPECT_EQ(sent.mSampleRate, c.sentRate);
    EXPECT_EQ(sent.mQuality, c.quality);
    CXResamplingDLG* next = Open();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(What(*next), c.next);
    Press(*next, editor_test::kCancelButton);
  }
}

TEST_F(CXResamplingDLGTest, CancelSendsNothingAndKeepsTheLastOKsChoices) {
  CXResamplingDLG* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Choose(*sheet, 1, 5, 44100, 2);
  Press(*sheet, editor_test::kOKButton);
  // The first OK's command is dropped so that the list below can only hold something sent after
  // it.
  mHandler.obeyed.clear();
  sheet = Open();
  ASSERT_NE(sheet, nullptr);
  // All four values differ from those stored by the OK, so any one leaking through Cancel would
  // show.
  Choose(*sheet, 2, 10, 12000, 5);
  Press(*sheet, editor_test::kCancelButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  sheet = Open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(What(*sheet), (Shows{1, 5, 22050, 2}));
}

TEST_F(CXResamplingDLGTest, AWindowTheNibDoesNotHoldOpensNothing) {
  // Any error will do; what counts is that neither a sheet nor a lock remains.
  EXPECT_NE(CXResamplingDLG::ExecuteDialog(mParent, &mHandler, CFSTR("No Such Sheet")), 0);
  EXPECT_FALSE(SheetShown());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
}

}  // namespace
