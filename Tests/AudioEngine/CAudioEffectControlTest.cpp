// The empty effect slot: its set-up, commands, pass-through processing and its project record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Errors/ResultCodes.h"
#include "EngineTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// The record of a fresh slot: the generator's and the processor's parts under "aeCt" 2.1, then the
// slot's own fields of an empty slot (pre-effect gains 0.0, meter-monitor flag 1, type 0).
const char* const kEmptySlotRecord =
    "61 65 43 74  40 06 66 66  00  3F 80 00 00  3F 80 00 00"
    "61 65 43 74  40 06 66 66  3F 80 00 00  3F 80 00 00  00  3F 80 00 00"
    "61 65 43 74  40 06 66 66  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00";
// Where the slot's own fields begin in it.
constexpr size_t kSlotFields = 38;

// The command reads its switch through a pointer. The by-value argument gives it an address that
// lives as long as the call.
void TurnOn(CAudioGenerator& ioGenerator, UInt8 inOn = 1) { ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &inOn); }

TEST(EffectSlot, SetUpAndItsFailures) {
  CAudioEffectControl slot;
  EXPECT_FALSE(slot.IsAudioGeneratorOn());
  EXPECT_FALSE(slot.IsAudioEffectLoaded());
  EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeNone);
  EXPECT_EQ(slot.GetVMeterMonitorFlag(), 1);
  // The gains start at -1, so reading 0.0 proves that both were written.
  float left = -1, right = -1;
  slot.GetPrecEffectChannelGain(&left, &right);
  EXPECT_EQ(left, 0.0f);
  EXPECT_EQ(right, 0.0f);
  // The four characters are the bytes 61 65 43 74 that open each of the three parts of the record
  // above.
  EXPECT_EQ(slot.GetProjectClientIDCode(), static_cast<UInt32>('aeCt'));

  // The second argument is the number of frames, and 0 is refused. The same object is then set up
  // with 512, so a failed set-up must leave it usable.
  EXPECT_EQ(slot.Initialize(0, 0), kResultSetUpFailed);
  EXPECT_EQ(slot.GetLocksCount(), 0) << "the lock is given back";
  EXPECT_EQ(slot.GetFrameCount(), 0u);
  ASSERT_EQ(slot.Initialize(0, 512), 0);
  EXPECT_EQ(slot.GetFrameCount(), 512u);
  EXPECT_EQ(slot.GetChannelCount(), 2u);
  // With no sends there is no manager object at all, so callers have to expect null here.
  EXPECT_EQ(slot.GetAudioSendsManager(), nullptr);

  // With sends, a chain of its own with the slot as owner, turned on.
  CAudioEffectControl withSends;
  ASSERT_EQ(withSends.Initialize(3, 256), 0);
  CAudioSendsMgr* chain = withSends.GetAudioSendsManager();
  // ASSERT stops the test before the pointer is used.
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetOwner(), &withSends);
  EXPECT_EQ(chain->GetNumOfEffects(), 3u);
  EXPECT_TRUE(chain->IsAudioGeneratorOn());
  // The slot's own count has to agree with the 3 effects of its chain.
  EXPECT_EQ(withSends.GetNumOfInsertEffects(), 3u);
}

