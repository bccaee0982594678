/*
 * Stands for one device of the Core Audio hardware layer: it reads and sets the device's and its
 * streams' properties, turns their variable-sized replies into counts, identifiers and menu names,
 * and starts and stops the device's IO. Initialize comes first, since it stores the identifier and
 * driver the other methods test and registers the callbacks. From then on audio cycles go straight
 * to the driver, while property changes come to this object, which updates its own state and
 * passes chosen ones on as driver commands. The registrations are undone in the destructor under
 * the identifier they were made with.
 */
#include "AudioEngine/CCoreAudioDevice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/CoreAudioReplies.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"

namespace {

constexpr SInt16 kNilP = static_cast<SInt16>(err_NilPointer);
constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);
constexpr UInt32 kFormatSize = sizeof(AudioStreamBasicDescription);
// Replies of the hardware are outside bytes: no list read here is taken beyond this many bytes.
constexpr UInt32 kMaxReplyBytes = 64 * 1024;

// Keeps the low 16 bits of a 32-bit status, so a four-character hardware code comes out as its
// last two characters. Methods that go on after a hardware call test the full OSStatus before
// narrowing it.
SInt16 Result(OSStatus inStatus) { return static_cast<SInt16>(inStatus); }

// Byte 0 of a Str255 is its length, so the room left is 255 minus that byte and longer text is
// cut. With 250 bytes held, a text of 9 adds its first 5 and the length becomes 255.
void AppendText(Str255 ioText, const char* inText) {
  const size_t room = 255 - ioText[0];
  const size_t n = std::min(room, std::strlen(inText));
  std::memcpy(ioText + 1 + ioText[0], inText, n);
  ioText[0] = static_cast<unsigned char>(ioText[0] + n);
}

// Same bound as AppendText, with the source's own length byte in place of strlen.
void AppendPStr(Str255 ioText, ConstStr255Param inText) {
  const size_t n = std::min<size_t>(255 - ioText[0], inText[0]);
  std::memcpy(ioText + 1 + ioText[0], inText + 1, n);
  ioText[0] = static_cast<unsigned char>(ioText[0] + n);
}

void AppendNumber(Str255 ioText, long long inValue) { AppendText(ioText, std::to_string(inValue).c_str()); }

// At most 255 bytes of the string in that encoding, whole characters only.
void CopyName(CFStringRef inName, Str255 outName, CFStringEncoding inEncoding) {
  // A character the encoding lacks becomes '?'. The count of bytes written goes into the length
  // byte, so the text needs no terminator.
  CFIndex used = 0;
  CFStringGetBytes(inName, CFRangeMake(0, CFStringGetLength(inName)), inEncoding, '?', false, outName + 1, 255,
                   &used);
  outName[0] = static_cast<unsigned char>(used);
}

void SetPStr(Str255 outText, const char* inText) {
  outText[0] = 0;
  AppendText(outText, inText);
}

// An empty string after the lookup counts as a missing resource item. With a null fallback the
// text then stays empty, and what is appended to it simply starts the name.
void MenuWord(Str255 outText, SInt16 inItem, const char* inFallback) {
  GetIndString(outText, kCoreAudioMenuStringList, inItem);
  if (outText[0] == 0 && inFallback != nullptr) SetPStr(outText, inFallback);
}

// A variable-sized device property: its bytes (bounded), or the status.
OSStatus ReadDeviceBytes(AudioDeviceID inDevice, UInt32 inChannel, UInt8 inDirection, AudioDevicePropertyID inProperty,
                         std::vector<UInt8>& outBytes) {
  UInt32 size = 0;
  OSStatus status = AudioDeviceGetPropertyInfo(inDevice, inChannel, inDirection != 0, inProperty, &size, nullptr);
  if (status != 0) return status;
  size = std::min(size, kMaxReplyBytes);
  // At least one byte, so that data() is a real address even when the announced size is 0.
  outBytes.assign(std::max<UInt32>(size, 1), 0);
  status = AudioDeviceGetProperty(inDevice, inChannel, inDirection != 0, inProperty, &size, outBytes.data());
  // The second call writes the size it really delivered into size, which can be less than
  // announced: 40 bytes announced and 32 delivered leave a vector of 32. A failed read leaves it
  // empty, so stale zeros are not parsed as entries.
  outBytes.resize(status == 0 ? std::min<size_t>(size, outBytes.size()) : 0);
  return status;
}

// The stream counterpart of ReadDeviceBytes, with the same bound and trimming; a stream has no
// direction argument, and channel 0 addresses the stream as a whole.
OSStatus ReadStreamBytes(AudioStreamID inStream, AudioDevicePropertyID inProperty, std::vector<UInt8>& outBytes) {
  UInt32 size = 0;
  OSStatus status = AudioStreamGetPropertyInfo(inStream, 0, inProperty, &size, nullptr);
  if (status != 0) return status;
  size = std::min(size, kMaxReplyBytes);
  outBytes.assign(std::max<UInt32>(size, 1), 0);
  status = AudioStreamGetProperty(inStream, 0, inProperty, &size, outBytes.data());
  outBytes.resize(status == 0 ? std::min<size_t>(size, outBytes.size()) : 0);
  return status;
}

// Compares field by field and leaves out mReserved, so two descriptions that differ only there
// count as the same format. The sample rates must be exactly equal.
bool SameFormat(const AudioStreamBasicDescription& a, const AudioStreamBasicDescription& b) {
  return a.mSampleRate == b.mSampleRate && a.mFormatID == b.mFormatID && a.mFormatFlags == b.mFormatFlags &&
         a.mBytesPerPacket == b.mBytesPerPacket && a.mFramesPerPacket == b.mFramesPerPacket &&
         a.mBytesPerFrame == b.mBytesPerFrame && a.mChannelsPerFrame == b.mChannelsPerFrame &&
         a.mBitsPerChannel == b.mBitsPerChannel;
}

// Nonzero inActual picks the formats the IO procedure can be given, 0 the formats of the hardware
// side. A current format must be looked up in the list of the same kind, so callers pass one
// inActual to both steps.
AudioDevicePropertyID FormatList(UInt8 inActual) {
  return inActual != 0 ? AudioDevicePropertyID{kAudioDevicePropertyStreamFormats}
                       : AudioDevicePropertyID{kAudioStreamPropertyPhysicalFormats};
}

// Each item is stored as a full Str255 of 256 bytes. Callers fill only the used part of theirs, so
// just the length byte and text are copied into a zeroed one, which keeps leftover stack bytes out
// of the list.
void AddName(LArray* ioList, const Str255 inName) {
  Str255 item = {};
  std::memcpy(item, inName, static_cast<size_t>(inName[0]) + 1);
  ioList->AddItem(item, sizeof(Str255));
}

