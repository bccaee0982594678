/*
 * Implements the base document: its window, name, closing, undo history and undo drawer. Every
 * document enters a shared static list when constructed and leaves it when destroyed; name
 * searches and the application's quit check walk that list. Commands arrive in ObeyCommand, and
 * those it does not know go on to the application. The document owns its undo manager, its drawer
 * and its extension string, and disposes of its window. Closing ends in delete this, so callers
 * must not use the document after a successful close.
 */
#include "Application/Documents/CDocument.h"

#include "Application/Documents/CXDocWindow.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"

TPPArray<CDocument*> CDocument::sDocumentList;

namespace {

// The drawer's place on the document window: the left edge, flush at the top, 16 px short of the bottom.
constexpr UInt32 kUndoDrawerEdge = 2;
constexpr float kUndoDrawerLeadingOffset = 0.0f;
constexpr float kUndoDrawerTrailingOffset = 16.0f;

// A retained string: the string itself, or a new empty one for null.
CFStringRef RetainedOrEmpty(CFStringRef inText) {
  if (inText == nullptr) return CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
  CFRetain(inText);
  return inText;
}

}  // namespace

// The extension starts as an empty string and not null, because GetDefaultFileName and
// NameDocWindow take its length without a null test.
CDocument::CDocument() : LModelObject(cDocument), mFileNameExt(RetainedOrEmpty(nullptr)) { sDocumentList.AddItem(this); }

CDocument::~CDocument() {
  // The drawer goes before the two things it depends on: the undo manager whose history it lists
  // and the window it is docked on.
  mUndoRedoWnd.reset();
  delete mUndoRedoManager;
  mUndoRedoManager = nullptr;
  // The window's destructor unregisters it from this document, which forgets it.
  if (CXDocWindow* window = mWindow) CXDocWindow::Dispose(window);
  mWindow = nullptr;
  if (mFileNameExt != nullptr) CFRelease(mFileNameExt);
  sDocumentList.Remove(this);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

SInt32 CDocument::UnregisterCaller(void* inCaller) {
  // The window calls this as it is destroyed. Clearing mWindow keeps later calls such as Show or
  // GetWindow from reaching a dead window; any other caller changes nothing.
  if (inCaller != nullptr && inCaller == mWindow) {
    // The drawer lives on the window: it goes first.
    mUndoRedoWnd.reset();
    mWindow = nullptr;
  }
  return 0;
}

Boolean CDocument::ObeyCommand(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case 'rvrt':
      AskConfirmRevert();
      return true;
    case 'clos':
      DoAttemptClose(false);  // the document may be gone from here on
      return true;
    case 'open':
      DoOpen();
      return true;
    case 'save':
      DoSave();
      return true;
    case 'svas':
      DoSaveAs();
      return true;
    default:
      // The application's status becomes a Boolean again: anything but noErr, including the error
      // for having no application, means the command was not obeyed.
      return CXApplication::ProcessCommandByApp(inCommand, ioParam) == noErr;
  }
}

Boolean CDocument::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean&, Str255) {
  switch (inCommand) {
    case 'quit':
      // False hands the question on. The document answers for quit only to disable it while its
      // own commands are locked.
      if (!AreCmdsLocked()) return false;  // the application decides
      outEnabled = false;
      return true;
    case 'clos':
    case 'open':
    case 'svas':
      outEnabled = SetOutEnableTrue();
      return true;
    case 'save':
    case 'rvrt':
      // An unmodified document still answers true, but leaves outEnabled as the caller set it.
      if (IsModified()) outEnabled = SetOutEnableTrue();
      return true;
    default:
      return false;
  }
}

// Despite its name this answers false while commands are locked, so a lock disables close, open
// and save as in the menus.
Boolean CDocument::SetOutEnableTrue() { return !AreCmdsLocked(); }

void CDocument::LockCmds() { CCommandHandler::LockCmds(); }

void CDocument::UnlockCmds() { CCommandHandler::UnlockCmds(); }

// ---------------------------------------------------------------------------------------------------------
// The window

WindowRef CDocument::GetWindow() const { return mWindow != nullptr ? mWindow->GetWindowRef() : nullptr; }

Boolean CDocument::WindowIsSelected() { return mWindow != nullptr && mWindow->IsSelected(); }

Boolean CDocument::IsDocWndSelected() { return WindowIsSelected(); }

Boolean CDocument::IsDocWndVisible() { return mWindow != nullptr && mWindow->IsVisible(); }

