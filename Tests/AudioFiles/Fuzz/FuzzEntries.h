// What the fuzzers run on one input, shared with the test that replays the kept inputs: every reader of
// a format, then the program's own chunks written into the file and read back, and the samples that
// the header announces decoded from the sound start; and a WAVE, AIFF, Sound Designer II or headerless
// input opened on disk as the program opens a file, played through the streamed handle (forward, through a
// cycle, backward) and read through its block cache and a memory handle. Nothing here may crash, read out of bounds or allocate from an
// unchecked size, whatever the bytes. Each entry takes the input and the folder the fuzzer runs in
// (tph_fuzzer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileAIFFHeader.h"
#include "AudioFiles/CAudioFileAIFFSampleData.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileRAM.h"
#include "AudioFiles/CAudioFileRawSampleData.h"
#include "AudioFiles/CAudioFileSDIIHeader.h"
#include "AudioFiles/CAudioFileWAVEHeader.h"
#include "AudioFiles/CAudioFileWAVESampleData.h"
#include "AudioFiles/CPhDirectFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Files.h"
#include "Files/Resources/Resources.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FuzzCheck.h"
#include "Support/FuzzFiles.h"
#include "Support/PhysicalFileDoubles.h"
#include "System/ByteOrder.h"
#include "System/MacMemory.h"

namespace tph::fuzz {

// Decodes up to 4096 frames from the sound start, as a handle would.
inline void DecodeSamples(CPhysicalFile& inFile, CAudioFileHeader& inHeader, CAudioFileSampleData& inCoder) {
  CAudioFilePrms* prms = inHeader.GetAudioFilePrms();
  if (inCoder.Initialize(prms) != 0) return;
  const UInt32 frames = std::min<UInt32>(prms->GetNumOfFrames(), 4096);
  const UInt16 channels = prms->GetNumOfChannels();
  const size_t bytes = size_t(frames) * channels * prms->GetNumOfBytesPerSample();
  std::vector<char> data(bytes);
  UInt32 actual = 0;
  if (bytes == 0) return;  // nothing announced (the sound may start past the end of a raw file)
  // The frames announced lie in the file: the read gets them all.
  const SInt16 read = inFile.ReadOrigSync(data.data(), UInt32(bytes), &actual, inHeader.GetSoundStartMarker());
  TPH_FUZZ_CHECK(read == 0 && actual == bytes);
  std::vector<std::vector<float>> buffers(std::max<UInt16>(channels, 1), std::vector<float>(frames));
  std::vector<float*> pointers;
  for (auto& b : buffers) pointers.push_back(b.data());
  UInt32 framesRead = 0;
  inCoder.GetData(pointers.data(), channels, frames, 0, data.data(), UInt32(bytes), 0, &framesRead, false);
  // Decoded and faded in one pass at unity gain, added into silence: the same samples in both, where the
  // coder takes the samples in that pass at all.
  if (channels == 2) {
    std::vector<float> gains(frames, 1.0f), left(frames), right(frames), mixLeft(frames, 0.0f), mixRight(frames, 0.0f);
    float* faded[] = {left.data(), right.data()};
    float* mix[] = {mixLeft.data(), mixRight.data()};
    float peaks[2] = {0.0f, 0.0f};
    UInt32 fadedRead = 0;
    if (inCoder.GetFadedData(faded, mix, gains.data(), false, peaks, frames, 0, data.data(), UInt32(bytes), 0,
                             &fadedRead)) {
      TPH_FUZZ_CHECK(fadedRead == framesRead);
      for (UInt32 i = 0; i < fadedRead; ++i)
        TPH_FUZZ_CHECK(left[i] == buffers[0][i] && right[i] == buffers[1][i] && mixLeft[i] == left[i] &&
                       mixRight[i] == right[i] && std::fabs(left[i]) <= peaks[0] && std::fabs(right[i]) <= peaks[1]);
    }
  }
}

inline void ExerciseChunks(CAudioFileHeader& inHeader) {
  std::unique_ptr<CAppSpecificChunk> chunk(inHeader.LoadAppChunk());
  inHeader.IsOrgAppSpecificChunkCompatible();
  CAppSpecificChunk mine(1);
  const unsigned char name[] = "\x04name";
  mine.AddMarkerData(MarkerPositionParams{0, 2, 5, name, nullptr});
  mine.AddRegionData(AudioRegionParams{0, 1, 9, name, nullptr});
  if (inHeader.SaveAppChunk(&mine) == 0) {
    std::unique_ptr<CAppSpecificChunk> back(inHeader.LoadAppChunk());
    TPH_FUZZ_CHECK(back != nullptr);  // what was written must read back
  }
}

inline void ReadAIFF(const uint8_t* inData, size_t inSize, const std::string&) {
  tph::test::MemoryPhysicalFile file;
  file.mData.assign(inData, inData + inSize);
  auto* header = static_cast<CAudioFileAIFFHeader*>(file.Attach('AIFF'));
  if (header->Load() == 0) {
    CAudioFileAIFFSampleData coder;
    DecodeSamples(file, *header, coder);
  }
  header->GoAfterLastChunk();
  ExerciseChunks(*header);
}

inline void ReadWAVE(const uint8_t* inData, size_t inSize, const std::string&) {
  tph::test::MemoryPhysicalFile file;
  file.mData.assign(inData, inData + inSize);
  auto* header = static_cast<CAudioFileWAVEHeader*>(file.Attach('WAVE'));
  if (header->Load() == 0) {
    CAudioFileWAVESampleData coder;
    DecodeSamples(file, *header, coder);
  }
  header->TakeCueChunk();
  header->GoAfterLastChunk();
  ExerciseChunks(*header);
}

// A headerless file read with the raw-file dialog's parameters, which the input's first 12 bytes give:
// channels, bits per sample, the float flag, the byte order (1 big-endian, 2 little-endian), the bytes
// to skip (32-bit big-endian) and the rate (a big-endian float); the rest is the data fork.
inline constexpr size_t kRawParameterBytes = 12;
inline CAudioFilePrms RawParametersOf(const uint8_t* inData) {
  using namespace platform::byteorder;
  CAudioFilePrms prms;
  prms.SetNumOfChannels(inData[0]);
  prms.SetBitPerSample(inData[1]);
  prms.Set32BitsAreFloats(inData[2] & 1);
  prms.SetByteOrder(inData[3]);
  prms.SetSampleOffset(LoadBE32(inData + 4));
  prms.SetSamplingFreq(LoadBEFloat32(inData + 8));
  return prms;
}

inline void ReadRaw(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < kRawParameterBytes) return;
  CAudioFilePrms prms = RawParametersOf(inData);
  tph::test::MemoryPhysicalFile file;
  file.mData.assign(inData + 12, inData + inSize);
  CAudioFileHeader* header = file.Attach('RAW ', &prms);
  if (file.InitializeResult() != 0 || header->Load() != 0) return;
  CAudioFileRawSampleData coder;
  DecodeSamples(file, *header, coder);
}

