// The VST 2 catalogue over folders of the sandbox holding copies of and links to the test plug-ins: the
// scan with its question, its cancel and "Skip", the database on disk byte for byte (the entry saved before
// a probe, versions, touched, deleted and doubled files, a file that cannot be opened), plug-ins that
// crash, hang or end the helper, the lists and their order, the folder trees, the lookups, and instances
// with their opening mark.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "Effects/Hosting/VSTPlugInDatabase.h"
#include "Files/Resources/Resources.h"
#include "HostingTestSupport.h"
#include "PlugInFoldersTestSupport.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "Support/CaseName.h"
#include "Support/FilesTestSupport.h"
#include "System/ByteOrder.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

namespace fs = std::filesystem;
using namespace platform::byteorder;

// Keeps the list's order, so a comparison with an expected vector checks the sorting as well as
// the content.
std::vector<std::string> Names(const std::vector<VSTPlugInDescription>& inList) {
  std::vector<std::string> names;
  for (const VSTPlugInDescription& d : inList) names.push_back(FromP(d.name));
  return names;
}

// Expected texts are read from the string list itself, so a test pins which message appears and
// not its wording. Items count from 1, as GetIndString does.
std::string ListText(SInt16 inList, SInt16 inItem) {
  Str255 text;
  GetIndString(text, inList, inItem);
  return FromP(text);
}

// A folder's sub-folder and item names, depth first: "Dyn/" for a folder, "Mono" for an item.
void Outline(CPlugInFolder* inFolder, const std::string& inIndent, std::vector<std::string>* ioLines) {
  // A folder's own items come before its sub-folders, and both are counted from 1. The number
  // after "@" is the item's index from 0 in the manager's list: "Mono@1" is the second entry of
  // Effects().
  for (UInt32 n = 1; n <= inFolder->GetNumOfPlugInsInThisFolder(); ++n) {
    CPlugInFolder::PlugInFolderItem item;
    inFolder->GetPlugInItemAt(n, &item);
    ioLines->push_back(inIndent + FromP(item.name) + "@" + std::to_string(item.index));
  }
  // Each level adds two spaces, so nesting can be read off the lines: "Dyn/" holding Mono gives
  // "Dyn/" and then "  Mono@1".
  for (UInt32 n = 1; n <= inFolder->GetNumOfFoldersInThisFolder(); ++n) {
    CPlugInFolder* folder = nullptr;
    inFolder->GetFolderItemAt(n, &folder);
    Str255 name;
    folder->GetPlugInFolderName(name);
    ioLines->push_back(inIndent + FromP(name) + "/");
    Outline(folder, inIndent + "  ", ioLines);
  }
}
// A missing root gives no lines, so it compares unequal to an expected tree and does not crash the
// test.
std::vector<std::string> Outline(CPlugInFolder* inRoot) {
  std::vector<std::string> lines;
  if (inRoot != nullptr) Outline(inRoot, "", &lines);
  return lines;
}

class VSTPlugInManagerTest : public FilesSandbox {
protected:
  // The sandbox must exist before the plug-in folders are pointed into it, and both must be in
  // place before a manager is created. A test that never calls Scan can therefore use Manager() at
  // once.
  void SetUp() override {
    FilesSandbox::SetUp();
    UseSandboxPlugInFolders(Sandbox());
    ASSERT_EQ(CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance(), 0);
  }
  // The flag, the receiver, the folder spec and the testing hooks are static and outlive a test.
  // Without these resets a test that turns the database off or installs a cancelling receiver
  // would change the tests after it. The sandbox goes last, after everything that points into it.
  void TearDown() override {
    CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance();
    CVSTPlugInManager::SetUseVST_DBFlag(true);
    CVSTPlugInManager::SetScanStatusReceiver(nullptr);
    CVSTPlugInManager::SetVSTPlugInFolderFSSpec(FSSpec{});
    gSuppFolderFSRef = FSRef{};
    VSTTesting::Reset();
    FilesSandbox::TearDown();
  }

  CVSTPlugInManager* Manager() { return CVSTPlugInManager::GetVSTPlugInManager(); }
  // A new manager, scanned; the question answered with the button given (0: none expected).
  SInt16 Scan(DialogItemIndex inAnswer = 1) {
    // Each scan starts from a fresh manager, so what a second scan knows about the first can only
    // come from the database file.
    EXPECT_EQ(CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance(), 0);
    if (inAnswer != 0) TBTest::Alert(inAnswer);
    // The alert log grows through the whole test, so the count is taken before Initialize and only
    // alerts beyond it are looked at.
    const size_t alerts = TBTest::AlertLog().size();
    const SInt16 result = Manager()->Initialize();
    mQuestions = 0;
    for (size_t n = alerts; n < TBTest::AlertLog().size(); ++n) {
      // Other alerts may come during a scan, such as the notice about a plug-in left marked as
      // opening. They are told apart by their text and do not count as questions.
      if (TBTest::AlertLog()[n].message != ListText(12006, 6)) continue;
      ++mQuestions;
      EXPECT_EQ(TBTest::AlertLog()[n].explanation, "") << "a question shows no error number";
    }
    // An answer still queued means the expected question did not come. That fails the test, and
    // the loop after it drains the queue so that the leftover cannot answer an alert of a later
    // scan.
    EXPECT_EQ(TBTest::PendingAnswers(), 0u) << "the question was not asked";
    while (TBTest::PendingAnswers() > 0) TBTest::Alert(0);
    return result;
  }
  // Missing folders on the way are made, and an existing file is replaced. The target is relative
  // to the sandbox, the module is a full path.
  void Copy(const char* inModule, const std::string& inTo) {
    fs::create_directories(fs::path(Path(inTo)).parent_path());
    fs::copy_file(inModule, Path(inTo), fs::copy_options::overwrite_existing);
  }
  std::string Database() { return SandboxHome::ReadFile(Path("support/VSTPlugInDBX")); }
  // Reads what is on disk now and not the manager's own state. A file that does not parse fails
  // the calling test here but still returns the records read so far.
  std::vector<VSTDatabaseRecord> Records() {
    const std::string bytes = Database();
    std::vector<VSTDatabaseRecord> records;
    EXPECT_EQ(VSTReadDatabase(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &records), 0);
    return records;
  }
  // Goes past the manager to plant a state that an earlier run could have left, such as a stale
  // mark or a doubled entry. It takes effect at the next scan, which reads the file anew.
  void WriteDatabase(const std::vector<VSTDatabaseRecord>& inRecords) {
    const std::vector<UInt8> bytes = VSTWriteDatabase(inRecords);
    SandboxHome::WriteFile(Path("support/VSTPlugInDBX"), std::string(bytes.begin(), bytes.end()));
  }
  // A new modification time, 10 s on.
  void Touch(const std::string& inFile) {
    // The step is added to the file's own time and not to the clock, so the new time differs even
    // on a file system that keeps whole seconds.
    fs::last_write_time(Path(inFile), fs::last_write_time(Path(inFile)) + std::chrono::seconds(10));
  }
  // Holds the count of the latest Scan only; it is set back to 0 each time.
  int mQuestions = 0;
};

