/*
 * Implements the base class that the toolkit's views build on: it wraps a platform view, turns its
 * Carbon events and control data into overridable methods, and carries the text, font, colour and
 * help strings a view shows. Creation parameters are written into an event by PrepareInitialize
 * and read back by Initialize under the same tags. A view reference leads back to its object
 * through a private get-data tag, which GetXViewRef asks and GetData answers. Mouse, wheel and key
 * events are tried here first and go to TView when the result is eventNotHandledErr. Most
 * multi-step methods run inside CXReportFailures, so the steps in them can throw and the caller
 * receives a result code.
 */
#include "GUI/Toolkit/Views/CXView.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFBundle.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/IBCarbonRuntime.h"

namespace {

// GetXViewRef asks a control for this tag and GetData answers it with the object's own address.
// Both sides must keep using the same tag and the size of a pointer.
constexpr OSType kViewRefTag = 'CxvR';
// Carries a block of parameters through control data: GetData hands it to GetParameters and
// SetData to SetParameters, whose versions here do nothing and return 0.
constexpr OSType kParametersTag = 'CxvP';

// The toolkit's font IDs 0 to 19 as theme fonts.
constexpr std::array<ThemeFontID, 20> kThemeFonts = {
    kThemeSystemFont,         kThemeSmallSystemFont,        kThemeSmallEmphasizedSystemFont,
    kThemeViewsFont,          kThemeEmphasizedSystemFont,   kThemeApplicationFont,
    kThemeLabelFont,          kThemeMenuTitleFont,          kThemeMenuItemFont,
    kThemeMenuItemMarkFont,   kThemeMenuItemCmdKeyFont,     kThemeWindowTitleFont,
    kThemePushButtonFont,     kThemeUtilityWindowTitleFont, kThemeAlertHeaderFont,
    kThemeSystemFontDetail,   kThemeSystemFontDetailEmphasized, kThemeCurrentPortFont,
    kThemeToolbarFont,        kThemeMiniSystemFont,
};

// A 4-byte property read into a long: its size checked first (a value of another type or size leaves
// the field as it was: -30591, traced).
SInt32 ReadLongProperty(ControlRef inView, OSType inCreator, OSType inTag, SInt32* ioValue) {
  ByteCount size = 0;
  OSStatus err = GetControlPropertySize(inView, inCreator, inTag, &size);
  // A property that was never set is no failure: the field keeps the value the caller put there as
  // its default.
  if (err == errControlPropertyNotFound) return noErr;
  if (err == noErr && size != sizeof(SInt32)) err = errDataSizeMismatch;
  // Read into a local first, so a failing read cannot leave a half-written value in the caller's
  // field.
  SInt32 value = 0;
  if (err == noErr) err = GetControlProperty(inView, inCreator, inTag, sizeof(value), nullptr, &value);
  if (err != noErr) {
    DoErrorDebug("CXView::GetProperties() a property of another type or size", err);
    return err;
  }
  *ioValue = value;
  return noErr;
}

// The view's window: its structure's top-left on the screen.
HIPoint StructureOrigin(WindowRef inWindow) {
  // HIViewConvertPoint with a null view works from the top-left of the window's structure, title
  // bar included, so this origin and not that of the content region links view and screen
  // coordinates.
  Rect structure{};
  ThrowIfOSStatus_(GetWindowBounds(inWindow, kWindowStructureRgn, &structure));
  return HIPoint{static_cast<CGFloat>(structure.left), static_cast<CGFloat>(structure.top)};
}

}  // namespace

// Both this constructor and the destructor move the epoch on, which makes GetSuperCXView drop the
// superview object it has kept.
CXView::CXView(HIViewRef inView) : TView(inView) {
  ++sViewObjectsEpoch;
  // Defaults that stand until Initialize or a setter replaces them: the system font, centred both
  // ways, on a single line with the middle cut out when the text is too long.
  CXView::SetTextThemeInfo(kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeSystemFont,
                           kHIThemeTextHorizontalFlushCenter, kHIThemeTextVerticalFlushCenter, kHIThemeTextBoxOptionNone,
                           kHIThemeTextTruncationMiddle, 1);
  HIViewSetText(GetViewRef(), CFSTR(""));
  mHelpMain = new (std::nothrow) CXString;
  mHelpExtended = new (std::nothrow) CXString;
  // When a constructor throws, the class's own destructor does not run, so both strings are
  // deleted here. One of them may exist while the other is null, and deleting null does nothing.
  if (mHelpMain == nullptr || mHelpExtended == nullptr) {
    delete mHelpMain;
    delete mHelpExtended;
    Throw_(err_NilPointer);
  }
}

CXView::~CXView() {
  ++sViewObjectsEpoch;
  // The callback is taken off the control before its pointer is disposed of. In the other order
  // the Help Manager could still call through a pointer that is gone.
  if (mHelpCallback != nullptr) {
    HMInstallControlContentCallback(GetViewRef(), nullptr);
    DisposeHMControlContentUPP(mHelpCallback);
  }
  delete mHelpMain;
  delete mHelpExtended;
  if (mTrackingArea != nullptr) HIViewDisposeTrackingArea(mTrackingArea);
}

// --- Statics ---

CXView* CXView::GetXViewRef(ControlRef inView) {
  // Turns a control into its object by way of CXView::GetData. A control that does not know the
  // tag answers with an error, and one that answers another size is not taken either; both give
  // null, so callers can pass controls of other kinds.
  if (inView == nullptr) return nullptr;
  CXView* view = nullptr;
  Size size = 0;
  if (GetControlData(inView, kControlEntireControl, kViewRefTag, sizeof(view), &view, &size) != noErr) return nullptr;
  return size == sizeof(view) ? view : nullptr;
}

