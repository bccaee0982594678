// The audio preference record over the driver router, the system audio driver's defaults and the I/O
// managers' default assignments: the first start's chunk with its fields in the writing machine's order,
// the next start's broadcast, the commands with and without a router, and the assignment dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Preferences/CTphAudioPref.h"
#include "Application/PrefRecordSupport.h"
#include "AudioEngine/CAudioIOManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/DriverTestSupport.h"
#include "Support/CaseName.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE16;
using platform::byteorder::LoadBE32;
using Data = CTphAudioPref::Data;

// The I/O managers' default assignments, read or set at once.
struct Assignments {
  // The channels are 32-bit in the I/O managers but 16-bit in the stored record, so a value of -1
  // has to survive the widening.
  UInt8 useInputs;
  SInt32 inputL, inputR;
  UInt8 useOutputs;
  SInt32 outputL, outputR;

  static Assignments Now() {
    return {CAudioIOManager::GetUseDefaultAssignedInputs(), CAudioIOManager::GetDefaultAssignedInputL(),
            CAudioIOManager::GetDefaultAssignedInputR(),    CAudioIOManager::GetUseDefaultAssignedOutputs(),
            CAudioIOManager::GetDefaultAssignedOutputL(),   CAudioIOManager::GetDefaultAssignedOutputR()};
  }
  void Set() const {
    CAudioIOManager::SetUseDefaultAssignedInputs(useInputs);
    CAudioIOManager::SetDefaultAssignedInputL(inputL);
    CAudioIOManager::SetDefaultAssignedInputR(inputR);
    CAudioIOManager::SetUseDefaultAssignedOutputs(useOutputs);
    CAudioIOManager::SetDefaultAssignedOutputL(outputL);
    CAudioIOManager::SetDefaultAssignedOutputR(outputR);
  }
};

// The router, its default family, the system driver's defaults and the assignments are all static.
// Each test may change them freely, because SetUp saves the values and TearDown puts them back.
class TphAudioPrefTest : public PrefRecordTest {
protected:
  void SetUp() override {
    PrefRecordTest::SetUp();
    mAssignments = Assignments::Now();
    CCoreAudioDriver::GetDefaults(&mUseDefaultDevices, mInputUID, mOutputUID);
    mStartupDriver = gStartupAsioDriverFSSpec;
  }
  void TearDown() override {
    // The router goes first, so the factory and the defaults below are reset with no router
    // running. The call is made for tests without a router too.
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
    CAudioDriverRouter::SetDefaultAudioDriverID(kCoreAudioDriverID);
    gStartupAsioDriverFSSpec = mStartupDriver;
    CCoreAudioDriver::SetDefaults(mUseDefaultDevices, mInputUID, mOutputUID);
    mAssignments.Set();
    PrefRecordTest::TearDown();
  }
  // A router whose system audio kind is the test driver of a device of 4 inputs and 6 outputs (not open).
  static CAudioDriverRouter& MakeRouter() {
    TestDevice device;
    device.inputs = 4;
    device.outputs = 6;
    // The test driver kind is installed before the router is created, so that the router works
    // with it and not with real hardware. PreInitialize opens no driver; a test that needs one
    // open does that itself.
    UseTestDriverKind(device);
    EXPECT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
    EXPECT_EQ(router.PreInitialize(), 0);
    return router;
  }
  static CTphAudioPref* Audio(const CTphPrefManager& inManager) {
    return static_cast<CTphAudioPref*>(inManager.GetRecord(CTphPrefManager::ERecord::Audio));
  }

  Assignments mAssignments{};
  UInt8 mUseDefaultDevices = 0;
  Str255 mInputUID{}, mOutputUID{};
  FSSpec mStartupDriver{};
};

}  // namespace

