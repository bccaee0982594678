// The waveform view's mouse on the scrolling view of the test nib's "Scrolling Window", its input given as
// scripts on the stepped clock and the commands it sends logged by the player: single clicks and drags by
// the selection rules, the channel bands, where the playback position goes, the hold that drags the
// selection out (its outline, the promised file), auto-scroll, zero-crossing snaps, double and triple
// clicks, marker drags of every type, the time ruler's drag and file drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <fstream>
#include <optional>

#include "AudioEngine/CTransportUser.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Editor/ScrollingTestSupport.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Files/Folders.h"
#include "Support/FilesDrag.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Drag.h"

namespace {

// A command the player was sent by one of its views, with what it carried.
struct Sent {
  // Defaults matter here: a command that carries no parameter, or one that Describe does not
  // decode, keeps a to d at zero, so a zero there can mean "not recorded" as well as a real zero.
  SInt32 command = 0;
  bool includeSender = true;
  UInt32 a = 0, b = 0, c = 0, d = 0;  // 152: start, end, channel, flag; frames; IDs; kinds
};

// The editor's player, logging the commands its views send.
class CRecordingSample : public CAudioSample {
public:
  using CAudioSample::DoCommand;
  // Logs before forwarding, so a command the player goes on to refuse is still in the log, and the
  // parameter is read as the view filled it in. Only calls with a sender are logged. The using
  // declaration keeps the base's other DoCommand overloads visible, which this override would
  // otherwise hide; the tests use the two-argument one for their own setup.
  SInt16 DoCommand(UInt32 inSender, SInt32 inCommand, void* ioParam, Boolean inNotify, Boolean inIncludeSender) override {
    if (inSender != 0) sent.push_back(Describe(inCommand, ioParam, inIncludeSender != 0));
    return CAudioSample::DoCommand(inSender, inCommand, ioParam, inNotify, inIncludeSender);
  }
  // Gives the command numbers in the order sent, repeats included, so a test can compare a whole
  // gesture with one literal list.
  std::vector<SInt32> Commands() const {
    std::vector<SInt32> commands;
    for (const Sent& s : sent) commands.push_back(s.command);
    return commands;
  }
  // Returns copies, so a result stays valid after the log is cleared for the next gesture.
  std::vector<Sent> Of(SInt32 inCommand) const {
    std::vector<Sent> found;
    for (const Sent& s : sent)
      if (s.command == inCommand) found.push_back(s);
    return found;
  }
  std::vector<Sent> sent;

private:
  // Turns the untyped parameter into plain numbers while the call is still running; the log then
  // holds no pointers and does not depend on the sender's objects living on. The cast is chosen by
  // the command number alone, so a new case must name exactly the type that command carries.
  static Sent Describe(SInt32 inCommand, void* ioParam, bool inIncludeSender) {
    Sent s{inCommand, inIncludeSender};
    // A command without a parameter is logged too, with its number and sender flag only.
    if (ioParam == nullptr) return s;
    switch (inCommand) {
      case kPlayerCmd_SetSelection: {
        const auto* p = static_cast<PlayerSelectionParams*>(ioParam);
        s.a = p->selection->GetStart();
        s.b = p->selection->GetEnd();
        s.c = p->selection->GetChannel();
        // The flag that asks the player to keep the selection before this one; the shift-click and
        // triple-click tests expect 1 here, the plain click 0.
        s.d = p->storePrevious;
        break;
      }
      case kTransportCmd_GoTo:
      case kCmdSetLoopStartMarker:
      case kCmdSetLoopEndMarker:
      case kCmdSetEditPosition: s.a = *static_cast<UInt32*>(ioParam); break;
      // A signed ID is stored in the unsigned field, so a test has to cast one side before
      // comparing it with GetMarkerID.
      case kCmdRemoveGenericMarker: s.a = UInt32(*static_cast<SInt32*>(ioParam)); break;
      case kCmdSetGenericMarkerPosition: {
        const auto* p = static_cast<MarkerPositionParams*>(ioParam);
        s.a = UInt32(p->markerID);
        s.b = p->position;
        break;
      }
      case kCmdSelectMarker:
      case kCmdSwitchMarkerSelection: {
        const auto* p = static_cast<MarkerStatusParams*>(ioParam);
        s.a = p->markerKind;
        s.b = UInt32(p->markerID);
        break;
      }
      case kCmdSetRegionStart:
      case kCmdSetRegionEnd: {
        const auto* p = static_cast<AudioRegionParams*>(ioParam);
        s.a = p->start;
        s.b = p->end;
        break;
      }
      // The remaining commands are compared by number and order alone, so their parameter is left
      // unread.
      default: break;
    }
    return s;
  }
};

// The scrolling view that notes the outline of every selection drag before it runs.
class CXOutlineNotingScrolling : public CXAudioSampleScrollingGUI {
public:
  explicit CXOutlineNotingScrolling(HIViewRef inView) : CXAudioSampleScrollingGUI(inView) {}
  static CFStringRef GetClassID() {
    // Made once on the first call and then shared, so registering the class and creating a view of
    // it use the same string.
    static const CFStringRef sID = MakeClassID("CXOutlineNotingScrolling");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXOutlineNotingScrolling>(GetClassID()); }
  // The outline is copied before the base runs the drag, so it is noted even when the drag is
  // cancelled or its file is refused. The drag itself and its result are left as they are.
  SInt16 DoSelectionDrag(TCarbonEvent& inEvent, const CGRect& inOutline) override {
    outlines.push_back(inOutline);
    return CXAudioSampleScrollingGUI::DoSelectionDrag(inEvent, inOutline);
  }
  std::vector<CGRect> outlines;
};

// Kept at file scope because the application's command hook is a plain function with no object to
// hold state; TearDown empties the list and resets the answer so that nothing reaches the next
// test.
std::vector<std::pair<SInt32, std::string>> gAppCommands;
SInt32 gAppAnswer = 0;

// The application: the commands with the path of their file.
SInt32 RecordAppCommand(SInt32 inCommand, void* ioParam) {
  // Zeroed first, so a command without a parameter is logged with an empty path. Any parameter
  // that is present is read as an FSRef, so this recorder suits only commands that carry a file.
  UInt8 path[4096] = {};
  if (ioParam != nullptr) FSRefMakePath(static_cast<FSRef*>(ioParam), path, sizeof(path));
  gAppCommands.emplace_back(inCommand, reinterpret_cast<const char*>(path));
  return gAppAnswer;
}

// A million frames are 100000 pixels at that scale, a hundred times the 1000-pixel view, so the
// edge tests have plenty of room to scroll.
constexpr UInt32 kFrames = 1000000;  // at 10 frames per pixel, local x is frame / 10

class CXAudioSampleWaveformGUIMouseTest : public editor_test::ScrollingViewTest {
protected:
  // Both settings are class-wide rather than per view. Zero-crossing snapping is switched off so
  // that a click at pixel x lands on exactly frame x * 10.
  void SetUp() override {
    ScrollingViewTest::SetUp();
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
    CAudioFilePlayer::SetAutoZeroPositionFlag(0);
  }
  // The settings are static and outlive the test, so they are put back here, including the forward
  // search that the snapping test turns off. The application hook is removed before its log is
  // cleared, and the base tears down last.
  void TearDown() override {
    CAudioFilePlayer::SetAutoZeroPositionFlag(0);
    CAudioFilePlayer::SetAutoZeroLooksForward(1);
    tph::SetAppCommandProcessor(nullptr);
    gAppCommands.clear();
    gAppAnswer = 0;
    ScrollingViewTest::TearDown();
  }
  // The scrolling view (noting its drag outlines) bound to a logging player of a mono or stereo file of
  // constant level, at 10 frames per pixel from frame 0.
  CRecordingSample* Show(UInt16 inChannels = 1, std::vector<SInt16> inSamples = std::vector<SInt16>(kFrames, 6000)) {
    // Every channel gets the same samples. The count in the name is there because the tables of
    // cases call this once per row within a single test.
    auto* sample = Sample<CRecordingSample>("mouse" + std::to_string(mSamples.size()) + ".wav",
                                            std::vector<std::vector<SInt16>>(inChannels, inSamples));
    SInt32 err = 0;
    // The view is created inside the nib's control with the signature 'assG' and ID 1, as the
    // noting subclass, so that its override of the selection drag is the one that runs.
    noting = CXViewCreator<CXOutlineNotingScrolling, CXAudioSampleWaveformGUIPrms>::Create(
        mWindow->FindControlByID('assG', 1), nullptr, 1, &err);
    EXPECT_NE(noting, nullptr);
    // This function returns a value, so it cannot use the ASSERT macros; it reports the failure
    // and returns by hand before the null view is used.
    if (noting == nullptr) return sample;
    // The fixture's general pointer and the typed one name the same view; the inherited helpers
    // use the first, the outline checks the second.
    scrolling = noting;
    EXPECT_EQ(scrolling->Initialize(sample), 0);
    // The scale is set before the scroll, and both before any input, because each expected frame
    // in these tests is (scroll + x) * 10.
    EXPECT_EQ(scrolling->SetAudioFramesPerPix(10, true), 0);
    scrolling->ScrollToByAudioFrame(0, true);
    return sample;
  }
  HIViewRef View() { return scrolling->GetViewRef(); }
  // Sets a selection directly, with no mouse involved. Channel 2 stands for both channels, 0 and 1
  // for a single one. The frames are absolute, not pixels.
  static void Select(CAudioSample* inSample, UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    CAudioSelection selection(inChannel, inStart, inEnd);
    PlayerSelectionParams params{&selection, 0};
    inSample->DoCommand(kPlayerCmd_SetSelection, &params);
  }
  static std::pair<UInt32, UInt32> SelectionOf(CAudioSample* inSample) {
    return {inSample->GetAudioSelectionStart(), inSample->GetAudioSelectionEnd()};
  }
  // A mouse event of the view at a local point.
  static TCarbonEvent Event(HIPoint inPoint, UInt32 inModifiers = 0) {
    // Builds just the two parameters, location and modifiers, for tests that call a click handler
    // directly instead of playing an input script.
    TCarbonEvent event(kEventClassControl, kEventControlTrack);
    event.SetParameter(kEventParamMouseLocation, inPoint);
    event.SetParameter(kEventParamKeyModifiers, inModifiers);
    return event;
  }
  // The window point of a local point of the view.
  // A press held still past the hold time inside the selection, then moved: a drag of the selection.
  void HoldThenMove() {
    // Lets the clock run on, so that this press cannot be joined to an earlier one as a double
    // click.
    TBTest::Advance(1);
    // Pixel 300 is inside the selection in each test that makes one: frame 3000 of 2000 to 6000 at
    // 10 frames per pixel, and frame 18000 of 12000 to 36000 at 60.
    TBTest::Press(View(), HIPoint{300, 150});
    TBTest::Hold(0.6);
    TBTest::MoveTo(HIPoint{320, 160}, 0);
    TBTest::Release(0.05);
    // The steps above describe the gesture and this plays it. How the drag ends, cancelled or
    // dropped in a folder, has to be arranged with TBTest before this helper is called.
    TBTest::RunInput();
  }
  // The marker drag methods take window points while the tests think in view pixels. The
  // conversion is done in place on the local copy.
  CGPoint WindowPoint(double inX, double inY) {
    CGPoint point{CGFloat(inX), CGFloat(inY)};
    scrolling->LocalToWindowCoord(&point);
    return point;
  }
  // Replaced by each Show, so after the window is rebuilt it must not be used until Show has run
  // again.
  CXOutlineNotingScrolling* noting = nullptr;
};

TEST_F(CXAudioSampleWaveformGUIMouseTest, SingleClicksAndDragsFollowTheSelectionRules) {
  struct Case {
    const char* name;
    std::optional<std::pair<UInt32, UInt32>> selection;  // before the click
    UInt32 playback;
    // In view pixels, while the selections and playback positions in this table are frames, ten to
    // the pixel.
    double press;
    UInt32 modifiers;
    std::vector<double> moves;
    std::pair<UInt32, UInt32> selected;  // after the release
    UInt32 playbackAfter;
    bool startPlay;  // 145 sent
  };
  // The shift rows turn on the middle of 2000 to 6000, which is 4000. A press at 300 is frame
  // 3000, nearer the start, and gives 3000 to 6000; one at 500 gives 2000 to 5000; one at exactly
  // 400 counts as the start's and gives 4000 to 6000. With no selection, the playback position
  // serves as the fixed end.
  const Case cases[] = {
      {"NoSelectionClickLocates", {}, 0, 100, 0, {}, {1000, 1000}, 1000, true},
      {"NoSelectionShiftFromThePlayback", {}, 5000, 100, shiftKey, {}, {1000, 5000}, 5000, false},
      {"ClickBeforeOnlyEmpties", std::pair{2000u, 6000u}, 3000, 100, 0, {}, {1000, 1000}, 3000, false},
      {"ClickInsideOnlyEmpties", std::pair{2000u, 6000u}, 3000, 500, 0, {}, {5000, 5000}, 3000, false},
      {"ShiftBeforeMovesTheStart", std::pair{2000u, 6000u}, 3000, 100, shiftKey, {}, {1000, 6000}, 3000, false},
      {"ShiftAfterMovesTheEnd", std::pair{2000u, 6000u}, 3000, 800, shiftKey, {}, {2000, 8000}, 3000, false},
      {"ShiftInsideNearerTheStart", std::pair{2000u, 6000u}, 4000, 300, shiftKey, {}, {3000, 6000}, 4000, false},
      {"ShiftAtTheMiddleMovesTheStart", std::pair{2000u, 6000u}, 5000, 400, shiftKey, {}, {4000, 6000}, 5000, false},
      {"ShiftInsideNearerTheEnd", std::pair{2000u, 6000u}, 3000, 500, shiftKey, {}, {2000, 5000}, 3000, false},
      // A drag's pair is ordered; a playback position outside the new selection goes to its start.
      {"DragRightToLeft", {}, 0, 500, 0, {350, 200}, {2000, 5000}, 2000, false},
      {"DragKeepsAPositionInside", {}, 3000, 200, 0, {500}, {2000, 5000}, 3000, false},
      {"DragFromInsideASelection", std::pair{2000u, 6000u}, 2500, 300, 0, {700}, {3000, 7000}, 3000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new window, view and player, so no selection, scroll or playback position is
    // carried over from the row before.
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    CRecordingSample* sample = Show();
    if (c.selection) Select(sample, c.selection->first, c.selection->second);
    MovePlayback(sample, c.playback);
    // The setup above may have left commands in the log; from here it holds only what the gesture
    // sends.
    sample->sent.clear();
    TBTest::Advance(1);  // a click of its own
    TBTest::Press(View(), HIPoint{CGFloat(c.press), 150}, c.modifiers);
    // Each move is a step of its own, so a row with two positions, such as 350 then 200, passes
    // through the first before it ends at the second.
    for (double x : c.moves) TBTest::MoveTo(HIPoint{CGFloat(x), 150}, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    EXPECT_EQ(SelectionOf(sample), c.selected);
    EXPECT_EQ(sample->GetSamplePosition(), c.playbackAfter);
    const std::vector<Sent> startPlay = sample->Of(kTransportCmd_StoreStartPosition);
    // The start position is stored only by a plain click that finds no selection; a shift-click, a
    // drag or a click that merely empties a selection must not send it.
    EXPECT_EQ(startPlay.size(), c.startPlay ? 1u : 0u);
    if (!startPlay.empty()) {
      EXPECT_FALSE(startPlay.front().includeSender);
    }
    // Bracketed for the other views, the tracking flag down again.
    const std::vector<SInt32> commands = sample->Commands();
    // Exactly one opening however many moves the drag had; a second 176 would start a new bracket
    // for the listening views.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 176), 1);
    // Stops here on an empty log, because back() on an empty vector is undefined.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), 177);
    EXPECT_EQ(scrolling->IsTracking(), 0);
  }
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, APlainClickWithoutASelectionLocatesThenStoresTheStart) {
  CRecordingSample* sample = Show();
  TBTest::ClickAt(View(), HIPoint{123, 150});
  TBTest::RunInput();
  // The order is part of the contract: the bracket opens, the empty selection is set, playback is
  // located, the start is stored, and the bracket closes. Pixel 123 gives frame 1230 for both the
  // selection and the locate.
  EXPECT_EQ(sample->Commands(), (std::vector<SInt32>{176, 152, 135, 145, 177}));
  const std::vector<Sent> selections = sample->Of(kPlayerCmd_SetSelection);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].a, 1230u);
  EXPECT_EQ(selections[0].b, 1230u);
  EXPECT_EQ(selections[0].d, 0u);
  EXPECT_EQ(sample->Of(kTransportCmd_GoTo).at(0).a, 1230u);
  // A shift-click sends its selection at once, asking the player to keep the one before.
  sample->sent.clear();
  // Without the pause the next click could be counted as the second of a double click.
  TBTest::Advance(1);
  TBTest::ClickAt(View(), HIPoint{400, 150}, shiftKey);
  TBTest::RunInput();
  const std::vector<Sent> shifted = sample->Of(kPlayerCmd_SetSelection);
  // Two selections are sent here where the plain click sent one. The fixed end is 1230, where the
  // first click left the playback position, and pixel 400 gives 4000. Only the first one is
  // checked for the request to keep the earlier selection.
  ASSERT_EQ(shifted.size(), 2u);
  EXPECT_EQ(shifted[0].d, 1u);
  EXPECT_EQ(shifted[0].c, 2u);
  EXPECT_EQ(std::pair(shifted[0].a, shifted[0].b), std::pair(1230u, 4000u));
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, TheBandsPickAChannelOfAStereoFileOnly) {
  struct Case {
    const char* name;
    UInt16 channels;
    double y;
    UInt16 channel;
  };
  // The view is 300 pixels high and the bottom band takes the last 36, so it begins at 264. A y of
  // 263 is therefore still in the middle and selects both channels, while 290 selects channel 1
  // and 10 selects channel 0.
  const Case cases[] = {
      {"StereoTop", 2, 10, 0},       {"StereoBottom", 2, 290, 1}, {"StereoMiddle", 2, 150, 2},
      {"StereoJustAboveTheBottomBand", 2, 300 - 36 - 1, 2},      {"MonoTop", 1, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    CRecordingSample* sample = Show(c.channels, std::vector<SInt16>(100000, 6000));
    TBTest::Advance(1);
    TBTest::Press(View(), HIPoint{200, 150});
    // The press is in the middle and only the move enters a band, so the channel follows the mouse
    // during the drag and is not fixed by the press.
    TBTest::MoveTo(HIPoint{500, CGFloat(c.y)}, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    EXPECT_EQ(SelectionOf(sample), std::pair(2000u, 5000u));
    EXPECT_EQ(sample->GetAudioSelectionChannel(), c.channel);
    // For a mono file the lookup answers 0, the one channel there is, although the selection made
    // by the drag is stored with channel 2.
    EXPECT_EQ(scrolling->GetChannelSelByYCoord(float(c.y)), c.channels == 1 ? 0 : c.channel);
  }
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, AHeldPressReleasedStillChangesNothing) {
  CRecordingSample* sample = Show();
  Select(sample, 2000, 6000);
  sample->sent.clear();
  TBTest::Press(View(), HIPoint{300, 150});
  // Long enough to turn the press into a hold. Since the mouse never moves afterwards, neither a
  // drag nor a new selection may follow.
  TBTest::Hold(0.6);
  TBTest::Release(0);
  TBTest::RunInput();
  EXPECT_TRUE(sample->Of(kPlayerCmd_SetSelection).empty());
  EXPECT_EQ(SelectionOf(sample), std::pair(2000u, 6000u));
  EXPECT_TRUE(noting->outlines.empty());
  // The bracket is still sent in full, so a listening view that saw the beginning also sees the
  // end.
  EXPECT_EQ(sample->Commands(), (std::vector<SInt32>{176, 177}));
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, AHeldPressThatMovesDragsTheSelectionOutlinedByItsChannel) {
  struct Case {
    const char* name;
    UInt16 channel;
    CGRect outline;  // local
  };
  // Frames 2000 to 6000 at 10 per pixel give x 200 and a width of 400. The height is the whole 300
  // for both channels or 150 for one, with channel 0 starting at y 0 and channel 1 at y 150.
  const Case cases[] = {
      {"SecondChannelTheLowerHalf", 1, CGRect{{200, 150}, {400, 150}}},
      {"FirstChannelTheUpperHalf", 0, CGRect{{200, 0}, {400, 150}}},
      {"BothTheFullHeight", 2, CGRect{{200, 0}, {400, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    CRecordingSample* sample = Show(2, std::vector<SInt16>(100000, 6000));
    Select(sample, 2000, 6000, c.channel);
    sample->sent.clear();
    // Ends the drag without a drop, so this test looks at the outline alone and no file is
    // delivered.
    TBTest::DragCancel();
    HoldThenMove();
    // Must stop the test when no drag ran, because the checks below read the first outline.
    ASSERT_EQ(noting->outlines.size(), 1u);
    EXPECT_EQ(noting->outlines[0].origin.x, c.outline.origin.x);
    EXPECT_EQ(noting->outlines[0].origin.y, c.outline.origin.y);
    EXPECT_EQ(noting->outlines[0].size.width, c.outline.size.width);
    EXPECT_EQ(noting->outlines[0].size.height, c.outline.size.height);
    EXPECT_TRUE(sample->Of(kPlayerCmd_SetSelection).empty());  // the selection itself is not changed
    EXPECT_EQ(SelectionOf(sample), std::pair(2000u, 6000u));
    // The I-beam has to be back once the drag is over, whatever cursor was shown while it ran.
    EXPECT_EQ(TBTest::CursorID(), SInt32(kThemeIBeamCursor));
  }
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, ScreenshotsOfAOneChannelDragOutline) {
  for (const auto& scheme : editor_test::kSchemes) {
    SCOPED_TRACE(scheme.second);
    TBTest::SetColorScheme(scheme.first);
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    CAudioSample* music = Music();
    SInt32 err = 0;
    noting = CXViewCreator<CXOutlineNotingScrolling, CXAudioSampleWaveformGUIPrms>::Create(
        mWindow->FindControlByID('assG', 1), nullptr, 1, &err);
    ASSERT_NE(noting, nullptr);
    scrolling = noting;
    ASSERT_EQ(scrolling->Initialize(music), 0);
    // At 60 frames per pixel the selection of 12000 to 36000 covers pixels 200 to 600, the same
    // place as in the outline test, so HoldThenMove works unchanged.
    ASSERT_EQ(scrolling->SetAudioFramesPerPix(60, true), 0);
    Select(music, 12000, 36000, 1);
    TBTest::DragCancel();
    HoldThenMove();
    ASSERT_EQ(noting->outlines.size(), 1u);
    // The outline as the drag shows it, two pixels wide, over the window.
    TBTest::Image image = TBTest::Render(mWindow->GetWindowRef());
    CGRect outline = noting->outlines[0];
    scrolling->LocalToWindowCoord(&outline);  // the structure's coordinates; the image is the content's
    // The window's frame and title bar are part of the structure but not of the image, so their
    // left and top widths are taken off to get content coordinates.
    Rect widths{};
    GetWindowStructureWidths(mWindow->GetWindowRef(), &widths);
    outline.origin.x -= widths.left;
    outline.origin.y -= widths.top;
    const UInt32 ink = scheme.first == TBTest::ColorScheme::kDark ? 0xFFFFFFFF : 0xFF000000;
    const int left = int(outline.origin.x), top = int(outline.origin.y);
    // Right and bottom are the last pixels inside the outline, hence the minus one: a left of 200
    // and a width of 400 give 599.
    const int right = int(outline.origin.x + outline.size.width) - 1, bottom = int(outline.origin.y + outline.size.height) - 1;
    // A pixel is inked when it is less than 2 away from one of the four edges, which leaves the
    // inside untouched. The image is indexed without clipping, so the outline has to lie within
    // it.
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (x - left < 2 || right - x < 2 || y - top < 2 || bottom - y < 2) image.pixels[size_t(y) * image.width + x] = ink;
    // The test checks that the picture could be written, not what it shows; the pictures are meant
    // to be looked at.
    EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/EditorSelectionDragOutline-" + scheme.second + ".png"));
  }
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, ASelectionDroppedOutsideIsWrittenUnderAFreshNameInOurTemporaryFolder) {
  std::vector<SInt16> ramp(20000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = SInt16(i % 2000);
  CRecordingSample* sample = Show(1, ramp);
  Select(sample, 2000, 6000);
  const std::string drop = Path("drop");
  std::filesystem::create_directories(drop);
  TBTest::DropOutside(drop);
  HoldThenMove();
  ASSERT_EQ(TBTest::DroppedFiles().size(), 1u);
  const std::filesystem::path written = TBTest::DroppedFiles()[0];
  FSRef temporary{};
  // Asks for the folder to be created if it does not exist, so the comparison below does not
  // depend on an earlier drag having made it.
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &temporary), noErr);
  UInt8 folder[4096] = {};
  ASSERT_EQ(FSRefMakePath(&temporary, folder, sizeof(folder)), noErr);
  EXPECT_EQ(written.parent_path(), std::filesystem::path(reinterpret_cast<const char*>(folder)));
  EXPECT_EQ(written.extension(), ".wav");
  // Nothing where the receiver said.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drop)) EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  // The selection's frames, in the file's own format.
  CAudioSample copy;
  FSRef ref = tph::test::RefOf(written.string());
  ASSERT_EQ(copy.Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);
  // The end of a selection is exclusive: 6000 - 2000 is 4000 frames, not 4001.
  EXPECT_EQ(copy.GetNumOfFrames(), 4000u);
  EXPECT_EQ(copy.GetAudioFileType(), OSType('WAVE'));
  // A second drag gets a name of its own.
  TBTest::DropOutside(drop);
  // The selection is still 2000 to 6000, since dragging it out does not change it, so the same
  // gesture starts a second drag.
  HoldThenMove();
  ASSERT_EQ(TBTest::DroppedFiles().size(), 2u);
  EXPECT_NE(TBTest::DroppedFiles()[1], TBTest::DroppedFiles()[0]);
  // These files lie in the shared temporary folder rather than under the test's own path, so they
  // are removed here.
  for (const std::string& file : TBTest::DroppedFiles()) std::filesystem::remove(file);
  // Data of another flavour is refused.
  DragRef drag = nullptr;
  // A drag made by hand and released below; it lets the callback be asked for a flavour that the
  // view's own drag does not promise.
  ASSERT_EQ(NewDrag(&drag), noErr);
  UInt32 any = 0;
  AddDragItemFlavor(drag, 1, 'TEXT', &any, sizeof(any), 0);
  EXPECT_EQ(CXView::HandleDragSendData('TEXT', static_cast<CXView*>(scrolling), 1, drag), badDragFlavorErr);
  DisposeDrag(drag);
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, AHeldPressWithoutASelectionDragsNothingIntoAFile) {
  Show();
  const std::string drop = Path("drop");
  std::filesystem::create_directories(drop);
  FSRef temporary{};
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &temporary), noErr);
  UInt8 folder[4096] = {};
  ASSERT_EQ(FSRefMakePath(&temporary, folder, sizeof(folder)), noErr);
  // Counts the files whose names start with "Selection-"; rfind with position 0 can match only at
  // the beginning. The folder is shared and may hold such files already, so the test compares the
  // count before and after rather than expecting none.
  const auto selectionFiles = [&] {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(reinterpret_cast<const char*>(folder)))
      if (entry.path().filename().string().rfind("Selection-", 0) == 0) ++count;
    return count;
  };
  const size_t before = selectionFiles();
  TBTest::DropOutside(drop);
  HoldThenMove();
  EXPECT_EQ(noting->outlines.size(), 1u);  // the whole view: there is no selection to outline
  EXPECT_TRUE(TBTest::DroppedFiles().empty());
  EXPECT_EQ(selectionFiles(), before);  // the refused file is not left behind
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, DraggingPastTheRightEdgeScrollsByTheDistanceBeyondIt) {
  CRecordingSample* sample = Show();
  TBTest::Press(View(), HIPoint{500, 150});
  TBTest::MoveTo(HIPoint{1100, 150}, 0.05);  // 100 px beyond the right edge
  TBTest::Release(0.05);                     // the release pass is beyond it too
  TBTest::RunInput();
  // The view is 1000 pixels wide, so 1100 is 100 beyond it. The move scrolls by 100 and the
  // release, still at the same point, by another 100.
  EXPECT_EQ(ScrollX(scrolling), 200);
  // The end follows to the mirror of the point inside the edge.
  EXPECT_EQ(SelectionOf(sample), std::pair(5000u, UInt32((200 + 900) * 10)));
  // Past the left edge at the start of the file nothing scrolls and the start stays at 0.
  TBTest::Advance(1);
  // Brings the scroll back to 0, so that the press at pixel 300 is frame 3000 again.
  scrolling->ScrollToByAudioFrame(0, true);
  TBTest::Press(View(), HIPoint{300, 150});
  TBTest::MoveTo(HIPoint{-5000, -5000}, 0.05);  // a release far outside the screen
  TBTest::Release(0.05);
  TBTest::RunInput();
  EXPECT_EQ(ScrollX(scrolling), 0);
  EXPECT_EQ(SelectionOf(sample), std::pair(0u, 3000u));
}

// A GUI that locks its player when a mouse selection begins, as an edit of another window might.
class CLockingGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    // The lock is taken from inside the notification, between the press and the first move, which
    // is what puts it midway through the drag.
    if (inMessage == 176 && sample != nullptr) sample->Lock();
    return 0;
  }
  CAudioSample* sample = nullptr;
};

