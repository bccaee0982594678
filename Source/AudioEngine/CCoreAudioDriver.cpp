/*
 * Keeps one device object per hardware device and moves sound between the chosen input and output
 * devices and the driver's per-channel buffers. Opening builds the device list, picks the two
 * current IDs from the system defaults or the stored UIDs, copies their channel counts, frame
 * sizes and rates into the driver in UpdateDriverPrms, and then starts them; the state rises from
 * closed through open and stopped to running, and the methods test it. Questions about a device
 * find its object with FindDevice and pass the question on. Sound arrives on the I/O thread in
 * FillIOAudioBuffers, which works only while the state is running, whereas the list and the
 * buffers are changed under LockGuard. Hardware notifications mostly update state and raise flags,
 * which DoTimePoll later turns into alerts, broadcasts or a restart.
 */
#include "AudioEngine/CCoreAudioDriver.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Audio/AudioLayer.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CCoreAudioDevice.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CMacOSUtilities.h"
#include "CoreFoundation/CFRunLoop.h"
#include "CoreFoundation/CFString.h"

// Non-zero makes DoOpenDriver take the system's default devices; zero makes it try the two UIDs
// below first and fall back on the defaults when either one names no device.
UInt8 gUseDefaultIODevices = 1;
Str255 gInputDeviceUID = {0};
Str255 gOutputDeviceUID = {0};

namespace {

// Set by CreateCoreAudioDriverStaticInstance, not by the constructor; the destructor clears it
// only when it points to the object being destroyed.
CCoreAudioDriver* gCoreAudioDriver = nullptr;

constexpr SInt16 kNilP = static_cast<SInt16>(err_NilPointer);
// Answered by GetOutputSampleRate and GetInputSampleRate when there is no device or it reports no
// positive rate, so that their callers do not get a zero to divide by.
constexpr float kFallbackRate = 44100.0f;

// Registration and removal both walk this table, which keeps them matched. HardwareListenerProc
// acts on the device list property alone.
constexpr AudioHardwarePropertyID kHardwareListened[] = {
    kAudioHardwarePropertyDefaultOutputDevice, kAudioHardwarePropertyDefaultInputDevice,
    kAudioHardwarePropertyDefaultSystemOutputDevice, kAudioHardwarePropertyDevices};

// A device reply of the hardware: at most this many device IDs are taken.
constexpr UInt32 kMaxDevices = 1024;

// Asks for the size first and the IDs second. Sizes are in bytes: a reply of 12 bytes means three
// 4-byte IDs. A failure leaves the list empty and returns the hardware's status.
OSStatus ReadDeviceIDs(std::vector<AudioDeviceID>& outIDs) {
  outIDs.clear();
  UInt32 size = 0;
  OSStatus status = AudioHardwareGetPropertyInfo(kAudioHardwarePropertyDevices, &size, nullptr);
  if (status != 0) return status;
  outIDs.resize(std::min<UInt32>(size / sizeof(AudioDeviceID), kMaxDevices));
  size = static_cast<UInt32>(outIDs.size() * sizeof(AudioDeviceID));
  if (size == 0) return 0;
  status = AudioHardwareGetProperty(kAudioHardwarePropertyDevices, &size, outIDs.data());
  // The device list can shrink between the two calls, so the vector is cut to the bytes really
  // delivered: room for 3 IDs and a reply of 8 bytes leaves 2. Without this the tail would hold
  // zero IDs.
  outIDs.resize(status == 0 ? std::min<size_t>(size / sizeof(AudioDeviceID), outIDs.size()) : 0);
  return status;
}

// DoErrorByCode gets the first try; only when it answers false is the driver's own text inItem
// shown, with the code beside it.
void ShowFailure(SInt16 inCode, SInt16 inItem = kAudioDriverOpenFailedItem) {
  if (!DoErrorByCode(inCode, false)) DoErrorByID(kAudioDriverStringList, inItem, inCode, false);
}

void SetPStr(Str255 outText, const char* inText) {
  // A Pascal string keeps its length in one byte, so the text is cut at 255 characters.
  const size_t n = std::min<size_t>(255, std::strlen(inText));
  std::memcpy(outText + 1, inText, n);
  outText[0] = static_cast<unsigned char>(n);
}

void AddName(LArray* ioList, const Str255 inName) {
  // The list item is a fixed 256 bytes, of which only the length byte and the characters are
  // copied: a name of 8 characters copies 9 bytes. The zeroed start keeps leftovers of the stack
  // out of the rest.
  Str255 item = {};
  std::memcpy(item, inName, static_cast<size_t>(inName[0]) + 1);
  ioList->AddItem(item, sizeof(Str255));
}

// Answers 0, the ID that stands for no device, when the UID is empty, cannot be converted or is
// unknown to the hardware.
AudioDeviceID DeviceForUID(ConstStr255Param inUID) {
  if (inUID[0] == 0) return 0;
  CFStringRef uid = CFStringCreateWithPascalString(nullptr, inUID, kCFStringEncodingMacRoman);
  if (uid == nullptr) return 0;
  AudioDeviceID device = 0;
  // The structure holds the addresses of uid and device, not their values: the hardware reads the
  // string reference through the first and writes the device ID through the second, so both must
  // live until the call returns.
  AudioValueTranslation translation = {&uid, sizeof uid, &device, sizeof device};
  UInt32 size = sizeof translation;
  if (AudioHardwareGetProperty(kAudioHardwarePropertyDeviceForUID, &size, &translation) != 0) device = 0;
  // The string came from a Create function, so it is owned here and released whether or not the
  // lookup worked.
  CFRelease(uid);
  return device;
}

// Interleaved float frames of one platform buffer with c channels, capped at the driver's size.
UInt32 BufferFrames(const AudioBuffer& inBuffer, UInt32 inDriverFrames) {
  // A float takes 4 bytes, so 4096 bytes with 2 channels are 4096 / 8 = 512 frames. Callers must
  // skip a buffer with no channels first, since the count is a divisor.
  const UInt32 frames = inBuffer.mDataByteSize / (4u * inBuffer.mNumberChannels);
  return std::min(frames, inDriverFrames);
}

}  // namespace

// The sizes and counts set here stand in until UpdateDriverPrms replaces them with those of the
// chosen devices. The listener procedure is kept in a member so that adding and removing name the
// same one.
CCoreAudioDriver::CCoreAudioDriver() : mHardwareListener(&CCoreAudioDriver::HardwareListenerProc) {
  mNumOfInputChannels = 2;
  mNumOfOutputChannels = 2;
  mCurrentInputBufferSize = 1024;
  mCurrentOutputBufferSize = 1024;
  mMaxInputBufferSize = mMaxOutputBufferSize = 4096;
  mMinInputBufferSize = mMinOutputBufferSize = 16;
  mPreferredInputBufferSize = mPreferredOutputBufferSize = 1024;
  mOutputSampleRate = kFallbackRate;
  mHasOptionDialog = 0;
}

CCoreAudioDriver::~CCoreAudioDriver() {
  // A driver still open is closed first, which stops the devices and takes the hardware listeners
  // off before the object they point to goes away.
  if (mState.load() != kAudioDriverStateClosed) DoCloseDriver();
  DisposeAudioDeviceList();
  if (gCoreAudioDriver == this) gCoreAudioDriver = nullptr;
}

SInt16 CCoreAudioDriver::CreateCoreAudioDriverStaticInstance() {
  // A second call is refused and leaves the existing driver as it is. Allocation does not throw,
  // so a lack of memory comes back as a result code.
  if (gCoreAudioDriver != nullptr) return kAudioDriverSecondSingleton;
  gCoreAudioDriver = new (std::nothrow) CCoreAudioDriver;
  return gCoreAudioDriver != nullptr ? 0 : kNilP;
}

CCoreAudioDriver* CCoreAudioDriver::GetCoreAudioDriver() { return gCoreAudioDriver; }

void CCoreAudioDriver::DisposeCoreAudioDriverStaticInstance() {
  CCoreAudioDriver* driver = gCoreAudioDriver;
  // The global is cleared before the delete, so GetCoreAudioDriver answers null while the
  // destructor is still at work.
  gCoreAudioDriver = nullptr;
  delete driver;
}

SInt16 CCoreAudioDriver::GetDefaults(UInt8* outFlag, Str255 outInputUID, Str255 outOutputUID) {
  // The flag is required, while either UID may be null when the caller does not want it. Pstrcpy
  // takes the source first and the destination second.
  if (outFlag == nullptr) return kResultBadValue;
  *outFlag = gUseDefaultIODevices;
  if (outInputUID != nullptr) CStrUtilities::Pstrcpy(gInputDeviceUID, outInputUID);
  if (outOutputUID != nullptr) CStrUtilities::Pstrcpy(gOutputDeviceUID, outOutputUID);
  return 0;
}

