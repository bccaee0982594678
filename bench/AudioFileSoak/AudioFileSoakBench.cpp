// A soak of the disk-streamed handle at the real rate (a plain program; it prints its figures and the goals
// beside them, and fails nothing):
// 1. 32 streams of one hour of 16-bit stereo at 44.1 kHz (handles on one physical file, as the factory
//    shares one, each starting elsewhere in the hour), read in 128-frame cycles by a plain thread woken at
//    the real rate, for --seconds (60): cycles short of frames after the first preload (goal: none), and
//    the longest cycle.
// 2. The same for 16 streams with 5 ms added to every transfer of the file (the Files layer's injected
//    latency), the one I/O worker serving them all (goal: no short cycle).
// 3. The resident memory of 32 streams of a 10-minute file and of the hour (goal: the same, within 1 MB).
// 4. --record-seconds (600) of 96 kHz stereo float recorded through SaveASync in 128-frame cycles by a
//    thread woken at the real rate, then read back (goal: no frame dropped, the file equal to the signal).
// The files are written into a folder of their own under TMPDIR (or /tmp) and removed at the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/LongAudioFile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UInt32 kRate = 44100;
constexpr UInt32 kCycle = 128;
constexpr UInt16 kPlay = CAudioFile::kSyncReading | CAudioFile::kASyncReading;
constexpr UInt16 kRecord = CAudioFile::kSyncReading | CAudioFile::kSyncWriting | CAudioFile::kASyncWriting;

// The resident memory of the process in kB.
long ResidentKB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

struct StreamFigures {
  UInt64 cycles = 0;
  UInt64 shortCycles = 0;
  double longestCycleMs = 0;
  long residentKB = 0;
  bool opened = false;
};

// Streams of one file read by a plain thread at the real rate, each cycle 128 frames of every stream; a
// stream at the end of the file goes on from its start in the same cycle.
StreamFigures RunStreams(const std::string& inPath, UInt32 inStreams, double inSeconds) {
  StreamFigures figures;
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return figures;
  CPhDirectFile* file = new CPhDirectFile;
  SInt16 permission = fsRdPerm;
  std::vector<CAudioFileHD*> handles;
  std::vector<UInt32> positions;
  if (file->Prepare(&ref, 0, &permission, 0, nullptr) == noErr && file->Initialize(0, 0, nullptr, 0) == noErr) {
    figures.opened = true;
    for (UInt32 s = 0; s < inStreams; ++s) {
      CAudioFileHD* handle = new CAudioFileHD;
      figures.opened = figures.opened && handle->Initialize(file, kPlay) == noErr;
      const UInt32 start = UInt32(UInt64(handle->GetNumOfFrames()) * s / inStreams);
      figures.opened = figures.opened && handle->PreLoadSync(start) == noErr;
      handles.push_back(handle);
      positions.push_back(start);
    }
  }
  if (figures.opened) {
    std::thread render([&] {
      float left[kCycle], right[kCycle];
      const auto period = std::chrono::duration<double>(double(kCycle) / kRate);
      const auto start = Clock::now();
      auto next = start;
      while (Clock::now() - start < std::chrono::duration<double>(inSeconds)) {
        next += std::chrono::duration_cast<Clock::duration>(period);
        std::this_thread::sleep_until(next);
        const auto began = Clock::now();
        for (UInt32 s = 0; s < handles.size(); ++s) {
          UInt32 done = 0;
          SInt16 result = kResultEndOfReading;
          while (result == kResultEndOfReading && done < kCycle) {
            float* buffers[] = {left + done, right + done};
            UInt32 got = 0;
            result = handles[s]->ReadASync(buffers, 2, kCycle - done, &got, positions[s], 0, 1);
            done += got;
            positions[s] += got;
            if (result == kResultEndOfReading) positions[s] = 0;
          }
          if (done < kCycle) ++figures.shortCycles;
        }
        figures.longestCycleMs =
            std::max(figures.longestCycleMs, std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        ++figures.cycles;
      }
    });
    render.join();
    figures.residentKB = ResidentKB();
  }
  for (CAudioFileHD* handle : handles) handle->Release(nullptr);
  file->Release(nullptr);
  return figures;
}

// The recorded signal: frame i of a channel, floats that no integer format holds.
float Signal(UInt32 inChannel, UInt64 inFrame) {
  return float(0.8 * std::sin(0.000731 * double(inFrame) + inChannel) + 1e-6 * double(inFrame % 97));
}

struct RecordFigures {
  UInt64 frames = 0;
  UInt64 dropped = 0;
  UInt64 refusedCycles = 0;
  SInt16 endResult = -1;
  bool equal = false;
};

RecordFigures Record(const std::string& inPath, double inSeconds) {
  RecordFigures figures;
  constexpr UInt32 kRecordRate = 96000;
  if (!tph::bench::NewEmptyWAVE(inPath, 2, 32, true, float(kRecordRate))) return figures;
  tph::bench::OpenedAudioFile opened(inPath, kRecord, fsRdWrPerm);
  if (!opened.Ready()) return figures;
  CAudioFileHD* handle = opened.Handle();
  const UInt64 total = UInt64(inSeconds * kRecordRate);
  std::thread clock([&] {
    float left[kCycle], right[kCycle];
    const auto period = std::chrono::duration<double>(double(kCycle) / kRecordRate);
    auto next = Clock::now();
    for (UInt64 at = 0; at < total; at += kCycle) {
      next += std::chrono::duration_cast<Clock::duration>(period);
      std::this_thread::sleep_until(next);
      const UInt32 count = UInt32(std::min<UInt64>(kCycle, total - at));
      for (UInt32 i = 0; i < count; ++i) {
        left[i] = Signal(0, at + i);
        right[i] = Signal(1, at + i);
      }
      float* buffers[] = {left, right};
      UInt32 written = 0;
      handle->SaveOrigASync(buffers, 2, count, &written, 0);
      if (written < count) ++figures.refusedCycles;
    }
  });
  clock.join();
  figures.endResult = handle->EndSaveOrigASync();
  figures.frames = handle->GetNumOfFrames();
  figures.dropped = handle->GetFramesDropped();
  // read back in blocks: equal to the signal when nothing was dropped
  figures.equal = figures.dropped == 0 && figures.frames == total;
  std::vector<float> left(65536), right(65536);
  float* buffers[] = {left.data(), right.data()};
  for (UInt64 at = 0; figures.equal && at < figures.frames; at += left.size()) {
    const UInt32 count = UInt32(std::min<UInt64>(left.size(), figures.frames - at));
    UInt32 read = 0;
    figures.equal = handle->ReadSync(buffers, 2, count, &read, UInt32(at), 0, 1) == noErr && read == count;
    for (UInt32 i = 0; figures.equal && i < count; ++i)
      figures.equal = left[i] == Signal(0, at + i) && right[i] == Signal(1, at + i);
  }
  return figures;
}

double Argument(int argc, char** argv, const char* inName, double inDefault) {
  const size_t length = std::strlen(inName);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], inName, length) == 0 && argv[i][length] == '=') return std::atof(argv[i] + length + 1);
  return inDefault;
}