// Fills the creation event that Initialize reads later. The first parameter that cannot be set
// ends the work with its error. The descriptor goes in as a whole Str255, 256 bytes whatever its
// length byte says, and Initialize asks for the same size.
SInt32 CXView::PrepareInitialize(TCarbonEvent& ioEvent, CXViewPrms& inPrms) {
  if (OSStatus err = ioEvent.SetParameter(kCXViewValueMessageTag, typeSInt32, inPrms.mValueMessage); err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXViewDescriptorTag, typePascalString, sizeof(Str255), inPrms.mDescriptor);
      err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXViewFontIDTag, typeSInt32, inPrms.mFontID); err != noErr) return err;
  return ioEvent.SetParameter(kCXViewJustificationTag, typeSInt32, inPrms.mJustificationID);
}

// Reads what a placeholder control carries as properties into the record. The results of the
// single reads are not used: a bad or absent property leaves its field at the default and the
// others are still read. A null record is a failure.
SInt32 CXView::GetProperties(ControlRef inPlaceholder, CXViewPrms* ioPrms) {
  return CXReportFailures("CXView::GetProperties()", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ReadLongProperty(inPlaceholder, kCXViewPropertyCreator, kCXViewValueMessageTag, &ioPrms->mValueMessage);
    ReadLongProperty(inPlaceholder, kCXViewPropertyCreator, kCXViewFontIDTag, &ioPrms->mFontID);
    ReadLongProperty(inPlaceholder, kCXViewPropertyCreator, kCXViewJustificationTag, &ioPrms->mJustificationID);
    // The descriptor: a C string of at most 80 bytes (an 80-byte text arrives without its zero).
    char text[80] = {};
    ByteCount size = 0;
    if (GetControlProperty(inPlaceholder, kCXViewPropertyCreator, kCXViewDescriptorTag, sizeof(text), &size, text) ==
        noErr) {
      // The length is searched for within the buffer only, as a full 80-byte text has no zero to
      // stop at. "Volume" gives length 6: the length byte becomes 6 and the six characters follow
      // it, without a zero.
      const size_t length = strnlen(text, sizeof(text));
      ioPrms->mDescriptor[0] = static_cast<UInt8>(length);
      std::memcpy(ioPrms->mDescriptor + 1, text, length);
    }
    return 0;
  });
}

// Finds a view below the root and, when inAdd is set and a parent is given, moves it into that
// parent. A failed move is traced, but the view found is still returned, so a result that is not
// null does not prove that the move worked.
HIViewRef CXView::FindHIViewByID(HIViewRef inRoot, ControlID inID, UInt8 inAdd, HIViewRef inParent) {
  HIViewRef found = nullptr;
  if (OSStatus err = HIViewFindByID(inRoot, inID, &found); err != noErr) {
    DoErrorDebug("CXView::FindHIViewByID()", err);
    return nullptr;
  }
  if (inAdd != 0 && found != nullptr && inParent != nullptr) {
    // A view takes subviews only with this feature on, so it is switched on before the subview is
    // added.
    OSStatus err = HIViewChangeFeatures(inParent, kHIViewFeatureAllowsSubviews, 0);
    if (err == noErr) err = HIViewAddSubview(inParent, found);
    if (err != noErr) DoErrorDebug("CXView::FindHIViewByID() moving the view", err);
  }
  return found;
}

HIViewRef CXView::FindHIViewByID(HIViewRef inRoot, OSType inSignature, SInt32 inID, UInt8 inAdd, HIViewRef inParent) {
  return FindHIViewByID(inRoot, ControlID{inSignature, inID}, inAdd, inParent);
}

// Goes from the view to its window's structure and then adds the window's place on the screen.
// Point (5, 5) in a view at (20, 40) of a window whose structure starts at (100, 60) becomes (25,
// 45) and then (125, 105). inWindow must be the window that holds the view.
SInt32 CXView::LocalToGlobalCoord(ControlRef inView, WindowRef inWindow, CGPoint* ioPoint) {
  return CXReportFailures("CXView::LocalToGlobalCoord()", [&]() -> SInt32 {
    ThrowIfNil_(inView);
    ThrowIfNil_(inWindow);
    ThrowIfNil_(ioPoint);
    ThrowIfOSStatus_(HIViewConvertPoint(ioPoint, inView, nullptr));
    const HIPoint origin = StructureOrigin(inWindow);
    ioPoint->x += origin.x;
    ioPoint->y += origin.y;
    return 0;
  });
}

// The way back from LocalToGlobalCoord: first the window's origin is taken off, then the point is
// converted into the view. With no window, or when its bounds cannot be had, the global point
// comes back unconverted.
CGPoint CXView::GlobalToLocalCoord(Point inGlobal, ControlRef inView) {
  CGPoint point{static_cast<CGFloat>(inGlobal.h), static_cast<CGFloat>(inGlobal.v)};
  WindowRef window = GetControlOwner(inView);
  if (window == nullptr) return point;
  Rect structure{};
  if (GetWindowBounds(window, kWindowStructureRgn, &structure) != noErr) return point;
  point.x -= structure.left;
  point.y -= structure.top;
  HIViewConvertPoint(&point, nullptr, inView);
  return point;
}

// Answers 0 when the event carries no click count, so a caller can tell that from a single click,
// which is 1.
UInt32 CXView::GetClickCount(TCarbonEvent& inEvent) {
  UInt32 count = 0;
  if (inEvent.GetParameter(kEventParamClickCount, typeUInt32, &count) != noErr) return 0;
  return count;
}

OSStatus CXView::ControlHelpTagCallback(ControlRef inControl, Point inMouse, HMContentRequest inRequest,
                                        HMContentProvidedType* outProvided, HMHelpContentPtr ioContent) {
  // The platform calls a plain function, so the object is looked up from the control and the
  // request passed to its method. A control without a CXView behind it ends as a reported failure.
  return CXReportFailures("CXView::ControlHelpTagCallback()", [&]() -> SInt32 {
    CXView* view = GetXViewRef(inControl);
    ThrowIfNil_(view);
    return view->CXViewHelpTagCallback(inMouse, inRequest, outProvided, ioContent);
  });
}

