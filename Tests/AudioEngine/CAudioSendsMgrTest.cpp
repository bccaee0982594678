// The insert chains: the serial processing of the chain every source carries and the processing of the
// base class alone, the mixer components, the commands and the slot list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioExtSendsMgr.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Errors/ResultCodes.h"
#include "EngineTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// Sends short ramps and constants through chains of test slots, whose output is input times factor
// plus offset, and compares each frame with a formula. CAudioSendsMgr hands each slot's output on
// to the next, while its base class CAudioExtSendsMgr adds the slots' outputs to a dry signal. The
// fixture below takes the chain of a bus with two slots and works on it by component index, 0 for
// the owner or the chain itself and 1 upward for slots, with recording GUIs to show what was
// announced. A chain owns the slots attached to it, and detaching deletes them.
constexpr UInt32 kFrames = 8;
// Larger than any result computed without mixing, the largest being 0.8 x 6 = 4.8, so a sample
// that was not written cannot pass for one that was.
constexpr float kUntouched = 9.0f;

// The command reads its byte during the call, so the address of the parameter will do.
void TurnOn(CAudioGenerator& ioGenerator, UInt8 inOn = 1) { ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &inOn); }

// The answers are dropped: setting a gain to the value it already has can answer kResultUnchanged,
// which is no failure here.
void SetGains(CAudioGenerator& ioGenerator, float inLeft, float inRight) {
  CAudioGenerator::SetGainMsg left{inLeft}, right{inRight};
  ioGenerator.DoCommand(kAudioGenCmd_SetLeftGain, &left);
  ioGenerator.DoCommand(kAudioGenCmd_SetRightGain, &right);
}

// A slot of the tables: on or off, what it does to what it passes, how many frames it delivers, its
// return gains and, for the base class, its input and preceding gains.
struct SlotSetting {
  // The tables fill these by position, so a new field belongs at the end; anywhere else it would
  // shift the meaning of the rows.
  bool on = true;
  float factor = 1.0f;
  float offset = 0.0f;
  UInt32 deliver = kFrames;
  float returnLeft = 1.0f, returnRight = 1.0f;
  // With these defaults a slot of the base class hears the chain's input and nothing of the slot
  // before it.
  float inputGain = 1.0f, precedingGain = 0.0f;
};

// The chain takes over the slots, so the pointers returned are good as long as the chain lives and
// the slot stays attached. Each slot gets the chain's own buffer size.
template <class Chain>
std::vector<TestSlot*> AttachSlots(Chain& ioChain, const std::vector<SlotSetting>& inSlots) {
  std::vector<TestSlot*> slots;
  for (const SlotSetting& setting : inSlots) {
    auto* slot = new TestSlot(setting.factor, setting.offset);
    EXPECT_EQ(slot->Initialize(0, ioChain.GetBufferFrames()), 0);
    // Below the frames of a call this makes the slot deliver short, and 0 makes it deliver
    // nothing.
    slot->mDeliverAtMost = setting.deliver;
    SetGains(*slot, setting.returnLeft, setting.returnRight);
    CAudioGenerator::SetGainMsg input{setting.inputGain}, preceding{setting.precedingGain};
    slot->DoCommand(kAudioProcCmd_SetLeftInputGain, &input);
    slot->DoCommand(kAudioProcCmd_SetRightInputGain, &input);
    slot->DoCommand(kAudioEffectCtrlCmd_SetPrecLeftGain, &preceding);
    slot->DoCommand(kAudioEffectCtrlCmd_SetPrecRightGain, &preceding);
    EXPECT_EQ(ioChain.AttachAudioEffect(slot), 0);  // which turns it on
    // Has to follow the attach, which would otherwise turn the slot on again.
    if (!setting.on) TurnOn(*slot, 0);
    slots.push_back(slot);
  }
  return slots;
}

// ---------------------------------------------------------------------------------------------------
// Serial processing

