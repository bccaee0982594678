// The editor window from the bundle's nib on a sample: every part made and bound (the audio area's
// children, the strip, the panel, the display, the tool buttons), the look's sizes and shared edges, the
// display popup's items as the scrolling waveform's messages, the file-information caption as a table of
// formats, the tool buttons and HI commands as the handler sees them, the centred group on resizes, and a
// missing required control failing the build with nothing left bound to the sample.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/EditorWindowTestSupport.h"
#include "Editor/ScrollingTestSupport.h"
#include "Editor/Views/CXAudioSampleFrameWindowView.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Editor/Window/CXPlaybackPositionGUI.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "Support/CaseName.h"

namespace {

using editor_test::NotingSample;
using editor_test::TextOf;

// Adds geometry helpers to the window fixture. A frame is given in its superview's coordinates, so
// two Frame results compare only when both views have the same parent; views with different
// parents go through InRoot.
class CXAudioFileEditorWndTest : public editor_test::EditorWindowFixture {
protected:
  static HIRect Frame(HIViewRef inView) {
    HIRect frame{};
    HIViewGetFrame(inView, &frame);
    return frame;
  }
  // A view's frame in the window's root coordinates.
  HIRect InRoot(HIViewRef inView) {
    // The frame already lies in the superview's space, so the conversion starts from the
    // superview. Starting from the view itself would count its origin twice.
    HIRect frame = Frame(inView);
    HIViewConvertRect(&frame, HIViewGetSuperview(inView), mEditor->GetRootControl());
    return frame;
  }
  // Looks the member up again on every call, so a case that calls it after a resize reads the new
  // position and not one held from before.
  HIRect Group(SInt32 inID) { return Frame(mEditor->FindControlByID(CXAudioFileEditorWnd::kGroupSignature, inID)); }
  // The point is relative to the view's own corner, with the frame's origin left out, because the
  // click helpers take the view along with the point. A button of 28 by 24 gives 14, 12.
  static HIPoint Centre(HIViewRef inView) {
    const HIRect frame = Frame(inView);
    return HIPoint{frame.size.width / 2, frame.size.height / 2};
  }
};

TEST_F(CXAudioFileEditorWndTest, EveryPartIsMadeAndBoundToTheSample) {
  NotingSample* sample = Open();
  CXWaveEditorView* area = mEditor->GetWaveEditorView();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetWindow(), mEditor.get());
  EXPECT_EQ(mEditor->GetAudioSample(), sample);
  CXAudioSampleScrollingGUI* scrolling = area->GetScrollingGUI();
  ASSERT_NE(scrolling, nullptr);
  ASSERT_NE(area->GetOverviewGUI(), nullptr);
  ASSERT_NE(area->GetFrameWindowView(), nullptr);
  // The waveform, the overview and the frame window view work as one: both drawing views must have
  // the window's sample as manager and share a single frame window view.
  EXPECT_EQ(scrolling->GetManager(), sample);
  EXPECT_EQ(area->GetOverviewGUI()->GetManager(), sample);
  EXPECT_EQ(scrolling->GetFrameWindowView(), area->GetFrameWindowView());
  EXPECT_EQ(area->GetOverviewGUI()->GetFrameWindowView(), area->GetFrameWindowView());
  EXPECT_NE(scrolling->GetTimeRuler(), nullptr);
  EXPECT_NE(scrolling->GetLevelRuler(), nullptr);
  EXPECT_TRUE(scrolling->HasReceiver(area, false));
  EXPECT_EQ(scrolling->GetMouseMode(), CXAudioSampleScrollingGUI::kNormalMouseMode);
  // The superview is a plain HIView, so it is mapped back to its CXView object first. The cast
  // gives null when that object is no scroller, and the assertion then stops the case before the
  // pointer is used.
  auto* scroller = dynamic_cast<CXScrollerView*>(CXView::GetXViewRef(HIViewGetSuperview(scrolling->GetViewRef())));
  ASSERT_NE(scroller, nullptr) << "the scrolling waveform is seen through a scroller";
  EXPECT_EQ(scroller->GetInstalledView(), scrolling);
  EXPECT_NE(scroller->GetHorizontalBar(), nullptr);

