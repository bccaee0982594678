// The document manager's own file operations: a left and a right file joined into a new stereo file, and
// the audio clipboard saved as a new file, and a sample received from a sampler opened. Each writes its new file completely before it takes the
// chosen name: a file chosen to be replaced keeps its contents until then, and keeps them when the
// operation fails.
#include "Application/Manager/CAudioGeneratorManager.h"

#include <memory>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CXString.h"
#include "CoreFoundation/CFString.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"

namespace {

// Passed with the message text to the confirm and error calls below; the refusal message in
// RefuseDestination goes through the factory's own table instead.
const CFStringRef kManagerTable = CFSTR("AudioGeneratorManager");
constexpr SInt32 kPutCustomArea = 2;

// An audio file handle released at the end of the scope.
struct HeldAudioFile {
  CAudioFile* file = nullptr;
  // Runs on a throw as well, so a failed open or edit still gives back the reference; a holder
  // that was never filled releases nothing.
  ~HeldAudioFile() {
    if (file != nullptr) file->Release(nullptr);
  }
};

// The source of a join, opened for reading through the factory.
void OpenSource(CAudioFileFactory& inFactory, FSRef inFile, HeldAudioFile& outFile) {
  // The factory takes a non-const pointer, hence the by-value FSRef. Passing the holder's own
  // field means a handle stored before a throw is still released.
  ThrowIfOSErr_(inFactory.GetAudioFileFromFile(&outFile.file, &inFile, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr));
  ThrowIfNil_(outFile.file);
}

// Where a new file of an operation is written: straight at a free name, or, when the name is taken, at a
// hidden free name beside it, exchanged with the file once complete.
class NewAudioFile {
public:
  // Replacing mode needs both the flag and an existing file's reference; otherwise Create writes
  // directly at the URL.
  NewAudioFile(CFURLRef inURL, bool inReplacing, const FSRef* inExisting)
      : mURL(inURL), mReplacing(inReplacing && inExisting != nullptr) {
    if (mReplacing) mExisting = *inExisting;
  }
  ~NewAudioFile() {
    // A file that was made but never put in place is deleted here, so a throw between Create and
    // PutInPlace leaves no half-written file behind. After PutInPlace has succeeded the destructor
    // does nothing.
    if (mMade && !mDone) FSDeleteObject(&mNew);
  }

  // The empty file of the parameters; its reference.
  const FSRef& Create(const CAudioFilePrms& inPrms) {
    if (!mReplacing) {
      ThrowIfOSErr_(CAudioFileFactory::WriteNewEmptyAudioFile(mURL, inPrms, &mNew));
    } else {
      FSRef folder;
      // The temporary file goes into the same folder as the file it will replace, because
      // FSExchangeObjects works only between files on one volume.
      ThrowIfOSErr_(static_cast<SInt16>(CXFileUtilities::FSRefGetParentFSRef(&mExisting, &folder)));
      CFURLRef beside = CXFileUtilities::GetNotExistingFileCFURL(&folder, CFSTR(".Tessaphon new file"), nullptr, 0, 1000);
      ThrowIfNil_(beside);
      // The result is kept rather than thrown at once, so that the URL is released on the failing
      // path too.
      const SInt16 written = CAudioFileFactory::WriteNewEmptyAudioFile(beside, inPrms, &mNew);
      CFRelease(beside);
      ThrowIfOSErr_(written);
    }
    // Set only after the write has succeeded; from here on the destructor owns the cleanup.
    mMade = true;
    return mNew;
  }