TEST(SerialChain, ProcessingAsATable) {
  // Input: left 0.1, 0.2 ... 0.8, right -0.05 ... -0.4. The expected output of frame k from the input's
  // left and right samples of that frame.
  using Expect = std::function<float(UInt32 k, float in)>;
  struct Case {
    const char* what;
    bool chainOn;
    UInt16 channels;
    UInt8 mix;
    std::vector<SlotSetting> slots;
    Expect left, right;  // right: null means untouched
  };
  // For rows whose output must equal the input sample for sample.
  const Expect same = [](UInt32, float in) { return in; };
  // Factors 2 and 3 in series give 6 times the input, and factor 2 with a return gain of 0.5 gives
  // the input back. A return gain of 0 leaves 0 x 3 = 0 for the next slot, but with an offset of
  // 0.125 that slot still sounds. When the second slot stops after 5 frames, frames 0 to 4 hold 6
  // times the input and frames 5 to 7 keep the first slot's 2 times. A slot that delivers nothing
  // drops out with its factor, so 3 remains and not 6.
  const Case cases[] = {
      {"all slots off pass the input", true, 2, 0, {{false, 2.0f}, {false, 3.0f}}, same, same},
      {"a chain that is off copies its input", false, 2, 0, {{true, 2.0f}}, same, same},
      {"no slots pass the input", true, 2, 0, {}, same, same},
      {"slots of gain 1.0 pass their output unscaled", true, 2, 0, {{true, 2.0f}, {true, 3.0f}},
       [](UInt32, float in) { return in * 6.0f; }, [](UInt32, float in) { return in * 6.0f; }},
      {"the return gains scale each slot's output", true, 2, 0, {{true, 2.0f, 0.0f, kFrames, 0.5f, 0.25f}},
       [](UInt32, float in) { return in; }, [](UInt32, float in) { return in * 0.5f; }},
      {"a slot of gain 0.0 silences what follows", true, 2, 0,
       {{true, 2.0f, 0.0f, kFrames, 0.0f, 0.0f}, {true, 3.0f}}, [](UInt32, float) { return 0.0f; },
       [](UInt32, float) { return 0.0f; }},
      {"unless a later slot makes sound", true, 2, 0, {{true, 2.0f, 0.0f, kFrames, 0.0f, 0.0f}, {true, 1.0f, 0.125f}},
       [](UInt32, float) { return 0.125f; }, [](UInt32, float) { return 0.125f; }},
      {"a slot that delivers fewer frames leaves the older samples beyond them", true, 2, 0,
       {{true, 2.0f}, {true, 3.0f, 0.0f, 5}}, [](UInt32 k, float in) { return k < 5 ? in * 6.0f : in * 2.0f; },
       [](UInt32 k, float in) { return k < 5 ? in * 6.0f : in * 2.0f; }},
      {"a slot that delivers nothing is passed over", true, 2, 0, {{true, 2.0f, 0.0f, 0}, {true, 3.0f}},
       [](UInt32, float in) { return in * 3.0f; }, [](UInt32, float in) { return in * 3.0f; }},
      {"a mono call uses the left buffers and rL alone", true, 1, 0, {{true, 2.0f, 0.0f, kFrames, 1.0f, 0.5f}},
       [](UInt32, float in) { return in * 2.0f; }, nullptr},
      {"a mono call scales by rL", true, 1, 0, {{true, 2.0f, 0.0f, kFrames, 0.5f, 1.0f}},
       [](UInt32, float in) { return in; }, nullptr},
      {"mix 1 adds to the output", true, 2, 1, {{true, 2.0f}}, [](UInt32, float in) { return kUntouched + in * 2.0f; },
       [](UInt32, float in) { return kUntouched + in * 2.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new chain for each row, so that no level, gain or slot of the row before can reach it.
    CAudioSendsMgr chain;
    ASSERT_EQ(chain.Initialize(kFrames, 0, nullptr), 0);
    TurnOn(chain, c.chainOn ? 1 : 0);
    AttachSlots(chain, c.slots);
    StereoBlock in(kFrames), out(kFrames, kUntouched, kUntouched);
    StereoBlock::Ramp(in, 0.1f);
    // Without a level set beforehand, a meter that was cleared could not be told from one never
    // touched.
    chain.SetLastVMeterLevels(in.Pair(), 2, kFrames);  // levels the processing may clear
    UInt32 delivered = 0;
    ASSERT_EQ(chain.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), c.channels, kFrames, kFrames, &delivered,
                                             c.mix, 44100.0f),
              0);
    // The chain answers the frames asked even when a slot gave fewer or the chain is off.
    EXPECT_EQ(delivered, kFrames) << "every frame asked";
    for (UInt32 k = 0; k < kFrames; ++k) {
      EXPECT_FLOAT_EQ(out.left[k], c.left(k, in.left[k])) << k;
      // A mono call must leave the right buffer alone, so it still holds the start value.
      EXPECT_FLOAT_EQ(out.right[k], c.right ? c.right(k, in.right[k]) : kUntouched) << k;
    }
    // the chain meters nothing of its own: it clears its meters when it is off or has no slots
    chain.DoTimePoll(nullptr);
    // Compares two conditions, so it fails in both directions: for a level that stays when the
    // chain is off or empty, and for one that is cleared when slots are there.
    EXPECT_EQ(chain.GetVMeterMsg().leftLevel == 0.0f, !c.chainOn || c.slots.empty());
  }
}

