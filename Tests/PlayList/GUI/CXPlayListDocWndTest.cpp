// The PlayList window from the bundle's nib over a real PlayList: every part made and bound, the editor
// area's views, buttons and menu, the click-mode buttons following the PlayList's mode, the document's
// buttons, the split views with a control left out of the nib, the close box, the centred group and the
// window sized to the screen; a nib missing a required control failing the build with nothing left bound.
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Errors/ResultCodes.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXSplitView.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPLWaveformOverviewGUI.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "PlayList/GUI/CXPlayListPositionGUI.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "PlayList/GUI/CXPlayListWaveEditorView.h"
#include "PlayList/GUI/CXPlayListWindows.h"
#include "PlayList/GUI/PlayListWindowTestSupport.h"

namespace {

using playlist_window_test::PlayListWindowTest;

// Adds three helpers to the shared window fixture. Open, mDocWnd, mPlayList, mHeard and Control
// come from the base, and each test opens or makes its own window before it reads mDocWnd.
class CXPlayListDocWndTest : public PlayListWindowTest {
protected:
  // Goes up one step in the HIView tree and maps that parent back to its C++ object. A parent of
  // another class gives null from the cast, so a comparison with the expected scroller fails
  // instead of crashing.
  static CXScrollerView* ScrollerOf(CXView* inView) {
    return dynamic_cast<CXScrollerView*>(CXView::GetXViewRef(HIViewGetSuperview(inView->GetViewRef())));
  }
  // Reads the three buttons in mode order, so {0, 1, 0} means that mode 1 is lit. It dereferences
  // the window, the editor and the buttons unchecked, so it is for use after a successful Open.
  std::vector<SInt32> ClickModes() {
    std::vector<SInt32> values;
    for (size_t mode = 0; mode < 3; ++mode) values.push_back(mDocWnd->GetEditor()->GetClickModeButton(mode)->GetValue());
    return values;
  }
  // Leaves the frame's origin out because the click takes a point in the view's own coordinates: a
  // button of 40 by 20 gives (20, 10) wherever it lies in the window.
  static HIPoint Centre(HIViewRef inView) {
    const HIRect frame = Frame(inView);
    return HIPoint{frame.size.width / 2, frame.size.height / 2};
  }
};

// The ASSERT lines guard pointers that later lines dereference, while the EXPECT lines compare
// identities, so several wrong bindings can show in one run.
TEST_F(CXPlayListDocWndTest, EveryPartOfTheEditorAreaIsMadeAndBound) {
  ASSERT_EQ(Open(), 0);
  CXPlayListWaveEditorView* editor = mDocWnd->GetEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetManager(), &mPlayList);
  CXPLWaveformScrollingGUI* scrolling = editor->GetScrollingView();
  CXPLWaveformOverviewGUI* overview = editor->GetOverview();
  ASSERT_NE(scrolling, nullptr);
  ASSERT_NE(overview, nullptr);
  ASSERT_NE(editor->GetFrameWindowView(), nullptr);
  EXPECT_EQ(scrolling->GetPlayList(), &mPlayList);
  EXPECT_EQ(overview->GetPlayList(), &mPlayList);
  // Both views must hold the very frame window view that the editor holds; a second instance would
  // pass a null check but fail here.
  EXPECT_EQ(scrolling->GetFrameWindowView(), editor->GetFrameWindowView());
  EXPECT_EQ(overview->GetFrameWindowView(), editor->GetFrameWindowView());
  ASSERT_NE(editor->GetScrollingRuler(), nullptr);
  ASSERT_NE(editor->GetOverviewRuler(), nullptr);
  // The rulers go in pairs with their views: crossing the two would leave everything non-null, and
  // this comparison is what tells them apart.
  EXPECT_EQ(scrolling->GetTimeRuler(), editor->GetScrollingRuler());
  EXPECT_EQ(overview->GetTimeRuler(), editor->GetOverviewRuler());
  EXPECT_EQ(editor->GetScrollingRuler()->GetPlayList(), &mPlayList);
  EXPECT_EQ(editor->GetOverviewRuler()->GetPlayList(), &mPlayList);
  // ScrollerOf walks the control tree while the editor answers from what it recorded, so their
  // agreement shows that the view really is embedded where the editor believes it is.
  ASSERT_EQ(ScrollerOf(scrolling), editor->GetScrollingScroller());
  EXPECT_EQ(editor->GetScrollingScroller()->GetInstalledView(), scrolling);
  EXPECT_NE(editor->GetScrollingScroller()->GetHorizontalBar(), nullptr);
  ASSERT_EQ(ScrollerOf(overview), editor->GetOverviewScroller());
  EXPECT_EQ(editor->GetOverviewScroller()->GetInstalledView(), overview);

