// The audio file factory's working folders: where they are by default, how they are set (with the alerts
// and the folder chooser), the low-disk-space warning, and the folders a user's mistake put in the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AudioFileFactoryFixture.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Files/Folders.h"
#include "Files/Resources/Resources.h"
#include "Support/CaseName.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {
namespace {

// The text an alert of the factory's table shows for a key.
std::string Localized(const char* inKey) {
  // The key is created here, so it is released here, but only after the lookup that uses it.
  CFStringRef key = CFStringCreateWithCString(nullptr, inKey, kCFStringEncodingUTF8);
  std::string text = TakeText(CResourceUtilities::GetStringByID(CFSTR("AudioFileFactory"), key));
  CFRelease(key);
  return text;
}

// Reads item inIndex of a string list as a std::string. A Str255 keeps its length in byte 0 and
// its characters from byte 1, hence the text + 1.
std::string ListText(SInt16 inList, SInt16 inIndex) {
  Str255 text;
  // With a length of zero set beforehand, a lookup that writes nothing yields an empty string
  // instead of whatever was on the stack.
  text[0] = 0;
  GetIndString(text, inList, inIndex);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class FactoryFoldersTest : public AudioFileFactorySandbox {};

TEST_F(FactoryFoldersTest, DefaultFoldersLieInTheSupportBaseAndTheMusicFolder) {
  ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
  EXPECT_EQ(PathOfRef(gTempFolderFSRef), TempFolder());
  EXPECT_EQ(PathOfRef(gOvrwFolderFSRef), OverviewFolder());
  EXPECT_EQ(PathOfRef(gSuppFolderFSRef), SupportFolder());
  EXPECT_EQ(PathOfRef(gRecFolderFSRef), RecordingsFolder());
  // Until one is set, the batch processor shares the folder of the recordings.
  EXPECT_EQ(PathOfRef(gBatchProcFolderFSRef), RecordingsFolder());
  // the folders of the program's own files are its alone; the recordings are the user's documents
  for (const std::string& own : {SupportBase(), TempFolder(), OverviewFolder(), SupportFolder()})
    EXPECT_EQ(Mode(own), 0700u) << own;
  // Only the private mode is ruled out here; the exact permission bits are not pinned down.
  EXPECT_NE(Mode(RecordingsFolder()), 0700u);
  EXPECT_TRUE(TBTest::AlertLog().empty());

  // A volume number of 0 is what the getters give for a folder that start-up could not set, as the
  // failing starts further down show.
  EXPECT_NE(CAudioFileFactory::GetTempFoldervRefNum(), 0);
  EXPECT_NE(CAudioFileFactory::GetOvrwFoldervRefNum(), 0);
  EXPECT_NE(CAudioFileFactory::GetRecFoldervRefNum(), 0);
  FSSpec spec{};
  ASSERT_EQ(CAudioFileFactory::GetTempFolderFSSpec(&spec), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]), "Temporary Files");
  FSRef ref{};
  ASSERT_EQ(CAudioFileFactory::GetBatchProcFolderFSRef(&ref), noErr);
  EXPECT_EQ(PathOfRef(ref), RecordingsFolder());
  // A null destination is refused with an error code.
  EXPECT_EQ(CAudioFileFactory::GetRecFolderFSRef(nullptr), kResultBadValue);
  EXPECT_EQ(CAudioFileFactory::VerifyRdWrPrivilegesAccessToFolders(), noErr);

  // a second start finds them in place
  ::chmod(TempFolder().c_str(), 0750);  // an existing folder is the user's business
  // The mode 0700 belongs to the making of a folder. Start-up run again over an existing one must
  // keep the 0750 set just above, so the mode may not be applied unconditionally.
  ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
  EXPECT_EQ(PathOfRef(gTempFolderFSRef), TempFolder());
  EXPECT_EQ(Mode(TempFolder()), 0750u);
}

