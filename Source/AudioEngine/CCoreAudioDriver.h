// The system audio driver: the one concrete CAudioDriver, a single instance. It keeps a CCoreAudioDevice
// for every device the hardware lists, chooses the current input and output devices (by device ID; they
// may be one device), reads their channel counts, frame sizes and rates into the driver's fields, starts
// and stops them, answers the device dialog's questions and runs its commands, and runs the I/O cycle on
// the devices' I/O threads. CCoreAudioDriverManager (CCoreAudioDriverManager.h) is its router manager.
//
// States: 0 closed; 2 opening (the device list exists); 3 open and stopped; 4 running. Queries of devices
// need state 2 (-10093 below it, except the ones named below), starting 3 (-10100), stopping 4 (-10099).
// Opening needs state 0 (-10100); closing a closed driver is -10101.
//
// Opening (2801): the device list is built; the devices are the system's defaults when
// gUseDefaultIODevices is set or a stored UID names no present device (-10084, then both defaults);
// the device parameters are read (UpdateDriverPrms); the hardware listener is registered and the
// hardware's notifications are delivered on the main run loop from then on; then the driver starts and
// joins the time poller. A failure shows the alert of its code (else list 12002 item 1), closes again and
// is returned. Opened on the defaults where the Audio layer's null device stands in for the device chosen
// (one not listed, or no hardware device at all: AudioLayer::DefaultIsStandIn), the driver says so once
// (the alert of -10084, else list 12002 item 2) and plays there. A device that refuses to start is shown
// the same way, once until a start works again, and the driver stays stopped.
//
// Commands besides the base's: 2818/2819 AudioDeviceID*: the current input/output device (2397 for a
// device not in the list, nothing changed);
// 2820 CoreAudioDriverCmd (value UInt8*): play-through; 2821 (value UInt32*): a side's frame size;
// 2822 (value AudioDevicePropertyID*): a device property changed; 2823/2824 (value UInt32* format index):
// a stream's physical/actual format; 2825 (value UInt32* index): data source; 2826 UInt32*: the
// sync-device-choice flag; 2827: both devices chosen again; 2828 (value UInt32* index): clock source.
//
// The I/O cycle (FillIOAudioBuffers, render thread): 3290 and nothing when the driver is locked; nothing
// unless running; the calling device's input into the input buffers and to the input managers when it
// is the current input device and the inputs are active; when it is the current output device in IRQ
// mode and there are output managers, the output buffers rendered and interleaved into its output list.
// The hardware zero-fills every output buffer before the cycle, so what is not converted stays silent.
// Buffers are interleaved 32-bit float; each buffer takes the next driver channels in turn, frames capped
// at the driver's current size. No lock, no allocation, no platform call.
//
// Notifications (main thread: the hardware delivers on the main run loop once the driver opened):
// 2822 records a sample-rate change at once (and switches the inputs off while the rates differ),
// broadcasts 2816 on a data-source change, and when a current device is no longer alive stops a running
// driver (2804 to the receivers, as a stop command); 2814 adds every new device and removes every device the
// hardware no longer lists, under the lock; the time poll then shows the alerts (12018 item 2, 12002
// items 20 and 17) and broadcasts 2806 and 2805 with the new rates. A current device whose stream ended by
// itself while it lives ('goin' 0 under a running driver) is started again once at the next time poll;
// when that start fails, or the stream ends again, the driver stops (2804) with the alert of the code.
#pragma once

#include <atomic>
#include <vector>

#include "Audio/AudioHardware.h"
#include "AudioEngine/CAudioDriver.h"
#include "System/MacTypes.h"

class CCoreAudioDevice;
class LArray;

enum : SInt32 {
  kCoreAudioDriverCmd_SetInputDevice = 2818,
  kCoreAudioDriverCmd_SetOutputDevice = 2819,
  kCoreAudioDriverCmd_SetPlayThru = 2820,
  kCoreAudioDriverCmd_SetFrameSize = 2821,
  kCoreAudioDriverCmd_PropertyNotification = 2822,
  kCoreAudioDriverCmd_SetPhysicalFormat = 2823,
  kCoreAudioDriverCmd_SetActualFormat = 2824,
  kCoreAudioDriverCmd_SetSource = 2825,
  kCoreAudioDriverCmd_SetSyncFlag = 2826,
  kCoreAudioDriverCmd_ResetDevices = 2827,
  kCoreAudioDriverCmd_SetClock = 2828
};