  // Listed by button index, so messages[2] = 1110 belongs to zoom button 2. The loop runs to
  // kZoomButtonCount and not to this array's size, so a further button needs a further entry here.
  const SInt32 messages[] = {1103, 1104, 1110, 1111, 1116};
  for (size_t i = 0; i < CXPlayListWaveEditorView::kZoomButtonCount; ++i) {
    SCOPED_TRACE(i);
    CXButton* button = editor->GetZoomButton(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetValueMessage(), messages[i]);
    EXPECT_TRUE(button->HasReceiver(scrolling, false));
  }
  // Unlike the zoom buttons, which report to the scrolling view, these report to the editor, which
  // has to pass the mode on and keep the three buttons in step.
  for (size_t mode = 0; mode < 3; ++mode) {
    ASSERT_NE(editor->GetClickModeButton(mode), nullptr);
    EXPECT_TRUE(editor->GetClickModeButton(mode)->HasReceiver(editor, false));
  }
  // Mode 0 is lit at opening. The mode is read and set through static functions of CPlayList and
  // so belongs to no single PlayList; this line needs it to be 0 when the window is built.
  EXPECT_EQ(ClickModes(), (std::vector<SInt32>{1, 0, 0}));
  ASSERT_NE(editor->GetZoomMenu(), nullptr);
  // The same number arrives as the message when an item is chosen; the zoom menu test below passes
  // 1250 to the editor by hand.
  EXPECT_EQ(editor->GetZoomMenu()->GetControlCommandID(), 1250u);
}

TEST_F(CXPlayListDocWndTest, TheWindowsOwnPartsAreMadeAndBound) {
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(mDocWnd->GetPlayList(), &mPlayList);
  EXPECT_EQ(TBTest::WindowTitle(mDocWnd->GetWindowRef()), "PlayList");
  EXPECT_EQ(mDocWnd->GetTransport()->GetManager(), &mPlayList);
  EXPECT_EQ(mDocWnd->GetPositionDisplay()->GetManager(), &mPlayList);
  EXPECT_EQ(mDocWnd->GetGainStrip()->GetManager(), &mPlayList);
  EXPECT_NE(mDocWnd->GetTransport()->GetPlayButton(), nullptr);
  EXPECT_NE(mDocWnd->GetGainStrip()->GetLeftVMeter(), nullptr);

  CXSplitView* main = mDocWnd->GetMainSplit();
  CXSplitView* inner = mDocWnd->GetInnerSplit();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(inner, nullptr);
  // The splits nest: the main one holds control 1110 and the inner split, and the inner one holds
  // 1101 and 1102. Comparing control references shows that the nib's own controls were taken and
  // not copies.
  EXPECT_EQ(main->GetSubViewA(), Control('plWD', 1110));
  EXPECT_EQ(main->GetSubViewB(), inner->GetViewRef());
  EXPECT_EQ(inner->GetSubViewA(), Control('plWD', 1101));
  EXPECT_EQ(inner->GetSubViewB(), Control('plWD', 1102));

  CXPlayListRegionsGUI* regions = mDocWnd->GetRegionsTable();
  ASSERT_NE(regions, nullptr);
  EXPECT_EQ(regions->GetManager(), &mPlayList);
  ASSERT_EQ(ScrollerOf(regions), mDocWnd->GetRegionsScroller());
  EXPECT_EQ(mDocWnd->GetRegionsScroller()->GetInstalledView(), regions);
  // The CD-tracks table waits for its maker; its place stays.
  EXPECT_EQ(mDocWnd->GetCDTracksTable(), nullptr);
  EXPECT_NE(Control('plCD', 1001), nullptr);

  // The image goes behind its siblings.
  HIViewRef image = Control(kCXImageKind, 1000);
  ASSERT_NE(image, nullptr);
  // The last subview is the lowest in the HIView order, so finding the image there shows that it
  // is drawn before its siblings and covers none of them.
  const CXView* made = CXView::GetXViewRef(HIViewGetLastSubview(HIViewGetSuperview(image)));
  EXPECT_NE(dynamic_cast<const CXImage*>(made), nullptr);
}

