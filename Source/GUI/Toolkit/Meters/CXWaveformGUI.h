// The base of every view that draws audio on a horizontal time axis (the editor's waveform, overview and
// scrolling views, the PlayList's timeline and track views): the GUI of one audio generator and a
// scrollable view at once. It owns the horizontal zoom (whole sample frames per pixel of the image, 0
// until set), the vertical zoom (an amplitude factor, 1.0 at first), five colours, the conversions between
// frames and image x, the zoom operations, and the hooks through which rulers and marker panes drag markers
// and scroll the view. It draws nothing itself.
//
// Frames per pixel are stored rounded: above 128 up to the next multiple of 128 past the value's
// quotient (129 to 255 become 256, 256 becomes 384, 384 becomes 512); up to 128 an odd value other than 1
// becomes the next even one. Image x = frame / frames per pixel (0 while that is 0), frame = x x frames per
// pixel. The vertical zoom stays within [1/65536, 32768] and finite: beyond 32768 a one-unit sample
// already fills the band.
//
// The colours start as the class-wide defaults (which the editor's preferences set); a default changed
// later reaches a view only through RefreshWaveformColors. Failures are traced with the operation's name
// and returned: "asrt" for a zoom factor of 0 or an empty range, 2397 for frames per pixel below 1 and a
// vertical zoom out of range. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"
#include "Toolbox/QuickDraw.h"

class CAudioMarker;

class CXWaveformGUI : public CAudioGeneratorGUI, public CXScrollableView {
public:
  static constexpr RGBColor kXDefaultWaveformColor{0x5959, 0x9A9A, 0x9999};
  static constexpr RGBColor kXDefaultSelectionColor{0x4747, 0x4747, 0x4747};
  static constexpr RGBColor kXDefaultBackPlaneColor{0x3131, 0x3131, 0x3131};
  static constexpr RGBColor kXDefaultSelectionBackColor{0x9999, 0x9999, 0x9999};
  static constexpr RGBColor kXDefaultXAxeColor{0x7070, 0x7070, 0x7070};
  static constexpr float kMinVZoomFactor = 1.0f / 65536.0f;
  static constexpr float kMaxVZoomFactor = 32768.0f;

  // The class-wide defaults a new view copies.
  static void SetDefaultWaveformColor(const RGBColor& inColor);
  static RGBColor GetDefaultWaveformColor();
  static void SetDefaultSelectionColor(const RGBColor& inColor);
  static RGBColor GetDefaultSelectionColor();
  static void SetDefaultBackPlaneColor(const RGBColor& inColor);
  static RGBColor GetDefaultBackPlaneColor();
  static void SetDefaultSelectionBackColor(const RGBColor& inColor);
  static RGBColor GetDefaultSelectionBackColor();
  static void SetDefaultXAxeColor(const RGBColor& inColor);
  static RGBColor GetDefaultXAxeColor();

  // The stored form of a frames-per-pixel value of at least 1 (see above).
  static SInt32 RoundAudioFramesPerPix(SInt32 inFramesPerPixel);

