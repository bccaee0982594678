// The PlayList window's scrolling timeline: the editing view, zoomed and scrolled by the user, by the zoom
// buttons (messages 1103 to 1118) and the mouse wheel, following the playback position, and keeping the
// overview's frame window on the part it shows.
//
// Zoom requests travel through the PlayList: a button or the wheel sends the PlayList command 250 to 259,
// which the PlayList passes back to all its views; this view carries it out when it comes back (the
// overview ignores it). Frames per pixel follow the timeline rule (up to 128 odd values raised to even;
// above 128 the next multiple of 128 past the quotient: 256 becomes 384), the image width is the
// PlayList's length at that zoom, rounded up; an empty PlayList has 0 frames per pixel and width 0, and
// the first region then fits the whole PlayList into the view.
//
// Following playback (the program-wide playback marker mode: 0 free, 1 centred, 2 paged with a margin of
// 1% of the width) is held while the view scrolls itself, while a marker is dragged and while the
// force-free flag is set (2: for one update). The direction of the playback is read from the position last
// shown.
//
// Failures: "nilP" without a PlayList, "asrt" for a zoom factor of 0, 2397 for frames per pixel below 1 or
// an unknown mode; traced. Main thread only.
#pragma once

#include "PlayList/GUI/CXPlayListWaveformGUI.h"

enum : OSType { kCXPLWaveformScrollingKind = 'plsG' };

// The zoom requests passed through the PlayList, and the buttons' messages.
enum : SInt32 {
  kPLZoomCmd_HZoomIn = 250,
  kPLZoomCmd_HZoomOut = 251,
  kPLZoomCmd_HFullZoomIn = 252,
  kPLZoomCmd_HFullZoomOut = 253,
  kPLZoomCmd_ZoomFromTo = 254,
  kPLZoomCmd_VZoomIn = 255,
  kPLZoomCmd_VZoomOut = 256,
  kPLZoomCmd_VFullZoomOut = 257,
  kPLZoomCmd_HVFullZoomOut = 258,
  kPLZoomCmd_ScrollToFrame = 259
};
enum : SInt32 {
  kPLZoomMsg_HZoomIn = 1103,
  kPLZoomMsg_HZoomOut = 1104,
  kPLZoomMsg_VZoomIn = 1110,
  kPLZoomMsg_VZoomOut = 1111,
  kPLZoomMsg_HFullZoomIn = 1112,
  kPLZoomMsg_HFullZoomOut = 1113,
  kPLZoomMsg_VFullZoomOut = 1114,
  kPLZoomMsg_HVFullZoomOut = 1115,
  kPLZoomMsg_ZoomToSelectedRegions = 1116,
  kPLZoomMsg_ZoomToPlayback = 1118
};

class CXPLWaveformScrollingGUI : public CXPlayListWaveformGUI {
public:
  explicit CXPLWaveformScrollingGUI(HIViewRef inView);
  ~CXPLWaveformScrollingGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CXPlayListWaveformGUIPrms* inPrms, const HIRect& inFrame,
                       HIViewRef inParent, CXPLWaveformScrollingGUI** outObject, HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kCXPLWaveformScrollingKind, kCXPLWaveformScrollingKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

  virtual SInt32 SetPlaybackMarkerMode(UInt32 inMode);
  virtual UInt32 GetPlaybackMarkerMode() { return mPlaybackMarkerMode; }
  virtual SInt32 SetForceFreeMarker(UInt32 inFlag);
  virtual UInt32 GetForceFreeMarker() { return mForceFreeMarker; }
  virtual SInt32 SetZoomPosMode(UInt32 inMode);
  virtual UInt32 GetZoomPosMode() { return mZoomPosMode; }
  virtual SInt32 DoZoomToPlayback();
  virtual SInt32 DoZoomToSelectedRegions();
  SInt32 HandleMouseWheelMoved(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;
  virtual void UpdateFrameWindowView(bool inRedraw);

  SInt32 SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool inRedraw) override;
  using CXWaveformGUI::DoHZoomIn;
  SInt32 DoHZoomIn(UInt32 inFactor, UInt32 inFrame) override;
  SInt32 DoHZoomOut(UInt32 inFactor) override;
  SInt32 DoZoomToNearestMarkers(UInt32 inFrame) override;
  SInt32 DoHFullZoomOut() override;
  SInt32 DoHFullZoomIn(UInt32 inFrame) override;
  SInt32 DoZoomFromTo(UInt32 inFrom, UInt32 inTo) override;
  SInt32 UpdateTrackWaveformGUIList() override;
  SInt32 UpdateAllTrackWaveformGUIPosition() override;
  SInt32 SetFrameWindowView(CXFrameWindowView* inFrameView) override;
  void ResizeImageBy(CGSize& inDelta, bool inRedraw) override;
  Boolean ScrollBy(const CGPoint& inDelta, bool inRedraw) override;
  Boolean ScrollTo(const CGPoint& inPosition, bool inRedraw) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;
  SInt32 RefreshWaveformLength(UInt8 inRedraw) override;
  SInt32 UpdatePlaybackPosition(UInt32 inFrame) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

protected:
  Boolean ScrollToImageX(double inImageX, bool inRedraw) override;

private:
  // The image x a zoom scrolls to: the frame's in free mode or while held, else the playback position's
  // centred.
  double ZoomTarget(UInt32 inFrame);
  void ResizeToPlayList();
  // Runs a zoom's steps (the new scale, then the scroll to its target) with the regions' layout they ask
  // held, and lays the regions out once after them.
  template <typename Steps>
  SInt32 LaidOutOnce(Steps&& inSteps);

  UInt32 mPlaybackMarkerMode;
  UInt32 mForceFreeMarker = 0;
  UInt32 mScrolling = 0;
  UInt32 mZoomPosMode = 0;
  UInt32 mShownPosition = 0;
  UInt32 mLayoutHeld = 0;    // within a zoom's steps
  bool mHeldLayout = false;  // a layout was asked meanwhile
  bool mHeldZoom = false;    // ... and with a new scale
};
