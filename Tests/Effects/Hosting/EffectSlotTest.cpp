// The effect slot with the effect hosting's host: loading every kind of effect with its window, the
// failures and their alerts, processing through the effect and the sends, the commands and queries, and
// MIDI from a MIDI thread to the test instrument and the Sine unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFURL.h"
#include "EffectSlotTestSupport.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "Files/Resources/Resources.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// The length byte is cleared first, so the text reads as empty if GetIndString puts nothing in the
// buffer.
std::string ListText(SInt16 inList, SInt16 inItem) {
  Str255 text;
  text[0] = 0;
  GetIndString(text, inList, inItem);
  return FromP(text);
}

std::string NameOf(CAudioEffectControl& inSlot) {
  Str255 name;
  inSlot.GetAudioEffectName(name);
  return FromP(name);
}

// Counts how often the GUI heard one message. A GUI that hears several loads needs Clear between
// them, or the counts add up.
size_t Heard(const RecordingGUI& inGUI, SInt32 inMessage) { return inGUI.Count(inMessage); }

// One stereo buffer plus a third channel of 7.0 samples that shows whether anything wrote beyond
// the first two. The vectors must stay declared before the pointer array, because members are
// initialised in declaration order and the array takes their data pointers. Don't copy a Block:
// the copy's pointers would still lead into the original's vectors.
struct Block {
  explicit Block(UInt32 inFrames, float inLeft = 0.0f, float inRight = 0.0f)
      : left(inFrames, inLeft), right(inFrames, inRight), pair{left.data(), right.data(), third.data()} {}
  std::vector<float> left, right, third = std::vector<float>(8192, 7.0f);
  float* pair[3];
};

// The braces zero the whole packet, time stamp included, before the length and bytes go in. The
// list must fit in the packet's data array, which short channel messages do.
MIDIPacket Packet(std::initializer_list<Byte> inBytes) {
  MIDIPacket packet{};
  packet.length = static_cast<UInt16>(inBytes.size());
  std::copy(inBytes.begin(), inBytes.end(), packet.data);
  return packet;
}

// ---------------------------------------------------------------------------------------------------
// Loading

TEST_F(EffectSlotTest, ABuiltInLoadsOnWithItsWindowAndAFullSlotDisposesTheOldOneFirst) {
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 512), 0);
  UInt32 rate = 48000;
  // The rate is set while the slot is still empty, so the check on the effect below shows that the
  // slot keeps it and hands it to an effect made later.
  slot.DoCommand(kAudioProcCmd_SetSampleRate, &rate);
  RecordingGUI gui;
  gui.SetManager(&slot);
  EXPECT_EQ(NameOf(slot), "No Effect");
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  // The registered creator overwrites sLastEffect at each load, so this effect's pointer is kept
  // apart for the checks after the second load.
  TestEffect* first = sLastEffect;
  ASSERT_EQ(slot.GetAudioEffect(), first);
  EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeIntEffect);
  EXPECT_EQ(slot.GetAudioEffectID(), 6);
  EXPECT_TRUE(slot.IsAudioGeneratorOn());
  EXPECT_TRUE(first->IsAudioGeneratorOn());
  EXPECT_EQ(first->GetSampleRate(), 48000.0f) << "the requested rate";
  EXPECT_EQ(first->GetExfBalance(), 1.0f);
  // The two HasReceiver checks of this test cover a chain: the effect broadcasts to the slot, and
  // the slot broadcasts to the window's receiver.
  EXPECT_TRUE(first->HasReceiver(&slot, false));
  EXPECT_EQ(NameOf(slot), "Test Effect");
  EXPECT_EQ(Heard(gui, kAudioEffectCtrlMsg_ProgramsChanged), 1u) << "the default bank was loaded";
  ASSERT_EQ(mWindows->panes.size(), 1u);
  EXPECT_EQ(std::string(mWindows->panes[0].windowName), "CXTestEffect2GUI");
  EXPECT_EQ(mWindows->log->title, "Test Effect");
  EXPECT_EQ(mWindows->log->boundTo, first);
  ASSERT_NE(slot.GetEditWindow(), nullptr);
  EXPECT_TRUE(slot.HasReceiver(slot.GetEditWindow()->GetReceiverPart(), false));
  EXPECT_FALSE(mWindows->log->visible) << "loading does not show the window";

  ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
  EXPECT_EQ(mWindows->log->calls, (std::vector<std::string>{"Show", "Select"}));
  mWindows->log->calls.clear();
  // a second load: the old window closed and deleted, the old effect off and given back
  first->AddRef(nullptr);
  // The reference added just above keeps the old effect alive through this load. Without it the
  // checks on the old effect below could read a deleted object.
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  // The log is shared by all the windows, but making a window adds no call to it, so these two
  // entries can come only from the old one. Close has to come before the deletion.
  EXPECT_EQ(mWindows->log->calls, (std::vector<std::string>{"Close", "delete"}));
  EXPECT_FALSE(first->IsAudioGeneratorOn());
  // The one reference left is the test's own, given back two lines below.
  EXPECT_EQ(first->GetNumOfReferences(), 1) << "the slot gave its reference back";
  EXPECT_FALSE(first->HasReceiver(&slot, false));
  first->Release(nullptr);
  EXPECT_NE(slot.GetAudioEffect(), nullptr);
  EXPECT_EQ(mWindows->log->alive, 1);

  // the window going away on its own: the slot forgets it
  delete slot.GetEditWindow();
  // The window was deleted without a word to the slot, so the slot must have cleared its pointer.
  // Otherwise the open and dispose commands that follow would reach a freed window. Opening with
  // no window left is no error and answers 0.
  EXPECT_EQ(slot.GetEditWindow(), nullptr);
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr), 0);
  EXPECT_FALSE(slot.IsAudioGeneratorOn());
  EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeNone);
}

