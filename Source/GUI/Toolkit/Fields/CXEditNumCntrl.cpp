/*
 * Keeps a 32-bit value and its displayed text in step, whichever input changes the value. Drags,
 * press buttons, little arrows and the dialog each work out a new number, hand it to the value
 * setters and then broadcast the value message themselves. A drag passes through StartTracking,
 * HotSpotAction and EndTracking, which share the centre line, the distance, the increment and the
 * moved flag. Creation settings go from placeholder properties into a record, from there into
 * event parameters, and Initialize reads them into the members.
 */
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/Controls.h"

namespace {

constexpr double kDragTimeOut = 0.02;  // seconds: the drag's pass while the mouse rests
constexpr float kQuadraticFactor = 0.05f;
constexpr SInt32 kSteps[9] = {1, 5, 10, 15, 25, 50, 100, 200, 500};

// Copies the length byte and that many characters, so bytes after the text keep their old
// contents. A null source gives an empty text.
void CopyText(const unsigned char* inText, Str255 outText) {
  if (inText == nullptr) {
    outText[0] = 0;
    return;
  }
  std::memmove(outText, inText, 1 + static_cast<size_t>(inText[0]));
}

}  // namespace

CXEditNumCntrl::CXEditNumCntrl(HIViewRef inView) : CXTextControl(inView) {
  SetMouseTrackingTimeOut(kDragTimeOut);
  // The range is set through TView because this class's own setters would also adjust the value
  // and redraw.
  TView::SetMinimum(INT32_MIN);
  TView::SetMaximum(INT32_MAX);
  TView::SetValue(0);
  WriteDecimal(0);
}

CXEditNumCntrl::~CXEditNumCntrl() {
  // The arrows hold a plain pointer to this field and the buttons have it as a receiver, so both
  // links are cut before the members go.
  ForgetLittleArrows();
  ReleaseButtons();
}

CFStringRef CXEditNumCntrl::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEditNumCntrl");
  return sID;
}

OSStatus CXEditNumCntrl::RegisterClass() { return RegisterViewClass<CXEditNumCntrl>(GetClassID()); }

// The tags set here must match those Initialize reads; the first parameter that cannot be set ends
// the step with its error.
SInt32 CXEditNumCntrl::PrepareInitialize(TCarbonEvent& ioEvent, CXEditNumCntrlPrms& inPrms) {
  return CXReportFailures(" CXEditNumCntrl::PrepareInitialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXTextControl::PrepareInitialize(ioEvent, inPrms));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXEditNumReserved1Tag, typeSInt32, inPrms.mReserved1));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXEditNumReserved2Tag, typeSInt32, inPrms.mReserved2));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXEditNumCursorAboveTag, typeSInt32, inPrms.mCursorAbove));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXEditNumCursorBelowTag, typeSInt32, inPrms.mCursorBelow));
    return 0;
  });
}

SInt32 CXEditNumCntrl::GetProperties(ControlRef inPlaceholder, CXEditNumCntrlPrms* ioPrms) {
  return CXReportFailures(" CXEditNumCntrl::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXTextControl::GetProperties(inPlaceholder, ioPrms));
    const OSType creator = kCXEditNumCntrlKind;
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXEditNumReserved1Tag, &ioPrms->mReserved1));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXEditNumReserved2Tag, &ioPrms->mReserved2));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXEditNumCursorAboveTag, &ioPrms->mCursorAbove));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXEditNumCursorBelowTag, &ioPrms->mCursorBelow));
    return 0;
  });
}

SInt32 CXEditNumCntrl::Create(HIViewRef* outView, CXEditNumCntrlPrms* inPrms, const HIRect& inFrame,
                              HIViewRef inParent, CXEditNumCntrl** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXEditNumCntrl, CXEditNumCntrlPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                   outObject, inPlaceholder);
}

