/*
 * Runs one effect slot: it loads a built-in effect or a VST or AU plug-in through mHost, passes
 * audio through it and saves or restores it with the project. Commands enter at DoCommandSelf; a
 * load goes to DoNewEffect, which empties the slot, has one of the loaders fill it and then
 * connects and turns on the new effect. Loading and disposal hold the slot's lock, while audio and
 * MIDI work inside a render cycle and give up when they cannot enter it. Audio goes from the input
 * through the effect into mBufferA, through the sends into mBufferB when they are active, and then
 * to the output. Buffers must be allocated before the slot can process anything.
 */
#include "AudioEngine/CAudioEffectControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioEffectHost.h"
#include "AudioEngine/CAudioEffectWindow.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Files/Resources/Resources.h"

namespace {

void ThrowIfResult(SInt16 inResult) {
  // Turns a result code into a throw, so that steps inside a CatchAsResult block can stop at the
  // first failure and still come out as a code.
  if (inResult != 0) Throw_(inResult);
}

void SetText(StringPtr outName, const char* inText) {
  // Builds a Pascal string: the length byte, then at most 255 characters. The target must have
  // room for 256 bytes.
  const size_t n = std::min<size_t>(std::strlen(inText), 255);
  outName[0] = static_cast<UInt8>(n);
  std::memcpy(outName + 1, inText, n);
}

// A string-list item over a fallback text: the item when the list has it.
void ListTextOr(SInt16 inList, SInt16 inItem, const char* inFallback, StringPtr outName) {
  SetText(outName, inFallback);
  Str255 item;
  // Emptied first, so an item the list does not have reads as length 0 and the fallback stays.
  item[0] = 0;
  GetIndString(item, inList, inItem);
  if (item[0] != 0) std::memcpy(outName, item, size_t(item[0]) + 1);
}

void Concat(StringPtr ioName, const char* inTail) {
  const size_t tail = std::strlen(inTail);
  // Only as much of the tail is added as the length byte can count. A name of 250 characters has
  // room for 5 more, so " Editor" is cut to " Edit".
  const size_t n = std::min<size_t>(tail, 255 - size_t(ioName[0]));
  std::memcpy(ioName + 1 + ioName[0], inTail, n);
  ioName[0] = static_cast<UInt8>(ioName[0] + n);
}

}  // namespace

CAudioEffectControl::CAudioEffectControl() : mHost(CAudioEffectHost::Make()) {
  mIDCode = kAudioEffectControlTypeCode;
  mProjectVersion = kCAudioEffectControlProjectVers2;
}

CAudioEffectControl::~CAudioEffectControl() {
  // Held to the end of the teardown, so no render cycle gets in while the effect and the buffers
  // go away.
  Lock();
  // Must come before mHost is reset, because the host is what disposes of the effect.
  DoDisposeEffect();
  mHost.reset();
  DeallocateAudioBuffers();
}

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CAudioEffectControl::Initialize(UInt32 inNumOfSends, UInt32 inFrames) {
  SInt16 result = AllocateAudioBuffers(inFrames, 2);
  if (result != 0) return result;
  // The slot works without sends: GetAudioSendsManager is checked for null while processing.
  if (inNumOfSends == 0) return 0;
  result = CatchAsResult([&]() -> SInt16 {
    // Until release() hands it to SetAudioSendsManager, the unique_ptr owns the chain and deletes
    // it if a step throws. The audio buffers allocated above stay in that case.
    auto chain = std::make_unique<CAudioSendsMgr>();
    ThrowIfResult(chain->Initialize(inFrames, inNumOfSends, this));
    UInt8 on = 1;
    ThrowIfResult(chain->DoCommand(kAudioGenCmd_TurnOn, &on));
    SetAudioSendsManager(chain.release());
    return 0;
  });
  if (result != 0) DoErrorDebug("CAudioEffectControl::Initialize FAILED", result);
  return result;
}

SInt16 CAudioEffectControl::AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels) {
  // The old buffers are freed before the arguments are checked, so a call with zero frames leaves
  // the slot without buffers and unable to process.
  if (mFrames != 0) DeallocateAudioBuffers();
  const LockGuard lock(*this);
  if (inFrames == 0 || inChannels == 0) {
    DoErrorDebug("ERROR: TRYING to allocate array with zero length", kResultSetUpFailed);
    return kResultSetUpFailed;
  }
  // Two channels are all a slot processes.
  const UInt32 channels = std::min<UInt32>(inChannels, 2);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    for (UInt32 c = 0; c < channels; ++c) {
      // The trailing () fills the buffers with zeros, so they start silent.
      mBufferA[c].reset(new float[inFrames]());
      mBufferB[c].reset(new float[inFrames]());
    }
    return 0;
  });
  if (result != 0) {
    // An allocation can fail after some buffers were made. All are dropped, so the slot has either
    // a full set or none.
    for (auto& buffer : mBufferA) buffer.reset();
    for (auto& buffer : mBufferB) buffer.reset();
    return result;
  }
  // Set last: ProcessAudioBuffers takes a frame count of 0 to mean that there are no buffers.
  mFrames = inFrames;
  mChannels = channels;
  return 0;
}

SInt16 CAudioEffectControl::DeallocateAudioBuffers() {
  const LockGuard lock(*this);
  for (auto& buffer : mBufferA) buffer.reset();
  for (auto& buffer : mBufferB) buffer.reset();
  mChannels = 0;
  mFrames = 0;
  return 0;
}

