// The undo-history drawer over a real history: its rows as steps are made, undone, redone, cleared and
// replaced, the clicks and buttons that move the document, the refusals it shows, and what it draws.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Drawers/CXUndoRedoManagerGUI.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/EditorTestSupport.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using Row = CXUndoRedoManagerGUI::Row;

std::string NameOf(const Row& inRow) { return std::string(reinterpret_cast<const char*>(inRow.name + 1), inRow.name[0]); }

// A client with no state of its own whose restores can be made to fail.
class FailingClient : public CUndoRedoClient {
public:
  SInt16 DoUndoSelf(CUndoRedoAction*) override { return mRestoreFailure; }
  SInt16 mRestoreFailure = 0;
};

using editor_test::HeardCommands;

class UndoDrawerTest : public ::testing::Test {
protected:
  void SetUp() override {
    mPreviousSource = CUndoRedoAction::SetDataStreamSource([](CXStream** out) -> SInt16 {
      *out = new tph::test::TestMemoryStream;
      return 0;
    });
    TBTest::Reset();
    ASSERT_EQ(mManager.Initialize(), 0);
    ASSERT_EQ(mManager.AddUndoRedoClient(&mClient), 0);
    const Rect content{100, 400, 100 + 480, 400 + 720};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &mParent), noErr);
    ShowWindow(mParent);
    mDrawer = std::make_unique<CXUndoRedoMgrWnd>(mParent, kWindowEdgeLeft);
    ASSERT_EQ(mDrawer->SetDrawerOffsets(0, 16), noErr);
    ASSERT_EQ(mDrawer->Initialize(&mManager), 0);
    mTable = mDrawer->GetUndoRedoManagerGUI();
    ASSERT_NE(mTable, nullptr);
    mDrawer->Show();
    mHeard.SetManager(&mManager);
  }
  void TearDown() override {
    mDrawer.reset();
    if (mParent != nullptr) DisposeWindow(mParent);
    mManager.RemoveAllUndoRedoClients();
    CUndoRedoAction::SetDataStreamSource(std::move(mPreviousSource));
  }

  void Edit(const char* inName) {
    CUndoRedoAction* action = nullptr;
    CFStringRef name = CFStringCreateWithCString(nullptr, inName, kCFStringEncodingUTF8);
    ASSERT_EQ(mClient.SetupUndoRedoAction(&action, name, 7), 0);
    CFRelease(name);
    ASSERT_EQ(mClient.ReleaseUndoRedoAction(0, &action), 0);
  }
  // The rows as "index name" from the top.
  std::vector<std::string> Rows() const {
    TableIndexT rows = 0;
    TableIndexT cols = 0;
    mTable->GetTableSize(rows, cols);
    std::vector<std::string> shown;
    for (TableIndexT r = 1; r <= rows; ++r) {
      Row row;
      EXPECT_TRUE(mTable->GetRow(r, row));
      shown.push_back(std::to_string(row.actionIndex) + " " + NameOf(row));
    }
    return shown;
  }
  // The middle of a table row in the table's coordinates (scrolled to the top).
  static HIPoint RowPoint(TableIndexT inRow) { return HIPoint{120, (CGFloat(inRow) - 0.5f) * CXUndoRedoManagerGUI::kRowHeight}; }
  // Clicks a second apart, so that no two of them make a double click.
  void Click(TableIndexT inRow) {
    TBTest::Advance(1);
    TBTest::ClickAt(mTable->GetViewRef(), RowPoint(inRow));
    TBTest::RunFor(0.5);
  }
  void DoubleClick(TableIndexT inRow) {
    TBTest::Advance(1);
    TBTest::DoubleClick(mTable->GetViewRef(), RowPoint(inRow));
    TBTest::RunFor(0.5);
  }
  UInt32 Current() const { return mManager.GetCurrentActionIndex(); }

  CUndoRedoAction::DataStreamSource mPreviousSource;
  CUndoRedoManager mManager;
  FailingClient mClient;
  HeardCommands mHeard;
  WindowRef mParent = nullptr;
  std::unique_ptr<CXUndoRedoMgrWnd> mDrawer;
  CXUndoRedoManagerGUI* mTable = nullptr;
};

