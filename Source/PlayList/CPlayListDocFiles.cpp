// The PlayList document's files: the PlayList file opened, saved (beside its place, then put there),
// reverted; the project record; the exports (audio file, CD image, text listing) and the burn.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>
#include <string>

#include "Application/Documents/CXDocWindow.h"
#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileSave.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Streams/CXStream.h"
#include "Files/FSRefURL.h"
#include "Core/Text/CXString.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CPlayListDoc.h"
#include "PlayList/CPlayListValues.h"

using namespace playlist;

namespace {

constexpr UInt32 kDocIDCode = kPlayListDocType;
// ReadProjectData compares this value bit for bit, so any other version, older or newer, is
// refused. Changing it makes every PlayList saved with 1.1 unreadable unless the check there
// changes as well.
constexpr float kDocVersion = 1.1f;
// The string table of the PlayList's texts.
CFStringRef Table() { return CFSTR("PlayList"); }
CFStringRef DamagedText() {
  return CFSTR("Sorry, an error happened loading this PlayList. This file is not compatible, corrupted or uncomplete.");
}
CFStringRef VersionText() { return CFSTR("Sorry, the version of this PlayList file  is not compatible. "); }

// Compares the four bytes, not the numeric values: the version is stored and read back unchanged,
// so an exact match is what counts. By this test 0.0 and -0.0 differ.
bool SameFloat(float inA, float inB) { return std::memcmp(&inA, &inB, sizeof inA) == 0; }

// A file's name without a trailing ".pls"; a new string.
CFStringRef NameWithoutExtension(const FSRef& inFile) {
  // Answers null when the catalog lookup fails; otherwise the caller owns the string and must
  // release it.
  HFSUniStr255 leaf{};
  if (FSGetCatalogInfo(&inFile, kFSCatInfoNone, nullptr, &leaf, nullptr, nullptr) != noErr) return nullptr;
  CFMutableStringRef name = CFStringCreateMutable(nullptr, 0);
  CFStringAppendCharacters(name, leaf.unicode, leaf.length);
  const CFIndex length = CFStringGetLength(name);
  // The length test keeps a file called just ".pls" from ending up with an empty name. "Set.pls"
  // has 7 characters, so 4 are deleted from index 3 and "Set" is left. The suffix test is
  // case-sensitive: "Set.PLS" stays whole.
  if (length > 4 && CFStringHasSuffix(name, CFSTR(".pls"))) CFStringDelete(name, CFRangeMake(length - 4, 4));
  return name;
}

// The descriptor with ".pls" taken off and the extension put on; a new string.
CFStringRef DefaultNameWith(CFStringRef inDescriptor, CFStringRef inExtension) {
  // "Set.pls" with ".sd2" becomes "Set.sd2", and a name that already ends in the wanted extension
  // does not get it twice. The caller releases the result.
  CFMutableStringRef name = CFStringCreateMutable(nullptr, 0);
  if (inDescriptor) CFStringAppend(name, inDescriptor);
  const CFIndex length = CFStringGetLength(name);
  if (length > 4 && CFStringHasSuffix(name, CFSTR(".pls"))) CFStringDelete(name, CFRangeMake(length - 4, 4));
  if (!CFStringHasSuffix(name, inExtension)) CFStringAppend(name, inExtension);
  return name;
}

// An export's failure shown: the code's own text, else the export error.
void ReportExportFailure(SInt32 inCode) {
  // Success, the user's cancel and an error whose message has already been on screen stay silent,
  // so callers can pass every result through here without testing it first.
  if (inCode == 0 || inCode == userCanceledErr || inCode == kResultErrorShown) return;
  if (!DoErrorByCode(inCode, false))
    DoErrorByID(Table(), CFSTR("Sorry, an error happened exporting the PlayList."), inCode, nullptr,
                kStandardButtonCFText);
}

}  // namespace

// --- The record ---

SInt16 CPlayListDoc::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (!inStream) return kResultBadValue;
  // The record may lie anywhere in a project's stream, so its length is the distance from this
  // mark, not the stream's position. It is worked out after a failure too, and then counts what
  // was written up to that point.
  const SInt64 start = inStream->GetMarker();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // Throws inside the CatchAsResult block, so a document without a PlayList answers a code
    // before a single byte is written.
    ThrowIfNil_(mPlayList);
    *inStream << UInt32(kDocIDCode) << kDocVersion;
    return mPlayList->WriteProjectData(inStream, nullptr);
  });
  if (outLength) *outLength = UInt32(inStream->GetMarker() - start);
  return result;
}

