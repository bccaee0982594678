// The application's opening of files by kind, the open callbacks of its dialogs and the conversion of
// importable files.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <fstream>
#include <string>
#include <system_error>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/FileDialogs/CXNavRawAudioFile.h"
#include "Application/FileDialogs/CXRawFileFormatDLG.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Projects/CProjectManager.h"
#include "Core/Text/CXString.h"
#include "Core/Utilities/CQTUtilities.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "Files/FSRefURL.h"
#include "Media/Movies.h"
#include "System/MacErrors.h"

namespace {

// Returned where a URL is null or cannot be turned into an FSRef; a missing manager or parameter
// object gives err_NilPointer instead, so callers can tell the two apart.
constexpr SInt32 kAssertion = 'asrt';
constexpr UInt32 kProjectFileType = 'TPpj';
constexpr UInt32 kPlayListFileType = 'TPpl';
constexpr SInt32 kEditorDocType = 1;
// The editor's commands that hand its file to the PlayList.
constexpr SInt32 kEditorCmd_AddRegionsToPlayList = 1725;
constexpr SInt32 kEditorCmd_AddFileToPlayList = 1701;
constexpr SInt32 kEditorCmd_AddTrackToPlayList = 1718;
constexpr SInt16 kImportErrorsList = 12015;
constexpr SInt32 kErrorID = kResultRefused;

// Gives an empty string for a null URL and for a path that does not fit the 4096 bytes with its
// closing zero. DoImportByQuickTime relies on that and treats an empty path as a failed
// conversion.
std::string PathOf(CFURLRef inURL) {
  UInt8 path[4096] = {};
  if (inURL == nullptr || !CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path)) return {};
  return reinterpret_cast<const char*>(path);
}

// A file of the user's written in full or not at all: the sound goes into a hidden file beside the
// destination, which replaces it only once the conversion is complete.
SInt32 ConvertIntoAIFF(Movie inMovie, const std::string& inDestination) {
  namespace fs = std::filesystem;
  // For "/Music/Take.aif" the sound is first written to "/Music/.Take.aif.converting". Both names
  // must stay in one folder, hence on one volume, so that the rename below can replace the
  // destination in one step.
  const fs::path destination(inDestination);
  std::string hiddenName = ".";
  hiddenName += destination.filename().string();
  hiddenName += ".converting";
  const fs::path hidden = destination.parent_path() / hiddenName;
  { std::ofstream(hidden, std::ios::binary | std::ios::trunc); }
  FSRef ref;
  FSSpec spec{};
  // FSPathMakeRef resolves only objects that exist, which is why the empty file is created just
  // before. The chain from path to FSRef to FSSpec is needed because SaveMovieToAIFF takes an
  // FSSpec; each step runs only if the one before succeeded.
  SInt32 result = FSPathMakeRef(reinterpret_cast<const UInt8*>(hidden.c_str()), &ref, nullptr);
  if (result == noErr) result = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
  if (result == noErr) result = CQTUtilities::SaveMovieToAIFF(inMovie, &spec);
  std::error_code error;
  if (result == noErr) {
    // The overload with an error code does not throw on a failed rename, so the failure can become
    // ioErr and still reach the clean-up below.
    fs::rename(hidden, destination, error);
    if (error) result = ioErr;
  }
  // This removal may overwrite the error code, which no longer matters because a failed rename is
  // already held in the result. After a successful rename the hidden name is gone and nothing is
  // left to remove.
  if (result != noErr) fs::remove(hidden, error);
  return result;
}

// What the object at the reference is, before anything reads it: a plain file (noErr), a folder or a
// special file such as a pipe or a device (-1302, never read: a pipe would block its reader), or
// nothing any more (-43).
OSErr KindOfObject(const FSRef* inFile) {
  // The reference is turned back into a path because std::filesystem works on paths. If no path
  // can be made, the object counts as not found.
  UInt8 path[4096] = {};
  if (FSRefMakePath(inFile, path, sizeof path) != noErr) return fnfErr;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(reinterpret_cast<const char*>(path), error);
  // This test has to come before the one on the error code: a missing path can set the error as
  // well, and would then be reported as ioErr instead of fnfErr.
  if (status.type() == std::filesystem::file_type::not_found) return fnfErr;
  if (error) return ioErr;
  // The status call follows symbolic links, so a link to a plain file passes as a plain file and a
  // link to a folder is refused.
  return status.type() == std::filesystem::file_type::regular ? OSErr{noErr} : OSErr{notAFileErr};
}

}  // namespace

