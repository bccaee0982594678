/*
 * Runs the layer's event loops on Qt's dispatcher and carries window, menu, cursor and modifier
 * requests over to Qt. Posted events, timers and the CF run loop can be reached both by the
 * layer's loops and by a loop Qt runs itself, such as a modal dialog's. LayerDispatch therefore
 * records the Qt loop level around each dispatch the layer makes, and the handlers on the driver
 * compare it with the present level before they serve those sources. Mouse tracking runs a nested
 * QEventLoop, whose loop and input are shared through two members so that a quit can cancel it
 * from inside.
 */
#include "Toolbox/Qt/Host/TBQtHost.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QEventLoop>
#include <algorithm>
#include <cmath>

#include "CoreFoundation/CFRunLoop.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Events.h"
#include "Toolbox/Qt/Graphics/TBCursorsQt.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Nib/TBMenuNib.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

#if defined(__SANITIZE_THREAD__)
// Entry points of the ThreadSanitizer runtime, declared by hand and only in builds that define its
// macro; elsewhere HandOver and TakeOver do nothing.
extern "C" void __tsan_acquire(void* inAddress);
extern "C" void __tsan_release(void* inAddress);
#endif

namespace platform::toolbox {

namespace {

// A wake event is made on the posting thread and read on the main thread after Qt's queue hands it over
// under Qt's own lock, which ThreadSanitizer cannot see (Qt is not instrumented): tell it of the handover.
void HandOver(QEvent* inEvent) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(inEvent);
#else
  (void)inEvent;
#endif
}

// The reading side of HandOver, with the same address as the key. It must come before the event is
// read, so it is the first thing the driver's event() does.
void TakeOver(QEvent* inEvent) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(inEvent);
#else
  (void)inEvent;
#endif
}

}  // namespace

TBLoopDriver::TBLoopDriver(TBQtHost& inHost) : mHost(inHost) {}

bool TBLoopDriver::event(QEvent* inEvent) {
  TakeOver(inEvent);
  if (inEvent->type() == static_cast<QEvent::Type>(kWakeEventType)) {
    // The flag is cleared before the delivery. A WakeUp made while the posted events are being
    // delivered then queues a new wake event; cleared afterwards, that request would be swallowed.
    mHost.WakePending().store(false);
    // Inside a layer dispatch nothing is served here: the event has done its work by ending the
    // dispatcher's wait, and the layer's loop delivers in its own order.
    if (mHost.QtRunsItsOwnLoop()) TBDeliverPostedEvents();
    return true;
  }
  return QObject::event(inEvent);
}

// Marks a dispatch made by one of the layer's loops, at the current Qt loop level.
struct LayerDispatch {
  // Calling the dispatcher directly leaves Qt's loop level as it is, while every exec() raises it.
  // The levels form a stack because a layer loop may run inside a Qt loop that was itself started
  // from a layer dispatch; the destructor pops in the reverse order, so instances must nest.
  explicit LayerDispatch(TBQtHost& inHost) : host(inHost) {
    host.mLayerDispatchLevels.push_back(QThread::currentThread()->loopLevel());
  }
  ~LayerDispatch() { host.mLayerDispatchLevels.pop_back(); }
  LayerDispatch(const LayerDispatch&) = delete;
  LayerDispatch& operator=(const LayerDispatch&) = delete;
  TBQtHost& host;
};

bool TBQtHost::QtRunsItsOwnLoop() const {
  // With a dispatch made at level 0, a handler's own code still sees 0 > 0, false. If it runs a
  // dialog's exec, the level is 1 and 1 > 0 is true, so the driver serves the sources. A layer
  // loop started inside that dialog pushes 1, and the answer is false again. With no dispatch on
  // the stack, any running loop is Qt's.
  return mLayerDispatchLevels.empty() || QThread::currentThread()->loopLevel() > mLayerDispatchLevels.back();
}

TBQtHost::TBQtHost()
    : mDriver(std::make_unique<TBLoopDriver>(*this)),
      mTimerFire(std::make_unique<QTimer>()),
      mWaitTimer(std::make_unique<QTimer>()) {
  mTimerFire->setSingleShot(true);
  mTimerFire->setTimerType(Qt::PreciseTimer);
  QObject::connect(mTimerFire.get(), &QTimer::timeout, mDriver.get(), [this] {
    if (QtRunsItsOwnLoop()) TBFireDueTimers();
  });
  mWaitTimer->setSingleShot(true);
  mWaitTimer->setTimerType(Qt::PreciseTimer);
  // The slot is empty on purpose: the timeout only has to be an event, so that the blocking
  // processEvents in WaitForWork returns.
  QObject::connect(mWaitTimer.get(), &QTimer::timeout, mDriver.get(), [] {});
  const int fd = CFRunLoopGetWaitDescriptor(CFRunLoopGetMain());
  // A negative descriptor means there is nothing to watch, and no notifier is made.
  if (fd >= 0) {
    mCFNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(mCFNotifier.get(), &QSocketNotifier::activated, mDriver.get(), [this] {
      if (QtRunsItsOwnLoop()) TBRunCFRunLoop();
    });
  }
}

