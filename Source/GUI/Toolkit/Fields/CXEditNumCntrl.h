// The integer field: a text control showing the control's 32-bit value, changed without a keyboard focus
// by dragging up or down from the field's centre line (the further away, the faster the value runs), by a
// pair of press buttons, by a little-arrows control, or by a double click that opens the integer input
// dialog at the field. It is the base of the floating, milliseconds and special-text fields.
//
// A drag (a single click in editing modes 1 and 2): the distance from the centre line, positive above it
// and held within the maximum distance, gives the increment: in step mode one of 1, 5, 10, 15, 25, 50,
// 100, 200, 500 by the distance in ninths of the maximum distance (with a maximum below 9 every distance
// takes the last step), in quadratic mode distance x distance x 0.05; below the line the increment is
// negative. Once the mouse has moved, every pass of the tracking loop (each mouse event, and every 0.02 s
// while the mouse rests) adds the increment, the sum truncated towards zero and held in the range, and
// tells the receivers with the value message; a click without movement changes nothing. The cursor shows
// the above or below resource while the mouse is above or below the line, the arrow after the release.
//
// Press buttons: the up one sends 4720, the down one 4721 (as first and press messages); each adds or
// takes 1 and tells the receivers. A click on a field that is not editable (mode 0) sends 4722 with a null
// parameter. The value message's parameter points to the 32-bit value.
//
// The text: the decimal value, or the maximum or minimum text at the range's ends when their flags are set
// (the display changes at the next value change). Sums are taken in 64 bits and held in the range, so a
// field at either end of the 32-bit range never wraps.
//
// Record tags, creator "Enct" (the text control's keep "TxCT"): "D001", "D002" reserved, "D003" the
// cursor above the line (1517), "D004" the cursor below it (1518).
#pragma once

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"

enum : OSType {
  kCXEditNumCntrlKind = 'Enct',
  kCXEditNumReserved1Tag = 'D001',
  kCXEditNumReserved2Tag = 'D002',
  kCXEditNumCursorAboveTag = 'D003',
  kCXEditNumCursorBelowTag = 'D004',
};

enum : SInt32 {
  kCXEditNumUpMessage = 4720,       // the up button: add 1
  kCXEditNumDownMessage = 4721,     // the down button: subtract 1
  kCXEditNumClickedMessage = 4722,  // a click on a field that is not editable (null parameter)
};

enum : SInt32 { kCXEditNumCursorAbove = 1517, kCXEditNumCursorBelow = 1518 };

// The little arrows' property that names the floating field (creator and tag).
enum : OSType { kCXFloatEditCntrlPropertyTag = 'flEc' };

// The parts of a field's hit test and of little arrows.
enum : ControlPartCode {
  kCXEditNumUpperPart = 1,
  kCXEditNumLowerPart = 2,
  kCXLittleArrowsUpPart = 20,
  kCXLittleArrowsDownPart = 21,
};

struct CXEditNumCntrlPrms : CXTextControlPrms {
  CXEditNumCntrlPrms() = default;
  CXEditNumCntrlPrms(SInt32 inValueMessage, ConstStr255Param inImageName, SInt32 inTextTraitsID, SInt32 inTextOffset,
                     SInt32 inEditingMode, SInt32 inImageKind, UInt8 inTransparent, SInt32 inReserved1,
                     SInt32 inReserved2, SInt32 inCursorAbove, SInt32 inCursorBelow)
      : CXTextControlPrms(inValueMessage, inImageName, inTextTraitsID, inTextOffset, inEditingMode, inImageKind,
                          inTransparent),
        mReserved1(inReserved1),
        mReserved2(inReserved2),
        mCursorAbove(inCursorAbove),
        mCursorBelow(inCursorBelow) {}

  SInt32 mReserved1 = 0;
  SInt32 mReserved2 = 0;
  SInt32 mCursorAbove = kCXEditNumCursorAbove;
  SInt32 mCursorBelow = kCXEditNumCursorBelow;
};