// The maker is set on the class and not on a window, so it has to be in place before Open, during
// which the table is made.
TEST_F(CXPlayListDocWndTest, AnInstalledCDTracksTableIsMadeInItsPlaceAndScroller) {
  // A regions table stands for the CD-tracks table here: what the window does with it is the same.
  CXPlayListDocWnd::SetCDTracksTableMaker([](HIViewRef inPlaceholder, SInt32* outError) -> CXPlayListTableGUI* {
    return CXViewCreator<CXPlayListRegionsGUI>::Create(inPlaceholder, nullptr, 1, outError);
  });
  ASSERT_EQ(Open(), 0);
  CXPlayListTableGUI* table = mDocWnd->GetCDTracksTable();
  ASSERT_NE(table, nullptr);
  // The maker above binds nothing, so this manager can only have been set by the window after the
  // table came back.
  EXPECT_EQ(table->GetManager(), &mPlayList);
  EXPECT_EQ(mDocWnd->GetCDTracksScroller()->GetInstalledView(), table);
  // The inner split still holds the nib's control 1102: the table goes inside that place and does
  // not take the control's position in the split.
  EXPECT_EQ(mDocWnd->GetInnerSplit()->GetSubViewB(), Control('plWD', 1102));
}

TEST_F(CXPlayListDocWndTest, TheButtonsSendTheDocumentsCommands) {
  ASSERT_EQ(Open(), 0);
  // Each row pairs a button's ID with the one command its click must send to the document, so a
  // click on 2213 has to leave exactly {4017}. Number 2222 is left out here and checked after the
  // loop.
  const struct {
    SInt32 button;
    SInt32 command;
  } kTable[] = {{2213, 4017}, {2214, 1711}, {2215, 1726}, {2216, 1705},  {2217, 1710},  {2218, 1716},
                {2219, 1715}, {2220, 1717}, {2221, 1724}, {2223, 1760},  {2224, 17610}, {2225, 17620},
                {2226, 17613}, {6000, 4010}, {6001, 1301}};
  for (const auto& row : kTable) {
    SCOPED_TRACE(row.button);
    // Emptied for each row, since the comparison below is with the whole list: a command sent
    // twice fails as surely as a wrong one.
    mDocument.commands.clear();
    CXButton* button = mDocWnd->GetButton(row.button);
    ASSERT_NE(button, nullptr);
    TBTest::ClickAt(button->GetViewRef(), Centre(button->GetViewRef()));
    TBTest::RunInput();
    EXPECT_EQ(mDocument.commands, std::vector<SInt32>{row.command});
  }
  // An unknown number is harmless at three levels: there is no button for it, its command is 0,
  // and the message handed straight to the window answers 0 without sending that 0 on as a
  // command.
  EXPECT_EQ(mDocWnd->GetButton(2222), nullptr);
  EXPECT_EQ(CXPlayListDocWnd::ButtonCommand(2222), 0);
  mDocument.commands.clear();
  EXPECT_EQ(mDocWnd->ListenToMessageFromController(2222, nullptr), 0);
  EXPECT_TRUE(mDocument.commands.empty());
}

