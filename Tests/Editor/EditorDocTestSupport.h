// What the suites of the editor document's operations share: the bundle's nibs, the undo drawer, a test
// bus, the audio driver router, the time poller and the audio clipboard, around documents the suite
// makes and closes (CloseDocuments, before the singletons go).
#pragma once

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/CXUndoRedoMgrWnd.h"
#include "EditorTestSupport.h"

namespace editor_test {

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
