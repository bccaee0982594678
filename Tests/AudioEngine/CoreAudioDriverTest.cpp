// The system audio driver on the Audio layer's test devices: the device objects' answers (names, channel
// and stream menus, formats, sources, clocks, play-through, listeners), the driver's opening, device
// choice and its rules, the I/O cycle with a stepped clock, the notifications on the main thread, and
// the whole path from a generator on the master bus to a device's captured output.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDevice.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CReceiver.h"
#include "DriverTestSupport.h"
#include "Support/AllocationCounter.h"
#include "EngineTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// A Pascal string has its length in byte 0 and its characters from byte 1, so 3 'O' 'u' 't'
// becomes "Out". The length is passed on because no terminating zero can be counted on.
std::string Text(ConstStr255Param inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

std::vector<std::string> Names(const LArray& inList) {
  std::vector<std::string> names;
  for (UInt32 i = 1; i <= inList.GetCount(); ++i) {
    // One Str255 receives one list item, so the list must have been made with sizeof(Str255) as
    // its item size, as the lists in these tests are. Items count from 1.
    Str255 item = {};
    inList.FetchItemAt(static_cast<ArrayIndexT>(i), item);
    names.push_back(Text(item));
  }
  return names;
}

void SetPStr(Str255 outText, const std::string& inText) {
  // The length has to fit in one byte, so the text may have at most 255 characters. "test:B" is
  // stored as 6 followed by its six characters.
  outText[0] = static_cast<unsigned char>(inText.size());
  std::memcpy(outText + 1, inText.data(), inText.size());
}

// Hears the driver's broadcasts.
class DriverListener : public CReceiver {
public:
  std::vector<std::pair<SInt32, float>> mHeard;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    // Only the two rate messages are read as pointing to a float. For the others the parameter is
    // not touched and 0 is recorded, as it may be null or point to something else.
    if (inMessage == kAudioDriverCmd_SetOutputSampleRate || inMessage == kAudioDriverCmd_SetInputSampleRate)
      mHeard.emplace_back(inMessage, *static_cast<float*>(ioParam));
    else
      mHeard.emplace_back(inMessage, 0.0f);
    return 0;
  }
};

// The driver with its stopping and closing in reach, for their codes.
class OpenCoreAudioDriver : public CCoreAudioDriver {
public:
  using CCoreAudioDriver::DoCloseDriver;
  using CCoreAudioDriver::DoStop;
};

// Runs the driver on scripted devices. A test makes its devices, sets the defaults if it cares,
// and calls Open; devices made after that reach the driver only when the notifications are
// drained. Static state of the audio layer is set up before each test and reset after it, so
// devices and faults do not carry over.
class CoreAudioTest : public ::testing::Test {
protected:
  void SetUp() override { UseOnlyTestDevices(); }
  void TearDown() override {
    // The driver goes first, while the devices it listens to still exist; the reset of the layer
    // comes after both.
    mDriver.reset();
    mDevices.clear();
    AudioTest::ResetForTests();
  }

  std::shared_ptr<AudioTestDevice> Make(AudioTestDeviceOptions inOptions) {
    // The vector keeps a share of each device until TearDown, even when the test drops the
    // returned pointer. Tests that index mDevices rely on its order of creation.
    mDevices.push_back(AudioTestDevice::Create(inOptions));
    return mDevices.back();
  }
  // A driver opened on the defaults (the inAlerts alerts it shows answered); the test devices' arrival
  // is heard before the driver opens.
  OpenCoreAudioDriver& Open(int inAlerts = 0) {
    AudioTest::DrainNotifications();
    mDriver = std::make_unique<OpenCoreAudioDriver>();
    // Answers must be queued before the command, since the alerts come up while the driver opens.
    // With no answers queued, a test expects an opening without alerts.
    for (int i = 0; i < inAlerts; ++i) TBTest::Alert(1);
    // Opening returns 0 even when it ends with a stopped driver or with the inputs switched off;
    // tests of those cases look at the state and the alerts instead.
    EXPECT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    return *mDriver;
  }
  CCoreAudioDevice& Device(const std::shared_ptr<AudioTestDevice>& inDevice) {
    // The device must be one the driver lists at this moment, as the pointer is dereferenced even
    // after a failed lookup. Tests that need a vanished device take the reference first and do not
    // drain the notifications while they use it.
    CCoreAudioDevice* device = nullptr;
    EXPECT_EQ(mDriver->GetAudioDeviceByID(inDevice->ID(), &device), 0);
    return *device;
  }
  // Counts all alerts logged so far, so a test that expects a second one compares with 2.
  size_t Alerts() const { return TBTest::AlertLog().size(); }

  std::vector<std::shared_ptr<AudioTestDevice>> mDevices;
  std::unique_ptr<OpenCoreAudioDriver> mDriver;
};

// ---- The device ----

struct NameRow {
  const char* name;
  std::vector<UInt32> inputs;
  std::vector<UInt32> outputs;
  const char* expected;
};

TEST_F(CoreAudioTest, DeviceNamesTellOneSidedDevicesApart) {
  // The suffix appears only on a device with exactly one side. A device with both sides or with
  // neither keeps its bare name.
  const NameRow rows[] = {{"In", {2}, {}, "In (In)"},
                          {"Out", {}, {2}, "Out (Out)"},
                          {"Both", {2}, {2}, "Both"},
                          {"Neither", {}, {}, "Neither"}};
  for (const NameRow& row : rows)
    Make({.name = row.name, .inputStreams = row.inputs, .outputStreams = row.outputs});
  Open();
  LArray names(sizeof(Str255));
  ASSERT_EQ(mDriver->GetDeviceList(&names, true), 0);
  std::vector<std::string> expected;
  for (const NameRow& row : rows) expected.push_back(row.expected);
  EXPECT_EQ(Names(names), expected);
  // The same list object is used for every call and compared whole, so each of these getters must
  // empty it first.
  ASSERT_EQ(mDriver->GetDeviceList(&names, false), 0);
  EXPECT_EQ(Names(names)[0], "In");
  ASSERT_EQ(mDriver->GetOutputDeviceList(&names, false), 0);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"Out", "Both"}));
  ASSERT_EQ(mDriver->GetInputDeviceList(&names, true), 0);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"In (In)", "Both"}));

  // The entries a dialog lists: the same names, each device's ID and sides.
  for (Boolean withDirection : {true, false}) {
    std::vector<CAudioDeviceEntry> entries;
    // Entries and names are fetched with the same flag and then compared by index, so both calls
    // must give the devices in the same order, which is also the order of their creation.
    ASSERT_EQ(mDriver->GetDeviceEntries(&entries, withDirection), 0);
    ASSERT_EQ(mDriver->GetDeviceList(&names, withDirection), 0);
    ASSERT_EQ(entries.size(), std::size(rows));
    for (size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(rows[i].name);
      EXPECT_EQ(Text(entries[i].name), Names(names)[i]);
      EXPECT_EQ(entries[i].id, mDevices[i]->ID());
      EXPECT_EQ(entries[i].hasInput != 0, !rows[i].inputs.empty());
      EXPECT_EQ(entries[i].hasOutput != 0, !rows[i].outputs.empty());
      EXPECT_EQ(entries[i].hasInput, mDriver->GetHasInputChannels(entries[i].id));
      EXPECT_EQ(entries[i].hasOutput, mDriver->GetHasOutputChannels(entries[i].id));
    }
  }

  // A device whose name cannot be read.
  CCoreAudioDevice& gone = Device(mDevices[2]);
  mDevices[2]->Vanish();
  Str255 name;
  EXPECT_NE(gone.GetDeviceName(name, true), 0);
  // The name is filled in even though the call failed, so a caller that ignores the code still has
  // a text to show.
  EXPECT_EQ(Text(name), "None");
}