// Registered on channel 0, the device as a whole, for both directions.
constexpr AudioDevicePropertyID kMasterListened[] = {kAudioDevicePropertyBufferSize, kAudioDevicePropertyBufferFrameSize,
                                                     kAudioDevicePropertyDeviceIsRunning,
                                                     kAudioDevicePropertyNominalSampleRate};
// Also channel 0 and both directions, but registered after the per-channel properties.
constexpr AudioDevicePropertyID kLateListened[] = {kAudioDevicePropertyDeviceIsAlive, kAudioDevicePropertyStreamFormat,
                                                   kAudioDevicePropertyBufferSizeRange, kAudioDevicePropertyDataSource};

}  // namespace

CCoreAudioDevice::CCoreAudioDevice()
    : mIOProc(&CCoreAudioDevice::IOCallbackProc),
      mDeviceListener(&CCoreAudioDevice::DeviceListenerProc),
      mStreamListener(&CCoreAudioDevice::StreamListenerProc) {
  SetPStr(mUID, "????");
}

CCoreAudioDevice::~CCoreAudioDevice() {
  // A vanished device's registrations go too (the hardware accepts their removal): none of them may
  // outlive the object they name as client data.
  if (mRegisteredID != 0) {
    RemoveDeviceListeners();
    // Takes mRegisteredID, the identifier the IO procedure was added under, because GetDeviceID
    // may no longer give it once the device has died.
    AudioDeviceRemoveIOProc(mRegisteredID, mIOProc);
  }
}

// The identifier and driver are stored before anything is registered: a notification can arrive as
// soon as a listener exists, and DeviceListenerProc drops those that find another identifier or no
// driver. A failure part way leaves the earlier registrations standing, and since mRegisteredID is
// already set the destructor removes them.
SInt16 CCoreAudioDevice::Initialize(AudioDeviceID inDeviceID, CCoreAudioDriver* inDriver) {
  if (inDeviceID == 0 || inDriver == nullptr) return kNilP;
  mDeviceID.store(inDeviceID, std::memory_order_release);
  mRegisteredID = inDeviceID;
  mDriver = inDriver;
  SInt16 result = AddDeviceListeners();
  if (result != 0) return result;
  // The client data here is the driver, because IOCallbackProc casts it back to CCoreAudioDriver.
  // The property listeners get this object instead, so the two must not be exchanged.
  result = Result(AudioDeviceAddIOProc(inDeviceID, mIOProc, inDriver));
  if (result != 0) return result;
  return GetDeviceUID(mUID);
}

// Answers 0 for every command, known or not. A caller that needs the status of a start, stop or
// property change calls the method itself.
SInt16 CCoreAudioDevice::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kCoreAudioDeviceCmd_Start:
      DoStart();
      break;
    case kCoreAudioDeviceCmd_Stop:
      DoStop();
      break;
    case kCoreAudioDeviceCmd_SetProperty:
      DoAudioDeviceSetProperty(static_cast<AudioDevicePropertyMsg*>(ioParam));
      break;
    default:
      break;
  }
  return 0;
}

SInt16 CCoreAudioDevice::DoStart() {
  // The identifier is read once, so the test and the hardware call use the same value even if a
  // notification clears it in between.
  const AudioDeviceID device = GetDeviceID();
  if (device == 0 || mIOProc == nullptr || mDriver == nullptr) return kNilP;
  return Result(AudioDeviceStart(device, mIOProc));
}

SInt16 CCoreAudioDevice::DoStop() {
  // Read once, as in DoStart. After the device has vanished a stop answers kNilP without reaching
  // the hardware.
  const AudioDeviceID device = GetDeviceID();
  if (device == 0 || mIOProc == nullptr || mDriver == nullptr) return kNilP;
  return Result(AudioDeviceStop(device, mIOProc));
}

// dataSize goes in as the room at data and comes back as the bytes delivered, so a message used
// again needs its size set anew.
SInt16 CCoreAudioDevice::GetAudioDeviceProperty(AudioDevicePropertyMsg* ioMsg) {
  if (ioMsg == nullptr || GetDeviceID() == 0) return kNilP;
  return Result(AudioDeviceGetProperty(GetDeviceID(), ioMsg->channel, ioMsg->direction != 0, ioMsg->property,
                                       &ioMsg->dataSize, ioMsg->data));
}

SInt16 CCoreAudioDevice::GetAudioDevicePropertyInfo(AudioDevicePropertyInfoMsg* ioMsg) {
  if (ioMsg == nullptr || GetDeviceID() == 0) return kNilP;
  // Starts as false, so a failed query reports the property as not writable.
  Boolean writable = false;
  const OSStatus status = AudioDeviceGetPropertyInfo(GetDeviceID(), ioMsg->channel, ioMsg->direction != 0,
                                                     ioMsg->property, &ioMsg->dataSize, &writable);
  ioMsg->writable = writable ? 1 : 0;
  return Result(status);
}

// The only set call here that takes a time from its caller; the others pass null, which asks for
// the change at once.
SInt16 CCoreAudioDevice::DoAudioDeviceSetProperty(AudioDevicePropertyMsg* inMsg) {
  if (inMsg == nullptr || GetDeviceID() == 0) return kNilP;
  return Result(AudioDeviceSetProperty(GetDeviceID(), inMsg->time, inMsg->channel, inMsg->direction != 0,
                                       inMsg->property, inMsg->dataSize, inMsg->data));
}

SInt16 CCoreAudioDevice::GetDeviceUID(Str255 outUID) {
  if (outUID == nullptr || GetDeviceID() == 0) return kNilP;
  CFStringRef uid = nullptr;
  UInt32 size = sizeof uid;
  const OSStatus status = AudioDeviceGetProperty(GetDeviceID(), 0, false, kAudioDevicePropertyDeviceUID, &size, &uid);
  // A status of 0 with no string is treated as a failure too. outUID is not written on either
  // path, so the caller's text survives.
  if (status != 0 || uid == nullptr) return status != 0 ? Result(status) : kNilP;
  // MacRoman is fixed here, while device names use the application's encoding: the UID text thus
  // stays the same when that encoding differs.
  CopyName(uid, outUID, kCFStringEncodingMacRoman);
  // The hardware hands over a reference that the caller owns, so it is released once its bytes are
  // copied.
  CFRelease(uid);
  return 0;
}

SInt16 CCoreAudioDevice::GetDeviceName(Str255 outName, Boolean inWithDirection) {
  const SInt16 result = GetDeviceNameWithSides(outName, false, false, false);
  // Asks the device for its channels in both directions, and does so only when the name was read
  // and the suffix is wanted. A caller that already knows the sides spares these queries with
  // GetDeviceNameWithSides.
  if (result == 0 && inWithDirection) AppendDirection(outName, HasInputChannels(), HasOutputChannels());
  return result;
}