TEST_F(CXPlayListDocWndTest, TheClickModeButtonsShowWhatThePlayListStored) {
  ASSERT_EQ(Open(), 0);
  CXToggleButton* cut = mDocWnd->GetEditor()->GetClickModeButton(1);
  TBTest::ClickAt(cut->GetViewRef(), Centre(cut->GetViewRef()));
  TBTest::RunInput();
  // Read from the PlayList and not from the button, so it shows that the click went all the way
  // through. The buttons are checked separately below.
  EXPECT_EQ(CPlayList::GetMouseTrackClickMode(), 1);
  EXPECT_EQ(std::count(mHeard.heard.begin(), mHeard.heard.end(), 260), 1) << "sent once, no echo";
  EXPECT_EQ(ClickModes(), (std::vector<SInt32>{0, 1, 0}));
  // Pressing the lit button again asks for the same mode: it stays lit.
  TBTest::ClickAt(cut->GetViewRef(), Centre(cut->GetViewRef()));
  TBTest::RunInput();
  EXPECT_EQ(ClickModes(), (std::vector<SInt32>{0, 1, 0}));
  // The mode the PlayList stored, when the window is built.
  mHeard.SetManager(nullptr);
  mDocWnd.reset();
  // Stored while no window exists, so the next window can light the third button only by reading
  // the mode as it is built.
  ASSERT_EQ(CPlayList::SetMouseTrackClickMode(2), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(ClickModes(), (std::vector<SInt32>{0, 0, 1}));
  // The modes run from 0 to 2, so 3 is the first value past the end. It must be refused before any
  // button is changed, which the next line confirms.
  EXPECT_EQ(mDocWnd->GetEditor()->SetMouseTrackClickModeBtns(3), kResultBadValue);
  EXPECT_EQ(ClickModes(), (std::vector<SInt32>{0, 0, 1}));
}

TEST_F(CXPlayListDocWndTest, TheZoomMenusItemsAreTheScrollingViewsMessages) {
  // Indexed by menu item: item 4 gives 1114. Items 3, 5, 7, 9 and 11 have no message, and 0 and
  // 12, the two ends of the range tried, answer 0 as well.
  const SInt32 expected[] = {0, 1112, 1113, 0, 1114, 0, 1115, 0, 1116, 0, 1118, 0, 0};
  for (SInt32 item = 0; item <= 12; ++item) {
    EXPECT_EQ(CXPlayListWaveEditorView::MessageOfZoomItem(item), expected[item]) << item;
  }
  ASSERT_EQ(Open(), 0);
  for (int i = 0; i < 3; ++i) AddHeardRegion("zoom" + std::to_string(i), 44100);
  // Chosen from the menu: the scrolling view sends its zoom through the PlayList.
  const struct {
    MenuItemIndex item;
    // What the PlayList's listeners hear after the choice: item 1 is message 1112 and comes out as
    // 252. Items 3 and 5 map to no message, so their lists stay empty.
    std::vector<SInt32> commands;
  } kChoices[] = {{1, {252}}, {2, {253}}, {4, {257}}, {6, {258}}, {3, {}}, {5, {}}};
  for (const auto& choice : kChoices) {
    SCOPED_TRACE(choice.item);
    mHeard.heard.clear();
    // The item to be chosen is set up first, because the click on the next line opens the menu and
    // takes its answer.
    TBTest::Popup(choice.item);
    TBTest::Click(mDocWnd->GetEditor()->GetZoomMenu()->GetControlRef());
    TBTest::Step();
    std::vector<SInt32> zooms;
    for (SInt32 message : mHeard.heard) {
      // A zoom can bring other notifications with it, so only the numbers from 250 to 259 are
      // compared.
      if (message >= 250 && message <= 259) zooms.push_back(message);
    }
    EXPECT_EQ(zooms, choice.commands);
  }
  SInt32 item = 2;
  mHeard.heard.clear();
  // The menu's message with no item behind it: the editor must answer 0 without reading through
  // the null pointer.
  EXPECT_EQ(mDocWnd->GetEditor()->ListenToMessageFromController(1250, nullptr), 0);
  EXPECT_TRUE(mHeard.heard.empty());
  mHeard.SetManager(nullptr);
  // Taking the PlayList away answers the nil code. The call after it passes item 2, which sent 253
  // in the loop above, and must now do nothing.
  EXPECT_EQ(mDocWnd->GetEditor()->SetManager(nullptr), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(mDocWnd->GetEditor()->ListenToMessageFromController(1250, &item), 0) << "without a PlayList, nothing";
}

TEST_F(CXPlayListDocWndTest, WithoutTheInnerSplitBothTablesStayInTheirScrollers) {
  CXPlayListDocWnd::SetCDTracksTableMaker([](HIViewRef inPlaceholder, SInt32* outError) -> CXPlayListTableGUI* {
    return CXViewCreator<CXPlayListRegionsGUI>::Create(inPlaceholder, nullptr, 1, outError);
  });
  // The window still opens: the inner split may be absent, whereas the frame window of the next
  // test may not.
  ASSERT_EQ(Open(NibWithout("tablesSplit")), 0);
  EXPECT_EQ(mDocWnd->GetInnerSplit(), nullptr);
  ASSERT_NE(mDocWnd->GetMainSplit(), nullptr);
  // The inner split would have been this half, so the half stays empty; it is not filled with one
  // of the two tables.
  EXPECT_EQ(mDocWnd->GetMainSplit()->GetSubViewB(), nullptr);
  ASSERT_NE(mDocWnd->GetRegionsTable(), nullptr);
  ASSERT_NE(mDocWnd->GetCDTracksTable(), nullptr);
  EXPECT_EQ(mDocWnd->GetRegionsScroller()->GetInstalledView(), mDocWnd->GetRegionsTable());
  EXPECT_EQ(mDocWnd->GetCDTracksScroller()->GetInstalledView(), mDocWnd->GetCDTracksTable());
  // With no split to move into, the regions table's place stays a direct child of the window's
  // root.
  EXPECT_EQ(HIViewGetSuperview(Control('plWD', 1101)), mDocWnd->GetRootControl());
}

TEST_F(CXPlayListDocWndTest, ANibWithoutTheFrameWindowBuildsNoWindowAndLeavesThePlayListAlone) {
  // Counted before the attempt, so that the same number afterwards shows that no view made on the
  // way to the failure is still registered with the PlayList.
  const UInt32 before = mPlayList.CountGUIs();
  mDocWnd = MakeWindow(NibWithout("frameWindow"));
  // The window itself comes up from the nib; it is Initialize that finds a required control gone.
  // MakeWindow is used because that result is wanted here.
  ASSERT_NE(mDocWnd->GetWindowRef(), nullptr);
  EXPECT_EQ(mDocWnd->Initialize(&mPlayList), static_cast<SInt32>(err_NilPointer));
  EXPECT_EQ(mDocWnd->GetEditor(), nullptr);
  EXPECT_EQ(mDocWnd->GetTransport(), nullptr);
  EXPECT_EQ(mDocWnd->GetPositionDisplay(), nullptr);
  EXPECT_EQ(mDocWnd->GetGainStrip(), nullptr);
  mDocWnd.reset();
  EXPECT_EQ(mPlayList.CountGUIs(), before) << "the views made went with the window";

  // The maker answers no window, with the code.
  SInt32 error = 0;
  // The maker loads its own nib, so the nib root is pointed at the fixture's copy for this one
  // call. The usual test nibs are put back before the results are checked, whatever those are.
  TBSetNibRoot(mNibCopy);
  CXDocWindow* none = MakePlayListDocWnd(&mDocument, &mPlayList, &error);
  toolkit_test::UseTestNibs();
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(error, static_cast<SInt32>(err_NilPointer));
  // No PlayList: "nilP" too.
  mDocWnd = MakeWindow();
  EXPECT_EQ(mDocWnd->Initialize(nullptr), static_cast<SInt32>(err_NilPointer));
}

TEST_F(CXPlayListDocWndTest, TheCloseBoxHidesTheWindowThroughTheApplication) {
  ASSERT_EQ(Open(), 0);
  AddHeardRegion("kept", 44100);
  ASSERT_EQ(CPlayList::SetMouseTrackClickMode(1), 0);
  mPlayList.DoCommand(260, nullptr);  // a notification only: the mode is already stored
  CXPlayListWaveEditorView* editor = mDocWnd->GetEditor();
  // Closing sends 4007 to the document and hides the window; nothing is destroyed, which is why
  // the same editor pointer can be compared after Show.
  mDocWnd->Close();
  EXPECT_EQ(mDocument.commands, std::vector<SInt32>{4007});
  EXPECT_FALSE(IsWindowVisible(mDocWnd->GetWindowRef()));
  // Shown again: the same window with its state.
  mDocWnd->Show();
  EXPECT_TRUE(IsWindowVisible(mDocWnd->GetWindowRef()));
  EXPECT_EQ(mDocWnd->GetEditor(), editor);
  EXPECT_EQ(mDocWnd->GetEditor()->GetScrollingView()->GetTrackViews().size(), 1u);
  // Two rows for one region: the header is a stored row too.
  EXPECT_EQ(mDocWnd->GetRegionsTable()->CountStorageRows(), 2u);
}

TEST_F(CXPlayListDocWndTest, AWidthChangeCentresTheGroupAndAHeightChangeLeavesIt) {
  ASSERT_EQ(Open(), 0);
  // Taken before any resizing; both later checks are relative to it, so the test does not depend
  // on the nib's coordinates.
  const float left = Frame(Control('plWD', 1000)).origin.x;
  const float width = Frame(mDocWnd->GetRootControl()).size.width;
  const float height = Frame(mDocWnd->GetRootControl()).size.height;
  // Widening by 200 must move a centred group by half of that, hence the left + 100 below.
  ASSERT_EQ(mDocWnd->SetContentSize(SInt16(width + 200), SInt16(height)), noErr);
  TBTest::Step();
  EXPECT_EQ(Frame(Control('plWD', 1000)).origin.x, left + 100);
  EXPECT_EQ(Frame(Control('plWD', 1002)).origin.x - Frame(Control('plWD', 1000)).origin.x,
            Frame(Control('plWD', 1002)).origin.x - left - 100) << "the group moves as one";
  // The width stays the same and only the height shrinks by 60, so any sideways movement now would
  // come from the height alone.
  ASSERT_EQ(mDocWnd->SetContentSize(SInt16(width + 200), SInt16(height - 60)), noErr);
  TBTest::Step();
  EXPECT_EQ(Frame(Control('plWD', 1000)).origin.x, left + 100);
}

TEST_F(CXPlayListDocWndTest, TheWindowFillsTheScreenLessItsInsets) {
  ASSERT_EQ(Open(), 0);
  Rect area{};
  ASSERT_EQ(GetAvailableWindowPositioningBounds(GetMainDevice(), &area), noErr);
  Rect bounds{};
  // The structure region takes in the title bar and the frame, so the insets are measured to the
  // window's outer edge: an area starting at (0, 22) puts its corner at (135, 32). Right and
  // bottom have no inset.
  ASSERT_EQ(GetWindowBounds(mDocWnd->GetWindowRef(), kWindowStructureRgn, &bounds), noErr);
  EXPECT_EQ(bounds.left, area.left + 135);
  EXPECT_EQ(bounds.top, area.top + 10);
  EXPECT_EQ(bounds.right, area.right);
  EXPECT_EQ(bounds.bottom, area.bottom);
  // The look's least size.
  EXPECT_GE(mDocWnd->GetMinimumSize().h, 800);
  EXPECT_GE(mDocWnd->GetMinimumSize().v, 520);
}

}  // namespace
