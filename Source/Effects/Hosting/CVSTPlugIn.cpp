/*
 * Runs one VST 2 plug-in: calls go out through the function pointers of its record and come back
 * through a static callback that finds the instance. Callbacks may come on other threads, so
 * requests for later work only raise atomic flags, which the time poll acts on. MIDI packets
 * become events in the input queue; a processing cycle moves them to the work queue and hands them
 * over in one block just before the audio. Closing and queue changes rely on the lock, while
 * rendering and MIDI arrival enter a guard that turns them away when the instance is locked.
 */
#include "Effects/Hosting/CVSTPlugIn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "AudioEngine/CAudioDriverRouter.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFRunLoop.h"
#include "ClassLib/LArray.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "System/TextUtils.h"
#include "Effects/Hosting/MIDIPacketKinds.h"
#include "PlugIns/VST/VSTHost.h"
#include "Toolbox/TBHost.h"

namespace {

// The process's first thread runs the event loop.
bool OnMainThread() noexcept { return CFRunLoopIsMainThread(); }

// The current audio driver's buffer sizes, asked without the alert the router shows when there is none
// (a plug-in asks from any thread).
VstIntPtr DriverBufferSize(bool inInput) {
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  // Without a router or a current driver the latency is answered as 0, and the size getters are
  // not reached.
  if (router == nullptr || router->GetCurrentAudioDriver() == nullptr) return 0;
  return static_cast<VstIntPtr>(inInput ? CAudioDriverRouter::sGetAudioDriverBufferInputSize()
                                        : CAudioDriverRouter::sGetAudioDriverBufferOutputSize());
}

}  // namespace

// The block comes from calloc, so it must go back through free, not delete.
void CVSTPlugIn::FreeBlock::operator()(VstEvents* inBlock) const noexcept { std::free(inBlock); }

// A plug-in may read the time record before a host rate is set, so it starts with usable values:
// at 120 beats a minute and 44100 Hz a beat lasts 22050 frames.
CVSTPlugIn::CVSTPlugIn() {
  mTimeInfo.sampleRate = 44100.0;
  mTimeInfo.tempo = 120.0;
  mTimeInfo.timeSigNumerator = 4;
  mTimeInfo.timeSigDenominator = 4;
}

// The plug-in closes before the queues are freed, because it has been handed pointers to their
// slots. When a derived destructor has closed it already, this call does nothing.
CVSTPlugIn::~CVSTPlugIn() {
  Lock();
  ClosePlugIn();
  FreeEventQueues();
}

// ---------------------------------------------------------------------------------------------------
// The host callback

VstIntPtr CVSTPlugIn::sPlugInAudioMaster(AEffect* inEffect, VstInt32 inOpcode, VstInt32 inIndex, VstIntPtr inValue,
                                         void* inPtr, float inOpt) noexcept {
  // Answered before the lookup, so the version is available even when no instance can be found.
  if (inOpcode == audioMasterVersion) return kVSTHostVersion;
  // An exception must not travel through the plug-in's frames, and leaving this noexcept function
  // would end the program.
  try {
    // Lives until the call returns, so that ClosePlugIn's unregistering can wait for callbacks
    // still inside.
    const VSTHostLookup lookup(inEffect);
    auto* instance = static_cast<CVSTPlugIn*>(lookup.Instance());
    if (instance == nullptr) return 0;
    return instance->PlugInAudioMaster(inOpcode, inIndex, inValue, inPtr, inOpt);
  } catch (...) {
    return 0;
  }
}

