/*
 * Keeps the audio settings in mData: the driver family, the input and output devices, and the
 * assignments of channels 0 and 1 on each side. Commands for the family, the device and the
 * default device flag go to the driver classes at once, while the assignment commands and their
 * dialogs change only the record. CollectDataToBroadcast therefore fetches the driver side alone
 * and leaves edited assignments in place, and BroadcastData then passes both groups to the static
 * defaults of the driver and I/O classes.
 */
#include "Application/Preferences/CTphAudioPref.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioIOManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "ClassLib/LException.h"
#include "System/MacErrors.h"

namespace {

constexpr float kVersion = 1.0f;
// The result of the family and device commands when there is no router to carry them out.
constexpr SInt16 kNoDriverRouter = 9203;

enum : SInt32 {
  kSetAudioDriverFamily = 4100,
  kSetAudioDevice,
  kSetUseDefaultIODevices,
  kSetUseDefaultAssignedInputs,
  kSetUseDefaultAssignedOutputs,
  kConfigAssignedInputs,
  kConfigAssignedOutputs
};

// The structure is saved as one block, so its offsets are the file format. Inserting or resizing a
// member ahead of mSampleRate, for example, would move it off 348 and stop the build here, before
// existing chunks could be read into the wrong fields.
static_assert(offsetof(CTphAudioPref::Data, mStartupAsioDriverSpec) == 276);
static_assert(offsetof(CTphAudioPref::Data, mSampleRate) == 348);
static_assert(offsetof(CTphAudioPref::Data, mUseDefaultIODevices) == 360);
static_assert(offsetof(CTphAudioPref::Data, mOutputDeviceUID) == 617);
static_assert(offsetof(CTphAudioPref::Data, mDefaultAssignedInputL) == 874);
static_assert(offsetof(CTphAudioPref::Data, mDefaultAssignedOutputL) == 880);

// The assignment dialog over a temporary manager of the current driver: "nilP" without a router, a
// current driver or the dialog; the manager's set-up failure; on OK the redirections of channels 0 and 1
// into the two fields (each only when its query succeeds).
template <typename Manager, typename Channels, typename Dialog, typename Redirection>
SInt16 ConfigAssigned(Channels inChannels, Dialog inDialog, Redirection inRedirection, bool inHasDialog,
                      SInt16* ioLeft, SInt16* ioRight) {
  try {
    // Owned here, so each return and exception below frees it; the dialog only borrows the
    // pointer.
    std::unique_ptr<Manager> manager(new Manager);
    CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
    CAudioDriver* driver = router != nullptr ? router->GetCurrentAudioDriver() : nullptr;
    // Has to come before the buffer size and channel count are asked for, since both go through
    // the driver pointer. A missing dialog ends here too, before the manager is set up.
    if (driver == nullptr || !inHasDialog) return static_cast<SInt16>(err_NilPointer);
    const UInt32 frames = static_cast<UInt32>(driver->GetCurrentAudioBufferOutSize());
    const SInt16 err = manager->Initialize(inChannels(*driver), frames);
    if (err != noErr) return err;
    // Cancelling counts as success: the result is 0 and both fields keep their values.
    if (!inDialog(manager.get())) return noErr;
    SInt32 channel = 0;
    // The two sides are independent. If channel 0 is redirected to 3 and the query for channel 1
    // fails, the left field becomes 3, the right one keeps its old value and the result is still
    // 0.
    if (inRedirection(*manager, 0, &channel) == noErr) *ioLeft = static_cast<SInt16>(channel);
    if (inRedirection(*manager, 1, &channel) == noErr) *ioRight = static_cast<SInt16>(channel);
    return noErr;
  } catch (const std::bad_alloc&) {
    return static_cast<SInt16>(err_NilPointer);
  } catch (const LException& error) {
    return static_cast<SInt16>(error.GetErrorCode());
  }
}

}  // namespace

CTphAudioPref::CTphAudioPref() {
  SetRecordData(&mData, sizeof mData);
  mTag = 'aupD';
  mVersion = kVersion;
  // The whole structure goes to the file, so whatever is not set below must at least be zero and
  // not leftover memory.
  std::memset(&mData, 0, sizeof mData);
  mData.mDefaultAudioDriverID = kCoreAudioDriverID;
  mData.mSampleRate = 44100.0f;
  mData.mBufferSize = 512;
  mData.mAudioOptionCode = 1;
  mData.mUseDefaultIODevices = 1;
  // The assignments start from the values in force, not from constants, so broadcasting a fresh
  // record hands back what was there when it was made.
  mData.mUseDefaultAssignedInputs = CAudioIOManager::GetUseDefaultAssignedInputs();
  mData.mDefaultAssignedInputL = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedInputL());
  mData.mDefaultAssignedInputR = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedInputR());
  mData.mUseDefaultAssignedOutputs = CAudioIOManager::GetUseDefaultAssignedOutputs();
  mData.mDefaultAssignedOutputL = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedOutputL());
  mData.mDefaultAssignedOutputR = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedOutputR());
}

