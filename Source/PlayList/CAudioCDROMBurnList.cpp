/*
 * Carries CD tracks to the burner as a byte stream and derives those tracks from an image's
 * markers. CDPointsOf picks the markers named as CD points, FromCDPoints turns them into records,
 * Write stores the records and Read restores them. Write and Read mirror each other field by
 * field, so a change in one needs the same change in the other. Read tests the record count and
 * each path length against the bytes left before it allocates for them.
 */
#include "PlayList/CAudioCDROMBurnList.h"

#include <algorithm>
#include <cstring>

#include "AudioFiles/CAppSpecificChunk.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "PlayList/CDCodes.h"

namespace CAudioCDROMBurnList {
namespace {

// The smallest record: an empty path's length, three frame counts, an empty ISRC, two flags.
constexpr SInt64 kSmallestRecord = 4 + 12 + 1 + 2;

SInt64 BytesLeft(const CXStream& inStream) { return inStream.GetLength() - inStream.GetMarker(); }

SInt16 ReadRecord(CXStream& ioStream, CCDBurnRecord& outRecord) {
  UInt32 pathLength = 0;
  ioStream >> pathLength;
  // The length's own 4 bytes are already read, so the path and 15 more bytes must follow: a
  // 10-byte path needs 25 bytes left. The test comes before the assign, so a false length never
  // sizes the buffer.
  if (pathLength == 0 || pathLength > kBurnListMaxPath ||
      static_cast<SInt64>(pathLength) + (kSmallestRecord - 4) > BytesLeft(ioStream))
    return kResultBadValue;
  outRecord.imagePath.assign(pathLength, '\0');
  ioStream.ReadBlock(outRecord.imagePath.data(), static_cast<SInt32>(pathLength));
  if (outRecord.imagePath.find('\0') != std::string::npos) return kResultBadValue;
  ioStream >> outRecord.pauseFrames >> outRecord.firstFrame >> outRecord.endFrame;
  Str255 isrc{};
  ioStream >> isrc;
  outRecord.isrc.assign(reinterpret_cast<const char*>(isrc + 1), isrc[0]);
  if (!outRecord.isrc.empty() && CDCodes::CheckISRC(outRecord.isrc) != CDCodes::Verdict::kValid)
    return kResultRefused;
  unsigned char preEmphasis = 0, copyProtected = 0;
  ioStream >> preEmphasis >> copyProtected;
  outRecord.preEmphasis = preEmphasis != 0;
  outRecord.copyProtected = copyProtected != 0;
  return noErr;
}

}  // namespace

SInt16 Write(CXStream& ioStream, const std::vector<CCDBurnRecord>& inRecords) {
  try {
    ioStream << kBurnListTag << kBurnListVersion << static_cast<UInt32>(inRecords.size());
    for (const CCDBurnRecord& record : inRecords) {
      // Only lengths are tested here; Read applies the full ISRC check. A refusal comes after the
      // header and any earlier records are written, so the stream then holds an incomplete list.
      if (record.imagePath.empty() || record.imagePath.size() > kBurnListMaxPath ||
          record.isrc.size() > kISRCLength)
        return kResultBadValue;
      ioStream << static_cast<UInt32>(record.imagePath.size());
      ioStream.WriteBlock(record.imagePath.data(), static_cast<SInt32>(record.imagePath.size()));
      ioStream << record.pauseFrames << record.firstFrame << record.endFrame;
      Str255 isrc{};
      isrc[0] = static_cast<unsigned char>(record.isrc.size());
      std::memcpy(isrc + 1, record.isrc.data(), record.isrc.size());
      ioStream << static_cast<ConstStr255Param>(isrc);
      ioStream << static_cast<unsigned char>(record.preEmphasis ? 1 : 0)
               << static_cast<unsigned char>(record.copyProtected ? 1 : 0);
    }
  } catch (const LException& e) {
    return Code16(e.GetErrorCode());
  }
  return noErr;
}

SInt16 Read(CXStream& ioStream, std::vector<CCDBurnRecord>& outRecords) {
  outRecords.clear();
  try {
    if (BytesLeft(ioStream) < 12) return kResultBadValue;
    UInt32 tag = 0, count = 0;
    float version = 0;
    ioStream >> tag >> version;
    if (tag != kBurnListTag || version != kBurnListVersion) return kResultBadValue;
    ioStream >> count;
    // The product is taken in 64 bits, so even the largest count cannot wrap. A count of 3 needs
    // at least 57 bytes left.
    if (static_cast<SInt64>(count) * kSmallestRecord > BytesLeft(ioStream)) return kResultBadValue;
    outRecords.reserve(count);
    for (UInt32 i = 0; i < count; ++i) {
      CCDBurnRecord record;
      if (const SInt16 err = ReadRecord(ioStream, record); err != noErr) return err;
      outRecords.push_back(std::move(record));
    }
  } catch (const LException&) {
    return kResultBadValue;
  }
  return noErr;
}

std::vector<CCDBurnRecord> FromCDPoints(const std::string& inImagePath, UInt32 inImageFrames,
                                        std::vector<CDPoint> inPoints) {
  constexpr UInt32 kIndex = 8, kPause = 9;
  // The loop relies on ascending positions: the unsigned subtraction for the pause would wrap
  // otherwise.
  std::stable_sort(inPoints.begin(), inPoints.end(),
                   [](const CDPoint& a, const CDPoint& b) { return a.position < b.position; });
  std::vector<CCDBurnRecord> records;
  UInt32 pauseStart = 0;
  bool pausePending = false;
  for (const CDPoint& point : inPoints) {
    if (point.position >= inImageFrames) continue;
    if (point.type == kPause) {
      pauseStart = point.position;
      pausePending = true;
    } else if (point.type == kIndex) {
      CCDBurnRecord record;
      record.imagePath = inImagePath;
      record.firstFrame = point.position;
      // With an index at 0, a pause at 500 and an index at 800, the second track gets 300 pause
      // frames and the first ends at 500. Of several pauses before one index, the last counts.
      const UInt32 trackStart = pausePending ? pauseStart : point.position;
      record.pauseFrames = point.position - trackStart;
      if (!records.empty()) records.back().endFrame = trackStart;
      records.push_back(record);
      pausePending = false;
    }
  }
  // Tracks left without a frame (two points at one position) go.
  std::erase_if(records, [](const CCDBurnRecord& r) { return r.endFrame != 0 && r.endFrame <= r.firstFrame; });
  if (records.empty()) {
    CCDBurnRecord whole;
    whole.imagePath = inImagePath;
    records.push_back(whole);
  }
  // The last track's end has stayed 0 until now, which is how the filter above spares it.
  records.back().endFrame = inImageFrames;
  return records;
}

std::vector<CDPoint> CDPointsOf(const CAppSpecificChunk& inChunk) {
  const auto named = [](const unsigned char* inName, UInt32 inType) {
    const unsigned char* want = CAudioMarker::GetDefaultName(inType);
    // Both names are Pascal strings and the length byte is compared too, so a marker whose name
    // merely begins with the default text does not match.
    return inName != nullptr && std::memcmp(inName, want, size_t{want[0]} + 1) == 0;
  };
  std::vector<CDPoint> points;
  for (SInt32 i = 1; i <= inChunk.GetMarkersCount(); ++i) {
    MarkerPositionParams record{};
    if (inChunk.GetMarkerData(i, record) != noErr) continue;
    for (const UInt32 type : {UInt32{kMarkerCDIndex}, UInt32{kMarkerCDPause}}) {
      if (named(record.name, type)) points.push_back({type, record.position});
    }
  }
  return points;
}

}  // namespace CAudioCDROMBurnList
