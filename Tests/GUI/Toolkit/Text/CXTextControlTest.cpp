// The text control: what a click does in each editing mode, the text dialog confirmed, cancelled and given
// too long a text, the help tags, the value's text, where the text is drawn in a style or a text-traits
// record (with and without its offset), and its three backgrounds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "Support/CaseName.h"
#include "TextViewTestSupport.h"

namespace {

using toolkit_test::CallsNamed;
using toolkit_test::DescriptorOf;

// A text control that counts the clicks its tracking starts.
class CXCountingTextControl : public CXTextControl {
public:
  explicit CXCountingTextControl(HIViewRef inView) : CXTextControl(inView) {}
  // The ID is built on the first call and kept in a function static, so registration and creation
  // both name the class with the same string.
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXCountingTextControl");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXCountingTextControl>(GetClassID()); }
  // Counts calls, not finished drags: the counter goes up before the base class runs its own
  // tracking, whatever that returns.
  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override {
    ++starts;
    return CXTextControl::StartTracking(inPoint, inModifiers);
  }
  int starts = 0;
};

class CXTextControlTest : public toolkit_test::TextViewTest {
protected:
  // T picks the view class through its GetClassID. The result is null when no view was made, so
  // callers assert on it before use. A null inText leaves the new control's descriptor alone,
  // while "" sets an empty one.
  template <class T = CXTextControl>
  T* Make(CXTextControlPrms& inPrms, const HIRect& inFrame, const char* inText = "Region 1") {
    T* control = nullptr;
    CXViewCreator<T, CXTextControlPrms>::Create(nullptr, T::GetClassID(), &inPrms, inFrame, Pane(), &control, nullptr);
    if (control != nullptr && inText != nullptr) {
      // The string comes from a Create function, so this method owns it and releases it once the
      // descriptor has been set.
      CFStringRef text = CFStringCreateWithCString(nullptr, inText, kCFStringEncodingUTF8);
      control->SetDescriptor(text);
      CFRelease(text);
    }
    return control;
  }
};

// One row of the click table. The expected starts are calls of StartTracking, and the expected
// dialogs are runs of the modal callback.
struct ClickCase {
  SInt32 mode;
  bool doubleClick;
  int starts;   // tracked clicks
  int dialogs;  // text dialogs opened
};
std::string ClickCaseText(const ClickCase& inCase) {
  return "mode " + std::to_string(inCase.mode) + (inCase.doubleClick ? " double click" : " single click");
}
// GoogleTest finds this overload by argument lookup and prints the text in failure messages in
// place of the struct's raw bytes.
void PrintTo(const ClickCase& inCase, std::ostream* outStream) { *outStream << ClickCaseText(inCase); }
// Names within a suite must be unique. Mode and click kind together differ in all eight rows, so
// the text built from them is enough.
std::string ClickCaseName(const ::testing::TestParamInfo<ClickCase>& inInfo) {
  return tph::test::CaseName(ClickCaseText(inInfo.param));
}

class CXTextControlClicks : public CXTextControlTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CXTextControlClicks, TheEditingModeDecidesWhatAClickDoes) {
  const ClickCase& c = GetParam();
  mWindow->Show();
  CXTextControlPrms prms(0, nullptr, 0, 0, c.mode, 0, 0);
  CXCountingTextControl* control = Make<CXCountingTextControl>(prms, CGRectMake(200, 20, 112, 28));
  ASSERT_NE(control, nullptr);
  // The callback is set up before the click because a modal dialog keeps control until it is
  // closed. Escape closes it from inside, and user.runs then tells how often a dialog came up.
  toolkit_test::WhenModal user([](WindowRef) { TBTest::PressKey(TBTest::Key::kEscape); });
  if (c.doubleClick) {
    TBTest::DoubleClick(control->GetViewRef(), HIPoint{20, 10});
  } else {
    TBTest::ClickAt(control->GetViewRef(), HIPoint{20, 10});
  }
  TBTest::RunInput();
  TBTest::RunFor(0.1);
  EXPECT_EQ(control->starts, c.starts);
  EXPECT_EQ(user.runs, c.dialogs);
  EXPECT_EQ(DescriptorOf(control), "Region 1");  // cancelled: untouched
}

// In modes 1 and 2 a double click still gives one start, not two, though the button goes down
// twice. Mode 1 also opens the dialog and mode 2 does not. Mode 3 opens it without any tracking,
// and mode 0 ignores both kinds of click.
INSTANTIATE_TEST_SUITE_P(Modes, CXTextControlClicks,
                         ::testing::Values(ClickCase{0, false, 0, 0}, ClickCase{0, true, 0, 0},
                                           ClickCase{1, false, 1, 0}, ClickCase{1, true, 1, 1},
                                           ClickCase{2, false, 1, 0}, ClickCase{2, true, 1, 0},
                                           ClickCase{3, false, 0, 0}, ClickCase{3, true, 0, 1}),
                         ClickCaseName);

