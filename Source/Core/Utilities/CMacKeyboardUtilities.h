// Key classification for the text filters of fields and input dialogs. A key is the character code in
// the low byte and the virtual key code in the high byte.
#pragma once

#include "System/MacTypes.h"

class CMacKeyboardUtilities {
public:
  CMacKeyboardUtilities() = delete;

  static constexpr UInt32 kOptionKeyMask = 2048;
  static constexpr UInt32 kShiftKeyMask = 512;

  static Boolean IsKeyModifiersPressed(UInt32 inMask);
  static Boolean IsOptionKeyPressed() { return IsKeyModifiersPressed(kOptionKeyMask); }
  static Boolean IsShiftKeyPressed() { return IsKeyModifiersPressed(kShiftKeyMask); }
  static Boolean IsExtraEditKey(UInt16 inKey);
  static Boolean IsNavigationKey(UInt16 inKey);
  static Boolean IsActionKey(UInt16 inKey);
  static Boolean IsNumberChar(UInt16 inChar);
  static Boolean IsSignChar(UInt16 inChar);
  static Boolean IsDecimalSeparatorChar(UInt16 inChar);
  static Boolean IsCarriageReturnChar(UInt16 inChar);
  static Boolean IsEscapeKey(UInt16 inChar, UInt16 inKeyCode);
};
