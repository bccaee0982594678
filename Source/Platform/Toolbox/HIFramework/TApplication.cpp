#include "Toolbox/HIFramework/TApplication.h"

#include "Toolbox/HIFramework/TNib.h"
#include "Toolbox/MacWindows.h"

TApplication::TApplication(CFStringRef inMenuBarName, CFStringRef inNibName) {
  TNib nib(inNibName);
  mCreationStatus = nib.GetStatus();
  if (mCreationStatus == noErr) mCreationStatus = SetMenuBarFromNib(nib.GetNibRef(), inMenuBarName);
  static const EventTypeSpec kEvents[] = {
      {kEventClassCommand, kEventCommandProcess},
      {kEventClassApplication, kEventAppActivated},
      {kEventClassApplication, kEventAppDeactivated},
  };
  RegisterForEvents(GetEventTypeCount(kEvents), kEvents);
}

TApplication::~TApplication() { RemoveHandler(); }

void TApplication::Run() { RunApplicationEventLoop(); }

EventTargetRef TApplication::GetEventTarget() { return GetApplicationEventTarget(); }

OSStatus TApplication::HandleEvent(EventHandlerCallRef, EventRef inEvent) {
  const UInt32 eventClass = GetEventClass(inEvent);
  const UInt32 eventKind = GetEventKind(inEvent);
  if (eventClass == kEventClassCommand) return DispatchCommand(*this, inEvent);
  if (eventClass == kEventClassApplication) {
    if (eventKind == kEventAppActivated) Activated();
    if (eventKind == kEventAppDeactivated) Deactivated();
  }
  return eventNotHandledErr;
}

Boolean TApplication::HandleCommand(const HICommandExtended&) { return false; }
Boolean TApplication::UpdateCommandStatus(const HICommandExtended&) { return false; }
void TApplication::Activated() {}
void TApplication::Deactivated() {}
