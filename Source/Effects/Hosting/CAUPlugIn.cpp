/*
 * Hosts an Audio Unit component as an effect with parameters, programs, presets and an editor
 * view. Load opens and configures the unit, then builds the parameter ID list, the program names
 * and the latency delay that the other methods work from. In a render cycle ProcessAudioBuffers
 * calls the unit, which pulls its input through RenderSource, and the result is mixed with the
 * delayed dry signal. Loading and buffer changes take the object's lock, while rendering and MIDI
 * enter through a cycle guard and give up when it refuses them. Presets and banks share one stream
 * form: an identity header followed by the unit's own state as an XML property list.
 */
#include "Effects/Hosting/CAUPlugIn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "AudioEngine/CAudioDriverRouter.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "Effects/Hosting/MIDIPacketKinds.h"
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"
#include "PlugIns/AudioUnits/AudioUnitUtilities.h"
#include "PlugIns/AudioUnits/MusicDevice.h"
#include "System/MacMemory.h"
#include "System/TextUtils.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"

namespace {

constexpr SInt32 kLoadFailureList = 12021;
constexpr SInt32 kEffectMessagesList = 12011;
constexpr SInt32 kOtherUnitItem = 1;
constexpr SInt32 kLoadFailedItem = 4;
constexpr SInt32 kEffectsList = 6003;
constexpr SInt32 kUntitledItem = 12;
// Written into each saved preset and also the newest version the loader accepts, so raising it
// makes new files unreadable to a build with the lower number.
constexpr float kAUPresetVersion = 2.1f;
constexpr UInt32 kVSTRecordMagic = 'CcnK';
// The base's channel buffers get this many times the frames asked for, while the unit's buffer
// list keeps the size of a single slice.
constexpr UInt32 kBufferMultiple = 8;
constexpr UInt32 kPropertyListFileType = 'TEXT';

// Turns a status into an exception, so that a failing step leaves the whole sequence; Load or the
// surrounding CatchAsResult makes it a result again.
void ThrowIfStatus(OSStatus inStatus) {
  if (inStatus != noErr) Throw_(inStatus);
}

void SetPascal(StringPtr outText, const char* inText) { CStrUtilities::C2PStrCpy(inText, outText, 255); }

// Shortens the string in place by rewriting its length byte; the bytes behind the cut stay. The
// callers cut to 31, which with the length byte fills a 32-byte program name entry.
void CutPascal(StringPtr ioText, UInt32 inMaxBytes) {
  ioText[0] = static_cast<UInt8>(TextCutLength(ioText + 1, ioText[0], inMaxBytes));
}

// The default program name of string list 6003 item 12 ("Untitled").
void SetUntitled(StringPtr outName) {
  SetPascal(outName, "Untitled");
  CResourceUtilities::GetStringByID(kEffectsList, kUntitledItem, outName);
}

// Returns string literals, so the caller frees nothing. A unit not listed gets the same " - " that
// the parameter methods use as their placeholder.
const char* LabelOfUnit(AudioUnitParameterUnit inUnit) {
  switch (inUnit) {
    case kAudioUnitParameterUnit_Boolean: return "T/F";
    case kAudioUnitParameterUnit_Percent:
    case kAudioUnitParameterUnit_EqualPowerCrossfade: return "%";
    case kAudioUnitParameterUnit_Seconds: return "Secs";
    case kAudioUnitParameterUnit_SampleFrames: return "Samps";
    case kAudioUnitParameterUnit_Phase:
    case kAudioUnitParameterUnit_Degrees: return "Degr.";
    case kAudioUnitParameterUnit_Hertz: return "Hz";
    case kAudioUnitParameterUnit_Cents:
    case kAudioUnitParameterUnit_AbsoluteCents: return "Cents";
    case kAudioUnitParameterUnit_RelativeSemiTones: return "S-T";
    case kAudioUnitParameterUnit_MIDINoteNumber:
    case kAudioUnitParameterUnit_MIDIController: return "MIDI";
    case kAudioUnitParameterUnit_Decibels: return "dB";
    case kAudioUnitParameterUnit_LinearGain:
    case kAudioUnitParameterUnit_MixerFaderCurve1: return "Gain";
    case kAudioUnitParameterUnit_Pan: return "L/R";
    case kAudioUnitParameterUnit_Meters: return "Mtrs";
    case kAudioUnitParameterUnit_Octaves: return "8ve";
    case kAudioUnitParameterUnit_BPM: return "BPM";
    case kAudioUnitParameterUnit_Beats: return "Beats";
    case kAudioUnitParameterUnit_Milliseconds: return "msecs";
    default: return " - ";
  }
}

// Failures of the preset and bank loads that the user is told of.
SInt16 ReportPresetLoad(SInt16 inResult) {
  // These three need no message: success, a load without data, and a failure the user has already
  // been told of.
  if (inResult == 0 || inResult == kResultEffectNoData || inResult == kResultErrorShown) return inResult;
  // A file of another effect has its own text. Other codes get the message that belongs to the
  // code, and the general "load failed" item when there is none.
  if (inResult == kResultOtherEffect)
    DoErrorByID(kEffectMessagesList, kOtherUnitItem, inResult, false);
  else if (!DoErrorByCode(inResult, false))
    DoErrorByID(kEffectMessagesList, kLoadFailedItem, inResult, false);
  // The code goes back unchanged even after a message, unlike ReportLoadFailure, which replaces it
  // by kResultErrorShown.
  return inResult;
}

}  // namespace

// Gives mName a valid length byte from the start, because GetEffectName copies by that byte even
// before a unit is loaded.
CAUPlugIn::CAUPlugIn() { SetPascal(mName, "Untitled"); }

CAUPlugIn::~CAUPlugIn() {
  Lock();
  // The view's component lets go of the unit before the unit goes (the view itself is its window's).
  CloseView();
  CloseUnit();
  mParameterIDs.clear();
  mProgramNames.clear();
}

