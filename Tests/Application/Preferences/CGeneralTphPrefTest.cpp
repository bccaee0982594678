// The general preference record over the real owners of its settings (the audio file factory's folders
// and flag, the document window's close flag, the strips' linked sliders, the meters' peak hold, the
// overview options, the peak detection): the first start's chunk, the stored values pushed back, the
// commands, a refused folder, and the upgrades of older chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Application/Documents/CXDocWindow.h"
#include "Application/Preferences/CGeneralTphPref.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileOverview.h"
#include "Core/Files/CXFileUtilities.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "Support/CaseName.h"
#include "Support/ProjectTestSupport.h"
#include "System/ByteOrder.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE16;
using platform::byteorder::StoreBE32;
using platform::byteorder::StoreBEFloat32;
using Data = CGeneralTphPref::Data;

// Every owner's setting, read or set at once.
struct Owners {
  // Now() fills this struct by position, so the order of the members must match the order of the
  // getters there. The brace lists in the tests rely on it too: {0, 1, 0, 1, 1, 0, 3} means
  // disposeOnClose 1 and peakCode 3.
  UInt8 delOvrw, disposeOnClose, linkSliders, keepPeak, altivec, fastRebuild;
  SInt16 peakCode;

  static Owners Now() {
    return {CAudioFileFactory::GetDelOvrwFilesOnDispose(),
            CXDocWindow::GetDisposeOnClosingWndFlag(),
            CAudioGeneratorGUI::GetLinkLRSlidersCntrlsFlag(),
            CXVMeterPeakValue::GetKeepValueOnPeak(),
            CAudioFileOverview::GetUseAltivecForGraphicOvrw(),
            CAudioFileOverview::GetUseFastRebuildForGraphicOvrw(),
            CAudioGenerator::GetVMPeakDetectionCodeID()};
  }
  void Set() const {
    CAudioFileFactory::SetDelOvrwFilesOnDispose(delOvrw);
    CXDocWindow::SetDisposeOnClosingWndFlag(disposeOnClose);
    CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(linkSliders);
    CXVMeterPeakValue::SetKeepValueOnPeak(keepPeak);
    // This flag is written straight to its global variable, while Now() reads it back through the
    // getter.
    gUseAltivecForGraphicOvrw = altivec;
    CAudioFileOverview::SetUseFastRebuildForGraphicOvrw(fastRebuild);
    CAudioGenerator::SetVMPeakDetectionCodeID(peakCode);
  }
  // Memberwise equality lets a single EXPECT_EQ compare all seven settings.
  bool operator==(const Owners&) const = default;
};

// The owners keep these settings in static state that outlives a test, so the fixture takes a
// snapshot before each test and puts it back afterwards.
class GeneralTphPrefTest : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    // Taken before the assertion below: a failed ASSERT leaves SetUp at once, but gtest still runs
    // TearDown, which would then push the zeros of an unfilled mSaved into the owners.
    mSaved = Owners::Now();
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
  }
  void TearDown() override {
    mSaved.Set();
    ProjectSandboxTest::TearDown();
  }

  static CFStringRef Name() { return CFSTR("Tessaphon 3.0 Preferences"); }
  std::string File() { return FolderPath(kPreferencesFolderType) + "/Tessaphon 3.0 Preferences"; }
  // The folder is created first because an FSRef stands for an item that exists. The check is an
  // EXPECT, since ASSERT can't be used in a function that returns a value.
  static CAppPrefFSSpec SpecOf(const std::string& inPath) {
    std::filesystem::create_directories(inPath);
    FSRef ref = RefOf(inPath);
    FSSpec spec{};
    EXPECT_EQ(CXFileUtilities::FSRefGetFSSpec(&ref, &spec), noErr);
    return CAppPreference::FromFSSpec(spec);
  }
  // Takes the factory's getter as a parameter, so the tests can read any of its folders in the
  // form the record stores and compare the two directly.
  static CAppPrefFSSpec Factory(SInt16 (*inGetter)(FSSpec*)) {
    FSSpec spec{};
    EXPECT_EQ(inGetter(&spec), noErr);
    return CAppPreference::FromFSSpec(spec);
  }
  // Compares raw bytes, so the whole 64-byte name field has to match, including whatever follows
  // the name's last character.
  static bool Same(const CAppPrefFSSpec& inA, const CAppPrefFSSpec& inB) {
    return std::memcmp(&inA, &inB, sizeof inA) == 0;
  }
  static CGeneralTphPref* General(const CTphPrefManager& inManager) {
    return static_cast<CGeneralTphPref*>(inManager.GetRecord(CTphPrefManager::ERecord::General));
  }

  Owners mSaved{};
};

}  // namespace

