/*
 * Runs small modal dialogs that edit a text, a number or a time and write the caller's value back
 * only on confirmation. The steps are fixed: make the dialog, fill it with Initialize, block in
 * Run, then read the result. The number dialogs convert their value to text, go through the text
 * dialog and convert back. Keys typed in the text field pass through MyEditKeyFilter, which turns
 * Return and Escape into window commands and leaves the others to the virtual KeyFilter.
 */
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CMacKeyboardUtilities.h"

namespace {

constexpr UInt16 kEnterChar = 3;
constexpr UInt16 kBackspaceChar = 8;
constexpr UInt16 kReturnChar = 13;
constexpr UInt16 kEscapeChar = 27;
constexpr UInt16 kForwardDeleteChar = 127;

// A made dialog whose window could not be made is "nilP"; the object goes (and its window with it).
template <class TDialog>
std::unique_ptr<TDialog> MakeDialog(CFStringRef inWindowName) {
  auto dialog = std::make_unique<TDialog>(inWindowName);
  ThrowIfNil_(dialog->GetWindowRef());
  return dialog;
}

}  // namespace

CXTextInputDLG::CXTextInputDLG(CFStringRef inWindowName, CFStringRef inNibName) : CXDialog(inWindowName, inNibName) {}

CXTextInputDLG::~CXTextInputDLG() {
  if (mTextField != nullptr) {
    // The filter is taken off before the base destructors run, so a late key cannot call into a
    // dialog that is partly destroyed.
    ControlKeyFilterUPP none = nullptr;
    SetControlData(mTextField, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof(none), &none);
  }
}

OSStatus CXTextInputDLG::FinishCreate() {
  CXDialog::FinishCreate();
  // Initialize calls this method too, so it must stand being repeated. A field already found has
  // its filter in place.
  if (mTextField != nullptr) return noErr;
  mTextField = FindControlByID(kCXTextInputSignature, kCXTextInputFieldID);
  if (mTextField != nullptr) {
    ControlKeyFilterUPP filter = MyEditKeyFilter;
    SetControlData(mTextField, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof(filter), &filter);
  }
  return noErr;
}

OSStatus CXTextInputDLG::Initialize(CFStringRef inText) {
  FinishCreate();
  if (mTextField != nullptr && inText != nullptr) {
    // The tag expects the address of the string reference, so the size is that of the pointer, not
    // of the text.
    ThrowIfOSStatus_(
        SetControlData(mTextField, kControlEntireControl, kControlEditTextCFStringTag, sizeof(inText), &inText));
    // The field takes the focus (a part code of 0 would take it away).
    SetKeyboardFocus(GetWindowRef(), mTextField, kControlEditTextPart);
    HiliteControl(mTextField, kControlNoPart);
  }
  return noErr;
}

OSStatus CXTextInputDLG::GetText(CFMutableStringRef outText) {
  if (mTextField == nullptr || outText == nullptr) return noErr;
  CFStringRef text = nullptr;
  ThrowIfOSStatus_(
      GetControlData(mTextField, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text, nullptr));
  CFStringReplaceAll(outText, text != nullptr ? text : CFSTR(""));
  // The field hands over a reference that the caller owns, so it is released once its characters
  // are copied.
  if (text != nullptr) CFRelease(text);
  return noErr;
}

Boolean CXTextInputDLG::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID == kHICommandClose) {
    EndModal(0);
    return true;
  }
  return CXDialog::HandleCommand(inCommand);
}

// Ends the loop instead of destroying the window, because ExecuteDialog still owns the dialog and
// reads its result and text after Run returns.
void CXTextInputDLG::Close() { EndModal(0); }

Boolean CXTextInputDLG::KeyFilter(ControlRef, SInt16, SInt16, EventModifiers) { return true; }

void CXTextInputDLG::SendCommand(UInt32 inCommandID) {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event) != noErr) return;
  HICommandExtended command{};
  command.commandID = inCommandID;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  // Return and Escape are sent as command events instead of calling EndModal here, so the window's
  // command handling sees them like any other OK or Cancel.
  SendEventToEventTarget(event, GetWindowEventTarget(GetWindowRef()));
  ReleaseEvent(event);
}

ControlKeyFilterResult CXTextInputDLG::MyEditKeyFilter(ControlRef inField, SInt16* ioKeyCode, SInt16* ioCharCode,
                                                       EventModifiers* ioModifiers) {
  if (inField == nullptr || ioKeyCode == nullptr || ioCharCode == nullptr || ioModifiers == nullptr) {
    return kControlKeyFilterBlockKey;
  }
  // The callback is static and gets no dialog pointer, so the dialog is found through the window
  // that owns the field. A window of another class blocks the key.
  auto* dialog = dynamic_cast<CXTextInputDLG*>(CXWindow::GetCXWindowFromWindowRef(GetControlOwner(inField)));
  if (dialog == nullptr) return kControlKeyFilterBlockKey;
  const UInt16 character = static_cast<UInt16>(*ioCharCode & 0xFF);
  if (character == kReturnChar) {
    dialog->SendCommand(kHICommandOK);
    return kControlKeyFilterBlockKey;
  }
  // The key code goes in with the character because the keypad's Clear key also sends 27.
  if (CMacKeyboardUtilities::IsEscapeKey(character, static_cast<UInt16>(*ioKeyCode))) {
    dialog->SendCommand(kHICommandCancel);
    return kControlKeyFilterBlockKey;
  }
  return dialog->KeyFilter(inField, *ioKeyCode, *ioCharCode, *ioModifiers) ? kControlKeyFilterPassKey
                                                                           : kControlKeyFilterBlockKey;
}

