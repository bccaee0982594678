// The program's views on the layer: HIObject classes, views made from them with their initialisation's
// parameters as written, a nib placeholder replaced as the view creator does it (the new view in front of
// the placeholder, which stays, with its frame, bindings and help), the typed creation properties, and
// the view's life (one destruct, whether its window goes or it is released; a view taken out of its
// window outlives it).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/HIFramework/TCarbonEvent.h"
#include "Toolbox/HIObject.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacHelp.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using toolbox_test::TestView;

class ViewCreationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The count is shared by all test views of the program, so it starts again at 0 before each
    // test makes its own.
    TestView::Destructs() = 0;
    mWindow = toolbox_test::MakeViewHost();
    ASSERT_NE(mWindow, nullptr);
  }
  void TearDown() override {
    // Tests that dispose of the window themselves set mWindow to null, which keeps it from being
    // disposed of twice.
    if (mWindow != nullptr) DisposeWindow(mWindow);
  }

  // Looks a view up through the window and so needs a live one. The overload below searches a
  // subtree and also works once the window is gone. Both report a failure with EXPECT, as a gtest
  // ASSERT cannot stand in a function that returns a value.
  HIViewRef Find(OSType inSignature, SInt32 inID) {
    HIViewRef view = nullptr;
    const ControlID id{inSignature, inID};
    EXPECT_EQ(GetControlByID(mWindow, &id, &view), noErr);
    return view;
  }
  static HIViewRef Find(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
    HIViewRef view = nullptr;
    EXPECT_EQ(HIViewFindByID(inRoot, ControlID{inSignature, inID}, &view), noErr);
    return view;
  }

  // The view creator's placeholder replacement: the placeholder's layout, frame and creation properties
  // read, the view made with them in its initialisation event, added to the placeholder's superview, given
  // the frame, shown, and given the layout and help.
  HIViewRef Replace(HIViewRef inPlaceholder) {
    HILayoutInfo layout{};
    HIRect frame{};
    EXPECT_EQ(HIViewGetLayoutInfo(inPlaceholder, &layout), noErr);
    EXPECT_EQ(HIViewGetFrame(inPlaceholder, &frame), noErr);
    char name[80] = {};
    ByteCount size = 0;
    // The nib's text fills all 80 bytes, so name may hold no closing zero. Its length has to be
    // taken with the bounded strnlen below; strlen could run past the array.
    EXPECT_EQ(GetControlProperty(inPlaceholder, 'Cxvw', 'A002', sizeof(name), &size, name), noErr);
    Str255 descriptor{};
    const size_t length = strnlen(name, sizeof(name));
    // The length is at most 80, so it fits the Pascal string's length byte and the characters fit
    // the 255 bytes after it.
    descriptor[0] = static_cast<UInt8>(length);
    std::memcpy(descriptor + 1, name, length);
    double share = 0;
    EXPECT_EQ(GetControlProperty(inPlaceholder, TestView::kKind, 'B002', sizeof(share), nullptr, &share), noErr);
    const float shareAsFloat = static_cast<float>(share);
    std::array<UInt8, 256> longs{};
    longs[0] = 0x2A;

    TCarbonEvent initialize(kEventClassHIObject, kEventHIObjectInitialize);
    // The whole 256 bytes of the Str255 are handed over, not just the 81 in use, and the view has
    // to hear that same size.
    initialize.SetParameter('A002', typePascalString, sizeof(descriptor), descriptor);
    // The type says 8 bytes and the size says 4. The event has to carry both as given, without
    // converting or refusing, and the same holds for the 256-byte long that follows.
    initialize.SetParameter('B002', typeIEEE64BitFloatingPoint, 4, &shareAsFloat);  // a 'doub' of 4 bytes
    initialize.SetParameter('C001', typeSInt32, 256, longs.data());                 // a 'long' of 256 bytes
    HIViewRef view = TestView::Create(initialize);
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return nullptr;
    // The frame is in the superview's coordinates, so the view joins the placeholder's superview
    // before it is given the placeholder's frame. A view fresh from its creation is hidden and has
    // to be shown explicitly.
    EXPECT_EQ(HIViewAddSubview(HIViewGetSuperview(inPlaceholder), view), noErr);
    EXPECT_EQ(HIViewSetFrame(view, &frame), noErr);
    EXPECT_EQ(HIViewSetVisible(view, true), noErr);
    EXPECT_EQ(HIViewSetLayoutInfo(view, &layout), noErr);
    HMHelpContentRec help{};
    EXPECT_EQ(HMGetControlHelpContent(inPlaceholder, &help), noErr);
    EXPECT_EQ(HMSetControlHelpContent(view, &help), noErr);
    return view;
  }

  WindowRef mWindow = nullptr;
};

