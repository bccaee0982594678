// The CUE sheet of a disc image: one BINARY file of raw CD audio, its tracks with their flags, ISRCs,
// pregaps and starts. Write makes the text the image burner stores; Read takes such a text back, and
// refuses anything it cannot vouch for with a reason.
//
// Times in the text are mm:ss:ff at 75 frames a second, counted from the start of the file. The first
// track's pregap is never in the file: it is two seconds at least, and only what exceeds two seconds is
// written (PREGAP). A later track's pregap is in the file, before its INDEX 01 (INDEX 00).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CueSheet {

inline constexpr uint32_t kBlocksPerSecond = 75;
inline constexpr uint32_t kMinimumFirstPregap = 150;
inline constexpr uint32_t kMaximumTracks = 99;

struct Track {
  std::string isrc;            // 12 characters, or empty
  bool copyPermitted = false;  // FLAGS DCP
  bool preEmphasis = false;    // FLAGS PRE
  uint32_t pregapBlocks = 0;   // first track: the whole pregap (150 or more); later: INDEX 00 to INDEX 01
  uint64_t startBlock = 0;     // INDEX 01 in the file (0 for the first track)
};

struct Sheet {
  std::string catalog;  // 13 digits, or empty
  std::string file;     // the BINARY file's name
  std::vector<Track> tracks;
};

// The text of a sheet. The sheet must be well formed (see Check).
std::string Write(const Sheet& inSheet);

// Why a sheet cannot be written, or empty: 1 to 99 tracks, the first starting at 0 and the others in
// order after their pregaps, codes of the right form, a file name without quotes or line breaks.
std::string Check(const Sheet& inSheet);

struct ReadResult {
  bool ok = false;
  Sheet sheet;
  std::string error;  // what was wrong, with its line number
};
ReadResult Read(std::string_view inText);

}  // namespace CueSheet
