// The level and cross-fade sheets as the user meets them in the editor: each command of the Effects menu
// on a file of the sandbox, with the program's offline-effect maker and sheets behind the editor's seams,
// the framework's previewers, the master bus on a test device (manual clock, output captured), the audio
// clipboard filled from a second file and the full offline engine. Each command opens its sheet with its
// pane over its effect, the preview plays the selection through the effect, Cancel leaves everything as
// it was, and OK writes once as one undo step of the command's name that undo gives back; a straight fade
// and a plain mix equal what sox makes of the same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Editor/EditorDocTestSupport.h"
#include "EffectsOnFilesTestSupport.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"
#include "GUI/Effects/CXOfflineEffectSheet.h"
#include "GUI/Effects/XPastePane.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "Support/ToolRunner.h"

namespace effects_test {
namespace {

constexpr UInt32 kFrames = 88200;  // 2 s at 44.1 kHz
constexpr UInt32 kClipFrames = 22050;
constexpr UInt32 kRate = 44100;
constexpr float kLSB = 1.0f / 32768.0f;

// Distinct, moderate patterns, so that sums never clip and every frame tells where it came from.
SInt16 SongLeft(UInt32 i) { return SInt16(int(i * 37 % 2001) * 6 - 6000); }
SInt16 SongRight(UInt32 i) { return SInt16(3000 - int(i * 11 % 1001) * 5); }
SInt16 ClipLeft(UInt32 i) { return SInt16(int(i * 53 % 997) * 7 - 3500); }
SInt16 ClipRight(UInt32 i) { return SInt16(2500 - int(i * 29 % 499) * 9); }

// A 16-bit stereo file's frames as sox reads them, interleaved.
std::vector<SInt16> SoxFrames(const std::string& inPath) {
  const std::string raw = inPath + ".raw";
  tph::test::RunCommand("sox '" + inPath + "' -t raw -e signed -b 16 -L '" + raw + "' 2>&1");
  std::vector<SInt16> frames;
  if (FILE* f = std::fopen(raw.c_str(), "rb")) {
    SInt16 s = 0;
    while (std::fread(&s, sizeof s, 1, f) == 1) frames.push_back(s);
    std::fclose(f);
  }
  return frames;
}

std::vector<std::vector<SInt16>> Pattern(UInt32 inFrames, SInt16 (*inLeft)(UInt32), SInt16 (*inRight)(UInt32)) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
  for (UInt32 i = 0; i < inFrames; ++i) {
    channels[0][i] = inLeft(i);
    channels[1][i] = inRight(i);
  }
  return channels;
}

class LevelSheetsOnFilesTest : public EffectsOnFilesTest {
protected:
  void SetUp() override {
    EffectsOnFilesTest::SetUp();
    if (HasFatalFailure()) return;
    mBeforeXPaste = CX_XPasteDLG::SetPaneCreator(nullptr);
    InstallXPastePane();
    OpenDocument("song.wav", Pattern(kFrames, &SongLeft, &SongRight));
    // The clipboard holds a second file's audio, as Copy in its editor leaves it.
    FSRef clip = tph::test::RefOf(Wave("clip.wav", Pattern(kClipFrames, &ClipLeft, &ClipRight)));
    ASSERT_EQ(mClipSource.Initialize(&clip, 0, 7, 0, 8192, 0, nullptr), 0);
    auto* all = new CAudioSelection(2, 0, kClipFrames);
    ASSERT_EQ(CAudioFileClipboard::GetAudioFileClipboard()->FillClipboardWith(mClipSource.GetAudioFile(), all, nullptr), 0);
    all->Release(nullptr);
  }
  void CloseDocuments() override {
    if (mDoc != nullptr && PasteSheet() != nullptr) Close(kCXOffLineEfxCancel);
    CX_XPasteDLG::SetPaneCreator(mBeforeXPaste);
    EffectsOnFilesTest::CloseDocuments();
  }

public:
  using EffectsOnFilesTest::DocSheet;
  using EffectsOnFilesTest::Sample;
  using EffectsOnFilesTest::Select;
  CX_XPasteDLG* PasteSheet() { return Shown<CX_XPasteDLG>(mDoc->GetWindow()); }
  CXAudioEffectGUI* Pane() { return DocSheet() != nullptr ? DocSheet()->GetAudioEffectGUI() : nullptr; }
  CAudioEffect* Effect() {
    if (CXOffLineEfxPlugDLG* sheet = DocSheet()) return sheet->GetAudioEffectGUI() != nullptr ? sheet->GetAudioEffectGUI()->GetAudioEffect() : nullptr;
    if (CX_XPasteDLG* sheet = PasteSheet()) return sheet->GetEffect();
    return nullptr;
  }
  OSType PaneSignature() {
    CXView* pane = Pane();
    if (pane == nullptr && PasteSheet() != nullptr) pane = dynamic_cast<CXView*>(PasteSheet()->GetPane());
    return pane != nullptr ? pane->GetKind().signature : 0;
  }
  // Where the document stands in its undo history (an undone step stays in the list for redo).
  UInt32 Steps() { return mDoc->GetUndoRedoManager()->GetCurrentActionIndex(); }
  std::string UndoText() {
    Str255 text = {0};
    mDoc->GetUndoRedoManager()->GetUndoString(text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  // A slider of the pane moved by the user to a normalized position (its message, as the slider sends it).
  void MoveSlider(SInt32 inMessage, double inPosition, double inTableValue = 0.0) {
    ASSERT_NE(Pane(), nullptr);
    SliderValueMsg message{inPosition, inTableValue, 0};
    Pane()->ListenToMessageFromController(inMessage, &message);
  }
  // The user presses the preview's play button and listens for a few cycles.
  std::vector<float> Preview(UInt32 inCycles) { return PreviewThroughSheet(inCycles); }
  // OK or Cancel of whichever sheet is open (the cross-fade paste sheet's buttons are its own).
  void Close(SInt32 inButton) {
    if (CXOffLineEfxPlugDLG* sheet = DocSheet()) PressButton(*sheet, inButton);
    else if (CX_XPasteDLG* paste = PasteSheet()) Click(paste->FindControlByID('cxDL', inButton));
  }

protected:

  CX_XPastePaneCreator mBeforeXPaste = nullptr;
  CAudioSample mClipSource;
};

// One command of the Effects menu: the pane its sheet shows, the effect behind it, the undo step's name,
// what the user sets in the sheet before OK, and what the file then holds (checked at a few frames).
struct Command {
  SInt32 command;
  OSType pane;
  bool (*isEffect)(CAudioEffect*);
  const char* undoName;
  void (*prepare)(LevelSheetsOnFilesTest&);  // the selection, the loop, the positions
  void (*adjust)(LevelSheetsOnFilesTest&);   // what the user sets in the sheet
  const char* what;
};

template <class T>
bool Is(CAudioEffect* inEffect) {
  return dynamic_cast<T*>(inEffect) != nullptr;
}

}  // namespace

// The tests reach the fixture's helpers through this friend-free shim.
struct LevelSheetsSteps {
  static void SelectMiddle(LevelSheetsOnFilesTest& t) { t.Select(22050, 66150); }
  static void SelectLoop(LevelSheetsOnFilesTest& t) {
    t.Select(22050, 66150);
    editor_test::SetLoop(&t.Sample(), 22050, 66150);
  }
  static void EditAt(LevelSheetsOnFilesTest& t) {
    t.Select(30000, 30000);
    UInt32 at = 30000;
    t.Sample().DoCommand(kTransportCmd_GoTo, &at);
  }
  static void Nothing(LevelSheetsOnFilesTest&) {}
  static void GainDown6(LevelSheetsOnFilesTest& t) { t.MoveSlider(2002, 0.8, -6.0); }
  static void FadeInFull(LevelSheetsOnFilesTest& t) { t.MoveSlider(2000, 1.0); }
  static void XFadeFull(LevelSheetsOnFilesTest& t) { t.MoveSlider(2000, 1.0); }
  static void RepeatTwice(LevelSheetsOnFilesTest& t) {
    UInt32 count = 2;
    t.Effect()->DoCommand(kXFadeLoopCmd_SetNumOfCycles, &count);
  }
  static void ClipAtFullGain(LevelSheetsOnFilesTest& t) {
    auto* mix = dynamic_cast<CEfxMix*>(t.Effect());
    ASSERT_NE(mix, nullptr);
    CEfxInOutGain::SetEfxInOutGainMsg gain{2, 0, 1.0f};
    mix->GetEnvelope2()->DoCommand(kFadeCmd_SetGain, &gain);
  }
};

namespace {

using S = LevelSheetsSteps;
const Command kCommands[] = {
    {2005, 'iogG', &Is<CEfxInOutGain>, "Change Gain", &S::SelectMiddle, &S::GainDown6, "the selection 6 dB down"},
    {2041, 'finG', &Is<CEfxInOutGain>, "Fade In", &S::SelectMiddle, &S::Nothing, "a fade-in over the selection"},
    {2042, 'fouG', &Is<CEfxInOutGain>, "Fade Out", &S::SelectMiddle, &S::Nothing, "a fade-out over the selection"},
    {2043, 'iofG', &Is<CEfxInOutGain>, "Fade In&Out", &S::SelectMiddle, &S::FadeInFull, "a fade-in over its first half"},
    {2018, 'oifG', &Is<CEfxInOutGain>, "Silence with Fades", &S::SelectMiddle, &S::FadeInFull, "the selection faded out"},
    {2243, 'xflG', &Is<CEfxXFadeLoop>, "X-Fade Loop", &S::SelectLoop, &S::XFadeFull, "the loop's end cross-faded"},
    {2009, 'xrpG', &Is<CEfxXFadeLoop>, "Repeat", &S::SelectLoop, &S::RepeatTwice, "the loop played twice"},
    {2010, 'mixG', &Is<CEfxMix>, "Mix", &S::SelectMiddle, &S::ClipAtFullGain, "the clipboard mixed in"},
    {2026, 'xrlG', &Is<CEfxXReplace>, "Replace With X-Fade", &S::SelectMiddle, &S::Nothing, "the clipboard in place"},
    {2027, 'xrlG', &Is<CEfxXReplace>, "Replace With X-Fade", &S::EditAt, &S::Nothing, "the clipboard at the edit point"},
    {2028, 'xrlG', &Is<CEfxXReplace>, "Replace With X-Fade", &S::EditAt, &S::Nothing, "the clipboard at the playback point"},
    {2048, 'xrlG', &Is<CEfxXCopyChannel>, "Copy Channel", &S::SelectMiddle, &S::Nothing, "the left copied to the right"},
    {2049, 'xrlG', &Is<CEfxXCopyChannel>, "Copy Channel", &S::SelectMiddle, &S::Nothing, "the right copied to the left"},
    {2031, 'xpsG', &Is<CEfxXPaste>, "Insert with XFade", &S::EditAt, &S::Nothing, "the clipboard inserted"},
};

TEST_F(LevelSheetsOnFilesTest, EachCommandShowsItsPanePreviewsCancelsAndAppliesAsOneUndoStep) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(std::to_string(c.command) + " " + c.undoName);
    const Channels before = Read();
    c.prepare(*this);
    // Cancel: the sheet with its pane and effect, a preview through it, and nothing changed. (Opening
    // the loop's sheet may first select the loop, a step of its own.)
    ASSERT_TRUE(mDoc->ObeyCommand(c.command, nullptr));
    TBTest::RunUntilIdle();
    UInt32 steps = Steps();
    ASSERT_TRUE(DocSheet() != nullptr || PasteSheet() != nullptr) << "no sheet";
    EXPECT_EQ(PaneSignature(), c.pane);
    EXPECT_TRUE(c.isEffect(Effect()));
    c.adjust(*this);
    if (DocSheet() != nullptr) {
      ASSERT_NE(DocSheet()->GetPreviewer(), nullptr);
      const std::vector<float> heard = Preview(2);
      EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](float s) { return std::fabs(s) > kLSB; }))
          << "the preview is heard";
    }
    Close(kCXOffLineEfxCancel);
    EXPECT_EQ(DocSheet(), nullptr);
    EXPECT_EQ(PasteSheet(), nullptr);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Read(), before) << "Cancel changes nothing";

    // OK: one step of the command's name, undone to every sample.
    c.prepare(*this);
    ASSERT_TRUE(mDoc->ObeyCommand(c.command, nullptr));
    TBTest::RunUntilIdle();
    steps = Steps();
    c.adjust(*this);
    Close(kCXOffLineEfxOK);
    EXPECT_EQ(DocSheet(), nullptr);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_NE(UndoText().find(c.undoName), std::string::npos) << UndoText();
    EXPECT_NE(Read(), before) << c.what;
    EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));
    EXPECT_EQ(Read(), before) << "undo gives back every sample";
  }
}

