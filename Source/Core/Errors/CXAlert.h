// The platform's standard alerts and sheets for the program's error and warning reports. A modal alert
// runs and returns the button pressed; a sheet returns at once and its CXAlert, alive while the sheet is
// shown, hands the pressed button's command to the command handler and then deletes itself.
#pragma once

#include "Core/Objects/CCommandHandler.h"
#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/MacWindows.h"

class CXAlert {
public:
  CXAlert();
  virtual ~CXAlert();

  // Caution alert with up to three buttons; returns the button pressed (1, 2, 3), or 2 when it could
  // not be shown.
  static SInt16 DoWarning(CFStringRef inMessage, CFStringRef inDetail, SInt32 inErrorNumber, CFStringRef inFirst,
                          CFStringRef inSecond, CFStringRef inThird);
  // Stop alert with one button; 0 when the alert ran, else the code of the failure.
  static SInt32 DoError(CFStringRef inMessage, CFStringRef inDetail, SInt32 inErrorNumber, CFStringRef inButton);
  // A standard sheet of the given kind on the parent window; 0 once shown, else the failure's code.
  static SInt32 DoAlertSheet(SInt16 inKind, CFStringRef inMessage, CFStringRef inDetail, WindowRef inParent,
                             CCommandHandler* inHandler, const ObeyCommandStruct* inOK,
                             const ObeyCommandStruct* inCancel, const ObeyCommandStruct* inOther,
                             CFStringRef inFirst, CFStringRef inSecond, CFStringRef inThird);
  // A note sheet with one button that sends the given command.
  static SInt32 DoErrorSheet(CFStringRef inMessage, CFStringRef inDetail, SInt32 inErrorNumber, WindowRef inParent,
                             CCommandHandler* inHandler, const ObeyCommandStruct* inCommand, CFStringRef inButton);
  // The sheet window's command handler; always answers -9874 so that the platform's own handling goes on.
  static OSStatus SheetHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inUserData);

  virtual SInt32 Initialize(CCommandHandler* inHandler, const ObeyCommandStruct* inOK,
                            const ObeyCommandStruct* inCancel, const ObeyCommandStruct* inOther);
  // True when the command was one of the alert's buttons (the alert is then deleted).
  virtual Boolean HandleCommand(const HICommandExtended& inCommand);

  // The informative text: the detail and a line feed when a detail is given, then "[ ErrorID=<n> ]" when
  // the number is not 0. A new string (the caller releases it), or null when it would be empty.
  static CFStringRef CopyInformativeText(CFStringRef inDetail, SInt32 inErrorNumber);

private:
  CCommandHandler* mCommandHandler;
  ObeyCommandStruct mOKCommand;
  ObeyCommandStruct mCancelCommand;
  ObeyCommandStruct mOtherCommand;
};
