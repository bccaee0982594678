// The Qt base of both hosts: the loop on Qt's event dispatcher, timers on a QTimer while Qt runs loops
// of its own (a modal QDialog's), posted events woken through a Qt event, the main CF run loop's
// descriptor watched by a QSocketNotifier, the beep, the cursor and the live modifiers.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

#include "Toolbox/TBHost.h"

namespace platform::toolbox {

// Receives the host's wake-ups and timer fires on the main thread, whichever Qt loop is running.
class TBLoopDriver final : public QObject {
public:
  static constexpr int kWakeEventType = 1000 + 0x7462;  // QEvent::User range

  explicit TBLoopDriver(class TBQtHost& inHost);
  bool event(QEvent* inEvent) override;

private:
  TBQtHost& mHost;
};

class TBQtHost : public TBHost {
public:
  TBQtHost();
  ~TBQtHost() override;

  bool ProcessQueuedInput() override;
  bool WaitForWork(double inWakeTime) override;
  void WakeUp() override;
  void NextTimerChanged(double inDueTime) override;

  void WindowCreated(WindowRef inWindow) override;
  void WindowDisposed(WindowRef inWindow) override;
  void WindowVisibilityChanged(WindowRef inWindow, bool inVisible) override;
  void WindowTitleChanged(WindowRef inWindow, CFStringRef inTitle) override;
  void WindowContentColorChanged(WindowRef inWindow, const RGBColor& inColor) override;
  void WindowOrderChanged(WindowRef inFront) override;
  void WindowActivationChanged(WindowRef inWindow, bool inActive) override;
  void WindowBoundsChanged(WindowRef inWindow, const Rect& inContent) override;
  void WindowLimitsChanged(WindowRef inWindow, const HISize& inMinimum, const HISize& inMaximum) override;
  // The press in progress on the window system: a nested loop taking the grabbed mouse's events, ended by
  // the next one or the deadline (Escape cancels, as a quit signal does).
  bool NextTrackingInput(double inDeadline, TBTrackingInput* outInput) override;
  // The pop-up menus open are closed (nothing chosen) and a mouse tracking is cancelled.
  void EndModalForQuit() override;
  Rect AvailableScreenBounds() override;
  void WindowModalityChanged(WindowRef inWindow, bool inAppModal) override;
  void FlushWindow(WindowRef inWindow) override;
  void SheetWindowChanged(WindowRef inSheet, WindowRef inParent, bool inVisible) override;
  void DrawerChanged(WindowRef inDrawer, WindowRef inParent, bool inOpen) override;
  OSStatus CreateWindowFromNib(const std::string& inNibFolder, CFStringRef inName, WindowRef* outWindow) override;
  OSStatus CreateMenuFromNib(const std::string& inNibFolder, CFStringRef inName, MenuRef* outMenu) override;
  OSStatus SetMenuBarFromNib(const std::string& inNibFolder, CFStringRef inName) override;
  // The base's widths, with the menu band's height added at the top.
  Rect StructureWidths(WindowRef inWindow) override;
  // The menu as a QMenu, run until the user chooses (or leaves it).
  MenuItemIndex PopUpMenu(MenuRef inMenu, Point inGlobal, MenuItemIndex inPopUpItem, MenuRef* outMenu) override;
  OSStatus ListDialogItems(WindowRef inWindow, std::vector<ControlRef>* outItems) override;
  OSStatus MoveViewToWindow(ControlRef inView, WindowRef inWindow) override;
  // X11 window IDs on xcb (TBNativeHandles.cpp), else 0.
  UInt64 NativeWindowHandle(WindowRef inWindow) override;
  UInt64 NativeViewHandle(ControlRef inView) override;

  // The deliveries' descriptors watched at once, so that Qt's own loops serve them too.
  void DeliveriesChanged() override;
  void Beep() override;
  void SetCursor(const TBCursorSpec& inCursor) override;
  UInt32 CurrentModifiers() override;

  // Whether the code running now is inside a Qt loop of its own (a modal dialog's exec), rather than
  // inside a turn of one of the layer's loops, which serves posted events, timers and the CF run loop
  // itself in its own order.
  bool QtRunsItsOwnLoop() const;
  std::atomic<bool>& WakePending() { return mWakePending; }

protected:
  // False while the clock is a test's manual clock: timers then fire only when the loop reaches them,
  // never on Qt's real-time timer.
  virtual bool ClockIsReal() const { return true; }

private:
  std::atomic<bool> mWakePending{false};
  std::unique_ptr<TBLoopDriver> mDriver;
  std::unique_ptr<QTimer> mTimerFire;   // the next event-loop timer, while Qt runs its own loops
  std::unique_ptr<QTimer> mWaitTimer;   // ends WaitForWork at its wake time
  std::unique_ptr<QSocketNotifier> mCFNotifier;
  // The signals' pipe and the second launch's socket, watched so that a waiting loop wakes for them.
  void WatchDeliveries();
  std::vector<int> mDeliveryDescriptors;
  std::vector<std::unique_ptr<QSocketNotifier>> mDeliveryNotifiers;
  bool mCursorOverridden = false;
  QEventLoop* mTrackingLoop = nullptr;  // the tracking's loop while it runs, and its input
  TBTrackingInput* mTrackingInput = nullptr;
  std::vector<int> mLayerDispatchLevels;  // Qt's loop level at each dispatch made by a layer loop
  friend struct LayerDispatch;
};

// Carbon modifier bits of Qt's modifiers (Command = Ctrl, Option = Alt, Control = Meta).
UInt32 CarbonModifiers(Qt::KeyboardModifiers inModifiers);
Qt::KeyboardModifiers QtModifiers(UInt32 inModifiers);

}  // namespace platform::toolbox
