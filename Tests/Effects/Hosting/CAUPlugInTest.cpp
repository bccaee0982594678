// The Audio Unit instance over the layer's test units: loading, processing with its channel adaptations,
// MIDI to music devices, parameters and programs, and the "AuMg" preset stream.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "Files/Resources/Resources.h"
#include "HostingTestSupport.h"
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "Support/AllocationCounter.h"
#include "Support/ByteStrings.h"
#include "Support/TestEnvironment.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

using platform::au::UnitLogEntry;

// The manufacturer `Instance` uses when a test names none. Units that a test scripts for itself
// are registered under 'Scri' and must be opened with that code.
constexpr OSType kTest = platform::au::kTestUnitsManufacturer;

// Reads the expected alert text from the string list, so the tests compare with the resource and
// need no copy of its wording.
std::string ListText(SInt16 inList, SInt16 inItem) {
  Str255 text;
  GetIndString(text, inList, inItem);
  return FromP(text);
}

// A loaded instance of a registered unit, turned on; released at the end of the scope.
class Instance {
public:
  // Loads in the constructor and stores the result without asserting, so a test can also build an
  // instance whose load fails. Anything that must influence the load, such as `FailNext` or a
  // scripted registration, therefore has to come before the declaration.
  Instance(OSType inType, OSType inSubType, OSType inManufacturer = kTest, float inRate = 44100.0f) {
    mPlugIn = new CAUPlugIn;
    const ComponentDescription d{inType, inSubType, inManufacturer, 0, 0};
    mLoad = mPlugIn->Load(&d, inRate, inType == kAudioUnitType_MusicDevice ? kEffectTypeInstrument : kEffectTypeEffect);
    // The switch travels as a pointer to one byte, 1 for on and 0 for off. It is sent whatever the
    // load answered.
    UInt8 on = 1;
    mPlugIn->DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  ~Instance() { mPlugIn->Release(nullptr); }
  // A copy would hold the same plug-in, and both destructors would release it.
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  CAUPlugIn* operator->() const { return mPlugIn; }
  // With this, `&*instance` yields the raw plug-in pointer for calls that want one.
  CAUPlugIn& operator*() const { return *mPlugIn; }
  SInt16 LoadResult() const { return mLoad; }
  // Null after a failed load, so check `LoadResult` before passing this to an Audio Unit call.
  AudioUnit Unit() const { return mPlugIn->GetAudioUnit(); }

private:
  CAUPlugIn* mPlugIn = nullptr;
  SInt16 mLoad = 0;
};

// Stereo blocks in and out.
struct Blocks {
  // The default levels differ per channel, so swapped or mixed channels show up, and both are
  // exact in binary, so results can be compared with `EXPECT_EQ`. The outputs start at zero.
  explicit Blocks(UInt32 inFrames, float inLeft = 0.25f, float inRight = -0.5f)
      : left(inFrames, inLeft), right(inFrames, inRight), outLeft(inFrames), outRight(inFrames) {}
  // Sends the whole block as one cycle. The pointer arrays have two entries, so `inChannels` may
  // be 1 or 2. The frame count written to `done` is dropped; tests look at the result code and the
  // samples.
  SInt16 Process(CAudioEffect& inEffect, UInt16 inChannels = 2) {
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    UInt32 done = 0;
    return inEffect.ProcessAudioBuffers(0, in, out, inChannels, UInt32(left.size()), &done, 0, 44100.0f, 1);
  }
  std::vector<float> left, right, outLeft, outRight;
};

// Copies the entries of one kind in log order. The result is a snapshot, so entries logged after
// the call are not in it. What `a`, `b` and `c` hold depends on the kind: ID, scope and element
// for a property, the message bytes for a MIDI event.
std::vector<UnitLogEntry> Entries(AudioUnit inUnit, UnitLogEntry::Kind inKind) {
  std::vector<UnitLogEntry> found;
  for (const UnitLogEntry& e : AUTesting::UnitLog(inUnit))
    if (e.kind == inKind) found.push_back(e);
  return found;
}

// Asks for an answer of 0 as well, so an attempt the unit refused does not count as set.
bool WasSet(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement) {
  for (const UnitLogEntry& e : Entries(inUnit, UnitLogEntry::PropertySet))
    if (e.a == inID && e.b == inScope && e.c == inElement && e.answer == 0) return true;
  return false;
}

// The units are registered anew for each test. Instances are locals of the test body, so they are
// released before `TearDown` resets the test layer.
class AUPlugIn : public testing::Test {
protected:
  void SetUp() override { AUTesting::RegisterTestUnits(); }
  void TearDown() override { AUTesting::Reset(); }
};

TEST_F(AUPlugIn, AnEffectGetsItsFormatOnTheGlobalScopeAndARenderCallback) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  ASSERT_EQ(gain.LoadResult(), 0);
  EXPECT_TRUE(WasSet(gain.Unit(), kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0));
  EXPECT_TRUE(WasSet(gain.Unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Global, 0));
  EXPECT_TRUE(WasSet(gain.Unit(), kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0));
  UInt32 slice = 0, size = sizeof slice;
  // The two zeros are the global scope and element 0.
  AudioUnitGetProperty(gain.Unit(), kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, &slice, &size);
  EXPECT_EQ(slice, 8192u);
  Str255 name;
  gain->GetEffectName(name);
  EXPECT_EQ(FromP(name), "Gain");
  // The ID is the component type, not the subtype 'gain'.
  EXPECT_EQ(gain->GetEffUniqueID(), UInt32(kAudioUnitType_Effect));
  EXPECT_EQ(gain->GetIOLatency(), 0u);
  EXPECT_FALSE(gain->HasCustomEditor());  // no view list: the generic parameter window
  EXPECT_EQ(gain->GetIOFrames(), 8u * 8192);
}