  // The complete file takes the chosen name; its reference.
  FSRef PutInPlace() {
    // The file was written under its chosen name from the start, so taking the name only means
    // telling the destructor to keep it.
    if (!mReplacing) {
      mDone = true;
      return mNew;
    }
    // A failed exchange throws with mDone still false: the destructor removes the new file and the
    // old one keeps its contents.
    ThrowIfOSErr_(FSExchangeObjects(&mNew, &mExisting));
    // Set before the delete, whose result is ignored: once the exchange is done the operation has
    // succeeded, even if the old contents can't be removed.
    mDone = true;
    FSDeleteObject(&mNew);  // now the old contents
    return mExisting;
  }

private:
  // Held without a retain, so the caller must keep the URL alive until Create has returned.
  CFURLRef mURL;
  bool mReplacing;
  FSRef mExisting{};
  FSRef mNew{};
  bool mMade = false;
  bool mDone = false;
};

// The audio save dialog (its save area alone) over the factory's defaults of a new file and its
// proposed name; the callback does the work. The dialog is application-modal: it has answered, and the
// callback has run, when the call returns.
SInt16 AskForNewFile(CXFileNavigationClient* inClient, AppAudioSaveCallback inCallback, SInt32* inUserData) {
  // These locals are handed over by pointer, which works because the dialog has finished with them
  // by the time the call returns.
  CAudioFilePrms prms;
  CXString name;
  ThrowIfOSErr_(CAudioFileFactory::GetNewAudioFileDefaults(&prms, &name));
  AppAudioPutFileRequest request;
  request.kind = kPutCustomArea;
  request.prms = &prms;
  request.name = name;
  request.fileType = prms.GetAudioFileType();
  request.callback = inCallback;
  request.client = inClient;
  request.userData = inUserData;
  return static_cast<SInt16>(CAppSeams::AskPutAudioFile(request));
}

}  // namespace

// Returns 0 when the destination may be written. It is refused when it is one of the sources, is
// loaded in the factory, or belongs to an open document; the user is then told and the error code
// is returned. Either source may be null.
SInt16 CAudioGeneratorManager::RefuseDestination(const FSRef& inDestination, const FSRef* inSourceA,
                                                 const FSRef* inSourceB) {
  bool refused = (inSourceA != nullptr && CXFileUtilities::CompareFSRefs(&inDestination, inSourceA)) ||
                 (inSourceB != nullptr && CXFileUtilities::CompareFSRefs(&inDestination, inSourceB));
  if (gAudioFileFactory != nullptr && gAudioFileFactory->IsAudioFileLoaded(&inDestination)) refused = true;
  const TPPArray<CAudioGeneratorDoc*>& list = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  // The list counts from 1. The loop ends at the first match and is skipped altogether when an
  // earlier test has already refused.
  for (ArrayIndexT i = 1; !refused && i <= static_cast<ArrayIndexT>(list.GetCount()); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    FSRef file;
    if (list.FetchItemAt(i, document) && document != nullptr && document->GetFileSpecifier(&file) == noErr &&
        CXFileUtilities::CompareFSRefs(&file, &inDestination))
      refused = true;
  }
  if (!refused) return 0;
  DoErrorByID(CFSTR("AudioFileFactory"),
              CFSTR("Error: this file is already loaded into the Project and cannot be replaced by this command. "
                    "Please use a different name or, if applicable, the 'Save As' command"),
              CAudioFileFactory::kFileIsLoadedErr, nullptr, kStandardButtonCFText);
  return CAudioFileFactory::kFileIsLoadedErr;
}

SInt16 CAudioGeneratorManager::OpenNewFileInEditor(const FSRef& inFile) {
  // The open parameters take a pointer to a non-const FSRef, so a local copy is made; it lives
  // until DoCommand has returned.
  FSRef file = inFile;
  OpenDocumentParams open(&file, nullptr, nullptr, 1, 0, nullptr);
  return DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
}

// ---------------------------------------------------------------------------------------------------
// Joining a left and a right file

