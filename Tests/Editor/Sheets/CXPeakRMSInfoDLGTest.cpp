// The Peak/RMS sheet on an editor-sized window: the texts of its fields for the statistics (silence,
// negative peaks, values that are not finite), the marker command on OK with the box on, and the box's
// state kept for the next sheet after OK and after Cancel.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Editor/Sheets/CXPeakRMSInfoDLG.h"
#include "Editor/SheetTestSupport.h"
#include "System/MacErrors.h"

namespace {

using editor_test::CRecordingHandler;

// Opens the sheet on the fixture's parent window through ExecuteDialog, then reads back its field
// texts, its box and the command that reaches the recording handler. The parameterised suite
// compares eight texts for each row of statistics; the plain tests press buttons and check the
// handler's lock, which is held while a sheet is up. A sheet takes its box from the global
// gCXPeakRMSInfoDLGAddMarker and leaves the box's last state there, so the fixture turns it on
// before and after each test. A parent shows one sheet at a time, so a sheet must be closed before
// the next can open.
class CXPeakRMSInfoDLGTest : public editor_test::SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    gCXPeakRMSInfoDLGAddMarker = true;
    mHandler.paramSize = sizeof(UInt32);
  }
  void TearDown() override {
    SheetTest::TearDown();
    gCXPeakRMSInfoDLGAddMarker = true;
  }
  CXPeakRMSInfoDLG* Open(UInt32 inFrame, UInt32 inMSec, float inPeak, float inRMS, UInt32 inClipped, float inRatio) {
    // A failed open is reported but does not stop here, since ASSERT needs a void function;
    // callers therefore check the returned pointer for null before using it.
    EXPECT_EQ(CXPeakRMSInfoDLG::ExecuteDialog(mParent, &mHandler, inFrame, inMSec, inPeak, inRMS, inClipped, inRatio), 0);
    return Shown<CXPeakRMSInfoDLG>();
  }
};