TEST(SerialChain, MetersOfTheChainAndOfItsSlots) {
  CAudioSendsMgr chain;
  ASSERT_EQ(chain.Initialize(kFrames, 0, nullptr), 0);
  TurnOn(chain);
  std::vector<TestSlot*> slots = AttachSlots(chain, {{true, 2.0f, 0.0f, kFrames, 0.5f, 0.5f}, {true, 1.0f}});
  SInt32 monitorOff = 0;
  // The first slot keeps its monitor flag at 1 and the second gets 0, so one call shows both ways
  // of metering.
  slots[1]->DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &monitorOff);
  StereoBlock in(kFrames, 0.5f, 0.25f), out(kFrames);
  UInt32 delivered = 0;
  ASSERT_EQ(chain.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, kFrames, kFrames, &delivered, 0, 44100.0f), 0);
  // The levels reach the message that GetVMeterMsg answers at the poll, so chain and slots are
  // polled before they are read.
  for (CAudioGenerator* g : {static_cast<CAudioGenerator*>(&chain), static_cast<CAudioGenerator*>(slots[0]),
                             static_cast<CAudioGenerator*>(slots[1])})
    g->DoTimePoll(nullptr);
  EXPECT_EQ(chain.GetVMeterMsg().leftLevel, 0.0f) << "the chain meters nothing of its own";
  // flag 1: the chain meters the slot's output after its return gain (0.5 x 2 x 0.5)
  EXPECT_FLOAT_EQ(slots[0]->GetVMeterMsg().leftLevel, 0.5f);
  EXPECT_FLOAT_EQ(slots[0]->GetVMeterMsg().rightLevel, 0.25f);
  // flag 0: the slot meters what it was given (the first slot's output)
  EXPECT_FLOAT_EQ(slots[1]->GetVMeterMsg().leftLevel, 0.5f);
  EXPECT_FLOAT_EQ(slots[1]->GetVMeterMsg().rightLevel, 0.25f);
  // With a return gain of 2 the second slot's output is 0.5 x 1 x 2 = 1.0, while its input stays
  // at 0.5. The two are now apart, and the meter must show the input.
  SetGains(*slots[1], 2.0f, 2.0f);
  ASSERT_EQ(chain.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, kFrames, kFrames, &delivered, 0, 44100.0f), 0);
  slots[1]->DoTimePoll(nullptr);
  EXPECT_FLOAT_EQ(slots[1]->GetVMeterMsg().leftLevel, 0.5f) << "its input, not its output";
}

TEST(SerialChain, TheFramesOfACallAreCappedAtTheBuffers) {
  CAudioSendsMgr chain;
  ASSERT_EQ(chain.Initialize(kFrames, 0, nullptr), 0);
  TurnOn(chain);
  AttachSlots(chain, {{true, 2.0f}});
  // Three times the chain's buffer size, so 16 of the 24 frames must stay untouched.
  StereoBlock in(3 * kFrames, 0.5f, 0.5f), out(3 * kFrames, kUntouched, kUntouched);
  UInt32 delivered = 0;
  ASSERT_EQ(chain.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 3 * kFrames, 3 * kFrames, &delivered, 0,
                                           44100.0f),
            0);
  EXPECT_EQ(delivered, kFrames);
  EXPECT_EQ(out.left[kFrames - 1], 1.0f);
  EXPECT_EQ(out.left[kFrames], kUntouched) << "nothing written beyond the count";
  // the other refusals of the processing
  EXPECT_EQ(chain.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 0, 0, &delivered, 0, 44100.0f),
            kAudioGeneratorNoFrames);
  EXPECT_EQ(chain.ProcessAudioBuffersASync(0, nullptr, out.Pair(), 2, 4, 4, &delivered, 0, 44100.0f),
            kResultMissingObject);
  chain.Lock();
  EXPECT_EQ(chain.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 4, 4, &delivered, 0, 44100.0f),
            kResultLockedSkipped);
  EXPECT_FALSE(chain.WillProcessAudioBuffers()) << "a locked chain is not entered";
  // The lock must be taken off before the next check, since the answer depends on it.
  chain.Unlock();
  EXPECT_TRUE(chain.WillProcessAudioBuffers());
  // Never initialized, so it has no buffers to work in.
  CAudioSendsMgr bare;
  EXPECT_EQ(bare.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 4, 4, &delivered, 0, 44100.0f),
            kResultBuffersNotAllocated);
}

// ---------------------------------------------------------------------------------------------------
// The base class alone: the dry path plus effect sends

