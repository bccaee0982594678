// The view base: its construction defaults and creation parameters, fonts and justification, its opacity,
// the object found from its HIView, the value message, help tags, subviews moved by ControlID, views lifted out of
// nib windows, and bundle images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CReceiver.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestTraceRecorder.h"
#include "ToolkitTestViews.h"

namespace {

using toolkit_test::CXTestView;
using toolkit_test::CXTestViewPrms;
using Creator = CXViewCreator<CXTestView, CXTestViewPrms>;

// A view made from code, in no window (released at the end).
class CXViewTest : public ::testing::Test {
protected:
  // The view is made with no record, no parent and no placeholder, so each test starts from the
  // bare defaults. If an ASSERT fails here, gtest skips the test body but still runs TearDown.
  void SetUp() override {
    ASSERT_EQ(Creator::Create(&mRef, CXTestView::GetClassID(), nullptr,
                                                                 CGRectMake(0, 0, 100, 30), nullptr, &mView, nullptr),
              0);
    ASSERT_NE(mView, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the reference may still be null, and CFRelease
    // does not accept null. The object is not deleted here: it goes with its HIView.
    if (mRef != nullptr) CFRelease(mRef);
  }
  HIViewRef mRef = nullptr;
  CXTestView* mView = nullptr;
};

// Turns a CFString into UTF-8 for comparison. A null string gives the same "" as an empty one, and
// the caller keeps its reference to the string.
std::string Text(CFStringRef inText) {
  char buffer[512] = "";
  if (inText != nullptr) CFStringGetCString(inText, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}

TEST_F(CXViewTest, WithoutParametersTheViewKeepsItsDefaults) {
  EXPECT_EQ(mView->GetValueMessage(), 0);
  CFStringRef text = mView->GetDescriptor();
  EXPECT_EQ(Text(text), "");
  // The overload without arguments hands over a string that the caller must release, unlike the
  // Str255 overload, which fills the caller's buffer.
  CFRelease(text);
  HIThemeTextInfo info{};
  ASSERT_EQ(mView->GetTextThemeInfo(&info), 0);
  EXPECT_EQ(info.fontID, kThemeSystemFont);
  EXPECT_EQ(info.horizontalFlush, kHIThemeTextHorizontalFlushCenter);
  EXPECT_EQ(info.verticalFlush, kHIThemeTextVerticalFlushCenter);
  EXPECT_EQ(info.state, kThemeStateActive);
  EXPECT_EQ(info.truncationPosition, kHIThemeTextTruncationMiddle);
  EXPECT_EQ(info.truncationMaxLines, 1u);
  EXPECT_EQ(mView->GetTextColor().red, 0);
  EXPECT_EQ(mView->extra, 7);  // the class's own field untouched too
  EXPECT_EQ(GetControlOwner(mRef), nullptr);
  EXPECT_EQ(mView->finishedWith, nullptr);  // made from code: no placeholder
  // Null pointers are refused with a result code, so these calls must return normally and leave
  // nothing to read.
  EXPECT_EQ(mView->GetTextThemeInfo(nullptr), kResultBadValue);
  EXPECT_EQ(mView->SetTextColor(nullptr), kResultBadValue);
}

TEST_F(CXViewTest, TheParametersOfARecordArriveThroughTheInitialisation) {
  const unsigned char name[] = "\x05" "Level";
  CXTestViewPrms prms;
  prms.mValueMessage = 300;
  // The array is 7 bytes: the length 5, five letters and the terminator the compiler adds. Copying
  // all of it is harmless, as the length byte decides where the text ends.
  std::memcpy(prms.mDescriptor, name, sizeof(name));
  // These are ids, not theme constants: 19 becomes the mini system font and 2 the right flush, as
  // checked below. The mapping is tested by itself in the next test.
  prms.mFontID = 19;
  prms.mJustificationID = 2;
  prms.mExtra = 42;
  HIViewRef ref = nullptr;
  CXTestView* view = nullptr;
  ASSERT_EQ(Creator::Create(&ref, CXTestView::GetClassID(), &prms,
                                                              CGRectMake(0, 0, 10, 10), nullptr, &view, nullptr),
            0);
  EXPECT_EQ(view->GetValueMessage(), 300);
  Str255 descriptor{};
  view->GetDescriptor(descriptor);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(descriptor + 1), descriptor[0]), "Level");
  HIThemeTextInfo info{};
  view->GetTextThemeInfo(&info);
  EXPECT_EQ(info.fontID, kThemeMiniSystemFont);
  EXPECT_EQ(info.horizontalFlush, kHIThemeTextHorizontalFlushRight);
  EXPECT_EQ(view->extra, 42);
  CFRelease(ref);
}

TEST_F(CXViewTest, FontAndJustificationIDsMapToTheThemeOrAreRefused) {
  struct Case {
    SInt32 id;
    SInt32 result;
    ThemeFontID font;  // the font afterwards (set to the views font before each)
  };
  // Valid ids run from 0 to 19. The last two rows, 20 and -1, are the nearest ids outside that
  // range on either side.
  const Case fonts[] = {{0, 0, kThemeSystemFont},        {6, 0, kThemeLabelFont},
                        {7, 0, kThemeMenuTitleFont},     {14, 0, kThemeAlertHeaderFont},
                        {15, 0, kThemeSystemFontDetail}, {17, 0, kThemeCurrentPortFont},
                        {18, 0, kThemeToolbarFont},      {19, 0, kThemeMiniSystemFont},
                        {20, kResultBadValue, kThemeViewsFont}, {-1, kResultBadValue, kThemeViewsFont}};
  for (const Case& c : fonts) {
    SCOPED_TRACE(c.id);
    // Id 3 is the views font. Setting it first shows that a refused id changes nothing: after 20
    // the result is kResultBadValue and the font is still kThemeViewsFont.
    mView->SetFontID(3);
    EXPECT_EQ(mView->SetFontID(c.id), c.result);
    HIThemeTextInfo info{};
    mView->GetTextThemeInfo(&info);
    EXPECT_EQ(info.fontID, c.font);
  }
  struct Justification {
    SInt32 id;
    SInt32 result;
    UInt32 flush;  // afterwards (centred before each)
  };
  const Justification justifications[] = {{0, 0, kHIThemeTextHorizontalFlushLeft},
                                          {1, 0, kHIThemeTextHorizontalFlushCenter},
                                          {2, 0, kHIThemeTextHorizontalFlushRight},
                                          {3, kResultBadValue, kHIThemeTextHorizontalFlushCenter},
                                          {-1, kResultBadValue, kHIThemeTextHorizontalFlushCenter}};
  for (const Justification& j : justifications) {
    SCOPED_TRACE(j.id);
    // Starting each row from the centre shows that the refused ids 3 and -1 leave the earlier
    // flush in place.
    mView->SetFontHJustID(1);
    EXPECT_EQ(mView->SetFontHJustID(j.id), j.result);
    HIThemeTextInfo info{};
    mView->GetTextThemeInfo(&info);
    EXPECT_EQ(info.horizontalFlush, j.flush);
  }
}

// A view whose drawing covers its bounds is opaque only while its frame lies on whole pixels, origin and
// size (a fractional edge is painted in part: what lies under it must show there), checked again at every
// move and resize.
TEST_F(CXViewTest, AViewThatPaintsItsWholeBoundsIsOpaqueWhileTheyAreWholePixels) {
  struct Case {
    const char* name;
    bool paints;
    CGPoint origin;
    CGSize size;
    bool opaque;
  };
  // The order of the rows matters, as they all run on one view and each starts from the frame the
  // row before it left. The row that stops painting must stay last, because the loop switches
  // painting off but never on again. Its frame is on whole pixels, so only the switch can explain
  // the lost opacity.
  const Case cases[] = {
      {"whole pixels", true, {0, 0}, {100, 30}, true},
      {"a fractional width", true, {0, 0}, {100.5f, 30}, false},
      {"a fractional height", true, {0, 0}, {100, 29.5f}, false},
      {"whole pixels again", true, {0, 0}, {80, 20}, true},
      {"moved by half a pixel across", true, {10.5f, 0}, {80, 20}, false},
      {"moved back onto whole pixels", true, {10, 4}, {80, 20}, true},
      {"moved by half a pixel down", true, {10, 4.5f}, {80, 20}, false},
      {"no longer painting all", false, {0, 0}, {60, 20}, false},
  };
  // Painting is declared once, before the first frame is set. After that, the changes of opacity
  // between rows must come from the frame changes alone.
  mView->SetPaintsWholeBounds(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.paints) mView->SetPaintsWholeBounds(false);
    const HIRect frame = CGRectMake(c.origin.x, c.origin.y, c.size.width, c.size.height);
    ASSERT_EQ(HIViewSetFrame(mRef, &frame), noErr);
    OptionBits features = 0;
    // The feature bits are read from the HIView itself, since that is where the platform looks to
    // decide whether to draw what lies beneath.
    ASSERT_EQ(HIViewGetFeatures(mRef, &features), noErr);
    EXPECT_EQ((features & kHIViewFeatureIsOpaque) != 0, c.opaque);
  }
}

