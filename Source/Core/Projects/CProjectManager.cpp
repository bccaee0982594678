/*
 * Runs one project's life: clients are listed and linked back to the manager, commands are
 * dispatched, and the project file is saved, loaded, reverted and closed. Each save path ends in
 * SaveProjectInto, which exposes the new file through GetProjectFile while DoSaveSelf runs;
 * loading opens mProjectFile and calls DoLoadSelf in the same way. Dialogs are given this manager
 * and a callback, so a chosen save or revert comes back in as a further call while the asking
 * method is still running. Steps that throw run inside CatchAsResult, which turns the throw into a
 * result code. The dirty flag is cleared last, after the work that could set it again.
 */
#include "Core/Projects/CProjectManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CFileDialogService.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Projects/CProjectClient.h"
#include "CoreFoundation/CFString.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"

namespace {

// Shared by all managers: it types new and saved files and is passed to the put-file dialogs. The
// open filter works from a copy of it.
UInt32 sProjectFileType = 'TPpj';
CProjectManager* sProjectManager = nullptr;

constexpr UInt32 kProjectCreator = 'Tph+';
// Item numbers count within one list: kCannotReplaceItem is used with the general list, the other
// three with the project list.
constexpr SInt32 kGeneralErrorsList = 12000;
constexpr SInt32 kCannotReplaceItem = 5;
constexpr SInt32 kProjectErrorsList = 12019;
constexpr SInt32 kCannotOpenItem = 2;
constexpr SInt32 kCannotSaveItem = 3;
constexpr SInt32 kNewerVersionItem = 7;

void ReleaseString(CFStringRef inText) {
  if (inText != nullptr) CFRelease(inText);
}

// A failure of the manager's own steps of a save: the code's text, else the project's "cannot save".
void ReportSaveFailure(SInt32 inCode) {
  // The text belonging to the code comes first; the general item is shown only when DoErrorByCode
  // answers false, so one failure gives one message.
  if (!CAppError::DoErrorByCode(inCode, false)) CAppError::DoErrorByID(kProjectErrorsList, kCannotSaveItem, inCode, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction and the single instance

CProjectManager::CProjectManager() = default;

CProjectManager::~CProjectManager() {
  // Clients are not owned and may outlive the manager, so their back links are cleared first. A
  // client that leaves its manager later would otherwise follow a dangling pointer.
  RemoveAllProjectClients();
  ReleaseProjectFile();
  if (sProjectManager == this) sProjectManager = nullptr;
}

CProjectManager* CProjectManager::GetProjectManager() { return sProjectManager; }

void CProjectManager::SetProjectManagerStaticInstance(CProjectManager* inManager) { sProjectManager = inManager; }

void CProjectManager::DisposeProjectManagerStaticInstance() {
  CProjectManager* manager = sProjectManager;
  // The static is cleared before the delete, so code reached from the destructor gets null from
  // GetProjectManager and not a half-destroyed object. With no instance, the delete of null does
  // nothing.
  sProjectManager = nullptr;
  delete manager;
}

void CProjectManager::SetProjectFileType(UInt32 inType) { sProjectFileType = inType; }

UInt32 CProjectManager::GetProjectFileType() { return sProjectFileType; }

void CProjectManager::ReleaseProjectFile() {
  if (mProjectFile == nullptr) return;
  // The member is emptied before the reference is given up, so mProjectFile never points at a file
  // this manager has released. Calling this again is harmless.
  CFile* file = mProjectFile;
  mProjectFile = nullptr;
  file->Release(this);
}

// mSavingFile is set only around DoSaveSelf, so the same accessor serves writing and reading: the
// new file during a save, the bound project file at other times.
CFile* CProjectManager::GetProjectFile() const { return mSavingFile != nullptr ? mSavingFile : mProjectFile; }

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CProjectManager::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kProjectCmd_Save:
      return static_cast<SInt16>(DoSave());
    case kProjectCmd_SaveAs:
      return static_cast<SInt16>(DoSaveAs());
    case kProjectCmd_SaveACopyAs:
      return static_cast<SInt16>(DoSaveACopyAs());
    case kProjectCmd_Revert:
      return static_cast<SInt16>(AskConfirmRevert());
    case kProjectCmd_Open:
      return static_cast<SInt16>(DoLoad(nullptr));
    case kProjectCmd_OpenFile:
      // The parameter must point to an FSRef. A null one makes DoLoad ask the user, just as
      // kProjectCmd_Open does.
      return static_cast<SInt16>(DoLoad(static_cast<FSRef*>(ioParam)));
    case kProjectCmd_New:
      return static_cast<SInt16>(DoNew());
    case kProjectCmd_Close:
      return static_cast<SInt16>(DoClose());
    default:
      return CManager::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Queries and settings

Boolean CProjectManager::canRevert() { return mProjectFile != nullptr; }

Boolean CProjectManager::IsProjectDirty() { return mDirty; }

void CProjectManager::SetProjectDirty(unsigned char inDirty) { mDirty = inDirty != 0; }

// Goes through the virtual SetProjectDirty, so a subclass that overrides that one method sees the
// flag being cleared as well as set.
void CProjectManager::ClearDirtyFlag() { SetProjectDirty(false); }

// The caller owns the string in either case and must release it; the dialog methods here do so
// with ReleaseString. The default name also serves when the file cannot give its name.
CFStringRef CProjectManager::GetDescriptor() {
  if (mProjectFile != nullptr) {
    if (CFStringRef name = mProjectFile->GetFileName()) return name;
  }
  return CFStringCreateWithCString(kCFAllocatorDefault, "Untitled.prj", kCFStringEncodingMacRoman);
}

SInt16 CProjectManager::GetProjectSpecifier(FSRef* outRef) {
  if (outRef == nullptr) return kResultBadValue;
  if (mProjectFile == nullptr) return kProjectNoFile;
  return mProjectFile->GetSpecifier(outRef);
}

Boolean CProjectManager::SupportFileIdentifiedByDotExtension(CFStringRef inName) {
  // "Song.prj" passes; "Song.PRJ" and a null name do not.
  return inName != nullptr && CFStringHasSuffix(inName, CFSTR(".prj"));
}

Boolean CProjectManager::SupportFileIdentifiedByOSType(UInt32 inFileType) {
  // The type is copied once per manager. A later SetProjectFileType therefore changes what saves
  // write but not what this filter accepts.
  if (!mFilterFileTypeRead) {
    mFilterFileType = sProjectFileType;
    mFilterFileTypeRead = true;
  }
  return inFileType == mFilterFileType;
}

SInt32 CProjectManager::DoCloseAll() { return 0; }
// A 0 from here counts as success: SaveProjectInto then goes on to finish the file and put it in
// place, even though nothing was written.
SInt32 CProjectManager::DoSaveSelf() { return 0; }
SInt32 CProjectManager::DoLoadSelf() { return 0; }

// ---------------------------------------------------------------------------------------------------
// Clients

SInt16 CProjectManager::AddProjectClient(CProjectClient* inClient) {
  SetProjectDirty(true);
  if (inClient == nullptr) return kResultBadValue;
  // A client is listed by one manager at a time.
  if (inClient->mProjectManager != nullptr && inClient->mProjectManager != this)
    inClient->mProjectManager->RemoveProjectClient(inClient);
  // The search keeps each client listed once, which lets RemoveProjectClient erase a single entry
  // and be done.
  if (std::find(mClients.begin(), mClients.end(), inClient) == mClients.end()) {
    try {
      mClients.push_back(inClient);
    } catch (const std::bad_alloc&) {
      // The client has already left any other manager by now, so after a failed add it belongs to
      // none.
      inClient->mProjectManager = nullptr;
      return kResultRefused;
    }
  }
  inClient->mProjectManager = this;
  return 0;
}

SInt16 CProjectManager::RemoveProjectClient(CProjectClient* inClient) {
  SetProjectDirty(true);
  if (mClients.empty()) return kResultNoClients;
  // Clients are compared by address alone, and inClient is dereferenced only after it was found,
  // so a null or unlisted pointer is answered with a code.
  const auto found = std::find(mClients.begin(), mClients.end(), inClient);
  if (found == mClients.end()) return kResultClientNotListed;
  mClients.erase(found);
  if (inClient->mProjectManager == this) inClient->mProjectManager = nullptr;
  return 0;
}

SInt16 CProjectManager::RemoveAllProjectClients() {
  SetProjectDirty(true);
  // The links are cleared directly. Calling RemoveProjectClient here would erase from mClients
  // while the loop walks it.
  for (CProjectClient* client : mClients) {
    if (client->mProjectManager == this) client->mProjectManager = nullptr;
  }
  mClients.clear();
  return 0;
}

CProjectClient* CProjectManager::GetProjectClient(UInt32 inIndex) const {
  // Index 1 is mClients[0]; with three clients, 0 and 4 both give null. Zero needs its own test
  // because the unsigned inIndex - 1 would wrap around.
  if (inIndex == 0 || inIndex > mClients.size()) return nullptr;
  return mClients[inIndex - 1];
}

// ---------------------------------------------------------------------------------------------------
// Saving

SInt32 CProjectManager::SaveProjectInto(const FSRef& inTarget, ReplaceFailure inReplaceAlert) {
  // The save's stream names the target, so that DoSaveSelf sees the project's name, while its data
  // fork is the new file's.
  CSaveFile* file = nullptr;
  try {
    file = new CSaveFile(&inTarget);
  } catch (const std::bad_alloc&) {
    return static_cast<SInt16>(err_NilPointer);
  }
  // The new file gets its type and creator when it is created, as it will take the place of the
  // target.
  const FSCatalogInfo info = CFile::FinderCatalogInfo(sProjectFileType, kProjectCreator);
  SInt32 result = file->BeginSave(kFSCatInfoFinderInfo, &info, false);
  if (result != noErr) {
    ReportSaveFailure(result);
  } else {
    mSavingFile = file;
    // The order is BeginSave, DoSaveSelf, EndWriting, PutInPlace, and a failure at one step skips
    // the rest, so the target is replaced only by a finished file. A throw from DoSaveSelf arrives
    // as a code, which lets mSavingFile be reset in either case. Its failure is not reported here,
    // since the subclass shows it.
    result = CatchAsResult([&] { return DoSaveSelf(); });
    mSavingFile = nullptr;
    if (result == noErr) {
      result = file->EndWriting();
      if (result != noErr) {
        ReportSaveFailure(result);
      } else {
        // a file the program holds open is not replaced (fBsyErr)
        result = file->PutInPlace();
        if (result != noErr) {
          if (inReplaceAlert == ReplaceFailure::ShowReplaceFailure)
            CAppError::DoErrorByID(kGeneralErrorsList, kCannotReplaceItem, result, false);
          else
            ReportSaveFailure(result);
        }
      }
    }
  }
  file->Release(this);  // a save that did not complete takes its new file with it
  return result;
}

SInt32 CProjectManager::DoSave() {
  // A project without a file asks where it goes, as Save As does.
  if (mProjectFile == nullptr) return DoSaveAs();
  FSRef target;
  SInt32 result = mProjectFile->GetSpecifier(&target);
  // The dirty flag goes only after the new contents are in place; after a failure the project
  // still counts as changed.
  if (result == noErr) result = SaveProjectInto(target, ReplaceFailure::ShowSaveFailure);
  if (result == noErr) ClearDirtyFlag();
  // While DoClose has its question open, the result is also left here, because DoClose reads it to
  // learn whether the save chosen there worked.
  if (mInSaveQuestion) mSaveResultInQuestion = result;
  return result;
}

// Yields an FSRef, which can only refer to an existing item, so a new target is first created
// empty. outCreated tells the caller whether it may delete the target after a failure: true only
// for a file made here, never for one the user already had.
SInt32 CProjectManager::PrepareTarget(CFURLRef inURL, bool inReplacing, FSRef* outTarget, bool* outCreated) {
  *outCreated = false;
  if (inReplacing) {
    // The file stays as it is until the new contents replace it.
    ThrowIfNot_(CFURLGetFSRef(inURL, outTarget), err_AssertFailed);
    FSCatalogInfo info;
    SInt32 result = FSGetCatalogInfo(outTarget, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr);
    // Folders and files with an open fork are refused before anything is written. The open fork
    // gets the same code, fBsyErr, that PutInPlace gives for a file in use.
    if (result == noErr && (info.nodeFlags & kFSNodeIsDirectoryMask)) result = notAFileErr;
    if (result == noErr && (info.nodeFlags & kFSNodeForkOpenMask)) result = fBsyErr;
    if (result != noErr) CAppError::DoErrorByID(kGeneralErrorsList, kCannotReplaceItem, result, false);
    return result;
  }
  // An existing file of that name is never overwritten without the user's consent.
  const SInt16 result = CFile::CreateFileUsingCFURL(outTarget, inURL, sProjectFileType, kProjectCreator, false);
  if (result == noErr) *outCreated = true;
  return result;
}

SInt32 CProjectManager::DoSaveAs(CFURLRef inURL, bool inReplacing) {
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    ThrowIfNil_(inURL);
    // If a later step fails, mProjectFile stays null, and the next DoSave asks for a place again
    // and does not write to the former file.
    ReleaseProjectFile();  // from here on the project has no file until the new one is bound
    FSRef target;
    bool created = false;
    SInt32 step = PrepareTarget(inURL, inReplacing, &target, &created);
    if (step != noErr) Throw_(step);
    try {
      // Bound before the save runs, so GetDescriptor and GetProjectSpecifier already answer for
      // the new file while DoSaveSelf writes.
      mProjectFile = new CFile(&target);
    } catch (const std::bad_alloc&) {
      // The handler removes the empty file and rethrows, leaving the outer CatchAsResult to make a
      // result code of it.
      if (created) FSDeleteObject(&target);
      throw;
    }
    step = SaveProjectInto(target, inReplacing ? ReplaceFailure::ShowReplaceFailure : ReplaceFailure::ShowSaveFailure);
    if (step != noErr) {
      // A file made for this save and left empty goes again; the project stays without a file.
      ReleaseProjectFile();
      if (created) FSDeleteObject(&target);
      Throw_(step);
    }
    ClearDirtyFlag();
    return 0;
  });
  if (result != 0) DoErrorDebug("Error into CProjectManager::DoSaveAs", result);
  return result;
}

// Follows DoSaveAs but leaves mProjectFile alone: while the copy is written, GetProjectFile gives
// the copy, whereas GetDescriptor still names the project's own file.
SInt32 CProjectManager::DoSaveACopyAs(CFURLRef inURL, bool inReplacing) {
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    ThrowIfNil_(inURL);
    FSRef target;
    bool created = false;
    SInt32 step = PrepareTarget(inURL, inReplacing, &target, &created);
    if (step != noErr) Throw_(step);
    step = SaveProjectInto(target, inReplacing ? ReplaceFailure::ShowReplaceFailure : ReplaceFailure::ShowSaveFailure);
    if (step != noErr) {
      if (created) FSDeleteObject(&target);
      Throw_(step);
    }
    return 0;
  });
  if (result != 0) DoErrorDebug("Error into CProjectManager::DoSaveACopyAs", result);
  return result;
}

