/*
 * Plays an audio file player through an effect as a preview, on an auxiliary bus that is soloed
 * while the previewer is active. Activation turns the player's own sends off and attaches the
 * previewer to the bus; from then on rendering pulls frames from the player into the input
 * buffers, through the effect into the output buffers, and through the resampler to the caller.
 * Transport commands are passed on to the player unless the previewer is changing its own state.
 * Two variants feed the effect a second source behind the player's channels, one from a mix file,
 * one from a loop length earlier.
 */
#include "Effects/Previewers/CAEPreviewer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CStateVariableFilter.h"

namespace {

// The scrub and fast-play filters of the transport base: low-pass at a normalised 1/63.
constexpr float kTransportFilterCutOff = 1.0f / 63.0f;

// Used inside CatchAsResult bodies, where the throw skips the remaining steps and comes back to
// the caller as a result code.
void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

// The master bus's auxiliary list, as its owner handed it over; read and changed on the main thread.
CAEPreviewerAuxBus sAuxBus;

}  // namespace

// The hooks are shared by all previewers. A hook left null makes the command that needs it answer
// kResultMissingObject.
void CAEPreviewer::SetAuxBus(const CAEPreviewerAuxBus& inBus) { sAuxBus = inBus; }
CAEPreviewerAuxBus CAEPreviewer::GetAuxBus() { return sAuxBus; }

CAEPreviewer::CAEPreviewer() = default;

CAEPreviewer::~CAEPreviewer() {
  // Comes before ReleaseHeld because deactivation still sends commands to the player and the
  // effect.
  CAEPreviewer::DoDeactivate();
  Lock();
  ReleaseHeld();
  DeallocateAudioBuffers();
  CTimePoller::RemoveReceiverToTimePoller(this);
}

void CAEPreviewer::ReleaseHeld() {
  if (mEffect != nullptr) mEffect->Release(this);
  // Cleared after the release, so a second call finds nothing to give up.
  mEffect = nullptr;
  if (mPlayer != nullptr) mPlayer->Release(this);
  mPlayer = nullptr;
}

void CAEPreviewer::MakeTransportTools() {
  // The tools are built in locals and handed over at the end, so a step that throws leaves the
  // previous resampler and filters in place.
  auto resampler = std::make_unique<CLinearResampler>();
  ThrowIfResult(resampler->Initialize());
  auto left = std::make_unique<CStateVariableFilter>();
  auto right = std::make_unique<CStateVariableFilter>();
  for (CStateVariableFilter* filter : {left.get(), right.get()}) {
    ThrowIfResult(filter->SetFilterType(0));
    filter->SetFilterCutOffFreq(kTransportFilterCutOff);
  }
  SetResampler(std::move(resampler));
  SetFilters(std::move(left), std::move(right));
}

SInt16 CAEPreviewer::Initialize(CAudioFilePlayer* inPlayer, CAudioEffect* inEffect, SInt16 inChannelCode) {
  // AllocateAudioBuffers takes the same lock again further down, so the lock has to be recursive.
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    MakeTransportTools();
    // The new reference is taken before the old one is given up. With the same player passed
    // again, the other order could drop its last reference and leave a dangling pointer.
    if (inPlayer != nullptr) inPlayer->AddRef(this);
    if (mPlayer != nullptr) mPlayer->Release(this);
    mPlayer = inPlayer;
    if (inEffect != nullptr) inEffect->AddRef(this);
    if (mEffect != nullptr) mEffect->Release(this);
    mEffect = inEffect;
    ThrowIfResult(AllocateAudioBuffers(kBufferFrames, 2));
    mChannelCode = inChannelCode;
    // Registered last, so that polling starts with the player, the effect and the buffers in
    // place.
    CTimePoller::AddReceiverToTimePoller(this);
    return 0;
  });
  if (result != 0) DoErrorDebug("CAEPreviewer::Initialize FAILED", result);
  return result;
}

