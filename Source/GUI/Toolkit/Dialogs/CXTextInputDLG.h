// Small application-modal dialogs asking for a line of text, an integer, a floating-point number or a
// time in milliseconds at a global point (the windows of the nib "TextInputDLGs"). ExecuteDialog makes
// the dialog, runs it and deletes it: 1 when the user confirmed (the caller's value replaced), 0 when
// cancelled (Esc, Cancel, the close command or the close box; the caller's value untouched). A window
// that cannot be made is "nilP" (an LException) to the caller, and no window is left.
//
// Keys in the text field: Return confirms, Esc cancels; the integer dialog lets digits, '+' and '-', the
// navigation keys, backspace and forward delete through (enter confirms, clear cancels); the floating
// dialog '.' as well; the text dialog every other key.
#pragma once

#include <memory>

#include "CoreFoundation/CFString.h"
#include "Toolbox/CGGeometry.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Fields/CXTimeControl.h"

enum : OSType { kCXTextInputSignature = 'txtI' };
enum : SInt32 { kCXTextInputFieldID = 2000, kCXTimeInputHoursID = 1003, kCXTimeInputMinutesID = 1005,
                kCXTimeInputSecondsID = 1007, kCXTimeInputMillisecondsID = 1009 };

class CXTextInputDLG : public CXDialog {
public:
  explicit CXTextInputDLG(CFStringRef inWindowName, CFStringRef inNibName = CFSTR("TextInputDLGs"));
  ~CXTextInputDLG() override;

  // The text in and out; the width leaves the dialog's size as the nib gives it.
  static UInt8 ExecuteDialog(CFMutableStringRef ioText, CGPoint inWhere, float inWidth);
  // Runs a made dialog (null: "nilP") and deletes it.
  static UInt8 ExecuteDialog(CXTextInputDLG* inDialog, CFMutableStringRef ioText, CGPoint inWhere, float inWidth);

  // The field's text replaces the string's contents (a field that cannot be read throws).
  virtual OSStatus GetText(CFMutableStringRef outText);
  // The field shows the text and takes the keyboard focus.
  virtual OSStatus Initialize(CFStringRef inText);
  // True: the key reaches the field.
  virtual Boolean KeyFilter(ControlRef inField, SInt16 inKeyCode, SInt16 inCharCode, EventModifiers inModifiers);

  OSStatus FinishCreate() override;
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  void Close() override;
  ControlRef GetTextField() const { return mTextField; }

  // The text field's key filter.
  static ControlKeyFilterResult MyEditKeyFilter(ControlRef inField, SInt16* ioKeyCode, SInt16* ioCharCode,
                                                EventModifiers* ioModifiers);

protected:
  // Shows the dialog with its content's top-left at the point (inside the screen's available area), runs
  // its modal loop and hides it.
  void Run(CGPoint inWhere);
  void SendCommand(UInt32 inCommandID);
  // The numeric dialogs' keys (with '.' when decimals are allowed); enter and return confirm, clear
  // cancels.
  Boolean FilterNumericKey(SInt16 inKeyCode, SInt16 inCharCode, Boolean inDecimals);

  ControlRef mTextField = nullptr;
};

class CXIntegerNumericalTextInputDLG : public CXTextInputDLG {
public:
  using CXTextInputDLG::CXTextInputDLG;
  static UInt8 ExecuteDialog(SInt32& ioValue, CGPoint inWhere);
  Boolean KeyFilter(ControlRef inField, SInt16 inKeyCode, SInt16 inCharCode, EventModifiers inModifiers) override;
};

class CXFloatingNumericalTextInputDLG : public CXTextInputDLG {
public:
  using CXTextInputDLG::CXTextInputDLG;
  // A confirmed text that does not begin with a number (letters, "nan", nothing) is refused: answered as
  // cancelled (0), the value as it was, so that a level field sends nothing for it.
  static UInt8 ExecuteDialog(double& ioValue, CGPoint inWhere);
  Boolean KeyFilter(ControlRef inField, SInt16 inKeyCode, SInt16 inCharCode, EventModifiers inModifiers) override;
};

class CXTimeTextInputDLG : public CXTextInputDLG {
public:
  using CXTextInputDLG::CXTextInputDLG;
  static UInt8 ExecuteDialog(SInt32& ioValue, CGPoint inWhere);

  OSStatus FinishCreate() override;
  virtual SInt32 GetValue() const;  // 0 without a time control
  virtual OSStatus Initialize(SInt32 inValue);
  using CXTextInputDLG::Initialize;
  CXTimeControl* GetTimeControl() const { return mTimeControl.get(); }

private:
  std::unique_ptr<CXTimeControl> mTimeControl;
};
