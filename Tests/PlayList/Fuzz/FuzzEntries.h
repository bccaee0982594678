// What the fuzzer of the PlayList model's records runs on one input, shared with the test that replays
// the seeds: the bytes read as a fade record, as a track item's project record and as the CD burner's
// burn list, and as the PlayList's CD-track block. Whatever the bytes, a read ends with 0 or a code, reads nothing past them and keeps at most
// 64 control points; a fade record read writes back as 1040 bytes that read again to the same fade; a
// burn list read writes back to a list that reads again to the same records; a CD-track block read
// whole replaces the list (else the list stays as it was), and one that writes back reads again to as
// many tracks; the PlayList's whole record reads to 0 or a code and never past its bytes (a region's file
// it names is a missing file unless it is a regular file, and the question about it is not answered).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlayList/CAudioCDROMBurnList.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CAudioTrackItemFadePrms.h"
#include "PlayList/CPlayList.h"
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
  {
    tph::test::TestMemoryStream stream(bytes);
    std::vector<CCDBurnRecord> records;
    const SInt16 err = CAudioCDROMBurnList::Read(stream, records);
    TPH_FUZZ_CHECK(stream.GetMarker() <= SInt64(inSize));
    if (err == 0) {
      tph::test::TestMemoryStream written;
      TPH_FUZZ_CHECK(CAudioCDROMBurnList::Write(written, records) == 0);
      written.SetMarker(0, streamFrom_Start);
      std::vector<CCDBurnRecord> again;
      TPH_FUZZ_CHECK(CAudioCDROMBurnList::Read(written, again) == 0);
      TPH_FUZZ_CHECK(again.size() == records.size());
      for (size_t i = 0; i < again.size(); ++i) {
        TPH_FUZZ_CHECK(again[i].imagePath == records[i].imagePath && again[i].isrc == records[i].isrc &&
                       again[i].firstFrame == records[i].firstFrame && again[i].endFrame == records[i].endFrame &&
                       again[i].pauseFrames == records[i].pauseFrames &&
                       again[i].preEmphasis == records[i].preEmphasis &&
                       again[i].copyProtected == records[i].copyProtected);
      }
    }
  }
  {
    tph::test::TestMemoryStream stream(bytes);
    CPlayList playList;
    const SInt16 err = playList.ReadCDTracksBlock(&stream, 1);
    TPH_FUZZ_CHECK(stream.GetMarker() <= SInt64(inSize));
    TPH_FUZZ_CHECK(err == 0 || playList.GetCDTracksCount() == 0);
    tph::test::TestMemoryStream written;
    if (err == 0 && playList.WriteCDTracksBlock(&written) == 0) {
      written.SetMarker(0, streamFrom_Start);
      CPlayList again;
      TPH_FUZZ_CHECK(again.ReadCDTracksBlock(&written, 1) == 0);
      TPH_FUZZ_CHECK(again.GetCDTracksCount() == playList.GetCDTracksCount());
    }
  }
  {
    tph::test::TestMemoryStream stream(bytes);
    CPlayList playList;
    UInt32 read = 0;
    playList.ReadProjectData(&stream, &read);
    TPH_FUZZ_CHECK(read <= inSize);
    TPH_FUZZ_CHECK(stream.GetMarker() <= SInt64(inSize));
  }
}

}  // namespace tph::fuzz
