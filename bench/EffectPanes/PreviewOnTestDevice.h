// What both pane benchmarks preview through: a test device of the Audio layer with a real-time clock (stereo
// out at one rate, one block size), the system driver open on it, and the master bus delivering to it
// through an output manager; the previewers' auxiliary list handed over as the shell does. Closed again and
// freed by the destructor. Main thread.
#pragma once

#include <cstdio>
#include <memory>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Effects/Previewers/PreviewerTestSupport.h"

class PreviewOnTestDevice {
public:
  PreviewOnTestDevice(double inRate, UInt32 inFrames) {
    AudioLayer::Options options;
    options.portAudio = false;
    options.listNullDevice = false;
    AudioLayer::Configure(options);
    mDevice = AudioTestDevice::Create({.name = "Bench", .inputStreams = {}, .outputStreams = {2},
                                       .rates = {inRate}, .rate = inRate, .frameSize = inFrames,
                                       .clock = AudioClock::RealTime});
    AudioTest::SetDefaultDevices(0, mDevice->ID());
    AudioTest::DrainNotifications();
    if (mDriver.DoCommand(kAudioDriverCmd_Open, nullptr) != 0) {
      std::fprintf(stderr, "the driver did not open\n");
      return;
    }
    mOpen = true;
    mBus = new CAudioManager;
    mBus->Initialize(8192, 0, nullptr);
    UInt8 on = 1;
    mBus->DoCommand(kAudioGenCmd_TurnOn, &on);
    gAudioManager = mBus;
    mOutput.SetAudioManager(mBus);
    mDriver.AddAudioOutputManager(&mOutput);
    mOutput.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&mDriver));
    CAEPreviewer::SetAuxBus(tph::test::TestAuxBus());  // the master bus's auxiliary list, as the shell hands it over
  }
  ~PreviewOnTestDevice() {
    if (mBus == nullptr) return;
    Close();
    mDriver.RemoveAudioOutputManager(&mOutput);
    gAudioManager = nullptr;
    delete mBus;
  }
  PreviewOnTestDevice(const PreviewOnTestDevice&) = delete;
  PreviewOnTestDevice& operator=(const PreviewOnTestDevice&) = delete;

  bool IsOpen() const { return mBus != nullptr; }
  // Stops the driver's cycles (before the previewer and its effect are released).
  void Close() {
    if (mOpen) mDriver.DoCommand(kAudioDriverCmd_Close, nullptr);
    mOpen = false;
  }

private:
  std::shared_ptr<AudioTestDevice> mDevice;
  CCoreAudioDriver mDriver;
  bool mOpen = false;
  CAudioManager* mBus = nullptr;
  CAudioOutputManager mOutput;
};
