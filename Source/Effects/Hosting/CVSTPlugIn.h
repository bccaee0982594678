// One VST 2 plug-in (a Linux shared object) seen through the effect interface: its host side. The plug-in
// calls back through sPlugInAudioMaster, which finds the instance through the registration handle the
// record's resvd1 carries (never a raw pointer: a plug-in thread that calls back after its instance was
// closed or destroyed gets 0), and PlugInAudioMaster answers:
//
//   audioMasterVersion           2400 (the host speaks the 2.4 interface), with or without an instance
//   audioMasterCurrentId         the plug-in's unique ID (0 without a plug-in)
//   audioMasterIdle              on the main thread the time-poll receivers get their time; elsewhere
//                                nothing is done. 1
//   audioMasterPinConnected      0 (connected) for pins 0 and 1, 1 for any other; inputs and outputs alike
//   audioMasterWantMidi          from now on the plug-in gets the MIDI events of each cycle. 1
//   audioMasterGetTime           the instance's constant time record: the rate of the load, tempo 120, 4/4,
//                                position 0, no flags (tempo and transport unknown), whatever is asked
//   audioMasterIOChanged         1
//   audioMasterNeedIdle          the next time polls give the plug-in effIdle. 1
//   audioMasterSizeWindow        the editor size asked (width index, height value): command 140 at the
//                                next time poll. 1
//   audioMasterGetSampleRate     the effect's rate, the audio driver's when that is 0 (whole Hz)
//   audioMasterGetBlockSize      the buffer length, 8192 before the buffers exist
//   audioMasterGetInputLatency,  the audio driver's input and output buffer sizes (0 without a driver)
//   audioMasterGetOutputLatency
//   audioMasterGetDirectory      the plug-in's folder as a zero-terminated UTF-8 path (0 when unknown)
//   audioMasterUpdateDisplay     message 138 to the instance's receivers at the next time poll. 1
//   any other opcode             0
// A null or foreign record, or a handle that no longer answers, gets 0 (2400 to audioMasterVersion);
// nothing of the host's ever throws into the plug-in.
//
// MIDI. Packets arrive as message 37870 (from the thread they arrive on, the MIDI thread; nothing is
// broadcast) or as command 110 (main thread, through DoCommand, so that the GUIs hear of it); both hand
// the packet to DoMidiPacketToVSTPlugIn, which writes channel-voice messages into the input queue as VST
// events and ignores every other packet. The render thread gathers at most the queues' capacity of
// waiting events per cycle into the work queue and hands the plug-in the event block pointing at the
// work queue's slots, once the plug-in has asked for MIDI; what is not gathered waits for the next cycle.
//
// Threads: the host callback on any thread (only atomics and the constant time record are written off
// the main thread); MIDI entry on any thread; gathering on the render thread, inside the render cycle;
// everything else on the main thread. The queues and the event block are made and freed under the
// instance's lock, whose first Lock waits for the MIDI entries and render cycles inside the instance.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CVSTMidiEventQueue.h"
#include "Effects/Hosting/VSTPlugInDescription.h"
#include "Files/Files.h"
#include "MIDI/MIDITypes.h"
#include "PlugIns/VST/VSTTypes.h"

enum : SInt32 {
  kAudioEffectCmd_MidiPacket = 110,  // const MIDIPacket*: a packet for the plug-in (main thread)
  kVSTPlugInMsg_MidiPacket = 37870   // const MIDIPacket*: the same from the thread MIDI arrives on
};

enum : SInt16 {
  kVSTEditorRefused = -9372,   // no editor, or not in the state the call needs
  kVSTPlugInNoEvents = -30198,  // no MIDI event gathered for this cycle
  kVSTPlugInRefused = -30200    // no VST plug-in there, it did not load, or a chunk beyond the largest
};
// A parameter index out of range answers kResultParameterOutOfRange; a cycle not processed (off, locked, no
// plug-in, buffers or input) kResultCycleNotProcessed (Core/Errors/ResultCodes.h).

// The events the queues and the event block hold, as a load makes them.
constexpr UInt32 kVSTEventCapacity = 4096;
// The host's version (audioMasterVersion).
constexpr VstIntPtr kVSTHostVersion = 2400;
// audioMasterGetBlockSize before the buffers exist, and the block size a load gives the plug-in.
constexpr VstIntPtr kVSTMaxBlockSize = 8192;

// The largest chunk taken from or given to a plug-in.
constexpr SInt32 kVSTMaxChunkLength = 64 * 1024 * 1024;
// The interface's room for a program name, the zero included.
constexpr UInt32 kVSTProgramNameRoom = 24;

