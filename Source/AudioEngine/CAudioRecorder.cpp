/*
 * Records incoming audio into a file and manages the files and takes around that, on top of the
 * file player. FillAudioBuffToWrite passes frames to the file on the render thread. DoStop merely
 * marks the take as pending; DoTimePoll, or a change of file, then has DoEndRecording finish the
 * writing, turn the recorded markers into generic ones and rescue a take whose file was deleted.
 * DoNewFile, DoNextFile and ReleaseAudioFile stop and close the take before they let go of the
 * file, and the swap itself happens under the lock that keeps render cycles out.
 */
#include "AudioEngine/CAudioRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CPhysicalFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/CXAlert.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Text/CXString.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "Files/Resources/Resources.h"

namespace {

constexpr float kRecorderVersion = 1.1f;
constexpr SInt16 kMonoStereoStringList = 6004;
constexpr const char* kNewRecordingName = "New Recording";

// Shared by all recorders and atomic, as the dither flag is read on the render thread. The
// resolution has to lie between 1 and 5, or GetNewAudioFileDefaults refuses it and no recorder can
// be initialized.
std::atomic<SInt16> sNewRecAudioFileFormat{1};
std::atomic<SInt16> sNewRecSampleResolution{2};
std::atomic<SInt16> sNewRecStereoMonoID{1};
std::atomic<UInt8> sDitherApplyOnRecord{0};
CAudioRecorder::NewFileDialog sNewFileDialog = nullptr;

// Owns one Core Foundation reference and releases it on every way out of a scope. The null test is
// needed because CFRelease does not accept null. A holder must not be copied, as both copies would
// release the same reference.
struct CFHolder {
  CFTypeRef ref;
  ~CFHolder() {
    if (ref != nullptr) CFRelease(ref);
  }
};

// Gives an empty string for a null URL and for a path that does not fit into 1024 bytes, so
// callers test for empty.
std::string PathOfURL(CFURLRef inURL) {
  UInt8 path[1024] = {};
  if (inURL == nullptr || !CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path)) return {};
  return reinterpret_cast<const char*>(path);
}


// The file name extension of a file type, as the factory adds it ("" when it adds none).
std::string ExtensionOf(UInt32 inType) {
  CXString name("x");
  CXString extension;
  CAudioFileFactory::AddExtension(&name, inType, &extension);
  char text[256] = {};
  if (extension.GetStringRef() == nullptr ||
      !CFStringGetCString(extension.GetStringRef(), text, sizeof text, kCFStringEncodingUTF8))
    return {};
  return text;
}

// Every byte of an open file's data fork into the data fork of another file, flushed to the disk.
SInt16 CopyDataFork(CFile& inSource, const FSRef* inTarget) {
  // The deleter calls Release instead of delete, so the file object goes through its own reference
  // count, also when allocating the block throws.
  const std::unique_ptr<CFile, void (*)(CFile*)> target(new CFile(inTarget),
                                                        [](CFile* inFile) { inFile->Release(nullptr); });
  SInt16 result = target->OpenDataFork(fsRdWrPerm);
  std::vector<char> block(1 << 16);
  const SInt64 length = inSource.GetLength();
  for (SInt64 at = 0; result == noErr && at < length;) {
    // At most 65536 bytes at a time: a file of 150000 bytes goes over as 65536, 65536 and 18928.
    SInt32 count = static_cast<SInt32>(std::min<SInt64>(static_cast<SInt64>(block.size()), length - at));
    result = inSource.GetBytesAt(at, block.data(), count);
    const bool ended = result == eofErr;  // the file ended sooner than its length said
    if (ended) result = noErr;
    if (result == noErr && count > 0) result = target->PutBytes(block.data(), count);
    if (ended) break;
    at += count;
  }
  // The flush reports write errors that show up late, so a copy counts as good once this has
  // succeeded. The close runs in either case.
  if (result == noErr) result = target->FlushDataFork();
  target->CloseDataFork();
  return result;
}

}  // namespace

void CAudioRecorder::InstallNewRecordingSettings() {
  // The factory gets functions, not values, so it can ask for the settings as they are at the time
  // of its call.
  CAudioFileFactory::SetEngineSettings({&CAudioRecorder::GetNewRecAudioFileFormat,
                                        &CAudioRecorder::GetNewRecSampleResolution,
                                        &CAudioDriverRouter::sGetAudioDriverOutSampleRate});
}

void CAudioRecorder::SetNewFileDialog(NewFileDialog inDialog) { sNewFileDialog = inDialog; }

CAudioRecorder::CAudioRecorder() { mIDCode = kAudioRecorderTypeCode; }