// Two effects in different folders and one instrument are probed by three spawns. Two near misses,
// a suffix in capitals and a folder with the right suffix, must add neither a spawn nor an entry.
TEST_F(VSTPlugInManagerTest, AScanProbesNewPlugInsOnceListsThemAndASecondScanLoadsNothing) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  Copy(TVST_SYNTH_PATH, "local/Synth.so");
  Copy(TVST_MONO_PATH, "local/Dyn/Mono.so");
  Copy(TVST_GAIN_PATH, "local/Upper.SO");  // not a candidate
  Sandbox().Make("local/Folder.so");       // nor is a folder
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(mQuestions, 1);
  // The spawn count runs through the whole test, so the same 3 after the second scan means that
  // scan started no helper.
  EXPECT_EQ(VSTTesting::SpawnCount(), 3u);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain", "Mono"}));
  EXPECT_EQ(Names(Manager()->Synths()), (std::vector<std::string>{"Synth"}));
  const VSTPlugInDescription& gain = Manager()->Effects()[0];
  EXPECT_EQ(gain.numPrograms, 4);
  EXPECT_EQ(gain.numParams, 3);
  EXPECT_EQ(gain.uniqueID, SInt32('tvs1'));
  EXPECT_EQ(gain.hasEditor, 1);
  EXPECT_EQ(gain.isValid, 1);
  EXPECT_EQ(Manager()->Effects()[1].canMono, 1);
  // The tree leaves out the plug-in folder itself: Gain lies directly in one, so it is at the top,
  // while Mono keeps its folder Dyn. Items of both the user and the local folder share one tree.
  EXPECT_EQ(Outline(Manager()->GetEffxPluginFolder()), (std::vector<std::string>{"Gain@0", "Dyn/", "  Mono@1"}));
  EXPECT_EQ(Outline(Manager()->GetInstPluginFolder()), (std::vector<std::string>{"Synth@0"}));
  EXPECT_EQ(Records().size(), 3u);

  // With 0 no answer is queued, because a scan that finds each file in the database has nothing to
  // ask.
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(mQuestions, 0);
  EXPECT_EQ(VSTTesting::SpawnCount(), 3u);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain", "Mono"}));
  EXPECT_EQ(Names(Manager()->Synths()), (std::vector<std::string>{"Synth"}));
}

// Each round puts one failing module alone in the user folder and scans twice. The first scan must
// spawn once and fail, the second must spawn nothing. The entry has to be on disk before the
// probe, since that is what keeps a plug-in from being tried again if the program itself goes down
// with it.
TEST_F(VSTPlugInManagerTest, PlugInsWhoseProbeFailsAreSavedAsFailedBeforeTheProbeAndNeverProbedAgain) {
  // The helper of this test keeps what the database file held when it was started.
  const std::string helper = Path("tmp/helper.sh");
  // The copy is made before the helper starts, so it shows the file as it was at the spawn. With
  // exec the shell is replaced by the helper, so a crash, a hang or an exit is that of the very
  // process the manager started. The paths come through the environment because the script's text
  // is fixed.
  SandboxHome::WriteFile(helper, "#!/bin/sh\ncp \"$TPH_DATABASE\" \"$TPH_DATABASE_SEEN\"\nexec \"$TPH_HELPER\" \"$@\"\n");
  ::chmod(helper.c_str(), 0755);
  ::setenv("TPH_DATABASE", Path("support/VSTPlugInDBX").c_str(), 1);
  ::setenv("TPH_DATABASE_SEEN", Path("tmp/seen").c_str(), 1);
  ::setenv("TPH_HELPER", TVST_PROBE_HELPER, 1);
  VSTTesting::SetProbeHelper(helper);
  const std::vector<std::pair<const char*, const char*>> failing = {
      {TVST_CRASH_PATH, "Crash"}, {TVST_HANG_PATH, "Hang"}, {TVST_EXIT_PATH, "Exit"}, {TVST_CTOR_PATH, "Ctor"}};
  for (const auto& [module, name] : failing) {
    // The folder is emptied for each round so that a spawn or an entry can only belong to this
    // round's module.
    fs::remove_all(Path("user"));
    Sandbox().Make("user");
    Copy(module, std::string("user/") + name + ".so");
    const UInt32 spawned = VSTTesting::SpawnCount();
    // Only the hanging module gets the short limit, to keep the test quick. The others get a long
    // one, so their failure comes from the module and not from a slow machine.
    VSTTesting::SetProbeTimeout(module == std::string(TVST_HANG_PATH) ? 300 : 20000);
    ASSERT_EQ(Scan(), 0) << name;
    EXPECT_EQ(VSTTesting::SpawnCount(), spawned + 1) << name;
    // All four ways of failing must give the same result code; only the log's timedOut tells the
    // hang apart.
    EXPECT_EQ(VSTTesting::ProbeLog().back().result, -30200) << name;
    EXPECT_TRUE(Manager()->Effects().empty()) << name;
    // on disk before the probe: the file's entry, isValid 0
    const std::string seen = SandboxHome::ReadFile(Path("tmp/seen"));
    std::vector<VSTDatabaseRecord> atProbe;
    ASSERT_EQ(VSTReadDatabase(reinterpret_cast<const UInt8*>(seen.data()), seen.size(), &atProbe), 0) << name;
    // From the second round on, the count of 1 also shows that the entry of the file removed
    // before is no longer in this early save.
    ASSERT_EQ(atProbe.size(), 1u) << name;
    EXPECT_EQ(atProbe[0].path, Path(std::string("user/") + name + ".so"));
    EXPECT_EQ(atProbe[0].description.isValid, 0);
    // the next scan spawns nothing for it and lists nothing
    ASSERT_EQ(Scan(0), 0) << name;
    EXPECT_EQ(VSTTesting::SpawnCount(), spawned + 1) << name;
    EXPECT_TRUE(Manager()->Effects().empty()) << name;
  }
  // One probe is logged per round, so entry 1 is that of the second module in the list, the
  // hanging one.
  EXPECT_TRUE(VSTTesting::ProbeLog()[1].timedOut);
  ::unsetenv("TPH_DATABASE");
  ::unsetenv("TPH_DATABASE_SEEN");
  ::unsetenv("TPH_HELPER");
}

