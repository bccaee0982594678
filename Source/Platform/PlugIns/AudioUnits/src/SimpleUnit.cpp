// A unit whose properties come from a static UnitSpec and whose processing is a kernel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"
#include "MidiRing.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "System/ByteOrder.h"
#include "System/MacErrors.h"
#include "TestHooks.h"

namespace platform::au {

// Runs a unit whose control calls and render thread share data without a lock. Initialize has
// MakeState build a State with buffers and kernel, and Render works from it; a new rate, format or
// slice size on an initialized unit builds another and swaps it in. Parameters travel as atomics,
// MIDI through the ring, and host callbacks in a Connections record that is replaced whole. Render
// raises mInRender while it runs, and ReplaceState and ReplaceConnections wait for it to drop
// before they delete the old object.
struct SimpleUnit::State {
  UInt32 channels = 0;
  UInt32 maxFrames = 0;
  std::vector<std::vector<float>> in, out;
  // One slice of silence, the source for output buffers beyond the unit's channels.
  std::vector<float> zeros;
  // These point into the vectors of in and out, so those must not be resized once MakeState has
  // filled the pointers.
  std::vector<const float*> inPointers;
  std::vector<float*> outPointers;
  // Render's copy of the atomic values, taken once per slice so that the kernel sees values that
  // hold still while it processes.
  std::vector<Float32> parameters;
  std::vector<UInt8> inputList;  // an AudioBufferList of one buffer per channel
  std::unique_ptr<Kernel> kernel;
};

// What the host has plugged in: its input callback and its timing procedures. A published record
// is not modified; a setter copies it, changes the copy and swaps that in, so Render sees the old
// record or the new one, not a mixture.
struct SimpleUnit::Connections {
  AURenderCallbackStruct callback{};
  HostCallbackInfo host{};
};

struct SimpleUnit::MIDIRing : MidiRing {};

namespace {

using hooks::TakeFailure;
using platform::byteorder::LoadBEFloat32;
using platform::byteorder::StoreBEFloat32;
using AUTesting::AUCall;

// The one sample layout accepted and reported: packed 32-bit float with a separate buffer for each
// channel.
constexpr UInt32 kFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
// Upper bound for the slice size, 1048576 frames. MakeState allocates every channel buffer at the
// full slice size, so this also bounds the memory a host can ask for.
constexpr UInt32 kMaxSlice = 1u << 20;

// The default kernel: copies input to output channel by channel, and writes silence when there is
// no input, as for a music device, for which Render passes null.
class PassThrough : public Kernel {
public:
  void Process(const float* const* inInput, float* const* outOutput, UInt32 inChannels, UInt32 inFrames,
               const Float32*) override {
    for (UInt32 c = 0; c < inChannels; ++c) {
      if (inInput != nullptr)
        std::memcpy(outOutput[c], inInput[c], inFrames * sizeof(float));
      else
        std::memset(outOutput[c], 0, inFrames * sizeof(float));
    }
  }
};

// Writes one property value of fixed size. A buffer that is too small gets paramErr and stays
// untouched; a larger one is accepted and ioSize is lowered to the bytes written.
template <class T>
OSStatus Put(const T& inValue, void* outData, UInt32* ioSize) {
  if (*ioSize < sizeof(T)) return paramErr;
  std::memcpy(outData, &inValue, sizeof(T));
  *ioSize = sizeof(T);
  return noErr;
}

// The counterpart of Put for incoming values, but the size must match exactly. On failure outValue
// keeps its initial value.
template <class T>
OSStatus Take(const void* inData, UInt32 inSize, T* outValue) {
  if (inData == nullptr || inSize != sizeof(T)) return paramErr;
  std::memcpy(outValue, inData, sizeof(T));
  return noErr;
}

// Silences the host's buffers on the error paths of Render. It clears no more than the smaller of
// the buffer's stated size and the slice, and a buffer without memory is marked as holding 0
// bytes.
void ZeroList(AudioBufferList* ioData, UInt32 inFrames) {
  for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b) {
    AudioBuffer& buffer = ioData->mBuffers[b];
    if (buffer.mData != nullptr)
      std::memset(buffer.mData, 0, std::min<size_t>(buffer.mDataByteSize, size_t(inFrames) * sizeof(float)));
    else
      buffer.mDataByteSize = 0;
  }
}

// The number and the key below are created objects, so the caller has to release them.
CFNumberRef Number(SInt64 inValue) { return CFNumberCreate(nullptr, kCFNumberSInt64Type, &inValue); }

CFStringRef Key(const char* inKey) { return CFStringCreateWithCString(nullptr, inKey, kCFStringEncodingUTF8); }

// False when the key is missing or its value is not a number. The value is borrowed from the
// dictionary and is not released here; only the temporary key is.
bool ReadNumber(CFDictionaryRef inInfo, const char* inKey, SInt64* outValue) {
  CFStringRef key = Key(inKey);
  const void* value = CFDictionaryGetValue(inInfo, key);
  CFRelease(key);
  return value != nullptr && CFGetTypeID(value) == CFNumberGetTypeID() &&
         CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, outValue);
}