TEST_F(CoreAudioTest, ChannelTotalsCountEveryStream) {
  // Up to 31 streams are read at once; more are read again at the size the device gives.
  const std::vector<std::vector<UInt32>> sides = {{}, {2}, {1, 2, 8}, std::vector<UInt32>(31, 2),
                                                  std::vector<UInt32>(32, 3), std::vector<UInt32>(40, 1)};
  for (const std::vector<UInt32>& streams : sides)
    Make({.name = "Streams", .inputStreams = streams, .outputStreams = streams});
  Open();
  for (size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE(sides[i].size());
    UInt32 expected = 0;
    for (UInt32 channels : sides[i]) expected += channels;
    // Started at 99 so that a total left unset fails; the device without streams must give a real
    // 0. The expected totals are 0, 2, 11, 62, 96 and 40.
    UInt32 in = 99, out = 99;
    EXPECT_EQ(Device(mDevices[i]).GetTotalNumOfInputChannels(&in), 0);
    EXPECT_EQ(Device(mDevices[i]).GetTotalNumOfOutputChannels(&out), 0);
    EXPECT_EQ(in, expected);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Device(mDevices[i]).HasInputChannels() != 0, expected != 0);
  }
  CCoreAudioDevice& gone = Device(mDevices[1]);
  mDevices[1]->Vanish();
  UInt32 count = 99;
  EXPECT_NE(gone.GetTotalNumOfOutputChannels(&count), 0);
  // A failed read gives 0 channels along with its error, not the value passed in.
  EXPECT_EQ(count, 0u);
}

TEST_F(CoreAudioTest, ADeviceNoLongerListedIsNotChosen) {
  auto stays = Make({.name = "Stays", .inputStreams = {2}, .outputStreams = {2}});
  auto goes = Make({.name = "Goes", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(stays->ID(), stays->ID());
  Open();
  // The ID is copied while the device is there. After the drain the driver has dropped the device,
  // and the ID must be refused just like one that was not given out at all.
  AudioDeviceID gone = goes->ID();
  goes->Vanish();
  AudioTest::DrainNotifications();
  for (SInt32 command : {kCoreAudioDriverCmd_SetInputDevice, kCoreAudioDriverCmd_SetOutputDevice}) {
    EXPECT_EQ(mDriver->DoCommand(command, &gone), kResultBadValue) << command;
    AudioDeviceID never = 0x7fffffff;
    EXPECT_EQ(mDriver->DoCommand(command, &never), kResultBadValue) << command;
  }
  EXPECT_EQ(mDriver->GetInputAudioDeviceID(), stays->ID());
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), stays->ID());
  // The vanished device left a pending notice of the changed list, which this poll shows; the
  // queued answer is for that alert.
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
}

TEST_F(CoreAudioTest, ChannelAndStreamMenusFollowTheStreams) {
  Make({.name = "Multi", .inputStreams = {1}, .outputStreams = {2, 8}});
  Open();
  CCoreAudioDevice& device = Device(mDevices[0]);
  LArray names(sizeof(Str255));
  ASSERT_EQ(device.GetInputChannelNamesList(&names), 0);
  EXPECT_EQ(Names(names), std::vector<std::string>{"Channel 1"});
  ASSERT_EQ(device.GetOutputChannelNamesList(&names), 0);
  std::vector<std::string> expected = {"Channel 1 Left", "Channel 1 Right"};
  // The number after "Channel" is that of the stream. A stereo stream has Left and Right, a mono
  // stream just its number, and one of eight channels numbers them from 1 behind a dash.
  for (int k = 1; k <= 8; ++k) expected.push_back("Channel 2 - " + std::to_string(k));
  EXPECT_EQ(Names(names), expected);
  // GetStreamNamesList appends, unlike the channel lists above, so the list is emptied by hand and
  // then takes the outputs (0) and the inputs (1) one after the other.
  names.RemoveAllItems();
  ASSERT_EQ(device.GetStreamNamesList(&names, 0), 0);
  ASSERT_EQ(device.GetStreamNamesList(&names, 1), 0);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"Output Channel 1 (Stereo)", "Output Channel 2 (8 Channels)",
                                                     "Input Channel 1"}));
}

TEST_F(CoreAudioTest, FormatsStreamsAndTheirIndexes) {
  auto test = Make({.name = "Fmt", .inputStreams = {}, .outputStreams = {2}, .rates = {44100.0, 48000.0}});
  Open();
  CCoreAudioDevice& device = Device(test);
  AudioStreamID stream = 0;
  ASSERT_EQ(device.GetDeviceStreamID(1, &stream, 0), 0);
  EXPECT_EQ(stream, test->StreamID(false, 0));
  AudioStreamID none = 9;
  // Stream numbers start at 1, so with one output stream both 0 and 2 are out of range. A side
  // without streams is answered with a different code.
  EXPECT_EQ(device.GetDeviceStreamID(0, &none, 0), kResultBadValue);
  EXPECT_EQ(device.GetDeviceStreamID(2, &none, 0), kResultBadValue);
  EXPECT_EQ(device.GetDeviceStreamID(1, &none, 1), static_cast<SInt16>(err_AssertFailed));

  LArray texts(sizeof(Str255));
  ASSERT_EQ(device.GetStreamFormatsList(&texts, test->StreamID(false, 0), 1), 0);
  EXPECT_EQ(Names(texts), (std::vector<std::string>{"2Ch-44100-32bit-'lpcm'", "2Ch-48000-32bit-'lpcm'"}));
  UInt32 count = 0;
  EXPECT_EQ(device.GetActualFormatCount(1, &count, 0), 0);
  EXPECT_EQ(count, 2u);

  UInt32 id = 0;
  ASSERT_EQ(device.GetCurrentFormatID(stream, 1, &id), 0);
  // Format IDs count from 1, which leaves 0 for "none of the listed formats".
  EXPECT_EQ(id, 1u);
  // The driver's getters refuse a stream beyond the side's streams.
  AudioStreamBasicDescription format = {};
  EXPECT_EQ(mDriver->GetStreamActualFormat(test->ID(), 2, 0, &format), kResultBadValue);
  EXPECT_EQ(mDriver->GetStreamActualFormat(test->ID(), 1, 0, &format), 0);
  AudioStreamBasicDescription listed = {};
  // This index counts from 0: 1 is the second format, 48000, and 2 is past the end of a list of
  // two.
  ASSERT_EQ(device.GetStreamBasicDescriptionAt(stream, 1, 1, &listed), 0);
  EXPECT_EQ(listed.mSampleRate, 48000.0);
  EXPECT_EQ(device.GetStreamBasicDescriptionAt(stream, 2, 1, &listed), kResultBadValue);

  // Choosing the second format by the dialog's command makes it current.
  UInt32 index = 1;
  // The command names the device, the stream (from 1), the side (0 is output) and a pointer to the
  // value. Here the value is a list index from 0, so 1 selects the format that is then reported as
  // ID 2.
  CCoreAudioDriver::CoreAudioDriverCmd cmd{test->ID(), 1, 0, &index};
  EXPECT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetPhysicalFormat, &cmd), 0);
  ASSERT_EQ(mDriver->GetCurrentFormatID(test->ID(), 1, 0, 1, &id), 0);
  EXPECT_EQ(id, 2u);
}