// Runs on whatever thread the plug-in calls from, so shared state is passed on through atomics. An
// unknown opcode gets 0, which a plug-in reads as not supported.
VstIntPtr CVSTPlugIn::PlugInAudioMaster(VstInt32 inOpcode, VstInt32 inIndex, VstIntPtr inValue, void*, float) {
  switch (inOpcode) {
    case audioMasterVersion:
      return kVSTHostVersion;
    case audioMasterCurrentId:
      // 0 while the entry is still running, since the record is adopted later.
      return static_cast<VstInt32>(GetEffUniqueID());
    case audioMasterIdle:
      // The pollers run on the main thread only; a call from another thread is answered 1 with
      // nothing done.
      if (OnMainThread()) CTimePoller::DevoteTimeToTimePollers();
      return 1;
    case audioMasterPinConnected:
      // The answer is reversed: 0 means connected. Pins 0 and 1 are connected, pin 2 and up get 1.
      return inIndex == 0 || inIndex == 1 ? 0 : 1;
    case audioMasterWantMidi:
      // Until this is set, SendEventsToPlugIn gathers and sends nothing.
      mWantsMidi.store(true, std::memory_order_release);
      return 1;
    case audioMasterGetTime:
      // The plug-in gets the address of the member itself, so the record must stay in place as
      // long as the instance lives.
      return reinterpret_cast<VstIntPtr>(&mTimeInfo);
    case audioMasterIOChanged:
      return 1;
    case audioMasterNeedIdle:
      mNeedsIdle.store(true, std::memory_order_release);
      return 1;
    case audioMasterSizeWindow:
      // Both sizes are stored before the flag is released, so the poll that takes the flag sees
      // them.
      mRequestedWidth.store(static_cast<float>(inIndex), std::memory_order_relaxed);
      mRequestedHeight.store(static_cast<float>(inValue), std::memory_order_relaxed);
      mSizeRequest.store(true, std::memory_order_release);
      return 1;
    case audioMasterGetSampleRate: {
      // Written as a negation so that a rate that is not a number also falls back to the driver's.
      double rate = mSampleRate.load(std::memory_order_relaxed);
      if (!(rate > 0.0)) rate = CAudioDriverRouter::sGetAudioDriverOutSampleRate();
      // Converting an infinite or oversized value to an integer is undefined, hence the bounds;
      // 44100.0 passes and gives 44100.
      return std::isfinite(rate) && rate > 0.0 && rate < 1.0e9 ? static_cast<VstIntPtr>(rate) : 0;
    }
    case audioMasterGetBlockSize: {
      // No frames means no buffers yet, as during the entry, so the largest block is announced
      // instead.
      const UInt32 frames = GetIOFrames();
      return frames != 0 ? static_cast<VstIntPtr>(frames) : kVSTMaxBlockSize;
    }
    case audioMasterGetInputLatency:
      return DriverBufferSize(true);
    case audioMasterGetOutputLatency:
      return DriverBufferSize(false);
    case audioMasterGetDirectory:
      // Points into the member string, so it holds only until SetPlugInFolder changes that string.
      return mPlugInFolder.empty() ? 0 : reinterpret_cast<VstIntPtr>(mPlugInFolder.c_str());
    case audioMasterUpdateDisplay:
      mDisplayChanged.store(1, std::memory_order_release);
      return 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// Commands, messages and the time poll

SInt16 CVSTPlugIn::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand == kAudioEffectCmd_MidiPacket) {
    // The packet's own result is dropped: the command answers 0 even when the packet was turned
    // away.
    DoMidiPacketToVSTPlugIn(static_cast<const MIDIPacket*>(ioParam));
    return 0;
  }
  return CAudioEffect::DoCommandSelf(inCommand, ioParam);
}

SInt16 CVSTPlugIn::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kVSTPlugInMsg_MidiPacket) {
    DoMidiPacketToVSTPlugIn(static_cast<const MIDIPacket*>(ioParam));
    return 0;
  }
  return CAudioEffect::ListenToMessageFromController(inMessage, ioParam);
}

// The flags raised by callbacks are acted on here. Taking one with an exchange reads and clears it
// in one step, so a request raised just afterwards waits for the next poll instead of being lost.
void CVSTPlugIn::DoTimePoll(EventRecord* inEvent) {
  if (mDisplayChanged.exchange(0, std::memory_order_acq_rel) != 0)
    BroadcastMessageToReceivers(kAudioEffectMsg_ChunkLoaded, nullptr);
  if (mNeedsIdle.load(std::memory_order_acquire)) DoEffectIdle();
  if (mPlugInEditorOpen) EditorIdle();
  // Several requests between two polls become one command carrying the sizes stored last.
  if (mSizeRequest.exchange(false, std::memory_order_acquire)) {
    EditorSizeMsg size;
    size.width = mRequestedWidth.load(std::memory_order_relaxed);
    size.height = mRequestedHeight.load(std::memory_order_relaxed);
    DoCommand(kAudioEffectMsg_EditorSize, &size);
  }
  CAudioEffect::DoTimePoll(inEvent);
}

SInt16 CVSTPlugIn::DoEffectIdle() {
  if (mPlugIn == nullptr || !mNeedsIdle.load(std::memory_order_acquire)) return 0;
  // A plug-in answers 1 to be idled again; another answer ends the idling until it sends
  // audioMasterNeedIdle once more.
  if (Dispatcher(effIdle, 0, 0, nullptr, 0.0f) != 1) mNeedsIdle.store(false, std::memory_order_release);
  return 0;
}

UInt32 CVSTPlugIn::GetEffUniqueID() { return mPlugIn != nullptr ? static_cast<UInt32>(mPlugIn->uniqueID) : 0; }

SInt32 CVSTPlugIn::GetNumOfInputs() { return mPlugIn != nullptr ? mPlugIn->numInputs : 0; }

SInt32 CVSTPlugIn::GetNumOfOutputs() { return mPlugIn != nullptr ? mPlugIn->numOutputs : 0; }

UInt32 CVSTPlugIn::GetIOLatency() {
  // A negative delay counts as none, so the cast cannot turn it into a huge one.
  return mPlugIn != nullptr && mPlugIn->initialDelay > 0 ? static_cast<UInt32>(mPlugIn->initialDelay) : 0;
}

Boolean CVSTPlugIn::CanProcessReplacing() {
  // The flag alone is not enough: the pointer is called directly in the render cycle, so it must
  // be there too.
  return mPlugIn != nullptr && (mPlugIn->flags & effFlagsCanReplacing) != 0 && mPlugIn->processReplacing != nullptr;
}

float CVSTPlugIn::GetEffVersion() { return mPlugIn != nullptr ? static_cast<float>(mPlugIn->version) : 1.0f; }

Boolean CVSTPlugIn::GetIfFeatureNeeded(SInt16 inFeature) {
  if (inFeature == kEffectFeatureRealTimePreview) return true;
  // Program control is needed only when there is at least one program to choose.
  return inFeature == kEffectFeatureProgramControl && GetNumOfPrograms() > 0;
}

