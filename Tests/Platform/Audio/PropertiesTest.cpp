// Property dispatch over the null and test devices: sizes and writable flags as the info calls give
// them (and as the gets then deliver), the array and size rules, the result codes of unknown
// properties, read-only and out-of-range sets and unknown objects, the UID translation and the formats.
#include <cstring>

#include "AudioTestSupport.h"
#include "CoreFoundation/CFRunLoop.h"

namespace tph::test {
namespace {

// The tables are built before any device exists, so a row names its object symbolically and
// PropertiesTest::ObjectID turns that into an ID while the test runs.
enum class Object { Hardware, Null, Duplex, SingleRate, DuplexStream };

// One info call and its expected answer. `size` and `writable` count only where `status` is noErr.
// Hardware rows use neither `isInput` nor `channel`, and stream rows do not use `isInput`, since
// those calls have no such parameters.
struct PropertyCase {
  const char* name;
  Object object;
  bool isInput;
  UInt32 channel;
  UInt32 property;
  OSStatus status;  // of the info call
  UInt32 size;
  bool writable;
};

// Sizes that contain pointers are computed rather than written out, so the table holds for the
// pointer size of the build.
constexpr UInt32 kAVT = sizeof(AudioValueTranslation);
constexpr UInt32 kASBD = sizeof(AudioStreamBasicDescription);
constexpr UInt32 kRef = sizeof(void*);

// The null device: 2 in, 2 out, four rates. "Duplex": input {2}, outputs {2, 2}, two rates, three data
// sources on its input side (writable), two clock sources on its output side (read-only), play-through.
const PropertyCase kCases[] = {
    {"HardwareDevices", Object::Hardware, false, 0, 'dev#', noErr, 3 * 4, false},
    {"HardwareDefaultOutput", Object::Hardware, false, 0, 'dOut', noErr, 4, false},
    {"HardwareDefaultInput", Object::Hardware, false, 0, 'dIn ', noErr, 4, false},
    {"HardwareSystemOutput", Object::Hardware, false, 0, 'sOut', noErr, 4, false},
    {"HardwareDeviceForUID", Object::Hardware, false, 0, 'duid', noErr, kAVT, false},
    {"HardwareRunLoop", Object::Hardware, false, 0, 'rnlp', noErr, kRef, true},
    {"HardwareUnknown", Object::Hardware, false, 0, 'volm', 'who?', 0, false},
    {"NullUID", Object::Null, false, 0, 'uid ', noErr, kRef, false},
    {"NullName", Object::Null, false, 0, 'lnam', noErr, kRef, false},
    {"NullOutputStreams", Object::Null, false, 0, 'stm#', noErr, 4, false},
    {"NullInputStreams", Object::Null, true, 0, 'stm#', noErr, 4, false},
    {"NullOutputConfiguration", Object::Null, false, 0, 'slay', noErr, AudioBufferListSize(1), false},
    {"NullOutputFormat", Object::Null, false, 0, 'sfmt', noErr, kASBD, true},
    {"NullInputFormats", Object::Null, true, 0, 'sfm#', noErr, 4 * kASBD, false},
    {"NullNominalRate", Object::Null, false, 0, 'nsrt', noErr, 8, false},
    {"NullFrameSize", Object::Null, false, 0, 'fsiz', noErr, 4, true},
    {"NullFrameSizeOnInput", Object::Null, true, 0, 'fsiz', noErr, 4, true},
    {"NullFrameSizeRange", Object::Null, false, 0, 'fsz#', noErr, 16, false},
    {"NullBufferSize", Object::Null, false, 0, 'bsiz', noErr, 4, false},
    {"NullBufferSizeRange", Object::Null, true, 0, 'bsz#', noErr, 16, false},
    {"NullRunning", Object::Null, false, 0, 'goin', noErr, 4, false},
    {"NullAlive", Object::Null, true, 0, 'livn', noErr, 4, false},
    {"NullAliveOnAChannel", Object::Null, true, 2, 'livn', noErr, 4, false},
    {"NullPlayThruUnknown", Object::Null, true, 1, 'thru', 'who?', 0, false},
    {"NullDataSourcesEmpty", Object::Null, true, 0, 'ssc#', noErr, 0, false},
    {"NullDataSourceUnknown", Object::Null, true, 0, 'ssrc', 'who?', 0, false},
    {"NullClockSourcesEmpty", Object::Null, false, 0, 'csc#', noErr, 0, false},
    {"NullClockSourceUnknown", Object::Null, false, 0, 'csrc', 'who?', 0, false},
    {"NullSourceNameUnknown", Object::Null, true, 0, 'lscn', 'who?', 0, false},
    {"NullVolumeUnknown", Object::Null, false, 1, 'volm', 'who?', 0, false},
    {"NullMuteUnknown", Object::Null, false, 1, 'mute', 'who?', 0, false},
    {"DuplexOutputStreams", Object::Duplex, false, 0, 'stm#', noErr, 8, false},
    {"DuplexOutputConfiguration", Object::Duplex, false, 0, 'slay', noErr, AudioBufferListSize(2), false},
    {"DuplexOutputFormats", Object::Duplex, false, 0, 'sfm#', noErr, 2 * kASBD, false},
    {"DuplexBufferSizeOfFourChannels", Object::Duplex, false, 0, 'bsiz', noErr, 4, false},
    {"DuplexDataSources", Object::Duplex, true, 0, 'ssc#', noErr, 12, false},
    {"DuplexDataSource", Object::Duplex, true, 0, 'ssrc', noErr, 4, true},
    {"DuplexDataSourceName", Object::Duplex, true, 0, 'sscn', noErr, kAVT, false},
    {"DuplexDataSourceNameString", Object::Duplex, true, 0, 'lscn', noErr, kAVT, false},
    {"DuplexNoDataSourceOnOutput", Object::Duplex, false, 0, 'ssrc', 'who?', 0, false},
    {"DuplexClockSources", Object::Duplex, false, 0, 'csc#', noErr, 8, false},
    {"DuplexClockSourceReadOnly", Object::Duplex, false, 0, 'csrc', noErr, 4, false},
    {"DuplexClockSourceName", Object::Duplex, false, 0, 'cscn', noErr, kAVT, false},
    {"DuplexPlayThruOnChannel", Object::Duplex, true, 2, 'thru', noErr, 4, true},
    {"DuplexPlayThruPastTheChannels", Object::Duplex, true, 3, 'thru', 'who?', 0, false},
    {"DuplexPlayThruNotOnOutput", Object::Duplex, false, 1, 'thru', 'who?', 0, false},
    {"SingleRateFormatReadOnly", Object::SingleRate, false, 0, 'sfmt', noErr, kASBD, false},
    {"SingleRateNoInputFormat", Object::SingleRate, true, 0, 'sfmt', 'who?', 0, false},
    {"SingleRateNoInputStreams", Object::SingleRate, true, 0, 'stm#', noErr, 0, false},
    {"SingleRateEmptyInputConfiguration", Object::SingleRate, true, 0, 'slay', noErr, AudioBufferListSize(0), false},
    {"StreamPhysicalFormat", Object::DuplexStream, false, 0, 'pft ', noErr, kASBD, true},
    {"StreamVirtualFormat", Object::DuplexStream, false, 0, 'sfmt', noErr, kASBD, true},
    {"StreamPhysicalFormats", Object::DuplexStream, false, 0, 'pft#', noErr, 2 * kASBD, false},
    {"StreamOwningDevice", Object::DuplexStream, false, 0, 'stdv', noErr, 4, false},
    {"StreamDirection", Object::DuplexStream, false, 0, 'sdir', noErr, 4, false},
    {"StreamNoUID", Object::DuplexStream, false, 0, 'uid ', 'who?', 0, false},
};

// Gives the tests three devices that differ in what they support: "Duplex" has sources, clocks and
// play-through, "Single" has one output stream and one rate, and the null device has none of these
// extras.
class PropertiesTest : public AudioFixture {
protected:
  void SetUp() override {
    AudioFixture::SetUp();
    UseInProcessDevices();
    // Created before "Single", and the device list keeps that order with the null device last. The
    // tests of 'dev#' rely on it: three devices make 12 bytes, with Duplex first.
    mDuplex = AudioTestDevice::Create({.name = "Duplex", .inputStreams = {2}, .outputStreams = {2, 2},
                                       .rates = {44100, 48000}, .frameSize = 256});
    // The IDs leave gaps on purpose of the tests below: 3 lies between known sources and must
    // still be refused. Source 2 is the current one, and the last argument makes 'ssrc' writable.
    mDuplex->SetSources(true, {{1, "Line"}, {2, "Microphone"}, {7, "Digital"}}, 2, true);
    // Clocks sit on the output side and cannot be set, the opposite of the sources in both
    // respects, so a mix-up of sides or flags shows in the table.
    mDuplex->SetClocks(false, {{10, "Internal"}, {11, "Word Clock"}}, 10, false);
    mDuplex->SetPlayThru(true, true, noErr);
    // With a single rate there is no other format to choose, which is why its 'sfmt' is expected
    // to be read-only. Having no input streams, its input side gives empty lists and an unknown
    // 'sfmt'.
    mSingle = AudioTestDevice::Create({.name = "Single", .outputStreams = {2}, .rates = {48000}});
    mNull = AudioTest::NullDeviceID();
  }
  // Must run after SetUp, which creates the devices. The hardware object has no ID; the 0 returned
  // for it is not passed to any call.
  UInt32 ObjectID(Object inObject) const {
    switch (inObject) {
      case Object::Null:
        return mNull;
      case Object::Duplex:
        return mDuplex->ID();
      case Object::SingleRate:
        return mSingle->ID();
      case Object::DuplexStream:
        // The second output stream, so that a stream other than a side's first is looked up.
        return mDuplex->StreamID(false, 1);
      case Object::Hardware:
        break;
    }
    return 0;
  }
  std::shared_ptr<AudioTestDevice> mDuplex, mSingle;
  AudioDeviceID mNull = 0;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from PropertiesTest.
class PropertyTable : public PropertiesTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyTable, InfoGivesSizeAndWritableAndGetDeliversThatSize) {
  const PropertyCase& c = GetParam();
  const UInt32 object = ObjectID(c.object);
  // Neither start value is a valid answer: a size left unwritten shows up as 0xDEAD, and an
  // untouched flag of 2 counts as writable and fails the read-only rows.
  UInt32 size = 0xDEAD;
  Boolean writable = 2;
  OSStatus status = 0;
  switch (c.object) {
    case Object::Hardware:
      status = AudioHardwareGetPropertyInfo(c.property, &size, &writable);
      break;
    case Object::DuplexStream:
      status = AudioStreamGetPropertyInfo(object, c.channel, c.property, &size, &writable);
      break;
    // Null, Duplex and SingleRate are all devices and share the device call.
    default:
      status = AudioDeviceGetPropertyInfo(object, c.channel, c.isInput, c.property, &size, &writable);
      break;
  }
  // Stops here on a wrong status, since size and flag mean nothing then.
  ASSERT_EQ(status, c.status) << FourCC(static_cast<UInt32>(status));
  if (status != noErr) return;
  EXPECT_EQ(size, c.size);
  EXPECT_EQ(writable != 0, c.writable);

