/*
 * Ties the slider logic to a Toolbox slider control, either one made inside a view or one that
 * already exists. During a drag the control calls a static TrackAction, which finds the slider
 * through a control property; DoTrackAction then turns the control's value into 0 .. 1 and
 * broadcasts it without storing it. The receiver answers with SetSliderNormValue, which stores the
 * value and moves control and field. The view reads its record in Initialize and needs it in
 * FinishCreate, where the control is made. Both destructors take the property away before they
 * dispose of the action procedure.
 */
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

// One row pairs a tag with a member of the record. PrepareInitialize, GetProperties and Initialize
// all loop over these rows, so a new long parameter needs one row here and is then written and
// read alike.
struct CXLongField {
  OSType tag;
  SInt32 CXStandardSliderPrms::*field;
};

constexpr CXLongField kFields[] = {
    {kCXStandardSliderValueTag, &CXStandardSliderPrms::mInitialValue},
    {kCXStandardSliderMinimumTag, &CXStandardSliderPrms::mMinimum},
    {kCXStandardSliderMaximumTag, &CXStandardSliderPrms::mMaximum},
    {kCXStandardSliderOrientationTag, &CXStandardSliderPrms::mOrientation},
    {kCXStandardSliderTickMarksTag, &CXStandardSliderPrms::mTickMarks},
    {kCXStandardSliderLiveTrackingTag, &CXStandardSliderPrms::mLiveTracking},
    {kCXStandardSliderControlSizeTag, &CXStandardSliderPrms::mControlSize},
};

// The parameter type matters: the property must hold a CXControlSlider pointer, because
// FromControl reads it back as one. With several base classes, that address can differ from the
// address of the whole object.
void SetBackPointer(ControlRef inControl, OSType inCreator, CXControlSlider* inSlider) {
  ThrowIfOSStatus_(SetControlProperty(inControl, inCreator, inCreator, sizeof(inSlider), &inSlider));
}

}  // namespace

// --- CXControlSlider ---

CXControlSlider* CXControlSlider::FromControl(ControlRef inControl, OSType inCreator) {
  CXControlSlider* slider = nullptr;
  ByteCount size = 0;
  // A missing property or one of another size gives null, and the tracking procedures then do
  // nothing.
  if (inControl == nullptr ||
      GetControlProperty(inControl, inCreator, inCreator, sizeof(slider), &size, &slider) != noErr ||
      size != sizeof(slider)) {
    return nullptr;
  }
  return slider;
}

SInt32 CXControlSlider::SetSliderNormValue(double inValue, const unsigned char* inText) {
  // The base call holds the value within range and stores it, so the lines below use
  // GetSliderNormValue and not inValue.
  CXSlider::SetSliderNormValue(inValue, inText);
  if (ControlRef control = SliderControl(); control != nullptr) {
    // Doubles keep the subtraction from overflowing on a wide 32-bit range. With 0 .. 100, a value
    // of 0.256 gives 25.6 and the control is set to 25, while the slider still holds 0.256.
    const double minimum = GetControl32BitMinimum(control);
    const double maximum = GetControl32BitMaximum(control);
    SetControl32BitValue(control,
                         cx_text::TruncateInto((maximum - minimum) * GetSliderNormValue() + minimum, INT32_MIN, INT32_MAX));
  }
  RefreshValueDisplay(inText, GetSliderTableValue());
  return 0;
}

SInt16 CXControlSlider::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (inMessage != kCXSliderFieldValueMessage) return 0;
  // Unlike a drag, typing stores the value first. The broadcast then carries the stored value,
  // already held within 0 .. 1, and not the raw field value.
  const SInt32 result = SetSliderTableValue(ReadFieldValue(), nullptr);
  BroadcastValue(GetSliderNormValue());
  return static_cast<SInt16>(result);
}

SInt32 CXControlSlider::DoTrackAction(ControlPartCode) {
  ControlRef control = SliderControl();
  if (control == nullptr) return 0;
  // Example: a control from 20 to 120 standing at 45 gives (45 - 20) / 100 = 0.25.
  const double minimum = GetControl32BitMinimum(control);
  const double maximum = GetControl32BitMaximum(control);
  // An empty range asks for the start instead of dividing by zero.
  const double value = maximum > minimum ? (GetControl32BitValue(control) - minimum) / (maximum - minimum) : 0.0;
  return BroadcastValue(value);
}