// ---------------------------------------------------------------------------------------------------
// Programs, parameters, chunks

namespace {

// A length byte of 3 and the text " - ". The copy takes 4 bytes, leaving out the C terminator.
const unsigned char kNoText[] = "\003 - ";

void SetNoText(StringPtr outText) { std::memcpy(outText, kNoText, sizeof kNoText - 1); }

void SetUntitled(StringPtr outName) {
  // Emptied first, so the name is a valid string even if the lookup writes nothing.
  outName[0] = 0;
  CResourceUtilities::GetStringByID(kEffectStringList, kEffectDefaultProgramNameItem, outName);
}

}  // namespace

// Negative counts become 0. DoSetCurrentProgram casts this to unsigned, where -1 would let every
// index through.
SInt32 CVSTPlugIn::GetNumOfPrograms() { return mPlugIn != nullptr ? std::max(mPlugIn->numPrograms, 0) : 0; }

SInt32 CVSTPlugIn::GetNumOfParameters() { return mPlugIn != nullptr ? std::max(mPlugIn->numParams, 0) : 0; }

// The list never comes back empty on success: a plug-in without programs gives one untitled entry,
// and a program without a name is listed as untitled.
SInt16 CVSTPlugIn::GetProgramNamesList(LArray* outList) {
  if (outList == nullptr || mPlugIn == nullptr) return static_cast<SInt16>(err_NilPointer);
  return CatchAsResult([&]() -> SInt16 {
    outList->RemoveAllItems();
    Str255 name;
    const SInt32 count = GetNumOfPrograms();
    if (count == 0) {
      SetUntitled(name);
      outList->AddItem(name, sizeof(Str255));
    }
    VSTStringBuffer text;
    for (SInt32 index = 0; index < count; ++index) {
      // Cleared each round, so a plug-in that ignores the opcode gives an empty name and not the
      // one before.
      text.Clear();
      Dispatcher(effGetProgramNameIndexed, index, -1, text.Data(), 0.0f);
      text.GetText(name);
      if (name[0] == 0) SetUntitled(name);
      outList->AddItem(name, sizeof(Str255));
    }
    return 0;
  });
}

// The opcode names only the current program, so the wanted one is selected, read and the former
// restored: with 3 current and 7 asked, 7 is set, then 3 again. The untitled name is in place
// first and stays on refusals.
SInt16 CVSTPlugIn::GetProgramName(SInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return kResultMissingObject;
  SetUntitled(outName);
  if (mPlugIn == nullptr) return 0;
  if (inIndex < 0 || inIndex >= GetNumOfPrograms()) return kEffectProgramOutOfRange;
  // Held over the whole switch, so no render cycle plays the program that is selected only for its
  // name.
  const LockGuard lock(*this);
  const VstIntPtr current = Dispatcher(effGetProgram, 0, 0, nullptr, 0.0f);
  Dispatcher(effSetProgram, 0, inIndex, nullptr, 0.0f);
  VSTStringBuffer text;
  Dispatcher(effGetProgramName, 0, 0, text.Data(), 0.0f);
  Dispatcher(effSetProgram, 0, current, nullptr, 0.0f);
  Str255 name;
  text.GetText(name);
  // Length byte and text together: a name of 5 bytes copies 6. An empty answer leaves the untitled
  // name.
  if (name[0] != 0) std::memcpy(outName, name, name[0] + 1u);
  return 0;
}

SInt16 CVSTPlugIn::GetProgramName(StringPtr outName) {
  if (outName == nullptr) return kResultMissingObject;
  SetUntitled(outName);
  if (mPlugIn == nullptr) return 0;
  VSTStringBuffer text;
  Dispatcher(effGetProgramName, 0, 0, text.Data(), 0.0f);
  Str255 name;
  text.GetText(name);
  if (name[0] != 0) std::memcpy(outName, name, name[0] + 1u);
  return 0;
}

SInt32 CVSTPlugIn::GetCurrentProgram() {
  return mPlugIn != nullptr ? static_cast<SInt32>(Dispatcher(effGetProgram, 0, 0, nullptr, 0.0f)) : 0;
}

SInt16 CVSTPlugIn::DoSetCurrentProgram(UInt32 inIndex) {
  if (mPlugIn == nullptr) return kResultMissingObject;
  // With no programs the count is 0 and every index is refused.
  if (inIndex >= static_cast<UInt32>(GetNumOfPrograms())) return kEffectProgramOutOfRange;
  const LockGuard lock(*this);
  Dispatcher(effSetProgram, 0, static_cast<VstIntPtr>(inIndex), nullptr, 0.0f);
  return 0;
}

SInt16 CVSTPlugIn::DoSetProgramName(ConstStr255Param inName) {
  if (mPlugIn == nullptr) return kResultMissingObject;
  if (inName == nullptr) return kResultBadValue;
  char name[kVSTProgramNameRoom] = {};
  // One byte is kept back, so the zeroed buffer always ends in a terminator for the plug-in, which
  // expects a C string.
  const UInt32 length = TextCutLength(inName + 1, inName[0], kVSTProgramNameRoom - 1);
  std::memcpy(name, inName + 1, length);
  Dispatcher(effSetProgramName, 0, 0, name, 0.0f);
  return 0;
}

