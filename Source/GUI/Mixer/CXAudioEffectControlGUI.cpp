/*
 * Runs the controls of one effect slot: its effects, programs and file menus, name texts, program
 * number, balance, edit and on/off buttons. User actions come in through the two ListenTo methods
 * and go to the slot as DoCommand calls; changes of the slot come back through ListenFromManager,
 * which redraws. Display code silences the controls while it sets them, or a redraw would return
 * as a new command. Controls may be missing from a layout, so code checks them for null.
 * FinishCreate must run before a slot is bound, as binding fills what it made.
 */
#include "GUI/Mixer/CXAudioEffectControlGUI.h"

#include <array>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CPlugInCmdsTable.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Effects/CXEffectText.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Mixer/CXLiveClients.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Menus.h"

namespace {

constexpr SInt32 kFieldMaxDistance = 1000;
constexpr double kFieldTimeOut = 15.0;
constexpr SInt16 kStepPastTheEnd = -9378;
// Both plug-in kinds are numbered from 1 within their command range: 2300 to 2599 give VST effects
// 1 to 300, and 6000 to 6999 give Audio Units 1 to 1000.
constexpr SInt32 kFirstVSTCommand = 2300;
constexpr SInt32 kLastVSTCommand = 2599;
constexpr SInt32 kFirstAUCommand = 6000;
constexpr SInt32 kLastAUCommand = 6999;
constexpr const char* kSetManagerFailed = "CXAudioEffectControlGUI::SetManager FAILED";

// The strip's items of the effects menu: the string list item (0 a line) and the built-in index.
struct EffectsItem {
  SInt16 stringItem;
  SInt32 builtIn;
};
// The position in the table is the menu position less one: the third entry, {2, 6}, is menu item
// 3, named by string 2 and loading built-in effect 6. Entry {1, 0} is the choice of no effect, and
// the last line divides these items from the nib's own.
constexpr std::array<EffectsItem, kCXEffMenuStripItems> kEffectsItems{{
    {1, 0},  {0, 0},   {2, 6},   {3, 7},   {0, 0},   {6, 11},  {7, 13}, {8, 14}, {9, 12}, {10, 15}, {0, 0},
    {5, 9},  {13, 16}, {0, 0},   {14, 17}, {15, 18}, {16, 19}, {0, 0}, {4, 8},  {17, 20}, {0, 0},
}};

// The strips alive: a file dialog's answer that comes after its strip went reaches nothing.
CXAudioEffectControlGUI* StripOf(CXFileNavigationClient* inClient) {
  // The pointer is looked up among the registered strips before it is used as one, so a strip
  // already deleted gives null.
  return CXLiveClients<CXAudioEffectControlGUI>::Find(inClient);
}

HIViewRef FindIn(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

// A bevel button's menu wrapped, with its command ID, heard by the strip and in front of its siblings.
std::unique_ptr<CXBevelController> MakeMenu(HIViewRef inRoot, OSType inSignature, SInt32 inID, CReceiver* inStrip) {
  HIViewRef control = FindIn(inRoot, inSignature, inID);
  if (control == nullptr) return nullptr;
  auto menu = std::make_unique<CXBevelController>(control);
  // The control ID doubles as the command ID, so one constant names the menu in both roles.
  menu->SetControlCommandID(UInt32(inID));
  menu->AddReceiver(inStrip);
  HIViewSetZOrder(control, kHIViewZOrderAbove, nullptr);
  return menu;
}

template <class T, class TPrms>
T* MakeText(HIViewRef inRoot, SInt32 inID) {
  return CXCreateInPlaceOf<T, TPrms>(inRoot, kCXTextControlKind, inID);
}


void ShowFailure(SInt32 inCode) { DoError(LStr255(kSetManagerFailed), inCode, false); }

// A menu item's text as shown, the "!" and NUL of a cleared mark left out.
CFStringRef CopyItemText(CXMenu& inMenu, MenuItemIndex inItem) {
  Str255 text = {0};
  inMenu.GetMenuItemText(inItem, text);
  return CXCopyEffectText(text);
}

}  // namespace

// Registered for the whole life of the object, which is what lets the static file dialog callbacks
// find it.
CXAudioEffectControlGUI::CXAudioEffectControlGUI() { CXLiveClients<CXAudioEffectControlGUI>::Add(this); }

CXAudioEffectControlGUI::~CXAudioEffectControlGUI() {
  // Off the live list before the rest is taken down, so a dialog that answers from here on finds
  // no strip.
  CXLiveClients<CXAudioEffectControlGUI>::Remove(this);
  SetManager(nullptr);
  mEffectsMenu.reset();
  mProgramsMenu.reset();
  mFileMenu.reset();
  // Balances the RetainWindow in FinishCreate.
  if (mWindow != nullptr) ReleaseWindow(mWindow);
}

// Null both without a manager and with one that is not an effect slot, so callers need one check
// for the two cases.
CAudioEffectControl* CXAudioEffectControlGUI::GetEffectControl() const {
  return dynamic_cast<CAudioEffectControl*>(GetManager());
}

SInt32 CXAudioEffectControlGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXAudioEffectControlGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    // The window is kept as the parent of the file dialogs. It is retained once, even if the
    // controls are created again.
    if (mWindow == nullptr) {
      mWindow = GetControlOwner(inRoot);
      if (mWindow != nullptr) RetainWindow(mWindow);
    }
    mProgramNumber = CXCreateInPlaceOf<CXEditNumCntrl, CXEditNumCntrlPrms>(inRoot, kCXEditNumCntrlKind,
                                                                           kCXEffCntrlProgramNumber);
    if (mProgramNumber != nullptr) {
      HIViewRef up = FindIn(inRoot, 'pBtn', kCXEffCntrlProgramUp);
      HIViewRef down = FindIn(inRoot, 'pBtn', kCXEffCntrlProgramDown);
      // The arrows work as a pair; with one of them missing the field goes without.
      if (up != nullptr && down != nullptr) ThrowIfOSStatus_(mProgramNumber->SetUpDwArrowsControl(up, down, nullptr));
      mProgramNumber->Initialize(kFieldMaxDistance, 0, kFieldTimeOut);
      mProgramNumber->SetValueMessage(kCXEffCntrlProgramNumber);
      mProgramNumber->SetMinMax(0, 0);
      mProgramNumber->SetValue(0, 1);
      // Added after the first value is set, so the strip does not take that 0 for a program the
      // user chose.
      mProgramNumber->AddReceiver(this);
    }
    // The button is made without a listener because SetEditControl adds the strip; the on/off
    // button below is handled the same way.
    if (CXButton* edit = CXMakePaneButton(inRoot, kCXEffCntrlEdit, nullptr)) SetEditControl(edit);
    if (CXToggleButton* onOff = CXMakePaneToggle(inRoot, kCXEffCntrlOnOff, nullptr)) SetOnOffControl(onOff);
    // A layout shows the balance as a fader or as a knob, and the fader is looked for first. Once
    // a knob's placeholder is found, failing to make the knob fails the whole creation.
    if (FindIn(inRoot, kCXPictureSliderKind, kCXEffCntrlBalance) != nullptr) {
      mBalance = CXMakePaneFader(inRoot, kCXEffCntrlBalance, kCXSliderDisplayFloat, 0, this);
    } else if (FindIn(inRoot, kCXRotarySliderKind, kCXEffCntrlBalance) != nullptr) {
      mBalance = CXMakePaneKnob(inRoot, kCXEffCntrlBalance, kCXSliderDisplayFloat, kCXEffCntrlBalanceField, this);
      ThrowIfNil_(mBalance);
    }
    mProgramsMenu = MakeMenu(inRoot, kCXEffCntrlMenuKind, kCXEffCntrlProgramsMenu, this);
    mEffectsMenu = MakeMenu(inRoot, kCXEffCntrlMenuKind, kCXEffCntrlEffectsMenu, this);
    mFileMenu = MakeMenu(inRoot, 'ctrW', kCXEffCntrlFileMenu, this);
    mProgramName = MakeText<CXTextControl, CXTextControlPrms>(inRoot, kCXEffCntrlProgramName);
    if (mProgramName != nullptr) {
      mProgramName->SetValueMessage(kCXEffCntrlProgramName);
      // Listening to this text is what lets the user rename the current program by editing it.
      mProgramName->AddReceiver(this);
    }
    mEffectName = MakeText<CXTextControl, CXTextControlPrms>(inRoot, kCXEffCntrlEffectName);
    if (mEffectName != nullptr) {
      mEffectName->SetValueMessage(kCXEffCntrlEffectName);
      mEffectName->AddReceiver(this);
    }
    mSlotNumber = MakeText<CXTextControl, CXTextControlPrms>(inRoot, kCXEffCntrlSlotNumber);
    return 0;
  });
}