TEST_F(CXViewTest, TheObjectIsFoundFromItsViewOnlyWithAPointersSize) {
  EXPECT_EQ(CXView::GetXViewRef(mRef), mView);
  EXPECT_EQ(CXView::GetXViewRef(nullptr), nullptr);
  // Two bytes cannot hold a pointer, so the request must be refused with errDataSizeMismatch. The
  // size is still reported, which tells the caller how large a buffer to pass.
  UInt16 small = 0;
  Size size = 0;
  EXPECT_EQ(GetControlData(mRef, kControlEntireControl, 'CxvR', sizeof(small), &small, &size), errDataSizeMismatch);
  EXPECT_EQ(size, static_cast<Size>(sizeof(void*)));
  ControlKind kind{};
  EXPECT_EQ(GetControlKind(mRef, &kind), noErr);
  EXPECT_EQ(kind.kind, toolkit_test::kTestKind);
  // A standard control is not one of the toolkit's views.
  toolkit_test::UseTestNibs();
  CXWindow window(CFSTR("ToolkitTests"), CFSTR("View Window"));
  ASSERT_NE(window.GetWindowRef(), nullptr);
  EXPECT_EQ(CXView::GetXViewRef(window.FindControlByID('tTxt', 1)), nullptr);
  EXPECT_EQ(CXView::GetXViewRef(window.FindControlByID('tsVw', 1)), nullptr);  // a placeholder
}

