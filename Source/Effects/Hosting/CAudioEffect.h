// The base of every effect the program runs: the built-in effects, the VST 2 plug-in instance and the
// Audio Unit instance. It is a processor of the audio graph (input gains, dry/wet balance, bypass, latency
// lines) and reference-counted, and it defines the one interface the effect slots, the program control
// and the previewers talk to: identity, programs and parameters, opaque state chunks, the hooks of an
// editor of its own, an input and an output buffer set for processing, the output stage, the effect
// commands, presets and banks on disk, and its record in the project file. The base processes nothing:
// a subclass overrides the processor's ProcessAudioBuffers and ends it with FillOutBufferArray.
//
// Commands (DoCommand; a result of 0 or 2398 reaches every GUI under the same number and parameter):
//   129  UInt32*: DoSetCurrentProgram          130  SetParameterMsg*: DoSetParameterValue
//   131  Str255: DoSetProgramName              (129 to 131 without a parameter answer 2397)
//   132  DoLoadDefaultBank                     137  DoEffectIdle
//   133 / 134  CFURLRef: load / save a preset    135 / 136  CFURLRef: load / save a bank
//   (133 to 136 without a URL answer 0 and do nothing); other numbers go to CAudioIOProcessor.
// Notifications the effect sends itself, so that its GUIs hear them: 138 after a chunk replaced its state
// (also what a plug-in sends when it changed its own display), 139 after programs or parameters were
// loaded one by one.
//
// Presets ('AFxP', ".prg") and banks ('AFxB', ".bnk"), creator "Tph+", hold the records of
// CAudioEffectPrg and CAudioEffectBnk followed by what a subclass's DoSavePresetSelf or DoSaveBankSelf
// adds. A file is saved by exchange (CSaveFile): the new contents go to a file beside it, which takes its
// place only once all is written, so a failed save leaves the old file as it was; a file that did not
// exist and whose save failed is removed again. Loading reads the record and the subclass's part whole,
// and refuses a record of another effect (-9377) before anything is applied; a bank applies no more
// programs than the effect has.
//
// Project data: the processor's part, then the effect's own: ID code 'aEff', version, the current
// program (32-bit) and the whole bank as DoSaveBank writes it. Reading refuses another ID code with 5923
// and a newer version with 5925, and reads the bank whole before it applies anything; the stored program
// ends up current. An effect without chunks and without programs or parameters stores a bank of no
// programs.
//
// Threads: ProcessAudioBuffers (the subclass's) and FillOutBufferArray on the render thread; everything
// else on the main thread. The buffer sets and the sample rate change only while the effect is locked,
// and the first Lock waits until the render cycle inside the effect has left; program loads are not
// locked (parameters change one by one while processing goes on).
#pragma once

#include <atomic>

#include "AudioEngine/CAudioIOProcessor.h"
#include "Core/Objects/CReferenceable.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/MacTypes.h"
#include "Toolbox/MacWindows.h"

class CAudioEffectBnk;
class CAudioEffectPrg;
class CSaveFile;
class CXStream;
class LArray;

enum : SInt32 {
  kAudioEffectCmd_SetProgram = 129,
  kAudioEffectCmd_SetParameter = 130,
  kAudioEffectCmd_SetProgramName = 131,
  kAudioEffectCmd_LoadDefaultBank = 132,
  kAudioEffectCmd_LoadPreset = 133,
  kAudioEffectCmd_SavePreset = 134,
  kAudioEffectCmd_LoadBank = 135,
  kAudioEffectCmd_SaveBank = 136,
  kAudioEffectCmd_Idle = 137,
  kAudioEffectMsg_ChunkLoaded = 138,
  kAudioEffectMsg_ProgramsLoaded = 139,
  kAudioEffectMsg_EditorSize = 140
};

enum : UInt32 {
  kAudioEffectTypeCode = 'aEff',     // the project client's ID code and the generator type
  kEffectPresetFileType = 'AFxP',
  kEffectBankFileType = 'AFxB',
  kEffectFileCreator = 'Tph+'
};

// The features GetIfFeatureNeeded is asked about (by the editor before it opens the offline-effect sheet).
enum : SInt16 {
  kEffectFeatureRealTimePreview = 1,
  kEffectFeatureProgramControl = 2
};

// String list 6003 of the effects: item 12 is the name of a program without one ("Untitled").
enum : SInt16 {
  kEffectStringList = 6003,
  kEffectDefaultProgramNameItem = 12
};

// The effect types GetEffectType answers.
enum : SInt16 {
  kEffectTypeInstrument = 1,
  kEffectTypeEffect = 2
};

