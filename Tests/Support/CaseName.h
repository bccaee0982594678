// The name of a row of a parameterised test, made from the row's description so that the test's name is
// the same on every run: the words run together, each begun with a capital, and everything but letters
// and digits left out ("closing, Don't Save" gives "ClosingDontSave").
#pragma once

#include <cctype>
#include <string>

namespace tph::test {

inline std::string CaseName(const std::string& inDescription) {
  std::string name;
  bool wordStart = true;
  for (const char c : inDescription) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      name += wordStart ? static_cast<char>(std::toupper(u)) : c;
      wordStart = false;
    } else if (c != '\'') {
      wordStart = true;
    }
  }
  return name;
}

}  // namespace tph::test