SInt16 CCoreAudioDriver::SetDefaults(UInt8 inFlag, ConstStr255Param inInputUID, ConstStr255Param inOutputUID) {
  // Only the stored choice changes here: devices in use stay until DoOpenDriver reads these values
  // again. A null UID keeps the one stored before.
  gUseDefaultIODevices = inFlag;
  if (inInputUID != nullptr) CStrUtilities::Pstrcpy(inInputUID, gInputDeviceUID);
  if (inOutputUID != nullptr) CStrUtilities::Pstrcpy(inOutputUID, gOutputDeviceUID);
  return 0;
}

UInt8 CCoreAudioDriver::GetUseDefaultIODevicesFlag() { return gUseDefaultIODevices; }
void CCoreAudioDriver::SetUseDefaultIODevicesFlag(UInt8 inFlag) { gUseDefaultIODevices = inFlag; }

SInt16 CCoreAudioDriver::Initialize() { return CMacOSUtilities::RunningOnCarbonX() ? 0 : kResultSystemTooOld; }

SInt16 CCoreAudioDriver::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // What ioParam points to depends on the command: an AudioDeviceID for the two device choices, a
  // UInt32 for the sync flag, a CoreAudioDriverCmd for the others that use it. The cast reads
  // nothing, so cmd may be used only in the cases where it fits.
  auto* cmd = static_cast<CoreAudioDriverCmd*>(ioParam);
  switch (inCommand) {
    case kCoreAudioDriverCmd_SetInputDevice:
    case kCoreAudioDriverCmd_SetOutputDevice: {
      if (ioParam == nullptr) return kResultBadValue;
      const AudioDeviceID id = *static_cast<AudioDeviceID*>(ioParam);
      // A device the list no longer holds (gone since a menu listed it) is refused: the choice stays.
      if (FindDevice(id) == nullptr) return kResultBadValue;
      return inCommand == kCoreAudioDriverCmd_SetInputDevice ? DoSetCurrentInputDriver(id)
                                                             : DoSetCurrentOutputDriver(id);
    }
    case kCoreAudioDriverCmd_SetPlayThru:
      return DoSetPlayThruOnOff(cmd);
    case kCoreAudioDriverCmd_SetFrameSize:
      if (cmd == nullptr || cmd->value == nullptr) return kNilP;
      return DoSetAudioBufferFrameSize(cmd->deviceID, *static_cast<UInt32*>(cmd->value), cmd->direction);
    case kCoreAudioDriverCmd_PropertyNotification:
      return DoGetPropertyNotification(cmd);
    // The second argument picks the format list the index refers to: 0 for the physical formats, 1
    // for the actual ones.
    case kCoreAudioDriverCmd_SetPhysicalFormat:
      return DoSetIOFormatByID(cmd, 0);
    case kCoreAudioDriverCmd_SetActualFormat:
      return DoSetIOFormatByID(cmd, 1);
    case kCoreAudioDriverCmd_SetSource:
      return DoSetSourceByID(cmd);
    case kCoreAudioDriverCmd_SetSyncFlag:
      if (ioParam == nullptr) return kResultBadValue;
      // The low byte alone is kept, so 1 turns the pairing of input and output on, and 256 counts
      // as off.
      mSyncIODeviceChoice = static_cast<UInt8>(*static_cast<UInt32*>(ioParam) & 0xFF);
      return 0;
    case kCoreAudioDriverCmd_ResetDevices:
      return DoResetIODevices();
    case kCoreAudioDriverCmd_SetClock:
      return DoSetClockByID(cmd);
    default:
      return CAudioDriver::DoCommandSelf(inCommand, ioParam);
  }
}

// ---- The device list ----

CCoreAudioDevice* CCoreAudioDriver::FindDevice(AudioDeviceID inID) const {
  // A device whose ID was cleared reports 0, so without this test a search for "no device" could
  // find one that is on its way out.
  if (inID == 0) return nullptr;
  for (CCoreAudioDevice* device : mDevices)
    if (device != nullptr && device->GetDeviceID() == inID) return device;
  return nullptr;
}

SInt16 CCoreAudioDriver::GetAudioDeviceIDAt(UInt32 inIndex, AudioDeviceID* outID) const {
  if (outID == nullptr) return kResultBadValue;
  *outID = 0;
  // Indexes count from 1: with three devices 1 to 3 are valid. The answer was zeroed before this
  // test, so a refused index leaves 0 behind.
  if (inIndex < 1 || inIndex > mDevices.size()) return kResultBadValue;
  *outID = mDevices[inIndex - 1]->GetDeviceID();
  return 0;
}

// The object stays owned by the driver and may be deleted when the device list changes, so it
// should not be held on to. A null outDevice turns the call into a plain test of whether the ID is
// listed.
SInt16 CCoreAudioDriver::GetAudioDeviceByID(AudioDeviceID inID, CCoreAudioDevice** outDevice) const {
  CCoreAudioDevice* device = FindDevice(inID);
  if (outDevice != nullptr) *outDevice = device;
  return device != nullptr ? 0 : kResultBadValue;
}

Boolean CCoreAudioDriver::GetHasInputChannels(AudioDeviceID inID) const {
  CCoreAudioDevice* device = FindDevice(inID);
  return device != nullptr && device->HasInputChannels();
}

Boolean CCoreAudioDriver::GetHasOutputChannels(AudioDeviceID inID) const {
  CCoreAudioDevice* device = FindDevice(inID);
  return device != nullptr && device->HasOutputChannels();
}

Boolean CCoreAudioDriver::GetHasPlayThru(AudioDeviceID inID) const {
  CCoreAudioDevice* device = FindDevice(inID);
  return device != nullptr && device->HasPlayThru();
}

Boolean CCoreAudioDriver::GetIsPlayingThru(AudioDeviceID inID) const {
  CCoreAudioDevice* device = FindDevice(inID);
  return device != nullptr && device->IsPlayingThru();
}

// The shared body of the three name lists: inSides is 0 for all devices, 1 for those with inputs
// and 2 for those with outputs. The caller's list is emptied only after the checks, so a closed
// driver leaves it untouched.
SInt16 CCoreAudioDriver::DeviceNames(LArray* outList, Boolean inWithDirection, int inSides) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outList == nullptr) return kResultBadValue;
  outList->RemoveAllItems();
  for (CCoreAudioDevice* device : mDevices) {
    // The sides are asked of the hardware only when the filter or the direction suffix needs them.
    // For inSides 1 without a suffix the output side is not asked at all and is passed on as
    // false.
    const Boolean hasInput = inSides == 1 || inWithDirection ? device->HasInputChannels() : false;
    if (inSides == 1 && !hasInput) continue;
    const Boolean hasOutput = inSides == 2 || inWithDirection ? device->HasOutputChannels() : false;
    if (inSides == 2 && !hasOutput) continue;
    Str255 name;
    device->GetDeviceNameWithSides(name, inWithDirection, hasInput, hasOutput);
    AddName(outList, name);
  }
  return 0;
}

// Collects ID, sides and name of each device in one pass, so the three belong together, which is
// not certain when a caller combines several separate lists. Every device is taken, in list order.
SInt16 CCoreAudioDriver::GetDeviceEntries(std::vector<CAudioDeviceEntry>* outEntries, Boolean inWithDirection) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outEntries == nullptr) return kResultBadValue;
  outEntries->clear();
  outEntries->reserve(mDevices.size());
  for (CCoreAudioDevice* device : mDevices) {
    CAudioDeviceEntry& entry = outEntries->emplace_back();
    entry.id = device->GetDeviceID();
    entry.hasInput = device->HasInputChannels();
    entry.hasOutput = device->HasOutputChannels();
    device->GetDeviceNameWithSides(entry.name, inWithDirection, entry.hasInput, entry.hasOutput);
  }
  return 0;
}

SInt16 CCoreAudioDriver::GetDeviceList(LArray* outList, Boolean inWithDirection) {
  return DeviceNames(outList, inWithDirection, 0);
}
SInt16 CCoreAudioDriver::GetInputDeviceList(LArray* outList, Boolean inWithDirection) {
  return DeviceNames(outList, inWithDirection, 1);
}
SInt16 CCoreAudioDriver::GetOutputDeviceList(LArray* outList, Boolean inWithDirection) {
  return DeviceNames(outList, inWithDirection, 2);
}

