// The application's small windows on the headless host: the splash window through a whole start-up's
// steps, its nib without the image or the bar, the about box's web command and OK, the test dialog's OK
// and Cancel, and screenshots of the three for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Application/StartUp/CXAboutDLG.h"
#include "Application/StartUp/CXSplashDLG.h"
#include "Application/StartUp/CXTestDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "Support/PascalString.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::PascalString;

// Has no slash at its end, so users add one; the screenshot folder below ends in a slash and takes
// the file name directly.
const std::string kNibs = std::string(TPH_SOURCE_DIR) + "/Resources/Nibs";
const std::string kScreenshots = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";

// A file that cannot be opened gives an empty string and no error, so a wrong path shows up later,
// in whatever uses the text.
std::string ReadFile(const std::string& inPath) {
  std::ifstream in(inPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The splash nib without the widget of that class (its whole element taken out).
std::string SplashNibWithout(const std::string& inClass) {
  std::string nib = ReadFile(kNibs + "/ApplicationDLGs/Splash_DLG.ui");
  const size_t begin = nib.find("<widget class=\"" + inClass + "\"");
  const size_t end = nib.find("</widget>", begin);
  if (begin != std::string::npos && end != std::string::npos) nib.erase(begin, end + 9 - begin);
  return nib;
}

// The splash is a static instance shared by the whole process, so the fixture clears it after
// every test. The helpers that read the splash go through gSplashDLG and need a created window.
class SplashAboutTestDLGsTest : public ::testing::Test {
protected:
  void SetUp() override {
    TBTest::Reset();
    SystemTesting::Reset();
  }
  // The window is disposed first, then the nib root is set back, and the temporary folder is
  // deleted last, when it is no longer the place nibs are looked up.
  void TearDown() override {
    CXSplashDLG::DisposeSplashDLGStaticInstance();
    TBTest::SetNibRoot("");
    if (!mNibRoot.empty()) std::filesystem::remove_all(mNibRoot);
    TBTest::Reset();
  }
  // A nib root holding only that splash nib.
  void UseSplashNib(const std::string& inText) {
    mNibRoot = testing::TempDir() + "/splash-nibs-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(mNibRoot + "/ApplicationDLGs");
    std::ofstream(mNibRoot + "/ApplicationDLGs/Splash_DLG.ui") << inText;
    TBTest::SetNibRoot(mNibRoot);
  }
  static std::string Status() {
    return TBTest::ControlText(gSplashDLG->FindControlByID(kSplashSignature, kSplashStatusID));
  }
  static std::string BuildID() {
    return TBTest::ControlText(gSplashDLG->FindControlByID(kSplashSignature, kSplashBuildIDID));
  }
  static SInt32 Bar() { return GetControl32BitValue(gSplashDLG->GetProgressBar()); }
  // The backmost view of a window's content, when it is a toolkit image.
  static CXImage* BackmostImage(const CXWindow& inWindow) {
    HIViewRef back = HIViewGetLastSubview(inWindow.GetRootControl());
    return back != nullptr ? dynamic_cast<CXImage*>(CXView::GetXViewRef(back)) : nullptr;
  }

  // Stays empty unless UseSplashNib was called, and TearDown deletes nothing in that case.
  std::string mNibRoot;
};

TEST_F(SplashAboutTestDLGsTest, TheSplashFollowsTheStartUpStepsWithTheirLinesAndBar) {
  EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);
  ASSERT_EQ(CXSplashDLG::CreateSplashDLGStaticInstance(), 0);
  ASSERT_NE(CXSplashDLG::GetSplashDLG(), nullptr);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  EXPECT_NE(BackmostImage(*gSplashDLG), nullptr) << "the background image goes behind the texts and the bar";

  // A value is set on purpose before the maximum: setting the maximum has to return the bar to 0,
  // so 700 must not survive.
  gSplashDLG->SetProgressBarValue(700);
  gSplashDLG->SetProgressBarMaxValue(4845);
  EXPECT_EQ(GetControl32BitMaximum(gSplashDLG->GetProgressBar()), 4845);
  EXPECT_EQ(Bar(), 0);
  gSplashDLG->SetBuildIDText(PascalString("3.0 build 425"));
  gSplashDLG->Show();
  EXPECT_EQ(BuildID(), "3.0 build 425");

  struct Step {
    SInt16 item;
    SInt32 bar;
    const char* line;
  };
  const Step steps[] = {
      {1, 0, "Looking for plug-ins and effect banks…"},
      {10, 2295, "Starting the document manager and opening the audio driver…"},
      {20, 4845, "Looking for CD burners…"},
      {21, 4845, "Switching the master bus on…"},  // 5100 is beyond the maximum
  };
  for (const Step& step : steps) {
    // The bar follows the item as in start-up: item 10 gives 9 * 255 = 2295, and item 21 gives
    // 5100, which the control holds at 4845.
    gSplashDLG->UpdateSplashByID(6160, step.item, (step.item - 1) * 255);
    EXPECT_EQ(Status(), step.line) << step.item;
    EXPECT_EQ(Bar(), step.bar) << step.item;
  }
  // An item the list does not have leaves the line empty, not at the last text.
  gSplashDLG->UpdateSplashByID(6160, 22, 100);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Bar(), 100);

  // The plug-in scan's lines: one bar unit each.
  gSplashDLG->UpdateSplash(PascalString("Examining Reverb.so"));
  gSplashDLG->UpdateSplash(PascalString("Examining Delay.so"));
  EXPECT_EQ(Status(), "Examining Delay.so");
  EXPECT_EQ(Bar(), 102);

  // Back to item 10 before the pictures are taken, as the scan's text and the bar at 102 would not
  // match their file names.
  gSplashDLG->UpdateSplashByID(6160, 10, 2295);
  EXPECT_TRUE(TBTest::Render(gSplashDLG->GetWindowRef()).Save(kScreenshots + "ApplicationSplash-item10-light.png"));
  TBTest::SetColorScheme(TBTest::ColorScheme::kDark);
  EXPECT_TRUE(TBTest::Render(gSplashDLG->GetWindowRef()).Save(kScreenshots + "ApplicationSplash-item10-dark.png"));

  // A second creation replaces the first window; disposing leaves none.
  const size_t windows = TBTest::Windows().size();
  ASSERT_EQ(CXSplashDLG::CreateSplashDLGStaticInstance(), 0);
  EXPECT_EQ(TBTest::Windows().size(), windows);
  CXSplashDLG::DisposeSplashDLGStaticInstance();
  EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);
  EXPECT_EQ(TBTest::Windows().size(), windows - 1);
}

