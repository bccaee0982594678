// The screenshots' window on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light
// and to dark): the desktop host's palette and the views' drawing, into <build>/Screenshots; and clicks
// on the program's views there. Skipped without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Toolbox/ControlsDialog.h"
#include "Platform/Toolbox/ViewsWindow.h"
#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/TBHost.h"

namespace {

int sArgc = 1;
char sName[] = "ToolboxDesktopTests";
char* sArgv[] = {sName, nullptr};

void Quit(EventLoopTimerRef, void*) { QuitApplicationEventLoop(); }

// The widget of the views window's strip (null when there is none).
QWidget* StripWidget(WindowRef inWindow) {
  for (QWidget* candidate : platform::toolbox::TBWindowStructure(inWindow)->findChildren<QWidget*>()) {
    if (candidate->geometry().size() == QSize(300, 176)) return candidate;
  }
  return nullptr;
}

// The window after a short run of the loop on the window system, as it shows there, saved into
// <build>/Screenshots/<name>-<scheme>.png; the window is disposed.
QImage ShotOf(WindowRef inWindow, const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &Quit, nullptr, &quitter);
  RunApplicationEventLoop();
  RemoveEventLoopTimer(quitter);
  QWidget* structure = platform::toolbox::TBWindowStructure(inWindow);
  const QImage image = structure != nullptr ? structure->grab().toImage() : QImage();
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string path = folder + inName + "-" + suffix + ".png";
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
  DisposeWindow(inWindow);
  return image;
}

TEST(DesktopScreenshots, TheViewsWindowOnTheWindowSystem) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  WindowRef window = toolbox_test::MakeViewsWindow(nullptr);
  ASSERT_NE(window, nullptr);
  const QImage image = ShotOf(window, "ToolboxViewsDesktop");
  EXPECT_EQ(image.width(), 400);
  EXPECT_EQ(image.pixel(24, 60), 0xFF26262Au);  // the surface, whatever the palette
  TBShutDown();
}

TEST(DesktopScreenshots, TheControlsDialogOnTheWindowSystem) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  WindowRef window = toolbox_test::MakeControlsDialog(nullptr, static_cast<float>(text.redF()),
                                                      static_cast<float>(text.greenF()),
                                                      static_cast<float>(text.blueF()));
  ASSERT_NE(window, nullptr);
  const QImage image = ShotOf(window, "ToolboxControlsDesktop");
  EXPECT_EQ(image.width(), 480);
  EXPECT_EQ(image.height(), 430);
  TBShutDown();
}

// A document of the menu bar nib with its menu band, a drawer open on it and a tool window, on the window
// system; the document has a native handle there.
TEST(DesktopScreenshots, ADocumentWithItsMenuBandADrawerAndAToolWindow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("MainMenu"), &nib), noErr);
  ASSERT_EQ(SetMenuBarFromNib(nib, CFSTR("MainMenu")), noErr);
  WindowRef document = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Document"), &document), noErr);
  WindowRef tool = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Palette"), &tool), noErr);
  DisposeNibReference(nib);
  ShowWindow(document);
  ShowWindow(tool);
  EXPECT_NE(TBGetNativeWindowHandle(document), 0u);
  const QImage image = ShotOf(document, "ToolboxMenuBandDesktop");
  EXPECT_EQ(image.width(), 420);
  EXPECT_GT(image.height(), 240);  // the band above the content

  // A drawer docked on the left of a document, inside its window.
  ASSERT_EQ(CreateNibReference(CFSTR("MainMenu"), &nib), noErr);
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Document"), &document), noErr);
  DisposeNibReference(nib);
  ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
  WindowRef drawer = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("List Drawer"), &drawer), noErr);
  DisposeNibReference(nib);
  MoveWindow(document, 400, 120, false);
  ShowWindow(document);
  ASSERT_EQ(SetDrawerParent(drawer, document), noErr);
  ASSERT_EQ(SetDrawerOffsets(drawer, 0, 16), noErr);
  ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeLeft, false), noErr);
  EXPECT_EQ(TBGetNativeWindowHandle(drawer), 0u);  // no window of its own
  const QImage docked = ShotOf(document, "ToolboxDrawerDesktop");
  EXPECT_EQ(docked.width(), 420 + 280);
  ShotOf(tool, "ToolboxToolWindowDesktop");
  DeleteMenuItems(GetRootMenu(), 1, CountMenuItems(GetRootMenu()));
  TBSetNibRoot(std::string());
  TBShutDown();
}