SInt16 CAEPreviewer::GetChannelCode() const { return mChannelCode; }
void CAEPreviewer::SetChannelCode(SInt16 inChannelCode) { mChannelCode = inChannelCode; }

void CAEPreviewer::DeallocateAudioBuffers() {
  const LockGuard lock(*this);
  for (auto& buffer : mInput) buffer.reset();
  for (auto& buffer : mOutput) buffer.reset();
  // Zero channels and frames make Preamble refuse, so a render call after this delivers nothing
  // instead of touching freed buffers.
  mChannels = 0;
  mFrames = 0;
}

SInt16 CAEPreviewer::AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels) {
  // The old buffers go first, even when the request turns out to be for zero frames or channels.
  DeallocateAudioBuffers();
  if (inFrames == 0 || inChannels == 0) return kResultSetUpFailed;
  const LockGuard lock(*this);
  // The factor is 2 for the previewers with a second source: 2 channels then need 2 * 2 = 4
  // buffers, which is also the most the arrays are used for.
  const UInt32 channels = std::min<UInt32>(inChannels * mChannelFactor, 4);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    for (UInt32 c = 0; c < channels; ++c) {
      mInput[c].reset(new float[inFrames]());
      mOutput[c].reset(new float[inFrames]());
    }
    return 0;
  });
  if (result != 0) {
    // An allocation may fail halfway, so the buffers already made are dropped too. The counts are
    // still 0 from the deallocation above.
    for (auto& buffer : mInput) buffer.reset();
    for (auto& buffer : mOutput) buffer.reset();
    return result;
  }
  // The sizes are set once all buffers exist, since Preamble takes them as proof that the buffers
  // are there.
  mChannels = channels;
  mFrames = inFrames;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Activation and the transport

SInt16 CAEPreviewer::DoActivate() {
  // Once: a second activation would take the player's sends, already off, as the state to restore.
  if (mInactive == 0) return 0;
  // The types must match what DoCommandSelf reads through the pointer: one byte for the sends and
  // solo switches, four for the attach value.
  UInt8 off = 0, on = 1;
  SInt32 attach = 1;
  // Also records whether the sends were on, which DoDeactivate needs to put them back.
  DoCommand(kAEPreviewerCmd_SetPlayerSends, &off);
  DoCommand(kAEPreviewerCmd_SoloAux, &on);
  DoCommand(kAEPreviewerCmd_AttachToAux, &attach);
  if (mEffect != nullptr) mEffect->DoCommand(kAudioGenCmd_TurnOn, &on);
  mInactive = 0;
  return 0;
}

SInt16 CAEPreviewer::DoDeactivate() {
  if (mInactive != 0) return 0;
  UInt8 off = 0, on = 1;
  SInt32 detach = 0;
  // Stopped while still attached. The command takes the default branch of DoCommandSelf, so the
  // player is stopped along with the previewer's own transport.
  DoCommand(kTransportCmd_Stop, nullptr);
  if (mEffect != nullptr) mEffect->DoCommand(kAudioGenCmd_TurnOn, &off);
  SInt16 result = DoCommand(kAEPreviewerCmd_SoloAux, &off);
  // Detaching is tried even when the solo could not be lifted, and the first failure of the two is
  // the one answered.
  const SInt16 detached = DoCommand(kAEPreviewerCmd_AttachToAux, &detach);
  if (result == 0) result = detached;
  // Sends that were off before activation stay off. The command overwrites mSavedSendsState with
  // the present state, so the test has to come before it.
  if (mSavedSendsState != 0) DoCommand(kAEPreviewerCmd_SetPlayerSends, &on);
  mInactive = 1;
  if (result != 0) DoErrorDebug("CAEPreviewer::DoDeactivate", result);
  return result;
}

