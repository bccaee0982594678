/*
 * Takes a colour from a creation record or a placeholder's properties, paints it as a swatch, and
 * lets a completed click replace it through the colour picker. The colour travels as three 16-bit
 * event parameters, which PrepareInitialize writes and Initialize reads back. Initialize and a
 * confirmed pick both end in SetSwatchColor, so storing, redrawing and broadcasting stay together.
 * The control value carries only the pushed state: the tracking methods set it and Draw reads it.
 */
#include "GUI/Toolkit/Decor/CXColorSwatchControl.h"

#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Decor/CXDecorDrawing.h"
#include "GUI/Toolkit/Text/CGraphicUtilities.h"
#include "GUI/Toolkit/Views/CXEventValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/ColorPicker.h"

CXColorSwatchControl::CXColorSwatchControl(HIViewRef inView) : CXControl(inView) {
  SetMinimum(0);
  SetMaximum(1);
}

CFStringRef CXColorSwatchControl::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXColorSwatchControl");
  return sID;
}

OSStatus CXColorSwatchControl::RegisterClass() { return RegisterViewClass<CXColorSwatchControl>(GetClassID()); }

SInt32 CXColorSwatchControl::PrepareInitialize(TCarbonEvent& ioEvent, CXColorSwatchControlPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  const std::pair<OSType, UInt16> components[] = {
      {kCXColorSwatchRedTag, inPrms.mRed}, {kCXColorSwatchGreenTag, inPrms.mGreen}, {kCXColorSwatchBlueTag, inPrms.mBlue}};
  for (const auto& [tag, value] : components) {
    // The cast keeps the bits, not the number: 0xFFFF is stored as -1, and the cast back in
    // Initialize gives 0xFFFF again, so components above 0x7FFF survive the signed parameter type.
    const SInt16 stored = static_cast<SInt16>(value);
    if (OSStatus err = ioEvent.SetParameter(tag, typeSInt16, stored); err != noErr) return err;
  }
  return 0;
}

SInt32 CXColorSwatchControl::GetProperties(ControlRef inPlaceholder, CXColorSwatchControlPrms* ioPrms) {
  return CXReportFailures(" CXColorSwatchControl::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    // The first read that fails throws past the later ones, so the record can come back partly
    // filled: if green fails, red has already been read and blue is untouched.
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXColorSwatchControlKind, kCXColorSwatchRedTag, &ioPrms->mRed));
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXColorSwatchControlKind, kCXColorSwatchGreenTag, &ioPrms->mGreen));
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXColorSwatchControlKind, kCXColorSwatchBlueTag, &ioPrms->mBlue));
    return 0;
  });
}

SInt32 CXColorSwatchControl::Create(HIViewRef* outView, CXColorSwatchControlPrms* inPrms, const HIRect& inFrame,
                                    HIViewRef inParent, CXColorSwatchControl** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXColorSwatchControl, CXColorSwatchControlPrms>::Create(outView, GetClassID(), inPrms, inFrame,
                                                                               inParent, outObject, inPlaceholder);
}

OSStatus CXColorSwatchControl::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXControl::Initialize(inEvent); err != noErr) return err;
  const OSType tags[] = {kCXColorSwatchRedTag, kCXColorSwatchGreenTag, kCXColorSwatchBlueTag};
  UInt16 components[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    SInt16 value = 0;
    // Nothing is stored until all three components are in, so a record with only red and green
    // leaves the default white instead of a mixed colour. That still counts as success.
    if (inEvent.GetParameter(tags[i], typeSInt16, &value) != noErr) return noErr;
    components[i] = static_cast<UInt16>(value);
  }
  SetSwatchColor(RGBColor{components[0], components[1], components[2]});
  return noErr;
}

void CXColorSwatchControl::GetSwatchColor(RGBColor* outColor) {
  if (outColor != nullptr) *outColor = mSwatchColor;
}

void CXColorSwatchControl::SetSwatchColor(const RGBColor& inColor) {
  mSwatchColor = inColor;
  Invalidate();
  BroadcastValueMessage();
}

void CXColorSwatchControl::SetPushedState(bool inPushed) { SetValue(inPushed ? 1 : 0, 0); }

void CXColorSwatchControl::BroadcastValueMessage() {
  if (GetValueMessage() == 0) return;
  // Receivers get the address of this local copy. It is gone once the method returns, so a
  // receiver that needs the colour later must copy it, and writing through the pointer does not
  // alter the swatch.
  RGBColor color = mSwatchColor;
  BroadcastMessageToReceivers(GetValueMessage(), &color);
}

unsigned char* CXColorSwatchControl::GetDescriptor(unsigned char* outText) {
  // Byte 0 holds the length, so a 5-character prompt copies 6 bytes. The caller's buffer must have
  // room for the longest case, 256 bytes.
  if (outText != nullptr) std::memcpy(outText, mPrompt, 1 + mPrompt[0]);
  return outText;
}

SInt32 CXColorSwatchControl::SetDescriptor(const unsigned char* inText) {
  if (inText == nullptr) return kResultBadValue;
  std::memcpy(mPrompt, inText, 1 + inText[0]);
  return 0;
}

SInt32 CXColorSwatchControl::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  SetValue(1, 0);
  Invalidate();
  // The press goes through the same hit test as later moves, which can take back the 1 set above
  // when the point misses the swatch.
  return HotSpotAction(inPoint, inPoint, true, inModifiers);
}

SInt32 CXColorSwatchControl::HotSpotAction(const HIPoint& inPoint, const HIPoint&, bool inInside, UInt32) {
  if (inInside) SetValue(HitTest(inPoint) > 0 ? 1 : 0, 0);
  return 0;
}

SInt32 CXColorSwatchControl::EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32) {
  // Released before any return, so a click that ends in another part, a cancelled picker and a
  // lost window all leave the value at 0.
  SetValue(0, 0);
  if (inStartPart != inEndPart) return 0;
  RGBColor chosen = mSwatchColor;
  // The click's tracking keeps the object alive while the picker runs; its window may not be.
  if (!GetColor(Point{0, 0}, mPrompt, &mSwatchColor, &chosen)) return 0;
  // Checked before the colour is stored, because SetSwatchColor would redraw and broadcast for a
  // view that no longer has a window.
  if (GetOwner() == nullptr) {
    DoErrorDebug("CXColorSwatchControl::EndTracking() the swatch left its window while the picker was open",
                 kResultMissingObject);
    return kResultMissingObject;
  }
  SetSwatchColor(chosen);
  return 0;
}

void CXColorSwatchControl::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr) return;
  // In bounds of 30 by 20 the swatch covers 3 to 27 by 3 to 17. The shadow is the same rectangle
  // moved by 3, so it ends exactly at 30 and 20. It is painted first, leaving only its right and
  // bottom strips visible.
  const CGRect r = CGRectInset(Bounds(), kInset, kInset);
  CGContextSaveGState(inContext);
  CGContextSetRGBFillColor(inContext, kShadowGrey, kShadowGrey, kShadowGrey, 1);
  CGContextFillRect(inContext, CGRectOffset(r, kInset, kInset));
  cx_decor::FillRect(inContext, GetValue() == 1 ? CGraphicUtilities::Darken(mSwatchColor) : mSwatchColor, r);
  CGContextRestoreGState(inContext);
}