enum : SInt16 {
  kAudioDriverNoDeviceItem = 2,  // the null device stands in for a device that cannot be found
  kAudioDriverRateChangedItem = 17,
  kAudioDriverRatesDifferItem = 20,
  kAudioDriverFrameSizeRefusedItem = 21
};

// A device of the list as a dialog shows it: its ID, its name and which sides it has, each asked once.
struct CAudioDeviceEntry {
  AudioDeviceID id = 0;
  Str255 name = {};
  Boolean hasInput = false;
  Boolean hasOutput = false;
};

extern UInt8 gUseDefaultIODevices;
extern Str255 gInputDeviceUID;
extern Str255 gOutputDeviceUID;

class CCoreAudioDriver : public CAudioDriver {
public:
  struct CoreAudioDriverCmd {
    AudioDeviceID deviceID = 0;
    UInt32 channel = 0;  // or a stream index from 1
    UInt8 direction = 0;
    void* value = nullptr;
  };

  // 2 inputs and 2 outputs, sizes 1024 (maximum 4096, minimum 16), 44100.0, no devices.
  CCoreAudioDriver();
  // Closed first when open.
  ~CCoreAudioDriver() override;

  static SInt16 CreateCoreAudioDriverStaticInstance();
  static CCoreAudioDriver* GetCoreAudioDriver();
  static void DisposeCoreAudioDriverStaticInstance();
  static SInt16 GetDefaults(UInt8* outFlag, Str255 outInputUID, Str255 outOutputUID);
  static SInt16 SetDefaults(UInt8 inFlag, ConstStr255Param inInputUID, ConstStr255Param inOutputUID);
  static UInt8 GetUseDefaultIODevicesFlag();
  static void SetUseDefaultIODevicesFlag(UInt8 inFlag);

  using CAudioDriver::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  virtual SInt16 Initialize();
  virtual UInt8 GetSyncIODeviceChoiceFlag() const { return mSyncIODeviceChoice.load(); }

  // The device list (any state).
  virtual UInt32 GetNumOfDevices() const { return static_cast<UInt32>(mDevices.size()); }
  virtual SInt16 GetAudioDeviceIDAt(UInt32 inIndex, AudioDeviceID* outID) const;
  virtual SInt16 GetAudioDeviceByID(AudioDeviceID inID, CCoreAudioDevice** outDevice) const;
  virtual AudioDeviceID GetInputAudioDeviceID() const { return mInputDeviceID.load(); }
  virtual AudioDeviceID GetOutputAudioDeviceID() const { return mOutputDeviceID.load(); }
  virtual Boolean GetHasInputChannels(AudioDeviceID inID) const;
  virtual Boolean GetHasOutputChannels(AudioDeviceID inID) const;
  virtual Boolean GetHasPlayThru(AudioDeviceID inID) const;
  virtual Boolean GetIsPlayingThru(AudioDeviceID inID) const;
  virtual UInt32 GetNumOfDrivers() const { return 1; }

