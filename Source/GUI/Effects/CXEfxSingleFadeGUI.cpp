/*
 * Three variants of the fade pane base that differ in the share of the selection a slider covers,
 * the fades they make controls for and the icons of the shape menus. Each FinishCreate takes the
 * root's subviews before it makes controls from them. Messages and set-up are left to the base.
 */
#include "GUI/Effects/CXEfxSingleFadeGUI.h"

#include "GUI/Toolkit/Views/CXFailures.h"

// A single fade has no second one to leave room for, so its slider may cover the whole selection.
CXEfxFadeInGUI::CXEfxFadeInGUI(HIViewRef inView) : CXEfxFadeInOutGUI(inView) { SetLengthShare(1.0); }

CFStringRef CXEfxFadeInGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxFadeInGUI");
  return sID;
}

OSStatus CXEfxFadeInGUI::RegisterClass() { return RegisterViewClass<CXEfxFadeInGUI>(GetClassID()); }

SInt32 CXEfxFadeInGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxFadeInGUI::FinishCreate failed", [&]() -> SInt32 {
    TakeSubviews(inRoot);
    MakeFadeControls(kIn, kRisingIcons, 2);
    return 0;
  });
}

CXEfxFadeOutGUI::CXEfxFadeOutGUI(HIViewRef inView) : CXEfxFadeInOutGUI(inView) { SetLengthShare(1.0); }

CFStringRef CXEfxFadeOutGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxFadeOutGUI");
  return sID;
}

OSStatus CXEfxFadeOutGUI::RegisterClass() { return RegisterViewClass<CXEfxFadeOutGUI>(GetClassID()); }

SInt32 CXEfxFadeOutGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxFadeOutGUI::FinishCreate failed", [&]() -> SInt32 {
    TakeSubviews(inRoot);
    MakeFadeControls(kOut, kFallingIcons, 2);
    return 0;
  });
}

// No length share is set: the base's half for each slider stands, which keeps the two fades from
// overlapping.
CXEfxFadeOutInGUI::CXEfxFadeOutInGUI(HIViewRef inView) : CXEfxFadeInOutGUI(inView) {}

CFStringRef CXEfxFadeOutInGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxFadeOutInGUI");
  return sID;
}

OSStatus CXEfxFadeOutInGUI::RegisterClass() { return RegisterViewClass<CXEfxFadeOutInGUI>(GetClassID()); }

SInt32 CXEfxFadeOutInGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxFadeOutInGUI::FinishCreate failed", [&]() -> SInt32 {
    TakeSubviews(inRoot);
    // Only the icons are exchanged. kIn still means the first slider and stage 2, although the
    // sound falls there.
    MakeFadeControls(kIn, kFallingIcons, 2);
    MakeFadeControls(kOut, kRisingIcons, 3);
    return 0;
  });
}
