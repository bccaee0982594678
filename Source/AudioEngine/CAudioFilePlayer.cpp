/*
 * Binds one audio file to the transport, marker and region bases, and keeps the state that editing
 * and playback share. File queries are forwarded to the held file, with a default or an error code
 * when there is none. Changes to the selection or the loop end in the update-cycle command;
 * DoUpdateCycleMode then picks the range and SetCycleMode hands it to the transport and the file.
 * The position is set by DoGoTo, or by the render side during playback, and DoTimePoll carries it
 * to the playback marker. Teardown and set-up run under the player's lock, which must be
 * re-entrant because the locked methods call one another.
 */
#include "AudioEngine/CAudioFilePlayer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CStateVariableFilter.h"

std::atomic<UInt8> gAutoZeroPositionFlag{0};
std::atomic<UInt8> gAutoZeroLooksForward{0};

namespace {

constexpr float kScrubFilterCutOff = float(1.0 / 63.0);

// Turns a result code into an exception, so that a run of set-up steps can stop at the first
// failure and CatchAsResult can bring the code back as an ordinary answer.
void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

// Uses the non-throwing new so that a failed allocation leaves as err_NilPointer, the same kind of
// error as the other set-up failures, instead of std::bad_alloc.
template <class T>
T* NewOrThrow() {
  T* made = new (std::nothrow) T;
  if (made == nullptr) Throw_(err_NilPointer);
  return made;
}

}  // namespace

CAudioFilePlayer::CAudioFilePlayer() { mIDCode = kAudioFilePlayerTypeCode; }

CAudioFilePlayer::~CAudioFilePlayer() {
  Lock();  // kept through the bases' destructors: the render side stays out
  // Inside a destructor the virtual call stops at this class, so an override of Dispose in a
  // subclass does not run here. A subclass has to let go of its own things in its own destructor.
  Dispose();
}

// The exchange stores the new flag and fetches the old one in a single atomic step, so a caller
// can switch the flag for a while and put back exactly what it replaced.
UInt8 CAudioFilePlayer::SetAutoZeroPositionFlag(UInt8 inFlag) { return gAutoZeroPositionFlag.exchange(inFlag); }
void CAudioFilePlayer::SetAutoZeroLooksForward(UInt8 inFlag) { gAutoZeroLooksForward.store(inFlag); }
Boolean CAudioFilePlayer::IsAutoZeroPositionEnabled() { return gAutoZeroPositionFlag.load() != 0; }
Boolean CAudioFilePlayer::IsAutoZeroLookingForward() { return gAutoZeroLooksForward.load() != 0; }

// ---------------------------------------------------------------------------------------------------
// Set-up and teardown

void CAudioFilePlayer::SetAudioFile(CAudioFile* inFile) {
  // The new file is referenced before the old one is released, and mAudioFile already points to
  // the new one when the old one goes, so nothing called from that release can meet a dying file
  // through the player. Setting the same file again changes no reference count.
  const LockGuard lock(*this);
  if (inFile == mAudioFile) return;
  if (inFile != nullptr) inFile->AddRef(this);
  CAudioFile* old = mAudioFile;
  mAudioFile = inFile;
  if (old != nullptr) old->Release(this);
}

