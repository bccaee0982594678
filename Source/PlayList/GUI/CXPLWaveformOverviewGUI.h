// The PlayList window's overview: the whole PlayList fitted into the view's width, its regions without
// envelopes or handles, under the frame window that marks what the scrolling view shows. Frames per pixel
// are the PlayList's length over the width, rounded up and then by the timeline rule above 128 (256
// becomes 384); an empty PlayList or a view 0 pixels wide has 0 and shows no region. The zoom requests
// the PlayList passes back are the scrolling view's; the overview ignores them, and its ruler cannot be
// dragged. Failures as the timeline's. Main thread only.
#pragma once

#include "PlayList/GUI/CXPlayListWaveformGUI.h"

enum : OSType { kCXPLWaveformOverviewKind = 'ploG' };

class CXPLWaveformOverviewGUI : public CXPlayListWaveformGUI {
public:
  explicit CXPLWaveformOverviewGUI(HIViewRef inView);
  ~CXPLWaveformOverviewGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CXPlayListWaveformGUIPrms* inPrms, const HIRect& inFrame,
                       HIViewRef inParent, CXPLWaveformOverviewGUI** outObject, HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kCXPLWaveformOverviewKind, kCXPLWaveformOverviewKind}; }

  // The fit of a length into a width: ceil(length / width), above 128 by the timeline rule; 0 for an
  // empty length or a width below 1.
  static SInt32 FitFramesPerPix(UInt32 inLength, double inWidth);

  OSStatus SetFrame(const HIRect& inFrame) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;
  void ResizeImageBy(CGSize& inDelta, bool inRedraw) override;
  SInt32 RefreshWaveformLength(UInt8 inRedraw) override;
  Boolean StartTimeRulerDrag() override { return 0; }
};
