// Speed of the menu state of the program's menu bar (the bundle's "MainMenu", every menu and submenu): the
// status round asked through a document window, whose document answers its commands and passes the rest
// on to the application (which answers "pref" and "quit"), against the Toolbox's round over the same menus
// answered at once by one window handler that sets every item (enabled, mark), in the same run, on Qt's
// offscreen platform.
//
// The goal: at most 1.5 times the plain round. After the runs a table gives the ratio.
// --benchmark_repetitions=N steadies the ratio on a busy machine (pin the run to one core: taskset -c N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Application/CDocument.h"
#include "Application/CXApplication.h"
#include "Application/CXDocWindow.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIFramework/TWindow.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/TBHost.h"

namespace {

class BenchApplication : public CXApplication {
public:
  BenchApplication() : CXApplication(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
};

// A changed document: "save" and "rvrt" enabled.
class BenchDocument : public CDocument {
public:
  BenchDocument() { SetDocWindow(new CXDocWindow(CFSTR("Main Window"), CFSTR("MainMenu"), this)); }
  Boolean IsModified() override { return true; }
};

OSStatus AnswerEveryItem(EventHandlerCallRef, EventRef inEvent, void*) {
  HICommandExtended command{};
  GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
  MenuRef menu = command.source.menu.menuRef;
  const MenuItemIndex item = command.source.menu.menuItemIndex;
  EnableMenuItem(menu, item);
  CheckMenuItem(menu, item, false);
  return noErr;
}

void CollectMenus(MenuRef inMenu, std::vector<MenuRef>& ioMenus) {
  ioMenus.push_back(inMenu);
  for (MenuItemIndex i = 1; i <= CountMenuItems(inMenu); ++i) {
    MenuRef sub = nullptr;
    if (GetMenuItemHierarchicalMenu(inMenu, i, &sub) == noErr && sub != nullptr) CollectMenus(sub, ioMenus);
  }
}

struct Setup {
  BenchApplication application;
  BenchDocument document;
  TWindow plain{CFSTR("MainMenu"), CFSTR("Main Window")};
  std::vector<MenuRef> menus;
  size_t items = 0;

  Setup() {
    MenuRef root = GetRootMenu();
    for (MenuItemIndex i = 1; i <= CountMenuItems(root); ++i) {
      MenuRef menu = nullptr;
      if (GetMenuItemHierarchicalMenu(root, i, &menu) == noErr && menu != nullptr) CollectMenus(menu, menus);
    }
    for (MenuRef menu : menus) items += CountMenuItems(menu);
    static const EventTypeSpec kStatus{kEventClassCommand, kEventCommandUpdateStatus};
    InstallWindowEventHandler(plain.GetWindowRef(), &AnswerEveryItem, 1, &kStatus, nullptr, nullptr);
    document.Show();
  }
};

std::unique_ptr<Setup> sSetup;

void Round(benchmark::State& state, WindowRef inWindow) {
  for (auto _ : state) {
    for (MenuRef menu : sSetup->menus) platform::toolbox::UpdateMenuStatus(menu, inWindow);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sSetup->items));
}

void ThroughTheDocument(benchmark::State& state) { Round(state, sSetup->document.GetWindow()); }
void AnsweredAtOnce(benchmark::State& state) { Round(state, sSetup->plain.GetWindowRef()); }

BENCHMARK(ThroughTheDocument);
BENCHMARK(AnsweredAtOnce);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  sSetup = std::make_unique<Setup>();
  std::printf("%zu menus, %zu items\n", sSetup->menus.size(), sSetup->items);
  if (sSetup->items == 0) {
    std::fprintf(stderr, "the bundle's menu bar \"MainMenu\" was not found\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nthrough the document / answered at once (goal: at most 1.5)\n");
  const double ours = reporter.Time("ThroughTheDocument"), plain = reporter.Time("AnsweredAtOnce");
  if (ours > 0 && plain > 0) std::printf("  StatusRound %.2f\n", ours / plain);
  benchmark::Shutdown();
  sSetup.reset();
  TBShutDown();
  return 0;
}
