// The time display on the test nib bound to a sample: the values and texts of the three fields in each
// time mode (a table of positions, rates and modes), typed times located (in range and beyond), the
// focus following marker, region and selection drags and coming back, the maximum after a length
// change, a mode change reformatting every field, a sampling rate of 0, and the failures of the binding.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Core/Display/CTimeDisplayerSetter.h"
#include "Editor/TransportTestSupport.h"
#include "Editor/Window/CXPlaybackPositionGUI.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "Support/CaseName.h"

namespace {

using editor_test::NotingSample;
using editor_test::TextOf;

// The display is not made in a SetUp but by Bind, because each case first chooses the time mode,
// the length and the rate. A case that never calls Bind has a null mDisplay, and the short
// accessors below must not be used in it.
class CXPlaybackPositionGUITest : public editor_test::TransportWindowTest {
protected:
  void TearDown() override {
    // The order matters: the display leaves its sample, then goes, and only then does the base
    // class tear down the rest. The pointer is tested because some cases never bind a display or
    // have already destroyed it.
    if (mDisplay) mDisplay->SetManager(nullptr);
    mDisplay.reset();
    TransportWindowTest::TearDown();
  }
  // The display made on the transport window and bound to a sample of the frames at the rate, in the mode.
  NotingSample* Bind(SInt16 inMode, UInt32 inFrames = 441000, UInt32 inRate = 44100) {
    // The setter is shared by all cases, so the mode is set before the display is made; otherwise
    // it would start in the mode that an earlier case left. The default file of 441000 frames at
    // 44100 lasts 10 seconds, or 10000 milliseconds.
    CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(inMode);
    NotingSample* sample = Noting("t.wav", inFrames, inRate);
    mDisplay = std::make_unique<CXPlaybackPositionGUI>();
    EXPECT_EQ(mDisplay->FinishCreate(TransportPane()), 0);
    EXPECT_EQ(mDisplay->SetManager(sample), 0);
    // Forgets what the binding itself may have sent, so a case sees only the commands it causes.
    sample->sent.clear();
    return sample;
  }
  static void Locate(NotingSample* inSample, UInt32 inFrame) { inSample->DoCommand(kTransportCmd_GoTo, &inFrame); }
  static void Select(NotingSample* inSample, UInt32 inStart, UInt32 inEnd) {
    CAudioSelection selection(2, inStart, inEnd);
    PlayerSelectionParams params{&selection, 0};
    inSample->DoCommand(kPlayerCmd_SetSelection, &params);
  }
  // These read the number held by the field, in the units of the current mode. The formatted text
  // is a separate matter, read through TextOf.
  SInt32 Main() const { return mDisplay->GetMainField()->GetValue(); }
  SInt32 CycleStart() const { return mDisplay->GetCycleStartField()->GetValue(); }
  SInt32 CycleEnd() const { return mDisplay->GetCycleEndField()->GetValue(); }
  std::string Caption() const { return TextOf(mDisplay->GetCaption()); }

