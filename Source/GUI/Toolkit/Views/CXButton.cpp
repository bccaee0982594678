/*
 * Draws picture buttons and turns clicks on them into messages. A record's fields go into the
 * creation event through PrepareInitialize, and Initialize reads the same tags back to load the
 * images and set the messages. During a click, CXControl's loop calls StartTracking, HotSpotAction
 * and EndTracking; these change the value, SetValue asks for a redraw, and Draw picks the image
 * from the value. In CXButton and CXPressButton the value is the momentary pressed state; in
 * CXToggleButton it is the lasting on state, and a separate flag marks the click.
 */
#include "GUI/Toolkit/Views/CXButton.h"

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Views/CXEventValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/MacErrors.h"
#include "Toolbox/HIView.h"

namespace {

constexpr double kFirstRepeatDelay = 0.5;  // seconds after the press
// Shorter than the 0.1 s CXControl starts with, since repeats are sent from the loop's passes: a
// resting mouse gives about 1 / 0.05 = 20 passes a second.
constexpr double kPressTimeOut = 0.05;     // the press button's pass while the mouse rests

void ReleaseImage(CGImageRef& ioImage) {
  if (ioImage != nullptr) CGImageRelease(ioImage);
  ioImage = nullptr;
}

// The button record's own fields after the base's.
OSStatus PutButtonFields(TCarbonEvent& ioEvent, CXButtonPrms& inPrms) {
  if (OSStatus err = ioEvent.SetParameter(kCXButtonFirstMessageTag, typeSInt32, inPrms.mFirstMessage); err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXButtonLastMessageTag, typeSInt32, inPrms.mLastMessage); err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXButtonPressedImageTag, typePascalString, sizeof(Str255),
                                          inPrms.mPressedName);
      err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXButtonNormalImageTag, typePascalString, sizeof(Str255), inPrms.mNormalName);
      err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXButtonIconImageTag, typePascalString, sizeof(Str255), inPrms.mIconName);
      err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXButtonGraphicsKindTag, typeSInt32, inPrms.mGraphicsKind);
}

// The button record's own properties under the creator.
void ReadButtonFields(ControlRef inPlaceholder, OSType inCreator, CXButtonPrms* ioPrms) {
  // Throws on the first property that fails, so callers run it inside CXReportFailures. The
  // creator is a parameter because the button classes keep these same tags under their own kinds.
  ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, inCreator, kCXButtonFirstMessageTag, &ioPrms->mFirstMessage));
  ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, inCreator, kCXButtonLastMessageTag, &ioPrms->mLastMessage));
  ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, inCreator, kCXButtonPressedImageTag, ioPrms->mPressedName));
  ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, inCreator, kCXButtonNormalImageTag, ioPrms->mNormalName));
  ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, inCreator, kCXButtonIconImageTag, ioPrms->mIconName));
  ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, inCreator, kCXButtonGraphicsKindTag, &ioPrms->mGraphicsKind));
}

}  // namespace

// --- CXButton ---

CXButton::CXButton(HIViewRef inView) : CXControl(inView) {
  TView::SetMinimum(0);
  TView::SetMaximum(1);
}

CXButton::~CXButton() {
  ReleaseImage(mPressedImage);
  ReleaseImage(mNormalImage);
  ReleaseImage(mIconImage);
}

CFStringRef CXButton::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXButton");
  return sID;
}

OSStatus CXButton::RegisterClass() { return RegisterViewClass<CXButton>(GetClassID()); }

SInt32 CXButton::PrepareInitialize(TCarbonEvent& ioEvent, CXButtonPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  return PutButtonFields(ioEvent, inPrms);
}

SInt32 CXButton::GetProperties(ControlRef inPlaceholder, CXButtonPrms* ioPrms) {
  return CXReportFailures(" CXButton::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ReadButtonFields(inPlaceholder, kCXButtonKind, ioPrms);
    return 0;
  });
}

SInt32 CXButton::Create(HIViewRef* outView, CXButtonPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                        CXButton** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXButton, CXButtonPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent, outObject,
                                                       inPlaceholder);
}

