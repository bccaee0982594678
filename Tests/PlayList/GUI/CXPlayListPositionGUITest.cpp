// The PlayList window's position display over a real PlayList: typed positions in both units located
// through the sender-naming command, the display not told back; the reference toggles; the sign during
// the pause before a CD track; no region; the fields' formats by the time format; what the playback
// notification changes and what the others change; showing never locating; a PlayList without a rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CTransportUser.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPlayListPositionGUI.h"
#include "PlayList/GUI/PlayListWindowTestSupport.h"
#include "Support/CaseName.h"

namespace {

using playlist_window_test::PlayListWindowTest;

// The frames the PlayList was asked to locate, as its GUIs heard them.
class CLocateRecorder : public CManagerGUI {
public:
  // Notes the frame of each command 135 that comes with a parameter and lets everything else pass.
  // The parameter points to a UInt32 frame, which is copied out because the pointer is the
  // sender's.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    if (inMessage == 135 && inParam != nullptr) located.push_back(*static_cast<const UInt32*>(inParam));
    return 0;
  }
  std::vector<UInt32> located;
};

// A display noting every notification it hears.
class CCountingDisplay : public CXPlayListPositionGUI {
public:
  // Notes the message before passing it on, so one that the display ignores is counted too, while
  // the display goes on working as usual.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    heard.push_back(inMessage);
    return CXPlayListPositionGUI::ListenFromManager(inMessage, inParam);
  }
  std::vector<SInt32> heard;
};

// A PlayList that knows no rate.
class CZeroRatePlayList : public CPlayList {
public:
  // A rate of zero would make any conversion between time and frames meaningless; the display has
  // to notice it by itself.
  float GetCurrentSampleRate() override { return 0.0f; }
};

// Adds a recorder of locates and a way to open the window in a given time format. The regions give
// easy sums: A covers frames 0 to 44100 and B 44100 to 132300.
class CXPlayListPositionGUITest : public PlayListWindowTest {
protected:
  // The recorder leaves the PlayList before the base fixture takes its own parts down.
  void TearDown() override {
    mLocates.SetManager(nullptr);
    PlayListWindowTest::TearDown();
  }
  // The window on a PlayList of regions A (44100 frames) and B (88200), in that time format.
  CXPlayListPositionGUI* Display(SInt16 inTimeMode, bool inRegions = true) {
    // Set before Open, so the display is built in this format and needs no change notice to reach
    // it.
    gTimeDisplayerSetter->SetDisplayMode(inTimeMode);
    EXPECT_EQ(Open(), 0);
    if (inRegions) {
      AddHeardRegion("A", 44100, true);
      AddHeardRegion("B", 88200, true);
    }
    // Attached last, so nothing sent while the window and the regions were being set up is in the
    // recorded list.
    EXPECT_EQ(mLocates.SetManager(&mPlayList), 0);
    return mDocWnd->GetPositionDisplay();
  }
  static std::string Text(CXView* inView) { return TBTest::ControlText(inView->GetViewRef()); }
  // Setting the value and telling of it are two steps: the display acts on the field's message, so
  // a test that only set the value would locate nothing.
  static void Type(CXMultiEditNumCntrl* inField, SInt32 inValue) {
    inField->SetValue(inValue, 0);
    inField->BroadcastValueMessage();
  }
  // Goes through the PlayList's command like any other sender, so the recorder hears these locates
  // as well. A failed ASSERT leaves only this helper, not the test that called it.
  void Locate(UInt32 inFrame) { ASSERT_EQ(mPlayList.DoCommand(135, &inFrame), 0); }
  CLocateRecorder mLocates;
};

