// One Audio Unit seen through the effect interface: an effect ('aufx', 'aumf') or an instrument ('aumu'),
// reached only through the Audio Unit and Component Manager calls. The Audio Unit plug-in manager creates
// and loads it; the effect slot renders through it, sends it MIDI when it is a music device, and shows its
// parameters in the generic parameter window, or the unit's own view when it lists one whose component is
// registered (the view made under a control, or under a window's root, by AudioUnitCarbonViewCreate; its
// component open until EditorClose, which disposes of the view too).
//
// Load (description, rate, type 1 instrument / 2 effect), under the lock: the component matching the
// description is opened (none: the load fails), its name split at the colon ("Vendor: Name" gives "Name"),
// rate and MaximumFramesPerSlice 8192 set, the unit initialised, its IO set up (host callbacks; the stereo
// float format on the global scope for an effect, on output element 0 for an instrument; an effect's render
// callback on input element 0), its parameters, views, programs and latency read. A failure closes the
// unit again and answers -108 when memory is short, else 2415 after the alert of string list 12021 item 1.
//
// Processing (render thread, ProcessAudioBuffers): min(frames, 8192) frames of min(channels, 2) channels; a
// cycle of an instance that is off, locked, without unit or buffers answers -30199 (meters to 0). The input
// is copied (mono adaptations only where the unit's counts differ from the caller's), the unit renders into
// its own buffers with the processed-frame counter as sample time, and pulls the copied input through the
// render callback meanwhile; of its output min(n, mDataByteSize / 4) frames are taken and the rest is
// silence; then the caller's input, delayed by the unit's latency, is mixed with it by the balance.
//
// MIDI (command 110, message 37870: a MIDIPacket*) goes to a music device at once, on the thread that
// delivers it, inside the render cycle guard so that Load and destruction wait for it (command 110 then
// answers 2399, so that nothing is broadcast to the GUIs from the MIDI thread): channel voice as
// MusicDeviceMIDIEvent (status, data 1, data 2, offset 0), real time as (status, 0, 0, 0), system common
// whole as MusicDeviceSysEx; an effect unit ignores MIDI. The musical context callbacks answer -10863 (no
// musical time): beat 0, tempo 0, 4/4, no downbeat.
//
// Parameters: index i is the i-th ID of the unit's global parameter list; values pass linearly between
// the unit's range and 0 ... 1 (0.0 where minimum = maximum). Programs are the unit's factory presets
// (names cut to 31 characters; 63 where the name is read directly); without any, one "Untitled" program
// that changes nothing. Presets and banks are the unit's class info in XML inside the "AuMg" stream:
//   "AuMg", type, subtype, manufacturer (UInt32 each), version 2.1 (float), length L (SInt32), L bytes
// (big-endian; L and the bytes left out for an empty form). Loading refuses another unit's stream (-9377,
// alert 12011 item 1), a newer version (5925), and a length beyond the bytes left (-39) before anything
// changes; property lists the reader refuses give 2402 and leave the unit as it was.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Effects/Hosting/CAudioEffect.h"
#include "MIDI/MIDITypes.h"
#include "PlugIns/AudioUnits/AUComponent.h"
#include "PlugIns/AudioUnits/AudioUnitProperties.h"

enum : SInt32 {
  kAUPlugInCmd_MIDIPacket = 110,     // MIDIPacket*: to the music device
  kAUPlugInMsg_MIDIPacket = 37870,   // the MIDI controller's message: the same
  kAUPlugInMaxFramesPerSlice = 8192  // the most frames one render asks of the unit
};

enum : UInt32 { kAUPresetMagic = 'AuMg' };

class CAUPlugIn : public CAudioEffect {
public:
  CAUPlugIn();
  // Under the lock: the unit uninitialised and closed, then the base.
  ~CAUPlugIn() override;

  using CAudioEffect::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  void DoTimePoll(EventRecord* inEvent) override;
  UInt32 GetIOLatency() override;
  UInt32 GetNumOfFramesOnBufferOut() override;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 DoClearProcessorHistorySelf() override;
  SInt16 DoResetBeforeOffLine() override;

