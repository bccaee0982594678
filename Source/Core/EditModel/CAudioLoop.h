// A sample loop (start, end, type) as the loop data of AIFF, WAVE and sampler files carry it.
//
// Loop types: 3 no loop, 0 forward, 1 forward-backward; sampler transfers also store 2. Every type but 3
// counts as an active loop. The setters check nothing.
#pragma once

#include "Core/Streams/CStreamUser.h"
#include "System/MacTypes.h"

enum : SInt16 {
  kLoopForward = 0,
  kLoopForwardBackward = 1,
  kLoopSampler = 2,
  kLoopNone = 3,
};

class CAudioLoop : public CStreamUser {
public:
  CAudioLoop() = default;
  CAudioLoop(UInt32 inStart, UInt32 inEnd, SInt16 inType);
  CAudioLoop(const CAudioLoop& inOther) = default;
  CAudioLoop& operator=(const CAudioLoop& inOther) = default;
  ~CAudioLoop() override;

  virtual void SetLoop(UInt32 inStart, UInt32 inEnd, SInt16 inType);
  virtual void SetLoopStart(UInt32 inStart);
  virtual void SetLoopEnd(UInt32 inEnd);
  virtual void SetLoopType(SInt16 inType);
  virtual void GetLoop(UInt32* outStart, UInt32* outEnd, SInt16* outType) const;
  virtual UInt32 GetLoopStart() const;
  virtual UInt32 GetLoopEnd() const;
  // end - start when the end is after the start, else 0.
  virtual UInt32 GetLoopLength() const;
  virtual SInt16 GetLoopType() const;
  // Scales both ends by the ratio (nothing for 1.0), each kept within 0 ... 2^32 - 1 and then capped at
  // the maximum. Returns 0.
  virtual SInt16 MultiplyDataBy(double inRatio, UInt32 inMaximum);
  // Moves both ends by the offset, never below 0 nor past 2^32 - 1; with the check flag a loop left
  // without length is switched off (type 3). Returns 0.
  virtual SInt16 OffsetDataBy(SInt32 inOffset, UInt8 inCheckLength);

  bool IsActive() const { return mType != kLoopNone; }

  // The 10-byte record: start (4), end (4), type (2), taken as stored.
  SInt16 ReadFromStream(CXStream* inStream, UInt32* outByteCount) override;
  SInt16 WriteToStream(CXStream* inStream, UInt32* outByteCount) override;

private:
  UInt32 mStart = 0;
  UInt32 mEnd = 0;
  SInt16 mType = kLoopNone;
};
