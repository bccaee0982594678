// The strip of one effect slot (CAudioEffectControl): a GUI of the slot through which the user picks the
// slot's effect (a built-in one, a VST plug-in or an Audio Unit) from the effects menu, switches the slot,
// opens the effect's window, sets the dry/wet balance, picks, steps and renames programs, and loads and
// saves presets ('AFxP' ".prg") and banks ('AFxB' ".bnk") through file dialogs shown as sheets on the
// strip's window. The strip holds no effect state: its menus and texts follow the slot's notices.
//
// Controls, found under the view given to FinishCreate (each may be missing; the strip does without it):
//   'Enct' 3000  the program number (1 .. the program count), arrows 'pBtn' 3001 and 3002: 133 with n - 1
//   'cBtn' 2003  the edit button: 135 (the effect's window)
//   'tBtn' 2000  the on/off button: 108
//   'PctS' 2101  the balance fader, else 'RotS' 2101 the balance knob with its field 2102: 126
//   'efrG' 2006  the programs menu (a bevel button): one item per program, the current one marked
//   'efrG' 2005  the effects menu (a bevel button), see below
//   'ctrW' 2004  the file menu: 1 load a preset, 2 save the preset, 3 load a bank, 4 save the bank
//   'TxCT' 2008  the program's name (edited: 134 and the current item retitled); 2007 the effect's name;
//                2009 the slot's number
//
// The effects menu: its first 21 items are the strip's (string list 6003): 1 no effect, 2 a line, then
// the built-in effects in groups between lines (item 3 the first); the nib's own items follow from 22:
// 22 carries the Audio Unit effects' submenu, 23 the VST effects' submenu (and is marked while a VST
// plug-in is loaded), 24 is marked while an Audio Unit is loaded. A choice that fails leaves the slot empty
// and the menu on item 1. Main thread only.
#pragma once

#include <memory>

#include "Core/Files/CXFileNavigationClient.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "Toolbox/Controls.h"

class CAudioEffectControl;
class CXBevelController;
class CXButton;
class CXEditNumCntrl;
class CXMessageSlider;
class CXTextControl;
class CXToggleButton;

enum : SInt32 {
  kCXEffCntrlOnOff = 2000,
  kCXEffCntrlEdit = 2003,
  kCXEffCntrlFileMenu = 2004,
  kCXEffCntrlEffectsMenu = 2005,
  kCXEffCntrlProgramsMenu = 2006,
  kCXEffCntrlEffectName = 2007,
  kCXEffCntrlProgramName = 2008,
  kCXEffCntrlSlotNumber = 2009,
  kCXEffCntrlBalance = 2101,
  kCXEffCntrlBalanceField = 2102,
  kCXEffCntrlProgramNumber = 3000,
  kCXEffCntrlProgramUp = 3001,
  kCXEffCntrlProgramDown = 3002,
};
enum : OSType { kCXEffCntrlMenuKind = 'efrG' };

// The effects menu's layout.
enum : MenuItemIndex {
  kCXEffMenuNone = 1,
  kCXEffMenuFirstBuiltIn = 3,
  kCXEffMenuBuiltInCount = 18,
  kCXEffMenuStripItems = 21,
  kCXEffMenuAUItem = 22,
  kCXEffMenuVSTItem = 23,
  kCXEffMenuAULoaded = 24,
};

// How DoUserSelectedEffectCntrl reads its number.
enum : SInt32 {
  kCXEffChoiceMenuItem = 0,  // an item of the effects menu
  kCXEffChoicePlugInCmd = 1, // a plug-in menu command (2300-2599 VST effects, 6000-6999 Audio Units)
  kCXEffChoiceVST = 2,       // the n-th VST effect
  kCXEffChoiceAU = 3,        // the n-th Audio Unit effect
};

class CXAudioEffectControlGUI : public CAudioGeneratorGUI, public CXFileNavigationClient {
public:
  CXAudioEffectControlGUI();
  // The menus' wrappers deleted, the window released.
  ~CXAudioEffectControlGUI() override;

  // "nilP" for a null root; the root's window retained; the controls of the table made. 0 or the code.
  virtual SInt32 FinishCreate(ControlRef inRoot);
  // The on/off button (108) and the edit button (2003), listened to.
  virtual void SetOnOffControl(CXToggleButton* inButton);
  virtual void SetEditControl(CXButton* inButton);
  // The slot's number in the number text.
  virtual void SetAudioEffCntrlID(SInt32 inID);

