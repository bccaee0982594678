// The long files of the audio-file benchmarks: a folder of their own under TMPDIR (or /tmp), a 16-bit
// stereo WAVE of a given length (a tone on each channel whose level changes every second) read once into
// the page cache, an empty file made as the program makes a new recording's (the audio file factory
// must exist), and a file opened as the program opens one (a direct or an editable physical file, a
// streamed handle on it with the properties asked).
#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CPhDirectFile.h"
#include "AudioFiles/CPhEditableFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/ByteOrder.h"
#include "Support/SoxRuns.h"

namespace tph::bench {

// The audio file factory made with its working folders inside a bench folder (HOME and XDG_DATA_HOME
// point into it), so that temporary files stay there; false on failure.
inline bool MakeFactoryIn(const std::string& inFolder) {
  std::error_code error;
  std::filesystem::create_directories(inFolder + "/share", error);
  ::setenv("HOME", inFolder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (inFolder + "/share").c_str(), 1);
  return !error && CAudioFileFactory::CreateAudioFileFactoryStaticInstance() == noErr;
}

// Sample i of the tone of a channel (0 left, 1 right) in second s.
inline SInt16 ToneSample(UInt32 inChannel, UInt32 inSecond, UInt32 inFrame) {
  const double level = 0.2 + 0.7 * ((inSecond * 7919) % 100) / 100.0;
  return inChannel == 0 ? SInt16(32767 * level * std::sin(0.0627 * inFrame))
                        : SInt16(32767 * level * std::sin(0.0311 * inFrame + inSecond));
}

// The 44-byte header of a 16-bit stereo WAVE of frames at the rate; the samples follow it.
inline void StereoWAVEHeader16(UInt8 (&outHeader)[44], UInt32 inRate, UInt32 inFrames) {
  using namespace platform::byteorder;
  std::memcpy(outHeader, "RIFF", 4);
  StoreLE32(outHeader + 4, 36 + inFrames * 4);
  std::memcpy(outHeader + 8, "WAVEfmt ", 8);
  StoreLE32(outHeader + 16, 16);
  StoreLE16(outHeader + 20, 1);
  StoreLE16(outHeader + 22, 2);
  StoreLE32(outHeader + 24, inRate);
  StoreLE32(outHeader + 28, inRate * 4);
  StoreLE16(outHeader + 32, 4);
  StoreLE16(outHeader + 34, 16);
  std::memcpy(outHeader + 36, "data", 4);
  StoreLE32(outHeader + 40, inFrames * 4);
}

// A 16-bit stereo WAVE of frames at the rate, then read once so that it lies in the page cache.
inline bool WriteToneWAVE(const std::string& inPath, UInt32 inRate, UInt32 inFrames) {
  FILE* out = std::fopen(inPath.c_str(), "wb");
  if (out == nullptr) return false;
  using namespace platform::byteorder;
  UInt8 header[44];
  StereoWAVEHeader16(header, inRate, inFrames);
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;
  std::vector<UInt8> second(size_t(inRate) * 4);
  for (UInt32 s = 0; ok && UInt64(s) * inRate < inFrames; ++s) {
    const UInt32 frames = std::min<UInt32>(inRate, inFrames - s * inRate);
    for (UInt32 i = 0; i < frames; ++i) {
      StoreLE16(&second[size_t(i) * 4], UInt16(ToneSample(0, s, i)));
      StoreLE16(&second[size_t(i) * 4 + 2], UInt16(ToneSample(1, s, i)));
    }
    ok = std::fwrite(second.data(), 1, size_t(frames) * 4, out) == size_t(frames) * 4;
  }
  ok = std::fclose(out) == 0 && ok;
  if (!ok) return false;
  FILE* in = std::fopen(inPath.c_str(), "rb");
  if (in == nullptr) return false;
  std::vector<char> chunk(1 << 20);
  while (std::fread(chunk.data(), 1, chunk.size(), in) == chunk.size()) {
  }
  std::fclose(in);
  return true;
}

// An empty WAVE of little-endian samples, made by the audio file factory as a new recording's file.
inline bool NewEmptyWAVE(const std::string& inPath, UInt16 inChannels, UInt16 inBits, bool inFloats, float inRate) {
  CAudioFilePrms prms;
  prms.SetFileType('WAVE');
  prms.SetNumOfChannels(inChannels);
  prms.SetBitPerSample(inBits);
  prms.Set32BitsAreFloats(inFloats ? 1 : 0);
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.SetSamplingFreq(inRate);
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()),
                                                         CFIndex(inPath.size()), false);
  FSRef ref;
  const bool made = factory != nullptr && url != nullptr && factory->GetNewAudioFileFSRef(url, &prms, &ref) == noErr;
  if (url != nullptr) CFRelease(url);
  return made;
}

// A file opened as the program opens one: a physical file (a direct one, read-only or for reading and
// writing; or an editable one, whose edits go into a pending edit file) and a streamed handle with the
// properties; both released with the object.
template <class PhysicalFile>
class BasicOpenedAudioFile {
public:
  BasicOpenedAudioFile(const std::string& inPath, UInt16 inProperties, SInt16 inPermission = fsRdPerm) {
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return;
    mFile = new PhysicalFile;
    SInt16 permission = inPermission;
    if (mFile->Prepare(&ref, 0, &permission, 0, nullptr) != noErr || mFile->Initialize(0, 0, nullptr, 0) != noErr)
      return;
    mHandle = new CAudioFileHD;
    mReady = mHandle->Initialize(mFile, inProperties) == noErr;
  }
  ~BasicOpenedAudioFile() {
    if (mHandle != nullptr) mHandle->Release(nullptr);
    if (mFile != nullptr) mFile->Release(nullptr);
  }
  BasicOpenedAudioFile(const BasicOpenedAudioFile&) = delete;
  BasicOpenedAudioFile& operator=(const BasicOpenedAudioFile&) = delete;

  bool Ready() const { return mReady; }
  CAudioFileHD* Handle() const { return mHandle; }
  PhysicalFile* File() const { return mFile; }

private:
  PhysicalFile* mFile = nullptr;
  CAudioFileHD* mHandle = nullptr;
  bool mReady = false;
};
using OpenedAudioFile = BasicOpenedAudioFile<CPhDirectFile>;
using OpenedEditableAudioFile = BasicOpenedAudioFile<CPhEditableFile>;

}  // namespace tph::bench
