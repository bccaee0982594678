// The driver router and the driver manager: kinds, opening with fallback, the suspend count, the I/O
// managers and receivers of every driver, the static questions, the device dialog and the idle fill.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverManager.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "Support/PascalString.h"
#include "Support/TestTraceRecorder.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// The router made and pre-initialised with the test driver's kind as the system audio kind.
class AudioDriverRouterTest : public ::testing::Test {
protected:
  // The factory must be set before PreInitialize(), which makes the system audio manager through
  // it. It lists two drivers, so indexes 1 and 2 can be opened and 3 is refused.
  void SetUp() override {
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory([] { return new TestDriverManager(2); });
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    ASSERT_EQ(Router().PreInitialize(), 0);
  }
  // Only the router is disposed of here; the factory stays set until the reset registered for the
  // engine's tests clears it.
  void TearDown() override { CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance(); }

  // Looks the instance up on each call, so it stays right after a test replaces the router. It may
  // be called only while a router exists.
  static CAudioDriverRouter& Router() { return *CAudioDriverRouter::GetAudioDriverRouter(); }
  // The cast holds because the factories used with this fixture make a TestDriverManager. It goes
  // to the system audio slot and not to the current driver, so it works before anything is opened,
  // but not once the managers are gone.
  static TestAudioDriver& Driver() {
    return *static_cast<TestDriverManager*>(Router().GetAudioDriverManager(kCoreAudioDriverID))->Driver();
  }
  // Clears the log last, so a test sees only the calls it causes itself. A failing ASSERT here
  // leaves this helper only, and the calling test runs on.
  static void OpenAndStart() {
    ASSERT_EQ(Router().OpenAudioDriver(kCoreAudioDriverID, 0), 0);
    ASSERT_EQ(Driver().DoCommand(kAudioDriverCmd_Start, nullptr), 0);
    Driver().mLog.clear();
  }
};

TEST(AudioDriverRouterAlone, PreInitialisationMakesOnlyTheSystemAudioKind) {
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory([] { return new TestDriverManager; });
  CAudioDriverRouter router;
  const TraceRecorder trace;
  EXPECT_EQ(router.PreInitialize(), 0);
  EXPECT_EQ(router.GetAudioDriverManager(kSoundMgrAudioDriverID), nullptr);
  EXPECT_EQ(router.GetAudioDriverManager(kASIOAudioDriverID), nullptr);
  ASSERT_NE(router.GetAudioDriverManager(kCoreAudioDriverID), nullptr);
  EXPECT_TRUE(router.IsAudioDriverManagerSelectable(kCoreAudioDriverID));
  EXPECT_FALSE(router.IsAudioDriverManagerSelectable(kASIOAudioDriverID));
  EXPECT_FALSE(router.IsAudioDriverManagerSelectable(7));
  EXPECT_EQ(router.GetAudioDriverManagerType(), kNoAudioDriverID);
  // The two kinds without a manager are each noted once, ASIO before Sound Manager, and the system
  // audio kind adds no entry.
  if (kTraceEnabled) {
    ASSERT_EQ(trace.Entries().size(), 2u);
    EXPECT_EQ(trace.Entries()[0].second, kAudioDriverKindASIOMissing);
    EXPECT_EQ(trace.Entries()[1].second, kAudioDriverKindSoundMgrMissing);
  }
  // Without a factory the kind has no manager either; a manager already there is replaced.
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
  EXPECT_EQ(router.CreateCoreAudioDriverManager(), kResultMissingObject);
  // A failed creation empties the slot: the manager that PreInitialize() made is not kept as a
  // fallback.
  EXPECT_EQ(router.GetAudioDriverManager(kCoreAudioDriverID), nullptr);
}

