// What the effect slot's suites share: a window the slot drives that records what it is asked, the
// window maker that makes them, and a fixture with the slots' host installed, the test effect as the
// built-in of index 6, the test plug-ins in a sandboxed plug-in folder and the Audio Unit test units.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioEffectWindow.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Progress/CTimePoller.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "HostingTestSupport.h"
#include "PlugInFoldersTestSupport.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "Support/FilesTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

// A window of the effect-window family as the slot sees it; what it was asked goes to its log, shared
// with the test (it outlives the window).
struct WindowLog {
  std::vector<std::string> calls;
  std::string title;
  bool visible = false;
  Rect bounds{100, 50, 300, 450};
  int alive = 0;
  int made = 0;
  CManager* boundTo = nullptr;
};

class FakeWindow : public CAudioEffectWindow {
public:
  // A new window is hidden.
  explicit FakeWindow(std::shared_ptr<WindowLog> inLog) : mLog(std::move(inLog)) {
    ++mLog->alive;
    ++mLog->made;
    mLog->visible = false;
  }
  ~FakeWindow() override {
    mLog->calls.push_back("delete");
    --mLog->alive;
  }
  void Show() override {
    mLog->calls.push_back("Show");
    mLog->visible = true;
  }
  void Select() override { mLog->calls.push_back("Select"); }
  void Close() override {
    mLog->calls.push_back("Close");
    mLog->visible = false;
  }
  Boolean IsVisible() const override { return mLog->visible; }
  void GetBounds(Rect* outBounds) const override { *outBounds = mLog->bounds; }
  void MoveTopLeftOfContentTo(SInt16 inLeft, SInt16 inTop) override {
    mLog->calls.push_back("Move " + std::to_string(inLeft) + "," + std::to_string(inTop));
    mLog->bounds.bottom = SInt16(mLog->bounds.bottom - mLog->bounds.top + inTop);
    mLog->bounds.right = SInt16(mLog->bounds.right - mLog->bounds.left + inLeft);
    mLog->bounds.top = inTop;
    mLog->bounds.left = inLeft;
  }
  void SetDescriptor(ConstStr255Param inTitle) override { mLog->title = FromP(inTitle); }
  CManagerGUI* GetGUIPart() override { return &mGUI; }
  CReceiver* GetReceiverPart() override { return &mReceiver; }

  RecordingGUI mGUI;
  CReceiver mReceiver;

private:
  std::shared_ptr<WindowLog> mLog;
};

class FakeWindowMaker : public CEffectSlotHost::WindowMaker {
public:
  SInt16 NewIntEffectWindow(const CAudioEffectCreators::Pane& inPane, CAudioEffect* inEffect,
                            std::unique_ptr<CAudioEffectWindow>* outWindow) override {
    panes.push_back(inPane);
    if (failure != 0) return failure;
    auto window = std::make_unique<FakeWindow>(log);
    window->mGUI.SetManager(inEffect);
    log->boundTo = inEffect;
    *outWindow = std::move(window);
    return 0;
  }
  std::unique_ptr<CAudioEffectWindow> NewPlugInWindow(SInt16 inFamily, CAudioEffect*, Boolean inCustom) override {
    kinds.push_back(std::to_string(inFamily) + (inCustom ? " editor" : " generic"));
    return std::make_unique<FakeWindow>(log);
  }
  std::shared_ptr<WindowLog> log = std::make_shared<WindowLog>();
  std::vector<CAudioEffectCreators::Pane> panes;
  std::vector<std::string> kinds;
  SInt16 failure = 0;
};

// The slots' host installed; index 6 makes a test effect of two programs at the rate given (the last one
// made is kept in sLastEffect), index 7 fails with -50; the test plug-ins tvst_gain and tvst_synth in the
// user's plug-in folder, scanned; the Audio Unit test units, scanned; the time poller.
class EffectSlotTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    CAudioEffectCreators::Clear();
    CAudioEffectCreators::RegisterIntEffect(
        6,
        [](UInt32 inRate, CAudioEffect** outEffect) -> SInt16 {
          auto* effect = new TestEffect;
          effect->DoSetSampleRate(inRate);
          if (SInt16 result = effect->AllocateAudioBuffers(8192, 2); result != 0) {
            effect->Release(nullptr);
            return result;
          }
          sLastEffect = effect;
          *outEffect = effect;
          return 0;
        },
        CAudioEffectCreators::Pane{'tEfx', 6190, "CXTestEffect2GUI", "CXTestEffectGUI"});
    CAudioEffectCreators::RegisterIntEffect(
        7, [](UInt32, CAudioEffect**) -> SInt16 { return -50; }, CAudioEffectCreators::Pane{});
    mWindows = std::make_shared<FakeWindowMaker>();
    CEffectSlotHost::SetWindowMaker(mWindows);
    CEffectSlotHost::Install();
  }
  void TearDown() override {
    CAudioEffectHost::Install(nullptr);
    CEffectSlotHost::SetWindowMaker(nullptr);
    CAudioEffectCreators::Clear();
    CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance();
    CAUPlugInManager::DisposeAUPlugInManagerStaticInstance();
    AUTesting::Reset();
    VSTTesting::Reset();
    CTimePoller::DisposeTimePollerStaticInstance();
    gSuppFolderFSRef = FSRef{};
    sLastEffect = nullptr;
    FilesSandbox::TearDown();
  }
  // The plug-in catalogues: tvst_gain ("Gain", an effect) and tvst_synth ("Synth", an instrument) in
  // the user's folder, and the test units.
  void ScanPlugIns() {
    ScanTestPlugIns(Sandbox(), {{TVST_GAIN_PATH, "Gain.so"}, {TVST_SYNTH_PATH, "Synth.so"}});
  }
  // Command 129 of a type and ID.
  static SInt16 Load(CAudioEffectControl& ioSlot, SInt32 inType, SInt32 inID) {
    CAudioEffectControl::NewEffectMsg message{inType, inID};
    return ioSlot.DoCommand(kAudioEffectCtrlCmd_NewEffect, &message);
  }

  std::shared_ptr<FakeWindowMaker> mWindows;
  static inline TestEffect* sLastEffect = nullptr;
};

}  // namespace tph::test
