/*
 * Answers questions about volumes, files and folders in terms of FSSpecs, and runs the put-file
 * and choose-folder dialogs. Most calls convert an FSSpec to an FSRef, ask the File Manager, and
 * run under Guard, which turns a thrown failure into a 16-bit result. The dialogs are reached
 * through a replaceable pair of functions in sHooks, so the code around them works the same with a
 * scripted answer. A put-file answer passes from the hook to DesignateNewFileToSave, which owns
 * its name, and on to SetFileDescriptor, which fills the caller's record.
 */
#include "Core/Files/CFileUtilities.h"

#include <cstring>

#include "ClassLib/LException.h"
#include "ClassLib/UI/LFileChooser.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileDescriptor.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CUtilities.h"
#include "Files/Aliases.h"
#include "Files/Folders.h"
#include "System/Gestalt.h"
#include "System/Processes.h"
#include "Toolbox/Navigation.h"

namespace {

// The put-file dialog of Navigation Services, application-modal.
bool NavAskPutFile(const SPutFileQuestion& inQuestion, SPutFileAnswer* outAnswer) {
  NavDialogCreationOptions options;
  // False means "nothing chosen", so the caller sees a failure of the dialog services as it sees a
  // cancel.
  if (NavGetDefaultDialogCreationOptions(&options) != noErr) return false;
  options.modality = kWindowModalityAppModal;
  options.parentWindow = nullptr;
  // The flags are changed bit by bit, so the other defaults of Navigation Services stay in force.
  options.optionFlags |= kNavNoTypePopup;
  options.optionFlags &= ~(kNavAllowPreviews | kNavAllowMultipleFiles);
  options.clientName = inQuestion.clientName;
  options.windowTitle = inQuestion.windowTitle;
  options.actionButtonLabel = inQuestion.actionButton;
  options.cancelButtonLabel = inQuestion.cancelButton;
  options.saveFileName = inQuestion.defaultName;
  options.message = inQuestion.message;
  NavDialogRef dialog = nullptr;
  OSStatus err = NavCreatePutFileDialog(&options, inQuestion.fileType, inQuestion.creator, nullptr, nullptr, &dialog);
  if (err == noErr) err = NavDialogRun(dialog);
  bool chosen = false;
  // After an error the action is taken as none, which skips the reply but still reaches the
  // disposal at the end.
  const NavUserAction action = err == noErr ? NavDialogGetUserAction(dialog) : kNavUserActionNone;
  if (action != kNavUserActionNone && action != kNavUserActionCancel) {
    NavReplyRecord reply;
    err = NavDialogGetReply(dialog, &reply);
    if (err == noErr && reply.validRecord && reply.saveFileName != nullptr) {
      // The selection of a put-file dialog holds the destination folder, not the file, which may
      // not exist yet; the file's name comes separately in saveFileName.
      err = AEGetNthPtr(&reply.selection, 1, typeFSRef, nullptr, nullptr, &outAnswer->folder,
                        sizeof outAnswer->folder, nullptr);
      if (err == noErr) {
        outAnswer->replacing = reply.replacing;
        // Disposing the reply gives up the record's hold on the name, so the answer takes a
        // reference of its own. Whoever receives the answer must release it.
        outAnswer->name = static_cast<CFStringRef>(CFRetain(reply.saveFileName));
        chosen = true;
      }
    }
    NavDisposeReply(&reply);  // the record is emptied even when it could not be read
  }
  // The dialog is disposed after a failed run as well; the test covers a creation that gave none.
  if (dialog != nullptr) NavDialogDispose(dialog);
  if (err != noErr) DoErrorDebug("CFileUtilities: the put-file dialog failed", err);
  return chosen;
}

// Fills both the folder's spec and its directory ID; false means no folder was chosen.
bool ChooseFolder(FSSpec* outFolder, SInt32* outDirID) {
  LFileChooser chooser;
  return chooser.AskChooseFolder(*outFolder, *outDirID);
}

// Shared by the whole program and read at each question, so a replacement takes effect at once. A
// null member is treated as a question the user cancelled.
CFileUtilities::NavigationHooks sHooks{NavAskPutFile, ChooseFolder};

// Runs the steps; a failure thrown inside becomes the 16-bit result and goes to the debug trace.
template <typename Steps>
SInt16 Guard(const char* inWhat, Steps inSteps) {
  // Codes wider than 16 bits lose their upper half in the result, while the trace shows them
  // whole. Exceptions of other types are not caught.
  try {
    return inSteps();
  } catch (const LException& e) {
    DoErrorDebug(inWhat, e.GetErrorCode());
    return static_cast<SInt16>(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    DoErrorDebug(inWhat, memFullErr);
    return memFullErr;
  }
}

// Releases one Core Foundation reference at the end of a scope. Null is allowed, because optional
// texts and failed creations are put into a holder without a test.
struct CFHold {
  CFTypeRef mRef;
  explicit CFHold(CFTypeRef inRef) : mRef(inRef) {}
  ~CFHold() {
    if (mRef != nullptr) CFRelease(mRef);
  }
  // Two holders of one reference would release it twice.
  CFHold(const CFHold&) = delete;
  CFHold& operator=(const CFHold&) = delete;
};

constexpr UInt64 kFourGB = 4ULL << 30;
// The two bits together make 0x06000000, and the test for them compares the whole masked value, so
// having just one is not enough.
constexpr UInt32 kDirectoryAccessBoth = 0x04000000 | 0x02000000;

// A text of a string list, or the default when the list has none.
CFStringRef ListText(SInt32 inListID, SInt32 inIndex, const char* inDefault) {
  Str255 text;
  // The default goes in first because the lookup writes into the same buffer. The caller owns the
  // string made from it.
  CStrUtilities::C2PStrCpy(inDefault, text, 255);
  CResourceUtilities::GetStringByID(inListID, inIndex, text);
  return CFStringCreateWithPascalString(kCFAllocatorDefault, text, GetApplicationTextEncoding());
}

OSErr DirAccess(const FSSpec& inFolder, UInt32* outRights) {
  HParamBlockRec pb{};
  Str255 name;
  // The parameter block takes a pointer it may write through, so it gets a copy of the name. The
  // copy is the length byte plus the text: 6 bytes for a name of 5 characters.
  std::memcpy(name, inFolder.name, static_cast<size_t>(inFolder.name[0]) + 1);
  pb.accessParam.ioNamePtr = name;
  pb.accessParam.ioVRefNum = inFolder.vRefNum;
  pb.accessParam.ioDirID = inFolder.parID;
  OSErr err = PBHGetDirAccessSync(&pb);
  *outRights = static_cast<UInt32>(pb.accessParam.ioACAccess);
  return err;
}

}  // namespace

// Replaces both functions together; to change one, start from DefaultNavigationHooks and alter
// that member.
void CFileUtilities::SetNavigationHooks(const NavigationHooks& inHooks) { sHooks = inHooks; }

CFileUtilities::NavigationHooks CFileUtilities::DefaultNavigationHooks() { return {NavAskPutFile, ChooseFolder}; }

// ---------------------------------------------------------------------------------------------------
// Volumes

SInt16 CFileUtilities::FSGetVInfo(SInt16 inVRefNum, HFSUniStr255* outName, UInt64* outFreeBytes,
                                  UInt64* outTotalBytes) {
  return Guard("CFileUtilities::FSGetVInfo failed", [&]() -> SInt16 {
    // Each output may be null. The sizes are requested only when one of them is wanted, and info
    // is read below only in that case.
    const bool sizes = outFreeBytes != nullptr || outTotalBytes != nullptr;
    FSVolumeInfo info;
    ThrowIfOSErr_(FSGetVolumeInfo(inVRefNum, 0, nullptr, sizes ? kFSVolInfoSizes : kFSVolInfoNone, &info, outName,
                                  nullptr));
    if (outFreeBytes != nullptr) *outFreeBytes = info.freeBytes;
    if (outTotalBytes != nullptr) *outTotalBytes = info.totalBytes;
    return noErr;
  });
}

SInt16 CFileUtilities::GetDiskSpace(SInt16 inVRefNum, UInt64* outFreeBytes, UInt64* outTotalBytes) {
  return FSGetVInfo(inVRefNum, nullptr, outFreeBytes, outTotalBytes);
}

SInt16 CFileUtilities::CheckDiskSpace(FSSpec& inSpec, UInt32 inBytes, UInt32 inMoreBytes) {
  UInt64 freeBytes = 0;
  // Free space that cannot be determined does not hold the caller back: the answer is noErr.
  if (GetDiskSpace(inSpec.vRefNum, &freeBytes, nullptr) != noErr) return noErr;
  const UInt64 wanted = static_cast<UInt64>(inBytes) + inMoreBytes;  // 64 bits: no wrap
  // A request that would use the last byte counts as too big: with 1000 bytes free, 1000 gives
  // dskFulErr and 999 passes. A volume with 4 GB or more free is not compared with the request at
  // all.
  if (freeBytes < kFourGB && wanted >= freeBytes) return dskFulErr;
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// Types, dates, sizes

SInt16 CFileUtilities::GetFileType(const FSSpec* inSpec, UInt32* outType) {
  if (outType == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outType = '    ';
  // The type already holds four spaces here, so a null spec or a failed lookup still leaves the
  // caller a defined value.
  if (inSpec == nullptr) return static_cast<SInt16>(err_NilPointer);
  FInfo info;
  OSErr err = FSpGetFInfo(inSpec, &info);
  if (err == noErr) *outType = info.fdType;
  return err;
}

// Each output may be null, and none is written unless the whole lookup succeeds.
SInt16 CFileUtilities::GetFileDatesAndSizes(const FSSpec* inSpec, UInt64* outCreated, UInt64* outModified,
                                            UInt64* outDataSize, UInt64* outResourceSize) {
  return Guard("CFileUtilities::GetFileDatesAndSizes failed", [&]() -> SInt16 {
    ThrowIfNil_(inSpec);
    FSRef ref;
    ThrowIfOSErr_(FSpMakeFSRef(inSpec, &ref));
    FSCatalogInfo info;
    ThrowIfOSErr_(FSGetCatalogInfo(
        &ref, kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoDataSizes | kFSCatInfoRsrcSizes, &info, nullptr,
        nullptr, nullptr));
    // The dates are handed out as the raw bytes of the structure (high seconds, low seconds,
    // fraction), not as a plain count of seconds. The assertion guards the two copies below, which
    // rely on equal sizes.
    static_assert(sizeof(UTCDateTime) == sizeof(UInt64));
    if (outCreated != nullptr) std::memcpy(outCreated, &info.createDate, sizeof(UInt64));
    if (outModified != nullptr) std::memcpy(outModified, &info.contentModDate, sizeof(UInt64));
    if (outDataSize != nullptr) *outDataSize = info.dataLogicalSize;
    if (outResourceSize != nullptr) *outResourceSize = info.rsrcLogicalSize;
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// References

bool CFileUtilities::CompareFSSpecs(const FSSpec* inA, const FSSpec* inB) {
  // Null equals nothing, not even another null. The comparison looks only at the three fields and
  // not at the disk, so an alias and its target are different.
  if (inA == nullptr || inB == nullptr) return false;
  return inA->vRefNum == inB->vRefNum && inA->parID == inB->parID && CStrUtilities::Pstrcompare(inA->name, inB->name);
}

SInt16 CFileUtilities::InitFSSpec(FSSpec* outSpec) {
  if (outSpec == nullptr) return kResultMissingObject;
  std::memset(outSpec, 0, sizeof *outSpec);
  return noErr;
}

SInt16 CFileUtilities::ResolveFileAlias(FSSpec* ioSpec) {
  return Guard("CFileUtilities::ResolveFileAlias failed", [&]() -> SInt16 {
    ThrowIfNil_(ioSpec);
    FSSpec spec;
    // The spec is rebuilt from its parts first, which also makes a missing file fail here, before
    // the alias is looked at.
    ThrowIfOSErr_(FSMakeFSSpec(ioSpec->vRefNum, ioSpec->parID, ioSpec->name, &spec));
    Boolean isFolder = false, wasAliased = false;
    ThrowIfOSErr_(ResolveAliasFile(&spec, true, &isFolder, &wasAliased));
    // The caller's spec is changed only when it did name an alias; otherwise it keeps its exact
    // contents.
    if (wasAliased) *ioSpec = spec;
    return noErr;
  });
}

bool CFileUtilities::ExistsOnDisk(const FSSpec* inSpec) {
  if (inSpec == nullptr) return false;
  FInfo info;
  // An error of whatever kind reads as "not there", including one that has nothing to do with the
  // file.
  return HGetFInfo(inSpec->vRefNum, inSpec->parID, inSpec->name, &info) == noErr;
}

bool CFileUtilities::IsFolderExisting(SInt16 inVRefNum, SInt32 inDirID, unsigned char* inName, bool inCreate,
                                      SInt16* outError) {
  CInfoPBRec pb{};
  Str255 name = {0};
  // A null name becomes an empty one, so the lookup concerns the directory inDirID itself.
  if (inName != nullptr) std::memcpy(name, inName, static_cast<size_t>(inName[0]) + 1);
  pb.hFileInfo.ioNamePtr = name;
  pb.hFileInfo.ioVRefNum = inVRefNum;
  pb.hFileInfo.ioDirID = inDirID;
  // Index 0 selects the lookup by name and directory ID, not by position in the folder.
  pb.hFileInfo.ioFDirIndex = 0;
  OSErr err = PBGetCatInfoSync(&pb);
  // a file of that name is no folder
  if (err == noErr && (pb.hFileInfo.ioFlAttrib & ioDirMask) == 0) err = dirNFErr;
  // A plain file of that name was given dirNFErr above, so it also leads to DirCreate, whose
  // result then replaces the error. Other errors, such as a missing volume, do not lead to an
  // attempt to create.
  if ((err == dirNFErr || err == fnfErr) && inCreate) {
    SInt32 created = 0;
    err = DirCreate(inVRefNum, inDirID, inName, &created);
  }
  if (outError != nullptr) *outError = err;
  return err == noErr;
}

bool CFileUtilities::IsFolderExisting(FSSpec* inFolder, bool inCreate, SInt16* outError) {
  // This return leaves outError unwritten, so a caller that reads it must have set it beforehand.
  if (inFolder == nullptr) return false;
  return IsFolderExisting(inFolder->vRefNum, inFolder->parID, inFolder->name, inCreate, outError);
}

// ---------------------------------------------------------------------------------------------------
// The application and the user's folders

SInt16 CFileUtilities::GetApplicationFSSpec(FSSpec& outSpec) {
  return Guard("CFileUtilities::GetApplicationFSSpec failed", [&]() -> SInt16 {
    ProcessSerialNumber psn;
    ThrowIfOSErr_(GetCurrentProcess(&psn));
    FSRef bundle;
    // The location is that of the bundle, so for a packaged application the spec names the package
    // and not the program inside it. GetApplicationDirFSSpec then gives the folder that contains
    // the package.
    ThrowIfOSErr_(GetProcessBundleLocation(&psn, &bundle));
    ThrowIfOSErr_(FSRefMakeFSSpec(&bundle, &outSpec));
    return noErr;
  });
}

SInt16 CFileUtilities::GetDirFromFileFSSpec(const FSSpec& inFile, FSSpec* outFolder) {
  if (outFolder == nullptr) return static_cast<SInt16>(err_NilPointer);
  const unsigned char empty[1] = {0};
  // An empty name with a directory ID makes a spec for that directory itself, which here is the
  // folder the file lies in.
  return FSMakeFSSpec(inFile.vRefNum, inFile.parID, empty, outFolder);
}

SInt16 CFileUtilities::GetApplicationDirFSSpec(FSSpec& outSpec) {
  FSSpec app;
  SInt16 err = GetApplicationFSSpec(app);
  if (err != noErr) return err;
  return GetDirFromFileFSSpec(app, &outSpec);
}

// Gives the folder named after the application inside the user's folder of the given type,
// creating what is missing on the way.
SInt16 CFileUtilities::GetUserFolderFSSpecByID(FSSpec& outFolder, UInt32 inFolderType) {
  Str255 name;
  CUtilities::GetApplicationName(name);
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
  OSErr err = FindFolder(kUserDomain, inFolderType, kCreateFolder, &vRefNum, &dirID);
  if (err != noErr) return err;
  SInt16 result = noErr;
  // The result variable is filled through the last argument, so it carries the reason when the
  // folder can neither be found nor made.
  if (IsFolderExisting(vRefNum, dirID, name, true, &result)) FSMakeFSSpec(vRefNum, dirID, name, &outFolder);
  return result;
}

SInt16 CFileUtilities::GetFSSpecByDirAndName(FSSpec& outFile, unsigned char* inName, const FSSpec* inFolder) {
  return Guard("CFileUtilities::GetFSSpecByDirAndName failed", [&]() -> SInt16 {
    ThrowIfNil_(inName);
    ThrowIfNil_(inFolder);
    // the folder's own number
    CInfoPBRec pb{};
    Str255 folderName;
    std::memcpy(folderName, inFolder->name, static_cast<size_t>(inFolder->name[0]) + 1);
    pb.dirInfo.ioNamePtr = folderName;
    pb.dirInfo.ioVRefNum = inFolder->vRefNum;
    // The field has two meanings: going in, it is the ID of the folder's parent; after the call,
    // it is the ID of the folder itself. It must therefore be read only after the call succeeds.
    pb.dirInfo.ioDrDirID = inFolder->parID;
    ThrowIfOSErr_(PBGetCatInfoSync(&pb));
    const SInt32 folderID = pb.dirInfo.ioDrDirID;
    // An FSSpec holds names of up to 31 characters, so these need no conversion. The code is
    // returned and not thrown: for a file that does not exist yet, fnfErr comes back without a
    // trace entry and with outFile filled in.
    if (inName[0] < 32) return FSMakeFSSpec(inFolder->vRefNum, folderID, inName, &outFile);
    CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, inName, CFStringGetSystemEncoding());
    ThrowIfNil_(text);
    CFHold holder(text);
    HFSUniStr255 uniName;
    ThrowIfOSErr_(CStrUtilities::CFStringRefToHFSUniStr255(text, &uniName));
    FSRef folder, file;
    ThrowIfOSErr_(FSpMakeFSRef(inFolder, &folder));
    // Names of 32 characters or more take the Unicode route, where a reference can be made only to
    // an existing file; a missing one fails here, unlike in the short case above.
    ThrowIfOSErr_(FSMakeFSRefUnicode(&folder, uniName.length, uniName.unicode, CFStringGetSystemEncoding(), &file));
    return FSRefMakeFSSpec(&file, &outFile);
  });
}

// Works through three names, each better than the last: "Unknown", the name in the spec, then the
// long name from the catalog. outName must hold 256 bytes.
SInt16 CFileUtilities::GetLongFileName(const FSSpec* inSpec, unsigned char* outName) {
  if (outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  CStrUtilities::C2PStrCpy("Unknown", outName, 255);
  if (inSpec == nullptr) return kResultBadValue;
  std::memcpy(outName, inSpec->name, static_cast<size_t>(inSpec->name[0]) + 1);
  // The result of these steps is dropped on purpose: after a failure the name from the spec
  // stands, and the method still answers noErr.
  Guard("CFileUtilities::GetLongFileName failed", [&]() -> SInt16 {
    FSRef ref;
    ThrowIfOSErr_(FSpMakeFSRef(inSpec, &ref));
    HFSUniStr255 name;
    ThrowIfOSErr_(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr));
    CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, name.unicode, name.length);
    ThrowIfNil_(text);
    CFHold holder(text);
    Str255 converted;
    // The conversion goes into a separate buffer, so a name that does not fit the encoding cannot
    // spoil the one already in outName.
    if (CFStringGetPascalString(text, converted, sizeof converted, CFStringGetSystemEncoding()))
      std::memcpy(outName, converted, static_cast<size_t>(converted[0]) + 1);
    return noErr;
  });
  return noErr;
}

SInt16 CFileUtilities::GetFullFilePathName(const FSSpec* inSpec, unsigned char* outPath) {
  return Guard("CFileUtilities::GetFullFilePathName failed", [&]() -> SInt16 {
    ThrowIfNil_(inSpec);
    ThrowIfNil_(outPath);
    // Emptied before the first platform call, so a later failure does not leave the caller's old
    // text standing.
    outPath[0] = 0;
    FSRef ref;
    ThrowIfOSErr_(FSpMakeFSRef(inSpec, &ref));
    UInt8 path[255];
    // The buffer limits the path to 254 bytes and a terminator; a longer one ends as an error
    // code.
    ThrowIfOSErr_(FSRefMakePath(&ref, path, sizeof path));
    SInt32 attributes = 0;
    if (Gestalt(gestaltFSAttr, &attributes) == noErr && (attributes & (1 << gestaltFSPathConversionBit))) {
      CFStringRef text =
          CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char*>(path), kCFStringEncodingUTF8);
      ThrowIfNil_(text);
      CFHold holder(text);
      // The size includes the length byte, so 255 bytes of text fit. The second encoding is tried
      // only when the first cannot hold the path.
      if (!CFStringGetPascalString(text, outPath, 256, GetApplicationTextEncoding()))
        CFStringGetPascalString(text, outPath, 256, 65535);
    } else {
      CStrUtilities::C2PStrCpy(reinterpret_cast<const char*>(path), outPath, 255);
    }
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Dialogs

bool CFileUtilities::DesignateNewFileToSave(const unsigned char* inDefaultName, CFileDescriptor* outFile,
                                            unsigned char* outReplacing, UInt32 inFileType, unsigned char*,
                                            unsigned char* inMessage) {
  // The caller gets only true or false, so a cancel and a failure look the same; the debug trace
  // tells them apart, since a cancel is returned without throwing.
  SInt16 result = Guard("CAudioFileFactoryGUI::DesignateNewFileToSave FAILED", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    ThrowIfNil_(outReplacing);
    // The question only borrows these strings, so the holders must outlive the call to the hook.
    CFHold client(CFStringCreateWithCString(kCFAllocatorDefault, "Tessaphon", kCFStringEncodingUTF8));
    CFHold title(ListText(6000, 9, "Save File As"));
    CFHold action(ListText(1002, 11, "Save"));
    CFHold cancel(ListText(1002, 2, "Cancel"));
    CFHold name(inDefaultName != nullptr
                    ? CFStringCreateWithPascalString(kCFAllocatorDefault, inDefaultName, GetApplicationTextEncoding())
                    : nullptr);
    // An empty message is passed as null, the same as none, whereas an empty default name is still
    // passed as a string.
    CFHold message(inMessage != nullptr && inMessage[0] > 0
                       ? CFStringCreateWithPascalString(kCFAllocatorDefault, inMessage, GetApplicationTextEncoding())
                       : nullptr);
    SPutFileQuestion question{static_cast<CFStringRef>(client.mRef), static_cast<CFStringRef>(title.mRef),
                              static_cast<CFStringRef>(action.mRef), static_cast<CFStringRef>(cancel.mRef),
                              static_cast<CFStringRef>(name.mRef),   static_cast<CFStringRef>(message.mRef),
                              inFileType,                            'Tph+'};
    SPutFileAnswer answer{};
    if (sHooks.askPutFile == nullptr || !sHooks.askPutFile(question, &answer)) return userCanceledErr;
    // Takes over the reference the hook retained. SetFileName retains the name again for the
    // descriptor, so releasing this one at the end leaves the descriptor's name valid.
    CFHold chosen(answer.name);
    ThrowIfNil_(answer.name);
    *outReplacing = answer.replacing;
    return SetFileDescriptor(answer, outFile);
  });
  return result == noErr;
}

SInt16 CFileUtilities::SetFileDescriptor(const SPutFileAnswer& inAnswer, CFileDescriptor* outFile) {
  return Guard("CFileUtilities::SetFileDescriptor failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    ThrowIfNil_(inAnswer.name);
    // The setters only ever raise the descriptor's "has" flags, so it should be a fresh one: a
    // descriptor used before would keep the reference of its earlier file when the new name does
    // not exist.
    outFile->SetFileName(inAnswer.name);
    outFile->SetParentFolder(inAnswer.folder);
    outFile->SetFlag(false);
    HFSUniStr255 uniName;
    ThrowIfOSErr_(CStrUtilities::CFStringRefToHFSUniStr255(inAnswer.name, &uniName));
    FSRef existing;
    // Failure here is the normal case of a new file and not an error. The descriptor then has a
    // name and a folder but neither FSRef nor FSSpec, which is how its reader knows that the file
    // must be created.
    if (FSMakeFSRefUnicode(&inAnswer.folder, uniName.length, uniName.unicode, GetApplicationTextEncoding(),
                           &existing) == noErr) {
      outFile->SetFSRef(existing);
      FSSpec spec;
      ThrowIfOSErr_(FSRefMakeFSSpec(&existing, &spec));
      outFile->SetFSSpec(spec);
    }
    return noErr;
  });
}

SInt16 CFileUtilities::AskChooseFolderWithWarning(FSSpec* ioFolder, SInt32* outDirID, SInt32 inListID,
                                                  SInt32 inIndex) {
  SInt16 answer = CAppError::DoWarningConfirmByID(inListID, inIndex, 0, kStandardButtonText, kStandardButtonText,
                                                  nullptr);
  // Only answer 1 leads on to the folder dialog; each other button counts as a cancel.
  if (answer != 1) return userCanceledErr;
  // The pointers are tested after the warning has been shown, and a null one is reported as a
  // cancel, not as a nil pointer.
  if (sHooks.askChooseFolder == nullptr || ioFolder == nullptr || outDirID == nullptr) return userCanceledErr;
  return sHooks.askChooseFolder(ioFolder, outDirID) ? OSErr(noErr) : OSErr(userCanceledErr);
}

SInt16 CFileUtilities::VerifyDirRdWrPrivileges(FSSpec* ioFolder, SInt32 inListID, SInt32 inIndex) {
  if (ioFolder == nullptr) return static_cast<SInt16>(err_NilPointer);
  // Goes round until the folder grants both rights or the user gives up. Each choice overwrites
  // *ioFolder, so after a cancel the caller may hold the last folder picked and not the one it
  // passed in.
  for (;;) {
    UInt32 rights = 0;
    OSErr err = DirAccess(*ioFolder, &rights);
    // A failed query is treated like missing rights and leads to the question. Rights of
    // 0x04000000 alone, masked with 0x06000000, do not equal the mask, so they lead there too.
    if (err == noErr && (rights & kDirectoryAccessBoth) == kDirectoryAccessBoth) return err;
    // The directory ID is required by the dialog call but not used afterwards; the next round
    // works from the spec alone.
    SInt32 dirID = 0;
    SInt16 chosen = AskChooseFolderWithWarning(ioFolder, &dirID, inListID, inIndex);
    if (chosen != noErr) return chosen;
  }
}
