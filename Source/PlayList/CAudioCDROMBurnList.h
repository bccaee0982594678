// The burn list the CD burner receives: the tag 'acdB', the version 1.0 and, per CD track, the audio
// image that holds it, its pause (pregap) and its frames there, its ISRC and its two flags. Written and
// read field by field through the stream's big-endian operators; no file reference and no handle travels
// in it (the burner opens the images and keeps them in its own table).
//
//   'acdB'  UInt32      float 1.0     UInt32 record count n
//   n x     UInt32 path length, the path's bytes (UTF-8, at most 4096)
//           UInt32 pause frames, UInt32 first frame, UInt32 end frame (exclusive)
//           Str255 ISRC (empty or 12 characters)
//           unsigned char pre-emphasis, unsigned char copy protection (copying not permitted)
#pragma once

#include <string>
#include <vector>

#include "System/MacTypes.h"

class CAppSpecificChunk;

class CXStream;

inline constexpr UInt32 kBurnListTag = 'acdB';
inline constexpr float kBurnListVersion = 1.0f;
inline constexpr UInt32 kBurnListMaxPath = 4096;
inline constexpr UInt32 kISRCLength = 12;

struct CCDBurnRecord {
  std::string imagePath;
  UInt32 pauseFrames = 0;
  UInt32 firstFrame = 0;
  UInt32 endFrame = 0;  // exclusive
  std::string isrc;     // empty or 12 characters
  bool preEmphasis = false;
  bool copyProtected = false;  // copying not permitted
};

namespace CAudioCDROMBurnList {

// Writes the whole list; 0 or the stream's code (the class library's exception caught).
SInt16 Write(CXStream& ioStream, const std::vector<CCDBurnRecord>& inRecords);

// Reads a list from the stream's marker: 2397 for another tag or version, a count or a length the bytes
// left cannot hold, a path that is empty or too long, or a short read; 2396 for an ISRC that is not
// empty and fails the ISRC check. outRecords holds the records read so far.
SInt16 Read(CXStream& ioStream, std::vector<CCDBurnRecord>& outRecords);

// The CD points of an image (the editor's marker types 8 and 9) as its tracks: each CD index starts a
// track, a CD pause before it (after the previous index) starts that track's pause, and each track ends
// where the next one's pause or start is (the last at the image's end). Without an index the whole image
// is one track.
struct CDPoint {
  UInt32 type;  // 8 CD index, 9 CD pause
  UInt32 position;
};
std::vector<CCDBurnRecord> FromCDPoints(const std::string& inImagePath, UInt32 inImageFrames,
                                        std::vector<CDPoint> inPoints);

// The CD points of a file's markers. A file keeps a marker's position and name, not its type: a marker
// bearing the default name of a CD index or of a CD pause ("CD Index Marker", "CD Pause Marker") is
// that point; no other marker is a CD point.
std::vector<CDPoint> CDPointsOf(const CAppSpecificChunk& inChunk);

}  // namespace CAudioCDROMBurnList
