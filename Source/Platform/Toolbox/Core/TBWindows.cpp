// Window records: creation, disposal, visibility, titles, sheets, and the window's standard handler.
#include <algorithm>
#include <new>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/MacWindows.h"

namespace platform::toolbox {
namespace {

std::vector<OpaqueWindowPtr*>& LiveWindows() {
  static auto* sWindows = new std::vector<OpaqueWindowPtr*>;
  return *sWindows;
}

bool KnownClass(WindowClass inClass) {
  switch (inClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
    case kFloatingWindowClass:
    case kDocumentWindowClass:
    case kUtilityWindowClass:
    case kHelpWindowClass:
    case kSheetWindowClass:
    case kToolbarWindowClass:
    case kPlainWindowClass:
    case kOverlayWindowClass:
    case kSheetAlertWindowClass:
    case kAltPlainWindowClass:
    case kDrawerWindowClass:
      return true;
    default:
      return false;
  }
}

// Takes the window down: its sheet goes first, it leaves its parent, its handlers are removed and the
// host forgets it. The record itself lives on while references to it are held.
void TearDown(OpaqueWindowPtr* inWindow) {
  if (inWindow->mDisposed) return;
  if (OpaqueWindowPtr* sheet = inWindow->mSheet) DisposeWindow(sheet);
  if (inWindow->mSheetParent != nullptr) HideSheetWindow(inWindow);
  inWindow->mDisposed = true;
  inWindow->mVisible = false;
  RemoveAllHandlers(&inWindow->mTarget);
  auto& windows = LiveWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), inWindow), windows.end());
  if (inWindow->mDialog) Host().AlertDisposed(inWindow->mDialog.get());
  Host().WindowDisposed(inWindow);
}

void FinalizeWindow(CFTypeRef inWindow) {
  auto* window = static_cast<OpaqueWindowPtr*>(const_cast<void*>(inWindow));
  TearDown(window);
  delete window;
}

CFTypeID WindowTypeID() {
  static const CFTypeID sTypeID = [] {
    platform::cf::ClassSpec spec{};
    spec.name = "WindowRef";
    spec.finalize = &FinalizeWindow;
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

bool IsSheetButtonCommand(UInt32 inCommand) {
  return inCommand == kHICommandOK || inCommand == kHICommandCancel || inCommand == kHICommandOther;
}

}  // namespace

OpaqueEventTargetRef* WindowTarget::NextTarget() { return GetApplicationEventTarget(); }

OSStatus WindowTarget::StandardHandler(EventRef inEvent) { return WindowStandardHandler(mWindow, inEvent); }

bool WindowTarget::IsDead() const { return mWindow->mDisposed; }

void WindowTarget::RetainOwner() { CFRetain(mWindow); }

void WindowTarget::ReleaseOwner() { CFRelease(mWindow); }

OpaqueWindowPtr* NewWindowRecord(WindowClass inClass, WindowAttributes inAttributes, const Rect& inBounds) {
  try {
    LiveWindows().reserve(LiveWindows().size() + 1);
    auto* window = new OpaqueWindowPtr;
    platform::cf::InitRuntimeBase(window, WindowTypeID());
    window->mClass = inClass;
    window->mAttributes = inAttributes;
    window->mBounds = inBounds;
    LiveWindows().push_back(window);
    Host().WindowCreated(window);
    return window;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

OSStatus WindowStandardHandler(WindowRef inWindow, EventRef inEvent) {
  const UInt32 eventClass = GetEventClass(inEvent);
  const UInt32 eventKind = GetEventKind(inEvent);
  if (eventClass == kEventClassCommand && eventKind == kEventCommandProcess) {
    HICommandExtended command{};
    if (GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) != noErr) {
      return eventNotHandledErr;
    }
    if (inWindow->mDialog && inWindow->mDialog->mInfo.sheet && IsSheetButtonCommand(command.commandID)) {
      FinishSheet(inWindow);
      return noErr;
    }
    if (command.commandID == kHICommandClose) {
      EventRef close = nullptr;
      if (CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, kEventAttributeNone, &close) != noErr) {
        return memFullErr;
      }
      SetEventParameter(close, kEventParamDirectObject, typeWindowRef, sizeof(WindowRef), &inWindow);
      SendEventToEventTarget(close, GetWindowEventTarget(inWindow));
      ReleaseEvent(close);
      return noErr;
    }
    return eventNotHandledErr;
  }
  if (eventClass == kEventClassWindow && eventKind == kEventWindowClose) {
    DisposeWindow(inWindow);
    return noErr;
  }
  return eventNotHandledErr;
}

void FinishSheet(WindowRef inSheet) {
  if (inSheet->mDisposed) return;
  const bool keep = inSheet->mDialog && (inSheet->mDialog->mInfo.flags & kStdAlertDoNotDisposeSheet) != 0;
  if (inSheet->mSheetParent != nullptr) HideSheetWindow(inSheet);
  if (!keep) DisposeWindow(inSheet);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

OpaqueWindowPtr::~OpaqueWindowPtr() {
  if (mTitle != nullptr) CFRelease(mTitle);
}

std::vector<WindowRef> TBWindows() { return LiveWindows(); }

void TBDisposeAllWindows() {
  auto& windows = LiveWindows();
  while (!windows.empty()) DisposeWindow(windows.back());
}

OSStatus CreateNewWindow(WindowClass inClass, WindowAttributes inAttributes, const Rect* inContentBounds,
                         WindowRef* outWindow) {
  if (outWindow == nullptr) return paramErr;
  *outWindow = nullptr;
  if (inContentBounds == nullptr || !KnownClass(inClass)) return paramErr;
  if (inContentBounds->bottom < inContentBounds->top || inContentBounds->right < inContentBounds->left) {
    return paramErr;
  }
  if (OSStatus fault = Host().Fault("CreateNewWindow"); fault != noErr) return fault;
  OpaqueWindowPtr* window = NewWindowRecord(inClass, inAttributes, *inContentBounds);
  if (window == nullptr) return memFullErr;
  *outWindow = window;
  return noErr;
}

void DisposeWindow(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed) return;
  TearDown(inWindow);
  CFRelease(inWindow);  // the creator's reference
}

OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass) {
  if (inWindow == nullptr || outClass == nullptr) return paramErr;
  *outClass = inWindow->mClass;
  return noErr;
}