TEST_F(FactoryFoldersTest, AFolderGivenToAnInitialiserGoesThroughItsSetter) {
  // Nothing exists at this path yet, so the initialiser can only succeed if the setter behind it
  // makes the folder.
  const FSSpec chosen = SpecOf(Path("mine"));
  EXPECT_EQ(CAudioFileFactory::InitializeTempFolderFSSpec(&chosen), noErr);
  EXPECT_EQ(PathOfRef(gTempFolderFSRef), Path("mine"));
  // the setter's failure is not passed on
  Sandbox().WriteFile(Path("blocker"), "x");
  // The parent of this place is a regular file, so no folder can be made below it.
  const FSSpec blocked = SpecOf(Path("blocker/sub"));
  TBTest::Alert(1);
  // The alert has told the user, and the initialiser still returns noErr. A caller cannot learn
  // from the result whether the folder was taken.
  EXPECT_EQ(CAudioFileFactory::InitializeOvrwFolderFSSpec(&blocked), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
}

// One folder setter with what its tests expect: the global it fills, the texts it shows, and
// whether the folder it makes is private to the program.
struct SetterRow {
  const char* name;
  SInt16 (*setter)(const FSSpec&);
  // Points at the global itself, so a test can see directly whether a call changed the folder or
  // left it.
  FSRef* folder;
  // Index into string list 12007, the warning shown when the folder may not be written.
  SInt16 warningItem;
  // This key and the next are whole English sentences used for the lookup, so they have to match
  // the table letter for letter.
  const char* missingKey;
  const char* refusedKey;
  bool programsOwn;
};
// GoogleTest finds this function by its name and prints the row's name in a failure instead of the
// bytes of the struct.
void PrintTo(const SetterRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// The batch processor's row has the same warning item and texts as the recordings' row. Only the
// folder pointer tells whether the right one of the two globals was set.
const SetterRow kSetters[] = {
    {"temporary", CAudioFileFactory::SetTempFolderFSSpec, &gTempFolderFSRef, 6,
     "Error: It is impossible to assign this folder for Temp files. Please check if it exists on disk.",
     "Error: It is impossible to assign this folder for Temp files.", true},
    {"overview", CAudioFileFactory::SetOvrwFolderFSSpec, &gOvrwFolderFSRef, 7,
     "Error: It is impossible to assign this folder for Overview files. Please check if it exists on disk.",
     "Error: It is impossible to assign this folder for Overviews files.", true},
    {"recordings", CAudioFileFactory::SetRecFolderFSSpec, &gRecFolderFSRef, 8,
     "Error: It is impossible to assign this folder for New Audio files. Please check if it exists on disk.",
     "Error: It is impossible to assign this folder for New Audio files.", false},
    {"batch processor", CAudioFileFactory::SetBatchProcFolderFSSpec, &gBatchProcFolderFSRef, 8,
     "Error: It is impossible to assign this folder for New Audio files. Please check if it exists on disk.",
     "Error: It is impossible to assign this folder for New Audio files.", false},
    {"support", CAudioFileFactory::SetSuppFolderFSSpec, &gSuppFolderFSRef, 13,
     "Error: It is impossible to assign this folder for Support files. Please check if it exists on disk.",
     "Error: It is impossible to assign this folder for Support files.", true},
};

class FactoryFolderSetterTest : public AudioFileFactorySandbox, public ::testing::WithParamInterface<SetterRow> {};

TEST_P(FactoryFolderSetterTest, AMissingFolderIsMade) {
  const SetterRow& row = GetParam();
  // Only the parent is made. The setter adds the last level itself, while a place below a missing
  // parent is refused in the next test.
  Sandbox().Make("work");
  EXPECT_EQ(row.setter(SpecOf(Path("work/new"))), noErr);
  EXPECT_EQ(PathOfRef(*row.folder), Path("work/new"));
  if (row.programsOwn)
    EXPECT_EQ(Mode(Path("work/new")), 0700u);
  else
    EXPECT_NE(Mode(Path("work/new")), 0700u);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_P(FactoryFolderSetterTest, AFolderThatCannotBeMadeShowsTheMissingFolderAlert) {
  const SetterRow& row = GetParam();
  Sandbox().Make("before");
  // A good folder is set first, so that a refused one can be seen to leave the global as it was.
  ASSERT_EQ(row.setter(SpecOf(Path("before"))), noErr);
  Sandbox().WriteFile(Path("file"), "keep");
  Sandbox().Make("elsewhere");
  ::symlink(Path("elsewhere").c_str(), Path("link").c_str());
  // a file, a link in the folder's place, a name no folder may have, a folder below a missing one
  const FSSpec places[] = {SpecOf(Path("file")), SpecOf(Path("link")), SpecIn(Path(""), "a/b"),
                           SpecIn(Path(""), ".."), SpecOf(Path("missing/sub"))};
  for (const FSSpec& place : places) {
    // The answer is queued anew in each round, because each refused place shows its alert and uses
    // one up.
    TBTest::Alert(1);
    EXPECT_EQ(row.setter(place), CAudioFileFactory::kFolderMissingErr)
        << std::string(reinterpret_cast<const char*>(place.name + 1), place.name[0]);
    // This has to be fatal: back() on an empty log would be undefined behaviour.
    ASSERT_FALSE(TBTest::AlertLog().empty());
    EXPECT_EQ(TBTest::AlertLog().back().message, Localized(row.missingKey));
    EXPECT_EQ(PathOfRef(*row.folder), Path("before"));
  }
  // The setter may neither overwrite a file that is in the way nor follow the link and make
  // something in its target.
  EXPECT_EQ(SandboxHome::ReadFile(Path("file")), "keep");
  EXPECT_TRUE(Names(Path("elsewhere")).empty());
}

TEST_P(FactoryFolderSetterTest, AFolderThatMayNotBeWrittenOffersTheChooser) {
  const SetterRow& row = GetParam();
  Sandbox().Make("before");
  Sandbox().Make("locked");
  Sandbox().Make("chosen");
  ASSERT_EQ(row.setter(SpecOf(Path("before"))), noErr);
  // Where a folder cannot be made immutable the refusal cannot be provoked, so the test is
  // skipped, not failed.
  if (!MakeImmutable(Path("locked"))) GTEST_SKIP() << "no immutable folders here";

  // Answer 1 to the warning opens the folder chooser, and the folder picked there is set in place
  // of the locked one. The result is then noErr.
  TBTest::Alert(1);
  TBTest::Nav().Choose(Path("chosen"));
  EXPECT_EQ(row.setter(SpecOf(Path("locked"))), noErr);
  EXPECT_EQ(PathOfRef(*row.folder), Path("chosen"));
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, ListText(12007, row.warningItem));
  EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kChooseFolder);

  // the user gives up: the access-refused alert, and the folder stays
  TBTest::Alert(2);
  TBTest::Alert(1);
  // Answer 2 declines the chooser, and the queued 1 dismisses the refusal that follows. The result
  // is noErr here too, although the folder asked for was not set.
  EXPECT_EQ(row.setter(SpecOf(Path("locked"))), noErr);
  EXPECT_EQ(PathOfRef(*row.folder), Path("chosen"));
  // One alert from the first call and two from the second make three, so the refusal is at index
  // 2.
  ASSERT_EQ(TBTest::AlertLog().size(), 3u);
  EXPECT_EQ(TBTest::AlertLog()[2].message, Localized(row.refusedKey));
  // Still one entry: the chooser was not opened a second time.
  EXPECT_EQ(TBTest::NavLog().size(), 1u);
}

// Test names may hold only letters, digits and underscores, so a row name with a space, such as
// "batch processor", has to go through CaseName.
INSTANTIATE_TEST_SUITE_P(Setters, FactoryFolderSetterTest, ::testing::ValuesIn(kSetters),
                         [](const ::testing::TestParamInfo<SetterRow>& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(FactoryFoldersTest, TheBatchProcessorsOwnSetterOffersNoChooser) {
  const char* missing =
      "Error: It is impossible to assign this folder for New Audio files. Please check if it exists on disk.";
  const char* refused = "Error: It is impossible to assign this folder for New Audio files.";
  Sandbox().Make("before");
  Sandbox().Make("locked");
  Sandbox().WriteFile(Path("file"), "");
  // The setter tested here takes an FSRef, which can be made only for something that exists. That
  // is why the folders and the file are created before their references.
  FSRef before = RefOf(Path("before"));
  ASSERT_EQ(CAudioFileFactory::SetBatchProcFolderFSRef(&before), noErr);
  EXPECT_EQ(PathOfRef(gBatchProcFolderFSRef), Path("before"));

  EXPECT_EQ(CAudioFileFactory::SetBatchProcFolderFSRef(nullptr), kResultBadValue);
  FSRef file = RefOf(Path("file"));
  ::unlink(Path("file").c_str());  // gone by the time it is set
  TBTest::Alert(1);
  EXPECT_EQ(CAudioFileFactory::SetBatchProcFolderFSRef(&file), CAudioFileFactory::kFolderMissingErr);
  EXPECT_EQ(TBTest::AlertLog().back().message, Localized(missing));
  // A condition, not a skip, so that the last check of the test runs on systems without immutable
  // folders as well.
  if (MakeImmutable(Path("locked"))) {
    FSRef locked = RefOf(Path("locked"));
    TBTest::Alert(1);
    // There is a single alert, the refusal itself, with no chooser before it. The call returns
    // noErr and the folder set earlier stays.
    EXPECT_EQ(CAudioFileFactory::SetBatchProcFolderFSRef(&locked), noErr);
    EXPECT_EQ(TBTest::AlertLog().back().message, Localized(refused));
    EXPECT_TRUE(TBTest::NavLog().empty());
  }
  EXPECT_EQ(PathOfRef(gBatchProcFolderFSRef), Path("before"));
}

TEST_F(FactoryFoldersTest, AnUnwritableSupportBaseIsReplacedByTheUsersChoice) {
  // The base is made beforehand so that there is a folder to lock. Start-up must then find it
  // present but not writable.
  Sandbox().Make("home/.local/share/Tessaphon");
  Sandbox().Make("chosen");
  if (!MakeImmutable(SupportBase())) GTEST_SKIP() << "no immutable folders here";
  FSSpec base{};
  TBTest::Alert(1);
  TBTest::Nav().Choose(Path("chosen"));
  // The 6 selects the warning in string list 12007, as the next check shows. Answer 1 leads to the
  // chooser, and its folder comes back through base.
  ASSERT_EQ(CAudioFileFactory::GetApplicationSupportFolder(&base, 6), noErr);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListText(12007, 6));
  FSRef ref;
  ASSERT_EQ(FSpMakeFSRef(&base, &ref), noErr);
  EXPECT_EQ(PathOfRef(ref), Path("chosen"));
  // cancelled: start-up cannot go on
  TBTest::Alert(2);
  // Here the error is passed on, unlike a refused folder in the setters, and the temporary folder
  // stays unset with volume number 0.
  EXPECT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), userCanceledErr);
  EXPECT_EQ(CAudioFileFactory::GetTempFoldervRefNum(), 0);
  // The error constant is wider than the SInt16 result, so the expected value is cut to its low 16
  // bits in the same way.
  EXPECT_EQ(CAudioFileFactory::GetApplicationSupportFolder(nullptr, 6), SInt16(err_NilPointer & 0xFFFF));
}