SInt16 CAudioFilePlayer::Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames, UInt8 inDisposeFirst) {
  const LockGuard lock(*this);
  // Steps inside the lambda may throw or return; both ways come out as one result code, so the
  // clean-up below has a single place to look.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    if (inDisposeFirst != 0) {
      // The file the subclass set for this set-up stays: Dispose would let it go.
      CAudioFile* file = mAudioFile;
      // Takes a second reference to carry the file across Dispose. If the player held one, the
      // count goes 1, 2, then back to 1 when Dispose releases its own. The pointer is then
      // assigned directly, since SetAudioFile would add a reference that nobody gives back.
      if (file != nullptr) file->AddRef(this);
      ThrowIfResult(Dispose());
      mAudioFile = file;
    }
    // Without a prior Dispose the selections may already exist; they are kept with their contents
    // instead of being replaced.
    if (mCurrentSelection == nullptr) mCurrentSelection = NewOrThrow<CAudioSelection>();
    if (mPrevSelection == nullptr) mPrevSelection = NewOrThrow<CAudioSelection>();
    // Held by a unique_ptr until it is initialised: if that step throws, the resampler is freed
    // here and the player never sees a half-made one. The filters and the sends chain below follow
    // the same pattern.
    std::unique_ptr<CLinearResampler> resampler(NewOrThrow<CLinearResampler>());
    ThrowIfResult(resampler->Initialize());
    SetResampler(std::move(resampler));
    std::unique_ptr<CStateVariableFilter> left(NewOrThrow<CStateVariableFilter>());
    std::unique_ptr<CStateVariableFilter> right(NewOrThrow<CStateVariableFilter>());
    // Both channels get the same type and cut-off, so left and right are filtered alike.
    for (CStateVariableFilter* filter : {left.get(), right.get()}) {
      ThrowIfResult(filter->SetFilterType(0));
      filter->SetFilterCutOffFreq(kScrubFilterCutOff);
    }
    SetFilters(std::move(left), std::move(right));
    // Has to come before the sends chain, which is initialised with mTempBufferFrames, a value
    // this call sets.
    ThrowIfResult(InitializeTempAudioBuffer(inTempBufferFrames));
    std::unique_ptr<CAudioSendsMgr> chain(NewOrThrow<CAudioSendsMgr>());
    ThrowIfResult(chain->Initialize(mTempBufferFrames, inNumOfEffectSlots, this));
    // Ownership passes to the player with release(); until this line a failing chain is deleted by
    // its unique_ptr.
    SetAudioSendsManager(chain.release());
    ThrowIfResult(CMarkerManager::Initialize());
    // The marker manager must be initialised first, as this places its loop markers. Without a
    // file it answers an error that is deliberately not checked, so a player with no file can
    // still be set up.
    AudioLoop2LoopMarkers();
    if (IsAudioLoopOn()) {
      UInt32 on = 1;
      DoCommand(kCmdActivateLoopMarkers, &on);
    }
    DoUpdateCycleMode();
    // Follows the range update, so the player starts with a valid cycle range that is switched
    // off.
    DoSetCycleOnOff(0);
    SetGainMsg unity{1.0f};
    DoCommand(kAudioGenCmd_SetLeftGain, &unity);
    DoCommand(kAudioGenCmd_SetRightGain, &unity);
    // Command parameters travel as untyped pointers, so the variable's width is part of the call:
    // a UInt8 here, but a UInt32 for the loop marker command above.
    UInt8 on = 1;
    GetAudioSendsManager()->DoCommand(kAudioGenCmd_TurnOn, &on);
    // Set last, so that IsInitialized answers true only after every step above has succeeded.
    mInitialized = 1;
    return 0;
  });
  if (result != 0) {
    DoErrorDebug("CAudioFilePlayer::Initialize failed", result);
    // Still under the lock. This also releases the audio file, even one kept across the first
    // Dispose, so another attempt needs SetAudioFile again before Initialize.
    Dispose();
  }
  return result;
}

// Clears the six channel pointers along with the storage they point into, so that none is left
// dangling. Both callers already hold the lock, which keeps a render cycle from using a buffer
// while it goes.
void CAudioFilePlayer::FreeTempBuffers() {
  for (float** pair : {mReadBuffers, mSendsBuffers, mResampledBuffers})
    for (int channel = 0; channel < 2; ++channel) pair[channel] = nullptr;
  mTempBuffers.Free();
  mTempBufferFrames = 0;
}

SInt16 CAudioFilePlayer::InitializeTempAudioBuffer(UInt32 inFrames) {
  const LockGuard lock(*this);
  // The old buffers go first, whatever follows. After a request for 0 frames or a failed
  // allocation the pointers are null and mTempBufferFrames is 0, never a mix of old and new.
  FreeTempBuffers();
  if (inFrames == 0) return 0;
  // The three pairs in one block, so that the frames a cycle touches of each lie on cache sets of their own.
  if (!mTempBuffers.Allocate(6, inFrames)) return static_cast<SInt16>(err_NilPointer);
  // Deals the six buffers out in order: 0 and 1 to reading, 2 and 3 to the sends, 4 and 5 to the
  // resampled signal, left before right in each pair.
  UInt32 index = 0;
  for (float** pair : {mReadBuffers, mSendsBuffers, mResampledBuffers})
    for (int channel = 0; channel < 2; ++channel) pair[channel] = mTempBuffers.Buffer(index++);
  mTempBufferFrames = inFrames;
  return 0;
}

// Can be called on an empty or half-built player, as Initialize does after a failure: each pointer
// handled here is tested or simply set to null, so a second call finds nothing left to release.
SInt16 CAudioFilePlayer::Dispose() {
  const LockGuard lock(*this);
  DisposeMarkerMovementAction();
  SetAudioFile(nullptr);
  SetFilters(nullptr, nullptr);
  SetAudioSendsManager(nullptr);
  FreeTempBuffers();
  ReleaseAllMarkers();
  ReleaseAllRegions();
  // Walks over the addresses of the two members so that each can be set to null after its release.
  for (CAudioSelection** selection : {&mCurrentSelection, &mPrevSelection}) {
    if (*selection != nullptr) (*selection)->Release(this);
    *selection = nullptr;
  }
  mCurrentSamplePosition.store(0, std::memory_order_relaxed);
  SetLastStartPlayPosition(0);
  mInitialized = 0;
  return 0;
}

SInt16 CAudioFilePlayer::AskPermissionToDispose(UInt8 inForce) {
  if (inForce != 0) return 0;
  return BroadcastMessageToReceiversWErr(kPlayerMsg_AskPermissionToDispose, this);
}