// Counts only devices that have the wanted side, so the index fits the filtered name lists. With
// an output-only device followed by two input devices, the last one has input index 2, not 3.
SInt16 CCoreAudioDriver::DeviceIndexAmong(AudioDeviceID inID, Boolean inInput, UInt32* outIndex) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outIndex == nullptr) return kResultBadValue;
  *outIndex = 0;
  UInt32 index = 0;
  for (CCoreAudioDevice* device : mDevices) {
    if (!(inInput ? device->HasInputChannels() : device->HasOutputChannels())) continue;
    ++index;
    // An ID of 0 must not match, so it runs to the end and comes out as not listed, with the index
    // still 0.
    if (inID != 0 && device->GetDeviceID() == inID) {
      *outIndex = index;
      return 0;
    }
  }
  return kResultClientNotListed;
}

SInt16 CCoreAudioDriver::GetCurrentInputDeviceIndex(UInt32* outIndex) {
  return DeviceIndexAmong(mInputDeviceID.load(), true, outIndex);
}
SInt16 CCoreAudioDriver::GetCurrentOutputDeviceIndex(UInt32* outIndex) {
  return DeviceIndexAmong(mOutputDeviceID.load(), false, outIndex);
}

SInt16 CCoreAudioDriver::GetCurrentInputDeviceName(Str255 outName, Boolean inWithDirection) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outName == nullptr) return kResultBadValue;
  // Written before the search, so it stays as the answer when no device is chosen; that case
  // counts as success.
  SetPStr(outName, "None");
  CCoreAudioDevice* device = FindDevice(mInputDeviceID.load());
  return device != nullptr ? device->GetDeviceName(outName, inWithDirection) : 0;
}

SInt16 CCoreAudioDriver::GetCurrentOutputDeviceName(Str255 outName, Boolean inWithDirection) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outName == nullptr) return kResultBadValue;
  SetPStr(outName, "None");
  CCoreAudioDevice* device = FindDevice(mOutputDeviceID.load());
  return device != nullptr ? device->GetDeviceName(outName, inWithDirection) : 0;
}

SInt16 CCoreAudioDriver::GetAudioDeviceUID(AudioDeviceID inID, Str255 outUID) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outUID == nullptr) return kResultBadValue;
  // The text is emptied first, and an ID that is not listed still answers 0: the caller tells the
  // case by the empty UID. The UID comes from the object, so the hardware is not asked.
  outUID[0] = 0;
  CCoreAudioDevice* device = FindDevice(inID);
  if (device != nullptr) CStrUtilities::Pstrcpy(device->GetStoredUID(), outUID);
  return 0;
}

SInt16 CCoreAudioDriver::GetCurrentInputDeviceUID(Str255 outUID) { return GetAudioDeviceUID(mInputDeviceID, outUID); }
SInt16 CCoreAudioDriver::GetCurrentOutputDeviceUID(Str255 outUID) {
  return GetAudioDeviceUID(mOutputDeviceID, outUID);
}
// Stores the UID of the device in use as the choice for a later opening. While the driver is
// closed this fails before anything is written, so the stored UID survives.
SInt16 CCoreAudioDriver::SetInputDeviceUIDToCurrent() { return GetCurrentInputDeviceUID(gInputDeviceUID); }
SInt16 CCoreAudioDriver::SetOutputDeviceUIDToCurrent() { return GetCurrentOutputDeviceUID(gOutputDeviceUID); }

// The shared body of the stream, source and clock name lists; inQuery is the device method that
// fills the list. An unknown device gives an empty list and 0.
SInt16 CCoreAudioDriver::DeviceNameList(AudioDeviceID inID, LArray* outList, UInt8 inDirection, NameListQuery inQuery) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outList == nullptr) return kResultBadValue;
  outList->RemoveAllItems();
  // The device's own result is not passed on: the caller gets 0 and whatever names were added.
  if (CCoreAudioDevice* device = FindDevice(inID)) (device->*inQuery)(outList, inDirection);
  return 0;
}

// The counterpart of DeviceNameList for a current position. The answer is zeroed before the device
// is asked, so an unknown device gives 0.
SInt16 CCoreAudioDriver::DeviceIndex(AudioDeviceID inID, UInt32* outIndex, UInt8 inDirection, IndexQuery inQuery) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outIndex == nullptr) return kResultBadValue;
  *outIndex = 0;
  if (CCoreAudioDevice* device = FindDevice(inID)) (device->*inQuery)(outIndex, inDirection);
  return 0;
}

SInt16 CCoreAudioDriver::GetStreamsList(AudioDeviceID inID, LArray* outList, UInt8 inDirection) {
  return DeviceNameList(inID, outList, inDirection, &CCoreAudioDevice::GetStreamNamesList);
}

SInt16 CCoreAudioDriver::GetSourcesList(AudioDeviceID inID, LArray* outList, UInt8 inDirection) {
  return DeviceNameList(inID, outList, inDirection, &CCoreAudioDevice::GetSourceNamesList);
}

SInt16 CCoreAudioDriver::GetCurrentSourceIndex(AudioDeviceID inID, UInt32* outIndex, UInt8 inDirection) {
  return DeviceIndex(inID, outIndex, inDirection, &CCoreAudioDevice::GetCurrentSourceIndex);
}

SInt16 CCoreAudioDriver::GetClocksList(AudioDeviceID inID, LArray* outList, UInt8 inDirection) {
  return DeviceNameList(inID, outList, inDirection, &CCoreAudioDevice::GetClockNamesList);
}

SInt16 CCoreAudioDriver::GetCurrentClockIndex(AudioDeviceID inID, UInt32* outIndex, UInt8 inDirection) {
  return DeviceIndex(inID, outIndex, inDirection, &CCoreAudioDevice::GetCurrentClockIndex);
}

// Turns a device ID and a stream index into the device object and the hardware's stream ID, for
// all methods that address a stream by its index. The outputs may be used only when the result is
// 0.
SInt16 CCoreAudioDriver::StreamOf(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                  CCoreAudioDevice** outDevice, AudioStreamID* outStream) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  CCoreAudioDevice* device = FindDevice(inID);
  if (device == nullptr) return kResultBadValue;
  UInt32 streams = 0;
  // The count is asked afresh, as the streams of a device can change. With 2 streams the indexes 1
  // and 2 pass, while 0 and 3 are refused; a failed count refuses them all.
  if (device->GetNumOfStreams(&streams, inDirection) != 0 || inStreamIndex < 1 || inStreamIndex > streams)
    return kResultBadValue;
  *outDevice = device;
  return device->GetDeviceStreamID(inStreamIndex, outStream, inDirection);
}

SInt16 CCoreAudioDriver::GetStreamFormats(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                          AudioStreamBasicDescription* outActual,
                                          AudioStreamBasicDescription* outPhysical) {
  CCoreAudioDevice* device = nullptr;
  AudioStreamID stream = 0;
  const SInt16 result = StreamOf(inID, inStreamIndex, inDirection, &device, &stream);
  // The device is certain to be non-null only when StreamOf answered 0, so the result is tested
  // before the pointer is used. The two methods below follow the same pattern.
  return result != 0 ? result : device->GetStreamFormats(stream, outActual, outPhysical);
}

SInt16 CCoreAudioDriver::GetStreamActualFormat(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                               AudioStreamBasicDescription* outFormat) {
  CCoreAudioDevice* device = nullptr;
  AudioStreamID stream = 0;
  const SInt16 result = StreamOf(inID, inStreamIndex, inDirection, &device, &stream);
  return result != 0 ? result : device->GetStreamActualFormat(stream, outFormat);
}

SInt16 CCoreAudioDriver::GetStreamPhysicalFormat(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                                 AudioStreamBasicDescription* outFormat) {
  CCoreAudioDevice* device = nullptr;
  AudioStreamID stream = 0;
  const SInt16 result = StreamOf(inID, inStreamIndex, inDirection, &device, &stream);
  return result != 0 ? result : device->GetStreamPhysicalFormat(stream, outFormat);
}

SInt16 CCoreAudioDriver::GetStreamFormatsList(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                              UInt8 inActual, LArray* outList) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outList == nullptr) return kResultBadValue;
  outList->RemoveAllItems();
  CCoreAudioDevice* device = nullptr;
  AudioStreamID stream = 0;
  // For a menu, a device or stream that is gone is simply an empty list, hence 0 and not the
  // failure StreamOf gave.
  if (StreamOf(inID, inStreamIndex, inDirection, &device, &stream) != 0) return 0;
  return device->GetStreamFormatsList(outList, stream, inActual);
}

SInt16 CCoreAudioDriver::GetCurrentFormatID(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                            UInt8 inActual, UInt32* outID) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outID == nullptr) return kResultBadValue;
  *outID = 0;
  CCoreAudioDevice* device = nullptr;
  AudioStreamID stream = 0;
  if (StreamOf(inID, inStreamIndex, inDirection, &device, &stream) != 0) return 0;
  return device->GetCurrentFormatID(stream, inActual, outID);
}