TEST_F(AUPlugIn, AnInstrumentGetsItsFormatOnOutputElementZeroAndNoCallback) {
  Instance sine(kAudioUnitType_MusicDevice, 'sine');
  ASSERT_EQ(sine.LoadResult(), 0);
  EXPECT_TRUE(WasSet(sine.Unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0));
  // Looks at every attempt, refused ones included: the callback must not even be tried on an
  // instrument.
  for (const UnitLogEntry& e : Entries(sine.Unit(), UnitLogEntry::PropertySet))
    EXPECT_NE(e.a, UInt32(kAudioUnitProperty_SetRenderCallback));
  EXPECT_FALSE(sine->HasCustomEditor());  // it names a view that is not registered: the generic rows
  EXPECT_TRUE(sine->IsMusicDevice());
}

// Counts direct children and does not descend, so the controls inside an editor view leave the
// number alone.
size_t Subviews(HIViewRef inView) {
  size_t count = 0;
  for (HIViewRef child = HIViewGetFirstSubview(inView); child != nullptr; child = HIViewGetNextView(child)) ++count;
  return count;
}

// The Delay's Parameter View, registered: the unit has an editor, opened under a window's root or a control
// as the Part's editor calls say, once at a time, sized as the view made itself, and gone with its observer
// at the close; a unit without a view refuses, and a null control too.
TEST_F(AUPlugIn, AListedViewThatIsRegisteredOpensAsTheEditorAndClosesWithItsObserver) {
  // `SetUp` registers the units but not their views, so this test registers the views itself and
  // takes them away again at its end.
  platform::au::RegisterAudioUnitViews();
  Instance delay(kAudioUnitType_Effect, 'dlay');
  Instance gain(kAudioUnitType_Effect, 'gain');
  ASSERT_EQ(delay.LoadResult(), 0);
  EXPECT_TRUE(delay->HasCustomEditor());
  EXPECT_FALSE(gain->HasCustomEditor());
  WindowRef window = nullptr;
  // A `Rect` is top, left, bottom, right: this window is 600 wide and 400 high.
  const Rect bounds{50, 50, 450, 650};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
  ControlRef root = nullptr;
  ASSERT_EQ(GetRootControl(window, &root), noErr);
  // The baseline for the later checks, which compare with it so that observers already on the unit
  // do not matter.
  const size_t before = AUTesting::ObserverCount(delay.Unit());

  // An explicit null control is refused, while leaving the argument out opens under the window's
  // root, as the third call below does.
  EXPECT_EQ(delay->EditorOpen(window, nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(gain->EditorOpen(window), SInt16(err_AssertFailed));
  EXPECT_FALSE(delay->IsEditorOpen());
  ASSERT_EQ(delay->EditorOpen(window), 0);
  EXPECT_TRUE(delay->IsEditorOpen());
  Rect editor{};
  ASSERT_EQ(delay->GetEditorRect(&editor), 0);
  // The rectangle starts at 0, 0 and gives the view's own size, 370 by 8 + 84 + 8 = 100, not that
  // of the 600 by 400 window.
  EXPECT_EQ(editor.left, 0);
  EXPECT_EQ(editor.top, 0);
  EXPECT_EQ(editor.right, 370);
  EXPECT_EQ(editor.bottom, 8 + 3 * 28 + 8);
  EXPECT_EQ(AUTesting::ObserverCount(delay.Unit()), before + 1);
  EXPECT_EQ(delay->EditorDraw(editor), 0);

  // Opened again under a pane: the first view and its component gone, one view in the window.
  ControlRef pane = nullptr;
  const Rect paneBounds{10, 10, 300, 500};
  // The pane needs the subview feature, or the editor's view could not be embedded in it.
  ASSERT_EQ(CreateUserPaneControl(window, &paneBounds, kHIViewFeatureAllowsSubviews, &pane), noErr);
  ASSERT_EQ(delay->EditorOpen(window, pane), 0);
  // No close came before the second open. Still one observer above the baseline means that the
  // first view's observer was removed on the way; otherwise this would be `before + 2`.
  EXPECT_EQ(AUTesting::ObserverCount(delay.Unit()), before + 1);
  EXPECT_EQ(Subviews(root), 1u) << "the pane alone: the first view went";
  EXPECT_EQ(Subviews(pane), 1u);

  EXPECT_EQ(delay->EditorClose(), 0);
  EXPECT_FALSE(delay->IsEditorOpen());
  EXPECT_EQ(AUTesting::ObserverCount(delay.Unit()), before);
  EXPECT_EQ(Subviews(pane), 0u);
  // The rectangle is still a valid one; the call is refused because no view is left to draw.
  EXPECT_EQ(delay->EditorDraw(editor), kResultMissingObject);
  EXPECT_EQ(delay->EditorClose(), 0) << "closing twice does nothing";
  DisposeWindow(window);
  platform::au::UnregisterAudioUnitViews();
}

// An impulse at frame 0 shows the shift. The unit reports 441 frames, which is 10 ms at 44100 Hz,
// and the dry signal has to wait as long to stay in line with the wet one.
TEST_F(AUPlugIn, TheDelaysLatencyDelaysTheDrySignalByAsMuch) {
  Instance delay(kAudioUnitType_Effect, 'dlay');
  ASSERT_EQ(delay.LoadResult(), 0);
  EXPECT_EQ(delay->GetIOLatency(), 441u);
  // The balance is passed as a pointer to a double. At 0 the impulse comes out unscaled, so what
  // is measured is the dry path alone.
  double dry = 0.0;
  delay->DoCommand(kAudioProcCmd_SetBalance, &dry);
  // The block is longer than the latency of 441 frames, so the impulse leaves within the same
  // cycle.
  Blocks blocks(1024, 0.0f, 0.0f);
  blocks.left[0] = 1.0f;
  ASSERT_EQ(blocks.Process(*delay), 0);
  EXPECT_EQ(blocks.outLeft[440], 0.0f);
  EXPECT_EQ(blocks.outLeft[441], 1.0f);
  EXPECT_EQ(blocks.outLeft[0], 0.0f);
}

TEST_F(AUPlugIn, ADescriptionMatchingNoComponentFailsTheLoadWithTheAlert) {
  TBTest::Alert(1);
  Instance none(kAudioUnitType_Effect, 'none');
  EXPECT_EQ(none.LoadResult(), kResultErrorShown);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, ListText(12021, 1));
  EXPECT_EQ(none.Unit(), nullptr);
  Blocks blocks(64);
  // Processing an instance without a unit is answered as a skipped cycle, even though it was
  // turned on.
  EXPECT_EQ(blocks.Process(*none), kResultCycleNotProcessed);
  // an initialisation that fails closes the unit again
  TBTest::Alert(1);
  // Must precede the next `Instance`, whose constructor does the load. The component is found this
  // time, and initialising it answers -4.
  AUTesting::FailNext(AUTesting::AUCall::Initialize, -4);
  Instance failed(kAudioUnitType_Effect, 'gain');
  EXPECT_EQ(failed.LoadResult(), kResultErrorShown);
  EXPECT_EQ(failed.Unit(), nullptr);
  // The log still holds the first alert, hence `back()`. The explanation has to carry the unit's
  // own error number.
  EXPECT_NE(TBTest::AlertLog().back().explanation.find("-4"), std::string::npos);
}

// `Blocks::Process` passes the same arguments each time, so the time is counted by the instance:
// 0, then 0 + 256, then 512. A clear that restarted the count would make the third entry 0.
TEST_F(AUPlugIn, TheTimeStampAdvancesByEachCycleAndAHistoryClearKeepsIt) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  Blocks blocks(256);
  blocks.Process(*gain);
  blocks.Process(*gain);
  gain->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  blocks.Process(*gain);
  std::vector<Float64> times;
  for (const UnitLogEntry& e : Entries(gain.Unit(), UnitLogEntry::Render)) times.push_back(e.time);
  EXPECT_EQ(times, (std::vector<Float64>{0.0, 256.0, 512.0}));
  // The clear does reach the unit, as exactly one reset.
  EXPECT_EQ(Entries(gain.Unit(), UnitLogEntry::Reset).size(), 1u);
  // the musical context: no musical time, asked once a render
  const auto beats = Entries(gain.Unit(), UnitLogEntry::MusicalTime);
  ASSERT_EQ(beats.size(), 3u);
  // The answer is an error, yet both values are logged as 4.
  EXPECT_EQ(beats[0].answer, kAudioUnitErr_CannotDoInCurrentContext);
  EXPECT_EQ(beats[0].a, 4u);
  EXPECT_EQ(beats[0].b, 4u);
}

