/*
 * Turns an error given as Pascal text, as a code or as a string-list item into CFStrings for a
 * CXAlert. The calls by code and by list item first find the text, then leave the alert to DoError
 * or DoWarningConfirm, which convert the strings, catch failures and release what they created.
 * The trace functions meet in the CFStringRef overload of DoErrorDebug, which hands the note to
 * the sink held by sSink or prints it. That sink is the only state kept between calls; the text
 * table is constant.
 */
#include "Core/Errors/CAppError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Errors/CXAlert.h"
#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"

namespace {

using ErrorText = CAppError::CodeText;

// The fixed English texts of the Mac OS error codes the program reports by code.
constexpr ErrorText kErrorTexts[] = {
    {0, ""},
    {-33, "Error: Directory is full"},
    {-34, "Error: Disk is full"},
    {-35, "Error: no such volume"},
    {-36, "Error: I/O error (bummers)"},
    {-37, "Error: there may be no bad names in the final system!"},
    {-38, "Error: File not open"},
    {-39, "Error: End of file"},
    {-40, "Error: tried to position to before start of file (r/w)"},
    {-41, "Error: memory full (open) or file won't fit (load)"},
    {-42, "Error: too many files open"},
    {-43, "Error: File not found"},
    {-44, "Error: diskette is write protected."},
    {-45, "Error: file is locked"},
    {-46, "Error: volume is locked"},
    {-47, "Error: File is busy (delete)"},
    {-48, "Error: duplicate filename (rename)"},
    {-49, "Error: file already open with write permission"},
    {-50, "Error in user parameter list"},
    {-51, "Error: refnum error"},
    {-52, "Error: get file position error"},
    {-53, "Error: volume not on line error (was Ejected)"},
    {-54, "Error: permissions error (on file open)"},
    {-55, "Error: drive volume already on-line at MountVol"},
    {-57, "Error: not a mac diskette (sig bytes are wrong)"},
    {-58, "Error: volume in question belongs to an external fs"},
    {-59, "Error: file system internal error:during rename the old entry was deleted but could not be restored."},
    {-60, "Error: bad master directory block"},
    {-61, "Error: write permissions error"},
    {-108, "Sorry, memory is getting low. It is not possible to complete this operation."},
    {-120, "Error: Directory not found"},
    {-124, "Error: Server volume has been disconnected."},
    {-128, ""},
    {-5000, "Error: Insufficient access privileges for operation."},
    {-5001, "Error: Further information required to complete AFPLogin call."},
    {-5002, "Error: Unknown user authentication method specified."},
    {-5003, "Error: Unknown AFP protocol version number specified."},
    {-5004, "Error: Bitmap contained bits undefined for call."},
    {-5005, "Error: Move destination is offspring of source, or root was specified."},
    {-5006, "Error: Specified open/deny modes conflict with current open modes."},
    {-5007, "Error: Cannot delete non-empty directory."},
    {-5008, "Error: Insufficient free space on volume for operation."},
    {-5009, "Error: Read beyond logical end-of-file."},
    {-5010, "Error: Cannot delete an open file."},
    {-5011, "Error: Cannot create directory on specified volume."},
    {-5012, "Error: Unknown UserName/UserID or missing comment/APPL entry."},
    {-5013, "Error: Some or all of requested range is locked by another user."},
    {-5014, "Error: Unexpected error encountered during execution."},
    {-5015, "Error: Maximum lock limit reached."},
    {-5016, "Error: Server not responding."},
    {-5017, "Error: Specified destination file or directory already exists ."},
    {-5018, "Error: Specified file or directory does not exist ."},
    {-5019, "Error: A specified parameter was out of allowable range."},
    {-5020, "Error: Tried to unlock range that was not locked by user."},
    {-5021, "Error: Some or all of range already locked by same user."},
    {-5022, "Error: Session closed."},
    {-5023, "Error: No AFPLogin call has successfully been made for this session."},
    {-5024, "Error: Unsupported AFP call was made."},
    {-5025, "Error: File/Directory specified where Directory/File expected ."},
    {-5026, "Error: Maximum open file count reached."},
    {-5027, "Error: Server is shutting down ."},
    {-5028, "Error: AFPRename cannot rename volume."},
    {-5029, "Error: Unknown directory specified."},
    {-5030, "Error: Icon size specified different from existing icon size."},
    {-5031, "Error: Volume is Read-Only."},
    {-5032, "Error: Object is M/R/D/W inhibited."},
    {-5033, "Error: the folder being shared contains a shared folder."},
    {-5034, "Error: AFP Protocol Error."},
    {-5035, "Error: AFP Protocol Error."},
    {-5036, "Error: AFP Protocol Error."},
    {-5037, "Error: AFP Protocol Error."},
    {-5038, "Error: AFP Protocol Error."},
    {-5039, "Error: AFP Protocol Error."},
    {-5040, "Error: Someone tried to change their password to the same password on a mantadory password change."},
    {-5041, "Error: The password being set is too short: there is a minimum length that must be met or exceeded."},
    {-5042,
     "Error: The password being used is too old: this requires the user to change the password before log-in can "
     "continue."},
    {-5043,
     "Error: The folder being shared is inside a shared folder OR the folder contains a shared folder and is being "
     "moved into a shared folder."},
    {-5044,
     "Error: The folder being shared is inside the trash folder OR the shared folder is being moved into the trash "
     "folder."},
    {-5045, "Error: The password needs to be changed."},
    {-5046, "Error: Password does not conform to servers password policy."},
    {-5047,
     "Error: User has been authenticated but is already logged in from another machine (and that's not allowed on "
     "this server)."},
    {-5048, "Error: The server knows what you wanted to do, but won't let you do it just now."},
    {kResultRefused, "Unknown Internal Error"},
    {kResultErrorShown, ""},
};

constexpr SInt16 kGeneralErrorsList = 12000;
constexpr SInt16 kGeneralErrorItem = 1;
constexpr SInt16 kLowMemoryItem = 3;

void sSetPString(Str255 outText, const char* inText) {
  CStrUtilities::C2PStrCpy(inText, outText, 255);
}

// The message of a string-list item, else list 12000 item 1, else "Unknown Error".
void sGetListMessage(SInt32 inListID, SInt32 inIndex, Str255 outText) {
  // The length byte is cleared first, so a lookup that writes nothing counts as an empty message
  // and starts the fallbacks.
  outText[0] = 0;
  CResourceUtilities::GetStringByID(static_cast<SInt16>(inListID), static_cast<SInt16>(inIndex), outText);
  if (outText[0] == 0) CResourceUtilities::GetStringByID(kGeneralErrorsList, kGeneralErrorItem, outText);
  if (outText[0] == 0) sSetPString(outText, "Unknown Error");
}

// Creates a string for real button text only. Null and the standard-text marker pass through as
// pointer values, so the result must be given back through sReleaseButtonText, not straight to
// CFRelease. A null result for a non-null input means the conversion failed.
CFStringRef sCreateButtonText(ConstStr255Param inText) {
  // The cast works because both marker macros are the same pointer value, -1, and null stays null.
  if (inText == nullptr || inText == kStandardButtonText) return reinterpret_cast<CFStringRef>(inText);
  return CFStringCreateWithPascalString(kCFAllocatorDefault, inText, kCFStringEncodingMacRoman);
}

void sReleaseButtonText(CFStringRef inText) {
  if (inText != nullptr && inText != kStandardButtonCFText) CFRelease(inText);
}

// A function-local static is built on first use, so the sink is ready even when another file's
// static initializer traces something. The reference lets SetErrorDebugSink replace it in place.
tph::ErrorDebugSink& sSink() {
  static tph::ErrorDebugSink sink;
  return sink;
}

}  // namespace

