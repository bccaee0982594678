// The window of a document: made from a window of a nib, it hands its command handler (normally its
// document) the window's HI commands, the menu state asked through its menu band, its key presses and its
// activation. Closing it closes the document (command 4) or only hides it (command 1209), as the
// program-wide dispose-on-close flag says.
//
// A handler may close its document, and with it this window, from inside any call the window makes to it:
// the window then goes when that call has returned (Dispose), never under its own feet.
#pragma once

#include "Core/Objects/CCommandHandler.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

// The document commands of the window's close box.
enum : SInt32 { kCmd_CloseDocument = 4, kCmd_HideDocument = 1209 };

class CXDocWindow : public CXWindow {
public:
  // The window of that name from the nib, handing its events to the handler (not owned; may be null).
  CXDocWindow(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler);
  // Unregisters the window from its handler first.
  ~CXDocWindow() override;

  OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;
  void Close() override;
  void Activated() override;
  void Deactivated() override;
  Boolean UpdateCommandStatus(const HICommandExtended& inCommand) override;
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  OSStatus HandleKeyPress(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                          UInt32 inKeyboardType) override;
  OSStatus HandleKeyDown(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                         UInt32 inKeyboardType) override;
  OSStatus HandleKeyUp(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                       UInt32 inKeyboardType) override;

  virtual SInt32 SetCommandHandler(CCommandHandler* inHandler);
  CCommandHandler* GetCommandHandler() const { return mHandler; }

  static Boolean GetDisposeOnClosingWndFlag();
  static void SetDisposeOnClosingWndFlag(Boolean inDispose);

  // Deletes the window, at once or, while a call of the window is running, when it returns (the window is
  // hidden and forgets its handler meanwhile). Null is ignored.
  static void Dispose(CXDocWindow* inWindow);

private:
  // Counts the window's calls in progress; the outermost one to end deletes a window whose disposal was
  // asked meanwhile. Nothing of the window may be touched after Leave answered true.
  void Enter() { ++mCallDepth; }
  bool Leave() { return --mCallDepth == 0 && mDisposePending; }
  template <class Call>
  auto Guarded(Call&& inCall);

  CCommandHandler* mHandler = nullptr;
  int mCallDepth = 0;
  bool mDisposePending = false;
};
