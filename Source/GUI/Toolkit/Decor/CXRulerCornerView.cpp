/*
 * Paints the corner in up to two bands: the ruler's image unscaled at the top, then a flat fill
 * with two side lines in whatever height remains. Without an image the second band takes the whole
 * view.
 */
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"

#include "GUI/Toolkit/Decor/CXDecorDrawing.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXRulerCornerView::CXRulerCornerView(HIViewRef inView) : CXRulerView(inView) {}

CFStringRef CXRulerCornerView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXRulerCornerView");
  return sID;
}

OSStatus CXRulerCornerView::RegisterClass() { return RegisterViewClass<CXRulerCornerView>(GetClassID()); }

SInt32 CXRulerCornerView::Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const HIRect& inFrame,
                                 HIViewRef inParent, CXRulerCornerView** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXRulerCornerView, CXRulerViewPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                   outObject, inPlaceholder);
}

void CXRulerCornerView::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr || GetWaveformView() == nullptr) return;
  const CGRect bounds = Bounds();
  CGRect r = bounds;
  if (CGImageRef image = GetGraphics()) {
    const CGFloat height = static_cast<CGFloat>(CGImageGetHeight(image));
    const CGRect natural = CGRectMake(0, 0, static_cast<CGFloat>(CGImageGetWidth(image)), height);
    HIViewDrawCGImage(inContext, &natural, image);
    // With bounds 40 high and an image 15 high, the fill starts at 15 and is 25 high. An image of
    // 40 or more gives 0, and the method then stops before the fill and lines; a negative height
    // would be drawn as a rectangle over the image.
    r.size.height = height >= bounds.size.height ? 0 : bounds.size.height - height;
    r.origin.y += height;
  }
  if (r.size.height == 0) return;
  RGBColor background{};
  GetBackgroundColor(&background);
  CGContextSaveGState(inContext);
  CGContextSetShouldAntialias(inContext, false);
  cx_decor::FillRect(inContext, background, r);
  CGContextSetLineWidth(inContext, 1);
  cx_decor::StrokeLine(inContext, kLeftLineColor, CGPointMake(CGRectGetMinX(r), CGRectGetMinY(r) + 1),
                       CGPointMake(CGRectGetMinX(r), CGRectGetMaxY(r)));
  // One less than the right edge keeps the line inside the view: x is 29 in a view 30 wide.
  cx_decor::StrokeLine(inContext, kRightLineColor, CGPointMake(CGRectGetMaxX(r) - 1, CGRectGetMinY(r) + 1),
                       CGPointMake(CGRectGetMaxX(r) - 1, CGRectGetMaxY(r)));
  CGContextRestoreGState(inContext);
}