TEST(AudioDriverRouterAlone, DefaultKindAndSingleInstance) {
  EXPECT_EQ(CAudioDriverRouter::GetDefaultAudioDriverID(), kCoreAudioDriverID);
  EXPECT_EQ(CAudioDriverRouter::SetDefaultAudioDriverID(3), kResultBadValue);
  EXPECT_EQ(CAudioDriverRouter::SetDefaultAudioDriverID(-1), kResultBadValue);
  EXPECT_EQ(CAudioDriverRouter::SetDefaultAudioDriverID(kASIOAudioDriverID), 0);
  EXPECT_EQ(CAudioDriverRouter::GetDefaultAudioDriverID(), kASIOAudioDriverID);
  EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
  // The static forms check for the router themselves and answer with a code, so callers need not
  // ask first whether one exists.
  EXPECT_EQ(CAudioDriverRouter::sSuspendAudioDriver(), kResultNoDriverRouter);
  EXPECT_EQ(CAudioDriverRouter::sResumeAudioDriver(), kResultNoDriverRouter);
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0) << "the first one goes";
  EXPECT_NE(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
}

// All three requests are refused before the running driver is touched: it keeps running and its
// log stays empty. An opening that gets as far as the driver closes it first, as the next test
// shows.
TEST_F(AudioDriverRouterTest, OpeningAKindThatIsNotThereKeepsTheCurrentDriver) {
  OpenAndStart();
  const TraceRecorder trace;
  EXPECT_EQ(Router().OpenAudioDriver(kSoundMgrAudioDriverID, 0), kResultBadValue);
  EXPECT_EQ(Router().OpenAudioDriver(kCoreAudioDriverID, 3), kResultBadValue) << "beyond the two drivers listed";
  EXPECT_EQ(Router().OpenAudioDriver(5, 0), kResultBadValue);
  if (kTraceEnabled) {
    EXPECT_TRUE(trace.Has(" Error into CAudioDriverRouter::OpenAudioDriver()", kResultBadValue));
  }
  EXPECT_EQ(Router().GetAudioDriverManagerType(), kCoreAudioDriverID);
  EXPECT_EQ(Router().GetCurrentAudioDriver(), &Driver());
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateRunning);
  EXPECT_TRUE(Driver().mLog.empty());
}

TEST_F(AudioDriverRouterTest, AFailingOpenReopensThePreviousKindAndIndex) {
  // Opening index 1 first gives the router a previous choice to fall back to that differs from the
  // index 2 tried below.
  ASSERT_EQ(Router().OpenAudioDriver(kCoreAudioDriverID, 1), 0);
  Driver().mLog.clear();
  // The listed results are used up one per open: index 2 gets -10100, then the reopening of index
  // 1 finds the list empty and succeeds. The log therefore reads close, open, open.
  Driver().mOpenResults = {-10100};
  EXPECT_EQ(Router().OpenAudioDriver(kCoreAudioDriverID, 2), 0) << "the reopening's result";
  EXPECT_EQ(Driver().mLog, (std::vector<std::string>{"close", "open", "open"}));
  EXPECT_EQ(Router().GetAudioDriverManagerType(), kCoreAudioDriverID);
  EXPECT_EQ(Router().GetCurrentDriverIndexInKind(), 1);
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateOpen);

  // When the previous driver fails too, that failure is the answer, and the fallback ends there.
  Driver().mLog.clear();
  Driver().mOpenResults = {-10100, -10093};
  // The first open's -10100 is not reported; the caller gets the result of the reopening.
  EXPECT_EQ(Router().OpenAudioDriver(kCoreAudioDriverID, 2), kResultDriverNotOpen);
  // Two opens and no third: a failed fallback does not start another fallback.
  EXPECT_EQ(Driver().mLog, (std::vector<std::string>{"close", "open", "open"}));
  // The index still names the previous driver although that one did not open, so the index alone
  // does not tell that a driver is open.
  EXPECT_EQ(Router().GetCurrentDriverIndexInKind(), 1);
}