float CVSTPlugIn::GetParameterValue(SInt32 inIndex) {
  // The range is checked here because the index goes straight to the plug-in's own function.
  if (mPlugIn == nullptr || mPlugIn->getParameter == nullptr || inIndex < 0 || inIndex >= GetNumOfParameters())
    return 0.0f;
  return mPlugIn->getParameter(mPlugIn, inIndex);
}

SInt16 CVSTPlugIn::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (mPlugIn == nullptr) return kResultMissingObject;
  if (inIndex < 0 || inIndex >= GetNumOfParameters()) return kResultParameterOutOfRange;
  // A plug-in without the function is no error: the value is dropped and the answer is 0.
  if (mPlugIn->setParameter != nullptr) mPlugIn->setParameter(mPlugIn, inIndex, inValue);
  return 0;
}

SInt16 CVSTPlugIn::ParameterText(VstInt32 inOpcode, SInt32 inIndex, StringPtr outText) {
  if (outText == nullptr) return kResultMissingObject;
  // Set before the checks, so a refused call still leaves something to show. After an accepted
  // call it is replaced by the plug-in's text, even an empty one.
  SetNoText(outText);
  if (mPlugIn == nullptr) return kResultMissingObject;
  if (inIndex < 0 || inIndex >= GetNumOfParameters()) return kResultParameterOutOfRange;
  VSTStringBuffer text;
  Dispatcher(inOpcode, inIndex, 0, text.Data(), 0.0f);
  text.GetText(outText);
  return 0;
}

SInt16 CVSTPlugIn::GetParameterLabel(SInt32 inIndex, StringPtr outLabel) {
  return ParameterText(effGetParamLabel, inIndex, outLabel);
}

SInt16 CVSTPlugIn::GetParameterDisplay(SInt32 inIndex, StringPtr outDisplay) {
  return ParameterText(effGetParamDisplay, inIndex, outDisplay);
}

SInt16 CVSTPlugIn::GetParameterName(SInt32 inIndex, StringPtr outName) {
  return ParameterText(effGetParamName, inIndex, outName);
}

Boolean CVSTPlugIn::AcceptsProgramChunks() {
  return mPlugIn != nullptr && (mPlugIn->flags & effFlagsProgramChunks) != 0;
}

// The data stays the plug-in's memory, so a caller that needs it later has to copy it. No data is
// not an error: the answer is 0 with a null pointer and length 0, so the length must be looked at
// too.
SInt16 CVSTPlugIn::GetChunk(void** outData, Boolean inIsPreset, SInt32* outLength) {
  if (outLength != nullptr) *outLength = 0;
  if (outData == nullptr || outLength == nullptr) return kResultMissingObject;
  *outData = nullptr;
  if (mPlugIn == nullptr) return kResultMissingObject;
  void* block = nullptr;
  // Index 1 asks for the current program alone, 0 for the whole bank.
  const VstIntPtr length = Dispatcher(effGetChunk, inIsPreset ? 1 : 0, 0, &block, 0.0f);
  if (block == nullptr || length <= 0) return 0;
  if (length > kVSTMaxChunkLength) return kVSTPlugInRefused;
  *outData = block;
  *outLength = static_cast<SInt32>(length);
  return 0;
}

SInt16 CVSTPlugIn::SetChunk(const void* inData, Boolean inIsPreset, SInt32 inLength) {
  if (mPlugIn == nullptr) return kResultMissingObject;
  if (inData == nullptr || inLength <= 0) return kResultEffectNoData;
  // The same limit as in GetChunk, so a chunk obtained there is not refused here for its length.
  if (inLength > kVSTMaxChunkLength) return kVSTPlugInRefused;
  Dispatcher(effSetChunk, inIsPreset ? 1 : 0, inLength, const_cast<void*>(inData), 0.0f);
  return 0;
}

Boolean CVSTPlugIn::NeedsKeyStroke() {
  // The answer is reversed: 0 means keys are wanted, and a plug-in that ignores the opcode answers
  // that as well.
  return mPlugIn != nullptr && Dispatcher(effKeysRequired, 0, 0, nullptr, 0.0f) == 0;
}

// ---------------------------------------------------------------------------------------------------
// The editor

namespace {

// The Mac key codes of keys that are no character, and their virtual keys.
constexpr std::pair<SInt32, VstIntPtr> kVirtualKeys[] = {
    {0x33, VKEY_BACK},   {0x30, VKEY_TAB},    {0x24, VKEY_RETURN},  {0x35, VKEY_ESCAPE},    {0x31, VKEY_SPACE},
    {0x77, VKEY_END},    {0x73, VKEY_HOME},   {0x7B, VKEY_LEFT},    {0x7E, VKEY_UP},        {0x7C, VKEY_RIGHT},
    {0x7D, VKEY_DOWN},   {0x74, VKEY_PAGEUP}, {0x79, VKEY_PAGEDOWN}, {0x4C, VKEY_ENTER},   {0x75, VKEY_DELETE}};

// Code 0x24 gives VKEY_RETURN; a key outside the table gives 0, and only its character then tells
// the plug-in what was pressed.
VstIntPtr VirtualKey(SInt32 inKeyCode) {
  for (const auto& [code, key] : kVirtualKeys)
    if (code == inKeyCode) return key;
  return 0;
}

}  // namespace

