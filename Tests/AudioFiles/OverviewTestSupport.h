// What the overview suites share: the sandbox with the audio file factory made and the settings at their
// defaults, audio files opened with their overview as the factory opens them, the
// points and envelopes computed from the samples (independently of the overview code), the points stored
// in an overview file, and the program's overview files lying in the temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioFileFactoryFixture.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/Files/CFile.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/ProjectTestSupport.h"
#include "System/ByteOrder.h"

namespace tph::test {

// The factory's sandbox with its instance made; the fast-rebuild setting on and no progress display
// before and after each test.
class OverviewSandbox : public AudioFileFactorySandbox {
protected:
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
    CAudioFileOverview::SetUseFastRebuildForGraphicOvrw(1);
  }
  void TearDown() override {
    CAudioFileOverview::SetUseFastRebuildForGraphicOvrw(1);
    CProgressBarUser::ReleaseProgressBarImp();
    AudioFileFactorySandbox::TearDown();
  }
};

// The samples of a file on the points' 16-bit scale, per channel.
using PeakFrames = std::vector<std::vector<SInt32>>;

// A physical file prepared (read only; raw samples when raw parameters are given) and initialised with
// or without its overview; released at the end.
class OverviewFile {
public:
  explicit OverviewFile(const std::string& inPath, UInt8 inUseOverview = 1, CFile* inOverviewFile = nullptr,
                        UInt8 inExisting = 0, const CAudioFilePrms* inRawPrms = nullptr)
      : file(new CountingDirectFile) {
    FSRef ref = RefOf(inPath);
    SInt16 permission = fsRdPerm;
    prepared = file->Prepare(&ref, 0, &permission, inRawPrms != nullptr, const_cast<CAudioFilePrms*>(inRawPrms));
    if (prepared == noErr) initialized = file->Initialize(inUseOverview, 0, inOverviewFile, inExisting);
  }
  ~OverviewFile() { file->Release(nullptr); }
  OverviewFile(const OverviewFile&) = delete;
  OverviewFile& operator=(const OverviewFile&) = delete;

  CAudioFileOverviewHD* Overview() const { return file->GetGraphicOverview(); }

  CountingDirectFile* file;
  SInt16 prepared = 0;
  SInt16 initialized = 0;
};

// Points: per point, per channel, the minimum and then the maximum.
using Points = std::vector<SInt16>;

// The whole points of 128 frames.
inline Points PointsOf(const PeakFrames& inFrames) {
  Points out;
  const size_t frames = inFrames.empty() ? 0 : inFrames[0].size();
  for (size_t k = 0; k + 128 <= frames; k += 128)
    for (const auto& channel : inFrames) {
      out.push_back(SInt16(*std::min_element(channel.begin() + k, channel.begin() + k + 128)));
      out.push_back(SInt16(*std::max_element(channel.begin() + k, channel.begin() + k + 128)));
    }
  return out;
}

// The minimum and maximum of each channel over frames first up to last (cut at the end), as a point.
inline Points EnvelopeOf(const PeakFrames& inFrames, size_t inFirst, size_t inLast) {
  Points out;
  for (const auto& channel : inFrames) {
    const size_t last = std::min(inLast, channel.size());
    if (inFirst >= last) return {};
    out.push_back(SInt16(*std::min_element(channel.begin() + inFirst, channel.begin() + last)));
    out.push_back(SInt16(*std::max_element(channel.begin() + inFirst, channel.begin() + last)));
  }
  return out;
}

// The bytes of a file the program holds.
inline std::string BytesOf(CFile* inFile) { return SandboxHome::ReadFile(TakeText(inFile->GetFullPathName())); }

// The points an overview file holds after its 36 header bytes, as far as its data length says.
inline Points StoredPoints(const std::string& inBytes) {
  Points out;
  if (inBytes.size() < 36) return out;
  const UInt32 length = platform::byteorder::LoadBE32(inBytes.data() + 32);
  const size_t end = std::min<size_t>(inBytes.size(), 36 + size_t(length));
  for (size_t at = 36; at + 2 <= end; at += 2)
    out.push_back(SInt16(platform::byteorder::LoadLE16(inBytes.data() + at)));
  return out;
}

// The data length field of an overview file.
inline UInt32 DataLengthOf(const std::string& inBytes) {
  return inBytes.size() < 36 ? 0 : platform::byteorder::LoadBE32(inBytes.data() + 32);
}

// The memory overview's entries as points (per entry, per channel minimum then maximum).
inline Points EntriesOf(const COverviewBuffer& inBuffer, UInt32 inCount) {
  Points out;
  SInt16** arrays = inBuffer.GetBufferArray();
  for (UInt32 i = 0; i < inCount && arrays != nullptr; ++i)
    for (UInt32 c = 0; c < inBuffer.GetNumOfChannels(); ++c) {
      out.push_back(arrays[2 * c + 1][i]);
      out.push_back(arrays[2 * c][i]);
    }
  return out;
}

// The program's overview files ("TPov") lying in a folder.
inline size_t OverviewFilesIn(const std::string& inFolder) {
  size_t count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(inFolder, ec))
    if (FinderInfoOf(entry.path().string()).fileType == 'TPov') ++count;
  return count;
}

// Frames of 16-bit samples as the points see them (the samples themselves).
inline PeakFrames PeaksOf16(const std::vector<std::vector<SInt16>>& inChannels) {
  PeakFrames out;
  for (const auto& channel : inChannels) out.emplace_back(channel.begin(), channel.end());
  return out;
}

}  // namespace tph::test
