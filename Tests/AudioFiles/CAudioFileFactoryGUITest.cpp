// The audio file factory's dialogs on the headless host: the save dialog's format and sample-size area
// (its rules as a table of clicks, the choices kept for the next dialog, its texts and size), the open
// dialogs and what they show, the preview player's life, and the choice of a new file, which never
// replaces a loaded file and never deletes the file it is to replace.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFileFactoryFixture.h"
#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "ClassLib/LArray.h"
#include "Core/Files/CFileDescriptor.h"
#include "Core/Text/CStrUtilities.h"
#include "DamagedAudioFiles.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/CaseName.h"
#include "Toolbox/Controls.h"

namespace tph::test {
namespace {

using GUI = CAudioFileFactoryGUI;

// Reads item inIndex of a string list. The length is in byte 0 of the Str255, and it is zeroed
// first so that a lookup that writes nothing gives an empty string.
std::string ListText(SInt16 inList, SInt16 inIndex) {
  Str255 text;
  text[0] = 0;
  GetIndString(text, inList, inIndex);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A null string gives an empty result, and so does one whose UTF-8 form with its terminator
// exceeds the 1024 bytes, because the conversion then fails.
std::string UTF8(CFStringRef inText) {
  char buffer[1024];
  return inText != nullptr && CFStringGetCString(inText, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "";
}

// The area numbers its items on its own, while the dialog puts its standard items first. A click
// or a lookup needs the number shifted by the first custom item.
DialogItemIndex Custom(DialogItemIndex inItem) { return static_cast<DialogItemIndex>(kNavFirstCustomItem + inItem); }

// The save dialog's area as the user leaves it: each item's value, enabled state and title.
struct AreaAtSave {
  // The record the factory's own callback works on. It is kept beside the readings so that one
  // context pointer serves both.
  GUI::PutDialogRecord put;
  // Stays false if the save was never reported, which tells an area that was not read from one
  // whose values are really zero.
  bool seen = false;
  // The three arrays are indexed directly by item number, so the highest item, the extension check
  // box, has to stay below 12.
  std::array<SInt32, 12> value{};
  std::array<bool, 12> enabled{};
  std::array<std::string, 12> title{};
};

// Wraps the factory's callback: on the user's action it copies the state of the controls, and it
// then hands each message on, so the dialog behaves as it does in the program.
void InspectingHook(NavEventCallbackMessage inMessage, NavCBRecPtr ioRecord, void* inContext) {
  auto* area = static_cast<AreaAtSave*>(inContext);
  // The controls are read while the window still exists and before the factory's callback handles
  // the message, so the copy shows what the user left.
  if (inMessage == kNavCBUserAction && ioRecord->window != nullptr) {
    DialogRef items = GetDialogFromWindow(ioRecord->window);
    for (DialogItemIndex i = GUI::kItem8Bit; i <= GUI::kItemAddExtension; ++i) {
      ControlRef control = nullptr;
      // An item without a control is passed over and keeps its zero, false and empty defaults.
      if (GetDialogItemAsControl(items, Custom(i), &control) != noErr) continue;
      area->value[size_t(i)] = GetControl32BitValue(control);
      area->enabled[size_t(i)] = IsControlEnabled(control);
      area->title[size_t(i)] = TBTest::ControlText(control);
    }
    area->seen = true;
  }
  // The factory's callback expects its own record as context, not the AreaAtSave the dialog was
  // given, so the inner record is passed.
  GUI::NavServicesPutFileDlgHook(inMessage, ioRecord, &area->put);
}

// Starts each test from the same settings, 16 bits and AIFF, with default hooks and an empty
// folder for saving. The settings and hooks are global, so they are put back at the end as well.
class FactoryGUITest : public FactoryWithTakeSandbox {
protected:
  void SetUp() override {
    CAudioFileFactoryGUI::Install();
    FactoryWithTakeSandbox::SetUp();
    // Sample sizes are coded 1 to 5 for 8, 16, 24 and 32 bits and 32-bit float, so 2 means 16
    // bits.
    gBitsPerSampleCode = 2;
    gFileType = 'AIFF';
    GUI::SetHooks(GUI::DefaultHooks());
    mGUI = mFactory->GetFactoryGUI();
    ASSERT_NE(mGUI, nullptr);
    mFolder = Path("saves");
    std::filesystem::create_directory(mFolder);
  }
  void TearDown() override {
    // Hooks and settings outlive the fixture; without this a test's choices would leak into
    // whatever runs next in the process.
    GUI::SetHooks(GUI::DefaultHooks());
    gBitsPerSampleCode = 2;
    gFileType = 'AIFF';
    FactoryWithTakeSandbox::TearDown();
  }
  // A save dialog with the factory's callback, the area read at the save.
  AreaAtSave RunSaveDialog(const std::vector<DialogItemIndex>& inClicks) {
    // The dialog holds a pointer to this local as its callback context, so the dialog has to be
    // disposed of before the function returns.
    AreaAtSave area;
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    options.modality = kWindowModalityAppModal;
    NavDialogRef dialog = nullptr;
    EXPECT_EQ(NavCreatePutFileDialog(&options, gFileType, 'Tph+', InspectingHook, &area, &dialog), noErr);
    // The clicks are queued in order with the save as the last step, and all of it is played back
    // inside NavDialogRun. Queued after the run, they would come too late.
    for (DialogItemIndex item : inClicks) TBTest::Nav().ClickItem(Custom(item));
    TBTest::Nav().SaveAs(mFolder, "take");
    EXPECT_EQ(NavDialogRun(dialog), noErr);
    NavDialogDispose(dialog);
    EXPECT_TRUE(area.seen);
    EXPECT_EQ(gNavServDITLResource, nullptr) << "forgotten at the end";
    return area;
  }
  // Calls the factory's save dialog. The sample size and the type go in as proposals and come back
  // as the user's choices; the steps the user takes have to be queued beforehand.
  bool Save(UInt32* ioBitDepthID, UInt32* ioType, CFileDescriptor* outFile, unsigned char* outReplacing,
            const char* inName = "Take") {
    Str255 name;
    // The dialog takes a Pascal string, whose length byte allows at most 255 characters.
    CStrUtilities::C2PStrCpy(inName, name, 255);
    return mGUI->DesignateNewAudioFileToSave(name, outFile, outReplacing, ioBitDepthID, ioType);
  }

  GUI* mGUI = nullptr;
  std::string mFolder;
};

// --- The save dialog's area ---------------------------------------------------------------------------

struct Interlock {
  // One row of the table of clicks: the settings the dialog opens with, the items clicked, and the
  // settings and enabled states expected at the save.
  const char* name;
  SInt16 startCode;
  UInt32 startType;
  std::vector<DialogItemIndex> clicks;
  SInt16 code;
  UInt32 type;
  // Whether the float and SDII buttons can still be clicked at the end. The two exclude each
  // other, so choosing one disables the other.
  bool floatEnabled;
  bool sdiiEnabled;
};

void PrintTo(const Interlock& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class FactoryGUIInterlockTest : public FactoryGUITest, public ::testing::WithParamInterface<Interlock> {};

TEST_P(FactoryGUIInterlockTest, TheClicksFollowTheFormatsRules) {
  const Interlock& row = GetParam();
  // The settings have to be in place before the dialog is created, because its buttons are set
  // from them.
  gBitsPerSampleCode = row.startCode;
  gFileType = row.startType;
  const AreaAtSave area = RunSaveDialog(row.clicks);
  EXPECT_EQ(gBitsPerSampleCode, row.code);
  EXPECT_EQ(gFileType, row.type);
  EXPECT_EQ(area.enabled[GUI::kItem32BitFloat], row.floatEnabled);
  EXPECT_EQ(area.enabled[GUI::kItemSDII], row.sdiiEnabled);
  // exactly one button of each group is on: the settings'
  const DialogItemIndex sizes[] = {GUI::kItem8Bit, GUI::kItem16Bit, GUI::kItem24Bit, GUI::kItem32Bit,
                                   GUI::kItem32BitFloat};
  // Code n belongs to sizes[n - 1]: with code 3 the 24-bit button at index 2 must be 1 and the
  // other four 0.
  for (SInt16 id = 1; id <= 5; ++id) EXPECT_EQ(area.value[size_t(sizes[id - 1])], id == row.code ? 1 : 0) << id;
  EXPECT_EQ(area.value[GUI::kItemAIFF], row.type == 'AIFF' ? 1 : 0);
  EXPECT_EQ(area.value[GUI::kItemWAVE], row.type == 'WAVE' ? 1 : 0);
  EXPECT_EQ(area.value[GUI::kItemSDII], row.type == 'Sd2f' ? 1 : 0);
}

// The first row opens with float and AIFF; a click on SDII turns code 5 into 4, since SDII cannot
// hold float, and disables the float button. The last row needs no click for the same change of
// code, yet both buttons are enabled: only a click disables one. That is why the second row can
// click float although the dialog opens with SDII.
INSTANTIATE_TEST_SUITE_P(
    Clicks, FactoryGUIInterlockTest,
    ::testing::Values(
        Interlock{"SDIIWhileFloatGives32BitIntegers", 5, 'AIFF', {GUI::kItemSDII}, 4, 'Sd2f', false, true},
        Interlock{"FloatWhileSDIIGivesAIFF", 2, 'Sd2f', {GUI::kItem32BitFloat}, 5, 'AIFF', true, false},
        Interlock{"AIFFEnablesFloat", 2, 'AIFF', {GUI::kItemSDII, GUI::kItemAIFF}, 2, 'AIFF', true, true},
        Interlock{"WAVEEnablesFloat", 2, 'AIFF', {GUI::kItemSDII, GUI::kItemWAVE}, 2, 'WAVE', true, true},
        Interlock{"EightBitsEnableSDII", 2, 'WAVE', {GUI::kItem32BitFloat, GUI::kItem8Bit}, 1, 'WAVE', true, true},
        Interlock{"SixteenBitsEnableSDII", 3, 'AIFF', {GUI::kItem32BitFloat, GUI::kItem16Bit}, 2, 'AIFF', true, true},
        Interlock{"TwentyFourBitsEnableSDII", 2, 'AIFF', {GUI::kItem32BitFloat, GUI::kItem24Bit}, 3, 'AIFF', true,
                  true},
        Interlock{"ThirtyTwoBitsEnableSDII", 2, 'AIFF', {GUI::kItem32BitFloat, GUI::kItem32Bit}, 4, 'AIFF', true,
                  true},
        Interlock{"FloatDisablesSDII", 2, 'WAVE', {GUI::kItem32BitFloat}, 5, 'WAVE', true, false},
        Interlock{"SDIIDisablesFloat", 3, 'AIFF', {GUI::kItemSDII}, 3, 'Sd2f', false, true},
        Interlock{"TheTextsDoNothing", 3, 'WAVE', {GUI::kItemFormatTitle, GUI::kItemSampleSizeTitle}, 3, 'WAVE', true,
                  true},
        Interlock{"ARadioClickedTwiceStaysOn", 2, 'AIFF', {GUI::kItemWAVE, GUI::kItemWAVE}, 2, 'WAVE', true, true},
        // settings that cannot go together start as a click on SDII would leave them
        Interlock{"SDIIAndFloatStartAs32BitIntegers", 5, 'Sd2f', {}, 4, 'Sd2f', true, true}),
    [](const ::testing::TestParamInfo<Interlock>& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(FactoryGUITest, TheCheckBoxTogglesTheExtensionSetting) {
  CAudioFileFactory::SetAddFileExtension(1);
  // The setting starts at 1, so one click leaves it at 0.
  AreaAtSave area = RunSaveDialog({GUI::kItemAddExtension});
  EXPECT_EQ(CAudioFileFactory::GetAddFileExtension(), 0);
  EXPECT_EQ(area.value[GUI::kItemAddExtension], 0);
  // This dialog opens with the 0 the last one left. Three clicks give 1, 0 and 1, so the count
  // must be odd to change it.
  area = RunSaveDialog({GUI::kItemAddExtension, GUI::kItemAddExtension, GUI::kItemAddExtension});
  EXPECT_EQ(CAudioFileFactory::GetAddFileExtension(), 1);
  EXPECT_EQ(area.value[GUI::kItemAddExtension], 1);
}

TEST_F(FactoryGUITest, TheAreaIsAtLeast160By100AndTitledFromTheStringLists) {
  const AreaAtSave area = RunSaveDialog({});
  // The size the dialog settled on comes from the log, not from the constants, as the area may be
  // larger than the least size.
  const Rect settled = TBTest::NavLog().back().customArea;
  EXPECT_GE(settled.right - settled.left, GUI::kLeastAreaWidth);
  EXPECT_GE(settled.bottom - settled.top, GUI::kLeastAreaHeight);
  // The factory's record has to follow the settled width, or its layout would differ from the area
  // really shown.
  EXPECT_EQ(area.put.customRect.right - area.put.customRect.left, settled.right - settled.left);
  const std::string bit = ListText(6193, 12);
  // Without this, a missing list would give an empty word on both sides and the title checks would
  // prove little.
  ASSERT_FALSE(bit.empty());
  EXPECT_EQ(area.title[GUI::kItem8Bit], "8 " + bit);
  EXPECT_EQ(area.title[GUI::kItem16Bit], "16 " + bit);
  EXPECT_EQ(area.title[GUI::kItem24Bit], "24 " + bit);
  EXPECT_EQ(area.title[GUI::kItem32Bit], "32 " + bit);
  // The float button has the same number as the 32-bit integer one, so only the text after it,
  // item 13 instead of 12, tells them apart.
  EXPECT_EQ(area.title[GUI::kItem32BitFloat], "32 " + ListText(6193, 13));
  EXPECT_EQ(area.title[GUI::kItemFormatTitle], ListText(6193, 2));
  EXPECT_EQ(area.title[GUI::kItemSampleSizeTitle], ListText(6193, 6));
}

// --- The save dialog ---------------------------------------------------------------------------------

TEST_F(FactoryGUITest, ASaveDialogStartsWithTheChoicesOfTheLastOne) {
  CFileDescriptor file;
  // Starts at 1 so that the 0 expected below can only have been written by the call.
  unsigned char replacing = 1;
  UInt32 bits = 2;
  UInt32 type = 'AIFF';
  TBTest::Nav().ClickItem(Custom(GUI::kItemWAVE)).ClickItem(Custom(GUI::kItem24Bit)).SaveAs(mFolder, "Take.wav");
  // The proposals were 16 bits and AIFF; the two clicks turn them into code 3 and WAVE, which come
  // back through the same variables.
  ASSERT_TRUE(Save(&bits, &type, &file, &replacing));
  EXPECT_EQ(bits, 3u);
  EXPECT_EQ(type, OSType('WAVE'));
  EXPECT_EQ(replacing, 0);
  EXPECT_EQ(UTF8(file.GetFileName()), "Take.wav");
  EXPECT_EQ(PathOfRef(file.GetParentFolder()), mFolder);
  // A file that does not exist yet can have no FSRef, so the descriptor names it by its parent
  // folder and its name.
  EXPECT_FALSE(file.HasFSRef());

  // the next dialog shows them; an ID and a type of 0 keep the settings
  const AreaAtSave area = RunSaveDialog({});
  EXPECT_EQ(area.value[GUI::kItemWAVE], 1);
  EXPECT_EQ(area.value[GUI::kItem24Bit], 1);
  EXPECT_EQ(area.value[GUI::kItem16Bit], 0);
  bits = 0;
  type = 0;
  TBTest::Nav().SaveAs(mFolder, "Again.wav");
  // No item is clicked, so the 3 and WAVE that replace the zeros come from the settings the first
  // dialog left.
  ASSERT_TRUE(Save(&bits, &type, &file, &replacing));
  EXPECT_EQ(bits, 3u);
  EXPECT_EQ(type, OSType('WAVE'));
  // valid ones become the settings
  bits = 5;
  type = 'AIFF';
  TBTest::Nav().SaveAs(mFolder, "Float.aif");
  ASSERT_TRUE(Save(&bits, &type, &file, &replacing));
  // Nothing was clicked here either: the proposals passed in have themselves become the settings.
  EXPECT_EQ(gBitsPerSampleCode, 5);
  EXPECT_EQ(gFileType, OSType('AIFF'));
}

TEST_F(FactoryGUITest, ASaveOverAnExistingFileGivesItsReferenceAndTheReplacingFlag) {
  const std::string existing = mFolder + "/Old.aif";
  SandboxHome::WriteFile(existing, "old");
  CFileDescriptor file;
  unsigned char replacing = 0;
  UInt32 bits = 1;
  UInt32 type = 'AIFF';
  // The last argument makes the scripted user agree to replace the file.
  TBTest::Nav().SaveAs(mFolder, "Old.aif", true);
  ASSERT_TRUE(Save(&bits, &type, &file, &replacing));
  EXPECT_EQ(replacing, 1);
  // Since the file exists it can be referred to directly, in contrast to a new name, which has
  // only a parent folder.
  ASSERT_TRUE(file.HasFSRef());
  EXPECT_EQ(PathOfRef(file.GetFSRef()), existing);
  EXPECT_TRUE(file.HasFSSpec());
  // The dialog only names the file; its contents must survive until something is really written.
  EXPECT_EQ(SandboxHome::ReadFile(existing), "old");

  // a cancel changes nothing it was given
  bits = 4;
  TBTest::Nav().Cancel();
  // After a cancel the caller's variable still holds the 4 it was given.
  EXPECT_FALSE(Save(&bits, &type, &file, &replacing));
  EXPECT_EQ(bits, 4u);
  // nor does a null argument ask
  EXPECT_FALSE(mGUI->DesignateNewAudioFileToSave(nullptr, nullptr, &replacing, &bits, &type));
  // Two dialogs were run, the save and the cancelled one. The call with null arguments failed
  // before opening a third.
  EXPECT_EQ(TBTest::NavLog().size(), 2u);
}

// The texts of the dialogs: from the string lists, in English when the lists lack them.
struct DialogTexts {
  const char* name;
  // True expects the texts of the string lists; false takes the lists away and expects the English
  // ones.
  bool lists;
};

void PrintTo(const DialogTexts& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class FactoryGUITextsTest : public FactoryGUITest, public ::testing::WithParamInterface<DialogTexts> {};

TEST_P(FactoryGUITextsTest, TitlesAndButtons) {
  // Gives the text a dialog should show in this run, so that the checks below are the same for
  // both rows.
  auto text = [&](SInt16 inList, SInt16 inIndex, const char* inEnglish) {
    return GetParam().lists ? ListText(inList, inIndex) : std::string(inEnglish);
  };
  // The two open dialogs share one English text but have separate list items, 5 and 7, so their
  // titles may differ when the lists are there.
  const std::string save = text(6000, 6, "Save Audio File As"), open = text(6000, 5, "Open Audio File"),
                    classic = text(6000, 7, "Open Audio File"), saveButton = text(1002, 11, "Save"),
                    openButton = text(1002, 14, "Open"), cancel = text(1002, 2, "Cancel");
  if (!GetParam().lists) {
    const std::string empty = Path("no-lists");
    std::filesystem::create_directory(empty);
    // An empty directory as the resource directory leaves no string lists to read, which forces
    // the dialogs onto their English texts.
    ResourcesTesting::SetAppResourceDir(empty);
  }
  SandboxHome::WriteFile(mFolder + "/a.aif", "");
  CFileDescriptor file;
  unsigned char replacing = 0;
  UInt32 bits = 2, type = 'AIFF';
  TBTest::Nav().Cancel();
  // The result is ignored: the dialog is cancelled, and only the texts it logged matter.
  Save(&bits, &type, &file, &replacing, "Proposed.aif");
  LArray files(sizeof(FSSpec));
  // An unusual value, so that it is plain the call leaves the flag as it was.
  UInt8 flag = 7;
  TBTest::Nav().Open({mFolder + "/a.aif"});
  EXPECT_TRUE(mGUI->DesignateNewFileToLoad(&files, 0, flag));
  EXPECT_EQ(flag, 7);
  Str255 prompt;
  CStrUtilities::C2PStrCpy("Choose a file to compare", prompt, 255);
  TBTest::Nav().Open({mFolder + "/a.aif"});
  // The caller's prompt appears as the message of the dialog and does not replace its title.
  EXPECT_TRUE(mGUI->ChooseExistingAudioFile2(prompt, &files, 0));

  const std::vector<TBTest::NavEntry>& log = TBTest::NavLog();
  // Fatal on purpose, since the entries are indexed below in the order the three dialogs were
  // opened.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].title, save);
  EXPECT_EQ(log[0].actionLabel, saveButton);
  EXPECT_EQ(log[0].cancelLabel, cancel);
  EXPECT_EQ(log[0].saveName, "Proposed.aif");
  EXPECT_EQ(log[0].clientName, "Tessaphon");
  EXPECT_EQ(log[1].title, open);
  EXPECT_EQ(log[1].actionLabel, openButton);
  EXPECT_EQ(log[1].cancelLabel, cancel);
  EXPECT_EQ(log[2].title, classic);
  EXPECT_EQ(log[2].actionLabel, openButton);
  EXPECT_EQ(log[2].message, "Choose a file to compare");
}

INSTANTIATE_TEST_SUITE_P(Lists, FactoryGUITextsTest,
                         ::testing::Values(DialogTexts{"FromTheLists", true}, DialogTexts{"EnglishWithoutThem", false}),
                         [](const ::testing::TestParamInfo<DialogTexts>& inInfo) { return CaseName(inInfo.param.name); });

// --- The open dialogs --------------------------------------------------------------------------------

TEST_F(FactoryGUITest, TheOpenDialogsShowFoldersAndTheFilesTheFactoryOpens) {
  // The name d.AIFF.bak checks that a known extension in the middle of a name does not count; only
  // a.aif and b.wav of these five are to be shown.
  for (const char* name : {"a.aif", "b.wav", "song.mp3", "notes.txt", "d.AIFF.bak"}) SandboxHome::WriteFile(mFolder + "/" + name, "");
  NewSoundDesignerFile(mFolder, "c.sd2", Zeros(4));
  std::filesystem::create_directory(mFolder + "/sub");
  // The folder is listed along with the files, so the user can go into it.
  const std::vector<std::string> shown = {"a.aif", "b.wav", "c.sd2", "sub"};
  LArray files(sizeof(FSSpec));
  UInt8 flag = 0;
  TBTest::Nav().Open({mFolder + "/b.wav"});
  ASSERT_TRUE(mGUI->DesignateNewFileToLoad(&files, 0, flag));
  EXPECT_EQ(TBTest::NavVisibleItems(), shown);
  // The array holds FSSpec records by value, one for each chosen file, and its items are numbered
  // from 1.
  ASSERT_EQ(files.GetCount(), 1u);
  FSSpec spec;
  ASSERT_TRUE(files.FetchItemAt(1, &spec));
  FSRef ref;
  ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
  EXPECT_EQ(PathOfRef(ref), mFolder + "/b.wav");

  // several when allowed, the array emptied first; a cancel leaves it empty
  TBTest::Nav().Open({mFolder + "/a.aif", mFolder + "/c.sd2"});
  ASSERT_TRUE(mGUI->ChooseExistingAudioFile2(nullptr, &files, 1));
  EXPECT_EQ(TBTest::NavVisibleItems(), shown);
  // Two, not three: the file of the first dialog was removed before the new ones were added.
  EXPECT_EQ(files.GetCount(), 2u);
  TBTest::Nav().Cancel();
  EXPECT_FALSE(mGUI->DesignateNewFileToLoad(&files, 1, flag));
  // The array is emptied even though the dialog is cancelled, so a caller cannot count on its
  // earlier contents after a failure.
  EXPECT_EQ(files.GetCount(), 0u);
}

TEST_F(FactoryGUITest, TheFilterTakesFileReferencesAndSpecsAndHidesTheRest) {
  NavFileOrFolderInfo file{};
  file.isFolder = false;
  NavFileOrFolderInfo folder{};
  folder.isFolder = true;
  AEDesc ref;
  AEInitializeDesc(&ref);
  // mRef is the fixture's own audio file, a name the filter should accept. It is offered once as
  // an FSRef and once as an FSSpec.
  ASSERT_EQ(AECreateDesc(typeFSRef, &mRef, sizeof mRef, &ref), noErr);
  FSSpec spec;
  ASSERT_EQ(FSGetCatalogInfo(&mRef, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
  AEDesc specDesc;
  AEInitializeDesc(&specDesc);
  ASSERT_EQ(AECreateDesc(typeFSS, &spec, sizeof spec, &specDesc), noErr);
  AEDesc other;
  AEInitializeDesc(&other);
  // A descriptor that holds neither kind of file reference, to see what the filter does with an
  // object it cannot identify.
  const SInt32 number = 1;
  ASSERT_EQ(AECreateDesc('long', &number, sizeof number, &other), noErr);
  EXPECT_TRUE(GUI::NavObjectFilter(&ref, &file, nullptr, kNavFilteringBrowserList));
  EXPECT_TRUE(GUI::NavObjectFilter(&specDesc, &file, nullptr, kNavFilteringBrowserList));
  // A file that cannot be identified is hidden, while the next line shows that a folder appears
  // whatever its descriptor holds.
  EXPECT_FALSE(GUI::NavObjectFilter(&other, &file, nullptr, kNavFilteringBrowserList));
  EXPECT_TRUE(GUI::NavObjectFilter(&other, &folder, nullptr, kNavFilteringBrowserList));
  // A null descriptor or null information hides the object, and the null descriptor does so even
  // for a folder.
  EXPECT_FALSE(GUI::NavObjectFilter(nullptr, &folder, nullptr, kNavFilteringBrowserList));
  EXPECT_FALSE(GUI::NavObjectFilter(&ref, nullptr, nullptr, kNavFilteringBrowserList));
  // AECreateDesc allocates a copy of the data, so each of the three descriptors has to be disposed
  // of.
  AEDisposeDesc(&ref);
  AEDisposeDesc(&specDesc);
  AEDisposeDesc(&other);
}

// The preview player of an open dialog lives while the dialog runs.
int sLivePlayers = 0;
// Counts players ever made, beside those alive. The hooks below are lambdas without captures, so
// they can reach only variables like these.
int sPlayersMade = 0;
// A player that plays nothing and only keeps count: up when constructed, down when destroyed. The
// virtual destructor of its base lets the count fall when it is deleted through a base pointer.
struct CountedPlayer : GUI::PreviewPlayer {
  CountedPlayer() { ++sLivePlayers; }
  ~CountedPlayer() override { --sLivePlayers; }
  SInt16 DoStartPlay(FSRef*) override { return noErr; }
  SInt16 DoStopPlay() override { return noErr; }
};

TEST_F(FactoryGUITest, ThePreviewPlayerLivesWhileTheOpenDialogRuns) {
  sLivePlayers = sPlayersMade = 0;
  // Starting from the defaults changes one hook and leaves the others as they are.
  GUI::Hooks hooks = GUI::DefaultHooks();
  hooks.newPreviewPlayer = [](GUI::PreviewPlayer** outPlayer) -> SInt16 {
    ++sPlayersMade;
    *outPlayer = new CountedPlayer;
    return noErr;
  };
  GUI::SetHooks(hooks);
  SandboxHome::WriteFile(mFolder + "/a.aif", "");
  LArray files(sizeof(FSSpec));
  UInt8 flag = 0;
  TBTest::Nav().Open({mFolder + "/a.aif"});
  EXPECT_TRUE(mGUI->DesignateNewFileToLoad(&files, 0, flag));
  EXPECT_EQ(sPlayersMade, 1);
  // One made and none alive means that the dialog code destroyed the player the hook handed over;
  // the hook keeps no claim to it. The pointer to it must be cleared too.
  EXPECT_EQ(sLivePlayers, 0);
  EXPECT_EQ(mGUI->GetPreviewPlayer(), nullptr);
  // a player that cannot be made fails the dialog before it is shown
  hooks.newPreviewPlayer = [](GUI::PreviewPlayer**) -> SInt16 { return memFullErr; };
  GUI::SetHooks(hooks);
  EXPECT_FALSE(mGUI->DesignateNewFileToLoad(&files, 0, flag));
  // Still the one entry of the first dialog, so the failure came before the second was shown.
  EXPECT_EQ(TBTest::NavLog().size(), 1u);
}

// --- A new file -------------------------------------------------------------------------------------

struct FormatAsked {
  // Which format dialog was asked for, and whether the scripted user accepts it.
  std::string window;
  bool accept = true;
};
// Global because AskFormat is a plain function without a context argument; the fixture resets it
// before each test.
FormatAsked sFormatAsked;

// Takes the place of the format dialog through a hook. It notes the window name before it may
// refuse, so a refused dialog can be checked too, and a refusal leaves the four values untouched.
bool AskFormat(CFStringRef inWindow, UInt32* ioType, UInt32* ioRate, UInt32* ioBits, UInt32* ioStereoMono) {
  sFormatAsked.window = UTF8(inWindow);
  if (!sFormatAsked.accept) return false;
  *ioType = 'WAVE';
  *ioRate = 96000;
  *ioBits = 3;
  *ioStereoMono = 1;
  return true;
}

class FactoryGUINewFileTest : public FactoryGUITest {
protected:
  void SetUp() override {
    // The base set-up puts the default hooks back, so it has to run before the format hook is
    // installed. The base tear-down removes the hook again.
    FactoryGUITest::SetUp();
    sFormatAsked = FormatAsked();
    GUI::Hooks hooks = GUI::DefaultHooks();
    hooks.getNewFilePrms = AskFormat;
    GUI::SetHooks(hooks);
  }
  // Each call starts again from AIFF, 44100, 16 bits and 2, values that all differ from those
  // AskFormat gives, so its answers can be recognised. The layout argument picks which of two
  // format dialogs is asked for.
  bool Choose(FSSpec* outFile, UInt8 inFirstLayout = 1) {
    mType = 'AIFF', mRate = 44100, mBits = 2, mStereoMono = 2;
    Str255 name;
    CStrUtilities::C2PStrCpy("Untitled.wav", name, 255);
    return mGUI->ChooseToGetNewAudioFile(outFile, &mType, &mRate, &mBits, &mStereoMono, inFirstLayout, name);
  }
  UInt32 mType = 0, mRate = 0, mBits = 0, mStereoMono = 0;
};

TEST_F(FactoryGUINewFileTest, ANewNameIsChosenAfterTheFormat) {
  FSSpec spec{};
  TBTest::Nav().SaveAs(mFolder, "Fresh.wav");
  ASSERT_TRUE(Choose(&spec));
  EXPECT_EQ(sFormatAsked.window, "CXNewFileFormatDLG");
  // What the format dialog chose has to reach the caller, not the values passed in.
  EXPECT_EQ(mType, OSType('WAVE'));
  EXPECT_EQ(mRate, 96000u);
  EXPECT_EQ(mBits, 3u);
  EXPECT_EQ(mStereoMono, 1u);
  // The name passed by the caller is only the proposal; the one typed by the user is what ends up
  // in the record.
  EXPECT_EQ(TBTest::NavLog().back().saveName, "Untitled.wav");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]), "Fresh.wav");
  const FSSpec folder = SpecOf(mFolder);
  FSCatalogInfo info{};
  const FSRef folderRef = RefOf(mFolder);
  ASSERT_EQ(FSGetCatalogInfo(&folderRef, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
  // EXPECT_EQ takes its arguments by reference, which cannot be bound to a field of a packed
  // record, so the fields are copied first.
  const SInt32 parent = spec.parID;  // the record is packed
  const SInt16 volume = spec.vRefNum, folderVolume = folder.vRefNum;
  // The new file has no reference of its own, so the record is checked by its parts: parID must be
  // the node ID of the folder, and the volume must be the folder's.
  EXPECT_EQ(parent, SInt32(info.nodeID));
  EXPECT_EQ(volume, folderVolume);
  EXPECT_FALSE(SandboxHome::Exists(mFolder + "/Fresh.wav")) << "nothing is made yet";

  // the second layout of the format dialog; a refused format asks nothing more
  sFormatAsked.accept = false;
  EXPECT_FALSE(Choose(&spec, 0));
  EXPECT_EQ(sFormatAsked.window, "CXNewFileFormatDLG2");
  // Only the first call reached the save dialog; the refused format ended the second one before
  // it.
  EXPECT_EQ(TBTest::NavLog().size(), 1u);
  // and without a format dialog no new file can be asked for
  GUI::SetHooks(GUI::DefaultHooks());
  // The default hooks bring no format dialog, so the call fails without asking for a name.
  EXPECT_FALSE(Choose(&spec));
  TBTest::Nav().Cancel();
  // The format dialog is back and accepts, so this time the call gets as far as the queued cancel
  // in the save dialog.
  GUI::SetHooks({nullptr, AskFormat});
  sFormatAsked.accept = true;
  EXPECT_FALSE(Choose(&spec));
}

TEST_F(FactoryGUINewFileTest, ALoadedFileIsNotReplacedAndAnotherIsNotDeleted) {
  CAudioFile* loaded = nullptr;
  // The factory now holds the file, which is the condition for the refusal below. The file is
  // released only after those checks.
  ASSERT_EQ(mFactory->GetAudioFileFromFile(&loaded, &mRef, 0, 1, 1, 1, 0, nullptr), noErr);
  const std::string bytes = SandboxHome::ReadFile(mPath);
  FSSpec spec{};
  TBTest::Alert(1);
  TBTest::Nav().SaveAs(Path(""), "take.wav", true);
  // The user agreed to replace the file, but it is loaded, so an alert explains the refusal and
  // the call fails.
  EXPECT_FALSE(Choose(&spec));
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, ListText(12007, 1));
  EXPECT_NE(TBTest::AlertLog()[0].explanation.find("23489"), std::string::npos);
  // A refusal must leave the loaded file's bytes exactly as they were read before.
  EXPECT_EQ(SandboxHome::ReadFile(mPath), bytes);
  loaded->Release(nullptr);

  // a file the program does not hold stays in place: it is replaced only once the new one is written
  const std::string other = mFolder + "/Other.wav";
  SandboxHome::WriteFile(other, "keep me");
  TBTest::Nav().SaveAs(mFolder, "Other.wav", true);
  // This file is not loaded, so the choice is accepted, and the record returned leads to the
  // existing file.
  ASSERT_TRUE(Choose(&spec));
  FSRef chosen;
  ASSERT_EQ(FSpMakeFSRef(&spec, &chosen), noErr);
  EXPECT_EQ(PathOfRef(chosen), other);
  EXPECT_EQ(SandboxHome::ReadFile(other), "keep me");
  // Still only the alert from the loaded file; replacing one that is not held raises none.
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
}

}  // namespace
}  // namespace tph::test
