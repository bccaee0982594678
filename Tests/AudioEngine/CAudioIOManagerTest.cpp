// The input and output managers: the double buffer, the assignments, the defaults, the driver's
// messages, and their project data byte for byte, mismatched and refused.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "Files/Resources/Resources.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Every input and output manager initialised in these tests gets this size, so a request for twice
// as many frames is sure to exceed the buffers.
constexpr UInt32 kFrames = 64;

// The consumer is prefilled with 9.0, a value the device never supplies, so a channel the manager
// leaves alone can be told from one it fills or silences.
TEST(AudioInputManager, AStereoConsumerOfAOneChannelDeviceGetsOneChannel) {
  CAudioInputManager input;
  ASSERT_EQ(input.Initialize(1, kFrames), 0);
  ChannelBlock device(1, kFrames, 0.5f);
  ChannelBlock consumer(2, kFrames, 9.0f);
  UInt32 delivered = 99;
  // Before the first cycle nothing is delivered, and that is no failure.
  EXPECT_EQ(input.FillOutAudioBuffers(consumer.Pointers(), 1, kFrames, &delivered), 0);
  EXPECT_EQ(delivered, 0u);
  // ID 0 stands for no completed set yet; once cycles run, the ID is 2 or 1.
  EXPECT_EQ(input.GetCurrInputBufferID(), 0u);

  EXPECT_EQ(input.FillInAudioBuffers(device.Pointers(), 1, kFrames), 0);
  // This result is a notice rather than a failure: the one channel that exists is still copied in
  // full.
  EXPECT_EQ(input.FillOutAudioBuffers(consumer.Pointers(), 2, kFrames, &delivered), kResultFewerChannels);
  EXPECT_EQ(delivered, kFrames);
  EXPECT_EQ(consumer.channels[0][kFrames - 1], 0.5f);
  EXPECT_EQ(consumer.channels[1][0], 9.0f) << "the second channel is not the manager's";
}

TEST(AudioInputManager, AnInputAssignedNothingIsSilentWhileTheOtherCarriesInputZero) {
  CAudioInputManager input;
  ASSERT_EQ(input.Initialize(2, kFrames), 0);
  // Logical input 1 gets -1, no device channel; logical input 0 keeps its initial assignment to
  // device channel 0.
  EXPECT_EQ(input.DoRedirectInputTo(1, -1), 0);
  ChannelBlock device(2, kFrames);
  device.Fill(0.75f);
  // The second device channel carries its own signal, so three outcomes can be told apart: -0.25
  // if the assignment were ignored, 9.0 if the consumer's buffer were left untouched, and 0.0 for
  // the silence that is wanted.
  device.channels[1].assign(kFrames, -0.25f);
  ASSERT_EQ(input.FillInAudioBuffers(device.Pointers(), 2, kFrames), 0);
  ChannelBlock consumer(2, kFrames, 9.0f);
  UInt32 delivered = 0;
  EXPECT_EQ(input.FillOutAudioBuffers(consumer.Pointers(), 2, kFrames, &delivered), 0);
  EXPECT_EQ(consumer.channels[0], std::vector<float>(kFrames, 0.75f));
  EXPECT_EQ(consumer.channels[1], std::vector<float>(kFrames, 0.0f));
  SInt32 entry = 5;
  EXPECT_EQ(input.GetInputRedirection(1, &entry), 0);
  EXPECT_EQ(entry, -1);
}