  // The effects menu rebuilt (see above), item 1 current. -10245 without a slot; 0 without the menu.
  virtual SInt16 DoUpdateEffectsMenuList();
  // The item of the slot's effect current and marked, its name shown. -10245 without a slot.
  virtual SInt16 DoUpdateEffectsMenuItem();
  // A choice (the kinds above): 129 or 130 to the slot; a refused or failed choice empties the slot and
  // is the answer (2397 for an item before the first built-in one or an unknown kind).
  virtual SInt16 DoUserSelectedEffectCntrl(SInt32 inChoice, SInt32 inKind);
  // The programs menu from the slot's programs, the number field's range 1 .. the count (0 without
  // programs). -10245 without a slot or the menu.
  virtual SInt16 DoUpdateProgramsMenuList();
  // The menu's item: 133 with item - 1; the slot's current program then shown. The command's answer.
  virtual SInt16 DoUserSelectedProgramCntrl(SInt32 inItem);
  // 133 with the current program + the step when that is a program; else -9378 and nothing sent.
  virtual SInt16 DoAdvanceProgramBy(SInt32 inStep);
  // The item of the 0-based program current and marked, its text the program's name.
  virtual SInt16 DoSetProgram(UInt32 inProgram);
  // The file menu's item, with an effect loaded: the dialogs below; else nothing. Their answer or 0.
  virtual SInt32 DoEffxFileIO(SInt32 inItem);
  virtual SInt32 DoLoadPreset();
  virtual SInt32 DoSavePreset();
  virtual SInt32 DoLoadBank();
  virtual SInt32 DoSaveBank();
  // 141 to 144 to the slot with the file ("nilP" without a slot or file). A file replaced is written
  // beside and exchanged by the effect's save: nothing is deleted first, so a failed save keeps it.
  virtual SInt32 DoLoadPreset(CFURLRef inURL);
  virtual SInt32 DoLoadBank(CFURLRef inURL);
  virtual SInt32 DoSavePreset(CFURLRef inURL, bool inReplacing);
  virtual SInt32 DoSaveBank(CFURLRef inURL, bool inReplacing);
  // Case-sensitive suffix tests and the types 'AFxP' / 'AFxB'.
  virtual Boolean SupportPresetFileByDotExtension(CFStringRef inName);
  virtual Boolean SupportPresetFileByOSType(UInt32 inFileType);
  virtual Boolean SupportBankFileByDotExtension(CFStringRef inName);
  virtual Boolean SupportBankFileByOSType(UInt32 inFileType);
  // "!", a NUL (no mark) and string list 6003's item (" -" when missing) as the item's text.
  static void BuildEffectsMenuItemTxt(SInt16 inItem, unsigned char* outText);
  // The built-in effect index of an effects-menu item (0 for a line, item 1 or a nib item), and the item
  // of an index (0 when no item holds it).
  static SInt32 BuiltInIndexOfItem(MenuItemIndex inItem);
  static MenuItemIndex ItemOfBuiltInIndex(SInt32 inIndex);

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 SetManagerSelf() override;
  WindowRef GetWindow() const override { return mWindow; }

  CAudioEffectControl* GetEffectControl() const;
  CXEditNumCntrl* GetProgramNumber() const { return mProgramNumber; }
  CXButton* GetEditButton() const { return mEditButton; }
  CXMessageSlider* GetBalanceSlider() const { return mBalance; }
  CXBevelController* GetProgramsMenu() const { return mProgramsMenu.get(); }
  CXBevelController* GetEffectsMenu() const { return mEffectsMenu.get(); }
  CXBevelController* GetFileMenu() const { return mFileMenu.get(); }
  CXTextControl* GetProgramName() const { return mProgramName; }
  CXTextControl* GetEffectName() const { return mEffectName; }
  CXTextControl* GetSlotNumber() const { return mSlotNumber; }

  // The dialogs' callbacks: -1 (the file callbacks) or true (the filters) without a strip.
  static SInt32 NavDoLoadPresetCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavDoLoadBankCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavDoSavePresetAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                    SInt32* inUserData);
  static SInt32 CXNavDoSaveBankAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                  SInt32* inUserData);
  static unsigned char NavNavSupportPresetFileByDotExtCallback(CFStringRef inName, CXFileNavigationClient* inClient,
                                                               SInt32* inUserData);
  static unsigned char NavNavSupportPresetFileByOSTypeCallback(UInt32 inType, CXFileNavigationClient* inClient,
                                                               SInt32* inUserData);
  static unsigned char NavNavSupportBankFileByDotExtCallback(CFStringRef inName, CXFileNavigationClient* inClient,
                                                             SInt32* inUserData);
  static unsigned char NavNavSupportBankFileByOSTypeCallback(UInt32 inType, CXFileNavigationClient* inClient,
                                                             SInt32* inUserData);

private:
  void ShowText(CXTextControl* inText, CFStringRef inValue);
  void ShowItemText(CXTextControl* inText, CXBevelController* inMenu, MenuItemIndex inItem);
  void ShowSlotEffectName(const char* inFallback);
  void ShowProgramNumber(SInt32 inValue);
  void MarkEffectItem(MenuItemIndex inItem);
  // Builds the Audio Unit and VST submenus of the nib's items, when the nib has them.
  void FillPlugInSubmenus();
  CFStringRef CopyText(CXTextControl* inText, const char* inFallback) const;

  CXEditNumCntrl* mProgramNumber = nullptr;  // views of the window
  CXButton* mEditButton = nullptr;
  CXMessageSlider* mBalance = nullptr;
  std::unique_ptr<CXBevelController> mProgramsMenu;
  std::unique_ptr<CXBevelController> mEffectsMenu;
  std::unique_ptr<CXBevelController> mFileMenu;
  CXTextControl* mProgramName = nullptr;
  CXTextControl* mEffectName = nullptr;
  CXTextControl* mSlotNumber = nullptr;
  MenuItemIndex mMarkedEffectItem = 0;
  WindowRef mWindow = nullptr;  // retained
};
