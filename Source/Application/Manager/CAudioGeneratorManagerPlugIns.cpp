// The document manager's plug-in menus: the menu bar's Audio Unit effects and instruments (with the VST
// instruments after them), the effect menus of the slots' popups, and the road from an instrument's menu
// command to a new instrument document.
#include <memory>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CPlugInCmdsTable.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CMenuText.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "System/MacErrors.h"
#include "Toolbox/Menus.h"

namespace {

constexpr SInt16 kPlaceholderList = 1002;
constexpr SInt16 kPlaceholderItem = 15;  // the text of a kind without plug-ins
constexpr const char* kBuildFailedText = " CAudioGeneratorManager::BuildPlugInMenus() FAILED";
// Plug-in numbers a command range holds: 6000 + i and 7000 + i for i below 1000, 2599 + n for n to 400.
constexpr SInt32 kAUCommandsPerKind = 1000;
constexpr SInt32 kVSTInstrumentCmdLast = 2999;
constexpr SInt32 kVSTEffectsPerMenu = kVSTEffectCmdLast - kVSTEffectCmdBase;  // 2300 to 2599

// A plug-in menu's text of a name; a name no encoding reads throws.
CFStringHold PlugInMenuText(ConstStr255Param inName) {
  CFStringHold text = MenuText(inName);
  if (text == nullptr) Throw_(err_NilPointer);
  return text;
}

// A name of the catalogue with its parentheses as spaces, as a menu text.
CFStringHold CleanMenuText(Str255 ioName) {
  CStrUtilities::CheckMenuName(ioName);
  return PlugInMenuText(ioName);
}

// A plug-in item's attributes: disabled unless the menu enables its items itself.
MenuItemAttributes ItemAttributes(UInt8 inEnable) { return inEnable != 0 ? MenuItemAttributes{0} : MenuItemAttributes{kMenuItemAttrDisabled}; }

void AppendItem(CXMenu& ioMenu, CFStringRef inText, MenuCommand inCommand, MenuItemAttributes inAttributes) {
  ThrowIfOSErr_(ioMenu.InsertMenuItem(inText, ioMenu.CountMenuItems(), inCommand, inAttributes));
}

void AppendPlaceholder(CXMenu& ioMenu) {
  Str255 placeholder;
  GetIndString(placeholder, kPlaceholderList, kPlaceholderItem);
  if (placeholder[0] == 0) {
    AppendItem(ioMenu, CFSTR("None"), 0, 0);
    return;
  }
  AppendItem(ioMenu, PlugInMenuText(placeholder).get(), 0, 0);
}

// A command enters the table once, however often the menus are rebuilt.
void RecordCommand(SInt32 inCommand) {
  SInt32 known = 0;
  if (gPlugInCmdsTable.FetchPlugInIDByCmd(inCommand, &known, nullptr)) return;
  gPlugInCmdsTable.AddItem({inCommand, inCommand});
}

// Empties the menu; the submenus its folder items carried leave the menu list with them.
void EmptyMenu(CXMenu& ioMenu) {
  MenuRef menu = ioMenu.GetMacMenuH();
  for (MenuItemIndex item = 1; item <= ioMenu.CountMenuItems(); ++item) {
    MenuCommand command = 0;
    MenuID submenu = 0;
    if (GetMenuItemCommandID(menu, item, &command) == noErr && command == kPlugInFolderCmd &&
        GetMenuItemHierarchicalID(menu, item, &submenu) == noErr && submenu != 0)
      DeleteMenu(submenu);
  }
  ThrowIfOSErr_(ioMenu.DeleteAllMenuItems());
}

// One kind's folders into the menu, each a folder item carrying a new submenu of its plug-ins. The
// submenu is attached before it is filled, so that a failure leaves every item built so far in place.
void AppendFolders(CXMenu& ioMenu, CAppPlugInCatalogue& inCatalogue, EAppPlugInKind inKind, SInt32 inCommandBase,
                   UInt8 inEnable, SInt32 inCommands = kAUCommandsPerKind) {
  const UInt32 folders = inCatalogue.GetNumOfFolders(inKind);
  for (UInt32 folder = 1; folder <= folders; ++folder) {
    Str255 name = {};
    UInt32 plugIns = 0;
    ThrowIfOSErr_(inCatalogue.GetFolder(inKind, folder, name, &plugIns));
    const CFStringHold title = CleanMenuText(name);
    AppendItem(ioMenu, title.get(), kPlugInFolderCmd, 0);
    const MenuItemIndex folderItem = ioMenu.CountMenuItems();
    CXMenu submenu(static_cast<MenuID>(gCurrentPlugInMenuID), 0);
    if (submenu.GetMacMenuH() == nullptr) Throw_(err_NilPointer);
    ThrowIfOSErr_(submenu.SetMenuTitleText(title.get()));
    InsertMenu(submenu.GetMacMenuH(), kInsertHierarchicalMenu);
    ThrowIfOSErr_(SetMenuItemHierarchicalID(ioMenu.GetMacMenuH(), folderItem, static_cast<MenuID>(gCurrentPlugInMenuID)));
    ++gCurrentPlugInMenuID;
    for (UInt32 plugIn = 1; plugIn <= plugIns; ++plugIn) {
      SInt32 number = 0;
      Str255 plugInName = {};
      ThrowIfOSErr_(inCatalogue.GetFolderPlugIn(inKind, folder, plugIn, &number, plugInName));
      // a number past its range would read as a command of another kind
      if (number < 0 || number >= inCommands) continue;
      const SInt32 command = inCommandBase + number;
      AppendItem(submenu, CleanMenuText(plugInName).get(), static_cast<MenuCommand>(command), ItemAttributes(inEnable));
      RecordCommand(command);
    }
  }
}

// The plug-ins at the root of the kind's tree (the files of a plug-in folder itself), after its folders.
void AppendRootPlugIns(CXMenu& ioMenu, CAppPlugInCatalogue& inCatalogue, EAppPlugInKind inKind,
                       SInt32 inCommandBase, UInt8 inEnable, SInt32 inCommands) {
  const UInt32 count = inCatalogue.GetNumOfRootPlugIns(inKind);
  for (UInt32 plugIn = 1; plugIn <= count; ++plugIn) {
    SInt32 number = 0;
    Str255 name = {};
    ThrowIfOSErr_(inCatalogue.GetRootPlugIn(inKind, plugIn, &number, name));
    if (number < 0 || number >= inCommands) continue;
    const SInt32 command = inCommandBase + number;
    AppendItem(ioMenu, CleanMenuText(name).get(), static_cast<MenuCommand>(command), ItemAttributes(inEnable));
    RecordCommand(command);
  }
}

// After the Audio Unit instruments: a separator and the VST instruments (2599 + n), when there are any.
void AppendVSTInstruments(CXMenu& ioMenu, UInt8 inEnable) {
  CAppPlugInCatalogue* catalogue = CAppSeams::GetPlugInCatalogue(EAppPlugInHost::VST);
  if (catalogue == nullptr) return;
  const UInt32 count = catalogue->GetNumOfSynths();
  if (count == 0) return;
  AppendItem(ioMenu, CFSTR(""), 0, kMenuItemAttrSeparator);
  for (UInt32 n = 1; n <= count && kVSTInstrumentCmdBase + static_cast<SInt32>(n) <= kVSTInstrumentCmdLast; ++n) {
    Str255 name = {};
    ThrowIfOSErr_(catalogue->GetSynthName(n, name));
    AppendItem(ioMenu, CleanMenuText(name).get(), static_cast<MenuCommand>(kVSTInstrumentCmdBase + n),
               ItemAttributes(inEnable));
  }
}

void ShowBuildFailure(SInt32 inCode) {
  Str255 text;
  CStrUtilities::C2PStrCpy(kBuildFailedText, text, 255);
  CAppError::DoError(text, inCode, false);
}

}  // namespace