  // Listed in button order and read up to kButtonCount, so a button added to the area needs its
  // entry here too. The loop also fixes the route: each strip button sends to the scrolling
  // waveform, not to the area that contains it.
  const SInt32 messages[] = {1103, 1104, 1110, 1111, 1106};
  for (size_t i = 0; i < CXWaveEditorView::kButtonCount; ++i) {
    SCOPED_TRACE(i);
    CXButton* button = area->GetButton(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetValueMessage(), messages[i]);
    EXPECT_TRUE(button->HasReceiver(scrolling, false));
    EXPECT_EQ(HIViewGetSuperview(button->GetViewRef()), area->GetViewRef());
  }
  ASSERT_NE(area->GetPopup(), nullptr);
  // 1250 is both the command ID of the popup and the message under which the area accepts an item
  // number in the popup case below.
  EXPECT_EQ(area->GetPopup()->GetControlCommandID(), 1250u);
  EXPECT_EQ(TextOf(area->GetCaption()), "WAVE-44100-16");

  EXPECT_EQ(mEditor->GetTransport()->GetManager(), sample);
  EXPECT_EQ(mEditor->GetPositionDisplay()->GetManager(), sample);
  EXPECT_EQ(mEditor->GetGainStrip()->GetManager(), sample);
  EXPECT_NE(mEditor->GetTransport()->GetRateSlider(), nullptr);
  EXPECT_NE(mEditor->GetGainStrip()->GetLeftVMeter(), nullptr);
  for (size_t i = 0; i < 3; ++i) {
    CXButton* tool = mEditor->GetToolButton(i);
    ASSERT_NE(tool, nullptr);
    // The three tools carry 6000, 6001 and 6002. Their views lie in the audio area, yet they send
    // to the window, which turns each message into a command for its handler.
    EXPECT_EQ(tool->GetValueMessage(), 6000 + SInt32(i));
    EXPECT_TRUE(tool->HasReceiver(mEditor.get(), false));
    EXPECT_EQ(HIViewGetSuperview(tool->GetViewRef()), area->GetViewRef()) << "made inside the audio area";
  }
}

TEST_F(CXAudioFileEditorWndTest, TheLooksSizesAndSharedEdges) {
  Open();
  // The opening width of 900 is the starting point of the centring cases below, so a change of the
  // nib's size changes their numbers too.
  const HIRect root = Frame(mEditor->GetRootControl());
  EXPECT_EQ(root.size.width, 900);
  EXPECT_EQ(root.size.height, 640);
  EXPECT_EQ(mEditor->GetMinimumSize().h, 640);
  EXPECT_EQ(mEditor->GetMinimumSize().v, 400);
  CXAudioGeneratorPlayCtrlGUI* transport = mEditor->GetTransport();
  // The transport's getters return different button classes, and a braced list in a range-for
  // needs one element type, hence the casts to the base.
  for (CXButton* button : {static_cast<CXButton*>(transport->GetPlayButton()), transport->GetStopButton(),
                           static_cast<CXButton*>(transport->GetCycleButton()),
                           static_cast<CXButton*>(transport->GetFastForwardButton())}) {
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Frame(button->GetViewRef()).size.width, 28);
    EXPECT_EQ(Frame(button->GetViewRef()).size.height, 24);
  }
  CXPlaybackPositionGUI* display = mEditor->GetPositionDisplay();
  for (CXMultiEditNumCntrl* field : {display->GetMainField(), display->GetCycleStartField(), display->GetCycleEndField()}) {
    EXPECT_EQ(Frame(field->GetViewRef()).size.width, 112);
  }
  // The waveform, its rulers, the scroll bar, the overview and its bar meet edge to edge.
  CXAudioSampleScrollingGUI* scrolling = mEditor->GetWaveEditorView()->GetScrollingGUI();
  // The waveform's parent is the scroller, so its frame cannot be set directly against those of
  // views elsewhere in the window. All of them are brought to root coordinates before edges are
  // compared.
  const HIRect wave = InRoot(scrolling->GetViewRef());
  const HIRect time = InRoot(scrolling->GetTimeRuler()->GetViewRef());
  const HIRect level = InRoot(scrolling->GetLevelRuler()->GetViewRef());
  auto* scroller = dynamic_cast<CXScrollerView*>(CXView::GetXViewRef(HIViewGetSuperview(scrolling->GetViewRef())));
  const HIRect bar = InRoot(scroller->GetHorizontalBar());
  const HIRect overview = InRoot(mEditor->GetWaveEditorView()->GetOverviewGUI()->GetViewRef());
  const HIRect frameWindow = InRoot(mEditor->GetWaveEditorView()->GetFrameWindowView()->GetViewRef());
  // HIView's y grows downwards, so the ruler's largest y is its lower edge and the waveform's
  // smallest y its upper one. Exact equality allows neither a gap nor an overlap.
  EXPECT_EQ(CGRectGetMaxY(time), CGRectGetMinY(wave));
  EXPECT_EQ(CGRectGetMinX(time), CGRectGetMinX(wave));
  EXPECT_EQ(CGRectGetMaxX(wave), CGRectGetMinX(level));
  EXPECT_EQ(CGRectGetMinY(level), CGRectGetMinY(wave));
  EXPECT_EQ(CGRectGetMaxY(level), CGRectGetMaxY(wave));
  EXPECT_EQ(CGRectGetMaxY(wave), CGRectGetMinY(bar));
  EXPECT_EQ(bar.size.width, wave.size.width);
  EXPECT_EQ(bar.size.height, 14);
  EXPECT_EQ(CGRectGetMaxY(overview), CGRectGetMinY(frameWindow));
  EXPECT_EQ(overview.size.width, wave.size.width);
  EXPECT_EQ(frameWindow.size.width, wave.size.width);
}

