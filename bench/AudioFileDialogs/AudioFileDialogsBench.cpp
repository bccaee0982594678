// The open dialog's information of a selected file: 1000 changes of the selection in the open area
// ("Get Custom Area" of the bundle's nib, on the headless host), each showing the format, rate, duration,
// channels, resolution and size of the file through the audio file factory, over four files of each
// format (16-bit WAVE, 24-bit AIFF, 32-bit float AIFF), against libsndfile's sf_open and sf_close of the
// same files in the same run. The files are written by libsndfile into a folder of their own under TMPDIR
// (or /tmp), the factory's working folders inside it, all removed at the end.
//
// After the runs a table gives each one's time for the 1000 changes and ours divided by libsndfile's
// (the goal: at most 2.0); with repetitions the fastest of each is compared. libsndfile is used here only,
// never by the program.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Files/Files.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/AEDataModel.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kChanges = 1000;
constexpr int kFilesPerFormat = 4;

struct Format {
  const char* name;
  int sndfileFormat;
  const char* extension;
  const char* shown;  // the format text the area shows for it
};
const Format kFormats[] = {
    {"wave16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, ".wav", "WAVE Audio File"},
    {"aiff24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, ".aif", "AIFF Audio File"},
    {"aiff_float", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, ".aif", "AIFF Audio File"},
};

std::vector<std::vector<std::string>> gPaths;  // by format

// The open area alone: its window made from the nib and its pane used as the dialog would, without a
// dialog around it (the selection messages come from the benchmark).
class InformationArea : public CXAudioFileFactoryUtilities {
public:
  bool Make() {
    NavCBRec rec{};
    if (HandleCarbonCustomizeEvent(&rec, CFSTR("Get Custom Area"), AudioFileDialogNib()) != 0) return false;
    mPane = mAreaWindow->FindControlByID(kAudioFileDialogSignature, kAudioFileDialogPaneID);
    return mPane != nullptr;
  }
  void Select(AEDescList* inSelection) {
    NavCBRec rec{};
    rec.eventData.eventDataParms.param = inSelection;
    GetHandleSelectEntry(&rec);
  }
  ControlRef GetPane() const { return mPane; }
};

InformationArea* gArea = nullptr;

bool WriteFile(const std::string& inPath, int inFormat) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = inFormat;
  SNDFILE* file = sf_open(inPath.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  std::vector<float> frames(44100 * 2, 0.25f);
  const bool written = sf_writef_float(file, frames.data(), 44100) == 44100;
  return sf_close(file) == 0 && written;
}

// The one-file selection lists of a format's files.
std::vector<AEDescList> Selections(const std::vector<std::string>& inPaths) {
  std::vector<AEDescList> lists;
  for (const std::string& path : inPaths) {
    AEDescList list;
    AECreateList(nullptr, 0, false, &list);
    FSRef ref{};
    FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
    AEPutPtr(&list, 0, typeFSRef, &ref, sizeof ref);
    lists.push_back(list);
  }
  return lists;
}

void OursShown(benchmark::State& ioState) {
  std::vector<AEDescList> lists = Selections(gPaths[size_t(ioState.range(0))]);
  for (auto _ : ioState) {
    for (int i = 0; i < kChanges; ++i) gArea->Select(&lists[size_t(i) % lists.size()]);
  }
  for (AEDescList& list : lists) AEDisposeDesc(&list);
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * kChanges);
}

void SndfileOpened(benchmark::State& ioState) {
  const std::vector<std::string>& paths = gPaths[size_t(ioState.range(0))];
  for (auto _ : ioState) {
    for (int i = 0; i < kChanges; ++i) {
      SF_INFO info{};
      SNDFILE* file = sf_open(paths[size_t(i) % paths.size()].c_str(), SFM_READ, &info);
      if (file == nullptr) {
        ioState.SkipWithError("sf_open failed");
        return;
      }
      benchmark::DoNotOptimize(info.frames);
      sf_close(file);
    }
  }
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * kChanges);
}

std::string ShownFormat() {
  ControlRef text = nullptr;
  const ControlID id{kAudioFileDialogSignature, kAudioFileDialogFormatID};
  GetControlByID(GetControlOwner(gArea->GetPane()), &id, &text);
  CFStringRef shown = text != nullptr ? HIViewCopyText(text) : nullptr;
  char buffer[128] = {};
  if (shown != nullptr) {
    CFStringGetCString(shown, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(shown);
  }
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-dialogs-bench");
  if (folder.empty()) return 1;
  bool ok = tph::bench::MakeFactoryIn(folder);
  for (const Format& format : kFormats) {
    gPaths.emplace_back();
    for (int i = 0; ok && i < kFilesPerFormat; ++i) {
      const std::string path = folder + "/" + format.name + "-" + std::to_string(i) + format.extension;
      ok = WriteFile(path, format.sndfileFormat);
      gPaths.back().push_back(path);
    }
  }
  gArea = new InformationArea;
  ok = ok && gArea->Make();
  // Each format's files show what they are.
  bool shown = ok;
  for (size_t f = 0; shown && f < gPaths.size(); ++f) {
    std::vector<AEDescList> lists = Selections(gPaths[f]);
    gArea->Select(&lists[0]);
    shown = ShownFormat() == kFormats[f].shown;
    for (AEDescList& list : lists) AEDisposeDesc(&list);
  }
  if (ok && shown) {
    for (size_t f = 0; f < std::size(kFormats); ++f) {
      const std::string name = kFormats[f].name;
      benchmark::RegisterBenchmark(("info/ours/" + name).c_str(), OursShown)
          ->Arg(SInt64(f))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("info/sndfile/" + name).c_str(), SndfileOpened)
          ->Arg(SInt64(f))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d selection changes shown in the open area, and as many sf_open/sf_close of the same files;\n"
                "our time / libsndfile's (goal: at most 2.0); with repetitions, of the fastest\n",
                kChanges);
    std::printf("%-12s %12s %14s %8s\n", "format", "ours (ms)", "sndfile (ms)", "ratio");
    for (const Format& format : kFormats) {
      const std::string name = format.name;
      const double ours = reporter.Time("info/ours/" + name);
      const double theirs = reporter.Time("info/sndfile/" + name);
      if (ours == 0 || theirs == 0) continue;  // filtered out
      std::printf("%-12s %12.2f %14.2f %8.2f\n", format.name, ours, theirs, ours / theirs);
    }
  } else {
    std::fprintf(stderr, ok ? "the area did not show the files' formats\n"
                            : "the files, the factory or the area could not be made\n");
  }
  delete gArea;
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  TBShutDown();
  return ok && shown ? 0 : 1;
}
