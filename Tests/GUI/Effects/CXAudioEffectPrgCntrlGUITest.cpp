// The program strip of the offline-effect sheet over test effects of 16, one and no programs: the menu
// and the number field the program count gives, a number typed, a rename, a step past the end, a program
// the effect refuses, the file dialogs on the sheet's window (their filters and default names) answered by
// the Navigation script, loads that rebuild the menu, files of another effect, names that are no file
// names, and a save over a file that fails halfway.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Effects/Hosting/CAudioEffectPrgControl.h"
#include "Effects/Hosting/HostingTestSupport.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectsGUITestSupport.h"
#include "Files/Testing/FilesTesting.h"
#include "GUI/Effects/CXAudioEffectPrgCntrlGUI.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "Support/ByteStrings.h"
#include "Support/PlatformSandbox.h"

namespace effects_test {
namespace {

namespace fs = std::filesystem;
using tph::test::SandboxHome;
using tph::test::TestEffect;

// An effect that refuses to make its second program current.
class RefusingEffect : public TestEffect {
public:
  using TestEffect::TestEffect;
  // Indexes count from 0, so index 1 is the program the menu shows as item 2. It answers 2397
  // without reaching the base class, so the program that was current stays current; the other
  // indexes behave as in TestEffect.
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override {
    return inIndex == 1 ? SInt16(2397) : TestEffect::DoSetCurrentProgram(inIndex);
  }
};

// Holds one sheet at a time together with what it runs on: the effect, the previewer and the run
// message. Tests build it through Strip, which may be called again within a test and then replaces
// the sheet before.
class CXAudioEffectPrgCntrlGUITest : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before anything is built on it.
    if (HasFatalFailure()) return;
    mPreviewer = new CAEPreviewer();
    fs::create_directories(Path("presets"));
  }
  void CloseDocuments() override {
    // The sheet goes first, because it was opened over the message, the previewer and the effect
    // that are let go below.
    if (CXOffLineEfxPlugDLG* sheet = Sheet()) PressButton(*sheet, kCXOffLineEfxCancel);
    mHeard.SetManager(nullptr);
    mMessage.reset();
    // The previewer is still null when SetUp gave up early, and CloseDocuments has to cope with
    // that.
    if (mPreviewer != nullptr) mPreviewer->Release(nullptr);
    mPreviewer = nullptr;
    mEffect.reset();
  }
  // The sheet over the effect, programs shown; its strip.
  CXAudioEffectPrgCntrlGUI* Strip(std::unique_ptr<TestEffect> inEffect) {
    // A loop over cases calls Strip once per case, so the sheet of the last case is cancelled, and
    // its listener and message dropped, before the effect under them is replaced.
    if (CXOffLineEfxPlugDLG* sheet = Sheet()) PressButton(*sheet, kCXOffLineEfxCancel);
    mHeard.SetManager(nullptr);
    mMessage.reset();
    // The argument would delete its effect, while mEffect calls Release. The pointer therefore
    // changes owner here, and from now on the effect goes by its reference count.
    mEffect.reset(inEffect.release());  // the test's reference, beside the sheet's
    mMessage = std::make_unique<RunMessage>(mEffect.get(), 0, 1000);
    // A sheet that does not open gives nullptr, which the tests assert on at once, so a failure
    // shows as a missing strip and not as a crash further down.
    if (Open(mEffect.get(), mPreviewer, *mMessage, "Test Pane 300", 1, 0, 1) != 0 || Sheet() == nullptr) return nullptr;
    // Sized for the UInt32 program index that comes with a program change, which a test reads back
    // with Param<UInt32>.
    mHeard.keep = sizeof(UInt32);
    // The listener joins the sheet's program control after Open, so the counts in the tests leave
    // out what was sent while the sheet was being built.
    mHeard.SetManager(Sheet()->GetProgramControl());
    return Sheet()->GetProgramStrip();
  }
  // Reads the texts from the menu itself and not from the effect, so a menu that was not rebuilt
  // shows up as old names. Items count from 1 in the menu and from 0 in the vector.
  std::vector<std::string> Items(CXAudioEffectPrgCntrlGUI* inStrip) {
    std::vector<std::string> items;
    CXBevelController* menu = inStrip->GetProgramsMenu();
    for (MenuItemIndex i = 1; i <= menu->CountMenuItems(); ++i) {
      Str255 text = {0};
      menu->GetMenuItemText(i, text);
      // A Str255 carries its length in byte 0 and no terminating zero, so the string is built from
      // text + 1 and that length.
      items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    return items;
  }
  // The checked items of the programs menu (1-based).
  std::vector<MenuItemIndex> Checked(CXAudioEffectPrgCntrlGUI* inStrip) {
    // All marked items are collected, so a comparison with a list of one fails both when no item
    // is checked and when an old mark was left beside the new one.
    std::vector<MenuItemIndex> checked;
    CXBevelController* menu = inStrip->GetProgramsMenu();
    for (MenuItemIndex i = 1; i <= menu->CountMenuItems(); ++i) {
      CharParameter mark = 0;
      GetItemMark(menu->GetMacMenuH(), i, &mark);
      if (mark != 0) checked.push_back(i);
    }
    return checked;
  }
  static std::string Bytes(const std::string& inPath) { return SandboxHome::ReadFile(inPath); }
  // A file URL of the sandbox's presets folder, released with the fixture.
  CFURLRef URL(const std::string& inName) {
    const std::string path = Path("presets/" + inName);
    // The length is passed in bytes, and false says that the path names a file and not a folder.
    // The file need not exist, which the saves rely on.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           CFIndex(path.size()), false);
    mURLs.emplace_back(url, &CFRelease);
    return url;
  }
  // Names the program on the effect directly, not through the strip's field, and leaves inProgram
  // as the current program. A test that needs another one current has to set it afterwards.
  void Rename(SInt32 inProgram, const std::string& inName) {
    UInt32 index = UInt32(inProgram);
    // ASSERT in a helper returns from the helper alone; the calling test goes on after a failure
    // here.
    ASSERT_EQ(mEffect->DoSetCurrentProgram(index), 0);
    const std::string name = tph::test::PStr(inName);
    ASSERT_EQ(mEffect->DoSetProgramName(tph::test::PStrPtr(name)), 0);
  }

  // Gives back the test's one reference; the effect may live on while others still hold theirs.
  struct Releasing {
    void operator()(TestEffect* inEffect) const { inEffect->Release(nullptr); }
  };
  std::unique_ptr<TestEffect, Releasing> mEffect;
  CAEPreviewer* mPreviewer = nullptr;
  std::unique_ptr<RunMessage> mMessage;
  HeardGUI mHeard;
  // CFURLRef and CFTypeRef are plain pointers, so each entry brings CFRelease as its deleter.
  // Tests can write URL("x") inside a call and need not release the result.
  std::vector<std::unique_ptr<const void, void (*)(CFTypeRef)>> mURLs;
};

TEST_F(CXAudioEffectPrgCntrlGUITest, TheMenuAndTheNumberFieldFollowTheProgramCount) {
  struct Case {
    SInt32 programs;
    std::vector<std::string> first;  // the first items
    size_t items;
    SInt32 maximum;
    std::string name;
  };
  // With no programs the menu still has one item, "Unknown", and the number field runs from 1 to
  // 1. With 16 programs the first two names stand for the rest and the count is checked apart.
  for (const Case& c : {Case{16, {"Program 1", "Program 2"}, 16, 16, "Program 1"},
                        Case{1, {"Program 1"}, 1, 1, "Program 1"}, Case{0, {"Unknown"}, 1, 1, "Unknown"}}) {
    SCOPED_TRACE(testing::Message() << c.programs << " programs");
    CXAudioEffectPrgCntrlGUI* strip = Strip(std::make_unique<TestEffect>('tEff', c.programs, 2));
    ASSERT_NE(strip, nullptr);
    const std::vector<std::string> items = Items(strip);
    // Has to be fatal: the next line takes a range of c.first.size() items, which would run past
    // the end of a shorter list.
    ASSERT_EQ(items.size(), c.items);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + long(c.first.size())), c.first);
    EXPECT_EQ(Checked(strip), std::vector<MenuItemIndex>{1});
    EXPECT_EQ(TextOf(strip->GetNameField()), c.name);
    EXPECT_EQ(strip->GetNumberField()->GetMinimum(), 1);
    EXPECT_EQ(strip->GetNumberField()->GetMaximum(), c.maximum) << "never a maximum below the minimum";
    EXPECT_EQ(strip->GetNumberField()->GetValue(), 1);
  }
}