// Each cycle fills the device with its own number, so a consumer handed the older set would show
// the previous number. The completed set's ID runs 2, 1, 2, 1 over the four cycles.
TEST(AudioInputManager, TheSetsAlternateAndTheConsumerReadsTheOneJustCompleted) {
  CAudioInputManager input;
  ASSERT_EQ(input.Initialize(2, kFrames), 0);
  ChannelBlock device(2, kFrames);
  ChannelBlock consumer(2, kFrames);
  for (UInt32 cycle = 1; cycle <= 4; ++cycle) {
    device.Fill(float(cycle));
    ASSERT_EQ(input.FillInAudioBuffers(device.Pointers(), 2, kFrames), 0);
    EXPECT_EQ(input.GetCurrInputBufferID(), cycle % 2 == 1 ? 2u : 1u);
    UInt32 delivered = 0;
    ASSERT_EQ(input.FillOutAudioBuffers(consumer.Pointers(), 2, kFrames, &delivered), 0);
    EXPECT_EQ(consumer.channels[1], std::vector<float>(kFrames, float(cycle))) << "cycle " << cycle;
  }
  // More frames than the buffers hold: the buffer size, said with 2405.
  ChannelBlock longer(2, kFrames * 2);
  // Both directions limit the count instead of refusing: 128 frames are offered and asked for, and
  // 64 are delivered.
  EXPECT_EQ(input.FillInAudioBuffers(longer.Pointers(), 2, kFrames * 2), kResultFewerFrames);
  UInt32 delivered = 0;
  EXPECT_EQ(input.FillOutAudioBuffers(longer.Pointers(), 2, kFrames * 2, &delivered), kResultFewerFrames);
  EXPECT_EQ(delivered, kFrames);
  // A locked manager is skipped.
  input.Lock();
  EXPECT_EQ(input.FillInAudioBuffers(device.Pointers(), 2, kFrames), kResultLockedSkipped);
  EXPECT_EQ(input.FillOutAudioBuffers(consumer.Pointers(), 2, kFrames, &delivered), kResultLockedSkipped);
  // The 64 left by the previous call must be overwritten even when the call is skipped, so a
  // caller can rely on the count whatever the result.
  EXPECT_EQ(delivered, 0u);
  input.Unlock();
}

// Two full cycles leave 0.5 in the second channel of both sets. The third cycle goes back to the
// first set with one channel only, so unless the manager clears the other one, the 0.5 from cycle
// one would be heard again.
TEST(AudioInputManager, ADeviceHandingFewerChannelsLeavesTheOthersSilent) {
  CAudioInputManager input;
  ASSERT_EQ(input.Initialize(2, kFrames), 0);
  ChannelBlock device(2, kFrames, 0.5f);
  ASSERT_EQ(input.FillInAudioBuffers(device.Pointers(), 2, kFrames), 0);
  ASSERT_EQ(input.FillInAudioBuffers(device.Pointers(), 2, kFrames), 0);
  ASSERT_EQ(input.FillInAudioBuffers(device.Pointers(), 1, kFrames), 0);
  ChannelBlock consumer(2, kFrames, 9.0f);
  UInt32 delivered = 0;
  ASSERT_EQ(input.FillOutAudioBuffers(consumer.Pointers(), 2, kFrames, &delivered), 0);
  EXPECT_EQ(consumer.channels[0][0], 0.5f);
  EXPECT_EQ(consumer.channels[1][0], 0.0f) << "not the input of two cycles ago";
}

// One assignment refused for both kinds of manager, with its code.
struct RefusedAssignment {
  const char* name;
  // The logical channel, signed so that a row can hold -1.
  SInt32 channel;
  SInt32 device;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const RefusedAssignment& inRow, std::ostream* os) { *os << inRow.name; }

class IOManagerAssignment : public ::testing::TestWithParam<RefusedAssignment> {};

TEST_P(IOManagerAssignment, BeyondTheChannelsIsRefused) {
  const RefusedAssignment& row = GetParam();
  CAudioInputManager input;
  CAudioOutputManager output;
  ASSERT_EQ(input.Initialize(2, kFrames), 0);
  ASSERT_EQ(output.Initialize(2, kFrames), 0);
  EXPECT_EQ(input.DoRedirectInputTo(row.channel, row.device), kAudioInputBadAssignment);
  // The cast turns -1 into 4294967295, so that row reaches the output manager as a channel number
  // far beyond the count.
  EXPECT_EQ(output.DoRedirectOutputTo(static_cast<UInt32>(row.channel), row.device), kAudioOutputBadAssignment);
  // The same assignment is sent again as a command, which must hand back the code of the direct
  // call instead of swallowing it.
  SAudioRedirection redirection{row.channel, row.device};
  EXPECT_EQ(input.DoCommand(kAudioIOManagerCmd_Redirect, &redirection), kAudioInputBadAssignment);
  // After the refusals both tables must still be the identity, 0 to 0 and 1 to 1. A refused
  // assignment leaves no partial change behind.
  for (UInt32 channel = 0; channel < 2; ++channel) {
    SInt32 entry = 9;
    EXPECT_EQ(input.GetInputRedirection(channel, &entry), 0);
    EXPECT_EQ(entry, SInt32(channel));
    EXPECT_EQ(output.GetOutputRedirection(channel, &entry), 0);
    EXPECT_EQ(entry, SInt32(channel));
  }
}