// A device listing its formats with other flags than the format it runs: no listed format is current.
TEST_F(CoreAudioTest, AFormatDifferingOnlyInItsFlagsIsNotCurrent) {
  const UInt32 flags = kAudioFormatFlagsNativeFloatPacked | kAudioFormatFlagIsNonInterleaved;
  auto test = Make({.name = "Flags", .inputStreams = {}, .outputStreams = {2}, .listedFormatFlags = flags});
  Open();
  CCoreAudioDevice& device = Device(test);
  const AudioStreamID stream = test->StreamID(false, 0);
  AudioStreamBasicDescription current = {};
  AudioStreamBasicDescription listed = {};
  ASSERT_EQ(device.GetStreamActualFormat(stream, &current), 0);
  ASSERT_EQ(device.GetStreamBasicDescriptionAt(stream, 0, 1, &listed), 0);
  EXPECT_EQ(listed.mFormatFlags, flags);
  // With the flags made equal the two descriptions match byte for byte, which proves that the
  // flags were the only difference. The lookup below must still find no match.
  listed.mFormatFlags = current.mFormatFlags;
  EXPECT_EQ(std::memcmp(&listed, &current, sizeof current), 0);
  for (UInt8 actual : {UInt8{0}, UInt8{1}}) {
    // Started at 9, so that the 0 expected below must have been written by the call.
    UInt32 id = 9;
    ASSERT_EQ(device.GetCurrentFormatID(stream, actual, &id), 0);
    EXPECT_EQ(id, 0u) << "actual " << int(actual);
  }
}

// The format menu's answers in one pass are those of the three getters, stream by stream and side by side.
TEST_F(CoreAudioTest, FormatChoicesAnswerAsTheirGettersDo) {
  const UInt32 flags = kAudioFormatFlagsNativeFloatPacked | kAudioFormatFlagIsNonInterleaved;
  Make({.name = "Two", .inputStreams = {2}, .outputStreams = {2, 8}, .rates = {44100.0, 48000.0, 96000.0}});
  Make({.name = "Flags", .inputStreams = {}, .outputStreams = {2}, .listedFormatFlags = flags});
  auto gone = Make({.name = "Gone", .inputStreams = {2}, .outputStreams = {2}});
  Open();
  UInt32 index = 2;  // the third rate, so that the current format is not the first listed
  CCoreAudioDriver::CoreAudioDriverCmd cmd{mDevices[0]->ID(), 2, 0, &index};
  ASSERT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetPhysicalFormat, &cmd), 0);
  // Asks once through the combined call and once through the separate getters, and compares every
  // answer. The separate results start from other values than the combined ones, so two calls that
  // both left their outputs alone would not look equal.
  auto compare = [&](AudioDeviceID inID, UInt32 inStream, UInt8 inDirection, UInt8 inActual) {
    SCOPED_TRACE(testing::Message() << "device " << inID << " stream " << inStream << " side " << int(inDirection)
                                    << " actual " << int(inActual));
    AudioStreamBasicDescription actual{}, physical{}, oneActual{}, onePhysical{};
    LArray texts(sizeof(Str255)), oneTexts(sizeof(Str255));
    SInt16 listed = 99;
    UInt32 current = 99, oneCurrent = 0;
    const SInt16 result = mDriver->GetStreamFormatChoices(inID, inStream, inDirection, inActual, &actual, &physical,
                                                          &texts, &listed, &current);
    EXPECT_EQ(result, mDriver->GetStreamFormats(inID, inStream, inDirection, &oneActual, &onePhysical));
    EXPECT_EQ(std::memcmp(&actual, &oneActual, sizeof actual), 0);
    EXPECT_EQ(std::memcmp(&physical, &onePhysical, sizeof physical), 0);
    // On a refusal the combined call must leave an empty menu and a current entry of 0; there is
    // no separate list to compare with then.
    if (result != 0) {
      EXPECT_EQ(texts.GetCount(), 0u);
      EXPECT_EQ(current, 0u);
      return;
    }
    // GetStreamFormatsList reports through its return value, and the combined call hands that code
    // out as listed, apart from its own result.
    EXPECT_EQ(listed, mDriver->GetStreamFormatsList(inID, inStream, inDirection, inActual, &oneTexts));
    EXPECT_EQ(Names(texts), Names(oneTexts));
    ASSERT_EQ(mDriver->GetCurrentFormatID(inID, inStream, inDirection, inActual, &oneCurrent), 0);
    EXPECT_EQ(current, oneCurrent);
  };
  for (const auto& device : mDevices) {
    for (UInt8 direction : {UInt8{0}, UInt8{1}}) {
      // Goes past both ends on purpose: 0 is no stream, and 3 is beyond the two output streams of
      // the first device, so refusals are compared as well.
      for (UInt32 stream = 0; stream <= 3; ++stream) {
        for (UInt8 actual : {UInt8{0}, UInt8{1}}) compare(device->ID(), stream, direction, actual);
      }
    }
  }
  UInt32 place = 0;
  LArray texts(sizeof(Str255));
  SInt16 listed = 0;
  AudioStreamBasicDescription actual{}, physical{};
  ASSERT_EQ(mDriver->GetStreamFormatChoices(mDevices[0]->ID(), 2, 0, 0, &actual, &physical, &texts, &listed, &place), 0);
  // Agreement alone could hide an error common to both ways, so one answer is pinned down: list
  // index 2 chosen above is reported as place 3.
  EXPECT_EQ(place, 3u);
  // The driver has not heard of this yet, so the device is still listed but no longer answers; the
  // call after it uses an ID of 0.
  gone->Vanish();
  compare(gone->ID(), 1, 0, 0);
  compare(0, 1, 0, 0);
}

TEST(CoreAudioFormatText, EveryFormatIDHasItsName) {
  // The codes are four characters long, so 'aac ' needs its trailing space. The three MPEG layers
  // share one name, and a code that is not known gives "Unknown" with a result of 0, not an error.
  const std::pair<UInt32, const char*> rows[] = {
      {'lpcm', "Linear PCM"}, {'ac-3', "AC-3"},          {'cac3', "AC-3 packaged"}, {'.mp1', "MPEG"},
      {'.mp2', "MPEG"},       {'.mp3', "MPEG"},          {'ima4', "IMA 4:1 ADPCM"}, {'aac ', "MPEG-4 AAC"},
      {'celp', "MPEG-4 CELP"}, {'hvxc', "MPEG-4 HVXC"}, {'twvq', "MPEG-4 TwinVQ"}, {'abcd', "Unknown"}};
  for (const auto& [code, name] : rows) {
    Str255 text;
    EXPECT_EQ(CCoreAudioDevice::StreamFormatToText(code, text), 0);
    EXPECT_EQ(Text(text), name);
  }
}