TEST_F(AUPlugIn, StereoPassesStraightAndTheMonoAdaptationsActOnlyWhenCountsDiffer) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  Blocks stereo(128);
  ASSERT_EQ(stereo.Process(*gain), 0);
  EXPECT_EQ(stereo.outLeft[5], 0.25f);
  EXPECT_EQ(stereo.outRight[5], -0.5f);
  Blocks mono(128);
  // One channel goes to a unit that works in two, and the left level comes back unchanged.
  ASSERT_EQ(mono.Process(*gain, 1), 0);
  EXPECT_EQ(mono.outLeft[5], 0.25f);  // the unit's second channel is silent: nothing added
  Instance thru(kAudioUnitType_Effect, 'thru');
  ASSERT_EQ(thru->SetupAudioUnitNumOfIOChannels(), 0);  // its first configuration: one in, one out
  EXPECT_EQ(thru->GetNumOfInputs(), 1);
  // A stereo block for a unit of one input: the channels are averaged, (0.2 + 0.6) / 2 = 0.4, and
  // the single output goes to both sides. Summing would give 0.8. Neither input is exact in
  // binary, hence the tolerant comparison.
  Blocks folded(128, 0.2f, 0.6f);
  ASSERT_EQ(folded.Process(*thru), 0);
  EXPECT_FLOAT_EQ(folded.outLeft[5], 0.4f);
  EXPECT_FLOAT_EQ(folded.outRight[5], 0.4f);
}

