// The editor window's main waveform: a horizontally scrolling image of the whole file in which one column
// stands for a whole number of sample frames. On the waveform view it adds the frames-per-pixel rule, the
// zooms (by a factor, to a range, the selection, the loop, the playback or edit position, the markers
// around a frame), the following of the playback position (free, centred or paged), the wheel, the draw
// mouse mode, and the link that keeps the overview's frame window showing the visible range.
//
// Frames per pixel: below 1 refused (2397); 1 stays; 2 to 128 odd values raised by one; above 128 up to the
// next multiple of 128 (a multiple stays). The image is the frame count / frames per pixel, rounded up.
//
// The zoom buttons and the wheel do not zoom the view: it sends the view commands (178 to 187) to its
// player, which handles none of them and so broadcasts them to every view of the file; this view zooms in
// ListenFromManager. Controller messages (from the window's controls): 1103 178, 1104 179, 1106 and 1116
// the selection, 1110 183, 1111 184, 1112 180, 1113 181, 1114 185, 1115 186, 1117 the loop, 1118 the playback
// position, 1119 the edit position, 1500 and 1501 the mouse mode 0 or 1 (broadcast back to the receivers
// as the same numbers). Player commands: 178 in by 2 around the centre, 179 out by 2, 180 to the playback
// position, 181 fully out, 182 a CAudioSelection, 183 to 185 vertical, 186 both fully out, 187 a UInt32
// frame to the left edge; a null parameter of 182 or 187 is ignored.
//
// Following: every decision reads the program-wide mode (gXDefaultPlaybackMarkerMode: 0 free, 1 centred,
// 2 paged, 2 at start), so a change reaches every open editor at once; the view's own copy is kept but not
// read. A view never follows while its force-free flag is set (a wheel zoom, a frame-window drag), while it
// scrolls itself (the busy flag) or while the user drags in it (the tracking flag).
//
// View kind 'assG'; class "org.tessaphon.CXAudioSampleScrollingGUI". Main thread only.
#pragma once

#include "Editor/Views/CXAudioSampleWaveformGUI.h"

class CXAudioSampleFrameWindowView;

// The playback-marker mode of every editor (0 free, 1 centred, 2 paged).
extern UInt16 gXDefaultPlaybackMarkerMode;

class CXAudioSampleScrollingGUI : public CXAudioSampleWaveformGUI {
public:
  enum : OSType { kKind = 'assG' };
  enum : UInt32 { kFreeMarker = 0, kCentredMarker = 1, kPagedMarker = 2 };
  enum : UInt32 { kNormalMouseMode = 0, kDrawMouseMode = 1 };
  enum : SInt32 {
    kMsgZoomIn = 1103,
    kMsgZoomOut = 1104,
    kMsgZoomToSelection = 1106,
    kMsgVZoomIn = 1110,
    kMsgVZoomOut = 1111,
    kMsgZoomToPlaybackCmd = 1112,
    kMsgFullZoomOut = 1113,
    kMsgVFullZoomOut = 1114,
    kMsgHVFullZoomOut = 1115,
    kMsgZoomToSelection2 = 1116,
    kMsgZoomToLoop = 1117,
    kMsgZoomToPlayback = 1118,
    kMsgZoomToEdit = 1119,
    kMsgNormalMouseMode = 1500,
    kMsgDrawMouseMode = 1501,
  };
  enum : SInt32 {
    kCmdHZoomIn = 178,
    kCmdHZoomOut = 179,
    kCmdZoomToPlayback = 180,
    kCmdHFullZoomOut = 181,
    kCmdZoomToSelection = 182,
    kCmdVZoomIn = 183,
    kCmdVZoomOut = 184,
    kCmdVFullZoomOut = 185,
    kCmdHVFullZoomOut = 186,
    kCmdScrollToFrame = 187,
  };
  enum : UInt16 { kDrawCursorID = 1003 };

  explicit CXAudioSampleScrollingGUI(HIViewRef inView);
  ~CXAudioSampleScrollingGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // The view creator with the waveform view's record; 0 or the failure (traced).
  static SInt32 Create(HIViewRef* outView, CXAudioSampleWaveformGUIPrms* inPrms, const CGRect* inFrame,
                       HIViewRef inParent, CXAudioSampleScrollingGUI** outObject, HIViewRef inPlaceholder);

  // The program-wide mode; 3 or more leaves it (traced 2396).
  static void SetDefaultPlaybackMarkerMode(UInt16 inMode);
  static UInt16 GetDefaultPlaybackMarkerMode();