// The first manager finds no file and stores what the owners hold. The second one finds that file
// and pushes it, so the same bytes are checked in both directions.
TEST_F(GeneralTphPrefTest, TheFirstStartStoresTheValuesInForceAndTheNextPushesThemBack) {
  const Owners inForce{0, 1, 0, 1, 1, 0, 3};
  inForce.Set();
  {
    CTphPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name()), 0);
  }
  const std::string file = SandboxHome::ReadFile(File());
  // 12 bytes precede the chunk, then come 8 for its tag and length and 4 for its version, so the
  // structure starts at 24. The size is checked first because the reads below go through a bare
  // pointer.
  ASSERT_GE(file.size(), 12u + 8 + 4 + sizeof(Data));
  EXPECT_EQ(file.substr(12, 8), std::string("gnlD\0\0\x08\x8C", 8));  // 2188
  EXPECT_EQ(file.substr(20, 4), std::string("\x40\x46\x66\x66", 4));  // 3.1
  const char* data = file.data() + 24;
  // The folder specs in file order: volume, then parent ID, both big-endian.
  const CAppPrefFSSpec rec = Factory(&CAudioFileFactory::GetRecFolderFSSpec);
  const SInt16 vRefNum = rec.vRefNum;  // copies: the packed fields are not aligned
  const SInt32 parID = rec.parID;
  // Two specs of 2 + 4 + 64 = 70 bytes lie ahead of the recordings folder, hence 140 for its
  // volume, 142 for its parent ID and 146 for its name.
  EXPECT_EQ(static_cast<SInt16>(LoadBE16(data + 140)), vRefNum);
  EXPECT_EQ(static_cast<SInt32>(platform::byteorder::LoadBE32(data + 142)), parID);
  EXPECT_EQ(std::memcmp(data + 146, rec.name, 64), 0);
  // The batch folder's 70-byte spec fills the gap from 220 to 289. After it, 290, 292 and 294
  // carry altivec 1, fastRebuild 0 and peakCode 3 from inForce. One of the two words before the
  // gap is the option code, which collecting sets to 1.
  for (auto [at, value] : {std::pair{210, 0}, {212, 1}, {214, 0}, {216, 1}, {218, 1}, {290, 1}, {292, 0}, {294, 3}})
    EXPECT_EQ(LoadBE16(data + at), value) << "offset " << at;
  // The rest of the structure is stored as zeros: 296 + 1888 = 2184, and the 4 version bytes bring
  // that to the 2188 in the chunk's length field.
  EXPECT_EQ(std::string(data + 296, 1888), std::string(1888, '\0'));

  // The next start pushes what the file holds, also to owners that changed meanwhile.
  Owners{1, 0, 1, 0, 1, 1, 2}.Set();
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  EXPECT_EQ(Owners::Now(), inForce);
  // Loading a chunk of the current version and pushing it leaves the file's bytes as they were.
  EXPECT_EQ(SandboxHome::ReadFile(File()), file);
}

