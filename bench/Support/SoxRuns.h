// What the benchmarks that race sox share: their --runs argument and temporary folder, the test signal (a sine pair under noise), its interleaved
// float frames written to a file, and sox run a number of times with its fastest time kept.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

namespace tph::bench {

// --runs=N on the command line (inDefault without it), at least 1.
inline int RunsArgument(int argc, char** argv, int inDefault = 3) {
  int runs = inDefault;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  return runs;
}

// Whether sox is there to compare with.
inline bool HaveSox() { return std::system("sox --version > /dev/null 2>&1") == 0; }

// A new folder of $TMPDIR (or /tmp) named after the prefix; empty (with the reason on stderr) when none could be made.
inline std::string MakeBenchFolder(const std::string& inPrefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/" + inPrefix + "-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return {};
  }
  return folder;
}

// inFrames of 0.4 x sin(440 Hz) on the left and 0.4 x sin(660 Hz) on the right, each under noise of 0.05.
inline void MakeStereoTestSignal(size_t inFrames, unsigned inRate, std::vector<float>& outLeft,
                                 std::vector<float>& outRight) {
  outLeft.resize(inFrames);
  outRight.resize(inFrames);
  std::mt19937 random(inRate);
  std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
  for (size_t n = 0; n < inFrames; ++n) {
    const float phase = float(n % inRate);
    outLeft[n] = 0.4f * std::sin(phase * float(2.0 * M_PI * 440.0 / inRate)) + noise(random);
    outRight[n] = 0.4f * std::sin(phase * float(2.0 * M_PI * 660.0 / inRate)) + noise(random);
  }
}

// The frames interleaved, in the host's byte order, appended to the file.
inline bool WriteInterleavedFloats(std::ofstream& ioFile, const std::vector<float>& inLeft,
                                   const std::vector<float>& inRight) {
  std::vector<float> interleaved(2 * 65536);
  for (size_t start = 0; start < inLeft.size(); start += 65536) {
    const size_t count = std::min<size_t>(65536, inLeft.size() - start);
    for (size_t i = 0; i < count; ++i) {
      interleaved[2 * i] = inLeft[start + i];
      interleaved[2 * i + 1] = inRight[start + i];
    }
    ioFile.write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(count * 2 * sizeof(float)));
  }
  return bool(ioFile);
}

// The fastest of inRuns runs of "sox -V1 <arguments>" in seconds; -1.0 when sox failed.
inline double RunSox(const std::string& inArguments, int inRuns) {
  using Clock = std::chrono::steady_clock;
  double fastest = 1e30;
  for (int run = 0; run < inRuns; ++run) {
    const Clock::time_point begin = Clock::now();
    const int status = std::system(("sox -V1 " + inArguments).c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (status != 0) return -1.0;
    fastest = std::min(fastest, seconds);
  }
  return fastest;
}

}  // namespace tph::bench
