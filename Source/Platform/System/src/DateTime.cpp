/*
 * Converts between Unix seconds, 32-bit local seconds counted from 1904, date records and a UTC
 * form with 48 bits of seconds and a 16-bit fraction. Everything that needs the current time goes
 * through one reader, which returns either the system clock or a time pinned by tests. Local
 * results come from adding the UTC offset first and then using the zone-free library calls, so the
 * zone is not applied twice.
 */
#include "System/DateTime.h"

#include <time.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "SystemInternal.h"
#include "System/Testing/SystemTesting.h"

namespace platform::system {
namespace {

// Guards the three values below as a set, so a reader cannot pair new seconds with an old offset.
std::mutex sWallMutex;
bool sWallFixed = false;
SInt64 sWallSeconds = 0;
SInt32 sWallOffset = 0;

// One snapshot of the clock: Unix seconds in UTC, with the offset to add for local time.
struct WallNow {
  SInt64 seconds;
  UInt32 nanoseconds;
  SInt32 offset;
};

WallNow ReadWall() {
  {
    std::lock_guard<std::mutex> lock(sWallMutex);
    if (sWallFixed) return {sWallSeconds, 0, sWallOffset};
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  const time_t seconds = now.tv_sec;
  // Needed only for tm_gmtoff, which includes daylight saving in force at that moment.
  localtime_r(&seconds, &local);
  return {static_cast<SInt64>(now.tv_sec), static_cast<UInt32>(now.tv_nsec), static_cast<SInt32>(local.tm_gmtoff)};
}

void FillRecord(const tm& t, DateTimeRec* d) {
  // The library counts years from 1900 and months and weekdays from 0; the record holds the full
  // year and counts from 1, making Sunday 1.
  d->year = static_cast<SInt16>(t.tm_year + 1900);
  d->month = static_cast<SInt16>(t.tm_mon + 1);
  d->day = static_cast<SInt16>(t.tm_mday);
  d->hour = static_cast<SInt16>(t.tm_hour);
  d->minute = static_cast<SInt16>(t.tm_min);
  d->second = static_cast<SInt16>(t.tm_sec);
  d->dayOfWeek = static_cast<SInt16>(t.tm_wday + 1);
}

// The broken-down form of local seconds since 1970 (the offset already applied).
void BreakDown(SInt64 localUnixSeconds, DateTimeRec* d) {
  const time_t seconds = static_cast<time_t>(localUnixSeconds);
  tm t{};
  gmtime_r(&seconds, &t);
  FillRecord(t, d);
}

}  // namespace

double WallClockSeconds() {
  const WallNow now = ReadWall();
  return static_cast<double>(now.seconds) + static_cast<double>(now.nanoseconds) * 1e-9;
}

SInt32 LocalUTCOffset() { return ReadWall().offset; }

UTCDateTime MakeUTCDateTime(SInt64 unixSeconds, UInt32 nanoseconds) {
  UTCDateTime result{};
  const SInt64 since1904 = unixSeconds + kSecondsFrom1904To1970;
  // Times before 1904 collapse to zero, and those past 48 bits saturate to the largest value
  // instead of wrapping.
  if (since1904 < 0) return result;
  if (since1904 >= (SInt64{1} << 48)) {
    result.highSeconds = 0xFFFF;
    result.lowSeconds = 0xFFFFFFFF;
    result.fraction = 0xFFFF;
    return result;
  }
  result.highSeconds = static_cast<UInt16>(since1904 >> 32);
  result.lowSeconds = static_cast<UInt32>(since1904);
  // Keeps the fraction within 16 bits: 999999999 scales to 65535, but 1000000000 would give 65536
  // and be stored as 0.
  if (nanoseconds > 999999999) nanoseconds = 999999999;
  result.fraction = static_cast<UInt16>(UInt64{nanoseconds} * 65536 / 1000000000);
  return result;
}

void UTCDateTimeToUnix(const UTCDateTime& dateTime, SInt64* unixSeconds, UInt32* nanoseconds) {
  const SInt64 since1904 = (SInt64{dateTime.highSeconds} << 32) | dateTime.lowSeconds;
  if (unixSeconds) *unixSeconds = since1904 - kSecondsFrom1904To1970;
  // Half a second is stored as 32768 and comes back as 500000000. Both directions truncate, so a
  // round trip can lose up to about 15 microseconds.
  if (nanoseconds) *nanoseconds = static_cast<UInt32>(UInt64{dateTime.fraction} * 1000000000 / 65536);
}

UTCDateTime CurrentUTCDateTime() {
  const WallNow now = ReadWall();
  return MakeUTCDateTime(now.seconds, now.nanoseconds);
}

namespace internal {

void ResetDateTimeForTesting() {
  std::lock_guard<std::mutex> lock(sWallMutex);
  // Clearing the flag is enough, because the pinned seconds and offset are read only while it is
  // set.
  sWallFixed = false;
}

}  // namespace internal
}  // namespace platform::system

using namespace platform::system;

void GetDateTime(UInt32* secs) {
  if (secs == nullptr) return;
  const WallNow now = ReadWall();
  // Wraps modulo 2^32 (in 2040), as the classic clock does.
  *secs = static_cast<UInt32>(static_cast<UInt64>(now.seconds + kSecondsFrom1904To1970 + now.offset));
}

void GetTime(DateTimeRec* d) {
  if (d == nullptr) return;
  const WallNow now = ReadWall();
  BreakDown(now.seconds + now.offset, d);
}

void SecondsToDate(UInt32 secs, DateTimeRec* d) {
  if (d == nullptr) return;
  // Widening to 64 bits first lets dates before 1970 become negative Unix seconds instead of
  // wrapping.
  BreakDown(static_cast<SInt64>(secs) - kSecondsFrom1904To1970, d);
}

// Reverses SecondsToDate and ignores dayOfWeek. timegm normalises fields that are out of range, so
// month 13 of 2023 counts as January 2024.
void DateToSeconds(const DateTimeRec* d, UInt32* secs) {
  if (d == nullptr || secs == nullptr) return;
  tm t{};
  t.tm_year = d->year - 1900;
  t.tm_mon = d->month - 1;
  t.tm_mday = d->day;
  t.tm_hour = d->hour;
  t.tm_min = d->minute;
  t.tm_sec = d->second;
  const SInt64 unixSeconds = static_cast<SInt64>(timegm(&t));
  *secs = static_cast<UInt32>(static_cast<UInt64>(unixSeconds + kSecondsFrom1904To1970));
}

namespace SystemTesting {

// While pinned, the clock does not advance and its nanoseconds read as zero, until
// UseRealWallClock is called.
void SetWallClock(SInt64 unixSeconds, SInt32 utcOffsetSeconds) {
  std::lock_guard<std::mutex> lock(sWallMutex);
  sWallFixed = true;
  sWallSeconds = unixSeconds;
  sWallOffset = utcOffsetSeconds;
}

void UseRealWallClock() { platform::system::internal::ResetDateTimeForTesting(); }

}  // namespace SystemTesting
