// The plug-in menus: an effects menu and an instruments menu filled by the document manager's builder from
// a catalogue of 2000 plug-ins in 100 folders (1000 effects and 1000 instruments in 50 folders each, each
// folder a submenu of 20 items, the names cleaned, each command entered in the plug-in command table once),
// against Qt filling two QMenus with the same trees of the same texts with QMenu::addMenu and
// QMenu::addAction, in the same run on the headless host. Each round replaces what the round before built,
// the old submenus going with it, on both sides. The Toolbox builds a menu's QMenu when the menu is first
// shown: the second pair also has every menu and submenu of ours made into its QMenu (what opening each
// of them costs once), which the goal is asked of.
//
// The goal: at most 2 times Qt's time. After the runs a table gives our time divided by Qt's.
// --benchmark_repetitions=N steadies the ratio on a busy machine (pin the run to one core: taskset -c N).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CPlugInCmdsTable.h"
#include "Application/Shell/CAppSeams.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr UInt32 kFolders = 50;  // of each kind
constexpr UInt32 kPerFolder = 20;

std::string FolderName(UInt32 inFolder) { return "Maker (" + std::to_string(inFolder) + ") Audio"; }
std::string PlugInName(UInt32 inNumber) { return "Effect " + std::to_string(inNumber) + " (Stereo)"; }

void Pascal(const std::string& inText, StringPtr outName) {
  outName[0] = static_cast<unsigned char>(inText.size());
  std::memcpy(outName + 1, inText.data(), inText.size());
}

class Catalogue : public CAppPlugInCatalogue {
public:
  UInt32 GetNumOfEffects() override { return kFolders * kPerFolder; }
  UInt32 GetNumOfSynths() override { return kFolders * kPerFolder; }
  SInt16 GetSynthName(UInt32, StringPtr outName) override {
    outName[0] = 0;
    return 0;
  }
  UInt32 GetNumOfFolders(EAppPlugInKind) override { return kFolders; }
  SInt16 GetFolder(EAppPlugInKind, UInt32 inFolder, StringPtr outName, UInt32* outNumOfPlugIns) override {
    Pascal(FolderName(inFolder), outName);
    *outNumOfPlugIns = kPerFolder;
    return 0;
  }
  SInt16 GetFolderPlugIn(EAppPlugInKind, UInt32 inFolder, UInt32 inPlugIn, SInt32* outNumber,
                         StringPtr outName) override {
    const UInt32 number = (inFolder - 1) * kPerFolder + (inPlugIn - 1);
    *outNumber = static_cast<SInt32>(number);
    Pascal(PlugInName(number), outName);
    return 0;
  }
};

Catalogue sCatalogue;

// The menu and its submenus made into their QMenus.
int Realise(MenuRef inMenu) {
  int made = platform::toolbox::QMenuOf(inMenu) != nullptr;
  for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
    MenuRef submenu = nullptr;
    if (GetMenuItemHierarchicalMenu(inMenu, item, &submenu) == noErr && submenu != nullptr) made += Realise(submenu);
  }
  return made;
}

void Ours(benchmark::State& ioState, bool inRealised) {
  CXMenu effects(static_cast<MenuID>(300), 0);
  CXMenu instruments(static_cast<MenuID>(301), 0);
  for (auto _ : ioState) {
    if (CAudioGeneratorManager::BuildAUPlugInMenus(&effects, &instruments, true) != 0) {
      ioState.SkipWithError("the builder failed");
      return;
    }
    if (inRealised) benchmark::DoNotOptimize(Realise(effects.GetMacMenuH()) + Realise(instruments.GetMacMenuH()));
    benchmark::DoNotOptimize(effects.CountMenuItems() + instruments.CountMenuItems());
  }
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * 2 * kFolders * kPerFolder);
}
void OursBuilt(benchmark::State& ioState) { Ours(ioState, false); }
void OursBuiltAsQMenus(benchmark::State& ioState) { Ours(ioState, true); }

// The same trees with Qt alone: the texts as the builder shows them (parentheses as spaces).
QString Shown(const std::string& inText) {
  QString text = QString::fromStdString(inText);
  text.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
  return text;
}

void FillQtMenu(QMenu& ioMenu, int inCommandBase) {
  const QList<QMenu*> old = ioMenu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
  ioMenu.clear();
  qDeleteAll(old);
  for (UInt32 folder = 1; folder <= kFolders; ++folder) {
    QMenu* submenu = ioMenu.addMenu(Shown(FolderName(folder)));
    for (UInt32 plugIn = 1; plugIn <= kPerFolder; ++plugIn) {
      const UInt32 number = (folder - 1) * kPerFolder + (plugIn - 1);
      QAction* action = submenu->addAction(Shown(PlugInName(number)));
      action->setData(inCommandBase + int(number));
    }
  }
}

void QtBuilt(benchmark::State& ioState) {
  QMenu effects;
  QMenu instruments;
  for (auto _ : ioState) {
    FillQtMenu(effects, 6000);
    FillQtMenu(instruments, 7000);
    benchmark::DoNotOptimize(effects.actions().size() + instruments.actions().size());
  }
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * 2 * kFolders * kPerFolder);
}

BENCHMARK(OursBuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(OursBuiltAsQMenus)->Unit(benchmark::kMillisecond);
BENCHMARK(QtBuilt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::AudioUnit, [] { return &sCatalogue; });
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%u plug-ins in %u folders, two menus filled; our time / Qt's (goal: at most 2)\n",
              2 * kFolders * kPerFolder, 2 * kFolders);
  const double qt = reporter.Time("QtBuilt");
  for (const char* name : {"OursBuilt", "OursBuiltAsQMenus"}) {
    const double ours = reporter.Time(name);
    if (ours > 0 && qt > 0) std::printf("  %-18s %.2f (ours %.2f ms, Qt %.2f ms)\n", name, ours / qt, ours, qt);
  }
  benchmark::Shutdown();
  CAppSeams::Reset();
  gPlugInCmdsTable.ClearTable();
  TBShutDown();
  return 0;
}