// Can be called repeatedly: the pointer is cleared after closing, and the methods that test mUnit
// then take their path for no unit. The parameter IDs and program names are not cleared here.
void CAUPlugIn::CloseUnit() {
  if (mUnit == nullptr) return;
  AudioUnitUninitialize(mUnit);
  CloseComponent(mUnit);
  mUnit = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Loading

SInt16 CAUPlugIn::Load(const ComponentDescription* inDescription, float inSampleRate, SInt32 inEffectType) {
  // Held through the whole load, so that a render cycle or a MIDI message cannot reach a unit that
  // is half set up.
  const LockGuard lock(*this);
  SInt16 result = 0;
  try {
    result = LoadSteps(inDescription, inSampleRate, inEffectType);
  } catch (const LException& error) {
    result = static_cast<SInt16>(error.GetErrorCode());
  } catch (const std::bad_alloc&) {
    result = memFullErr;
  } catch (...) {
    // An exception of unknown type counts as memFullErr too, and so passes ReportLoadFailure
    // without a message.
    result = memFullErr;
  }
  if (result != 0) {
    CloseUnit();  // no half-loaded unit stays behind
    result = ReportLoadFailure(result);
  }
  return result;
}

// Lack of memory goes back to the caller as it is, without a message. Other failures are shown
// here and answered with kResultErrorShown, so that a caller can tell that the user already knows.
SInt16 CAUPlugIn::ReportLoadFailure(SInt16 inResult) {
  if (inResult == memFullErr) return memFullErr;
  DoErrorByID(kLoadFailureList, 1, inResult, false);
  return kResultErrorShown;
}

// Throws on a failed step and relies on Load to catch it and close the unit. The order matters:
// the unit is configured and initialised before it is asked for parameters, presets and latency,
// and the tables are built from those answers.
SInt16 CAUPlugIn::LoadSteps(const ComponentDescription* inDescription, float inSampleRate, SInt32 inEffectType) {
  CloseUnit();
  ThrowIfNil_(inDescription);
  float rate = inSampleRate;
  // Written as a negated comparison so that a NaN rate, like zero or a negative one, takes the
  // driver's output rate.
  if (!(rate > 0.0f)) rate = static_cast<float>(CAudioDriverRouter::sGetAudioDriverOutSampleRate());
  mSampleRate.store(rate, std::memory_order_relaxed);

  // a description that matches no component fails the load: the slot is not handed a silent effect
  Component component = FindNextComponent(nullptr, inDescription);
  if (component == nullptr) Throw_(invalidComponentID);
  Handle nameHandle = NewHandle(0);
  ThrowIfNil_(nameHandle);
  // mDescription receives the found component's own codes. They are later written at the head of
  // saved presets and compared on loading.
  const OSErr info = GetComponentInfo(component, &mDescription, nameHandle, nullptr, nullptr);
  Str255 fullName;
  fullName[0] = 0;
  // The handle holds a Pascal string, so its first byte is the length: a name of 12 characters
  // copies 13 bytes.
  if (info == noErr && GetHandleSize(nameHandle) > 0) std::memcpy(fullName, *nameHandle, size_t(UInt8((*nameHandle)[0])) + 1);
  DisposeHandle(nameHandle);
  // Checked after the handle is disposed of, so that a failure here does not leak it.
  ThrowIfStatus(info);
  Str255 vendor;
  // Just the plug-in part is kept as the effect's name; the vendor part is dropped when the method
  // ends.
  CAUPlugInManager::GetVendorAndPluginNames(fullName, vendor, mName);

  AudioUnit unit = nullptr;
  ThrowIfStatus(OpenAComponent(component, &unit));
  ThrowIfNil_(unit);
  // From here on Load's CloseUnit cleans up after a failing step, which is why the unit is stored
  // before it is configured.
  mUnit = unit;
  mEffectType = inEffectType;
  // Gates MIDI: DoMidiPacketToAUPlugIn drops packets for units of other types.
  mIsMusicDevice = mDescription.componentType == kAudioUnitType_MusicEffect ||
                   mDescription.componentType == kAudioUnitType_MusicDevice;

  const Float64 unitRate = rate;
  // The rate and the slice size must be known before AudioUnitInitialize, when a unit sets up
  // resources that depend on them. Their statuses are not checked, so a unit that refuses one of
  // them still loads.
  AudioUnitSetProperty(mUnit, kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0, &unitRate, sizeof unitRate);
  const UInt32 slice = kAUPlugInMaxFramesPerSlice;
  AudioUnitSetProperty(mUnit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &slice, sizeof slice);
  ThrowIfStatus(AudioUnitInitialize(mUnit));
  ThrowIfStatus(SetupAudioUnitIO(rate));
  // The results of these four steps are ignored, so a unit without parameters, view or presets
  // still loads. The parameter list comes before InitializePrgBank, which needs its count, and the
  // names array must exist before the bank fills it.
  SetupAudioUnitParameterIDArray();
  SetupAudioUnitCustomEditor();
  InitializePrgNamesArray(GetAUNumOfPrograms());
  InitializePrgBank(static_cast<UInt32>(mParameterIDs.size()));
  mLatency = GetAUIOLatency();
  // A reload may go from a unit with latency to one without, so the delay lines are released as
  // well as allocated here.
  if (mLatency > 0)
    AllocateIOLatencyDelay(mLatency);
  else
    DeallocateIOLatencyDelay();
  return 0;
}

// Sets the host callbacks, a stereo float format, the buffers and, except for an instrument, the
// source of the unit's input.
SInt16 CAUPlugIn::SetupAudioUnitIO(float inSampleRate) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(mUnit);
    HostCallbackInfo host{this, mBeatAndTempoCallback, mMusicalTimeCallback, nullptr};
    AudioUnitSetProperty(mUnit, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &host, sizeof host);
    mInputChannels = 2;
    mOutputChannels = 2;
    // Non-interleaved data keeps each channel in its own buffer, so the sizes describe one
    // channel: 4 bytes per frame, not 8, although the format has 2 channels.
    const AudioStreamBasicDescription format{inSampleRate, kAudioFormatLinearPCM,
                                             kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked |
                                                 kAudioFormatFlagIsNonInterleaved,
                                             4, 1, 4, 2, 32, 0};
    // An instrument has no audio input, so its format is set on the output scope.
    const AudioUnitScope scope = mEffectType == kEffectTypeInstrument ? kAudioUnitScope_Output : kAudioUnitScope_Global;
    ThrowIfStatus(AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, scope, 0, &format, sizeof format));
    mInputChannels = mOutputChannels = static_cast<SInt16>(format.mChannelsPerFrame);
    const UInt32 channels = std::max<UInt32>({UInt32(mInputChannels), UInt32(mOutputChannels), 2});
    ThrowIfStatus(AllocateAudioBuffers(kAUPlugInMaxFramesPerSlice, channels));
    if (mEffectType != kEffectTypeInstrument) {
      // The object itself is the callback's reference, so it must outlive the unit; the destructor
      // closes the unit for that reason.
      AURenderCallbackStruct callback{mRenderCallback, this};
      ThrowIfStatus(AudioUnitSetProperty(mUnit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                                         &callback, sizeof callback));
    }
    return 0;
  });
}

// Takes the channel counts from the unit instead of setting them: from its list of supported
// configurations, or from its current stream format when it has no such list.
SInt16 CAUPlugIn::SetupAudioUnitNumOfIOChannels() {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(mUnit);
    UInt32 size = 0;
    if (AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &size,
                                 nullptr) == noErr &&
        size >= sizeof(AUChannelInfo)) {
      // Sized from the bytes reported, rounded down to whole entries; the check above makes sure
      // that there is at least one, so front() is valid.
      std::vector<AUChannelInfo> configurations(size / sizeof(AUChannelInfo));
      ThrowIfStatus(AudioUnitGetProperty(mUnit, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                         configurations.data(), &size));
      // Just the first configuration is used. Audio Units use negative counts as wildcards, and
      // these as well as 0 become 2: {-1, -1} gives 2 in and 2 out, while {1, 2} stays as it is.
      const AUChannelInfo first = configurations.front();
      mInputChannels = first.inChannels > 0 ? first.inChannels : 2;
      mOutputChannels = first.outChannels > 0 ? first.outChannels : 2;
    } else {
      AudioStreamBasicDescription format{};
      size = sizeof format;
      const AudioUnitScope scope = mEffectType == kEffectTypeInstrument ? kAudioUnitScope_Output : kAudioUnitScope_Global;
      ThrowIfStatus(AudioUnitGetProperty(mUnit, kAudioUnitProperty_StreamFormat, scope, 0, &format, &size));
      mInputChannels = mOutputChannels = static_cast<SInt16>(format.mChannelsPerFrame);
    }
    // The counts are signed, and a negative one would turn into a huge unsigned number, hence the
    // floor of 0 before the conversion. At least two channels are allocated, so that stereo always
    // has room.
    const UInt32 channels = std::max<UInt32>({UInt32(std::max<SInt16>(mInputChannels, 0)),
                                              UInt32(std::max<SInt16>(mOutputChannels, 0)), 2});
    return AllocateAudioBuffers(kAUPlugInMaxFramesPerSlice, channels);
  });
}

SInt16 CAUPlugIn::SetupAudioUnitCustomEditor() {
  // Reset first, so that the view of a unit loaded earlier is not offered for this one when a step
  // below returns.
  mHasView = false;
  if (mUnit == nullptr) return kResultMissingObject;
  UInt32 size = 0;
  if (AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, &size,
                               nullptr) != noErr ||
      size < sizeof(ComponentDescription))
    return 0;
  std::vector<ComponentDescription> views(size / sizeof(ComponentDescription));
  if (AudioUnitGetProperty(mUnit, kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, views.data(),
                           &size) != noErr)
    return 0;
  // A unit may list several views; the first one is taken. A unit that lists none returns 0 above,
  // as lacking a view is no error.
  mViewDescription = views.front();
  mHasView = true;
  return 0;
}