TEST_F(CXAudioSampleWaveformGUIMouseTest, ADragOnAPlayerLockedMidwayEndsWithWhatThePlayerAccepted) {
  CRecordingSample* sample = Show();
  CLockingGUI locker;
  locker.sample = sample;
  // Registers the GUI with the player so that it hears the 176 that opens the mouse selection.
  ASSERT_EQ(locker.SetManager(sample), 0);
  TBTest::Press(View(), HIPoint{200, 150});
  TBTest::MoveTo(HIPoint{500, 150}, 0.05);
  TBTest::Release(0.05);
  TBTest::RunInput();
  EXPECT_TRUE(sample->IsLocked());
  EXPECT_EQ(SelectionOf(sample), std::pair(2000u, 5000u));
  EXPECT_EQ(sample->Commands().back(), 177);
  // The tracking flag must come down even though the player was locked; left up, the view would go
  // on believing that a drag is running.
  EXPECT_EQ(scrolling->IsTracking(), 0);
  sample->Unlock();
  // The locker is a local object and the player outlives it, so it has to be detached before it
  // goes out of scope.
  locker.SetManager(nullptr);
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, RangesAndLocatesSnapToTheZeroCrossingsTheSettingLooksFor) {
  // The sign changes at 3000, 6000 and 9000.
  std::vector<SInt16> square(20000);
  // Frames 0 to 2999 are 5000, 3000 to 5999 are -5000, and so on, so every multiple of 3000 inside
  // the file is a crossing.
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 3000) % 2 == 0 ? 5000 : -5000;
  struct Case {
    const char* name;
    UInt8 forward;
    std::vector<double> moves;  // none: a click
    std::pair<UInt32, UInt32> selected;
    UInt32 playback;
  };
  // The press at 350 is frame 3500 and the move to 750 is 7500. Looking forward they snap to 6000
  // and 9000, looking backward to 3000 and 6000. A click leaves its empty selection at 3500 and
  // only the playback position is snapped.
  const Case cases[] = {
      {"RangeForward", 1, {750}, {6000, 9000}, 6000},
      {"RangeBackward", 0, {750}, {3000, 6000}, 3000},
      {"ClickForward", 1, {}, {3500, 3500}, 6000},
      {"ClickBackward", 0, {}, {3500, 3500}, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    CRecordingSample* sample = Show(1, square);
    // Turned on only after the view is set up, since SetUp switches it off for every test.
    CAudioFilePlayer::SetAutoZeroPositionFlag(1);
    CAudioFilePlayer::SetAutoZeroLooksForward(c.forward);
    TBTest::Advance(1);
    TBTest::Press(View(), HIPoint{350, 150});
    for (double x : c.moves) TBTest::MoveTo(HIPoint{CGFloat(x), 150}, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    EXPECT_EQ(SelectionOf(sample), c.selected);
    EXPECT_EQ(sample->GetSamplePosition(), c.playback);
  }
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, DoubleClicksSelectBetweenStopsAndTripleClicksTheWholeFile) {
  CRecordingSample* sample = Show(2, std::vector<SInt16>(100000, 6000));
  // These markers are the stops of the table; the start and the end of the file act as stops too.
  for (UInt32 position : {2000u, 8000u}) {
    MarkerPositionParams add{0, 2, position, nullptr, nullptr};
    ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  }
  struct Case {
    const char* name;
    std::pair<UInt32, UInt32> before;
    double x;
    UInt32 modifiers;
    std::pair<UInt32, UInt32> after;
  };
  // With stops at 0, 2000, 8000 and 100000, pixel 500 is frame 5000 and selects 2000 to 8000. With
  // shift only one end moves, to the stop on its side of the click: frame 4000 in 3000 to 6000 is
  // before the middle, 4500, so the start goes back to 2000.
  const Case cases[] = {
      {"BetweenTheMarkers", {0, 0}, 500, 0, {2000, 8000}},
      {"FromTheStart", {0, 0}, 100, 0, {0, 2000}},
      {"ShiftAfterTheSelectionExtendsItsEnd", {3000, 4000}, 500, shiftKey, {3000, 8000}},
      {"ShiftBeforeItExtendsItsStart", {3000, 4000}, 100, shiftKey, {0, 4000}},
      {"ShiftInsideNearerTheStart", {3000, 6000}, 400, shiftKey, {2000, 6000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row sets its own selection first, because all rows share one player and the shift rows
    // depend on what is selected.
    Select(sample, c.before.first, c.before.second);
    TCarbonEvent event = Event(HIPoint{CGFloat(c.x), 150}, c.modifiers);
    ControlPartCode part = 1;
    EXPECT_EQ(scrolling->DoDoubleClick(event, &part), 0);
    EXPECT_EQ(SelectionOf(sample), c.after);
  }
  // Through the platform's click count.
  TBTest::DoubleClick(View(), HIPoint{900, 150});
  TBTest::RunInput();
  EXPECT_EQ(SelectionOf(sample), std::pair(8000u, 100000u));
  // A y of 290 is in the bottom band, so the triple click takes the whole length but only channel
  // 1.
  TCarbonEvent bottom = Event(HIPoint{300, 290});
  EXPECT_EQ(scrolling->DoTripleClick(bottom, nullptr), 0);
  EXPECT_EQ(SelectionOf(sample), std::pair(0u, 100000u));
  EXPECT_EQ(sample->GetAudioSelectionChannel(), 1);
  EXPECT_EQ(sample->Of(kPlayerCmd_SetSelection).back().d, 1u);
  // A view without a player answers "nilP".
  CXAudioSampleScrollingGUI* unbound = Scrolling();
  ASSERT_NE(unbound, nullptr);
  // Each click handler must check for its player before it uses the event; the part argument may
  // be null.
  EXPECT_EQ(unbound->DoDoubleClick(bottom, nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(unbound->DoTripleClick(bottom, nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(unbound->DoSingleClick(bottom, nullptr), SInt32(err_NilPointer));
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, MarkerDragsSendTheCommandsOfTheirType) {
  CRecordingSample* sample = Show();
  UInt32 frame = 1000;
  sample->DoCommand(kCmdSetLoopStartMarker, &frame);
  frame = 9000;
  sample->DoCommand(kCmdSetLoopEndMarker, &frame);
  UInt32 on = 1;
  sample->DoCommand(kCmdActivateLoopMarkers, &on);
  MarkerPositionParams add{0, 2, 4000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  // The player fills in this field when it adds the marker, so it can be read only after the
  // command has succeeded.
  CAudioMarker* generic = add.marker;
  ASSERT_NE(generic, nullptr);
  struct Case {
    const char* name;
    CAudioMarker* marker;
    UInt32 modifiers;
    double toX;
    std::vector<SInt32> commands;  // start, one move, end
    UInt32 moved;                  // the marker's position after
  };
  // The rows run in this order on one player. "GenericShiftJoins" relies on the row before it
  // having selected the generic marker: it is already selected, so shift sends no selection
  // command and the log begins with the bracket's 173.
  const Case cases[] = {
      {"Playback", sample->GetPlaybackMarker(), 0, 300, {2012, 173, 135, 174}, 3000},
      {"Edit", sample->GetEditMarker(), 0, 350, {2012, 173, 2003, 174}, 3500},
      {"LoopStart", sample->GetLoopStartMarker(), 0, 200, {2012, 173, 2001, 174}, 2000},
      {"LoopEnd", sample->GetLoopEndMarker(), 0, 800, {2012, 173, 2002, 174}, 8000},
      {"Generic", generic, 0, 450, {2012, 173, 2010, 174}, 4500},
      {"GenericShiftJoins", generic, shiftKey, 460, {173, 2010, 174}, 4600},
  };
  const auto drag = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    // Inside the lambda this leaves only the current row; the loop goes on with the next one.
    ASSERT_NE(c.marker, nullptr);
    sample->sent.clear();
    // Takes the marker where it stands now, since an earlier row may have moved it.
    CGPoint point = WindowPoint(c.marker->GetPosition() / 10.0, 10);
    EXPECT_EQ(scrolling->StartMarkerDrag(c.marker, SInt32(c.modifiers), point), 1);
    EXPECT_EQ(scrolling->IsTracking(), 1);
    point = WindowPoint(c.toX, 10);
    EXPECT_EQ(scrolling->MoveMarkerToPortPoint(c.marker, point), 0);
    EXPECT_EQ(scrolling->EndMarkerDrag(c.marker, point), 0);
    EXPECT_EQ(scrolling->IsTracking(), 0);
    // One move gives one position command. Ending the drag at the same point adds only the closing
    // 174.
    EXPECT_EQ(sample->Commands(), c.commands);
    EXPECT_EQ(c.marker->GetPosition(), c.moved);
  };
  for (const Case& c : cases) drag(c);
  // With a selected region (a new one is selected): its bounds toggle and take the other bound and the
  // markers out of the selection; a standing or generic marker takes the region's selected points out.
  AudioRegionParams region{0, 5000, 8000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddRegion, &region), 0);
  // Built only after the region exists, because the two bound markers are fetched from the player
  // at this point.
  const Case regionCases[] = {
      {"RegionStart", sample->GetAudioRegionStartMarker(), 0, 450, {2510, 2513, 2014, 173, 2521, 174}, 4500},
      {"RegionEnd", sample->GetAudioRegionEndMarker(), 0, 850, {2512, 2511, 2014, 173, 2522, 174}, 8500},
      {"RegionStartShift", sample->GetAudioRegionStartMarker(), shiftKey, 400, {2510, 173, 2521, 174}, 4000},
      {"GenericDeselectsBothPoints", generic, 0, 250, {2012, 2511, 2513, 173, 2010, 174}, 2500},
  };
  for (const Case& c : regionCases) drag(c);
  // Without this the last drag would also send the commands that take the region's points out of
  // the selection.
  ASSERT_EQ(sample->DoCommand(kCmdRemoveAllRegions, nullptr), 0);
  // Shift on a marker not yet selected adds it; a generic move carries its ID and the frame.
  MarkerStatusParams none{kMarkerGeneric, generic->GetMarkerID(), 0, nullptr};
  // The row before left the generic marker selected, so the switch turns it off and the shift-drag
  // below has something to add.
  sample->DoCommand(kCmdSwitchMarkerSelection, &none);
  sample->sent.clear();
  CGPoint point = WindowPoint(460, 10);
  scrolling->StartMarkerDrag(generic, shiftKey, point);
  point = WindowPoint(470, 10);
  scrolling->MoveMarkerToPortPoint(generic, point);
  scrolling->EndMarkerDrag(generic, point);
  EXPECT_EQ(sample->Commands(), (std::vector<SInt32>{2013, 173, 2010, 174}));
  EXPECT_EQ(sample->Of(kCmdSetGenericMarkerPosition).at(0).a, UInt32(generic->GetMarkerID()));
  // The marker stood at 2500, not under the press at 460. It ends at 4700, the frame under the
  // last point, so a move places the marker at the mouse and not by the distance travelled.
  EXPECT_EQ(sample->Of(kCmdSetGenericMarkerPosition).at(0).b, 4700u);
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, TheLinesAndTheHeadsDragTheirMarkerWithTheMouse) {
  CRecordingSample* sample = Show();
  MarkerPositionParams add{0, 2, 4000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  ASSERT_EQ(scrolling->GetGenericPanes().size(), 1u);
  const auto [line, head] = scrolling->GetGenericPanes()[0];
  struct Case {
    const char* name;
    CXView* pane;
    double by;  // pixels the mouse moves
  };
  const Case cases[] = {{"Line", line, 100}, {"Head", head, -150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sample->sent.clear();
    const HIRect frame = editor_test::FrameOf(c.pane);
    const double grip = std::floor(frame.size.width / 2);  // a whole pixel, as the mouse is
    // Where the mouse ends, in the waveform's columns (the ruler's and the view's line up); the pane moves
    // with its marker, so the mouse is placed in the view's coordinates.
    CGPoint end{CGFloat(grip + c.by), 4};
    // Converted before the press, while the pane is still at its starting place; once the drag
    // moves the pane, the same local point would mean another column.
    HIViewConvertPoint(&end, c.pane->GetViewRef(), scrolling->GetViewRef());
    TBTest::Advance(1);
    TBTest::Press(c.pane->GetViewRef(), HIPoint{CGFloat(grip), 4});
    // Given in the waveform view's coordinates, although the press was made on the pane.
    TBTest::MoveTo(View(), end, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    EXPECT_EQ(sample->Commands(), (std::vector<SInt32>{2012, 173, 2010, 174}));
    EXPECT_EQ(add.marker->GetPosition(), UInt32(end.x * 10));
  }
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, AGenericMarkerReleasedOutsideTheWindowGoesAStandingOneStays) {
  CRecordingSample* sample = Show();
  MarkerPositionParams add{0, 2, 4000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  // Kept now because the marker is removed below, and its pointer must not be read after that.
  const SInt32 id = add.marker->GetMarkerID();
  for (CAudioMarker* marker : {sample->GetEditMarker(), add.marker}) {
    CGPoint point = WindowPoint(400, 10);
    scrolling->StartMarkerDrag(marker, 0, point);
    // In window coordinates, with a negative x, so the release is to the left of the window.
    CGPoint outside{-40, 100};
    scrolling->EndMarkerDrag(marker, outside);
  }
  // Two markers were released outside but only one removal is sent; the edit marker stays where it
  // belongs, with the player.
  ASSERT_EQ(sample->Of(kCmdRemoveGenericMarker).size(), 1u);
  EXPECT_EQ(SInt32(sample->Of(kCmdRemoveGenericMarker)[0].a), id);
  EXPECT_EQ(sample->GetGenericMarkerByID(id), nullptr);
  EXPECT_NE(sample->GetEditMarker(), nullptr);
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, ARegionBoundWithoutASelectedRegionMovesNothing) {
  CRecordingSample* sample = Show();
  // A marker made by the fixture, with no region behind it in the player.
  CAudioMarker* bound = Marker(kMarkerRegionStart, 5000, 0);
  CGPoint point = WindowPoint(500, 10);
  EXPECT_EQ(scrolling->StartMarkerDrag(bound, 0, point), 1);
  point = WindowPoint(700, 10);
  scrolling->MoveMarkerToPortPoint(bound, point);
  scrolling->EndMarkerDrag(bound, point);
  // The drag sends its position command all the same, but with no selected region neither the
  // marker nor the number of regions changes.
  EXPECT_EQ(sample->Commands(), (std::vector<SInt32>{173, 2521, 174}));
  EXPECT_EQ(bound->GetPosition(), 5000u);
  EXPECT_EQ(sample->GetNumOfRegions(), 0u);
  // A marker of no type of ours sends nothing but the bracket.
  sample->sent.clear();
  // Of a kind the view has no commands for, so neither a selection nor a position command is
  // expected.
  CAudioMarker* odd = Marker(kMarkerCDIndex, 5000, 77);
  scrolling->StartMarkerDrag(odd, 0, point);
  scrolling->MoveMarkerToPortPoint(odd, point);
  scrolling->EndMarkerDrag(odd, point);
  EXPECT_EQ(sample->Commands(), (std::vector<SInt32>{173, 174}));
  EXPECT_EQ(scrolling->StartMarkerDrag(nullptr, 0, point), SInt32(err_NilPointer));
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, AMarkerDraggedPastTheEdgeScrollsTheViewAndFollows) {
  CRecordingSample* sample = Show();
  CGPoint point = WindowPoint(900, 10);
  CAudioMarker* edit = sample->GetEditMarker();
  scrolling->StartMarkerDrag(edit, 0, point);
  point = WindowPoint(1030, 10);  // 30 beyond the right edge
  scrolling->MoveMarkerToPortPoint(edit, point);
  EXPECT_EQ(ScrollX(scrolling), 30);
  // Pixel 1030 is mirrored to 970, and with the new scroll of 30 that is frame 10000. The scroll
  // has to come before the position is worked out, or the marker would lag behind by those 30
  // pixels.
  EXPECT_EQ(edit->GetPosition(), UInt32((30 + 1000 - 30) * 10));  // the point mirrored inside the edge
  scrolling->EndMarkerDrag(edit, point);
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, TheTimeRulerDragMovesTheWaveformWithTheMouse) {
  Show();
  // Frame 10000 is a scroll of 1000 pixels, which leaves room to drag both ways.
  scrolling->ScrollToByAudioFrame(10000, true);
  EXPECT_TRUE(scrolling->StartTimeRulerDrag());
  EXPECT_TRUE(scrolling->DragTimeRulerBy(30));
  // The distance is in pixels and is added to the scroll: 1000 + 30 is 1030, and the -50 that
  // follows makes it 980.
  EXPECT_EQ(ScrollX(scrolling), 1030);
  EXPECT_TRUE(scrolling->DragTimeRulerBy(-50));
  EXPECT_EQ(ScrollX(scrolling), 980);
  // A distance of zero or one that is not a number is answered with false and must leave the
  // scroll as it was.
  EXPECT_FALSE(scrolling->DragTimeRulerBy(0));
  EXPECT_FALSE(scrolling->DragTimeRulerBy(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(ScrollX(scrolling), 980);
  scrolling->EndTimeRulerDrag();
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, DroppedFilesOpenInTheirOwnEditorsOrAskToBeConverted) {
  Show();
  tph::SetAppCommandProcessor(&RecordAppCommand);
  const std::string first = Path("first.wav"), second = Path("second.wav"), song = Path("song.mp3");
  tph::test::WriteWAVE16(first, {std::vector<SInt16>(100, 1)}, 44100);
  tph::test::WriteWAVE16(second, {std::vector<SInt16>(100, 1)}, 44100);
  // The contents are no MP3 data, so the offer to convert cannot depend on reading the file.
  std::ofstream(song) << "not looked at";
  EXPECT_EQ(TBTest::DropFiles(View(), {first, second}), noErr);
  ASSERT_EQ(gAppCommands.size(), 2u);
  // The recorded path comes from a file reference and may have its links resolved, so the expected
  // one is made canonical before they are compared.
  EXPECT_EQ(gAppCommands[0], std::pair(SInt32(1203), std::filesystem::canonical(first).string()));
  EXPECT_EQ(gAppCommands[1], std::pair(SInt32(1203), std::filesystem::canonical(second).string()));
  // Each item answers what the application answered for it (the drop answers the last one's).
  DragRef drag = tph::test::FilesDrag({first, second});
  gAppAnswer = 0;
  EXPECT_EQ(scrolling->ReceiveDragItem(drag, 1), 0);
  gAppAnswer = fnfErr;
  // The error comes back unchanged, so whoever dropped the file learns why the application did not
  // open it.
  EXPECT_EQ(scrolling->ReceiveDragItem(drag, 2), fnfErr);
  gAppAnswer = 0;
  DisposeDrag(drag);
  // An importable file: the question, then the conversion on OK only.
  struct Case {
    const char* name;
    DialogItemIndex answer;
    std::vector<SInt32> commands;
  };
  // Answer 1 is OK and sends the conversion command, 2 is Cancel and sends nothing.
  const Case cases[] = {{"OK", 1, {12220}}, {"Cancel", 2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAppCommands.clear();
    // The answer is set before the drop because the question is asked while the drop is being
    // handled.
    TBTest::Alert(c.answer);
    // Refused even after OK: the conversion is handed to the application, and the drop itself
    // opens nothing.
    EXPECT_EQ(TBTest::DropFiles(View(), {song}), dragNotAcceptedErr);
    std::vector<SInt32> commands;
    for (const auto& [command, path] : gAppCommands) commands.push_back(command);
    EXPECT_EQ(commands, c.commands);
    ASSERT_FALSE(TBTest::AlertLog().empty());
    EXPECT_EQ(TBTest::AlertLog().back().message,
              "This audio file needs to be converted to a standard audio file to work with it. Do you wish to proceed?");
  }
}

TEST_F(CXAudioSampleWaveformGUIMouseTest, ItemsThatAreNoAudioFileAreRefused) {
  Show();
  tph::SetAppCommandProcessor(&RecordAppCommand);
  // Each item fails in its own way: a folder with an audio file's name, a file that no longer
  // exists, a file of another type, and a name whose bytes are not valid UTF-8.
  const std::string folder = Path("folder.wav"), gone = Path("gone.wav"), text = Path("notes.txt"),
                    odd = Path("odd\xff\xfe.txt");
  std::filesystem::create_directories(folder);
  tph::test::WriteWAVE16(gone, {std::vector<SInt16>(100, 1)}, 44100);
  std::ofstream(text) << "text";
  std::ofstream(odd) << "text";
  DragRef drag = tph::test::FilesDrag({folder, gone, text, odd});
  // Removed only after the drag was built, so that the item has a record of a file that is gone by
  // the time it is looked at.
  std::filesystem::remove(gone);
  // Drag items are numbered from 1, in the order of the list above.
  for (DragItemRef item = 1; item <= 4; ++item) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(scrolling->ItemIsAcceptable(drag, item));
    EXPECT_EQ(scrolling->ReceiveDragItem(drag, item), dragNotAcceptedErr);
  }
  // An item without a file record.
  UInt32 other = 7;
  // Adding a flavour under a new item number creates that item, so item 5 carries text and no
  // file.
  AddDragItemFlavor(drag, 5, 'TEXT', &other, sizeof(other), 0);
  EXPECT_FALSE(scrolling->ItemIsAcceptable(drag, 5));
  EXPECT_EQ(scrolling->ReceiveDragItem(drag, 5), dragNotAcceptedErr);
  DisposeDrag(drag);
  // A refused item must not reach the application at all, not even as a question about converting
  // it.
  EXPECT_TRUE(gAppCommands.empty());
}

}  // namespace
