// The save of one hour of 16-bit stereo WAVE at 44.1 kHz (635 MB, in the page cache; --minutes=N for
// another length) as a 24-bit AIFF through the physical file's copy (the export edit into a new file
// beside its place, flushed, then renamed into place: what save-as writes), of the file as it is and of
// the file after 100 edits (clears spread over it, so that the copy reads through some 100 sections),
// beside `sox in.wav -b 24 out.aif` in the same run. Goals: at most sox's time unedited, at most 1.5
// times after the edits. Everything is written into a folder of its own under TMPDIR (or /tmp) and
// removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kEdits = 100;

std::string gDestination;
CAudioFile* gUnedited = nullptr;
CAudioFile* gEdited = nullptr;

CAudioFile* OpenEditable(const std::string& inPath) {
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return nullptr;
  CAudioFile* file = nullptr;
  CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(&file, &ref, 0, 7, 1, 1, 0, nullptr);
  return file;
}

void SaveAs24BitAIFF(benchmark::State& ioState, CAudioFile* inFile) {
  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  prms->SetFileType('AIFF');
  prms->SetByteOrder(kByteOrderBigEndian);
  prms->SetBitPerSample(24);
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(gDestination.c_str()),
                                                         CFIndex(gDestination.size()), false);
  for (auto _ : ioState) {
    if (inFile->DoSaveACopyAs(url, prms, 0, nullptr) != noErr) {
      ioState.SkipWithError("the save failed");
      break;
    }
  }
  CFRelease(url);
  prms->Release(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  UInt32 minutes = 60;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--minutes=", 10) == 0) minutes = UInt32(std::max(1, std::atoi(argv[i] + 10)));
  benchmark::Initialize(&argc, argv);
  const UInt32 frames = kRate * 60 * minutes;
  const std::string folder = tph::bench::MakeBenchFolder("tph-audio-file-save-bench");
  if (folder.empty()) return 1;
  const bool haveSox = tph::bench::HaveSox();
  const std::string source = folder + "/in.wav", edited = folder + "/edited.wav";
  gDestination = folder + "/out.aif";
  std::printf("writing %u minutes of 16-bit stereo at 44.1 kHz: %s\n", minutes, source.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(source, kRate, frames) &&
            tph::bench::WriteToneWAVE(edited, kRate, frames);
  gUnedited = ok ? OpenEditable(source) : nullptr;
  gEdited = ok ? OpenEditable(edited) : nullptr;
  ok = ok && gUnedited != nullptr && gEdited != nullptr;
  for (UInt32 i = 0; ok && i < kEdits; ++i) {
    const UInt32 at = UInt32(UInt64(gEdited->GetNumOfFrames()) * (i + 1) / (kEdits + 1));
    CAudioSelection range(2, at, at + 441);
    CEditParameters prms;
    prms.mAudioSelection = &range;
    ok = gEdited->DoEdit(kOpCodeClear, &prms) == noErr;
  }
  if (ok) {
    const auto reg = [](const char* inName, auto inFunction) {
      benchmark::RegisterBenchmark(inName, inFunction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    };
    reg("unedited/ours", [](benchmark::State& s) { SaveAs24BitAIFF(s, gUnedited); });
    reg("edited/ours", [](benchmark::State& s) { SaveAs24BitAIFF(s, gEdited); });
    static std::string soxArguments;
    soxArguments = source + " -b 24 " + folder + "/sox.aif";
    if (haveSox) reg("unedited/sox", [](benchmark::State& s) { tph::bench::RunSoxEachIteration(s, soxArguments); });
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double sox = reporter.Time("unedited/sox");
    std::printf("\n%u minutes of stereo saved as 24-bit AIFF; with repetitions, of the fastest\n", minutes);
    std::printf("%-10s %14s %14s %12s %s\n", "", "ours (ms)", "sox (ms)", "ours / sox", "goal");
    for (const char* name : {"unedited", "edited"}) {
      const double ours = reporter.Time(std::string(name) + "/ours");
      std::printf("%-10s %14.1f %14.1f %12.2f %s\n", name, ours, sox, ours > 0 && sox > 0 ? ours / sox : 0.0,
                  std::string(name) == "edited" ? "at most 1.5" : "at most 1.0");
    }
    if (!haveSox) std::printf("\nsox is not installed: the saves are not compared with it\n");
  } else {
    std::fprintf(stderr, "the files could not be written, opened or edited\n");
  }
  if (gUnedited != nullptr) gUnedited->Release(nullptr);
  if (gEdited != nullptr) gEdited->Release(nullptr);
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
