// The editor document's saves under another name and its exports: each first step asks for the place
// through a dialog whose callback runs the second step, which writes through the sample's save commands
// (190 save as, 191 save a copy, 193 the selection as a new file) or, for the selection processed into a
// new file, through the save of the temporary file the processing filled. Every write goes through the file
// layer's save, which writes the new file under a hidden name beside its place and puts it there only
// when it is complete: a failed export leaves no partial file and the place as it was.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/FileDialogs/CXNavRawAudioFile.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CTransportUser.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/CPhysicalFile.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Text/CXString.h"
#include "Core/Utilities/CQTUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"

namespace {

constexpr UInt16 kLeftChannel = 0;
constexpr UInt16 kRightChannel = 1;
// The channel modes of the sample's command 193.
constexpr SInt16 kChannelsOfSelection = 0;
constexpr SInt16 kChannelsMono = 1;
constexpr SInt16 kChannelsStereo = 2;
// The kind of the audio save dialog that saves an open file under a new name.
constexpr SInt32 kSaveAsDialogKind = 0;
// The longest name given to one exported file before its extension and counter (bytes of UTF-8).
constexpr size_t kMaxExportNameBytes = 200;
// The counters tried for a free name in the export folder.
constexpr UInt32 kFreeNameLimit = 10000;
// The alert of a failure without a text of its own.
constexpr SInt32 kEditorErrorsListID = 12000;
constexpr SInt32 kEditorErrorItem = 1;
// The alert of a failed media export without a text of its own.
constexpr SInt32 kExportErrorsListID = 12001;
constexpr SInt32 kMediaExportFailedItem = 13;
// The application's command that opens an audio file (an FSRef) in an editor of its own.
constexpr SInt32 kAppCmdOpenAudioFile = 1203;

CFStringRef ClientName() { return CFSTR("Tessaphon"); }

// A new string: the text, or the empty string for none (a string function's null answer).
CFStringRef OrEmpty(CFStringRef inNew) { return inNew != nullptr ? inNew : CFStringCreateCopy(nullptr, CFSTR("")); }
CFStringRef EditorTable() { return CFSTR("Audio Editor"); }

// A new Core Foundation object, released when it goes.
template <class T>
struct Owned {
  T ref = nullptr;
  explicit Owned(T inRef) : ref(inRef) {}
  ~Owned() {
    if (ref != nullptr) CFRelease(ref);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};
using OwnedString = Owned<CFStringRef>;
using OwnedURL = Owned<CFURLRef>;

// A mutable copy of a new string (released here; null: the empty string).
CXString MutableName(CFStringRef inNew) {
  OwnedString held(OrEmpty(inNew));
  return CXString(held.ref, 0, kCFOwnershipCopy);
}

// A reference-counted object released when it goes.
template <class T>
struct Held {
  T* ptr = nullptr;
  explicit Held(T* inPtr) : ptr(inPtr) {}
  ~Held() {
    if (ptr != nullptr) ptr->Release(nullptr);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// A dialog that could not be shown calls none of its callbacks: its reference on what it carries (the
// selection, the processed file) goes here.
template <class T>
SInt32 ReleaseIfNotAsked(T* inCarried, SInt32 inAsked) {
  if (inAsked != noErr && inCarried != nullptr) inCarried->Release(nullptr);
  return inAsked;
}

// A dialog's cancel: the reference it carried as its user data goes.
template <class T>
SInt32 ReleaseCarried(SInt32* inUserData) {
  T* carried = reinterpret_cast<T*>(inUserData);
  if (carried == nullptr) return -1;
  carried->Release(nullptr);
  return noErr;
}

SInt32* AsUserData(CAudioSelection* inSelection) { return reinterpret_cast<SInt32*>(inSelection); }
CAudioSelection* SelectionOf(SInt32* inUserData) { return reinterpret_cast<CAudioSelection*>(inUserData); }

CAudioFileEditorDoc* EditorOf(CXFileNavigationClient* inClient) {
  return dynamic_cast<CAudioFileEditorDoc*>(inClient);
}

std::string UTF8Of(CFStringRef inText) {
  if (inText == nullptr) return {};
  const CFIndex length = CFStringGetLength(inText);
  const CFIndex size = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
  std::string text(size_t(size), '\0');
  if (!CFStringGetCString(inText, text.data(), size, kCFStringEncodingUTF8)) return {};
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

// A name from a file's data that can only name a file inside the folder it is written to: no "/", NUL
// or other control character, not "." or "..", no leading dot (a hidden file), bounded in length at a
// character boundary. An empty answer: the name cannot be used.
std::string SafeFileName(const std::string& inName) {
  std::string safe;
  for (unsigned char c : inName) safe += (c < 0x20 || c == 0x7F || c == '/' || c == '\\') ? '_' : char(c);
  const size_t first = safe.find_first_not_of(" .");
  if (first == std::string::npos) return {};
  safe.erase(0, first);
  if (safe.size() > kMaxExportNameBytes) {
    size_t cut = kMaxExportNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
  }
  while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
  return safe;
}

// A Pascal name of a marker or region (Mac OS Roman) as UTF-8.
std::string NameOfPascal(const unsigned char* inName) {
  if (inName == nullptr || inName[0] == 0) return {};
  OwnedString text(CFStringCreateWithBytes(nullptr, inName + 1, inName[0], kCFStringEncodingMacRoman, false));
  return UTF8Of(text.ref);
}

// The URL's folder as an FSRef; the folder must still be there.
SInt32 FolderOf(CFURLRef inFolder, FSRef* outFolder) {
  if (inFolder == nullptr) return err_NilPointer;
  if (!CFURLGetFSRef(inFolder, outFolder) || !CXFileUtilities::FSRefIsFolder(outFolder)) return dirNFErr;
  return noErr;
}

// Whether the URL names a file directly inside the folder.
bool IsInsideFolder(CFURLRef inFile, CFURLRef inFolder) {
  OwnedString file(CFURLCopyFileSystemPath(inFile, kCFURLPOSIXPathStyle));
  OwnedString folder(CFURLCopyFileSystemPath(inFolder, kCFURLPOSIXPathStyle));
  std::string path = UTF8Of(file.ref), base = UTF8Of(folder.ref);
  if (path.empty() || base.empty()) return false;
  if (base.back() != '/') base += '/';
  return path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
         path.find('/', base.size()) == std::string::npos;
}

// The folder's user data of the region and marker exports: the flag the dialog's callback passes on.
const SInt32 kFlagZero = 0;
const SInt32 kFlagOne = 1;
SInt32* FlagData(UInt8 inFlag) { return const_cast<SInt32*>(inFlag != 0 ? &kFlagOne : &kFlagZero); }
UInt8 FlagOf(SInt32* inUserData) { return inUserData != nullptr && *inUserData != 0 ? 1 : 0; }

// A file dialog of the class given that opens at the folder of the document's file, when it has one.
// Null when it cannot be made.
template <class Dialog>
Dialog* NewDialogAtFilesFolder(CAudioFileEditorDoc& inDoc) {
  auto* dialog = new (std::nothrow) Dialog();
  if (dialog == nullptr) return nullptr;
  FSRef file{}, folder{};
  if (inDoc.GetFileSpecifier(&file) == noErr && CXFileUtilities::FSRefGetParentFSRef(&file, &folder) == noErr)
    dialog->SetDefaultLocation(&folder);
  return dialog;
}

// The save dialog of a new file made from the document: it opens at the file's folder and proposes the name
// with the format's extension. Null when it cannot be made.
CXAudioFileFactoryUtilities* NewFileSaveDialog(CAudioFileEditorDoc& inDoc, const CAudioFilePrms& inFormat,
                                               CXString& ioName) {
  CAudioFileFactory::AddExtension(&ioName, inFormat.GetAudioFileType(), nullptr);
  return NewDialogAtFilesFolder<CXAudioFileFactoryUtilities>(inDoc);
}

}  // namespace

// ---- Save as and save a copy ----

SInt32 CAudioFileEditorDoc::DoSaveAs() { return AskSaveAs(false); }

SInt32 CAudioFileEditorDoc::AskSaveAs(bool inThenExport) {
  MakeCurrent();
  if (mSample == nullptr) return err_NilPointer;
  Held<CAudioFilePrms> prms(mSample->GetAudioFilePrms());
  if (prms.ptr == nullptr) return err_NilPointer;
  CXString name = MutableName(GetDescriptor());
  CXAudioFileFactoryUtilities* dialog = NewFileSaveDialog(*this, *prms.ptr, name);
  if (dialog == nullptr) return err_NilPointer;
  // The flag rides with the dialog: the media export that asked for the save goes on from its answer.
  return dialog->AskPutFile(kSaveAsDialogKind, prms.ptr, name, GetFileType(), &CXAFFactoryDoSaveAs, GetWindow(),
                            static_cast<CXFileNavigationClient*>(this), FlagData(inThenExport ? 1 : 0), ClientName(),
                            nullptr, nullptr);
}

SInt32 CAudioFileEditorDoc::DoSaveAs(CFURLRef inURL, bool inReplacing) {
  if (mSample == nullptr) return err_NilPointer;
  Held<CAudioFilePrms> prms(mSample->GetAudioFilePrms());
  if (prms.ptr == nullptr) return err_NilPointer;
  return DoSaveAs(inURL, inReplacing, prms.ptr);
}

SInt32 CAudioFileEditorDoc::DoSaveAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms) {
  if (mSample == nullptr) return err_NilPointer;
  const SInt32 saved = DoSaveAs(inURL, inReplacing, inPrms, kSampleCmd_SaveAs);
  if (saved != noErr) return saved;
  // The document is the new file's now: its history belonged to the old one.
  ClearUndoHistory();
  OwnedString name(mSample->GetName());
  if (name.ref != nullptr) NameDocWindow(name.ref);
  if (CXAudioFileEditorWnd* window = GetEditorWnd(); window != nullptr) {
    window->DoUpdateAudioFileInfo();
    window->Invalidate();
  }
  return noErr;
}

SInt32 CAudioFileEditorDoc::DoSaveACopyAs(CFURLRef inURL, bool inReplacing) {
  return DoSaveAs(inURL, inReplacing, nullptr, kSampleCmd_SaveACopyAs);
}

SInt32 CAudioFileEditorDoc::DoSaveAs(CFURLRef inURL, bool, CAudioFilePrms* inPrms, SInt32 inSampleCommand) {
  // The replace flag is the dialog's confirmation; the file layer's save replaces only a file that no
  // document holds (another document's file, or this one's for a copy, is refused).
  if (mSample == nullptr || inURL == nullptr) return err_NilPointer;
  if (inSampleCommand == kSampleCmd_SaveAs) {
    CAudioSample::SaveAsCmdStruct save{inURL, inPrms};
    return SendToSample(kSampleCmd_SaveAs, &save);
  }
  if (inSampleCommand == kSampleCmd_SaveACopyAs) {
    CAudioSample::SaveCopyCmdStruct copy{inURL};
    return SendToSample(kSampleCmd_SaveACopyAs, &copy);
  }
  return kResultBadValue;
}

// ---- The dialogs' callbacks ----

SInt32 CAudioFileEditorDoc::CXAFFactoryDoSaveAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                                CXFileNavigationClient* inClient, SInt32* inUserData) {
  CAudioFileEditorDoc* doc = EditorOf(inClient);
  if (doc == nullptr) return -1;
  const SInt32 saved = ShowCallbackFailure(doc->DoSaveAs(inURL, inReplacing, inPrms));
  // The media export that asked for the save goes on with the file as saved; it shows its own failure.
  if (saved == noErr && FlagOf(inUserData) != 0) doc->DoExportQuickTime(nullptr);
  return saved;
}

SInt32 CAudioFileEditorDoc::CXNavDoExportRawData(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                                 CXFileNavigationClient* inClient, SInt32* inUserData) {
  CAudioFileEditorDoc* doc = EditorOf(inClient);
  if (doc == nullptr) return -1;
  return ShowCallbackFailure(doc->DoExportRawData(inURL, inReplacing, inPrms, SelectionOf(inUserData)));
}

SInt32 CAudioFileEditorDoc::CXNavDoExportStereoToLR(CFURLRef inFolder, CXFileNavigationClient* inClient,
                                                    SInt32* inUserData) {
  CAudioFileEditorDoc* doc = EditorOf(inClient);
  if (doc == nullptr) return -1;
  return ShowCallbackFailure(doc->DoExportStereoToLR(inFolder, SelectionOf(inUserData), 0));
}

SInt32 CAudioFileEditorDoc::CXNavDoExportMonoToStereo(CFURLRef inURL, bool inReplacing,
                                                      CXFileNavigationClient* inClient, SInt32* inUserData) {
  CAudioFileEditorDoc* doc = EditorOf(inClient);
  if (doc == nullptr) return -1;
  return ShowCallbackFailure(doc->DoExportMonoToStereo(inURL, inReplacing, SelectionOf(inUserData), 0));
}

SInt32 CAudioFileEditorDoc::CXNavDoExportStereoToMono(CFURLRef inURL, bool inReplacing,
                                                      CXFileNavigationClient* inClient, SInt32* inUserData) {
  CAudioFileEditorDoc* doc = EditorOf(inClient);
  if (doc == nullptr) return -1;
  return ShowCallbackFailure(doc->DoExportStereoToMono(inURL, inReplacing, SelectionOf(inUserData), 0));
}

SInt32 CAudioFileEditorDoc::ShowCallbackFailure(SInt32 inResult) {
  if (inResult != noErr && inResult != userCanceledErr && !::DoErrorByCode(inResult, false))
    ::DoErrorByID(kEditorErrorsListID, kEditorErrorItem, inResult, false);
  return inResult;
}

SInt32 CAudioFileEditorDoc::CXNavReleaseAudioSelectionOnCancel(CXFileNavigationClient*, SInt32* inUserData) {
  return ReleaseCarried<CAudioSelection>(inUserData);
}

// ---- The selection as a new file ----

namespace {

// The save callback of the selection's save dialog.
SInt32 SaveSelectionCallback(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms, CXFileNavigationClient* inClient,
                             SInt32* inUserData) {
  CAudioFileEditorDoc* doc = dynamic_cast<CAudioFileEditorDoc*>(inClient);
  if (doc == nullptr) return -1;
  return CAudioFileEditorDoc::ShowCallbackFailure(doc->DoSaveAudioSelectionAs(inURL, inReplacing, inPrms, SelectionOf(inUserData), 0));
}

}  // namespace

SInt32 CAudioFileEditorDoc::DoSaveAudioSelectionAs(CAudioSelection* inSelection, CFStringRef inDefaultName) {
  MakeCurrent();
  if (mSample == nullptr || inSelection == nullptr) return err_NilPointer;
  Held<CAudioFilePrms> prms(mSample->GetAudioFilePrms());
  if (prms.ptr == nullptr) return err_NilPointer;
  CXString name = MutableName(inDefaultName != nullptr ? CFStringCreateCopy(nullptr, inDefaultName) : GetDescriptor());
  CXAudioFileFactoryUtilities* dialog = NewFileSaveDialog(*this, *prms.ptr, name);
  if (dialog == nullptr) return err_NilPointer;
  inSelection->AddRef(nullptr);
  dialog->SetCancelCallback(&CXNavReleaseAudioSelectionOnCancel);
  return ReleaseIfNotAsked(inSelection,
                           dialog->AskPutFile(kSaveAsDialogKind, prms.ptr, name, GetFileType(), &SaveSelectionCallback,
                                              GetWindow(), static_cast<CXFileNavigationClient*>(this),
                                              AsUserData(inSelection), ClientName(), nullptr, nullptr));
}

SInt32 CAudioFileEditorDoc::DoSaveAudioSelectionAs(CFURLRef inURL, bool, CAudioFilePrms* inPrms,
                                                   CAudioSelection* inSelection, SInt32 inChannelMode) {
  if (inSelection == nullptr) return err_NilPointer;
  Held<CAudioSelection> selection(inSelection);
  if (mSample == nullptr || inURL == nullptr) return err_NilPointer;
  CAudioSample::SaveSelectionCmdStruct save{inURL, inPrms, inSelection, SInt16(inChannelMode)};
  return SendToSample(kSampleCmd_SaveAudioSelectionAs, &save);
}

// ---- The selection through a processor into a new file ----

SInt32 CAudioFileEditorDoc::DoProcessInsEfxIntoNewFile(CAudioSelection* inSelection, CAudioIOProcessor* inProcessor) {
  if (mSample == nullptr) return kResultMissingObject;
  if (inSelection == nullptr || inProcessor == nullptr) return err_NilPointer;
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  CAudioFile* source = mSample->GetAudioFile();
  if (factory == nullptr || source == nullptr) return kResultMissingObject;
  MakeCurrent();
  if (mSample->GetPlayingState() != 0) mSample->DoCommand(kTransportCmd_Pause, nullptr);
  Held<CAudioFilePrms> prms(mSample->GetAudioFilePrms());
  if (prms.ptr == nullptr) return err_NilPointer;
  prms.ptr->SetNumOfFrames(0);

  // The frames go into a temporary file of the file's format first, which the disk loses with its last
  // holder: nothing lands at a place the user names before the save puts it there whole.
  CAudioFile* processed = nullptr;
  SInt32 result = noErr;
  {
    CPhysicalFile* temporary = nullptr;
    result = factory->GetTempPhysicalFile(&temporary, prms.ptr, 0, 0, 0, 0);
    if (result == noErr && temporary == nullptr) result = err_NilPointer;
    if (result == noErr) {
      result = factory->GetAudioFileFromPhFile(&processed, temporary, CAudioFile::kSyncReading | CAudioFile::kSyncWriting);
      if (result == noErr && processed == nullptr) result = err_NilPointer;
    }
    if (temporary != nullptr) temporary->Release(nullptr);  // the handle holds it
  }
  if (result == noErr) {
    Held<CEPrmsProcessEffx> record(NewProcessorRecord(inProcessor, inSelection, kOpCodeProcessIntoNewFile));
    auto* files = static_cast<CEPrmsMultiAudioFileEffx*>(record.ptr);
    result = files->InitializeAudioFileArray(&processed, 1);
    if (result == noErr) {
      // The render thread leaves the sample, and so its own chain, alone while the run reads the file.
      const CLockable::LockGuard held(*mSample);
      result = CatchAsResult([&]() -> SInt16 { return source->DoEdit(kOpCodeProcessIntoNewFile, files); });
    }
  }
  if (result != noErr) {
    if (processed != nullptr) processed->Release(nullptr);
    return result;
  }

  CXString name = MutableName(GetDescriptor());
  CXAudioFileFactoryUtilities* dialog = NewFileSaveDialog(*this, *prms.ptr, name);
  if (dialog == nullptr) return ReleaseIfNotAsked(processed, err_NilPointer);
  dialog->SetCancelCallback(&CXNavReleaseProcessedFileOnCancel);
  Held<CAudioFilePrms> format(processed->GetAudioFilePrms());
  return ReleaseIfNotAsked(processed, dialog->AskPutFile(kSaveAsDialogKind, format.ptr != nullptr ? format.ptr : prms.ptr,
                                                         name, GetFileType(), &CXNavDoSaveProcessedFile, GetWindow(),
                                                         static_cast<CXFileNavigationClient*>(this),
                                                         reinterpret_cast<SInt32*>(processed), ClientName(), nullptr,
                                                         nullptr));
}

SInt32 CAudioFileEditorDoc::DoProcessInsEfxIntoNewFile(CFURLRef inURL, bool, CAudioFilePrms* inPrms,
                                                       CAudioFile* inProcessed) {
  if (inProcessed == nullptr) return err_NilPointer;
  Held<CAudioFile> processed(inProcessed);
  if (inURL == nullptr) return err_NilPointer;
  // The replace flag is the dialog's confirmation; the save refuses a file that a document holds.
  Held<CAudioFilePrms> own(inProcessed->GetAudioFilePrms());
  if (own.ptr == nullptr) return err_NilPointer;
  CAudioFilePrms* format = inPrms != nullptr ? inPrms : own.ptr;
  const UInt8 mix = format->GetNumOfChannels() != own.ptr->GetNumOfChannels() ? 1 : 0;
  const SInt32 saved = inProcessed->DoSaveACopyAs(inURL, format, mix, nullptr);
  if (saved != noErr) return saved;
  FSRef made{};
  if (!CFURLGetFSRef(inURL, &made)) return fnfErr;
  return tph::ProcessCommandByApp(kAppCmdOpenAudioFile, &made);
}

SInt32 CAudioFileEditorDoc::CXNavDoSaveProcessedFile(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                                     CXFileNavigationClient* inClient, SInt32* inUserData) {
  auto* processed = reinterpret_cast<CAudioFile*>(inUserData);
  CAudioFileEditorDoc* doc = EditorOf(inClient);
  if (doc == nullptr) {
    if (processed != nullptr) processed->Release(nullptr);
    return -1;
  }
  return ShowCallbackFailure(doc->DoProcessInsEfxIntoNewFile(inURL, inReplacing, inPrms, processed));
}

SInt32 CAudioFileEditorDoc::CXNavReleaseProcessedFileOnCancel(CXFileNavigationClient*, SInt32* inUserData) {
  return ReleaseCarried<CAudioFile>(inUserData);
}

// ---- Exports to one file or a folder ----

SInt32 CAudioFileEditorDoc::DoExportToFile(CAudioSelection* inSelection, CFStringRef inDefaultName,
                                           NavExportCallback inCallback) {
  if (inCallback == nullptr || mSample == nullptr) return err_NilPointer;
  MakeCurrent();
  if (inSelection != nullptr) {
    const UInt32 frames = mSample->GetNumOfFrames();
    if (inSelection->GetStart() != 0 || inSelection->GetEnd() != frames) {
      const SInt16 answer = DoWarningConfirmByID(
          EditorTable(), CFSTR("There is an audio selection. Do you wish to export the selection only or all the audio file?"),
          0, nullptr, CFSTR("Selection"), kStandardButtonCFText, CFSTR("All"));
      if (answer == kAlertStdAlertCancelButton) return userCanceledErr;
      if (answer == kAlertStdAlertOtherButton)
        inSelection->SetAudioSelection(0, frames, inSelection->GetChannel(), 0);
    }
    inSelection->AddRef(nullptr);
  }
  CXString name = MutableName(CFStringCreateCopy(nullptr, inDefaultName != nullptr ? inDefaultName : CFSTR("Untitled")));
  if (inDefaultName == nullptr) CAudioFileFactory::AddExtension(&name, mSample->GetAudioFileType(), nullptr);
  auto* dialog = NewDialogAtFilesFolder<CXNavFileUtilities>(*this);
  if (dialog == nullptr) {
    if (inSelection != nullptr) inSelection->Release(nullptr);
    return err_NilPointer;
  }
  dialog->SetCancelCallback(&CXNavReleaseAudioSelectionOnCancel);
  // The dialog owns itself from here: it releases the selection through the cancel callback, or the
  // export's second step does.
  return ReleaseIfNotAsked(inSelection, dialog->AskPutFile(name, GetFileType(), inCallback, GetWindow(),
                                                           static_cast<CXFileNavigationClient*>(this),
                                                           AsUserData(inSelection), ClientName(), nullptr, nullptr));
}

SInt32 CAudioFileEditorDoc::DoExportToFolder(CAudioSelection* inSelection, NavExportToFolderCallback inCallback) {
  if (inCallback == nullptr || mSample == nullptr) return err_NilPointer;
  MakeCurrent();
  auto* dialog = NewDialogAtFilesFolder<CXNavFileUtilities>(*this);
  if (dialog == nullptr) return err_NilPointer;
  if (inSelection != nullptr) inSelection->AddRef(nullptr);
  dialog->SetCancelCallback(&CXNavReleaseAudioSelectionOnCancel);
  return ReleaseIfNotAsked(inSelection, dialog->AskChooseFolder(inCallback, nullptr, nullptr, GetWindow(),
                                                                static_cast<CXFileNavigationClient*>(this),
                                                                AsUserData(inSelection), nullptr, nullptr));
}

CFStringRef CAudioFileEditorDoc::NewFileNameWithSuffix(CFStringRef inSuffix) {
  if (mSample == nullptr) return nullptr;
  CXString name = MutableName(mSample->GetName());
  if (CFStringGetLength(name) == 0) {
    name.Assign(CFSTR("Untitled"));
    CAudioFileFactory::AddExtension(&name, mSample->GetAudioFileType(), nullptr);
  }
  CAudioFileFactory::AppendToFileName(&name, inSuffix);
  return CFStringCreateCopy(nullptr, name);
}

SInt32 CAudioFileEditorDoc::DoExportToFileWithSuffix(CAudioSelection* inSelection, CFStringRef inSuffix,
                                                     NavExportCallback inCallback) {
  if (inSelection == nullptr || mSample == nullptr) return err_NilPointer;
  OwnedString name(NewFileNameWithSuffix(inSuffix));
  return DoExportToFile(inSelection, name.ref, inCallback);
}

SInt32 CAudioFileEditorDoc::DoExportSelection(CFURLRef inURL, bool inReplacing, CAudioSelection* inSelection,
                                              SInt16 inChannelMode) {
  if (mSample == nullptr) {
    if (inSelection != nullptr) inSelection->Release(nullptr);
    return err_NilPointer;
  }
  Held<CAudioFilePrms> prms(mSample->GetAudioFilePrms());
  return DoSaveAudioSelectionAs(inURL, inReplacing, prms.ptr, inSelection, inChannelMode);
}

SInt32 CAudioFileEditorDoc::DoExportStereoToMono(CAudioSelection* inSelection) {
  return DoExportToFileWithSuffix(inSelection, CFSTR(" - Mono"), &CXNavDoExportStereoToMono);
}

SInt32 CAudioFileEditorDoc::DoExportStereoToMono(CFURLRef inURL, bool inReplacing, CAudioSelection* inSelection,
                                                 UInt8) {
  return DoExportSelection(inURL, inReplacing, inSelection, kChannelsMono);
}

SInt32 CAudioFileEditorDoc::DoExportMonoToStereo(CAudioSelection* inSelection) {
  return DoExportToFileWithSuffix(inSelection, CFSTR(" - Stereo"), &CXNavDoExportMonoToStereo);
}

SInt32 CAudioFileEditorDoc::DoExportMonoToStereo(CFURLRef inURL, bool inReplacing, CAudioSelection* inSelection,
                                                 UInt8) {
  return DoExportSelection(inURL, inReplacing, inSelection, kChannelsStereo);
}

SInt32 CAudioFileEditorDoc::DoExportStereoToLR(CAudioSelection* inSelection) {
  if (inSelection == nullptr) return err_NilPointer;
  inSelection->SetAudioSelection(inSelection->GetStart(), inSelection->GetEnd(), kChannelBoth, 0);
  return DoExportToFolder(inSelection, &CXNavDoExportStereoToLR);
}

SInt32 CAudioFileEditorDoc::DoExportStereoToLR(CFURLRef inFolder, CAudioSelection* inSelection, UInt8) {
  if (inSelection == nullptr) return err_NilPointer;
  Held<CAudioSelection> selection(inSelection);
  if (mSample == nullptr) return err_NilPointer;
  std::vector<NamedSelection> sides;
  OwnedString fileName(mSample->GetName());
  CXString base = MutableName(fileName.ref != nullptr ? CFStringCreateCopy(nullptr, fileName.ref) : nullptr);
  CAudioFileFactory::RemoveExtension(&base);
  const std::string name = UTF8Of(base);
  sides.push_back({inSelection->GetStart(), inSelection->GetEnd(), kLeftChannel, name + " - L"});
  sides.push_back({inSelection->GetStart(), inSelection->GetEnd(), kRightChannel, name + " - R"});
  return DoSelectionsToFiles(inFolder, sides, 0);
}

SInt32 CAudioFileEditorDoc::DoExportRawData(CAudioSelection* inSelection) {
  if (inSelection == nullptr) return err_NilPointer;
  MakeCurrent();
  if (mSample == nullptr) return err_NilPointer;
  Held<CAudioFilePrms> prms(mSample->GetAudioFilePrms());
  if (prms.ptr == nullptr) return err_NilPointer;
  prms.ptr->SetFileType('RAW ');
  CXString name = MutableName(GetDescriptor());
  CAudioFileFactory::AddExtension(&name, CFSTR(".raw"));
  auto* dialog = NewDialogAtFilesFolder<CXNavRawAudioFile>(*this);
  if (dialog == nullptr) return err_NilPointer;
  dialog->SetCancelCallback(&CXNavReleaseAudioSelectionOnCancel);
  // The dialog's reference on the selection: released by the second step or the cancel callback.
  inSelection->AddRef(nullptr);
  return ReleaseIfNotAsked(inSelection, dialog->AskPutFile(prms.ptr, name, GetFileType(), &CXNavDoExportRawData,
                                                           GetWindow(), static_cast<CXFileNavigationClient*>(this),
                                                           AsUserData(inSelection), ClientName(), nullptr, nullptr));
}

SInt32 CAudioFileEditorDoc::DoExportRawData(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                            CAudioSelection* inSelection) {
  if (inPrms == nullptr) {
    if (inSelection != nullptr) inSelection->Release(nullptr);
    return err_NilPointer;
  }
  inPrms->SetFileType('RAW ');
  return DoSaveAudioSelectionAs(inURL, inReplacing, inPrms, inSelection, kChannelsOfSelection);
}

SInt32 CAudioFileEditorDoc::DoExportQuickTime(CAudioSelection*) {
  if (mSample == nullptr) return noErr;
  const SInt32 result = [&]() -> SInt32 {
    if (IsModified()) {
      const SInt16 answer = DoWarningConfirmByID(
          EditorTable(), CFSTR("Before to export this Audio File, you need to 'Save' or 'SaveAs' it."), 0, nullptr,
          OwnedString(CResourceUtilities::GetStringByID(CFSTR("Localizable"), CFSTR("Save"))).ref,
          OwnedString(CResourceUtilities::GetStringByID(CFSTR("Localizable"), CFSTR("Cancel"))).ref,
          OwnedString(CResourceUtilities::GetStringByID(CFSTR("Localizable"), CFSTR("SaveAs"))).ref);
      if (answer == kAlertStdAlertOtherButton) {
        // A Save As answers through its dialog: the export goes on from its second step, with the file
        // as saved (a cancelled dialog takes it with it).
        return AskSaveAs(true);
      }
      const SInt32 saved = answer == kAlertStdAlertOKButton ? DoSave() : SInt32(userCanceledErr);
      if (saved != noErr) return saved;
    }
    FSRef file{};
    FSSpec spec{};
    if (const SInt32 found = GetFileSpecifier(&file); found != noErr) return found;
    if (const SInt32 made = CXFileUtilities::FSRefGetFSSpec(&file, &spec); made != noErr) return made;
    Movie movie = CQTUtilities::OpenMovie(&spec);
    if (movie == nullptr) return -1;
    const SInt16 exported = CQTUtilities::ExportMovie(movie);
    DisposeMovie(movie);
    return exported;
  }();
  if (result != noErr && result != userCanceledErr && !::DoErrorByCode(result, false))
    ::DoErrorByID(kExportErrorsListID, kMediaExportFailedItem, result, false);
  return result;
}

// ---- Regions, marker spans and selections to files ----

namespace {

SInt32 RegionsFolderCallback(CFURLRef inFolder, CXFileNavigationClient* inClient, SInt32* inUserData) {
  CAudioFileEditorDoc* doc = dynamic_cast<CAudioFileEditorDoc*>(inClient);
  if (doc == nullptr) return -1;
  return CAudioFileEditorDoc::ShowCallbackFailure(doc->DoRegionsToFiles(inFolder, FlagOf(inUserData)));
}

SInt32 MarkersFolderCallback(CFURLRef inFolder, CXFileNavigationClient* inClient, SInt32* inUserData) {
  CAudioFileEditorDoc* doc = dynamic_cast<CAudioFileEditorDoc*>(inClient);
  if (doc == nullptr) return -1;
  return CAudioFileEditorDoc::ShowCallbackFailure(doc->DoMarkersToFiles(inFolder, FlagOf(inUserData)));
}

SInt32 AskFolder(CAudioFileEditorDoc* inDoc, NavOpenCallback inCallback, UInt8 inFlag) {
  inDoc->MakeCurrent();
  auto* dialog = NewDialogAtFilesFolder<CXNavFileUtilities>(*inDoc);
  if (dialog == nullptr) return err_NilPointer;
  return dialog->AskChooseFolder(inCallback, nullptr, nullptr, inDoc->GetWindow(),
                                 static_cast<CXFileNavigationClient*>(inDoc), FlagData(inFlag), nullptr, nullptr);
}

}  // namespace

SInt32 CAudioFileEditorDoc::DoRegionsToFiles(UInt8 inFlag) {
  if (mSample == nullptr) return err_NilPointer;
  return AskFolder(this, &RegionsFolderCallback, inFlag);
}

SInt32 CAudioFileEditorDoc::DoRegionsToFiles(CFURLRef inFolder, UInt8 inFlag) {
  if (mSample == nullptr) return err_NilPointer;
  std::vector<NamedSelection> spans;
  const UInt32 count = mSample->GetNumOfRegions();
  for (UInt32 index = 1; index <= count; ++index) {
    const CAudioRegion* region = mSample->GetAudioRegionAtIndex(SInt32(index));
    if (region == nullptr) return err_NilPointer;
    spans.push_back({region->GetRegionStart(), region->GetRegionEnd(), kChannelBoth,
                     inFlag != 0 ? std::string() : NameOfPascal(region->GetRegionName())});
  }
  return DoSelectionsToFiles(inFolder, spans, inFlag);
}

SInt32 CAudioFileEditorDoc::DoMarkersToFiles(UInt8 inFlag) {
  if (mSample == nullptr) return err_NilPointer;
  return AskFolder(this, &MarkersFolderCallback, inFlag);
}

SInt32 CAudioFileEditorDoc::DoMarkersToFiles(CFURLRef inFolder, UInt8 inFlag) {
  if (mSample == nullptr) return err_NilPointer;
  // Each generic marker begins a span that ends at the next one, the last at the end of the file; the
  // audio before the first marker and spans of no length are left out.
  std::vector<NamedSelection> spans;
  const UInt32 frames = mSample->GetNumOfFrames();
  const UInt32 count = mSample->GetNumOfGenericMarkers();
  std::vector<const CAudioMarker*> markers;
  for (UInt32 index = 1; index <= count; ++index)
    if (const CAudioMarker* marker = mSample->GetGenericMarkerAtIndex(SInt32(index)); marker != nullptr)
      markers.push_back(marker);
  std::stable_sort(markers.begin(), markers.end(),
                   [](const CAudioMarker* a, const CAudioMarker* b) { return a->GetPosition() < b->GetPosition(); });
  for (size_t i = 0; i < markers.size(); ++i) {
    const UInt32 start = std::min(markers[i]->GetPosition(), frames);
    const UInt32 end = i + 1 < markers.size() ? std::min(markers[i + 1]->GetPosition(), frames) : frames;
    if (end <= start) continue;
    spans.push_back({start, end, kChannelBoth, inFlag != 0 ? std::string() : NameOfPascal(markers[i]->GetMarkerName())});
  }
  return DoSelectionsToFiles(inFolder, spans, inFlag);
}

SInt32 CAudioFileEditorDoc::DoSelectionsToFiles(CFURLRef inFolder, const std::vector<NamedSelection>& inSelections,
                                                UInt8) {
  if (mSample == nullptr) return err_NilPointer;
  FSRef folder{};
  if (const SInt32 found = FolderOf(inFolder, &folder); found != noErr) return found;
  OwnedURL folderURL(CFURLCreateFromFSRef(nullptr, &folder));
  if (folderURL.ref == nullptr) return dirNFErr;
  Held<CAudioFilePrms> prms(mSample->GetAudioFilePrms());
  if (prms.ptr == nullptr) return err_NilPointer;
  // Names in the file's own format: its base name, its extension.
  OwnedString fileName(mSample->GetName());
  CXString base =
      MutableName(CFStringCreateCopy(nullptr, fileName.ref != nullptr ? fileName.ref : CFSTR("Untitled")));
  CAudioFileFactory::RemoveExtension(&base);
  CXString extension;
  CXString probe = MutableName(CFStringCreateCopy(nullptr, CFSTR("x")));
  CAudioFileFactory::AddExtension(&probe, mSample->GetAudioFileType(), &extension);
  const std::string baseName = SafeFileName(UTF8Of(base)).empty() ? std::string("Untitled") : SafeFileName(UTF8Of(base));
  const UInt32 frames = mSample->GetNumOfFrames();
  UInt32 number = 0;
  for (const NamedSelection& span : inSelections) {
    ++number;
    const UInt32 start = std::min(span.start, frames), end = std::min(span.end, frames);
    if (end <= start) continue;
    std::string name = SafeFileName(span.name);
    if (name.empty()) {
      char counter[16];
      std::snprintf(counter, sizeof(counter), " %02u", unsigned(number));
      name = SafeFileName(baseName + counter);
    }
    name += UTF8Of(extension);
    OwnedString cfName(CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8));
    if (cfName.ref == nullptr) return kResultBadValue;
    OwnedURL url(CXFileUtilities::GetNotExistingFileCFURL(&folder, cfName.ref, extension, 0, kFreeNameLimit));
    if (url.ref == nullptr) return dupFNErr;
    if (!IsInsideFolder(url.ref, folderURL.ref)) return kResultBadValue;
    auto* selection = new CAudioSelection();
    selection->SetAudioSelection(start, end, span.channel, 0);
    const SInt32 saved = DoSaveAudioSelectionAs(url.ref, false, prms.ptr, selection, kChannelsOfSelection);
    if (saved != noErr) return saved;
  }
  return noErr;
}
