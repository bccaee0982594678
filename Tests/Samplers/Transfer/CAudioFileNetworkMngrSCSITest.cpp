// The transfer manager's SCSI and Roland entries: the kinds' dispatch (an Akai line over a stand-in of the
// Akai driver's forms), the SMDI sampler IDs, the probe with and without its alert, the record's address
// by target ID, the Roland models, the SCSI alerts, and the list receives into new files in a folder.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles/AudioFileFactoryFixture.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Files/Resources/Resources.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/Sim/SimRolandSampler.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Sim/SCSISimS760.h"
#include "SCSI/Sim/SCSISimSMDISampler.h"
#include "Samplers/Drivers/CS760Sampler.h"
#include "Samplers/Drivers/CSCSIRxTxPrms.h"
#include "Samplers/Drivers/CSMDISampler.h"
#include "Samplers/Drivers/MemoryAudioFile.h"
#include "Samplers/Drivers/RolandTestSupport.h"
#include "Samplers/Drivers/SMDITestSupport.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"
#include "Samplers/Transfer/CSDSSampleSender.h"
#include "AudioEngine/CAudioSample.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::PathOf;
using tph::test::RefOf;
using tph::test::WriteWAVE16;

// Reads the expected text from the same string list by its item number, so the tests hold no copy
// of the wording. The result is a Pascal string: the length is in byte 0.
std::string ListText(SInt16 inList, SInt16 inItem) {
  Str255 text;
  GetIndString(text, inList, inItem);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A stand-in of the Akai driver's forms: what it was asked, in order.
struct AkaiScript {
  bool there = true;
  // The number of names the sampler reports, and so the highest sample number a receive accepts:
  // with 3, number 3 is fetched and 4 is refused.
  short count = 3;
  SInt16 sendResult = 0;
  // Grows through a whole test, so a test clears it before each step whose calls it compares.
  std::vector<std::string> calls;
};
// Global because the driver objects are made behind the kind table, where a test has no hold on
// them. SetUp resets it, so no test sees the script or calls of another.
AkaiScript gAkai;

// Only the probe overrides a virtual method. The others are reached through the AkaiKind template,
// so their names and parameters have to fit what it calls or the table line does not compile.
class FakeAkai : public CSCSISampler {
public:
  explicit FakeAkai(SCSIInterface* inAddress) : CSCSISampler(inAddress) {}
  bool IsSamplerThere() override {
    gAkai.calls.push_back("probe");
    return gAkai.there;
  }
  SInt16 SetSCSIMIDIMode(UInt8 inFirst, UInt8 inSecond) {
    gAkai.calls.push_back("mode " + std::to_string(inFirst) + " " + std::to_string(inSecond));
    return 0;
  }
  // An entry is a Pascal string in 16 bytes: one of length and up to 15 characters.
  static constexpr UInt32 kNameEntries = 512, kNameEntryBytes = 16;
  SInt16 ListOfSampleNames(unsigned char* outNames, UInt16* outCount) {
    gAkai.calls.push_back("list");
    *outCount = UInt16(gAkai.count);
    // Only the reported entries are written; the rest of the caller's table keeps what it held.
    for (short i = 0; i < gAkai.count; ++i) {
      outNames[size_t(i) * kNameEntryBytes] = 4;
      std::memcpy(&outNames[size_t(i) * kNameEntryBytes + 1], "AKAI", 4);
    }
    return 0;
  }
  // The file and selection are not looked at: the test is about which calls are made and in what
  // order.
  SInt16 ScsiTx(CAudioFile*, CAudioSelection*, UInt32 inNumber, const unsigned char*) {
    gAkai.calls.push_back("send " + std::to_string(inNumber));
    return gAkai.sendResult;
  }
  SInt16 ScsiRx(CAudioFile*, UInt32 inNumber) {
    gAkai.calls.push_back("receive " + std::to_string(inNumber));
    return 0;
  }
};

// Sets up the sandbox, the MIDI and SCSI layers, a signed-in client and a scripted list dialog.
// The buses start without samplers; each test attaches the ones it needs and steers the dialog
// through pick and confirm.
class CAudioFileNetworkMngrSCSITest : public tph::test::AudioFileFactorySandbox {
protected:
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
    ASSERT_TRUE(MIDILayer::ResetForTests());
    SCSILayer::Configure({.sg = false});
    SCSILayer::ResetForTests();
    mClient = CCoreMIDIClient::CreateCoreMIDIClientStaticInstance();
    ASSERT_EQ(mClient->Initialize('Tph+', tph::test::kClientName), noErr);
    ASSERT_EQ(mClient->SignInToMidi(), noErr);
    CMIDIClient::SetCurrentMIDIClient(mClient);
    TBTest::Reset();
    SystemTesting::UseAutoAdvance();
    // Records made after this start with ID 5, which is also where the Attach helpers put their
    // sampler, so a test need not set an ID.
    CSCSIRxTxPrms::SetDefaultScsiID(5);
    // Made before any dialog runs, because the reference handed out as the chosen folder can only
    // be made for one that exists.
    std::filesystem::create_directories(Folder());
    gAkai = {};
    mTable = {KindOf<AkaiKind<FakeAkai>>(kSCSIKindAkai, kSCSIKindAkai)};
    for (const SCSISamplerKind& line : CSCSISamplerKinds::Table()) mTable.push_back(line);
    CSCSISamplerKinds::SetTableForTests(mTable);
    // The function captures this fixture, so TearDown has to put the old one back before the
    // fixture goes.
    mBefore = CAudioFileNetworkMngr::SetListDialog([this](CAudioFileNetworkMngr::ListChoice* ioChoice) {
      ++dialogs;
      // A copy, so a test can look at the list after the receive that owned it has returned.
      listed = *ioChoice->samples;
      // False stands for Cancel and leaves the choice untouched; the receive then answers
      // userCanceledErr.
      if (!confirm) return false;
      ioChoice->chosen = pick;
      ioChoice->folder = RefOf(Folder());
      return true;
    });
  }
  // Takes things down in the reverse direction: first the hooks that point into this fixture, then
  // the simulators, then the layers and the client they worked with.
  void TearDown() override {
    CAudioFileNetworkMngr::SetListDialog(mBefore);
    CSCSISamplerKinds::SetTableForTests({});
    s760.reset();
    smdi.reset();
    roland.reset();
    SCSILayer::ResetForTests();
    // Cleared before the client is disposed of, so the current client never points to one that is
    // gone.
    CMIDIClient::SetCurrentMIDIClient(nullptr);
    CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
    EXPECT_TRUE(MIDILayer::ResetForTests());
    AudioFileFactorySandbox::TearDown();
  }
  std::string Folder() { return Path("received"); }
  std::vector<std::string> Received() { return Names(Folder()); }
  // The test keeps a share of the simulator, so it can store samples, read the trace or detach it
  // while it is on the bus.
  void AttachSMDI(int inTarget = 5) {
    smdi = std::make_shared<SCSISimSMDISampler>();
    SCSISim::Attach(smdi, {.target = inTarget});
  }
  void AttachS760(int inTarget = 5) {
    s760 = std::make_shared<SCSISimS760>();
    SCSISim::Attach(s760, {.target = inTarget});
  }
  // The files named in a list's records.
  static std::vector<std::string> ListedNames(LArray& inList) {
    std::vector<std::string> names;
    // LArray counts its items from 1, so the last index is the count itself.
    for (ArrayIndexT index = 1; index <= ArrayIndexT(inList.GetCount()); ++index) {
      FSSpec spec{};
      inList.FetchItemAt(index, &spec);
      FSRef ref{};
      // Only a file that exists yields a reference. A record of a missing file is left out, so
      // comparing the names also checks that the files are there.
      if (FSpMakeFSRef(&spec, &ref) == noErr) names.push_back(std::filesystem::path(PathOf(ref)).filename());
    }
    return names;
  }
  // Reads a received file back as floats, one value per frame: a stereo file of 100 frames gives
  // 100 values, not 200. The type and sample size are checked on the way, so each caller checks
  // them too.
  std::vector<float> Samples(const std::string& inName, UInt16* outChannels = nullptr) {
    FSRef ref = RefOf(Folder() + "/" + inName);
    CAudioFile* file = nullptr;
    EXPECT_EQ(gAudioFileFactory->GetAudioFileFromFile(&file, &ref, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr), 0);
    std::vector<float> samples;
    // The failure is already recorded above; an empty result lets the caller's size check fail
    // instead of using a null file.
    if (file == nullptr) return samples;
    if (outChannels != nullptr) *outChannels = file->GetNumOfChannels();
    EXPECT_EQ(file->GetNumOfBitsPerSample(), 16);
    EXPECT_EQ(file->GetAudioFileType(), OSType('AIFF'));
    samples.resize(file->GetNumOfFrames());
    float* buffer = samples.data();
    UInt32 got = 0;
    file->ReadSync(&buffer, 1, UInt32(samples.size()), &got, 0, 0, 1);
    file->Release(nullptr);
    return samples;
  }

  CCoreMIDIClient* mClient = nullptr;
  std::vector<SCSISamplerKind> mTable;
  std::shared_ptr<SCSISimS760> s760;
  std::shared_ptr<SCSISimSMDISampler> smdi;
  std::shared_ptr<SimRolandSampler> roland;
  // Counts how often the fixture's own dialog was shown; 0 proves that a receive ended before it.
  // Tests that set another dialog do not change it.
  int dialogs = 0;
  bool confirm = true;
  std::vector<UInt32> pick;
  std::vector<SamplerSampleEntry> listed;
  CAudioFileNetworkMngr::ListDialog mBefore;
};