Boolean CTessaphonApp::SupportFileIdentifiedByOSType(UInt32 inFileType) {
  return CAudioGeneratorManager::IsEditableAudioFileType(inFileType);
}

Boolean CTessaphonApp::SupportFileIdentifiedByDotExtension(CFStringRef inName) {
  return CAudioGeneratorManager::HasEditableAudioFileExtension(inName);
}

// The tests run from the most specific to the catch-all: already open, not a plain file, editable
// sound, importable sound, project, PlayList, and last headerless audio, which takes whatever
// remains. A new kind of file must be recognised before that last step. A result of 0 means that
// the file was dealt with by one of the branches; what the open command itself returned is not
// passed on.
SInt32 CTessaphonApp::OpenDocument(FSRef* inFile) {
  try {
    ThrowIfNil_(inFile);
    // A file that already has a document is only brought to the front, so no second document is
    // made for it and its kind is not examined again.
    if (CAudioGeneratorDoc* open = CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(inFile)) {
      open->MakeCurrent();
      return 0;
    }
    // A folder, a pipe or a device is no document of any kind, nor headerless audio: refused unread.
    if (const OSErr kind = KindOfObject(inFile); kind != noErr) {
      CAudioFileFactory::PostFileErrorMessage(kind);
      return kind;
    }
    if (CAudioFileFactory::IsAudioFileFormatSupported(inFile)) {
      if (mAudioGeneratorMgr != nullptr) {
        // The fourth argument tells whether to show the document, the fifth is 1 for headerless
        // audio and the sixth carries the format of such audio. Here the file describes itself, so
        // the last two are 0 and null.
        OpenDocumentParams open(inFile, mAudioDriverRouter, nullptr, 1, 0, nullptr);
        mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
      }
      return 0;
    }
    if (CAudioFileFactory::IsAudioFileFormatSupportedByImport(inFile)) {
      const SInt16 answer = DoWarningConfirmByID(
          CFSTR("AudioFileFactory"),
          CFSTR("This audio file needs to be converted to a standard audio file to work with it. Do you wish to "
                "proceed?"),
          0, nullptr, kStandardButtonCFText, kStandardButtonCFText, nullptr);
      // Any answer other than 1 leaves the file alone. Declining still returns 0 and so does not
      // count as an error.
      if (answer == 1) DoImportByQuickTime(inFile);
      return 0;
    }
    // Starts at 0, which equals neither type constant, so a file whose type is not filled in falls
    // through to the headerless branch.
    UInt32 type = 0;
    CAudioFileFactory::GetAudioFileType(inFile, &type);
    if (type == kProjectFileType) {
      if (CProjectManager* projects = CProjectManager::GetProjectManager())
        projects->DoCommand(kProjectCmd_OpenFile, inFile);
      return 0;
    }
    if (type == kPlayListFileType) {
      if (mPlayListDoc != nullptr) {
        if (CFURLRef url = CFURLCreateFromFSRef(nullptr, inFile)) {
          mPlayListDoc->DoOpen(url);
          // CFURLCreateFromFSRef hands over a reference that belongs to this method, so it is
          // released here once DoOpen has returned.
          CFRelease(url);
        }
      }
      return 0;
    }
    // Any other file is headerless audio; the document manager asks for its format.
    if (mAudioGeneratorMgr != nullptr) {
      // The rate is set before the command because the format is asked for while the command runs.
      // The null in the last argument leaves the format open, whereas DoOpenRawAudioFile passes
      // one that is already known.
      CXRawFileFormatDLG::SetRawFileSampleRate(44100.0f);
      OpenDocumentParams open(inFile, mAudioDriverRouter, nullptr, 1, 1, nullptr);
      mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
    }
    return 0;
  } catch (const LException& error) {
    // Reached when ThrowIfNil_ meets a null file, or when a called routine throws an LException.
    // The error code becomes the result, so that exception does not reach the caller.
    DoErrorDebug("CTessaphonApp::OpenDocument FAILED", error.GetErrorCode());
    return error.GetErrorCode();
  }
}