Boolean CXTextInputDLG::FilterNumericKey(SInt16 inKeyCode, SInt16 inCharCode, Boolean inDecimals) {
  const UInt16 character = static_cast<UInt16>(inCharCode & 0xFF);
  // Packs the character into the low byte and the key code into the high one: key code 0x7B with
  // character 0x1C becomes 0x7B1C.
  const UInt16 key = static_cast<UInt16>(character | ((inKeyCode & 0xFF) << 8));
  // Each key is judged alone, without regard to its place in the text, so an entry such as 1-2 can
  // still be typed.
  if (CMacKeyboardUtilities::IsNumberChar(character) || CMacKeyboardUtilities::IsSignChar(character) ||
      (inDecimals && CMacKeyboardUtilities::IsDecimalSeparatorChar(character)) ||
      CMacKeyboardUtilities::IsNavigationKey(key) || character == kForwardDeleteChar || character == kBackspaceChar) {
    return true;
  }
  // MyEditKeyFilter takes Return before KeyFilter is called, so from there only Enter arrives here
  // to confirm. Both branches end the loop and still block the key, so it does not enter the
  // field.
  if (character == kEnterChar || character == kReturnChar) {
    EndModal(1);
  } else if (character == kEscapeChar) {
    EndModal(0);
  }
  return false;
}

Boolean CXIntegerNumericalTextInputDLG::KeyFilter(ControlRef, SInt16 inKeyCode, SInt16 inCharCode, EventModifiers) {
  return FilterNumericKey(inKeyCode, inCharCode, false);
}

Boolean CXFloatingNumericalTextInputDLG::KeyFilter(ControlRef, SInt16 inKeyCode, SInt16 inCharCode, EventModifiers) {
  return FilterNumericKey(inKeyCode, inCharCode, true);
}

void CXTextInputDLG::Run(CGPoint inWhere) {
  WindowRef window = GetWindowRef();
  auto h = static_cast<SInt16>(std::trunc(inWhere.x));
  auto v = static_cast<SInt16>(std::trunc(inWhere.y));
  // Inside the screen's available area: a point near its edge would leave the dialog partly off it.
  Rect content{};
  Rect structure{};
  Rect available{};
  // If any of these calls fails, the requested point is used as it is.
  if (GetWindowBounds(window, kWindowContentRgn, &content) == noErr &&
      GetWindowBounds(window, kWindowStructureRgn, &structure) == noErr &&
      GetAvailableWindowPositioningBounds(GetMainDevice(), &available) == noErr) {
    // The four margins say how far the window frame reaches beyond the content's top left corner,
    // which is the point MoveWindow places.
    const SInt16 left = static_cast<SInt16>(content.left - structure.left);
    const SInt16 top = static_cast<SInt16>(content.top - structure.top);
    const SInt16 right = static_cast<SInt16>(structure.right - content.left);
    const SInt16 bottom = static_cast<SInt16>(structure.bottom - content.top);
    // With margins of 5 on the left and 305 on the right in an area from 0 to 1000, a request for
    // 900 becomes 695, so the frame ends at 1000, and -20 becomes 5. The lower limit is applied
    // last, so a dialog too large for the area keeps its left and top edges visible.
    h = std::max<SInt16>(std::min<SInt16>(h, static_cast<SInt16>(available.right - right)),
                         static_cast<SInt16>(available.left + left));
    v = std::max<SInt16>(std::min<SInt16>(v, static_cast<SInt16>(available.bottom - bottom)),
                         static_cast<SInt16>(available.top + top));
  }
  MoveWindow(window, h, v, true);
  Show();
  // Blocks until EndModal quits the loop, so GetResult tells the user's choice only after this.
  RunAppModalLoopForWindow(window);
  Hide();
}

UInt8 CXTextInputDLG::ExecuteDialog(CFMutableStringRef ioText, CGPoint inWhere, float inWidth) {
  std::unique_ptr<CXTextInputDLG> dialog = MakeDialog<CXTextInputDLG>(CFSTR("CXTextInputDLG"));
  return ExecuteDialog(dialog.release(), ioText, inWhere, inWidth);
}

