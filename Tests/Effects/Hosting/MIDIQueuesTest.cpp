// The MIDI packet ring and the VST event ring: the results a port or a plug-in instance sees, the full
// ring's overwrite of the oldest message, set-up and flushing, and the threads that write and read them at
// once (one writer, or two on the event ring) without a message torn, doubled or lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CMIDIQueue.h"
#include "Effects/Hosting/CVSTMidiEventQueue.h"
#include "Effects/Hosting/MIDIPacketKinds.h"
#include "Support/AllocationCounter.h"

using namespace tph::test;

namespace {

// Message n of a run: every field follows from n, so a torn copy shows.
MIDIPacket Packet(UInt32 n) {
  // The length runs from 1 to 256 and is never 0, which the queue refuses: n = 255 gives 256 bytes
  // and n = 256 gives 1 again. The time stamp holds n itself, so a reader can tell which message
  // it got and rebuild the rest.
  MIDIPacket packet{};
  packet.timeStamp = n;
  packet.length = static_cast<UInt16>(1 + n % 256);
  for (UInt32 i = 0; i < packet.length; ++i) packet.data[i] = static_cast<Byte>(n + i);
  return packet;
}

// Compares only the bytes within the length, since what lies behind them in a read packet is not
// part of the message.
bool IsPacket(const MIDIPacket& inPacket, UInt32 n) {
  const MIDIPacket expected = Packet(n);
  return inPacket.timeStamp == expected.timeStamp && inPacket.length == expected.length &&
         std::memcmp(inPacket.data, expected.data, expected.length) == 0;
}

// Spreads n over the event, so that a mix of two messages disagrees with itself: n = 0x0102 gives
// the data bytes 02 01 00 00 and a noteOffset of ~n. The products and shifts are done unsigned, so
// a large n wraps without harm.
VstMidiEvent Event(UInt32 n) {
  VstMidiEvent event{};
  CVSTMidiEventQueue::InitializeVstMidiEvent(&event);
  event.noteLength = static_cast<VstInt32>(n);
  event.noteOffset = static_cast<VstInt32>(~n);
  event.flags = static_cast<VstInt32>(n * 7);
  for (int i = 0; i < 4; ++i) event.midiData[i] = static_cast<char>(n >> (8 * i));
  event.reserved2 = static_cast<char>(n ^ 0x5A);
  return event;
}

// Compares the whole structure, so the fields that InitializeVstMidiEvent sets must come through
// the queue unchanged too.
bool IsEvent(const VstMidiEvent& inEvent, UInt32 n) {
  const VstMidiEvent expected = Event(n);
  return std::memcmp(&inEvent, &expected, sizeof expected) == 0;
}

}  // namespace

TEST(MIDIQueueTest, RefusesEmptyNullAndSlotlessWritesAndReadsNothingFromThem) {
  // Two ways to have no slots: never set up, and set up with a capacity of 0. Both must answer
  // alike.
  CMIDIQueue never;
  CMIDIQueue none;
  ASSERT_EQ(none.Initialize(0), noErr);
  for (CMIDIQueue* queue : {&never, &none}) {
    const MIDIPacket packet = Packet(1);
    EXPECT_EQ(queue->WriteMidiPacket(&packet), kResultQueueNoSlotOrMessage);
    // Starts with a length of 10, so the 0 expected below shows that a failed read clears the
    // length and doesn't just leave it alone.
    MIDIPacket out = Packet(9);
    EXPECT_FALSE(queue->ReadMidiPacket(&out));
    EXPECT_EQ(out.length, 0);
  }

  CMIDIQueue queue;
  ASSERT_EQ(queue.Initialize(4), noErr);
  MIDIPacket empty = Packet(1);
  empty.length = 0;
  EXPECT_EQ(queue.WriteMidiPacket(&empty), kResultQueueNoSlotOrMessage);
  EXPECT_EQ(queue.WriteMidiPacket(nullptr), kResultQueueNoSlotOrMessage);
  MIDIPacket out = Packet(9);
  EXPECT_FALSE(queue.ReadMidiPacket(&out)) << "an empty queue";
  EXPECT_EQ(out.length, 0);
  EXPECT_FALSE(queue.ReadMidiPacket(nullptr));
  EXPECT_TRUE(queue.IsQueueEmpty());
}