std::span<const CAppError::CodeText> CAppError::GetCodeTexts() { return kErrorTexts; }

// Scans the table from the top and stops at the first match. The fallback text is written before
// the scan, so outText is filled either way: -43 gives "Error: File not found" and true, while
// -56, which has no entry, leaves "Unknown Error" and false.
Boolean CAppError::GetTextByCode(SInt32 inCode, Str255 outText) {
  sSetPString(outText, "Unknown Error");
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == inCode) {
      sSetPString(outText, entry.text);
      return true;
    }
  }
  return false;
}

// Shows a stop alert with one standard button and waits for it to close. Callers are not told when
// the alert could not be built or shown; with inFatal the program ends in that case too.
void CAppError::DoError(ConstStr255Param inMessage, SInt32 inCode, Boolean inFatal) {
  CFStringRef message = nullptr;
  CFMutableStringRef detail = nullptr;
  try {
    message = CFStringCreateWithPascalString(kCFAllocatorDefault, inMessage, kCFStringEncodingMacRoman);
    ThrowIfNil_(message);
    detail = CFStringCreateMutable(kCFAllocatorDefault, 0);
    ThrowIfNil_(detail);
    CFStringAppend(detail, CFSTR("[ Error ID ="));
    CFStringAppendFormat(detail, nullptr, CFSTR("%ld"), inCode);
    CFStringAppend(detail, CFSTR(" ]"));
    // The code is already in the detail text, so 0 is passed as the number; another value would
    // make CopyInformativeText append a second ID.
    CXAlert::DoError(message, detail, 0, kStandardButtonCFText);
  } catch (...) {
  }
  if (message) CFRelease(message);
  if (detail) CFRelease(detail);
  if (inFatal) ExitToShell();
}