// The base class goes first, and its failure leaves this class's settings at their defaults.
OSStatus CXEditNumCntrl::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXTextControl::Initialize(inEvent); err != noErr) return err;
  cx_text::ReadLong(inEvent, kCXEditNumReserved1Tag, mReserved1);
  cx_text::ReadLong(inEvent, kCXEditNumReserved2Tag, mReserved2);
  cx_text::ReadLong(inEvent, kCXEditNumCursorAboveTag, mCursorAbove);
  cx_text::ReadLong(inEvent, kCXEditNumCursorBelowTag, mCursorBelow);
  // The view's initialisation put the record's descriptor in: a field shows its value.
  WriteValueText();
  return noErr;
}

void CXEditNumCntrl::Initialize(SInt32 inMaxDistance, UInt8 inQuadratic, double inTimeOut) {
  // AdjustCurrentDistanceFromCntrlZero clamps between minus and plus this distance, so it must
  // never be negative or the bounds would be reversed.
  mMaxDistance = std::max<SInt32>(inMaxDistance, 0);
  mQuadratic = inQuadratic;
  SetMouseTrackingTimeOut(inTimeOut);
}

void CXEditNumCntrl::WriteValueText() {
  const SInt32 value = TView::GetValue();
  // The maximum is tested first: if both ends are equal and both flags are set, the maximum text
  // is shown.
  if (mUseMaxText != 0 && value == TView::GetMaximum()) {
    SetText(mMaxText);
  } else if (mUseMinText != 0 && value == TView::GetMinimum()) {
    SetText(mMinText);
  } else {
    WriteDecimal(value);
  }
}

void CXEditNumCntrl::SetValue(SInt32 inValue, UInt8 inForce) {
  const SInt32 before = TView::GetValue();
  // The field's own text is written once, below (which draws the field again), not the plain decimal first.
  StoreValue(inValue, inForce);
  // The comparison uses what was actually stored, not the argument, so a request that leaves the
  // old value in place does not rewrite the text unless it is forced.
  if (TView::GetValue() != before || inForce != 0) WriteValueText();
}

void CXEditNumCntrl::SetValue(double inValue, UInt8 inForce) {
  // These are the limits of the 32-bit type, which make the conversion well defined; the field's
  // own range is left to the integer setter.
  SetValue(cx_text::TruncateInto(inValue, INT32_MIN, INT32_MAX), inForce);
}

void CXEditNumCntrl::SetMinimum(SInt32 inMinimum) {
  // The platform clamps the value with the range: what decides is the value before.
  const SInt32 before = TView::GetValue();
  TView::SetMinimum(inMinimum);
  // Forced because TView may already have moved the value. With 3 shown and a new minimum of 5,
  // the stored value can be 5 already; an unforced call would then see no change and leave "3" on
  // display.
  if (before < inMinimum) SetValue(inMinimum, 1);
  Invalidate();
}

void CXEditNumCntrl::SetMaximum(SInt32 inMaximum) {
  const SInt32 before = TView::GetValue();
  TView::SetMaximum(inMaximum);
  // Forced for the same reason as in SetMinimum: the stored value may already equal the new
  // maximum while the text is still the old one.
  if (before > inMaximum) SetValue(inMaximum, 1);
  Invalidate();
}

void CXEditNumCntrl::SetMinMax(SInt32 inMinimum, SInt32 inMaximum) {
  SetMinimum(inMinimum);
  SetMaximum(inMaximum);
}

void CXEditNumCntrl::UseMaxValueSpecialStr(UInt8 inUse, const unsigned char* inText) {
  mUseMaxText = inUse;
  // The text is copied, so the caller's buffer need not outlive the call. A null text is kept as
  // an empty one and is still used if the flag is set.
  CopyText(inText, mMaxText);
}

void CXEditNumCntrl::UseMinValueSpecialStr(UInt8 inUse, const unsigned char* inText) {
  mUseMinText = inUse;
  CopyText(inText, mMinText);
}

void CXEditNumCntrl::IncrementValue(float inIncrement) {
  // In double precision: a float holds whole numbers exactly only up to 2^24.
  const double sum = static_cast<double>(TView::GetValue()) + static_cast<double>(inIncrement);
  // The clamp uses the field's current range, so a large step stops at the end instead of passing
  // it. For example, 10 plus 1.25 is 11.25 and is stored as 11.
  SetValue(cx_text::TruncateInto(sum, TView::GetMinimum(), TView::GetMaximum()), 0);
}

