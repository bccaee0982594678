// The forms of ISRC and EAN/UPC codes, the messages the burner shows for them, and the disc code it
// keeps and burns as the catalogue number.
#include "BurnerTestSupport.h"
#include "PlayList/CDCodes.h"

namespace tph::test {
namespace {

// A row's message is null exactly when valid is true, because the test looks at message only for a
// refused code.
struct CodeCase {
  const char* name;
  bool isrc;  // else EAN/UPC
  std::string code;
  bool valid;
  const char* message;  // shown with the alert flag
};

// GoogleTest finds this through the type's namespace, so a failing case prints its name instead of
// the struct's bytes.
void PrintTo(const CodeCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

// Rows sit on both sides of the allowed lengths, 12 for an ISRC and 12 or 13 for an EAN/UPC. The
// hyphenated ISRC has 15 characters and also breaks the letter and digit pattern; its "too long"
// message shows that length is judged before form.
const CodeCase kCodeCases[] = {
    {"IsrcOfTwelve", true, "USABC9912345", true, nullptr},
    {"IsrcOwnerOfDigits", true, "GB1239912345", true, nullptr},
    {"IsrcOfEleven", true, "USABC991234", false, "ERROR: this ISRC code is too short. It must be long 12 characters."},
    {"IsrcWithHyphens", true, "US-ABC-99-12345", false,
     "ERROR: this ISRC code is too long. It must be long 12 characters."},
    {"IsrcLowerCaseFirst", true, "uSABC9912345", false,
     "ERROR: this is an invalid ISRC code. Please enter 2 letters for the country code, 3 letters for the owner "
     "code, 2 digits for the year of recording and 5 digits for the serial number."},
    {"IsrcLetterInSerial", true, "USABC99123X5", false,
     "ERROR: this is an invalid ISRC code. Please enter 2 letters for the country code, 3 letters for the owner "
     "code, 2 digits for the year of recording and 5 digits for the serial number."},
    {"UpcOfTwelve", false, "012345678905", true, nullptr},
    {"EanOfThirteen", false, "4006381333931", true, nullptr},
    {"EanOfEleven", false, "01234567890", false, "ERROR: this EAN/UPC code is too short. "},
    {"EanOfFourteen", false, "40063813339312", false, "ERROR: this EAN/UPC code is too long. "},
    {"EanWithLetter", false, "40063813339A1", false,
     "ERROR: this is an invalid EAN/UPC code. Please enter only numerical digits."},
};

class CodeCheckTest : public BurnerFixture, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeCheckTest, ChecksTheFormAndTellsWhy) {
  const CodeCase& c = GetParam();
  const auto check = [&](Boolean inAlert) {
    return c.isrc ? CAudioCDROMBurner::CheckISRCCode(c.code, inAlert) : CAudioCDROMBurner::CheckEANCode(c.code, inAlert);
  };
  // The silent call comes first, while the log is still empty; after the alerting call an entry
  // could no longer be blamed on it.
  EXPECT_EQ(check(false) != 0, c.valid);
  EXPECT_TRUE(TBTest::AlertLog().empty()) << "no alert without the flag";
  // One TBTest::Alert(1) goes ahead of each alert a test expects, so a valid code gets none.
  if (!c.valid) TBTest::Alert(1);
  EXPECT_EQ(check(true) != 0, c.valid);
  if (c.valid) {
    EXPECT_TRUE(TBTest::AlertLog().empty());
  } else {
    ASSERT_EQ(TBTest::AlertLog().size(), 1u);
    EXPECT_EQ(TBTest::AlertLog()[0].message, c.message);
  }
}

// GoogleTest needs unique suffixes made of letters and digits here, which limits what a row's name
// may contain.
INSTANTIATE_TEST_SUITE_P(Codes, CodeCheckTest, ::testing::ValuesIn(kCodeCases),
                         [](const auto& inInfo) { return std::string(inInfo.param.name); });

class DiscCodeTest : public BurnerFixture {};

// The code is held statically, not per burner. A refused code also clears the one before it: after
// the 14 digits the getter gives an empty string, not 4006381333931.
TEST_F(DiscCodeTest, AcceptsValidCodesAndRefusesLongOnesWholeRatherThanCut) {
  CAudioCDROMBurner::SetEAN_UPCCode(std::string("4006381333931"));
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "4006381333931");
  TBTest::Alert(1);
  CAudioCDROMBurner::SetEAN_UPCCode(std::string("40063813339312"));
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "") << "14 digits are refused, not cut to 13";
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, "ERROR: this EAN/UPC code is too long. ");
  // A valid code is set again first, so that the empty result below comes from the empty code and
  // not from the earlier refusal.
  CAudioCDROMBurner::SetEAN_UPCCode(std::string("012345678905"));
  CAudioCDROMBurner::SetEAN_UPCCode(std::string());
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "") << "an empty code leaves none";
}

TEST_F(DiscCodeTest, CommandTakesTheWholeText) {
  // A Pascal string: the length byte 0x0e is 14. The literal is split because a hex escape would
  // otherwise swallow the digits that follow it.
  unsigned char code[] = "\x0e" "40063813339312";
  TBTest::Alert(1);
  EXPECT_EQ(Burner().DoCommand(kCDBurnerCmdSetDiscCode, code), 0);
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "");
  unsigned char upc[] = "\x0c" "012345678905";
  EXPECT_EQ(Burner().DoCommand(kCDBurnerCmdSetDiscCode, upc), 0);
  // The Str255 getter puts the length in out[0] and the text from out[1] on, without relying on a
  // terminator.
  Str255 out{};
  CAudioCDROMBurner::GetEAN_UPCCode(out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "012345678905");
}

TEST_F(DiscCodeTest, EditDiscInfoSendsTheConfirmedCode) {
  Dialogs().discCode = "4006381333931";
  EXPECT_EQ(Burner().DoEditDiscInfo(), 0);
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "4006381333931");
  // An empty optional plays the Cancel button. The command returns 0 either way, so the kept code
  // is what tells the two apart.
  Dialogs().discCode.reset();
  EXPECT_EQ(Burner().DoEditDiscInfo(), 0);
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "4006381333931") << "Cancel keeps the code";
}

// The catalogue number has 13 digits: 12 gain a zero in front, 13 pass unchanged, and 14 give an
// empty string rather than a cut number.
TEST(CatalogNumberTest, UpcGetsALeadingZeroAndOthersNone) {
  EXPECT_EQ(CDCodes::CatalogNumber("012345678905"), "0012345678905");
  EXPECT_EQ(CDCodes::CatalogNumber("4006381333931"), "4006381333931");
  EXPECT_EQ(CDCodes::CatalogNumber(""), "");
  EXPECT_EQ(CDCodes::CatalogNumber("40063813339312"), "");
}

}  // namespace
}  // namespace tph::test
