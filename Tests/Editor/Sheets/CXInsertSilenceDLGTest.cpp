// The insert silence sheet: the two fields kept in step by the rate (no echo between them), what OK sends
// (an untouched sheet's length 0, the position given at opening), Cancel sending nothing, and a rate of 0.
#include <gtest/gtest.h>

#include <string>

#include "Editor/Sheets/CXInsertSilenceDLG.h"
#include "Editor/SheetTestSupport.h"

namespace {

using editor_test::Enter;

using CXInsertSilenceDLGTest = editor_test::SheetOf<CXInsertSilenceDLG, CXInsertSilenceDLG::InsertMsg>;

TEST_F(CXInsertSilenceDLGTest, EachFieldSetsTheOtherAndOKSendsThePositionAndLength) {
  struct Case {
    const char* name;
    bool time;  // typed into the time field, else into the frames field
    SInt32 typed;
    SInt32 frames;
    const char* timeText;
  };
  const Case cases[] = {
      {"OneSecondIsFrames", true, 1000, 44100, "00:00:01:000"},
      {"HalfASecondOfFrames", false, 22050, 22050, "00:00:00:500"},
      {"OneFrameTruncatesToZero", false, 1, 1, "00:00:00:000"},
      {"NegativeFramesHeldAtZero", false, -5, 0, "00:00:00:000"},
      {"LargestFrameCount", false, 0x7FFFFFFF, 0x7FFFFFFF, "13:31:35:774"},
      {"LargestTimeHeldInTheFramesField", true, 0x7FFFFFFF, 0x7FFFFFFF, "596:31:23:647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHandler.obeyed.clear();
    CXInsertSilenceDLG* sheet = Open(44100, 12345);
    ASSERT_NE(sheet, nullptr);
    Enter(c.time ? static_cast<CXEditNumCntrl*>(sheet->GetTimeField()) : sheet->GetFramesField(), c.typed);
    EXPECT_EQ(sheet->GetFramesField()->GetValue(), c.frames);
    EXPECT_EQ(TextOf(*sheet, kCXSilenceFramesField), std::to_string(c.frames));
    EXPECT_EQ(TextOf(*sheet, kCXSilenceTimeField), c.timeText);
    // The typed field keeps what was typed: nothing came back from the other.
    if (c.time) {
      EXPECT_EQ(sheet->GetTimeField()->GetValue(), c.typed);
    }
    const auto sent = SentOnOK<CXInsertSilenceDLG::InsertMsg>(*sheet, kCXInsertSilenceCommand);
    EXPECT_EQ(sent.mPosition, 12345u);
    EXPECT_EQ(sent.mLength, UInt32(c.frames));
  }
}

TEST_F(CXInsertSilenceDLGTest, AnUntouchedSheetShowsZeroAndSendsLengthZeroCancelNothing) {
  CXInsertSilenceDLG* sheet = Open(44100, 700);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(mHandler.AreCmdsLocked());
  EXPECT_EQ(TextOf(*sheet, kCXSilenceFramesField), "0");
  EXPECT_EQ(TextOf(*sheet, kCXSilenceTimeField), "00:00:00:000");
  ExpectSheetLayout(*sheet);
  SaveScreenshots("EditorInsertSilenceSheet", [this](WindowRef inParent, CCommandHandler* inHandler) {
    CXInsertSilenceDLG::ExecuteDialog(inParent, inHandler, 44100, 700);
    if (auto* shown = Shown<CXInsertSilenceDLG>()) Enter(shown->GetTimeField(), 1500);
  });
  Press(*sheet, editor_test::kOKButton);
  ASSERT_EQ(mHandler.obeyed.size(), 1u);
  EXPECT_EQ(mHandler.Param<CXInsertSilenceDLG::InsertMsg>().mLength, 0u);
  EXPECT_EQ(mHandler.Param<CXInsertSilenceDLG::InsertMsg>().mPosition, 700u);

  mHandler.obeyed.clear();
  sheet = Open(44100, 700);
  ASSERT_NE(sheet, nullptr);
  Enter(sheet->GetFramesField(), 44100);
  Press(*sheet, editor_test::kCancelButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
}

TEST_F(CXInsertSilenceDLGTest, ARateOf0OpensNothing) {
  EXPECT_EQ(CXInsertSilenceDLG::ExecuteDialog(mParent, &mHandler, 0, 0), SInt32(err_AssertFailed));
  EXPECT_FALSE(SheetShown());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
}

}  // namespace