void PrintStreams(const char* inWhat, const StreamFigures& inFigures) {
  std::printf("%-48s %10llu %8llu %12.2f %14ld\n", inWhat, static_cast<unsigned long long>(inFigures.cycles),
              static_cast<unsigned long long>(inFigures.shortCycles), inFigures.longestCycleMs, inFigures.residentKB);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = Argument(argc, argv, "--seconds", 60);
  const double recordSeconds = Argument(argc, argv, "--record-seconds", 600);
  const std::string folder = tph::bench::MakeBenchFolder("tph-soak-bench");
  if (folder.empty()) return 1;
  const std::string hour = folder + "/hour.wav", tenMinutes = folder + "/ten-minutes.wav";
  std::printf("writing one hour and ten minutes of 16-bit stereo at 44.1 kHz into %s\n", folder.c_str());
  bool ok = tph::bench::WriteToneWAVE(hour, kRate, kRate * 3600) &&
            tph::bench::WriteToneWAVE(tenMinutes, kRate, kRate * 600) &&
            CAudioFileFactory::CreateAudioFileFactoryStaticInstance() == noErr;
  if (!ok) {
    std::fprintf(stderr, "the files could not be written\n");
    return 1;
  }

  std::printf("\nStreams read in %u-frame cycles at the real rate (goal: no short cycle after the first preload)\n",
              kCycle);
  std::printf("%-48s %10s %8s %12s %14s\n", "", "cycles", "short", "longest (ms)", "resident (kB)");
  const StreamFigures tenMinuteStreams = RunStreams(tenMinutes, 32, std::min(seconds, 10.0));
  PrintStreams("32 streams of ten minutes", tenMinuteStreams);
  const StreamFigures hourStreams = RunStreams(hour, 32, seconds);
  PrintStreams("32 streams of one hour", hourStreams);
  FilesTesting::Fault slow;
  slow.pathPattern = "hour.wav";
  slow.op = FilesTesting::Op::Read;
  slow.nthCall = 0;
  slow.latencyMs = 5;
  FilesTesting::InjectFault(slow);
  const StreamFigures slowStreams = RunStreams(hour, 16, seconds);
  FilesTesting::ClearFaults();
  PrintStreams("16 streams of one hour, 5 ms on every transfer", slowStreams);
  std::printf("short cycles after the first preload, every run above: %llu (goal: at most 0)\n",
              static_cast<unsigned long long>(tenMinuteStreams.shortCycles + hourStreams.shortCycles +
                                              slowStreams.shortCycles));
  const long growth = hourStreams.residentKB - tenMinuteStreams.residentKB;
  std::printf("\nresident memory, one hour beside ten minutes: %+ld kB (goal: within 1024 kB)\n", growth);

  std::printf("\nRecording %.0f s of 96 kHz stereo float in %u-frame cycles at the real rate\n", recordSeconds, kCycle);
  const RecordFigures recorded = Record(folder + "/take.wav", recordSeconds);
  std::printf("frames %llu, dropped %llu (goal: 0), refused cycles %llu, end %d, read back equal to the signal: %s\n",
              static_cast<unsigned long long>(recorded.frames), static_cast<unsigned long long>(recorded.dropped),
              static_cast<unsigned long long>(recorded.refusedCycles), recorded.endResult,
              recorded.equal ? "yes" : "NO");

  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  const bool opened = tenMinuteStreams.opened && hourStreams.opened && slowStreams.opened;
  return opened && recorded.endResult == noErr ? 0 : 1;
}