SInt32 CXControlSlider::BroadcastValue(double inNormValue) {
  // Not a number is handled apart because std::clamp does not turn it into a bound. Nothing is
  // traced here, unlike in ClampNormValue.
  const double value = std::isnan(inNormValue) ? 0.0 : std::clamp(inNormValue, 0.0, 1.0);
  // The message lives on the stack and receivers get its address, so one that needs the values
  // later has to copy them.
  SliderValueMsg message{value, Norm2TableValue(value), 0};
  SendValue(message);
  return 0;
}

// --- CXStandardSlider ---

CXStandardSlider::CXStandardSlider(HIViewRef inView)
    : CXView(inView), mTrackAction(NewControlActionUPP(&CXStandardSlider::TrackAction)) {}

CXStandardSlider::~CXStandardSlider() {
  // SliderControl reads mWrapper, so the property has to be removed before the wrapper is reset.
  // The control is null when FinishCreate did not get as far as making the wrapper.
  if (ControlRef control = SliderControl(); control != nullptr) {
    RemoveControlProperty(control, kCXStandardSliderKind, kCXStandardSliderKind);
  }
  mWrapper.reset();
  // Disposed of last, because the control was created with this procedure for its live tracking.
  DisposeControlActionUPP(mTrackAction);
}

CFStringRef CXStandardSlider::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXStandardSlider");
  return sID;
}

OSStatus CXStandardSlider::RegisterClass() { return RegisterViewClass<CXStandardSlider>(GetClassID()); }

SInt32 CXStandardSlider::PrepareInitialize(TCarbonEvent& ioEvent, CXStandardSliderPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  for (const CXLongField& f : kFields) {
    // These event parameters are the ones Initialize reads back into the new view's own record.
    if (OSStatus err = ioEvent.SetParameter(f.tag, typeSInt32, inPrms.*f.field); err != noErr) return err;
  }
  return 0;
}

SInt32 CXStandardSlider::GetProperties(ControlRef inPlaceholder, CXStandardSliderPrms* ioPrms) {
  return CXReportFailures(" CXStandardSlider::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    for (const CXLongField& f : kFields) {
      ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXStandardSliderKind, f.tag, &(ioPrms->*f.field)));
    }
    return 0;
  });
}

SInt32 CXStandardSlider::Create(HIViewRef* outView, CXStandardSliderPrms* inPrms, const HIRect& inFrame,
                                HIViewRef inParent, CXStandardSlider** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXStandardSlider, CXStandardSliderPrms>::Create(outView, GetClassID(), inPrms, inFrame,
                                                                       inParent, outObject, inPlaceholder);
}

// The Toolbox calls a plain function with no object, hence the lookup through the control's
// property.
void CXStandardSlider::TrackAction(ControlRef inControl, ControlPartCode inPart) {
  if (CXControlSlider* slider = FromControl(inControl, kCXStandardSliderKind)) slider->DoTrackAction(inPart);
}

OSStatus CXStandardSlider::Initialize(TCarbonEvent& inEvent) {
  return CXReportFailures("CXStandardSlider::Initialize() FAILED.", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::Initialize(inEvent));
    mPrms = std::make_unique<CXStandardSliderPrms>();
    for (const CXLongField& f : kFields) cx_text::ReadLong(inEvent, f.tag, (*mPrms).*f.field);
    return 0;
  });
}