TBQtHost::~TBQtHost() {
  if (mCursorOverridden) QGuiApplication::restoreOverrideCursor();
}

void TBQtHost::WatchDeliveries() {
  const std::vector<int> descriptors = TBDeliveryDescriptors();
  // This is called before every dispatch, so the notifiers are rebuilt only when the list has
  // changed. The old ones are destroyed before new ones are made for descriptors that may be the
  // same.
  if (descriptors == mDeliveryDescriptors) return;
  mDeliveryNotifiers.clear();
  mDeliveryDescriptors = descriptors;
  for (int fd : descriptors) {
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, mDriver.get(), [this] {
      TBServeDeliveries();
      // Serving a delivery may leave events posted; the wake event gets them delivered even when
      // the loop running is one of Qt's.
      WakeUp();
    });
    mDeliveryNotifiers.push_back(std::move(notifier));
  }
}

void TBQtHost::DeliveriesChanged() { WatchDeliveries(); }

bool TBQtHost::ProcessQueuedInput() {
  WatchDeliveries();
  QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
  if (dispatcher == nullptr) return false;
  LayerDispatch dispatch(*this);
  // Without WaitForMoreEvents this takes what is ready and returns at once; the result tells
  // whether anything was handled.
  return dispatcher->processEvents(QEventLoop::AllEvents);
}

bool TBQtHost::WaitForWork(double inWakeTime) {
  WatchDeliveries();
  QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
  // A thread with no Qt dispatcher has nothing to wait on here, so the base class does the
  // waiting.
  if (dispatcher == nullptr) return TBHost::WaitForWork(inWakeTime);
  if (std::isfinite(inWakeTime)) {
    const double left = inWakeTime - ClockSeconds();
    if (left <= 0) return true;
    // Rounding up keeps the wait from ending just before the wake time: 0.0123 s left gives 12.3
    // and so 13 ms. The cap of an hour keeps the value within an int; a later wake time makes this
    // return early, with the time not yet reached. An infinite wake time starts no timer, and only
    // an event ends the wait.
    mWaitTimer->start(static_cast<int>(std::min(std::ceil(left * 1000.0), 3600.0 * 1000.0)));
  }
  {
    LayerDispatch dispatch(*this);
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  mWaitTimer->stop();
  return true;
}

void TBQtHost::WakeUp() {
  // Only the first request since the last wake was received posts an event, so a burst of calls
  // from several threads leaves one in the queue. Qt owns the event once it is posted, which is
  // why HandOver comes first.
  if (mWakePending.exchange(true)) return;
  auto* event = new QEvent(static_cast<QEvent::Type>(TBLoopDriver::kWakeEventType));
  HandOver(event);
  QCoreApplication::postEvent(mDriver.get(), event);
}

void TBQtHost::NextTimerChanged(double inDueTime) {
  if (!ClockIsReal() || !std::isfinite(inDueTime)) {
    mTimerFire->stop();
    return;
  }
  // A timer already overdue gets 0 ms and fires on the next turn of the loop. The rounding and the
  // cap are those of WaitForWork.
  const double left = std::max(inDueTime - ClockSeconds(), 0.0);
  mTimerFire->start(static_cast<int>(std::min(std::ceil(left * 1000.0), 3600.0 * 1000.0)));
}

void TBQtHost::WindowCreated(WindowRef inWindow) { CreateWindowWidgets(inWindow); }
void TBQtHost::WindowDisposed(WindowRef inWindow) { DestroyWindowWidgets(inWindow); }
void TBQtHost::WindowVisibilityChanged(WindowRef inWindow, bool inVisible) { ShowWindowWidgets(inWindow, inVisible); }
void TBQtHost::WindowTitleChanged(WindowRef inWindow, CFStringRef inTitle) { SetWindowWidgetsTitle(inWindow, inTitle); }

void TBQtHost::WindowContentColorChanged(WindowRef inWindow, const RGBColor&) { SetWindowWidgetsContentColor(inWindow); }
void TBQtHost::WindowOrderChanged(WindowRef inFront) { RaiseWindowWidgets(inFront, false); }
void TBQtHost::WindowActivationChanged(WindowRef inWindow, bool inActive) {
  // Widgets are raised and activated only under a real clock; losing activation needs no call, as
  // nothing is done for it.
  if (inActive && ClockIsReal()) RaiseWindowWidgets(inWindow, true);
}
void TBQtHost::WindowBoundsChanged(WindowRef inWindow, const Rect& inContent) {
  SetWindowWidgetsBounds(inWindow, inContent);
}
void TBQtHost::WindowLimitsChanged(WindowRef inWindow, const HISize& inMinimum, const HISize& inMaximum) {
  // Limits are for the user's resizing, which Qt's offscreen platform has none of.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  SetWindowWidgetsLimits(inWindow, inMinimum, inMaximum);
}

namespace {

// Takes the mouse's next move or release (and Escape) while a press is tracked.
class TrackingFilter final : public QObject {
public:
  // Holds references to the caller's loop and input, so both must outlive the filter's
  // installation on the application.
  TrackingFilter(QEventLoop& inLoop, TBTrackingInput& outInput) : mLoop(inLoop), mInput(outInput) {}
  bool eventFilter(QObject*, QEvent* inEvent) override {
    switch (inEvent->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(inEvent);
        mInput.kind = inEvent->type() == QEvent::MouseMove ? TBTrackingInput::kMoved : TBTrackingInput::kReleased;
        mInput.global = HIPoint{static_cast<CGFloat>(mouse->globalPosition().x()),
                                static_cast<CGFloat>(mouse->globalPosition().y())};
        mInput.modifiers = CarbonModifiers(mouse->modifiers());
        Finish();
        // The event is consumed, so the widget under the mouse does not also react to a move or
        // release that belongs to the tracking.
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(inEvent);
        const bool press = inEvent->type() == QEvent::KeyPress;
        if (press && key->key() == Qt::Key_Escape) {
          mInput.kind = TBTrackingInput::kCancelled;
          Finish();
          return true;
        }
        // Ordinary keys and auto-repeats go on to their widget and leave the tracking running.
        if (!IsModifierKey(key->key()) || key->isAutoRepeat()) return false;
        // The modifiers held after the key, whether or not the window system counts the key itself in.
        const UInt32 bit = ModifierOfKey(key->key());
        const UInt32 held = CarbonModifiers(key->modifiers());
        mInput.kind = TBTrackingInput::kModifiersChanged;
        // If Shift goes down and the event's modifiers do not have it yet, the OR adds it; if
        // Shift goes up and they still have it, the mask takes it out. Where the window system has
        // already counted the key, both leave the value unchanged.
        mInput.modifiers = press ? held | bit : held & ~bit;
        Finish();
        // Unlike the mouse events, a modifier key is passed on, so the rest of the program keeps
        // track of it.
        return false;
      }
      default:
        return false;
    }
  }
  bool mTaken = false;

private:
  void Finish() {
    mTaken = true;
    mLoop.quit();
  }
  QEventLoop& mLoop;
  TBTrackingInput& mInput;
};

}  // namespace

