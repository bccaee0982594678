// The platform's application class: made with the names of a menu bar and the nib holding it, it opens
// the nib, installs that menu bar (SetMenuBarFromNib: every window with a menu band shows it) and handles
// the application target's HI commands and their status, and the program's activation, as virtual
// operations. Run is the application event loop.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIFramework/TEventHandler.h"

class TApplication : public TEventHandler {
public:
  // GetCreationStatus tells whether the nib and its menu bar were found (the object works either way).
  TApplication(CFStringRef inMenuBarName, CFStringRef inNibName);
  ~TApplication() override;

  OSStatus GetCreationStatus() const { return mCreationStatus; }

  virtual void Run();
  EventTargetRef GetEventTarget() override;
  OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;
  // True when the command was taken (the base takes none: the standard handling follows).
  virtual Boolean HandleCommand(const HICommandExtended& inCommand);
  virtual Boolean UpdateCommandStatus(const HICommandExtended& inCommand);
  virtual void Activated();
  virtual void Deactivated();

private:
  OSStatus mCreationStatus = noErr;
};