TEST(SendsChainBase, DryPathAndSends) {
  using Expect = std::function<float(float in, float before)>;
  // The formula gets the input sample and what the output held before; the second matters with mix
  // 1, where a silent chain must leave the output as it was.
  struct Case {
    const char* what;
    bool dry;
    float dryLeft, dryRight;
    UInt8 mix;
    std::vector<SlotSetting> slots;
    Expect expected;  // of each sample of both channels, from the input and what the output held
    bool metersCleared;
  };
  // In the rows with a preceding gain, the first slot makes 2 times the input and returns nothing
  // to the output, because its return gains are 0. The next slot hears that raw signal and not the
  // input, and returns 2 x 3 = 6 times the input. A slot in between that is off changes nothing,
  // so its factor 5 never shows. With no slot before it, such a slot gets 0 and returns 0 x 3 = 0.
  const Case cases[] = {
      {"no slots and dry on: the dry signal with its gains", true, 0.5f, 0.5f, 0, {},
       [](float in, float) { return in * 0.5f; }, true},
      {"dry at unity", true, 1.0f, 1.0f, 0, {}, [](float in, float) { return in; }, true},
      {"dry off and slots off give silence with mix 0", false, 1.0f, 1.0f, 0, {{false, 2.0f}},
       [](float, float) { return 0.0f; }, false},
      {"and leave the output with mix 1", false, 1.0f, 1.0f, 1, {{false, 2.0f}},
       [](float, float before) { return before; }, false},
      {"a send adds the slot's output to the dry signal", true, 1.0f, 1.0f, 0, {{true, 2.0f}},
       [](float in, float) { return in + in * 2.0f; }, false},
      {"input gains 0.0 and preceding gains 1.0 feed a slot the previous slot's raw output", false, 1.0f, 1.0f, 0,
       {{true, 2.0f, 0.0f, kFrames, 0.0f, 0.0f}, {true, 3.0f, 0.0f, kFrames, 1.0f, 1.0f, 0.0f, 1.0f}},
       [](float in, float) { return in * 6.0f; }, false},
      {"through a slot that is off, from the last one processed", false, 1.0f, 1.0f, 0,
       {{true, 2.0f, 0.0f, kFrames, 0.0f, 0.0f},
        {false, 5.0f},
        {true, 3.0f, 0.0f, kFrames, 1.0f, 1.0f, 0.0f, 1.0f}},
       [](float in, float) { return in * 6.0f; }, false},
      {"the first such slot receives silence", false, 1.0f, 1.0f, 0,
       {{true, 3.0f, 0.0f, kFrames, 1.0f, 1.0f, 0.0f, 1.0f}}, [](float, float) { return 0.0f; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAudioExtSendsMgr chain;
    ASSERT_EQ(chain.Initialize(kFrames, 0), 0);
    TurnOn(chain);
    UInt32 dry = c.dry ? 1 : 0;
    chain.DoCommand(kSendsMgrCmd_SetDryChannelOn, &dry);
    // In the base class the chain's own gains are those of the dry path: 0.5 on both sides gives
    // half the input.
    SetGains(chain, c.dryLeft, c.dryRight);
    AttachSlots(chain, c.slots);
    StereoBlock in(kFrames), out(kFrames, kUntouched, kUntouched);
    StereoBlock::Ramp(in, 0.1f);
    // Gives the meters something to lose. The rows without slots clear it; a row whose slots are
    // merely off keeps it.
    chain.SetLastVMeterLevels(in.Pair(), 2, kFrames);
    UInt32 delivered = 0;
    ASSERT_EQ(chain.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, kFrames, kFrames, &delivered, c.mix,
                                             44100.0f),
              0);
    EXPECT_EQ(delivered, kFrames);
    for (UInt32 k = 0; k < kFrames; ++k) {
      EXPECT_FLOAT_EQ(out.left[k], c.expected(in.left[k], kUntouched)) << k;
      EXPECT_FLOAT_EQ(out.right[k], c.expected(in.right[k], kUntouched)) << k;
    }
    chain.DoTimePoll(nullptr);
    EXPECT_EQ(chain.GetVMeterMsg().leftLevel == 0.0f, c.metersCleared);
  }
}

// ---------------------------------------------------------------------------------------------------
// Mixer components and commands

class ChainComponents : public ::testing::Test {
protected:
  void SetUp() override {
    // Two slots, so components 1 and 2 exist and 3 is the first index out of range.
    ASSERT_EQ(mOwner.Initialize(kFrames, 2, nullptr), 0);
    // Owned by the bus; the tests must not delete it.
    mChain = mOwner.GetAudioSendsManager();
    ASSERT_NE(mChain, nullptr);
    mOwnerGUI.SetManager(&mOwner);
    mChainGUI.SetManager(mChain);
  }
  // Slots count from 1. The result is dereferenced unchecked, so the slot must exist.
  CAudioEffectControl& Slot(SInt32 inIndex) { return *mChain->GetAudioEffectControl(inIndex); }

  CAudioManager mOwner;  // a bus: its chain has no owner
  CAudioSendsMgr* mChain = nullptr;
  // Declared after the bus and so destroyed before it, which means the GUIs go while the managers
  // they point to still exist.
  RecordingMeterGUI mOwnerGUI, mChainGUI;
};

TEST_F(ChainComponents, IndicesOutOfRange) {
  CAudioGenerator::SetGainMsg gain{0.5f};
  float left = 0, right = 0;
  SInt16 flag = 0;
  RecordingMeterGUI strip;
  // The indices just outside 0 to 2 on either side.
  for (SInt32 index : {-1, 3}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(mChain->DoSetMixerComponentSndChGain(index, &gain, 0), kMixerComponentOutOfRange);
    EXPECT_EQ(mChain->GetMixerComponentSndChGain(index, &gain, 0), kMixerComponentOutOfRange);
    EXPECT_EQ(mChain->DoSetMixerComponentRetGain(index, &gain, &gain), kMixerComponentOutOfRange);
    EXPECT_EQ(mChain->GetMixerComponentRetGain(index, &left, &right), kMixerComponentOutOfRange);
    EXPECT_EQ(mChain->DoSetMixerComponentVMeterMon(index, 1), kMixerComponentOutOfRange);
    EXPECT_EQ(mChain->GetMixerComponentVMeterMon(index, &flag), kMixerComponentOutOfRange);
    EXPECT_EQ(mChain->SetAEControlToManagerGUI(index, &strip), kMixerComponentOutOfRange);
  }
  // Index 0 is good for gains and for the GUI, but the owner has no monitor flag to set, so here
  // it is refused as out of range.
  EXPECT_EQ(mChain->DoSetMixerComponentVMeterMon(0, 1), kMixerComponentOutOfRange) << "the meter monitor: slots only";
  EXPECT_EQ(mChain->GetMixerComponentVMeterMon(0, &flag), kMixerComponentOutOfRange);
  // A refused call must leave the GUI without a manager.
  EXPECT_EQ(strip.GetManager(), nullptr);
}

TEST_F(ChainComponents, ComponentZeroIsTheOwner) {
  // A chain with an owner: the owner's gains, which its GUIs hear.
  CAudioEffectControl owner;
  // The slot count comes first here and the frames second; the bus takes them the other way round.
  ASSERT_EQ(owner.Initialize(2, kFrames), 0);
  CAudioSendsMgr* chain = owner.GetAudioSendsManager();
  RecordingMeterGUI gui, strip;
  gui.SetManager(&owner);
  CAudioGenerator::SetGainMsg half{0.5f}, quarter{0.25f}, read;
  // The last argument is the channel, 0 for left and 1 for right.
  EXPECT_EQ(chain->DoSetMixerComponentSndChGain(0, &half, 0), 0);
  EXPECT_EQ(chain->DoSetMixerComponentSndChGain(0, &quarter, 1), 0);
  EXPECT_EQ(chain->DoSetMixerComponentSndChGain(0, &quarter, 1), kResultUnchanged) << "the owner's answer";
  EXPECT_EQ(owner.GetChannelGain(0), 0.5f);
  EXPECT_EQ(owner.GetChannelGain(1), 0.25f);
  EXPECT_EQ(chain->GetChannelGain(0), 1.0f) << "not the chain's own";
  // The right gain appears once although it was set twice: the second call changed nothing, so it
  // was not announced.
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kAudioGenCmd_SetLeftGain, kAudioGenCmd_SetRightGain}));
  EXPECT_EQ(chain->GetMixerComponentSndChGain(0, &read, 1), 0);
  EXPECT_EQ(read.gain, 0.25f);
  EXPECT_EQ(chain->SetAEControlToManagerGUI(0, &strip), 0);
  EXPECT_EQ(strip.GetManager(), &owner);

  // Without an owner: the chain's own gains, without a command.
  EXPECT_EQ(mChain->DoSetMixerComponentSndChGain(0, &half, 1), 0);
  EXPECT_EQ(mChain->GetChannelGain(1), 0.5f);
  // With no owner to send a command to, the gain is written straight into the chain, and its GUIs
  // hear nothing.
  EXPECT_TRUE(mChainGUI.mHeard.empty());
  EXPECT_EQ(mOwner.GetChannelGain(1), 1.0f) << "a bus's chain has no owner";
  EXPECT_EQ(mChain->SetAEControlToManagerGUI(0, &strip), 0);
  EXPECT_EQ(strip.GetManager(), mChain);
}

