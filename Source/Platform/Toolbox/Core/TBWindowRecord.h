// The records behind WindowRef and DialogRef.
#pragma once

#include <memory>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Core/TBEventTarget.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"

struct OpaqueWindowPtr;

namespace platform::toolbox {

// A window's target: next is the application; its standard handler is the window's.
struct WindowTarget final : OpaqueEventTargetRef {
  explicit WindowTarget(OpaqueWindowPtr* inWindow) : mWindow(inWindow) {}
  OpaqueEventTargetRef* NextTarget() override;
  OSStatus StandardHandler(EventRef inEvent) override;
  bool IsDead() const override;
  void RetainOwner() override;
  void ReleaseOwner() override;

  OpaqueWindowPtr* mWindow;
};

// The standard handler of windows (also the standard alert sheet's).
OSStatus WindowStandardHandler(WindowRef inWindow, EventRef inEvent);
// Hides and disposes a standard sheet after a press (only hides it with kStdAlertDoNotDisposeSheet).
void FinishSheet(WindowRef inSheet);

}  // namespace platform::toolbox

struct OpaqueDialogPtr {
  OpaqueDialogPtr() = default;
  OpaqueDialogPtr(const OpaqueDialogPtr&) = delete;
  OpaqueDialogPtr& operator=(const OpaqueDialogPtr&) = delete;
  ~OpaqueDialogPtr();  // releases the texts

  TBAlertInfo mInfo;
  EventTargetRef mNotifyTarget = nullptr;
  bool mRunning = false;
};

struct OpaqueWindowPtr : CFRuntimeBase {
  OpaqueWindowPtr() : mTarget(this) {}
  ~OpaqueWindowPtr();

  WindowClass mClass = kDocumentWindowClass;
  WindowAttributes mAttributes = 0;
  Rect mBounds{};
  bool mVisible = false;
  bool mDisposed = false;
  CFStringRef mTitle = nullptr;        // owned; null = untitled
  OpaqueWindowPtr* mSheet = nullptr;   // the sheet shown on this window
  OpaqueWindowPtr* mSheetParent = nullptr;  // the window this one is shown on as a sheet
  std::unique_ptr<OpaqueDialogPtr> mDialog;  // standard alerts and sheets
  platform::toolbox::WindowTarget mTarget;
};

namespace platform::toolbox {

// A new hidden window record, listed and announced to the host; null when memory is short.
OpaqueWindowPtr* NewWindowRecord(WindowClass inClass, WindowAttributes inAttributes, const Rect& inBounds);

}  // namespace platform::toolbox