UInt32 CAudioEffectControl::GetSampleRateForNewEffect() const {
  // A requested rate of 0 means none was set, and the driver's output rate is used.
  if (mRequestedSampleRate != 0) return mRequestedSampleRate;
  const double rate = CAudioDriverRouter::sGetAudioDriverOutSampleRate();
  // Written with a negation so that NaN is caught as well as zero and negative rates.
  if (!(rate > 0.0)) return 0;
  // Converting a double outside the range of UInt32 is undefined in C++, so large rates are capped
  // first. Fractions are cut off: 44100.5 gives 44100.
  return rate >= 4294967295.0 ? 4294967295u : static_cast<UInt32>(rate);
}

// ---------------------------------------------------------------------------------------------------
// Queries

SInt32 CAudioEffectControl::GetAudioEffectType() const { return mEffectType.load(std::memory_order_relaxed); }
// What the ID means depends on the type: the index for a built-in effect, the plug-in's unique ID
// for VST, the list position for AU. Code that uses it as a position must look at the type first.
SInt32 CAudioEffectControl::GetAudioEffectID() const { return mEffectID; }
Boolean CAudioEffectControl::IsAudioEffectLoaded() const { return mEffect != nullptr; }
SInt32 CAudioEffectControl::GetVMeterMonitorFlag() const { return mVMeterMonitorFlag.load(std::memory_order_relaxed); }

SInt16 CAudioEffectControl::GetAudioEffectName(StringPtr outName) {
  if (outName == nullptr) return kResultMissingObject;
  if (mEffectType.load(std::memory_order_relaxed) == kAudioEffectTypeNone) {
    ListTextOr(kAudioEffectCtrlNamesList, kAudioEffectCtrlNoEffectItem, "No Effect", outName);
    return 0;
  }
  // Shown when the type says there is an effect but the effect or the host is missing. It also
  // remains if the host fails without writing a name.
  SetText(outName, " -");
  if (mEffect == nullptr || mHost == nullptr) return 0;
  return mHost->GetEffectName(mEffect, outName);
}

CFStringRef CAudioEffectControl::GetAudioEffectName() {
  Str255 name;
  if (GetAudioEffectName(name) != 0) return nullptr;
  // By the Core Foundation create rule the caller owns the string and must release it.
  return CFStringCreateWithPascalString(kCFAllocatorDefault, name, kCFStringEncodingMacRoman);
}

UInt32 CAudioEffectControl::GetNumOfVSTEffects() {
  // These list queries need only the host, not a loaded effect. Without a host, counts are 0,
  // lookups are false and names fail with kResultMissingObject.
  return mHost ? mHost->GetNumOfPlugIns(kPlugInFamilyVST, kPlugInListEffects) : 0;
}
UInt32 CAudioEffectControl::GetNumOfAUEffects() {
  return mHost ? mHost->GetNumOfPlugIns(kPlugInFamilyAU, kPlugInListEffects) : 0;
}
SInt16 CAudioEffectControl::GetVSTEffectName(UInt32 inPosition, StringPtr outName) {
  return mHost ? mHost->GetPlugInName(kPlugInFamilyVST, kPlugInListEffects, inPosition, outName) : SInt16(kResultMissingObject);
}
SInt16 CAudioEffectControl::GetVSTSynthName(UInt32 inPosition, StringPtr outName) {
  return mHost ? mHost->GetPlugInName(kPlugInFamilyVST, kPlugInListInstruments, inPosition, outName)
               : SInt16(kResultMissingObject);
}
SInt16 CAudioEffectControl::GetAUEffectName(UInt32 inPosition, StringPtr outName) {
  return mHost ? mHost->GetPlugInName(kPlugInFamilyAU, kPlugInListEffects, inPosition, outName) : SInt16(kResultMissingObject);
}
SInt16 CAudioEffectControl::GetAUSynthName(UInt32 inPosition, StringPtr outName) {
  return mHost ? mHost->GetPlugInName(kPlugInFamilyAU, kPlugInListInstruments, inPosition, outName)
               : SInt16(kResultMissingObject);
}
Boolean CAudioEffectControl::GetVSTIndexByUniqueID(SInt16 inList, SInt32 inUniqueID, SInt32* outPosition) {
  return mHost ? mHost->GetVSTIndexByUniqueID(inList, inUniqueID, outPosition) : false;
}
Boolean CAudioEffectControl::GetAUIndexByUniqueID(SInt16 inList, const ComponentDescription& inDescription,
                                                  SInt32* outPosition) {
  return mHost ? mHost->GetAUIndexByUniqueID(inList, inDescription, outPosition) : false;
}
SInt16 CAudioEffectControl::GetAUUniqueIDByIndex(SInt16 inList, UInt32 inPosition,
                                                 ComponentDescription* outDescription) {
  return mHost ? mHost->GetAUUniqueIDByIndex(inList, inPosition, outDescription) : SInt16(kResultMissingObject);
}
Boolean CAudioEffectControl::GetVSTEffxIndex(SInt32* outPosition) {
  if (GetAudioEffectType() != kAudioEffectTypeVSTEffect) return false;
  // A VST slot remembers the unique ID, so its place in the current list has to be looked up each
  // time. For another type the answer is false and outPosition is left untouched.
  return GetVSTIndexByUniqueID(kPlugInListEffects, mEffectID, outPosition);
}
Boolean CAudioEffectControl::GetVSTInstIndex(SInt32* outPosition) {
  if (GetAudioEffectType() != kAudioEffectTypeVSTInstrument) return false;
  return GetVSTIndexByUniqueID(kPlugInListInstruments, mEffectID, outPosition);
}