TEST(MIDIQueueTest, CutsALongPacketToTheSlot) {
  CMIDIQueue queue;
  ASSERT_EQ(queue.Initialize(2), noErr);
  MIDIPacket packet = Packet(255);  // 256 bytes
  // Claims more than the 256 bytes the packet's data array holds. The write must succeed with the
  // length cut, since copying 300 bytes would run past the array.
  packet.length = 300;
  ASSERT_EQ(queue.WriteMidiPacket(&packet), noErr);
  MIDIPacket out{};
  ASSERT_TRUE(queue.ReadMidiPacket(&out));
  EXPECT_EQ(out.length, 256);
  EXPECT_EQ(std::memcmp(out.data, packet.data, 256), 0);
}

TEST(MIDIQueueTest, AFullQueueLosesItsOldestAndAFlushForgetsEverything) {
  constexpr UInt32 kCapacity = 5;
  CMIDIQueue queue;
  ASSERT_EQ(queue.Initialize(kCapacity), noErr);
  // Six writes, 0 to 5, into five slots: every write succeeds, message 0 gives way to message 5,
  // and the count stays at 5. The reads then give 1 to 5.
  for (UInt32 n = 0; n <= kCapacity; ++n) {
    const MIDIPacket packet = Packet(n);
    ASSERT_EQ(queue.WriteMidiPacket(&packet), noErr);
  }
  EXPECT_EQ(queue.GetNumOfMsgWaiting(), SInt16(kCapacity));
  for (UInt32 n = 1; n <= kCapacity; ++n) {
    MIDIPacket out{};
    ASSERT_TRUE(queue.ReadMidiPacket(&out));
    EXPECT_TRUE(IsPacket(out, n)) << "message " << n;
  }
  MIDIPacket out{};
  EXPECT_FALSE(queue.ReadMidiPacket(&out));

  // Leaves three messages waiting for the first flush to drop. After either kind of flush, one
  // write and one read must give message 20, so neither old messages nor old positions may
  // survive.
  for (UInt32 n = 10; n < 13; ++n) {
    const MIDIPacket packet = Packet(n);
    ASSERT_EQ(queue.WriteMidiPacket(&packet), noErr);
  }
  for (const bool clear : {false, true}) {
    queue.FlushQueue(clear);
    EXPECT_TRUE(queue.IsQueueEmpty());
    EXPECT_FALSE(queue.ReadMidiPacket(&out)) << "flush " << clear;
    const MIDIPacket packet = Packet(20);
    ASSERT_EQ(queue.WriteMidiPacket(&packet), noErr);
    ASSERT_TRUE(queue.ReadMidiPacket(&out));
    EXPECT_TRUE(IsPacket(out, 20));
  }
}

TEST(MIDIQueueTest, WhileSetUpRefusesWritesAndReadsNothing) {
  CMIDIQueue midi;
  CVSTMidiEventQueue events;
  ASSERT_EQ(midi.Initialize(4), noErr);
  ASSERT_EQ(events.Initialize(4), noErr);
  const MIDIPacket packet = Packet(1);
  const VstMidiEvent event = Event(1);
  // One message goes in before the locks are taken. The failed reads below are thus due to the
  // lock and not to an empty queue, and the final counts of 1 show that the refused writes added
  // nothing and the refused reads took nothing.
  ASSERT_EQ(midi.WriteMidiPacket(&packet), noErr);
  ASSERT_EQ(events.WriteMidiPacket(&event), noErr);
  // Held by this same thread to the end of the test, so the calls below must return at once
  // instead of waiting for the lock. The two rings report it with different codes.
  CLockable::LockGuard midiLock(midi);
  CLockable::LockGuard eventLock(events);
  EXPECT_EQ(midi.WriteMidiPacket(&packet), kResultQueueBusy);
  EXPECT_EQ(events.WriteMidiPacket(&event), kResultLockedSkipped);
  MIDIPacket outPacket{};
  VstMidiEvent outEvent{};
  EXPECT_FALSE(midi.ReadMidiPacket(&outPacket));
  EXPECT_FALSE(events.ReadMidiPacket(&outEvent));
  EXPECT_EQ(midi.GetNumOfMsgWaiting(), 1);
  EXPECT_EQ(events.GetNumOfMsgWaiting(), 1);
}