UInt8 CXTextInputDLG::ExecuteDialog(CXTextInputDLG* inDialog, CFMutableStringRef ioText, CGPoint inWhere, float) {
  ThrowIfNil_(inDialog);
  // Takes ownership of the dialog at once, so it is deleted on every way out, including a throw.
  // Callers must pass a pointer they have released.
  std::unique_ptr<CXTextInputDLG> dialog(inDialog);
  dialog->Initialize(ioText);
  dialog->Run(inWhere);
  const UInt8 result = dialog->GetResult();
  // Read only on 1, so a cancelled dialog leaves the caller's text as it was.
  if (result == 1) dialog->GetText(ioText);
  return result;
}

namespace {

// A text that begins with a number (after spaces, a sign, then a digit or a full stop and a digit).
bool BeginsWithNumber(CFStringRef inText) {
  const CFIndex length = CFStringGetLength(inText);
  CFIndex i = 0;
  // An index past the end reads as 0, which matches none of the tests below, so the scan stops by
  // itself. A text of "  -.5" passes, while an empty text, "-" and ".x" fail.
  const auto at = [&](CFIndex k) { return k < length ? CFStringGetCharacterAtIndex(inText, k) : UniChar(0); };
  while (at(i) == ' ' || at(i) == '\t') ++i;
  if (at(i) == '+' || at(i) == '-') ++i;
  if (at(i) == '.') ++i;
  return at(i) >= '0' && at(i) <= '9';
}

// A number shown as text (null: "nilP"), edited in the dialog and read back when confirmed. With a check, a
// confirmed text that fails it is answered as cancelled and the value stays.
template <class TDialog, class TValue>
UInt8 ExecuteNumberDialog(TValue& ioValue, CGPoint inWhere, CFMutableStringRef (*inToText)(TValue),
                          TValue (*inFromText)(CFStringRef), bool (*inCheck)(CFStringRef) = nullptr) {
  CFMutableStringRef text = inToText(ioValue);
  ThrowIfNil_(text);
  UInt8 result = 0;
  try {
    result = CXTextInputDLG::ExecuteDialog(MakeDialog<TDialog>(CFSTR("CXIntegerNumericalTextInputDLG")).release(),
                                           text, inWhere, -1);
  } catch (...) {
    // The string has no owning object, so it is released by hand here as well as at the normal
    // end.
    CFRelease(text);
    throw;
  }
  // Checked before the conversion: a floating-point field confirmed while empty answers 0 and
  // keeps the old value.
  if (result == 1 && inCheck != nullptr && !inCheck(text)) result = 0;
  if (result == 1) ioValue = inFromText(text);
  CFRelease(text);
  return result;
}

}  // namespace

UInt8 CXIntegerNumericalTextInputDLG::ExecuteDialog(SInt32& ioValue, CGPoint inWhere) {
  return ExecuteNumberDialog<CXIntegerNumericalTextInputDLG>(ioValue, inWhere, &CStrUtilities::Num2String,
                                                             &CStrUtilities::String2Num);
}

UInt8 CXFloatingNumericalTextInputDLG::ExecuteDialog(double& ioValue, CGPoint inWhere) {
  return ExecuteNumberDialog<CXFloatingNumericalTextInputDLG>(ioValue, inWhere, &CStrUtilities::Double2String,
                                                              &CStrUtilities::String2Double, &BeginsWithNumber);
}

// --- The time dialog ---

OSStatus CXTimeTextInputDLG::FinishCreate() {
  CXTextInputDLG::FinishCreate();
  // Kept from the first call, since Initialize runs this method again and the time control should
  // be built only once.
  if (mTimeControl != nullptr) return noErr;
  mTimeControl = std::make_unique<CXTimeControl>(
      FindControlByID(kCXTextInputSignature, kCXTimeInputHoursID),
      FindControlByID(kCXTextInputSignature, kCXTimeInputMinutesID),
      FindControlByID(kCXTextInputSignature, kCXTimeInputSecondsID),
      FindControlByID(kCXTextInputSignature, kCXTimeInputMillisecondsID));
  return noErr;
}

OSStatus CXTimeTextInputDLG::Initialize(SInt32 inValue) {
  FinishCreate();
  mTimeControl->SetValue(inValue);
  // A time dialog without the plain text field puts the focus in the hours field, so typing can
  // start there.
  if (mTextField == nullptr) {
    if (ControlRef hours = FindControlByID(kCXTextInputSignature, kCXTimeInputHoursID)) {
      SetKeyboardFocus(GetWindowRef(), hours, kControlEditTextPart);
    }
  }
  return noErr;
}

SInt32 CXTimeTextInputDLG::GetValue() const { return mTimeControl != nullptr ? mTimeControl->GetValue() : 0; }

UInt8 CXTimeTextInputDLG::ExecuteDialog(SInt32& ioValue, CGPoint inWhere) {
  std::unique_ptr<CXTimeTextInputDLG> dialog = MakeDialog<CXTimeTextInputDLG>(CFSTR("CXTimeTextInputDLG"));
  dialog->Initialize(ioValue);
  dialog->Run(inWhere);
  const UInt8 result = dialog->GetResult();
  // Read while the dialog still exists, because the value comes from controls in its window.
  if (result == 1) ioValue = dialog->GetValue();
  return result;
}