// In a destructor the call reaches this class's Dispose even for a derived object, so a derived
// class has to clean up its own part in its own destructor, as CAudioMasterOutRec does.
CAudioRecorder::~CAudioRecorder() { Dispose(); }

// ---------------------------------------------------------------------------------------------------
// Settings

SInt16 CAudioRecorder::GetNewRecAudioFileFormat() { return sNewRecAudioFileFormat.load(); }
void CAudioRecorder::SetNewRecAudioFileFormat(SInt16 inFormat) { sNewRecAudioFileFormat.store(inFormat); }
SInt16 CAudioRecorder::GetNewRecSampleResolution() { return sNewRecSampleResolution.load(); }
void CAudioRecorder::SetNewRecSampleResolution(SInt16 inResolution) { sNewRecSampleResolution.store(inResolution); }
SInt16 CAudioRecorder::GetNewRecStereoMonoID() { return sNewRecStereoMonoID.load(); }
void CAudioRecorder::SetNewRecStereoMonoID(SInt16 inCode) { sNewRecStereoMonoID.store(inCode); }
UInt8 CAudioRecorder::GetDitherApplyOnRecord() { return sDitherApplyOnRecord.load(); }
void CAudioRecorder::SetDitherApplyOnRecord(UInt8 inFlag) { sDitherApplyOnRecord.store(inFlag); }

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CAudioRecorder::Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames, UInt8 inDisposeFirst) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // A derived Initialize that has already disposed passes 0 here.
    if (inDisposeFirst) Dispose();
    mName = kNewRecordingName;
    CAudioFilePrms prms;
    if (const SInt16 defaults = GetNewAudioFileDefaults(&prms, nullptr); defaults != 0) return defaults;
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    ThrowIfNil_(factory);
    // Has to come before the file is made, so that the factory can reach the format, resolution
    // and rate settings.
    InstallNewRecordingSettings();
    CFHolder name{CFStringCreateWithCString(nullptr, mName.c_str(), kCFStringEncodingUTF8)};
    CAudioFile* file = nullptr;
    if (const SInt16 made = factory->GetNewRecAudioFile(&file, static_cast<CFStringRef>(name.ref), nullptr, &prms);
        made != 0)
      return made;
    ThrowIfNil_(file);
    SetAudioFile(file);
    file->Release(nullptr);  // the player holds its own reference
    if (const SInt16 player = CAudioFilePlayer::Initialize(inNumOfEffectSlots, inTempBufferFrames, 0); player != 0)
      return player;
    // The flag keeps a repeated Initialize from adding this recorder to the drivers' receivers
    // twice.
    if (!mRegistered) {
      CAudioDriverRouter::sAddReceiverToAudioDrivers(this);
      mRegistered = 1;
    }
    return 0;
  });
  if (result != 0) {
    // This also removes the new file from the disk, provided that it holds no frames and nothing
    // else has a reference to it.
    Dispose();
    DoErrorDebug("CAudioRecorder::Initialize failed", result);
  }
  return result;
}

SInt16 CAudioRecorder::Dispose() {
  const LockGuard lock(*this);
  // While this is set, ReleaseAudioFile lets go of the file even if a deleted take could not be
  // saved, and the alert says that the take is lost, not that it is kept open. The file has to go
  // before the player's Dispose.
  mDisposing = 1;
  ReleaseAudioFile(0);
  mDisposing = 0;
  return CAudioFilePlayer::Dispose();
}

// ---------------------------------------------------------------------------------------------------
// Render thread

SInt16 CAudioRecorder::FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                        UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  const SInt16 result = CAudioFilePlayer::FillAudioBuffers(inPosition, ioBuffers, inChannels, inFrames,
                                                           outFramesDelivered, inMix, inSampleRate);
  // The player did nothing in a skipped cycle, so the meters are cleared here.
  if (result == kResultLockedSkipped) SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}