// The resources a Sound Designer II input stands for: records of a selector byte, a 16-bit big-endian
// length and the data, into 'STR ' 1000 to 1002, 'sdLL', 'sdML', 'ddRL', 'TAid' and 'TAit' 1 and 2; and its
// data fork. The file "fuzz.sd2" of the folder (made afresh) with those resources and that data fork; false
// when it cannot be made.
inline bool MakeSDIIFile(const std::string& inFolder, const uint8_t* inRecords, size_t inRecordBytes,
                         const uint8_t* inDataFork, size_t inDataBytes, FSRef* outFile) {
  static const struct {
    ResType type;
    ResID id;
  } kSlots[] = {{'STR ', 1000}, {'STR ', 1001}, {'STR ', 1002}, {'sdLL', 1000}, {'sdML', 1000},
                {'ddRL', 1000}, {'TAid', 0},    {'TAit', 1},    {'TAit', 2}};
  const std::string path = inFolder + "/fuzz.sd2";
  const std::string sidecar = inFolder + "/._fuzz.sd2";
  std::remove(path.c_str());
  std::remove(sidecar.c_str());
  FSRef parent;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inFolder.c_str()), &parent, nullptr) != noErr) return false;
  const UniChar name[] = {'f', 'u', 'z', 'z', '.', 's', 'd', '2'};
  if (FSCreateResourceFile(&parent, 8, name, 0, nullptr, 0, nullptr, outFile, nullptr) != noErr) return false;
  WriteBytes(path, inDataFork, inDataBytes);
  const SInt16 refNum = FSOpenResFile(outFile, fsRdWrPerm);
  if (refNum == -1) return false;
  size_t at = 0;
  while (at + 3 <= inRecordBytes) {
    const auto& slot = kSlots[inRecords[at] % 9];
    const size_t length = std::min<size_t>((size_t(inRecords[at + 1]) << 8) | inRecords[at + 2], inRecordBytes - at - 3);
    Handle h = nullptr;
    PtrToHand(inRecords + at + 3, &h, SInt32(length));
    if (Handle old = Get1Resource(slot.type, slot.id); old != nullptr) {
      RemoveResource(old);
      DisposeHandle(old);
    }
    AddResource(h, slot.type, slot.id, nullptr);
    if (ResError() != noErr) DisposeHandle(h);
    at += 3 + length;
  }
  CloseResFile(refNum);
  return true;
}

