// The mixing bus: its mix of both lists through its chain, gains and mono fold-down, the recorder of its
// output, its meters, its commands, and generators joining and leaving it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Errors/ResultCodes.h"
#include "EngineTestSupport.h"

namespace tph::test {
namespace {

// Each test drives one cycle of a real bus by hand: tone generators of constant level join its
// main list (0) or auxiliary list (1), a render call fills the caller's buffers, and a poll comes
// before the meters are read. What is rendered is a sum of exact binary fractions, so most results
// are compared for equality. A generator must be switched on to be heard, and so must the bus.
// Buffers prefilled with 9.0, a level no mix here reaches, show which frames a cycle left alone.
constexpr float kUntouched = 9.0f;

// The command takes its argument by address, so the flag is a by-value parameter that lives
// through the call. Buses, chains and recorders are switched the same way; 0 switches off.
void TurnOn(CAudioGenerator& ioGenerator, UInt8 inOn = 1) { ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &inOn); }

// The recorder of the bus's output: keeps what each cycle handed it.
class RecorderStandIn : public CAudioRecorder {
public:
  // Locks while mBlocks still exists: the bus gives a locked recorder nothing, so no cycle can
  // reach a half-destroyed object. It is never unlocked again.
  ~RecorderStandIn() override { Lock(); }
  SInt16 FillAudioBuffToWrite(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                              float) override {
    // Copies the samples, since the caller reuses its buffers for the next cycle. The second
    // pointer is read only when there are two channels; otherwise the right side stays empty.
    mBlocks.push_back({std::vector<float>(inBuffers[0], inBuffers[0] + inFrames),
                       inChannels > 1 ? std::vector<float>(inBuffers[1], inBuffers[1] + inFrames) : std::vector<float>{}});
    *outWritten = inFrames;
    return 0;
  }
  struct Block {
    std::vector<float> left, right;
  };
  std::vector<Block> mBlocks;
};

class Bus : public ::testing::Test {
protected:
  void SetUp() override {
    // Room for 8192 frames, two effect slots in the chain and no parent bus; several tests rely on
    // these numbers.
    ASSERT_EQ(mBus.Initialize(8192, 2, nullptr), 0);
    TurnOn(mBus);
  }
  void TearDown() override {
    // Every tone leaves while mBus is still alive. Tones a test has already detached may be
    // detached again, which is harmless.
    for (auto& tone : mTones) tone->SetAudioManager(nullptr, 0);
  }
  // The returned reference stays valid when more tones are added, because the vector moves only
  // the pointers. inDeliver caps the frames the tone supplies per cycle; the default sets no
  // practical limit.
  ToneGenerator& Tone(float inLevel, UInt8 inAux = 0, UInt32 inDeliver = 0xFFFFFFFF) {
    mTones.push_back(std::make_unique<ToneGenerator>(inLevel));
    ToneGenerator& tone = *mTones.back();
    tone.mDeliverAtMost = inDeliver;
    TurnOn(tone);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(tone.SetAudioManager(&mBus, inAux), 0);
    return tone;
  }
  // With inMix 0 the mix replaces what the buffers held, with 1 it is added to it.
  SInt16 Render(StereoBlock& ioOut, UInt32 inFrames, UInt32* outDelivered, UInt8 inMix = 0, UInt16 inChannels = 2) {
    return mBus.FillAudioBuffers(0, ioOut.Pair(), inChannels, inFrames, outDelivered, inMix, 44100.0f);
  }

  CAudioManager mBus;
  std::vector<std::unique_ptr<ToneGenerator>> mTones;
};

TEST_F(Bus, ARequestIsCutToTheCapacity) {
  Tone(0.25f);
  StereoBlock out(10000, kUntouched, kUntouched);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(out, 10000, &delivered), 0);
  EXPECT_EQ(delivered, 8192u);
  EXPECT_EQ(out.left[8191], 0.25f);
  EXPECT_EQ(out.left[8192], kUntouched);
  EXPECT_EQ(mBus.GetBusPosition(), 8192u) << "the position advances by the frames delivered";
}

TEST_F(Bus, TheLongestGeneratorCounts) {
  // Frames 0 to 255 hold 0.25 + 0.5 = 0.75, and frames 256 to 511 only 0.5. The count reported is
  // the larger of the two, neither their sum nor the smaller.
  Tone(0.25f, 0, 256);
  Tone(0.5f, 0, 512);
  StereoBlock out(512);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(out, 512, &delivered), 0);
  EXPECT_EQ(delivered, 512u);
  for (UInt32 k : {0u, 255u}) EXPECT_EQ(out.left[k], 0.75f) << k;
  for (UInt32 k : {256u, 511u}) EXPECT_EQ(out.right[k], 0.5f) << "only the second: " << k;
}