OSStatus CXButton::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXControl::Initialize(inEvent); err != noErr) return err;
  // An absent tag also reads as 0, which is a valid kind (JPEG), so hasKind is what tells the two
  // apart. Without a kind no image is loaded, since the names alone do not say how to decode.
  const SInt32 kind = CXGetLongParameter(inEvent, kCXButtonGraphicsKindTag);
  const bool hasKind = CXHasParameter(inEvent, kCXButtonGraphicsKindTag);
  // Images that do not load leave the button without them: the creation goes on.
  if (hasKind && CXHasParameter(inEvent, kCXButtonPressedImageTag) && CXHasParameter(inEvent, kCXButtonNormalImageTag)) {
    Str255 pressed;
    Str255 normal;
    CXGetNameParameter(inEvent, kCXButtonPressedImageTag, pressed);
    CXGetNameParameter(inEvent, kCXButtonNormalImageTag, normal);
    SetGraphics(pressed, normal, kind);
  }
  if (CXHasParameter(inEvent, kCXButtonFirstMessageTag)) SetFirstMessage(CXGetLongParameter(inEvent, kCXButtonFirstMessageTag));
  if (CXHasParameter(inEvent, kCXButtonLastMessageTag)) SetLastMessage(CXGetLongParameter(inEvent, kCXButtonLastMessageTag));
  if (hasKind && CXHasParameter(inEvent, kCXButtonIconImageTag)) {
    Str255 icon;
    CXGetNameParameter(inEvent, kCXButtonIconImageTag, icon);
    SetIconGraphic(icon, kind);
  }
  TView::SetMinimum(0);
  TView::SetMaximum(1);
  SetValue(0, 0);
  return noErr;
}

void CXButton::SetPressed(bool inPressed) { SetValue(inPressed ? 1 : 0, 0); }

SInt32 CXButton::LoadImage(CFStringRef inName, SInt32 inKind, CGImageRef& ioImage) {
  return CXReplaceBundleImage(inName, inKind, ioImage);
}

SInt32 CXButton::SetGraphics(CFStringRef inPressedName, CFStringRef inNormalName, SInt32 inKind) {
  // Both old images go before either load, so old and new are never mixed. If the second load
  // fails the first stays, and CXButton::Draw leaves out the main picture because it needs both.
  ReleaseImage(mPressedImage);
  ReleaseImage(mNormalImage);
  if (SInt32 err = LoadImage(inPressedName, inKind, mPressedImage); err != 0) return err;
  if (SInt32 err = LoadImage(inNormalName, inKind, mNormalImage); err != 0) return err;
  Invalidate();
  return 0;
}

SInt32 CXButton::SetGraphics(ConstStr255Param inPressedName, ConstStr255Param inNormalName, SInt32 inKind) {
  return CXReportFailures("CXButton::SetGraphics()", [&]() -> SInt32 {
    // CXName throws when it cannot make the string, hence CXReportFailures around it. The two
    // objects own their strings and must outlive the inner call; an empty name passes a null
    // string, which LoadImage answers with -50.
    const CXName pressed(inPressedName);
    const CXName normal(inNormalName);
    return SetGraphics(pressed.Get(), normal.Get(), inKind);
  });
}

SInt32 CXButton::SetIconGraphic(CFStringRef inName, SInt32 inKind) {
  if (SInt32 err = LoadImage(inName, inKind, mIconImage); err != 0) return err;
  Invalidate();
  return 0;
}

SInt32 CXButton::SetIconGraphic(ConstStr255Param inName, SInt32 inKind) {
  return CXReportFailures("CXButton::SetIconGraphic()", [&]() -> SInt32 {
    const CXName name(inName);
    return SetIconGraphic(name.Get(), inKind);
  });
}

void CXButton::BroadcastWithValue(SInt32 inMessage) {
  // Message 0 stands for no message. The value goes out as a pointer to a local, so a receiver
  // must copy it before the broadcast returns.
  if (inMessage == 0) return;
  SInt32 value = GetValue();
  BroadcastMessageToReceivers(inMessage, &value);
}

void CXButton::BroadcastFirstMessage() { BroadcastWithValue(mFirstMessage); }

void CXButton::BroadcastLastMessage() { BroadcastWithValue(mLastMessage); }

SInt32 CXButton::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  // Pressed before the broadcast, so the first message carries 1. HotSpotAction is virtual: in a
  // CXPressButton the call below reaches its override, which is why that class sets its repeat
  // time first.
  SetPressed(true);
  BroadcastFirstMessage();
  return HotSpotAction(inPoint, inPoint, true, inModifiers);
}

SInt32 CXButton::HotSpotAction(const HIPoint& inPoint, const HIPoint&, bool inInside, UInt32) {
  // inInside means the part is the same as on the pass before, not that the pointer is over the
  // button. When the pointer leaves, the first pass has inInside false and the value stays 1; the
  // next pass finds part 0 again, and the value drops to 0.
  if (inInside) SetValue(HitTest(inPoint) > 0 ? 1 : 0, 0);
  return 0;
}

SInt32 CXButton::EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32) {
  // Back to 0 before the broadcast, so a receiver that asks the button finds it released; the
  // message itself carries a separate 1. A click that ends in another part than it began in sends
  // nothing.
  SetValue(0, 0);
  if (inStartPart == inEndPart && GetValueMessage() != 0) {
    SInt32 pressed = 1;
    BroadcastMessageToReceivers(GetValueMessage(), &pressed);
  }
  return 0;
}