TEST_F(CoreAudioTest, SourcesClocksAndPlayThru) {
  auto test = Make({.name = "Src", .inputStreams = {2}, .outputStreams = {2}});
  test->SetSources(true, {{10, "Line"}, {11, "Mic"}, {12, "Optical"}}, 11, false);
  test->SetClocks(false, {{1, "Internal"}, {2, "Word Clock"}}, 2, true);
  test->SetPlayThru(false, false, 0);
  Open();
  CCoreAudioDevice& device = Device(test);
  LArray names(sizeof(Str255));
  ASSERT_EQ(mDriver->GetInputSourcesList(test->ID(), &names), 0);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"Line", "Mic", "Optical"}));
  UInt32 index = 9, id = 0;
  ASSERT_EQ(mDriver->GetCurrentSourceIndex(test->ID(), &index, 1), 0);
  // Indexes count from 0 and are not the IDs: source 11 is second in the list, so its index is 1,
  // and index 3 below lies just past the last of three.
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(device.GetSourceIDAt(3, &id, 1), kResultBadValue);
  // A read-only source: 0 and nothing changes.
  EXPECT_EQ(device.SetSourceByID(12, 1), 0);
  ASSERT_EQ(device.GetCurrentSourceIndex(&index, 1), 0);
  EXPECT_EQ(index, 1u);

  ASSERT_EQ(mDriver->GetOutputClocksList(test->ID(), &names), 0);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"Internal", "Word Clock"}));
  ASSERT_EQ(device.GetCurrentClockIndex(&index, 0), 0);
  // Turns the index back into an ID: the current clock is entry 1, "Word Clock", whose ID is 2.
  ASSERT_EQ(device.GetClockIDAt(index, &id, 0), 0);
  EXPECT_EQ(id, 2u);
  UInt32 first = 0;
  // The command carries the place in the menu, here 0 for "Internal", and not the clock's ID.
  CCoreAudioDriver::CoreAudioDriverCmd clock{test->ID(), 0, 0, &first};
  EXPECT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetClock, &clock), 0);
  ASSERT_EQ(device.GetCurrentClockIndex(&index, 0), 0);
  EXPECT_EQ(index, 0u);

  // No play-through: 0 without an alert; a failing one shows its alert.
  EXPECT_FALSE(device.HasPlayThru());
  EXPECT_EQ(device.SetPlayThru(0, 1), 0);
  EXPECT_EQ(Alerts(), 0u);
  test->SetPlayThru(true, true, -50);
  EXPECT_TRUE(device.HasPlayThru());
  TBTest::Alert(1);
  // The device's own code comes back to the caller as well as being shown to the user.
  EXPECT_EQ(device.SetPlayThru(0, 1), -50);
  ASSERT_EQ(Alerts(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, "Play-through could not be switched on the audio device.");
}

TEST_F(CoreAudioTest, NoSourcesOrClocksOnADeviceWithoutThem) {
  auto test = Make({.name = "Plain", .inputStreams = {2}, .outputStreams = {2}});
  Open();
  LArray names(sizeof(Str255));
  EXPECT_EQ(mDriver->GetInputSourcesList(test->ID(), &names), 0);
  EXPECT_EQ(mDriver->GetOutputClocksList(test->ID(), &names), 0);
  EXPECT_EQ(names.GetCount(), 0u);
  // Started at 7: a device without clocks answers index 0 and no error, so the index by itself
  // does not prove that there is a clock to name.
  UInt32 index = 7;
  EXPECT_EQ(mDriver->GetCurrentClockIndex(test->ID(), &index, 0), 0);
  EXPECT_EQ(index, 0u);
}

TEST_F(CoreAudioTest, ADeviceLeavesNoListenerBehind) {
  auto test = Make({.name = "L", .inputStreams = {2, 1}, .outputStreams = {4}});
  {
    // The driver is declared first and so destroyed last; the device keeps a valid driver to refer
    // to until its own destructor has run.
    CCoreAudioDriver driver;
    CCoreAudioDevice device;
    ASSERT_EQ(device.Initialize(test->ID(), &driver), 0);
    // Only a lower bound, to show that there were listeners to remove. The checks that matter are
    // the zeros after the block, for the device, its streams and object 0.
    EXPECT_GT(AudioTest::ListenerCount(test->ID()), 20u);
    EXPECT_EQ(AudioTest::ListenerCount(test->StreamID(true, 1)), 1u);
  }
  EXPECT_EQ(AudioTest::ListenerCount(test->ID()), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(test->StreamID(true, 0)), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(test->StreamID(false, 0)), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(0), 0u);
}

// ---- The driver ----

TEST_F(CoreAudioTest, StatesAnswerTheirCodes) {
  Make({.name = "D", .inputStreams = {2}, .outputStreams = {2}});
  CCoreAudioDriver closed;
  EXPECT_FALSE(closed.CanAudioBufferFrameSize(mDevices[0]->ID(), 256, 0));
  EXPECT_EQ(closed.CanAudioBufferFrameSizes(mDevices[0]->ID(), {256}, 0), std::vector<bool>{false});
  EXPECT_EQ(closed.GetInputSampleRate(), 44100.0f);
  // Commands and getters answer differently on a closed driver: a command gives the
  // not-open-or-not-closed code, and the getters below give kResultDriverNotOpen.
  EXPECT_EQ(closed.DoCommand(kAudioDriverCmd_Start, nullptr), kAudioDriverNotOpenOrNotClosed);
  Str255 name;
  EXPECT_EQ(closed.GetCurrentOutputDeviceName(name, false), kResultDriverNotOpen);
  std::vector<CAudioDeviceEntry> entries;
  EXPECT_EQ(closed.GetDeviceEntries(&entries, true), kResultDriverNotOpen);

  OpenCoreAudioDriver& driver = Open();
  // Opening also starts the driver, so no start command is needed before it runs.
  EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateRunning);
  EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), kAudioDriverNotOpenOrNotClosed);
  EXPECT_TRUE(driver.CanAudioBufferFrameSize(mDevices[0]->ID(), 256, 0));
  EXPECT_FALSE(driver.CanAudioBufferFrameSize(mDevices[0]->ID(), 8192, 0));
  // Many sizes at once answer as one at a time, on a known device and on one not listed.
  const std::vector<UInt32> sizes = {1, 32, 256, 4096, 8192};
  // The second ID belongs to no device. The many-sizes call must still return one answer per size
  // for it, because the loop below indexes the result by size.
  for (AudioDeviceID id : {mDevices[0]->ID(), AudioDeviceID{0x7fffffff}})
    for (UInt8 side : {UInt8{0}, UInt8{1}}) {
      const std::vector<bool> can = driver.CanAudioBufferFrameSizes(id, sizes, side);
      ASSERT_EQ(can.size(), sizes.size());
      for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(can[i], driver.CanAudioBufferFrameSize(id, sizes[i], side) != 0) << sizes[i] << " side " << int(side);
    }
  driver.DoCommand(kAudioDriverCmd_Stop, nullptr);
  EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateStopped);
  // Called directly, as the subclass makes it public, to see the code for stopping a driver that
  // is already stopped. The close below is checked in the same way.
  EXPECT_EQ(driver.DoStop(), kAudioDriverNotRunning);
  driver.DoCommand(kAudioDriverCmd_Close, nullptr);
  EXPECT_EQ(driver.DoCloseDriver(), kAudioDriverAlreadyClosed);
  EXPECT_EQ(driver.GetNumOfDevices(), 0u);
  EXPECT_EQ(Alerts(), 0u);
}