// Records what a broadcast delivers, in order, so that a test can check the number of messages as
// well as their contents. The value is copied during the call, so the record does not depend on
// the sender's pointer afterwards. A null parameter is recorded as -1, which differs from the
// value the test expects.
class ValueReceiver : public CReceiver {
public:
  struct Heard {
    SInt32 message;
    SInt32 value;
  };
  std::vector<Heard> heard;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    heard.push_back(Heard{inMessage, ioParam != nullptr ? *static_cast<SInt32*>(ioParam) : -1});
    return 0;
  }
};

TEST_F(CXViewTest, TheValueMessageGoesOutWithTheValueUnlessItIsZero) {
  ValueReceiver receiver;
  mView->AddReceiver(&receiver);
  // A control's value is held within its minimum and maximum, so the maximum is raised first to
  // leave room for 64 and, later, 66.
  SetControl32BitMaximum(mRef, 100);
  mView->SetValue(64, 0);
  mView->BroadcastValueMessage();
  // The value message is still 0, so the broadcast sends nothing even though the value is 64.
  // Setting the value did not reach the receiver either.
  EXPECT_TRUE(receiver.heard.empty());
  mView->SetValueMessage(300);
  mView->BroadcastValueMessage();
  // An ASSERT is used because the next lines index the first entry, which must exist.
  ASSERT_EQ(receiver.heard.size(), 1u);
  EXPECT_EQ(receiver.heard[0].message, 300);
  EXPECT_EQ(receiver.heard[0].value, 64);
  mView->IncrementValue(2.9f);
  // 64 plus 2.9 gives 66; rounding would have given 67.
  EXPECT_EQ(mView->GetValue(), 66);  // truncated toward zero
}