// Two assignments get unusual values beforehand, 3 and -1, so that the stored fields can be told
// from defaults. The other values come from what is in force and from a fresh record.
TEST_F(TphAudioPrefTest, TheFirstStartStoresTheDefaultFamilyAndTheStoredOnlyFieldsInTheMachinesOrder) {
  CAudioIOManager::SetDefaultAssignedInputL(3);
  CAudioIOManager::SetDefaultAssignedOutputR(-1);
  const std::string file = FirstStartFile();  // no router: the router's default family
  ASSERT_EQ(file.size(), kFirstStartSize);
  // The length 0x778 is 1912: 4 version bytes and the 1908 bytes of the structure, whose last
  // checked stretch ends at 884 + 1024 = 1908.
  EXPECT_EQ(file.substr(kAudioChunk, 12), std::string("aupD\0\0\x07\x78\x3F\x80\0\0", 12));
  const char* data = file.data() + kAudioChunk + 12;
  EXPECT_EQ(std::string(data, 4), std::string("\0\0\0\2", 4));
  EXPECT_EQ(std::string(data + 4, 344), std::string(344, '\0'));  // reserved, no start-up driver file, pad
  // These twelve bytes are not swapped to big-endian like the family before them and the channels
  // after them, so the expected literal is that of a little-endian machine.
  EXPECT_EQ(std::string(data + 348, 12), std::string("\0\x44\x2C\x47\0\2\0\0\1\0\0\0", 12));
  EXPECT_EQ(data[360], 1);  // the system's default devices
  // A device UID is a Pascal string. Its length byte plus that many characters are compared, and
  // the unused rest of the 256 bytes is left out.
  const std::string inputUID(reinterpret_cast<const char*>(mInputUID), 1 + mInputUID[0]);
  EXPECT_EQ(std::string(data + 361, inputUID.size()), inputUID);
  EXPECT_EQ(LoadBE16(data + 874), 3);
  // LoadBE16 answers an unsigned 0xFFFF here, and the cast turns it back into -1.
  EXPECT_EQ(static_cast<SInt16>(LoadBE16(data + 882)), -1);
  EXPECT_EQ(std::string(data + 884, 1024), std::string(1024, '\0'));
}

// Each row writes a whole audio chunk, starts a manager on it and looks at the owners. Families 0
// to 2 reach the router's default, while 3 and 0xFFFFFFFF are refused, and the rest of the chunk
// is pushed all the same.
TEST_F(TphAudioPrefTest, TheNextStartPushesTheFamilyDevicesAndAssignmentsButNeverTheStartUpDriver) {
  struct Row {
    UInt32 family;
    SInt32 pushed;  // a family the router refuses leaves its default
  };
  for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, 2}, Row{3, 2}, Row{0xFFFFFFFF, 2}}) {
    SCOPED_TRACE(row.family);
    // Put back for each row, so that a refused family shows as 2 and not as whatever the row
    // before it pushed.
    CAudioDriverRouter::SetDefaultAudioDriverID(kCoreAudioDriverID);
    CTphAudioPref image;
    Data* stored = image.GetData();
    stored->mDefaultAudioDriverID = row.family;
    // The start-up driver gets a recognisable parent ID. It must stay in the record as it was
    // read, yet not reach the global that names the driver in force.
    stored->mStartupAsioDriverSpec.parID = 99;
    std::memcpy(stored->mStartupAsioDriverSpec.name, "\x0A/bin/sh\0x", 11);
    stored->mUseDefaultIODevices = 0;
    std::memcpy(stored->mInputDeviceUID, "\x04in:1", 5);
    // The count covers the length byte and its characters: 1 + 5 = 6 here, 1 + 4 = 5 for the
    // input.
    std::memcpy(stored->mOutputDeviceUID, "\x05out:2", 6);
    stored->mUseDefaultAssignedInputs = 0;
    stored->mDefaultAssignedInputL = 5;
    stored->mDefaultAssignedInputR = -1;
    stored->mUseDefaultAssignedOutputs = 0;
    stored->mDefaultAssignedOutputL = 7;
    stored->mDefaultAssignedOutputR = 8;
    WriteChunk(kAudioChunk, kFirstStartSize, 'aupD', 1.0f, FileImage(image));
    CTphPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name()), 0);
    EXPECT_EQ(CAudioDriverRouter::GetDefaultAudioDriverID(), row.pushed);
    // The braces make copies, because EXPECT_EQ binds its arguments by reference and fields of a
    // packed spec may not be aligned for that.
    EXPECT_EQ(SInt32{gStartupAsioDriverFSSpec.parID}, SInt32{mStartupDriver.parID});
    EXPECT_EQ(SInt32{Audio(manager)->GetData()->mStartupAsioDriverSpec.parID}, 99);  // kept as read
    // Starts at 1, the opposite of the stored flag, so the 0 below must have come from the
    // driver's defaults.
    UInt8 flag = 1;
    Str255 in{}, out{};
    CCoreAudioDriver::GetDefaults(&flag, in, out);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in), 5), "\x04in:1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), 6), "\x05out:2");
    const Assignments now = Assignments::Now();
    EXPECT_EQ(now.useInputs, 0);
    EXPECT_EQ(now.inputL, 5);
    EXPECT_EQ(now.inputR, -1);  // sign-extended
    EXPECT_EQ(now.useOutputs, 0);
    EXPECT_EQ(now.outputL, 7);
    EXPECT_EQ(now.outputR, 8);
  }
}

