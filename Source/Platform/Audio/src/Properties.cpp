/*
 * Answers size, read and write requests for the properties of the audio layer, its devices and
 * their streams. A read first builds a Value holding the current state and the rule for copying it
 * out; Info then reports its size and writability, or CopyOut moves it into the caller's buffer. A
 * write builds the same Value first, so that an unknown property or a dead object fails with the
 * error a read would give, and then checks size and content before it changes any state. Format
 * writes on a device and on a stream meet in SetFormat, where they can only move the device's one
 * sample rate.
 */
#include "Properties.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#include "CoreFoundation/CFRunLoop.h"
#include "CoreFoundation/CFString.h"

namespace platform::audio {

namespace {

// A value's bytes: held in place up to kInPlace bytes (every fixed value, a few streams' configuration,
// a device's formats), on the heap beyond; new bytes read as zero.
class ValueBytes {
public:
  static constexpr size_t kInPlace = 256;
  ValueBytes() = default;
  // Copies only the bytes in use, so the uninitialised rest of the in-place buffer is never read.
  // Declaring the copy operations also means there is no implicit move: moving a Value copies
  // these bytes.
  ValueBytes(const ValueBytes& inOther) { *this = inOther; }
  ValueBytes& operator=(const ValueBytes& inOther) {
    if (this != &inOther) {
      resize(inOther.mSize);
      if (mSize != 0) std::memcpy(data(), inOther.data(), mSize);
    }
    return *this;
  }
  // Keeps the first bytes up to the smaller of the old and new size. Growing from 40 to 300 copies
  // 40 bytes to the heap and leaves 260 zeros after them. Pointers taken from data() earlier must
  // not be used after this call.
  void resize(size_t inSize) {
    if (inSize > kInPlace) {
      // Has to be read before the heap grows, since an empty heap is the only sign that the bytes
      // still live in place.
      const bool moving = mHeap.empty();
      mHeap.resize(inSize, 0);
      if (moving && mSize != 0) std::memcpy(mHeap.data(), mInPlace, mSize);  // the bytes kept so far go along
    } else {
      if (inSize > mSize && mHeap.empty()) std::memset(mInPlace + mSize, 0, inSize - mSize);
      if (!mHeap.empty()) {
        std::memcpy(mInPlace, mHeap.data(), std::min(inSize, mHeap.size()));
        if (inSize > mHeap.size()) std::memset(mInPlace + mHeap.size(), 0, inSize - mHeap.size());
        // Emptying the vector is what switches data() back to the in-place bytes, so it may only
        // happen after they have been copied over.
        mHeap.clear();
        mHeap.shrink_to_fit();
      }
    }
    mSize = inSize;
  }
  size_t size() const { return mSize; }
  unsigned char* data() { return mHeap.empty() ? mInPlace : mHeap.data(); }
  const unsigned char* data() const { return mHeap.empty() ? mInPlace : mHeap.data(); }

private:
  // Aligned for any ordinary type because Configuration writes an AudioBufferList straight into
  // these bytes.
  alignas(std::max_align_t) unsigned char mInPlace[kInPlace];  // the first mSize bytes in use
  std::vector<unsigned char> mHeap;  // non-empty only when mSize > kInPlace
  size_t mSize = 0;
};

// A property's current value and how it is copied out.
struct Value {
  enum class Shape {
    Fixed,        // needs its whole size
    Array,        // whole items that fit
    BufferList,   // an AudioBufferList: its header, then whole buffers that fit
    String,       // a CFStringRef made for the caller
    Translation,  // an AudioValueTranslation the caller fills in
  };
  Shape shape = Shape::Fixed;
  ValueBytes bytes;
  // Bytes per item, set only for the Array shape; CopyOut divides by it, so an Array value must
  // never carry zero here.
  UInt32 itemSize = 0;
  std::string text;
  // Set only for the Translation shape, and run by CopyOut alone: asking for the size or
  // writability does not translate anything.
  std::function<OSStatus(AudioValueTranslation&)> translate;
  // Reported by Info and tested by the set functions. Array, String, Translation and Configuration
  // values leave it false.
  bool writable = false;