// The count goes 0, 1, 2 with the suspends. The first resume takes it to 1 and the driver stays
// stopped; the second takes it to 0 and starts the driver.
TEST_F(AudioDriverRouterTest, SuspendsNestAndOnlyTheLastResumeStarts) {
  OpenAndStart();
  EXPECT_EQ(Router().SuspendAudioDriver(), 0);
  EXPECT_EQ(Router().SuspendAudioDriver(), 0);
  EXPECT_EQ(Router().GetSuspendCount(), 2);
  EXPECT_EQ(Driver().mLog, (std::vector<std::string>{"stop", "stop"})) << "every suspend stops";
  EXPECT_EQ(Router().ResumeAudioDriver(), 0);
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateStopped);
  EXPECT_EQ(Router().GetSuspendCount(), 1);
  // The static form works on the same count as the member, so the two can be mixed within one
  // pair.
  EXPECT_EQ(CAudioDriverRouter::sResumeAudioDriver(), 0);
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateRunning);
  EXPECT_EQ(Router().GetSuspendCount(), 0);
  // A resume without a suspend sends nothing.
  Driver().mLog.clear();
  EXPECT_EQ(Router().ResumeAudioDriver(), 0);
  EXPECT_TRUE(Driver().mLog.empty());
  // The count stops at zero. If it fell to -1, the next suspend and resume would no longer
  // balance.
  EXPECT_EQ(Router().GetSuspendCount(), 0);
}

TEST_F(AudioDriverRouterTest, AFailedStartLeavesTheCountAtOne) {
  OpenAndStart();
  ASSERT_EQ(CAudioDriverRouter::sSuspendAudioDriver(), 0);
  Driver().mStartResult = -10100;
  EXPECT_EQ(Router().ResumeAudioDriver(), -10100);
  // The count has to stay at 1 after the failed start: a resume at zero sends nothing, so a count
  // already at 0 would leave no way to try the start again.
  EXPECT_EQ(Router().GetSuspendCount(), 1);
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateStopped);
  Driver().mStartResult = 0;
  EXPECT_EQ(Router().ResumeAudioDriver(), 0);
  EXPECT_EQ(Router().GetSuspendCount(), 0);
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateRunning);
}

// The fixture has made the managers, but no driver has been opened, so there is no current one.
TEST_F(AudioDriverRouterTest, WithoutACurrentDriverThereIsNothingToSuspend) {
  EXPECT_EQ(Router().SuspendAudioDriver(), kResultNoCurrentDriver);
  // A refused suspend is not counted, so the caller owes no resume for it.
  EXPECT_EQ(Router().GetSuspendCount(), 0);
  EXPECT_EQ(Router().GetCurrentAudioDriver(), nullptr);
  // Zero means no driver here, as the indexes of real drivers start at 1.
  EXPECT_EQ(Router().GetCurrentAudioDriverIndex(), 0);
  EXPECT_EQ(Router().GetInputChannelsList(nullptr), kResultNoCurrentDriver);
  EXPECT_EQ(Router().FillAudioBuffersNoIRQ(), kResultNoCurrentDriver);
}

