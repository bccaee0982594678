// The PlayList as the program starts it (the application's start-up with the real editor, PlayList document
// and PlayList window makers, the null audio device): a file opened in an editor is added whole by the
// editor's PlayList > Add Whole File (1701) chosen from the menu bar, the window showing one row, one track
// view and one CD track; the editor's selection dragged onto the window's timeline is added as a second
// region of exactly the selection's range.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Drags/CSelectionDragTask.h"
#include "Application/TessaphonAppFixture.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "PlayList/CAppPlayListDoc.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListDoc.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "PlayList/GUI/CXPlayListDocWnd.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "PlayList/GUI/CXPlayListWaveEditorView.h"
#include "PlayList/GUI/CXPlayListWindows.h"
#include "Support/AudioFileHandleSupport.h"

namespace tph::test {
namespace {

class PlayListProgramTest : public CTessaphonAppTest {
protected:
  void SetUp() override {
    CTessaphonAppTest::SetUp();
    CAppSeams::Reset();
    CAudioFileEditorDoc::InstallAsEditorMaker();
    InstallPlayListDocument();
    InstallPlayListWindows();
    mApplication = std::make_unique<StepApp>();
    ASSERT_EQ(mApplication->PreInitialize(), 0);
    ASSERT_EQ(mApplication->InitApplication(), 0);
    auto* shell = dynamic_cast<CAppPlayListDoc*>(mApplication->GetPlayList());
    ASSERT_NE(shell, nullptr) << "start-up made the PlayList";
    mDocument = shell->GetPlayListDoc();
    ASSERT_NE(mDocument, nullptr);
    mPlayList = mDocument->GetPlayList();
    ASSERT_NE(mPlayList, nullptr);
  }
  void TearDown() override {
    // The regions let go of the editors' samples, and the editors go, before the application.
    if (mPlayList != nullptr) {
      mPlayList->Lock();
      while (mPlayList->GetTracksCount() > 0) mPlayList->DoRemovePlayListTrack(mPlayList->PlayOrderToTrackID(1), 1);
      mPlayList->Unlock();
    }
    std::vector<CDocument*> editors;
    const auto& list = CDocument::GetDocumentList();
    for (ArrayIndexT i = 1; i <= ArrayIndexT(list.GetCount()); ++i) {
      CDocument* document = nullptr;
      if (list.FetchItemAt(i, document) && dynamic_cast<CAudioFileEditorDoc*>(document) != nullptr)
        editors.push_back(document);
    }
    for (CDocument* editor : editors) delete editor;
    mApplication.reset();
    CAppSeams::Reset();
    CTessaphonAppTest::TearDown();
  }
  // The file of a 440-Hz stereo tone, opened in an editor document whose window is shown and in front.
  CAudioFileEditorDoc* OpenEditor(const std::string& inName, size_t inFrames) {
    const std::string path = Path(inName);
    std::vector<SInt16> tone(inFrames);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = SInt16((i % 100) * 80 - 4000);
    WriteWAVE16(path, {tone, tone}, 44100);
    FSRef file = RefOf(path);
    if (mApplication->OpenDocument(&file) != 0) return nullptr;
    TBTest::RunUntilIdle();
    auto* editor = dynamic_cast<CAudioFileEditorDoc*>(CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(&file));
    if (editor != nullptr && editor->GetWindow() != nullptr) SelectWindow(editor->GetWindow());
    return editor;
  }
  CXPlayListDocWnd* Window() const { return dynamic_cast<CXPlayListDocWnd*>(mDocument->GetDocWindow()); }

  std::unique_ptr<StepApp> mApplication;
  CPlayListDoc* mDocument = nullptr;
  CPlayList* mPlayList = nullptr;
};

TEST_F(PlayListProgramTest, AnEditorsWholeFileAndItsSelectionDroppedOnTheTimelineBecomeRegions) {
  CAudioFileEditorDoc* editor = OpenEditor("song.wav", 22050);
  ASSERT_NE(editor, nullptr);

  // PlayList > Add Whole File from the editor's window.
  ASSERT_TRUE(TBTest::ChooseMenuCommand(1701));
  TBTest::RunUntilIdle();
  CXPlayListDocWnd* window = Window();
  ASSERT_NE(window, nullptr) << "the PlayList's window was made";
  EXPECT_TRUE(IsWindowVisible(window->GetWindowRef()));
  ASSERT_EQ(mPlayList->GetTracksCount(), 1u);
  EXPECT_EQ(mPlayList->GetTrackByPlayOrder(1)->GetAudioTrackItemStartFrame(), 0u);
  EXPECT_EQ(mPlayList->GetTrackByPlayOrder(1)->GetAudioTrackItemLength(), 22050u);
  EXPECT_EQ(window->GetRegionsTable()->CountStorageRows(), 2u) << "the header and one row";
  CXPLWaveformScrollingGUI* timeline = window->GetEditor()->GetScrollingView();
  EXPECT_EQ(timeline->GetTrackViews().size(), 1u);
  EXPECT_EQ(mPlayList->GetCDTracksCount(), 1u);

  // The editor's selection, dragged as its waveform drags it, dropped on the timeline past the region.
  auto* range = new CAudioSelection(2, 1000, 5000);
  editor->ObeyCommand(2039, range);
  range->Release(nullptr);
  CAudioSelection* set = editor->GetAudioSample()->GetAudioSelection();  // a copy
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetStart(), 1000u);
  set->Release(nullptr);
  const EventRecord press{mouseDown, 0, 0, Point{100, 100}, 0};
  {
    CSelectionDragTask task(press, Rect{100, 100, 116, 200}, editor->GetAudioSample());
    HIRect bounds{};
    HIViewGetBounds(timeline->GetViewRef(), &bounds);
    TBTest::Drop(timeline->GetViewRef(), HIPoint{bounds.size.width - 10, bounds.size.height / 2});
    EXPECT_EQ(task.DoDrag(), 0);
  }
  TBTest::RunUntilIdle();
  ASSERT_EQ(mPlayList->GetTracksCount(), 2u);
  CPlayListTrack* added = mPlayList->GetTrackByPlayOrder(2);
  EXPECT_EQ(added->GetAudioTrackItemStartFrame(), 1000u);
  EXPECT_EQ(added->GetAudioTrackItemLength(), 4000u);
  EXPECT_EQ(timeline->GetTrackViews().size(), 2u);
  EXPECT_EQ(window->GetRegionsTable()->CountStorageRows(), 3u);
}

}  // namespace
}  // namespace tph::test
