// Bad input to every call: null pointers where a value is needed, procedures that were never added,
// and a device that refuses to start; each ends with the platform's code and the layer stays as it was.
#include <functional>

#include "AudioTestSupport.h"

namespace tph::test {
namespace {

// Leaves its buffers alone. In the table below its address is a valid pointer that was not added
// to the device, so a 'nope' there comes from the missing registration and not from a null check.
OSStatus Proc(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList*, const AudioTimeStamp*, AudioBufferList*,
              const AudioTimeStamp*, void*) {
  return noErr;
}

// One call with one bad argument. It gets both a device and a stream ID so that hardware, device
// and stream calls fit one table; a row takes the ID it needs and leaves the other unnamed.
struct NullCase {
  const char* name;
  std::function<OSStatus(AudioDeviceID, AudioStreamID)> call;
};

// Shared by the rows that need one good pointer beside the null one: rows passing &gSize have no
// buffer, rows passing gBuffer have no size. Keep the value equal to the length of gBuffer.
UInt32 gSize = 64;
unsigned char gBuffer[64];

const NullCase kNullCases[] = {
    {"HardwareGetWithoutSize", [](auto, auto) { return AudioHardwareGetProperty('dev#', nullptr, gBuffer); }},
    {"HardwareGetWithoutBuffer", [](auto, auto) { return AudioHardwareGetProperty('dev#', &gSize, nullptr); }},
    {"HardwareSetWithoutData", [](auto, auto) { return AudioHardwareSetProperty('rnlp', sizeof(void*), nullptr); }},
    {"HardwareListenerWithoutProc",
     [](auto, auto) { return AudioHardwareAddPropertyListener('dev#', nullptr, nullptr); }},
    {"HardwareRemovalWithoutProc", [](auto, auto) { return AudioHardwareRemovePropertyListener('dev#', nullptr); }},
    {"DeviceGetWithoutSize",
     [](AudioDeviceID d, auto) { return AudioDeviceGetProperty(d, 0, false, 'fsiz', nullptr, gBuffer); }},
    {"DeviceGetWithoutBuffer",
     [](AudioDeviceID d, auto) { return AudioDeviceGetProperty(d, 0, false, 'fsiz', &gSize, nullptr); }},
    {"DeviceSetWithoutData",
     [](AudioDeviceID d, auto) { return AudioDeviceSetProperty(d, nullptr, 0, false, 'fsiz', 4, nullptr); }},
    {"DeviceFormatSetWithoutData",
     [](AudioDeviceID d, auto) { return AudioDeviceSetProperty(d, nullptr, 0, false, 'sfmt', 40, nullptr); }},
    {"DeviceListenerWithoutProc",
     [](AudioDeviceID d, auto) { return AudioDeviceAddPropertyListener(d, 0, false, 'nsrt', nullptr, nullptr); }},
    {"DeviceRemovalWithoutProc",
     [](AudioDeviceID d, auto) { return AudioDeviceRemovePropertyListener(d, 0, false, 'nsrt', nullptr); }},
    {"AddIOProcWithoutProc", [](AudioDeviceID d, auto) { return AudioDeviceAddIOProc(d, nullptr, nullptr); }},
    {"RemoveIOProcWithoutProc", [](AudioDeviceID d, auto) { return AudioDeviceRemoveIOProc(d, nullptr); }},
    {"StartWithoutProc", [](AudioDeviceID d, auto) { return AudioDeviceStart(d, nullptr); }},
    {"StopWithoutProc", [](AudioDeviceID d, auto) { return AudioDeviceStop(d, nullptr); }},
    {"StartOfAProcNeverAdded", [](AudioDeviceID d, auto) { return AudioDeviceStart(d, &Proc); }},
    {"StopOfAProcNeverAdded", [](AudioDeviceID d, auto) { return AudioDeviceStop(d, &Proc); }},
    {"RemovalOfAProcNeverAdded", [](AudioDeviceID d, auto) { return AudioDeviceRemoveIOProc(d, &Proc); }},
    {"StreamGetWithoutSize",
     [](auto, AudioStreamID s) { return AudioStreamGetProperty(s, 0, 'pft ', nullptr, gBuffer); }},
    {"StreamGetWithoutBuffer",
     [](auto, AudioStreamID s) { return AudioStreamGetProperty(s, 0, 'pft ', &gSize, nullptr); }},
    {"StreamSetWithoutData",
     [](auto, AudioStreamID s) { return AudioStreamSetProperty(s, nullptr, 0, 'pft ', 40, nullptr); }},
    {"StreamListenerWithoutProc",
     [](auto, AudioStreamID s) { return AudioStreamAddPropertyListener(s, 0, 'pft ', nullptr, nullptr); }},
    {"StreamRemovalWithoutProc",
     [](auto, AudioStreamID s) { return AudioStreamRemovePropertyListener(s, 0, 'pft ', nullptr); }},
    {"SourceNameWithoutInput",
     [](AudioDeviceID d, auto) {
       char name[32];
       // The outer size and data pointer are valid; the null sits inside the translation, as its
       // input pointer, so the call has to look into the structure to refuse it.
       AudioValueTranslation t{nullptr, 4, name, sizeof(name)};
       UInt32 size = sizeof(t);
       return AudioDeviceGetProperty(d, 0, true, 'sscn', &size, &t);
     }},
    {"SourceNameWithoutOutput",
     [](AudioDeviceID d, auto) {
       // 1 is the source the test sets up as "Line", so the lookup could succeed and the null
       // output pointer is what is left to refuse.
       UInt32 source = 1;
       AudioValueTranslation t{&source, sizeof(source), nullptr, 32};
       UInt32 size = sizeof(t);
       return AudioDeviceGetProperty(d, 0, true, 'sscn', &size, &t);
     }},
};

class NullArguments : public AudioFixture, public ::testing::WithParamInterface<NullCase> {};

TEST_P(NullArguments, AnswerIllegalOperationAndChangeNothing) {
  UseInProcessDevices();
  auto device = AudioTestDevice::Create({.name = "Duplex", .inputStreams = {2}, .rates = {44100, 48000}});
  // Needed by the two SourceName rows, which ask the input side for 'sscn'.
  device->SetSources(true, {{1, "Line"}}, 1, true);
  EXPECT_EQ(GetParam().call(device->ID(), device->StreamID(false, 0)), 'nope');
  // Values read back after the refused call: a set that got through would move the frame size from
  // 512 or the rate from 44100, a start would turn 'goin' to 1, and an added listener would show
  // in the counts.
  EXPECT_EQ(DeviceValue<UInt32>(device->ID(), 'fsiz'), 512u);
  EXPECT_EQ(DeviceValue<Float64>(device->ID(), 'nsrt'), 44100.0);
  EXPECT_EQ(DeviceValue<UInt32>(device->ID(), 'goin'), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(device->ID()), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(0), 0u);
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of NullCase;
// without it a failure prints the row as raw bytes.
void PrintTo(const NullCase& inRow, std::ostream* os) { *os << inRow.name; }
INSTANTIATE_TEST_SUITE_P(EveryCall, NullArguments, ::testing::ValuesIn(kNullCases), CaseName());

class BadInputTest : public AudioFixture {};

TEST_F(BadInputTest, InfoTakesEitherOutputAsOptional) {
  UseInProcessDevices();
  const AudioDeviceID null = AudioTest::NullDeviceID();
  EXPECT_EQ(AudioHardwareGetPropertyInfo('dev#', nullptr, nullptr), noErr);
  EXPECT_EQ(AudioDeviceGetPropertyInfo(null, 0, false, 'nsrt', nullptr, nullptr), noErr);
  // Starts at 0, so the 1 checked below was written by the call even though the size pointer is
  // null.
  Boolean writable = 0;
  EXPECT_EQ(AudioDeviceGetPropertyInfo(null, 0, false, 'fsiz', nullptr, &writable), noErr);
  EXPECT_EQ(writable, 1);
}

TEST_F(BadInputTest, ADeviceThatRefusesToStartLeavesNothingRunning) {
  UseInProcessDevices();
  auto device = AudioTestDevice::Create({.name = "Busy", .clock = AudioClock::RealTime});
  ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &Proc, nullptr), noErr);
  // Set before the start below, which returns the same code the device was told to fail with.
  device->FailNext(AudioCall::Start, kAudioDevicePermissionsError);
  EXPECT_EQ(AudioDeviceStart(device->ID(), &Proc), kAudioDevicePermissionsError);
  // A RealTime device runs cycles without Step, so a clock left running needs some time to show;
  // after 30 ms the cycle count must still be 0.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(device->GetStats().cycles, 0u);
  EXPECT_EQ(DeviceValue<UInt32>(device->ID(), 'goin'), 0u);
  // Its removal and a later start behave as for any stopped procedure.
  EXPECT_EQ(AudioDeviceStop(device->ID(), &Proc), noErr);
  EXPECT_EQ(AudioDeviceRemoveIOProc(device->ID(), &Proc), noErr);
  // Once removed, the procedure is unknown again and gets 'nope', while the stop above got noErr
  // because it was still registered.
  EXPECT_EQ(AudioDeviceStart(device->ID(), &Proc), 'nope');
}

}  // namespace
}  // namespace tph::test