// With a player its cycle switch counts, because rendering wraps at the player's cycle bounds; the
// previewer's own switch serves without one.
Boolean CAEPreviewer::IsCycleON() const {
  return mPlayer != nullptr ? mPlayer->IsCycleON() : CTransportUser::IsCycleON();
}

SInt16 CAEPreviewer::DoStop(UInt8 inReturnToStart) {
  const SInt16 result = CTransportUser::DoStop(inReturnToStart);
  // Empties what the effect still holds, such as a delay's tail, so that it does not sound at the
  // next start.
  if (mEffect != nullptr) mEffect->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  return result;
}

// A pause is a stop that does not ask for the return to the start, so it clears the effect's
// history as well.
SInt16 CAEPreviewer::DoPause() { return DoStop(0); }

void CAEPreviewer::DoTimePoll(EventRecord* inEvent) {
  CTransportUser::DoTimePoll(inEvent);
  if (mPlayer != nullptr && mPlayer->GetPlayingState() != GetPlayingState()) {
    // the player's state taken over: its command is the previewer's own
    const bool was = mOwnTransportOnly;
    // Without the flag, a command sent by the state change would reach the default branch of
    // DoCommandSelf and be passed back to the player it came from.
    mOwnTransportOnly = true;
    SetPlayingState(mPlayer->GetPlayingState());
    // The former value is put back rather than false, so a call nested in another such section
    // does not end that section early.
    mOwnTransportOnly = was;
  }
}

SInt16 CAEPreviewer::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kTransportCmd_SwitchPlayState: {
      // the toggle sends the previewer its play or stop command: for its own transport only
      const bool was = mOwnTransportOnly;
      mOwnTransportOnly = true;
      const SInt16 result = DoSwitchPlayState();
      mOwnTransportOnly = was;
      return result;
    }
    case kAEPreviewerCmd_SoloAux:
      if (ioParam == nullptr) return kResultBadValue;
      if (sAuxBus.solo == nullptr) return kResultMissingObject;
      return sAuxBus.solo(*static_cast<const UInt8*>(ioParam));
    case kAEPreviewerCmd_AttachToAux: {
      if (ioParam == nullptr) return kResultBadValue;
      // Any value but 0 attaches; 0 detaches.
      SInt16 (*move)(CAudioGenerator*) = *static_cast<const SInt32*>(ioParam) != 0 ? sAuxBus.attach : sAuxBus.detach;
      if (move == nullptr) return kResultMissingObject;
      return move(this);
    }
    case kAEPreviewerCmd_SetPlayerSends:
      if (mPlayer != nullptr && ioParam != nullptr) {
        // Read before the change, so it holds the state to return to. Without a player the command
        // answers 0 and the saved state stays as it was.
        mSavedSendsState = mPlayer->IsSendsManagerOn() ? 1 : 0;
        mPlayer->DoCommand(kAudioGenCmd_SetSendsOn, ioParam);
      }
      return 0;
    case kAEPreviewerCmd_Activate:
      return DoActivate();
    case kAEPreviewerCmd_Deactivate:
      return DoDeactivate();
    default:
      // The player gets the command first, but its answer is dropped; the caller receives the
      // transport base's. Commands handled in the cases above do not come this way.
      if (mPlayer != nullptr && !mOwnTransportOnly) mPlayer->DoCommand(inCommand, ioParam);
      return CTransportUser::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Rendering

