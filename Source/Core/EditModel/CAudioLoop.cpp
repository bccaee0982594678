/*
 * Stores a loop's two frame positions and its type, and adjusts them when the sound is resampled
 * or shifted. Scaling and offsetting go through two helpers that saturate instead of wrapping. The
 * start and end are treated separately and their order is not enforced, so GetLoopLength returns 0
 * for a reversed pair.
 */
#include "Core/EditModel/CAudioLoop.h"

#include <algorithm>
#include <cmath>

#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"

namespace {

UInt32 ScaleFrame(UInt32 inFrame, double inRatio, UInt32 inMaximum) {
  double scaled = double(inFrame) * inRatio;
  // Zero times an infinite ratio gives NaN, which clamp would pass through to the integer cast.
  if (std::isnan(scaled)) scaled = 0.0;
  // Must come before the cast, since converting a double outside the UInt32 range is undefined.
  // The cast then drops the fraction: frame 1001 at ratio 0.5 becomes 500.
  scaled = std::clamp(scaled, 0.0, 4294967295.0);
  return std::min(static_cast<UInt32>(scaled), inMaximum);
}

UInt32 OffsetFrame(UInt32 inFrame, SInt32 inOffset) {
  // The sum is made in 64 bits so that 100 - 150 is -50 and clamps to 0 rather than wrapping to a
  // huge frame.
  return static_cast<UInt32>(std::clamp<SInt64>(SInt64(inFrame) + inOffset, 0, SInt64(0xFFFFFFFFu)));
}

}  // namespace

CAudioLoop::CAudioLoop(UInt32 inStart, UInt32 inEnd, SInt16 inType) : mStart(inStart), mEnd(inEnd), mType(inType) {}

CAudioLoop::~CAudioLoop() = default;

void CAudioLoop::SetLoop(UInt32 inStart, UInt32 inEnd, SInt16 inType) {
  mStart = inStart;
  mEnd = inEnd;
  mType = inType;
}

void CAudioLoop::SetLoopStart(UInt32 inStart) { mStart = inStart; }

void CAudioLoop::SetLoopEnd(UInt32 inEnd) { mEnd = inEnd; }

void CAudioLoop::SetLoopType(SInt16 inType) { mType = inType; }

void CAudioLoop::GetLoop(UInt32* outStart, UInt32* outEnd, SInt16* outType) const {
  if (outStart) *outStart = mStart;
  if (outEnd) *outEnd = mEnd;
  if (outType) *outType = mType;
}

UInt32 CAudioLoop::GetLoopStart() const { return mStart; }

UInt32 CAudioLoop::GetLoopEnd() const { return mEnd; }

UInt32 CAudioLoop::GetLoopLength() const { return mEnd > mStart ? mEnd - mStart : 0; }

SInt16 CAudioLoop::GetLoopType() const { return mType; }

SInt16 CAudioLoop::MultiplyDataBy(double inRatio, UInt32 inMaximum) {
  // This also skips the cap, so ends beyond inMaximum stay there at ratio 1.0.
  if (inRatio == 1.0) return 0;
  mStart = ScaleFrame(mStart, inRatio, inMaximum);
  mEnd = ScaleFrame(mEnd, inRatio, inMaximum);
  return 0;
}

SInt16 CAudioLoop::OffsetDataBy(SInt32 inOffset, UInt8 inCheckLength) {
  mStart = OffsetFrame(mStart, inOffset);
  mEnd = OffsetFrame(mEnd, inOffset);
  // Clamping can squeeze a loop: 100 to 200 moved by -300 leaves both ends at 0, and the type
  // becomes kLoopNone.
  if (inCheckLength && mType != kLoopNone && GetLoopLength() == 0) mType = kLoopNone;
  return 0;
}

SInt16 CAudioLoop::ReadFromStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  UInt32 start = 0;
  UInt32 end = 0;
  SInt16 type = 0;
  *inStream >> start >> end >> type;
  // Reached only after all three values were read, so a throwing stream leaves the old loop.
  SetLoop(start, end, type);
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}

SInt16 CAudioLoop::WriteToStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  *inStream << mStart << mEnd << mType;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}
