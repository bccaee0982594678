// Four edit texts of a nib (hours, minutes, seconds, milliseconds; any may be null) made one time value in
// milliseconds with a range. Only digits and the navigation, action and editing keys reach the fields;
// every change of a field's text re-reads and normalises all four (hours 0..24, minutes and seconds
// 0..59, milliseconds 0..999, then the range) and writes them back.
//
// Typing: a digit passes into a field shorter than its width (2, milliseconds 3) or over a selection; at
// the end of a full field whose text starts with "0" it shifts in ("01" then "2" gives "12"), so that
// two-digit values can be typed over the normalised text; a full field such as "12" blocks it.
#pragma once

#include "GUI/Toolkit/Controls/CXControlWrapper.h"

// The fields' property (creator, tag) holding the time control (a pointer).
enum : OSType { kCXTimeControlCreator = 'Tph+', kCXTimeControlTag = 'ctrT' };

class CXTimeControl : public CXControlWrapper {
public:
  CXTimeControl(ControlRef inHours, ControlRef inMinutes, ControlRef inSeconds, ControlRef inMilliseconds);
  ~CXTimeControl() override;

  void Enable() override;
  void Disable() override;
  // The value as the fields show it (they are read first).
  SInt32 GetValue() const override;
  // Limited to the range, stored, and written to the fields.
  void SetValue(SInt32 inValue) override;
  SInt32 GetMinValue() const override { return mMinimum; }
  SInt32 GetMaxValue() const override { return mMaximum; }
  // Accepted only when 0 <= minimum <= maximum; the value is limited again by the next SetValue.
  void SetMinValue(SInt32 inValue) override;
  // Accepted only when 0 <= minimum <= maximum.
  void SetMaxValue(SInt32 inValue) override;
  // "hh:mm:ss:mmm" of the value; the caller releases it.
  CFStringRef GetDescriptor() const override;
  using CXControlWrapper::GetDescriptor;
  // Refused: 2394.
  virtual OSStatus SetTimeDescriptor(CFStringRef inText);
  void SetDescriptor(CFStringRef inText) override { SetTimeDescriptor(inText); }
  using CXControlWrapper::SetDescriptor;

  // 0 or the status of the first field that could not be written.
  virtual OSStatus SyncDisplayToValue();
  virtual OSStatus SyncValueToDisplay();
  virtual ControlKeyFilterResult DoKeyFilter(ControlRef inField, SInt16* ioKeyCode, SInt16* ioCharCode,
                                             EventModifiers* ioModifiers);
  virtual void DoControlTextValidation(ControlRef inField);

  // The fields' key filter and validation procedure: they find the time control through the field's
  // property (without it digits are blocked and nothing is validated).
  static ControlKeyFilterResult KeyFilter(ControlRef inField, SInt16* ioKeyCode, SInt16* ioCharCode,
                                          EventModifiers* ioModifiers);
  static void ControlTextValidation(ControlRef inField);
  static CXTimeControl* FromField(ControlRef inField);

private:
  SInt32 WidthOf(ControlRef inField) const;

  SInt32 mValue = 0;
  SInt32 mMaximum = 2147483647;
  SInt32 mMinimum = 0;
  ControlRef mFields[4] = {};  // hours, minutes, seconds, milliseconds; retained
};