TEST_F(CoreAudioTest, StoredUIDsOpenTheirDevicesOrBothDefaults) {
  auto a = Make({.name = "A", .inputStreams = {2}, .outputStreams = {2}});
  auto b = Make({.name = "B", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(a->ID(), a->ID());
  gUseDefaultIODevices = 0;
  // A device made without a UID gets "test:" and its name, so this is device B, while the system
  // defaults are both A.
  SetPStr(gInputDeviceUID, "test:B");
  SetPStr(gOutputDeviceUID, "test:B");
  Open();
  EXPECT_EQ(mDriver->GetInputAudioDeviceID(), b->ID());
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), b->ID());
  // Destroyed before Open is called again, which would otherwise construct the second driver while
  // the first still exists.
  mDriver.reset();

  // The stored input "test:B" can still be found, but one missing device sends both sides to the
  // defaults, so the input becomes A too.
  SetPStr(gOutputDeviceUID, "test:gone");
  Open();
  EXPECT_EQ(mDriver->GetInputAudioDeviceID(), a->ID());
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), a->ID());
  Str255 uid;
  // Stores the device now playing, which replaces "test:gone" by "test:A". The stored input is not
  // touched and is read back as "test:B" below.
  ASSERT_EQ(mDriver->SetOutputDeviceUIDToCurrent(), 0);
  EXPECT_EQ(Text(gOutputDeviceUID), "test:A");
  UInt8 flag = 9;
  ASSERT_EQ(CCoreAudioDriver::GetDefaults(&flag, uid, nullptr), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Text(uid), "test:B");
  // The output UID may be left out with a null, as above, but the flag may not.
  EXPECT_EQ(CCoreAudioDriver::GetDefaults(nullptr, uid, uid), kResultBadValue);
}

TEST_F(CoreAudioTest, ChoosingAnInputFollowsTheSyncRuleByExactName) {
  auto inOnly = Make({.name = "Card", .uid = "card-in", .inputStreams = {2}, .outputStreams = {}});
  auto out = Make({.name = "Card", .uid = "card-out", .inputStreams = {}, .outputStreams = {2}});
  auto other = Make({.name = "card", .uid = "other", .inputStreams = {}, .outputStreams = {2}});
  auto both = Make({.name = "Both", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(both->ID(), both->ID());
  Open();
  UInt32 index = 0;
  ASSERT_EQ(mDriver->GetCurrentOutputDeviceIndex(&index), 0);
  // The index counts from 1 and only over devices that have outputs, so the input-only card is not
  // counted.
  EXPECT_EQ(index, 3u);  // among Card (out), card, Both
  for (UInt32 flag : {0u, 1u}) {
    EXPECT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetSyncFlag, &flag), 0);
    AudioDeviceID id = both->ID();
    // Puts the output back on the device with both sides before each choice of input, so that a
    // change seen afterwards is the work of the sync rule.
    ASSERT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetOutputDevice, &id), 0);
    id = inOnly->ID();
    ASSERT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetInputDevice, &id), 0);
    // With the flag on, choosing the input "Card" moves the output to the other "Card". The device
    // named "card" differs only in case and must not be taken. With the flag off, the output stays
    // where it was.
    EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), flag != 0 ? out->ID() : both->ID()) << "flag " << flag;
    EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);
  }
  ASSERT_EQ(mDriver->GetCurrentInputDeviceIndex(&index), 0);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(mDriver->GetSyncIODeviceChoiceFlag(), 1);
}

TEST_F(CoreAudioTest, AnInputThatCannotFollowTheOutputStaysOff) {
  auto out = Make({.name = "Out", .inputStreams = {}, .outputStreams = {2}, .frameSize = 512});
  auto in = Make({.name = "In", .inputStreams = {2}, .outputStreams = {}, .frameSize = 256});
  auto slow = Make({.name = "Slow", .inputStreams = {2}, .outputStreams = {}, .rates = {48000.0}, .frameSize = 512});
  AudioTest::SetDefaultDevices(in->ID(), out->ID());
  // Fails only the next attempt to set the buffer frame size, the one the driver makes to bring
  // the input from 256 to 512 frames while opening.
  in->FailNext(AudioCall::Set, -66, kAudioDevicePropertyBufferFrameSize);
  Open(1);
  ASSERT_EQ(Alerts(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message,
            "The input device cannot run at the output device's buffer size. The inputs are switched off.");
  EXPECT_FALSE(mDriver->AreInputsActive());
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);

  // Without the fault the input takes the output's frame size.
  AudioDeviceID id = in->ID();
  // The fault has been used up, so choosing the same device again succeeds and turns the inputs
  // back on without a separate command.
  ASSERT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetInputDevice, &id), 0);
  EXPECT_TRUE(mDriver->AreInputsActive());
  EXPECT_EQ(mDriver->GetCurrentAudioBufferInSize(), 512);

  // This device already has 512 frames, so the rate, 48000 against 44100, is the only thing left
  // to keep its inputs off.
  id = slow->ID();
  TBTest::Alert(1);
  ASSERT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetInputDevice, &id), 0);
  ASSERT_EQ(Alerts(), 2u);
  EXPECT_EQ(TBTest::AlertLog()[1].message,
            "The input and output devices run at different sample rates. The inputs are switched off.");
  EXPECT_FALSE(mDriver->AreInputsActive());
  // Being switched off does not clear the choice: the driver still reports the rate of the input
  // device chosen.
  EXPECT_EQ(mDriver->GetInputSampleRate(), 48000.0f);
}

TEST_F(CoreAudioTest, WithoutAnInputDeviceTheInputRateIsTheDefault) {
  auto out = Make({.name = "Out", .inputStreams = {}, .outputStreams = {2}, .rates = {48000.0}});
  AudioTest::SetDefaultDevices(0, out->ID());
  Open();
  EXPECT_EQ(mDriver->GetInputAudioDeviceID(), 0u);
  EXPECT_EQ(mDriver->GetInputSampleRate(), 44100.0f);
  EXPECT_EQ(mDriver->GetOutputSampleRate(), 48000.0f);
  Str255 name;
  // Having no input device is no failure: the call returns 0 and the name reads "None".
  EXPECT_EQ(mDriver->GetCurrentInputDeviceName(name, true), 0);
  EXPECT_EQ(Text(name), "None");
}

TEST_F(CoreAudioTest, ARefusedStartIsShownOnceAndTheDriverStaysStopped) {
  auto test = Make({.name = "Busy", .inputStreams = {2}, .outputStreams = {2}});
  test->FailNext(AudioCall::Start, -108);
  Open(1);
  ASSERT_EQ(Alerts(), 1u);
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateStopped);
  // Refused again (a resume, a play): not told again.
  test->FailNext(AudioCall::Start, -108);
  // No answer is queued here, as a repeated refusal is reported by the result alone.
  EXPECT_NE(mDriver->DoCommand(kAudioDriverCmd_Start, nullptr), 0);
  EXPECT_EQ(Alerts(), 1u);
  EXPECT_EQ(mDriver->DoCommand(kAudioDriverCmd_Start, nullptr), 0);
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);
  // After a start that worked, a refusal is news again.
  mDriver->DoCommand(kAudioDriverCmd_Stop, nullptr);
  test->FailNext(AudioCall::Start, -108);
  TBTest::Alert(1);
  EXPECT_NE(mDriver->DoCommand(kAudioDriverCmd_Start, nullptr), 0);
  EXPECT_EQ(Alerts(), 2u);
}

// Sound that would go nowhere is said once: the chosen device is not there, the null device plays.
TEST_F(CoreAudioTest, TheNullDeviceStandingInForTheChosenDeviceIsToldOnce) {
  // SetUp has already limited the layer to test devices; this starts over with settings in which
  // the null device can stand in.
  AudioTest::ResetForTests();
  AudioLayer::Options options;
  options.portAudio = false;
  // This UID matches no device here, so the null device is taken, and the alert shows that it was
  // not the one asked for.
  options.defaultOutputUID = "alsa:usb-headset:0";
  AudioLayer::Configure(options);
  Open(1);
  ASSERT_EQ(Alerts(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, "The chosen audio device cannot be found, or there is none: the program "
                                           "plays on the null device, and nothing is heard.");
  EXPECT_EQ(TBTest::AlertLog()[0].explanation, "[ Error ID =-10084 ]\n");
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), AudioTest::NullDeviceID());
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);
  // Opened again (another driver chosen and back): not told again.
  mDriver->DoCommand(kAudioDriverCmd_Close, nullptr);
  // Closing does not forget that the user was told: the second opening logs no alert, and the
  // count stays at 1.
  EXPECT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
  EXPECT_EQ(Alerts(), 1u);
}