ControlRef CXView::GetRootControlByWindowNib(CFStringRef inNibName, CFStringRef inWindowName) {
  ControlRef root = nullptr;
  // Declared outside the lambda so that the window outlives it and is closed below on success and
  // on failure alike.
  std::unique_ptr<CXWindow> window;
  const SInt32 result = CXReportFailures("CXView::GetRootControlByWindowNib()", [&]() -> SInt32 {
    window = std::make_unique<CXWindow>(inNibName, inWindowName);
    if (window->GetWindowRef() == nullptr) Throw_(window->GetCreationStatus());
    ControlRef content = window->GetRootControl();
    ThrowIfNil_(content);
    // The content is detached while the window still exists; otherwise it would go away with the
    // window. root is set only after that, so a failure on the way leaves it null.
    ThrowIfOSStatus_(HIViewRemoveFromSuperview(content));
    root = content;
    return 0;
  });
  window.reset();
  return result == 0 ? root : nullptr;
}

ControlRef CXView::GetControlRefByWindowNib(OSType inSignature, SInt32 inID, CFStringRef inWindowName,
                                            CFStringRef inNibName, ControlRef inParent) {
  // Borrows one view from a window made from a nib. The view must have left that window, into
  // inParent or out of its superview, before the window is disposed of below. The window and the
  // nib are released on both paths, each only if it was made.
  ControlRef view = nullptr;
  IBNibRef nib = nullptr;
  WindowRef window = nullptr;
  const SInt32 result = CXReportFailures("CXView::GetControlRefByWindowNib()", [&]() -> SInt32 {
    ThrowIfOSStatus_(CreateNibReference(inNibName, &nib));
    ThrowIfOSStatus_(CreateWindowFromNib(nib, inWindowName, &window));
    ThrowIfOSStatus_(HIViewFindByID(HIViewGetRoot(window), ControlID{inSignature, inID}, &view));
    if (inParent != nullptr) {
      ThrowIfOSStatus_(HIViewChangeFeatures(inParent, kHIViewFeatureAllowsSubviews, 0));
      ThrowIfOSStatus_(HIViewAddSubview(inParent, view));
      // Made visible explicitly once it is in its new parent, whatever state it had in the nib. A
      // view that is only detached keeps its state.
      ThrowIfOSStatus_(HIViewSetVisible(view, true));
    } else {
      ThrowIfOSStatus_(HIViewRemoveFromSuperview(view));
    }
    return 0;
  });
  if (window != nullptr) DisposeWindow(window);
  if (nib != nullptr) DisposeNibReference(nib);
  return result == 0 ? view : nullptr;
}

SInt32 CXView::LoadCGImageFromMainBundle(CFStringRef inName, CGImageRef* outImage, SInt32 inKind) {
  return CXLoadBundleImage(inName, outImage, inKind);
}

SInt32 CXView::LoadPNGCGImageFromMainBundle(CFStringRef inName, CGImageRef* outImage) {
  return LoadCGImageFromMainBundle(inName, outImage, 1);
}

CFStringRef CXView::MakeClassID(const char* inClassName) {
  // The constant-string call gives the same CFString back for the same characters, and callers
  // must not release it. Class IDs made twice from one name therefore match, and the temporary
  // std::string may go at the end of the method.
  const std::string id = std::string("org.tessaphon.") + inClassName;
  return __CFStringMakeConstantString(id.c_str());
}

SInt32 CXView::FinishCreateByCreator(ControlRef inPlaceholder) { return FinishCreate(inPlaceholder); }

// --- Initialisation and events ---

OSStatus CXView::Initialize(TCarbonEvent& inEvent) {
  // The base class goes first and its failure ends the initialisation. After that each parameter
  // is optional: one that is absent leaves the constructor's default. The setters' results are not
  // used, so a font ID of 25 is refused by SetFontID and the system font stays.
  if (OSStatus err = TView::Initialize(inEvent); err != noErr) return err;
  SInt32 value = 0;
  if (inEvent.GetParameter(kCXViewValueMessageTag, typeSInt32, &value) == noErr) SetValueMessage(value);
  if (inEvent.GetParameter(kCXViewFontIDTag, typeSInt32, &value) == noErr) SetFontID(value);
  if (inEvent.GetParameter(kCXViewJustificationTag, typeSInt32, &value) == noErr) SetFontHJustID(value);
  Str255 descriptor = {0};
  if (inEvent.GetParameter(kCXViewDescriptorTag, typePascalString, sizeof(descriptor), descriptor) == noErr) {
    SetDescriptor(static_cast<const unsigned char*>(descriptor));
  }
  return noErr;
}

// Sends mouse, wheel, key and tracking area events to their methods and the rest to TView. A
// method that returns anything but eventNotHandledErr, 0 or an error, settles the event here, and
// TView does not see it.
OSStatus CXView::HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) {
  const UInt32 eventClass = inEvent.GetClass();
  const UInt32 kind = inEvent.GetKind();
  SInt32 result = eventNotHandledErr;
  if (eventClass == kEventClassMouse && (kind == kEventMouseMoved || kind == kEventMouseEntered)) {
    result = AdjustMouse(inEvent);
  } else if (eventClass == kEventClassMouse && kind == kEventMouseExited) {
    SetThemeCursor(kThemeArrowCursor);
    return noErr;
  } else if (eventClass == kEventClassMouse && kind == kEventMouseWheelMoved) {
    result = HandleMouseWheelMoved(inCallRef, inEvent);
  } else if (eventClass == kEventClassTextInput && kind == kEventTextInputUnicodeForKeyEvent) {
    result = HandleKeyPress(inCallRef, inEvent);
  } else if (eventClass == kEventClassControl && kind == kEventControlTrackingAreaEntered) {
    result = AdjustMouse(inEvent);
    // Entering the tracking area redraws the view, as leaving it does below, so a subclass can
    // draw itself differently while the mouse is over it.
    Invalidate();
  } else if (eventClass == kEventClassControl && kind == kEventControlTrackingAreaExited) {
    SetThemeCursor(kThemeArrowCursor);
    Invalidate();
    return noErr;
  }
  if (result != eventNotHandledErr) return result;
  return TView::HandleEvent(inCallRef, inEvent);
}

