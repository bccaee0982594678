// The offline-effect sheets on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to
// light and to dark), into <build>/Screenshots: the normalize sheet that Normalize To… shows on the
// 900 x 640 editor window of a stereo file, the sheets of the six fade and mix panes on it (with the fade
// shape menu open), the X-Fade Loop, Repeat and X-Fade replace sheets, the sheet of the tests' pane over the
// chorus with its program strip, dry/wet slider and transport, the cross-fade paste sheet with its pane
// (and its shape menu open), the pitch change and frequency shifting sheets, and the time stretcher's sheet
// before and after its tempo dialog, and the dialog over it, and the delay family's one-channel panes on
// the editor window of a mono file. Checked for the sheet's size (the pane's width + 250, at
// least 244 high) and place (the top of the parent's content, centred on it), the parts each shows and the
// editor's commands locked while it is up. Skipped without a display.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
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
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "Editor/Sheets/CXBpmDLG.h"
#include "Effects/DSP/CEfxChorus.h"
// the delay family's effects and panes
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "GUI/Effects/CXEfxChorusGUI.h"
#include "GUI/Effects/CXEfxDelayWFbkGUI.h"
#include "GUI/Effects/CXEfxMultiTapDelayWFbkGUI.h"
// (end of the delay family's)
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxPitchChanger.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "Effects/DSP/DriverBlock.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "Effects/DSP/DriverBlock.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectsPaneTestSupport.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXEfxFadeInOutGUI.h"
#include "GUI/Effects/CXEfxInOutGainGUI.h"
#include "GUI/Effects/CXEfxMixGUI.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Effects/CXEfxPitchChangerGUI.h"
#include "GUI/Effects/CXEfxRTFreqShifterGUI.h"
#include "GUI/Effects/CXEfxRTTimeStretcherGUI.h"
#include "GUI/Effects/CXEfxSingleFadeGUI.h"
#include "GUI/Effects/CXEfxXFadeGUI.h"
#include "GUI/Effects/CXEfxXFadeLoopGUI.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"
#include "GUI/Effects/CXOfflineEffectSheet.h"
#include "GUI/Effects/XPastePane.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "Support/DesktopSheetGrab.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace effects_test {
namespace {

using TBDesktopTest::RunFor;

// These are static because Qt needs the arguments of its application object to stay valid as long
// as that object lives, and the host runs on past the test that started it.
int sArgc = 1;
char sName[] = "EffectsDesktopTests";
char* sArgv[] = {sName, nullptr};

// <build>/Screenshots/<name>-<scheme>.png.
std::string Shot(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  // A variable that is unset and one that is set but empty both give "default"; with "dark", the
  // name "X" ends in "X-dark.png".
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  // An error in making the folder is not looked at here. If the folder is really missing, saving
  // the image returns false and the test reports it there.
  std::error_code ignored;
  std::filesystem::create_directories(ScreenshotFolder(), ignored);
  return ScreenshotFolder() + "/" + inName + "-" + suffix + ".png";
}

// The desktop host runs from the first test to the end of the run.
class DesktopHostEnvironment final : public ::testing::Environment {
public:
  void TearDown() override {
    // When every test was skipped for want of a display, the host was never started and there is
    // nothing to shut down.
    if (TBIsStartedUp()) TBShutDown();
  }
};
// Registered while the program's statics are set up, which is before the tests run. GoogleTest
// takes ownership of the environment and deletes it, so it must not be deleted here.
[[maybe_unused]] const auto* const sHost = ::testing::AddGlobalTestEnvironment(new DesktopHostEnvironment);

// A handler that notes whether its commands were locked and what it obeyed.
class NotingHandler : public CCommandHandler {
public:
  // Claims every command as handled without doing anything, so a test can see what a sheet sent
  // without an effect being run. An empty list after a cancel shows that nothing was sent.
  Boolean ObeyCommand(SInt32 inCommand, void*) override {
    obeyed.push_back(inCommand);
    return true;
  }
  std::vector<SInt32> obeyed;
};

class EffectsDesktopTest : public tph::test::SampleSandbox {
protected:
  void SetUp() override {
    // The skip leaves SetUp at once, but GoogleTest still calls TearDown, which is why that method
    // makes the same check before it undoes anything.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    if (!TBIsStartedUp()) {
      ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
    }
    SampleSandbox::SetUp();
    // An ASSERT inside a called function ends that function alone, so a failure there has to be
    // asked for here before the set-up goes on.
    if (HasFatalFailure()) return;
    UseEffectNibs(Path("nibs"));
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);  // the program's text styles
    CXUndoRedoMgrWnd::InstallAsUndoDrawer();
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
    CreateEffectSingletons();
    if (HasFatalFailure()) return;
    CXEffectPanes::Add({'tsPn', &CXEffectPanes::Create<CXTestPaneGUI>});
    // The setters return what was installed before, and TearDown puts it back. The new objects are
    // members of this fixture, so the document class would keep dangling pointers if they stayed
    // installed after the test.
    mBeforeMaker = CAudioFileEditorDoc::SetOfflineEffectMaker(&mMaker);
    mBeforeSheet = CAudioFileEditorDoc::SetOfflineEffectSheet(&mSheetSeam);
  }
  void TearDown() override {
    if (std::getenv("DISPLAY") == nullptr) return;
    // The hooks go back first, while the objects they point to and the singletons are still there.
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
    // Looks only at the front visible sheet and then compares its parent, so a sheet that stands
    // on another window counts as none. After a cancel the tests expect null here, which shows
    // that the sheet has closed.
    WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    WindowRef parent = nullptr;
    if (sheet == nullptr || GetSheetWindowParent(sheet, &parent) != noErr || parent != inParent) return nullptr;
    return dynamic_cast<CXOffLineEfxPlugDLG*>(CXWindow::GetCXWindowFromWindowRef(sheet));
  }
  // The sheet's size and place on the parent, its screenshot saved.
  static void ShootAndCheck(WindowRef inParent, CXOffLineEfxPlugDLG& inSheet, const std::string& inName,
                            int inPaneWidth, int inPaneHeight) {
    // The place is measured in the parent's whole frame, title bar and borders included. That is
    // why the frame widths come off below before it is compared with the content.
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
    // One pixel of tolerance covers the halving of an odd difference.
    EXPECT_NEAR(place.left() - widths.left, ((content.right - content.left) - place.width()) / 2, 1) << "centred";
  }
  static bool Visible(const CXWindow& inWindow, OSType inSignature, SInt32 inID) {
    // A control that does not exist counts as not visible, so an expectation of false holds for a
    // hidden part and for an absent one alike.
    ControlRef control = inWindow.FindControlByID(inSignature, inID);
    return control != nullptr && IsControlVisible(control);
  }
  // The offline-effect sheet over the effect with the pane of the nib window on the editor's window: built,
  // showing that pane, which the set-up then moves as a user would; its screenshot saved and checked, then
  // cancelled.
  template <class TSetUp>
  void ShootPaneSheet(CAudioFileEditorDoc& ioDoc, CAudioEffect* inEffect, CXViewNibInfoID inPane,
                      const std::string& inShot, TSetUp&& inSetUp) {
    // The effect stays the caller's, while the previewer lives only for this call. Checks here are
    // expectations and not assertions, so the previewer is released even when the sheet did not
    // come up.
    auto* previewer = new CAEPreviewer();
    // The range from 10,000 to 54,100 is 44,100 frames, one second at 44.1 kHz, and lies inside
    // the 69,200 frames of the editor's file.
    RunMessage message(inEffect, 10000, 54100);
    NotingHandler handler;
    EXPECT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(ioDoc.GetWindow(), &handler, &inPane, inEffect, previewer, 0, 0,
                                                 &message.message),
              0);
    RunFor(0.4);
    CXOffLineEfxPlugDLG* sheet = SheetOn(ioDoc.GetWindow());
    CXAudioEffectGUI* shown = sheet != nullptr ? sheet->GetAudioEffectGUI() : nullptr;
    EXPECT_NE(shown, nullptr);
    if (shown != nullptr) {
      EXPECT_TRUE(sheet->IsBuilt());
      // Makes sure that the pane asked for was built before the set-up treats it as that pane.
      EXPECT_EQ(shown->GetKind().signature, inPane.mSignature);
      // The pane is moved first and the loop run again, so that the changed values are painted
      // before the picture is taken.
      inSetUp(*shown);
      RunFor(0.1);
      CGSize size{};
      shown->GetFrameSize(size);
      ShootAndCheck(ioDoc.GetWindow(), *sheet, inShot, int(size.width), int(size.height));
      sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
      RunFor(0.1);
      EXPECT_EQ(SheetOn(ioDoc.GetWindow()), nullptr);
    }
    previewer->Release(nullptr);
  }
  // The editor of a stereo file of 69,200 frames on its 900 x 640 window, shown.
  void OpenStereoEditor(CAudioFileEditorDoc& ioDoc) {
    std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(69200));
    for (size_t i = 0; i < channels[0].size(); ++i) {
      // The two channels differ in height and period, about 440 frames on the left and 283 on the
      // right, so they can be told apart in the editor. Both peaks stay well inside the 16-bit
      // range.
      channels[0][i] = SInt16(14000 * std::sin(double(i) / 70.0));
      channels[1][i] = SInt16(8000 * std::sin(double(i) / 45.0));
    }
    FSRef file = tph::test::RefOf(Wave("stereo.wav", channels));
    // This assertion leaves only the helper, so each test that calls it checks HasFatalFailure
    // before it uses the document.
    ASSERT_EQ(ioDoc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    ioDoc.Show();
    RunFor(0.2);
    Rect content{};
    ASSERT_EQ(GetWindowBounds(ioDoc.GetWindow(), kWindowContentRgn, &content), noErr);
    EXPECT_EQ(content.right - content.left, 900);
    EXPECT_EQ(content.bottom - content.top, 640);
  }

  // Shared by the documents the tests open. A document is a local of its test's body, so it is
  // destroyed before this member.
  CAudioManager mBus;
  CXOfflineEffectMaker mMaker;
  CXOfflineEffectSheet mSheetSeam;
  // What was installed before SetUp put in this fixture's own maker and sheet, kept for TearDown
  // to restore.
  COfflineEffectMaker* mBeforeMaker = nullptr;
  COfflineEffectSheet* mBeforeSheet = nullptr;
};

