// The offline-effect sheets on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to
// light and to dark), into <build>/Screenshots: the normalize sheet that Normalize To… shows on the
// 900 x 640 editor window of a stereo file, and the sheet of the tests' pane over the chorus with its
// program strip, dry/wet slider and transport. Checked for the sheet's size (the pane's width + 250, at
// least 244 high) and place (the top of the parent's content, centred on it), the parts each shows and the
// editor's commands locked while it is up. Skipped without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/SampleTestSupport.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectsPaneTestSupport.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"
#include "GUI/Effects/CXOfflineEffectSheet.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "Support/DesktopSheetGrab.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace effects_test {
namespace {

using TBDesktopTest::RunFor;

int sArgc = 1;
char sName[] = "EffectsDesktopTests";
char* sArgv[] = {sName, nullptr};

// <build>/Screenshots/<name>-<scheme>.png.
std::string Shot(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  std::error_code ignored;
  std::filesystem::create_directories(ScreenshotFolder(), ignored);
  return ScreenshotFolder() + "/" + inName + "-" + suffix + ".png";
}

// The desktop host runs from the first test to the end of the run.
class DesktopHostEnvironment final : public ::testing::Environment {
public:
  void TearDown() override {
    if (TBIsStartedUp()) TBShutDown();
  }
};
[[maybe_unused]] const auto* const sHost = ::testing::AddGlobalTestEnvironment(new DesktopHostEnvironment);

// A handler that notes whether its commands were locked and what it obeyed.
class NotingHandler : public CCommandHandler {
public:
  Boolean ObeyCommand(SInt32 inCommand, void*) override {
    obeyed.push_back(inCommand);
    return true;
  }
  std::vector<SInt32> obeyed;
};

class EffectsDesktopTest : public tph::test::SampleSandbox {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    if (!TBIsStartedUp()) {
      ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
    }
    SampleSandbox::SetUp();
    if (HasFatalFailure()) return;
    UseEffectNibs(Path("nibs"));
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);  // the program's text styles
    CXUndoRedoMgrWnd::InstallAsUndoDrawer();
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
    CreateEffectSingletons();
    if (HasFatalFailure()) return;
    CXEffectPanes::Add({'tsPn', &CXEffectPanes::Create<CXTestPaneGUI>});
    mBeforeMaker = CAudioFileEditorDoc::SetOfflineEffectMaker(&mMaker);
    mBeforeSheet = CAudioFileEditorDoc::SetOfflineEffectSheet(&mSheetSeam);
  }
  void TearDown() override {
    if (std::getenv("DISPLAY") == nullptr) return;
    CAudioFileEditorDoc::SetOfflineEffectMaker(mBeforeMaker);
    CAudioFileEditorDoc::SetOfflineEffectSheet(mBeforeSheet);
    CXEffectPanes::Remove('tsPn');
    DisposeEffectSingletons();
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    TBSetNibRoot("");
    SampleSandbox::TearDown();
  }

  // The sheet shown on the parent (null when none).
  static CXOffLineEfxPlugDLG* SheetOn(WindowRef inParent) {
    WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    WindowRef parent = nullptr;
    if (sheet == nullptr || GetSheetWindowParent(sheet, &parent) != noErr || parent != inParent) return nullptr;
    return dynamic_cast<CXOffLineEfxPlugDLG*>(CXWindow::GetCXWindowFromWindowRef(sheet));
  }
  // The sheet's size and place on the parent, its screenshot saved.
  static void ShootAndCheck(WindowRef inParent, CXOffLineEfxPlugDLG& inSheet, const std::string& inName,
                            int inPaneWidth, int inPaneHeight) {
    QRect place;
    const QImage shot = tph::test::GrabWithSheet(inParent, inSheet.GetWindowRef(), &place);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(Shot(inName)), "PNG"));
    EXPECT_EQ(place.width(), inPaneWidth + 250);
    EXPECT_EQ(place.height(), std::max(inPaneHeight, 244));
    Rect widths{};
    GetWindowStructureWidths(inParent, &widths);
    Rect content{};
    GetWindowBounds(inParent, kWindowContentRgn, &content);
    EXPECT_EQ(place.top(), widths.top) << "at the top of the parent's content";
    EXPECT_NEAR(place.left() - widths.left, ((content.right - content.left) - place.width()) / 2, 1) << "centred";
  }
  static bool Visible(const CXWindow& inWindow, OSType inSignature, SInt32 inID) {
    ControlRef control = inWindow.FindControlByID(inSignature, inID);
    return control != nullptr && IsControlVisible(control);
  }

  CAudioManager mBus;
  CXOfflineEffectMaker mMaker;
  CXOfflineEffectSheet mSheetSeam;
  COfflineEffectMaker* mBeforeMaker = nullptr;
  COfflineEffectSheet* mBeforeSheet = nullptr;
};

