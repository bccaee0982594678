/*
 * Runs Navigation Services dialogs in two ways. The Ask methods store their callbacks in the
 * object, start the dialog through RunOwned and get the user's answer in Handle_NavEventCallback,
 * which deletes the object at kNavCBTerminate; such an object must come from new and must not be
 * used after the call. The Modal methods, AskReviewDocuments and the modal AskSaveChanges install
 * no event callback, wait for the answer, dispose of the dialog and leave the object to the
 * caller. Both ways share MakeOptions, and file dialogs with filters share
 * Handle_NavObjectFilterCallback.
 */
#include "Application/FileDialogs/CXNavFileUtilities.h"

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CXFileUtilities.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"

namespace {

constexpr OSType kCreator = 'Tph+';
// These flags replace the dialog's default flags instead of adding to them; the two sets differ
// only in letting the user pick several files.
constexpr NavDialogOptionFlags kOpenManyOptions = kNavAllowMultipleFiles | kNavAllowPreviews | kNavAllFilesInPopup;
constexpr NavDialogOptionFlags kOpenOneOptions = kNavAllowPreviews | kNavAllFilesInPopup;

// Runs an entry point's body; a failure thrown inside becomes its 32-bit result.
template <typename Body>
SInt32 Boundary(Body&& inBody) {
  // An LException keeps its own error code and a failed allocation becomes memFullErr, so a client
  // callback that throws looks the same to the caller as a step that returned an error.
  try {
    return inBody();
  } catch (const LException& e) {
    return e.GetErrorCode();
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// A reply read from a dialog, disposed at the end of the scope.
struct ReplyHold {
  NavReplyRecord reply{};
  OSStatus read = paramErr;
  explicit ReplyHold(NavDialogRef inDialog) { read = NavDialogGetReply(inDialog, &reply); }
  // Runs on every way out of the scope, so code that uses the reply's selection or name has to
  // finish within the holder's lifetime.
  ~ReplyHold() { NavDisposeReply(&reply); }
  ReplyHold(const ReplyHold&) = delete;
  ReplyHold& operator=(const ReplyHold&) = delete;
  // Both tests are needed: reading the reply can succeed while the record itself is marked as not
  // valid.
  bool Valid() const { return read == noErr && reply.validRecord; }
};

// Apple event lists count from 1, so the first item has index 1. False means that there is no such
// item or that it cannot be had as an FSRef, and outRef is then not to be used.
bool NthRef(const AEDescList& inList, SInt32 inIndex, FSRef* outRef) {
  return AEGetNthPtr(&inList, inIndex, typeFSRef, nullptr, nullptr, outRef, sizeof *outRef, nullptr) == noErr;
}

SInt32 CountOf(const AEDescList& inList) {
  SInt32 count = 0;
  // A list that cannot be counted is treated as empty, so loops over it do nothing.
  return AECountItems(&inList, &count) == noErr ? count : 0;
}

}  // namespace

CXNavFileUtilities::CXNavFileUtilities() = default;

CXNavFileUtilities::~CXNavFileUtilities() { delete mExtensions; }

// ---------------------------------------------------------------------------------------------------
// Dialogs

OSStatus CXNavFileUtilities::MakeOptions(NavDialogCreationOptions* outOptions, WindowRef inWindow,
                                         CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  const OSStatus err = NavGetDefaultDialogCreationOptions(outOptions);
  if (err != noErr) return err;
  // A null string keeps the default that Navigation Services has just filled in. The strings are
  // not retained here, so the caller has to keep them until the dialog has been created.
  if (inClientName != nullptr) outOptions->clientName = inClientName;
  if (inMessage != nullptr) outOptions->message = inMessage;
  if (inTitle != nullptr) outOptions->windowTitle = inTitle;
  outOptions->parentWindow = inWindow;
  // With a parent window the dialog is a sheet, and NavDialogRun returns while it is still open.
  // Without one it is application-modal, and NavDialogRun returns after it has ended.
  outOptions->modality = inWindow != nullptr ? kWindowModalityWindowModal : kWindowModalityAppModal;
  return noErr;
}

// Last step of every Ask method that hands the object to its dialog. It takes the result of the
// creation too, so a dialog that was never made and one that failed to run are cleaned up in the
// same place.
SInt32 CXNavFileUtilities::RunOwned(OSStatus inCreated, NavDialogRef inDialog) {
  OSStatus err = inCreated;
  if (err == noErr) err = NavDialogRun(inDialog);
  // From a successful run on, the dialog's end deletes the object (an application-modal dialog has
  // already ended here): nothing of the object may be touched.
  if (err == noErr) return noErr;
  // The dialog is null when its creation failed or was not tried.
  if (inDialog != nullptr) NavDialogDispose(inDialog);
  // The start event may already have locked the client's commands, and no terminate event is
  // counted on after a failed run. Without a lock this does nothing. It has to come before the
  // delete because it uses the members.
  UnlockClientCmds();
  delete this;
  return err;
}

OSStatus CXNavFileUtilities::RunModal(NavDialogRef inDialog, NavUserAction* outAction) {
  *outAction = kNavUserActionNone;
  const OSStatus err = NavDialogRun(inDialog);
  // The action is read only after a successful run; otherwise the caller sees kNavUserActionNone
  // together with the error.
  if (err == noErr) *outAction = NavDialogGetUserAction(inDialog);
  return err;
}

// With inModal the answer is worked out here and returned, and the caller keeps the object.
// Without it the result only tells whether the dialog started, the answer goes through
// Handle_NavEventCallback, and the object belongs to the dialog.
SInt32 CXNavFileUtilities::AskSaveChanges(Boolean inModal, CFStringRef inName, Boolean inCloseAfterSaving,
                                          NavActionCallback inSave, NavActionCallback inClose, WindowRef inWindow,
                                          CXFileNavigationClient* inClient, SInt32* inUserData,
                                          CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  mClient = inClient;
  mUserData = inUserData;
  mSaveCallback = inSave;
  mCloseCallback = inClose;
  mCloseAfterSaving = inCloseAfterSaving;
  mOpenDialog = false;
  NavDialogCreationOptions options;
  // The modal form drops the window, which makes MakeOptions choose application-modal; a sheet
  // would return before the user has answered.
  OSStatus err = MakeOptions(&options, inModal ? nullptr : inWindow, inClientName, inMessage, inTitle);
  options.saveFileName = inName;
  NavDialogRef dialog = nullptr;
  if (!inModal) {
    if (err == noErr) {
      err = NavCreateAskSaveChangesDialog(&options, kNavSaveChangesClosingDocument, Handle_NavEventCallback, this,
                                          &dialog);
    }
    return RunOwned(err, dialog);
  }
  if (err != noErr) return err;
  // No callback is installed, so nothing locks the client's commands or deletes the object in this
  // form.
  err = NavCreateAskSaveChangesDialog(&options, kNavSaveChangesQuittingApplication, nullptr, nullptr, &dialog);
  if (err != noErr) return err;
  // Boundary turns an exception from the save or close callback into a result, so the dialog below
  // is still disposed of.
  const SInt32 result = Boundary([&]() -> SInt32 {
    NavUserAction action = kNavUserActionNone;
    const OSStatus run = RunModal(dialog, &action);
    if (run != noErr) return run;
    if (action == kNavUserActionSaveChanges) {
      SInt32 saved = DoSave();
      // A failed save returns its error without closing, so the unsaved document stays open.
      if (saved == 0 && mCloseAfterSaving) saved = DoClose();
      return saved;
    }
    // Not saving counts as success and does not call the close callback here, unlike the same
    // answer in Handle_NavEventCallback.
    if (action == kNavUserActionDontSaveChanges) return 0;
    // Every other action, a cancel among them, gives userCanceledErr, so the caller can tell it
    // from "don't save", which gives 0.
    return userCanceledErr;
  });
  NavDialogDispose(dialog);
  return result;
}

SInt32 CXNavFileUtilities::AskReviewDocuments(UInt32 inDocumentCount) {
  NavDialogCreationOptions options;
  if (MakeOptions(&options, nullptr, nullptr, nullptr, nullptr) != noErr) return 0;
  NavDialogRef dialog = nullptr;
  // A count of 1 is handed over as 0 and other counts go through as they are: 3 stays 3.
  if (NavCreateAskReviewDocumentsDialog(&options, inDocumentCount == 1 ? 0 : inDocumentCount, nullptr, nullptr,
                                        &dialog) != noErr) {
    return 0;
  }
  NavUserAction action = kNavUserActionNone;
  if (RunModal(dialog, &action) != noErr) action = 0;
  NavDialogDispose(dialog);
  // The result is the user's action, not an error code. A dialog that could not be made or run
  // gives 0, the value of kNavUserActionNone.
  return static_cast<SInt32>(action);
}

SInt32 CXNavFileUtilities::AskDiscardChanges(CFStringRef inName, NavActionCallback inDiscard, WindowRef inWindow,
                                             CXFileNavigationClient* inClient) {
  mClient = inClient;
  mDiscardCallback = inDiscard;
  mOpenDialog = false;
  NavDialogCreationOptions options;
  OSStatus err = MakeOptions(&options, inWindow, nullptr, nullptr, nullptr);
  options.saveFileName = inName;
  NavDialogRef dialog = nullptr;
  if (err == noErr) err = NavCreateAskDiscardChangesDialog(&options, Handle_NavEventCallback, this, &dialog);
  return RunOwned(err, dialog);
}

SInt32 CXNavFileUtilities::AskPutFile(CFStringRef inDefaultName, UInt32 inFileType, NavPutCallback inPut,
                                      WindowRef inWindow, CXFileNavigationClient* inClient, SInt32* inUserData,
                                      CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  mClient = inClient;
  mUserData = inUserData;
  mPutCallback = inPut;
  mOpenDialog = false;
  NavDialogCreationOptions options;
  OSStatus err = MakeOptions(&options, inWindow, inClientName, inMessage, inTitle);
  // Added to the default flags, whereas the open dialogs replace them.
  options.optionFlags |= kNavPreserveSaveFileExtension;
  options.saveFileName = inDefaultName;
  NavDialogRef dialog = nullptr;
  if (err == noErr) err = NavCreatePutFileDialog(&options, inFileType, kCreator, Handle_NavEventCallback, this, &dialog);
  return RunOwned(err, dialog);
}

SInt32 CXNavFileUtilities::AskGetFileList(NavOpenCallback inOpen, NavTypeFilterCallback inTypeFilter,
                                          NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                          CXFileNavigationClient* inClient) {
  mClient = inClient;
  mOpenCallback = inOpen;
  mTypeFilter = inTypeFilter;
  mNameFilter = inNameFilter;
  mOpenDialog = true;
  NavDialogCreationOptions options;
  OSStatus err = MakeOptions(&options, inWindow, nullptr, nullptr, nullptr);
  options.optionFlags = kOpenManyOptions;
  NavDialogRef dialog = nullptr;
  if (err == noErr) {
    // Both callbacks get this object as their context: the event callback finds mOpenCallback
    // through it, and the filter callback finds the two filters.
    err = NavCreateGetFileDialog(&options, nullptr, Handle_NavEventCallback, nullptr, Handle_NavObjectFilterCallback,
                                 this, &dialog);
  }
  return RunOwned(err, dialog);
}

SInt32 CXNavFileUtilities::AskChooseOneFile(NavOpenCallback inChoose, NavTypeFilterCallback inTypeFilter,
                                            NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                            CXFileNavigationClient* inClient, SInt32* inUserData,
                                            CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  BeginOpenRequest(inClient, inUserData, inTypeFilter, inNameFilter);
  // Read by DoChoose when the user confirms; BeginOpenRequest does not set it, as the modal
  // choosers have no such callback.
  mChooseCallback = inChoose;
  NavDialogCreationOptions options;
  OSStatus err = MakeOptions(&options, inWindow, inClientName, inMessage, inTitle);
  options.optionFlags = kOpenOneOptions;
  NavDialogRef dialog = nullptr;
  if (err == noErr) {
    err = NavCreateChooseFileDialog(&options, nullptr, Handle_NavEventCallback, nullptr,
                                    Handle_NavObjectFilterCallback, this, &dialog);
  }
  return RunOwned(err, dialog);
}

SInt32 CXNavFileUtilities::AskChooseFolder(NavOpenCallback inChoose, NavTypeFilterCallback inTypeFilter,
                                           NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                           CXFileNavigationClient* inClient, SInt32* inUserData,
                                           CFStringRef inMessage, CFStringRef inTitle) {
  BeginOpenRequest(inClient, inUserData, inTypeFilter, inNameFilter);
  mChooseCallback = inChoose;
  NavDialogCreationOptions options;
  OSStatus err = MakeOptions(&options, inWindow, nullptr, inMessage, inTitle);
  options.optionFlags = kOpenOneOptions;
  NavDialogRef dialog = nullptr;
  if (err == noErr) {
    err = NavCreateChooseFolderDialog(&options, Handle_NavEventCallback, Handle_NavObjectFilterCallback, this, &dialog);
  }
  return RunOwned(err, dialog);
}

// Stores what the filter callback reads later, so it has to run before the dialog is created.
// Setting mOpenDialog makes Handle_NavEventCallback use the Get hooks instead of the Put hooks.
void CXNavFileUtilities::BeginOpenRequest(CXFileNavigationClient* inClient, SInt32* inUserData,
                                          NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter) {
  mClient = inClient;
  mUserData = inUserData;
  mTypeFilter = inTypeFilter;
  mNameFilter = inNameFilter;
  mOpenDialog = true;
}

// Common body of the modal choosers: it runs the dialog, turns every way of not choosing into
// userCanceledErr and hands a valid reply to inTake, whose result becomes the method's. The reply
// is disposed of as soon as inTake returns, so inTake must copy out what it wants to keep.
SInt32 CXNavFileUtilities::RunModalChooseFile(NavDialogOptionFlags inFlags, CFStringRef inClientName,
                                              CFStringRef inMessage, CFStringRef inTitle,
                                              const std::function<SInt32(const NavReplyRecord&)>& inTake,
                                              bool inFolder) {
  NavDialogCreationOptions options;
  OSStatus err = MakeOptions(&options, nullptr, inClientName, inMessage, inTitle);
  if (err != noErr) return err;
  options.optionFlags = inFlags;
  NavDialogRef dialog = nullptr;
  // The folder form gets no filter callback, so filters stored in the object have no effect on it.
  err = inFolder ? NavCreateChooseFolderDialog(&options, nullptr, nullptr, this, &dialog)
                 : NavCreateChooseFileDialog(&options, nullptr, nullptr, nullptr, Handle_NavObjectFilterCallback, this,
                                             &dialog);
  if (err != noErr) return err;
  const SInt32 result = Boundary([&]() -> SInt32 {
    NavUserAction action = kNavUserActionNone;
    const OSStatus run = RunModal(dialog, &action);
    if (run != noErr) return run;
    if (action == kNavUserActionNone || action == kNavUserActionCancel) return userCanceledErr;
    // Declared inside the lambda so that the reply is disposed of before the dialog it came from.
    ReplyHold reply(dialog);
    if (!reply.Valid()) return userCanceledErr;
    return inTake(reply.reply);
  });
  NavDialogDispose(dialog);
  return result;
}

SInt32 CXNavFileUtilities::ModalAskGetFileList(LArray* outFiles, NavTypeFilterCallback inTypeFilter,
                                               NavNameFilterCallback inNameFilter, CXFileNavigationClient* inClient,
                                               SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage,
                                               CFStringRef inTitle) {
  if (outFiles == nullptr) return err_NilPointer;
  BeginOpenRequest(inClient, inUserData, inTypeFilter, inNameFilter);
  return RunModalChooseFile(kOpenManyOptions, inClientName, inMessage, inTitle, [&](const NavReplyRecord& inReply) {
    const SInt32 count = CountOf(inReply.selection);
    // Items that give no FSRef are left out and the result is still 0, so the list may gain fewer
    // files than the user selected. The list is not emptied first.
    for (SInt32 i = 1; i <= count; ++i) {
      FSRef ref;
      if (NthRef(inReply.selection, i, &ref)) outFiles->AddItem(&ref, sizeof ref);
    }
    return SInt32{0};
  });
}

SInt32 CXNavFileUtilities::ModalAskChooseFolder(FSRef* outFolder, CFStringRef inMessage, CFStringRef inTitle) {
  if (outFolder == nullptr) return err_NilPointer;
  // Clears the client and filters that an earlier request on the same object may have left.
  BeginOpenRequest(nullptr, nullptr, nullptr, nullptr);
  return RunModalChooseFile(kOpenOneOptions, nullptr, inMessage, inTitle, [&](const NavReplyRecord& inReply) {
    FSRef ref;
    // The output is written only once a folder has been read, so after an error the caller's FSRef
    // is unchanged.
    if (!NthRef(inReply.selection, 1, &ref)) return SInt32{userCanceledErr};
    *outFolder = ref;
    return SInt32{0};
  }, true);
}

SInt32 CXNavFileUtilities::ModalAskChooseOneFile(FSRef* outFile, NavTypeFilterCallback inTypeFilter,
                                                 NavNameFilterCallback inNameFilter, CXFileNavigationClient* inClient,
                                                 SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage,
                                                 CFStringRef inTitle) {
  if (outFile == nullptr) return err_NilPointer;
  BeginOpenRequest(inClient, inUserData, inTypeFilter, inNameFilter);
  return RunModalChooseFile(kOpenOneOptions, inClientName, inMessage, inTitle, [&](const NavReplyRecord& inReply) {
    FSRef ref;
    if (!NthRef(inReply.selection, 1, &ref)) return SInt32{userCanceledErr};
    *outFile = ref;
    return SInt32{0};
  });
}

SInt32 CXNavFileUtilities::ModalAskPutFile(CFURLRef* outURL, unsigned char* outReplacing, CFStringRef inDefaultName,
                                           UInt32 inFileType, CFStringRef inClientName, CFStringRef inMessage,
                                           CFStringRef inTitle, const FSRef* inLocation) {
  if (outURL == nullptr || outReplacing == nullptr) return err_NilPointer;
  NavDialogCreationOptions options;
  OSStatus err = MakeOptions(&options, nullptr, inClientName, inMessage, inTitle);
  if (err != noErr) return err;
  options.optionFlags |= kNavPreserveSaveFileExtension;
  options.saveFileName = inDefaultName;
  NavDialogRef dialog = nullptr;
  // Nothing here calls back into the object, so the client and callback members are neither set
  // nor used.
  err = NavCreatePutFileDialog(&options, inFileType, kCreator, nullptr, nullptr, &dialog);
  if (err != noErr) return err;
  const SInt32 result = Boundary([&]() -> SInt32 {
    if (inLocation != nullptr) {
      AEDesc where;
      if (AECreateDesc(typeFSRef, inLocation, sizeof *inLocation, &where) == noErr) {
        // The start folder has to be set before the dialog runs. A failure is ignored, since the
        // user can still go to the folder by hand.
        NavCustomControl(dialog, kNavCtlSetLocation, &where);
        AEDisposeDesc(&where);
      }
    }
    NavUserAction action = kNavUserActionNone;
    const OSStatus run = RunModal(dialog, &action);
    if (run != noErr) return run;
    if (action != kNavUserActionSaveAs) return userCanceledErr;
    ReplyHold reply(dialog);
    if (!reply.Valid()) return userCanceledErr;
    // The URL is created for this call and passes to the caller, who has to release it. The
    // replacing flag is set along with it, and both outputs stay untouched on every error path.
    CFURLRef url = GetCFURLFromNavReply(&reply.reply);
    if (url == nullptr) return err_NilPointer;
    *outURL = url;
    *outReplacing = reply.reply.replacing;
    return 0;
  });
  NavDialogDispose(dialog);
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Settings and the client

SInt32 CXNavFileUtilities::InitFileExtensionCFArray(CFArrayRef inExtensions) {
  // The old array goes first, so after a failed call there is no array at all and
  // SetCurrentFileFileFormat returns err_NilPointer instead of using outdated extensions.
  delete mExtensions;
  mExtensions = nullptr;
  if (inExtensions == nullptr) return err_NilPointer;
  auto* extensions = new (std::nothrow) TMutableArray(inExtensions, 0, kCFOwnershipCopy);
  // The wrapper can be allocated and still hold no array, so both are checked, and the wrapper is
  // deleted in that case.
  if (extensions == nullptr || extensions->GetArrayRef() == nullptr) {
    delete extensions;
    return err_NilPointer;
  }
  mExtensions = extensions;
  return 0;
}

// Swaps the extension of the name in the dialog for the one at inIndex. With ".aiff" and ".wav" in
// the array, index 1 and the name "Song.aiff", the five characters of ".aiff" are cut off and
// ".wav" is added, giving "Song.wav".
SInt32 CXNavFileUtilities::SetCurrentFileFileFormat(NavDialogRef inDialog, UInt32 inIndex) {
  if (inDialog == nullptr || mExtensions == nullptr) return err_NilPointer;
  const CFIndex count = mExtensions->GetCount();
  if (inIndex >= static_cast<UInt32>(count)) return paramErr;
  auto extension = static_cast<CFStringRef>(mExtensions->Get(static_cast<CFIndex>(inIndex)));
  // A CFArray can hold objects of several types, so the type is checked before the entry is used
  // as a string.
  if (extension == nullptr || CFGetTypeID(extension) != CFStringGetTypeID()) return paramErr;
  CFStringRef current = NavDialogGetSaveFileName(inDialog);
  CFMutableStringRef name = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, current != nullptr ? current : CFSTR(""));
  if (name == nullptr) return memFullErr;
  // Takes off the first extension in array order that the name ends with, and no more than one.
  // Text after a dot that is not in the array counts as part of the name: "Song.v2" becomes
  // "Song.v2.wav".
  for (CFIndex i = 0; i < count; ++i) {
    auto candidate = static_cast<CFStringRef>(mExtensions->Get(i));
    if (candidate == nullptr || CFGetTypeID(candidate) != CFStringGetTypeID() || CFStringGetLength(candidate) == 0 ||
        !CFStringHasSuffix(name, candidate)) {
      continue;
    }
    const CFIndex length = CFStringGetLength(candidate);
    CFStringDelete(name, CFRangeMake(CFStringGetLength(name) - length, length));
    break;
  }
  CFStringAppend(name, extension);
  const OSStatus err = NavDialogSetSaveFileName(inDialog, name);
  CFRelease(name);
  return err;
}

SInt32 CXNavFileUtilities::SetDefaultLocation(FSRef* inFolder) {
  if (inFolder == nullptr) return err_NilPointer;
  // The FSRef is copied, so the caller's may go away before the dialog opens.
  mDefaultLocation = *inFolder;
  mHasDefaultLocation = true;
  return 0;
}

SInt32 CXNavFileUtilities::DoSetLocation(NavDialogRef inDialog) {
  // No folder set, or one that no longer exists, counts as success and leaves the dialog at its
  // own location.
  if (!mHasDefaultLocation || !CXFileUtilities::ExistsOnDisk(&mDefaultLocation)) return 0;
  AEDesc where;
  OSStatus err = AECreateDesc(typeFSRef, &mDefaultLocation, sizeof mDefaultLocation, &where);
  if (err != noErr) return err;
  err = NavCustomControl(inDialog, kNavCtlSetLocation, &where);
  AEDisposeDesc(&where);
  return err;
}

SInt32 CXNavFileUtilities::SetCancelCallback(NavActionCallback inCancel) {
  // Reached only through Handle_NavEventCallback, so the modal forms do not call it; they report a
  // cancel as userCanceledErr.
  mCancelCallback = inCancel;
  return 0;
}

void CXNavFileUtilities::LockClientCmds() {
  // The flag keeps the client's lock and unlock calls paired: a second lock or a second unlock in
  // a row does nothing. This lets RunOwned, DoClose and the terminate event each unlock without
  // knowing whether another has done so.
  if (mCmdsLocked) return;
  mCmdsLocked = true;
  if (mClient != nullptr) mClient->LockCmds();
}

void CXNavFileUtilities::UnlockClientCmds() {
  if (!mCmdsLocked) return;
  mCmdsLocked = false;
  if (mClient != nullptr) mClient->UnlockCmds();
}

SInt32 CXNavFileUtilities::DoDiscardChanges() {
  // A missing callback is an error here, while DoSave, DoClose and DoCancel take it as success.
  if (mDiscardCallback == nullptr) return err_NilPointer;
  mDiscardCallback(mClient, mUserData);
  return 0;
}

// Without a callback the save counts as done, so a close that depends on it goes ahead.
SInt32 CXNavFileUtilities::DoSave() { return mSaveCallback != nullptr ? mSaveCallback(mClient, mUserData) : 0; }

SInt32 CXNavFileUtilities::DoClose() {
  if (mCloseCallback == nullptr) return 0;
  // The close may delete the client: its commands are unlocked first and it is not touched afterwards.
  UnlockClientCmds();
  // The member is cleared before the callback runs, so the terminate event that follows finds no
  // client to call, even if the callback has deleted it.
  CXFileNavigationClient* client = mClient;
  mClient = nullptr;
  return mCloseCallback(client, mUserData);
}

SInt32 CXNavFileUtilities::DoCancel() { return mCancelCallback != nullptr ? mCancelCallback(mClient, mUserData) : 0; }

SInt32 CXNavFileUtilities::DoSaveAs(NavReplyRecord* inReply) {
  if (mPutCallback == nullptr || inReply == nullptr) return err_NilPointer;
  CFURLRef url = GetCFURLFromNavReply(inReply);
  if (url == nullptr) return err_NilPointer;
  // The URL is released right after the callback, so a callback that keeps it must retain it.
  mPutCallback(url, inReply->replacing != 0, mClient, mUserData);
  CFRelease(url);
  return 0;
}

SInt32 CXNavFileUtilities::DoChoose(NavReplyRecord* inReply) {
  if (mChooseCallback == nullptr || inReply == nullptr) return err_NilPointer;
  FSRef ref;
  // Only the first selected item is used. If it gives no FSRef or URL the result is 0 and the
  // callback is not called.
  if (!NthRef(inReply->selection, 1, &ref)) return 0;
  CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
  if (url == nullptr) return 0;
  mChooseCallback(url, mClient, mUserData);
  CFRelease(url);
  return 0;
}

SInt32 CXNavFileUtilities::DoOpen(NavReplyRecord* inReply) {
  if (mOpenCallback == nullptr || inReply == nullptr) return err_NilPointer;
  const SInt32 count = CountOf(inReply->selection);
  // Calls the callback once for each file in the order of the selection, and an item that cannot
  // be turned into a URL does not stop the rest.
  for (SInt32 i = 1; i <= count; ++i) {
    FSRef ref;
    if (!NthRef(inReply->selection, i, &ref)) continue;
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
    if (url == nullptr) continue;
    mOpenCallback(url, mClient, mUserData);
    CFRelease(url);
  }
  return 0;
}

Boolean CXNavFileUtilities::SupportFileIdentifiedByDotExtension(CFStringRef inName) {
  // Without a filter every name passes. Handle_NavObjectFilterCallback depends on this, but asks
  // only when a filter is set.
  return mNameFilter != nullptr ? mNameFilter(inName, mClient, mUserData) != 0 : true;
}

Boolean CXNavFileUtilities::SupportFileIdentifiedByOSType(UInt32 inFileType) {
  return mTypeFilter != nullptr ? mTypeFilter(inFileType, mClient, mUserData) != 0 : true;
}

CFArrayRef CXNavFileUtilities::GetNavFilterTypeIdentifiers() {
  return mClient != nullptr ? mClient->GetNavFilterTypeIdentifiers() : nullptr;
}

// In a save reply the selection holds the folder, and the file's name is kept apart in
// saveFileName, since the file need not exist yet. The folder "/Music" and the name "Song.wav"
// give "/Music/Song.wav". The caller releases the returned URL; null means that a part was missing
// or could not be converted.
CFURLRef CXNavFileUtilities::GetCFURLFromNavReply(const NavReplyRecord* inReply) {
  if (inReply == nullptr || inReply->saveFileName == nullptr) return nullptr;
  FSRef folder;
  if (!NthRef(inReply->selection, 1, &folder)) return nullptr;
  CFURLRef folderURL = CFURLCreateFromFSRef(kCFAllocatorDefault, &folder);
  if (folderURL == nullptr) return nullptr;
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folderURL, inReply->saveFileName, false);
  CFRelease(folderURL);
  return url;
}

// ---------------------------------------------------------------------------------------------------
// The hooks for custom areas: nothing here

void CXNavFileUtilities::PutHandleCarbonCustomizeEvent(NavCBRec*) {}
// Handle_NavEventCallback calls the Put or the Get form of a hook according to mOpenDialog. The
// start hooks run after the commands are locked and the folder is set.
void CXNavFileUtilities::PutHandleCarbonStartEvent(NavCBRec*) {}
void CXNavFileUtilities::PutHandleNormalEvents(NavCBRec*) {}
void CXNavFileUtilities::PutHandleCustomMouseDown(NavCBRec*) {}
void CXNavFileUtilities::PutHandleAdjustRect(NavCBRec*) {}
void CXNavFileUtilities::PutHandleGetCurrentSettings(NavCBRec*) {}
void CXNavFileUtilities::PutHandleSelectEntry(NavCBRec*) {}
void CXNavFileUtilities::GetHandleCarbonCustomizeEvent(NavCBRec*) {}
void CXNavFileUtilities::GetHandleCarbonStartEvent(NavCBRec*) {}
void CXNavFileUtilities::GetHandleNormalEvents(NavCBRec*) {}
void CXNavFileUtilities::GetHandleCustomMouseDown(NavCBRec*) {}
void CXNavFileUtilities::GetHandleAdjustRect(NavCBRec*) {}
void CXNavFileUtilities::GetHandleGetCurrentSettings(NavCBRec*) {}
void CXNavFileUtilities::GetHandleSelectEntry(NavCBRec*) {}

// ---------------------------------------------------------------------------------------------------
// The Navigation Services callbacks

void CXNavFileUtilities::Handle_NavEventCallback(NavEventCallbackMessage inSelector, NavCBRecPtr ioParams,
                                                 NavCallBackUserData inContext) {
  auto* self = static_cast<CXNavFileUtilities*>(inContext);
  if (self == nullptr || ioParams == nullptr) return;
  // Handled apart from the other messages because it ends the object's life: the commands are
  // unlocked while the members still exist, then the dialog and the object go, and nothing may
  // touch self after that.
  if (inSelector == kNavCBTerminate) {
    self->UnlockClientCmds();
    NavDialogDispose(ioParams->context);
    delete self;
    return;
  }
  const bool open = self->mOpenDialog != 0;
  // Nothing thrown may cross the dialog services: a failure goes to the debug trace.
  const SInt32 failure = Boundary([&]() -> SInt32 {
    switch (inSelector) {
      case kNavCBEvent:
        open ? self->GetHandleNormalEvents(ioParams) : self->PutHandleNormalEvents(ioParams);
        break;
      case kNavCBCustomize:
        open ? self->GetHandleCarbonCustomizeEvent(ioParams) : self->PutHandleCarbonCustomizeEvent(ioParams);
        break;
      case kNavCBStart:
        // Paired with the unlock at kNavCBTerminate, or with an earlier one in DoClose.
        self->LockClientCmds();
        self->DoSetLocation(ioParams->context);
        open ? self->GetHandleCarbonStartEvent(ioParams) : self->PutHandleCarbonStartEvent(ioParams);
        break;
      case kNavCBAdjustRect:
        open ? self->GetHandleAdjustRect(ioParams) : self->PutHandleAdjustRect(ioParams);
        break;
      case kNavCBSelectEntry:
        open ? self->GetHandleSelectEntry(ioParams) : self->PutHandleSelectEntry(ioParams);
        break;
      case kNavCBUserAction:
        switch (ioParams->userAction) {
          case kNavUserActionCancel:
            self->DoCancel();
            break;
          case kNavUserActionOpen:
          case kNavUserActionChoose:
          case kNavUserActionSaveAs: {
            // The reply lives to the end of this block, so it is still there for the callbacks and
            // for NavCompleteSave.
            ReplyHold reply(ioParams->context);
            if (reply.read != noErr) return reply.read;
            if (ioParams->userAction == kNavUserActionSaveAs) {
              // Runs before the save so that the settings can be read while the dialog still shows
              // them; the Get hook below has the same place before opening.
              self->PutHandleGetCurrentSettings(ioParams);
              self->DoSaveAs(&reply.reply);
              // Must follow DoSaveAs: it completes a save whose file the put callback has had its
              // chance to write, and it needs the reply before ReplyHold disposes of it.
              NavCompleteSave(&reply.reply, 0);
            } else {
              self->GetHandleGetCurrentSettings(ioParams);
              ioParams->userAction == kNavUserActionOpen ? self->DoOpen(&reply.reply) : self->DoChoose(&reply.reply);
            }
            break;
          }
          case kNavUserActionSaveChanges:
            // The close waits for a successful save, so an error or a cancel inside the save
            // callback keeps the document open.
            if (self->DoSave() == 0 && self->mCloseAfterSaving) self->DoClose();
            break;
          case kNavUserActionDontSaveChanges:
            // "Don't save" still closes the document, but only when the request asked for closing.
            if (self->mCloseAfterSaving) self->DoClose();
            break;
          case kNavUserActionDiscardChanges:
            self->DoDiscardChanges();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
    return 0;
  });
  // Only a reply that cannot be read or a thrown error arrives here; the results of the Do methods
  // are dropped above.
  if (failure != 0) DoErrorDebug("CXNavFileUtilities::Handle_NavEventCallback", failure);
}

Boolean CXNavFileUtilities::Handle_NavObjectFilterCallback(AEDesc* inItem, void* inInfo, NavCallBackUserData inContext,
                                                           SInt16) {
  auto* self = static_cast<CXNavFileUtilities*>(inContext);
  const auto* info = static_cast<const NavFileOrFolderInfo*>(inInfo);
  // False hides the item, so one that cannot be examined is not offered.
  if (self == nullptr || inItem == nullptr || info == nullptr) return false;
  if (inItem->descriptorType != typeFSRef && inItem->descriptorType != typeFSS) return false;
  // Folders skip the filters, so the user can still go into them to reach files.
  if (info->isFolder) return true;
  const SInt32 shown = Boundary([&]() -> SInt32 {
    FSRef ref;
    if (inItem->descriptorType == typeFSRef) {
      if (AEGetDescData(inItem, &ref, sizeof ref) != noErr) return 0;
    } else {
      FSSpec spec;
      // The name is looked up from an FSRef, so an item described by an FSSpec is converted first.
      if (AEGetDescData(inItem, &spec, sizeof spec) != noErr || FSpMakeFSRef(&spec, &ref) != noErr) return 0;
    }
    if (self->mTypeFilter == nullptr && self->mNameFilter == nullptr) return 1;
    // A file needs to pass just one of the two filters. One whose type is refused still gets a
    // chance by its name if there is a name filter; with a type filter alone the refusal is final.
    if (self->mTypeFilter != nullptr) {
      if (self->SupportFileIdentifiedByOSType(info->fileAndFolder.fileInfo.finderInfo.fdType)) return 1;
      if (self->mNameFilter == nullptr) return 0;
    }
    CFStringRef name = CXFileUtilities::FSRefGetName(&ref);
    if (name == nullptr) return 0;
    const Boolean accepted = self->SupportFileIdentifiedByDotExtension(name);
    CFRelease(name);
    return accepted ? 1 : 0;
  });
  // Compared with 1 and not tested for non-zero, because Boundary returns an error code when a
  // filter throws, and such a file must stay hidden.
  return shown == 1;
}