TEST_F(FactoryFoldersTest, AFileOrALinkInAFoldersPlaceStopsStartUpAndIsLeftAlone) {
  Sandbox().Make("home/.local/share/Tessaphon");
  Sandbox().WriteFile(TempFolder(), "not a folder");
  // A regular file bears the name of the temporary folder, so start-up ends with the
  // duplicate-name error and neither replaces nor empties the file.
  EXPECT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), dupFNErr);
  EXPECT_EQ(CAudioFileFactory::GetTempFoldervRefNum(), 0);
  EXPECT_EQ(SandboxHome::ReadFile(TempFolder()), "not a folder");

  ::unlink(TempFolder().c_str());
  Sandbox().Make("elsewhere");
  ::symlink(Path("elsewhere").c_str(), OverviewFolder().c_str());
  // With the file gone, start-up gets past the temporary folder and stops at the overview folder.
  // A link is refused even though it leads to a real folder.
  EXPECT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), dupFNErr);
  EXPECT_EQ(CAudioFileFactory::GetOvrwFoldervRefNum(), 0);
  struct stat st;
  // lstat describes the link itself; stat would follow it and report the folder behind it.
  ASSERT_EQ(::lstat(OverviewFolder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(Names(Path("elsewhere")).empty());
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

// ---------------------------------------------------------------------------------------------------
// Disk space

class FactoryDiskSpaceTest : public AudioFileFactorySandbox {
protected:
  // The folders are set up after the base fixture, and the volume number is read last, since it is
  // known only once start-up has set the temporary folder.
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
    mVolume = CAudioFileFactory::GetTempFoldervRefNum();
  }
  SInt16 mVolume = 0;
};

TEST_F(FactoryDiskSpaceTest, WarnsWhenAVolumeHasAtMostTheBytesFree) {
  const char* key =
      "WARNING: the free space on the HD volume used by the application for its internal files is critically low. "
      "The next operation may fail for this. Do you wish to continue?";
  // The free space equals the limit exactly, 10485760 bytes, which still counts as low.
  FilesTesting::SetFreeSpace(mVolume, 10485760, 1ull << 40);
  TBTest::Alert(1);
  // Two flags ask about the same volume, yet the user sees one alert. Answer 1 means continue and
  // gives noErr.
  EXPECT_EQ(CAudioFileFactory::DoWarningLowHDSpace(true, true, false, 10485760), noErr);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].kind, kAlertCautionAlert);
  EXPECT_EQ(TBTest::AlertLog()[0].message, Localized(key));
  EXPECT_TRUE(TBTest::AlertLog()[0].present[0] && TBTest::AlertLog()[0].present[1]);
  TBTest::Alert(2);
  // Answer 2 cancels the operation. The third flag alone is enough to raise the alert.
  EXPECT_EQ(CAudioFileFactory::DoWarningLowHDSpace(false, false, true, 10485760), userCanceledErr);
  EXPECT_EQ(TBTest::AlertLog().size(), 2u);

  // one byte more is enough; no volume asked, nothing looked at
  FilesTesting::SetFreeSpace(mVolume, 10485761, 1ull << 40);
  EXPECT_EQ(CAudioFileFactory::DoWarningLowHDSpace(true, true, true, 10485760), noErr);
  FilesTesting::SetFreeSpace(mVolume, 0, 1ull << 40);
  // With no flag set, even a volume with 0 bytes free raises nothing, so the log keeps its two
  // entries.
  EXPECT_EQ(CAudioFileFactory::DoWarningLowHDSpace(false, false, false, 10485760), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), 2u);
}

