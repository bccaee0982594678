/*
 * Shows a descriptor as text over a theme field, an image or nothing, and lets clicks edit it.
 * Creation parameters pass through an event into Initialize, which loads the image, stores the
 * style and editing mode and settles the opacity. SetValue lets the base control hold the number
 * and then rewrites the text from what the base stored. Track sorts clicks by count and editing
 * mode into the base's tracking, the edit dialog or a hook for subclasses. The image and the
 * transparency flag together decide both what Draw paints and whether the view counts as opaque,
 * so code that changes either must call UpdateOpacity.
 */
#include "GUI/Toolkit/Text/CXTextControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/CGraphicUtilities.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/HIView.h"

namespace {

constexpr SInt16 kTextInset = 4;  // pixels between a field's edges and its text

// The relative luminance of a colour (sRGB).
double Luminance(const RGBColor& inColour) {
  // Undoes the sRGB curve for one component. The short linear piece serves the darkest values, up
  // to 2650 of 65535; the power curve takes over from 2651.
  auto linear = [](UInt16 inComponent) {
    const double c = inComponent / 65535.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(inColour.red) + 0.7152 * linear(inColour.green) + 0.0722 * linear(inColour.blue);
}

// A style's colour on the theme's field, unless it hardly shows there (a contrast below 2:1: a dark style
// on the dark scheme's field): then the field's text colour.
RGBColor ShownOnField(const RGBColor& inColour, const RGBColor& inField, const RGBColor& inFieldText) {
  // The 0.05 added to both sides keeps the divisor above zero for black. On a black field a style
  // of luminance 0.04 gives 0.09 / 0.05 = 1.8 and is replaced, while one of 0.06 gives 2.2 and
  // stays. Dividing the larger by the smaller makes the test the same for light and dark fields.
  const double a = Luminance(inColour) + 0.05;
  const double b = Luminance(inField) + 0.05;
  return std::max(a, b) / std::min(a, b) < 2.0 ? inFieldText : inColour;
}

}  // namespace

CXTextControlPrms::CXTextControlPrms(SInt32 inValueMessage, ConstStr255Param inImageName, SInt32 inTextTraitsID,
                                     SInt32 inTextOffset, SInt32 inEditingMode, SInt32 inImageKind, UInt8 inTransparent)
    : CXViewPrms(inValueMessage, nullptr, 0, 1),
      mTextTraitsID(inTextTraitsID),
      mTextOffset(inTextOffset),
      mEditingMode(inEditingMode),
      mImageKind(inImageKind),
      mTransparent(inTransparent) {
  // Copies the length byte and the text, so a name of 3 bytes copies 4. The longest name, 255
  // bytes, fills the 256-byte array exactly. A null name leaves the array zeroed, which is an
  // empty name.
  if (inImageName != nullptr) std::memcpy(mImageName, inImageName, 1 + static_cast<size_t>(inImageName[0]));
}

CXTextControl::CXTextControl(HIViewRef inView) : CXControl(inView) {}

// The view owns one reference to its image, taken over in SetGraphics.
CXTextControl::~CXTextControl() {
  if (mImage != nullptr) CGImageRelease(mImage);
}

CFStringRef CXTextControl::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXTextControl");
  return sID;
}

OSStatus CXTextControl::RegisterClass() { return RegisterViewClass<CXTextControl>(GetClassID()); }

// The tags written here are the ones Initialize reads, with the same types; change both together.
// The name travels as the whole 256-byte array, whatever its length.
SInt32 CXTextControl::PrepareInitialize(TCarbonEvent& ioEvent, CXTextControlPrms& inPrms) {
  return CXReportFailures(" CXTextControl::PrepareInitialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::PrepareInitialize(ioEvent, inPrms));
    ThrowIfOSStatus_(
        ioEvent.SetParameter(kCXTextControlImageNameTag, typePascalString, sizeof(Str255), inPrms.mImageName));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXTextControlTextTraitsTag, typeSInt32, inPrms.mTextTraitsID));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXTextControlTextOffsetTag, typeSInt32, inPrms.mTextOffset));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXTextControlEditingModeTag, typeSInt32, inPrms.mEditingMode));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXTextControlImageKindTag, typeSInt32, inPrms.mImageKind));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXTextControlTransparentTag, typeBoolean, inPrms.mTransparent));
    return 0;
  });
}

