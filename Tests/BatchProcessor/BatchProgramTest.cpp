// The Batch Processor as the program starts it (the application's start-up with the real editor and Batch
// Processor makers, the null audio device): Batch > "Add Audio Files…" opens three files as hidden editor
// documents and items; an open editor's "Add Selection" adds its selection; the destination chosen in its
// sheet, normalize and the output format confirmed in theirs; "Run All" writes the files, the bar moving
// and the status following, the sources untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/TessaphonAppFixture.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "BatchProcessor/CBatchProcessorDoc.h"
#include "BatchProcessor/CBatchProcessorItem.h"
#include "BatchProcessor/CXBatchProcessorCntrlGUI.h"
#include "BatchProcessor/CXBatchProcessorDocWnd.h"
#include "BatchTestSupport.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Projects/CProjectManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {
namespace {

class BatchProgramTest : public CTessaphonAppTest {
protected:
  void SetUp() override {
    CTessaphonAppTest::SetUp();
    CAppSeams::Reset();
    CAudioFileEditorDoc::InstallAsEditorMaker();
    CBatchProcessorDoc::InstallAsBatchProcessorMaker();
    mPreviousMaker = CDSPAudioFileProcessor::Install();
    RegisterIntEffectCreators();
    CEffectSlotHost::Install();
    mApplication = std::make_unique<StepApp>();
    ASSERT_EQ(mApplication->PreInitialize(), 0);
    ASSERT_EQ(mApplication->InitApplication(), 0);
    for (CDocument* document : Documents())
      if (auto* batch = dynamic_cast<CBatchProcessorDoc*>(document)) mBatch = batch;
    ASSERT_NE(mBatch, nullptr) << "start-up made the Batch Processor";
    std::filesystem::create_directories(Path("media"));
    std::filesystem::create_directories(Path("dest"));
  }
  void TearDown() override {
    mGUI.SetManager(nullptr);
    // the list lets go of the editors, which go before the application (a quit would close them)
    if (mBatch != nullptr) mBatch->GetBatchProcessor()->DoClearTable(0);
    for (CDocument* document : Documents())
      if (dynamic_cast<CAudioFileEditorDoc*>(document) != nullptr) delete document;
    mApplication.reset();
    tph::SetAudioFileProcessorMaker(mPreviousMaker);
    CAudioEffectHost::Install(nullptr);
    CAudioEffectCreators::Clear();
    CAppSeams::Reset();
    CTessaphonAppTest::TearDown();
  }
  static std::vector<CDocument*> Documents() {
    std::vector<CDocument*> documents;
    const auto& list = CDocument::GetDocumentList();
    for (ArrayIndexT i = 1; i <= ArrayIndexT(list.GetCount()); ++i) {
      CDocument* document = nullptr;
      if (list.FetchItemAt(i, document)) documents.push_back(document);
    }
    return documents;
  }
  static CAudioFileEditorDoc* EditorOf(const std::string& inPath) {
    FSRef file = RefOf(inPath);
    return dynamic_cast<CAudioFileEditorDoc*>(CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(&file));
  }
  std::string Media(const std::string& inName) {
    const std::string path = Path("media/" + inName);
    std::vector<SInt16> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = SInt16((i % 100) * 80 - 4000);
    WriteWAVE16(path, {tone, tone}, 44100);
    return path;
  }
  // The sheet on the Batch Processor window confirmed.
  void ConfirmSheet() {
    TBTest::RunUntilIdle();
    WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    ASSERT_NE(sheet, nullptr);
    HICommandExtended ok{};
    ok.commandID = 'ok  ';
    CXWindow* window = CXWindow::GetCXWindowFromWindowRef(sheet);
    ASSERT_NE(window, nullptr);
    window->HandleCommand(ok);
    TBTest::RunUntilIdle();
  }

