// The effect windows of the slots and the generic parameter rows, on the Toolbox's headless host: sizes,
// places and titles, the rows' commands and refreshes, texts from plug-ins shown as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "EffectWindowsTestSupport.h"
#include "EffectsGUITestSupport.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Effects/CXEffectWindowMaker.h"
#include "GUI/Effects/CXVSTPlugInEditorDLG.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "Support/CFTestSupport.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

namespace effects_test {
namespace {

// "(none)" keeps a missing view apart from an empty text, since one test expects "" from a row
// whose texts were refused. The string from GetDescriptor belongs to the caller and is released
// here.
std::string TextShown(CXStaticTextWrapper* inCaption) {
  if (inCaption == nullptr) return "(none)";
  CFStringRef text = inCaption->GetDescriptor();
  const std::string shown = cftest::UTF8(text);
  if (text != nullptr) CFRelease(text);
  return shown;
}
// The same for the value text, which is a CXView and not a caption wrapper.
std::string TextShown(CXView* inView) {
  if (inView == nullptr) return "(none)";
  CFStringRef text = inView->GetDescriptor();
  const std::string shown = cftest::UTF8(text);
  if (text != nullptr) CFRelease(text);
  return shown;
}

// The difference of two shorts is an int; the cast brings it back to SInt16, so that it fits
// std::min<SInt16> and the SInt16 fields of the case tables.
SInt16 Width(const Rect& inRect) { return SInt16(inRect.right - inRect.left); }
SInt16 Height(const Rect& inRect) { return SInt16(inRect.bottom - inRect.top); }

// The part of the main screen that windows may use, without the menu bar. Tests compare with this
// and not with fixed numbers, so they hold for other screen sizes.
Rect ScreenArea() {
  Rect area{};
  GetAvailableWindowPositioningBounds(GetMainDevice(), &area);
  return area;
}

// Keeps one reference to one effect at a time in mEffect. The windows are made by the tests, as
// locals that go before TearDown runs.
class EffectWindows : public EffectsTest {
protected:
  void TearDown() override {
    if (mEffect != nullptr) mEffect->Release(nullptr);
    mEffect = nullptr;
    EffectsTest::TearDown();
  }
  // Drops the fixture's reference to the effect before, so a reference returned earlier must not
  // be used after the next call unless the test took its own with AddRef.
  RowsEffect& Effect(SInt32 inCount) {
    if (mEffect != nullptr) mEffect->Release(nullptr);
    mEffect = new RowsEffect(inCount);
    return *mEffect;
  }
  // The generic window bound to the effect, as the slot binds it.
  std::unique_ptr<CXAUPlugInNoEditorDLG> Generic(RowsEffect& inEffect) {
    auto window = std::make_unique<CXAUPlugInNoEditorDLG>();
    EXPECT_NE(window->GetWindowRef(), nullptr);
    // The rows are made when the window is bound, so a test has to give the effect its parameters
    // before it calls Generic.
    EXPECT_EQ(window->SetManager(&inEffect), 0);
    return window;
  }
  static float TemplateWidth() {
    // The template comes as a copy that the caller owns, hence the CFRelease after its frame has
    // been read.
    HIViewRef rowTemplate = CXAudioEffectParamGUI::CopyTemplate();
    HIRect frame{};
    if (rowTemplate != nullptr) {
      HIViewGetFrame(rowTemplate, &frame);
      CFRelease(rowTemplate);
    }
    return float(frame.size.width);
  }
  static float TemplateHeight() {
    HIViewRef rowTemplate = CXAudioEffectParamGUI::CopyTemplate();
    // A missing template is reported here and gives height 0, which the test of the stacked rows
    // then stops on.
    EXPECT_NE(rowTemplate, nullptr);
    HIRect frame{};
    if (rowTemplate != nullptr) {
      HIViewGetFrame(rowTemplate, &frame);
      CFRelease(rowTemplate);
    }
    return float(frame.size.height);
  }
  // The built-in effect window over the test pane of a test window.
  std::unique_ptr<CXTphEffectDLG> Builtin(const char* inWindow, SInt32 inPaneID, SInt32* outResult) {
    // The window comes back even when Initialize failed, so the result travels through outResult
    // and the caller decides which code it expects.
    auto window = std::make_unique<CXTphEffectDLG>();
    CFStringRef name = CFStringCreateWithCString(nullptr, inWindow, kCFStringEncodingUTF8);
    const CXViewNibInfoID pane{'tsPn', inPaneID, name, CFSTR("EffectsTests")};
    *outResult = window->Initialize(&pane, &Effect(3));
    // The pane info points at this string without a reference of its own, so it is released after
    // Initialize has used it.
    CFRelease(name);
    return window;
  }