class CAudioEffect : public CAudioIOProcessor, public CReferenceable {
public:
  // The parameter of command 130.
  struct SetParameterMsg {
    SInt32 index = 0;
    float value = 0.0f;
  };

  // Type 2 (an effect), 44100.0 Hz, no buffers, ID code 'aEff', the project client's version 1.1.
  CAudioEffect();
  // Locks, then frees the buffer sets.
  ~CAudioEffect() override;

  using CAudioIOProcessor::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  // A new rate is stored under the lock and clears the processing history (command 123); the rate already
  // set changes nothing. Always 0.
  SInt16 DoSetSampleRate(UInt32 inSampleRate) override;

  // Identity. What the base does not implement answers 2394 and writes nothing.
  virtual SInt16 GetEffectName(StringPtr outName);
  virtual UInt32 GetEffUniqueID();  // 'xxxx'
  virtual float GetEffVersion();    // 1.0
  virtual SInt16 GetEffectType();
  virtual SInt32 GetRAMMemoryNeeded();
  virtual SInt32 GetNumOfInputs();   // 0
  virtual SInt32 GetNumOfOutputs();  // 0
  virtual Boolean GetIfFeatureNeeded(SInt16 inFeature);  // false
  virtual Boolean UseDefaultBankFile();                  // false
  virtual SInt16 GetDefaultBankFileFSRef(FSRef* outRef);

  // Programs and parameters, numbered from 0.
  virtual SInt32 GetNumOfPrograms();  // 0
  // The list (items of sizeof(Str255)) emptied, then every program's name in order; the first failure of
  // GetProgramName ends it with that code. "nilP" for a missing list.
  virtual SInt16 GetProgramNamesList(LArray* outList);
  virtual SInt16 GetProgramName(SInt32 inIndex, StringPtr outName);
  virtual SInt16 GetProgramName(StringPtr outName);  // of the current program
  virtual SInt32 GetCurrentProgram();                // 0
  virtual SInt32 GetNumOfParameters();               // 0
  virtual float GetParameterValue(SInt32 inIndex);   // 0.0
  virtual SInt16 GetParameterLabel(SInt32 inIndex, StringPtr outLabel);
  virtual SInt16 GetParameterDisplay(SInt32 inIndex, StringPtr outDisplay);
  virtual SInt16 GetParameterName(SInt32 inIndex, StringPtr outName);
  // 0, the IO frame count twice, 1.
  virtual SInt16 GetIOBufferSize(UInt32* outFirst, UInt32* outInFrames, UInt32* outOutFrames, UInt32* outFourth);

  // Chunks: one opaque block of the current program's state (inIsPreset) or of the whole bank's. The
  // block GetChunk gives stays the effect's; callers copy it.
  virtual Boolean AcceptsProgramChunks();  // false
  virtual SInt16 GetChunk(void** outData, Boolean inIsPreset, SInt32* outLength);
  virtual SInt16 SetChunk(const void* inData, Boolean inIsPreset, SInt32 inLength);

  // The editor of the effect's own; the base has none and answers 0 to every call.
  virtual Boolean HasCustomEditor();
  virtual Boolean IsNeedingEditorIdle();  // the editor-open flag
  virtual Boolean IsEditorOpen();
  virtual SInt16 GetEditorRect(Rect* outRect);
  virtual SInt16 GetEditorRect(Rect** outRect);
  virtual SInt16 EditorOpen(WindowRef inWindow);
  // The editor inside a view of the window (its own native child) rather than in the whole window.
  virtual SInt16 EditorOpen(WindowRef inWindow, ControlRef inParentView);
  virtual SInt16 EditorClose();
  virtual SInt16 EditorIdle();
  virtual SInt16 EditorDraw(const Rect& inRect);
  virtual SInt16 EditorActivate();
  virtual SInt16 EditorDeactivate();
  virtual SInt16 EditorMouseClick(Point inWhere);
  virtual SInt16 EditorKeyDownEvent(SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers);
  virtual SInt16 EditorKeyUpEvent(SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers);
  virtual Boolean ItIsLoopCompatible();  // true
  virtual Boolean NeedsKeyStroke();      // false

  virtual float GetSampleRate();

