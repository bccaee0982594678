/*
 * Builds the platform's standard alerts and sheets and turns their failures into return values.
 * Modal calls make the informative text, run the alert and are finished when they return. A sheet
 * instead needs a CXAlert on the heap: DoAlertSheet fills it through Initialize, installs
 * SheetHandler with it as user data and shows the window. A later button press travels from
 * SheetHandler to HandleCommand, which sends the stored command and deletes the object. Until the
 * sheet is shown DoAlertSheet owns that object; afterwards the object owns itself.
 */
#include "Core/Errors/CXAlert.h"

#include <new>

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"

namespace {

// Holds a Create/Copy result for the duration of a call.
struct ScopedCF {
  CFTypeRef mRef = nullptr;
  ~ScopedCF() {
    if (mRef) CFRelease(mRef);
  }
};

// Throws when the defaults cannot be read, so it has to be called inside a try block, as both
// callers do.
AlertStdCFStringAlertParamRec sDefaultParams(CFStringRef inFirst, CFStringRef inSecond, CFStringRef inThird) {
  AlertStdCFStringAlertParamRec params;
  OSStatus err = GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  ThrowIfOSStatus_(err);
  params.defaultText = inFirst;
  params.cancelText = inSecond;
  params.otherText = inThird;
  params.defaultButton = kAlertStdAlertOKButton;
  params.cancelButton = kAlertStdAlertCancelButton;
  return params;
}

}  // namespace

CXAlert::CXAlert() : mCommandHandler(nullptr) {}

CXAlert::~CXAlert() = default;

CFStringRef CXAlert::CopyInformativeText(CFStringRef inDetail, SInt32 inErrorNumber) {
  CFMutableStringRef text = CFStringCreateMutable(kCFAllocatorDefault, 0);
  if (text == nullptr) return nullptr;
  if (inDetail != nullptr) {
    CFStringAppend(text, inDetail);
    CFStringAppend(text, CFSTR("\n"));
  }
  if (inErrorNumber != 0) {
    CFStringAppend(text, CFSTR("[ ErrorID="));
    CFStringAppendFormat(text, nullptr, CFSTR("%ld"), inErrorNumber);
    CFStringAppend(text, CFSTR(" ]"));
  }
  // Null rather than an empty string tells the alert that there is no informative text.
  if (CFStringGetLength(text) == 0) {
    CFRelease(text);
    return nullptr;
  }
  return text;
}

SInt16 CXAlert::DoWarning(CFStringRef inMessage, CFStringRef inDetail, SInt32 inErrorNumber, CFStringRef inFirst,
                          CFStringRef inSecond, CFStringRef inThird) {
  // Cancel is the answer until the alert has really run, so a failure is not taken for consent.
  SInt16 result = kAlertStdAlertCancelButton;
  ScopedCF informative{CopyInformativeText(inDetail, inErrorNumber)};
  try {
    AlertStdCFStringAlertParamRec params = sDefaultParams(inFirst, inSecond, inThird);
    DialogRef alert = nullptr;
    OSStatus err = CreateStandardAlert(kAlertCautionAlert, inMessage,
                                       static_cast<CFStringRef>(informative.mRef), &params, &alert);
    ThrowIfOSStatus_(err);
    ThrowIfNil_(alert);
    DialogItemIndex item = 0;
    err = RunStandardAlert(alert, nullptr, &item);
    ThrowIfOSStatus_(err);
    result = item;
  } catch (...) {
  }
  return result;
}

SInt32 CXAlert::DoError(CFStringRef inMessage, CFStringRef inDetail, SInt32 inErrorNumber, CFStringRef inButton) {
  SInt32 result = 0;
  ScopedCF informative{CopyInformativeText(inDetail, inErrorNumber)};
  try {
    AlertStdCFStringAlertParamRec params;
    OSStatus err = GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
    ThrowIfOSStatus_(err);
    params.defaultText = inButton;
    params.defaultButton = kAlertStdAlertOKButton;
    DialogRef alert = nullptr;
    err = CreateStandardAlert(kAlertStopAlert, inMessage, static_cast<CFStringRef>(informative.mRef), &params,
                              &alert);
    ThrowIfOSStatus_(err);
    ThrowIfNil_(alert);
    DialogItemIndex item = 0;
    // The item pressed is not passed on, as there is only one button; callers learn just whether
    // the alert ran.
    err = RunStandardAlert(alert, nullptr, &item);
    ThrowIfOSStatus_(err);
  } catch (const LException& e) {
    result = e.GetErrorCode();
  } catch (const std::bad_alloc&) {
    result = memFullErr;
  }
  return result;
}

