// Sound cards that come and go: a gone card's devices become tombstones together, a new card rescans
// the hardware's devices (IDs kept by UID), the walk's rules, and a stream that ends by itself.
#include "Audio/Testing/AudioBackendRules.h"
#include "AudioTestSupport.h"

#include <atomic>

namespace tph::test {
namespace {

// Leaves the output as it got it and counts its calls through the client pointer, which must be a
// std::atomic<int> that outlives the registration.
OSStatus Silent(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList*, const AudioTimeStamp*, AudioBufferList*,
                const AudioTimeStamp*, void* inCycles) {
  static_cast<std::atomic<int>*>(inCycles)->fetch_add(1);
  return noErr;
}

// The UID is what ties a device to a card: alsa:USB:0 belongs to card USB, test:USB:0 to none.
std::shared_ptr<AudioTestDevice> CardDevice(const std::string& inUID) {
  return AudioTestDevice::Create({.name = inUID, .uid = inUID, .inputStreams = {2}, .outputStreams = {2}});
}

class CardWatchTest : public AudioFixture {
protected:
  void SetUp() override {
    AudioFixture::SetUp();
    UseInProcessDevices();
    // The first poll sets the list that later polls are compared with; without it a test could not
    // tell a new card from one merely seen for the first time.
    AudioTest::ScriptCards({"PCH", "USB", "Odd:1"});
    AudioTest::PollCards();  // learns them
  }
  ListenerLog mLog;
  std::atomic<int> mCycles{0};
};

// Five devices, of which the two on card USB must go. PCH and Odd:1 stay in the script, and
// test:USB:0 contains USB without being an alsa UID, so a match on the card's name alone would
// wrongly take it.
TEST_F(CardWatchTest, AGoneCardsDevicesStopDieThenTheListFiresOnce) {
  auto usb0 = CardDevice("alsa:USB:0");
  auto usb1 = CardDevice("alsa:USB:1");
  auto pch = CardDevice("alsa:PCH:0");
  auto odd = CardDevice("alsa:Odd:1:0");
  auto other = CardDevice("test:USB:0");
  const AudioDeviceID gone0 = usb0->ID();
  const AudioDeviceID gone1 = usb1->ID();
  for (AudioDeviceID id : {gone0, gone1, pch->ID(), odd->ID(), other->ID()}) {
    mLog.ListenBothSides(id, 'goin');
    mLog.ListenBothSides(id, 'livn');
  }
  ASSERT_EQ(AudioHardwareAddPropertyListener('dev#', &ListenerLog::OnHardware, &mLog), noErr);
  // One device of the gone card runs and one does not, so usb0 has to report 'goin' before 'livn'
  // while usb1 reports 'livn' alone.
  for (const auto& device : {usb0, pch}) {
    ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &Silent, &mCycles), noErr);
    ASSERT_EQ(AudioDeviceStart(device->ID(), &Silent), noErr);
  }
  // Draining first brings in the notifications of the starts, and Take then empties the log, so
  // what is compared below comes from the poll alone.
  AudioTest::DrainNotifications();
  mLog.Take();

  AudioTest::ScriptCards({"PCH", "Odd:1"});
  AudioTest::PollCards();
  AudioTest::DrainNotifications();
  // Order matters: 2 'goin' and 2 'livn' for the running device, 2 'livn' for the idle one, then a
  // single 'dev#' for both, 7 in all.
  EXPECT_EQ(mLog.Take(), (std::vector<ListenerLog::Heard>{
                             Device(gone0, false, 'goin'), Device(gone0, true, 'goin'), Device(gone0, false, 'livn'),
                             Device(gone0, true, 'livn'), Device(gone1, false, 'livn'), Device(gone1, true, 'livn'),
                             Hardware('dev#')}));
  EXPECT_EQ(ListedDevices(),
            (std::vector<AudioDeviceID>{pch->ID(), odd->ID(), other->ID(), AudioTest::NullDeviceID()}));
  EXPECT_EQ(DeviceValue<UInt32>(pch->ID(), 'goin'), 1u);
  // usb0 and pch share mCycles, so 2 after two steps of pch also shows that usb0 adds nothing.
  pch->Step(2);
  EXPECT_EQ(mCycles.load(), 2);

