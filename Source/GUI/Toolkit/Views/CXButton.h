// The picture buttons: CXButton, a momentary button drawn from two bundle images (pressed and normal)
// with an optional icon and the descriptor text, which tells its receivers when it is pressed (its first
// message) and when a click completes inside it (its value message with a pointer to the long 1);
// CXToggleButton, a two-state button with four images whose click flips its value; CXPressButton, a
// button that repeats its press message while it is held over it (from 0.5 s after the press, on every
// pass of the tracking loop: each mouse event and each 0.05 s time-out).
//
// Images are bundle resources by name, decoded by the graphics kind (0 JPEG, 1 PNG, other: a graphics
// importer); the button owns them. An empty name, a missing resource or one that does not decode loads
// no image and answers -50 (-43, -108 and the importers' codes as they come); images loaded before a
// failure stay. The main image is drawn only when both the pressed and the normal image are there.
// The value range is 0..1; 1 is pressed (a toggle button's: on).
#pragma once

#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

// The records' tags (init-event parameters and nib properties, under the class's own creator).
enum : OSType {
  kCXButtonKind = 'cBtn',
  kCXToggleButtonKind = 'tBtn',
  kCXPressButtonKind = 'pBtn',
  kCXButtonNormalImageTag = 'C001',
  kCXButtonPressedImageTag = 'C002',
  kCXButtonFirstMessageTag = 'C003',
  kCXButtonGraphicsKindTag = 'C004',
  kCXButtonLastMessageTag = 'C005',
  kCXButtonIconImageTag = 'C006',
  kCXToggleButtonOnImageTag = 'D001',
  kCXToggleButtonOffPressedImageTag = 'D002',
  kCXPressButtonPressMessageTag = 'D001',
};

struct CXButtonPrms : CXViewPrms {
  SInt32 mFirstMessage = 0;
  SInt32 mLastMessage = 0;
  Str255 mPressedName = {0};
  Str255 mNormalName = {0};
  Str255 mIconName = {0};
  SInt32 mGraphicsKind = 0;
};

struct CXToggleButtonPrms : CXButtonPrms {
  Str255 mOnName = {0};
  Str255 mOffPressedName = {0};
};

struct CXPressButtonPrms : CXButtonPrms {
  SInt32 mPressMessage = 0;
};

class CXButton : public CXControl {
public:
  explicit CXButton(HIViewRef inView);
  ~CXButton() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXButtonPrms& inPrms);
  // A null record "nilP"; failures traced as " CXButton::GetProperties FAILED".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXButtonPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXButtonPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXButton** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXButtonKind, kCXButtonKind}; }

  virtual void SetPressed(bool inPressed);
  virtual SInt32 SetGraphics(CFStringRef inPressedName, CFStringRef inNormalName, SInt32 inKind);
  virtual SInt32 SetGraphics(ConstStr255Param inPressedName, ConstStr255Param inNormalName, SInt32 inKind);
  virtual SInt32 SetIconGraphic(ConstStr255Param inName, SInt32 inKind);
  virtual SInt32 SetIconGraphic(CFStringRef inName, SInt32 inKind);
  virtual void SetFirstMessage(SInt32 inMessage) { mFirstMessage = inMessage; }
  virtual SInt32 GetFirstMessage() { return mFirstMessage; }
  virtual void SetLastMessage(SInt32 inMessage) { mLastMessage = inMessage; }
  virtual SInt32 GetLastMessage() { return mLastMessage; }
  virtual void BroadcastFirstMessage();
  virtual void BroadcastLastMessage();

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;

  bool HasPressedImage() const { return mPressedImage != nullptr; }
  bool HasNormalImage() const { return mNormalImage != nullptr; }
  bool HasIconImage() const { return mIconImage != nullptr; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  // The icon, then the descriptor text.
  void DrawIconAndText(RgnHandle inRegion, CGContextRef inContext);
  // Releases the image, then loads the one named into it (none for a null name: -50).
  static SInt32 LoadImage(CFStringRef inName, SInt32 inKind, CGImageRef& ioImage);
  static void DrawImage(CGContextRef inContext, const CGRect& inBounds, CGImageRef inImage);
  void BroadcastWithValue(SInt32 inMessage);
  CGImageRef PressedImage() const { return mPressedImage; }
  CGImageRef NormalImage() const { return mNormalImage; }

private:
  CGImageRef mPressedImage = nullptr;
  CGImageRef mNormalImage = nullptr;
  CGImageRef mIconImage = nullptr;
  SInt32 mFirstMessage = 0;
  SInt32 mLastMessage = 0;
};

class CXToggleButton : public CXButton {
public:
  explicit CXToggleButton(HIViewRef inView);
  ~CXToggleButton() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXToggleButtonPrms& inPrms);
  // Failures traced as " CXToggleButton::GetProperties FAILED".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXToggleButtonPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXToggleButtonPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXToggleButton** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXToggleButtonKind, kCXToggleButtonKind}; }

  // The on and off-pressed images (no redraw).
  virtual SInt32 SetClickGraphics(CFStringRef inOnName, CFStringRef inOffPressedName, SInt32 inKind);
  virtual SInt32 SetClickGraphics(ConstStr255Param inOnName, ConstStr255Param inOffPressedName, SInt32 inKind);

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;

  bool IsTracking() const { return mTracking != 0; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  CGImageRef mOnImage = nullptr;
  CGImageRef mOffPressedImage = nullptr;
  UInt8 mTracking = 0;
};

class CXPressButton : public CXButton {
public:
  explicit CXPressButton(HIViewRef inView);

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXPressButtonPrms& inPrms);
  static SInt32 GetProperties(ControlRef inPlaceholder, CXPressButtonPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXPressButtonPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXPressButton** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXPressButtonKind, kCXPressButtonKind}; }

  virtual void SetPressMessage(SInt32 inMessage) { mPressMessage = inMessage; }
  virtual SInt32 GetPressMessage() { return mPressMessage; }
  // Kept for the caller; the first repeat stays 0.5 s after the press and the repeats follow the loop.
  virtual void SetTrackDelay(double inSeconds) { mTrackDelay = inSeconds; }
  double GetTrackDelay() const { return mTrackDelay; }
  virtual void BroadcastPressMessage();

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;

private:
  double mRepeatTime = 0;
  double mTrackDelay = 0;
  SInt32 mPressMessage = 0;
};