bool CVSTPlugIn::EditorsAvailable() const { return TBNativeEditorsAvailable(); }

void* CVSTPlugIn::NativeWindowHandle(WindowRef inWindow) const {
  // An X11 window ID travels in the pointer argument of effEditOpen.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(TBGetNativeWindowHandle(inWindow)));
}

void* CVSTPlugIn::NativeViewHandle(ControlRef inView) const {
  // A handle of 0 becomes a null pointer, which OpenEditorIn refuses.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(TBGetNativeViewHandle(inView)));
}

Boolean CVSTPlugIn::HasCustomEditor() {
  return mPlugIn != nullptr && (mPlugIn->flags & effFlagsHasEditor) != 0 && !mEditorDisabled && EditorsAvailable();
}

Boolean CVSTPlugIn::IsEditorOpen() { return mPlugInEditorOpen; }

// Answers 0 when the call may go ahead. With inOpen both open marks must be set; opening and
// closing pass false and test the state themselves, since they are what changes it.
SInt16 CVSTPlugIn::EditorCallAllowed(bool inOpen) {
  if (mPlugIn == nullptr) return kResultMissingObject;
  if (!HasCustomEditor()) return kVSTEditorRefused;
  if (inOpen && !(mPlugInEditorOpen && mEditorOpen.load(std::memory_order_relaxed) != 0)) return kVSTEditorRefused;
  return 0;
}

SInt16 CVSTPlugIn::GetEditorRect(Rect** outRect) {
  // Cleared before any refusal, so the caller is never left with an old pointer.
  if (outRect != nullptr) *outRect = nullptr;
  if (const SInt16 refused = EditorCallAllowed(false)) return refused;
  if (outRect == nullptr) return kResultMissingObject;
  // The plug-in's rectangle has the layout of a Rect.
  static_assert(sizeof(ERect) == sizeof(Rect) && offsetof(ERect, right) == offsetof(Rect, right));
  ERect* rect = nullptr;
  // The plug-in writes the address of its own rectangle here. It remains the plug-in's, and stays
  // null when the opcode is ignored.
  Dispatcher(effEditGetRect, 0, 0, &rect, 0.0f);
  *outRect = reinterpret_cast<Rect*>(rect);
  return 0;
}

SInt16 CVSTPlugIn::EditorOpen(WindowRef inWindow) {
  if (const SInt16 refused = EditorCallAllowed(false)) return refused;
  if (mPlugInEditorOpen) return kVSTEditorRefused;
  return OpenEditorIn(NativeWindowHandle(inWindow));
}

SInt16 CVSTPlugIn::EditorOpen(WindowRef, ControlRef inParentView) {
  if (const SInt16 refused = EditorCallAllowed(false)) return refused;
  if (mPlugInEditorOpen) return kVSTEditorRefused;
  return OpenEditorIn(NativeViewHandle(inParentView));
}

// The marks are set only after effEditOpen returns, so an idle or draw arriving while the plug-in
// builds its window is refused by EditorCallAllowed.
SInt16 CVSTPlugIn::OpenEditorIn(void* handle) {
  if (handle == nullptr || mPlugInEditorOpen) return kVSTEditorRefused;
  if (mEditorOpeningMark) mEditorOpeningMark(true);
  Dispatcher(effEditOpen, 0, 0, handle, 0.0f);
  if (mEditorOpeningMark) mEditorOpeningMark(false);
  mEditorOpen.store(1, std::memory_order_relaxed);
  mPlugInEditorOpen = true;
  return 0;
}

SInt16 CVSTPlugIn::EditorClose() {
  if (const SInt16 refused = EditorCallAllowed(false)) return refused;
  if (!mPlugInEditorOpen) return kVSTEditorRefused;
  // Lowered before effEditClose, so that calls arriving while the editor is torn down are refused.
  mEditorOpen.store(0, std::memory_order_relaxed);
  mPlugInEditorOpen = false;
  Dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
  return 0;
}

SInt16 CVSTPlugIn::EditorIdle() {
  if (const SInt16 refused = EditorCallAllowed(true)) return refused;
  // Skipped while the instance is locked, for instance during a program switch; the next poll
  // tries again.
  if (IsLocked()) return kVSTEditorRefused;
  // A plug-in may send audioMasterIdle from its idle, which runs the pollers and would lead back
  // here through DoTimePoll.
  const CTimePollerDoTaskDeactivator pollsOff;
  Dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
  return 0;
}

SInt16 CVSTPlugIn::EditorDraw(const Rect& inRect) {
  if (const SInt16 refused = EditorCallAllowed(true)) return refused;
  // The dispatcher takes a writable pointer, so the plug-in gets a copy and the caller's rectangle
  // cannot change.
  Rect rect = inRect;
  Dispatcher(effEditDraw, 0, 0, &rect, 0.0f);
  return 0;
}

SInt16 CVSTPlugIn::EditorActivate() {
  if (const SInt16 refused = EditorCallAllowed(true)) return refused;
  Dispatcher(effEditTop, 0, 0, nullptr, 0.0f);
  return 0;
}

