// The screenshots' window on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light
// and to dark): the desktop host's palette and the views' drawing, into <build>/Screenshots. Skipped
// without a display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "Platform/Toolbox/ViewsWindow.h"
#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/TBHost.h"

namespace {

int sArgc = 1;
char sName[] = "ToolboxDesktopTests";
char* sArgv[] = {sName, nullptr};

void Quit(EventLoopTimerRef, void*) { QuitApplicationEventLoop(); }

TEST(DesktopScreenshots, TheViewsWindowOnTheWindowSystem) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string name = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  WindowRef window = toolbox_test::MakeViewsWindow(nullptr);
  ASSERT_NE(window, nullptr);
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &Quit, nullptr, &quitter);
  RunApplicationEventLoop();
  QWidget* structure = platform::toolbox::TBWindowStructure(window);
  ASSERT_NE(structure, nullptr);
  const QImage image = structure->grab().toImage();
  const std::string path = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/ToolboxViewsDesktop-" + name + ".png";
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
  EXPECT_EQ(image.width(), 400);
  EXPECT_EQ(image.pixel(24, 60), 0xFF26262Au);  // the surface, whatever the palette
  RemoveEventLoopTimer(quitter);
  DisposeWindow(window);
  TBShutDown();
}

// A click on one of the program's views on the window system: the press runs the view's click (its
// tracking waits for the release in a nested loop) and the hit follows.
TEST(DesktopViews, AClickOnAViewIsTrackedToItsReleaseAndHit) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  HIViewRef strip = nullptr;
  WindowRef window = toolbox_test::MakeViewsWindow(&strip);
  ASSERT_NE(window, nullptr);
  int hits = 0;
  toolbox_test::TestView::Of(strip)->hit = [&](ControlPartCode, UInt32) {
    ++hits;
    return noErr;
  };
  QWidget* widget = nullptr;
  for (QWidget* candidate : platform::toolbox::TBWindowStructure(window)->findChildren<QWidget*>()) {
    if (candidate->geometry().size() == QSize(300, 176)) widget = candidate;
  }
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
  DisposeWindow(window);
  TBShutDown();
}

}  // namespace