// The result tells whether the code is known, not whether an alert was shown; false leaves the
// report to the caller.
Boolean CAppError::DoErrorByCode(SInt32 inCode, Boolean inFatal) {
  if (inCode == 0) return true;
  Str255 text;
  if (!GetTextByCode(inCode, text)) return false;
  // Entries with empty text, such as -128 and kResultErrorShown, count as handled and show
  // nothing. This return comes before DoError, so such a code does not end the program even with
  // inFatal true.
  if (text[0] == 0) return true;
  DoError(text, inCode, inFatal);
  return true;
}

void CAppError::DoErrorByID(SInt32 inListID, SInt32 inIndex, SInt32 inCode, Boolean inFatal) {
  Str255 text;
  sGetListMessage(inListID, inIndex, text);
  DoError(text, inCode, inFatal);
}

// The text comes from the string list, not from the table's -108 entry; memFullErr is only the
// number shown. If item 3 is missing, the general item 1 stands in.
void CAppError::DoMemError(Boolean inFatal) { DoErrorByID(kGeneralErrorsList, kLowMemoryItem, memFullErr, inFatal); }

// Inside the class this member hides the free functions of the same name, so the leading :: is
// needed to reach them; the CFStringRef argument then picks the trace hook. The Boolean is not
// used.
void CAppError::DoErrorDebug(ConstStr255Param inText, SInt32 inCode, Boolean) {
#ifndef NDEBUG
  CFStringRef text = inText ? CFStringCreateWithPascalString(kCFAllocatorDefault, inText, kCFStringEncodingMacRoman)
                            : nullptr;
  ::DoErrorDebug(text, inCode);
  if (text) CFRelease(text);
#else
  (void)inText;
  (void)inCode;
#endif
}