TEST_F(CoreAudioTest, TheDriverFramesizeFollowsTheDeviceCommand) {
  auto test = Make({.name = "F", .inputStreams = {2}, .outputStreams = {2}, .frameSize = 512});
  Open();
  UInt32 frames = 128;
  CCoreAudioDriver::CoreAudioDriverCmd cmd{test->ID(), 0, 0, &frames};
  EXPECT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetFrameSize, &cmd), 0);
  EXPECT_EQ(mDriver->GetCurrentAudioBufferOutSize(), 128);
  CCoreAudioDriver::CoreAudioDriverCmd absent{9999, 0, 0, &frames};
  // A device ID the driver does not know is refused, even though the frame size itself would do.
  EXPECT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetFrameSize, &absent), kResultBadValue);
}

// ---- The cycle ----

class CoreAudioCycleTest : public CoreAudioTest {
protected:
  // Connects the bus, an output manager and the open driver, which is the path each cycle takes:
  // the device calls the driver, the driver its output manager, and that one the bus. The bus is
  // set up for 4096 frames, more than the device sizes used in these tests.
  void OpenWithBus(const std::shared_ptr<AudioTestDevice>& inDevice) {
    AudioTest::SetDefaultDevices(inDevice->ID(), inDevice->ID());
    Open();
    ASSERT_EQ(mBus.Initialize(4096, 0, nullptr), 0);
    TurnOn(mBus);
    mOutput = std::make_unique<CAudioOutputManager>();
    mOutput->SetAudioManager(&mBus);
    mDriver->AddAudioOutputManager(mOutput.get());
    // The driver was opened before this manager was added, so the manager is given the parameters
    // by hand. The cast to CAudioDriver matters because the message takes a void*: the receiver
    // must get a pointer of the base type.
    mOutput->ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(mDriver.get()));
  }
  void TearDown() override {
    if (mDriver) {
      // Closed first, so that no cycle is running when the output manager is taken from the driver
      // and destroyed. Only then does the base class destroy the driver and the devices.
      mDriver->DoCommand(kAudioDriverCmd_Close, nullptr);
      if (mOutput) mDriver->RemoveAudioOutputManager(mOutput.get());
    }
    mOutput.reset();
    CoreAudioTest::TearDown();
  }
  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
};

TEST_F(CoreAudioCycleTest, AGeneratorReachesTheDeviceAndTheTailStaysSilent) {
  auto test = Make({.name = "Cycle", .inputStreams = {2}, .outputStreams = {2}, .frameSize = 256});
  OpenWithBus(test);
  RampGenerator ramp;
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&mBus, 0), 0);
  test->CaptureOutput(true, 4096);
  test->DeliverFrames(512);  // buffers of 512 frames; the driver's size is 256
  test->Step(2);
  const std::vector<float> out = test->TakeOutput(0);
  // Two cycles of 512 frames with two interleaved channels make 2048 samples.
  ASSERT_EQ(out.size(), 2u * 2 * 512);
  for (UInt32 cycle = 0; cycle < 2; ++cycle) {
    for (UInt32 f = 0; f < 512; ++f) {
      const float left = out[(cycle * 512 + f) * 2], right = out[(cycle * 512 + f) * 2 + 1];
      if (f < 256) {
        // The generator advances by the driver's 256 frames in each cycle and not by the 512 the
        // device asked for. Cycle 1 therefore begins at sample 1024 of the output but at frame 256
        // of the ramp, and frames 256 to 511 of each buffer are silence.
        ASSERT_EQ(left, RampGenerator::Left(cycle * 256 + f, ramp.mStep)) << cycle << " " << f;
        ASSERT_EQ(right, -left);
      } else {
        ASSERT_EQ(left, 0.0f);
        ASSERT_EQ(right, 0.0f);
      }
    }
  }
  // Locked: 3290 and no manager renders; stopped: nothing either.
  mDriver->Lock();
  // The data pointer is null, so neither the call on the locked driver nor the one on the stopped
  // driver may write to the buffer.
  AudioBufferList list{1, {{2, 256 * 8, nullptr}}};
  EXPECT_EQ(mDriver->FillIOAudioBuffers(test->ID(), nullptr, nullptr, nullptr, &list, nullptr), kResultLockedSkipped);
  test->Step(1);
  mDriver->Unlock();
  mDriver->DoCommand(kAudioDriverCmd_Stop, nullptr);
  EXPECT_EQ(mDriver->FillIOAudioBuffers(test->ID(), nullptr, nullptr, nullptr, &list, nullptr), 0);
  // Still the 2 x 256 frames of the first two cycles: the generator was not asked for more while
  // the driver was locked or stopped.
  EXPECT_EQ(ramp.mFrames.load(), 512u);
  // The ramp is a local and is destroyed before the bus, so it has to leave the bus here.
  ramp.SetAudioManager(nullptr, 0);
}

TEST_F(CoreAudioCycleTest, BuffersTakeTheDriverChannelsInTurn) {
  auto test = Make({.name = "Four", .inputStreams = {}, .outputStreams = {2, 2}, .frameSize = 128});
  OpenWithBus(test);
  ASSERT_EQ(mDriver->GetNumOfOutputAudioChannels(), 4);
  // The two streams supply driver channels 0 and 1, then 2 and 3. Sending left to 3 and right to 0
  // puts left in the second sample of stream 2 and right in the first of stream 1, so a mistake in
  // counting across buffers shows.
  mOutput->DoRedirectOutputTo(0, 3);
  mOutput->DoRedirectOutputTo(1, 0);
  RampGenerator ramp;
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&mBus, 0), 0);
  test->CaptureOutput(true, 1024);
  test->Step(1);
  const std::vector<float> first = test->TakeOutput(0), second = test->TakeOutput(1);
  ASSERT_EQ(first.size(), 256u);
  ASSERT_EQ(second.size(), 256u);
  for (UInt32 f = 0; f < 128; ++f) {
    const float left = RampGenerator::Left(f, ramp.mStep);
    ASSERT_EQ(first[f * 2], -left);   // driver channel 0
    ASSERT_EQ(first[f * 2 + 1], 0.0f);
    ASSERT_EQ(second[f * 2], 0.0f);
    ASSERT_EQ(second[f * 2 + 1], left);  // driver channel 3
  }
  ramp.SetAudioManager(nullptr, 0);

  // Lists without buffers or with empty buffers: 2397 and the cycle goes on.
  AudioBufferList empty{0, {{0, 0, nullptr}}};
  EXPECT_EQ(mDriver->OutputBuffersToAudioBufferList(&empty), kResultBadValue);
  EXPECT_EQ(mDriver->AudioBufferListToInputBuffers(nullptr), kResultBadValue);
  AudioBufferList zero{1, {{0, 1024, nullptr}}};
  // A buffer with no channels is skipped without an error, although its size says 1024 bytes.
  EXPECT_EQ(mDriver->OutputBuffersToAudioBufferList(&zero), 0);
}

