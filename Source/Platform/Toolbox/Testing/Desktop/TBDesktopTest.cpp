/*
 * Saves widget pictures as PNG files while event loops turn. Window pictures come from a grab or a
 * render helper and go through Save, whose false for a null image is also the answer for a failed
 * render. A modal dialog blocks its caller, so ShootWhile sets a timer first; its callback grabs
 * and dismisses the dialog, which lets the blocked call return.
 */
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QWidget>

#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace TBDesktopTest {
namespace {

void Quit(EventLoopTimerRef, void*) { QuitApplicationEventLoop(); }

bool Save(const QImage& inImage, const std::string& inPath) {
  if (inImage.isNull()) return false;
  const QString path = QString::fromStdString(inPath);
  // The result goes unchecked: without the folder the save below fails and answers false.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return inImage.save(path, "PNG");
}

// Lives on ShootWhile's stack, so the timer must not outlast that call.
struct ModalShot {
  std::string path;
  bool saved = false;
};

void ShootModal(EventLoopTimerRef, void* ioShot) {
  auto* shot = static_cast<ModalShot*>(ioShot);
  shot->saved = SaveAndCancelModalDialog(shot->path);
}

}  // namespace

bool ShootWhile(const std::string& inPath, const std::function<void()>& inRun, double inAfterSeconds) {
  ModalShot shot{inPath};
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), inAfterSeconds, 0, &ShootModal, &shot, &timer);
  inRun();
  // When inRun returns before the delay is over, the timer is still pending and would later write
  // through a dangling pointer.
  RemoveEventLoopTimer(timer);
  return shot.saved;
}

void RunFor(double inSeconds) {
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), inSeconds, 0, &Quit, nullptr, &quitter);
  RunApplicationEventLoop();
  // If something else quit the loop early, a timer left behind would end a later loop.
  RemoveEventLoopTimer(quitter);
}

bool SaveWindow(WindowRef inWindow, const std::string& inPath) {
  QWidget* structure = platform::toolbox::TBWindowStructure(inWindow);
  return structure != nullptr && Save(structure->grab().toImage(), inPath);
}

bool SaveWindowWithOpenMenu(WindowRef inWindow, MenuRef inMenu, const std::string& inPath) {
  return Save(platform::toolbox::RenderWithOpenMenu(inWindow, inMenu), inPath);
}

bool SaveWindowWithOpenControlMenu(WindowRef inWindow, ControlRef inControl, const std::vector<MenuRef>& inSubmenus,
                                   const std::string& inPath) {
  return Save(platform::toolbox::RenderWithOpenControlMenu(inWindow, inControl, inSubmenus), inPath);
}

bool SaveAndCancelModalDialog(const std::string& inPath) {
  QWidget* front = QApplication::activeModalWidget();
  if (front == nullptr) return false;
  const bool saved = Save(front->grab().toImage(), inPath);
  // Tested before QDialog, its base class; a box without an escape button falls through to reject.
  if (auto* box = qobject_cast<QMessageBox*>(front); box != nullptr && box->escapeButton() != nullptr) {
    box->escapeButton()->click();  // the box answers with the button Escape presses
  } else if (auto* dialog = qobject_cast<QDialog*>(front)) {
    dialog->reject();
  } else {
    front->close();
  }
  return saved;
}

}  // namespace TBDesktopTest
