// A span of sample frames on one channel or on both: the argument of every edit and the current
// selection of the editor and the players. The end is exclusive (length = end - start, empty when both
// are equal) and every setter keeps start <= end.
//
// Channel codes, shared with markers: 0 the first (left) channel, 1 the second (right), 2 both.
#pragma once

#include "Core/Objects/CReferenceable.h"
#include "Core/Streams/CStreamUser.h"
#include "System/MacTypes.h"

class CAudioRegion;

enum : UInt16 {
  kChannelFirst = 0,
  kChannelSecond = 1,
  kChannelBoth = 2,
};

// Refusals of the setters (nothing changes; a developer note goes to the debug trace).
enum : SInt16 {
  kSelectionReversed = 1,      // start after end, without the swap flag
  kSelectionStartAfterEnd = 2, // SetStart beyond the end
  kSelectionEndBeforeStart = 3,// SetEnd before the start
  kSelectionBadChannel = 4     // a channel code above 2
};

class CAudioSelection : public CStreamUser, public CReferenceable {
public:
  // Channel 2, start 0, end 0.
  CAudioSelection();
  // A channel above 2 becomes 2; an end before the start becomes the start.
  CAudioSelection(UInt16 inChannel, UInt32 inStart, UInt32 inEnd);
  // Both channels, from the region's start to its end.
  explicit CAudioSelection(const CAudioRegion& inRegion);
  // Channel, start and end; the copy holds its own single reference.
  CAudioSelection(const CAudioSelection& inOther);
  CAudioSelection& operator=(const CAudioSelection& inOther);
  ~CAudioSelection() override;

  // 1 when start > end without swap (nothing changes), 4 for a channel above 2 (nothing changes, no
  // swap either), else stores the three values and returns 0.
  SInt16 SetAudioSelection(UInt32 inStart, UInt32 inEnd, UInt16 inChannel, UInt8 inSwapIfReversed);
  SInt16 SetAudioSelection(const CAudioSelection& inOther, UInt8 inSwapIfReversed);
  // As SetAudioSelection, keeping the channel.
  SInt16 SetAudioFrame(UInt32 inStart, UInt32 inEnd, UInt8 inSwapIfReversed);
  SInt16 SetChannel(UInt16 inChannel);
  SInt16 SetStart(UInt32 inStart);
  SInt16 SetEnd(UInt32 inEnd);
  // Moves both ends by the offset; a position that would fall below 0 becomes 0, one beyond the 32-bit
  // range stays at its top. Returns 0.
  SInt16 MoveByOffset(SInt32 inOffset);

  UInt16 GetChannel() const { return mChannel; }
  UInt32 GetStart() const { return mStart; }
  UInt32 GetEnd() const { return mEnd; }
  UInt32 GetSelectionLength() const { return mEnd - mStart; }
  bool IsEmpty() const { return mEnd == mStart; }
  bool operator==(const CAudioSelection& inOther) const;

  // The 10-byte record: channel (2), start (4), end (4). A record whose channel is above 2 or whose end
  // lies before its start is taken as channel 2 and an empty span at the start, so that a damaged record
  // never turns into a length of some 4 billion frames.
  SInt16 ReadFromStream(CXStream* inStream, UInt32* outByteCount) override;
  SInt16 WriteToStream(CXStream* inStream, UInt32* outByteCount) override;

private:
  UInt16 mChannel = kChannelBoth;
  UInt32 mStart = 0;
  UInt32 mEnd = 0;
};
