// Speed of loading a project: a project file of 50 audio input documents (each with its sends chain of
// the default four slots) loaded by the project manager (the workspace emptied first, every document
// made from its chunk and registered with the document manager), against the same 50 documents made by
// the document manager's command 505 after the same documents were closed, in the same run, on the null
// audio device and Qt's offscreen platform. The input recorders join the project when their documents
// exist (command 506 and chunks of type 5 are made through the seam's recorder maker).
//
// The goal: at most 1.25 times the commands' time. After the runs a table gives the ratio.
// --benchmark_repetitions=N steadies the ratio on a busy machine (pin the run to one core: taskset -c N).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CTessaphonProject.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Progress/CTimePoller.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kDocuments = 50;

// The application as a project reaches it: loaded documents registered, the workspace's documents
// closed through the document manager.
class BenchApplication : public CXApplication {
public:
  BenchApplication() : CXApplication(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    if (inCommand == kAppCmd_RegisterLoadedDocument) {
      OpenDocumentParams registering(nullptr, nullptr, static_cast<CAudioGeneratorDoc*>(ioParam), 1, 0, nullptr);
      manager->DoCommand(kAGMCmd_RegisterDocument, &registering);
    } else if (inCommand == kAppCmd_CloseAllDocuments) {
      CloseAll();
    }
    return true;
  }
  static void CloseAll() {
    CloseDocumentParams direct{0, 0, nullptr};
    CAudioGeneratorManager::GetAudioGeneratorManager()->DoCommand(kAGMCmd_CloseAllDocuments, &direct);
  }
};

struct Setup {
  std::string root;
  std::unique_ptr<BenchApplication> application;
  FSRef project{};
  bool ready = false;

  Setup() {
    char pattern[] = "/tmp/tph-projects-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    root = pattern;
    std::filesystem::create_directories(root + "/home");
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/home").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/home").c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    if (CAudioFileFactory::CreateAudioFileFactoryStaticInstance() != 0 ||
        CAudioFileFactory::InitializeFolderFSSpecFromApp() != 0 ||
        CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() != 0 ||
        CTimePoller::CreateTimePollerStaticInstance() != 0 || CAudioGeneratorManager::CreateAGMgrStaticInstance() != 0 ||
        CTessaphonProject::CreateProjectManagerStaticInstance() != 0)
      return;
    application = std::make_unique<BenchApplication>();
    gAudioManager = new CAudioManager();  // the document manager's, deleted with it
    if (gAudioManager->Initialize(8192, 4, nullptr) != 0) return;
    if (MakeByCommands() != 0) return;
    const std::string path = root + "/bench.prj";
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           static_cast<CFIndex>(path.size()), false);
    const SInt32 saved = CProjectManager::GetProjectManager()->DoSaveAs(url, false);
    CFRelease(url);
    ready = saved == 0 && FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &project, nullptr) == noErr;
  }
  ~Setup() {
    BenchApplication::CloseAll();
    CProjectManager::DisposeProjectManagerStaticInstance();
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
    application.reset();
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    if (!root.empty()) std::filesystem::remove_all(root);
  }

  // The workspace closed, then the documents made one by one: half inputs, half recorders when the
  // recorders can be made, else inputs alone.
  static SInt32 MakeByCommands() {
    BenchApplication::CloseAll();
    const bool recorders = CAppSeams::HasGeneratorDocMaker(EAppGeneratorDoc::InputRecorder);
    CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    for (int i = 0; i < kDocuments; ++i) {
      OpenDocumentParams made;
      const SInt32 command = recorders && i % 2 != 0 ? kAGMCmd_NewRecording : kAGMCmd_OpenAudioInput;
      if (const SInt16 result = manager->DoCommand(command, &made); result != 0) return result;
    }
    return 0;
  }
};

std::unique_ptr<Setup> sSetup;

void LoadTheProject(benchmark::State& state) {
  for (auto _ : state) {
    if (CProjectManager::GetProjectManager()->DoCommand(kProjectCmd_OpenFile, &sSetup->project) != 0) {
      state.SkipWithError("the project did not load");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}

void MakeByTheCommands(benchmark::State& state) {
  for (auto _ : state) {
    if (Setup::MakeByCommands() != 0) {
      state.SkipWithError("a document could not be made");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}

BENCHMARK(LoadTheProject)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeByTheCommands)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("TESSAPHON_AUDIO", "null", 0);
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  TBSetNibRoot("");
  sSetup = std::make_unique<Setup>();
  if (!sSetup->ready) {
    std::fprintf(stderr, "the project of %d audio inputs could not be made\n", kDocuments);
    sSetup.reset();
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nloading the project / making its documents by command (goal: at most 1.25)\n");
  const double ratio = reporter.Ratio("LoadTheProject", "MakeByTheCommands");
  if (ratio > 0) std::printf("  Load50 %.2f\n", ratio);
  benchmark::Shutdown();
  sSetup.reset();
  TBShutDown();
  return 0;
}
