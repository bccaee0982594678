// Dates: local seconds since 1904-01-01 (the classic clock, wrapping in 2040), the broken-down local
// time, and the UTC date-time of the File Manager (48-bit seconds since 1904 UTC, 16-bit fraction).
#pragma once

#include "System/MacTypes.h"

#pragma pack(push, 2)
struct DateTimeRec {
  SInt16 year;
  SInt16 month;      // 1..12
  SInt16 day;        // 1..31
  SInt16 hour;
  SInt16 minute;
  SInt16 second;
  SInt16 dayOfWeek;  // 1 = Sunday
};

struct UTCDateTime {
  UInt16 highSeconds;
  UInt32 lowSeconds;
  UInt16 fraction;  // 1/65536 s
};
#pragma pack(pop)
static_assert(sizeof(DateTimeRec) == 14);
static_assert(sizeof(UTCDateTime) == 8);

typedef DateTimeRec* DateTimeRecPtr;
typedef UTCDateTime* UTCDateTimePtr;

// Local time in seconds since 1904-01-01 00:00.
void GetDateTime(UInt32* secs);
// The local date and time now.
void GetTime(DateTimeRec* d);
// Local seconds since 1904 to and from the broken-down form (no time zone applied).
void SecondsToDate(UInt32 secs, DateTimeRec* d);
void DateToSeconds(const DateTimeRec* d, UInt32* secs);

namespace platform::system {

// Seconds between 1904-01-01 and 1970-01-01.
inline constexpr SInt64 kSecondsFrom1904To1970 = 2082844800;

// The wall clock (seconds since 1970-01-01 UTC, with fraction) and the local offset from UTC in
// seconds at that time; both follow SystemTesting::SetWallClock in tests.
double WallClockSeconds();
SInt32 LocalUTCOffset();

// A UTC date-time from Unix time; times before 1904 give 0, times beyond the 48 bits the largest value.
UTCDateTime MakeUTCDateTime(SInt64 unixSeconds, UInt32 nanoseconds);
// Unix time (seconds and nanoseconds) of a UTC date-time.
void UTCDateTimeToUnix(const UTCDateTime& dateTime, SInt64* unixSeconds, UInt32* nanoseconds);
// Now as a UTC date-time.
UTCDateTime CurrentUTCDateTime();

}  // namespace platform::system
