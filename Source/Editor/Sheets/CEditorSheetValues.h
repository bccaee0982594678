// The values and texts the editor's sheets show and send: fixed-point and decibel texts of levels, clock
// texts of milliseconds, durations of frame counts, the names of file types, channel counts and loop
// types (string list 6132 items 31 to 36 when present), the tempo text, the preset sample rates, and the
// conversions between frames and milliseconds of the insert-silence fields.
//
// Every value from outside (statistics, rates, counts) may be out of range or not a number: a level that
// is not finite shows as silence (0 linear, -400 dB), a rate that is not above 0 gives 0, and every
// product is taken in 64 bits and held in the range of its result, so no text ever reads "nan" or wraps.
#pragma once

#include <string>

#include "System/MacTypes.h"

enum : SInt16 { kEditorSheetStringList = 6132 };
enum : SInt16 {
  kEditorSheetMonoItem = 31,
  kEditorSheetStereoItem = 32,
  kEditorSheetForwardItem = 33,
  kEditorSheetAlternateItem = 34,
  kEditorSheetReverseItem = 35,
  kEditorSheetLoopOffItem = 36,
};

class CEditorSheetValues {
public:
  CEditorSheetValues() = delete;

  // The value with that many decimals (rounded as printf rounds); a value that is not finite shows 0.
  static std::string Fixed(double inValue, int inDecimals);
  // CNumericalUtilities::AmpTodB of the magnitude, 2 decimals: -400.00 for 0 and for a value that is not
  // finite.
  static std::string Decibels(double inAmplitude);
  // The value times 100, 2 decimals.
  static std::string Percent(double inValue);
  // "hh:mm:ss:mmm" (CClockStr255's format) of the milliseconds, every digit of the hours kept.
  static std::string Clock(UInt64 inMilliseconds);
  // frames x 1000 / rate in 64 bits, truncated; 0 for a rate of 0.
  static UInt64 DurationMSec(UInt64 inFrames, UInt32 inRate);
  // The clock text of a frame count's duration.
  static std::string DurationClock(UInt64 inFrames, UInt32 inRate);
  // A rate in hertz as a whole number: truncated, 0 for a rate not above 0 (or not a number), held at
  // the 32-bit maximum.
  static UInt32 WholeHertz(double inRate);

  // "AIFF" for 'AIFF', "SDII" for 'Sd2f', "WAVE" for 'WAVE', "-" for any other code.
  static std::string FileType(OSType inType);
  // 1 "Mono", 2 "Stereo" (items 31 and 32 of the list when present), any other count as the number.
  static std::string Channels(UInt32 inCount);
  // 0 "Forward", 1 "Alternate", 2 "Reverse", any other "OFF" (items 33 to 36 when present).
  static std::string LoopType(SInt32 inType);

  // The whole part of the tempo (truncated), a point and its thousandths (truncated) as three digits;
  // a tempo that is not finite or below 0 shows "0.000", one above 10^15 shows 10^15.
  static std::string Tempo(double inBpm);
  // The tempo of a number of beats over a length: sample rate x 60 x beats / frames (0 for 0 frames).
  static double BeatsTempo(UInt32 inRate, UInt64 inBeats, UInt32 inFrames);

  // The rate of a preset popup item (1 to 11: 8000 ... 192000), 44100 for any other item.
  static UInt32 PresetSampleRate(SInt32 inItem);

  // The insert-silence fields, both held in 0 .. 2^31 - 1: frames to milliseconds (frames x 1000 / rate,
  // truncated) and milliseconds to frames (ms x rate / 1000, truncated); 0 for a rate of 0.
  static SInt32 FramesToFieldMSec(SInt64 inFrames, UInt32 inRate);
  static SInt32 FieldMSecToFrames(SInt64 inMilliseconds, UInt32 inRate);

private:
  static std::string ListItemOr(SInt16 inItem, const char* inEnglish);
};
