// Qt cursors for the layer's cursors: theme cursors as the nearest Qt shape, colour cursors from their
// PNG file and hot spot (the arrow when the image cannot be read).
#pragma once

#include <QCursor>

#include "Toolbox/TBHost.h"

namespace platform::toolbox {

QCursor QtCursor(const TBCursorSpec& inCursor);
Qt::CursorShape ThemeCursorShape(SInt32 inThemeCursor);

}  // namespace platform::toolbox
