// The editor's views and sheets on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to
// light and to dark), into <build>/Screenshots: the waveform view of a stereo file at 100 frames per pixel
// and at 1 frame per pixel (lines, then dots) with a selection of its second channel, markers of every
// type, a selected region, both rulers and their corner, as the window system shows its window; and each
// of the editor's sheets on an editor-sized document window, filled from the same file; the editor window
// itself playing the file. Checked for the
// rulers' sizes and places, the selection in the second band only, the sheets' width on their parent and
// the document's commands locked while a sheet is shown; and the drawers (the undo history with four rows,
// the markers with two generic markers, an open and a folded region, closed and open locks) and the loop
// window at a joint, checked for the drawers' width. Skipped without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXMarkerManagerGUI.h"
#include "Editor/Drawers/CXMarkerMgrWnd.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/LoopWindow/CXWaveLoopWnd.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Editor/Sheets/CXAudioFileInfoDLG.h"
#include "Editor/Sheets/CXBpmLoopDLG.h"
#include "Editor/Sheets/CXBpmSheet.h"
#include "Editor/Sheets/CXInsertSilenceDLG.h"
#include "Editor/Sheets/CXPeakRMSInfoDLG.h"
#include "Editor/Sheets/CXResamplingDLG.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "EditorDocTestSupport.h"
#include "EditorTestSupport.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "ScrollingTestSupport.h"
#include "SheetTestSupport.h"
#include "Support/DesktopSheetGrab.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace {

using editor_test::CXTestSampleWaveform;
using editor_test::FrameOf;

int sArgc = 1;
char sName[] = "EditorDesktopTests";
char* sArgv[] = {sName, nullptr};

using TBDesktopTest::RunFor;

// <build>/Screenshots/<name>-<scheme>.png.
std::string Shot(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  const std::string folder = editor_test::ScreenshotFolder();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder + "/" + inName + "-" + suffix + ".png";
}

// The desktop host runs from the first test to the end of the run.
class DesktopHostEnvironment final : public ::testing::Environment {
public:
  void TearDown() override {
    if (TBIsStartedUp()) TBShutDown();
  }
};
[[maybe_unused]] const auto* const sHost = ::testing::AddGlobalTestEnvironment(new DesktopHostEnvironment);

// The cross-fade paste sheet's settings pane: a bare view bound to nothing.
class CDesktopXPastePane : public CXView, public CManagerGUI {
public:
  explicit CDesktopXPastePane(HIViewRef inView) : CXView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CDesktopXPastePane");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CDesktopXPastePane>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tXpD', 'tXpD'}; }
};

// A fixture of the editor's suites on the desktop host, started before the fixture's own set-up.
template <class Fixture>
class OnTheDesktop : public Fixture {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    if (!TBIsStartedUp()) {
      ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
    }
    Fixture::SetUp();
  }
  void TearDown() override {
    if (std::getenv("DISPLAY") != nullptr) Fixture::TearDown();
  }

  // A stereo file of two sines, 20000 frames at 44.1 kHz, in the sandbox.
  FSRef SongFile() {
    std::vector<std::vector<SInt16>> song(2, std::vector<SInt16>(20000));
    for (size_t i = 0; i < song[0].size(); ++i) {
      song[0][i] = SInt16(20000.0 * std::sin(2 * M_PI * 220.0 * double(i) / 44100.0));
      song[1][i] = SInt16(12000.0 * std::sin(2 * M_PI * 330.0 * double(i) / 44100.0));
    }
    tph::test::WriteWAVE16(this->Path("song.wav"), song, 44100);
    return tph::test::RefOf(this->Path("song.wav"));
  }

  // The window's structure as the window system shows it, any sheet shown on it drawn in its place.
  static QImage Grab(WindowRef inWindow, WindowRef inSheet = nullptr, QRect* outSheet = nullptr) {
    return tph::test::GrabWithSheet(inWindow, inSheet, outSheet);
  }
};