void CDocument::Show() {
  if (mWindow == nullptr) return;
  if (!mWindow->IsVisible()) mWindow->Show();
  // Selecting happens even when the window is visible already, which is how MakeCurrent brings an
  // open document forward.
  mWindow->Select();
}

void CDocument::MakeCurrent() { Show(); }

void CDocument::Hide() {
  if (mWindow != nullptr) mWindow->Hide();
}

void CDocument::HideDocumentWindow() { Hide(); }

OSStatus CDocument::RepositionWindow(bool inRelativeToFront) {
  if (mWindow == nullptr) return noErr;
  if (inRelativeToFront) {
    // The leading :: is needed: without it the name would find this member function and not the
    // toolbox call.
    return ::RepositionWindow(mWindow->GetWindowRef(), ActiveNonFloatingWindow(), kWindowCascadeOnParentWindow);
  }
  return ::RepositionWindow(mWindow->GetWindowRef(), nullptr, kWindowCascadeOnMainScreen);
}

Boolean CDocument::IsModified() { return false; }

void CDocument::SetModified(Boolean) {}

CFStringRef CDocument::GetDescriptor() {
  // The caller owns the string it gets and must release it, as FindNamedDocumentExcept and
  // GetDescriptorAsPString do. Without a window or a title it is a new empty string.
  CFStringRef title = mWindow != nullptr ? mWindow->GetDescriptor() : nullptr;
  if (title != nullptr) return title;
  return CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
}

unsigned char* CDocument::GetDescriptorAsPString(Str255 outName) {
  // Emptied first, so that a missing name leaves a valid empty Pascal string.
  outName[0] = 0;
  CFStringRef name = GetDescriptor();
  if (name != nullptr) {
    cx_text::CopyToStr255(name, outName);
    CFRelease(name);
  }
  return outName;
}

// The answer carries its own reference, which the caller releases.
CFStringRef CDocument::GetFileNameExt() { return RetainedOrEmpty(mFileNameExt); }

void CDocument::SetFileNameExt(CFStringRef inExtension) {
  // The new string is retained before the old one is released, so passing the string already held
  // does not destroy it in between.
  CFStringRef extension = RetainedOrEmpty(inExtension);
  if (mFileNameExt != nullptr) CFRelease(mFileNameExt);
  mFileNameExt = extension;
}

CFStringRef CDocument::GetDefaultFileName() {
  CFStringRef name = GetDescriptor();
  if (name == nullptr) return nullptr;
  // With the extension ".aif", "Mix" becomes "Mix.aif" and "Mix.aif" stays as it is. An empty
  // extension adds nothing.
  if (CFStringGetLength(mFileNameExt) == 0 || CFStringHasSuffix(name, mFileNameExt)) return name;
  CFMutableStringRef withExtension = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, name);
  CFRelease(name);
  if (withExtension == nullptr) return nullptr;
  CFStringAppend(withExtension, mFileNameExt);
  return withExtension;
}

UInt32 CDocument::GetFileType() const { return '****'; }

Boolean CDocument::SupportFileIdentifiedByDotExtension(CFStringRef) { return false; }

Boolean CDocument::SupportFileIdentifiedByOSType(UInt32) { return false; }

CFArrayRef CDocument::GetNavFilterTypeIdentifiers() { return nullptr; }

Boolean CDocument::UsesFileSpec(const FSSpec&) { return false; }

SInt32 CDocument::NameDocWindow(CFStringRef inName) {
  if (mWindow == nullptr || inName == nullptr) return 0;
  const CFIndex extensionLength = CFStringGetLength(mFileNameExt);
  // The name must be longer than the extension, so a name that consists of ".aif" alone is kept
  // whole and the base is never empty through stripping.
  const bool hadExtension =
      extensionLength > 0 && CFStringGetLength(inName) > extensionLength && CFStringHasSuffix(inName, mFileNameExt);
  CFStringRef base = hadExtension ? CFStringCreateWithSubstring(
                                        kCFAllocatorDefault, inName,
                                        CFRangeMake(0, CFStringGetLength(inName) - extensionLength))
                                  : CFStringCreateCopy(kCFAllocatorDefault, inName);
  if (base == nullptr) return 0;
  CFStringRef candidate = CFStringCreateCopy(kCFAllocatorDefault, base);
  // The document's own title never counts against it: naming it again keeps the name.
  for (SInt32 n = 2; candidate != nullptr && FindNamedDocumentExcept(candidate, this) != nullptr; ++n) {
    CFRelease(candidate);
    // Counting starts at 2 and always from the base: with no extension set and "Take" and "Take 2"
    // in use by other documents, the candidates run "Take", "Take 2", "Take 3", and not "Take 2
    // 3".
    candidate = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ %d"), base, static_cast<int>(n));
  }
  CFRelease(base);
  if (candidate == nullptr) return 0;
  if (hadExtension) {
    CFMutableStringRef withExtension = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, candidate);
    CFRelease(candidate);
    if (withExtension == nullptr) return 0;
    CFStringAppend(withExtension, mFileNameExt);
    candidate = withExtension;
  }
  // Reached only with a complete name; each failed string creation above returns 0 and leaves the
  // title unchanged.
  mWindow->SetDescriptor(candidate);
  CFRelease(candidate);
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// The document list

