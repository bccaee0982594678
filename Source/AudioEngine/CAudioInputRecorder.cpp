/*
 * Keeps one signal pointer moving through each render cycle: the live input fills the inherited
 * read buffers, the pointer switches to the sends buffers if the effects succeed, and gains, file,
 * meters and monitor all use whatever it points at. The input object is replaced or deleted only
 * under the recorder's lock. Set-up builds the input first, then the inherited recorder, and any
 * failure goes through Dispose, which takes both down again.
 */
#include "AudioEngine/CAudioInputRecorder.h"

#include <algorithm>
#include <new>

#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

std::atomic<UInt8> gAudioRecAskForNewFilePrms{0};

namespace {
constexpr UInt32 kLiveInputFrames = 8192;
}  // namespace

CAudioInputRecorder::~CAudioInputRecorder() {
  const LockGuard lock(*this);
  delete mAudioInput;
  mAudioInput = nullptr;
}

void CAudioInputRecorder::SetAudioRecAskForNewFilePrms(UInt8 inFlag) { gAudioRecAskForNewFilePrms.store(inFlag); }
UInt8 CAudioInputRecorder::GetAudioRecAskForNewFilePrms() { return gAudioRecAskForNewFilePrms.load(); }

// The dispose flag is ignored because the two-argument form disposes in every case.
SInt16 CAudioInputRecorder::Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames, UInt8) {
  return Initialize(inNumOfEffectSlots, inTempBufferFrames);
}

SInt16 CAudioInputRecorder::Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    Dispose();
    auto* input = new (std::nothrow) CAudioInput;
    ThrowIfNil_(input);
    // Stored before its set-up, so that the Dispose on failure finds the input and deletes it.
    mAudioInput = input;
    if (const SInt16 made = input->Initialize(nullptr, 0, kLiveInputFrames); made != 0) return made;
    UInt8 on = 1;
    input->DoCommand(kAudioGenCmd_TurnOn, &on);
    // The last argument is inDisposeFirst. Dispose is virtual, so a call to it from the base
    // set-up would land in this class and delete the input just made.
    if (const SInt16 recorder = CAudioRecorder::Initialize(inNumOfEffectSlots, inTempBufferFrames, 0); recorder != 0)
      return recorder;
    // The dialog's result becomes the result of the whole set-up: a non-zero answer takes the
    // input and recorder down again.
    if (gAudioRecAskForNewFilePrms.load() != 0) return DoNewFile(static_cast<void*>(nullptr));
    return 0;
  });
  if (result != 0) {
    Dispose();
    DoErrorDebug("CAudioInputRecorder::Initialize failed", result);
  }
  return result;
}

SInt16 CAudioInputRecorder::Dispose() {
  const LockGuard lock(*this);
  delete mAudioInput;
  mAudioInput = nullptr;
  return CAudioRecorder::Dispose();
}

SInt16 CAudioInputRecorder::DoSetInputSampleRate(float inRate) { return GoOnInNextFileAtRate(inRate); }

SInt16 CAudioInputRecorder::FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels,
                                                 UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix,
                                                 float inSampleRate) {
  *outFramesDelivered = 0;
  if (!IsInitialized() || mReadBuffers[0] == nullptr || mReadBuffers[1] == nullptr) return kResultBuffersNotAllocated;
  if (inChannels == 0 || !IsAudioGeneratorOn()) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }
  const SInt16 state = GetRequestedPlayingState();
  if ((state != kTransportStopped && state != kTransportRecording && state != kTransportPaused) ||
      mAudioInput == nullptr)
    return 0;
  const UInt32 frames = std::min(inFrames, GetTempBufferFrames());
  UInt32 got = 0;
  mAudioInput->FillAudioBuffers(inPosition, mReadBuffers, 2, frames, &got, 0, inSampleRate);
  // The count indexes the buffers below, so it may not exceed the frames asked for.
  got = std::min(got, frames);
  if (got == 0) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }
  float** signal = mReadBuffers;
  CAudioSendsMgr* chain = GetAudioSendsManager();
  if (IsSendsManagerOn() && chain != nullptr && chain->WillProcessAudioBuffers() && mSendsBuffers[0] != nullptr &&
      mSendsBuffers[1] != nullptr) {
    UInt32 processed = 0;
    // A chain that fails leaves the pointer on the read buffers, and the unprocessed input is
    // recorded and heard.
    if (chain->ProcessAudioBuffersASync(inPosition, mReadBuffers, mSendsBuffers, 2, got, got, &processed, 0,
                                        inSampleRate) == 0)
      signal = mSendsBuffers;
  }
  // Applied before the write, so the file holds the signal with its gains.
  ApplyChannelGains(signal, 2, got);
  // Recorded as the mean of both channels, the mean shows on both meters, taken before the write leaves
  // it in the left buffer (the spare pair holds it: the input recorder resamples nothing).
  float* mean = GetMonoStereoCode() == kRecorderMonoStereo_Mean ? mResampledBuffers[0] : nullptr;
  // Samples 0.6 and 0.2 give 0.4 here.
  if (mean != nullptr)
    for (UInt32 i = 0; i < got; ++i) mean[i] = (signal[0][i] + signal[1][i]) * 0.5f;
  // The write's result is not looked at: metering and monitoring go on if it fails.
  if (state == kTransportRecording) {
    UInt32 written = 0;
    FillAudioBuffToWrite(signal, 2, got, &written, inSampleRate);
  }
  if (mean != nullptr)
    SetLastVMeterLevels(&mean, 1, got);
  else
    SetLastVMeterLevels(signal, 2, got);
  // With the monitor off the delivered count stays 0, although the input was still metered and
  // perhaps recorded.
  if (IsAudioMonitorOn()) {
    CNumericalUtilities::CopyBufferArray(signal, ioBuffers, inChannels, got, inMix != 0);
    *outFramesDelivered = got;
  }
  return 0;
}