SInt16 CAudioFilePlayer::BroadcastItWillDispose() {
  BroadcastMessage(kPlayerMsg_WillDispose, this);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// File queries

Boolean CAudioFilePlayer::HasGraphicOverview() { return mAudioFile != nullptr && mAudioFile->HasGraphicOverview(); }

SInt16 CAudioFilePlayer::GetOverviews(COverviewBuffer* outOverview, UInt32 inFramesPerPixel) {
  // Refuses at once instead of waiting for the lock, so a caller that draws is not held up by a
  // long set-up or rebuild and can ask again later.
  if (IsLocked()) return kResultLockedSkipped;
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->GetOverviews(outOverview, inFramesPerPixel);
}

SInt16 CAudioFilePlayer::RebuildGraphicOverview() { return RebuildGraphicOverview(0, GetNumOfFrames()); }

SInt16 CAudioFilePlayer::RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  SInt16 result = 0;
  {
    // The inner block ends the lock before the message goes out. GetOverviews answers
    // kResultLockedSkipped while the player is locked, so a GUI that fetches the overview in
    // response would otherwise get nothing. The message is sent whatever the file answered.
    const LockGuard lock(*this);
    result = mAudioFile->RebuildGraphicOverview(inStart, inEnd);
  }
  BroadcastMessageToGUI(kPlayerMsg_OverviewChanged, nullptr, 0, true);
  return result;
}

OSType CAudioFilePlayer::GetAudioFileType() { return mAudioFile != nullptr ? mAudioFile->GetAudioFileType() : '****'; }
CAudioFilePrms* CAudioFilePlayer::GetAudioFilePrms() {
  return mAudioFile != nullptr ? mAudioFile->GetAudioFilePrms() : nullptr;
}
UInt32 CAudioFilePlayer::GetNumOfFrames() { return mAudioFile != nullptr ? mAudioFile->GetNumOfFrames() : 0; }
UInt16 CAudioFilePlayer::GetNumOfChannels() { return mAudioFile != nullptr ? mAudioFile->GetNumOfChannels() : 0; }
float CAudioFilePlayer::GetSamplingFreq() { return mAudioFile != nullptr ? mAudioFile->GetSamplingFreq() : 0.0f; }
// A fixed factor; the tune stored by DoSetTune is read through GetTune instead.
float CAudioFilePlayer::GetFineTune() { return 1.0f; }
UInt16 CAudioFilePlayer::GetNumOfBitsPerSample() {
  return mAudioFile != nullptr ? mAudioFile->GetNumOfBitsPerSample() : 0;
}
UInt32 CAudioFilePlayer::GetNumOfBytesPerSample() {
  return mAudioFile != nullptr ? mAudioFile->GetNumOfBytesPerSample() : 0;
}
Boolean CAudioFilePlayer::GetAre32BitsFloats() { return mAudioFile != nullptr && mAudioFile->GetAre32BitsFloats(); }
CFStringRef CAudioFilePlayer::GetName() { return mAudioFile != nullptr ? mAudioFile->GetName() : nullptr; }

SInt16 CAudioFilePlayer::GetSpecifier(FSRef* outRef) {
  if (mAudioFile == nullptr || outRef == nullptr) return kResultMissingObject;
  return mAudioFile->GetSpecifier(outRef);
}

CFStringRef CAudioFilePlayer::GetFullPathName() {
  return mAudioFile != nullptr ? mAudioFile->GetFullPathName() : nullptr;
}

SInt16 CAudioFilePlayer::GetFullPathName(unsigned char* outPath) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->GetFullPathName(outPath);
}

SInt16 CAudioFilePlayer::GetCurrentHDFreeSpace(UInt64* outFree, UInt64* outTotal) {
  // Both outputs are cleared before the first possible failure, so a caller that ignores the
  // result reads 0 and not leftover values. Either pointer may be null.
  if (outFree != nullptr) *outFree = 0;
  if (outTotal != nullptr) *outTotal = 0;
  if (mAudioFile == nullptr) return kResultMissingObject;
  CFStringRef path = mAudioFile->GetFullPathName();
  if (path == nullptr) return fnfErr;
  char buffer[4096] = "";
  const bool converted = CFStringGetCString(path, buffer, sizeof buffer, kCFStringEncodingUTF8);
  // The path string belongs to this method, so it is released before the conversion result is
  // tested; that way the failing exit does not leak it.
  CFRelease(path);
  if (!converted) return bdNamErr;
  std::error_code error;
  // Asks about the folder that holds the file. The overload with an error code is used so that a
  // missing folder or volume comes back as ioErr and not as an exception.
  const std::filesystem::space_info space = std::filesystem::space(std::filesystem::path(buffer).parent_path(), error);
  if (error) return ioErr;
  // The available figure is what an ordinary process may use, which can be lower than the volume's
  // total free space.
  if (outFree != nullptr) *outFree = space.available;
  if (outTotal != nullptr) *outTotal = space.capacity;
  return 0;
}

Boolean CAudioFilePlayer::GetNextZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inLimit) {
  return mAudioFile != nullptr && mAudioFile->GetNextZeroCrossing(inFrom, outFound, inLimit);
}

Boolean CAudioFilePlayer::GetPrevZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inLimit) {
  return mAudioFile != nullptr && mAudioFile->GetPrevZeroCrossing(inFrom, outFound, inLimit);
}

