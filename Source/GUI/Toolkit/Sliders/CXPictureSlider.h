// The sliders drawn from bundle images, both message sliders (steps, default value, elastic mode,
// messages and value field): CXPictureSlider, a linear slider (vertical or horizontal) drawn from a track
// image and a knob image, with an optional pressed-knob image shown while the knob is held; CXRotarySlider,
// a knob drawn from a numbered series of pictures, turned by dragging up or right (more) and down or left
// (less), 250 pixels over the whole range.
//
// A drag asks for a value with MoveSlider; the knob moves when the receiver sets the value back.
//
// The picture slider's knob is as long as its image (with the resize flag, scaled as the track image is
// to the view, never longer than the view); the value scale is the value per pixel of travel, 0 when the
// knob fills the view or an image is missing (then it never moves). Mouse down on the track beside the knob
// jumps the knob's centre under the mouse (that value asked for before the start-drag message); on the
// knob it grabs it where it was hit. Each move adds the pixels moved times the value scale.
//
// Record tags, creator "PctS": "C001" to "C003" the track, knob and pressed-knob image names (an empty
// pressed-knob name: none), "C004" the resize flag (1), "C005" horizontal (0), "C006" the image kind.
// Creator "RotS": "C001" the first picture number, "C002" their count, "C006" the kind, "C003" the base
// name. A picture's name is the base name, its number in decimal, and ".jpg" (kind 0) or ".png" (kind 1);
// each picture is decoded once and kept.
#pragma once

#include <map>
#include <string>

#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "Toolbox/CGImage.h"

enum : OSType {
  kCXPictureSliderKind = 'PctS',
  kCXRotarySliderKind = 'RotS',
  kCXPictureSliderTrackTag = 'C001',
  kCXPictureSliderKnobTag = 'C002',
  kCXPictureSliderPressedKnobTag = 'C003',
  kCXPictureSliderResizeTag = 'C004',
  kCXPictureSliderHorizontalTag = 'C005',
  kCXSliderImageKindTag = 'C006',
  kCXRotarySliderFirstTag = 'C001',
  kCXRotarySliderCountTag = 'C002',
  kCXRotarySliderBaseNameTag = 'C003',
};

// The hit test's parts.
enum : ControlPartCode { kCXPictureSliderTrackPart = 1, kCXPictureSliderKnobPart = 2 };

struct CXPictureSliderPrms : CXMessageSliderPrms {
  Str255 mTrackName = {0};
  Str255 mKnobName = {0};
  Str255 mPressedKnobName = {0};
  UInt8 mResizeKnob = 1;
  UInt8 mHorizontal = 0;
  SInt32 mImageKind = 0;
};

struct CXRotarySliderPrms : CXMessageSliderPrms {
  SInt32 mFirstPicture = 0;
  SInt32 mPictureCount = 0;
  SInt32 mImageKind = 0;
  Str255 mBaseName = {0};
};

// Which pointer movements turn a rotary slider (both on).
extern Boolean gUseVerticalAxis;
extern Boolean gUseHorizontalAxis;

class CXPictureSlider : public CXMessageSlider {
public:
  explicit CXPictureSlider(HIViewRef inView);
  ~CXPictureSlider() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXPictureSliderPrms& inPrms);
  static SInt32 GetProperties(ControlRef inPlaceholder, CXPictureSliderPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXPictureSliderPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXPictureSlider** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXPictureSliderKind, kCXPictureSliderKind}; }

  // The three images by name (null pressed knob: none), then the geometry; the loader's code on a failure
  // (-50 for a missing or unreadable image), the slider then without images.
  virtual SInt32 SetGraphics(CFStringRef inTrack, CFStringRef inKnob, CFStringRef inPressedKnob, SInt32 inKind);
  virtual SInt32 SetGraphics(ConstStr255Param inTrack, ConstStr255Param inKnob, ConstStr255Param inPressedKnob,
                             SInt32 inKind);
  virtual void SetResizeSliderFlag(UInt8 inResize) { mResizeKnob = inResize; }
  virtual void SetHorizontal(UInt8 inHorizontal) { mHorizontal = inHorizontal; }
  virtual void ReleaseGraphics();
  virtual void AdjustBaseAndSliderRects();
  virtual Boolean PointInKnob(Point inPoint);
  // 2 in the knob, 1 on the track beside it, 0 elsewhere.
  ControlPartCode HitTest(const HIPoint& inWhere) override;

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;
  void RefreshSlider() override;

  CGRect GetTrackRect() const { return mTrackRect; }
  CGRect GetKnobRect() const { return mKnobRect; }
  float GetValueScale() const { return mValueScale; }
  bool IsPressed() const { return mPressed != 0; }
  bool HasGraphics() const { return mTrackImage != nullptr && mKnobImage != nullptr; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;

private:
  // The knob placed for the value along the track.
  void PlaceKnob();

  CGImageRef mTrackImage = nullptr;
  CGImageRef mKnobImage = nullptr;
  CGImageRef mPressedKnobImage = nullptr;
  CGRect mTrackRect{};
  CGRect mKnobRect{};
  float mValueScale = 0.0f;
  float mGrabOffset = 0.0f;
  UInt8 mResizeKnob = 1;
  UInt8 mHorizontal = 0;
  UInt8 mPressed = 0;
};

class CXRotarySlider : public CXMessageSlider {
public:
  explicit CXRotarySlider(HIViewRef inView);
  ~CXRotarySlider() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXRotarySliderPrms& inPrms);
  static SInt32 GetProperties(ControlRef inPlaceholder, CXRotarySliderPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXRotarySliderPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXRotarySlider** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXRotarySliderKind, kCXRotarySliderKind}; }

  // Stores the series and shows the value's picture; its code (the slider then without a picture).
  SInt32 SetSliderPictures(ConstStr255Param inBaseName, SInt32 inFirst, SInt32 inCount, SInt32 inKind);
  virtual void ReleasePictures();
  // The value's picture, from the kept ones or decoded and kept; the loader's code on a failure.
  virtual SInt32 AdjustActualPicture();
  // The name of the value's picture; empty without pictures.
  std::string PictureName();
  const std::string& GetShownPictureName() const { return mShownName; }
  CGImageRef GetPicture() const { return mPicture; }

  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  void RefreshSlider() override;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  std::string mBaseName;
  SInt32 mFirstPicture = 0;
  SInt32 mPictureCount = 0;
  SInt32 mImageKind = 0;
  // The number of the value's picture (first .. first + count - 1).
  SInt64 PictureNumber();
  void ForgetKept();

  CGImageRef mPicture = nullptr;  // one of the kept pictures
  SInt64 mShownNumber = -1;
  std::string mShownName;
  std::map<SInt64, CGImageRef> mKept;  // owned, by picture number, for the present series
};