TEST(EffectSlot, Commands) {
  // A fresh slot has pre-effect gains of 0.0. That makes zero the unchanged value, half a new one,
  // and infinity the value that must be turned away.
  static CAudioGenerator::SetGainMsg half{0.5f}, zero{0.0f}, infinite{std::numeric_limits<float>::infinity()};
  static SInt32 monitorOff = 0;
  static CAudioEffectControl::NewEffectMsg none{kAudioEffectTypeNone, 0}, builtIn{kAudioEffectTypeIntEffect, 6},
      unknown{9, 1};
  // heard says whether the GUI is told of the command itself, empties whether the slot ends
  // switched off.
  struct Case {
    const char* what;
    SInt32 command;
    void* parameter;
    SInt16 result;
    bool heard;
    // Rows that leave this out expect the slot to stay on.
    bool empties = false;
  };
  // The built-in row differs from a plain refusal: the command fails and is not passed to the
  // GUIs, yet the slot has been emptied. The old content goes before the new effect is looked for.
  // A null parameter is refused earlier and leaves the slot as it was.
  const Case cases[] = {
      {"137 a new pre-effect gain", kAudioEffectCtrlCmd_SetPrecLeftGain, &half, 0, true},
      {"138 an unchanged pre-effect gain", kAudioEffectCtrlCmd_SetPrecRightGain, &zero, kResultUnchanged, false},
      {"137 a gain that is not a number", kAudioEffectCtrlCmd_SetPrecLeftGain, &infinite, kResultBadValue, false},
      {"137 without a parameter", kAudioEffectCtrlCmd_SetPrecLeftGain, nullptr, kResultBadValue, false},
      {"138 without a parameter", kAudioEffectCtrlCmd_SetPrecRightGain, nullptr, kResultBadValue, false},
      {"139 the meter-monitor flag", kAudioEffectCtrlCmd_SetVMeterMonitor, &monitorOff, 0, true},
      {"139 without a parameter", kAudioEffectCtrlCmd_SetVMeterMonitor, nullptr, kResultBadValue, false},
      {"129 of type 0 empties the slot", kAudioEffectCtrlCmd_NewEffect, &none, 0, true, true},
      {"129 of an unknown type empties the slot", kAudioEffectCtrlCmd_NewEffect, &unknown, 0, true, true},
      {"129 of a built-in effect there is none of", kAudioEffectCtrlCmd_NewEffect, &builtIn,
       kAudioEffectCtrlNoIntEffect, false, true},
      {"129 without a parameter", kAudioEffectCtrlCmd_NewEffect, nullptr, kResultBadValue, false},
      {"130 empties the slot", kAudioEffectCtrlCmd_DisposeEffect, nullptr, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new slot per row keeps the comparison with the fresh gain of 0.0 valid; a shared one would
    // carry over the 0.5 of the first row.
    CAudioEffectControl slot;
    ASSERT_EQ(slot.Initialize(0, 64), 0);
    // Turned on before the GUI is attached, so a TurnOn heard later can come only from the
    // emptying.
    TurnOn(slot);
    RecordingMeterGUI gui;
    gui.SetManager(&slot);
    if (c.result == kAudioEffectCtrlNoIntEffect) TBTest::Alert(1);  // a failed load's alert
    EXPECT_EQ(slot.DoCommand(c.command, c.parameter), c.result);
    // The answer queued for the failing load must have been used, which shows that the alert
    // really came up.
    EXPECT_EQ(TBTest::PendingAnswers(), 0u);
    // The command is counted and the list not compared as a whole, because emptying sends the GUIs
    // further messages.
    EXPECT_EQ(std::count(gui.mHeard.begin(), gui.mHeard.end(), c.command), c.heard ? 1 : 0);
    // emptied: off and type 0 again, the GUIs told of the switch
    EXPECT_EQ(!slot.IsAudioGeneratorOn(), c.empties);
    // The same command carries both directions of the switch, so going off is heard as
    // kAudioGenCmd_TurnOn too.
    EXPECT_EQ(std::count(gui.mHeard.begin(), gui.mHeard.end(), kAudioGenCmd_TurnOn), c.empties ? 1 : 0);
    EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeNone);
  }
  // This slot is not initialized: the gains, the flag and the sample rate can be set before there
  // are any buffers.
  CAudioEffectControl slot;
  slot.DoCommand(kAudioEffectCtrlCmd_SetPrecLeftGain, &half);
  slot.DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &monitorOff);
  float left = 0, right = 0;
  slot.GetPrecEffectChannelGain(&left, &right);
  EXPECT_EQ(left, 0.5f);
  // The command for the left gain must not touch the right one.
  EXPECT_EQ(right, 0.0f);
  EXPECT_EQ(slot.GetVMeterMonitorFlag(), 0);
  // A stereo slot has the channels 0 and 1. Index 2 is answered as unchanged, not as a bad value.
  EXPECT_EQ(slot.DoSetPrecEffectChannelGain(&half, 2), kResultUnchanged) << "no third channel";
  UInt32 rate = 48000;
  EXPECT_EQ(slot.DoCommand(kAudioProcCmd_SetSampleRate, &rate), 0);
  EXPECT_EQ(slot.GetRequestedSampleRate(), 48000u);
  EXPECT_EQ(slot.GetEffectInputChannelGain(0), 0.0f) << "no effect, no input gain";
}

