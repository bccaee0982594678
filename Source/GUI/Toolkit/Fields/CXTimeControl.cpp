#include "GUI/Toolkit/Fields/CXTimeControl.h"

#include <algorithm>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CXString.h"
#include "Core/Utilities/CMacKeyboardUtilities.h"
#include "CoreFoundation/CFString.h"

namespace {
enum { kHours, kMinutes, kSeconds, kMilliseconds };
constexpr SInt32 kLimits[4] = {24, 59, 59, 999};
constexpr SInt32 kFactors[4] = {3600000, 60000, 1000, 1};
}  // namespace

CXTimeControl::CXTimeControl(ControlRef inHours, ControlRef inMinutes, ControlRef inSeconds,
                             ControlRef inMilliseconds)
    : mFields{inHours, inMinutes, inSeconds, inMilliseconds} {
  CXTimeControl* self = this;
  for (ControlRef field : mFields) {
    if (field == nullptr) continue;
    CFRetain(field);
    ControlKeyFilterUPP filter = KeyFilter;
    ControlEditTextValidationUPP validation = ControlTextValidation;
    OSStatus err = SetControlData(field, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof(filter), &filter);
    if (err == noErr) {
      err = SetControlData(field, kControlEntireControl, kControlEditTextValidationProcTag, sizeof(validation),
                           &validation);
    }
    if (err == noErr) err = SetControlProperty(field, kCXTimeControlCreator, kCXTimeControlTag, sizeof(self), &self);
    if (err != noErr) DoErrorDebug("CXTimeControl::CXTimeControl", err);
  }
}

CXTimeControl::~CXTimeControl() {
  for (ControlRef field : mFields) {
    if (field == nullptr) continue;
    // The fields may outlive this object: they must not lead to it any more.
    if (FromField(field) == this) RemoveControlProperty(field, kCXTimeControlCreator, kCXTimeControlTag);
    CFRelease(field);
  }
}

CXTimeControl* CXTimeControl::FromField(ControlRef inField) {
  CXTimeControl* control = nullptr;
  if (inField == nullptr || GetControlProperty(inField, kCXTimeControlCreator, kCXTimeControlTag, sizeof(control),
                                               nullptr, &control) != noErr) {
    return nullptr;
  }
  return control;
}

void CXTimeControl::Enable() {
  for (ControlRef field : mFields) {
    if (field != nullptr) EnableControl(field);
  }
}

void CXTimeControl::Disable() {
  for (ControlRef field : mFields) {
    if (field != nullptr) DisableControl(field);
  }
}

SInt32 CXTimeControl::GetValue() const {
  const_cast<CXTimeControl*>(this)->SyncValueToDisplay();
  return mValue;
}

void CXTimeControl::SetValue(SInt32 inValue) {
  mValue = inValue > mMaximum ? mMaximum : (inValue < mMinimum ? mMinimum : inValue);
  SyncDisplayToValue();
}

void CXTimeControl::SetMinValue(SInt32 inValue) {
  if (inValue >= 0 && inValue <= mMaximum) mMinimum = inValue;
}

void CXTimeControl::SetMaxValue(SInt32 inValue) {
  if (inValue >= 0 && inValue >= mMinimum) mMaximum = inValue;
}

CFStringRef CXTimeControl::GetDescriptor() const {
  CXString text;
  text.AssignTime(GetValue());
  return CFStringCreateCopy(kCFAllocatorDefault, text.GetStringRef());
}

OSStatus CXTimeControl::SetTimeDescriptor(CFStringRef) { return kResultNotImplemented; }

OSStatus CXTimeControl::SyncDisplayToValue() {
  const SInt32 parts[4] = {mValue / 3600000, (mValue / 60000) % 60, (mValue / 1000) % 60, mValue % 1000};
  for (int i = kHours; i <= kMilliseconds; ++i) {
    if (mFields[i] == nullptr) continue;
    CXString text;
    text.Assign(parts[i], i == kMilliseconds ? 3 : 2);
    if (const OSStatus err = HIViewSetText(mFields[i], text.GetStringRef()); err != noErr) {
      DoErrorDebug("CXTimeControl::SyncDisplayToValue", err);
      return err;
    }
  }
  return noErr;
}