// Reads the fields in the order WriteProjectData writes them. The ID code and the version are
// checked before a PlayList is made, so a foreign or incompatible record does not initialise an
// empty document. The stream has moved past the fields already read by then, and outLength reports
// that distance.
SInt16 CPlayListDoc::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (!inStream) return kNil;
  const SInt64 start = inStream->GetMarker();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    UInt32 idCode = 0;
    float version = 0.0f;
    *inStream >> idCode;
    if (idCode != kDocIDCode) return kResultProjectDataOtherType;
    *inStream >> version;
    if (!SameFloat(version, kDocVersion)) return kResultProjectDataNewerVersion;
    // A document a project made without initialising it is made now, on the master bus.
    if (!mPlayList)
      ThrowIfOSErr_(SInt16(Initialize(CAudioGeneratorManager::GetAudioManager(),
                                      CAudioGeneratorManager::GetDefaultNumOfEffxSlots())));
    ThrowIfNil_(mPlayList);
    return mPlayList->ReadProjectData(inStream, nullptr);
  });
  if (outLength) *outLength = UInt32(inStream->GetMarker() - start);
  return result;
}

// --- Opening and reverting ---

SInt32 CPlayListDoc::DoOpen(CFURLRef inURL) {
  if (!mPlayList) {
    DoErrorDebug("CPlayListDoc::DoOpen: no PlayList", kNil);
    return 0;
  }
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    FSRef file{};
    // A URL that names no existing file is refused before TakeFile, so the document still has its
    // earlier file in that case.
    if (!inURL || !CFURLGetFSRef(inURL, &file)) Throw_(err_AssertFailed);
    TakeFile(file);
    ThrowIfOSErr_(mPlayListFile->OpenDataFork(fsRdPerm));
    // ReadProjectData hands its failures back as a code instead of throwing, and the code is kept
    // until the fork has been closed.
    const SInt16 read = ReadProjectData(mPlayListFile, nullptr);
    mPlayListFile->CloseDataFork();
    mPlayList->ClearDirtyFlag();
    NameAfterFile(file);
    MakeCurrent();
    mPlayList->DoCommand(253, nullptr);
    return read;
  });
  if (result != 0) {
    // The order of the tests picks the text. A version mismatch has its own message; a damaged
    // record or a foreign ID code goes straight to the general one, without DoErrorByCode being
    // called. Other codes try their own text first and fall back on the general one, except for a
    // cancel.
    if (result == kResultProjectDataNewerVersion) DoErrorByID(Table(), VersionText(), 0, nullptr, kStandardButtonCFText);
    else if (result == kPlayListRecordDamaged || result == kResultProjectDataOtherType || !DoErrorByCode(result, false))
      if (result != userCanceledErr) DoErrorByID(Table(), DamagedText(), 0, nullptr, kStandardButtonCFText);
  }
  return result;
}

SInt32 CPlayListDoc::DoOpenFromOutside(CFURLRef inURL) {
  // All three conditions are needed for the question: a changed PlayList that has no regions left
  // is replaced without asking.
  if (mPlayList && mPlayList->IsPlayListDirty() && mPlayList->GetTracksCount() > 0) {
    MakeCurrent();
    if (DoWarningConfirmByID(Table(), CFSTR("Do you want to clear the PlayList without saving?"), 0, nullptr,
                             kStandardButtonCFText, kStandardButtonCFText, nullptr) != 1)
      return userCanceledErr;
  }
  return DoOpen(inURL);
}

SInt32 CPlayListDoc::DoRevert() {
  if (!mPlayListFile) return 0;
  FSRef file{};
  // The file's specifier is copied into a local before DoOpen, because DoOpen calls TakeFile,
  // which releases the CFile held here. The URL is built from that copy and does not depend on the
  // old object.
  if (mPlayListFile->GetSpecifier(&file) != noErr) return kResultBadValue;
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &file);
  if (!url) return kNil;
  const SInt32 result = DoOpen(url);
  CFRelease(url);
  return result;
}

void CPlayListDoc::TakeFile(const FSRef& inFile) {
  if (mPlayListFile) mPlayListFile->Release(this);
  // Cleared before the allocation: if new throws, the member is null and does not point at the
  // released file.
  mPlayListFile = nullptr;
  mPlayListFile = new CFile(&inFile);
}