  // A string counts as one reference and a translation as its struct, whatever the length of the
  // text behind them, so no CFString has to be made to answer a size query.
  UInt32 Size() const {
    switch (shape) {
      case Shape::String:
        return sizeof(CFStringRef);
      case Shape::Translation:
        return sizeof(AudioValueTranslation);
      default:
        return static_cast<UInt32>(bytes.size());
    }
  }
};

template <typename T>
Value Fixed(const T& inValue, bool inWritable = false) {
  Value value;
  value.bytes.resize(sizeof(T));
  std::memcpy(value.bytes.data(), &inValue, sizeof(T));
  value.writable = inWritable;
  return value;
}

template <typename T>
Value Array(const std::vector<T>& inItems) {
  Value value;
  value.shape = Value::Shape::Array;
  value.itemSize = sizeof(T);
  value.bytes.resize(sizeof(T) * inItems.size());
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!inItems.empty()) std::memcpy(value.bytes.data(), inItems.data(), value.bytes.size());
  return value;
}

Value String(const std::string& inText) {
  Value value;
  value.shape = Value::Shape::String;
  value.text = inText;
  return value;
}

Value Translation(std::function<OSStatus(AudioValueTranslation&)> inTranslate) {
  Value value;
  value.shape = Value::Shape::Translation;
  value.translate = std::move(inTranslate);
  return value;
}

// Describes the layout only: one buffer per stream with its channel count, a byte size of zero and
// no data pointer. No streams gives a list with a count of zero.
Value Configuration(const std::vector<Device::Stream>& inStreams) {
  Value value;
  value.shape = Value::Shape::BufferList;
  value.bytes.resize(AudioBufferListSize(static_cast<UInt32>(inStreams.size())));
  auto* list = reinterpret_cast<AudioBufferList*>(value.bytes.data());
  list->mNumberBuffers = static_cast<UInt32>(inStreams.size());
  for (size_t i = 0; i < inStreams.size(); ++i) list->mBuffers[i] = {inStreams[i].channels, 0, nullptr};
  return value;
}

// The caller owns the returned reference. It is null when the string cannot be created, for
// instance when the text is not valid UTF-8.
CFStringRef MakeString(const std::string& inText) {
  return CFStringCreateWithCString(kCFAllocatorDefault, inText.c_str(), kCFStringEncodingUTF8);
}

std::string TextOf(CFStringRef inString) {
  // The maximum size does not count the terminator, hence the extra byte.
  const CFIndex capacity = CFStringGetMaximumSizeForEncoding(CFStringGetLength(inString), kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<size_t>(capacity), '\0');
  // A string that cannot be converted comes back empty, so a caller cannot tell it from an empty
  // string.
  if (!CFStringGetCString(inString, buffer.data(), capacity, kCFStringEncodingUTF8)) return {};
  return buffer.data();
}

// Either pointer may be null when the caller wants only the other answer.
OSStatus Info(const Value& inValue, UInt32* outSize, Boolean* outWritable) {
  if (outSize != nullptr) *outSize = inValue.Size();
  if (outWritable != nullptr) *outWritable = inValue.writable;
  return kAudioHardwareNoError;
}

// On entry ioSize is the room in outData, on success the bytes written. The checks for a null
// pointer or too little room return before ioSize is touched, so the caller's number then stays as
// it was.
OSStatus CopyOut(const Value& inValue, UInt32* ioSize, void* outData) {
  if (ioSize == nullptr) return kAudioHardwareIllegalOperationError;
  const UInt32 room = *ioSize;
  // An empty array may be read into no buffer at all.
  if (outData == nullptr && !(inValue.shape == Value::Shape::Array && room == 0)) {
    return kAudioHardwareIllegalOperationError;
  }
  auto* out = static_cast<unsigned char*>(outData);
  switch (inValue.shape) {
    case Value::Shape::Fixed: {
      if (room < inValue.Size()) return kAudioHardwareBadPropertySizeError;
      std::memcpy(out, inValue.bytes.data(), inValue.bytes.size());
      *ioSize = inValue.Size();
      return kAudioHardwareNoError;
    }
    case Value::Shape::Array: {
      // A short buffer is no error for a list: it gets the whole items that fit. Three 4-byte IDs
      // read into 10 bytes give min(12 / 4, 10 / 4) = 2 items, and ioSize becomes 8.
      const UInt32 items = std::min<UInt32>(inValue.Size() / inValue.itemSize, room / inValue.itemSize);
      if (items > 0) std::memcpy(out, inValue.bytes.data(), size_t{items} * inValue.itemSize);
      *ioSize = items * inValue.itemSize;
      return kAudioHardwareNoError;
    }
    case Value::Shape::BufferList: {
      const UInt32 header = AudioBufferListSize(0);
      if (room < header) return kAudioHardwareBadPropertySizeError;
      // The number of buffers is worked out from the byte size, so it agrees with what
      // Configuration allocated.
      const UInt32 held = (inValue.Size() - header) / sizeof(AudioBuffer);
      const UInt32 buffers = std::min<UInt32>(held, (room - header) / sizeof(AudioBuffer));
      std::memcpy(out, inValue.bytes.data(), AudioBufferListSize(buffers));
      // The copied header still holds the full count. It is lowered to the buffers that really
      // went out, or a reader would walk past the end of its own memory.
      reinterpret_cast<AudioBufferList*>(out)->mNumberBuffers = buffers;
      *ioSize = AudioBufferListSize(buffers);
      return kAudioHardwareNoError;
    }
    case Value::Shape::String: {
      if (room < sizeof(CFStringRef)) return kAudioHardwareBadPropertySizeError;
      // Each read makes a new string, and the reference passes to the caller, who has to release
      // it.
      CFStringRef text = MakeString(inValue.text);
      if (text == nullptr) return kAudioHardwareUnspecifiedError;
      std::memcpy(out, &text, sizeof(text));
      *ioSize = sizeof(CFStringRef);
      return kAudioHardwareNoError;
    }
    case Value::Shape::Translation: {
      if (room < sizeof(AudioValueTranslation)) return kAudioHardwareBadPropertySizeError;
      // Works on a local copy, so the caller's buffer needs no particular alignment and its struct
      // stays unchanged when the translation fails. The sizes the translation updates reach the
      // caller through the copy back.
      AudioValueTranslation translation;
      std::memcpy(&translation, out, sizeof(translation));
      const OSStatus status = inValue.translate(translation);
      if (status == kAudioHardwareNoError) std::memcpy(out, &translation, sizeof(translation));
      *ioSize = sizeof(AudioValueTranslation);
      return status;
    }
  }
  return kAudioHardwareUnspecifiedError;
}

// Copies byte by byte because the caller's pointer may not be aligned for T. The data must be
// non-null and hold at least sizeof(T) bytes, which callers check first.
template <typename T>
T Read(const void* inData) {
  T value;
  std::memcpy(&value, inData, sizeof(T));
  return value;
}

// A source or clock ID to its name, as a C string or a CFStringRef.
Value NameTranslation(const Device::SourceList& inList, bool inCString) {
  // The items are captured by value, so the translation does not depend on the device's list
  // staying as it is.
  return Translation([items = inList.items, inCString](AudioValueTranslation& ioT) -> OSStatus {
    if (ioT.mInputData == nullptr || ioT.mOutputData == nullptr) return kAudioHardwareIllegalOperationError;
    if (ioT.mInputDataSize != sizeof(UInt32)) return kAudioHardwareBadPropertySizeError;
    const UInt32 wanted = Read<UInt32>(ioT.mInputData);
    auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.first == wanted; });
    if (found == items.end()) return kAudioHardwareIllegalOperationError;
    if (inCString) {
      const std::string& text = found->second;
      // The terminator needs room too: a three-letter name takes 4 bytes. A C string that does not
      // fit is refused, not cut short.
      if (ioT.mOutputDataSize < text.size() + 1) return kAudioHardwareBadPropertySizeError;
      std::memcpy(ioT.mOutputData, text.c_str(), text.size() + 1);
      ioT.mOutputDataSize = static_cast<UInt32>(text.size() + 1);
      return kAudioHardwareNoError;
    }
    if (ioT.mOutputDataSize < sizeof(CFStringRef)) return kAudioHardwareBadPropertySizeError;
    // As with a string property, the caller receives its own reference to release.
    CFStringRef text = MakeString(found->second);
    if (text == nullptr) return kAudioHardwareUnspecifiedError;
    std::memcpy(ioT.mOutputData, &text, sizeof(text));
    ioT.mOutputDataSize = sizeof(CFStringRef);
    return kAudioHardwareNoError;
  });
}