SInt16 CVSTPlugIn::EditorDeactivate() {
  if (const SInt16 refused = EditorCallAllowed(true)) return refused;
  Dispatcher(effEditSleep, 0, 0, nullptr, 0.0f);
  return 0;
}

SInt16 CVSTPlugIn::EditorMouseClick(Point inWhere) {
  if (const SInt16 refused = EditorCallAllowed(true)) return refused;
  // The horizontal position travels as the index and the vertical one as the value.
  Dispatcher(effEditMouse, inWhere.h, inWhere.v, nullptr, 0.0f);
  return 0;
}

// Sends two messages for one event: effEditKey with the bare key code, then the given opcode with
// the character as index, the virtual key as value and the modifiers as the float.
SInt16 CVSTPlugIn::EditorKeyEvent(VstInt32 inOpcode, SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers) {
  if (const SInt16 refused = EditorCallAllowed(true)) return refused;
  Dispatcher(effEditKey, 0, inKeyCode, nullptr, 0.0f);
  Dispatcher(inOpcode, inCharacter, VirtualKey(inKeyCode), nullptr, static_cast<float>(inModifiers));
  return 0;
}

SInt16 CVSTPlugIn::EditorKeyDownEvent(SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers) {
  return EditorKeyEvent(effEditKeyDown, inKeyCode, inCharacter, inModifiers);
}

SInt16 CVSTPlugIn::EditorKeyUpEvent(SInt32 inKeyCode, UInt8 inCharacter, UInt8 inModifiers) {
  return EditorKeyEvent(effEditKeyUp, inKeyCode, inCharacter, inModifiers);
}

// ---------------------------------------------------------------------------------------------------
// On and off, history, processing

SInt16 CVSTPlugIn::DoTurnOn(UInt8 inOn) {
  const bool on = inOn != 0;
  // The base still holds the old state here, so repeating a state sends nothing. When turning on,
  // cycles are refused until the base is updated below, after the plug-in has resumed.
  if (mPlugIn != nullptr && on != static_cast<bool>(IsAudioGeneratorOn())) {
    // Never while the plug-in processes: the render cycle inside has left, the next ones skip.
    const LockGuard lock(*this);
    Dispatcher(effMainsChanged, 0, on ? 1 : 0, nullptr, 0.0f);
  }
  const SInt16 result = CAudioEffect::DoTurnOn(inOn);
  // A plug-in that is off gets no more effIdle until it asks again.
  if (!IsAudioGeneratorOn()) mNeedsIdle.store(false, std::memory_order_release);
  return result;
}

// Switching off and on makes the plug-in drop its tails and delay lines. The rate and block size
// are sent in between, because a plug-in expects them only while it is off.
SInt16 CVSTPlugIn::DoClearProcessorHistorySelf() {
  if (mPlugIn == nullptr || !IsAudioGeneratorOn()) return kResultMissingObject;
  Dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f);
  Dispatcher(effSetSampleRate, 0, 0, nullptr, mSampleRate.load(std::memory_order_relaxed));
  Dispatcher(effSetBlockSize, 0, kVSTMaxBlockSize, nullptr, 0.0f);
  Dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
  return 0;
}

SInt16 CVSTPlugIn::FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                        UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  // Input and output are the same arrays, so the processing has to be able to work in place.
  return ProcessAudioBuffers(inPosition, ioBuffers, ioBuffers, inChannels, inFrames, outFramesDelivered, inMix,
                             inSampleRate, 1);
}

