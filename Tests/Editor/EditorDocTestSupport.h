// What the suites of the editor document's operations share: the bundle's nibs, the undo drawer, a test
// bus, the audio driver router, the time poller and the audio clipboard, around documents the suite
// makes and closes (CloseDocuments, before the singletons go).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "EditorTestSupport.h"

namespace editor_test {

// The player's selection, an active loop, a region (named, or the default name).
inline void SetSelection(CAudioSample* inSample, UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
  CAudioSelection selection(inChannel, inStart, inEnd);
  PlayerSelectionParams params{&selection, 0};
  inSample->DoCommand(kPlayerCmd_SetSelection, &params);
}
inline void SetLoop(CAudioSample* inSample, UInt32 inStart, UInt32 inEnd) {
  inSample->DoCommand(kCmdSetLoopStartMarker, &inStart);
  inSample->DoCommand(kCmdSetLoopEndMarker, &inEnd);
  SInt16 type = 0;
  inSample->DoCommand(kPlayerCmd_SetAudioLoopMode, &type);
}
inline SInt16 AddRegion(CAudioSample* inSample, UInt32 inStart, UInt32 inEnd, const unsigned char* inName = nullptr) {
  AudioRegionParams params{0, inStart, inEnd, inName, nullptr};
  return inSample->DoCommand(kCmdAddRegion, &params);
}

// The document of the window's screenshots: two tones, 69200 frames at 44.1 kHz, written to the path.
inline void WriteScreenshotDocument(const std::string& inPath) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(69200));
  for (size_t i = 0; i < channels[0].size(); ++i) {
    const double t = double(i);
    channels[0][i] = SInt16(12000 * std::sin(t / 70.0) + 6000 * std::sin(t / 3100.0));
    channels[1][i] = SInt16(9000 * std::sin(t / 45.0) * std::exp(-double(i % 17300) / 9000.0));
  }
  tph::test::WriteWAVE16(inPath, channels, 44100);
}
// Its generic markers at 5000, 15000 and 45000 and its region from 52000 to 64000.
inline void AddScreenshotMarkers(CAudioSample* inSample) {
  for (UInt32 at : {5000u, 15000u, 45000u}) {
    MarkerPositionParams marker{0, 2, at, nullptr, nullptr};
    inSample->DoCommand(kCmdAddGenericMarker, &marker);
  }
  AudioRegionParams region{0, 52000, 64000, nullptr, nullptr};
  inSample->DoCommand(kCmdAddRegion, &region);
}

class EditorDocTest : public SampleViewTest {
protected:
  void SetUp() override {
    SampleViewTest::SetUp();
    if (HasFatalFailure()) return;
    TBSetNibRoot("");
    CXUndoRedoMgrWnd::InstallAsUndoDrawer();
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
  }
  void TearDown() override {
    CloseDocuments();
    CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    SampleViewTest::TearDown();
  }
  virtual void CloseDocuments() {}

  CAudioManager mBus;
};

}  // namespace editor_test
