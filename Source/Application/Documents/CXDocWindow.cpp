/*
 * Passes a window's commands, menu queries, keys and activation to its handler, and falls back on
 * CXWindow for commands and menu queries the handler does not take. Each such call runs inside
 * Guarded, which counts nested calls. If the handler disposes of the window meanwhile, Dispose
 * only marks it, and the outermost call deletes it on the way out. Code after a handler call may
 * therefore still read members, but must expect mHandler to be null.
 */
#include "Application/Documents/CXDocWindow.h"

#include "Application/Shell/CXApplication.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/MacErrors.h"
#include "Toolbox/Menus.h"

namespace {

// One flag serves all document windows. It starts as true, so the close box sends command 4 until
// someone changes it.
Boolean& DisposeOnClosingWnd() {
  static Boolean flag = true;
  return flag;
}

}  // namespace

CXDocWindow::CXDocWindow(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler)
    : CXWindow(inNibName, inWindowName), mHandler(inHandler) {
  if (GetWindowRef() != nullptr) ActivateInterface('hdlk');
}

CXDocWindow::~CXDocWindow() {
  if (CCommandHandler* handler = mHandler) {
    // Cleared before the handler is told, so that anything it calls back on this window finds no
    // handler.
    mHandler = nullptr;
    handler->UnregisterCaller(this);
  }
}

template <class Call>
auto CXDocWindow::Guarded(Call&& inCall) {
  Enter();
  // The result is kept in a local because the window may be deleted before it is returned; this is
  // also why the void methods' lambdas return a dummy 0. If HandleCommand runs inside HandleEvent
  // and disposes of the window, the depth falls from 2 to 1 without a deletion, then to 0, where
  // the window goes.
  auto result = inCall();
  if (Leave()) delete this;
  return result;
}

void CXDocWindow::Dispose(CXDocWindow* inWindow) {
  if (inWindow == nullptr) return;
  if (inWindow->mCallDepth == 0) {
    delete inWindow;
    return;
  }
  inWindow->mDisposePending = true;
  // The handler may be gone by the time the delayed deletion runs, so the destructor must not find
  // it here.
  inWindow->mHandler = nullptr;
  inWindow->Hide();
}

OSStatus CXDocWindow::HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) {
  return Guarded([&] { return CXWindow::HandleEvent(inCallRef, inEvent); });
}

SInt32 CXDocWindow::SetCommandHandler(CCommandHandler* inHandler) {
  mHandler = inHandler;
  return noErr;
}

Boolean CXDocWindow::GetDisposeOnClosingWndFlag() { return DisposeOnClosingWnd(); }

void CXDocWindow::SetDisposeOnClosingWndFlag(Boolean inDispose) { DisposeOnClosingWnd() = inDispose; }

Boolean CXDocWindow::HandleCommand(const HICommandExtended& inCommand) {
  return Guarded([&]() -> Boolean {
    if (mHandler != nullptr && mHandler->ObeyCommand(static_cast<SInt32>(inCommand.commandID), nullptr)) return true;
    // The handler may have closed the window's document: the window's default then has nothing to do.
    if (mDisposePending) return true;
    return CXWindow::HandleCommand(inCommand);
  });
}

Boolean CXDocWindow::UpdateCommandStatus(const HICommandExtended& inCommand) {
  return Guarded([&]() -> Boolean {
    if ((inCommand.attributes & kHICommandFromMenu) == 0) return CXWindow::UpdateCommandStatus(inCommand);
    // Without a handler the query counts as answered and the menu item is left as it is.
    if (mHandler == nullptr) return true;
    Boolean enabled = false;
    Boolean marked = false;
    Str255 text;
    // An empty string to begin with, so a handler that sets no text does not leave random bytes to
    // be read.
    text[0] = 0;
    const SInt32 command = static_cast<SInt32>(inCommand.commandID);
    if (!mHandler->AskForCommandStatus(command, enabled, marked, text)) {
      return mDisposePending ? Boolean{true} : CXWindow::UpdateCommandStatus(inCommand);
    }
    CXApplication::ApplyMenuItemStatus(inCommand, enabled, marked, text);
    return true;
  });
}

OSStatus CXDocWindow::HandleKeyPress(EventHandlerCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                                     UInt32 inKeyboardType) {
  return Guarded([&]() -> OSStatus {
    // This result tells the Carbon event system that the key is still free for other handlers.
    if (mHandler == nullptr) return eventNotHandledErr;
    return CXReportFailures("CXDocWindow::HandleKeyPress", [&] { return mHandler->HandleKeyPress(inCharCode, inKeyCode, inModifiers, inKeyboardType); });
  });
}

OSStatus CXDocWindow::HandleKeyDown(EventHandlerCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                                    UInt32 inKeyboardType) {
  return Guarded([&]() -> OSStatus {
    if (mHandler == nullptr) return eventNotHandledErr;
    return CXReportFailures("CXDocWindow::HandleKeyDown", [&] { return mHandler->HandleKeyDown(inCharCode, inKeyCode, inModifiers, inKeyboardType); });
  });
}

OSStatus CXDocWindow::HandleKeyUp(EventHandlerCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                                  UInt32 inKeyboardType) {
  return Guarded([&]() -> OSStatus {
    if (mHandler == nullptr) return eventNotHandledErr;
    return CXReportFailures("CXDocWindow::HandleKeyUp", [&] { return mHandler->HandleKeyUp(inCharCode, inKeyCode, inModifiers, inKeyboardType); });
  });
}

void CXDocWindow::Activated() {
  Guarded([&] {
    if (mHandler != nullptr) mHandler->Activated();
    return 0;
  });
}

void CXDocWindow::Deactivated() {
  Guarded([&] {
    if (mHandler != nullptr) mHandler->Deactivated();
    return 0;
  });
}

void CXDocWindow::Close() {
  Guarded([&] {
    if (mHandler == nullptr) {
      // Close is itself a guarded call, so this only marks and hides the window; the deletion
      // follows when the outermost call ends.
      Dispose(this);  // the default: the window goes
      return 0;
    }
    const SInt32 command = GetDisposeOnClosingWndFlag() ? kCmd_CloseDocument : kCmd_HideDocument;
    // The answer is not looked at: if the handler declines to close, the window simply stays.
    mHandler->ObeyCommand(command, nullptr);
    return 0;
  });
}