// Converts the unit's latency from seconds to frames at the current rate: 0.01 s is 10 ms and
// gives 441 frames at 44100 Hz. A query that fails counts as no latency.
UInt32 CAUPlugIn::GetAUIOLatency() {
  if (mUnit == nullptr) return 0;
  UInt32 size = 0;
  if (AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &size, nullptr) != noErr)
    return 0;
  // The value is read straight into a Float64, so another size would not fit it.
  if (size != sizeof(Float64)) return 0;
  Float64 seconds = 0.0;
  if (AudioUnitGetProperty(mUnit, kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &seconds, &size) != noErr)
    return 0;
  const double frames = CNumericalUtilities::MSecToFrames(seconds * 1000.0, GetSampleRate());
  // The negated test also sends NaN to 0.
  if (!(frames > 0.0)) return 0;
  // Converting a double beyond the range of UInt32 is undefined in C++, so the value is capped
  // before the cast.
  return frames >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<UInt32>(frames);
}

// ---------------------------------------------------------------------------------------------------
// Buffers

SInt16 CAUPlugIn::AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels) {
  // Allocates in two parts: the base's channel buffers, then the list passed to AudioUnitRender.
  if (inFrames == 0 || inChannels == 0) return kResultBadValue;
  const SInt16 result = CAudioEffect::AllocateAudioBuffers(inFrames * kBufferMultiple, inChannels);
  if (result != 0) return result;
  const LockGuard lock(*this);
  // AudioBufferList declares one trailing buffer but is used with several, so it lives in a byte
  // block of computed size. The parentheses zero the block.
  auto bytes = std::unique_ptr<UInt8[]>(new (std::nothrow) UInt8[AudioBufferListSize(inChannels)]());
  if (!bytes) {
    // Gives back the base's buffers, so that a failed call does not leave half of its work behind.
    CAudioEffect::DeallocateAudioBuffers();
    return memFullErr;
  }
  // The byte block owns the memory and mBufferList is a typed view of it, so the two must change
  // together.
  mBufferListBytes = std::move(bytes);
  mBufferList = reinterpret_cast<AudioBufferList*>(mBufferListBytes.get());
  mBufferList->mNumberBuffers = inChannels;
  // Each entry describes one channel of 4-byte samples. A null data pointer asks the unit to
  // supply its own memory.
  for (UInt32 c = 0; c < inChannels; ++c) mBufferList->mBuffers[c] = AudioBuffer{1, inFrames * 4, nullptr};
  return 0;
}

void CAUPlugIn::DeallocateAudioBuffers() {
  // Keeps the buffers from being freed while a render cycle is using them; afterwards the null
  // list makes ProcessAudioBuffers decline.
  const LockGuard lock(*this);
  CAudioEffect::DeallocateAudioBuffers();
  mBufferList = nullptr;
  mBufferListBytes.reset();
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

SInt16 CAUPlugIn::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                      UInt32* outFramesDelivered, UInt8 inMix, float, UInt8) {
  // Set before the checks, so that each early return reports no frames.
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return 0;
  const RenderCycleGuard cycle(*this);
  // No more than the buffers and the slice size announced to the unit can be rendered at once. A
  // longer request is cut, and the caller learns the count from outFramesDelivered.
  const UInt32 n = std::min({inFrames, GetIOFrames(), UInt32(kAUPlugInMaxFramesPerSlice)});
  const UInt16 ch = std::min<UInt16>(inChannels, 2);
  // Whatever is missing, the cycle is declined before a buffer is touched, and the meters are
  // cleared so that they do not hold an old level.
  if (!cycle.Entered() || !IsAudioGeneratorOn() || mInputBuffers == nullptr || mOutputBuffers == nullptr ||
      mIOChannels < ch || mUnit == nullptr || mBufferList == nullptr || inBuffers == nullptr || ch == 0) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return kResultCycleNotProcessed;
  }
  // A null outBuffers array is accepted and means that no output is written, but an array with a
  // null channel is not.
  for (UInt16 c = 0; c < ch; ++c)
    if (inBuffers[c] == nullptr || (outBuffers != nullptr && outBuffers[c] == nullptr)) {
      SetLastVMeterLevels(nullptr, 0, 0);
      return kResultCycleNotProcessed;
    }
  const size_t bytes = size_t(n) * sizeof(float);
  // the input the unit pulls: the caller's, or a copy adapted where the unit's channel count differs
  const bool adaptInput = (ch == 2 && mInputChannels == 1) || (ch == 1 && mInputChannels == 2 && mIOChannels > 1);
  // Defaults to the object's own buffers, which hold the adapted copy; the branch without
  // adaptation replaces the entries by the caller's pointers and saves the copying.
  for (UInt32 c = 0; c < 2; ++c) mRenderInput[c] = c < mIOChannels ? mInputBuffers[c] : nullptr;
  // Two channels into a mono unit are averaged, so 0.6 and 0.2 give 0.4 and the level cannot
  // exceed the louder one. One channel into a stereo unit goes to the left, with silence on the
  // right.
  if (adaptInput) {
    for (UInt16 c = 0; c < ch; ++c) std::memcpy(mInputBuffers[c], inBuffers[c], bytes);
    if (ch == 2)
      for (UInt32 i = 0; i < n; ++i) mInputBuffers[0][i] = (mInputBuffers[0][i] + mInputBuffers[1][i]) * 0.5f;
    else
      std::memset(mInputBuffers[1], 0, bytes);
  } else {
    for (UInt16 c = 0; c < ch; ++c) mRenderInput[c] = inBuffers[c];
  }

  float* wet[2] = {mOutputBuffers[0], mIOChannels > 1 ? mOutputBuffers[1] : nullptr};
  // Bypass makes the input the wet signal and carries on below, so that the latency delay, the mix
  // and the frame count run as in a normal cycle.
  if (IsEffectBypassON()) {
    for (UInt16 c = 0; c < ch; ++c) std::memcpy(mOutputBuffers[c], inBuffers[c], bytes);
  } else {
    mTimeStamp = AudioTimeStamp{};
    mRenderFlags = 0;
    // The time is the number of frames processed so far. Just the sample time is filled in, and
    // the flags say so.
    mTimeStamp.mSampleTime = static_cast<Float64>(mProcessedFrames.load(std::memory_order_relaxed));
    mTimeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    // Done in every rendered cycle, because the unit leaves its own pointers and sizes in the
    // list. Stale pointers would be taken as memory to render into.
    for (UInt32 b = 0; b < mBufferList->mNumberBuffers; ++b)
      mBufferList->mBuffers[b] = AudioBuffer{1, static_cast<UInt32>(bytes), nullptr};
    // The status is not read. What counts is what the unit leaves in the list: missing data or a
    // short size is handled below as silence.
    AudioUnitRender(mUnit, &mRenderFlags, &mTimeStamp, 0, n, mBufferList);
    // The unit's own buffers are the wet signal as they are when they hold every frame, their channels are
    // the caller's and the output gains leave them alone; otherwise they are copied as far as their byte
    // size says, silence after it, and adapted to the caller's channels.
    bool asRendered = GetChannelGain(0) == 1.0f && (ch == 1 || GetChannelGain(1) == 1.0f) &&
                      (ch == 2 ? mOutputChannels == 2 && mIOChannels > 1 : mOutputChannels == 1);
    // One channel without data or with too few bytes sends the whole cycle to the copying path.
    for (UInt16 c = 0; asRendered && c < ch; ++c)
      asRendered = c < mBufferList->mNumberBuffers && mBufferList->mBuffers[c].mData != nullptr &&
                   mBufferList->mBuffers[c].mDataByteSize >= bytes;
    if (asRendered) {
      // Points the mix at the unit's own memory without a copy. The pointers are used in this
      // cycle alone, as the unit owns what they refer to.
      for (UInt16 c = 0; c < ch; ++c) wet[c] = static_cast<float*>(mBufferList->mBuffers[c].mData);
    } else {
      const UInt32 outputs = mOutputChannels > 1 && mIOChannels > 1 ? 2 : 1;
      for (UInt32 c = 0; c < outputs; ++c) {
        const AudioBuffer* rendered = c < mBufferList->mNumberBuffers ? &mBufferList->mBuffers[c] : nullptr;
        const UInt32 frames =
            rendered != nullptr && rendered->mData != nullptr ? std::min<UInt32>(n, rendered->mDataByteSize / 4) : 0;
        // With n = 512 and a byte size of 1024, 256 frames are copied and the other 256 are
        // cleared, so no samples of an earlier cycle are heard.
        if (frames > 0) std::memcpy(mOutputBuffers[c], rendered->mData, size_t(frames) * sizeof(float));
        if (frames < n) std::memset(mOutputBuffers[c] + frames, 0, size_t(n - frames) * sizeof(float));
      }
      // A mono result is heard on both of the caller's channels.
      if (ch == 2 && outputs == 1) {
        std::memcpy(mOutputBuffers[1], mOutputBuffers[0], bytes);
      } else if (ch == 1 && outputs == 2) {
        // Two channels into one are added, not averaged as on the input side: 0.5 and 0.25 give
        // 0.75.
        for (UInt32 i = 0; i < n; ++i) mOutputBuffers[0][i] += mOutputBuffers[1][i];
      }
    }
  }

  // the dry signal, delayed by the unit's latency, into the input buffers (the unit has read them); the
  // delay lines run whenever there are any, so that their history stays whole
  const float balance = GetExfBalance();
  if (HasIOLatencyDelay() || !(balance >= 1.0f)) ProcessIOLatencyDelay(inBuffers, mInputBuffers, ch, n);
  if (outBuffers != nullptr) {
    // Mixes the dry signal, now in the input buffers, with the wet one into the caller's buffers.
    // The meters are read after that and show what is heard.
    FillOutBufferArray(mInputBuffers, wet, outBuffers, ch, n, inMix, balance);
    SetLastVMeterLevels(outBuffers, ch, n);
  } else {
    SetLastVMeterLevels(nullptr, 0, 0);
  }
  if (outFramesDelivered != nullptr) *outFramesDelivered = n;
  // Advances by the frames rendered and not at all for a declined cycle, so the unit sees a sample
  // time without gaps: after a first cycle of 512 frames the next starts at 512.
  mProcessedFrames.fetch_add(n, std::memory_order_relaxed);
  return 0;
}

