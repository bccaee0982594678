// A plain view that keeps its own caption text (the descriptor of its creation parameters) and draws it in
// white at its left edge, its baseline the bottom edge less the baseline offset, in the font and size of
// a text-traits record of the bundle (Resources/TextTraits.txt; the record's colour is not used). An empty
// caption draws nothing. Its value is the text read as a decimal number.
//
// Record tags, creator "Capt": "C001" the text-traits ID, "C002" the baseline offset.
#pragma once

#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

enum : OSType {
  kCXCaptionKind = 'Capt',
  kCXCaptionTextTraitsTag = 'C001',
  kCXCaptionBaselineOffsetTag = 'C002',
};

struct CXCaptionPrms : CXViewPrms {
  SInt32 mTextTraitsID = 0;
  SInt32 mBaselineOffset = 0;
};

class CXCaption : public CXView {
public:
  explicit CXCaption(HIViewRef inView);
  ~CXCaption() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXCaptionPrms& inPrms);
  // A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXCaptionPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXCaptionPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXCaption** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXCaptionKind, kCXCaptionKind}; }

  // The caption read as a decimal number (its leading integer; 0 without one).
  SInt32 GetValue() override;
  // The caption becomes the number in decimal.
  virtual void SetValue(SInt32 inValue);
  void SetValue(SInt32 inValue, UInt8) override { SetValue(inValue); }
  SInt32 GetTextTraitsID() const { return mTextTraitsID; }
  SInt32 GetBaselineOffset() const { return mBaselineOffset; }

  // The caption text (at most 255 bytes); setting it redraws the view.
  unsigned char* GetDescriptor(unsigned char* outText) override;
  CFStringRef GetDescriptor() override;
  SInt32 SetDescriptor(const unsigned char* inText) override;
  SInt32 SetDescriptor(CFStringRef inText) override;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  Str255 mCaption = {0};
  SInt32 mTextTraitsID = 0;
  SInt32 mBaselineOffset = 0;
};
