#include "StringsFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "CFInternal.h"
#include "TextCodec.h"

namespace platform::cf {
namespace {

class Parser {
public:
  explicit Parser(const std::u16string& text) : mText(text) {}

  bool Run(StringsParse& out) {
    std::set<std::u16string> seen;
    for (;;) {
      if (!SkipSpaceAndComments()) return false;
      if (AtEnd()) return true;
      std::u16string key, value;
      if (!ReadToken(key)) return false;
      if (!SkipSpaceAndComments()) return false;
      if (Peek() == u';') {
        ++mPos;
        value = key;
      } else {
        if (Peek() != u'=') return Fail("'=' or ';' expected after a key");
        ++mPos;
        if (!SkipSpaceAndComments()) return false;
        if (!ReadToken(value)) return false;
        if (!SkipSpaceAndComments()) return false;
        if (Peek() != u';') return Fail("';' expected after a value");
        ++mPos;
      }
      if (!seen.insert(key).second) out.duplicateKeys.push_back(key);
      out.entries.emplace_back(std::move(key), std::move(value));
    }
  }

  std::string Error() const { return mError; }

private:
  bool AtEnd() const { return mPos >= mText.size(); }
  char16_t Peek() const { return AtEnd() ? 0 : mText[mPos]; }

  bool Fail(const char* what) {
    size_t line = 1;
    for (size_t i = 0; i < mPos && i < mText.size(); ++i) line += mText[i] == u'\n';
    mError = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  static bool IsSpace(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xFEFF ||
           c == 0x00A0 || c == 0x2028 || c == 0x2029;
  }

  static bool IsWordCharacter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '/' || c == ':' || c == '.' || c == '-';
  }

  bool SkipSpaceAndComments() {
    while (!AtEnd()) {
      char16_t c = mText[mPos];
      if (IsSpace(c)) {
        ++mPos;
      } else if (c == '/' && mPos + 1 < mText.size() && mText[mPos + 1] == '*') {
        size_t end = mText.find(u"*/", mPos + 2);
        if (end == std::u16string::npos) return Fail("comment not closed");
        mPos = end + 2;
      } else if (c == '/' && mPos + 1 < mText.size() && mText[mPos + 1] == '/') {
        while (!AtEnd() && mText[mPos] != '\n') ++mPos;
      } else {
        break;
      }
    }
    return true;
  }

  static int HexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool ReadToken(std::u16string& out) {
    if (AtEnd()) return Fail("text ends where a string is expected");
    if (mText[mPos] != '"') {
      if (!IsWordCharacter(mText[mPos])) return Fail("a quoted string is expected");
      while (!AtEnd() && IsWordCharacter(mText[mPos])) out.push_back(mText[mPos++]);
      return true;
    }
    const size_t start = mPos++;
    while (!AtEnd() && mText[mPos] != '"') {
      char16_t c = mText[mPos++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (AtEnd()) break;
      char16_t e = mText[mPos++];
      switch (e) {
        case 'a': out.push_back(0x07); break;
        case 'b': out.push_back(0x08); break;
        case 'f': out.push_back(0x0C); break;
        case 'n': out.push_back(0x0A); break;
        case 'r': out.push_back(0x0D); break;
        case 't': out.push_back(0x09); break;
        case 'v': out.push_back(0x0B); break;
        case 'U':
        case 'u': {
          char16_t unit = 0;
          int digits = 0;
          while (digits < 4 && !AtEnd() && HexValue(mText[mPos]) >= 0) {
            unit = char16_t((unit << 4) | HexValue(mText[mPos++]));
            ++digits;
          }
          if (digits == 0) return Fail("\\u without hexadecimal digits");
          out.push_back(unit);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            int value = e - '0';
            for (int k = 0; k < 2 && !AtEnd() && mText[mPos] >= '0' && mText[mPos] <= '7'; ++k) {
              value = value * 8 + (mText[mPos++] - '0');
            }
            out.push_back(char16_t(value));
          } else {
            out.push_back(e);  // \" \' \\ and any other character stand for themselves
          }
          break;
      }
    }
    if (AtEnd()) {
      mPos = start;
      return Fail("string not closed");
    }
    ++mPos;  // the closing quote
    return true;
  }

  const std::u16string& mText;
  size_t mPos = 0;
  std::string mError;
};

}  // namespace

StringsParse ParseStrings(const std::string& bytes) {
  StringsParse result;
  std::u16string text;
  const auto* data = reinterpret_cast<const UInt8*>(bytes.data());
  bool decoded;
  if (bytes.size() >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    decoded = DecodeBytes(data, bytes.size(), kCFStringEncodingUTF16, true, text);
  } else {
    decoded = DecodeBytes(data, bytes.size(), kCFStringEncodingMacRoman, true, text);  // UTF-8, else Mac OS Roman
  }
  if (!decoded) {
    result.error = "the text cannot be decoded";
    return result;
  }
  Parser parser(text);
  result.ok = parser.Run(result);
  if (!result.ok) result.error = parser.Error();
  return result;
}

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) return false;
  file.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  file.read(bytes.data(), size);
  return file.gcount() == size;
}

}  // namespace platform::cf
