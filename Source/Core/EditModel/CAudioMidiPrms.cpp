/*
 * Compares, loads and stores the five key and velocity values of a sample, with reading and
 * writing in the same field order, so that a written record reads back equal.
 */
#include "Core/EditModel/CAudioMidiPrms.h"

#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"

CAudioMidiPrms::~CAudioMidiPrms() = default;

bool CAudioMidiPrms::operator==(const CAudioMidiPrms& inOther) const {
  return mBaseNote == inOther.mBaseNote && mLowNote == inOther.mLowNote && mHighNote == inOther.mHighNote &&
         mLowVelocity == inOther.mLowVelocity && mHighVelocity == inOther.mHighVelocity;
}

SInt16 CAudioMidiPrms::ReadFromStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  // The values land in a temporary first, so a read that throws midway leaves this object as it
  // was.
  CAudioMidiPrms read;
  *inStream >> read.mBaseNote >> read.mLowNote >> read.mHighNote >> read.mLowVelocity >> read.mHighVelocity;
  *this = read;
  // The count is the distance the stream marker moved.
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}

SInt16 CAudioMidiPrms::WriteToStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  *inStream << mBaseNote << mLowNote << mHighNote << mLowVelocity << mHighVelocity;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}