OSStatus CXView::ActivateInterface(OSType inInterface) {
  // Accepted with no event types added: the tracking area itself is made in RegisterAdjustMouse,
  // which calls this method with the same code.
  if (inInterface == 'adjM') return noErr;
  if (inInterface == 'mouW') {
    // Wheel events are asked for only when this interface is switched on; without it the wheel
    // branch of HandleEvent gets nothing from this registration.
    static const EventTypeSpec kWheel[] = {{kEventClassMouse, kEventMouseWheelMoved}};
    return AddEventTypes(GetEventTypeCount(kWheel), kWheel);
  }
  return TView::ActivateInterface(inInterface);
}

// --- Drag and drop ---

bool CXView::DragEnter(DragRef inDrag) {
  // One acceptable item is enough to accept the drag. Items are numbered from 1, and one whose
  // reference cannot be had is passed over. As ItemIsAcceptable refuses here, a view takes drags
  // only when its class overrides it.
  UInt16 count = 0;
  if (CountDragItems(inDrag, &count) != noErr) return false;
  for (UInt16 index = 1; index <= count; ++index) {
    DragItemRef item = 0;
    if (GetDragItemReferenceNumber(inDrag, index, &item) != noErr) continue;
    if (ItemIsAcceptable(inDrag, item)) return true;
  }
  return false;
}

OSStatus CXView::DragReceive(DragRef inDrag) {
  UInt16 count = 0;
  // This answer stands when the items cannot be counted or the drag holds none.
  OSStatus result = dragNotAcceptedErr;
  if (CountDragItems(inDrag, &count) != noErr) return result;
  for (UInt16 index = 1; index <= count; ++index) {
    DragItemRef item = 0;
    const OSErr err = GetDragItemReferenceNumber(inDrag, index, &item);
    // Each item is offered in turn, and a refusal or an error does not keep the later ones from
    // being offered.
    result = err != noErr ? OSStatus{err} : OSStatus{ReceiveDragItem(inDrag, item)};
  }
  return result;
}

Boolean CXView::ItemIsAcceptable(DragRef, DragItemRef) { return false; }

SInt32 CXView::ReceiveDragItem(DragRef, DragItemRef) { return dragNotAcceptedErr; }

void CXView::DoDragSendData(FlavorType, DragItemRef, DragRef) {}

// The reference constant is the sending view, and null counts as nothing to do. Exceptions end
// here because the caller is the Drag Manager, which cannot handle them; the code is traced in
// full and then passed through CXFitCode16, as an OSErr has only 16 bits.
OSErr CXView::HandleDragSendData(FlavorType inFlavor, void* inRefCon, DragItemRef inItem, DragRef inDrag) {
  if (inRefCon == nullptr) return noErr;
  SInt32 code = dragNotAcceptedErr;
  try {
    static_cast<CXView*>(inRefCon)->DoDragSendData(inFlavor, inItem, inDrag);
    return noErr;
  } catch (const LException& error) {
    code = error.GetErrorCode();
  } catch (...) {  // nothing the platform can be told but the refusal
  }
  DoErrorDebug("CXView::HandleDragSendData()", code);
  return CXFitCode16(code, dragNotAcceptedErr);
}

void CXView::SetPaintsWholeBounds(bool inPaints) {
  // The wish is kept apart from the opaque feature, so that BoundsChanged can decide again for
  // each new frame.
  mPaintsWholeBounds = inPaints ? 1 : 0;
  // A fractional edge would be painted in part only: what lies under it must show through. An edge is
  // fractional when the frame's origin or its size is.
  const HIRect frame = Frame();
  auto whole = [](CGFloat inValue) { return inValue == std::trunc(inValue); };
  // An origin of 10.5 is cut to 10 and differs, so the view is marked as not opaque although it
  // paints its whole bounds. Once it moves to 11 with a whole size, the feature comes back.
  const bool wholePixels = whole(frame.origin.x) && whole(frame.origin.y) && whole(frame.size.width) &&
                           whole(frame.size.height);
  if (inPaints && wholePixels) {
    HIViewChangeFeatures(GetViewRef(), kHIViewFeatureIsOpaque, 0);
  } else {
    HIViewChangeFeatures(GetViewRef(), 0, kHIViewFeatureIsOpaque);
  }
}

OSStatus CXView::BoundsChanged(UInt32 inAttributes, const HIRect& inPrevious, const HIRect& inCurrent) {
  // The tracking area and the opaque feature are brought up to date first, so BoundsChangedSelf in
  // a subclass already finds them right. A subclass that overrides this method instead has to call
  // it to keep both.
  if (mHasTrackingArea != 0) UpdateAdjustMouseRgn();
  if (mPaintsWholeBounds != 0 && !CGRectEqualToRect(inPrevious, inCurrent)) {
    SetPaintsWholeBounds(true);
  }
  BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  return noErr;
}

OSStatus CXView::GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* inPtr) {
  if (inTag == kViewRefTag) {
    // The size is given before the buffer is looked at: a call with a null buffer is a question
    // for the size, and a call with a wrong size still learns the right one.
    if (outSize != nullptr) *outSize = sizeof(CXView*);
    if (inPtr == nullptr) return noErr;
    if (inSize != sizeof(CXView*)) return errDataSizeMismatch;
    CXView* self = this;
    std::memcpy(inPtr, &self, sizeof(self));
    return noErr;
  }
  if (inTag == kParametersTag) {
    // Starts as the size the caller gave, which is what it gets back when GetParameters leaves the
    // value alone, as the version here does.
    SInt32 answered = static_cast<SInt32>(inSize);
    const SInt32 result = GetParameters(inPtr, static_cast<SInt32>(inSize), &answered);
    if (outSize != nullptr) *outSize = answered;
    return result;
  }
  return TView::GetData(inTag, inPart, inSize, outSize, inPtr);
}