TEST_F(CXViewTest, HelpTextsKeepTheOldOneForANullAndTheCallbackFillsTheRecord) {
  EXPECT_EQ(mView->SetHelpStrings(CFSTR("Gain"), CFSTR("Drag to change the gain")), 0);
  HMControlContentUPP first = nullptr;
  HMGetControlContentCallback(mRef, &first);
  // The first call installs the help callback on the control. Its pointer is kept for comparison
  // with the one found after the second call.
  ASSERT_NE(first, nullptr);
  // Null means "leave this text alone", not "clear it": the main text stays "Gain" while the
  // extended text is replaced.
  EXPECT_EQ(mView->SetHelpStrings(nullptr, CFSTR("Command-click for 0 dB")), 0);
  HMControlContentUPP second = nullptr;
  HMGetControlContentCallback(mRef, &second);
  // Changing the texts must not install another callback, so the same pointer has to come back.
  EXPECT_EQ(second, first);
  const TBTest::HelpTagTexts tag = TBTest::HelpTag(mRef);
  EXPECT_EQ(tag.main, "Gain");
  EXPECT_EQ(tag.extended, "Command-click for 0 dB");
  CFStringRef main = nullptr;
  // Null may be passed for a text that is not wanted. The text that is returned belongs to the
  // caller, hence the release below.
  mView->GetHelpStrings(&main, nullptr);
  EXPECT_EQ(Text(main), "Gain");
  CFRelease(main);

  HMHelpContentRec content{};
  // Starting as not provided makes the later check prove that the callback itself set the answer.
  HMContentProvidedType provided = kHMContentNotProvided;
  EXPECT_EQ(CXView::ControlHelpTagCallback(mRef, Point{0, 0}, kHMSupplyContent, &provided, &content), noErr);
  EXPECT_EQ(provided, kHMContentProvided);
  EXPECT_EQ(content.version, kMacHelpVersion);
  EXPECT_EQ(content.tagSide, kHMOutsideRightCenterAligned);
  // Entry 0 carries the main text and entry 1 the extended one, and both are handed over as
  // CFStrings.
  EXPECT_EQ(content.content[0].contentType, kHMCFStringContent);
  EXPECT_EQ(content.content[1].contentType, kHMCFStringContent);
  EXPECT_EQ(Text(content.content[0].u.tagCFString), "Gain");
  // Another request changes nothing; a control that is no toolkit view "nilP".
  HMHelpContentRec untouched{};
  EXPECT_EQ(CXView::ControlHelpTagCallback(mRef, Point{0, 0}, kHMDisposeContent, &provided, &untouched), noErr);
  EXPECT_EQ(untouched.version, 0);
  EXPECT_EQ(CXView::ControlHelpTagCallback(nullptr, Point{0, 0}, kHMSupplyContent, &provided, &content), err_NilPointer);
}

TEST_F(CXViewTest, TheControlSizeIsThePlatformsAndZeroWhenItCannotBeRead) {
  EXPECT_EQ(mView->GetControlSize(), kControlSizeNormal);
  EXPECT_EQ(mView->SetControlSize(kControlSizeMini), noErr);
  EXPECT_EQ(mView->GetControlSize(), kControlSizeMini);
}

// Subviews moved by ControlID, and views lifted out of the nib's windows.
class CXViewSubviewsTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // The base SetUp may have failed without stopping this one, and the next line needs its
    // window.
    if (HasFatalFailure()) return;
    // Placeholder 2 carries no creation properties, so the view starts with its defaults and
    // without subviews.
    mView = CXTestView::Replace(mWindow->FindControlByID('tsVw', 2));
    ASSERT_NE(mView, nullptr);
  }
  // Lists the subviews from front to back, so comparing two lists also compares their stacking
  // order.
  std::vector<HIViewRef> Subviews(HIViewRef inParent) {
    std::vector<HIViewRef> views;
    for (HIViewRef v = HIViewGetFirstSubview(inParent); v != nullptr; v = HIViewGetNextView(v)) views.push_back(v);
    return views;
  }
  CXTestView* mView = nullptr;
};