// The views, sheets and windows on a sample of their own.
using EditorDesktopTest = OnTheDesktop<editor_test::SampleViewTest>;
// Documents, with the bus, the driver router, the time poller and the clipboard the editor's suites share.
using EditorDocumentDesktopTest = OnTheDesktop<editor_test::EditorDocTest>;

TEST_F(EditorDesktopTest, TheWaveformViewWithRulersMarkersAndSelection) {
  for (const ScreenshotZoom& z : kScreenshotZooms) {
    SCOPED_TRACE(z.name);
    CXTestSampleWaveform* view = ShowScene(z);
    ASSERT_NE(view, nullptr);
    mWindow->Show();
    RunFor(0.3);
    const QImage shot = Grab(mWindow->GetWindowRef());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(Shot(std::string("EditorViewsDesktop-") + z.name)), "PNG"));

    ExpectRulersAbut(view);
    // The second channel's selection in the lower band only: near the foot of each band, below the
    // waveform, the upper band shows the back plane and the lower one the selection.
    Rect widths{};
    GetWindowStructureWidths(mWindow->GetWindowRef(), &widths);
    const HIRect wave = FrameOf(view);
    const int x = widths.left + int(wave.origin.x) + int(double(z.selectedFrame) / z.fpp - z.scroll);
    const int band = int(wave.size.height) / 2;
    const int upper = widths.top + int(wave.origin.y) + band - 3, lower = upper + band;
    EXPECT_NE(shot.pixel(x, upper), shot.pixel(x, lower));
    EXPECT_EQ(shot.pixel(x, lower), shot.pixel(x + 4, lower));  // a plane, not a stroke of the wave
    mWindow->Hide();
  }
}

TEST_F(EditorDesktopTest, TheScrollingViewAboveItsOverviewAndBar) {
  delete mWindow;
  mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
  CAudioSample* music = Music();
  editor_test::ScrollingViews views;
  ASSERT_TRUE(editor_test::MakeScrollingViews(mWindow, music, views));
  CXAudioSampleScrollingGUI* scrolling = views.scrolling;
  CXAudioSampleFrameWindowView* frameWindow = views.frameWindow;
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  CAudioSelection selection(1, 20000, 34000);
  PlayerSelectionParams params{&selection, 0};
  music->DoCommand(kPlayerCmd_SetSelection, &params);
  MarkerPositionParams add{0, 2, 26000, nullptr, nullptr};
  music->DoCommand(kCmdAddGenericMarker, &add);
  ASSERT_EQ(scrolling->DoZoomFromTo(14000, 40000), 0);
  mWindow->Show();
  RunFor(0.3);
  const QImage shot = Grab(mWindow->GetWindowRef());
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(Shot("EditorScrollingOverviewDesktop")), "PNG"));
  // The bar over the overview pixels of the visible range (14000 .. 40000 of 69200 frames on 1000 px).
  Rect widths{};
  GetWindowStructureWidths(mWindow->GetWindowRef(), &widths);
  const HIRect bar = FrameOf(frameWindow);
  RGBColor foreground{};
  frameWindow->GetForegroundColor(&foreground);
  const int y = widths.top + int(bar.origin.y + bar.size.height / 2);
  const auto at = [&](double inFrame) { return widths.left + int(bar.origin.x + inFrame / frameWindow->GetAudioFramesPerPix()); };
  EXPECT_EQ(UInt32(shot.pixel(at(27000), y)), editor_test::PixelOf(foreground));
  EXPECT_NE(UInt32(shot.pixel(at(50000), y)), editor_test::PixelOf(foreground));
  // A band being drawn from 600 back to 250 px over the overview.
  ASSERT_EQ(frameWindow->StartTracking(HIPoint{600, 8}, 0), 0);
  ASSERT_EQ(frameWindow->HotSpotAction(HIPoint{250, 8}, HIPoint{600, 8}, true, 0), 0);
  RunFor(0.2);
  const QImage band = Grab(mWindow->GetWindowRef());
  EXPECT_TRUE(band.save(QString::fromStdString(Shot("EditorFrameWindowBandDesktop")), "PNG"));
  const int left = widths.left + int(bar.origin.x);
  EXPECT_EQ(UInt32(band.pixel(left + 300, y)), editor_test::PixelOf(foreground));
  EXPECT_NE(UInt32(band.pixel(left + 650, y)), editor_test::PixelOf(foreground));
  ASSERT_EQ(frameWindow->EndTracking(1, 1, 0), 0);
  mWindow->Hide();
}