// One format per supported rate, all with the same channel count. Non-zero listedFlags replace the
// flags that Format gives; SetFormat compares against this list, so those flags also decide which
// formats it accepts.
std::vector<AudioStreamBasicDescription> FormatsOf(const Device& inDevice, UInt32 inChannels) {
  std::vector<AudioStreamBasicDescription> formats;
  for (Float64 rate : inDevice.rates) {
    formats.push_back(inDevice.Format(inChannels, rate));
    if (inDevice.listedFlags != 0) formats.back().mFormatFlags = inDevice.listedFlags;
  }
  return formats;
}

// Compares every field but mReserved. The rate has to match exactly, with no rounding to a nearby
// one.
bool SameFormat(const AudioStreamBasicDescription& a, const AudioStreamBasicDescription& b) {
  return a.mSampleRate == b.mSampleRate && a.mFormatID == b.mFormatID && a.mFormatFlags == b.mFormatFlags &&
         a.mBytesPerPacket == b.mBytesPerPacket && a.mFramesPerPacket == b.mFramesPerPacket &&
         a.mBytesPerFrame == b.mBytesPerFrame && a.mChannelsPerFrame == b.mChannelsPerFrame &&
         a.mBitsPerChannel == b.mBitsPerChannel;
}

// A format of the stream's list chooses the device's rate (one clock for both sides).
OSStatus SetFormat(Layer& ioLayer, Device& ioDevice, UInt32 inChannels, UInt32 inSize, const void* inData) {
  if (inData == nullptr) return kAudioHardwareIllegalOperationError;
  if (inSize != sizeof(AudioStreamBasicDescription)) return kAudioHardwareBadPropertySizeError;
  const auto wanted = Read<AudioStreamBasicDescription>(inData);
  // The listed formats differ from each other only in their rate, so once a match is found the
  // rate is all that is left to apply.
  const auto formats = FormatsOf(ioDevice, inChannels);
  if (std::none_of(formats.begin(), formats.end(), [&](const auto& f) { return SameFormat(f, wanted); })) {
    return kAudioDeviceUnsupportedFormatError;
  }
  // Choosing the rate already in use succeeds without going through ChangeRate.
  if (wanted.mSampleRate == ioDevice.rate) return kAudioHardwareNoError;
  return ChangeRate(ioLayer, ioDevice, wanted.mSampleRate);
}

