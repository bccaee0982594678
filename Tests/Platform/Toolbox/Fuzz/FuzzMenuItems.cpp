// libFuzzer target: menu texts from outside bytes, in the item syntax (AppendMenu, InsertMenuItem) and as
// literal texts (SetMenuItemText, the CFString calls); every text read back is at most 255 bytes of whole
// UTF-8 characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/FuzzCheck.h"
#include "Toolbox/Menus.h"

namespace {

// The next Pascal string of the input: up to 255 bytes, the first byte (mod 256) its length.
std::vector<UInt8> NextText(const uint8_t*& ioData, size_t& ioSize) {
  std::vector<UInt8> text(1, 0);
  if (ioSize == 0) return text;
  const size_t length = std::min<size_t>(ioData[0], ioSize - 1);
  text[0] = static_cast<UInt8>(length);
  text.insert(text.end(), ioData + 1, ioData + 1 + length);
  ioData += 1 + length;
  ioSize -= 1 + length;
  return text;
}

bool WholeUTF8(const Str255 inText) {
  CFStringRef string = CFStringCreateWithBytes(nullptr, inText + 1, inText[0], kCFStringEncodingUTF8, false);
  if (string == nullptr) return false;
  CFRelease(string);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MenuRef menu = nullptr;
  if (CreateNewMenu(128, 0, &menu) != noErr) return 0;
  AppendMenu(menu, NextText(data, size).data());
  InsertMenuItem(menu, NextText(data, size).data(), 1);
  AppendMenuItemText(menu, NextText(data, size).data());
  const std::vector<UInt8> literal = NextText(data, size);
  if (CountMenuItems(menu) > 0) SetMenuItemText(menu, 1, literal.data());
  CFStringRef rest = CFStringCreateWithBytes(nullptr, data, static_cast<CFIndex>(size), kCFStringEncodingMacRoman, false);
  if (rest != nullptr) {
    InsertMenuItemTextWithCFString(menu, rest, 0, 0, 'fuzz');
    CFRelease(rest);
  }
  for (MenuItemIndex item = 0; item <= CountMenuItems(menu) + 1; ++item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    TPH_FUZZ_CHECK(WholeUTF8(text));
    CharParameter mark = 0;
    GetItemMark(menu, item, &mark);
  }
  ReleaseMenu(menu);
  return 0;
}
