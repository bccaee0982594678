/*
 * Drives a strip of controls that shows and changes the current program of an audio effect and
 * loads or saves its presets and banks. FinishCreate turns the placeholders of a view into a
 * number field, two menus and a name field, whose messages and menu commands become DoCommand
 * calls on the CAudioEffectPrgControl behind GetManager. The display follows the other way:
 * ListenFromManager rereads the control, and DoSetProgram puts mark, name and number in step. File
 * dialogs answer through static callbacks, which look the strip up in a set of live ones before
 * they use it. Programs count from 0, menu items and the number field from 1.
 */
#include "GUI/Effects/CXAudioEffectPrgCntrlGUI.h"

#include <set>
#include <string>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CAudioEffectPrgControl.h"
#include "GUI/Effects/CXEffectText.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

constexpr SInt32 kFieldMaxDistance = 1000;
constexpr double kFieldTimeOut = 15.0;
// Answered by DoAdvanceProgramBy for a step that would leave the program list at either end,
// before the first program as well as after the last; no command is sent then.
constexpr SInt16 kStepPastTheEnd = -9378;

// The strips alive: a file dialog's answer that comes after its strip went reaches nothing.
std::set<const CXFileNavigationClient*>& LiveStrips() {
  // The set has no lock, so strips must be made and destroyed, and the dialogs' callbacks run, on
  // one thread.
  static std::set<const CXFileNavigationClient*> sLive;
  return sLive;
}
CXAudioEffectPrgCntrlGUI* StripOf(CXFileNavigationClient* inClient) {
  // The pointer is looked up by its value first: a dynamic_cast reads the object, which is
  // undefined behaviour once the strip has been destroyed. Null therefore means no client, a strip
  // that is gone or a client of another class.
  if (inClient == nullptr || LiveStrips().count(inClient) == 0) return nullptr;
  return dynamic_cast<CXAudioEffectPrgCntrlGUI*>(inClient);
}

// A lookup that fails gives null instead of an error, which is what lets FinishCreate treat each
// part of the strip as optional.
HIViewRef FindIn(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

CFStringRef CopyNameText(ConstStr255Param inName) { return CXCopyEffectText(inName); }


}  // namespace

// The set stores the CXFileNavigationClient base pointer, the same type the dialogs hand back, so
// that StripOf compares like with like.
CXAudioEffectPrgCntrlGUI::CXAudioEffectPrgCntrlGUI() { LiveStrips().insert(this); }

// The strip leaves the live set first, so a late dialog answer finds nothing. The menu controllers
// go before the window reference, because the controls they were made on lie in that window. The
// reference given back is the one FinishCreate took.
CXAudioEffectPrgCntrlGUI::~CXAudioEffectPrgCntrlGUI() {
  LiveStrips().erase(this);
  mFileMenu.reset();
  mProgramsMenu.reset();
  if (mWindow != nullptr) ReleaseWindow(mWindow);
}

// The cast is done anew at each call and gives null without a manager or with one of another
// class, so callers have to test the result.
CAudioEffectPrgControl* CXAudioEffectPrgCntrlGUI::GetProgramControl() const {
  return dynamic_cast<CAudioEffectPrgControl*>(GetManager());
}