// Runs on the render thread. Having nothing to record is no error: the answer is 0, and
// outFramesWritten tells how much was written. The sample rate parameter is not used.
SInt16 CAudioRecorder::FillAudioBuffToWrite(float** inBuffers, UInt16 inChannels, UInt32 inFrames,
                                            UInt32* outFramesWritten, float) {
  if (outFramesWritten != nullptr) *outFramesWritten = 0;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return kResultLockedSkipped;
  }
  CAudioFile* file = GetAudioFile();
  if (!IsAudioGeneratorOn() || GetRequestedPlayingState() != kTransportRecording || file == nullptr) return 0;
  if (inBuffers == nullptr || inChannels == 0 || inFrames == 0 || inBuffers[0] == nullptr) return 0;
  float* block[2] = {inBuffers[0], inChannels >= 2 ? inBuffers[1] : nullptr};
  UInt16 channels = inChannels >= 2 ? 2 : 1;
  if (channels == 2 && block[1] != nullptr) {
    switch (mMonoStereoCode.load(std::memory_order_relaxed)) {
      case kRecorderMonoStereo_Mean:
        // The mean is written over the caller's left buffer: 0.8 and 0.2 leave 0.5 there. Whoever
        // reads that buffer later in the cycle finds the mean, not the left channel.
        for (UInt32 i = 0; i < inFrames; ++i) block[0][i] = (block[0][i] + block[1][i]) * 0.5f;
        channels = 1;
        break;
      case kRecorderMonoStereo_Left:
        channels = 1;
        break;
      case kRecorderMonoStereo_Right:
        // Swaps the pointer alone; no samples are moved and the caller's buffers stay as they
        // were.
        block[0] = block[1];
        channels = 1;
        break;
      // Stereo and any unknown code keep both channels.
      default:
        break;
    }
  } else {
    channels = 1;
  }
  UInt32 written = 0;
  file->SaveOrigASync(block, channels, inFrames, &written, sDitherApplyOnRecord.load(std::memory_order_relaxed));
  if (outFramesWritten != nullptr) *outFramesWritten = std::min(written, inFrames);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Queries

SInt16 CAudioRecorder::GetAudioFormatID() {
  switch (GetAudioFileType()) {
    case 'Sd2f':
      return 3;
    case 'WAVE':
      return 2;
    case 'AIFF':
      return 1;
    default:
      return 0;
  }
}

SInt16 CAudioRecorder::GetMonoStereoCodeText(Str255 outText) {
  const SInt16 code = GetMonoStereoCode();
  // A code outside the list leaves the text untouched and still answers 0. The code serves
  // directly as the string's index, which GetIndString counts from 1.
  if (outText == nullptr || code < kRecorderMonoStereo_Stereo || code > kRecorderMonoStereo_Right) return 0;
  GetIndString(outText, kMonoStereoStringList, code);
  return 0;
}

double CAudioRecorder::GetRecSampleRate() {
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  // Without a driver there is no rate to follow, so 44100 stands in and a recorder can still make
  // its file.
  if (router == nullptr || router->GetCurrentAudioDriver() == nullptr) return 44100.0;
  return mInputSide ? CAudioDriverRouter::sGetAudioDriverInSampleRate()
                    : CAudioDriverRouter::sGetAudioDriverOutSampleRate();
}

UInt32 CAudioRecorder::GetCurrentWritingPosition() {
  CAudioFile* file = GetAudioFile();
  return file != nullptr ? file->GetCurrentWritingPosition() : 0;
}

SInt16 CAudioRecorder::GetNewAudioFileDefaults(CAudioFilePrms* outPrms, CXString* ioName) {
  if (outPrms == nullptr) return static_cast<SInt16>(err_NilPointer);
  UInt32 bits = 16;
  UInt8 isFloat = 0;
  const SInt16 resolution = GetNewRecSampleResolution();
  // Checked before the conversion, so a bad setting fails before anything is written into outPrms.
  if (resolution < 1 || resolution > 5) return kResultBadValue;
  if (const SInt16 converted = CAudioFileFactory::AudioFileBitSampleID2BitSample(resolution, &bits, &isFloat);
      converted != 0)
    return converted;
  const UInt32 type = CAudioFileFactory::AudioFileFormatID2Type(GetNewRecAudioFileFormat());
  outPrms->SetBitPerSample(static_cast<UInt16>(bits));
  outPrms->Set32BitsAreFloats(isFloat);
  outPrms->SetFileType(type);
  outPrms->SetByteOrder(type == 'WAVE' ? 2 : 1);
  outPrms->SetSamplingFreq(static_cast<float>(GetRecSampleRate()));
  // Any code other than stereo, be it mean, left or right, makes a file with one channel.
  outPrms->SetNumOfChannels(GetNewRecStereoMonoID() == kRecorderMonoStereo_Stereo ? 2 : 1);
  if (ioName != nullptr) {
    *ioName = mName.c_str();
    CXString extension;
    CAudioFileFactory::AddExtension(ioName, type, &extension);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Files

CFURLRef CAudioRecorder::ProposeNextFileURL(OSType inType, bool inRecordingsFolder) {
  std::string folder;
  // When the recordings folder is asked for, the path stays null and the folder empty, which leads
  // into the branch below.
  CFHolder path{inRecordingsFolder ? nullptr : GetFullPathName()};
  char text[1024] = {};
  if (path.ref != nullptr &&
      CFStringGetCString(static_cast<CFStringRef>(path.ref), text, sizeof text, kCFStringEncodingUTF8))
    folder = std::filesystem::path(text).parent_path().string();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    // The present file's folder is gone (removed or moved away while the program runs): the next file
    // goes into the recordings folder, as a new recorder's does (the factory makes it again when it is
    // gone).
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    CFHolder name{CFStringCreateWithCString(nullptr, mName.c_str(), kCFStringEncodingUTF8)};
    CFHolder url{factory != nullptr && name.ref != nullptr
                     ? factory->GetNewRecCFURL(static_cast<CFStringRef>(name.ref))
                     : nullptr};
    // Just the folder of the factory's URL is used; the file name is built further down. A null
    // URL gives an empty path and so ends in the null answer below.
    folder = std::filesystem::path(PathOfURL(static_cast<CFURLRef>(url.ref))).parent_path().string();
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return nullptr;
  }
  FSRef folderRef;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &folderRef, nullptr) != noErr) return nullptr;
  // The series "name.ext", "name - 002.ext", ... of that folder.
  const std::string extension = ExtensionOf(inType);
  CFHolder name{CFStringCreateWithCString(nullptr, (mName + extension).c_str(), kCFStringEncodingUTF8)};
  CFHolder suffix{CFStringCreateWithCString(nullptr, extension.c_str(), kCFStringEncodingUTF8)};
  if (name.ref == nullptr || suffix.ref == nullptr) return nullptr;
  // The caller owns the returned URL: it goes into a CFHolder or is released by hand.
  return CXFileUtilities::GetNotExistingFileCFURL(&folderRef, static_cast<CFStringRef>(name.ref),
                                                  static_cast<CFStringRef>(suffix.ref), 0, 0xFFFFFFFF);
}