bool CAEPreviewer::Preamble(UInt16 inChannels, UInt32 inFrames, float inSampleRate, CAudioEffect* inEffect,
                            Cycle* outCycle) {
  // On false the cycle is only partly filled and must not be used. On true the player is not null,
  // the frame count fits the buffers, and there are buffers for the channels of both sources where
  // there are two.
  Cycle& cycle = *outCycle;
  cycle.channels = std::min<UInt16>(inChannels, 2);
  cycle.frames = std::min(inFrames, mFrames);
  // Written as a negated comparison so that a NaN rate is refused along with zero and negative
  // ones.
  if (mFrames == 0 || mChannels < UInt32(cycle.channels) * mChannelFactor || !(inSampleRate > 0.0f) ||
      mPlayer == nullptr || inEffect == nullptr || cycle.channels == 0)
    return false;
  cycle.fileRate = mPlayer->GetSamplingFreq();
  cycle.toRead = cycle.frames;
  if (cycle.fileRate != inSampleRate) {
    // The player's frames needed to fill the output: a 48000 Hz file at a 44100 Hz output needs
    // 48000 / 44100 * 512 = 557 frames for 512, and a 22050 Hz file needs 256. The limit of
    // mFrames is applied before the conversion to an integer, which keeps the value in range.
    const double wanted = std::trunc(double(cycle.fileRate) / double(inSampleRate) * double(cycle.frames));
    cycle.toRead = wanted <= 0.0 ? 0 : UInt32(std::min<double>(wanted, double(mFrames)));
  }
  mPlayer->GetCycle(&cycle.start, &cycle.end);
  return true;
}

UInt16 CAEPreviewer::EffectChannels(UInt16 inChannels) const {
  // Uses the player unchecked, so it may be called only after Preamble has answered true. When it
  // answers 1 for a stereo call, the effect works on the first buffer and the fill methods copy
  // the result to the second.
  if (inChannels == 2 && mPlayer->GetNumOfChannels() >= 2 && mChannelCode != 2) return 1;
  return inChannels;
}

SInt16 CAEPreviewer::FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                          UInt32* outFramesDelivered, UInt8, float inSampleRate) {
  *outFramesDelivered = 0;
  if (mEffect == nullptr) return kResultMissingObject;
  // The first way gives the effect one block per stretch of the cycle, each with its own position.
  // The second gathers the input across the cycle's end and processes it as one block.
  return mEffect->NeedsSampleAccurateCycling()
             ? FillAudioBuffers1(ioBuffers, inChannels, inFrames, outFramesDelivered, inSampleRate)
             : FillAudioBuffers2(ioBuffers, inChannels, inFrames, outFramesDelivered, inSampleRate);
}

SInt16 CAEPreviewer::FillAudioBuffers1(float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                       UInt32* outFramesDelivered, float inSampleRate) {
  *outFramesDelivered = 0;
  Cycle cycle;
  // A stopped transport gets the same answer as a missing player, with no frames delivered.
  if (!Preamble(inChannels, inFrames, inSampleRate, mEffect, &cycle) || GetPlayingState() == kTransportStopped)
    return kResultMissingObject;
  const UInt16 effectChannels = EffectChannels(cycle.channels);
  // Each pass reads into the start of the input buffers, because its frames are processed at once;
  // only the output is collected, from frame produced on.
  float* in[2] = {mInput[0].get(), mInput[1].get()};
  UInt32 produced = 0;
  UInt32 toRead = cycle.toRead;
  SInt16 result = 0;
  UInt32 got = 0;
  do {
    UInt32 position = mPlayer->GetSamplePosition();
    UInt32 available = 0;
    if (position > cycle.end) {
      position = cycle.start;
      available = cycle.end - cycle.start;
    } else {
      available = cycle.end - position;
    }
    // Limited by what is still wanted, by the cycle's end and by the room left in the output
    // buffers.
    const UInt32 ask = std::min({toRead, available, mFrames - produced});
    got = 0;
    result = ask > 0 ? mPlayer->FillAudioBuffers(position, in, cycle.channels, ask, &got, 0, cycle.fileRate) : 0;
    if (result == 0 && got > 0) {
      float* out[2] = {mOutput[0].get() + produced, mOutput[1].get() + produced};
      UInt32 done = 0;
      result = mEffect->ProcessAudioBuffersASync(position, in, out, effectChannels, got, got, &done, 0, cycle.fileRate);
      // Limited to the frames read, so that produced cannot run past mFrames whatever the effect
      // reports.
      done = std::min(done, got);
      if (effectChannels == 1 && cycle.channels == 2) std::memcpy(out[1], out[0], done * sizeof(float));
      produced += done;
    }
    // Counts the frames read, not those the effect gave back. A pass that reads nothing ends the
    // loop, which would otherwise never finish.
    toRead = toRead > got ? toRead - got : 0;
  } while (result == 0 && toRead > 0 && got > 0 && produced < mFrames);
  // The frames so far are at the file's rate; the resampler turns them into cycle.frames for the
  // caller, 557 into 512 in the example of Preamble.
  float* out[2] = {mOutput[0].get(), mOutput[1].get()};
  *outFramesDelivered = produced > 0 ? GetResampler()->Process(out, cycle.channels, produced, ioBuffers, cycle.frames, 0) : 0;
  return result;
}

