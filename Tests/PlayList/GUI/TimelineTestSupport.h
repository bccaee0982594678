// The timeline's suites: a PlayList whose neighbour overlaps a test may set, a timeline bound to it in the
// sandbox's window, regions added through the PlayList's command (so the timeline hears them), and a
// recording GUI that notes every command the PlayList carried out with its record.
#pragma once

#include <map>
#include <optional>

#include "Core/Objects/CManagerGUI.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPLTrackWaveformGUI.h"
#include "PlayList/GUI/CXPlayListWaveformGUI.h"
#include "PlayList/GUI/PlayListGUITestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_gui_test {

// One command the PlayList was sent from outside it, as it was sent.
struct HeardCommand {
  SInt32 command = 0;
  std::vector<double> values;  // {ID, value, second value} of a record, {*pointer} of an ID or a frame, {} of none
  bool operator==(const HeardCommand& inOther) const {
    return command == inOther.command && values == inOther.values;
  }
};
inline void PrintTo(const HeardCommand& inHeard, std::ostream* outStream) {
  *outStream << "{" << inHeard.command << ":";
  for (double v : inHeard.values) *outStream << " " << v;
  *outStream << "}";
}

// The commands whose parameter is a CPlayList::TrackValueParams.
inline bool TakesRecord(SInt32 inCommand) {
  static const SInt32 kRecords[] = {164, 165, 171, 183, 184, 185, 186, 187, 188, 189, 191, 194, 196, 199, 201, 203, 204, 213, 216};
  return std::find(std::begin(kRecords), std::end(kRecords), inCommand) != std::end(kRecords);
}

// What the views sent the PlayList: each command as it arrives from outside (the commands the PlayList sends
// itself while carrying one out, and its notifications, are not the views').
class CCommandRecorder {
public:
  void Record(SInt32 inCommand, const void* inParam) {
    HeardCommand heard{inCommand, {}};
    if (inParam != nullptr && TakesRecord(inCommand)) {
      const auto* record = static_cast<const CPlayList::TrackValueParams*>(inParam);
      heard.values = {double(record->id), record->value, record->value2};
    } else if (inParam != nullptr && inCommand != 153 && inCommand != 162 && inCommand != 163) {
      heard.values = {double(*static_cast<const SInt32*>(inParam))};
    }
    heard_.push_back(heard);
  }
  std::vector<HeardCommand> heard_;
};

// A PlayList whose overlaps with the neighbours a test may give (by play order), recording the commands it is
// sent from outside.
class COverlapPlayList : public CPlayList {
public:
  SInt64 GetPrevTrackOverlap(SInt32 inPlayOrder) override {
    const auto it = before.find(inPlayOrder);
    return it != before.end() ? it->second : CPlayList::GetPrevTrackOverlap(inPlayOrder);
  }
  SInt64 GetNextTrackOverlap(SInt32 inPlayOrder) override {
    const auto it = after.find(inPlayOrder);
    return it != after.end() ? it->second : CPlayList::GetNextTrackOverlap(inPlayOrder);
  }
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    if (mDepth == 0 && recorder != nullptr) recorder->Record(inCommand, ioParam);
    ++mDepth;
    const SInt16 result = CPlayList::DoCommandSelf(inCommand, ioParam);
    --mDepth;
    return result;
  }
  std::map<SInt32, SInt64> before;
  std::map<SInt32, SInt64> after;
  CCommandRecorder* recorder = nullptr;

private:
  int mDepth = 0;
};

class TimelineTest : public PlayListViewTest {
protected:
  void SetUp() override {
    TBTest::Reset();
    PlayListViewTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(mList.Initialize(0, 8192, 1), 0);
    mList.recorder = &mRecorder;
    MakeTimeline(400, 100);
  }
  void TearDown() override {
    delete mWindow;  // the views first
    mWindow = nullptr;
    mList.recorder = nullptr;
    mList.Lock();
    while (mList.GetTracksCount() > 0) mList.DoRemovePlayListTrack(mList.PlayOrderToTrackID(1), 1);
    mList.Unlock();
    PlayListViewTest::TearDown();
  }
  void MakeTimeline(float inWidth, float inHeight) {
    ASSERT_EQ(CXPlayListWaveformGUI::Create(nullptr, nullptr, CGRectMake(0, 0, inWidth, inHeight), Pane(), &mTimeline, nullptr), 0);
    ASSERT_NE(mTimeline, nullptr);
    ASSERT_EQ(mTimeline->Initialize(&mList), 0);
  }
  // A stereo region of the whole file appended (or at the play order) through command 153; the region.
  // Quiet: added by the list operation, which tells no GUI.
  CPlayListTrack* AddTimelineRegion(const std::string& inName, UInt32 inFrames, SInt32 inPosition = kPLPositionAppend,
                                    bool inQuiet = false) {
    FSRef ref = MakeWaveOf("home/" + inName + ".wav", inFrames, 2, Sine(400, 8000));
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    CPLNewTrackPrms request(inPosition, player, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(inQuiet ? mList.DoAddPlayListTrack(&request) : mList.DoCommand(153, &request), 0);
    return request.GetTrackRef();
  }
  // A CD track added through the PlayList's command (the PlayList takes the record); its ID.
  SInt32 AddCDTrack(UInt32 inStart, UInt32 inPause, UInt32 inLength) {
    auto* record = new CPlayListCDTrackPrms(inStart, inPause, inLength, nullptr, 0, nullptr, 1, 0, nullptr);
    const SInt32 id = record->GetCDTrackItemID();
    EXPECT_EQ(mList.DoCommand(kPlayListCmd_AddCDTrack, record), 0);
    return id;
  }
  HIRect FrameOf(size_t inIndex) {
    HIRect frame{};
    HIViewGetFrame(mTimeline->GetTrackViews().at(inIndex)->GetViewRef(), &frame);
    return frame;
  }
  std::vector<HeardCommand> Heard() const { return mRecorder.heard_; }
  COverlapPlayList mList;
  CCommandRecorder mRecorder;
  CXPlayListWaveformGUI* mTimeline = nullptr;
};

}  // namespace playlist_gui_test
