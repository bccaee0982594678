// The values and texts of the editor's sheets: levels, clock texts and durations, file facts, tempo texts,
// preset rates and the insert-silence conversions, with the values from outside that are out of range or
// not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Editor/Sheets/CEditorSheetValues.h"

namespace {

using V = CEditorSheetValues;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The text is worked out while the suite's parameters are built, before the test body runs, so a
// row holds the finished string and the body only compares it.
struct TextCase {
  const char* name;
  std::string shown;
  const char* expected;
};
// Makes a failure print the row's name. Googletest finds this overload through the argument's
// type, so it must stay in the namespace of TextCase.
void PrintTo(const TextCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class SheetTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SheetTextTest, ShowsTheValueAsTheSheetWritesIt) { EXPECT_EQ(GetParam().shown, GetParam().expected); }

// Decibels are 20 x log10 of the magnitude: -0.5 gives -6.02 and 0.25 gives -12.04, while the
// linear text keeps its sign. Zero has no finite logarithm and is written as -400.00, as are NaN
// and infinity. The lambda turns each row's name into part of the test's name, so names must be
// unique within a suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, SheetTextTest,
    ::testing::Values(TextCase{"SilentPeak", V::Fixed(0.0, 2), "0.00"},
                      TextCase{"SilentDecibels", V::Decibels(0.0), "-400.00"},
                      TextCase{"NegativePeakLinear", V::Fixed(-0.5, 2), "-0.50"},
                      TextCase{"NegativePeakDecibelsOfItsMagnitude", V::Decibels(-0.5), "-6.02"},
                      TextCase{"QuarterRMSPercent", V::Percent(0.25), "25.00"},
                      TextCase{"QuarterRMSDecibels", V::Decibels(0.25), "-12.04"},
                      TextCase{"RatioSixDecimals", V::Fixed(0.0001234, 6), "0.000123"},
                      TextCase{"NaNLinearShowsZero", V::Fixed(kNaN, 2), "0.00"},
                      TextCase{"InfinitePercentShowsZero", V::Percent(kInf), "0.00"},
                      TextCase{"NaNDecibelsShowSilence", V::Decibels(kNaN), "-400.00"},
                      TextCase{"InfiniteDecibelsShowSilence", V::Decibels(-kInf), "-400.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Milliseconds are cut, not rounded: 22049 frames at 44100 Hz are 499.98 ms and show 499. The
// largest frame count at 8000 Hz lasts 536870.911 s, and its frames x 1000 no longer fit in 32
// bits. Hours widen past two digits rather than wrapping.
INSTANTIATE_TEST_SUITE_P(
    Times, SheetTextTest,
    ::testing::Values(TextCase{"OneSecondAt44100", V::DurationClock(44100, 44100), "00:00:01:000"},
                      TextCase{"OneAndAHalfSecondsKeepTheirMilliseconds", V::DurationClock(66150, 44100), "00:00:01:500"},
                      TextCase{"UnderASecond", V::DurationClock(22049, 44100), "00:00:00:499"},
                      TextCase{"FullFileAtTheLowestRate", V::DurationClock(0xFFFFFFFFull, 8000), "149:07:50:911"},
                      TextCase{"RateZeroShowsZero", V::DurationClock(44100, 0), "00:00:00:000"},
                      TextCase{"HundredsOfHoursKeepEveryDigit", V::Clock(0xFFFFFFFFull), "1193:02:47:295"},
                      TextCase{"ClockOfMilliseconds", V::Clock(3723004), "01:02:03:004"}),
    [](const auto& info) { return std::string(info.param.name); });

// Codes and numbers without a name have their own fallback: "-" for a file type, the plain number
// for channels, OFF for a loop type outside 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    FileFacts, SheetTextTest,
    ::testing::Values(TextCase{"AIFF", V::FileType('AIFF'), "AIFF"}, TextCase{"SoundDesigner", V::FileType('Sd2f'), "SDII"},
                      TextCase{"WAVE", V::FileType('WAVE'), "WAVE"}, TextCase{"OtherType", V::FileType('AIFC'), "-"},
                      TextCase{"Mono", V::Channels(1), "Mono"}, TextCase{"Stereo", V::Channels(2), "Stereo"},
                      TextCase{"SixChannels", V::Channels(6), "6"}, TextCase{"NoChannels", V::Channels(0), "0"},
                      TextCase{"Forward", V::LoopType(0), "Forward"}, TextCase{"Alternate", V::LoopType(1), "Alternate"},
                      TextCase{"Reverse", V::LoopType(2), "Reverse"}, TextCase{"NoLoop", V::LoopType(3), "OFF"},
                      TextCase{"NegativeLoopType", V::LoopType(-1), "OFF"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tempo is beats x 60 x rate / frames: 4 x 60 x 44100 / 88200 = 120. A length of 0 frames
// would divide by zero, so it has to come out as 0.000.
INSTANTIATE_TEST_SUITE_P(
    Tempi, SheetTextTest,
    ::testing::Values(TextCase{"OneBarOfFourInTwoSeconds", V::Tempo(V::BeatsTempo(44100, 4, 88200)), "120.000"},
                      TextCase{"NineBeatsInOneSecond", V::Tempo(V::BeatsTempo(44100, 9, 44100)), "540.000"},
                      TextCase{"ThousandthsKeepTheirLeadingZero", V::Tempo(120.049), "120.049"},
                      TextCase{"HalfBeat", V::Tempo(98.5), "98.500"},
                      TextCase{"NoLength", V::Tempo(V::BeatsTempo(44100, 4, 0)), "0.000"},
                      TextCase{"NaN", V::Tempo(kNaN), "0.000"},
                      TextCase{"Infinite", V::Tempo(kInf), "0.000"},
                      TextCase{"HugeBeyond32Bits", V::Tempo(V::BeatsTempo(192000, 99900, 1)), "1150848000000.000"},
                      TextCase{"HeldAtItsLargest", V::Tempo(1e300), "1000000000000000.000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CEditorSheetValues, RatesAreWholeHertzHeldInTheirRange) {
  EXPECT_EQ(V::WholeHertz(22050.5), 22050u);
  EXPECT_EQ(V::WholeHertz(0.0), 0u);
  EXPECT_EQ(V::WholeHertz(0.9), 0u);
  // Converting a negative, NaN or too large floating value to an unsigned integer is undefined in
  // C++, so these must be caught before the cast.
  EXPECT_EQ(V::WholeHertz(-44100.0), 0u);
  EXPECT_EQ(V::WholeHertz(kNaN), 0u);
  EXPECT_EQ(V::WholeHertz(1e12), 0xFFFFFFFFu);
  EXPECT_EQ(V::WholeHertz(kInf), 0xFFFFFFFFu);
}

TEST(CEditorSheetValues, PresetItemsGiveTheirRatesAndAnyOtherItem44100) {
  const UInt32 rates[] = {8000, 11025, 15000, 16000, 22050, 30000, 32000, 44100, 48000, 96000, 192000};
  // Items count from 1, the array from 0.
  for (SInt32 item = 1; item <= 11; ++item) EXPECT_EQ(V::PresetSampleRate(item), rates[item - 1]) << item;
  EXPECT_EQ(V::PresetSampleRate(0), 44100u);
  EXPECT_EQ(V::PresetSampleRate(12), 44100u);
  EXPECT_EQ(V::PresetSampleRate(-5), 44100u);
}

TEST(CEditorSheetValues, SilenceFieldsConvertTruncatedAndHeldInTheirRange) {
  EXPECT_EQ(V::FieldMSecToFrames(1000, 44100), 44100);
  EXPECT_EQ(V::FramesToFieldMSec(22050, 44100), 500);
  EXPECT_EQ(V::FramesToFieldMSec(1, 44100), 0);
  EXPECT_EQ(V::FieldMSecToFrames(1, 44100), 44);
  EXPECT_EQ(V::FramesToFieldMSec(44100, 0), 0);
  EXPECT_EQ(V::FieldMSecToFrames(1000, 0), 0);
  EXPECT_EQ(V::FramesToFieldMSec(-5, 44100), 0);
  // At 1 Hz the largest frame count is far more milliseconds than the time field holds.
  EXPECT_EQ(V::FramesToFieldMSec(0x7FFFFFFF, 8000), 268435455);
  EXPECT_EQ(V::FramesToFieldMSec(0x7FFFFFFF, 1), 0x7FFFFFFF);
  EXPECT_EQ(V::FieldMSecToFrames(0x7FFFFFFF, 192000), 0x7FFFFFFF);
  // The largest product of the two arguments, (2^31 - 1) x (2^32 - 1), is just below 2^63, so it
  // still fits a signed 64-bit integer before the division by 1000; the result is then held at the
  // field's maximum.
  EXPECT_EQ(V::FieldMSecToFrames(0x7FFFFFFF, 0xFFFFFFFFu), 0x7FFFFFFF);
}

}  // namespace