// Needs no fixture: both functions are static and only map a number, so no layer or client is set
// up.
TEST(CAudioFileNetworkMngrTables, SMDISamplerIDsAndRolandModels) {
  // Kinds 2 to 5 give the kind less 2; the other values tried here, below and above, give 3 like
  // kind 5.
  for (const auto& [kind, id] : std::vector<std::pair<SInt16, SInt16>>{{2, 0}, {3, 1}, {4, 2}, {5, 3}, {1, 3}, {7, 3}, {-1, 3}})
    EXPECT_EQ(CAudioFileNetworkMngr::SamplerID2SMDISamplerID(kind), id) << kind;
  // Models 11 and 12 share one byte. The 0 of the others means no such model, which the Roland
  // receive of model 13 further down answers with 7.
  for (const auto& [model, byte] : std::vector<std::pair<UInt16, UInt8>>{{10, 0x18}, {11, 0x1E}, {12, 0x1E}, {13, 0}, {9, 0}})
    EXPECT_EQ(CAudioFileNetworkMngr::RolandModelByte(model), byte) << model;
}

TEST_F(CAudioFileNetworkMngrSCSITest, SCSIFailuresShowTheirItems) {
  const std::pair<SInt16, SInt16> items[] = {{-10200, 5}, {-10102, 6}, {-10202, 7}, {-10201, 8}, {-128, 11}, {10005, 9}};
  for (const auto& [code, item] : items) {
    SCOPED_TRACE(code);
    // The answer is queued before the alert comes up, since no one is there to press its button.
    TBTest::Alert(1);
    CAudioFileNetworkMngr::ShowSCSIAlert(code);
    ASSERT_FALSE(TBTest::AlertLog().empty());
    EXPECT_EQ(TBTest::AlertLog().back().message, ListText(kSamplerAlertList, item));
  }
  // In a list receive a cancel is shown by its code.
  TBTest::Reset();
  // The flag marks a list receive, where -128 must not bring up item 11 as it does above.
  CAudioFileNetworkMngr::ShowSCSIAlert(-128, true);
  for (const auto& alert : TBTest::AlertLog()) EXPECT_NE(alert.message, ListText(kSamplerAlertList, 11));
}

