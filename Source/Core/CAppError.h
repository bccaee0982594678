// Error reporting: alerts by message, by Mac OS error code and by string-list item, and the debug trace
// that receives the program's internal failure notes.
#pragma once

#include <functional>

#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"

class CAppError {
public:
  CAppError() = delete;

  // Copies the fixed English text of a Mac OS error code into text ("Unknown Error" when the code has
  // no entry); true when the code has an entry (possibly empty).
  static Boolean GetTextByCode(SInt32 inCode, Str255 outText);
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

namespace tph {
// Where the debug trace goes. Tests install a recorder; with no sink, a debug build writes the trace to
// stderr when TPH_DEBUG_TRACE is set in the environment and a release build does nothing.
using ErrorDebugSink = std::function<void(CFStringRef text, SInt32 code)>;
ErrorDebugSink SetErrorDebugSink(ErrorDebugSink sink);  // returns the previous sink
}  // namespace tph