SInt16 CAudioRecorder::FolderGone() {
  CAudioFileFactory::PostFileErrorMessage(dirNFErr);
  DoErrorDebug("CAudioRecorder: there is no folder for the next recording", dirNFErr);
  return dirNFErr;
}

Boolean CAudioRecorder::HoldsDeletedTake() {
  CAudioFile* file = GetAudioFile();
  CPhysicalFile* physical = file != nullptr ? file->GetPhysicalFile() : nullptr;
  // An empty recording is not worth saving, so it never counts as a deleted take.
  if (physical == nullptr || GetNumOfFrames() == 0) return false;
  // A file deleted while open loses its name, but its bytes can still be read through the open
  // fork. If the query fails the answer is false, so no copy is started on a guess.
  Boolean named = true;
  return platform::files::ForkFileHasName(physical->GetOrgFileDataForkRefNum(), &named) == noErr && !named;
}

SInt16 CAudioRecorder::KeepDeletedTake() {
  // Cleared at the start because EndTakeBeforeLettingGo reads it later to learn how this run went.
  mDeletedTakeError = 0;
  if (!HoldsDeletedTake()) return 0;
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  CFile* source = GetAudioFile()->GetPhysicalFile()->GetOrgFile();
  // The type the file was made of (asking the disk would find no file there).
  CAudioFilePrms* prms = GetAudioFilePrms();
  const OSType type = prms != nullptr ? prms->GetAudioFileType() : GetAudioFileType();
  if (prms != nullptr) prms->Release(nullptr);
  CFURLRef url = nullptr;
  FSRef made{};
  // The duplicate error doubles as the start value that lets the loop run. A missing factory or
  // source puts in another error, so the loop is skipped and the failure is handled below with the
  // rest.
  SInt16 result = factory != nullptr && source != nullptr ? SInt16(dupFNErr) : SInt16(err_NilPointer);
  // Created exclusively: a name taken meanwhile tries the next one of the series.
  for (int attempt = 0; result == dupFNErr && attempt < 1000; ++attempt) {
    if (url != nullptr) CFRelease(url);
    url = ProposeNextFileURL(type, true);
    result = url != nullptr ? CFile::CreateFileUsingCFURL(&made, url, type, CAudioFileFactory::kProgramCreator, false)
                            : SInt16(dirNFErr);
  }
  CFHolder urlHolder{url};
  CAudioFile* copy = nullptr;
  if (result == noErr) {
    // The take's file is complete once its take closed: every byte of it, header and all.
    result = CopyDataFork(*source, &made);
    if (result == noErr)
      result = factory->CreateNewAudioFileHD(&copy, &made, 0, CAudioFile::kPropertiesMask, 0, 0, 0, 0, nullptr);
    if (result != noErr) FSDeleteObject(&made);  // an unfinished copy; the take stays in the open file
  }
  if (result != noErr || copy == nullptr) {
    // The player still holds the nameless file at this point, so the error has to stop callers
    // from swapping it away, which would lose the take. They get it as the result or from
    // mDeletedTakeError.
    mDeletedTakeError = result != noErr ? result : static_cast<SInt16>(err_NilPointer);
    DoErrorDebug("CAudioRecorder: a deleted recording could not be saved again", mDeletedTakeError);
    DoErrorByID(kRecorderAlertList, mDisposing ? kRecorderAlert_Lost : kRecorderAlert_KeptOpen, mDeletedTakeError,
                false);
    return mDeletedTakeError;
  }
  {
    // The copy holds the same frames: the player's markers, selections and set-up stay as they are.
    const LockGuard lock(*this);
    SetAudioFile(copy);
    // The player's own reference keeps the copy alive for the lines that follow.
    copy->Release(nullptr);
  }
  copy->ResetCurrentWritingPosition();
  DoUpdateCycleMode();
  BroadcastMessageToGUI(kRecorderMsg_FileChanged, nullptr, 0, true);  // the take lives on in another file
  DoCommand(kRecorderCmd_Refresh, nullptr);
  Str255 text = {};
  CResourceUtilities::GetStringByID(kRecorderAlertList, kRecorderAlert_SavedAgain, text);
  CFHolder message{CFStringCreateWithPascalString(kCFAllocatorDefault, text, GetApplicationTextEncoding())};
  CFHolder where{CFURLCopyFileSystemPath(static_cast<CFURLRef>(urlHolder.ref), kCFURLPOSIXPathStyle)};
  CXAlert::DoError(static_cast<CFStringRef>(message.ref), static_cast<CFStringRef>(where.ref), 0,
                   kStandardButtonCFText);
  return 0;
}