// With two channels the valid numbers are 0 and 1, so 2 is the first one out of range on either
// side.
INSTANTIATE_TEST_SUITE_P(Refused, IOManagerAssignment,
                         ::testing::Values(RefusedAssignment{"DeviceChannelEqualToTheCount", 0, 2},
                                           RefusedAssignment{"LogicalChannelEqualToTheCount", 2, 0},
                                           RefusedAssignment{"NegativeLogicalChannel", -1, 0}),
                         RowName<RefusedAssignment>);

// A plain test can share this name with the parameterised fixture because the instantiated suite
// is registered with the prefix Refused/.
TEST(IOManagerAssignment, AskingBeyondTheChannelsIsRefused) {
  CAudioInputManager input;
  CAudioOutputManager output;
  ASSERT_EQ(input.Initialize(2, kFrames), 0);
  ASSERT_EQ(output.Initialize(2, kFrames), 0);
  SInt32 entry = 7;
  EXPECT_EQ(input.GetInputRedirection(2, &entry), kAudioInputBadAssignment);
  EXPECT_EQ(output.GetOutputRedirection(2, &entry), kAudioOutputBadAssignment);
  // A refused query does not leave the caller's 7 in place: the entry reads as none.
  EXPECT_EQ(entry, -1);
  // The command without a parameter does nothing.
  EXPECT_EQ(input.DoCommand(kAudioIOManagerCmd_Redirect, nullptr), 0);
}

// An output manager of a device with four channels, playing a bus of one constant generator.
struct OutputRig {
  // Declared first and therefore destroyed last, after the generator and the output manager that
  // were given its address.
  CAudioManager bus;
  ToneGenerator tone{0.25f};
  CAudioOutputManager output;
  ChannelBlock device{4, kFrames};

  // The checks here are EXPECT because ASSERT returns from the function, which a constructor does
  // not allow. The output manager is left without buffers on purpose: each test initialises it
  // when it needs to, and one relies on it not being initialised.
  OutputRig() {
    EXPECT_EQ(bus.Initialize(1024, 0, nullptr), 0);
    TurnOn(bus);
    TurnOn(tone);
    EXPECT_EQ(tone.SetAudioManager(&bus, 0), 0);
    output.SetAudioManager(&bus);
  }
  // Takes the generator off the bus while both still exist; the members are destroyed only after
  // this body.
  ~OutputRig() { tone.SetAudioManager(nullptr, 0); }
};

TEST(AudioOutputManager, AnUnassignedChannelGoesToTheScratchBuffer) {
  OutputRig rig;
  ASSERT_EQ(rig.output.Initialize(4, kFrames), 0);
  // The tone sounds on logical channels 0 and 1. Channel 0 is moved to device channel 2, and
  // channel 1 is given a negative number, so its share must reach no device buffer and device
  // channels 0 and 1 stay silent.
  ASSERT_EQ(rig.output.DoRedirectOutputTo(0, 2), 0);
  ASSERT_EQ(rig.output.DoRedirectOutputTo(1, -5), 0);
  UInt32 delivered = 0;
  EXPECT_EQ(rig.output.FillOutAudioBuffers(rig.device.Pointers(), 4, kFrames, &delivered, 44100.0f), 0);
  EXPECT_EQ(delivered, kFrames);
  EXPECT_EQ(rig.device.channels[2], std::vector<float>(kFrames, 0.25f));
  for (UInt32 c : {0u, 1u, 3u}) EXPECT_EQ(rig.device.channels[c], std::vector<float>(kFrames, 0.0f)) << "channel " << c;
  // A negative channel reads back (and is stored) as none.
  SInt32 entry = 0;
  EXPECT_EQ(rig.output.GetOutputRedirection(1, &entry), 0);
  EXPECT_EQ(entry, -1);
  // The bus adds: a second pass adds again into what the driver did not clear.
  EXPECT_EQ(rig.output.FillOutAudioBuffers(rig.device.Pointers(), 4, kFrames, &delivered, 44100.0f), 0);
  // 0.25 from the first pass plus 0.25 from the second. Clearing the device buffers between cycles
  // is the caller's task.
  EXPECT_EQ(rig.device.channels[2][0], 0.5f);
}