void CXAudioEffectControlGUI::SetOnOffControl(CXToggleButton* inButton) {
  if (inButton == nullptr) return;
  SetOnOffBtnGUI(inButton);
  inButton->AddReceiver(this);
}

void CXAudioEffectControlGUI::SetEditControl(CXButton* inButton) {
  if (inButton == nullptr) return;
  mEditButton = inButton;
  inButton->SetValueMessage(kCXEffCntrlEdit);
  inButton->AddReceiver(this);
}

void CXAudioEffectControlGUI::SetAudioEffCntrlID(SInt32 inID) {
  if (mSlotNumber == nullptr) return;
  CFStringRef text = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d"), int(inID));
  ShowText(mSlotNumber, text);
  CFRelease(text);
}

// Sets a text without the strip hearing of it. Otherwise showing a program's name would come back
// as kCXEffCntrlProgramName and be sent to the slot as a rename. The caller still owns inValue.
void CXAudioEffectControlGUI::ShowText(CXTextControl* inText, CFStringRef inValue) {
  if (inText == nullptr || inValue == nullptr) return;
  const Boolean was = inText->StopBroadcasting();
  inText->SetDescriptor(inValue);
  if (was) inText->StartBroadcasting();
}

void CXAudioEffectControlGUI::ShowItemText(CXTextControl* inText, CXBevelController* inMenu, MenuItemIndex inItem) {
  // Menu items count from 1; a number outside the menu leaves the old text standing.
  if (inText == nullptr || inMenu == nullptr || inItem < 1 || inItem > inMenu->CountMenuItems()) return;
  CFStringRef text = CopyItemText(*inMenu, inItem);
  ShowText(inText, text);
  if (text != nullptr) CFRelease(text);
}

// The caller releases the result, whether it came from the control or was made from the fallback.
CFStringRef CXAudioEffectControlGUI::CopyText(CXTextControl* inText, const char* inFallback) const {
  CFStringRef text = inText != nullptr ? inText->GetDescriptor() : nullptr;
  return text != nullptr ? text : CFStringCreateWithCString(nullptr, inFallback, kCFStringEncodingUTF8);
}

void CXAudioEffectControlGUI::ShowProgramNumber(SInt32 inValue) {
  if (mProgramNumber == nullptr) return;
  // An audible change here would be sent back to the slot as a choice of program.
  const Boolean was = mProgramNumber->StopBroadcasting();
  mProgramNumber->SetValue(inValue, 1);
  if (was) mProgramNumber->StartBroadcasting();
}