// The input is the records; the data fork holds their last 64 bytes.
inline void ReadSDII(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope(true);  // folder numbers in memory only
  const size_t tail = std::min<size_t>(inSize, 64);
  FSRef ref;
  if (!MakeSDIIFile(inFolder, inData, inSize, inData + inSize - tail, tail, &ref)) return;
  tph::test::DiskPhysicalFile file;
  if (file.Open(ref) != noErr) return;
  CAudioFileHeader* header = file.Attach('Sd2f');
  header->Load();
  std::unique_ptr<CAppSpecificChunk> chunk(header->LoadAppChunk());
  CAppSpecificChunk cd(1);
  header->LoadAdaptecCDInfo(&cd);
  if (chunk != nullptr) {
    header->SaveAppChunk(chunk.get());
    header->SaveAdaptecCDInfo(&cd);
  }
  header->Save();
}

// Reads of frames into buffers that start filled with a mark: a read delivers at most the frames asked
// and leaves the rest of the caller's samples as they were.
struct MarkedRead {
  static constexpr UInt32 kFrames = 1024;
  static constexpr float kMark = 7.0f;
  float left[kFrames], right[kFrames];
  float* buffers[2] = {left, right};
  // What a faded read adds into: the mark too, and gains of one half.
  float mixLeft[kFrames], mixRight[kFrames], gains[kFrames];
  float* mix[2] = {mixLeft, mixRight};

  template <class Read>
  SInt16 Run(UInt32 inFrames, Read&& inRead) {
    std::fill_n(left, kFrames, kMark);
    std::fill_n(right, kFrames, kMark);
    std::fill_n(mixLeft, kFrames, kMark);
    std::fill_n(mixRight, kFrames, kMark);
    std::fill_n(gains, kFrames, 0.5f);
    UInt32 got = 0;
    const SInt16 result = inRead(buffers, inFrames, &got);
    TPH_FUZZ_CHECK(got <= inFrames);
    for (UInt32 i = std::min(got, inFrames); i < kFrames; ++i)
      TPH_FUZZ_CHECK(left[i] == kMark && right[i] == kMark && mixLeft[i] == kMark && mixRight[i] == kMark);
    delivered = got;
    return result;
  }
  UInt32 delivered = 0;
};

// A streamed handle playing the file: a preload, cycles forward that go on from the start at the end of
// reading, the same through a cycle of the file, faded into a mix as it is decoded, then backward; each
// transfer completes between two reads (the Files layer's manual mode), as the disk would answer between
// two render cycles.
inline void PlayThrough(CAudioFileHD& ioHandle, MarkedRead& ioRead, UInt16 inChannels, SInt16 inDirection,
                        UInt32 inStart, bool inFaded = false) {
  UInt32 position = inStart;
  for (int cycle = 0; cycle < 48; ++cycle) {
    const SInt16 result = ioRead.Run(MarkedRead::kFrames, [&](float** b, UInt32 n, UInt32* got) {
      if (inFaded) {
        CAudioFile::FadedRead fade{ioRead.gains, ioRead.mix, cycle % 2 == 0, {0.0f, 0.0f}};
        return ioHandle.ReadASyncFadedInto(b, n, got, position, fade);
      }
      return ioHandle.ReadASync(b, inChannels, n, got, position, 0, inDirection);
    });
    position = inDirection < 0 ? position - std::min(position, ioRead.delivered) : position + ioRead.delivered;
    if (result == kResultEndOfReading) position = inDirection < 0 ? inStart : 0;
    FilesTesting::CompleteAll();
  }
}