TEST(AudioOutputManager, AnAssignmentBeyondTheBuffersHandedOverGoesToTheScratchBuffer) {
  OutputRig rig;
  ASSERT_EQ(rig.output.Initialize(4, kFrames), 0);
  // The assignment is valid for the four channels the manager knows, but only two buffers are
  // handed over below, so it has to be checked again at render time.
  ASSERT_EQ(rig.output.DoRedirectOutputTo(0, 3), 0);
  UInt32 delivered = 0;
  // The device has two channels now; the manager has not heard of it yet.
  EXPECT_EQ(rig.output.FillOutAudioBuffers(rig.device.Pointers(), 2, kFrames, &delivered, 44100.0f), 0);
  // The rig's block really has four channels, so a write past the two announced ones would show up
  // here as 0.25.
  EXPECT_EQ(rig.device.channels[3], std::vector<float>(kFrames, 0.0f));
  EXPECT_EQ(rig.device.channels[1], std::vector<float>(kFrames, 0.25f));
}

// The three obstacles are met one at a time: no buffers yet, then locked, then no bus. Each has
// its own result code.
TEST(AudioOutputManager, RefusesToRenderWithoutBuffersBusOrWhileLocked) {
  OutputRig rig;
  UInt32 delivered = 9;
  EXPECT_EQ(rig.output.FillOutAudioBuffers(rig.device.Pointers(), 4, kFrames, &delivered, 44100.0f),
            kResultBuffersNotAllocated);
  EXPECT_EQ(delivered, 0u);
  ASSERT_EQ(rig.output.Initialize(4, kFrames), 0);
  rig.output.Lock();
  EXPECT_EQ(rig.output.FillOutAudioBuffers(rig.device.Pointers(), 4, kFrames, &delivered, 44100.0f),
            kResultLockedSkipped);
  rig.output.Unlock();
  rig.output.SetAudioManager(nullptr);
  EXPECT_EQ(rig.output.FillOutAudioBuffers(rig.device.Pointers(), 4, kFrames, &delivered, 44100.0f),
            kResultMissingObject);
  // The generator was never asked to render, so each refusal came before the bus was run.
  EXPECT_EQ(rig.tone.mCalls, 0u);
}

struct DefaultsCase {
  const char* name;
  // 0 leaves the defaults out of account; 1 applies them.
  UInt8 use;
  SInt32 left, right;
  UInt32 channels;
  // The expected device channel for each logical channel, which is why its length equals the
  // channel count.
  std::vector<SInt32> table;
};
void PrintTo(const DefaultsCase& inRow, std::ostream* os) { *os << inRow.name; }

class IOManagerDefaults : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(IOManagerDefaults, AreTakenWhenBuffersAreAllocated) {
  const DefaultsCase& row = GetParam();
  // These settings belong to the class and not to one manager. They are set before Initialize
  // because that is where the assignment table takes them up.
  CAudioIOManager::SetUseDefaultAssignedInputs(row.use);
  CAudioIOManager::SetDefaultAssignedInputL(row.left);
  CAudioIOManager::SetDefaultAssignedInputR(row.right);
  CAudioIOManager::SetUseDefaultAssignedOutputs(row.use);
  CAudioIOManager::SetDefaultAssignedOutputL(row.left);
  CAudioIOManager::SetDefaultAssignedOutputR(row.right);
  CAudioInputManager input;
  CAudioOutputManager output;
  ASSERT_EQ(input.Initialize(row.channels, kFrames), 0);
  ASSERT_EQ(output.Initialize(row.channels, kFrames), 0);
  for (UInt32 channel = 0; channel < row.channels; ++channel) {
    SInt32 in = 9, out = 9;
    input.GetInputRedirection(channel, &in);
    output.GetOutputRedirection(channel, &out);
    EXPECT_EQ(in, row.table[channel]) << "input " << channel;
    EXPECT_EQ(out, row.table[channel]) << "output " << channel;
  }
}

