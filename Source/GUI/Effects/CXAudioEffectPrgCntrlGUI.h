// The program strip of the offline-effect sheet: a GUI of the effect's program control
// (CAudioEffectPrgControl) with which the user picks one of the effect's programs (a menu of their names,
// a number field with two arrows), renames the current one, and loads or saves one program (a preset,
// 'AFxP' ".prg") or the whole bank ('AFxB' ".bnk") through file dialogs shown as sheets on the window
// that holds the strip.
//
// Controls, found in the view given to FinishCreate (each may be missing; the strip then does without it):
//   'Enct' 2800  the program number, 1 .. the number of programs (1 .. 1 without programs), its arrows
//                'pBtn' 2801 and 2802: 503 with the number - 1
//   'ctrW' 2004  the file menu (a bevel button): 1 load a program, 2 save the program, 3 load a bank,
//                4 save the bank
//   'ctrW' 2006  the programs menu (a bevel button): one item per program, the current one checked;
//                choosing one sends 503 with its index
//   'TxCT' 2008  the current program's name; edited (double click) it sends 504 with the new name
// The control's commands reach the effect through the program control; the control's broadcasts come
// back: 503 checks the program's item, 509 (a preset or bank loaded) rebuilds the menu. A program the
// effect refuses leaves the current one checked. Names from the effect are shown as plain text (UTF-8,
// else Mac OS Roman); a default file name takes the name with "/" and control characters made "-".
//
// Saving over a file hands the file to the effect's save, which replaces it only once the new contents
// are whole (the old file is never deleted first). Main thread only.
#pragma once

#include <memory>

#include "Core/Files/CXFileNavigationClient.h"
#include "Core/Objects/CManagerGUI.h"
#include "Toolbox/Controls.h"

class CAudioEffectPrgControl;
class CXBevelController;
class CXEditNumCntrl;
class CXTextControl;

enum : SInt32 {
  kCXPrgCntrlNumberField = 2800,
  kCXPrgCntrlUpArrow = 2801,
  kCXPrgCntrlDownArrow = 2802,
  kCXPrgCntrlFileMenu = 2004,
  kCXPrgCntrlProgramsMenu = 2006,
  kCXPrgCntrlNameField = 2008,
};

// The file menu's items.
enum : SInt32 { kCXPrgCntrlLoadPreset = 1, kCXPrgCntrlSavePreset = 2, kCXPrgCntrlLoadBank = 3, kCXPrgCntrlSaveBank = 4 };

// String list 6003 item 11: the menu's one item without programs ("Unknown").
enum : SInt16 { kCXPrgCntrlUnknownItem = 11 };

class CXAudioEffectPrgCntrlGUI : public CManagerGUI, public CXFileNavigationClient {
public:
  CXAudioEffectPrgCntrlGUI();
  // The menus' wrappers deleted, the window released.
  ~CXAudioEffectPrgCntrlGUI() override;

  // "nilP" for a null view; the view's window retained; the controls of the table made and set up.
  virtual SInt32 FinishCreate(ControlRef inView);
  // The menu's item (1-based): 503 with item - 1, the other GUIs told; then the controller's current
  // program shown (checked, named, numbered), also when the effect refused. -10245 without a controller
  // or programs menu; else the command's result.
  virtual SInt16 DoUserSelectedProgramCntrl(SInt32 inItem);
  // The menu rebuilt from the controller's programs (see above). 0.
  virtual SInt16 DoUpdateProgramsMenuList();
  // The current program plus the step, when that is a program: 503 with it and its result; else -9378
  // and nothing changes. -10245 without a controller.
  virtual SInt16 DoAdvanceProgramBy(SInt32 inStep);
  // The item of the 0-based program checked and current, its text in the name field and its number in
  // the number field. 0.
  virtual SInt16 DoSetProgram(UInt32 inIndex);
  // The file menu's item, when the controller has an effect; other items nothing. 0.
  virtual SInt16 DoEffxFileIO(SInt32 inItem);
  // The file dialogs, sheets on the strip's window: the open dialogs list presets or banks (by type or by
  // extension), the save dialogs propose the program's or the effect's name with the extension.
  virtual SInt32 DoLoadPreset();
  virtual SInt32 DoSavePreset();
  virtual SInt32 DoLoadBank();
  virtual SInt32 DoSaveBank();
  // The controller's 505 to 508 with the URL ("nilP" without a controller or URL): its result.
  virtual SInt32 DoSavePreset(CFURLRef inURL, bool inReplacing);
  virtual SInt32 DoSaveBank(CFURLRef inURL, bool inReplacing);
  virtual SInt32 DoLoadPreset(CFURLRef inURL);
  virtual SInt32 DoLoadBank(CFURLRef inURL);
  virtual Boolean SupportPresetFileByDotExtension(CFStringRef inName);
  virtual Boolean SupportPresetFileByOSType(UInt32 inFileType);
  virtual Boolean SupportBankFileByDotExtension(CFStringRef inName);
  virtual Boolean SupportBankFileByOSType(UInt32 inFileType);
  // A choice from the programs or the file menu: handled (0); anything else -9874.
  virtual OSStatus ProcessCommand(const HICommandExtended& inCommand);

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;
  // 503 (UInt32* index) DoSetProgram; 509 DoUpdateProgramsMenuList; the rest nothing.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 SetManagerSelf() override;
  WindowRef GetWindow() const override { return mWindow; }

  CAudioEffectPrgControl* GetProgramControl() const;
  CXEditNumCntrl* GetNumberField() const { return mNumberField; }
  CXBevelController* GetFileMenu() const { return mFileMenu.get(); }
  CXBevelController* GetProgramsMenu() const { return mProgramsMenu.get(); }
  CXTextControl* GetNameField() const { return mNameField; }

  // The dialogs' callbacks: -1 (the file callbacks) or true (the filters) without a strip.
  static SInt32 NavLoadPresetCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavLoadBankCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavSavePresetCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                      SInt32* inUserData);
  static SInt32 NavSaveBankCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                    SInt32* inUserData);
  static unsigned char NavPresetByExtension(CFStringRef inName, CXFileNavigationClient* inClient, SInt32* inUserData);
  static unsigned char NavPresetByType(UInt32 inFileType, CXFileNavigationClient* inClient, SInt32* inUserData);
  static unsigned char NavBankByExtension(CFStringRef inName, CXFileNavigationClient* inClient, SInt32* inUserData);
  static unsigned char NavBankByType(UInt32 inFileType, CXFileNavigationClient* inClient, SInt32* inUserData);

private:
  // The name field's text as a new string (an empty one without the field).
  CFStringRef CopyNameFieldText() const;
  void ShowName(CFStringRef inName);
  void ShowNumber(SInt32 inNumber);

  CXEditNumCntrl* mNumberField = nullptr;  // a view of the window
  std::unique_ptr<CXBevelController> mFileMenu;
  std::unique_ptr<CXBevelController> mProgramsMenu;
  CXTextControl* mNameField = nullptr;  // a view of the window
  WindowRef mWindow = nullptr;          // retained
};
