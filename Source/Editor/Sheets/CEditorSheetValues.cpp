/*
 * Turns sample data into the text and numbers that the editor's sheets show. The functions keep no
 * state, and unusable input gives a plain value such as 0, "-" or a default instead of an error.
 * Number texts go through Fixed, Clock or Tempo; names come from a string list with English as the
 * fallback. Conversions to and from milliseconds drop the fraction, so a round trip can lose
 * frames.
 */
#include "Editor/Sheets/CEditorSheetValues.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"

namespace {

// Below 2^53, so a double still holds the whole part exactly and the cast to an integer in Tempo
// stays in range.
constexpr double kTempoMax = 1e15;
constexpr SInt64 kFieldMax = std::numeric_limits<SInt32>::max();

// Clips to 0 to 2147483647: -5 gives 0 and 3000000000 gives 2147483647.
SInt32 HoldInField(SInt64 inValue) {
  if (inValue < 0) return 0;
  return static_cast<SInt32>(inValue > kFieldMax ? kFieldMax : inValue);
}

}  // namespace

std::string CEditorSheetValues::Fixed(double inValue, int inDecimals) {
  if (!std::isfinite(inValue)) inValue = 0.0;
  // The largest double has 309 digits before the point, so sign, point and the two decimals used
  // in this file fit; snprintf would cut anything longer.
  char text[400];
  // A negative precision would count as none given and print six decimals, so it is raised to 0.
  std::snprintf(text, sizeof(text), "%.*f", inDecimals < 0 ? 0 : inDecimals, inValue);
  return text;
}

std::string CEditorSheetValues::Decibels(double inAmplitude) {
  // The sign is dropped, so -0.5 and 0.5 read the same.
  const double magnitude = std::isfinite(inAmplitude) ? std::fabs(inAmplitude) : 0.0;
  return Fixed(CNumericalUtilities::AmpTodB(static_cast<float>(magnitude)), 2);
}

std::string CEditorSheetValues::Percent(double inValue) { return Fixed(inValue * 100.0, 2); }

// Hours are the one part without a remainder step, so they grow past two digits instead of
// wrapping. 3723004 ms gives "01:02:03:004".
std::string CEditorSheetValues::Clock(UInt64 inMilliseconds) {
  // CClockStr255's format, without its cut at 12 characters: 100 hours and more keep every digit.
  char text[48];
  std::snprintf(text, sizeof(text), "%02llu:%02llu:%02llu:%03llu",
                static_cast<unsigned long long>(inMilliseconds / 3600000),
                static_cast<unsigned long long>(inMilliseconds / 60000 % 60),
                static_cast<unsigned long long>(inMilliseconds / 1000 % 60),
                static_cast<unsigned long long>(inMilliseconds % 1000));
  return text;
}

// Rounds down: 100 frames at 44100 give 2 ms, not 2.27. The branch for huge counts divides first
// and so answers in whole seconds.
UInt64 CEditorSheetValues::DurationMSec(UInt64 inFrames, UInt32 inRate) {
  if (inRate == 0) return 0;
  // Frames are at most 2^32 - 1 in a file, so the product stays far inside 64 bits; beyond that the
  // quotient is taken first.
  if (inFrames > std::numeric_limits<UInt64>::max() / 1000) return inFrames / inRate * 1000;
  return inFrames * 1000 / inRate;
}

std::string CEditorSheetValues::DurationClock(UInt64 inFrames, UInt32 inRate) {
  return Clock(DurationMSec(inFrames, inRate));
}

UInt32 CEditorSheetValues::WholeHertz(double inRate) {
  // Written as a negated test so that NaN, which fails every comparison, also gives 0.
  if (!(inRate > 0.0)) return 0;
  if (inRate >= double(std::numeric_limits<UInt32>::max())) return std::numeric_limits<UInt32>::max();
  return static_cast<UInt32>(inRate);
}

std::string CEditorSheetValues::FileType(OSType inType) {
  switch (inType) {
    case 'AIFF':
      return "AIFF";
    case 'Sd2f':
      return "SDII";
    case 'WAVE':
      return "WAVE";
    default:
      return "-";
  }
}

