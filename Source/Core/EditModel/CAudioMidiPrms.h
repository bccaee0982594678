// The MIDI key and velocity mapping of a sample: the note and velocity bytes of the AIFF instrument
// chunk and of sampler transfers.
#pragma once

#include "Core/Streams/CStreamUser.h"
#include "System/MacTypes.h"

class CAudioMidiPrms : public CStreamUser {
public:
  CAudioMidiPrms() = default;
  CAudioMidiPrms(const CAudioMidiPrms& inOther) = default;
  CAudioMidiPrms& operator=(const CAudioMidiPrms& inOther) = default;
  ~CAudioMidiPrms() override;

  // The 10-byte record: base note, low note, high note, low velocity, high velocity (2 bytes each).
  SInt16 ReadFromStream(CXStream* inStream, UInt32* outByteCount) override;
  SInt16 WriteToStream(CXStream* inStream, UInt32* outByteCount) override;

  bool operator==(const CAudioMidiPrms& inOther) const;

  UInt16 GetBaseNote() const { return mBaseNote; }
  UInt16 GetLowNote() const { return mLowNote; }
  UInt16 GetHighNote() const { return mHighNote; }
  UInt16 GetLowVelocity() const { return mLowVelocity; }
  UInt16 GetHighVelocity() const { return mHighVelocity; }
  void SetBaseNote(UInt16 inValue) { mBaseNote = inValue; }
  void SetLowNote(UInt16 inValue) { mLowNote = inValue; }
  void SetHighNote(UInt16 inValue) { mHighNote = inValue; }
  void SetLowVelocity(UInt16 inValue) { mLowVelocity = inValue; }
  void SetHighVelocity(UInt16 inValue) { mHighVelocity = inValue; }

private:
  UInt16 mBaseNote = 60;  // the unity key
  UInt16 mLowNote = 0;
  UInt16 mHighNote = 127;
  UInt16 mLowVelocity = 0;
  UInt16 mHighVelocity = 127;
};
