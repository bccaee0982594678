// What the burner's suites share: a sandbox with the audio file factory and the Disc layer reset around
// every test (images go to the sandbox), scripted dialogs that answer each modal wait, WAVE images whose
// samples tell their frame, and burn lists written to a memory stream.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CoreFoundation/CFRunLoop.h"
#include "Disc/DiscLayer.h"
#include "Disc/Testing/DiscTestDrive.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CAudioCDROMBurnList.h"
#include "PlayList/PlayListTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

inline std::string Std(CFStringRef inText) {
  if (inText == nullptr) return {};
  char buffer[1024] = {0};
  CFStringGetCString(inText, buffer, sizeof buffer, kCFStringEncodingUTF8);
  return buffer;
}

// The burner's dialogs as a test answers them: each modal wait runs the next step of the script (which
// may press Start or Cancel, or change the drive), then the run loop until the wait is ended.
class ScriptedDialogs : public CAudioCDROMBurnerDialogs {
public:
  struct Step {
    SInt32 at = 0;  // the burner's status the step is for
    std::function<void(CAudioCDROMBurner&, ScriptedDialogs&)> run;
  };

  explicit ScriptedDialogs(CAudioCDROMBurner& inBurner) : mBurner(inBurner) {}

  void SetDeviceName(CFStringRef inName) override { deviceName = Std(inName); }
  void SetButtons(CFStringRef inStart, Boolean inStartEnabled, Boolean inCancelEnabled) override {
    startTitle = Std(inStart);
    startEnabled = inStartEnabled;
    cancelEnabled = inCancelEnabled;
  }
  void SetTexts(CFStringRef inMessage, CFStringRef inStatus) override {
    message = Std(inMessage);
    status = Std(inStatus);
    statuses.push_back(status);
  }
  void TurnOnOffSpeedMenu(Boolean inOn) override { speedMenu = inOn; }
  void SetProgressText(CFStringRef inText) override { progressTexts.push_back(Std(inText)); }
  void SetProgress(float inFraction) override { fraction = inFraction; }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  void RunModalLoop() override {
    mStopped = false;
    waits.push_back(status);
    waitStatuses.push_back(mBurner.GetStatus());
    const SInt32 now = mBurner.GetStatus();
    const bool implicit = (now == kCDBurnerWaitingForBlank || now == kCDBurnerBurning) &&
                          (script.empty() || script.front().at != now);
    if (implicit) {
      // nothing to do: the drive or the burn ends this wait
    } else if (!script.empty() && script.front().at == now) {
      Step step = std::move(script.front());
      script.pop_front();
      step.run(mBurner, *this);
    } else {
      ADD_FAILURE() << "a modal wait at status " << now << " (\"" << status << "\") with no step for it";
      mBurner.DoCommand(kCDBurnerCmdCancel, nullptr);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!mStopped) {
      CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, true);
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "a modal wait at \"" << status << "\" never ended";
        mBurner.DoCommand(kCDBurnerCmdCancel, nullptr);
      }
    }
  }
  void StopModalLoop() override { mStopped = true; }
  UInt8 ChooseDevice(SInt32& ioIndex) override {
    ++deviceChoices;
    if (chosenDevice < 0) return 0;
    ioIndex = chosenDevice;
    return 1;
  }
  UInt8 EditDiscInfo(std::string& ioCode) override {
    if (!discCode) return 0;
    ioCode = *discCode;
    return 1;
  }
  UInt8 AskImageDestination(const std::string& inName, std::string& outBase) override {
    askedImageName = inName;
    if (imageBase.empty()) return 0;
    outBase = imageBase;
    return 1;
  }

  // Steps, each for a wait at one status of the burner: 3 the blank-disc wait, 4 "Ready.", 5 the burn,
  // 6 Done. A wait at 3 or 5 that the next step is not for just waits (the reservation, a burn).
  static Step At(SInt32 inStatus, std::function<void(CAudioCDROMBurner&)> inAction) {
    return {inStatus, [inAction](CAudioCDROMBurner& b, ScriptedDialogs&) { inAction(b); }};
  }
  static Step Press(SInt32 inStatus, SInt32 inCommand) {
    return At(inStatus, [inCommand](CAudioCDROMBurner& b) { b.DoCommand(inCommand, nullptr); });
  }
  static Step Start(UInt32 inSpeed = 0) {
    return At(kCDBurnerBlankPresent, [inSpeed](CAudioCDROMBurner& b) {
      UInt32 speed = inSpeed;
      if (speed != 0) b.DoCommand(kCDBurnerCmdSetSpeed, &speed);
      b.DoCommand(kCDBurnerCmdStart, nullptr);
    });
  }
  static Step Done() { return Press(kCDBurnerDone, kCDBurnerCmdStart); }
  static Step Wait(SInt32 inStatus) { return At(inStatus, [](CAudioCDROMBurner&) {}); }

  std::deque<Step> script;
  std::string deviceName, startTitle, message, status, askedImageName, imageBase;
  std::vector<std::string> statuses, waits, progressTexts;
  std::vector<SInt32> waitStatuses;  // the burner's status at each wait
  bool startEnabled = false, cancelEnabled = false, speedMenu = false, visible = false;
  float fraction = -1;
  int deviceChoices = 0;
  SInt32 chosenDevice = 0;
  std::optional<std::string> discCode;