SInt16 CCoreAudioDevice::GetDeviceNameWithSides(Str255 outName, Boolean inWithDirection, Boolean inHasInput,
                                                Boolean inHasOutput) {
  if (outName == nullptr) return kNilP;
  // Set before the device is tested, so a missing device or a failed query still leaves a text
  // that can be shown. Only a null outName gets none.
  SetPStr(outName, "None");
  if (GetDeviceID() == 0) return kNilP;
  CFStringRef name = nullptr;
  UInt32 size = sizeof name;
  const OSStatus status =
      AudioDeviceGetProperty(GetDeviceID(), 0, false, kAudioDevicePropertyDeviceNameCFString, &size, &name);
  if (status != 0 || name == nullptr) return status != 0 ? Result(status) : kNilP;
  CopyName(name, outName, GetApplicationTextEncoding());
  CFRelease(name);
  if (inWithDirection) AppendDirection(outName, inHasInput, inHasOutput);
  return 0;
}

// A suffix appears only when exactly one side exists; a device with both sides, or with neither,
// keeps its plain name.
void CCoreAudioDevice::AppendDirection(Str255 ioName, Boolean inHasInput, Boolean inHasOutput) {
  if (inHasInput && !inHasOutput) AppendText(ioName, " (In)");
  if (inHasOutput && !inHasInput) AppendText(ioName, " (Out)");
}

SInt16 CCoreAudioDevice::GetTotalChannels(UInt32* outCount, UInt8 inDirection) {
  if (outCount == nullptr || GetDeviceID() == 0) return kNilP;
  *outCount = 0;
  // Read at once into room for 32 streams (every device asked while a device list is shown): a reply that
  // left room for one more buffer is whole; a fuller one is read again at the size the device gives.
  alignas(AudioBufferList) UInt8 local[AudioBufferListSize(32)];
  UInt32 size = sizeof local;
  OSStatus status = AudioDeviceGetProperty(GetDeviceID(), 0, inDirection != 0,
                                           kAudioDevicePropertyStreamConfiguration, &size, local);
  // A size error only says that the fixed room was too small, so it goes on to the sized read
  // below. Other errors end the call with the count at 0.
  if (status != 0 && status != kAudioHardwareBadPropertySizeError) return Result(status);
  // Summed in 64 bits and capped at the largest UInt32 afterwards, so absurd channel counts cannot
  // wrap round to a small total.
  UInt64 total = 0;
  // A reply that fills the room exactly cannot be told from one that was cut off. A device with
  // exactly 32 streams is therefore read a second time, while one with 31 is taken as it is.
  if (status == 0 && size <= sizeof local && sizeof local - size >= sizeof(AudioBuffer)) {
    total = CoreAudioReplies::TotalChannels(local, size);
  } else {
    std::vector<UInt8> bytes;
    status = ReadDeviceBytes(GetDeviceID(), 0, inDirection, kAudioDevicePropertyStreamConfiguration, bytes);
    if (status != 0) return Result(status);
    total = CoreAudioReplies::TotalChannels(bytes);
  }
  *outCount = static_cast<UInt32>(std::min<UInt64>(total, 0xFFFFFFFFu));
  return 0;
}

// Direction 0 means output and nonzero means input, here and in the other methods that take one.
SInt16 CCoreAudioDevice::GetTotalNumOfOutputChannels(UInt32* outCount) { return GetTotalChannels(outCount, 0); }
SInt16 CCoreAudioDevice::GetTotalNumOfInputChannels(UInt32* outCount) { return GetTotalChannels(outCount, 1); }

// A failed query counts as no input channels, so a vanished device has neither side.
Boolean CCoreAudioDevice::HasInputChannels() {
  UInt32 count = 0;
  return GetTotalChannels(&count, 1) == 0 && count != 0;
}

Boolean CCoreAudioDevice::HasOutputChannels() {
  UInt32 count = 0;
  return GetTotalChannels(&count, 0) == 0 && count != 0;
}

// Counts the entries of the stream configuration, which holds one buffer per stream, rather than
// the stream identifiers that GetDeviceStreamID reads.
SInt16 CCoreAudioDevice::GetNumOfStreams(UInt32* outCount, UInt8 inDirection) {
  if (outCount == nullptr || GetDeviceID() == 0) return kNilP;
  *outCount = 0;
  std::vector<UInt8> bytes;
  const OSStatus status =
      ReadDeviceBytes(GetDeviceID(), 0, inDirection, kAudioDevicePropertyStreamConfiguration, bytes);
  if (status != 0) return Result(status);
  *outCount = static_cast<UInt32>(CoreAudioReplies::StreamChannels(bytes).size());
  return 0;
}

SInt16 CCoreAudioDevice::GetNumOfInputStreams(UInt32* outCount) { return GetNumOfStreams(outCount, 1); }
SInt16 CCoreAudioDevice::GetNumOfOutputStreams(UInt32* outCount) { return GetNumOfStreams(outCount, 0); }

SInt16 CCoreAudioDevice::GetDeviceStreamID(UInt32 inIndex, AudioStreamID* outStream, UInt8 inDirection) {
  if (outStream == nullptr || GetDeviceID() == 0) return kNilP;
  *outStream = 0;
  std::vector<UInt8> bytes;
  const OSStatus status = ReadDeviceBytes(GetDeviceID(), 0, inDirection, kAudioDevicePropertyStreams, bytes);
  if (status != 0) return Result(status);
  const std::vector<UInt32> streams = CoreAudioReplies::IDs(bytes);
  // An empty list and a bad index answer differently: kAssert when the device names no streams,
  // kResultBadValue when it does but inIndex lies outside them.
  if (streams.empty()) return kAssert;
  // inIndex counts from 1: with two streams, 1 gives the first, 2 the second, and 0 and 3 are
  // refused.
  if (inIndex < 1 || inIndex > streams.size()) return kResultBadValue;
  *outStream = streams[inIndex - 1];
  return 0;
}

