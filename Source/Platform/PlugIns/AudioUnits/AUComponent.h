// Audio Units: components of the types 'aufx' (effect), 'aumf' (music effect: an effect that takes MIDI),
// 'aumu' (music device, an instrument) and 'auvw' (a view), opened through the Component Manager core
// (System/Components.h). An AudioUnit is the ComponentInstance; every call below finds the unit behind it
// and answers badComponentInstance for an unknown or closed one.
//
// Threads: AudioUnitRender (and, inside it, the render callback and the host callbacks) on the render
// thread, allocating nothing and taking no lock; MusicDeviceMIDIEvent and MusicDeviceSysEx (MusicDevice.h)
// on any thread; every other call on the main thread. A unit is known to the render and MIDI calls once a
// main-thread call has reached it (AudioUnitInitialize does), until it is closed; its owner keeps render
// and MIDI calls out while it closes it.
#pragma once

#include "Audio/CoreAudioTypes.h"
#include "System/Components.h"
#include "System/MacTypes.h"

typedef ComponentInstance AudioUnit;
typedef UInt32 AudioUnitPropertyID;
typedef UInt32 AudioUnitScope;
typedef UInt32 AudioUnitElement;
typedef UInt32 AudioUnitParameterID;
typedef Float32 AudioUnitParameterValue;
typedef UInt32 AudioUnitRenderActionFlags;

enum : OSType {
  kAudioUnitType_Effect = 'aufx',
  kAudioUnitType_MusicEffect = 'aumf',
  kAudioUnitType_MusicDevice = 'aumu',
  kAudioUnitCarbonViewComponentType = 'auvw',
};

enum : AudioUnitScope {
  kAudioUnitScope_Global = 0,
  kAudioUnitScope_Input = 1,
  kAudioUnitScope_Output = 2,
};

enum : OSStatus {
  kAudioUnitErr_InvalidProperty = -10879,
  kAudioUnitErr_InvalidParameter = -10878,
  kAudioUnitErr_InvalidElement = -10877,
  kAudioUnitErr_NoConnection = -10876,
  kAudioUnitErr_FailedInitialization = -10875,
  kAudioUnitErr_TooManyFramesToProcess = -10874,
  kAudioUnitErr_FormatNotSupported = -10868,
  kAudioUnitErr_Uninitialized = -10867,
  kAudioUnitErr_InvalidScope = -10866,
  kAudioUnitErr_PropertyNotWritable = -10865,
  kAudioUnitErr_CannotDoInCurrentContext = -10863,
  kAudioUnitErr_InvalidPropertyValue = -10851,
};

// The input a unit pulls during AudioUnitRender: the callback fills the buffers of the list (or points
// them at its own) with that many frames of bus inBusNumber.
typedef OSStatus (*AURenderCallback)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                     const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber, UInt32 inNumberFrames,
                                     AudioBufferList* ioData);

OSStatus AudioUnitInitialize(AudioUnit inUnit);
OSStatus AudioUnitUninitialize(AudioUnit inUnit);
// Either out may be null. A property the unit does not have: -10879.
OSStatus AudioUnitGetPropertyInfo(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable);
// *ioDataSize below the size needed: -50; else the value is written and *ioDataSize set to its size. Core
// Foundation values carry one reference for the caller.
OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
// Bus 0 only (-10877); -10867 before AudioUnitInitialize; more frames than MaximumFramesPerSlice -10874
// (the buffers given are zeroed). Buffers with a null mData get the unit's own (valid until the next
// render); the others are filled. mDataByteSize says what was written. An effect pulls its input through
// its render callback first; the callback's error zeroes the output and is answered.
OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData);
// Clears delay lines and voices (at the start of the next render while initialised).
OSStatus AudioUnitReset(AudioUnit inUnit, AudioUnitScope inScope, AudioUnitElement inElement);
// Global scope, element 0; unknown IDs -10878. Values are held within the parameter's range; values that
// are not finite are refused (-50).
OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue);
OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue, UInt32 inBufferOffset);