class CXEditNumCntrl : public CXTextControl, public CReceiver {
public:
  explicit CXEditNumCntrl(HIViewRef inView);
  ~CXEditNumCntrl() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXEditNumCntrlPrms& inPrms);
  // A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXEditNumCntrlPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXEditNumCntrlPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXEditNumCntrl** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXEditNumCntrlKind, kCXEditNumCntrlKind}; }

  // The maximum distance (a negative one taken as 0), the quadratic flag and the tracking time-out.
  virtual void Initialize(SInt32 inMaxDistance, UInt8 inQuadratic, double inTimeOut);
  // The value and the text (see above) when it changed or is forced.
  void SetValue(SInt32 inValue, UInt8 inForce) override;
  // Truncated towards zero and held in the range (not a number: the minimum).
  virtual void SetValue(double inValue, UInt8 inForce);
  // The range's end; a value beyond it is set to it, forced; the view redrawn.
  virtual void SetMaximum(SInt32 inMaximum);
  virtual void SetMinimum(SInt32 inMinimum);
  virtual void SetMaxValue(SInt32 inMaximum) { SetMaximum(inMaximum); }
  virtual void SetMinValue(SInt32 inMinimum) { SetMinimum(inMinimum); }
  virtual void SetMinMax(SInt32 inMinimum, SInt32 inMaximum);
  virtual double GetDoubleValue() { return GetValue(); }
  // The field becomes the arrows' action ("nilP" for null); parts 20 and 21 step by the arrows'
  // increment ('incr', 1 without one) and tell the receivers.
  virtual SInt32 SetLittleArrowsControl(ControlRef inArrows);
  // Two press buttons made in place of the placeholders (in the parent, null: the placeholder's
  // superview), installed as below; "nilP" for a null placeholder or a failed creation.
  virtual SInt32 SetUpDwArrowsControl(ControlRef inUpPlaceholder, ControlRef inDownPlaceholder, ControlRef inParent);
  // The buttons retained (a second pair replaces the first), given 4720 and 4721, heard; null "nilP".
  virtual SInt32 SetUpDwArrowsControl(CXPressButton* inUp, CXPressButton* inDown);
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  virtual void UseMaxValueSpecialStr(UInt8 inUse, const unsigned char* inText);
  virtual void UseMinValueSpecialStr(UInt8 inUse, const unsigned char* inText);
  // The centre line: the bounds' top plus half their height.
  virtual void SetCntrlZero();
  // The distance of the point from the centre line and the increment it gives.
  virtual void AdjustCurrentDistanceFromCntrlZero(CGPoint inPoint);
  // The value plus the increment, truncated towards zero, held in the range; no force.
  void IncrementValue(float inIncrement) override;

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;

  float GetIncrement() const { return mIncrement; }
  SInt32 GetMaxDistance() const { return mMaxDistance; }
  SInt32 GetDistance() const { return mDistance; }
  SInt32 GetCntrlZero() const { return mCntrlZero; }
  SInt32 GetCursorAbove() const { return mCursorAbove; }
  SInt32 GetCursorBelow() const { return mCursorBelow; }
  CXPressButton* GetUpButton() const;
  CXPressButton* GetDownButton() const;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  // The upper half part 1, the lower half part 2, outside 0; the centre line put at half the height.
  ControlPartCode HitTest(const HIPoint& inWhere) override;
  // The integer dialog; a confirmed value set (no force) and told.
  void RunEditDialog() override;
  void ClickWhileNotEditable() override;
  // The text of the current value by the rule of the class (see above).
  virtual void WriteValueText();
  // One step of the little arrows (the arrows' increment, negative for the down part).
  virtual void StepLittleArrows(SInt64 inStep);
  // The arrows made the field's own: the field under the property creator and tag (at pointer size), the
  // field's action procedure.
  SInt32 InstallLittleArrows(ControlRef inArrows, OSType inTag);
  void SetIncrement(float inIncrement) { mIncrement = inIncrement; }
  bool HasMaxText() const { return mUseMaxText != 0; }
  bool HasMinText() const { return mUseMinText != 0; }
  const unsigned char* MaxText() const { return mMaxText; }
  const unsigned char* MinText() const { return mMinText; }
  bool Moved() const { return mMoved != 0; }

private:
  static void LittleArrowsAction(ControlRef inArrows, ControlPartCode inPart);
  void ReleaseButtons();
  void ForgetLittleArrows();

  SInt32 mCursorAbove = kCXEditNumCursorAbove;
  SInt32 mCursorBelow = kCXEditNumCursorBelow;
  HIViewRef mUpButton = nullptr;    // retained
  HIViewRef mDownButton = nullptr;  // retained
  ControlRef mLittleArrows = nullptr;  // retained while it names this field
  OSType mLittleArrowsTag = 0;
  SInt32 mReserved1 = 0;
  SInt32 mReserved2 = 0;
  float mIncrement = 1.0f;
  SInt32 mMaxDistance = 200;
  UInt8 mQuadratic = 0;
  SInt32 mDistance = 0;
  SInt32 mCntrlZero = 0;
  UInt8 mMoved = 0;
  UInt8 mUseMaxText = 0;
  UInt8 mUseMinText = 0;
  Str255 mMaxText = {0};
  Str255 mMinText = {0};
};
