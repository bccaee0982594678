// The images that dress the windows: CXImage shows one bundle image scaled into its bounds, under its
// descriptor (splash and about boxes, window backgrounds, the built-in effects' panels); CXHeaderImage adds a
// one-pixel line on its left edge (the headers of the undo-history, marker and document-manager lists).
//
// The record: the image name ("B001", a length-prefixed name) and the graphics kind ("B002": 0 JPEG, 1 PNG,
// other a graphics importer), read from placeholders of either class under the creator "cImg".
#pragma once

#include "GUI/Toolkit/Views/CXScrollableView.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/QuickDraw.h"

enum : OSType {
  kCXImageKind = 'cImg',
  kCXHeaderImageKind = 'hImg',
  kCXImageNameTag = 'B001',
  kCXImageGraphicsKindTag = 'B002',
};

struct CXImagePrms : CXScrollableViewPrms {
  Str255 mImageName = {0};
  SInt32 mGraphicsKind = 0;
};

class CXImage : public CXScrollableView {
public:
  explicit CXImage(HIViewRef inView);
  ~CXImage() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXImagePrms& inPrms);
  // Failures traced as " CXImage::GetProperties FAILED"; a null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXImagePrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXImagePrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXImage** outObject, HIViewRef inPlaceholder);

  // The image replaced by the bundle image of that name and kind, and redrawn: 0; a failure (an empty or
  // null name -50, a name with '/' or "..", -43, -108) answers its code and leaves no image.
  virtual SInt32 SetGraphics(CFStringRef inName, SInt32 inKind);
  virtual SInt32 SetGraphics(ConstStr255Param inName, SInt32 inKind);

  ControlKind GetKind() override { return ControlKind{kCXImageKind, kCXImageKind}; }
  CGImageRef GetImage() const { return mImage; }

protected:
  // The view base's; then, with both "B001" and "B002", the image (a failure does not stop it).
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  // The image scaled into the bounds, then the descriptor.
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  CGImageRef mImage = nullptr;
};

class CXHeaderImage : public CXImage {
public:
  static constexpr RGBColor kInitialLeftBorderColor{0x7500, 0x7500, 0x7500};

  explicit CXHeaderImage(HIViewRef inView);

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXImagePrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXHeaderImage** outObject, HIViewRef inPlaceholder);

  // Stored; the next drawing shows it.
  virtual void SetLeftBorderColor(const RGBColor& inColor) { mLeftBorderColor = inColor; }
  const RGBColor& GetLeftBorderColor() const { return mLeftBorderColor; }

  ControlKind GetKind() override { return ControlKind{kCXHeaderImageKind, kCXHeaderImageKind}; }

protected:
  // The image's drawing, then a 1-pixel line in the border colour down the left edge.
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  RGBColor mLeftBorderColor = kInitialLeftBorderColor;
};