SInt32 CAudioEffectControl::GetNumOfPrograms() {
  return mEffect != nullptr && mHost ? mHost->GetNumOfPrograms(mEffect) : 0;
}
SInt32 CAudioEffectControl::GetCurrentProgram() {
  return mEffect != nullptr && mHost ? mHost->GetCurrentProgram(mEffect) : 0;
}
SInt16 CAudioEffectControl::GetProgramName(SInt32 inIndex, StringPtr outName) {
  if (mEffect != nullptr && mHost) return mHost->GetProgramName(mEffect, inIndex, outName);
  // With nothing loaded the index has no meaning, so the overload below supplies the substitute
  // name.
  return GetProgramName(outName);
}
SInt16 CAudioEffectControl::GetProgramName(StringPtr outName) {
  if (mEffect != nullptr && mHost) return mHost->GetProgramName(mEffect, outName);
  if (outName != nullptr) {
    Str255 item;
    item[0] = 0;
    GetIndString(item, kAudioEffectCtrlNamesList, kAudioEffectCtrlUntitledItem);
    // The name is filled in for display, yet the result below is still an error, so callers must
    // not take a filled name for success. When the list has no such item, outName keeps what it
    // held.
    if (item[0] != 0) std::memcpy(outName, item, size_t(item[0]) + 1);
  }
  return kResultMissingObject;
}
SInt16 CAudioEffectControl::GetProgramNamesList(LArray* outList) {
  return mEffect != nullptr && mHost ? mHost->GetProgramNamesList(mEffect, outList) : SInt16(kResultMissingObject);
}
UInt32 CAudioEffectControl::GetIOLatency() { return mEffect != nullptr ? mEffect->GetIOLatency() : 0; }

float CAudioEffectControl::GetEffectInputChannelGain(SInt16 inChannel) const {
  return mEffect != nullptr ? mEffect->GetInputChannelGain(inChannel) : 0.0f;
}