// --- Dragging ---

void CXEditNumCntrl::SetCntrlZero() {
  const HIRect bounds = Bounds();
  mCntrlZero = cx_text::TruncateInto(bounds.origin.y + bounds.size.height / 2, INT32_MIN, INT32_MAX);
}

ControlPartCode CXEditNumCntrl::HitTest(const HIPoint& inWhere) {
  const HIRect bounds = Bounds();
  // The line is stored before the bounds check, so a hit test outside the field updates it too.
  // StartTracking measures from this stored line and does not work it out again.
  mCntrlZero = cx_text::TruncateInto(bounds.size.height / 2, INT32_MIN, INT32_MAX);
  if (!CGRectContainsPoint(bounds, inWhere)) return kControlNoPart;
  return inWhere.y < bounds.origin.y + bounds.size.height / 2 ? kCXEditNumUpperPart : kCXEditNumLowerPart;
}

void CXEditNumCntrl::AdjustCurrentDistanceFromCntrlZero(CGPoint inPoint) {
  const SInt64 y = cx_text::TruncateInto(inPoint.y, INT32_MIN, INT32_MAX);
  // The y coordinate grows downwards, so line minus y is positive above the line: a line at 10 and
  // a point at -40 give 50. The subtraction is done in 64 bits because two extreme 32-bit values
  // could overflow.
  mDistance = static_cast<SInt32>(std::clamp<SInt64>(SInt64{mCntrlZero} - y, -mMaxDistance, mMaxDistance));
  if (mQuadratic != 0) {
    // Squaring loses the sign, which the next line restores. A distance of 5 gives 25 x 0.05 =
    // 1.25, and -5 gives -1.25.
    const float magnitude = static_cast<float>(mDistance) * static_cast<float>(mDistance) * kQuadraticFactor;
    mIncrement = mDistance < 0 ? -magnitude : magnitude;
    return;
  }
  if (mDistance == 0) {
    mIncrement = 0;
    return;
  }
  // The steps span ninths of the maximum distance; a maximum below 9 leaves no span: the last step.
  const SInt32 span = mMaxDistance / 9;
  const SInt32 magnitude = mDistance < 0 ? -mDistance : mDistance;
  // With a maximum distance of 200 the span is 22: a distance of 50 gives 2.27, so index 2 and a
  // step of 10. A distance of 200 gives 9.09, which the clamp holds at 8, the last entry, for a
  // step of 500. Without the clamp the index would run past the table.
  const SInt32 index =
      span == 0 ? 8 : static_cast<SInt32>(std::clamp(static_cast<float>(magnitude) / static_cast<float>(span), 0.0f, 8.0f));
  mIncrement = static_cast<float>(mDistance < 0 ? -kSteps[index] : kSteps[index]);
}

SInt32 CXEditNumCntrl::StartTracking(const HIPoint& inPoint, UInt32) {
  AdjustCurrentDistanceFromCntrlZero(inPoint);
  // The increment is already worked out at this point, but HotSpotAction does not apply it until
  // this flag is set, which keeps a plain click from changing the value.
  mMoved = 0;
  return 0;
}

SInt32 CXEditNumCntrl::HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool, UInt32) {
  CResourceUtilities::SetCursor(
      static_cast<UInt16>(inPoint.y < static_cast<CGFloat>(mCntrlZero) ? mCursorAbove : mCursorBelow));
  if (inPoint.x != inPrevious.x || inPoint.y != inPrevious.y) {
    // The flag stays set until EndTracking, so passes with the mouse at rest go on adding the last
    // increment.
    mMoved = 1;
    AdjustCurrentDistanceFromCntrlZero(inPoint);
  }
  // A mouse back on the centre line has increment 0, which pauses both the change and the message.
  // Otherwise the message goes out on each pass, even when the value is already held at an end of
  // the range.
  if (mMoved != 0 && mIncrement != 0) {
    IncrementValue(mIncrement);
    BroadcastValueMessage();
  }
  return 0;
}

