// The editor document on the master bus of the system audio driver, on the JACK server's device: a 48 kHz
// file played from its document reaches a probe client's recording sample for sample. Skipped when jackd
// is not installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "Audio/Testing/JackTestServer.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/DriverTestSupport.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/WaitUntil.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Each test gets its own JACK server, held by the fixture because the client side has to be reset
// before the server goes. SetUp builds upwards from sandbox to server, audio layer and toolbox
// host.
class EditorJack : public RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be looked
    // for here.
    if (HasFatalFailure()) return;
    AudioTest::ResetForTests();
    if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
    server = std::make_unique<AudioTest::JackTestServer>();
    ASSERT_TRUE(server->Running()) << "jackd did not start";
    AudioLayer::Options options;
    options.portAudio = true;
    AudioLayer::Configure(options);
    TBTest::Reset();
    TBSetNibRoot("");
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp. The server is then still null and the text traits
    // were never assigned, so there is nothing to dispose of.
    if (server != nullptr) CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    AudioTest::ResetForTests();
    server.reset();
    TBTest::Reset();
    RecordingSandbox::TearDown();
  }

  std::unique_ptr<AudioTest::JackTestServer> server;
};

TEST_F(EditorJack, AFilePlayedFromItsDocumentReachesTheServerSampleForSample) {
  // Left frame i is (i mod 20000) - 10000, the right its negative: each frame's own 16-bit value.
  const UInt32 frames = 48000;
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(frames));
  for (UInt32 i = 0; i < frames; ++i) {
    // The ramp runs from -10000 to 9999, so its negative also fits 16 bits. Neighbouring frames
    // differ, so a dropped or repeated frame shows up as a mismatch.
    channels[0][i] = SInt16(SInt32(i % 20000) - 10000);
    channels[1][i] = SInt16(-channels[0][i]);
  }
  WriteWAVE16(Path("jack.wav"), channels, 48000);
  FSRef file = RefOf(Path("jack.wav"));
  {
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    CCoreAudioDriver driver;
    ASSERT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    // The device must run at the file's own rate: a rate conversion would change the samples and
    // the exact comparison below could not hold.
    ASSERT_EQ(driver.GetOutputSampleRate(), 48000.0f);
    CAudioManager bus;
    ASSERT_EQ(bus.Initialize(4096, 0, nullptr), 0);
    TurnOn(bus);
    CAudioOutputManager output;
    output.SetAudioManager(&bus);
    driver.AddAudioOutputManager(&output);
    // The message is handed over directly, once the output manager has its bus and has been added
    // to the driver.
    output.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&driver));

    CAudioFileEditorDoc::SetCycleONFlag(0);
    auto doc = std::make_unique<CAudioFileEditorDoc>();
    const SInt32 opened = doc->Initialize(&file, &bus, 2, 0, nullptr);
    // The flag is set back before the result is asserted, so a failed open cannot leave it at 0.
    CAudioFileEditorDoc::SetCycleONFlag(1);
    ASSERT_EQ(opened, noErr);

    AudioTest::JackProbe probe("tph-probe", frames * 2);
    ASSERT_TRUE(probe.Ready());
    const std::vector<std::string> inputs = probe.Ports("^Tessaphon:in_", true);
    const std::vector<std::string> outputs = probe.Ports("^Tessaphon:out_", false);
    ASSERT_EQ(outputs.size(), 2u);
    ASSERT_TRUE(probe.Connect(inputs, outputs));
    // Armed before playback starts, so that the first frame is not missed; the silence recorded
    // until then is skipped below.
    probe.Arm();
    ASSERT_EQ(doc->GetAudioSample()->DoCommand(kTransportCmd_PlayForward, nullptr), 0);
    // 60000 samples are awaited: the file's 48000 and up to 12000 of leading silence.
    ASSERT_TRUE(WaitUntil([&] { return probe.Recorded(0).size() >= frames + 12000; }));
    for (UInt32 c = 0; c < 2; ++c) {
      SCOPED_TRACE(c);
      const std::vector<float> recorded = probe.Recorded(c);
      size_t first = 0;
      while (first < recorded.size() && recorded[first] == 0.0f) ++first;
      // Keeps the comparison inside the recording: with 60000 samples, the sound may start at
      // index 12000 at the latest.
      ASSERT_LE(first + frames, recorded.size());
      // Frame 0 of the left channel is -10000, never silence: the file starts at the first sound.
      for (UInt32 m = 0; m < frames; ++m) {
        // Exact equality is possible because a 16-bit value over 32768 has an exact float: -10000
        // gives -0.30517578125.
        ASSERT_EQ(recorded[first + m], float(channels[c][m]) / 32768.0f) << "frame " << m;
      }
    }
    // The document was opened on the local bus, so it goes first, while bus, driver, router and
    // poller still exist.
    doc.reset();
    driver.DoCommand(kAudioDriverCmd_Close, nullptr);
    driver.RemoveAudioOutputManager(&output);
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    CTimePoller::DisposeTimePollerStaticInstance();
  }
}

}  // namespace
}  // namespace tph::test

TPH_JACK_PROBE_TSAN_SUPPRESSIONS()