// The record is filled step by step, so a failure midway leaves the earlier fields already
// overwritten.
SInt32 CXTextControl::GetProperties(ControlRef inPlaceholder, CXTextControlPrms* ioPrms) {
  return CXReportFailures(" CXTextControl::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    const OSType creator = kCXTextControlKind;
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, creator, kCXTextControlImageNameTag, ioPrms->mImageName));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXTextControlTextTraitsTag, &ioPrms->mTextTraitsID));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXTextControlTextOffsetTag, &ioPrms->mTextOffset));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXTextControlEditingModeTag, &ioPrms->mEditingMode));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXTextControlImageKindTag, &ioPrms->mImageKind));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXTextControlTransparentTag, &ioPrms->mTransparent));
    return 0;
  });
}

SInt32 CXTextControl::Create(HIViewRef* outView, CXTextControlPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                             CXTextControl** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXTextControl, CXTextControlPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                 outObject, inPlaceholder);
}

OSStatus CXTextControl::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXControl::Initialize(inEvent); err != noErr) return err;
  using cx_text::HasParameter;
  // Both tags are needed, since the kind tells the loader how to read the named image. With either
  // one absent no image is loaded.
  if (HasParameter(inEvent, kCXTextControlImageNameTag) && HasParameter(inEvent, kCXTextControlImageKindTag)) {
    Str255 name = {0};
    SInt32 kind = 0;
    inEvent.GetParameter(kCXTextControlImageNameTag, typePascalString, sizeof(name), name);
    cx_text::ReadLong(inEvent, kCXTextControlImageKindTag, kind);
    SetGraphics(name, kind);  // an image that does not load leaves the plain field: the creation goes on
  }
  cx_text::ReadLong(inEvent, kCXTextControlTextTraitsTag, mTextTraitsID);
  // The offset travels as a long but is kept as a float, hence the local; without the tag it
  // becomes 0.
  SInt32 offset = 0;
  cx_text::ReadLong(inEvent, kCXTextControlTextOffsetTag, offset);
  mTextOffset = static_cast<float>(offset);
  cx_text::ReadLong(inEvent, kCXTextControlEditingModeTag, mEditingMode);
  Boolean transparent = 0;
  if (inEvent.GetParameter(kCXTextControlTransparentTag, typeBoolean, &transparent) == noErr) mTransparent = transparent;
  CFStringRef help = nullptr;
  // Mode 0 and any value outside 1 to 3 set no help text.
  switch (mEditingMode) {
    case kCXTextClickDragOrDoubleClick: help = CFSTR("Click&drag or double click to edit"); break;
    case kCXTextClickDragOnly: help = CFSTR("Click&drag to edit"); break;
    case kCXTextDoubleClickOnly: help = CFSTR("Double click to edit"); break;
    default: break;
  }
  if (help != nullptr) SetHelpStrings(help, nullptr);
  // SetGraphics may have settled the opacity already, but before the transparency flag was read,
  // so it is worked out again here.
  UpdateOpacity();
  Invalidate();
  return noErr;
}

void CXTextControl::SetTransparentBack(UInt8 inTransparent) {
  mTransparent = inTransparent;
  UpdateOpacity();
}

// Only the plain field counts as covering its whole bounds. An image may have transparent parts,
// and a transparent control paints no background at all.
void CXTextControl::UpdateOpacity() { SetPaintsWholeBounds(mTransparent == 0 && mImage == nullptr); }

void CXTextControl::SetTextTraitsID(SInt32 inTextTraitsID) {
  if (inTextTraitsID == mTextTraitsID) return;
  mTextTraitsID = inTextTraitsID;
  Invalidate();
}

// A null or empty name returns 0, the same as success, and keeps the current image. Otherwise the
// name becomes a temporary string for the other overload, whose result is handed back.
SInt32 CXTextControl::SetGraphics(const unsigned char* inName, SInt32 inKind) {
  if (inName == nullptr || inName[0] == 0) return 0;
  return CXReportFailures("CXTextControl::SetGraphics()", [&]() -> SInt32 {
    CFStringRef name = cx_text::CreateString(inName);
    ThrowIfNil_(name);
    const SInt32 result = SetGraphics(name, inKind);
    CFRelease(name);
    return result;
  });
}

