// The ruler base: its initial state, the record from code and from nib placeholders, the background image
// (names that load, names refused, failures that leave no image), the binding to a waveform view, the
// colours and the tick colour they decide.
#include <gtest/gtest.h>

#include <string>

#include "CoreFoundation/Testing/CFTesting.h"
#include "GUI/Toolkit/Views/CXRulerView.h"
#include "PictureViewTestSupport.h"
#include "Support/TestTraceRecorder.h"
#include "ToolkitTestViews.h"

namespace {

using toolkit_test::FillName;

// The base is abstract in its kind: the tests' own ruler gives one.
class CTestRuler : public CXRulerView {
public:
  explicit CTestRuler(HIViewRef inView) : CXRulerView(inView) {}
  // The string is made on the first call and kept for the rest of the run, so RegisterClass and
  // the fixture's Make name the class by the same ID.
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CTestRuler");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CTestRuler>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsRu', 'tsRu'}; }
};

// RGBColor is a plain C struct without a comparison of its own. The tests wrap this one in
// EXPECT_TRUE because an operator in an unnamed namespace is not found from inside gtest's
// templates, so EXPECT_EQ on two colours would not compile.
bool operator==(const RGBColor& inA, const RGBColor& inB) {
  return inA.red == inB.red && inA.green == inB.green && inA.blue == inB.blue;
}

class CXRulerViewTest : public toolkit_test::BundleViewWindowTest {
protected:
  // Creates a ruler in the fixture's pane and hands back what the creator stored, which stays null
  // if it stored nothing; callers assert on that before using it. A null inPrms creates the ruler
  // without a record, and outErr is written whether or not a ruler came back.
  CTestRuler* Make(CXRulerViewPrms* inPrms, SInt32* outErr = nullptr) {
    CTestRuler* ruler = nullptr;
    const SInt32 err = CXViewCreator<CTestRuler, CXRulerViewPrms>::Create(
        nullptr, CTestRuler::GetClassID(), inPrms, CGRectMake(10, 10, 40, 24), mPane, &ruler, nullptr);
    if (outErr != nullptr) *outErr = err;
    return ruler;
  }
};

TEST_F(CXRulerViewTest, ARulerStartsUnboundWithItsColoursAndNoImageOrLabels) {
  CXRulerViewPrms prms;
  EXPECT_EQ(prms.mGraphicsName[0], 0);
  EXPECT_EQ(prms.mTextTraitsID, 0);
  EXPECT_EQ(prms.mGraphicsKind, 0);

  CTestRuler* ruler = Make(nullptr);
  ASSERT_NE(ruler, nullptr);
  RGBColor foreground{};
  RGBColor background{};
  ruler->GetForegroundColor(&foreground);
  ruler->GetBackgroundColor(&background);
  EXPECT_TRUE(foreground == (RGBColor{15045, 24225, 23460}));
  EXPECT_TRUE(background == (RGBColor{43095, 57630, 56610}));
  EXPECT_EQ(ruler->GetGraphics(), nullptr);
  EXPECT_EQ(ruler->GetTextTraitsID(), 0);
  EXPECT_EQ(ruler->GetWaveformView(), nullptr);
  // Labels are Pascal strings: byte 0 is the length, so 0 there means an empty label.
  for (size_t i = 0; i < CXRulerView::kLabelCount; ++i) EXPECT_EQ(ruler->GetLabel(i)[0], 0) << i;
}

TEST_F(CXRulerViewTest, TheRecordLoadsTheImageByNameAndKindAndAFailingImageLeavesNoneUnreported) {
  struct Case {
    const char* name;
    const char* image;
    SInt32 kind;
    bool loaded;
  };
  // The kind has to match the data, since a JPEG declared as PNG gives no image. A name with a
  // folder in it gives none either, whether it goes down into a subfolder or up and back.
  const Case cases[] = {
      {"Png", "teal.png", kCXImageKindPNG, true},
      {"Jpeg", "teal.jpg", kCXImageKindJPEG, true},
      {"Importer", "teal.bmp", kCXImageKindImporter, true},
      {"WrongKind", "teal.jpg", kCXImageKindPNG, false},
      {"Missing", "missing.png", kCXImageKindPNG, false},
      {"InASubfolder", "Images/teal.png", kCXImageKindPNG, false},
      {"OutOfTheBundle", "../Resources/Images/teal.png", kCXImageKindPNG, false},
      {"Empty", "", kCXImageKindPNG, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXRulerViewPrms prms;
    FillName(prms.mGraphicsName, c.image);
    prms.mGraphicsKind = c.kind;
    prms.mTextTraitsID = 136;
    tph::test::TraceRecorder trace;
    // Starts at -1 so that the 0 expected below can only come from the creator's result.
    SInt32 err = -1;
    CTestRuler* ruler = Make(&prms, &err);
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(err, 0);
    // A failed image is silent at creation: the result is 0 and nothing is traced, so a null
    // GetGraphics is the only sign of it.
    EXPECT_TRUE(trace.Entries().empty());
    EXPECT_EQ(ruler->GetGraphics() != nullptr, c.loaded);
    if (c.loaded) {
      EXPECT_EQ(CGImageGetWidth(ruler->GetGraphics()), 8u);
    }
    // Checked in the failing cases too: an image that does not load must not keep the rest of the
    // record from being applied.
    EXPECT_EQ(ruler->GetTextTraitsID(), 136);
  }
}

TEST_F(CXRulerViewTest, SetGraphicsReplacesTheImageAndAFailureLeavesNone) {
  CTestRuler* ruler = Make(nullptr);
  ASSERT_NE(ruler, nullptr);
  Str255 name;
  FillName(name, "teal.png");
  EXPECT_EQ(ruler->SetGraphics(name, kCXImageKindPNG), 0);
  ASSERT_NE(ruler->GetGraphics(), nullptr);
  // A missing resource after a loaded one: -50, and the old image is gone too.
  FillName(name, "missing.png");
  EXPECT_EQ(ruler->SetGraphics(name, kCXImageKindPNG), paramErr);
  EXPECT_EQ(ruler->GetGraphics(), nullptr);
  EXPECT_EQ(ruler->SetGraphics(CFSTR("teal.jpg"), kCXImageKindJPEG), 0);
  ASSERT_NE(ruler->GetGraphics(), nullptr);
  // No name at all: no image, and no failure.
  EXPECT_EQ(ruler->SetGraphics(static_cast<CFStringRef>(nullptr), kCXImageKindPNG), 0);
  EXPECT_EQ(ruler->GetGraphics(), nullptr);
  FillName(name, "");
  EXPECT_EQ(ruler->SetGraphics(static_cast<ConstStr255Param>(name), kCXImageKindPNG), 0);
  // The cast picks the Pascal-string overload; a bare nullptr would fit the CFStringRef one
  // equally well and be ambiguous.
  EXPECT_EQ(ruler->SetGraphics(static_cast<ConstStr255Param>(nullptr), kCXImageKindPNG), 0);
  EXPECT_EQ(ruler->GetGraphics(), nullptr);
}

TEST_F(CXRulerViewTest, TheRecordComesFromTheNibPlaceholderUnderItsCreator) {
  toolkit_test::PictureCases window;
  auto* ruler = window.Make<CTestRuler, CXRulerViewPrms>('asRV', 1);
  ASSERT_NE(ruler, nullptr);
  EXPECT_EQ(ruler->GetValueMessage(), 9004);
  EXPECT_EQ(ruler->GetTextTraitsID(), 136);
  ASSERT_NE(ruler->GetGraphics(), nullptr);
  EXPECT_EQ(CGImageGetHeight(ruler->GetGraphics()), 6u);

  // Without properties the defaults stay.
  CXRulerViewPrms bare;
  // Absent properties count as success, unlike the property of the wrong size further down.
  EXPECT_EQ(CXRulerView::GetProperties(window.Placeholder('asRV', 2), &bare), 0);
  EXPECT_EQ(bare.mGraphicsName[0], 0);
  EXPECT_EQ(bare.mTextTraitsID, 0);
  EXPECT_EQ(bare.mGraphicsKind, 0);

  // A text-traits ID of another size: the default, the failure returned and traced; a null record "nilP".
  tph::test::TraceRecorder trace;
  CXRulerViewPrms odd;
  EXPECT_EQ(CXRulerView::GetProperties(window.Placeholder('asRV', 3), &odd), errDataSizeMismatch);
  EXPECT_EQ(odd.mTextTraitsID, 0);
  EXPECT_TRUE(trace.Has(" CXRulerView::GetProperties FAILED", errDataSizeMismatch));
  // Placeholder 2 was read successfully above, so the null record alone accounts for this failure.
  EXPECT_EQ(CXRulerView::GetProperties(window.Placeholder('asRV', 2), nullptr), err_NilPointer);
  EXPECT_TRUE(trace.Has(" CXRulerView::GetProperties FAILED", err_NilPointer));
}

TEST_F(CXRulerViewTest, BindingColoursAndTextStyleAreKeptAsGiven) {
  CTestRuler* ruler = Make(nullptr);
  ASSERT_NE(ruler, nullptr);
  // The ruler keeps the pointer only: a stand-in it never reads.
  int standIn = 0;
  // The pointer leads to an int, so any read through it as a waveform view would be invalid. The
  // ruler is bound to null again below, before the local goes out of scope.
  auto* waveform = reinterpret_cast<CXWaveformGUI*>(&standIn);
  EXPECT_EQ(ruler->Initialize(waveform), 0);
  EXPECT_EQ(ruler->GetWaveformView(), waveform);
  EXPECT_EQ(ruler->Initialize(static_cast<CXWaveformGUI*>(nullptr)), 0);
  EXPECT_EQ(ruler->GetWaveformView(), nullptr);

  const RGBColor back{0x2000, 0x3000, 0x4000};
  const RGBColor fore{0x5000, 0x6000, 0x7000};
  // The two setters get different second arguments, and the colour must be stored with either.
  ruler->SetBackgroundColor(back, 1);
  ruler->SetForegroundColor(fore, 0);
  RGBColor got{};
  ruler->GetBackgroundColor(&got);
  EXPECT_TRUE(got == back);
  ruler->GetForegroundColor(&got);
  EXPECT_TRUE(got == fore);

  ruler->SetTextTraitsID(137);
  // Setting the ID it already has must leave it unchanged.
  ruler->SetTextTraitsID(137);
  EXPECT_EQ(ruler->GetTextTraitsID(), 137);
}

// TickColor is static and works from the colour alone, so this test needs no window or ruler.
TEST(CXRulerViewTickColour, DarkTicksOnlyWhenEveryBackgroundComponentIsLight) {
  struct Case {
    const char* name;
    RGBColor background;
    UInt16 tick;
  };
  // The threshold is inclusive: 0x7700 in all three components still gives the dark 0x1000, while
  // a single component at 0x76FF gives 0xBB00 even with the other two at full. The initial
  // background passes because its smallest component, 43095, is above 0x7700, which is 30464.
  const Case cases[] = {
      {"AllAtTheThreshold", {0x7700, 0x7700, 0x7700}, 0x1000},
      {"TheInitialBackground", CXRulerView::kInitialBackgroundColor, 0x1000},
      {"RedJustBelow", {0x76FF, 0xFFFF, 0xFFFF}, 0xBB00},
      {"GreenJustBelow", {0xFFFF, 0x76FF, 0xFFFF}, 0xBB00},
      {"BlueJustBelow", {0xFFFF, 0xFFFF, 0x76FF}, 0xBB00},
      {"Black", {0, 0, 0}, 0xBB00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(CXRulerView::TickColor(c.background) == (RGBColor{c.tick, c.tick, c.tick}));
  }
}

}  // namespace