TEST_F(CAudioFileNetworkMngrSCSITest, TheRecordsAddressIsTheDeviceAtItsTargetID) {
  auto other = std::make_shared<SCSISimTarget>();
  // A second device at a lower target makes the sampler the second one on the bus. Alone it would
  // have index 0, and a mix-up of index and target ID would be harder to see.
  SCSISim::Attach(other, {.target = 2});
  AttachSMDI(5);
  CSCSIRxTxPrms prms(2);
  EXPECT_EQ(prms.mScsiID, 5);
  SCSIInterface address = {};
  ASSERT_EQ(prms.GetSCSIInterface(&address), 0);
  EXPECT_EQ(address.useDeviceInterface, 1);
  EXPECT_EQ(address.peripheralDeviceType, 3);
  // The interface holds the device's place among those found, counted from 0, and not the 5 the
  // record names.
  EXPECT_EQ(address.devIdent.targetID, 1);  // the second processor device
  CAudioFileNetworkMngr manager;
  EXPECT_TRUE(manager.IsSCSISamplerThere(&prms, 1));
  // No device is attached at 3, so the lookup of the address fails and there is nothing to probe.
  prms.mScsiID = 3;
  EXPECT_EQ(prms.GetSCSIInterface(&address), kSCSISamplerNotThere);
  TBTest::Reset();
  TBTest::Alert(1);
  EXPECT_FALSE(manager.IsSCSISamplerThere(&prms, 1));
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListText(kSamplerAlertList, 5));
}