SInt32 CXEditNumCntrl::EndTracking(ControlPartCode, ControlPartCode, UInt32) {
  mMoved = 0;
  CResourceUtilities::SetArrowCursor();
  return 0;
}

// --- Clicks and dialogs ---

void CXEditNumCntrl::ClickWhileNotEditable() { BroadcastMessageToReceivers(kCXEditNumClickedMessage, nullptr); }

void CXEditNumCntrl::RunEditDialog() {
  SInt32 value = GetValue();
  // The dialog works on a local copy, so cancelling leaves the field and its receivers untouched.
  // Confirming the same number still sends the message.
  if (CXIntegerNumericalTextInputDLG::ExecuteDialog(value, DialogPoint()) != 1) return;
  SetValue(value, 0);
  BroadcastValueMessage();
}

// --- Press buttons ---

CXPressButton* CXEditNumCntrl::GetUpButton() const {
  // The field keeps the view reference and looks the object up on each call. The cast relies on
  // SetUpDwArrowsControl, which stores just the views of press buttons.
  return mUpButton != nullptr ? static_cast<CXPressButton*>(CXView::GetXViewRef(mUpButton)) : nullptr;
}

CXPressButton* CXEditNumCntrl::GetDownButton() const {
  return mDownButton != nullptr ? static_cast<CXPressButton*>(CXView::GetXViewRef(mDownButton)) : nullptr;
}

void CXEditNumCntrl::ReleaseButtons() {
  // The links to their receivers go with the buttons or with this field, whichever goes first.
  for (HIViewRef* button : {&mUpButton, &mDownButton}) {
    if (*button == nullptr) continue;
    // The receiver is removed before the release, since the release may destroy the button. The
    // lookup can give null, in which case the retain is still given back.
    if (CXView* view = CXView::GetXViewRef(*button)) view->RemoveReceiver(this);
    CFRelease(*button);
    *button = nullptr;
  }
}

SInt32 CXEditNumCntrl::SetUpDwArrowsControl(CXPressButton* inUp, CXPressButton* inDown) {
  return CXReportFailures("CXEditNumCntrl::SetUpDwArrowsControl()", [&]() -> SInt32 {
    ThrowIfNil_(inUp);
    ThrowIfNil_(inDown);
    // The old pair must be detached first; otherwise its buttons would go on stepping this field
    // and their retains would be lost when the members are overwritten.
    if (mUpButton != nullptr || mDownButton != nullptr) {
      DoErrorDebug("CXEditNumCntrl::SetUpDwArrowsControl() replaces the buttons installed before", 0);
      ReleaseButtons();
    }
    mUpButton = inUp->GetViewRef();
    mDownButton = inDown->GetViewRef();
    CFRetain(mUpButton);
    CFRetain(mDownButton);
    // The first and repeated press messages are the same, so ListenToMessageFromController handles
    // a single press and a held button alike.
    inUp->SetFirstMessage(kCXEditNumUpMessage);
    inUp->SetPressMessage(kCXEditNumUpMessage);
    inDown->SetFirstMessage(kCXEditNumDownMessage);
    inDown->SetPressMessage(kCXEditNumDownMessage);
    inUp->AddReceiver(this);
    inDown->AddReceiver(this);
    return 0;
  });
}

SInt32 CXEditNumCntrl::SetUpDwArrowsControl(ControlRef inUpPlaceholder, ControlRef inDownPlaceholder,
                                            ControlRef inParent) {
  return CXReportFailures("CXEditNumCntrl::SetUpDwArrowsControl()", [&]() -> SInt32 {
    // Both placeholders are checked before either button is made, so a null second one does not
    // leave a lone first button behind.
    ThrowIfNil_(inUpPlaceholder);
    ThrowIfNil_(inDownPlaceholder);
    CXPressButton* up = CXViewCreator<CXPressButton, CXPressButtonPrms>::Create(inUpPlaceholder, inParent, 1, nullptr);
    ThrowIfNil_(up);
    CXPressButton* down =
        CXViewCreator<CXPressButton, CXPressButtonPrms>::Create(inDownPlaceholder, inParent, 1, nullptr);
    ThrowIfNil_(down);
    return SetUpDwArrowsControl(up, down);
  });
}