TEST_F(CXAudioEffectPrgCntrlGUITest, ANumberTypedChoosesThatProgramAndARenameChangesOnlyItsItem) {
  CXAudioEffectPrgCntrlGUI* strip = Strip(std::make_unique<TestEffect>('tEff', 16, 2));
  ASSERT_NE(strip, nullptr);
  // The field counts from 1 and the effect from 0: a typed 3 is sent on as index 2, and the menu
  // checks item 3.
  SInt32 typed = 3;
  strip->ListenToMessageFromController(kCXPrgCntrlNumberField, &typed);
  ASSERT_EQ(mHeard.Count(kPrgControlCmd_SetProgram), 1u);
  EXPECT_EQ(mHeard.Param<UInt32>(0), 2u);
  EXPECT_EQ(mEffect->GetCurrentProgram(), 2);
  EXPECT_EQ(Checked(strip), std::vector<MenuItemIndex>{3});
  EXPECT_EQ(TextOf(strip->GetNameField()), "Program 3");

  // Forgets the program change above, so that the count below belongs to the rename.
  mHeard.heardList.clear();
  strip->GetNameField()->SetDescriptor(CFSTR("Warm Room"));
  // The test sends the field's message itself after setting the text. The name goes to the current
  // program, which is still index 2 from the number typed above.
  strip->ListenToMessageFromController(kCXPrgCntrlNameField, nullptr);
  EXPECT_EQ(mHeard.Count(kPrgControlCmd_SetProgramName), 1u) << "the other GUIs hear the new name";
  EXPECT_EQ(mEffect->Names()[2], "Warm Room");
  const std::vector<std::string> items = Items(strip);
  EXPECT_EQ(items[2], "Warm Room");
  // The neighbours on both sides keep their names, which shows that the new text went to item 3
  // alone.
  EXPECT_EQ(items[1], "Program 2");
  EXPECT_EQ(items[3], "Program 4");
}