// The router is looked for before the parameter: a null family answers 9203 here, while the same
// call with a router answers 0 in the next test.
TEST_F(TphAudioPrefTest, WithoutARouterTheDriverCommandsAnswer9203AndChangeNothing) {
  CTphAudioPref record;
  UInt32 family = 2;
  EXPECT_EQ(record.DoCommand(4100, &family), 9203);
  EXPECT_EQ(record.DoCommand(4100, nullptr), 9203);
  EXPECT_EQ(record.DoCommand(4101, nullptr), 9203);
  EXPECT_EQ(record.GetData()->mDefaultAudioDriverID, 2u);
  EXPECT_EQ(record.GetCurrentAudioDriverManagerID(), -1);
  // and the collection takes the router's default family
  CAudioDriverRouter::SetDefaultAudioDriverID(kSoundMgrAudioDriverID);
  // With no router to ask for a current driver, collecting falls back to the router class's static
  // default, here family 0.
  EXPECT_EQ(record.CollectData(), 0);
  EXPECT_EQ(record.GetData()->mDefaultAudioDriverID, 0u);
}

// The field follows the result: a family whose driver can't be opened leaves the earlier value.
// After each row the router must still have its system audio driver, so a failed switch doesn't
// leave it without one.
TEST_F(TphAudioPrefTest, TheFamilyCommandOpensTheDriversThatExistAndKeepsTheFieldWhenOneCannotBeOpened) {
  CAudioDriverRouter& router = MakeRouter();
  CTphAudioPref record;
  EXPECT_EQ(record.DoCommand(4100, nullptr), 0);
  struct Row {
    UInt32 family;
    SInt16 result;
    UInt32 stored;
  };
  // 2 opens the system audio driver; 0 and 1 have none (the router's code), 7 is stored unopened.
  for (const Row& row : {Row{2, 0, 2}, Row{0, kResultBadValue, 2}, Row{1, kResultBadValue, 2}, Row{7, 0, 7}}) {
    SCOPED_TRACE(row.family);
    UInt32 family = row.family;
    EXPECT_EQ(record.DoCommand(4100, &family), row.result);
    EXPECT_EQ(record.GetData()->mDefaultAudioDriverID, row.stored);
    EXPECT_EQ(router.GetAudioDriverManagerType(), kCoreAudioDriverID);
    ASSERT_NE(router.GetCurrentAudioDriver(), nullptr);
  }
  EXPECT_EQ(record.GetCurrentAudioDriverManagerID(), kCoreAudioDriverID);
  // The field still holds 7 from the last row. Collecting replaces it with the family the router
  // really runs, 2.
  EXPECT_EQ(record.CollectData(), 0);
  EXPECT_EQ(record.GetData()->mDefaultAudioDriverID, 2u);
  EXPECT_EQ(record.DoCommand(4101, nullptr), 0);  // no device dialog installed: suspended and resumed
  EXPECT_EQ(router.GetSuspendCount(), 0);
  // The device dialog runs at once on the suspended driver.
  std::vector<UInt32> suspendedWhileShown;
  // The lambda refers to locals of this test, so it is taken out again right after the command.
  // The count it records shows one suspension during the dialog, and the check after it shows that
  // the resume brought the count back to 0.
  CAudioDriverRouter::SetAudioDeviceDialog([&](CAudioDriver* inDriver) -> SInt16 {
    EXPECT_EQ(inDriver, router.GetCurrentAudioDriver());
    suspendedWhileShown.push_back(static_cast<UInt32>(router.GetSuspendCount()));
    return 0;
  });
  EXPECT_EQ(record.DoCommand(4101, nullptr), 0);
  CAudioDriverRouter::SetAudioDeviceDialog(nullptr);
  // With braces this is a vector with the single element 1, so it checks both that the dialog ran
  // once and that the count was 1.
  EXPECT_EQ(suspendedWhileShown, std::vector<UInt32>{1});
  EXPECT_EQ(router.GetSuspendCount(), 0);
}

// Command 4102 goes to the driver and leaves the record behind until a collection. Commands 4103
// and 4104 work the other way round: they change the record and leave the I/O managers alone.
TEST_F(TphAudioPrefTest, TheDefaultDevicesFlagChangesAtOnceAndTheAssignmentFlagsOnlyTheRecord) {
  CTphAudioPref record;
  const Assignments before = Assignments::Now();
  UInt8 off = 0;
  EXPECT_EQ(record.DoCommand(4102, &off), 0);
  EXPECT_EQ(CCoreAudioDriver::GetUseDefaultIODevicesFlag(), 0);
  EXPECT_EQ(record.GetCoreAudioUseDefaultIODevFlag(), 1);  // until the next collection
  for (SInt32 command : {4102, 4103, 4104}) EXPECT_EQ(record.DoCommand(command, nullptr), 0);
  // Only the low byte counts: 0x100 is not zero as a whole but stores 0, and 0x101 stores 1.
  UInt32 value = 0x100;
  EXPECT_EQ(record.DoCommand(4103, &value), 0);
  EXPECT_EQ(record.GetData()->mUseDefaultAssignedInputs, 0);
  value = 0x101;
  EXPECT_EQ(record.DoCommand(4104, &value), 0);
  EXPECT_EQ(record.GetData()->mUseDefaultAssignedOutputs, 1);
  EXPECT_EQ(Assignments::Now().useInputs, before.useInputs);
  EXPECT_EQ(record.CollectDataToBroadcast(), 0);
  EXPECT_EQ(record.GetCoreAudioUseDefaultIODevFlag(), 0);
}