bool TBQtHost::NextTrackingInput(double inDeadline, TBTrackingInput* outInput) {
  TBTrackingInput input;
  input.global = LastGlobalMouse();  // where the press's last event put it
  input.modifiers = CurrentModifiers();
  QEventLoop loop;
  TrackingFilter filter(loop, input);
  // The filter sits on the application, so it sees the input whichever widget it is sent to. It
  // must be removed before the locals it refers to go out of scope.
  qApp->installEventFilter(&filter);
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  if (std::isfinite(inDeadline)) {
    // A deadline already past becomes a zero timer, so the loop still takes a turn and then ends.
    const double left = std::max(inDeadline - ClockSeconds(), 0.0);
    deadline.start(static_cast<int>(std::min(std::ceil(left * 1000.0), 3600.0 * 1000.0)));
  }
  if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) && !filter.mTaken) {
    // The button went up before the loop could see it.
    input.kind = TBTrackingInput::kReleased;
    filter.mTaken = true;
  } else if (TBQuitSignalPending()) {
    input.kind = TBTrackingInput::kCancelled;
    filter.mTaken = true;
  } else {
    // Published only while the loop runs, for EndModalForQuit to write the cancellation and stop
    // the loop. It signals this by setting mTrackingInput to null.
    mTrackingLoop = &loop;
    mTrackingInput = &input;
    loop.exec();
    if (mTrackingInput == nullptr) filter.mTaken = true;  // cancelled for a quit
    mTrackingLoop = nullptr;
    mTrackingInput = nullptr;
  }
  qApp->removeEventFilter(&filter);
  // Filled in on a timeout too, when the result is false: the position and modifiers are then
  // those read at the start.
  if (outInput != nullptr) *outInput = input;
  return filter.mTaken;
}

void TBQtHost::EndModalForQuit() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    // A popup that refuses to close would stay the active one and keep this loop going for ever.
    if (!popup->close()) break;
  }
  if (mTrackingLoop != nullptr && mTrackingInput != nullptr) {
    mTrackingInput->kind = TBTrackingInput::kCancelled;
    mTrackingInput = nullptr;
    mTrackingLoop->quit();
  }
}