// Only a null view or a part that cannot be made is a failure. A part whose placeholder is not in
// the view is skipped and its member stays null, which the other methods check before use.
SInt32 CXAudioEffectPrgCntrlGUI::FinishCreate(ControlRef inView) {
  return CXReportFailures("CXAudioEffectPrgCntrlGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfNil_(inView);
    // The window is retained once only: a second call finds mWindow set and takes no further
    // reference, matching the single release in the destructor.
    if (mWindow == nullptr) {
      mWindow = GetControlOwner(inView);
      if (mWindow != nullptr) RetainWindow(mWindow);
    }
    if (HIViewRef placeholder = FindIn(inView, kCXEditNumCntrlKind, kCXPrgCntrlNumberField); placeholder != nullptr) {
      SInt32 error = 0;
      mNumberField = CXViewCreator<CXEditNumCntrl, CXEditNumCntrlPrms>::Create(placeholder, nullptr, 1, &error);
      if (mNumberField == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
      HIViewRef up = FindIn(inView, 'pBtn', kCXPrgCntrlUpArrow);
      HIViewRef down = FindIn(inView, 'pBtn', kCXPrgCntrlDownArrow);
      // The arrows are wired as a pair; with just one of them in the view the field works without
      // either.
      if (up != nullptr && down != nullptr) ThrowIfOSStatus_(mNumberField->SetUpDwArrowsControl(up, down, nullptr));
      mNumberField->Initialize(kFieldMaxDistance, 0, kFieldTimeOut);
      mNumberField->SetValueMessage(kCXPrgCntrlNumberField);
      mNumberField->SetMinMax(0, 0);
      mNumberField->SetValue(0, 1);
      // The strip starts listening last. The range and value set above would otherwise come back
      // as a number field message and be sent to the effect as a program change.
      mNumberField->AddReceiver(this);
    }
    // The control's ID serves as its command ID too, and ListenToMessageFromController switches on
    // these same IDs. A choice can also arrive as a menu command, which ProcessCommand matches by
    // menu reference; both ways end in the same two methods.
    for (auto [id, menu] : {std::pair{kCXPrgCntrlFileMenu, &mFileMenu}, std::pair{kCXPrgCntrlProgramsMenu, &mProgramsMenu}}) {
      if (HIViewRef control = FindIn(inView, 'ctrW', id); control != nullptr) {
        *menu = std::make_unique<CXBevelController>(control);
        (*menu)->SetControlCommandID(UInt32(id));
        (*menu)->AddReceiver(this);
      }
    }
    if (HIViewRef placeholder = FindIn(inView, kCXTextControlKind, kCXPrgCntrlNameField); placeholder != nullptr) {
      SInt32 error = 0;
      mNameField = CXViewCreator<CXTextControl, CXTextControlPrms>::Create(placeholder, nullptr, 1, &error);
      if (mNameField == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
      mNameField->SetValueMessage(kCXPrgCntrlNameField);
      mNameField->AddReceiver(this);
    }
    return 0;
  });
}

SInt16 CXAudioEffectPrgCntrlGUI::SetManagerSelf() {
  const SInt32 result = CXReportFailures("CXAudioEffectPrgCntrlGUI::SetManagerSelf failed",
                                         [&]() -> SInt32 { return DoUpdateProgramsMenuList(); });
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

void CXAudioEffectPrgCntrlGUI::ShowName(CFStringRef inName) {
  if (mNameField != nullptr && inName != nullptr) mNameField->SetDescriptor(inName);
}

// Takes the number as shown, from 1. Broadcasting is off while the value is set, because the
// field's message makes ListenToMessageFromController send a set program command, and merely
// showing a program would select it again. It is turned on again only if it was on before, so a
// caller that had silenced the field finds it still silent.
void CXAudioEffectPrgCntrlGUI::ShowNumber(SInt32 inNumber) {
  if (mNumberField == nullptr) return;
  const Boolean was = mNumberField->StopBroadcasting();
  mNumberField->SetValue(inNumber, 1);
  if (was) mNumberField->StartBroadcasting();
}

CFStringRef CXAudioEffectPrgCntrlGUI::CopyNameFieldText() const {
  CFStringRef text = mNameField != nullptr ? mNameField->GetDescriptor() : nullptr;
  // Callers release the text without a test, and CFRelease must not be given null, so a missing
  // field or text yields an empty string.
  return text != nullptr ? text : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
}

// Rebuilds the menu from the control, then sets mark, name and number. Without a control or a
// programs menu nothing is touched, the number field included, and the answer is still 0.
SInt16 CXAudioEffectPrgCntrlGUI::DoUpdateProgramsMenuList() {
  CAudioEffectPrgControl* control = GetProgramControl();
  if (control == nullptr || mProgramsMenu == nullptr) return 0;
  const SInt32 count = control->GetNumOfPrograms();
  const SInt32 current = control->GetCurrentProgram();
  // A Pascal string whose first byte is the length, 7. It is the text shown unless the string list
  // supplies another.
  Str255 unknown = "\007Unknown";
  CResourceUtilities::GetStringByID(kEffectStringList, kCXPrgCntrlUnknownItem, unknown);
  mProgramsMenu->DeleteAllMenuItems();
  // An effect without programs gets one item with the unknown text, so that the menu is not left
  // empty and index 0 below still has an item to mark.
  if (count < 1) {
    CFStringRef text = CopyNameText(unknown);
    mProgramsMenu->InsertMenuItem(text, 0, 0, 0);
    ShowName(text);
    CFRelease(text);
  } else {
    for (SInt32 i = 0; i < count; ++i) {
      Str255 name = {0};
      control->GetProgramName(i, name);
      CFStringRef text = CopyNameText(name);
      // Program i becomes item i + 1, an order that DoSetProgram and DoUserSelectedProgramCntrl
      // both count on. A program must therefore not be left out, even if its name is empty.
      mProgramsMenu->InsertMenuItem(text, MenuItemIndex(i), 0, 0);
      CFRelease(text);
    }
  }
  mProgramsMenu->SetMenuMinMax();
  DoSetProgram(UInt32(count < 1 ? 0 : current));
  if (mNumberField != nullptr) {
    // An effect without programs still shows program 1 of 1 (never a maximum below the minimum).
    const Boolean was = mNumberField->StopBroadcasting();
    mNumberField->SetMaximum(count < 1 ? 1 : count);
    mNumberField->SetMinimum(1);
    // Set again although DoSetProgram may have shown the number already, since that happened while
    // the field still had its former range. With 16 programs and current program 4 the range
    // becomes 1 to 16 and the value 5.
    mNumberField->SetValue(count < 1 ? 1 : current + 1, 1);
    if (was) mNumberField->StartBroadcasting();
  }
  return 0;
}

// Only shows a program and sends nothing to the effect, so it can be called from the effect's own
// notifications. Index 4 marks item 5, copies that item's text to the name field and shows number
// 5.
SInt16 CXAudioEffectPrgCntrlGUI::DoSetProgram(UInt32 inIndex) {
  if (mProgramsMenu == nullptr) return 0;
  const MenuItemIndex item = MenuItemIndex(inIndex + 1);
  // Every mark is cleared first, as the one to remove is not remembered. An index past the last
  // item thus leaves the menu unmarked, with name and number as they were: with 16 items, index 16
  // gives item 17 and ends at the next test.
  for (MenuItemIndex i = 1; i <= mProgramsMenu->CountMenuItems(); ++i) mProgramsMenu->SetMenuItemMark(i, false);
  if (item > mProgramsMenu->CountMenuItems()) return 0;
  mProgramsMenu->SetMenuItemMark(item, true);
  mProgramsMenu->SetCurrentMenuItem(item);
  Str255 text = {0};
  mProgramsMenu->GetMenuItemText(item, text);
  CFStringRef shown = CFStringCreateWithPascalString(nullptr, text, kCFStringEncodingUTF8);
  ShowName(shown);
  // The conversion gives null for bytes that are not valid UTF-8. ShowName then keeps the former
  // name, and null must not reach CFRelease.
  if (shown != nullptr) CFRelease(shown);
  // Without programs the number is left to DoUpdateProgramsMenuList, which shows 1 of 1.
  if (GetProgramControl() != nullptr && GetProgramControl()->GetNumOfPrograms() > 0) ShowNumber(SInt32(item));
  return 0;
}

// Takes the menu item, from 1: item 3 asks for program index 2. The calls here and for the name
// field that pass false as DoCommand's last argument refresh the strip themselves afterwards;
// those that pass true show nothing on their own.
SInt16 CXAudioEffectPrgCntrlGUI::DoUserSelectedProgramCntrl(SInt32 inItem) {
  CAudioEffectPrgControl* control = GetProgramControl();
  if (control == nullptr || mProgramsMenu == nullptr) return kResultMissingObject;
  UInt32 index = UInt32(inItem - 1);
  const SInt16 result = control->DoCommand(GetGUIID(), kPrgControlCmd_SetProgram, &index, true, false);
  // What the effect holds now, whatever it answered: a program it refused leaves the current one.
  DoSetProgram(UInt32(control->GetCurrentProgram()));
  return result;
}

SInt16 CXAudioEffectPrgCntrlGUI::DoAdvanceProgramBy(SInt32 inStep) {
  CAudioEffectPrgControl* control = GetProgramControl();
  if (control == nullptr) return kResultMissingObject;
  // Added in 64 bits so that a large step cannot overflow. With 8 programs and current program 7,
  // a step of 1 gives 8 and is refused, as is a step of -8, which gives -1; there is no wrap from
  // one end to the other.
  const SInt64 next = SInt64(control->GetCurrentProgram()) + inStep;
  if (next < 0 || next >= control->GetNumOfPrograms()) return kStepPastTheEnd;
  UInt32 index = UInt32(next);
  return control->DoCommand(GetGUIID(), kPrgControlCmd_SetProgram, &index, true, true);
}

// The answer is 0 whatever happens: a failure is reported inside the method called, and an unknown
// item is ignored. Without a loaded effect no dialog is opened.
SInt16 CXAudioEffectPrgCntrlGUI::DoEffxFileIO(SInt32 inItem) {
  CAudioEffectPrgControl* control = GetProgramControl();
  if (control == nullptr || !control->IsAudioEffectLoaded()) return 0;
  switch (inItem) {
    case kCXPrgCntrlLoadPreset:
      DoLoadPreset();
      break;
    case kCXPrgCntrlSavePreset:
      DoSavePreset();
      break;
    case kCXPrgCntrlLoadBank:
      DoLoadBank();
      break;
    case kCXPrgCntrlSaveBank:
      DoSaveBank();
      break;
    default:
      break;
  }
  return 0;
}

// The overloads without a URL only ask for a file, and those with a URL carry out the command. The
// strip goes along as the client, which the callbacks later turn back into a strip through
// StripOf, so a result of 0 here does not mean that anything was loaded.
SInt32 CXAudioEffectPrgCntrlGUI::DoLoadPreset() {
  return CXReportFailures("CXAudioEffectPrgCntrlGUI::DoLoadPreset failed", [&]() -> SInt32 {
    ThrowIfOSStatus_((new CXNavFileUtilities())->AskChooseOneFile(&NavLoadPresetCallback, &NavPresetByType,
                                                                   &NavPresetByExtension, mWindow, this, nullptr,
                                                                   nullptr, nullptr, nullptr));
    return 0;
  });
}

SInt32 CXAudioEffectPrgCntrlGUI::DoLoadBank() {
  return CXReportFailures("CXAudioEffectPrgCntrlGUI::DoLoadBank failed", [&]() -> SInt32 {
    ThrowIfOSStatus_((new CXNavFileUtilities())->AskChooseOneFile(&NavLoadBankCallback, &NavBankByType,
                                                                   &NavBankByExtension, mWindow, this, nullptr,
                                                                   nullptr, nullptr, nullptr));
    return 0;
  });
}

SInt32 CXAudioEffectPrgCntrlGUI::DoSavePreset() {
  return CXReportFailures("CXAudioEffectPrgCntrlGUI::DoSavePreset failed", [&]() -> SInt32 {
    CFStringRef text = CopyNameFieldText();
    CFStringRef name = CXCopyEffectFileName(text, ".prg");
    CFRelease(text);
    const SInt32 asked = (new CXNavFileUtilities())->AskPutFile(name, kEffectPresetFileType, &NavSavePresetCallback,
                                                                mWindow, this, nullptr, nullptr, nullptr, nullptr);
    // Released before the result is checked, because ThrowIfOSStatus_ leaves the block on an error
    // and the name would leak.
    CFRelease(name);
    ThrowIfOSStatus_(asked);
    return 0;
  });
}

SInt32 CXAudioEffectPrgCntrlGUI::DoSaveBank() {
  return CXReportFailures("CXAudioEffectPrgCntrlGUI::DoSaveBank failed", [&]() -> SInt32 {
    CFStringRef text = nullptr;
    // A bank holds the whole set of programs, so its suggested file name comes from the effect's
    // name and not from the name field, which shows a single program.
    if (CAudioEffectPrgControl* control = GetProgramControl(); control != nullptr) {
      Str255 effect = {0};
      control->GetAudioEffectName(effect);
      text = CopyNameText(effect);
    } else {
      text = CFStringCreateWithCString(nullptr, "Untitled", kCFStringEncodingUTF8);
    }
    CFStringRef name = CXCopyEffectFileName(text, ".bnk");
    CFRelease(text);
    const SInt32 asked = (new CXNavFileUtilities())->AskPutFile(name, kEffectBankFileType, &NavSaveBankCallback,
                                                                mWindow, this, nullptr, nullptr, nullptr, nullptr);
    CFRelease(name);
    ThrowIfOSStatus_(asked);
    return 0;
  });
}

namespace {

// A file command of the program control with the URL; its failure traced under the operation's name.
SInt32 SendFileCommand(CAudioEffectPrgControl* inControl, UInt32 inGUIID, SInt32 inCommand, CFURLRef inURL,
                       const char* inOperation) {
  // Control and URL are tested inside the reported block, so a control that is gone by the time a
  // dialog answers ends as an error code and not as a call through null.
  return CXReportFailures(inOperation, [&]() -> SInt32 {
    ThrowIfNil_(inControl);
    ThrowIfNil_(inURL);
    // CFURLRef points to a const structure while DoCommand takes a writable pointer, hence the
    // cast; the URL itself is passed on unchanged.
    ThrowIfOSStatus_(inControl->DoCommand(inGUIID, inCommand, const_cast<__CFURL*>(inURL), true, true));
    return 0;
  });
}

}  // namespace

SInt32 CXAudioEffectPrgCntrlGUI::DoSavePreset(CFURLRef inURL, bool) {
  // The effect's save replaces a file only once the new one is whole: nothing is deleted before.
  return SendFileCommand(GetProgramControl(), GetGUIID(), kPrgControlCmd_SavePreset, inURL,
                         "CXAudioEffectPrgCntrlGUI::DoSavePreset failed");
}

SInt32 CXAudioEffectPrgCntrlGUI::DoSaveBank(CFURLRef inURL, bool) {
  return SendFileCommand(GetProgramControl(), GetGUIID(), kPrgControlCmd_SaveBank, inURL,
                         "CXAudioEffectPrgCntrlGUI::DoSaveBank failed");
}

SInt32 CXAudioEffectPrgCntrlGUI::DoLoadPreset(CFURLRef inURL) {
  return SendFileCommand(GetProgramControl(), GetGUIID(), kPrgControlCmd_LoadPreset, inURL,
                         "CXAudioEffectPrgCntrlGUI::DoLoadPreset failed");
}

SInt32 CXAudioEffectPrgCntrlGUI::DoLoadBank(CFURLRef inURL) {
  return SendFileCommand(GetProgramControl(), GetGUIID(), kPrgControlCmd_LoadBank, inURL,
                         "CXAudioEffectPrgCntrlGUI::DoLoadBank failed");
}

namespace {


}  // namespace

Boolean CXAudioEffectPrgCntrlGUI::SupportPresetFileByDotExtension(CFStringRef inName) { return CXEffectNameEndsWith(inName, ".prg"); }
Boolean CXAudioEffectPrgCntrlGUI::SupportPresetFileByOSType(UInt32 inFileType) {
  return inFileType == kEffectPresetFileType;
}
Boolean CXAudioEffectPrgCntrlGUI::SupportBankFileByDotExtension(CFStringRef inName) { return CXEffectNameEndsWith(inName, ".bnk"); }
Boolean CXAudioEffectPrgCntrlGUI::SupportBankFileByOSType(UInt32 inFileType) { return inFileType == kEffectBankFileType; }

OSStatus CXAudioEffectPrgCntrlGUI::ProcessCommand(const HICommandExtended& inCommand) {
  // The menu part of the command's source may be read only when the command came from a menu, so
  // the attributes are tested first.
  if (inCommand.attributes != kHICommandFromMenu || inCommand.source.menu.menuRef == nullptr) return eventNotHandledErr;
  const SInt32 item = inCommand.source.menu.menuItemIndex;
  if (mProgramsMenu != nullptr && inCommand.source.menu.menuRef == mProgramsMenu->GetMacMenuH()) {
    // The result is dropped: a choice from this menu counts as handled even when the effect
    // refuses the program. Answering eventNotHandledErr is kept for menus that are not the strip's
    // own.
    DoUserSelectedProgramCntrl(item);
    return noErr;
  }
  if (mFileMenu != nullptr && inCommand.source.menu.menuRef == mFileMenu->GetMacMenuH()) {
    DoEffxFileIO(item);
    return noErr;
  }
  return eventNotHandledErr;
}

Boolean CXAudioEffectPrgCntrlGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  return ProcessCommand(inCommand) == noErr;
}

SInt16 CXAudioEffectPrgCntrlGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kCXPrgCntrlNumberField:
      if (ioParam != nullptr && GetProgramControl() != nullptr) {
        // The field counts from 1, so a value of 5 asks for index 4. The field is not corrected
        // here; ListenFromManager does that when the control reports the program.
        UInt32 index = UInt32(*static_cast<const SInt32*>(ioParam) - 1);
        GetProgramControl()->DoCommand(GetGUIID(), kPrgControlCmd_SetProgram, &index, true, true);
      }
      return 0;
    case kCXPrgCntrlFileMenu:
      if (mFileMenu != nullptr && ioParam != nullptr) DoEffxFileIO(*static_cast<const SInt32*>(ioParam));
      return 0;
    case kCXPrgCntrlProgramsMenu:
      if (mProgramsMenu != nullptr && ioParam != nullptr) DoUserSelectedProgramCntrl(*static_cast<const SInt32*>(ioParam));
      return 0;
    case kCXPrgCntrlNameField: {
      CAudioEffectPrgControl* control = GetProgramControl();
      if (control == nullptr || mNameField == nullptr) return 0;
      CFStringRef text = CopyNameFieldText();
      Str255 name = {0};
      // The field's text becomes a Pascal string, which holds at most 255 bytes, so a long name
      // can already be shortened before the effect sees it.
      CXEffectTextToName(text, name);
      CFRelease(text);
      control->DoCommand(GetGUIID(), kPrgControlCmd_SetProgramName, name, true, false);
      // The name as the effect keeps it (it may cut it) on the current item and in the field.
      Str255 kept = {0};
      control->GetProgramName(kept);
      CFStringRef shown = CopyNameText(kept);
      // Item 0 stands for no current item, and there is then no menu text to replace.
      if (mProgramsMenu != nullptr && mProgramsMenu->GetCurrentMenuItem() > 0)
        mProgramsMenu->SetMenuItemText(mProgramsMenu->GetCurrentMenuItem(), shown);
      ShowName(shown);
      CFRelease(shown);
      return 0;
    }
    default:
      return CTimePollReceiver::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXAudioEffectPrgCntrlGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kPrgControlCmd_SetProgram:
      // The program the effect holds (it may have refused the one asked for).
      if (inParam != nullptr && GetProgramControl() != nullptr) DoSetProgram(UInt32(GetProgramControl()->GetCurrentProgram()));
      return 0;
    case kPrgControlMsg_ProgramsChanged:
      return DoUpdateProgramsMenuList();
    default:
      return 0;
  }
}

