/*
 * Keeps a channel code and a frame span whose start does not pass its end. The ways in hold that
 * rule differently: constructors and stream reading repair bad values, the setters refuse them
 * with a code and change nothing, and moving clamps both ends to the 32-bit range. The setters
 * that take a whole span all run through the four-argument SetAudioSelection, so its checks apply
 * to them alike.
 */
#include "Core/EditModel/CAudioSelection.h"

#include <algorithm>

#include "Core/Errors/CAppError.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"

namespace {

UInt32 ClampToFrame(SInt64 inValue) {
  // The clamp has to come before the narrowing: a plain cast would turn -1 into 4294967295, where
  // this gives 0.
  return static_cast<UInt32>(std::clamp<SInt64>(inValue, 0, SInt64(0xFFFFFFFFu)));
}

}  // namespace

CAudioSelection::CAudioSelection() = default;

CAudioSelection::CAudioSelection(UInt16 inChannel, UInt32 inStart, UInt32 inEnd)
    : mChannel(inChannel > kChannelBoth ? UInt16(kChannelBoth) : inChannel),
      mStart(inStart),
      mEnd(std::max(inStart, inEnd)) {}

CAudioSelection::CAudioSelection(const CAudioRegion& inRegion)
    : mChannel(kChannelBoth), mStart(inRegion.GetRegionStart()), mEnd(inRegion.GetRegionEnd()) {
  // A region keeps its end at or after its start; hold the selection to the same rule regardless.
  if (mEnd < mStart) mEnd = mStart;
}

CAudioSelection::CAudioSelection(const CAudioSelection& inOther)
    : CStreamUser(), CReferenceable(inOther), mChannel(inOther.mChannel), mStart(inOther.mStart), mEnd(inOther.mEnd) {}

CAudioSelection& CAudioSelection::operator=(const CAudioSelection& inOther) {
  // The base classes are not assigned, so the target keeps its own reference state and takes over
  // three values alone.
  mChannel = inOther.mChannel;
  mStart = inOther.mStart;
  mEnd = inOther.mEnd;
  return *this;
}

CAudioSelection::~CAudioSelection() = default;

SInt16 CAudioSelection::SetAudioSelection(UInt32 inStart, UInt32 inEnd, UInt16 inChannel, UInt8 inSwapIfReversed) {
  if (inStart > inEnd) {
    if (!inSwapIfReversed) {
      DoErrorDebug("Warning: start after end in CAudioSelection::SetAudioSelection()", kSelectionReversed);
      return kSelectionReversed;
    }
    // The swap works on the parameters, so a bad channel found afterwards still leaves the members
    // untouched.
    std::swap(inStart, inEnd);
  }
  if (inChannel > kChannelBoth) {
    DoErrorDebug("Warning: invalid channel code in CAudioSelection::SetAudioSelection()", kSelectionBadChannel);
    return kSelectionBadChannel;
  }
  mStart = inStart;
  mEnd = inEnd;
  mChannel = inChannel;
  return 0;
}

SInt16 CAudioSelection::SetAudioSelection(const CAudioSelection& inOther, UInt8 inSwapIfReversed) {
  return SetAudioSelection(inOther.mStart, inOther.mEnd, inOther.mChannel, inSwapIfReversed);
}

SInt16 CAudioSelection::SetAudioFrame(UInt32 inStart, UInt32 inEnd, UInt8 inSwapIfReversed) {
  return SetAudioSelection(inStart, inEnd, mChannel, inSwapIfReversed);
}

SInt16 CAudioSelection::SetChannel(UInt16 inChannel) {
  if (inChannel > kChannelBoth) {
    DoErrorDebug("Warning: invalid channel code in CAudioSelection::SetChannel()", kSelectionBadChannel);
    return kSelectionBadChannel;
  }
  mChannel = inChannel;
  return 0;
}

SInt16 CAudioSelection::SetStart(UInt32 inStart) {
  // The check is against the present end, so shifting 100-200 to 300-400 one side at a time needs
  // SetEnd first; SetAudioFrame takes both at once.
  if (inStart > mEnd) {
    DoErrorDebug("Warning: start after end in CAudioSelection::SetStart()", kSelectionStartAfterEnd);
    return kSelectionStartAfterEnd;
  }
  mStart = inStart;
  return 0;
}

SInt16 CAudioSelection::SetEnd(UInt32 inEnd) {
  if (inEnd < mStart) {
    DoErrorDebug("Warning: end before start in CAudioSelection::SetEnd()", kSelectionEndBeforeStart);
    return kSelectionEndBeforeStart;
  }
  mEnd = inEnd;
  return 0;
}

SInt16 CAudioSelection::MoveByOffset(SInt32 inOffset) {
  // In 64 bits: a frame beyond 2^31 must not turn negative, and a move must not wrap past 2^32.
  mStart = ClampToFrame(SInt64(mStart) + inOffset);
  // Each end is clamped by itself, which keeps their order but can shorten the span: 100 to 300
  // moved by -200 becomes 0 to 100.
  mEnd = ClampToFrame(SInt64(mEnd) + inOffset);
  return 0;
}

bool CAudioSelection::operator==(const CAudioSelection& inOther) const {
  return mChannel == inOther.mChannel && mStart == inOther.mStart && mEnd == inOther.mEnd;
}

SInt16 CAudioSelection::ReadFromStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  UInt16 channel = 0;
  UInt32 start = 0;
  UInt32 end = 0;
  *inStream >> channel >> start >> end;
  // The whole record has been read by now, so a repair leaves the stream right behind it and the
  // byte count stays the same. The result is 0 for a repaired record too.
  if (channel > kChannelBoth) {
    DoErrorDebug("Warning: invalid channel code read in CAudioSelection::ReadFromStream()", kSelectionBadChannel);
    channel = kChannelBoth;
  }
  if (end < start) {
    DoErrorDebug("Warning: end before start read in CAudioSelection::ReadFromStream()", kSelectionEndBeforeStart);
    end = start;
  }
  mChannel = channel;
  mStart = start;
  mEnd = end;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}

SInt16 CAudioSelection::WriteToStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  *inStream << mChannel << mStart << mEnd;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}