// The name cut to the record's room at a character boundary.
void CopyName(const std::string& inName, char (&outName)[52]) {
  // One byte is kept for the terminator, so at most 51 are copied. If a two-byte character fills
  // bytes 50 and 51, the cut at 51 falls on a continuation byte, n drops to 50, and the whole
  // character is left out.
  size_t n = std::min(inName.size(), sizeof outName - 1);
  while (n > 0 && n < inName.size() && (static_cast<unsigned char>(inName[n]) & 0xC0) == 0x80) --n;
  std::memcpy(outName, inName.data(), n);
  // Fills the rest of the record with zeros, which also terminates the name.
  std::memset(outName + n, 0, sizeof outName - n);
}

}  // namespace

// Sets every parameter to its default, then lets the first preset, if there is one, override them.
// The preset records are built in the order of mSpec.presets, and SetProperty relies on equal
// indexes in the two lists.
SimpleUnit::SimpleUnit(const ComponentDescription& inDescription, UnitSpec inSpec)
    : UnitBase(inDescription), mSpec(std::move(inSpec)),
      mValues(std::make_unique<std::atomic<Float32>[]>(mSpec.parameters.size())),
      mMIDI(std::make_unique<MIDIRing>()) {
  for (size_t i = 0; i < mSpec.parameters.size(); ++i)
    mValues[i].store(mSpec.parameters[i].defaultValue, std::memory_order_relaxed);
  for (const PresetSpec& preset : mSpec.presets)
    mPresetRecords.push_back({preset.number, CFStringCreateWithCString(nullptr, preset.name.c_str(), kCFStringEncodingUTF8)});
  if (!mPresetRecords.empty()) {
    mCurrentPresetNumber = mPresetRecords.front().presetNumber;
    // The current name holds a reference of its own besides the record's, so it can be released
    // and replaced without affecting the preset list.
    mCurrentPresetName = static_cast<CFStringRef>(CFRetain(mPresetRecords.front().presetName));
    ApplyPreset(mSpec.presets.front());
  } else {
    mCurrentPresetName = CFStringCreateWithCString(nullptr, "Untitled", kCFStringEncodingUTF8);
  }
  // Stereo is preferred; a unit that does not allow two channels starts with one.
  mChannels = ChannelsAllowed(2) ? 2 : 1;
}

// The two Replace calls wait for a render in progress before freeing its data. After that the
// names are released: one reference for each preset record and one for the current name.
SimpleUnit::~SimpleUnit() {
  ReplaceState(nullptr);
  ReplaceConnections(nullptr);
  for (AUPreset& p : mPresetRecords) CFRelease(p.presetName);
  if (mCurrentPresetName != nullptr) CFRelease(mCurrentPresetName);
}

std::unique_ptr<Kernel> SimpleUnit::MakeKernel(UInt32, Float64) { return std::make_unique<PassThrough>(); }

std::vector<AudioUnitParameterID> SimpleUnit::ParameterIDs() const {
  std::vector<AudioUnitParameterID> ids;
  for (const ParameterSpec& p : mSpec.parameters) ids.push_back(p.id);
  return ids;
}

// Linear search that gives the index shared by mSpec.parameters and mValues, or -1 for an unknown
// ID. Callers must test for -1 before they index.
int SimpleUnit::IndexOf(AudioUnitParameterID inID) const {
  for (size_t i = 0; i < mSpec.parameters.size(); ++i)
    if (mSpec.parameters[i].id == inID) return static_cast<int>(i);
  return -1;
}

// Input and output always have the same width here, so one count is tested against both sides of
// each entry. An entry of -1 matches either width, and a music device ignores the input side. With
// {1, 1} alone an effect allows 1 and refuses 2; with {0, 2} a music device allows 2.
bool SimpleUnit::ChannelsAllowed(UInt32 inChannels) const {
  if (inChannels < 1 || inChannels > 2) return false;
  const SInt16 n = static_cast<SInt16>(inChannels);
  for (const AUChannelInfo& c : mSpec.channels) {
    const bool out = c.outChannels == -1 || c.outChannels == n;
    const bool in = IsMusicDevice() || c.inChannels == -1 || c.inChannels == n;
    if (in && out) return true;
  }
  return false;
}

OSStatus SimpleUnit::CheckGlobal(AudioUnitScope inScope, AudioUnitElement inElement) const {
  if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
  if (inElement != 0) return kAudioUnitErr_InvalidElement;
  return noErr;
}

OSStatus SimpleUnit::CheckFormat(AudioUnitScope inScope, AudioUnitElement inElement,
                                 const AudioStreamBasicDescription& inFormat) const {
  // Scopes are numbered global 0, input 1, output 2, so the comparison admits these three for an
  // effect. A music device has a format on its output only.
  if (IsMusicDevice() ? inScope != kAudioUnitScope_Output : inScope > kAudioUnitScope_Output)
    return kAudioUnitErr_InvalidScope;
  if (inElement != 0) return kAudioUnitErr_InvalidElement;
  // Bytes per frame and per packet are 4 even for stereo, because each buffer carries a single
  // channel. Writing the rate test as a negated comparison makes it refuse NaN as well as zero and
  // negative rates.
  if (inFormat.mFormatID != kAudioFormatLinearPCM || inFormat.mFormatFlags != kFormatFlags ||
      inFormat.mBytesPerPacket != 4 || inFormat.mFramesPerPacket != 1 || inFormat.mBytesPerFrame != 4 ||
      inFormat.mBitsPerChannel != 32 || !(inFormat.mSampleRate > 0.0) || !std::isfinite(inFormat.mSampleRate) ||
      !ChannelsAllowed(inFormat.mChannelsPerFrame))
    return kAudioUnitErr_FormatNotSupported;
  return noErr;
}