// One row of the failed-load table: what to ask the slot to load, the code it must answer, and
// whether the slot itself shows an alert. A result of kResultErrorShown stands for an alert the
// plug-in manager has already shown, so those rows have alert false.
struct LoadCase {
  const char* name;
  SInt32 type;
  SInt32 id;
  SInt16 result;
  bool alert;  // the slot's own alert: the code's text, else string list 12011 item 6
};

// GoogleTest finds this overload by name and prints the row's name in a failure message rather
// than the bytes of the struct.
void PrintTo(const LoadCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class EffectSlotLoadTest : public EffectSlotTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(EffectSlotLoadTest, AFailedOrEmptyLoadLeavesTheSlotEmptyAndOff) {
  const LoadCase& row = GetParam();
  // With the managers in place, position 9 is refused with an error. Without them the same load
  // would answer 0, as PlugInsWithoutTheirManagersLoadNothingAndAnswerZero shows.
  ScanPlugIns();
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 256), 0);
  // The slot starts full, so the row also proves that the old effect and its window go even when
  // the new load fails or asks for nothing.
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  const size_t alerts = TBTest::AlertLog().size();
  // An answer is queued before the load for the alert the load is going to show.
  if (row.alert) TBTest::Alert(1);
  if (row.result == kResultErrorShown) TBTest::Alert(1);  // the manager's own
  EXPECT_EQ(Load(slot, row.type, row.id), row.result);
  EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeNone);
  EXPECT_EQ(slot.GetAudioEffect(), nullptr);
  EXPECT_FALSE(slot.IsAudioGeneratorOn());
  EXPECT_EQ(slot.GetEditWindow(), nullptr);
  EXPECT_EQ(mWindows->log->alive, 0);
  EXPECT_FALSE(slot.IsLocked());
  if (row.alert) {
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
    // by the code's text, else the slot's own text
    Str255 codeText;
    // The message is compared only when the code has no text of its own. Then the slot must have
    // fallen back on its own string.
    if (!CAppError::GetTextByCode(row.result, codeText)) {
      EXPECT_EQ(TBTest::AlertLog().back().message, ListText(12011, 6));
    }
  }
  if (row.result == 0) {
    EXPECT_EQ(TBTest::AlertLog().size(), alerts);
  }
}