SInt16 CAudioGeneratorManager::BuildAUPlugInMenus(CXMenu* inEffectsMenu, CXMenu* inInstrumentsMenu, UInt8 inEnable) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // A program without Audio Units lists none; one whose manager did not start cannot list them.
    const bool listed = CAppSeams::HasPlugInCatalogue(EAppPlugInHost::AudioUnit);
    CAppPlugInCatalogue* catalogue = CAppSeams::GetPlugInCatalogue(EAppPlugInHost::AudioUnit);
    if (listed && catalogue == nullptr) Throw_(err_NilPointer);
    for (auto [menu, kind] : {std::pair{inEffectsMenu, EAppPlugInKind::Effects},
                              std::pair{inInstrumentsMenu, EAppPlugInKind::Instruments}}) {
      if (menu == nullptr || menu->GetMacMenuH() == nullptr) continue;
      const bool effects = kind == EAppPlugInKind::Effects;
      EmptyMenu(*menu);
      const UInt32 count =
          catalogue == nullptr ? 0 : (effects ? catalogue->GetNumOfEffects() : catalogue->GetNumOfSynths());
      if (count == 0)
        AppendPlaceholder(*menu);
      else
        AppendFolders(*menu, *catalogue, kind, effects ? kAUEffectCmdBase : kAUInstrumentCmdBase, inEnable);
      if (!effects) AppendVSTInstruments(*menu, inEnable);
    }
    return 0;
  });
  if (result != 0) ShowBuildFailure(result);
  return result;
}

