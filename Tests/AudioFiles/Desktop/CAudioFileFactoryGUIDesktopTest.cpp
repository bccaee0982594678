// The audio file factory's save dialog on the desktop host (the suite runs under Xvfb with TB_COLOR_SCHEME
// set to light and to dark): the put-file dialog with its format and sample-size area as the window
// system shows it, into <build>/Screenshots/audio-save-dialog-<scheme>.png. Skipped without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "Core/Files/CFileDescriptor.h"
#include "Toolbox/TBHost.h"

// The desktop session's libraries (D-Bus, fontconfig) keep allocations of their own for the life of the
// process: the leak checker leaves them.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

int sArgc = 1;
char sName[] = "AudioFilesDesktopTests";
char* sArgv[] = {sName, nullptr};

TEST(AudioFileDialogsDesktop, TheSaveDialogWithItsFormatArea) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  std::error_code ignored;
  std::filesystem::create_directories(std::string(TPH_BUNDLE_DIR) + "/../Screenshots", ignored);
  const std::string path = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/audio-save-dialog-" +
                           (scheme != nullptr && *scheme != '\0' ? scheme : "default") + ".png";
  // Once the dialog has been shown a while, it is taken and cancelled.
  QImage shot;
  int waited = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || ++waited < 5) {
      if (waited > 100) QApplication::closeAllWindows();
      return;
    }
    shot = dialog->grab().toImage();
    poll.stop();
    dialog->reject();
  });
  poll.start(100);
  CAudioFileFactoryGUI dialogs(nullptr);
  CFileDescriptor file;
  unsigned char replacing = 0;
  UInt32 bits = 3;
  UInt32 type = 'WAVE';
  const unsigned char name[] = "\x08Take.wav";
  EXPECT_FALSE(dialogs.DesignateNewAudioFileToSave(name, &file, &replacing, &bits, &type));
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG"));
  EXPECT_GE(shot.width(), CAudioFileFactoryGUI::kItemListWidth);
  EXPECT_GE(shot.height(), CAudioFileFactoryGUI::kItemListHeight);
  EXPECT_EQ(gBitsPerSampleCode, 3);
  EXPECT_EQ(gFileType, OSType('WAVE'));
  TBShutDown();
}

}  // namespace
