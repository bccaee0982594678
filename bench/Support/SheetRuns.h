// What the sheet benchmarks share: a sheet made and filled by its maker, then deleted, beside its bare window
// made from the same nib alone. A failure ends the run with its error.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"

namespace tph::bench {

// One sheet of a nib: its window's name and how it is made and filled (not shown).
struct BenchSheet {
  const char* name;
  std::function<CXSheetDLG*()> makeAndFill;
};

inline void RunBareNibWindow(benchmark::State& state, CFStringRef inNib, const char* inWindow) {
  CFStringRef name = CFStringCreateWithCString(nullptr, inWindow, kCFStringEncodingUTF8);
  for (auto _ : state) {
    IBNibRef nib = nullptr;
    WindowRef window = nullptr;
    if (CreateNibReference(inNib, &nib) == noErr) {
      CreateWindowFromNib(nib, name, &window);
      DisposeNibReference(nib);
    }
    if (window == nullptr) {
      state.SkipWithError("the nib did not load");
      break;
    }
    DisposeWindow(window);
  }
  CFRelease(name);
}

inline void RunFilledSheet(benchmark::State& state, const BenchSheet* inSheet) {
  for (auto _ : state) {
    CXSheetDLG* sheet = inSheet->makeAndFill();
    const bool made = sheet->GetWindowRef() != nullptr;
    delete sheet;
    if (!made) {
      state.SkipWithError("the sheet was not made");
      break;
    }
  }
}

}  // namespace tph::bench
