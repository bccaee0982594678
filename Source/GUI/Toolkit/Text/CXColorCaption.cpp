/*
 * Draws a caption over an optional solid fill of its bounds. PrepareInitialize writes the colour
 * and the fill flag into the creation event, and Initialize reads them back into the view;
 * GetProperties fills the same record from a placeholder's properties. Each of these steps runs
 * its CXCaption counterpart first and then adds the four values of this class. Draw reads only the
 * stored colour and flag, so a change made through the setters takes effect at the next drawing.
 */
#include "GUI/Toolkit/Text/CXColorCaption.h"

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXColorCaption::CXColorCaption(HIViewRef inView) : CXCaption(inView) {}

CXColorCaption::~CXColorCaption() = default;

CFStringRef CXColorCaption::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXColorCaption");
  return sID;
}

OSStatus CXColorCaption::RegisterClass() {
  if (OSStatus err = CXCaption::RegisterClass(); err != noErr) return err;
  return RegisterViewClass<CXColorCaption>(GetClassID());
}

// The caption's part of the record goes in first, then one long per tag. A failing step throws, so
// the tags after it are not written.
SInt32 CXColorCaption::PrepareInitialize(TCarbonEvent& ioEvent, CXColorCaptionPrms& inPrms) {
  return CXReportFailures(" CXColorCaption::PrepareInitialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXCaption::PrepareInitialize(ioEvent, inPrms));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXColorCaptionRedTag, typeSInt32, inPrms.mRed));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXColorCaptionGreenTag, typeSInt32, inPrms.mGreen));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXColorCaptionBlueTag, typeSInt32, inPrms.mBlue));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXColorCaptionUseColorTag, typeSInt32, inPrms.mUseBackColor));
    return 0;
  });
}

SInt32 CXColorCaption::GetProperties(ControlRef inPlaceholder, CXColorCaptionPrms* ioPrms) {
  return CXReportFailures(" CXColorCaption::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXCaption::GetProperties(inPlaceholder, ioPrms));
    // The four tags are looked up under this class's creator, apart from the caption's own
    // properties, which the base call has already read.
    const OSType creator = kCXColorCaptionKind;
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXColorCaptionRedTag, &ioPrms->mRed));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXColorCaptionGreenTag, &ioPrms->mGreen));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXColorCaptionBlueTag, &ioPrms->mBlue));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, creator, kCXColorCaptionUseColorTag, &ioPrms->mUseBackColor));
    return 0;
  });
}

SInt32 CXColorCaption::Create(HIViewRef* outView, CXColorCaptionPrms* inPrms, const HIRect& inFrame,
                              HIViewRef inParent, CXColorCaption** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXColorCaption, CXColorCaptionPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                   outObject, inPlaceholder);
}

OSStatus CXColorCaption::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXCaption::Initialize(inEvent); err != noErr) return err;
  // These defaults stay for any tag the event lacks, because ReadLong writes only on success.
  SInt32 red = 65025, green = 65025, blue = 65025, use = 0;
  cx_text::ReadLong(inEvent, kCXColorCaptionRedTag, red);
  cx_text::ReadLong(inEvent, kCXColorCaptionGreenTag, green);
  cx_text::ReadLong(inEvent, kCXColorCaptionBlueTag, blue);
  cx_text::ReadLong(inEvent, kCXColorCaptionUseColorTag, use);
  // Only the low 16 bits of each component count: 65536 becomes 0 and -1 becomes 65535.
  mColor = RGBColor{static_cast<UInt16>(red & 0xFFFF), static_cast<UInt16>(green & 0xFFFF),
                    static_cast<UInt16>(blue & 0xFFFF)};
  // The low byte alone decides: 256 leaves the fill off, 5 switches it on and SetColor then stores
  // the flag as 1.
  mUseBackColor = static_cast<UInt8>(use & 0xFF);
  if (mUseBackColor != 0) SetColor(mColor);
  return noErr;
}

// To change the colour with the fill left off, call SetUseBackColor(0) afterwards; that keeps the
// colour for a later SetUseBackColor(1).
void CXColorCaption::SetColor(const RGBColor& inColor) {
  mColor = inColor;
  mUseBackColor = 1;
}

void CXColorCaption::Draw(RgnHandle inRegion, CGContextRef inContext) {
  // The fill must come before the caption's drawing or it would cover the text. The saved state is
  // restored first, so the fill colour does not leak into that drawing. A component of 65025 gives
  // about 0.992, just short of full intensity.
  if (mUseBackColor != 0 && inContext != nullptr) {
    CGContextSaveGState(inContext);
    CGContextSetRGBFillColor(inContext, mColor.red / 65535.0f, mColor.green / 65535.0f, mColor.blue / 65535.0f, 1.0f);
    CGContextFillRect(inContext, Bounds());
    CGContextRestoreGState(inContext);
  }
  CXCaption::Draw(inRegion, inContext);
}