SInt16 CCoreAudioDevice::GetChannelNamesList(LArray* outList, UInt8 inDirection) {
  if (outList == nullptr || GetDeviceID() == 0) return kNilP;
  // The list is emptied before the device is asked, so a failed query leaves it empty. The stream
  // and format lists below append instead.
  outList->RemoveAllItems();
  std::vector<UInt8> bytes;
  const OSStatus status =
      ReadDeviceBytes(GetDeviceID(), 0, inDirection, kAudioDevicePropertyStreamConfiguration, bytes);
  if (status != 0) return Result(status);
  const std::vector<UInt32> streams = CoreAudioReplies::StreamChannels(bytes);
  // Each stream gets a numbered base name, and its channel count decides how many entries follow.
  // Streams of 1, 2 and 4 channels give 1 + 2 + 4 = 7 names in stream order.
  for (size_t s = 0; s < streams.size(); ++s) {
    Str255 base;
    MenuWord(base, 1, "Channel ");
    AppendText(base, " ");
    AppendNumber(base, static_cast<long long>(s + 1));
    const UInt32 channels = streams[s];
    // A single channel needs no suffix, so the base name stands alone.
    if (channels < 2) {
      AddName(outList, base);
    } else if (channels == 2) {
      // A stereo pair takes its two suffixes from string items 2 and 3. They have no built-in
      // fallback, unlike the word of the base name.
      for (SInt16 item : {SInt16(2), SInt16(3)}) {
        Str255 name, suffix;
        std::memcpy(name, base, base[0] + 1u);
        MenuWord(suffix, item, nullptr);
        AppendPStr(name, suffix);
        AddName(outList, name);
      }
    } else {
      // Wider streams number their channels from 1 within the stream: the third stream's four end
      // in "3 - 1" to "3 - 4".
      for (UInt32 k = 1; k <= channels; ++k) {
        Str255 name;
        std::memcpy(name, base, base[0] + 1u);
        AppendText(name, " - ");
        AppendNumber(name, k);
        AddName(outList, name);
      }
    }
  }
  return 0;
}

SInt16 CCoreAudioDevice::GetOutputChannelNamesList(LArray* outList) { return GetChannelNamesList(outList, 0); }
SInt16 CCoreAudioDevice::GetInputChannelNamesList(LArray* outList) { return GetChannelNamesList(outList, 1); }

// Gives one entry per stream, appended to whatever outList already holds. A third output stream of
// 4 channels becomes item 5, item 1, then "3 (4 ", item 7 and a closing bracket.
SInt16 CCoreAudioDevice::GetStreamNamesList(LArray* outList, UInt8 inDirection) {
  if (outList == nullptr || GetDeviceID() == 0) return kNilP;
  std::vector<UInt8> bytes;
  const OSStatus status =
      ReadDeviceBytes(GetDeviceID(), 0, inDirection, kAudioDevicePropertyStreamConfiguration, bytes);
  if (status != 0) return Result(status);
  const std::vector<UInt32> streams = CoreAudioReplies::StreamChannels(bytes);
  for (size_t s = 0; s < streams.size(); ++s) {
    Str255 name, word;
    MenuWord(name, inDirection != 0 ? 4 : 5, nullptr);
    AppendText(name, " ");
    MenuWord(word, 1, "Channel ");
    AppendPStr(name, word);
    AppendText(name, " ");
    AppendNumber(name, static_cast<long long>(s + 1));
    // Two channels get a word of their own and more than two are given as a number. A stream with
    // fewer ends at its own number.
    if (streams[s] == 2) {
      AppendText(name, " ");
      MenuWord(word, 6, nullptr);
      AppendPStr(name, word);
    } else if (streams[s] > 2) {
      AppendText(name, " (");
      AppendNumber(name, streams[s]);
      AppendText(name, " ");
      MenuWord(word, 7, nullptr);
      AppendPStr(name, word);
      AppendText(name, ")");
    }
    AddName(outList, name);
  }
  return 0;
}

// Uses no device state, so it works for a device that has gone. An identifier not listed gives
// "Unknown" and still answers 0; the three MPEG layers share one text.
SInt16 CCoreAudioDevice::StreamFormatToText(UInt32 inFormatID, Str255 outText) {
  if (outText == nullptr) return kNilP;
  const char* text = "Unknown";
  switch (inFormatID) {
    case 'lpcm': text = "Linear PCM"; break;
    case 'ac-3': text = "AC-3"; break;
    case 'cac3': text = "AC-3 packaged"; break;
    case '.mp1':
    case '.mp2':
    case '.mp3': text = "MPEG"; break;
    case 'ima4': text = "IMA 4:1 ADPCM"; break;
    case 'aac ': text = "MPEG-4 AAC"; break;
    case 'celp': text = "MPEG-4 CELP"; break;
    case 'hvxc': text = "MPEG-4 HVXC"; break;
    case 'twvq': text = "MPEG-4 TwinVQ"; break;
    default: break;
  }
  SetPStr(outText, text);
  return 0;
}

// The texts keep the order of the hardware's list, so the first one appended belongs to index 0 of
// GetStreamBasicDescriptionAt with the same inActual.
SInt16 CCoreAudioDevice::GetStreamFormatsList(LArray* outList, AudioStreamID inStream, UInt8 inActual) {
  if (outList == nullptr || GetDeviceID() == 0) return kNilP;
  std::vector<UInt8> bytes;
  const OSStatus status = ReadStreamBytes(
      inStream, FormatList(inActual), bytes);
  if (status != 0) return Result(status);
  for (const AudioStreamBasicDescription& format : CoreAudioReplies::Formats(bytes)) {
    Str255 text;
    CoreAudioReplies::FormatText(format, text);
    AddName(outList, text);
  }
  return 0;
}

// Takes the count from the announced size alone, without reading the list: a description is 40
// bytes, so 120 bytes make 3 formats. inStreamIndex counts from 1, as GetDeviceStreamID requires.
SInt16 CCoreAudioDevice::FormatCount(UInt32 inStreamIndex, UInt32* outCount, UInt8 inDirection,
                                     AudioDevicePropertyID inList) {
  if (outCount == nullptr) return kNilP;
  *outCount = 0;
  AudioStreamID stream = 0;
  const SInt16 result = GetDeviceStreamID(inStreamIndex, &stream, inDirection);
  if (result != 0) return result;
  UInt32 size = 0;
  const OSStatus status = AudioStreamGetPropertyInfo(stream, 0, inList, &size, nullptr);
  if (status == 0) *outCount = size / kFormatSize;
  return Result(status);
}

SInt16 CCoreAudioDevice::GetPhysicalFormatCount(UInt32 inStreamIndex, UInt32* outCount, UInt8 inDirection) {
  return FormatCount(inStreamIndex, outCount, inDirection, kAudioStreamPropertyPhysicalFormats);
}

SInt16 CCoreAudioDevice::GetActualFormatCount(UInt32 inStreamIndex, UInt32* outCount, UInt8 inDirection) {
  return FormatCount(inStreamIndex, outCount, inDirection, kAudioDevicePropertyStreamFormats);
}

// Reads the format in which the stream's samples reach the IO procedure. The constant is a device
// property, asked here of the stream itself.
SInt16 CCoreAudioDevice::GetStreamActualFormat(AudioStreamID inStream, AudioStreamBasicDescription* outFormat) {
  if (outFormat == nullptr || GetDeviceID() == 0) return kNilP;
  UInt32 size = kFormatSize;
  return Result(AudioStreamGetProperty(inStream, 0, kAudioDevicePropertyStreamFormat, &size, outFormat));
}

