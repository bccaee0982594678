// The Batch Processor's file table and its three sheets on a real X server (the suite runs under Xvfb with
// TB_COLOR_SCHEME set to light and to dark), into <build>/Screenshots: twelve items of mixed channels and
// rates, three of them selected, in a document window; each sheet filled on a document window; the
// Batch Processor's own window with eight items during a run. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CBatchProcessorDoc.h"
#include "BatchProcessor/CXBatchProcessorCntrlGUI.h"
#include "BatchProcessor/CXBatchProcessorDocWnd.h"
#include "BatchProcessor/CXBPFadeInOutDLG.h"
#include "BatchProcessor/CXBPNormalizeToDLG.h"
#include "BatchProcessor/CXBPOutFilePrmsDLG.h"
#include "BatchProcessor/CXBatchProcessorGUI.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Objects/CCommandHandler.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/DesktopSheetGrab.h"
#include "Support/DesktopShots.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace tph::test {
namespace {

// Handed to TBStartUp by whichever test runs first. They sit at namespace scope because the
// toolbox stays up after that test's fixture is gone, and the argument list ends with a null
// entry.
int sArgc = 1;
char sName[] = "BatchProcessorDesktopTests";
char* sArgv[] = {sName, nullptr};

// Registration happens as the program's statics are initialized, before the tests run. GoogleTest
// takes ownership of the environment, so nothing here deletes it, and the pointer exists only to
// make the call happen.
[[maybe_unused]] const auto* const sHost = ::testing::AddGlobalTestEnvironment(new DesktopHostEnvironment);

// Gives each test a sandboxed home, an engine writing to its out folder and an empty document
// window. The toolbox is started once per process, while everything else is built in SetUp and
// taken down in TearDown.
class BatchViewsDesktop : public FilesSandbox {
protected:
  void SetUp() override {
    // A skip in SetUp prevents the test body from running but not TearDown, which therefore
    // repeats this check before touching anything.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    if (!TBIsStartedUp()) {
      ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
    }
    // The sandbox must exist before Path and Ref are used below.
    FilesSandbox::SetUp();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
    // Install hands back the maker that was active before. TearDown puts it back so that later
    // tests see the process as it was.
    mPreviousMaker = CDSPAudioFileProcessor::Install();
    std::filesystem::create_directories(Path("home/out"));
    mFolder = Ref("home/out");
    mEngine = std::make_unique<CBatchProcessor>();
    ASSERT_EQ(mEngine->Initialize(&mFolder, 0, 4096, 1), 0);
    // The setter goes into a global, which the next line already uses, so the assignment has to
    // come first.
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayClock);
    // A Rect is top, left, bottom, right, so this content area is 400 high and 900 wide, the same
    // size as the frame the table test uses.
    const Rect content{80, 80, 80 + 400, 80 + 900};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &mWindow), noErr);
    SetWindowTitleWithCFString(mWindow, CFSTR("Batch Processor"));
    ShowWindow(mWindow);
  }
  void TearDown() override {
    if (std::getenv("DISPLAY") == nullptr) return;
    // The window goes first because a table inside it holds a plain pointer to the engine. The
    // list is then emptied while both the engine and the samples still exist, and only after that
    // are the samples released.
    if (mWindow != nullptr) DisposeWindow(mWindow);
    if (mEngine) mEngine->DoClearTable(0);
    mEngine.reset();
    for (CAudioSample* sample : mSamples) {
      sample->BroadcastItWillDispose();
      sample->Release(nullptr);
    }
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    tph::SetAudioFileProcessorMaker(mPreviousMaker);
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    FilesSandbox::TearDown();
  }
  // Writes a constant-valued WAVE file, opens it as a sample and adds it to the engine. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  void AddItem(const std::string& inName, UInt16 inChannels, UInt32 inFrames, UInt32 inRate) {
    const std::string path = Path("home/" + inName + ".wav");
    WriteWAVE16(path, std::vector<std::vector<SInt16>>(inChannels, std::vector<SInt16>(inFrames, 10)), inRate);
    auto* sample = new CAudioSample();
    FSRef ref = RefOf(path);
    ASSERT_EQ(sample->Initialize(&ref, 0, 7, 0, 8192, 0, nullptr), 0);
    mSamples.push_back(sample);
    CBatchProcessor::NewItemPrms request{-1, sample, nullptr, nullptr};
    ASSERT_EQ(mEngine->DoCommand(kBPCmd_AddItem, &request), 0);
  }
  // The sheet shown on the window.
  WindowRef ShownSheet() {
    // The front sheet counts only when its parent is this fixture's window. With no sheet, or one
    // belonging to another window, the result is null.
    WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    WindowRef parent = nullptr;
    return sheet != nullptr && GetSheetWindowParent(sheet, &parent) == noErr && parent == mWindow ? sheet : nullptr;
  }
  void ShootSheet(const std::string& inName) {
    // The event loop has to run for the sheet to open and draw before it is grabbed.
    TBDesktopTest::RunFor(0.4);
    WindowRef sheet = ShownSheet();
    ASSERT_NE(sheet, nullptr);
    const QImage image = GrabWithSheet(mWindow, sheet);
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString(DesktopShotPath(inName))));
    HICommandExtended cancel{};
    // The standard Cancel command closes the sheet without accepting its values. If the sheet has
    // no CXWindow nothing is sent, and the last check here reports the sheet still showing.
    cancel.commandID = 'not!';
    if (CXWindow* window = CXWindow::GetCXWindowFromWindowRef(sheet)) window->HandleCommand(cancel);
    TBDesktopTest::RunFor(0.2);
    EXPECT_EQ(ShownSheet(), nullptr);
  }

  FSRef mFolder{};
  std::unique_ptr<CBatchProcessor> mEngine;
  // One reference per sample belongs to the fixture and is released in TearDown, after the engine
  // is gone.
  std::vector<CAudioSample*> mSamples;
  WindowRef mWindow = nullptr;
  // Passed to all three sheets. As a member it outlives the window they are attached to.
  CCommandHandler mHandler;
  tph::AudioFileProcessorMaker mPreviousMaker = nullptr;
};

