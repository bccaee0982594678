// What the audio save driver writes and the kill test checks. Save number n of a file gives it the loop
// (n, n + 100) and, but for the loop's trials, the markers and region of n; a save of the whole file also
// cuts its first frame, so that the file then holds the frames of the pattern from frame n on. The loop's
// trials keep the markers of save 0 in every save. The samples are a 16-bit stereo pattern of
// kTrialFrames frames. Header only: the driver and the test build it.
#pragma once

#include <string>
#include <vector>

#include "AudioFiles/CAppSpecificChunk.h"
#include "System/MacTypes.h"

namespace tph::audiosavetrial {

// What every save of a trial changes.
enum class Kind {
  Marks,  // the loop, the markers and the region: the header and the chunk
  Loop,   // the loop alone, the same markers given again: the header alone
  Whole,  // the first frame cut too: the whole file
};

inline const char* KindName(Kind inKind) {
  switch (inKind) {
    case Kind::Marks:
      return "marks";
    case Kind::Loop:
      return "loop";
    case Kind::Whole:
      return "whole";
  }
  return "";
}

constexpr UInt32 kTrialFrames = 40000;
constexpr UInt32 kLoopLength = 100;

// Sample f of channel c on the 16-bit scale.
inline SInt16 PatternSample(UInt32 inChannel, UInt32 inFrame) {
  return SInt16(SInt32((inFrame * 7 + inChannel * 3001) % 30000) - 15000);
}

struct Mark {
  UInt32 position;
  std::string name;
  UInt32 end;  // regions only
  bool operator==(const Mark&) const = default;
};

// The markers of save n: one to three, then the region.
inline std::vector<Mark> MarkersOf(UInt32 n) {
  std::vector<Mark> marks;
  for (UInt32 i = 0; i <= n % 3; ++i) marks.push_back({n + 10 * i, "s" + std::to_string(n) + "m" + std::to_string(i), 0});
  return marks;
}
inline Mark RegionOf(UInt32 n) { return {n + 5, "r" + std::to_string(n), n + 55}; }

// Save n's markers and region into the chunk.
inline SInt16 FillChunk(CAppSpecificChunk& ioChunk, UInt32 n) {
  std::vector<std::string> names;  // the chunk copies each name
  for (const Mark& mark : MarkersOf(n)) {
    std::string name = std::string(1, char(mark.name.size())) + mark.name;
    const SInt16 err = ioChunk.AddMarkerData(
        {0, 2, mark.position, reinterpret_cast<const unsigned char*>(name.data()), nullptr});
    if (err != 0) return err;
  }
  const Mark region = RegionOf(n);
  std::string name = std::string(1, char(region.name.size())) + region.name;
  return ioChunk.AddRegionData(
      {0, region.position, region.end, reinterpret_cast<const unsigned char*>(name.data()), nullptr});
}

}  // namespace tph::audiosavetrial