OSStatus CXView::SetData(OSType inTag, ControlPartCode inPart, void* inPtr, Size inSize) {
  // The view reference has no counterpart here: it can be read through GetData but a set under
  // that tag goes on to TView.
  if (inTag == kParametersTag) return SetParameters(inPtr, static_cast<SInt32>(inSize));
  return TView::SetData(inTag, inPart, inPtr, inSize);
}

OSStatus CXView::GetRegion(ControlPartCode inPart, RgnHandle outRgn) {
  if (inPart != kControlStructureMetaPart && inPart != kControlContentMetaPart) {
    return TView::GetRegion(inPart, outRgn);
  }
  if (outRgn == nullptr) return paramErr;
  // Structure and content are both the whole bounds. Regions hold 16-bit whole numbers, so
  // fractions are cut off: an edge at 99.7 becomes 99.
  const TRect bounds = Bounds();
  SetRectRgn(outRgn, static_cast<SInt16>(bounds.MinX()), static_cast<SInt16>(bounds.MinY()),
             static_cast<SInt16>(bounds.MaxX()), static_cast<SInt16>(bounds.MaxY()));
  return noErr;
}

ControlPartCode CXView::HitTest(const HIPoint& inWhere) {
  // The whole view counts as one part, number 1. Views with several parts, such as the split view,
  // override this.
  return Bounds().Contains(inWhere) ? ControlPartCode{1} : ControlPartCode{kControlNoPart};
}

// --- Size, drawing, coordinates ---

SInt32 CXView::SetControlSize(SInt32 inSize) {
  const ControlSize size = static_cast<ControlSize>(inSize);
  return SetControlData(GetViewRef(), kControlEntireControl, kControlSizeTag, sizeof(size), &size);
}

SInt32 CXView::GetControlSize() {
  ControlSize size = 0;
  // A view that does not support the size tag answers 0, the same value as a size of 0.
  if (GetControlData(GetViewRef(), kControlEntireControl, kControlSizeTag, sizeof(size), &size, nullptr) != noErr) {
    return 0;
  }
  return size;
}

void CXView::DrawNow() { HIViewRender(GetViewRef()); }

void CXView::LocalToWindowCoord(CGRect* ioRect) {
  // A null destination means the coordinates of the window. These two methods stop there, while
  // the LocalToGlobalCoord methods go on to the screen.
  if (ioRect != nullptr) HIViewConvertRect(ioRect, GetViewRef(), nullptr);
}

void CXView::LocalToWindowCoord(CGPoint* ioPoint) {
  if (ioPoint != nullptr) HIViewConvertPoint(ioPoint, GetViewRef(), nullptr);
}

void CXView::LocalToGlobalCoord(CGRect* ioRect) {
  // Only the origin is converted; the size stays, since moving to screen coordinates adds an
  // offset and does not scale.
  if (ioRect != nullptr) LocalToGlobalCoord(&ioRect->origin);
}

void CXView::LocalToGlobalCoord(CGPoint* ioPoint) { LocalToGlobalCoord(GetViewRef(), GetOwner(), ioPoint); }

void CXView::GetFrameSize(CGSize& outSize) { outSize = Frame().Size(); }

Boolean CXView::PointIsInFrame(float inX, float inY) { return PointIsInFrame(CGPoint{inX, inY}); }

Boolean CXView::PointIsInFrame(CGPoint inPoint) { return Frame().Contains(inPoint); }

void CXView::ResizeFrameTo(float inWidth, float inHeight, UInt8 inRedraw) {
  const TRect frame = Frame();
  // Turned into a difference so that the frame is changed in one place. From 200 x 100 to 250 x 80
  // means +50 and -20.
  ResizeFrameBy(inWidth - frame.Width(), inHeight - frame.Height(), inRedraw);
}

void CXView::ResizeFrameBy(float inDWidth, float inDHeight, UInt8 inRedraw) {
  TRect frame = Frame();
  frame.size.width += inDWidth;
  frame.size.height += inDHeight;
  SetFrame(frame);
  if (inRedraw != 0) Invalidate();
}

void CXView::MoveBy(float inDX, float inDY, UInt8 inRedraw) {
  // A move by nothing also skips the redraw, even when inRedraw is set.
  if (inDX == 0 && inDY == 0) return;
  HIViewMoveBy(GetViewRef(), inDX, inDY);
  if (inRedraw != 0) Invalidate();
}

float CXView::GetWidth() { return Bounds().Width(); }
float CXView::GetHeight() { return Bounds().Height(); }

SInt32 CXView::GetValue() { return TView::GetValue(); }
void CXView::SetValue(SInt32 inValue, UInt8) { TView::SetValue(inValue); }

SInt32 CXView::GetParameters(void*, SInt32, SInt32*) { return 0; }
SInt32 CXView::SetParameters(const void*, SInt32) { return 0; }

ControlRef CXView::GetRootControl() { return CXWindow::GetRootControl(GetOwner()); }
ControlRef CXView::GetSuperview() { return HIViewGetSuperview(GetViewRef()); }
// The superview's object is asked for (a get-data event through its handlers) once, then kept while the view
// stays under that superview and no view object has been made or has gone since: a view's record could be
// made again where a gone one stood, so any such change asks again. A region's view finds its timeline at
// every frame change of a zoom.
CXView* CXView::GetSuperCXView() {
  ControlRef super = GetSuperview();
  if (super == nullptr) return nullptr;
  if (super != mKnownSuperview || mKnownSuperviewEpoch != sViewObjectsEpoch) {
    mKnownSuperview = super;
    // Null is kept as well, so a superview that is no CXView is not asked again until the
    // superview or the epoch changes.
    mKnownSuperCXView = GetXViewRef(super);
    mKnownSuperviewEpoch = sViewObjectsEpoch;
  }
  return mKnownSuperCXView;
}
void CXView::GetControlID(ControlID* outID) { GetHIViewID(outID); }
void CXView::GetHIViewID(ControlID* outID) {
  if (outID != nullptr) HIViewGetID(GetViewRef(), outID);
}
SInt32 CXView::SetHIViewID(ControlID inID) { return HIViewSetID(GetViewRef(), inID); }

