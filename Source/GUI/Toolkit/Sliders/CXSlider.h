// The slider logic every slider shares: a normalised value held within 0 .. 1, shown as a parameter value
// through the value table (a table of doubles or a straight line between a minimum and a maximum), an
// optional numeric value field (integer or floating) in which the user may also type, and an optional
// static-text label.
//
// A slider never moves itself when the user drags it: it broadcasts the value it asks for (a
// SliderValueMsg) and its receiver sets the value back with SetSliderNormValue or SetSliderTableValue, so
// that what the user sees is what the model holds.
#pragma once

#include <functional>
#include <memory>

#include "Core/Display/CTableValueUser.h"
#include "Core/Objects/CReceiver.h"
#include "Toolbox/Controls.h"

class CXEditNumCntrl;
class CXStaticTextWrapper;

// The parameter of every value message a slider broadcasts.
struct SliderValueMsg {
  double mNormValue;   // 0 .. 1
  double mTableValue;  // the normalised value through the value table
  UInt32 mStep;        // counted from 1 on a stepped slider; 0 on a continuous one
};

// How the value field shows the value.
enum : SInt32 { kCXSliderDisplayInteger = 0, kCXSliderDisplayFloat = 1, kCXSliderDisplayText = 2 };

// The message the value field sends to its slider when the user typed or dragged a value in it.
enum : SInt32 { kCXSliderFieldValueMessage = 4220 };

// The sliders' own codes: a step asked of a continuous slider, decimals asked of a field that is not a
// floating one.
enum : SInt32 { kCXSliderNoStepsErr = -3026, kCXSliderNotFloatFieldErr = -3028 };

class CXSlider : public CTableValueUser, public CReceiver {
public:
  CXSlider();
  // Releases the value field and deletes the label.
  ~CXSlider() override;
  CXSlider(const CXSlider&) = delete;
  CXSlider& operator=(const CXSlider&) = delete;

  // The mapping changed: the field's range and value follow.
  void SetTableMinValue(double inValue) override;
  void SetTableMaxValue(double inValue) override;
  SInt16 SetTableSelf() override;

  virtual void SetValueMessage(SInt32 inMessage) = 0;
  virtual void AddListener(CReceiver* inReceiver) = 0;

  // Attaches the field (null: none) with its display mode: the present one released, the new one retained,
  // shown, given the message 4220 and heard. 0.
  virtual SInt32 SetValueDisplay(SInt32 inMode, CXEditNumCntrl* inField);
  virtual double GetSliderNormValue();
  // Sets the value from code, which is how a receiver answers: held within 0 .. 1 (not a number is 0),
  // a value outside traced as 2397; nothing redrawn; 0. The text is what text display mode shows.
  virtual SInt32 SetSliderNormValue(double inValue, const unsigned char* inText);
  virtual double GetSliderTableValue();
  virtual SInt32 SetSliderTableValue(double inValue, const unsigned char* inText);
  virtual double ConvertTableValue(double inValue);
  // The label's text; 0 without a label.
  virtual SInt32 SetDescriptor(const unsigned char* inText);
  // The present label deleted; a new one on a non-null static text. 0, or the code of a failed creation.
  virtual SInt32 SetLabelTextView(ControlRef inStaticText);
  // The special texts the field shows at its ends; nothing without a field. 0.
  virtual SInt32 UseMaxValueSpecialStr(UInt8 inUse, const unsigned char* inText);
  virtual SInt32 UseMinValueSpecialStr(UInt8 inUse, const unsigned char* inText);
  // The decimals of a floating field: -10245 without a field, -3028 when the field is not floating.
  virtual SInt32 SetNumOfDecDigit(UInt32 inDecimals);
  // The field shows the value (integer mode: the slider's table value; floating: the value given; text:
  // the text given, when not null); the slider hears nothing from the field meanwhile.
  virtual void RefreshValueDisplay(const unsigned char* inText, double inValue);
  // The field's range becomes the table's ends and its value the slider's table value.
  virtual void UpdateValueDisplay();

  CXEditNumCntrl* GetValueField() const { return mValueField; }
  SInt32 GetValueDisplayMode() const { return mDisplayMode; }
  CXStaticTextWrapper* GetLabel() const { return mLabel.get(); }

protected:
  // The value field of the mode (0 integer, 1 floating) made in place of the control the finder gives for
  // the field's signature ("Enct", "flEc"), under the parent (null: the control's superview), set up for
  // dragging and attached; mode 2 makes none, any other mode 2397, no control or no field "nilP".
  SInt32 MakeValueDisplay(SInt32 inMode, const std::function<ControlRef(OSType)>& inFind, HIViewRef inParent);
  // The value held within 0 .. 1, traced as the operation when it was outside (not a number included).
  static double ClampNormValue(double inValue, const char* inTrace);
  void StoreNormValue(double inValue) { mNormValue = inValue; }
  // The field's value (its double for a floating field); 0 without a field.
  double ReadFieldValue();

private:
  void ReleaseValueField();

  double mNormValue = 0.0;
  SInt32 mDisplayMode = kCXSliderDisplayInteger;
  CXEditNumCntrl* mValueField = nullptr;  // retained through its view
  std::unique_ptr<CXStaticTextWrapper> mLabel;
};