TEST(VSTMidiEventQueueTest, SlotsStartFreshAndTheCurrentSlotIsTheOneWrittenLast) {
  EXPECT_EQ(CVSTMidiEventQueue::InitializeVstMidiEvent(nullptr), kResultMissingObject);

  CVSTMidiEventQueue none;
  ASSERT_EQ(none.Initialize(0), noErr);
  const VstMidiEvent event = Event(3);
  EXPECT_EQ(none.WriteMidiPacket(&event), kResultQueueNoSlotOrMessage);
  VstMidiEvent out{};
  EXPECT_FALSE(none.ReadMidiPacket(&out));
  EXPECT_EQ(none.GetCurrentMidiEvent(), nullptr);
  // With no slots there is nothing to clear, and the call must still return normally.
  none.FlushQueue(true);

  constexpr UInt32 kCapacity = 3;
  CVSTMidiEventQueue queue;
  ASSERT_EQ(queue.Initialize(kCapacity), noErr);
  // Right after set-up the next slot is the first of the ring, so this pointer serves as the base
  // of the slot array in all the checks below.
  VstMidiEvent* const first = queue.GetNextMidiEvent();
  // The current slot is the one before the next, wrapping round at the start: with three slots and
  // nothing written it is slot 2.
  EXPECT_EQ(queue.GetCurrentMidiEvent(), first + kCapacity - 1) << "one slot before the first";
  for (UInt32 i = 0; i < kCapacity; ++i) {
    EXPECT_EQ(first[i].type, kVstMidiType);
    EXPECT_EQ(first[i].byteSize, 24);
    EXPECT_EQ(first[i].noteLength, 0);
  }
  EXPECT_EQ(queue.WriteMidiPacket(nullptr), kResultQueueNoSlotOrMessage);

  VstMidiEvent odd{};  // any contents are taken
  odd.type = 77;
  ASSERT_EQ(queue.WriteMidiPacket(&odd), noErr);
  EXPECT_EQ(queue.GetCurrentMidiEvent(), first);
  EXPECT_EQ(queue.GetCurrentMidiEvent()->type, 77);
  // The odd event sits in slot 0, so events 1, 2 and 3 land in slots 1, 2 and 0. The last one
  // overwrites the odd event, which is then the oldest.
  for (UInt32 n = 1; n <= kCapacity; ++n) {
    const VstMidiEvent next = Event(n);
    ASSERT_EQ(queue.WriteMidiPacket(&next), noErr);
    EXPECT_TRUE(IsEvent(*queue.GetCurrentMidiEvent(), n));
  }
  EXPECT_EQ(queue.GetCurrentMidiEvent(), first) << "wrapped";
  for (UInt32 n = 1; n <= kCapacity; ++n) {
    ASSERT_TRUE(queue.ReadMidiPacket(&out));
    EXPECT_TRUE(IsEvent(out, n)) << "the oldest was lost, the rest in order";
  }
  EXPECT_FALSE(queue.ReadMidiPacket(&out));
  EXPECT_FALSE(queue.ReadMidiPacket(nullptr));

  // Without clearing, only the positions go back to the start; slot 0 still holds event 3.
  queue.FlushQueue(false);
  EXPECT_TRUE(IsEvent(first[0], kCapacity)) << "the old contents stay";
  EXPECT_EQ(queue.GetCurrentMidiEvent(), first + kCapacity - 1);
  ASSERT_EQ(queue.WriteMidiPacket(&event), noErr);
  EXPECT_EQ(queue.GetCurrentMidiEvent(), first) << "the next write lands on the first slot";
  // Slot 0 holds Event(3) again at this point, so a noteLength of 0 afterwards can only come from
  // the clearing, which also restores the type.
  queue.FlushQueue(true);
  EXPECT_EQ(first[0].noteLength, 0);
  EXPECT_EQ(first[0].type, kVstMidiType);
  EXPECT_FALSE(queue.ReadMidiPacket(&out));
}

TEST(MIDIQueueTest, WritesAndReadsAllocateNothing) {
  CMIDIQueue midi;
  CVSTMidiEventQueue events;
  ASSERT_EQ(midi.Initialize(8), noErr);
  ASSERT_EQ(events.Initialize(8), noErr);
  // Reset once both rings are set up, so that only the writes and reads count. The counting is
  // armed inside the worker, after the thread has been started.
  ResetCountedAllocations();
  std::thread worker([&] {
    const CountAllocationsHere armed;
    // Twenty messages through eight slots, each read straight after its write, take the positions
    // past the end of the ring twice.
    for (UInt32 n = 0; n < 20; ++n) {
      const MIDIPacket packet = Packet(n);
      const VstMidiEvent event = Event(n);
      midi.WriteMidiPacket(&packet);
      events.WriteMidiPacket(&event);
      MIDIPacket outPacket;
      VstMidiEvent outEvent;
      midi.ReadMidiPacket(&outPacket);
      events.ReadMidiPacket(&outEvent);
    }
  });
  worker.join();
  EXPECT_EQ(CountedAllocations(), 0);
}

