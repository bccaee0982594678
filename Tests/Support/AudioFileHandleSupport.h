// Audio files on disk opened as the factory opens them: a direct physical file prepared and initialised
// on the file (one that counts its buffer transfers), a streamed handle on it; and the WAVE and headerless
// float files the tests write from samples, and the empty files of the program's own layout they record
// into.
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
#include "Support/PhysicalFileDoubles.h"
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

// Frame i holds i on the left and -i on the right (16 bits, wrapping past 32767); RampLeft and RampRight are
// the samples of a frame as a handle reads them.
inline float RampLeft(UInt32 inFrame) { return float(SInt16(inFrame)) / 32768.0f; }
inline float RampRight(UInt32 inFrame) { return float(SInt16(-SInt32(inFrame))) / 32768.0f; }
inline std::vector<std::vector<SInt16>> Ramps(size_t inFrames) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
  for (size_t i = 0; i < inFrames; ++i) {
    channels[0][i] = SInt16(i);
    channels[1][i] = SInt16(-SInt32(i));
  }
  return channels;
}

// What a read of the ramp files delivered into buffers that held start before it: its frames are the
// ramp's from firstFrame (down from it when reversed) added to start, the right output the file's right
// channel or, when rightIsLeft, the left channel's samples; the frames up to asked that it did not deliver
// are as they were.
inline void ExpectRampDelivered(const std::vector<float>& inLeft, const std::vector<float>& inRight,
                                UInt32 inDelivered, UInt32 inAsked, UInt32 inFirstFrame, bool inReversed,
                                UInt16 inChannels, float inStart, bool inRightIsLeft) {
  for (UInt32 i = 0; i < inDelivered; ++i) {
    const UInt32 frame = inReversed ? inFirstFrame - i : inFirstFrame + i;
    ASSERT_EQ(inLeft[i], inStart + RampLeft(frame)) << i;
    if (inChannels == 2) {
      ASSERT_EQ(inRight[i], inStart + (inRightIsLeft ? RampLeft(frame) : RampRight(frame))) << i;
    }
  }
  for (UInt32 i = inDelivered; i < inAsked; ++i) ASSERT_EQ(inLeft[i], inStart) << i;
}

// The ramp files of frames in a folder: "stereo.wav" and "mono.wav" (the left channel alone).
inline void WriteRampWAVEs(const std::string& inFolder, UInt32 inFrames) {
  const std::vector<std::vector<SInt16>> channels = Ramps(inFrames);
  WriteWAVE16(inFolder + "/stereo.wav", channels);
  WriteWAVE16(inFolder + "/mono.wav", {channels[0]});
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

// The parameters of integer or float samples, little-endian.
inline CAudioFilePrms SamplePrms(UInt16 inChannels, UInt16 inBits, bool inFloats = false, float inRate = 44100.0f) {
  CAudioFilePrms prms;
  prms.SetNumOfChannels(inChannels);
  prms.SetBitPerSample(inBits);
  prms.Set32BitsAreFloats(inFloats ? 1 : 0);
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.SetSamplingFreq(inRate);
  return prms;
}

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

inline CAudioFilePrms RawFloatPrms(UInt16 inChannels) { return SamplePrms(inChannels, 32, true); }

// An empty audio file of the program's own layout, as the factory writes one: the header of the type
// with the parameters and 0 frames, and nothing after it.
inline void WriteEmptyAudioFile(const std::string& inPath, OSType inType, CAudioFilePrms inPrms) {
  inPrms.SetNumOfFrames(0);
  MemoryPhysicalFile image;
  ASSERT_EQ(image.Attach(inType, &inPrms)->Save(), noErr);
  SandboxHome::WriteFile(inPath, std::string(image.mData.begin(), image.mData.end()));
}

// A physical file prepared (with the permission asked, as raw samples when raw parameters are given) and
// initialised on a file, and a handle with the properties on it (the given one, or a new streamed
// handle); both released at the end.
class OpenAudioFile {
public:
  explicit OpenAudioFile(const std::string& inPath, UInt16 inProperties = CAudioFile::kSyncReading,
                         const CAudioFilePrms* inRawPrms = nullptr, SInt16 inPermission = fsRdPerm,
                         CAudioFileHD* inHandle = nullptr)
      : file(new CountingDirectFile), mGivenHandle(inHandle) {
    FSRef ref = RefOf(inPath);
    permission = inPermission;
    prepared = file->Prepare(&ref, 0, &permission, inRawPrms != nullptr,
                             const_cast<CAudioFilePrms*>(inRawPrms));
    if (prepared == noErr) initialized = file->Initialize(0, 0, nullptr, 0);
    if (prepared == noErr && initialized == noErr) {
      handle = inHandle != nullptr ? inHandle : new CAudioFileHD;
      handleResult = handle->Initialize(file, inProperties);
    }
  }
  ~OpenAudioFile() {
    if (handle != nullptr)
      handle->Release(nullptr);
    else if (mGivenHandle != nullptr)
      mGivenHandle->Release(nullptr);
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

private:
  CAudioFileHD* mGivenHandle;
};

}  // namespace tph::test
