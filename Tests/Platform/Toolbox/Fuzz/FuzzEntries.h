// What the layer's fuzzers run on one input, shared with the test that replays the kept inputs: the
// text-traits file's text, menu texts from outside bytes, and a menu nib. Nothing here may crash, read out
// of bounds or loop, whatever the bytes.
#pragma once

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/FuzzCheck.h"
#include "System/MacErrors.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Nib/TBMenuNib.h"
#include "Toolbox/UTextTraits.h"

namespace tph::fuzz {

// A text-traits file's text, line by line: every line that does not parse is named, never more problems
// than lines.
inline void ReadTextTraits(const uint8_t* inData, size_t inSize) {
  const std::string text(reinterpret_cast<const char*>(inData), inSize);
  const auto problems = TBCheckTextTraits(text);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  TPH_FUZZ_CHECK(problems.size() <= lines);
  for (const std::string& problem : problems) TPH_FUZZ_CHECK(problem.rfind("line ", 0) == 0);
}

// The next Pascal string of the input: up to 255 bytes, the first byte its length.
inline std::vector<UInt8> NextText(const uint8_t*& ioData, size_t& ioSize) {
  std::vector<UInt8> text(1, 0);
  if (ioSize == 0) return text;
  const size_t length = std::min<size_t>(ioData[0], ioSize - 1);
  text[0] = static_cast<UInt8>(length);
  text.insert(text.end(), ioData + 1, ioData + 1 + length);
  ioData += 1 + length;
  ioSize -= 1 + length;
  return text;
}

inline bool WholeUTF8(const Str255 inText) {
  CFStringRef string = CFStringCreateWithBytes(nullptr, inText + 1, inText[0], kCFStringEncodingUTF8, false);
  if (string == nullptr) return false;
  CFRelease(string);
  return true;
}

// Menu texts in the item syntax (AppendMenu, InsertMenuItem) and as literal texts (SetMenuItemText, the
// CFString calls); every text read back is at most 255 bytes of whole UTF-8 characters.
inline void ReadMenuTexts(const uint8_t* inData, size_t inSize) {
  MenuRef menu = nullptr;
  if (CreateNewMenu(128, 0, &menu) != noErr) return;
  AppendMenu(menu, NextText(inData, inSize).data());
  InsertMenuItem(menu, NextText(inData, inSize).data(), 1);
  AppendMenuItemText(menu, NextText(inData, inSize).data());
  const std::vector<UInt8> literal = NextText(inData, inSize);
  if (CountMenuItems(menu) > 0) SetMenuItemText(menu, 1, literal.data());
  CFStringRef rest =
      CFStringCreateWithBytes(nullptr, inData, static_cast<CFIndex>(inSize), kCFStringEncodingMacRoman, false);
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
}

// A menu nib (a Qt Designer file holding a QMenu), read as CreateMenuFromNib reads it: a menu or a code,
// never both; a menu's items all readable. Needs a QApplication.
inline void ReadMenuNib(const uint8_t* inData, size_t inSize) {
  static const std::string sFolder = QDir::tempPath().toStdString() + "/tph-fuzz-menunib-" + std::to_string(getpid());
  QDir().mkpath(QString::fromStdString(sFolder));
  {
    QFile file(QString::fromStdString(sFolder + "/Effect_Menu.ui"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(reinterpret_cast<const char*>(inData), static_cast<qint64>(inSize));
  }
  MenuRef menu = nullptr;
  const OSStatus status = platform::toolbox::LoadNibMenu(sFolder, CFSTR("Effect Menu"), &menu);
  TPH_FUZZ_CHECK((status == noErr) == (menu != nullptr));
  if (menu == nullptr) return;
  for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    TPH_FUZZ_CHECK(WholeUTF8(text));
    MenuRef submenu = nullptr;
    TPH_FUZZ_CHECK(GetMenuItemHierarchicalMenu(menu, item, &submenu) != menuItemNotFoundErr);
  }
  ReleaseMenu(menu);
}

}  // namespace tph::fuzz