SInt16 CXEditNumCntrl::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (inMessage != kCXEditNumUpMessage && inMessage != kCXEditNumDownMessage) return 0;
  const SInt64 step = inMessage == kCXEditNumUpMessage ? 1 : -1;
  // The sum is formed in 64 bits: one above 2147483647 is 2147483648, which Clamp32 brings back
  // instead of wrapping to a negative number.
  SetValue(cx_text::Clamp32(SInt64{GetValue()} + step), 0);
  BroadcastValueMessage();
  return 0;
}

// --- Little arrows ---

SInt32 CXEditNumCntrl::InstallLittleArrows(ControlRef inArrows, OSType inTag) {
  return CXReportFailures("CXEditNumCntrl::SetLittleArrowsControl()", [&]() -> SInt32 {
    ThrowIfNil_(inArrows);
    // Arrows installed earlier must stop naming this field before the single member that remembers
    // them is reused.
    ForgetLittleArrows();
    // The pointer is stored as this class's type even for a subclass, because LittleArrowsAction
    // reads it back as that type.
    CXEditNumCntrl* self = this;
    ThrowIfOSStatus_(SetControlProperty(inArrows, inTag, inTag, sizeof(self), &self));
    SetControlAction(inArrows, &CXEditNumCntrl::LittleArrowsAction);
    // The retain and the members follow the property call that can throw, so a failure there
    // leaves no arrows recorded for ForgetLittleArrows to undo.
    CFRetain(inArrows);
    mLittleArrows = inArrows;
    mLittleArrowsTag = inTag;
    return 0;
  });
}

void CXEditNumCntrl::ForgetLittleArrows() {
  // Arrows that outlive the field must not name it any longer.
  if (mLittleArrows == nullptr) return;
  CXEditNumCntrl* named = nullptr;
  // Another field may have taken over the same arrows since. Its property and action are then left
  // alone, and just this field's retain is given back.
  if (GetControlProperty(mLittleArrows, mLittleArrowsTag, mLittleArrowsTag, sizeof(named), nullptr, &named) == noErr &&
      named == this) {
    RemoveControlProperty(mLittleArrows, mLittleArrowsTag, mLittleArrowsTag);
    SetControlAction(mLittleArrows, nullptr);
  }
  CFRelease(mLittleArrows);
  mLittleArrows = nullptr;
}

SInt32 CXEditNumCntrl::SetLittleArrowsControl(ControlRef inArrows) {
  return InstallLittleArrows(inArrows, kCXEditNumCntrlKind);
}

void CXEditNumCntrl::StepLittleArrows(SInt64 inStep) { SetValue(cx_text::Clamp32(SInt64{GetValue()} + inStep), 0); }

void CXEditNumCntrl::LittleArrowsAction(ControlRef inArrows, ControlPartCode inPart) {
  // The field is found through the arrows' property (either tag); without it nothing happens.
  CXEditNumCntrl* field = nullptr;
  for (OSType tag : {OSType{kCXEditNumCntrlKind}, OSType{kCXFloatEditCntrlPropertyTag}}) {
    ByteCount size = 0;
    // The size must match a pointer exactly; a property that fails the test is cleared from the
    // local so that it is not used as a field.
    if (GetControlProperty(inArrows, tag, tag, sizeof(field), &size, &field) == noErr && size == sizeof(field)) break;
    field = nullptr;
  }
  if (field == nullptr) return;
  SInt32 step = 1;
  if (GetControlData(inArrows, kControlEntireControl, kControlLittleArrowsIncrementValueTag, sizeof(step), &step,
                     nullptr) != noErr) {
    // Set again because the failed call may have written to the variable.
    step = 1;
  }
  if (inPart == kCXLittleArrowsUpPart) {
    field->StepLittleArrows(SInt64{step});
  } else if (inPart == kCXLittleArrowsDownPart) {
    // Widened before negating, since the negative of the lowest 32-bit value does not fit in 32
    // bits.
    field->StepLittleArrows(-SInt64{step});
  } else {
    return;
  }
  // Reached just for the two arrow parts; other parts return above without a message.
  field->BroadcastValueMessage();
}