CTphAudioPref::~CTphAudioPref() = default;

SInt32 CTphAudioPref::GetCurrentAudioDriverManagerID() {
  const CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  return router != nullptr ? router->GetAudioDriverManagerType() : kNoAudioDriverID;
}

// This is the record's copy. kSetUseDefaultIODevices changes the driver class's flag instead, so
// the two can differ until the next collection.
UInt8 CTphAudioPref::GetCoreAudioUseDefaultIODevFlag() { return mData.mUseDefaultIODevices; }

// The family and the system audio driver's defaults.
void CTphAudioPref::CollectDriverSettings() {
  const SInt32 current = GetCurrentAudioDriverManagerID();
  // A negative ID from the router is replaced by the static default family; 0 and above is kept as
  // the family in use.
  mData.mDefaultAudioDriverID =
      static_cast<UInt32>(current >= 0 ? current : CAudioDriverRouter::GetDefaultAudioDriverID());
  CCoreAudioDriver::GetDefaults(&mData.mUseDefaultIODevices, mData.mInputDeviceUID, mData.mOutputDeviceUID);
}

SInt16 CTphAudioPref::CollectData() {
  // Everything collected here replaces the record's values, so assignments edited by command but
  // not yet broadcast are lost. CollectDataToBroadcast is the call that keeps them.
  CollectDriverSettings();
  mData.mUseDefaultAssignedInputs = CAudioIOManager::GetUseDefaultAssignedInputs();
  mData.mDefaultAssignedInputL = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedInputL());
  mData.mDefaultAssignedInputR = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedInputR());
  mData.mUseDefaultAssignedOutputs = CAudioIOManager::GetUseDefaultAssignedOutputs();
  mData.mDefaultAssignedOutputL = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedOutputL());
  mData.mDefaultAssignedOutputR = static_cast<SInt16>(CAudioIOManager::GetDefaultAssignedOutputR());
  return noErr;
}

SInt16 CTphAudioPref::BroadcastData() {
  // The record holds the ID unsigned and it turns signed again here, so 0xFFFFFFFF goes out as -1.
  CAudioDriverRouter::SetDefaultAudioDriverID(static_cast<SInt32>(mData.mDefaultAudioDriverID));
  CCoreAudioDriver::SetDefaults(mData.mUseDefaultIODevices, mData.mInputDeviceUID, mData.mOutputDeviceUID);
  CAudioIOManager::SetUseDefaultAssignedInputs(mData.mUseDefaultAssignedInputs);
  CAudioIOManager::SetDefaultAssignedInputL(mData.mDefaultAssignedInputL);
  CAudioIOManager::SetDefaultAssignedInputR(mData.mDefaultAssignedInputR);
  CAudioIOManager::SetUseDefaultAssignedOutputs(mData.mUseDefaultAssignedOutputs);
  CAudioIOManager::SetDefaultAssignedOutputL(mData.mDefaultAssignedOutputL);
  CAudioIOManager::SetDefaultAssignedOutputR(mData.mDefaultAssignedOutputR);
  return noErr;
}

SInt16 CTphAudioPref::CollectDataToBroadcast() {
  CCoreAudioDriver* driver = CCoreAudioDriver::GetCoreAudioDriver();
  // The flag is read from the driver class because the command changes it there and not in mData.
  // When it is 0, the driver is first told to set its device UIDs to the current ones;
  // CollectDriverSettings has to follow, so that the defaults are read after that step.
  if (driver != nullptr && CCoreAudioDriver::GetUseDefaultIODevicesFlag() == 0) {
    driver->SetInputDeviceUIDToCurrent();
    driver->SetOutputDeviceUIDToCurrent();
  }
  CollectDriverSettings();
  return noErr;
}

SInt16 CTphAudioPref::LoadDataFromFile(CPreferencesFile* inFile) {
  float stored = 0;
  UInt32 available = 0;
  const SInt16 err = FindRecordChunk(inFile, &stored, &available);
  if (err != noErr) return err;
  // Only an exact match passes, which works because 1.0 has an exact float value. No other version
  // is converted, so raising kVersion alone would refuse chunks saved as 1.0. The test precedes
  // the read, so a refusal leaves the record unchanged.
  if (stored != kVersion) return static_cast<SInt16>(err_AssertFailed);
  return ReadRecordData(inFile, &mData, sizeof mData, available);
}

