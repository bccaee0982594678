// One device of the audio hardware as the system audio driver sees it: its name and UID, its streams and
// channel counts, the physical and actual formats of its streams, the texts of its channel, stream,
// data-source and clock-source menus, play-through, the buffer frame size and its range, the nominal
// sample rate and whether it runs. The driver (CCoreAudioDriver) makes one for every device the hardware
// lists and owns it. Every question goes to the hardware when asked; the object keeps only the device ID,
// the UID and the running flag.
//
// Conventions: a direction byte is 0 for the output side, non-zero for the input side; properties are
// read on channel 0 unless a channel is named; stream indexes count from 1, format indexes from 0, the
// current format ID is the position from 1 of the current format in its list (0: none); source and clock
// indexes count from 0. Name lists are LArrays of 256-byte length-prefixed strings, appended to.
//
// Every operation that talks to the device needs a device ID ("nilP" without one); the hardware's
// statuses come back as results (their low 16 bits). The only alert is play-through's (12018 item 1).
//
// Commands (DoCommand; every one answers 0, so it reaches the device's GUIs): 3752 DoStart, 3753 DoStop,
// 3754 DoAudioDeviceSetProperty with an AudioDevicePropertyMsg.
//
// Threads: the I/O procedure runs on the device's I/O thread and only forwards to the driver; the
// listeners run where the hardware delivers notifications (the main run loop once the driver opened);
// everything else on the main thread. The device ID and the running flag are atomic.
#pragma once

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "Audio/AudioHardware.h"
#include "Core/Objects/CManager.h"
#include "System/MacTypes.h"

class CCoreAudioDriver;
class LArray;

enum : SInt32 {
  kCoreAudioDeviceCmd_Start = 3752,
  kCoreAudioDeviceCmd_Stop = 3753,
  kCoreAudioDeviceCmd_SetProperty = 3754
};

enum : SInt16 {
  kCoreAudioMenuStringList = 6186,  // 1 channel word, 2/3 stereo suffixes, 4/5 input/output, 6 stereo, 7 channels
  kCoreAudioAlertStringList = 12018,
  kCoreAudioPlayThruFailedItem = 1,
  kCoreAudioDeviceListChangedItem = 2
};

class CCoreAudioDevice : public CManager {
public:
  struct AudioDevicePropertyMsg {
    const AudioTimeStamp* time = nullptr;
    UInt32 channel = 0;
    UInt8 direction = 0;
    AudioDevicePropertyID property = 0;
    UInt32 dataSize = 0;
    void* data = nullptr;
  };
  struct AudioDevicePropertyInfoMsg {
    UInt32 channel = 0;
    UInt8 direction = 0;
    AudioDevicePropertyID property = 0;
    UInt32 dataSize = 0;
    UInt8 writable = 0;
  };

  CCoreAudioDevice();
  // The I/O procedure and every listener registered are removed, also on a device that vanished (its ID
  // cleared); the device is not stopped.
  ~CCoreAudioDevice() override;

  using CManager::DoCommand;

  // Stores both, registers the listeners and the I/O procedure (the driver as its client data), reads
  // the UID. The first failure is returned ("nilP" for a zero ID or no driver).
  virtual SInt16 Initialize(AudioDeviceID inDeviceID, CCoreAudioDriver* inDriver);
  virtual SInt16 GetDeviceUID(Str255 outUID);
  virtual SInt16 GetDeviceName(Str255 outName, Boolean inWithDirection);
  // The same name with the sides the caller already asked (" (In)" or " (Out)" for a one-sided device).
  SInt16 GetDeviceNameWithSides(Str255 outName, Boolean inWithDirection, Boolean inHasInput, Boolean inHasOutput);
  static void AppendDirection(Str255 ioName, Boolean inHasInput, Boolean inHasOutput);

  virtual SInt16 GetChannelNamesList(LArray* outList, UInt8 inDirection);
  virtual SInt16 GetOutputChannelNamesList(LArray* outList);
  virtual SInt16 GetInputChannelNamesList(LArray* outList);
  virtual SInt16 GetStreamNamesList(LArray* outList, UInt8 inDirection);
  virtual SInt16 GetStreamFormatsList(LArray* outList, AudioStreamID inStream, UInt8 inActual);