SInt16 CAudioGeneratorManager::BuildVSTEffectsMenu(CXMenu* inMenu, UInt8 inEnable) {
  if (inMenu == nullptr || inMenu->GetMacMenuH() == nullptr) return 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    CAppPlugInCatalogue* catalogue = CAppSeams::GetPlugInCatalogue(EAppPlugInHost::VST);
    EmptyMenu(*inMenu);
    if (catalogue == nullptr || catalogue->GetNumOfEffects() == 0)
      AppendPlaceholder(*inMenu);
    else {
      // The folders' submenus, then the plug-ins of the plug-in folders themselves.
      AppendFolders(*inMenu, *catalogue, EAppPlugInKind::Effects, kVSTEffectCmdBase + 1, inEnable, kVSTEffectsPerMenu);
      AppendRootPlugIns(*inMenu, *catalogue, EAppPlugInKind::Effects, kVSTEffectCmdBase + 1, inEnable,
                        kVSTEffectsPerMenu);
    }
    return 0;
  });
  if (result != 0) ShowBuildFailure(result);
  return result;
}

SInt16 CAudioGeneratorManager::BuildPlugInMenus() {
  gPlugInCmdsTable.ClearTable();
  gCurrentPlugInMenuID = kFirstPlugInMenuID;
  // The menu bar's items that carry the two menus; a menu bar without them has nothing to fill.
  CXMenu effects(static_cast<MenuCommand>(kAUEffectsMenuCmd), 1);
  CXMenu instruments(static_cast<MenuCommand>(kAUInstrumentsMenuCmd), 1);
  CXMenu vstEffects(static_cast<MenuCommand>(kVSTEffectsMenuCmd), 1);
  const SInt16 result = BuildAUPlugInMenus(&effects, &instruments, false);
  if (result != 0) return result;
  return BuildVSTEffectsMenu(&vstEffects, false);
}

Boolean CAudioGeneratorManager::GetInstrumentDocCommand(SInt32 inMenuCommand, SInt32* outCommand, SInt32* outNumber) {
  SInt32 command = 0;
  SInt32 number = 0;
  if (inMenuCommand > kVSTInstrumentCmdBase && inMenuCommand <= kVSTInstrumentCmdLast) {
    command = kAGMCmd_NewVSTi;
    number = inMenuCommand - kVSTInstrumentCmdBase;
  } else if (inMenuCommand >= kAUInstrumentCmdBase && inMenuCommand < kAUInstrumentCmdBase + kAUCommandsPerKind) {
    command = kAGMCmd_NewAUi;
    number = inMenuCommand - kAUInstrumentCmdBase + 1;
  } else {
    return false;
  }
  if (outCommand != nullptr) *outCommand = command;
  if (outNumber != nullptr) *outNumber = number;
  return true;
}

SInt16 CAudioGeneratorManager::NewInstrumentByMenuCommand(SInt32 inMenuCommand, OpenDocumentParams* ioParams) {
  SInt32 command = 0;
  SInt32 number = 0;
  if (ioParams == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (!GetInstrumentDocCommand(inMenuCommand, &command, &number)) return static_cast<SInt16>(kResultBadValue);
  OpenDocumentParams request(*ioParams);
  request.mUserData = &number;
  const SInt16 result = DoCommand(command, &request);
  ioParams->mDocument = request.mDocument;
  return result;
}