// Builds a Pascal string of "!", a NUL and the name, the Menu Manager's way to give an item no
// mark. A six-letter name gives a length byte of 8. outText must have room for a full Str255.
void CXAudioEffectControlGUI::BuildEffectsMenuItemTxt(SInt16 inItem, unsigned char* outText) {
  Str255 name = "\002 -";
  CResourceUtilities::GetStringByID(kAudioEffectCtrlNamesList, inItem, name);
  // A lookup may succeed with an empty string, so the " -" set above is put back in that case.
  if (name[0] == 0) {
    name[0] = 2;
    name[1] = ' ';
    name[2] = '-';
  }
  // Two of the 255 possible bytes go to the mark, which leaves 253 for the name.
  const UInt8 length = UInt8(std::min<int>(name[0], 253));
  outText[0] = UInt8(length + 2);
  outText[1] = '!';
  outText[2] = 0;
  std::memcpy(outText + 3, name + 1, length);
}

SInt32 CXAudioEffectControlGUI::BuiltInIndexOfItem(MenuItemIndex inItem) {
  // Item 3 gives 6. The answer is 0 for dividing lines, for the item of no effect and for numbers
  // outside the strip's part of the menu.
  if (inItem < 1 || inItem > kCXEffMenuStripItems) return 0;
  return kEffectsItems[inItem - 1].builtIn;
}

MenuItemIndex CXAudioEffectControlGUI::ItemOfBuiltInIndex(SInt32 inIndex) {
  // In the table 0 stands for lines and for no effect, so searching for it would wrongly answer
  // item 1.
  if (inIndex == 0) return 0;
  for (size_t i = 0; i < kEffectsItems.size(); ++i) {
    // Built-in 11 is found at i = 5, which is menu item 6.
    if (kEffectsItems[i].builtIn == inIndex) return MenuItemIndex(i + 1);
  }
  return 0;
}

void CXAudioEffectControlGUI::FillPlugInSubmenus() {
  // The nib's first own item carries the Audio Unit effects, its second the VST effects: a submenu each,
  // made when the nib gave none.
  MenuRef menu = mEffectsMenu->GetMacMenuH();
  // These positions hold only while the nib's items are alone in the menu, so this must run before
  // the strip's items are inserted above them.
  const std::array<MenuItemIndex, 2> items{1, 2};
  for (MenuItemIndex item : items) {
    // A shorter menu is accepted: with a single item, just the Audio Units are listed.
    if (item > CountMenuItems(menu)) return;
    MenuRef submenu = nullptr;
    GetMenuItemHierarchicalMenu(menu, item, &submenu);
    if (submenu == nullptr) {
      if (CreateNewMenu(0, 0, &submenu) != noErr || submenu == nullptr) Throw_(err_NilPointer);
      SetMenuItemHierarchicalMenu(menu, item, submenu);
      // The menu item holds its own reference to the submenu, so the one from CreateNewMenu is
      // given up and the handle is read back from the item.
      ReleaseMenu(submenu);
      GetMenuItemHierarchicalMenu(menu, item, &submenu);
    }
    CXMenu wrapped(submenu);
    const SInt16 built = item == 1 ? CAudioGeneratorManager::BuildAUPlugInMenus(&wrapped, nullptr, 1)
                                   : CAudioGeneratorManager::BuildVSTEffectsMenu(&wrapped, 1);
    ThrowIfOSStatus_(built);
  }
}