SInt32 CTessaphonApp::DocumentNotFound(CFURLRef) {
  CAudioFileFactory::PostFileErrorMessage(fnfErr);
  return fnfErr;
}

// The file must already exist, because CFURLGetFSRef cannot make a reference to a missing one and
// the method then returns kAssertion. The result of the command is not returned, so 0 means only
// that the request was made.
SInt32 CTessaphonApp::DoOpenAudioFile(CFURLRef inURL, UInt8 inShow) {
  if (mAudioGeneratorMgr == nullptr) return err_NilPointer;
  FSRef file;
  if (inURL == nullptr || !CFURLGetFSRef(inURL, &file)) return kAssertion;
  OpenDocumentParams open(&file, mAudioDriverRouter, nullptr, inShow, 0, nullptr);
  mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  return 0;
}

// Differs from DoOpenAudioFile in the headerless flag of 1 and in the parameters, which must not
// be null here.
SInt32 CTessaphonApp::DoOpenRawAudioFile(CFURLRef inURL, UInt8 inShow, CAudioFilePrms* inPrms) {
  if (inURL == nullptr || mAudioGeneratorMgr == nullptr || inPrms == nullptr) return err_NilPointer;
  FSRef file;
  if (!CFURLGetFSRef(inURL, &file)) return kAssertion;
  OpenDocumentParams open(&file, mAudioDriverRouter, nullptr, inShow, 1, inPrms);
  mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  return 0;
}

// Asks for a destination, converts the file into an AIFF there and opens the copy in an editor;
// the source is only read. It serves both OpenDocument, after the user has agreed, and the
// overload without arguments, which first lets the user choose a file.
SInt32 CTessaphonApp::DoImportByQuickTime(FSRef* inFile) {
  if (mAudioGeneratorMgr == nullptr || inFile == nullptr) return err_NilPointer;
  CFStringRef fileName = CXFileUtilities::FSRefGetName(inFile);
  if (fileName == nullptr) return err_NilPointer;
  CFMutableStringRef editable = CFStringCreateMutableCopy(nullptr, 0, fileName);
  CFRelease(fileName);
  if (editable == nullptr) return err_NilPointer;
  // The string object adopts the mutable copy and releases it when it goes out of scope, so there
  // is no CFRelease for it here. The name must be editable because AddExtension changes it in
  // place.
  CXString name(editable, 0, kCFOwnershipAdopt);
  CAudioFileFactory::AddExtension(&name, CFSTR(".aif"));
  CFURLRef destination = nullptr;
  unsigned char replacing = 0;
  SInt32 result = CXNavFileUtilities::ModalAskPutFile(&destination, &replacing, name.GetStringRef(), 'AIFF', nullptr,
                                                      nullptr, nullptr);
  // A nonzero result from the dialog ends the import before the destination is used and before
  // anything is written.
  if (result != 0) return result;
  const std::string target = PathOf(destination);
  CFRelease(destination);
  FSSpec source{};
  result = FSGetCatalogInfo(inFile, kFSCatInfoNone, nullptr, nullptr, &source, nullptr);
  Movie movie = result == noErr ? CQTUtilities::OpenMovie(&source) : nullptr;
  // A source without an FSSpec, a movie that does not open and an empty destination path all give
  // -1 here, so they end in the same message as a conversion that fails halfway.
  const SInt32 converted = movie != nullptr && !target.empty() ? ConvertIntoAIFF(movie, target) : SInt32(-1);
  // The movie is disposed of before the result is examined, so that it is freed on the failing
  // path as well.
  if (movie != nullptr) DisposeMovie(movie);
  if (converted != noErr) {
    DoErrorByID(kImportErrorsList, 1, kErrorID, false);
    return 0;
  }
  FSRef made;
  // The reference can be made only now: before the conversion the destination may not have
  // existed, and the rename puts a new file in its place.
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(target.c_str()), &made, nullptr) == noErr) {
    OpenDocumentParams open(&made, mAudioDriverRouter, nullptr, 1, 0, nullptr);
    mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  }
  return 0;
}

