/*
 * Builds a QCursor from a cursor description. QtCursor branches on the colour flag: without it,
 * the ID goes through ThemeCursorShape, a fixed switch onto Qt's shapes; with it, the image file
 * is read again on each call, as nothing is cached here. Both paths end in a usable cursor,
 * because an unknown ID and an unreadable image each fall back to the arrow.
 */
#include "Toolbox/Qt/Graphics/TBCursorsQt.h"

#include <QPixmap>

#include "Toolbox/Appearance.h"

namespace platform::toolbox {

// Several IDs share one shape, so the mapping can't be reversed: the left, right and left-right
// resize cursors all give SizeHorCursor.
Qt::CursorShape ThemeCursorShape(SInt32 inThemeCursor) {
  switch (static_cast<ThemeCursor>(inThemeCursor)) {
    case kThemeArrowCursor:
    case kThemeAliasArrowCursor:
      return Qt::ArrowCursor;
    case kThemeCopyArrowCursor:
    case kThemePlusCursor:
      return Qt::DragCopyCursor;
    case kThemeContextualMenuArrowCursor:
      return Qt::WhatsThisCursor;
    case kThemeIBeamCursor:
      return Qt::IBeamCursor;
    case kThemeCrossCursor:
      return Qt::CrossCursor;
    case kThemeWatchCursor:
    case kThemeSpinningCursor:
      return Qt::WaitCursor;
    case kThemeClosedHandCursor:
      return Qt::ClosedHandCursor;
    case kThemeOpenHandCursor:
      return Qt::OpenHandCursor;
    case kThemePointingHandCursor:
    case kThemeCountingUpHandCursor:
    case kThemeCountingDownHandCursor:
    case kThemeCountingUpAndDownHandCursor:
      return Qt::PointingHandCursor;
    case kThemeResizeLeftCursor:
    case kThemeResizeRightCursor:
    case kThemeResizeLeftRightCursor:
      return Qt::SizeHorCursor;
    case kThemeNotAllowedCursor:
    case kThemePoofCursor:
      return Qt::ForbiddenCursor;
    case kThemeResizeUpCursor:
    case kThemeResizeDownCursor:
    case kThemeResizeUpDownCursor:
      return Qt::SizeVerCursor;
    default:
      return Qt::ArrowCursor;
  }
}

QCursor QtCursor(const TBCursorSpec& inCursor) {
  if (!inCursor.colour) return QCursor(ThemeCursorShape(inCursor.id));
  QPixmap image;
  if (!image.load(QString::fromStdString(inCursor.imagePath))) return QCursor(Qt::ArrowCursor);
  return QCursor(image, inCursor.hotX, inCursor.hotY);
}

}  // namespace platform::toolbox
