// A popup's menu filled with 1000 device-like names, offscreen: appended literally one by one through
// CXPopupMenuController (the menu emptied first), against QComboBox::addItem of the same texts into an
// emptied combo box, in the same run. The goal: at most twice the combo box's time. The ratio is printed
// after the runs; --benchmark_repetitions=N steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QComboBox>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kNames = 1000;

// Each name holds a semicolon, slashes, an ampersand and parentheses, which the classic Menu
// Manager reads as item markup, so a literal append has something to keep intact. The two escaped
// bytes are one UTF-8 letter. The longest name, number 999, is 43 bytes.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) {
    names.push_back("Interface " + std::to_string(i) + " (USB; Out 1/2 & 3/4) Ch\xC3\xA4nnel");
  }
  return names;
}

// Returns the parent of BenchNibs, not the folder itself, because the nib is later asked for by
// that name under the root. The process id in the path keeps runs at the same time apart. The
// stream closes on return, so the file is complete before it is loaded.
std::string WriteNib() {
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("tph-menus-bench-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(root / "BenchNibs");
  std::ofstream ui(root / "BenchNibs" / "Popup.ui");
  ui << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>Popup</class>\n"
        " <widget class=\"QWidget\" name=\"Popup\">\n"
        "  <property name=\"geometry\"><rect><x>0</x><y>40</y><width>320</width><height>60</height></rect></property>\n"
        "  <property name=\"tbName\" stdset=\"0\"><string>Popup</string></property>\n"
        "  <property name=\"tbWindowClass\" stdset=\"0\"><string>document</string></property>\n"
        "  <widget class=\"QComboBox\" name=\"popup\">\n"
        "   <property name=\"geometry\"><rect><x>12</x><y>12</y><width>296</width><height>28</height></rect></property>\n"
        "   <property name=\"tbSignature\" stdset=\"0\"><string>bnPU</string></property>\n"
        "   <property name=\"tbID\" stdset=\"0\"><number>1</number></property>\n"
        "   <item><property name=\"text\"><string>-</string></property></item>\n"
        "  </widget>\n </widget>\n <resources/>\n <connections/>\n</ui>\n";
  return root.string();
}

void PopupController(benchmark::State& state) {
  IBNibRef nib = nullptr;
  WindowRef window = nullptr;
  if (CreateNibReference(CFSTR("BenchNibs"), &nib) == noErr) {
    CreateWindowFromNib(nib, CFSTR("Popup"), &window);
    DisposeNibReference(nib);
  }
  ControlRef control = nullptr;
  // Must match tbSignature and tbID in the written nib, or the lookup below ends the benchmark
  // with an error.
  const ControlID id{'bnPU', 1};
  if (window == nullptr || GetControlByID(window, &id, &control) != noErr) {
    state.SkipWithError("the nib did not load");
    return;
  }
  std::vector<std::string> texts;
  // Pascal strings: a length byte, then the text. One byte is enough only while names stay within
  // 255 bytes. They are built ahead of the loop so that this work is not timed.
  for (const std::string& name : Names()) texts.push_back(std::string(1, static_cast<char>(name.size())) + name);
  {
    // The inner block ends the controller's life before DisposeWindow takes away the window
    // holding its control.
    CXPopupMenuController popup(control);
    for (auto _ : state) {
      // Emptying is timed, as clear() is for the combo box. Without it the menu would grow by 1000
      // items an iteration.
      popup.DeleteAllMenuItems();
      for (const std::string& text : texts) popup.AppendMenu(reinterpret_cast<const unsigned char*>(text.data()), true);
    }
    // Checks what the last iteration left: names split at their semicolons, for instance, would
    // give a count other than 1000.
    if (popup.CountMenuItems() != kNames) state.SkipWithError("the menu was not filled");
  }
  DisposeWindow(window);
  state.SetItemsProcessed(state.iterations() * kNames);
}

void ComboBoxAddItem(benchmark::State& state) {
  std::vector<QString> texts;
  // Converted from UTF-8 ahead of the loop, so only clearing and adding are timed.
  for (const std::string& name : Names()) texts.push_back(QString::fromUtf8(name.c_str()));
  QComboBox box;
  for (auto _ : state) {
    box.clear();
    for (const QString& text : texts) box.addItem(text);
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(ComboBoxAddItem)->Unit(benchmark::kMillisecond);
BENCHMARK(PopupController)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  const std::string root = WriteNib();
  // Has to precede the runs, since PopupController opens BenchNibs by name alone.
  TBSetNibRoot(root);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double combo = reporter.Time("ComboBoxAddItem");
  const double popup = reporter.Time("PopupController");
  std::printf("\n1000 literal appends through the popup controller / QComboBox::addItem (goal: at most 2.0)\n");
  // A ratio needs both times: 3 ms against 2 ms prints 1.50, and nothing is printed if either is
  // not above zero.
  if (combo > 0 && popup > 0) std::printf("  %.2f\n", popup / combo);
  benchmark::Shutdown();
  std::filesystem::remove_all(root);
  TBShutDown();
  return 0;
}
