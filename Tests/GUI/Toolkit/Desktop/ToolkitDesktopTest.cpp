// The toolkit's views on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light and
// to dark): the view gallery as the desktop host shows it, in the desktop's font, into <build>/Screenshots;
// checked for the surface, the focus frame and the grid. Skipped without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "GUI/Toolkit/Views/ViewGallery.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/TBHost.h"

namespace {

int sArgc = 1;
char sName[] = "ToolkitDesktopTests";
char* sArgv[] = {sName, nullptr};

void Quit(EventLoopTimerRef, void*) { QuitApplicationEventLoop(); }

TEST(ToolkitDesktopScreenshots, TheViewGalleryOnTheWindowSystem) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  toolkit_test::UseTestNibs();
  toolkit_test::ViewGallery gallery = toolkit_test::MakeViewGallery();
  ASSERT_NE(gallery.window->GetWindowRef(), nullptr);
  ASSERT_NE(gallery.grid, nullptr);
  gallery.window->Show();
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &Quit, nullptr, &quitter);
  RunApplicationEventLoop();
  RemoveEventLoopTimer(quitter);
  QWidget* structure = platform::toolbox::TBWindowStructure(gallery.window->GetWindowRef());
  ASSERT_NE(structure, nullptr);
  const QImage shot = structure->grab().toImage();
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  EXPECT_TRUE(shot.save(QString::fromStdString(std::string(TPH_BUNDLE_DIR) + "/../Screenshots/ToolkitViewsDesktop-" +
                                               suffix + ".png"),
                        "PNG"));
  // The content's top-left in the structure.
  Rect widths{};
  GetWindowStructureWidths(gallery.window->GetWindowRef(), &widths);
  const int left = widths.left, top = widths.top;
  EXPECT_EQ(shot.pixel(left + 8, top + 8), 0xFF26262Au);            // a font view's surface
  EXPECT_EQ(shot.pixel(left + 577, top + 26), 0xFF3A7D7Cu);         // the control's focus frame
  EXPECT_EQ(shot.pixel(left + 576 + 5, top + 52 + 3), 0xFF599A99u);  // the grid's first column
  delete gallery.window;
  TBShutDown();
}

}  // namespace
