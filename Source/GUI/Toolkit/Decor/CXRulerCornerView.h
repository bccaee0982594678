// The corner where a waveform view's time ruler and level ruler meet: a ruler that draws the ruler's
// background image at its natural size at the top and fills what is left below it with the ruler's
// background colour, a grey line at its left and a black one at its right edge. It draws nothing while the
// ruler is bound to no waveform view. Its record and nib properties are the ruler's (creator "asRV").
#pragma once

#include "GUI/Toolkit/Views/CXRulerView.h"

enum : OSType { kCXRulerCornerViewKind = 'asCR' };

class CXRulerCornerView : public CXRulerView {
public:
  static constexpr RGBColor kLeftLineColor{0x8D00, 0x8D00, 0x8D00};  // 0.55078965 on each channel
  static constexpr RGBColor kRightLineColor{0, 0, 0};

  explicit CXRulerCornerView(HIViewRef inView);

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXRulerCornerView** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXRulerCornerViewKind, kCXRulerCornerViewKind}; }

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
};