TEST_F(Bus, TheAuxiliarySoloPlaysOnlyTheAuxiliaryListAndSkipsTheChain) {
  Tone(0.25f);
  Tone(0.125f, 1);
  auto* slot = new TestSlot(2.0f);
  ASSERT_EQ(slot->Initialize(0, 8192), 0);
  ASSERT_EQ(mBus.GetAudioSendsManager()->AttachAudioEffect(slot), 0);
  StereoBlock out(64);
  UInt32 delivered = 0;

  ASSERT_EQ(Render(out, 64, &delivered), 0);
  // 0.25 * 2 + 0.125 = 0.625; if the auxiliary list also went through the slot, the result would
  // be 0.75.
  EXPECT_EQ(out.left[10], 0.25f * 2.0f + 0.125f) << "the main list through the chain, the auxiliary after it";
  EXPECT_EQ(slot->mCalls, 1u);

  UInt8 solo = 1;
  EXPECT_EQ(mBus.DoCommand(kAudioManagerCmd_SoloAuxChannel, &solo), 0);
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  EXPECT_EQ(delivered, 64u);
  EXPECT_EQ(out.left[10], 0.125f);
  EXPECT_EQ(slot->mCalls, 1u) << "the chain is not run";

  solo = 0;
  mBus.DoCommand(kAudioManagerCmd_SoloAuxChannel, &solo);
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  EXPECT_EQ(out.left[10], 0.625f);
  EXPECT_TRUE(mBus.IsMainListEnabled() && mBus.IsAuxListEnabled());
  EXPECT_EQ(mBus.DoCommand(kAudioManagerCmd_SoloAuxChannel, nullptr), 0);
}

TEST_F(Bus, MonoAverages) {
  ToneGenerator& tone = Tone(0.5f);
  // Silences one side so that averaging shows: (0.5 + 0) / 2 = 0.25 on both channels, where a
  // plain sum would give 0.5.
  CAudioGenerator::SetGainMsg quiet{0.0f};
  tone.DoCommand(kAudioGenCmd_SetRightGain, &quiet);
  UInt32 mono = 1;
  EXPECT_EQ(mBus.DoCommand(kAudioManagerCmd_SetMono, &mono), 0);
  // settled gain stages: the tone's right gain glides to 0
  StereoBlock out(8192);
  UInt32 delivered = 0;
  // The gain glides over time, so three full cycles pass and only a late frame of the last one is
  // checked.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Render(out, 8192, &delivered), 0);
  EXPECT_FLOAT_EQ(out.left[8000], 0.25f);
  EXPECT_FLOAT_EQ(out.right[8000], 0.25f);
  StereoBlock one(16, 0.0f, kUntouched);
  ASSERT_EQ(Render(one, 16, &delivered, 0, 1), 0);
  EXPECT_EQ(one.left[3], 0.5f) << "one channel: the flag does nothing";
  EXPECT_EQ(one.right[3], kUntouched);
}

TEST_F(Bus, WithMixOneTheMetersIncludeWhatTheBuffersHeld) {
  Tone(0.25f);
  // Different levels per side tell the channels apart: left 0.5 + 0.25 = 0.75, right 0.125 + 0.25
  // = 0.375. Meters of the bus's own mix alone would show 0.25 on both.
  StereoBlock out(32, 0.5f, 0.125f);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(out, 32, &delivered, 1), 0);
  EXPECT_EQ(out.left[0], 0.75f);
  mBus.DoTimePoll(nullptr);
  EXPECT_EQ(mBus.GetVMeterMsg().leftLevel, 0.75f);
  EXPECT_EQ(mBus.GetVMeterMsg().rightLevel, 0.375f);
}

