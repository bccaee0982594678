/*
 * Connects the application object to its sources of requests: Carbon events, numbered commands
 * from the rest of the program, and Apple events. The constructor publishes the object, installs
 * the command entry, sets up the Apple-event model and then registers for events. Requests end in
 * virtual hooks such as OpenDocument, DoPreferences and DoAttemptQuit, whose versions here do
 * nothing and answer 0. DoOpen and ProcessCommandByApp turn exceptions into result codes, while
 * the Apple-event methods throw theirs to whoever dispatched the event.
 */
#include "Application/Shell/CXApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Application/Documents/CDocument.h"
#include "Application/Shell/CXAppMenuWindow.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Text/CStrUtilities.h"
#include "Files/FSRefURL.h"
#include "GUI/Toolkit/Views/CXFailures.h"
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
  gCXApplication = this;
  tph::SetAppCommandProcessor(&CXApplication::ProcessCommandByApp);
  // While a base is being built or destroyed, a virtual call does not reach the derived class. An
  // override of RegisterClasses, InstallAEHandlers or MakeModelDirector therefore takes no part in
  // this set-up.
  CXApplication::RegisterClasses();
  // Without the object model the application receives no Apple events but runs.
  try {
    if (AEObjectInit() == noErr) CXApplication::InstallAEHandlers();
  } catch (...) {
  }
  RegisterForEvents(GetEventTypeCount(kCXApplicationEvents), kCXApplicationEvents);
}

CXApplication::~CXApplication() {
  CXApplication::Uninitialize();
  // Both members are let go in the body, while gCXApplication still points here, so code run by
  // their destructors can still find the application.
  mModelDirector.reset();
  mMenuBarWindow.reset();
  // A newer application object that has taken over the pointer keeps it, and the command processor
  // with it.
  if (gCXApplication == this) {
    gCXApplication = nullptr;
    tph::SetAppCommandProcessor(nullptr);
  }
}