TEST_F(CXAudioEffectPrgCntrlGUITest, AStepPastTheEndAndARefusedProgramChangeNothing) {
  CXAudioEffectPrgCntrlGUI* strip = Strip(std::make_unique<RefusingEffect>('tEff', 3, 2));
  ASSERT_NE(strip, nullptr);
  struct Step {
    SInt32 step;
    SInt16 result;
    SInt32 current;
  };
  // The steps build on one another. From 0, -1 would give -1 and is refused; 2 leads to index 2,
  // over the refusing index 1; 1 would give 3, the program count, and is refused; -3 would give -1
  // again. A step out of range is neither wrapped nor cut to the nearest program.
  for (const Step& s : {Step{-1, -9378, 0}, Step{2, 0, 2}, Step{1, -9378, 2}, Step{-3, -9378, 2}}) {
    SCOPED_TRACE(s.step);
    EXPECT_EQ(strip->DoAdvanceProgramBy(s.step), s.result);
    EXPECT_EQ(mEffect->GetCurrentProgram(), s.current);
    EXPECT_EQ(Checked(strip), std::vector<MenuItemIndex>{MenuItemIndex(s.current + 1)});
  }
  // The second program is refused: the menu goes back to the third.
  strip->DoUserSelectedProgramCntrl(2);
  EXPECT_EQ(mEffect->GetCurrentProgram(), 2);
  EXPECT_EQ(Checked(strip), std::vector<MenuItemIndex>{3});
  // The button's current item and the check marks are separate states of the menu, so both have to
  // return to item 3.
  EXPECT_EQ(strip->GetProgramsMenu()->GetCurrentMenuItem(), 3);
  EXPECT_EQ(TextOf(strip->GetNameField()), "Program 3");
  // A refusal must not leave the strip stuck: the next choice the effect accepts goes through.
  strip->DoUserSelectedProgramCntrl(1);
  EXPECT_EQ(Checked(strip), std::vector<MenuItemIndex>{1});
}