  virtual SInt32 GetAudioFramesPerPix();
  // Below 1: 2397, nothing changes. The stored value: 0 at once. Otherwise rounded, stored and the view
  // invalidated (whatever the flag says).
  virtual SInt32 SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool inRedraw);
  virtual float SampleFrameToImage(float inFrame);
  virtual float ImageToSampleFrame(float inX);
  // Here the frames at the image x (ImageToSampleFrame); views that know their rate give milliseconds.
  virtual float ImageToMSec(float inX);
  // Around the frame at the centre of the visible area: (scroll position + half the width) x frames per pixel.
  virtual SInt32 DoHZoomIn(UInt32 inFactor);
  // Frames per pixel / factor (at least 1), then the frame's image x scrolled to the left edge. "asrt" for 0.
  virtual SInt32 DoHZoomIn(UInt32 inFactor, UInt32 inFrame);
  // Nothing when the image is not wider than the view; else factor x frames per pixel, keeping the frame
  // at the left edge there. "asrt" for 0.
  virtual SInt32 DoHZoomOut(UInt32 inFactor);
  virtual SInt32 DoZoomToNearestMarkers(UInt32 inFrame);  // nothing here: 0
  virtual SInt32 DoHFullZoomOut();                        // nothing here: 0
  // To one frame per pixel at the frame.
  virtual SInt32 DoHFullZoomIn(UInt32 inFrame);
  // The range over the view's width (frames per pixel the ceiling of range / width), centred; "asrt" when
  // to is not above from; nothing for a width of 0.
  virtual SInt32 DoZoomFromTo(UInt32 inFrom, UInt32 inTo);
  // Multiply, divide (a factor of 0 leaves the zoom; 0), set (a value out of range 2397); each redraws.
  virtual SInt32 DoVZoomIn(UInt32 inFactor);
  virtual SInt32 DoVZoomOut(UInt32 inFactor);
  virtual SInt32 DoVFullZoomOut();  // DoSetVZoomTo(1.0)
  virtual float GetVZoomFactor();
  virtual SInt32 DoSetVZoomTo(float inFactor);
  // DoHFullZoomOut, then DoVFullZoomOut when it answered 0; the last answer.
  virtual SInt32 DoHVFullZoomOut();
  // The frame's image x to the left edge; whether the image moved.
  virtual Boolean ScrollToByAudioFrame(float inFrame, bool inRedraw);

  virtual void GetWaveformColor(RGBColor* outColor);
  virtual void GetBackPlaneColor(RGBColor* outColor);
  virtual void GetXAxeColor(RGBColor* outColor);
  virtual void GetSelectionColor(RGBColor* outColor);
  virtual void GetSelectionBackColor(RGBColor* outColor);
  virtual void SetWaveformColor(const RGBColor& inColor, bool inRedraw);
  virtual void SetBackPlaneColor(const RGBColor& inColor, bool inRedraw);
  virtual void SetXAxeColor(const RGBColor& inColor, bool inRedraw);
  virtual void SetSelectionColor(const RGBColor& inColor, bool inRedraw);
  virtual void SetSelectionBackColor(const RGBColor& inColor, bool inRedraw);

  // The drag protocol of rulers and marker panes: allowed, and nothing done here.
  virtual Boolean AllowMarkerDrag();
  virtual SInt32 StartMarkerDrag(CAudioMarker* inMarker, SInt32 inModifiers, CGPoint& ioWindowPoint);
  virtual SInt32 MoveMarkerToPortPoint(CAudioMarker* inMarker, CGPoint& ioWindowPoint);
  virtual SInt32 EndMarkerDrag(CAudioMarker* inMarker, CGPoint& ioWindowPoint);
  virtual Boolean StartTimeRulerDrag();
  virtual Boolean DragTimeRulerBy(float inPixels);
  virtual void EndTimeRulerDrag();
  // The five defaults copied in; the view invalidated; 0.
  virtual SInt32 RefreshWaveformColors();

  // The view's own click handling, for the panes over it that pass a double click on.
  using CXScrollableView::Track;

protected:
  explicit CXWaveformGUI(HIViewRef inView);
  ~CXWaveformGUI() override;

  // Scrolls so that the image x is at the left edge, keeping the vertical position (exact for long images).
  // Every zoom and frame scroll of the base goes through it.
  virtual Boolean ScrollToImageX(double inImageX, bool inRedraw);
  // Frames per pixel stored as given (0 included), for the views whose own zoom rule differs from the
  // base's rounding; no redraw.
  void StoreAudioFramesPerPix(SInt32 inFramesPerPixel) { mAudioFramesPerPix = inFramesPerPixel < 0 ? 0 : inFramesPerPixel; }

private:
  SInt32 mAudioFramesPerPix = 0;
  float mVZoomFactor = 1.0f;
  RGBColor mWaveformColor;
  RGBColor mSelectionColor;
  RGBColor mBackPlaneColor;
  RGBColor mSelectionBackColor;
  RGBColor mXAxeColor;
};