// Left applies to logical channel 0 and right to channel 1; the rest keep the identity, so left 1
// and right 0 on four channels give 1, 0, 2, 3. With one channel the right default has nowhere to
// go. On two channels a left default of 3 is ignored and channel 0 stays at 0, while the valid
// right default of 1 still holds.
INSTANTIATE_TEST_SUITE_P(
    Defaults, IOManagerDefaults,
    ::testing::Values(DefaultsCase{"OffKeepsTheIdentity", 0, 1, 0, 2, {0, 1}},
                      DefaultsCase{"OnSwapsTheSides", 1, 1, 0, 4, {1, 0, 2, 3}},
                      DefaultsCase{"OneChannelTakesTheLeftDefault", 1, 0, 0, 1, {0}},
                      DefaultsCase{"ADefaultThatDoesNotExistIsIgnored", 1, 3, 1, 2, {0, 1}}),
    RowName<DefaultsCase>);

TEST(IOManagerMessages, TheDriversMessagesBecomeTheManagersCommands) {
  RecordingMeterGUI inputGUI, outputGUI;
  TestAudioDriver driver;
  // All five numbers differ, so a manager that took the other side's value, or the current size
  // for the maximum, would be caught.
  driver.mDevice = TestDevice{.inputs = 4, .outputs = 6, .maxInputFrames = 512, .maxOutputFrames = 2048, .frames = 128};
  CAudioInputManager input;
  CAudioOutputManager output;
  // The GUIs are registered before the driver opens; otherwise they would miss the first message.
  input.RegisterGUI(&inputGUI, nullptr);
  output.RegisterGUI(&outputGUI, nullptr);
  driver.AddAudioInputManager(&input);
  driver.AddAudioOutputManager(&output);
  ASSERT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);  // broadcasts 2815 with the driver
  driver.BroadcastMessageToReceivers(kAudioDriverMsg_DeviceChosen, nullptr);
  EXPECT_EQ(inputGUI.mHeard, (std::vector<SInt32>{kAudioIOManagerCmd_DriverChanged, kAudioIOManagerCmd_DeviceChosen}));
  EXPECT_EQ(outputGUI.mHeard, (std::vector<SInt32>{kAudioIOManagerCmd_DriverChanged, kAudioIOManagerCmd_DeviceChosen}));
  // The input manager holds the driver's input channels at its maximum size, the output manager its
  // output channels with a scratch buffer of the current size.
  EXPECT_EQ(input.GetNumOfInputChannels(), 4u);
  EXPECT_EQ(input.GetInputBufferSize(), 512u);
  EXPECT_EQ(output.GetNumOfOutputChannels(), 6u);
  EXPECT_EQ(output.GetScratchBufferFrames(), 128u);
  // The driver is declared before the managers and outlives them, so they are removed here, before
  // it could be left with pointers to destroyed objects.
  driver.RemoveAllAudioIOManagers();
}

// Project data.

std::vector<unsigned char> AssignmentData(UInt32 inCount, const std::vector<SInt32>& inEntries) {
  // The layout is three 32-bit words, ID code, version and count, followed by one word per entry.
  // The count is passed apart from the entries and fills the zero word at offset 8. Two entries
  // make 12 + 8 = 20 bytes.
  std::vector<unsigned char> bytes = Hex("3F3F3F3F 3F8CCCCD 00000000");
  PutWord(bytes, 8, inCount);
  for (SInt32 entry : inEntries) {
    // The vector grows first, so that the word is written into bytes that exist; an entry of -1 is
    // stored as FFFFFFFF.
    bytes.resize(bytes.size() + 4);
    PutWord(bytes, bytes.size() - 4, static_cast<UInt32>(entry));
  }
  return bytes;
}

// Reads the table through the public query, one entry per channel. The result codes can be passed
// over because the loop stays below the channel count.
std::vector<SInt32> OutputTable(const CAudioOutputManager& inOutput) {
  std::vector<SInt32> table;
  for (UInt32 channel = 0; channel < inOutput.GetNumOfOutputChannels(); ++channel) {
    SInt32 entry = 0;
    inOutput.GetOutputRedirection(channel, &entry);
    table.push_back(entry);
  }
  return table;
}