TEST_F(CAudioFileNetworkMngrSCSITest, KindsGoToTheirDrivers) {
  AttachSMDI(5);
  tph::test::MemoryFile file(1, 100);
  CAudioSelection selection(0, 0, 100);
  CAudioFileNetworkMngr manager;
  // Each kind sends to a number of its own, 12 to 15, so a sample found there can only come from
  // that kind's send.
  for (SInt16 kind = 2; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    CSCSIRxTxPrms prms(kind);
    prms.mSampleNumber = UInt16(10 + kind);
    EXPECT_EQ(manager.DoScsiTx(file.file, &selection, &prms), 0);
    // The record still holds the driver after the send, which lets the test see which one was made
    // and with what sampler ID.
    auto* driver = dynamic_cast<CSMDISampler*>(prms.GetSampler());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetSMDISamplerID(), CAudioFileNetworkMngr::SamplerID2SMDISamplerID(kind));
    EXPECT_TRUE(smdi->Sample(UInt32(10 + kind)).has_value());
  }
  // Kind 7 has no driver: nothing happens, 0.
  smdi->ClearTrace();
  CSCSIRxTxPrms none(7);
  EXPECT_EQ(manager.DoScsiTx(file.file, &selection, &none), 0);
  tph::test::MemoryFile into(1, 0);
  EXPECT_EQ(manager.DoScsiRx(into.file, &none), 0);
  EXPECT_TRUE(smdi->Trace().empty());
  // The record of an unknown kind gets no driver at all, and the empty trace above shows that the
  // bus was not touched.
  EXPECT_EQ(none.GetSampler(), nullptr);
  LArray list(sizeof(FSSpec));
  EXPECT_EQ(manager.DoScsiRx(&list, 7), 0);
  // The list form also ends before the dialog, so the user is not asked to choose from a sampler
  // that cannot be read.
  EXPECT_EQ(dialogs, 0);
}

TEST_F(CAudioFileNetworkMngrSCSITest, AReceiveOfKind3ProbesFirst) {
  AttachSMDI(5);
  smdi->Store(4, tph::test::RampSample(50, 1));
  CSCSIRxTxPrms prms(3);
  prms.mSampleNumber = 4;
  tph::test::MemoryFile file(1, 0);
  CAudioFileNetworkMngr manager;
  ASSERT_EQ(manager.DoScsiRx(file.file, &prms), 0);
  const auto received = smdi->Received();
  ASSERT_GE(received.size(), 2u);
  // Master Identify (the probe of SMDI sampler ID 1), then the header request.
  EXPECT_EQ(UInt16(received[0][4] << 8 | received[0][5]), 0x0001);
  // Bytes 4 and 5 follow the four bytes of the tag and hold the message ID, high byte first.
  EXPECT_EQ(UInt16(received[1][4] << 8 | received[1][5]), 0x0120);
  EXPECT_EQ(file->samples[0].size(), 50u);
}

TEST_F(CAudioFileNetworkMngrSCSITest, TheAkaiLineFollowsItsDriversForms) {
  auto target = std::make_shared<SCSISimTarget>();
  SCSISim::Attach(target, {.target = 5});
  tph::test::MemoryFile file(1, 100);
  CAudioSelection selection(0, 0, 100);
  CAudioFileNetworkMngr manager;
  CSCSIRxTxPrms prms(kSCSIKindAkai);
  prms.mSampleNumber = 2;
  EXPECT_EQ(manager.DoScsiTx(file.file, &selection, &prms), 0);
  EXPECT_EQ(gAkai.calls, (std::vector<std::string>{"probe", "send 2"}));
  // A failed send switches the sampler back with mode (0, 0).
  gAkai.calls.clear();
  gAkai.sendResult = -20000;
  TBTest::Reset();
  TBTest::Alert(1);
  EXPECT_EQ(manager.DoScsiTx(file.file, &selection, &prms), -20000);
  // The mode call comes last and only after a failure; the good send above ends with the send
  // itself.
  EXPECT_EQ(gAkai.calls, (std::vector<std::string>{"probe", "send 2", "mode 0 0"}));
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
  // A number above the sampler's count: -10201 without a receive.
  gAkai.calls.clear();
  // One above the three names reported. The list has to be read first to know that, so the calls
  // end with it.
  prms.mSampleNumber = 4;
  tph::test::MemoryFile into(1, 0);
  TBTest::Alert(1);
  EXPECT_EQ(manager.DoScsiRx(into.file, &prms), kSCSISamplerNoSuchSample);
  EXPECT_EQ(gAkai.calls, (std::vector<std::string>{"probe", "list"}));
  // The highest number is still valid: 3 of 3 goes on to the receive.
  prms.mSampleNumber = 3;
  gAkai.calls.clear();
  EXPECT_EQ(manager.DoScsiRx(into.file, &prms), 0);
  EXPECT_EQ(gAkai.calls, (std::vector<std::string>{"probe", "list", "receive 3"}));
  // An absent sampler: false without an alert, item 5 with it.
  gAkai.there = false;
  TBTest::Reset();
  // The second argument decides on the alert. The target is still on the bus, so it is the
  // driver's probe that says no.
  EXPECT_FALSE(manager.IsSCSISamplerThere(&prms, 0));
  EXPECT_TRUE(TBTest::AlertLog().empty());
  TBTest::Alert(1);
  EXPECT_FALSE(manager.IsSCSISamplerThere(&prms, 1));
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListText(kSamplerAlertList, 5));
}

