/*
 * Turns burn records into spans of whole sectors. Where one track ends at the next one's first
 * frame, both round alike, so the spans meet without gap or overlap.
 */
#include "PlayList/CAudioCDROMBurnLayout.h"

#include <algorithm>

#include "Core/Errors/ResultCodes.h"

namespace CAudioCDROMBurnLayout {

UInt64 RoundToSector(UInt64 inFrames) {
  // 881 frames give 588, 882 give 1176.
  return (inFrames + kCDFramesPerSector / 2) / kCDFramesPerSector * kCDFramesPerSector;
}

UInt64 RoundUpToSector(UInt64 inFrames) {
  return (inFrames + kCDFramesPerSector - 1) / kCDFramesPerSector * kCDFramesPerSector;
}

SInt16 Build(const std::vector<CCDBurnRecord>& inRecords, const std::vector<UInt64>& inImageFrames,
             std::vector<CCDTrackSpan>& outSpans) {
  outSpans.clear();
  if (inRecords.size() != inImageFrames.size()) return kResultBadValue;
  for (size_t i = 0; i < inRecords.size(); ++i) {
    const CCDBurnRecord& record = inRecords[i];
    // A refusal leaves earlier spans in outSpans, so use the list only after noErr.
    if (record.endFrame <= record.firstFrame || record.endFrame > inImageFrames[i]) return kResultRefused;
    const bool last = i + 1 == inRecords.size();
    CCDTrackSpan span;
    span.startFrame = RoundToSector(record.firstFrame);
    const UInt64 end = last ? RoundUpToSector(record.endFrame) : RoundToSector(record.endFrame);
    // Frames 100 to 200 both round to 0 and are refused, but as the last track the end rises to
    // 588, giving one sector.
    if (end <= span.startFrame) return kResultRefused;
    span.lengthBlocks = static_cast<UInt32>((end - span.startFrame) / kCDFramesPerSector);
    if (i == 0) {
      const UInt64 pause = RoundToSector(record.pauseFrames) / kCDFramesPerSector;
      span.pregapBlocks = static_cast<UInt32>(std::max<UInt64>(pause, kCDMinimumFirstPregap));
      span.pregapStartFrame = span.startFrame;
    } else {
      // The min keeps the unsigned subtraction from wrapping: a pause of 1000 before frame 588
      // starts at 0.
      const UInt64 pauseStart = record.firstFrame - std::min(record.pauseFrames, record.firstFrame);
      span.pregapStartFrame = RoundToSector(pauseStart);
      span.pregapBlocks = static_cast<UInt32>((span.startFrame - span.pregapStartFrame) / kCDFramesPerSector);
    }
    outSpans.push_back(span);
  }
  return noErr;
}

}  // namespace CAudioCDROMBurnLayout
