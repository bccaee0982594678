// Every file dialog of the program: a thin object over the Navigation Services dialogs that reports
// the user's answers to a CXFileNavigationClient through plain callbacks.
//
// Two forms. With callbacks (AskSaveChanges not modal, AskDiscardChanges, AskPutFile, AskGetFileList,
// AskChooseOneFile, AskChooseFolder): a sheet on the window given, or application-modal without one
// (the call then returns once the answer has been handled); the object is made with new and belongs to
// the dialog from the call on: it deletes itself when the dialog ends, and also when the dialog could not
// be shown. Application-modal forms answering directly (AskSaveChanges modal, ModalAskChooseOneFile,
// ModalAskGetFileList): the caller deletes the object afterwards; ModalAskPutFile needs none.
//
// The client's commands are locked from the dialog's start to its end. Every entry point returns 0, or
// the Navigation Services error, or 'nilP' for a missing dialog, reply, required callback or out pointer;
// -128 is the user's cancel in the application-modal forms. Main thread only.
#pragma once

#include <functional>

#include "ClassLib/LArray.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "CoreFoundation/CFURL.h"
#include "CoreFoundation/Wrappers/TMutableArray.h"
#include "Files/Files.h"
#include "Toolbox/Navigation.h"

class CXNavFileUtilities {
public:
  CXNavFileUtilities();
  virtual ~CXNavFileUtilities();
  CXNavFileUtilities(const CXNavFileUtilities&) = delete;
  CXNavFileUtilities& operator=(const CXNavFileUtilities&) = delete;

  // The save-changes question, the document name in its file-name field. Modal clear: the closing
  // variant, answered through the callbacks (Save: the save callback, then the close callback when
  // closing after saving and the save gave 0; Don't Save: the close callback when closing after saving).
  // Modal set: the quitting variant, application-modal even with a window: -128 for Cancel, the save's
  // (and close's) result for Save, 0 for Don't Save without calling anything.
  virtual SInt32 AskSaveChanges(Boolean inModal, CFStringRef inName, Boolean inCloseAfterSaving,
                                NavActionCallback inSave, NavActionCallback inClose, WindowRef inWindow,
                                CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inClientName,
                                CFStringRef inMessage, CFStringRef inTitle);
  // Quitting with several documents changed: application-modal, no callbacks (a count of 1 goes to the
  // dialog as 0). The user's action (kNavUserActionReviewDocuments, kNavUserActionDiscardDocuments,
  // kNavUserActionCancel), or 0 when the dialog cannot be shown.
  virtual SInt32 AskReviewDocuments(UInt32 inDocumentCount);
  // The discard-changes question before a revert: agreeing runs the discard callback.
  virtual SInt32 AskDiscardChanges(CFStringRef inName, NavActionCallback inDiscard, WindowRef inWindow,
                                   CXFileNavigationClient* inClient);
  // The save dialog (the name's extension preserved, creator 'Tph+'): confirming runs the put callback
  // with the chosen file's URL and whether the user agreed to replace it.
  virtual SInt32 AskPutFile(CFStringRef inDefaultName, UInt32 inFileType, NavPutCallback inPut, WindowRef inWindow,
                            CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inClientName,
                            CFStringRef inMessage, CFStringRef inTitle);
  // Open dialogs through the object filter: several files (the open callback once per file, in order),
  // one file, a folder (the choose callback with the first item).
  virtual SInt32 AskGetFileList(NavOpenCallback inOpen, NavTypeFilterCallback inTypeFilter,
                                NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                CXFileNavigationClient* inClient);
  virtual SInt32 AskChooseOneFile(NavOpenCallback inChoose, NavTypeFilterCallback inTypeFilter,
                                  NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                  CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inClientName,
                                  CFStringRef inMessage, CFStringRef inTitle);
  virtual SInt32 AskChooseFolder(NavOpenCallback inChoose, NavTypeFilterCallback inTypeFilter,
                                 NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                 CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inMessage,
                                 CFStringRef inTitle);
  // Application-modal: the chosen files' references appended to a list of FSRef items, or the one chosen
  // file's; -128 when the user cancels.
  virtual SInt32 ModalAskGetFileList(LArray* outFiles, NavTypeFilterCallback inTypeFilter,
                                     NavNameFilterCallback inNameFilter, CXFileNavigationClient* inClient,
                                     SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage,
                                     CFStringRef inTitle);
  // Application-modal: the folder the user chooses; -128 when the user cancels.
  virtual SInt32 ModalAskChooseFolder(FSRef* outFolder, CFStringRef inMessage, CFStringRef inTitle);
  virtual SInt32 ModalAskChooseOneFile(FSRef* outFile, NavTypeFilterCallback inTypeFilter,
                                       NavNameFilterCallback inNameFilter, CXFileNavigationClient* inClient,
                                       SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage,
                                       CFStringRef inTitle);

  // The extensions a save dialog offers (strings with their dot, ".aif"): a copy of the array is held;
  // 'nilP' when it cannot be made.
  virtual SInt32 InitFileExtensionCFArray(CFArrayRef inExtensions);
  // Gives the name in the save dialog's name field the extension at the index of that list: the first
  // extension of the list the name ends with (case-sensitive) is replaced, else the extension appended.
  // 'nilP' without a dialog or a list; paramErr for an index outside the list.
  virtual SInt32 SetCurrentFileFileFormat(NavDialogRef inDialog, UInt32 inIndex);
  // The folder the dialogs of this object open in (applied at their start when it still exists).
  virtual SInt32 SetDefaultLocation(FSRef* inFolder);
  // Called when the user cancels a dialog shown with callbacks; none by default.
  virtual SInt32 SetCancelCallback(NavActionCallback inCancel);
  virtual void LockClientCmds();
  virtual void UnlockClientCmds();