TEST_F(Bus, TheRecorderOfItsOutputGetsEachCycle) {
  Tone(0.5f);
  RecorderStandIn recorder;
  ASSERT_EQ(mBus.AttachAudioMasterOutRecorder(&recorder), 0);
  StereoBlock out(64);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  EXPECT_TRUE(recorder.mBlocks.empty()) << "a recorder that is off gets nothing";
  TurnOn(recorder);
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  ASSERT_EQ(Render(out, 32, &delivered), 0);
  ASSERT_EQ(recorder.mBlocks.size(), 2u);
  EXPECT_EQ(recorder.mBlocks[0].left, std::vector<float>(64, 0.5f));
  EXPECT_EQ(recorder.mBlocks[1].right.size(), 32u);
  recorder.Lock();
  // The render still answers 0: a locked recorder misses the cycle without failing it.
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  recorder.Unlock();
  EXPECT_EQ(recorder.mBlocks.size(), 2u) << "a locked recorder is given nothing";
  EXPECT_EQ(mBus.DetachAudioMasterOutRecorder(), 0);
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  EXPECT_EQ(recorder.mBlocks.size(), 2u);
  EXPECT_EQ(mBus.GetAudioMasterOutRecorder(), nullptr);
}

TEST_F(Bus, ABusThatIsOffLeavesTheBuffersAndStopsItsMainList) {
  ToneGenerator& main = Tone(0.5f);
  ToneGenerator& aux = Tone(0.5f, 1);
  RecordingMeterGUI mainGUI, auxGUI;
  mainGUI.SetManager(&main);
  auxGUI.SetManager(&aux);
  StereoBlock out(64, kUntouched, kUntouched);
  UInt32 delivered = 0;
  // One audible cycle and a poll come first, so the meters have a level to fall from.
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  mBus.DoTimePoll(nullptr);
  TurnOn(mBus, 0);
  EXPECT_EQ(mainGUI.mHeard, std::vector<SInt32>{kAudioManagerCmd_Stop});
  EXPECT_TRUE(auxGUI.mHeard.empty()) << "the auxiliary list keeps its state";
  std::fill(out.left.begin(), out.left.end(), kUntouched);
  // An off bus is no error: the call answers 0 and reports 0 frames.
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out.left[0], kUntouched);
  mBus.DoTimePoll(nullptr);
  EXPECT_EQ(mBus.GetVMeterMsg().leftLevel, 0.0f) << "its meters fall";
}

TEST_F(Bus, AChainThatFailsLeavesTheMixUnprocessed) {
  // The tone stops after 100 of the 128 frames, which separates the generators' count from the
  // chain's.
  Tone(0.25f, 0, 100);
  auto* slot = new TestSlot(2.0f);
  ASSERT_EQ(slot->Initialize(0, 8192), 0);
  CAudioSendsMgr& chain = *mBus.GetAudioSendsManager();
  ASSERT_EQ(chain.AttachAudioEffect(slot), 0);
  StereoBlock out(128, kUntouched, kUntouched);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(out, 128, &delivered), 0);
  EXPECT_EQ(delivered, 128u) << "the chain delivers every frame asked";
  EXPECT_EQ(out.left[0], 0.5f);
  // Frame 120 lies past the tone's end, yet it is 0 and not 9.0: the chain's output covers the
  // whole request with silence.
  EXPECT_EQ(out.left[120], 0.0f);
  TurnOn(chain, 0);  // a chain that is off passes the mix
  ASSERT_EQ(Render(out, 128, &delivered), 0);
  EXPECT_EQ(out.left[0], 0.25f);
  TurnOn(chain);
  // A chain locked for the cycle fails: the generators' mix and count stand.
  chain.Lock();
  std::fill(out.left.begin(), out.left.end(), kUntouched);
  ASSERT_EQ(Render(out, 128, &delivered), 0);
  chain.Unlock();
  EXPECT_EQ(delivered, 100u);
  EXPECT_EQ(out.left[0], 0.25f);
  EXPECT_EQ(out.left[100], kUntouched);
}

TEST_F(Bus, TheRefusalsOfTheRender) {
  StereoBlock out(16);
  // Starts non-zero, so the 0 expected at the end must have been written by a refused call.
  UInt32 delivered = 7;
  EXPECT_EQ(Render(out, 0, &delivered), kAudioGeneratorNoFrames);
  EXPECT_EQ(mBus.FillAudioBuffers(0, nullptr, 2, 16, &delivered, 0, 44100.0f), kResultMissingObject);
  mBus.Lock();
  EXPECT_EQ(Render(out, 16, &delivered), kResultLockedSkipped);
  mBus.Unlock();
  CAudioManager bare;
  // Switched on but never initialized, so the answer comes from the missing buffers and not from
  // the off state.
  TurnOn(bare);
  EXPECT_EQ(bare.FillAudioBuffers(0, out.Pair(), 2, 16, &delivered, 0, 44100.0f), kResultBuffersNotAllocated);
  EXPECT_EQ(delivered, 0u);
}