TEST_F(CXTextControlTest, TheDialogsTextBecomesTheDescriptorOnlyWhenConfirmed) {
  mWindow->Show();
  struct Case {
    const char* name;
    std::string typed;  // replaces the field's text; empty with cancel
    bool confirm;
    std::string descriptor;
    size_t messages;
  };
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "é";  // 300 bytes
  // The cancelled row types a text as well, so an unchanged descriptor shows that the typing was
  // dropped. In the long row each character takes two bytes: 254 bytes are 127 whole characters,
  // and a 255th byte would be the first half of the 128th.
  const Case cases[] = {
      {"confirmed", "Verse", true, "Verse", 1},
      {"cancelled", "Chorus", false, "Region 1", 0},
      {"too long: cut at a character", accents, true, accents.substr(0, 254), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 77 is the message the control sends for its value. The log counts it below: once after a
    // confirmed dialog, not at all after a cancelled one.
    CXTextControlPrms prms(77, nullptr, 0, 0, kCXTextDoubleClickOnly, 0, 0);
    CXTextControl* control = Make(prms, CGRectMake(200, 20, 112, 28));
    ASSERT_NE(control, nullptr);
    toolkit_test::ValueLog log;
    control->AddReceiver(&log);
    std::string shown;
    // Runs while the dialog is open. The field is read before it is overwritten, so shown holds
    // what the dialog opened with, which has to be the control's current descriptor.
    toolkit_test::WhenModal user([&](WindowRef inDialog) {
      shown = TBTest::ControlText(toolkit_test::DialogControl(inDialog, kCXTextInputFieldID));
      toolkit_test::SetDialogText(inDialog, c.typed);
      TBTest::PressKey(c.confirm ? TBTest::Key::kReturn : TBTest::Key::kEscape);
    });
    TBTest::DoubleClick(control->GetViewRef(), HIPoint{20, 10});
    TBTest::RunInput();
    TBTest::RunFor(0.1);
    EXPECT_EQ(user.runs, 1);
    EXPECT_EQ(shown, "Region 1");
    EXPECT_EQ(DescriptorOf(control), c.descriptor);
    EXPECT_EQ(log.Count(77), c.messages);
    // The log is a local of this pass, so the control that sends to it is taken out of the window
    // and released before the pass ends. This also clears the spot for the next case's control.
    HIViewRemoveFromSuperview(control->GetViewRef());
    CFRelease(control->GetViewRef());
    TBTest::RunFor(1.0);  // the next case's clicks are a new pair
  }
}

TEST_F(CXTextControlTest, TheEditableModesSayHowToEdit) {
  // Indexed by the editing mode, so the order of the texts matters. Mode 0 cannot be edited and
  // has an empty tag.
  const char* texts[] = {"", "Click&drag or double click to edit", "Click&drag to edit", "Double click to edit"};
  for (SInt32 mode = 0; mode <= 3; ++mode) {
    CXTextControlPrms prms(0, nullptr, 0, 0, mode, 0, 0);
    // The controls stay in the window together, so each mode gets its own row: y is 20, 50, 80 and
    // 110, which leaves 2 px between views 28 high.
    CXTextControl* control = Make(prms, CGRectMake(200, 20 + 30 * mode, 112, 28));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(TBTest::HelpTag(control->GetViewRef()).main, texts[mode]) << mode;
    EXPECT_EQ(control->HasEditingProperties(), mode != 0);
  }
}

TEST_F(CXTextControlTest, TheValuesTextIsWrittenWhenItChangesOrIsForced) {
  CXTextControlPrms prms;
  // No starting text is given, so the first "5" can only come from SetValue.
  CXTextControl* control = Make(prms, CGRectMake(200, 20, 112, 28), nullptr);
  ASSERT_NE(control, nullptr);
  TView* view = control;
  // The range has to be in place before the values: the last step relies on it to pin -2000 to
  // -1000.
  view->SetMinimum(-1000);
  view->SetMaximum(1000);
  control->SetValue(5, 0);
  EXPECT_EQ(DescriptorOf(control), "5");
  // A text that differs from the number makes a rewrite visible. Setting 5 again leaves "five"
  // because the value has not changed; the same call with 1 as its second argument forces "5"
  // back.
  control->SetDescriptor(CFSTR("five"));
  control->SetValue(5, 0);
  EXPECT_EQ(DescriptorOf(control), "five");
  control->SetValue(5, 1);
  EXPECT_EQ(DescriptorOf(control), "5");
  // The limit is applied before the text is written, so the descriptor shows -1000. The value
  // moves from 5, so no forcing is needed.
  control->SetValue(-2000, 0);
  EXPECT_EQ(DescriptorOf(control), "-1000");
}

// The offset counts only when the field is wider than it. At width 100 and offset 5, ShowText's
// baseline is 28 - 5 = 23 and the text box's top is 5. At width 20 and offset 25 they fall back to
// 28 and 0.
TEST_F(CXTextControlTest, TheTextIsDrawnInItsStyleOrRecordMovedByTheOffsetWhenTheFieldIsWiderThanIt) {
  // Style 214 is expected to select Verdana below, so the test fixes the installed fonts instead
  // of depending on the machine's.
  TBTest::SetInstalledFonts({"Verdana"});
  struct Case {
    const char* name;
    SInt32 id;
    float width;
    SInt32 offset;
    const char* call;   // what draws the text
    double x, y;        // ShowText's baseline, or the theme text box's top-left
    UInt8 transparent = 0;
  };
  const Case cases[] = {
      {"style, offset", 214, 100, 5, "ShowText", -1, 28 - 5},
      {"style, field narrower than the offset", 214, 20, 25, "ShowText", -1, 28},
      {"record, offset", 1100, 100, 5, "DrawThemeTextBox", 4, 5},  // 4 px in from the field's edge
      {"record, field narrower than the offset", 1100, 20, 25, "DrawThemeTextBox", 4, 0},
      {"record, transparent: the bounds' edge", 1100, 100, 5, "DrawThemeTextBox", 0, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXTextControlPrms prms(0, nullptr, c.id, c.offset, 0, 0, c.transparent);
    CXTextControl* control = Make(prms, CGRectMake(200, 20, c.width, 28), "12");
    ASSERT_NE(control, nullptr);
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(control->GetViewRef());
    const std::vector<TBDrawingCall> text = CallsNamed(calls, c.call);
    // Stops the test here when nothing was drawn, since back() on an empty vector is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back().text, "12");
    // The style rows give x as -1, which means that the horizontal position is not compared.
    if (c.x >= 0) {
      EXPECT_EQ(text.back().args[0], c.x);
    }
    EXPECT_EQ(text.back().args[1], c.y);
    if (c.id == 214) {
      const std::vector<TBDrawingCall> font = CallsNamed(calls, "SelectFont");
      ASSERT_FALSE(font.empty());
      EXPECT_EQ(font.back().text, "Verdana");
      EXPECT_EQ(font.back().args[0], 9);
    }
    HIViewRemoveFromSuperview(control->GetViewRef());
    CFRelease(control->GetViewRef());
  }
  // Style 0: the view's own theme text.
  CXTextControlPrms plain;
  CXTextControl* control = Make(plain, CGRectMake(200, 20, 100, 28), "Theme");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(CallsNamed(TBTest::RecordDrawing(control->GetViewRef()), "DrawThemeText").size(), 1u);
}

TEST_F(CXTextControlTest, TheBackgroundIsTheWhiteFieldAnImageOrNothing) {
  struct Case {
    const char* name;
    const char* image;
    UInt8 transparent;
    UInt32 inside;  // the pixel at (10, 10), on the pane's own surface (none)
    size_t frames;
  };
  const Case cases[] = {
      {"the theme's field", "", 0, 0xFFFFFFFFu, 1},  // the light scheme's
      {"image", "FieldLight.png", 0, 0xFFC8CCCAu, 0},
      {"transparent", "", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Str255 name = {0};
    toolkit_test::Put(name, c.image);
    CXTextControlPrms prms(0, name, 214, 0, 0, 1, c.transparent);
    // The text is empty so that no glyph can cover the pixel sampled at (10, 10).
    CXTextControl* control = Make(prms, CGRectMake(200, 20, 72, 28), "");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->HasBackgroundImage(), c.image[0] != '\0');
    const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(control->GetViewRef());
    const std::vector<TBDrawingCall> frames = CallsNamed(calls, "HIThemeDrawFrame");
    // An assertion, not an expectation, because frames[0] is read next.
    ASSERT_EQ(frames.size(), c.frames);
    if (c.frames == 1) {
      // The frame lies one pixel inside the view on every side: 72 - 2 = 70 wide and 28 - 2 = 26
      // high, starting at (1, 1).
      EXPECT_EQ(frames[0].args, (std::vector<double>{1, 1, 70, 26, kHIThemeFrameTextFieldSquare}));
    }
    if (c.inside != 0) {
      EXPECT_EQ(TBTest::Pixel(control->GetViewRef(), 10, 10), c.inside);
    } else {
      // A transparent control has no colour of its own to sample, so the check is that it fills no
      // rectangle.
      EXPECT_TRUE(CallsNamed(calls, "FillRect").empty());
    }
    HIViewRemoveFromSuperview(control->GetViewRef());
    CFRelease(control->GetViewRef());
  }
}

// The field and the theme text on it take the scheme's field colours; a record naming the field's text
// colour follows the scheme too, and a style's black stays only where it shows (on the light field).
TEST_F(CXTextControlTest, TheFieldAndItsTextTakeTheSchemesFieldColours) {
  struct Scheme {
    TBTest::ColorScheme scheme;
    UInt32 inside;
    double text;   // the field's text grey
    double black;  // style 214's black shown as
  };
  // The styles part only on the light field, where 214 stays at 0 and the other two take 0x1E. On
  // the dark field all three show 0xE4.
  for (const Scheme& s : {Scheme{TBTest::ColorScheme::kDark, 0xFF1E1E21u, 0xE4 / 255.0, 0xE4 / 255.0},
                          Scheme{TBTest::ColorScheme::kLight, 0xFFFFFFFFu, 0x1E / 255.0, 0}}) {
    TBTest::SetColorScheme(s.scheme);
    for (SInt32 style : {0, 1102, 214}) {
      SCOPED_TRACE(style);
      const double grey = style == 214 ? s.black : s.text;
      CXTextControlPrms prms(0, nullptr, style, 0, 0, 1, 0);
      CXTextControl* control = Make(prms, CGRectMake(200, 20, 72, 28), "12");
      ASSERT_NE(control, nullptr);
      // (3, 3) is inside the one-pixel inset of the frame and near the corner, clear of the text.
      EXPECT_EQ(TBTest::Pixel(control->GetViewRef(), 3, 3), s.inside);
      // The fill colour the text is drawn in: the last one set before it.
      const std::vector<TBDrawingCall> calls = TBTest::RecordDrawing(control->GetViewRef());
      std::vector<double> fill;
      // Each colour call overwrites the one before, and the loop stops at the first text call, so
      // colours set later do not count. Three names are tested because a style, a record and the
      // plain theme text each draw through a different call.
      for (const TBDrawingCall& call : calls) {
        if (call.call == "SetRGBFillColor") fill = call.args;
        if (call.call == "DrawThemeText" || call.call == "DrawThemeTextBox" || call.call == "ShowText") break;
      }
      // Four components are red, green, blue and alpha. An empty list would mean that no fill
      // colour was set before the text.
      ASSERT_EQ(fill.size(), 4u);
      // Red and blue stand for the grey. The tolerance absorbs rounding but not a wrong shade, as
      // neighbouring 8-bit greys are 1/255, about 0.004, apart.
      EXPECT_NEAR(fill[0], grey, 1e-4);
      EXPECT_NEAR(fill[2], grey, 1e-4);
      HIViewRemoveFromSuperview(control->GetViewRef());
      CFRelease(control->GetViewRef());
    }
  }
}

TEST_F(CXTextControlTest, ANewTextStyleIDIsKeptAndAnImageThatDoesNotLoadLeavesNone) {
  CXTextControlPrms prms(0, nullptr, 134, 0, 0, 1, 0);
  CXTextControl* control = Make(prms, CGRectMake(200, 20, 72, 28));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetTextTraitsID(), 134);
  // The first call repeats the current ID and the second changes it; the check after them covers
  // the pair.
  control->SetTextTraitsID(134);
  control->SetTextTraitsID(201);
  EXPECT_EQ(control->GetTextTraitsID(), 201);
  Str255 name = {0};
  toolkit_test::Put(name, "FieldLight.png");
  EXPECT_EQ(control->SetGraphics(name, 1), 0);
  EXPECT_TRUE(control->HasBackgroundImage());
  toolkit_test::Put(name, "NoSuchField.png");
  // A failed load does not keep the earlier picture: the image loaded just above is gone
  // afterwards.
  EXPECT_NE(control->SetGraphics(name, 1), 0);
  EXPECT_FALSE(control->HasBackgroundImage());
  // The file name is one that loaded above, but with a parent folder in front of it the call
  // answers an error.
  toolkit_test::Put(name, "../FieldLight.png");
  EXPECT_NE(control->SetGraphics(name, 1), 0);
  // Setting the length byte to 0 empties the Pascal string even though the old characters still
  // follow it. Unlike a name that fails to load, this answers 0.
  name[0] = 0;
  EXPECT_EQ(control->SetGraphics(name, 1), 0);  // an empty name does nothing
}

}  // namespace
