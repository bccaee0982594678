// The fade panes of Fade In, Fade Out and Silence with Fades, over the Fade effect (CEfxInOutGain) and
// built on the fade pane base (CXEfxFadeInOutGUI), whose messages, echoes and set-up they keep:
//   CXEfxFadeInGUI     'finG' 6153 of the window "CXEfxFadeInGUI": the fade-in slider ('stSL' 2000, field
//                      'Enct' 5000) and shape menu ('ctrW' 2010, rising icons, item 2); the slider covers
//                      the whole selection (155 with the length p x the maximum in/out length).
//   CXEfxFadeOutGUI    'fouG' 6154 of the window "CXEfxFadeOutGUI": the same for the fade-out (2001, 5001,
//                      2011 with falling icons, item 2; 156).
//   CXEfxFadeOutInGUI  'oifG' 6158 of the window "CXEfxFadeOutInGUI": the base's two sliders and menus,
//                      each slider up to half the selection, with the icons exchanged: stage 2 falls to
//                      silence, stage 4 rises back.
// All in the nib "AudioEditor"; each kind is its placeholder's signature. Main thread only.
#pragma once

#include "GUI/Effects/CXEfxFadeInOutGUI.h"

enum : OSType {
  kCXEfxFadeInKind = 'finG',
  kCXEfxFadeOutKind = 'fouG',
  kCXEfxFadeOutInKind = 'oifG',
  kCXEfxFadeInPlaceholder = 'finG',
  kCXEfxFadeOutPlaceholder = 'fouG',
  kCXEfxFadeOutInPlaceholder = 'oifG',
};
enum : SInt32 { kCXEfxFadeInPane = 6153, kCXEfxFadeOutPane = 6154, kCXEfxFadeOutInPane = 6158 };

class CXEfxFadeInGUI : public CXEfxFadeInOutGUI {
public:
  explicit CXEfxFadeInGUI(HIViewRef inView);
  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXEfxFadeInKind, kCXEfxFadeInKind}; }
  // "nilP" for a null root; the root's subviews taken, the fade-in slider and menu made.
  SInt32 FinishCreate(ControlRef inRoot) override;
};

class CXEfxFadeOutGUI : public CXEfxFadeInOutGUI {
public:
  explicit CXEfxFadeOutGUI(HIViewRef inView);
  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXEfxFadeOutKind, kCXEfxFadeOutKind}; }
  SInt32 FinishCreate(ControlRef inRoot) override;
};

class CXEfxFadeOutInGUI : public CXEfxFadeInOutGUI {
public:
  explicit CXEfxFadeOutInGUI(HIViewRef inView);
  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXEfxFadeOutInKind, kCXEfxFadeOutInKind}; }
  // The base's controls, the fade-in menu with falling icons and the fade-out menu with rising ones.
  SInt32 FinishCreate(ControlRef inRoot) override;
};
