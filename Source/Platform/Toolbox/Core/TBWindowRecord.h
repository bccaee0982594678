// The records behind WindowRef and DialogRef.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Core/TBEventTarget.h"
#include "Toolbox/Core/TBPortRecord.h"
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
  // A dialog-item list (a Navigation custom area): its items in order, numbered from mItemBase + 1.
  bool mItemList = false;
  std::vector<ControlRef> mItems;
  SInt16 mItemBase = 0;
};

struct OpaqueWindowPtr : CFRuntimeBase {
  OpaqueWindowPtr() : mTarget(this) { mPort.window = this; }
  ~OpaqueWindowPtr();

  WindowClass mClass = kDocumentWindowClass;
  WindowAttributes mAttributes = 0;
  Rect mBounds{};
  bool mVisible = false;
  bool mDisposed = false;
  CFStringRef mTitle = nullptr;        // owned; null = untitled
  bool mHasContentColor = false;       // SetWindowContentColor's colour, else the look's
  RGBColor mContentColor{};
  OpaqueWindowPtr* mSheet = nullptr;   // the sheet shown on this window
  OpaqueWindowPtr* mSheetParent = nullptr;  // the window this one is shown on as a sheet
  std::unique_ptr<OpaqueDialogPtr> mDialog;  // standard alerts and sheets
  bool mActive = false;
  int mAppModal = 0;                   // app-modal states begun and not ended (0 or 1)
  int mModalLoops = 0;                 // RunAppModalLoopForWindow loops running for it
  bool mQuitModalLoop = false;
  HISize mMinSize{0, 0};
  HISize mMaxSize{32767, 32767};
  std::map<std::pair<PropertyCreator, PropertyTag>, std::vector<UInt8>> mProperties;
  // Drawers: the parent it docks on, the edges, the offsets and whether it is open; a parent's drawers.
  OpaqueWindowPtr* mDrawerParent = nullptr;
  std::vector<OpaqueWindowPtr*> mDrawers;
  OptionBits mDrawerPreferredEdge = kWindowEdgeDefault;
  OptionBits mDrawerCurrentEdge = kWindowEdgeDefault;
  CGFloat mDrawerLeading = 0;
  CGFloat mDrawerTrailing = 0;
  bool mDrawerOpen = false;
  bool mSuspendHidden = false;         // hidden while the program is inactive (hideOnSuspend)
  bool mAutoDragTracking = false;      // its program views hear drags (SetAutomaticControlDragTracking...)
  void* mHostWindow = nullptr;         // the host's own record of the window (its widgets)
  OpaqueGrafPtr mPort;                 // the window's port
  platform::toolbox::WindowTarget mTarget;
};

namespace platform::toolbox {

// A new hidden window record, listed (in front) and announced to the host; null when memory is short.
OpaqueWindowPtr* NewWindowRecord(WindowClass inClass, WindowAttributes inAttributes, const Rect& inBounds);
// Floating and utility windows are never the active non-floating window.
bool IsFloatingClass(WindowClass inClass);
// The content rectangle an open drawer takes inside its parent's structure, beside the parent's content
// (global); and the room a window's open drawers take around its content: top, left, bottom, right.
Rect DrawerPanelBounds(WindowRef inDrawer);
Rect DrawerRoom(WindowRef inWindow);
// For test hosts: the program active again, nothing hidden for its inactivity.
void ResetApplicationActivation();
// Between the window records and their kinds: a content change with its events, the frame around a
// content rectangle (without drawers), a sheet placed on its parent, a window's drawers taken down.
void ApplyWindowContentBounds(WindowRef inWindow, const Rect& inContent);
Rect WindowFrameOfContent(WindowRef inWindow, const Rect& inContent);
void PlaceSheet(WindowRef inSheet, WindowRef inParent);
void TakeDownDrawers(WindowRef inWindow);
void PlaceDrawers(WindowRef inWindow);
// Sends the window an event of the class 'wind' with itself as the direct object.
void SendWindowEvent(WindowRef inWindow, UInt32 inKind);


}  // namespace platform::toolbox
