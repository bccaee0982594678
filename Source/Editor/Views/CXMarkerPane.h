// The two small views that show a marker (CAudioMarker): the marker pane, a line one pixel wide over the
// whole height of the waveform view, and the marker head, a 9-pixel pane inside the time ruler with the
// image of the marker's type above a line of the same colour, the marker's name as help tag, and the
// handle by which the user drags the marker. Both are subviews, so that a marker that moves only moves a
// small view and never redraws the waveform. They hold one reference on their marker.
//
// Look by type (line colour, head image):
//   1 playback (51000, 5100, 5100) "Marker03.png"     2 edit (5100, 51000, 5100) "Marker01.png"
//   3, 4 loop (65025, 57375, 5100) "Marker02.png"     5 generic (5100, 5100, 51000) "Marker04.png"
//   6, 7 region (34170, 18870, 2040) "Marker05.png"   8 CD index (5100, 51000, 5100) "Marker01 R.png"
//   9 CD pause (5100, 51000, 5100) "Marker01 L.png"   10 CD sub-index: a blue line, a brown head, "Marker05.png"
// Any other type: a black line, the head keeps its colour and shows no image (traced, 2396).
//
// Alignment (0 to 2; above 2 refused with 2397): the column that marks the marker in a pane wider than one
// pixel: 0 the centre trunc(w / 2), 1 the left column, 2 the right column w - 1; a pane one pixel wide or
// narrower uses column 0. The line is dragged through its waveform view, the head through its ruler.
//
// View kinds 'mkPn' and 'mhPn'; classes "org.tessaphon.CXMarkerPane" and ".CXMarkerHeadPane".
#pragma once

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Views/CXControl.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/QuickDraw.h"

class CAudioMarker;
class CXTimeRulerView;
class CXWaveformGUI;

// The colour of a marker pane's line and of a head's line for a marker type; false for a type of no look.
bool CXMarkerLineColor(UInt32 inType, RGBColor* outColor);
bool CXMarkerHeadColor(UInt32 inType, RGBColor* outColor);
// The bundle name of a head's image for a marker type; null for a type of no look.
const char* CXMarkerHeadImageName(UInt32 inType);
// The anchor column of a pane of that width and alignment.
SInt32 CXMarkerAnchorColumn(float inWidth, SInt32 inAlignment);

class CXMarkerPane : public CXControl {
public:
  enum : OSType { kKind = 'mkPn' };

  explicit CXMarkerPane(HIViewRef inView);
  ~CXMarkerPane() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // The view creator without a record; 0 or the failure (" ERROR into CXView::Create()").
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXMarkerPane** outObject,
                       HIViewRef inPlaceholder);

  virtual SInt32 SetColor(const RGBColor& inColor);  // no redraw; 0
  // The marker shown (a reference taken; null hides the pane), its colour from the type, visible when the
  // marker is active. A null view "nilP".
  virtual SInt32 Initialize(CAudioMarker* inMarker, CXWaveformGUI* inWaveformView, SInt32 inAlignment);
  // Placed at the marker's pixel: trunc(position / frames per pixel + trunc(origin x)), 0 when the frames
  // per pixel is 0; true when it moved.
  virtual Boolean RefreshImagePosition(float inFramesPerPixel, float inImageOriginX);
  virtual float GetXPosition();
  virtual SInt32 SetAlignment(SInt32 inAlignment);
  virtual SInt32 GetAlignment();
  virtual CAudioMarker* GetAudioMarkerRef();
  virtual SInt32 SetAudioMarkerRef(CAudioMarker* inMarker);
  // The marker's ID (all 32 bits), 0 without one.
  virtual SInt32 GetMarkerID();
  virtual UInt32 GetMarkerPosition();

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  void MoveBy(float inDX, float inDY, UInt8 inRedraw) override;
  // A pane one pixel wide is opaque (its line covers it): moving it copies its pixels and repaints the
  // column it left, never the waveform between the two places.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;
  // A pane standing still among many (a PlayList's CD-track markers) is kept transparent: a moving opaque
  // sibling makes the parent's opaque region be united again from every opaque child, each repaint. Kept
  // so, it does not hear its bounds change (it has nothing to do then).
  void SetKeptTransparent(bool inTransparent);
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  const RGBColor& GetColor() const { return mColor; }
  CXWaveformGUI* GetWaveformView() const { return mWaveformView; }

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  // A double click goes to the waveform view at that point; a single one drags the marker through it.
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;

private:
  SInt32 mAlignment = 0;
  float mXPosition = 0;
  RGBColor mColor{0, 0, 0};
  CAudioMarker* mMarker = nullptr;
  CXWaveformGUI* mWaveformView = nullptr;
  bool mKeptTransparent = false;
};

class CXMarkerHeadPane : public CXControl, public CReceiver {
public:
  enum : OSType { kKind = 'mhPn' };
  enum : SInt16 { kHeadImageTop = 3, kHeadImageBottom = 14, kHeadLineTop = 15 };

  explicit CXMarkerHeadPane(HIViewRef inView);
  ~CXMarkerHeadPane() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXMarkerHeadPane** outObject,
                       HIViewRef inPlaceholder);

  virtual SInt32 SetLineColor(const RGBColor& inColor);  // no redraw; 0
  // The marker shown (null: black and hidden); its colour, head image and help tag, visible when it is
  // active, listened to. A missing image is thrown after the marker, the alignment and the colour are
  // stored: the head then has no image, no help tag, no ruler and keeps its visibility.
  virtual SInt32 Initialize(CAudioMarker* inMarker, CXTimeRulerView* inRuler, SInt32 inAlignment);
  // trunc(position / frames per pixel + trunc(origin x) - anchor), -anchor when the frames per pixel is 0.
  virtual Boolean RefreshImagePosition(float inFramesPerPixel, float inImageOriginX);
  virtual SInt32 SetAlignment(SInt32 inAlignment);
  virtual SInt32 GetAlignment();
  virtual CAudioMarker* GetAudioMarkerRef() const;
  virtual SInt32 SetAudioMarkerRef(CAudioMarker* inMarker);
  virtual SInt32 GetMarkerID() const;
  virtual UInt32 GetMarkerPosition() const;
  // 27483 (the marker changed): the help tag becomes its name.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  void MoveBy(float inDX, float inDY, UInt8 inRedraw) override;
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  float GetXPosition() const { return mXPosition; }
  const RGBColor& GetLineColor() const { return mLineColor; }
  CGImageRef GetImage() const { return mImage; }
  CXTimeRulerView* GetRuler() const { return mRuler; }

protected:
  // A head moved along the ruler keeps its drawing; a new size draws it again.
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  // A double click with a double-click message broadcasts it (this head and the event); otherwise a drag
  // through the ruler.
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;

private:
  void ReleaseMarker();
  void SetHelpToMarkerName();

  CAudioMarker* mMarker = nullptr;
  RGBColor mLineColor{0, 0, 0};
  CXTimeRulerView* mRuler = nullptr;
  float mXPosition = 0;
  CGImageRef mImage = nullptr;
  SInt32 mAlignment = 0;
};

// The parameter of a head's double-click message.
struct CXMarkerHeadClick {
  CXMarkerHeadPane* head;
  TCarbonEvent* event;
};