TEST_F(EffectsDesktopTest, TheNormalizeSheetOnTheEditorWindowOfAStereoFile) {
  CAudioFileEditorDoc doc;
  OpenStereoEditor(doc);
  if (HasFatalFailure()) return;
  CAudioSelection all(2, 0, 69200);
  PlayerSelectionParams params{&all, 0};
  // The selection is set through the document's own sample, as the command that follows is sent to
  // the document and is given no range.
  doc.GetAudioSample()->DoCommand(kPlayerCmd_SetSelection, &params);
  // Unlike the other tests, this one opens its sheet by a command to the document and does not
  // call ExecuteDialog itself, so the way from the command to the sheet is tested too.
  ASSERT_TRUE(doc.ObeyCommand(2029, nullptr));
  RunFor(0.4);
  CXOffLineEfxPlugDLG* sheet = SheetOn(doc.GetWindow());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->IsBuilt());
  EXPECT_TRUE(doc.AreCmdsLocked()) << "the editor's commands are locked while the sheet is up";
  auto* pane = dynamic_cast<CXEfxNormalizeToGUI*>(sheet->GetAudioEffectGUI());
  ASSERT_NE(pane, nullptr);
  // The strip of programs and the balance slider must stay hidden for this effect while the
  // transport is shown. The sheet over the chorus further down has all three.
  EXPECT_FALSE(Visible(*sheet, kCXOffLineEfxProgramsSignature, kCXOffLineEfxPrograms));
  EXPECT_FALSE(Visible(*sheet, kCXOffLineEfxBalanceSignature, kCXOffLineEfxBalanceSlider));
  EXPECT_TRUE(Visible(*sheet, kCXOffLineEfxTransportSignature, kCXOffLineEfxTransport));
  CGSize size{};
  pane->GetFrameSize(size);
  ShootAndCheck(doc.GetWindow(), *sheet, "EffectsNormalizeSheetDesktop", int(size.width), int(size.height));
  sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
  RunFor(0.1);
  EXPECT_EQ(SheetOn(doc.GetWindow()), nullptr);
  // The lock must go with the sheet; if it stayed, the editor would refuse commands after a
  // cancel.
  EXPECT_FALSE(doc.AreCmdsLocked());
}