// Searches the window that owns this view and, with inAdd, moves the control found into this view.
// A failed move is traced and the control is returned all the same.
ControlRef CXView::FindControlByID(ControlID inID, UInt8 inAdd) {
  ControlRef found = nullptr;
  if (GetControlByID(GetOwner(), &inID, &found) != noErr) return nullptr;
  if (inAdd != 0 && found != nullptr) {
    OSStatus err = HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0);
    if (err == noErr) err = HIViewAddSubview(GetViewRef(), found);
    if (err != noErr) DoErrorDebug("CXView::FindControlByID() moving the view", err);
  }
  return found;
}

ControlRef CXView::FindControlByID(UInt32 inSignature, SInt32 inID, UInt8 inAdd) {
  return FindControlByID(ControlID{inSignature, inID}, inAdd);
}

void CXView::IncrementValue(float inIncrement) {
  // The sum is made in double because a float holds whole numbers exactly only up to 16777216. The
  // result is cut towards zero: 3 + 0.7 stays 3, and 5 - 0.5 gives 4, so small steps added one by
  // one do not build up.
  SetValue(static_cast<SInt32>(std::trunc(static_cast<double>(GetValue()) + inIncrement)), 0);
}

void CXView::GetProperty(UInt32 inCreator, UInt32 inTag, UInt32 inSize, void* outBuffer) {
  GetControlProperty(GetViewRef(), inCreator, inTag, inSize, nullptr, outBuffer);
}

void CXView::GetBindings(HIBinding& outBindings) {
  HILayoutInfo layout{};
  // The version must be set before the call, which uses it to know the layout of the record. The
  // rest is zeroed, so a failed call gives empty bindings.
  layout.version = kHILayoutInfoVersionZero;
  HIViewGetLayoutInfo(GetViewRef(), &layout);
  outBindings = layout.binding;
}

void CXView::SetBindingsKind(UInt16 inTop, UInt16 inBottom, UInt16 inLeft, UInt16 inRight) {
  HILayoutInfo layout{};
  layout.version = kHILayoutInfoVersionZero;
  // The present layout is read first and only the four kinds are replaced, so the other settings
  // in the record survive. If it cannot be read, nothing is written.
  if (HIViewGetLayoutInfo(GetViewRef(), &layout) != noErr) return;
  layout.binding.top.kind = inTop;
  layout.binding.bottom.kind = inBottom;
  layout.binding.left.kind = inLeft;
  layout.binding.right.kind = inRight;
  HIViewSetLayoutInfo(GetViewRef(), &layout);
}

void CXView::CopyBindingsKind(ControlRef inOther) {
  HILayoutInfo other{};
  other.version = kHILayoutInfoVersionZero;
  if (inOther == nullptr || HIViewGetLayoutInfo(inOther, &other) != noErr) return;
  SetBindingsKind(other.binding.top.kind, other.binding.bottom.kind, other.binding.left.kind,
                  other.binding.right.kind);
}

void CXView::SubImageChanged(CXView*) {}

SInt32 CXView::AddSubviewsByID(UInt32 inSignature, SInt32 inFirstID, UInt32 inLastID) {
  return CXReportFailures("CXView::AddSubviewsByID()", [&]() -> SInt32 {
    // The counter is 64 bits wide so that a last ID of 4294967295 can still be passed; a 32-bit
    // one would wrap to 0 and never end. The first ID is taken as unsigned, so -1 is the highest
    // ID and not one before 0.
    for (UInt64 id = static_cast<UInt32>(inFirstID); id <= inLastID; ++id) {
      ControlRef found = FindControlByID(inSignature, static_cast<SInt32>(id), 0);
      // Gaps are allowed: for IDs 10 to 12 with no 11, views 10 and 12 are moved. A failing move
      // does end the loop, and the views moved before it stay moved.
      if (found == nullptr) continue;
      ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
      ThrowIfOSStatus_(HIViewAddSubview(GetViewRef(), found));
    }
    return 0;
  });
}

SInt32 CXView::AddSubviewsByID(ControlRef inRoot, UInt32 inSignature, SInt32 inFirstID, UInt32 inLastID) {
  return CXReportFailures("CXView::AddSubviewsByID()", [&]() -> SInt32 {
    for (UInt64 id = static_cast<UInt32>(inFirstID); id <= inLastID; ++id) {
      HIViewRef found = nullptr;
      // Differs from the version above in searching below inRoot, so it can also take views that
      // are not in this view's window.
      if (HIViewFindByID(inRoot, ControlID{inSignature, static_cast<SInt32>(id)}, &found) != noErr) continue;
      ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
      ThrowIfOSStatus_(HIViewAddSubview(GetViewRef(), found));
    }
    return 0;
  });
}

SInt32 CXView::AddAllSubviewsFromView(ControlRef inSource) {
  return CXReportFailures("CXView::AddAllSubviewsFromView()", [&]() -> SInt32 {
    ThrowIfNil_(inSource);
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    // From the backmost to the frontmost: each lands in front of the ones moved before.
    while (HIViewRef subview = HIViewGetLastSubview(inSource)) {
      // Adding a view here takes it out of the source, and that is what brings the loop to its
      // end. A failed move throws; without that, the same subview would be found again and again.
      ThrowIfOSStatus_(HIViewAddSubview(GetViewRef(), subview));
    }
    return 0;
  });
}

void CXView::Enable() { EnableControl(GetViewRef()); }
void CXView::Disable() { DisableControl(GetViewRef()); }
void CXView::Activate() { ActivateControl(GetViewRef()); }
void CXView::Deactivate() { DeactivateControl(GetViewRef()); }

