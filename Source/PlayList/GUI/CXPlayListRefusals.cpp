/*
 * Puts a refusal text on the given window as an error sheet, through a temporary CFString that
 * this function itself releases.
 */
#include "PlayList/GUI/CXPlayListRefusals.h"

#include "Core/Errors/CAppError.h"
#include "CoreFoundation/CFString.h"

void CXPLShowRefusal(WindowRef inWindow, const char* inKey) {
  CFStringRef key = CFStringCreateWithCString(nullptr, inKey, kCFStringEncodingUTF8);
  DoErrorSheetByID(CFSTR("PlayList"), key, inWindow, nullptr, nullptr, 0, nullptr, kStandardButtonCFText);
  if (key != nullptr) CFRelease(key);
}
