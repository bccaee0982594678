// A test's user at a modal dialog: the action runs from a timer inside the dialog's loop, with the front
// window (the dialog) once the loop runs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Testing/TBTest.h"

namespace toolkit_test {

struct WhileModal {
  explicit WhileModal(std::function<void(WindowRef)> inAction) : action(std::move(inAction)) {
    InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, Fire, this, &timer);
  }
  ~WhileModal() {
    if (timer != nullptr) RemoveEventLoopTimer(timer);
  }
  static void Fire(EventLoopTimerRef inTimer, void* inSelf) {
    auto* self = static_cast<WhileModal*>(inSelf);
    RemoveEventLoopTimer(inTimer);
    self->timer = nullptr;
    self->ran = true;
    WindowRef front = TBTest::Windows().empty() ? nullptr : TBTest::Windows().front().window;
    self->action(front);
  }
  std::function<void(WindowRef)> action;
  EventLoopTimerRef timer = nullptr;
  bool ran = false;
};

// The same for a dialog that opens later (after a click's own tracking, say): the timer looks again every
// hundredth of a second until an application-modal window is in front, then runs the action once with it.
struct WhenModal {
  explicit WhenModal(std::function<void(WindowRef)> inAction) : action(std::move(inAction)) {
    InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0.01, Fire, this, &timer);
  }
  ~WhenModal() {
    if (timer != nullptr) RemoveEventLoopTimer(timer);
  }
  static void Fire(EventLoopTimerRef inTimer, void* inSelf) {
    auto* self = static_cast<WhenModal*>(inSelf);
    const std::vector<TBTest::WindowState> windows = TBTest::Windows();
    if (windows.empty() || !windows.front().appModal) return;
    RemoveEventLoopTimer(inTimer);
    self->timer = nullptr;
    ++self->runs;
    self->action(windows.front().window);
  }
  std::function<void(WindowRef)> action;
  EventLoopTimerRef timer = nullptr;
  int runs = 0;
};

// A double click at (20, 10) of the view, the dialog it opens answered by the user; the dialogs the user met.
inline int DoubleClickWith(ControlRef inView, std::function<void(WindowRef)> inUser) {
  WhenModal user(std::move(inUser));
  TBTest::DoubleClick(inView, HIPoint{20, 10});
  TBTest::RunInput();
  TBTest::RunFor(0.1);
  return user.runs;
}

}  // namespace toolkit_test
