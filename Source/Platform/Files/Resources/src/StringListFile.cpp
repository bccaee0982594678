/*
 * Parses a line-based text of string lists. A line starting with STR# opens a list with its ID and
 * quoted name, item lines give an index and a quoted text, and end closes the list.
 * ParseStringLists holds the open list and its state while the helpers take words, numbers and
 * quoted texts off the front of one shrinking view, so they must be called in the order the parts
 * stand on the line. A fault costs the whole list but not the parse: it is reported with its line
 * number and the lists after it are still read.
 */
#include "Files/Resources/StringListFile.h"

#include <cctype>
#include <charconv>
#include <set>

#include "System/TextFolding.h"

namespace platform::resources {
namespace {

// Counted in bytes after the escapes are decoded, so \x41 counts as one byte and a two-byte UTF-8
// character as two.
constexpr size_t kMaxText = 255;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Stops at a quote as well as at a blank, so 5"abc" gives the word 5 and leaves "abc" for
// ParseQuoted. The word is empty when nothing is left or a quote comes first.
std::string_view TakeWord(std::string_view& s) {
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])) && s[end] != '"') ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

bool ParseNumber(std::string_view word, SInt32 min, SInt32 max, SInt16* out) {
  if (word.empty()) return false;
  // from_chars accepts a minus sign but no plus sign, so the plus is dropped here.
  if (word.front() == '+') word.remove_prefix(1);
  SInt32 value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up, so 12a is refused. The range is tested on the 32-bit value
  // before it is narrowed: 40000 fails here instead of wrapping to a negative SInt16.
  if (error != std::errc() || end != word.data() + word.size() || value < min || value > max) return false;
  *out = static_cast<SInt16>(value);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A double-quoted text with C escapes at the start of s; what follows it must be blank or a comment.
bool ParseQuoted(std::string_view& s, std::string* out, std::string* error) {
  s = Trim(s);
  if (s.empty() || s.front() != '"') {
    *error = "a quoted text is expected";
    return false;
  }
  size_t i = 1;
  out->clear();
  for (;;) {
    if (i >= s.size()) {
      *error = "the text has no closing quote";
      return false;
    }
    const char c = s[i++];
    if (c == '"') break;
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (i >= s.size()) {
      *error = "the text ends inside an escape";
      return false;
    }
    const char e = s[i++];
    switch (e) {
      case '\\': out->push_back('\\'); break;
      case '"': out->push_back('"'); break;
      case '\'': out->push_back('\''); break;
      case '?': out->push_back('?'); break;
      case 'a': out->push_back('\a'); break;
      case 'b': out->push_back('\b'); break;
      case 'f': out->push_back('\f'); break;
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      case 'v': out->push_back('\v'); break;
      // Takes two digits at most, where C would take as many as follow. \x41B is therefore 4 * 16
      // + 1 = 65, the letter A, followed by a plain B.
      case 'x': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && i < s.size() && HexValue(s[i]) >= 0) value = value * 16 + HexValue(s[i++]), ++digits;
        if (digits == 0) {
          *error = "\\x without hexadecimal digits";
          return false;
        }
        out->push_back(static_cast<char>(value));
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          // The first digit is already in e, so up to two more are read: \101 goes 1, 8, 65. Three
          // digits can reach 511, hence the test against 255; \400 is 256 and is refused.
          int value = e - '0';
          for (int digits = 1; digits < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++digits)
            value = value * 8 + (s[i++] - '0');
          if (value > 255) {
            *error = "octal escape beyond 255";
            return false;
          }
          out->push_back(static_cast<char>(value));
          break;
        }
        *error = std::string("unknown escape \\") + e;
        return false;
    }
  }
  // i stands just past the closing quote. A # inside the quotes was consumed as text, so one found
  // from here on starts a comment.
  s.remove_prefix(i);
  const std::string_view rest = Trim(s);
  if (!rest.empty() && rest.front() != '#') {
    *error = "unexpected text after the quoted text";
    return false;
  }
  if (out->size() > kMaxText) {
    *error = "the text is " + std::to_string(out->size()) + " bytes long (at most 255)";
    return false;
  }
  // Checked on the decoded bytes because escapes can build or break a sequence: \xC3\xA9 together
  // form one character, while \xC3 alone is not valid.
  if (!platform::system::IsValidUTF8(reinterpret_cast<const UInt8*>(out->data()), static_cast<UInt32>(out->size()))) {
    *error = "the text is not UTF-8";
    return false;
  }
  return true;
}

}  // namespace

StringListParse ParseStringLists(std::string_view text, std::string_view sourceName) {
  StringListParse result;
  std::set<SInt16> seenIDs;
  bool inList = false;
  bool damaged = false;
  StringList current;
  int lineNumber = 0;

  auto report = [&](const std::string& what) {
    result.errors.push_back(std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + what);
  };
  // Reports just the first fault of a list. Setting damaged then silences its remaining lines
  // until end or the next STR#.
  auto listFault = [&](const std::string& what) {
    if (!damaged) report("list " + std::to_string(current.id) + ": " + what + " (the list is left out)");
    damaged = true;
  };

  while (!text.empty()) {
    ++lineNumber;
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // Without a newline the line is all that remains, and removing the whole text ends the loop,
    // so a last line needs no line break.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    const std::string_view word = TakeWord(rest);

    if (word == "STR#") {
      if (inList) report("list " + std::to_string(current.id) + ": no end before the next STR# (the list is left out)");
      inList = true;
      damaged = false;
      current = StringList{};
      if (!ParseNumber(TakeWord(rest), -32768, 32767, &current.id)) {
        // Goes through report and not listFault, since there is no valid ID to name in the
        // message.
        report("STR# needs a 16-bit list ID (the list is left out)");
        damaged = true;
        continue;
      }
      std::string error;
      if (!ParseQuoted(rest, &current.name, &error)) {
        listFault("name: " + error);
        continue;
      }
      // The ID is claimed only once the header has parsed. A list with a bad name leaves its ID
      // free for a later one, but a list damaged in its items keeps it taken.
      if (!seenIDs.insert(current.id).second) listFault("duplicate list ID");
      continue;
    }
    if (word == "end") {
      if (!inList) {
        report("end without STR#");
      } else if (!damaged) {
        // Moving current away is fine because inList is cleared below and the next STR# assigns a
        // fresh list before anything is added.
        result.lists.push_back(std::move(current));
      }
      inList = false;
      damaged = false;
      if (!Trim(rest).empty() && Trim(rest).front() != '#') report("unexpected text after end");
      continue;
    }
    if (!inList) {
      report("unexpected line outside a list");
      continue;
    }
    if (damaged) continue;  // the rest of a damaged list is skipped up to its end
    SInt16 index = 0;
    if (!ParseNumber(word, 1, 32767, &index)) {
      listFault("an item line starts with its index (1..32767)");
      continue;
    }
    std::string item;
    std::string error;
    if (!ParseQuoted(rest, &item, &error)) {
      listFault("item " + std::to_string(index) + ": " + error);
      continue;
    }
    if (!current.items.emplace(index, std::move(item)).second) listFault("duplicate item " + std::to_string(index));
  }
  if (inList) {
    report("list " + std::to_string(current.id) + ": no end at the end of the file (the list is left out)");
  }
  return result;
}

}  // namespace platform::resources
