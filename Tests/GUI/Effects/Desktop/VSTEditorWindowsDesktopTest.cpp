// A VST plug-in's own editor in its slot window on a real X server (under Xvfb): the test plug-ins' editors
// (an Xlib connection of their own, a child of the window they are given) open in the window's native view,
// size it, are idled once a poll on the main thread, stay open while hidden and close before the native
// window goes; what they do wrong (no child, no rectangle, sizes out of range, a child destroyed by the
// plug-in, X errors of their own) ends nothing. The peers' editors (ZamDelay, Dragonfly Room Reverb; label
// peer_vst, skipped when missing) open as children of the window with their own sizes and show their pixels.
// Screenshots: VSTEditorWindow*, dark and light. Skipped without a display.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../../../Effects/Hosting/TestPlugInModules.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "EffectWindowsDesktopFixture.h"
#include "GUI/Effects/CXVSTPlugInEditorDLG.h"
#include "Support/DesktopSheetGrab.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace effects_test {
namespace {

using TBDesktopTest::RunFor;
using tph::test::TvstLog;

// What an editor module exports (tvst.c).
struct TvstEditor {
  unsigned long parent, child;
  SInt32 opens, closes, idles;
  SInt32 parentAliveAtClose;
  SInt32 xErrors;
};

struct EditorModule {
  explicit EditorModule(const char* inPath) : path(inPath) {
    handle = dlopen(inPath, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    editor = static_cast<TvstEditor*>(dlsym(handle, "tvst_editor"));
    log = static_cast<TvstLog*>(dlsym(handle, "tvst_log"));
    onOpen = static_cast<void (**)()>(dlsym(handle, "tvst_editor_on_open"));
    askSize = reinterpret_cast<int (*)(SInt32, SInt32)>(dlsym(handle, "tvst_editor_ask_size"));
    parentOf = reinterpret_cast<unsigned long (*)(unsigned long)>(dlsym(handle, "tvst_editor_parent_of"));
    exists = reinterpret_cast<int (*)(unsigned long)>(dlsym(handle, "tvst_editor_window_exists"));
  }
  bool Ready() const {
    return editor != nullptr && log != nullptr && askSize != nullptr && parentOf != nullptr && exists != nullptr;
  }
  // The editor opcodes the plug-in was sent since the mark, each with whether it came on the main thread.
  std::vector<std::pair<SInt32, bool>> EditorCalls(SInt32 inFrom) const {
    std::vector<std::pair<SInt32, bool>> calls;
    for (SInt32 n = inFrom; n < log->count && n < 4096; ++n) {
      const auto& call = log->calls[n];
      if (call.direction == 0 && call.opcode >= 13 && call.opcode <= 19)
        calls.emplace_back(call.opcode, call.onMainThread != 0);
    }
    return calls;
  }
  std::string path;
  void* handle = nullptr;
  TvstEditor* editor = nullptr;
  TvstLog* log = nullptr;
  void (**onOpen)() = nullptr;
  int (*askSize)(SInt32, SInt32) = nullptr;
  unsigned long (*parentOf)(unsigned long) = nullptr;
  int (*exists)(unsigned long) = nullptr;
};

constexpr SInt32 kEditGetRect = 13, kEditOpen = 14, kEditClose = 15, kEditIdle = 19;

FSSpec SpecOf(const std::string& inPath) {
  FSRef ref{};
  FSSpec spec{};
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr) << inPath;
  EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
  return spec;
}

// The window from the X server (the plug-in's child included), saved as the screenshot of the name.
QImage ShootFromServer(WindowRef inWindow, const std::string& inName) {
  const QImage shot = tph::test::GrabFromServer(inWindow);
  if (!shot.isNull()) {
    EXPECT_TRUE(shot.save(QString::fromStdString(WindowShot(inName)), "PNG")) << inName;
  }
  return shot;
}

SInt16 Width(const Rect& inRect) { return SInt16(inRect.right - inRect.left); }
SInt16 Height(const Rect& inRect) { return SInt16(inRect.bottom - inRect.top); }

// The window deleted, and its widgets with it (the host deletes them at the loop's next turn).
void Delete(std::unique_ptr<CXVSTPlugInEditorDLG>& ioWindow) {
  ioWindow.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  RunFor(0.1);
}

// A slot poll as the time poller gives it, then the main loop's turn (sizes asked from threads arrive there).
void Poll(CVSTPlugIn* inPlugIn, int inTimes = 1) {
  for (int n = 0; n < inTimes; ++n) inPlugIn->DoTimePoll(nullptr);
  RunFor(0.05);
}

class VSTEditorWindowsDesktopTest : public EffectWindowsDesktopFixture {
protected:
  void SetUp() override {
    EffectWindowsDesktopFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!TBNativeEditorsAvailable()) GTEST_SKIP() << "the display gives no native windows";
  }
  CVSTMachOPlugIn* Load(const std::string& inPath) {
    auto* plugIn = new CVSTMachOPlugIn;
    const FSSpec spec = SpecOf(inPath);
    EXPECT_EQ(plugIn->Load(&spec, 44100.0f), 0) << inPath;
    return plugIn;
  }
};