// One typed entry: the time format, the number in the field's own unit, and the frame that must be
// located.
struct TypedCase {
  const char* name;
  SInt16 mode;
  SInt32 typed;
  UInt32 located;
};
// Found by GoogleTest through its argument's type; a failing case then prints its name instead of
// the bytes of the struct.
void PrintTo(const TypedCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXPlayListPositionGUITyped : public CXPlayListPositionGUITest, public ::testing::WithParamInterface<TypedCase> {};

// At 44100 Hz a millisecond is 44.1 frames, so 1500 gives 66150, 250 gives 11025 and 100 gives
// 4410. The clock and seconds formats differ only in how the field looks; it still holds
// milliseconds.
const TypedCase kTypedCases[] = {
    {"milliseconds at 44100 Hz", kTimeDisplayMilliseconds, 1500, 66150},
    {"frames are frames", kTimeDisplayFrames, 1500, 1500},
    {"the clock types milliseconds", kTimeDisplayClock, 250, 11025},
    {"seconds type milliseconds", kTimeDisplaySeconds, 100, 4410},
};

TEST_P(CXPlayListPositionGUITyped, LocatesThroughTheSenderNamingCommand) {
  const TypedCase& row = GetParam();
  CXPlayListPositionGUI* display = Display(row.mode);
  Type(display->GetPositionField(), row.typed);
  // The whole list is compared, so a second locate for one entry would fail.
  EXPECT_EQ(mLocates.located, std::vector<UInt32>{row.located});
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), row.located);
}