OSStatus CAUPlugIn::MyInputCallback(void* inRefCon, AudioUnitRenderActionFlags* ioFlags,
                                    const AudioTimeStamp* inTimeStamp, UInt32 inBus, UInt32 inFrames,
                                    AudioBufferList* ioData) {
  // The reference is the object pointer handed over in SetupAudioUnitIO; without it there is
  // nothing to forward to.
  if (inRefCon == nullptr) return kResultBadValue;
  return static_cast<CAUPlugIn*>(inRefCon)->RenderSource(ioFlags, inTimeStamp, inBus, inFrames, ioData);
}

OSStatus CAUPlugIn::RenderSource(AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32 inBus, UInt32 inFrames,
                                 AudioBufferList* ioData) {
  // The callback is installed on input bus 0, so other buses have no source.
  if (inBus != 0 || ioData == nullptr) return kResultBadValue;
  if (mInputBuffers == nullptr) return kResultMissingObject;
  // Runs inside AudioUnitRender, while the cycle guard of ProcessAudioBuffers is held, so
  // mRenderInput and the buffers stay valid for the call.
  const UInt32 frames = std::min(inFrames, GetIOFrames());
  const UInt32 buffers = std::min({ioData->mNumberBuffers, mIOChannels, UInt32(2)});
  for (UInt32 b = 0; b < buffers; ++b) {
    AudioBuffer& buffer = ioData->mBuffers[b];
    // the cycle's input: the caller's channels, or the adapted copy in the input buffers
    float* source = mRenderInput[b] != nullptr ? mRenderInput[b] : mInputBuffers[b];
    // A unit that brings no memory is lent the source pointer itself. A unit with its own buffers
    // gets a copy, limited to the size it states.
    if (buffer.mData == nullptr) {
      buffer.mData = source;
    } else {
      std::memcpy(buffer.mData, source, std::min<size_t>(size_t(frames) * 4, buffer.mDataByteSize));
    }
    // Reports the bytes provided. For 512 frames that is 2048, or 1024 when the unit's buffer held
    // just that much; a stated size of 0 takes the full amount.
    buffer.mDataByteSize = std::min<UInt32>(frames * 4, buffer.mDataByteSize == 0 ? frames * 4 : buffer.mDataByteSize);
  }
  return 0;
}

// Static entry point for the unit; the reference is the object pointer placed in the
// HostCallbackInfo.
OSStatus CAUPlugIn::DispatchGetBeatAndTempo(void* inRefCon, Float64* outBeat, Float64* outTempo) {
  if (inRefCon == nullptr) return paramErr;
  return static_cast<CAUPlugIn*>(inRefCon)->GetBeatAndTempo(outBeat, outTempo);
}

OSStatus CAUPlugIn::DispatchMusicalTimeLocationProc(void* inRefCon, UInt32* outDeltaToNextBeat, Float32* outNumerator,
                                                    UInt32* outDenominator, Float64* outDownBeat) {
  if (inRefCon == nullptr) return paramErr;
  return static_cast<CAUPlugIn*>(inRefCon)->MusicalTimeLocationProc(outDeltaToNextBeat, outNumerator, outDenominator,
                                                                     outDownBeat);
}

// No beat or tempo is offered. The outputs still get defined values, and the error tells the unit
// not to rely on them.
OSStatus CAUPlugIn::GetBeatAndTempo(Float64* outBeat, Float64* outTempo) {
  if (outBeat != nullptr) *outBeat = 0.0;
  if (outTempo != nullptr) *outTempo = 0.0;
  return kAudioUnitErr_CannotDoInCurrentContext;
}

// As with the tempo, the error says that there is no position; 4/4 is filled in for a unit that
// reads the values all the same.
OSStatus CAUPlugIn::MusicalTimeLocationProc(UInt32* outDeltaToNextBeat, Float32* outNumerator, UInt32* outDenominator,
                                            Float64* outDownBeat) {
  if (outDeltaToNextBeat != nullptr) *outDeltaToNextBeat = 0;
  if (outNumerator != nullptr) *outNumerator = 4.0f;
  if (outDenominator != nullptr) *outDenominator = 4;
  if (outDownBeat != nullptr) *outDownBeat = 0.0;
  return kAudioUnitErr_CannotDoInCurrentContext;
}

// ---------------------------------------------------------------------------------------------------
// MIDI (any thread) and the main thread's work

SInt16 CAUPlugIn::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand == kAUPlugInCmd_MIDIPacket) {
    // MIDI comes on the MIDI thread: a message delivered answers 2399, so that the command is not broadcast
    // to the GUIs from that thread
    const SInt16 result = DoMidiPacketToAUPlugIn(static_cast<const MIDIPacket*>(ioParam));
    return result == 0 ? SInt16(kResultUnchanged) : result;
  }
  return CAudioEffect::DoCommandSelf(inCommand, ioParam);
}

SInt16 CAUPlugIn::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kAUPlugInMsg_MIDIPacket) {
    // The result of the delivery is dropped, so a packet that arrives as a message is answered
    // with 0 even when the unit was locked.
    DoMidiPacketToAUPlugIn(static_cast<const MIDIPacket*>(ioParam));
    return 0;
  }
  return CAudioEffect::ListenToMessageFromController(inMessage, ioParam);
}

