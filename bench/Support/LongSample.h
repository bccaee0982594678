// The editor's player on a stereo tone file an hour long at 44.1 kHz (TPH_EDITOR_BENCH_SECONDS=N for another
// length), written into a fresh folder of the benchmark's with the audio file factory set up there, and opened
// with its overview as the editor opens a file. The caller removes the folder.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "AudioEngine/CAudioSample.h"
#include "Support/LongAudioFile.h"

namespace tph::bench {

struct LongSample {
  std::string folder;
  std::unique_ptr<CAudioSample> sample;
  UInt32 frames = 0;
};

inline bool OpenLongSample(const char* inBenchName, LongSample& outLong) {
  const char* seconds = std::getenv("TPH_EDITOR_BENCH_SECONDS");
  outLong.frames = UInt32(44100) * UInt32(seconds != nullptr ? std::max(1, std::atoi(seconds)) : 3600);
  outLong.folder = MakeBenchFolder(inBenchName);
  if (outLong.folder.empty() || !MakeFactoryIn(outLong.folder)) return false;
  const std::string path = outLong.folder + "/hour.wav";
  if (!WriteToneWAVE(path, 44100, outLong.frames)) return false;
  outLong.sample = std::make_unique<CAudioSample>();
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return false;
  return outLong.sample->Initialize(&ref, 1, 7, 0, 8192, 0, nullptr) == 0;  // with its overview
}

}  // namespace tph::bench