bool IsFormat(AudioDevicePropertyID inProperty) {
  return inProperty == kAudioDevicePropertyStreamFormat || inProperty == kAudioStreamPropertyPhysicalFormat;
}

// A scripted failure of the next set of this property.
bool TakeFailure(Device& ioDevice, AudioDevicePropertyID inProperty, OSStatus& outStatus) {
  auto found = std::find_if(ioDevice.failSet.begin(), ioDevice.failSet.end(),
                            [&](const auto& entry) { return entry.first == inProperty; });
  if (found == ioDevice.failSet.end()) return false;
  outStatus = found->second;
  ioDevice.failSet.erase(found);
  return true;
}

OSStatus HardwareValue(Layer& ioLayer, AudioHardwarePropertyID inProperty, Value& outValue) {
  switch (inProperty) {
    case kAudioHardwarePropertyDevices: {
      std::vector<AudioDeviceID> ids;
      for (Device* device : ListedDevices(ioLayer)) ids.push_back(device->id);
      outValue = Array(ids);
      return kAudioHardwareNoError;
    }
    case kAudioHardwarePropertyDefaultOutputDevice:
    case kAudioHardwarePropertyDefaultSystemOutputDevice:
      outValue = Fixed<AudioDeviceID>(DefaultDevice(ioLayer, false));
      return kAudioHardwareNoError;
    case kAudioHardwarePropertyDefaultInputDevice:
      outValue = Fixed<AudioDeviceID>(DefaultDevice(ioLayer, true));
      return kAudioHardwareNoError;
    case kAudioHardwarePropertyDeviceForUID:
      // Holds the layer by reference and looks the UID up when CopyOut runs it, so this value must
      // not outlive the layer.
      outValue = Translation([&ioLayer](AudioValueTranslation& ioT) -> OSStatus {
        if (ioT.mInputData == nullptr || ioT.mOutputData == nullptr) return kAudioHardwareIllegalOperationError;
        // The input must be exactly one string reference, while the output may be larger than an
        // ID; mOutputDataSize is then lowered to the size written.
        if (ioT.mInputDataSize != sizeof(CFStringRef) || ioT.mOutputDataSize < sizeof(AudioDeviceID)) {
          return kAudioHardwareBadPropertySizeError;
        }
        const auto uid = Read<CFStringRef>(ioT.mInputData);
        if (uid == nullptr || CFGetTypeID(uid) != CFStringGetTypeID()) return kAudioHardwareIllegalOperationError;
        const std::string text = TextOf(uid);
        // A UID that no listed device has is not an error: the call succeeds and hands back
        // kAudioDeviceUnknown.
        AudioDeviceID found = kAudioDeviceUnknown;
        for (Device* device : ListedDevices(ioLayer)) {
          if (device->uid == text) found = device->id;
        }
        std::memcpy(ioT.mOutputData, &found, sizeof(found));
        ioT.mOutputDataSize = sizeof(AudioDeviceID);
        return kAudioHardwareNoError;
      });
      return kAudioHardwareNoError;
    case kAudioHardwarePropertyRunLoop:
      // The only hardware property marked writable; HardwareSet relies on that when it reads its
      // data as a CFRunLoopRef.
      outValue = Fixed<CFRunLoopRef>(ioLayer.queue.RunLoop(), true);
      return kAudioHardwareNoError;
    default:
      return kAudioHardwareUnknownPropertyError;
  }
}