  std::unique_ptr<StepApp> mApplication;
  CBatchProcessorDoc* mBatch = nullptr;
  BatchGUI mGUI;
  tph::AudioFileProcessorMaker mPreviousMaker = nullptr;
};

TEST_F(BatchProgramTest, FilesAddedThroughTheMenusRunIntoTheChosenFolder) {
  CBatchProcessor* engine = mBatch->GetBatchProcessor();
  mGUI.engine = engine;
  mGUI.SetManager(engine);
  const std::vector<std::string> files = {Media("one.wav"), Media("two.wav"), Media("three.wav")};
  std::vector<std::string> before;
  for (const std::string& file : files) before.push_back(SandboxHome::ReadFile(file));

  // Batch > Add Audio Files…: three hidden editor documents, three items
  TBTest::Nav().Open(files);
  EXPECT_EQ(CXApplication::ProcessCommandByApp(1655, nullptr), 0);
  TBTest::RunUntilIdle();
  ASSERT_EQ(engine->GetTracksCount(), 3u);
  for (const std::string& file : files) {
    CAudioFileEditorDoc* editor = EditorOf(file);
    ASSERT_NE(editor, nullptr) << file;
    EXPECT_FALSE(editor->IsDocWndVisible()) << file;
  }

  // an open editor's Add Selection
  const std::string shown = Media("four.wav");
  FSRef four = RefOf(shown);
  ASSERT_EQ(mApplication->OpenDocument(&four), 0);
  CAudioFileEditorDoc* editor = EditorOf(shown);
  ASSERT_NE(editor, nullptr);
  auto* range = new CAudioSelection(2, 1000, 5000);
  editor->ObeyCommand(2039, range);
  range->Release(nullptr);
  editor->ObeyCommand(1652, nullptr);
  ASSERT_EQ(engine->GetTracksCount(), 4u);
  EXPECT_EQ(engine->GetItemStart(4), 1000u);
  EXPECT_EQ(engine->GetItemEnd(4), 5000u);

  // the destination in its sheet, normalize and the output format confirmed in theirs
  TBTest::Nav().Choose(Path("dest"));
  mBatch->ListenToMessageFromController(kBPDocBtn_DestinationFolder, nullptr);
  TBTest::RunUntilIdle();
  CXBatchProcessorCntrlGUI* strip = mBatch->GetBatchWindow()->GetControlStrip();
  SInt32 on = 1;
  strip->ListenToMessageFromController(2103, &on);  // the normalize switch
  strip->ListenToMessageFromController(2153, &on);
  ConfirmSheet();
  strip->ListenToMessageFromController(4100, &on);
  ConfirmSheet();
  EXPECT_EQ(mGUI.Count(kBPCmd_SetNormalizeTo), 1u);
  EXPECT_EQ(mGUI.Count(kBPCmd_SetFileFormat), 1u);

  // Run All: the files in the folder, the bar moving, the status following
  mGUI.heard.clear();
  strip->ListenToMessageFromController(4200, &on);
  EXPECT_EQ(engine->GetProcessingState(), 0);
  for (const char* name : {"one.wav", "two.wav", "three.wav", "four.wav"})
    EXPECT_FALSE(SandboxHome::ReadFile(Path(std::string("dest/") + name)).empty()) << name;
  EXPECT_EQ(ReadWave(SandboxHome::ReadFile(Path("dest/four.wav"))).Frames(), 4000u);
  ASSERT_GE(mGUI.progress.size(), 2u);
  EXPECT_LE(mGUI.progress.front(), mGUI.progress.back());
  EXPECT_GT(mGUI.Count(kBPMsg_StatusText), 0u);
  EXPECT_EQ(strip->GetProgressBar()->GetValue(), SInt32(std::lround(mGUI.progress.back() * 1000)));
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(SandboxHome::ReadFile(files[i]), before[i]) << files[i];
}

// The Batch Processor's chunk of a project file: a built-in delay in its chain, with a setting of its own,
// saved in the project and opened again after the chain was emptied; the delay, its setting, the gains and
// the on state come back, the list does not.
TEST_F(BatchProgramTest, AProjectBringsBackTheChainWithItsSettingsButNotTheList) {
  CBatchProcessor* engine = mBatch->GetBatchProcessor();
  CAudioSendsMgr* chain = engine->GetAudioSendsManager();
  ASSERT_NE(chain, nullptr);
  CAudioEffectControl* slot = chain->GetAudioEffectControl(1);
  ASSERT_NE(slot, nullptr);
  CAudioEffectControl::NewEffectMsg delay{kAudioEffectTypeIntEffect, 17};
  ASSERT_EQ(slot->DoCommand(kAudioEffectCtrlCmd_NewEffect, &delay), 0);
  auto* effect = dynamic_cast<CAudioEffect*>(slot->GetAudioEffect());
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->DoSetParameterValue(2, 0.5f), 0);  // its left output gain
  CAudioGenerator::SetGainMsg gain{0.25f};
  engine->DoCommand(kAudioGenCmd_SetRightGain, &gain);
  TBTest::Nav().Open({Media("one.wav")});
  EXPECT_EQ(CXApplication::ProcessCommandByApp(1655, nullptr), 0);
  TBTest::RunUntilIdle();
  ASSERT_EQ(engine->GetTracksCount(), 1u);