SInt32 CProjectManager::DoSaveAs() {
  CFileDialogService* dialogs = CFileDialogService::Get();
  if (dialogs == nullptr) {
    DoErrorDebug("CProjectManager::DoSaveAs: no file dialogs", unimpErr);
    return unimpErr;
  }
  CFStringRef name = GetDescriptor();
  // The call is wrapped so that a throw from the dialog still reaches the release of the name
  // below.
  const SInt32 result = CatchAsResult([&] {
    return dialogs->AskPutFile(name, sProjectFileType, NavDoSaveAsCallback, nullptr, this, nullptr, nullptr, nullptr,
                               nullptr);
  });
  ReleaseString(name);
  return result;
}

SInt32 CProjectManager::DoSaveACopyAs() {
  CFileDialogService* dialogs = CFileDialogService::Get();
  if (dialogs == nullptr) {
    DoErrorDebug("CProjectManager::DoSaveACopyAs: no file dialogs", unimpErr);
    return unimpErr;
  }
  CFStringRef name = GetDescriptor();
  const SInt32 result = CatchAsResult([&] {
    return dialogs->AskPutFile(name, sProjectFileType, NavDoSaveACopyAsCallback, nullptr, this, nullptr, nullptr,
                               nullptr, nullptr);
  });
  ReleaseString(name);
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Loading, reverting, closing

void CProjectManager::ReportLoadFailure(SInt32 inCode) {
  // These two codes are matched before the lookup by code, so they get their fixed project
  // messages: 5924 gives item 2 and 5925 gives item 7. Other codes fall back to item 2 only when
  // they have no text of their own.
  if (inCode == kProjectDataTypeMismatch) {
    CAppError::DoErrorByID(kProjectErrorsList, kCannotOpenItem, inCode, false);
  } else if (inCode == kResultProjectDataNewerVersion) {
    CAppError::DoErrorByID(kProjectErrorsList, kNewerVersionItem, inCode, false);
  } else if (!CAppError::DoErrorByCode(inCode, false)) {
    CAppError::DoErrorByID(kProjectErrorsList, kCannotOpenItem, inCode, false);
  }
}

SInt32 CProjectManager::DoLoad(FSRef* inFile) {
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    // The present project is closed before the file is chosen, so a cancelled choice leaves no
    // project open. If closing fails, nothing is loaded.
    SInt32 step = DoClose();
    if (step != noErr) Throw_(step);
    FSRef file;
    if (inFile == nullptr) {
      CFileDialogService* dialogs = CFileDialogService::Get();
      if (dialogs == nullptr) Throw_(unimpErr);
      step = dialogs->ModalAskChooseOneFile(&file, NavNavSupportFileByOSTypeCallback,
                                            NavNavSupportFileByDotExtCallback, this, nullptr, nullptr, nullptr,
                                            nullptr);
      if (step != noErr) Throw_(step);
    } else {
      // Read only after DoClose has released the project file, so inFile must not point into that
      // file object. DoRevert passes a local copy for this reason.
      file = *inFile;
    }
    ReleaseProjectFile();
    mProjectFile = new CFile(&file);
    // Read-only: a load never changes the file, whatever it holds.
    step = mProjectFile->OpenDataFork(fsRdPerm);
    if (step != noErr) Throw_(step);
    // Caught separately so that the data fork is closed before a failure is passed on.
    step = CatchAsResult([&] { return DoLoadSelf(); });
    mProjectFile->CloseDataFork();
    if (step != noErr) Throw_(step);
    // Clients that join during DoLoadSelf set the dirty flag through AddProjectClient, so it is
    // cleared after the load and not before.
    ClearDirtyFlag();
    return 0;
  });
  if (result != 0) {
    if (mProjectFile != nullptr) mProjectFile->CloseDataFork();
    ReportLoadFailure(result);
  }
  return result;
}