float CAudioFilePlayer::GetBPMTempo() { return mAudioFile != nullptr ? mAudioFile->GetBPMTempo() : 0.0f; }

SInt16 CAudioFilePlayer::GetAudioLoop(CAudioLoop* outLoop) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->GetAudioLoop(outLoop);
}

SInt16 CAudioFilePlayer::SetAudioLoop(CAudioLoop* inLoop) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->SetAudioLoop(inLoop);
}

SInt16 CAudioFilePlayer::GetAudioLoopMode() {
  CAudioLoop loop;
  // A missing file and a loop that cannot be read both count as no loop, so IsAudioLoopOn needs no
  // error handling of its own.
  if (mAudioFile == nullptr || mAudioFile->GetAudioLoop(&loop) != 0) return kLoopNone;
  return loop.GetLoopType();
}

Boolean CAudioFilePlayer::IsAudioLoopOn() { return GetAudioLoopMode() != kLoopNone; }

UInt32 CAudioFilePlayer::GetAudioLoopStart() {
  CAudioLoop loop;
  if (mAudioFile == nullptr || mAudioFile->GetAudioLoop(&loop) != 0) return 0;
  return loop.GetLoopStart();
}

UInt32 CAudioFilePlayer::GetAudioLoopEnd() {
  CAudioLoop loop;
  if (mAudioFile == nullptr || mAudioFile->GetAudioLoop(&loop) != 0) return 0;
  return loop.GetLoopEnd();
}

Boolean CAudioFilePlayer::CanSave() { return mAudioFile != nullptr && mAudioFile->CanSave(); }
Boolean CAudioFilePlayer::CanSaveIntoOriginal() { return mAudioFile != nullptr && mAudioFile->CanSaveIntoOriginal(); }
Boolean CAudioFilePlayer::IsMono() { return GetNumOfChannels() == 1; }
Boolean CAudioFilePlayer::IsAudioFileDirty() { return mAudioFile != nullptr && mAudioFile->IsDirty(); }

SInt16 CAudioFilePlayer::LoadAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->LoadAdaptecCDInfo(inChunk);
}

Boolean CAudioFilePlayer::IsDirty() {
  return IsAudioFileDirty() || IsMarkerManagerDirty() != 0 || IsRegionManagerDirty() != 0;
}

SInt16 CAudioFilePlayer::DoSetDirty(UInt8 inFlag) {
  if (mAudioFile != nullptr) mAudioFile->SetDirty(inFlag != 0);
  DoSetMarkerManagerDirty(inFlag);
  return 0;
}

// Example for 16 bits: 2^15 - 1 is 32767, so the level is 1 - 1/32767, about 0.99997. The early
// exit below 2 bits also avoids the division by zero that 1 bit would cause, since 2^0 - 1 is 0.
float CAudioFilePlayer::GetClipMaxSignalLevel() {
  const UInt32 bits = GetNumOfBitsPerSample();
  if (bits < 2) return 1.0f;
  // Asked by every meter pass: worked out again only when the file's sample size has changed.
  const UInt64 known = mClipLevelOfBits.load(std::memory_order_relaxed);
  // The high half holds the sample size and the low half the bits of the float. The initial 0
  // stands for size 0, which cannot match here because sizes below 2 have already returned. Two
  // threads that both miss merely compute the same value twice.
  if (UInt32(known >> 32) == bits) return std::bit_cast<float>(UInt32(known));
  const float level =
      static_cast<float>(1.0 - 1.0 / (std::ldexp(1.0, static_cast<int>(std::min<UInt32>(bits, 64)) - 1) - 1.0));
  mClipLevelOfBits.store(UInt64(bits) << 32 | std::bit_cast<UInt32>(level), std::memory_order_relaxed);
  return level;
}

// Relaxed order is enough because the position is a number on its own; no other data is published
// through it.
UInt32 CAudioFilePlayer::GetSamplePosition() { return mCurrentSamplePosition.load(std::memory_order_relaxed); }
UInt32 CAudioFilePlayer::GetCurrentRelativePosition() {
  return mCurrentSamplePosition.load(std::memory_order_relaxed);
}

SInt16 CAudioFilePlayer::DoSetTune(float inTune) {
  // Written as a negated range test because every comparison with NaN is false. The form inTune <
  // 0 || inTune > 2 would let NaN through into the stored tune.
  if (!(inTune >= 0.0f && inTune <= 2.0f)) return kResultUnchanged;
  mFineTune.store(inTune, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioFilePlayer::DoSetBPMTempo(float inTempo) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->SetBPMTempo(inTempo);
}

SInt16 CAudioFilePlayer::DoUpdateNumOfFrames(UInt32* ioFrames) {
  if (ioFrames == nullptr) return 0;
  // The caller passes the count it last knew. Only a real difference is written back and answered
  // with the notify code, so an unchanged length causes no GUI update.
  const UInt32 frames = GetNumOfFrames();
  if (*ioFrames == frames) return 0;
  *ioFrames = frames;
  return kResultDoneNotifyGUIs;
}

SInt16 CAudioFilePlayer::BroadcastNumOfFrames() {
  UInt32 frames = GetNumOfFrames();
  BroadcastMessageToGUI(kPlayerMsg_NumOfFrames, &frames, 0, true);
  return 0;
}

SInt16 CAudioFilePlayer::IssueCommand(SInt32 inCommand, void* ioParam) { return DoCommand(inCommand, ioParam); }

// ---------------------------------------------------------------------------------------------------
// Reading

SInt16 CAudioFilePlayer::ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                                   UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  // Cleared before the guard, so that a refused read reports 0 frames and the caller does not use
  // whatever the variable held.
  if (outFramesRead != nullptr) *outFramesRead = 0;
  // Entered before mAudioFile is looked at: SetAudioFile changes that pointer under the lock, and
  // the guard keeps the file in place until the read returns.
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->ReadASync(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection);
}

