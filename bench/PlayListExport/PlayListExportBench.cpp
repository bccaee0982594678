// The PlayList exported as a CD image: 99 regions of 30 s (49.5 minutes) of one 44.1 kHz stereo file,
// written as 16-bit stereo at 44.1 kHz through the export (render in 8192-frame blocks, synchronous
// reads, the file put in place), beside sox writing the same 99 ranges one after the other into one
// 16-bit file in the same run; and a 48 kHz PlayList of 10 regions of 30 s converted to 44.1 kHz beside
// `sox … rate -v 44100` over the same frames. The table after the runs gives the times, the export's
// speed in times real time (goal: at least 200) and the ratio of the converted export to sox's (goal:
// within 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileSave.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Files/Files.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "Support/LongAudioFile.h"
#include "Support/PlayListOverFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRegionSeconds = 30;

struct ExportedPlayList : tph::bench::PlayListOverFile {
  bool ready = false;

  ExportedPlayList(const std::string& inPath, UInt32 inRate, UInt32 inRegions) : PlayListOverFile(inPath, 8192) {
    if (!opened) return;
    for (UInt32 i = 0; i < inRegions; ++i) {
      CPLNewTrackPrms request(kPLPositionAppend, player, 0, 0, kRegionSeconds * inRate, 0, 0, 0);
      if (playList.DoAddPlayListTrack(&request) != 0) return;
    }
    ready = true;
  }
};

ExportedPlayList* g44 = nullptr;
ExportedPlayList* g48 = nullptr;
std::string gFolder;

void Export(benchmark::State& ioState, ExportedPlayList* inPlayList) {
  if (!inPlayList || !inPlayList->ready) {
    ioState.SkipWithError("the PlayList could not be made");
    return;
  }
  CPlayList::SetPLDitherOnCDImage(false);
  const std::string path = gFolder + "/image.aif";
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                         CFIndex(path.size()), false);
  CAudioFilePrms prms;
  prms.SetFileType('AIFF');
  prms.SetBitPerSample(16);
  prms.SetNumOfChannels(2);
  prms.SetSamplingFreq(44100.0f);
  for (auto _ : ioState) {
    CAudioFileSave save;
    SInt16 err = save.Begin(url, &prms, nullptr);
    if (err == 0) err = inPlayList->playList.DoCommand(kPlayListCmd_ExportCDImage, save.GetAudioFile());
    if (err == 0) err = save.Commit();
    if (err != 0) {
      ioState.SkipWithError("the export failed");
      break;
    }
  }
  CFRelease(url);
}

}  // namespace

int main(int argc, char** argv) {
  gFolder = tph::bench::MakeBenchFolder("PlayListExportBench");
  if (gFolder.empty() || !tph::bench::MakeFactoryIn(gFolder)) return 1;
  CDSPAudioFileProcessor::Install();
  const std::string at44 = gFolder + "/tone44.wav";
  const std::string at48 = gFolder + "/tone48.wav";
  if (!tph::bench::WriteToneWAVE(at44, 44100, kRegionSeconds * 44100) ||
      !tph::bench::WriteToneWAVE(at48, 48000, kRegionSeconds * 48000)) {
    std::perror("the tone files");
    return 1;
  }
  g44 = new ExportedPlayList(at44, 44100, 99);
  g48 = new ExportedPlayList(at48, 48000, 10);
  const std::string frames44 = std::to_string(kRegionSeconds * 44100) + "s";
  benchmark::RegisterBenchmark("export_99_regions", Export, g44)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("sox_99_ranges", [&](benchmark::State& s) {
    tph::bench::RunSoxEachIteration(s, "-D '" + at44 + "' -b 16 '" + gFolder + "/sox.wav' trim 0s " + frames44 + " repeat 98");
  })->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("export_48k_10_regions", Export, g48)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("sox_48k_rate", [&](benchmark::State& s) {
    tph::bench::RunSoxEachIteration(s, "-D '" + at48 + "' -b 16 '" + gFolder + "/sox48.wav' repeat 9 rate -v 44100");
  })->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double seconds99 = 99.0 * kRegionSeconds;
  const double exportMs = reporter.Time("export_99_regions");
  std::printf("\n%-24s %12s %26s\n", "benchmark", "ms", "x real time (goal >=200)");
  std::printf("%-24s %12.1f %26.1f\n", "export_99_regions", exportMs, exportMs > 0 ? seconds99 * 1000.0 / exportMs : 0.0);
  std::printf("%-24s %12.1f %26.1f\n", "sox_99_ranges", reporter.Time("sox_99_ranges"),
              reporter.Time("sox_99_ranges") > 0 ? seconds99 * 1000.0 / reporter.Time("sox_99_ranges") : 0.0);
  std::printf("%-24s %12.1f %26s %.2f (goal <=3)\n", "export_48k_10_regions", reporter.Time("export_48k_10_regions"),
              "/ sox rate:", reporter.Ratio("export_48k_10_regions", "sox_48k_rate"));
  delete g44;
  delete g48;
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(gFolder, error);
  return 0;
}