SInt32 CProjectManager::DoRevert() {
  if (mProjectFile == nullptr) return 0;
  // The close at the start of the load deletes the file object: the load works on a copy.
  FSRef file;
  const SInt16 result = mProjectFile->GetSpecifier(&file);
  if (result != noErr) return result;
  return DoLoad(&file);
}

SInt32 CProjectManager::AskConfirmRevert() {
  CFileDialogService* dialogs = CFileDialogService::Get();
  if (dialogs == nullptr) return 0;
  CFStringRef name = GetDescriptor();
  const SInt32 result = CatchAsResult([&] { return dialogs->AskDiscardChanges(name, NavDoRevertCallback, nullptr, this); });
  ReleaseString(name);
  if (result != 0) DoErrorDebug("Error into CProjectManager::AskConfirmRevert", result);
  return result;
}

// A successful close leaves no file and a clear dirty flag, the state of an untitled project, so
// nothing more is needed here.
SInt32 CProjectManager::DoNew() { return DoClose(); }

// With both flags zero the save question is skipped, and DoCloseAll runs even when the project is
// dirty.
SInt32 CProjectManager::DoClose() { return DoClose(0, 0); }

SInt32 CProjectManager::DoClose(unsigned char inAsk, unsigned char inQuitting) {
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    if (inAsk != 0 && mProjectFile != nullptr && IsProjectDirty()) {
      CFileDialogService* dialogs = CFileDialogService::Get();
      if (dialogs == nullptr) Throw_(unimpErr);
      CFStringRef name = GetDescriptor();
      // Lets a DoSave made while the question is open record its result. Both members are set
      // before the dialog is called, so a result from an earlier question cannot leak in.
      mInSaveQuestion = true;
      mSaveResultInQuestion = 0;
      SInt32 answer = CatchAsResult([&] {
        return dialogs->AskSaveChanges(inQuitting, name, false, NavDoSaveCallback, NavDoCloseCallback, nullptr, this,
                                       nullptr, nullptr, nullptr, nullptr);
      });
      mInSaveQuestion = false;
      ReleaseString(name);
      // A save chosen in the question that failed keeps the project open, as a cancel does.
      if (answer == noErr) answer = mSaveResultInQuestion;
      if (answer != noErr) Throw_(answer);
    } else {
      const SInt32 closed = DoCloseAll();
      if (closed != noErr) Throw_(closed);
    }
    // Comes after DoCloseAll because clients that leave during the closing mark the project dirty
    // again.
    ClearDirtyFlag();
    ReleaseProjectFile();
    return 0;
  });
  if (result != 0) DoErrorDebug("Error into CProjectManager::DoClose", result);
  return result;
}