TEST_F(ChainComponents, SlotsAndTheirCommands) {
  // 1131 takes its gain from the record's third field.
  MixerComponentGainsMsg record{2, 0.3f, 0.7f};
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_SetRightSndChGain, &record), 0);
  EXPECT_EQ(Slot(2).GetChannelGain(1), 0.7f);
  EXPECT_EQ(Slot(2).GetChannelGain(0), 1.0f);
  // The left command is the mirror of it: it takes the second field, and the right gain stays at
  // 1.0.
  record = {1, 0.3f, 0.6f};
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_SetLeftSndChGain, &record), 0);
  EXPECT_EQ(Slot(1).GetChannelGain(0), 0.3f);
  EXPECT_EQ(Slot(1).GetChannelGain(1), 1.0f);
  record = {1, 0.2f, 0.4f};
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_SetSndChGains, &record), 0);
  CAudioGenerator::SetGainMsg read;
  EXPECT_EQ(mChain->GetMixerComponentSndChGain(1, &read, 1), 0);
  EXPECT_EQ(read.gain, 0.4f);
  // Two different values, both exact in binary, so a swap of the channels shows and the comparison
  // needs no tolerance.
  record = {2, 0.125f, 0.0625f};
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_SetRetGains, &record), 0);
  float left = 0, right = 0;
  EXPECT_EQ(mChain->GetMixerComponentRetGain(2, &left, &right), 0);
  EXPECT_EQ(left, 0.125f);
  EXPECT_EQ(right, 0.0625f);
  record = {0, 0.5f, 0.5f};
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_SetRetGains, &record), 0);
  EXPECT_EQ(mChain->GetChannelGain(0), 0.5f) << "component 0: the chain's own";

  MixerComponentFlagMsg flag{2, 0};
  RecordingMeterGUI slotGUI;
  slotGUI.SetManager(&Slot(2));
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_SetVMeterMonitor, &flag), 0);
  EXPECT_EQ(Slot(2).GetVMeterMonitorFlag(), 0);
  // Switching the monitor also discharges the meters, so a level measured the old way does not
  // stay on show.
  EXPECT_EQ(slotGUI.mHeard, (std::vector<SInt32>{kAudioEffectCtrlCmd_SetVMeterMonitor, kAudioGenCmd_DischargeVMeters}));
  // A start value other than 0 shows that the flag was really written.
  SInt16 read16 = 5;
  EXPECT_EQ(mChain->GetMixerComponentVMeterMon(2, &read16), 0);
  EXPECT_EQ(read16, 0);
  EXPECT_EQ(mChain->DoSetMixerComponentVMeterMon(2, 7), 0);
  EXPECT_EQ(Slot(2).GetVMeterMonitorFlag(), 1) << "any flag but 0 is 1";

  // The whole value is not 0, but its low byte is, and so the dry channel goes off.
  UInt32 dryOff = 0x100;  // the low byte counts
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_SetDryChannelOn, &dryOff), 0);
  EXPECT_FALSE(mChain->IsDryChannelOn());
  // These commands read a record and must refuse a null one; the preset commands after them accept
  // it.
  for (SInt32 command : {kSendsMgrCmd_SetSndChGains, kSendsMgrCmd_SetLeftSndChGain, kSendsMgrCmd_SetRightSndChGain,
                         kSendsMgrCmd_SetRetGains, kSendsMgrCmd_SetVMeterMonitor, kSendsMgrCmd_SetDryChannelOn})
    EXPECT_EQ(mChain->DoCommand(command, nullptr), kResultBadValue) << command;
  for (SInt32 command : {kSendsMgrCmd_LoadPreset, kSendsMgrCmd_SavePreset})
    EXPECT_EQ(mChain->DoCommand(command, nullptr), 0) << command;

  RecordingMeterGUI strip;
  EXPECT_EQ(mChain->SetAEControlToManagerGUI(1, &strip), 0);
  EXPECT_EQ(strip.GetManager(), &Slot(1));
  // The serial chain answers 1 here and its base class 0, which is how a caller can tell the two
  // apart.
  EXPECT_EQ(mChain->GetEfxConnectionsConfig(), 1);
}

