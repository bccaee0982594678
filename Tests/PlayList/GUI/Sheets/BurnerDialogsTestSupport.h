// What the suites of the burner's dialogs share: the burner's sandbox and test drives with the real
// dialogs of the nib "CDROMBurner" in place of the scripted ones, a user who acts at each modal wait of the
// burn dialog (from a timer inside its loop, once for each status the script names), and the readings of
// the dialogs' controls.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../../Burner/BurnerTestSupport.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "PlayList/GUI/CXAudioCDROMBurnerDLG.h"
#include "PlayList/GUI/CXCDROMBurnerDialogs.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"

namespace tph::test {

// What the burn dialog shows.
struct BurnDialogState {
  std::string startTitle;
  bool startEnabled = false;
  bool cancelEnabled = false;
  std::string status, progress, device;
  SInt32 bar = -1;
  std::vector<std::string> speeds;  // the menu's items
  bool speedsEnabled = false;
  SInt32 speedChosen = 0;
  bool visible = false;
};

inline std::string ControlTitle(ControlRef inControl) {
  CFStringRef title = nullptr;
  if (inControl == nullptr || CopyControlTitleAsCFString(inControl, &title) != noErr) return "<none>";
  std::string text = Std(title);
  if (title) CFRelease(title);
  return text;
}

inline std::string LineOf(const CXWindow& inDialog, OSType inSignature, SInt32 inID) {
  ControlRef control = inDialog.FindControlByID(inSignature, inID);
  if (control == nullptr) return "<none>";
  CXStaticTextWrapper line(control);
  CFStringRef text = line.GetDescriptor();
  std::string utf8 = Std(text);
  if (text) CFRelease(text);
  return utf8;
}

inline std::vector<std::string> ItemsOf(const CXMenuController& inMenu) {
  std::vector<std::string> items;
  for (UInt16 i = 1; i <= inMenu.CountMenuItems(); ++i) {
    Str255 text{};
    inMenu.GetMenuItemText(i, text);
    items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return items;
}

inline BurnDialogState ReadBurnDialog(CXAudioCDROMBurnerDLG& inDialog) {
  BurnDialogState s;
  ControlRef start = inDialog.FindControlByID(kCXDialogSignature, kCXDialogOKButtonID);
  ControlRef cancel = inDialog.FindControlByID(kCXDialogSignature, kCXDialogCancelButtonID);
  s.startTitle = ControlTitle(start);
  s.startEnabled = start != nullptr && IsControlEnabled(start);
  s.cancelEnabled = cancel != nullptr && IsControlEnabled(cancel);
  s.status = LineOf(inDialog, kCXBurnerDialogSignature, kCXBurnerStatusText);
  s.progress = LineOf(inDialog, kCXBurnerDialogSignature, kCXBurnerProgressText);
  s.device = LineOf(inDialog, kCXBurnerDialogSignature, kCXBurnerDeviceText);
  if (ControlRef bar = inDialog.FindControlByID(kCXBurnerDialogSignature, kCXBurnerProgressBar))
    s.bar = GetControl32BitValue(bar);
  if (CXPopupMenuController* menu = inDialog.GetSpeedMenu()) {
    s.speeds = ItemsOf(*menu);
    s.speedsEnabled = IsControlEnabled(menu->GetControlRef());
    s.speedChosen = SInt32(menu->GetCurrentMenuItem());
  }
  s.visible = inDialog.IsVisible();
  return s;
}

// The burner's sandbox with the real dialogs.
class RealBurnerDialogsFixture : public BurnerFixture {
protected:
  void SetUp() override {
    BurnerFixture::SetUp();
    CXCDROMBurnerDialogs::InstallAsBurnerDialogs();  // the base puts the maker it found back
  }
  CXCDROMBurnerDialogs& Real() {
    auto* dialogs = dynamic_cast<CXCDROMBurnerDialogs*>(Burner().GetDialogs());
    EXPECT_NE(dialogs, nullptr);
    return *dialogs;
  }
  CXAudioCDROMBurnerDLG& BurnDialog() { return *Real().GetBurnDialog(); }
};

// The user at the burn dialog's modal waits: each step runs once, at the first turn of a wait while the
// burner's status is the step's (after the steps before it ran).
class BurnDialogUser {
public:
  struct Step {
    SInt32 at = 0;
    std::function<void(CXAudioCDROMBurnerDLG&)> run;
  };
  BurnDialogUser(CAudioCDROMBurner& inBurner, CXAudioCDROMBurnerDLG& inDialog, std::deque<Step> inSteps)
      : steps(std::move(inSteps)), mBurner(inBurner), mDialog(inDialog) {
    InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0.01, Fire, this, &mTimer);
  }
  ~BurnDialogUser() {
    if (mTimer != nullptr) RemoveEventLoopTimer(mTimer);
  }
  static void Fire(EventLoopTimerRef, void* inSelf) {
    auto* self = static_cast<BurnDialogUser*>(inSelf);
    if (self->mBusy) return;
    const std::vector<TBTest::WindowState> windows = TBTest::Windows();
    const bool waiting =
        !windows.empty() && windows.front().window == self->mDialog.GetWindowRef() && windows.front().appModal;
    if (!waiting) return;
    if (std::chrono::steady_clock::now() - self->mBegan > std::chrono::seconds(60)) {
      // A wait nobody ends: the burn is cancelled rather than left waiting for ever.
      ADD_FAILURE() << "a wait at status " << self->mBurner.GetStatus() << " that no step ends";
      self->mBurner.DoCommand(kCDBurnerCmdCancel, nullptr);
      return;
    }
    if (self->steps.empty() || self->mBurner.GetStatus() != self->steps.front().at) return;
    // Ready and Done are the user's waits once the burner has enabled the button for them: the burn's end
    // sets the status a turn before its wait ends.
    const SInt32 at = self->steps.front().at;
    ControlRef start = self->mDialog.FindControlByID(kCXDialogSignature, kCXDialogOKButtonID);
    if ((at == kCDBurnerBlankPresent || at == kCDBurnerDone) && (start == nullptr || !IsControlEnabled(start))) return;
    Step step = std::move(self->steps.front());
    self->steps.pop_front();
    self->mBusy = true;
    step.run(self->mDialog);
    self->mBusy = false;
  }
  std::deque<Step> steps;  // the ones not run yet

private:
  CAudioCDROMBurner& mBurner;
  CXAudioCDROMBurnerDLG& mDialog;
  EventLoopTimerRef mTimer = nullptr;
  bool mBusy = false;
  std::chrono::steady_clock::time_point mBegan = std::chrono::steady_clock::now();
};

inline void PressButton(CXWindow& inDialog, SInt32 inButton) {
  ControlRef button = inDialog.FindControlByID(kCXDialogSignature, inButton);
  ASSERT_NE(button, nullptr);
  TBTest::Click(button);
}

}  // namespace tph::test
