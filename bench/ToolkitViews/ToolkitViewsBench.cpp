// The view creator's speed, offscreen: a window of 300 placeholders of five view classes (60 each, every
// one with the base creation properties, help and bindings) made from its nib and every placeholder
// replaced by its view, against making the same window from the same nib alone, in the same run.
//
// The goal: the window with its views in at most twice the time of the nib alone. After the runs a table
// gives the ratio, with the placeholders taken in one walk over the window (the creator's time) and found
// one by one by their ControlIDs as the windows' code finds them (each lookup walks the window). --benchmark_repetitions=N steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kClasses = 5;
constexpr int kPerClass = 60;

template <int N>
class CXBenchView : public CXView {
public:
  explicit CXBenchView(HIViewRef inView) : CXView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID(("CXBenchView" + std::to_string(N)).c_str());
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXBenchView>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'bnVw', static_cast<OSType>('bnV0' + N)}; }
};

// The nib "BenchNibs", window "Views", in a folder of its own: 300 placeholders in a 20 x 15 grid.
std::string WriteNib() {
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("tph-toolkit-bench-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(root / "BenchNibs");
  std::ofstream ui(root / "BenchNibs" / "Views.ui");
  ui << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>Views</class>\n"
        " <widget class=\"QWidget\" name=\"Views\">\n"
        "  <property name=\"geometry\"><rect><x>0</x><y>40</y><width>900</width><height>640</height></rect></property>\n"
        "  <property name=\"tbName\" stdset=\"0\"><string>Views</string></property>\n"
        "  <property name=\"tbWindowClass\" stdset=\"0\"><string>document</string></property>\n"
        "  <property name=\"tbAttributes\" stdset=\"0\"><string>resizable</string></property>\n";
  for (int i = 0; i < kClasses * kPerClass; ++i) {
    const int kind = i % kClasses;
    ui << "  <widget class=\"CXBenchView" << kind << "\" name=\"view" << i << "\">\n"
       << "   <property name=\"geometry\"><rect><x>" << 6 + (i % 20) * 44 << "</x><y>" << 6 + (i / 20) * 42
       << "</y><width>40</width><height>38</height></rect></property>\n"
       << "   <property name=\"toolTip\"><string>View " << i << "</string></property>\n"
       << "   <property name=\"tbSignature\" stdset=\"0\"><string>bnVw</string></property>\n"
       << "   <property name=\"tbID\" stdset=\"0\"><number>" << i + 1 << "</number></property>\n"
       << "   <property name=\"tbLayout\" stdset=\"0\"><string>1100</string></property>\n"
       << "   <property name=\"cp_Cxvw_A001\" stdset=\"0\"><number>" << 1000 + i << "</number></property>\n"
       << "   <property name=\"cp_Cxvw_A002\" stdset=\"0\"><string>V" << i << "</string></property>\n"
       << "   <property name=\"cp_Cxvw_A003\" stdset=\"0\"><number>" << i % 20 << "</number></property>\n"
       << "   <property name=\"cp_Cxvw_A004\" stdset=\"0\"><number>" << i % 3 << "</number></property>\n"
       << "  </widget>\n";
  }
  ui << " </widget>\n <customwidgets>\n";
  for (int kind = 0; kind < kClasses; ++kind) {
    ui << "  <customwidget><class>CXBenchView" << kind << "</class><extends>QWidget</extends><header>CXBenchView.h"
       << "</header></customwidget>\n";
  }
  ui << " </customwidgets>\n <resources/>\n <connections/>\n</ui>\n";
  return root.string();
}

WindowRef MakeWindow() {
  IBNibRef nib = nullptr;
  WindowRef window = nullptr;
  if (CreateNibReference(CFSTR("BenchNibs"), &nib) == noErr) {
    CreateWindowFromNib(nib, CFSTR("Views"), &window);
    DisposeNibReference(nib);
  }
  return window;
}

template <int N>
bool Replace(HIViewRef inPlaceholder) {
  return CXViewCreator<CXBenchView<N>, CXViewPrms>::Create(inPlaceholder, nullptr, 1, nullptr) != nullptr;
}

bool ReplaceAs(int inKind, HIViewRef inPlaceholder) {
  switch (inKind) {
    case 0: return Replace<0>(inPlaceholder);
    case 1: return Replace<1>(inPlaceholder);
    case 2: return Replace<2>(inPlaceholder);
    case 3: return Replace<3>(inPlaceholder);
    default: return Replace<4>(inPlaceholder);
  }
}

// The placeholders found by their ControlIDs, as the windows' code finds them, or in one walk over the
// content view (the creator's own time).
enum class Lookup { kByID, kByWalk };

template <Lookup L>
bool ReplaceAll(WindowRef inWindow) {
  std::vector<HIViewRef> placeholders;
  if constexpr (L == Lookup::kByWalk) {
    HIViewRef content = nullptr;
    GetRootControl(inWindow, &content);
    for (HIViewRef v = HIViewGetLastSubview(content); v != nullptr; v = HIViewGetPreviousView(v)) placeholders.push_back(v);
  }
  for (int i = 0; i < kClasses * kPerClass; ++i) {
    HIViewRef placeholder = nullptr;
    if constexpr (L == Lookup::kByID) {
      const ControlID id{'bnVw', i + 1};
      if (GetControlByID(inWindow, &id, &placeholder) != noErr) return false;
    } else {
      if (static_cast<size_t>(i) >= placeholders.size()) return false;
      placeholder = placeholders[static_cast<size_t>(i)];
    }
    if (!ReplaceAs(i % kClasses, placeholder)) return false;
  }
  return true;
}

void NibAlone(benchmark::State& state) {
  for (auto _ : state) {
    WindowRef window = MakeWindow();
    if (window == nullptr) {
      state.SkipWithError("the nib did not load");
      return;
    }
    DisposeWindow(window);
  }
  state.SetItemsProcessed(state.iterations() * kClasses * kPerClass);
}

template <Lookup L>
void NibWithViews(benchmark::State& state) {
  for (auto _ : state) {
    WindowRef window = MakeWindow();
    const bool made = window != nullptr && ReplaceAll<L>(window);
    if (window != nullptr) DisposeWindow(window);
    if (!made) {
      state.SkipWithError("a view was not made");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kClasses * kPerClass);
}

BENCHMARK(NibAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(NibWithViews<Lookup::kByWalk>)->Name("NibWithViews")->Unit(benchmark::kMillisecond);
BENCHMARK(NibWithViews<Lookup::kByID>)->Name("NibWithViewsFoundByID")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  const std::string root = WriteNib();
  TBSetNibRoot(root);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double alone = reporter.Time("NibAlone");
  const double withViews = reporter.Time("NibWithViews");
  const double byID = reporter.Time("NibWithViewsFoundByID");
  std::printf("\nthe window with its 300 views / the nib alone (goal: at most 2.0)\n");
  if (alone > 0 && withViews > 0) std::printf("  the creator's:                      %.2f\n", withViews / alone);
  if (alone > 0 && byID > 0) std::printf("  with the placeholders found by ID:  %.2f\n", byID / alone);
  benchmark::Shutdown();
  std::filesystem::remove_all(root);
  TBShutDown();
  return 0;
}