#ifdef TVST_EDITOR_PATH

TEST_F(VSTEditorWindowsDesktopTest, AnEditorOpensAsAChildOfItsViewFollowsItsSizesAndClosesBeforeTheWindowGoes) {
  struct Case {
    const char* name;
    const char* path;
    const char* shot;
  } cases[] = {{"a rectangle before opening", TVST_EDITOR_PATH, "VSTEditorWindow"},
               {"a rectangle only once open", TVST_EDITORLATE_PATH, "VSTEditorWindowResized"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorModule module(c.path);
    ASSERT_TRUE(module.Ready());
    CVSTMachOPlugIn* plugIn = Load(c.path);
    ASSERT_TRUE(plugIn->HasCustomEditor());
    const SInt32 mark = module.log->count;
    auto window = std::make_unique<CXVSTPlugInEditorDLG>();
    ASSERT_EQ(window->SetManager(plugIn), 0);
    window->Show();
    RunFor(0.3);

    // Opened once, in the X window of the window's native view, and asked for its rectangle once open.
    const unsigned long view = TBGetNativeViewHandle(window->GetEditorView());
    ASSERT_NE(view, 0ul);
    EXPECT_EQ(module.editor->opens, 1);
    EXPECT_EQ(module.editor->parent, view);
    ASSERT_NE(module.editor->child, 0ul);
    EXPECT_EQ(module.parentOf(module.editor->child), view);
    const auto calls = module.EditorCalls(mark);
    const auto open = std::find(calls.begin(), calls.end(), std::pair<SInt32, bool>{kEditOpen, true});
    ASSERT_NE(open, calls.end());
    EXPECT_NE(std::find(open, calls.end(), std::pair<SInt32, bool>{kEditGetRect, true}), calls.end())
        << "the rectangle asked again once open";
    EXPECT_EQ(Width(window->GetContentBounds()), 320);
    EXPECT_EQ(Height(window->GetContentBounds()), 240);

    // One effEditIdle a poll, on the main thread.
    const SInt32 idles = module.editor->idles;
    const SInt32 beforePolls = module.log->count;
    Poll(plugIn, 5);
    EXPECT_EQ(module.editor->idles, idles + 5);
    for (const auto& [opcode, onMain] : module.EditorCalls(beforePolls))
      if (opcode == kEditIdle) {
        EXPECT_TRUE(onMain);
      }

    // 300 x 200 asked from the plug-in's own thread: the window takes it at the next poll.
    ASSERT_EQ(module.askSize(300, 200), 0);
    Poll(plugIn);
    RunFor(0.2);
    EXPECT_EQ(Width(window->GetContentBounds()), 300);
    EXPECT_EQ(Height(window->GetContentBounds()), 200);
    HIRect frame{};
    HIViewGetFrame(window->GetEditorView(), &frame);
    EXPECT_EQ(frame.size.width, 300.0);
    EXPECT_EQ(frame.size.height, 200.0);
    // The plug-in's own pixels show in our window.
    const QImage shot = ShootFromServer(window->GetWindowRef(), c.shot);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 20).rgb() & 0xFFFFFF, 0x3366CCu);

    // Hidden, the editor stays open; a second open is refused.
    window->Close();
    RunFor(0.1);
    EXPECT_TRUE(plugIn->IsEditorOpen());
    EXPECT_EQ(module.editor->closes, 0);
    EXPECT_EQ(plugIn->EditorOpen(window->GetWindowRef(), window->GetEditorView()), kVSTEditorRefused);
    EXPECT_EQ(module.editor->opens, 1);

    // Deleting the window closes the editor while its parent still exists; the child is gone after.
    const unsigned long child = module.editor->child;
    const unsigned long top = TBGetNativeWindowHandle(window->GetWindowRef());
    Delete(window);
    EXPECT_EQ(module.exists(top), 0) << "top";
    EXPECT_EQ(module.editor->closes, 1);
    EXPECT_EQ(module.editor->parentAliveAtClose, 1);
    EXPECT_EQ(module.exists(child), 0);
    EXPECT_EQ(module.exists(view), 0);
    EXPECT_FALSE(plugIn->IsEditorOpen());
    plugIn->Release(nullptr);
  }
}

