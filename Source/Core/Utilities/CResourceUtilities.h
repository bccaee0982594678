// Texts from the application's string lists and the bundle's localized string tables, cursors and
// window titles.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"

class CXString;

class CResourceUtilities {
public:
  CResourceUtilities() = delete;

  // Copies a non-empty string-list item into text and returns 0; otherwise leaves text as it is (the
  // caller's default) and returns -192.
  static SInt16 GetStringByID(SInt32 inListID, SInt32 inIndex, unsigned char* ioText);
  // The localized string of the key (the key itself when the table lacks it); the caller releases it.
  static CFStringRef GetStringByID(CFStringRef inTable, CFStringRef inKey);
  // The same, assigned to text: 0, 2397 when no string came back, "nilP" for a null text.
  static SInt32 GetStringByID(CFStringRef inTable, CFStringRef inKey, CXString* outText);

  static void SetArrowCursor();
  static void SetWatchCursor();
  // 0 the arrow, else the colour cursor of that resource ID; returns 0.
  static SInt16 SetCursor(UInt16 inCursorID);
  static void SetDragCursor();
  static void SetLensCursor();

  static void SetAppResFileNum(SInt16 inRefNum);
  static SInt16 GetAppResFileNum();

  // The string-list item becomes the window's title (through its SetDescriptor). A missing item only
  // goes to the debug trace; a null window is "nilP".
  template <class TWindowClass>
  static SInt32 LoadWindowTitle(TWindowClass* inWindow, SInt16 inListID, UInt32 inIndex) {
    if (inWindow == nullptr) return 'nilP';
    Str255 title;
    title[0] = 0;
    if (GetWindowTitleText(inListID, inIndex, title)) inWindow->SetDescriptor(title);
    return 0;
  }

private:
  static bool GetWindowTitleText(SInt16 inListID, UInt32 inIndex, Str255 outTitle);
};
