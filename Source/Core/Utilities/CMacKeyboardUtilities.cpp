/*
 * Sorts keys and characters into the classes that text filters ask about, without any state.
 * Packed keys are split by the two helpers below, and the virtual key code is consulted only where
 * one character code belongs to two keys.
 */
#include "Core/Utilities/CMacKeyboardUtilities.h"

#include "Toolbox/Events.h"

namespace {
constexpr UInt8 kEscapeVirtualKey = 53;
constexpr UInt8 kKeypadClearVirtualKey = 71;

UInt8 sChar(UInt16 inKey) { return static_cast<UInt8>(inKey & 0xFF); }
UInt8 sVirtualKey(UInt16 inKey) { return static_cast<UInt8>(inKey >> 8); }
}  // namespace

Boolean CMacKeyboardUtilities::IsKeyModifiersPressed(UInt32 inMask) {
  // One pressed key of the mask is enough: with shift and option both in the mask, either gives
  // true.
  return (GetCurrentEventKeyModifiers() & inMask) != 0;
}

Boolean CMacKeyboardUtilities::IsExtraEditKey(UInt16 inKey) {
  switch (sChar(inKey)) {
    case 1:
    case 4:
    case 8:
    case 11:
    case 12:
    case 127:
      return true;
    case 27:
      // Clear and Escape both send character 27: 0x471B (key 71) is an edit key, 0x351B (key 53)
      // an action key.
      return sVirtualKey(inKey) == kKeypadClearVirtualKey;
    default:
      return false;
  }
}

Boolean CMacKeyboardUtilities::IsNavigationKey(UInt16 inKey) {
  const UInt8 c = sChar(inKey);
  return c == 1 || c == 4 || c == 11 || c == 12 || (c >= 28 && c <= 31);
}

Boolean CMacKeyboardUtilities::IsActionKey(UInt16 inKey) {
  const UInt8 c = sChar(inKey);
  if (c == 3 || c == 9 || c == 13) return true;
  return c == 27 && sVirtualKey(inKey) == kEscapeVirtualKey;
}

Boolean CMacKeyboardUtilities::IsNumberChar(UInt16 inChar) { return inChar >= '0' && inChar <= '9'; }

Boolean CMacKeyboardUtilities::IsSignChar(UInt16 inChar) { return inChar == '+' || inChar == '-'; }

Boolean CMacKeyboardUtilities::IsDecimalSeparatorChar(UInt16 inChar) { return inChar == '.'; }

Boolean CMacKeyboardUtilities::IsCarriageReturnChar(UInt16 inChar) { return inChar == 13; }

Boolean CMacKeyboardUtilities::IsEscapeKey(UInt16 inChar, UInt16 inKeyCode) {
  // The key code comes separately here, not packed in the high byte.
  return (inChar & 0xFF) == 27 && inKeyCode == kEscapeVirtualKey;
}