TEST_F(EffectsDesktopTest, TheNormalizeSheetOnTheEditorWindowOfAStereoFile) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(69200));
  for (size_t i = 0; i < channels[0].size(); ++i) {
    channels[0][i] = SInt16(14000 * std::sin(double(i) / 70.0));
    channels[1][i] = SInt16(8000 * std::sin(double(i) / 45.0));
  }
  FSRef file = tph::test::RefOf(Wave("stereo.wav", channels));
  CAudioFileEditorDoc doc;
  ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
  doc.Show();
  RunFor(0.2);
  Rect content{};
  ASSERT_EQ(GetWindowBounds(doc.GetWindow(), kWindowContentRgn, &content), noErr);
  EXPECT_EQ(content.right - content.left, 900);
  EXPECT_EQ(content.bottom - content.top, 640);
  CAudioSelection all(2, 0, 69200);
  PlayerSelectionParams params{&all, 0};
  doc.GetAudioSample()->DoCommand(kPlayerCmd_SetSelection, &params);
  ASSERT_TRUE(doc.ObeyCommand(2029, nullptr));
  RunFor(0.4);
  CXOffLineEfxPlugDLG* sheet = SheetOn(doc.GetWindow());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->IsBuilt());
  EXPECT_TRUE(doc.AreCmdsLocked()) << "the editor's commands are locked while the sheet is up";
  auto* pane = dynamic_cast<CXEfxNormalizeToGUI*>(sheet->GetAudioEffectGUI());
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(Visible(*sheet, kCXOffLineEfxProgramsSignature, kCXOffLineEfxPrograms));
  EXPECT_FALSE(Visible(*sheet, kCXOffLineEfxBalanceSignature, kCXOffLineEfxBalanceSlider));
  EXPECT_TRUE(Visible(*sheet, kCXOffLineEfxTransportSignature, kCXOffLineEfxTransport));
  CGSize size{};
  pane->GetFrameSize(size);
  ShootAndCheck(doc.GetWindow(), *sheet, "EffectsNormalizeSheetDesktop", int(size.width), int(size.height));
  sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
  RunFor(0.1);
  EXPECT_EQ(SheetOn(doc.GetWindow()), nullptr);
  EXPECT_FALSE(doc.AreCmdsLocked());
}

TEST_F(EffectsDesktopTest, TheTestPanesSheetWithItsProgramStripDryWetSliderAndTransport) {
  const Rect content{60, 80, 60 + 640, 80 + 900};
  WindowRef parent = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &parent), noErr);
  SetWindowTitleWithCFString(parent, CFSTR("stereo.wav"));
  ShowWindow(parent);
  RunFor(0.1);
  auto* chorus = new CEfxChorus();
  ASSERT_EQ(chorus->Initialize(44100, -1), 0);
  auto* previewer = new CAEPreviewer();
  {
    RunMessage message(chorus, 0, 4000);
    NotingHandler handler;
    CXViewNibInfoID pane{'tsPn', 3, CFSTR("Chorus Pane"), CFSTR("EffectsTests")};
    ASSERT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(parent, &handler, &pane, chorus, previewer, 1, 1, &message.message), 0);
    RunFor(0.4);
    CXOffLineEfxPlugDLG* sheet = SheetOn(parent);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsBuilt());
    EXPECT_TRUE(handler.AreCmdsLocked());
    for (const auto& [signature, id] : {std::pair{OSType(kCXOffLineEfxProgramsSignature), SInt32(kCXOffLineEfxPrograms)},
                                        std::pair{OSType(kCXOffLineEfxBalanceSignature), SInt32(kCXOffLineEfxBalanceSlider)},
                                        std::pair{OSType(kCXOffLineEfxTransportSignature), SInt32(kCXOffLineEfxTransport)}})
      EXPECT_TRUE(Visible(*sheet, signature, id)) << id;
    ShootAndCheck(parent, *sheet, "EffectsTestPaneSheetDesktop", 320, 200);
    sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
    RunFor(0.1);
    EXPECT_EQ(SheetOn(parent), nullptr);
    EXPECT_TRUE(handler.obeyed.empty());
  }
  previewer->Release(nullptr);
  chorus->Release(nullptr);
  DisposeWindow(parent);
}

}  // namespace
}  // namespace effects_test
