// The sequencer backend through a scripted sequencer: the client and its announce port, our ports and
// their subscriptions, the endpoint lists, names and IDs, announcements, delivery (and what never reaches
// a read procedure), sends and the error table, and the sequencer failing under the handle.
#include <atomic>
#include <cerrno>

#include "FakeSequencer.h"
#include "MIDITestSupport.h"
#include "Support/AllocationCounter.h"

namespace tph::test {
namespace {

constexpr unsigned int kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

struct NotifyCounter {
  std::atomic<int> setupChanged{0};
  static void Notify(const MIDINotification* inMessage, void* inSelf) {
    if (inMessage->messageID == kMIDIMsgSetupChanged) ++static_cast<NotifyCounter*>(inSelf)->setupChanged;
  }
};

class SequencerTest : public MIDIFixture {
protected:
  void SetUp() override {
    MIDIFixture::SetUp();
    MIDILayer::Configure({.sequencer = true});
    MIDITest::InstallSequencer(mWorld->Opener());
  }
  void TearDown() override {
    MIDIFixture::TearDown();
    EXPECT_EQ(mWorld->OpenHandles(), 0u);
  }
  // Our handle's client number (the last one opened).
  int Ours() { return mWorld->OurClients().back(); }
  // A note-on event of the channel, key and velocity.
  static snd_seq_event_t NoteOn(int inChannel, int inKey, int inVelocity) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_noteon(&event, inChannel, inKey, inVelocity);
    return event;
  }
  static snd_seq_event_t Of(snd_seq_event_type_t inType) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    event.type = inType;
    return event;
  }

  std::shared_ptr<FakeSeqWorld> mWorld = std::make_shared<FakeSeqWorld>();
};

// The client: its name cut for the sequencer, a hidden port subscribed to System:Announce.
TEST_F(SequencerTest, ClientIsNamedAndHearsAnnouncements) {
  MIDIClientRef client = 0;
  const std::string longName = std::string(62, 'a') + "\xC3\xA9" + "tail";  // é across byte 63
  CFStringRef name = CFStringCreateWithCString(nullptr, longName.c_str(), kCFStringEncodingUTF8);
  ASSERT_EQ(MIDIClientCreate(name, nullptr, nullptr, &client), noErr);
  CFRelease(name);
  const FakeSeqWorld::Client ours = mWorld->Clients().at(Ours());
  EXPECT_EQ(ours.name, std::string(62, 'a'));
  ASSERT_EQ(ours.ports.size(), 1u);
  EXPECT_EQ(ours.ports.begin()->second.caps, unsigned(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT));
  EXPECT_TRUE(mWorld->Subscribed(SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE, Ours()));
  EXPECT_EQ(MIDIClientDispose(client), noErr);
  EXPECT_EQ(mWorld->OpenHandles(), 0u);
}

// No sequencer node or no access: one diagnostic naming the node and the group, the client on the
// loopback alone, answering 0.
TEST_F(SequencerTest, MissingSequencerLeavesTheLoopback) {
  for (const int error : {-ENOENT, -EACCES}) {
    SCOPED_TRACE(error);
    ASSERT_TRUE(MIDILayer::ResetForTests());
    MIDILayer::Configure({.sequencer = true});
    MIDITest::InstallSequencer(mWorld->Opener());
    mWorld->openError = error;
    auto peer = MIDILoopbackPeer::Create({.endpointName = "Peer"});
    testing::internal::CaptureStderr();
    const MIDIClientRef first = NewClient();
    const MIDIClientRef second = NewClient();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(said.find("/dev/snd/seq"), std::string::npos) << said;
    EXPECT_NE(said.find("audio"), std::string::npos) << said;
    EXPECT_EQ(said.find("/dev/snd/seq"), said.rfind("/dev/snd/seq")) << "said once: " << said;
    EXPECT_EQ(MIDIGetNumberOfSources(), 1u);
    EXPECT_EQ(MIDIGetSource(0), peer->Source());
    MIDIPortRef port = 0;
    EXPECT_EQ(MIDIOutputPortCreate(first, CFSTR("Output port"), &port), noErr);
    EXPECT_EQ(MIDIClientDispose(first), noErr);
    EXPECT_EQ(MIDIClientDispose(second), noErr);
    peer->Remove();
  }
  mWorld->openError = 0;
}