// Reads what a format menu needs with one look at the stream: both current formats, the texts of
// one list and the place of the current format in it. The result speaks for the stream and its
// formats, while outListResult speaks for the list alone, so the formats stay usable when the list
// fails.
SInt16 CCoreAudioDriver::GetStreamFormatChoices(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                                UInt8 inActual, AudioStreamBasicDescription* outActual,
                                                AudioStreamBasicDescription* outPhysical, LArray* outList,
                                                SInt16* outListResult, UInt32* outCurrent) {
  if (outList != nullptr) outList->RemoveAllItems();
  if (outListResult != nullptr) *outListResult = 0;
  if (outCurrent != nullptr) *outCurrent = 0;
  CCoreAudioDevice* device = nullptr;
  AudioStreamID stream = 0;
  SInt16 result = StreamOf(inID, inStreamIndex, inDirection, &device, &stream);
  if (result == 0) result = device->GetStreamFormats(stream, outActual, outPhysical);
  // The three list outputs are filled together or not at all: if one of them is null, only the two
  // formats are read.
  if (result != 0 || outList == nullptr || outListResult == nullptr || outCurrent == nullptr) return result;
  // The place is looked up for the format read just above, not for a fresh read, so the mark in
  // the menu agrees with the formats handed back. The pointer that inActual selects must be
  // non-null here.
  const AudioStreamBasicDescription& current = inActual != 0 ? *outActual : *outPhysical;
  *outListResult = device->GetStreamFormatsListAndPlace(outList, stream, inActual, current, outCurrent);
  // A list that could not be read in full has no trustworthy place, so the current format counts
  // as not listed.
  if (*outListResult != 0) *outCurrent = 0;
  return 0;
}

// Takes the hardware's stream ID rather than an index, so StreamOf is not needed and the stream is
// not checked here.
SInt16 CCoreAudioDriver::GetStreamBasicDescriptionAt(AudioDeviceID inID, AudioStreamID inStream, UInt32 inIndex,
                                                     UInt8 inActual, AudioStreamBasicDescription* outFormat) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  CCoreAudioDevice* device = FindDevice(inID);
  if (device == nullptr) return kResultBadValue;
  return device->GetStreamBasicDescriptionAt(inStream, inIndex, inActual, outFormat);
}

SInt16 CCoreAudioDriver::GetAudioBufferFrameSizeRange(AudioDeviceID inID, AudioValueRange* outRange,
                                                      UInt8 inDirection) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outRange == nullptr) return kResultBadValue;
  *outRange = {};
  CCoreAudioDevice* device = FindDevice(inID);
  return device != nullptr ? device->GetAudioBufferFrameSizeRange(outRange, inDirection) : SInt16{kResultBadValue};
}

SInt16 CCoreAudioDriver::GetAudioBufferFrameSize(AudioDeviceID inID, UInt32* outFrames, UInt8 inDirection) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  if (outFrames == nullptr) return kResultBadValue;
  *outFrames = 0;
  CCoreAudioDevice* device = FindDevice(inID);
  return device != nullptr ? device->GetAudioBufferFrameSize(outFrames, inDirection) : SInt16{kResultBadValue};
}

Boolean CCoreAudioDriver::CanAudioBufferFrameSize(AudioDeviceID inID, UInt32 inFrames, UInt8 inDirection) {
  // The result has as many entries as the request, also on each early return, so front() is valid
  // for this list of one.
  return CanAudioBufferFrameSizes(inID, {inFrames}, inDirection).front();
}

// Reads the range once for all sizes, so a menu with many sizes costs one question to the hardware
// and not one per item. A closed driver, an unknown device or a missing side answers false for
// each size.
std::vector<bool> CCoreAudioDriver::CanAudioBufferFrameSizes(AudioDeviceID inID, const std::vector<UInt32>& inFrames,
                                                             UInt8 inDirection) {
  std::vector<bool> can(inFrames.size(), false);
  if (mState.load() < kAudioDriverStateOpen) return can;
  CCoreAudioDevice* device = FindDevice(inID);
  if (device == nullptr) return can;
  if (!(inDirection != 0 ? device->HasInputChannels() : device->HasOutputChannels())) return can;
  AudioValueRange range{};
  if (device->GetAudioBufferFrameSizeRange(&range, inDirection) != 0) return can;
  // Both limits belong to the range: for 16 to 4096, the sizes 16 and 4096 pass while 15 and 4097
  // do not. The limits are doubles, which hold a 32-bit frame count exactly.
  for (size_t i = 0; i < inFrames.size(); ++i) can[i] = range.mMinimum <= inFrames[i] && inFrames[i] <= range.mMaximum;
  return can;
}

float CCoreAudioDriver::DeviceRate(AudioDeviceID inID, UInt8 inDirection) const {
  CCoreAudioDevice* device = FindDevice(inID);
  // Stays 0 when there is no device. GetCurrentSampleRate hands that 0 on, while the two methods
  // for the current devices replace it with the fallback.
  float rate = 0;
  if (device != nullptr) device->GetSampleRate(&rate, inDirection);
  return rate;
}

SInt16 CCoreAudioDriver::GetCurrentSampleRate(AudioDeviceID inID, UInt8 inDirection, float* outRate) {
  if (outRate == nullptr) return kResultBadValue;
  *outRate = DeviceRate(inID, inDirection);
  return 0;
}

Boolean CCoreAudioDriver::CanSamplingFrequency(float) { return false; }

// Asks the device and not mOutputSampleRate. DoGetPropertyNotification depends on this: it
// compares the two to learn whether the rate has changed.
float CCoreAudioDriver::GetOutputSampleRate() {
  const float rate = DeviceRate(mOutputDeviceID.load(), 0);
  return rate > 0 ? rate : kFallbackRate;
}

float CCoreAudioDriver::GetInputSampleRate() {
  const float rate = DeviceRate(mInputDeviceID.load(), 1);
  return rate > 0 ? rate : kFallbackRate;
}

SInt16 CCoreAudioDriver::GetInputChannelsList(LArray* outList) {
  if (outList == nullptr) return kResultBadValue;
  outList->RemoveAllItems();
  if (CCoreAudioDevice* device = FindDevice(mInputDeviceID.load())) device->GetInputChannelNamesList(outList);
  return 0;
}

SInt16 CCoreAudioDriver::GetOutputChannelsList(LArray* outList) {
  if (outList == nullptr) return kResultBadValue;
  outList->RemoveAllItems();
  if (CCoreAudioDevice* device = FindDevice(mOutputDeviceID.load())) device->GetOutputChannelNamesList(outList);
  return 0;
}

// ---- Opening, closing, starting ----

SInt16 CCoreAudioDriver::BuildAudioDeviceList() {
  // Starting from an empty list keeps a device from getting two objects, each with its own
  // listeners and I/O procedure.
  DisposeAudioDeviceList();
  std::vector<AudioDeviceID> ids;
  const OSStatus status = ReadDeviceIDs(ids);
  if (status != 0) return static_cast<SInt16>(status);
  for (AudioDeviceID id : ids) {
    auto* device = new (std::nothrow) CCoreAudioDevice;
    if (device == nullptr) return kNilP;
    // A device that fails is left out and the others go on. Only a failed read of the IDs or a
    // lack of memory ends the build, and devices made by then stay in the list for DoOpenDriver's
    // cleanup.
    if (device->Initialize(id, this) != 0) {
      DoErrorDebug("Error: a device could not be initialised into CCoreAudioDriver::BuildAudioDeviceList", 0);
      delete device;
      continue;
    }
    // The lock covers the change of the list only; the longer talk with the hardware in Initialize
    // runs without it.
    const LockGuard lock(*this);
    mDevices.push_back(device);
  }
  return 0;
}

void CCoreAudioDriver::DisposeAudioDeviceList() {
  std::vector<CCoreAudioDevice*> gone;
  {
    const LockGuard lock(*this);
    // The list is emptied under the lock and the objects are deleted after it is released, so
    // whoever takes the lock next finds no device about to be destroyed, and the destructors do
    // not run while it is held.
    gone.swap(mDevices);
  }
  for (CCoreAudioDevice* device : gone) delete device;
}

void CCoreAudioDriver::RemoveAudioDevice(CCoreAudioDevice* inDevice) {
  if (inDevice == nullptr) return;
  {
    const LockGuard lock(*this);
    // The device leaves the list before it is destroyed, so FindDevice can no longer return it.
    mDevices.erase(std::remove(mDevices.begin(), mDevices.end(), inDevice), mDevices.end());
  }
  inDevice->ClearDeviceID();
  delete inDevice;
}