  virtual SInt16 GetSourceNamesList(LArray* outList, UInt8 inDirection);
  virtual SInt16 GetCurrentSourceIndex(UInt32* outIndex, UInt8 inDirection);
  virtual SInt16 GetSourceIDAt(UInt32 inIndex, UInt32* outID, UInt8 inDirection);
  virtual SInt16 SetSourceByID(UInt32 inID, UInt8 inDirection);
  virtual SInt16 GetClockNamesList(LArray* outList, UInt8 inDirection);
  virtual SInt16 GetCurrentClockIndex(UInt32* outIndex, UInt8 inDirection);
  virtual SInt16 GetClockIDAt(UInt32 inIndex, UInt32* outID, UInt8 inDirection);
  virtual SInt16 SetClockByID(UInt32 inID, UInt8 inDirection);

  virtual SInt16 GetTotalChannels(UInt32* outCount, UInt8 inDirection);
  virtual SInt16 GetTotalNumOfOutputChannels(UInt32* outCount);
  virtual SInt16 GetTotalNumOfInputChannels(UInt32* outCount);
  virtual Boolean HasInputChannels();
  virtual Boolean HasOutputChannels();
  virtual SInt16 GetNumOfStreams(UInt32* outCount, UInt8 inDirection);
  virtual SInt16 GetNumOfInputStreams(UInt32* outCount);
  virtual SInt16 GetNumOfOutputStreams(UInt32* outCount);
  // 2397 for an index outside 1 to the stream count, "asrt" for a side without streams.
  virtual SInt16 GetDeviceStreamID(UInt32 inIndex, AudioStreamID* outStream, UInt8 inDirection);

  virtual Boolean HasPlayThru();
  virtual Boolean IsPlayingThru();
  virtual SInt16 SetPlayThru(UInt32 inChannel, UInt8 inOn);

  virtual SInt16 GetAudioDeviceProperty(AudioDevicePropertyMsg* ioMsg);
  virtual SInt16 GetAudioDevicePropertyInfo(AudioDevicePropertyInfoMsg* ioMsg);
  virtual SInt16 DoAudioDeviceSetProperty(AudioDevicePropertyMsg* inMsg);

  virtual SInt16 GetPhysicalFormatCount(UInt32 inStreamIndex, UInt32* outCount, UInt8 inDirection);
  virtual SInt16 GetActualFormatCount(UInt32 inStreamIndex, UInt32* outCount, UInt8 inDirection);
  virtual SInt16 GetStreamFormats(AudioStreamID inStream, AudioStreamBasicDescription* outActual,
                                  AudioStreamBasicDescription* outPhysical);
  virtual SInt16 GetStreamActualFormat(AudioStreamID inStream, AudioStreamBasicDescription* outFormat);
  virtual SInt16 SetStreamActualFormat(AudioStreamID inStream, const AudioStreamBasicDescription* inFormat);
  virtual SInt16 GetStreamPhysicalFormat(AudioStreamID inStream, AudioStreamBasicDescription* outFormat);
  virtual SInt16 SetStreamPhysicalFormat(AudioStreamID inStream, const AudioStreamBasicDescription* inFormat);
  virtual SInt16 GetStreamBasicDescriptionAt(AudioStreamID inStream, UInt32 inIndex, UInt8 inActual,
                                             AudioStreamBasicDescription* outFormat);
  virtual SInt16 GetCurrentFormatID(AudioStreamID inStream, UInt8 inActual, UInt32* outID);
  // The texts of the stream's actual (inActual) or physical formats and the place of inCurrent among them (0:
  // not listed) from one read of the list: what GetStreamFormatsList and GetCurrentFormatID give for the
  // stream's current format.
  SInt16 GetStreamFormatsListAndPlace(LArray* outList, AudioStreamID inStream, UInt8 inActual,
                                      const AudioStreamBasicDescription& inCurrent, UInt32* outPlace);

