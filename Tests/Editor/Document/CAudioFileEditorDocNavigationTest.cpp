// The editor document's selection, loop, marker, edit-marker, position, region and view rows, and the
// menu state of every row it answers, over a sample of a real file that logs the commands it is sent.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/EditorCommandsTestSupport.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Toolbox/IBCarbonRuntime.h"

namespace {

using editor_test::EditorCommandsTest;

// The name is a Pascal string: byte 0 holds the length and the characters follow without a closing
// null. The result is therefore built with an explicit length; for "Peak - 0" the first byte is 8
// and the eight bytes after it are copied.
std::string NameOf(const CAudioMarker* inMarker) {
  const unsigned char* name = inMarker->GetMarkerName();
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

class EditorNavigationTest : public EditorCommandsTest {
protected:
  std::vector<std::string> MarkerNames() {
    std::vector<std::string> names;
    // Generic markers are counted from 1, so the loop runs up to and including the count. The
    // names come out in index order, and the tests compare them in that order.
    for (UInt32 i = 1; i <= Sample().GetNumOfGenericMarkers(); ++i)
      names.push_back(NameOf(Sample().GetGenericMarkerAtIndex(SInt32(i))));
    return names;
  }
  std::vector<UInt32> MarkerFrames() {
    std::vector<UInt32> frames;
    for (UInt32 i = 1; i <= Sample().GetNumOfGenericMarkers(); ++i)
      frames.push_back(Sample().GetGenericMarkerAtIndex(SInt32(i))->GetPosition());
    return frames;
  }
  // The commands a row sends the sample.
  std::vector<SInt32> Sent(SInt32 inCommand, void* ioParam = nullptr) {
    // The log is emptied first, so the result holds what this one row sent, and whatever earlier
    // calls logged is gone. Since the row must answer true, an empty result means that the command
    // was handled with nothing to do, not that it was unknown.
    Sample().commands.clear();
    EXPECT_TRUE(mDoc->ObeyCommand(inCommand, ioParam));
    std::vector<SInt32> sent = Sample().commands;
    // The position updates the player makes itself.
    sent.erase(std::remove(sent.begin(), sent.end(), SInt32(kCmdUpdatePlaybackPosition)), sent.end());
    return sent;
  }
};

TEST_F(EditorNavigationTest, MarkersComeAtTheirPointsWithConsecutiveNamesAndPeaksAreCounted) {
  PlayAt(70);  // before the selection, which holds the playback position inside it
  Select(100, 200);
  Loop(300, 400);
  EditAt(50);
  struct Row {
    SInt32 command;
    std::vector<UInt32> added;
  };
  // The frames tell which point a row used: 50 is the edit position, 100 and 200 the selection's
  // ends, 300 and 400 the loop's, 70 the playback position. Frames 100 to 400 come up twice, first
  // singly and then in pairs, so the count also shows that a second marker at a taken frame is
  // added and not merged.
  const Row rows[] = {{2110, {50}},       {2111, {100}}, {2112, {200}},      {2113, {300}},
                      {2114, {400}},      {2115, {100, 200}}, {2116, {300, 400}}, {21010, {70}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    const UInt32 before = Sample().GetNumOfGenericMarkers();
    EXPECT_TRUE(mDoc->ObeyCommand(row.command, nullptr));
    ASSERT_EQ(Sample().GetNumOfGenericMarkers(), before + row.added.size());
    for (UInt32 frame : row.added) {
      // For 2115 and 2116 this lookup would already succeed through the markers of the earlier
      // rows. There it is the count checked above that proves the addition.
      EXPECT_NE(Sample().GetGenericMarkerAt(frame), nullptr) << frame;
    }
  }
  // 2115's two markers have consecutive default names.
  const CAudioMarker* first = Sample().GetGenericMarkerAtIndex(6);
  // The first five rows add one marker each and fill indexes 1 to 5, so 2115's pair is 6 and 7 as
  // long as the list keeps the order of adding. A row put before 2115 moves both indexes.
  const CAudioMarker* second = Sample().GetGenericMarkerAtIndex(7);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const std::string a = NameOf(first), b = NameOf(second);
  // A default name is split at its last space: the text before it must be the same in both names,
  // and the number after it one higher in the second. A pair ending in 6 and 7 passes; 6 and 8
  // does not.
  EXPECT_EQ(a.substr(0, a.rfind(' ')), b.substr(0, b.rfind(' ')));
  EXPECT_EQ(std::stoi(b.substr(b.rfind(' ') + 1)), std::stoi(a.substr(a.rfind(' ') + 1)) + 1) << a << ", " << b;

  // Opening again gives a document without the ten markers made so far and with its peak counter
  // at zero. The exact lists below depend on both.
  Open(kFrames);
  UInt32 frame = 500;
  // 21011 takes the frame through its parameter. The call with null is answered true but adds
  // nothing, which is why 500 stands just once in the list below.
  EXPECT_TRUE(mDoc->ObeyCommand(21011, &frame));
  EXPECT_TRUE(mDoc->ObeyCommand(21011, nullptr));
  for (UInt32 peak : {1000u, 2000u, 3000u}) {
    EXPECT_TRUE(mDoc->ObeyCommand(21012, &peak));
  }
  EXPECT_EQ(MarkerFrames(), (std::vector<UInt32>{500, 1000, 2000, 3000}));
  const std::vector<std::string> names = MarkerNames();
  // The first name is skipped because the marker at 500 came from 21011 and takes no part in the
  // peak numbering. Peaks are numbered from 0, so after three of them the counter stands at 3, the
  // number the next one would get.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()),
            (std::vector<std::string>{"Peak - 0", "Peak - 1", "Peak - 2"}));
  EXPECT_EQ(mDoc->GetPeakMarkerCounter(), 3);

  // 2118 removes only the selected ones; 2117 all.
  MarkerStatusParams pick{kMarkerKindGeneric, Sample().GetGenericMarkerAtIndex(1)->GetMarkerID(), 1, nullptr};
  // The marker at frame 500 is picked by its ID and not by its index. With that one selected, 2118
  // must leave the three peaks in place.
  ASSERT_EQ(Sample().DoCommand(kCmdSelectMarker, &pick), 0);
  EXPECT_TRUE(mDoc->ObeyCommand(2118, nullptr));
  EXPECT_EQ(MarkerFrames(), (std::vector<UInt32>{1000, 2000, 3000}));
  EXPECT_TRUE(mDoc->ObeyCommand(2117, nullptr));
  EXPECT_EQ(Sample().GetNumOfGenericMarkers(), 0u);
  EXPECT_TRUE(Sent(2117).empty()) << "nothing to remove";
}

TEST_F(EditorNavigationTest, TheEditMarkerMovesAsOnePositioningAndPlaybackFollowsItsPoint) {
  PlayAt(70);
  Select(100, 200);
  Loop(300, 400);
  // One edit position command stands between the start and the end of a positioning, so a jump
  // made from the menu reaches listeners as a complete move. The whole list is compared, so an
  // extra or reordered command fails the row.
  const std::vector<SInt32> moved{kCmdSelectMarker, kPlayerCmd_StartMarkerPositioning, kCmdSetEditPosition,
                                  kPlayerCmd_EndMarkerPositioning};
  struct Row {
    SInt32 command;
    UInt32 frame;
  };
  for (const Row& row : {Row{2151, 70}, Row{2152, 100}, Row{2153, 200}, Row{2154, 300}, Row{2155, 400}}) {
    SCOPED_TRACE(row.command);
    std::vector<SInt32> sent = Sent(row.command);
    sent.erase(std::remove_if(sent.begin(), sent.end(), [](SInt32 c) { return c == kCmdUpdatePlaybackPosition; }),
               sent.end());
    EXPECT_EQ(sent, moved);
    EXPECT_EQ(Sample().GetEditPosition(), row.frame);
  }
  // The nearest marker after and before; none after: frame 0.
  MarkerPositionParams marker{0, 2, 1000, nullptr, nullptr};
  ASSERT_EQ(Sample().DoCommand(kCmdAddGenericMarker, &marker), 0);
  // The marker at 1000 is the only one, so it is the next one seen from 500 and the previous one
  // seen from 5000. From ten frames before the end nothing follows, and the edit position goes to
  // 0 instead of staying where it was.
  EditAt(500);
  EXPECT_TRUE(mDoc->ObeyCommand(2156, nullptr));
  EXPECT_EQ(Sample().GetEditPosition(), 1000u);
  EditAt(5000);
  EXPECT_TRUE(mDoc->ObeyCommand(2157, nullptr));
  EXPECT_EQ(Sample().GetEditPosition(), 1000u);
  EditAt(kFrames - 10);
  EXPECT_TRUE(mDoc->ObeyCommand(2156, nullptr));
  EXPECT_EQ(Sample().GetEditPosition(), 0u);

  // Frame 150 lies inside the selection of 100 to 200, so playback can be sent to it while that
  // selection stands. The selection's own ends, 100 and 200, are reachable too.
  EditAt(150);
  struct Play {
    SInt32 command;
    UInt32 frame;
  };
  for (const Play& row : {Play{2171, 150}, Play{2172, 100}, Play{2173, 200}}) {
    SCOPED_TRACE(row.command);
    EXPECT_TRUE(mDoc->ObeyCommand(row.command, nullptr));
    EXPECT_EQ(Sample().GetSamplePosition(), row.frame);
  }
  Select(0, 0);  // the loop's points lie outside the selection, which would hold the position
  for (const Play& row : {Play{2174, 300}, Play{2175, 400}}) {
    SCOPED_TRACE(row.command);
    EXPECT_TRUE(mDoc->ObeyCommand(row.command, nullptr));
    EXPECT_EQ(Sample().GetSamplePosition(), row.frame);
  }
  // These two rows pass one transport command on to the sample. What is checked is the command,
  // not where playback lands.
  EXPECT_EQ(Sent(2176), (std::vector<SInt32>{kTransportCmd_GoToNextMarker}));
  EXPECT_EQ(Sent(2177), (std::vector<SInt32>{kTransportCmd_GoToPrevMarker}));
}

TEST_F(EditorNavigationTest, SelectionLoopAndRegions) {
  Loop(300, 400);
  EXPECT_TRUE(mDoc->ObeyCommand(2011, nullptr));
  EXPECT_EQ(Selection(), std::make_pair(300u, 400u));
  Select(100, 200);
  EXPECT_TRUE(mDoc->ObeyCommand(2012, nullptr));
  EXPECT_EQ(Sample().GetAudioLoopStart(), 100u);
  EXPECT_EQ(Sample().GetAudioLoopEnd(), 200u);
  EXPECT_TRUE(mDoc->ObeyCommand('sall', nullptr));
  EXPECT_EQ(Selection(), std::make_pair(0u, kFrames));
  CAudioSelection given(1, 10, 20);
  EXPECT_TRUE(mDoc->ObeyCommand(2039, &given));
  EXPECT_EQ(Selection(), std::make_pair(10u, 20u));
  EXPECT_EQ(Sample().GetAudioSelectionChannel(), 1);

  // The loop off and on: on again as a forward loop whatever it was.
  SInt16 type = 1;
  // The loop mode is set to 1 before the loop is switched off. If switching on merely restored the
  // earlier mode, the check for mode 0 below would see 1.
  ASSERT_EQ(Sample().DoCommand(kPlayerCmd_SetAudioLoopMode, &type), 0);
  EXPECT_TRUE(mDoc->ObeyCommand(2053, nullptr));
  EXPECT_FALSE(Sample().IsAudioLoopOn());
  EXPECT_TRUE(mDoc->ObeyCommand(2053, nullptr));
  EXPECT_EQ(Sample().GetAudioLoopMode(), 0);
  const Boolean locked = Sample().IsLoopLengthLocked();
  EXPECT_TRUE(mDoc->ObeyCommand(1381, nullptr));
  EXPECT_NE(Sample().IsLoopLengthLocked(), locked);

  // Regions of the file, the selection and the loop; selected by ID, deselected, removed.
  Select(100, 200);
  // The loop was set from the selection by 2012, so the last two commands make regions over the
  // same frames, 100 to 200. The count of three shows that a region with a range already in use is
  // still added.
  EXPECT_TRUE(mDoc->ObeyCommand(2183, nullptr));
  EXPECT_TRUE(mDoc->ObeyCommand(2184, nullptr));
  EXPECT_TRUE(mDoc->ObeyCommand(2185, nullptr));
  ASSERT_EQ(Sample().GetNumOfRegions(), 3u);
  ASSERT_TRUE(Sample().IsAudioRegionSelected());
  EXPECT_EQ(Sample().GetSelectedAudioRegion()->GetRegionStart(), 100u) << "the loop's, the last added";
  // The selection is moved away to 5 and 6 first. Without that, 2019 could do nothing and the
  // selection would still read 100 to 200.
  Select(5, 6);
  EXPECT_TRUE(mDoc->ObeyCommand(2019, nullptr));
  EXPECT_EQ(Selection(), std::make_pair(100u, 200u));
  // Region IDs come from a program-wide seed: the loop's region is found by its own.
  const SInt32 loopRegionID = Sample().GetSelectedAudioRegion()->GetRegionID();
  // The region's ID had to be read before this line, because afterwards there is no selected
  // region to ask for it.
  EXPECT_TRUE(mDoc->ObeyCommand(2186, nullptr));
  EXPECT_FALSE(Sample().IsAudioRegionSelected());
  SInt32 id = loopRegionID;
  EXPECT_TRUE(mDoc->ObeyCommand(2189, &id));
  ASSERT_TRUE(Sample().IsAudioRegionSelected());
  EXPECT_EQ(Sample().GetSelectedAudioRegion()->GetRegionID(), loopRegionID);
  // 70000 does not fit in 16 bits; cut down to them it would become 4464 and might name some other
  // region. The empty log shows that the value is turned down before the sample hears of it.
  SInt32 wide = 70000;
  EXPECT_TRUE(Sent(2189, &wide).empty()) << "no such 16-bit ID";
  EXPECT_TRUE(mDoc->ObeyCommand(2182, nullptr));
  EXPECT_EQ(Sample().GetNumOfRegions(), 2u);
  EXPECT_TRUE(mDoc->ObeyCommand(2188, nullptr));
  EXPECT_EQ(Sample().GetNumOfRegions(), 0u);
  MarkerPositionParams marker{0, 2, 5000, nullptr, nullptr};
  ASSERT_EQ(Sample().DoCommand(kCmdAddGenericMarker, &marker), 0);
  EXPECT_TRUE(mDoc->ObeyCommand(2187, nullptr));
  EXPECT_GT(Sample().GetNumOfRegions(), 0u);
}

TEST_F(EditorNavigationTest, ViewRowsGoToTheViewsAndLeaveTheSelection) {
  using View = CXAudioSampleScrollingGUI;
  Select(100, 200);
  Loop(300, 400);
  struct Row {
    SInt32 command;
    std::vector<SInt32> sent;
  };
  // The sent commands are compared in order: 2067 and 2068 must zoom first and scroll second. 2065
  // and 2066 send the same command, so the list alone does not tell them apart, and the selection
  // is checked again after the loop.
  const Row rows[] = {{2061, {View::kCmdHZoomIn}},      {2062, {View::kCmdHZoomOut}},
                      {2063, {View::kCmdZoomToPlayback}}, {2064, {View::kCmdHFullZoomOut}},
                      {2065, {View::kCmdZoomToSelection}}, {2066, {View::kCmdZoomToSelection}},
                      {2067, {View::kCmdZoomToPlayback, View::kCmdScrollToFrame}},
                      {2068, {View::kCmdZoomToPlayback, View::kCmdScrollToFrame}},
                      {2070, {View::kCmdVZoomIn}},      {2071, {View::kCmdVZoomOut}},
                      {2073, {View::kCmdVFullZoomOut}}, {2077, {View::kCmdHVFullZoomOut}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(Sent(row.command), row.sent);
  }
  EXPECT_EQ(Selection(), std::make_pair(100u, 200u)) << "2066 zooms the views only";
}

TEST_F(EditorNavigationTest, TheSnapSettingNeedsNoSample) {
  // The setting is a static of the player class, shared by the whole program. It is read here and
  // put back at the end so that later tests find it unchanged.
  const Boolean was = CAudioFilePlayer::IsAutoZeroPositionEnabled();
  {
    editor_test::LoggingEditorDoc empty;
    EXPECT_TRUE(empty.ObeyCommand(1380, nullptr));
    EXPECT_NE(CAudioFilePlayer::IsAutoZeroPositionEnabled(), was);
    EXPECT_TRUE(empty.ObeyCommand(2110, nullptr)) << "handled, nothing done";
  }
  CAudioFilePlayer::SetAutoZeroPositionFlag(was);
}

// ---- Menu state ----

struct StateCase {
  const char* name;
  std::vector<SInt32> commands;
  // Enabled: in the plain state (a stereo file, nothing selected, no loop, no clip), then after each step.
  std::vector<bool> enabled;
};

class EditorMenuStateTest : public EditorNavigationTest {
protected:
  // Callers that care about the menu text pass their own buffer; for the others a local one takes
  // it. The status call itself must answer true, so a disabled result stands for a known command
  // that is off.
  bool Enabled(SInt32 inCommand, Str255 outText = nullptr) {
    Boolean enabled = false, marked = false;
    Str255 text = {0};
    EXPECT_TRUE(mDoc->AskForCommandStatus(inCommand, enabled, marked, outText != nullptr ? outText : text));
    return enabled;
  }
  static std::string Text(const Str255 inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }
  static std::string Item(SInt16 inItem) {
    Str255 text = {0};
    CResourceUtilities::GetStringByID(1003, inItem, text);
    return Text(text);
  }
};

TEST_F(EditorMenuStateTest, EachRowFollowsItsCondition) {
  // The states the rows are asked in, one after the other.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"plain", [] {}},
      {"selection", [&] { Select(100, 200); }},
      {"one channel", [&] { Select(100, 200, 1); }},
      {"loop", [&] { Select(0, 0); Loop(300, 400); }},
      {"clip", [&] { Clip(10); }},
      {"region", [&] { ASSERT_TRUE(mDoc->ObeyCommand(2183, nullptr)); }},
      {"marker", [&] { MarkerPositionParams m{0, 2, 5000, nullptr, nullptr}; Sample().DoCommand(kCmdAddGenericMarker, &m); }},
      {"edit outside the selection", [&] { Select(100, 200); EditAt(500); }},
  };
  // The flags are read by step number without a bounds check. A new step therefore needs a further
  // column in each row below.
  struct Row {
    std::vector<SInt32> commands;
    std::vector<bool> enabled;  // per step
  };
  const Row rows[] = {
      {{2061, 2110, 2151, 2244, 2252, 2280, 4019, 21010, 'sall', 2183}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {{2001, 2002, 2003, 2004, 2006, 20350, 20351, 22600}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {{2008, 2021, 2023, 2024}, {0, 0, 0, 0, 1, 1, 1, 1}},
      {{2017}, {0, 0, 0, 0, 0, 0, 0, 1}},
      {{2012, 2065, 2111, 2115, 2152, 2172, 2184, 2232, 2254}, {0, 1, 1, 0, 0, 0, 0, 1}},
      {{2011, 2066, 2113, 2116, 2154, 2185, 2231, 2253}, {0, 0, 0, 1, 1, 1, 1, 1}},
      {{2019, 2182, 2186}, {0, 0, 0, 0, 0, 1, 1, 1}},
      {{2188}, {0, 0, 0, 0, 0, 1, 1, 1}},
      {{2117, 2187}, {0, 0, 0, 0, 0, 0, 1, 1}},
      {{2033}, {1, 1, 0, 1, 1, 1, 1, 1}},
      {{2171}, {1, 0, 0, 1, 1, 1, 1, 0}},  // the edit position (0, then 500) inside the selection
      {{2214}, {0, 1, 1, 0, 0, 0, 0, 1}},
      {{2211}, {0, 0, 0, 1, 1, 1, 1, 1}},
      {{2212}, {0, 0, 0, 0, 0, 0, 0, 1}},
      {{2222, 2223}, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  // The steps build on each other and nothing is reset between them. 2012 shows it: on in the two
  // selection steps, off once the loop step clears the selection, and on again in the last step,
  // which selects 100 to 200. The loop's rows stay on from the fourth step to the end.
  for (size_t s = 0; s < steps.size(); ++s) {
    SCOPED_TRACE(steps[s].first);
    steps[s].second();
    for (const Row& row : rows)
      for (SInt32 command : row.commands) {
        EXPECT_EQ(Enabled(command), row.enabled[s]) << command;
      }
  }

  // Locked by a sheet: every row answers, disabled, with its text still set.
  mDoc->LockCmds();
  // The last step has left a selection, a loop, a clip, a region and a marker, so the lock alone
  // accounts for the disabled answers here.
  for (const Row& row : rows)
    for (SInt32 command : row.commands) {
      EXPECT_FALSE(Enabled(command)) << command;
    }
  Str255 text = {0};
  EXPECT_FALSE(Enabled(2053, text));
  EXPECT_EQ(Text(text), Item(22)) << "the loop is on";
  EXPECT_FALSE(Enabled(4010, text));
  EXPECT_EQ(Text(text), Item(11));
  EXPECT_FALSE(Enabled(4011, text));
  EXPECT_EQ(Text(text), Item(9));
  EXPECT_FALSE(Enabled(1381, text));
  EXPECT_EQ(Text(text), Sample().IsLoopLengthLocked() ? Item(20) : Item(19));
  mDoc->UnlockCmds();

  // The texts follow the windows and the loop.
  mDoc->ObeyCommand(4010, nullptr);
  EXPECT_TRUE(Enabled(4010, text));
  EXPECT_EQ(Text(text), Item(12));
  // This switches the loop off. The text of 2053 changes from item 22 to 21, and 4011, which needs
  // a loop, goes off with it.
  mDoc->ObeyCommand(2053, nullptr);
  EXPECT_TRUE(Enabled(2053, text));
  EXPECT_EQ(Text(text), Item(21));
  EXPECT_FALSE(Enabled(4011, text)) << "no loop";
}

TEST_F(EditorMenuStateTest, WithoutASampleOnlyTheAlwaysRowsAreEnabled) {
  editor_test::LoggingEditorDoc empty;
  // The fixture's own helper asks the fixture's document, so the empty one needs this copy. The
  // answer must still be true for a document that has no sample.
  auto enabled = [&](SInt32 inCommand) {
    Boolean on = false, marked = false;
    Str255 text = {0};
    EXPECT_TRUE(empty.AskForCommandStatus(inCommand, on, marked, text)) << inCommand;
    return bool(on);
  };
  for (SInt32 command : {2061, 2110, 2280, 'sall', 1380, 4010}) {
    EXPECT_TRUE(enabled(command)) << command;
  }
  for (SInt32 command : {2001, 2183, 2012, 2011, 2053, 2171, 2213, 4011, 1381}) EXPECT_FALSE(enabled(command)) << command;
}

TEST_F(EditorMenuStateTest, AMonoFileSwapsNoChannels) {
  // One channel is enough to switch the swap off. 2001 staying on shows that the file can
  // otherwise be processed.
  Open(1000, 1);
  EXPECT_FALSE(Enabled(2033));
  EXPECT_TRUE(Enabled(2001));
}

// The shell's Edit and Process menus over a document with a one-channel selection of a stereo file, then with
// its commands locked by a sheet, light and dark, into <build>/Screenshots.
TEST_F(EditorMenuStateTest, ScreenshotsOfTheEditAndProcessMenus) {
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("MainMenu"), &nib), noErr);
  ASSERT_EQ(SetMenuBarFromNib(nib, CFSTR("MainMenu")), noErr);
  // The nib reference is needed only while the menu bar is being made from it.
  DisposeNibReference(nib);
  for (const auto& [scheme, suffix] :
       {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    Open(kFrames);
    mDoc->Show();
    Clip(100);
    Select(1000, 3000, 1);
    struct Shot {
      MenuCommand inMenu;
      const char* name;
    };
    for (const Shot& shot : {Shot{'cut ', "EditorEditMenu"}, Shot{2001, "EditorProcessMenu"}}) {
      for (bool locked : {false, true}) {
        if (locked) mDoc->LockCmds();
        const TBTest::MenuItemState state = TBTest::MenuState(shot.inMenu);
        ASSERT_TRUE(state.found) << shot.name;
        EXPECT_EQ(state.enabled, !locked) << shot.name;
        if (shot.inMenu == 2001) {
          // This holds in both passes: unlocked because the selection covers one channel, locked
          // because of the lock.
          EXPECT_EQ(TBTest::MenuState(2033).enabled, false) << "no swap for a one-channel selection";
        }
        const TBTest::Image image = TBTest::Render(mDoc->GetWindow(), state.menu);
        EXPECT_GT(image.width, 0);
        EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/" + shot.name + (locked ? "Locked-" : "-") + suffix +
                               ".png"));
        if (locked) mDoc->UnlockCmds();
      }
    }
  }
  // The colour scheme outlives this test, so the light one is put back for those that follow.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