SInt16 CAudioFilePlayer::ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                                  UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  if (outFramesRead != nullptr) *outFramesRead = 0;
  // The same gate as in ReadASync, since an offline reader depends on the file staying put just as
  // much.
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (mAudioFile == nullptr) return kResultMissingObject;
  return mAudioFile->ReadSync(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection);
}

// ---------------------------------------------------------------------------------------------------
// Selection

CAudioSelection* CAudioFilePlayer::GetAudioSelection() {
  ThrowIfNil_(mCurrentSelection);
  CAudioSelection* copy = new (std::nothrow) CAudioSelection(*mCurrentSelection);
  ThrowIfNil_(copy);
  return copy;
}

UInt32 CAudioFilePlayer::GetAudioSelectionStart() {
  return mCurrentSelection != nullptr ? mCurrentSelection->GetStart() : 0;
}
UInt32 CAudioFilePlayer::GetAudioSelectionEnd() { return mCurrentSelection != nullptr ? mCurrentSelection->GetEnd() : 0; }
UInt32 CAudioFilePlayer::GetAudioSelectionLength() {
  return mCurrentSelection != nullptr ? mCurrentSelection->GetSelectionLength() : 0;
}
UInt16 CAudioFilePlayer::GetAudioSelectionChannel() {
  return mCurrentSelection != nullptr ? mCurrentSelection->GetChannel() : 0;
}
Boolean CAudioFilePlayer::IsThereAudioSelection() {
  return mCurrentSelection != nullptr && !mCurrentSelection->IsEmpty();
}

SInt16 CAudioFilePlayer::DoSetSelection(CAudioSelection* ioSelection, UInt8 inStorePrevious) {
  if (mCurrentSelection == nullptr || mPrevSelection == nullptr || ioSelection == nullptr)
    return static_cast<SInt16>(err_NilPointer);
  // Refused before anything is changed, so both selections stay as they were.
  if (ioSelection->GetChannel() == kChannelSecond && GetNumOfChannels() < 2) return kPlayerRightChannelOnMono;
  // Compares the request as given, before clipping. With 1000 frames and a current selection of
  // 800 to 1000, a request for 800 to 1500 counts as a change, is clipped back to 800 to 1000 and
  // answers kResultDoneNotifyGUIs.
  if (*ioSelection == *mCurrentSelection) return kResultUnchanged;
  // Must run before the current selection is overwritten. Without the store flag the previous
  // selection is emptied, so a later restore does not bring back an older one.
  if (inStorePrevious != 0)
    *mPrevSelection = *mCurrentSelection;
  else
    mPrevSelection->SetAudioSelection(0, 0, kChannelBoth, 0);
  // The selection keeps its bounds in order (swapped when they come reversed).
  mCurrentSelection->SetAudioSelection(ioSelection->GetStart(), ioSelection->GetEnd(), ioSelection->GetChannel(), 1);
  SInt16 result = 0;
  const UInt32 frames = GetNumOfFrames();
  // Clips to the file. With 1000 frames, 1200 to 1500 becomes the empty selection 1000 to 1000,
  // while 800 to 1500 becomes 800 to 1000.
  if (mCurrentSelection->GetStart() > frames) {
    mCurrentSelection->SetAudioFrame(frames, frames, 0);
    result = kResultDoneNotifyGUIs;
  } else if (mCurrentSelection->GetEnd() > frames) {
    mCurrentSelection->SetAudioFrame(mCurrentSelection->GetStart(), frames, 0);
    result = kResultDoneNotifyGUIs;
  }
  if (result != 0) *ioSelection = *mCurrentSelection;
  // The cycle follows the selection, so it is worked out again after the clipping; before it, the
  // range could reach past the end of the file.
  DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
  return result;
}

SInt16 CAudioFilePlayer::DoStorePrevSelection() {
  if (mCurrentSelection == nullptr || mPrevSelection == nullptr) return static_cast<SInt16>(err_NilPointer);
  *mPrevSelection = *mCurrentSelection;
  return 0;
}

SInt16 CAudioFilePlayer::DoResetPrevSelection() {
  if (mPrevSelection == nullptr) return static_cast<SInt16>(err_NilPointer);
  mPrevSelection->SetAudioSelection(0, 0, kChannelBoth, 0);
  return 0;
}