SInt16 CAEPreviewer::FillAudioBuffers2(float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                       UInt32* outFramesDelivered, float inSampleRate) {
  *outFramesDelivered = 0;
  Cycle cycle;
  if (!Preamble(inChannels, inFrames, inSampleRate, mEffect, &cycle)) return kResultMissingObject;
  const UInt16 effectChannels = EffectChannels(cycle.channels);
  UInt32 toRead = cycle.frames;
  const double ratio = mEffect->GetIORatio();
  // The ratio is output frames per input frame: for 512 frames out, a ratio of 2 reads 256 and a
  // ratio of 0.5 reads 1024. The upper limit keeps the conversion to UInt32 defined for very small
  // ratios; a ratio of 0 or below reads as many frames as go out.
  if (ratio > 0.0) toRead = UInt32(std::min<double>(std::trunc(double(cycle.frames) / ratio), 4294967295.0));
  // at most one buffer of input per call: the first block, or the remainder
  toRead = std::min(toRead, mFrames);
  float* in[2] = {mInput[0].get(), mInput[1].get()};
  UInt32 position = mPlayer->GetSamplePosition();
  // The effect gets the block's starting position, while position itself moves on and may wrap.
  const UInt32 first = position;
  UInt32 read = 0;
  SInt16 result = 0;
  UInt32 got = 1;
  while (read < toRead && result == 0 && got > 0) {
    // With a cycle from 1000 to 5000, a position of 4900 and 512 frames wanted, 100 frames come
    // from 4900 and 412 from 1000, side by side in the input buffers.
    if (position >= cycle.end) position = cycle.start;
    const UInt32 ask = std::min(cycle.end > position ? cycle.end - position : 0, toRead - read);
    // A cycle whose end is not after its start has nothing to read; without this the loop would
    // ask for 0 frames.
    if (ask == 0) break;
    float* at[2] = {in[0] + read, in[1] + read};
    got = 0;
    // Read at the output's rate, not the file's, which is why the resampler at the end gets equal
    // frame counts in and out.
    result = mPlayer->FillAudioBuffers(position, at, cycle.channels, ask, &got, 0, inSampleRate);
    got = std::min(got, ask);
    read += got;
    position += got;
  }
  if (read == 0) return result;
  float* out[2] = {mOutput[0].get(), mOutput[1].get()};
  UInt32 produced = 0;
  result = mEffect->ProcessAudioBuffersASync(first, in, out, effectChannels, read, cycle.frames, &produced, 0,
                                             inSampleRate);
  // The effect's count is held to the frames asked for and the size of the buffers before it is
  // used for copying.
  produced = std::min({produced, cycle.frames, mFrames});
  if (effectChannels == 1 && cycle.channels == 2) std::memcpy(out[1], out[0], produced * sizeof(float));
  *outFramesDelivered = produced > 0 ? GetResampler()->Process(out, cycle.channels, produced, ioBuffers, produced, 0) : 0;
  return result;
}