void CPlayListDoc::NameAfterFile(const FSRef& inFile) {
  // When the name can't be read, the window keeps the title it has.
  if (CFStringRef name = NameWithoutExtension(inFile)) {
    NameDocWindow(name);
    CFRelease(name);
  }
}

// --- Saving ---

SInt32 CPlayListDoc::SaveInto(const FSRef& inTarget) {
  // Shared by Save, Save As and Save a Copy. It shows the error itself, so those callers only pass
  // the code on. It leaves the dirty flag and mPlayListFile alone, since a saved copy must change
  // neither.
  CSaveFile* file = nullptr;
  try {
    file = new CSaveFile(&inTarget);
  } catch (const std::bad_alloc&) {
    return kNil;
  }
  const FSCatalogInfo info = CFile::FinderCatalogInfo(kPlayListFileType, kPlayListFileCreator);
  // Each step runs only if the one before succeeded: begin, write the record, commit. A failure in
  // any of them leads to AbandonSave, and the release comes last on both paths.
  SInt32 result = file->BeginSave(kFSCatInfoFinderInfo, &info, false);
  if (result == 0) result = WriteProjectData(file, nullptr);
  if (result == 0) result = file->CommitSave();
  if (result != 0) file->AbandonSave();
  file->Release(this);
  if (result != 0 && result != userCanceledErr) {
    if (!DoErrorByCode(result, false))
      DoErrorByID(Table(), CFSTR("Sorry, an error happened saving the PlayList."), result, nullptr,
                  kStandardButtonCFText);
  }
  return result;
}

// Yields a target that exists on disk, as SaveInto needs an FSRef. outCreated tells the caller
// whether the file was made here and must be deleted if the save fails; for a file that was
// already there it stays false, so a failed save never deletes the user's own file.
SInt32 CPlayListDoc::PrepareTarget(CFURLRef inURL, bool inReplacing, FSRef* outTarget, bool* outCreated) {
  *outCreated = false;
  if (!inURL) return kNil;
  // If the file to replace has vanished since the dialog, the URL no longer resolves and the code
  // falls through to creating a new one.
  if (inReplacing && CFURLGetFSRef(inURL, outTarget)) {
    // The file stays as it is until the new contents replace it; a file the project has loaded is not
    // replaced by another kind of file.
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    if (factory && factory->IsAudioFileLoaded(outTarget)) {
      DoErrorByID(CFSTR("AudioFileFactory"),
                  CFSTR("Error: this file is already loaded into the Project and cannot be replaced by this "
                        "command. Please use a different name or, if applicable, the 'Save As' command"),
                  23489, nullptr, kStandardButtonCFText);
      // The message is already shown, and since the result is not 0 the callers skip SaveInto,
      // which would show a second one.
      return 23489;
    }
    return 0;
  }
  const SInt16 result = CFile::CreateFileUsingCFURL(outTarget, inURL, kPlayListFileType, kPlayListFileCreator, false);
  if (result == noErr) *outCreated = true;
  return result;
}

SInt32 CPlayListDoc::DoSave() {
  if (!mPlayList) return kNil;
  // A PlayList that was never opened from or saved to a file has no place to go, so Save turns
  // into Save As with its dialog.
  if (!mPlayListFile) return DoSaveAs();
  FSRef target{};
  SInt32 result = mPlayListFile->GetSpecifier(&target);
  if (result == 0) result = SaveInto(target);
  // Cleared only after the commit succeeded: a failed save leaves the PlayList marked as changed,
  // and DoOpenFromOutside still asks before replacing it.
  if (result == 0) mPlayList->ClearDirtyFlag();
  return result;
}

SInt32 CPlayListDoc::DoSaveAs() { return CDocument::DoSaveAs(&CXFileNavigationClient::NavDoSaveAsCallback); }
SInt32 CPlayListDoc::DoSaveACopyAs() { return CDocument::DoSaveAs(&CXFileNavigationClient::NavDoSaveACopyAsCallback); }

SInt32 CPlayListDoc::DoSaveAs(CFURLRef inURL, bool inReplacing) {
  if (!mPlayList) return kNil;
  FSRef target{};
  bool created = false;
  SInt32 result = PrepareTarget(inURL, inReplacing, &target, &created);
  if (result == 0) result = SaveInto(target);
  if (result != 0) {
    // Removes only the empty file PrepareTarget made. The document keeps its previous file, name
    // and dirty flag on this path.
    if (created) FSDeleteObject(&target);
    return result;
  }
  // The file saved under the new name is the document's file from now on: Revert reads it.
  TakeFile(target);
  NameAfterFile(target);
  mPlayList->ClearDirtyFlag();
  return 0;
}