TEST_F(EditorDesktopTest, TheEditorWindowPlayingADressedFile) {
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);  // the program's text styles
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayClock);
  CAudioSample* sample = Music();
  TBSetNibRoot("");
  auto editor = std::make_unique<CXAudioFileEditorWnd>(CFSTR("AudioFileEditor"), CFSTR("AudioEditor"), nullptr);
  editor_test::UseTestNibs();
  ASSERT_EQ(editor->Initialize(sample), 0);
  Dress(sample, editor->GetWaveEditorView()->GetScrollingGUI());
  SInt32 on = 1;
  editor->GetTransport()->ListenToMessageFromController(kTransportCmd_PlayForward, &on);
  editor->Show();
  RunFor(0.3);
  const QImage shot = Grab(editor->GetWindowRef());
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(Shot("EditorWindowDesktop")), "PNG"));
  Rect widths{};
  GetWindowStructureWidths(editor->GetWindowRef(), &widths);
  EXPECT_EQ(shot.width() - widths.left - widths.right, 900);
  EXPECT_EQ(shot.height() - widths.top - widths.bottom, 640);
  sample->DoCommand(kTransportCmd_Stop, nullptr);
  editor.reset();
  CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
}

// A document opened on a file, as the window system shows its window: markers, a region, a selection and
// the rulers; then after a cut and a paste, with its undo drawer open beside it.
TEST_F(EditorDocumentDesktopTest, ADocumentBeforeAndAfterACutAndAPaste) {
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);  // the program's text styles
  editor_test::WriteScreenshotDocument(Path("document.wav"));
  FSRef file = tph::test::RefOf(Path("document.wav"));
  {
    CAudioFileEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    doc.Show();
    CAudioSample* sample = doc.GetAudioSample();
    editor_test::AddScreenshotMarkers(sample);
    editor_test::SetSelection(sample, 20000, 34000);
    RunFor(0.3);
    const QImage before = Grab(doc.GetWindow());
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(before.save(QString::fromStdString(Shot("EditorDocumentDesktop")), "PNG"));

    ASSERT_TRUE(doc.ObeyCommand('cut ', nullptr));
    UInt32 at = 40000;
    sample->DoCommand(kTransportCmd_GoTo, &at);
    ASSERT_TRUE(doc.ObeyCommand('past', nullptr));
    ASSERT_TRUE(doc.ObeyCommand(kGenDocCmd_ShowHideUndoHistory, nullptr));
    ASSERT_TRUE(doc.IsUndoRedoWindowVisible());
    RunFor(0.3);
    WindowRef drawer = GetFrontWindowOfClass(kDrawerWindowClass, true);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(GetDrawerParent(drawer), doc.GetWindow());
    // The window's structure holds its drawer at the left edge.
    const QImage window = Grab(doc.GetWindow());
    EXPECT_GT(window.width(), before.width()) << "the drawer beside the window";
    EXPECT_TRUE(window.save(QString::fromStdString(Shot("EditorDocumentEditedDesktop")), "PNG"));
    EXPECT_NE(window, before) << "the cut and the paste are drawn";
  }
}

