// A caption that can fill its bounds with a colour of its own before its text. The colour starts at
// 65025 in each component, the fill off; SetColor stores a colour and switches the fill on. The setters
// do not redraw: the next drawing shows the change.
//
// Record tags, creator "Ccap" (after the caption's, creator "Capt"): "D001" the fill flag (its low byte),
// "D002", "D003", "D004" red, green and blue (their low 16 bits).
#pragma once

#include "GUI/Toolkit/Text/CXCaption.h"

enum : OSType {
  kCXColorCaptionKind = 'Ccap',
  kCXColorCaptionUseColorTag = 'D001',
  kCXColorCaptionRedTag = 'D002',
  kCXColorCaptionGreenTag = 'D003',
  kCXColorCaptionBlueTag = 'D004',
};

struct CXColorCaptionPrms : CXCaptionPrms {
  SInt32 mRed = 65025;
  SInt32 mGreen = 65025;
  SInt32 mBlue = 65025;
  SInt32 mUseBackColor = 0;
};

class CXColorCaption : public CXCaption {
public:
  explicit CXColorCaption(HIViewRef inView);
  ~CXColorCaption() override;

  static CFStringRef GetClassID();
  // Registers the caption class first.
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXColorCaptionPrms& inPrms);
  static SInt32 GetProperties(ControlRef inPlaceholder, CXColorCaptionPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXColorCaptionPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXColorCaption** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXColorCaptionKind, kCXColorCaptionKind}; }

  virtual void SetColor(const RGBColor& inColor);
  virtual void SetUseBackColor(UInt8 inUse) { mUseBackColor = inUse; }
  virtual UInt8 GetUseBackColor() { return mUseBackColor; }
  const RGBColor& GetColor() const { return mColor; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  RGBColor mColor{65025, 65025, 65025};
  UInt8 mUseBackColor = 0;
};