TEST_F(ChainComponents, TheBaseClassSendsThroughTheSlotsInputGains) {
  CAudioExtSendsMgr chain;
  ASSERT_EQ(chain.Initialize(kFrames, 1), 0);
  EXPECT_EQ(chain.GetEfxConnectionsConfig(), 0);
  // The same command as for the serial chain, with another target: the base class sets what goes
  // into the slot, so the input gains change and the return gain stays at 1.0.
  MixerComponentGainsMsg record{1, 0.5f, 0.25f};
  EXPECT_EQ(chain.DoCommand(kSendsMgrCmd_SetSndChGains, &record), 0);
  EXPECT_EQ(chain.GetAudioEffectControl(1)->GetInputChannelGain(0), 0.5f);
  EXPECT_EQ(chain.GetAudioEffectControl(1)->GetInputChannelGain(1), 0.25f);
  EXPECT_EQ(chain.GetAudioEffectControl(1)->GetChannelGain(0), 1.0f);
  // Set to 7 so that the 0 read back is known to have been written. Reading asks the effect inside
  // the slot, while the gain set above sits on the slot itself.
  CAudioGenerator::SetGainMsg read{7.0f};
  EXPECT_EQ(chain.GetMixerComponentSndChGain(1, &read, 0), 0);
  EXPECT_EQ(read.gain, 0.0f) << "the input gain of the effect in the slot: there is none";
}