  RowsEffect* mEffect = nullptr;
};

TEST_F(EffectWindows, TheGenericWindowStacksOneRowPerParameterAtTheTemplatesHeight) {
  const float rowHeight = TemplateHeight();
  // With a height of 0 all rows would lie at 0 and the position checks below would prove nothing.
  ASSERT_GT(rowHeight, 0);
  const SInt16 screenHeight = Height(ScreenArea());
  // With 0 parameters the list is empty and the content height is expected to be 0, not some
  // minimum.
  for (const SInt32 count : {0, 1, 20, 100}) {  // 100 rows are taller than the screen's free area
    SCOPED_TRACE(count);
    RowsEffect& effect = Effect(count);
    auto window = Generic(effect);
    window->Show();
    const SInt16 widthBefore = SInt16(TemplateWidth());
    ASSERT_EQ(window->GetRows().size(), size_t(count));
    for (SInt32 k = 0; k < count; ++k) {
      HIRect frame{};
      HIViewGetFrame(window->GetRows()[size_t(k)]->GetViewRef(), &frame);
      EXPECT_EQ(frame.origin.x, 0);
      // Rows follow without gaps: row 0 at 0, row 1 at one height, row 2 at two. The origins hold
      // for rows below the visible part too, as the list is not scrolled yet.
      EXPECT_EQ(frame.origin.y, k * rowHeight);
      EXPECT_EQ(frame.size.height, rowHeight);
      EXPECT_EQ(window->GetRows()[size_t(k)]->GetParameterIndex(), k);
    }
    // Rows taller than the screen's free area scroll, the bar beside them.
    const CXParameterRowsList& list = window->GetRowsList();
    // Strictly greater: rows that fill the free height exactly still fit and need no bar.
    const bool scrolls = count * rowHeight > screenHeight;
    EXPECT_EQ(list.Scrolls(), scrolls);
    HIRect bar{};
    HIViewGetFrame(list.GetBar(), &bar);
    EXPECT_EQ(HIViewIsVisible(list.GetBar()), scrolls);
    // The bar adds its width to the window and takes none from the rows.
    EXPECT_EQ(Width(window->GetContentBounds()), widthBefore + (scrolls ? SInt16(bar.size.width) : 0));
    // The height grows with the rows up to the screen's free height and stops there.
    EXPECT_EQ(Height(window->GetContentBounds()), std::min<SInt16>(SInt16(count * rowHeight), screenHeight));
  }
}

TEST_F(EffectWindows, ARowShowsItsParameterAndItsSliderSetsOnlyThatParameter) {
  RowsEffect& effect = Effect(4);
  auto window = Generic(effect);
  ASSERT_EQ(window->GetRows().size(), 4u);
  CXAudioEffectParamGUI* row = window->GetRows()[2];
  EXPECT_EQ(TextShown(row->GetNameCaption()), "Param 2");
  EXPECT_EQ(TextShown(row->GetLabelCaption()), "dB");
  EXPECT_EQ(TextShown(row->GetValueText()), "v2");
  EXPECT_DOUBLE_EQ(row->GetSlider()->GetSliderNormValue(), 0.5);

  // Building the rows read the display texts already; after clearing, the list holds what the
  // slider move alone caused.
  effect.displayReads.clear();
  SliderValueMsg moved{0.25, 0.25, 0};
  row->ListenToMessageFromController(kCXParamRowSlider, &moved);
  EXPECT_FLOAT_EQ(effect.parameters[2].value, 0.25f);
  // One read, of parameter 2: the move refreshes its own row and does not ask the effect for the
  // others.
  EXPECT_EQ(effect.displayReads, std::vector<SInt32>{2});
  // The text comes from the effect again after the change, so the starting "v2" has given way to
  // the text for 0.25.
  EXPECT_EQ(TextShown(row->GetValueText()), "25%");
  EXPECT_EQ(TextShown(window->GetRows()[1]->GetValueText()), "v1");
  EXPECT_FLOAT_EQ(effect.parameters[1].value, 0.25f);  // its own start, untouched
}

TEST_F(EffectWindows, AProgramLoadedRefreshesEveryRow) {
  RowsEffect& effect = Effect(3);
  auto window = Generic(effect);
  for (const SInt32 message : {kCXEffectMsg_Program, kCXEffectMsg_ProgramsLoaded}) {
    SCOPED_TRACE(message);
    // The message number is part of each name, so the second round cannot pass on names left from
    // the first. Every slider value becomes 1.0, to be seen in the slider as well.
    for (size_t k = 0; k < effect.parameters.size(); ++k)
      effect.parameters[k] = {"N" + std::to_string(message) + "." + std::to_string(k), "Hz", "d" + std::to_string(k), 1.0f};
    window->ListenFromManager(message, nullptr);
    for (size_t k = 0; k < 3; ++k) {
      CXAudioEffectParamGUI* row = window->GetRows()[k];
      EXPECT_EQ(TextShown(row->GetNameCaption()), "N" + std::to_string(message) + "." + std::to_string(k));
      EXPECT_EQ(TextShown(row->GetLabelCaption()), "Hz");
      EXPECT_EQ(TextShown(row->GetValueText()), "d" + std::to_string(k));
      EXPECT_DOUBLE_EQ(row->GetSlider()->GetSliderNormValue(), 1.0);
    }
  }
}

TEST_F(EffectWindows, TextsFromThePlugInAreShownAsPlainTextCutAtACharacter) {
  const std::string cut = std::string(253, 'a') + "\xC3\xA9";  // 255 bytes whole
  // 254 letters and the first byte of a two-byte character make 255 bytes. Keeping that byte would
  // leave invalid UTF-8, so it goes and 254 letters are shown.
  const std::string broken = std::string(254, 'b') + "\xC3";   // the last character cut by the limit
  // Markup and entities are shown letter by letter, and a tab is dropped without a space in its
  // place. The literals around "e" are split because a hex escape would otherwise take the e as
  // another digit.
  struct Case {
    std::string given;
    std::string shown;
  } cases[] = {
      {"<b>Gain</b> &amp;", "<b>Gain</b> &amp;"},
      {cut, cut},
      {broken, std::string(254, 'b')},
      {"Gr\x9A\x9F" "e", "Gr\xC3\xB6\xC3\xBC" "e"},  // not UTF-8: Mac OS Roman
      {"tab\there", "tabhere"},
  };
  RowsEffect& effect = Effect(0);
  // The same text serves as name, label and value, so the three ways into a row are checked by one
  // table.
  for (const Case& c : cases) effect.parameters.push_back({c.given, c.given, c.given, 0.5f});
  // The last field makes the effect refuse its texts. The row is still there, so the indexes of
  // rows and parameters stay equal, but its three texts are empty.
  effect.parameters.push_back({"x", "y", "z", 0.5f, true});
  auto window = Generic(effect);
  ASSERT_EQ(window->GetRows().size(), std::size(cases) + 1);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    CXAudioEffectParamGUI* row = window->GetRows()[k];
    EXPECT_EQ(TextShown(row->GetNameCaption()), cases[k].shown);
    EXPECT_EQ(TextShown(row->GetLabelCaption()), cases[k].shown);
    EXPECT_EQ(TextShown(row->GetValueText()), cases[k].shown);
  }
  CXAudioEffectParamGUI* refused = window->GetRows().back();
  EXPECT_EQ(TextShown(refused->GetNameCaption()), "");
  EXPECT_EQ(TextShown(refused->GetLabelCaption()), "");
  EXPECT_EQ(TextShown(refused->GetValueText()), "");
}

TEST_F(EffectWindows, AnEditorSizeIsTruncatedAndABadOneIgnored) {
  RowsEffect& effect = Effect(1);
  auto window = Generic(effect);
  const Rect screen = ScreenArea();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float width, height;
    // 320.7 by 200.2 is cut to 320 by 200, not rounded to 321. One bad side discards the whole
    // size: with NaN by 100 the good height is not used either. A huge but finite size is held to
    // the screen's free area.
    SInt16 wantWidth, wantHeight;  // 0: unchanged
  } cases[] = {
      {320.7f, 200.2f, 320, 200}, {nan, 100, 0, 0}, {200, inf, 0, 0}, {0, 100, 0, 0},
      {-40, 100, 0, 0},           {1e9f, 1e9f, Width(screen), Height(screen)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // Every case starts from 300 by 150, so an ignored size is seen as exactly that and not as the
    // size of the case before.
    window->ResizeContentTo(300, 150);
    // The message carries two floats, the width first.
    float size[2] = {c.width, c.height};
    window->ListenFromManager(kCXEffectMsg_EditorSize, size);
    const Rect content = window->GetContentBounds();
    EXPECT_EQ(Width(content), c.wantWidth != 0 ? c.wantWidth : 300);
    EXPECT_EQ(Height(content), c.wantHeight != 0 ? c.wantHeight : 150);
  }
}

TEST_F(EffectWindows, ABuiltInEffectsWindowTakesItsPanesSizeCentredWhereTheNibPutsIt) {
  // A plain window from the same nib, with no pane in it, tells where the nib puts the window
  // before the pane's size changes it.
  CXAudioEffectDLG nibWindow(CFSTR("CXTphEffectDLG"), CFSTR("Main DLGs"));
  const Rect nib = nibWindow.GetContentBounds();
  // Starts at a value that is no success, so the 0 below has to come from Initialize.
  SInt32 result = -1;
  auto window = Builtin("Test Pane 300", 1, &result);
  ASSERT_EQ(result, 0);
  auto* pane = dynamic_cast<CXTestPaneGUI*>(window->GetAudioEffectGUI());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetManager(), mEffect);
  EXPECT_EQ(window->GetManager(), nullptr);  // the pane is the effect's GUI
  const Rect content = window->GetContentBounds();
  EXPECT_EQ(Width(content), 300);
  EXPECT_EQ(Height(content), 120);
  // The two windows differ in size, so their midpoints are compared and not their corners.
  EXPECT_EQ((content.left + content.right) / 2, (nib.left + nib.right) / 2);
  EXPECT_EQ((content.top + content.bottom) / 2, (nib.top + nib.bottom) / 2);