// The parameter of command 140 (kAudioEffectMsg_EditorSize): the editor size the plug-in asked for.
struct EditorSizeMsg {
  float width = 0.0f;
  float height = 0.0f;
};

class CVSTPlugIn : public CAudioEffect {
public:
  // No plug-in, no queues; the time record of 44100 Hz.
  CVSTPlugIn();
  // Locked; the plug-in closed (effClose, its handle unregistered), then the queues freed.
  ~CVSTPlugIn() override;

  // The host callback every plug-in is given (any thread).
  static VstIntPtr sPlugInAudioMaster(AEffect* inEffect, VstInt32 inOpcode, VstInt32 inIndex, VstIntPtr inValue,
                                      void* inPtr, float inOpt) noexcept;
  // The answer to the plug-in (see the table above).
  virtual VstIntPtr PlugInAudioMaster(VstInt32 inOpcode, VstInt32 inIndex, VstIntPtr inValue, void* inPtr,
                                      float inOpt);

  using CAudioEffect::DoCommand;
  // 110 hands the packet to DoMidiPacketToVSTPlugIn; other commands go to the effect.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  // 37870 hands the packet to DoMidiPacketToVSTPlugIn and answers 0; other messages go to the time-poll
  // receiver.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Main thread, 30 Hz, in this order: message 138 to the receivers when the plug-in changed its display;
  // DoEffectIdle when it needs idle time; EditorIdle while its editor is open; command 140 when it asked
  // for an editor size; the generator's own poll.
  void DoTimePoll(EventRecord* inEvent) override;
  // effIdle when the plug-in asked for idle time; an answer other than 1 ends the asking. 0.
  SInt16 DoEffectIdle() override;
  // The plug-in's unique ID; 0 without a plug-in.
  UInt32 GetEffUniqueID() override;
  // The plug-in's channel counts; 0 without a plug-in.
  SInt32 GetNumOfInputs() override;
  SInt32 GetNumOfOutputs() override;
  // The plug-in's own delay in frames (initialDelay); 0 without a plug-in.
  UInt32 GetIOLatency() override;
  // The plug-in's version as a number (1.0 without a plug-in).
  float GetEffVersion() override;
  // Real-time preview always; the program control when the plug-in has programs.
  Boolean GetIfFeatureNeeded(SInt16 inFeature) override;

  // Programs (numbered from 0) and parameters. Without a plug-in: counts 0, values 0.0, texts " - " and
  // -10245. Texts the plug-in writes are read through a buffer of twice the interface's room, to the first
  // zero within 255 bytes (UTF-8, else Mac OS Roman).
  SInt32 GetNumOfPrograms() override;
  SInt32 GetNumOfParameters() override;
  // The list emptied, then every program's name in order (effGetProgramNameIndexed), "Untitled" (string
  // list 6003 item 12) for an empty one; a plug-in without programs lists one "Untitled". "nilP" without
  // a list or a plug-in.
  SInt16 GetProgramNamesList(LArray* outList) override;
  // Under the lock: effGetProgram, effSetProgram (index), effGetProgramName, effSetProgram back. The name
  // is "Untitled" first; 0 without a plug-in; -9378 for an index out of range (nothing sent).
  SInt16 GetProgramName(SInt32 inIndex, StringPtr outName) override;
  // effGetProgramName of the current program.
  SInt16 GetProgramName(StringPtr outName) override;
  SInt32 GetCurrentProgram() override;  // effGetProgram; 0 without a plug-in
  // -9378 for p not below the program count; else effSetProgram under the lock.
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  // effSetProgramName with the name cut at a character boundary to the interface's room of 24 bytes
  // (23 and the zero).
  SInt16 DoSetProgramName(ConstStr255Param inName) override;
  float GetParameterValue(SInt32 inIndex) override;  // 0.0 for an index out of range
  // -9373 for an index out of range (nothing sent).
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  SInt16 GetParameterLabel(SInt32 inIndex, StringPtr outLabel) override;
  SInt16 GetParameterDisplay(SInt32 inIndex, StringPtr outDisplay) override;
  SInt16 GetParameterName(SInt32 inIndex, StringPtr outName) override;

  // Chunks: the plug-in's block (effGetChunk; index 1 for the current program, 0 for the bank), which stays
  // the plug-in's until its next chunk call; a null or empty block is a length of 0 and answer 0; a block
  // above 64 MiB is refused (-30200, length 0). SetChunk passes exactly the bytes given (effSetChunk);
  // none gives -9376, above 64 MiB -30200, nothing sent.
  Boolean AcceptsProgramChunks() override;
  SInt16 GetChunk(void** outData, Boolean inIsPreset, SInt32* outLength) override;
  SInt16 SetChunk(const void* inData, Boolean inIsPreset, SInt32 inLength) override;
  // True when the plug-in answers 0 to effKeysRequired; false without a plug-in.
  Boolean NeedsKeyStroke() override;

