// A VST 2 plug-in's own editor through the effect interface, with a native window handle the test gives:
// the calls in their states, key events as plug-ins read them (effEditKey first), and the editor closed before
// the plug-in; without native windows no editor is offered.
#include <gtest/gtest.h>

#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "TestPlugInModules.h"

namespace tph::test {
namespace {

// An instance on a window system with native windows: every window's handle is its address.
class EditorPlugIn : public CVSTMachOPlugIn {
protected:
  bool EditorsAvailable() const override { return true; }
  void* NativeWindowHandle(WindowRef inWindow) const override { return inWindow; }
  void* NativeViewHandle(ControlRef inView) const override { return inView; }
};

WindowRef FakeWindow() { return reinterpret_cast<WindowRef>(0x5A5A0); }

std::vector<TvstCall> Sent(const Module& inModule) {
  std::vector<TvstCall> sent;
  for (SInt32 n = 0; n < inModule.mLog->count; ++n)
    if (inModule.mLog->calls[n].direction == 0) sent.push_back(inModule.mLog->calls[n]);
  return sent;
}

std::vector<SInt32> Opcodes(const Module& inModule) {
  std::vector<SInt32> opcodes;
  for (const TvstCall& call : Sent(inModule)) opcodes.push_back(call.opcode);
  return opcodes;
}

TEST(VSTEditorTest, CallsFollowTheEditorsStateAndKeysTheInterface) {
  Module& module = Gain();
  {
    EditorPlugIn instance;
    const FSSpec spec = SpecOf(TVST_GAIN_PATH);
    ASSERT_EQ(instance.Load(&spec, 44100.0f), 0);
    module.ClearLog();
    ASSERT_TRUE(instance.HasCustomEditor());
    // Closed: only the rectangle may be asked.
    EXPECT_EQ(instance.EditorIdle(), kVSTEditorRefused);
    EXPECT_EQ(instance.EditorKeyDownEvent(0x00, 'a', 0), kVSTEditorRefused);
    EXPECT_EQ(instance.EditorClose(), kVSTEditorRefused);
    EXPECT_EQ(instance.EditorOpen(nullptr), kVSTEditorRefused);  // no native window
    EXPECT_TRUE(Opcodes(module).empty());
    Rect* rect = reinterpret_cast<Rect*>(&module);
    EXPECT_EQ(instance.GetEditorRect(&rect), 0);
    EXPECT_EQ(rect, nullptr);  // no size yet

    ASSERT_EQ(instance.EditorOpen(FakeWindow()), 0);
    EXPECT_TRUE(instance.IsEditorOpen());
    EXPECT_TRUE(instance.IsNeedingEditorIdle());
    EXPECT_EQ(instance.EditorOpen(FakeWindow()), kVSTEditorRefused);
    EXPECT_EQ(instance.EditorIdle(), 0);
    instance.Lock();
    EXPECT_EQ(instance.EditorIdle(), kVSTEditorRefused);
    instance.Unlock();
    EXPECT_EQ(instance.EditorMouseClick(Point{20, 30}), 0);
    EXPECT_EQ(instance.EditorActivate(), 0);
    EXPECT_EQ(instance.EditorDeactivate(), 0);
    EXPECT_EQ(instance.EditorKeyDownEvent(0x7B, 0x1C, 2), 0);  // the left arrow
    EXPECT_EQ(instance.EditorKeyUpEvent(0x00, 'a', 0), 0);

    const std::vector<TvstCall> sent = Sent(module);
    const std::vector<SInt32> expected = {effEditGetRect, effEditOpen,   effEditIdle, effEditMouse,
                                          effEditTop,     effEditSleep,  effEditKey,  effEditKeyDown,
                                          effEditKey,     effEditKeyUp};
    ASSERT_EQ(Opcodes(module), expected);
    EXPECT_EQ(sent[3].index, 30);  // horizontal
    EXPECT_EQ(sent[3].value, 20);  // vertical
    EXPECT_EQ(sent[6].value, 0x7B);
    EXPECT_EQ(sent[7].index, 0x1C);
    EXPECT_EQ(sent[7].value, VKEY_LEFT);
    EXPECT_EQ(sent[7].opt, 2.0f);
    EXPECT_EQ(sent[9].index, 'a');
    EXPECT_EQ(sent[9].value, 0);
    module.ClearLog();
  }
  // Destroyed with the editor open: the editor closes first, the plug-in once.
  EXPECT_EQ(Opcodes(module), (std::vector<SInt32>{effEditClose, effClose}));
}

TEST(VSTEditorTest, AnEditorOpensInAViewsNativeChildOnceAndIdlesAtThePolls) {
  Module& module = Gain();
  EditorPlugIn instance;
  const FSSpec spec = SpecOf(TVST_GAIN_PATH);
  ASSERT_EQ(instance.Load(&spec, 44100.0f), 0);
  module.ClearLog();
  EXPECT_EQ(instance.EditorOpen(FakeWindow(), nullptr), kVSTEditorRefused);  // a view without a native child
  EXPECT_TRUE(Opcodes(module).empty());
  ASSERT_EQ(instance.EditorOpen(FakeWindow(), reinterpret_cast<ControlRef>(0x6B6B0)), 0);
  EXPECT_TRUE(instance.IsEditorOpen());
  EXPECT_EQ(instance.EditorOpen(FakeWindow()), kVSTEditorRefused);
  EXPECT_EQ(instance.EditorOpen(FakeWindow(), reinterpret_cast<ControlRef>(0x6B6B0)), kVSTEditorRefused);
  // The main thread's time poll gives an open editor its idle call, once a poll.
  instance.DoTimePoll(nullptr);
  instance.DoTimePoll(nullptr);
  EXPECT_EQ(instance.EditorClose(), 0);
  instance.DoTimePoll(nullptr);
  EXPECT_EQ(Opcodes(module), (std::vector<SInt32>{effEditOpen, effEditIdle, effEditIdle, effEditClose}));
}

// The plug-in database's mark is set just before effEditOpen and cleared when it returns; an editor the
// database disabled is not offered.
TEST(VSTEditorTest, TheOpeningMarkFramesEffEditOpenAndADisabledEditorIsNotOffered) {
  Module& module = Gain();
  EditorPlugIn instance;
  const FSSpec spec = SpecOf(TVST_GAIN_PATH);
  ASSERT_EQ(instance.Load(&spec, 44100.0f), 0);
  module.ClearLog();
  std::vector<std::pair<bool, std::vector<SInt32>>> marks;  // each mark with the opcodes sent before it
  instance.SetEditorOpeningMark([&](bool inOpening) { marks.emplace_back(inOpening, Opcodes(module)); });
  ASSERT_EQ(instance.EditorOpen(FakeWindow()), 0);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_TRUE(marks[0].first);
  EXPECT_TRUE(marks[0].second.empty());
  EXPECT_FALSE(marks[1].first);
  EXPECT_EQ(marks[1].second, (std::vector<SInt32>{effEditOpen}));
  EXPECT_EQ(instance.EditorClose(), 0);
  EXPECT_EQ(marks.size(), 2u) << "closing is not marked";

  instance.SetEditorDisabled(true);
  EXPECT_FALSE(instance.HasCustomEditor());
  EXPECT_EQ(instance.EditorOpen(FakeWindow()), kVSTEditorRefused);
  EXPECT_EQ(marks.size(), 2u);
}

TEST(VSTEditorTest, WithoutNativeWindowsNoEditorIsOffered) {
  CVSTMachOPlugIn instance;
  const FSSpec spec = SpecOf(TVST_GAIN_PATH);
  ASSERT_EQ(instance.Load(&spec, 44100.0f), 0);
  Gain().ClearLog();
  EXPECT_FALSE(instance.HasCustomEditor());
  EXPECT_EQ(instance.EditorOpen(FakeWindow()), kVSTEditorRefused);
  EXPECT_TRUE(Opcodes(Gain()).empty());
  CVSTMachOPlugIn none;
  EXPECT_EQ(none.EditorOpen(FakeWindow()), kResultMissingObject);
}

}  // namespace
}  // namespace tph::test