// The two-source kinds: the player's frames into the first channels, the second source into the others.
void CAEPreviewer::ReadSecondSource(SInt64, SInt64, const Cycle&, UInt32, UInt32) {}

SInt16 CAEPreviewer::FillTwoSources(CAudioEffect* inEffect, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                    UInt32* outFramesDelivered, float inSampleRate) {
  *outFramesDelivered = 0;
  Cycle cycle;
  if (!Preamble(inChannels, inFrames, inSampleRate, inEffect, &cycle)) return kResultMissingObject;
  const UInt16 channels = cycle.channels;
  // the player's channels first, then the second source's
  float* sources[4] = {mInput[0].get(), mInput[1].get(), mInput[2].get(), mInput[3].get()};
  UInt32 produced = 0;
  UInt32 toRead = cycle.toRead;
  SInt16 result = 0;
  UInt32 got = 0;
  do {
    for (UInt32 c = 0; c < UInt32(channels) * 2; ++c) std::memset(sources[c], 0, cycle.frames * sizeof(float));
    // Signed 64-bit, because the player may stand before the cycle's start and the offset is then
    // negative; unsigned values would wrap to a huge one.
    SInt64 position = mPlayer->GetSamplePosition();
    const SInt64 offset = position - SInt64(cycle.start);
    UInt32 available = 0;
    if (position >= SInt64(cycle.end)) {
      position = cycle.start;
      available = cycle.end - cycle.start;
    } else {
      available = UInt32(SInt64(cycle.end) - position);
    }
    const UInt32 count = std::min({toRead, available, mFrames - produced});
    got = 0;
    result = count > 0 ? mPlayer->FillAudioBuffers(UInt32(position), sources, channels, count, &got, 0, cycle.fileRate)
                       : 0;
    got = std::min(got, count);
    ReadSecondSource(position, offset, cycle, count, got);
    if (result == 0 && got > 0) {
      float* out[4] = {mOutput[0].get() + produced, mOutput[1].get() + produced, mOutput[2].get() + produced,
                       mOutput[3].get() + produced};
      UInt32 done = 0;
      // The effect sees both sources as one block of channels: four for a stereo call, two for a
      // mono one. Only the first half of its output goes on to the resampler.
      result = inEffect->ProcessAudioBuffersASync(UInt32(position), sources, out, UInt16(channels * 2), got, got, &done,
                                                  0, cycle.fileRate);
      produced += std::min(done, got);
    }
    toRead = toRead > got ? toRead - got : 0;
  } while (result == 0 && toRead > 0 && got > 0 && produced < mFrames);
  float* out[2] = {mOutput[0].get(), mOutput[1].get()};
  *outFramesDelivered = produced > 0 ? GetResampler()->Process(out, channels, produced, ioBuffers, cycle.frames, 0) : 0;
  return result;
}

// ---------------------------------------------------------------------------------------------------
// The Mix

namespace {

// The second source's channel buffers (behind the player's) from frame inAt, as many as the call has.
void SecondChannels(float** inSources, UInt16 inChannels, UInt32 inAt, float** outAt) {
  // The second source begins right behind the channels in use: buffers 2 and 3 for a stereo call,
  // but buffer 1 for a mono one.
  for (UInt16 c = 0; c < inChannels; ++c) outAt[c] = inSources[inChannels + c] + inAt;
}

// Reads frames of a file into the second channels from frame inAt (a mono file into each of them).
void ReadFile(CAudioFile* inFile, float** inSources, UInt16 inChannels, UInt32 inAt, UInt32 inFrames,
              UInt32 inFilePosition) {
  if (inFile == nullptr || inFrames == 0) return;
  float* at[2] = {nullptr, nullptr};
  SecondChannels(inSources, inChannels, inAt, at);
  // At least one channel and no more than the call has: a six-channel file in a stereo call is
  // read as 2, a stereo file in a mono call as 1.
  const UInt16 fileChannels = std::max<UInt16>(1, std::min<UInt16>(inFile->GetNumOfChannels(), inChannels));
  UInt32 read = 0;
  inFile->ReadASync(at, fileChannels, inFrames, &read, inFilePosition, 0, 1);
  // Copies no more than was read, so a failed read that leaves the count at 0 copies nothing.
  if (fileChannels == 1 && inChannels == 2) std::memcpy(at[1], at[0], std::min(read, inFrames) * sizeof(float));
}

}  // namespace