// Upright in the view's flipped context (CGContextDrawImage would put the image's first row at the bottom).
void CXButton::DrawImage(CGContextRef inContext, const CGRect& inBounds, CGImageRef inImage) {
  if (inImage != nullptr) HIViewDrawCGImage(inContext, &inBounds, inImage);
}

void CXButton::DrawIconAndText(RgnHandle inRegion, CGContextRef inContext) {
  DrawImage(inContext, Bounds(), mIconImage);
  DrawText(inRegion, inContext);
}

void CXButton::Draw(RgnHandle inRegion, CGContextRef inContext) {
  // With only one of the pair the picture would vanish at one of the two values, so neither is
  // drawn; the icon and text still are.
  if (mPressedImage != nullptr && mNormalImage != nullptr) {
    DrawImage(inContext, Bounds(), GetValue() >= 1 ? mPressedImage : mNormalImage);
  }
  DrawIconAndText(inRegion, inContext);
}

// --- CXToggleButton ---

CXToggleButton::CXToggleButton(HIViewRef inView) : CXButton(inView) {}

CXToggleButton::~CXToggleButton() {
  ReleaseImage(mOnImage);
  ReleaseImage(mOffPressedImage);
}

CFStringRef CXToggleButton::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXToggleButton");
  return sID;
}

OSStatus CXToggleButton::RegisterClass() { return RegisterViewClass<CXToggleButton>(GetClassID()); }

SInt32 CXToggleButton::PrepareInitialize(TCarbonEvent& ioEvent, CXToggleButtonPrms& inPrms) {
  if (SInt32 err = CXButton::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  if (OSStatus err = ioEvent.SetParameter(kCXToggleButtonOnImageTag, typePascalString, sizeof(Str255), inPrms.mOnName);
      err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXToggleButtonOffPressedImageTag, typePascalString, sizeof(Str255),
                              inPrms.mOffPressedName);
}

SInt32 CXToggleButton::GetProperties(ControlRef inPlaceholder, CXToggleButtonPrms* ioPrms) {
  return CXReportFailures(" CXToggleButton::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    // Calls CXView's reader, not CXButton's, because CXButton::GetProperties would look for the
    // shared fields under 'cBtn'. Here they are read under 'tBtn'.
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ReadButtonFields(inPlaceholder, kCXToggleButtonKind, ioPrms);
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXToggleButtonKind, kCXToggleButtonOnImageTag, ioPrms->mOnName));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXToggleButtonKind, kCXToggleButtonOffPressedImageTag,
                                        ioPrms->mOffPressedName));
    return 0;
  });
}

SInt32 CXToggleButton::Create(HIViewRef* outView, CXToggleButtonPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                              CXToggleButton** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXToggleButton, CXToggleButtonPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                   outObject, inPlaceholder);
}

OSStatus CXToggleButton::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXButton::Initialize(inEvent); err != noErr) return err;
  if (CXHasParameter(inEvent, kCXToggleButtonOnImageTag) && CXHasParameter(inEvent, kCXToggleButtonOffPressedImageTag) &&
      CXHasParameter(inEvent, kCXButtonGraphicsKindTag)) {
    Str255 on;
    Str255 offPressed;
    CXGetNameParameter(inEvent, kCXToggleButtonOnImageTag, on);
    CXGetNameParameter(inEvent, kCXToggleButtonOffPressedImageTag, offPressed);
    SetClickGraphics(on, offPressed, CXGetLongParameter(inEvent, kCXButtonGraphicsKindTag));
  }
  return noErr;
}

SInt32 CXToggleButton::SetClickGraphics(CFStringRef inOnName, CFStringRef inOffPressedName, SInt32 inKind) {
  ReleaseImage(mOnImage);
  ReleaseImage(mOffPressedImage);
  if (SInt32 err = LoadImage(inOnName, inKind, mOnImage); err != 0) return err;
  return LoadImage(inOffPressedName, inKind, mOffPressedImage);
}

SInt32 CXToggleButton::SetClickGraphics(ConstStr255Param inOnName, ConstStr255Param inOffPressedName, SInt32 inKind) {
  return CXReportFailures("CXToggleButton::SetClickGraphics()", [&]() -> SInt32 {
    const CXName on(inOnName);
    const CXName offPressed(inOffPressedName);
    return SetClickGraphics(on.Get(), offPressed.Get(), inKind);
  });
}

OSStatus CXToggleButton::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  // Kept alive over the click: a receiver may dispose of the button from one of its messages.
  HIViewRef self = GetViewRef();
  // The base Track holds its own retain only until it returns, and the lines after it still write
  // to this object, so this one is needed as well. The base catches LException and bad_alloc, so
  // the flag is cleared after a failed click too.
  CFRetain(self);
  mTracking = 1;
  Invalidate();
  const OSStatus status = CXButton::Track(inEvent, outPart);
  mTracking = 0;
  Invalidate();
  CFRelease(self);  // the object may go with it: nothing of it is touched after
  return status;
}