// One row: the arguments of Open, then the expected texts in the order of the control numbers in
// the test body, which skip 2105.
struct StatisticsCase {
  const char* name;
  UInt32 frame, msec;
  float peak, rms;
  UInt32 clipped;
  float ratio;
  // 2100, 2101, 2102, 2103, 2104, 2106, 2107, 2108
  const char* texts[8];
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const StatisticsCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class PeakRMSTextTest : public CXPeakRMSInfoDLGTest, public ::testing::WithParamInterface<StatisticsCase> {};

TEST_P(PeakRMSTextTest, TheFieldsShowTheStatistics) {
  const StatisticsCase& row = GetParam();
  CXPeakRMSInfoDLG* sheet = Open(row.frame, row.msec, row.peak, row.rms, row.clipped, row.ratio);
  ASSERT_NE(sheet, nullptr);
  const SInt32 numbers[] = {2100, 2101, 2102, 2103, 2104, 2106, 2107, 2108};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TextOf(*sheet, numbers[i]), row.texts[i]) << numbers[i];
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Decibels come from the magnitude, 20 x log10(0.5) = -6.02, while the linear peak keeps its sign;
// an RMS of 0.25 shows as 25.00 and -12.04. Zero has no finite logarithm, so -400.00 stands for
// silence, and NaN or infinity gives the same texts. The largest position, 4294967295 ms, is 1193
// h 2 min 47 s 295 ms: the hours run past two digits and nothing turns negative.
INSTANTIATE_TEST_SUITE_P(
    Statistics, PeakRMSTextTest,
    ::testing::Values(
        StatisticsCase{"Silence", 0, 0, 0.0f, 0.0f, 0, 0.0f,
                       {"0", "00:00:00:000", "0.00", "-400.00", "0.00", "-400.00", "0", "0.000000"}},
        StatisticsCase{"NegativePeakOneSecondIn", 44100, 1000, -0.5f, 0.25f, 3, 0.125f,
                       {"44100", "00:00:01:000", "-0.50", "-6.02", "25.00", "-12.04", "3", "0.125000"}},
        StatisticsCase{"LargestPositionBeyondTheClock", 0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f, 1.0f, 0xFFFFFFFFu, 1.0f,
                       {"4294967295", "1193:02:47:295", "1.00", "0.00", "100.00", "0.00", "4294967295", "1.000000"}},
        StatisticsCase{"NotFiniteShownAsSilence", 10, 0, kNaN, kInf, 0, kNaN,
                       {"10", "00:00:00:000", "0.00", "-400.00", "0.00", "-400.00", "0", "0.000000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CXPeakRMSInfoDLGTest, OKWithTheBoxOnSendsThePeakFrameAndTheBoxStateOutlivesTheSheet) {
  struct Case {
    const char* name;
    bool boxOn;
    SInt32 button;
    bool sends;
  };
  const Case cases[] = {
      {"OnOK", true, editor_test::kOKButton, true},
      {"OnCancel", true, editor_test::kCancelButton, false},
      {"OffOK", false, editor_test::kOKButton, false},
      {"OffCancel", false, editor_test::kCancelButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHandler.obeyed.clear();
    // The flag starts opposite to the state the case wants, so the box really has to change and
    // the check of the flag after closing cannot pass on its old value.
    gCXPeakRMSInfoDLGAddMarker = !c.boxOn;  // the user changes it this time
    CXPeakRMSInfoDLG* sheet = Open(44100, 1000, 0.5f, 0.1f, 0, 0.0f);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(mHandler.AreCmdsLocked());
    ASSERT_NE(sheet->GetAddMarkerCheckBox(), nullptr);
    EXPECT_EQ(sheet->GetAddMarkerCheckBox()->GetValue(), c.boxOn ? 0 : 1);
    sheet->GetAddMarkerCheckBox()->SetValue(c.boxOn ? 1 : 0);
    Press(*sheet, c.button);
    EXPECT_FALSE(SheetShown());
    EXPECT_FALSE(mHandler.AreCmdsLocked());
    // Asserted, because obeyed[0] below would read past the end of an empty list.
    ASSERT_EQ(mHandler.obeyed.size(), c.sends ? 1u : 0u);
    if (c.sends) {
      EXPECT_EQ(mHandler.obeyed[0].command, kCXPeakRMSAddMarkerCommand);
      EXPECT_FALSE(mHandler.obeyed[0].locked);
      EXPECT_EQ(mHandler.Param<UInt32>(), 44100u);
    }
    // Cancel drops the command but keeps the box: in OnCancel the flag goes from false to true
    // with nothing sent.
    EXPECT_EQ(bool(gCXPeakRMSInfoDLGAddMarker), c.boxOn);
    // The next sheet opens with the box as this one left it.
    CXPeakRMSInfoDLG* next = Open(1, 0, 0.0f, 0.0f, 0, 0.0f);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetAddMarkerCheckBox()->GetValue(), c.boxOn ? 1 : 0);
    Press(*next, editor_test::kCancelButton);
  }
}

TEST_F(CXPeakRMSInfoDLGTest, ASheetThatCannotBeShownIsNotLeftBehind) {
  CXPeakRMSInfoDLG* first = Open(1, 0, 0.0f, 0.0f, 0, 0.0f);
  ASSERT_NE(first, nullptr);
  // The window shows a sheet already; a window that is no window.
  EXPECT_EQ(CXPeakRMSInfoDLG::ExecuteDialog(mParent, &mHandler, 2, 0, 0, 0, 0, 0), SInt32(windowWrongStateErr));
  EXPECT_EQ(Shown<CXPeakRMSInfoDLG>(), first);
  EXPECT_EQ(CXPeakRMSInfoDLG::ExecuteDialog(nullptr, &mHandler, 2, 0, 0, 0, 0, 0), SInt32(windowWrongStateErr));
  // Failed opens must not give back the lock that the first sheet still holds.
  EXPECT_TRUE(mHandler.AreCmdsLocked());
  EXPECT_EQ(first->GetPeakFrame(), 1u);
  Press(*first, editor_test::kCancelButton);
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  EXPECT_EQ(TBTest::Windows().size(), 1u);  // the parent alone
}

TEST_F(CXPeakRMSInfoDLGTest, ANullHandlerOpensNothing) {
  EXPECT_EQ(CXPeakRMSInfoDLG::ExecuteDialog(mParent, nullptr, 0, 0, 0, 0, 0, 0), SInt32(err_NilPointer));
  EXPECT_FALSE(SheetShown());
}

TEST_F(CXPeakRMSInfoDLGTest, LayoutAndScreenshots) {
  CXPeakRMSInfoDLG* sheet = Open(66150, 1500, -0.891f, 0.2512f, 12, 0.000091f);
  ASSERT_NE(sheet, nullptr);
  ExpectSheetLayout(*sheet);
  SaveScreenshots("EditorPeakRMSSheet", [](WindowRef inParent, CCommandHandler* inHandler) {
    CXPeakRMSInfoDLG::ExecuteDialog(inParent, inHandler, 66150, 1500, -0.891f, 0.2512f, 12, 0.000091f);
  });
}

}  // namespace