TEST_F(SequencerTest, PortsAreHiddenFromOtherClients) {
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  const FakeSeqWorld::Client ours = mWorld->Clients().at(Ours());
  ASSERT_EQ(ours.ports.size(), 3u);  // the announce port, then ours
  const FakeSeqWorld::Port& in = ours.ports.at(1);
  const FakeSeqWorld::Port& out = ours.ports.at(2);
  EXPECT_EQ(in.caps, unsigned(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT));
  EXPECT_EQ(out.caps, unsigned(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_NO_EXPORT));
  EXPECT_EQ(in.type, unsigned(SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION));
  EXPECT_EQ(in.name, "Input port");
  EXPECT_EQ(MIDIPortDispose(input), noErr);
  EXPECT_EQ(MIDIPortDispose(output), noErr);
  EXPECT_EQ(mWorld->Clients().at(Ours()).ports.size(), 1u);
}

// The lists from a listing of clients and ports: which ports are endpoints, their order, names, entities,
// devices and IDs.
TEST_F(SequencerTest, EndpointsDevicesAndIDsFollowTheListing) {
  const int through = mWorld->AddClient("Midi Through", true, 14);
  mWorld->AddPort(through, 0, "Midi Through Port-0", kReadable | kWritable);
  const int card = mWorld->AddClient("UM-ONE", true, 24);
  mWorld->AddPort(card, 0, "UM-ONE MIDI 1", kReadable | kWritable);
  mWorld->AddPort(card, 1, "Hidden", kReadable | kWritable | SND_SEQ_PORT_CAP_NO_EXPORT);
  mWorld->AddPort(card, 2, "Read only", SND_SEQ_PORT_CAP_READ);  // no SUBS_READ: no source
  const int synth = mWorld->AddClient("Synth", false, 130);
  mWorld->AddPort(synth, 3, "In", kWritable);
  mWorld->AddPort(synth, 1, "In", kWritable);  // the same names twice
  mWorld->AddPort(SND_SEQ_CLIENT_SYSTEM, 1, "Announce", kReadable);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Peer"});
  const MIDIClientRef client = NewClient();

  struct Expected {
    std::string name, device;
    SInt32 id;
  };
  const std::vector<Expected> sources = {
      {"Midi Through Port-0", "Midi Through", MIDITest::AlsaUniqueID("Midi Through", "Midi Through Port-0", 1)},
      {"UM-ONE MIDI 1", "UM-ONE", MIDITest::AlsaUniqueID("UM-ONE", "UM-ONE MIDI 1", 1)},
      {"Peer", "", 0}};
  const std::vector<Expected> destinations = {
      {"Midi Through Port-0", "Midi Through", MIDITest::AlsaUniqueID("Midi Through", "Midi Through Port-0", 1)},
      {"UM-ONE MIDI 1", "UM-ONE", MIDITest::AlsaUniqueID("UM-ONE", "UM-ONE MIDI 1", 1)},
      {"In", "", MIDITest::AlsaUniqueID("Synth", "In", 1)},  // port 1 before port 3
      {"In", "", MIDITest::AlsaUniqueID("Synth", "In", 2)},
      {"Peer", "", 0}};
  auto check = [](const std::vector<Expected>& inExpected, ItemCount inCount, MIDIEndpointRef (*inItem)(ItemCount)) {
    ASSERT_EQ(inCount, inExpected.size());
    for (size_t i = 0; i < inExpected.size(); ++i) {
      SCOPED_TRACE(i);
      const MIDIEndpointRef endpoint = inItem(static_cast<ItemCount>(i));
      EXPECT_EQ(NameOf(endpoint), inExpected[i].name);
      if (inExpected[i].id != 0) {
        EXPECT_EQ(UniqueIDOf(endpoint), inExpected[i].id);
      }
      MIDIEntityRef entity = 0;
      const OSStatus status = MIDIEndpointGetEntity(endpoint, &entity);
      if (inExpected[i].device.empty()) {
        EXPECT_EQ(status, kMIDIObjectNotFound);
        continue;
      }
      ASSERT_EQ(status, noErr);
      MIDIDeviceRef device = 0;
      ASSERT_EQ(MIDIEntityGetDevice(entity, &device), noErr);
      EXPECT_EQ(NameOf(device), inExpected[i].device);
    }
  };
  check(sources, MIDIGetNumberOfSources(), MIDIGetSource);
  check(destinations, MIDIGetNumberOfDestinations(), MIDIGetDestination);
  EXPECT_EQ(MIDIGetSource(3), 0u);
  ASSERT_EQ(MIDIGetNumberOfDevices(), 2u);
  EXPECT_EQ(NameOf(MIDIGetDevice(0)), "Midi Through");
  EXPECT_EQ(NameOf(MIDIGetDevice(1)), "UM-ONE");
  // Both directions of a kernel port share one entity.
  MIDIEntityRef fromSource = 0, fromDestination = 0;
  ASSERT_EQ(MIDIEndpointGetEntity(MIDIGetSource(1), &fromSource), noErr);
  ASSERT_EQ(MIDIEndpointGetEntity(MIDIGetDestination(1), &fromDestination), noErr);
  EXPECT_EQ(fromSource, fromDestination);
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// Two identical interfaces: their endpoints and devices tell apart by "/2" in what their IDs are made of.
TEST_F(SequencerTest, TwoIdenticalInterfacesHaveTheirOwnIDs) {
  for (const int number : {24, 28}) {
    mWorld->AddClient("UM-ONE", true, number);
    mWorld->AddPort(number, 0, "UM-ONE MIDI 1", kReadable);
  }
  const MIDIClientRef client = NewClient();
  ASSERT_EQ(MIDIGetNumberOfSources(), 2u);
  EXPECT_EQ(UniqueIDOf(MIDIGetSource(0)), MIDITest::AlsaUniqueID("UM-ONE", "UM-ONE MIDI 1", 1));
  EXPECT_EQ(UniqueIDOf(MIDIGetSource(1)), MIDITest::AlsaUniqueID("UM-ONE", "UM-ONE MIDI 1", 2));
  ASSERT_EQ(MIDIGetNumberOfDevices(), 2u);
  EXPECT_NE(MIDIGetDevice(0), MIDIGetDevice(1));
  EXPECT_NE(UniqueIDOf(MIDIGetDevice(0)), UniqueIDOf(MIDIGetDevice(1)));
  EXPECT_EQ(NameOf(MIDIGetDevice(1)), "UM-ONE");
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// Names of other clients that the sequencer stores as bytes: made valid UTF-8 and at most 63 bytes.
TEST_F(SequencerTest, ForeignNamesBecomeValidText) {
  const int other = mWorld->AddClient("Bad\xFF\xFEName", false, 140);
  mWorld->AddPort(other, 0, std::string(80, 'p'), kReadable);
  const MIDIClientRef client = NewClient();
  ASSERT_EQ(MIDIGetNumberOfSources(), 1u);
  const MIDIEndpointRef source = MIDIGetSource(0);
  OSStatus status = 0;
  EXPECT_EQ(NameOf(source, &status), std::string(63, 'p'));
  EXPECT_EQ(status, noErr);
  EXPECT_EQ(UniqueIDOf(source), MIDITest::AlsaUniqueID("Bad\xEF\xBF\xBD\xEF\xBF\xBDName", std::string(63, 'p'), 1));
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// Announcements: the lists again, the notify procedure once; a gone port's handle answers as gone.
TEST_F(SequencerTest, AnnouncementsRefreshTheLists) {
  const int card = mWorld->AddClient("Card", true, 20);
  mWorld->AddPort(card, 0, "Out", kReadable);
  NotifyCounter counter;
  const MIDIClientRef client = NewClient(NotifyCounter::Notify, &counter);
  ASSERT_EQ(MIDIGetNumberOfSources(), 1u);
  const MIDIEndpointRef first = MIDIGetSource(0);
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  ASSERT_EQ(MIDIPortConnectSource(input, first, nullptr), noErr);

  mWorld->AddPort(card, 1, "Second", kReadable);
  for (int i = 0; i < 500 && counter.setupChanged < 1; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(MIDITest::WaitIdle(2s));
  EXPECT_EQ(counter.setupChanged, 1);
  ASSERT_EQ(MIDIGetNumberOfSources(), 2u);
  EXPECT_EQ(MIDIGetSource(0), first);  // kept its handle
  EXPECT_EQ(NameOf(MIDIGetSource(1)), "Second");

  mWorld->RemovePort(card, 0);
  for (int i = 0; i < 500 && counter.setupChanged < 2; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(MIDITest::WaitIdle(2s));
  EXPECT_EQ(counter.setupChanged, 2);
  ASSERT_EQ(MIDIGetNumberOfSources(), 1u);
  OSStatus status = noErr;
  NameOf(first, &status);
  EXPECT_EQ(status, kMIDIObjectNotFound);
  EXPECT_EQ(MIDIPortConnectSource(input, first, nullptr), kMIDIUnknownEndpoint);
  EXPECT_EQ(MIDIPortDisconnectSource(input, first), noErr);  // the connection was ours to end
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// Delivery: what a connected source sends reaches the read procedure, one message per packet and SysEx
// as delivered; another client writing straight to our port, and events the layer does not carry, never.
TEST_F(SequencerTest, ConnectedSourcesReachTheReadProcedure) {
  const int card = mWorld->AddClient("Card", true, 20);
  mWorld->AddPort(card, 0, "Out", kReadable);
  const int intruder = mWorld->AddClient("Other", false, 150);
  mWorld->AddPort(intruder, 0, "Out", kReadable);
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  int cookie = 0;
  ASSERT_EQ(MIDIPortConnectSource(input, MIDIGetSource(0), &cookie), noErr);
  EXPECT_TRUE(mWorld->Subscribed(card, 0, Ours()));
  EXPECT_EQ(MIDIPortConnectSource(input, MIDIGetSource(0), &cookie), noErr);  // the refCon again

  mWorld->WriteTo(Ours(), 1, intruder, 0, NoteOn(0, 1, 1));
  mWorld->Emit(card, 0, NoteOn(2, 60, 100));
  mWorld->Emit(card, 0, Of(SND_SEQ_EVENT_CLOCK));
  mWorld->Emit(card, 0, Of(SND_SEQ_EVENT_ECHO));  // not MIDI
  const Bytes sysex = SysEx(300);
  mWorld->Emit(card, 0, Of(SND_SEQ_EVENT_SYSEX), sysex);
  ASSERT_TRUE(recorder.WaitPackets(4));
  std::this_thread::sleep_for(20ms);
  const std::vector<Received> packets = recorder.Packets();
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[0].data, (Bytes{0x92, 60, 100}));
  EXPECT_EQ(packets[1].data, (Bytes{0xF8}));
  EXPECT_EQ(packets[2].data, Bytes(sysex.begin(), sysex.begin() + 256));
  EXPECT_EQ(packets[3].data, Bytes(sysex.begin() + 256, sysex.end()));
  EXPECT_EQ(packets[0].connRefCon, &cookie);
  EXPECT_EQ(packets[0].readRefCon, &recorder);

  EXPECT_EQ(MIDIPortDisconnectSource(input, MIDIGetSource(0)), noErr);
  EXPECT_FALSE(mWorld->Subscribed(card, 0, Ours()));
  EXPECT_EQ(MIDIPortDisconnectSource(input, MIDIGetSource(0)), kMIDINoConnection);
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// The sequencer's refusals of a subscription as the layer's codes.
TEST_F(SequencerTest, RefusedConnectionsGiveTheirCodes) {
  const int card = mWorld->AddClient("Card", true, 20);
  mWorld->AddPort(card, 0, "Out", kReadable);
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const struct {
    int error;
    OSStatus code;
  } cases[] = {{-EPERM, kMIDINotPermitted}, {-EACCES, kMIDINotPermitted}, {-ENOENT, kMIDIUnknownEndpoint},
               {-ENXIO, kMIDIUnknownEndpoint}, {-EINVAL, kMIDIUnknownEndpoint}, {-ENOMEM, kMIDIMessageSendErr}};
  for (const auto& item : cases) {
    SCOPED_TRACE(item.error);
    mWorld->connectErrors.push_back(item.error);
    EXPECT_EQ(MIDIPortConnectSource(input, MIDIGetSource(0), nullptr), item.code);
    EXPECT_EQ(MIDIPortDisconnectSource(input, MIDIGetSource(0)), kMIDINoConnection);
  }
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// Sends: our port as the source, the destination's address, direct; a message split over packets still
// forms; SysEx in events of at most 256 bytes; the output's errors as the layer's codes.
TEST_F(SequencerTest, SendsGoOutAsEvents) {
  const int synth = mWorld->AddClient("Synth", false, 130);
  mWorld->AddPort(synth, 0, "In", kWritable);
  const MIDIClientRef client = NewClient();
  const MIDIPortRef output = NewOutput(client);
  const MIDIEndpointRef destination = MIDIGetDestination(0);
  PacketListBuffer buffer;
  FillList(buffer, {{0x90, 60}, {0xF8, 100}, {0x80, 60, 0}});  // a clock inside the note-on
  ASSERT_EQ(MIDISend(output, destination, buffer.List()), noErr);
  const Bytes sysex = SysEx(600);
  for (size_t at = 0; at < sysex.size(); at += 200) {
    FillList(buffer, {Bytes(sysex.begin() + at, sysex.begin() + std::min(at + 200, sysex.size()))});
    ASSERT_EQ(MIDISend(output, destination, buffer.List()), noErr);
  }
  const std::vector<FakeSeqWorld::Output> outputs = mWorld->Outputs();
  ASSERT_GE(outputs.size(), 3u);
  EXPECT_EQ(outputs[0].event.type, SND_SEQ_EVENT_CLOCK);  // the clock byte is whole at once
  EXPECT_EQ(outputs[1].event.type, SND_SEQ_EVENT_NOTEON);
  EXPECT_EQ(outputs[1].event.source.port, 1);  // our output port (after the announce port)
  EXPECT_EQ(outputs[1].event.queue, SND_SEQ_QUEUE_DIRECT);
  size_t sysexBytes = 0;
  for (const FakeSeqWorld::Output& sent : outputs) {
    if (sent.event.type != SND_SEQ_EVENT_SYSEX) continue;
    EXPECT_LE(sent.bytes.size(), 256u);
    sysexBytes += sent.bytes.size();
  }
  EXPECT_EQ(sysexBytes, sysex.size());
  Bytes expected = {0xF8, 0x90, 60, 100, 0x80, 60, 0};
  expected.insert(expected.end(), sysex.begin(), sysex.end());
  EXPECT_EQ(mWorld->OutputBytesTo(synth, 0), expected);

  const struct {
    std::vector<int> errors;
    OSStatus code;
  } cases[] = {{{-EAGAIN}, noErr},
               {{-EAGAIN, -EAGAIN}, kMIDIMessageSendErr},
               {{-ENOENT}, kMIDIUnknownEndpoint},
               {{-ENXIO}, kMIDIUnknownEndpoint},
               {{-EINVAL}, kMIDIUnknownEndpoint},
               {{-EPERM}, kMIDINotPermitted},
               {{-EACCES}, kMIDINotPermitted},
               {{-ENOSPC}, kMIDIMessageSendErr},
               {{-EIO}, kMIDIMessageSendErr},
               {{-EPIPE}, kMIDIMessageSendErr},
               {{-ENOMEM}, kMIDIMessageSendErr}};
  for (const auto& item : cases) {
    SCOPED_TRACE(item.errors.size() * 1000 - item.errors.front());
    mWorld->outputErrors.assign(item.errors.begin(), item.errors.end());
    FillList(buffer, {{0x90, 61, 1}});
    EXPECT_EQ(MIDISend(output, destination, buffer.List()), item.code);
    mWorld->outputErrors.clear();
  }
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// A round trip through a through port: our output to its input, its output to our input; SysEx of 1, 256,
// 300 and 65536 bytes byte for byte.
TEST_F(SequencerTest, ThroughPortRoundTrip) {
  const int through = mWorld->AddClient("Midi Through", true, 14);
  mWorld->AddPort(through, 0, "Midi Through Port-0", kReadable | kWritable);
  mWorld->MakeThrough(through);
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  ASSERT_EQ(MIDIPortConnectSource(input, MIDIGetSource(0), nullptr), noErr);
  PacketListBuffer buffer;
  FillList(buffer, {{0x91, 64, 90}, {0xFA}});
  ASSERT_EQ(MIDISend(output, MIDIGetDestination(0), buffer.List()), noErr);
  Bytes expected = {0x91, 64, 90, 0xFA};
  for (const size_t length : {size_t(1), size_t(256), size_t(300), size_t(65536)}) {
    const Bytes sysex = length == 1 ? Bytes{0xF0} : SysEx(length, static_cast<UInt8>(length));
    for (size_t at = 0; at < sysex.size(); at += 256) {
      FillList(buffer, {Bytes(sysex.begin() + at, sysex.begin() + std::min(at + 256, sysex.size()))});
      ASSERT_EQ(MIDISend(output, MIDIGetDestination(0), buffer.List()), noErr);
    }
    expected.insert(expected.end(), sysex.begin(), sysex.end());
  }
  for (int i = 0; i < 1000 && recorder.AllBytes().size() < expected.size(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(recorder.AllBytes(), expected);
  for (const Received& packet : recorder.Packets()) EXPECT_LE(packet.data.size(), 256u);
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// The sequencer gone from under the handle: its endpoints go, the clients are told, sends fail, nothing
// crashes and the thread ends at dispose.
TEST_F(SequencerTest, SequencerGoneFromUnderTheHandle) {
  const int card = mWorld->AddClient("Card", true, 20);
  mWorld->AddPort(card, 0, "Port", kReadable | kWritable);
  NotifyCounter counter;
  const MIDIClientRef client = NewClient(NotifyCounter::Notify, &counter);
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  const MIDIEndpointRef source = MIDIGetSource(0);
  const MIDIEndpointRef destination = MIDIGetDestination(0);
  ASSERT_EQ(MIDIPortConnectSource(input, source, nullptr), noErr);
  mWorld->Fail();
  for (int i = 0; i < 500 && counter.setupChanged < 1; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(counter.setupChanged, 1);
  EXPECT_EQ(MIDIGetNumberOfSources(), 0u);
  PacketListBuffer buffer;
  FillList(buffer, {{0x90, 60, 1}});
  EXPECT_EQ(MIDISend(output, destination, buffer.List()), kMIDIUnknownEndpoint);
  EXPECT_TRUE(recorder.Packets().empty());
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// Disconnect and dispose wait for a read procedure that runs, and none is called after dispose returned.
TEST_F(SequencerTest, DisconnectAndDisposeWaitForTheReadProcedure) {
  const int card = mWorld->AddClient("Card", true, 20);
  mWorld->AddPort(card, 0, "Out", kReadable);
  const MIDIClientRef client = NewClient();
  struct Slow {
    std::atomic<bool> inside{false};
    std::atomic<bool> disposed{false};
    std::atomic<int> lateCalls{0};
    static void Read(const MIDIPacketList*, void* inSelf, void*) {
      auto* self = static_cast<Slow*>(inSelf);
      if (self->disposed) ++self->lateCalls;
      self->inside = true;
      std::this_thread::sleep_for(50ms);
      self->inside = false;
    }
  } slow;
  MIDIPortRef input = 0;
  ASSERT_EQ(MIDIInputPortCreate(client, CFSTR("Input port"), Slow::Read, &slow, &input), noErr);
  ASSERT_EQ(MIDIPortConnectSource(input, MIDIGetSource(0), nullptr), noErr);
  for (int i = 0; i < 20; ++i) mWorld->Emit(card, 0, NoteOn(0, 60 + i, 1));
  for (int i = 0; i < 500 && !slow.inside; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(MIDIPortDisconnectSource(input, MIDIGetSource(0)), noErr);
  EXPECT_FALSE(slow.inside);
  ASSERT_EQ(MIDIPortConnectSource(input, MIDIGetSource(0), nullptr), noErr);
  for (int i = 0; i < 20; ++i) mWorld->Emit(card, 0, NoteOn(0, 60 + i, 1));
  for (int i = 0; i < 500 && !slow.inside; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(MIDIPortDispose(input), noErr);
  EXPECT_FALSE(slow.inside);
  slow.disposed = true;
  for (int i = 0; i < 5; ++i) mWorld->Emit(card, 0, NoteOn(0, 1, 1));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(slow.lateCalls, 0);
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// The sequencer's path allocates nothing on the MIDI thread either (the suite's operator new counts what
// is allocated there while the layer delivers).
TEST_F(SequencerTest, NothingIsAllocatedWhileTheLayerDelivers) {
  const int card = mWorld->AddClient("Card", true, 20);
  mWorld->AddPort(card, 0, "Out", kReadable);
  const MIDIClientRef client = NewClient();
  Recorder recorder;  // its procedure allocates; the layer's own work must not
  const MIDIPortRef input = NewInput(client, recorder);
  ASSERT_EQ(MIDIPortConnectSource(input, MIDIGetSource(0), nullptr), noErr);
  mWorld->Emit(card, 0, NoteOn(0, 1, 1));  // warm up
  ASSERT_TRUE(recorder.WaitPackets(1));
  ASSERT_NE(gAlsoCountWhen, nullptr);
  ResetCountedAllocations();
  size_t expected = 1;
  for (int i = 0; i < 100; ++i) {
    mWorld->Emit(card, 0, NoteOn(i % 16, i, 64));
    mWorld->Emit(card, 0, Of(SND_SEQ_EVENT_CLOCK));
    expected += 2;
  }
  mWorld->Emit(card, 0, Of(SND_SEQ_EVENT_SYSEX), SysEx(5000));
  expected += (5000 + 255) / 256;
  ASSERT_TRUE(recorder.WaitPackets(expected));
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

}  // namespace
}  // namespace tph::test