// The types 0, 6 and -1 name no kind of effect, so they empty the slot and answer 0. Indexes 5, 10
// and 21 have no creator registered, while 7 has one that returns -50, and that code must come
// through unchanged. The names become parts of test names, so they must differ from one another.
INSTANTIATE_TEST_SUITE_P(
    Rows, EffectSlotLoadTest,
    testing::Values(LoadCase{"TypeZero", kAudioEffectTypeNone, 0, 0, false},
                    LoadCase{"TypeSix", 6, 1, 0, false}, LoadCase{"NegativeType", -1, 1, 0, false},
                    LoadCase{"IndexTen", kAudioEffectTypeIntEffect, 10, kAudioEffectCtrlNoIntEffect, true},
                    LoadCase{"IndexFive", kAudioEffectTypeIntEffect, 5, kAudioEffectCtrlNoIntEffect, true},
                    LoadCase{"IndexTwentyOne", kAudioEffectTypeIntEffect, 21, kAudioEffectCtrlNoIntEffect, true},
                    LoadCase{"ACreatorThatFails", kAudioEffectTypeIntEffect, 7, -50, true},
                    LoadCase{"AVSTPositionWithoutAPlugIn", kAudioEffectTypeVSTEffect, 9, kResultErrorShown, false},
                    LoadCase{"AnAUPositionWithoutAUnit", kAudioEffectTypeAUInstrument, 9, kResultErrorShown, false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return CaseName(info.param.name); });

TEST_F(EffectSlotTest, AWindowThatCannotBeMadeFailsTheLoad) {
  // The window maker now returns -50 before it makes a window, at a point where the effect already
  // exists. The slot must therefore let go of an effect that was created successfully.
  mWindows->failure = -50;
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 64), 0);
  TBTest::Alert(1);
  EXPECT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), -50);
  EXPECT_EQ(slot.GetAudioEffect(), nullptr);
  // Nothing left in the queue means the alert really appeared and took its answer.
  EXPECT_EQ(TBTest::PendingAnswers(), 0u);
}

TEST_F(EffectSlotTest, PlugInsWithoutTheirManagersLoadNothingAndAnswerZero) {
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 64), 0);
  // ScanPlugIns is not called here, so neither plug-in manager exists. A load of these types then
  // counts as an empty slot, not as a failure, and no alert answer is queued.
  for (SInt32 type : {2, 3, 4, 5}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Load(slot, type, 1), 0);
    EXPECT_FALSE(slot.IsAudioEffectLoaded());
    EXPECT_FALSE(slot.IsAudioGeneratorOn());
  }
  Str255 name;
  EXPECT_EQ(slot.GetNumOfVSTEffects(), 0u);
  EXPECT_EQ(slot.GetNumOfAUEffects(), 0u);
  EXPECT_EQ(slot.GetVSTEffectName(1, name), kResultMissingObject);
  EXPECT_EQ(slot.GetAUSynthName(1, name), kResultMissingObject);
  SInt32 position = 0;
  EXPECT_FALSE(slot.GetVSTIndexByUniqueID(0, 'tvGa', &position));
}