TEST_F(CAudioFileNetworkMngrSCSITest, AnS760ListReceiveMakesOneSafeFilePerSample) {
  AttachS760(5);
  s760->Store(0, {.name = "PIANO", .samples = std::vector<SInt16>(100, 1000)});
  // Separators in a sampler's name would lead out of the chosen folder. Each one becomes a dash,
  // which leaves an ordinary file name.
  s760->Store(1, {.name = "../ETC/PASSWD", .samples = std::vector<SInt16>(200, -2000)});
  // The literal is split because a hex escape takes in every hex digit that follows, so B and C
  // would join the 9A. The length of 6 counts the two letters, BC, the space and the control byte.
  s760->Store(2, {.name = std::string("\x8A\x9A" "BC \x01", 6), .samples = std::vector<SInt16>(10, 3)});
  pick = {0, 1, 2, 3};  // slot 3 is empty: skipped
  LArray list(sizeof(FSSpec));
  CAudioFileNetworkMngr manager;
  ASSERT_EQ(manager.DoScsiRx(&list, kSCSIKindS760), 0);
  // Every slot is listed, used or not, so a place in the list is also the slot number to receive.
  ASSERT_EQ(listed.size(), 512u);
  // The list keeps the name as the sampler has it, padded to 16; the spaces go when the file name
  // is made.
  EXPECT_EQ(listed[0].name, "PIANO           ");
  EXPECT_TRUE(listed[3].empty);
  // Mac Roman read as such: "äö", the control byte dropped.
  const std::vector<std::string> expected = {"PIANO.aif", "..-ETC-PASSWD.aif", "\xC3\xA4\xC3\xB6" "BC.aif"};
  EXPECT_EQ(ListedNames(list), expected);
  // A folder gives its names in no set order, so both sides are sorted. The list above is compared
  // unsorted because it follows the order of pick.
  auto names = Received();
  std::sort(names.begin(), names.end());
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
  const auto piano = Samples("PIANO.aif");
  // The sampler holds whole segments of 4608, so 100 samples come back as one segment with zeros
  // from index 100 on.
  ASSERT_EQ(piano.size(), 4608u);
  EXPECT_EQ(piano[99], 1000.0f / 32768.0f);
  EXPECT_EQ(piano[100], 0.0f);
  // Taken names get " - 001" and never replace a file.
  LArray again(sizeof(FSSpec));
  pick = {0};
  ASSERT_EQ(manager.DoScsiRx(&again, kSCSIKindS760), 0);
  EXPECT_EQ(ListedNames(again), (std::vector<std::string>{"PIANO - 001.aif"}));
  // The first file still has its full length, so the second receive wrote only to its own.
  EXPECT_EQ(Samples("PIANO.aif").size(), 4608u);
  // A cancelled dialog: -128, nothing made, no alert.
  confirm = false;
  TBTest::Reset();
  LArray cancelled(sizeof(FSSpec));
  EXPECT_EQ(manager.DoScsiRx(&cancelled, kSCSIKindS760), userCanceledErr);
  EXPECT_EQ(cancelled.GetCount(), 0u);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  // The directory was read before the dialog, so a Cancel has to take the sampler out of its
  // remote mode as well.
  EXPECT_FALSE(s760->InRemoteMode());
}

