// The loop window's joint view ('wvLW'): the two halves of the loop joint side by side, the audio that ends
// at the loop end on the left and the audio that begins at the loop start on the right, both at one frame
// per pixel. It takes from the window's nib the two containers {'wvLW', 2001 and 2002}, and in them the
// loop views {'aslG', 2001 and 2002} (their time rulers by their own records), the caption {'Ccap', 2100}
// in the right one and the six press buttons of each half ({'pBtn', 1100 to 1105} for the left view,
// 1110 to 1115 for the right: one and ten frames back and forward, the previous and the next zero
// crossing), an optional ruler corner {'asCR', 2200} bound to the left view, and, once bound to a player,
// the vertical zoom buttons {'cBtn', 1200 and 1201} for both views.
//
// The left container takes half the view's width (whole pixels); the right one starts at its right edge
// and ends 17 pixels before the view's, where the zoom buttons stand; each resize re-aligns both halves.
#pragma once

#include "GUI/Toolkit/Views/CXView.h"

class CAudioSample;
class CXAudioSampleLoopGUI;

class CXWaveLoopView : public CXView {
public:
  enum : OSType { kKind = 'wvLW' };
  enum : SInt32 {
    kLeftID = 2001,
    kRightID = 2002,
    kCornerID = 2200,
    kCaptionID = 2100,
    kFirstLeftButton = 1100,
    kFirstRightButton = 1110,
    kVZoomInButton = 1200,
    kVZoomOutButton = 1201,
  };
  static constexpr float kFreeRight = 17;  // the strip at the right edge that neither half covers

  explicit CXWaveLoopView(HIViewRef inView);
  ~CXWaveLoopView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXWaveLoopView** outObject,
                       HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }

  // The halves, the corner, the caption and the press buttons; failures traced
  // " CXWaveLoopView::FinishCreate() FAILED" and returned.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // Both loop views bound to the player, the left aligned to the loop end, the right to the loop start,
  // and the vertical zoom buttons; the first failure is returned.
  virtual SInt32 Initialize(CAudioSample* inSample);
  // The halves laid out in a rectangle of the view's width; "nilP" without the containers.
  virtual SInt32 AdjustLRContainers(const CGRect& inBounds);
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;

  CXAudioSampleLoopGUI* GetLeftLoopView() const { return mLeft; }
  CXAudioSampleLoopGUI* GetRightLoopView() const { return mRight; }

private:
  CXAudioSampleLoopGUI* mLeft = nullptr;   // views of the tree, which owns them
  CXAudioSampleLoopGUI* mRight = nullptr;
};