private:
  CAudioCDROMBurner& mBurner;
  bool mStopped = false;
};

class BurnerFixture : public PlayListSandbox {
protected:
  void SetUp() override {
    PlayListSandbox::SetUp();
    TBTest::UseRealClock();
    mImageFolder = std::filesystem::path(Path("images"));
    std::filesystem::create_directories(mImageFolder);
    ::setenv("TESSAPHON_DISC_IMAGE_DIR", mImageFolder.c_str(), 1);
    ResetDisc();
    mPreviousMaker = CAudioCDROMBurner::SetDialogsMaker([this](CAudioCDROMBurner& inBurner) {
      auto dialogs = std::make_unique<ScriptedDialogs>(inBurner);
      mDialogs = dialogs.get();
      return std::unique_ptr<CAudioCDROMBurnerDialogs>(std::move(dialogs));
    });
    CAudioCDROMBurner::SetEAN_UPCCode(std::string());
  }
  void TearDown() override {
    delete mBurner;
    mBurner = nullptr;
    CAudioCDROMBurner::SetDialogsMaker(mPreviousMaker);
    DiscLayer::ResetForTests();
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    ::unsetenv("TESSAPHON_DISC_IMAGE_DIR");
    PlayListSandbox::TearDown();
  }

  // The layer without drives, and a new burner (the device list is its snapshot).
  void ResetDisc(bool inImageBurner = false) {
    delete mBurner;
    mBurner = nullptr;
    DiscLayer::ResetForTests();
    DiscLayer::Options options;
    options.hardware = false;
    options.imageBurner = inImageBurner;
    options.imageFolder = mImageFolder;
    DiscLayer::Configure(options);
  }

  // With the image burner listed first (before the test drives).
  void UseImageBurner() { ResetDisc(true); }

  // The burner, initialised (its scripted dialogs made).
  CAudioCDROMBurner& Burner() {
    if (mBurner == nullptr) {
      mBurner = new CAudioCDROMBurner;
      EXPECT_EQ(mBurner->Initialize(), 0);
    }
    return *mBurner;
  }
  ScriptedDialogs& Dialogs() {
    Burner();
    return *mDialogs;
  }

  // A WAVE image of frames whose sample value is the frame number mod 32768 (both channels).
  std::string Image(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100, UInt16 inChannels = 2) {
    MakeWave(inName, inFrames, inRate, inChannels);
    return Path(inName);
  }

  static CCDBurnRecord Record(const std::string& inPath, UInt32 inFirst, UInt32 inEnd, UInt32 inPause = 0) {
    CCDBurnRecord r;
    r.imagePath = inPath;
    r.firstFrame = inFirst;
    r.endFrame = inEnd;
    r.pauseFrames = inPause;
    return r;
  }

  static TestMemoryStream List(const std::vector<CCDBurnRecord>& inRecords) {
    TestMemoryStream stream;
    EXPECT_EQ(CAudioCDROMBurnList::Write(stream, inRecords), 0);
    stream.SetMarker(0, streamFrom_Start);
    return stream;
  }

  SInt16 BurnList(const std::vector<CCDBurnRecord>& inRecords) {
    TestMemoryStream stream = List(inRecords);
    return Burner().DoCommand(kCDBurnerCmdBurn, &stream);
  }

  static std::vector<std::string> AlertMessages() {
    std::vector<std::string> out;
    for (const auto& alert : TBTest::AlertLog()) out.push_back(alert.message);
    return out;
  }

  std::filesystem::path mImageFolder;
  CAudioCDROMBurner* mBurner = nullptr;
  ScriptedDialogs* mDialogs = nullptr;
  CAudioCDROMBurnerDialogsMaker mPreviousMaker;
};

inline constexpr const char* kNotPossible =
    "ERROR: it was not possible to complete the Audio CDROM burning procedure.";

}  // namespace tph::test
