/*
 * Fetches texts from string lists and localized tables, sets cursors and remembers the
 * application's resource file number. String-list texts pass through a local buffer, so the
 * caller's text changes only once an item was found; window titles take the same path. The cursor
 * methods with fixed shapes go through SetCursor or straight to the theme cursors.
 */
#include "Core/Utilities/CResourceUtilities.h"

#include <cstring>

#include "ClassLib/LException.h"
#include "ClassLib/UI/LColorCursor.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CXString.h"
#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"
#include "Toolbox/Appearance.h"

namespace {
SInt16 sAppResFileNum = 0;
}

SInt16 CResourceUtilities::GetStringByID(SInt32 inListID, SInt32 inIndex, unsigned char* ioText) {
  Str255 item;
  item[0] = 0;
  GetIndString(item, static_cast<SInt16>(inListID), static_cast<SInt16>(inIndex));
  // An empty item cannot be told from a missing one here, so both are reported as not found.
  if (item[0] == 0) {
    DoErrorDebug("CResourceUtilities::GetStringByID Failed.", resNotFound);
    return resNotFound;
  }
  // Copies the length byte and the characters: "Save" takes 5 bytes. The caller's buffer must hold
  // the longest item expected, up to 256 bytes.
  std::memcpy(ioText, item, static_cast<size_t>(item[0]) + 1);
  return 0;
}

CFStringRef CResourceUtilities::GetStringByID(CFStringRef inTable, CFStringRef inKey) {
  // The key is passed a second time as the default value, which is what makes a missing entry come
  // back as the key.
  return CFBundleCopyLocalizedString(CFBundleGetMainBundle(), inKey, inKey, inTable);
}

SInt32 CResourceUtilities::GetStringByID(CFStringRef inTable, CFStringRef inKey, CXString* outText) {
  SInt32 result = 0;
  CFStringRef text = nullptr;
  try {
    ThrowIfNil_(outText);
    text = GetStringByID(inTable, inKey);
    ThrowIfNot_(text != nullptr, kResultBadValue);
    outText->Assign(text);
  } catch (const LException& e) {
    result = e.GetErrorCode();
    DoErrorDebug("CResourceUtilities::GetStringByID() failed", result);
  }
  // The copy belongs to this method, so it is released whether the assignment succeeded or threw
  // an LException.
  if (text) CFRelease(text);
  return result;
}

void CResourceUtilities::SetArrowCursor() { SetThemeCursor(kThemeArrowCursor); }

void CResourceUtilities::SetWatchCursor() { SetThemeCursor(kThemeWatchCursor); }

SInt16 CResourceUtilities::SetCursor(UInt16 inCursorID) {
  if (inCursorID == 0) {
    SetArrowCursor();
  } else {
    // Built from the resource on each call and destroyed at the end of this block.
    LColorCursor cursor(static_cast<ResIDT>(inCursorID));
    cursor.Set();
  }
  return 0;
}

void CResourceUtilities::SetDragCursor() { SetCursor(1000); }

void CResourceUtilities::SetLensCursor() { SetCursor(1001); }

void CResourceUtilities::SetAppResFileNum(SInt16 inRefNum) { sAppResFileNum = inRefNum; }

SInt16 CResourceUtilities::GetAppResFileNum() { return sAppResFileNum; }

bool CResourceUtilities::GetWindowTitleText(SInt16 inListID, UInt32 inIndex, Str255 outTitle) {
  // On failure outTitle is left alone, and false makes LoadWindowTitle skip SetDescriptor.
  if (GetStringByID(inListID, static_cast<SInt32>(inIndex), outTitle) != 0) {
    DoErrorDebug("Error: no string into the resource [LoadLocalizableArray]", resNotFound);
    return false;
  }
  return true;
}