TEST_F(BatchViewsDesktop, TheFileTableWithTwelveItems) {
  HIViewRef root = nullptr;
  ASSERT_EQ(GetRootControl(mWindow, &root), noErr);
  const CGRect frame = CGRectMake(0, 0, 900, 400);
  HIViewRef view = nullptr;
  CXBatchProcessorGUI* table = nullptr;
  ASSERT_EQ(CXBatchProcessorGUI::Create(&view, &frame, root, &table, nullptr), 0);
  ASSERT_EQ(table->SetManager(mEngine.get()), 0);  // the table hears the adds that follow
  const UInt32 rates[] = {44100, 48000, 22050, 96000};
  // Every third item is mono and the rates repeat every four, so twelve items show each rate once
  // in mono and three...
  for (int i = 0; i < 12; ++i) AddItem("Take " + std::to_string(i + 1), i % 3 == 0 ? 1 : 2, 4410 * UInt32(i + 1), rates[i % 4]);
  for (SInt32 id : {3, 4, 9}) mEngine->DoSelectItem(id, 1);
  // The table counts one row more than there are items: twelve adds give 13.
  ASSERT_EQ(table->GetRowCount(), 13u);
  TBDesktopTest::RunFor(0.4);
  EXPECT_TRUE(TBDesktopTest::SaveWindow(mWindow, DesktopShotPath("BatchProcessorTableDesktop")));
}

