// The Batch Processor's run over TPH_BATCH_BENCH_FILES (100) 16-bit stereo WAVE files of
// TPH_BATCH_BENCH_SECONDS (30) seconds at 44.1 kHz, each held by an editor sample as its document holds it:
// normalized to 0 dB and converted to 48 kHz at quality 5 into 16-bit WAVE files of an output folder (the
// outputs removed between the runs, outside the timing). Beside it, in the same run and one file after the
// other as the run goes, `sox -D in.wav -b 16 out.wav rate -v 48000 gain -n`.
// Goal: at least 0.8 of sox's throughput (our time / sox's at most 1.25). After the runs a table gives the
// ratio and the peak resident size, which is to be the same for 30-second and 5-minute files.
// And the window's cost: the Batch Processor document's run of TPH_BATCH_GUI_FILES (20) files of
// TPH_BATCH_GUI_SECONDS (5) seconds with its window shown and its strip and table following the run
// (status, progress drawn at once, the item under processing), beside the same run with the two GUIs
// unregistered, in the same run; and the two side by side in turns, the fastest of each compared.
// Goal: at most 1.02x.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CBatchProcessorDoc.h"
#include "BatchProcessor/CXBatchProcessorCntrlGUI.h"
#include "BatchProcessor/CXBatchProcessorDocWnd.h"
#include "BatchProcessor/CXBatchProcessorGUI.h"
#include "Core/Progress/CTimePoller.h"
#include "CoreFoundation/CFURL.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"

namespace {

struct Scene {
  std::string folder;
  std::vector<std::string> files;
  std::unique_ptr<CBatchProcessor> engine;
  std::vector<CAudioSample*> samples;
  // the document's run with its window
  std::unique_ptr<CBatchProcessorDoc> document;
  std::vector<std::string> guiFiles;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

void RemoveOutputs(const std::string& inFolder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(inFolder, error)) std::filesystem::remove(entry.path(), error);
}

// The destination folder is the class's, one for every engine: each run sets its own (outside the timing),
// so that neither run meets the other's outputs and asks whether to replace them.
bool WriteInto(CBatchProcessor& ioEngine, const std::string& inFolder) {
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(inFolder.c_str()),
                                                         CFIndex(inFolder.size()), true);
  if (url == nullptr) return false;
  const SInt16 set = ioEngine.DoCommand(kBPCmd_SetDestinationFolder, const_cast<void*>(static_cast<const void*>(url)));
  CFRelease(url);
  return set == 0;
}

int EnvOr(const char* inName, int inDefault) {
  const char* value = std::getenv(inName);
  return value != nullptr ? std::max(1, std::atoi(value)) : inDefault;
}

// The GUIs bound (or let go) for the next run: what the binding left to draw is drawn now, as a shown window
// is before its user starts a run, so that the run's time holds only its own feedback.
void BindGUIs(CXBatchProcessorDocWnd* inWindow, CBatchProcessor* inEngine) {
  inWindow->GetControlStrip()->SetManager(inEngine);
  inWindow->GetFileTable()->SetManager(inEngine);
  RunCurrentEventLoop(0);
  HIViewRender(HIViewGetRoot(inWindow->GetWindowRef()));
}

