// The .strings text format of the string tables: "key" = "value"; entries, C escapes, /* */ and //
// comments, unquoted words for simple keys, and "key"; (the value is the key).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::cf {

struct StringsParse {
  bool ok = false;
  std::string error;  // what went wrong and on which line
  std::vector<std::pair<std::u16string, std::u16string>> entries;  // in file order
  std::vector<std::u16string> duplicateKeys;
};

// Parses the file's bytes: UTF-16 with a byte-order mark, else UTF-8 (a UTF-8 mark is skipped), else
// Mac OS Roman when the bytes are not valid UTF-8.
StringsParse ParseStrings(const std::string& bytes);

// Reads a whole file of at most maxBytes; false when it is missing, unreadable or larger.
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes);

}  // namespace platform::cf
