// The twin panes of the effects with a cross-fade at each end: CXEfxXFadeGUI over the cross-fade replace
// and channel copy (CEfxXReplace, CEfxXCopyChannel) in the offline-effect sheet (placeholder and kind 'xrlG'
// 6162 of the nib window "CXEfxXFadeGUI" of "AudioEditor"), and CXEfxXPasteGUI over the cross-fade paste
// (CEfxXPaste), made by the cross-fade paste sheet in place of its placeholder 'xpsG' 6157.
//
//   'stSL' 2000  fade-in length (its integer field 'Enct' 5000 in milliseconds)
//   'stSL' 2001  fade-out length (field 'Enct' 5001)
//   'ctrW' 2010  fade-in shape, 'ctrW' 2011 fade-out shape (icons 312 to 314; items 1: 0.75, 2: 0.5,
//                3: 0.25), as their value messages or as commands of their menus
// Each slider covers half of its maximum, so that the two fades never exceed it together: position p sends
// p x 0.5 x the maximum frames in a Fade length record, and the effect's echo of the record sets the
// slider to 2 x length / maximum (nothing for a maximum of 0). The shapes go as Fade curve records.
//
//                     fade-in  fade-out  in shape  out shape  channel code       maxima
//   X-Fade pane        155      156       157       158       GetInitChannelID() GetMaxInOutLength() both
//   X-Paste pane       142      143       144       145       2                  GetMaxFadeInLength(),
//                                                                                GetMaxFadeOutLength()
// Attached, the sliders' tables run from 0 to the milliseconds of half the maxima (their positions stay);
// the X-Fade pane's menus show the exponents of stages 2 and 4 of the first envelope (0.75: item 1, 0.25:
// item 3, other: item 2; a failed query keeps the item), the X-Paste pane's show item 2. Without an effect
// the panes ignore their controls. A control the nib lacks is left out. Main thread only.
#pragma once

#include <memory>

#include "GUI/Effects/CXDSPEffectGUI.h"

class CXPopupMenuController;
class CXStandardSlider;

enum : OSType { kCXEfxXFadeKind = 'xrlG', kCXEfxXPasteKind = 'xpsG' };
enum : SInt32 {
  kCXEfxXFadePane = 6162,
  kCXEfxXPastePane = 6157,
  kCXEfxXFadeInSlider = 2000,
  kCXEfxXFadeOutSlider = 2001,
  kCXEfxXFadeInField = 5000,
  kCXEfxXFadeOutField = 5001,
  kCXEfxXFadeInShape = 2010,
  kCXEfxXFadeOutShape = 2011,
};

// What both panes share; the effect's messages, records and maxima are the subclass's.
class CXEfxTwinFadeGUI : public CXDSPEffectGUI {
public:
  // The effect's messages of the fade-in and fade-out lengths and shapes.
  struct Commands {
    SInt32 fadeIn, fadeOut, fadeInShape, fadeOutShape;
  };

  CXEfxTwinFadeGUI(HIViewRef inView, const Commands& inCommands);
  ~CXEfxTwinFadeGUI() override;

  // A command of a shape menu's menu (its item index the item) acts as that menu's value message; then
  // the view's default handling (not handled).
  virtual OSStatus ProcessCommand(const HICommandExtended& inCommand);
  // Takes the commands of the shape menus.
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;
  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; sliders and menus
  // made (see above). Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // 2000, 2001, 2010, 2011 as above (a null parameter: nothing); the rest the base's. Without an effect
  // every message is ignored. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // The effect's fade-in and fade-out length records set the sliders; the rest the base's.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // "nilP" for a manager the pane is not made for; letting go of the effect 0. The tables, the menus
  // (ShowShapes) and a redraw.
  SInt16 SetManagerSelf() override;

  CXStandardSlider* GetFadeInSlider() const { return mSliders[0]; }
  CXStandardSlider* GetFadeOutSlider() const { return mSliders[1]; }
  CXPopupMenuController* GetFadeInMenu() const { return mMenus[0].get(); }
  CXPopupMenuController* GetFadeOutMenu() const { return mMenus[1].get(); }

protected:
  // Whether the pane's effect is one it is made for.
  virtual bool HasEffect() const = 0;
  // The room of a fade (0 the fade-in, 1 the fade-out) in frames, and the records' channel code.
  virtual UInt32 GetMaxFadeLength(UInt32 inFade) const = 0;
  virtual SInt16 GetChannelCode() const = 0;
  // The menus show the effect's shapes (the menus exist where the nib has them).
  virtual void ShowShapes() = 0;

  CXPopupMenuController* GetMenu(UInt32 inFade) const { return mMenus[inFade].get(); }

private:
  void SendLength(UInt32 inFade, double inNormValue);
  void SendShape(UInt32 inFade, SInt32 inItem);
  // The fade whose menu's menu that is (-1: none).
  int MenuFadeOf(const HICommandExtended& inCommand) const;

  Commands mCommands;
  CXStandardSlider* mSliders[2] = {};  // subviews
  std::unique_ptr<CXPopupMenuController> mMenus[2];
};

class CXEfxXFadeGUI : public CXEfxTwinFadeGUI {
public:
  explicit CXEfxXFadeGUI(HIViewRef inView);

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxXFadeKind, kCXEfxXFadeKind}; }

protected:
  bool HasEffect() const override;
  UInt32 GetMaxFadeLength(UInt32 inFade) const override;
  SInt16 GetChannelCode() const override;
  void ShowShapes() override;
};

class CXEfxXPasteGUI : public CXEfxTwinFadeGUI {
public:
  explicit CXEfxXPasteGUI(HIViewRef inView);

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // The pane made in the parent at the frame, shown and finished from the placeholder (which it takes the
  // subviews of): 0 with the pane, or the failure with null.
  static SInt32 Create(const HIRect& inFrame, HIViewRef inParent, HIViewRef inPlaceholder, CXEfxXPasteGUI** outPane);

  ControlKind GetKind() override { return ControlKind{kCXEfxXPasteKind, kCXEfxXPasteKind}; }

protected:
  bool HasEffect() const override;
  UInt32 GetMaxFadeLength(UInt32 inFade) const override;
  SInt16 GetChannelCode() const override { return 2; }
  void ShowShapes() override;
};
