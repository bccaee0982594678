// The properties of an Audio Unit and their records. Global scope, element 0, unless said.
//   ClassInfo 0            CFPropertyListRef: a dictionary "type", "subtype", "manufacturer", "version"
//                          (numbers), "name" (string), "data" (the parameter values as big-endian float32
//                          in list order). Set: the same identity, data of 4 x the parameter count, finite
//                          values; else -10851. Observers are not called.
//   SampleRate 2           Float64, above 0.
//   ParameterList 3        AudioUnitParameterID[], in the unit's order (size 0 for none).
//   ParameterInfo 4        AudioUnitParameterInfo; the element is the parameter ID.
//   StreamFormat 8         AudioStreamBasicDescription: 'lpcm', flags 41 (float, packed, non-interleaved),
//                          4 bytes per packet and frame, 1 frame per packet, 32 bits, 1 or 2 channels as the
//                          unit's configurations allow, rate above 0 (else -10868). Effects take it on the
//                          global scope (both sides) or either side, instruments on output element 0.
//                          Allowed while initialised.
//   Latency 12             Float64 seconds; absent when the unit has none.
//   SupportedNumChannels 13  AUChannelInfo[] (-1: any count; -1 on both sides: the same on both).
//   MaximumFramesPerSlice 14 UInt32, 1156 until set.
//   GetUIComponentList 18  ComponentDescription[] of the unit's views; absent without one.
//   SetRenderCallback 23   AURenderCallbackStruct, input scope, element 0; effects only (else -10879).
//   FactoryPresets 24      CFArrayRef of AUPreset* (the unit's records, valid while it is open); absent
//                          without presets.
//   HostCallbacks 27       HostCallbackInfo; a shorter size is copied as far as it goes. The unit calls the
//                          beat-and-tempo and musical-time callbacks once a render.
//   CurrentPreset 28       AUPreset. Get: the name carries a reference for the caller. Set: a number of 0
//                          or more loads that factory preset, -1 names the current state, others -10851.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "PlugIns/AudioUnits/AUComponent.h"

enum : AudioUnitPropertyID {
  kAudioUnitProperty_ClassInfo = 0,
  kAudioUnitProperty_SampleRate = 2,
  kAudioUnitProperty_ParameterList = 3,
  kAudioUnitProperty_ParameterInfo = 4,
  kAudioUnitProperty_StreamFormat = 8,
  kAudioUnitProperty_Latency = 12,
  kAudioUnitProperty_SupportedNumChannels = 13,
  kAudioUnitProperty_MaximumFramesPerSlice = 14,
  kAudioUnitProperty_GetUIComponentList = 18,
  kAudioUnitProperty_SetRenderCallback = 23,
  kAudioUnitProperty_FactoryPresets = 24,
  kAudioUnitProperty_HostCallbacks = 27,
  kAudioUnitProperty_CurrentPreset = 28,
};

typedef UInt32 AudioUnitParameterUnit;
enum : AudioUnitParameterUnit {
  kAudioUnitParameterUnit_Generic = 0,
  kAudioUnitParameterUnit_Indexed = 1,
  kAudioUnitParameterUnit_Boolean = 2,
  kAudioUnitParameterUnit_Percent = 3,
  kAudioUnitParameterUnit_Seconds = 4,
  kAudioUnitParameterUnit_SampleFrames = 5,
  kAudioUnitParameterUnit_Phase = 6,
  kAudioUnitParameterUnit_Rate = 7,
  kAudioUnitParameterUnit_Hertz = 8,
  kAudioUnitParameterUnit_Cents = 9,
  kAudioUnitParameterUnit_RelativeSemiTones = 10,
  kAudioUnitParameterUnit_MIDINoteNumber = 11,
  kAudioUnitParameterUnit_MIDIController = 12,
  kAudioUnitParameterUnit_Decibels = 13,
  kAudioUnitParameterUnit_LinearGain = 14,
  kAudioUnitParameterUnit_Degrees = 15,
  kAudioUnitParameterUnit_EqualPowerCrossfade = 16,
  kAudioUnitParameterUnit_MixerFaderCurve1 = 17,
  kAudioUnitParameterUnit_Pan = 18,
  kAudioUnitParameterUnit_Meters = 19,
  kAudioUnitParameterUnit_AbsoluteCents = 20,
  kAudioUnitParameterUnit_Octaves = 21,
  kAudioUnitParameterUnit_BPM = 22,
  kAudioUnitParameterUnit_Beats = 23,
  kAudioUnitParameterUnit_Milliseconds = 24,
};

enum : UInt32 {
  kAudioUnitParameterFlag_IsReadable = 1u << 30,
  kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

struct AudioUnitParameterInfo {
  char name[52];  // zero-terminated UTF-8
  AudioUnitParameterUnit unit;
  Float32 minValue;
  Float32 maxValue;
  Float32 defaultValue;
  UInt32 flags;
};

struct AUChannelInfo {
  SInt16 inChannels;
  SInt16 outChannels;
};

struct AURenderCallbackStruct {
  AURenderCallback inputProc;
  void* inputProcRefCon;
};

struct AUPreset {
  SInt32 presetNumber;
  CFStringRef presetName;
};

typedef OSStatus (*HostCallback_GetBeatAndTempo)(void* inHostUserData, Float64* outCurrentBeat,
                                                 Float64* outCurrentTempo);
typedef OSStatus (*HostCallback_GetMusicalTimeLocation)(void* inHostUserData, UInt32* outDeltaSampleOffsetToNextBeat,
                                                        Float32* outTimeSigNumerator, UInt32* outTimeSigDenominator,
                                                        Float64* outCurrentMeasureDownBeat);
typedef OSStatus (*HostCallback_GetTransportState)(void* inHostUserData, Boolean* outIsPlaying,
                                                   Boolean* outTransportStateChanged, Float64* outCurrentSampleInTimeLine,
                                                   Boolean* outIsCycling, Float64* outCycleStartBeat,
                                                   Float64* outCycleEndBeat);

struct HostCallbackInfo {
  void* hostUserData;
  HostCallback_GetBeatAndTempo beatAndTempoProc;
  HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
  HostCallback_GetTransportState transportStateProc;
};
