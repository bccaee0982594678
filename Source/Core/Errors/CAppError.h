// Error reporting: alerts by message, by Mac OS error code and by string-list item, and the debug trace
// that receives the program's internal failure notes.
#pragma once

#include <functional>
#include <span>

#include "Core/Objects/CCommandHandler.h"
#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"
#include "Toolbox/MacWindows.h"

class CAppError {
public:
  CAppError() = delete;

  // Copies the fixed English text of a Mac OS error code into text ("Unknown Error" when the code has
  // no entry); true when the code has an entry (possibly empty).
  static Boolean GetTextByCode(SInt32 inCode, Str255 outText);
  // The table GetTextByCode looks in, in its order (read only).
  struct CodeText {
    SInt32 code;
    const char* text;
  };
  static std::span<const CodeText> GetCodeTexts();
  static void DoError(ConstStr255Param inMessage, SInt32 inCode, Boolean inFatal);
  static Boolean DoErrorByCode(SInt32 inCode, Boolean inFatal);
  static void DoErrorByID(SInt32 inListID, SInt32 inIndex, SInt32 inCode, Boolean inFatal);
  static void DoMemError(Boolean inFatal);
  static void DoErrorDebug(ConstStr255Param inText, SInt32 inCode, Boolean inFlag);
  static SInt16 DoWarningConfirm(ConstStr255Param inMessage, SInt32 inCode, ConstStr255Param inFirst,
                                 ConstStr255Param inSecond, ConstStr255Param inThird);
  static SInt16 DoWarningConfirmByID(SInt32 inListID, SInt32 inIndex, SInt32 inCode, ConstStr255Param inFirst,
                                     ConstStr255Param inSecond, ConstStr255Param inThird);
};

// The standard-text marker of the button-text arguments: this pointer value asks for the button's
// standard text; a null pointer means no button.
#define kStandardButtonText (reinterpret_cast<ConstStr255Param>(-1))
#define kStandardButtonCFText (reinterpret_cast<CFStringRef>(-1))

void DoError(ConstStr255Param inMessage, SInt32 inCode, Boolean inFatal);
Boolean DoErrorByCode(SInt32 inCode, Boolean inFatal);
void DoErrorByID(SInt32 inListID, SInt32 inIndex, SInt32 inCode, Boolean inFatal);
void DoMemError(Boolean inFatal);
void DoErrorDebug(ConstStr255Param inText, SInt32 inCode, Boolean inFlag);
// Convenience for the program's own C-string trace texts.
void DoErrorDebug(const char* inText, SInt32 inCode);
// The debug-trace hook itself: does nothing in a release build; returns 0.
SInt32 DoErrorDebug(CFStringRef inText, SInt32 inCode);

// Alerts and sheets whose texts come from the bundle's localized string tables: the key is the English
// text itself, so a table without the key still shows the English text. Button texts are passed on
// unchanged (-1 standard text, null no button).
SInt16 DoWarningConfirmByID(CFStringRef inTable, CFStringRef inKey, SInt32 inErrorNumber, CFStringRef inDetailKey,
                            CFStringRef inFirst, CFStringRef inSecond, CFStringRef inThird);
SInt32 DoErrorByID(CFStringRef inTable, CFStringRef inKey, SInt32 inErrorNumber, CFStringRef inDetailKey,
                   CFStringRef inButton);
SInt32 DoErrorSheetByID(CFStringRef inTable, CFStringRef inKey, WindowRef inParent, CCommandHandler* inHandler,
                        ObeyCommandStruct* inCommand, SInt32 inErrorNumber, CFStringRef inDetailKey,
                        CFStringRef inButton);
SInt32 DoWarningSheetByID(CFStringRef inTable, CFStringRef inKey, CFStringRef inDetailKey, WindowRef inParent,
                          CCommandHandler* inHandler, ObeyCommandStruct* inOK, ObeyCommandStruct* inCancel,
                          ObeyCommandStruct* inOther, CFStringRef inFirst, CFStringRef inSecond,
                          CFStringRef inThird);

namespace tph {
// Where the debug trace of a development build goes: to the installed sink (tests install a recorder),
// else to stderr when TPH_DEBUG_TRACE is set in the environment. A release build traces nothing.
using ErrorDebugSink = std::function<void(CFStringRef text, SInt32 code)>;
ErrorDebugSink SetErrorDebugSink(ErrorDebugSink sink);  // returns the previous sink
}  // namespace tph