  SInt16 GetEffectName(StringPtr outName) override;
  UInt32 GetEffUniqueID() override;  // the component type
  float GetEffVersion() override;    // 1.0
  SInt32 GetNumOfInputs() override;
  SInt32 GetNumOfOutputs() override;
  Boolean GetIfFeatureNeeded(SInt16 inFeature) override;

  SInt32 GetNumOfPrograms() override;
  SInt16 GetProgramName(SInt32 inIndex, StringPtr outName) override;
  SInt16 GetProgramName(StringPtr outName) override;
  SInt32 GetCurrentProgram() override;
  SInt32 GetNumOfParameters() override;
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 GetParameterLabel(SInt32 inIndex, StringPtr outLabel) override;
  SInt16 GetParameterDisplay(SInt32 inIndex, StringPtr outDisplay) override;
  SInt16 GetParameterName(SInt32 inIndex, StringPtr outName) override;
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  SInt16 DoSetProgramName(ConstStr255Param inName) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;

  Boolean HasCustomEditor() override;
  Boolean IsEditorOpen() override;
  SInt16 GetEditorRect(Rect* outRect) override;
  // The view under the window's root control (none: -30586), as below.
  SInt16 EditorOpen(WindowRef inWindow) override;
  // The view under the control: null "nilP"; no view listed "asrt"; a view opened before closed (its
  // component, and the view itself, so that none is left behind in its window); the view
  // component opened (an error fails) and, with a unit, the view made under the control of its window
  // ("nilP" without one) at 0, 0, offered the control's right and bottom as its size; the view's frame
  // becomes the editor's rectangle. 0 or the code (the component closed again).
  SInt16 EditorOpen(WindowRef inWindow, ControlRef inParentView) override;
  SInt16 EditorClose() override;
  SInt16 EditorIdle() override;
  // Without a view -10245; else the view drawn, enabled or disabled. A click: 0 with a view (the view
  // takes its own events), else -10245.
  SInt16 EditorDraw(const Rect& inRect) override;
  SInt16 EditorActivate() override;
  SInt16 EditorDeactivate() override;
  SInt16 EditorMouseClick(Point inWhere) override;

  // Buffers of 8 x inFrames frames (the base's) and the buffer list of inChannels buffers of inFrames
  // frames with no data; 2397 for zero frames or channels.
  SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels) override;
  void DeallocateAudioBuffers() override;

  using CAudioEffect::DoLoadBank;
  using CAudioEffect::DoLoadPreset;
  using CAudioEffect::DoSaveBank;
  using CAudioEffect::DoSavePreset;
  SInt16 DoSavePreset(CXStream* inStream) override;
  SInt16 DoSaveBank(CXStream* inStream) override;
  SInt16 DoLoadPreset(CXStream* inStream) override;
  SInt16 DoLoadBank(CXStream* inStream) override;
  // The project record as the effect base writes it (its part, 'aEff', the current program), whose bank
  // is the unit's "AuMg" stream: read back through DoLoadBank, the stored program set first.
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 DoSavePresetSelf(CXStream* inStream) override;
  SInt16 DoSaveBankSelf(CXStream* inStream) override;
  SInt16 DoLoadPresetSelf(CXStream* inStream) override;
  SInt16 DoLoadBankSelf(CXStream* inStream) override;

  virtual SInt16 Load(const ComponentDescription* inDescription, float inSampleRate, SInt32 inEffectType);
  virtual float AUParameterValueToLinear(float inValue, SInt32 inIndex);
  virtual float AUParameterValueFromLinear(float inValue, SInt32 inIndex);
  virtual SInt16 SetupAudioUnitParameterIDArray();
  virtual SInt16 SetupAudioUnitNumOfIOChannels();
  virtual SInt16 SetupAudioUnitIO(float inSampleRate);
  virtual SInt16 SetupAudioUnitCustomEditor();
  virtual SInt16 InitializePrgNamesArray(UInt32 inCount);
  virtual SInt16 InitializePrgBank(UInt32 inParameters);
  virtual UInt32 GetAUIOLatency();
  virtual SInt16 GetParameterInfo(SInt32 inIndex, AudioUnitParameterInfo* outInfo);
  virtual UInt32 GetAUNumOfPrograms();
  // The factory preset's name (63 characters at most; 31 with inForProgramList).
  virtual SInt16 GetAUProgramName(SInt32 inIndex, StringPtr outName, Boolean inForProgramList = false);
  virtual SInt16 GetAUProgramName(StringPtr outName);
  virtual float GetAUParameterValue(SInt32 inIndex);
  virtual OSStatus GetBeatAndTempo(Float64* outBeat, Float64* outTempo);
  virtual OSStatus MusicalTimeLocationProc(UInt32* outDeltaToNextBeat, Float32* outNumerator, UInt32* outDenominator,
                                           Float64* outDownBeat);
  virtual SInt16 SetAUCurrentProgram(UInt32 inIndex);
  virtual SInt16 SetAUParameterValue(SInt32 inIndex, float inValue);
  virtual SInt16 DoLoadPresetSelf2(CXStream* inStream);
  virtual OSStatus RenderSource(AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* inTimeStamp,
                                UInt32 inBus, UInt32 inFrames, AudioBufferList* ioData);
  virtual SInt16 DoMidiPacketToAUPlugIn(const MIDIPacket* inPacket);
  // The XML form of the property list into the file the URL names (made when missing); nothing calls it.
  virtual SInt16 WriteMyPropertyListToFile(CFPropertyListRef inList, CFURLRef inURL);

  static OSStatus MyInputCallback(void* inRefCon, AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* inTimeStamp,
                                  UInt32 inBus, UInt32 inFrames, AudioBufferList* ioData);
  static OSStatus DispatchGetBeatAndTempo(void* inRefCon, Float64* outBeat, Float64* outTempo);
  static OSStatus DispatchMusicalTimeLocationProc(void* inRefCon, UInt32* outDeltaToNextBeat, Float32* outNumerator,
                                                  UInt32* outDenominator, Float64* outDownBeat);

  // What the instance holds (main thread).
  AudioUnit GetAudioUnit() const { return mUnit; }
  const ComponentDescription& GetComponentDescription() const { return mDescription; }
  Boolean IsMusicDevice() const { return mIsMusicDevice; }