Rect TBQtHost::AvailableScreenBounds() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return TBHost::AvailableScreenBounds();
  const QRect r = screen->availableGeometry();
  // QRect's bottom() and right() are the last pixels inside, while a Carbon Rect ends one past
  // them: a screen 1920 wide at 0 has right() 1919 and gives 1920.
  return Rect{static_cast<SInt16>(r.top()), static_cast<SInt16>(r.left()), static_cast<SInt16>(r.bottom() + 1),
              static_cast<SInt16>(r.right() + 1)};
}

void TBQtHost::WindowModalityChanged(WindowRef inWindow, bool inAppModal) {
  SetWindowWidgetsModality(inWindow, inAppModal);
}
void TBQtHost::FlushWindow(WindowRef inWindow) { FlushWindowWidgets(inWindow); }
void TBQtHost::SheetWindowChanged(WindowRef inSheet, WindowRef inParent, bool inVisible) {
  SheetWindowWidgets(inSheet, inParent, inVisible);
}
void TBQtHost::DrawerChanged(WindowRef inDrawer, WindowRef inParent, bool inOpen) {
  DrawerWidgets(inDrawer, inParent, inOpen);
}
OSStatus TBQtHost::CreateWindowFromNib(const std::string& inNibFolder, CFStringRef inName, WindowRef* outWindow) {
  return LoadNibWindow(inNibFolder, inName, outWindow);
}
OSStatus TBQtHost::CreateMenuFromNib(const std::string& inNibFolder, CFStringRef inName, MenuRef* outMenu) {
  return LoadNibMenu(inNibFolder, inName, outMenu);
}

OSStatus TBQtHost::SetMenuBarFromNib(const std::string& inNibFolder, CFStringRef inName) {
  return LoadNibMenuBar(inNibFolder, inName);
}
Rect TBQtHost::StructureWidths(WindowRef inWindow) {
  Rect widths = TBHost::StructureWidths(inWindow);
  widths.top = static_cast<SInt16>(widths.top + MenuBandHeight(inWindow));
  return widths;
}

MenuItemIndex TBQtHost::PopUpMenu(MenuRef inMenu, Point inGlobal, MenuItemIndex inPopUpItem, MenuRef* outMenu) {
  *outMenu = nullptr;
  QMenu* menu = QMenuOf(inMenu);
  if (menu == nullptr) return 0;
  const QList<QAction*> actions = menu->actions();
  // Items count from 1 and actions from 0: item 3 places actions[2] at the given point. Zero or an
  // index past the end gives no action, and the menu opens with its corner there.
  QAction* at = inPopUpItem >= 1 && inPopUpItem <= actions.size() ? actions[inPopUpItem - 1] : nullptr;
  QAction* chosen = nullptr;
  {
    const PopUpMenuScope popUp;
    chosen = menu->exec(QPoint(inGlobal.h, inGlobal.v), at);
  }
  MenuItemIndex item = 0;
  // A menu left without a choice gives a null action and the result is 0.
  return MenuItemOfAction(chosen, outMenu, &item) ? item : MenuItemIndex{0};
}

void TBQtHost::Beep() { QApplication::beep(); }

void TBQtHost::SetCursor(const TBCursorSpec& inCursor) {
  const QCursor cursor = QtCursor(inCursor);
  if (mCursorOverridden) {
    // Qt keeps override cursors on a stack. Replacing the top one after the first call leaves a
    // single entry, which the destructor's one restore removes.
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
    mCursorOverridden = true;
  }
}

// Asks for the keys' present state rather than the state at the last event Qt handled.
UInt32 TBQtHost::CurrentModifiers() { return CarbonModifiers(QGuiApplication::queryKeyboardModifiers()); }

// Ctrl with Shift gives cmdKey | shiftKey. Qt's other flags, such as the keypad's, are dropped.
UInt32 CarbonModifiers(Qt::KeyboardModifiers inModifiers) {
  UInt32 bits = 0;
  if (inModifiers & Qt::ControlModifier) bits |= cmdKey;
  if (inModifiers & Qt::AltModifier) bits |= optionKey;
  if (inModifiers & Qt::MetaModifier) bits |= controlKey;
  if (inModifiers & Qt::ShiftModifier) bits |= shiftKey;
  return bits;
}

// The inverse for the same four modifiers; other Carbon bits are ignored, so a round trip does not
// keep them.
Qt::KeyboardModifiers QtModifiers(UInt32 inModifiers) {
  Qt::KeyboardModifiers modifiers;
  if (inModifiers & cmdKey) modifiers |= Qt::ControlModifier;
  if (inModifiers & optionKey) modifiers |= Qt::AltModifier;
  if (inModifiers & controlKey) modifiers |= Qt::MetaModifier;
  if (inModifiers & shiftKey) modifiers |= Qt::ShiftModifier;
  return modifiers;
}

}  // namespace platform::toolbox