// Has to be set before the buffers are allocated: it doubles their number, and Preamble checks the
// channels against it.
CMixPreviewer::CMixPreviewer() { mChannelFactor = 2; }

CMixPreviewer::~CMixPreviewer() {
  Lock();
  if (mMixFile != nullptr) mMixFile->Release(this);
  mMixFile = nullptr;
}

// The base's form has no place for the second file, so it is refused in favour of the one below.
SInt16 CMixPreviewer::Initialize(CAudioFilePlayer*, CAudioEffect*, SInt16) { return kResultNotImplemented; }

SInt16 CMixPreviewer::Initialize(CAudioFilePlayer* inPlayer, CAudioFile* inMixFile, CAudioEffect* inEffect) {
  const LockGuard lock(*this);
  return CatchAsResult([&]() -> SInt16 {
    // All new references are taken before any old one is given up, so an object that is passed
    // again survives the change.
    for (CReferenceable* held : {static_cast<CReferenceable*>(inPlayer), static_cast<CReferenceable*>(inMixFile),
                                 static_cast<CReferenceable*>(inEffect)})
      if (held != nullptr) held->AddRef(this);
    if (mMixFile != nullptr) mMixFile->Release(this);
    ReleaseHeld();
    mPlayer = inPlayer;
    mMixFile = inMixFile;
    mEffect = inEffect;
    MakeTransportTools();
    ThrowIfResult(AllocateAudioBuffers(kBufferFrames, 2));
    return 0;
  });
}

SInt16 CMixPreviewer::FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                           UInt32* outFramesDelivered, UInt8, float inSampleRate) {
  return FillTwoSources(mEffect, ioBuffers, inChannels, inFrames, outFramesDelivered, inSampleRate);
}

void CMixPreviewer::ReadSecondSource(SInt64, SInt64 inOffset, const Cycle& inCycle, UInt32 inCount, UInt32 inGot) {
  if (mMixFile == nullptr) return;
  float* sources[4] = {mInput[0].get(), mInput[1].get(), mInput[2].get(), mInput[3].get()};
  if (inOffset < 0) {
    // the player before the cycle's start: silence until the mix file's frame 0 lines up with it
    const UInt32 lead = UInt32(std::min<SInt64>(-inOffset, mFrames));
    // With the cycle's start at 1000 and the player at 900, lead is 100: of 512 frames read, the
    // first 100 stay without mix and the other 412 take the mix file from frame 0.
    if (inGot > lead) ReadFile(mMixFile, sources, inCycle.channels, lead, inGot - lead, 0);
    return;
  }
  const UInt32 length = mMixFile->GetNumOfFrames();
  if (inOffset >= SInt64(length)) return;  // past the mix file's end: silence
  // The comparison above makes the difference positive. At offset 9800 in a file of 10000 frames,
  // a request for 512 reads 200.
  const UInt32 frames = std::min<UInt32>(inCount, UInt32(SInt64(length) - inOffset));
  ReadFile(mMixFile, sources, inCycle.channels, 0, frames, UInt32(inOffset));
}

// ---------------------------------------------------------------------------------------------------
// The loop cross-fade

CXFadeLoopPreviewer::CXFadeLoopPreviewer() { mChannelFactor = 2; }