private:
  // Whether a view the unit names can be put into a window.
  Boolean CanOpenView() const;
  SInt16 LoadSteps(const ComponentDescription* inDescription, float inSampleRate, SInt32 inEffectType);
  void CloseUnit();
  void CloseView();  // the view's component, when open
  SInt16 ReportLoadFailure(SInt16 inResult);
  SInt16 LoadPresetOrBank(CXStream* inStream, bool inBank);
  // The factory presets (a reference for the caller; null and 0 when the unit has none).
  OSStatus CopyFactoryPresets(CFArrayRef* outPresets);

  AURenderCallback mRenderCallback = &CAUPlugIn::MyInputCallback;
  HostCallback_GetBeatAndTempo mBeatAndTempoCallback = &CAUPlugIn::DispatchGetBeatAndTempo;
  HostCallback_GetMusicalTimeLocation mMusicalTimeCallback = &CAUPlugIn::DispatchMusicalTimeLocationProc;
  AudioUnit mUnit = nullptr;
  ComponentDescription mDescription{};
  Str255 mName;
  std::vector<AudioUnitParameterID> mParameterIDs;
  SInt16 mInputChannels = 2;
  SInt16 mOutputChannels = 2;
  std::unique_ptr<UInt8[]> mBufferListBytes;
  AudioBufferList* mBufferList = nullptr;
  float* mRenderInput[2] = {nullptr, nullptr};  // what the render callback hands the unit (render thread)
  AudioTimeStamp mTimeStamp{};
  AudioUnitRenderActionFlags mRenderFlags = 0;
  ComponentDescription mViewDescription{kAudioUnitCarbonViewComponentType, 'gnrc', 'appl', 0, 0};
  Boolean mHasView = false;  // the unit names a view
  Rect mViewBounds{0, 0, 0, 0};
  ComponentInstance mView = nullptr;  // the view's component while the editor is open
  ControlRef mViewControl = nullptr;  // the view (its window's tree owns it)
  std::vector<std::array<UInt8, 32>> mProgramNames;  // Str31 entries
  UInt32 mCurrentProgram = 0;
  UInt32 mLatency = 0;
  Boolean mIsMusicDevice = false;
};