// Four files with two names that differ at most in case. The two modules carry different unique
// IDs, which is how the test can tell entries of equal name apart.
TEST_F(VSTPlugInManagerTest, ListsKeepTheCollationOrderEqualNamesInArrivalOrderAndOneFileInTwoFoldersTwice) {
  Copy(TVST_GAIN_PATH, "user/beta.so");
  Copy(TVST_GAIN_PATH, "user/Alpha.so");
  Copy(TVST_MONO_PATH, "local/beta.so");
  Copy(TVST_GAIN_PATH, "local/alpha.so");
  ASSERT_EQ(Scan(), 0);
  // Case does not separate names: a plain byte order would give "Alpha", "alpha" only by chance
  // and would put capitals first throughout. Equal names stay as they arrived, and the user folder
  // is walked before the local one.
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Alpha", "alpha", "beta", "beta"}));
  // the user folder's beta (gain) arrived first
  EXPECT_EQ(Manager()->Effects()[2].uniqueID, SInt32('tvs1'));
  // The last entry is the local folder's beta, a copy of the mono module.
  EXPECT_EQ(Manager()->Effects()[3].uniqueID, SInt32('tvs3'));
  // a shared unique ID answers the one sorting first
  SInt32 index = -1;
  // Three entries share this ID: Alpha, alpha and the first beta. The answer counts from 1, so 1
  // is Alpha.
  EXPECT_TRUE(Manager()->GetPlugInIndexByUniqueID(0, SInt32('tvs1'), &index));
  EXPECT_EQ(index, 1);
  // A lookup that finds nothing also writes the index: the 1 left by the call before becomes 0.
  EXPECT_FALSE(Manager()->GetPlugInIndexByUniqueID(1, SInt32('tvs1'), &index));
  EXPECT_EQ(index, 0);
}

// Indices into the lists count from 1. Index 0 is accepted and answers the placeholder name with
// result 0; one past the end gives the same name but result 2407.
TEST_F(VSTPlugInManagerTest, LookupsAnswerThePlaceholderAtZeroAndPastTheEnd) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  Copy(TVST_MONO_PATH, "user/Mono.so");
  ASSERT_EQ(Scan(), 0);
  const std::string placeholder = ListText(1002, 3);
  struct Row {
    UInt32 index;
    SInt16 result;
    std::string name;
  };
  // With two plug-ins listed, 1 and 2 are the valid indices and 3 is the first past the end.
  for (const Row& row : {Row{0, 0, placeholder}, Row{1, 0, "Gain"}, Row{2, 0, "Mono"}, Row{3, 2407, placeholder}}) {
    Str255 name;
    EXPECT_EQ(Manager()->GetEffectName(row.index, name), row.result) << row.index;
    EXPECT_EQ(FromP(name), row.name) << row.index;
    // 77 is a value no plug-in here has, so finding it again proves that the call left the output
    // alone where there is no plug-in to answer for.
    SInt32 id = 77;
    EXPECT_EQ(Manager()->GetPlugInUniqueIDByIndex(0, row.index, &id), row.result) << row.index;
    if (row.index == 0 || row.result != 0) {
      EXPECT_EQ(id, 77) << row.index;
    }
    FSSpec file{};
    EXPECT_EQ(Manager()->GetVSTPlugInFSSpec(0, row.index, &file), row.result) << row.index;
  }
  Str255 name;
  // No instrument was copied, so already index 1 lies past the end of that list.
  EXPECT_EQ(Manager()->GetSynthName(1, name), 2407);
  SInt32 id = 0;
  EXPECT_EQ(Manager()->GetPlugInUniqueIDByIndex(0, 2, &id), 0);
  EXPECT_EQ(id, SInt32('tvs3'));
}