  // A translation needs its input: only plain values are read back here.
  if (size == kAVT && (c.property == 'duid' || c.property == 'sscn' || c.property == 'lscn' || c.property == 'cscn')) {
    return;
  }
  // The get is offered 8 bytes more than the value needs and must cut `got` down to the real size:
  // for a 4-byte value, 12 goes in and 4 comes back. The spare bytes also keep the data pointer
  // usable for values of size 0, such as an empty source list.
  std::vector<unsigned char> buffer(size + 8, 0);
  UInt32 got = static_cast<UInt32>(buffer.size());
  switch (c.object) {
    case Object::Hardware:
      status = AudioHardwareGetProperty(c.property, &got, buffer.data());
      break;
    case Object::DuplexStream:
      status = AudioStreamGetProperty(object, c.channel, c.property, &got, buffer.data());
      break;
    default:
      status = AudioDeviceGetProperty(object, c.channel, c.isInput, c.property, &got, buffer.data());
      break;
  }
  EXPECT_EQ(status, noErr);
  EXPECT_EQ(got, size);
  // These two gets hand over a string reference that the caller owns, so it is released here. It
  // is copied out of the byte buffer because that buffer holds no CFStringRef object to read
  // directly.
  if (c.property == 'uid ' || c.property == 'lnam') {
    CFStringRef text = nullptr;
    std::memcpy(&text, buffer.data(), sizeof(text));
    ASSERT_NE(text, nullptr);
    CFRelease(text);
  }
}

void PrintTo(const PropertyCase& inRow, std::ostream* os) { *os << inRow.name; }
INSTANTIATE_TEST_SUITE_P(Catalogue, PropertyTable, ::testing::ValuesIn(kCases), CaseName());

// Short room is no error for arrays: the get delivers the items that fit whole, and the returned
// size tells how many bytes those are.
TEST_F(PropertiesTest, ArraysFillTheWholeItemsThatFitAndReportTheBytes) {
  AudioDeviceID ids[3] = {};
  // 11 bytes hold two 4-byte IDs and 3 bytes of a third. The size comes back as 8 and ids[2] keeps
  // its 0, so no partial item is written.
  UInt32 size = 2 * sizeof(AudioDeviceID) + 3;
  ASSERT_EQ(AudioHardwareGetProperty('dev#', &size, ids), noErr);
  EXPECT_EQ(size, 2 * sizeof(AudioDeviceID));
  EXPECT_EQ(ids[0], mDuplex->ID());
  EXPECT_EQ(ids[1], mSingle->ID());
  EXPECT_EQ(ids[2], 0u);
  // Less than one item still succeeds, with nothing delivered. A caller has to look at the size
  // and not just at the status.
  size = 3;
  ASSERT_EQ(AudioHardwareGetProperty('dev#', &size, ids), noErr);
  EXPECT_EQ(size, 0u);

  AudioStreamBasicDescription formats[2] = {};
  // One 40-byte format fits into 50 bytes. The second element stays zeroed, which its sample rate
  // of 0 shows.
  size = sizeof(AudioStreamBasicDescription) + 10;
  ASSERT_EQ(AudioDeviceGetProperty(mDuplex->ID(), 0, false, 'sfm#', &size, formats), noErr);
  EXPECT_EQ(size, sizeof(AudioStreamBasicDescription));
  EXPECT_EQ(formats[0].mSampleRate, 44100.0);
  EXPECT_EQ(formats[1].mSampleRate, 0.0);

  // A configuration keeps its header and the whole buffers that fit.
  unsigned char storage[64] = {};
  auto* list = reinterpret_cast<AudioBufferList*>(storage);
  // Room for one of Duplex's two output buffers. The count in the header must drop to 1 as well,
  // or a reader would walk past the delivered bytes.
  size = AudioBufferListSize(1);
  ASSERT_EQ(AudioDeviceGetProperty(mDuplex->ID(), 0, false, 'slay', &size, list), noErr);
  EXPECT_EQ(size, AudioBufferListSize(1));
  EXPECT_EQ(list->mNumberBuffers, 1u);
  EXPECT_EQ(list->mBuffers[0].mNumberChannels, 2u);
  // A configuration describes the channel layout only; its buffers carry no samples, hence no size
  // and no pointer.
  EXPECT_EQ(list->mBuffers[0].mDataByteSize, 0u);
  EXPECT_EQ(list->mBuffers[0].mData, nullptr);
  // Without the whole header there is no count to report, so this fails where a short plain array
  // would succeed with 0 bytes.
  size = AudioBufferListSize(0) - 1;
  EXPECT_EQ(AudioDeviceGetProperty(mDuplex->ID(), 0, false, 'slay', &size, list), '!siz');
}

TEST_F(PropertiesTest, LargeValuesAreDeliveredWhole) {
  // 40 streams: a configuration (648 bytes) and a stream list larger than a value keeps in place.
  std::vector<UInt32> channels;
  // Channel counts run 1, 2, 3, 1 and so on, so a buffer delivered in the wrong place is likely to
  // differ from the one expected there.
  for (UInt32 i = 0; i < 40; ++i) channels.push_back(1 + i % 3);
  auto wide = AudioTestDevice::Create({.name = "Wide", .outputStreams = channels, .rates = {44100}});
  UInt32 size = 0;
  ASSERT_EQ(AudioDeviceGetPropertyInfo(wide->ID(), 0, false, 'slay', &size, nullptr), noErr);
  ASSERT_EQ(size, AudioBufferListSize(40));
  // 16 guard bytes follow the value, filled with 0xEE. `size` still holds the value's own length,
  // so the call is not told about them.
  std::vector<unsigned char> storage(size + 16, 0xEE);
  ASSERT_EQ(AudioDeviceGetProperty(wide->ID(), 0, false, 'slay', &size, storage.data()), noErr);
  EXPECT_EQ(size, AudioBufferListSize(40));
  AudioBufferList list{};
  std::memcpy(&list, storage.data(), sizeof list);
  EXPECT_EQ(list.mNumberBuffers, 40u);
  for (UInt32 i = 0; i < 40; ++i) {
    AudioBuffer buffer{};
    // A list of i buffers ends exactly where buffer i begins, so AudioBufferListSize(i) is its
    // offset: with 8-byte pointers, buffer 2 starts at 8 + 2 * 16 = 40. Copying avoids indexing
    // past the single element that AudioBufferList declares.
    std::memcpy(&buffer, storage.data() + AudioBufferListSize(i), sizeof buffer);
    EXPECT_EQ(buffer.mNumberChannels, channels[i]) << "stream " << i;
    EXPECT_EQ(buffer.mDataByteSize, 0u);
  }
  EXPECT_EQ(storage[AudioBufferListSize(40)], 0xEE) << "nothing written past the value";

  std::vector<AudioStreamID> streams(40);
  size = static_cast<UInt32>(streams.size() * sizeof(AudioStreamID));
  ASSERT_EQ(AudioDeviceGetProperty(wide->ID(), 0, false, 'stm#', &size, streams.data()), noErr);
  EXPECT_EQ(size, 40 * sizeof(AudioStreamID));
  // First and last together show that the list is in stream order and reaches its end.
  EXPECT_EQ(streams.front(), wide->StreamID(false, 0));
  EXPECT_EQ(streams.back(), wide->StreamID(false, 39));
}

// Unlike arrays, a single value is delivered whole or not at all.
TEST_F(PropertiesTest, FixedValuesNeedTheirWholeSize) {
  Float64 rate = 0;
  UInt32 size = 4;
  EXPECT_EQ(AudioDeviceGetProperty(mNull, 0, false, 'nsrt', &size, &rate), '!siz');
  // More room than needed is fine; the size is reduced from 16 to the 8 bytes written.
  size = 16;
  Float64 room[2] = {};
  EXPECT_EQ(AudioDeviceGetProperty(mNull, 0, false, 'nsrt', &size, room), noErr);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(room[0], 44100.0);
  CFStringRef text = nullptr;
  // Too small for a reference of 8 bytes. The refused get must leave `text` null, since a
  // half-written pointer could neither be used nor released.
  size = 4;
  EXPECT_EQ(AudioDeviceGetProperty(mNull, 0, false, 'uid ', &size, &text), '!siz');
  EXPECT_EQ(text, nullptr);
  AudioDeviceID id = 0;
  size = 2;
  EXPECT_EQ(AudioHardwareGetProperty('dOut', &size, &id), '!siz');
}

// `size` is the length claimed in the set call, which some rows choose to differ from the
// property's real size.
struct SetCase {
  const char* name;
  UInt32 property;
  bool isInput;
  UInt32 size;
  UInt32 value;
  OSStatus status;
};

// Values just outside the range, 15 and 4097, are refused, and its lower end 16 is accepted. The
// two rows with a wrong size carry the valid value 256, so that the size alone explains '!siz'. A
// property the device has but does not let set answers 'nope'; one it lacks answers 'who?'.
const SetCase kSetCases[] = {
    {"FrameSizeShortValue", 'fsiz', false, 2, 256, '!siz'},
    {"FrameSizeLongValue", 'fsiz', false, 8, 256, '!siz'},
    {"FrameSizeBelowTheRange", 'fsiz', false, 4, 15, 'nope'},
    {"FrameSizeAboveTheRange", 'fsiz', false, 4, 4097, 'nope'},
    {"FrameSizeInTheRange", 'fsiz', true, 4, 16, noErr},
    {"NominalRateReadOnly", 'nsrt', false, 8, 0, 'nope'},
    {"RunningReadOnly", 'goin', false, 4, 1, 'nope'},
    {"AliveReadOnly", 'livn', false, 4, 0, 'nope'},
    {"BufferSizeReadOnly", 'bsiz', false, 4, 64, 'nope'},
    {"DataSourceUnknown", 'ssrc', true, 4, 1, 'who?'},
    {"VolumeUnknown", 'volm', false, 4, 1, 'who?'},
};

class SetTable : public PropertiesTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetTable, OnTheNullDevice) {
  const SetCase& c = GetParam();
  // Eight bytes cover the longest size in the table. The value fills the first four and the rest
  // stay zero, so the 8-byte rows read initialised memory.
  unsigned char data[8] = {};
  std::memcpy(data, &c.value, sizeof(c.value));
  EXPECT_EQ(AudioDeviceSetProperty(mNull, nullptr, 0, c.isInput, c.property, c.size, data), c.status);
  if (c.property == 'fsiz') {
    // A refused set must leave the null device's 512 frames as they were. The value is read from
    // the output side although the accepted row sets it on the input side: the two sides share one
    // frame size.
    EXPECT_EQ(DeviceValue<UInt32>(mNull, 'fsiz'), c.status == noErr ? c.value : 512u);
  }
}

void PrintTo(const SetCase& inRow, std::ostream* os) { *os << inRow.name; }
INSTANTIATE_TEST_SUITE_P(Catalogue, SetTable, ::testing::ValuesIn(kSetCases), CaseName());

TEST_F(PropertiesTest, HardwareSetsOnlyTheRunLoop) {
  AudioDeviceID id = mNull;
  // The device ID is a sensible value of the right size, so the refusal comes from the property
  // being read-only. An unknown property is told apart by 'who?'.
  EXPECT_EQ(AudioHardwareSetProperty('dOut', sizeof(id), &id), 'nope');
  EXPECT_EQ(AudioHardwareSetProperty('dev#', sizeof(id), &id), 'nope');
  EXPECT_EQ(AudioHardwareSetProperty('xyzw', sizeof(id), &id), 'who?');
  CFRunLoopRef loop = nullptr;
  EXPECT_EQ(AudioHardwareSetProperty('rnlp', 4, &loop), '!siz');
  // A null run loop is a valid value; the call before failed on its size alone.
  EXPECT_EQ(AudioHardwareSetProperty('rnlp', sizeof(loop), &loop), noErr);
  // Something that is not a run loop is refused.
  CFStringRef notALoop = CFSTR("loop");
  // The reference has the right size, which leaves its type as the reason for the refusal.
  EXPECT_EQ(AudioHardwareSetProperty('rnlp', sizeof(notALoop), &notALoop), 'nope');
}

TEST_F(PropertiesTest, UnknownObjectsAnswerBadDeviceOrBadStream) {
  const AudioDeviceID never = 0x7FFFFFF0;
  const AudioStreamID stream = mDuplex->StreamID(false, 0);
  UInt32 value = 0;
  UInt32 size = sizeof(value);
  // 0, an ID that was not handed out, and the ID of a live stream. The last shows that an existing
  // object of the wrong kind is as unknown to the device calls as one that does not exist.
  for (AudioDeviceID id : {AudioDeviceID{0}, never, AudioDeviceID{stream}}) {
    EXPECT_EQ(AudioDeviceGetPropertyInfo(id, 0, false, 'nsrt', &size, nullptr), '!dev');
    EXPECT_EQ(AudioDeviceGetProperty(id, 0, false, 'fsiz', &size, &value), '!dev');
    EXPECT_EQ(AudioDeviceSetProperty(id, nullptr, 0, false, 'fsiz', sizeof(value), &value), '!dev');
    EXPECT_EQ(AudioDeviceAddPropertyListener(id, 0, false, 'nsrt', &ListenerLog::OnDevice, nullptr), '!dev');
    // Removal fails too when the ID never was a device. A vanished device differs: there, removals
    // still succeed.
    EXPECT_EQ(AudioDeviceRemovePropertyListener(id, 0, false, 'nsrt', &ListenerLog::OnDevice), '!dev');
  }
  // The same three kinds for the stream calls, with a live device's ID as the object of the wrong
  // kind.
  for (AudioStreamID id : {AudioStreamID{0}, AudioStreamID{never}, AudioStreamID{mDuplex->ID()}}) {
    EXPECT_EQ(AudioStreamGetPropertyInfo(id, 0, 'pft ', &size, nullptr), '!str');
    EXPECT_EQ(AudioStreamGetProperty(id, 0, 'sdir', &size, &value), '!str');
    EXPECT_EQ(AudioStreamSetProperty(id, nullptr, 0, 'pft ', sizeof(value), &value), '!str');
    EXPECT_EQ(AudioStreamAddPropertyListener(id, 0, 'pft ', &ListenerLog::OnStream, nullptr), '!str');
    EXPECT_EQ(AudioStreamRemovePropertyListener(id, 0, 'pft ', &ListenerLog::OnStream), '!str');
  }
}

TEST_F(PropertiesTest, DeviceForUIDFindsListedDevicesAndAnswersZeroForOthers) {
  // Starts as an error so that a status the helper does not write cannot pass for noErr.
  OSStatus status = -1;
  EXPECT_EQ(DeviceForUID("null", &status), mNull);
  EXPECT_EQ(status, noErr);
  EXPECT_EQ(DeviceForUID("test:Duplex", &status), mDuplex->ID());
  // An unknown UID is not a failure: the status is noErr and the ID is kAudioDeviceUnknown.
  // Callers must check the ID.
  EXPECT_EQ(DeviceForUID("alsa:PCH:0", &status), kAudioDeviceUnknown);
  EXPECT_EQ(status, noErr);
  EXPECT_EQ(DeviceForUID("", &status), kAudioDeviceUnknown);
  EXPECT_EQ(status, noErr);

  CFStringRef uid = CFSTR("null");
  AudioDeviceID id = 0;
  // The input is a pointer to the string reference, not the reference itself, so its size must be
  // that of a pointer. First the input size is wrong, then the output size.
  AudioValueTranslation translation{&uid, 2, &id, sizeof(id)};
  UInt32 size = sizeof(translation);
  EXPECT_EQ(AudioHardwareGetProperty('duid', &size, &translation), '!siz');
  translation = {&uid, sizeof(uid), &id, 2};
  EXPECT_EQ(AudioHardwareGetProperty('duid', &size, &translation), '!siz');
  // A missing input pointer and, below, a valid pointer to a null string are both refused as bad
  // values, not as bad sizes.
  translation = {nullptr, sizeof(uid), &id, sizeof(id)};
  EXPECT_EQ(AudioHardwareGetProperty('duid', &size, &translation), 'nope');
  CFStringRef none = nullptr;
  translation = {&none, sizeof(none), &id, sizeof(id)};
  EXPECT_EQ(AudioHardwareGetProperty('duid', &size, &translation), 'nope');
  // The translation still holds the null string that gave 'nope' just before. Getting '!siz' now
  // shows that the size of the translation itself is checked before its content.
  size = sizeof(translation) - 1;
  EXPECT_EQ(AudioHardwareGetProperty('duid', &size, &translation), '!siz');
}

TEST_F(PropertiesTest, IdentityTextsAreRetainedForTheCaller) {
  EXPECT_EQ(DeviceText(mNull, 'uid '), "null");
  EXPECT_EQ(DeviceText(mNull, 'lnam'), "Null Audio Device");
  // A test device's UID is its name behind "test:", whereas the name property gives it bare.
  EXPECT_EQ(DeviceText(mDuplex->ID(), 'uid '), "test:Duplex");
  EXPECT_EQ(DeviceText(mDuplex->ID(), 'lnam'), "Duplex");
}

TEST_F(PropertiesTest, EveryFormatIsInterleavedPackedFloat32) {
  // With 4 bytes per sample and interleaved channels, a stereo frame takes 8 bytes, and a packet
  // is one frame.
  auto check = [](const AudioStreamBasicDescription& f, UInt32 channels) {
    EXPECT_EQ(f.mFormatID, kAudioFormatLinearPCM);
    EXPECT_EQ(f.mFormatFlags, 9u);
    EXPECT_EQ(f.mBytesPerPacket, 4 * channels);
    EXPECT_EQ(f.mFramesPerPacket, 1u);
    EXPECT_EQ(f.mBytesPerFrame, 4 * channels);
    EXPECT_EQ(f.mChannelsPerFrame, channels);
    EXPECT_EQ(f.mBitsPerChannel, 32u);
  };
  for (AudioDeviceID device : {mNull, mDuplex->ID(), mSingle->ID()}) {
    for (bool isInput : {false, true}) {
      for (AudioStreamID stream : DeviceArray<AudioStreamID>(device, 'stm#', isInput)) {
        // The stream's own physical format supplies the channel count, so the checks below also
        // prove that the current and listed formats agree on it.
        const UInt32 channels = StreamValue<AudioStreamBasicDescription>(stream, 'pft ').mChannelsPerFrame;
        check(StreamValue<AudioStreamBasicDescription>(stream, 'sfmt'), channels);
        UInt32 size = 0;
        ASSERT_EQ(AudioStreamGetPropertyInfo(stream, 0, 'pft#', &size, nullptr), noErr);
        // The info call gives the list's length: 80 bytes make two formats for a Duplex stream,
        // one per rate.
        std::vector<AudioStreamBasicDescription> list(size / sizeof(AudioStreamBasicDescription));
        ASSERT_EQ(AudioStreamGetProperty(stream, 0, 'pft#', &size, list.data()), noErr);
        for (const auto& f : list) check(f, channels);
        EXPECT_EQ(StreamValue<AudioDeviceID>(stream, 'stdv'), device);
        EXPECT_EQ(StreamValue<UInt32>(stream, 'sdir'), isInput ? 1u : 0u);
      }
    }
  }
  // A new device runs at the first rate of its list until told otherwise.
  EXPECT_EQ(DeviceValue<AudioStreamBasicDescription>(mDuplex->ID(), 'sfmt').mSampleRate, 44100.0);
  EXPECT_EQ(DeviceValue<AudioStreamBasicDescription>(mSingle->ID(), 'sfmt').mSampleRate, 48000.0);
}

TEST_F(PropertiesTest, SourceAndClockNamesTranslate) {
  UInt32 source = 7;
  // 'sscn' writes the name as C text into this buffer. "Digital" takes 7 bytes and its terminating
  // zero, so 8 of the 16 are reported as used.
  char name[16] = {};
  AudioValueTranslation translation{&source, sizeof(source), name, sizeof(name)};
  UInt32 size = sizeof(translation);
  ASSERT_EQ(AudioDeviceGetProperty(mDuplex->ID(), 0, true, 'sscn', &size, &translation), noErr);
  EXPECT_STREQ(name, "Digital");
  EXPECT_EQ(translation.mOutputDataSize, 8u);

  translation = {&source, sizeof(source), name, 7};  // no room for the terminating zero
  EXPECT_EQ(AudioDeviceGetProperty(mDuplex->ID(), 0, true, 'sscn', &size, &translation), '!siz');
  // Not among the sources 1, 2 and 7: a wrong value rather than a wrong size.
  UInt32 unknown = 3;
  translation = {&unknown, sizeof(unknown), name, sizeof(name)};
  EXPECT_EQ(AudioDeviceGetProperty(mDuplex->ID(), 0, true, 'sscn', &size, &translation), 'nope');

  UInt32 clock = 11;
  CFStringRef text = nullptr;
  // This clock name comes as a string reference, so the output is the reference itself, and the
  // caller releases it after use.
  translation = {&clock, sizeof(clock), &text, sizeof(text)};
  ASSERT_EQ(AudioDeviceGetProperty(mDuplex->ID(), 0, false, 'lcsn', &size, &translation), noErr);
  ASSERT_NE(text, nullptr);
  char buffer[32] = {};
  CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  EXPECT_STREQ(buffer, "Word Clock");
  CFRelease(text);

  // Reading names selects nothing: source 2 is still the current one after 7 was translated.
  EXPECT_EQ(DeviceArray<UInt32>(mDuplex->ID(), 'ssc#', true), (std::vector<UInt32>{1, 2, 7}));
  EXPECT_EQ(DeviceValue<UInt32>(mDuplex->ID(), 'ssrc', true), 2u);
}

}  // namespace
}  // namespace tph::test
