// The VST 2 instance's host side, spoken to by the test plug-ins (Tests/Platform/PlugIns/TestPlugIns, which
// declare the records themselves): the host callback's answers as the plug-in reads them, handles that stop
// answering once the plug-in is closed, the flags the plug-in sets and the time poll that consumes them, calls
// from a plug-in's own thread, and the MIDI entry with the gathering of each cycle's events (one render
// thread and two writers at once, ThreadSanitizer-clean).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "HostingTestSupport.h"
#include "TestPlugInModules.h"
#include "PlugIns/VST/VSTHost.h"
#include "Support/CaseName.h"
#include "Support/TimePollerApplication.h"

namespace tph::test {
namespace {

// The instance with a load's steps in reach: the plug-in's entry called inside the loading scope with the
// host callback, the record adopted.
class HostedPlugIn : public CVSTPlugIn {
public:
  using CVSTPlugIn::AdoptPlugIn;
  using CVSTPlugIn::ClosePlugIn;
  using CVSTPlugIn::SendEventsToPlugIn;
  using CVSTPlugIn::SetHostSampleRate;
  using CVSTPlugIn::SetPlugInFolder;

  AEffect* Open(Module& inModule, float inRate = 44100.0f) {
    inModule.ClearLog();
    SetHostSampleRate(inRate);
    EXPECT_EQ(AllocateVSTMidiEventQueue(kVSTEventCapacity), 0);
    AEffect* effect = nullptr;
    {
      const VSTLoadingScope loading(static_cast<CVSTPlugIn*>(this));
      effect = inModule.mEntry(&CVSTPlugIn::sPlugInAudioMaster);
    }
    EXPECT_NE(effect, nullptr);
    EXPECT_EQ(AdoptPlugIn(effect), 0);
    return effect;
  }
};

// A packet of the given bytes.
MIDIPacket Packet(std::initializer_list<int> inBytes) {
  MIDIPacket packet{};
  for (const int byte : inBytes) packet.data[packet.length++] = static_cast<Byte>(byte);
  return packet;
}

// A receiver of the time poll that notes the threads it runs on.
class ThreadCheckingReceiver : public CTimePollReceiver {
public:
  void DoTimePoll(EventRecord*) override { (OnMainThread() ? mOnMain : mOffMain).fetch_add(1); }
  std::atomic<int> mOnMain{0};
  std::atomic<int> mOffMain{0};
};

// A receiver of the instance's broadcasts.
class MessageReceiver : public CReceiver {
public:
  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    mHeard.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> mHeard;
};

// A GUI that keeps the editor sizes of command 140.
class SizeGUI : public RecordingGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    if (inMessage == kAudioEffectMsg_EditorSize && inParam != nullptr)
      mSizes.push_back(*static_cast<const EditorSizeMsg*>(inParam));
    return RecordingGUI::ListenFromManager(inMessage, inParam);
  }
  std::vector<EditorSizeMsg> mSizes;
};

// ---------------------------------------------------------------------------------------------------
// The host's answers, as the plug-in gets them

struct AnswerCase {
  const char* name;
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  VstIntPtr answer;
};