TEST_F(LevelSheetsOnFilesTest, ChangeGainAndSilenceWithFadesWriteTheirLevelsOnTheSelectionOnly) {
  Select(22050, 66150);
  ASSERT_TRUE(mDoc->ObeyCommand(2005, nullptr));
  TBTest::RunUntilIdle();
  MoveSlider(2002, 0.8, -6.0);
  Close(kCXOffLineEfxOK);
  const Channels gained = Read();
  const float gain = std::pow(10.0f, -6.0f / 20.0f);
  for (UInt32 i : {0u, 22049u}) EXPECT_EQ(gained.left[i], mOpened.left[i]) << i;
  for (UInt32 i : {22050u, 40000u, 66149u})
    EXPECT_NEAR(gained.left[i], mOpened.left[i] * gain, kLSB) << i;
  EXPECT_EQ(gained.right[66150], mOpened.right[66150]);

  Select(22050, 66150);
  ASSERT_TRUE(mDoc->ObeyCommand(2018, nullptr));
  TBTest::RunUntilIdle();
  Close(kCXOffLineEfxOK);
  const Channels silenced = Read();
  for (UInt32 i : {22050u, 40000u, 66149u}) EXPECT_EQ(silenced.left[i], 0.0f) << i;
  EXPECT_EQ(silenced.left[22049], gained.left[22049]);
}