// DoCommand writes into the record alone. The owners hear of a change only through BroadcastData,
// which this test doesn't call, so their snapshot must still match near the end.
TEST_F(GeneralTphPrefTest, CommandsChangeOnlyTheRecord) {
  CGeneralTphPref record;
  const Owners before = Owners::Now();
  const Data* data = record.GetData();
  EXPECT_EQ(data->mLinkLRSlidersCntrlsFlag, 1);
  EXPECT_EQ(data->mGeneralOptionCode, 2);
  EXPECT_EQ(data->mVMPeakDetectionCodeID, 1);
  // A 32-bit value keeps its low 16 bits; the getters answer the low byte.
  struct Row { SInt32 command; const UInt16 Data::*field; };
  for (const Row row : {Row{4025, &Data::mDelOvrwFilesFlag}, Row{4026, &Data::mDisposeDocOnCloseFlag},
                        Row{4027, &Data::mLinkLRSlidersCntrlsFlag}, Row{4029, &Data::mKeepValueForPeakLevelFlag},
                        Row{4030, &Data::mUseAltivecForGraphicOvrw}, Row{4031, &Data::mUseFastRebuildForGraphicOvrw}}) {
    // The halves and bytes of this value differ on purpose: the field must keep 0x0201 and a
    // getter must answer 1, so taking the wrong half or byte would show.
    UInt32 value = 0x12340201;
    EXPECT_EQ(record.DoCommand(row.command, &value), 0);
    EXPECT_EQ(data->*row.field, 0x0201) << row.command;
  }
  EXPECT_EQ(record.GetDelOvrwFilesFlag(), 1);
  EXPECT_EQ(record.GetKeepValueForPeakLevelFlag(), 1);
  UInt32 code = 0xFFFF0005;
  EXPECT_EQ(record.DoCommand(4032, &code), 0);
  EXPECT_EQ(data->mVMPeakDetectionCodeID, 5);
  SInt16 option = 7;  // a 16-bit parameter
  EXPECT_EQ(record.DoCommand(4028, &option), 0);
  EXPECT_EQ(data->mGeneralOptionCode, 7);
  // Null parameters do nothing.
  const Data kept = *data;
  // The range takes in the folder commands as well as the flags and codes. A null parameter
  // answers 0 here, while DoSetRecFileDir called directly with null, further down, answers
  // err_NilPointer.
  for (SInt32 command = 4021; command <= 4032; ++command) EXPECT_EQ(record.DoCommand(command, nullptr), 0);
  EXPECT_EQ(std::memcmp(&kept, data, sizeof kept), 0);
  // A folder command stores the folder, which reads back as the same place.
  FSRef chosen = RefOf((std::filesystem::create_directories(Path("chosen")), Path("chosen")));
  EXPECT_EQ(record.DoCommand(4024, &chosen), 0);
  FSRef back{};
  EXPECT_EQ(record.GetBatchProcFileDirectory(&back), noErr);
  EXPECT_EQ(PathOf(back), Path("chosen"));
  EXPECT_EQ(record.DoSetRecFileDir(nullptr), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(Owners::Now(), before);
  // Collecting always writes 1 into the stored code.
  EXPECT_EQ(record.CollectData(), 0);
  EXPECT_EQ(data->mGeneralOptionCode, 1);
}

// BroadcastData pushes the temporary folder before the recordings folder and the batch folder
// after it. The refusal in the middle therefore leaves the first one set and the last one
// untouched, while the flags and codes are still pushed and the result is still 0.
TEST_F(GeneralTphPrefTest, ARefusedFolderStopsTheFoldersButNotTheFlags) {
  CGeneralTphPref record;
  ASSERT_EQ(record.CollectData(), 0);
  const CAppPrefFSSpec batchBefore = Factory(&CAudioFileFactory::GetBatchProcFolderFSSpec);
  Data* data = record.GetData();
  data->mTempFolderSpec = SpecOf(Path("work/temp"));
  // SpecOf creates this folder so that a spec can be made for it. Its parent is removed only
  // afterwards, which turns a well-formed spec into one the factory refuses.
  data->mRecFolderSpec = SpecOf(Path("work/gone/rec"));
  data->mBatchProcFolderSpec = SpecOf(Path("work/batch"));
  data->mDisposeDocOnCloseFlag = 1;
  data->mVMPeakDetectionCodeID = 4;
  std::filesystem::remove_all(Path("work/gone"));  // the recordings folder's own folder went
  // The log may already hold alerts, so only the growth from this mark counts. One answer is
  // queued for each of the two alerts expected.
  const size_t mark = TBTest::AlertLog().size();
  TBTest::Alert(1);
  TBTest::Alert(1);
  EXPECT_EQ(record.BroadcastData(), 0);
  ASSERT_EQ(TBTest::AlertLog().size(), mark + 2);  // the factory's, then the record's
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 2));
  EXPECT_TRUE(Same(Factory(&CAudioFileFactory::GetTempFolderFSSpec), data->mTempFolderSpec));
  EXPECT_TRUE(Same(Factory(&CAudioFileFactory::GetBatchProcFolderFSSpec), batchBefore));
  EXPECT_TRUE(CXDocWindow::GetDisposeOnClosingWndFlag());
  EXPECT_EQ(CAudioGenerator::GetVMPeakDetectionCodeID(), 4);
}