SInt32 CXTextControl::SetGraphics(CFStringRef inName, SInt32 inKind) {
  // The old image goes before the load, and the pointer is cleared so that a failed load cannot
  // leave a released image behind for Draw or the destructor.
  if (mImage != nullptr) CGImageRelease(mImage);
  mImage = nullptr;
  CGImageRef image = nullptr;
  const SInt32 result = LoadCGImageFromMainBundle(inName, &image, inKind);
  if (result == 0) {
    // The loaded reference passes to the view without a further retain. An image delivered along
    // with an error is released below instead.
    mImage = image;
  } else if (image != nullptr) {
    CGImageRelease(image);
  }
  UpdateOpacity();
  Invalidate();
  return result;
}

// If the string cannot be created the old text stays. The local reference is released once SetText
// returns.
void CXTextControl::WriteDecimal(SInt32 inValue) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, cx_text::Decimal(inValue).c_str(),
                                               kCFStringEncodingUTF8);
  if (text == nullptr) return;
  SetText(text);
  CFRelease(text);
}

void CXTextControl::SetValue(SInt32 inValue, UInt8 inForce) {
  // The qualified calls read the value the base holds, past any override in a subclass. Comparing
  // before and after catches clamping: with a maximum of 100 and a value already at 100, setting
  // 150 changes nothing and the text is not rewritten unless forced.
  const SInt32 before = TView::GetValue();
  CXControl::SetValue(inValue, inForce);
  if (TView::GetValue() != before || inForce != 0) WriteDecimal(TView::GetValue());
}

void CXTextControl::Draw(RgnHandle inRegion, CGContextRef inContext) {
  if (inContext == nullptr) return;
  const HIRect bounds = Bounds();
  CGContextSaveGState(inContext);
  // The field is the theme's text field: its colours are the scheme's (light with dark text, or dark with
  // light text), and so is the theme text drawn on it; a style's colour that hardly shows on it gives way
  // to the field's text colour. The text-traits records name the scheme's colours themselves.
  RGBColor background{0xFFFF, 0xFFFF, 0xFFFF};
  RGBColor fieldText{0, 0, 0};
  // True just for the plain theme field. The two colours above are used only in that case, so
  // their starting values do not matter over an image or a transparent background.
  const bool field = mTransparent == 0 && mImage == nullptr;
  if (mTransparent == 0) {
    if (mImage != nullptr) {
      HIViewDrawCGImage(inContext, &bounds, mImage);
    } else {
      // The field and its frame, kept by the theme: drawn again at every new text.
      HIThemeGetTextFieldColors(&background, &fieldText);
      CGContextSetRGBFillColor(inContext, background.red / 65535.0f, background.green / 65535.0f,
                               background.blue / 65535.0f, 1.0f);
      const HIRect frame = CGRectInset(bounds, 1, 1);
      const HIThemeFrameDrawInfo info{0, kHIThemeFrameTextFieldSquare, kThemeStateActive, false};
      HIThemeDrawFieldBackground(&bounds, &frame, &info, inContext);
    }
  }
  // Without a style the view's own theme text is drawn. On the field it takes the field's text
  // colour, to stay readable in either scheme.
  if (mTextTraitsID == 0) {
    if (field) {
      DrawTextInColor(inRegion, inContext, fieldText);
    } else {
      DrawText(inRegion, inContext);
    }
  } else if (CFStringRef text = GetDescriptor()) {
    // GetDescriptor hands over a reference that is released at the end of this branch. A null
    // descriptor draws the background alone.
    Rect box = cx_text::ToRect(bounds);
    // Inside a field or an image the text keeps clear of the edges (a right-aligned number would touch
    // the frame).
    if (mTransparent == 0 && box.right - box.left > 2 * kTextInset) {
      box.left = static_cast<SInt16>(box.left + kTextInset);
      box.right = static_cast<SInt16>(box.right - kTextInset);
    }
    // The offset moves the text only in a field wider than it.
    const bool offsetFits = bounds.size.width > mTextOffset;
    // The style is created for this drawing and deleted after it, so the colour set on it below
    // lasts for this one drawing. When no style has the ID, the number is passed on as a
    // text-traits record ID instead.
    if (CAppTextTraits* style = CreateCAppTextTraitsByID(mTextTraitsID)) {
      // With a style the offset raises the bottom edge; in the record branch below it lowers the
      // top edge. An offset of 3 on a box from 0 to 20 gives 0 to 17 here and 3 to 20 there.
      if (offsetFits) box.bottom = static_cast<SInt16>(box.bottom - static_cast<SInt32>(mTextOffset));
      if (field) {
        RGBColor colour{0, 0, 0};
        style->GetRGBColor(&colour);
        const RGBColor shown = ShownOnField(colour, background, fieldText);
        style->SetRGBColor(&shown);
      }
      CGraphicUtilities::DrawText(style, text, &box, inContext);
      delete style;
    } else {
      if (offsetFits) box.top = static_cast<SInt16>(box.top + static_cast<SInt32>(mTextOffset));
      CGraphicUtilities::DrawText(static_cast<SInt16>(mTextTraitsID), text, &box, inContext);
    }
    CFRelease(text);
  }
  // Every path after the save must reach this line, so an early return added above would leave the
  // saved state unbalanced.
  CGContextRestoreGState(inContext);
}