SInt16 CCoreAudioDriver::GetDefaultDevicePrms() {
  AudioDeviceID device = 0;
  UInt32 size = sizeof device;
  OSStatus status = AudioHardwareGetProperty(kAudioHardwarePropertyDefaultOutputDevice, &size, &device);
  if (status != 0) return static_cast<SInt16>(status);
  mOutputDeviceID = device;
  device = 0;
  // The call wrote the delivered byte count into size, so it is set again before the next use.
  size = sizeof device;
  status = AudioHardwareGetProperty(kAudioHardwarePropertyDefaultInputDevice, &size, &device);
  if (status != 0) return static_cast<SInt16>(status);
  mInputDeviceID = device;
  return 0;
}

SInt16 CCoreAudioDriver::GetIODeviceUIDPrms() {
  mInputDeviceID = 0;
  mOutputDeviceID = 0;
  mInputDeviceID = DeviceForUID(gInputDeviceUID);
  mOutputDeviceID = DeviceForUID(gOutputDeviceUID);
  // One missing device is enough to fail. The other ID may already be stored, which does no harm
  // in DoOpenDriver, as GetDefaultDevicePrms then writes both.
  return (mInputDeviceID.load() == 0 || mOutputDeviceID.load() == 0) ? kAudioDriverDeviceUIDNotFound : 0;
}

SInt16 CCoreAudioDriver::UpdateDriverPrms() {
  // The buffers go first because they were made for the old channel counts and sizes, which change
  // below; AllocateAudioBuffers makes new ones once the new values are known.
  DeallocateAudioBuffers();
  SInt16 alertItem = 0;
  SInt16 result = 0;
  {
    const LockGuard lock(*this);
    // A side without a device keeps these zeros, so nothing of the previous device lives on.
    mCurrentInputBufferSize = 0;
    mCurrentOutputBufferSize = 0;
    mMaxInputBufferSize = mMinInputBufferSize = mPreferredInputBufferSize = 0;
    mMaxOutputBufferSize = mMinOutputBufferSize = mPreferredOutputBufferSize = 0;
    CCoreAudioDevice* input = FindDevice(mInputDeviceID.load());
    CCoreAudioDevice* output = FindDevice(mOutputDeviceID.load());

    mNumOfOutputChannels = 0;
    if (output != nullptr) {
      // The locals start at zero, so a question the device fails to answer yields 0 and not a
      // random value.
      UInt32 channels = 0, frames = 0;
      AudioValueRange range = {};
      float rate = 0;
      output->GetTotalNumOfOutputChannels(&channels);
      output->GetAudioBufferFrameSize(&frames, 0);
      output->GetAudioBufferFrameSizeRange(&range, 0);
      output->GetSampleRate(&rate, 0);
      mNumOfOutputChannels = channels;
      mCurrentOutputBufferSize = static_cast<SInt32>(frames);
      mMinOutputBufferSize = static_cast<SInt32>(range.mMinimum);
      mMaxOutputBufferSize = static_cast<SInt32>(range.mMaximum);
      mOutputSampleRate = rate;
    }

    // Input is off until a device with at least one input channel has been read. An output-only
    // device chosen as input therefore leaves it off without an alert.
    mInputsActive = 0;
    mNumOfInputChannels = 0;
    if (input != nullptr) {
      UInt32 channels = 0;
      input->GetTotalNumOfInputChannels(&channels);
      mNumOfInputChannels = channels;
      if (channels != 0) {
        UInt32 frames = 0;
        AudioValueRange range = {};
        float rate = 0;
        input->GetAudioBufferFrameSize(&frames, 1);
        input->GetAudioBufferFrameSizeRange(&range, 1);
        input->GetSampleRate(&rate, 1);
        mCurrentInputBufferSize = static_cast<SInt32>(frames);
        mMinInputBufferSize = static_cast<SInt32>(range.mMinimum);
        mMaxInputBufferSize = static_cast<SInt32>(range.mMaximum);
        mInputSampleRate = rate;
        mInputsActive = 1;
      }
    }
    // Both sides are to run with one frame size, and the input follows the output: for an input of
    // 1024 and an output of 512, the input is asked for 512. A refusal switches input off while
    // output goes on. The pointer is non-null here, as inputs become active only in the branch
    // above.
    if (mInputsActive.load() != 0 && mCurrentInputBufferSize.load() != mCurrentOutputBufferSize.load()) {
      if (input->SetAudioBufferFrameSize(static_cast<UInt32>(mCurrentOutputBufferSize.load()), 1) == 0) {
        UInt32 frames = 0;
        // Read back rather than assumed, because the device has the last word on its size.
        input->GetAudioBufferFrameSize(&frames, 1);
        mCurrentInputBufferSize = static_cast<SInt32>(frames);
      } else {
        mInputsActive = 0;
        alertItem = kAudioDriverFrameSizeRefusedItem;
      }
    }
    // The buffers hold any frame size of the device's range; a current size beyond it never reaches them.
    mMaxOutputBufferSize = std::max(mMaxOutputBufferSize, mCurrentOutputBufferSize.load());
    // With a range up to 512 and a current size of 1024, the maximum becomes 1024.
    // DoSetAudioBufferFrameSize and the two conversion methods take this maximum as their upper
    // limit.
    mMaxInputBufferSize = std::max(mMaxInputBufferSize, mCurrentInputBufferSize.load());
    mPreferredOutputBufferSize = mCurrentOutputBufferSize.load();
    mHasOptionDialog = 0;
    mPreferredInputBufferSize = mCurrentInputBufferSize.load();
    // Runs only now because channel counts and maximum sizes are final from here on.
    result = AllocateAudioBuffers();
    // Input at 44100 and output at 48000 would drift apart, so input is switched off; the choice
    // of devices still stands and the method goes on to succeed.
    if (result == 0 && mInputsActive.load() != 0 && mInputSampleRate.load() != mOutputSampleRate.load()) {
      mInputsActive = 0;
      alertItem = kAudioDriverRatesDifferItem;
    }
  }
  // The item was only noted inside the block, so the lock is not held while an alert is on the
  // screen.
  if (alertItem != 0) DoErrorByID(kAudioDriverStringList, alertItem, kResultRefused, false);
  if (result != 0) return result;
  // The cast settles which pointer the receivers get: one to the base class, which need not have
  // the same address as the derived object.
  BroadcastMessageToReceivers(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(this));
  return 0;
}

SInt16 CCoreAudioDriver::AddHardwareListeners() {
  OSStatus status = 0;
  for (AudioHardwarePropertyID property : kHardwareListened) {
    // The driver goes along as client data, and HardwareListenerProc casts it back. One failed
    // registration does not keep the others from being tried.
    status = AudioHardwareAddPropertyListener(property, mHardwareListener, this);
    if (status != 0) DoErrorDebug("Error: a hardware listener could not be registered", status);
  }
  return static_cast<SInt16>(status);
}

// DoCloseDriver also calls this after an opening that failed before anything was registered, and
// does not use the result.
SInt16 CCoreAudioDriver::RemoveHardwareListeners() {
  OSStatus status = 0;
  for (AudioHardwarePropertyID property : kHardwareListened)
    status = AudioHardwareRemovePropertyListener(property, mHardwareListener);
  return static_cast<SInt16>(status);
}

SInt16 CCoreAudioDriver::DoOpenDriver(FSSpec*) {
  if (mState.load() != kAudioDriverStateClosed) return kAudioDriverNotOpenOrNotClosed;
  // Set this early because the device queries refuse to work below the open state, and because
  // DoCloseDriver would turn down a driver still marked closed if a later step fails.
  mState = kAudioDriverStateOpen;
  // Notifications of the hardware arrive on the main thread, where every other use of the devices is.
  CFRunLoopRef mainLoop = CFRunLoopGetMain();
  AudioHardwareSetProperty(kAudioHardwarePropertyRunLoop, sizeof mainLoop, &mainLoop);
  SInt16 result = BuildAudioDeviceList();
  // The UIDs are looked up only when the default flag is off. With the flag off and one UID not
  // found, defaults becomes true and the next line replaces both IDs.
  const bool defaults = result == 0 && (gUseDefaultIODevices != 0 || GetIODeviceUIDPrms() != 0);
  if (defaults) result = GetDefaultDevicePrms();
  if (result == 0) result = UpdateDriverPrms();
  if (result == 0) result = AddHardwareListeners();
  if (result != 0) {
    // The alert comes first and the close after it. Closing brings the state back to closed, so
    // another opening can be tried.
    ShowFailure(result);
    DoCloseDriver();
    return result;
  }
  // Sound that goes nowhere is said once, not at every opening or play.
  if (defaults && !mStandInShown && AudioLayer::DefaultIsStandIn(false)) {
    mStandInShown = true;
    ShowFailure(kAudioDriverDeviceUIDNotFound, kAudioDriverNoDeviceItem);
  }
  // DoStart refuses any state below stopped, so this has to come before it.
  mState = kAudioDriverStateStopped;
  // The result is not used: if the devices do not start, DoStart reports it and the driver stays
  // open and stopped, ready for another start.
  DoStart();
  // Remembers whether the registration worked, so that closing takes off only what was put on.
  mInTimePoller = CTimePoller::AddReceiverToTimePoller(this) == 0;
  return 0;
}