// Rebuilds the effects menu in a fixed order: old strip items out, plug-in submenus filled, strip
// items in, mark reset. It ends with no effect marked, so a caller that wants the slot's real
// effect shown calls DoUpdateEffectsMenuItem next.
SInt16 CXAudioEffectControlGUI::DoUpdateEffectsMenuList() {
  if (GetEffectControl() == nullptr) return kResultMissingObject;
  if (mEffectsMenu == nullptr) return 0;
  const SInt32 result = CXReportFailures(kSetManagerFailed, [&]() -> SInt32 {
    // A rebuild starts from the nib's own items: the strip's items of an earlier build go first.
    MenuRef menu = mEffectsMenu->GetMacMenuH();
    ThrowIfNil_(menu);
    // A build ends by marking an item, so a nonzero mark also tells that the strip's items are
    // already in the menu. Without this removal a second build would list them twice.
    if (mMarkedEffectItem != 0) {
      for (MenuItemIndex i = 0; i < kCXEffMenuStripItems && CountMenuItems(menu) > 0; ++i) DeleteMenuItem(menu, 1);
    }
    FillPlugInSubmenus();
    // Items go in at the top, so the table is walked backwards: the last entry is inserted first
    // and is pushed down until the first entry stands at item 1.
    for (size_t i = kEffectsItems.size(); i-- > 0;) {
      if (kEffectsItems[i].stringItem == 0) {
        // The text "(-" is the Menu Manager's code for a disabled dividing line.
        ThrowIfOSStatus_(mEffectsMenu->InsertMenuItem(reinterpret_cast<ConstStr255Param>("\002(-"), 0, false));
      } else {
        Str255 text = {0};
        BuildEffectsMenuItemTxt(kEffectsItems[i].stringItem, text);
        ThrowIfOSStatus_(mEffectsMenu->InsertMenuItem(text, 0, false));
      }
    }
    mEffectsMenu->SetMenuMinMax();
    // The remembered number belongs to the menu before the rebuild, so MarkEffectItem must not try
    // to unmark it.
    mMarkedEffectItem = 0;
    MarkEffectItem(kCXEffMenuNone);
    return 0;
  });
  if (result != 0) ShowFailure(result);
  // Brings the 32-bit code down to a 16-bit answer, with kResultMissingObject as the substitute.
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

// Keeps a single marked item: the old mark comes off if its item still exists, then the new one is
// set and remembered for next time.
void CXAudioEffectControlGUI::MarkEffectItem(MenuItemIndex inItem) {
  if (mEffectsMenu == nullptr) return;
  if (mMarkedEffectItem != 0 && mMarkedEffectItem <= mEffectsMenu->CountMenuItems())
    mEffectsMenu->SetMenuItemMark(mMarkedEffectItem, false);
  // An item the menu does not have falls back to the one for no effect.
  if (inItem > mEffectsMenu->CountMenuItems()) inItem = kCXEffMenuNone;
  mEffectsMenu->SetMenuItemMark(inItem, true);
  mEffectsMenu->SetCurrentMenuItem(inItem);
  mMarkedEffectItem = inItem;
}

void CXAudioEffectControlGUI::ShowSlotEffectName(const char* inFallback) {
  CAudioEffectControl* slot = GetEffectControl();
  if (slot == nullptr || mEffectName == nullptr) return;
  // The name belongs to this method, as does the fallback made when the slot has none, so one
  // release covers both.
  CFStringRef name = slot->GetAudioEffectName();
  if (name == nullptr) name = CFStringCreateWithCString(nullptr, inFallback, kCFStringEncodingUTF8);
  ShowText(mEffectName, name);
  CFRelease(name);
}

SInt16 CXAudioEffectControlGUI::DoUpdateEffectsMenuItem() {
  CAudioEffectControl* slot = GetEffectControl();
  if (slot == nullptr) return kResultMissingObject;
  if (mEffectsMenu == nullptr) return 0;
  const SInt32 result = CXReportFailures(kSetManagerFailed, [&]() -> SInt32 {
    // An empty slot, an unknown type and a built-in effect that is not in the table all end up
    // here, at no effect.
    MenuItemIndex item = kCXEffMenuNone;
    switch (slot->GetAudioEffectType()) {
      case kAudioEffectTypeIntEffect:
        // The slot holds the effect's own number, not its place in the menu: effect 11 is marked
        // at item 6.
        item = ItemOfBuiltInIndex(slot->GetAudioEffectID());
        if (item == 0) item = kCXEffMenuNone;
        break;
      case kAudioEffectTypeVSTEffect:
      case kAudioEffectTypeVSTInstrument:
        item = kCXEffMenuVSTItem;
        break;
      case kAudioEffectTypeAUEffect:
      case kAudioEffectTypeAUInstrument:
        item = kCXEffMenuAULoaded;
        break;
      default:
        break;
    }
    MarkEffectItem(item);
    // An instrument's slot shows the instrument's own name, as a plug-in effect's does.
    const SInt32 type = slot->GetAudioEffectType();
    if (type == kAudioEffectTypeVSTEffect || type == kAudioEffectTypeAUEffect ||
        type == kAudioEffectTypeVSTInstrument || type == kAudioEffectTypeAUInstrument) {
      ShowSlotEffectName("PlugIn");
    } else {
      // A built-in effect takes its name from the item just marked, so this has to follow
      // MarkEffectItem.
      ShowItemText(mEffectName, mEffectsMenu.get(), mMarkedEffectItem);
    }
    return 0;
  });
  if (result != 0) ShowFailure(result);
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

// Carries out a choice of effect. inKind tells how to read inChoice: as a menu item, a plug-in
// command or a plug-in number. The choice becomes a NewEffect or DisposeEffect command to the
// slot, and the strip is redrawn from what the slot then holds, not from what was asked.
SInt16 CXAudioEffectControlGUI::DoUserSelectedEffectCntrl(SInt32 inChoice, SInt32 inKind) {
  CAudioEffectControl* slot = GetEffectControl();
  if (slot == nullptr) return kResultMissingObject;
  if (mEffectsMenu == nullptr) return 0;
  CAudioEffectControl::NewEffectMsg message;
  SInt16 result = 0;
  bool notifySender = true;
  bool remove = false;
  switch (inKind) {
    case kCXEffChoiceMenuItem:
      if (inChoice == kCXEffMenuNone) {
        remove = true;
      } else if (inChoice < kCXEffMenuFirstBuiltIn) {
        result = kResultBadValue;
      } else if (BuiltInIndexOfItem(MenuItemIndex(inChoice)) == 0) {
        result = kResultBadValue;  // a line or an item of the nib's own
      } else {
        message = {kAudioEffectTypeIntEffect, BuiltInIndexOfItem(MenuItemIndex(inChoice))};
        notifySender = false;
      }
      break;
    case kCXEffChoicePlugInCmd:
      if (inChoice >= kFirstVSTCommand && inChoice <= kLastVSTCommand) {
        // Command 2305 becomes VST effect 6, as 2299 is taken off; Audio Unit command 6010 becomes
        // 11 below. A number in neither range asks for type none with ID 0.
        message = {kAudioEffectTypeVSTEffect, inChoice - (kFirstVSTCommand - 1)};
      } else if (inChoice >= kFirstAUCommand && inChoice <= kLastAUCommand) {
        message = {kAudioEffectTypeAUEffect, inChoice - (kFirstAUCommand - 1)};
      } else {
        message = {kAudioEffectTypeNone, 0};
      }
      break;
    case kCXEffChoiceVST:
      message = {kAudioEffectTypeVSTEffect, inChoice};
      break;
    case kCXEffChoiceAU:
      message = {kAudioEffectTypeAUEffect, inChoice};
      break;
    default:
      result = kResultBadValue;
      break;
  }
  if (result == 0) {
    result = remove ? slot->DoCommand(GetGUIID(), kAudioEffectCtrlCmd_DisposeEffect, nullptr, true, true)
                    : slot->DoCommand(GetGUIID(), kAudioEffectCtrlCmd_NewEffect, &message, true, notifySender);
  }
  // A load the slot answered 0 for and that left it empty (a plug-in gone since the menus were built)
  // is a failure too.
  if (result == 0 && !remove && message.effectType != kAudioEffectTypeNone && !slot->IsAudioEffectLoaded())
    result = kResultMissingObject;
  if (result != 0) {
    // A failed choice is followed by the choice of no effect, so the slot and the menu agree
    // again. That second choice is not repeated when it fails, which ends the recursion. The
    // caller still gets the first error.
    if (!(inKind == kCXEffChoiceMenuItem && inChoice == kCXEffMenuNone)) DoUserSelectedEffectCntrl(kCXEffMenuNone, 0);
    return result;
  }
  DoUpdateEffectsMenuItem();
  // Replaces the text that DoUpdateEffectsMenuItem took from the menu with the name the loaded
  // effect gives itself, so it must come second.
  if (!remove && slot->IsAudioEffectLoaded()) ShowSlotEffectName("Unknown");
  if (mProgramsMenu != nullptr) DoUpdateProgramsMenuList();
  return 0;
}

// Refills the programs menu from the slot and brings the mark, the name text and the number field
// in line with it. Programs count from 0 in the slot and from 1 in the menu and the field.
SInt16 CXAudioEffectControlGUI::DoUpdateProgramsMenuList() {
  CAudioEffectControl* slot = GetEffectControl();
  if (slot == nullptr || mProgramsMenu == nullptr) return kResultMissingObject;
  const SInt32 result = CXReportFailures(kSetManagerFailed, [&]() -> SInt32 {
    const SInt32 count = slot->GetNumOfPrograms();
    // Keeps the current program inside the list: with 8 programs, an answer of 9 is taken as 7.
    // Without programs it is 0, which points at the single item inserted below.
    const SInt32 current = count > 0 ? std::clamp<SInt32>(slot->GetCurrentProgram(), 0, count - 1) : 0;
    ThrowIfOSStatus_(mProgramsMenu->DeleteAllMenuItems());
    if (count < 1) {
      Str255 unknown = "\007Unknown";
      CResourceUtilities::GetStringByID(kAudioEffectCtrlNamesList, 11, unknown);
      CFStringRef text = CXCopyEffectText(unknown);
      mProgramsMenu->InsertMenuItem(text, 0, 0, 0);
      CFRelease(text);
    } else {
      for (SInt32 i = 0; i < count; ++i) {
        Str255 name = {0};
        slot->GetProgramName(i, name);
        CFStringRef text = CXCopyEffectText(name);
        // Inserted after item i, so program 0 becomes item 1 and the order is kept.
        mProgramsMenu->InsertMenuItem(text, MenuItemIndex(i), 0, 0);
        CFRelease(text);
      }
    }
    mProgramsMenu->SetMenuMinMax();
    for (MenuItemIndex i = 1; i <= mProgramsMenu->CountMenuItems(); ++i) mProgramsMenu->SetMenuItemMark(i, false);
    mProgramsMenu->SetCurrentMenuItem(MenuItemIndex(current + 1));
    // The lone item of an effect without programs names nothing that can be chosen, so it gets no
    // mark.
    if (count > 0) mProgramsMenu->SetMenuItemMark(MenuItemIndex(current + 1), true);
    ShowItemText(mProgramName, mProgramsMenu.get(), MenuItemIndex(current + 1));
    if (mProgramNumber != nullptr) {
      const Boolean was = mProgramNumber->StopBroadcasting();
      // Without programs the range 1 .. 0 is asked; the control keeps its maximum at its minimum then.
      mProgramNumber->SetMaximum(count);
      mProgramNumber->SetMinimum(1);
      // The ranges above are set first, so that the new number is judged by the new limits.
      // Program 0 reads 1.
      mProgramNumber->SetValue(current + 1, 1);
      if (was) mProgramNumber->StartBroadcasting();
    }
    return 0;
  });
  if (result != 0) ShowFailure(result);
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

// Shows a program as the current one and sends nothing to the slot. inProgram counts from 0, so 4
// marks item 5 and puts 5 in the field.
SInt16 CXAudioEffectControlGUI::DoSetProgram(UInt32 inProgram) {
  if (mProgramsMenu == nullptr) return 0;
  const MenuItemIndex previous = mProgramsMenu->GetCurrentMenuItem();
  if (previous >= 1 && previous <= mProgramsMenu->CountMenuItems()) mProgramsMenu->SetMenuItemMark(previous, false);
  const MenuItemIndex item = MenuItemIndex(inProgram + 1);
  if (inProgram >= mProgramsMenu->CountMenuItems()) return 0;
  mProgramsMenu->SetCurrentMenuItem(item);
  mProgramsMenu->SetMenuItemMark(item, true);
  ShowItemText(mProgramName, mProgramsMenu.get(), item);
  ShowProgramNumber(SInt32(item));
  return 0;
}

SInt16 CXAudioEffectControlGUI::DoUserSelectedProgramCntrl(SInt32 inItem) {
  CAudioEffectControl* slot = GetEffectControl();
  if (slot == nullptr || mProgramsMenu == nullptr) return kResultMissingObject;
  // Menu item 1 is program 0.
  UInt32 program = UInt32(inItem - 1);
  const SInt16 result = slot->DoCommand(GetGUIID(), kAudioEffectCtrlCmd_SetProgram, &program, true, false);
  // What the slot holds now, whatever it answered: a program it refused leaves the current one.
  const SInt32 current = slot->GetCurrentProgram();
  if (slot->GetNumOfPrograms() > 0) DoSetProgram(UInt32(current));
  return result;
}

// Steps from the slot's current program without wrapping round. With 8 programs and the last one
// current, a step of 1 gives 8 and answers kStepPastTheEnd, and the slot is not asked. The display
// is left to ListenFromManager.
SInt16 CXAudioEffectControlGUI::DoAdvanceProgramBy(SInt32 inStep) {
  CAudioEffectControl* slot = GetEffectControl();
  if (slot == nullptr) return kResultMissingObject;
  // Added in 64 bits, so a very large step cannot overflow before the range check.
  const SInt64 target = SInt64(slot->GetCurrentProgram()) + inStep;
  if (target < 0 || target >= slot->GetNumOfPrograms()) return kStepPastTheEnd;
  UInt32 program = UInt32(target);
  return slot->DoCommand(GetGUIID(), kAudioEffectCtrlCmd_SetProgram, &program, true, true);
}

// The cases follow the order of the file menu's items. An empty slot has nothing to load into or
// save, so the choice is dropped and answers 0.
SInt32 CXAudioEffectControlGUI::DoEffxFileIO(SInt32 inItem) {
  CAudioEffectControl* slot = GetEffectControl();
  if (slot == nullptr || !slot->IsAudioEffectLoaded()) return 0;
  switch (inItem) {
    case 1:
      return DoLoadPreset();
    case 2:
      return DoSavePreset();
    case 3:
      return DoLoadBank();
    case 4:
      return DoSaveBank();
    default:
      return 0;
  }
}

SInt32 CXAudioEffectControlGUI::DoLoadPreset() {
  return CXReportFailures("CXAudioEffectControlGUI::DoLoadPreset failed", [&]() -> SInt32 {
    // The strip passes itself as the client, and the callback gets it back with the chosen file.
    // The answer may come after this call has returned, so 0 here means that the dialog was asked
    // for, not that a preset was loaded.
    ThrowIfOSStatus_((new CXNavFileUtilities())->AskChooseOneFile(
        &NavDoLoadPresetCallback, &NavNavSupportPresetFileByOSTypeCallback, &NavNavSupportPresetFileByDotExtCallback,
        mWindow, this, nullptr, nullptr, nullptr, nullptr));
    return 0;
  });
}

SInt32 CXAudioEffectControlGUI::DoLoadBank() {
  return CXReportFailures("CXAudioEffectControlGUI::DoLoadBank failed", [&]() -> SInt32 {
    ThrowIfOSStatus_((new CXNavFileUtilities())->AskChooseOneFile(
        &NavDoLoadBankCallback, &NavNavSupportBankFileByOSTypeCallback, &NavNavSupportBankFileByDotExtCallback,
        mWindow, this, nullptr, nullptr, nullptr, nullptr));
    return 0;
  });
}

SInt32 CXAudioEffectControlGUI::DoSavePreset() {
  return CXReportFailures("CXAudioEffectControlGUI::DoSavePreset failed", [&]() -> SInt32 {
    // The file name offered is the program name on show with ".prg" added, or "Untitled" when
    // there is no program text.
    CFStringRef text = CopyText(mProgramName, "Untitled");
    CFStringRef name = CXCopyEffectFileName(text, ".prg");
    CFRelease(text);
    const SInt32 asked = (new CXNavFileUtilities())->AskPutFile(name, kEffectPresetFileType, &CXNavDoSavePresetAs,
                                                                mWindow, this, nullptr, nullptr, nullptr, nullptr);
    // Released before the result is checked, so a dialog that fails does not leak the name.
    CFRelease(name);
    ThrowIfOSStatus_(asked);
    return 0;
  });
}

SInt32 CXAudioEffectControlGUI::DoSaveBank() {
  return CXReportFailures("CXAudioEffectControlGUI::DoSaveBank failed", [&]() -> SInt32 {
    // A bank holds the effect's programs together, so it is named after the effect rather than the
    // current program.
    CFStringRef text = CopyText(mEffectName, "Untitled");
    CFStringRef name = CXCopyEffectFileName(text, ".bnk");
    CFRelease(text);
    const SInt32 asked = (new CXNavFileUtilities())->AskPutFile(name, kEffectBankFileType, &CXNavDoSaveBankAs,
                                                                mWindow, this, nullptr, nullptr, nullptr, nullptr);
    CFRelease(name);
    ThrowIfOSStatus_(asked);
    return 0;
  });
}

namespace {

// A file command of the slot with the URL: "nilP" without either; else the slot's answer.
SInt32 SendFileCommand(CAudioEffectControl* inSlot, UInt32 inGUIID, SInt32 inCommand, CFURLRef inURL) {
  if (inSlot == nullptr || inURL == nullptr) return err_NilPointer;
  // DoCommand takes a pointer to non-const data, hence the cast.
  return inSlot->DoCommand(inGUIID, inCommand, const_cast<__CFURL*>(inURL), true, true);
}

}  // namespace

SInt32 CXAudioEffectControlGUI::DoLoadPreset(CFURLRef inURL) {
  return SendFileCommand(GetEffectControl(), GetGUIID(), kAudioEffectCtrlCmd_LoadPreset, inURL);
}

SInt32 CXAudioEffectControlGUI::DoLoadBank(CFURLRef inURL) {
  return SendFileCommand(GetEffectControl(), GetGUIID(), kAudioEffectCtrlCmd_LoadBank, inURL);
}

// Whether an existing file is being replaced makes no difference to the command sent, so the flag
// is left unnamed.
SInt32 CXAudioEffectControlGUI::DoSavePreset(CFURLRef inURL, bool) {
  return SendFileCommand(GetEffectControl(), GetGUIID(), kAudioEffectCtrlCmd_SavePreset, inURL);
}

SInt32 CXAudioEffectControlGUI::DoSaveBank(CFURLRef inURL, bool) {
  return SendFileCommand(GetEffectControl(), GetGUIID(), kAudioEffectCtrlCmd_SaveBank, inURL);
}

Boolean CXAudioEffectControlGUI::SupportPresetFileByDotExtension(CFStringRef inName) { return CXEffectNameEndsWith(inName, ".prg"); }
Boolean CXAudioEffectControlGUI::SupportPresetFileByOSType(UInt32 inType) { return inType == kEffectPresetFileType; }
Boolean CXAudioEffectControlGUI::SupportBankFileByDotExtension(CFStringRef inName) { return CXEffectNameEndsWith(inName, ".bnk"); }
Boolean CXAudioEffectControlGUI::SupportBankFileByOSType(UInt32 inType) { return inType == kEffectBankFileType; }

SInt32 CXAudioEffectControlGUI::NavDoLoadPresetCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  // A strip that is gone answers -1, and the chosen file is not touched.
  return strip != nullptr ? strip->DoLoadPreset(inURL) : -1;
}
SInt32 CXAudioEffectControlGUI::NavDoLoadBankCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoLoadBank(inURL) : -1;
}
SInt32 CXAudioEffectControlGUI::CXNavDoSavePresetAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                                    SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoSavePreset(inURL, inReplacing) : -1;
}
SInt32 CXAudioEffectControlGUI::CXNavDoSaveBankAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                                  SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoSaveBank(inURL, inReplacing) : -1;
}
unsigned char CXAudioEffectControlGUI::NavNavSupportPresetFileByDotExtCallback(CFStringRef inName,
                                                                              CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  // With the strip gone the filter lets the file through; the callback for the chosen file then
  // answers -1. The three filters below work alike.
  return strip == nullptr || strip->SupportPresetFileByDotExtension(inName);
}
unsigned char CXAudioEffectControlGUI::NavNavSupportPresetFileByOSTypeCallback(UInt32 inType,
                                                                              CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  return strip == nullptr || strip->SupportPresetFileByOSType(inType);
}
unsigned char CXAudioEffectControlGUI::NavNavSupportBankFileByDotExtCallback(CFStringRef inName,
                                                                            CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  return strip == nullptr || strip->SupportBankFileByDotExtension(inName);
}
unsigned char CXAudioEffectControlGUI::NavNavSupportBankFileByOSTypeCallback(UInt32 inType,
                                                                            CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectControlGUI* strip = StripOf(inClient);
  return strip == nullptr || strip->SupportBankFileByOSType(inType);
}

