// The device dialog and the disc-information dialog, each in its modal loop, answered by the user.
#include <cstring>

#include "BurnerDialogsTestSupport.h"
#include "Editor/Sheets/CXSheetFields.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "PlayList/GUI/CXCDROMBurnerDeviceDLG.h"
#include "PlayList/GUI/CXCDROMDiscInfoDLG.h"

namespace tph::test {
namespace {

using toolkit_test::WhileModal;

// Null when the front window belongs to another class, so the ASSERT_NE after each call also
// checks that the expected dialog came up.
template <class TDialog>
TDialog* DialogOf(WindowRef inWindow) {
  return dynamic_cast<TDialog*>(CXWindow::GetCXWindowFromWindowRef(inWindow));
}

// The dialogs here return only when they are closed, so each test sets up its WhileModal answer
// before the call that opens one. The answer presses a button to end the loop, and what it stored
// in the test's locals is checked afterwards.
class DeviceDialogTest : public RealBurnerDialogsFixture {};

TEST_F(DeviceDialogTest, ListsTheDevicesWithTheCurrentOneChosenAndOKWritesTheChoice) {
  auto first = DiscTestDrive::Create({.vendor = "ACME", .product = "Writer A"});
  auto second = DiscTestDrive::Create({.vendor = "ACME", .product = "Writer B"});
  ASSERT_EQ(Burner().GetNumOfDevices(), 2);
  // Device indexes count from 0 and menu items from 1: device 1 is "ACME Writer B" and shows as
  // item 2.
  SInt32 current = 1;
  Burner().DoCommand(kCDBurnerCmdSetDevice, &current);
  struct Case {
    const char* name;
    MenuItemIndex choice;  // 0: none chosen by the user
    SInt32 button;
    unsigned long expected;
  };
  // OK writes the chosen item less one: item 1 gives index 0, and the menu left as it opened, at
  // item 2, gives 1. After Cancel the index keeps its start value of 7, although another item had
  // been chosen.
  const Case cases[] = {{"OK with the first", 1, kCXDialogOKButtonID, 0},
                        {"OK as it opened", 0, kCXDialogOKButtonID, 1},
                        {"Cancel after a choice", 1, kCXDialogCancelButtonID, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> items;
    MenuItemIndex shown = 0;
    WhileModal user([&](WindowRef inFront) {
      auto* dialog = DialogOf<CXCDROMBurnerDeviceDLG>(inFront);
      ASSERT_NE(dialog, nullptr);
      items = ItemsOf(*dialog->GetMenu());
      shown = dialog->GetMenu()->GetCurrentMenuItem();
      if (c.choice != 0) {
        // The answer for the popup is set before the click that opens it, and the events are run
        // so that the choice has arrived before the button ends the dialog.
        TBTest::Popup(c.choice);
        TBTest::Click(dialog->GetMenu()->GetControlRef());
        TBTest::RunUntilIdle();
      }
      PressButton(*dialog, c.button);
    });
    // 7 is no index of the two devices, so it shows whether the dialog wrote anything.
    unsigned long index = 7;
    const UInt8 result = CXCDROMBurnerDeviceDLG::ExecuteDialog(&index, &Burner());
    EXPECT_TRUE(user.ran);
    EXPECT_EQ(result, c.button == kCXDialogOKButtonID ? 1 : 0);
    EXPECT_EQ(items, (std::vector<std::string>{"ACME Writer A", "ACME Writer B"}));
    // This holds in all three rounds, also after the first one chose the other device: the dialog
    // hands back an index and leaves the burner's current device as it was.
    EXPECT_EQ(shown, 2) << "the burner's current device";
    EXPECT_EQ(index, c.expected);
  }
}

TEST_F(DeviceDialogTest, WithoutDevicesOffersOneDisabledNone) {
  ASSERT_EQ(Burner().GetNumOfDevices(), 0);
  std::vector<std::string> items;
  // Both start values differ from what is expected, so the checks fail if the user's part never
  // ran.
  bool enabled = true;
  unsigned long id = 9;
  WhileModal user([&](WindowRef inFront) {
    auto* dialog = DialogOf<CXCDROMBurnerDeviceDLG>(inFront);
    ASSERT_NE(dialog, nullptr);
    items = ItemsOf(*dialog->GetMenu());
    enabled = IsControlEnabled(dialog->GetMenu()->GetControlRef());
    id = dialog->GetDeviceID();
    PressButton(*dialog, kCXDialogCancelButtonID);
  });
  unsigned long index = 3;
  EXPECT_EQ(CXCDROMBurnerDeviceDLG::ExecuteDialog(&index, &Burner()), 0);
  EXPECT_EQ(items, (std::vector<std::string>{"None"}));
  EXPECT_FALSE(enabled);
  // With no device to name, the id is 0 rather than an error value, so the id alone does not tell
  // a caller that the list was empty.
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(index, 3u);
  // A null index or a null burner throws, where a cancelled dialog returns 0.
  EXPECT_THROW(CXCDROMBurnerDeviceDLG::ExecuteDialog(nullptr, &Burner()), LException);
  EXPECT_THROW(CXCDROMBurnerDeviceDLG::ExecuteDialog(&index, nullptr), LException);
}

TEST_F(DeviceDialogTest, SeveralWritersAreChosenInTheDialogBeforeABurn) {
  auto first = DiscTestDrive::Create({.product = "First"});
  auto second = DiscTestDrive::Create({.product = "Second"});
  // Two modal waits follow each other in this burn. This answers the device dialog; the
  // BurnDialogUser below acts only while its own burn dialog is the front modal window, so the two
  // do not get in each other's way.
  WhileModal user([&](WindowRef inFront) {
    auto* dialog = DialogOf<CXCDROMBurnerDeviceDLG>(inFront);
    ASSERT_NE(dialog, nullptr);
    TBTest::Popup(2);
    TBTest::Click(dialog->GetMenu()->GetControlRef());
    TBTest::RunUntilIdle();
    PressButton(*dialog, kCXDialogOKButtonID);
  });
  BurnDialogUser burn(Burner(), BurnDialog(),
                      {{kCDBurnerBlankPresent, [](CXAudioCDROMBurnerDLG& d) { PressButton(d, kCXDialogOKButtonID); }},
                       {kCDBurnerDone, [](CXAudioCDROMBurnerDLG& d) { PressButton(d, kCXDialogOKButtonID); }}});
  EXPECT_EQ(BurnList({Record(Image("one.wav", 588 * 300), 0, 588 * 300)}), 0);
  // Item 2 of the menu is index 1. The burn itself takes over the choice here, which ExecuteDialog
  // alone does not do.
  EXPECT_EQ(Burner().GetCurrentDeviceIndex(), 1);
  EXPECT_EQ(ReadBurnDialog(BurnDialog()).device, "TEST Second");
  EXPECT_TRUE(second->Written().closed);
  EXPECT_FALSE(first->Written().closed);
}

// The disc information: the user types the text into the field (as its text dialog would leave it).
class DiscInfoDialogTest : public RealBurnerDialogsFixture {
protected:
  // The dialog opened over the code; the user types the text (none: leaves it) and presses the button.
  UInt8 Edit(unsigned char* ioCode, const char* inTyped, SInt32 inButton, std::string* outShown = nullptr) {
    // The ASSERT macros need a function that returns void. They can stand in this lambda, but not
    // in Edit itself, which returns the dialog's result.
    WhileModal user([&](WindowRef inFront) {
      auto* dialog = DialogOf<CXCDROMDiscInfoDLG>(inFront);
      ASSERT_NE(dialog, nullptr);
      ASSERT_NE(dialog->GetField(), nullptr);
      // Read before the new text is set, so the caller sees what the dialog took from the code
      // when it opened.
      if (outShown != nullptr) {
        CFStringRef shown = dialog->GetField()->GetDescriptor();
        *outShown = Std(shown);
        // The descriptor comes with a reference that the caller has to release.
        if (shown) CFRelease(shown);
      }
      if (inTyped != nullptr) CXSheetFields::SetText(*dialog->GetField(), inTyped);
      PressButton(*dialog, inButton);
    });
    const UInt8 result = CXCDROMDiscInfoDLG::ExecuteDialog(ioCode);
    EXPECT_TRUE(user.ran);
    return result;
  }
};

TEST_F(DiscInfoDialogTest, OKGivesTheTextBackAtMost32CharactersAndCancelChangesNothing) {
  // A Pascal string: the first byte holds the length, the text follows without a closing zero.
  // That is why the comparisons below build their strings from code + 1 and code[0].
  Str255 code{};
  code[0] = 12;
  std::memcpy(code + 1, "012345678905", 12);
  std::string shown;
  EXPECT_EQ(Edit(code, "4006381333931", kCXDialogCancelButtonID, &shown), 0);
  EXPECT_EQ(shown, "012345678905");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(code + 1), code[0]), "012345678905");
  EXPECT_EQ(Edit(code, "4006381333931", kCXDialogOKButtonID), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(code + 1), code[0]), "4006381333931");
  const std::string longText(40, '7');
  EXPECT_EQ(Edit(code, longText.c_str(), kCXDialogOKButtonID), 1);
  // 40 digits are cut to 32 and still accepted: the dialog limits the length and leaves judging
  // the code to the burner.
  EXPECT_EQ(code[0], 32);
  // Cut at a character boundary: 31 bytes and a two-byte letter go whole, the next one does not.
  const std::string accents = std::string(31, '1') + "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(Edit(code, accents.c_str(), kCXDialogOKButtonID), 1);
  // The text has 31 + 2 + 2 = 35 bytes. A cut at 32 would keep just the first byte of the first
  // two-byte letter, so that letter is dropped too and 31 bytes remain.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(code + 1), code[0]), std::string(31, '1'));
  // The code is both input and output, so a null one is refused with an exception.
  EXPECT_THROW(CXCDROMDiscInfoDLG::ExecuteDialog(nullptr), LException);
}

