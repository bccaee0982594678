// The Core Audio hardware layer: the device list and the default devices, device and stream
// properties, property listeners, and the I/O procedures that run a device's cycles.
//
// Objects. Device and stream IDs come from one counter starting at 0x100 and are never reused in a
// process; 0 is kAudioDeviceUnknown. A device that vanishes (a card unplugged, the JACK server gone, a
// test device's Vanish) stays as a tombstone: it answers kAudioDevicePropertyDeviceIsAlive with 0,
// accepts the removal of its I/O procedures and listeners with 0, and answers
// kAudioHardwareBadDeviceError (its streams kAudioHardwareBadStreamError) to everything else.
//
// Properties. GetPropertyInfo gives the size of the current value and whether it can be set. A
// fixed-size value needs a buffer of at least its size (kAudioHardwareBadPropertySizeError); an array
// fills the whole items that fit and sets *ioPropertyDataSize to the bytes written. A set needs the
// value's exact size. A property the object does not have answers kAudioHardwareUnknownPropertyError;
// setting a read-only one, or a value out of its range, kAudioHardwareIllegalOperationError; a format not
// in the list kAudioDeviceUnsupportedFormatError. Sets are synchronous (the value reads back at once);
// listeners hear of the change later.
//
// Listeners. Any property and channel may be listened to (volume, mute and the like are accepted and
// never fire). A registration is keyed by (object, channel, side, property, procedure); a second add of
// the same key keeps one entry. Notifications are queued, identical pending ones coalesce, and they are
// delivered one at a time in order on the layer's notification thread, or, once
// kAudioHardwarePropertyRunLoop is set, on that run loop. After a removal returns its listener is not
// called again (a removal from another thread waits for a delivery in progress to that listener; from
// inside the listener it takes effect when the listener returns). Results of callbacks are ignored.
//
// I/O cycles. A device runs while any of its procedures (at most four) is started. Each cycle zero-fills
// every output buffer, then calls the started procedures in the order they were added, with the input
// and output buffer lists in the same call (interleaved 32-bit float, one buffer per stream). Sample
// times count frames since the device started. AudioDeviceStop, AudioDeviceRemoveIOProc and a set that
// reopens the device return after the last cycle of that procedure has returned; none starts after.
//
// Threads. Every function may be called from any thread but an I/O thread: called from inside an I/O
// procedure each answers kAudioHardwareIllegalOperationError at once. The I/O procedure runs on the
// device's I/O thread (PortAudio's callback thread, or the clock thread of a null or test device), where
// the layer takes no lock, allocates nothing and makes no system call but clock_gettime.
#pragma once

#include "Audio/CoreAudioTypes.h"

typedef UInt32 AudioHardwarePropertyID;
typedef UInt32 AudioDevicePropertyID;
typedef UInt32 AudioDeviceID;
typedef UInt32 AudioStreamID;

enum : AudioDeviceID { kAudioDeviceUnknown = 0 };
enum : AudioStreamID { kAudioStreamUnknown = 0 };

enum : UInt32 { kAudioDevicePropertyChannelMaster = 0 };

// Results
enum : OSStatus {
  kAudioHardwareNoError = 0,
  kAudioHardwareUnspecifiedError = 'what',
  kAudioHardwareUnknownPropertyError = 'who?',
  kAudioHardwareBadPropertySizeError = '!siz',
  kAudioHardwareIllegalOperationError = 'nope',
  kAudioHardwareBadDeviceError = '!dev',
  kAudioHardwareBadStreamError = '!str',
  kAudioDeviceUnsupportedFormatError = '!dat',
  kAudioDevicePermissionsError = '!hog',
};