// Fills the strip from a newly bound slot. When the slot is let go it returns at once and leaves
// the controls as they were.
SInt16 CXAudioEffectControlGUI::SetManagerSelf() {
  if (GetEffectControl() == nullptr) return 0;
  // Silences the strip for this whole method, since the values set here are the slot's own and
  // must not go back to it as commands.
  const CXQuietReceiver quiet(*this);
  const SInt32 result = CXReportFailures(kSetManagerFailed, [&]() -> SInt32 {
    // The list is built first, because the steps after it mark and read its items. Its failure
    // ends the binding.
    ThrowIfOSStatus_(DoUpdateEffectsMenuList());
    DoUpdateEffectsMenuItem();
    if (mProgramsMenu != nullptr) DoUpdateProgramsMenuList();
    if (mBalance != nullptr) CXShowNormValue(mBalance, GetEffectControl()->GetExfBalance());
    // With an effects menu, DoUpdateEffectsMenuItem has already set this text. A strip without one
    // starts from the string list's text, or "None" if the lookup leaves that in place.
    if (mEffectName != nullptr && mEffectsMenu == nullptr) {
      Str255 none = "\004None";
      CResourceUtilities::GetStringByID(kAudioEffectCtrlNamesList, kAudioEffectCtrlNoEffectItem, none);
      CFStringRef text = CXCopyEffectText(none);
      ShowText(mEffectName, text);
      CFRelease(text);
    }
    if (mProgramName != nullptr && mProgramsMenu == nullptr) {
      Str255 untitled = "\007Unknown";
      CResourceUtilities::GetStringByID(kAudioEffectCtrlNamesList, kAudioEffectCtrlUntitledItem, untitled);
      CFStringRef text = CXCopyEffectText(untitled);
      ShowText(mProgramName, text);
      CFRelease(text);
    }
    if (mOnOffButton != nullptr) DoTurnOn(GetEffectControl()->IsAudioGeneratorOn());
    return 0;
  });
  if (result != 0) ShowFailure(result);
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

// Sorts a menu command by the menu it came from, and then by its number for plug-ins in the
// submenus. Commands that did not come from a menu are left alone.
Boolean CXAudioEffectControlGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  if (inCommand.attributes != kHICommandFromMenu || GetEffectControl() == nullptr || mEffectsMenu == nullptr)
    return false;
  if (inCommand.source.menu.menuRef != nullptr && inCommand.source.menu.menuRef == mEffectsMenu->GetMacMenuH()) {
    DoUserSelectedEffectCntrl(inCommand.source.menu.menuItemIndex, kCXEffChoiceMenuItem);
    // The choice has been carried out, yet the answer is false, unlike for the programs and file
    // menus below.
    return false;
  }
  if (inCommand.source.menu.menuRef != nullptr && mProgramsMenu != nullptr &&
      inCommand.source.menu.menuRef == mProgramsMenu->GetMacMenuH()) {
    DoUserSelectedProgramCntrl(inCommand.source.menu.menuItemIndex);
    return true;
  }
  if (inCommand.source.menu.menuRef != nullptr && mFileMenu != nullptr &&
      inCommand.source.menu.menuRef == mFileMenu->GetMacMenuH()) {
    DoEffxFileIO(inCommand.source.menu.menuItemIndex);
    return true;
  }
  SInt32 plugIn = 0;
  const SInt32 command = SInt32(inCommand.commandID);
  // The Audio Units' items are in the plug-in command table; the VST effects' commands stand for
  // themselves (2299 + n).
  if (gPlugInCmdsTable.FetchPlugInIDByCmd(command, &plugIn, nullptr) ||
      (command >= kFirstVSTCommand && command <= kLastVSTCommand && (plugIn = command) != 0)) {
    // The chosen plug-in sits in a submenu, so the mark on the main menu's item is taken off here.
    // The call below marks the item that fits the result, or the one for no effect when the load
    // fails.
    if (mMarkedEffectItem != 0) mEffectsMenu->SetMenuItemMark(mMarkedEffectItem, false);
    DoUserSelectedEffectCntrl(plugIn, kCXEffChoicePlugInCmd);
    return true;
  }
  return false;
}

