// The frame window: a bar on an overview's horizontal scale that shows which frames a scrolling waveform
// view shows, and through which the user moves and zooms that view. It knows the scrolling view (not
// owned) and the overview's frames per pixel, given by the overview whenever its scale changes.
//
// Mouse (x in the view's pixels, f the overview's frames per pixel): a click centres the visible range on
// the click (the scrolling view scrolls); a drag draws a band from the click to the mouse, which becomes
// the visible range at the release; with shift the nearer edge of the range jumps to the click; with the
// option key the drag moves the range without zooming. A double click shows the span between the markers
// around the clicked frame, a triple click the whole file. The cursor is the hand with the option key,
// the lens without. The wheel scrolls the view (horizontal, ten pixels a unit) or zooms it by 2
// (vertical, positive in), directly; the event goes on to the views around (-9874).
//
// Until the overview gives a scale (0 or less) the view draws no bar and its mouse does nothing. Tracking
// without a scrolling view fails with "nilP". View kind 'fwWV'; class "org.tessaphon.CXFrameWindowView".
// Main thread only.
#pragma once

#include "GUI/Toolkit/Views/CXControl.h"
#include "Toolbox/QuickDraw.h"

class CXWaveformGUI;

// Program-wide: whether a band zooms the scrolling view while it is drawn (nothing sets it).
extern UInt8 gCXFrameWindowViewLiveZoom;

class CXFrameWindowView : public CXControl {
public:
  enum : OSType { kKind = 'fwWV' };
  static constexpr RGBColor kDefaultForegroundColor{64515, 37995, 0};
  static constexpr RGBColor kDefaultBackgroundColor{48195, 59415, 58650};
  static constexpr RGBColor kDefaultFrameColor{30855, 40545, 39780};

  explicit CXFrameWindowView(HIViewRef inView);
  ~CXFrameWindowView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // The view creator without a record; 0 or the failure.
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXFrameWindowView** outObject,
                       HIViewRef inPlaceholder);
  static Boolean GetLiveZoomState();

  virtual void SetScrollingGUI(CXWaveformGUI* inView);
  CXWaveformGUI* GetScrollingGUI() const { return mScrollingGUI; }
  virtual void GetBackgroundColor(RGBColor* outColor);
  virtual void GetForegroundColor(RGBColor* outColor);
  virtual void GetFrameColor(RGBColor* outColor);
  virtual void SetBackgroundColor(const RGBColor& inColor, bool inRedraw);
  virtual void SetForegroundColor(const RGBColor& inColor, bool inRedraw);
  virtual void SetFrameColor(const RGBColor& inColor, bool inRedraw);
  // The overview's scale (the width is not kept).
  virtual void AudioFramesPerPixChanged(float inFramesPerPixel, float inWidth, bool inRedraw);
  // The visible range, in frames.
  virtual void ChangeFrameWindow(float inStart, float inEnd, bool inRedraw);
  // Both ends moved by the frames, unless a band is being drawn.
  virtual void ScrollFrameWindowBy(float inFrames, bool inRedraw);

  float GetStartFrame() const { return mStartFrame; }
  float GetEndFrame() const { return mEndFrame; }
  float GetAudioFramesPerPix() const { return mAudioFramesPerPix; }
  UInt32 IsMoving() const { return mMoveFlag; }
  UInt8 IsDrawingBand() const { return mBandFlag; }

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  SInt32 HandleMouseWheelMoved(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  // By the click count: 1 the tracking, 2 the markers around the frame, 3 fully out, others -9874.
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;
  // The frame, the inside and the bar in these colours.
  void DrawBar(CGContextRef inContext, const RGBColor& inFrame, const RGBColor& inBackground);
  bool HasScale() const { return mAudioFramesPerPix > 0; }

private:
  float mStartFrame = 0;
  float mEndFrame = 0;
  float mAnchor = 0;
  UInt32 mMoveFlag = 0;
  UInt8 mBandFlag = 0;
  RGBColor mForegroundColor = kDefaultForegroundColor;
  RGBColor mBackgroundColor = kDefaultBackgroundColor;
  RGBColor mFrameColor = kDefaultFrameColor;
  CXWaveformGUI* mScrollingGUI = nullptr;
  float mAudioFramesPerPix = 0;
};