TEST_F(ViewCreationTest, AReplacedPlaceholderStaysBehindItsViewWhichTakesItsFrameBindingsAndHelp) {
  HIViewRef placeholder = Find('Cxvw', 1);
  ASSERT_NE(placeholder, nullptr);
  HIViewRef view = Replace(placeholder);
  ASSERT_NE(view, nullptr);

  HIViewRef pane = Find('hPan', 1);
  EXPECT_EQ(HIViewGetSuperview(view), pane);
  // Subviews are listed from front to back, so a newly added view is the first one. The order here
  // is the new view, then the placeholder directly behind it, with the label still last.
  EXPECT_EQ(HIViewGetFirstSubview(pane), view);
  EXPECT_EQ(HIViewGetNextView(view), placeholder);  // the placeholder stays, behind it
  EXPECT_EQ(HIViewGetPreviousView(placeholder), view);
  EXPECT_EQ(HIViewGetLastSubview(pane), Find('hLbl', 1));
  EXPECT_EQ(GetControlOwner(view), mWindow);

  HIRect frame{};
  HIViewGetFrame(view, &frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(10, 20, 120, 60)));
  HILayoutInfo layout{};
  HIViewGetLayoutInfo(view, &layout);
  // Bound at the top, left and right but not at the bottom. Four different sides are checked, so a
  // layout left at its zeroed state or copied in part would show.
  EXPECT_EQ(layout.binding.top.kind, kHILayoutBindTop);
  EXPECT_EQ(layout.binding.left.kind, kHILayoutBindLeft);
  EXPECT_EQ(layout.binding.bottom.kind, kHILayoutBindNone);
  EXPECT_EQ(layout.binding.right.kind, kHILayoutBindRight);
  const TBTest::HelpTagTexts help = TBTest::HelpTag(view);
  EXPECT_EQ(help.main, "Main help");
  EXPECT_EQ(help.extended, "Extended help");

  ControlKind kind{};
  EXPECT_EQ(GetControlKind(view, &kind), noErr);
  EXPECT_EQ(kind.signature, TestView::kKind);
  EXPECT_EQ(GetControlKind(pane, &kind), noErr);
  // A multi-character literal is an int while OSType is unsigned, hence the casts in the
  // comparison.
  EXPECT_EQ(kind.signature, static_cast<OSType>('appl'));
  EXPECT_EQ(kind.kind, static_cast<OSType>('upan'));
}

