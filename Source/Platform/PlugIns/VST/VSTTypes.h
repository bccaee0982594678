// The VST 2 binary interface as a hosted plug-in (a Linux shared object) and its host exchange it: the
// records, the callback forms, the effect and host opcodes the program uses, the flags and the codes. C,
// no C++. The records keep the natural LP64 layout; every offset is checked below.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Fixes the memory contract between a plug-in and its host. The entry point takes the host's
// callback and returns an AEffect; requests then go to the plug-in through its dispatcher with an
// eff opcode, and back to the host through the callback with an audioMaster opcode, both in the
// same argument shape. Events, time and editor bounds travel as the other records, by address. The
// checks at the end stop the build when a field moves.
typedef int32_t VstInt32;
// As wide as a pointer, so an argument or result can carry an address: the probe's host returns
// its folder text this way.
typedef intptr_t VstIntPtr;

struct AEffect;

// The opcode decides which of index, value, ptr and opt mean something. A plug-in can call this
// from inside its entry point, before the host has its AEffect.
typedef VstIntPtr (*audioMasterCallback)(struct AEffect* effect, VstInt32 opcode, VstInt32 index,
                                         VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (*AEffectDispatcherProc)(struct AEffect* effect, VstInt32 opcode, VstInt32 index,
                                           VstIntPtr value, void* ptr, float opt);
// inputs and outputs are arrays of channel pointers, each channel holding frames samples.
typedef void (*AEffectProcessProc)(struct AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
typedef void (*AEffectProcessDoubleProc)(struct AEffect* effect, double** inputs, double** outputs,
                                         VstInt32 frames);
typedef void (*AEffectSetParameterProc)(struct AEffect* effect, VstInt32 index, float value);
typedef float (*AEffectGetParameterProc)(struct AEffect* effect, VstInt32 index);
typedef struct AEffect* (*VSTPlugInEntryProc)(audioMasterCallback host);

typedef struct AEffect {
  // Four bytes of padding follow, since the pointer after it is aligned to 8.
  VstInt32 magic;  // kEffectMagic
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // accumulating
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  // Flags end at 60, so padding brings this to 64. VSTHostRegister's handle for generation 1 at
  // index 0 is (1 << 16) | 1 = 0x10001; 0 is no handle, as it decodes to index -1.
  VstIntPtr resvd1;  // the host's: its registration handle
  VstIntPtr resvd2;
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void* object;
  void* user;
  VstInt32 uniqueID;
  VstInt32 version;
  // Overwrites the outputs, where process adds to them; effFlagsCanReplacing announces it.
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;  // never called
  // 136 + 56 = 192, the size asserted below.
  char future[56];
} AEffect;

enum {
  kVstMidiType = 1
};

// The general form: read type first, and only for kVstMidiType treat the record as a VstMidiEvent,
// whose first 16 bytes are the same.
typedef struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;  // of the record less the first 8 bytes
  VstInt32 deltaFrames;
  VstInt32 flags;
  // The MIDI form lays noteLength to reserved2 over these bytes, 16 to 31.
  char data[16];
} VstEvent;

typedef struct VstMidiEvent {
  VstInt32 type;      // kVstMidiType
  VstInt32 byteSize;  // 24
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // Plain char is signed on x86 Linux: a status byte 0x90 reads as -112 until it is cast to an
  // unsigned type.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
} VstMidiEvent;

// Declared with 2 slots; a host allocates 16 + 8 x N bytes for N events.
typedef struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  // numEvents, not the declared 2, bounds this array. Three events take 16 + 3 x 8 = 40 bytes, so
  // copying by sizeof, 32, would lose the third pointer.
  VstEvent* events[2];
} VstEvents;

// Eight doubles, then six 32-bit integers: 64 + 24 = 88 bytes without padding.
typedef struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  VstInt32 flags;
} VstTimeInfo;

typedef struct ERect {
  // The vertical coordinate comes first; width is right - left, height bottom - top.
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
} ERect;

