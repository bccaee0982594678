// A colour well: the swatch colour in a 3-pixel inset with a grey shadow below and to the right, darkened
// while pushed. A click released on it opens the colour picker with the swatch's own prompt and colour; the
// colour the user confirms becomes the swatch colour and is broadcast as the value message with a pointer
// to the RGBColor (never to the value), as a colour set from code is. Cancelling changes and sends nothing.
// The value is 0..1, 1 while pushed.
//
// The record: the swatch colour's red, green and blue ("C001" to "C003", 16-bit each), under "cxSW".
#pragma once

#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"
#include "Toolbox/QuickDraw.h"

enum : OSType {
  kCXColorSwatchControlKind = 'cxSW',
  kCXColorSwatchRedTag = 'C001',
  kCXColorSwatchGreenTag = 'C002',
  kCXColorSwatchBlueTag = 'C003',
};

struct CXColorSwatchControlPrms : CXViewPrms {
  UInt16 mRed = 0xFFFF;
  UInt16 mGreen = 0xFFFF;
  UInt16 mBlue = 0xFFFF;
};

class CXColorSwatchControl : public CXControl {
public:
  static constexpr float kInset = 3;
  static constexpr float kShadowGrey = 0.6f;

  explicit CXColorSwatchControl(HIViewRef inView);

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXColorSwatchControlPrms& inPrms);
  // Failures traced as " CXColorSwatchControl::GetProperties FAILED"; a null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXColorSwatchControlPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXColorSwatchControlPrms* inPrms, const HIRect& inFrame,
                       HIViewRef inParent, CXColorSwatchControl** outObject, HIViewRef inPlaceholder);

  virtual void GetSwatchColor(RGBColor* outColor);
  // Stored, redrawn and broadcast.
  virtual void SetSwatchColor(const RGBColor& inColor);
  // Value 1 or 0, without force.
  virtual void SetPushedState(bool inPushed);

  // The value message with a pointer to the swatch colour; nothing for message 0.
  void BroadcastValueMessage() override;
  // The swatch's prompt for the picker (its own text, not the view's descriptor); setting it does not redraw.
  unsigned char* GetDescriptor(unsigned char* outText) override;
  SInt32 SetDescriptor(const unsigned char* inText) override;
  using CXControl::GetDescriptor;
  using CXControl::SetDescriptor;

  ControlKind GetKind() override { return ControlKind{kCXColorSwatchControlKind, kCXColorSwatchControlKind}; }

  // Pushed, then the pass at the press.
  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  // While inside: pushed when the point is on the swatch, else released.
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  // Released; the picker when the click ended in the part it began in. A swatch that left its window while
  // the picker was open takes no colour and answers -10245 (traced).
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;

protected:
  // The view base's; then, with all three of "C001" to "C003", the swatch colour.
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  RGBColor mSwatchColor{0xFFFF, 0xFFFF, 0xFFFF};
  Str255 mPrompt = {0};
};