  virtual SInt16 GetAudioBufferFrameSizeRange(AudioValueRange* outRange, UInt8 inDirection);
  virtual SInt16 GetAudioBufferFrameSize(UInt32* outFrames, UInt8 inDirection);
  virtual Boolean CanAudioBufferFrameSize(UInt32 inFrames, UInt8 inDirection);
  virtual SInt16 SetAudioBufferFrameSize(UInt32 inFrames, UInt8 inDirection);
  virtual SInt16 GetSampleRate(float* outRate, UInt8 inDirection);
  virtual Boolean GetIsDeviceRunning();

  virtual SInt16 DoStart();
  virtual SInt16 DoStop();

  AudioDeviceID GetDeviceID() const { return mDeviceID.load(std::memory_order_acquire); }
  // The driver clears it before it destroys a device the hardware no longer lists.
  void ClearDeviceID() { mDeviceID.store(0, std::memory_order_release); }
  ConstStr255Param GetStoredUID() const { return mUID; }

  static OSStatus IOCallbackProc(AudioDeviceID inDevice, const AudioTimeStamp* inNow,
                                 const AudioBufferList* inInputData, const AudioTimeStamp* inInputTime,
                                 AudioBufferList* outOutputData, const AudioTimeStamp* inOutputTime,
                                 void* inClientData);
  static OSStatus DeviceListenerProc(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                     AudioDevicePropertyID inProperty, void* inClientData);
  static OSStatus StreamListenerProc(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inProperty,
                                     void* inClientData);
  static SInt16 StreamFormatToText(UInt32 inFormatID, Str255 outText);
  // One source or clock ID to its name through the hardware's value translation; 2397 for a property
  // other than the four name translations.
  static SInt16 GetNameFromSourceType(AudioDeviceID inDevice, UInt32 inSourceID, Str255 outName, UInt8 inDirection,
                                      AudioDevicePropertyID inProperty);

protected:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  SInt16 AddDeviceListeners();
  SInt16 RemoveDeviceListeners();
  SInt16 AddStreamListeners(AudioDevicePropertyID inProperty, UInt8 inDirection);
  SInt16 RemoveStreamListeners(AudioDevicePropertyID inProperty, UInt8 inDirection);

private:
  // Every device listener registration, in the order of registration.
  void ForEachDeviceListener(const std::function<void(UInt32, bool, AudioDevicePropertyID)>& inDo) const;
  SInt16 ListSourceNames(LArray* outList, UInt8 inDirection, AudioDevicePropertyID inList,
                         AudioDevicePropertyID inName);
  SInt16 CurrentIndexIn(UInt32* outIndex, UInt8 inDirection, AudioDevicePropertyID inList,
                        AudioDevicePropertyID inCurrent);
  SInt16 IDAt(UInt32 inIndex, UInt32* outID, UInt8 inDirection, AudioDevicePropertyID inList);
  SInt16 SetIfWritable(UInt32 inValue, UInt8 inDirection, AudioDevicePropertyID inProperty);
  SInt16 FormatCount(UInt32 inStreamIndex, UInt32* outCount, UInt8 inDirection, AudioDevicePropertyID inList);
  SInt16 SetStreamFormat(AudioStreamID inStream, const AudioStreamBasicDescription* inFormat,
                         AudioDevicePropertyID inProperty);

  std::atomic<AudioDeviceID> mDeviceID{0};
  AudioDeviceID mRegisteredID = 0;  // the ID the listeners and the I/O procedure were registered on
  Str255 mUID;
  AudioDeviceIOProc mIOProc;
  AudioDevicePropertyListenerProc mDeviceListener;
  AudioStreamPropertyListenerProc mStreamListener;
  CCoreAudioDriver* mDriver = nullptr;
  std::atomic<UInt32> mRunning{0};
  // What the listener registration reached, so that removal mirrors it exactly.
  UInt32 mListenedOutputChannels = 0;
  UInt32 mListenedInputChannels = 0;
  Boolean mOutputChannelsListened = false;
  Boolean mInputChannelsListened = false;
  Boolean mListening = false;
  std::vector<std::pair<AudioStreamID, UInt8>> mListenedStreams;
};