// Takes ownership of inState, which may be null, and frees the previous state. The exchange must
// come before the wait: a render that starts later already finds the new pointer, and one that may
// hold the old pointer is waited out. Sequential consistency is needed on both sides, since with
// weaker ordering Render could load the old pointer while this thread still reads the flag as 0.
// It must not run inside Render, where it would wait for itself.
void SimpleUnit::ReplaceState(State* inState) {
  State* old = mState.exchange(inState, std::memory_order_seq_cst);
  while (mInRender.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  delete old;
}

// The same exchange, wait and delete as in ReplaceState, under the same ordering rule and the same
// ban on calls from inside Render.
void SimpleUnit::ReplaceConnections(Connections* inConnections) {
  const Connections* old = mConnections.exchange(inConnections, std::memory_order_seq_cst);
  while (mInRender.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  delete old;
}

// Builds a complete state off to the side and publishes it as the last step, so the render thread
// never meets a half-built one. When memory runs out or no kernel is made, the unfinished state is
// freed and the one in use stays in place.
OSStatus SimpleUnit::MakeState() {
  try {
    auto state = std::make_unique<State>();
    state->channels = mChannels;
    state->maxFrames = mMaxFrames;
    state->in.assign(mChannels, std::vector<float>(mMaxFrames, 0.0f));
    state->out.assign(mChannels, std::vector<float>(mMaxFrames, 0.0f));
    state->zeros.assign(mMaxFrames, 0.0f);
    for (UInt32 c = 0; c < mChannels; ++c) {
      state->inPointers.push_back(state->in[c].data());
      state->outPointers.push_back(state->out[c].data());
    }
    state->parameters.assign(mSpec.parameters.size(), 0.0f);
    // Raw bytes, because the length of an AudioBufferList depends on its number of buffers.
    state->inputList.assign(AudioBufferListSize(mChannels), 0);
    state->kernel = MakeKernel(mChannels, mSampleRate);
    if (!state->kernel) return kAudioUnitErr_FailedInitialization;
    // Ownership passes to mState here; from now on only ReplaceState frees it.
    ReplaceState(state.release());
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus SimpleUnit::Initialize() {
  // A failure set through the test hooks is returned in place of the real work.
  if (const OSStatus failure = TakeFailure(AUCall::Initialize)) return failure;
  // A second call keeps the existing state and its kernel.
  if (mInitialized) return noErr;
  const OSStatus result = MakeState();
  if (result == noErr) mInitialized = true;
  return result;
}

// Once the state is gone, Render answers kAudioUnitErr_Uninitialized with silence. Parameter
// values, format and connections stay, so a later Initialize builds from them.
OSStatus SimpleUnit::Uninitialize() {
  ReplaceState(nullptr);
  mInitialized = false;
  return noErr;
}

// The single place that decides whether a property exists for a scope and element, how large it is
// and whether it can be set; GetProperty and SetProperty both ask it first. The outputs are
// written only on success, and either pointer may be null.
OSStatus SimpleUnit::GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     UInt32* outSize, Boolean* outWritable) {
  UInt32 size = 0;
  Boolean writable = false;
  OSStatus result = noErr;
  switch (inID) {
    case kAudioUnitProperty_ClassInfo:
      result = CheckGlobal(inScope, inElement), size = sizeof(CFPropertyListRef), writable = true;
      break;
    case kAudioUnitProperty_SampleRate:
      result = inScope > kAudioUnitScope_Output ? kAudioUnitErr_InvalidScope
               : inElement != 0                 ? kAudioUnitErr_InvalidElement
                                                : OSStatus(noErr);
      size = sizeof(Float64), writable = true;
      break;
    case kAudioUnitProperty_ParameterList:
      result = inScope != kAudioUnitScope_Global ? kAudioUnitErr_InvalidScope : OSStatus(noErr);
      // The size follows the spec: three parameters of 4-byte IDs give 12 bytes.
      size = static_cast<UInt32>(mSpec.parameters.size() * sizeof(AudioUnitParameterID));
      break;
    case kAudioUnitProperty_ParameterInfo:
      // For this property the element carries a parameter ID, not a bus number.
      result = inScope != kAudioUnitScope_Global ? kAudioUnitErr_InvalidScope
               : IndexOf(inElement) < 0          ? kAudioUnitErr_InvalidParameter
                                                 : OSStatus(noErr);
      size = sizeof(AudioUnitParameterInfo);
      break;
    case kAudioUnitProperty_StreamFormat:
      result = (IsMusicDevice() ? inScope != kAudioUnitScope_Output : inScope > kAudioUnitScope_Output)
                   ? kAudioUnitErr_InvalidScope
               : inElement != 0 ? kAudioUnitErr_InvalidElement
                                : OSStatus(noErr);
      size = sizeof(AudioStreamBasicDescription), writable = true;
      break;
    case kAudioUnitProperty_Latency:
      // A unit without latency reports the property as invalid instead of answering zero. Empty
      // view and preset lists are treated the same way below.
      result = mSpec.latencySeconds > 0.0 ? CheckGlobal(inScope, inElement) : kAudioUnitErr_InvalidProperty;
      size = sizeof(Float64);
      break;
    case kAudioUnitProperty_SupportedNumChannels:
      result = CheckGlobal(inScope, inElement);
      size = static_cast<UInt32>(mSpec.channels.size() * sizeof(AUChannelInfo));
      break;
    case kAudioUnitProperty_MaximumFramesPerSlice:
      result = CheckGlobal(inScope, inElement), size = sizeof(UInt32), writable = true;
      break;
    case kAudioUnitProperty_GetUIComponentList:
      result = mSpec.views.empty() ? kAudioUnitErr_InvalidProperty : CheckGlobal(inScope, inElement);
      size = static_cast<UInt32>(mSpec.views.size() * sizeof(ComponentDescription));
      break;
    case kAudioUnitProperty_SetRenderCallback:
      // A music device pulls no input, so it does not have this property at all.
      result = IsMusicDevice()                    ? kAudioUnitErr_InvalidProperty
               : inScope != kAudioUnitScope_Input ? kAudioUnitErr_InvalidScope
               : inElement != 0                   ? kAudioUnitErr_InvalidElement
                                                  : OSStatus(noErr);
      size = sizeof(AURenderCallbackStruct), writable = true;
      break;
    case kAudioUnitProperty_FactoryPresets:
      result = mPresetRecords.empty() ? kAudioUnitErr_InvalidProperty : CheckGlobal(inScope, inElement);
      size = sizeof(CFArrayRef);
      break;
    case kAudioUnitProperty_HostCallbacks:
      result = CheckGlobal(inScope, inElement), size = sizeof(HostCallbackInfo), writable = true;
      break;
    case kAudioUnitProperty_CurrentPreset:
      result = CheckGlobal(inScope, inElement), size = sizeof(AUPreset), writable = true;
      break;
    default:
      result = kAudioUnitErr_InvalidProperty;
  }
  if (result != noErr) return result;
  if (outSize != nullptr) *outSize = size;
  if (outWritable != nullptr) *outWritable = writable;
  return noErr;
}

OSStatus SimpleUnit::GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                 void* outData, UInt32* ioSize) {
  if (const OSStatus failure = TakeFailure(AUCall::GetProperty, inID)) return failure;
  UInt32 size = 0;
  // This validates the request for all the cases below. It is why the parameter lookup there
  // cannot yield -1.
  if (const OSStatus result = GetPropertyInfo(inID, inScope, inElement, &size, nullptr); result != noErr) return result;
  // Checked before any object is created or retained for the caller, so the Put calls below do not
  // fail for lack of room and leave a reference without an owner.
  if (*ioSize < size) return paramErr;
  switch (inID) {
    case kAudioUnitProperty_ClassInfo: {
      // The dictionary is created for this request and its reference goes to the caller, who
      // releases it.
      CFPropertyListRef info = CopyClassInfo();
      return Put(info, outData, ioSize);
    }
    case kAudioUnitProperty_SampleRate:
      return Put(mSampleRate, outData, ioSize);
    case kAudioUnitProperty_ParameterList: {
      const std::vector<AudioUnitParameterID> ids = ParameterIDs();
      // An empty list has no data pointer to copy from; ioSize then becomes 0.
      if (!ids.empty()) std::memcpy(outData, ids.data(), size);
      *ioSize = size;
      return noErr;
    }
    case kAudioUnitProperty_ParameterInfo: {
      const ParameterSpec& p = mSpec.parameters[static_cast<size_t>(IndexOf(inElement))];
      AudioUnitParameterInfo info{};
      CopyName(p.name, info.name);
      info.unit = p.unit;
      info.minValue = p.minValue;
      info.maxValue = p.maxValue;
      info.defaultValue = p.defaultValue;
      info.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
      return Put(info, outData, ioSize);
    }
    case kAudioUnitProperty_StreamFormat: {
      AudioStreamBasicDescription format{mSampleRate, kAudioFormatLinearPCM, kFormatFlags, 4, 1, 4, mChannels, 32, 0};
      return Put(format, outData, ioSize);
    }
    case kAudioUnitProperty_Latency:
      return Put(mSpec.latencySeconds, outData, ioSize);
    case kAudioUnitProperty_SupportedNumChannels:
      std::memcpy(outData, mSpec.channels.data(), size);
      *ioSize = size;
      return noErr;
    case kAudioUnitProperty_MaximumFramesPerSlice:
      return Put(mMaxFrames, outData, ioSize);
    case kAudioUnitProperty_GetUIComponentList:
      std::memcpy(outData, mSpec.views.data(), size);
      *ioSize = size;
      return noErr;
    case kAudioUnitProperty_SetRenderCallback: {
      const Connections* c = mConnections.load(std::memory_order_acquire);
      // Before anything is connected the answer is a zeroed record, not an error.
      return Put(c != nullptr ? c->callback : AURenderCallbackStruct{}, outData, ioSize);
    }
    case kAudioUnitProperty_FactoryPresets: {
      std::vector<const void*> records;
      for (const AUPreset& p : mPresetRecords) records.push_back(&p);
      // Without callbacks the array neither copies nor retains its entries. They point straight
      // into mPresetRecords, so they are valid only as long as the unit lives. The array itself
      // belongs to the caller.
      CFArrayRef array = CFArrayCreate(nullptr, records.data(), static_cast<CFIndex>(records.size()), nullptr);
      return Put(array, outData, ioSize);
    }
    case kAudioUnitProperty_HostCallbacks: {
      const Connections* c = mConnections.load(std::memory_order_acquire);
      return Put(c != nullptr ? c->host : HostCallbackInfo{}, outData, ioSize);
    }
    case kAudioUnitProperty_CurrentPreset: {
      // The name is retained for the caller, who must release it; the unit keeps its own
      // reference.
      AUPreset preset{mCurrentPresetNumber, static_cast<CFStringRef>(CFRetain(mCurrentPresetName))};
      return Put(preset, outData, ioSize);
    }
    default:
      return kAudioUnitErr_InvalidProperty;
  }
}

// Each step runs only while result is still noErr, so every outcome, including an injected
// failure, reaches the log entry at the end.
OSStatus SimpleUnit::SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                 const void* inData, UInt32 inSize) {
  OSStatus result = TakeFailure(AUCall::SetProperty, inID);
  UInt32 size = 0;
  Boolean writable = false;
  if (result == noErr) result = GetPropertyInfo(inID, inScope, inElement, &size, &writable);
  if (result == noErr && !writable) result = kAudioUnitErr_PropertyNotWritable;
  if (result == noErr && inID == kAudioUnitProperty_HostCallbacks) {
    // a shorter record is copied as far as it goes
    if (inData == nullptr || inSize == 0 || inSize > sizeof(HostCallbackInfo)) {
      result = paramErr;
    } else {
      auto* connections = new Connections;
      // Starting from a copy keeps the render callback that was set earlier; only the host part is
      // renewed.
      if (const Connections* c = mConnections.load(std::memory_order_acquire)) *connections = *c;
      // Clearing first means that procedures beyond a shorter record become null and are not
      // carried over from the previous one.
      connections->host = HostCallbackInfo{};
      std::memcpy(&connections->host, inData, inSize);
      ReplaceConnections(connections);
    }
  } else if (result == noErr && (inData == nullptr || inSize != size)) {
    result = paramErr;
  } else if (result == noErr) {
    switch (inID) {
      case kAudioUnitProperty_ClassInfo: {
        CFPropertyListRef info = nullptr;
        std::memcpy(&info, inData, sizeof info);
        result = SetClassInfo(info);
        break;
      }
      case kAudioUnitProperty_SampleRate: {
        Float64 rate = 0.0;
        Take(inData, inSize, &rate);
        if (!(rate > 0.0) || !std::isfinite(rate)) {
          result = kAudioUnitErr_InvalidPropertyValue;
        } else if (rate != mSampleRate) {
          mSampleRate = rate;
          if (mInitialized) result = MakeState();
        }
        break;
      }
      case kAudioUnitProperty_StreamFormat: {
        AudioStreamBasicDescription format{};
        Take(inData, inSize, &format);
        // Nothing is stored until the whole format has passed. The rate and the channel count
        // belong to the unit, so a format set on one scope is also what the other scopes report.
        result = CheckFormat(inScope, inElement, format);
        if (result == noErr) {
          mSampleRate = format.mSampleRate;
          mChannels = format.mChannelsPerFrame;
          if (mInitialized) result = MakeState();
        }
        break;
      }
      case kAudioUnitProperty_MaximumFramesPerSlice: {
        UInt32 frames = 0;
        Take(inData, inSize, &frames);
        // Accepts 1 to 1048576 frames. An initialized unit then needs a new state, because its
        // buffers have the old length.
        if (frames == 0 || frames > kMaxSlice) {
          result = kAudioUnitErr_InvalidPropertyValue;
        } else if (frames != mMaxFrames) {
          mMaxFrames = frames;
          if (mInitialized) result = MakeState();
        }
        break;
      }
      case kAudioUnitProperty_SetRenderCallback: {
        auto* connections = new Connections;
        // The copy preserves the host callbacks while the render callback changes.
        if (const Connections* c = mConnections.load(std::memory_order_acquire)) *connections = *c;
        Take(inData, inSize, &connections->callback);
        ReplaceConnections(connections);
        break;
      }
      case kAudioUnitProperty_CurrentPreset: {
        AUPreset preset{};
        Take(inData, inSize, &preset);
        // Zero and above select a preset of the unit by number, -1 names a user preset, and other
        // negative numbers are refused.
        if (preset.presetNumber >= 0) {
          const auto found = std::find_if(mSpec.presets.begin(), mSpec.presets.end(),
                                          [&](const PresetSpec& p) { return p.number == preset.presetNumber; });
          if (found == mSpec.presets.end()) {
            result = kAudioUnitErr_InvalidPropertyValue;
          } else {
            ApplyPreset(*found);
            // Releasing before retaining is sound here even if both are the same string, because
            // the preset record holds its own reference.
            CFRelease(mCurrentPresetName);
            mCurrentPresetName = static_cast<CFStringRef>(CFRetain(mPresetRecords[size_t(found - mSpec.presets.begin())].presetName));
            mCurrentPresetNumber = found->number;
          }
        } else if (preset.presetNumber == -1 && preset.presetName != nullptr &&
                   CFGetTypeID(preset.presetName) == CFStringGetTypeID()) {
          // Retain comes first: the host may hand back the very string that is current, and
          // releasing it first could destroy it. Only the name and number change; the parameter
          // values stay as they are.
          CFRetain(preset.presetName);
          CFRelease(mCurrentPresetName);
          mCurrentPresetName = preset.presetName;
          mCurrentPresetNumber = -1;
        } else {
          result = kAudioUnitErr_InvalidPropertyValue;
        }
        break;
      }
      default:
        result = kAudioUnitErr_PropertyNotWritable;
    }
  }
  UnitLogEntry entry;
  entry.kind = UnitLogEntry::PropertySet;
  entry.a = inID, entry.b = inScope, entry.c = inElement, entry.answer = result;
  Log(entry);
  return result;
}

// Stores a value for every parameter. A preset with two values for a unit of three parameters
// leaves the third at its default, not at its present setting, and each value is clamped to the
// parameter's range.
void SimpleUnit::ApplyPreset(const PresetSpec& inPreset) {
  for (size_t i = 0; i < mSpec.parameters.size(); ++i) {
    const ParameterSpec& p = mSpec.parameters[i];
    const Float32 value = i < inPreset.values.size() ? inPreset.values[i] : p.defaultValue;
    mValues[i].store(std::clamp(value, p.minValue, p.maxValue), std::memory_order_relaxed);
  }
}

// Saves the unit as a property list that SetClassInfo can read back. Values are stored by
// position, four big-endian bytes each, so the order of mSpec.parameters is part of the saved
// form. The caller owns the result.
CFPropertyListRef SimpleUnit::CopyClassInfo() const {
  const ComponentDescription& d = Description();
  std::vector<UInt8> bytes(mSpec.parameters.size() * 4);
  for (size_t i = 0; i < mSpec.parameters.size(); ++i) {
    StoreBEFloat32(bytes.data() + i * 4, mValues[i].load(std::memory_order_relaxed));
  }
  CFStringRef keys[] = {Key("type"), Key("subtype"), Key("manufacturer"), Key("version"), Key("name"), Key("data")};
  // Every entry holds a reference owned by this method, the name through its extra retain, so the
  // loop below can release them all alike. The dictionary's callbacks have retained them by then.
  CFTypeRef values[] = {Number(d.componentType),
                        Number(d.componentSubType),
                        Number(d.componentManufacturer),
                        Number(mSpec.version),
                        CFRetain(mCurrentPresetName),
                        CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()))};
  CFDictionaryRef info = CFDictionaryCreate(nullptr, reinterpret_cast<const void**>(keys), values, 6,
                                            &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (int i = 0; i < 6; ++i) {
    CFRelease(keys[i]);
    CFRelease(values[i]);
  }
  return info;
}