// Follows DoSaveAs up to the write but leaves out TakeFile, NameAfterFile and ClearDirtyFlag:
// after a copy, Save and Revert still use the earlier file, and unsaved changes still count as
// unsaved.
SInt32 CPlayListDoc::DoSaveACopyAs(CFURLRef inURL, bool inReplacing) {
  if (!mPlayList) return kNil;
  FSRef target{};
  bool created = false;
  SInt32 result = PrepareTarget(inURL, inReplacing, &target, &created);
  if (result == 0) result = SaveInto(target);
  if (result != 0 && created) FSDeleteObject(&target);
  return result;
}

// --- Exports ---

SInt16 CPlayListDoc::DoExportPlayList(UInt8 inCDImage) {
  if (!mPlayList) return kNil;
  MakeCurrent();
  return Code16(CatchAsResult([&]() -> SInt32 {
    CFStringRef descriptor = GetDescriptor();
    // Zero asks for a free choice of audio format. Anything else asks for a CD image, whose format
    // is fixed, so a plain put-file dialog is enough.
    if (inCDImage == 0) {
      auto* prms = new CAudioFilePrms();
      CXString name;
      if (descriptor) name.Assign(descriptor);
      // The defaults have to be loaded before the extension is added, because the extension
      // follows from the file type in prms.
      ThrowIfOSErr_(CAudioFileFactory::GetNewAudioFileDefaults(prms, nullptr));
      CXString extension;
      CAudioFileFactory::AddExtension(&name, prms->GetAudioFileType(), &extension);
      AppAudioPutFileRequest request;
      request.prms = prms;
      request.name = name.GetStringRef();
      request.fileType = prms->GetAudioFileType();
      request.callback = &CPlayListDoc::CXAFFactoryDoExportPlayListAs;
      request.parent = GetWindow();
      // The dialog hands this pointer back to the static callback, which casts it to the document
      // and carries on with the export there.
      request.client = this;
      const SInt32 result = CAppSeams::AskPutAudioFile(request);
      prms->Release(nullptr);
      if (descriptor) CFRelease(descriptor);
      return result;
    }
    CFStringRef name = DefaultNameWith(descriptor, CFSTR(".sd2"));
    if (descriptor) CFRelease(descriptor);
    auto* dialog = new CXNavFileUtilities();
    const SInt32 result = dialog->AskPutFile(name, 'Sd2f', &CPlayListDoc::CXNavDoExportPlayListAs, GetWindow(), this,
                                             nullptr, CFSTR("Tessaphon"), nullptr, nullptr);
    CFRelease(name);
    return result;
  }));
}

SInt16 CPlayListDoc::DoExportPlayListAsAudioCDImage(CFURLRef inURL, bool inReplacing) {
  if (!inURL) return kNil;
  CAudioFilePrms prms;
  // The format of an audio CD: 16 bits, two channels, 44100 Hz. The final 1 in the call below
  // selects the CD image command instead of the plain export.
  prms.SetFileType('Sd2f');
  prms.SetBitPerSample(16);
  prms.SetNumOfChannels(2);
  prms.SetSamplingFreq(44100.0f);
  return DoExportPlayListAsAudioFile(inURL, inReplacing, &prms, 1);
}

SInt16 CPlayListDoc::DoExportPlayListAsAudioFile(CFURLRef inURL, bool, CAudioFilePrms* inPrms, UInt8 inCDImage) {
  if (!inURL || !inPrms || !mPlayList) return kNil;
  // Written beside its place and put there once complete: a file it replaces stays until then, and a
  // file the program has loaded is refused (23489).
  CAudioFileSave save;
  // The unnamed bool is not needed, as Begin works from the URL alone. The PlayList then renders
  // into the file that save holds, and Commit is reached only if both steps answered 0.
  SInt16 result = save.Begin(inURL, inPrms, nullptr);
  if (result == 0)
    result = mPlayList->DoCommand(inCDImage ? kPlayListCmd_ExportCDImage : kPlayListCmd_ExportAudioFile,
                                  save.GetAudioFile());
  if (result == 0) result = save.Commit();
  else save.Abandon();
  ReportExportFailure(result);
  return result;
}