// Copies the input to buffers of its own, fits the channels to the plug-in's counts, sends the
// waiting events, processes, fits the outputs back and mixes with the delayed input. The caller
// reads the delivered count, since fewer frames than asked may be done.
SInt16 CVSTPlugIn::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                       UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float, UInt8) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return 0;
  const RenderCycleGuard cycle(*this);
  // With buffers of 8192 frames a request for 10000 delivers 8192 and answers kResultFewerFrames.
  // Without buffers this is 0 and the cycle is refused.
  const UInt32 frames = std::min(inFrames, GetIOFrames());
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  bool refused = !cycle.Entered() || !IsAudioGeneratorOn() || mPlugIn == nullptr || mInputBuffers == nullptr ||
                 mOutputBuffers == nullptr || mIOChannels < channels || inBuffers == nullptr ||
                 outBuffers == nullptr || channels == 0 || frames == 0;
  for (UInt16 c = 0; !refused && c < channels; ++c) refused = inBuffers[c] == nullptr || outBuffers[c] == nullptr;
  if (refused) {
    // Clears the meters, so a skipped cycle does not leave the last levels standing.
    SetLastVMeterLevels(nullptr, 0, 0);
    return kResultCycleNotProcessed;
  }
  // Counts within 0 ... 128 and buffers for the larger of them: every channel the plug-in is given exists.
  const UInt32 inputs = std::min<UInt32>(static_cast<UInt32>(std::max(mPlugIn->numInputs, 0)), mIOChannels);
  const UInt32 outputs = std::min<UInt32>(static_cast<UInt32>(std::max(mPlugIn->numOutputs, 0)), mIOChannels);
  CNumericalUtilities::CopyBufferArray(inBuffers, mInputBuffers, channels, frames, false);
  // A mono plug-in gets the average of both sides: 0.8 and 0.4 give 0.6, so two full-scale
  // channels do not exceed full scale.
  if (channels == 2 && inputs == 1) {
    for (UInt32 i = 0; i < frames; ++i) mInputBuffers[0][i] = (mInputBuffers[0][i] + mInputBuffers[1][i]) * 0.5f;
  }
  // Inputs the host has no signal for are silenced, or they would repeat old samples: with 2
  // channels and 4 inputs, buffers 2 and 3.
  for (UInt32 c = channels; c < inputs; ++c) std::fill_n(mInputBuffers[c], frames, 0.0f);
  // Must come right before the audio call, as the events belong to the block about to be
  // processed.
  SendEventsToPlugIn();
  // The older process call adds to its output, so the buffers must start at zero. It also leaves
  // silence where the plug-in writes nothing.
  for (UInt32 c = 0; c < mIOChannels; ++c) std::fill_n(mOutputBuffers[c], frames, 0.0f);
  const auto count = static_cast<VstInt32>(frames);
  if (CanProcessReplacing())
    mPlugIn->processReplacing(mPlugIn, mInputBuffers, mOutputBuffers, count);
  else if (mPlugIn->process != nullptr)
    mPlugIn->process(mPlugIn, mInputBuffers, mOutputBuffers, count);
  // A single output is copied to both sides. The other way round, a mono host channel gets the sum
  // of the first two outputs, not halved: 0.3 and 0.2 give 0.5.
  if (channels == 2 && outputs == 1) {
    std::copy_n(mOutputBuffers[0], frames, mOutputBuffers[1]);
  } else if (channels == 1 && outputs > 1) {
    for (UInt32 i = 0; i < frames; ++i) mOutputBuffers[0][i] += mOutputBuffers[1][i];
  }
  // Delays the dry signal by the plug-in's latency so that both line up in the mix. It works in
  // place, so the caller's input is changed from here on.
  ProcessIOLatencyDelay(inBuffers, inBuffers, channels, frames);
  // When called for in-place filling, the input and output arrays are the same, so each dry sample
  // must be read before its place is written.
  FillOutBufferArray(inBuffers, mOutputBuffers, outBuffers, channels, frames, inMix, GetExfBalance());
  if (outFramesDelivered != nullptr) *outFramesDelivered = frames;
  SetLastVMeterLevels(mOutputBuffers, channels, frames);
  return frames < inFrames ? kResultFewerFrames : 0;
}

// A missing plug-in answers 0, which callers cannot tell from a 0 the plug-in gave; those for whom
// it matters test mPlugIn first.
VstIntPtr CVSTPlugIn::Dispatcher(VstInt32 inOpcode, VstInt32 inIndex, VstIntPtr inValue, void* inPtr, float inOpt) {
  if (mPlugIn == nullptr || mPlugIn->dispatcher == nullptr) return 0;
  return mPlugIn->dispatcher(mPlugIn, inOpcode, inIndex, inValue, inPtr, inOpt);
}

// ---------------------------------------------------------------------------------------------------
// The event queues

SInt16 CVSTPlugIn::AllocateVSTMidiEventQueue(UInt32 inCapacity) {
  // Takes and gives back the lock by itself before it is taken again below. A capacity of 0
  // therefore just removes the queues.
  DisposeVSTMidiEventQueue();
  if (inCapacity == 0) return 0;
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    mInputQueue = std::make_unique<CVSTMidiEventQueue>();
    mWorkQueue = std::make_unique<CVSTMidiEventQueue>();
    SInt16 error = mInputQueue->Initialize(inCapacity);
    if (error == noErr) error = mWorkQueue->Initialize(inCapacity);
    if (error != noErr) return error;
    // The record declares two pointers; the block holds inCapacity of them.
    const size_t slots = inCapacity > 2 ? inCapacity : 2;
    // Zeroed, so the block starts with no events and null pointers. For 4096 events the pointers
    // take 32768 bytes after the header on a 64-bit system.
    void* block = std::calloc(1, offsetof(VstEvents, events) + slots * sizeof(VstEvent*));
    ThrowIfNil_(block);
    mEventsBlock.reset(static_cast<VstEvents*>(block));
    mEventsCapacity = inCapacity;
    return noErr;
  });
  // A failure halfway may leave one queue without the other; freeing all of them leaves the
  // instance plainly without queues.
  if (result != noErr) FreeEventQueues();
  return result;
}

void CVSTPlugIn::DisposeVSTMidiEventQueue() {
  // Rendering and MIDI arrival use the queues inside their guard, so the lock is what keeps them
  // out while these are freed.
  const LockGuard lock(*this);
  FreeEventQueues();
}

// Takes no lock: its callers hold it. Afterwards the null pointers make the MIDI methods answer
// kResultMissingObject.
void CVSTPlugIn::FreeEventQueues() {
  mEventsBlock.reset();
  mEventsCapacity = 0;
  mInputQueue.reset();
  mWorkQueue.reset();
}