TEST_F(EffectSlotTest, PlugInsLoadWithTheirIdentityAndAWindowTitledWithTheirName) {
  ScanPlugIns();
  CVSTPlugInManager* vst = CVSTPlugInManager::GetVSTPlugInManager();
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 256), 0);
  ASSERT_GE(slot.GetNumOfVSTEffects(), 1u);

  SInt32 synthID = 0;
  // The expected ID comes from the manager, so the test holds no copy of it. The first 1 picks the
  // instruments and the second is a position, counted from 1.
  ASSERT_EQ(vst->GetPlugInUniqueIDByIndex(1, 1, &synthID), 0);
  ASSERT_EQ(Load(slot, kAudioEffectTypeVSTInstrument, 1), 0);
  EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeVSTInstrument);
  EXPECT_EQ(slot.GetAudioEffectID(), synthID) << "a VST plug-in is known by its unique ID";
  EXPECT_NE(dynamic_cast<CVSTPlugIn*>(slot.GetAudioEffect()), nullptr);
  EXPECT_EQ(mWindows->log->title, "Synth Editor");
  EXPECT_EQ(mWindows->kinds.back(), "0 generic");
  // The cast holds because the fake maker makes nothing but FakeWindow. Its NewPlugInWindow
  // ignores the effect it is given, so the binding seen here was made by the code under test. For
  // built-in effects the fake maker binds the GUI itself.
  EXPECT_EQ(static_cast<FakeWindow*>(slot.GetEditWindow())->mGUI.GetManager(), slot.GetAudioEffect());
  SInt32 position = 0;
  EXPECT_TRUE(slot.GetVSTInstIndex(&position));
  EXPECT_EQ(position, 1);
  // The same plug-in must not be found among the effects, since it was loaded as an instrument.
  EXPECT_FALSE(slot.GetVSTEffxIndex(&position));
  EXPECT_TRUE(slot.IsAudioGeneratorOn());

  ASSERT_EQ(Load(slot, kAudioEffectTypeAUEffect, 2), 0);  // Gain, after Delay
  EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeAUEffect);
  EXPECT_EQ(slot.GetAudioEffectID(), 2) << "an Audio Unit is known by its position";
  EXPECT_EQ(mWindows->log->title, "Test Units: Gain Editor");
  EXPECT_EQ(mWindows->log->alive, 1) << "the instrument's window went with it";
  ComponentDescription description{};
  // A round trip: position 2 gives a description, and looking that description up must lead back
  // to position 2.
  ASSERT_EQ(slot.GetAUUniqueIDByIndex(0, 2, &description), 0);
  EXPECT_EQ(UInt32(description.componentSubType), UInt32('gain'));
  EXPECT_TRUE(slot.GetAUIndexByUniqueID(0, description, &position));
  EXPECT_EQ(position, 2);
  Str255 name;
  ASSERT_EQ(slot.GetAUSynthName(1, name), 0);
  EXPECT_EQ(FromP(name), "Test Units: Sine");
}

// ---------------------------------------------------------------------------------------------------
// Processing