Boolean CDocument::DoExistDocumentWithCmdsLocked() {
  // Positions in the list start at 1, so the last one equals the count.
  for (UInt32 i = 1; i <= sDocumentList.GetCount(); ++i) {
    CDocument* document = nullptr;
    if (sDocumentList.FetchItemAt(static_cast<ArrayIndexT>(i), document) && document->AreCmdsLocked()) return true;
  }
  return false;
}

CDocument* CDocument::FindNamedDocument(CFStringRef inName) { return FindNamedDocumentExcept(inName, nullptr); }

CDocument* CDocument::FindNamedDocumentExcept(CFStringRef inName, const CDocument* inLeftOut) {
  if (inName == nullptr) return nullptr;
  for (UInt32 i = 1; i <= sDocumentList.GetCount(); ++i) {
    CDocument* document = nullptr;
    // The left-out document is skipped by identity, not by name. Null leaves none out, which is
    // how FindNamedDocument searches them all.
    if (!sDocumentList.FetchItemAt(static_cast<ArrayIndexT>(i), document) || document == inLeftOut) continue;
    CFStringRef descriptor = document->GetDescriptor();
    // Compare option 0 makes the match exact, so "Mix" and "mix" are different names.
    const bool equal = descriptor != nullptr && CFStringCompare(descriptor, inName, 0) == kCFCompareEqualTo;
    if (descriptor != nullptr) CFRelease(descriptor);
    if (equal) return document;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Closing

SInt32 CDocument::DoAttemptClose(Boolean inForce) {
  // Permission is asked before anything is torn down, so a refusal leaves the document fully
  // usable. This class always grants it; an override can ask the user and honour the force flag.
  if (!AskPermissionToClose(inForce)) return userCanceledErr;
  return DoClose();
}

Boolean CDocument::AskPermissionToClose(Boolean) { return true; }

SInt32 CDocument::DoClose() {
  // Receivers are told while the document is still whole, since the message carries its pointer.
  // After the delete no member may be touched, so the answer is a constant.
  BroadcastMessageToReceivers(kMsg_DocumentClosing, this);
  delete this;
  return noErr;
}

SInt32 CDocument::DoSave() { return noErr; }

SInt32 CDocument::DoSaveWithPermission(bool) { return noErr; }

// ---------------------------------------------------------------------------------------------------------
// Activation

SInt32 CDocument::Activated() {
  // The flag is set only by Deactivated, so a drawer that was closed before the switch stays
  // closed. Clearing it makes the reopening happen once per hide.
  if (mUndoRedoWnd != nullptr && mUndoRedoWndWasOpen) {
    mUndoRedoWnd->Show();
    mUndoRedoWndWasOpen = false;
  }
  return 0;
}

SInt32 CDocument::Deactivated() {
  if (mUndoRedoWnd != nullptr && mUndoRedoWnd->ShouldHideOnDeactivated()) {
    // The visibility has to be noted before Hide, because afterwards it would read false and the
    // drawer would not come back.
    mUndoRedoWndWasOpen = IsUndoRedoWindowVisible();
    if (mUndoRedoWndWasOpen) mUndoRedoWnd->Hide();
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Undo

Boolean CDocument::HasUndoRedoManager() { return mUndoRedoManager != nullptr; }

SInt32 CDocument::InitUndoRedoManager() {
  try {
    delete mUndoRedoManager;
    // Cleared before the new manager is made: if that throws, the destructor would otherwise
    // delete the old one a second time.
    mUndoRedoManager = nullptr;
    mUndoRedoManager = new CUndoRedoManager();
    return mUndoRedoManager->Initialize();
  } catch (const std::bad_alloc&) {
    return err_NilPointer;
  } catch (const LException& e) {
    return e.GetErrorCode();
  }
}

SInt32 CDocument::Undo() {
  const SInt32 result =
      mUndoRedoManager != nullptr ? SInt32{mUndoRedoManager->DoCommand(kUndoRedoCmd_Undo, nullptr)} : SInt32{kResultMissingObject};
  // A missing manager is reported to the user like a failed undo, with kResultMissingObject as its
  // code.
  if (result != noErr) ::DoErrorByID(kEditErrorsListID, kEditErrorUndoItem, result, false);
  return result;
}

SInt32 CDocument::Redo() {
  const SInt32 result =
      mUndoRedoManager != nullptr ? SInt32{mUndoRedoManager->DoCommand(kUndoRedoCmd_Redo, nullptr)} : SInt32{kResultMissingObject};
  if (result != noErr) ::DoErrorByID(kEditErrorsListID, kEditErrorRedoItem, result, false);
  return result;
}

SInt32 CDocument::ClearUndoHistory() {
  if (mUndoRedoManager == nullptr) {
    ::DoErrorByID(kEditErrorsListID, kEditErrorUndoItem, kResultMissingObject, false);
    return kResultMissingObject;
  }
  mUndoRedoManager->DoCommand(kUndoRedoCmd_Clear, nullptr);
  return noErr;
}

SInt32 CDocument::AddUndoRedoAction(CUndoRedoAction* inAction) {
  // A document without a history is not an error: the edit goes on without being recorded, and the
  // action is left untouched with the caller. PrepareUndo and DisposeUndoRedoAction also answer
  // noErr then.
  if (mUndoRedoManager == nullptr) return noErr;
  UndoRedoActionRecord record;
  record.action = inAction;
  return mUndoRedoManager->DoCommand(kUndoRedoCmd_AddAction, &record);
}

SInt32 CDocument::PrepareUndo(CUndoRedoAction** ioAction, CFStringRef inName) {
  return mUndoRedoManager != nullptr ? SInt32{mUndoRedoManager->PrepareUndo(ioAction, inName)} : SInt32{noErr};
}

SInt32 CDocument::DisposeUndoRedoAction(CUndoRedoAction** ioAction) {
  return mUndoRedoManager != nullptr ? SInt32{mUndoRedoManager->DisposeUndoRedoAction(ioAction)} : SInt32{noErr};
}

Boolean CDocument::CanUndo() { return mUndoRedoManager != nullptr && mUndoRedoManager->CanUndo(); }

Boolean CDocument::CanRedo() { return mUndoRedoManager != nullptr && mUndoRedoManager->CanRedo(); }

void CDocument::GetUndoString(Str255 outText) {
  // Without a manager the buffer is not written, so the caller should fill it beforehand.
  if (mUndoRedoManager != nullptr) mUndoRedoManager->GetUndoString(outText);
}

void CDocument::GetRedoString(Str255 outText) {
  if (mUndoRedoManager != nullptr) mUndoRedoManager->GetRedoString(outText);
}

Boolean CDocument::IsUndoRedoWindowVisible() { return mUndoRedoWnd != nullptr && mUndoRedoWnd->IsVisible(); }

SInt32 CDocument::CreateUndoRedoWindow() {
  // Having no window or having a drawer already counts as success, so repeated calls make no
  // second drawer.
  if (mWindow == nullptr || mUndoRedoWnd != nullptr) return noErr;
  if (mUndoRedoManager == nullptr) return err_NilPointer;
  std::unique_ptr<CAppUndoDrawer> drawer = CAppSeams::MakeUndoDrawer(mWindow, kUndoDrawerEdge);
  // Null comes back when no maker is installed or the maker could not build a drawer; the document
  // then stays without one.
  if (drawer == nullptr) return err_NilPointer;
  SInt32 result = drawer->SetDrawerOffsets(kUndoDrawerLeadingOffset, kUndoDrawerTrailingOffset);
  mUndoRedoWnd = std::move(drawer);
  // The move has emptied the local pointer, so the call goes through the member. The drawer gets
  // the manager as a plain pointer, and the document keeps ownership of it.
  if (result == noErr) result = mUndoRedoWnd->Initialize(mUndoRedoManager);
  return result;
}