// The four middle fields are what the sample answers; caption is the text expected from them, as
// type, rate and bits joined by hyphens.
struct FormatCase {
  const char* name;
  OSType type;
  float rate;
  UInt16 bits;
  bool floats;
  const char* caption;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const FormatCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

// A sample that answers the format of the case.
class FormatSample : public CAudioSample {
public:
  // Keeps its own copy of the case and is never initialized with a file, so the format comes from
  // the overrides below and not from data on disk.
  explicit FormatSample(const FormatCase& inCase) : mCase(inCase) {}
  OSType GetAudioFileType() override { return mCase.type; }
  float GetSamplingFreq() override { return mCase.rate; }
  UInt16 GetNumOfBitsPerSample() override { return mCase.bits; }
  Boolean GetAre32BitsFloats() override { return mCase.floats; }

private:
  FormatCase mCase;
};

// Deriving from the window fixture brings its helpers but not its tests; those stay with the
// parent suite and do not run again for each format.
class CXWaveEditorViewCaption : public CXAudioFileEditorWndTest, public ::testing::WithParamInterface<FormatCase> {};

// The f needs both 32 bits and the float flag: the 24 bit row has only the flag, the 32 bit
// integer row only the size, and neither shows it. The rate loses its fraction, so 22050.9 gives
// 22050 and not 22051.
const FormatCase kFormatCases[] = {
    {"AIFF 16 bit", 'AIFF', 44100.0f, 16, false, "AIFF-44100-16"},
    {"WAVE 32 bit float", 'WAVE', 48000.0f, 32, true, "WAVE-48000-32f"},
    {"24 bit has no f", 'WAVE', 96000.0f, 24, true, "WAVE-96000-24"},
    {"32 bit integer has no f", 'AIFF', 44100.0f, 32, false, "AIFF-44100-32"},
    {"a fractional rate is truncated", 'WAVE', 22050.9f, 8, false, "WAVE-22050-8"},
    {"a negative rate is 0", 'WAVE', -1.0f, 16, false, "WAVE-0-16"},
};

TEST_P(CXWaveEditorViewCaption, ShowsTypeRateAndSampleSize) {
  Open();
  FormatSample sample(GetParam());
  CXWaveEditorView* area = mEditor->GetWaveEditorView();
  // The caption follows the sample passed in, which here is not the one the window was opened on.
  EXPECT_EQ(area->DoUpdateAudioFileInfo(&sample), 0);
  EXPECT_EQ(TextOf(area->GetCaption()), GetParam().caption);
  // Having no sample is not an error: the call returns 0 and empties the caption, so the text of
  // the previous file does not linger.
  EXPECT_EQ(area->DoUpdateAudioFileInfo(nullptr), 0);
  EXPECT_EQ(TextOf(area->GetCaption()), "");
}

// The names shown for the cases come from the table through CaseName, because GoogleTest accepts
// only letters, digits and underscores there. They must also stay unique within the table.
INSTANTIATE_TEST_SUITE_P(Formats, CXWaveEditorViewCaption, ::testing::ValuesIn(kFormatCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

TEST_F(CXAudioFileEditorWndTest, ThePopupsItemsAreTheScrollingWaveformsMessages) {
  // The index is the menu item, and 0 means that the item sends nothing. Menu items count from 1,
  // so entry 0 stands for no choice; 3, 5, 7 and 10 are silent as well, and 13, past the end, must
  // also give 0.
  const SInt32 expected[13] = {0, 1112, 1113, 0, 1114, 0, 1115, 0, 1116, 1117, 0, 1118, 1119};
  for (SInt32 item = 0; item <= 12; ++item) EXPECT_EQ(CXWaveEditorView::MessageOfPopupItem(item), expected[item]) << item;
  EXPECT_EQ(CXWaveEditorView::MessageOfPopupItem(13), 0);

  NotingSample* sample = Open();
  // Bound to the same sample as the window, this listener records the commands that the sample
  // passes on. That shows the whole route, from popup or button through the scrolling waveform to
  // the other views of the file.
  editor_test::HeardGUI heard;
  ASSERT_EQ(heard.SetManager(sample), 0);
  CXWaveEditorView* area = mEditor->GetWaveEditorView();
  // Chosen from the popup: the scrolling waveform sends the view commands to every view of the file.
  struct Choice {
    MenuItemIndex item;
    SInt32 command;  // 0: none
  };
  // Item 2, for example, maps to 1113 and must be heard as kCmdHFullZoomOut. Items 3 and 10 map to
  // 0, so nothing may be heard for them.
  for (const Choice& c : {Choice{1, CXAudioSampleScrollingGUI::kCmdZoomToPlayback},
                          Choice{2, CXAudioSampleScrollingGUI::kCmdHFullZoomOut},
                          Choice{4, CXAudioSampleScrollingGUI::kCmdVFullZoomOut},
                          Choice{6, CXAudioSampleScrollingGUI::kCmdHVFullZoomOut}, Choice{3, 0}, Choice{10, 0}}) {
    SCOPED_TRACE(c.item);
    heard.heard.clear();
    // The item is set before the click that opens the popup, and the result is read only after the
    // step that follows. The order has to stay so.
    TBTest::Popup(c.item);
    TBTest::Click(area->GetPopup()->GetControlRef());
    TBTest::Step();
    EXPECT_EQ(heard.heard, c.command != 0 ? std::vector<SInt32>{c.command} : std::vector<SInt32>{});
  }
  // The zoom buttons reach the scrolling waveform, which sends the view commands in and out.
  for (const Choice& c : {Choice{0, CXAudioSampleScrollingGUI::kCmdHZoomIn}, Choice{1, CXAudioSampleScrollingGUI::kCmdHZoomOut},
                          Choice{2, CXAudioSampleScrollingGUI::kCmdVZoomIn}, Choice{3, CXAudioSampleScrollingGUI::kCmdVZoomOut}}) {
    SCOPED_TRACE(c.item);
    heard.heard.clear();
    // Here the item field holds a button index counted from 0, not a menu item. Button 0 carries
    // 1103 and ends as kCmdHZoomIn.
    CXButton* button = area->GetButton(c.item);
    TBTest::ClickAt(button->GetViewRef(), Centre(button->GetViewRef()));
    TBTest::RunInput();
    EXPECT_EQ(heard.heard, std::vector<SInt32>{c.command});
  }
  // Another menu's command is not the area's; the popup's message with its item goes the same way.
  HICommandExtended other{};
  // The ID is the popup's own, and still both commands are refused. The struct is zeroed, so the
  // menu or control it names as its source is null and not the area's popup; the ID alone is not
  // enough.
  other.attributes = kHICommandFromMenu;
  other.commandID = 1250;
  EXPECT_EQ(area->ProcessCommand(other), eventNotHandledErr);
  other.attributes = kHICommandFromControl;
  EXPECT_EQ(area->ProcessCommand(other), eventNotHandledErr);
  heard.heard.clear();
  SInt32 item = 2;
  // The parameter is the address of the item number. Item 2 takes the same path as a real choice,
  // while a null address carries no item and is still answered with 0.
  EXPECT_EQ(area->ListenToMessageFromController(1250, &item), 0);
  EXPECT_EQ(heard.heard, std::vector<SInt32>{CXAudioSampleScrollingGUI::kCmdHFullZoomOut});
  EXPECT_EQ(area->ListenToMessageFromController(1250, nullptr), 0);
  // The listener is a local object, so it is unbound here before it goes out of scope.
  heard.SetManager(nullptr);
}

TEST_F(CXAudioFileEditorWndTest, TheMouseModeButtonsFollowTheMode) {
  Open();
  CXWaveEditorView* area = mEditor->GetWaveEditorView();
  EXPECT_EQ(area->DoUpdateMouseMode(1501), 0) << "no buttons: nothing to show";
  // Two buttons of the strip are borrowed as the mode buttons, since the area has none at this
  // point. Only their values matter here; the messages they normally send play no part.
  CXButton* normal = area->GetButton(0);
  CXButton* draw = area->GetButton(1);
  area->SetMouseModeButtons(normal, draw);
  mHandler.commands.clear();
  // Mode 1501 lights the second button and 1500 the first, and the other one goes out each time.
  // The mode may arrive as a message or through a direct call, with the same effect.
  EXPECT_EQ(area->ListenToMessageFromController(1501, nullptr), 0);
  EXPECT_EQ(normal->GetValue(), 0);
  EXPECT_EQ(draw->GetValue(), 1);
  EXPECT_EQ(area->DoUpdateMouseMode(1500), 0);
  EXPECT_EQ(normal->GetValue(), 1);
  EXPECT_EQ(draw->GetValue(), 0);
  // An unknown mode is refused before anything is shown, so the buttons keep the last valid state.
  EXPECT_EQ(area->DoUpdateMouseMode(7), kResultBadValue);
  EXPECT_EQ(normal->GetValue(), 1);
  // Showing a mode must leave the button able to broadcast, or its later clicks would reach no
  // one.
  EXPECT_TRUE(normal->IsBroadcasting());
  area->SetMouseModeButtons(nullptr, nullptr);
}

TEST_F(CXAudioFileEditorWndTest, ToolButtonsAndCommandsReachTheHandler) {
  Open();
  for (size_t i = 0; i < 3; ++i) {
    CXButton* tool = mEditor->GetToolButton(i);
    TBTest::ClickAt(tool->GetViewRef(), Centre(tool->GetViewRef()));
    TBTest::RunInput();
  }
  // One command per click, in click order: 6000 becomes 4010, 6001 becomes 1301 and 6002 becomes
  // 4017. The next number, 6003, belongs to no tool and adds nothing.
  EXPECT_EQ(mHandler.commands, (std::vector<SInt32>{4010, 1301, 4017}));
  EXPECT_EQ(mEditor->ListenToMessageFromController(6003, nullptr), 0);
  EXPECT_EQ(mHandler.commands.size(), 3u) << "other messages are ignored";

  // The window's own commands are taken without the handler; any other goes to it first.
  mHandler.commands.clear();
  const std::string before = TextOf(mEditor->GetWaveEditorView()->GetCaption());
  for (UInt32 command : {2074u, 2075u, 2076u}) {
    HICommandExtended hi{};
    hi.commandID = command;
    EXPECT_TRUE(mEditor->HandleCommand(hi)) << command;
  }
  EXPECT_TRUE(mHandler.commands.empty());
  // The three commands must also leave the caption as it was, which is why its text was saved
  // before the loop.
  EXPECT_EQ(TextOf(mEditor->GetWaveEditorView()->GetCaption()), before);
  HICommandExtended copy{};
  copy.commandID = 'copy';
  EXPECT_TRUE(mEditor->HandleCommand(copy));
  EXPECT_EQ(mHandler.commands, std::vector<SInt32>{SInt32('copy')});

  // Without a handler the buttons send nothing.
  mEditor->SetCommandHandler(nullptr);
  // The list is emptied after the handler is detached. Message 6000 produced 4010 earlier, so an
  // empty list now shows that nothing was sent.
  mHandler.commands.clear();
  EXPECT_EQ(mEditor->ListenToMessageFromController(6000, nullptr), 0);
  EXPECT_TRUE(mHandler.commands.empty());
  EXPECT_FALSE(mEditor->IsScrollerViewCollapsed());
  EXPECT_EQ(mEditor->DoSwitchScrollerView(), 0);
}

TEST_F(CXAudioFileEditorWndTest, AWidthChangeCentresTheGroupAndAHeightChangeLeavesIt) {
  Open();
  const HIRect first = Group(1000);
  const HIRect last = Group(1002);
  // The group runs from the left edge of member 1000 to the right edge of member 1002, and the
  // space left over is split equally on both sides.
  EXPECT_EQ(first.origin.x, (900 - (CGRectGetMaxX(last) - first.origin.x)) / 2) << "centred in the nib";
  const CGRect at900 = CGRectMake(100, 100, 900, 640);
  // The rectangles are the bounds before and after. Only the height differs, 640 against 500, so
  // the horizontal position must not move.
  mEditor->BoundsChanged(0, at900, CGRectMake(100, 100, 900, 500));
  EXPECT_EQ(Group(1000).origin.x, first.origin.x);
  // The group's shift: the group's width and the half truncated.
  const float span = CGRectGetMaxX(last) - first.origin.x;
  float previous = 900;
  for (float width : {1201.0f, 640.0f, 900.0f}) {
    SCOPED_TRACE(width);
    const float left = Group(1000).origin.x;
    // For a group 300 wide standing at 300, a width of 1201 leaves 901; half is 450.5, cut to 450,
    // and the shift is 150. The cut keeps the group on whole units.
    const float dx = CXAudioFileEditorWnd::CentringShift(width, left, left + span);
    EXPECT_EQ(dx, std::trunc(std::trunc((width - span) * 0.5f) - left));
    mEditor->BoundsChanged(0, CGRectMake(100, 100, previous, 640), CGRectMake(100, 100, width, 640));
    // Each round starts from the width where the last one ended: 900, 1201, 640 and 900 again. The
    // position is compared with the first one afterwards, so truncation may not add up to a drift.
    previous = width;
    EXPECT_EQ(Group(1000).origin.x, left + dx);
    EXPECT_EQ(CGRectGetMaxX(Group(1002)) - Group(1000).origin.x, span) << "moved together";
    EXPECT_EQ(Group(1000).origin.y, first.origin.y);
  }
  EXPECT_EQ(Group(1000).origin.x, first.origin.x) << "back at 900";
  // A group without its last member stays where it is (traced).
  HIViewRef member = mEditor->FindControlByID(CXAudioFileEditorWnd::kGroupSignature, 1002);
  // Removal takes away the superview's hold on the control, so a reference of our own keeps it
  // valid until the release at the end.
  CFRetain(member);
  HIViewRemoveFromSuperview(member);
  mEditor->BoundsChanged(0, at900, CGRectMake(100, 100, 1200, 640));
  EXPECT_EQ(Group(1000).origin.x, first.origin.x);
  CFRelease(member);
}

TEST_F(CXAudioFileEditorWndTest, AMissingRequiredControlFailsWithNothingLeftBound) {
  struct Row {
    OSType signature;
    SInt32 id;
  };
  // One control is taken away per round, each time from a new window, so a failure points to a
  // single row.
  const Row rows[] = {{'wvED', 10000}, {'Cxvw', 1100}, {'assG', 1102}, {'Cxvw', 20100}, {'asFW', 1440},
                      {'cBtn', 1121},  {'wvED', 1250}, {'TxCT', 3300}, {'cMec', 1231},  {'cBtn', 6002}};
  NotingSample* sample = Noting("edited.wav", 44100);
  // Read before any window exists, so the later comparison holds whatever else is already bound to
  // the sample.
  const UInt32 guis = sample->CountGUIs();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // MakeEditor loads the controls but binds nothing yet. Removing one has to happen between this
    // call and Initialize, which looks for it.
    auto editor = MakeEditor();
    HIViewRef control = editor->FindControlByID(r.signature, r.id);
    ASSERT_NE(control, nullptr);
    CFRetain(control);
    HIViewRemoveFromSuperview(control);
    EXPECT_EQ(editor->Initialize(sample), err_NilPointer);
    EXPECT_EQ(editor->GetTransport(), nullptr);
    // The window is destroyed before the count is read, so the check covers what failure and
    // destruction leave behind together.
    editor.reset();
    EXPECT_EQ(sample->CountGUIs(), guis) << "no view or control of the window left on the sample";
    CFRelease(control);
  }
  auto editor = MakeEditor();
  // The same window object is initialized with a real sample further down and must succeed, so
  // this failure may not leave it unusable.
  EXPECT_EQ(editor->Initialize(nullptr), err_NilPointer);
  EXPECT_EQ(editor->DoUpdateAudioFileInfo(), kResultMissingObject);
  // Without its images the window builds (the nib has none to lose).
  EXPECT_EQ(editor->Initialize(sample), 0);
}

}  // namespace

namespace {

TEST_F(CXAudioFileEditorWndTest, ASixChannelFileIsRefusedAndARateOfZeroKeepsFrames) {
  // A six-channel file: the sample refuses it (the user is told); a window on the refused sample fails
  // with a code and leaves nothing bound to it.
  tph::test::WriteWAVE16(Path("six.wav"), std::vector<std::vector<SInt16>>(6, std::vector<SInt16>(4410, 0)), 44100);
  NotingSample six;
  FSRef ref = tph::test::RefOf(Path("six.wav"));
  // The refusal puts up an alert inside Initialize, so the answer has to be set before that call.
  TBTest::Alert(1);
  EXPECT_NE(six.Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);
  mEditor = MakeEditor();
  EXPECT_NE(mEditor->Initialize(&six), 0);
  // mEditor is a member and outlives the local sample, so the window must be gone before the
  // sample leaves scope, and before the count is read.
  mEditor.reset();
  EXPECT_EQ(six.CountGUIs(), 0u);
  // A rate of 0: the time display stays in frames, the caption says 0.
  NotingSample* still = Noting("still.wav", 4410);
  // Set before the window is initialized, so the caption and the time display meet a rate of 0
  // from their first update.
  still->rate = 0.0f;
  CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayClock);
  mEditor = MakeEditor();
  ASSERT_EQ(mEditor->Initialize(still), 0);
  UInt32 frame = 3000;
  still->DoCommand(kTransportCmd_GoTo, &frame);
  // Clock mode would normally show milliseconds, and frame 3000 at 44100 would be 68. Without a
  // usable rate there is no conversion, so the frame number itself appears.
  EXPECT_EQ(mEditor->GetPositionDisplay()->GetMainField()->GetValue(), 3000);
  EXPECT_EQ(TextOf(mEditor->GetWaveEditorView()->GetCaption()), "WAVE-0-16");
}

}  // namespace

