// What the fuzzers run on one input, shared with the test that replays the kept inputs: every reader of
// a format, then the program's own chunks written into the file and read back, and the samples that
// the header announces decoded from the sound start. Nothing here may crash, read out of bounds or
// allocate from an unchecked size, whatever the bytes. Each entry takes the input and the folder the
// fuzzer runs in (tph_fuzzer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileAIFFHeader.h"
#include "AudioFiles/CAudioFileAIFFSampleData.h"
#include "AudioFiles/CAudioFileRawSampleData.h"
#include "AudioFiles/CAudioFileSDIIHeader.h"
#include "AudioFiles/CAudioFileWAVEHeader.h"
#include "AudioFiles/CAudioFileWAVESampleData.h"
#include "Core/EditModel/CAudioFilePrms.h"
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
inline void ReadRaw(const uint8_t* inData, size_t inSize, const std::string&) {
  using namespace platform::byteorder;
  if (inSize < 12) return;
  CAudioFilePrms prms;
  prms.SetNumOfChannels(inData[0]);
  prms.SetBitPerSample(inData[1]);
  prms.Set32BitsAreFloats(inData[2] & 1);
  prms.SetByteOrder(inData[3]);
  prms.SetSampleOffset(LoadBE32(inData + 4));
  prms.SetSamplingFreq(LoadBEFloat32(inData + 8));
  tph::test::MemoryPhysicalFile file;
  file.mData.assign(inData + 12, inData + inSize);
  CAudioFileHeader* header = file.Attach('RAW ', &prms);
  if (file.InitializeResult() != 0 || header->Load() != 0) return;
  CAudioFileRawSampleData coder;
  DecodeSamples(file, *header, coder);
}

// The resources a Sound Designer II input stands for: records of a selector byte, a 16-bit big-endian
// length and the data, into 'STR ' 1000 to 1002, 'sdLL', 'sdML', 'ddRL', 'TAid' and 'TAit' 1 and 2.
// The file lives in the given folder; its data fork holds the input's last 64 bytes.
inline void ReadSDII(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  static const struct {
    ResType type;
    ResID id;
  } kSlots[] = {{'STR ', 1000}, {'STR ', 1001}, {'STR ', 1002}, {'sdLL', 1000}, {'sdML', 1000},
                {'ddRL', 1000}, {'TAid', 0},    {'TAit', 1},    {'TAit', 2}};
  const FuzzFileScope scope(true);  // folder numbers in memory only
  const std::string path = inFolder + "/fuzz.sd2";
  const std::string sidecar = inFolder + "/._fuzz.sd2";
  std::remove(path.c_str());
  std::remove(sidecar.c_str());
  FSRef parent;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inFolder.c_str()), &parent, nullptr) != noErr) return;
  const UniChar name[] = {'f', 'u', 'z', 'z', '.', 's', 'd', '2'};
  FSRef ref;
  if (FSCreateResourceFile(&parent, 8, name, 0, nullptr, 0, nullptr, &ref, nullptr) != noErr) return;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const size_t tail = std::min<size_t>(inSize, 64);
    out.write(reinterpret_cast<const char*>(inData + inSize - tail), std::streamsize(tail));
  }
  const SInt16 refNum = FSOpenResFile(&ref, fsRdWrPerm);
  if (refNum == -1) return;
  size_t at = 0;
  while (at + 3 <= inSize) {
    const auto& slot = kSlots[inData[at] % 9];
    const size_t length = std::min<size_t>((size_t(inData[at + 1]) << 8) | inData[at + 2], inSize - at - 3);
    Handle h = nullptr;
    PtrToHand(inData + at + 3, &h, SInt32(length));
    if (Handle old = Get1Resource(slot.type, slot.id); old != nullptr) {
      RemoveResource(old);
      DisposeHandle(old);
    }
    AddResource(h, slot.type, slot.id, nullptr);
    if (ResError() != noErr) DisposeHandle(h);
    at += 3 + length;
  }
  CloseResFile(refNum);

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

}  // namespace tph::fuzz