TEST(EffectSlot, PassesItsInputAtMostItsFrames) {
  CAudioEffectControl slot;
  // The slot holds 8 frames while the blocks below have 12, so the limit met is the slot's own.
  ASSERT_EQ(slot.Initialize(0, 8), 0);
  // The output is filled with 9.0 to make untouched frames recognizable.
  StereoBlock in(12), out(12, 9.0f, 9.0f);
  StereoBlock::Ramp(in, 0.1f);
  // Starts at 99 so that the 0 checked next must have been written by the call.
  UInt32 done = 99;

  EXPECT_EQ(slot.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 12, 12, &done, 0, 44100.0f), 0);
  EXPECT_EQ(done, 0u) << "off: nothing";
  // A slot that is off leaves the output as it finds it and does not write silence, although the
  // call succeeds.
  EXPECT_EQ(out.left[0], 9.0f);

  TurnOn(slot);
  EXPECT_EQ(slot.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 0, 0, &done, 0, 44100.0f),
            kAudioGeneratorNoFrames);
  // The call answers 0 even though 4 of the 12 frames were not processed. A caller has to read the
  // count of frames done.
  EXPECT_EQ(slot.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 12, 12, &done, 0, 44100.0f), 0);
  EXPECT_EQ(done, 8u) << "no more than its buffers hold";
  // Frames 0 to 7 are the input, and frames 8 to 11 still hold the 9.0 from the start.
  for (UInt32 k = 0; k < 12; ++k) {
    EXPECT_EQ(out.left[k], k < 8 ? in.left[k] : 9.0f) << k;
    EXPECT_EQ(out.right[k], k < 8 ? in.right[k] : 9.0f) << k;
  }
  // The output holds the input from the call before. Mixing adds it once more and gives twice the
  // value, where a mix of 0 would replace it.
  EXPECT_EQ(slot.ProcessAudioBuffersSync(0, in.Pair(), out.Pair(), 2, 4, 4, &done, 1, 44100.0f), 0);
  EXPECT_EQ(out.left[2], 2 * in.left[2]) << "mix 1 adds";

  // A locked slot gives up at once with its own result; it does not wait for the lock.
  slot.Lock();
  EXPECT_EQ(slot.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 4, 4, &done, 0, 44100.0f),
            kResultLockedSkipped);
  slot.Unlock();
}

TEST(EffectSlot, TheMeterMonitorFlagZeroMetersTheInput) {
  for (SInt32 flag : {0, 1}) {
    SCOPED_TRACE(flag);
    CAudioEffectControl slot;
    ASSERT_EQ(slot.Initialize(0, 8), 0);
    TurnOn(slot);
    // For 1 the command asks for what a fresh slot already has, so that round shows the default
    // behaviour.
    slot.DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &flag);
    // Left and right differ, so swapped meters would be noticed. A constant signal has its own
    // value as its level.
    StereoBlock in(8, 0.5f, 0.25f), out(8);
    UInt32 done = 0;
    ASSERT_EQ(slot.ProcessAudioBuffersASync(0, in.Pair(), out.Pair(), 2, 8, 8, &done, 0, 44100.0f), 0);
    // The meter message is read after a time poll, following the processing, not straight after
    // the block.
    slot.DoTimePoll(nullptr);
    // With the flag at 1 the input is not metered, and an empty slot has no other level to show.
    EXPECT_EQ(slot.GetVMeterMsg().leftLevel, flag == 0 ? 0.5f : 0.0f);
    EXPECT_EQ(slot.GetVMeterMsg().rightLevel, flag == 0 ? 0.25f : 0.0f);
  }
}

TEST(EffectSlotRecord, WrittenByteForByteAndReadBack) {
  CAudioEffectControl slot;
  TestMemoryStream stream;
  UInt32 length = 0;
  ASSERT_EQ(slot.WriteProjectData(&stream, &length), 0);
  EXPECT_EQ(stream.Bytes(), Hex(kEmptySlotRecord));
  // The three parts are 17, 21 and 24 bytes long, 62 together. The first two make up the 38 bytes
  // before the slot's own fields.
  EXPECT_EQ(length, 62u);

  // A slot with its own settings, read into a fresh one.
  CAudioEffectControl changed;
  // All settings differ from their fresh values (pre-effect gain 0.0, flag 1, other gains 1.0) and
  // fall into all three parts of the record, so a part that is not read back shows.
  CAudioGenerator::SetGainMsg pre{0.25f}, gain{0.5f};
  SInt32 monitor = 0;
  changed.DoCommand(kAudioEffectCtrlCmd_SetPrecRightGain, &pre);
  changed.DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &monitor);
  changed.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
  changed.DoCommand(kAudioProcCmd_SetRightInputGain, &gain);
  TestMemoryStream written;
  // The length is optional: a null pointer is accepted when writing, and when reading further
  // below.
  ASSERT_EQ(changed.WriteProjectData(&written, nullptr), 0);
  // Writing leaves the stream at its end, so it must be set back to the start before it is read.
  written.SetMarker(0, streamFrom_Start);
  CAudioEffectControl back;
  RecordingMeterGUI gui;
  // Attached before the reading, so that the commands the reading sends are counted.
  gui.SetManager(&back);
  ASSERT_EQ(back.ReadProjectData(&written, &length), 0);
  EXPECT_EQ(length, 62u);
  float left = -1, right = -1;
  back.GetPrecEffectChannelGain(&left, &right);
  EXPECT_EQ(right, 0.25f);
  EXPECT_EQ(back.GetVMeterMonitorFlag(), 0);
  EXPECT_EQ(back.GetChannelGain(0), 0.5f);
  EXPECT_EQ(back.GetInputChannelGain(1), 0.5f);
  EXPECT_EQ(back.GetAudioEffectType(), kAudioEffectTypeNone);
  // the values go through the commands (an unchanged one, the left pre-effect gain, is not heard)
  for (SInt32 command : {kAudioEffectCtrlCmd_DisposeEffect, kAudioEffectCtrlCmd_SetPrecRightGain,
                         kAudioEffectCtrlCmd_SetVMeterMonitor})
    EXPECT_EQ(std::count(gui.mHeard.begin(), gui.mHeard.end(), command), 1) << command;
  EXPECT_EQ(std::count(gui.mHeard.begin(), gui.mHeard.end(), kAudioEffectCtrlCmd_SetPrecLeftGain), 0);
}