CXFadeLoopPreviewer::~CXFadeLoopPreviewer() {
  // Done here because the base's destructor can no longer reach this class's override, and the
  // cross-fader must still be held to be turned off.
  CXFadeLoopPreviewer::DoDeactivate();
  Lock();
  if (mSourceFile != nullptr) mSourceFile->Release(this);
  mSourceFile = nullptr;
  if (mCrossFader != nullptr) mCrossFader->Release(this);
  mCrossFader = nullptr;
}

SInt16 CXFadeLoopPreviewer::Initialize(CAudioFilePlayer*, CAudioEffect*, SInt16) { return kResultNotImplemented; }

SInt16 CXFadeLoopPreviewer::Initialize(CAudioFilePlayer* inPlayer, CAudioFile* inSourceFile,
                                       CAudioEffect* inCrossFader) {
  const LockGuard lock(*this);
  return CatchAsResult([&]() -> SInt16 {
    for (CReferenceable* held : {static_cast<CReferenceable*>(inPlayer), static_cast<CReferenceable*>(inSourceFile),
                                 static_cast<CReferenceable*>(inCrossFader)})
      if (held != nullptr) held->AddRef(this);
    if (mSourceFile != nullptr) mSourceFile->Release(this);
    if (mCrossFader != nullptr) mCrossFader->Release(this);
    ReleaseHeld();
    mPlayer = inPlayer;
    mSourceFile = inSourceFile;
    // Held apart from mEffect, which ReleaseHeld has left null. The base's activation therefore
    // finds no effect to switch, and this class's overrides switch the cross-fader.
    mCrossFader = inCrossFader;
    MakeTransportTools();
    ThrowIfResult(AllocateAudioBuffers(kBufferFrames, 2));
    return 0;
  });
}

SInt16 CXFadeLoopPreviewer::DoActivate() {
  const SInt16 result = CAEPreviewer::DoActivate();
  if (result == 0 && mCrossFader != nullptr) {
    UInt8 on = 1;
    mCrossFader->DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  return result;
}

SInt16 CXFadeLoopPreviewer::DoDeactivate() {
  // Asked beforehand: the base marks the previewer inactive, and its answer of 0 does not tell a
  // real deactivation from a repeated one.
  const bool wasActive = IsActive();
  const SInt16 result = CAEPreviewer::DoDeactivate();
  if (wasActive && mCrossFader != nullptr) {
    UInt8 off = 0;
    mCrossFader->DoCommand(kAudioGenCmd_TurnOn, &off);
  }
  return result;
}

SInt16 CXFadeLoopPreviewer::FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                                 UInt32* outFramesDelivered, UInt8, float inSampleRate) {
  return FillTwoSources(mCrossFader, ioBuffers, inChannels, inFrames, outFramesDelivered, inSampleRate);
}

void CXFadeLoopPreviewer::ReadSecondSource(SInt64 inPlayerPosition, SInt64, const Cycle& inCycle, UInt32 inCount,
                                           UInt32 inGot) {
  if (mSourceFile == nullptr) return;
  float* sources[4] = {mInput[0].get(), mInput[1].get(), mInput[2].get(), mInput[3].get()};
  const SInt64 loop = SInt64(inCycle.end) - SInt64(inCycle.start);
  // For a loop from 1000 to 5000 the player at 4900 is paired with source frame 900. As the player
  // nears the loop's end, the second source nears its start, so the fade leads into the frames
  // that precede the loop.
  const SInt64 position = inPlayerPosition - loop;  // one loop length before the player
  if (position < 0) {
    // before the file's start: silence until its frame 0
    const UInt32 lead = UInt32(std::min<SInt64>(loop - inPlayerPosition, mFrames));
    if (inGot > lead) ReadFile(mSourceFile, sources, inCycle.channels, lead, inGot - lead, 0);
    return;
  }
  // No check against the file's length is made here: the player is before the loop's end, so this
  // position is before the loop's start.
  ReadFile(mSourceFile, sources, inCycle.channels, 0, inCount, UInt32(position));
}