// The desktop host started with the views window shown (skipped without a display).
class DesktopViews : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
    window = toolbox_test::MakeViewsWindow(&strip);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (window != nullptr) DisposeWindow(window);
    if (TBIsStartedUp()) TBShutDown();
  }

  WindowRef window = nullptr;
  HIViewRef strip = nullptr;
};

// A click on one of the program's views on the window system: the press runs the view's click (its
// tracking waits for the release in a nested loop) and the hit follows.
TEST_F(DesktopViews, AClickOnAViewIsTrackedToItsReleaseAndHit) {
  int hits = 0;
  toolbox_test::TestView::Of(strip)->hit = [&](ControlPartCode, UInt32) {
    ++hits;
    return noErr;
  };
  QWidget* widget = StripWidget(window);
  ASSERT_NE(widget, nullptr);
  const QPointF local(20, 20);
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, widget->mapToGlobal(local),
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, widget->mapToGlobal(local),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &Quit, nullptr, &quitter);
  RunApplicationEventLoop();
  EXPECT_EQ(hits, 1);
  RemoveEventLoopTimer(quitter);
}

// A press tracked by the view's own loop, its input coming in as the window system's: the move, a
// modifier key down and up (the loop hears the modifiers change) and the release.
TEST_F(DesktopViews, ATrackingLoopHearsTheWindowSystemsMovesModifierKeysAndRelease) {
  struct Pass {
    MouseTrackingResult result;
    UInt32 modifiers;
  };
  std::vector<Pass> passes;
  toolbox_test::TestView::Of(strip)->track = [&](TCarbonEvent&, ControlPartCode* outPart) {
    MouseTrackingResult result = kMouseTrackingMouseDown;
    while (result != kMouseTrackingMouseUp && passes.size() < 20) {
      Point point{};
      UInt32 modifiers = 0;
      TrackMouseLocationWithOptions(nullptr, 0, 5.0, &point, &modifiers, &result);
      passes.push_back(Pass{result, modifiers});
    }
    *outPart = 1;
    return noErr;
  };
  QWidget* structure = platform::toolbox::TBWindowStructure(window);
  QWidget* widget = StripWidget(window);
  ASSERT_NE(widget, nullptr);
  QWindow* handle = structure->windowHandle();
  ASSERT_NE(handle, nullptr);
  const QPoint at = widget->mapTo(structure, QPoint(20, 20));
  // Each step from a timer: the press's tracking loop runs the ones after it.
  QTimer::singleShot(100, [&] { QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at); });
  QTimer::singleShot(150, [&] { QTest::mouseMove(handle, at + QPoint(30, 0)); });
  QTimer::singleShot(200, [&] { QTest::keyPress(handle, Qt::Key_Shift); });
  QTimer::singleShot(250, [&] { QTest::keyRelease(handle, Qt::Key_Shift, Qt::ShiftModifier); });
  QTimer::singleShot(300, [&] { QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 0)); });
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.6, 0, &Quit, nullptr, &quitter);
  RunApplicationEventLoop();
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_EQ(passes[0].result, kMouseTrackingMouseDragged);
  EXPECT_EQ(passes[1].result, kMouseTrackingKeyModifiersChanged);
  EXPECT_EQ(passes[1].modifiers, UInt32{shiftKey});
  EXPECT_EQ(passes[2].result, kMouseTrackingKeyModifiersChanged);
  EXPECT_EQ(passes[2].modifiers, 0u);
  EXPECT_EQ(passes[3].result, kMouseTrackingMouseUp);
  RemoveEventLoopTimer(quitter);
}

}  // namespace