enum {
  // GCC and Clang put the first character in the highest byte, so this is 0x56737450. It is
  // compared as an integer in native byte order, not as four bytes of text.
  kEffectMagic = 'VstP',
  kEffectIdentifyAnswer = 'NvEf',
  // This and the tags after it belong to saved preset and bank data, not to the AEffect record.
  cMagic = 'CcnK',
  fMagic = 'FxCk',
  chunkPresetMagic = 'FPCh',
  bankMagic = 'FxBk',
  chunkBankMagic = 'FBCh'
};

// Test single bits, not the whole word, as a plug-in may set others too. An editor, replacing
// output and a synth together give 1 + 16 + 256 = 0x111.
enum VstAEffectFlags {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanMono = 1 << 3,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8
};

// The numbers are part of the binary interface, gaps included, so they must not be closed up or
// renumbered.
enum AEffectOpcodes {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  // The rate travels in opt, whereas effSetBlockSize takes its frames in value.
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  // value 1 switches processing on, 0 off.
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditDraw = 16,
  effEditMouse = 17,
  effEditKey = 18,
  effEditIdle = 19,
  effEditTop = 20,
  effEditSleep = 21,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effGetProgramNameIndexed = 29,
  effIdle = 53,
  effKeysRequired = 57,
  effEditKeyDown = 59,
  effEditKeyUp = 60
};

// The virtual keys of effEditKeyDown and effEditKeyUp (value), for keys that are no character.
enum VstVirtualKey {
  VKEY_BACK = 1,
  VKEY_TAB = 2,
  VKEY_RETURN = 4,
  VKEY_ESCAPE = 6,
  VKEY_SPACE = 7,
  VKEY_END = 9,
  VKEY_HOME = 10,
  VKEY_LEFT = 11,
  VKEY_UP = 12,
  VKEY_RIGHT = 13,
  VKEY_DOWN = 14,
  VKEY_PAGEUP = 15,
  VKEY_PAGEDOWN = 16,
  VKEY_ENTER = 19,
  VKEY_DELETE = 22
};

// Answers come back as the callback's integer result, so a sample rate loses its fraction and a
// record or text is returned as its address.
enum audioMasterOpcodes {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterIOChanged = 13,
  audioMasterNeedIdle = 14,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetInputLatency = 18,
  audioMasterGetOutputLatency = 19,
  audioMasterGetDirectory = 41,
  audioMasterUpdateDisplay = 42
};

#ifdef __cplusplus
}
#endif

// The layout every plug-in is built against.
#define TPH_VST_OFFSET(record, field, offset) \
  _Static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset)
#ifdef __cplusplus
#undef TPH_VST_OFFSET
// C++ has no _Static_assert keyword, so this form replaces the C one. The arguments are turned
// into text: a failure for flags reads "AEffect.flags at 56".
#define TPH_VST_OFFSET(record, field, offset) \
  static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset)
#endif

