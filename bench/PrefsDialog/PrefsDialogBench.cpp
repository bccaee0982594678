// The preferences dialog, offscreen: opened as ExecuteDialog opens it (the panes' classes registered, the
// window read from the bundle's nib "ApplicationDLGs", the six panes made in place of their placeholders,
// bound to the five records and loaded), then deleted, against reading the same window from the same nib
// alone, in the same run.
//
// The goal: the dialog in at most 2 times the time of its bare nib. After the runs a line gives the ratio.
// --benchmark_repetitions=N steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Application/Preferences/CGeneralTphPref.h"
#include "Application/Preferences/CTphAudioPref.h"
#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/PrefsDialog/CXPreferencesDLG.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"

namespace {

CTphPrefManagerGUI::TphPrefManagerData gRecords;

void BareNib(benchmark::State& state) {
  for (auto _ : state) {
    IBNibRef nib = nullptr;
    WindowRef window = nullptr;
    if (CreateNibReference(CFSTR("ApplicationDLGs"), &nib) == noErr) {
      CreateWindowFromNib(nib, CFSTR("CXPreferencesDLG"), &window);
      DisposeNibReference(nib);
    }
    if (window == nullptr) {
      state.SkipWithError("the nib did not load");
      break;
    }
    DisposeWindow(window);
  }
}

void OpenedDialog(benchmark::State& state) {
  for (auto _ : state) {
    if (CXTessaphonPrefDLG::RegisterPaneClasses() != noErr) {
      state.SkipWithError("the panes' classes were not registered");
      break;
    }
    auto* dialog = new CXTessaphonPrefDLG;
    const bool made = dialog->GetWindowRef() != nullptr && dialog->FinishCreate() == noErr &&
                      dialog->Initialize(&gRecords) == 0;
    delete dialog;
    if (!made) {
      state.SkipWithError("the dialog was not made");
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  auto* general = new CGeneralTphPref;
  auto* network = new CTphNetworkPref;
  auto* editor = new CTphEditorPref;
  auto* plugIns = new CTphPlugInsPref;
  auto* audio = new CTphAudioPref;
  gRecords = CTphPrefManagerGUI::TphPrefManagerData{general, network, editor, plugIns, audio};
  benchmark::RegisterBenchmark("Nib/CXPreferencesDLG", BareNib)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Dialog/CXPreferencesDLG", OpenedDialog)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double nib = reporter.Time("Nib/CXPreferencesDLG");
  const double dialog = reporter.Time("Dialog/CXPreferencesDLG");
  if (nib > 0 && dialog > 0) std::printf("\nthe dialog opened / its bare nib (goal: at most 2): %.2f\n", dialog / nib);
  benchmark::Shutdown();
  delete audio;
  delete plugIns;
  delete editor;
  delete network;
  delete general;
  TBShutDown();
  return 0;
}