TEST_F(AudioDriverRouterTest, ManagersAndReceiversReachTheDriversOfEveryKind) {
  // A second kind with a driver of its own.
  auto* other = new TestDriverManager;
  ASSERT_EQ(Router().InstallAudioDriverManager(kASIOAudioDriverID, other), 0);
  EXPECT_EQ(Router().InstallAudioDriverManager(3, nullptr), kResultBadValue);
  {
    // The inner scope matters: the managers are destroyed at its end, and the checks after it look
    // at what their destructors left behind.
    CAudioInputManager input;
    CAudioOutputManager output;
    EXPECT_EQ(input.SignToAudioDriverRouter(), 0);
    EXPECT_EQ(output.SignToAudioDriverRouter(), 0);
    EXPECT_TRUE(input.IsSignedToAudioDriverRouter());
    // Neither driver has been opened in this test, so signing reaches the driver of each installed
    // kind and not just a current one.
    for (TestAudioDriver* driver : {&Driver(), other->Driver()}) {
      EXPECT_EQ(driver->CountAudioInputManagers(), 1u);
      EXPECT_EQ(driver->CountAudioOutputManagers(), 1u);
      // Signing also makes the manager a receiver of the driver's messages, which is why the
      // receivers are counted again after the scope.
      EXPECT_TRUE(driver->HasReceiver(&input, false));
    }
  }
  // Signed managers leave every driver as they go.
  for (TestAudioDriver* driver : {&Driver(), other->Driver()}) {
    EXPECT_EQ(driver->CountAudioInputManagers(), 0u);
    EXPECT_EQ(driver->CountAudioOutputManagers(), 0u);
    EXPECT_EQ(driver->CountReceivers(false), 0u);
  }
  CReceiver receiver;
  EXPECT_EQ(CAudioDriverRouter::sAddReceiverToAudioDrivers(&receiver), 0);
  EXPECT_TRUE(Driver().HasReceiver(&receiver, false));
  EXPECT_TRUE(other->Driver()->HasReceiver(&receiver, false));
  EXPECT_EQ(Router().AddAudioInputManager(nullptr), kResultBadValue);
  EXPECT_EQ(Router().AddAudioOutputManager(nullptr), kResultBadValue);
}

TEST(AudioDriverRouterAlone, ManagersCannotSignWithoutARouter) {
  CAudioInputManager input;
  CAudioOutputManager output;
  EXPECT_EQ(input.SignToAudioDriverRouter(), kResultNoCurrentDriver);
  EXPECT_EQ(output.SignToAudioDriverRouter(), kResultNoCurrentDriver);
  EXPECT_FALSE(output.IsSignedToAudioDriverRouter());
  EXPECT_EQ(input.GetInputChannelsList(nullptr), kResultNoCurrentDriver);
}

TEST(AudioDriverRouterAlone, QuestionsWithoutADriverGetTheirDefaults) {
  const TraceRecorder trace;
  EXPECT_EQ(CAudioDriverRouter::sGetAudioDriverOutSampleRate(), 44100.0);
  EXPECT_EQ(CAudioDriverRouter::sGetAudioDriverInSampleRate(), 44100.0);
  // The first round asks for the input size, the second for the output size. Each shows one alert,
  // so the log holds 1 entry and then 2.
  for (int asked = 0; asked < 2; ++asked) {
    TBTest::Alert(1);
    EXPECT_EQ(asked == 0 ? CAudioDriverRouter::sGetAudioDriverBufferInputSize()
                         : CAudioDriverRouter::sGetAudioDriverBufferOutputSize(),
              0u);
    ASSERT_EQ(TBTest::AlertLog().size(), size_t(asked + 1));
    // Both questions show the same text, which names a function common to them and not the one
    // that was called.
    EXPECT_EQ(TBTest::AlertLog().back().message,
              "gAudioDriverRouter is not allocated into CAudioDriverRouter::sGetCurrentAudioDriverBufferSize!!");
    EXPECT_NE(TBTest::AlertLog().back().explanation.find("-10245"), std::string::npos);
  }
  // Unlike suspending or signing, adding a receiver without a router counts as success, even for a
  // null receiver.
  EXPECT_EQ(CAudioDriverRouter::sAddReceiverToAudioDrivers(nullptr), 0);
}