// Three plug-ins reach the tree in different ways: one makes a chain of folders, one matches a
// folder already there at a deeper level, and one is a link whose target lies elsewhere.
TEST_F(VSTPlugInManagerTest, TreesFileEachPlugInByItsFoldersFindingDeeperFoldersAndStartOutsidePathsEmpty) {
  Copy(TVST_GAIN_PATH, "user/A/B/C/One.so");
  Copy(TVST_GAIN_PATH, "local/C/Two.so");
  // The link is called Outside, but the plug-in is listed under the name of the file it points to,
  // and it is filed by that file's path.
  fs::create_symlink(TVST_MONO_PATH, Path("app/Outside.so"));
  ASSERT_EQ(Scan(), 0);
  // This order gives the indices seen in the tree below: One is 0, tvst_mono is 1 and Two is 2.
  ASSERT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"One", "tvst_mono", "Two"}));
  const std::vector<std::string> lines = Outline(Manager()->GetEffxPluginFolder());
  // One made A/B/C; Two's folder C is found there, below A/B
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"A/", "  B/", "    C/", "      One@0", "      Two@2"}));
  // the link's target lies outside the folders: its tree starts with a folder of empty name
  EXPECT_EQ(lines[5], "/");
  // The folder lines between the empty-named one and the plug-in are joined without their indent
  // and must spell the target's folder. A target /x/y/m.so would give "/", "  x/" and "    y/",
  // joined to "/x/y/".
  std::string folders = "/";
  // The loop stops before the last line, which is the plug-in itself; how many lines lie between
  // depends on where the test modules were built.
  for (size_t n = 6; n + 1 < lines.size(); ++n) folders += lines[n].substr(lines[n].find_first_not_of(' '));
  EXPECT_EQ(folders, fs::path(TVST_MONO_PATH).parent_path().string() + "/");
  EXPECT_EQ(lines.back().substr(lines.back().find_first_not_of(' ')), "tvst_mono@1");
}

// What is left after the plug-in folder is cut off decides the folders of the tree. The second
// half checks how such a path is then split into folders and a name, and the folders into
// components.
TEST_F(VSTPlugInManagerTest, APathLosesTheLongestPlugInFolderItLiesIn) {
  Sandbox().Make("local/sub");
  Sandbox().Make("localother");
  // One folder lies within the other, so a path in local/sub matches both, and only the longer
  // match gives "A/x.so"; the shorter would give "sub/A/x.so".
  VSTTesting::SetPlugInFolders(VSTFolderDomain::Local, {Path("local"), Path("local/sub")});
  struct Row {
    std::string path, stripped;
  };
  // "localother" begins with the same letters as "local" but is another folder, so a match must
  // end at a slash. The plug-in folder's own path has nothing after it and stays whole.
  for (const Row& row : {Row{Path("local/sub/A/x.so"), "A/x.so"}, Row{Path("local/x.so"), "x.so"},
                         Row{Path("app/Dyn/x.so"), "Dyn/x.so"}, Row{Path("localother/x.so"), Path("localother/x.so")},
                         Row{Path("local"), Path("local")}})
    EXPECT_EQ(Manager()->RemoveVSTFolderFromFullNamePath(row.path), row.stripped) << row.path;
  std::string folders, name;
  // False means there are no folders to file the plug-in under; the name is still filled in. A
  // file directly below the root counts as having none.
  EXPECT_FALSE(CVSTPlugInManager::GetFoldersAndPluginNames("/x.so", &folders, &name));
  EXPECT_EQ(name, "x.so");
  EXPECT_FALSE(CVSTPlugInManager::GetFoldersAndPluginNames("x.so", &folders, &name));
  ASSERT_TRUE(CVSTPlugInManager::GetFoldersAndPluginNames("/a/b/x.so", &folders, &name));
  EXPECT_EQ(folders, "/a/b");
  std::vector<std::string> components;
  // The call takes the first component off the path and returns whether more are left. The last
  // component therefore comes together with false, which is why it is stored before the loop tests
  // the result.
  for (bool more = true; more;) {
    std::string component;
    more = CVSTPlugInManager::GetNextFolderName(&folders, &component);
    components.push_back(component);
  }
  // The slash at the front yields an empty first component, which matches the folder of empty name
  // at the top of the tree for a path outside the plug-in folders.
  EXPECT_EQ(components, (std::vector<std::string>{"", "a", "b"}));
}

TEST_F(VSTPlugInManagerTest, TheDefaultApplicationFolderIsMadeInTheApplicationSupportFolder) {
  // An empty spec counts as not set, so the call below has to find or make the default folder.
  CVSTPlugInManager::SetVSTPlugInFolderFSSpec(FSSpec{});
  EXPECT_FALSE(CVSTPlugInManager::IsVSTPlugInFolderInitialized());
  ASSERT_EQ(CVSTPlugInManager::InitVSTPlugInFolderFSSpec(nullptr), noErr);
  EXPECT_TRUE(CVSTPlugInManager::IsVSTPlugInFolderInitialized());
  FSSpec folder{};
  CVSTPlugInManager::GetVSTPlugInFolderFSSpec(&folder);
  FSRef ref{};
  ASSERT_EQ(FSpMakeFSRef(&folder, &ref), noErr);
  const fs::path path = PathOf(ref);
  EXPECT_EQ(path.filename(), "VstPlugIns");
  // Two levels up, because a folder lies between share and VstPlugIns; its name is not checked
  // here.
  EXPECT_EQ(path.parent_path().parent_path(), fs::path(Path("home/.local/share")));
  // a plug-in there is scanned and filed by the folders below it
  Copy(TVST_GAIN_PATH, (fs::path(path).lexically_relative(Path("")) / "Mine" / "Gain.so").string());
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(Outline(Manager()->GetEffxPluginFolder()), (std::vector<std::string>{"Mine/", "  Gain@0"}));
}