TEST_F(ViewCreationTest, TheInitialisationHearsItsParametersAsWritten) {
  HIViewRef view = Replace(Find('Cxvw', 1));
  ASSERT_NE(view, nullptr);
  const TestView* object = TestView::Of(view);
  ASSERT_NE(object, nullptr);
  struct Expected {
    EventParamName name;
    EventParamType type;
    size_t size;
  };
  const Expected expected[] = {
      {'A002', typePascalString, 256}, {'B002', typeIEEE64BitFloatingPoint, 4}, {'C001', typeSInt32, 256}};
  // The sizes must agree before the entries are compared one by one: this catches a parameter too
  // many and keeps the loop from reading past the end if one is missing.
  ASSERT_EQ(object->initialization.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(object->initialization[i].name, expected[i].name) << i;
    EXPECT_EQ(object->initialization[i].type, expected[i].type) << i;
    EXPECT_EQ(object->initialization[i].bytes.size(), expected[i].size) << i;
  }
  // The 80-character nib text read into 80 bytes came without its zero.
  EXPECT_EQ(object->initialization[0].bytes[0], 80);
  EXPECT_EQ(object->initialization[0].bytes[1], 'a');
  EXPECT_EQ(object->initialization[0].bytes[80], 'b');
  float share = 0;
  // The value is copied out because the recorded bytes are a plain byte array. 0.25 is exact in
  // both double and float, so narrowing it in Replace lost nothing.
  std::memcpy(&share, object->initialization[1].bytes.data(), 4);
  EXPECT_FLOAT_EQ(share, 0.25f);
  EXPECT_EQ(object->initialization[2].bytes[0], 0x2A);
}

TEST_F(ViewCreationTest, TypedCreationPropertiesAnswerTheReadersSize) {
  HIViewRef placeholder = Find('Cxvw', 1);
  // buffer is the size the reader offers, size the one reported back. A number is narrowed to the
  // reader's size if its value fits; otherwise the call fails with errDataSizeMismatch.
  struct Case {
    const char* what;
    OSType creator;
    OSType tag;
    ByteCount buffer;
    OSStatus status;
    ByteCount size;
  };
  const Case cases[] = {
      {"a long read as 4 bytes", 'Cxvw', 'A001', 4, noErr, 4},
      {"a long read as 2 bytes", 'Cxvw', 'A001', 2, noErr, 2},
      {"a value past 1 byte", 'Cxvw', 'A001', 1, errDataSizeMismatch, 0},
      {"a value past 2 bytes", TestView::kKind, 'C002', 2, errDataSizeMismatch, 0},
      {"a double read as a float", TestView::kKind, 'B002', 4, noErr, 4},
      {"a text with its zero", TestView::kKind, 'C001', 64, noErr, 10},
  };
  for (const Case& c : cases) {
    UInt8 buffer[64] = {};
    ByteCount size = 0;
    EXPECT_EQ(GetControlProperty(placeholder, c.creator, c.tag, c.buffer, &size, buffer), c.status) << c.what;
    if (c.status == noErr) {
      EXPECT_EQ(size, c.size) << c.what;
    }
  }
  // The value is 300, or 0x012C: too large for one byte, which is why the 1-byte case above fails,
  // but whole in two. A reader that does not need the size may pass null for it.
  SInt16 shortValue = 0;
  GetControlProperty(placeholder, 'Cxvw', 'A001', 2, nullptr, &shortValue);
  EXPECT_EQ(shortValue, 300);
}

TEST_F(ViewCreationTest, CreationPropertiesOfAnUnreadTypeOrAMalformedNameAreLeftOutWithANote) {
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
  WindowRef window = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Odd Properties"), &window), noErr);
  // The window stands by itself once it is made, so the nib reference can go before the window is
  // used.
  DisposeNibReference(nib);
  HIViewRef placeholder = nullptr;
  const ControlID id{'Cxvw', 2};
  ASSERT_EQ(GetControlByID(window, &id, &placeholder), noErr);
  SInt32 value = 0;
  // The well-formed property beside the odd ones is still read: one bad entry does not cost the
  // placeholder its others.
  EXPECT_EQ(GetControlProperty(placeholder, TestView::kKind, 'C001', 4, nullptr, &value), noErr);
  EXPECT_EQ(value, 7);
  UInt8 buffer[16] = {};
  EXPECT_EQ(GetControlProperty(placeholder, TestView::kKind, 'C003', sizeof(buffer), nullptr, buffer),
            errControlPropertyNotFound);
  // One note is expected for the property of an unread type and one for the malformed name. A note
  // holding both texts would count once.
  int notes = 0;
  for (const std::string& note : TBTest::TraceNotes()) {
    notes += note.find("cp_tsVw_C003") != std::string::npos || note.find("cp_tsVw ") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(notes, 2);
  DisposeWindow(window);
}

// The test never releases the view: once it is in the window's tree, the tree's reference is the
// one that keeps it alive, and disposing of the window destructs it.
TEST_F(ViewCreationTest, AViewIsDestructedOnceWhenItsWindowGoes) {
  HIViewRef view = Replace(Find('Cxvw', 1));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TestView::Destructs(), 0);
  DisposeWindow(mWindow);
  mWindow = nullptr;
  EXPECT_EQ(TestView::Destructs(), 1);
}

