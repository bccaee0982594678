/*
 * Shows each channel's routing in a pop-up menu and passes the user's choices to the output or
 * input manager. Both classes fill their menus from the manager's channel names and redirections,
 * once a manager is bound and the buttons are found, in whichever order that happens. A driver or
 * device change rebuilds the menus at once on the main thread; from another thread it only sets a
 * flag, which the next DoTimePoll picks up. Polling therefore has to run for as long as a manager
 * is bound.
 */
#include "GUI/Mixer/CXAudioRoutingGUI.h"

#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/HIView.h"

namespace {

constexpr OSStatus kNotHandled = -9874;

}  // namespace

// True tells the caller to rebuild now. The flag is cleared in that case, because the rebuild also
// serves an earlier request from another thread, which would otherwise cause a second one at the
// next poll.
bool CXRoutingRebuild::Asked() {
  if (CXIsMainThread()) {
    mPending.store(false);
    return true;
  }
  mPending.store(true);
  return false;
}

// Removed before it is added, so that binding one manager after another does not register the
// receiver twice.
void CXRoutingRebuild::Poll(CTimePollReceiver* inGUI, bool inBound) {
  CTimePoller::RemoveReceiverToTimePoller(inGUI);
  if (inBound) CTimePoller::AddReceiverToTimePoller(inGUI);
}

// ---- Output ----

CXAudioOutputManagerGUI::CXAudioOutputManagerGUI(HIViewRef inView) : CXView(inView) {}

CXAudioOutputManagerGUI::~CXAudioOutputManagerGUI() { CManagerGUI::SetManager(nullptr); }

CFStringRef CXAudioOutputManagerGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioOutputManagerGUI");
  return sID;
}

OSStatus CXAudioOutputManagerGUI::RegisterClass() { return RegisterViewClass<CXAudioOutputManagerGUI>(GetClassID()); }

SInt32 CXAudioOutputManagerGUI::FinishCreate(ControlRef) {
  return CXReportFailures("CXAudioOutputManagerGUI::FinishCreate FAILED", [&]() -> SInt32 {
    // The count is 0 until BuildMenuArray has been called, and then there is nothing to build yet.
    if (mCount != 0) ThrowIfOSErr_(BuildMenuArray(mCount));
    return 0;
  });
}

SInt16 CXAudioOutputManagerGUI::BuildMenuArray(UInt32 inCount) {
  return Code16(CXReportFailures("CXAudioOutputManagerGUI::BuildMenuArray FAILED", [&]() -> SInt32 {
    mCount = inCount;
    // The buttons start out as neighbours of this view, so they are looked for in its superview
    // and only then moved into the view.
    mMenus.Find(HIViewGetSuperview(GetViewRef()), kCXAudioOutputManagerKind, inCount, this);
    mMenus.AdoptInto(GetViewRef());
    return UpdateOutputMenuArray();
  }));
}

CAudioOutputManager* CXAudioOutputManagerGUI::GetOutputManager() const {
  return dynamic_cast<CAudioOutputManager*>(GetManager());
}

SInt16 CXAudioOutputManagerGUI::UpdateOutputMenuArray() {
  CAudioOutputManager* manager = GetOutputManager();
  // Binding and building both end up here. The one that comes first finds the manager or the
  // buttons absent and leaves quietly with 0; the second fills the menus.
  if (manager == nullptr || mMenus.GetCount() == 0) return 0;
  return Code16(CXReportFailures("CXAudioOutputManagerGUI::UpdateOutputMenuArray FAILED", [&]() -> SInt32 {
    LArray names(sizeof(Str255));
    // No names (or none to be had): every channel plays nowhere as far as the menus can tell.
    if (manager->GetOutputChannelsList(&names) != 0) names.RemoveAllItems();
    for (UInt32 c = 0; c < mMenus.GetCount(); ++c) {
      SInt32 redirection = -1;
      // A redirection that can't be read counts as -1 for that channel alone; the other channels
      // still get their own.
      if (names.GetCount() > 0 && manager->GetOutputRedirection(c, &redirection) != 0) redirection = -1;
      ThrowIfOSStatus_(mMenus.Build(c, names, redirection));
    }
    DrawNow();
    return 0;
  }));
}

SInt16 CXAudioOutputManagerGUI::SetManagerSelf() {
  CXRoutingRebuild::Poll(this, GetManager() != nullptr);
  UpdateOutputMenuArray();
  return 0;
}

SInt16 CXAudioOutputManagerGUI::DetachManagerSelf() {
  CXRoutingRebuild::Poll(this, false);
  return 0;
}

SInt16 CXAudioOutputManagerGUI::ListenFromManager(SInt32 inMessage, const void*) {
  // The message is tested first: Asked may set the flag, so calling it for an unrelated message
  // would cause a needless rebuild.
  if ((inMessage == kAudioIOManagerCmd_DriverChanged || inMessage == kAudioIOManagerCmd_DeviceChosen) &&
      mRebuild.Asked()) {
    UpdateOutputMenuArray();
  }
  return 0;
}

void CXAudioOutputManagerGUI::DoTimePoll(EventRecord*) {
  // Several changes between two polls set the same flag and so cost a single rebuild.
  if (mRebuild.Take()) UpdateOutputMenuArray();
}