bool CXTextControl::TracksSingleClick() {
  return mEditingMode == kCXTextClickDragOrDoubleClick || mEditingMode == kCXTextClickDragOnly;
}

bool CXTextControl::EditsOnDoubleClick() {
  return mEditingMode == kCXTextClickDragOrDoubleClick || mEditingMode == kCXTextDoubleClickOnly;
}

CGPoint CXTextControl::DialogPoint() {
  CGPoint where{0, 0};
  LocalToGlobalCoord(&where);
  return where;
}

void CXTextControl::RunEditDialog() {
  CFStringRef current = GetDescriptor();
  // The dialog edits this mutable copy, so the descriptor is untouched until the text is
  // confirmed. A null descriptor starts the dialog with an empty text.
  CFMutableStringRef text = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, current != nullptr ? current : CFSTR(""));
  if (current != nullptr) CFRelease(current);
  ThrowIfNil_(text);
  const UInt8 confirmed = CXTextInputDLG::ExecuteDialog(text, DialogPoint(), -1);
  if (confirmed == 1) {
    Str255 typed = {0};
    cx_text::CopyToStr255(text, typed);
    SetDescriptor(static_cast<const unsigned char*>(typed));
  }
  CFRelease(text);
  // Sent last, so receivers that read the descriptor get the new text, and the working copy is
  // already released whatever they do.
  if (confirmed == 1) BroadcastValueMessage();
}

OSStatus CXTextControl::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  const UInt32 clicks = GetClickCount(inEvent);
  // A single click goes to the base's tracking in modes 1 and 2. What falls through is a click on
  // a field that is not editable, a double click, or a click with nothing to do, such as a single
  // click in mode 3.
  if (mEditingMode != kCXTextNotEditable && clicks == 1 && TracksSingleClick()) {
    return CXControl::Track(inEvent, outPart);
  }
  // Kept alive for the click, whatever a dialog or a receiver does to it.
  HIViewRef self = GetViewRef();
  // The reference is held in a local, so the release at the end needs no member of the object.
  CFRetain(self);
  CXReportFailures("Error into CXTextControl::Track", [&]() -> SInt32 {
    // In mode 0 every click count lands in the hook. In mode 2 a double click does nothing, and
    // neither does a third click in any editable mode.
    if (mEditingMode == kCXTextNotEditable) {
      ClickWhileNotEditable();
    } else if (clicks == 2 && EditsOnDoubleClick()) {
      RunEditDialog();
    }
    return 0;
  });
  // The part is reported as none both to the caller and in the event. The returned status is that
  // of writing it to the event, not the outcome of the dialog.
  if (outPart != nullptr) *outPart = kControlNoPart;
  const ControlPartCode none = kControlNoPart;
  const OSStatus status = inEvent.SetParameter(kEventParamControlPart, none);
  CFRelease(self);  // the object may go with it: nothing of it is touched after
  return status;
}
