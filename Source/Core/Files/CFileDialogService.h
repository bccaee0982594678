// The file dialogs the core's managers need (the save-changes and discard-changes questions, the put-file
// dialog and the modal choose-one-file dialog), behind one installable object. The application installs
// the implementation over its file-dialog toolkit at start-up; tests install a scripted one. With none
// installed, every request answers unimpErr and shows nothing.
//
// The calls behave as the toolkit's dialogs do: without a parent window they are application-modal and
// return after the answer has been handled through the callbacks; failures of the dialog services are
// thrown as the class library's exception.
#pragma once

#include "Core/Files/CXFileNavigationClient.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CFileDialogService {
public:
  CFileDialogService() = default;
  virtual ~CFileDialogService();

  // The save-changes question. When quitting it is application-modal and answers -128 for Cancel, else
  // 0. Save runs the save callback, then (close after saving set and the save answered 0) the close
  // callback; Don't Save runs the close callback only when close after saving is set and the question is
  // not for quitting.
  virtual SInt32 AskSaveChanges(Boolean inQuitting, CFStringRef inName, Boolean inCloseAfterSaving,
                                NavActionCallback inSave, NavActionCallback inClose, WindowRef inWindow,
                                CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inClientName,
                                CFStringRef inMessage, CFStringRef inTitle) = 0;
  // The discard-changes (revert) question: agreeing runs the callback. Answers 0.
  virtual SInt32 AskDiscardChanges(CFStringRef inName, NavActionCallback inDiscard, WindowRef inWindow,
                                   CXFileNavigationClient* inClient) = 0;
  // The put-file dialog: confirming runs the callback with the chosen URL and whether the user agreed to
  // replace an existing file. Answers 0.
  virtual SInt32 AskPutFile(CFStringRef inDefaultName, UInt32 inFileType, NavPutCallback inPut, WindowRef inWindow,
                            CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inClientName,
                            CFStringRef inMessage, CFStringRef inTitle) = 0;
  // One file chosen in an application-modal open dialog that shows only what both filters accept: 0
  // with its reference, or -128 when the user cancels.
  virtual SInt32 ModalAskChooseOneFile(FSRef* outFile, NavTypeFilterCallback inTypeFilter,
                                       NavNameFilterCallback inNameFilter, CXFileNavigationClient* inClient,
                                       SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage,
                                       CFStringRef inTitle) = 0;

  // The installed service (not owned), or null; Install returns the one installed before.
  static CFileDialogService* Get();
  static CFileDialogService* Install(CFileDialogService* inService);
};
