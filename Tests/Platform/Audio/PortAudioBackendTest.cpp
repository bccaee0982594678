// The PortAudio backend: which devices it lists under which UID and name, how PortAudio's failures map
// to the layer's codes, and, on this machine without a sound card, that PortAudio lists no device and
// prints nothing.
#include <portaudio.h>

#include <unistd.h>

#include <cerrno>

#include "Audio/Testing/AudioBackendRules.h"
#include "AudioTestSupport.h"

namespace tph::test {
namespace {

using AudioTest::HostApi;

// One device as PortAudio would report it, with its input and output channel counts last, and the
// listing expected for it. An `expected` of {} leaves `listed` false, and the other fields are
// then not compared.
struct ListingCase {
  const char* name;
  AudioTest::BackendDevice device;
  bool alsaAll;
  AudioTest::Listing expected;
};

// The name alone decides. "USB Audio: - (hw:1,3)" loses its suffix and gives card 1, device 3; the
// card's ID turns that into "alsa:Device:3". Card 2 gets no ID from the test's lookup, so its
// number stands in the UID. Hardware keeps its channels up to 64 (128 becomes 64), while the named
// PCMs come down from 32 or 64 to 2.
const ListingCase kListings[] = {
    {"AlsaHardwareByCardID", {HostApi::ALSA, "HDA Intel PCH: ALC3246 Analog (hw:0,0)", 2, 2}, false,
     {true, "alsa:PCH:0", "HDA Intel PCH: ALC3246 Analog", 2, 2}},
    {"AlsaHardwareSecondDevice", {HostApi::ALSA, "USB Audio: - (hw:1,3)", 0, 8}, false,
     {true, "alsa:Device:3", "USB Audio: -", 0, 8}},
    {"AlsaHardwareCappedAt64Channels", {HostApi::ALSA, "MADI (hw:2,0)", 128, 128}, false,
     {true, "alsa:2:0", "MADI", 64, 64}},
    {"AlsaDefault", {HostApi::ALSA, "default", 32, 32}, false, {true, "alsa:pcm:default", "ALSA default", 2, 2}},
    {"AlsaPulse", {HostApi::ALSA, "pulse", 32, 32}, false, {true, "alsa:pcm:pulse", "PulseAudio", 2, 2}},
    {"AlsaPipeWire", {HostApi::ALSA, "pipewire", 64, 64}, false, {true, "alsa:pcm:pipewire", "PipeWire", 2, 2}},
    {"AlsaOtherPcmLeftOut", {HostApi::ALSA, "dmix", 0, 2}, false, {}},
    {"AlsaOtherPcmWithAll", {HostApi::ALSA, "dmix", 0, 2}, true, {true, "alsa:pcm:dmix", "dmix", 0, 2}},
    {"AlsaNullNeverListed", {HostApi::ALSA, "null", 2, 2}, true, {}},
    {"AlsaNoChannels", {HostApi::ALSA, "Dead (hw:3,0)", 0, 0}, false, {}},
    {"AlsaHwSuffixNotAtTheEnd", {HostApi::ALSA, "Odd (hw:0,0) copy", 2, 2}, false, {}},
    {"JackSystem", {HostApi::JACK, "system", 2, 2}, false, {true, "jack:system", "JACK system", 2, 2}},
    {"JackOtherClient", {HostApi::JACK, "Ardour", 8, 4}, false, {true, "jack:Ardour", "JACK Ardour", 8, 4}},
    {"OssNeverListed", {HostApi::Other, "/dev/dsp", 2, 2}, true, {}},
};

class BackendListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(BackendListing, GivesUIDNameAndChannels) {
  const ListingCase& c = GetParam();
  // The lookup is passed in, so the expected UIDs do not depend on the cards of the machine
  // running the test.
  auto cardID = [](int card) -> std::string { return card == 0 ? "PCH" : card == 1 ? "Device" : ""; };
  const AudioTest::Listing listing = AudioTest::ListBackendDevice(c.device, c.alsaAll, cardID);
  EXPECT_EQ(listing.listed, c.expected.listed);
  if (!c.expected.listed) return;
  EXPECT_EQ(listing.uid, c.expected.uid);
  EXPECT_EQ(listing.name, c.expected.name);
  EXPECT_EQ(listing.inputs, c.expected.inputs);
  EXPECT_EQ(listing.outputs, c.expected.outputs);
}

// Makes googletest print the row's name; without it a struct like this is dumped as raw bytes in
// failure messages.
void PrintTo(const ListingCase& inRow, std::ostream* os) { *os << inRow.name; }
INSTANTIATE_TEST_SUITE_P(Rules, BackendListing, ::testing::ValuesIn(kListings), CaseName());

// `error` is PortAudio's own code and `host` the code of the host API below it, a negative errno
// in the ALSA rows and 0 where there is none to go by.
struct StatusCase {
  const char* name;
  int error;
  HostApi api;
  long host;
  OSStatus status;
};

// PortAudio's code is not enough to choose the status: paDeviceUnavailable gives '!hog' with
// -EBUSY but '!dev' with -ENOENT or without a host code. In the same way paUnanticipatedHostError
// follows the errno under ALSA, and stays 'what' for JACK's -1.
const StatusCase kStatuses[] = {
    {"NoError", paNoError, HostApi::ALSA, 0, noErr},
    {"RateNotSupported", paInvalidSampleRate, HostApi::JACK, 0, '!dat'},
    {"SampleFormatNotSupported", paSampleFormatNotSupported, HostApi::ALSA, 0, '!dat'},
    {"ChannelCountNotSupported", paInvalidChannelCount, HostApi::ALSA, 0, '!dat'},
    {"AlsaBusy", paDeviceUnavailable, HostApi::ALSA, -EBUSY, '!hog'},
    {"AlsaNotPermitted", paUnanticipatedHostError, HostApi::ALSA, -EACCES, '!hog'},
    {"AlsaCardGone", paUnanticipatedHostError, HostApi::ALSA, -ENODEV, '!dev'},
    {"AlsaNoSuchDevice", paDeviceUnavailable, HostApi::ALSA, -ENOENT, '!dev'},
    {"AlsaInvalidParameters", paUnanticipatedHostError, HostApi::ALSA, -EINVAL, '!dat'},
    {"DeviceUnavailableWithoutHostCode", paDeviceUnavailable, HostApi::JACK, 0, '!dev'},
    {"OtherHostError", paUnanticipatedHostError, HostApi::JACK, -1, 'what'},
    {"OutOfMemory", paInsufficientMemory, HostApi::ALSA, 0, 'what'},
    {"TimedOut", paTimedOut, HostApi::JACK, 0, 'what'},
};

class BackendStatuses : public ::testing::TestWithParam<StatusCase> {};

TEST_P(BackendStatuses, MapToTheLayersCodes) {
  const StatusCase& c = GetParam();
  // The expected code is printed as four characters too, as googletest shows an OSStatus as a
  // plain decimal number.
  EXPECT_EQ(AudioTest::BackendStatus(c.error, c.api, c.host), c.status) << FourCC(static_cast<UInt32>(c.status));
}

void PrintTo(const StatusCase& inRow, std::ostream* os) { *os << inRow.name; }
INSTANTIATE_TEST_SUITE_P(Rules, BackendStatuses, ::testing::ValuesIn(kStatuses), CaseName());

class PortAudioWithoutACard : public AudioFixture {};

TEST_F(PortAudioWithoutACard, ListsNoDeviceAndPrintsNothing) {
  // No JACK server by that name: libjack's attempt must stay quiet too.
  setenv("JACK_DEFAULT_SERVER", ("tph-none-" + std::to_string(getpid())).c_str(), 1);
  // Opened before Configure and finished after ResetForTests, so that anything printed while
  // PortAudio starts, lists devices or terminates is caught.
  StderrCapture capture;
  AudioLayer::Options options;
  options.portAudio = true;
  AudioLayer::Configure(options);
  // Both results are copied into locals here, because the layer is torn down before they are
  // checked.
  const std::vector<AudioDeviceID> devices = ListedDevices();
  const AudioDeviceID output = HardwareDevice('dOut');
  AudioTest::ResetForTests();  // PortAudio terminated too
  const std::string printed = capture.Finish();
  EXPECT_EQ(printed, "");
  ASSERT_EQ(devices.size(), 1u);  // the null device alone
  // With no sound card the default output falls back to the null device. The ASSERT above keeps
  // index 0 valid.
  EXPECT_EQ(output, devices[0]);
  unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace tph::test
