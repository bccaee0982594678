// The panes of the loop cross-fader (CEfxXFadeLoop) in the offline-effect sheet: CXEfxXFadeLoopGUI for
// "X-Fade Loop" (placeholder and kind 'xflG' 6152 of the nib window "CXEfxXFadeLoopGUI" of "AudioEditor")
// and CXEfxXRepeatGUI for "Repeat" ('xrpG' 6155, window "CXEfxXRepeatGUI"), which adds the repeat count.
//
//   'stSL' 2000  the cross-fade length (its integer field 'Enct' 5000 in milliseconds, 0 up to the
//                effect's maximum): 142 with the frames, position x GetMaxXFadeLength(); the effect's
//                142 (the length it kept) comes back to this pane too and sets the slider
//   'ctrW' 2010  the shape menu (icons 312 to 314): 143 with the curve exponent of the item (1: 0.75,
//                3: 0.25, other: 0.5), as its value message or as a command of its menu
//   'TxCT' 2104  the repeat count (repeat pane; little arrows 'larr' 2104), 1 to 999, starting at 1: 145
//                with the count
// A control the nib lacks is left out. Attached to an effect, the slider's table runs from 0 to the
// maximum's milliseconds and the slider and menu show the effect's length and curve (0.5: item 2, 0.25:
// item 3, any other: item 1, so a new effect's 0.75 shows item 1); the count is not read back. Every
// other message goes to the pane base. Main thread only.
#pragma once

#include <memory>

#include "GUI/Effects/CXDSPEffectGUI.h"

class CEfxXFadeLoop;
class CXEditNumCntrl;
class CXPopupMenuController;
class CXStandardSlider;

enum : OSType { kCXEfxXFadeLoopKind = 'xflG', kCXEfxXRepeatKind = 'xrpG' };
enum : SInt32 {
  kCXEfxXFadeLoopPane = 6152,
  kCXEfxXRepeatPane = 6155,
  kCXEfxXFadeLoopLength = 2000,
  kCXEfxXFadeLoopLengthField = 5000,
  kCXEfxXFadeLoopShape = 2010,
  kCXEfxXRepeatCount = 2104,
  kCXEfxXRepeatMaxCount = 999,
};

class CXEfxXFadeLoopGUI : public CXDSPEffectGUI {
public:
  explicit CXEfxXFadeLoopGUI(HIViewRef inView);
  ~CXEfxXFadeLoopGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxXFadeLoopKind, kCXEfxXFadeLoopKind}; }

  // A command of the shape menu's menu (its item index the item) acts as the menu's value message; then
  // the view's default handling (not handled).
  virtual OSStatus ProcessCommand(const HICommandExtended& inCommand);
  // Takes the commands of the shape menu.
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;
  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; slider and menu made
  // (see above). Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // 2000 and 2010 as above (a null parameter or no effect: nothing); the rest the base's. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 142 sets the slider; the rest the base's.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // "nilP" for a manager that is no loop cross-fader; letting go of the effect 0.
  SInt16 SetManagerSelf() override;

  CXStandardSlider* GetLengthSlider() const { return mLengthSlider; }
  CXPopupMenuController* GetShapeMenu() const { return mShapeMenu.get(); }

protected:
  CEfxXFadeLoop* GetLoopEffect() const;
  // 143 with the exponent of the item.
  void SendShape(SInt32 inItem);

private:
  CXStandardSlider* mLengthSlider = nullptr;  // a subview
  std::unique_ptr<CXPopupMenuController> mShapeMenu;
};

class CXEfxXRepeatGUI : public CXEfxXFadeLoopGUI {
public:
  explicit CXEfxXRepeatGUI(HIViewRef inView);
  ~CXEfxXRepeatGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxXRepeatKind, kCXEfxXRepeatKind}; }

  // The loop pane's, then the count field with its arrows (1 to 999, value 1).
  SInt32 FinishCreate(ControlRef inRoot) override;
  // 2104 145 with the count; the rest the loop pane's.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  CXEditNumCntrl* GetCountField() const { return mCountField; }

private:
  CXEditNumCntrl* mCountField = nullptr;  // a subview
};