TEST_F(ChainComponents, TheSlotList) {
  EXPECT_EQ(mOwner.GetNumOfInsertEffects(), 2u);
  EXPECT_FALSE(Slot(1).IsAudioGeneratorOn()) << "new slots are empty and off";
  EXPECT_FALSE(mChain->WillProcessAudioBuffers());

  auto* slot = new TestSlot;
  ASSERT_EQ(slot->Initialize(0, kFrames), 0);
  EXPECT_EQ(mChain->AttachAudioEffect(slot), 0);
  // Attaching null is accepted and adds nothing: two slots and the new one make three.
  EXPECT_EQ(mChain->AttachAudioEffect(nullptr), 0);
  EXPECT_EQ(mChain->GetNumOfEffects(), 3u);
  EXPECT_TRUE(slot->IsAudioGeneratorOn());
  EXPECT_TRUE(mChain->WillProcessAudioBuffers());

  // Never attached, so the chain must refuse it and must not delete it; it lives on the stack.
  CAudioEffectControl stranger;
  EXPECT_EQ(mChain->DetachAudioEffect(&stranger), kResultNotInList);
  // The pointer is dead after this call and must not be used again.
  EXPECT_EQ(mChain->DetachAudioEffect(slot), 0);  // deleted (the sanitizers see it go)
  EXPECT_EQ(mChain->GetNumOfEffects(), 2u);

  mChainGUI.Clear();
  EXPECT_EQ(mChain->SetNumOfAudioEffectControls(4, true), 0);
  EXPECT_EQ(mChain->GetNumOfEffects(), 4u);
  // Slots made by the chain get the chain's buffer size, so they can process without further
  // set-up.
  EXPECT_EQ(Slot(4).GetFrameCount(), kFrames);
  EXPECT_EQ(mChainGUI.mHeard, std::vector<SInt32>{kSendsMgrMsg_NumOfEffectsChanged});
  // One more than the most a chain may have. The count is checked before any slot goes, so the
  // four stay.
  EXPECT_EQ(mChain->SetNumOfAudioEffectControls(CAudioExtSendsMgr::kMaxNumOfAudioEffectControls + 1, false),
            kResultSetUpFailed);
  EXPECT_EQ(mChain->GetNumOfEffects(), 4u) << "a refused count changes nothing";
  EXPECT_EQ(mChain->DetachAllAudioEffects(), 0);
  EXPECT_EQ(mOwner.GetNumOfInsertEffects(), 0u);

  CAudioSendsMgr noBuffers;
  EXPECT_EQ(noBuffers.Initialize(0, 2, nullptr), kResultSetUpFailed) << "slots need frames";
  EXPECT_EQ(noBuffers.GetOwner(), nullptr);
}

// The chain answers whether a slot is on from its count of the slots that are on: every way a slot's
// state is set, and every way slots join and leave the list, keeps the answer that of the slots.
TEST_F(ChainComponents, WhetherASlotIsOnFollowsEveryChangeOfTheSlotsAndTheList) {
  // Hands the slot over as the next in the list; on a chain of two it becomes slot 3.
  auto attach = [&] {
    auto* slot = new TestSlot;
    ASSERT_EQ(slot->Initialize(0, kFrames), 0);
    ASSERT_EQ(mChain->AttachAudioEffect(slot), 0);
  };
  // A slot's internal data (on flag, gains), as an undo or the slot's own project data restores it.
  auto restore = [&](SInt32 inIndex, UInt8 inOn) {
    TestMemoryStream stream{{inOn, 0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0}};
    ASSERT_EQ(Slot(inIndex).ReadInternalDataFromStream(&stream), 0);
  };
  // The layout of a chain of three slots, the second on.
  std::vector<unsigned char> secondOn;
  {
    CAudioSendsMgr model;
    ASSERT_EQ(model.Initialize(kFrames, 3, nullptr), 0);
    TurnOn(*model.GetAudioEffectControl(2));
    // Written keeps the layout as bytes, so it outlives the chain it was taken from.
    secondOn = Written(model);
  }
  auto load = [&](const std::vector<unsigned char>& inLayout) {
    TestMemoryStream stream{inLayout};
    ASSERT_EQ(mChain->ReadProjectData(&stream, nullptr), 0);
  };
  // Taken before the first step, while both slots are new and off. Loading it later brings the
  // chain back to two slots, whatever it held.
  const std::vector<unsigned char> allOff = Written(*mChain);

  struct Step {
    const char* what;
    std::function<void()> run;
    bool on;
  };
  // The steps share one chain and each starts from the state the last one left, so their order is
  // fixed. Turning a slot on twice must count 1; a count of 2 would leave 1 after the single
  // turn-off, and the chain would still answer that a slot is on. The slot numbers depend on the
  // order too: the attached slot is number 3 because two were there, and the detach that follows
  // relies on it.
  const Step steps[] = {
      {"new slots are off", [] {}, false},
      {"a slot turned on", [&] { TurnOn(Slot(1)); }, true},
      {"turned on twice", [&] { TurnOn(Slot(1)); }, true},
      {"and off once is off", [&] { TurnOn(Slot(1), 0); }, false},
      {"off twice stays off", [&] { TurnOn(Slot(1), 0); }, false},
      {"any value but 0 is on", [&] { TurnOn(Slot(2), 2); }, true},
      {"and another such value counts once", [&] { TurnOn(Slot(2), 1); }, true},
      {"both on, then one off", [&] { TurnOn(Slot(1)); TurnOn(Slot(2), 0); }, true},
      {"then the other", [&] { TurnOn(Slot(1), 0); }, false},
      {"restored data turns a slot on", [&] { restore(2, 1); }, true},
      {"and off", [&] { restore(2, 0); }, false},
      {"an attached slot is on", attach, true},
      {"a detached slot that was on counts no more",
       [&] { ASSERT_EQ(mChain->DetachAudioEffect(&Slot(3)), 0); }, false},
      {"every slot detached", [&] { attach(); TurnOn(Slot(1)); ASSERT_EQ(mChain->DetachAllAudioEffects(), 0); }, false},
      {"slots made anew are off", [&] { ASSERT_EQ(mChain->SetNumOfAudioEffectControls(3, false), 0); }, false},
      {"made anew over a slot that was on",
       [&] { TurnOn(Slot(3)); ASSERT_EQ(mChain->SetNumOfAudioEffectControls(2, false), 0); }, false},
      {"a layout with a slot on", [&] { load(secondOn); }, true},
      {"whose slot turned off", [&] { TurnOn(Slot(2), 0); }, false},
      {"and on again", [&] { TurnOn(Slot(2)); }, true},
      {"a layout with every slot off over it", [&] { load(allOff); }, false},
      {"clearing every effect turns the slots off",
       [&] { TurnOn(Slot(1)); EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_ClearAllEffects, nullptr), 0); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    // Two questions are asked after each step, whether a slot is on and whether the chain would
    // process, and both must follow the slots.
    EXPECT_EQ(AnySlotOn(*mChain), step.on);
    EXPECT_EQ(mChain->WillProcessAudioBuffers(), step.on);
  }
  TurnOn(Slot(1));
  // Slot 1 is on, so the refusal can come from the lock alone, and the answer returns once it is
  // released.
  mChain->Lock();
  EXPECT_FALSE(mChain->WillProcessAudioBuffers()) << "a locked chain processes nothing";
  mChain->Unlock();
  EXPECT_TRUE(mChain->WillProcessAudioBuffers());
}