// Sorts the packet by kind and passes it to the unit. A packet of no known kind, or one for a unit
// that takes no MIDI, is ignored with result 0.
SInt16 CAUPlugIn::DoMidiPacketToAUPlugIn(const MIDIPacket* inPacket) {
  if (inPacket == nullptr) return kResultBadValue;
  // inside the render cycle guard: Load and destruction wait until the unit has taken the message
  const RenderCycleGuard cycle(*this);
  // While a load or a buffer change holds the lock the message is skipped, not queued, so the MIDI
  // thread does not wait.
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (mUnit == nullptr || !mIsMusicDevice) return 0;
  const Byte* data = inPacket->data;
  // Data bytes that the packet does not have are sent as 0: a two-byte message such as a program
  // change gets 0 as its third byte.
  if (MIDIPacketIsChannelVoice(inPacket))
    return static_cast<SInt16>(MusicDeviceMIDIEvent(mUnit, data[0], inPacket->length > 1 ? data[1] : 0,
                                                    inPacket->length > 2 ? data[2] : 0, 0));
  if (MIDIPacketIsSystemRealTime(inPacket)) return static_cast<SInt16>(MusicDeviceMIDIEvent(mUnit, data[0], 0, 0, 0));
  // The packet's stated length is capped at the size of its data array, so that the unit does not
  // read past it.
  if (MIDIPacketIsSystemCommon(inPacket))
    return static_cast<SInt16>(MusicDeviceSysEx(mUnit, data, std::min<UInt32>(inPacket->length, sizeof inPacket->data)));
  return 0;
}

void CAUPlugIn::DoTimePoll(EventRecord* inEvent) {
  // The exchange reads and clears the flag in one step. A change flagged in between is not lost,
  // and several changes between two polls give one broadcast.
  if (mDisplayChanged.exchange(0, std::memory_order_acq_rel) != 0) BroadcastMessage(kAudioEffectMsg_ChunkLoaded, nullptr);
  CAudioEffect::DoTimePoll(inEvent);
}

// The frames measured by Load. The unit is not asked again, so the value matches the length of the
// delay lines allocated then.
UInt32 CAUPlugIn::GetIOLatency() { return mLatency; }
UInt32 CAUPlugIn::GetNumOfFramesOnBufferOut() { return 0; }

SInt16 CAUPlugIn::DoClearProcessorHistorySelf() {
  if (mUnit == nullptr) return 0;
  // Keeps the reset apart from a render cycle, as both work on the unit's internal state.
  const LockGuard lock(*this);
  return static_cast<SInt16>(AudioUnitReset(mUnit, kAudioUnitScope_Global, 0));
}

SInt16 CAUPlugIn::DoResetBeforeOffLine() { return DoClearProcessorHistory(); }

// ---------------------------------------------------------------------------------------------------
// Identity and editor

SInt16 CAUPlugIn::GetEffectName(StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  // Copies the length byte and the text, so outName needs room for a full Str255.
  std::memcpy(outName, mName, size_t(mName[0]) + 1);
  return 0;
}

// The component type, which units of the same type share. Saved state is therefore matched by
// type, subtype and manufacturer, not by this value.
UInt32 CAUPlugIn::GetEffUniqueID() { return mDescription.componentType; }
float CAUPlugIn::GetEffVersion() { return 1.0f; }
SInt32 CAUPlugIn::GetNumOfInputs() { return mInputChannels; }
SInt32 CAUPlugIn::GetNumOfOutputs() { return mOutputChannels; }

// The program control depends on the program count. InitializePrgNamesArray makes at least one
// entry, so a unit without factory presets shows it too.
Boolean CAUPlugIn::GetIfFeatureNeeded(SInt16 inFeature) {
  if (inFeature == 1 || inFeature == 3) return true;
  if (inFeature == kEffectFeatureProgramControl) return GetNumOfPrograms() > 0;
  return false;
}

namespace {
constexpr OSStatus kNoRootControl = -30586;  // a window without a root control
}  // namespace

// A unit naming a view has an editor when that view's component is registered.
Boolean CAUPlugIn::HasCustomEditor() { return mHasView && CanOpenView(); }
// Searched for at each call, so the answer follows the components registered at that moment.
Boolean CAUPlugIn::CanOpenView() const { return FindNextComponent(nullptr, &mViewDescription) != nullptr; }
Boolean CAUPlugIn::IsEditorOpen() { return mViewControl != nullptr; }

// The bounds are those measured when the view was last opened.
SInt16 CAUPlugIn::GetEditorRect(Rect* outRect) {
  if (outRect == nullptr) return kResultBadValue;
  *outRect = mViewBounds;
  return 0;
}

// Finds the window's root control and hands it to the other EditorOpen as the parent. A window
// without one is refused with its own code.
SInt16 CAUPlugIn::EditorOpen(WindowRef inWindow) {
  if (inWindow == nullptr) return SInt16(err_NilPointer);
  ControlRef root = nullptr;
  if (OSStatus err = GetRootControl(inWindow, &root); err != noErr) return SInt16(err);
  if (root == nullptr) return SInt16(kNoRootControl);
  return EditorOpen(inWindow, root);
}

SInt16 CAUPlugIn::EditorOpen(WindowRef, ControlRef inParentView) {
  if (inParentView == nullptr) return SInt16(err_NilPointer);
  if (!mHasView) return SInt16(err_AssertFailed);
  EditorClose();  // a view opened before goes, with its component
  // The description stored at load time is matched again here, because the view's component may
  // have gone since then.
  Component component = FindNextComponent(nullptr, &mViewDescription);
  if (component == nullptr) return SInt16(invalidComponentID);
  if (OSErr err = OpenAComponent(component, &mView); err != noErr) {
    mView = nullptr;
    return err;
  }
  if (mUnit == nullptr) return 0;
  // The view is created in the parent control's own window; the window argument of this method is
  // unnamed and unused.
  WindowRef window = GetControlOwner(inParentView);
  if (window == nullptr) {
    CloseView();
    return SInt16(err_NilPointer);
  }
  HIRect parent{};
  HIViewGetBounds(inParentView, &parent);
  const Float32Point location{0, 0};
  // The view starts at 0, 0 and reaches to the parent's far edges, so a parent with origin 0, 0
  // and size 400 by 300 asks for 400 by 300.
  const Float32Point size{Float32(parent.origin.x + parent.size.width), Float32(parent.origin.y + parent.size.height)};
  ControlRef view = nullptr;
  if (OSStatus err = AudioUnitCarbonViewCreate(mView, mUnit, window, inParentView, &location, &size, &view);
      err != noErr || view == nullptr) {
    // The call can fail and still leave a control behind, so the control and the component both go
    // and mViewControl stays null.
    if (view != nullptr) DisposeControl(view);
    CloseView();
    return err != noErr ? SInt16(err) : SInt16(err_NilPointer);
  }
  mViewControl = view;
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  // A Rect lists top, left, bottom, right: a frame at x 10, y 20, 300 wide and 200 high becomes
  // {20, 10, 220, 310}.
  mViewBounds = Rect{SInt16(frame.origin.y), SInt16(frame.origin.x), SInt16(frame.origin.y + frame.size.height),
                     SInt16(frame.origin.x + frame.size.width)};
  return 0;
}

// Drops both the component and the control and clears the pointers, so a second call does nothing.
// EditorOpen relies on that when no view is open.
SInt16 CAUPlugIn::EditorClose() {
  CloseView();
  if (mViewControl != nullptr) DisposeControl(mViewControl);
  mViewControl = nullptr;
  return 0;
}

// Closes the component and leaves mViewControl alone, since the destructor calls this while the
// control still belongs to its window.
void CAUPlugIn::CloseView() {
  if (mView != nullptr) CloseComponent(mView);
  mView = nullptr;
}

SInt16 CAUPlugIn::EditorDraw(const Rect&) {
  // Drawing, activating and deactivating need the control itself; without an open view they answer
  // kResultMissingObject.
  if (mViewControl == nullptr) return kResultMissingObject;
  Draw1Control(mViewControl);
  return 0;
}

SInt16 CAUPlugIn::EditorActivate() {
  if (mViewControl == nullptr) return kResultMissingObject;
  EnableControl(mViewControl);
  return 0;
}

SInt16 CAUPlugIn::EditorDeactivate() {
  if (mViewControl == nullptr) return kResultMissingObject;
  DisableControl(mViewControl);
  return 0;
}

SInt16 CAUPlugIn::EditorMouseClick(Point) { return mViewControl != nullptr ? 0 : kResultMissingObject; }

SInt16 CAUPlugIn::EditorIdle() { return 0; }

