#include "Samplers/Drivers/CSampler.h"

namespace {
UInt8 sKnownOffsetFlag = 1;
UInt8 sUnknownOffsetFlag = 0;
SInt32 sUnknownOffsetLength = 0;
}  // namespace

CSampler::~CSampler() = default;

void CSampler::SetKnownSmplOffsetLoopsFlag(UInt8 inFlag) { sKnownOffsetFlag = inFlag; }
UInt8 CSampler::GetKnownSmplOffsetLoopsFlag() { return sKnownOffsetFlag; }
void CSampler::SetUnknownSmplOffsetLoopsFlag(UInt8 inFlag) { sUnknownOffsetFlag = inFlag; }
UInt8 CSampler::GetUnknownSmplOffsetLoopsFlag() { return sUnknownOffsetFlag; }
void CSampler::SetUnknownSmplOffsetLoopsLen(SInt32 inFrames) { sUnknownOffsetLength = inFrames; }
SInt32 CSampler::GetUnknownSmplOffsetLoopsLen() { return sUnknownOffsetLength; }

UInt32 CSampler::OffsetLoopEndToSend(UInt32 inEnd, SInt32 inOffset, UInt32 inLength) {
  const SInt64 moved = SInt64(inEnd) + inOffset;
  if (inOffset < 0) return -SInt64(inOffset) < SInt64(inEnd) ? UInt32(moved) : inEnd;
  return moved <= SInt64(inLength) ? UInt32(moved) : inEnd;
}

UInt32 CSampler::OffsetLoopEndReceived(UInt32 inEnd, SInt32 inOffset, UInt32 inLength) {
  const SInt64 moved = SInt64(inEnd) - inOffset;
  if (inOffset > 0) return SInt64(inOffset) < SInt64(inEnd) ? UInt32(moved) : inEnd;
  return moved <= SInt64(inLength) ? UInt32(moved) : inEnd;
}