// The data-source and clock-source properties: which list, and which of its answers.
enum class SourceRole { List, Current, CName, CFName };
struct SourceProperty {
  AudioDevicePropertyID property;
  bool clock;
  SourceRole role;
};
// A row here is enough to make a property readable. Setting one also needs a case in DeviceSet.
constexpr SourceProperty kSourceProperties[] = {
    {kAudioDevicePropertyDataSources, false, SourceRole::List},
    {kAudioDevicePropertyDataSource, false, SourceRole::Current},
    {kAudioDevicePropertyDataSourceNameForID, false, SourceRole::CName},
    {kAudioDevicePropertyDataSourceNameForIDCFString, false, SourceRole::CFName},
    {kAudioDevicePropertyClockSources, true, SourceRole::List},
    {kAudioDevicePropertyClockSource, true, SourceRole::Current},
    {kAudioDevicePropertyClockSourceNameForID, true, SourceRole::CName},
    {kAudioDevicePropertyClockSourceNameForIDCFString, true, SourceRole::CFName},
};

// Returns an entry of the constant table, or null when the property concerns neither sources nor
// clocks.
const SourceProperty* FindSourceProperty(AudioDevicePropertyID inProperty) {
  for (const SourceProperty& entry : kSourceProperties) {
    if (entry.property == inProperty) return &entry;
  }
  return nullptr;
}

// The list of sources (or clocks), the current one, or a name translation. A device without scripted
// sources has an empty list and no current source.
OSStatus SourceValue(const Device::SourceList& inList, SourceRole inRole, Value& outValue) {
  if (inRole == SourceRole::List) {
    std::vector<UInt32> ids;
    for (const auto& item : inList.items) ids.push_back(item.first);
    outValue = Array(ids);
    return kAudioHardwareNoError;
  }
  // Only the list can be read from a device without sources. The current source and the names are
  // unknown properties there, which also keeps DeviceSet from choosing one.
  if (!inList.present) return kAudioHardwareUnknownPropertyError;
  if (inRole == SourceRole::Current) {
    outValue = Fixed<UInt32>(inList.current, inList.writable);
  } else {
    outValue = NameTranslation(inList, inRole == SourceRole::CName);
  }
  return kAudioHardwareNoError;
}