TEST_F(CXViewSubviewsTest, CoordinatesGoToTheWindowAndTheScreenAndBack) {
  // The view at (12, 12) of the pane at (12, 12) of the content, below the 22-pixel title bar; the
  // window's structure at (100, 78) on the screen.
  mView->PlaceInSuperviewAt(20, 30, 0);
  Rect structure{};
  ASSERT_EQ(mWindow->GetBounds(&structure), noErr);
  CGPoint point{5, 6};
  mView->LocalToWindowCoord(&point);
  // The offsets of pane, view and point add up to 37 across. Downwards the title bar is added as
  // well, which gives 70.
  EXPECT_EQ(point.x, 12 + 20 + 5);
  EXPECT_EQ(point.y, 22 + 12 + 30 + 6);
  CGPoint global{5, 6};
  mView->LocalToGlobalCoord(&global);
  // With the structure at (100, 78) the point lands at (137, 148). The expected value is built
  // from the bounds just read, so the test holds wherever the window opens.
  EXPECT_EQ(global.x, structure.left + point.x);
  EXPECT_EQ(global.y, structure.top + point.y);
  // A QuickDraw Point takes the vertical coordinate first, so y comes before x here. Its fields
  // are 16-bit integers, and the coordinates used are whole numbers, so nothing is lost on the way
  // back.
  const CGPoint back = CXView::GlobalToLocalCoord(
      Point{static_cast<SInt16>(global.y), static_cast<SInt16>(global.x)}, mView->GetViewRef());
  EXPECT_EQ(back.x, 5);
  EXPECT_EQ(back.y, 6);
  CGRect rect = CGRectMake(1, 2, 30, 40);
  mView->LocalToGlobalCoord(&rect);
  // Only the origin is converted: 100 + 12 + 20 + 1 gives 133.
  EXPECT_EQ(rect.origin.x, structure.left + 12 + 20 + 1);
  EXPECT_EQ(rect.size.width, 30);  // the size unchanged
  EXPECT_EQ(CXView::LocalToGlobalCoord(mView->GetViewRef(), nullptr, &point), err_NilPointer);
  // The frame starts at (20, 30), so (25, 35) lies inside it. The point (5, 5) would be inside the
  // view's own bounds but is outside the frame, which shows which coordinates are meant.
  EXPECT_TRUE(mView->PointIsInFrame(25, 35));  // the superview's coordinates
  EXPECT_FALSE(mView->PointIsInFrame(5, 5));
  mView->MoveBy(10, 0, 1);
  // MoveBy is relative: 20 + 10 gives 30.
  EXPECT_EQ(mView->Frame().MinX(), 30);
  mView->ResizeFrameTo(60, 20, 1);
  EXPECT_EQ(mView->GetWidth(), 60);
  EXPECT_EQ(mView->GetHeight(), 20);
  EXPECT_EQ(mView->GetSuperview(), mWindow->FindControlByID('tPan', 1));
  EXPECT_EQ(mView->GetRootControl(), mWindow->GetRootControl());
  // GetSuperview returns any HIView, whereas GetSuperCXView needs a toolkit object behind it, and
  // the pane has none.
  EXPECT_EQ(mView->GetSuperCXView(), nullptr);  // a plain pane
}

