// The long file the audio file benchmarks read: one hour of 16-bit stereo WAVE at 44.1 kHz (635 MB), a
// tone on the left and another on the right, their level changing every second; and a whole read of a
// file that brings it into the page cache before the runs; the folder of a run it goes into.
#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "System/ByteOrder.h"
#include "System/MacTypes.h"

namespace tph::bench {

constexpr UInt32 kHourRate = 44100;
constexpr UInt32 kHourFrames = kHourRate * 3600;

// A new folder of its own for a run, under TMPDIR (or /tmp), named after the benchmark; empty (and the
// reason printed) when it cannot be made. The caller removes it.
inline std::string MakeRunFolder(const std::string& inName) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/tph-" + inName + "-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return {};
  }
  return folder;
}

inline bool WriteHourWAVE(const std::string& inPath) {
  FILE* out = std::fopen(inPath.c_str(), "wb");
  if (out == nullptr) return false;
  using namespace platform::byteorder;
  UInt8 header[44];
  std::memcpy(header, "RIFF", 4);
  StoreLE32(header + 4, 36 + kHourFrames * 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  StoreLE32(header + 16, 16);
  StoreLE16(header + 20, 1);
  StoreLE16(header + 22, 2);
  StoreLE32(header + 24, kHourRate);
  StoreLE32(header + 28, kHourRate * 4);
  StoreLE16(header + 32, 4);
  StoreLE16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  StoreLE32(header + 40, kHourFrames * 4);
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;
  std::vector<UInt8> second(size_t(kHourRate) * 4);
  for (UInt32 s = 0; ok && s < kHourFrames / kHourRate; ++s) {
    const double level = 0.2 + 0.7 * ((s * 7919) % 100) / 100.0;
    for (UInt32 i = 0; i < kHourRate; ++i) {
      StoreLE16(&second[size_t(i) * 4], UInt16(SInt16(32767 * level * std::sin(0.0627 * i))));
      StoreLE16(&second[size_t(i) * 4 + 2], UInt16(SInt16(32767 * level * std::sin(0.0311 * i + s))));
    }
    ok = std::fwrite(second.data(), 1, second.size(), out) == second.size();
  }
  return std::fclose(out) == 0 && ok;
}

// Brings the whole file into the page cache.
inline void WarmFile(const std::string& inPath) {
  FILE* in = std::fopen(inPath.c_str(), "rb");
  if (in == nullptr) return;
  std::vector<char> chunk(1 << 20);
  while (std::fread(chunk.data(), 1, chunk.size(), in) == chunk.size()) {
  }
  std::fclose(in);
}

}  // namespace tph::bench