TEST_F(CAudioFileNetworkMngrSCSITest, ASamplerThatFailsMidwayKeepsTheFilesMadeAndReportsOnce) {
  AttachSMDI(5);
  smdi->Store(0, tph::test::RampSample(100, 2, 16, "STEREO"));
  smdi->Store(1, tph::test::RampSample(100, 1, 16, "LATER"));
  // The highest number, not the count: 0 to 3 makes the four entries checked below.
  CSCSIRxTxPrms::SetSMDISamplerMaxSampleID(3);
  pick = {0};
  LArray list(sizeof(FSSpec));
  CAudioFileNetworkMngr manager;
  ASSERT_EQ(manager.DoScsiRx(&list, 2), 0);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_TRUE(listed[2].empty);
  UInt16 channels = 0;
  // The size is in frames, so a stereo sample of 100 frames counts 100.
  EXPECT_EQ(Samples("STEREO.aif", &channels).size(), 100u);
  EXPECT_EQ(channels, 2);  // with its header's channels
  EXPECT_EQ(ListedNames(list), (std::vector<std::string>{"STEREO.aif"}));

  // The second sample is gone once the list was read: the first file is kept and listed, the failure
  // shown once, nothing more made.
  pick = {0, 1, 0};
  // Refers to variables of this test. TearDown puts the earlier dialog back before another test
  // could call it.
  CAudioFileNetworkMngr::SetListDialog([&](CAudioFileNetworkMngr::ListChoice* ioChoice) {
    ioChoice->chosen = pick;
    ioChoice->folder = RefOf(Folder());
    // Erased while the dialog is up: the list still names sample 1, and the receive of sample 0
    // goes through first.
    smdi->Erase(1);
    return true;
  });
  TBTest::Reset();
  TBTest::Alert(1);
  LArray broken(sizeof(FSSpec));
  EXPECT_EQ(manager.DoScsiRx(&broken, 2), kSCSISamplerNoSuchSample);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
  // STEREO.aif exists from the first receive, so the file kept gets the number. The third pick
  // would have made another one and is not reached.
  EXPECT_EQ(ListedNames(broken), (std::vector<std::string>{"STEREO - 001.aif"}));
  // The two are STEREO.aif and STEREO - 001.aif, so the failed sample left no file of its own in
  // the folder.
  EXPECT_EQ(Received().size(), 2u);

  // The sampler leaves the bus before anything arrived: no file reported.
  CAudioFileNetworkMngr::SetListDialog([&](CAudioFileNetworkMngr::ListChoice* ioChoice) {
    ioChoice->chosen = {0};
    ioChoice->folder = RefOf(Folder());
    // The list has been read by now, so the failure falls into the transfer itself and not into
    // the probe or the listing.
    SCSISim::Detach(smdi);
    return true;
  });
  TBTest::Reset();
  TBTest::Alert(1);
  LArray gone(sizeof(FSSpec));
  EXPECT_NE(manager.DoScsiRx(&gone, 2), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(gone.GetCount(), 0u);
}

TEST_F(CAudioFileNetworkMngrSCSITest, RolandModelsAndTheirListReceive) {
  tph::test::MemoryFile file(1, 0);
  // Model 13 has no model byte, so both forms of the receive refuse it with an alert and 7, before
  // any sampler is needed.
  CMidiRolandRxTxPrms unknown(13);
  CAudioFileNetworkMngr manager;
  TBTest::Reset();
  TBTest::Alert(1);
  EXPECT_EQ(manager.DoMidiRolSamplerRx(file.file, &unknown), 7);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  LArray list(sizeof(FSSpec));
  TBTest::Alert(1);
  EXPECT_EQ(manager.DoMidiRolSamplerRx(&list, 13), 7);

  // 0x1E is the byte of model 11, which the receive below asks for.
  roland = SimRolandSampler::Create({.model = 0x1E});
  tph::test::RecordFields fields;
  fields.segments = 1;
  fields.end = 1000;
  roland->SetRecord(0, 3, tph::test::MakeRecord(fields, "STRINGS "));
  // One wave segment is 12288 samples, which is the capacity listed for a record with a single
  // segment.
  std::vector<SInt16> wave(12288);
  // Steps of 16 keep the low four bits clear, so the values come back exactly: sample 5 is 80 and
  // reads as 80 / 32768.
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = SInt16((i % 100) * 16);
  roland->SetWave(0, 0, wave);
  pick = {3};
  ASSERT_EQ(manager.DoMidiRolSamplerRx(&list, 11), 0);
  ASSERT_EQ(listed.size(), 32u);
  EXPECT_EQ(listed[3].capacity, 12288u);
  EXPECT_FALSE(listed[3].empty);
  EXPECT_TRUE(listed[4].empty) << "a record without wave segments";
  EXPECT_EQ(ListedNames(list), (std::vector<std::string>{"STRINGS.aif"}));
  const auto samples = Samples("STRINGS.aif");
  // The length is the record's end point, not the 12288 of its segment, so unlike the S-760 file
  // there are no zeros after it.
  ASSERT_EQ(samples.size(), 1000u);
  EXPECT_EQ(samples[5], float(5 * 16) / 32768.0f);
}

// A dialog's OK that addresses another sampler (here: another device ID) lists that sampler's samples
// and shows the dialog again; nothing is received or sent from the list of the one addressed before.
TEST_F(CAudioFileNetworkMngrSCSITest, AnotherSamplerAddressedInTheDialogIsListedAgain) {
  roland = SimRolandSampler::Create({.model = 0x1E});
  tph::test::RecordFields fields;
  fields.segments = 1;
  fields.end = 100;
  roland->SetRecord(0, 3, tph::test::MakeRecord(fields, "STRINGS "));
  std::vector<std::string> shown;
  std::vector<UInt8> deviceIDs;
  CAudioFileNetworkMngr::SetListDialog([&](CAudioFileNetworkMngr::ListChoice* ioChoice) {
    shown.push_back(ioChoice->samples->at(3).name);
    auto* prms = static_cast<CMidiRxTxPrms*>(ioChoice->prms);
    deviceIDs.push_back(prms->mDeviceID);
    // The first OK changes the device ID and chooses nothing. With samplerChanged set, it asks for
    // a new list instead of a transfer.
    if (shown.size() == 1) {
      prms->mDeviceID = 0x11;
      ioChoice->samplerChanged = true;
      roland->SetRecord(0, 3, tph::test::MakeRecord(fields, "VIOLINS "));  // what the other sampler holds
      return true;
    }
    ioChoice->chosen = {3};
    ioChoice->folder = RefOf(Folder());
    return true;
  });
  LArray list(sizeof(FSSpec));
  ASSERT_EQ(CAudioFileNetworkMngr().DoMidiRolSamplerRx(&list, 11), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"STRINGS ", "VIOLINS "}));
  // The ID set in the first round is still in the record in the second, so the list shown and the
  // receive use the same address.
  EXPECT_EQ(deviceIDs.back(), 0x11);
  EXPECT_EQ(ListedNames(list), (std::vector<std::string>{"VIOLINS.aif"}));

  // The send likewise: the second dialog shows the directory read anew; a Cancel there sends nothing.
  std::vector<SInt16> words(64, 160);
  WriteWAVE16(Path("short.wav"), {words});
  CAudioSample sample;
  FSRef ref = RefOf(Path("short.wav"));
  ASSERT_EQ(sample.Initialize(&ref, 0, 7, 0, 8192, 0, nullptr), 0);
  // The sender gets its manager from this maker. The earlier one is kept and put back at the end,
  // so later tests are not affected.
  const auto maker = CSamplerTransfers::SetMaker(&CAudioFileNetworkMngr::Make);
  // Emptied so that the size counts the send's dialogs alone; the first of them has to see 1.
  shown.clear();
  const auto before = CSDSSampleSender::SetSamplerSendDialog([&](CSDSSampleSender::SamplerSendChoice* ioChoice) {
    shown.push_back(ioChoice->samples->at(3).name);
    // First round: OK with another sampler addressed, so the directory is read again. Second
    // round: the size is 2, so the flag is off and the result is Cancel.
    ioChoice->samplerChanged = shown.size() == 1;
    if (shown.size() == 1) roland->SetRecord(0, 3, tph::test::MakeRecord(fields, "CELLOS  "));
    return shown.size() == 1;
  });
  CSDSSampleSender sender;
  EXPECT_EQ(sender.SendToRoland(&sample, 11), userCanceledErr);
  // The first entry is the record the receive above left in the simulator; the second was written
  // during the dialog.
  EXPECT_EQ(shown, (std::vector<std::string>{"VIOLINS ", "CELLOS  "}));
  // The record is still what the dialog put there, so the cancelled send wrote nothing over it.
  EXPECT_EQ(roland->GetRecord(0, 3), tph::test::MakeRecord(fields, "CELLOS  "));
  CSDSSampleSender::SetSamplerSendDialog(before);
  CSamplerTransfers::SetMaker(maker);
  sample.Dispose();
}