  // State 2 or more.
  virtual SInt16 GetDeviceList(LArray* outList, Boolean inWithDirection);
  // Every device in the list's order, named as GetDeviceList names it.
  virtual SInt16 GetDeviceEntries(std::vector<CAudioDeviceEntry>* outEntries, Boolean inWithDirection);
  virtual SInt16 GetInputDeviceList(LArray* outList, Boolean inWithDirection);
  virtual SInt16 GetOutputDeviceList(LArray* outList, Boolean inWithDirection);
  virtual SInt16 GetCurrentInputDeviceIndex(UInt32* outIndex);
  virtual SInt16 GetCurrentOutputDeviceIndex(UInt32* outIndex);
  virtual SInt16 GetCurrentInputDeviceName(Str255 outName, Boolean inWithDirection);
  virtual SInt16 GetCurrentOutputDeviceName(Str255 outName, Boolean inWithDirection);
  virtual SInt16 GetAudioDeviceUID(AudioDeviceID inID, Str255 outUID);
  virtual SInt16 GetCurrentInputDeviceUID(Str255 outUID);
  virtual SInt16 GetCurrentOutputDeviceUID(Str255 outUID);
  virtual SInt16 SetInputDeviceUIDToCurrent();
  virtual SInt16 SetOutputDeviceUIDToCurrent();
  virtual SInt16 GetStreamsList(AudioDeviceID inID, LArray* outList, UInt8 inDirection);
  virtual SInt16 GetInputStreamsList(AudioDeviceID inID, LArray* outList) { return GetStreamsList(inID, outList, 1); }
  virtual SInt16 GetOutputStreamsList(AudioDeviceID inID, LArray* outList) { return GetStreamsList(inID, outList, 0); }
  virtual SInt16 GetSourcesList(AudioDeviceID inID, LArray* outList, UInt8 inDirection);
  virtual SInt16 GetInputSourcesList(AudioDeviceID inID, LArray* outList) { return GetSourcesList(inID, outList, 1); }
  virtual SInt16 GetOutputSourcesList(AudioDeviceID inID, LArray* outList) { return GetSourcesList(inID, outList, 0); }
  virtual SInt16 GetCurrentSourceIndex(AudioDeviceID inID, UInt32* outIndex, UInt8 inDirection);
  virtual SInt16 GetClocksList(AudioDeviceID inID, LArray* outList, UInt8 inDirection);
  virtual SInt16 GetInputClocksList(AudioDeviceID inID, LArray* outList) { return GetClocksList(inID, outList, 1); }
  virtual SInt16 GetOutputClocksList(AudioDeviceID inID, LArray* outList) { return GetClocksList(inID, outList, 0); }
  virtual SInt16 GetCurrentClockIndex(AudioDeviceID inID, UInt32* outIndex, UInt8 inDirection);
  virtual SInt16 GetStreamFormats(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                  AudioStreamBasicDescription* outActual, AudioStreamBasicDescription* outPhysical);
  virtual SInt16 GetStreamActualFormat(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                       AudioStreamBasicDescription* outFormat);
  virtual SInt16 GetStreamPhysicalFormat(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection,
                                         AudioStreamBasicDescription* outFormat);
  virtual SInt16 GetStreamFormatsList(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection, UInt8 inActual,
                                      LArray* outList);
  virtual SInt16 GetCurrentFormatID(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection, UInt8 inActual,
                                    UInt32* outID);
  // What a stream's format menu shows, the stream found once: the answer and formats of GetStreamFormats; once
  // they are read and with outList, the texts GetStreamFormatsList gives (its answer in *outListResult) and the
  // current format's place among them as GetCurrentFormatID gives it (0: not listed).
  SInt16 GetStreamFormatChoices(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection, UInt8 inActual,
                                AudioStreamBasicDescription* outActual, AudioStreamBasicDescription* outPhysical,
                                LArray* outList, SInt16* outListResult, UInt32* outCurrent);
  virtual SInt16 GetStreamBasicDescriptionAt(AudioDeviceID inID, AudioStreamID inStream, UInt32 inIndex,
                                             UInt8 inActual, AudioStreamBasicDescription* outFormat);
  virtual SInt16 GetAudioBufferFrameSizeRange(AudioDeviceID inID, AudioValueRange* outRange, UInt8 inDirection);
  virtual SInt16 GetAudioBufferFrameSize(AudioDeviceID inID, UInt32* outFrames, UInt8 inDirection);
  virtual Boolean CanAudioBufferFrameSize(AudioDeviceID inID, UInt32 inFrames, UInt8 inDirection);
  // The same answer for each of the sizes, the device's side and range asked once.
  std::vector<bool> CanAudioBufferFrameSizes(AudioDeviceID inID, const std::vector<UInt32>& inFrames,
                                             UInt8 inDirection);
  virtual SInt16 GetCurrentSampleRate(AudioDeviceID inID, UInt8 inDirection, float* outRate);

  Boolean CanSamplingFrequency(float inRate) override;
  // The current device's rate; 44100.0 when it cannot be read or is not above 0.
  float GetOutputSampleRate() override;
  float GetInputSampleRate() override;
  SInt16 GetInputChannelsList(LArray* outList) override;
  SInt16 GetOutputChannelsList(LArray* outList) override;

  // Render thread: the devices' I/O procedure. 3290 when the driver is locked, else 0.
  OSStatus FillIOAudioBuffers(AudioDeviceID inDevice, const AudioTimeStamp* inNow, const AudioBufferList* inInputData,
                              const AudioTimeStamp* inInputTime, AudioBufferList* outOutputData,
                              const AudioTimeStamp* inOutputTime);
  // 2397 for a null list or one without buffers; else 0.
  SInt16 AudioBufferListToInputBuffers(const AudioBufferList* inList);
  SInt16 OutputBuffersToAudioBufferList(AudioBufferList* outList);