TEST_F(CXAudioEffectPrgCntrlGUITest, TheFileDialogsAreSheetsOnTheSheetsWindowWithTheirFiltersAndNames) {
  CXAudioEffectPrgCntrlGUI* strip = Strip(std::make_unique<TestEffect>('tEff', 4, 2));
  ASSERT_NE(strip, nullptr);
  // The content "x" is neither a program nor a bank, so the loads below can choose these files
  // without changing the effect. c.txt belongs in neither list.
  for (const char* name : {"a.prg", "b.bnk", "c.txt"}) SandboxHome::WriteFile(Path(std::string("presets/") + name), "x");
  struct Case {
    SInt32 item;
    bool save;
    const char* saveName;
    std::vector<std::string> listed;
  };
  // The order matters: the two saves come first and write the "saved-" files which the two load
  // dialogs then have to list. A preset is named after the current program, a bank after the
  // effect.
  for (const Case& c : {Case{kCXPrgCntrlSavePreset, true, "Program 1.prg", {}},
                        Case{kCXPrgCntrlSaveBank, true, "Test Effect.bnk", {}},
                        Case{kCXPrgCntrlLoadPreset, false, "", {"a.prg", "saved-Program 1.prg"}},
                        Case{kCXPrgCntrlLoadBank, false, "", {"b.bnk", "saved-Test Effect.bnk"}}}) {
    SCOPED_TRACE(c.item);
    if (c.save)
      TBTest::Nav().SaveAs(Path("presets"), std::string("saved-") + c.saveName);
    else
      TBTest::Nav().Choose(Path("presets/" + c.listed[0]));
    // Taken before the call, so that exactly one new entry proves one dialog per command.
    const size_t asked = TBTest::NavLog().size();
    // The 0 says nothing about the file chosen: loading a.prg, which holds just "x", gives 0 here
    // too.
    EXPECT_EQ(strip->DoEffxFileIO(c.item), 0);
    // Lets the scripted answer be worked through before the log and the folder are looked at.
    TBTest::RunUntilIdle();
    ASSERT_EQ(TBTest::NavLog().size(), asked + 1);
    const TBTest::NavEntry& entry = TBTest::NavLog().back();
    EXPECT_TRUE(entry.sheet);
    EXPECT_EQ(entry.parent, Sheet()->GetWindowRef());
    if (c.save) {
      EXPECT_EQ(entry.saveName, c.saveName);
      EXPECT_TRUE(fs::exists(Path(std::string("presets/saved-") + c.saveName)));
    } else {
      EXPECT_EQ(entry.visibleItems, c.listed) << "only the kind's files are offered";
      EXPECT_EQ(Items(strip).size(), 4u) << "a file that is no program or bank changes nothing";
    }
  }
}