// The string is a Pascal string: byte 0 holds the length and the text starts at byte 1. The
// English word is used only when the lookup fails; an item that is found but empty stays empty.
std::string CEditorSheetValues::ListItemOr(SInt16 inItem, const char* inEnglish) {
  Str255 item;
  item[0] = 0;
  if (CResourceUtilities::GetStringByID(kEditorSheetStringList, inItem, item) != 0) return inEnglish;
  return std::string(reinterpret_cast<const char*>(item + 1), item[0]);
}

std::string CEditorSheetValues::Channels(UInt32 inCount) {
  if (inCount == 1) return ListItemOr(kEditorSheetMonoItem, "Mono");
  if (inCount == 2) return ListItemOr(kEditorSheetStereoItem, "Stereo");
  return std::to_string(inCount);
}

std::string CEditorSheetValues::LoopType(SInt32 inType) {
  switch (inType) {
    case 0:
      return ListItemOr(kEditorSheetForwardItem, "Forward");
    case 1:
      return ListItemOr(kEditorSheetAlternateItem, "Alternate");
    case 2:
      return ListItemOr(kEditorSheetReverseItem, "Reverse");
    default:
      return ListItemOr(kEditorSheetLoopOffItem, "OFF");
  }
}

std::string CEditorSheetValues::Tempo(double inBpm) {
  if (!std::isfinite(inBpm) || inBpm < 0.0) inBpm = 0.0;
  if (inBpm > kTempoMax) inBpm = kTempoMax;
  const double whole = std::trunc(inBpm);
  // Cuts instead of rounding: 98.0625 leaves 62.5 thousandths, kept as 62 and padded to "98.062".
  auto thousandths = static_cast<unsigned>((inBpm - whole) * 1000.0);
  if (thousandths > 999) thousandths = 999;
  char text[48];
  std::snprintf(text, sizeof(text), "%llu.%03u", static_cast<unsigned long long>(whole), thousandths);
  return text;
}

// Beats divided by the length in minutes: 4 beats in 88200 frames at 44100 are 44100 * 60 * 4 /
// 88200 = 120.
double CEditorSheetValues::BeatsTempo(UInt32 inRate, UInt64 inBeats, UInt32 inFrames) {
  if (inFrames == 0) return 0.0;
  return double(inRate) * 60.0 * double(inBeats) / double(inFrames);
}

// Items count from 1, so item 8 is 44100 and item 9 is 48000. The order of the table is the order
// of the items; a rate inserted in the middle shifts the ones after it.
UInt32 CEditorSheetValues::PresetSampleRate(SInt32 inItem) {
  static constexpr UInt32 kRates[] = {8000, 11025, 15000, 16000, 22050, 30000, 32000, 44100, 48000, 96000, 192000};
  if (inItem < 1 || inItem > SInt32(std::size(kRates))) return 44100;
  return kRates[inItem - 1];
}

// The result is rounded down, so 44099 frames at 44100 give 999 ms. It is held once more at the
// end, since a low rate can take it past the field's limit.
SInt32 CEditorSheetValues::FramesToFieldMSec(SInt64 inFrames, UInt32 inRate) {
  if (inRate == 0 || inFrames <= 0) return 0;
  // Both factors are held first, so the product fits in 64 bits.
  return HoldInField(HoldInField(inFrames) * SInt64{1000} / SInt64{inRate});
}

// Rounds down like its counterpart: 10 ms at 44100 are 441 frames, but 100 frames become 2 ms and
// come back as 88. A long time at a usual rate can exceed the field and is held at 2147483647.
SInt32 CEditorSheetValues::FieldMSecToFrames(SInt64 inMilliseconds, UInt32 inRate) {
  if (inRate == 0 || inMilliseconds <= 0) return 0;
  // Up to 2^31 x 2^32: the product is taken in 128 bits.
  const unsigned __int128 frames = static_cast<unsigned __int128>(HoldInField(inMilliseconds)) * inRate / 1000;
  return HoldInField(frames > static_cast<unsigned __int128>(kFieldMax) ? kFieldMax : static_cast<SInt64>(frames));
}
