// One fade of a track item: which fade (0 the fade-in, 1 the fade-out of a PlayList region), how long
// (frames) and its curve. The argument of the items' fade operations, and written into project, PlayList
// and undo streams as a record of 1040 bytes without header or version:
//
//   0   4     fade ID, signed, big-endian
//   4   4     fade length, unsigned, big-endian
//   8   1032  the curve block, its numbers little-endian: 0-3 the kind; kinds 0 to 2 the exponent (a
//             double) at 4-11, the rest without meaning; kind 3 the count of points at 4-7, 64 x values
//             at 8-519 and 64 y values at 520-1031 (doubles), of which the first count are used.
//
// The block is written and read field by field (the record in memory is laid out otherwise). A record
// cut short by the stream's end, or one whose control-point count is above 64, is refused (2397) and
// leaves the object as it was.
#pragma once

#include "Effects/DSP/CEnvelopeStage.h"
#include "System/MacTypes.h"

class CXStream;

enum : UInt32 {
  kFadeRecordLength = 1040,
  kFadeCurveBlockLength = 1032
};

class CAudioTrackItemFadePrms {
public:
  // Fade ID 0, length 0, a zero-filled curve (kind 0).
  CAudioTrackItemFadePrms();
  CAudioTrackItemFadePrms(const CAudioTrackItemFadePrms& inOther) = default;
  CAudioTrackItemFadePrms& operator=(const CAudioTrackItemFadePrms& inOther) = default;
  virtual ~CAudioTrackItemFadePrms() = default;

  virtual SInt32 GetFadeID() const { return mFadeID; }
  virtual UInt32 GetFadeLength() const { return mFadeLength; }
  // The curve copied out; "nilP" for null.
  virtual SInt16 GetFadeCurve(EnvelopeFadePrms* outCurve) const;
  virtual void SetFadeID(SInt32 inID) { mFadeID = inID; }
  virtual void SetFadeLength(UInt32 inLength) { mFadeLength = inLength; }
  // The curve copied in; "nilP" for null.
  virtual SInt16 SetFadeCurve(const EnvelopeFadePrms* inCurve);
  // "nilP" for a null stream; else the stream's failure, 2397 for a bad count, or 0.
  virtual SInt16 ReadInternalDataFromStream(CXStream* inStream);
  virtual SInt16 WriteInternalDataToStream(CXStream* inStream);
  // The same 1040 bytes into a buffer, for a writer that gathers many records into one block.
  void EncodeRecord(UInt8 (&outRecord)[kFadeRecordLength]) const;
  // The record back from such a block; false, nothing changed, for a bad count.
  bool DecodeRecord(const UInt8 (&inRecord)[kFadeRecordLength]);

  // The curve block of a curve, and a curve from its block (false, nothing changed, for a count above 64).
  static void EncodeCurveBlock(const EnvelopeFadePrms& inCurve, UInt8 outBlock[kFadeCurveBlockLength]);
  static bool DecodeCurveBlock(const UInt8 inBlock[kFadeCurveBlockLength], EnvelopeFadePrms* ioCurve);

private:
  SInt32 mFadeID = 0;
  UInt32 mFadeLength = 0;
  EnvelopeFadePrms mCurve;
};