  // The plug-in's own editor (main thread). Every call needs a plug-in (else -10245) and an editor it can
  // show (else -9372): the editor flag and a window system that gives native windows. The editor opens in
  // the window's native handle (none: -9372) and not twice; the calls of an open editor answer -9372 while
  // it is closed. Key events follow the interface plug-ins implement: effEditKey (the key code), then
  // effEditKeyDown or effEditKeyUp with the character in index, the virtual key of a key that is no
  // character in value and the modifiers in opt.
  Boolean HasCustomEditor() override;
  Boolean IsEditorOpen() override;
  // The plug-in's rectangle (null or empty: no size yet), which stays the plug-in's.
  SInt16 GetEditorRect(Rect** outRect) override;
  SInt16 EditorOpen(WindowRef inWindow) override;
  // In the view's native child window (a view without one: -9372).
  SInt16 EditorOpen(WindowRef inWindow, ControlRef inParentView) override;
  SInt16 EditorClose() override;
  // effEditIdle with the time poller's task off; -9372 also while the instance is locked.
  SInt16 EditorIdle() override;
  SInt16 EditorDraw(const Rect& inRect) override;
  SInt16 EditorActivate() override;
  SInt16 EditorDeactivate() override;
  SInt16 EditorMouseClick(Point inWhere) override;
  SInt16 EditorKeyDownEvent(SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers) override;
  SInt16 EditorKeyUpEvent(SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers) override;
  // An editor that took the program down while it opened is not offered: HasCustomEditor answers false.
  void SetEditorDisabled(bool inDisabled) { mEditorDisabled = inDisabled; }
  bool IsEditorDisabled() const { return mEditorDisabled; }
  // Called with true just before effEditOpen and with false when it returns (the plug-in database's mark).
  using EditorOpeningMark = std::function<void(bool inOpening)>;
  void SetEditorOpeningMark(EditorOpeningMark inMark) { mEditorOpeningMark = std::move(inMark); }

  // On or off: effMainsChanged (1 or 0, under the lock) when a plug-in is loaded and the state changes;
  // then the processor's own (turning off clears the history); off ends the plug-in's idle time.
  SInt16 DoTurnOn(UInt8 inOn) override;
  // A loaded plug-in that is on: effMainsChanged 0, effSetSampleRate, effSetBlockSize 8192, effMainsChanged
  // 1; else -10245.
  SInt16 DoClearProcessorHistorySelf() override;

  // Render thread. At most the buffer length (8192) of frames, on at most 2 channels: the input copied
  // into the plug-in's input buffers (the mean of both for a plug-in of one input; silence on the inputs
  // the call does not fill), the cycle's events handed over, every output buffer zeroed, then
  // processReplacing, or the accumulating process; a plug-in of one output feeds both channels, a mono
  // call takes the sum of the plug-in's first two outputs, unscaled. Then the caller's input is delayed
  // by the plug-in's latency in place (the dry signal) and mixed with the wet one into the output
  // (CAudioEffect's output stage). 0, or 2405 when the call asked for more frames than were processed;
  // -30199 (meters 0) when the instance is off or locked, has no plug-in or buffers, has fewer buffers
  // than the call's channels, or has no input or output.
  using CAudioEffect::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  // Whether the plug-in processes by replacing its outputs (effFlagsCanReplacing and an entry for it).
  Boolean CanProcessReplacing();

  // Loading a plug-in is the shared-object form's (CVSTMachOPlugIn): this form would load plug-ins kept as
  // code fragments in a file's resources, which the system does not have, and refuses every file (-30200)
  // with nothing loaded.
  virtual SInt16 Load(const FSSpec* inFile, float inSampleRate);
  // What a probe of the file found. This form would read a code-fragment file's description, which the
  // system does not have: the description cleared, "Untitled Plug-in", isValid 0 and -30200.
  virtual SInt16 GetPlugInInfo(const FSSpec* inFile, VSTPlugInDescription* outDescription);

