// The desktop host. Without a display, start-up fails cleanly with its message; on a real X server (the
// suite runs a second time under Xvfb) the host starts on the window system, its timers run on the
// real clock, a posted quit command ends the application loop, a click on a sheet's button sends its
// command to the sheet, an alert on the wide screen wraps a long message, and a quit signal ends the
// modal alert or file dialog up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/PostQuitCommand.h"
#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Navigation.h"
#include "Toolbox/Qt/Dialogs/TBAlertBox.h"
#include "Toolbox/Qt/Graphics/TBPortalScheme.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "XWindowTree.h"

// The desktop session's libraries (D-Bus, reached by Qt's X11 platform) keep allocations of their own for
// the life of the process; the leak checker of sanitizer builds is told to leave them.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

int sArgc = 1;
char sName[] = "ToolboxDesktopTests";
char* sArgv[] = {sName, nullptr};

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
  ScopedEnv(const char* inName, const char* inValue) : mName(inName) {
    if (const char* old = std::getenv(inName)) mOld = old;
    if (inValue != nullptr) {
      setenv(inName, inValue, 1);
    } else {
      unsetenv(inName);
    }
  }
  ~ScopedEnv() {
    if (mOld) {
      setenv(mName, mOld->c_str(), 1);
    } else {
      unsetenv(mName);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* mName;
  std::optional<std::string> mOld;
};

// The progress window of the application's nib, shown (null when it cannot be made).
WindowRef ShownProgressWindow() {
  IBNibRef nib = nullptr;
  if (CreateNibReference(CFSTR("ApplicationDLGs"), &nib) != noErr) return nullptr;
  WindowRef window = nullptr;
  const OSStatus made = CreateWindowFromNib(nib, CFSTR("Progress DLG1"), &window);
  DisposeNibReference(nib);
  if (made != noErr) return nullptr;
  ShowWindow(window);
  return window;
}

TEST(DesktopHost, WithoutADisplayStartUpFailsAndStartsNothing) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  EXPECT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), kTBNoDisplayErr);
  EXPECT_FALSE(TBIsStartedUp());
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(DesktopHost, ADisplayThatCannotBeOpenedFailsAndStartsNothing) {
  ScopedEnv display("DISPLAY", ":4093");
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  EXPECT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), kTBNoDisplayErr);
  EXPECT_FALSE(TBIsStartedUp());
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(DesktopHost, OnAnXServerItStartsShowsANibWindowRunsTimersAndQuitsOnAPostedQuitCommand) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  EXPECT_EQ(TBStartedHostKind(), kTBDesktopHost);
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

  WindowRef window = ShownProgressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindowActive(window));

  int ticks = 0;
  EventLoopTimerRef ticker = nullptr;
  InstallEventLoopTimer(
      GetMainEventLoop(), 0, 0.01, [](EventLoopTimerRef, void* inData) { ++*static_cast<int*>(inData); }, &ticks,
      &ticker);
  EventLoopTimerRef quitter = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, &tph::test::PostQuitCommand, nullptr, &quitter);
  const EventTime started = GetCurrentEventTime();
  RunApplicationEventLoop();
  const EventTime ran = GetCurrentEventTime() - started;
  EXPECT_GE(ran, 0.19);
  EXPECT_LT(ran, 10.0);
  EXPECT_GE(ticks, 5);
  // The window system shows it: a top-level widget of the program is on screen.
  bool shown = false;
  for (QWidget* widget : QApplication::topLevelWidgets()) shown = shown || (widget->isVisible() && widget->width() == 420);
  EXPECT_TRUE(shown);
  DisposeWindow(window);
  RemoveEventLoopTimer(ticker);
  RemoveEventLoopTimer(quitter);
  TBShutDown();
  EXPECT_FALSE(TBIsStartedUp());
}


// In a Wayland session with an X server beside it, the host starts on X11, where plug-ins' editors embed
// themselves: a window's handle is its X window, a view's handle a native child window inside it.
TEST(DesktopHost, PrefersX11AndGivesNativeHandlesOfWindowsAndViews) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-of-no-one");
  ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  EXPECT_TRUE(TBNativeEditorsAvailable());

  WindowRef window = ShownProgressWindow();
  ASSERT_NE(window, nullptr);
  ControlRef content = nullptr;
  ASSERT_EQ(GetRootControl(window, &content), noErr);
  ControlRef view = HIViewGetFirstSubview(content);
  ASSERT_NE(view, nullptr);
  const UInt64 windowHandle = TBGetNativeWindowHandle(window);
  const UInt64 viewHandle = TBGetNativeViewHandle(view);
  EXPECT_NE(windowHandle, 0u);
  EXPECT_NE(viewHandle, 0u);
  EXPECT_NE(viewHandle, windowHandle);
  EXPECT_EQ(TBGetNativeViewHandle(view), viewHandle);  // made once
  EXPECT_EQ(TBGetNativeViewHandle(nullptr), 0u);
  // The view's X window lies inside the window's on the server.
  QApplication::processEvents();
  if (XWindowTreeAvailable()) {
    EXPECT_TRUE(XWindowLiesWithin(viewHandle, windowHandle));
  }
  DisposeWindow(window);
  TBShutDown();
}

