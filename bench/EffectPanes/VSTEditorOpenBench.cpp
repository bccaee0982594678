// A VST plug-in's own editor on a real X server (run it under Xvfb: scripts/under-xvfb.sh), with a peer
// plug-in (ZamDelay by default, or the module given as the first argument). 1. Opening the editor's window
// (the window made, its native view, effEditOpen, the sizing to the plug-in's rectangle, shown, the first
// idle) beside the same plug-in's effEditOpen into a bare native QWidget in the same run (a second instance on
// a host of a few lines: the window shown, effEditOpen, the rectangle asked, the widget sized, the first
// effEditIdle), the fastest of several rounds of each. Goal: at most 1.2 times. 2. One poll of the open editor
// (the instance's time poll: effEditIdle and the program's checks around it) beside effEditIdle called
// directly on the bare instance, medians of many. Goal: our part at most 5 % of the plug-in's idle plus 20 us.
// A plain program: it prints its figures and whether the goals are met; without a display or the plug-in it
// says so and ends with 0.
#include <dlfcn.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EffectPanes/FastestRound.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "GUI/Effects/CXVSTPlugInEditorDLG.h"
#include "PlugIns/VST/VSTTypes.h"
#include "Toolbox/TBHost.h"

namespace {

using Clock = std::chrono::steady_clock;
using effect_panes_bench::Fastest;

double Seconds(Clock::time_point inFrom, Clock::time_point inTo) {
  return std::chrono::duration<double>(inTo - inFrom).count();
}

double Median(std::vector<double> inValues) {
  if (inValues.empty()) return 0;
  std::sort(inValues.begin(), inValues.end());
  return inValues[inValues.size() / 2];
}

// The least host a plug-in opens on.
VstIntPtr BareHost(AEffect*, VstInt32 inOpcode, VstInt32, VstIntPtr, void*, float) {
  return inOpcode == audioMasterVersion ? 2400 : 0;
}

AEffect* BareInstance(const std::string& inPath) {
  void* module = dlopen(inPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return nullptr;
  auto entry = reinterpret_cast<VSTPlugInEntryProc>(dlsym(module, "VSTPluginMain"));
  if (entry == nullptr) entry = reinterpret_cast<VSTPlugInEntryProc>(dlsym(module, "main"));
  AEffect* effect = entry != nullptr ? entry(&BareHost) : nullptr;
  if (effect == nullptr || effect->magic != kEffectMagic) return nullptr;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  return effect;
}

VstIntPtr Call(AEffect* inEffect, VstInt32 inOpcode, VstIntPtr inValue = 0, void* inPointer = nullptr) {
  return inEffect->dispatcher(inEffect, inOpcode, 0, inValue, inPointer, 0.0f);
}

FSSpec SpecOf(const std::string& inPath) {
  FSRef ref{};
  FSSpec spec{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr);
  FSRefMakeFSSpec(&ref, &spec);
  return spec;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/lib/vst/ZamDelay-vst.so";
  if (std::getenv("DISPLAY") == nullptr || !std::filesystem::exists(path)) {
    std::printf("no display or no %s: nothing measured\n", path.c_str());
    return 0;
  }
  if (TBStartUp(argc, argv, kTBDesktopHost) != noErr) return 1;
  if (!TBNativeEditorsAvailable()) {
    std::printf("the display gives no native windows: nothing measured\n");
    TBShutDown();
    return 0;
  }
  auto* plugIn = new CVSTMachOPlugIn;
  const FSSpec spec = SpecOf(path);
  AEffect* bare = BareInstance(path);
  if (plugIn->Load(&spec, 44100.0f) != 0 || !plugIn->HasCustomEditor() || bare == nullptr) {
    std::fprintf(stderr, "%s did not load with an editor\n", path.c_str());
    plugIn->Release(nullptr);
    TBShutDown();
    return 1;
  }

  constexpr int kRounds = 5, kRuns = 4;
  bool whole = true;
  const double ours = Fastest(kRounds, kRuns, [&] {
    auto* window = new CXVSTPlugInEditorDLG;
    whole = window->SetManager(plugIn) == 0 && whole;
    window->Show();
    plugIn->DoTimePoll(nullptr);
    QApplication::processEvents();
    delete window;
    QApplication::processEvents();
  });
  const double theirs = Fastest(kRounds, kRuns, [&] {
    auto* widget = new QWidget;
    widget->setAttribute(Qt::WA_NativeWindow);
    widget->resize(320, 240);
    widget->show();
    Call(bare, effEditOpen, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(widget->winId())));
    ERect* rect = nullptr;
    Call(bare, effEditGetRect, 0, &rect);
    if (rect != nullptr) widget->resize(rect->right - rect->left, rect->bottom - rect->top);
    Call(bare, effEditIdle);
    QApplication::processEvents();
    Call(bare, effEditClose);
    delete widget;
    QApplication::processEvents();
  });
  const double openRatio = ours / theirs;
  std::printf("%s's editor: our window %.2f ms; effEditOpen into a bare native widget %.2f ms\n",
              std::filesystem::path(path).filename().c_str(), ours * 1e3, theirs * 1e3);
  std::printf("  ours / bare %.2f (goal: at most 1.2)  %s%s\n", openRatio, openRatio <= 1.2 ? "met" : "NOT met",
              whole ? "" : " (the editor did not open)");

  // The polls of an open editor beside the plug-in's own idle.
  auto* window = new CXVSTPlugInEditorDLG;
  window->SetManager(plugIn);
  window->Show();
  QApplication::processEvents();
  auto* widget = new QWidget;
  widget->setAttribute(Qt::WA_NativeWindow);
  widget->show();
  Call(bare, effEditOpen, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(widget->winId())));
  QApplication::processEvents();
  constexpr int kPolls = 300;
  std::vector<double> polls, idles;
  for (int i = 0; i < kPolls; ++i) {
    const Clock::time_point start = Clock::now();
    plugIn->DoTimePoll(nullptr);
    const Clock::time_point polled = Clock::now();
    Call(bare, effEditIdle);
    const Clock::time_point idled = Clock::now();
    polls.push_back(Seconds(start, polled));
    idles.push_back(Seconds(polled, idled));
    if (i % 10 == 0) QApplication::processEvents();
  }
  const double poll = Median(polls), idle = Median(idles);
  const double ourPart = std::max(0.0, poll - idle);
  const double allowed = 0.05 * idle + 20e-6;
  std::printf("one poll of the open editor: median %.1f us; effEditIdle on the bare instance %.1f us\n", poll * 1e6,
              idle * 1e6);
  std::printf("  our part %.1f us (goal: at most 5 %% of the idle plus 20 us, %.1f us)  %s\n", ourPart * 1e6,
              allowed * 1e6, ourPart <= allowed ? "met" : "NOT met");
  Call(bare, effEditClose);
  delete widget;
  delete window;
  QApplication::processEvents();
  Call(bare, effClose);
  plugIn->Release(nullptr);
  TBShutDown();
  return 0;
}
