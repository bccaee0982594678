// The text form of the application's string lists (UTF-8):
//   # a comment
//   STR# 12000 "Errors"
//   1 "An error occurred while performing the operation."
//   3 "A text with \"C escapes\"\n"
//   end
// List IDs and item indexes are 16-bit (indexes from 1); texts are at most 255 bytes of UTF-8 after the
// escapes are applied. A list with a fault (syntax, duplicate item, long or non-UTF-8 text, no end) is
// reported and left out; the lists around it still load.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "System/MacTypes.h"

namespace platform::resources {

struct StringList {
  SInt16 id = 0;
  std::string name;
  std::map<SInt16, std::string> items;  // index -> text
};

struct StringListParse {
  std::vector<StringList> lists;    // the sound lists, in file order
  std::vector<std::string> errors;  // "<source>:<line>: <what>", one per fault
};

StringListParse ParseStringLists(std::string_view text, std::string_view sourceName);

}  // namespace platform::resources
