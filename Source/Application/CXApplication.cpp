/*
 * Provides the base application: it publishes itself as gCXApplication, handles the menu commands
 * for the about box, preferences and quit, and offers default hooks that derived applications
 * override. Construction also installs ProcessCommandByApp as the program's command processor, so
 * code without an application pointer, such as CDocument, reaches ObeyCommand through it.
 * Destruction withdraws both. Many hooks here do nothing and answer noErr, which callers read as
 * success or consent.
 */
#include "Application/CXApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Application/CDocument.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Core/Errors/CAppError.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/Menus.h"

CXApplication* gCXApplication = nullptr;
ApplicationVersion gApplicationVersion;
const EventTypeSpec kCXApplicationEvents[2] = {{kEventClassCommand, kEventCommandUpdateStatus},
                                               {kEventClassMouse, kEventMouseMoved}};

CXApplication::CXApplication(CFStringRef inMenuBarName, CFStringRef inNibName)
    : TApplication(inMenuBarName, inNibName) {
  mAppState = kAppStateConstructed;
  // From here on ProcessCommandByApp can reach this object, although the constructors of derived
  // classes have not run yet.
  gCXApplication = this;
  tph::SetAppCommandProcessor(&CXApplication::ProcessCommandByApp);
  // The qualified name picks this class's version; an override in a derived class could not be
  // reached during construction in any case.
  CXApplication::RegisterClasses();
  RegisterForEvents(GetEventTypeCount(kCXApplicationEvents), kCXApplicationEvents);
}

CXApplication::~CXApplication() {
  // Only this class's Uninitialize runs here, as the derived part is already destroyed. A derived
  // class has to run its own teardown before this point.
  CXApplication::Uninitialize();
  // If another instance has replaced this one in the global, its pointer and the command processor
  // stay in place.
  if (gCXApplication == this) {
    gCXApplication = nullptr;
    tph::SetAppCommandProcessor(nullptr);
  }
}

OSStatus CXApplication::HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) {
  if (GetEventClass(inEvent) == kEventClassMouse && GetEventKind(inEvent) == kEventMouseMoved) {
    // Answering noErr ends the handling here, so TApplication does not see mouse-moved events.
    SetThemeCursor(kThemeArrowCursor);
    return noErr;
  }
  return TApplication::HandleEvent(inCallRef, inEvent);
}

Boolean CXApplication::HandleCommand(const HICommandExtended& inCommand) {
  switch (inCommand.commandID) {
    case kHICommandAbout:
      DoShowAboutBox();
      return true;
    case kHICommandPreferences:
      DoPreferences();
      return true;
    default:
      return TApplication::HandleCommand(inCommand);
  }
}

Boolean CXApplication::UpdateCommandStatus(const HICommandExtended& inCommand) {
  // The menu fields of the command's source hold a menu reference and an item only when the
  // command came from a menu, so this test has to come before they are read.
  if (inCommand.attributes != kHICommandFromMenu) return TApplication::UpdateCommandStatus(inCommand);
  MenuRef menu = inCommand.source.menu.menuRef;
  const MenuItemIndex item = inCommand.source.menu.menuItemIndex;
  switch (inCommand.commandID) {
    case kHICommandPreferences:
      EnableMenuItem(menu, item);
      return true;
    case kHICommandQuit:
      // One locked document is enough to disable Quit, even when the application itself is not
      // locked.
      if (AreCmdsLocked() || CDocument::DoExistDocumentWithCmdsLocked()) {
        DisableMenuItem(menu, item);
      } else {
        EnableMenuItem(menu, item);
      }
      return true;
    default:
      return TApplication::UpdateCommandStatus(inCommand);
  }
}