TPH_VST_OFFSET(AEffect, magic, 0);
// Holds only with 8-byte pointers; a 32-bit build would put dispatcher at 4 and stop here.
TPH_VST_OFFSET(AEffect, dispatcher, 8);
TPH_VST_OFFSET(AEffect, process, 16);
TPH_VST_OFFSET(AEffect, setParameter, 24);
TPH_VST_OFFSET(AEffect, getParameter, 32);
TPH_VST_OFFSET(AEffect, numPrograms, 40);
TPH_VST_OFFSET(AEffect, numParams, 44);
TPH_VST_OFFSET(AEffect, numInputs, 48);
TPH_VST_OFFSET(AEffect, numOutputs, 52);
TPH_VST_OFFSET(AEffect, flags, 56);
TPH_VST_OFFSET(AEffect, resvd1, 64);
TPH_VST_OFFSET(AEffect, resvd2, 72);
TPH_VST_OFFSET(AEffect, initialDelay, 80);
TPH_VST_OFFSET(AEffect, realQualities, 84);
TPH_VST_OFFSET(AEffect, offQualities, 88);
TPH_VST_OFFSET(AEffect, ioRatio, 92);
TPH_VST_OFFSET(AEffect, object, 96);
TPH_VST_OFFSET(AEffect, user, 104);
TPH_VST_OFFSET(AEffect, uniqueID, 112);
TPH_VST_OFFSET(AEffect, version, 116);
TPH_VST_OFFSET(AEffect, processReplacing, 120);
TPH_VST_OFFSET(AEffect, processDoubleReplacing, 128);
TPH_VST_OFFSET(AEffect, future, 136);
TPH_VST_OFFSET(VstEvent, type, 0);
TPH_VST_OFFSET(VstEvent, byteSize, 4);
TPH_VST_OFFSET(VstEvent, deltaFrames, 8);
TPH_VST_OFFSET(VstEvent, flags, 12);
TPH_VST_OFFSET(VstEvent, data, 16);
TPH_VST_OFFSET(VstMidiEvent, type, 0);
TPH_VST_OFFSET(VstMidiEvent, byteSize, 4);
TPH_VST_OFFSET(VstMidiEvent, deltaFrames, 8);
TPH_VST_OFFSET(VstMidiEvent, flags, 12);
TPH_VST_OFFSET(VstMidiEvent, noteLength, 16);
TPH_VST_OFFSET(VstMidiEvent, noteOffset, 20);
TPH_VST_OFFSET(VstMidiEvent, midiData, 24);
TPH_VST_OFFSET(VstMidiEvent, detune, 28);
TPH_VST_OFFSET(VstMidiEvent, noteOffVelocity, 29);
TPH_VST_OFFSET(VstMidiEvent, reserved1, 30);
TPH_VST_OFFSET(VstMidiEvent, reserved2, 31);
TPH_VST_OFFSET(VstEvents, numEvents, 0);
TPH_VST_OFFSET(VstEvents, reserved, 8);
TPH_VST_OFFSET(VstEvents, events, 16);
TPH_VST_OFFSET(VstTimeInfo, samplePos, 0);
TPH_VST_OFFSET(VstTimeInfo, sampleRate, 8);
TPH_VST_OFFSET(VstTimeInfo, nanoSeconds, 16);
TPH_VST_OFFSET(VstTimeInfo, ppqPos, 24);
TPH_VST_OFFSET(VstTimeInfo, tempo, 32);
TPH_VST_OFFSET(VstTimeInfo, barStartPos, 40);
TPH_VST_OFFSET(VstTimeInfo, cycleStartPos, 48);
TPH_VST_OFFSET(VstTimeInfo, cycleEndPos, 56);
TPH_VST_OFFSET(VstTimeInfo, timeSigNumerator, 64);
TPH_VST_OFFSET(VstTimeInfo, timeSigDenominator, 68);
TPH_VST_OFFSET(VstTimeInfo, smpteOffset, 72);
TPH_VST_OFFSET(VstTimeInfo, smpteFrameRate, 76);
TPH_VST_OFFSET(VstTimeInfo, samplesToNextClock, 80);
TPH_VST_OFFSET(VstTimeInfo, flags, 84);
TPH_VST_OFFSET(ERect, top, 0);
TPH_VST_OFFSET(ERect, left, 2);
TPH_VST_OFFSET(ERect, bottom, 4);
TPH_VST_OFFSET(ERect, right, 6);
#undef TPH_VST_OFFSET

#ifdef __cplusplus
// Sizes catch what offsets miss: a longer future array would move no field, yet change the record.
static_assert(sizeof(AEffect) == 192);
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(sizeof(VstEvents) == 16 + 2 * 8);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(ERect) == 8);
#else
// C before C23 requires the message.
_Static_assert(sizeof(AEffect) == 192, "AEffect size");
_Static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent size");
#endif
