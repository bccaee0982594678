// The editor's sheets, offscreen: each sheet made from its window of the bundle's nib "AudioEditor" and
// filled as its ExecuteDialog fills it (the fields made in place of their placeholders, the texts written),
// then deleted, against making the same window from the same nib alone, in the same run.
//
// The goal: each sheet in at most 1.5 times the time of its bare nib. After the runs a table gives the
// ratio per sheet. --benchmark_repetitions=N steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Objects/CCommandHandler.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Editor/Sheets/CXAudioFileInfoDLG.h"
#include "Editor/Sheets/CXBpmLoopDLG.h"
#include "Editor/Sheets/CXBpmSheet.h"
#include "Editor/Sheets/CXInsertSilenceDLG.h"
#include "Editor/Sheets/CXPeakRMSInfoDLG.h"
#include "Editor/Sheets/CXResamplingDLG.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Support/RunTimesReporter.h"
#include "Support/SheetRuns.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"

namespace {

// A player with the facts of a stereo 44.1 kHz file of 1.5 s and a loop, without a file behind it.
class CFactsPlayer : public CAudioFilePlayer {
public:
  float GetSamplingFreq() override { return 44100.0f; }
  OSType GetAudioFileType() override { return 'WAVE'; }
  UInt16 GetNumOfChannels() override { return 2; }
  UInt16 GetNumOfBitsPerSample() override { return 16; }
  UInt32 GetNumOfFrames() override { return 66150; }
  SInt16 GetAudioLoop(CAudioLoop* outLoop) override {
    outLoop->SetLoop(22050, 66150, 0);
    return 0;
  }
  CAudioFilePrms* GetAudioFilePrms() override { return new CAudioFilePrms; }
};

class CBenchPane : public CXView, public CManagerGUI {
public:
  explicit CBenchPane(HIViewRef inView) : CXView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CBenchPane");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CBenchPane>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'bnPn', 'bnPn'}; }
};

WindowRef gParent = nullptr;
CCommandHandler gHandler;
CFactsPlayer* gPlayer = nullptr;
ProcessEfxMsg gRequest;

using Sheet = tph::bench::BenchSheet;

const std::vector<Sheet>& Sheets() {
  static const std::vector<Sheet> sSheets = {
      {"CXPeakRMSInfoDLG",
       [] {
         auto* sheet = new CXPeakRMSInfoDLG(gParent, &gHandler);
         sheet->Initialize(66150, 1500, -0.891f, 0.2512f, 12, 0.000091f);
         return sheet;
       }},
      {"CXResamplingDLG",
       [] {
         auto* sheet = new CXResamplingDLG(gParent, &gHandler, CFSTR("CXResamplingDLG"));
         sheet->Initialize();
         return sheet;
       }},
      {"CXAudioFileInfoDLG",
       [] {
         auto* sheet = new CXAudioFileInfoDLG(gParent, &gHandler);
         sheet->Initialize(gPlayer);
         return sheet;
       }},
      {"CXBpmSheet",
       [] {
         auto* sheet = new CXBpmSheet(gParent, &gHandler);
         sheet->Initialize(44100.0f, 88200);
         sheet->DoDetectBpm();
         return sheet;
       }},
      {"CXBpmLoopDLG",
       [] {
         auto* sheet = new CXBpmLoopDLG(gParent, &gHandler);
         sheet->Initialize(44100, 120.0f);
         return sheet;
       }},
      {"CX_XPasteDLG",
       [] {
         auto* sheet = new CX_XPasteDLG(gParent, &gHandler);
         sheet->Initialize(&gRequest);
         return sheet;
       }},
      {"CXInsertSilenceDLG",
       [] {
         auto* sheet = new CXInsertSilenceDLG(gParent, &gHandler);
         sheet->Initialize(44100, 700);
         return sheet;
       }},
  };
  return sSheets;
}

void BareNib(benchmark::State& state, const char* inWindow) {
  tph::bench::RunBareNibWindow(state, CFSTR("AudioEditor"), inWindow);
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  const Rect content{100, 100, 580, 820};
  CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &gParent);
  gPlayer = new CFactsPlayer;
  CX_XPasteDLG::SetPaneCreator(&CX_XPasteDLG::CreatePane<CBenchPane>);
  auto* effect = new CAudioEffect;
  auto* selection = new CAudioSelection(2, 1000, 1000);
  auto* prms = new CEPrmsMultiAudioFileEffx;
  prms->mEffect = effect;
  prms->mAudioSelection = selection;
  gRequest = ProcessEfxMsg{1, 29, CFSTR("Insert with XFade"), 0, 0, 1, prms};

  for (const Sheet& sheet : Sheets()) {
    benchmark::RegisterBenchmark((std::string("Nib/") + sheet.name).c_str(), BareNib, sheet.name)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Sheet/") + sheet.name).c_str(), tph::bench::RunFilledSheet, &sheet)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\neach sheet filled / its bare nib (goal: at most 1.5)\n");
  for (const Sheet& sheet : Sheets()) {
    const double nib = reporter.Time(std::string("Nib/") + sheet.name);
    const double filled = reporter.Time(std::string("Sheet/") + sheet.name);
    if (nib > 0 && filled > 0) std::printf("  %-20s %.2f\n", sheet.name, filled / nib);
  }
  benchmark::Shutdown();
  prms->Release(nullptr);
  selection->Release(nullptr);
  effect->Release(nullptr);
  gPlayer->Release(nullptr);
  DisposeWindow(gParent);
  TBShutDown();
  return 0;
}