// Reads the format on the hardware side of the stream, which can differ from what the IO procedure
// is given.
SInt16 CCoreAudioDevice::GetStreamPhysicalFormat(AudioStreamID inStream, AudioStreamBasicDescription* outFormat) {
  if (outFormat == nullptr || GetDeviceID() == 0) return kNilP;
  UInt32 size = kFormatSize;
  return Result(AudioStreamGetProperty(inStream, 0, kAudioStreamPropertyPhysicalFormat, &size, outFormat));
}

// Stops at the first failure, so outPhysical is untouched when the actual format cannot be read.
SInt16 CCoreAudioDevice::GetStreamFormats(AudioStreamID inStream, AudioStreamBasicDescription* outActual,
                                          AudioStreamBasicDescription* outPhysical) {
  const SInt16 result = GetStreamActualFormat(inStream, outActual);
  return result != 0 ? result : GetStreamPhysicalFormat(inStream, outPhysical);
}

SInt16 CCoreAudioDevice::SetStreamFormat(AudioStreamID inStream, const AudioStreamBasicDescription* inFormat,
                                         AudioDevicePropertyID inProperty) {
  if (inFormat == nullptr || GetDeviceID() == 0) return kNilP;
  UInt32 size = 0;
  Boolean writable = false;
  const OSStatus status = AudioStreamGetPropertyInfo(inStream, 0, inProperty, &size, &writable);
  if (status != 0) return Result(status);
  // A format that cannot be changed counts as success and nothing is written, so 0 does not prove
  // that the stream now has inFormat. Reading the format back tells.
  if (!writable) return 0;
  return Result(AudioStreamSetProperty(inStream, nullptr, 0, inProperty, kFormatSize, inFormat));
}

SInt16 CCoreAudioDevice::SetStreamActualFormat(AudioStreamID inStream, const AudioStreamBasicDescription* inFormat) {
  return SetStreamFormat(inStream, inFormat, kAudioDevicePropertyStreamFormat);
}

SInt16 CCoreAudioDevice::SetStreamPhysicalFormat(AudioStreamID inStream,
                                                 const AudioStreamBasicDescription* inFormat) {
  return SetStreamFormat(inStream, inFormat, kAudioStreamPropertyPhysicalFormat);
}

// inIndex counts from 0, while GetCurrentFormatID answers places from 1: place 3 is read here with
// index 2.
SInt16 CCoreAudioDevice::GetStreamBasicDescriptionAt(AudioStreamID inStream, UInt32 inIndex, UInt8 inActual,
                                                     AudioStreamBasicDescription* outFormat) {
  if (outFormat == nullptr || GetDeviceID() == 0) return kNilP;
  std::vector<UInt8> bytes;
  const OSStatus status = ReadStreamBytes(
      inStream, FormatList(inActual), bytes);
  if (status != 0) return Result(status);
  const std::vector<AudioStreamBasicDescription> formats = CoreAudioReplies::Formats(bytes);
  if (inIndex >= formats.size()) return kResultBadValue;
  *outFormat = formats[inIndex];
  return 0;
}

// Reads the current format and the matching list, then answers the place of the first equal entry,
// counted from 1. Place 0 means that the current format is not in the list, and the result is 0 in
// that case too.
SInt16 CCoreAudioDevice::GetCurrentFormatID(AudioStreamID inStream, UInt8 inActual, UInt32* outID) {
  if (outID == nullptr || GetDeviceID() == 0) return kNilP;
  *outID = 0;
  AudioStreamBasicDescription current = {};
  SInt16 result = inActual != 0 ? GetStreamActualFormat(inStream, &current) : GetStreamPhysicalFormat(inStream, &current);
  if (result != 0) return result;
  std::vector<UInt8> bytes;
  const OSStatus status = ReadStreamBytes(
      inStream, FormatList(inActual), bytes);
  if (status != 0) return Result(status);
  const std::vector<AudioStreamBasicDescription> formats = CoreAudioReplies::Formats(bytes);
  for (size_t i = 0; i < formats.size(); ++i) {
    if (SameFormat(formats[i], current)) {
      *outID = static_cast<UInt32>(i + 1);
      break;
    }
  }
  return 0;
}

// Does the work of GetStreamFormatsList and GetCurrentFormatID with one read of the list,
// comparing against a format the caller already has. The place counts the formats of the reply, so
// it equals the item's number in outList only if that list was empty before.
SInt16 CCoreAudioDevice::GetStreamFormatsListAndPlace(LArray* outList, AudioStreamID inStream, UInt8 inActual,
                                                      const AudioStreamBasicDescription& inCurrent,
                                                      UInt32* outPlace) {
  if (outList == nullptr || outPlace == nullptr || GetDeviceID() == 0) return kNilP;
  *outPlace = 0;
  std::vector<UInt8> bytes;
  const OSStatus status = ReadStreamBytes(inStream, FormatList(inActual), bytes);
  if (status != 0) return Result(status);
  const std::vector<AudioStreamBasicDescription> formats = CoreAudioReplies::Formats(bytes);
  for (size_t i = 0; i < formats.size(); ++i) {
    Str255 text;
    CoreAudioReplies::FormatText(formats[i], text);
    AddName(outList, text);
    // The test for 0 keeps the first match when the hardware lists a format twice. With matches at
    // indexes 1 and 4 the place is 2.
    if (*outPlace == 0 && SameFormat(formats[i], inCurrent)) *outPlace = static_cast<UInt32>(i + 1);
  }
  return 0;
}

// Asks the hardware to translate a source identifier into a name: the translation record points to
// the identifier as input and to the receiving storage as output. inProperty decides whether that
// storage is a character buffer or a string reference, so each kind has its own branch.
SInt16 CCoreAudioDevice::GetNameFromSourceType(AudioDeviceID inDevice, UInt32 inSourceID, Str255 outName,
                                               UInt8 inDirection, AudioDevicePropertyID inProperty) {
  if (outName == nullptr) return kNilP;
  outName[0] = 0;
  UInt32 source = inSourceID;
  if (inProperty == kAudioDevicePropertyDataSourceNameForID || inProperty == kAudioDevicePropertyClockSourceNameForID) {
    char text[256] = {};
    AudioValueTranslation translation = {&source, sizeof source, text, sizeof text};
    UInt32 size = sizeof translation;
    const OSStatus status = AudioDeviceGetProperty(inDevice, 0, inDirection != 0, inProperty, &size, &translation);
    if (status != 0) return Result(status);
    // The returned size counts the terminating zero, so one is taken off, and the test for 0 keeps
    // the unsigned subtraction from wrapping. A name of 7 characters comes back as 8 and gives 7;
    // strnlen then stops at an earlier zero, if there is one.
    const UInt32 length = std::min<UInt32>(translation.mOutputDataSize > 0 ? translation.mOutputDataSize - 1 : 0, 255);
    const size_t n = strnlen(text, std::min<size_t>(length, sizeof text - 1));
    std::memcpy(outName + 1, text, n);
    outName[0] = static_cast<unsigned char>(n);
    return 0;
  }
  if (inProperty == kAudioDevicePropertyDataSourceNameForIDCFString ||
      inProperty == kAudioDevicePropertyClockSourceNameForIDCFString) {
    CFStringRef name = nullptr;
    // The output is the reference itself, so its size is that of a pointer, not of the text. The
    // string received is owned here and released after copying.
    AudioValueTranslation translation = {&source, sizeof source, &name, sizeof name};
    UInt32 size = sizeof translation;
    const OSStatus status = AudioDeviceGetProperty(inDevice, 0, inDirection != 0, inProperty, &size, &translation);
    if (status != 0) return Result(status);
    if (name == nullptr) return kNilP;
    CopyName(name, outName, GetApplicationTextEncoding());
    CFRelease(name);
    return 0;
  }
  // Any other property is refused, with outName already empty.
  return kResultBadValue;
}

