// The simulated S-760 from several threads at once: remote mode switched over its MIDI peer (taken on the
// peer's handler thread, echoed back to the client's thread) while SCSI commands arrive on other threads and
// the test stores and reads slots; what it took is whole and in order, and the mode it ends in is the last
// one sent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/MIDIServices.h"
#include "SCSI/Sim/SCSISimS760.h"
#include "System/MacErrors.h"

namespace {

using Bytes = std::vector<UInt8>;
using namespace std::chrono_literals;

// The remote-mode data set: 00 01 switches it on, 00 00 off.
Bytes RemoteMode(bool inOn) {
  return {0xF0, 0x41, 0x10, 0x34, 0x12, 0x01, 0x00, 0x00, 0x08, 0x00, UInt8(inOn ? 1 : 0), UInt8(inOn ? 0x76 : 0x77),
          0xF7};
}

// The echoes the client's input port received.
struct Echoes {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Bytes> messages;
  static void Read(const MIDIPacketList* inList, void* inSelf, void*) {
    auto* self = static_cast<Echoes*>(inSelf);
    std::lock_guard lock(self->mutex);
    const MIDIPacket* packet = &inList->packet[0];
    for (UInt32 i = 0; i < inList->numPackets; ++i, packet = MIDIPacketNext(packet))
      self->messages.emplace_back(packet->data, packet->data + packet->length);
    self->changed.notify_all();
  }
  bool Wait(size_t inCount) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return messages.size() >= inCount; });
  }
};

// One six-byte command straight to the target, as the layer's driver hands it over: its status.
UInt8 Command(SCSISimTarget& ioTarget, std::vector<UInt8> inCDB, std::vector<UInt8>* ioData = nullptr, bool inOut = false) {
  sg_io_hdr_t header = {};
  header.interface_id = 'S';
  header.cmdp = inCDB.data();
  header.cmd_len = UInt8(inCDB.size());
  header.dxfer_direction = ioData == nullptr ? SG_DXFER_NONE : inOut ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV;
  header.dxferp = ioData == nullptr ? nullptr : ioData->data();
  header.dxfer_len = ioData == nullptr ? 0 : unsigned(ioData->size());
  UInt8 sense[32] = {};
  header.sbp = sense;
  header.mx_sb_len = sizeof(sense);
  EXPECT_EQ(ioTarget.Execute(&header), 0);
  return header.status;
}

class S760SimThreadsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(MIDILayer::ResetForTests());
    MIDILayer::Configure({.sequencer = false});
  }
  void TearDown() override { MIDILayer::Shutdown(); }
};

TEST_F(S760SimThreadsTest, RemoteModeOverMIDIWhileCommandsAndSlotsChangeOnOtherThreads) {
  auto sampler = std::make_shared<SCSISimS760>(S760SimOptions{.freeSegments = 100});
  MIDIClientRef client = 0;
  ASSERT_EQ(MIDIClientCreate(CFSTR("Threads"), nullptr, nullptr, &client), noErr);
  MIDIPortRef out = 0, in = 0;
  Echoes echoes;
  ASSERT_EQ(MIDIOutputPortCreate(client, CFSTR("Out"), &out), noErr);
  ASSERT_EQ(MIDIInputPortCreate(client, CFSTR("In"), Echoes::Read, &echoes, &in), noErr);
  ASSERT_EQ(MIDIPortConnectSource(in, sampler->Peer().Source(), nullptr), noErr);

  constexpr int kSwitches = 200;
  std::atomic<bool> switching{true};
  // The switches, on and off in turn, each sent as a packet list of its own; the last one on.
  std::thread midi([&] {
    for (int i = 0; i < kSwitches; ++i) {
      alignas(8) Byte buffer[256] = {};
      auto* list = reinterpret_cast<MIDIPacketList*>(buffer);
      const Bytes message = RemoteMode(i % 2 == 1);
      MIDIPacketListAdd(list, sizeof(buffer), MIDIPacketListInit(list), 0, message.size(), message.data());
      EXPECT_EQ(MIDISend(out, sampler->Peer().Destination(), list), noErr);
    }
    switching = false;
  });
  // Commands meanwhile: TEST UNIT READY and header reads answer GOOD in remote mode, CHECK CONDITION outside.
  std::vector<std::thread> commands;
  for (int t = 0; t < 2; ++t) {
    commands.emplace_back([&, t] {
      while (switching) {
        std::vector<UInt8> header(SCSISimS760::kHeaderBytes);
        const UInt8 status = t == 0 ? Command(*sampler, {0x00, 0, 0, 0, 0, 0})
                                    : Command(*sampler, {0x08, 1, 0, 2, 0, UInt8(header.size())}, &header);
        EXPECT_TRUE(status == 0x00 || status == 0x02) << int(status);
      }
    });
  }
  // And the test's own calls on slots.
  S760SimSample sample{.name = "THREADS", .samples = std::vector<SInt16>(100, 7)};
  for (int i = 0; switching; ++i) {
    sampler->Store(UInt32(i % 4), sample);
    EXPECT_EQ(sampler->Samples(UInt32(i % 4)).size(), SCSISimS760::kSegmentFrames);
    sampler->SetAnswerRemote(true);
  }
  midi.join();
  for (auto& thread : commands) thread.join();

  ASSERT_TRUE(echoes.Wait(kSwitches)) << "echoes: " << echoes.messages.size();
  EXPECT_EQ(sampler->MIDIReceived().size(), size_t(kSwitches));
  {
    std::lock_guard lock(echoes.mutex);
    for (int i = 0; i < kSwitches; ++i) EXPECT_EQ(echoes.messages[size_t(i)], RemoteMode(i % 2 == 1)) << i;
  }
  EXPECT_TRUE(sampler->InRemoteMode());
  EXPECT_EQ(Command(*sampler, {0x00, 0, 0, 0, 0, 0}), 0x00);
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

}  // namespace