  std::unique_ptr<CXPlaybackPositionGUI> mDisplay;
};

// Position and cycle are given in frames, while main and cycleShown are in the units of the mode.
// The fieldMode is the field's own format: 2 for the clock, 1 for seconds, and 0 for plain
// numbers, be they frames or milliseconds.
struct ValueCase {
  const char* name;
  SInt16 mode;
  UInt32 rate;
  UInt32 position;      // the playback position
  UInt32 cycle[2];      // the selection, which is the cycle
  SInt32 main;
  SInt32 cycleShown[2];
  SInt16 fieldMode;
  const char* mainText;
};

void PrintTo(const ValueCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXPlaybackPositionGUIValues : public CXPlaybackPositionGUITest, public ::testing::WithParamInterface<ValueCase> {};

const ValueCase kValueCases[] = {
    {"clock mode shows milliseconds as a clock", kTimeDisplayClock, 44100, 66150, {44100, 88200}, 1500, {1000, 2000}, 2,
     "00:00:01:500"},
    {"frames mode shows frames", kTimeDisplayFrames, 44100, 66150, {22050, 44100}, 66150, {22050, 44100}, 0, "66150"},
    {"seconds mode shows seconds", kTimeDisplaySeconds, 44100, 66150, {0, 441}, 1500, {0, 10}, 1, "1.500"},
    {"milliseconds mode shows the number", kTimeDisplayMilliseconds, 44100, 66150, {0, 441}, 1500, {0, 10}, 0, "1500"},
    {"frame 1 at 48 kHz is 0 everywhere", kTimeDisplayMilliseconds, 48000, 1, {1, 36}, 0, {0, 0}, 0, "0"},
    {"frame 36 at 48 kHz rounds up in the main field only", kTimeDisplayMilliseconds, 48000, 36, {36, 37}, 1, {0, 0}, 0,
     "1"},
};

TEST_P(CXPlaybackPositionGUIValues, FieldsInTheModesUnits) {
  const ValueCase& row = GetParam();
  NotingSample* sample = Bind(row.mode, 441000, row.rate);
  // Position and selection are changed through the sample and not on the display, so the values
  // also show that the display follows the player's broadcasts.
  Locate(sample, row.position);
  Select(sample, row.cycle[0], row.cycle[1]);  // the cycle follows the selection (146)
  EXPECT_EQ(Main(), row.main);
  EXPECT_EQ(CycleStart(), row.cycleShown[0]);
  EXPECT_EQ(CycleEnd(), row.cycleShown[1]);
  for (CXMultiEditNumCntrl* field : {mDisplay->GetMainField(), mDisplay->GetCycleStartField(), mDisplay->GetCycleEndField()}) {
    EXPECT_EQ(field->GetDisplayMode(), row.fieldMode);
  }
  EXPECT_EQ(TextOf(mDisplay->GetMainField()), row.mainText);
  EXPECT_EQ(Caption(), "Playback Position");
}

INSTANTIATE_TEST_SUITE_P(Modes, CXPlaybackPositionGUIValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

// Two results are kept apart: located is what the display computes and asks for, position is where
// the sample ends up after holding the request within the file.
struct TypedCase {
  const char* name;
  SInt16 mode;
  SInt32 typed;
  UInt32 located;  // what the display asks for
  UInt32 position; // where the sample goes (held in the file)
};

void PrintTo(const TypedCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXPlaybackPositionGUITyped : public CXPlaybackPositionGUITest, public ::testing::WithParamInterface<TypedCase> {};

// The conversion runs the other way here: 1500 milliseconds times 44.1 gives 66150 frames. The
// largest typed value would give over 94 thousand million frames, so the request stops at
// 4294967295 and the sample then stops at 441000. In frames mode 900000 is passed on unchanged and
// only the sample limits it.
const TypedCase kTypedCases[] = {
    {"frames are frames", kTimeDisplayFrames, 22050, 22050, 22050},
    {"seconds mode types milliseconds", kTimeDisplaySeconds, 1500, 66150, 66150},
    {"clock mode types milliseconds", kTimeDisplayClock, 250, 11025, 11025},
    {"a negative time is the start", kTimeDisplayMilliseconds, -20, 0, 0},
    {"past the 32 bits is held at their end", kTimeDisplayMilliseconds, 2147483647, 4294967295u, 441000},
    {"past the file in frames is its end", kTimeDisplayFrames, 900000, 900000, 441000},
};

TEST_P(CXPlaybackPositionGUITyped, LocatesTheSample) {
  const TypedCase& row = GetParam();
  NotingSample* sample = Bind(row.mode);
  SInt32 typed = row.typed;
  EXPECT_EQ(mDisplay->ListenToMessageFromController(kPositionEnteredMsg, &typed), 0);
  EXPECT_EQ(sample->locates, (std::vector<UInt32>{row.located}));
  // One entry must lead to exactly one command, and that is 135.
  EXPECT_EQ(sample->sent, (std::vector<NotingSample::Sent>{{135, false}}));
  EXPECT_EQ(sample->GetPlaybackPosition(), row.position);
}

INSTANTIATE_TEST_SUITE_P(Values, CXPlaybackPositionGUITyped, ::testing::ValuesIn(kTypedCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

TEST_F(CXPlaybackPositionGUITest, TheMainFieldTellsTheDisplayWhatTheUserEntered) {
  NotingSample* sample = Bind(kTimeDisplayFrames);
  EXPECT_EQ(mDisplay->GetMainField()->GetValueMessage(), kPositionEnteredMsg);
  // The value is put in first and the message sent after it, since the message is what hands the
  // field's value to the display.
  mDisplay->GetMainField()->SetValue(30000, 0);
  mDisplay->GetMainField()->BroadcastValueMessage();
  EXPECT_EQ(sample->GetPlaybackPosition(), 30000u);
  EXPECT_EQ(Main(), 30000) << "the player's broadcast shows where it went";
}

// The start and end messages of a drag are given straight to the display, while the movements
// between them are real commands to the sample. This separates the choice of focus from the values
// shown under it.
TEST_F(CXPlaybackPositionGUITest, TheFocusFollowsEveryDragAndComesBack) {
  NotingSample* sample = Bind(kTimeDisplayFrames);
  Locate(sample, 1000);
  UInt32 edit = 5000;
  sample->DoCommand(kCmdSetEditPosition, &edit);
  CAudioMarker* editMarker = sample->GetEditMarker();
  ASSERT_NE(editMarker, nullptr);

  // The edit marker: its name and position while dragged, the playback position again at the end.
  mDisplay->ListenFromManager(kPlayerCmd_StartMarkerPositioning, editMarker);
  EXPECT_EQ(mDisplay->GetShownMarker(), editMarker);
  EXPECT_EQ(Caption(), "Edit Position");
  EXPECT_EQ(Main(), 5000);
  edit = 6000;
  sample->DoCommand(kCmdSetEditPosition, &edit);
  // The display was not called here: the new value arrives through the sample's broadcast for the
  // marker in focus.
  EXPECT_EQ(Main(), 6000);
  Locate(sample, 1500);
  EXPECT_EQ(Main(), 6000) << "the playback position is not shown meanwhile";
  mDisplay->ListenFromManager(kPlayerCmd_EndMarkerPositioning, editMarker);
  EXPECT_EQ(Caption(), "Playback Position");
  // The position moved from 1000 to 1500 while it was hidden, so the display must read it anew at
  // the end and not restore what it showed before.
  EXPECT_EQ(Main(), 1500);

  // A region bound: the region's length and bounds, following its moves.
  AudioRegionParams region{0, 20000, 50000, nullptr, nullptr};
  // The command writes the region it makes into the region field of the parameters, so that
  // pointer is checked before its markers are used.
  ASSERT_EQ(sample->DoCommand(kCmdAddRegion, &region), 0);
  ASSERT_NE(region.region, nullptr);
  CAudioMarker* start = region.region->GetRegionStartMarker();
  mDisplay->ListenFromManager(kPlayerCmd_StartMarkerPositioning, start);
  // A marker that bounds a region brings up the region focus instead of a marker focus. The main
  // field then shows 50000 less 20000, which is 30000.
  EXPECT_EQ(mDisplay->GetFocus(), kPositionFocusRegion);
  EXPECT_EQ(Caption(), "Region Length");
  EXPECT_EQ(Main(), 30000);
  EXPECT_EQ(CycleStart(), 20000);
  EXPECT_EQ(CycleEnd(), 50000);
  AudioRegionParams moved{region.region->GetRegionID(), 25000, 50000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdSetRegionStart, &moved), 0);
  // The length is now 50000 less 25000, which happens to equal the new start, so both fields show
  // the same number for different reasons.
  EXPECT_EQ(Main(), 25000);
  EXPECT_EQ(CycleStart(), 25000);
  // The ending without snap must give up the focus just as the ordinary ending does.
  mDisplay->ListenFromManager(kPlayerCmd_EndMarkerPositioningNoSnap, start);
  EXPECT_EQ(mDisplay->GetFocus(), kPositionFocusMarker);
  EXPECT_EQ(Caption(), "Playback Position");

  // A mouse selection: its length and bounds while the button is down.
  mDisplay->ListenFromManager(176, nullptr);
  // Message 176 has just put the selection in focus, and 177 will end it. In between the main
  // field shows 7000 less 3000, and the cycle fields show the two bounds.
  Select(sample, 3000, 7000);
  EXPECT_EQ(Caption(), "Selection Length");
  EXPECT_EQ(Main(), 4000);
  EXPECT_EQ(CycleStart(), 3000);
  EXPECT_EQ(CycleEnd(), 7000);
  mDisplay->ListenFromManager(177, nullptr);
  EXPECT_EQ(Caption(), "Playback Position");
  // Compared with the sample's position at this moment rather than a constant, so the check holds
  // even if the selection moved it.
  EXPECT_EQ(Main(), SInt32(sample->GetPlaybackPosition()));

  // The playback marker's own drag keeps it; a null marker changes nothing.
  mDisplay->ListenFromManager(kPlayerCmd_StartMarkerPositioning, sample->GetPlaybackMarker());
  // A null marker must not replace the marker already shown.
  mDisplay->ListenFromManager(kPlayerCmd_StartMarkerPositioning, nullptr);
  EXPECT_EQ(mDisplay->GetShownMarker(), sample->GetPlaybackMarker());
  // Ending a selection focus that is not on leaves the region focus.
  mDisplay->SetRegionFocus(true);
  mDisplay->SetSelectionFocus(false);
  EXPECT_EQ(mDisplay->GetFocus(), kPositionFocusRegion);
}

TEST_F(CXPlaybackPositionGUITest, AModeChangeReformatsEveryField) {
  NotingSample* sample = Bind(kTimeDisplayFrames);
  Select(sample, 44100, 88200);
  Locate(sample, 66150);
  ASSERT_EQ(Main(), 66150);
  // Only the shared setter is called. The display has to hear of the change from it and convert
  // all three fields by itself.
  CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayClock);
  EXPECT_EQ(Main(), 1500);
  EXPECT_EQ(CycleStart(), 1000);
  EXPECT_EQ(CycleEnd(), 2000);
  EXPECT_EQ(TextOf(mDisplay->GetMainField()), "00:00:01:500");
  EXPECT_EQ(TextOf(mDisplay->GetCycleStartField()), "00:00:01:000");
  EXPECT_EQ(TextOf(mDisplay->GetCycleEndField()), "00:00:02:000");
  for (CXMultiEditNumCntrl* field : {mDisplay->GetMainField(), mDisplay->GetCycleStartField(), mDisplay->GetCycleEndField()}) {
    // The maximum must change units together with the value: 441000 frames become 10000
    // milliseconds. Left at 441000, it would admit times far beyond the end of the file.
    EXPECT_EQ(field->GetMaximum(), 10000) << "the file's length in milliseconds";
  }
  // Writing new values into the fields must not count as typing, or every change of mode would
  // move the playback position.
  EXPECT_TRUE(sample->sent.empty()) << "reformatting locates nothing";
}

TEST_F(CXPlaybackPositionGUITest, AModeChangeDuringASelectionKeepsShowingTheSelection) {
  NotingSample* sample = Bind(kTimeDisplayFrames);
  Locate(sample, 66150);
  mDisplay->ListenFromManager(176, nullptr);
  Select(sample, 44100, 88200);
  // The selection is 44100 frames long, which becomes 1000 milliseconds. The playback position of
  // 66150 would become 1500, so the two cannot be confused after the change of mode.
  ASSERT_EQ(Main(), 44100);
  CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayMilliseconds);
  EXPECT_EQ(Caption(), "Selection Length");
  EXPECT_EQ(Main(), 1000) << "the selection's length in the new units, not the playback position";
  EXPECT_EQ(CycleStart(), 1000);
  EXPECT_EQ(CycleEnd(), 2000);
}

TEST_F(CXPlaybackPositionGUITest, ALengthChangeSetsTheMaximumInTheModesUnits) {
  struct Row {
    SInt16 mode;
    UInt32 frames;
    SInt32 maximum;
  };
  // A length of 66150 frames gives exactly 1500 milliseconds. In the last row the length does not
  // fit a signed 32 bit field, so the maximum stops at 2147483647 instead of turning negative.
  const Row rows[] = {{kTimeDisplayFrames, 400000, 400000},
                      {kTimeDisplayMilliseconds, 400000, 9070},  // 9070.29 truncated
                      {kTimeDisplayClock, 66150, 1500},
                      {kTimeDisplayFrames, 4294967295u, 2147483647}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.frames);
    CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(r.mode);
    // Only the first row binds. The later ones change the mode and the length on the same live
    // display, so no earlier maximum may survive.
    if (!mDisplay) Bind(r.mode);
    UInt32 frames = r.frames;
    // The length comes with the message itself; the sample's file keeps its own length throughout.
    mDisplay->ListenFromManager(kPlayerMsg_NumOfFrames, &frames);
    EXPECT_EQ(mDisplay->GetMainField()->GetMaximum(), r.maximum);
  }
}

TEST_F(CXPlaybackPositionGUITest, ARateOfZeroKeepsFrames) {
  NotingSample* sample = Bind(kTimeDisplayMilliseconds);
  // The rate drops to 0 after the binding, so the display has to ask for it at each conversion.
  // Frame 66150 then stays 66150, where the earlier rate would give 1500.
  sample->rate = 0.0f;
  Locate(sample, 66150);
  EXPECT_EQ(Main(), 66150);
  SInt32 typed = 500;
  mDisplay->ListenToMessageFromController(kPositionEnteredMsg, &typed);
  // Typed numbers are taken as frames too. At 44100, 500 milliseconds would have located frame
  // 22050, and a length of 1000 frames would have set the maximum to 22.
  EXPECT_EQ(sample->locates, (std::vector<UInt32>{500}));
  UInt32 frames = 1000;
  mDisplay->ListenFromManager(kPlayerMsg_NumOfFrames, &frames);
  EXPECT_EQ(mDisplay->GetMainField()->GetMaximum(), 1000);
}

TEST_F(CXPlaybackPositionGUITest, BindingFailuresAndUnboundRefreshes) {
  CXPlaybackPositionGUI display;
  EXPECT_EQ(display.FinishCreate(nullptr), err_NilPointer);
  CXWindow sparse(CFSTR("EditorTests"), CFSTR("Sparse Transport Window"));
  EXPECT_EQ(display.FinishCreate(sparse.FindControlByID('tPan', 1)), err_NilPointer) << "no cycle end field";
  // Fields made, no player: refreshes and a mode change leave them.
  CXPlaybackPositionGUI unbound;
  ASSERT_EQ(unbound.FinishCreate(TransportPane()), 0);
  // Until a player is bound, the value and the maximum both stand at the largest signed 32 bit
  // number, and the refreshes below must not disturb them.
  EXPECT_EQ(unbound.GetMainField()->GetValue(), 2147483647);
  EXPECT_EQ(unbound.GetMainField()->GetMaximum(), 2147483647);
  unbound.RefreshTimeDisplay();
  unbound.RefreshCyclePoints();
  // The method returns a 16 bit result, so the expected code is narrowed in the same way before
  // the comparison.
  EXPECT_EQ(unbound.SetDisplayModeSelf(), static_cast<SInt16>(err_NilPointer));
  SInt32 typed = 10;
  // With no player there is nothing to locate; the entry is dropped and still answered with 0.
  EXPECT_EQ(unbound.ListenToMessageFromController(kPositionEnteredMsg, &typed), 0);
  // A player without its standing markers has no playback marker.
  CAudioFilePlayer empty;
  // The missing playback marker is reported as a code of its own, and the refresh that follows
  // must cope without a marker and leave the field as it was.
  EXPECT_EQ(unbound.SetManager(&empty), kPositionNoPlaybackMarker);
  unbound.RefreshTimeDisplay();
  EXPECT_EQ(unbound.GetMainField()->GetValue(), 2147483647);
  // The player was declared after the display and is therefore destroyed first, so the display has
  // to let go of it here.
  unbound.SetManager(nullptr);
}

TEST_F(CXPlaybackPositionGUITest, TheShownMarkerIsHeldWhileShown) {
  NotingSample* sample = Bind(kTimeDisplayFrames);
  UInt32 edit = 100;
  sample->DoCommand(kCmdSetEditPosition, &edit);
  CAudioMarker* editMarker = sample->GetEditMarker();
  // Counts are compared with this starting value, since the sample and others may hold references
  // of their own.
  const SInt32 before = editMarker->GetNumOfReferences();
  mDisplay->SetFocusOnMarker(editMarker);
  EXPECT_EQ(editMarker->GetNumOfReferences(), before + 1);
  mDisplay->SetFocusOffMarker(editMarker);
  EXPECT_EQ(editMarker->GetNumOfReferences(), before);
  mDisplay->SetFocusOnMarker(editMarker);
  // Destroyed with the marker still in focus and without unbinding first, so the destructor alone
  // has to give back the reference.
  mDisplay.reset();
  EXPECT_EQ(editMarker->GetNumOfReferences(), before) << "released when the display goes";
}

}  // namespace
