// The preference manager base on the Preferences folder of a sandboxed home: creating the file, finding
// it again, a file of another version kept as a backup, a null name, and damaged preferences files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Core/Files/CPreferencesFile.h"
#include "Core/Projects/CPrefManager.h"
#include "Core/Projects/CPrefManagerGUI.h"
#include "Files/Folders.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestTraceRecorder.h"

namespace {

using namespace tph::test;

constexpr UInt32 kSignature = 'Tph+';
const NumVersion kVersion{2, 0x10, 0x80, 3};
const NumVersion kOtherVersion{1, 0x00, 0x80, 0};

std::string VersionBytes(const NumVersion& inVersion) {
  return std::string{static_cast<char>(inVersion.majorRev), static_cast<char>(inVersion.minorAndBugRev),
                     static_cast<char>(inVersion.stage), static_cast<char>(inVersion.nonRelRev)};
}

std::string MainChunk(const NumVersion& inVersion) {
  return std::string("main\0\0\0\4", 8) + VersionBytes(inVersion);
}

class PrefManagerTest : public ProjectSandboxTest {
protected:
  std::string PrefsFolder() { return FolderPath(kPreferencesFolderType); }
  std::string PrefsFile(const std::string& inName = "Tessaphon Preferences") { return PrefsFolder() + "/" + inName; }
  CFStringRef Name() { return CFSTR("Tessaphon Preferences"); }
};

}  // namespace

TEST_F(PrefManagerTest, AMissingFileIsCreatedWithItsVersion) {
  CPrefManager manager;
  EXPECT_EQ(manager.GetPreferencesFile(), nullptr);
  ASSERT_EQ(manager.Initialize(Name(), kSignature, kVersion), 0);
  ASSERT_NE(manager.GetPreferencesFile(), nullptr);
  EXPECT_TRUE(manager.GetPreferencesFile()->IsItNewFile());
  // "main", its length 4, the version in its field order: 12 bytes and nothing else.
  EXPECT_EQ(Read(PrefsFile()), MainChunk(kVersion));
  // The code is the type, "PREF" the creator (not the reverse).
  const FileInfo finder = FinderInfoOf(PrefsFile());
  EXPECT_EQ(finder.fileType, kSignature);
  EXPECT_EQ(finder.fileCreator, static_cast<UInt32>('PREF'));
  EXPECT_EQ(Names(PrefsFolder()), std::vector<std::string>{"Tessaphon Preferences"});
}

TEST_F(PrefManagerTest, AnExistingFileIsFoundByItsNameAlone) {
  // Written elsewhere, of another type and creator, holding a record after "main".
  const std::string stored = MainChunk(kVersion) + std::string("recd\0\0\0\2xy", 10);
  SandboxHome::WriteFile(PrefsFile(), stored);
  CPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name(), kSignature, kVersion), 0);
  ASSERT_NE(manager.GetPreferencesFile(), nullptr);
  EXPECT_FALSE(manager.GetPreferencesFile()->IsItNewFile());
  char record[2] = {};
  EXPECT_EQ(manager.GetPreferencesFile()->LoadChunk('recd', record, 2), 0);
  EXPECT_EQ(std::string(record, 2), "xy");
  EXPECT_EQ(Read(PrefsFile()), stored);
}

TEST_F(PrefManagerTest, AFileOfAnotherVersionIsKeptAsABackup) {
  const std::string stored = MainChunk(kOtherVersion) + std::string("recd\0\0\0\2ab", 10);
  SandboxHome::WriteFile(PrefsFile(), stored);
  const size_t mark = TBTest::AlertLog().size();
  TBTest::Alert(1);
  CPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name(), kSignature, kVersion), 0);
  ASSERT_EQ(TBTest::AlertLog().size(), mark + 1);  // the user is told
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12000, 11));
  ASSERT_NE(manager.GetPreferencesFile(), nullptr);
  EXPECT_TRUE(manager.GetPreferencesFile()->IsItNewFile());
  EXPECT_EQ(Read(PrefsFile()), MainChunk(kVersion));
  // The old settings are not lost: they stay beside the new file.
  EXPECT_EQ(Read(PrefsFile("Tessaphon Preferences.old")), stored);
}

TEST_F(PrefManagerTest, ANullNameIsRefused) {
  TraceRecorder trace;
  CPrefManager manager;
  EXPECT_EQ(manager.Initialize(nullptr, kSignature, kVersion), 27728);  // the low 16 bits of "nilP"
  EXPECT_EQ(manager.GetPreferencesFile(), nullptr);
  if (kTraceEnabled) {
    EXPECT_TRUE(trace.Has("CPrefManager::Initialize FAILED", 27728));
  }
  // A failed second call leaves the manager without the file it held; the file stays on disk.
  ASSERT_EQ(manager.Initialize(Name(), kSignature, kVersion), 0);
  EXPECT_EQ(manager.Initialize(nullptr, kSignature, kVersion), 27728);
  EXPECT_EQ(manager.GetPreferencesFile(), nullptr);
  EXPECT_TRUE(Exists(PrefsFile()));
}

TEST_F(PrefManagerTest, DestroyingAManagerDeletesNoFile) {
  {
    CPrefManager never;
  }
  {
    CPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name(), kSignature, kVersion), 0);
  }
  EXPECT_EQ(Read(PrefsFile()), MainChunk(kVersion));
  // The panes' base is a GUI of the manager.
  CPrefManager manager;
  CPrefManagerGUI pane;
  EXPECT_EQ(pane.SetManager(&manager), 0);
  EXPECT_EQ(manager.CountGUIs(), 1u);
}

TEST_F(PrefManagerTest, DamagedPreferencesFilesNeverCrashAndAreNeverLost) {
  const std::string original = MainChunk(kVersion) + std::string("gnrl\0\0\0\6abcdef", 14) +
                               std::string("edit\0\0\0\3xyz\0", 12);
  std::vector<std::string> variants;
  for (size_t n = 0; n < original.size(); ++n) variants.push_back(original.substr(0, n));
  std::mt19937 random(7);
  for (int i = 0; i < 250; ++i) {
    std::string v = original;
    for (int e = 0, edits = 1 + static_cast<int>(random() % 3); e < edits; ++e) {
      const size_t at = random() % v.size();
      if (random() % 3 == 0)
        v.erase(at, 1);
      else
        v[at] = static_cast<char>(random());
    }
    variants.push_back(v);
  }

  TBTest::SetStrict(false);
  for (const std::string& variant : variants) {
    std::filesystem::remove(PrefsFile("Tessaphon Preferences.old"));
    SandboxHome::WriteFile(PrefsFile(), variant);
    CPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name(), kSignature, kVersion), 0);
    CPreferencesFile* file = manager.GetPreferencesFile();
    ASSERT_NE(file, nullptr);
    char buffer[16];
    for (UInt32 type : {static_cast<UInt32>('gnrl'), static_cast<UInt32>('edit'), static_cast<UInt32>('none')})
      file->LoadChunk(type, buffer, sizeof buffer);
    // Either the file was used as it is, or it was replaced and its bytes kept in the backup.
    const std::string now = Read(PrefsFile());
    if (now != variant) {
      EXPECT_EQ(now, MainChunk(kVersion));
      EXPECT_EQ(Read(PrefsFile("Tessaphon Preferences.old")), variant);
    }
  }
  TBTest::SetStrict(true);
}