// isInput picks the side, while inChannel matters only for play-through. On success outValue holds
// the value; on failure it is left alone.
OSStatus DeviceValue(Device& inDevice, UInt32 inChannel, bool isInput, AudioDevicePropertyID inProperty,
                     Value& outValue) {
  // A device that has gone answers one question only, whether it is alive, with 0. Everything else
  // is a bad device, before any of its streams are looked at.
  if (!inDevice.alive) {
    if (inProperty != kAudioDevicePropertyDeviceIsAlive) return kAudioHardwareBadDeviceError;
    outValue = Fixed<UInt32>(0);
    return kAudioHardwareNoError;
  }
  const int side = SideOf(isInput);
  const auto& streams = inDevice.streams[static_cast<size_t>(side)];
  const UInt32 channels = inDevice.Channels(side);
  // Source and clock properties are answered here, so they have no case in the switch below.
  if (const SourceProperty* source = FindSourceProperty(inProperty)) {
    const auto& lists = source->clock ? inDevice.clocks : inDevice.sources;
    return SourceValue(lists[static_cast<size_t>(side)], source->role, outValue);
  }
  switch (inProperty) {
    case kAudioDevicePropertyDeviceUID:
      outValue = String(inDevice.uid);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyDeviceNameCFString:
      outValue = String(inDevice.name);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyStreams: {
      std::vector<AudioStreamID> ids;
      for (const auto& stream : streams) ids.push_back(stream.id);
      outValue = Array(ids);
      return kAudioHardwareNoError;
    }
    case kAudioDevicePropertyStreamConfiguration:
      outValue = Configuration(streams);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyStreamFormat:
      // front() needs at least one stream. DeviceSet counts on this check as well when it takes
      // the side's first stream for a format change.
      if (streams.empty()) return kAudioHardwareUnknownPropertyError;
      outValue = Fixed(inDevice.Format(streams.front().channels, inDevice.rate), inDevice.RateWritable());
      return kAudioHardwareNoError;
    case kAudioDevicePropertyStreamFormats:
      if (streams.empty()) return kAudioHardwareUnknownPropertyError;
      outValue = Array(FormatsOf(inDevice, streams.front().channels));
      return kAudioHardwareNoError;
    case kAudioDevicePropertyNominalSampleRate:
      outValue = Fixed<Float64>(inDevice.rate);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyBufferFrameSize:
      outValue = Fixed<UInt32>(inDevice.frameSize, true);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyBufferFrameSizeRange:
      outValue = Fixed(inDevice.frameRange);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyBufferSize:
      // Frames times 4 bytes per 32-bit sample times the side's channels: 512 frames of 2 channels
      // make 4096 bytes. It follows the frame size and cannot be set itself.
      outValue = Fixed<UInt32>(inDevice.frameSize * 4 * channels);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyBufferSizeRange:
      outValue = Fixed(AudioValueRange{inDevice.frameRange.mMinimum * 4 * channels,
                                       inDevice.frameRange.mMaximum * 4 * channels});
      return kAudioHardwareNoError;
    case kAudioDevicePropertyDeviceIsRunning:
      outValue = Fixed<UInt32>(inDevice.Running() ? 1 : 0);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyDeviceIsAlive:
      outValue = Fixed<UInt32>(1);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyPlayThru: {
      const auto& thru = inDevice.thru;
      // Play-through exists on the input side only. The bounds check also guards the write in
      // DeviceSet, which indexes the same values without testing again.
      if (!isInput || !thru.present || inChannel >= thru.values.size()) return kAudioHardwareUnknownPropertyError;
      outValue = Fixed<UInt32>(thru.values[inChannel], thru.writable);
      return kAudioHardwareNoError;
    }
    default:
      return kAudioHardwareUnknownPropertyError;
  }
}

// The reference must hold a valid device, side and index, as they are used unchecked. A dead
// device makes its streams bad streams, where DeviceValue would report a bad device.
OSStatus StreamValue(const StreamRef& inStream, AudioDevicePropertyID inProperty, Value& outValue) {
  const Device& device = *inStream.device;
  if (!device.alive) return kAudioHardwareBadStreamError;
  const UInt32 channels = device.streams[static_cast<size_t>(inStream.side)][inStream.index].channels;
  switch (inProperty) {
    case kAudioDevicePropertyStreamFormat:
    case kAudioStreamPropertyPhysicalFormat:
      outValue = Fixed(device.Format(channels, device.rate), device.RateWritable());
      return kAudioHardwareNoError;
    case kAudioDevicePropertyStreamFormats:
    case kAudioStreamPropertyPhysicalFormats:
      outValue = Array(FormatsOf(device, channels));
      return kAudioHardwareNoError;
    case kAudioStreamPropertyOwningDevice:
      outValue = Fixed<AudioDeviceID>(device.id);
      return kAudioHardwareNoError;
    case kAudioStreamPropertyDirection:
      outValue = Fixed<UInt32>(static_cast<UInt32>(inStream.side));
      return kAudioHardwareNoError;
    default:
      return kAudioHardwareUnknownPropertyError;
  }
}

}  // namespace