SInt16 CAudioGeneratorManager::DoLRToStereo() {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(gAudioFileFactory);
    CXNavFileUtilities dialogs;
    // Its address travels through the save dialog to the callback as user data. It stays valid
    // because the dialog is modal and the callback runs before this function returns.
    LRToStereoCallbackStruct files{};
    for (;;) {
      // Made anew on each pass, so files from a rejected choice never mix with the next one.
      LArray chosen(sizeof(FSRef));
      const SInt32 asked = dialogs.ModalAskGetFileList(&chosen, NavNavSupportFileByOSTypeCallback,
                                                       NavNavSupportFileByDotExtCallback, this, nullptr, nullptr,
                                                       CFSTR("Please select first L then R channels"), nullptr);
      if (asked != noErr) return static_cast<SInt16>(asked);
      const UInt32 count = chosen.GetCount();
      if (count == 0) return userCanceledErr;
      // A single file is taken as the left channel and a second dialog asks for the right one.
      if (count == 1) {
        chosen.FetchItemAt(1, &files.mLeftFSRef);
        const SInt32 right = dialogs.ModalAskChooseOneFile(&files.mRightFSRef, NavNavSupportFileByOSTypeCallback,
                                                           NavNavSupportFileByDotExtCallback, this, nullptr, nullptr,
                                                           CFSTR("Please select R channel"), nullptr);
        if (right != noErr) return static_cast<SInt16>(right);
        break;
      }
      if (count == 2) {
        chosen.FetchItemAt(1, &files.mLeftFSRef);
        chosen.FetchItemAt(2, &files.mRightFSRef);
        CFStringRef secondName = CXFileUtilities::FSRefGetName(&files.mRightFSRef);
        // The order in the list need not be left, right. If the second name contains "L." the pair
        // is swapped: "Kick R.wav", "Kick L.wav" becomes left "Kick L.wav", right "Kick R.wav".
        // The search is case-sensitive; without a match the listed order stands.
        const bool swap = secondName != nullptr &&
                          CFStringFind(secondName, CFSTR("L."), 0).location != kCFNotFound;
        if (secondName != nullptr) CFRelease(secondName);
        if (swap) std::swap(files.mLeftFSRef, files.mRightFSRef);
        break;
      }
      const SInt16 again = DoWarningConfirmByID(
          kManagerTable, CFSTR("Please select only two audio files, respectively for left and right channels."), 0,
          nullptr, kStandardButtonCFText, kStandardButtonCFText, nullptr);
      // Only the answer 1 goes round the loop again; any other ends the command as cancelled.
      if (again != 1) return userCanceledErr;
    }
    // the user data is the pair of files, as the dialog's callbacks carry it
    return AskForNewFile(this, CXAFFactoryDoLRToStereo, reinterpret_cast<SInt32*>(&files));
  });
}

SInt16 CAudioGeneratorManager::DoLRToStereo(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                            LRToStereoCallbackStruct* inUserData) {
  // The steps run from checks to sources to new file, so a refused destination or an unreadable
  // source throws before anything is created on disk.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inURL);
    ThrowIfNil_(inPrms);
    ThrowIfNil_(inUserData);
    ThrowIfNil_(gAudioFileFactory);
    FSRef existing;
    // CFURLGetFSRef succeeds only for a file that exists, so it doubles as the existence test. The
    // refusal check then applies even when replacing was not asked for.
    const bool exists = CFURLGetFSRef(inURL, &existing);
    if (inReplacing) ThrowIfNot_(exists, err_AssertFailed);
    if (exists) ThrowIfOSErr_(RefuseDestination(existing, &inUserData->mLeftFSRef, &inUserData->mRightFSRef));
    HeldAudioFile left, right;
    OpenSource(*gAudioFileFactory, inUserData->mLeftFSRef, left);
    OpenSource(*gAudioFileFactory, inUserData->mRightFSRef, right);
    // A copy, so the caller's parameters stay as the dialog left them. The left file's rate and
    // two channels override the dialog's choice: with a left file at 48000, the new file is made
    // at 48000.
    CAudioFilePrms prms(*inPrms);
    prms.SetSamplingFreq(left.file->GetSamplingFreq());
    prms.SetNumOfChannels(2);
    NewAudioFile target(inURL, inReplacing, exists ? &existing : nullptr);
    FSRef made = target.Create(prms);
    {
      // The inner scope gives up this handle before PutInPlace exchanges or hands on the file.
      HeldAudioFile stereo;
      ThrowIfOSErr_(gAudioFileFactory->GetAudioFileFromFile(
          &stereo.file, &made, 0, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, 0, 0, 0, nullptr));
      ThrowIfNil_(stereo.file);
      CAudioSelection selection;
      CEPrmsLRToStereo edit;
      edit.mAudioSelection = &selection;
      edit.mLeftFile = left.file;
      edit.mRightFile = right.file;
      edit.mLRWriteDirect = 1;
      ThrowIfOSErr_(stereo.file->DoEdit(kOpCodeLRToStereo, &edit));
    }
    // Reached only after the edit has succeeded. The file is kept even if the editor then fails to
    // open, though that failure becomes the result.
    return OpenNewFileInEditor(target.PutInPlace());
  });
  if (result != 0) DoErrorDebug("CAudioGeneratorManager::DoLRToStereo FAILED", result);
  return result;
}