TEST_F(ViewCreationTest, AViewTakenOutOfItsWindowOutlivesItUntilReleased) {
  HIViewRef view = Replace(Find('Cxvw', 1));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(HIViewRemoveFromSuperview(view), noErr);
  EXPECT_EQ(GetControlOwner(view), nullptr);
  // Replace had shown the view, yet it no longer counts as visible, because it is in no window.
  EXPECT_FALSE(HIViewIsVisible(view));
  DisposeWindow(mWindow);
  mWindow = nullptr;
  EXPECT_EQ(TestView::Destructs(), 0);
  HIRect frame{};
  // The view is still a working object after its window has gone, with the frame it had there. The
  // release below is the test's to make, since no tree holds the view any more.
  EXPECT_EQ(HIViewGetFrame(view, &frame), noErr);
  EXPECT_FLOAT_EQ(frame.size.width, 120);
  CFRelease(view);
  EXPECT_EQ(TestView::Destructs(), 1);
}

TEST_F(ViewCreationTest, TheContentViewTakenOutOfItsWindowKeepsItsViews) {
  HIViewRef content = nullptr;
  GetRootControl(mWindow, &content);
  HIViewRef view = Replace(Find('Cxvw', 1));
  ASSERT_EQ(HIViewRemoveFromSuperview(content), noErr);
  DisposeWindow(mWindow);
  mWindow = nullptr;
  EXPECT_EQ(TestView::Destructs(), 0);
  // There is no window left to ask, so the placeholder is looked up from the content view. It and
  // the view beside it still share their superview, which shows that the subtree stayed whole.
  HIViewRef found = nullptr;
  EXPECT_EQ(HIViewFindByID(content, ControlID{'Cxvw', 1}, &found), noErr);
  EXPECT_EQ(found, Find(content, 'Cxvw', 1));
  EXPECT_EQ(HIViewGetSuperview(view), HIViewGetSuperview(found));
  CFRelease(content);  // the content view and all it holds go
  EXPECT_EQ(TestView::Destructs(), 1);
}

TEST_F(ViewCreationTest, AViewRetainedElsewhereIsDetachedAndSurvivesItsWindow) {
  HIViewRef view = Replace(Find('Cxvw', 1));
  ASSERT_NE(view, nullptr);
  // This reference is the test's own, beside the one the tree holds. It carries the view past the
  // end of its window and has to be given back below, once another window holds the view.
  CFRetain(view);
  DisposeWindow(mWindow);
  mWindow = nullptr;
  EXPECT_EQ(TestView::Destructs(), 0);
  EXPECT_EQ(GetControlOwner(view), nullptr);
  // It can go into another window.
  WindowRef other = nullptr;
  const Rect bounds{100, 100, 300, 400};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other), noErr);
  HIViewRef content = nullptr;
  GetRootControl(other, &content);
  EXPECT_EQ(HIViewAddSubview(content, view), noErr);
  EXPECT_EQ(GetControlOwner(view), other);
  CFRelease(view);  // the window's tree holds it now
  EXPECT_EQ(TestView::Destructs(), 0);
  DisposeWindow(other);
  EXPECT_EQ(TestView::Destructs(), 1);
}