// The six fade and mix panes in the offline-effect sheet on the editor's window, over their effects on the
// whole file (the selection's Fade In&Out at 100 ms each, the mix's clipboard raised to 0 dB with a
// 250 ms fade-in), and the fade-in shape menu open with its three icons.
TEST_F(EffectsDesktopTest, TheFadeAndMixSheetsOnTheEditorWindow) {
  CAudioFileEditorDoc doc;
  OpenStereoEditor(doc);
  if (HasFatalFailure()) return;
  CAudioSelection all(2, 0, 69200);
  struct Case {
    const char* shot;
    OSType signature;
    SInt32 id;
    CFStringRef window;
    // The three gains given to CEfxInOutGain. One effect class serves five of the panes, and these
    // values tell them apart: 0, 1, 0 fades in and out, while 1, 0, 1 silences the middle. The mix
    // does not read them.
    float levels[3];
  };
  const Case cases[] = {
      {"EffectsFadeInOutSheetDesktop", kCXEfxFadeInOutPlaceholder, kCXEfxFadeInOutPane, CFSTR("CXEfxFadeInOutGUI"),
       {0.0f, 1.0f, 0.0f}},
      {"EffectsChangeGainSheetDesktop", kCXEfxInOutGainPlaceholder, kCXEfxInOutGainPane, CFSTR("CXEfxInOutGainGUI"),
       {1.0f, 1.0f, 1.0f}},
      {"EffectsFadeInSheetDesktop", kCXEfxFadeInPlaceholder, kCXEfxFadeInPane, CFSTR("CXEfxFadeInGUI"),
       {0.0f, 1.0f, 1.0f}},
      {"EffectsFadeOutSheetDesktop", kCXEfxFadeOutPlaceholder, kCXEfxFadeOutPane, CFSTR("CXEfxFadeOutGUI"),
       {1.0f, 1.0f, 0.0f}},
      {"EffectsSilenceWithFadesSheetDesktop", kCXEfxFadeOutInPlaceholder, kCXEfxFadeOutInPane,
       CFSTR("CXEfxFadeOutInGUI"), {1.0f, 0.0f, 1.0f}},
      {"EffectsMixSheetDesktop", kCXEfxMixPlaceholder, kCXEfxMixPane, CFSTR("CXEfxMixGUI"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    CAudioEffect* effect = nullptr;
    // The mix has its own effect class, with the gain and the fade set on its second envelope; the
    // other five cases share CEfxInOutGain.
    if (c.signature == kCXEfxMixPlaceholder) {
      auto* mix = new CEfxMix();
      ASSERT_EQ(mix->Initialize(44100, &all, &all), 0);
      CEfxInOutGain::SetEfxInOutGainMsg gain{2, 0, 1.0f};
      ASSERT_EQ(mix->GetEnvelope2()->DoCommand(kFadeCmd_SetGain, &gain), 0);
      // 11,025 frames are 250 ms at 44.1 kHz.
      CEfxInOutGain::SetEfxInOutFadeMsg fadeIn{2, 0, 11025};
      ASSERT_EQ(mix->GetEnvelope2()->DoCommand(kFadeCmd_SetFadeIn, &fadeIn), 0);
      effect = mix;
    } else {
      auto* fade = new CEfxInOutGain();
      ASSERT_EQ(fade->Initialize(44100, &all, c.levels[0], c.levels[1], c.levels[2]), 0);
      for (const SInt32 command : {SInt32(kFadeCmd_SetFadeIn), SInt32(kFadeCmd_SetFadeOut)}) {
        // 4,410 frames are 100 ms at 44.1 kHz.
        CEfxInOutGain::SetEfxInOutFadeMsg length{2, 0, 4410};
        // The gain pane's case keeps its effect without fades; the four fade cases get both
        // lengths, even where the pane is named for one of them.
        if (c.signature != kCXEfxInOutGainPlaceholder) fade->DoCommand(command, &length);
      }
      effect = fade;
    }
    auto* previewer = new CAEPreviewer();
    {
      // The message and the handler have to outlive the sheet, which is up until the cancel at the
      // end of this block.
      RunMessage message(effect, 0, 69200);
      NotingHandler handler;
      CXViewNibInfoID pane{c.signature, c.id, c.window, CFSTR("AudioEditor")};
      ASSERT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(doc.GetWindow(), &handler, &pane, effect, previewer, 0, 0,
                                                   &message.message), 0);
      RunFor(0.4);
      CXOffLineEfxPlugDLG* sheet = SheetOn(doc.GetWindow());
      ASSERT_NE(sheet, nullptr);
      EXPECT_TRUE(sheet->IsBuilt());
      CXAudioEffectGUI* shown = sheet->GetAudioEffectGUI();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->GetKind().signature, c.signature);
      CGSize size{};
      shown->GetFrameSize(size);
      ShootAndCheck(doc.GetWindow(), *sheet, c.shot, int(size.width), int(size.height));
      // The cast alone does not say which case this is, so the signature is compared as well, and
      // the menu is opened and shot once.
      if (auto* fades = dynamic_cast<CXEfxFadeInOutGUI*>(shown); fades != nullptr && c.signature == kCXEfxFadeInOutPlaceholder) {
        ASSERT_NE(fades->GetFadeInMenu(), nullptr);
        QMenu* menu = platform::toolbox::QMenuOf(fades->GetFadeInMenu()->GetMacMenuH());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 3);
        for (QAction* action : menu->actions()) EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        // In Qt, popup returns at once, where exec would wait for a choice; the test can therefore
        // run the loop and grab the open menu itself.
        menu->popup(QPoint(200, 200));
        RunFor(0.2);
        EXPECT_TRUE(menu->grab().toImage().save(QString::fromStdString(Shot("EffectsFadeShapeMenuDesktop")), "PNG"));
        // The menu is closed before the sheet is cancelled, so it is not left open over a sheet
        // that is going away.
        menu->hide();
      }
      sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
      RunFor(0.1);
      EXPECT_EQ(SheetOn(doc.GetWindow()), nullptr);
    }
    previewer->Release(nullptr);
    effect->Release(nullptr);
  }
}

