// What the Core Foundation layer's fuzzers run on one input, shared with the test that replays the kept
// inputs (CFBundleTest.cpp): the bundle's .strings tables and Info.txt as a damaged or foreign bundle may
// hold them, and the text decoders fed bytes of any encoding. Nothing here may crash, read out of bounds
// or allocate from an unchecked size, whatever the bytes; what the bundle answers is what the file says.
// Each entry takes the input and the folder the fuzzer runs in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "CoreFoundation/src/StringsFile.h"
#include "Support/FuzzCheck.h"
#include "System/TextFolding.h"

namespace tph::fuzz {

// A bundle of the folder whose Resources/<inRelative> holds the input; the main bundle until the scope
// ends, when the tables are read again from the bundle before.
class FuzzBundle {
public:
  FuzzBundle(const std::string& inFolder, const std::string& inRelative, const uint8_t* inData, size_t inSize) {
    const std::filesystem::path root = std::filesystem::path(inFolder) / "bundle";
    const std::filesystem::path file = root / "Resources" / inRelative;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (!std::filesystem::exists(root / "Resources" / "Info.txt", error)) std::ofstream(root / "Resources" / "Info.txt");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    CFTesting::SetMainBundleRoot(root.string());  // the tables are read again
  }
  ~FuzzBundle() { CFTesting::ClearMainBundleRoot(); }
  FuzzBundle(const FuzzBundle&) = delete;
  FuzzBundle& operator=(const FuzzBundle&) = delete;
};

inline std::u16string UnitsOf(CFStringRef inText) {
  std::u16string units(static_cast<size_t>(CFStringGetLength(inText)), u'\0');
  CFStringGetCharacters(inText, CFRange{0, static_cast<CFIndex>(units.size())},
                        reinterpret_cast<UniChar*>(units.data()));
  return units;
}

inline CFStringRef StringOfUnits(const std::u16string& inUnits) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(inUnits.data()),
                                      static_cast<CFIndex>(inUnits.size()));
}

// ---------------------------------------------------------------------------------------------------
// The string tables

// The input is Resources/Strings/Fuzz.strings. A table that parses lists each repeated key among its
// duplicates, and the bundle gives every key the value of its last entry; a table that does not parse
// gives every key its default.
inline void ReadStringsTable(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const platform::cf::StringsParse parse =
      platform::cf::ParseStrings(std::string(reinterpret_cast<const char*>(inData), inSize));
  std::map<std::u16string, std::u16string> last;
  std::map<std::u16string, int> count;
  for (const auto& [key, value] : parse.entries) {
    last[key] = value;
    ++count[key];
  }
  for (const auto& key : parse.duplicateKeys) TPH_FUZZ_CHECK(count[key] >= 2);
  const FuzzBundle bundle(inFolder, "Strings/Fuzz.strings", inData, inSize);
  CFBundleRef main = CFBundleGetMainBundle();
  TPH_FUZZ_CHECK(main != nullptr);
  if (main == nullptr) return;
  size_t checked = 0;
  for (const auto& [key, value] : last) {
    if (++checked > 32) break;
    CFStringRef cfKey = StringOfUnits(key);
    CFStringRef found = CFBundleCopyLocalizedString(main, cfKey, CFSTR("(no value)"), CFSTR("Fuzz"));
    TPH_FUZZ_CHECK(found != nullptr);
    if (found != nullptr) {
      if (parse.ok) {
        TPH_FUZZ_CHECK(UnitsOf(found) == value);
      } else {
        TPH_FUZZ_CHECK(CFStringCompare(found, CFSTR("(no value)"), 0) == kCFCompareEqualTo);
      }
      CFRelease(found);
    }
    CFRelease(cfKey);
  }
}

// ---------------------------------------------------------------------------------------------------
// Info.txt

// The input is the main bundle's Resources/Info.txt ("key value" lines). The values of the keys the
// program asks for, and of the first word of each of the first lines, are strings that convert to UTF-8.
inline void ReadInfoText(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  std::vector<std::string> keys = {"CFBundleName", "CFBundleSignature", "CFBundleVersion",
                                   "CFBundleShortVersionString", "CFBundleIdentifier", ""};
  const std::string text(reinterpret_cast<const char*>(inData), inSize);
  for (size_t at = 0; at < text.size() && keys.size() < 16;) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    const size_t word = line.find_first_not_of(" \t\r");
    if (word != std::string::npos) keys.push_back(line.substr(word, line.find_first_of(" \t\r", word) - word));
    at = end + 1;
  }
  const FuzzBundle bundle(inFolder, "Info.txt", inData, inSize);
  CFBundleRef main = CFBundleGetMainBundle();
  TPH_FUZZ_CHECK(main != nullptr);
  if (main == nullptr) return;
  for (const std::string& key : keys) {
    CFStringRef cfKey =
        CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(key.data()), static_cast<CFIndex>(key.size()),
                                kCFStringEncodingMacRoman, false);
    if (cfKey == nullptr) continue;
    CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(main, cfKey);
    if (value != nullptr) {
      TPH_FUZZ_CHECK(CFGetTypeID(value) == CFStringGetTypeID());
      const CFStringRef string = static_cast<CFStringRef>(value);
      std::vector<char> utf8(static_cast<size_t>(
          CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1));
      TPH_FUZZ_CHECK(CFStringGetCString(string, utf8.data(), static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8));
    }
    CFRelease(cfKey);
  }
}

// ---------------------------------------------------------------------------------------------------
// The text decoders