TEST_F(CXAudioEffectPrgCntrlGUITest, ALoadRebuildsTheMenuAndAFileOfAnotherEffectChangesNothing) {
  CXAudioEffectPrgCntrlGUI* strip = Strip(std::make_unique<TestEffect>('tEff', 3, 2));
  ASSERT_NE(strip, nullptr);
  // Both files are written while the programs still have their first names, so loading the bank
  // has to undo the rename that follows.
  ASSERT_EQ(strip->DoSaveBank(URL("Mine.bnk"), false), 0);
  ASSERT_EQ(strip->DoSavePreset(URL("Mine.prg"), false), 0);
  Rename(1, "Changed");
  mHeard.heardList.clear();
  EXPECT_EQ(strip->DoLoadBank(URL("Mine.bnk")), 0);
  EXPECT_EQ(mHeard.Count(kPrgControlMsg_ProgramsChanged), 1u);
  EXPECT_EQ(Items(strip), (std::vector<std::string>{"Program 1", "Program 2", "Program 3"})) << "509 rebuilt the menu";

  // Files of another effect: refused by its identity, menu and effect as they were.
  TestEffect other('oth!', 3, 2);
  // The other effect has the same 3 programs and 2 as its last argument, so its type 'oth!' is the
  // difference left to refuse it by.
  ASSERT_EQ(other.DoSaveBank(URL("Other.bnk")), 0);
  ASSERT_EQ(other.DoSavePreset(URL("Other.prg")), 0);
  // "Kept" stands in none of the files, so a load that got as far as writing a name before it
  // failed would be seen.
  Rename(0, "Kept");
  const std::vector<std::string> before = Items(strip);
  const auto values = mEffect->Values();
  EXPECT_EQ(strip->DoLoadBank(URL("Other.bnk")), -9377);
  EXPECT_EQ(strip->DoLoadPreset(URL("Other.prg")), -9377);
  EXPECT_EQ(mEffect->Names()[0], "Kept");
  EXPECT_EQ(mEffect->Values(), values);
  // A bank cut short, empty, or counting more programs than its bytes hold: refused the same way.
  const std::string bank = Bytes(Path("presets/Mine.bnk"));
  // The count replaced below lies in bytes 24 to 27, so the file has to be longer than 28 bytes
  // for the change to fall inside it and leave data after it.
  ASSERT_GT(bank.size(), 28u);
  std::string counted = bank;
  // The length 4 is given because the text starts with zero bytes, which would otherwise end it at
  // once. 0x7FFF counts 32767 programs in a file that holds 3.
  counted.replace(24, 4, std::string("\x00\x00\x7F\xFF", 4));  // the program count, big-endian
  struct Bad {
    const char* name;
    std::string bytes;
  };
  for (const Bad& b : {Bad{"Short.bnk", bank.substr(0, bank.size() / 2)}, Bad{"Empty.bnk", ""},
                       Bad{"Counted.bnk", counted}}) {
    SCOPED_TRACE(b.name);
    SandboxHome::WriteFile(Path(std::string("presets/") + b.name), b.bytes);
    // Any error will do for a damaged bank; what matters is that names and values stay as they
    // were.
    EXPECT_NE(strip->DoLoadBank(URL(b.name)), 0);
    EXPECT_EQ(mEffect->Names()[0], "Kept");
    EXPECT_EQ(mEffect->Values(), values);
  }
  EXPECT_EQ(Items(strip)[0], "Kept");
  EXPECT_EQ(Items(strip).size(), before.size());
}

