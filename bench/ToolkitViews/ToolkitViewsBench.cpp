// The view creator's speed, offscreen: a window of 300 placeholders of five view classes (60 each, every
// one with the base creation properties, help and bindings) made from its nib and every placeholder
// replaced by its view, against making the same window from the same nib alone, in the same run.
//
// The goal: the window with its views in at most twice the time of the nib alone. After the runs a table
// gives the ratio. --benchmark_repetitions=N steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
bool Replace(WindowRef inWindow, int inIndex) {
  HIViewRef placeholder = nullptr;
  const ControlID id{'bnVw', inIndex + 1};
  if (GetControlByID(inWindow, &id, &placeholder) != noErr) return false;
  return CXViewCreator<CXBenchView<N>, CXViewPrms>::Create(placeholder, nullptr, 1, nullptr) != nullptr;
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

void NibWithViews(benchmark::State& state) {
  for (auto _ : state) {
    WindowRef window = MakeWindow();
    bool made = window != nullptr;
    for (int i = 0; made && i < kClasses * kPerClass; ++i) {
      switch (i % kClasses) {
        case 0: made = Replace<0>(window, i); break;
        case 1: made = Replace<1>(window, i); break;
        case 2: made = Replace<2>(window, i); break;
        case 3: made = Replace<3>(window, i); break;
        default: made = Replace<4>(window, i); break;
      }
    }
    if (window != nullptr) DisposeWindow(window);
    if (!made) {
      state.SkipWithError("a view was not made");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kClasses * kPerClass);
}

BENCHMARK(NibAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(NibWithViews)->Unit(benchmark::kMillisecond);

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
  std::printf("\nthe window with its 300 views / the nib alone (goal: at most 2.0)\n");
  if (alone > 0 && withViews > 0) std::printf("  %.2f\n", withViews / alone);
  benchmark::Shutdown();
  std::filesystem::remove_all(root);
  TBShutDown();
  return 0;
}
