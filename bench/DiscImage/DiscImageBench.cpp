// 333,000 sectors (74 minutes, 783 MB) burnt by the image burner from a producer copying from memory, in
// the build folder (a real disk, not tmpfs), beside `dd if=/dev/zero bs=1M count=747 conv=fsync` into the
// same folder in the same run. The goal: at least 0.8 of dd's rate. --sectors=N for a shorter run,
// --repetitions=N for several runs, the two taking turns to go first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CoreFoundation/CFRunLoop.h"
#include "Disc/DiscLayer.h"
#include "Disc/DiscRecording.h"
#include "Support/BesideDd.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kSector = 2352;
std::vector<uint8_t> gSource;  // a second of audio the producer copies from, over and over

OSStatus Produce(DRTrackRef, DRTrackMessage inMessage, void* ioParam) {
  if (inMessage != kDRTrackMessageProduceData && inMessage != kDRTrackMessageProducePreGap) return noErr;
  auto* info = static_cast<DRTrackProductionInfo*>(ioParam);
  const size_t at = info->requestedAddress % gSource.size();
  const size_t n = std::min<size_t>(info->reqCount, gSource.size() - at);
  std::memcpy(info->buffer, gSource.data() + at, n);
  info->actCount = static_cast<UInt32>(n);
  return noErr;
}

struct Outcome {
  bool done = false;
  bool ended = false;
};

void Hear(DRNotificationCenterRef, void* inOutcome, CFStringRef, DRTypeRef, CFDictionaryRef inInfo) {
  auto* outcome = static_cast<Outcome*>(inOutcome);
  CFTypeRef state = CFDictionaryGetValue(inInfo, kDRStatusStateKey);
  if (CFEqual(state, kDRStatusStateDone) || CFEqual(state, kDRStatusStateFailed)) {
    outcome->ended = true;
    outcome->done = CFEqual(state, kDRStatusStateDone);
  }
}

// Seconds for one image burn of the sectors, as one track of the layout; negative on failure.
double BurnImage(const fs::path& inFolder, uint32_t inSectors) {
  DiscLayer::SetImageDestination(inFolder / "image");
  CFArrayRef devices = DRCopyDeviceArray();
  auto device = static_cast<DRDeviceRef>(const_cast<void*>(CFArrayGetValueAtIndex(devices, 0)));
  DRDeviceAcquireMediaReservation(device);
  CFMutableDictionaryRef props =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  const SInt32 blockSize = kSector, length = static_cast<SInt32>(inSectors);
  CFNumberRef size = CFNumberCreate(nullptr, kCFNumberSInt32Type, &blockSize);
  CFNumberRef count = CFNumberCreate(nullptr, kCFNumberSInt32Type, &length);
  CFDictionarySetValue(props, kDRBlockSizeKey, size);
  CFDictionarySetValue(props, kDRTrackLengthKey, count);
  CFRelease(size);
  CFRelease(count);
  DRTrackRef track = DRTrackCreate(props, &Produce);
  CFRelease(props);
  DRNotificationCenterRef center = DRNotificationCenterCreate();
  CFRunLoopSourceRef source = DRNotificationCenterCreateRunLoopSource(center);
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopCommonModes);
  DRBurnRef burn = DRBurnCreate(device);
  Outcome outcome;
  DRNotificationCenterAddObserver(center, &outcome, &Hear, kDRBurnStatusChangedNotification, burn);
  // The reservation is the worker's: wait for it before the burn.
  for (int i = 0; i < 1000; ++i) {
    CFDictionaryRef status = DRDeviceCopyStatus(device);
    auto media = static_cast<CFDictionaryRef>(CFDictionaryGetValue(status, kDRDeviceMediaInfoKey));
    const bool reserved = media != nullptr && CFBooleanGetValue(static_cast<CFBooleanRef>(CFDictionaryGetValue(media, kDRDeviceMediaIsReservedKey)));
    CFRelease(status);
    if (reserved) break;
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.001, false);
  }
  const auto start = Clock::now();
  const OSStatus status = DRBurnWriteLayout(burn, track);
  while (status == noErr && !outcome.ended) CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  CFRunLoopSourceInvalidate(source);
  CFRelease(source);
  CFRelease(center);
  CFRelease(burn);
  CFRelease(track);
  CFRelease(devices);
  return status == noErr && outcome.done ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t sectors = 333000;
  int repetitions = 1;
  tph::bench::ReadDiscBenchArguments(argc, argv, sectors, repetitions);
  gSource.resize(75 * kSector);
  for (size_t i = 0; i < gSource.size(); ++i) gSource[i] = static_cast<uint8_t>(i * 131 + (i >> 9));

  const fs::path folder = TPH_DISC_BENCH_DIR;
  DiscLayer::Options options;
  options.hardware = false;
  options.imageFolder = folder;
  DiscLayer::Configure(options);
  const uint64_t bytes = uint64_t{sectors} * kSector;
  const tph::bench::BesideDdResult result = tph::bench::RunBesideDd(
      "DiscImageBench", "image burner", folder, bytes, repetitions,
      [&](const fs::path& inFolder) { return BurnImage(inFolder, sectors); });
  if (!result.ok) return 1;
  const double rate = result.rate, ddRate = result.ddRate;
  DiscLayer::Shutdown();
  std::printf("\n%u sectors (%.0f MB), %d runs: image burner %.1f MB/s, dd %.1f MB/s, ratio %.2f (goal: at least 0.80)\n",
              sectors, static_cast<double>(bytes) / 1e6, repetitions, rate, ddRate, rate / ddRate);
  return 0;
}