  // The answers' work. DoSave, DoClose, DoCancel: the callback's result (0 without one).
  // DoDiscardChanges: 'nilP' without a callback, else 0 whatever it answers. DoSaveAs, DoOpen, DoChoose
  // need their callback ('nilP') and leave the callbacks' results to them.
  virtual SInt32 DoDiscardChanges();
  virtual SInt32 DoSave();
  virtual SInt32 DoClose();
  virtual SInt32 DoCancel();
  virtual SInt32 DoSaveAs(NavReplyRecord* inReply);
  virtual SInt32 DoChoose(NavReplyRecord* inReply);
  virtual SInt32 DoOpen(NavReplyRecord* inReply);
  virtual SInt32 DoSetLocation(NavDialogRef inDialog);

  // The filters given with the call (true without one), and the client's type identifiers.
  virtual Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName);
  virtual Boolean SupportFileIdentifiedByOSType(UInt32 inFileType);
  virtual CFArrayRef GetNavFilterTypeIdentifiers();

  // Hooks of the save dialog and of the open dialogs, for custom areas: nothing here.
  virtual void PutHandleCarbonCustomizeEvent(NavCBRec* inParams);
  virtual void PutHandleCarbonStartEvent(NavCBRec* inParams);
  virtual void PutHandleNormalEvents(NavCBRec* inParams);
  virtual void PutHandleCustomMouseDown(NavCBRec* inParams);
  virtual void PutHandleAdjustRect(NavCBRec* inParams);
  virtual void PutHandleGetCurrentSettings(NavCBRec* inParams);
  virtual void PutHandleSelectEntry(NavCBRec* inParams);
  virtual void GetHandleCarbonCustomizeEvent(NavCBRec* inParams);
  virtual void GetHandleCarbonStartEvent(NavCBRec* inParams);
  virtual void GetHandleNormalEvents(NavCBRec* inParams);
  virtual void GetHandleCustomMouseDown(NavCBRec* inParams);
  virtual void GetHandleAdjustRect(NavCBRec* inParams);
  virtual void GetHandleGetCurrentSettings(NavCBRec* inParams);
  virtual void GetHandleSelectEntry(NavCBRec* inParams);

  // Application-modal save dialog without an object: a new URL (the caller releases it) and the
  // replacing flag; -128 when the user cancels. It opens in the folder given, when there is one.
  static SInt32 ModalAskPutFile(CFURLRef* outURL, unsigned char* outReplacing, CFStringRef inDefaultName,
                                UInt32 inFileType, CFStringRef inClientName, CFStringRef inMessage,
                                CFStringRef inTitle, const FSRef* inLocation = nullptr);
  // The URL of the file a save reply names (its folder and save-file name): new, or null.
  static CFURLRef GetCFURLFromNavReply(const NavReplyRecord* inReply);
  // The Navigation Services callbacks; their context is the object.
  static void Handle_NavEventCallback(NavEventCallbackMessage inSelector, NavCBRecPtr ioParams,
                                      NavCallBackUserData inContext);
  static Boolean Handle_NavObjectFilterCallback(AEDesc* inItem, void* inInfo, NavCallBackUserData inContext,
                                                SInt16 inFilterMode);

protected:
  // The options every dialog starts from: the defaults, the texts given, a sheet on the window (else
  // application-modal).
  static OSStatus MakeOptions(NavDialogCreationOptions* outOptions, WindowRef inWindow, CFStringRef inClientName,
                              CFStringRef inMessage, CFStringRef inTitle);
  // Runs a dialog shown with callbacks; when it cannot be run, it is disposed and the object deleted.
  SInt32 RunOwned(OSStatus inCreated, NavDialogRef inDialog);
  // The action of an application-modal dialog run without callbacks, and its reply when it has one.
  static OSStatus RunModal(NavDialogRef inDialog, NavUserAction* outAction);
  // Remembers who an open or choose dialog serves and its filters.
  void BeginOpenRequest(CXFileNavigationClient* inClient, SInt32* inUserData, NavTypeFilterCallback inTypeFilter,
                        NavNameFilterCallback inNameFilter);
  // Runs an application-modal choose-file dialog through the object filter (with the flag a choose-folder
  // dialog) and hands a confirmed reply to inTake; -128 when the user cancels.
  SInt32 RunModalChooseFile(NavDialogOptionFlags inFlags, CFStringRef inClientName, CFStringRef inMessage,
                            CFStringRef inTitle, const std::function<SInt32(const NavReplyRecord&)>& inTake,
                            bool inFolder = false);

  CXFileNavigationClient* mClient = nullptr;
  SInt32* mUserData = nullptr;
  TMutableArray* mExtensions = nullptr;  // owned
  FSRef mDefaultLocation{};
  bool mHasDefaultLocation = false;
  Boolean mCloseAfterSaving = false;
  Boolean mOpenDialog = false;
  bool mCmdsLocked = false;
  NavActionCallback mCloseCallback = nullptr;
  NavOpenCallback mOpenCallback = nullptr;
  NavPutCallback mPutCallback = nullptr;
  NavActionCallback mSaveCallback = nullptr;
  NavOpenCallback mChooseCallback = nullptr;
  NavActionCallback mCancelCallback = nullptr;
  NavActionCallback mDiscardCallback = nullptr;
  NavNameFilterCallback mNameFilter = nullptr;
  NavTypeFilterCallback mTypeFilter = nullptr;
};