Boolean CXAudioOutputManagerGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  CAudioOutputManager* manager = GetOutputManager();
  const SInt32 channel = mMenus.ChannelOfCommand(inCommand.commandID);
  // A command that is not from a menu, or belongs to no channel, is left for others to handle.
  if (manager == nullptr || inCommand.attributes != kHICommandFromMenu || channel < 0) return false;
  CXBevelController* button = mMenus.GetButton(static_cast<UInt32>(channel));
  if (button == nullptr) {
    DoErrorDebug("CXAudioOutputManagerGUI: the channel's button is missing", kResultRefused);
    return false;
  }
  const MenuItemIndex item = inCommand.source.menu.menuItemIndex;
  // The manager changes first and the button follows. The title is taken from the selection, so
  // the item has to be set before it.
  manager->DoRedirectOutputTo(static_cast<UInt32>(channel), CXRoutingMenus::RedirectionOfItem(item));
  button->SetCurrentMenuItem(item);
  mMenus.TitleFromSelection(static_cast<UInt32>(channel));
  DrawNow();
  return true;
}

// ---- Input ----

CXAudioInputManagerGUI::CXAudioInputManagerGUI() = default;

CXAudioInputManagerGUI::~CXAudioInputManagerGUI() { CManagerGUI::SetManager(nullptr); }

SInt16 CXAudioInputManagerGUI::FinishCreate(ControlRef inRoot) {
  return Code16(CXReportFailures("CXAudioInputManagerGUI::FinishCreate FAILED", [&]() -> SInt32 {
    // A count of zero or less is passed as 0; a plain cast would turn -1 into 4294967295 channels.
    mMenus.Find(inRoot, kCXAudioInputManagerKind, mCount > 0 ? UInt32(mCount) : 0, this);
    UpdateInputMenuArray();
    return 0;
  }));
}

CAudioInputManager* CXAudioInputManagerGUI::GetInputManager() const {
  return dynamic_cast<CAudioInputManager*>(GetManager());
}

SInt16 CXAudioInputManagerGUI::UpdateInputMenuArray() {
  CAudioInputManager* manager = GetInputManager();
  if (manager == nullptr || mMenus.GetCount() == 0) return 0;
  return Code16(CXReportFailures("CXAudioInputManagerGUI::UpdateInputMenuArray FAILED", [&]() -> SInt32 {
    LArray names(sizeof(Str255));
    // Unlike on the output side, a failure here ends the update before any menu is touched, so the
    // menus keep what they showed.
    ThrowIfOSErr_(manager->GetInputChannelsList(&names));
    for (UInt32 c = 0; c < mMenus.GetCount(); ++c) {
      SInt32 redirection = -1;
      if (names.GetCount() > 0 && manager->GetInputRedirection(c, &redirection) != 0) redirection = -1;
      ThrowIfOSStatus_(mMenus.Build(c, names, redirection));
    }
    return 0;
  }));
}

// Returns kNotHandled even after a redirection has been carried out, so the result can't tell a
// caller whether the command was taken.
OSStatus CXAudioInputManagerGUI::ProcessCommand(const HICommandExtended& inCommand) {
  CAudioInputManager* manager = GetInputManager();
  const SInt32 channel = mMenus.ChannelOfCommand(inCommand.commandID);
  if (manager == nullptr || inCommand.attributes != kHICommandFromMenu || channel < 0) return kNotHandled;
  if (mMenus.GetButton(static_cast<UInt32>(channel)) == nullptr) {
    DoErrorDebug("CXAudioInputManagerGUI: the channel's button is missing", kResultRefused);
    return kNotHandled;
  }
  const MenuItemIndex item = inCommand.source.menu.menuItemIndex;
  // Channel and target travel together in one structure, the same one that ListenFromManager reads
  // when a redirection is announced.
  SAudioRedirection redirection{channel, CXRoutingMenus::RedirectionOfItem(item)};
  manager->DoCommand(GetGUIID(), kAudioIOManagerCmd_Redirect, &redirection, true, false);
  mMenus.GetButton(static_cast<UInt32>(channel))->SetCurrentMenuItem(item);
  mMenus.TitleFromSelection(static_cast<UInt32>(channel));
  return kNotHandled;
}

Boolean CXAudioInputManagerGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  // Worked out separately because ProcessCommand gives the same answer either way. A channel whose
  // button is missing still counts as ours, although ProcessCommand then changes nothing.
  const bool ours = GetInputManager() != nullptr && inCommand.attributes == kHICommandFromMenu &&
                    mMenus.ChannelOfCommand(inCommand.commandID) >= 0;
  ProcessCommand(inCommand);
  return ours;
}

SInt16 CXAudioInputManagerGUI::SetManagerSelf() {
  CXRoutingRebuild::Poll(this, GetManager() != nullptr);
  UpdateInputMenuArray();
  return 0;
}

SInt16 CXAudioInputManagerGUI::DetachManagerSelf() {
  CXRoutingRebuild::Poll(this, false);
  return 0;
}

SInt16 CXAudioInputManagerGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kAudioIOManagerCmd_DriverChanged:
    case kAudioIOManagerCmd_DeviceChosen:
      if (mRebuild.Asked()) UpdateInputMenuArray();
      return 0;
    case kAudioIOManagerCmd_Redirect:
      // A redirection alters one channel, so only that menu's selection moves and no names are
      // fetched. Negative channels are dropped before the cast, which would make them huge
      // indexes.
      if (const auto* redirection = static_cast<const SAudioRedirection*>(inParam);
          redirection != nullptr && redirection->channel >= 0) {
        mMenus.Select(static_cast<UInt32>(redirection->channel), redirection->device);
      }
      return 0;
    default:
      return CAudioIOManagerGUI::ListenFromManager(inMessage, inParam);
  }
}

void CXAudioInputManagerGUI::DoTimePoll(EventRecord*) {
  // Runs the rebuild that a driver or device message from another thread had to leave behind.
  if (mRebuild.Take()) UpdateInputMenuArray();
}
