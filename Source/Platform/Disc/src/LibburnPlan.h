// What libburn is told for a burn, worked out from the engine's plan without calling it: per track the
// audio mode with its flags, the first track's pregap beyond the two seconds libburn writes itself, a
// later track's pregap as the start of its source with index 0 there and index 1 after it, its ISRC; the
// disc's catalogue number; the write speed in kB/s; session at once. And how libburn's drive status reads
// as a burn's state. Pure: the adapter (LibburnBackend) applies it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BurnEngine.h"

namespace platform::disc::libburn {

// libburn's track mode bits (libburn.h; the adapter checks them against the header).
inline constexpr int kModeAudio = 1 << 6;
inline constexpr int kModeCopy = 1 << 8;
inline constexpr int kModePreEmphasis = 1 << 9;

struct TrackPlan {
  int mode = kModeAudio;
  int pregapSize = -1;  // burn_track_set_pregap_size when not -1 (the first track's, above 150)
  std::vector<std::pair<int, uint32_t>> indices;  // burn_track_set_index (number, sector in the source)
  uint64_t sourceSectors = 0;  // what the track's source gives: a later pregap, then the audio
  uint32_t sourcePregap = 0;   // the sectors of the source that are the pregap
  std::string isrc;            // burn_track_set_isrc_string, or empty
};

struct DiscPlan {
  std::vector<TrackPlan> tracks;
  std::string mcn;         // burn_write_opts_set_mediacatalog with set_has_mediacatalog, or empty
  int writeSpeedKBs = 0;   // burn_drive_set_speed(d, 0, this); 0: the drive's maximum
  bool sessionAtOnce = true;  // BURN_WRITE_SAO, BURN_BLOCK_SAO
};

DiscPlan BuildPlan(const Plan& inPlan);

// A speed in kB/s as the layout gives it (x times 176.4) as libburn takes it: whole kB/s, rounded up.
int WriteSpeedKBs(float inSpeedKBs);

// libburn's drive states (enum burn_drive_status, in its order).
enum class DriveStatus {
  Idle, Spawning, Reading, Writing, WritingLeadIn, WritingLeadOut, Erasing, Grabbing, WritingPregap,
  ClosingTrack, ClosingSession, Formatting, ReadingSync, WritingSync,
};

enum class BurnState { Preparing, TrackWrite, TrackClose, SessionClose, Done, Failed, Unchanged };

struct StatusReading {
  BurnState state = BurnState::Unchanged;
  uint32_t track = 0;  // 1-based for TrackWrite
};

// One poll of the drive: its status, the track libburn reports (from 0), whether it wrote well once idle.
StatusReading ReadStatus(DriveStatus inStatus, int inProgressTrack, bool inWroteWell);

}  // namespace platform::disc::libburn