OSStatus CXApplication::HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) {
  if (GetEventClass(inEvent) == kEventClassMouse && GetEventKind(inEvent) == kEventMouseMoved) {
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
  // The menu part of the source is valid for a command that came from a menu, so the origin is
  // checked before the menu is read.
  if (inCommand.attributes != kHICommandFromMenu) return TApplication::UpdateCommandStatus(inCommand);
  MenuRef menu = inCommand.source.menu.menuRef;
  const MenuItemIndex item = inCommand.source.menu.menuItemIndex;
  switch (inCommand.commandID) {
    case kHICommandPreferences:
      EnableMenuItem(menu, item);
      return true;
    case kHICommandQuit:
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

void CXApplication::ApplyMenuItemStatus(const HICommandExtended& inCommand, Boolean inEnabled, Boolean inMarked,
                                       ConstStr255Param inText) {
  MenuRef menu = inCommand.source.menu.menuRef;
  const MenuItemIndex item = inCommand.source.menu.menuItemIndex;
  if (menu == nullptr) {
    if (inEnabled)
      EnableMenuCommand(nullptr, inCommand.commandID);
    else
      DisableMenuCommand(nullptr, inCommand.commandID);
    return;
  }
  // The item asked about, not the first of its command in the menu bar: a command may stand in more
  // than one menu, and each item gets its own question as its menu opens.
  if (inEnabled)
    EnableMenuItem(menu, item);
  else
    DisableMenuItem(menu, item);
  SetItemMark(menu, item, inMarked ? kCheckCharCode : noMark);
  if (inText == nullptr || inText[0] == 0) return;
  // The same text again changes nothing the menu shows.
  Str255 shown = {0};
  GetMenuItemText(menu, item, shown);
  if (!CStrUtilities::Pstrcompare(shown, inText)) SetMenuItemText(menu, item, inText);
}

// The constructor installs this as the program's command processor. ObeyCommand's true or false
// becomes a code, so a sender can tell a command nobody took from one that was carried out.
SInt32 CXApplication::ProcessCommandByApp(SInt32 inCommand, void* ioParam) {
  if (gCXApplication == nullptr) return err_NilPointer;
  return CXReportFailures("CXApplication::ProcessCommandByApp", [&]() -> SInt32 {
    return gCXApplication->ObeyCommand(inCommand, ioParam) ? SInt32{noErr} : SInt32{eventNotHandledErr};
  });
}

SInt32 CXApplication::DoOpen(CFURLRef inURL, void*) {
  return CXReportFailures("CXApplication::DoOpen", [&]() -> SInt32 {
    // CFURLGetFSRef fails for a file that does not exist, so such a URL ends in err_AssertFailed
    // and does not reach DocumentNotFound, which serves the open-documents event.
    FSRef file{};
    if (inURL == nullptr || !CFURLGetFSRef(inURL, &file)) return err_AssertFailed;
    return OpenDocument(&file);
  });
}

SInt32 CXApplication::OpenDocument(FSRef*) { return noErr; }
SInt32 CXApplication::DocumentNotFound(CFURLRef) { return fnfErr; }

SInt32 CXApplication::PrintDocument(FSRef*) { return noErr; }

void CXApplication::GetAppVersionText(Str255 outText) {
  char text[96];
  int length = 0;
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
  // Version 3.0.0 build 425 gives "3.0 build 425", so the first byte is 13 and 13 characters
  // follow, with no terminator copied. snprintf answers a negative number on failure, which the
  // lower bound turns into an empty text.
  length = std::clamp(length, 0, 255);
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
  // The created string belongs to this method. It can be null if creation fails, and CFRelease
  // must not be given null, hence the test at the end.
  CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, version, kCFStringEncodingUTF8);
  DialogRef alert = nullptr;
  if (CreateStandardAlert(kAlertPlainAlert, CFSTR("Tessaphon"), text, nullptr, &alert) == noErr) {
    DialogItemIndex hit = 0;
    RunStandardAlert(alert, nullptr, &hit);
  }
  if (text != nullptr) CFRelease(text);
}

SInt32 CXApplication::DoPreferences() { return noErr; }

SInt32 CXApplication::DoQuit(UInt32 inSaveOption) {
  // The state changes after acceptance, so a refused quit leaves it as it was. The event loop is
  // not ended here; for the quit event HandleAppleEvent leaves that to the standard handling.
  const SInt32 result = DoAttemptQuit(inSaveOption);
  if (result != noErr) return result;
  mAppState = kAppStateQuitting;
  return noErr;
}

SInt32 CXApplication::DoAttemptQuit(UInt32) { return noErr; }

SInt32 CXApplication::ShowMenuBarWindow() {
  // The window becomes the member once it is known to have a platform window. On failure the local
  // holder destroys it and the member stays null, so the next call tries again.
  if (mMenuBarWindow == nullptr) {
    auto window = std::make_unique<CXAppMenuWindow>();
    if (window->GetWindowRef() == nullptr) return window->GetCreationStatus();
    mMenuBarWindow = std::move(window);
  }
  mMenuBarWindow->Show();
  return noErr;
}

void CXApplication::HideMenuBarWindow() {
  if (mMenuBarWindow != nullptr) mMenuBarWindow->Hide();
}

// ---------------------------------------------------------------------------------------------------------
// The object model

void CXApplication::MakeModelDirector() {
  // Destroys the old director before the new one is constructed. The assignment alone would
  // construct first, and the old director's destructor would then run with the new one already in
  // place.
  mModelDirector.reset();
  mModelDirector = std::make_unique<LModelDirector>(this);
}

SInt32 CXApplication::InstallAEHandlers() {
  return CXReportFailures("CXApplication::InstallAEHandlers", [&]() -> SInt32 {
    MakeModelDirector();
    return mModelDirector->GetStatus();
  });
}

void CXApplication::HandleAppleEvent(const AppleEvent& inAppleEvent, AppleEvent& outAEReply, AEDesc& outResult,
                                     SInt32 inAENumber) {
  switch (inAENumber) {
    case ae_OpenApp:
    case ae_ReopenApp:
      break;
    case ae_OpenDoc:
    case ae_PrintDoc:
      DoAEOpenOrPrintDoc(inAppleEvent, outAEReply, inAENumber);
      break;
    case ae_Quit: {
      UInt32 saveOption = kAEAsk;
      if (AEGetParamPtr(&inAppleEvent, keyAESaveOptions, typeEnumerated, nullptr, &saveOption, sizeof(saveOption),
                        nullptr) != noErr) {
        saveOption = kAEAsk;
      }
      // An accepted quit is left to the standard handling, which ends the loop; a refused one is cancelled.
      Throw_(DoQuit(saveOption) == noErr ? SInt32{errAEEventNotHandled} : SInt32{userCanceledErr});
    }
    case ae_Preferences:
      DoPreferences();
      break;
    case ae_GetData:
    case ae_GetDataSize:
    case ae_Print:
      // Throw_ leaves the function, so neither this group nor the quit case above falls into the
      // case below it.
      Throw_(errAEEventNotHandled);
    case ae_SetTellTarget: {
      AEDesc target{};
      // A missing parameter and a null descriptor both clear the tell target. A specifier that
      // resolves to no object is an error instead, and the earlier target stays.
      if (AEGetParamDesc(&inAppleEvent, keyAEData, typeWildCard, &target) != noErr ||
          target.descriptorType == typeNull) {
        AEDisposeDesc(&target);
        SetTellTarget(nullptr);
        break;
      }
      LModelObject* model = ResolveSpecifier(target);
      AEDisposeDesc(&target);
      if (model == nullptr) Throw_(errAENoSuchObject);
      SetTellTarget(model);
      break;
    }
    default:
      LModelObject::HandleAppleEvent(inAppleEvent, outAEReply, outResult, inAENumber);
  }
}

void CXApplication::DoAEOpenOrPrintDoc(const AppleEvent& inAppleEvent, AppleEvent&, SInt32 inAENumber) {
  AEDescList documents{};
  // Asking for typeAEList makes the Apple Event Manager coerce a single file into a list of one,
  // so both forms take the same path.
  ThrowIfOSErr_(AEGetParamDesc(&inAppleEvent, keyDirectObject, typeAEList, &documents));
  // The list descriptor is owned here, so it is disposed of on both ways out before an exception
  // travels on.
  try {
    OpenOrPrintDocList(documents, inAENumber);
  } catch (...) {
    AEDisposeDesc(&documents);
    throw;
  }
  AEDisposeDesc(&documents);
}

namespace {

// The URL of a list item that is a file URL (one that names no file any more); null for any other item.
CFURLRef MissingFileOf(const AEDescList& inList, SInt32 inIndex) {
  AEDesc item{};
  if (AEGetNthDesc(&inList, inIndex, typeFileURL, nullptr, &item) != noErr) return nullptr;
  // A negative size would become a huge unsigned count, so it is raised to 0, and the test for
  // empty bytes then answers null.
  std::vector<UInt8> bytes(static_cast<size_t>(std::max<Size>(AEGetDescDataSize(&item), 0)));
  const OSErr read = AEGetDescData(&item, bytes.data(), static_cast<Size>(bytes.size()));
  AEDisposeDesc(&item);
  if (read != noErr || bytes.empty()) return nullptr;
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size()),
                                                 false);
}

}  // namespace