  // Closing hides the same window, which comes back with its pane as it was.
  window->Show();
  // A state that a newly made pane would not have, to tell a window that was hidden from one that
  // was built again.
  pane->onOff->SetValue(1, 1);
  window->Close();
  EXPECT_FALSE(window->IsVisible());
  window->Show();
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->GetAudioEffectGUI(), pane);
  EXPECT_EQ(pane->onOff->GetValue(), 1);

  // Another program reloads the pane and leaves the window where it is.
  const int reloads = pane->reloads;
  UInt32 program = 0;
  // Sent through the effect and not to the pane directly, so this also shows that the pane listens
  // to its effect.
  mEffect->BroadcastMessageToGUI(kCXEffectMsg_Program, &program, 0, true);
  EXPECT_EQ(pane->reloads, reloads + 1);
  const Rect after = window->GetContentBounds();
  // A Rect is four shorts without padding, so comparing its bytes compares position and size at
  // once.
  EXPECT_EQ(std::memcmp(&after, &content, sizeof(Rect)), 0);
}

TEST_F(EffectWindows, ABuiltInWindowStaysOnTheScreen) {
  // Centred on the nib's place, a pane this wide would reach past the screen's left edge.
  SInt32 result = -1;
  auto window = Builtin("Wide Test Pane", 1, &result);
  ASSERT_EQ(result, 0);
  const Rect screen = ScreenArea();
  const Rect content = window->GetContentBounds();
  // The pane is 1000 wide; on a narrower screen the window takes the screen's width, since moving
  // it alone could not bring both edges inside.
  EXPECT_EQ(Width(content), std::min<SInt16>(1000, Width(screen)));
  EXPECT_GE(content.left, screen.left);
  EXPECT_GE(content.top, screen.top);
  EXPECT_LE(content.right, screen.right);
  EXPECT_LE(content.bottom, screen.bottom);
}