SInt16 CCoreAudioDriver::DoCloseDriver() {
  if (mState.load() == kAudioDriverStateClosed) return kAudioDriverAlreadyClosed;
  // The devices are stopped while they are still in the list, because DoStop finds them by their
  // IDs.
  if (mState.load() == kAudioDriverStateRunning) DoStop();
  if (mInTimePoller) CTimePoller::RemoveReceiverToTimePoller(this);
  mInTimePoller = false;
  // The devices are gone also after an opening that failed half-way.
  DisposeAudioDeviceList();
  RemoveHardwareListeners();
  DeallocateAudioBuffers();
  // Zero IDs make the methods for the current devices find nothing while the driver is closed.
  mInputDeviceID = 0;
  mOutputDeviceID = 0;
  mState = kAudioDriverStateClosed;
  return 0;
}

// Starts the output and then the input, and either both run or neither does: if the input fails,
// the output is stopped again. A missing device is no failure, so with none at all the result is
// 0.
SInt16 CCoreAudioDriver::StartDevices() {
  const LockGuard lock(*this);
  CCoreAudioDevice* output = FindDevice(mOutputDeviceID.load());
  // When one device serves both sides it has a single I/O procedure, so it is started once, as the
  // output.
  CCoreAudioDevice* input = mInputDeviceID.load() != mOutputDeviceID.load() ? FindDevice(mInputDeviceID.load()) : nullptr;
  SInt16 result = output != nullptr ? output->DoStart() : 0;
  if (result == 0 && input != nullptr) {
    result = input->DoStart();
    if (result != 0 && output != nullptr) output->DoStop();
  }
  return result;
}

SInt16 CCoreAudioDriver::DoStart() {
  if (mState.load() < kAudioDriverStateStopped) return kAudioDriverNotOpenOrNotClosed;
  // A driver already running counts as started, so callers need not ask first.
  if (mState.load() == kAudioDriverStateRunning) return 0;
  const SInt16 result = StartDevices();
  if (result != 0) {
    // A failure is shown once and then kept quiet until a start succeeds, so repeated tries do not
    // pile up alerts.
    if (!mStartFailureShown) ShowFailure(result);
    mStartFailureShown = true;
    return result;
  }
  mStartFailureShown = false;
  // A real start gives RestartEndedStream its one attempt back, and an end noted before this start
  // no longer counts.
  mRestartedOnce = false;
  mStreamEnded = 0;
  // Comes after the devices have started: cycles that arrive before it find the driver not running
  // and do nothing.
  mState = kAudioDriverStateRunning;
  return 0;
}

SInt16 CCoreAudioDriver::DoStop() {
  if (mState.load() < kAudioDriverStateRunning) return kAudioDriverNotRunning;
  {
    const LockGuard lock(*this);
    if (CCoreAudioDevice* output = FindDevice(mOutputDeviceID.load())) output->DoStop();
    // A device used for both sides was already stopped as the output.
    if (mInputDeviceID.load() != mOutputDeviceID.load())
      if (CCoreAudioDevice* input = FindDevice(mInputDeviceID.load())) input->DoStop();
  }
  mState = kAudioDriverStateStopped;
  return 0;
}

SInt16 CCoreAudioDriver::DoSetOutputSampleRate(float inRate) {
  // An unchanged rate is not broadcast. The method stores the rate and tells the receivers; the
  // device's own rate is not touched.
  if (inRate != mOutputSampleRate.load()) {
    mOutputSampleRate = inRate;
    float rate = inRate;
    BroadcastMessageToReceivers(kAudioDriverCmd_SetOutputSampleRate, &rate);
  }
  return 0;
}

SInt16 CCoreAudioDriver::DoSetInputSampleRate(float inRate) {
  if (inRate != mInputSampleRate.load()) {
    mInputSampleRate = inRate;
    float rate = inRate;
    BroadcastMessageToReceivers(kAudioDriverCmd_SetInputSampleRate, &rate);
  }
  return 0;
}

// Accepts any size and changes nothing. A frame size is set through DoSetAudioBufferFrameSize,
// which also knows the device and the side.
SInt16 CCoreAudioDriver::DoChangeAudioBufferSize(UInt32) { return 0; }

// ---- Device choice and the device commands ----

SInt16 CCoreAudioDriver::SyncIODeviceChoice(Boolean inInputChanged) {
  // When one side was changed, looks for a device of the same name on the other side and chooses
  // it too, which suits hardware that appears as separate input and output devices. Names are
  // compared without the direction suffix, which would make them differ. If nothing matches, the
  // other side keeps its device.
  if (mDevices.empty()) return 0;
  CCoreAudioDevice* changed = FindDevice(inInputChanged ? mInputDeviceID.load() : mOutputDeviceID.load());
  if (changed == nullptr) return 0;
  Str255 name;
  if (changed->GetDeviceName(name, false) != 0) return 0;
  for (CCoreAudioDevice* device : mDevices) {
    if (!(inInputChanged ? device->HasOutputChannels() : device->HasInputChannels())) continue;
    Str255 other;
    if (device->GetDeviceName(other, false) != 0) continue;
    // The length bytes are compared first, so the comparison of characters stays within both
    // names.
    if (other[0] == name[0] && std::memcmp(other + 1, name + 1, name[0]) == 0) {
      (inInputChanged ? mOutputDeviceID : mInputDeviceID) = device->GetDeviceID();
      // The first match in list order wins. It can be the changed device itself when that has both
      // sides.
      break;
    }
  }
  return 0;
}

SInt16 CCoreAudioDriver::ChooseDevice(AudioDeviceID inID, Boolean inInput) {
  const Boolean ran = mState.load() == kAudioDriverStateRunning;
  // Must come before the new ID is stored: DoStop finds the devices by the current IDs, so the old
  // device would otherwise be left running.
  if (ran) DoStop();
  (inInput ? mInputDeviceID : mOutputDeviceID) = inID;
  // Comes before UpdateDriverPrms because it may change the other ID, whose parameters are then
  // read in the same pass.
  if (mSyncIODeviceChoice.load() != 0) SyncIODeviceChoice(inInput);
  const SInt16 result = UpdateDriverPrms();
  // After a failure the driver stays stopped and the receivers are not told of a new device.
  if (result != 0) return result;
  BroadcastMessageToReceivers(kAudioDriverMsg_DeviceChosen, nullptr);
  if (ran) DoStart();
  return 0;
}

SInt16 CCoreAudioDriver::DoSetCurrentInputDriver(AudioDeviceID inID) { return ChooseDevice(inID, true); }
SInt16 CCoreAudioDriver::DoSetCurrentOutputDriver(AudioDeviceID inID) { return ChooseDevice(inID, false); }

SInt16 CCoreAudioDriver::DoResetIODevices() {
  // Choosing the same devices again makes UpdateDriverPrms read their parameters afresh and
  // allocate the buffers anew. The output is left alone if the input fails.
  const SInt16 result = DoSetCurrentInputDriver(mInputDeviceID.load());
  return result != 0 ? result : DoSetCurrentOutputDriver(mOutputDeviceID.load());
}

SInt16 CCoreAudioDriver::DoSetPlayThruOnOff(CoreAudioDriverCmd* inCmd) {
  // The value is an on or off byte and the channel comes from the command. A device no longer
  // listed is passed over with result 0.
  if (inCmd == nullptr || inCmd->value == nullptr) return kNilP;
  if (CCoreAudioDevice* device = FindDevice(inCmd->deviceID))
    device->SetPlayThru(inCmd->channel, *static_cast<UInt8*>(inCmd->value));
  return 0;
}