TEST_F(CoreAudioCycleTest, TheInputReachesItsManagerBeforeTheOutputRenders) {
  auto test = Make({.name = "Duplex", .inputStreams = {2}, .outputStreams = {2}, .frameSize = 64});
  OpenWithBus(test);
  CAudioInputManager input;
  mDriver->AddAudioInputManager(&input);
  input.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(mDriver.get()));
  auto echo = std::make_unique<InputEchoGenerator>();
  echo->SetInput(&input);
  TurnOn(*echo);
  ASSERT_EQ(echo->SetAudioManager(&mBus, 0), 0);
  std::vector<float> signal(64 * 2);
  // The values run from 1/1024 to 128/1024. All differ, none is zero and each is exact in a float,
  // so a swapped channel, a shift or silence breaks the equality below.
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = float(i + 1) / 1024.0f;
  test->SetInputSamples(0, signal, true);
  test->CaptureOutput(true, 64);
  // Only one step is made. The input can come out in the same cycle only if it is handed to its
  // manager before the output is rendered; the other order would give silence or an older buffer.
  test->Step(1);
  EXPECT_EQ(test->TakeOutput(0), signal);
  // Stopped before the pieces are taken apart: the input manager and the generator are locals, and
  // the driver and the bus must let go of them before they are destroyed.
  mDriver->DoCommand(kAudioDriverCmd_Stop, nullptr);
  echo->SetAudioManager(nullptr, 0);
  mDriver->RemoveAudioInputManager(&input);
}

TEST_F(CoreAudioCycleTest, TheCycleAllocatesNothing) {
  auto test = Make({.name = "Quiet", .inputStreams = {2}, .outputStreams = {2}, .frameSize = 128});
  OpenWithBus(test);
  CAudioInputManager input;
  mDriver->AddAudioInputManager(&input);
  input.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(mDriver.get()));
  RampGenerator ramp;
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&mBus, 0), 0);
  // Sized and filled before counting begins: 256 floats are 128 stereo frames, the same as the
  // device's buffer.
  std::vector<float> in(256, 0.25f), out(256, 0.0f);
  AudioBufferList inList{1, {{2, 256 * 4, in.data()}}};
  AudioBufferList outList{1, {{2, 256 * 4, out.data()}}};
  ResetCountedAllocations();
  std::thread io([&] {
    // Placed inside the thread's own function, so that starting and joining the thread stays out
    // of the count and only the cycles are measured.
    CountAllocationsHere armed;
    for (int cycle = 0; cycle < 64; ++cycle)
      EXPECT_EQ(mDriver->FillIOAudioBuffers(test->ID(), nullptr, &inList, nullptr, &outList, nullptr), 0);
  });
  io.join();
  EXPECT_EQ(CountedAllocations(), 0);
  // 64 cycles of 128 frames show that the generator really ran; a cycle that was skipped would not
  // have allocated either.
  EXPECT_EQ(ramp.mFrames.load(), 64u * 128);
  ramp.SetAudioManager(nullptr, 0);
  mDriver->DoCommand(kAudioDriverCmd_Stop, nullptr);
  mDriver->RemoveAudioInputManager(&input);
}

// ---- Notifications ----

TEST_F(CoreAudioTest, PluggingAndUnpluggingReachTheListAndThePoll) {
  auto first = Make({.name = "First", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(first->ID(), first->ID());
  Open();
  ASSERT_EQ(mDriver->GetNumOfDevices(), 1u);
  auto second = Make({.name = "Second", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::DrainNotifications();
  EXPECT_EQ(mDriver->GetNumOfDevices(), 2u);
  // The drain has already updated the list; telling the user waits for the poll, which is why the
  // answer is queued only now.
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(Alerts(), 1u);

  first->Vanish();
  first->Step(1);  // a vanished device runs no cycle
  AudioTest::DrainNotifications();
  EXPECT_EQ(mDriver->GetNumOfDevices(), 1u);
  EXPECT_EQ(AudioTest::ListenerCount(first->ID()), 0u);
  // The driver keeps the ID of the vanished device as its output. What it says about that device
  // falls back: the name becomes "None" and the rate 44100.
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), first->ID());
  Str255 name;
  EXPECT_EQ(mDriver->GetCurrentOutputDeviceName(name, false), 0);
  EXPECT_EQ(Text(name), "None");
  EXPECT_EQ(mDriver->GetOutputSampleRate(), 44100.0f);
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  ASSERT_EQ(Alerts(), 2u);
  EXPECT_EQ(TBTest::AlertLog()[1].message, "The list of audio devices has changed.");
  // The poll before this one used up the notice, so the list change is not shown again.
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(Alerts(), 2u);

  // The driver closes and opens again on what is left.
  mDriver->DoCommand(kAudioDriverCmd_Close, nullptr);
  AudioTest::SetDefaultDevices(second->ID(), second->ID());
  EXPECT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), second->ID());
}

TEST_F(CoreAudioTest, DevicesArrivingTogetherAreAllTakenIn) {
  auto first = Make({.name = "First", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(first->ID(), first->ID());
  Open();
  ASSERT_EQ(mDriver->GetNumOfDevices(), 1u);
  // One list notice for both (they coalesce while pending), as a card with two devices gives.
  auto second = Make({.name = "Second", .inputStreams = {}, .outputStreams = {2}});
  auto third = Make({.name = "Third", .inputStreams = {2}, .outputStreams = {}});
  // A single drain must bring in both devices, so one list notice has to lead to a look at the
  // whole list and not at one new device. The user then gets one alert for the two.
  AudioTest::DrainNotifications();
  EXPECT_EQ(mDriver->GetNumOfDevices(), 3u);
  CCoreAudioDevice* device = nullptr;
  EXPECT_EQ(mDriver->GetAudioDeviceByID(second->ID(), &device), 0);
  EXPECT_EQ(mDriver->GetAudioDeviceByID(third->ID(), &device), 0);
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(Alerts(), 1u);
}

TEST_F(CoreAudioTest, AStreamEndingByItselfIsStartedAgainOnceThenTheDriverStops) {
  auto test = Make({.name = "Card", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(test->ID(), test->ID());
  Open();
  ASSERT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);
  DriverListener listener;
  mDriver->AddReceiver(&listener);

  test->EndStream();
  AudioTest::DrainNotifications();
  // The restart happens in the poll and not when the notification is delivered. It is silent: the
  // state is running again and no alert is logged.
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);
  EXPECT_EQ(Alerts(), 0u);
  UInt32 running = 0;
  UInt32 size = sizeof running;
  // Asks the device itself whether it runs, because the driver's state could say running with the
  // stream still ended.
  ASSERT_EQ(AudioDeviceGetProperty(test->ID(), 0, false, 'goin', &size, &running), 0);
  EXPECT_EQ(running, 1u);

  // A second end without a start by command in between uses up the single restart, so this poll
  // stops the driver, shows an alert and broadcasts the stop to its receivers.
  test->EndStream();
  AudioTest::DrainNotifications();
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateStopped);
  EXPECT_EQ(Alerts(), 1u);
  EXPECT_NE(std::find_if(listener.mHeard.begin(), listener.mHeard.end(),
                         [](const auto& heard) { return heard.first == kAudioDriverCmd_Stop; }),
            listener.mHeard.end());
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(Alerts(), 1u);

  // A start by the user allows one restart again; a refused restart stops at once with its code.
  ASSERT_EQ(mDriver->DoCommand(kAudioDriverCmd_Start, nullptr), 0);
  test->EndStream();
  AudioTest::DrainNotifications();
  // Set after the drain, so that the fault meets the restart made in the poll and not the start
  // command above.
  test->FailNext(AudioCall::Start, -108);
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateStopped);
  EXPECT_EQ(Alerts(), 2u);
  // The listener is a local and has to be taken from the driver before it goes out of scope.
  mDriver->RemoveReceiver(&listener);
}

