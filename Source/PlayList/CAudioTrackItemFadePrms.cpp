/*
 * Turns one fade (ID, length and curve) into a record of fixed size and back. The stream methods
 * go through EncodeRecord and DecodeRecord, and these leave the curve to the two static block
 * functions, so the layout stands in one place. The ID and length are stored big-endian, the curve
 * block little-endian. Decoding fills a local curve and copies it out at the end, which is how a
 * refused record leaves its target unchanged.
 */
#include "PlayList/CAudioTrackItemFadePrms.h"

#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "System/ByteOrder.h"

namespace {

using namespace platform::byteorder;

constexpr size_t kKindAt = 0;
// The exponent and the point count share offset 4; the kind at offset 0 decides which of them the
// bytes hold. With 64 points the y values start at 8 + 8 * 64 = 520.
constexpr size_t kExponentAt = 4;
constexpr size_t kCountAt = 4;
constexpr size_t kXAt = 8;
constexpr size_t kYAt = kXAt + 8 * kEnvMaxControlPoints;
constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);

}  // namespace

CAudioTrackItemFadePrms::CAudioTrackItemFadePrms() { std::memset(&mCurve, 0, sizeof mCurve); }

SInt16 CAudioTrackItemFadePrms::GetFadeCurve(EnvelopeFadePrms* outCurve) const {
  if (!outCurve) return kNil;
  std::memcpy(outCurve, &mCurve, sizeof mCurve);
  return 0;
}

SInt16 CAudioTrackItemFadePrms::SetFadeCurve(const EnvelopeFadePrms* inCurve) {
  if (!inCurve) return kNil;
  std::memcpy(&mCurve, inCurve, sizeof mCurve);
  return 0;
}

void CAudioTrackItemFadePrms::EncodeCurveBlock(const EnvelopeFadePrms& inCurve, UInt8 outBlock[kFadeCurveBlockLength]) {
  // Zeroed first, so that the bytes a kind leaves unused are written as 0 and not as whatever the
  // buffer held.
  std::memset(outBlock, 0, kFadeCurveBlockLength);
  StoreLE32(outBlock + kKindAt, static_cast<UInt32>(inCurve.kind));
  if (inCurve.kind == kEnvFadeByControlPoints) {
    StoreLE32(outBlock + kCountAt, static_cast<UInt32>(inCurve.controlPoints.count));
    // All slots are written, also those past the count, so unused points survive a round trip too.
    for (SInt32 i = 0; i < kEnvMaxControlPoints; ++i) {
      StoreLEFloat64(outBlock + kXAt + 8 * size_t(i), inCurve.controlPoints.x[i]);
      StoreLEFloat64(outBlock + kYAt + 8 * size_t(i), inCurve.controlPoints.y[i]);
    }
  } else {
    StoreLEFloat64(outBlock + kExponentAt, inCurve.exponent);
  }
}

bool CAudioTrackItemFadePrms::DecodeCurveBlock(const UInt8 inBlock[kFadeCurveBlockLength], EnvelopeFadePrms* ioCurve) {
  EnvelopeFadePrms curve;
  std::memset(&curve, 0, sizeof curve);
  curve.kind = static_cast<SInt32>(LoadLE32(inBlock + kKindAt));
  if (curve.kind == kEnvFadeByControlPoints) {
    const UInt32 count = LoadLE32(inBlock + kCountAt);
    // Compared as unsigned: a stored -1 reads as 0xFFFFFFFF and is refused like 65, while 64
    // passes.
    if (count > UInt32(kEnvMaxControlPoints)) return false;
    curve.controlPoints.count = static_cast<SInt32>(count);
    for (SInt32 i = 0; i < kEnvMaxControlPoints; ++i) {
      curve.controlPoints.x[i] = LoadLEFloat64(inBlock + kXAt + 8 * size_t(i));
      curve.controlPoints.y[i] = LoadLEFloat64(inBlock + kYAt + 8 * size_t(i));
    }
  } else {
    curve.exponent = LoadLEFloat64(inBlock + kExponentAt);
  }
  *ioCurve = curve;
  return true;
}

void CAudioTrackItemFadePrms::EncodeRecord(UInt8 (&outRecord)[kFadeRecordLength]) const {
  StoreBE32(outRecord, static_cast<UInt32>(mFadeID));
  StoreBE32(outRecord + 4, mFadeLength);
  EncodeCurveBlock(mCurve, outRecord + 8);
}

SInt16 CAudioTrackItemFadePrms::WriteInternalDataToStream(CXStream* inStream) {
  if (!inStream) return kNil;
  UInt8 record[kFadeRecordLength];
  EncodeRecord(record);
  return CatchAsResult([&]() -> SInt16 {
    inStream->WriteBlock(record, SInt32(kFadeRecordLength));
    return 0;
  });
}

SInt16 CAudioTrackItemFadePrms::ReadInternalDataFromStream(CXStream* inStream) {
  if (!inStream) return kNil;
  UInt8 record[kFadeRecordLength];
  const SInt32 read = inStream->ReadSome(record, SInt32(kFadeRecordLength));
  if (read != SInt32(kFadeRecordLength)) return kResultBadValue;
  return DecodeRecord(record) ? 0 : kResultBadValue;
}

bool CAudioTrackItemFadePrms::DecodeRecord(const UInt8 (&inRecord)[kFadeRecordLength]) {
  EnvelopeFadePrms curve;
  // The curve comes first because it is the part that can be refused; no member has changed yet.
  if (!DecodeCurveBlock(inRecord + 8, &curve)) return false;
  mFadeID = static_cast<SInt32>(LoadBE32(inRecord));
  mFadeLength = LoadBE32(inRecord + 4);
  mCurve = curve;
  return true;
}