namespace {

// The row's first flag picks the side, inputs or outputs; the next three say what is present and
// how the dialog ends. A missing router or dialog must answer err_NilPointer and keep both
// channels at 9.
struct DialogRow {
  const char* name;
  bool inputs;
  bool router, dialog, ok;
  SInt16 result;
  SInt16 left, right;  // afterwards (9 and 9 before)
};
void PrintTo(const DialogRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// The device has 4 inputs and 6 outputs, so channels 3 and 5 in the confirmed rows are the last
// ones of their side.
const DialogRow kDialogs[] = {
    {"inputs without a router", true, false, true, true, static_cast<SInt16>(err_NilPointer), 9, 9},
    {"inputs without the dialog", true, true, false, true, static_cast<SInt16>(err_NilPointer), 9, 9},
    {"inputs cancelled", true, true, true, false, 0, 9, 9},
    {"inputs confirmed", true, true, true, true, 0, 3, 1},
    {"outputs without a router", false, false, true, true, static_cast<SInt16>(err_NilPointer), 9, 9},
    {"outputs without the dialog", false, true, false, true, static_cast<SInt16>(err_NilPointer), 9, 9},
    {"outputs cancelled", false, true, true, false, 0, 9, 9},
    {"outputs confirmed", false, true, true, true, 0, 5, 4},
};

class TphAudioPrefDialogTest : public TphAudioPrefTest, public ::testing::WithParamInterface<DialogRow> {};

}  // namespace

TEST_P(TphAudioPrefDialogTest, TheAssignmentDialogSetsTheDefaultChannelsOnlyOnOK) {
  const DialogRow& row = GetParam();
  if (row.router) {
    CAudioDriverRouter& router = MakeRouter();
    // MakeRouter opens nothing, but the assignment dialogs work on the I/O managers of an open
    // driver.
    ASSERT_EQ(router.OpenAudioDriver(kCoreAudioDriverID, 0), 0);
  }
  UInt32 channels = 0;
  if (row.dialog) {
    // Copied into the lambdas because this variable ends with the block, while the dialogs run
    // later, from DoCommand. The channel count lives outside the block and can be taken by
    // reference.
    const bool ok = row.ok;
    CAppSeams::SetInputAssignmentDialog([&channels, ok](CAudioInputManager* inManager) {
      channels = inManager->GetNumOfInputChannels();
      // The channels are redirected even when the dialog is then cancelled. A record still at 9
      // afterwards shows that the answer decides, not the state of the manager.
      inManager->DoRedirectInputTo(0, 3);
      inManager->DoRedirectInputTo(1, 1);
      return ok;
    });
    CAppSeams::SetOutputAssignmentDialog([ok](CAudioOutputManager* inManager) {
      inManager->DoRedirectOutputTo(0, 5);
      inManager->DoRedirectOutputTo(1, 4);
      return ok;
    });
  }
  CTphAudioPref record;
  Data* data = record.GetData();
  data->mDefaultAssignedInputL = data->mDefaultAssignedInputR = 9;
  data->mDefaultAssignedOutputL = data->mDefaultAssignedOutputR = 9;
  data->mUseDefaultAssignedInputs = data->mUseDefaultAssignedOutputs = 0;
  EXPECT_EQ(record.DoCommand(row.inputs ? 4105 : 4106, nullptr), row.result);
  EXPECT_EQ(row.inputs ? data->mDefaultAssignedInputL : data->mDefaultAssignedOutputL, row.left);
  EXPECT_EQ(row.inputs ? data->mDefaultAssignedInputR : data->mDefaultAssignedOutputR, row.right);
  // The side whose dialog was not asked for keeps its 9, and the flags that select the default
  // assignments stay off even after an OK.
  EXPECT_EQ(row.inputs ? data->mDefaultAssignedOutputL : data->mDefaultAssignedInputL, 9);
  EXPECT_EQ(data->mUseDefaultAssignedInputs + data->mUseDefaultAssignedOutputs, 0);
  if (row.router && row.dialog && row.inputs) {
    // Four channels are the test device's inputs, so the dialog was given the manager of the
    // opened driver. The output dialog doesn't record a count.
    EXPECT_EQ(channels, 4u);
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TphAudioPrefDialogTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return CaseName(info.param.name); });