// Threads at once. Writers either wait for room (nothing may be lost) or write on regardless (the oldest
// go, but what is read stays in order, whole and single).
namespace {

constexpr UInt32 kStressCapacity = 256;

struct StressCase {
  const char* name;
  int writers;
  bool waitForRoom;
  UInt32 messages;
  UInt32 run = 0;  // the event ring read in runs of up to that many (ReadMidiPackets); 0: one by one
};

void PrintTo(const StressCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

// The calling thread is the one reader, while each writer runs on a thread of its own. inMake
// builds message n, inNumber gets n back from a received message, and inCheck compares that
// message with a fresh one.
template <class Queue, class Message>
void RunStress(Queue& ioQueue, const StressCase& inCase, Message (*inMake)(UInt32),
               UInt32 (*inNumber)(const Message&), bool (*inCheck)(const Message&, UInt32)) {
  ASSERT_EQ(ioQueue.Initialize(kStressCapacity), noErr);
  const UInt32 perWriter = inCase.messages / inCase.writers;
  std::atomic<int> writing{inCase.writers};
  std::atomic<int> writeFaults{0};
  // Nothing from here to the joins may leave the function early: destroying a thread that is still
  // joinable ends the program. Faults are therefore counted and checked after the joins.
  std::vector<std::thread> writers;
  for (int w = 0; w < inCase.writers; ++w) {
    writers.emplace_back([&, w] {
      for (UInt32 i = 0; i < perWriter; ++i) {
        // Writer w numbers its messages w, w + writers, w + 2 x writers, ...
        const UInt32 n = i * inCase.writers + w;
        // Several writers can pass this check together, so room is kept for one message from each.
        // With two writers the limit is 254: both may see 253 waiting and write, which makes 255
        // and still fits in 256.
        if (inCase.waitForRoom) {
          while (ioQueue.GetNumOfMsgWaiting() >= SInt16(kStressCapacity - inCase.writers))
            std::this_thread::yield();
        }
        const Message message = inMake(n);
        if (ioQueue.WriteMidiPacket(&message) != noErr) writeFaults.fetch_add(1);
      }
      writing.fetch_sub(1);
    });
  }
  // The number each writer's previous message had: before the first, its own number less the step.
  std::vector<SInt64> last;
  // With two writers these are -2 and -1, which makes 0 and 1 the first numbers expected; hence
  // the signed type.
  for (int w = 0; w < inCase.writers; ++w) last.push_back(w - inCase.writers);
  UInt32 received = 0;
  UInt32 faults = 0;
  std::vector<Message> run(std::max<UInt32>(inCase.run, 1));
  for (;;) {
    // Must be read before the queue is. If it were read after an empty read, a writer could add
    // its last message and finish in between, and the loop would end with that message unread.
    const bool done = writing.load() == 0;
    UInt32 count = 0;
    // Compiled for events only, so a packet case must leave run at 0 or nothing would be read.
    if constexpr (std::is_same_v<Message, VstMidiEvent>) {
      if (inCase.run > 0) count = ioQueue.ReadMidiPackets(run.data(), inCase.run);
    }
    if (inCase.run == 0 && ioQueue.ReadMidiPacket(&run[0])) count = 1;
    if (count == 0) {
      if (done) break;
      std::this_thread::yield();
      continue;
    }
    for (UInt32 index = 0; index < count; ++index) {
      const Message& message = run[index];
      const UInt32 n = inNumber(message);
      const int w = static_cast<int>(n % inCase.writers);
      // Order is judged per writer, because two writers' messages may interleave freely. A number
      // not above the last one is a repeat or out of order; a gap is allowed here, as overwriting
      // causes gaps.
      if (!inCheck(message, n) || SInt64(n) <= last[w]) ++faults;
      // When writers wait for room the step must be exact: after 3, writer 1 of two must bring 5,
      // and 7 means a loss.
      if (inCase.waitForRoom && SInt64(n) != last[w] + inCase.writers) ++faults;
      last[w] = n;
      ++received;
    }
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(writeFaults.load(), 0);
  EXPECT_EQ(faults, 0u) << "torn, doubled, out of order or (waiting for room) lost";
  // The step check can't see messages missing at the very end, so the total is compared as well.
  // When overwriting, the number received depends on timing and is not checked.
  if (inCase.waitForRoom) {
    EXPECT_EQ(received, perWriter * inCase.writers);
  }
}

UInt32 PacketNumber(const MIDIPacket& inPacket) { return static_cast<UInt32>(inPacket.timeStamp); }
UInt32 EventNumber(const VstMidiEvent& inEvent) { return static_cast<UInt32>(inEvent.noteLength); }

// Two fixtures, so that each ring gets its own list of cases: the two-writer cases go to the event
// ring alone.
class PacketQueueStressTest : public ::testing::TestWithParam<StressCase> {};
class EventQueueStressTest : public ::testing::TestWithParam<StressCase> {};

const StressCase kOneWriter[] = {{"OneWriterWaitingForRoom", 1, true, 1000000},
                                 {"OneWriterOverwriting", 1, false, 200000}};
// The plug-in's input queue: the MIDI thread and the main thread.
const StressCase kTwoWriters[] = {{"TwoWritersWaitingForRoom", 2, true, 1000000},
                                  {"TwoWritersOverwriting", 2, false, 200000},
                                  {"TwoWritersWaitingForRoomReadInRuns", 2, true, 1000000, 64},
                                  {"TwoWritersOverwritingReadInRuns", 2, false, 200000, 64}};

// GoogleTest makes these part of the test names, so they must be unique within a list and hold no
// spaces or punctuation.
std::string StressName(const ::testing::TestParamInfo<StressCase>& inInfo) { return inInfo.param.name; }

}  // namespace

TEST_P(PacketQueueStressTest, NoPacketTornDoubledOrLost) {
  CMIDIQueue queue;
  RunStress<CMIDIQueue, MIDIPacket>(queue, GetParam(), Packet, PacketNumber, IsPacket);
}

TEST_P(EventQueueStressTest, NoEventTornDoubledOrLost) {
  CVSTMidiEventQueue queue;
  RunStress<CVSTMidiEventQueue, VstMidiEvent>(queue, GetParam(), Event, EventNumber, IsEvent);
}

INSTANTIATE_TEST_SUITE_P(Threads, PacketQueueStressTest, ::testing::ValuesIn(kOneWriter), StressName);
INSTANTIATE_TEST_SUITE_P(Threads, EventQueueStressTest, ::testing::ValuesIn(kOneWriter), StressName);
// The event suite is instantiated twice, which needs a different prefix each time.
INSTANTIATE_TEST_SUITE_P(TwoWriters, EventQueueStressTest, ::testing::ValuesIn(kTwoWriters), StressName);

TEST(MIDIPacketKindsTest, TheFirstByteSortsAPacket) {
  struct Row {
    Byte first;
    UInt16 length;
    bool voice, common, realTime;
  };
  // The rows sit on the edges of the status ranges: 0x80 to 0xEF is channel voice, 0xF0 to 0xF7
  // system common, 0xF8 to 0xFF real time. At most one kind holds for a packet, and none for a
  // length of 0.
  const Row rows[] = {
      {0x7F, 1, false, false, false},  // running data, no status
      {0x80, 3, true, false, false},   {0x9F, 3, true, false, false}, {0xEF, 3, true, false, false},
      {0xF0, 5, false, true, false},   {0xF7, 1, false, true, false}, {0xF8, 1, false, false, true},
      {0xFF, 1, false, false, true},
      {0x90, 0, false, false, false},  // empty: whatever its stale first byte
      {0xF8, 0, false, false, false},
  };
  for (const Row& row : rows) {
    MIDIPacket packet{};
    packet.length = row.length;
    packet.data[0] = row.first;
    EXPECT_EQ(MIDIPacketIsChannelVoice(&packet), row.voice) << std::hex << int(row.first) << " " << row.length;
    EXPECT_EQ(MIDIPacketIsSystemCommon(&packet), row.common) << std::hex << int(row.first) << " " << row.length;
    EXPECT_EQ(MIDIPacketIsSystemRealTime(&packet), row.realTime) << std::hex << int(row.first) << " " << row.length;
  }
  // A null packet is of no kind, and asking must not read through it.
  EXPECT_FALSE(MIDIPacketIsChannelVoice(nullptr));
  EXPECT_FALSE(MIDIPacketIsSystemCommon(nullptr));
  EXPECT_FALSE(MIDIPacketIsSystemRealTime(nullptr));
}