// Instruments normally appear in their own list only. One with audio inputs can process sound too,
// so it is listed among the effects as well.
TEST_F(VSTPlugInManagerTest, AnInstrumentWithInputsIsInBothLists) {
  Copy(TVST_SYNTH_PATH, "user/Synth.so");
  ASSERT_EQ(Scan(), 0);
  EXPECT_TRUE(Manager()->Effects().empty());
  // the database says it has inputs: it is taken as it is stored
  std::vector<VSTDatabaseRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  // The module itself has no inputs; the 2 exists only in the file. Its dates still match, so the
  // scan trusts the entry and does not probe.
  records[0].description.numInputs = 2;
  WriteDatabase(records);
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Synth"}));
  EXPECT_EQ(Names(Manager()->Synths()), (std::vector<std::string>{"Synth"}));
}

// The first scan leaves a database with Gain, and Mono is added so that a scan which ran on would
// ask, probe and change the file.
TEST_F(VSTPlugInManagerTest, ACancelAtTheStartListsNothingAndSavesNothing) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  ASSERT_EQ(Scan(), 0);
  Copy(TVST_MONO_PATH, "user/Mono.so");
  const std::string before = Database();
  // Scan() is not used here because it creates the manager and initialises it in one go, and the
  // cancel has to fall between the two.
  EXPECT_EQ(CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance(), 0);
  CVSTPlugInManager::CancelScan();
  EXPECT_EQ(Manager()->Initialize(), 0);
  EXPECT_TRUE(Manager()->Effects().empty());
  // Both trees exist after a cancelled scan, empty but not null, so callers can walk them without
  // a special case.
  EXPECT_EQ(Manager()->GetEffxPluginFolder()->GetNumOfItemsInFolder(), 0u);
  EXPECT_EQ(Manager()->GetInstPluginFolder()->GetNumOfItemsInFolder(), 0u);
  EXPECT_EQ(Database(), before);
  EXPECT_EQ(VSTTesting::SpawnCount(), 1u);
}

TEST_F(VSTPlugInManagerTest, ACancelDuringAWalkKeepsWhatWasProbedAndNeitherPrunesNorSaves) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  Copy(TVST_MONO_PATH, "local/Mono.so");
  // The receiver is told of a file before its probe ends. Its expectation names Gain.so, so a call
  // for Mono.so would fail the test and show that the walk had gone on.
  CVSTPlugInManager::SetScanStatusReceiver([](ConstStr255Param inText) {
    EXPECT_EQ(FromP(inText), ListText(6002, 2) + "Gain.so");
    CVSTPlugInManager::CancelScan();
  });
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  EXPECT_EQ(VSTTesting::SpawnCount(), 1u);
  // on disk Gain's description, saved when its probe answered, and nothing of Mono
  const std::vector<VSTDatabaseRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].description.isValid, 1);
  // the next scan lists Gain without probing it, and probes Mono
  CVSTPlugInManager::SetScanStatusReceiver(nullptr);
  // Mono was not reached and has no entry, so it is still new and the question comes again.
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain", "Mono"}));
  EXPECT_EQ(VSTTesting::SpawnCount(), 2u);
}

// A cancel that nobody consumed could stay pending and empty the next scan's lists. The second
// scan must list Gain in full, from the database and without a spawn.
TEST_F(VSTPlugInManagerTest, ACancelDuringTheLastProbeEndsWithItsScanAndTheNextScanRunsWhole) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  // the cancel comes with the last file's line: no item of the walk is left to see it
  CVSTPlugInManager::SetScanStatusReceiver([](ConstStr255Param) { CVSTPlugInManager::CancelScan(); });
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  CVSTPlugInManager::SetScanStatusReceiver(nullptr);
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  EXPECT_EQ(VSTTesting::SpawnCount(), 1u);
}

// Skip leaves the known plug-ins usable and the unknown ones out. They are not saved as failed
// either, or the next scan would have nothing to ask about.
TEST_F(VSTPlugInManagerTest, SkipProbesNothingNewSavesNothingAndAsksAgainNextTime) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  ASSERT_EQ(Scan(), 0);
  Copy(TVST_MONO_PATH, "user/Mono.so");
  Copy(TVST_SYNTH_PATH, "user/Synth.so");
  const std::string before = Database();
  // Answer 2 is the question's Skip button, 1 lets the probes run.
  ASSERT_EQ(Scan(2), 0);
  EXPECT_EQ(mQuestions, 1);
  EXPECT_EQ(VSTTesting::SpawnCount(), 1u);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  EXPECT_EQ(Database(), before);
  ASSERT_EQ(Scan(1), 0);
  EXPECT_EQ(mQuestions, 1);
  // One spawn from the first scan and two now, for Mono and Synth; Gain is still taken from the
  // database.
  EXPECT_EQ(VSTTesting::SpawnCount(), 3u);
}

TEST_F(VSTPlugInManagerTest, WithoutTheDatabaseNothingIsAskedAndEveryPlugInIsProbedAtEveryScan) {
  // The flag is static and holds for the managers that Scan creates afterwards; TearDown turns it
  // on again.
  CVSTPlugInManager::SetUseVST_DBFlag(false);
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  ASSERT_EQ(Scan(0), 0);
  ASSERT_EQ(Scan(0), 0);
  // One file probed in each of two scans: without the database nothing is remembered between them.
  EXPECT_EQ(VSTTesting::SpawnCount(), 2u);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  EXPECT_FALSE(fs::exists(Path("support/VSTPlugInDBX")));
}

