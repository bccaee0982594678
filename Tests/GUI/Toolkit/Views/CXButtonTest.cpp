// The picture buttons: what each kind sends through a click (inside, outside, outside the window), the
// press button's repeats while held, double clicks, what each draws in which state (pixels of the bundle
// faces), its images upright in the view, image names that do not load, the records from code and from a
// nib placeholder, and a receiver that disposes of the button from its first message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/Toolkit/Views/CXButton.h"
#include "PictureViewTestSupport.h"
#include "Support/TestTraceRecorder.h"
#include "ToolkitTestViews.h"

namespace {

using toolkit_test::MessageLog;
using Entry = MessageLog::Entry;

constexpr SInt32 kFirst = 10;
constexpr SInt32 kValue = 20;
constexpr SInt32 kPress = 30;
constexpr SInt32 kDouble = 40;

// Faces of the bundle, at a pixel inside the rim and away from every glyph.
constexpr UInt32 kNormalFace = 0xFF3A3A3Eu;
constexpr UInt32 kPressedFace = 0xFF1E1E21u;
constexpr UInt32 kOnFace = 0xFF3A7D7Cu;
constexpr UInt32 kOffPressedFace = 0xFF2A2A2Eu;
constexpr UInt32 kGlyph = 0xFFE4E4E4u;

using Kind = toolkit_test::ButtonKind;

using toolkit_test::FillName;

// A toggle button that notes its top-left face pixel on every pass of the tracking loop.
class ProbedToggle : public CXToggleButton {
public:
  explicit ProbedToggle(HIViewRef inView) : CXToggleButton(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("ProbedToggle");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<ProbedToggle>(GetClassID()); }
  std::vector<UInt32> faces;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override {
    faces.push_back(TBTest::Pixel(GetViewRef(), 3, 3));
    return CXToggleButton::HotSpotAction(inPoint, inPrevious, inInside, inModifiers);
  }
};

// The same for the momentary button.
class ProbedButton : public CXButton {
public:
  explicit ProbedButton(HIViewRef inView) : CXButton(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("ProbedButton");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<ProbedButton>(GetClassID()); }
  std::vector<UInt32> faces;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override {
    const SInt32 result = CXButton::HotSpotAction(inPoint, inPrevious, inInside, inModifiers);
    faces.push_back(TBTest::Pixel(GetViewRef(), 3, 3));
    return result;
  }
};

class CXButtonTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow->Show();
    mPane = mWindow->FindControlByID('tPan', 1);
    ASSERT_NE(mPane, nullptr);
    TBTest::RunFor(1.0);  // no double click with a click of another test
  }
  void TearDown() override {
    if (mButton != nullptr) mButton->RemoveReceiver(&mLog);
    ViewWindowTest::TearDown();
  }

  // A button of the kind at (200, 100), 28 x 24, with the messages and the bundle faces.
  CXButton* Make(Kind inKind) {
    CXButton* button = toolkit_test::MakeButton(inKind, {}, {kValue, kFirst, kPress}, CGRectMake(200, 100, 28, 24), mPane);
    if (button != nullptr) {
      button->AddReceiver(&mLog);
      mButton = button;
    }
    return button;
  }

  HIViewRef mPane = nullptr;
  CXButton* mButton = nullptr;
  MessageLog mLog;
};

