// The program's window: made from a window of one of the bundle's nibs, tied to its WindowRef through
// the window property "CXfr"/"CXwi", with its size limits, and window and control operations by ControlID.
//
// Events reach overridable operations once their interface is activated (none at construction):
// "adjM" the mouse moving over this window (AdjustMouse, which passes it to the deepest toolkit view
// under the mouse), "BndC" the bounds changing (BoundsChanged; the platform handles the event as well),
// "hdlk" the raw keys and the text input (HandleKeyDown, HandleKeyUp, HandleKeyPress with the character
// code, key code, modifiers and keyboard type). An operation's -9874 passes the event on.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIFramework/TWindow.h"

class CXWindow : public TWindow {
public:
  CXWindow(CFStringRef inNibName, CFStringRef inWindowName);
  ~CXWindow() override;

  // The CXWindow stored on a window, null when it has none; the content view of any window.
  static CXWindow* GetCXWindowFromWindowRef(WindowRef inWindow);
  static ControlRef GetRootControl(WindowRef inWindow);

  virtual OSStatus SetDescriptor(const unsigned char* inTitle);  // a Str255
  virtual OSStatus SetDescriptor(CFStringRef inTitle);
  virtual CFStringRef GetDescriptor() const;  // a copy; the caller releases it
  virtual Boolean IsSelected() const;
  virtual Boolean IsActive() const;
  virtual void BringToFront();
  virtual void Activate();
  virtual void Deactivate();
  virtual void Invalidate();
  virtual void UpdateNow();
  virtual OSStatus GetBounds(Rect* outBounds) const;
  virtual OSStatus GetGlobalBounds(Rect& outBounds) const;
  // The bounds come from stored records: a rectangle wider or taller than the main screen's available area
  // keeps its top-left corner and is cut to that area's size (an inverted one leaves the window as it is).
  virtual OSStatus SetGlobalBounds(Rect& inBounds);
  virtual Rect GetMinMaxSize() const { return mMinMaxSize; }
  virtual void SetMinMaxSize(Rect& inSize) { mMinMaxSize = inSize; }
  virtual ControlRef GetRootControl() const;
  virtual ControlRef FindControlByID(ControlID inID) const;
  virtual ControlRef FindControlByID(UInt32 inSignature, SInt32 inID) const;
  virtual OSStatus EnableControlByID(ControlID inID);
  virtual OSStatus DisableControlByID(ControlID inID);
  virtual OSStatus ShowControlByID(ControlID inID);
  virtual OSStatus HideControlByID(ControlID inID);
  virtual void FlushPortBuffer() const;
  virtual bool SetHideOnDeactivated(bool inHide);  // answers the previous flag
  virtual bool ShouldHideOnDeactivated() const { return mHideOnDeactivated; }
  // The size requests of the window: (minimum height, minimum width) and (maximum height, maximum width).
  Point GetMinimumSize() const override;
  Point GetMaximumSize() const override;
  virtual OSStatus FinishCreateSelf();

  OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;
  // Installs the events of "adjM", "BndC" or "hdlk"; "drag" turns on the window's automatic drag
  // tracking of its views; any other code does nothing. 0 or the platform's status.
  virtual OSStatus ActivateInterface(UInt32 inInterface);
  // The arrow, unless the toolkit view under the mouse takes it ('wmou' of the mouse event).
  virtual OSStatus AdjustMouse(EventRef inEvent);
  virtual void BoundsChanged(UInt32 inAttributes, const CGRect& inOriginal, const CGRect& inCurrent);
  virtual OSStatus HandleKeyPress(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode,
                                  UInt32 inModifiers, UInt32 inKeyboardType);
  virtual OSStatus HandleKeyDown(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode,
                                 UInt32 inModifiers, UInt32 inKeyboardType);
  virtual OSStatus HandleKeyUp(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode,
                               UInt32 inModifiers, UInt32 inKeyboardType);

  // Sizes and moves. The content's width and height; the content's top-left to the structure's
  // top-left plus the offsets; the content's top-left to a global point (not brought to the front); the
  // content's size; the main display's available area less the margins that fit in it.
  virtual OSStatus ResizeWindowTo(SInt16 inWidth, SInt16 inHeight);
  virtual OSStatus MoveWindowBy(SInt16 inDX, SInt16 inDY);
  virtual OSStatus MoveTopLeftOfContentTo(SInt16 inH, SInt16 inV);
  virtual OSStatus SetContentSize(SInt16 inWidth, SInt16 inHeight);
  virtual OSStatus MaximazeWindowToMainDisplay(SInt32 inLeftMargin, SInt32 inTopMargin);

private:
  Rect mMinMaxSize{};  // top = min height, left = min width, bottom = max height, right = max width
  bool mHideOnDeactivated = false;
};