TEST_F(EffectsDesktopTest, TheTestPanesSheetWithItsProgramStripDryWetSliderAndTransport) {
  WindowRef parent = MakeShownParent(900, 640);
  ASSERT_NE(parent, nullptr);
  RunFor(0.1);
  auto* chorus = new CEfxChorus();
  ASSERT_EQ(chorus->Initialize(44100, -1), 0);
  auto* previewer = new CAEPreviewer();
  {
    RunMessage message(chorus, 0, 4000);
    NotingHandler handler;
    CXViewNibInfoID pane{'tsPn', 3, CFSTR("Chorus Pane"), CFSTR("EffectsTests")};
    // The two numbers before the message are 1 here and 0 in the sheets of the fades, and this
    // sheet is expected to show its programs, its balance slider and its transport together.
    ASSERT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(parent, &handler, &pane, chorus, previewer, 1, 1, &message.message), 0);
    RunFor(0.4);
    CXOffLineEfxPlugDLG* sheet = SheetOn(parent);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsBuilt());
    // The lock is set on whatever handler the sheet was given, here a plain one with no document
    // behind it.
    EXPECT_TRUE(handler.AreCmdsLocked());
    for (const auto& [signature, id] : {std::pair{OSType(kCXOffLineEfxProgramsSignature), SInt32(kCXOffLineEfxPrograms)},
                                        std::pair{OSType(kCXOffLineEfxBalanceSignature), SInt32(kCXOffLineEfxBalanceSlider)},
                                        std::pair{OSType(kCXOffLineEfxTransportSignature), SInt32(kCXOffLineEfxTransport)}})
      EXPECT_TRUE(Visible(*sheet, signature, id)) << id;
    // A pane of 320 x 200 needs a sheet 320 + 250 = 570 wide. Its height of 200 is below the least
    // height, so 244 is expected. On the parent's 900 pixels the sheet then starts (900 - 570) / 2
    // = 165 from the left.
    ShootAndCheck(parent, *sheet, "EffectsTestPaneSheetDesktop", 320, 200);
    sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
    RunFor(0.1);
    EXPECT_EQ(SheetOn(parent), nullptr);
    // A cancelled sheet must send its handler no command at all.
    EXPECT_TRUE(handler.obeyed.empty());
  }
  previewer->Release(nullptr);
  chorus->Release(nullptr);
  DisposeWindow(parent);
}

