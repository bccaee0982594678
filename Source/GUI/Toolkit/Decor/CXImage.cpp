/*
 * Loads a bundle image by name and kind and draws it stretched over the view, with the view's text
 * on top. The name and kind come either from the event parameters that PrepareInitialize writes
 * and Initialize reads, or straight from code; both ways lead to the CFString form of SetGraphics,
 * which replaces mImage. The view holds that image until its destructor releases it. The header
 * variant reuses the record and the loading and only adds to the drawing.
 */
#include "GUI/Toolkit/Decor/CXImage.h"

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Decor/CXDecorDrawing.h"
#include "GUI/Toolkit/Views/CXEventValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXImage::CXImage(HIViewRef inView) : CXScrollableView(inView) {}

CXImage::~CXImage() {
  // Gives up the view's own reference. GetImage hands out the pointer without retaining it, so a
  // caller that keeps the image longer than the view must retain it.
  if (mImage != nullptr) CGImageRelease(mImage);
}

CFStringRef CXImage::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXImage");
  return sID;
}

OSStatus CXImage::RegisterClass() { return RegisterViewClass<CXImage>(GetClassID()); }

SInt32 CXImage::PrepareInitialize(TCarbonEvent& ioEvent, CXImagePrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  // The full 256 bytes are sent whatever the length of the name, so the parameter has a fixed
  // size.
  if (OSStatus err = ioEvent.SetParameter(kCXImageNameTag, typePascalString, sizeof(Str255), inPrms.mImageName);
      err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXImageGraphicsKindTag, typeSInt32, inPrms.mGraphicsKind);
}

SInt32 CXImage::GetProperties(ControlRef inPlaceholder, CXImagePrms* ioPrms) {
  return CXReportFailures(" CXImage::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXImageKind, kCXImageNameTag, ioPrms->mImageName));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXImageKind, kCXImageGraphicsKindTag, &ioPrms->mGraphicsKind));
    return 0;
  });
}

SInt32 CXImage::Create(HIViewRef* outView, CXImagePrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXImage** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXImage, CXImagePrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent, outObject,
                                                     inPlaceholder);
}

OSStatus CXImage::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXScrollableView::Initialize(inEvent); err != noErr) return err;
  // If either parameter is missing no load is tried, mImage stays null and Draw shows the text
  // alone.
  if (CXHasParameter(inEvent, kCXImageNameTag) && CXHasParameter(inEvent, kCXImageGraphicsKindTag)) {
    Str255 name;
    CXGetNameParameter(inEvent, kCXImageNameTag, name);
    SetGraphics(static_cast<ConstStr255Param>(name), CXGetLongParameter(inEvent, kCXImageGraphicsKindTag));
  }
  return noErr;
}

SInt32 CXImage::SetGraphics(CFStringRef inName, SInt32 inKind) {
  if (SInt32 err = CXReplaceBundleImage(inName, inKind, mImage); err != 0) return err;
  Invalidate();
  return 0;
}

SInt32 CXImage::SetGraphics(ConstStr255Param inName, SInt32 inKind) {
  return CXReportFailures("CXImage::SetGraphics()", [&]() -> SInt32 {
    const CXName name(inName);
    // Passes on to the virtual CFString form, so a subclass that overrides that one also receives
    // Pascal names, including the one from Initialize. The CXName outlives the call that uses its
    // string.
    return SetGraphics(name.Get(), inKind);
  });
}

void CXImage::Draw(RgnHandle inRegion, CGContextRef inContext) {
  if (inContext == nullptr) return;
  if (mImage != nullptr) {
    const CGRect bounds = Bounds();
    // The proportions are not kept: a 200 by 100 image in bounds of 100 by 100 is squeezed to half
    // its width.
    HIViewDrawCGImage(inContext, &bounds, mImage);
  }
  DrawText(inRegion, inContext);
}

// --- CXHeaderImage ---

CXHeaderImage::CXHeaderImage(HIViewRef inView) : CXImage(inView) {}

CFStringRef CXHeaderImage::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXHeaderImage");
  return sID;
}

OSStatus CXHeaderImage::RegisterClass() { return RegisterViewClass<CXHeaderImage>(GetClassID()); }

SInt32 CXHeaderImage::Create(HIViewRef* outView, CXImagePrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                             CXHeaderImage** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXHeaderImage, CXImagePrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                           outObject, inPlaceholder);
}

void CXHeaderImage::Draw(RgnHandle inRegion, CGContextRef inContext) {
  if (inContext == nullptr) return;
  CXImage::Draw(inRegion, inContext);
  const CGRect bounds = Bounds();
  CGContextSaveGState(inContext);
  // The line is centred on the view's edge, so antialiasing would spread it at half strength over
  // the columns on both sides. Without it the line is one solid column. The saved state keeps this
  // setting and the line width from reaching later drawing.
  CGContextSetShouldAntialias(inContext, false);
  CGContextSetLineWidth(inContext, 1);
  cx_decor::StrokeLine(inContext, mLeftBorderColor, CGPointMake(bounds.origin.x, bounds.origin.y),
                       CGPointMake(bounds.origin.x, CGRectGetMaxY(bounds)));
  CGContextRestoreGState(inContext);
}
