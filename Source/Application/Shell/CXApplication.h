// The application base: the program's application object over the platform's application (the menu bar
// of a nib, the application target's commands, the event loop). It answers the application framework's
// commands ("abou", "pref") and the menu state of "pref" and "quit", keeps the version numbers and their
// text, and offers ProcessCommandByApp, the entry through which every document, window and view sends a
// numbered command to the application. It is the default object of the Apple-event model: it opens the
// documents of the open-documents event, answers the quit event with the program's quit request, opens the
// preferences and sets the tell target. Exactly one exists; the program's application class derives from
// it and fills the hooks.
#pragma once

#include <memory>

#include "ClassLib/AppleEvents/LModelDirector.h"
#include "ClassLib/AppleEvents/LModelObject.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "Core/Objects/CCommandHandler.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Projects/CProjectClient.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/MacTypes.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIFramework/TApplication.h"

class CXAppMenuWindow;
class CXApplication;

// The single application object, set by its constructor (null before and after it).
extern CXApplication* gCXApplication;

// The application's version: major, minor, patch, build and release value (stored, read by nothing).
struct ApplicationVersion {
  UInt32 major = 0;
  UInt32 minor = 0;
  UInt32 patch = 0;
  UInt32 build = 0;
  UInt32 release = 0;
};
extern ApplicationVersion gApplicationVersion;

// The events the application registers for beside the platform application's: command status and the
// mouse moving.
extern const EventTypeSpec kCXApplicationEvents[2];

// The states of the application: constructed, initialised (the event loop runs), quit accepted.
enum : SInt32 { kAppStateConstructed = 0, kAppStateInitialized = 1, kAppStateQuitting = 2 };

class CXApplication : public TApplication,
                      public CReceiver,
                      public CProjectClient,
                      public CCommandHandler,
                      public LModelObject,
                      public CXFileNavigationClient {
public:
  CXApplication(CFStringRef inMenuBarName, CFStringRef inNibName);
  ~CXApplication() override;

  // The mouse moving sets the arrow cursor; every other event goes to the platform application.
  OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;
  // "abou" and "pref"; the rest goes to the platform application.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  // From a menu: "pref" always enabled, "quit" unless the application's or a document's commands are
  // locked; the rest goes to the platform application.
  Boolean UpdateCommandStatus(const HICommandExtended& inCommand) override;

  // The file at the URL opened through OpenDocument; 0 or the error code ("asrt" for a URL that names no
  // file). Nothing throws out.
  virtual SInt32 DoOpen(CFURLRef inURL, void* inData);
  using CXFileNavigationClient::DoOpen;
  // Hooks of the program's application: nothing, 0.
  virtual SInt32 OpenDocument(FSRef* inFile);
  virtual SInt32 PrintDocument(FSRef* inFile);
  // The hook for an item of the open-documents event that names a file that is not there (a file URL):
  // nothing, -43.
  virtual SInt32 DocumentNotFound(CFURLRef inURL);
  // The version as "3.0 build 425", with ".patch" when the patch number is not 0.
  virtual void GetAppVersionText(Str255 outText);
  void LockCmds() override;
  void UnlockCmds() override;
  virtual SInt32 InitAppVersion(UInt32 inMajor, UInt32 inMinor, UInt32 inPatch, UInt32 inBuild, UInt32 inRelease);
  virtual void RegisterClasses();
  virtual void Uninitialize();
  virtual SInt32 PreInitialize();
  // The standard about box: the program's name and version text.
  virtual void DoShowAboutBox();
  virtual SInt32 DoPreferences();
  // The quit request: DoAttemptQuit's refusal is the answer; on 0 the state becomes "quitting".
  virtual SInt32 DoQuit(UInt32 inSaveOption);
  virtual SInt32 DoAttemptQuit(UInt32 inSaveOption);

  // The Apple events of the program's table by number; the others go to the model's default handling.
  void HandleAppleEvent(const AppleEvent& inAppleEvent, AppleEvent& outAEReply, AEDesc& outResult,
                        SInt32 inAENumber) override;
  // The direct object's list of files opened or printed in order; an item that is not a file is thrown.
  virtual void DoAEOpenOrPrintDoc(const AppleEvent& inAppleEvent, AppleEvent& outAEReply, SInt32 inAENumber);
  virtual void OpenOrPrintDocList(const AEDescList& inDocList, SInt32 inAENumber);
  // The model's director for the application (it installs the event handlers).
  virtual void MakeModelDirector();
  virtual SInt32 InstallAEHandlers();

  // Shows the application's own window of the menu bar (made at the first call); 0 or the error that kept
  // it from being made. The program shows it from the end of its start-up until it quits.
  virtual SInt32 ShowMenuBarWindow();
  virtual void HideMenuBarWindow();
  CXAppMenuWindow* GetMenuBarWindow() const { return mMenuBarWindow.get(); }

  SInt32 GetAppState() const { return mAppState; }
  void SetAppState(SInt32 inState) { mAppState = inState; }

  // Sends a command to the application object: 0 handled, -9874 not handled, the code an error thrown by
  // the handling carries, or "nilP" without an application. Never throws.
  static SInt32 ProcessCommandByApp(SInt32 inCommand, void* ioParam);
  // A handler's answer applied to the menu item the status question came from: enabled or disabled, the
  // check mark set or removed, the text replaced when the answer has one (an empty text keeps the item's).
  // Without a menu (a question of another source) the first item of the command is enabled or disabled.
  static void ApplyMenuItemStatus(const HICommandExtended& inCommand, Boolean inEnabled, Boolean inMarked,
                                  ConstStr255Param inText);

protected:
  SInt32 mAppState = kAppStateConstructed;
  std::unique_ptr<LModelDirector> mModelDirector;
  std::unique_ptr<CXAppMenuWindow> mMenuBarWindow;
};
