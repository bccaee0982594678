// The pane of the Fade effect (CEfxInOutGain) for Fade In&Out, and the base of every fade pane: a length
// slider and a shape menu for the fade-in (stage 2) and for the fade-out (stage 4). Placeholder 'iofG'
// 6151 of the nib window "CXEfxFadeInOutGUI" of "AudioEditor"; kind 'iofG'.
//
//   'stSL' 2000 / 2001  the fade-in / fade-out length (integer field 'Enct' 5000 / 5001, in ms): a move
//                       sends 155 / 156 with the length p x share x the effect's GetMaxInOutLength (p the
//                       slider's position, share 0.5 here: the two fades share the selection), held within
//                       0 .. 2^32 - 1 and truncated to whole frames; the sender told, so the slider takes
//                       the effect's echo (a refused length is not echoed and the slider stays put).
//   'ctrW' 2010 / 2011  the fade-in / fade-out shape menu (CXFadeInPopupMenu's / CXFadeOutPopupMenu's
//                       icons): the chosen item (a 32-bit value) sends 157 / 158 with its exponent
//                       (CXFadeShapeExponent), the sender not told; a menu command from the menu the same.
// Each message carries the effect's GetInitChannelID. Controls missing from the nib are left out and
// every operation skips them. Attached to its effect the pane shows the shapes of stages 2 and 4 (a
// failed query keeps the menu's item), ranges its sliders over 0 .. share x the selection in ms and puts
// them at the fades' lengths of channel 0. 155 / 156 from the effect move the sliders (nothing with a
// maximum of 0), sending nothing; a slider's field then shows the fade's length to the nearest ms.
// Everything else is the pane base's. Main thread only.
#pragma once

#include <memory>

#include "GUI/Effects/CXDSPEffectGUI.h"

class CEfxInOutGain;
class CXPopupMenuController;
class CXStandardSlider;

enum : OSType { kCXEfxFadeInOutKind = 'iofG', kCXEfxFadeInOutPlaceholder = 'iofG' };
enum : SInt32 {
  kCXEfxFadeInOutPane = 6151,
  kCXFadeInSlider = 2000,
  kCXFadeOutSlider = 2001,
  kCXFadeInShapeMenu = 2010,
  kCXFadeOutShapeMenu = 2011,
  kCXFadeInField = 5000,
  kCXFadeOutField = 5001,
};

class CXEfxFadeInOutGUI : public CXDSPEffectGUI {
public:
  explicit CXEfxFadeInOutGUI(HIViewRef inView);
  ~CXEfxFadeInOutGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxFadeInOutKind, kCXEfxFadeInOutKind}; }

  // A menu command (attributes 1) from a shape menu's menu sends that menu's shape message with the
  // command's item: noErr. Any other command, or none without an effect: eventNotHandledErr.
  virtual OSStatus ProcessCommand(const HICommandExtended& inCommand);
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;
  // "nilP" for a null root; the root's subviews moved into the pane, then both fades' controls made.
  // Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // Shapes, ranges and positions from the effect (see above). Letting go of its effect (no manager): 0;
  // a manager that is no Fade effect: -10245.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXStandardSlider* GetFadeInSlider() const { return mFades[kIn].slider; }
  CXStandardSlider* GetFadeOutSlider() const { return mFades[kOut].slider; }
  CXPopupMenuController* GetFadeInMenu() const { return mFades[kIn].menu.get(); }
  CXPopupMenuController* GetFadeOutMenu() const { return mFades[kOut].menu.get(); }
  // The Fade effect the pane is bound to (null: none, or a manager of another kind).
  CEfxInOutGain* GetFadeEffect() const;

protected:
  enum Fade : UInt32 { kIn = 0, kOut = 1 };
  enum ShapeIcons : UInt8 { kRisingIcons, kFallingIcons };

  // The part of the effect's maximum in/out length one slider covers (0.5 here, 1.0 for a pane of one
  // fade).
  void SetLengthShare(double inShare) { mShare = inShare; }
  // The fade's slider and its field made from their placeholders, and its shape menu with the icons and
  // the item; each skipped when the nib has no such control. Throws on a failure.
  void MakeFadeControls(Fade inFade, ShapeIcons inIcons, SInt16 inItem);
  // Throws unless the root is there, then allows subviews and moves the root's subviews into the pane.
  void TakeSubviews(ControlRef inRoot);

private:
  struct FadeControls {
    CXStandardSlider* slider = nullptr;  // a subview
    std::unique_ptr<CXPopupMenuController> menu;
  };

  // The frames a slider at the position stands for: position x share x maximum, within 0 .. 2^32 - 1.
  UInt32 LengthAt(double inPosition) const;
  void ShowLength(Fade inFade, SInt64 inLength);
  void ShowShape(Fade inFade);
  void SendShape(Fade inFade, SInt32 inItem);

  FadeControls mFades[2];
  double mShare = 0.5;
};