// Names follow the order of the identifiers in inList, the order CurrentIndexIn and IDAt count in,
// so the three must be given the same list property. inName has to be one of the properties
// GetNameFromSourceType accepts.
SInt16 CCoreAudioDevice::ListSourceNames(LArray* outList, UInt8 inDirection, AudioDevicePropertyID inList,
                                         AudioDevicePropertyID inName) {
  if (outList == nullptr || GetDeviceID() == 0) return kNilP;
  std::vector<UInt8> bytes;
  const OSStatus status = ReadDeviceBytes(GetDeviceID(), 0, inDirection, inList, bytes);
  if (status != 0) return Result(status);
  for (UInt32 id : CoreAudioReplies::IDs(bytes)) {
    Str255 name;
    const SInt16 result = GetNameFromSourceType(GetDeviceID(), id, name, inDirection, inName);
    // The first name that cannot be had ends the call, and the names added before it stay in the
    // list.
    if (result != 0) return result;
    AddName(outList, name);
  }
  return 0;
}

// Reads the selected identifier, then the list, and answers its position from 0. With identifiers
// 7, 9, 12 and 9 selected the index is 1.
SInt16 CCoreAudioDevice::CurrentIndexIn(UInt32* outIndex, UInt8 inDirection, AudioDevicePropertyID inList,
                                        AudioDevicePropertyID inCurrent) {
  if (outIndex == nullptr || GetDeviceID() == 0) return kNilP;
  *outIndex = 0;
  UInt32 current = 0;
  UInt32 size = sizeof current;
  OSStatus status = AudioDeviceGetProperty(GetDeviceID(), 0, inDirection != 0, inCurrent, &size, &current);
  if (status != 0) return Result(status);
  std::vector<UInt8> bytes;
  status = ReadDeviceBytes(GetDeviceID(), 0, inDirection, inList, bytes);
  if (status != 0) return Result(status);
  const std::vector<UInt32> ids = CoreAudioReplies::IDs(bytes);
  const auto found = std::find(ids.begin(), ids.end(), current);
  // A selection missing from the list leaves the index at 0, the same answer as for the first
  // entry.
  if (found != ids.end()) *outIndex = static_cast<UInt32>(found - ids.begin());
  return 0;
}

// Turns a position from CurrentIndexIn or a list from ListSourceNames back into the identifier
// that SetSourceByID and SetClockByID take. An index at or beyond the count is refused with outID
// at 0.
SInt16 CCoreAudioDevice::IDAt(UInt32 inIndex, UInt32* outID, UInt8 inDirection, AudioDevicePropertyID inList) {
  if (outID == nullptr || GetDeviceID() == 0) return kNilP;
  *outID = 0;
  std::vector<UInt8> bytes;
  const OSStatus status = ReadDeviceBytes(GetDeviceID(), 0, inDirection, inList, bytes);
  if (status != 0) return Result(status);
  const std::vector<UInt32> ids = CoreAudioReplies::IDs(bytes);
  if (inIndex >= ids.size()) return kResultBadValue;
  *outID = ids[inIndex];
  return 0;
}

SInt16 CCoreAudioDevice::SetIfWritable(UInt32 inValue, UInt8 inDirection, AudioDevicePropertyID inProperty) {
  if (GetDeviceID() == 0) return kNilP;
  UInt32 size = 0;
  Boolean writable = false;
  // A property the device lacks or does not let anyone change is passed over as success, so an
  // error from here means that a permitted change failed.
  if (AudioDeviceGetPropertyInfo(GetDeviceID(), 0, inDirection != 0, inProperty, &size, &writable) != 0 || !writable)
    return 0;
  return Result(AudioDeviceSetProperty(GetDeviceID(), nullptr, 0, inDirection != 0, inProperty, sizeof inValue, &inValue));
}

// The source methods from here and the clock methods after them share the same helpers and differ
// in their property constants. Within each group the names, the current index and the identifier
// lookup use one list, so their positions agree.
SInt16 CCoreAudioDevice::GetSourceNamesList(LArray* outList, UInt8 inDirection) {
  return ListSourceNames(outList, inDirection, kAudioDevicePropertyDataSources,
                         kAudioDevicePropertyDataSourceNameForIDCFString);
}
SInt16 CCoreAudioDevice::GetCurrentSourceIndex(UInt32* outIndex, UInt8 inDirection) {
  return CurrentIndexIn(outIndex, inDirection, kAudioDevicePropertyDataSources, kAudioDevicePropertyDataSource);
}
SInt16 CCoreAudioDevice::GetSourceIDAt(UInt32 inIndex, UInt32* outID, UInt8 inDirection) {
  return IDAt(inIndex, outID, inDirection, kAudioDevicePropertyDataSources);
}
SInt16 CCoreAudioDevice::SetSourceByID(UInt32 inID, UInt8 inDirection) {
  return SetIfWritable(inID, inDirection, kAudioDevicePropertyDataSource);
}
SInt16 CCoreAudioDevice::GetClockNamesList(LArray* outList, UInt8 inDirection) {
  return ListSourceNames(outList, inDirection, kAudioDevicePropertyClockSources,
                         kAudioDevicePropertyClockSourceNameForIDCFString);
}
SInt16 CCoreAudioDevice::GetCurrentClockIndex(UInt32* outIndex, UInt8 inDirection) {
  return CurrentIndexIn(outIndex, inDirection, kAudioDevicePropertyClockSources, kAudioDevicePropertyClockSource);
}
SInt16 CCoreAudioDevice::GetClockIDAt(UInt32 inIndex, UInt32* outID, UInt8 inDirection) {
  return IDAt(inIndex, outID, inDirection, kAudioDevicePropertyClockSources);
}
SInt16 CCoreAudioDevice::SetClockByID(UInt32 inID, UInt8 inDirection) {
  return SetIfWritable(inID, inDirection, kAudioDevicePropertyClockSource);
}

