// Audio files on disk opened as the factory opens them: a direct physical file prepared and initialised
// on the file (one that counts its buffer transfers), a streamed handle on it; and the WAVE and headerless
// float files the tests write from samples.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CPhDirectFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Files/Files.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/PlatformSandbox.h"

namespace tph::test {

// A direct physical file that counts its buffer transfers, by operation code (4: any other).
class CountingDirectFile : public CPhDirectFile {
public:
  SInt16 IOFunc(CFileBuffer* ioBuffer, UInt16 inOperation) override {
    ++mTransfers[inOperation < 4 ? inOperation : 4];
    return CPhDirectFile::IOFunc(ioBuffer, inOperation);
  }
  UInt32 Transfers(UInt16 inOperation) const { return mTransfers[inOperation < 4 ? inOperation : 4]; }
  UInt32 AllTransfers() const { return mTransfers[0] + mTransfers[1] + mTransfers[2] + mTransfers[3] + mTransfers[4]; }

private:
  UInt32 mTransfers[5] = {};
};

// A 16-bit little-endian WAVE of the channels' samples (each channel as long as the first).
inline void WriteWAVE16(const std::string& inPath, const std::vector<std::vector<SInt16>>& inChannels,
                        UInt32 inRate = 44100) {
  const UInt16 channels = UInt16(inChannels.size());
  const size_t frames = inChannels.empty() ? 0 : inChannels[0].size();
  ByteString samples(frames * channels * 2);
  UInt8* at = samples.data();
  for (size_t i = 0; i < frames; ++i)
    for (const auto& channel : inChannels) {
      *at++ = UInt8(UInt16(channel[i]));
      *at++ = UInt8(UInt16(channel[i]) >> 8);
    }
  const ByteString file = Riff('RIFF', {Fmt(1, channels, inRate, 16), ChunkLE('data', samples)});
  SandboxHome::WriteFile(inPath, std::string(file.begin(), file.end()));
}

// Frame i holds i on the left and -i on the right (16 bits, wrapping past 32767).
inline std::vector<std::vector<SInt16>> Ramps(size_t inFrames) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
  for (size_t i = 0; i < inFrames; ++i) {
    channels[0][i] = SInt16(i);
    channels[1][i] = SInt16(-SInt32(i));
  }
  return channels;
}

// A sandbox whose tests write ramp files.
class RampFileSandbox : public PlatformSandbox {
protected:
  // A 16-bit stereo WAVE of 100 ramp frames in the sandbox; its path.
  std::string StereoWAVE(const std::string& inName) {
    const std::string path = Path(inName);
    WriteWAVE16(path, Ramps(100));
    return path;
  }
};

// Headerless 32-bit little-endian floats, interleaved, and the parameters that read them.
inline void WriteRawFloats(const std::string& inPath, const std::vector<std::vector<float>>& inChannels) {
  const size_t frames = inChannels.empty() ? 0 : inChannels[0].size();
  std::string bytes;
  bytes.reserve(frames * inChannels.size() * 4);
  for (size_t i = 0; i < frames; ++i)
    for (const auto& channel : inChannels) {
      char value[4];
      std::memcpy(value, &channel[i], 4);
      bytes.append(value, 4);
    }
  SandboxHome::WriteFile(inPath, bytes);
}

inline CAudioFilePrms RawFloatPrms(UInt16 inChannels) {
  CAudioFilePrms prms;
  prms.SetNumOfChannels(inChannels);
  prms.SetBitPerSample(32);
  prms.Set32BitsAreFloats(1);
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.SetSamplingFreq(44100.0f);
  return prms;
}

// A physical file prepared (with the permission asked, as raw samples when raw parameters are given) and
// initialised on a file, and a handle with the properties on it; both released at the end.
class OpenAudioFile {
public:
  explicit OpenAudioFile(const std::string& inPath, UInt16 inProperties = CAudioFile::kSyncReading,
                         const CAudioFilePrms* inRawPrms = nullptr, SInt16 inPermission = fsRdPerm)
      : file(new CountingDirectFile) {
    FSRef ref = RefOf(inPath);
    permission = inPermission;
    prepared = file->Prepare(&ref, 0, &permission, inRawPrms != nullptr,
                             const_cast<CAudioFilePrms*>(inRawPrms));
    if (prepared == noErr) initialized = file->Initialize(0, 0, nullptr, 0);
    if (prepared == noErr && initialized == noErr) {
      handle = new CAudioFileHD;
      handleResult = handle->Initialize(file, inProperties);
    }
  }
  ~OpenAudioFile() {
    if (handle != nullptr) handle->Release(nullptr);
    file->Release(nullptr);
  }
  OpenAudioFile(const OpenAudioFile&) = delete;
  OpenAudioFile& operator=(const OpenAudioFile&) = delete;

  bool Ready() const { return prepared == noErr && initialized == noErr && handleResult == noErr; }

  CountingDirectFile* file;
  CAudioFileHD* handle = nullptr;
  SInt16 permission = fsRdPerm;
  SInt16 prepared = -1;
  SInt16 initialized = -1;
  SInt16 handleResult = -1;
};

}  // namespace tph::test