SInt32 CXView::PlaceInSuperviewAt(float inX, float inY, UInt8 inRedraw) {
  const OSStatus err = HIViewPlaceInSuperviewAt(GetViewRef(), inX, inY);
  if (inRedraw != 0) Invalidate();
  return err;
}

// --- Text ---

unsigned char* CXView::GetDescriptor(unsigned char* outText) {
  // The buffer must have room for a Str255, 256 bytes. It is emptied first, so a view without text
  // gives an empty string.
  if (outText == nullptr) return nullptr;
  outText[0] = 0;
  if (CFStringRef text = HIViewCopyText(GetViewRef())) {
    CFStringGetPascalString(text, outText, sizeof(Str255), kCFStringEncodingMacRoman);
    CFRelease(text);
  }
  return outText;
}

// The string is a copy the caller owns and must release.
CFStringRef CXView::GetDescriptor() { return HIViewCopyText(GetViewRef()); }

// Goes through the CFString version below, which also redraws the view. The string made here is
// released after the call, and one that cannot be made gives err_NilPointer.
SInt32 CXView::SetDescriptor(const unsigned char* inText) {
  if (inText == nullptr) return kResultBadValue;
  CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, inText, kCFStringEncodingMacRoman);
  if (text == nullptr) return err_NilPointer;
  const SInt32 result = SetDescriptor(text);
  CFRelease(text);
  return result;
}

SInt32 CXView::SetDescriptor(CFStringRef inText) {
  const OSStatus err = HIViewSetText(GetViewRef(), inText);
  Invalidate();
  return err;
}

// Only stores the colour, which DrawText uses at the next drawing; a caller who wants to see it at
// once has to invalidate the view.
SInt32 CXView::SetTextColor(const RGBColor* inColor) {
  if (inColor == nullptr) return kResultBadValue;
  mTextColor = *inColor;
  return 0;
}

SInt32 CXView::SetTextThemeInfo(HIThemeTextInfo* inInfo) {
  if (inInfo == nullptr) return kResultBadValue;
  mTextInfo = *inInfo;
  return 0;
}

SInt32 CXView::SetTextThemeInfo(UInt32 inVersion, UInt32 inState, UInt16 inFontID, UInt32 inHorizontalFlush,
                                UInt32 inVerticalFlush, UInt32 inOptions, UInt32 inTruncationPosition,
                                UInt32 inMaxLines) {
  mTextInfo.version = inVersion;
  mTextInfo.state = inState;
  mTextInfo.fontID = inFontID;
  mTextInfo.horizontalFlush = inHorizontalFlush;
  mTextInfo.verticalFlush = inVerticalFlush;
  mTextInfo.options = inOptions;
  mTextInfo.truncationPosition = inTruncationPosition;
  mTextInfo.truncationMaxLines = inMaxLines;
  return 0;
}

SInt32 CXView::GetTextThemeInfo(HIThemeTextInfo* outInfo) {
  if (outInfo == nullptr) return kResultBadValue;
  *outInfo = mTextInfo;
  return 0;
}

SInt32 CXView::SetHelpStrings(CFStringRef inMain, CFStringRef inExtended) {
  return CXReportFailures("CXView::SetHelpStrings()", [&]() -> SInt32 {
    ThrowIfNil_(mHelpMain);
    ThrowIfNil_(mHelpExtended);
    // The callback is installed with the first call and kept for later ones, which only change the
    // strings. When installing fails the field goes back to null, so the destructor does not try
    // to remove it and a later call tries again.
    if (mHelpCallback == nullptr) {
      mHelpCallback = NewHMControlContentUPP(&CXView::ControlHelpTagCallback);
      ThrowIfNil_(mHelpCallback);
      if (OSStatus err = HMInstallControlContentCallback(GetViewRef(), mHelpCallback); err != noErr) {
        mHelpCallback = nullptr;
        Throw_(err);
      }
    }
    // Null leaves a string as it is, so one of the two can be changed alone. An empty string is
    // the way to clear one.
    if (inMain != nullptr) mHelpMain->Replace(inMain);
    if (inExtended != nullptr) mHelpExtended->Replace(inExtended);
    return 0;
  });
}

// Gives out copies, which the caller must release. They keep their text when SetHelpStrings later
// replaces the view's own.
SInt32 CXView::GetHelpStrings(CFStringRef* outMain, CFStringRef* outExtended) {
  if (outMain != nullptr) {
    *outMain = mHelpMain != nullptr ? CFStringCreateCopy(kCFAllocatorDefault, mHelpMain->GetStringRef()) : nullptr;
  }
  if (outExtended != nullptr) {
    *outExtended =
        mHelpExtended != nullptr ? CFStringCreateCopy(kCFAllocatorDefault, mHelpExtended->GetStringRef()) : nullptr;
  }
  return 0;
}

SInt32 CXView::CXViewHelpTagCallback(Point, SInt16 inRequest, SInt16* outProvided, HMHelpContentRec* ioContent) {
  // Only the request for content is served. Nothing is made for it, as the tag shows strings the
  // view keeps, so the other requests have nothing to undo.
  if (inRequest != kHMSupplyContent || ioContent == nullptr) return 0;
  ioContent->version = kMacHelpVersion;
  ioContent->absHotRect = Rect{0, 0, 0, 0};
  ioContent->tagSide = kHMOutsideRightCenterAligned;
  if (mHelpMain != nullptr) {
    // The main string fills the short form of the tag and the extended one the long form.
    ioContent->content[kHMMinimumContentIndex].contentType = kHMCFStringContent;
    ioContent->content[kHMMinimumContentIndex].u.tagCFString = mHelpMain->GetStringRef();
  }
  if (mHelpExtended != nullptr) {
    ioContent->content[kHMMaximumContentIndex].contentType = kHMCFStringContent;
    ioContent->content[kHMMaximumContentIndex].u.tagCFString = mHelpExtended->GetStringRef();
  }
  if (outProvided != nullptr) {
    *outProvided = (mHelpMain != nullptr || mHelpExtended != nullptr) ? kHMContentProvided : kHMContentNotProvided;
  }
  return 0;
}