// The image is decoration and may be missing, while the bar is required. Both halves cut one
// widget out of the real nib, so that the rest stays as shipped.
TEST_F(SplashAboutTestDLGsTest, ASplashNibWithoutTheImageOpensAndOneWithoutTheBarFailsWithItsAlert) {
  UseSplashNib(SplashNibWithout("CXImage"));
  ASSERT_EQ(CXSplashDLG::CreateSplashDLGStaticInstance(), 0);
  EXPECT_EQ(BackmostImage(*gSplashDLG), nullptr);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  // Disposed before the nib is exchanged, so that the second half starts without a splash.
  CXSplashDLG::DisposeSplashDLGStaticInstance();

  UseSplashNib(SplashNibWithout("QProgressBar"));
  TBTest::Alert(1);
  EXPECT_EQ(CXSplashDLG::CreateSplashDLGStaticInstance(), SInt32(err_NilPointer));
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_NE(TBTest::AlertLog()[0].message.find("CXSplashDLG::CreateSplashDLGStaticInstance FAILED!!"),
            std::string::npos)
      << TBTest::AlertLog()[0].message;
  // The failed window stays registered until it is disposed, and its operations do nothing.
  ASSERT_NE(CXSplashDLG::GetSplashDLG(), nullptr);
  // These calls have no bar to work on. Nothing is compared after them; it is enough that they
  // return.
  gSplashDLG->SetProgressBarMaxValue(4845);
  gSplashDLG->UpdateSplash(PascalString("Examining Reverb.so"));
  gSplashDLG->UpdateSplashByID(6160, 1, 0);
  CXSplashDLG::DisposeSplashDLGStaticInstance();
  EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);
}