// Asks a question with up to three buttons and returns the one pressed. A failure on the way is
// answered as Cancel, so a caller that acts only on the first button does nothing the user did not
// confirm.
SInt16 CAppError::DoWarningConfirm(ConstStr255Param inMessage, SInt32 inCode, ConstStr255Param inFirst,
                                   ConstStr255Param inSecond, ConstStr255Param inThird) {
  SInt16 result = kAlertStdAlertCancelButton;
  CFStringRef message = nullptr;
  CFStringRef first = nullptr;
  CFStringRef second = nullptr;
  CFStringRef third = nullptr;
  try {
    message = CFStringCreateWithPascalString(kCFAllocatorDefault, inMessage, kCFStringEncodingMacRoman);
    ThrowIfNil_(message);
    // The first button always exists: a null text asks for the standard one.
    first = sCreateButtonText(inFirst ? inFirst : kStandardButtonText);
    ThrowIfNil_(first);
    second = sCreateButtonText(inSecond);
    // A null result is right when no second button was asked for; it is a failure only when a text
    // was given. Without this test the alert would silently lack a button.
    ThrowIfNot_(second != nullptr || inSecond == nullptr, err_NilPointer);
    third = sCreateButtonText(inThird);
    ThrowIfNot_(third != nullptr || inThird == nullptr, err_NilPointer);
    // Here the code goes in as the number and the detail is null, so CopyInformativeText builds
    // the ID line, or no informative text at all when the code is 0.
    result = CXAlert::DoWarning(message, nullptr, inCode, first, second, third);
  } catch (...) {
    result = kAlertStdAlertCancelButton;
  }
  if (message) CFRelease(message);
  sReleaseButtonText(first);
  sReleaseButtonText(second);
  sReleaseButtonText(third);
  return result;
}

SInt16 CAppError::DoWarningConfirmByID(SInt32 inListID, SInt32 inIndex, SInt32 inCode, ConstStr255Param inFirst,
                                       ConstStr255Param inSecond, ConstStr255Param inThird) {
  Str255 text;
  sGetListMessage(inListID, inIndex, text);
  return DoWarningConfirm(text, inCode, inFirst, inSecond, inThird);
}

void DoError(ConstStr255Param inMessage, SInt32 inCode, Boolean inFatal) {
  CAppError::DoError(inMessage, inCode, inFatal);
}

Boolean DoErrorByCode(SInt32 inCode, Boolean inFatal) { return CAppError::DoErrorByCode(inCode, inFatal); }

void DoErrorByID(SInt32 inListID, SInt32 inIndex, SInt32 inCode, Boolean inFatal) {
  CAppError::DoErrorByID(inListID, inIndex, inCode, inFatal);
}

void DoMemError(Boolean inFatal) { CAppError::DoMemError(inFatal); }

void DoErrorDebug(ConstStr255Param inText, SInt32 inCode, Boolean inFlag) {
  CAppError::DoErrorDebug(inText, inCode, inFlag);
}

void DoErrorDebug(const char* inText, SInt32 inCode) {
#ifndef NDEBUG
  CFStringRef text = inText ? CFStringCreateWithCString(kCFAllocatorDefault, inText, kCFStringEncodingMacRoman)
                            : nullptr;
  // The CFStringRef type picks the overload below, so this is not a recursive call.
  DoErrorDebug(text, inCode);
  if (text) CFRelease(text);
#else
  (void)inText;
  (void)inCode;
#endif
}

// An installed sink takes the note and nothing is printed. The string is only lent: the callers
// above release it after this returns, so a sink that keeps it must retain it. The text may be
// null.
SInt32 DoErrorDebug(CFStringRef inText, SInt32 inCode) {
#ifndef NDEBUG
  if (sSink()) {
    sSink()(inText, inCode);
  } else if (std::getenv("TPH_DEBUG_TRACE") != nullptr) {
    // Starts empty so that null text still prints, as " (-43)" for code -43.
    char buffer[1024] = "";
    if (inText) CFStringGetCString(inText, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    std::fprintf(stderr, "%s (%d)\n", buffer, static_cast<int>(inCode));
  }
#else
  (void)inText;
  (void)inCode;
#endif
  return 0;
}

namespace tph {
// Returns the replaced sink so that the caller can put it back later. Installing an empty sink
// leaves the choice to TPH_DEBUG_TRACE again.
ErrorDebugSink SetErrorDebugSink(ErrorDebugSink sink) { return std::exchange(sSink(), std::move(sink)); }
}  // namespace tph