TEST_F(EditorDesktopTest, EachSheetOnAnEditorSizedWindow) {
  CAudioSample* sample = Music();
  const UInt32 rate = UInt32(sample->GetSamplingFreq()), frames = sample->GetNumOfFrames();
  ASSERT_EQ(frames, 69200u);
  TBSetNibRoot("");  // the sheets are the bundle's
  // The cross-fade paste's request: an effect over the second channel's selection.
  const CX_XPastePaneCreator before = CX_XPasteDLG::SetPaneCreator(&CX_XPasteDLG::CreatePane<CDesktopXPastePane>);
  auto* effect = new CAudioEffect;
  auto* selection = new CAudioSelection(1, 20000, 34000);
  auto* prms = new CEPrmsMultiAudioFileEffx;
  prms->mEditOpCode = 24;
  prms->mProcessCode = 34;
  prms->mEffect = effect;
  prms->mAudioSelection = selection;
  ProcessEfxMsg request{1, 29, CFSTR("Insert with XFade"), 0, 0, 1, prms};

  struct Sheet {
    const char* name;
    std::function<SInt32(WindowRef, CCommandHandler*)> open;
  };
  const Sheet sheets[] = {
      {"EditorPeakRMSSheetDesktop",
       [](WindowRef p, CCommandHandler* h) { return CXPeakRMSInfoDLG::ExecuteDialog(p, h, 3150, 71, -0.891f, 0.2512f, 12, 0.000091f); }},
      {"EditorResamplingSheetDesktop",
       [](WindowRef p, CCommandHandler* h) { return CXResamplingDLG::ExecuteDialog(p, h, CFSTR("CXResamplingDLG")); }},
      {"EditorFileInfoSheetDesktop",
       [sample](WindowRef p, CCommandHandler* h) { return CXAudioFileInfoDLG::ExecuteDialog(p, h, sample); }},
      {"EditorTempoSheetDesktop",
       [rate, frames](WindowRef p, CCommandHandler* h) { return CXBpmSheet::ExecuteDialog(p, h, rate, frames); }},
      {"EditorTempoLoopSheetDesktop",
       [rate](WindowRef p, CCommandHandler* h) { return CXBpmLoopDLG::ExecuteDialog(p, h, rate, 0.0f); }},
      {"EditorCrossFadePasteSheetDesktop",
       [&request](WindowRef p, CCommandHandler* h) { return CX_XPasteDLG::ExecuteDialog(p, h, &request); }},
      {"EditorInsertSilenceSheetDesktop",
       [rate](WindowRef p, CCommandHandler* h) { return CXInsertSilenceDLG::ExecuteDialog(p, h, rate, 12000); }},
  };
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.name);
    const Rect content{100, 100, 100 + 480, 100 + 720};
    WindowRef parent = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &parent), noErr);
    SetWindowTitleWithCFString(parent, CFSTR("music.wav"));
    ShowWindow(parent);
    RunFor(0.1);
    editor_test::CRecordingHandler handler;
    EXPECT_EQ(s.open(parent, &handler), 0);
    RunFor(0.3);
    WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    WindowRef sheetParent = nullptr;
    EXPECT_TRUE(sheet != nullptr && GetSheetWindowParent(sheet, &sheetParent) == noErr && sheetParent == parent);
    if (sheet != nullptr) {
      EXPECT_TRUE(handler.AreCmdsLocked());
      QRect place;
      const QImage shot = Grab(parent, sheet, &place);
      EXPECT_TRUE(shot.save(QString::fromStdString(Shot(s.name)), "PNG"));
      // At most 560 wide and the parent's width - 48, at the top of the parent's content, centred on it.
      EXPECT_LE(place.width(), 560);
      EXPECT_LE(place.width(), 720 - 48);
      Rect widths{};
      GetWindowStructureWidths(parent, &widths);
      EXPECT_EQ(place.top(), widths.top);
      EXPECT_NEAR(place.left() - widths.left, (720 - place.width()) / 2, 1);
      // Cancelled as the user cancels it: the document's commands free again, nothing sent.
      CXWindow* window = CXWindow::GetCXWindowFromWindowRef(sheet);
      ASSERT_NE(window, nullptr);
      ControlRef cancel = window->FindControlByID('cxDL', editor_test::kCancelButton);
      ASSERT_NE(cancel, nullptr);
      EventRef event = nullptr;
      ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event), noErr);
      HICommandExtended command{};
      command.attributes = kHICommandFromControl;
      command.commandID = kHICommandCancel;
      command.source.control = cancel;
      SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
      EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(sheet)), noErr);
      ReleaseEvent(event);
      RunFor(0.1);
      EXPECT_FALSE(handler.AreCmdsLocked());
      EXPECT_TRUE(handler.obeyed.empty());
    }
    DisposeWindow(parent);
  }
  CX_XPasteDLG::SetPaneCreator(before);
  prms->Release(nullptr);
  selection->Release(nullptr);
  effect->Release(nullptr);
}

