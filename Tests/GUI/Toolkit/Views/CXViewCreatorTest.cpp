// The view creator: views made in place of nib placeholders (in front of them, with their frame, creation
// properties, bindings and help), from records in code, and the failures (no placeholder, no superview,
// properties of the wrong type, a view whose creation fails after it exists).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/TestTraceRecorder.h"
#include "ToolkitTestViews.h"

namespace {

using toolkit_test::CXTestView;
using toolkit_test::CXTestViewPrms;
using Creator = CXViewCreator<CXTestView, CXTestViewPrms>;

// Each test gets its own fixture, with the window from the base class and the pane 'tPan' that
// holds the placeholders. The tests compare a view made for a placeholder with its siblings in
// that pane.
class CXViewCreatorTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the next
    // line would use a window that may not be there.
    if (HasFatalFailure()) return;
    mPane = mWindow->FindControlByID('tPan', 1);
  }
  HIViewRef Placeholder(SInt32 inID) { return mWindow->FindControlByID('tsVw', inID); }
  // The subviews of the pane from the frontmost.
  std::vector<HIViewRef> Subviews() const {
    std::vector<HIViewRef> views;
    // HIView lists subviews from the front, and HIViewGetNextView steps to the one behind, so
    // front() of the result is the topmost view.
    for (HIViewRef v = HIViewGetFirstSubview(mPane); v != nullptr; v = HIViewGetNextView(v)) views.push_back(v);
    return views;
  }
  static std::string Descriptor(CXView* inView) {
    // A Str255 holds its length in byte 0 and its characters from byte 1, with no terminator to
    // rely on. "Level" is 5 followed by five letters.
    Str255 text{};
    inView->GetDescriptor(text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  }

  HIViewRef mPane = nullptr;
};

TEST_F(CXViewCreatorTest, TheViewTakesThePlaceholdersPlaceAndPropertiesAndLiesInFrontOfIt) {
  HIViewRef placeholder = Placeholder(1);
  // Starting from -1 makes the later check for 0 prove that Replace wrote the result.
  SInt32 err = -1;
  CXTestView* view = CXTestView::Replace(placeholder, 1, &err);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(err, 0);
  HIViewRef ref = view->GetViewRef();
  EXPECT_EQ(HIViewGetSuperview(ref), mPane);
  EXPECT_EQ(Subviews().front(), ref);  // in front of its siblings; the placeholder stays, behind it
  EXPECT_EQ(HIViewGetSuperview(placeholder), mPane);
  EXPECT_TRUE(HIViewIsVisible(ref));
  HIRect frame{};
  HIViewGetFrame(ref, &frame);
  // The frame is in the pane's coordinates. Placeholder and view share that superview, so the
  // frame carries over without conversion.
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(12, 12, 120, 40)));
  EXPECT_EQ(view->finishes, 1);
  EXPECT_EQ(view->finishedWith, placeholder);
  EXPECT_EQ(view->GetValueMessage(), 300);
  EXPECT_EQ(Descriptor(view), "Level");
  HIThemeTextInfo info{};
  view->GetTextThemeInfo(&info);
  EXPECT_EQ(info.fontID, kThemeMiniSystemFont);
  EXPECT_EQ(info.horizontalFlush, kHIThemeTextHorizontalFlushLeft);
  // 42 can only come from the placeholder's property, as the record's own default is 7 (see the
  // test of missing properties).
  EXPECT_EQ(view->extra, 42);
  EXPECT_EQ(CXView::GetXViewRef(ref), view);
}

TEST_F(CXViewCreatorTest, TheCopyFlagGivesTheBindingsAndHelpElseTheViewsOwn) {
  struct Case {
    const char* name;
    UInt8 copy;
    UInt16 right;  // the right side's binding kind
    const char* help;
  };
  const Case cases[] = {{"Copied", 1, kHILayoutBindRight, "Main help"}, {"NotCopied", 0, kHILayoutBindNone, ""}};
  // Both passes use placeholder 1. That works because Replace leaves the placeholder in the pane,
  // so the second view is made from the same source as the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXTestView* view = CXTestView::Replace(Placeholder(1), c.copy);
    ASSERT_NE(view, nullptr);
    HIBinding bindings{};
    view->GetBindings(bindings);
    EXPECT_EQ(bindings.right.kind, c.right);
    EXPECT_EQ(bindings.top.kind, c.copy != 0 ? kHILayoutBindTop : kHILayoutBindNone);
    EXPECT_EQ(TBTest::HelpTag(view->GetViewRef()).main, c.help);
  }
}