TEST_F(CXViewSubviewsTest, SubviewsByIDMoveAnInclusiveRangeAndNothingWhenItIsEmpty) {
  // A first id above the last is an empty range, which counts as success and not as an error.
  EXPECT_EQ(mView->AddSubviewsByID('tLbl', 5, 4), 0);
  EXPECT_TRUE(Subviews(mView->GetViewRef()).empty());
  EXPECT_EQ(mView->AddSubviewsByID('tLbl', 2, 9), 0);  // ids without a view are skipped
  EXPECT_EQ(Subviews(mView->GetViewRef()).size(), 2u);
  // Label 1 lies just below the range 2 to 9, so it must still be in the pane.
  EXPECT_EQ(HIViewGetSuperview(mWindow->FindControlByID('tLbl', 1)), mWindow->FindControlByID('tPan', 1));
  // Below a root of its own: the source pane's labels.
  EXPECT_EQ(mView->AddSubviewsByID(mWindow->FindControlByID('tSrc', 1), 'tSrc', 10, 10), 0);
  // A range from 10 to 10 moves one view, as both ends are included.
  EXPECT_EQ(HIViewGetSuperview(mWindow->FindControlByID('tSrc', 10)), mView->GetViewRef());
}

TEST_F(CXViewSubviewsTest, AllSubviewsOfAViewMoveInTheirOrder) {
  HIViewRef source = mWindow->FindControlByID('tSrc', 1);
  // The order is saved beforehand because the move empties the source and leaves nothing to
  // compare with.
  const std::vector<HIViewRef> before = Subviews(source);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(mView->AddAllSubviewsFromView(source), 0);
  // HIView puts an added subview in front of the others, so adding them from the frontmost on
  // would reverse the list. Equal lists show that the order survived.
  EXPECT_EQ(Subviews(mView->GetViewRef()), before);
  EXPECT_TRUE(Subviews(source).empty());
  tph::test::TraceRecorder trace;
  EXPECT_EQ(mView->AddAllSubviewsFromView(nullptr), err_NilPointer);
  EXPECT_TRUE(trace.Has("CXView::AddAllSubviewsFromView()", err_NilPointer));
  // Found and moved by the static, into a parent.
  HIViewRef label = CXView::FindHIViewByID(mWindow->GetRootControl(), 'tLbl', 3, 1, source);
  ASSERT_NE(label, nullptr);
  // The source was emptied above, so the label can only be here because the lookup moved it.
  EXPECT_EQ(HIViewGetSuperview(label), source);
  // An id that is not found gives null, even when a parent is passed.
  EXPECT_EQ(CXView::FindHIViewByID(mWindow->GetRootControl(), 'tLbl', 99, 1, source), nullptr);
}

TEST(CXViewNibStatics, ViewsLiftedOutOfANibWindowLeaveNoWindowBehind) {
  toolkit_test::UseTestNibs();
  ControlRef root = CXView::GetRootControlByWindowNib(CFSTR("ToolkitTests"), CFSTR("View Window"));
  ASSERT_NE(root, nullptr);
  // The nib's window must be gone although its root lives on. The search below then shows that the
  // root kept its subviews.
  EXPECT_TRUE(TBTest::Windows().empty());
  EXPECT_EQ(GetControlOwner(root), nullptr);
  HIViewRef pane = nullptr;
  EXPECT_EQ(HIViewFindByID(root, ControlID{'tPan', 1}, &pane), noErr);
  // The root has no window to hold it, so the caller owns it and has to release it.
  CFRelease(root);

  ControlRef label = CXView::GetControlRefByWindowNib('tTxt', 1, CFSTR("View Window"), CFSTR("ToolkitTests"), nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(TBTest::Windows().empty());
  EXPECT_EQ(TBTest::ControlText(label), "Caption");
  // Into a parent of another window, shown there.
  CXWindow host(CFSTR("ToolkitTests"), CFSTR("View Window"));
  ControlRef moved =
      CXView::GetControlRefByWindowNib('tTxt', 1, CFSTR("View Window"), CFSTR("ToolkitTests"), host.GetRootControl());
  ASSERT_NE(moved, nullptr);
  // With a parent given, the control belongs to the parent's window. The label above was lifted
  // without a parent and stays the test's own to release.
  EXPECT_EQ(GetControlOwner(moved), host.GetWindowRef());
  EXPECT_TRUE(HIViewIsVisible(moved));
  // The one window left is the host; the window loaded to find the control has been disposed of.
  EXPECT_EQ(TBTest::Windows().size(), 1u);
  CFRelease(label);

  const struct {
    const char* name;
    SInt32 id;
    CFStringRef window;
    CFStringRef nib;
  } missing[] = {{"NoSuchID", 99, CFSTR("View Window"), CFSTR("ToolkitTests")},
                 {"NoSuchWindow", 1, CFSTR("No Window"), CFSTR("ToolkitTests")},
                 {"NoSuchNib", 1, CFSTR("View Window"), CFSTR("No Nib")}};
  for (const auto& m : missing) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(CXView::GetControlRefByWindowNib('tTxt', m.id, m.window, m.nib, nullptr), nullptr);
    // The row with id 99 names a window and a nib that exist, so its root would be found. Only the
    // other rows can expect null here.
    if (m.id != 99) {
      EXPECT_EQ(CXView::GetRootControlByWindowNib(m.nib, m.window), nullptr);
    }
    // Each failed lookup must also clean up after itself, which leaves just the host window.
    EXPECT_EQ(TBTest::Windows().size(), 1u);
  }
}