  // The held IDs answer '!dev' but accept their removals.
  Float64 rate = 0;
  UInt32 size = sizeof(rate);
  EXPECT_EQ(AudioDeviceGetProperty(gone0, 0, false, 'nsrt', &size, &rate), '!dev');
  EXPECT_EQ(AudioDeviceStart(gone0, &Silent), '!dev');
  EXPECT_EQ(AudioDeviceRemoveIOProc(gone0, &Silent), noErr);
  // Two sides by two properties undo the four listeners that ListenBothSides added for this ID,
  // which brings the count to 0.
  for (Boolean side : {Boolean{0}, Boolean{1}}) {
    for (UInt32 property : {'goin', 'livn'}) {
      EXPECT_EQ(AudioDeviceRemovePropertyListener(gone0, 0, side, property, &ListenerLog::OnDevice), noErr);
    }
  }
  EXPECT_EQ(AudioTest::ListenerCount(gone0), 0u);

  // Nothing changed: no notification at the next walks.
  AudioTest::PollCards();
  AudioTest::DrainNotifications();
  EXPECT_TRUE(mLog.Take().empty());
  // Three polls so far: in SetUp, at the card's removal and the one just above.
  EXPECT_GE(AudioTest::CardWalks(), 3u);
}

// The fixture's in-process setup has no PortAudio, so a new card leads to no rescan and
// RequestRescan reports false.
TEST_F(CardWatchTest, ANewCardWithoutPortAudioRescansNothingAndKeepsTheIDs) {
  auto pch = CardDevice("alsa:PCH:0");
  const std::vector<AudioDeviceID> before = ListedDevices();
  AudioTest::ScriptCards({"PCH", "USB", "Odd:1", "New"});
  AudioTest::PollCards();
  EXPECT_EQ(AudioTest::Rescans(), 0u);
  EXPECT_EQ(ListedDevices(), before);
  EXPECT_FALSE(AudioLayer::RequestRescan());
}

TEST_F(CardWatchTest, AStreamThatEndsByItselfStopsTheDeviceWhichLivesOn) {
  auto device = CardDevice("alsa:USB:0");
  const AudioDeviceID id = device->ID();
  mLog.ListenBothSides(id, 'goin');
  mLog.ListenBothSides(id, 'livn');
  ASSERT_EQ(AudioDeviceAddIOProc(id, &Silent, &mCycles), noErr);
  device->EndStream();  // not running: nothing
  ASSERT_EQ(AudioDeviceStart(id, &Silent), noErr);
  device->Step(1);
  AudioTest::DrainNotifications();
  mLog.Take();

  device->EndStream();
  AudioTest::DrainNotifications();
  EXPECT_EQ(mLog.Take(), (std::vector<ListenerLog::Heard>{Device(id, false, 'goin'), Device(id, true, 'goin')}));
  EXPECT_EQ(DeviceValue<UInt32>(id, 'goin'), 0u);
  EXPECT_EQ(DeviceValue<UInt32>(id, 'livn'), 1u);
  // Stepping a stopped device calls nothing: the count stays at the 1 from before the stream
  // ended.
  device->Step(2);
  EXPECT_EQ(mCycles.load(), 1);

  // Started again, it runs again.
  ASSERT_EQ(AudioDeviceStart(id, &Silent), noErr);
  // The procedure is still registered, so a start is enough; 1 earlier cycle plus these 2 makes 3.
  device->Step(2);
  EXPECT_EQ(mCycles.load(), 3);
  EXPECT_EQ(DeviceValue<UInt32>(id, 'goin'), 1u);
}