SInt16 CAudioRecorder::EndTakeBeforeLettingGo() {
  // Read before DoEndRecording, which clears the flag. Without a take to close, mDeletedTakeError
  // may date from an earlier one, so KeepDeletedTake runs afresh instead.
  const bool closing = mEndOfRecordingPending != 0 && GetAudioFile() != nullptr;
  DoEndRecording();
  // A take just closed was kept there (or its failure shown); one closed earlier is looked at now.
  return closing ? mDeletedTakeError : KeepDeletedTake();
}

SInt16 CAudioRecorder::TakeNewFile(CFURLRef inURL, UInt8 inReplace, CAudioFilePrms* inPrms) {
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr || inURL == nullptr || inPrms == nullptr) return static_cast<SInt16>(err_NilPointer);
  const std::string wanted = PathOfURL(inURL);
  std::error_code ec;
  // Creation is exclusive, so a file to be replaced has to be deleted first; otherwise its name
  // would count as taken and the recording would land under another one.
  if (inReplace && std::filesystem::exists(wanted, ec)) {
    FSRef existing;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(wanted.c_str()), &existing, nullptr) == noErr) {
      if (const SInt16 deleted = CAudioFileFactory::DeleteFile(&existing); deleted != noErr) return deleted;
    }
  }
  CAudioFile* file = nullptr;
  SInt16 made = dupFNErr;
  // Retained so that the loop can release the URL in the same way whether it came from the caller
  // or from ProposeNextFileURL.
  CFURLRef url = static_cast<CFURLRef>(CFRetain(inURL));
  // Created exclusively: a name taken meanwhile tries the next counter in the same folder.
  for (int attempt = 0; attempt < 1000 && made == dupFNErr; ++attempt) {
    made = factory->GetNewEmptyAudioFile(&file, url, inPrms, 0, CAudioFile::kPropertiesMask, 0, 0, 0);
    if (made != dupFNErr) break;
    CFRelease(url);
    url = ProposeNextFileURL(inPrms->GetAudioFileType());
    // Leaves made at the duplicate error, which then becomes the result.
    if (url == nullptr) break;
  }
  if (url != nullptr) CFRelease(url);
  // The present file has not been touched yet, so after a failure the recorder goes on with it.
  if (made != 0) return made;
  if (file == nullptr) return static_cast<SInt16>(err_NilPointer);
  // Read before the player is disposed, since its Initialize below needs both to come back with
  // the same set-up.
  const UInt32 slots = GetNumOfInsertEffects();
  const UInt32 frames = GetTempBufferFrames();
  {
    const LockGuard lock(*this);
    // Names the player's version on purpose: the virtual Dispose would also release the file and,
    // in CAudioMasterOutRec, detach the recorder from its bus.
    CAudioFilePlayer::Dispose();
    SetAudioFile(file);
    file->Release(nullptr);
  }
  const SInt16 result = CAudioFilePlayer::Initialize(slots, frames, 0);
  if (CAudioFile* taken = GetAudioFile()) taken->ResetCurrentWritingPosition();
  // The GUIs read the new file's path, format and free space again.
  if (result == 0) BroadcastMessageToGUI(kRecorderMsg_FileChanged, nullptr, 0, true);
  return result;
}