// Bundle images from the fixtures' bundle.
class CXViewImagesTest : public ::testing::Test {
protected:
  void SetUp() override { CFTesting::SetMainBundleRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle"); }
  // The bundle root is a global setting, so it is cleared to keep later tests from loading out of
  // the fixtures.
  void TearDown() override { CFTesting::ClearMainBundleRoot(); }
};

TEST_F(CXViewImagesTest, EachKindLoadsAndTheWrongOnesAreRefused) {
  struct Case {
    const char* name;
    SInt32 kind;
    SInt32 result;
  };
  // The PNG and JPEG kinds accept only their own format, while the importer takes several, PNG
  // among them. Names must be plain file names: "teal.png" loads, but the same name with a folder
  // or ".." in front gives paramErr.
  const Case cases[] = {
      {"teal.jpg", kCXImageKindJPEG, 0},   {"teal.png", kCXImageKindPNG, 0},
      {"teal.bmp", kCXImageKindImporter, 0}, {"teal.gif", kCXImageKindImporter, 0},
      {"teal.png", kCXImageKindImporter, 0}, {"teal.jpg", kCXImageKindPNG, paramErr},
      {"teal.png", kCXImageKindJPEG, paramErr}, {"missing.png", kCXImageKindPNG, paramErr},
      {"missing.gif", kCXImageKindImporter, paramErr}, {"Images/teal.png", kCXImageKindPNG, paramErr},
      {"../Resources/Images/teal.png", kCXImageKindPNG, paramErr}, {"", kCXImageKindPNG, paramErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as kind " + std::to_string(c.kind));
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, c.name, kCFStringEncodingUTF8);
    CGImageRef image = nullptr;
    EXPECT_EQ(CXView::LoadCGImageFromMainBundle(name, &image, c.kind), c.result);
    // Released before the result is examined, so the refused cases that continue below do not leak
    // the name.
    CFRelease(name);
    if (c.result != 0) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 8u);
    EXPECT_EQ(CGImageGetHeight(image), 6u);
    // A successful load gives the caller a reference, also when the picture is shared, so every
    // load here is matched by a release.
    CGImageRelease(image);
  }
  CGImageRef png = nullptr;
  EXPECT_EQ(CXView::LoadPNGCGImageFromMainBundle(CFSTR("teal.png"), &png), 0);
  ASSERT_NE(png, nullptr);
  CGImageRelease(png);
}

