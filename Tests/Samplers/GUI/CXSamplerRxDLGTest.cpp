// The list receive's dialog: the sampler's samples in both popups, the range picked from the first to the
// last (either order, empty ones left out), the folder asked after OK, Cancel of either dialog choosing
// nothing, and its screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "Samplers/GUI/CXSamplerRxDLG.h"
#include "Samplers/GUI/CXSamplerTxDLG.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"
#include "CoreFoundation/CFString.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Testing/TBTest.h"
#include "Samplers/GUI/DialogTestSupport.h"

namespace {

using tph::test::Control;
using tph::test::ItemText;

// Runs the receive and send dialogs against the Toolbox test layer with five fixed samples, two of
// them empty. SetUp resets that layer and replaces the static folder chooser with a lambda that
// counts its calls and answers as giveFolder says. Tests that run a dialog modally create a
// WhileModal before ExecuteDialog; its callback gets the open window, sets or renders controls and
// clicks a button, which lets ExecuteDialog return. The tests then compare the answer, the choice
// written back and the number of folder requests.
class CXSamplerRxDLGTest : public testing::Test {
protected:
  void SetUp() override {
    TBTest::Reset();
    // The names cover blank padding and a path separator. Samples 1 and 4 are the ones marked
    // empty.
    samples = {{0, "PIANO           ", false, 0}, {1, " empty", true, 0}, {2, "../STRINGS", false, 0},
               {3, "BASS", false, 0}, {4, " empty", true, 0}};
    // The chooser is static and the lambda captures this, so TearDown must put the old one back
    // before the fixture is gone.
    mBefore = CXSamplerRxDLG::SetFolderChooser([this](FSRef* outFolder) {
      ++folderAsks;
      if (!giveFolder) return SInt32(userCanceledErr);
      *outFolder = FSRef{};
      // A recognisable mark, looked for later in choice.folder to prove that the chooser's answer
      // reached the choice.
      outFolder->hidden[0] = 7;
      return SInt32(0);
    });
  }
  void TearDown() override { CXSamplerRxDLG::SetFolderChooser(mBefore); }

  std::vector<SamplerSampleEntry> samples;
  int folderAsks = 0;
  bool giveFolder = true;
  CXSamplerRxDLG::FolderChooser mBefore;
};

TEST_F(CXSamplerRxDLGTest, ThePopupsListTheSamplesAndTheRangeIsChosen) {
  CXSamplerRxDLG dialog;
  ASSERT_NE(dialog.GetWindowRef(), nullptr);
  ASSERT_EQ(dialog.FinishCreate(), noErr);
  dialog.Fill(samples);
  CXPopupMenuController& first = *dialog.GetFirstPopup();
  // Popup items count from 1 and samples from 0, so item 1 is sample 0. Its trailing blanks are
  // dropped.
  EXPECT_EQ(ItemText(first, 1), "0  PIANO");
  EXPECT_EQ(ItemText(first, 2), "1  (empty)");
  // The slash is shown as a dash.
  EXPECT_EQ(ItemText(first, 3), "2  ..-STRINGS");
  // After Fill the two popups span the whole list, items 1 to 5.
  EXPECT_EQ(first.GetValue(), 1);
  EXPECT_EQ(dialog.GetLastPopup()->GetValue(), 5);
  struct Case {
    SInt32 first, last;
    std::vector<UInt32> chosen;
  };
  // Items go in, sample numbers come out. {4, 3} is reversed and still gives samples 2 and 3; {2,
  // 2} covers just the empty sample 1, so nothing is chosen.
  for (const Case& c : {Case{1, 5, {0, 2, 3}}, Case{4, 3, {2, 3}}, Case{2, 2, {}}, Case{4, 4, {3}}}) {
    dialog.GetFirstPopup()->SetValue(c.first);
    dialog.GetLastPopup()->SetValue(c.last);
    EXPECT_EQ(dialog.Chosen(samples), c.chosen) << c.first << " " << c.last;
  }
}

TEST_F(CXSamplerRxDLGTest, OKAsksTheFolderAndCancelChoosesNothing) {
  CAudioFileNetworkMngr::ListChoice choice;
  choice.samples = &samples;
  struct Case {
    bool ok, folder, answer;
    int asks;
  };
  // OK with a folder, OK with the folder dialog cancelled, and Cancel, which must not ask for a
  // folder at all.
  for (const Case& c : {Case{true, true, true, 1}, Case{true, false, false, 1}, Case{false, true, false, 0}}) {
    folderAsks = 0;
    giveFolder = c.folder;
    // The choice is shared by the cases, so the {2, 3} left by the first would break the later
    // check for an empty list.
    choice.chosen.clear();
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      // Item 3 is sample 2. The last popup stays at item 5, so the range is samples 2 to 4, and
      // the empty 4 drops out to leave {2, 3}.
      SetControl32BitValue(Control(inDialog, kCXSamplerRxSignature, kCXSamplerRxFirstID), 3);
      TBTest::Click(Control(inDialog, kCXDialogSignature, c.ok ? kCXDialogOKButtonID : kCXDialogCancelButtonID));
    });
    EXPECT_EQ(CXSamplerRxDLG::ExecuteDialog(&choice), c.answer);
    EXPECT_TRUE(user.ran);
    EXPECT_EQ(folderAsks, c.asks);
    if (c.answer) {
      EXPECT_EQ(choice.chosen, (std::vector<UInt32>{2, 3}));
      EXPECT_EQ(choice.folder.hidden[0], 7);
    } else {
      EXPECT_TRUE(choice.chosen.empty());
    }
  }
  EXPECT_TRUE(TBTest::Windows().empty());
  // A null choice throws instead of answering false like a Cancel.
  EXPECT_THROW(CXSamplerRxDLG::ExecuteDialog(nullptr), LException);
}