TEST_F(AUPlugIn, OutputGainsScaleTheWetSignal) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  // Half on the left alone: 0.25 * 0.5 = 0.125, while the right stays at -0.5.
  CAudioGenerator::SetGainMsg half{0.5f};
  ASSERT_EQ(gain->DoCommand(kAudioGenCmd_SetLeftGain, &half), 0);
  Blocks blocks(64);
  ASSERT_EQ(blocks.Process(*gain), 0);
  EXPECT_EQ(blocks.outLeft[3], 0.125f);
  EXPECT_EQ(blocks.outRight[3], -0.5f);
}

TEST_F(AUPlugIn, AShortRenderLeavesSilenceAfterWhatWasWritten) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  // The number is the bytes the unit does write, not the bytes missing: 40 bytes are ten floats,
  // so index 9 is the last sample written and index 10 the first silent one.
  AUTesting::SetRenderShortfall(10 * 4);
  Blocks blocks(64);
  ASSERT_EQ(blocks.Process(*gain), 0);
  EXPECT_EQ(blocks.outLeft[9], 0.25f);
  EXPECT_EQ(blocks.outLeft[10], 0.0f);
  EXPECT_EQ(blocks.outRight[63], 0.0f);
}

TEST_F(AUPlugIn, AnInstanceOffOrLockedSkipsTheCycle) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  Blocks blocks(64);
  gain->Lock();
  EXPECT_EQ(blocks.Process(*gain), kResultCycleNotProcessed);
  // Unlocked before it is turned off, so that the second refusal can come from the switch alone.
  gain->Unlock();
  UInt8 off = 0;
  gain->DoCommand(kAudioGenCmd_TurnOn, &off);
  EXPECT_EQ(blocks.Process(*gain), kResultCycleNotProcessed);
  // The skip happens before the unit is asked: its log shows no render at all.
  EXPECT_TRUE(Entries(gain.Unit(), UnitLogEntry::Render).empty());
}

TEST_F(AUPlugIn, RenderingAllocatesNothingAndTakesNoLock) {
  Instance gain(kAudioUnitType_Effect, 'gain'), sine(kAudioUnitType_MusicDevice, 'sine');
  Blocks warm(512);
  // One cycle of each unit before counting, so that work done once at the first render is left out
  // of the result.
  warm.Process(*gain);
  warm.Process(*sine);
  ResetCountedAllocations();
  std::thread render([&] {
    // Built before the counter is armed and destroyed after it, so the vectors' own memory is not
    // counted.
    Blocks blocks(512);
    const CountAllocationsHere armed;
    for (int i = 0; i < 20; ++i) {
      blocks.Process(*gain);
      blocks.Process(*sine);
    }
  });
  render.join();
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(CountedLocks(), 0);
}

