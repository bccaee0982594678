// Start-up and shut-down of the Qt implementation.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#if TPH_HAVE_XLIB
// Xlib's own declarations; its header's names would meet the layer's (Cursor, Region, Bool).
extern "C" {
struct _XDisplay;
struct XErrorEvent;
int XInitThreads(void);
using XErrorHandler = int (*)(_XDisplay*, XErrorEvent*);
XErrorHandler XSetErrorHandler(XErrorHandler inHandler);
}
#endif

#include "System/MacErrors.h"
#include "Toolbox/Qt/Graphics/TBPortalScheme.h"
#include "Toolbox/Qt/Graphics/TBStyle.h"
#include "Toolbox/Qt/Host/TBDesktopHost.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/TBHost.h"

namespace {

using namespace platform::toolbox;

#if TPH_HAVE_XLIB
// Plug-ins' editors make requests of their own on Xlib connections (a window they destroyed, a parent
// gone first): Xlib's default answer to an error ends the process. The error is the request's, not the
// program's: it is noted and the program goes on.
int NoteXError(_XDisplay*, XErrorEvent*) {
  static int sNoted = 0;
  if (sNoted++ < 8) std::fprintf(stderr, "Tessaphon: an X request of a plug-in's editor failed; ignored\n");
  return 0;
}
#endif

QApplication* sApplication = nullptr;
bool sOwnsApplication = false;
TBHost* sHost = nullptr;
TBHostKind sKind = kTBDesktopHost;
TBPortalWatcher* sPortalWatcher = nullptr;

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

OSStatus TBStartUp(int& argc, char** argv, TBHostKind inKind) {
  if (sApplication != nullptr) return noErr;
  const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (inKind == kTBHeadlessHost) {
    // The same widgets with no display: offscreen, one device pixel per layout pixel.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
  } else if (!platformChosen) {
    if (!HasDisplay()) {
      std::fprintf(stderr, "%s: no display to show windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                   argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "Tessaphon");
      return kTBNoDisplayErr;
    }
    // A display that cannot be reached falls through to the offscreen platform, which is refused below,
    // instead of ending the process inside Qt.
    // X11 first whenever there is one (XWayland in a Wayland session): plug-ins' editors embed themselves
    // in X11 windows only.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", x11 && wayland ? "xcb;wayland;offscreen" : x11 ? "xcb;offscreen" : "wayland;offscreen");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  }

  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    sApplication = existing;
    sOwnsApplication = false;
  } else {
#if TPH_HAVE_XLIB
    // Plug-ins' editors talk to the X server from threads of their own.
    if (inKind == kTBDesktopHost) {
      XInitThreads();
      XSetErrorHandler(&NoteXError);
    }
#endif
    // A view made native for an editor keeps its siblings as they are.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    sApplication = new QApplication(argc, argv);
    sOwnsApplication = true;
  }
  if (inKind == kTBDesktopHost && !platformChosen &&
      QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "%s: the display could not be opened\n",
                 argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "Tessaphon");
    if (sOwnsApplication) delete sApplication;
    sApplication = nullptr;
    qunsetenv("QT_QPA_PLATFORM");
    return kTBNoDisplayErr;
  }
  QApplication::setQuitOnLastWindowClosed(false);
  ApplyLook(inKind == kTBHeadlessHost ? TBColorScheme::kLight : DesktopColorScheme());

  // The desktop's scheme followed live, unless TB_COLOR_SCHEME chose one.
  if (inKind == kTBDesktopHost && qEnvironmentVariableIsEmpty("TB_COLOR_SCHEME")) {
    sPortalWatcher = new TBPortalWatcher([](TBColorScheme inScheme) { QApplication::setPalette(SchemePalette(inScheme)); });
  }
  sKind = inKind;
  sHost = inKind == kTBDesktopHost ? static_cast<TBHost*>(new TBDesktopHost) : new TBQtHost;
  TBSetHost(sHost);
  return noErr;
}

void TBShutDown() {
  if (sApplication == nullptr) return;
  if (&TBGetHost() == sHost) TBSetHost(nullptr);
  DestroyDetachedViews();
  // Windows disposed from inside their own events wait for a loop turn to be deleted: they go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete sHost;
  sHost = nullptr;
  delete sPortalWatcher;
  sPortalWatcher = nullptr;
  if (sOwnsApplication) delete sApplication;
  sApplication = nullptr;
}

bool TBIsStartedUp() { return sApplication != nullptr; }

TBHostKind TBStartedHostKind() { return sKind; }