TEST_F(ChainComponents, ClearingEveryEffectResetsTheSlotsAndTheChain) {
  SetGains(Slot(1), 0.5f, 0.5f);
  SetGains(*mChain, 0.25f, 0.25f);
  // Turned on before the GUI is attached, so that the GUI's list holds nothing but what the
  // clearing sends.
  TurnOn(Slot(2));
  RecordingMeterGUI slotGUI;
  slotGUI.SetManager(&Slot(2));
  // Given to the bus and not to the chain, so this also shows that the owner passes the command
  // on.
  EXPECT_EQ(mOwner.DoCommand(kAudioGenCmd_ClearAllSendsEffects, nullptr), 0);
  EXPECT_EQ(Slot(1).GetChannelGain(0), 1.0f);
  EXPECT_EQ(mChain->GetChannelGain(0), 1.0f);
  EXPECT_FALSE(Slot(2).IsAudioGeneratorOn());
  // The order counts: the slot is turned off before its effect is disposed of, and its values are
  // reset last.
  EXPECT_EQ(slotGUI.mHeard, (std::vector<SInt32>{kAudioGenCmd_TurnOn, kAudioEffectCtrlCmd_DisposeEffect,
                                                 kAudioGenCmd_ResetToDefaults}));
  // Looked for anywhere in the list, since the chain's GUI may hear other messages of the clearing
  // as well.
  EXPECT_NE(std::find(mChainGUI.mHeard.begin(), mChainGUI.mHeard.end(), kSendsMgrCmd_ClearAllEffects),
            mChainGUI.mHeard.end());
  mChainGUI.Clear();
  // The second clearing command is announced under its own number and not under that of the first.
  EXPECT_EQ(mChain->DoCommand(kSendsMgrCmd_ClearAllEffectsToo, nullptr), 0);
  EXPECT_NE(std::find(mChainGUI.mHeard.begin(), mChainGUI.mHeard.end(), kSendsMgrCmd_ClearAllEffectsToo),
            mChainGUI.mHeard.end());

  // the rate and the history reach every slot
  UInt32 rate = 96000;
  // Sent once to the chain, which has to pass the rate to both slots, though neither holds an
  // effect.
  EXPECT_EQ(mChain->DoCommand(kAudioProcCmd_SetSampleRate, &rate), 0);
  EXPECT_EQ(Slot(1).GetRequestedSampleRate(), 96000u);
  EXPECT_EQ(Slot(2).GetRequestedSampleRate(), 96000u);
  // Empty slots add no delay.
  EXPECT_EQ(mChain->GetIOLatency(), 0u);
}

}  // namespace
}  // namespace tph::test
