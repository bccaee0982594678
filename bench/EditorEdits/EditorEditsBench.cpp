// The editor document inserting ten minutes of 16-bit stereo silence at 44.1 kHz at the start of a ten-minute
// file of the same format (the document's own path: the silence written block by block into a temporary file,
// then pasted as one undo step), on the headless host; each run is undone outside the timing. Beside it, in the
// same run, `sox -n -r 44100 -c 2 -b 16 s.aif trim 0 600` making the same silence plus a copy of the file (the
// work a user would do by hand to get the same result).
//
// The goal: at most 2 times the tools' time. After the runs a table gives the times and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"

namespace {

constexpr UInt32 kFrames = 600 * 44100;  // ten minutes

struct Scene {
  std::string folder;
  std::string file;
  CAudioManager bus;
  std::unique_ptr<CAudioFileEditorDoc> doc;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

bool MakeScene() {
  Scene& scene = TheScene();
  scene.folder = tph::bench::MakeBenchFolder("EditorEditsBench");
  if (scene.folder.empty() || !tph::bench::MakeFactoryIn(scene.folder)) return false;
  scene.file = scene.folder + "/ten.wav";
  if (!tph::bench::WriteToneWAVE(scene.file, 44100, kFrames)) return false;
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
  TBSetNibRoot("");
  if (scene.bus.Initialize(512, 0, nullptr) != 0 || CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() != 0 ||
      CTimePoller::CreateTimePollerStaticInstance() != 0)
    return false;
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(scene.file.c_str()), &ref, nullptr) != noErr) return false;
  scene.doc = std::make_unique<CAudioFileEditorDoc>();
  return scene.doc->Initialize(&ref, &scene.bus, 2, 0, nullptr) == noErr;
}

void InsertSilence(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    if (scene.doc->DoInsertSilence(0, kFrames) != noErr ||
        scene.doc->GetAudioSample()->GetNumOfFrames() != 2 * kFrames) {
      state.SkipWithError("the insertion failed");
      return;
    }
    state.PauseTiming();
    scene.doc->ObeyCommand('undo', nullptr);
    state.ResumeTiming();
  }
}

void SoxSilenceAndCopy(benchmark::State& state) {
  Scene& scene = TheScene();
  const std::string silence = scene.folder + "/s.aif", copy = scene.folder + "/copy.wav";
  tph::bench::RunCommandEachIteration(
      state, "sox -n -r 44100 -c 2 -b 16 '" + silence + "' trim 0 600 && cp '" + scene.file + "' '" + copy + "'",
      "sox or the copy failed");
}

BENCHMARK(InsertSilence)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SoxSilenceAndCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!tph::bench::HaveSox()) std::fprintf(stderr, "sox is not installed: only the document's insertion runs\n");
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\nten minutes of silence inserted into ten minutes: %.0f ms, sox's silence and a copy: %.0f ms\n",
                    inReporter.Time("InsertSilence"), inReporter.Time("SoxSilenceAndCopy"));
        std::printf("ours / the tools' (goal: at most 2)   %.2f\n",
                    inReporter.Ratio("InsertSilence", "SoxSilenceAndCopy"));
      },
      [] {
        Scene& scene = TheScene();
        scene.doc.reset();
        CTimePoller::DisposeTimePollerStaticInstance();
        CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
        CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
        CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
        if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder);
      });
}