TEST_F(EffectSlotTest, ProcessingRunsTheEffectIntoItsBuffersAndTheSendsIntoTheOthers) {
  struct Case {
    const char* what;
    bool effect;
    UInt16 channels;
    UInt32 frames;
    UInt8 mix;
    float expectLeft;  // out[0] for an input of 0.8 / 0.4 and an output holding 1.0
    UInt32 done;
  };
  // The test effect halves its input and mix 1 adds to the 1.0 already in the output. So 0.8
  // copied is 0.8 and added is 1.8, while through the effect it is 0.4 and added 1.4. The slots
  // are initialised for 256 frames, which is why a request for 300 reports 256.
  const Case cases[] = {
      {"an empty slot copies", false, 2, 64, 0, 0.8f, 64},
      {"an empty slot adds", false, 2, 64, 1, 1.8f, 64},
      {"the effect halves", true, 2, 64, 0, 0.4f, 64},
      {"the effect's output added", true, 2, 64, 1, 1.4f, 64},
      {"more frames than the slot's: its count", true, 2, 300, 0, 0.4f, 256},
      {"three channels process two", true, 3, 64, 0, 0.4f, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAudioEffectControl slot;
    ASSERT_EQ(slot.Initialize(0, 256), 0);
    if (c.effect) {
      ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
    } else {
      // Loading an effect turns a slot on, but an empty slot has to be turned on by hand. While it
      // is off it would write nothing and report 0 frames.
      UInt8 on = 1;
      slot.DoCommand(kAudioGenCmd_TurnOn, &on);
    }
    // 300 samples cover the longest request in the table, and the output's 1.0 serves both as the
    // value to add to and as the mark of an untouched sample.
    Block in(300, 0.8f, 0.4f), out(300, 1.0f, 1.0f);
    UInt32 done = 0;
    ASSERT_EQ(slot.ProcessAudioBuffersASync(0, in.pair, out.pair, c.channels, c.frames, c.frames, &done, c.mix,
                                            44100.0f), 0);
    EXPECT_EQ(done, c.done);
    EXPECT_FLOAT_EQ(out.left[0], c.expectLeft);
    EXPECT_FLOAT_EQ(out.left[c.done - 1], c.expectLeft);
    // With 256 frames done, sample 256 must still hold 1.0. Each row's count is below 300, so the
    // index stays inside the vector.
    EXPECT_EQ(out.left[c.done], c.done < 300 ? 1.0f : out.left[c.done]) << "nothing past what was done";
    EXPECT_EQ(out.third[0], 7.0f) << "the third channel untouched";
  }
}

TEST_F(EffectSlotTest, TheSendsPathGoesThroughBufferSetB) {
  CAudioEffectControl slot;
  // The 1, where the other tests pass 0, gives the slot a send, whose own effect slot is fetched
  // below at position 1.
  ASSERT_EQ(slot.Initialize(1, 128), 0);
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  CAudioEffectControl* send = slot.GetAudioSendsManager()->GetAudioEffectControl(1);
  ASSERT_NE(send, nullptr);
  ASSERT_EQ(Load(*send, kAudioEffectTypeIntEffect, 6), 0);
  Block in(128, 0.8f, 0.4f), out(128);
  UInt32 done = 0;
  ASSERT_EQ(slot.ProcessAudioBuffersASync(0, in.pair, out.pair, 2, 128, 128, &done, 0, 44100.0f), 0);
  EXPECT_EQ(done, 128u);
  // Each effect halves: left goes 0.8, 0.4, 0.2 and right 0.4, 0.2, 0.1. With the sends turned off
  // below, only the first halving remains and left is 0.4.
  EXPECT_FLOAT_EQ(out.left[5], 0.2f) << "the slot's effect, then the send's";
  EXPECT_FLOAT_EQ(out.right[5], 0.1f);
  UInt8 off = 0;
  slot.DoCommand(kAudioGenCmd_SetSendsOn, &off);
  ASSERT_EQ(slot.ProcessAudioBuffersASync(0, in.pair, out.pair, 2, 128, 128, &done, 0, 44100.0f), 0);
  EXPECT_FLOAT_EQ(out.left[5], 0.4f) << "sends off: the effect's output, buffer set A";
}

TEST_F(EffectSlotTest, LockedOffAndMeteredCycles) {
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 64), 0);
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  Block in(64, 0.5f, 0.25f), out(64, 3.0f, 3.0f);
  // Starting at 9 shows that a skipped cycle still sets the count to 0 and does not leave the
  // caller's value standing.
  UInt32 done = 9;
  slot.Lock();
  EXPECT_EQ(slot.ProcessAudioBuffersASync(0, in.pair, out.pair, 2, 64, 64, &done, 0, 44100.0f), kResultLockedSkipped);
  slot.Unlock();
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(out.left[0], 3.0f);
  UInt8 off = 0;
  slot.DoCommand(kAudioGenCmd_TurnOn, &off);
  EXPECT_FALSE(sLastEffect->IsAudioGeneratorOn()) << "the effect follows the slot";
  // Being off is a normal state and answers 0, unlike the locked slot above, which answers with a
  // code of its own. In both cases no frames are done and the output keeps its 3.0.
  EXPECT_EQ(slot.ProcessAudioBuffersASync(0, in.pair, out.pair, 2, 64, 64, &done, 0, 44100.0f), 0);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(out.left[0], 3.0f) << "off writes nothing";
  UInt8 on = 1;
  slot.DoCommand(kAudioGenCmd_TurnOn, &on);
  // With this flag at 0 the meter follows the input, as the levels checked at the end show.
  SInt32 flag = 0;
  slot.DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &flag);
  ASSERT_EQ(slot.FillAudioBuffers(0, in.pair, 2, 64, &done, 0, 44100.0f), 0);
  EXPECT_EQ(done, 64u);
  // FillAudioBuffers works in place, so the 0.5 that went in has become 0.25 in the same buffer.
  EXPECT_FLOAT_EQ(in.left[0], 0.25f) << "as a source, its buffers in and out";
  // The poll must come after the fill, since the levels are read from the message only once it has
  // run. They are 0.5 and 0.25, taken before the effect halved the samples.
  slot.DoTimePoll(nullptr);
  EXPECT_EQ(slot.GetVMeterMsg().leftLevel, 0.5f) << "the input's level";
  EXPECT_EQ(slot.GetVMeterMsg().rightLevel, 0.25f);
}