TEST_F(EffectsDesktopTest, TheCrossFadePanesInTheOfflineEffectSheetOnTheEditorWindow) {
  CAudioFileEditorDoc doc;
  OpenStereoEditor(doc);
  if (HasFatalFailure()) return;
  // One loop effect serves two cases, the X-Fade Loop pane and the Repeat pane. What the first
  // pane changes in it is still there when the second one opens.
  auto* loop = new CEfxXFadeLoop();
  ASSERT_EQ(loop->Initialize(44100, 22050, 66150), 0);
  auto* replace = new CEfxXReplace();
  CAudioSelection selection(2, 10000, 54100);
  ASSERT_EQ(replace->Initialize(44100, &selection, nullptr), 0);
  struct Case {
    const char* shot;
    CAudioEffect* effect;
    OSType signature;
    SInt32 id;
    CFStringRef window;
  };
  for (const Case& c : {Case{"EffectsXFadeLoopSheetDesktop", loop, kCXEfxXFadeLoopKind, kCXEfxXFadeLoopPane,
                             CFSTR("CXEfxXFadeLoopGUI")},
                        Case{"EffectsRepeatSheetDesktop", loop, kCXEfxXRepeatKind, kCXEfxXRepeatPane, CFSTR("CXEfxXRepeatGUI")},
                        Case{"EffectsXFadeReplaceSheetDesktop", replace, kCXEfxXFadeKind, kCXEfxXFadePane,
                             CFSTR("CXEfxXFadeGUI")}}) {
    SCOPED_TRACE(c.shot);
    ShootPaneSheet(doc, c.effect, CXViewNibInfoID{c.signature, c.id, c.window, CFSTR("AudioEditor")}, c.shot,
                   [](CXAudioEffectGUI& inShown) {
                     // A length part of the way along, as a user would have set it.
                     SliderValueMsg move{0.4, 0.0, 0};
                     // The set-up is the same for all three cases, so it finds out by cast which
                     // pane it was given and sends that pane's own slider messages.
                     if (auto* looping = dynamic_cast<CXEfxXFadeLoopGUI*>(&inShown)) {
                       looping->ListenToMessageFromController(kCXEfxXFadeLoopLength, &move);
                     } else if (auto* xfade = dynamic_cast<CXEfxXFadeGUI*>(&inShown)) {
                       xfade->ListenToMessageFromController(kCXEfxXFadeInSlider, &move);
                       // The same message is used again with a new position, so the fade-in stands
                       // at 0.4 and the fade-out at 0.7 and the two can be told apart in the
                       // picture.
                       move.mNormValue = 0.7;
                       xfade->ListenToMessageFromController(kCXEfxXFadeOutSlider, &move);
                     }
                   });
  }
  // Released after the loop, when each sheet that used the effects has been cancelled.
  replace->Release(nullptr);
  loop->Release(nullptr);
}

TEST_F(EffectsDesktopTest, TheCrossFadePasteSheetWithItsPaneOnTheEditorWindow) {
  CAudioFileEditorDoc doc;
  OpenStereoEditor(doc);
  if (HasFatalFailure()) return;
  // Gives the paste sheet the means to make its pane. This is set for the whole program, not for
  // one sheet, so the test clears it again at its end.
  InstallXPastePane();
  auto* paste = new CEfxXPaste();
  // The region is 22,050 frames long, half a second at 44.1 kHz.
  auto* region = new CAudioSelection(2, 20000, 42050);
  ASSERT_EQ(paste->Initialize(44100, region, 20000, 49200), 0);
  // The parameters carry the effect and the selection to the sheet by pointer, so both must stay
  // alive until the sheet has been confirmed.
  auto* prms = new CEPrmsMultiAudioFileEffx;
  prms->mEffect = paste;
  prms->mAudioSelection = region;
  prms->mEditOpCode = 24;
  ProcessEfxMsg request{1, 29, CFSTR("Insert with XFade"), 0, 0, 1, prms};
  NotingHandler handler;
  ASSERT_EQ(CX_XPasteDLG::ExecuteDialog(doc.GetWindow(), &handler, &request), 0);
  RunFor(0.4);
  WindowRef sheetWindow = GetFrontWindowOfClass(kSheetWindowClass, true);
  auto* sheet = dynamic_cast<CX_XPasteDLG*>(CXWindow::GetCXWindowFromWindowRef(sheetWindow));
  ASSERT_NE(sheet, nullptr);
  // The cast shows that the installed creator was used and made the cross-fade pane. The pointer
  // is used below for the slider and for the menu.
  auto* pane = dynamic_cast<CXEfxXPasteGUI*>(sheet->GetPane());
  ASSERT_NE(pane, nullptr);
  SliderValueMsg move{0.6, 0.0, 0};
  pane->ListenToMessageFromController(kCXEfxXFadeInSlider, &move);
  RunFor(0.1);
  const QImage shot = tph::test::GrabWithSheet(doc.GetWindow(), sheetWindow, nullptr);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(Shot("EffectsCrossFadePasteSheetDesktop")), "PNG"));
  // The fade-out's shape menu open over the sheet: its three curves with their icons.
  EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenControlMenu(sheetWindow, pane->GetFadeOutMenu()->GetControlRef(), {},
                                                           Shot("EffectsCrossFadeShapeMenuDesktop")));
  RunFor(0.1);
  HICommandExtended ok{};
  // A four-character code has to match in full, so the two spaces at its end are part of it.
  ok.commandID = 'ok  ';
  // Confirms the sheet by the command its OK button stands for, with no need to find and click the
  // button.
  EXPECT_TRUE(sheet->HandleCommand(ok));
  RunFor(0.1);
  // Confirming must send one command and no second one, or the edit would be asked for twice.
  ASSERT_EQ(handler.obeyed.size(), 1u);
  EXPECT_EQ(handler.obeyed[0], kCXProcessEfxCommand);
  // Takes back the creator installed at the start, so that later tests do not find it still in
  // place.
  CX_XPasteDLG::SetPaneCreator(nullptr);
  // The test gives back its own reference to each of the three objects it made, after the sheet
  // has been confirmed and the loop has run.
  region->Release(nullptr);
  prms->Release(nullptr);
  paste->Release(nullptr);
}