// The first byte picks the encoding and whether the bytes are an external representation (a byte-order
// mark may lead UTF-16); the rest is the text. A text that decodes gives back, through UTF-8, the same
// characters; cut to fit a buffer, Str255 or C string, it is cut on a character boundary and is valid
// UTF-8; the program encoding decodes any bytes, and encodes to what it decoded.
inline void ReadText(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  static const CFStringEncoding kEncodings[] = {
      kCFStringEncodingMacRoman, kCFStringEncodingUTF8,     kCFStringEncodingASCII,
      kCFStringEncodingISOLatin1, kCFStringEncodingWindowsLatin1, kCFStringEncodingUTF16,
      kCFStringEncodingUTF16BE,  kCFStringEncodingUTF16LE,  kCFStringEncodingNonLossyASCII};
  const CFStringEncoding encoding = kEncodings[(inData[0] & 0x7F) % (sizeof kEncodings / sizeof kEncodings[0])];
  const bool external = (inData[0] & 0x80) != 0;
  const UInt8* bytes = inData + 1;
  const CFIndex count = static_cast<CFIndex>(inSize - 1);
  CFStringRef text = CFStringCreateWithBytes(nullptr, bytes, count, encoding, external);
  if (encoding == kCFStringEncodingMacRoman) {
    TPH_FUZZ_CHECK(text != nullptr);
  }
  if (text == nullptr) return;
  const CFIndex length = CFStringGetLength(text);

  // Through UTF-8 and back: the same characters (unpaired surrogates, which UTF-8 cannot hold, aside).
  std::vector<UInt8> utf8(static_cast<size_t>(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)));
  CFIndex used = 0;
  const CFIndex converted = CFStringGetBytes(text, CFRange{0, length}, kCFStringEncodingUTF8, 0, false, utf8.data(),
                                             static_cast<CFIndex>(utf8.size()), &used);
  TPH_FUZZ_CHECK(used >= 0 && used <= static_cast<CFIndex>(utf8.size()));
  TPH_FUZZ_CHECK(platform::system::IsValidUTF8(utf8.data(), static_cast<UInt32>(used)));
  if (converted == length) {
    CFStringRef back = CFStringCreateWithBytes(nullptr, utf8.data(), used, kCFStringEncodingUTF8, false);
    TPH_FUZZ_CHECK(back != nullptr && UnitsOf(back) == UnitsOf(text));
    if (back != nullptr) CFRelease(back);
  }
  // The program encoding writes UTF-8 and reads it back as written.
  if (encoding == kCFStringEncodingMacRoman && converted == length) {
    CFStringRef again = CFStringCreateWithBytes(nullptr, utf8.data(), used, kCFStringEncodingMacRoman, false);
    TPH_FUZZ_CHECK(again != nullptr && UnitsOf(again) == UnitsOf(text));
    if (again != nullptr) CFRelease(again);
  }
  // Cut to fit: whole characters only.
  for (CFIndex room : {CFIndex(1), CFIndex(7), CFIndex(64)}) {
    std::vector<UInt8> small(static_cast<size_t>(room));
    CFIndex smallUsed = -1;
    CFStringGetBytes(text, CFRange{0, length}, kCFStringEncodingUTF8, 0, false, small.data(), room, &smallUsed);
    TPH_FUZZ_CHECK(smallUsed >= 0 && smallUsed <= room &&
                   platform::system::IsValidUTF8(small.data(), static_cast<UInt32>(smallUsed)));
  }
  Str255 pascal;
  if (CFStringGetPascalString(text, pascal, sizeof pascal, kCFStringEncodingMacRoman)) {
    TPH_FUZZ_CHECK(platform::system::IsValidUTF8(pascal + 1, pascal[0]));
  }
  char cText[32];
  if (CFStringGetCString(text, cText, sizeof cText, kCFStringEncodingUTF8)) {
    TPH_FUZZ_CHECK(std::memchr(cText, 0, sizeof cText) != nullptr);
  }
  std::vector<UInt8> inEncoding(static_cast<size_t>(CFStringGetMaximumSizeForEncoding(length, encoding)) + 4);
  CFIndex encodedUsed = 0;
  CFStringGetBytes(text, CFRange{0, length}, encoding, '?', external, inEncoding.data(),
                   static_cast<CFIndex>(inEncoding.size()), &encodedUsed);
  TPH_FUZZ_CHECK(encodedUsed >= 0 && encodedUsed <= static_cast<CFIndex>(inEncoding.size()));
  CFRelease(text);
}

// A property list in XML: refused (NULL with an error string, nothing left alive) or read; what was read
// writes back and reads again as an equal list.
inline void ReadPropertyList(const uint8_t* inData, size_t inSize, const std::string&) {
  const SInt32 live = CFTesting::LiveObjectCount();
  CFDataRef data = CFDataCreate(nullptr, inData, static_cast<CFIndex>(inSize));
  CFStringRef error = nullptr;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &error);
  TPH_FUZZ_CHECK((list == nullptr) == (error != nullptr));
  if (list != nullptr) {
    CFDataRef xml = CFPropertyListCreateXMLData(nullptr, list);
    TPH_FUZZ_CHECK(xml != nullptr);
    CFPropertyListRef again = CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListImmutable, nullptr);
    TPH_FUZZ_CHECK(again != nullptr && CFEqual(list, again));
    if (again != nullptr) CFRelease(again);
    CFRelease(xml);
    CFRelease(list);
  }
  if (error != nullptr) CFRelease(error);
  CFRelease(data);
  TPH_FUZZ_CHECK(CFTesting::LiveObjectCount() == live);
}

}  // namespace tph::fuzz