void PrintTo(const AnswerCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTHostAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(VSTHostAnswerTest, PlugInReadsTheTabledAnswer) {
  const AnswerCase& row = GetParam();
  HostedPlugIn instance;
  instance.Open(Gain(), 48000.0f);
  EXPECT_EQ(Gain().mHostCall(row.opcode, row.index, row.value, nullptr, 0.0f), row.answer);
  instance.ClosePlugIn();
}

const AnswerCase kAnswers[] = {
    {"version", audioMasterVersion, 0, 0, 2400},
    {"automate", audioMasterAutomate, 1, 0, 0},
    {"current ID", audioMasterCurrentId, 0, 0, ('t' << 24) | ('v' << 16) | ('s' << 8) | '1'},
    {"input pin 0", audioMasterPinConnected, 0, 0, 0},
    {"input pin 1", audioMasterPinConnected, 1, 0, 0},
    {"input pin 2", audioMasterPinConnected, 2, 0, 1},
    {"output pin 0", audioMasterPinConnected, 0, 1, 0},
    {"output pin 1", audioMasterPinConnected, 1, 1, 0},
    {"output pin 2", audioMasterPinConnected, 2, 1, 1},
    {"IO changed", audioMasterIOChanged, 0, 0, 1},
    {"sample rate", audioMasterGetSampleRate, 0, 0, 48000},
    {"block size before buffers", audioMasterGetBlockSize, 0, 0, 8192},
    {"input latency without driver", audioMasterGetInputLatency, 0, 0, 0},
    {"output latency without driver", audioMasterGetOutputLatency, 0, 0, 0},
    {"directory unknown", audioMasterGetDirectory, 0, 0, 0},
    {"opcode 5", 5, 0, 0, 0},
    {"opcode 8", 8, 0, 0, 0},
    {"vendor string", 32, 0, 0, 0},
    {"can do", 37, 0, 0, 0},
    {"opcode 43", 43, 0, 0, 0},
    {"opcode 1000", 1000, 0, 0, 0},
    {"negative opcode", -1, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, VSTHostAnswerTest, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return CaseName(info.param.name); });

TEST(VSTHostTest, PlugInFindsTheHandleInItsRecordAndAConstantTimeRecord) {
  HostedPlugIn instance;
  instance.Open(Gain(), 48000.0f);
  // The entry asked for the host's version with no record yet, and was answered.
  const std::vector<TvstCall> version = Gain().Calls(1, audioMasterVersion);
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0].answer, 2400);
  EXPECT_NE(instance.GetHostHandle(), 0);
  EXPECT_EQ(Gain().mSeenResvd1(), instance.GetHostHandle());

  for (int asked = 0; asked < 2; ++asked) {
    Gain().mReadTime();
    const TvstSeen& seen = *Gain().mSeen;
    ASSERT_EQ(seen.timeRead, 1);
    EXPECT_EQ(seen.sampleRate, 48000.0);
    EXPECT_EQ(seen.tempo, 120.0);
    EXPECT_EQ(seen.timeSigNumerator, 4);
    EXPECT_EQ(seen.timeSigDenominator, 4);
    EXPECT_EQ(seen.samplePos, 0.0);
    EXPECT_EQ(seen.flags, 0);
  }
  instance.ClosePlugIn();
}