// Restores what CopyClassInfo saved. All checks come before the first store, so a refused list
// leaves parameters, name and preset number unchanged.
OSStatus SimpleUnit::SetClassInfo(CFPropertyListRef inInfo) {
  if (inInfo == nullptr || CFGetTypeID(inInfo) != CFDictionaryGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
  const auto info = static_cast<CFDictionaryRef>(inInfo);
  const ComponentDescription& d = Description();
  SInt64 type = 0, subtype = 0, manufacturer = 0;
  // All three codes must be present and equal to the unit's own, so settings saved by a different
  // unit are refused.
  if (!ReadNumber(info, "type", &type) || !ReadNumber(info, "subtype", &subtype) ||
      !ReadNumber(info, "manufacturer", &manufacturer) || type != SInt64(d.componentType) ||
      subtype != SInt64(d.componentSubType) || manufacturer != SInt64(d.componentManufacturer))
    return kAudioUnitErr_InvalidPropertyValue;
  CFStringRef dataKey = Key("data"), nameKey = Key("name");
  // Both values are borrowed from the dictionary, so only the two keys are released.
  const void* data = CFDictionaryGetValue(info, dataKey);
  const void* name = CFDictionaryGetValue(info, nameKey);
  CFRelease(dataKey);
  CFRelease(nameKey);
  // The length must fit the parameter count exactly; three parameters require 12 bytes.
  if (data == nullptr || CFGetTypeID(data) != CFDataGetTypeID() ||
      size_t(CFDataGetLength(static_cast<CFDataRef>(data))) != mSpec.parameters.size() * 4)
    return kAudioUnitErr_InvalidPropertyValue;
  const UInt8* bytes = CFDataGetBytePtr(static_cast<CFDataRef>(data));
  // Decoding into a separate list lets one NaN or infinity reject the whole set before any live
  // value is touched.
  std::vector<Float32> values(mSpec.parameters.size());
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = LoadBEFloat32(bytes + i * 4);
    if (!std::isfinite(values[i])) return kAudioUnitErr_InvalidPropertyValue;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const ParameterSpec& p = mSpec.parameters[i];
    mValues[i].store(std::clamp(values[i], p.minValue, p.maxValue), std::memory_order_relaxed);
  }
  // The name is optional; without a string the current one stays. It is retained before the old
  // one is released, in case both are the same object.
  if (name != nullptr && CFGetTypeID(name) == CFStringGetTypeID()) {
    CFRetain(name);
    CFRelease(mCurrentPresetName);
    mCurrentPresetName = static_cast<CFStringRef>(name);
  }
  // Restored settings count as a user preset, whatever number was current before.
  mCurrentPresetNumber = -1;
  return noErr;
}

