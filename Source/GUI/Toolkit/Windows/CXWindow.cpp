#include "GUI/Toolkit/Windows/CXWindow.h"

#include <algorithm>

#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"

namespace {

constexpr PropertyCreator kWindowPropertyCreator = 'CXfr';
constexpr PropertyTag kWindowPropertyTag = 'CXwi';

SInt16 Truncated16(float inValue) {
  return static_cast<SInt16>(std::clamp(inValue, -32768.0f, 32767.0f));
}

}  // namespace

CXWindow::CXWindow(CFStringRef inNibName, CFStringRef inWindowName) : TWindow(inNibName, inWindowName) {
  WindowRef window = GetWindowRef();
  if (window == nullptr) return;
  CXWindow* self = this;
  SetWindowProperty(window, kWindowPropertyCreator, kWindowPropertyTag, sizeof(self), &self);
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  if (GetWindowResizeLimits(window, &minimum, &maximum) == noErr) {
    mMinMaxSize = Rect{Truncated16(minimum.height), Truncated16(minimum.width), Truncated16(maximum.height),
                       Truncated16(maximum.width)};
  }
}

CXWindow::~CXWindow() {
  if (WindowRef window = GetWindowRef()) RemoveWindowProperty(window, kWindowPropertyCreator, kWindowPropertyTag);
}

CXWindow* CXWindow::GetCXWindowFromWindowRef(WindowRef inWindow) {
  CXWindow* window = nullptr;
  if (GetWindowProperty(inWindow, kWindowPropertyCreator, kWindowPropertyTag, sizeof(window), nullptr, &window) !=
      noErr) {
    return nullptr;
  }
  return window;
}

ControlRef CXWindow::GetRootControl(WindowRef inWindow) {
  ControlRef root = nullptr;
  ::GetRootControl(inWindow, &root);
  return root;
}

OSStatus CXWindow::SetDescriptor(const unsigned char* inTitle) {
  if (inTitle == nullptr) return paramErr;
  CFStringRef title = CFStringCreateWithPascalString(kCFAllocatorDefault, inTitle, kCFStringEncodingMacRoman);
  if (title == nullptr) return memFullErr;
  const OSStatus err = SetDescriptor(title);
  CFRelease(title);
  return err;
}

OSStatus CXWindow::SetDescriptor(CFStringRef inTitle) { return SetWindowTitleWithCFString(GetWindowRef(), inTitle); }

CFStringRef CXWindow::GetDescriptor() const {
  CFStringRef title = nullptr;
  CopyWindowTitleAsCFString(GetWindowRef(), &title);
  return title;
}

Boolean CXWindow::IsSelected() const { return GetWindowRef() != nullptr && FrontNonFloatingWindow() == GetWindowRef(); }

Boolean CXWindow::IsActive() const { return TWindow::IsActive(); }

void CXWindow::BringToFront() { ::BringToFront(GetWindowRef()); }

void CXWindow::Activate() { ActivateWindow(GetWindowRef(), true); }

void CXWindow::Deactivate() { ActivateWindow(GetWindowRef(), false); }

void CXWindow::Invalidate() { HIViewSetNeedsDisplay(GetRootControl(), true); }

void CXWindow::UpdateNow() { HIViewRender(GetRootControl()); }

OSStatus CXWindow::GetBounds(Rect* outBounds) const {
  if (outBounds == nullptr) return kResultMissingObject;
  return GetWindowBounds(GetWindowRef(), kWindowStructureRgn, outBounds);
}

OSStatus CXWindow::GetGlobalBounds(Rect& outBounds) const {
  Rect bounds{};
  const OSStatus err = GetWindowBounds(GetWindowRef(), kWindowStructureRgn, &bounds);
  if (err == noErr) outBounds = bounds;
  return err;
}

OSStatus CXWindow::SetGlobalBounds(Rect& inBounds) {
  SetWindowBounds(GetWindowRef(), kWindowStructureRgn, &inBounds);
  return noErr;
}

ControlRef CXWindow::GetRootControl() const { return GetRootControl(GetWindowRef()); }

ControlRef CXWindow::FindControlByID(ControlID inID) const {
  ControlRef control = nullptr;
  if (GetControlByID(GetWindowRef(), &inID, &control) != noErr) return nullptr;
  return control;
}

ControlRef CXWindow::FindControlByID(UInt32 inSignature, SInt32 inID) const {
  return FindControlByID(ControlID{inSignature, inID});
}

OSStatus CXWindow::EnableControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) EnableControl(control);
  return err;
}

OSStatus CXWindow::DisableControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) DisableControl(control);
  return err;
}

OSStatus CXWindow::ShowControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) ShowControl(control);
  return err;
}

OSStatus CXWindow::HideControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) HideControl(control);
  return err;
}

void CXWindow::FlushPortBuffer() const { HIWindowFlush(GetWindowRef()); }

bool CXWindow::SetHideOnDeactivated(bool inHide) {
  const bool previous = mHideOnDeactivated;
  mHideOnDeactivated = inHide;
  return previous;
}

Point CXWindow::GetMinimumSize() const { return Point{mMinMaxSize.top, mMinMaxSize.left}; }

Point CXWindow::GetMaximumSize() const { return Point{mMinMaxSize.bottom, mMinMaxSize.right}; }

OSStatus CXWindow::FinishCreateSelf() { return noErr; }
