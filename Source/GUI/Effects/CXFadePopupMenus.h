// The shape icons of a three-item fade shape menu (items 1 to 3: the curves of exponent 0.75, 0.5 and
// 0.25). One holder per direction, each with a single operation that puts its three icons on the menu:
//   CXFadeInPopupMenu    300, 301, 302  (rising curves)
//   CXFadeOutPopupMenu   308, 307, 306  (falling curves)
//   CX_XFadePopupMenu    312, 313, 314  (cross-fades)
// Each throws "nilP" for a null controller and answers the first failure of the three settings, else 0.
// Used by the fade, cross-fade and batch panes. Main thread only.
#pragma once

#include "System/MacTypes.h"

class CXMenuController;

class CXFadeInPopupMenu {
public:
  static OSStatus SetMenuItemIconByResID(CXMenuController* inMenu);
};

class CXFadeOutPopupMenu {
public:
  static OSStatus SetMenuItemIconByResID(CXMenuController* inMenu);
};

class CX_XFadePopupMenu {
public:
  static OSStatus SetMenuItemIconByResID(CXMenuController* inMenu);
};

// The exponent of the fade curve a shape item stands for (1: 0.75, 3: 0.25, any other: 0.5, the straight
// line), and the item that shows an exponent (exactly 0.75: 1, exactly 0.25: 3, any other value: 2).
float CXFadeShapeExponent(SInt32 inItem);
SInt16 CXFadeShapeItem(float inExponent);