TEST_F(VSTPlugInManagerTest, ANewDatabaseIsTheEmptyHeaderAndOtherVersionsReadEmptyAndAreRewritten) {
  ASSERT_EQ(Manager()->VST_DBInitializeFile(), 0);
  // Twelve bytes: the tag "vsDB", the version 1.53 as a big-endian float at offset 4, and four
  // zero bytes.
  EXPECT_EQ(Text(Database()), Hex("76 73 44 42 3F C3 D7 0A 00 00 00 00"));
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  ASSERT_EQ(Scan(), 0);
  const std::vector<VSTDatabaseRecord> good = Records();
  // One step below and one above the current version. Both are refused, so only an exact match is
  // read; each scan then writes the file back as 1.53, which the next round changes again.
  for (const float version : {1.52f, 1.54f}) {
    std::string bytes = Database();
    StoreBEFloat32(bytes.data() + 4, version);
    SandboxHome::WriteFile(Path("support/VSTPlugInDBX"), bytes);
    ASSERT_EQ(Scan(), 0) << version;  // read as empty: the plug-in is new again
    EXPECT_EQ(LoadBEFloat32(Database().data() + 4), 1.53f);
    EXPECT_EQ(Records().size(), 1u);
  }
  // One probe for the first scan and one for each foreign version.
  EXPECT_EQ(VSTTesting::SpawnCount(), 3u);
  // the preferences' reset empties the file; the next scan probes again
  ASSERT_EQ(CVSTPlugInManager::ResetPlugInDataBase(), 0);
  EXPECT_EQ(Text(Database()), Hex("76 73 44 42 3F C3 D7 0A 00 00 00 00"));
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(VSTTesting::SpawnCount(), 4u);
  // The reset works through the manager, so without one it reports a missing object.
  CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance();
  EXPECT_EQ(CVSTPlugInManager::ResetPlugInDataBase(), kResultMissingObject);
}

TEST_F(VSTPlugInManagerTest, ATouchedPlugInIsProbedAgainAndLeavesOneEntryADeletedOneIsDropped) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  Copy(TVST_MONO_PATH, "user/Mono.so");
  ASSERT_EQ(Scan(), 0);
  Touch("user/Gain.so");
  fs::remove(Path("user/Mono.so"));
  ASSERT_EQ(Scan(), 0);
  // Two probes at first, then one more for the touched Gain. Its entry with the old date must not
  // stay beside the new one, or the file would grow with each update.
  EXPECT_EQ(VSTTesting::SpawnCount(), 3u);
  const std::vector<VSTDatabaseRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].path, Path("user/Gain.so"));
  EXPECT_EQ(records[0].description.isValid, 1);
}

TEST_F(VSTPlugInManagerTest, OfTwoEntriesForOneFileAndItsDatesTheFirstIsUsed) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  ASSERT_EQ(Scan(), 0);
  std::vector<VSTDatabaseRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  // Both entries have the same path and dates, so either would fit the file. The IDs 1111 and 2222
  // exist in no module and show which entry was taken, and that nothing was probed.
  records.push_back(records[0]);
  records[0].description.uniqueID = 1111;
  records[1].description.uniqueID = 2222;
  WriteDatabase(records);
  ASSERT_EQ(Scan(0), 0);
  ASSERT_EQ(Manager()->Effects().size(), 1u);
  EXPECT_EQ(Manager()->Effects()[0].uniqueID, 1111);
  EXPECT_EQ(Records().size(), 1u) << "the entry not met is dropped";
}

TEST_F(VSTPlugInManagerTest, ADatabaseThatCannotBeOpenedGivesAScanWithoutOne) {
  Sandbox().Make("support/VSTPlugInDBX");  // a folder where the file would be
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  // The question is asked even when there is no file to save to, and the plug-ins are still probed
  // and listed. The next scan has nothing to go by and probes again, hence two spawns.
  ASSERT_EQ(Scan(), 0);
  EXPECT_FALSE(Manager()->HasDatabaseFile());
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(VSTTesting::SpawnCount(), 2u);
  // a damaged one reads as far as it holds
  fs::remove(Path("support/VSTPlugInDBX"));
  // Tag and version are right, but FF bytes stand where an empty database has zeros, and no entry
  // follows. Reading must stop at the end of the data, and the scan then writes a sound file with
  // Gain's entry.
  SandboxHome::WriteFile(Path("support/VSTPlugInDBX"), std::string("vsDB\x3F\xC3\xD7\x0A\xFF\xFF\xFF\xFF", 12));
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(VSTPlugInManagerTest, InstancesAreMarkedWhileOpeningRegisteredWithThePollerAndFailuresAlert) {
  // Instances register with the poller when they are created, so it has to exist before the first
  // one. It is static like the manager, but TearDown does not dispose of it; the test does that
  // itself.
  ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  // A working plug-in at the time of the scan, so it is listed; its file is replaced further down.
  Copy(TVST_MONO_PATH, "user/Broken.so");
  ASSERT_EQ(Scan(), 0);
  ASSERT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Broken", "Gain"}));
  const UInt32 receivers = CTimePoller::GetTimePoller()->CountReceivers(false);
  CVSTPlugIn* instance = Manager()->CreateVSTPlugInInstance(0, 2, 48000.0f);
  ASSERT_NE(instance, nullptr);
  // One receiver more for the open instance, and back to the earlier count once it is disposed of.
  // One left behind would be called for an object that is gone.
  EXPECT_EQ(CTimePoller::GetTimePoller()->CountReceivers(false), receivers + 1);
  EXPECT_EQ(Records()[1].description.isValid, 1) << "the mark is cleared when the open returns";
  // Takes the address of the pointer, so the caller's variable is nil afterwards and cannot be
  // used by mistake.
  EXPECT_EQ(Manager()->DisposeVSTPlugInInstance(&instance), 0);
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(CTimePoller::GetTimePoller()->CountReceivers(false), receivers);
  // Two plug-ins are listed, so 3 lies past the end, and 0 is the placeholder, which has no file
  // to open.
  EXPECT_EQ(Manager()->CreateVSTPlugInInstance(0, 3, 48000.0f), nullptr);
  EXPECT_EQ(Manager()->CreateVSTPlugInInstance(0, 0, 48000.0f), nullptr);

  // the file is no plug-in any more: the load's own alert, nil
  fs::copy_file(TVST_NOT_ELF_PATH, Path("user/Broken.so"), fs::copy_options::overwrite_existing);
  // No scan follows the replacement, so the list still offers Broken at index 1 and the failure
  // shows only when the file is loaded. It must give a single alert.
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  EXPECT_EQ(Manager()->CreateVSTPlugInInstance(0, 1, 48000.0f), nullptr);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  CTimePoller::DisposeTimePollerStaticInstance();
}

TEST_F(VSTPlugInManagerTest, APlugInLeftWithItsOpeningMarkIsNotOfferedAndTheUserIsToldOnce) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  Copy(TVST_MONO_PATH, "user/Mono.so");
  ASSERT_EQ(Scan(), 0);
  std::vector<VSTDatabaseRecord> records = Records();
  ASSERT_EQ(records.size(), 2u);
  // An entry on disk that still has this mark at the next start means the open never returned.
  records[0].description.isValid = kVSTDescriptionOpening;  // the program went down while it opened
  WriteDatabase(records);
  // This answer is for the notice about Gain. Scan(0) queues none of its own, since both files are
  // known and no question is due.
  TBTest::Alert(1);
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListText(12004, 6));
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Mono"}));
  const size_t alerts = TBTest::AlertLog().size();
  // No answer is queued this time. The first scan must have replaced the mark on disk, or the
  // notice would come at each start.
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts);
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Mono"}));
  EXPECT_EQ(VSTTesting::SpawnCount(), 2u);
}

