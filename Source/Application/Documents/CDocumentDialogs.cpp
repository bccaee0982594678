// The document's file dialogs: each brings the document's window to the front and runs as a sheet on it,
// or application-modal for a document without a window; the document is the dialogs' client.
#include <new>

#include "Application/Documents/CDocument.h"
#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/MacErrors.h"

namespace {

// The name the save dialogs give the program.
CFStringRef ClientName() { return CFSTR("Tessaphon"); }

}  // namespace

// Only a failed allocation gives null here. The nothrow form matters because the dialog methods
// below test the pointer and answer kResultMissingObject, where a plain new would throw past those
// tests.
CXNavFileUtilities* CDocument::NewNavFileUtilities() { return new (std::nothrow) CXNavFileUtilities(); }

SInt32 CDocument::DoOpen() {
  return CXReportFailures("CDocument::DoOpen", [&]() -> SInt32 {
    MakeCurrent();
    CXNavFileUtilities* dialog = NewNavFileUtilities();
    if (dialog == nullptr) return kResultMissingObject;
    // The dialog object is not deleted here even though the call has returned, because it deletes
    // itself when its dialog ends. The cast names the client base explicitly: with several bases,
    // that part's address need not be the document's own.
    return dialog->AskChooseOneFile(&CXFileNavigationClient::NavDoOpenCallback,
                                    &CXFileNavigationClient::NavNavSupportFileByOSTypeCallback,
                                    &CXFileNavigationClient::NavNavSupportFileByDotExtCallback, GetWindow(),
                                    static_cast<CXFileNavigationClient*>(this), nullptr, nullptr, nullptr, nullptr);
  });
}

// Saving and saving a copy share one dialog and differ only in the callback that receives the
// chosen file.
SInt32 CDocument::DoSaveAs() { return DoSaveAs(&CXFileNavigationClient::NavDoSaveAsCallback); }

SInt32 CDocument::DoSaveACopyAs() { return DoSaveAs(&CXFileNavigationClient::NavDoSaveACopyAsCallback); }

SInt32 CDocument::DoSaveAs(NavPutCallback inCallback) {
  // Refused before the window is brought forward or a dialog object is made, so a null callback
  // leaves nothing to undo.
  if (inCallback == nullptr) return err_NilPointer;
  return CXReportFailures("CDocument::DoSaveAs", [&]() -> SInt32 {
    MakeCurrent();
    CXNavFileUtilities* dialog = NewNavFileUtilities();
    if (dialog == nullptr) return kResultMissingObject;
    CFStringRef name = GetDefaultFileName();
    const SInt32 result = dialog->AskPutFile(name, GetFileType(), inCallback, GetWindow(),
                                             static_cast<CXFileNavigationClient*>(this), nullptr, ClientName(),
                                             nullptr, nullptr);
    // GetDefaultFileName returns a new string, so this method owes it one release, made only after
    // the dialog call has used it.
    if (name != nullptr) CFRelease(name);
    return result;
  });
}

SInt32 CDocument::AskSaveChanges(bool inQuitting, bool inCloseAfterSave) {
  return CXReportFailures("CDocument::AskSaveChanges", [&]() -> SInt32 {
    MakeCurrent();
    CXNavFileUtilities* dialog = NewNavFileUtilities();
    if (dialog == nullptr) return kResultMissingObject;
    CFStringRef name = GetDescriptor();
    // The question shows the plain descriptor, not the default file name with its extension. Both
    // outcomes are supplied as callbacks because a sheet answers after this method has returned;
    // only when quitting is the result the user's answer, for example -128 for Cancel.
    const SInt32 result = dialog->AskSaveChanges(
        inQuitting, name, inCloseAfterSave, &CXFileNavigationClient::NavDoSaveCallback,
        &CXFileNavigationClient::NavDoCloseCallback, GetWindow(), static_cast<CXFileNavigationClient*>(this), nullptr,
        nullptr, nullptr, nullptr);
    if (name != nullptr) CFRelease(name);
    // The quitting question has run to its end: its object is the caller's.
    if (inQuitting) delete dialog;
    // When quitting, the dialog object is already gone by now, so the result has to come from the
    // local copy. In the other case the object deletes itself, and a delete here would be a second
    // one.
    return result;
  });
}

SInt32 CDocument::AskConfirmRevert() {
  return CXReportFailures("CDocument::AskConfirmRevert", [&]() -> SInt32 {
    MakeCurrent();
    CXNavFileUtilities* dialog = NewNavFileUtilities();
    if (dialog == nullptr) return kResultMissingObject;
    CFStringRef name = GetDescriptor();
    // Only the question is put here; reverting is left to the callback. The revert Apple event
    // takes another way and calls DoRevert without coming through this dialog.
    const SInt32 result = dialog->AskDiscardChanges(name, &CXFileNavigationClient::NavDoRevertCallback, GetWindow(),
                                                    static_cast<CXFileNavigationClient*>(this));
    if (name != nullptr) CFRelease(name);
    return result;
  });
}