// GoogleTest takes only letters, digits and underscores in a parameter name, so the readable names
// are turned into that form.
INSTANTIATE_TEST_SUITE_P(Values, CXPlayListPositionGUITyped, ::testing::ValuesIn(kTypedCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

TEST_F(CXPlayListPositionGUITest, TheDisplayIsNotToldOfTheLocateItAskedFor) {
  Display(kTimeDisplayFrames);
  // A second display on the window's controls, counting what it hears.
  CCountingDisplay display;
  // Shares the window's controls with the window's own display, so typing in this display's field
  // goes through real controls while its notifications are counted apart.
  ASSERT_EQ(display.FinishCreate(mDocWnd->GetRootControl()), 0);
  ASSERT_EQ(display.SetManager(&mPlayList), 0);
  Type(display.GetPositionField(), 50000);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 50000u);
  EXPECT_EQ(mLocates.located, std::vector<UInt32>{50000}) << "the others are told";
  EXPECT_EQ(std::count(display.heard.begin(), display.heard.end(), 135), 0) << "the sender is not";
  // The PlayList's own report of the position is the display's to show: 5900 into B.
  UInt32 position = 50000;
  // Frame 50000 lies in B, which starts at 44100, hence the 5900 shown. This is a report of the
  // position and not a locate, so the display that asked for the locate must hear it.
  mPlayList.BroadcastMessageToGUI(144, &position, 0, true);
  EXPECT_EQ(display.GetPositionField()->GetValue(), 5900);
  // The display is a local object and mPlayList outlives it, so it has to leave the PlayList's
  // list before it is destroyed.
  display.SetManager(nullptr);
}

TEST_F(CXPlayListPositionGUITest, TypedTimesAreHeldToThe32BitFrameAxis) {
  // Nothing lies before frame 0, so a negative entry is held there in either unit and does not
  // wrap to a huge unsigned frame.
  EXPECT_EQ(CXPlayListPositionGUI::TypedToFrames(-20, kTimeDisplayMilliseconds, 44100), 0u);
  EXPECT_EQ(CXPlayListPositionGUI::TypedToFrames(-20, kTimeDisplayFrames, 44100), 0u);
  // The largest entry would be about 94.7 thousand million frames, so it is held at the top of the
  // 32-bit range.
  EXPECT_EQ(CXPlayListPositionGUI::TypedToFrames(2147483647, kTimeDisplayMilliseconds, 44100), 4294967295u);
  // The result fits easily, but 97400 times 44100 is 4295340000, just over what 32 bits hold. The
  // multiplication must be done in a wider type before it is divided by 1000.
  EXPECT_EQ(CXPlayListPositionGUI::TypedToFrames(97400, kTimeDisplayMilliseconds, 44100), 4295340u);
  // Without a rate the value stays in frames.
  EXPECT_EQ(CXPlayListPositionGUI::TypedToFrames(1500, kTimeDisplayMilliseconds, 0), 1500u);
  // A PlayList without a rate: typed milliseconds stay frames.
  Display(kTimeDisplayMilliseconds);
  // Declared before the recorder and the display, so it is destroyed after them; both are also
  // detached by hand at the end.
  CZeroRatePlayList zero;
  ASSERT_EQ(zero.Initialize(0, 8192, 1), 0);
  CLocateRecorder heard;
  ASSERT_EQ(heard.SetManager(&zero), 0);
  CCountingDisplay display;
  ASSERT_EQ(display.FinishCreate(mDocWnd->GetRootControl()), 0);
  ASSERT_EQ(display.SetManager(&zero), 0);
  Type(display.GetPositionField(), 1500);
  // With no rate to convert by, 1500 is passed on as it was typed.
  EXPECT_EQ(heard.located, std::vector<UInt32>{1500});
  display.SetManager(nullptr);
  heard.SetManager(nullptr);
}

TEST_F(CXPlayListPositionGUITest, WithoutARegionTheNameIsDashesAndTheRangeNothing) {
  // No regions are added, so every field must fall back to something shown and not keep a former
  // value.
  CXPlayListPositionGUI* display = Display(kTimeDisplayFrames, false);
  EXPECT_EQ(Text(display->GetNameField()), " -- ");
  EXPECT_EQ(display->GetStartField()->GetValue(), 0);
  EXPECT_EQ(display->GetEndField()->GetValue(), 0);
  EXPECT_EQ(display->GetPositionField()->GetValue(), 0);
  EXPECT_EQ(Text(display->GetSignField()), "");
}

TEST_F(CXPlayListPositionGUITest, TheRegionsNameStartAndEndInTheTimeFormat) {
  CXPlayListPositionGUI* display = Display(kTimeDisplayMilliseconds);
  Locate(60000);
  EXPECT_EQ(Text(display->GetNameField()), "B");
  // B runs from frame 44100 to 132300, which is 1000 to 3000 milliseconds: both are positions in
  // the whole PlayList, not in the region.
  EXPECT_EQ(display->GetStartField()->GetValue(), 1000);
  EXPECT_EQ(display->GetEndField()->GetValue(), 3000);
  UInt32 position = 60000;
  mPlayList.BroadcastMessageToGUI(144, &position, 0, true);
  // The position, in contrast, counts from the region's start: 60000 - 44100 = 15900 frames are
  // 360.5 milliseconds, and the fraction is dropped.
  EXPECT_EQ(display->GetPositionField()->GetValue(), 360) << "15900 frames into B";
  EXPECT_EQ(Text(display->GetSignField()), "");
}

TEST_F(CXPlayListPositionGUITest, DuringThePauseBeforeACDTrackTheDistanceShowsWithAMinus) {
  CXPlayListPositionGUI* display = Display(kTimeDisplayFrames);
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 2u);
  const SInt32 second = mPlayList.CDIndexToCDTrackID(2);
  ASSERT_EQ(mPlayList.DoSetCDTrackPause(second, 22050), 0);
  // Reference 1 counts from the CD track and 0 from the region; command 242 switches between them.
  SInt32 reference = 1;
  ASSERT_EQ(mPlayList.DoCommand(242, &reference), 0);
  // Read after the pause was set, so the positions below rest on the start that is now valid.
  const UInt32 start = mPlayList.GetCDTrackStart(second);
  Locate(start - 1000);
  UInt32 position = start - 1000;
  mPlayList.BroadcastMessageToGUI(144, &position, 0, true);
  // 1000 frames before the start is well inside the pause of 22050. The distance is shown without
  // a sign in the number field, and the minus goes into a text field of its own.
  EXPECT_EQ(Text(display->GetSignField()), "-");
  EXPECT_EQ(display->GetPositionField()->GetValue(), 1000);
  EXPECT_EQ(display->GetStartField()->GetValue(), SInt32(start));
  EXPECT_EQ(display->GetRegionToggle()->GetValue(), 0);
  EXPECT_EQ(display->GetCDTrackToggle()->GetValue(), 1);
  Locate(start + 10);
  position = start + 10;
  mPlayList.BroadcastMessageToGUI(144, &position, 0, true);
  EXPECT_EQ(Text(display->GetSignField()), "");
  // Ten frames past the start the sign is emptied again and the count runs upward.
  EXPECT_EQ(display->GetPositionField()->GetValue(), 10);
}