// Renders one slice on the render thread: applies a pending reset, delivers MIDI, asks the host
// for its time, pulls input, runs the kernel and hands out the result. Failures after the bus
// check silence the host's buffers before returning.
OSStatus SimpleUnit::Render(AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* inTimeStamp, UInt32 inBus,
                            UInt32 inFrames, AudioBufferList* ioData) {
  if (inBus != 0) return kAudioUnitErr_InvalidElement;
  // The flag must go up before either shared pointer is loaded; otherwise a Replace call could see
  // 0 and free an object this render is about to use.
  mInRender.store(1, std::memory_order_seq_cst);
  // Lowers the flag on every way out, early returns included. A flag left up would keep the
  // Replace calls waiting forever.
  struct Leave {
    std::atomic<int>& flag;
    ~Leave() { flag.store(0, std::memory_order_seq_cst); }
  } leave{mInRender};
  State* state = mState.load(std::memory_order_seq_cst);
  if (state == nullptr) {
    ZeroList(ioData, inFrames);
    return kAudioUnitErr_Uninitialized;
  }
  if (const OSStatus failure = TakeFailure(AUCall::Render)) {
    ZeroList(ioData, inFrames);
    return failure;
  }
  // The state's buffers hold maxFrames samples per channel, so a longer slice would run past their
  // end.
  if (inFrames > state->maxFrames) {
    ZeroList(ioData, inFrames);
    return kAudioUnitErr_TooManyFramesToProcess;
  }
  Kernel& kernel = *state->kernel;
  // Taking and clearing the request in one step honours a Reset once. It runs before the queue is
  // drained, so the waiting messages reach a kernel that has already been reset.
  if (mResetPending.exchange(false, std::memory_order_acq_rel)) kernel.Reset();
  MIDIMessage message;
  // The ring allows a single reader, and this is it. Everything queued so far is delivered before
  // Process runs.
  while (mMIDI->Pop(message)) {
    if (message.kind == MIDIMessage::kShort)
      kernel.MIDI(message.status, message.data1, message.data2);
    else
      kernel.SysEx(message.bytes, message.length);
  }
  const Connections* connections = mConnections.load(std::memory_order_seq_cst);
  // Each procedure is optional. The host's answers go to the log only and are not passed to the
  // kernel.
  if (connections != nullptr && connections->host.beatAndTempoProc != nullptr) {
    Float64 beat = 0.0, tempo = 0.0;
    UnitLogEntry entry;
    entry.kind = UnitLogEntry::BeatAndTempo;
    entry.answer = connections->host.beatAndTempoProc(connections->host.hostUserData, &beat, &tempo);
    entry.time = tempo;
    Log(entry);
  }
  if (connections != nullptr && connections->host.musicalTimeLocationProc != nullptr) {
    UInt32 delta = 0, denominator = 0;
    Float32 numerator = 0.0f;
    Float64 downbeat = 0.0;
    UnitLogEntry entry;
    entry.kind = UnitLogEntry::MusicalTime;
    entry.answer = connections->host.musicalTimeLocationProc(connections->host.hostUserData, &delta, &numerator,
                                                             &denominator, &downbeat);
    entry.a = static_cast<UInt32>(numerator), entry.b = denominator, entry.c = delta;
    Log(entry);
  }
  UnitLogEntry rendered;
  rendered.kind = UnitLogEntry::Render;
  rendered.a = inFrames;
  rendered.time = inTimeStamp->mSampleTime;
  Log(rendered);

  // Values set after this point are heard in the next slice.
  for (size_t i = 0; i < state->parameters.size(); ++i) state->parameters[i] = mValues[i].load(std::memory_order_relaxed);
  const UInt32 channels = state->channels;
  const size_t bytes = size_t(inFrames) * sizeof(float);
  const float* const* input = nullptr;
  if (!IsMusicDevice()) {
    if (connections == nullptr || connections->callback.inputProc == nullptr) {
      ZeroList(ioData, inFrames);
      return kAudioUnitErr_NoConnection;
    }
    auto* list = reinterpret_cast<AudioBufferList*>(state->inputList.data());
    list->mNumberBuffers = channels;
    // Rebuilt for each slice, because the callback may have changed the sizes or pointers in the
    // list during the previous one.
    for (UInt32 c = 0; c < channels; ++c) list->mBuffers[c] = AudioBuffer{1, UInt32(bytes), state->in[c].data()};
    const OSStatus pulled = connections->callback.inputProc(connections->callback.inputProcRefCon, ioFlags,
                                                            inTimeStamp, 0, inFrames, list);
    if (pulled != noErr) {
      ZeroList(ioData, inFrames);
      return pulled;
    }
    for (UInt32 c = 0; c < channels; ++c) {
      // what the callback gave, in the unit's own buffer; what it did not give is silence
      float* own = state->in[c].data();
      // The callback may shorten the list, so a channel beyond its count is treated as not given.
      const AudioBuffer* given = c < list->mNumberBuffers ? &list->mBuffers[c] : nullptr;
      // For 512 frames bytes is 2048; if the callback reports 1024, that much is kept and the
      // remaining 1024 bytes are cleared. A null pointer counts as 0 bytes.
      const size_t have = given != nullptr && given->mData != nullptr ? std::min<size_t>(given->mDataByteSize, bytes) : 0;
      // A callback may point the list at memory of its own instead of filling the buffer offered.
      // The copy is skipped when it used the offered one, and memmove allows for overlap.
      if (have > 0 && given->mData != own) std::memmove(own, given->mData, have);
      if (have < bytes) std::memset(reinterpret_cast<UInt8*>(own) + have, 0, bytes - have);
    }
    input = state->inPointers.data();
  }
  // The kernel writes into the unit's own output buffers, not the host's, so the host's buffer
  // count and sizes do not concern it. For a music device input is still null.
  kernel.Process(input, state->outPointers.data(), channels, inFrames, state->parameters.data());

  const UInt32 shortfall = hooks::RenderShortfall();
  for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b) {
    AudioBuffer& buffer = ioData->mBuffers[b];
    // Buffers beyond the unit's channels get silence: a mono unit rendering into two buffers fills
    // the first and zeroes the second.
    float* source = b < channels ? state->out[b].data() : state->zeros.data();
    size_t written = bytes;
    // A nonzero hook value caps the bytes delivered per buffer, and so the size reported below.
    if (shortfall > 0) written = std::min<size_t>(written, shortfall);
    if (buffer.mData == nullptr) {
      // A host that brings no memory is lent the unit's own buffer. It belongs to the current
      // state and goes away when that state is replaced.
      buffer.mData = source;
    } else {
      // A host buffer smaller than the slice gets only what fits, and its size field then tells
      // how much was written.
      written = std::min<size_t>(written, buffer.mDataByteSize);
      std::memcpy(buffer.mData, source, written);
    }
    buffer.mNumberChannels = 1;
    buffer.mDataByteSize = static_cast<UInt32>(written);
  }
  return noErr;
}

