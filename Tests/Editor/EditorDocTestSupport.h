// What the suites of the editor document's operations share: the bundle's nibs, the undo drawer, a test
// bus, the audio driver router, the time poller and the audio clipboard, around documents the suite
// makes and closes (CloseDocuments, before the singletons go).
#pragma once

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/CXUndoRedoMgrWnd.h"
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
