// Drops on the timeline: the program's own drags (a region of the regions table, an editor's selection, an
// editor's selected region as a registered token) and files from the desktop.
#include "PlayList/GUI/TimelineTestSupport.h"

#include <fstream>

#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CPLTrackDragTask.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Objects/CAppCommandProcessor.h"

namespace playlist_gui_test {
namespace {

// File-scope because the command processor is a plain function pointer and can't reach the
// fixture. It outlives each test, so SetUp empties it.
std::vector<std::pair<SInt32, std::string>> gAppCommands;

// Stands in for the application's command processor: notes the command and the file's path, opens
// nothing and answers 0, so the sender sees success. A non-null parameter is read as an FSRef,
// which holds only for commands that carry a file.
SInt32 RecordAppCommand(SInt32 inCommand, void* ioParam) {
  std::string path;
  if (ioParam != nullptr) {
    UInt8 buffer[4096] = {};
    FSRefMakePath(static_cast<FSRef*>(ioParam), buffer, sizeof(buffer));
    path = reinterpret_cast<const char*>(buffer);
  }
  gAppCommands.emplace_back(inCommand, path);
  return 0;
}

class TimelineDropTest : public TimelineTest {
protected:
  void SetUp() override {
    TimelineTest::SetUp();
    // An ASSERT failing in the base SetUp returns only from that function, so the failure is
    // looked up here before mTimeline is used.
    if (HasFatalFailure()) return;
    gAppCommands.clear();
    mPrevious = tph::SetAppCommandProcessor(&RecordAppCommand);
    // At 100 frames a pixel each region of 10000 frames is 100 px wide; the drop points in the
    // tests count on this.
    ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
    mFirst = AddTimelineRegion("first", 10000);    // pixels 0-100
    mSecond = AddTimelineRegion("second", 10000);  // 100-200
    ASSERT_TRUE(mFirst && mSecond);
  }
  void TearDown() override {
    // The processor is shared by the whole process: without this, later tests would go on
    // reporting into gAppCommands.
    tph::SetAppCommandProcessor(mPrevious);
    TimelineTest::TearDown();
  }
  // The region dragged as the regions table drags it, dropped at the timeline's point.
  void DropRegionAt(CPlayListTrack* inRegion, float inX) {
    const EventRecord press{mouseDown, 0, 0, Point{100, 100}, 0};
    CPLTrackDragTask task(press, Rect{100, 100, 116, 200}, inRegion);
    // The drop point is given before DoDrag, which carries the drag through to its end.
    TBTest::Drop(mTimeline->GetViewRef(), HIPoint{inX, 20});
    task.DoDrag();
  }
  tph::AppCommandProcessor mPrevious = nullptr;
  CPlayListTrack* mFirst = nullptr;
  CPlayListTrack* mSecond = nullptr;
};

// The position sent is one more than the play order under the drop: x 150 lies on the second
// region, giving 3, and x 50 on the first, giving 2. At x 300 no region is hit, giving 1. The
// copies stay in the list from case to case, so 300 has to come first, while the regions still end
// at 200.
TEST_F(TimelineDropTest, ARegionIsDuplicatedAfterTheRegionUnderTheDrop) {
  const SInt32 id = mFirst->GetAudioTrackItemID();
  const struct {
    float x;
    double position;
  } cases[] = {{300, 1}, {150, 3}, {50, 2}};
  for (const auto& c : cases) {
    mRecorder.heard_.clear();
    DropRegionAt(mFirst, c.x);
    // The PlayList's own addition of the copy (153) comes before the duplicate's notification.
    const std::vector<HeardCommand> heard = Heard();
    const auto it = std::find_if(heard.begin(), heard.end(), [](const HeardCommand& h) { return h.command == 188; });
    ASSERT_NE(it, heard.end()) << c.x;
    EXPECT_EQ(*it, (HeardCommand{188, {double(id), c.position, 0.0}})) << c.x;
  }
  // Two regions from SetUp and one copy for each of the three drops, with a view for each.
  EXPECT_EQ(mList.GetTracksCount(), 5u);
  EXPECT_EQ(mTimeline->GetTrackViews().size(), 5u);
}

// Without a selection the region covers the whole file, 8820 frames. With the selection 1000 to
// 5000 it starts at 1000 and is 5000 - 1000 = 4000 long, so the end frame is not included.
TEST_F(TimelineDropTest, AnEditorsSelectionIsAppendedAsARegionOrTheWholeFile) {
  MakeWaveOf("home/sel.wav", 8820, 2, Sine(400, 8000));
  CAudioSample sample;
  FSRef ref = Ref("home/sel.wav");
  ASSERT_EQ(sample.Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);
  const EventRecord press{mouseDown, 0, 0, Point{100, 100}, 0};
  {
    CSelectionDragTask task(press, Rect{100, 100, 116, 200}, &sample);
    // DoDrag isn't run here: the flavours are put on by hand and the drag is passed straight to
    // the timeline.
    task.AddFlavors(task.GetDragReference());
    ASSERT_TRUE(mTimeline->ItemIsAcceptable(task.GetDragReference(), 1));
    EXPECT_EQ(mTimeline->ReceiveDragItem(task.GetDragReference(), 1), 0);
  }
  ASSERT_EQ(mList.GetTracksCount(), 3u);
  EXPECT_EQ(mList.GetTrackByPlayOrder(3)->GetAudioTrackItemLength(), 8820u);
  CAudioSelection selection(0, 1000, 5000);
  // The selection is set on the sample, not on the drag, so it must be in place before the second
  // task is built.
  ASSERT_EQ(sample.DoSetSelection(&selection, 0), 0);
  {
    CSelectionDragTask task(press, Rect{100, 100, 116, 200}, &sample);
    task.AddFlavors(task.GetDragReference());
    EXPECT_EQ(mTimeline->ReceiveDragItem(task.GetDragReference(), 1), 0);
  }
  ASSERT_EQ(mList.GetTracksCount(), 4u);
  EXPECT_EQ(mList.GetTrackByPlayOrder(4)->GetAudioTrackItemStartFrame(), 1000u);
  EXPECT_EQ(mList.GetTrackByPlayOrder(4)->GetAudioTrackItemLength(), 4000u);
  EXPECT_EQ(mTimeline->GetTrackViews().size(), 4u);
  mList.Lock();  // the regions let go of the sample before it goes
  while (mList.GetTracksCount() > 0) mList.DoRemovePlayListTrack(mList.PlayOrderToTrackID(1), 1);
  mList.Unlock();
  sample.Dispose();
}

TEST_F(TimelineDropTest, ProgramFlavoursAreTakenOnlyAsTokensOfLiveDragsOfThisProcess) {
  CAudioTrackItem* player = mPlayers.front();
  const DragObjectToken token = CDragTokens::Register('RgeD', player);
  DragRef drag = nullptr;
  NewDrag(&drag);
  ASSERT_EQ(CDragTokens::AddToDrag(drag, 1, 'RgeD', token), noErr);
  // A live token is enough to be acceptable; whether there is a region to add shows only when the
  // item is received.
  EXPECT_TRUE(mTimeline->ItemIsAcceptable(drag, 1));
  mRecorder.heard_.clear();
  // No selected region: nothing to add.
  EXPECT_EQ(mTimeline->ReceiveDragItem(drag, 1), SInt32(dragNotAcceptedErr));
  // The drag still carries the same bytes, but the token no longer stands for anything. The result
  // is now kResultRefused, not the dragNotAcceptedErr of a live token with nothing selected.
  CDragTokens::Revoke(token);
  EXPECT_FALSE(mTimeline->ItemIsAcceptable(drag, 1));
  EXPECT_EQ(mTimeline->ReceiveDragItem(drag, 1), SInt32(kResultRefused));
  DisposeDrag(drag);
  // Forged bytes under the program's flavours.
  for (FlavorType flavor : {FlavorType('RgeD'), FlavorType('PtFv'), FlavorType('SSeD')}) {
    NewDrag(&drag);
    // These bytes were never registered, so even 'RgeD', accepted above with its token, is turned
    // down: the flavour alone doesn't count.
    const UInt8 junk[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    AddDragItemFlavor(drag, 1, flavor, junk, sizeof(junk), 0);
    EXPECT_FALSE(mTimeline->ItemIsAcceptable(drag, 1));
    EXPECT_NE(mTimeline->ReceiveDragItem(drag, 1), 0);
    DisposeDrag(drag);
  }
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(mList.GetTracksCount(), 2u);
}

TEST_F(TimelineDropTest, FilesAreOpenedOrConvertedAndNeverAdded) {
  const std::string wave = Path("home/drop.wav");
  MakeWaveOf("home/drop.wav", 4410, 2, Sine(400, 8000));
  const std::string song = Path("home/song.mp3");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // dropped. Its words are no real audio: the song is recognised without its content.
  std::ofstream(song) << "not looked at";
  const std::string text = Path("home/notes.txt");
  std::ofstream(text) << "words";
  EXPECT_EQ(TBTest::DropFiles(mTimeline->GetViewRef(), {wave}), noErr);
  ASSERT_EQ(gAppCommands.size(), 1u);
  EXPECT_EQ(gAppCommands[0].first, 1203);
  EXPECT_EQ(gAppCommands[0].second, wave);
  TBTest::Alert(1);
  TBTest::DropFiles(mTimeline->GetViewRef(), {song});
  ASSERT_EQ(gAppCommands.size(), 2u);
  EXPECT_EQ(gAppCommands[1].first, 12220);
  EXPECT_NE(TBTest::DropFiles(mTimeline->GetViewRef(), {text}), noErr);  // not taken
  EXPECT_EQ(gAppCommands.size(), 2u);
  // The recorder only notes the commands, so a third region could have come only from the timeline
  // itself.
  EXPECT_EQ(mList.GetTracksCount(), 2u);
}

TEST_F(TimelineDropTest, AFileThatVanishedChangesNothing) {
  MakeWaveOf("home/gone.wav", 4410, 2, Sine(400, 8000));
  const std::string gone = Path("home/gone.wav");
  std::remove(gone.c_str());
  // The drop itself fails, before any command goes to the application.
  EXPECT_NE(TBTest::DropFiles(mTimeline->GetViewRef(), {gone}), noErr);
  EXPECT_TRUE(gAppCommands.empty());
  EXPECT_EQ(mList.GetTracksCount(), 2u);
}

}  // namespace
}  // namespace playlist_gui_test