SInt16 CXAudioEffectControlGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CAudioEffectControl* slot = GetEffectControl();
  switch (inMessage) {
    case kAudioGenCmd_TurnOn: {
      if (slot == nullptr) return 0;
      // The button has already changed when its message arrives, so its present state is what the
      // slot is asked to take.
      UInt8 on = IsTurnedON() ? 1 : 0;
      slot->DoCommand(GetGUIID(), kAudioGenCmd_TurnOn, &on, true, true);
      return 0;
    }
    case kCXEffCntrlEdit:
      if (slot != nullptr) slot->DoCommand(GetGUIID(), kAudioEffectCtrlCmd_OpenEditWnd, nullptr, true, false);
      return 0;
    case kCXEffCntrlFileMenu:
      if (slot != nullptr && ioParam != nullptr) DoEffxFileIO(*static_cast<const SInt32*>(ioParam));
      return 0;
    case kCXEffCntrlEffectsMenu:
      // The choice is handled in ListenToCommandFromController, which knows the menu item; acting
      // here as well would load the effect twice.
      return 0;
    case kCXEffCntrlProgramsMenu:
      if (slot != nullptr && ioParam != nullptr) DoUserSelectedProgramCntrl(*static_cast<const SInt32*>(ioParam));
      return 0;
    case kCXEffCntrlProgramName: {
      if (slot == nullptr || mProgramName == nullptr) return 0;
      CFStringRef text = CopyText(mProgramName, "");
      Str255 name = {0};
      CXEffectTextToName(text, name);
      CFRelease(text);
      slot->DoCommand(GetGUIID(), kAudioEffectCtrlCmd_SetProgramName, name, true, false);
      if (mProgramsMenu != nullptr && mProgramsMenu->GetCurrentMenuItem() > 0) {
        Str255 kept = {0};
        // The slot may keep another form of the name than the one typed, so it is read back, and
        // the menu and the text show what was kept. If the slot gives an empty name, the typed one
        // is shown.
        slot->GetProgramName(kept);
        CFStringRef shown = CXCopyEffectText(kept[0] > 0 ? kept : name);
        mProgramsMenu->SetMenuItemText(mProgramsMenu->GetCurrentMenuItem(), shown);
        ShowText(mProgramName, shown);
        CFRelease(shown);
      }
      return 0;
    }
    case kCXEffCntrlBalance: {
      if (slot == nullptr || ioParam == nullptr) return 0;
      double balance = static_cast<const SliderValueMsg*>(ioParam)->mNormValue;
      slot->DoCommand(GetGUIID(), kAudioProcCmd_SetBalance, &balance, true, true);
      return 0;
    }
    case kCXEffCntrlProgramNumber: {
      if (slot == nullptr || ioParam == nullptr) return 0;
      // The field counts from 1 and the slot from 0, so 5 in the field asks for program 4.
      UInt32 program = UInt32(*static_cast<const SInt32*>(ioParam) - 1);
      slot->DoCommand(kAudioEffectCtrlCmd_SetProgram, &program);
      return 0;
    }
    default:
      // The base's answer is dropped, and 0 is returned whatever it did with the message.
      CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
      return 0;
  }
}