SInt32 CXToggleButton::StartTracking(const HIPoint&, UInt32) {
  // Unlike CXButton, this does not set the value to 1: the value holds the on state, which must
  // survive a click that is given up. The first message therefore carries the state before the
  // flip, 0 for a button that is off.
  BroadcastFirstMessage();
  Invalidate();
  return 0;
}

SInt32 CXToggleButton::HotSpotAction(const HIPoint&, const HIPoint&, bool inInside, UInt32) {
  // Must not fall back on CXButton's version, which writes the hit test into the value and would
  // switch the button on as soon as the pointer was over it.
  if (inInside) Invalidate();
  return 0;
}

SInt32 CXToggleButton::EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32) {
  // The value flips only when the click ends in the part it began in, and before the broadcast, so
  // receivers find the new state: 0 becomes 1, and the next completed click brings it back to 0.
  if (inStartPart != inEndPart) return 0;
  SetValue(GetValue() == 0 ? 1 : 0, 0);
  BroadcastValueMessage();
  return 0;
}

void CXToggleButton::Draw(RgnHandle inRegion, CGContextRef inContext) {
  // The pressed looks for the whole click, wherever the pointer is.
  const bool on = GetValue() >= 1;
  // The value and the click flag choose among four images. A click on an off button shows
  // off-pressed while held; EndTracking then makes the value 1, and once Track clears the flag the
  // on image follows. PressedImage is the on button's look while held. A missing image draws
  // nothing, and the icon and text remain.
  CGImageRef image = on ? (mTracking != 0 ? PressedImage() : mOnImage) : (mTracking != 0 ? mOffPressedImage : NormalImage());
  DrawImage(inContext, Bounds(), image);
  DrawIconAndText(inRegion, inContext);
}

// --- CXPressButton ---

CXPressButton::CXPressButton(HIViewRef inView) : CXButton(inView) { SetMouseTrackingTimeOut(kPressTimeOut); }

CFStringRef CXPressButton::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXPressButton");
  return sID;
}

OSStatus CXPressButton::RegisterClass() { return RegisterViewClass<CXPressButton>(GetClassID()); }

SInt32 CXPressButton::PrepareInitialize(TCarbonEvent& ioEvent, CXPressButtonPrms& inPrms) {
  if (SInt32 err = CXButton::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  return ioEvent.SetParameter(kCXPressButtonPressMessageTag, typeSInt32, inPrms.mPressMessage);
}

SInt32 CXPressButton::GetProperties(ControlRef inPlaceholder, CXPressButtonPrms* ioPrms) {
  return CXReportFailures(" CXPressButton::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ReadButtonFields(inPlaceholder, kCXPressButtonKind, ioPrms);
    // The tag is 'D001', the same as the toggle button's on image; the creator 'pBtn' keeps the
    // two apart.
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXPressButtonKind, kCXPressButtonPressMessageTag, &ioPrms->mPressMessage));
    return 0;
  });
}

SInt32 CXPressButton::Create(HIViewRef* outView, CXPressButtonPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                             CXPressButton** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXPressButton, CXPressButtonPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                 outObject, inPlaceholder);
}

OSStatus CXPressButton::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXButton::Initialize(inEvent); err != noErr) return err;
  if (CXHasParameter(inEvent, kCXPressButtonPressMessageTag)) {
    SetPressMessage(CXGetLongParameter(inEvent, kCXPressButtonPressMessageTag));
  }
  return noErr;
}

void CXPressButton::BroadcastPressMessage() { BroadcastWithValue(mPressMessage); }

SInt32 CXPressButton::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  // Set before the base call, which runs HotSpotAction at once. With the starting 0, or the time
  // of an earlier click, that first pass could already send a repeat.
  mRepeatTime = GetCurrentEventTime() + kFirstRepeatDelay;
  return CXButton::StartTracking(inPoint, inModifiers);
}

SInt32 CXPressButton::HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside,
                                    UInt32 inModifiers) {
  // Tests the hit itself, since inInside can be true outside the button. Pressed at 10.0 s, the
  // button repeats from the first pass later than 10.5 s; the time is not moved on afterwards, so
  // from then on each pass over the button sends one message.
  if (HitTest(inPoint) > 0 && GetCurrentEventTime() > mRepeatTime) {
    // Over the button it is pressed, also on the pass that brings the pointer back: the repeats carry 1.
    SetPressed(true);
    BroadcastPressMessage();
  }
  return CXButton::HotSpotAction(inPoint, inPrevious, inInside, inModifiers);
}
