// Packet lists: MIDIPacketListAdd's placement and fit, and the layer's reframing of lists that come from
// outside (one message per packet, SysEx in packets of at most 256 bytes, malformed lists cut short).
#include <cstring>

#include "MIDITestSupport.h"

namespace tph::test {
namespace {

// Checks packet lists in both directions: building them with MIDIPacketListAdd, and taking outside
// ones apart with ReframePacketList. The byte arithmetic throughout rests on a packed layout: a
// 4-byte count, then for each packet an 8-byte time, a 2-byte length and the data, with no
// padding. ListOf turns packets into raw list bytes, a test may spoil them, and Reframe collects
// what comes out along with the well-formed flag. Most checks are table rows, each run as a test
// under its own name.
struct AddCase {
  std::string name;
  // The size told to MIDIPacketListAdd, often far less than the real buffer, so that the bytes
  // beyond it can serve as a guard area.
  ByteCount listSize;
  std::vector<size_t> lengths;  // packets added in turn
  size_t added;                 // how many fit
};
// A row is printed by its name, the same on every run.
void PrintTo(const AddCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class MIDIPacketListAddCases : public ::testing::TestWithParam<AddCase> {};

TEST_P(MIDIPacketListAddCases, AppendsAfterTheCurrentPacketWhileItFits) {
  const AddCase& row = GetParam();
  PacketListBuffer buffer;
  // The whole buffer gets a known byte first, so any write beyond row.listSize shows up in the
  // last loop.
  std::memset(buffer.bytes, 0xEE, sizeof(buffer.bytes));
  MIDIPacketList* list = buffer.List();
  MIDIPacket* current = MIDIPacketListInit(list);
  ASSERT_EQ(reinterpret_cast<Byte*>(current), buffer.bytes + 4);
  EXPECT_EQ(list->numPackets, 0u);
  size_t added = 0;
  Byte* expectedAt = buffer.bytes + 4;
  for (size_t i = 0; i < row.lengths.size(); ++i) {
    const Bytes data(row.lengths[i], static_cast<UInt8>(0x10 + i));
    MIDIPacket* next = MIDIPacketListAdd(list, row.listSize, current, 1000 + i, static_cast<ByteCount>(data.size()),
                                         data.data());
    // A refused packet ends the row, so lengths after the first one that does not fit are never
    // tried.
    if (next == nullptr) break;
    EXPECT_EQ(reinterpret_cast<Byte*>(next), expectedAt) << "packet " << i;
    const MIDITimeStamp time = next->timeStamp;  // packed: compared by value
    const size_t length = next->length;
    EXPECT_EQ(time, 1000 + i);
    EXPECT_EQ(length, data.size());
    // The next packet must start right behind this one's data. A 3-byte packet at offset 4 has its
    // data at 14 and puts the next packet at 17.
    expectedAt = next->data + next->length;
    current = next;
    ++added;
  }
  EXPECT_EQ(added, row.added);
  EXPECT_EQ(list->numPackets, row.added);
  // Nothing is written past the list's size.
  for (size_t i = row.listSize; i < sizeof(buffer.bytes); ++i) ASSERT_EQ(buffer.bytes[i], 0xEE) << "byte " << i;
}

// In SecondFitsExactly the list has 32 bytes: the first packet ends at 17, the second at 17 + 15 =
// 32, and the third finds no room. EmptyPacket shows that a packet without data still costs its
// 10-byte head, so a 14-byte list holds one and not two. LongerThanAPacket has 4096 bytes of room,
// so its 257 bytes are refused for the packet limit of 256 and not for space.
INSTANTIATE_TEST_SUITE_P(
    Lists, MIDIPacketListAddCases,
    ::testing::Values(AddCase{"ExactFit", 4 + 10 + 3, {3}, 1}, AddCase{"OneByteShort", 4 + 10 + 3 - 1, {3}, 0},
                      AddCase{"SecondFitsExactly", 4 + 13 + 10 + 5, {3, 5, 1}, 2},
                      AddCase{"NeverMergesSmallPackets", 1024, {1, 1, 1, 1}, 4},
                      AddCase{"WholePacket", 4 + 10 + 256, {256}, 1}, AddCase{"LongerThanAPacket", 4096, {257}, 0},
                      AddCase{"EmptyPacket", 4 + 10, {0, 0}, 1}, AddCase{"ListHeadOnly", 4, {1}, 0}),
    [](const ::testing::TestParamInfo<AddCase>& inInfo) { return inInfo.param.name; });

TEST(MIDIPacketLists, AddRefusesNullsAndPacketsOutsideTheList) {
  PacketListBuffer buffer;
  MIDIPacket* first = MIDIPacketListInit(buffer.List());
  const Byte note[3] = {0x90, 0x40, 0x7F};
  EXPECT_EQ(MIDIPacketListInit(nullptr), nullptr);
  EXPECT_EQ(MIDIPacketListAdd(nullptr, 1024, first, 0, 3, note), nullptr);
  EXPECT_EQ(MIDIPacketListAdd(buffer.List(), 1024, nullptr, 0, 3, note), nullptr);
  EXPECT_EQ(MIDIPacketListAdd(buffer.List(), 1024, first, 0, 3, nullptr), nullptr);
  // A current packet that lies in another list is refused too, although the pointer itself is
  // valid memory.
  PacketListBuffer other;
  EXPECT_EQ(MIDIPacketListAdd(buffer.List(), 1024, &other.List()->packet[0], 0, 3, note), nullptr);
  // None of the refused calls may have raised the count.
  EXPECT_EQ(buffer.List()->numPackets, 0u);
}

TEST(MIDIPacketLists, ListsOfSeveralPacketsWalkAsNextIsDataPlusLength) {
  PacketListBuffer buffer;
  const std::vector<Bytes> messages = {{0x90, 0x3C, 0x64}, {0xC1, 0x05}, {0xF8}, SysEx(40), {0x80, 0x3C, 0x00}};
  FillList(buffer, messages);
  const MIDIPacketList* list = buffer.List();
  ASSERT_EQ(list->numPackets, messages.size());
  const MIDIPacket* packet = &list->packet[0];
  // The offsets run 4, 17, 29, 40 and 90: each step is the 10-byte head plus the message length.
  // Odd offsets are normal, so packet fields can be unaligned.
  size_t offset = 4;
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<const Byte*>(packet) - buffer.bytes, static_cast<std::ptrdiff_t>(offset));
    EXPECT_EQ(Bytes(packet->data, packet->data + packet->length), messages[i]);
    offset += 10 + messages[i].size();
    packet = MIDIPacketNext(packet);
  }
}

// A list in the bytes a peer hands over: one packet per element.
Bytes ListOf(const std::vector<Bytes>& inPackets) {
  PacketListBuffer buffer;
  FillList(buffer, inPackets);
  // Walking numPackets steps from the first packet lands just behind the last one, so the copy
  // holds only the used bytes and not the whole buffer. With no packets it is the 4-byte count
  // alone.
  const MIDIPacket* end = &buffer.List()->packet[0];
  for (UInt32 i = 0; i < buffer.List()->numPackets; ++i) end = MIDIPacketNext(end);
  return Bytes(static_cast<const Byte*>(buffer.bytes), reinterpret_cast<const Byte*>(end));
}

// Copies each span inside the callback, so the result does not depend on the memory behind it. The
// flag is optional, for callers that need only the packets.
std::vector<Bytes> Reframe(const Bytes& inList, bool* outWellFormed = nullptr) {
  std::vector<Bytes> packets;
  const bool wellFormed =
      MIDITest::ReframePacketList(inList, [&](std::span<const UInt8> p) { packets.emplace_back(p.begin(), p.end()); });
  if (outWellFormed != nullptr) *outWellFormed = wellFormed;
  return packets;
}

struct FrameCase {
  std::string name;
  std::vector<Bytes> in;   // the packets as they came
  std::vector<Bytes> out;  // the packets a read procedure gets
};
// A row is printed by its name, the same on every run.
void PrintTo(const FrameCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class MIDIFrameCases : public ::testing::TestWithParam<FrameCase> {};

// The flag starts false, so the reframer has to report success itself. Rows with stray bytes or an
// unfinished SysEx also count as well formed, since only the list's structure is judged.
TEST_P(MIDIFrameCases, EveryMessageBecomesItsOwnPacket) {
  bool wellFormed = false;
  EXPECT_EQ(Reframe(ListOf(GetParam().in), &wellFormed), GetParam().out);
  EXPECT_TRUE(wellFormed);
}

// Takes inCount bytes from inFrom on. The range must lie within inBytes, as nothing here checks
// it.
Bytes Part(const Bytes& inBytes, size_t inFrom, size_t inCount) {
  return Bytes(inBytes.begin() + static_cast<std::ptrdiff_t>(inFrom),
               inBytes.begin() + static_cast<std::ptrdiff_t>(inFrom + inCount));
}

const Bytes kLong = SysEx(300);
const Bytes kFullThenEnd = SysEx(257);  // 256 bytes before the F7

// Real-time bytes come out ahead of the message they interrupt, which then arrives whole. A SysEx
// is joined across packets and cut again at 256: the parts of 150 and 150 become 256 and 44, and
// those of 200 and 57 become 256 and a lone F7. When a status byte or the end of the list stops a
// SysEx, what was gathered is delivered without an added F7.
INSTANTIATE_TEST_SUITE_P(
    Messages, MIDIFrameCases,
    ::testing::Values(
        FrameCase{"ChannelVoiceInOnePacket", {{0x90, 0x3C, 0x64, 0xC2, 0x07, 0xE0, 0x00, 0x40}},
                  {{0x90, 0x3C, 0x64}, {0xC2, 0x07}, {0xE0, 0x00, 0x40}}},
        FrameCase{"RunningStatusWrittenOut", {{0x90, 0x3C, 0x64, 0x3E, 0x64}}, {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x64}}},
        FrameCase{"MessageSplitOverPackets", {{0xB0}, {0x07}, {0x7F}}, {{0xB0, 0x07, 0x7F}}},
        FrameCase{"RealTimeInsideANote", {{0x90, 0x3C, 0xF8, 0x64}}, {{0xF8}, {0x90, 0x3C, 0x64}}},
        FrameCase{"SystemCommon", {{0xF2, 0x10, 0x20, 0xF1, 0x33, 0xF3, 0x02, 0xF6}},
                  {{0xF2, 0x10, 0x20}, {0xF1, 0x33}, {0xF3, 0x02}, {0xF6}}},
        FrameCase{"StrayDataAndUndefinedDropped", {{0x12, 0xF4, 0x34, 0xF5, 0xFD, 0x90, 0x01, 0x02}}, {{0x90, 0x01, 0x02}}},
        FrameCase{"SysExOverOneList", {SysEx(20)}, {SysEx(20)}},
        FrameCase{"LongSysExInPacketsOf256", {Part(kLong, 0, 150), Part(kLong, 150, 150)}, {Part(kLong, 0, 256), Part(kLong, 256, 44)}},
        FrameCase{"SysExEndAloneAfterAFullPacket", {Part(kFullThenEnd, 0, 200), Part(kFullThenEnd, 200, 57)}, {Part(kFullThenEnd, 0, 256), {0xF7}}},
        FrameCase{"SysExEndedByAStatus", {{0xF0, 0x41, 0x10, 0x90, 0x3C, 0x64}}, {{0xF0, 0x41, 0x10}, {0x90, 0x3C, 0x64}}},
        FrameCase{"SysExWithRealTimeInside", {{0xF0, 0x41, 0xFE, 0x42, 0xF7}}, {{0xFE}, {0xF0, 0x41, 0x42, 0xF7}}},
        FrameCase{"SysExThatNeverEnds", {{0xF0, 0x01, 0x02}, {0x03}}, {{0xF0, 0x01, 0x02, 0x03}}},
        FrameCase{"EmptyPacketsSkipped", {{}, {0xF8}, {}}, {{0xF8}}}),
    [](const ::testing::TestParamInfo<FrameCase>& inInfo) { return inInfo.param.name; });

struct MalformedCase {
  std::string name;
  // Damages the valid list in place just before it is reframed, and may change its size.
  std::function<void(Bytes&)> spoil;
  std::vector<Bytes> out;  // what precedes the fault
};
// A row is printed by its name, the same on every run.
void PrintTo(const MalformedCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class MIDIMalformedLists : public ::testing::TestWithParam<MalformedCase> {};

// The undamaged list is 30 bytes: the count, then two 13-byte packets at offsets 4 and 17. Packets
// before the fault must still be delivered, and the flag starts true so that the failure has to be
// reported.
TEST_P(MIDIMalformedLists, DeliverWhatPrecedesTheFault) {
  Bytes list = ListOf({{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}});
  GetParam().spoil(list);
  bool wellFormed = true;
  EXPECT_EQ(Reframe(list, &wellFormed), GetParam().out);
  EXPECT_FALSE(wellFormed);
}

// inPacketAt is the packet's offset from the start of the list, and the length lies 8 bytes into
// it, behind the time. For the second packet that is offset 25, which is unaligned, hence the
// memcpy.
void SetLength(Bytes& ioList, size_t inPacketAt, UInt16 inLength) { std::memcpy(&ioList[inPacketAt + 8], &inLength, 2); }
void SetCount(Bytes& ioList, UInt32 inCount) { std::memcpy(ioList.data(), &inCount, 4); }

// LengthPastTheEnd claims 4 bytes of data from offset 27, one more than the 30-byte list has.
// LengthAbove256 grows the list to 291 bytes so that its 257 bytes are really present and only the
// limit stops it. CutInsideAHead leaves 5 of the second packet's 10 head bytes. HugeCount requires
// the walk to stop at the end of the bytes, whatever the count says.
INSTANTIATE_TEST_SUITE_P(
    Faults, MIDIMalformedLists,
    ::testing::Values(MalformedCase{"ShorterThanItsHead", [](Bytes& l) { l.resize(3); }, {}},
                      MalformedCase{"MorePacketsThanBytes", [](Bytes& l) { SetCount(l, 3); }, {{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}},
                      MalformedCase{"HugeCount", [](Bytes& l) { SetCount(l, 0xFFFFFFFF); }, {{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}},
                      MalformedCase{"LengthPastTheEnd", [](Bytes& l) { SetLength(l, 4 + 13, 4); }, {{0x90, 0x3C, 0x64}}},
                      MalformedCase{"LengthAbove256", [](Bytes& l) { SetLength(l, 4, 257); l.resize(4 + 10 + 257 + 20); }, {}},
                      MalformedCase{"CutInsideAHead", [](Bytes& l) { l.resize(4 + 13 + 5); }, {{0x90, 0x3C, 0x64}}}),
    [](const ::testing::TestParamInfo<MalformedCase>& inInfo) { return inInfo.param.name; });

}  // namespace
}  // namespace tph::test
