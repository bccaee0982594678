// What the fuzzer of the PlayList model's records runs on one input, shared with the test that replays
// the seeds: the bytes read as a fade record and as a track item's project record. Whatever the bytes,
// a read ends with 0 or a code, reads nothing past them and keeps at most 64 control points; a fade
// record read writes back as 1040 bytes that read again to the same fade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CAudioTrackItemFadePrms.h"
#include "Support/FuzzCheck.h"  // an invariant of the readers
#include "Support/TestMemoryStream.h"

namespace tph::fuzz {

inline bool SameFade(const CAudioTrackItemFadePrms& inA, const CAudioTrackItemFadePrms& inB) {
  EnvelopeFadePrms a{};
  EnvelopeFadePrms b{};
  inA.GetFadeCurve(&a);
  inB.GetFadeCurve(&b);
  UInt8 blockA[kFadeCurveBlockLength];
  UInt8 blockB[kFadeCurveBlockLength];
  CAudioTrackItemFadePrms::EncodeCurveBlock(a, blockA);
  CAudioTrackItemFadePrms::EncodeCurveBlock(b, blockB);
  return inA.GetFadeID() == inB.GetFadeID() && inA.GetFadeLength() == inB.GetFadeLength() &&
         std::memcmp(blockA, blockB, sizeof blockA) == 0;
}

inline void ReadPlayListRecords(const uint8_t* inData, size_t inSize, const std::string&) {
  const std::vector<unsigned char> bytes(inData, inData + inSize);
  {
    tph::test::TestMemoryStream stream(bytes);
    CAudioTrackItemFadePrms fade;
    if (fade.ReadInternalDataFromStream(&stream) == 0) {
      EnvelopeFadePrms curve{};
      fade.GetFadeCurve(&curve);
      TPH_FUZZ_CHECK(curve.kind != kEnvFadeByControlPoints || (curve.controlPoints.count >= 0 && curve.controlPoints.count <= 64));
      tph::test::TestMemoryStream written;
      TPH_FUZZ_CHECK(fade.WriteInternalDataToStream(&written) == 0);
      TPH_FUZZ_CHECK(written.GetLength() == SInt64(kFadeRecordLength));
      written.SetMarker(0, streamFrom_Start);
      CAudioTrackItemFadePrms again;
      TPH_FUZZ_CHECK(again.ReadInternalDataFromStream(&written) == 0);
      TPH_FUZZ_CHECK(SameFade(fade, again));
    }
  }
  {
    tph::test::TestMemoryStream stream(bytes);
    CAudioTrackItem item;
    UInt32 read = 0;
    item.ReadProjectData(&stream, &read);
    TPH_FUZZ_CHECK(read <= inSize);
    if (CFStringRef name = item.GetAudioTrackItemName()) CFRelease(name);
  }
}

}  // namespace tph::fuzz
