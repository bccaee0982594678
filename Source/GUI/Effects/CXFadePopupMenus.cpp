/*
 * Puts the three curve icons on a fade menu and converts between its items and curve exponents.
 * The three classes differ only in the resource IDs they pass to SetShapeIcons, and items 1 to 3
 * survive a conversion to an exponent and back.
 */
#include "GUI/Effects/CXFadePopupMenus.h"

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"

namespace {

OSStatus SetShapeIcons(CXMenuController* inMenu, const SInt16 (&inIcons)[3]) {
  ThrowIfNil_(inMenu);
  OSStatus first = noErr;
  for (MenuItemIndex item = 1; item <= 3; ++item) {
    const OSStatus result = inMenu->SetMenuItemIconByResID(item, inIcons[item - 1]);
    // The first failure is kept, yet the loop goes on so that the remaining icons are still tried.
    if (first == noErr) first = result;
  }
  return first;
}

}  // namespace

OSStatus CXFadeInPopupMenu::SetMenuItemIconByResID(CXMenuController* inMenu) {
  return SetShapeIcons(inMenu, {300, 301, 302});
}

OSStatus CXFadeOutPopupMenu::SetMenuItemIconByResID(CXMenuController* inMenu) {
  return SetShapeIcons(inMenu, {308, 307, 306});
}

OSStatus CX_XFadePopupMenu::SetMenuItemIconByResID(CXMenuController* inMenu) {
  return SetShapeIcons(inMenu, {312, 313, 314});
}

float CXFadeShapeExponent(SInt32 inItem) {
  switch (inItem) {
    case 1: return 0.75f;
    case 3: return 0.25f;
    default: return 0.5f;
  }
}

SInt16 CXFadeShapeItem(float inExponent) {
  if (inExponent == 0.75f) return 1;
  if (inExponent == 0.25f) return 3;
  return 2;
}