OSStatus HardwareInfo(Layer& ioLayer, AudioHardwarePropertyID inProperty, UInt32* outSize, Boolean* outWritable) {
  Value value;
  const OSStatus status = HardwareValue(ioLayer, inProperty, value);
  return status != kAudioHardwareNoError ? status : Info(value, outSize, outWritable);
}

OSStatus HardwareGet(Layer& ioLayer, AudioHardwarePropertyID inProperty, UInt32* ioSize, void* outData) {
  Value value;
  const OSStatus status = HardwareValue(ioLayer, inProperty, value);
  return status != kAudioHardwareNoError ? status : CopyOut(value, ioSize, outData);
}

// Checks in order that the property exists, that it can be written and has data, then the size.
// Only the run loop gets past the writable test, so another writable property would need a branch
// of its own before the read.
OSStatus HardwareSet(Layer& ioLayer, AudioHardwarePropertyID inProperty, UInt32 inSize, const void* inData) {
  Value value;
  if (const OSStatus status = HardwareValue(ioLayer, inProperty, value); status != kAudioHardwareNoError) return status;
  if (!value.writable || inData == nullptr) return kAudioHardwareIllegalOperationError;
  if (inSize != value.Size()) return kAudioHardwareBadPropertySizeError;
  const auto loop = Read<CFRunLoopRef>(inData);
  // A null loop is accepted and passed on; anything else must really be a run loop, which the type
  // ID confirms.
  if (loop != nullptr && CFGetTypeID(loop) != CFRunLoopGetTypeID()) return kAudioHardwareIllegalOperationError;
  ioLayer.queue.SetRunLoop(loop);
  return kAudioHardwareNoError;
}

OSStatus DeviceInfo(Layer&, Device& inDevice, UInt32 inChannel, bool isInput, AudioDevicePropertyID inProperty,
                    UInt32* outSize, Boolean* outWritable) {
  Value value;
  const OSStatus status = DeviceValue(inDevice, inChannel, isInput, inProperty, value);
  return status != kAudioHardwareNoError ? status : Info(value, outSize, outWritable);
}

OSStatus DeviceGet(Layer&, Device& inDevice, UInt32 inChannel, bool isInput, AudioDevicePropertyID inProperty,
                   UInt32* ioSize, void* outData) {
  Value value;
  const OSStatus status = DeviceValue(inDevice, inChannel, isInput, inProperty, value);
  return status != kAudioHardwareNoError ? status : CopyOut(value, ioSize, outData);
}