  // The old queues and block freed; then (n > 0), under the lock, the input and the work queue of n events
  // and a block of n event pointers, all null. 0 with n = 0 (no queues); a failure frees what was made and
  // answers its error.
  virtual SInt16 AllocateVSTMidiEventQueue(UInt32 inCapacity);
  // The block and both queues freed, under the lock.
  virtual void DisposeVSTMidiEventQueue();
  // Any thread. A channel-voice packet (status 0x80 to 0xEF) becomes a MIDI event of its first three data
  // bytes (0 past the packet's length) written to the input queue; other packets are ignored. 0 (a full
  // queue drops its oldest event); -24899 for a null packet, -10245 without an input queue, 3290 while the
  // instance is locked (nothing written).
  virtual SInt16 DoMidiPacketToVSTPlugIn(const MIDIPacket* inPacket);
  // Render thread. The block emptied and the work queue rewound, then waiting events moved from the input
  // queue to the work queue, at most the block's capacity, each slot appended to the block. 0 when at
  // least one was gathered, else -30198; -10245 without the queues or the block, 3290 while locked.
  virtual SInt16 DoPrepareVSTEventsToProcess();
  // The plug-in's dispatcher; 0 without a plug-in.
  virtual VstIntPtr Dispatcher(VstInt32 inOpcode, VstInt32 inIndex, VstIntPtr inValue, void* inPtr, float inOpt);
  Boolean IsNeedingIdle() const { return mNeedsIdle.load(std::memory_order_acquire); }
  Boolean IsWantingMidi() const { return mWantsMidi.load(std::memory_order_acquire); }

  AEffect* GetPlugIn() const { return mPlugIn; }
  const VstTimeInfo* GetTimeInfo() const { return &mTimeInfo; }
  // The handle the plug-in's record carries (0 without a plug-in).
  VstIntPtr GetHostHandle() const { return mHostHandle; }
  // The queues and the block (null without them).
  CVSTMidiEventQueue* GetInputEventQueue() const { return mInputQueue.get(); }
  CVSTMidiEventQueue* GetWorkEventQueue() const { return mWorkQueue.get(); }
  VstEvents* GetEventsBlock() const { return mEventsBlock.get(); }

protected:
  // A load's steps. Main thread, before the plug-in's entry is called or under the lock.
  // The effect's rate and the time record's.
  void SetHostSampleRate(float inRate);
  // The folder audioMasterGetDirectory answers.
  void SetPlugInFolder(const std::string& inUTF8Path);
  // The record the entry returned becomes the instance's plug-in (a plug-in held before is closed): the
  // instance is registered with the host table, the record's resvd1 takes the handle, and the effect type
  // is 1 (instrument) for a synth, else 2. "nilP" for null, 2395 when the host table is full.
  SInt16 AdoptPlugIn(AEffect* inPlugIn);
  // effClose once, then the plug-in is forgotten and the handle answers no more.
  void ClosePlugIn();
  // Whether the window system gives native windows a plug-in's editor can open in, and the native handle
  // of a window or of a view (null when it has none), as the Toolbox answers them.
  virtual bool EditorsAvailable() const;
  virtual void* NativeWindowHandle(WindowRef inWindow) const;
  virtual void* NativeViewHandle(ControlRef inView) const;
  // effEditOpen into the handle, once.
  SInt16 OpenEditorIn(void* inHandle);
  // Render thread, inside the cycle: when the plug-in asked for MIDI and events were gathered,
  // effProcessEvents with the block. True when the plug-in was given events.
  bool SendEventsToPlugIn();
  // The generator's render entry: ProcessAudioBuffers in place.
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  void FreeEventQueues();
  // 0 when an editor call may go to the plug-in (open when inOpen), else its code.
  SInt16 EditorCallAllowed(bool inOpen);
  SInt16 EditorKeyEvent(VstInt32 inOpcode, SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers);
  // The text of a parameter the opcode asks for.
  SInt16 ParameterText(VstInt32 inOpcode, SInt32 inIndex, StringPtr outText);

  VstIntPtr mHostHandle = 0;
  AEffect* mPlugIn = nullptr;
  std::unique_ptr<CVSTMidiEventQueue> mInputQueue;
  std::unique_ptr<CVSTMidiEventQueue> mWorkQueue;
  struct FreeBlock {
    void operator()(VstEvents* inBlock) const noexcept;
  };
  std::unique_ptr<VstEvents, FreeBlock> mEventsBlock;
  UInt32 mEventsCapacity = 0;
  std::atomic<bool> mWantsMidi{false};
  std::atomic<bool> mNeedsIdle{false};
  std::atomic<bool> mSizeRequest{false};
  std::atomic<float> mRequestedWidth{0.0f};
  std::atomic<float> mRequestedHeight{0.0f};
  VstTimeInfo mTimeInfo{};
  std::string mPlugInFolder;
  bool mPlugInEditorOpen = false;
  bool mEditorDisabled = false;
  EditorOpeningMark mEditorOpeningMark;
};
