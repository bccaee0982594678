// The alerts and sheets whose message and detail are looked up in the bundle's localized string tables.
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Errors/CXAlert.h"
#include "Toolbox/Dialogs.h"

namespace {

// The localized message and detail of one alert, released when the alert has run or the sheet is made.
struct LocalizedTexts {
  CFStringRef mMessage = nullptr;
  CFStringRef mDetail = nullptr;

  // Both lookups must hand back references this struct may release, since the destructor releases
  // them. Without a detail key mDetail stays null and the alert gets no detail text.
  LocalizedTexts(CFStringRef inTable, CFStringRef inKey, CFStringRef inDetailKey) {
    mMessage = CResourceUtilities::GetStringByID(inTable, inKey);
    if (inDetailKey) mDetail = CResourceUtilities::GetStringByID(inTable, inDetailKey);
  }
  ~LocalizedTexts() {
    if (mMessage) CFRelease(mMessage);
    if (mDetail) CFRelease(mDetail);
  }
  // A copy would release the same strings a second time.
  LocalizedTexts(const LocalizedTexts&) = delete;
  LocalizedTexts& operator=(const LocalizedTexts&) = delete;
};

}  // namespace

SInt16 DoWarningConfirmByID(CFStringRef inTable, CFStringRef inKey, SInt32 inErrorNumber, CFStringRef inDetailKey,
                            CFStringRef inFirst, CFStringRef inSecond, CFStringRef inThird) {
  LocalizedTexts texts(inTable, inKey, inDetailKey);
  // DoWarning returns only after the modal alert has closed, so texts outlives the use of its
  // strings.
  return CXAlert::DoWarning(texts.mMessage, texts.mDetail, inErrorNumber, inFirst, inSecond, inThird);
}

SInt32 DoErrorByID(CFStringRef inTable, CFStringRef inKey, SInt32, CFStringRef inDetailKey, CFStringRef inButton) {
  // The error number is accepted and not shown.
  LocalizedTexts texts(inTable, inKey, inDetailKey);
  return CXAlert::DoError(texts.mMessage, texts.mDetail, 0, inButton);
}

SInt32 DoErrorSheetByID(CFStringRef inTable, CFStringRef inKey, WindowRef inParent, CCommandHandler* inHandler,
                        ObeyCommandStruct* inCommand, SInt32 inErrorNumber, CFStringRef inDetailKey,
                        CFStringRef inButton) {
  // Without a parent window there is nothing to attach a sheet to, so a modal alert is run
  // instead. The call then returns after the user has answered, and inHandler is not sent
  // inCommand.
  if (inParent == nullptr) return DoErrorByID(inTable, inKey, inErrorNumber, inDetailKey, inButton);
  LocalizedTexts texts(inTable, inKey, inDetailKey);
  return CXAlert::DoErrorSheet(texts.mMessage, texts.mDetail, 0, inParent, inHandler, inCommand, inButton);
}

SInt32 DoWarningSheetByID(CFStringRef inTable, CFStringRef inKey, CFStringRef inDetailKey, WindowRef inParent,
                          CCommandHandler* inHandler, ObeyCommandStruct* inOK, ObeyCommandStruct* inCancel,
                          ObeyCommandStruct* inOther, CFStringRef inFirst, CFStringRef inSecond,
                          CFStringRef inThird) {
  LocalizedTexts texts(inTable, inKey, inDetailKey);
  // There is no modal fallback here: a null inParent makes DoAlertSheet return an error code. The
  // commands are copied into the CXAlert, so the caller's structures need not outlive this call,
  // but inHandler must stay alive until a button is pressed.
  return CXAlert::DoAlertSheet(kAlertCautionAlert, texts.mMessage, texts.mDetail, inParent, inHandler, inOK,
                               inCancel, inOther, inFirst, inSecond, inThird);
}