SInt16 CPlayListDoc::DoExportTracksAsTextFile() {
  if (!mPlayList) return kNil;
  MakeCurrent();
  CFStringRef descriptor = GetDescriptor();
  CFStringRef name = DefaultNameWith(descriptor, CFSTR(".txt"));
  if (descriptor) CFRelease(descriptor);
  auto* dialog = new CXNavFileUtilities();
  const SInt32 result = dialog->AskPutFile(name, 'TEXT', &CPlayListDoc::CXNavDoExportPlayListAsText, GetWindow(), this,
                                           nullptr, CFSTR("Tessaphon"), nullptr, nullptr);
  CFRelease(name);
  return Code16(result);
}

SInt16 CPlayListDoc::DoExportTracksAsTextFile(CFURLRef inURL, bool inReplacing) {
  if (!inURL || !mPlayList) return kNil;
  FSRef target{};
  bool created = false;
  SInt32 result = 0;
  // An existing file is only located here; its contents stay until CommitSave. In the other case
  // an empty text file is created, and created marks it for deletion if the listing fails.
  if (inReplacing && CFURLGetFSRef(inURL, &target)) {
    result = 0;
  } else {
    result = CFile::CreateFileUsingCFURL(&target, inURL, 'TEXT', kPlayListFileCreator, false);
    created = result == 0;
  }
  if (result == 0) {
    auto* file = new CSaveFile(&target);
    const FSCatalogInfo info = CFile::FinderCatalogInfo('TEXT', kPlayListFileCreator);
    result = file->BeginSave(kFSCatInfoFinderInfo, &info, false);
    if (result == 0) result = mPlayList->PrintOnTextFile(file);
    if (result == 0) result = file->CommitSave();
    if (result != 0) file->AbandonSave();
    file->Release(this);
  }
  if (result != 0 && created) FSDeleteObject(&target);
  ReportExportFailure(result);
  return Code16(result);
}

SInt32 CPlayListDoc::CXAFFactoryDoExportPlayListAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                                   CXFileNavigationClient* inClient, SInt32*) {
  // A null client, or one that is not a PlayList document, casts to null and answers -1 without
  // exporting.
  auto* document = dynamic_cast<CPlayListDoc*>(inClient);
  return document ? document->DoExportPlayListAsAudioFile(inURL, inReplacing, inPrms, 0) : -1;
}

SInt32 CPlayListDoc::CXNavDoExportPlayListAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                             SInt32*) {
  auto* document = dynamic_cast<CPlayListDoc*>(inClient);
  return document ? document->DoExportPlayListAsAudioCDImage(inURL, inReplacing) : -1;
}

SInt32 CPlayListDoc::CXNavDoExportPlayListAsText(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                                 SInt32*) {
  auto* document = dynamic_cast<CPlayListDoc*>(inClient);
  return document ? document->DoExportTracksAsTextFile(inURL, inReplacing) : -1;
}

// --- The burn ---

SInt16 CPlayListDoc::DoBurnAudioCDROM(CAudioCDROMBurner* inBurner) {
  if (!inBurner || !mPlayList) return kNil;
  if (mCDROMBurner) mCDROMBurner->Release(this);
  mCDROMBurner = inBurner;
  // The document holds its own reference while the burn runs. The URL overload called below gives
  // it back, so the path that returns early for want of a temporary file has to do that itself.
  mCDROMBurner->AddRef(this);
  // The image goes into the temporary folder and is removed once the burn has ended.
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  CFURLRef url = factory ? factory->GetTempFileCFURL(0) : nullptr;
  if (!url) {
    mCDROMBurner->Release(this);
    mCDROMBurner = nullptr;
    return kNil;
  }
  const SInt16 result = DoBurnAudioCDROM(url, false);
  UInt8 path[4096] = {0};
  // Runs whether or not the burn succeeded. If the path does not fit the 4096 bytes, the
  // conversion fails and no unlink is tried.
  if (CFURLGetFileSystemRepresentation(url, true, path, sizeof path)) ::unlink(reinterpret_cast<const char*>(path));
  CFRelease(url);
  return result;
}

// Uses the burner that the other overload stored in mCDROMBurner and releases it on every path,
// success or not. A second call without setting a burner first therefore answers kNil.
SInt16 CPlayListDoc::DoBurnAudioCDROM(CFURLRef inURL, bool) {
  SInt16 result = 0;
  if (!inURL || !mPlayList || !mCDROMBurner) result = kNil;
  else result = mPlayList->DoBurnAudioCDROM(inURL, mCDROMBurner);
  if (mCDROMBurner) mCDROMBurner->Release(this);
  mCDROMBurner = nullptr;
  return result;
}
