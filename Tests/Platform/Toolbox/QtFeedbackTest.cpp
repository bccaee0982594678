// Cursors and the beep on Qt: the program's cursor is the application's override cursor, theme cursors
// map to Qt shapes, colour cursors come from the bundle's PNG files with their hot spots.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include "Toolbox/Appearance.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

TEST(QtCursors, ThemeCursorsBecomeTheApplicationsCursor) {
  struct Case {
    ThemeCursor theme;
    Qt::CursorShape shape;
  };
  for (const Case& c : {Case{kThemeIBeamCursor, Qt::IBeamCursor}, Case{kThemeWatchCursor, Qt::WaitCursor},
                        Case{kThemeClosedHandCursor, Qt::ClosedHandCursor},
                        Case{kThemeOpenHandCursor, Qt::OpenHandCursor},
                        Case{kThemePointingHandCursor, Qt::PointingHandCursor},
                        Case{kThemeArrowCursor, Qt::ArrowCursor}}) {
    ASSERT_EQ(SetThemeCursor(c.theme), noErr);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.shape) << c.theme;
  }
}

TEST(QtCursors, AColourCursorShowsItsImageAtItsHotSpot) {
  CCrsrHandle cursor = GetCCursor(1000);
  ASSERT_NE(cursor, nullptr);
  SetCCursor(cursor);
  const QCursor* shown = QGuiApplication::overrideCursor();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->shape(), Qt::BitmapCursor);
  EXPECT_FALSE(shown->pixmap().isNull());
  EXPECT_EQ(shown->hotSpot(), QPoint((*cursor)->crsrHotSpot.h, (*cursor)->crsrHotSpot.v));
  EXPECT_EQ(TBTest::CursorID(), 1000);
  DisposeCCursor(cursor);
}

}  // namespace