// Hardware properties
enum : AudioHardwarePropertyID {
  kAudioHardwarePropertyDevices = 'dev#',                    // AudioDeviceID[]
  kAudioHardwarePropertyDefaultInputDevice = 'dIn ',         // AudioDeviceID
  kAudioHardwarePropertyDefaultOutputDevice = 'dOut',        // AudioDeviceID
  kAudioHardwarePropertyDefaultSystemOutputDevice = 'sOut',  // AudioDeviceID
  kAudioHardwarePropertyDeviceForUID = 'duid',               // AudioValueTranslation: CFStringRef -> AudioDeviceID
  kAudioHardwarePropertyRunLoop = 'rnlp',                    // CFRunLoopRef, settable; NULL: the notification thread
};

// Device properties
enum : AudioDevicePropertyID {
  kAudioDevicePropertyDeviceUID = 'uid ',                           // CFStringRef, retained for the caller
  kAudioDevicePropertyDeviceNameCFString = 'lnam',                  // CFStringRef, retained for the caller
  kAudioDevicePropertyStreams = 'stm#',                             // AudioStreamID[] of the side
  kAudioDevicePropertyStreamConfiguration = 'slay',                 // AudioBufferList: channels per stream
  kAudioDevicePropertyStreamFormat = 'sfmt',                        // AudioStreamBasicDescription
  kAudioDevicePropertyStreamFormats = 'sfm#',                       // AudioStreamBasicDescription[]
  kAudioDevicePropertyPlayThru = 'thru',                            // UInt32 per input channel
  kAudioDevicePropertyBufferFrameSize = 'fsiz',                     // UInt32, both sides share it
  kAudioDevicePropertyBufferFrameSizeRange = 'fsz#',                // AudioValueRange
  kAudioDevicePropertyBufferSize = 'bsiz',                          // UInt32 bytes of the side
  kAudioDevicePropertyBufferSizeRange = 'bsz#',                     // AudioValueRange
  kAudioDevicePropertyNominalSampleRate = 'nsrt',                   // Float64
  kAudioDevicePropertyDeviceIsRunning = 'goin',                     // UInt32
  kAudioDevicePropertyDeviceIsAlive = 'livn',                       // UInt32
  kAudioDevicePropertyVolumeScalar = 'volm',                        // listeners only
  kAudioDevicePropertyMute = 'mute',                                // listeners only
  kAudioDevicePropertyDataSources = 'ssc#',                         // UInt32[]
  kAudioDevicePropertyDataSource = 'ssrc',                          // UInt32
  kAudioDevicePropertyDataSourceNameForID = 'sscn',                 // AudioValueTranslation: UInt32 -> C string
  kAudioDevicePropertyDataSourceNameForIDCFString = 'lscn',         // AudioValueTranslation: UInt32 -> CFStringRef
  kAudioDevicePropertyClockSources = 'csc#',                        // UInt32[]
  kAudioDevicePropertyClockSource = 'csrc',                         // UInt32
  kAudioDevicePropertyClockSourceNameForID = 'cscn',                // AudioValueTranslation: UInt32 -> C string
  kAudioDevicePropertyClockSourceNameForIDCFString = 'lcsn',        // AudioValueTranslation: UInt32 -> CFStringRef
};

// Stream properties (AudioStream... calls; kAudioDevicePropertyStreamFormat and ...Formats apply too)
enum : AudioDevicePropertyID {
  kAudioStreamPropertyPhysicalFormat = 'pft ',   // AudioStreamBasicDescription
  kAudioStreamPropertyPhysicalFormats = 'pft#',  // AudioStreamBasicDescription[]
  kAudioStreamPropertyOwningDevice = 'stdv',     // AudioDeviceID
  kAudioStreamPropertyDirection = 'sdir',        // UInt32: 0 output, 1 input
};

typedef OSStatus (*AudioDeviceIOProc)(AudioDeviceID inDevice, const AudioTimeStamp* inNow,
                                      const AudioBufferList* inInputData, const AudioTimeStamp* inInputTime,
                                      AudioBufferList* outOutputData, const AudioTimeStamp* inOutputTime,
                                      void* inClientData);