// Unlike a plug-in that failed while opening, one whose editor failed stays in the list and can be
// instantiated; only its editor is withheld until the file changes.
TEST_F(VSTPlugInManagerTest, APlugInLeftWithItsEditorsOpeningMarkIsOfferedWithoutItsEditorAndTheUserIsToldOnce) {
  ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  ASSERT_EQ(Scan(), 0);
  std::vector<VSTDatabaseRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].description.hasEditor, kVSTHasEditor);
  // marked while the editor opens, cleared when it returns; a file the database does not hold is not marked
  EXPECT_TRUE(Manager()->MarkEditorOpening(Path("user/Gain.so"), true));
  EXPECT_EQ(Records()[0].description.isValid, kVSTDescriptionEditorOpening);
  EXPECT_TRUE(Manager()->MarkEditorOpening(Path("user/Gain.so"), false));
  EXPECT_EQ(Records()[0].description.isValid, kVSTDescriptionValid);
  EXPECT_FALSE(Manager()->MarkEditorOpening(Path("user/Other.so"), true));
  records[0].description.isValid = kVSTDescriptionEditorOpening;  // the program went down in effEditOpen
  WriteDatabase(records);
  TBTest::Alert(1);
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListText(12004, 7));
  EXPECT_EQ(Names(Manager()->Effects()), (std::vector<std::string>{"Gain"}));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].description.isValid, kVSTDescriptionValid);
  // The mark itself is replaced by valid, and the memory of the failure moves to hasEditor. That
  // keeps the plug-in listed and stops the notice from coming again.
  EXPECT_EQ(Records()[0].description.hasEditor, kVSTEditorDisabled);
  CVSTPlugIn* instance = Manager()->CreateVSTPlugInInstance(0, 1, 48000.0f);
  ASSERT_NE(instance, nullptr);
  // The instance learns of the disabled editor from the catalogue's entry; the module itself still
  // has one.
  EXPECT_TRUE(instance->IsEditorDisabled());
  EXPECT_FALSE(instance->HasCustomEditor());
  EXPECT_EQ(Manager()->DisposeVSTPlugInInstance(&instance), 0);
  // told once; a new version of the file is probed again, its editor offered
  const size_t alerts = TBTest::AlertLog().size();
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts);
  Touch("user/Gain.so");
  // The new date makes the file unknown again, so the question is asked, and the fresh probe
  // replaces the disabled state with what the module reports.
  ASSERT_EQ(Scan(), 0);
  EXPECT_EQ(Records()[0].description.hasEditor, kVSTHasEditor);
  CTimePoller::DisposeTimePollerStaticInstance();
}

// Real plug-ins of other makers (scripts/setup.sh installs them; skipped when they are missing): a scan of
// their folder lists every plug-in by its file's stem and writes the database, and a second scan spawns no
// helper.
struct PeerCase {
  const char* name;
  const char* folder;
  const char* prefix;  // of the plug-ins' file names
};
// GoogleTest finds this by its name and prints the case readably where it would otherwise dump the
// struct's bytes.
void PrintTo(const PeerCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTPeerCatalogueTest : public VSTPlugInManagerTest, public testing::WithParamInterface<PeerCase> {};

TEST_P(VSTPeerCatalogueTest, ListsThePlugInsByFileStemAndASecondScanSpawnsNothing) {
  const PeerCase& row = GetParam();
  std::vector<std::string> stems;
  if (fs::is_directory(row.folder))
    for (const auto& entry : fs::directory_iterator(row.folder)) {
      const std::string name = entry.path().filename();
      // rfind with position 0 only looks at the start of the name, so this tests for the prefix.
      if (name.rfind(row.prefix, 0) == 0 && entry.path().extension() == ".so") stems.push_back(entry.path().stem());
    }
  if (stems.empty()) GTEST_SKIP() << "no " << row.prefix << " plug-ins in " << row.folder;
  // Both sides are sorted by plain byte order, because the manager's own order ignores case and
  // the directory's order is arbitrary.
  std::sort(stems.begin(), stems.end());
  // The sandbox's user folder is taken out and the real folder put in as a local one; the database
  // stays in the sandbox.
  VSTTesting::SetPlugInFolders(VSTFolderDomain::User, {});
  VSTTesting::SetPlugInFolders(VSTFolderDomain::Local, {row.folder});
  ASSERT_EQ(Scan(), 0);
  std::vector<std::string> listed = Names(Manager()->Effects());
  // An instrument with inputs is in Effects() already, so only those without are added, or it
  // would count twice.
  for (const VSTPlugInDescription& synth : Manager()->Synths())
    if (synth.numInputs == 0) listed.push_back(FromP(synth.name));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, stems);
  for (const VSTPlugInDescription& d : Manager()->Effects()) EXPECT_NE(d.uniqueID, 0) << FromP(d.name);
  EXPECT_EQ(Records().size(), stems.size());
  const UInt32 spawned = VSTTesting::SpawnCount();
  // The fixture starts with no spawns, so the count is that of the first scan alone: one helper
  // per file, whether or not a question was answered for many.
  EXPECT_EQ(spawned, stems.size());
  ASSERT_EQ(Scan(0), 0);
  EXPECT_EQ(VSTTesting::SpawnCount(), spawned);
  EXPECT_EQ(Manager()->Effects().size() + Manager()->Synths().size(), stems.size());
}