// ---------------------------------------------------------------------------------------------------
// Parameters

SInt16 CAUPlugIn::SetupAudioUnitParameterIDArray() {
  // Cleared before the query, so that a failure leaves an empty list, which the parameter methods
  // treat as having no parameters, and not the IDs of an earlier unit.
  mParameterIDs.clear();
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(mUnit);
    UInt32 size = 0;
    const OSStatus info =
        AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, nullptr);
    if (info != noErr) return static_cast<SInt16>(info);
    if (size == 0) return 0;
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    const OSStatus read =
        AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &size);
    if (read == noErr) {
      // The read reports the bytes it really filled in, which may be fewer than announced; the
      // surplus entries would be false IDs.
      ids.resize(size / sizeof(AudioUnitParameterID));
      mParameterIDs = std::move(ids);
    }
    return static_cast<SInt16>(read);
  });
}

// The position in this list is the index used by the rest of the program. The unit's own IDs may
// be any numbers and are looked up through it.
SInt32 CAUPlugIn::GetNumOfParameters() { return static_cast<SInt32>(mParameterIDs.size()); }

// Checks the index and then asks the unit afresh, so the range and the name are current. The
// parameter's ID goes where other properties take an element.
SInt16 CAUPlugIn::GetParameterInfo(SInt32 inIndex, AudioUnitParameterInfo* outInfo) {
  if (mUnit == nullptr || mParameterIDs.empty()) return kResultMissingObject;
  if (inIndex < 0 || size_t(inIndex) >= mParameterIDs.size()) return kResultParameterOutOfRange;
  if (outInfo == nullptr) return static_cast<SInt16>(err_NilPointer);
  UInt32 size = sizeof(AudioUnitParameterInfo);
  return static_cast<SInt16>(AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global,
                                                  mParameterIDs[size_t(inIndex)], outInfo, &size));
}

// Maps the unit's range to 0 to 1: with a range of 20 to 20020, a value of 5020 gives 5000 / 20000
// = 0.25. Equal limits answer 0 to avoid a division by zero. Values outside the range are not
// clamped.
float CAUPlugIn::AUParameterValueToLinear(float inValue, SInt32 inIndex) {
  AudioUnitParameterInfo info{};
  if (GetParameterInfo(inIndex, &info) != 0 || info.maxValue == info.minValue) return 0.0f;
  return (inValue - info.minValue) / (info.maxValue - info.minValue);
}

// The inverse of AUParameterValueToLinear: 0.25 in a range of 20 to 20020 gives 20 + 0.25 * 20000
// = 5020. The input is not clamped either.
float CAUPlugIn::AUParameterValueFromLinear(float inValue, SInt32 inIndex) {
  AudioUnitParameterInfo info{};
  if (GetParameterInfo(inIndex, &info) != 0) return 0.0f;
  return info.minValue + inValue * (info.maxValue - info.minValue);
}

// Returns the value scaled to 0 to 1. A failed read also answers 0, so the result alone does not
// tell a failure from the minimum.
float CAUPlugIn::GetAUParameterValue(SInt32 inIndex) {
  if (mUnit == nullptr || inIndex < 0 || size_t(inIndex) >= mParameterIDs.size()) return 0.0f;
  AudioUnitParameterValue value = 0.0f;
  if (AudioUnitGetParameter(mUnit, mParameterIDs[size_t(inIndex)], kAudioUnitScope_Global, 0, &value) != noErr)
    return 0.0f;
  return AUParameterValueToLinear(value, inIndex);
}

float CAUPlugIn::GetParameterValue(SInt32 inIndex) { return GetAUParameterValue(inIndex); }

// Takes a value of 0 to 1 and stores it in the unit's own range.
SInt16 CAUPlugIn::SetAUParameterValue(SInt32 inIndex, float inValue) {
  if (mUnit == nullptr || mParameterIDs.empty()) return kResultMissingObject;
  if (inIndex < 0 || size_t(inIndex) >= mParameterIDs.size()) return kResultParameterOutOfRange;
  return static_cast<SInt16>(AudioUnitSetParameter(mUnit, mParameterIDs[size_t(inIndex)], kAudioUnitScope_Global, 0,
                                                   AUParameterValueFromLinear(inValue, inIndex), 0));
}

SInt16 CAUPlugIn::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (inIndex < 0 || size_t(inIndex) >= mParameterIDs.size()) return kResultParameterOutOfRange;
  // The unit's own view follows a change made elsewhere (a generic row, a program strip).
  if (SetAUParameterValue(inIndex, inValue) == 0) {
    // Sent when the unit has taken the value. The null listener argument means that no listener is
    // left out of the notice.
    const AudioUnitParameter changed{mUnit, mParameterIDs[size_t(inIndex)], kAudioUnitScope_Global, 0};
    AUParameterListenerNotify(nullptr, nullptr, &changed);
  }
  return 0;
}

SInt16 CAUPlugIn::GetParameterName(SInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  // The placeholder goes in first, so that a caller who ignores the result still has a valid
  // string to show.
  SetPascal(outName, " - ");
  AudioUnitParameterInfo info{};
  if (const SInt16 result = GetParameterInfo(inIndex, &info); result != 0) return result;
  // The name is a fixed array which a unit could fill to its last byte; the conversion below needs
  // a terminator.
  info.name[sizeof info.name - 1] = '\0';
  SetPascal(outName, info.name);
  return 0;
}

SInt16 CAUPlugIn::GetParameterLabel(SInt32 inIndex, StringPtr outLabel) {
  if (outLabel == nullptr) return kResultBadValue;
  SetPascal(outLabel, " - ");
  AudioUnitParameterInfo info{};
  if (const SInt16 result = GetParameterInfo(inIndex, &info); result != 0) return result;
  SetPascal(outLabel, LabelOfUnit(info.unit));
  return 0;
}

// Shows the value in the unit's own range, not the 0 to 1 that GetParameterValue returns.
SInt16 CAUPlugIn::GetParameterDisplay(SInt32 inIndex, StringPtr outDisplay) {
  if (outDisplay == nullptr) return kResultBadValue;
  SetPascal(outDisplay, " - ");
  if (mUnit == nullptr || mParameterIDs.empty()) return kResultMissingObject;
  if (inIndex < 0 || size_t(inIndex) >= mParameterIDs.size()) return kResultParameterOutOfRange;
  AudioUnitParameterValue value = 0.0f;
  const OSStatus read = AudioUnitGetParameter(mUnit, mParameterIDs[size_t(inIndex)], kAudioUnitScope_Global, 0, &value);
  if (read != noErr) return static_cast<SInt16>(read);
  char text[64];
  // The larger the number, the fewer its decimals: 1234.5 shows as 1234, 440 as 440.0, 12.5 as
  // 12.50 and 0.5 as 0.5000. Negative values follow the same steps, and a limit itself belongs to
  // the finer step, so 1000 shows as 1000.0.
  const double magnitude = std::fabs(double(value));
  if (magnitude > 1000.0)
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::trunc(double(value))));
  else if (magnitude > 100.0)
    std::snprintf(text, sizeof text, "%.1f", double(value));
  else if (magnitude > 10.0)
    std::snprintf(text, sizeof text, "%.2f", double(value));
  else if (magnitude > 1.0)
    std::snprintf(text, sizeof text, "%.3f", double(value));
  else
    std::snprintf(text, sizeof text, "%.4f", double(value));
  SetPascal(outDisplay, text);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Programs

OSStatus CAUPlugIn::CopyFactoryPresets(CFArrayRef* outPresets) {
  *outPresets = nullptr;
  UInt32 size = 0;
  const OSStatus info =
      AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &size, nullptr);
  if (info == kAudioUnitErr_InvalidProperty) return noErr;  // a unit without factory presets
  if (info != noErr) return info;
  CFArrayRef presets = nullptr;
  size = sizeof presets;
  const OSStatus read =
      AudioUnitGetProperty(mUnit, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &presets, &size);
  // On success the array belongs to the caller, who must release it. It may be null although the
  // result is noErr, so the callers test both.
  if (read != noErr) return read;
  *outPresets = presets;
  return noErr;
}