namespace {

// Unlike the case above, BoundsChanged is not called directly: the resize goes through the window
// system, which shows that the window's event handling reaches the centring.
TEST_F(CXAudioFileEditorWndTest, AUsersResizeRecentresTheGroup) {
  Open();
  mEditor->Show();
  const float span = CGRectGetMaxX(Group(1002)) - Group(1000).origin.x;
  Rect content{};
  ASSERT_EQ(GetWindowBounds(mEditor->GetWindowRef(), kWindowContentRgn, &content), noErr);
  for (SInt16 width : {SInt16(1280), SInt16(640)}) {
    SCOPED_TRACE(width);
    // Every resize starts from the original content rectangle, so only the right edge differs. The
    // content region is used because the group is centred within the content, not within the
    // window's frame.
    Rect resized = content;
    resized.right = SInt16(resized.left + width);
    TBWindowBoundsChangedByUser(mEditor->GetWindowRef(), resized, true);
    TBTest::RunUntilIdle();
    // The absolute position is expected here, not a shift, so it does not depend on the round
    // before. A group 300 wide would stand at 490 for 1280 and at 170 for 640.
    EXPECT_EQ(Group(1000).origin.x, std::trunc((width - span) * 0.5f));
    EXPECT_EQ(CGRectGetMaxX(Group(1002)) - Group(1000).origin.x, span);
  }
}

}  // namespace
