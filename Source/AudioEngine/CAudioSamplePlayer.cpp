/*
 * Plays one audio file at a time for a preview, through a sample the player owns and attaches to
 * an audio manager. Initialize must succeed before DoStartPlay, which loads the file into that
 * same sample each time; DoStopPlay rewinds it and keeps it for the next file. Installing a bus
 * registers a factory hook that makes such players on the bus.
 */
#include "AudioEngine/CAudioSamplePlayer.h"

#include <new>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"

namespace {

// What the preview loads: no overview, read access for playback, no slots, the editor's buffer frames.
constexpr UInt16 kPreviewProperties = 3;
constexpr UInt32 kPreviewBufferFrames = 8192;

CAudioManager* sPreviewBus = nullptr;

// On failure the caller's pointer stays null and the half-made player is deleted; on success the
// player passes to the caller.
SInt16 NewPreviewPlayer(CAudioFileFactoryGUI::PreviewPlayer** outPlayer) {
  if (outPlayer == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outPlayer = nullptr;
  auto* player = new (std::nothrow) CAudioSamplePlayer;
  if (player == nullptr) return static_cast<SInt16>(err_NilPointer);
  const SInt16 result = player->Initialize(sPreviewBus);
  if (result != 0) {
    delete player;
    return result;
  }
  *outPlayer = player;
  return 0;
}

}  // namespace

void CAudioSamplePlayer::InstallAsPreview(CAudioManager* inBus) {
  sPreviewBus = inBus;
  // The other hooks (the new-file format dialog) stay as they were installed.
  CAudioFileFactoryGUI::Hooks hooks = CAudioFileFactoryGUI::GetHooks();
  // A null bus takes the hook out again.
  hooks.newPreviewPlayer = inBus != nullptr ? NewPreviewPlayer : nullptr;
  CAudioFileFactoryGUI::SetHooks(hooks);
}

CAudioSamplePlayer::CAudioSamplePlayer() = default;

CAudioSamplePlayer::~CAudioSamplePlayer() {
  DoStopPlay();
  ReleaseSample();
}

void CAudioSamplePlayer::ReleaseSample() {
  if (mSample == nullptr) return;
  // Off the bus before it goes, so that the render thread cannot reach it any more.
  mSample->SetAudioManager(nullptr, 0);
  mSample->Release(this);
  mSample = nullptr;
  mPlaying = 0;
}

SInt16 CAudioSamplePlayer::Initialize(CAudioManager* inBus) {
  DoStopPlay();
  ReleaseSample();
  mSample = new (std::nothrow) CAudioSample;
  if (mSample == nullptr) return static_cast<SInt16>(err_NilPointer);
  const SInt16 attached = mSample->SetAudioManager(inBus, 1);
  // A sample that could not be attached is not kept, so DoStartPlay then fails on the null sample.
  if (attached != 0) ReleaseSample();
  return attached;
}

SInt16 CAudioSamplePlayer::DoStartPlay(FSRef* inFile) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(mSample);
    ThrowIfNil_(inFile);
    if (mPlaying != 0) DoStopPlay();
    mSample->Lock();
    const SInt16 loaded = mSample->Initialize(inFile, 0, kPreviewProperties, 0, kPreviewBufferFrames, 0, nullptr);
    mSample->Unlock();
    // Thrown only after Unlock, since a throw between the two calls would leave the sample locked.
    ThrowIfOSErr_(loaded);
    UInt8 on = 1;
    ThrowIfOSErr_(mSample->DoCommand(kAudioGenCmd_TurnOn, &on));
    ThrowIfOSErr_(mSample->DoCommand(kTransportCmd_PlayForward, nullptr));
    mPlaying = 1;
    return 0;
  });
  if (result != 0) {
    // A failed start gives up the sample too: Initialize has to run again before another file can
    // play.
    ReleaseSample();
    DoErrorDebug("CAudioSamplePlayer::DoStartPlay FAILED", result);
  }
  return result;
}

SInt16 CAudioSamplePlayer::DoStopPlay() {
  // Tells "nothing to stop" apart from a stop; the answers of the commands below are not passed
  // on.
  if (mSample == nullptr) return kPreviewNoSample;
  mSample->DoCommand(kTransportCmd_Stop, nullptr);
  mSample->DoCommand(kTransportCmd_GoToStart, nullptr);
  UInt8 off = 0;
  mSample->DoCommand(kAudioGenCmd_TurnOn, &off);
  mPlaying = 0;
  return 0;
}