// The property being readable is the whole test; its value does not matter here. It is asked on
// the input side, where play-through belongs.
Boolean CCoreAudioDevice::HasPlayThru() {
  if (GetDeviceID() == 0) return false;
  UInt32 value = 0;
  UInt32 size = sizeof value;
  return AudioDeviceGetProperty(GetDeviceID(), 0, true, kAudioDevicePropertyPlayThru, &size, &value) == 0;
}

// True needs both a successful read and a nonzero value, so a device without play-through answers
// false.
Boolean CCoreAudioDevice::IsPlayingThru() {
  if (GetDeviceID() == 0) return false;
  UInt32 value = 0;
  UInt32 size = sizeof value;
  return AudioDeviceGetProperty(GetDeviceID(), 0, true, kAudioDevicePropertyPlayThru, &size, &value) == 0 &&
         value != 0;
}

SInt16 CCoreAudioDevice::SetPlayThru(UInt32 inChannel, UInt8 inOn) {
  // A device without play-through answers 0 with nothing written and nothing reported; the error
  // report below is for a device that has it and refuses the change.
  if (!HasPlayThru()) return 0;
  const UInt32 value = inOn;
  const OSStatus status =
      AudioDeviceSetProperty(GetDeviceID(), nullptr, inChannel, true, kAudioDevicePropertyPlayThru, sizeof value, &value);
  if (status != 0) DoErrorByID(kCoreAudioAlertStringList, kCoreAudioPlayThruFailedItem, status, false);
  return Result(status);
}

SInt16 CCoreAudioDevice::GetAudioBufferFrameSizeRange(AudioValueRange* outRange, UInt8 inDirection) {
  if (outRange == nullptr || GetDeviceID() == 0) return kNilP;
  *outRange = {};
  UInt32 size = sizeof *outRange;
  return Result(AudioDeviceGetProperty(GetDeviceID(), 0, inDirection != 0, kAudioDevicePropertyBufferFrameSizeRange,
                                       &size, outRange));
}

SInt16 CCoreAudioDevice::GetAudioBufferFrameSize(UInt32* outFrames, UInt8 inDirection) {
  if (outFrames == nullptr || GetDeviceID() == 0) return kNilP;
  *outFrames = 0;
  UInt32 size = sizeof *outFrames;
  return Result(
      AudioDeviceGetProperty(GetDeviceID(), 0, inDirection != 0, kAudioDevicePropertyBufferFrameSize, &size, outFrames));
}

// Both ends of the range are allowed: with 64 to 4096, the sizes 64 and 4096 pass and 63 and 4097
// do not. If the range cannot be read the answer is false, and the unset range is not looked at.
Boolean CCoreAudioDevice::CanAudioBufferFrameSize(UInt32 inFrames, UInt8 inDirection) {
  AudioValueRange range;
  return GetAudioBufferFrameSizeRange(&range, inDirection) == 0 && range.mMinimum <= inFrames &&
         inFrames <= range.mMaximum;
}

// Does not test the range itself; CanAudioBufferFrameSize answers that beforehand. The change
// comes back through DeviceListenerProc, which tells the driver.
SInt16 CCoreAudioDevice::SetAudioBufferFrameSize(UInt32 inFrames, UInt8 inDirection) {
  if (GetDeviceID() == 0) return kNilP;
  return Result(AudioDeviceSetProperty(GetDeviceID(), nullptr, 0, inDirection != 0, kAudioDevicePropertyBufferFrameSize,
                                       sizeof inFrames, &inFrames));
}

SInt16 CCoreAudioDevice::GetSampleRate(float* outRate, UInt8 inDirection) {
  if (outRate == nullptr || GetDeviceID() == 0) return kNilP;
  *outRate = 0;
  // The hardware delivers the rate as a Float64, so it is read into one and narrowed afterwards.
  // Handing over outRate directly would give the wrong size. On failure outRate stays 0.
  Float64 rate = 0;
  UInt32 size = sizeof rate;
  const OSStatus status =
      AudioDeviceGetProperty(GetDeviceID(), 0, inDirection != 0, kAudioDevicePropertyNominalSampleRate, &size, &rate);
  if (status == 0) *outRate = static_cast<float>(rate);
  return Result(status);
}

Boolean CCoreAudioDevice::GetIsDeviceRunning() {
  if (GetDeviceID() == 0) return false;
  UInt32 running = 0;
  UInt32 size = sizeof running;
  if (AudioDeviceGetProperty(GetDeviceID(), 0, false, kAudioDevicePropertyDeviceIsRunning, &size, &running) != 0)
    return false;
  // Refreshes the stored flag that DeviceListenerProc also sets; a failed query answers false and
  // leaves the flag alone. Relaxed order is enough for a lone value that announces no other data.
  mRunning.store(running, std::memory_order_relaxed);
  return running != 0;
}

// The one enumeration behind both adding and removing listeners, so that removal names the same
// set. That holds only while the stored counts and flags keep their values between the two. A
// stereo device with both sides gives 8 + 6 + 9 + 8 = 31 calls.
void CCoreAudioDevice::ForEachDeviceListener(const std::function<void(UInt32, bool, AudioDevicePropertyID)>& inDo) const {
  for (AudioDevicePropertyID property : kMasterListened) {
    inDo(0, false, property);
    inDo(0, true, property);
  }
  if (mOutputChannelsListened) {
    // Channel 0 is the master and the real channels count from 1, hence the inclusive end: two
    // output channels visit 0, 1 and 2.
    for (UInt32 c = 0; c <= mListenedOutputChannels; ++c) {
      inDo(c, false, kAudioDevicePropertyVolumeScalar);
      inDo(c, false, kAudioDevicePropertyMute);
    }
  }
  if (mInputChannelsListened) {
    for (UInt32 c = 0; c <= mListenedInputChannels; ++c) {
      inDo(c, true, kAudioDevicePropertyVolumeScalar);
      inDo(c, true, kAudioDevicePropertyMute);
      inDo(c, true, kAudioDevicePropertyPlayThru);
    }
  }
  for (AudioDevicePropertyID property : kLateListened) {
    inDo(0, false, property);
    inDo(0, true, property);
  }
}