TEST(IOManagerProjectData, IsWrittenByteForByteAndReadBack) {
  CAudioOutputManager output;
  ASSERT_EQ(output.Initialize(2, kFrames), 0);
  ASSERT_EQ(output.DoRedirectOutputTo(0, 1), 0);
  ASSERT_EQ(output.DoRedirectOutputTo(1, -1), 0);
  // Header, a count of 2, then the entries 1 and -1 in channel order.
  EXPECT_EQ(Written(output), Hex("3F3F3F3F 3F8CCCCD 00000002 00000001 FFFFFFFF"));

  RecordingMeterGUI gui;
  CAudioOutputManager other;
  ASSERT_EQ(other.Initialize(2, kFrames), 0);
  other.RegisterGUI(&gui, nullptr);
  TestMemoryStream stream{AssignmentData(2, {1, -1})};
  UInt32 length = 0;
  EXPECT_EQ(other.ReadProjectData(&stream, &length), 0);
  // The reported length covers the header as well as the entries: 12 + 8 bytes.
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(OutputTable(other), (std::vector<SInt32>{1, -1}));
  // Reading announces itself with the same command as a newly chosen device, so a registered GUI
  // learns of the new table.
  EXPECT_EQ(gui.mHeard, std::vector<SInt32>{kAudioIOManagerCmd_DeviceChosen});
  EXPECT_TRUE(TBTest::AlertLog().empty());

  CAudioInputManager input;
  ASSERT_EQ(input.Initialize(1, kFrames), 0);
  EXPECT_EQ(Written(input), Hex("3F3F3F3F 3F8CCCCD 00000001 00000000"));
}