SInt16 CCoreAudioDriver::DoSetAudioBufferFrameSize(AudioDeviceID inID, UInt32 inFrames, UInt8 inDirection) {
  if (mState.load() < kAudioDriverStateOpen) return kResultDriverNotOpen;
  CCoreAudioDevice* device = FindDevice(inID);
  if (device == nullptr) return kResultBadValue;
  // Frames beyond the side's buffers are refused here: the cycle converts at most that many.
  const SInt32 maximum = inDirection != 0 ? mMaxInputBufferSize : mMaxOutputBufferSize;
  // The maximum is signed, so it is raised to at least 0 before the cast; a negative one would
  // turn into a huge limit. With a maximum of 4096, a request for 8192 is refused.
  if (inFrames > static_cast<UInt32>(std::max<SInt32>(maximum, 0))) return kResultBadValue;
  // Whether or not the device accepts the size, the next lines read what it really uses, so after
  // a refusal the driver keeps the device's true size.
  device->SetAudioBufferFrameSize(inFrames, inDirection);
  UInt32 frames = 0;
  device->GetAudioBufferFrameSize(&frames, inDirection);
  // The device may settle on a size of its own, so the answer is also held to what the buffers can
  // take.
  frames = std::min<UInt32>(frames, static_cast<UInt32>(std::max<SInt32>(maximum, 0)));
  (inDirection != 0 ? mCurrentInputBufferSize : mCurrentOutputBufferSize) = static_cast<SInt32>(frames);
  return 0;
}

// Turns the menu choice into a format in three steps: stream index to stream ID, format index to
// description, and the description back to the device. Any step that fails ends it with that
// result.
SInt16 CCoreAudioDriver::DoSetIOFormatByID(CoreAudioDriverCmd* inCmd, UInt8 inActual) {
  if (inCmd == nullptr || inCmd->value == nullptr) return kNilP;
  CCoreAudioDevice* device = FindDevice(inCmd->deviceID);
  if (device == nullptr) return 0;
  AudioStreamID stream = 0;
  // For this command the channel field carries the stream index, of which the low 16 bits count:
  // 0x10002 becomes 2, while 0xFFFF becomes -1, far outside the stream range, and is refused by
  // the device.
  SInt16 result = device->GetDeviceStreamID(static_cast<UInt32>(static_cast<SInt16>(inCmd->channel)), &stream,
                                            inCmd->direction);
  if (result != 0) return result;
  AudioStreamBasicDescription format = {};
  result = device->GetStreamBasicDescriptionAt(stream, *static_cast<UInt32*>(inCmd->value), inActual, &format);
  if (result != 0) return result;
  return inActual != 0 ? device->SetStreamActualFormat(stream, &format)
                       : device->SetStreamPhysicalFormat(stream, &format);
}

SInt16 CCoreAudioDriver::DoSetSourceByID(CoreAudioDriverCmd* inCmd) {
  if (inCmd == nullptr || inCmd->value == nullptr) return kNilP;
  CCoreAudioDevice* device = FindDevice(inCmd->deviceID);
  if (device == nullptr) return 0;
  UInt32 id = 0;
  // The command carries a menu position, counted from 0, while the device is set by the hardware's
  // own ID, so the position is translated first. A position without an ID changes nothing.
  const SInt16 result = device->GetSourceIDAt(*static_cast<UInt32*>(inCmd->value), &id, inCmd->direction);
  return result != 0 ? result : device->SetSourceByID(id, inCmd->direction);
}

SInt16 CCoreAudioDriver::DoSetClockByID(CoreAudioDriverCmd* inCmd) {
  if (inCmd == nullptr || inCmd->value == nullptr) return kNilP;
  CCoreAudioDevice* device = FindDevice(inCmd->deviceID);
  if (device == nullptr) return 0;
  UInt32 id = 0;
  // The same translation from menu position to ID, here in the list of clock sources.
  const SInt16 result = device->GetClockIDAt(*static_cast<UInt32*>(inCmd->value), &id, inCmd->direction);
  return result != 0 ? result : device->SetClockByID(id, inCmd->direction);
}

// ---- The I/O cycle ----

SInt16 CCoreAudioDriver::AudioBufferListToInputBuffers(const AudioBufferList* inList) {
  // Splits the interleaved platform buffers into one driver buffer per channel, numbering the
  // channels on from buffer to buffer. With 3 driver channels and two stereo buffers, the first
  // fills channels 0 and 1, and the left half of the second fills channel 2.
  if (inList == nullptr || inList->mNumberBuffers == 0) return kResultBadValue;
  float* const* buffers = GetInputBuffers();
  // The main thread can change the current size between cycles, so it is read once and held
  // between 0 and the maximum.
  const UInt32 driverFrames = static_cast<UInt32>(
      std::clamp<SInt32>(mCurrentInputBufferSize.load(std::memory_order_relaxed), 0, mMaxInputBufferSize));
  // The channel count is also held to the number of buffers that exist, so the index below stays
  // inside the array.
  UInt32 remaining = std::min(mNumOfInputChannels, CountInputBuffers());
  UInt32 target = 0;
  for (UInt32 b = 0; b < inList->mNumberBuffers && remaining > 0; ++b) {
    const AudioBuffer& buffer = inList->mBuffers[b];
    const UInt32 c = buffer.mNumberChannels;
    // A buffer that is skipped takes up no driver channel: the next one continues at the same
    // target.
    if (c == 0 || buffer.mData == nullptr) continue;
    const UInt32 frames = BufferFrames(buffer, driverFrames);
    const UInt32 n = std::min(remaining, c);
    const float* in = static_cast<const float*>(buffer.mData);
    for (UInt32 k = 0; k < n; ++k) {
      float* out = buffers[target + k];
      if (out == nullptr) continue;
      // One frame spans c samples, also when fewer than c channels are taken, so the step is c and
      // not n: for c = 2, channel k = 1 and frame 3 the sample is in[7].
      for (UInt32 f = 0; f < frames; ++f) out[f] = in[f * c + k];
    }
    remaining -= n;
    target += n;
  }
  return 0;
}

// The reverse of AudioBufferListToInputBuffers: driver channels are woven into the platform
// buffers in order. Channels and frames the driver does not have are left as they came: one driver
// channel and a stereo buffer write out[0], out[2], out[4] and so on.
SInt16 CCoreAudioDriver::OutputBuffersToAudioBufferList(AudioBufferList* outList) {
  if (outList == nullptr || outList->mNumberBuffers == 0) return kResultBadValue;
  float* const* buffers = GetOutputBuffers();
  const UInt32 driverFrames = static_cast<UInt32>(
      std::clamp<SInt32>(mCurrentOutputBufferSize.load(std::memory_order_relaxed), 0, mMaxOutputBufferSize));
  UInt32 remaining = std::min(mNumOfOutputChannels, CountOutputBuffers());
  UInt32 source = 0;
  for (UInt32 b = 0; b < outList->mNumberBuffers && remaining > 0; ++b) {
    AudioBuffer& buffer = outList->mBuffers[b];
    const UInt32 c = buffer.mNumberChannels;
    if (c == 0 || buffer.mData == nullptr) continue;
    const UInt32 frames = BufferFrames(buffer, driverFrames);
    const UInt32 n = std::min(remaining, c);
    float* out = static_cast<float*>(buffer.mData);
    for (UInt32 k = 0; k < n; ++k) {
      const float* in = buffers[source + k];
      // A channel without a buffer leaves its samples alone but still counts, so the channels
      // after it keep their places.
      if (in == nullptr) continue;
      for (UInt32 f = 0; f < frames; ++f) out[f * c + k] = in[f];
    }
    remaining -= n;
    source += n;
  }
  return 0;
}

OSStatus CCoreAudioDriver::FillIOAudioBuffers(AudioDeviceID inDevice, const AudioTimeStamp*,
                                              const AudioBufferList* inInputData, const AudioTimeStamp*,
                                              AudioBufferList* outOutputData, const AudioTimeStamp*) {
  const RenderCycleGuard cycle(*this);
  // A cycle that cannot enter is dropped rather than made to wait, as the I/O thread has a
  // deadline for each buffer.
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (mState.load(std::memory_order_acquire) != kAudioDriverStateRunning) return 0;
  // Input is handled before output, so when one device does both, the output managers run after
  // the input of the same cycle was delivered. With two devices each call carries one ID and takes
  // one of the two branches.
  if (inDevice == mInputDeviceID.load(std::memory_order_relaxed) && CountAudioInputManagers() > 0 &&
      mInputsActive.load(std::memory_order_relaxed) != 0 && inInputData != nullptr && inInputData->mNumberBuffers > 0) {
    if (AudioBufferListToInputBuffers(inInputData) == 0) DeliverInputToManagers();
  }
  if (inDevice == mOutputDeviceID.load(std::memory_order_relaxed) && IsUsingIRQ()) {
    // With nobody to render, the output data is left as the hardware handed it over.
    if (CountAudioOutputManagers() == 0) return 0;
    RenderOutputManagers();
    OutputBuffersToAudioBufferList(outOutputData);
  }
  return 0;
}