SInt16 CAudioRecorder::DoNewFile(void* inWindow) {
  DoCommand(kTransportCmd_Stop, nullptr);
  if (CAudioFileFactory::GetAudioFileFactory() == nullptr || GetAudioFile() == nullptr || sNewFileDialog == nullptr)
    return static_cast<SInt16>(err_NilPointer);
  CAudioFilePrms* present = GetAudioFilePrms();
  if (present == nullptr) return static_cast<SInt16>(err_NilPointer);
  // Works on a copy, so the new rate and the frame count of 0 do not reach the settings of the
  // present file.
  CAudioFilePrms prms(*present);
  present->Release(nullptr);
  prms.SetSamplingFreq(static_cast<float>(GetRecSampleRate()));
  prms.SetNumOfFrames(0);
  CFHolder proposed{ProposeNextFileURL(prms.GetAudioFileType())};
  if (proposed.ref == nullptr) return FolderGone();
  const SInt16 result = sNewFileDialog(this, inWindow, static_cast<CFURLRef>(proposed.ref), &prms);
  if (result != 0) DoErrorDebug("CAudioRecorder::DoNewFile failed", result);
  return result;
}

SInt16 CAudioRecorder::DoNewFile(CFURLRef inURL, UInt8 inReplace, CAudioFilePrms* inPrms) {
  DoStop(0);
  // A deleted take that could not be saved again lives on in the open file alone, so the change of
  // file is refused.
  if (const SInt16 kept = EndTakeBeforeLettingGo(); kept != 0) return kept;
  return TakeNewFile(inURL, inReplace, inPrms);
}

SInt32 CAudioRecorder::CXDoNewFileCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                           SInt32* inUserData) {
  // Answers -1 for a client that is not a recorder. The user data has to point to a
  // CAudioFilePrms, as it is cast back without a check.
  auto* recorder = dynamic_cast<CAudioRecorder*>(inClient);
  if (recorder == nullptr) return -1;
  return recorder->DoNewFile(inURL, inReplacing ? 1 : 0, reinterpret_cast<CAudioFilePrms*>(inUserData));
}

SInt16 CAudioRecorder::DoNextFile(CAudioFilePrms* inPrms) {
  DoStop(0);
  if (const SInt16 kept = EndTakeBeforeLettingGo(); kept != 0) return kept;
  if (GetAudioFile() == nullptr) return static_cast<SInt16>(err_NilPointer);
  CAudioFilePrms prms;
  // Given settings are used as they are, their rate included. Without them the present file's
  // settings are taken over with the driver's rate: after a 44100 Hz file on a driver now at
  // 48000, the next file gets 48000.
  if (inPrms != nullptr) {
    prms = *inPrms;
  } else {
    CAudioFilePrms* present = GetAudioFilePrms();
    if (present == nullptr) return static_cast<SInt16>(err_NilPointer);
    prms = *present;
    present->Release(nullptr);
    prms.SetSamplingFreq(static_cast<float>(GetRecSampleRate()));
  }
  prms.SetNumOfFrames(0);
  CFHolder url{ProposeNextFileURL(prms.GetAudioFileType())};
  if (url.ref == nullptr) return FolderGone();
  return TakeNewFile(static_cast<CFURLRef>(url.ref), 0, &prms);
}

SInt16 CAudioRecorder::ReleaseAudioFile(UInt8) {
  if (GetAudioFile() != nullptr) {
    DoStop(0);
    // A take that could not be saved keeps its file open, except while disposing, when the file
    // has to go anyway.
    if (const SInt16 kept = EndTakeBeforeLettingGo(); kept != 0 && !mDisposing) return kept;
  }
  const LockGuard lock(*this);
  mRecMarkers.clear();
  if (GetAudioFile() != nullptr) return DeleteAudioFile();
  return 0;
}

SInt16 CAudioRecorder::DeleteAudioFile() {
  const LockGuard lock(*this);
  CAudioFile* file = GetAudioFile();
  if (file == nullptr) return 0;
  // Someone else still uses the file, so the recorder gives up its own reference and leaves the
  // file on the disk, empty or not.
  if (file->GetNumOfReferences() > 1) {
    SetAudioFile(nullptr);
    return kRecorderFileStillHeld;
  }
  FSRef where;
  // The place and the frame count are asked for while the file is still set; after
  // SetAudioFile(nullptr) there is nothing left to ask.
  const bool located = file->GetSpecifier(&where) == noErr;
  const bool empty = GetNumOfFrames() == 0;
  SetAudioFile(nullptr);  // the last reference: the file closes
  if (!located || !empty) return 0;  // a recording that holds audio stays
  return CAudioFileFactory::DeleteFile(&where);
}