// --- The dialogs' callbacks ---

SInt32 CXAudioEffectPrgCntrlGUI::NavLoadPresetCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  // A strip that is gone makes the load and save callbacks answer -1 without touching the URL.
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoLoadPreset(inURL) : -1;
}

SInt32 CXAudioEffectPrgCntrlGUI::NavLoadBankCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoLoadBank(inURL) : -1;
}

SInt32 CXAudioEffectPrgCntrlGUI::NavSavePresetCallback(CFURLRef inURL, bool inReplacing,
                                                       CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoSavePreset(inURL, inReplacing) : -1;
}

SInt32 CXAudioEffectPrgCntrlGUI::NavSaveBankCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                                     SInt32*) {
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoSaveBank(inURL, inReplacing) : -1;
}

unsigned char CXAudioEffectPrgCntrlGUI::NavPresetByExtension(CFStringRef inName, CXFileNavigationClient* inClient,
                                                             SInt32*) {
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  // Unlike the load and save callbacks, the filters accept every file once the strip is gone: they
  // only decide what the dialog offers, and a file chosen then still goes nowhere.
  return strip == nullptr || strip->SupportPresetFileByDotExtension(inName);
}

unsigned char CXAudioEffectPrgCntrlGUI::NavPresetByType(UInt32 inFileType, CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  return strip == nullptr || strip->SupportPresetFileByOSType(inFileType);
}

unsigned char CXAudioEffectPrgCntrlGUI::NavBankByExtension(CFStringRef inName, CXFileNavigationClient* inClient,
                                                           SInt32*) {
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  return strip == nullptr || strip->SupportBankFileByDotExtension(inName);
}

unsigned char CXAudioEffectPrgCntrlGUI::NavBankByType(UInt32 inFileType, CXFileNavigationClient* inClient, SInt32*) {
  CXAudioEffectPrgCntrlGUI* strip = StripOf(inClient);
  return strip == nullptr || strip->SupportBankFileByOSType(inFileType);
}