// Only leaves a request, because the kernel may be in use on the render thread; the next render
// that gets as far as the kernel carries it out. An uninitialized unit has nothing to reset, but
// the call is still logged and succeeds.
OSStatus SimpleUnit::Reset(AudioUnitScope, AudioUnitElement) {
  UnitLogEntry entry;
  entry.kind = UnitLogEntry::Reset;
  Log(entry);
  if (mInitialized) mResetPending.store(true, std::memory_order_release);
  return noErr;
}

OSStatus SimpleUnit::GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  AudioUnitParameterValue* outValue) {
  if (const OSStatus result = CheckGlobal(inScope, inElement); result != noErr) return result;
  const int index = IndexOf(inID);
  if (index < 0) return kAudioUnitErr_InvalidParameter;
  *outValue = mValues[size_t(index)].load(std::memory_order_relaxed);
  return noErr;
}

OSStatus SimpleUnit::SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  AudioUnitParameterValue inValue, UInt32) {
  if (const OSStatus result = CheckGlobal(inScope, inElement); result != noErr) return result;
  const int index = IndexOf(inID);
  if (index < 0) return kAudioUnitErr_InvalidParameter;
  // Refused before the clamp, since NaN compares false with both limits and would pass through it
  // unchanged.
  if (!std::isfinite(inValue)) return paramErr;
  const ParameterSpec& p = mSpec.parameters[size_t(index)];
  // Values out of range are pulled to the nearest limit without an error: with a range of 0 to 1,
  // 1.5 is stored as 1.
  mValues[size_t(index)].store(std::clamp(inValue, p.minValue, p.maxValue), std::memory_order_relaxed);
  return noErr;
}

