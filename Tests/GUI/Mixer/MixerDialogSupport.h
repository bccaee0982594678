// What the mixer dialogs' suites share: the user's steps in an application-modal dialog, one step a loop
// turn apart, so that the clicks and pop-up choices of a step are handled before the next one looks.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Testing/TBTest.h"

namespace mixer_test {

// Each step runs once, with the application-modal window in front, a hundredth of a second after the one
// before (the timer waits while no such window is in front).
class ModalSteps {
public:
  explicit ModalSteps(std::vector<std::function<void(WindowRef)>> inSteps) : mSteps(std::move(inSteps)) {
    InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0.01, Fire, this, &mTimer);
  }
  ~ModalSteps() {
    if (mTimer != nullptr) RemoveEventLoopTimer(mTimer);
  }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;

  size_t Ran() const { return mNext; }

private:
  static void Fire(EventLoopTimerRef inTimer, void* inSelf) {
    auto* self = static_cast<ModalSteps*>(inSelf);
    const std::vector<TBTest::WindowState> windows = TBTest::Windows();
    if (windows.empty() || !windows.front().appModal) return;
    if (self->mNext + 1 >= self->mSteps.size()) {
      RemoveEventLoopTimer(inTimer);
      self->mTimer = nullptr;
    }
    if (self->mNext < self->mSteps.size()) self->mSteps[self->mNext++](windows.front().window);
  }

  std::vector<std::function<void(WindowRef)>> mSteps;
  size_t mNext = 0;
  EventLoopTimerRef mTimer = nullptr;
};

inline ControlRef ControlOf(WindowRef inWindow, OSType inSignature, SInt32 inID) {
  const ControlID id{inSignature, inID};
  ControlRef control = nullptr;
  GetControlByID(inWindow, &id, &control);
  return control;
}

// The user picks the item of a pop-up or bevel button's menu.
inline void Choose(WindowRef inWindow, OSType inSignature, SInt32 inID, MenuItemIndex inItem) {
  TBTest::Popup(inItem);
  TBTest::Click(ControlOf(inWindow, inSignature, inID));
}

inline void PressOK(WindowRef inWindow) { TBTest::Click(ControlOf(inWindow, 'cxDL', 1000)); }
inline void PressCancel(WindowRef inWindow) { TBTest::Click(ControlOf(inWindow, 'cxDL', 1001)); }

inline std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/"; }

}  // namespace mixer_test