TEST_F(CXPlayListPositionGUITest, TheTogglesSetTheReference) {
  CXPlayListPositionGUI* display = Display(kTimeDisplayFrames);
  EXPECT_EQ(display->GetRegionToggle()->GetValue(), 1);
  EXPECT_EQ(display->GetCDTrackToggle()->GetValue(), 0);
  // The CD track toggle comes first because the region is the reference at opening; pressing the
  // region's first would change nothing.
  for (const auto& [toggle, reference] : {std::pair{display->GetCDTrackToggle(), 1}, std::pair{display->GetRegionToggle(), 0}}) {
    SCOPED_TRACE(reference);
    mHeard.heard.clear();
    TBTest::ClickAt(toggle->GetViewRef(), HIPoint{4, 4});
    TBTest::RunInput();
    // The toggles are set again when the notification comes back; a second 242 would mean that
    // this setting was itself taken for a press.
    EXPECT_EQ(std::count(mHeard.heard.begin(), mHeard.heard.end(), 242), 1);
    EXPECT_EQ(mPlayList.GetTransportTimeDisplayMode(), reference);
    // The two toggles exclude each other, so both are checked after each press.
    EXPECT_EQ(display->GetRegionToggle()->GetValue(), reference == 0 ? 1 : 0);
    EXPECT_EQ(display->GetCDTrackToggle()->GetValue(), reference == 1 ? 1 : 0);
  }
}

TEST_F(CXPlayListPositionGUITest, TheFieldsFormatFollowsTheTimeFormat) {
  CXPlayListPositionGUI* display = Display(kTimeDisplayFrames);
  Locate(60000);
  EXPECT_EQ(display->GetStartField()->GetValue(), 44100);
  const struct {
    // The format the number field is put into: the clock uses 2, seconds 1, and milliseconds and
    // frames share 0, as both show a plain number.
    SInt16 mode;
    SInt16 fieldMode;
    SInt32 start;
  } kFormats[] = {{kTimeDisplayClock, 2, 1000}, {kTimeDisplaySeconds, 1, 1000}, {kTimeDisplayMilliseconds, 0, 1000},
                  {kTimeDisplayFrames, 0, 44100}};
  for (const auto& row : kFormats) {
    SCOPED_TRACE(row.mode);
    // Changed while the window is open, so the change has to reach a display that already exists,
    // and its values must change unit with it: frame 44100 becomes 1000 milliseconds.
    gTimeDisplayerSetter->SetDisplayMode(row.mode);
    for (CXMultiEditNumCntrl* field : {display->GetPositionField(), display->GetStartField(), display->GetEndField()}) {
      EXPECT_EQ(field->GetDisplayMode(), row.fieldMode);
    }
    EXPECT_EQ(display->GetStartField()->GetValue(), row.start) << "the track data read again";
    EXPECT_EQ(CXPlayListPositionGUI::FieldModeOf(row.mode), row.fieldMode);
  }
}

TEST_F(CXPlayListPositionGUITest, ThePlaybackNotificationChangesOnlyThePositionAndTheSign) {
  CXPlayListPositionGUI* display = Display(kTimeDisplayFrames);
  Locate(60000);
  // False values are planted in two fields. They stay if the playback notice leaves the track data
  // alone, and vanish once the data is read again.
  display->GetNameField()->SetDescriptor(CFSTR("stale"));
  display->GetStartField()->SetValue(7, 0);
  UInt32 position = 60000;
  mPlayList.BroadcastMessageToGUI(144, &position, 0, true);
  EXPECT_EQ(Text(display->GetNameField()), "stale");
  EXPECT_EQ(display->GetStartField()->GetValue(), 7);
  EXPECT_EQ(display->GetPositionField()->GetValue(), 15900);
  // Any other notification reads the track data again.
  mPlayList.BroadcastMessageToGUI(113, nullptr, 0, true);
  EXPECT_EQ(Text(display->GetNameField()), "B");
  EXPECT_EQ(display->GetStartField()->GetValue(), 44100);
  // The end of B: its start at 44100 plus its 88200 frames.
  EXPECT_EQ(display->GetEndField()->GetValue(), 132300);
}

