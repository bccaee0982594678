// Speed of opening audio input documents: 50 documents opened one after the other (each its window of the
// bundle's nib "AudioInputOutput", cascaded and titled, its live input made and put on the master bus, its
// facets on the time poller), against loading the same nib window 50 times alone, in the same run, on Qt's
// offscreen platform with the audio driver router on no device (run with TESSAPHON_AUDIO=null). Closing
// is outside the timing in both.
//
// The goal: at most 2 times the windows alone. After the runs a table gives the ratio.
// --benchmark_repetitions=N steadies the ratio on a busy machine (pin the run to one core: taskset -c N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Application/Documents/CXDocWindow.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Progress/CTimePoller.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kDocuments = 50;

CAudioManager* sBus = nullptr;

void OpenInputDocuments(benchmark::State& state) {
  std::vector<std::unique_ptr<CAudioInputDoc>> documents;
  documents.reserve(kDocuments);
  for (auto _ : state) {
    for (int i = 0; i < kDocuments; ++i) {
      documents.push_back(std::make_unique<CAudioInputDoc>());
      if (documents.back()->Initialize(sBus, 0) != noErr) {
        state.SkipWithError("an input document did not open");
        break;
      }
    }
    state.PauseTiming();
    documents.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}

void LoadNibWindows(benchmark::State& state) {
  std::vector<std::unique_ptr<CXDocWindow>> windows;
  windows.reserve(kDocuments);
  for (auto _ : state) {
    for (int i = 0; i < kDocuments; ++i) {
      windows.push_back(std::make_unique<CXDocWindow>(CFSTR("CAudioInputDoc"), CFSTR("AudioInputOutput"), nullptr));
      if (windows.back()->GetWindowRef() == nullptr) {
        state.SkipWithError("the nib window did not load");
        break;
      }
    }
    state.PauseTiming();
    windows.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}

BENCHMARK(OpenInputDocuments)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadNibWindows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  auto bus = std::make_unique<CAudioManager>();
  if (bus->Initialize(512, 0, nullptr) != 0 || CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() != 0 ||
      CTimePoller::CreateTimePollerStaticInstance() != 0) {
    std::fprintf(stderr, "the master bus, the router or the time poller could not be made\n");
    return 1;
  }
  sBus = bus.get();
  gAudioManager = sBus;
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d input documents / %d nib windows alone (goal: at most 2)\n", kDocuments, kDocuments);
  const double ours = reporter.Time("OpenInputDocuments"), plain = reporter.Time("LoadNibWindows");
  if (ours > 0 && plain > 0) std::printf("  OpenInputDocuments %.2f\n", ours / plain);
  benchmark::Shutdown();
  gAudioManager = nullptr;
  CTimePoller::DisposeTimePollerStaticInstance();
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  bus.reset();
  TBShutDown();
  return 0;
}