TEST_F(EffectWindows, APaneMissingFromItsNibFailsTheWindow) {
  // Starts at 0, the success value, so the error has to come from Initialize.
  SInt32 result = 0;
  auto window = Builtin("Test Pane 300", 77, &result);
  EXPECT_EQ(result, SInt32('nilP'));
  CXTphEffectDLG unbound;
  const CXViewNibInfoID pane{'tsPn', 1, CFSTR("Test Pane 300"), CFSTR("EffectsTests")};
  // A missing effect and a missing pane description give the same code as a pane the nib does not
  // hold.
  EXPECT_EQ(unbound.Initialize(&pane, nullptr), SInt32('nilP'));
  EXPECT_EQ(unbound.Initialize(nullptr, &Effect(1)), SInt32('nilP'));
}

TEST_F(EffectWindows, AnEditorWindowTakesTheEditorsSizeAndClosesTheEditorBeforeItGoes) {
  RowsEffect& effect = Effect(2);
  effect.editor = true;
  effect.AddRef(nullptr);  // the effect outlives the window here
  {
    CXAUPlugInEditorDLG window;
    EXPECT_EQ(window.SetManager(&effect), 0);
    EXPECT_EQ(Width(window.GetContentBounds()), 250);
    EXPECT_EQ(Height(window.GetContentBounds()), 150);
  }
  // Read after the window's scope has ended: the destructor closed the editor, once, and the
  // test's own reference kept the effect alive to be asked.
  EXPECT_EQ(effect.calls, (std::vector<std::string>{"EditorOpen", "EditorClose"}));
  effect.Release(nullptr);

  // An editor that does not open leaves the window at its nib size.
  RowsEffect& refusing = Effect(1);
  refusing.editorOpenResult = -50;
  CXAUPlugInEditorDLG window;
  const Rect before = window.GetContentBounds();
  // The failure is reported to the caller, while the window itself stays usable at its old size.
  EXPECT_NE(window.SetManager(&refusing), 0);
  EXPECT_EQ(Width(window.GetContentBounds()), Width(before));
  EXPECT_EQ(Height(window.GetContentBounds()), Height(before));
}

