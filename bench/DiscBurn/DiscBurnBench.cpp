// A 74-minute 16-bit stereo AIFF image (333,000 sectors, 783 MB) in the build folder (a real disk, not
// tmpfs), burned as one track by the CD burner (its producer reading the image through the audio file
// factory, converting and interleaving) into the image burner in the same folder, beside
// `dd if=/dev/zero bs=1M conv=fsync` writing as many bytes there in the same run. The goal: at least 0.8 of
// dd's rate. --sectors=N for a shorter run, --repetitions=N for several, the two taking turns to go first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Streams/CXStream.h"
#include "CoreFoundation/CFRunLoop.h"
#include "Disc/DiscLayer.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CAudioCDROMBurnList.h"
#include "PlayList/CBurnListStream.h"
#include "Support/BesideDd.h"
#include "Support/LongAudioFile.h"
#include "System/ByteOrder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kSector = 2352;

// The burner's dialogs without a user: Start at "Ready.", Done at the end, the other waits waited out.
class UnattendedDialogs : public CAudioCDROMBurnerDialogs {
public:
  explicit UnattendedDialogs(CAudioCDROMBurner& inBurner) : mBurner(inBurner) {}
  void SetDeviceName(CFStringRef) override {}
  void SetButtons(CFStringRef, Boolean, Boolean) override {}
  void SetTexts(CFStringRef, CFStringRef) override {}
  void TurnOnOffSpeedMenu(Boolean) override {}
  void SetProgressText(CFStringRef) override {}
  void SetProgress(float) override {}
  void Show() override {}
  void Hide() override {}
  void RunModalLoop() override {
    mStopped = false;
    const SInt32 status = mBurner.GetStatus();
    if (status == kCDBurnerBlankPresent) {
      gStart = Clock::now();
      mBurner.DoCommand(kCDBurnerCmdStart, nullptr);
    } else if (status == kCDBurnerDone || status == kCDBurnerFailedStatus) {
      gEnd = Clock::now();
      mBurner.DoCommand(kCDBurnerCmdStart, nullptr);
    }
    while (!mStopped) CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, true);
    if (mBurner.GetStatus() == kCDBurnerDone) gEnd = Clock::now();
  }
  void StopModalLoop() override { mStopped = true; }
  UInt8 ChooseDevice(SInt32& ioIndex) override {
    ioIndex = 0;
    return 1;
  }
  UInt8 EditDiscInfo(std::string&) override { return 0; }
  UInt8 AskImageDestination(const std::string&, std::string& outBase) override {
    outBase = gDestination;
    return 1;
  }

  static inline Clock::time_point gStart, gEnd;
  static inline std::string gDestination;

private:
  CAudioCDROMBurner& mBurner;
  bool mStopped = false;
};

// A 16-bit stereo AIFF of frames at 44100 Hz: the benchmarks' tone.
bool WriteAiff(const fs::path& inPath, uint32_t inFrames) {
  using namespace platform::byteorder;
  std::ofstream out(inPath, std::ios::binary);
  UInt8 header[54] = {0};
  std::memcpy(header, "FORM", 4);
  StoreBE32(header + 4, 46 + inFrames * 4);
  std::memcpy(header + 8, "AIFFCOMM", 8);
  StoreBE32(header + 16, 18);
  StoreBE16(header + 20, 2);
  StoreBE32(header + 22, inFrames);
  StoreBE16(header + 26, 16);
  const UInt8 rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  std::memcpy(header + 28, rate, 10);
  std::memcpy(header + 38, "SSND", 4);
  StoreBE32(header + 42, 8 + inFrames * 4);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  std::vector<UInt8> second(44100 * 4);
  for (uint32_t done = 0, s = 0; done < inFrames; ++s) {
    const uint32_t n = std::min<uint32_t>(44100, inFrames - done);
    for (uint32_t f = 0; f < n; ++f) {
      StoreBE16(second.data() + f * 4, static_cast<UInt16>(tph::bench::ToneSample(0, s, f)));
      StoreBE16(second.data() + f * 4 + 2, static_cast<UInt16>(tph::bench::ToneSample(1, s, f)));
    }
    out.write(reinterpret_cast<const char*>(second.data()), n * 4);
    done += n;
  }
  return static_cast<bool>(out);
}

// Seconds from Start to Done for one burn of the image; negative on failure.
double Burn(const fs::path& inImage, const fs::path& inFolder, uint32_t inFrames) {
  UnattendedDialogs::gDestination = (inFolder / "disc").string();
  CAudioCDROMBurner burner;
  CBurnListStream stream;
  CCDBurnRecord record;
  record.imagePath = inImage.string();
  record.endFrame = inFrames;
  if (CAudioCDROMBurnList::Write(stream, {record}) != noErr) return -1;
  stream.SetMarker(0, streamFrom_Start);
  const SInt16 err = burner.DoCommand(kCDBurnerCmdBurn, &stream);
  if (err != noErr || burner.GetStatus() != kCDBurnerDone) {
    std::fprintf(stderr, "DiscBurnBench: the burn ended with %d (status %d) %s\n", err, static_cast<int>(burner.GetStatus()),
                 burner.GetStatusText().c_str());
    return -1;
  }
  return std::chrono::duration<double>(UnattendedDialogs::gEnd - UnattendedDialogs::gStart).count();
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t sectors = 333000;
  int repetitions = 1;
  tph::bench::ReadDiscBenchArguments(argc, argv, sectors, repetitions);
  const fs::path root = TPH_DISC_BURN_BENCH_DIR;
  const fs::path out = root / "out";
  fs::remove_all(root);
  fs::create_directories(root);
  if (!tph::bench::MakeFactoryIn((root / "home").string())) {
    std::fprintf(stderr, "DiscBurnBench: the audio file factory could not be made\n");
    return 1;
  }
  const uint32_t frames = sectors * 588;
  const fs::path image = root / "image.aif";
  std::printf("writing %u frames of 16-bit stereo AIFF: %s\n", frames, image.c_str());
  if (!WriteAiff(image, frames)) {
    std::fprintf(stderr, "DiscBurnBench: the image could not be written\n");
    return 1;
  }
  DiscLayer::Options options;
  options.hardware = false;
  options.imageFolder = out;
  DiscLayer::Configure(options);
  CAudioCDROMBurner::SetDialogsMaker([](CAudioCDROMBurner& inBurner) {
    return std::unique_ptr<CAudioCDROMBurnerDialogs>(std::make_unique<UnattendedDialogs>(inBurner));
  });
  const uint64_t bytes = uint64_t{sectors} * kSector;
  const tph::bench::BesideDdResult result = tph::bench::RunBesideDd(
      "DiscBurnBench", "burner", out, bytes, repetitions,
      [&](const fs::path& inFolder) { return Burn(image, inFolder, frames); });
  if (!result.ok) return 1;
  const double rate = result.rate, ddRate = result.ddRate;
  DiscLayer::Shutdown();
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  fs::remove_all(root);
  std::printf("\n%u sectors (%.0f MB), %d runs: burner %.1f MB/s, dd %.1f MB/s, ratio %.2f (goal: at least 0.80)\n",
              sectors, static_cast<double>(bytes) / 1e6, repetitions, rate, ddRate, rate / ddRate);
  return 0;
}