SInt32 CTessaphonApp::DoOpenAudioFileByUser(UInt8 inShow) {
  return DoOpenAudioFileByUser(CXAFFactoryDoOpenAudioFile, inShow, nullptr);
}

// The callback decides what becomes of a chosen file: it opens in an editor, joins the PlayList or
// joins the batch processor. This object goes along as the client, and the callbacks cast it back
// to reach their instance methods. The dialog must not be deleted here.
SInt32 CTessaphonApp::DoOpenAudioFileByUser(NavAudioOpenCallback inOpen, UInt8 inShow, WindowRef inParent) {
  // The dialog belongs to itself from here on.
  auto* dialog = new (std::nothrow) CXAudioFileFactoryUtilities;
  if (dialog == nullptr) return err_NilPointer;
  return dialog->AskGetFileList(0, inShow, inOpen, NavNavSupportFileByOSTypeCallback,
                                NavNavSupportFileByDotExtCallback, inParent, this);
}

// A chosen file comes back through NavDoOpenRawDataCallback together with its format, and goes
// from there to DoOpenRawAudioFile.
SInt32 CTessaphonApp::AskImportRawAudioFile(UInt8 inShow) {
  if (mAudioGeneratorMgr == nullptr) return 0;
  auto* dialog = new (std::nothrow) CXNavRawAudioFile;
  if (dialog == nullptr) return err_NilPointer;
  return dialog->AskChooseOneFile(inShow, NavDoOpenRawDataCallback, nullptr, nullptr, nullptr, this, nullptr, nullptr,
                                  nullptr, nullptr);
}

SInt32 CTessaphonApp::AskNewAudioFileByUser() {
  if (mAudioGeneratorMgr == nullptr) return 0;
  // The dialog works on its own copy of the parameters.
  auto prms = std::unique_ptr<CAudioFilePrms, void (*)(CAudioFilePrms*)>(
      new (std::nothrow) CAudioFilePrms, [](CAudioFilePrms* inPrms) { inPrms->Release(nullptr); });
  CXString name;
  if (prms == nullptr) {
    prms.release();
    return err_NilPointer;
  }
  // Fills in both the parameters and the suggested name, so it has to run before the dialog is
  // made. The early returns from here on give the parameters back through the deleter, which calls
  // Release rather than delete.
  SInt32 result = CAudioFileFactory::GetNewAudioFileDefaults(prms.get(), &name);
  if (result != 0) return result;
  auto* dialog = new (std::nothrow) CXAudioFileFactoryUtilities;
  if (dialog == nullptr) return err_NilPointer;
  return dialog->AskPutFile(1, prms.get(), name.GetStringRef(), prms->GetAudioFileType(), CXAFFactoryDoNewAudioFile,
                            nullptr, this, nullptr, nullptr, nullptr, nullptr);
}

SInt32 CTessaphonApp::DoNewAudioFileByUser(CFURLRef inURL, Boolean inReplace, CAudioFilePrms* inPrms) {
  if (inURL == nullptr || mAudioGeneratorMgr == nullptr || inPrms == nullptr) return err_NilPointer;
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr) return err_NilPointer;
  // The factory writes the new file beside an existing one and exchanges them, so that a failure leaves
  // the old file as it was: nothing is deleted before the new file exists.
  if (inReplace) {
    // This reference is only a test: a replacement is refused with kAssertion when the file to be
    // replaced cannot be resolved, before the factory is called.
    FSRef existing;
    if (!CFURLGetFSRef(inURL, &existing)) return kAssertion;
  }
  FSRef made;
  const SInt32 result = factory->GetNewAudioFileFSRef(inURL, inPrms, &made);
  if (result != 0) return result;
  OpenDocumentParams open(&made, mAudioDriverRouter, nullptr, 1, 0, nullptr);
  mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  return 0;
}

