// The Batch Processor with real editor documents: a document's file added as the document asks, the
// document asked to close answered Hide (it hides and the list stays) or Close (its items leave), and a
// run that leaves the document's file, its sample and its undo history as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CBatchProcessorDoc.h"
#include "BatchProcessor/CBatchProcessorItem.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/EditorDocTestSupport.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

class BatchEditorDocuments : public editor_test::EditorDocTest {
protected:
  void SetUp() override {
    EditorDocTest::SetUp();
    if (HasFatalFailure()) return;
    mPreviousMaker = CDSPAudioFileProcessor::Install();
    const std::string path = Path("doc.wav");
    tph::test::WriteWAVE16(path, std::vector<std::vector<SInt16>>(2, std::vector<SInt16>(4410, 1000)), 44100);
    mFile = tph::test::RefOf(path);
    ::mkdir(Path("out").c_str(), 0755);
    FSRef out = tph::test::RefOf(Path("out"));
    mEngine = std::make_unique<CBatchProcessor>();
    ASSERT_EQ(mEngine->Initialize(&out, 0, 4096, 1), 0);
  }
  void TearDown() override {
    if (mEngine) mEngine->DoClearTable(0);
    mEngine.reset();
    tph::SetAudioFileProcessorMaker(mPreviousMaker);
    EditorDocTest::TearDown();
  }
  // The document's whole file into the list, as the document hands it to the application.
  void AddDocument(CAudioFileEditorDoc& inDoc) {
    BatchProcessorNewItemPrms request;
    ASSERT_EQ(inDoc.PrepareAddTrkToBatchProcessor(&request, nullptr), 0);
    ASSERT_EQ(mEngine->DoCommand(kBPCmd_AddItem, &request), 0);
    ASSERT_NE(request.mItem, nullptr);
  }

  FSRef mFile{};
  std::unique_ptr<CBatchProcessor> mEngine;
  tph::AudioFileProcessorMaker mPreviousMaker = nullptr;
};

TEST_F(BatchEditorDocuments, HideKeepsTheListAndTheDocumentCloseRemovesItsItems) {
  auto* doc = new CAudioFileEditorDoc();
  ASSERT_EQ(doc->Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  doc->Show();
  AddDocument(*doc);
  AddDocument(*doc);
  ASSERT_EQ(mEngine->GetTracksCount(), 2u);

  TBTest::Alert(2);  // Hide
  EXPECT_FALSE(doc->AskPermissionToClose(false));
  EXPECT_FALSE(doc->IsDocWndVisible());
  EXPECT_EQ(mEngine->GetTracksCount(), 2u);

  TBTest::Alert(1);  // Close
  const size_t alerts = TBTest::AlertLog().size();
  EXPECT_TRUE(doc->AskPermissionToClose(false));
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);  // once for both items
  EXPECT_EQ(mEngine->GetTracksCount(), 0u);
  delete doc;
}

TEST_F(BatchEditorDocuments, ARunLeavesTheDocumentItsFileAndItsHistoryAsTheyWere) {
  const std::string path = Path("doc.wav");
  const std::string before = tph::test::SandboxHome::ReadFile(path);
  CAudioFileEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  AddDocument(doc);
  CBatchProcessor::OutFilePrms out{2, -1, 1, 16, 0, {}, 48000, 4};
  mEngine->DoCommand(kBPCmd_SetFileFormat, &out);
  for (SInt32 flag : {kBPFuncDCOffset, kBPFuncNormalize}) mEngine->DoCommand(kBPCmd_SetFunctionOn, &flag);
  CUndoRedoManager* history = doc.GetUndoRedoManager();
  const UInt32 steps = history != nullptr ? history->CountUndoRedoActions() : 0;
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_ProcessAll, nullptr), 0);
  EXPECT_FALSE(tph::test::SandboxHome::ReadFile(Path("out/doc.wav")).empty());
  EXPECT_EQ(tph::test::SandboxHome::ReadFile(path), before);
  EXPECT_FALSE(doc.GetAudioSample()->IsAudioFileDirty());
  EXPECT_EQ(history != nullptr ? history->CountUndoRedoActions() : 0, steps);
  mEngine->DoClearTable(0);
}

TEST_F(BatchEditorDocuments, EditingAnItemBringsItsEditorForwardShowingItsRange) {
  if (CTimePoller::GetTimePoller() == nullptr) {
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  }
  ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
  FSRef out = tph::test::RefOf(Path("out"));
  ASSERT_EQ(CAudioFileFactory::SetBatchProcFolderFSRef(&out), 0);
  auto batch = std::make_unique<CBatchProcessorDoc>();
  ASSERT_EQ(batch->Initialize(nullptr, 2), 0);
  auto* doc = new CAudioFileEditorDoc();
  ASSERT_EQ(doc->Initialize(&mFile, &mBus, 2, 0, nullptr), noErr);
  doc->Hide();
  auto* selection = new CAudioSelection(1, 1000, 3000);
  BatchProcessorNewItemPrms request;
  ASSERT_EQ(doc->PrepareAddTrkToBatchProcessor(&request, selection), 0);
  ASSERT_EQ(batch->DoAddNewTrackByNewItemPrms(&request), 0);
  selection->Release(nullptr);
  ASSERT_EQ(batch->GetTracksCount(), 1u);
  // with nothing selected, 1668 does nothing
  batch->ObeyCommand(kBPDocCmd_EditItem, nullptr);
  EXPECT_FALSE(doc->IsDocWndVisible());
  // the button edits the first selected item: its editor in front, showing the item's range and channel
  SInt32 first = 1;
  batch->GetBatchProcessor()->DoCommand(kBPCmd_SelectItem, &first);
  batch->ListenToMessageFromController(kBPDocBtn_EditItem, nullptr);
  EXPECT_TRUE(doc->IsDocWndVisible());
  CAudioSelection* shown = doc->GetAudioSample()->GetAudioSelection();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetStart(), 1000u);
  EXPECT_EQ(shown->GetEnd(), 3000u);
  EXPECT_EQ(shown->GetChannel(), 1);
  shown->Release(nullptr);  // a copy
  // a place given: that item; a place without an item refused ("nilP"), nothing changes
  SInt32 missing = 5;
  EXPECT_TRUE(batch->ObeyCommand(kBPDocCmd_EditItem, &missing));
  EXPECT_EQ(batch->DoEditItemWaveform(5), err_NilPointer);
  batch->GetBatchProcessor()->DoClearTable(0);
  batch.reset();
  delete doc;
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  CTimePoller::DisposeTimePollerStaticInstance();
}

}  // namespace