// A VST plug-in's editor in the window's one native view: the window at the rectangle the plug-in gives
// once open, or at its own size until the plug-in asks (140); the view follows the content; the editor
// closes before the view goes, on letting go of the plug-in as on deleting the window.
TEST_F(EffectWindows, AVSTEditorWindowOpensTheEditorInItsViewAndFollowsTheSizesAsked) {
  struct Case {
    const char* name;
    bool rectGiven;
    // A Rect lists top, left, bottom, right, so {0, 0, 200, 300} is 300 wide and 200 high. {10,
    // 10, 10, 10} has no area and counts like no rectangle: the window stays at 320 by 240.
    Rect rect;
    SInt16 width, height;  // the content once open
  };
  const Case cases[] = {
      {"a rectangle", true, {0, 0, 200, 300}, 300, 200},
      {"no rectangle yet", false, {}, 320, 240},
      {"an empty rectangle", true, {10, 10, 10, 10}, 320, 240},
  };
  for (const Case& c : cases) {
    RowsEffect& effect = Effect(1);
    effect.editor = true;
    effect.editorRectGiven = c.rectGiven;
    effect.editorRect = c.rect;
    // The calls are read once more after the window is gone, so the test holds a reference of its
    // own until then.
    effect.AddRef(nullptr);
    {
      CXVSTPlugInEditorDLG window;
      ASSERT_EQ(window.SetManager(&effect), 0) << c.name;
      ASSERT_NE(window.GetEditorView(), nullptr) << c.name;
      EXPECT_EQ(effect.editorView, window.GetEditorView()) << c.name;
      EXPECT_EQ(Width(window.GetContentBounds()), c.width) << c.name;
      EXPECT_EQ(Height(window.GetContentBounds()), c.height) << c.name;
      const float asked[2] = {420.0f, 330.0f};
      // The plug-in's request works in all three cases, whether or not a rectangle was given at
      // the start.
      EXPECT_EQ(window.ListenFromManager(kCXEffectMsg_EditorSize, asked), 0) << c.name;
      HIRect view{};
      HIViewGetFrame(window.GetEditorView(), &view);
      EXPECT_EQ(view.size.width, 420.0) << c.name;
      EXPECT_EQ(view.size.height, 330.0) << c.name;
      window.Close();  // hidden, still open
      // Closing the window must not close the editor; the EditorClose expected further down comes
      // from the window's destructor.
      EXPECT_EQ(effect.calls, (std::vector<std::string>{"EditorOpenInView"})) << c.name;
    }
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"EditorOpenInView", "EditorClose"})) << c.name;
    effect.Release(nullptr);
  }

  // Letting go of the plug-in closes its editor; a plug-in refusing leaves no view and the nib's size.
  RowsEffect& effect = Effect(1);
  effect.editor = true;
  CXVSTPlugInEditorDLG window;
  ASSERT_EQ(window.SetManager(&effect), 0);
  // Binding to nullptr is the other way to end an editor: the window lives on, with no view, and
  // EditorClose is already in the list.
  EXPECT_EQ(window.SetManager(nullptr), 0);
  EXPECT_EQ(window.GetEditorView(), nullptr);
  EXPECT_EQ(effect.calls, (std::vector<std::string>{"EditorOpenInView", "EditorClose"}));
  RowsEffect& refusing = Effect(1);
  refusing.editorOpenResult = -9372;
  // A fresh window, so the missing view and the 320 by 240 belong to the refusal and not to the
  // plug-in let go above.
  CXVSTPlugInEditorDLG refused;
  EXPECT_NE(refused.SetManager(&refusing), 0);
  EXPECT_EQ(refused.GetEditorView(), nullptr);
  EXPECT_EQ(Width(refused.GetContentBounds()), 320);
  EXPECT_EQ(Height(refused.GetContentBounds()), 240);
}