SInt16 CTphAudioPref::SwapRecordFields() {
  UInt8* base = reinterpret_cast<UInt8*>(&mData);
  ToggleOrder32(base + offsetof(Data, mDefaultAudioDriverID));
  for (size_t at : {offsetof(Data, mDefaultAssignedInputL), offsetof(Data, mDefaultAssignedInputR),
                    offsetof(Data, mDefaultAssignedOutputL), offsetof(Data, mDefaultAssignedOutputR)})
    ToggleOrder16(base + at);
  return noErr;
}

SInt16 CTphAudioPref::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  UInt32 value = 0;
  switch (inCommand) {
    case kSetAudioDriverFamily: {
      if (router == nullptr) return kNoDriverRouter;
      if (ioParam == nullptr) return noErr;
      // memcpy makes no demand on the parameter's alignment, but four bytes must be readable
      // there.
      std::memcpy(&value, ioParam, sizeof value);
      const SInt32 family = static_cast<SInt32>(value);
      // Only a family within this range is opened; a value outside it is just recorded. ASIO has
      // its index looked up in the router, while the others use 0.
      if (family >= kSoundMgrAudioDriverID && family <= kCoreAudioDriverID) {
        const SInt32 index = family == kASIOAudioDriverID ? router->GetAudioDriverIndex(kASIOAudioDriverID) : 0;
        const SInt16 err = router->OpenAudioDriver(family, index);
        // Leaving here keeps the previous family in the record when the new driver does not open.
        if (err != noErr) return err;
      }
      mData.mDefaultAudioDriverID = value;
      return noErr;
    }
    case kSetAudioDevice:
      return router == nullptr ? kNoDriverRouter : router->SetAudioDevice();
    case kSetUseDefaultIODevices:
      // Reads a single byte, unlike the 32-bit values of the family and assignment commands, and
      // leaves mData alone; the record follows at the next collection.
      if (ioParam != nullptr) CCoreAudioDriver::SetUseDefaultIODevicesFlag(*static_cast<const UInt8*>(ioParam));
      return noErr;
    case kSetUseDefaultAssignedInputs:
    case kSetUseDefaultAssignedOutputs:
      if (ioParam == nullptr) return noErr;
      // The sender passes 32 bits although the field keeps only the low byte: 0x0101 is stored as
      // 1.
      std::memcpy(&value, ioParam, sizeof value);
      (inCommand == kSetUseDefaultAssignedInputs ? mData.mUseDefaultAssignedInputs
                                                 : mData.mUseDefaultAssignedOutputs) = LowByte(value);
      return noErr;
    case kConfigAssignedInputs: return DoConfigAssignedInputs();
    case kConfigAssignedOutputs: return DoConfigAssignedOutputs();
    default: return CAppPreference::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CTphAudioPref::DoConfigAssignedInputs() {
  // The lambdas and the dialog function give the shared template the input side's calls. The two
  // fields are passed by address, so an OK changes the record directly, and CAudioIOManager learns
  // of it only at the next BroadcastData.
  return ConfigAssigned<CAudioInputManager>(
      [](CAudioDriver& inDriver) -> UInt32 { return inDriver.GetNumOfInputAudioChannels(); },
      &CAppSeams::RunInputAssignmentDialog,
      [](const CAudioInputManager& inManager, UInt32 inChannel, SInt32* outInput) {
        return inManager.GetInputRedirection(inChannel, outInput);
      },
      CAppSeams::HasInputAssignmentDialog(), &mData.mDefaultAssignedInputL, &mData.mDefaultAssignedInputR);
}

SInt16 CTphAudioPref::DoConfigAssignedOutputs() {
  // Mirrors the input version with the output manager, channel count and fields. A change to the
  // common steps belongs in ConfigAssigned, so that both sides go on behaving alike.
  return ConfigAssigned<CAudioOutputManager>(
      [](CAudioDriver& inDriver) -> UInt32 { return inDriver.GetNumOfOutputAudioChannels(); },
      &CAppSeams::RunOutputAssignmentDialog,
      [](const CAudioOutputManager& inManager, UInt32 inChannel, SInt32* outOutput) {
        return inManager.GetOutputRedirection(inChannel, outOutput);
      },
      CAppSeams::HasOutputAssignmentDialog(), &mData.mDefaultAssignedOutputL, &mData.mDefaultAssignedOutputR);
}