  // The buffer sets: every buffer freed and both counts 0, under the lock.
  virtual void DeallocateAudioBuffers();
  // The old sets freed, then under the lock an input and an output set of inChannels buffers of inFrames
  // zeroed samples. 2395 for 0 frames or channels, -108 when memory is short (after the low-memory alert):
  // then there are no buffers, and the lock count is as before.
  virtual SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels);

  virtual SInt16 DoSetCurrentProgram(UInt32 inIndex);
  virtual SInt16 DoSetProgramName(ConstStr255Param inName);
  virtual SInt16 DoSetParameterValue(SInt32 inIndex, float inValue);

  // Banks and presets. The URL forms save by exchange and load a file whole; the stream forms read or
  // write the record and the subclass's part at the stream's marker; the object forms apply a loaded
  // program or bank.
  virtual SInt16 DoSaveBank(CFURLRef inURL);
  virtual SInt16 DoSaveBank(CXStream* inStream);
  virtual SInt16 DoLoadDefaultBank();
  virtual SInt16 DoLoadBank(CFURLRef inURL);
  virtual SInt16 DoLoadBank(CXStream* inStream);
  // The bank's programs, at most as many as the effect has, each through commands 129, 130 and 131, then
  // the program current before (129) and 139; or its chunk (SetChunk, then 138). -9377 for another
  // effect's bank (nothing changes), -9376 for a bank without programs (silently) or with an empty chunk
  // (after the alert of string list 12011 item 2).
  virtual SInt16 DoLoadBank(CAudioEffectBnk* inBank);
  virtual SInt16 DoSavePreset(CFURLRef inURL);
  virtual SInt16 DoSavePreset(CXStream* inStream);
  virtual SInt16 DoLoadPreset(CFURLRef inURL);
  virtual SInt16 DoLoadPreset(CXStream* inStream);
  // Into the current program, in the form the effect takes: the parameters (130 each, 131 with the name,
  // 129 with the current program, 139) or the chunk (SetChunk, then 138). -9377 for another effect's
  // program; -9376, after the alert of string list 12011 item 2, when the program holds nothing of that
  // form.
  virtual SInt16 DoLoadPreset(CAudioEffectPrg* inProgram);
  // What a subclass adds after the record; the base reads and writes nothing.
  virtual SInt16 DoSaveBankSelf(CXStream* inStream);
  virtual SInt16 DoLoadBankSelf(CXStream* inStream);
  virtual SInt16 DoSavePresetSelf(CXStream* inStream);
  virtual SInt16 DoLoadPresetSelf(CXStream* inStream);
  virtual SInt16 DoEffectIdle();

  // A save of a preset or bank file begun: the file the URL names (made with the type and creator "Tph+"
  // when there is none; outCreated then says so), its save by exchange begun with that type and creator.
  // The caller writes to the save, commits it and releases it.
  virtual SInt16 PrepareDumpFileToSave(CSaveFile** outFile, CFURLRef inURL, UInt32 inFileType, Boolean* outCreated);
  // The file open for reading (a new stream the caller releases). "asrt" when it does not exist.
  virtual SInt16 PrepareDumpFileToLoad(CXStream** outStream, const FSRef* inRef);

  // The output stage (render thread): the wet buffers take the output gains in place (channel 0 alone
  // for one channel, channels 0 and 1 otherwise); then the out buffers receive, or with inAccumulate add,
  // the wet signal for a balance of 1.0 or more, else balance x wet + (1 - balance) x dry with a balance
  // below 0 (or not a number) taken as 0. The dry signal is never scaled by the gains. -10245 when a
  // buffer set or one of its channel buffers is missing.
  SInt16 FillOutBufferArray(float** inDry, float** inWet, float** outBuffers, UInt16 inChannels,
                            UInt32 inFrames, Boolean inAccumulate, float inBalance);

  // The buffer sets (render thread, inside the render cycle, or main thread while locked).
  float** GetInputBuffers() const { return mInputBuffers; }
  float** GetOutputBuffers() const { return mOutputBuffers; }
  UInt32 GetIOChannels() const { return mIOChannels; }
  // Also read from a plug-in's own threads (the host callback's block size), hence atomic.
  UInt32 GetIOFrames() const { return mIOFrames.load(std::memory_order_relaxed); }

protected:
  std::atomic<UInt8> mEditorOpen{0};
  std::atomic<UInt8> mDisplayChanged{0};
  SInt32 mEffectType = kEffectTypeEffect;
  SInt32 mRAMMemoryNeeded = 0;
  std::atomic<float> mSampleRate{44100.0f};
  UInt32 mIOChannels = 0;
  float** mInputBuffers = nullptr;
  float** mOutputBuffers = nullptr;
  std::atomic<UInt32> mIOFrames{0};
  std::atomic<UInt32> mProcessedFrames{0};

private:
  // The URL forms: a preset ('AFxP') or a bank ('AFxB') saved by exchange or loaded whole.
  SInt16 SaveDumpFile(CFURLRef inURL, UInt32 inFileType);
  SInt16 LoadDumpFile(CFURLRef inURL, UInt32 inFileType);
};