TEST_F(Bus, SettingUp) {
  CAudioSendsMgr* chain = mBus.GetAudioSendsManager();
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetNumOfEffects(), 2u);
  EXPECT_EQ(chain->GetBufferFrames(), 8192u);
  EXPECT_TRUE(chain->IsAudioGeneratorOn());
  EXPECT_EQ(chain->GetOwner(), nullptr);
  EXPECT_EQ(mBus.GetBufferFrames(), 8192u);

  // A bus on a parent bus: the parent mixes it like any generator.
  CAudioManager child;
  ASSERT_EQ(child.Initialize(256, 0, &mBus), 0);
  EXPECT_EQ(child.GetAudioManager(), &mBus);
  EXPECT_EQ(mBus.GetAudioGenerator(0, 0), &child);
  TurnOn(child);
  // The tone reaches the output through two buses, child and then mBus, at unchanged level.
  ToneGenerator tone(0.25f);
  TurnOn(tone);
  ASSERT_EQ(tone.SetAudioManager(&child, 0), 0);
  StereoBlock out(64);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(out, 64, &delivered), 0);
  EXPECT_EQ(out.left[5], 0.25f);
  // set up again without a parent: it leaves the parent
  ASSERT_EQ(child.Initialize(256, 1, nullptr), 0);
  EXPECT_EQ(mBus.GetNumOfAudioGenerators(0), 0u);
  EXPECT_EQ(child.GetNumOfInsertEffects(), 1u);
  tone.SetAudioManager(nullptr, 0);
}

// ---------------------------------------------------------------------------------------------------
// Joining and leaving

TEST_F(Bus, GeneratorsJoinAndLeave) {
  ToneGenerator stranger(0.1f);
  // Two different refusals: an empty list answers with its own code, while a list holding other
  // generators answers that this one is not in it.
  EXPECT_EQ(mBus.DetachAudioGenerator(&stranger, 0), kAudioManagerListEmpty);
  ToneGenerator& tone = Tone(0.1f);
  EXPECT_EQ(mBus.DetachAudioGenerator(&stranger, 0), kResultNotInList);
  EXPECT_EQ(mBus.DetachAudioGenerator(&tone, 1), kAudioManagerListEmpty) << "the other list";
  EXPECT_EQ(tone.GetAudioManager(), &mBus);
  EXPECT_EQ(tone.IsInAuxiliaryList(), 0);

  // to the auxiliary list, then to another bus: each move leaves the old place first
  ASSERT_EQ(tone.SetAudioManager(&mBus, 1), 0);
  EXPECT_EQ(mBus.GetNumOfAudioGenerators(0), 0u);
  EXPECT_EQ(mBus.GetNumOfAudioGenerators(1), 1u);
  CAudioManager other;
  // This bus was never initialized; joining a list does not need its buffers.
  ASSERT_EQ(tone.SetAudioManager(&other, 0), 0);
  EXPECT_EQ(mBus.GetNumOfAudioGenerators(1), 0u);
  EXPECT_EQ(other.GetAudioGenerator(0, 0), &tone);
  ASSERT_EQ(tone.SetAudioManager(nullptr, 0), 0);
  EXPECT_EQ(other.GetNumOfAudioGenerators(0), 0u);
  EXPECT_EQ(tone.GetAudioManager(), nullptr);

  // a generator that goes while attached leaves its list
  {
    ToneGenerator passing(0.1f);
    ASSERT_EQ(passing.SetAudioManager(&mBus, 0), 0);
  }
  EXPECT_EQ(mBus.GetNumOfAudioGenerators(0), 0u);
}

// Does without the fixture, whose bus outlives its tones: here the inner block destroys the bus
// while both generators, one in each list, are still attached.
TEST(BusLifetime, ABusThatGoesFirstClearsTheLinksOfItsGenerators) {
  ToneGenerator main(0.1f), aux(0.1f);
  {
    CAudioManager bus;
    ASSERT_EQ(bus.Initialize(64, 0, nullptr), 0);
    ASSERT_EQ(main.SetAudioManager(&bus, 0), 0);
    ASSERT_EQ(aux.SetAudioManager(&bus, 1), 0);
  }
  EXPECT_EQ(main.GetAudioManager(), nullptr);
  EXPECT_EQ(aux.GetAudioManager(), nullptr);
  EXPECT_EQ(main.SetAudioManager(nullptr, 0), 0) << "nothing left to leave";
}  // and the generators go without touching the bus (AddressSanitizer)

}  // namespace
}  // namespace tph::test