INSTANTIATE_TEST_SUITE_P(Peers, VSTPeerCatalogueTest,
                         testing::Values(PeerCase{"DragonflyReverbs", "/usr/lib/lxvst", "Dragonfly"},
                                         PeerCase{"ZamPlugIns", "/usr/lib/vst", "Za"}),
                         [](const testing::TestParamInfo<PeerCase>& info) { return CaseName(info.param.name); });

// Fixes the byte layout of a stored description, since files written earlier have to stay
// readable. Most numbers have different bytes in each place, so a swapped order or a shifted field
// shows.
TEST(VSTPlugInDescriptionBytes, LieAtTheirOffsetsLittleEndian) {
  VSTPlugInDescription d;
  // The name fields are longer than the text put in them; clearing first gives the unused bytes a
  // known value.
  std::memset(&d, 0, sizeof d);
  // Names are Pascal strings: the first byte is the length, and no zero ends them.
  d.name[0] = 4;
  std::memcpy(d.name + 1, "Gain", 4);
  d.file.vRefNum = -2;
  d.file.parID = 0x01020304;
  d.file.name[0] = 1;
  d.file.name[1] = 'g';
  d.numPrograms = 4;
  d.numParams = 3;
  d.numInputs = 2;
  d.numOutputs = 0x0102;
  // As a number the code is 0x74767331, so it is stored little-endian as 31 73 76 74, the letters
  // backwards.
  d.uniqueID = 'tvs1';
  d.version = -1;
  d.memoryUsed = 0;
  d.canMono = 1;
  d.hasEditor = 1;
  d.isSynth = 1;
  d.isCodeFragment = 0;
  d.isValid = 1;
  d.creationDate = {0x0102, 0x03040506, 0x0708};
  d.modificationDate = {0x1112, 0x13141516, 0x1718};
  UInt8 bytes[kVSTDescriptionSize];
  VSTEncodeDescription(d, bytes);
  auto at = [&](size_t inOffset, size_t inLength) { return ByteString(bytes + inOffset, bytes + inOffset + inLength); };
  EXPECT_EQ(at(0, 5), Hex("04 47 61 69 6E"));
  // The name takes 256 bytes, a length and 255 characters, so the file's spec starts here: -2 as
  // FE FF, the folder ID 0x01020304 as 04 03 02 01, then the length 1 and "g".
  EXPECT_EQ(at(256, 8), Hex("FE FF 04 03 02 01 01 67"));
  // Seven 4-byte numbers from numPrograms to memoryUsed, then four single bytes for canMono,
  // hasEditor, isSynth and isCodeFragment, the last one 0.
  EXPECT_EQ(at(328, 32), Hex("04000000 03000000 02000000 02010000 31737674 FFFFFFFF 00000000 01010100"));
  EXPECT_EQ(at(360, 4), Hex("01000000"));
  // Each date is 8 bytes, split 2, 4 and 2, and each part is swapped by itself: 0x03040506 becomes
  // 06 05 04 03.
  EXPECT_EQ(at(364, 16), Hex("0201 06050403 0807 1211 16151413 1817"));
  VSTPlugInDescription back;
  VSTDecodeDescription(bytes, &back);
  UInt8 again[kVSTDescriptionSize];
  VSTEncodeDescription(back, again);
  // The two encodings are compared and not the structs, whose padding bytes have no defined value.
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
}

// These calls need no manager, so there is no fixture, and the testing hooks are reset by hand
// before and after.
TEST(VSTPlugInDescriptionProbe, AProbeThatFailsBeforeTheNameLeavesUntitledAndClearsTheRest) {
  VSTTesting::Reset();
  VSTTesting::SetProbeHelper(TVST_PROBE_HELPER);
  VSTPlugInDescription d;
  // A pattern that is neither zero nor a plausible value: each field found as 0 afterwards was
  // written by the call and not left over.
  std::memset(&d, 0x5A, sizeof d);
  CVSTMachOPlugIn probe;
  const FSSpec spec = SpecAtPath(TVST_BADMAGIC_PATH);
  EXPECT_EQ(probe.GetPlugInInfo(&spec, &d), -30200);
  EXPECT_EQ(FromP(d.name), "Untitled Plug-in");
  EXPECT_EQ(d.isValid, 0);
  EXPECT_EQ(d.numInputs, 0);
  EXPECT_EQ(d.uniqueID, 0);
  // The two missing arguments are told apart by their codes: no file is a bad value, no place for
  // the answer is a nil pointer.
  EXPECT_EQ(probe.GetPlugInInfo(nullptr, &d), kResultBadValue);
  EXPECT_EQ(probe.GetPlugInInfo(&spec, nullptr), SInt16(err_NilPointer));
  VSTTesting::Reset();
}

}  // namespace
}  // namespace tph::test