TEST_F(CoreAudioTest, TheCurrentCardPulledStopsTheDriverAndIsToldOnce) {
  AudioTest::ScriptCards({"USB", "PCH"});
  // Makes the two cards known before the devices exist, so that the later poll sees one card
  // disappear. The UIDs "alsa:USB:0" and "alsa:PCH:0" tie each device to its card by name.
  AudioTest::PollCards();
  auto usb = Make({.name = "USB", .uid = "alsa:USB:0", .inputStreams = {2}, .outputStreams = {2}});
  auto pch = Make({.name = "PCH", .uid = "alsa:PCH:0", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(usb->ID(), usb->ID());
  Open();
  ASSERT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);
  DriverListener listener;
  mDriver->AddReceiver(&listener);

  AudioTest::ScriptCards({"PCH"});
  AudioTest::PollCards();
  AudioTest::DrainNotifications();
  // Here the stop comes with the notification itself and does not wait for the poll; the poll only
  // adds the alert about the list.
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateStopped);
  EXPECT_EQ(std::count_if(listener.mHeard.begin(), listener.mHeard.end(),
                          [](const auto& heard) { return heard.first == kAudioDriverCmd_Stop; }),
            1);
  EXPECT_EQ(mDriver->GetNumOfDevices(), 1u);
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  // No second answer is queued, since this poll must have nothing left to show.
  mDriver->DoTimePoll(nullptr);
  ASSERT_EQ(Alerts(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, "The list of audio devices has changed.");
  mDriver->RemoveReceiver(&listener);
}

TEST_F(CoreAudioTest, AStopOfTheDriversOwnIsNoEndedStream) {
  auto test = Make({.name = "Card", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(test->ID(), test->ID());
  Open();
  mDriver->DoCommand(kAudioDriverCmd_Stop, nullptr);
  AudioTest::DrainNotifications();
  mDriver->DoTimePoll(nullptr);
  // The driver's own stop also ends the stream. It must not be taken for one that ended by itself,
  // or the poll would start the driver again.
  EXPECT_EQ(mDriver->GetCurrentState(), kAudioDriverStateStopped);
  EXPECT_EQ(Alerts(), 0u);
}

TEST_F(CoreAudioTest, ARateChangeSwitchesTheInputsOffAndIsShownAtThePoll) {
  auto out = Make({.name = "Out", .inputStreams = {}, .outputStreams = {2}, .rates = {44100.0, 48000.0}});
  auto in = Make({.name = "In", .inputStreams = {2}, .outputStreams = {}});
  AudioTest::SetDefaultDevices(in->ID(), out->ID());
  Open();
  DriverListener listener;
  mDriver->AddReceiver(&listener);
  ASSERT_TRUE(mDriver->AreInputsActive());
  out->ChangeNominalRate(48000.0);
  AudioTest::DrainNotifications();
  EXPECT_FALSE(mDriver->AreInputsActive());
  // Both changes are made before the drain and end at 48000, the rate already announced, so they
  // must cause no further broadcast.
  out->ChangeNominalRate(44100.0);
  out->ChangeNominalRate(48000.0);
  AudioTest::DrainNotifications();
  // One answer for each alert of the next poll, which shows the inputs switched off first and the
  // new rate second.
  TBTest::Alert(1);
  TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  ASSERT_EQ(Alerts(), 2u);
  EXPECT_EQ(TBTest::AlertLog()[0].message,
            "The input and output devices run at different sample rates. The inputs are switched off.");
  EXPECT_EQ(TBTest::AlertLog()[1].message, "The sample rate of the audio device has changed.");
  std::vector<std::pair<SInt32, float>> rates;
  for (const auto& heard : listener.mHeard)
    if (heard.first == kAudioDriverCmd_SetOutputSampleRate || heard.first == kAudioDriverCmd_SetInputSampleRate)
      rates.push_back(heard);
  // One rate message in all, for the output: going to 44100 and back unseen is not reported, and
  // the input's own rate did not change.
  EXPECT_EQ(rates, (std::vector<std::pair<SInt32, float>>{{kAudioDriverCmd_SetOutputSampleRate, 48000.0f}}));
  mDriver->DoTimePoll(nullptr);
  EXPECT_EQ(Alerts(), 2u);
  mDriver->RemoveReceiver(&listener);
}

// ---- End to end through the router ----

TEST_F(CoreAudioTest, TheRouterOpensTheSystemDriverAndTheGeneratorIsHeard) {
  auto test = Make({.name = "Free", .inputStreams = {}, .outputStreams = {2}, .frameSize = 512,
                    .clock = AudioClock::FreeRun});
  AudioTest::SetDefaultDevices(0, test->ID());
  // Installed before the router is created and pre-initialized, so that the router can find the
  // system driver's manager under its ID.
  CCoreAudioDriverManager::InstallInRouter();
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
  CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
  ASSERT_EQ(router.PreInitialize(), 0);
  Str255 name;
  ASSERT_EQ(router.GetAudioDriverManager(kCoreAudioDriverID)->GetDriverName(1, name), 0);
  EXPECT_EQ(Text(name), "System Audio");
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(4096, 0, nullptr), 0);
  TurnOn(bus);
  auto output = std::make_unique<CAudioOutputManager>();
  output->SetAudioManager(&bus);
  // The output manager signs on before the router is initialized, because initializing already
  // opens and starts the driver.
  ASSERT_EQ(output->SignToAudioDriverRouter(), 0);
  ASSERT_EQ(router.Initialize(output.get()), 0);
  ASSERT_EQ(router.GetCurrentAudioDriver(), CCoreAudioDriver::GetCoreAudioDriver());
  EXPECT_EQ(router.GetCurrentAudioDriver()->GetCurrentState(), kAudioDriverStateRunning);
  // The router has made the one static instance, so asking for another is refused with a code.
  EXPECT_EQ(CCoreAudioDriver::CreateCoreAudioDriverStaticInstance(), kAudioDriverSecondSingleton);

  // With a step of 1/4194304 the ramp reaches only about 0.105 in 441000 frames, and each multiple
  // of the step is exact in a float, so every frame can be compared for equality.
  RampGenerator ramp(1.0f / (1 << 22));
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&bus, 0), 0);
  constexpr UInt32 kTenSeconds = 441000;
  // The device works in whole buffers of 512 frames: 441000 frames take 862 of them, or 441344, so
  // the capture needs up to 512 frames more than are checked.
  test->CaptureOutput(true, kTenSeconds + 512);
  test->RunFrames(kTenSeconds);
  ramp.SetAudioManager(nullptr, 0);
  const std::vector<float> out = test->TakeOutput(0);
  ASSERT_GE(out.size(), 2u * kTenSeconds);
  for (UInt32 f = 0; f < kTenSeconds; ++f)
    ASSERT_EQ(out[f * 2], RampGenerator::Left(f, ramp.mStep)) << "frame " << f;
  // The output manager goes while the router and the driver still exist. Disposing the router
  // afterwards also takes the driver's static instance with it.
  output.reset();
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  EXPECT_EQ(CCoreAudioDriver::GetCoreAudioDriver(), nullptr);
}

}  // namespace
}  // namespace tph::test
