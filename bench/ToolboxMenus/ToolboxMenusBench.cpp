// Speed of the menu bar's status round: a menu bar of 10 menus of 30 items, each item with a command,
// whose status an application handler answers (enabled for even commands, marked for every third, its
// text kept) as the program's windows answer it before a menu opens; against QMenu::aboutToShow handlers
// setting the same enabling, check marks and texts on the same 300 actions directly, in the same run, on
// Qt's offscreen platform. Each is measured twice: the round alone over the whole menu bar, and each
// menu's round followed by the menu popping up and closing (what the user waits for).
//
// The goal: at most 3 times Qt's time. After the runs a table gives our time divided by Qt's.
// --benchmark_repetitions=N steadies the ratio on a busy machine (pin the run to one core: taskset -c N).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kMenus = 10;
constexpr int kItems = 30;

bool Enabled(UInt32 inCommand) { return inCommand % 2 == 0; }
bool Marked(UInt32 inCommand) { return inCommand % 3 == 0; }

OSStatus AnswerStatus(EventHandlerCallRef, EventRef inEvent, void*) {
  HICommandExtended command{};
  GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
  MenuRef menu = command.source.menu.menuRef;
  const MenuItemIndex item = command.source.menu.menuItemIndex;
  Enabled(command.commandID) ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
  CheckMenuItem(menu, item, Marked(command.commandID));
  return noErr;
}

std::vector<MenuRef>& Menus() {
  static std::vector<MenuRef> sMenus;
  return sMenus;
}

void BuildMenuBar() {
  for (int m = 0; m < kMenus; ++m) {
    MenuRef menu = nullptr;
    CreateNewMenu(static_cast<MenuID>(128 + m), 0, &menu);
    CFStringRef title = CFStringCreateWithCString(nullptr, ("Menu " + std::to_string(m)).c_str(), kCFStringEncodingUTF8);
    SetMenuTitleWithCFString(menu, title);
    CFRelease(title);
    for (int i = 0; i < kItems; ++i) {
      CFStringRef text =
          CFStringCreateWithCString(nullptr, ("Command " + std::to_string(m * kItems + i)).c_str(), kCFStringEncodingUTF8);
      AppendMenuItemTextWithCFString(menu, text, 0, static_cast<MenuCommand>(1000 + m * kItems + i), nullptr);
      CFRelease(text);
    }
    InsertMenu(menu, 0);
    Menus().push_back(menu);
  }
  static const EventTypeSpec kStatus{kEventClassCommand, kEventCommandUpdateStatus};
  InstallApplicationEventHandler(&AnswerStatus, 1, &kStatus, nullptr, nullptr);
}

// Qt's own: the same bar with aboutToShow handlers setting the actions.
struct QtBar {
  QMenuBar bar;
  std::vector<QMenu*> menus;
  QtBar() {
    bar.setNativeMenuBar(false);
    for (int m = 0; m < kMenus; ++m) {
      QMenu* menu = bar.addMenu(QStringLiteral("Menu %1").arg(m));
      for (int i = 0; i < kItems; ++i) {
        QAction* action = menu->addAction(QStringLiteral("Command %1").arg(m * kItems + i));
        action->setCheckable(true);
        action->setData(1000 + m * kItems + i);
      }
      QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction* action : menu->actions()) {
          const UInt32 command = action->data().toUInt();
          action->setEnabled(Enabled(command));
          action->setChecked(Marked(command));
          action->setText(action->text());
        }
      });
      menus.push_back(menu);
    }
  }
};

std::unique_ptr<QtBar> sQtBar;  // made after the application object, gone before it
QtBar& QtMenus() { return *sQtBar; }

void StatusRound(benchmark::State& state) {
  for (auto _ : state) {
    for (MenuRef menu : Menus()) {
      platform::toolbox::UpdateMenuStatus(menu, nullptr);
      benchmark::DoNotOptimize(platform::toolbox::QMenuOf(menu));
    }
  }
  state.SetItemsProcessed(state.iterations() * kMenus * kItems);
}

void QtAboutToShow(benchmark::State& state) {
  for (auto _ : state) {
    for (QMenu* menu : QtMenus().menus) emit menu->aboutToShow();
  }
  state.SetItemsProcessed(state.iterations() * kMenus * kItems);
}

void StatusRoundAndOpen(benchmark::State& state) {
  for (auto _ : state) {
    for (MenuRef menu : Menus()) {
      QMenu* shown = platform::toolbox::QMenuOf(menu);
      shown->popup(QPoint(10, 10));  // aboutToShow runs the round
      shown->hide();
    }
  }
  state.SetItemsProcessed(state.iterations() * kMenus * kItems);
}

void QtAboutToShowAndOpen(benchmark::State& state) {
  for (auto _ : state) {
    for (QMenu* menu : QtMenus().menus) {
      menu->popup(QPoint(10, 10));
      menu->hide();
    }
  }
  state.SetItemsProcessed(state.iterations() * kMenus * kItems);
}

BENCHMARK(StatusRound);
BENCHMARK(QtAboutToShow);
BENCHMARK(StatusRoundAndOpen);
BENCHMARK(QtAboutToShowAndOpen);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  BuildMenuBar();
  sQtBar = std::make_unique<QtBar>();
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nour time / Qt's time (goal: at most 3)\n");
  const double round = reporter.Time("StatusRound"), qtRound = reporter.Time("QtAboutToShow");
  const double open = reporter.Time("StatusRoundAndOpen"), qtOpen = reporter.Time("QtAboutToShowAndOpen");
  if (round > 0 && qtRound > 0) std::printf("  StatusRound %.2f\n", round / qtRound);
  if (open > 0 && qtOpen > 0) std::printf("  StatusRoundAndOpen %.2f\n", open / qtOpen);
  benchmark::Shutdown();
  sQtBar.reset();
  TBShutDown();
  return 0;
}