// The packet is cleared first, so its time stamp and the bytes past `length` are zero. Nothing
// checks the size: the list must fit the packet's data array.
MIDIPacket Packet(std::initializer_list<Byte> inBytes) {
  MIDIPacket packet{};
  packet.length = static_cast<UInt16>(inBytes.size());
  std::copy(inBytes.begin(), inBytes.end(), packet.data);
  return packet;
}

// The same packets go in by the command and by the controller message, and the unit's log shows
// what arrived. Channel and real-time messages are logged as events, while system exclusive takes
// its own call.
TEST_F(AUPlugIn, MIDIReachesAMusicDeviceAtOnceAndAnEffectIgnoresIt) {
  Instance sine(kAudioUnitType_MusicDevice, 'sine'), gain(kAudioUnitType_Effect, 'gain');
  RecordingGUI gui;
  gui.SetManager(&*sine);
  MIDIPacket noteOn = Packet({0x90, 60, 100});
  // `kResultUnchanged` is the answer to a packet that was taken as well as to one that was
  // ignored, as the effect below shows, so only the log tells them apart.
  EXPECT_EQ(sine->DoCommand(kAUPlugInCmd_MIDIPacket, &noteOn), kResultUnchanged);
  EXPECT_EQ(gui.Count(kAUPlugInCmd_MIDIPacket), 0u);  // nothing broadcast from the MIDI thread
  // A message of one byte: the two data bytes it lacks reach the unit as 0.
  MIDIPacket clock = Packet({0xF8});
  sine->ListenToMessageFromController(kAUPlugInMsg_MIDIPacket, &clock);
  MIDIPacket sysex = Packet({0xF0, 0x7E, 0x01, 0xF7});
  sine->DoCommand(kAUPlugInCmd_MIDIPacket, &sysex);
  const auto events = Entries(sine.Unit(), UnitLogEntry::MIDIEvent);
  ASSERT_EQ(events.size(), 2u);  // before any render
  EXPECT_EQ((std::vector<UInt32>{events[0].a, events[0].b, events[0].c, UInt32(events[0].answer)}),
            (std::vector<UInt32>{0x90, 60, 100, 0}));
  EXPECT_EQ((std::vector<UInt32>{events[1].a, events[1].b, events[1].c}), (std::vector<UInt32>{0xF8, 0, 0}));
  const auto sysexes = Entries(sine.Unit(), UnitLogEntry::SysEx);
  ASSERT_EQ(sysexes.size(), 1u);
  // The whole message is handed over, with its 0xF0 and 0xF7, hence 4 bytes.
  EXPECT_EQ(sysexes[0].a, 4u);
  EXPECT_EQ(gain->DoCommand(kAUPlugInCmd_MIDIPacket, &noteOn), kResultUnchanged);
  EXPECT_TRUE(Entries(gain.Unit(), UnitLogEntry::MIDIEvent).empty());
  Blocks blocks(512);
  ASSERT_EQ(blocks.Process(*sine), 0);
  EXPECT_NE(blocks.outLeft[100], 0.0f);
}

TEST_F(AUPlugIn, MIDIFromAnotherThreadWhileTheRenderThreadRuns) {
  Instance sine(kAudioUnitType_MusicDevice, 'sine');
  std::atomic<bool> stop{false};
  int delivered = 0;
  std::thread midi([&] {
    for (int i = 0; i < 500; ++i) {
      // Note on for even `i`, note off for odd, over the notes 48 to 71.
      MIDIPacket packet = Packet({Byte(i % 2 ? 0x80 : 0x90), Byte(48 + i % 24), 90});
      // Called directly because this answers 0 for a delivered packet, which `DoCommand` does not.
      // `delivered` needs no atomic: one thread writes it, and it is read after that thread is
      // joined.
      delivered += sine->DoMidiPacketToAUPlugIn(&packet) == 0 ? 1 : 0;
    }
  });
  std::thread render([&] {
    Blocks blocks(256);
    while (!stop.load()) blocks.Process(*sine);
  });
  // The order matters: the render thread keeps draining until the last message is in, and is
  // stopped after that. Both threads must be joined before the log is read.
  midi.join();
  stop.store(true);
  render.join();
  EXPECT_EQ(delivered, 500);  // the ring drains at every render: none refused
  // (the unit's log has room for the first messages only: the renders log too)
  bool fromOther = false;
  for (const UnitLogEntry& e : Entries(sine.Unit(), UnitLogEntry::MIDIEvent)) fromOther |= !e.onMainThread;
  EXPECT_TRUE(fromOther);
}