TEST_F(EffectsDesktopTest, ThePitchChangeAndFrequencyShiftingSheetsOnTheEditorWindow) {
  // The shifter counts its grains in the driver's 512-frame blocks.
  tph::test::DriverBlock driver(512);
  CAudioFileEditorDoc doc;
  OpenStereoEditor(doc);
  if (HasFatalFailure()) return;
  auto* pitch = new CEfxPitchChanger();
  ASSERT_EQ(pitch->Initialize(), 0);
  auto* shifter = new CEfxRTFreqShifter();
  ASSERT_EQ(shifter->Initialize(44100.0f), 0);
  struct Case {
    const char* shot;
    CAudioEffect* effect;
    OSType signature;
    SInt32 id;
    CFStringRef window;
    // The position along the slider from 0 to 1, not the ratio itself; the slider's table turns it
    // into the ratio.
    double ratioAt;  // where the user left the ratio slider
  };
  for (const Case& c : {Case{"EffectsPitchChangeSheetDesktop", pitch, kCXEfxPitchChangerKind, kCXEfxPitchChangerPane,
                             CFSTR("CXEfxPitchChangerGUI"), 0.5},
                        Case{"EffectsFrequencyShiftingSheetDesktop", shifter, kCXEfxRTFreqShifterKind,
                             kCXEfxRTFreqShifterPane, CFSTR("CXEfxRTFreqShifterGUI"), 0.75}}) {
    SCOPED_TRACE(c.shot);
    ShootPaneSheet(doc, c.effect, CXViewNibInfoID{c.signature, c.id, c.window, CFSTR("AudioEditor")}, c.shot,
                   [&](CXAudioEffectGUI& inShown) {
                     // The ratio part of the way along, as a user would have set it.
                     SliderValueMsg move{c.ratioAt, 0.0, 0};
                     if (auto* pitchPane = dynamic_cast<CXEfxPitchChangerGUI*>(&inShown)) {
                       // A slider's message carries the position and the table value together.
                       // Asking the pane's own slider for the second keeps the two in step, as
                       // they are when a user drags it.
                       move.mTableValue = pitchPane->GetRatioSlider()->Norm2TableValue(c.ratioAt);
                     } else if (auto* shifterPane = dynamic_cast<CXEfxRTFreqShifterGUI*>(&inShown)) {
                       move.mTableValue = shifterPane->GetRatioSlider()->Norm2TableValue(c.ratioAt);
                     }
                     // Both panes listen for their ratio under the same message number, so one
                     // call outside the casts serves either.
                     inShown.ListenToMessageFromController(2000, &move);
                   });
  }
  shifter->Release(nullptr);
  pitch->Release(nullptr);
}