TEST_F(CXButtonTest, AClickSendsTheFirstMessageAtThePressAndTheValueOnlyWhenReleasedInside) {
  struct Case {
    const char* name;
    Kind kind;
    SInt32 startValue;
    HIPoint release;
    std::vector<Entry> messages;
    SInt32 endValue;
  };
  const Case cases[] = {
      {"ButtonReleasedInside", Kind::kButton, 0, {14, 12}, {{kFirst, 1}, {kValue, 1}}, 0},
      {"ButtonReleasedOutside", Kind::kButton, 0, {60, 12}, {{kFirst, 1}}, 0},
      {"ButtonReleasedOutsideTheWindow", Kind::kButton, 0, {-900, -900}, {{kFirst, 1}}, 0},
      {"ToggleOffReleasedInside", Kind::kToggle, 0, {14, 12}, {{kFirst, 0}, {kValue, 1}}, 1},
      {"ToggleOnReleasedInside", Kind::kToggle, 1, {14, 12}, {{kFirst, 1}, {kValue, 0}}, 0},
      {"ToggleOnReleasedOutside", Kind::kToggle, 1, {60, 12}, {{kFirst, 1}}, 1},
      {"PressButtonReleasedInside", Kind::kPress, 0, {14, 12}, {{kFirst, 1}, {kValue, 1}}, 0},
      {"PressButtonReleasedOutside", Kind::kPress, 0, {60, 12}, {{kFirst, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXButton* button = Make(c.kind);
    ASSERT_NE(button, nullptr);
    button->SetValue(c.startValue, 0);
    mLog.entries.clear();
    TBTest::Press(button->GetViewRef(), HIPoint{10, 10});
    TBTest::MoveTo(c.release, 0.01);
    TBTest::Release(0.01);
    TBTest::RunInput();
    EXPECT_EQ(mLog.entries, c.messages);
    EXPECT_EQ(button->GetValue(), c.endValue);
    button->RemoveReceiver(&mLog);
    DisposeControl(button->GetViewRef());
    mButton = nullptr;
    TBTest::RunFor(1.0);
  }
}

TEST_F(CXButtonTest, APressButtonRepeatsFromHalfASecondWhileThePointerIsOverIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<HIPoint, double>> moves;  // where the pointer goes and after how long
    size_t presses;
  };
  // Passes every 0.05 s while the mouse rests; a pass later than 0.5 s after the press repeats.
  const Case cases[] = {
      {"HeldForAFewTenths", {{{14, 12}, 0.3}}, 0},
      // 0.55 to 2.0 s: 30 passes of the time-out, the release's pass the last of them.
      {"HeldForTwoSeconds", {{{14, 12}, 2.0}}, 30},
      // Off the button from 1.0 to 1.5 s: the passes over it, 0.55 .. 1.0 and 1.5 .. 2.0.
      {"OffTheButtonForHalfASecond", {{{14, 12}, 1.0}, {{60, 12}, 0.5}, {{14, 12}, 0.5}}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXButton* button = Make(Kind::kPress);
    ASSERT_NE(button, nullptr);
    mLog.entries.clear();
    TBTest::Press(button->GetViewRef(), HIPoint{14, 12});
    for (size_t i = 0; i + 1 < c.moves.size(); ++i) {
      TBTest::Hold(c.moves[i].second);
      TBTest::MoveTo(c.moves[i + 1].first);
    }
    TBTest::Hold(c.moves.back().second);
    TBTest::Release();
    TBTest::RunInput();
    ASSERT_FALSE(mLog.entries.empty());
    EXPECT_EQ(mLog.entries.front(), (Entry{kFirst, 1}));
    EXPECT_EQ(mLog.entries.back(), (Entry{kValue, 1}));
    EXPECT_EQ(mLog.Count(kPress), c.presses) << ::testing::PrintToString(mLog.entries);
    for (const Entry& e : mLog.entries) {
      if (e.message == kPress) {
        EXPECT_EQ(e.value, 1);
      }
    }
    button->RemoveReceiver(&mLog);
    DisposeControl(button->GetViewRef());
    mButton = nullptr;
    TBTest::RunFor(1.0);
  }
}

TEST_F(CXButtonTest, ADoubleClickIsTrackedLikeAnyClickAfterItsMessage) {
  CXButton* button = Make(Kind::kToggle);
  ASSERT_NE(button, nullptr);
  button->SetDoubleClickMessage(kDouble);
  TBTest::DoubleClick(button->GetViewRef(), HIPoint{10, 10});
  TBTest::RunInput();
  EXPECT_EQ(mLog.entries, (std::vector<Entry>{{kFirst, 0}, {kValue, 1}, {kDouble, -1}, {kFirst, 1}, {kValue, 0}}));
}

TEST_F(CXButtonTest, ThePressedLookFollowsThePointerAndTheToggleKeepsItForTheWholeClick) {
  struct Case {
    const char* name;
    SInt32 startValue;
    std::vector<UInt32> faces;  // at the press, at the move outside, at the release there
    UInt32 after;
  };
  ASSERT_EQ(ProbedToggle::RegisterClass(), noErr);
  // The passes: the move outside and the release there (a toggle's press runs no pass of its own).
  const Case toggleCases[] = {
      {"ToggleOff", 0, {kOffPressedFace, kOffPressedFace}, kNormalFace},
      {"ToggleOn", 1, {kPressedFace, kPressedFace}, kOnFace},
  };
  for (const Case& c : toggleCases) {
    SCOPED_TRACE(c.name);
    CXToggleButtonPrms prms;
    FillName(prms.mPressedName, "ButtonPressed.png");
    FillName(prms.mNormalName, "ButtonNormal.png");
    FillName(prms.mOnName, "ButtonOn.png");
    FillName(prms.mOffPressedName, "ButtonOffPressed.png");
    prms.mGraphicsKind = kCXImageKindPNG;
    ProbedToggle* toggle = nullptr;
    ASSERT_EQ((CXViewCreator<ProbedToggle, CXToggleButtonPrms>::Create(nullptr, ProbedToggle::GetClassID(), &prms,
                                                                        CGRectMake(200, 100, 28, 24), mPane, &toggle,
                                                                        nullptr)),
              0);
    toggle->SetValue(c.startValue, 0);
    TBTest::Press(toggle->GetViewRef(), HIPoint{10, 10});
    TBTest::MoveTo(HIPoint{60, 12}, 0.01);
    TBTest::Release(0.01);
    TBTest::RunInput();
    EXPECT_EQ(toggle->faces, c.faces);
    EXPECT_EQ(toggle->GetValue(), c.startValue);  // released outside
    EXPECT_EQ(TBTest::Pixel(toggle->GetViewRef(), 3, 3), c.after);
    DisposeControl(toggle->GetViewRef());
    TBTest::RunFor(1.0);
  }

  ASSERT_EQ(ProbedButton::RegisterClass(), noErr);
  CXButtonPrms prms;
  FillName(prms.mPressedName, "ButtonPressed.png");
  FillName(prms.mNormalName, "ButtonNormal.png");
  prms.mGraphicsKind = kCXImageKindPNG;
  ProbedButton* button = nullptr;
  ASSERT_EQ((CXViewCreator<ProbedButton, CXButtonPrms>::Create(nullptr, ProbedButton::GetClassID(), &prms,
                                                                CGRectMake(200, 100, 28, 24), mPane, &button, nullptr)),
            0);
  TBTest::Press(button->GetViewRef(), HIPoint{10, 10});
  TBTest::MoveTo(HIPoint{60, 12}, 0.01);
  TBTest::Hold(0.25);  // passes of the time-out outside
  TBTest::MoveTo(HIPoint{12, 12});
  TBTest::Hold(0.25);
  TBTest::Release();
  TBTest::RunInput();
  // Pressed at the press; the pass that leaves keeps the look, the passes outside show the normal face; back
  // over the button it is pressed again, up to the release.
  ASSERT_GE(button->faces.size(), 5u);
  EXPECT_EQ(button->faces.front(), kPressedFace);
  EXPECT_EQ(button->faces[2], kNormalFace);
  EXPECT_EQ(button->faces.back(), kPressedFace);
  EXPECT_EQ(TBTest::Pixel(button->GetViewRef(), 3, 3), kNormalFace);
}

TEST_F(CXButtonTest, TheMainImageNeedsBothImagesWhileTheIconAndTextAreDrawnAlways) {
  struct Case {
    const char* name;
    const char* pressed;
    const char* normal;
    SInt32 result;
    UInt32 corner;  // (3, 3): the face, or the window behind a button without one
  };
  const Case cases[] = {
      {"BothImages", "ButtonPressed.png", "ButtonNormal.png", 0, kNormalFace},
      {"OnlyThePressedImage", "ButtonPressed.png", "", paramErr, 0},
      {"OnlyTheNormalImage", "", "ButtonNormal.png", paramErr, 0},
      {"AMissingNormalImage", "ButtonPressed.png", "NoSuchFace.png", paramErr, 0},
  };
  const UInt32 behind = TBTest::Pixel(mPane, 203, 103);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXButton* button = nullptr;
    ASSERT_EQ(CXButton::Create(nullptr, nullptr, CGRectMake(200, 100, 28, 24), mPane, &button, nullptr), 0);
    Str255 pressed;
    Str255 normal;
    Str255 icon;
    FillName(pressed, c.pressed);
    FillName(normal, c.normal);
    FillName(icon, "GlyphStop.png");
    EXPECT_EQ(button->SetGraphics(pressed, normal, kCXImageKindPNG), c.result);
    // Images loaded before the failure stay.
    EXPECT_EQ(button->HasPressedImage(), c.pressed[0] != 0);
    EXPECT_EQ(button->HasNormalImage(), c.result == 0);
    EXPECT_EQ(button->SetIconGraphic(icon, kCXImageKindPNG), 0);
    button->SetDescriptor(CFSTR("W"));
    for (SInt32 value : {0, 1}) {
      button->SetValue(value, 0);
      const UInt32 corner = c.corner != 0 ? (value == 1 ? kPressedFace : kNormalFace) : behind;
      EXPECT_EQ(TBTest::Pixel(button->GetViewRef(), 3, 3), corner) << value;
      EXPECT_EQ(TBTest::Pixel(button->GetViewRef(), 10, 8), kGlyph) << value;  // the stop glyph
    }
    bool text = false;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(button->GetViewRef())) text |= call.call == "DrawThemeText";
    EXPECT_TRUE(text);
    DisposeControl(button->GetViewRef());
  }
}

// The marker glyph is a pennant whose point is at its bottom: at (11, 7) its full width, at (11, 16) beside
// the point. Drawn flipped, the two swap.
TEST_F(CXButtonTest, ImagesAreDrawnUprightInTheView) {
  struct Case {
    const char* name;
    SInt32 (*set)(CXButton& ioButton, ConstStr255Param inMarker);
  };
  const Case cases[] = {
      {"TheFace", [](CXButton& b, ConstStr255Param m) { return b.SetGraphics(m, m, kCXImageKindPNG); }},
      {"TheIcon", [](CXButton& b, ConstStr255Param m) { return b.SetIconGraphic(m, kCXImageKindPNG); }},
      {"TheToggleOnFace",
       [](CXButton& b, ConstStr255Param m) {
         b.SetValue(1, 0);
         return static_cast<CXToggleButton&>(b).SetClickGraphics(m, m, kCXImageKindPNG);
       }},
  };
  const UInt32 behind = TBTest::Pixel(mPane, 211, 116);
  Str255 marker;
  FillName(marker, "GlyphMarker.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXToggleButton* button = nullptr;
    ASSERT_EQ(CXToggleButton::Create(nullptr, nullptr, CGRectMake(200, 100, 28, 24), mPane, &button, nullptr), 0);
    EXPECT_EQ(c.set(*button, marker), 0);
    EXPECT_NE(TBTest::Pixel(button->GetViewRef(), 11, 7), behind);
    EXPECT_EQ(TBTest::Pixel(button->GetViewRef(), 11, 16), behind);
    DisposeControl(button->GetViewRef());
  }
}

TEST_F(CXButtonTest, NamesThatDoNotLoadAnswerACodeAndLeaveTheImageAbsent) {
  CXButton* button = Make(Kind::kButton);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->HasPressedImage() && button->HasNormalImage());
  const char* names[] = {"", "../Images/ButtonNormal.png", "Images/ButtonNormal.png", "NoSuchFace.png"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Str255 text;
    FillName(text, name);
    EXPECT_EQ(button->SetIconGraphic(text, kCXImageKindPNG), paramErr);
    EXPECT_FALSE(button->HasIconImage());
    EXPECT_EQ(button->SetGraphics(text, text, kCXImageKindPNG), paramErr);
    EXPECT_FALSE(button->HasPressedImage());
    EXPECT_FALSE(button->HasNormalImage());
  }
  // Through a graphics importer as well as decoded directly.
  Str255 face;
  FillName(face, "ButtonNormal.png");
  EXPECT_EQ(button->SetIconGraphic(face, kCXImageKindImporter), 0);
  EXPECT_TRUE(button->HasIconImage());
}