// Each record starts with a valid generator and processor part, so the result depends on the
// slot's own fields alone.
TEST(EffectSlotRecord, VersionsTypesAndRefusedValues) {
  // The slot's own fields after the processor's part: ID, version, pre-effect gains, flag, type, and
  // whatever the type brings.
  struct Case {
    const char* what;
    std::string fields;
    SInt16 result;
  };
  // Version 2.0 ends after the flag, 2.1 adds the type, and the 1.1 row has four more bytes after
  // it. The newer-version code is the answer on both sides of the accepted range, for 1.0 as well
  // as for 2.2. 7F C0 00 00 is a NaN. The types 1, 2, 3 and 4 lead to the built-in, VST, VST and
  // Audio Unit loads, which find nothing here.
  const Case cases[] = {
      {"type 0 of version 2.1", "61 65 43 74  40 06 66 66  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00", 0},
      {"version 2.0 uses nothing after the flag", "61 65 43 74  40 00 00 00  00 00 00 00  00 00 00 00  00 00 00 01", 0},
      {"version 1.1 of type 0", "61 65 43 74  3F 8C CC CD  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00 "
                                "00 00 00 00", 0},
      {"version 1.0", "61 65 43 74  3F 80 00 00  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00",
       kResultProjectDataNewerVersion},
      {"version 2.2", "61 65 43 74  40 0C CC CD  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00",
       kResultProjectDataNewerVersion},
      {"another type code", "61 49 4F 70  40 06 66 66  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00",
       kResultProjectDataOtherType},
      {"a pre-effect gain that is not a number",
       "61 65 43 74  40 06 66 66  7F C0 00 00  00 00 00 00  00 00 00 01  00 00 00 00", kResultBadValue},
      {"a built-in effect", "61 65 43 74  40 06 66 66  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 01 "
                            "00 00 00 07  00 00 00 00  00 00 00 00 00 00 00 00", kAudioEffectCtrlNoIntEffect},
      {"a VST plug-in", "61 65 43 74  40 06 66 66  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 02 "
                        "41 42 43 44  00 00 00 01  00 00 00 00 00 00 00 00", kAudioEffectCtrlNoVSTPlugIn},
      {"an Audio Unit", "61 65 43 74  40 06 66 66  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 04 "
                        "61 75 66 78  00 00 00 01  00 00 00 02  00 00 00 00  00 00 00 00 "
                        "00 00 00 00  00 00 00 00 00 00 00 00", kAudioEffectCtrlNoAUPlugIn},
      {"a VST plug-in of version 1.1", "61 65 43 74  3F 8C CC CD  00 00 00 00  00 00 00 00  00 00 00 01 "
                                       "00 00 00 03  41 42 43 44", kAudioEffectCtrlNoVSTPlugIn},
      {"cut short", "61 65 43 74  40 06 66 66  00 00 00 00", eofErr},
  };
  const std::vector<unsigned char> processorPart = [] {
    std::vector<unsigned char> record = Hex(kEmptySlotRecord);
    // Keeps the first 38 of the 62 bytes, which are the two parts of 17 and 21 bytes.
    record.resize(kSlotFields);
    return record;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = processorPart;
    const std::vector<unsigned char> fields = Hex(c.fields);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    CAudioEffectControl slot;
    ASSERT_EQ(slot.Initialize(0, 16), 0);
    TestMemoryStream stream{bytes};
    if (c.result == kAudioEffectCtrlNoIntEffect) TBTest::Alert(1);  // a failed load's alert
    EXPECT_EQ(slot.ReadProjectData(&stream, nullptr), c.result);
    EXPECT_EQ(TBTest::PendingAnswers(), 0u);
    // A failed read must not leave a type behind whose effect was not loaded.
    EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeNone) << "empty after any read";
    EXPECT_FALSE(slot.IsAudioEffectLoaded());
    float left = 0, right = 0;
    slot.GetPrecEffectChannelGain(&left, &right);
    // This matters for the NaN row: the refused gain must not have been stored.
    EXPECT_TRUE(std::isfinite(left) && std::isfinite(right));
    // The reading has to give back its lock on the failing paths too, or the slot would be skipped
    // from then on.
    EXPECT_FALSE(slot.IsLocked());
  }
}

}  // namespace
}  // namespace tph::test