// sox's fade of the same samples: "-D" leaves its dither out, so both write plain 16-bit rounding.
TEST_F(LevelSheetsOnFilesTest, AStraightFadeInOfOneSecondEqualsSoxsFade) {
  if (!tph::test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const std::string reference = Path("sox-fade.wav");
  tph::test::RunCommand("sox -D '" + Path("song.wav") + "' '" + reference + "' fade t 1 2>&1");
  const std::vector<SInt16> sox = SoxFrames(reference);
  Select(0, kRate);
  ASSERT_TRUE(mDoc->ObeyCommand(2041, nullptr));
  TBTest::RunUntilIdle();
  Close(kCXOffLineEfxOK);
  ASSERT_EQ(mDoc->DoSave(), noErr);
  const std::vector<SInt16> ours = SoxFrames(Path("song.wav"));
  ASSERT_EQ(ours.size(), size_t(2 * kFrames));
  ASSERT_EQ(sox.size(), ours.size());
  int worst = 0;
  for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - sox[i]));
  EXPECT_LE(worst, 1);
}

TEST_F(LevelSheetsOnFilesTest, AMixAtFullGainEqualsSoxsMixAndAFadeInRaisesTheClipboardFromSilence) {
  // Both at 0 dB, no fades: what sox mixes of the selection and the clipboard.
  Select(0, kClipFrames);
  ASSERT_TRUE(mDoc->ObeyCommand(2010, nullptr));
  TBTest::RunUntilIdle();
  LevelSheetsSteps::ClipAtFullGain(*this);
  Close(kCXOffLineEfxOK);
  const Channels mixed = Read();
  if (tph::test::HaveTool("sox")) {
    tph::test::WriteWAVE16(Path("sel.wav"), Pattern(kClipFrames, &SongLeft, &SongRight), kRate);
    tph::test::RunCommand("sox -D -m -v 1 '" + Path("sel.wav") + "' -v 1 '" + Path("clip.wav") + "' '" +
                          Path("sox-mix.wav") + "' 2>&1");
    const std::vector<SInt16> sox = SoxFrames(Path("sox-mix.wav"));
    ASSERT_EQ(sox.size(), size_t(2 * kClipFrames));
    float worst = 0.0f;
    for (UInt32 i = 0; i < kClipFrames; ++i) {
      worst = std::max(worst, std::fabs(mixed.left[i] - sox[2 * i] / 32768.0f));
      worst = std::max(worst, std::fabs(mixed.right[i] - sox[2 * i + 1] / 32768.0f));
    }
    EXPECT_LE(worst, kLSB * 1.01f);
  }
  EXPECT_EQ(mixed.left[kClipFrames], mOpened.left[kClipFrames]) << "the mix ends with the clipboard";
  EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));

  // The clipboard's half at 0 dB with a fade-in of 100 ms: it rises linearly from silence.
  Select(0, kClipFrames);
  ASSERT_TRUE(mDoc->ObeyCommand(2010, nullptr));
  TBTest::RunUntilIdle();
  LevelSheetsSteps::ClipAtFullGain(*this);
  auto* mix = dynamic_cast<CEfxMix*>(Effect());
  ASSERT_NE(mix, nullptr);
  constexpr UInt32 kFade = kRate / 10;
  CEfxInOutGain::SetEfxInOutFadeMsg fade{2, 0, kFade};
  ASSERT_EQ(mix->GetEnvelope2()->DoCommand(kFadeCmd_SetFadeIn, &fade), 0);
  Close(kCXOffLineEfxOK);
  const Channels faded = Read();
  for (UInt32 i : {0u, 1u, kFade / 4, kFade / 2, kFade - 1, kFade, kFade + 100}) {
    const float level = i < kFade ? float(i) / float(kFade) : 1.0f;
    const float expected = SongLeft(i) / 32768.0f + level * ClipLeft(i) / 32768.0f;
    EXPECT_NEAR(faded.left[i], expected, 2 * kLSB) << i;
  }
}