SInt32 CXAFFactoryDoLRToStereo(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                               CXFileNavigationClient* inClient, SInt32* inUserData) {
  // The cast gives null for a null client as well as for one of another class; both return -1.
  auto* manager = dynamic_cast<CAudioGeneratorManager*>(inClient);
  if (manager == nullptr) return -1;
  return manager->DoLRToStereo(inURL, inReplacing, inPrms,
                               reinterpret_cast<CAudioGeneratorManager::LRToStereoCallbackStruct*>(inUserData));
}

// ---------------------------------------------------------------------------------------------------
// The audio clipboard as a new file

namespace {

// The clipboard's empty message; 3721.
SInt16 ClipboardEmpty() {
  DoErrorByID(kManagerTable, CFSTR("Sorry, the audio file clipboard is empty."), 0, nullptr, kStandardButtonCFText);
  return kAGMClipboardEmpty;
}

}  // namespace

SInt16 CAudioGeneratorManager::DoNewAudioFileFromClip() {
  return CatchAsResult([&]() -> SInt16 {
    CAudioFileClipboard* clipboard = CAudioFileClipboard::GetAudioFileClipboard();
    ThrowIfNil_(clipboard);
    // Tested before the dialog, so that nobody picks a name for nothing; the overload below tests
    // again when it is about to write.
    if (clipboard->IsClipboardEmpty()) return ClipboardEmpty();
    return AskForNewFile(this, CXAFFactoryDoNewAudioFileFromClip, nullptr);
  });
}