OSStatus CXTimeControl::SyncValueToDisplay() {
  SInt32 value = 0;
  for (int i = kHours; i <= kMilliseconds; ++i) {
    SInt32 part = 0;
    if (mFields[i] != nullptr) {
      if (CFStringRef text = HIViewCopyText(mFields[i])) {
        part = CFStringGetIntValue(text);
        CFRelease(text);
      }
    }
    value += std::clamp(part, SInt32{0}, kLimits[i]) * kFactors[i];
  }
  SetValue(value);
  return noErr;
}

SInt32 CXTimeControl::WidthOf(ControlRef inField) const {
  for (int i = kHours; i <= kMilliseconds; ++i) {
    if (mFields[i] == inField) return i == kMilliseconds ? 3 : 2;
  }
  return 0;
}

ControlKeyFilterResult CXTimeControl::DoKeyFilter(ControlRef inField, SInt16*, SInt16* ioCharCode, EventModifiers*) {
  if (inField == nullptr || ioCharCode == nullptr) return kControlKeyFilterBlockKey;
  const SInt32 width = WidthOf(inField);
  if (width == 0) return kControlKeyFilterBlockKey;
  ControlEditTextSelectionRec selection{0, 0};
  GetControlData(inField, kControlEntireControl, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
  if (selection.selStart < selection.selEnd) return kControlKeyFilterPassKey;
  CFStringRef text = HIViewCopyText(inField);
  const CFIndex length = text != nullptr ? CFStringGetLength(text) : 0;
  ControlKeyFilterResult result = kControlKeyFilterBlockKey;
  if (length < width) {
    result = kControlKeyFilterPassKey;
  } else if (length == width && selection.selStart == length && CFStringGetCharacterAtIndex(text, 0) == '0') {
    // A full field of a normalised value: the digit shifts in at the end.
    CFMutableStringRef shifted = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, text);
    CFStringDelete(shifted, CFRangeMake(0, 1));
    const UniChar digit = static_cast<UniChar>(*ioCharCode);
    CFStringAppendCharacters(shifted, &digit, 1);
    HIViewSetText(inField, shifted);
    CFRelease(shifted);
    SyncValueToDisplay();
  }
  if (text != nullptr) CFRelease(text);
  return result;
}

void CXTimeControl::DoControlTextValidation(ControlRef) { SyncValueToDisplay(); }

ControlKeyFilterResult CXTimeControl::KeyFilter(ControlRef inField, SInt16* ioKeyCode, SInt16* ioCharCode,
                                                EventModifiers* ioModifiers) {
  if (ioCharCode == nullptr || *ioCharCode == 0) return kControlKeyFilterBlockKey;
  const UInt16 character = static_cast<UInt16>(*ioCharCode & 0xFF);
  if (CMacKeyboardUtilities::IsNumberChar(character)) {
    CXTimeControl* control = FromField(inField);
    return control != nullptr ? control->DoKeyFilter(inField, ioKeyCode, ioCharCode, ioModifiers)
                              : ControlKeyFilterResult{kControlKeyFilterBlockKey};
  }
  const UInt16 keyCode = ioKeyCode != nullptr ? static_cast<UInt16>(*ioKeyCode & 0xFF) : 0;
  const UInt16 key = static_cast<UInt16>(character | (keyCode << 8));
  if (CMacKeyboardUtilities::IsNavigationKey(key) || CMacKeyboardUtilities::IsActionKey(key) ||
      CMacKeyboardUtilities::IsExtraEditKey(key)) {
    return kControlKeyFilterPassKey;
  }
  return kControlKeyFilterBlockKey;
}

void CXTimeControl::ControlTextValidation(ControlRef inField) {
  if (CXTimeControl* control = FromField(inField)) control->DoControlTextValidation(inField);
}
