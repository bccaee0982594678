// What the save driver writes and the kill test checks: save number n of a project or a preferences file
// is the chunks 'gen ' (n), 'data' (a payload whose size and bytes follow from n) and 'end ' (n again),
// after the chunk "main" in a preferences file. A file holds one complete save when it is exactly these
// chunks of one n, nothing before, between or after them. Header only: the driver and the test build it.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Core/Files/CFile.h"
#include "Core/Projects/CProjectManager.h"
#include "Core/Streams/CXStream.h"
#include "System/ByteOrder.h"

namespace tph::savetrial {

enum class Kind { Project, Preferences };

constexpr const char* kPreferencesName = "Trial Preferences";
constexpr NumVersion kPreferencesVersion = {1, 0, 0x80, 0};

// From 2 KiB to about 130 KiB: several writes, and saves of different lengths one after the other.
inline UInt32 PayloadSize(UInt32 n) { return 2048 + (n * 7919u) % (128 * 1024); }
inline UInt8 PayloadByte(UInt32 n, UInt32 i) { return UInt8((n * 131u + i) ^ (i >> 9)); }

// Writes save n's chunks at the stream's marker; the first write error, or 0.
inline SInt16 WriteSave(CXStream& ioStream, UInt32 n) {
  UInt8 number[4];
  platform::byteorder::StoreBE32(number, n);
  std::vector<UInt8> payload(PayloadSize(n));
  for (UInt32 i = 0; i < payload.size(); ++i) payload[i] = PayloadByte(n, i);
  SInt16 err = ioStream.SaveChunk('gen ', number, 4, -1);
  if (err == noErr) err = ioStream.SaveChunk('data', payload.data(), UInt32(payload.size()), -1);
  if (err == noErr) err = ioStream.SaveChunk('end ', number, 4, -1);
  return err;
}

// The project of the trials: its whole contents are one save.
class TrialProject : public CProjectManager {
public:
  UInt32 mNumber = 0;
  SInt32 DoSaveSelf() override {
    CFile* file = GetProjectFile();
    if (file == nullptr || file->SetMarker(0, streamFrom_Start) != noErr) return -1;
    return WriteSave(*file, mNumber);
  }
};

// The number of the save the file holds, or 0 with what is wrong in outWhy.
inline UInt32 CheckSave(const std::string& inPath, Kind inKind, std::string* outWhy) {
  std::ifstream in(inPath, std::ios::binary);
  if (!in) {
    *outWhy = "the file is missing";
    return 0;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const UInt8* p = reinterpret_cast<const UInt8*>(bytes.data());
  size_t at = 0;
  // the next chunk: its payload's offset and length, or false
  auto chunk = [&](UInt32 inType, UInt32* outLength) {
    if (bytes.size() - at < 8 || platform::byteorder::LoadBE32(p + at) != inType) return false;
    *outLength = platform::byteorder::LoadBE32(p + at + 4);
    if (bytes.size() - at - 8 < *outLength) return false;
    at += 8;
    return true;
  };
  UInt32 length = 0;
  if (inKind == Kind::Preferences) {
    if (!chunk('main', &length) || length != 4) {
      *outWhy = "no chunk \"main\" first";
      return 0;
    }
    at += length;
  }
  if (!chunk('gen ', &length) || length != 4) {
    *outWhy = "no chunk 'gen ' at " + std::to_string(at);
    return 0;
  }
  const UInt32 n = platform::byteorder::LoadBE32(p + at);
  at += 4;
  if (n == 0 || !chunk('data', &length) || length != PayloadSize(n)) {
    *outWhy = "no chunk 'data' of save " + std::to_string(n);
    return 0;
  }
  for (UInt32 i = 0; i < length; ++i)
    if (p[at + i] != PayloadByte(n, i)) {
      *outWhy = "byte " + std::to_string(i) + " of save " + std::to_string(n) + " differs";
      return 0;
    }
  at += length;
  if (!chunk('end ', &length) || length != 4 || platform::byteorder::LoadBE32(p + at) != n) {
    *outWhy = "no closing chunk of save " + std::to_string(n);
    return 0;
  }
  at += 4;
  if (at != bytes.size()) {
    *outWhy = std::to_string(bytes.size() - at) + " bytes after save " + std::to_string(n);
    return 0;
  }
  return n;
}

}  // namespace tph::savetrial