SInt32 CXApplication::ProcessCommandByApp(SInt32 inCommand, void* ioParam) {
  if (gCXApplication == nullptr) return err_NilPointer;
  return CXReportFailures("CXApplication::ProcessCommandByApp", [&]() -> SInt32 {
    // Turns the Boolean into a status: noErr means obeyed, eventNotHandledErr that nobody took the
    // command. CDocument::ObeyCommand turns it back by comparing with noErr.
    return gCXApplication->ObeyCommand(inCommand, ioParam) ? SInt32{noErr} : SInt32{eventNotHandledErr};
  });
}

SInt32 CXApplication::DoOpen(CFURLRef inURL, void*) {
  return CXReportFailures("CXApplication::DoOpen", [&]() -> SInt32 {
    FSRef file{};
    // CFURLGetFSRef needs an existing file, so a URL to a missing one ends here and OpenDocument
    // gets a filled FSRef.
    if (inURL == nullptr || !CFURLGetFSRef(inURL, &file)) return err_AssertFailed;
    return OpenDocument(&file);
  });
}

SInt32 CXApplication::OpenDocument(FSRef*) { return noErr; }

SInt32 CXApplication::PrintDocument(FSRef*) { return noErr; }

void CXApplication::GetAppVersionText(Str255 outText) {
  char text[96];
  int length = 0;
  // A patch of 0 is left out: 3.1.0 with build 42 gives "3.1 build 42", while 3.1.2 gives "3.1.2
  // build 42".
  if (gApplicationVersion.patch != 0) {
    length = std::snprintf(text, sizeof(text), "%u.%u.%u build %u", static_cast<unsigned>(gApplicationVersion.major),
                           static_cast<unsigned>(gApplicationVersion.minor),
                           static_cast<unsigned>(gApplicationVersion.patch),
                           static_cast<unsigned>(gApplicationVersion.build));
  } else {
    length = std::snprintf(text, sizeof(text), "%u.%u build %u", static_cast<unsigned>(gApplicationVersion.major),
                           static_cast<unsigned>(gApplicationVersion.minor),
                           static_cast<unsigned>(gApplicationVersion.build));
  }
  length = std::clamp(length, 0, 255);
  // A Pascal string carries its length in byte 0 and has no terminator, so only the characters are
  // copied after it.
  outText[0] = static_cast<unsigned char>(length);
  std::memcpy(outText + 1, text, static_cast<size_t>(length));
}

void CXApplication::LockCmds() { CCommandHandler::LockCmds(); }

void CXApplication::UnlockCmds() { CCommandHandler::UnlockCmds(); }

SInt32 CXApplication::InitAppVersion(UInt32 inMajor, UInt32 inMinor, UInt32 inPatch, UInt32 inBuild,
                                     UInt32 inRelease) {
  gApplicationVersion = ApplicationVersion{inMajor, inMinor, inPatch, inBuild, inRelease};
  return noErr;
}

void CXApplication::RegisterClasses() {}

void CXApplication::Uninitialize() {}

SInt32 CXApplication::PreInitialize() { return noErr; }

void CXApplication::DoShowAboutBox() {
  Str255 version;
  GetAppVersionText(version);
  CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, version, kCFStringEncodingUTF8);
  DialogRef alert = nullptr;
  if (CreateStandardAlert(kAlertPlainAlert, CFSTR("Tessaphon"), text, nullptr, &alert) == noErr) {
    DialogItemIndex hit = 0;
    // RunStandardAlert disposes of the alert itself, which leaves only the string to release.
    RunStandardAlert(alert, nullptr, &hit);
  }
  if (text != nullptr) CFRelease(text);
}

SInt32 CXApplication::DoPreferences() { return noErr; }

SInt32 CXApplication::DoQuit(UInt32 inSaveOption) {
  const SInt32 result = DoAttemptQuit(inSaveOption);
  // A refusal returns before the state changes, so the application keeps running as before.
  if (result != noErr) return result;
  mAppState = kAppStateQuitting;
  return noErr;
}

SInt32 CXApplication::DoAttemptQuit(UInt32) { return noErr; }