SInt16 CCoreAudioDevice::AddDeviceListeners() {
  const AudioDeviceID device = GetDeviceID();
  if (device == 0) return kResultBuffersNotAllocated;
  // Bounded: a device reply of absurd channel counts registers no more than this.
  constexpr UInt32 kMaxListenedChannels = 1024;
  // The counts are stored for the later removal, when a vanished device could no longer give them.
  // A side whose count cannot be read gets no channel listeners; a side with 0 channels still gets
  // those of its master.
  mOutputChannelsListened = GetTotalChannels(&mListenedOutputChannels, 0) == 0;
  mInputChannelsListened = GetTotalChannels(&mListenedInputChannels, 1) == 0;
  mListenedOutputChannels = std::min(mListenedOutputChannels, kMaxListenedChannels);
  mListenedInputChannels = std::min(mListenedInputChannels, kMaxListenedChannels);
  OSStatus status = 0;
  ForEachDeviceListener([&](UInt32 inChannel, bool inInput, AudioDevicePropertyID inProperty) {
    // A refused registration is traced and the loop goes on, so one property the device lacks does
    // not cost the others.
    status = AudioDeviceAddPropertyListener(device, inChannel, inInput, inProperty, mDeviceListener, this);
    if (status != 0) DoErrorDebug("Error: a device listener could not be registered", status);
  });
  // Set even when some registrations failed, because those that succeeded must still be removed.
  mListening = true;
  AddStreamListeners(kAudioStreamPropertyPhysicalFormat, 0);
  AddStreamListeners(kAudioStreamPropertyPhysicalFormat, 1);
  return Result(status);
}

SInt16 CCoreAudioDevice::RemoveDeviceListeners() {
  // Uses the registered identifier, so that removal also works after the device has died.
  const AudioDeviceID device = mRegisteredID;
  if (device == 0) return kResultBuffersNotAllocated;
  // Makes a second call harmless: the listeners are gone and the answer is 0.
  if (!mListening) return 0;
  OSStatus status = 0;
  ForEachDeviceListener([&](UInt32 inChannel, bool inInput, AudioDevicePropertyID inProperty) {
    status = AudioDeviceRemovePropertyListener(device, inChannel, inInput, inProperty, mDeviceListener);
  });
  RemoveStreamListeners(kAudioStreamPropertyPhysicalFormat, 0);
  RemoveStreamListeners(kAudioStreamPropertyPhysicalFormat, 1);
  mListening = false;
  return Result(status);
}

SInt16 CCoreAudioDevice::AddStreamListeners(AudioDevicePropertyID inProperty, UInt8 inDirection) {
  std::vector<UInt8> bytes;
  const OSStatus status = ReadDeviceBytes(GetDeviceID(), 0, inDirection, kAudioDevicePropertyStreams, bytes);
  if (status != 0) return Result(status);
  for (UInt32 stream : CoreAudioReplies::IDs(bytes)) {
    // Remembers only the streams whose registration succeeded, each with its direction.
    // RemoveStreamListeners works from this record and need not ask the device for its streams
    // again.
    if (AudioStreamAddPropertyListener(stream, 0, inProperty, mStreamListener, this) == 0)
      mListenedStreams.emplace_back(stream, inDirection);
    else
      DoErrorDebug("Error: a stream listener could not be registered", 0);
  }
  return 0;
}

// Takes out the entries of one direction while walking the record; erase returns the next entry,
// so the iterator advances by itself only when nothing was removed. inProperty must be the one the
// listeners were added with.
SInt16 CCoreAudioDevice::RemoveStreamListeners(AudioDevicePropertyID inProperty, UInt8 inDirection) {
  for (auto it = mListenedStreams.begin(); it != mListenedStreams.end();) {
    if (it->second == inDirection) {
      AudioStreamRemovePropertyListener(it->first, 0, inProperty, mStreamListener);
      it = mListenedStreams.erase(it);
    } else {
      ++it;
    }
  }
  return 0;
}

// The hardware calls this on its IO thread for each cycle. It touches no member of the device
// object and hands the buffers and times on unchanged, so the driver's answer becomes the answer
// to the hardware.
OSStatus CCoreAudioDevice::IOCallbackProc(AudioDeviceID inDevice, const AudioTimeStamp* inNow,
                                          const AudioBufferList* inInputData, const AudioTimeStamp* inInputTime,
                                          AudioBufferList* outOutputData, const AudioTimeStamp* inOutputTime,
                                          void* inClientData) {
  if (inClientData == nullptr) return kResultMissingObject;
  return static_cast<CCoreAudioDriver*>(inClientData)
      ->FillIOAudioBuffers(inDevice, inNow, inInputData, inInputTime, outOutputData, inOutputTime);
}

OSStatus CCoreAudioDevice::DeviceListenerProc(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                              AudioDevicePropertyID inProperty, void* inClientData) {
  if (inClientData == nullptr) return kResultMissingObject;
  auto* self = static_cast<CCoreAudioDevice*>(inClientData);
  // Notifications for an identifier other than the current one are dropped, and so are those that
  // find no driver to tell.
  if (inDevice != self->GetDeviceID() || self->mDriver == nullptr) return 0;
  AudioDevicePropertyID property = inProperty;
  // The command points at a local copy of the property, valid only until this call returns, so a
  // receiver must not keep the pointer.
  CCoreAudioDriver::CoreAudioDriverCmd cmd{inDevice, inChannel, static_cast<UInt8>(isInput ? 1 : 0), &property};
  switch (inProperty) {
    case kAudioDevicePropertyDeviceIsAlive: {
      // Starts as alive, so only a successful reply of 0 clears the identifier. That happens
      // before the driver is told, so that whatever the driver then asks of this object already
      // finds the device gone. The driver also hears of it when the device is still alive.
      UInt32 alive = 1;
      UInt32 size = sizeof alive;
      if (AudioDeviceGetProperty(inDevice, 0, isInput, inProperty, &size, &alive) == 0 && alive == 0)
        self->ClearDeviceID();
      self->mDriver->DoCommand(kCoreAudioDriverCmd_PropertyNotification, &cmd);
      break;
    }
    case kAudioDevicePropertyDeviceIsRunning: {
      UInt32 running = 0;
      UInt32 size = sizeof running;
      if (AudioDeviceGetProperty(inDevice, 0, isInput, inProperty, &size, &running) == 0) {
        self->mRunning.store(running, std::memory_order_relaxed);
        // Only a stop is passed on; a start just updates the stored flag.
        if (running == 0) self->mDriver->DoCommand(kCoreAudioDriverCmd_PropertyNotification, &cmd);
      }
      break;
    }
    case kAudioDevicePropertyBufferSizeRange:
    case kAudioDevicePropertyBufferSize:
    case kAudioDevicePropertyBufferFrameSize:
    case kAudioDevicePropertyStreamFormat:
    case kAudioDevicePropertyDataSource:
    case kAudioDevicePropertyPlayThru:
    case kAudioDevicePropertyNominalSampleRate:
      // These are passed on without reading the new value here.
      self->mDriver->DoCommand(kCoreAudioDriverCmd_PropertyNotification, &cmd);
      break;
    // Volume and mute changes end here: they are listened to, but the driver gets no command for
    // them.
    default:
      break;
  }
  return 0;
}

// Acknowledges a stream's format change without acting on it; a registration needs a callback to
// name.
OSStatus CCoreAudioDevice::StreamListenerProc(AudioStreamID, UInt32, AudioDevicePropertyID, void* inClientData) {
  return inClientData == nullptr ? kResultMissingObject : 0;
}