SInt32 CXStandardSlider::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXStandardSlider::FinishCreate() FAILED.", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::FinishCreate(inPlaceholder));
    ThrowIfNil_(mPrms.get());
    HIRect frame = Frame();
    // The control becomes a subview, so its frame counts from this view's corner. Keeping an
    // origin of (30, 12) would shift it by that much inside the view.
    frame.origin = CGPointMake(0, 0);
    const Rect bounds = cx_text::ToRect(frame);
    ControlRef control = nullptr;
    ThrowIfOSStatus_(CreateSliderControl(GetOwner(), &bounds, mPrms->mInitialValue, mPrms->mMinimum, mPrms->mMaximum,
                                         static_cast<ControlSliderOrientation>(mPrms->mOrientation),
                                         static_cast<UInt16>(mPrms->mTickMarks), mPrms->mLiveTracking != 0,
                                         mTrackAction, &control));
    ThrowIfNil_(control);
    // The view has to allow subviews before HIViewAddSubview is called, or the embedding can be
    // refused.
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    ThrowIfOSStatus_(HIViewAddSubview(GetViewRef(), control));
    // Set after embedding, since a view's frame is expressed in its parent's coordinates.
    ThrowIfOSStatus_(HIViewSetFrame(control, &frame));
    HIViewSetVisible(control, true);
    // From here SliderControl gives the control, so SetSliderNormValue and DoTrackAction can reach
    // it.
    mWrapper = std::make_unique<CXControlWrapper>(control);
    const ControlSize size = static_cast<ControlSize>(mPrms->mControlSize);
    SetControlData(control, kControlEntireControl, kControlSizeTag, sizeof(size), &size);
    SetBackPointer(control, kCXStandardSliderKind, this);
    return 0;
  });
}

SInt32 CXStandardSlider::SetValueDisplay(SInt32 inMode, SInt32 inControlID) {
  // ID 0 stands for no value field and counts as success; a field already attached stays.
  if (inControlID == 0) return 0;
  return MakeValueDisplay(
      inMode, [&](OSType inSignature) { return FindControlByID(inSignature, inControlID, 0); }, GetSuperview());
}

void CXStandardSlider::SendValue(SliderValueMsg& ioMessage) {
  BroadcastMessageToReceivers(GetValueMessage(), &ioMessage);
}

// --- CXSliderController ---

CXSliderController::CXSliderController(ControlRef inControl)
    : CXControlWrapper(inControl), mTrackAction(NewControlActionUPP(&CXSliderController::TrackAction)) {
  // Without a control the object still works as a plain value holder: values are stored and shown
  // in the field, and DoTrackAction returns 0.
  if (inControl == nullptr) return;
  SetControlAction(inControl, mTrackAction);
  // Converted to the base pointer before its address is passed, as FromControl expects that exact
  // type.
  CXControlSlider* self = this;
  SetControlProperty(inControl, kCXSliderControllerKind, kCXSliderControllerKind, sizeof(self), &self);
}

CXSliderController::~CXSliderController() {
  if (ControlRef control = GetControlRef(); control != nullptr) {
    RemoveControlProperty(control, kCXSliderControllerKind, kCXSliderControllerKind);
    // The control can outlive the controller and must not keep a procedure that is about to be
    // disposed of. An action set by someone else in the meantime is left alone.
    if (GetControlAction(control) == mTrackAction) SetControlAction(control, nullptr);
  }
  DisposeControlActionUPP(mTrackAction);
}

void CXSliderController::TrackAction(ControlRef inControl, ControlPartCode inPart) {
  if (CXControlSlider* slider = FromControl(inControl, kCXSliderControllerKind)) slider->DoTrackAction(inPart);
}

SInt32 CXSliderController::SetValueDisplay(SInt32 inMode, ControlRef inControl) {
  // Text mode needs no control, so null is accepted there; an unknown mode goes on to
  // MakeValueDisplay, which rejects it.
  if (inControl == nullptr && (inMode == kCXSliderDisplayInteger || inMode == kCXSliderDisplayFloat)) {
    DoErrorDebug("CXMessageSlider::SetValueDisplay FAILED", err_NilPointer);
    return err_NilPointer;
  }
  return MakeValueDisplay(inMode, [&](OSType) { return inControl; }, nullptr);
}

Boolean CXSliderController::HandleCommand(const HICommandExtended& inCommand) {
  // Compared as a whole, not as a bit test: attributes with a further bit set, such as 3, are not
  // taken.
  return inCommand.attributes == kHICommandFromControl;
}

void CXSliderController::SendValue(SliderValueMsg& ioMessage) {
  // The command ID is read at each send, so a change through SetValueMessage applies from the next
  // broadcast.
  BroadcastMessageToReceivers(static_cast<SInt32>(GetControlCommandID()), &ioMessage);
}