SInt32 CXAlert::DoAlertSheet(SInt16 inKind, CFStringRef inMessage, CFStringRef inDetail, WindowRef inParent,
                             CCommandHandler* inHandler, const ObeyCommandStruct* inOK,
                             const ObeyCommandStruct* inCancel, const ObeyCommandStruct* inOther,
                             CFStringRef inFirst, CFStringRef inSecond, CFStringRef inThird) {
  CXAlert* alert = nullptr;
  try {
    ThrowIfNil_(inParent);
    alert = new (std::nothrow) CXAlert;
    ThrowIfNil_(alert);
    SInt32 err = alert->Initialize(inHandler, inOK, inCancel, inOther);
    ThrowIfNot_(err == 0, err);

    AlertStdCFStringAlertParamRec params = sDefaultParams(inFirst, inSecond, inThird);
    DialogRef sheet = nullptr;
    OSStatus status = CreateStandardSheet(static_cast<AlertType>(inKind), inMessage, inDetail, &params, nullptr, &sheet);
    ThrowIfOSStatus_(status);
    ThrowIfNil_(sheet);

    static const EventTypeSpec kCommandEvents[] = {{kEventClassCommand, kEventCommandProcess}};
    // One handler UPP serves all sheets and is made once; the user data tells each call which
    // CXAlert it belongs to.
    static EventHandlerUPP sHandlerUPP = NewEventHandlerUPP(&CXAlert::SheetHandler);
    WindowRef sheetWindow = GetDialogWindow(sheet);
    status = InstallEventHandler(GetWindowEventTarget(sheetWindow), sHandlerUPP, 1, kCommandEvents, alert, nullptr);
    if (status != noErr) {
      DisposeDialog(sheet);
      Throw_(status);
    }
    status = ShowSheetWindow(sheetWindow, inParent);
    if (status != noErr) {
      // The installed handler holds alert as user data, so the dialog goes first and the object is
      // deleted after it, in the catch block.
      DisposeDialog(sheet);
      Throw_(status);
    }
    // From here on alert must not be touched: it deletes itself when a button is pressed.
    return 0;
  } catch (const LException& e) {
    delete alert;
    return e.GetErrorCode();
  } catch (const std::bad_alloc&) {
    delete alert;
    return memFullErr;
  }
}

SInt32 CXAlert::DoErrorSheet(CFStringRef inMessage, CFStringRef inDetail, SInt32 inErrorNumber, WindowRef inParent,
                             CCommandHandler* inHandler, const ObeyCommandStruct* inCommand, CFStringRef inButton) {
  // DoAlertSheet takes the detail as finished text and adds no number, so the number is worked in
  // here.
  ScopedCF informative{CopyInformativeText(inDetail, inErrorNumber)};
  return DoAlertSheet(kAlertNoteAlert, inMessage, static_cast<CFStringRef>(informative.mRef), inParent, inHandler,
                      inCommand, nullptr, nullptr, inButton, nullptr, nullptr);
}

// Exceptions are stopped here because they must not pass through the Toolbox code that calls this.
OSStatus CXAlert::SheetHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  try {
    ThrowIfNil_(inEvent);
    ThrowIfNil_(inUserData);
    if (GetEventClass(inEvent) == kEventClassCommand && GetEventKind(inEvent) == kEventCommandProcess) {
      HICommandExtended command{};
      OSStatus err = GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                                       nullptr, &command);
      ThrowIfOSStatus_(err);
      // The object may be gone when this returns, so nothing after it uses inUserData.
      static_cast<CXAlert*>(inUserData)->HandleCommand(command);
    }
  } catch (...) {
  }
  return eventNotHandledErr;
}

SInt32 CXAlert::Initialize(CCommandHandler* inHandler, const ObeyCommandStruct* inOK,
                           const ObeyCommandStruct* inCancel, const ObeyCommandStruct* inOther) {
  mCommandHandler = inHandler;
  // The commands are copied because the caller's structures may be gone by the time a button is
  // pressed. A null pointer leaves that command at its default-constructed value.
  if (inOK) mOKCommand = *inOK;
  if (inCancel) mCancelCommand = *inCancel;
  if (inOther) mOtherCommand = *inOther;
  return 0;
}

Boolean CXAlert::HandleCommand(const HICommandExtended& inCommand) {
  const ObeyCommandStruct* command = nullptr;
  switch (inCommand.commandID) {
    case kHICommandOK:
      command = &mOKCommand;
      break;
    case kHICommandCancel:
      command = &mCancelCommand;
      break;
    case kHICommandOther:
      command = &mOtherCommand;
      break;
    default:
      return false;
  }
  // A null handler is allowed, and then no command is sent. command points into this object, so it
  // must be used before the delete.
  if (mCommandHandler) mCommandHandler->ObeyCommand(command->mCommand, command->mParam);
  // Valid only because DoAlertSheet makes the object with new; nothing may use a member after
  // this.
  delete this;
  return true;
}
