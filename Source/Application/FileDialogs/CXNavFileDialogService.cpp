/*
 * Forwards each file-dialog request to a new CXNavFileUtilities, and differs from call to call
 * only in who deletes that object. Requests answered before the call returns hold it in a
 * unique_ptr. The others hand it to the dialog, and CXNavFileUtilities deletes itself when the
 * dialog ends or fails to start. An object that cannot be allocated gives memFullErr, and no
 * dialog appears.
 */
#include "Application/FileDialogs/CXNavFileDialogService.h"

#include <memory>
#include <new>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "System/MacErrors.h"

CXNavFileDialogService::~CXNavFileDialogService() = default;

SInt32 CXNavFileDialogService::AskSaveChanges(Boolean inQuitting, CFStringRef inName, Boolean inCloseAfterSaving,
                                              NavActionCallback inSave, NavActionCallback inClose, WindowRef inWindow,
                                              CXFileNavigationClient* inClient, SInt32* inUserData,
                                              CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  if (inQuitting) {
    // Answered before the call returns; the object stays the caller's.
    auto dialogs = std::unique_ptr<CXNavFileUtilities>(new (std::nothrow) CXNavFileUtilities);
    if (dialogs == nullptr) return memFullErr;
    // The modal form installs no event callback and never deletes its object, so the unique_ptr is
    // the only owner and frees it after the answer is known.
    return dialogs->AskSaveChanges(true, inName, inCloseAfterSaving, inSave, inClose, inWindow, inClient, inUserData,
                                   inClientName, inMessage, inTitle);
  }
  // The dialog owns the object from here on.
  auto* dialogs = new (std::nothrow) CXNavFileUtilities;
  if (dialogs == nullptr) return memFullErr;
  // The pointer may already be dangling when this call returns, on failure as well as on success,
  // so only the result is passed on. Deleting the object here would free it twice.
  return dialogs->AskSaveChanges(false, inName, inCloseAfterSaving, inSave, inClose, inWindow, inClient, inUserData,
                                 inClientName, inMessage, inTitle);
}

SInt32 CXNavFileDialogService::AskDiscardChanges(CFStringRef inName, NavActionCallback inDiscard, WindowRef inWindow,
                                                 CXFileNavigationClient* inClient) {
  auto* dialogs = new (std::nothrow) CXNavFileUtilities;
  if (dialogs == nullptr) return memFullErr;
  // Ownership goes to the dialog as in the non-quitting AskSaveChanges; the user's answer arrives
  // later through inDiscard, and the result only tells whether the dialog ran.
  return dialogs->AskDiscardChanges(inName, inDiscard, inWindow, inClient);
}

SInt32 CXNavFileDialogService::AskPutFile(CFStringRef inDefaultName, UInt32 inFileType, NavPutCallback inPut,
                                          WindowRef inWindow, CXFileNavigationClient* inClient, SInt32* inUserData,
                                          CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  auto* dialogs = new (std::nothrow) CXNavFileUtilities;
  if (dialogs == nullptr) return memFullErr;
  // The chosen file is reported through inPut, not through the result, and the object must not be
  // used after this line.
  return dialogs->AskPutFile(inDefaultName, inFileType, inPut, inWindow, inClient, inUserData, inClientName,
                             inMessage, inTitle);
}

SInt32 CXNavFileDialogService::ModalAskChooseOneFile(FSRef* outFile, NavTypeFilterCallback inTypeFilter,
                                                     NavNameFilterCallback inNameFilter,
                                                     CXFileNavigationClient* inClient, SInt32* inUserData,
                                                     CFStringRef inClientName, CFStringRef inMessage,
                                                     CFStringRef inTitle) {
  // The dialog is over when ModalAskChooseOneFile returns, so the object can end with this scope.
  // A cancel comes back as userCanceledErr, with outFile not written.
  auto dialogs = std::unique_ptr<CXNavFileUtilities>(new (std::nothrow) CXNavFileUtilities);
  if (dialogs == nullptr) return memFullErr;
  return dialogs->ModalAskChooseOneFile(outFile, inTypeFilter, inNameFilter, inClient, inUserData, inClientName,
                                        inMessage, inTitle);
}

void CXNavFileDialogService::InstallProgramService() {
  // The instance is made once and never deleted, so the core can keep using it until exit.
  static CXNavFileDialogService* sService = new CXNavFileDialogService;
  if (Get() != sService) Install(sService);
}