OSStatus GetWindowAttributes(WindowRef inWindow, WindowAttributes* outAttributes) {
  if (inWindow == nullptr || outAttributes == nullptr) return paramErr;
  *outAttributes = inWindow->mAttributes;
  return noErr;
}

void ShowWindow(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed || inWindow->mVisible) return;
  inWindow->mVisible = true;
  Host().WindowVisibilityChanged(inWindow, true);
}

void HideWindow(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed) return;
  if (inWindow->mSheetParent != nullptr) {
    HideSheetWindow(inWindow);
    return;
  }
  if (!inWindow->mVisible) return;
  inWindow->mVisible = false;
  Host().WindowVisibilityChanged(inWindow, false);
}

Boolean IsWindowVisible(WindowRef inWindow) { return inWindow != nullptr && inWindow->mVisible; }

OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inTitle) {
  if (inWindow == nullptr || inTitle == nullptr) return paramErr;
  CFStringRef title = CFStringCreateCopy(kCFAllocatorDefault, inTitle);
  if (title == nullptr) return memFullErr;
  if (inWindow->mTitle != nullptr) CFRelease(inWindow->mTitle);
  inWindow->mTitle = title;
  if (!inWindow->mDisposed) Host().WindowTitleChanged(inWindow, title);
  return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outTitle) {
  if (outTitle != nullptr) *outTitle = nullptr;
  if (inWindow == nullptr || outTitle == nullptr) return paramErr;
  CFStringRef title = inWindow->mTitle != nullptr ? CFStringCreateCopy(kCFAllocatorDefault, inWindow->mTitle)
                                                  : CFStringCreateWithCString(kCFAllocatorDefault, "",
                                                                              kCFStringEncodingUTF8);
  if (title == nullptr) return memFullErr;
  *outTitle = title;
  return noErr;
}

OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow) {
  if (inSheet == nullptr || inParentWindow == nullptr || inSheet == inParentWindow) return paramErr;
  if (inSheet->mDisposed || inParentWindow->mDisposed) return paramErr;
  if (OSStatus fault = Host().Fault("ShowSheetWindow"); fault != noErr) return fault;
  if (inSheet->mSheetParent != nullptr || inParentWindow->mSheet != nullptr) return windowWrongStateErr;
  if (inSheet->mSheet != nullptr || inParentWindow->mSheetParent == inSheet) return windowWrongStateErr;
  inSheet->mSheetParent = inParentWindow;
  inParentWindow->mSheet = inSheet;
  inSheet->mVisible = true;
  if (inSheet->mDialog) {
    inSheet->mDialog->mInfo.parent = inParentWindow;
    Host().SheetShown(inSheet->mDialog.get(), inParentWindow);
  } else {
    Host().WindowVisibilityChanged(inSheet, true);
  }
  return noErr;
}

OSStatus HideSheetWindow(WindowRef inSheet) {
  if (inSheet == nullptr) return paramErr;
  OpaqueWindowPtr* parent = inSheet->mSheetParent;
  if (parent == nullptr) return windowWrongStateErr;
  parent->mSheet = nullptr;
  inSheet->mSheetParent = nullptr;
  inSheet->mVisible = false;
  if (inSheet->mDialog) {
    inSheet->mDialog->mInfo.parent = nullptr;
    Host().SheetHidden(inSheet->mDialog.get());
  } else {
    Host().WindowVisibilityChanged(inSheet, false);
  }
  return noErr;
}

OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow) {
  if (inSheet == nullptr || outParentWindow == nullptr) return paramErr;
  *outParentWindow = inSheet->mSheetParent;
  if (inSheet->mSheetParent == nullptr) return windowWrongStateErr;
  return noErr;
}

EventTargetRef GetWindowEventTarget(WindowRef inWindow) {
  return inWindow != nullptr ? &inWindow->mTarget : nullptr;
}