// The time stretcher's pane in the offline-effect sheet on the editor's window over the whole file (a
// driver of 512-frame blocks open, which the stretcher counts its grains in): as set to 1.25, with the
// tempo dialog over it (pictured where it stands on the screen, over the editor), and after the dialog
// confirmed four beats in the file's 1.569 s.
TEST_F(EffectsDesktopTest, TheTimeStretchingSheetAndItsTempoDialogOnTheEditorWindow) {
  tph::test::DriverBlock block(512);
  // The tempo is kept for the whole program, not for one pane, so it is set to its start before
  // the test and again after it. The result then does not depend on which tests ran earlier.
  CXEfxRTTimeStretcherGUI::SetProgramTempo(CXEfxRTTimeStretcherGUI::kStartTempo);
  {
    // The block ends the document's life before the program-wide state is set back below.
    CAudioFileEditorDoc doc;
    OpenStereoEditor(doc);
    if (HasFatalFailure()) return;
    auto* stretcher = new CEfxRTTimeStretcher();
    ASSERT_EQ(stretcher->Initialize(69200, 44100, 0.0f), 0);
    auto* previewer = new CAEPreviewer();
    RunMessage message(stretcher, 0, 69200);
    NotingHandler handler;
    CXViewNibInfoID paneInfo{kCXEfxRTTimeStretcherKind, kCXEfxRTTimeStretcherPane, CFSTR("CXEfxRTTimeStretcherGUI"),
                             CFSTR("AudioEditor")};
    ASSERT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(doc.GetWindow(), &handler, &paneInfo, stretcher, previewer, 0, 0,
                                                 &message.message),
              0);
    RunFor(0.4);
    CXOffLineEfxPlugDLG* sheet = SheetOn(doc.GetWindow());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsBuilt());
    auto* pane = dynamic_cast<CXEfxRTTimeStretcherGUI*>(sheet->GetAudioEffectGUI());
    ASSERT_NE(pane, nullptr);
    // Position 0.75 and table value 1.25 are sent together, as the slider would send them.
    SliderValueMsg move{0.75, 1.25, 0};
    pane->ListenToMessageFromController(kCXEfxRTTimeStretcherRatio, &move);
    RunFor(0.1);
    // The later tempo check multiplies by 1.25, so the test stops here if the effect did not take
    // exactly that ratio.
    ASSERT_DOUBLE_EQ(stretcher->GetTimeStretchingRatio(), 1.25);
    CGSize size{};
    pane->GetFrameSize(size);
    ShootAndCheck(doc.GetWindow(), *sheet, "EffectsTimeStretchSheetDesktop", int(size.width), int(size.height));

    // The tempo dialog, pictured over the editor and its sheet where the screen shows it, then confirmed.
    struct User {
      // What the timer's callback needs to act as the user, passed through the timer's data
      // pointer. The object is a local, so the timer must be removed before the object goes out of
      // scope.
      WindowRef editor;
      WindowRef sheet;
      std::string path;
      // Stays false unless the callback found the dialog and saved its picture, so the test can
      // tell a dialog that never came up from one that was confirmed.
      bool shot = false;
      static void Fire(EventLoopTimerRef, void* inSelf) {
        auto* self = static_cast<User*>(inSelf);
        // Goes through the windows from the front to the back and passes over those that are not
        // the tempo dialog, so it does not matter whether the dialog is the very first.
        for (WindowRef window = FrontNonFloatingWindow(); window != nullptr; window = GetNextWindow(window)) {
          auto* dialog = dynamic_cast<CXBpmDLG*>(CXWindow::GetCXWindowFromWindowRef(window));
          if (dialog == nullptr) continue;
          QWidget* editor = platform::toolbox::TBWindowStructure(self->editor);
          QWidget* box = platform::toolbox::TBWindowStructure(dialog->GetWindowRef());
          if (editor == nullptr || box == nullptr) return;
          const QImage under = tph::test::GrabWithSheet(self->editor, self->sheet, nullptr);
          // Both windows are measured on the screen, and the dialog's place is then taken relative
          // to the editor's corner, which is the corner of the picture below it. It can be
          // negative when the dialog sticks out to the left or the top.
          const QPoint origin = editor->mapToGlobal(QPoint(0, 0));
          const QRect place(box->mapToGlobal(QPoint(0, 0)) - origin, box->size());
          // The picture covers both windows, so a dialog that reaches past the editor is not cut
          // off.
          const QRect all = QRect(QPoint(0, 0), under.size()).united(place);
          QImage image(all.size(), QImage::Format_ARGB32);
          image.fill(editor->palette().color(QPalette::Mid));
          QPainter painter(&image);
          // Everything is shifted by the corner of the joined area. With the dialog 30 pixels to
          // the left of the editor, that area starts at -30, so the editor is drawn at 30 and the
          // dialog at 0.
          painter.drawImage(-all.topLeft(), under);
          painter.drawImage(place.topLeft() - all.topLeft(), box->grab().toImage());
          painter.setPen(box->palette().color(QPalette::Dark));
          // Qt's drawRect with a thin pen paints its right and bottom lines one pixel past the
          // rectangle's size. Moving just the top left corner out by one therefore puts the line
          // all round the dialog: for a box over columns 0 to 99 the lines are at -1 and 100.
          painter.drawRect(place.translated(-all.topLeft()).adjusted(-1, -1, 0, 0));
          painter.end();
          self->shot = image.save(QString::fromStdString(self->path), "PNG");
          HICommandExtended ok{};
          ok.commandID = kHICommandOK;
          // Confirms the dialog with its fields untouched, so the number of beats is the one it
          // opened with. This also ends the dialog, which lets the call that opened it return.
          dialog->HandleCommand(ok);
          return;
        }
      }
    } user{doc.GetWindow(), sheet->GetWindowRef(), Shot("EffectsTempoDialogOverTimeStretchSheetDesktop")};
    EventLoopTimerRef timer = nullptr;
    // An interval of 0 makes the timer fire once, 0.4 s from now. It has to be installed before
    // the button's message, because that call does not return while the dialog is up.
    InstallEventLoopTimer(GetMainEventLoop(), 0.4, 0, User::Fire, &user, &timer);
    // Opens the dialog and returns after the callback has confirmed it.
    pane->ListenToMessageFromController(kCXEfxRTTimeStretcherTempoButton, nullptr);
    RemoveEventLoopTimer(timer);
    EXPECT_TRUE(user.shot);
    RunFor(0.2);
    // Four beats in 69,200 frames at 44.1 kHz.
    EXPECT_NEAR(pane->GetSourceTempoField()->GetDoubleValue(), 4 * 60 * 44100.0 / 69200, 0.01);
    // The new tempo is the source tempo times the ratio: 4 beats in 69,200 frames are about 152.95
    // beats a minute, and 152.95 x 1.25 is about 191.18.
    EXPECT_NEAR(pane->GetNewTempoField()->GetDoubleValue(), 1.25 * 4 * 60 * 44100.0 / 69200, 0.01);
    // The sheet is measured again with the first size, as the dialog must change the values in the
    // pane but not the sheet's size or place.
    ShootAndCheck(doc.GetWindow(), *sheet, "EffectsTimeStretchSheetAfterTempoDesktop", int(size.width),
                  int(size.height));
    sheet->ListenToMessageFromController(kCXOffLineEfxCancel, nullptr);
    RunFor(0.1);
    EXPECT_EQ(SheetOn(doc.GetWindow()), nullptr);
    // Neither the tempo dialog's OK nor the sheet's cancel may reach the handler as a command.
    EXPECT_TRUE(handler.obeyed.empty());
    previewer->Release(nullptr);
    stretcher->Release(nullptr);
  }
  CXEfxRTTimeStretcherGUI::SetProgramTempo(CXEfxRTTimeStretcherGUI::kStartTempo);
  CCoreAudioDriverManager::InstallInRouter();
}

