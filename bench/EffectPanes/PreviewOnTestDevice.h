// What the pane benchmarks preview through: a test device of the Audio layer (stereo out at one rate, one block
// size, a real-time clock unless told otherwise), the system driver open on it, and the master bus delivering to
// it through an output manager; the previewers' auxiliary list handed over as the shell does. The driver is the
// benchmark's own, or the one the driver router opens (the effects that count in the router's driver's blocks,
// the frequency shifter and the time stretcher, need it open before they are set up). Closed again and freed by
// the destructor. Main thread.
#pragma once

#include <cstdio>
#include <memory>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Effects/Previewers/PreviewerTestSupport.h"

class PreviewOnTestDevice {
public:
  enum class Driver { kOwn, kRouters };

  PreviewOnTestDevice(double inRate, UInt32 inFrames, Driver inDriver = Driver::kOwn,
                      AudioClock inClock = AudioClock::RealTime) {
    AudioLayer::Options options;
    options.portAudio = false;
    options.listNullDevice = false;
    AudioLayer::Configure(options);
    mDevice = AudioTestDevice::Create({.name = "Bench", .inputStreams = {}, .outputStreams = {2},
                                       .rates = {inRate}, .rate = inRate, .frameSize = inFrames, .clock = inClock});
    AudioTest::SetDefaultDevices(0, mDevice->ID());
    AudioTest::DrainNotifications();
    if (inDriver == Driver::kRouters) {
      gUseDefaultIODevices = 1;
      CCoreAudioDriverManager::InstallInRouter();
      CAudioDriverRouter::CreateAudioDriverRouterStaticInstance();
      mRouter = CAudioDriverRouter::GetAudioDriverRouter();
      if (mRouter == nullptr || mRouter->PreInitialize() != 0 || mRouter->OpenAudioDriver(kCoreAudioDriverID, 0) != 0 ||
          mRouter->GetCurrentAudioDriver() == nullptr ||
          CAudioDriverRouter::sGetAudioDriverBufferOutputSize() != inFrames) {
        std::fprintf(stderr, "the router's driver did not open on %u-frame buffers\n", inFrames);
        return;
      }
      mDriver = mRouter->GetCurrentAudioDriver();
    } else {
      mOwnDriver = std::make_unique<CCoreAudioDriver>();
      if (mOwnDriver->DoCommand(kAudioDriverCmd_Open, nullptr) != 0) {
        std::fprintf(stderr, "the driver did not open\n");
        return;
      }
      mDriver = mOwnDriver.get();
    }
    mOpen = true;
    mBus = new CAudioManager;
    mBus->Initialize(8192, 0, nullptr);
    UInt8 on = 1;
    mBus->DoCommand(kAudioGenCmd_TurnOn, &on);
    gAudioManager = mBus;
    mOutput.SetAudioManager(mBus);
    mDriver->AddAudioOutputManager(&mOutput);
    mOutput.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, mDriver);
    CAEPreviewer::SetAuxBus(tph::test::TestAuxBus());  // the master bus's auxiliary list, as the shell hands it over
  }
  ~PreviewOnTestDevice() {
    Close();
    if (mBus != nullptr) {
      mDriver->RemoveAudioOutputManager(&mOutput);
      gAudioManager = nullptr;
      delete mBus;
    }
    mOwnDriver.reset();
    if (mRouter != nullptr) CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  }
  PreviewOnTestDevice(const PreviewOnTestDevice&) = delete;
  PreviewOnTestDevice& operator=(const PreviewOnTestDevice&) = delete;

  bool IsOpen() const { return mBus != nullptr; }
  AudioTestDevice& Device() { return *mDevice; }
  // Stops the driver's cycles (before the previewer and its effect are released).
  void Close() {
    if (mOpen) mDriver->DoCommand(kAudioDriverCmd_Close, nullptr);
    mOpen = false;
  }

private:
  std::shared_ptr<AudioTestDevice> mDevice;
  CAudioDriverRouter* mRouter = nullptr;
  std::unique_ptr<CCoreAudioDriver> mOwnDriver;
  CAudioDriver* mDriver = nullptr;  // the own driver or the router's
  bool mOpen = false;
  CAudioManager* mBus = nullptr;
  CAudioOutputManager mOutput;
};