// ---------------------------------------------------------------------------------------------------
// Takes and markers

SInt16 CAudioRecorder::DoEndRecording() {
  CAudioFile* file = GetAudioFile();
  // The pending flag makes this run once per stopped take; further calls answer 0.
  if (file == nullptr || !mEndOfRecordingPending) return 0;
  SInt16 result = file->EndSaveOrigASync();
  UInt32 dropped = 0;
  if (auto* streamed = dynamic_cast<CAudioFileHD*>(file)) dropped = streamed->GetFramesDropped();
  // Frames that were dropped leave gaps in the take, so they are reported as an I/O error even
  // when the writing itself ended well.
  if (result == 0 && dropped != 0) result = static_cast<SInt16>(ioErr);
  if (result != 0) CAudioFileFactory::PostFileErrorMessage(result);
  UInt32 frames = GetNumOfFrames();
  DoCommand(kRecorderCmd_FramesRecorded, &frames);
  file->ResetCurrentWritingPosition();
  DoCommand(kRecorderCmd_Refresh, nullptr);
  DoUpdateCycleMode();
  mEndOfRecordingPending = 0;
  DoRecMrksToGenericMrkrs();
  // Comes after the take has been closed, because it copies the file byte for byte. If both steps
  // fail, the writing error is the one returned.
  const SInt16 kept = KeepDeletedTake();
  return result != 0 ? result : kept;
}

SInt16 CAudioRecorder::DoSetMonoStereoFormat(SInt16 inCode) {
  mMonoStereoCode.store(inCode, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioRecorder::DoRecMrksToGenericMrkrs() {
  // The old generic markers go first, so a take without markers of its own ends up with none and
  // the answer is kResultUnchanged.
  DoCommand(kCmdRemoveAllGenericMrks, nullptr);
  std::vector<RecMarker> markers;
  {
    const LockGuard lock(*this);
    // Swapping empties the list under the lock in one step, and the commands below then run
    // without holding it.
    markers.swap(mRecMarkers);
  }
  if (markers.empty()) return kResultUnchanged;
  for (const RecMarker& marker : markers) {
    Str255 name;
    CStrUtilities::C2PStrCpy(marker.name.c_str(), name, 255);
    MarkerPositionParams params{marker.id, 2, marker.frame, name, nullptr};
    DoCommand(kCmdAddGenericMarker, &params);
  }
  return 0;
}

SInt16 CAudioRecorder::DoAddRecMarker(MarkerPositionParams* ioParams) {
  // Stays null, because the generic marker itself is not made until the take ends; until then the
  // entry waits in mRecMarkers.
  if (ioParams != nullptr) ioParams->marker = nullptr;
  if (GetAudioFile() == nullptr) return kResultMissingObject;
  // With the counter at 3 the new marker gets id 4 and the name "GenericMarker - 4", and the
  // counter moves on to 4.
  const UInt32 id = GetGenericMarkerCounter() + 1;
  const UInt32 frame = GetCurrentWritingPosition();
  const LockGuard lock(*this);
  mRecMarkers.push_back({static_cast<SInt16>(id), frame, "GenericMarker - " + std::to_string(id)});
  mLastRecMarkerPosition = frame;
  if (ioParams != nullptr) ioParams->position = frame;
  SetGenericMarkerCounter(id);
  return 0;
}

SInt16 CAudioRecorder::GoOnInNextFileAtRate(float inRate) {
  if (GetAudioFile() == nullptr || GetSamplingFreq() == inRate) return 0;
  // The take stops in its file; a recording goes on in the next one.
  const bool recording = GetPlayingState() == kTransportRecording;
  if (DoNextFile(nullptr) == 0 && recording) DoCommand(kTransportCmd_Record, nullptr);
  return 0;
}

// A plain recorder ignores rate changes; a derived class overrides the side it records, as
// CAudioMasterOutRec does for the output.
SInt16 CAudioRecorder::DoSetInputSampleRate(float) { return 0; }
SInt16 CAudioRecorder::DoSetOutputSampleRate(float) { return 0; }

// ---------------------------------------------------------------------------------------------------
// Player overrides

SInt16 CAudioRecorder::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    // DoTimePoll and DoEndRecording send the last two of these themselves; there is nothing left
    // to do when they arrive here.
    case kRecorderCmd_Nothing:
    case kRecorderCmd_Refresh:
    case kRecorderCmd_FramesRecorded:
      return 0;
    case kRecorderCmd_EndRecording:
      DoEndRecording();
      return 0;
    case kRecorderCmd_NewFile:
      return DoNewFile(static_cast<void*>(nullptr));
    case kRecorderCmd_NextFile:
      return DoNextFile(nullptr);
    case kRecorderCmd_SetMonitorOn:
      if (ioParam != nullptr) SetAudioMonitorOn(*static_cast<const UInt8*>(ioParam));
      return 0;
    case kRecorderCmd_SetMonoStereo:
      // The parameter is a 32-bit value here, while the monitor command above reads a single byte;
      // a pointer to the wrong width would be misread.
      if (ioParam != nullptr) DoSetMonoStereoFormat(static_cast<SInt16>(*static_cast<const SInt32*>(ioParam)));
      return 0;
    case kRecorderCmd_ReleaseFile:
      ReleaseAudioFile(0);
      return 0;
    case kCmdAddPositionMarker:
      return DoAddRecMarker(static_cast<MarkerPositionParams*>(ioParam));
    default:
      return CAudioFilePlayer::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CAudioRecorder::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kAudioDriverCmd_Stop:
      DoCommand(kTransportCmd_Stop, nullptr);
      return 0;
    case kAudioDriverCmd_SetOutputSampleRate:
      return ioParam != nullptr ? DoSetOutputSampleRate(*static_cast<const float*>(ioParam)) : 0;
    case kAudioDriverCmd_SetInputSampleRate:
      return ioParam != nullptr ? DoSetInputSampleRate(*static_cast<const float*>(ioParam)) : 0;
    case kAudioDriverMsg_DeviceChosen: {
      if (GetAudioFile() == nullptr) return 0;
      // This message's parameter is not read, so the rate is asked from the driver side. An
      // unchanged rate returns early and lets a running take go on in its file.
      const float rate = static_cast<float>(GetRecSampleRate());
      if (rate == GetSamplingFreq()) return 0;
      return mInputSide ? DoSetInputSampleRate(rate) : DoSetOutputSampleRate(rate);
    }
    default:
      return CAudioFilePlayer::ListenToMessageFromController(inMessage, ioParam);
  }
}