TEST_F(EditorDesktopTest, TheDrawersAndTheLoopWindow) {
  TBSetNibRoot("");  // the drawers and the loop window are the bundle's
  CAudioSample* sample = Music();
  ASSERT_NE(sample, nullptr);
  const Rect content{100, 400, 100 + 480, 400 + 720};
  WindowRef parent = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &parent), noErr);
  SetWindowTitleWithCFString(parent, CFSTR("music.wav"));
  ShowWindow(parent);
  const auto expectDrawerWidth = [](CXWindow& inDrawer) {
    Rect bounds{};
    ASSERT_EQ(inDrawer.GetBounds(&bounds), noErr);
    EXPECT_GE(bounds.right - bounds.left, 280);
    EXPECT_LE(bounds.right - bounds.left, 320);
  };

  // The undo history: "Start" and three edits, the last one undone.
  const CUndoRedoAction::DataStreamSource source = CUndoRedoAction::SetDataStreamSource([](CXStream** out) -> SInt16 {
    *out = new tph::test::TestMemoryStream;
    return 0;
  });
  {
    CUndoRedoManager history;
    CUndoRedoClient client;
    ASSERT_EQ(history.Initialize(), 0);
    ASSERT_EQ(history.AddUndoRedoClient(&client), 0);
    CXUndoRedoMgrWnd drawer(parent, kWindowEdgeLeft);
    ASSERT_EQ(drawer.SetDrawerOffsets(0, 16), noErr);
    ASSERT_EQ(drawer.Initialize(&history), 0);
    for (CFStringRef name : {CFSTR("Normalize"), CFSTR("Fade In"), CFSTR("Insert Silence")}) {
      CUndoRedoAction* action = nullptr;
      ASSERT_EQ(client.SetupUndoRedoAction(&action, name, 7), 0);
      ASSERT_EQ(client.ReleaseUndoRedoAction(0, &action), 0);
    }
    ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
    drawer.Show();
    RunFor(0.3);
    EXPECT_TRUE(Grab(drawer.GetWindowRef()).save(QString::fromStdString(Shot("EditorUndoDrawerDesktop")), "PNG"));
    expectDrawerWidth(drawer);
    history.RemoveAllUndoRedoClients();
  }
  CUndoRedoAction::SetDataStreamSource(source);

  // The markers: two generic ones (the first fixed), an open and a folded region, a selection.
  {
    CXMarkerMgrWnd drawer(parent, kWindowEdgeLeft);
    ASSERT_EQ(drawer.SetDrawerOffsets(0, 16), noErr);
    ASSERT_EQ(drawer.Initialize(sample), 0);
    for (UInt32 frame : {8000u, 20000u}) {
      MarkerPositionParams params{0, 2, frame, nullptr, nullptr};
      ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &params), 0);
      if (frame == 8000) {
        MarkerStatusParams fix{kMarkerKindGeneric, params.marker->GetMarkerID(), 1, nullptr};
        sample->DoCommand(kCmdSwitchMarkerFixed, &fix);
      }
    }
    for (UInt32 start : {2000u, 40000u}) {
      AudioRegionParams params{0, start, start + 10000, nullptr, nullptr};
      ASSERT_EQ(sample->DoCommand(kCmdAddRegion, &params), 0);
    }
    CAudioSelection selection(2, 4000, 9000);
    PlayerSelectionParams chosen{&selection, 0};
    sample->DoCommand(kPlayerCmd_SetSelection, &chosen);
    CXMarkerManagerGUI* table = drawer.GetMarkerManagerGUI();
    ASSERT_NE(table, nullptr);
    table->CollapseRow(table->GetRegionsGroupRow() + 4);  // the second region folded
    drawer.Show();
    RunFor(0.3);
    EXPECT_TRUE(Grab(drawer.GetWindowRef()).save(QString::fromStdString(Shot("EditorMarkerDrawerDesktop")), "PNG"));
    expectDrawerWidth(drawer);
  }

  // The loop window at a joint of the file's two tones.
  {
    UInt32 end = 30000;
    UInt32 start = 12000;
    ASSERT_EQ(sample->DoCommand(kCmdSetLoopEndMarker, &end), 0);
    ASSERT_EQ(sample->DoCommand(kCmdSetLoopStartMarker, &start), 0);
    CXWaveLoopWnd window(nullptr);
    ASSERT_EQ(window.Initialize(sample), 0);
    window.Show();
    ASSERT_EQ(window.SetContentSize(640, 250), noErr);
    RunFor(0.3);
    EXPECT_TRUE(Grab(window.GetWindowRef()).save(QString::fromStdString(Shot("EditorLoopWindowDesktop")), "PNG"));
  }
  DisposeWindow(parent);
}