// The editor's sends, one per kind, from a sample to the simulated sampler and back by the list receive.
TEST_F(CAudioFileNetworkMngrSCSITest, EditorSendsGoToEachKindAndComeBack) {
  std::vector<SInt16> words;
  // The values run from -32000 to 3999 * 16 - 32000 = 31984, which fits 16 bits. Sample 1 is 592 -
  // 32000 = -31408.
  for (int i = 0; i < 5000; ++i) words.push_back(SInt16((i * 37) % 4000 * 16 - 32000));
  WriteWAVE16(Path("take.wav"), {words});
  CAudioSample sample;
  FSRef ref = RefOf(Path("take.wav"));
  ASSERT_EQ(sample.Initialize(&ref, 0, 7, 0, 8192, 0, nullptr), 0);
  const auto maker = CSamplerTransfers::SetMaker(&CAudioFileNetworkMngr::Make);
  CSDSSampleSender sender;
  // Has to come before a send dialog is set below: it checks the answer when there is none.
  EXPECT_EQ(sender.SendToSCSISampler(&sample, kSCSIKindS760), kResultNotImplemented) << "no dialog yet";
  UInt32 slot = 0;
  std::string name;
  UInt32 nameLength = 0;
  size_t listedCount = 0;
  // Reads slot and name by reference, so each send below is set up by changing those two first. It
  // also records the name length and list size it was offered.
  const auto before = CSDSSampleSender::SetSamplerSendDialog([&](CSDSSampleSender::SamplerSendChoice* ioChoice) {
    ioChoice->number = slot;
    ioChoice->name = name;
    nameLength = ioChoice->nameLength;
    listedCount = ioChoice->samples->size();
    return true;
  });
  // Compares every sample and then the padding. An ASSERT leaves only this function, so the sends
  // after it still run.
  const auto expectBack = [&](const std::string& inFile, size_t inPadded) {
    const auto back = Samples(inFile);
    ASSERT_EQ(back.size(), inPadded);
    for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(back[i], float(words[i]) / 32768.0f) << i;
    for (size_t i = words.size(); i < inPadded; ++i) ASSERT_EQ(back[i], 0.0f) << i;
  };

  // S-760: a name cut to 16, the sample followed by its segment's zeros.
  AttachS760(5);
  slot = 9;
  name = "A NAME LONGER THAN SIXTEEN";
  ASSERT_EQ(sender.SendToSCSISampler(&sample, kSCSIKindS760), 0);
  EXPECT_EQ(nameLength, 16u);
  EXPECT_EQ(listedCount, 512u);
  const auto header = s760->Header(9);
  // The name is at bytes 8 to 23 of the sample's header. Its 26 characters are cut to 16, which
  // also makes the name of the file received below.
  EXPECT_EQ(std::string(header.begin() + 8, header.begin() + 24), "A NAME LONGER TH");
  pick = {9};
  LArray list(sizeof(FSSpec));
  ASSERT_EQ(CAudioFileNetworkMngr().DoScsiRx(&list, kSCSIKindS760), 0);
  // 5000 samples need two segments of 4608, so 9216 come back and the last 4216 are zeros.
  expectBack("A NAME LONGER TH.aif", 2 * 4608);
  // Frees target 5, where the next simulator is attached under the same default ID.
  SCSISim::Detach(s760);

  // SMDI (kind 2, SMDI sampler ID 0): the exact length back.
  AttachSMDI(5);
  // Slot 17 has to lie within the numbers listed, here 0 to 20, or the receive could not pick it.
  CSCSIRxTxPrms::SetSMDISamplerMaxSampleID(20);
  slot = 17;
  name = "SMDI TAKE";
  ASSERT_EQ(sender.SendToSCSISampler(&sample, 2), 0);
  EXPECT_EQ(nameLength, 32u);
  pick = {17};
  LArray smdiList(sizeof(FSSpec));
  ASSERT_EQ(CAudioFileNetworkMngr().DoScsiRx(&smdiList, 2), 0);
  expectBack("SMDI TAKE.aif", words.size());

  // A kind without a driver sends nothing.
  EXPECT_EQ(sender.SendToSCSISampler(&sample, 7), 0);

  CSDSSampleSender::SetSamplerSendDialog(before);
  // Put back together with the dialog, which refers to variables of this test and must not be
  // called after it.
  CSamplerTransfers::SetMaker(maker);
  sample.Dispose();
}

}  // namespace