std::string ListItem(SInt16 inList, SInt16 inItem) {
  Str255 text;
  GetIndString(text, inList, inItem);
  // A Str255 keeps its length in byte 0 and its characters from byte 1 on, with no terminator to
  // rely on, so the length is passed explicitly.
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

struct MismatchCase {
  const char* name;
  // Selects the manager that reads the data: true for the input manager, false for the output
  // manager.
  bool input;
  UInt32 count;
  std::vector<SInt32> entries;
};
void PrintTo(const MismatchCase& inRow, std::ostream* os) { *os << inRow.name; }

class IOManagerMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(IOManagerMismatch, ShowsTheAlertAndTakesTheIdentity) {
  const MismatchCase& row = GetParam();
  RecordingMeterGUI gui;
  CAudioInputManager input;
  CAudioOutputManager output;
  ASSERT_EQ(input.Initialize(2, kFrames), 0);
  ASSERT_EQ(output.Initialize(2, kFrames), 0);
  // Both tables are moved off the identity first, so that finding 0 for channel 0 afterwards
  // proves the table was reset and not merely left alone.
  ASSERT_EQ(input.DoRedirectInputTo(0, 1), 0);
  ASSERT_EQ(output.DoRedirectOutputTo(0, 1), 0);
  // The cast gives both arms of the conditional a common base type, since the two manager classes
  // do not convert to each other.
  CAudioIOManager& manager = row.input ? static_cast<CAudioIOManager&>(input) : output;
  manager.RegisterGUI(&gui, nullptr);
  const std::vector<unsigned char> bytes = AssignmentData(row.count, row.entries);
  TestMemoryStream stream{bytes};
  UInt32 length = 0;
  TBTest::Alert(1);
  // A mismatch is not a read error: the user is told, the identity is taken, and the call still
  // returns 0.
  EXPECT_EQ(manager.ReadProjectData(&stream, &length), 0);
  // Reading must end just behind this manager's data even when the entries are of no use, or
  // whatever is read next from the stream would start in the wrong place. Eight entries make 12 +
  // 32 = 44 bytes.
  EXPECT_EQ(length, bytes.size()) << "the stored entries are skipped";
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  const SInt16 item = row.input ? kAudioIOManagerInputMismatchItem : kAudioIOManagerOutputMismatchItem;
  EXPECT_EQ(TBTest::AlertLog()[0].message, ListItem(kAudioIOManagerAlertList, item));
  EXPECT_NE(TBTest::AlertLog()[0].explanation.find("2396"), std::string::npos);
  SInt32 first = 9;
  if (row.input)
    input.GetInputRedirection(0, &first);
  else
    output.GetOutputRedirection(0, &first);
  EXPECT_EQ(first, 0) << "the identity";
  EXPECT_EQ(gui.mHeard, std::vector<SInt32>{kAudioIOManagerCmd_DeviceChosen});
}

// There are two ways to mismatch: a stored count of 8 against two channels, or the right count
// with an entry of 7 that two channels cannot offer.
INSTANTIATE_TEST_SUITE_P(
    Mismatch, IOManagerMismatch,
    ::testing::Values(MismatchCase{"OutputsOfAnEightChannelDevice", false, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
                      MismatchCase{"InputsOfAnEightChannelDevice", true, 8, {7, 6, 5, 4, 3, 2, 1, 0}},
                      MismatchCase{"OutputEntrySevenOnTwoChannels", false, 2, {1, 7}},
                      MismatchCase{"InputEntrySevenOnTwoChannels", true, 2, {7, 0}}),
    RowName<MismatchCase>);

struct RefusedCase {
  const char* name;
  std::vector<unsigned char> bytes;
  SInt16 result;
};
void PrintTo(const RefusedCase& inRow, std::ostream* os) { *os << inRow.name; }

class IOManagerRefusedData : public ::testing::TestWithParam<RefusedCase> {};

// The table starts out swapped, as 1, 0. That is neither the identity nor the 0, 1 stored in the
// first three rows, so both a reset and a partly applied read would be noticed.
TEST_P(IOManagerRefusedData, ChangesNothing) {
  const RefusedCase& row = GetParam();
  RecordingMeterGUI gui;
  CAudioOutputManager output;
  ASSERT_EQ(output.Initialize(2, kFrames), 0);
  ASSERT_EQ(output.DoRedirectOutputTo(0, 1), 0);
  ASSERT_EQ(output.DoRedirectOutputTo(1, 0), 0);
  output.RegisterGUI(&gui, nullptr);
  TestMemoryStream stream{row.bytes};
  // The length pointer is optional; null is passed here.
  EXPECT_EQ(output.ReadProjectData(&stream, nullptr), row.result);
  EXPECT_EQ(OutputTable(output), (std::vector<SInt32>{1, 0}));
  // No command is sent for refused data, since the table the GUI shows has not changed.
  EXPECT_TRUE(gui.mHeard.empty());
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

std::vector<unsigned char> CutShort() {
  std::vector<unsigned char> bytes = AssignmentData(2, {1, 0});
  // Leaves 19 of 20 bytes, so the header, the count and the first entry are complete and only the
  // last entry is short. The first entry must not be applied before the second has been read.
  bytes.resize(bytes.size() - 1);
  return bytes;
}

// The count of hex 40000000 times four bytes per entry is 2 to the power 32, which wraps to 0 in
// 32-bit arithmetic, yet the result must still be eofErr. An entry of -2 is refused here, although
// a direct assignment turns any negative number into -1; an entry that is merely too large is
// handled as a mismatch instead.
INSTANTIATE_TEST_SUITE_P(
    Refused, IOManagerRefusedData,
    ::testing::Values(RefusedCase{"AnotherIDCode", Hex("61476E65 3F8CCCCD 00000002 00000000 00000001"),
                                  kResultProjectDataOtherType},
                      RefusedCase{"AnotherVersion", Hex("3F3F3F3F 3F99999A 00000002 00000000 00000001"),
                                  kResultProjectDataNewerVersion},
                      RefusedCase{"ACountFarBeyondTheBytes", Hex("3F3F3F3F 3F8CCCCD 40000000 00000000 00000001"),
                                  eofErr},
                      RefusedCase{"ANegativeEntryOtherThanNone", AssignmentData(2, {1, -2}), kResultBadValue},
                      RefusedCase{"CutShort", CutShort(), eofErr},
                      RefusedCase{"CutInTheHeader", Hex("3F3F3F3F 3F8C"), eofErr}),
    RowName<RefusedCase>);

}  // namespace
}  // namespace tph::test