UInt32 CAUPlugIn::GetAUNumOfPrograms() {
  if (mUnit == nullptr) return 0;
  CFArrayRef presets = nullptr;
  // A failed query and a unit without factory presets both count as 0; InitializePrgNamesArray
  // still makes one program of that.
  if (CopyFactoryPresets(&presets) != noErr || presets == nullptr) return 0;
  const UInt32 count = static_cast<UInt32>(CFArrayGetCount(presets));
  CFRelease(presets);
  return count;
}

SInt16 CAUPlugIn::InitializePrgNamesArray(UInt32 inCount) {
  mProgramNames.clear();
  mCurrentProgram = 0;
  // There is at least one program, so that a unit without factory presets has a current program
  // that can be named.
  const UInt32 count = std::max<UInt32>(inCount, 1);
  try {
    Str255 untitled;
    SetUntitled(untitled);
    // 31 bytes of text and the length byte fill the 32-byte entry exactly; a longer name would
    // overrun it in the copy below.
    CutPascal(untitled, 31);
    std::array<UInt8, 32> entry{};
    std::memcpy(entry.data(), untitled, size_t(untitled[0]) + 1);
    mProgramNames.assign(count, entry);
  } catch (const std::bad_alloc&) {
    mProgramNames.clear();
    return memFullErr;
  }
  return 0;
}

// Replaces the default names by those of the factory presets. With no parameters it stops at once
// and the names stay "Untitled".
SInt16 CAUPlugIn::InitializePrgBank(UInt32 inParameters) {
  if (mProgramNames.empty() || inParameters == 0) return static_cast<SInt16>(err_AssertFailed);
  for (size_t i = 0; i < mProgramNames.size(); ++i) {
    Str255 name;
    // The last argument asks for the cut to 31 bytes, without which the copy could overrun the
    // entry. An entry whose name cannot be read keeps its default.
    if (GetAUProgramName(static_cast<SInt32>(i), name, true) == 0)
      std::memcpy(mProgramNames[i].data(), name, size_t(name[0]) + 1);
  }
  return 0;
}

SInt16 CAUPlugIn::GetAUProgramName(SInt32 inIndex, StringPtr outName, Boolean inForProgramList) {
  if (outName == nullptr) return kResultBadValue;
  // The default stands for each case below in which no name is found; an index out of range leaves
  // it in place and also returns an error.
  SetUntitled(outName);
  if (inForProgramList) CutPascal(outName, 31);
  if (mUnit == nullptr) return 0;
  CFArrayRef presets = nullptr;
  if (const OSStatus result = CopyFactoryPresets(&presets); result != noErr) return static_cast<SInt16>(result);
  if (presets == nullptr) return 0;
  SInt16 result = 0;
  if (inIndex < 0 || inIndex >= CFArrayGetCount(presets)) {
    result = kEffectProgramOutOfRange;
  } else {
    // The preset belongs to the array, so its name must be read before the array is released.
    const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, inIndex));
    if (preset != nullptr && preset->presetName != nullptr) {
      Str255 name;
      // A limit of 64 bytes includes the length byte, so a longer name fails to convert and the
      // default remains.
      if (CFStringGetPascalString(preset->presetName, name, 64, kCFStringEncodingMacRoman)) {
        if (inForProgramList) CutPascal(name, 31);
        std::memcpy(outName, name, size_t(name[0]) + 1);
      }
    }
  }
  CFRelease(presets);
  return result;
}

// Asks the unit for its present preset, which need not be a factory one, whereas the other form
// looks an index up in the factory list.
SInt16 CAUPlugIn::GetAUProgramName(StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  SetUntitled(outName);
  if (mUnit == nullptr) return 0;
  AUPreset preset{};
  UInt32 size = sizeof preset;
  const OSStatus read =
      AudioUnitGetProperty(mUnit, kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0, &preset, &size);
  if (read != noErr) return static_cast<SInt16>(read);
  if (preset.presetName != nullptr) {
    Str255 name;
    if (CFStringGetPascalString(preset.presetName, name, 64, kCFStringEncodingMacRoman))
      std::memcpy(outName, name, size_t(name[0]) + 1);
    // The name comes back from this property with a reference owned by the caller, unlike the
    // names inside the factory array.
    CFRelease(preset.presetName);
  }
  return 0;
}

// Selects a factory preset by index. For a unit without any it returns 0 and leaves
// mCurrentProgram as it was.
SInt16 CAUPlugIn::SetAUCurrentProgram(UInt32 inIndex) {
  if (mUnit == nullptr) return kResultMissingObject;
  CFArrayRef presets = nullptr;
  if (const OSStatus result = CopyFactoryPresets(&presets); result != noErr) return static_cast<SInt16>(result);
  if (presets == nullptr) return 0;
  SInt16 result = 0;
  if (inIndex >= UInt32(CFArrayGetCount(presets))) {
    result = kEffectProgramOutOfRange;
  } else {
    // The copied preset still refers to a name held by the array, so the array is released after
    // the property is set.
    const AUPreset preset = *static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, CFIndex(inIndex)));
    result = static_cast<SInt16>(
        AudioUnitSetProperty(mUnit, kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0, &preset, sizeof preset));
    // Moved on success alone, so a refused preset leaves the program number as it was.
    if (result == 0) mCurrentProgram = inIndex;
  }
  CFRelease(presets);
  return result;
}

SInt16 CAUPlugIn::DoSetCurrentProgram(UInt32 inIndex) { return SetAUCurrentProgram(inIndex); }
SInt32 CAUPlugIn::GetNumOfPrograms() { return static_cast<SInt32>(mProgramNames.size()); }
SInt32 CAUPlugIn::GetCurrentProgram() { return static_cast<SInt32>(mCurrentProgram); }

SInt16 CAUPlugIn::GetProgramName(SInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  // outName is filled before the checks, so an index out of range still leaves "Untitled" in it.
  SetUntitled(outName);
  if (mProgramNames.empty()) return kResultNotImplemented;
  if (inIndex < 0 || size_t(inIndex) >= mProgramNames.size()) return kResultIndexOutOfRange;
  std::memcpy(outName, mProgramNames[size_t(inIndex)].data(), size_t(mProgramNames[size_t(inIndex)][0]) + 1);
  return 0;
}

SInt16 CAUPlugIn::GetProgramName(StringPtr outName) {
  if (mProgramNames.empty()) return kResultNotImplemented;
  // The current program is limited to the last entry; for an empty list size() - 1 would wrap
  // around, hence the check above.
  return GetProgramName(static_cast<SInt32>(std::min<size_t>(mCurrentProgram, mProgramNames.size() - 1)), outName);
}

SInt16 CAUPlugIn::DoSetProgramName(ConstStr255Param inName) {
  if (mProgramNames.empty()) return kResultNotImplemented;
  if (inName == nullptr) return kResultBadValue;
  // Renames the entry in the program's own list; the unit's factory preset keeps its name.
  auto& entry = mProgramNames[std::min<size_t>(mCurrentProgram, mProgramNames.size() - 1)];
  // Cleared first, so that no tail of a longer old name stays behind the new text.
  entry.fill(0);
  entry[0] = static_cast<UInt8>(TextCutLength(inName + 1, inName[0], 31));
  std::memcpy(entry.data() + 1, inName + 1, entry[0]);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Presets and banks

SInt16 CAUPlugIn::DoSavePreset(CXStream* inStream) {
  // The stream holds the magic, then type, subtype, manufacturer and version, then the length and
  // the XML. DoLoadPresetSelf2 reads the fields in this same order, so the two must change
  // together.
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    *inStream << UInt32(kAUPresetMagic);
    return DoSavePresetSelf(inStream);
  });
}

// A bank is the same data as a preset, since the unit's state is saved as one whole.
SInt16 CAUPlugIn::DoSaveBank(CXStream* inStream) { return DoSavePreset(inStream); }
SInt16 CAUPlugIn::DoSaveBankSelf(CXStream* inStream) { return DoSavePresetSelf(inStream); }

