// Speed of the menu state of the program's menu bar (the bundle's "MainMenu", every menu and submenu): the
// status round asked through a document window, whose document answers its commands and passes the rest
// on to the program's application (started on the null device in a home of its own), whose status table
// answers every application item; and the round asked through the application's own menu window, answered
// by the table alone; against the Toolbox's round over the same menus answered at once by one window
// handler that sets every item (enabled, mark), in the same run, on Qt's offscreen platform.
//
// The goal: at most 1.5 times the plain round. After the runs a table gives the ratio.
// --benchmark_repetitions=N steadies the ratio on a busy machine (pin the run to one core: taskset -c N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/Documents/CDocument.h"
#include "Application/Documents/CXDocWindow.h"
#include "Application/Shell/CXAppMenuWindow.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIFramework/TWindow.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/TBHost.h"

namespace {

class BenchApplication : public CTessaphonApp {
public:
  BenchApplication() : CTessaphonApp(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
};

// A home of the run's own, so that start-up's preferences and support files go there and the null device.
std::string MakeHome() {
  char pattern[] = "/tmp/tph-appmenus-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return {};
  const std::string root = pattern;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
    setenv(name, root.c_str(), 1);
  setenv("TESSAPHON_AUDIO", "null", 1);
  return root;
}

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
  bool started = application.PreInitialize() == 0 && application.InitApplication() == 0 &&
                 application.ShowMenuBarWindow() == 0;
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
void ByTheApplicationTable(benchmark::State& state) {
  Round(state, sSetup->application.GetMenuBarWindow()->GetWindowRef());
}
void AnsweredAtOnce(benchmark::State& state) { Round(state, sSetup->plain.GetWindowRef()); }

BENCHMARK(ThroughTheDocument);
BENCHMARK(ByTheApplicationTable);
BENCHMARK(AnsweredAtOnce);

}  // namespace

int main(int argc, char** argv) {
  const std::string home = MakeHome();
  if (home.empty() || TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  CCoreAudioDriverManager::InstallInRouter();
  sSetup = std::make_unique<Setup>();
  std::printf("%zu menus, %zu items\n", sSetup->menus.size(), sSetup->items);
  if (sSetup->items == 0 || !sSetup->started) {
    std::fprintf(stderr, "the bundle's menu bar \"MainMenu\" was not found or the application did not start\n");
    sSetup.reset();
    std::filesystem::remove_all(home);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nagainst the round answered at once (goal: at most 1.5)\n");
  const double plain = reporter.Time("AnsweredAtOnce");
  for (const char* name : {"ThroughTheDocument", "ByTheApplicationTable"}) {
    const double ours = reporter.Time(name);
    if (ours > 0 && plain > 0) std::printf("  %s %.2f\n", name, ours / plain);
  }
  benchmark::Shutdown();
  sSetup.reset();
  TBShutDown();
  std::filesystem::remove_all(home);
  return 0;
}
