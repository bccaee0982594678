// What the overview fuzzer runs on one input, shared with the test that replays the kept inputs. The
// input is an overview file, given with existing set to the overview of a small audio file (headerless
// 16-bit samples, one or two channels by the input's length): the overview file's and the memory overview's
// readers at several zooms, the header's
// questions, a fast cut and a fast replacement, a save; then a rebuild, which must give the points of the
// samples whatever the input held. Nothing may crash, read out of bounds or allocate from an unchecked
// length. The audio file factory must exist (the overview's temporary files are its).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "AudioFiles/CPhDirectFile.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Files/CFile.h"
#include "Files/Files.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

constexpr UInt32 kOverviewFuzzFrames = 5000;

// The sample of frame i, channel c: a pattern over the whole 16-bit range.
inline SInt16 OverviewFuzzSample(UInt32 inFrame, UInt16 inChannel) {
  return SInt16(SInt32((inFrame * (inChannel == 0 ? 7919u : 104729u) + inChannel * 12345u) % 65536) - 32768);
}

// The fuzzer's set-up: the audio file factory, its folders in the run's private home, disposed at exit
// before the home is removed.
inline void SetUpOverviewFuzzer() {
  if (CAudioFileFactory::CreateAudioFileFactoryStaticInstance() != noErr) std::abort();
  std::atexit([] { CAudioFileFactory::DisposeAudioFileFactoryStaticInstance(); });
}

inline bool MakeRef(const std::string& inPath, FSRef* outRef) {
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), outRef, nullptr) == noErr;
}

// The audio file of one or two channels in the folder, written on first need, and its whole points (per
// point, per channel the minimum then the maximum). Nothing the overview does writes the audio file, so
// both serve every input of a run.
struct OverviewFuzzAudio {
  std::string path;
  std::vector<SInt16> points;
};

inline const OverviewFuzzAudio& OverviewFuzzAudioOf(UInt16 inChannels, const std::string& inFolder) {
  static OverviewFuzzAudio made[2];
  OverviewFuzzAudio& audio = made[inChannels - 1];
  const std::string path = inFolder + "/fuzz-" + std::to_string(inChannels) + ".raw";
  if (audio.path == path && std::filesystem::exists(path)) return audio;
  std::vector<SInt16> samples;
  samples.reserve(size_t(kOverviewFuzzFrames) * inChannels);
  for (UInt32 i = 0; i < kOverviewFuzzFrames; ++i)
    for (UInt16 c = 0; c < inChannels; ++c) samples.push_back(OverviewFuzzSample(i, c));
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
  audio.points.clear();
  for (UInt32 k = 0; k + 128 <= kOverviewFuzzFrames; k += 128)
    for (UInt16 c = 0; c < inChannels; ++c) {
      SInt16 lo = 32767, hi = -32768;
      for (UInt32 i = k; i < k + 128; ++i) {
        lo = std::min(lo, samples[size_t(i) * inChannels + c]);
        hi = std::max(hi, samples[size_t(i) * inChannels + c]);
      }
      audio.points.push_back(lo);
      audio.points.push_back(hi);
    }
  audio.path = path;
  return audio;
}

inline void ReadOverviewFile(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const UInt16 channels = (inSize >> 2) & 1 ? 2 : 1;
  const OverviewFuzzAudio& audio = OverviewFuzzAudioOf(channels, inFolder);
  const std::string& audioPath = audio.path;
  const std::vector<SInt16>& expected = audio.points;
  const std::string overviewPath = inFolder + "/fuzz.tpov";
  std::ofstream(overviewPath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(inData), std::streamsize(inSize));

  FSRef audioRef, overviewRef;
  if (!MakeRef(audioPath, &audioRef) || !MakeRef(overviewPath, &overviewRef)) return;
  CAudioFilePrms prms;
  prms.SetNumOfChannels(channels);
  prms.SetBitPerSample(16);
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.SetSamplingFreq(44100.0f);
  CPhDirectFile* file = new CPhDirectFile;
  SInt16 permission = fsRdPerm;
  if (file->Prepare(&audioRef, 0, &permission, 1, &prms) != noErr || file->Initialize(0, 0, nullptr, 0) != noErr) {
    file->Release(nullptr);
    return;
  }
  CFile* given = new CFile(&overviewRef);
  CAudioFileOverviewHD* overview = file->GetGraphicOverview();
  overview->Initialize(file->GetInnerHandle(), given, 1);

  // Nothing beyond the file is data.
  TPH_FUZZ_CHECK(overview->GetOverviewFileLength() <= inSize);
  overview->GetVersion();
  UInt64 date = 0, size = 0;
  overview->GetAudioInfo(&date, &size);
  COverviewBuffer out;
  // The zooms that read the overview file and the memory overview (closer ones read only the samples).
  for (SInt32 fpp : {128, 200, 8192, 16384, 65536})
    for (UInt32 from : {0u, 777u, 100000u}) {
      if (out.Initialize(channels, 64, from, fpp) != noErr) continue;
      overview->GetOverviews(&out, 64);
    }
  overview->CutGraphicOverviewFast(300, 1000);
  overview->ReplaceGraphicOverviewFast(130, 130, 700);
  overview->DoSave();

  // However damaged the input, the overview can be made again from the samples.
  TPH_FUZZ_CHECK(overview->RebuildGraphicOverview(0, kOverviewFuzzFrames) == noErr);
  const UInt32 points = kOverviewFuzzFrames / 128;
  if (out.Initialize(channels, points, 0, 128) == noErr) {
    TPH_FUZZ_CHECK(overview->GetOverviews(&out, points) == noErr);
    bool same = true;
    for (UInt32 k = 0; k < points; ++k)
      for (UInt16 c = 0; c < channels; ++c)
        same = same && out.GetBufferArray()[2 * c + 1][k] == expected[(size_t(k) * channels + c) * 2] &&
               out.GetBufferArray()[2 * c][k] == expected[(size_t(k) * channels + c) * 2 + 1];
    TPH_FUZZ_CHECK(same);
  }
  TPH_FUZZ_CHECK(overview->GetOverviewFileLength() == points * 4u * channels);
  file->Release(nullptr);
  given->Release(nullptr);
}

}  // namespace tph::fuzz