TEST_F(AudioDriverRouterTest, QuestionsWithADriverAreItsAnswers) {
  // Both values differ from the answers given without a driver, 44100 and 0, so a default cannot
  // pass for the driver's own answer.
  Driver().mDevice.rate = 48000.0f;
  Driver().mDevice.frames = 512;
  OpenAndStart();
  EXPECT_EQ(CAudioDriverRouter::sGetAudioDriverOutSampleRate(), 48000.0);
  EXPECT_EQ(CAudioDriverRouter::sGetAudioDriverInSampleRate(), 48000.0);
  EXPECT_EQ(CAudioDriverRouter::sGetAudioDriverBufferInputSize(), 512u);
  EXPECT_EQ(CAudioDriverRouter::sGetAudioDriverBufferOutputSize(), 512u);
  // The driver was opened with index 0, yet the current index reads 1.
  EXPECT_EQ(Router().GetCurrentAudioDriverIndex(), 1);
  EXPECT_EQ(Router().GetAudioDriverIndex(kCoreAudioDriverID), 1);
  // A kind without a manager and a number that is no kind both answer 0, with no error to tell
  // them apart.
  EXPECT_EQ(Router().GetAudioDriverIndex(kASIOAudioDriverID), 0);
  EXPECT_EQ(Router().GetAudioDriverIndex(9), 0);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(AudioDriverRouterTest, TheDeviceDialogRunsWithTheDriverSuspended) {
  OpenAndStart();
  std::vector<UInt16> statesSeen;
  CAudioDriverRouter::SetAudioDeviceDialog([&](CAudioDriver* inDriver) -> SInt16 {
    statesSeen.push_back(inDriver->GetCurrentState());
    return 0;
  });
  EXPECT_EQ(Router().SetAudioDevice(), 0);
  // Comparing the whole list also proves that the dialog ran exactly once.
  EXPECT_EQ(statesSeen, std::vector<UInt16>{kAudioDriverStateStopped});
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateRunning);
  EXPECT_EQ(Router().GetSuspendCount(), 0);
}

TEST_F(AudioDriverRouterTest, InitialisingOpensTheDefaultKindOrShowsWhyNot) {
  EXPECT_EQ(Router().Initialize(nullptr), 0);
  EXPECT_EQ(Router().GetAudioDriverManagerType(), kCoreAudioDriverID);
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateOpen);

  // An opening that fails: its alert, and no managers are left.
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
  // The new factory affects only managers made from now on, so it has to be in place before the
  // new router's PreInitialize().
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory([] {
    auto* manager = new TestDriverManager;
    manager->Driver()->mOpenResults = {-10100};
    return manager;
  });
  ASSERT_EQ(Router().PreInitialize(), 0);
  TBTest::Alert(1);
  EXPECT_EQ(Router().Initialize(nullptr), -10100);
  // The slot is empty after the failure, so Driver() must not be used from here on.
  EXPECT_EQ(Router().GetAudioDriverManager(kCoreAudioDriverID), nullptr);
  EXPECT_EQ(Router().GetCurrentAudioDriver(), nullptr);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_NE(TBTest::AlertLog()[0].explanation.find("-10100"), std::string::npos);
}

TEST_F(AudioDriverRouterTest, TheIdleFillRunsOnlyWithoutInterruptPlaying) {
  CAudioManager bus;
  // Sound needs the whole path: the tone on the bus, the bus on the output manager, and that
  // manager signed to the router. The bus and the tone are both turned on as well.
  ASSERT_EQ(bus.Initialize(1024, 0, nullptr), 0);
  TurnOn(bus);
  ToneGenerator tone(0.5f);
  TurnOn(tone);
  ASSERT_EQ(tone.SetAudioManager(&bus, 0), 0);
  CAudioOutputManager output;
  output.SetAudioManager(&bus);
  ASSERT_EQ(output.SignToAudioDriverRouter(), 0);
  OpenAndStart();
  // The call answers 0 even when it renders nothing, so only the tone's call count shows the
  // difference.
  EXPECT_EQ(Router().FillAudioBuffersNoIRQ(), 0);
  EXPECT_EQ(tone.mCalls, 0u) << "interrupt playing renders on the I/O thread";
  // This flag is program-wide; the engine's reset sets it back to 1 for the next test.
  CAudioDriver::SetPlayUsingIRQFlag(0);
  EXPECT_EQ(Router().FillAudioBuffersNoIRQ(), 0);
  EXPECT_EQ(tone.mCalls, 1u);
  EXPECT_EQ(Driver().GetOutputBuffers()[1][0], 0.5f);
  tone.SetAudioManager(nullptr, 0);
}