// A unit of the parameters the display and label cases need.
platform::au::UnitSpec DisplaySpec() {
  // The IDs run from 10 to 13 while the plug-in counts its parameters from 0, so an index mistaken
  // for an ID is noticed. Each row gives ID, name, unit, minimum, maximum and default.
  platform::au::UnitSpec spec;
  spec.parameters = {{10, "Level", kAudioUnitParameterUnit_Decibels, -2000.0f, 2000.0f, 0.0f},
                     {11, "Pitch", kAudioUnitParameterUnit_Hertz, 20.0f, 20020.0f, 440.0f},
                     {12, "Time", kAudioUnitParameterUnit_Milliseconds, 0.0f, 100.0f, 1.0f},
                     {13, "Fixed", kAudioUnitParameterUnit_Generic, 5.0f, 5.0f, 5.0f}};
  return spec;
}

TEST_F(AUPlugIn, ParametersMapLinearlyWithDisplaysAndLabels) {
  AUTesting::RegisterScriptedUnit({kAudioUnitType_Effect, 'disp', 'Scri', 0, 0}, "Script: Display", DisplaySpec());
  Instance unit(kAudioUnitType_Effect, 'disp', 'Scri');
  ASSERT_EQ(unit.LoadResult(), 0);
  ASSERT_EQ(unit->GetNumOfParameters(), 4);
  // A range of 5 to 5 has no width to divide by; the value is answered as 0.
  EXPECT_EQ(unit->GetParameterValue(3), 0.0f);  // minimum = maximum
  // Index 1 is ID 11: 20 + 0.5 * (20020 - 20) = 10020, which the unit itself must then report.
  EXPECT_EQ(unit->DoSetParameterValue(1, 0.5f), 0);
  Float32 raw = 0.0f;
  AudioUnitGetParameter(unit.Unit(), 11, 0, 0, &raw);
  EXPECT_EQ(raw, 10020.0f);
  EXPECT_FLOAT_EQ(unit->GetParameterValue(1), 0.5f);
  EXPECT_EQ(unit->DoSetParameterValue(4, 0.5f), kResultParameterOutOfRange);
  // Fewer decimals as the magnitude grows: four for 0.5, two for 12.5, one for -250 and none for
  // 1234.5 and -1500.7. Digits are cut off, not rounded, or the last would read -1501.
  const struct {
    Float32 raw;
    const char* shown;
  } displays[] = {{1234.5f, "1234"}, {12.5f, "12.50"}, {0.5f, "0.5000"}, {-250.0f, "-250.0"}, {-1500.7f, "-1500"}};
  for (const auto& d : displays) {
    AudioUnitSetParameter(unit.Unit(), 10, 0, 0, d.raw, 0);
    Str255 text;
    ASSERT_EQ(unit->GetParameterDisplay(0, text), 0);
    EXPECT_EQ(FromP(text), d.shown);
  }
  // In the order of the parameters in `DisplaySpec`. The generic unit has no label of its own and
  // gets the dash.
  const char* labels[] = {"dB", "Hz", "msecs", " - "};
  for (SInt32 i = 0; i < 4; ++i) {
    Str255 label;
    unit->GetParameterLabel(i, label);
    EXPECT_EQ(FromP(label), labels[i]);
  }
  Str255 name;
  // The name is filled in even when the index is refused, so a caller that ignores the result
  // shows a dash and not stale text.
  EXPECT_EQ(unit->GetParameterName(9, name), kResultParameterOutOfRange);
  EXPECT_EQ(FromP(name), " - ");
  unit->GetParameterName(2, name);
  EXPECT_EQ(FromP(name), "Time");
}