TEST_F(DiscInfoDialogTest, TheBurnerChecksTheWholeTextOnOK) {
  struct Case {
    const char* typed;
    const char* alert;  // null: none
    const char* stored;
  };
  // 12 digits pass and so does an empty text. 11 are too few, 14 too many, and 12 characters with
  // a letter among them are invalid. All are shorter than the dialog's limit of 32, so the burner
  // gets them uncut.
  const Case cases[] = {
      {"012345678905", nullptr, "012345678905"},
      {"01234567890", "ERROR: this EAN/UPC code is too short. ", ""},
      {"0123456789A5", "ERROR: this is an invalid EAN/UPC code. Please enter only numerical digits.", ""},
      {"01234567890123", "ERROR: this EAN/UPC code is too long. ", ""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A known code is stored before each round, so an empty result shows that a refused text
    // clears the old code instead of keeping it.
    CAudioCDROMBurner::SetEAN_UPCCode(std::string("4006381333931"));
    // The alert log grows from round to round; only the entries after this count belong to the
    // current one.
    const size_t before = TBTest::AlertLog().size();
    if (c.alert != nullptr) TBTest::Alert(1);
    WhileModal user([&](WindowRef inFront) {
      auto* dialog = DialogOf<CXCDROMDiscInfoDLG>(inFront);
      ASSERT_NE(dialog, nullptr);
      CXSheetFields::SetText(*dialog->GetField(), c.typed);
      PressButton(*dialog, kCXDialogOKButtonID);
    });
    // The result is 0 for refused texts as well, and for Cancel further down, so what happened
    // shows in the stored code and the alerts alone.
    EXPECT_EQ(Burner().DoEditDiscInfo(), 0);
    EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), c.stored);
    const std::vector<std::string> all = AlertMessages();
    const std::vector<std::string> alerts(all.begin() + long(before), all.end());
    EXPECT_EQ(alerts, c.alert != nullptr ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
  }
  // Cancel keeps the stored code.
  WhileModal user([&](WindowRef inFront) {
    auto* dialog = DialogOf<CXCDROMDiscInfoDLG>(inFront);
    ASSERT_NE(dialog, nullptr);
    // "999" is too short to pass the check. Had Cancel handed it to the burner, the stored code
    // would have been cleared.
    CXSheetFields::SetText(*dialog->GetField(), "999");
    PressButton(*dialog, kCXDialogCancelButtonID);
  });
  CAudioCDROMBurner::SetEAN_UPCCode(std::string("012345678905"));
  EXPECT_EQ(Burner().DoEditDiscInfo(), 0);
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "012345678905");
}

}  // namespace
}  // namespace tph::test