// The two results are kept apart because they can differ: index 0 is refused for a specification
// but still gets a name.
struct DriverListCase {
  const char* name;
  UInt32 index;
  SInt16 specResult;
  SInt16 nameResult;
  std::string driverName;
};
// GoogleTest finds this by its name and prints the row's name for a failing case in place of the
// raw bytes.
void PrintTo(const DriverListCase& inRow, std::ostream* os) { *os << inRow.name; }

class AudioDriverManagerList : public ::testing::TestWithParam<DriverListCase> {};

TEST_P(AudioDriverManagerList, NamesAndSpecificationsByIndex) {
  const DriverListCase& row = GetParam();
  TestDriverManager manager(2);
  manager.Initialize();
  FSSpec spec{};
  EXPECT_EQ(manager.GetDriverFSSpec(row.index, &spec), row.specResult);
  Str255 name;
  EXPECT_EQ(manager.GetDriverName(row.index, name), row.nameResult);
  // The name is compared for failing rows too: index 3 is out of range, yet "System Audio" must
  // have been written. The first byte is the length and the text follows it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), row.driverName);
  // The way back needs a filled specification, so only rows that got one take it: index 2 gives a
  // specification whose file and name both lead to 2 again.
  if (row.specResult == 0) {
    EXPECT_EQ(manager.GetDriverIndexByFSpec(&spec), row.index);
    EXPECT_EQ(manager.GetDriverIndexByName(spec.name), row.index);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, AudioDriverManagerList,
    ::testing::Values(DriverListCase{"First", 1, 0, 0, "Test Audio 1"},
                      DriverListCase{"Second", 2, 0, 0, "Test Audio 2"},
                      DriverListCase{"BeyondTheList", 3, kResultIndexOutOfRange, kResultIndexOutOfRange,
                                     "System Audio"},
                      DriverListCase{"IndexZero", 0, kResultBadValue, 0, "System Audio"}),
    RowName<DriverListCase>);

TEST(AudioDriverManager, ItsOwnDriverMayNotHoldReferencesToIt) {
  TestDriverManager manager;
  EXPECT_FALSE(manager.IsAudioDriverSelectable());
  manager.Initialize();
  EXPECT_TRUE(manager.IsAudioDriverSelectable());
  // Zero stands for not found, which cannot be mistaken for a driver because the list starts at 1.
  EXPECT_EQ(manager.GetDriverIndexByName(PascalString("Nothing")), 0u);
  EXPECT_FALSE(manager.AddRef(manager.Driver()));
  EXPECT_TRUE(manager.AddRef(nullptr));
  EXPECT_TRUE(manager.AddRef(&manager));
  // The 3 fits a count that starts at one plus the two accepted calls; the refused one adds
  // nothing.
  EXPECT_EQ(manager.GetNumOfReferences(), 3);
  EXPECT_FALSE(manager.Release(manager.Driver()));
  EXPECT_TRUE(manager.Release(nullptr));
  // The accepted releases match the accepted references, so the manager is still there for the
  // next line.
  EXPECT_TRUE(manager.Release(&manager));
  EXPECT_EQ(manager.GetCurrentDriverIndex(), 1);
  // A manager without a driver cannot open one.
  CAudioDriverManager empty;
  EXPECT_EQ(empty.DoOpenDriver(nullptr), kResultMissingObject);
  EXPECT_EQ(empty.DoCloseDriver(), kResultMissingObject);
  // A manager answers 1 even without a driver, whereas the router answers 0 when it has no current
  // one.
  EXPECT_EQ(empty.GetCurrentDriverIndex(), 1);
}

}  // namespace
}  // namespace tph::test