void CAudioEffectControl::GetPrecEffectChannelGain(float* outLeft, float* outRight) const {
  // The gains are read one by one, so a change between the two reads can show up in only one of
  // them.
  if (outLeft != nullptr) *outLeft = mPrecLeftGain.load(std::memory_order_relaxed);
  if (outRight != nullptr) *outRight = mPrecRightGain.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------
// Loading and emptying

SInt16 CAudioEffectControl::FamilyOf(SInt32 inType) {
  switch (inType) {
    case kAudioEffectTypeVSTEffect:
    case kAudioEffectTypeVSTInstrument:
      return kPlugInFamilyVST;
    case kAudioEffectTypeAUEffect:
    case kAudioEffectTypeAUInstrument:
      return kPlugInFamilyAU;
    default:
      // Built-in effects and an empty slot belong to no plug-in family. DoDisposeEffect passes
      // this -1 to the host for a built-in effect, and the MIDI path uses it to turn packets away.
      return -1;
  }
}

// Loads the requested effect, or empties the slot for any type not listed. The loaders and
// DoDisposeEffect take the lock again inside this one, so the lock has to allow nesting on the
// same thread. A failure leaves the slot empty and its code is returned.
SInt16 CAudioEffectControl::DoNewEffect(const NewEffectMsg& inEffect) {
  const LockGuard lock(*this);  // the render thread skips the slot while its effect changes
  SInt16 result = 0;
  switch (inEffect.effectType) {
    case kAudioEffectTypeIntEffect:
      result = DoNewIntEffect(inEffect.effectID);
      break;
    case kAudioEffectTypeVSTEffect:
    case kAudioEffectTypeVSTInstrument:
      result = DoNewVSTPlugIn(inEffect.effectID, inEffect.effectType == kAudioEffectTypeVSTInstrument);
      break;
    case kAudioEffectTypeAUEffect:
    case kAudioEffectTypeAUInstrument:
      result = DoNewAUPlugIn(inEffect.effectID, inEffect.effectType == kAudioEffectTypeAUInstrument);
      break;
    default:
      result = DoDisposeEffect();
      break;
  }
  if (result != 0) {
    // 2415: the manager has shown its alert already
    if (result != kResultErrorShown && !DoErrorByCode(result, false))
      DoErrorByID(kAudioEffectCtrlMessagesList, kAudioEffectCtrlLoadFailedItem, result, false);
    DoDisposeEffect();
  }
  // Also reached with result 0: a request for no effect, or a plug-in family that has no manager,
  // ends without an effect and without an alert.
  if (mEffect == nullptr) {
    if (IsAudioGeneratorOn()) {
      UInt8 off = 0;
      DoCommand(kAudioGenCmd_TurnOn, &off);
    }
  } else {
    // This registration and the one with the time poller are undone in DoDisposeEffect; a change
    // to one side needs the matching change on the other.
    mEffect->AddReceiver(this);
    double balance = 1.0;
    // Sent to the slot and not to the effect, because DoCommandSelf passes the balance on to the
    // effect and then applies it to the slot.
    DoCommand(kAudioProcCmd_SetBalance, &balance);
    CTimePoller::AddReceiverToTimePoller(mEffect);
    UInt8 on = 1;
    // The effect is turned on directly because the next line is skipped when the slot is already
    // on, and DoTurnOn would then not reach the effect.
    mEffect->DoCommand(kAudioGenCmd_TurnOn, &on);
    if (!IsAudioGeneratorOn()) DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  // TakeWindow only remembers the receiver; it is added here, once the effect is connected.
  // DeleteWindow removes it.
  if (mWindow != nullptr && mWindowReceiver != nullptr) AddReceiver(mWindowReceiver);
  return result;
}

// Takes the effect out of use step by step: sound off, editor closed, receivers removed, pointer
// and type cleared, and only then is the effect disposed of. It can be called on an empty slot,
// where it only clears the window, the type and the ID.
SInt16 CAudioEffectControl::DoDisposeEffect() {
  const LockGuard lock(*this);
  if (IsAudioGeneratorOn()) {
    UInt8 off = 0;
    DoCommand(kAudioGenCmd_TurnOn, &off);
  }
  if (mEffect != nullptr) {
    if (mWindow != nullptr && mWindow->IsVisible()) mWindow->Close();
    CAudioIOProcessor* effect = mEffect;
    // Read before the type is cleared below, since the host needs the family to dispose of the
    // effect.
    const SInt16 family = FamilyOf(GetAudioEffectType());
    if (mHost) mHost->EditorClose(effect);
    UInt8 off = 0;
    // The slot's own switch passes this on only when the slot was on, so the effect is turned off
    // again here for the other case.
    effect->DoCommand(kAudioGenCmd_TurnOn, &off);
    // The gains are cleared only when there was an effect to remove. ReadProjectData relies on
    // this: it sets them on an empty slot and then loads, and the disposal inside that load leaves
    // them alone.
    mPrecLeftGain.store(0.0f, std::memory_order_relaxed);
    mPrecRightGain.store(0.0f, std::memory_order_relaxed);
    effect->RemoveReceiver(this);
    CTimePoller::RemoveReceiverToTimePoller(effect);
    // Cleared before the host disposes of the effect, so the member does not point at a destroyed
    // object; the local copy serves for the disposal.
    mEffect = nullptr;
    // The MIDI delivery reads the type: no packet reaches the effect on its way out.
    mEffectType.store(kAudioEffectTypeNone, std::memory_order_release);
    if (mHost) mHost->DisposeEffect(family, effect);
  }
  DeleteWindow();
  // Repeated for an empty slot, where the block above is skipped.
  mEffectType.store(kAudioEffectTypeNone, std::memory_order_release);
  mEffectID = 0;
  return 0;
}

// The slot owns mWindow although it is a plain pointer, and DeleteWindow deletes it. Null is
// allowed and just removes the old window.
void CAudioEffectControl::TakeWindow(std::unique_ptr<CAudioEffectWindow> inWindow) {
  DeleteWindow();
  mWindow = inWindow.release();
  mWindowReceiver = mWindow != nullptr ? mWindow->GetReceiverPart() : nullptr;
}

void CAudioEffectControl::DeleteWindow() {
  CAudioEffectWindow* window = mWindow;
  // The pointer is kept in a local because removing the receiver runs RemoveReceiverSelf, which
  // clears both window members.
  mWindow = nullptr;
  if (mWindowReceiver != nullptr) RemoveReceiver(mWindowReceiver);
  mWindowReceiver = nullptr;
  delete window;
}

void CAudioEffectControl::RemoveReceiverSelf(CReceiver* inReceiver) {
  // The window's receiver leaving the slot: the window is going away.
  if (inReceiver != nullptr && inReceiver == mWindowReceiver) {
    // Forgotten and not deleted: when the window is destroyed from outside, this keeps
    // DeleteWindow from deleting it a second time.
    mWindow = nullptr;
    mWindowReceiver = nullptr;
  }
  CAudioIOProcessor::RemoveReceiverSelf(inReceiver);
}

SInt16 CAudioEffectControl::DoNewIntEffect(SInt32 inIndex) {
  // The old effect goes before the new one is made, so a failed load does not bring it back.
  DoDisposeEffect();
  const UInt32 rate = GetSampleRateForNewEffect();
  if (!mHost) return kAudioEffectCtrlNoIntEffect;
  CAudioIOProcessor* effect = nullptr;
  std::unique_ptr<CAudioEffectWindow> window;
  SInt16 result = mHost->NewIntEffect(inIndex, rate, &effect, &window);
  // A host that reports success but gives no effect is turned into an error, so that DoNewEffect
  // shows its alert.
  if (result != 0 || effect == nullptr) return result != 0 ? result : SInt16(memFullErr);
  const LockGuard lock(*this);
  // Must be set before the default bank is loaded, because DoLoadDefaultBank works on mEffect.
  mEffect = effect;
  TakeWindow(std::move(window));
  result = DoLoadDefaultBank();
  (void)result;  // a missing default bank leaves the effect's own programs
  // Stored after mEffect with release order; the MIDI path reads it with acquire and so finds the
  // effect that belongs to the type.
  mEffectType.store(kAudioEffectTypeIntEffect, std::memory_order_release);
  mEffectID = inIndex;
  return 0;
}

SInt16 CAudioEffectControl::DoNewVSTPlugIn(SInt32 inPosition, Boolean inInstrument) {
  return DoNewPlugIn(kPlugInFamilyVST, inPosition, inInstrument);
}

SInt16 CAudioEffectControl::DoNewAUPlugIn(SInt32 inPosition, Boolean inInstrument) {
  return DoNewPlugIn(kPlugInFamilyAU, inPosition, inInstrument);
}

SInt16 CAudioEffectControl::DoNewPlugIn(SInt16 inFamily, SInt32 inPosition, Boolean inInstrument) {
  DoDisposeEffect();
  const UInt32 rate = GetSampleRateForNewEffect();
  // Counts as success with an empty slot, so the user gets no alert; DoNewEffect then only makes
  // sure that the slot is off.
  if (!mHost || !mHost->HasPlugInManager(inFamily)) return 0;
  const SInt16 list = inInstrument ? kPlugInListInstruments : kPlugInListEffects;
  // Negative positions become 0; cast directly, -1 would become 4294967295.
  const UInt32 position = inPosition > 0 ? UInt32(inPosition) : 0;
  CAudioIOProcessor* effect = mHost->NewPlugIn(inFamily, list, position, float(rate));
  if (effect == nullptr) return kResultErrorShown;
  Str255 name;
  name[0] = 0;
  SInt32 id = inPosition;
  SInt16 result = mHost->GetPlugInName(inFamily, list, position, name);
  // For VST the position in id is replaced by the unique ID, and AU keeps the position. A VST
  // plug-in at position 3 with unique ID 5000 is remembered as 5000, an AU at position 3 as 3.
  if (result == 0 && inFamily == kPlugInFamilyVST) result = mHost->GetVSTUniqueIDByIndex(list, position, &id);
  std::unique_ptr<CAudioEffectWindow> window;
  if (result == 0) {
    // Making the window may throw. Caught here, it becomes a code and the effect can still be
    // disposed of below.
    result = CatchAsResult([&]() -> SInt16 {
      window = mHost->NewPlugInWindow(inFamily, effect);
      return 0;
    });
  }
  if (result != 0) {
    // The effect is not in mEffect yet, so DoDisposeEffect would not find it, and it has to be
    // given back here.
    mHost->DisposeEffect(inFamily, effect);
    return result;
  }
  const LockGuard lock(*this);
  mEffect = effect;
  // A plug-in without a window is accepted; the slot then has no editor to open.
  if (window != nullptr) {
    // A plug-in named "Echo" gets the window title "Echo Editor".
    Concat(name, " Editor");
    window->SetDescriptor(name);
    if (CManagerGUI* gui = window->GetGUIPart()) gui->SetManager(effect);
  }
  // Comes after the title and the GUI binding, because the move leaves the local pointer empty.
  TakeWindow(std::move(window));
  const SInt32 type = inFamily == kPlugInFamilyVST
                          ? (inInstrument ? kAudioEffectTypeVSTInstrument : kAudioEffectTypeVSTEffect)
                          : (inInstrument ? kAudioEffectTypeAUInstrument : kAudioEffectTypeAUEffect);
  mEffectID = id;
  // Stored last with release order, so a thread that sees the plug-in's type also sees its effect
  // and ID.
  mEffectType.store(type, std::memory_order_release);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Programs, windows, gains and flags

SInt16 CAudioEffectControl::DoSetProgram(UInt32 inIndex) {
  if (mEffect == nullptr) return kResultOtherEffect;
  // The slot is a receiver of its effect, so receiving is paused while the command runs and the
  // effect's own notices do not come back to it. StartReceiving has to follow on every path.
  StopReceiving();
  const SInt16 result = mEffect->DoCommand(129, &inIndex);
  StartReceiving();
  return result;
}

SInt16 CAudioEffectControl::DoSetProgramName(ConstStr255Param inName) {
  if (mEffect == nullptr) return kResultOtherEffect;
  StopReceiving();
  // DoCommand takes a plain void pointer, so the const of the name has to be cast away for the
  // call.
  const SInt16 result = mEffect->DoCommand(131, const_cast<unsigned char*>(inName));
  StartReceiving();
  return result;
}

SInt16 CAudioEffectControl::DoLoadDefaultBank() {
  if (mEffect == nullptr) return kResultOtherEffect;
  mEffect->DoCommand(132, nullptr);
  // Sent whether or not the bank could be loaded, and the result of command 132 is dropped; with
  // an effect present the answer is 0.
  BroadcastMessageToGUI(kAudioEffectCtrlMsg_ProgramsChanged, nullptr, 0, true);
  return 0;
}

SInt16 CAudioEffectControl::DoOpenEditWnd() {
  if (mWindow == nullptr) return 0;
  if (!mWindow->IsVisible()) mWindow->Show();
  // Done for a window that is already open too, so asking for the editor again selects it.
  mWindow->Select();
  return 0;
}

SInt16 CAudioEffectControl::DoCloseEditWnd() {
  if (mWindow != nullptr && mWindow->IsVisible()) mWindow->Close();
  return 0;
}

SInt16 CAudioEffectControl::DoSetPrecEffectChannelGain(const SetGainMsg* inGain, SInt16 inChannel) {
  if (inGain == nullptr) return kResultBadValue;
  // NaN and infinities are refused before they reach the stored gain. NaN also differs from
  // itself, so it would pass the unchanged test below every time.
  if (!std::isfinite(inGain->gain)) return kResultBadValue;
  if (inChannel != 0 && inChannel != 1) return kResultUnchanged;
  std::atomic<float>& target = inChannel == 0 ? mPrecLeftGain : mPrecRightGain;
  // An equal value is reported as unchanged and not as success, so callers can tell whether
  // anything was altered.
  if (target.load(std::memory_order_relaxed) == inGain->gain) return kResultUnchanged;
  target.store(inGain->gain, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioEffectControl::DoSetVMeterMonitorFlag(SInt32 inFlag) {
  // With 0, ProcessAudioBuffers records the input levels for the meter; any other value turns that
  // off.
  mVMeterMonitorFlag.store(inFlag, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioEffectControl::DoSetManagerToEffGainCntrlGUI(CManagerGUI* inGUI) {
  if (inGUI == nullptr || mEffect == nullptr) return kResultMissingObject;
  inGUI->SetManager(mEffect);
  return 0;
}

SInt16 CAudioEffectControl::DoSetSampleRate(UInt32 inSampleRate) {
  const LockGuard lock(*this);
  // Kept even without an effect, so the next load uses it. Setting 48000 gives the effect 48000;
  // setting 0 afterwards returns it to the driver's output rate.
  mRequestedSampleRate = inSampleRate;
  if (mEffect == nullptr) return 0;
  UInt32 rate = GetSampleRateForNewEffect();
  return mEffect->DoCommand(kAudioProcCmd_SetSampleRate, &rate);
}

SInt16 CAudioEffectControl::DoClearProcessorHistorySelf() {
  return mEffect != nullptr ? mEffect->DoCommand(kAudioProcCmd_ClearHistory, nullptr) : SInt16(0);
}

SInt16 CAudioEffectControl::DoTurnOn(UInt8 inOn) {
  if (mEffect != nullptr) {
    UInt8 on = inOn;
    const SInt16 result = mEffect->DoCommand(kAudioGenCmd_TurnOn, &on);
    // The effect is switched first, and if it refuses, the slot keeps its state, so the two do not
    // drift apart. kResultDoneNotifyGUIs counts as success here.
    if (result != 0 && result != kResultDoneNotifyGUIs) return result;
  }
  return CAudioIOProcessor::DoTurnOn(inOn);
}

void CAudioEffectControl::DoOnStateChangedSelf(Boolean inOn) {
  // The counter is shared by the slots of a chain; a slot without one has nothing to count. The
  // sum is right only if this is called for real changes, one on for each off.
  if (mChainSlotsOn == nullptr) return;
  // release: a render thread that sees the count sees the slot's state with it
  if (inOn)
    mChainSlotsOn->fetch_add(1, std::memory_order_release);
  else
    mChainSlotsOn->fetch_sub(1, std::memory_order_release);
}

SInt16 CAudioEffectControl::ForwardToEffect(SInt32 inCommand, void* ioParam, Boolean inTellGUIs) {
  if (ioParam == nullptr || mEffect == nullptr) return 0;
  const SInt16 result = mEffect->DoCommand(inCommand, ioParam);
  // Sent even when the command failed, so the displays read the programs again in either case.
  if (inTellGUIs) BroadcastMessageToGUI(kAudioEffectCtrlMsg_ProgramsChanged, nullptr, 0, true);
  return result;
}

// Dispatches the slot's commands. ioParam is cast to the type each command expects without a
// check, so the caller must pass the matching one; a null where a value is needed is traced and
// refused.
SInt16 CAudioEffectControl::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  auto missing = [] {
    DoErrorDebug("Error: invalid parameter in CAudioEffectControl::DoCommandSelf()!", kResultBadValue);
    return SInt16(kResultBadValue);
  };
  switch (inCommand) {
    case kAudioGenCmd_ResetToDefaults:
    case kAudioProcCmd_SetLeftInputGain:
    case kAudioProcCmd_SetRightInputGain:
    case kAudioProcCmd_SetBalance:
      // The effect gets the command first and its result is dropped; the slot's own handling gives
      // the answer.
      if (mEffect != nullptr) mEffect->DoCommand(inCommand, ioParam);
      return CAudioIOProcessor::DoCommandSelf(inCommand, ioParam);
    case kAudioEffectCtrlCmd_NewEffect:
      if (ioParam == nullptr) return missing();
      return DoNewEffect(*static_cast<const NewEffectMsg*>(ioParam));
    case kAudioEffectCtrlCmd_DisposeEffect:
      return DoDisposeEffect();
    case kAudioEffectCtrlCmd_SetProgram:
      if (ioParam == nullptr) return missing();
      // The result is dropped, so a program change on an empty slot also answers 0.
      DoSetProgram(*static_cast<const UInt32*>(ioParam));
      return 0;
    case kAudioEffectCtrlCmd_SetProgramName:
      if (ioParam == nullptr) return missing();
      DoSetProgramName(static_cast<ConstStr255Param>(ioParam));
      return 0;
    case kAudioEffectCtrlCmd_OpenEditWnd:
      return DoOpenEditWnd();
    case kAudioEffectCtrlCmd_CloseEditWnd:
      return DoCloseEditWnd();
    case kAudioEffectCtrlCmd_SetPrecLeftGain:
    case kAudioEffectCtrlCmd_SetPrecRightGain:
      if (ioParam == nullptr) return missing();
      return DoSetPrecEffectChannelGain(static_cast<const SetGainMsg*>(ioParam),
                                        inCommand == kAudioEffectCtrlCmd_SetPrecLeftGain ? 0 : 1);
    case kAudioEffectCtrlCmd_SetVMeterMonitor:
      if (ioParam == nullptr) return missing();
      return DoSetVMeterMonitorFlag(*static_cast<const SInt32*>(ioParam));
    case kAudioEffectCtrlCmd_SetManagerToEffGUI:
      // -10245 without a strip or an instrument: the strip stays unbound.
      return DoSetManagerToEffGainCntrlGUI(static_cast<CManagerGUI*>(ioParam));
    case kAudioEffectCtrlCmd_LoadPreset:
      // Loading a preset or bank can change the program names, so the displays are told; saving
      // leaves them as they are, hence false there.
      return ForwardToEffect(133, ioParam, true);
    case kAudioEffectCtrlCmd_SavePreset:
      return ForwardToEffect(134, ioParam, false);
    case kAudioEffectCtrlCmd_LoadBank:
      return ForwardToEffect(135, ioParam, true);
    case kAudioEffectCtrlCmd_SaveBank:
      return ForwardToEffect(136, ioParam, false);
    default:
      return CAudioIOProcessor::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// MIDI and broadcasts

SInt16 CAudioEffectControl::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == 138) return 0;  // the effect's state changed: nothing of the slot's
  if (inMessage == kAudioEffectCtrlMsg_MidiPacket) {
    // Any thread: inside the slot's render cycle, so the effect stays while the packet goes in.
    const RenderCycleGuard cycle(*this);
    // While the slot is locked for a load or a disposal, the packet is dropped and not kept for
    // later.
    if (!cycle.Entered()) return 0;
    // Only VST and AU types receive packets; a built-in effect gives -1 and is skipped. The
    // acquire read pairs with the release stores of the loaders.
    if (FamilyOf(mEffectType.load(std::memory_order_acquire)) == -1) return 0;
    CAudioIOProcessor* effect = mEffect;
    if (effect != nullptr) effect->ListenToMessageFromController(kAudioEffectCtrlMsg_MidiPacket, ioParam);
    return 0;
  }
  CAudioIOProcessor::ListenToMessageFromController(inMessage, ioParam);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing

SInt16 CAudioEffectControl::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers,
                                                UInt16 inChannels, UInt32 inFrames, UInt32* outFramesDelivered,
                                                UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  // Cleared before any early return, so a caller that looks only at this number sees 0 for a
  // skipped cycle.
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  // Entered before mEffect and the buffers are read, since a load or a reallocation changes them
  // under the lock.
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  // An off slot answers 0 and leaves outBuffers as they were; the delivered count of 0 tells the
  // caller so.
  if (!IsAudioGeneratorOn()) return 0;
  if (inBuffers == nullptr || outBuffers == nullptr) return kResultMissingObject;
  for (UInt16 c = 0; c < channels; ++c)
    if (inBuffers[c] == nullptr || outBuffers[c] == nullptr) return kResultMissingObject;
  // The scratch buffers set the limit: with 512 frames allocated, a request for 1024 delivers 512.
  // Without buffers this gives 0 and ends as an error below.
  const UInt32 frames = std::min(inFrames, mFrames);
  if (frames == 0) return kResultMissingObject;
  if (mVMeterMonitorFlag.load(std::memory_order_relaxed) == 0) SetLastVMeterLevels(inBuffers, channels, frames);
  CAudioIOProcessor* effect = mEffect;
  // An empty slot that is on passes its input through.
  if (effect == nullptr) {
    CNumericalUtilities::CopyBufferArray(inBuffers, outBuffers, channels, frames, inMix != 0);
    if (outFramesDelivered != nullptr) *outFramesDelivered = frames;
    return 0;
  }
  float* a[2] = {mBufferA[0].get(), mBufferA[1].get()};
  float* b[2] = {mBufferB[0].get(), mBufferB[1].get()};
  // With buffers for one channel the second entries of a and b are null, so only channels that
  // have buffers are used.
  const UInt16 used = std::min<UInt16>(channels, UInt16(mChannels));
  UInt32 done = 0;
  const SInt16 result =
      inAsync != 0 ? effect->ProcessAudioBuffersASync(inPosition, inBuffers, a, used, frames, frames, &done, 0, inSampleRate)
                   : effect->ProcessAudioBuffersSync(inPosition, inBuffers, a, used, frames, frames, &done, 0, inSampleRate);
  // what the effect delivered goes on whatever it answered (an instance that skipped its cycle delivered 0)
  (void)result;
  // The effect reports its own count; limiting it keeps the later copies inside the buffers.
  done = std::min(done, frames);
  float** source = a;
  CAudioSendsMgr* sends = GetAudioSendsManager();
  if (done > 0 && IsSendsManagerOn() && sends != nullptr && sends->WillProcessAudioBuffers()) {
    UInt32 sent = 0;
    const SInt16 sendsResult =
        inAsync != 0 ? sends->ProcessAudioBuffersASync(inPosition, a, b, used, done, done, &sent, 0, inSampleRate)
                     : sends->ProcessAudioBuffersSync(inPosition, a, b, used, done, done, &sent, 0, inSampleRate);
    // When the sends fail, source still points at a, so the effect's output is heard without them.
    if (sendsResult == 0) source = b;
  }
  // The output is written only here, and inMix is applied only here too; the effect and the sends
  // get 0 for it because they write to scratch buffers.
  CNumericalUtilities::CopyBufferArray(source, outBuffers, used, done, inMix != 0);
  if (outFramesDelivered != nullptr) *outFramesDelivered = done;
  return 0;
}

SInt16 CAudioEffectControl::FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels,
                                                 UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix,
                                                 float inSampleRate) {
  // Input and output are the same array. With an effect loaded this works because the effect
  // writes to mBufferA and the array is overwritten only by the last copy.
  return ProcessAudioBuffersASync(inPosition, ioBuffers, ioBuffers, inChannels, inFrames, inFrames,
                                  outFramesDelivered, inMix, inSampleRate);
}

// ---------------------------------------------------------------------------------------------------
// Project record

SInt16 CAudioEffectControl::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  // The record holds the base class's part, type code, version, both gains, the meter flag, the
  // effect type, the effect's identity, the window state and the effect's own data.
  // ReadProjectData reads in the same order, so both have to change together.
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 start = inStream->GetMarker();
    ThrowIfResult(CAudioIOProcessor::WriteProjectData(inStream, nullptr));
    const SInt32 type = GetAudioEffectType();
    *inStream << static_cast<SInt32>(kAudioEffectControlTypeCode) << kCAudioEffectControlProjectVers2
              << mPrecLeftGain.load(std::memory_order_relaxed) << mPrecRightGain.load(std::memory_order_relaxed)
              << mVMeterMonitorFlag.load(std::memory_order_relaxed) << type;
    // mEffectID is only a list position for AU, and lists can differ when the project is opened
    // again, so the component description is written in its place.
    if (type == kAudioEffectTypeAUEffect || type == kAudioEffectTypeAUInstrument) {
      ComponentDescription description{};
      const SInt16 list = type == kAudioEffectTypeAUInstrument ? kPlugInListInstruments : kPlugInListEffects;
      if (mEffectID <= 0 || GetAUUniqueIDByIndex(list, UInt32(mEffectID), &description) != 0) {
        DoErrorDebug("ERROR: wrong mAudioEffectID into CAudioEffectControl::WriteProjectData", kResultBadValue);
        // Zeros are written for an unknown plug-in, so the record keeps its layout and can still
        // be read on.
        description = ComponentDescription{};
      }
      *inStream << UInt32(description.componentType) << UInt32(description.componentSubType)
                << UInt32(description.componentManufacturer) << description.componentFlags
                << description.componentFlagsMask;
    } else if (type >= kAudioEffectTypeIntEffect && type <= kAudioEffectTypeVSTInstrument) {
      *inStream << mEffectID;
    }
    // An empty slot's record ends with the type; the reader stops at the same point.
    if (type != kAudioEffectTypeNone) {
      // Without a window a hidden state and an empty rectangle are written, because the reader
      // expects them for every loaded type.
      Rect bounds{0, 0, 0, 0};
      SInt32 visible = 0;
      if (mWindow != nullptr) {
        visible = mWindow->IsVisible() ? 1 : 0;
        mWindow->GetBounds(&bounds);
      }
      *inStream << visible << bounds;
      if (mEffect != nullptr) ThrowIfResult(mEffect->WriteProjectData(inStream, nullptr));
    }
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return 0;
  });
}

SInt16 CAudioEffectControl::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  // Taken outside the block so that outLength can tell how far the reading got even after a
  // failure.
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr);
    ThrowIfResult(CAudioIOProcessor::ReadProjectData(inStream, nullptr));
    // Read after the base class has read its part and before the load, because DoNewEffect turns
    // the slot on. It is applied again once the effect is there.
    const UInt8 wasOn = IsAudioGeneratorOn() ? 1 : 0;
    UInt32 code = 0;
    *inStream >> code;
    if (code != kAudioEffectControlTypeCode) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    // NaN is refused too
    if (!(version >= kCAudioEffectControlProjectVers1 && version <= kCAudioEffectControlProjectVers2))
      return kResultProjectDataNewerVersion;
    SetGainMsg left, right;
    SInt32 monitor = 1;
    *inStream >> left.gain >> right.gain >> monitor;
    // Checked here because the results of the gain commands below are ignored; a bad value refuses
    // the whole record.
    if (!std::isfinite(left.gain) || !std::isfinite(right.gain)) return kResultBadValue;
    // Has to follow the disposal at the start, which would clear the gains of a loaded effect. The
    // load further down finds an empty slot and keeps them.
    DoCommand(kAudioEffectCtrlCmd_SetPrecLeftGain, &left);
    DoCommand(kAudioEffectCtrlCmd_SetPrecRightGain, &right);
    DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &monitor);

    NewEffectMsg effect;
    const bool first = version == kCAudioEffectControlProjectVers1;
    const bool second = version == kCAudioEffectControlProjectVers2;
    if (!first && !second) return 0;  // another version of the range: the slot stays empty
    *inStream >> effect.effectType;
    const bool vst = FamilyOf(effect.effectType) == kPlugInFamilyVST;
    const bool au = FamilyOf(effect.effectType) == kPlugInFamilyAU;
    const SInt16 list = effect.effectType == kAudioEffectTypeVSTInstrument ||
                                effect.effectType == kAudioEffectTypeAUInstrument
                            ? kPlugInListInstruments
                            : kPlugInListEffects;
    // The first version has an ID after every type. The second has one only for built-in and VST
    // effects, since AU is followed by a description and the other types by nothing.
    if (first || effect.effectType == kAudioEffectTypeIntEffect || vst) *inStream >> effect.effectID;
    if (vst) {
      SInt32 position = 0;
      if (!GetVSTIndexByUniqueID(list, effect.effectID, &position)) return kAudioEffectCtrlNoVSTPlugIn;
      // The loader wants a list position and not the unique ID. If unique ID 5000 is now at
      // position 7, 7 is passed on, and DoNewPlugIn looks the unique ID up again for mEffectID.
      effect.effectID = position;
    } else if (au && second) {
      UInt32 values[5];
      // Five values in the order in which WriteProjectData writes them: type, subtype,
      // manufacturer, flags and mask. A first-version AU skips this and uses its ID directly as
      // the position.
      for (UInt32& value : values) *inStream >> value;
      const ComponentDescription description{values[0], values[1], values[2], values[3], values[4]};
      SInt32 position = 0;
      if (!GetAUIndexByUniqueID(list, description, &position)) return kAudioEffectCtrlNoAUPlugIn;
      effect.effectID = position;
    } else if (second && effect.effectType != kAudioEffectTypeIntEffect) {
      effect.effectType = kAudioEffectTypeNone;  // no other kind carries an identity
    }
    // An empty slot is a valid record, so this is a success; the gains and the meter flag read
    // above stay in force.
    if (effect.effectType == kAudioEffectTypeNone) return 0;
    SInt32 visible = 0;
    Rect bounds{0, 0, 0, 0};
    // The first version has no window state, so visible stays 0 and the editor stays closed.
    if (second) *inStream >> visible >> bounds;
    ThrowIfResult(DoCommand(kAudioEffectCtrlCmd_NewEffect, &effect));
    UInt8 on = wasOn;
    DoCommand(kAudioGenCmd_TurnOn, &on);
    if (mEffect != nullptr) {
      // A failure here throws out of the block, and the effect just loaded is disposed of at the
      // end.
      ThrowIfResult(mEffect->ReadProjectData(inStream, nullptr));
      DoCommand(kAudioEffectCtrlMsg_ProgramsChanged, nullptr);
      // DoNewEffect set the balance to 1.0 and the effect's own data may have changed it since, so
      // the displays are given the effect's present value.
      double balance = mEffect->GetExfBalance();
      BroadcastMessageToGUI(kAudioProcCmd_SetBalance, &balance, 0, true);
      if (visible != 0) {
        DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr);
        // Only the position is restored; the saved width and height are not used.
        if (mWindow != nullptr) mWindow->MoveTopLeftOfContentTo(bounds.left, bounds.top);
      }
    }
    return 0;
  });
  // After any refusal the slot is empty.
  if (result != 0) DoDisposeEffect();
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