TEST_F(CXViewCreatorTest, MissingOrUnusablePropertiesLeaveTheRecordsDefaults) {
  struct Case {
    const char* name;
    SInt32 placeholder;
    bool traced;  // a property of the wrong type was reported
  };
  const Case cases[] = {{"None", 2, false}, {"OfTheWrongTypes", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A recorder for each pass keeps the report of one case from being counted in another.
    tph::test::TraceRecorder trace;
    SInt32 err = -1;
    CXTestView* view = CXTestView::Replace(Placeholder(c.placeholder), 1, &err);
    ASSERT_NE(view, nullptr);
    // A property that cannot be used is no failure: the view is still made and the result is 0,
    // with the trace as the only sign.
    EXPECT_EQ(err, 0);
    EXPECT_EQ(view->GetValueMessage(), 0);
    EXPECT_EQ(Descriptor(view), "");
    HIThemeTextInfo info{};
    view->GetTextThemeInfo(&info);
    EXPECT_EQ(info.fontID, kThemeSystemFont);
    EXPECT_EQ(info.horizontalFlush, kHIThemeTextHorizontalFlushCenter);
    EXPECT_EQ(view->extra, 7);
    // Comparing with the flag checks both directions: the wrong types must be reported, and absent
    // properties must not be.
    EXPECT_EQ(trace.Has("CXView::GetProperties() a property of another type or size", errDataSizeMismatch), c.traced);
  }
}

TEST_F(CXViewCreatorTest, ANibDescriptorIsTheFirstEightyBytesOfItsText) {
  CXTestView* view = CXTestView::Replace(Placeholder(4));
  ASSERT_NE(view, nullptr);
  // The expected text is exactly 80 characters long, so a reader that kept one more or one fewer
  // would fail here.
  EXPECT_EQ(Descriptor(view), "A descriptor of more than eighty characters, cut by the reader's buffer of eight");
}

TEST_F(CXViewCreatorTest, NoPlaceholderOrNoSuperviewGivesNoView) {
  SInt32 err = 0;
  EXPECT_EQ(CXTestView::Replace(nullptr, 1, &err), nullptr);
  // A null placeholder gives kResultBadValue, while a placeholder without a superview gives
  // err_NilPointer below, so a caller can tell the two apart.
  EXPECT_EQ(err, kResultBadValue);

  HIViewRef placeholder = Placeholder(2);
  // The test takes a reference of its own so that the placeholder stays valid once it is out of
  // the pane. The CFRelease at the end balances it.
  CFRetain(placeholder);
  ASSERT_EQ(HIViewRemoveFromSuperview(placeholder), noErr);
  const int made = CXTestView::Constructs();
  tph::test::TraceRecorder trace;
  EXPECT_EQ(CXTestView::Replace(placeholder, 1, &err), nullptr);
  EXPECT_EQ(err, err_NilPointer);
  EXPECT_TRUE(trace.Has(" ERROR into CXView::Create()", err_NilPointer));
  // The unchanged count shows that the refusal comes before any view object is constructed.
  EXPECT_EQ(CXTestView::Constructs(), made);
  // Given a parent, the placeholder's own place does not matter.
  CXTestView* view = Creator::Create(placeholder, mPane, 1, &err);
  EXPECT_NE(view, nullptr);
  EXPECT_EQ(err, 0);
  CFRelease(placeholder);
}

TEST_F(CXViewCreatorTest, AViewWhoseCreationFailsAfterItExistsIsTakenOutAndReleased) {
  const int destructs = CXTestView::Destructs();
  const std::vector<HIViewRef> before = Subviews();
  // This sets what the next finishing step answers, so it has to come before Replace. By then the
  // object exists, which makes the creator undo its work.
  CXTestView::NextFinishAnswer() = kResultRefused;
  tph::test::TraceRecorder trace;
  SInt32 err = 0;
  EXPECT_EQ(CXTestView::Replace(Placeholder(1), 1, &err), nullptr);
  EXPECT_EQ(err, kResultRefused);
  EXPECT_EQ(CXTestView::Destructs(), destructs + 1);
  // Comparing the whole list, not just its size, also catches a change in the order of the
  // siblings.
  EXPECT_EQ(Subviews(), before);  // nothing left behind
  // A failing construction the same, from code.
  TBTest::FailNext("HIObjectCreate", memFullErr);
  // The reference starts as a non-null value, so finding null afterwards proves that the failing
  // Create cleared it.
  HIViewRef ref = reinterpret_cast<HIViewRef>(1);
  CXTestView* object = reinterpret_cast<CXTestView*>(1);
  EXPECT_EQ(Creator::Create(&ref, CXTestView::GetClassID(), nullptr, CGRectMake(0, 0, 1, 1), mPane, &object, nullptr),
            memFullErr);
  EXPECT_EQ(ref, nullptr);
}

TEST_F(CXViewCreatorTest, ARecordWithoutAParentGivesAViewInNoWindow) {
  CXTestViewPrms prms;
  prms.mValueMessage = 12;
  HIViewRef ref = nullptr;
  CXTestView* view = nullptr;
  EXPECT_EQ(Creator::Create(&ref, CXTestView::GetClassID(), &prms, CGRectMake(0, 0, 50, 20), nullptr, &view, nullptr), 0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetControlOwner(ref), nullptr);
  EXPECT_EQ(HIViewGetSuperview(ref), nullptr);
  EXPECT_FALSE(HIViewIsVisible(ref));
  EXPECT_EQ(view->finishedWith, nullptr);
  EXPECT_EQ(view->GetValueMessage(), 12);
  // With a parent: placed at the frame and shown.
  HIViewRef placed = nullptr;
  EXPECT_EQ(Creator::Create(&placed, CXTestView::GetClassID(), nullptr, CGRectMake(200, 100, 50, 20), mPane, nullptr,
                            Placeholder(2)),
            0);
  HIRect frame{};
  HIViewGetFrame(placed, &frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(200, 100, 50, 20)));
  EXPECT_TRUE(HIViewIsVisible(placed));
  // The object is looked up from the HIView because no object pointer was asked for. If none is
  // found the expression gives null, so the check fails instead of reading through a null pointer.
  EXPECT_EQ(CXView::GetXViewRef(placed) != nullptr ? static_cast<CXTestView*>(CXView::GetXViewRef(placed))->finishedWith
                                                   : nullptr,
            Placeholder(2));
  // No superview holds this view, so the test gives back the reference it received from Create.
  CFRelease(ref);
}

}  // namespace