TEST_F(AUPlugIn, FactoryPresetsAreThePrograms) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  ASSERT_EQ(gain->GetNumOfPrograms(), 3);
  Str255 name;
  gain->GetProgramName(1, name);
  EXPECT_EQ(FromP(name), "-6 dB");
  gain->GetProgramName(2, name);
  // The preset's name has 40 characters. `GetProgramName` cuts it to 31, while `GetAUProgramName`
  // below gives it in full.
  EXPECT_EQ(FromP(name), std::string("Gain Preset With A Forty Character Name!").substr(0, 31));
  ASSERT_EQ(gain->GetAUProgramName(2, name), 0);
  EXPECT_EQ(FromP(name), "Gain Preset With A Forty Character Name!");
  // Index 3 is the first past the end. Reading its name and selecting it are refused with
  // different codes.
  EXPECT_EQ(gain->GetProgramName(3, name), kResultIndexOutOfRange);
  ASSERT_EQ(gain->DoSetCurrentProgram(1), 0);
  EXPECT_EQ(gain->GetCurrentProgram(), 1);
  Float32 raw = 0.0f;
  // Choosing the program has to move the unit's parameter too, not just the index: the "-6 dB"
  // preset sets -6.
  AudioUnitGetParameter(gain.Unit(), 0, 0, 0, &raw);
  EXPECT_EQ(raw, -6.0f);
  EXPECT_EQ(gain->DoSetCurrentProgram(3), kEffectProgramOutOfRange);
  // Renaming is held to the same 31 characters.
  gain->DoSetProgramName(P255(std::string(40, 'x')));
  gain->GetProgramName(name);
  EXPECT_EQ(FromP(name), std::string(31, 'x'));
  // without factory presets: one "Untitled" program that changes nothing
  Instance delay(kAudioUnitType_Effect, 'dlay');
  ASSERT_EQ(delay->GetNumOfPrograms(), 1);
  delay->GetProgramName(0, name);
  EXPECT_EQ(FromP(name), "Untitled");
  // A value set by hand, so that a program change which restored anything would show.
  AudioUnitSetParameter(delay.Unit(), 0, 0, 0, 123.0f, 0);
  EXPECT_EQ(delay->DoSetCurrentProgram(0), 0);
  AudioUnitGetParameter(delay.Unit(), 0, 0, 0, &raw);
  EXPECT_EQ(raw, 123.0f);
  // without parameters the programs stay "Untitled", presets or not
  platform::au::UnitSpec presetsOnly;
  presetsOnly.presets = {{0, "First", {}}, {1, "Second", {}}};
  AUTesting::RegisterScriptedUnit({kAudioUnitType_Effect, 'nopa', 'Scri', 0, 0}, "Script: No Parameters", presetsOnly);
  Instance bare(kAudioUnitType_Effect, 'nopa', 'Scri');
  // The count still follows the two presets; just their names are withheld.
  ASSERT_EQ(bare->GetNumOfPrograms(), 2);
  bare->GetProgramName(1, name);
  EXPECT_EQ(FromP(name), "Untitled");
}