// ---- Notifications ----

OSStatus CCoreAudioDriver::HardwareListenerProc(AudioHardwarePropertyID inProperty, void* inClientData) {
  if (inClientData == nullptr) return kResultMissingObject;
  auto* driver = static_cast<CCoreAudioDriver*>(inClientData);
  if (inProperty == kAudioHardwarePropertyDevices) {
    // The list is brought up to date at once, while the alert is only flagged and left to
    // DoTimePoll. The flag is raised afterwards, so the alert tells of a finished update.
    driver->DoCommand(kAudioDriverCmd_UpdateDriverList, nullptr);
    driver->mDeviceListChanged = 1;
  }
  return 0;
}

SInt16 CCoreAudioDriver::DoGetPropertyNotification(CoreAudioDriverCmd* inCmd) {
  if (inCmd == nullptr || inCmd->value == nullptr) return kNilP;
  const AudioDevicePropertyID property = *static_cast<AudioDevicePropertyID*>(inCmd->value);
  if (property == kAudioDevicePropertyNominalSampleRate) {
    const AudioDeviceID device = inCmd->deviceID;
    // One device can be both input and output, so the two sides are tested apart and both may
    // apply.
    const Boolean isInput = device == mInputDeviceID.load();
    const Boolean isOutput = device == mOutputDeviceID.load();
    if (isInput) {
      // Reads the device's present rate and compares it with the stored one: with 44100 stored and
      // 48000 read, the new rate is stored and flagged. If nothing changed, no flag is raised; the
      // broadcast waits for DoTimePoll.
      const float rate = GetInputSampleRate();
      if (rate != mInputSampleRate.load()) {
        mInputRateChanged = 1;
        mInputSampleRate = rate;
      }
    }
    if (isOutput) {
      const float rate = GetOutputSampleRate();
      if (rate != mOutputSampleRate.load()) {
        mOutputRateChanged = 1;
        mOutputSampleRate = rate;
      }
    }
    // Input is switched off at once, because the next cycle would already mix two rates. The alert
    // waits, since the other device may still follow to the same rate.
    if ((isInput || isOutput) && mInputSampleRate.load() != mOutputSampleRate.load()) {
      mInputsActive = 0;
      mRatesDiffer = 1;
    }
  } else if (property == kAudioDevicePropertyDataSource) {
    BroadcastMessageToReceivers(kAudioDriverMsg_DeviceChosen, nullptr);
  } else if (property == kAudioDevicePropertyDeviceIsAlive) {
    // A current device that is gone (unplugged: its object let go of its ID) runs no more cycles: the
    // driver stops and its receivers hear it, so that a recording closes its take with what it holds.
    const AudioDeviceID device = inCmd->deviceID;
    // ID 0 means no device is chosen, so it must not pass as a current one.
    const bool current = device != 0 && (device == mInputDeviceID.load() || device == mOutputDeviceID.load());
    bool gone = false;
    {
      const LockGuard lock(*this);
      gone = FindDevice(device) == nullptr;
    }
    if (current && gone && mState.load() == kAudioDriverStateRunning) DoCommand(kAudioDriverCmd_Stop, nullptr);
  } else if (property == kAudioDevicePropertyDeviceIsRunning) {
    // Heard after the change: a stop of the driver's own has left the running state first.
    const AudioDeviceID device = inCmd->deviceID;
    const bool current = device != 0 && (device == mInputDeviceID.load() || device == mOutputDeviceID.load());
    if (!current || mState.load() != kAudioDriverStateRunning) return 0;
    // The starting values are those of a healthy stream that is not confirmed alive, so a failed
    // read cannot pass for an ended stream. The flag needs a device that has stopped and is still
    // alive; one that was unplugged belongs to the branch above.
    UInt32 running = 1;
    UInt32 size = sizeof running;
    UInt32 alive = 0;
    UInt32 aliveSize = sizeof alive;
    if (AudioDeviceGetProperty(device, 0, false, kAudioDevicePropertyDeviceIsRunning, &size, &running) == 0 &&
        running == 0 &&
        AudioDeviceGetProperty(device, 0, false, kAudioDevicePropertyDeviceIsAlive, &aliveSize, &alive) == 0 &&
        alive != 0)
      mStreamEnded = 1;
  }
  return 0;
}

SInt16 CCoreAudioDriver::DoUpdateAudioDriverList() {
  std::vector<AudioDeviceID> ids;
  const OSStatus status = ReadDeviceIDs(ids);
  if (status != 0) return static_cast<SInt16>(status);
  // An empty reply is taken as no news, not as the loss of all devices, so the present list is
  // kept.
  if (ids.empty()) return 0;
  std::vector<CCoreAudioDevice*> gone;
  {
    // The lock is held from the first addition to the last deletion, so others who take it see the
    // list either before or after the whole update.
    const LockGuard lock(*this);
    for (AudioDeviceID id : ids) {
      // A device already listed keeps its object, so its listeners stay registered and pointers to
      // it remain valid.
      if (FindDevice(id) != nullptr) continue;
      auto* device = new (std::nothrow) CCoreAudioDevice;
      // Running out of memory ends the additions only; devices that are gone are still removed
      // below.
      if (device == nullptr) break;
      if (device->Initialize(id, this) != 0) {
        DoErrorDebug("Error: a new device could not be initialised into CCoreAudioDriver::DoUpdateAudioDriverList", 0);
        delete device;
      } else {
        mDevices.push_back(device);
      }
    }
    for (auto it = mDevices.begin(); it != mDevices.end();) {
      const AudioDeviceID id = (*it)->GetDeviceID();
      if (id == 0 || std::find(ids.begin(), ids.end(), id) == ids.end()) {
        gone.push_back(*it);
        // erase gives the position after the removed entry, so the iterator moves on only in the
        // other branch.
        it = mDevices.erase(it);
      } else {
        ++it;
      }
    }
    // The current input and output IDs are not touched here. DoGetPropertyNotification can
    // therefore still recognise a lost device as the current one, find no object for it and stop
    // the driver.
    for (CCoreAudioDevice* device : gone) {
      device->ClearDeviceID();
      delete device;
    }
  }
  return 0;
}

void CCoreAudioDriver::RestartEndedStream() {
  // exchange reads and clears the flag in one step, so a stream that ends right afterwards sets it
  // anew and is seen at the next poll.
  if (mStreamEnded.exchange(0) == 0 || mState.load() != kAudioDriverStateRunning) return;
  SInt16 result = kAudioDriverNotRunning;
  if (!mRestartedOnce) {
    mRestartedOnce = true;
    // StartDevices is called directly because DoStart would return at once for a driver still
    // marked running. One restart is tried: if the stream ends again before the next successful
    // DoStart, result keeps its first value and the driver is stopped.
    result = StartDevices();
  }
  if (result == 0) return;
  // The driver is stopped before the alert appears, so its state is already right while the user
  // reads it.
  DoCommand(kAudioDriverCmd_Stop, nullptr);
  ShowFailure(result);
}

void CCoreAudioDriver::DoTimePoll(EventRecord*) {
  // Receiving stays off until the end of the method, so that a poll arriving during one of the
  // alerts below does not start this work a second time.
  StopReceiving();
  RestartEndedStream();
  if (mDeviceListChanged.exchange(0) != 0)
    DoErrorByID(kCoreAudioAlertStringList, kCoreAudioDeviceListChangedItem, kResultRefused, false);
  // The rates are compared again: if the input went to 48000 first and the output followed before
  // this poll, they agree by now and no alert is needed.
  if (mRatesDiffer.exchange(0) != 0 && mInputSampleRate.load() != mOutputSampleRate.load())
    DoErrorByID(kAudioDriverStringList, kAudioDriverRatesDifferItem, kResultRefused, false);
  Boolean changed = false;
  if (mInputRateChanged.exchange(0) != 0) {
    // The receivers get the address of a local copy, so they see one steady value even if the
    // stored rate changes during the broadcast.
    float rate = mInputSampleRate.load();
    BroadcastMessageToReceivers(kAudioDriverCmd_SetInputSampleRate, &rate);
    changed = true;
  }
  if (mOutputRateChanged.exchange(0) != 0) {
    float rate = mOutputSampleRate.load();
    BroadcastMessageToReceivers(kAudioDriverCmd_SetOutputSampleRate, &rate);
    changed = true;
  }
  // One alert serves both sides and comes after the broadcasts, so the receivers already know the
  // new rates when it appears.
  if (changed) DoErrorByID(kAudioDriverStringList, kAudioDriverRateChangedItem, kResultRefused, false);
  StartReceiving();
}