// The hardware's own devices across a rescan, where PortAudio lists any on this machine.
TEST(CardWatchRescan, KeepsTheIDsOfDevicesListedAgainAndTheNullDevices) {
  // Not on the fixture, so the test resets the layer itself, here and at its end, to keep the
  // portAudio option from reaching other tests.
  AudioTest::ResetForTests();
  AudioLayer::Options options;
  options.portAudio = true;
  AudioLayer::Configure(options);
  AudioTest::ScriptCards({});
  AudioTest::PollCards();
  const std::vector<AudioDeviceID> before = ListedDevices();
  const AudioDeviceID null = AudioTest::NullDeviceID();

  AudioTest::ScriptCards({"New"});
  AudioTest::PollCards();
  EXPECT_EQ(AudioTest::Rescans(), 1u);
  EXPECT_EQ(AudioTest::NullDeviceID(), null);
  EXPECT_EQ(ListedDevices(), before);
  EXPECT_TRUE(AudioLayer::RequestRescan());
  EXPECT_EQ(AudioTest::Rescans(), 2u);
  EXPECT_EQ(ListedDevices(), before);
  AudioTest::ResetForTests();
}

struct CardNameCase {
  const char* name;
  const char* uid;
  const char* card;
  bool names;
};
void PrintTo(const CardNameCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class UIDNamesCard : public ::testing::TestWithParam<CardNameCase> {};

TEST_P(UIDNamesCard, OnlyAnAlsaUIDWithTheCardsIDAndADeviceNumber) {
  EXPECT_EQ(AudioTest::UIDNamesCard(GetParam().uid, GetParam().card), GetParam().names);
}

// The card's ID is matched whole and the remainder must be a number: alsa:USB:1:0 with card USB:1
// leaves 0 and matches, with card USB it leaves 1:0 and does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIDNamesCard,
    ::testing::Values(CardNameCase{"Device0", "alsa:USB:0", "USB", true},
                      CardNameCase{"Device12", "alsa:USB:12", "USB", true},
                      CardNameCase{"NoNumber", "alsa:USB:", "USB", false},
                      CardNameCase{"LongerID", "alsa:USBX:0", "USB", false},
                      CardNameCase{"IDWithColon", "alsa:USB:1:0", "USB:1", true},
                      CardNameCase{"PrefixOfColonID", "alsa:USB:1:0", "USB", false},
                      CardNameCase{"SoftwarePCM", "alsa:pcm:default", "pcm", false},
                      CardNameCase{"NotAlsa", "test:USB:0", "USB", false},
                      CardNameCase{"EmptyID", "alsa::0", "", false},
                      CardNameCase{"Jack", "jack:system", "system", false}),
    CaseName());

struct WalkCase {
  const char* name;
  UInt64 last;
  UInt64 now;
  bool due;
};
void PrintTo(const WalkCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class CardWalkDue : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CardWalkDue, OnceASecond) {
  EXPECT_EQ(AudioTest::CardWalkDue(GetParam().last, GetParam().now), GetParam().due);
}

constexpr UInt64 kSecond = 1'000'000'000;
// A last walk of 0 means none yet, so one is due although 5 ns is less than a second. The limit is
// inclusive: 10 s to 11 s less 1 ns is not due, 10 s to 11 s is.
INSTANTIATE_TEST_SUITE_P(Cases, CardWalkDue,
                         ::testing::Values(WalkCase{"NeverWalked", 0, 5, true},
                                           WalkCase{"JustWalked", 10 * kSecond, 10 * kSecond, false},
                                           WalkCase{"AlmostASecond", 10 * kSecond, 11 * kSecond - 1, false},
                                           WalkCase{"ASecond", 10 * kSecond, 11 * kSecond, true},
                                           WalkCase{"Later", 10 * kSecond, 40 * kSecond, true}),
                         CaseName());

}  // namespace
}  // namespace tph::test