TEST_F(CXAudioEffectPrgCntrlGUITest, NamesThatAreNoFileNamesAreShownAsTextAndMadeSafeForTheDefaultName) {
  CXAudioEffectPrgCntrlGUI* strip = Strip(std::make_unique<TestEffect>('tEff', 5, 1));
  ASSERT_NE(strip, nullptr);
  struct Case {
    std::string name;
    std::string shown;
    std::string saveName;
  };
  // Each slash becomes a dash in the default name while the dots stay, so "../../up" gives
  // "..-..-up.prg". The zero byte is dropped from both texts; its case gives the length 10 (3 + 1
  // + 6), since the literal would otherwise end after "Nul".
  const Case cases[] = {
      {"Hall/Large", "Hall/Large", "Hall-Large.prg"},
      {"../../up", "../../up", "..-..-up.prg"},
      {std::string("Nul\0Inside", 10), "NulInside", "NulInside.prg"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9", "Caf\xC3\xA9.prg"},
      {"Bad\xFF", "Bad\xCB\x87", "Bad\xCB\x87.prg"},  // no UTF-8: read as Mac OS Roman (0xFF a caron)
  };
  for (SInt32 i = 0; i < SInt32(std::size(cases)); ++i) Rename(i, cases[i].name);
  // The renames left the last program current, so the test goes back to the first before it has
  // the menu list rebuilt.
  ASSERT_EQ(mEffect->DoSetCurrentProgram(0), 0);
  strip->DoUpdateProgramsMenuList();
  const std::vector<std::string> items = Items(strip);
  for (SInt32 i = 0; i < SInt32(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(items[size_t(i)], c.shown);
    // Makes program i current, counted from 1 as in the menu, because the default name comes from
    // the current program.
    strip->DoUserSelectedProgramCntrl(i + 1);
    // The dialog is cancelled, so no file is written; its entry in the log still holds the name it
    // offered.
    TBTest::Nav().Cancel();
    strip->DoEffxFileIO(kCXPrgCntrlSavePreset);
    TBTest::RunUntilIdle();
    EXPECT_EQ(TBTest::NavLog().back().saveName, c.saveName);
  }
  // A name of 300 bytes typed in the field is kept at most 255 bytes long.
  const std::string longName(300, 'x');
  // The loop ended on the fifth program, so this name goes to index 4.
  CFStringRef typed = CFStringCreateWithCString(nullptr, longName.c_str(), kCFStringEncodingUTF8);
  strip->GetNameField()->SetDescriptor(typed);
  CFRelease(typed);
  strip->ListenToMessageFromController(kCXPrgCntrlNameField, nullptr);
  EXPECT_LE(mEffect->Names()[4].size(), 255u);
  // The menu has to show the name as the effect kept it, not the 300 bytes typed.
  EXPECT_EQ(Items(strip)[4], mEffect->Names()[4]);
}

TEST_F(CXAudioEffectPrgCntrlGUITest, ASaveOverAFileThatFailsLeavesTheOldFileByteForByte) {
  CXAudioEffectPrgCntrlGUI* strip = Strip(std::make_unique<TestEffect>('tEff', 3, 2));
  ASSERT_NE(strip, nullptr);
  // No preset or bank has these bytes, so one comparison tells an untouched file from a replaced
  // one.
  const std::string old = "the user's file, as it was";
  for (const char* name : {"Mine.prg", "Mine.bnk"}) SandboxHome::WriteFile(Path(std::string("presets/") + name), old);
  struct Case {
    const char* name;
    SInt32 item;
  };
  for (const Case& c : {Case{"Mine.prg", kCXPrgCntrlSavePreset}, Case{"Mine.bnk", kCXPrgCntrlSaveBank}}) {
    SCOPED_TRACE(c.name);
    // The fault fails writes with EIO on files matching "*.tph-save-*", a pattern that neither
    // Mine.prg nor Mine.bnk fits: the save writes under another name first, and the old file is
    // not touched until that has worked.
    FilesTesting::InjectFault({"*.tph-save-*", 0, FilesTesting::Op::Write, 1, EIO, -1, 0});
    TBTest::Nav().SaveAs(Path("presets"), c.name, true);
    strip->DoEffxFileIO(c.item);
    TBTest::RunUntilIdle();
    // Cleared before the second save, which has to succeed over the same file.
    FilesTesting::ClearFaults();
    EXPECT_EQ(Bytes(Path(std::string("presets/") + c.name)), old);
    // Without the fault the file is replaced, never deleted first.
    TBTest::Nav().SaveAs(Path("presets"), c.name, true);
    strip->DoEffxFileIO(c.item);
    TBTest::RunUntilIdle();
    EXPECT_NE(Bytes(Path(std::string("presets/") + c.name)), old);
  }
  // Counted after failed and successful saves alike, so a fork left open on the error path is
  // noticed.
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

}  // namespace
}  // namespace effects_test