SInt32 CTessaphonApp::DoImportByQuickTime() {
  if (mAudioGeneratorMgr == nullptr) return err_NilPointer;
  // This dialog is modal and has finished when the call returns, so it is owned here, unlike the
  // dialogs that belong to themselves.
  auto dialog = std::unique_ptr<CXNavFileUtilities>(new (std::nothrow) CXNavFileUtilities);
  if (dialog == nullptr) return err_NilPointer;
  FSRef file;
  const SInt32 result = dialog->ModalAskChooseOneFile(&file, nullptr, nullptr, this, nullptr, nullptr, nullptr, nullptr);
  if (result != 0) return result;
  return DoImportByQuickTime(&file);
}

SInt32 CTessaphonApp::GetAudioFileListByUser(LArray* ioList, void* inData, UInt8) {
  if (ioList == nullptr || mAudioGeneratorMgr == nullptr || inData == nullptr) return err_NilPointer;
  ioList->RemoveAllItems();
  return 0;
}

// PlayListDocument supplies the window that the dialog gets as its parent; without one the parent
// is null. A chosen file returns through CXPLDoOpenAudioFile to the overload that takes a URL.
SInt32 CTessaphonApp::DoAddAudioFilesToPlayList(Boolean, UInt8 inShow) {
  CDocument* playList = PlayListDocument();
  return DoOpenAudioFileByUser(CXPLDoOpenAudioFile, inShow, playList != nullptr ? playList->GetWindow() : nullptr);
}

SInt32 CTessaphonApp::DoAddAudioFilesToPlayList(CFURLRef inURL, UInt8 inShow) {
  if (mPlayListDoc == nullptr) return err_NilPointer;
  FSRef file;
  if (inURL == nullptr || !CFURLGetFSRef(inURL, &file)) return kAssertion;
  return DoAddAudioFileToPlayListByFSRef(&file, true, inShow);
}

// Opens the file in an editor first and then has that editor hand its regions, or the file itself,
// to the PlayList. Without a PlayList it does nothing and returns 0.
SInt32 CTessaphonApp::DoAddAudioFileToPlayListByFSRef(FSRef* inFile, Boolean inAddRegions, UInt8 inShow) {
  if (mPlayListDoc == nullptr) return 0;
  if (mAudioGeneratorMgr == nullptr || inFile == nullptr) return err_NilPointer;
  OpenDocumentParams open(inFile, mAudioDriverRouter, nullptr, inShow, 0, nullptr);
  const SInt32 result = mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  // kResultUnchanged counts as success and is turned into 0 at the end. The type is tested because
  // the two commands sent below belong to the editor and would be meaningless to another kind of
  // document.
  if ((result == 0 || result == kResultUnchanged) && open.mDocument != nullptr &&
      open.mDocument->GetType() == kEditorDocType) {
    ForwardToDocument(open.mDocument, inAddRegions ? kEditorCmd_AddRegionsToPlayList : kEditorCmd_AddFileToPlayList,
                      nullptr);
    if (CDocument* playList = PlayListDocument()) playList->MakeCurrent();
  }
  return result == kResultUnchanged ? 0 : result;
}

SInt32 CTessaphonApp::DoAddAudioFileToPlayListByFSRef(void* inTrackRecord, UInt8 inShow) {
  if (inTrackRecord == nullptr || mAudioGeneratorMgr == nullptr) return err_NilPointer;
  FSRef* file = mPlayListDoc != nullptr ? mPlayListDoc->GetTrackRecordFile(inTrackRecord) : nullptr;
  // Two cases end up here: without a PlayList there is nothing to do and the result is 0, while a
  // PlayList that has no file for the record gives err_NilPointer.
  if (file == nullptr) return mPlayListDoc == nullptr ? 0 : SInt32(err_NilPointer);
  OpenDocumentParams open(file, mAudioDriverRouter, nullptr, inShow, 0, nullptr);
  const SInt32 result = mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  if ((result == 0 || result == kResultUnchanged) && open.mDocument != nullptr)
    ForwardToDocument(open.mDocument, kEditorCmd_AddTrackToPlayList, inTrackRecord);
  return result == kResultUnchanged ? 0 : result;
}

