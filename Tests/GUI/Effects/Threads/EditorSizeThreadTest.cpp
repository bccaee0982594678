// A plug-in asking for another editor size from a thread of its own: the generic window takes the size on
// the main thread at the main loop's next turn, the latest size asked winning; a window closed or deleted
// before that turn is left alone. The asking thread and the turning main loop run side by side too.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

#include "EffectWindowsTestSupport.h"
#include "EffectsGUITestSupport.h"
#include "CoreFoundation/CFRunLoop.h"
#include "GUI/Effects/CXAudioEffectDLG.h"

namespace effects_test {
namespace {

SInt16 Width(const Rect& inRect) { return SInt16(inRect.right - inRect.left); }
SInt16 Height(const Rect& inRect) { return SInt16(inRect.bottom - inRect.top); }

// One turn of the main loop's sources, as the Toolbox's event loop gives them every turn.
void TurnMainLoop() { CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false); }

class EditorSizeThread : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    mEffect = new RowsEffect(2);
    mWindow = std::make_unique<CXAUPlugInNoEditorDLG>();
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    ASSERT_EQ(mWindow->SetManager(mEffect), 0);
    mWindow->Show();
    mWindow->ResizeContentTo(300, 150);
    TurnMainLoop();
  }
  void TearDown() override {
    mWindow.reset();
    if (mEffect != nullptr) mEffect->Release(nullptr);
    mEffect = nullptr;
    EffectsTest::TearDown();
  }
  // The plug-in's thread tells the effect's GUIs the sizes in turn, as a plug-in does.
  void AskFromThread(std::initializer_list<std::pair<float, float>> inSizes) {
    std::thread plugIn([&] {
      for (const auto& [width, height] : inSizes) {
        float size[2] = {width, height};
        mEffect->BroadcastMessageToGUI(kCXEffectMsg_EditorSize, size, 0, true);
      }
    });
    plugIn.join();
  }
  Rect Content() const { return mWindow->GetContentBounds(); }

  RowsEffect* mEffect = nullptr;
  std::unique_ptr<CXAUPlugInNoEditorDLG> mWindow;
};

TEST_F(EditorSizeThread, TheLatestSizeAskedIsTakenAtTheMainLoopsNextTurn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  AskFromThread({{500, 300}, {320.7f, 200.2f}, {nan, 90}, {-5, 90}});  // the bad ones ignored, as on the main thread
  EXPECT_EQ(Width(Content()), 300) << "nothing changes on the plug-in's thread";
  EXPECT_EQ(Height(Content()), 150);
  TurnMainLoop();
  EXPECT_EQ(Width(Content()), 320);
  EXPECT_EQ(Height(Content()), 200);

  // Applied once: a size the main thread gave since is not undone by a later turn.
  mWindow->ResizeContentTo(260, 140);
  TurnMainLoop();
  EXPECT_EQ(Width(Content()), 260);
  EXPECT_EQ(Height(Content()), 140);
}

TEST_F(EditorSizeThread, AWindowClosedOrDeletedBeforeTheTurnIsLeftAlone) {
  AskFromThread({{400, 250}});
  mWindow->Close();
  TurnMainLoop();
  EXPECT_EQ(Width(Content()), 300);
  EXPECT_EQ(Height(Content()), 150);

  // Deleted with its slot: the turn finds nothing to resize.
  AskFromThread({{410, 260}});
  mWindow.reset();
  TurnMainLoop();
  SUCCEED();
}

TEST_F(EditorSizeThread, SizesAskedWhileTheMainLoopTurnsEndAtTheLastOne) {
  std::atomic<bool> done{false};
  std::thread plugIn([&] {
    for (int i = 1; i <= 400; ++i) {
      float size[2] = {float(200 + i % 100), float(100 + i % 50)};
      mEffect->BroadcastMessageToGUI(kCXEffectMsg_EditorSize, size, 0, true);
    }
    float last[2] = {333.9f, 222.1f};
    mEffect->BroadcastMessageToGUI(kCXEffectMsg_EditorSize, last, 0, true);
    done.store(true, std::memory_order_release);
  });
  while (!done.load(std::memory_order_acquire)) {
    TurnMainLoop();
    const Rect content = Content();
    EXPECT_GE(Width(content), 200);
    EXPECT_GE(Height(content), 100);
  }
  plugIn.join();
  TurnMainLoop();
  EXPECT_EQ(Width(Content()), 333);
  EXPECT_EQ(Height(Content()), 222);
}

}  // namespace
}  // namespace effects_test