  // Stored (not owned); a window set is told it shows this view and is given the whole file, no redraw.
  virtual void SetFrameWindowView(CXAudioSampleFrameWindowView* inView);
  CXAudioSampleFrameWindowView* GetFrameWindowView() const { return mFrameWindowView; }
  // 3 or more: 2397 (traced), the old mode kept.
  virtual SInt32 SetPlaybackMarkerMode(UInt32 inMode);
  virtual UInt32 GetPlaybackMarkerMode();
  virtual SInt32 SetForceFreeMarker(UInt32 inFlag);
  virtual UInt32 GetForceFreeMarker();
  virtual UInt32 GetMouseMode();
  // 1: 1 frame per pixel at the playback position, broadcast 1501; 0: broadcast 1500; others 2397. Without a
  // player nothing changes (0).
  virtual SInt32 DoSetMouseMode(UInt32 inMode);
  virtual SInt32 SetZoomPosMode(UInt32 inMode);  // 0 to 2, else 2397
  virtual UInt32 GetZoomPosMode();
  virtual SInt32 DoZoomToSelection();  // "nilP" without a player; 0 without a selection
  virtual SInt32 DoZoomToLoop();       // 0 while the loop is off
  virtual SInt32 DoZoomToPlayback();
  virtual SInt32 DoZoomToEdit();
  // A click in draw mode at 1 frame per pixel: draw mode reaches the file through no control, and the
  // click leaves the file as it is.
  virtual SInt32 DoSingleClickToDrawWaveform(TCarbonEvent& inEvent, ControlPartCode* outPart);
  SInt32 HandleMouseWheelMoved(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;
  // The visible range (left edge x fpp, right edge x fpp) to the frame window.
  virtual void UpdateFrameWindowView(bool inRedraw);
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The waveform view's binding, then the whole file in the view by this view's rule (an empty file: frames
  // per pixel and image width 0).
  SInt16 SetManagerSelf() override;
  // "nilP" without a player; below 1 2397; normalised, the image resized, the selection and markers moved.
  SInt32 SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool inRedraw) override;
  using CXWaveformGUI::DoHZoomIn;
  SInt32 DoHZoomIn(UInt32 inFactor, UInt32 inFrame) override;
  SInt32 DoHZoomOut(UInt32 inFactor) override;
  SInt32 DoZoomToNearestMarkers(UInt32 inFrame) override;
  SInt32 DoHFullZoomOut() override;
  SInt32 DoHFullZoomIn(UInt32 inFrame) override;
  SInt32 DoZoomFromTo(UInt32 inFrom, UInt32 inTo) override;
  void ResizeImageBy(CGSize& inDelta, bool inRedraw) override;
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  Boolean ScrollBy(const CGPoint& inDelta, bool inRedraw) override;
  Boolean ScrollTo(const CGPoint& inPosition, bool inRedraw) override;
  using CXScrollableView::ScrollTo;
  SInt16 RefreshWaveformLength(UInt8 inUpdateSelection, UInt8 inUpdateMarkers, UInt8 inRedraw) override;
  SInt16 UpdatePlaybackPosition(UInt32 inFrame) override;
  // Cursor 1003 in draw mode at 1 frame per pixel; else the waveform view's.
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  // In draw mode at 1 frame per pixel DoSingleClickToDrawWaveform; else the waveform view's click.
  SInt32 DoSingleClick(TCarbonEvent& inEvent, ControlPartCode* outPart) override;

  UInt32 IsBusy() const { return mBusy; }

protected:
  Boolean ScrollToImageX(double inImageX, bool inRedraw) override;

private:
  // The scroll position (the image x at the left edge), exact.
  double ScrollX() const { return -ImageOriginD().x; }
  // Whether a zoom centres the playback position rather than keeping its frame.
  bool FollowsOnZoom() const;
  // Scrolls so that the playback position stands in the middle of the view.
  void CentrePlaybackPosition();
  void SendViewCommand(SInt32 inCommand);
  void ResizeImageToFrames(bool inRedraw);
  // The frames per pixel stored as they are, the image, the selection, the markers and the frame window
  // following.
  SInt32 ApplyFramesPerPix(SInt32 inFramesPerPixel);
  // The zoom that fits the file into the view's width (0 without frames, a player or a width).
  SInt32 FramesPerPixToFitView();
  // The whole file across the view, from its first frame; the view keeps showing it whole through changes
  // of the length and of its width until another zoom is asked for.
  SInt32 ShowWholeFile();
  void RecomputeSelectionCache();
  template <class Scroll>
  Boolean Scrolling(Scroll&& inScroll);

  CXAudioSampleFrameWindowView* mFrameWindowView = nullptr;
  UInt32 mPlaybackMarkerMode;
  UInt32 mForceFreeMarker = 0;
  UInt32 mBusy = 0;
  UInt32 mZoomPosMode = 0;
  UInt32 mMouseMode = kNormalMouseMode;
  bool mShowsWholeFile = false;
};
