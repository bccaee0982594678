/*
 * Forwards each drawer operation to the platform call on whatever window GetWindowRef answers at
 * that moment, caching nothing; construction only attaches the drawer, and Show or ToggleDrawer
 * opens it.
 */
#include "GUI/Toolkit/Windows/CXDrawerWindow.h"

CXDrawerWindow::CXDrawerWindow(CFStringRef inNibName, CFStringRef inWindowName, WindowRef inParent,
                               OptionBits inPreferredEdge)
    : CXWindow(inNibName, inWindowName) {
  WindowRef window = GetWindowRef();
  if (window == nullptr) return;
  // CXWindowHold is the first base, so it is destroyed after CXWindow and the hold outlasts that
  // destructor.
  Hold(window);
  // The :: is needed: the one-argument member of the same name hides the platform function.
  if (inParent != nullptr) ::SetDrawerParent(window, inParent);
  ::SetDrawerPreferredEdge(window, inPreferredEdge);
}

CXDrawerWindow::~CXDrawerWindow() {
  if (WindowRef window = GetWindowRef()) ::SetDrawerParent(window, nullptr);
}

// With false the opening is synchronous, finished on return; the status is dropped.
void CXDrawerWindow::Show() { OpenDrawer(GetWindowRef(), kWindowEdgeDefault, false); }

void CXDrawerWindow::Hide() { CloseDrawer(GetWindowRef(), false); }

OSStatus CXDrawerWindow::SetDrawerParent(WindowRef inParent) { return ::SetDrawerParent(GetWindowRef(), inParent); }

WindowRef CXDrawerWindow::GetDrawerParent() { return ::GetDrawerParent(GetWindowRef()); }

OSStatus CXDrawerWindow::SetDrawerOffsets(float inLeading, float inTrailing) {
  return ::SetDrawerOffsets(GetWindowRef(), inLeading, inTrailing);
}

OSStatus CXDrawerWindow::GetDrawerOffsets(float* outLeading, float* outTrailing) {
  // CGFloat is a double in 64-bit builds, so the caller's float pointers can't be passed on;
  // starting from 0 gives defined outputs even when the call fails.
  CGFloat leading = 0;
  CGFloat trailing = 0;
  const OSStatus err = ::GetDrawerOffsets(GetWindowRef(), &leading, &trailing);
  if (outLeading != nullptr) *outLeading = static_cast<float>(leading);
  if (outTrailing != nullptr) *outTrailing = static_cast<float>(trailing);
  return err;
}

OSStatus CXDrawerWindow::ToggleDrawer() { return ::ToggleDrawer(GetWindowRef()); }

OSStatus CXDrawerWindow::SetDrawerPreferredEdge(OptionBits inEdge) {
  return ::SetDrawerPreferredEdge(GetWindowRef(), inEdge);
}

OptionBits CXDrawerWindow::GetDrawerPreferredEdge() { return ::GetDrawerPreferredEdge(GetWindowRef()); }

OptionBits CXDrawerWindow::GetDrawerCurrentEdge() { return ::GetDrawerCurrentEdge(GetWindowRef()); }

WindowDrawerState CXDrawerWindow::GetDrawerState() { return ::GetDrawerState(GetWindowRef()); }