typedef OSStatus (*AudioHardwarePropertyListenerProc)(AudioHardwarePropertyID inPropertyID, void* inClientData);
typedef OSStatus (*AudioDevicePropertyListenerProc)(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                                    AudioDevicePropertyID inPropertyID, void* inClientData);
typedef OSStatus (*AudioStreamPropertyListenerProc)(AudioStreamID inStream, UInt32 inChannel,
                                                    AudioDevicePropertyID inPropertyID, void* inClientData);

// Hardware. The writable flag is set for kAudioHardwarePropertyRunLoop only.
OSStatus AudioHardwareGetPropertyInfo(AudioHardwarePropertyID inPropertyID, UInt32* outSize, Boolean* outWritable);
OSStatus AudioHardwareGetProperty(AudioHardwarePropertyID inPropertyID, UInt32* ioPropertyDataSize,
                                  void* outPropertyData);
OSStatus AudioHardwareSetProperty(AudioHardwarePropertyID inPropertyID, UInt32 inPropertyDataSize,
                                  const void* inPropertyData);
OSStatus AudioHardwareAddPropertyListener(AudioHardwarePropertyID inPropertyID,
                                          AudioHardwarePropertyListenerProc inProc, void* inClientData);
OSStatus AudioHardwareRemovePropertyListener(AudioHardwarePropertyID inPropertyID,
                                             AudioHardwarePropertyListenerProc inProc);

// Devices. Master properties ignore the channel; kAudioDevicePropertyPlayThru is per channel. inWhen is
// ignored (sets take effect at once).
OSStatus AudioDeviceGetPropertyInfo(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                    AudioDevicePropertyID inPropertyID, UInt32* outSize, Boolean* outWritable);
OSStatus AudioDeviceGetProperty(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                AudioDevicePropertyID inPropertyID, UInt32* ioPropertyDataSize,
                                void* outPropertyData);
OSStatus AudioDeviceSetProperty(AudioDeviceID inDevice, const AudioTimeStamp* inWhen, UInt32 inChannel,
                                Boolean isInput, AudioDevicePropertyID inPropertyID, UInt32 inPropertyDataSize,
                                const void* inPropertyData);
OSStatus AudioDeviceAddPropertyListener(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                        AudioDevicePropertyID inPropertyID, AudioDevicePropertyListenerProc inProc,
                                        void* inClientData);
OSStatus AudioDeviceRemovePropertyListener(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                           AudioDevicePropertyID inPropertyID,
                                           AudioDevicePropertyListenerProc inProc);

// I/O procedures: at most four per device, keyed by the procedure (a second add is
// kAudioHardwareIllegalOperationError). Removal stops the procedure first. Stopping a stopped procedure
// is 0. On a tombstone, removal answers 0.
OSStatus AudioDeviceAddIOProc(AudioDeviceID inDevice, AudioDeviceIOProc inProc, void* inClientData);
OSStatus AudioDeviceRemoveIOProc(AudioDeviceID inDevice, AudioDeviceIOProc inProc);
OSStatus AudioDeviceStart(AudioDeviceID inDevice, AudioDeviceIOProc inProc);
OSStatus AudioDeviceStop(AudioDeviceID inDevice, AudioDeviceIOProc inProc);

// Streams
OSStatus AudioStreamGetPropertyInfo(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inPropertyID,
                                    UInt32* outSize, Boolean* outWritable);
OSStatus AudioStreamGetProperty(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inPropertyID,
                                UInt32* ioPropertyDataSize, void* outPropertyData);
OSStatus AudioStreamSetProperty(AudioStreamID inStream, const AudioTimeStamp* inWhen, UInt32 inChannel,
                                AudioDevicePropertyID inPropertyID, UInt32 inPropertyDataSize,
                                const void* inPropertyData);
OSStatus AudioStreamAddPropertyListener(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inPropertyID,
                                        AudioStreamPropertyListenerProc inProc, void* inClientData);
OSStatus AudioStreamRemovePropertyListener(AudioStreamID inStream, UInt32 inChannel,
                                           AudioDevicePropertyID inPropertyID,
                                           AudioStreamPropertyListenerProc inProc);