SInt16 CXAudioEffectControlGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  CAudioEffectControl* slot = GetEffectControl();
  // What follows shows changes the slot has already made; heard by the strip, they would be sent
  // to the slot a second time.
  const CXQuietReceiver quiet(*this);
  SInt16 result = 0;
  switch (inMessage) {
    case kAudioProcCmd_SetBalance:
      if (mBalance != nullptr && inParam != nullptr) CXShowNormValue(mBalance, *static_cast<const double*>(inParam));
      break;
    case kAudioEffectCtrlCmd_NewEffect:
      // A new effect brings its own name, programs and balance, so the three are read afresh from
      // the slot.
      DoUpdateEffectsMenuItem();
      if (mProgramsMenu != nullptr) DoUpdateProgramsMenuList();
      if (mBalance != nullptr && slot != nullptr) CXShowNormValue(mBalance, slot->GetExfBalance());
      break;
    case kAudioEffectCtrlCmd_DisposeEffect:
      if (mProgramsMenu != nullptr) DoUpdateProgramsMenuList();
      DoUpdateEffectsMenuItem();
      break;
    case kAudioEffectCtrlCmd_SetProgram:
      // The slot reports the program counted from 0, as DoSetProgram expects.
      if (inParam != nullptr) DoSetProgram(*static_cast<const UInt32*>(inParam));
      break;
    case kAudioEffectCtrlCmd_LoadPreset:
    case kAudioEffectCtrlCmd_LoadBank:
    case kAudioEffectCtrlMsg_ProgramsChanged:
      // These can change the names and the number of programs, so the whole list is rebuilt
      // instead of moving the mark.
      if (mProgramsMenu != nullptr) DoUpdateProgramsMenuList();
      break;
    case 145:
      // The rebuild leaves no effect marked, so the slot's own effect is marked again straight
      // after it.
      DoUpdateEffectsMenuList();
      DoUpdateEffectsMenuItem();
      break;
    default:
      result = CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
      break;
  }
  return result;
}