TEST_F(EffectWindows, TheMakerGivesBuiltInsWithAPaneTheirWindowAndPlugInsTheGenericOne) {
  CXEffectWindowMaker maker;
  RowsEffect& effect = Effect(2);
  std::unique_ptr<CAudioEffectWindow> window;
  // An unknown pane is no error: the result is 0 and the window pointer stays null, so callers
  // have to check the pointer as well as the result.
  EXPECT_EQ(maker.NewIntEffectWindow(CAudioEffectCreators::Pane{'nPan', 6199, "CXNoSuchPane2GUI", "x"}, &effect,
                                     &window),
            0);
  EXPECT_EQ(window, nullptr);  // a pane the table does not hold: the effect loads without a window

  // With false as the last argument the maker gives the window of parameter rows, for the VST
  // family too.
  auto generic = maker.NewPlugInWindow(kPlugInFamilyVST, &effect, false);
  ASSERT_NE(generic, nullptr);
  ASSERT_NE(generic->GetGUIPart(), nullptr);
  EXPECT_EQ(generic->GetGUIPart()->SetManager(&effect), 0);
  EXPECT_NE(dynamic_cast<CXAUPlugInNoEditorDLG*>(generic->GetGUIPart()), nullptr);
  EXPECT_EQ(dynamic_cast<CXAUPlugInNoEditorDLG*>(generic->GetGUIPart())->GetRows().size(), 2u);
  generic->Show();
  EXPECT_TRUE(generic->IsVisible());
  generic->Close();
  EXPECT_FALSE(generic->IsVisible());
  generic->MoveTopLeftOfContentTo(100, 120);
  Rect bounds{};
  generic->GetBounds(&bounds);
  // The bounds reported start at the content's corner, 100 and 120 as asked, not at the title bar
  // above it.
  EXPECT_EQ(bounds.left, 100);
  EXPECT_EQ(bounds.top, 120);
}

