// The content of a sends mixer window: a scrollable view ('armG') that is a GUI of the chain
// (CAudioSendsMgr) and holds one strip (CXSerialMixerEffCompGUI) per slot, stacked from the top, each made
// from a strip template of the nib "Effx" ('msFV' 1500 of "CXSerialMixerEffFirstCompGUI" for the first
// strip, "CXSerialMixerEffXHCompGUI" for each slot). Bound to the chain, or told a new slot count (1141),
// it unbinds and deletes every strip it made, then builds the strips anew; the window then opens at the
// first strip and at most six slot strips, the others reached with the scroller. The window's menu button
// ('armG' 20004) offers the chain's five commands of the strips' menu (load, save, copy, paste, clear)
// through the first strip. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"

class CAudioSendsMgr;
class CXBevelController;
class CXSerialMixerEffCompGUI;

enum : SInt32 {
  kCXRetMixerPlaceholder = 1101,
  kCXRetMixerMenuButton = 20004,
  kCXStripKindFirst = 10107,
  kCXStripKindSlot = 10105,
  kCXStripKindLast = 10106,
  kCXStripTemplateID = 1500,
  kCXVisibleSlotStrips = 6,
};
enum : OSType { kCXAudioRetMixerKind = 'armG' };

class CXAudioRetMixerGUI : public CAudioGeneratorGUI, public CXScrollableView {
public:
  explicit CXAudioRetMixerGUI(HIViewRef inView);
  ~CXAudioRetMixerGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXAudioRetMixerKind, kCXAudioRetMixerKind}; }
  // Whether the strips lie one above the other (always, in this program).
  static Boolean GetSndEffxUseHorzModules();

  // The scrollable view finished; the window's menu button wrapped.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // Every strip unbound and deleted, then the strips of the chain's slots made. 0 or the code.
  virtual SInt32 SetUpModulesGUI();
  virtual SInt32 SetUpHorzModulesGUI();
  virtual SInt32 DeleteAllModulesGUI();
  // A strip of the template kind at the running position, bound to the slot; the position moved on by
  // its height (or width, side by side). 2397 for another kind, "nilP" without a template or position.
  virtual SInt32 CreateSerialMixerEffCompGUI(SInt32 inKind, SInt32* ioPosition, SInt32 inSlot, UInt8 inSideBySide);
  // The window menu's item: the strips' menu items through the first strip. 0 without strips.
  virtual SInt32 DoEffxFileIO(SInt32 inItem);

  SInt16 SetManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;

  CAudioSendsMgr* GetSendsMgr() const;
  const std::vector<CXSerialMixerEffCompGUI*>& GetStrips() const { return mStrips; }
  CXBevelController* GetMenuButton() const { return mMenuButton.get(); }
  // The height the window shows: the first strip and at most six slot strips.
  SInt32 GetVisibleHeight() const { return mVisibleHeight; }

private:
  std::unique_ptr<CXBevelController> mMenuButton;
  std::vector<CXSerialMixerEffCompGUI*> mStrips;  // views of the mixer
  SInt32 mVisibleHeight = 0;
};