SInt32 CXView::FinishCreate(ControlRef) { return 0; }

SInt32 CXView::DrawText(RgnHandle inRegion, CGContextRef inContext) {
  return DrawTextInColor(inRegion, inContext, mTextColor);
}

SInt32 CXView::DrawTextInColor(RgnHandle, CGContextRef inContext, const RGBColor& inColor) {
  return CXReportFailures("CXView::DrawText()", [&]() -> SInt32 {
    ThrowIfNil_(inContext);
    CFStringRef text = HIViewCopyText(GetViewRef());
    CGContextSaveGState(inContext);
    // Held back until the graphics state is restored and the text released; throwing straight from
    // the drawing call would skip both.
    OSStatus err = noErr;
    // A missing or empty text draws nothing and counts as success.
    if (text != nullptr && CFStringGetLength(text) > 0) {
      TRect box = Bounds();
      // Text set to the left or right keeps 8 points clear on both sides: a box 100 wide starts at
      // 8 and is 84 wide. Centred text uses the full width.
      if (mTextInfo.horizontalFlush != kHIThemeTextHorizontalFlushCenter) {
        box.origin.x += 8;
        box.size.width -= 16;
      }
      // QuickDraw colours run from 0 to 65535 and Core Graphics ones from 0 to 1, so 65535 becomes
      // 1.0 and 32768 about 0.5.
      CGContextSetRGBFillColor(inContext, inColor.red / 65535.0f, inColor.green / 65535.0f, inColor.blue / 65535.0f,
                               1.0f);
      err = HIThemeDrawTextBox(text, &box, &mTextInfo, inContext, kHIThemeOrientationNormal);
    }
    CGContextRestoreGState(inContext);
    if (text != nullptr) CFRelease(text);
    ThrowIfOSStatus_(err);
    return 0;
  });
}

void CXView::BoundsChangedSelf(UInt32, const CGRect&, const CGRect&) {}

void CXView::BroadcastValueMessage() {
  // A message of 0 means that the view announces nothing.
  if (mValueMessage == 0) return;
  SInt32 value = GetValue();
  // Receivers get the address of a local variable, so they must read the value during the call and
  // not keep the pointer.
  BroadcastMessageToReceivers(mValueMessage, &value);
}

SInt32 CXView::AdaptToSuperScroll(float, float) { return 0; }
// Answering eventNotHandledErr makes HandleEvent pass the key or wheel event on to TView. An
// override that uses the event returns something else.
SInt32 CXView::HandleKeyPress(EventHandlerCallRef, TCarbonEvent&) { return eventNotHandledErr; }
SInt32 CXView::HandleMouseWheelMoved(EventHandlerCallRef, TCarbonEvent&) { return eventNotHandledErr; }

SInt32 CXView::RegisterAdjustMouse() {
  return CXReportFailures("CXView::RegisterAdjustMouse()", [&]() -> SInt32 {
    // Cleared first and set again only once the area exists, so after a failure BoundsChanged does
    // not try to update it. A second call keeps the area there is.
    mHasTrackingArea = 0;
    if (mTrackingArea == nullptr) ThrowIfOSStatus_(HIViewNewTrackingArea(GetViewRef(), nullptr, 0, &mTrackingArea));
    ActivateInterface('adjM');
    mHasTrackingArea = 1;
    return 0;
  });
}

SInt32 CXView::UpdateAdjustMouseRgn() {
  return CXReportFailures("CXView::UpdateAdjustMouseRgn()", [&]() -> SInt32 {
    if (mTrackingArea == nullptr) {
      ThrowIfOSStatus_(HIViewNewTrackingArea(GetViewRef(), nullptr, 0, &mTrackingArea));
    } else {
      // The null shape stands for the whole view, so after a change of bounds the area is set anew
      // to the present size.
      ThrowIfOSStatus_(HIViewChangeTrackingArea(mTrackingArea, nullptr));
    }
    mHasTrackingArea = 1;
    return 0;
  });
}

SInt32 CXView::AdjustMouse(TCarbonEvent&) {
  // Returning 0 marks the event as handled, so HandleEvent does not give it to TView. An override
  // sets its own cursor here, and the arrow comes back when the mouse leaves.
  SetThemeCursor(kThemeArrowCursor);
  return 0;
}

// --- Fonts ---

SInt32 CXView::SetFontID(SInt32 inFontID) {
  // An ID outside 0 to 19 is refused and the font stays as it was. The upper limit has to follow
  // the size of kThemeFonts.
  if (inFontID < 0 || inFontID > 19) return kResultBadValue;
  mTextInfo.fontID = FontIDToThemeFontID(inFontID);
  return 0;
}

UInt16 CXView::FontIDToThemeFontID(SInt32 inFontID) {
  // Unlike SetFontID this has no way to refuse, so an ID out of range gives the system font. ID 1,
  // for one, gives kThemeSmallSystemFont.
  if (inFontID < 0 || inFontID >= static_cast<SInt32>(kThemeFonts.size())) return kThemeSystemFont;
  return kThemeFonts[static_cast<size_t>(inFontID)];
}

SInt32 CXView::SetFontHJustID(SInt32 inJustificationID) {
  // The IDs are 0 left, 1 centre and 2 right; others are refused and the present justification
  // stays.
  if (inJustificationID < 0 || inJustificationID > 2) return kResultBadValue;
  mTextInfo.horizontalFlush = FontHJustIDToThemeFontHJustID(inJustificationID);
  return 0;
}

UInt32 CXView::FontHJustIDToThemeFontHJustID(SInt32 inJustificationID) {
  switch (inJustificationID) {
    case 0:
      return kHIThemeTextHorizontalFlushLeft;
    case 2:
      return kHIThemeTextHorizontalFlushRight;
    // Covers 1 and also values out of range, which can come from callers other than
    // SetFontHJustID.
    default:
      return kHIThemeTextHorizontalFlushCenter;
  }
}
