// The program's window: made from a window of one of the bundle's nibs, tied to its WindowRef through
// the window property "CXfr"/"CXwi", with its size limits, and window and control operations by ControlID.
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

private:
  Rect mMinMaxSize{};  // top = min height, left = min width, bottom = max height, right = max width
  bool mHideOnDeactivated = false;
};