// The document with its window over files of its own, written into "gui".
bool MakeDocumentScene(Scene& ioScene, CBatchProcessor::OutFilePrms inPrms) {
  std::error_code error;
  std::filesystem::create_directories(ioScene.folder + "/gui", error);
  FSRef out;
  if (error || FSPathMakeRef(reinterpret_cast<const UInt8*>((ioScene.folder + "/gui").c_str()), &out, nullptr) != noErr ||
      CAudioFileFactory::SetBatchProcFolderFSRef(&out) != 0)
    return false;
  if (CTimePoller::GetTimePoller() == nullptr && CTimePoller::CreateTimePollerStaticInstance() != 0) return false;
  ioScene.document = std::make_unique<CBatchProcessorDoc>();
  if (const SInt32 made = ioScene.document->Initialize(nullptr, 4); made != 0) {
    std::fprintf(stderr, "the Batch Processor document could not be made (%d)\n", int(made));
    return false;
  }
  CBatchProcessor* engine = ioScene.document->GetBatchProcessor();
  const int files = EnvOr("TPH_BATCH_GUI_FILES", 20);
  const UInt32 frames = UInt32(44100) * UInt32(EnvOr("TPH_BATCH_GUI_SECONDS", 5));
  for (int i = 0; i < files; ++i) {
    const std::string file = ioScene.folder + "/gui-in" + std::to_string(i) + ".wav";
    FSRef ref;
    auto* sample = new CAudioSample();
    ioScene.samples.push_back(sample);
    if (!tph::bench::WriteToneWAVE(file, 44100, frames) ||
        FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr) != noErr ||
        sample->Initialize(&ref, 0, 7, 0, 8192, 0, nullptr) != 0)
      return false;
    ioScene.guiFiles.push_back(file);
    CBatchProcessor::NewItemPrms request{-1, sample, nullptr, nullptr};
    ioScene.document->DoAddNewTrackByNewItemPrms(&request);
    if (request.mItem == nullptr) return false;
  }
  engine->DoCommand(kBPCmd_SetFileFormat, &inPrms);
  SInt32 normalize = kBPFuncNormalize;
  engine->DoCommand(kBPCmd_SetFunctionOn, &normalize);
  ioScene.document->Show();
  return true;
}

// The document's engine, writing into "gui"; null (the benchmark skipped) when the folder cannot be set.
CBatchProcessor* DocumentEngine(benchmark::State& state) {
  Scene& scene = TheScene();
  CBatchProcessor* engine = scene.document->GetBatchProcessor();
  if (WriteInto(*engine, scene.folder + "/gui")) return engine;
  state.SkipWithError("the folder could not be set");
  return nullptr;
}

// The document's run; with the GUIs off, its strip and table are unregistered for the run (outside the timing).
void DocumentRun(benchmark::State& state, bool inWithGUIs) {
  Scene& scene = TheScene();
  CXBatchProcessorDocWnd* window = scene.document->GetBatchWindow();
  CBatchProcessor* engine = DocumentEngine(state);
  if (engine == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveOutputs(scene.folder + "/gui");
    BindGUIs(window, inWithGUIs ? engine : nullptr);
    state.ResumeTiming();
    const SInt16 result = engine->DoCommand(kBPCmd_ProcessAll, nullptr);
    state.PauseTiming();
    BindGUIs(window, engine);
    state.ResumeTiming();
    if (result != 0) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.counters["files"] = double(scene.guiFiles.size());
}

void WindowRun(benchmark::State& state) { DocumentRun(state, true); }
void NoGUIsRun(benchmark::State& state) { DocumentRun(state, false); }

// The same two runs side by side: each iteration runs the document's run once with its GUIs and once
// without, in turns (the first of the pair alternating), each timed alone; the fastest of each side is
// kept. A load that comes and goes on the machine falls on both sides alike, where the two benchmarks
// above, one block after the other, each meet a different load.
struct PairTimes {
  double withGUIs = 0, withoutGUIs = 0;  // ms, the fastest of each
};
PairTimes& ThePair() {
  static PairTimes sPair;
  return sPair;
}

void WindowPair(benchmark::State& state) {
  Scene& scene = TheScene();
  CXBatchProcessorDocWnd* window = scene.document->GetBatchWindow();
  CBatchProcessor* engine = DocumentEngine(state);
  if (engine == nullptr) return;
  PairTimes& pair = ThePair();
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const bool withGUIs = (turn + k) % 2 == 0;
      RemoveOutputs(scene.folder + "/gui");
      BindGUIs(window, withGUIs ? engine : nullptr);
      const auto start = std::chrono::steady_clock::now();
      const SInt16 result = engine->DoCommand(kBPCmd_ProcessAll, nullptr);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      BindGUIs(window, engine);
      if (result != 0) {
        state.SkipWithError("the run failed");
        return;
      }
      double& fastest = withGUIs ? pair.withGUIs : pair.withoutGUIs;
      if (fastest == 0 || ms < fastest) fastest = ms;
    }
    ++turn;
  }
}