// A file on disk opened as the program opens one (a headerless one with the raw-file dialog's parameters),
// read through the streamed handle and a memory handle.
inline void StreamFile(const FSRef& inFile, CAudioFilePrms* inRawPrms) {
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  auto* file = new CPhDirectFile;
  SInt16 permission = fsRdPerm;
  if (file->Prepare(&inFile, 0, &permission, inRawPrms != nullptr, inRawPrms) == noErr &&
      file->Initialize(0, 0, nullptr, 0) == noErr) {
    MarkedRead read;
    auto* handle = new CAudioFileHD;
    if (handle->Initialize(file, CAudioFile::kSyncReading | CAudioFile::kASyncReading) == noErr) {
      const UInt32 frames = handle->GetNumOfFrames();
      const UInt16 channels = handle->GetNumOfChannels() == 1 ? 1 : 2;
      handle->PreLoadSync(0);
      PlayThrough(*handle, read, channels, 1, 0);
      handle->SetCycle(frames / 3, frames / 3 + frames / 4 + 1);
      FilesTesting::CompleteAll();
      handle->PreLoadSync(frames / 3);
      PlayThrough(*handle, read, 2, 1, frames / 3);
      PlayThrough(*handle, read, 2, 1, frames / 4, true);
      PlayThrough(*handle, read, 1, -1, frames / 2);
      FilesTesting::CompleteAll();
      for (UInt32 at : {0u, frames / 2, frames > 100 ? frames - 100 : 0u}) {
        read.Run(MarkedRead::kFrames, [&](float** b, UInt32 n, UInt32* got) {
          return handle->ReadSync(b, channels, n, got, at, 0, 1);
        });
        std::vector<char> bytes(size_t(handle->Frames2Bytes(256)));
        UInt32 got = 0;
        handle->GetSampleDataSync(bytes.data(), 256, &got, at);
        TPH_FUZZ_CHECK(got <= 256);
      }
    }
    FilesTesting::CompleteAll();
    handle->Release(nullptr);

    // A memory handle with a sample buffer of at most 1 MB: a larger file loads its first part.
    auto* memory = new CAudioFileRAM;
    if (memory->Initialize(file, CAudioFile::kPropertiesMask) == noErr &&
        file->InitializeSampleDataBuffer(std::min<UInt64>(memory->Frames2Bytes(memory->GetNumOfFrames()), 1 << 20)) ==
            noErr &&
        memory->LoadAudioSamplesIntoBuffer() != kResultMissingObject) {
      const UInt32 frames = memory->GetNumOfFrames();
      for (UInt32 at : {0u, frames / 2, frames > 100 ? frames - 100 : 0u})
        for (SInt16 direction : {SInt16(1), SInt16(-1)})
          for (UInt16 channels : {UInt16(1), UInt16(2)})
            read.Run(MarkedRead::kFrames, [&](float** b, UInt32 n, UInt32* got) {
              return memory->ReadASync(b, channels, n, got, at, 0, direction);
            });
    }
    memory->Release(nullptr);
  }
  FilesTesting::CompleteAll();
  file->Release(nullptr);
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
}

// The input as a file of the folder with that name (its extension names its format).
inline bool FileOfInput(const std::string& inFolder, const char* inName, const uint8_t* inData, size_t inSize,
                        FSRef* outFile) {
  const std::string path = inFolder + "/" + inName;
  WriteBytes(path, inData, inSize);
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), outFile, nullptr) == noErr;
}

inline void StreamWAVE(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  FSRef ref;
  if (FileOfInput(inFolder, "stream.wav", inData, inSize, &ref)) StreamFile(ref, nullptr);
}

inline void StreamAIFF(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  FSRef ref;
  if (FileOfInput(inFolder, "stream.aif", inData, inSize, &ref)) StreamFile(ref, nullptr);
}

// The raw-file dialog's parameters from the input's first 12 bytes (as ReadRaw), the rest the file.
inline void StreamRaw(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  if (inSize < kRawParameterBytes) return;
  CAudioFilePrms prms = RawParametersOf(inData);
  FSRef ref;
  if (FileOfInput(inFolder, "stream.raw", inData + kRawParameterBytes, inSize - kRawParameterBytes, &ref))
    StreamFile(ref, &prms);
}

// The input's first two bytes (big-endian) count the bytes of resource records that follow (as ReadSDII
// reads them); the rest is the data fork.
inline void StreamSDII(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  if (inSize < 2) return;
  const FuzzFileScope scope(true);  // folder numbers in memory only
  const size_t records = std::min<size_t>((size_t(inData[0]) << 8) | inData[1], inSize - 2);
  FSRef ref;
  if (MakeSDIIFile(inFolder, inData + 2, records, inData + 2 + records, inSize - 2 - records, &ref))
    StreamFile(ref, nullptr);
}

}  // namespace tph::fuzz