// ---------------------------------------------------------------------------------------------------
// Commands and queries

TEST_F(EffectSlotTest, CommandsWithAndWithoutAnEffect) {
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 64), 0);
  RecordingGUI gui;
  gui.SetManager(&slot);
  // Programs are numbered from 0, so 1 is the second of the test effect's two, the one named
  // "Program 2".
  UInt32 program = 1;
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetProgram, &program), 0);
  EXPECT_EQ(Heard(gui, kAudioEffectCtrlCmd_SetProgram), 1u) << "the GUIs hear it";
  // Called directly, the method reports that there is no effect to set, whereas the command above
  // answered 0 for the same empty slot.
  EXPECT_EQ(slot.DoSetProgram(1), kResultOtherEffect);
  EXPECT_EQ(slot.DoLoadDefaultBank(), kResultOtherEffect);
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetProgram, nullptr), kResultBadValue);
  Str255 name;
  EXPECT_EQ(slot.GetProgramName(0, name), kResultMissingObject);
  // The name is filled in even though the call failed, so a caller can show it without looking at
  // the result.
  EXPECT_EQ(FromP(name), "Untitled");
  EXPECT_EQ(slot.GetNumOfPrograms(), 0);
  RecordingGUI effectGUI;
  EXPECT_EQ(slot.DoSetManagerToEffGainCntrlGUI(&effectGUI), kResultMissingObject);
  // Loading and saving presets or banks on an empty slot answers 0 and never gets as far as the
  // null parameter.
  for (SInt32 command : {141, 142, 143, 144}) EXPECT_EQ(slot.DoCommand(command, nullptr), 0) << command;

  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  TestEffect* effect = sLastEffect;
  ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetProgram, &program), 0);
  EXPECT_EQ(effect->GetCurrentProgram(), 1);
  EXPECT_EQ(slot.GetCurrentProgram(), 1);
  EXPECT_EQ(slot.GetNumOfPrograms(), 2);
  ASSERT_EQ(slot.GetProgramName(name), 0);
  EXPECT_EQ(FromP(name), "Program 2");
  P255 renamed("Renamed");
  // No program number is passed: the name goes to the current program, which the command above
  // made number 1.
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetProgramName, renamed.bytes), 0);
  EXPECT_EQ(effect->Names()[1], "Renamed");
  EXPECT_EQ(slot.DoSetManagerToEffGainCntrlGUI(&effectGUI), 0);
  // The GUI is bound to the effect itself and not to the slot it was handed to.
  EXPECT_EQ(effectGUI.GetManager(), effect);

  // 137 and 138: the same value twice is unchanged
  CAudioGenerator::SetGainMsg gain{0.5f};
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetPrecLeftGain, &gain), 0);
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetPrecLeftGain, &gain), kResultUnchanged);
  // The right gain still answers 0 after the left was given the same value, so each side is
  // compared with its own last value.
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetPrecRightGain, &gain), 0);
  EXPECT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_SetPrecRightGain, &gain), kResultUnchanged);
  // 121, 122 and 126 reach the effect too
  CAudioGenerator::SetGainMsg input{0.25f};
  slot.DoCommand(kAudioProcCmd_SetLeftInputGain, &input);
  EXPECT_EQ(effect->GetInputChannelGain(0), 0.25f);
  EXPECT_EQ(slot.GetEffectInputChannelGain(0), 0.25f);
  double balance = 0.5;
  // Balance is passed as a double, while the gains travel in a SetGainMsg. The parameter is an
  // untyped pointer, so a wrong type would compile and be misread.
  slot.DoCommand(kAudioProcCmd_SetBalance, &balance);
  EXPECT_EQ(effect->GetExfBalance(), 0.5f);
  EXPECT_EQ(slot.GetExfBalance(), 0.5f);

  // presets and banks through the effect, the GUIs told to rebuild their menus after a load
  Sandbox().Make("presets");
  // Each row pairs a save command with its load command and a file. The save must run first,
  // because it writes the file that the load then reads.
  for (const auto& [save, load, file] : {std::tuple{142, 141, "One.prg"}, std::tuple{144, 143, "All.bnk"}}) {
    SCOPED_TRACE(file);
    const std::string path = Path(std::string("presets/") + file);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           CFIndex(path.size()), false);
    // A CFURLRef is a pointer to const and DoCommand takes a plain void pointer, hence the two
    // casts.
    void* parameter = const_cast<void*>(static_cast<const void*>(url));
    // Cleared for each row, so the count of 1 after the load belongs to that load alone.
    gui.Clear();
    EXPECT_EQ(slot.DoCommand(save, parameter), 0);
    EXPECT_EQ(Heard(gui, kAudioEffectCtrlMsg_ProgramsChanged), 0u);
    EXPECT_EQ(slot.DoCommand(load, parameter), 0);
    EXPECT_EQ(Heard(gui, kAudioEffectCtrlMsg_ProgramsChanged), 1u);
    CFRelease(url);
  }
}