bool MakeScene() {
  Scene& scene = TheScene();
  scene.folder = tph::bench::MakeBenchFolder("BatchRunBench");
  if (scene.folder.empty() || !tph::bench::MakeFactoryIn(scene.folder)) return false;
  CDSPAudioFileProcessor::Install();
  std::error_code error;
  std::filesystem::create_directories(scene.folder + "/out", error);
  std::filesystem::create_directories(scene.folder + "/sox", error);
  FSRef out;
  if (error || FSPathMakeRef(reinterpret_cast<const UInt8*>((scene.folder + "/out").c_str()), &out, nullptr) != noErr)
    return false;
  scene.engine = std::make_unique<CBatchProcessor>();
  if (scene.engine->Initialize(&out, 0, 8192, 1) != 0) return false;
  const int files = EnvOr("TPH_BATCH_BENCH_FILES", 100);
  const UInt32 frames = UInt32(44100) * UInt32(EnvOr("TPH_BATCH_BENCH_SECONDS", 30));
  for (int i = 0; i < files; ++i) {
    const std::string file = scene.folder + "/in" + std::to_string(i) + ".wav";
    if (!tph::bench::WriteToneWAVE(file, 44100, frames)) return false;
    scene.files.push_back(file);
    auto* sample = new CAudioSample();
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr) != noErr ||
        sample->Initialize(&ref, 0, 7, 0, 8192, 0, nullptr) != 0)
      return false;
    scene.samples.push_back(sample);
    CBatchProcessor::NewItemPrms request{-1, sample, nullptr, nullptr};
    scene.engine->DoCommand(kBPCmd_AddItem, &request);
    if (request.mItem == nullptr) return false;
  }
  CBatchProcessor::OutFilePrms prms{2, -1, 1, 16, 0, {}, 48000, 5};
  scene.engine->DoCommand(kBPCmd_SetFileFormat, &prms);
  SInt32 normalize = kBPFuncNormalize;
  scene.engine->DoCommand(kBPCmd_SetFunctionOn, &normalize);
  return MakeDocumentScene(scene, prms);
}


void BatchRun(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!WriteInto(*scene.engine, scene.folder + "/out")) {
    state.SkipWithError("the folder could not be set");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    RemoveOutputs(scene.folder + "/out");
    state.ResumeTiming();
    if (scene.engine->DoCommand(kBPCmd_ProcessAll, nullptr) != 0) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.counters["files"] = double(scene.files.size());
}

void SoxSerial(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    for (size_t i = 0; i < scene.files.size(); ++i) {
      const std::string command = "sox -D '" + scene.files[i] + "' -b 16 '" + scene.folder + "/sox/out" +
                                  std::to_string(i) + ".wav' rate -v 48000 gain -n 2> /dev/null";
      if (std::system(command.c_str()) != 0) {
        state.SkipWithError("sox failed");
        return;
      }
    }
  }
}

BENCHMARK(BatchRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(SoxSerial)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(WindowRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(NoGUIsRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(WindowPair)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (!tph::bench::HaveSox()) std::fprintf(stderr, "sox is not installed: the run has no peer\n");
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("\nthe batch run / sox one file after the other (goal: at most 1.25)   %.2f\n",
                    inReporter.Ratio("BatchRun", "SoxSerial"));
        std::printf("the run with its window / without its GUIs, one block after the other         %.3f\n",
                    inReporter.Ratio("WindowRun", "NoGUIsRun"));
        const PairTimes& pair = ThePair();
        std::printf("the run with its window / without its GUIs, in turns (%.0f / %.0f ms) (goal: at most 1.02)   %.3f\n",
                    pair.withGUIs, pair.withoutGUIs, pair.withoutGUIs > 0 ? pair.withGUIs / pair.withoutGUIs : 0.0);
        std::printf("peak resident size of the process: %ld kB (the same for 30-second and 5-minute files)\n",
                    long(usage.ru_maxrss));
      },
      [] {
        Scene& scene = TheScene();
        scene.document.reset();
        if (scene.engine) scene.engine->DoClearTable(0);
        scene.engine.reset();
        for (CAudioSample* sample : scene.samples) {
          sample->BroadcastItWillDispose();
          sample->Release(nullptr);
        }
        scene.samples.clear();
        CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
        if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder);
      });
}