TEST_F(FactoryDiskSpaceTest, EachFlagAsksTheVolumeOfItsFolder) {
  Sandbox().Make("other");
  // Gives this folder a volume number of its own, so that its free space can differ from that of
  // the other working folders.
  const SInt16 other = FilesTesting::FakeVolume(Path("other"));
  ASSERT_EQ(CAudioFileFactory::SetOvrwFolderFSSpec(SpecOf(Path("other/overviews"))), noErr);
  ASSERT_EQ(CAudioFileFactory::GetOvrwFoldervRefNum(), other);
  FilesTesting::SetFreeSpace(other, 100, 1000);
  FilesTesting::SetFreeSpace(mVolume, 1ull << 30, 1ull << 40);
  // The overview volume has 100 bytes free, below the limit of 1000, but its flag, the first, is
  // off. The other two flags ask the volume with 1 GiB free.
  EXPECT_EQ(CAudioFileFactory::DoWarningLowHDSpace(false, true, true, 1000), noErr);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  TBTest::Alert(1);
  // Now only the overview flag is on, and 100 against 1000 brings the alert.
  EXPECT_EQ(CAudioFileFactory::DoWarningLowHDSpace(true, false, false, 1000), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
}

TEST_F(FactoryDiskSpaceTest, AVolumeWhoseSpaceCannotBeReadCountsAsEnough) {
  // Zero bytes free would bring the alert if the number could be read, so its absence can only
  // come from the failed reading.
  FilesTesting::SetFreeSpace(mVolume, 0, 1ull << 40);
  FilesTesting::Fault fault;
  fault.op = FilesTesting::Op::Statvfs;
  fault.nthCall = 0;
  fault.error = EIO;
  FilesTesting::InjectFault(fault);
  EXPECT_EQ(CAudioFileFactory::DoWarningLowHDSpace(true, true, true, 10485760), noErr);
  // Proves that the injected error was really met; without it the test could pass with the volume
  // never asked.
  EXPECT_GT(FilesTesting::FaultsTriggered(), 0u);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(FactoryFoldersTest, TheOverviewCleanUpSettingDefaultsToOn) {
  // The default has to be read before the setter is called, since the setter replaces it.
  EXPECT_EQ(CAudioFileFactory::GetDelOvrwFilesOnDispose(), 1);
  EXPECT_EQ(CAudioFileFactory::SetDelOvrwFilesOnDispose(0), noErr);
  EXPECT_EQ(CAudioFileFactory::GetDelOvrwFilesOnDispose(), 0);
}

}  // namespace
}  // namespace tph::test