TEST_F(SplashAboutTestDLGsTest, TheAboutBoxOpensTheWebAddressAndStaysUntilOK) {
  // Records the launched addresses, so that they can be compared once the box has closed.
  SystemTesting::CaptureURLLaunches(true);
  std::vector<std::string> seen;
  bool openAfterWeb = false;
  {
    // Must exist before ExecuteDialog is called, since that call does not return until the box is
    // closed from within this callback.
    toolkit_test::WhileModal user([&](WindowRef inBox) {
      auto* about = dynamic_cast<CXAboutDLG*>(CXWindow::GetCXWindowFromWindowRef(inBox));
      ASSERT_NE(about, nullptr);
      seen.push_back(TBTest::ControlText(about->FindControlByID(kAboutSignature, kAboutTextID)));
      EXPECT_NE(BackmostImage(*about), nullptr);
      TBTest::Click(about->FindControlByID(kAboutSignature, 2000));
      // The web command must not end the box, so its visibility is noted straight after the click,
      // while the modal loop still runs.
      openAfterWeb = IsWindowVisible(inBox);
      for (const char* scheme : {"light", "dark"}) {
        TBTest::SetColorScheme(std::string(scheme) == "light" ? TBTest::ColorScheme::kLight
                                                              : TBTest::ColorScheme::kDark);
        EXPECT_TRUE(TBTest::Render(inBox).Save(kScreenshots + "ApplicationAbout-" + scheme + ".png"));
      }
      // Clicking OK is what ends the modal loop. Without it ExecuteDialog would keep waiting.
      TBTest::Click(about->FindControlByID(kAboutSignature, 1000));
    });
    EXPECT_EQ(CXAboutDLG::ExecuteDialog(PascalString("Tessaphon 3.0 build 425")), 0);
    EXPECT_TRUE(user.ran);
  }
  // Exactly one entry also shows that the callback was run once.
  EXPECT_EQ(seen, std::vector<std::string>{"Tessaphon 3.0 build 425"});
  EXPECT_TRUE(openAfterWeb);
  EXPECT_EQ(SystemTesting::CapturedURLs(), std::vector<std::string>{"https://tessaphon.org/"});
  EXPECT_TRUE(TBTest::Windows().empty());
}

TEST_F(SplashAboutTestDLGsTest, TheTestDialogAnswersTrueForOKAndFalseForCancel) {
  // Two passes, one for each button. The result is compared with the button's own flag, so a
  // dialog answering the same for both would fail one of them.
  for (const bool ok : {true, false}) {
    bool toggled = false;
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      auto* dialog = CXWindow::GetCXWindowFromWindowRef(inDialog);
      ASSERT_NE(dialog, nullptr);
      HIViewRef placeholder = dialog->FindControlByID(kCXToggleButtonKind, kTestDialogToggleID);
      ASSERT_NE(placeholder, nullptr);
      // The toggle made in front of its placeholder.
      HIViewRef front = HIViewGetFirstSubview(HIViewGetSuperview(placeholder));
      toggled = dynamic_cast<CXToggleButton*>(CXView::GetXViewRef(front)) != nullptr;
      // The pictures are taken in the OK pass alone, as the dialog looks the same before either
      // button is pressed.
      if (ok) {
        for (const char* scheme : {"light", "dark"}) {
          TBTest::SetColorScheme(std::string(scheme) == "light" ? TBTest::ColorScheme::kLight
                                                                : TBTest::ColorScheme::kDark);
          EXPECT_TRUE(TBTest::Render(inDialog).Save(kScreenshots + "ApplicationTestDialog-" + scheme + ".png"));
        }
      }
      TBTest::Click(dialog->FindControlByID(kCXDialogSignature, ok ? kCXDialogOKButtonID : kCXDialogCancelButtonID));
    });
    EXPECT_EQ(CXTestDLG::ExecuteDialog(), ok);
    EXPECT_TRUE(user.ran);
    EXPECT_TRUE(toggled);
  }
  // Both dialogs have to be gone, whichever button closed them.
  EXPECT_TRUE(TBTest::Windows().empty());
}

}  // namespace