  static OSStatus HardwareListenerProc(AudioHardwarePropertyID inProperty, void* inClientData);

  void DoTimePoll(EventRecord* inEvent) override;

protected:
  SInt16 DoStart() override;
  SInt16 DoStop() override;
  SInt16 DoOpenDriver(FSSpec* inSpec) override;
  SInt16 DoCloseDriver() override;
  SInt16 DoSetOutputSampleRate(float inRate) override;
  SInt16 DoSetInputSampleRate(float inRate) override;
  SInt16 DoChangeAudioBufferSize(UInt32 inFrames) override;
  SInt16 DoUpdateAudioDriverList() override;

  virtual SInt16 UpdateDriverPrms();
  virtual SInt16 SyncIODeviceChoice(Boolean inInputChanged);
  virtual SInt16 GetDefaultDevicePrms();
  virtual SInt16 GetIODeviceUIDPrms();
  virtual SInt16 DoSetCurrentOutputDriver(AudioDeviceID inID);
  virtual SInt16 DoSetCurrentInputDriver(AudioDeviceID inID);
  virtual SInt16 DoSetPlayThruOnOff(CoreAudioDriverCmd* inCmd);
  virtual SInt16 DoSetAudioBufferFrameSize(AudioDeviceID inID, UInt32 inFrames, UInt8 inDirection);
  virtual SInt16 DoGetPropertyNotification(CoreAudioDriverCmd* inCmd);
  virtual SInt16 DoSetIOFormatByID(CoreAudioDriverCmd* inCmd, UInt8 inActual);
  virtual SInt16 DoSetSourceByID(CoreAudioDriverCmd* inCmd);
  virtual SInt16 DoSetClockByID(CoreAudioDriverCmd* inCmd);
  virtual SInt16 DoResetIODevices();
  virtual SInt16 BuildAudioDeviceList();
  virtual void DisposeAudioDeviceList();
  virtual void RemoveAudioDevice(CCoreAudioDevice* inDevice);

  SInt16 AddHardwareListeners();
  SInt16 RemoveHardwareListeners();

private:
  using NameListQuery = SInt16 (CCoreAudioDevice::*)(LArray*, UInt8);
  using IndexQuery = SInt16 (CCoreAudioDevice::*)(UInt32*, UInt8);
  SInt16 DeviceNameList(AudioDeviceID inID, LArray* outList, UInt8 inDirection, NameListQuery inQuery);
  SInt16 DeviceIndex(AudioDeviceID inID, UInt32* outIndex, UInt8 inDirection, IndexQuery inQuery);
  CCoreAudioDevice* FindDevice(AudioDeviceID inID) const;
  SInt16 ChooseDevice(AudioDeviceID inID, Boolean inInput);
  SInt16 DeviceIndexAmong(AudioDeviceID inID, Boolean inInput, UInt32* outIndex);
  SInt16 DeviceNames(LArray* outList, Boolean inWithDirection, int inSides);
  SInt16 StreamOf(AudioDeviceID inID, UInt32 inStreamIndex, UInt8 inDirection, CCoreAudioDevice** outDevice,
                  AudioStreamID* outStream);
  float DeviceRate(AudioDeviceID inID, UInt8 inDirection) const;
  SInt16 StartDevices();
  void RestartEndedStream();  // at the time poll

  std::vector<CCoreAudioDevice*> mDevices;
  AudioHardwarePropertyListenerProc mHardwareListener;
  std::atomic<AudioDeviceID> mInputDeviceID{0};
  std::atomic<AudioDeviceID> mOutputDeviceID{0};
  std::atomic<UInt8> mDeviceListChanged{0};
  std::atomic<UInt8> mStreamEnded{0};  // a current device stopped by itself; the time poll answers it
  Boolean mRestartedOnce = false;      // since the driver last started
  std::atomic<UInt8> mRatesDiffer{0};
  std::atomic<UInt8> mInputRateChanged{0};
  std::atomic<UInt8> mOutputRateChanged{0};
  std::atomic<UInt8> mSyncIODeviceChoice{1};
  Boolean mInTimePoller = false;
  Boolean mStandInShown = false;     // the null device's standing in has been told (once for the driver)
  Boolean mStartFailureShown = false;  // a start's failure has been told; again only after a start worked
};