// Walks the list by the Apple Event Manager's indexes, which run from 1 to the count. If the
// second of three items is the URL of a missing file, the first and third are still opened. If the
// second is no file at all, the first is already open when the error is thrown, and the third is
// not reached.
void CXApplication::OpenOrPrintDocList(const AEDescList& inDocList, SInt32 inAENumber) {
  SInt32 count = 0;
  ThrowIfOSErr_(AECountItems(&inDocList, &count));
  for (SInt32 i = 1; i <= count; ++i) {
    FSRef file{};
    const OSErr asFile = AEGetNthPtr(&inDocList, i, typeFSRef, nullptr, nullptr, &file, sizeof(file), nullptr);
    if (asFile != noErr) {
      // A file URL where no file is any more: the user hears of it, and the others open.
      if (CFURLRef missing = MissingFileOf(inDocList, i)) {
        if (inAENumber == ae_OpenDoc) DocumentNotFound(missing);
        CFRelease(missing);
        continue;
      }
      ThrowIfOSErr_(asFile);
    }
    // A document that cannot be opened does not keep the others from opening.
    if (inAENumber == ae_OpenDoc) {
      // The hooks' result codes are dropped, but an exception from either hook still ends the
      // whole list.
      OpenDocument(&file);
    } else {
      PrintDocument(&file);
    }
  }
}