// Insert with X-Fade at the playback position (30000).
TEST_F(LevelSheetsOnFilesTest, InsertWithXFadePastesTheClipboardWithThePanesFades) {
  LevelSheetsSteps::EditAt(*this);
  ASSERT_TRUE(mDoc->ObeyCommand(2032, nullptr));
  TBTest::RunUntilIdle();
  ASSERT_NE(PasteSheet(), nullptr);
  auto* paste = dynamic_cast<CEfxXPaste*>(Effect());
  ASSERT_NE(paste, nullptr);
  // The pane's fade-in slider at its far end: half of the longest fade-in.
  auto* pane = dynamic_cast<CXAudioEffectGUI*>(PasteSheet()->GetPane());
  ASSERT_NE(pane, nullptr);
  SliderValueMsg far{1.0, 0.0, 0};
  pane->ListenToMessageFromController(2000, &far);
  const UInt32 fadeIn = paste->GetFadeInLength();
  EXPECT_EQ(fadeIn, paste->GetMaxFadeInLength() / 2);
  Close(kCXOffLineEfxOK);
  const Channels pasted = Read();
  ASSERT_EQ(pasted.left.size(), size_t(kFrames + kClipFrames));
  // Before the paste point and after the pasted range, the file's own audio; past the fade-in, the clipboard's.
  EXPECT_EQ(pasted.left[29999], mOpened.left[29999]);
  EXPECT_EQ(pasted.left[30000 + kClipFrames + 10], mOpened.left[30010]);
  EXPECT_NEAR(pasted.left[30000 + fadeIn + 10], ClipLeft(fadeIn + 10) / 32768.0f, kLSB);
}

}  // namespace
}  // namespace effects_test