// Read in binary, byte for byte. A file that cannot be opened gives an empty string, which makes
// the comparison fail.
ByteString ReadFixture(const std::string& inName) {
  std::ifstream file(SourceDir() + "/Tests/Effects/Hosting/Fixtures/AudioUnitPresets/" + inName, std::ios::binary);
  return ByteString(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Uses `EXPECT` because gtest's `ASSERT` macros cannot be used in a function that returns a value.
// After a failed save the bytes written so far are still returned.
std::vector<UInt8> SavedPreset(CAUPlugIn& inUnit) {
  TestMemoryStream stream;
  EXPECT_EQ(inUnit.DoSavePreset(&stream), 0);
  return stream.Bytes();
}

TEST_F(AUPlugIn, AUnitsOwnPresetRoundTripsInTheAuMgLayout) {
  Instance gain(kAudioUnitType_Effect, 'gain');
  AudioUnitSetParameter(gain.Unit(), 0, 0, 0, -3.5f, 0);
  const std::vector<UInt8> bytes = SavedPreset(*gain);
  // saving named the current preset first
  Str255 name;
  gain->GetAUProgramName(name);
  EXPECT_EQ(FromP(name), "My Preset");
  // Saving made the unit's current preset a user preset, which the negative number marks. The name
  // that comes with the property belongs to the caller, hence the release.
  AUPreset current{};
  UInt32 size = sizeof current;
  AudioUnitGetProperty(gain.Unit(), kAudioUnitProperty_CurrentPreset, 0, 0, &current, &size);
  EXPECT_EQ(current.presetNumber, -1);
  CFRelease(current.presetName);
  // "AuMg", the identity, 2.1, the length and the XML of the class info
  ASSERT_GT(bytes.size(), 24u);
  // 40 06 66 66 is 2.1 as a big-endian float.
  EXPECT_EQ(ByteString(bytes.begin(), bytes.begin() + 20),
            Cat({Text("AuMgaufxgainTest"), Hex("40 06 66 66")}));
  // Put together byte by byte, so the check does not depend on the host's byte order. The length
  // covers the XML and leaves out the header.
  const UInt32 length = UInt32(bytes[20]) << 24 | UInt32(bytes[21]) << 16 | UInt32(bytes[22]) << 8 | bytes[23];
  EXPECT_EQ(length, bytes.size() - 24);
  EXPECT_EQ(std::vector<UInt8>(bytes.begin() + 24, bytes.end()), ReadFixture("gain-minus-3.5.xml"));

  // Moved away from the saved value, so that the -3.5 found later must come from the stream. The
  // observer is added after this, so the change here is not heard.
  AudioUnitSetParameter(gain.Unit(), 0, 0, 0, 0.0f, 0);
  std::vector<AudioUnitParameterID> heard;
  // The lambda captures nothing so that it converts to the plain function pointer the observer
  // list takes; the vector travels as the context.
  const auto observer = [](void* context, AudioUnit, AudioUnitParameterID id) {
    static_cast<std::vector<AudioUnitParameterID>*>(context)->push_back(id);
  };
  platform::au::AddParameterObserver(gain.Unit(), observer, &heard);
  TestMemoryStream stream(bytes);
  ASSERT_EQ(gain->DoLoadPreset(&stream), 0);
  Float32 raw = 0.0f;
  AudioUnitGetParameter(gain.Unit(), 0, 0, 0, &raw);
  EXPECT_EQ(raw, -3.5f);
  EXPECT_EQ(heard, (std::vector<AudioUnitParameterID>{0, 1}));  // every parameter changed
}

// One way to damage a saved preset, and the answer expected. `name` also becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct Refusal {
  const char* name;
  size_t at;            // the byte changed (or the length cut to, with cut)
  UInt8 value;
  bool cut;
  SInt16 expected;
  // Whether the alert must be the one about another unit. For the other cases the test checks that
  // there is one alert, not its text.
  bool alertsOtherUnit;
};
// gtest finds this by name and prints the case with it when a test fails, in place of a dump of
// the struct's bytes.
void PrintTo(const Refusal& inRefusal, std::ostream* outStream) { *outStream << inRefusal.name; }

class AUPresetRefusals : public AUPlugIn, public testing::WithParamInterface<Refusal> {};

TEST_P(AUPresetRefusals, LeaveTheUnitAsItWas) {
  const Refusal& r = GetParam();
  Instance gain(kAudioUnitType_Effect, 'gain');
  AudioUnitSetParameter(gain.Unit(), 0, 0, 0, -3.5f, 0);
  std::vector<UInt8> bytes = SavedPreset(*gain);
  // Either the stream is cut to `at` bytes, or the single byte at `at` is replaced.
  if (r.cut)
    bytes.resize(r.at);
  else
    bytes[r.at] = r.value;
  // Different from the saved -3.5: after the refusal -1 must still be there, and -3.5 would mean
  // that the preset was applied before it was rejected.
  AudioUnitSetParameter(gain.Unit(), 0, 0, 0, -1.0f, 0);
  TBTest::Alert(1);
  TestMemoryStream stream(bytes);
  EXPECT_EQ(gain->DoLoadPreset(&stream), r.expected);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  if (r.alertsOtherUnit) {
    EXPECT_EQ(TBTest::AlertLog()[0].message, ListText(12011, 1));
  }
  Float32 raw = 0.0f;
  AudioUnitGetParameter(gain.Unit(), 0, 0, 0, &raw);
  EXPECT_EQ(raw, -1.0f);
}

// The offsets follow the header. Byte 11 ends the subtype, 'gain' becoming 'gaix'; byte 0 is the
// magic; 0x07 at 17 raises the version from 2.1 to about 2.116. Byte 20 is the top of the length:
// 0x01 adds 16777216, far past the stream, and 0xFF makes it negative. A cut to 60 leaves 60 - 24
// = 36 bytes of XML under an unchanged length, while 86 lies inside the XML and leaves every
// header field intact.
INSTANTIATE_TEST_SUITE_P(
    AuMg, AUPresetRefusals,
    testing::Values(Refusal{"AnotherUnit", 11, 'x', false, kResultOtherEffect, true},
                    Refusal{"AnotherMagic", 0, 'X', false, kResultOtherEffect, true},
                    Refusal{"NewerVersion", 17, 0x07, false, kResultProjectDataNewerVersion, false},
                    Refusal{"LengthBeyondTheStream", 20, 0x01, false, eofErr, false},
                    Refusal{"NegativeLength", 20, 0xFF, false, eofErr, false},
                    Refusal{"CutInTheXML", 60, 0, true, eofErr, false},
                    Refusal{"DamagedXML", 86, 'X', false, kResultBadEffectFile, false}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tph::test