SInt16 CAUPlugIn::DoSavePresetSelf(CXStream* inStream) {
  if (inStream == nullptr) return kResultMissingObject;
  return CatchAsResult([&]() -> SInt16 {
    *inStream << mDescription.componentType << mDescription.componentSubType << mDescription.componentManufacturer;
    ThrowIfNil_(mUnit);
    // A negative number marks a user preset in Audio Units. It is set before the state is read, so
    // that the state is saved under this name and not under that of a factory preset.
    AUPreset mine{-1, CFSTR("My Preset")};
    AudioUnitSetProperty(mUnit, kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0, &mine, sizeof mine);
    CFPropertyListRef info = nullptr;
    UInt32 size = sizeof info;
    ThrowIfStatus(AudioUnitGetProperty(mUnit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &info, &size));
    CFDataRef xml = info != nullptr ? CFPropertyListCreateXMLData(nullptr, info) : nullptr;
    if (info != nullptr) CFRelease(info);
    *inStream << kAUPresetVersion;
    // Without data the stream ends after the version, and not even a length is written; the loader
    // accepts this short form.
    if (xml != nullptr && CFDataGetLength(xml) > 0) {
      try {
        *inStream << static_cast<SInt32>(CFDataGetLength(xml));
        inStream->WriteBlock(CFDataGetBytePtr(xml), CFDataGetLength(xml));
      } catch (...) {
        // The stream can throw while the data is still owned here, so it is released before the
        // exception goes on.
        CFRelease(xml);
        throw;
      }
    }
    if (xml != nullptr) CFRelease(xml);
    return 0;
  });
}

// A preset or bank stream: a VST 2 record goes to the base's loading, an "AuMg" stream is the unit's state.
SInt16 CAUPlugIn::LoadPresetOrBank(CXStream* inStream, bool inBank) {
  if (inStream == nullptr) return static_cast<SInt16>(err_NilPointer);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // Remembered so that a VST record can be handed over from its beginning, including the magic
    // just read.
    const SInt64 start = inStream->GetMarker();
    UInt32 magic = 0;
    *inStream >> magic;
    if (magic == kVSTRecordMagic) {
      inStream->SetMarker(start, streamFrom_Start);
      // a bank: the record, this part, then the programs applied
      return inBank ? CAudioEffect::DoLoadBank(inStream) : CAudioEffect::DoLoadPreset(inStream);
    }
    // A bank and a preset take the same way here, as they are saved alike; inBank matters for a
    // VST record alone.
    if (magic == kAUPresetMagic) return DoLoadPresetSelf2(inStream);
    return kResultOtherEffect;
  });
  // Messages are shown here, after the exceptions have become results, so each load is reported
  // once.
  return ReportPresetLoad(result);
}

SInt16 CAUPlugIn::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // The length argument is null because the whole length, this part included, is measured from
    // the marker at the end.
    if (const SInt16 part = CAudioIOProcessor::ReadProjectData(inStream, nullptr); part != 0) return part;
    if (const SInt16 header = ReadProjectPartHeader(*inStream); header != 0) return header;
    SInt32 program = 0;
    *inStream >> program;
    UInt32 index = static_cast<UInt32>(program);
    // The program is chosen before the bank is loaded, so that the saved state replaces the
    // preset's values; the other order would wipe out the user's changes.
    DoCommand(kAudioEffectCmd_SetProgram, &index);
    return DoLoadBank(inStream);
  });
  // Filled in on failure too, with the bytes read up to that point.
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

SInt16 CAUPlugIn::DoLoadPreset(CXStream* inStream) { return LoadPresetOrBank(inStream, false); }
SInt16 CAUPlugIn::DoLoadBank(CXStream* inStream) { return LoadPresetOrBank(inStream, true); }

SInt16 CAUPlugIn::DoLoadPresetSelf2(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(mUnit);
    UInt32 type = 0, subtype = 0, manufacturer = 0;
    *inStream >> type >> subtype >> manufacturer;
    // All three codes must agree, as the state of one unit means nothing to another.
    if (type != mDescription.componentType || subtype != mDescription.componentSubType ||
        manufacturer != mDescription.componentManufacturer)
      return kResultOtherEffect;
    float version = 0.0f;
    *inStream >> version;
    // Negated so that a NaN version is refused along with the newer ones.
    if (!(version <= kAUPresetVersion)) return kResultProjectDataNewerVersion;
    // an empty form carries neither the length nor the data
    if (inStream->GetLength() - inStream->GetMarker() < 4) return 0;
    SInt32 length = 0;
    *inStream >> length;
    if (length == 0) return 0;
    // the length is the stream's word: no more than the bytes it still holds, nor than the reader takes
    const SInt64 left = inStream->GetLength() - inStream->GetMarker();
    // Checked before the vector is made, so that a damaged length can neither become a huge
    // allocation nor read past the end: a stated 5000 with 300 bytes left answers eofErr.
    if (length < 0 || length > left || length > kCFPropertyListMaxXMLBytes) return eofErr;
    std::vector<UInt8> bytes(static_cast<size_t>(length));
    inStream->ReadBlock(bytes.data(), length);
    CFDataRef data = CFDataCreate(nullptr, bytes.data(), length);
    CFPropertyListRef info = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr);
    CFRelease(data);
    // The bytes were there but are not a readable property list.
    if (info == nullptr) return kResultBadEffectFile;
    const OSStatus set =
        AudioUnitSetProperty(mUnit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &info, sizeof info);
    // Released before the status is looked at, so that both outcomes are covered.
    CFRelease(info);
    if (set != noErr) return static_cast<SInt16>(set);
    // The state may have changed every parameter at once, so one notice for all of them is sent in
    // place of one for each.
    const AudioUnitParameter all{mUnit, kAUParameterListener_AnyParameter, kAudioUnitScope_Global, 0};
    AUParameterListenerNotify(nullptr, nullptr, &all);
    DoCommand(kAudioEffectMsg_ProgramsLoaded, nullptr);
    return 0;
  });
}

// Reads and compares the identity codes and nothing more; the unit's state is loaded by
// DoLoadPresetSelf2.
SInt16 CAUPlugIn::DoLoadPresetSelf(CXStream* inStream) {
  if (inStream == nullptr) return kResultMissingObject;
  return CatchAsResult([&]() -> SInt16 {
    UInt32 type = 0, subtype = 0, manufacturer = 0;
    *inStream >> type >> subtype >> manufacturer;
    return type == mDescription.componentType && subtype == mDescription.componentSubType &&
                   manufacturer == mDescription.componentManufacturer
               ? SInt16(0)
               : SInt16(kResultOtherEffect);
  });
}

SInt16 CAUPlugIn::DoLoadBankSelf(CXStream* inStream) { return DoLoadPresetSelf(inStream); }

SInt16 CAUPlugIn::WriteMyPropertyListToFile(CFPropertyListRef inList, CFURLRef inURL) {
  if (inList == nullptr || inURL == nullptr) return static_cast<SInt16>(err_NilPointer);
  CFDataRef xml = CFPropertyListCreateXMLData(nullptr, inList);
  if (xml == nullptr) return kResultBadValue;
  // saved by exchange, as presets are: a failed write leaves the file as it was
  CSaveFile* file = nullptr;
  Boolean created = false;
  // On success the file object is held until the Release below. The created flag tells whether
  // this call made the target.
  SInt16 result = PrepareDumpFileToSave(&file, inURL, kPropertyListFileType, &created);
  if (result == 0) {
    result = CatchAsResult([&]() -> SInt16 {
      file->WriteBlock(CFDataGetBytePtr(xml), CFDataGetLength(xml));
      return file->CommitSave();
    });
    // The location is taken before the file object is released, as it is needed afterwards for the
    // deletion.
    FSRef target;
    file->GetSpecifier(&target);
    file->Release(this);
    // Removes the target after a failed write if this call created it; a file that existed before
    // is left in place.
    if (result != 0 && created) FSDeleteObject(&target);
  }
  CFRelease(xml);
  return result;
}
