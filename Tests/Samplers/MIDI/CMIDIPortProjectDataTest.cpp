// A MIDI port's project data: written byte for byte, read back, refused when cut short or of another ID,
// version or port type, and the alert when the saved device is gone.
#include <gtest/gtest.h>

#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Projects/CProjectManager.h"
#include "Files/Resources/Resources.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/CCoreMIDIOutPort.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using Bytes = std::vector<unsigned char>;
using tph::test::TestMemoryStream;

// 'MidP', version 1.1 (3F 8C CC CD), then the type, the count, the index and the channel.
Bytes PortData(SInt32 inType, SInt32 inCount, SInt32 inIndex, SInt32 inChannel) {
  // A whole block is 24 bytes: 4 of ID, 4 of version and four 4-byte numbers. The refusal tests
  // below count their positions from this layout.
  Bytes bytes = {'M', 'i', 'd', 'P', 0x3F, 0x8C, 0xCC, 0xCD};
  // Numbers go out high byte first whatever the machine's order. The cast to unsigned keeps the
  // bit pattern of negative values, so -2 is written as FF FF FF FE.
  for (const SInt32 value : {inType, inCount, inIndex, inChannel})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(Byte(UInt32(value) >> shift));
  return bytes;
}

std::string ListText(SInt16 inList, SInt16 inItem) {
  // The string comes back in Pascal form: its length is in byte 0, its text starts at byte 1, and
  // no terminator is relied on.
  Str255 text;
  GetIndString(text, inList, inItem);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Peers are added by each test instead of in SetUp, because the number of devices present is
// itself a test value here.
class CMIDIPortProjectDataTest : public tph::test::MIDIClientFixture {
protected:
  void AddPeers(int inCount) {
    for (int index = 0; index < inCount; ++index)
      mPeers.push_back(MIDILoopbackPeer::Create({.endpointName = "Peer " + std::to_string(index)}));
  }
  void TearDown() override {
    mPeers.clear();
    MIDIClientFixture::TearDown();
  }
  std::vector<std::shared_ptr<MIDILoopbackPeer>> mPeers;
};

TEST_F(CMIDIPortProjectDataTest, WrittenByteForByteAndReadBack) {
  AddPeers(4);
  CCoreMIDIInPort port;
  // Type 1, count 4, index 3 and channel 5 are all different, so two fields written in the wrong
  // order would change the bytes.
  port.Initialize(mClient, 3, 128, 128);
  UInt16 channel = 5;
  port.DoCommand(kMIDIPortCmdSetChannel, &channel);
  TestMemoryStream stream;
  UInt32 length = 0;
  ASSERT_EQ(port.WriteProjectData(&stream, &length), 0);
  EXPECT_EQ(stream.Bytes(), PortData(1, 4, 3, 5));
  EXPECT_EQ(length, 24u);

  CCoreMIDIInPort again;
  // The second port starts on device 0, so finding device 2 and channel 7 afterwards proves that
  // both came from the data.
  again.Initialize(mClient, 0, 128, 128);
  TestMemoryStream saved{PortData(1, 4, 2, 7)};
  EXPECT_EQ(again.ReadProjectData(&saved, &length), 0);
  EXPECT_EQ(length, 24u);
  EXPECT_EQ(again.MIDIPortGetSelectedDevice(), 2);
  EXPECT_EQ(again.GetMidiChannel(), 7);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(CMIDIPortProjectDataTest, BadDataIsRefusedWithItsCode) {
  AddPeers(2);
  Bytes otherID = PortData(2, 2, 1, 0);
  // This changes just the last letter of the ID, giving 'MidQ', so the comparison has to cover all
  // four bytes.
  otherID[3] = 'Q';
  Bytes otherVersion = PortData(2, 2, 1, 0);
  // CD becomes CE, the next float above 1.1, so even the smallest step up counts as a newer
  // version.
  otherVersion[7] = 0xCE;
  const Bytes full = PortData(2, 2, 1, 0);
  // The expected length tells where reading stopped: after the ID (4), the version (8) or the type
  // (12). The block cut to 18 bytes ends in the middle of the index, which starts at byte 12 plus
  // 4 for the count.
  const struct {
    const char* name;
    Bytes bytes;
    SInt16 result;
    UInt32 length;
  } cases[] = {
      {"another ID", otherID, kResultProjectDataOtherType, 4},
      {"another version", otherVersion, kResultProjectDataNewerVersion, 8},
      {"another port type", PortData(1, 2, 1, 0), kProjectDataTypeMismatch, 12},
      {"cut short", Bytes(full.begin(), full.begin() + 18), 0, 18},
      {"empty", {}, 0, 0},
  };
  for (const auto& c : cases) {
    CCoreMIDIOutPort port;
    port.Initialize(mClient, 0, 128, 128);
    TestMemoryStream stream{c.bytes};
    // Starting from 99 makes sure that the port writes the length itself, even when it refuses the
    // data.
    UInt32 length = 99;
    const SInt16 result = port.ReadProjectData(&stream, &length);
    // A 0 in the table does not mean success: for data that runs out, the test asks for some error
    // without fixing which one.
    if (c.result != 0) {
      EXPECT_EQ(result, c.result) << c.name;
      EXPECT_EQ(length, c.length) << c.name;
    } else {
      EXPECT_NE(result, 0) << c.name;
    }
    // The full block asks for device 1, so a port that applied its values before checking them
    // would show here.
    EXPECT_EQ(port.MIDIPortGetSelectedDevice(), 0) << c.name;  // unchanged
  }
  CCoreMIDIOutPort port;
  EXPECT_NE(port.ReadProjectData(nullptr, nullptr), 0);
  EXPECT_NE(port.WriteProjectData(nullptr, nullptr), 0);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(CMIDIPortProjectDataTest, ASavedDeviceThatIsGoneShowsTheAlert) {
  // The alert comes when the saved index lies above the present count: 3 against 2 devices. With 3
  // devices, index 3 equals the count and quietly selects none. A saved count of 0 or a negative
  // index also selects none without an alert. After an alert the channel is 0, not the saved 9.
  const struct {
    int devices;
    SInt32 savedCount, savedIndex;
    bool alert;
    SInt32 selected;
    UInt16 channel;
  } cases[] = {
      {2, 4, 3, true, -1, 0},      {3, 4, 3, false, -1, 9},   {4, 4, 3, false, 3, 9},
      {2, 0, 65535, false, -1, 9}, {2, 4, -2, false, -1, 9},  {2, 4, 65535, true, -1, 0},
  };
  for (const auto& c : cases) {
    // The old peers must go before new ones are added, or the devices would pile up from pass to
    // pass and the count would be wrong.
    mPeers.clear();
    AddPeers(c.devices);
    // The alert log keeps growing over the passes, so its growth is compared, not its size.
    const size_t before = TBTest::AlertLog().size();
    CCoreMIDIInPort port;
    port.Initialize(mClient, 0, 128, 128);
    TestMemoryStream stream{PortData(1, c.savedCount, c.savedIndex, 9)};
    if (c.alert) TBTest::Alert(1);
    // A missing device is not a read error, so the result is 0 with or without the alert. The
    // length pointer may be null.
    EXPECT_EQ(port.ReadProjectData(&stream, nullptr), 0);
    ASSERT_EQ(TBTest::AlertLog().size(), before + (c.alert ? 1 : 0)) << c.devices << " " << c.savedIndex;
    if (c.alert) {
      EXPECT_EQ(TBTest::AlertLog().back().message, ListText(kMIDIPortAlertList, kMIDIPortDeviceGoneItem));
      EXPECT_NE(TBTest::AlertLog().back().explanation.find("2396"), std::string::npos);
    }
    EXPECT_EQ(port.MIDIPortGetSelectedDevice(), c.selected) << c.devices << " " << c.savedIndex;
    EXPECT_EQ(port.GetMidiChannel(), c.channel) << c.devices << " " << c.savedIndex;
  }
}

}  // namespace