SInt32 CTessaphonApp::CXPLDoOpenAudioFile(CFURLRef inURL, UInt8 inShow, CXFileNavigationClient* inClient, SInt32*) {
  // The cast gives null for a null client or one that is not the application, and the callback
  // then answers -1. The other callbacks at the end follow the same pattern.
  auto* application = dynamic_cast<CTessaphonApp*>(inClient);
  return application != nullptr ? application->DoAddAudioFilesToPlayList(inURL, inShow) : -1;
}

SInt32 CTessaphonApp::DoAddAudioFilesToBatchProcessor(UInt8 inShow) {
  CDocument* batch = BatchProcessorDocument();
  return DoOpenAudioFileByUser(CXBPDoOpenAudioFile, inShow, batch != nullptr ? batch->GetWindow() : nullptr);
}

SInt32 CTessaphonApp::DoAddAudioFilesToBatchProcessor(CFURLRef inURL, UInt8 inShow) {
  if (mBatchProcessorDoc == nullptr) return err_NilPointer;
  FSRef file;
  if (inURL == nullptr || !CFURLGetFSRef(inURL, &file)) return kAssertion;
  return DoAddAudioFileToBatchProcByFSRef(&file, -1, nullptr, inShow);
}

// The position and the address for the new item go unchanged to DoAddEditorFile. If no editor
// document results, that address is not written to, so a caller that reads it should set it
// beforehand.
SInt32 CTessaphonApp::DoAddAudioFileToBatchProcByFSRef(FSRef* inFile, SInt32 inPosition, void** outItem,
                                                       UInt8 inShow) {
  if (mBatchProcessorDoc == nullptr) return 0;
  if (mAudioGeneratorMgr == nullptr || inFile == nullptr) return err_NilPointer;
  OpenDocumentParams open(inFile, mAudioDriverRouter, nullptr, inShow, 0, nullptr);
  const SInt32 result = mAudioGeneratorMgr->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  if ((result == 0 || result == kResultUnchanged) && open.mDocument != nullptr &&
      open.mDocument->GetType() == kEditorDocType) {
    const SInt32 added = mBatchProcessorDoc->DoAddEditorFile(open.mDocument, inPosition, outItem);
    // A refused addition is returned at once, before the batch processor is brought to the front.
    if (added != 0) return added;
    if (CDocument* batch = BatchProcessorDocument()) batch->MakeCurrent();
  }
  return result == kResultUnchanged ? 0 : result;
}

SInt32 CTessaphonApp::CXBPDoOpenAudioFile(CFURLRef inURL, UInt8 inShow, CXFileNavigationClient* inClient, SInt32*) {
  auto* application = dynamic_cast<CTessaphonApp*>(inClient);
  return application != nullptr ? application->DoAddAudioFilesToBatchProcessor(inURL, inShow) : -1;
}

SInt32 CTessaphonApp::CXAFFactoryDoOpenAudioFile(CFURLRef inURL, UInt8 inShow, CXFileNavigationClient* inClient,
                                                 SInt32*) {
  auto* application = dynamic_cast<CTessaphonApp*>(inClient);
  return application != nullptr ? application->DoOpenAudioFile(inURL, inShow) : -1;
}

SInt32 CTessaphonApp::NavDoOpenRawDataCallback(CFURLRef inURL, UInt8 inShow, CAudioFilePrms* inPrms,
                                               CXFileNavigationClient* inClient, SInt32*) {
  auto* application = dynamic_cast<CTessaphonApp*>(inClient);
  return application != nullptr ? application->DoOpenRawAudioFile(inURL, inShow, inPrms) : -1;
}

SInt32 CTessaphonApp::CXAFFactoryDoNewAudioFile(CFURLRef inURL, bool inReplace, CAudioFilePrms* inPrms,
                                                CXFileNavigationClient* inClient, SInt32*) {
  auto* application = dynamic_cast<CTessaphonApp*>(inClient);
  return application != nullptr ? application->DoNewAudioFileByUser(inURL, inReplace, inPrms) : -1;
}
