// The routing controls of the output and input managers: one bevel button with a menu per channel of the
// manager (CXRoutingMenus), choosing the driver channel that channel plays on or takes from.
//
// CXAudioOutputManagerGUI ('aomG') is a view made in place of the placeholder 'aomG' 2000 of its window;
// it adopts the buttons 'aomG' 10301 and 10302 beside it. A choice calls the manager's DoRedirectOutputTo
// at once (no command, so no other GUI of the manager hears it: the master bus is heard on the new channel
// at once, Cancel undoes nothing).
//
// CXAudioInputManagerGUI is a controller, not a view, over the buttons 'aimG' 10201 and 10202 below a
// window's root control; its owner makes it, calls FinishCreate with the root, binds it and deletes it with
// the window. A choice goes to the manager as command 3502 in its own name, so that the manager's other
// GUIs follow (3502 selects their item) and the choosing one is not told again.
//
// Messages 3500 and 3501 (the driver's channels may have changed) rebuild the menus at once on the main
// thread; on another thread (a device's data source changed) they only mark the GUI, and its next time
// poll rebuilds. A bound GUI is a time-poll receiver.
#pragma once

#include <atomic>

#include "GUI/Mixer/CAudioIOManagerGUI.h"
#include "GUI/Mixer/CXRoutingMenus.h"
#include "GUI/Toolkit/Views/CXView.h"

class CAudioInputManager;
class CAudioOutputManager;

enum : OSType { kCXAudioOutputManagerKind = 'aomG', kCXAudioInputManagerKind = 'aimG' };
enum : SInt32 {
  kCXOutputRoutingPlaceholder = 2000,
  kCXOutputRoutingFirstChannel = 10301,
  kCXInputRoutingFirstChannel = 10201,
  kCXRoutingChannels = 2,
};

// What both routing GUIs do with 3500 and 3501.
class CXRoutingRebuild {
public:
  // True when the caller is to rebuild now; else marked for the next poll.
  bool Asked();
  // Whether a mark was left (cleared).
  bool Take() { return mPending.exchange(false); }
  // The GUI a time-poll receiver while bound (registered once), none otherwise.
  static void Poll(CTimePollReceiver* inGUI, bool inBound);

private:
  std::atomic<bool> mPending{false};
};

class CXAudioOutputManagerGUI : public CAudioIOManagerGUI, public CXView {
public:
  explicit CXAudioOutputManagerGUI(HIViewRef inView);
  ~CXAudioOutputManagerGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXAudioOutputManagerKind, kCXAudioOutputManagerKind}; }

  // Made by the view creator: the buttons adopted (BuildMenuArray with the channel count).
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // The buttons of that many channels found among the superview's subviews and adopted; the menus then
  // rebuilt. 0 or the code.
  virtual SInt16 BuildMenuArray(UInt32 inCount);
  // Every menu from the manager's output channel names and redirections (a failed name query: "None"
  // only); nothing until bound. 0 or the code (a missing button stops there).
  virtual SInt16 UpdateOutputMenuArray();

  SInt16 SetManagerSelf() override;
  SInt16 DetachManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;
  void DoTimePoll(EventRecord* inEvent) override;

  CAudioOutputManager* GetOutputManager() const;
  const CXRoutingMenus& GetMenus() const { return mMenus; }

private:
  UInt32 mCount = kCXRoutingChannels;
  CXRoutingMenus mMenus{kCXOutputRoutingFirstChannel};
  CXRoutingRebuild mRebuild;
};

class CXAudioInputManagerGUI : public CAudioIOManagerGUI {
public:
  CXAudioInputManagerGUI();
  ~CXAudioInputManagerGUI() override;

  // The buttons found below the root (a missing one traced and left out), the menus rebuilt. 0 or the code.
  virtual SInt16 FinishCreate(ControlRef inRoot);
  // Every menu from the manager's input channel names and redirections; a failed name query rebuilds
  // nothing and answers its code; nothing until bound.
  virtual SInt16 UpdateInputMenuArray();
  // A menu choice of one of its buttons: command 3502 to the manager. Always -9874, so that the owner's
  // own handling goes on.
  virtual OSStatus ProcessCommand(const HICommandExtended& inCommand);

  SInt16 SetManagerSelf() override;
  SInt16 DetachManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;
  void DoTimePoll(EventRecord* inEvent) override;

  CAudioInputManager* GetInputManager() const;
  const CXRoutingMenus& GetMenus() const { return mMenus; }

private:
  SInt32 mCount = kCXRoutingChannels;
  CXRoutingMenus mMenus{kCXInputRoutingFirstChannel};
  CXRoutingRebuild mRebuild;
};
