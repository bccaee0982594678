// For the desktop suites (which link Qt and the Toolbox's Qt implementation): a window's structure as the
// window system shows it, with a sheet shown on it drawn in its place and edged in the palette's Dark
// colour, since the test server has no window manager to frame it.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace tph::test {

// The window's structure; with a sheet (not null) the sheet drawn over it and its place in outSheet (when
// asked for). A null image when the window has no widgets.
inline QImage GrabWithSheet(WindowRef inWindow, WindowRef inSheet = nullptr, QRect* outSheet = nullptr) {
  QWidget* structure = platform::toolbox::TBWindowStructure(inWindow);
  if (structure == nullptr) return {};
  QImage image = structure->grab().toImage();
  if (QWidget* sheet = inSheet != nullptr ? platform::toolbox::TBWindowStructure(inSheet) : nullptr) {
    const QRect place(sheet->mapToGlobal(QPoint(0, 0)) - structure->mapToGlobal(QPoint(0, 0)), sheet->size());
    QPainter painter(&image);
    painter.drawImage(place.topLeft(), sheet->grab().toImage());
    painter.setPen(sheet->palette().color(QPalette::Dark));
    painter.drawRect(place.adjusted(-1, -1, 0, 0));
    if (outSheet != nullptr) *outSheet = place;
  }
  return image;
}

// The window as the X server holds it, with the pixels of native windows of other clients inside it (a
// plug-in's editor), which the widgets' own rendering leaves out. A null image when it has no structure.
inline QImage GrabFromServer(WindowRef inWindow) {
  QWidget* structure = platform::toolbox::TBWindowStructure(inWindow);
  if (structure == nullptr || structure->screen() == nullptr) return {};
  return structure->screen()->grabWindow(structure->winId()).toImage();
}

}  // namespace tph::test