SInt16 CAudioFilePlayer::DoRestorePrevSelection() {
  if (mPrevSelection == nullptr) return static_cast<SInt16>(err_NilPointer);
  // A copy is needed because the store flag makes DoSetSelection overwrite *mPrevSelection with
  // the current selection before it reads its argument. With the member itself passed in, the old
  // selection would be lost. The net effect is a swap, so restoring twice returns to the start.
  CAudioSelection previous(*mPrevSelection);
  PlayerSelectionParams params{&previous, 1};
  return DoCommand(kPlayerCmd_SetSelection, &params);
}

namespace {

// Command 152 with a new selection and the store flag; a non-zero answer is the answer.
SInt16 SelectThrough(CAudioFilePlayer& ioPlayer, UInt32 inStart, UInt32 inEnd) {
  CAudioSelection selection(kChannelBoth, inStart, inEnd);
  PlayerSelectionParams params{&selection, 1};
  return ioPlayer.DoCommand(kPlayerCmd_SetSelection, &params);
}

}  // namespace

SInt16 CAudioFilePlayer::SelectAll() { return SelectThrough(*this, 0, GetNumOfFrames()); }

SInt16 CAudioFilePlayer::SelectLoop() {
  if (!IsAudioLoopOn()) return kPlayerLoopOff;
  return SelectThrough(*this, GetAudioLoopStart(), GetAudioLoopEnd());
}