// The editor document's window after Save As moved it to its new file, as the window system shows it.
TEST_F(EditorDocumentDesktopTest, TheEditorWindowAfterSaveAs) {
  FSRef file = SongFile();
  {
    CAudioFileEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    CFStringRef path = CFStringCreateWithCString(nullptr, Path("saved as.wav").c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, false);
    CFRelease(path);
    EXPECT_EQ(doc.DoSaveAs(url, false), noErr);
    CFRelease(url);
    doc.Show();
    RunFor(0.3);
    const QImage shot = Grab(doc.GetWindow());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(Shot("EditorWindowAfterSaveAsDesktop")), "PNG"));
  }
}

// The export question over a part of the file and the raw data dialog with its side panel, as the window
// system shows them on a document's window; both cancelled, they leave nothing held.
TEST_F(EditorDocumentDesktopTest, TheExportQuestionAndTheRawDataDialog) {
  FSRef file = SongFile();
  {
    CAudioFileEditorDoc doc;
    ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    doc.Show();
    RunFor(0.3);

    auto* part = new CAudioSelection(2, 100, 400);
    EXPECT_TRUE(TBDesktopTest::ShootWhile(Shot("EditorExportQuestionDesktop"),
                                          [&] { EXPECT_EQ(doc.DoExportStereoToMono(part), userCanceledErr); }));
    EXPECT_EQ(part->GetNumOfReferences(), 1);
    part->Release(nullptr);

    // The raw dialog is a sheet on the window: the loop runs on until it is answered.
    auto* whole = new CAudioSelection(2, 0, 20000);
    ASSERT_EQ(doc.DoExportRawData(whole), noErr);
    RunFor(0.3);
    EXPECT_TRUE(TBDesktopTest::SaveAndCancelModalDialog(Shot("EditorRawExportDialogDesktop")));
    RunFor(0.1);
    EXPECT_EQ(whole->GetNumOfReferences(), 1) << "the cancel released the dialog's reference";
    whole->Release(nullptr);
  }
}

}  // namespace