  CProjectManager* project = CProjectManager::GetProjectManager();
  ASSERT_NE(project, nullptr);
  const std::string path = Path("media/session.prj");
  CFURLRef url = URLOfPath(path);
  ASSERT_EQ(project->DoSaveAs(url, false), 0);
  CFRelease(url);

  // the chain emptied and the gain changed; the project opened again
  ASSERT_EQ(slot->DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr), 0);
  ASSERT_EQ(slot->GetAudioEffect(), nullptr);
  gain.gain = 1.0f;
  engine->DoCommand(kAudioGenCmd_SetRightGain, &gain);
  FSRef file = RefOf(path);
  ASSERT_EQ(project->DoCommand(kProjectCmd_OpenFile, &file), 0);
  TBTest::RunUntilIdle();

  CAudioEffectControl* back = engine->GetAudioSendsManager()->GetAudioEffectControl(1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAudioEffectType(), kAudioEffectTypeIntEffect);
  auto* reopened = dynamic_cast<CAudioEffect*>(back->GetAudioEffect());
  ASSERT_NE(reopened, nullptr) << "the delay is back in its slot";
  EXPECT_FLOAT_EQ(reopened->GetParameterValue(2), 0.5f);
  EXPECT_EQ(engine->GetChannelGain(1), 0.25f);
  EXPECT_TRUE(engine->IsAudioGeneratorOn());
  EXPECT_EQ(engine->GetTracksCount(), 0u) << "the project's load empties the list and keeps it empty";
}

// A preset saved by the program's Batch Processor, with its default settings and its own chain, loads back.
TEST_F(BatchProgramTest, APresetOfTheDefaultSettingsLoadsBack) {
  CBatchProcessor* engine = mBatch->GetBatchProcessor();
  CBatchProcessor::OutFilePrms aiff;
  engine->GetFileFormat(&aiff);
  aiff.mFileFormat = 1;
  ASSERT_EQ(engine->DoCommand(kBPCmd_SetFileFormat, &aiff), 0);
  const std::string path = Path("media/defaults.bpc");
  CFURLRef url = URLOfPath(path);
  ASSERT_EQ(mBatch->DoSavePreset(url, false), 0);
  aiff.mFileFormat = 2;
  ASSERT_EQ(engine->DoCommand(kBPCmd_SetFileFormat, &aiff), 0);
  EXPECT_EQ(mBatch->DoLoadPreset(url), 0);
  CBatchProcessor::OutFilePrms back;
  engine->GetFileFormat(&back);
  EXPECT_EQ(back.mFileFormat, 1);
  CFRelease(url);
}

}  // namespace
}  // namespace tph::test
