// The platform's window class: makes the window from a nib (hidden unless the nib shows it) or adopts a
// WindowRef, owns it (the destructor disposes it) and turns the window's standard events into virtual
// operations: HI commands and their status, close (the base deletes the object, whose destructor
// disposes the window), activation, moves and resizes (after the bounds changed), the size requests
// (answered with GetMinimumSize and GetMaximumSize, and GetIdealSize when it gives one: height in v, width
// in h) and the content's drawing.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIFramework/TEventHandler.h"
#include "Toolbox/MacWindows.h"

class TWindow : public TEventHandler {
public:
  // The window of that name from the bundle's nib; GetWindowRef is null when it could not be made
  // (GetCreationStatus tells why).
  TWindow(CFStringRef inNibName, CFStringRef inWindowName);
  explicit TWindow(WindowRef inWindow);
  ~TWindow() override;

  WindowRef GetWindowRef() const { return mWindow; }
  OSStatus GetCreationStatus() const { return mCreationStatus; }

  virtual void Show();
  virtual void Hide();
  void Select();
  bool IsVisible() const;
  bool IsActive() const;
  OSStatus SetBounds(const Rect& inContentBounds);

  EventTargetRef GetEventTarget() override;
  OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;

  // True when the command was taken.
  virtual Boolean HandleCommand(const HICommandExtended& inCommand);
  virtual Boolean UpdateCommandStatus(const HICommandExtended& inCommand);
  virtual void Close();
  virtual void Activated();
  virtual void Deactivated();
  virtual void Moved();
  virtual void Resized();
  // The window's resize limits.
  virtual Point GetMinimumSize() const;
  virtual Point GetMaximumSize() const;
  // The get-ideal-size request: noErr with the size (height in v, width in h) answers it; the base
  // leaves it unanswered (-9874).
  virtual OSStatus GetIdealSize(Point* outSize) const;
  // Before the content's views draw; nothing.
  virtual void Draw();

private:
  void Register();

  WindowRef mWindow = nullptr;
  OSStatus mCreationStatus = noErr;
};