void CAudioRecorder::DoTimePoll(EventRecord* inEvent) {
  if (GetAudioFile() == nullptr) return;
  CAudioFilePlayer::DoTimePoll(inEvent);
  // During a take this passes on the number of frames written so far. After a stop the next poll
  // closes the take, so DoStop itself does not have to wait for the file.
  if (GetPlayingState() == kTransportRecording) {
    UInt32 frames = GetCurrentWritingPosition();
    DoCommand(kRecorderCmd_Refresh, nullptr);
    DoCommand(kRecorderCmd_FramesRecorded, &frames);
  } else if (mEndOfRecordingPending) {
    DoEndRecording();
  }
}

SInt16 CAudioRecorder::DoStop(UInt8) {
  // Both states are read before the player's DoStop changes them. A take paused while recording
  // counts as well. The flag is only ever set here, so a second stop does not cancel a take that
  // is still waiting to be closed.
  const SInt16 before = GetPlayingState();
  const SInt16 previous = GetPreviousPlayingState();
  const SInt16 result = CAudioFilePlayer::DoStop(static_cast<UInt8>(0));
  if (before == kTransportRecording || (before == kTransportPaused && previous == kTransportRecording))
    mEndOfRecordingPending = 1;
  return result;
}

SInt16 CAudioRecorder::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // The player's data comes first, then type code, version and monitor flag; ReadProjectData
    // depends on this order.
    if (const SInt16 base = CAudioFilePlayer::WriteProjectData(inStream, nullptr); base != 0) return base;
    *inStream << static_cast<SInt32>(kAudioRecorderTypeCode) << kRecorderVersion
              << static_cast<SInt32>(IsAudioMonitorOn() ? 1 : 0);
    return 0;
  });
  // Taken from the stream's marker, so after a failure too it tells how far the writing got.
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

SInt16 CAudioRecorder::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    if (const SInt16 base = CAudioFilePlayer::ReadProjectData(inStream, nullptr); base != 0) return base;
    UInt32 type = 0;
    *inStream >> type;
    // Checked before the version is read, because data of another type has some other layout from
    // here on.
    if (type != kAudioRecorderTypeCode) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    if (!IsSameProjectVersion(version, kRecorderVersion)) return kResultProjectDataNewerVersion;
    SInt32 monitor = 0;
    *inStream >> monitor;
    // Stored as 32 bits but handed on as one byte, which is what the monitor command reads; any
    // value other than 0 becomes 1.
    UInt8 on = monitor != 0 ? 1 : 0;
    DoCommand(kRecorderCmd_SetMonitorOn, &on);
    return 0;
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