// What plug-ins do wrong: nothing ends the program and no window is left.
TEST_F(VSTEditorWindowsDesktopTest, EditorsThatMisbehaveEndNothingAndLeaveNoWindow) {
  {
    SCOPED_TRACE("no child, no rectangle, sizes out of range");
    EditorModule module(TVST_EDITORBAD_PATH);
    ASSERT_TRUE(module.Ready());
    CVSTMachOPlugIn* plugIn = Load(TVST_EDITORBAD_PATH);
    auto window = std::make_unique<CXVSTPlugInEditorDLG>();
    EXPECT_EQ(window->SetManager(plugIn), 0);  // an open answered with 0 is still an open editor to close
    window->Show();
    RunFor(0.2);
    const Rect before = window->GetContentBounds();
    for (const auto& [width, height] : std::vector<std::pair<SInt32, SInt32>>{{0, 0}, {-5, 100}, {100, -5}}) {
      ASSERT_EQ(module.askSize(width, height), 0);
      Poll(plugIn);
      EXPECT_EQ(Width(window->GetContentBounds()), Width(before)) << width << " x " << height;
      EXPECT_EQ(Height(window->GetContentBounds()), Height(before)) << width << " x " << height;
    }
    ASSERT_EQ(module.askSize(65535, 65535), 0);  // held to the screen
    Poll(plugIn);
    RunFor(0.2);
    EXPECT_GT(Width(window->GetContentBounds()), 0);
    EXPECT_LT(Width(window->GetContentBounds()), 65535);
    EXPECT_LT(Height(window->GetContentBounds()), 65535);
    const unsigned long view = TBGetNativeViewHandle(window->GetEditorView());
    Delete(window);
    EXPECT_EQ(module.editor->closes, 1);
    EXPECT_EQ(module.exists(view), 0);
    plugIn->Release(nullptr);
  }
  {
    SCOPED_TRACE("a child the plug-in destroys itself, an X error of its own, closed after the window was hidden");
    EditorModule module(TVST_EDITORGONE_PATH);
    ASSERT_TRUE(module.Ready());
    CVSTMachOPlugIn* plugIn = Load(TVST_EDITORGONE_PATH);
    auto window = std::make_unique<CXVSTPlugInEditorDLG>();
    ASSERT_EQ(window->SetManager(plugIn), 0);
    window->Show();
    RunFor(0.2);
    const unsigned long child = module.editor->child;
    Poll(plugIn, 2);
    EXPECT_EQ(module.exists(child), 0);
    window->Close();
    RunFor(0.1);
    Delete(window);  // effEditClose destroys the window it destroyed before: BadWindow on its connection
    EXPECT_EQ(module.editor->closes, 1);
    plugIn->Release(nullptr);
  }
}

#endif  // TVST_EDITOR_PATH

// The peers' editors in our window (label peer_vst; each skipped when its package is missing).
TEST_F(VSTEditorWindowsDesktopTest, PeersEditorsOpenAsChildrenOfTheWindowWithTheirOwnSizes) {
  struct Peer {
    const char* path;
    const char* shot;
  } peers[] = {{"/usr/lib/vst/ZamDelay-vst.so", "VSTEditorWindowZamDelay"},
               {"/usr/lib/lxvst/DragonflyRoomReverb-vst.so", "VSTEditorWindowDragonflyRoom"}};
  int run = 0;
  for (const Peer& peer : peers) {
    if (!std::filesystem::exists(peer.path)) continue;
    SCOPED_TRACE(peer.path);
    ++run;
    CVSTMachOPlugIn* plugIn = Load(peer.path);
    ASSERT_TRUE(plugIn->HasCustomEditor());
    auto window = std::make_unique<CXVSTPlugInEditorDLG>();
    ASSERT_EQ(window->SetManager(plugIn), 0);
    window->Show();
    for (int n = 0; n < 20; ++n) Poll(plugIn);
    Rect* editor = nullptr;
    ASSERT_EQ(plugIn->GetEditorRect(&editor), 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Width(window->GetContentBounds()), Width(*editor));
    EXPECT_EQ(Height(window->GetContentBounds()), Height(*editor));
    // The plug-in drew into the window: the grab is not one flat colour.
    const QImage shot = ShootFromServer(window->GetWindowRef(), peer.shot);
    ASSERT_FALSE(shot.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7)
      for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    const unsigned long view = TBGetNativeViewHandle(window->GetEditorView());
    EXPECT_NE(view, 0ul);
    Delete(window);
    EXPECT_FALSE(plugIn->IsEditorOpen());
    plugIn->Release(nullptr);
  }
  if (run == 0) GTEST_SKIP() << "no peer plug-in installed";
}

}  // namespace
}  // namespace effects_test
