// Screenshots of the burner's dialogs, offscreen, light and dark, into the build's Screenshots/: the burn
// dialog at each of its four steps of a burn on a manual test drive (BurnDialog-{waiting,ready,burning,
// done}-{light,dark}.png), the device dialog over two writers and the disc-information dialog with a code.
#include <string>

#include "BurnerDialogsTestSupport.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "PlayList/GUI/CXCDROMBurnerDeviceDLG.h"
#include "PlayList/GUI/CXCDROMDiscInfoDLG.h"

namespace tph::test {
namespace {

// Renders the burner's dialogs while they are open and saves each picture as a PNG, once per
// palette. EachScheme runs a test's body under the light and then the dark scheme, handing it the
// suffix that Save puts in the file name. The dialogs are modal, so the script that photographs
// and closes one is set up before the call that opens it.
class BurnerDialogsScreenshotTest : public RealBurnerDialogsFixture {
protected:
  static std::string File(const std::string& inName, const char* inSuffix) {
    return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/" + inName + "-" + inSuffix + ".png";
  }
  static void Save(WindowRef inWindow, const std::string& inName, const char* inSuffix) {
    // Rendered at the moment of the call, so a step must save before it does anything that moves
    // the dialog on.
    const TBTest::Image image = TBTest::Render(inWindow);
    EXPECT_GT(image.width, 0) << inName;
    EXPECT_TRUE(image.Save(File(inName, inSuffix))) << inName;
  }
  template <class TBody>
  void EachScheme(TBody inBody) {
    for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
      SCOPED_TRACE(suffix);
      ResetDisc();  // a new burner, its dialog made in this palette
      TBTest::SetColorScheme(scheme);
      inBody(suffix);
    }
    // The scheme outlives the loop, so it is put back to light for whatever runs next.
    TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  }
};

TEST_F(BurnerDialogsScreenshotTest, TheBurnDialogAtEachStep) {
  EachScheme([&](const char* inSuffix) {
    // Starts empty so that the dialog has to wait for a disc; with the manual pace the burn moves
    // only through AdvanceSectors.
    auto drive = DiscTestDrive::Create({.media = DiscMedia::None, .pace = DiscPace::Manual});
    const std::string image = Image(std::string("shot-") + inSuffix + ".wav", 588 * 600);
    const auto shot = [&](const char* inStep) {
      // Captures by copy because the returned function runs after shot has returned, when inStep
      // is gone.
      return [=](CXAudioCDROMBurnerDLG& d) { Save(d.GetWindowRef(), std::string("BurnDialog-") + inStep, inSuffix); };
    };
    BurnDialogUser user(Burner(), BurnDialog(),
                        {{kCDBurnerWaitingForBlank,
                          [&](CXAudioCDROMBurnerDLG& d) {
                            shot("waiting")(d);
                            drive->InsertMedia(DiscMedia::Blank);
                          }},
                         {kCDBurnerBlankPresent,
                          [&](CXAudioCDROMBurnerDLG& d) {
                            shot("ready")(d);
                            PressButton(d, kCXDialogOKButtonID);
                          }},
                         {kCDBurnerBurning, [&](CXAudioCDROMBurnerDLG&) { drive->AdvanceSectors(150 + 300); }},
                         {kCDBurnerBurning,
                          [&](CXAudioCDROMBurnerDLG& d) {
                            shot("burning")(d);
                            // Far more than the sectors left, so the burn runs to its end.
                            drive->AdvanceSectors(1000000);
                          }},
                         {kCDBurnerDone, [&](CXAudioCDROMBurnerDLG& d) {
                            shot("done")(d);
                            PressButton(d, kCXDialogOKButtonID);
                          }}});
    // Two tracks meeting at frame 588 * 300: at 588 frames a sector, 300 sectors each.
    EXPECT_EQ(BurnList({Record(image, 0, 588 * 300), Record(image, 588 * 300, 588 * 600)}), 0);
    // A step left over would mean the dialog never reached that state, and its picture is missing.
    EXPECT_TRUE(user.steps.empty());
  });
}

TEST_F(BurnerDialogsScreenshotTest, TheDeviceAndDiscInformationDialogs) {
  EachScheme([&](const char* inSuffix) {
    auto first = DiscTestDrive::Create({.vendor = "ACME", .product = "CD-RW 52x"});
    auto second = DiscTestDrive::Create({.vendor = "ACME", .product = "DVD-RW 24x"});
    toolkit_test::WhileModal device([&](WindowRef inFront) {
      Save(inFront, "BurnerDeviceDialog", inSuffix);
      auto* dialog = dynamic_cast<CXDialog*>(CXWindow::GetCXWindowFromWindowRef(inFront));
      ASSERT_NE(dialog, nullptr);
      PressButton(*dialog, kCXDialogCancelButtonID);
    });
    unsigned long index = 0;
    EXPECT_EQ(CXCDROMBurnerDeviceDLG::ExecuteDialog(&index, &Burner()), 0);
    toolkit_test::WhileModal info([&](WindowRef inFront) {
      Save(inFront, "BurnerDiscInfoDialog", inSuffix);
      auto* dialog = dynamic_cast<CXDialog*>(CXWindow::GetCXWindowFromWindowRef(inFront));
      ASSERT_NE(dialog, nullptr);
      PressButton(*dialog, kCXDialogCancelButtonID);
    });
    // A Pascal string: the first byte, 12, is the count of the digits after it.
    Str255 code{12, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '5'};
    EXPECT_EQ(CXCDROMDiscInfoDLG::ExecuteDialog(code), 0);
  });
}

}  // namespace
}  // namespace tph::test