TEST_F(CXButtonTest, TheRecordsComeThroughCodeAndNibPlaceholders) {
  CXPressButton* press = static_cast<CXPressButton*>(Make(Kind::kPress));
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->GetKind().signature, kCXPressButtonKind);
  EXPECT_EQ(press->GetFirstMessage(), kFirst);
  EXPECT_EQ(press->GetValueMessage(), kValue);
  EXPECT_EQ(press->GetPressMessage(), kPress);
  EXPECT_EQ(press->GetMouseTrackingTimeOut(), 0.05);
  EXPECT_EQ(press->GetMinimum(), 0);
  EXPECT_EQ(press->GetMaximum(), 1);
  press->SetTrackDelay(0.2);
  EXPECT_EQ(press->GetTrackDelay(), 0.2);

  // A placeholder of the test nib: the toggle's properties under its own creator.
  toolkit_test::PictureCases window;
  auto* toggle = window.Make<CXToggleButton, CXToggleButtonPrms>('tBtn', 1);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->GetFirstMessage(), 9001);
  EXPECT_EQ(toggle->GetLastMessage(), 9002);
  EXPECT_EQ(toggle->GetValueMessage(), 9003);
  EXPECT_TRUE(toggle->HasPressedImage() && toggle->HasNormalImage() && toggle->HasIconImage());
  EXPECT_EQ(TBTest::Pixel(toggle->GetViewRef(), 3, 3), kNormalFace);
  toggle->SetValue(1, 0);
  EXPECT_EQ(TBTest::Pixel(toggle->GetViewRef(), 3, 3), kOnFace);

  // A first message of another size: the record's default, traced.
  tph::test::TraceRecorder trace;
  CXButtonPrms prms;
  EXPECT_EQ(CXButton::GetProperties(window.Placeholder('cBtn', 2), &prms), errDataSizeMismatch);
  EXPECT_TRUE(trace.Has(" CXButton::GetProperties FAILED", errDataSizeMismatch));
  EXPECT_EQ(CXButton::GetProperties(window.Placeholder('cBtn', 2), nullptr), err_NilPointer);
}

TEST_F(CXButtonTest, AReceiverThatDisposesOfTheButtonFromItsFirstMessageEndsTheClickSafely) {
  for (Kind kind : {Kind::kButton, Kind::kToggle, Kind::kPress}) {
    CXButton* button = Make(kind);
    ASSERT_NE(button, nullptr);
    HIViewRef ref = button->GetViewRef();
    mLog.onMessage = [&](SInt32 inMessage) {
      if (inMessage != kFirst) return;
      button->RemoveReceiver(&mLog);
      mButton = nullptr;
      DisposeControl(ref);
    };
    tph::test::TraceRecorder trace;
    TBTest::Press(ref, HIPoint{10, 10});
    TBTest::Hold(0.6);
    TBTest::Release();
    TBTest::RunInput();
    EXPECT_EQ(mLog.entries.size(), 1u);
    EXPECT_TRUE(trace.Has("CXControl::Track() the view left its window while tracking"));
    mLog.entries.clear();
    mLog.onMessage = nullptr;
    TBTest::RunFor(1.0);
  }
}

}  // namespace