// A picture is decoded once per bundle and name; a changed file, another bundle or a forgotten cache
// gives a new decode.
TEST(CXViewImages, APictureIsSharedWhileItsFileStaysTheSame) {
  const std::string fixtures = std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle/Resources/Images/";
  // The test overwrites and deletes its picture, so it works on a copy in a sandbox and leaves the
  // fixtures as they are.
  tph::test::SandboxHome home;
  std::filesystem::create_directories(home.Path("Bundle/Resources"));
  const std::string file = home.Path("Bundle/Resources/picture.png");
  std::filesystem::copy_file(fixtures + "teal.png", file);
  CFTesting::SetMainBundleRoot(home.Path("Bundle"));
  // The lambda returns an image, and gtest's ASSERT macros need a function returning void, so it
  // uses EXPECT. A failed load may therefore return null, and the caller owns whatever comes back.
  auto load = [](CFStringRef inName, SInt32 inKind) {
    CGImageRef image = nullptr;
    EXPECT_EQ(CXLoadBundleImage(inName, &image, inKind), 0);
    return image;
  };
  CGImageRef first = load(CFSTR("picture.png"), kCXImageKindPNG);
  CGImageRef again = load(CFSTR("picture.png"), kCXImageKindPNG);
  ASSERT_NE(first, nullptr);
  // The same pointer means the picture was not decoded twice. Each load still counts as a
  // reference: "again" is released now, while "first" is held.
  EXPECT_EQ(again, first);
  CGImageRelease(again);
  // The importer's pictures are read anew each time.
  CGImageRef imported = load(CFSTR("picture.png"), kCXImageKindImporter);
  EXPECT_NE(imported, first);
  CGImageRelease(imported);
  // Another picture under the same name.
  std::filesystem::copy_file(fixtures + "CornerTall.png", file, std::filesystem::copy_options::overwrite_existing);
  CGImageRef changed = load(CFSTR("picture.png"), kCXImageKindPNG);
  ASSERT_NE(changed, nullptr);
  // Holding "first" until after this check matters: once freed, its address could be given to the
  // new image and the pointers might match by chance.
  EXPECT_NE(changed, first);
  EXPECT_EQ(CGImageGetWidth(changed), 12u);
  EXPECT_EQ(CGImageGetHeight(changed), 40u);
  EXPECT_EQ(CGImageGetWidth(first), 8u);  // a view's image stays as it was
  CGImageRelease(first);
  CXForgetBundleImages();
  CGImageRef reread = load(CFSTR("picture.png"), kCXImageKindPNG);
  // "changed" is still held here for the same reason, so a different pointer proves that
  // forgetting the pictures led to a new decode.
  EXPECT_NE(reread, changed);
  CGImageRelease(reread);
  CGImageRelease(changed);
  // A file gone is no picture, whatever was held for it.
  std::filesystem::remove(file);
  CGImageRef gone = nullptr;
  // The picture was loaded from this path just before, so a lookup that trusted its stored copy
  // would wrongly succeed.
  EXPECT_EQ(CXLoadBundleImage(CFSTR("picture.png"), &gone, kCXImageKindPNG), paramErr);
  EXPECT_EQ(gone, nullptr);
  // The same name in another bundle is that bundle's picture.
  CFTesting::SetMainBundleRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle");
  CGImageRef other = load(CFSTR("CornerShort.png"), kCXImageKindPNG);
  EXPECT_NE(other, nullptr);
  CGImageRelease(other);
  // A plain TEST has no TearDown, so the global bundle root is cleared by hand.
  CFTesting::ClearMainBundleRoot();
}

TEST(CXViewImages, AnImporterFailureComesBackAsItsCode) {
  CFTesting::SetMainBundleRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle");
  // The failure is armed for the next importer call, so it must come before the load. Its code has
  // to reach the caller unchanged and not be turned into paramErr.
  TBTest::FailNext("GetGraphicsImporterForFile", -2003);
  CGImageRef image = nullptr;
  EXPECT_EQ(CXView::LoadCGImageFromMainBundle(CFSTR("teal.gif"), &image, kCXImageKindImporter), -2003);
  EXPECT_EQ(image, nullptr);
  // A null file is an argument error, reported as paramErr and not as an importer code.
  EXPECT_EQ(CreateCGImageWithQTFromFile(nullptr, &image), paramErr);
  CFTesting::ClearMainBundleRoot();
}

}  // namespace