// --- the delay family's one-channel panes ---

// The editor of a mono file of 69,200 frames on its window, shown.
class DelayPaneSheetsDesktopTest : public EffectsDesktopTest {
protected:
  void OpenMonoEditor(CAudioFileEditorDoc& ioDoc) {
    std::vector<std::vector<SInt16>> channels(1, std::vector<SInt16>(69200));
    // One channel with a period of about 377 frames, and a peak of 12,000 that stays inside the
    // 16-bit range.
    for (size_t i = 0; i < channels[0].size(); ++i) channels[0][i] = SInt16(12000 * std::sin(double(i) / 60.0));
    FSRef file = tph::test::RefOf(Wave("mono.wav", channels));
    // An assertion here ends the helper only, so the test asks for a fatal failure before it goes
    // on.
    ASSERT_EQ(ioDoc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    ioDoc.Show();
    RunFor(0.2);
  }
};

TEST_F(DelayPaneSheetsDesktopTest, TheOneChannelPanesOfTheDelayFamilyInTheSheetOnTheEditorWindowOfAMonoFile) {
  CAudioFileEditorDoc doc;
  OpenMonoEditor(doc);
  if (HasFatalFailure()) return;
  auto* chorus = new CEfxChorus();
  auto* stereoizer = new CEfxStereoizer();
  auto* delay = new CEfxDelayWFbk();
  auto* dual = new CEfxDualDelayWFbk();
  auto* multiTap = new CEfxMultiTapDelayWFbk();
  struct Case {
    // Held as the family's common base, so that one Initialize call in the loop serves all five
    // effects.
    CEfxDelay* effect;
    OSType signature;
    SInt32 id;
    CFStringRef window;
    const char* shot;
  } cases[] = {
      {chorus, kCXEfxChorusKind, kCXEfxChorusPane, CFSTR("CXEfxChorus1GUI"), "EffectsChorusMonoSheetDesktop"},
      {stereoizer, kCXEfxStereoizerKind, kCXEfxStereoizerPane, CFSTR("CXEfxStereoizer1GUI"),
       "EffectsStereoizerMonoSheetDesktop"},
      {delay, kCXEfxDelayWFbkKind, kCXEfxDelayWFbkPane, CFSTR("CXEfxDelayWFbk1GUI"), "EffectsDelayMonoSheetDesktop"},
      {dual, kCXEfxDualDelayWFbkKind, kCXEfxDualDelayWFbkPane, CFSTR("CXEfxDualDelayWFbk1GUI"),
       "EffectsDualDelayMonoSheetDesktop"},
      {multiTap, kCXEfxMultiTapDelayWFbkKind, kCXEfxMultiTapDelayWFbkPane, CFSTR("CXEfxMultiTapDelayWFbk1GUI"),
       "EffectsMultiTapDelayMonoSheetDesktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    // The -1 asks for the family's default maximum delay. Each effect is initialized just before
    // its own sheet opens.
    ASSERT_EQ(c.effect->Initialize(44100, -1), 0);
    // The set-up does nothing, so these pictures show the panes with the values their effects
    // start with.
    ShootPaneSheet(doc, c.effect, CXViewNibInfoID{c.signature, c.id, c.window, CFSTR("Effx")}, c.shot,
                   [](CXAudioEffectGUI&) {});
  }
  // The casts give the list one element type; with five different pointer types the compiler could
  // not deduce one for the loop.
  for (CEfxDelay* effect : {static_cast<CEfxDelay*>(chorus), static_cast<CEfxDelay*>(stereoizer),
                            static_cast<CEfxDelay*>(delay), static_cast<CEfxDelay*>(dual),
                            static_cast<CEfxDelay*>(multiTap)})
    effect->Release(nullptr);
}

}  // namespace
}  // namespace effects_test
