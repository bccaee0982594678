// The disc benchmarks' comparison: a write into a folder of the build (a real disk, not tmpfs) timed beside
// `dd if=/dev/zero bs=1M conv=fsync` writing as many bytes there, in the same run, the two taking turns to
// go first so that neither always meets the other's write-back; the ratio is that of the total times.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace tph::bench {

// Seconds dd takes to write the bytes (whole MiB) into the folder and flush them; negative on failure.
inline double RunDd(const std::filesystem::path& inFolder, uint64_t inBytes) {
  const uint64_t megabytes = (inBytes + (1 << 20) - 1) >> 20;
  const std::string command = "dd if=/dev/zero of='" + (inFolder / "dd.bin").string() + "' bs=1M count=" +
                              std::to_string(megabytes) + " conv=fsync status=none";
  const auto start = std::chrono::steady_clock::now();
  const int result = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result == 0 ? seconds : -1;
}

// --sectors=N and --repetitions=N of the command line into the values given.
inline void ReadDiscBenchArguments(int inArgc, char** inArgv, uint32_t& ioSectors, int& ioRepetitions) {
  for (int i = 1; i < inArgc; ++i) {
    if (std::strncmp(inArgv[i], "--sectors=", 10) == 0)
      ioSectors = static_cast<uint32_t>(std::strtoul(inArgv[i] + 10, nullptr, 10));
    if (std::strncmp(inArgv[i], "--repetitions=", 14) == 0) ioRepetitions = std::max(1, std::atoi(inArgv[i] + 14));
  }
}

struct BesideDdResult {
  bool ok = false;
  double rate = 0;    // MB/s of the write
  double ddRate = 0;  // MB/s of dd
};

// Runs the write (seconds for the bytes into the folder, negative on failure) and dd in turns, the folder
// emptied before each, printing each run's rates under the write's name.
inline BesideDdResult RunBesideDd(const char* inProgram, const char* inName, const std::filesystem::path& inFolder,
                                  uint64_t inBytes, int inRepetitions,
                                  const std::function<double(const std::filesystem::path&)>& inWrite) {
  namespace fs = std::filesystem;
  const uint64_t ddBytes = (inBytes + (1 << 20) - 1) >> 20 << 20;
  double total = 0, ddTotal = 0;
  for (int r = 0; r < inRepetitions; ++r) {
    double write = 0, dd = 0;
    for (int step = 0; step < 2; ++step) {
      fs::remove_all(inFolder);
      fs::create_directories(inFolder);
      if ((step == 0) == (r % 2 == 0)) {
        write = inWrite(inFolder);
      } else {
        dd = RunDd(inFolder, inBytes);
      }
    }
    fs::remove_all(inFolder);
    if (write < 0 || dd < 0) {
      std::fprintf(stderr, "%s: the %s failed\n", inProgram, write < 0 ? inName : "dd run");
      return {};
    }
    std::printf("run %d: %s %.1f MB/s (%.2f s), dd %.1f MB/s (%.2f s)\n", r + 1, inName,
                static_cast<double>(inBytes) / write / 1e6, write, static_cast<double>(ddBytes) / dd / 1e6, dd);
    total += write;
    ddTotal += dd;
  }
  return {true, static_cast<double>(inBytes) * inRepetitions / total / 1e6,
          static_cast<double>(ddBytes) * inRepetitions / ddTotal / 1e6};
}

}  // namespace tph::bench