// Queues a short message for the next render instead of calling the kernel from this thread. The
// log entry is made before the push, so it appears even when the ring refuses the message.
OSStatus SimpleUnit::MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffset) {
  if (!TakesMIDI()) return kAudioUnitErr_CannotDoInCurrentContext;
  UnitLogEntry entry;
  entry.kind = UnitLogEntry::MIDIEvent;
  // The log entry's answer field carries the frame offset here, not a result code.
  entry.a = inStatus, entry.b = inData1, entry.c = inData2, entry.answer = static_cast<OSStatus>(inOffset);
  Log(entry);
  MIDIMessage message;
  message.kind = MIDIMessage::kShort;
  message.status = static_cast<UInt8>(inStatus);
  // Data bytes have seven bits; a value of 200 becomes 72.
  message.data1 = static_cast<UInt8>(inData1 & 0x7F);
  message.data2 = static_cast<UInt8>(inData2 & 0x7F);
  message.offset = inOffset;
  return mMIDI->Push(message) ? OSStatus(noErr) : kAudioUnitErr_CannotDoInCurrentContext;
}

// Copies the data into the message, so the caller may reuse its buffer after the return. Messages
// over 256 bytes are refused whole, not split, and an empty one is queued with length 0 without
// reading inData.
OSStatus SimpleUnit::SysEx(const UInt8* inData, UInt32 inLength) {
  if (!TakesMIDI()) return kAudioUnitErr_CannotDoInCurrentContext;
  if (inLength > sizeof(MIDIMessage::bytes)) return paramErr;
  UnitLogEntry entry;
  entry.kind = UnitLogEntry::SysEx;
  entry.a = inLength;
  entry.b = inLength > 0 ? inData[0] : 0;
  Log(entry);
  MIDIMessage message;
  message.kind = MIDIMessage::kSysEx;
  message.length = static_cast<UInt16>(inLength);
  if (inLength > 0) std::memcpy(message.bytes, inData, inLength);
  // A full ring is reported as an error and the message is not kept, so a caller that needs it has
  // to send it again.
  return mMIDI->Push(message) ? OSStatus(noErr) : kAudioUnitErr_CannotDoInCurrentContext;
}

}  // namespace platform::au
