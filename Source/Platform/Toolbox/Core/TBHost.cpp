// The host seam and the null host.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CoreFoundation/CFRunLoop.h"
#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/TBHost.h"

namespace {

// Made on first use and never deleted, so it still answers while other static objects are being
// destroyed at exit.
TBHost& NullHost() {
  static auto* sHost = new TBHost;
  return *sHost;
}

// Not owned: TBSetHost only stores the pointer, so an installed host must outlive its use. Null
// makes TBGetHost fall back to the null host.
TBHost* sHost = nullptr;

}  // namespace

// Non-blocking, so the draining loop in WaitForWork ends once the counter is empty instead of
// hanging. If no descriptor can be had, mWakeFD is negative, which the code using it allows for.
TBHost::TBHost() : mWakeFD(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TBHost::~TBHost() {
  if (mWakeFD >= 0) close(mWakeFD);
}

// From here on come the defaults: notices are mostly ignored, and requests mostly answer unimpErr,
// false or 0. Those that fill in a result clear it first, so a caller does not read a stale value.
OSStatus TBHost::Fault(const char*) { return noErr; }
void TBHost::EndModalForQuit() {}
OSStatus TBHost::AlertCreated(DialogRef) { return unimpErr; }
OSStatus TBHost::RunAlert(DialogRef, DialogItemIndex* outItem) {
  if (outItem != nullptr) *outItem = 0;
  return unimpErr;
}
void TBHost::SheetShown(DialogRef, WindowRef) {}
void TBHost::SheetHidden(DialogRef) {}
void TBHost::AlertDisposed(DialogRef) {}
void TBHost::WindowCreated(WindowRef) {}
void TBHost::WindowDisposed(WindowRef) {}
void TBHost::WindowVisibilityChanged(WindowRef, bool) {}
void TBHost::WindowTitleChanged(WindowRef, CFStringRef) {}
void TBHost::WindowContentColorChanged(WindowRef, const RGBColor&) {}
void TBHost::WindowOrderChanged(WindowRef) {}
void TBHost::WindowActivationChanged(WindowRef, bool) {}
void TBHost::WindowBoundsChanged(WindowRef, const Rect&) {}
void TBHost::WindowLimitsChanged(WindowRef, const HISize&, const HISize&) {}
void TBHost::WindowModalityChanged(WindowRef, bool) {}
void TBHost::FlushWindow(WindowRef) {}
// Passed on as a plain visibility change without the second window; DrawerChanged does the same
// with open and closed.
void TBHost::SheetWindowChanged(WindowRef inSheet, WindowRef, bool inVisible) {
  WindowVisibilityChanged(inSheet, inVisible);
}
void TBHost::DrawerChanged(WindowRef inDrawer, WindowRef, bool inOpen) { WindowVisibilityChanged(inDrawer, inOpen); }
OSErr TBHost::TrackDrag(DragRef) { return userCanceledErr; }
bool TBHost::PickColor(const std::string&, const RGBColor&, RGBColor*) { return false; }
Rect TBHost::StructureWidths(WindowRef inWindow) {
  // Drawers are panels without a frame of their own.
  WindowClass windowClass = 0;
  // A window whose class cannot be read is treated as an ordinary one and gets the title height.
  if (GetWindowClass(inWindow, &windowClass) == noErr && windowClass == kDrawerWindowClass) return Rect{0, 0, 0, 0};
  // Rect lists top, left, bottom, right, so the 22 is at the top and the other sides have no
  // frame.
  return Rect{22, 0, 0, 0};
}
// Answers at once with a default input and does not wait for the time it is given.
bool TBHost::NextTrackingInput(double, TBTrackingInput* outInput) {
  if (outInput != nullptr) *outInput = TBTrackingInput{};
  return true;
}
Rect TBHost::AvailableScreenBounds() { return Rect{22, 0, 900, 1440}; }
OSStatus TBHost::CreateWindowFromNib(const std::string&, CFStringRef, WindowRef* outWindow) {
  if (outWindow != nullptr) *outWindow = nullptr;
  return unimpErr;
}
OSStatus TBHost::CreateMenuFromNib(const std::string&, CFStringRef, MenuRef* outMenu) {
  if (outMenu != nullptr) *outMenu = nullptr;
  return unimpErr;
}
OSStatus TBHost::SetMenuBarFromNib(const std::string&, CFStringRef) { return unimpErr; }
MenuItemIndex TBHost::PopUpMenu(MenuRef, Point, MenuItemIndex, MenuRef* outMenu) {
  if (outMenu != nullptr) *outMenu = nullptr;
  return 0;
}
OSStatus TBHost::RunNavDialog(const TBNavRequest&, TBNavAnswer*) { return unimpErr; }
OSStatus TBHost::ShowNavSheet(const TBNavRequest&) { return unimpErr; }
OSStatus TBHost::ListDialogItems(WindowRef, std::vector<ControlRef>*) { return unimpErr; }
OSStatus TBHost::MoveViewToWindow(ControlRef, WindowRef) { return unimpErr; }
bool TBHost::NativeEditorsAvailable() { return false; }
UInt64 TBHost::NativeWindowHandle(WindowRef) { return 0; }
UInt64 TBHost::NativeViewHandle(ControlRef) { return 0; }
void TBHost::NavDialogEnded(NavDialogRef) {}
void TBHost::Beep() {}
void TBHost::SetCursor(const TBCursorSpec&) {}
UInt32 TBHost::CurrentModifiers() { return 0; }

void TBHost::ExitToShell() {
  // _Exit skips the flushing of streams, the atexit handlers and the static destructors, so
  // buffered output has to be written out first.
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

bool TBHost::ProcessQueuedInput() { return false; }

// Waits on the real time for a wake-up, the main CF run loop's descriptor or the wake time (read on the
// layer's clock), whichever comes first.
bool TBHost::WaitForWork(double inWakeTime) {
  // A negative timeout makes poll wait without limit, which is what a wake time that is not finite
  // asks for.
  int timeout = -1;
  if (std::isfinite(inWakeTime)) {
    const double left = inWakeTime - platform::toolbox::ClockSeconds();
    // Rounded up, since 0.4 ms cut down to 0 would have the caller spin until the time came. The
    // cap is applied before the cast and keeps the value within int: a wait of an hour returns
    // after 60 seconds, and the caller waits again.
    timeout = left <= 0 ? 0 : static_cast<int>(std::min(std::ceil(left * 1000.0), 60000.0));
  }
  // poll passes over a negative descriptor, so a missing one only takes away that way of waking.
  pollfd fds[2] = {{mWakeFD, POLLIN, 0}, {CFRunLoopGetWaitDescriptor(CFRunLoopGetMain()), POLLIN, 0}};
  poll(fds, 2, timeout);
  uint64_t value = 0;
  // A read takes the counter back to zero and the next one fails, ending the loop. Left undrained,
  // the descriptor would stay readable and every later wait would return at once.
  while (mWakeFD >= 0 && read(mWakeFD, &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value))) {
  }
  // True whatever ended the wait, so callers must look for themselves at what there is to do.
  return true;
}

// Adds one to the counter, which stays set until WaitForWork drains it: a wake-up sent before the
// wait begins is not lost, and several in a row merge into one.
void TBHost::WakeUp() {
  if (mWakeFD < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(mWakeFD, &one, sizeof(one));
}

void TBHost::NextTimerChanged(double) {}
void TBHost::DeliveriesChanged() {}
void TBHost::LoopStalled(const char*) {}
void TBHost::FlushInput() {}

void TBSetHost(TBHost* inHost) { sHost = inHost; }

TBHost& TBGetHost() { return sHost != nullptr ? *sHost : NullHost(); }

UInt64 TBGetNativeWindowHandle(WindowRef inWindow) { return inWindow != nullptr ? TBGetHost().NativeWindowHandle(inWindow) : 0; }

UInt64 TBGetNativeViewHandle(ControlRef inView) { return inView != nullptr ? TBGetHost().NativeViewHandle(inView) : 0; }

bool TBNativeEditorsAvailable() { return TBGetHost().NativeEditorsAvailable(); }

namespace platform::toolbox {

std::string UTF8(CFStringRef inString) {
  if (inString == nullptr) return {};
  const CFIndex length = CFStringGetLength(inString);
  CFIndex used = 0;
  // A first pass without a buffer only counts the bytes. The string's length will not do for this,
  // as one UTF-16 unit can need more than one byte: "é" is one unit and two bytes.
  CFStringGetBytes(inString, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used);
  std::string text(static_cast<size_t>(used), '\0');
  if (used > 0) {
    CFStringGetBytes(inString, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<UInt8*>(text.data()), used, &used);
    text.resize(static_cast<size_t>(used));
  }
  return text;
}

}  // namespace platform::toolbox