SInt16 CAudioGeneratorManager::DoNewAudioFileFromClip(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inURL);
    ThrowIfNil_(inPrms);
    CAudioFileClipboard* clipboard = CAudioFileClipboard::GetAudioFileClipboard();
    ThrowIfNil_(clipboard);
    if (clipboard->IsClipboardEmpty()) return ClipboardEmpty();
    ThrowIfNil_(gAudioFileFactory);
    CAudioFile* clip = clipboard->GetAudioFile();
    ThrowIfNil_(clip);
    FSRef existing;
    const bool exists = CFURLGetFSRef(inURL, &existing);
    if (inReplacing) ThrowIfNot_(exists, err_AssertFailed);
    // There are no source files to compare here, so only loaded files and open documents can
    // refuse the destination.
    if (exists) ThrowIfOSErr_(RefuseDestination(existing, nullptr, nullptr));
    CAudioFilePrms prms(*inPrms);
    // Rate and channel count come from the clip, not the dialog: a mono clip makes a mono file
    // even if stereo was chosen.
    prms.SetSamplingFreq(clip->GetSamplingFreq());
    prms.SetNumOfChannels(clip->GetNumOfChannels());
    NewAudioFile target(inURL, inReplacing, exists ? &existing : nullptr);
    FSRef made = target.Create(prms);
    {
      HeldAudioFile destination;
      ThrowIfOSErr_(gAudioFileFactory->GetAudioFileFromFile(
          &destination.file, &made, 0, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, 0, 0, 0, nullptr));
      ThrowIfNil_(destination.file);
      // Starting at frame 0 with the clip's full frame count, the selection covers the whole clip.
      CAudioSelection selection(2, 0, clip->GetNumOfFrames());
      CEPrmsExport edit;
      edit.mAudioSelection = &selection;
      edit.mDestination = destination.file;
      edit.mWriteDirect = 1;
      // The edit runs on the clip and writes to the destination, whereas the join runs its edit on
      // the new file and reads from the sources.
      ThrowIfOSErr_(clip->DoEdit(kOpCodeExport, &edit));
    }
    return OpenNewFileInEditor(target.PutInPlace());
  });
  if (result != 0) DoErrorDebug("CAudioGeneratorManager::DoNewAudioFileFromClip FAILED", result);
  return result;
}

SInt32 CXAFFactoryDoNewAudioFileFromClip(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                         CXFileNavigationClient* inClient, SInt32*) {
  auto* manager = dynamic_cast<CAudioGeneratorManager*>(inClient);
  if (manager == nullptr) return -1;
  return manager->DoNewAudioFileFromClip(inURL, inReplacing, inPrms);
}

SInt16 CAudioGeneratorManager::DoSamplerListRx(SInt32 inCommand) {
  static constexpr UInt16 kRolandModels[] = {10, 11, 12};             // 516-518
  static constexpr SInt16 kSCSIKinds[] = {1, 6, 5, 2, 4, 3};          // 519-524
  const std::unique_ptr<CSamplerTransfers> transfers(CSamplerTransfers::New());
  if (!transfers) return kResultMissingObject;
  LArray received(sizeof(FSSpec));
  // Maps the command to a table position: 516 gives 0 and model 10, 519 gives 3 and the first SCSI
  // kind, 524 gives 8 and the last. The range check must come before either table is read.
  const SInt32 index = inCommand - kAGMCmd_MidiSDSRx - 1;
  if (index < 0 || index >= 9) return kResultBadValue;
  const SInt16 result = index < 3 ? transfers->DoMidiRolSamplerRx(&received, kRolandModels[index])
                                  : transfers->DoScsiRx(&received, kSCSIKinds[index - 3]);
  // The files made whole before a failure are opened as well.
  if (GetOpenAudioFileAfterRx() == 0) return result;
  for (ArrayIndexT item = 1; item <= ArrayIndexT(received.GetCount()); ++item) {
    FSSpec spec{};
    FSRef file{};
    // An entry that can't be fetched or no longer resolves to a file is skipped, and the rest are
    // still opened.
    if (!received.FetchItemAt(item, &spec) || FSpMakeFSRef(&spec, &file) != noErr) continue;
    OpenDocumentParams open(&file, nullptr, nullptr, 1, 0, nullptr);
    // The result of opening is dropped; the caller gets the transfer's own result.
    DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
  }
  return result;
}

SInt16 CAudioGeneratorManager::DoMidiSDSRx() {
  const std::unique_ptr<CSamplerTransfers> transfers(CSamplerTransfers::New());
  if (!transfers) return kResultMissingObject;
  FSRef received{};
  const SInt16 result = transfers->DoMidiSDSRx(&received);
  // Unlike the list transfers, this one yields a single file, so a failed transfer opens nothing.
  // When the file is opened, the result of opening is returned.
  if (result != 0 || GetOpenAudioFileAfterRx() == 0) return result;
  OpenDocumentParams open(&received, nullptr, nullptr, 1, 0, nullptr);
  return DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
}