TEST_F(CXSamplerRxDLGTest, Screenshots) {
  CAudioFileNetworkMngr::ListChoice choice;
  choice.samples = &samples;
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      // Rendering happens inside the callback because the window is open just while ExecuteDialog
      // runs.
      const TBTest::Image image = TBTest::Render(inDialog);
      EXPECT_TRUE(image.Save(std::string(TPH_BUNDLE_DIR) + "/../Screenshots/SamplerReceiveDialog-" +
                             (scheme == TBTest::ColorScheme::kLight ? "light" : "dark") + ".png"));
      EXPECT_GT(image.height, 100);
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogCancelButtonID));
    });
    EXPECT_FALSE(CXSamplerRxDLG::ExecuteDialog(&choice));
    EXPECT_TRUE(user.ran);
  }
  // The scheme belongs to the test layer and not to the fixture, so it is put back here.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

// The send dialog: the slots listed with the choice's shown, the name in its field, what OK writes back
// (a name of 8-bit characters kept as Mac Roman), Cancel leaving the choice, its screenshots.
TEST_F(CXSamplerRxDLGTest, TheSendDialogPicksTheSlotAndTheName) {
  CSDSSampleSender::SamplerSendChoice choice;
  choice.samples = &samples;
  // Sample 3 is item 4 of the slot popup, the value expected in shown below.
  choice.number = 3;
  choice.name = "TAKE 1";
  struct Case {
    bool ok;
    SInt32 item;
    std::string typed;
    UInt32 number;
    std::string name;
  };
  // Item 2 writes back number 1. The second case starts from that result and expects it unchanged,
  // which shows that Cancel drops both item 1 and "OTHER".
  for (const Case& c : {Case{true, 2, "NEW \x8A", 1, "NEW \x8A"}, Case{false, 1, "OTHER", 1, "NEW \x8A"}}) {
    SInt32 shown = 0;
    std::string shownName;
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      // Read before the next line overwrites the popup's value.
      shown = GetControl32BitValue(Control(inDialog, kCXSamplerTxSignature, kCXSamplerTxSlotID));
      SetControl32BitValue(Control(inDialog, kCXSamplerTxSignature, kCXSamplerTxSlotID), c.item);
      ControlRef field = Control(inDialog, kCXSamplerTxSignature, kCXSamplerTxNameID);
      // The encoding is named because the single byte 0x8A is a letter in Mac Roman but not valid
      // UTF-8.
      CFStringRef text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(c.typed.data()),
                                                 CFIndex(c.typed.size()), kCFStringEncodingMacRoman, false);
      // This tag takes the string reference itself, hence the address and size of the variable and
      // not of the characters.
      SetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text);
      CFRelease(text);
      TBTest::Click(Control(inDialog, kCXDialogSignature, c.ok ? kCXDialogOKButtonID : kCXDialogCancelButtonID));
    });
    EXPECT_EQ(CXSamplerTxDLG::ExecuteDialog(&choice), c.ok);
    EXPECT_TRUE(user.ran);
    if (c.ok) {
      // Checked for the OK case alone, since by the second case the choice's number is 1 and no
      // longer 3.
      EXPECT_EQ(shown, 4) << "the choice's number shown";
    }
    EXPECT_EQ(choice.number, c.number);
    EXPECT_EQ(choice.name, c.name);
  }
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      const TBTest::Image image = TBTest::Render(inDialog);
      EXPECT_TRUE(image.Save(std::string(TPH_BUNDLE_DIR) + "/../Screenshots/SamplerSendDialog-" +
                             (scheme == TBTest::ColorScheme::kLight ? "light" : "dark") + ".png"));
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogCancelButtonID));
    });
    EXPECT_FALSE(CXSamplerTxDLG::ExecuteDialog(&choice));
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  EXPECT_TRUE(TBTest::Windows().empty());
}

}  // namespace