namespace {

// A true flag means that the chunk is too old to hold the field, so the loaded record must show
// the owner's value instead of the stored one.
struct UpgradeRow {
  const char* name;
  float version;
  bool folders, overview, peakCode;  // taken from their owners
};
// gtest finds this overload by argument lookup and prints the row's name in messages instead of
// the bytes of the struct.
void PrintTo(const UpgradeRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// The rows sit on both sides of each step: folders and overview options are read from the chunk at
// 3.0 but not at 2.5, the peak detection code at 3.1 but not at 3.0.
const UpgradeRow kUpgrades[] = {
    {"version 2.0", 2.0f, true, true, true},
    {"version 2.5", 2.5f, true, true, true},
    {"version 3.0", 3.0f, false, false, true},
    {"version 3.1", 3.1f, false, false, false},
};

class GeneralTphPrefUpgradeTest : public GeneralTphPrefTest, public ::testing::WithParamInterface<UpgradeRow> {};

}  // namespace

TEST_P(GeneralTphPrefUpgradeTest, FieldsNewerThanTheChunkComeFromTheirOwners) {
  const UpgradeRow& row = GetParam();
  // A stored chunk whose every field differs from the owners' values.
  Data stored{};
  stored.mTempFolderSpec = SpecOf(Path("stored/temp"));
  stored.mOvrwFolderSpec = SpecOf(Path("stored/ovrw"));
  stored.mRecFolderSpec = SpecOf(Path("stored/rec"));
  stored.mBatchProcFolderSpec = SpecOf(Path("stored/batch"));
  stored.mUseAltivecForGraphicOvrw = 0;
  stored.mUseFastRebuildForGraphicOvrw = 0;
  stored.mVMPeakDetectionCodeID = 2;
  // The overview flags are 1 here against 0 in the chunk, and the peak code is 3 against 2, so
  // each loaded value tells where it came from.
  const Owners owners{1, 0, 1, 0, 1, 1, 3};
  owners.Set();
  // Read before the manager starts, because loading a chunk with its own folders pushes them into
  // the factory and these values would be gone.
  const CAppPrefFSSpec factoryRec = Factory(&CAudioFileFactory::GetRecFolderFSSpec);
  const CAppPrefFSSpec factoryTemp = Factory(&CAudioFileFactory::GetTempFolderFSSpec);

  CGeneralTphPref image;
  *image.GetData() = stored;
  // The record converts its own structure in place. From here on the image holds file order and is
  // good only for copying its bytes.
  image.SwapDataStructHostToFile();
  // The length 12 is given because the literal contains zero bytes. Its last four are room for the
  // version, written at offset 8 next.
  std::string chunk("gnlD\0\0\x08\x8C\0\0\0\0", 12);
  StoreBEFloat32(chunk.data() + 8, row.version);
  chunk.append(reinterpret_cast<const char*>(image.GetData()), sizeof(Data));
  {  // the first start's file, its general chunk replaced
    CTphPrefManager first;
    ASSERT_EQ(first.Initialize(Name()), 0);
  }
  const std::string file = SandboxHome::ReadFile(File());
  // The new chunk is as long as the one it replaces, 12 + 2184 bytes, so everything from offset
  // 2208 on stays where the manager expects it.
  SandboxHome::WriteFile(File(), file.substr(0, 12) + chunk + file.substr(12 + chunk.size()));

  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const Data* data = General(manager)->GetData();
  EXPECT_EQ(Same(data->mTempFolderSpec, factoryTemp), row.folders);
  EXPECT_EQ(Same(data->mRecFolderSpec, factoryRec), row.folders);
  // An old chunk's batch folder is filled from the factory's recordings folder, not from its batch
  // folder.
  EXPECT_EQ(Same(data->mBatchProcFolderSpec, row.folders ? factoryRec : stored.mBatchProcFolderSpec), true);
  EXPECT_EQ(data->mUseFastRebuildForGraphicOvrw, row.overview ? 1 : 0);
  EXPECT_EQ(data->mUseAltivecForGraphicOvrw, row.overview ? 1 : 0);
  EXPECT_EQ(data->mVMPeakDetectionCodeID, row.peakCode ? 3 : 2);
}

// gtest accepts only letters, digits and underscores in these names, so the rows' names, with
// their spaces and dots, go through CaseName.
INSTANTIATE_TEST_SUITE_P(Chunks, GeneralTphPrefUpgradeTest, ::testing::ValuesIn(kUpgrades),
                         [](const auto& info) { return CaseName(info.param.name); });