TEST_F(EffectSlotTest, ARateChangeReachesTheEffectAndNewEffects) {
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 64), 0);
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  UInt32 rate = 96000;
  ASSERT_EQ(slot.DoCommand(kAudioProcCmd_SetSampleRate, &rate), 0);
  EXPECT_EQ(sLastEffect->GetSampleRate(), 96000.0f);
  // A fresh effect is loaded to show that the slot remembers the rate and did not merely pass it
  // to the effect it held at the time.
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  EXPECT_EQ(sLastEffect->GetSampleRate(), 96000.0f);
  // 0 follows the audio driver: the same rate a new effect gets
  rate = 0;
  ASSERT_EQ(slot.DoCommand(kAudioProcCmd_SetSampleRate, &rate), 0);
  EXPECT_EQ(slot.GetSampleRateForNewEffect(), UInt32(CAudioDriverRouter::sGetAudioDriverOutSampleRate()));
}

// ---------------------------------------------------------------------------------------------------
// MIDI

TEST_F(EffectSlotTest, MIDIFromAMIDIThreadReachesTheInstrumentsAndNoGUI) {
  ScanPlugIns();
  CAudioEffectControl synth, sine, builtIn;
  for (CAudioEffectControl* slot : {&synth, &sine, &builtIn}) ASSERT_EQ(slot->Initialize(0, 256), 0);
  ASSERT_EQ(Load(synth, kAudioEffectTypeVSTInstrument, 1), 0);
  ASSERT_EQ(Load(sine, kAudioEffectTypeAUInstrument, 1), 0);
  ASSERT_EQ(Load(builtIn, kAudioEffectTypeIntEffect, 6), 0);
  // Recording GUIs sit on one slot and on both plug-ins, so a message passed on to GUIs from the
  // MIDI thread would show up in their lists.
  RecordingGUI slotGUI, effectGUI, sineGUI;
  slotGUI.SetManager(&synth);
  effectGUI.SetManager(synth.GetAudioEffect());
  sineGUI.SetManager(sine.GetAudioEffect());
  std::thread midi([&] {
    for (int n = 0; n < 3; ++n) {
      // 0x90 is a note-on for the first MIDI channel, here with notes 60, 61 and 62 at velocity
      // 100.
      MIDIPacket note = Packet({0x90, Byte(60 + n), 100});
      for (CAudioEffectControl* slot : {&synth, &sine, &builtIn})
        EXPECT_EQ(slot->ListenToMessageFromController(kAudioEffectCtrlMsg_MidiPacket, &note), 0);
    }
  });
  // Everything below reads what the thread wrote, so it must have finished first.
  midi.join();
  auto* vst = dynamic_cast<CVSTPlugIn*>(synth.GetAudioEffect());
  ASSERT_NE(vst, nullptr);
  // No audio is processed in this test, so nothing drains the queue and all three notes are still
  // waiting in it.
  EXPECT_EQ(vst->GetInputEventQueue()->GetNumOfMsgWaiting(), 3);
  auto* unit = dynamic_cast<CAUPlugIn*>(sine.GetAudioEffect());
  ASSERT_NE(unit, nullptr);
  size_t events = 0;
  // The unit's log may hold other kinds of entries, so only the MIDI events are counted.
  for (const auto& entry : AUTesting::UnitLog(unit->GetAudioUnit()))
    if (entry.kind == platform::au::UnitLogEntry::MIDIEvent) ++events;
  EXPECT_EQ(events, 3u);
  EXPECT_TRUE(slotGUI.mHeard.empty());
  EXPECT_TRUE(effectGUI.mHeard.empty());
  EXPECT_TRUE(sineGUI.mHeard.empty());
  // a locked slot drops the packet
  synth.Lock();
  MIDIPacket note = Packet({0x90, 70, 100});
  // The result is left unchecked: what matters is that the queue still holds 3 messages after the
  // unlock.
  synth.ListenToMessageFromController(kAudioEffectCtrlMsg_MidiPacket, &note);
  synth.Unlock();
  EXPECT_EQ(vst->GetInputEventQueue()->GetNumOfMsgWaiting(), 3);
}