// Each ExecuteDialog returns with its sheet still up, so ShootSheet can grab it. ShootSheet also
// closes it, leaving the window free for the next one.
TEST_F(BatchViewsDesktop, TheThreeSheetsFilled) {
  CBatchProcessor::OutFilePrms prms;
  prms.mFileFormat = 2;
  prms.mChannels = 1;
  prms.mMonoSource = 2;
  prms.mBitsPerSample = 24;
  prms.mSampleRate = 48000;
  ASSERT_EQ(CXBPOutFilePrmsDLG::ExecuteDialog(mWindow, &mHandler, &prms), 0);
  ShootSheet("BatchOutputFormatSheetDesktop");
  // Both lengths and both levels differ, so a swapped pair would be visible in the picture.
  ASSERT_EQ(CXBPFadeInOutDLG::ExecuteDialog(mWindow, &mHandler, 2500, 4000, 0.75, 0.25), 0);
  ShootSheet("BatchFadesSheetDesktop");
  ASSERT_EQ(CXBPNormalizeToDLG::ExecuteDialog(mWindow, &mHandler, -3.0), 0);
  ShootSheet("BatchNormalizeSheetDesktop");
}

TEST_F(BatchViewsDesktop, TheWindowWithEightItemsDuringARun) {
  // The poller is a process-wide instance, so one that already exists is reused.
  if (CTimePoller::GetTimePoller() == nullptr) {
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  }
  // The document is given no folder in Initialize; the batch folder is set on the factory
  // beforehand.
  ASSERT_EQ(CAudioFileFactory::SetBatchProcFolderFSRef(&mFolder), 0);
  auto document = std::make_unique<CBatchProcessorDoc>();
  ASSERT_EQ(document->Initialize(nullptr, 4), 0);
  CBatchProcessor* engine = document->GetBatchProcessor();
  const UInt32 rates[] = {44100, 48000, 22050, 96000};
  for (int i = 0; i < 8; ++i) {
    const std::string path = Path("home/Mix " + std::to_string(i + 1) + ".wav");
    // Lengths grow by 4410 frames: the first file lasts 4410 / 44100 = 0.1 s, the eighth 35280 /
    // 96000 = 0.3675 s.
    WriteWAVE16(path, std::vector<std::vector<SInt16>>(i % 3 == 0 ? 1 : 2, std::vector<SInt16>(4410 * (i + 1), 10)),
                rates[i % 4]);
    auto* sample = new CAudioSample();
    FSRef ref = RefOf(path);
    ASSERT_EQ(sample->Initialize(&ref, 0, 7, 0, 8192, 0, nullptr), 0);
    // The fixture releases these samples too, once the document has been destroyed at the end of
    // the test.
    mSamples.push_back(sample);
    CBatchProcessor::NewItemPrms request{-1, sample, nullptr, nullptr};
    ASSERT_EQ(document->DoAddNewTrackByNewItemPrms(&request), 0);
  }
  for (SInt32 id : {2, 5}) engine->DoSelectItem(id, 1);
  for (SInt32 flag : {0, 2, 3}) engine->DoCommand(kBPCmd_SetFunctionOn, &flag);
  // The functions were switched on through the engine rather than the strip's own controls, so the
  // strip is told to reread them.
  document->GetBatchWindow()->GetControlStrip()->UpdateFuncSettings();
  // No processing is started. The look of a run comes from sending the window the status text and
  // a progress value of 0.6 by hand.
  float part = 0.6f;
  engine->BroadcastMessageToGUI(kBPMsg_StatusText, const_cast<void*>(static_cast<const void*>(CFSTR("Processing Mix 5"))),
                                0, true);
  engine->BroadcastMessageToGUI(kBPMsg_Progress, &part, 0, true);
  document->Show();
  TBDesktopTest::RunFor(0.5);
  EXPECT_TRUE(TBDesktopTest::SaveWindow(document->GetBatchWindow()->GetWindowRef(),
                                        DesktopShotPath("BatchProcessorWindowDesktop")));
  // The list is emptied first, then the document goes with its engine and window, and the poller
  // is disposed last, when the document no longer exists.
  engine->DoClearTable(0);
  document.reset();
  CTimePoller::DisposeTimePollerStaticInstance();
}

}  // namespace
}  // namespace tph::test