TEST_F(ViewCreationTest, AViewCreatedWithoutAParentIsInNoWindowAndGoesWithItsRelease) {
  HIViewRef view = TestView::Create();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(HIViewGetSuperview(view), nullptr);
  EXPECT_EQ(GetControlOwner(view), nullptr);
  EXPECT_FALSE(HIViewIsVisible(view));
  EXPECT_TRUE(HIObjectIsOfClass(reinterpret_cast<HIObjectRef>(view), TestView::ClassID()));
  EXPECT_NE(TestView::Of(view), nullptr);
  // Create without an event sends no initialisation at all, so the object exists but has heard
  // none.
  EXPECT_EQ(TestView::Of(view)->Count(kEventClassHIObject, kEventHIObjectInitialize), 0u);
  CFRelease(view);
  EXPECT_EQ(TestView::Destructs(), 1);
}

TEST_F(ViewCreationTest, ClassRegistrationsAndTheTreesRefusals) {
  // The class has to be registered already, or the second registration under its ID below would
  // not be the duplicate it is meant to be.
  TestView::Register();
  EXPECT_EQ(TView::RegisterSubclass(TestView::ClassID(), nullptr), paramErr);
  const EventTypeSpec none[] = {{kEventClassHIObject, kEventHIObjectConstruct}};
  auto construct = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; };
  EXPECT_EQ(HIObjectRegisterSubclass(TestView::ClassID(), kHIViewClassID, 0, construct, 1, none, nullptr, nullptr),
            hiObjectClassExistsErr);
  EXPECT_EQ(HIObjectRegisterSubclass(CFSTR("org.tessaphon.Orphan"), CFSTR("org.tessaphon.Nobody"), 0, construct, 1,
                                     none, nullptr, nullptr),
            paramErr);
  HIObjectRef object = nullptr;
  EXPECT_EQ(HIObjectCreate(CFSTR("org.tessaphon.Unknown"), nullptr, &object), paramErr);
  EXPECT_EQ(object, nullptr);
  // The failure is set for one call: the next HIObjectCreate returns memFullErr, and
  // TestView::Create further down works again. No destruct is counted, as the failed call made no
  // object.
  TBTest::FailNext("HIObjectCreate", memFullErr);
  EXPECT_EQ(HIObjectCreate(TestView::ClassID(), nullptr, &object), memFullErr);
  EXPECT_EQ(TestView::Destructs(), 0);

  HIViewRef view = TestView::Create();
  HIViewRef pane = Find('hPan', 1);
  HIViewRef label = Find('hLbl', 1);
  HIViewRef root = HIViewGetRoot(mWindow);
  // The view does not allow subviews yet, but the answer is errCantEmbedIntoSelf, so the check for
  // embedding a view in itself comes first.
  EXPECT_EQ(HIViewAddSubview(view, view), errCantEmbedIntoSelf);
  EXPECT_EQ(HIViewAddSubview(label, view), errControlIsNotEmbedder);  // a static text holds no views
  EXPECT_EQ(HIViewAddSubview(view, pane), errControlIsNotEmbedder);   // nor does a view without the feature
  // With the feature on, the refusal changes its reason. Adding the pane to the view gave
  // errControlIsNotEmbedder before; now that the view allows subviews and lies in the pane, the
  // same call gives errCantEmbedIntoSelf, as it would close a loop in the tree.
  HIViewChangeFeatures(view, kHIViewFeatureAllowsSubviews, 0);
  EXPECT_EQ(HIViewAddSubview(pane, view), noErr);
  EXPECT_EQ(HIViewAddSubview(view, pane), errCantEmbedIntoSelf);  // into its own subtree
  EXPECT_EQ(HIViewAddSubview(pane, root), errCantEmbedRoot);
}

}  // namespace