SInt16 CAudioFilePlayer::LoopSelection() {
  if (!IsThereAudioSelection()) return kPlayerNoSelectionToLoop;
  // The state is read once, so the second DoLockLoopMarkers call runs exactly when the first did,
  // even if the lock state differs by then.
  const bool locked = IsLoopLengthLocked();
  if (locked) DoLockLoopMarkers(2);
  CAudioLoop loop(GetAudioSelectionStart(), GetAudioSelectionEnd(), kLoopForward);
  const SInt16 result = DoCommand(kPlayerCmd_SetAudioLoop, &loop);
  if (locked) DoLockLoopMarkers(2);
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Loop

SInt16 CAudioFilePlayer::DoSetAudioLoop(CAudioLoop* inLoop) {
  if (inLoop == nullptr) return kResultBadValue;
  // The marker update afterwards reads the loop back from the file, so the markers show what the
  // file holds and not what was asked for. It runs after a failure too, which puts the markers
  // back on the loop still in force.
  const SInt16 result = SetAudioLoop(inLoop);
  DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
  AudioLoop2LoopMarkers();
  return result;
}

SInt16 CAudioFilePlayer::DoSetAudioLoopMode(SInt16 inType) {
  CAudioLoop loop;
  const SInt16 read = GetAudioLoop(&loop);
  if (read != 0) return read;
  // Stops before any marker or cycle command is sent when the type is already the wanted one.
  if (loop.GetLoopType() == inType) return kResultUnchanged;
  UInt32 active = inType != kLoopNone ? 1 : 0;
  DoCommand(kCmdActivateLoopMarkers, &active);
  loop.SetLoopType(inType);
  const SInt16 result = SetAudioLoop(&loop);
  DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
  return result;
}

SInt16 CAudioFilePlayer::LoopMarkers2AudioLoop() {
  CAudioLoop loop;
  // The loop is read first so that its type survives; only the two bounds are taken from the
  // markers.
  const SInt16 read = GetAudioLoop(&loop);
  if (read != 0) return read;
  loop.SetLoopStart(GetLoopStartPosition());
  loop.SetLoopEnd(GetLoopEndPosition());
  const SInt16 result = SetAudioLoop(&loop);
  DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
  return result;
}

SInt16 CAudioFilePlayer::AudioLoop2LoopMarkers() {
  CAudioLoop loop;
  const SInt16 read = GetAudioLoop(&loop);
  if (read != 0) return read;
  AdjustLoopMarkers(&loop);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The cycle

SInt16 CAudioFilePlayer::SetCycleMode(SInt16 inMode, UInt32 inStart, UInt32 inEnd) {
  // Starts from the transport's present range, so that mode 1 without a file falls through with
  // that range unchanged.
  UInt32 start = 0, end = 0;
  CTransportUser::GetCycle(&start, &end);
  switch (inMode) {
    case 1:
      if (mAudioFile != nullptr) {
        CAudioLoop loop;
        // Only a forward loop sets the range. A loop of another type still counts as on in
        // IsAudioLoopOn, so DoUpdateCycleMode chooses mode 1 for it and the whole file is cycled
        // here.
        if (mAudioFile->GetAudioLoop(&loop) == 0 && loop.GetLoopType() == kLoopForward) {
          start = loop.GetLoopStart();
          end = loop.GetLoopEnd();
        } else {
          start = 0;
          end = GetNumOfFrames();
        }
      }
      break;
    case 0:
    case 2:
      start = 0;
      end = GetNumOfFrames();
      break;
    case 3:
      // The bounds may come in either order: 900 and 300 give a cycle from 300 to 900.
      start = std::min(inStart, inEnd);
      end = std::max(inStart, inEnd);
      break;
    default:
      return kPlayerBadCycleMode;
  }
  CTransportUser::SetCycleMode(inMode, start, end);
  // The file gets the same range as the transport, so its reads and the playing position agree on
  // where the cycle turns.
  if (mAudioFile != nullptr) mAudioFile->SetCycle(start, end);
  return 0;
}

SInt16 CAudioFilePlayer::GetCycle(CAudioLoop* outLoop) {
  UInt32 start = 0, end = 0;
  const SInt16 mode = CTransportUser::GetCycle(&start, &end);
  if (outLoop != nullptr) outLoop->SetLoop(start, end, mode == 0 ? kLoopNone : kLoopForward);
  return mode;
}

SInt16 CAudioFilePlayer::DoUpdateCycleMode() {
  // While regions are being built from markers, a request is only noted;
  // DoCreateRegionsFromMarkerList runs one update at the end.
  if (mDeferCycleUpdate != 0) {
    mCycleUpdatePending = 1;
    return 0;
  }
  // The order sets the priority: a selection wins over a selected region, and a region over the
  // loop alone.
  if (IsThereAudioSelection()) return SetCycleMode(3, GetAudioSelectionStart(), GetAudioSelectionEnd());
  if (CAudioRegion* region = GetSelectedAudioRegion()) {
    const UInt32 start = region->GetRegionStart();
    const UInt32 end = region->GetRegionEnd();
    // Only a position before the region is moved, to the region's start; one beyond its end is
    // left alone.
    if (GetCurrentRelativePosition() < start) {
      UInt32 position = start;
      DoCommand(kTransportCmd_GoTo, &position);
    }
    // A loop wholly inside the region narrows the cycle. For a region of 1000 to 5000, a loop of
    // 2000 to 3000 is cycled itself, while one of 500 to 3000 sticks out and the whole region is
    // used.
    if (IsAudioLoopOn() && GetAudioLoopStart() >= start && GetAudioLoopEnd() <= end)
      return SetCycleMode(3, GetAudioLoopStart(), GetAudioLoopEnd());
    return SetCycleMode(3, start, end);
  }
  return SetCycleMode(IsAudioLoopOn() ? 1 : 2, 0, 0);
}

// ---------------------------------------------------------------------------------------------------
// Transport

SInt16 CAudioFilePlayer::DoPlay(SInt32 inDirection) {
  const SInt16 result = CTransportUser::DoPlay(inDirection);
  // Read after the base call, so it records the position as that call left it.
  SetLastStartPlayPosition(GetCurrentRelativePosition());
  return result;
}

SInt16 CAudioFilePlayer::DoStop(UInt8 inReturnToStart) {
  const SInt16 result = CTransportUser::DoStop(inReturnToStart);
  SetLastVMeterLevels(nullptr, 0, 0);
  if (CAudioSendsMgr* chain = GetAudioSendsManager()) chain->DoCommand(kTransportCmd_Stop, nullptr);
  return result;
}

SInt16 CAudioFilePlayer::DoPause() {
  const SInt16 result = CTransportUser::DoPause();
  // Sending the current position through DoGoTo applies the selection, region and file limits to
  // it and brings the playback marker into line.
  DoGoTo(GetCurrentRelativePosition());
  return result;
}

SInt16 CAudioFilePlayer::DoGoTo(UInt32 inPosition) {
  UInt32 position = inPosition;
  // The selection limits the target before a region does. With a selection of 1000 to 2000, a
  // request for 5000 lands on 2000 and one for 0 lands on 1000.
  if (IsThereAudioSelection()) {
    position = std::clamp(position, GetAudioSelectionStart(), GetAudioSelectionEnd());
  } else if (CAudioRegion* region = GetSelectedAudioRegion()) {
    position = std::clamp(position, region->GetRegionStart(), region->GetRegionEnd());
  }
  const LockGuard lock(*this);
  if (mAudioFile == nullptr) {
    mCurrentSamplePosition.store(0, std::memory_order_relaxed);
    return 0;
  }
  position = std::min(position, GetNumOfFrames());
  mCurrentSamplePosition.store(position, std::memory_order_relaxed);
  DoCommand(kCmdUpdatePlaybackPosition, &position);
  return 0;
}

SInt16 CAudioFilePlayer::DoGoToNextMarker() { return DoGoTo(FindNextStop(GetCurrentRelativePosition(), true)); }
SInt16 CAudioFilePlayer::DoGoToPrevMarker() { return DoGoTo(FindPreviousStop(GetCurrentRelativePosition(), true)); }

void CAudioFilePlayer::DoTimePoll(EventRecord* inEvent) {
  CAudioGenerator::DoTimePoll(inEvent);
  UInt32 position = GetCurrentRelativePosition();
  // The command is sent only when there is a playback marker and it stands elsewhere, so an idle
  // player does not issue one at each poll.
  if (GetPlaybackMarker() != nullptr && position != GetPlaybackPosition())
    DoCommand(kCmdUpdatePlaybackPosition, &position);
  // Carries out here, on the polling thread, a change of playing state that was requested
  // elsewhere, so the requester need not run transport commands itself.
  ApplyRequestedPlayingState();
}

// Starts from the end of the file and lets each candidate strictly beyond inPosition pull the stop
// closer. With 10000 frames, position 1500, a selection of 1000 to 4000, a region of 2000 to 3000
// and a marker at 2500, the stop goes from 4000 to 2000, and the marker no longer improves it. The
// strict comparison keeps repeated jumps from sticking to one spot.
UInt32 CAudioFilePlayer::FindNextStop(UInt32 inPosition, Boolean inUseSelection) {
  UInt32 stop = GetNumOfFrames();
  if (inUseSelection && IsThereAudioSelection()) {
    if (inPosition < GetAudioSelectionStart())
      stop = GetAudioSelectionStart();
    else if (inPosition < GetAudioSelectionEnd())
      stop = GetAudioSelectionEnd();
  }
  if (CAudioRegion* region = GetSelectedAudioRegion()) {
    if (region->GetRegionStart() > inPosition && region->GetRegionStart() < stop)
      stop = region->GetRegionStart();
    else if (region->GetRegionEnd() > inPosition && region->GetRegionEnd() < stop)
      stop = region->GetRegionEnd();
  }
  if (CAudioMarker* marker = GetNextMarker(inPosition); marker != nullptr && marker->GetPosition() < stop)
    stop = marker->GetPosition();
  return stop;
}

// The mirror of FindNextStop, starting from 0 and keeping the largest candidate strictly before
// inPosition. For the same example from position 3500, the selection gives 1000, the region's end
// raises it to 3000, and the marker at 2500 is too far back.
UInt32 CAudioFilePlayer::FindPreviousStop(UInt32 inPosition, Boolean inUseSelection) {
  UInt32 stop = 0;
  if (inUseSelection && IsThereAudioSelection()) {
    if (inPosition > GetAudioSelectionEnd())
      stop = GetAudioSelectionEnd();
    else if (inPosition > GetAudioSelectionStart())
      stop = GetAudioSelectionStart();
  }
  if (CAudioRegion* region = GetSelectedAudioRegion()) {
    if (region->GetRegionEnd() < inPosition && region->GetRegionEnd() > stop)
      stop = region->GetRegionEnd();
    else if (region->GetRegionStart() < inPosition && region->GetRegionStart() > stop)
      stop = region->GetRegionStart();
  }
  if (CAudioMarker* marker = GetPreviousMarker(inPosition); marker != nullptr && marker->GetPosition() > stop)
    stop = marker->GetPosition();
  return stop;
}

// ---------------------------------------------------------------------------------------------------
// Regions from markers

SInt16 CAudioFilePlayer::DoCreateRegionsFromMarkerList(UInt8 inRemoveOld) {
  DisableUndoRedo();
  mDeferCycleUpdate = 1;
  mCycleUpdatePending = 0;
  // Exceptions are caught here so that the code after it always runs; otherwise the cycle update
  // would stay deferred and undo would stay disabled.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    if (inRemoveOld != 0) DoCommand(kCmdRemoveAllRegions, nullptr);
    // The active generic markers by position, the earlier in the list first among equals: each walks to
    // the next one strictly after it, as GetNextGenericMarker would find it, in one pass.
    std::vector<CAudioMarker*> markers;
    markers.reserve(GetNumOfGenericMarkers());
    // Generic marker indices count from 1, not 0.
    for (UInt32 i = 1; i <= GetNumOfGenericMarkers(); ++i) {
      CAudioMarker* marker = GetGenericMarkerAtIndex(SInt32(i));
      if (marker != nullptr && marker->IsActive()) markers.push_back(marker);
    }
    std::stable_sort(markers.begin(), markers.end(),
                     [](CAudioMarker* inA, CAudioMarker* inB) { return inA->GetPosition() < inB->GetPosition(); });
    const UInt32 frames = GetNumOfFrames();
    // Each pass handles one distinct position. Markers at 100, 100 and 500 in a file of 900 frames
    // give the regions 100 to 500, named after the first of the equal pair, and 500 to 900. A last
    // marker at or past the end gives none.
    for (size_t i = 0; i < markers.size();) {
      CAudioMarker* marker = markers[i];
      const UInt32 start = marker->GetPosition();
      size_t next = i + 1;
      while (next < markers.size() && markers[next]->GetPosition() == start) ++next;
      const UInt32 end = next < markers.size() ? markers[next]->GetPosition() : frames;
      if (end > start) {
        AudioRegionParams params{0, start, end, marker->GetMarkerName(), nullptr};
        DoCommand(kCmdAddRegion, &params);
      }
      i = next;
    }
    return 0;
  });
  // Cleared before the command below, as DoUpdateCycleMode would otherwise only note the request
  // again. Undo is switched back on after that update, so the update belongs to the same
  // unrecorded stretch.
  mDeferCycleUpdate = 0;
  if (mCycleUpdatePending != 0) {
    mCycleUpdatePending = 0;
    DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
  }
  EnableUndoRedo();
  return result;
}