TEST(VSTHostTest, BlockSizeRateAndFolderFollowTheInstance) {
  HostedPlugIn instance;
  instance.Open(Gain(), 0.0f);
  // No rate of its own: the audio driver's (44100 without a driver).
  EXPECT_EQ(Gain().mHostCall(audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 44100);
  ASSERT_EQ(instance.AllocateAudioBuffers(512, 2), 0);
  EXPECT_EQ(Gain().mHostCall(audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 512);
  instance.SetPlugInFolder("/usr/lib/vst/Caf\xC3\xA9 Effects");
  const auto* folder =
      reinterpret_cast<const char*>(Gain().mHostCall(audioMasterGetDirectory, 0, 0, nullptr, 0.0f));
  ASSERT_NE(folder, nullptr);
  EXPECT_STREQ(folder, "/usr/lib/vst/Caf\xC3\xA9 Effects");
  instance.ClosePlugIn();
}

TEST(VSTHostTest, ClosedDestroyedNullAndForeignRecordsGetNothing) {
  AEffect foreign{};
  foreign.resvd1 = 0x7FFF0003;
  {
    HostedPlugIn instance;
    AEffect* effect = instance.Open(Gain());
    ASSERT_EQ(Gain().mHostCall(audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 8192);
    EXPECT_EQ(Gain().mHostCallFor(nullptr, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(Gain().mHostCallFor(&foreign, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 0);
    // A stale copy of the record: the handle of another, closed instance.
    AEffect stale = *effect;
    {
      HostedPlugIn other;
      other.Open(Synth());
      stale.resvd1 = other.GetHostHandle();
      EXPECT_EQ(Synth().mHostCallFor(&stale, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 8192);
    }
    EXPECT_EQ(Synth().mHostCallFor(&stale, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 0);

    instance.ClosePlugIn();
    EXPECT_EQ(Gain().Dispatched(effClose), 1u);
    EXPECT_EQ(Gain().mHostCall(audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(Gain().mHostCall(audioMasterWantMidi, 0, 0, nullptr, 0.0f), 0);
    EXPECT_FALSE(instance.IsWantingMidi());
  }
  // After the instance went, a plug-in thread still calls back: 0, and the version alone is answered.
  VstIntPtr answers[2] = {-1, -1};
  std::thread late([&] {
    answers[0] = Gain().mHostCall(audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    answers[1] = Gain().mHostCall(audioMasterVersion, 0, 0, nullptr, 0.0f);
  });
  late.join();
  EXPECT_EQ(answers[0], 0);
  EXPECT_EQ(answers[1], 2400);
  EXPECT_EQ(Gain().Dispatched(effClose), 1u);
}

// Every module's record as the host's declarations read it, the entry found by its name, and its
// identification answer.
struct ModuleCase {
  const char* name;
  const char* path;
  const char* entry;
  VstInt32 inputs, outputs, flags, initialDelay;
  bool replacing;
  VstIntPtr identify;
};

void PrintTo(const ModuleCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTModuleRecordTest : public testing::TestWithParam<ModuleCase> {};

TEST_P(VSTModuleRecordTest, HostReadsWhatThePlugInDeclared) {
  const ModuleCase& row = GetParam();
  Module& module = Loaded(row.path);
  EXPECT_NE(dlsym(module.mHandle, row.entry), nullptr);
  HostedPlugIn instance;
  const AEffect* effect = instance.Open(module);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_NE(effect->dispatcher, nullptr);
  EXPECT_EQ(effect->numInputs, row.inputs);
  EXPECT_EQ(effect->numOutputs, row.outputs);
  EXPECT_EQ(effect->flags, row.flags);
  EXPECT_EQ(effect->initialDelay, row.initialDelay);
  EXPECT_EQ(effect->processReplacing != nullptr, row.replacing);
  EXPECT_NE(effect->process, nullptr);
  EXPECT_EQ(effect->resvd1, instance.GetHostHandle());
  EXPECT_EQ(instance.Dispatcher(effIdentify, 0, 0, nullptr, 0.0f), row.identify);
  EXPECT_EQ(instance.GetEffectType(), (row.flags & effFlagsIsSynth) != 0 ? kEffectTypeInstrument : kEffectTypeEffect);
  instance.ClosePlugIn();
}

const ModuleCase kModules[] = {
    {"gain", TVST_GAIN_PATH, "VSTPluginMain", 2, 2, effFlagsHasEditor | effFlagsCanReplacing, 0, true,
     kEffectIdentifyAnswer},
    {"synth, older entry only", TVST_SYNTH_PATH, "main", 0, 2,
     effFlagsIsSynth | effFlagsProgramChunks | effFlagsCanReplacing, 0, true, kEffectIdentifyAnswer},
    {"mono", TVST_MONO_PATH, "VSTPluginMain", 1, 1, effFlagsCanMono, 64, false, kEffectIdentifyAnswer},
    {"wide", TVST_WIDE_PATH, "VSTPluginMain", 6, 8, 0, 0, false, kEffectIdentifyAnswer},
    {"old host", TVST_OLDHOST_PATH, "VSTPluginMain", 2, 2, 0, 0, false, kEffectIdentifyAnswer},
    {"no identification", TVST_NOIDENT_PATH, "VSTPluginMain", 2, 2, 0, 0, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Modules, VSTModuleRecordTest, testing::ValuesIn(kModules),
                         [](const testing::TestParamInfo<ModuleCase>& info) { return CaseName(info.param.name); });

// A plug-in that refuses hosts below 2.4 opens for this host and not for one that answers 0 to the version.
VstIntPtr VersionlessHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

TEST(VSTHostTest, APlugInNeedingTheCurrentInterfaceOpens) {
  Module& module = Loaded(TVST_OLDHOST_PATH);
  EXPECT_EQ(module.mEntry(&VersionlessHost), nullptr);
  const VSTLoadingScope loading(nullptr);
  EXPECT_NE(module.mEntry(&CVSTPlugIn::sPlugInAudioMaster), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Flags and the time poll

TEST(VSTHostTest, TimePollDeliversWhatThePlugInAskedForOnce) {
  SizeGUI gui;
  MessageReceiver receiver;
  HostedPlugIn instance;
  instance.Open(Gain());
  ASSERT_EQ(instance.RegisterGUI(&gui, nullptr), 0);
  instance.AddReceiver(&receiver);

  EXPECT_EQ(Gain().mHostCall(audioMasterSizeWindow, 640, 480, nullptr, 0.0f), 1);
  EXPECT_EQ(Gain().mHostCall(audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(Gain().mHostCall(audioMasterNeedIdle, 0, 0, nullptr, 0.0f), 1);
  EXPECT_TRUE(instance.IsNeedingIdle());
  // Nothing before the poll.
  EXPECT_TRUE(gui.mSizes.empty());
  EXPECT_TRUE(receiver.mHeard.empty());
  EXPECT_EQ(Gain().Dispatched(effIdle), 0u);

  *Gain().mIdleAnswer = 1;
  EventRecord event = CTimePoller::MakeTimePollEvent();
  instance.DoTimePoll(&event);
  ASSERT_EQ(gui.mSizes.size(), 1u);
  EXPECT_EQ(gui.mSizes[0].width, 640.0f);
  EXPECT_EQ(gui.mSizes[0].height, 480.0f);
  EXPECT_EQ(receiver.mHeard, std::vector<SInt32>{kAudioEffectMsg_ChunkLoaded});
  EXPECT_EQ(Gain().Dispatched(effIdle), 1u);

  // The next polls: idle goes on while the plug-in answers 1, and ends at its first other answer.
  *Gain().mIdleAnswer = 0;
  instance.DoTimePoll(&event);
  instance.DoTimePoll(&event);
  EXPECT_EQ(Gain().Dispatched(effIdle), 2u);
  EXPECT_FALSE(instance.IsNeedingIdle());
  EXPECT_EQ(gui.mSizes.size(), 1u);
  EXPECT_EQ(receiver.mHeard.size(), 1u);

  // Command 137 idles too, only when asked.
  EXPECT_EQ(instance.DoCommand(kAudioEffectCmd_Idle, nullptr), 0);
  EXPECT_EQ(Gain().Dispatched(effIdle), 2u);
  instance.ClosePlugIn();
}

TEST(VSTHostTest, IdleFromThePlugInsThreadRunsNoTimePollReceiver) {
  TimePollerScope poller;
  ThreadCheckingReceiver checker;
  ASSERT_EQ(CTimePoller::AddReceiverToTimePoller(&checker), 0);
  SizeGUI gui;
  MessageReceiver receiver;
  HostedPlugIn instance;
  instance.Open(Threads());
  ASSERT_EQ(instance.RegisterGUI(&gui, nullptr), 0);
  instance.AddReceiver(&receiver);

  ASSERT_EQ(Threads().mThreadCalls(), 0);
  for (const SInt32 opcode : {audioMasterIdle, audioMasterSizeWindow, audioMasterUpdateDisplay}) {
    const std::vector<TvstCall> calls = Threads().Calls(1, opcode);
    ASSERT_EQ(calls.size(), 1u) << opcode;
    EXPECT_EQ(calls[0].onMainThread, 0);
    EXPECT_EQ(calls[0].answer, 1);
  }
  EXPECT_EQ(checker.mOffMain.load(), 0);
  EXPECT_EQ(checker.mOnMain.load(), 0);

  // From the main thread the receivers get their time at once.
  EXPECT_EQ(Threads().mHostCall(audioMasterIdle, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(checker.mOnMain.load(), 1);

  // What the thread asked for arrives with the poll, on the main thread.
  EventRecord event = CTimePoller::MakeTimePollEvent();
  instance.DoTimePoll(&event);
  ASSERT_EQ(gui.mSizes.size(), 1u);
  EXPECT_EQ(gui.mSizes[0].width, 300.0f);
  EXPECT_EQ(gui.mSizes[0].height, 200.0f);
  EXPECT_EQ(receiver.mHeard, std::vector<SInt32>{kAudioEffectMsg_ChunkLoaded});
  EXPECT_EQ(checker.mOffMain.load(), 0);
  instance.ClosePlugIn();
}

// ---------------------------------------------------------------------------------------------------
// MIDI

TEST(VSTHostMIDITest, ChannelVoicePacketsBecomeEventsOthersAreIgnored) {
  HostedPlugIn instance;
  instance.Open(Gain());
  CVSTMidiEventQueue& input = *instance.GetInputEventQueue();
  MIDIPacket note = Packet({0x91, 60, 100, 0x55});
  EXPECT_EQ(instance.ListenToMessageFromController(kVSTPlugInMsg_MidiPacket, &note), 0);
  MIDIPacket program = Packet({0xC2, 7});
  EXPECT_EQ(instance.DoCommand(kAudioEffectCmd_MidiPacket, &program), 0);
  for (MIDIPacket ignored : {Packet({0xF0, 0x7E, 0x00, 0xF7}), Packet({0xF8}), Packet({0xFE}), Packet({0x40, 1, 2}),
                             Packet({})}) {
    EXPECT_EQ(instance.DoMidiPacketToVSTPlugIn(&ignored), 0);
    EXPECT_EQ(instance.ListenToMessageFromController(kVSTPlugInMsg_MidiPacket, &ignored), 0);
  }
  EXPECT_EQ(instance.DoMidiPacketToVSTPlugIn(nullptr), kResultQueueNoSlotOrMessage);
  ASSERT_EQ(input.GetNumOfMsgWaiting(), 2);

  VstMidiEvent event{};
  ASSERT_TRUE(input.ReadMidiPacket(&event));
  VstMidiEvent expected{};
  CVSTMidiEventQueue::InitializeVstMidiEvent(&expected);
  expected.midiData[0] = char(0x91);
  expected.midiData[1] = 60;
  expected.midiData[2] = 100;
  EXPECT_EQ(std::memcmp(&event, &expected, sizeof event), 0);
  // Two bytes: the third is 0, never what lies past the packet.
  ASSERT_TRUE(input.ReadMidiPacket(&event));
  EXPECT_EQ(event.midiData[0], char(0xC2));
  EXPECT_EQ(event.midiData[1], 7);
  EXPECT_EQ(event.midiData[2], 0);
  EXPECT_EQ(event.midiData[3], 0);
  instance.ClosePlugIn();
}

TEST(VSTHostMIDITest, WithoutQueuesOrWhileLockedNothingIsWrittenOrGathered) {
  HostedPlugIn instance;
  MIDIPacket note = Packet({0x90, 60, 100});
  EXPECT_EQ(instance.DoMidiPacketToVSTPlugIn(&note), kResultMissingObject);
  EXPECT_EQ(instance.DoPrepareVSTEventsToProcess(), kResultMissingObject);
  EXPECT_EQ(instance.ListenToMessageFromController(kVSTPlugInMsg_MidiPacket, &note), 0);

  ASSERT_EQ(instance.AllocateVSTMidiEventQueue(16), 0);
  ASSERT_NE(instance.GetEventsBlock(), nullptr);
  instance.Lock();
  EXPECT_EQ(instance.DoMidiPacketToVSTPlugIn(&note), kResultLockedSkipped);
  EXPECT_EQ(instance.DoPrepareVSTEventsToProcess(), kResultLockedSkipped);
  instance.Unlock();
  EXPECT_EQ(instance.GetInputEventQueue()->GetNumOfMsgWaiting(), 0);

  EXPECT_EQ(instance.AllocateVSTMidiEventQueue(0), 0);
  EXPECT_EQ(instance.GetInputEventQueue(), nullptr);
  EXPECT_EQ(instance.GetWorkEventQueue(), nullptr);
  EXPECT_EQ(instance.GetEventsBlock(), nullptr);
  EXPECT_EQ(instance.DoMidiPacketToVSTPlugIn(&note), kResultMissingObject);
}

TEST(VSTHostMIDITest, GatheringTakesAtMostTheBlockAndPointsAtTheWorkQueue) {
  constexpr UInt32 kCapacity = 8;
  HostedPlugIn instance;
  ASSERT_EQ(instance.AllocateVSTMidiEventQueue(kCapacity), 0);
  VstEvents& block = *instance.GetEventsBlock();
  EXPECT_EQ(instance.DoPrepareVSTEventsToProcess(), kVSTPlugInNoEvents);
  EXPECT_EQ(block.numEvents, 0);

  // Twice the capacity: the oldest are dropped, the last kCapacity gathered in order.
  for (int n = 0; n < int(2 * kCapacity); ++n) {
    MIDIPacket note = Packet({0x90, n, 64});
    ASSERT_EQ(instance.DoMidiPacketToVSTPlugIn(&note), 0);
  }
  ASSERT_EQ(instance.DoPrepareVSTEventsToProcess(), 0);
  ASSERT_EQ(block.numEvents, VstInt32(kCapacity));
  EXPECT_EQ(block.reserved, 0);
  VstMidiEvent* first = reinterpret_cast<VstMidiEvent*>(block.events[0]);
  for (UInt32 n = 0; n < kCapacity; ++n) {
    const auto* event = reinterpret_cast<const VstMidiEvent*>(block.events[n]);
    EXPECT_EQ(event, first + n);  // consecutive slots of the work queue, from its first
    EXPECT_EQ(event->midiData[1], char(kCapacity + n));
    EXPECT_EQ(event->deltaFrames, 0);
    EXPECT_EQ(event->type, kVstMidiType);
    EXPECT_EQ(event->byteSize, 24);
  }
  // The block's array runs past its declared two entries (the plug-in interface's own layout): the last
  // one is reached through the count the block holds.
  EXPECT_EQ(block.events[block.numEvents - 1],
            reinterpret_cast<VstEvent*>(instance.GetWorkEventQueue()->GetCurrentMidiEvent()));

  // The next cycle: nothing left, the block empty; then one event lands on the work queue's first slot.
  EXPECT_EQ(instance.DoPrepareVSTEventsToProcess(), kVSTPlugInNoEvents);
  EXPECT_EQ(block.numEvents, 0);
  MIDIPacket off = Packet({0x80, 1, 0});
  ASSERT_EQ(instance.DoMidiPacketToVSTPlugIn(&off), 0);
  ASSERT_EQ(instance.DoPrepareVSTEventsToProcess(), 0);
  ASSERT_EQ(block.numEvents, 1);
  EXPECT_EQ(reinterpret_cast<VstMidiEvent*>(block.events[0]), first);
}

TEST(VSTHostMIDITest, EventsSentBeforeThePlugInWantsMidiWaitThenReachIt) {
  HostedPlugIn instance;
  instance.Open(Synth());
  for (int n = 0; n < 3; ++n) {
    MIDIPacket note = Packet({0x90, 60 + n, 100});
    ASSERT_EQ(instance.ListenToMessageFromController(kVSTPlugInMsg_MidiPacket, &note), 0);
  }
  EXPECT_FALSE(instance.SendEventsToPlugIn());
  EXPECT_EQ(instance.GetInputEventQueue()->GetNumOfMsgWaiting(), 3);
  EXPECT_EQ(Synth().mSeen->eventCalls, 0);

  // The synth asks for MIDI when it is switched on.
  instance.Dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
  ASSERT_TRUE(instance.IsWantingMidi());
  ASSERT_TRUE(instance.SendEventsToPlugIn());
  const TvstSeen& seen = *Synth().mSeen;
  ASSERT_EQ(seen.eventCalls, 1);
  ASSERT_EQ(seen.events, 3);
  EXPECT_EQ(seen.badEvents, 0);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(seen.lastEvents[n].midiData[0], char(0x90));
    EXPECT_EQ(seen.lastEvents[n].midiData[1], char(60 + n));
    EXPECT_EQ(seen.lastEventPointers[n], instance.GetEventsBlock()->events[n]);
  }
  // A cycle without events sends nothing.
  EXPECT_FALSE(instance.SendEventsToPlugIn());
  EXPECT_EQ(seen.eventCalls, 1);
  instance.ClosePlugIn();
}

// Two writers (the MIDI thread and the main thread) and the render thread gathering at once: every
// writer's events arrive once each, in its order, untorn. The writers leave room in the queue, so none is
// dropped.
TEST(VSTHostMIDITest, TwoWritersAndTheRenderThreadLoseNothingWhileThereIsRoom) {
  constexpr int kPerWriter = 50000;
  constexpr UInt32 kCapacity = 256;
  HostedPlugIn instance;
  ASSERT_EQ(instance.AllocateVSTMidiEventQueue(kCapacity), 0);
  std::atomic<int> writersDone{0};
  std::atomic<int> faults{0};
  int received[2] = {0, 0};

  std::thread render([&] {
    for (;;) {
      const bool done = writersDone.load(std::memory_order_acquire) == 2;
      const CLockable::RenderCycleGuard cycle(instance);
      if (instance.DoPrepareVSTEventsToProcess() == 0) {
        const VstEvents& block = *instance.GetEventsBlock();
        for (VstInt32 n = 0; n < block.numEvents; ++n) {
          const auto* event = reinterpret_cast<const VstMidiEvent*>(block.events[n]);
          const int writer = (event->midiData[0] & 0x0F);
          const int sequence = (Byte(event->midiData[1]) << 7) | Byte(event->midiData[2]);
          if (writer > 1 || (event->midiData[0] & 0xF0) != 0x90 || sequence != received[writer] % 16384)
            faults.fetch_add(1);
          if (writer <= 1) ++received[writer];
        }
      } else if (done) {
        break;
      }
    }
  });
  auto write = [&](int inWriter) {
    for (int n = 0; n < kPerWriter; ++n) {
      while (instance.GetInputEventQueue()->GetNumOfMsgWaiting() >= SInt16(kCapacity / 2)) std::this_thread::yield();
      MIDIPacket note = Packet({0x90 | inWriter, (n >> 7) & 0x7F, n & 0x7F});
      if (instance.ListenToMessageFromController(kVSTPlugInMsg_MidiPacket, &note) != 0) faults.fetch_add(1);
    }
    writersDone.fetch_add(1, std::memory_order_release);
  };
  std::thread midi(write, 0);
  write(1);
  midi.join();
  render.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(received[0], kPerWriter);
  EXPECT_EQ(received[1], kPerWriter);
}

}  // namespace
}  // namespace tph::test
