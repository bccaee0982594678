#include "LibburnPlan.h"

#include <cmath>

#include "Disc/CueSheet.h"

namespace platform::disc::libburn {

int WriteSpeedKBs(float inSpeedKBs) {
  if (inSpeedKBs <= 0) return 0;
  // Whole multiples of 1x come as x times 176.4 in a float: take the multiple back, then 1764 tenths of
  // kB/s each, rounded up to whole kB/s.
  const double x = static_cast<double>(inSpeedKBs) / 176.4;
  const double whole = std::round(x);
  if (std::fabs(x - whole) < 1e-4 && whole >= 1) return static_cast<int>((static_cast<int64_t>(whole) * 1764 + 9) / 10);
  return static_cast<int>(std::ceil(static_cast<double>(inSpeedKBs)));
}

DiscPlan BuildPlan(const Plan& inPlan) {
  DiscPlan plan;
  plan.mcn = inPlan.mcn;
  plan.writeSpeedKBs = WriteSpeedKBs(inPlan.speedKBs);
  for (size_t i = 0; i < inPlan.tracks.size(); ++i) {
    const PlannedTrack& in = inPlan.tracks[i];
    TrackPlan out;
    out.mode = kModeAudio | (in.preEmphasis ? kModePreEmphasis : 0) | (in.copyPermitted ? kModeCopy : 0);
    out.isrc = in.isrc;
    out.sourceSectors = in.lengthBlocks;
    if (i == 0) {
      // libburn writes the first two seconds of silence itself; only a longer first pregap is asked for.
      if (in.pregapBlocks > CueSheet::kMinimumFirstPregap) out.pregapSize = static_cast<int>(in.pregapBlocks);
    } else if (in.pregapBlocks > 0) {
      out.sourcePregap = in.pregapBlocks;
      out.sourceSectors += in.pregapBlocks;
      out.indices = {{0, 0u}, {1, in.pregapBlocks}};
    }
    plan.tracks.push_back(std::move(out));
  }
  return plan;
}

StatusReading ReadStatus(DriveStatus inStatus, int inProgressTrack, bool inWroteWell) {
  switch (inStatus) {
    case DriveStatus::Spawning:
    case DriveStatus::Grabbing:
    case DriveStatus::WritingLeadIn:
      return {BurnState::Preparing, 0};
    case DriveStatus::Writing:
    case DriveStatus::WritingPregap:
    case DriveStatus::WritingSync:
      return {BurnState::TrackWrite, static_cast<uint32_t>(inProgressTrack < 0 ? 0 : inProgressTrack) + 1};
    case DriveStatus::ClosingTrack:
      return {BurnState::TrackClose, static_cast<uint32_t>(inProgressTrack < 0 ? 0 : inProgressTrack) + 1};
    case DriveStatus::WritingLeadOut:
    case DriveStatus::ClosingSession:
      return {BurnState::SessionClose, 0};
    case DriveStatus::Idle:
      return {inWroteWell ? BurnState::Done : BurnState::Failed, 0};
    default:
      return {BurnState::Unchanged, 0};
  }
}

}  // namespace platform::disc::libburn