TEST_F(CXPlayListPositionGUITest, ShowingAPositionNeverLocates) {
  CXPlayListPositionGUI* display = Display(kTimeDisplayMilliseconds);
  // Covers the very start, both regions and the last frame, 132299, where rounding in a field is
  // most likely to show.
  for (UInt32 frame : {100u, 44100u, 70000u, 0u, 132299u}) {
    Locate(frame);
    mPlayList.BroadcastMessageToGUI(144, &frame, 0, true);
    mPlayList.BroadcastMessageToGUI(113, nullptr, 0, true);
  }
  gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayClock);
  EXPECT_EQ(mLocates.located, (std::vector<UInt32>{100, 44100, 70000, 0, 132299})) << "only the test's own";
  // 88199 frames are 1999.98 milliseconds, shown as 1999. Were that number taken for an entry and
  // located, the position would slip; the list above shows that this does not happen.
  EXPECT_EQ(display->GetPositionField()->GetValue(), 1999) << "88199 frames into B";
}

// Played from the window's transport, rendered and polled as the driver and the poller would: the display
// follows every poll, the name changes with the playing region, and at the end the transport stops.
TEST_F(CXPlayListPositionGUITest, PlayingFromTheTransportTheDisplayFollowsEveryPoll) {
  CXPlayListPositionGUI* display = Display(kTimeDisplayFrames);
  UInt8 on = 1;
  // The generator is turned on before the play button is pressed, since the loop below draws its
  // audio from it.
  ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  CXToggleButton* play = mDocWnd->GetTransport()->GetPlayButton();
  TBTest::ClickAt(play->GetViewRef(), HIPoint{4, 4});
  TBTest::RunInput();
  ASSERT_EQ(mPlayList.GetRequestedPlayingState(), kTransportPlaying);
  // A buffer of 1470 frames is a thirtieth of a second at 44100 Hz, so the 132300 frames of both
  // regions are exactly 90 buffers.
  std::vector<float> left(1470), right(1470);
  float* buffers[2] = {left.data(), right.data()};
  UInt32 rendered = 0;
  std::vector<std::string> names;
  // The limit of 200 polls is well above the 90 needed; it ends the loop if the transport never
  // reaches its stop.
  for (int poll = 0; poll < 200 && mPlayList.GetPlayingState() != kTransportStopped; ++poll) {
    UInt32 delivered = 0;
    ASSERT_EQ(mPlayList.FillAudioBuffers(0, buffers, 2, 1470, &delivered, 0, 44100.0f, 0), 0);
    rendered += delivered;
    // The poll follows the rendering, so the display is compared with the position after this
    // buffer and not the one before it.
    mPlayList.DoTimePoll(nullptr);
    // What the PlayList says of the playing region (at a boundary, the region that last sounded).
    CPlayListTrackPrms* region = nullptr;
    const SInt32 relative = mPlayList.GetPlaybackPositionRelativeToRegion(&region);
    EXPECT_EQ(display->GetPositionField()->GetValue(), relative) << "poll " << poll;
    const std::string name = Text(display->GetNameField());
    // A name is added only when it differs from the last one, which leaves the list of changes and
    // not one entry for each poll.
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  EXPECT_EQ(mPlayList.GetPlayingState(), kTransportStopped);
  EXPECT_EQ(rendered, 132300u) << "all of both regions";
  // At least two, because the name may change once more at the end; the ASSERT also protects the
  // two lines that index the list.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "A");
  EXPECT_EQ(names[1], "B");
  EXPECT_EQ(play->GetValue(), 0) << "the transport shows the stop";
}

}  // namespace
