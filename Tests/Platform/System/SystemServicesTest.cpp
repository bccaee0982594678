/*
 * Covers Gestalt, the clock and date conversions, pointer and handle memory, and the lookup of the
 * main bundle's root. SystemTesting supplies what these services would otherwise take from the
 * machine, such as a fixed wall clock or a chosen Gestalt answer, so exact numbers can be
 * expected. Chosen Gestalt answers hold until Reset brings the defaults back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "System/DateTime.h"
#include "System/Gestalt.h"
#include "System/MacMemory.h"
#include "System/MainBundle.h"
#include "System/Testing/SystemTesting.h"

namespace {

TEST(Gestalt, AnswersAsMacOSXWithoutPowerPC) {
  SInt32 response = 0;
  EXPECT_EQ(Gestalt('sysv', &response), noErr);
  EXPECT_EQ(response, 0x1049);
  EXPECT_EQ(Gestalt('fs  ', &response), noErr);
  // Only this bit is checked, so the other bits of the answer may change freely.
  EXPECT_NE(response & (1 << 14), 0);
  for (OSType selector : {OSType('ppcf'), OSType('bbox'), OSType('zzzz')}) {
    // 77 is a marker: an unknown selector must return its error and leave the response untouched.
    response = 77;
    EXPECT_EQ(Gestalt(selector, &response), gestaltUndefSelectorErr);
    EXPECT_EQ(response, 77);
  }
  EXPECT_EQ(Gestalt('sysv', nullptr), paramErr);
}

TEST(Gestalt, TestsChooseTheAnswers) {
  SystemTesting::SetGestalt('sysv', 0x1028);
  // The third argument is the error to return; -5551 is gestaltUndefSelectorErr, so the selector
  // stays undefined.
  SystemTesting::SetGestalt('ppcf', 0, -5551);
  SystemTesting::SetGestalt('bbox', 1);
  SInt32 response = 0;
  EXPECT_EQ(Gestalt('sysv', &response), noErr);
  EXPECT_EQ(response, 0x1028);
  EXPECT_EQ(Gestalt('ppcf', &response), gestaltUndefSelectorErr);
  EXPECT_EQ(Gestalt('bbox', &response), noErr);
  EXPECT_EQ(response, 1);
  SystemTesting::Reset();
  EXPECT_EQ(Gestalt('sysv', &response), noErr);
  EXPECT_EQ(response, 0x1049);
}

TEST(DateTime, SecondsSince1904InLocalTime) {
  // 2024-02-29 12:34:56 UTC, a Thursday, in a zone one hour ahead.
  SystemTesting::SetWallClock(1709210096, 3600);
  UInt32 seconds = 0;
  GetDateTime(&seconds);
  // 2082844800 is the number of seconds from 1904 to 1970. The zone's 3600 is added because this
  // clock counts local time, which is why the hour below is 13 and not 12.
  EXPECT_EQ(seconds, 1709210096u + 2082844800u + 3600u);
  DateTimeRec d{};
  GetTime(&d);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.hour, 13);
  EXPECT_EQ(d.minute, 34);
  EXPECT_EQ(d.second, 56);
  // Days count from Sunday as 1, so Thursday is 5.
  EXPECT_EQ(d.dayOfWeek, 5);
  UInt32 back = 0;
  DateToSeconds(&d, &back);
  // The record already holds local time, so converting it back must not add the zone again.
  EXPECT_EQ(back, seconds);
  DateTimeRec start{};
  SecondsToDate(0, &start);
  EXPECT_EQ(start.year, 1904);
  EXPECT_EQ(start.dayOfWeek, 6);  // 1904-01-01 was a Friday
}

TEST(DateTime, ClassicClockWrapsIn2040) {
  SystemTesting::SetWallClock(2212122496, 0);  // 2040-02-06 06:28:16 UTC = 2^32 s after 1904
  // Starts at 1 so that the zero proves a write: 2212122496 + 2082844800 is exactly 2^32, which
  // leaves 0 in 32 bits.
  UInt32 seconds = 1;
  GetDateTime(&seconds);
  EXPECT_EQ(seconds, 0u);
}

TEST(DateTime, UTCDateTimeRoundTrips) {
  const UTCDateTime t = platform::system::MakeUTCDateTime(1709210096, 500000000);
  EXPECT_EQ(UInt16(t.highSeconds), 0);
  EXPECT_EQ(UInt32(t.lowSeconds), 1709210096u + 2082844800u);
  // The fraction counts 1/65536 of a second, so half a second is 32768, or 0x8000. It converts
  // back without loss; a count of nanoseconds that falls between two steps could not.
  EXPECT_EQ(UInt16(t.fraction), 0x8000);
  SInt64 seconds = 0;
  UInt32 nanoseconds = 0;
  platform::system::UTCDateTimeToUnix(t, &seconds, &nanoseconds);
  EXPECT_EQ(seconds, 1709210096);
  EXPECT_EQ(nanoseconds, 500000000u);
  // Beyond 2040 the seconds need the high word.
  EXPECT_EQ(UInt16(platform::system::MakeUTCDateTime(2212122496, 0).highSeconds), 1);
  // One second before 1904 gives -2082844801 + 2082844800 = -1, which is held at zero instead of
  // wrapping to a huge unsigned count.
  const UTCDateTime before1904 = platform::system::MakeUTCDateTime(-2082844801, 0);
  EXPECT_EQ(UInt32(before1904.lowSeconds), 0u);
  EXPECT_EQ(UInt16(before1904.highSeconds), 0);
}

TEST(MacMemory, PointersAndHandles) {
  Ptr p = NewPtrClear(16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetPtrSize(p), 16u);
  EXPECT_EQ(p[15], 0);
  DisposePtr(p);
  DisposePtr(nullptr);

  Handle h = nullptr;
  ASSERT_EQ(PtrToHand("abc", &h, 3), noErr);
  EXPECT_EQ(GetHandleSize(h), 3u);
  SetHandleSize(h, 6);
  EXPECT_EQ(MemError(), noErr);
  // Resizing may move the block, so *h is read again here; the first three bytes must survive the
  // growth.
  EXPECT_EQ(std::memcmp(*h, "abc", 3), 0);
  std::memcpy(*h + 3, "def", 3);
  // The source lies inside the block that grows from 6 to 8 bytes and may move, so the old pointer
  // cannot be relied on after the resize. The two bytes at *h + 1 are "bc".
  ASSERT_EQ(PtrAndHand(*h + 1, h, 2), noErr);  // appending a part of its own data
  EXPECT_EQ(GetHandleSize(h), 8u);
  EXPECT_EQ(std::string(*h, 8), "abcdefbc");
  Handle copy = h;
  // HandToHand replaces the handle in its argument with the duplicate, so h has to be kept in a
  // variable of its own.
  ASSERT_EQ(HandToHand(&copy), noErr);
  EXPECT_NE(copy, h);
  EXPECT_EQ(std::string(*copy, 8), "abcdefbc");
  DisposeHandle(copy);
  DisposeHandle(h);

  Handle empty = NewHandle(0);
  ASSERT_NE(empty, nullptr);
  // A handle of size zero still points to a non-null block pointer.
  EXPECT_NE(*empty, nullptr);
  EXPECT_EQ(GetHandleSize(empty), 0u);
  DisposeHandle(empty);

  EXPECT_EQ(GetHandleSize(nullptr), 0u);
  // A size of 0 is also the answer for an empty handle; MemError tells the two apart.
  EXPECT_EQ(MemError(), nilHandleErr);
  EXPECT_EQ(PtrToHand(nullptr, &h, 4), paramErr);
}

class MainBundleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    mDir = std::filesystem::temp_directory_path() / ("tph-bundle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(mDir / "Resources");
  }
  void TearDown() override { std::filesystem::remove_all(mDir); }
  std::filesystem::path mDir;
};

TEST_F(MainBundleTest, TheTestOverrideComesFirst) {
  SystemTesting::SetMainBundleRoot(mDir.string());
  EXPECT_EQ(platform::system::MainBundleRoot(), mDir.string());
  SystemTesting::SetMainBundleRoot("");
  // An empty root that was set is expected back as the answer, not replaced by the executable's
  // folder.
  EXPECT_EQ(platform::system::MainBundleRoot(), "");
}

TEST_F(MainBundleTest, TheBuildPutsTheExecutableInTheBundle) {
  // Test executables run from <build>/Tessaphon/bin; the bundle root is <build>/Tessaphon once the
  // build has copied Resources/ (with its Info.txt) there.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
  // The first parent_path() gives the bin folder, the second the root above it.
  const std::filesystem::path root = executable.parent_path().parent_path();
  const std::string found = platform::system::MainBundleRoot();
  // Decided at run time, so the test holds whether or not Resources/ has been copied. Without
  // Info.txt the folder must not be taken for a bundle, and what is found instead is left open.
  if (std::filesystem::exists(root / "Resources" / "Info.txt")) {
    EXPECT_EQ(found, root.string());
  } else {
    EXPECT_NE(found, root.string());
  }
}

}  // namespace