TEST_F(EffectWindows, TheSheetsRowsPaneIsAtMostASheetsHeight) {
  for (const SInt32 count : {3, 40}) {  // 40 rows are taller than 480
    SCOPED_TRACE(count);
    RowsEffect& effect = Effect(count);
    // The sheet exists while the lambda runs, so the pane is examined in there. An ASSERT inside
    // returns from the lambda alone.
    WithInstrumentPaneSheet(&effect, kCXAUPlugInNoEditorKind, kCXAUPlugInNoEditorPaneID, CFSTR("CXAUPlugInNoEditorGUI"),
                            [&](CXOffLineEfxPlugDLG& inSheet) {
                              auto* rows = dynamic_cast<CXAUPlugInNoEditorGUI*>(inSheet.GetAudioEffectGUI());
                              ASSERT_NE(rows, nullptr);
                              EXPECT_EQ(rows->GetRows().size(), size_t(count));
                              // Three rows give three template heights; 40 rows exist in full, but
                              // the pane stops at the limit.
                              EXPECT_EQ(rows->GetHeight(),
                                        std::min(float(count) * TemplateHeight(), kCXPlugInRowsPaneMostHeight));
                            });
  }
}

TEST_F(EffectWindows, ThePlugInEditorPaneTakesTheEditorsSizeOrStaysAtItsNibSize) {
  struct Case {
    SInt16 openResult;
    // 250 by 150 is the size the test editor gives; 420 by 240 is the pane's own.
    float width, height;
  } cases[] = {{0, 250, 150}, {-50, 420, 240}};  // an editor that does not open: the pane as the nib draws it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openResult);
    RowsEffect& effect = Effect(2);
    effect.editor = true;
    // With -50 the calls end at EditorOpenInView: an editor that never opened gets no EditorClose.
    effect.editorOpenResult = c.openResult;
    WithInstrumentPaneSheet(&effect, kCXAUPlugInEditorKind, kCXAUPlugInEditorPaneID, CFSTR("CXAUPlugInEditorGUI"),
                            [&](CXOffLineEfxPlugDLG& inSheet) {
                              // Holds in both cases: an editor that refuses to open does not keep
                              // the sheet from being built.
                              EXPECT_TRUE(inSheet.IsBuilt());
                              auto* editorPane = dynamic_cast<CXAUPlugInEditorGUI*>(inSheet.GetAudioEffectGUI());
                              ASSERT_NE(editorPane, nullptr);
                              EXPECT_EQ(editorPane->GetWidth(), c.width);
                              EXPECT_EQ(editorPane->GetHeight(), c.height);
                            });
    // The sheet gone, an editor that opened has been closed.
    // The editor opens under the pane's own view.
    EXPECT_EQ(effect.calls, c.openResult == 0 ? (std::vector<std::string>{"EditorOpenInView", "EditorClose"})
                                              : (std::vector<std::string>{"EditorOpenInView"}));
  }
}

}  // namespace
}  // namespace effects_test
