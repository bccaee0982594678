/*
 * Looks up the burner's texts and converts between CFString and UTF-8. Text goes through Copy and
 * UTF8 and releases the string in between, so its callers hold no reference.
 */
#include "PlayList/CDBurnerTexts.h"

#include <cstring>

#include "Core/Utilities/CResourceUtilities.h"

namespace CDBurnerTexts {

CFStringRef Make(const std::string& inText) {
  return CFStringCreateWithCString(nullptr, inText.c_str(), kCFStringEncodingUTF8);
}

std::string UTF8(CFStringRef inText) {
  if (inText == nullptr) return {};
  // The length counts UTF-16 units, which need at most 3 bytes each in UTF-8, so 4 per unit and
  // one for the terminator suffice.
  std::string text(static_cast<size_t>(CFStringGetLength(inText)) * 4 + 1, '\0');
  if (!CFStringGetCString(inText, text.data(), static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8)) return {};
  text.resize(std::strlen(text.c_str()));
  return text;
}

CFStringRef Copy(const char* inKey) {
  CFStringRef key = Make(inKey);
  CFStringRef text = CResourceUtilities::GetStringByID(CFSTR("CDROM Burner"), key);
  CFRelease(key);
  return text;
}

std::string Text(const char* inKey) {
  CFStringRef text = Copy(inKey);
  std::string out = UTF8(text);
  if (text) CFRelease(text);
  return out;
}

}  // namespace CDBurnerTexts