// ---------------------------------------------------------------------------------------------------
// Threads

TEST_F(EffectSlotTest, ARenderThreadRunsSlotsWhileTheMainThreadLoadsSwapsAndDisposesTheirEffects) {
  constexpr int kSlots = 3;
  // The render thread uses these slots by reference, so they must outlive it. The join at the end
  // makes sure of that.
  CAudioEffectControl slots[kSlots];
  for (CAudioEffectControl& slot : slots) ASSERT_EQ(slot.Initialize(0, 256), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> processed{0};
  std::thread render([&] {
    Block in(256, 0.8f, 0.4f), out(256);
    while (!stop.load()) {
      for (CAudioEffectControl& slot : slots) {
        UInt32 done = 0;
        // A slot may be locked for a load, empty or off at this moment. Only a cycle that
        // succeeded and did some frames counts as processed.
        if (slot.ProcessAudioBuffersASync(0, in.pair, out.pair, 2, 256, 256, &done, 0, 44100.0f) == 0 && done > 0)
          ++processed;
        MIDIPacket note = Packet({0x90, 60, 100});
        slot.ListenToMessageFromController(kAudioEffectCtrlMsg_MidiPacket, &note);
      }
    }
  });
  for (int n = 0; n < 150; ++n) {
    // The slot changes with n modulo 3 and the action with n modulo 4. As 3 and 4 have no common
    // factor, each slot meets each action within 12 rounds.
    CAudioEffectControl& slot = slots[n % kSlots];
    switch (n % 4) {
      case 0:
      case 1:
        // EXPECT and not ASSERT, because an early return with the render thread still joinable
        // would end the whole program in the destructor of std::thread.
        EXPECT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
        break;
      case 2: {
        // This case sees n as 2, 6, 10 and so on, so the rate alternates: 48000 at 2, 44100 at 6,
        // 48000 at 10.
        UInt32 rate = n % 8 == 2 ? 48000 : 44100;
        slot.DoCommand(kAudioProcCmd_SetSampleRate, &rate);
        break;
      }
      default:
        slot.DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr);
        break;
    }
    std::this_thread::yield();
  }
  // The flag must be set before the join, or the render loop would never end.
  stop = true;
  render.join();
  // At least one cycle must have got through between the swaps. The exact number depends on thread
  // timing, so no more is asked.
  EXPECT_GT(processed.load(), 0);
}

}  // namespace
}  // namespace tph::test