OSStatus DeviceSet(Layer& ioLayer, Device& ioDevice, UInt32 inChannel, bool isInput,
                   AudioDevicePropertyID inProperty, UInt32 inSize, const void* inData) {
  // DeviceValue still answers the alive property on a dead device, so without this test setting
  // that property would end in a different error from all the others.
  if (!ioDevice.alive) return kAudioHardwareBadDeviceError;
  Value value;
  OSStatus status = DeviceValue(ioDevice, inChannel, isInput, inProperty, value);
  if (status != kAudioHardwareNoError) return status;
  // Comes before the checks on data, size and writability, so a scripted failure is returned and
  // used up even by a set that would have been refused anyway.
  if (TakeFailure(ioDevice, inProperty, status)) return status;
  const int side = SideOf(isInput);
  // Handled ahead of the writable test: naming a listed format at the current rate succeeds even
  // when the value reads as not writable. SetFormat does its own null and size checks.
  if (inProperty == kAudioDevicePropertyStreamFormat) {
    return SetFormat(ioLayer, ioDevice, ioDevice.streams[static_cast<size_t>(side)].front().channels, inSize, inData);
  }
  if (!value.writable || inData == nullptr) return kAudioHardwareIllegalOperationError;
  if (inSize != value.Size()) return kAudioHardwareBadPropertySizeError;
  // The writable properties that remain all hold a UInt32, and the size check has just confirmed
  // that many bytes. A writable property of another type must be handled above this line.
  const auto number = Read<UInt32>(inData);
  switch (inProperty) {
    case kAudioDevicePropertyBufferFrameSize: {
      // Both ends of the range are allowed; a number outside it is refused, not clamped.
      if (number < ioDevice.frameRange.mMinimum || number > ioDevice.frameRange.mMaximum) {
        return kAudioHardwareIllegalOperationError;
      }
      // Setting the present size again neither reconfigures the device nor posts a notification.
      if (number == ioDevice.frameSize) return kAudioHardwareNoError;
      status = Reconfigure(ioLayer, ioDevice, ioDevice.rate, number);
      if (status != kAudioHardwareNoError) return status;
      PostDevice(ioLayer, ioDevice, kAudioDevicePropertyBufferFrameSize);
      // The byte size is derived from the frame size, so its listeners must hear of the change
      // too. Both are posted only after Reconfigure has succeeded.
      PostDevice(ioLayer, ioDevice, kAudioDevicePropertyBufferSize);
      return kAudioHardwareNoError;
    }
    case kAudioDevicePropertyPlayThru:
      // Unlike an entry in failSet, this failure is not used up here: it meets every set for as
      // long as failWith stays set.
      if (ioDevice.thru.failWith != kAudioHardwareNoError) return ioDevice.thru.failWith;
      ioDevice.thru.values[inChannel] = number;
      PostDeviceSide(ioLayer, ioDevice, inChannel, true, inProperty);
      return kAudioHardwareNoError;
    case kAudioDevicePropertyDataSource:
    case kAudioDevicePropertyClockSource: {
      auto& list = (inProperty == kAudioDevicePropertyDataSource ? ioDevice.sources : ioDevice.clocks)[static_cast<size_t>(side)];
      // Only an ID from the list can become current; otherwise the present choice stays. Choosing
      // the current one again is still posted, unlike an unchanged frame size.
      if (std::none_of(list.items.begin(), list.items.end(), [&](const auto& item) { return item.first == number; })) {
        return kAudioHardwareIllegalOperationError;
      }
      list.current = number;
      PostDeviceSide(ioLayer, ioDevice, 0, isInput, inProperty);
      return kAudioHardwareNoError;
    }
    default:
      return kAudioHardwareIllegalOperationError;
  }
}

// The channel argument is ignored here and in the two functions below, since a stream's properties
// do not depend on it.
OSStatus StreamInfo(Layer&, const StreamRef& inStream, UInt32, AudioDevicePropertyID inProperty, UInt32* outSize,
                    Boolean* outWritable) {
  Value value;
  const OSStatus status = StreamValue(inStream, inProperty, value);
  return status != kAudioHardwareNoError ? status : Info(value, outSize, outWritable);
}

OSStatus StreamGet(Layer&, const StreamRef& inStream, UInt32, AudioDevicePropertyID inProperty, UInt32* ioSize,
                   void* outData) {
  Value value;
  const OSStatus status = StreamValue(inStream, inProperty, value);
  return status != kAudioHardwareNoError ? status : CopyOut(value, ioSize, outData);
}

OSStatus StreamSet(Layer& ioLayer, const StreamRef& inStream, UInt32, AudioDevicePropertyID inProperty,
                   UInt32 inSize, const void* inData) {
  Value value;
  OSStatus status = StreamValue(inStream, inProperty, value);
  if (status != kAudioHardwareNoError) return status;
  Device& device = *inStream.device;
  // Failures are kept per device and property, not per stream, so a set on any stream, or on the
  // device itself, takes the same entry.
  if (TakeFailure(device, inProperty, status)) return status;
  // The stream format and the physical format are the only things a stream lets a caller set, and
  // both are treated alike.
  if (!IsFormat(inProperty)) return kAudioHardwareIllegalOperationError;
  const UInt32 channels = device.streams[static_cast<size_t>(inStream.side)][inStream.index].channels;
  // The match uses this stream's channel count, but the new rate applies to the whole device and
  // so to its other streams as well.
  return SetFormat(ioLayer, device, channels, inSize, inData);
}

}  // namespace platform::audio
