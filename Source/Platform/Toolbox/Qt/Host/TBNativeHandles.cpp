// The window system's handles of windows and views, for plug-ins' editors to embed themselves.
#include <QGuiApplication>
#include <QWidget>

#include "Toolbox/Qt/Host/TBDesktopHost.h"
#include "Toolbox/Qt/Host/TBQtHost.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {

namespace {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

UInt64 TBQtHost::NativeWindowHandle(WindowRef inWindow) {
  QWidget* structure = TBWindowStructure(inWindow);
  // A docked drawer is a panel inside its parent's window, no window of its own.
  if (structure == nullptr || !structure->isWindow() || !OnX11()) return 0;
  return static_cast<UInt64>(structure->winId());
}

UInt64 TBQtHost::NativeViewHandle(ControlRef inView) {
  QWidget* widget = WidgetOf(inView);
  // A view outside any window (detached, or a window's structure itself) has no child window to give.
  if (widget == nullptr || widget->isWindow() || widget->window() == nullptr || !OnX11()) return 0;
  // The child's native window is made now (its ancestors' too, siblings stay alien).
  return static_cast<UInt64>(widget->winId());
}

bool TBDesktopHost::NativeEditorsAvailable() { return OnX11(); }

}  // namespace platform::toolbox
