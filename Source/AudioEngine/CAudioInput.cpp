#include "AudioEngine/CAudioInput.h"

#include <algorithm>
#include <memory>
#include <new>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {
constexpr float kAudioInputVersion = 1.1f;
}  // namespace

CAudioInput::CAudioInput() { mIDCode = kAudioInputTypeCode; }

CAudioInput::~CAudioInput() {
  const LockGuard lock(*this);
  FreeBuffers();
  delete mInputManager;
  mInputManager = nullptr;
}

SInt16 CAudioInput::Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt32 inFrames) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    {
      const LockGuard lock(*this);
      delete mInputManager;
      mInputManager = nullptr;
    }
    auto manager = std::make_unique<CAudioInputManager>();
    if (CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter())
      if (CAudioDriver* driver = router->GetCurrentAudioDriver())
        if (const SInt16 sized = manager->DoCommand(kAudioIOManagerCmd_DeviceChosen, driver); sized != 0) return sized;
    if (const SInt16 signed_ = manager->SignToAudioDriverRouter(); signed_ != 0) return signed_;
    {
      const LockGuard lock(*this);
      mInputManager = manager.release();
    }
    if (const SInt16 allocated = AllocateAudioBuffers(inFrames, 2); allocated != 0) return allocated;
    auto chain = std::make_unique<CAudioSendsMgr>();
    if (const SInt16 made = chain->Initialize(inFrames, inNumOfEffectSlots, this); made != 0) return made;
    UInt8 on = 1;
    if (const SInt16 turned = chain->DoCommand(kAudioGenCmd_TurnOn, &on); turned != 0) return turned;
    SetAudioSendsManager(chain.release());
    return SetAudioManager(inBus, 0);
  });
  if (result != 0) DoErrorDebug("CAudioInput::Initialize failed", result);
  return result;
}

void CAudioInput::FreeBuffers() {
  for (float*& buffer : mInputPair) {
    delete[] buffer;
    buffer = nullptr;
  }
  for (float*& buffer : mProcessedPair) {
    delete[] buffer;
    buffer = nullptr;
  }
  mNumOfChannels = 0;
  mBufferFrames = 0;
}

void CAudioInput::DeallocateAudioBuffers() {
  const LockGuard lock(*this);
  FreeBuffers();
}

SInt16 CAudioInput::AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels) {
  DeallocateAudioBuffers();
  const LockGuard lock(*this);
  mBufferFrames = inFrames;
  if (inChannels == 0 || inFrames == 0) {
    DoErrorDebug("ERROR: TRYING to allocate array with zero length", kResultSetUpFailed);
    mBufferFrames = 0;
    return kResultSetUpFailed;
  }
  const UInt32 channels = std::min<UInt32>(inChannels, 2);
  for (UInt32 c = 0; c < channels; ++c) {
    mInputPair[c] = new (std::nothrow) float[inFrames]();
    mProcessedPair[c] = new (std::nothrow) float[inFrames]();
    if (mInputPair[c] == nullptr || mProcessedPair[c] == nullptr) {
      FreeBuffers();
      return static_cast<SInt16>(err_NilPointer);
    }
  }
  mNumOfChannels = channels;
  return 0;
}

SInt16 CAudioInput::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  CAudioGenerator::DoCommandSelf(inCommand, ioParam);
  return 0;
}

SInt16 CAudioInput::FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                     UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  const SInt16 result =
      CAudioGenerator::FillAudioBuffers(inPosition, ioBuffers, inChannels, inFrames, outFramesDelivered, inMix,
                                        inSampleRate);
  if (result == kResultLockedSkipped) SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}

SInt16 CAudioInput::FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                         UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  *outFramesDelivered = 0;
  if (inChannels == 0 || !IsAudioGeneratorOn()) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }
  const UInt16 channels = static_cast<UInt16>(std::min<UInt32>(inChannels, mNumOfChannels));
  const UInt32 frames = std::min(inFrames, mBufferFrames);
  if (mInputManager == nullptr || channels == 0 || frames == 0) return 0;
  UInt32 got = 0;
  mInputManager->FillOutAudioBuffers(mInputPair, channels, frames, &got);
  got = std::min(got, frames);
  float** used = mInputPair;
  CAudioSendsMgr* chain = GetAudioSendsManager();
  if (got != 0 && IsSendsManagerOn() && chain != nullptr && chain->WillProcessAudioBuffers()) {
    UInt32 processed = 0;
    if (chain->ProcessAudioBuffersASync(inPosition, mInputPair, mProcessedPair, channels, got, got, &processed, 0,
                                        inSampleRate) == 0)
      used = mProcessedPair;
  }
  ApplyChannelGains(used, channels, got);
  SetLastVMeterLevels(used, channels, got);
  CNumericalUtilities::CopyBufferArray(used, ioBuffers, channels, got, inMix != 0);
  *outFramesDelivered = got;
  return 0;
}

SInt16 CAudioInput::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(mInputManager);
    if (const SInt16 base = CAudioGenerator::WriteProjectData(inStream, nullptr); base != 0) return base;
    WriteProjectPartHeader(*inStream);
    return mInputManager->WriteProjectData(inStream, nullptr);
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

SInt16 CAudioInput::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(mInputManager);
    if (const SInt16 base = CAudioGenerator::ReadProjectData(inStream, nullptr); base != 0) return base;
    UInt32 type = 0;
    *inStream >> type;
    if (type != kAudioInputTypeCode) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    if (!IsSameProjectVersion(version, kAudioInputVersion)) return kResultProjectDataNewerVersion;
    return mInputManager->ReadProjectData(inStream, nullptr);
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