SInt16 CVSTPlugIn::DoMidiPacketToVSTPlugIn(const MIDIPacket* inPacket) {
  // Keeps the queue from being freed between the test below and the write.
  const RenderCycleGuard inside(*this);
  if (!inside.Entered()) return kResultLockedSkipped;
  if (mInputQueue == nullptr) return kResultMissingObject;
  if (inPacket == nullptr) return kResultQueueNoSlotOrMessage;
  // Other messages are passed over without an error.
  if (!MIDIPacketIsChannelVoice(inPacket)) return 0;
  VstMidiEvent event;
  CVSTMidiEventQueue::InitializeVstMidiEvent(&event);
  // A two-byte message such as C0 05 leaves the third byte 0. The frame offset stays 0 too, so the
  // event takes effect at the start of its block.
  for (UInt32 index = 0; index < 3 && index < inPacket->length; ++index)
    event.midiData[index] = static_cast<char>(inPacket->data[index]);
  // A full queue does not refuse the event but drops the oldest one waiting.
  mInputQueue->WriteMidiPacket(&event);
  return 0;
}

SInt16 CVSTPlugIn::DoPrepareVSTEventsToProcess() {
  const RenderCycleGuard inside(*this);
  // Nothing has been taken yet, so the events stay in the input queue for a later cycle.
  if (!inside.Entered()) return kResultLockedSkipped;
  VstEvents* block = mEventsBlock.get();
  if (mInputQueue == nullptr || mWorkQueue == nullptr || block == nullptr) return kResultMissingObject;
  block->reserved = 0;
  const UInt32 count = mWorkQueue->GatherFrom(*mInputQueue, mEventsCapacity);
  // The work queue's slots from its first on, read position at the first.
  VstMidiEvent* slot = mWorkQueue->GetNextMidiEvent();
  // Only pointers are set, the events stay in their slots. Gathering starts at the first slot and
  // takes at most the capacity, so slot + index never runs past the end; the pointers hold until
  // the next gathering.
  for (UInt32 index = 0; index < count; ++index) block->events[index] = reinterpret_cast<VstEvent*>(slot + index);
  block->numEvents = static_cast<VstInt32>(count);
  return count > 0 ? 0 : kVSTPlugInNoEvents;
}

bool CVSTPlugIn::SendEventsToPlugIn() {
  if (!mWantsMidi.load(std::memory_order_acquire) || DoPrepareVSTEventsToProcess() != 0) return false;
  // The block is used after the preparing method's guard has ended, so the caller's render cycle
  // has to keep the queues alive.
  Dispatcher(effProcessEvents, 0, 0, mEventsBlock.get(), 0.0f);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// A load's steps

SInt16 CVSTPlugIn::Load(const FSSpec*, float) { return kVSTPlugInRefused; }

// The base knows no file format, so it always refuses, but it leaves a cleared description that a
// derived class can fill.
SInt16 CVSTPlugIn::GetPlugInInfo(const FSSpec*, VSTPlugInDescription* outDescription) {
  if (outDescription == nullptr) return static_cast<SInt16>(err_NilPointer);
  std::memset(outDescription, 0, sizeof *outDescription);
  static constexpr char kUntitled[] = "Untitled Plug-in";
  // A length byte of 16, the characters without the C terminator.
  outDescription->name[0] = sizeof kUntitled - 1;
  std::memcpy(outDescription->name + 1, kUntitled, sizeof kUntitled - 1);
  return kVSTPlugInRefused;
}

// Keeps the two copies in step: the atomic one answers audioMasterGetSampleRate, the other is read
// by the plug-in straight from the time record.
void CVSTPlugIn::SetHostSampleRate(float inRate) {
  mSampleRate.store(inRate, std::memory_order_relaxed);
  mTimeInfo.sampleRate = inRate;
}

void CVSTPlugIn::SetPlugInFolder(const std::string& inUTF8Path) { mPlugInFolder = inUTF8Path; }

SInt16 CVSTPlugIn::AdoptPlugIn(AEffect* inPlugIn) {
  if (inPlugIn == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (mPlugIn != nullptr) ClosePlugIn();
  // Registering comes first, because its handle goes into the record's field reserved for the
  // host, where later callbacks find it. When it fails, no plug-in is set.
  mHostHandle = VSTHostRegister(this);
  if (mHostHandle == 0) return kResultSetUpFailed;
  inPlugIn->resvd1 = mHostHandle;
  mPlugIn = inPlugIn;
  mEffectType = (inPlugIn->flags & effFlagsIsSynth) != 0 ? kEffectTypeInstrument : kEffectTypeEffect;
  return 0;
}

// Does nothing without a plug-in, so it can be called again after a close.
void CVSTPlugIn::ClosePlugIn() {
  if (mPlugIn == nullptr) return;
  if (mPlugInEditorOpen) {
    mEditorOpen.store(0, std::memory_order_relaxed);
    mPlugInEditorOpen = false;
    // Sent directly, since EditorClose would refuse if the editor has been disabled in the
    // meantime.
    Dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
  }
  // The plug-in may still call back while closing, so the record and its handle are dropped only
  // afterwards. It usually frees the record here, so nothing may read it after this call.
  Dispatcher(effClose, 0, 0, nullptr, 0.0f);
  mPlugIn = nullptr;
  // A plug-in thread calling back from now on finds no instance; the callbacks in progress have left.
  VSTHostUnregister(mHostHandle);
  mHostHandle = 0;
}