OSStatus RecordCommand(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  HICommandExtended command{};
  GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
  static_cast<std::vector<UInt32>*>(inUserData)->push_back(command.commandID);
  return eventNotHandledErr;
}

// A click of the window system on a button of a nib sheet: its command reaches the sheet's window (the
// parent's hears nothing).
TEST(DesktopHost, OnAnXServerAClickOnASheetsButtonSendsItsCommandToTheSheet) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  const Rect content{200, 400, 500, 800};
  WindowRef parent = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &parent), noErr);
  ShowWindow(parent);
  TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
  WindowRef sheet = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Find Sheet"), &sheet), noErr);
  DisposeNibReference(nib);
  TBSetNibRoot("");
  std::vector<UInt32> inSheet, inParent;
  const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
  InstallWindowEventHandler(sheet, &RecordCommand, 1, &kCommand, &inSheet, nullptr);
  InstallWindowEventHandler(parent, &RecordCommand, 1, &kCommand, &inParent, nullptr);
  ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);

  QWidget* ok = platform::toolbox::TBWindowStructure(sheet)->findChild<QWidget*>("ok");
  ASSERT_NE(ok, nullptr);
  QWindow* window = ok->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ok->mapTo(ok->window(), ok->rect().center()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !inSheet.empty(); }));
  EXPECT_EQ(inSheet, std::vector<UInt32>{kHICommandOK});
  EXPECT_TRUE(inParent.empty());
  DisposeWindow(sheet);
  DisposeWindow(parent);
  TBShutDown();
}

// Qt turns the message's wrapping off for a box narrower than half the screen: on a wide screen (Xvfb's is
// 1280 px) the alert's text column must still wrap a long message and explanation and show every line.
TEST(DesktopHost, OnAnXServerAnAlertShowsEveryLineOfALongMessage) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  TBAlertInfo info;
  info.message = CFSTR("The preferences file could not be read. It has been kept beside the new one with the "
                       "ending \".old\", and new preferences with the current settings will be used.");
  info.explanation = CFSTR("The file was written by a program that stores its settings in another way, or it "
                           "was cut short.\n[ Error ID =1634955892 ]");
  info.buttonText[0] = CFSTR("OK");
  info.defaultButton = kAlertStdAlertOKButton;
  std::unique_ptr<QMessageBox> box = platform::toolbox::MakeAlertBox(info, nullptr);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  QCoreApplication::sendPostedEvents();  // the layout requests of the show: the box keeps its wrapping
  QCoreApplication::processEvents();
  for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
    SCOPED_TRACE(name);
    const QLabel* label = box->findChild<QLabel*>(QLatin1String(name));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GE(label->height(), 2 * label->fontMetrics().lineSpacing());  // more than one line of it
  }
  EXPECT_EQ(box->width(), 448);
  box.reset();
  TBShutDown();
}

// A quit signal that comes while the window system shows a modal alert or file dialog ends it: the layer
// answers for the quit (the alert's Escape button, the dialog's Cancel) and nothing waits for the user.
TEST(DesktopHost, OnAnXServerAQuitSignalEndsTheModalAlertAndFileDialogUp) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  ASSERT_EQ(TBWatchQuitSignals(), noErr);
  int shown = 0;
  auto raiseWhenShown = [&shown] {
    QTimer::singleShot(50, [&shown] {
      if (QApplication::activeModalWidget() != nullptr) ++shown;
      kill(getpid(), SIGTERM);
    });
  };
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  params.cancelText = reinterpret_cast<CFStringRef>(static_cast<intptr_t>(-1));
  params.cancelButton = kAlertStdAlertCancelButton;
  DialogRef alert = nullptr;
  ASSERT_EQ(CreateStandardAlert(kAlertCautionAlert, CFSTR("Examine them now?"), nullptr, &params, &alert), noErr);
  raiseWhenShown();
  DialogItemIndex item = 0;
  EXPECT_EQ(RunStandardAlert(alert, nullptr, &item), noErr);
  EXPECT_EQ(item, kAlertStdAlertCancelButton);
  EXPECT_TRUE(TBQuitSignalPending());
  TBRemovePendingAppleEvents();  // the quit itself is the application's, which this test has not

  NavDialogCreationOptions options{};
  NavGetDefaultDialogCreationOptions(&options);
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreateGetFileDialog(&options, nullptr, nullptr, nullptr, nullptr, nullptr, &dialog), noErr);
  raiseWhenShown();
  EXPECT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
  NavDialogDispose(dialog);
  TBRemovePendingAppleEvents();
  EXPECT_EQ(shown, 2) << "both were up on the window system when the signal came";
  TBStopWatchingQuitSignals();
  TBShutDown();
}

}  // namespace

namespace {

// Without a desktop portal (no session bus here) the lookup answers nothing and the palette decides.
TEST(DesktopHost, WithoutAPortalTheColourSchemeComesFromTheEnvironmentOrThePalette) {
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessaphon-test-bus");
  EXPECT_FALSE(platform::toolbox::PortalColorScheme().has_value());
  ScopedEnv dark("TB_COLOR_SCHEME", "dark");
  EXPECT_EQ(platform::toolbox::DesktopColorScheme(), platform::toolbox::TBColorScheme::kDark);
}

}  // namespace