TEST_F(UndoDrawerTest, ANewDrawerListsStartAloneWithTheTimeItWasAttached) {
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 Start"}));
  Row start;
  ASSERT_TRUE(mTable->GetRow(1, start));
  DateTimeRec now{};
  GetTime(&now);
  const int seconds = start.dateTime.hour * 3600 + start.dateTime.minute * 60 + start.dateTime.second;
  const int nowSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  EXPECT_LE((nowSeconds - seconds + 86400) % 86400, 2);
  EXPECT_EQ(start.dateTime.year, now.year);
  CFStringRef title = mDrawer->GetDescriptor();
  char text[64] = "";
  CFStringGetCString(title, text, sizeof(text), kCFStringEncodingUTF8);
  CFRelease(title);
  EXPECT_STREQ(text, "Undo History");
  EXPECT_EQ(mTable->GetKind().signature, OSType('urMG'));
  // Without a history there is no drawer to make.
  CXUndoRedoMgrWnd other(mParent, kWindowEdgeLeft);
  EXPECT_EQ(other.Initialize(nullptr), SInt32('nilP'));
}

TEST_F(UndoDrawerTest, RowsMirrorTheHistoryThroughEditsUndosAReplacedTailAndClearing) {
  Edit("First");
  Edit("Second");
  Edit("Third");
  ASSERT_EQ(mManager.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  ASSERT_EQ(mManager.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 Start", "1 First", "2 Second", "3 Third"}));
  EXPECT_EQ(Current(), 1u);
  // Each step's time is the one it was made at.
  Row first;
  ASSERT_TRUE(mTable->GetRow(2, first));
  DateTimeRec stamp{};
  mManager.GetUndoRedoAction(1)->GetDateTime(&stamp);
  EXPECT_EQ(std::memcmp(&first.dateTime, &stamp, sizeof(stamp)), 0);
  mManager.GetUndoRedoAction(1)->GetDateTime(nullptr);  // nothing to fill, nothing done

  // A mark on a row the new step removes returns to "Start".
  Click(4);
  EXPECT_EQ(mTable->GetMarkedIndex(), 3u);
  Edit("Fourth");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 Start", "1 First", "2 Fourth"}));
  EXPECT_EQ(mTable->GetMarkedIndex(), 0u);

  ASSERT_EQ(mManager.DoCommand(kUndoRedoCmd_Clear, nullptr), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 Start"}));
  // A history bound again lists only its own start.
  Edit("Fifth");
  ASSERT_EQ(mTable->SetManager(&mManager), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 Start"}));
}

TEST_F(UndoDrawerTest, DoubleClicksTakeTheDocumentToTheRowsStepInOneGo) {
  Edit("First");
  Edit("Second");
  Edit("Third");
  struct Case {
    const char* name;
    TableIndexT row;
    UInt32 currentAfter;
    bool commanded;
  };
  const Case cases[] = {
      {"StartUndoesEverything", 1, 0, true},
      {"TheLastRowRedoesEverything", 4, 3, true},
      {"TheCurrentRowDoesNothing", 4, 3, false},
      {"AMiddleRow", 3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHeard.heard.clear();
    DoubleClick(c.row);
    EXPECT_EQ(Current(), c.currentAfter);
    // The history broadcasts the steps of its own way there; the drawer's command comes last.
    if (c.commanded) {
      ASSERT_FALSE(mHeard.heard.empty());
      EXPECT_EQ(mHeard.heard.back(), kUndoRedoCmd_MultiLevel);
    } else {
      EXPECT_TRUE(mHeard.heard.empty());
    }
    EXPECT_EQ(mTable->GetMarkedIndex(), c.row - 1);  // the first click of the two marks it
  }
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(UndoDrawerTest, ButtonsActOnlyWhenTheyCanAndShowTheHistorysRefusals) {
  Edit("First");
  Edit("Second");
  struct Case {
    const char* name;
    UInt32 startAt;       // the step the document is at first
    UInt32 marked;        // the row marked (action index)
    SInt16 failure;       // the client's restores answer this
    SInt32 message;
    UInt32 currentAfter;
    std::vector<SInt32> heard;
    const char* alert;    // the refusal shown, or null
  };
  const Case cases[] = {
      {"UndoOneStep", 2, 0, 0, 1251, 1, {kUndoRedoCmd_Undo}, nullptr},
      {"UndoWithNothingToUndo", 0, 0, 0, 1251, 0, {}, nullptr},
      {"RedoOneStep", 0, 0, 0, 1252, 1, {kUndoRedoCmd_Redo}, nullptr},
      {"RedoWithNothingToRedo", 2, 0, 0, 1252, 2, {}, nullptr},
      {"GoToTheMarkedStep", 2, 0, 0, 1253, 0, {kUndoRedoCmd_Undo, kUndoRedoCmd_MultiLevel}, nullptr},
      {"GoToTheCurrentStep", 1, 1, 0, 1253, 1, {kUndoRedoCmd_MultiLevel}, nullptr},
      {"UndoRefused", 2, 0, -36, 1251, 2, {}, "The last change could not be undone."},
      {"RedoRefused", 0, 0, -36, 1252, 0, {}, "The change could not be redone."},
      {"GoToRefused", 2, 0, -36, 1253, 2, {}, "The last change could not be undone."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UInt32 target = c.startAt;
    ASSERT_EQ(mManager.DoCommand(kUndoRedoCmd_MultiLevel, &target), 0);
    Click(c.marked + 1);
    mClient.mRestoreFailure = c.failure;
    mHeard.heard.clear();
    const size_t alerts = TBTest::AlertLog().size();
    if (c.alert != nullptr) TBTest::Alert(1);
    const SInt16 answer = mTable->ListenToMessageFromController(c.message, nullptr);
    mClient.mRestoreFailure = 0;
    EXPECT_EQ(answer, c.alert != nullptr ? -36 : 0);
    EXPECT_EQ(Current(), c.currentAfter);
    EXPECT_EQ(mHeard.heard, c.heard);
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + (c.alert != nullptr ? 1 : 0));
    if (c.alert != nullptr) {
      EXPECT_EQ(TBTest::AlertLog().back().message, c.alert);
      EXPECT_NE(TBTest::AlertLog().back().explanation.find("-36"), std::string::npos);
    }
  }
  // Clearing needs a history with a step.
  ASSERT_EQ(mTable->ListenToMessageFromController(1254, nullptr), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 Start"}));
  mHeard.heard.clear();
  ASSERT_EQ(mTable->ListenToMessageFromController(1254, nullptr), 0);
  EXPECT_TRUE(mHeard.heard.empty());
  // A table no longer bound to a history says a needed object is missing.
  ASSERT_EQ(mTable->SetManager(nullptr), 0);
  TBTest::Alert(1);
  EXPECT_EQ(mTable->ListenToMessageFromController(1252, nullptr), kResultMissingObject);
  ASSERT_FALSE(TBTest::AlertLog().empty());
  EXPECT_EQ(TBTest::AlertLog().back().message, "The change could not be redone.");
}

TEST_F(UndoDrawerTest, TheButtonsOfTheNibReachTheTable) {
  Edit("First");
  ControlRef undo = mDrawer->FindControlByID('cBtn', 1251);
  ASSERT_NE(undo, nullptr);
  // The button made in front of the placeholder is the one the user presses.
  HIRect frame{};
  HIViewGetFrame(undo, &frame);
  TBTest::ClickAt(HIViewGetSuperview(undo), HIPoint{frame.origin.x + frame.size.width / 2, frame.origin.y + 12});
  TBTest::RunUntilIdle();
  EXPECT_EQ(Current(), 0u);
}

TEST_F(UndoDrawerTest, AHistoryThatGoesFirstLeavesADrawerThatRefusesSafely) {
  auto history = std::make_unique<CUndoRedoManager>();
  ASSERT_EQ(history->Initialize(), 0);
  CXUndoRedoMgrWnd drawer(mParent, kWindowEdgeLeft);
  ASSERT_EQ(drawer.Initialize(history.get()), 0);
  CXUndoRedoManagerGUI* table = drawer.GetUndoRedoManagerGUI();
  history.reset();
  EXPECT_EQ(table->GetManager(), nullptr);
  EXPECT_FALSE(TBTest::RecordDrawing(table->GetViewRef()).empty());  // its rows still draw
  TBTest::Alert(1);
  EXPECT_EQ(table->ListenToMessageFromController(1251, nullptr), kResultMissingObject);
  ASSERT_FALSE(TBTest::AlertLog().empty());
  EXPECT_EQ(TBTest::AlertLog().back().message, "The last change could not be undone.");
}

TEST_F(UndoDrawerTest, ClockTexts) {
  struct Case {
    SInt16 hour, minute, second;
    const char* text;
  };
  const Case cases[] = {{9, 5, 7, "9:05:07"}, {0, 0, 0, "0:00:00"}, {23, 59, 59, "23:59:59"}, {12, 30, 5, "12:30:05"}};
  for (const Case& c : cases) {
    DateTimeRec time{};
    time.hour = c.hour;
    time.minute = c.minute;
    time.second = c.second;
    char text[24];
    CXUndoRedoManagerGUI::FormatTime(time, text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(UndoDrawerTest, RowsDrawTheirColoursTheCurrentStepsIconAndTheirTexts) {
  Edit("First");
  Edit("A step whose name is far too long to fit in the name column of the drawer");
  Edit("Third");
  ASSERT_EQ(mManager.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);  // at step 2
  Click(2);                                                       // step 1 marked
  const ControlRef view = mTable->GetViewRef();
  const UInt32 back = editor_test::PixelOf(RGBColor{0xA300, 0xA300, 0xA300});
  const UInt32 even = editor_test::PixelOf(RGBColor{0xBB00, 0xBB00, 0xBB00});
  const UInt32 odd = editor_test::PixelOf(RGBColor{0xB200, 0xB200, 0xB200});
  const UInt32 marked = editor_test::PixelOf(RGBColor{0x5900, 0x9A00, 0x9900});
  // Row 1 odd, row 2 marked, row 3 odd, row 4 even; each row but the first opens with a grey line. (x = 17 lies
  // between the icon's box and the first text.)
  EXPECT_EQ(TBTest::Pixel(view, 17, 0), odd);
  EXPECT_EQ(TBTest::Pixel(view, 17, 8), odd);
  EXPECT_EQ(TBTest::Pixel(view, 17, 24), marked);
  EXPECT_EQ(TBTest::Pixel(view, 17, 40), odd);
  EXPECT_EQ(TBTest::Pixel(view, 17, 56), even);
  for (int row : {1, 2, 3}) EXPECT_EQ(TBTest::Pixel(view, 17, row * 16), back) << row;
  EXPECT_EQ(TBTest::Pixel(view, 17, 70), back);  // the background below the rows
  // The icon lies in the 8 x 8 box of the current step's row only.
  auto iconPixels = [&](int inRowTop, UInt32 inStripe) {
    int count = 0;
    for (int y = inRowTop + 4; y < inRowTop + 12; ++y)
      for (int x = 6; x < 14; ++x) count += TBTest::Pixel(view, x, y) != inStripe ? 1 : 0;
    return count;
  };
  EXPECT_GT(iconPixels(32, odd), 0);
  EXPECT_EQ(iconPixels(0, odd), 0);
  EXPECT_EQ(iconPixels(48, even), 0);
  // Nothing of the icon outside its box.
  for (int x : {4, 15}) EXPECT_EQ(TBTest::Pixel(view, x, 40), odd) << x;
  // The texts: number, name (cut in the middle when too long) and time, in their columns.
  std::vector<std::string> texts;
  std::vector<double> lefts;
  for (const TBDrawingCall& call : TBTest::RecordDrawing(view)) {
    if (call.call != "DrawThemeText") continue;
    texts.push_back(call.text);
    lefts.push_back(call.args.empty() ? -1 : call.args[0]);
  }
  ASSERT_EQ(texts.size(), 12u);
  Row third;
  ASSERT_TRUE(mTable->GetRow(4, third));
  char time[24];
  CXUndoRedoManagerGUI::FormatTime(third.dateTime, time);
  EXPECT_EQ(texts[0], "0");
  EXPECT_EQ(texts[1], "Start");
  EXPECT_EQ(texts[9], "3");
  EXPECT_EQ(texts[10], "Third");
  EXPECT_EQ(texts[11], time);
  const std::string& cut = texts[7];
  EXPECT_NE(cut.find("\xE2\x80\xA6"), std::string::npos);
  EXPECT_EQ(cut.rfind("A step", 0), 0u);
  EXPECT_NE(cut.find("drawer"), std::string::npos);
  for (size_t i = 0; i < lefts.size(); ++i) {
    const double left = lefts[i];
    const double box = i % 3 == 0 ? 20 : i % 3 == 1 ? 45 : 212;
    EXPECT_GE(left, box) << i;
    EXPECT_LT(left, box + 20) << i;
  }
}

TEST_F(UndoDrawerTest, TheShellsDrawerIsThisOne) {
  CXUndoRedoMgrWnd::InstallAsUndoDrawer();
  EXPECT_EQ(CAppSeams::MakeUndoDrawer(nullptr, 2), nullptr);
  TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Editor/Nibs");
  auto parent = std::make_unique<CXWindow>(CFSTR("EditorTests"), CFSTR("Editor Window"));
  TBSetNibRoot("");
  ASSERT_NE(parent->GetWindowRef(), nullptr);
  parent->Show();
  std::unique_ptr<CAppUndoDrawer> drawer = CAppSeams::MakeUndoDrawer(parent.get(), 2);
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->SetDrawerOffsets(0, 16), noErr);
  EXPECT_EQ(drawer->Initialize(&mManager), 0);
  drawer->Show();
  EXPECT_TRUE(drawer->IsVisible());
  drawer->Hide();
  EXPECT_FALSE(drawer->IsVisible());
  drawer.reset();
  CAppSeams::Reset();
}

TEST_F(UndoDrawerTest, Screenshots) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  // A palette is taken as a window is made: one parent and drawer per scheme, made before the steps.
  auto shown = editor_test::MakeSchemeDrawers<CXUndoRedoMgrWnd>(&mManager);
  ASSERT_FALSE(HasFailure());
  Edit("Normalize");
  Edit("Fade In");
  Edit("Insert Silence");
  ASSERT_EQ(mManager.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  for (auto& s : shown) {
    TBTest::SetColorScheme(s.scheme);
    TBTest::RunUntilIdle();
    EXPECT_TRUE(TBTest::Render(s.drawer->GetWindowRef()).Save(folder + "EditorUndoDrawer-" + s.suffix + ".png"));
    Rect bounds{};
    ASSERT_EQ(s.drawer->GetBounds(&bounds), noErr);
    EXPECT_GE(bounds.right - bounds.left, 280);
    EXPECT_LE(bounds.right - bounds.left, 320);
    s.drawer.reset();
    DisposeWindow(s.parent);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
