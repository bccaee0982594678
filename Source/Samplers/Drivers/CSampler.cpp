/*
 * Passes the loop-correction settings through to the program's settings, keeping no copy here, and
 * does the loop arithmetic for samplers: shifting an end point one way for sending and the other
 * for receiving, and cutting a loop down to the frames that arrived.
 */
#include "Samplers/Drivers/CSampler.h"

#include "Core/EditModel/CAudioLoop.h"

#include "Application/Shell/CAppSeams.h"

// The class-wide values are the program's settings that the network preferences push and collect.

CSampler::~CSampler() = default;

void CSampler::SetKnownSmplOffsetLoopsFlag(UInt8 inFlag) {
  CAppSeams::SetSetting(EAppSetting::SamplerKnownSmplOffsetLoops, inFlag);
}
UInt8 CSampler::GetKnownSmplOffsetLoopsFlag() {
  return UInt8(CAppSeams::GetSetting(EAppSetting::SamplerKnownSmplOffsetLoops));
}
void CSampler::SetUnknownSmplOffsetLoopsFlag(UInt8 inFlag) {
  CAppSeams::SetSetting(EAppSetting::SamplerUnknownSmplOffsetLoops, inFlag);
}
UInt8 CSampler::GetUnknownSmplOffsetLoopsFlag() {
  return UInt8(CAppSeams::GetSetting(EAppSetting::SamplerUnknownSmplOffsetLoops));
}
void CSampler::SetUnknownSmplOffsetLoopsLen(SInt32 inFrames) {
  CAppSeams::SetSetting(EAppSetting::SamplerUnknownSmplOffsetLen, inFrames);
}
SInt32 CSampler::GetUnknownSmplOffsetLoopsLen() {
  return SInt32(CAppSeams::GetSetting(EAppSetting::SamplerUnknownSmplOffsetLen));
}

// The sum is 64-bit so that it can't wrap. An end that would leave the sample is sent unshifted:
// with length 1000 and offset 1, end 999 becomes 1000 but end 1000 stays.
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

void CSampler::LimitLoopToFrames(CAudioLoop* ioLoop, UInt32 inFrames) {
  if (ioLoop == nullptr) return;
  // The start goes first, so the end test below works on a valid start: loop 500 to 900 with 400
  // frames becomes 0 to 900, then 0 to 400.
  if (ioLoop->GetLoopStart() > inFrames) ioLoop->SetLoop(0, ioLoop->GetLoopEnd(), kLoopNone);
  if (ioLoop->GetLoopEnd() > inFrames) ioLoop->SetLoop(ioLoop->GetLoopStart(), inFrames, kLoopNone);
}
