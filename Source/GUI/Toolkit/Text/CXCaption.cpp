/*
 * Keeps a caption as a length-prefixed string and draws it in white on one line through QuickDraw.
 * Its two settings, the text-traits ID and the baseline offset, pass from a placeholder control to
 * the parameter record, then into the creation event, and from there into the view's fields. Value
 * and descriptor share the same string: setting a number replaces the text, and reading one parses
 * it. A setter that changes the text also invalidates the view.
 */
#include "GUI/Toolkit/Text/CXCaption.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/UTextTraits.h"

CXCaption::CXCaption(HIViewRef inView) : CXView(inView) {}

CXCaption::~CXCaption() = default;

// The ID string is made on the first call and shared afterwards, so registration and creation use
// the same one.
CFStringRef CXCaption::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXCaption");
  return sID;
}

OSStatus CXCaption::RegisterClass() { return RegisterViewClass<CXCaption>(GetClassID()); }

// The tags and the typeSInt32 format have to match what Initialize reads back. The base's
// parameters go in first, and a failure there ends the call.
SInt32 CXCaption::PrepareInitialize(TCarbonEvent& ioEvent, CXCaptionPrms& inPrms) {
  return CXReportFailures(" CXCaption::PrepareInitialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::PrepareInitialize(ioEvent, inPrms));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXCaptionTextTraitsTag, typeSInt32, inPrms.mTextTraitsID));
    ThrowIfOSStatus_(ioEvent.SetParameter(kCXCaptionBaselineOffsetTag, typeSInt32, inPrms.mBaselineOffset));
    return 0;
  });
}

SInt32 CXCaption::GetProperties(ControlRef inPlaceholder, CXCaptionPrms* ioPrms) {
  return CXReportFailures(" CXCaption::GetProperties FAILED", [&]() -> SInt32 {
    // Checked before the base call, because the record's own fields are written through this
    // pointer below.
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXCaptionKind, kCXCaptionTextTraitsTag, &ioPrms->mTextTraitsID));
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXCaptionKind, kCXCaptionBaselineOffsetTag, &ioPrms->mBaselineOffset));
    return 0;
  });
}

SInt32 CXCaption::Create(HIViewRef* outView, CXCaptionPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                         CXCaption** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXCaption, CXCaptionPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent, outObject,
                                                         inPlaceholder);
}

OSStatus CXCaption::Initialize(TCarbonEvent& inEvent) {
  // The base sets the record's descriptor through SetDescriptor: it becomes the caption.
  if (OSStatus err = CXView::Initialize(inEvent); err != noErr) return err;
  cx_text::ReadLong(inEvent, kCXCaptionTextTraitsTag, mTextTraitsID);
  cx_text::ReadLong(inEvent, kCXCaptionBaselineOffsetTag, mBaselineOffset);
  return noErr;
}

SInt32 CXCaption::GetValue() { return cx_text::LeadingInteger(mCaption); }

// The longest result, "-2147483648", has 11 characters, so it fits the caption and its length
// byte.
void CXCaption::SetValue(SInt32 inValue) {
  const std::string text = cx_text::Decimal(inValue);
  mCaption[0] = static_cast<UInt8>(text.size());
  std::memcpy(mCaption + 1, text.data(), text.size());
  Invalidate();
}

// The caller's buffer needs room for up to 256 bytes and must not overlap the caption.
unsigned char* CXCaption::GetDescriptor(unsigned char* outText) {
  if (outText == nullptr) return nullptr;
  std::memcpy(outText, mCaption, 1 + static_cast<size_t>(mCaption[0]));
  return outText;
}

CFStringRef CXCaption::GetDescriptor() { return cx_text::CreateString(mCaption); }

SInt32 CXCaption::SetDescriptor(const unsigned char* inText) {
  if (inText == nullptr) return kResultBadValue;
  // memmove allows the caption's own buffer to be passed in.
  std::memmove(mCaption, inText, 1 + static_cast<size_t>(inText[0]));
  Invalidate();
  return 0;
}

SInt32 CXCaption::SetDescriptor(CFStringRef inText) {
  if (inText == nullptr) return kResultBadValue;
  cx_text::CopyToStr255(inText, mCaption);
  Invalidate();
  return 0;
}

void CXCaption::Draw(RgnHandle, CGContextRef) {
  if (mCaption[0] == 0) return;
  const HIRect bounds = Bounds();
  const Rect box = cx_text::ToRect(bounds);
  // A positive offset raises the baseline from the bottom edge: bottom 20 and offset 4 put it at
  // 16. The subtraction is done in 64 bits so that an extreme offset cannot overflow it.
  MoveTo(box.left, static_cast<SInt16>(cx_text::Clamp32(SInt64{box.bottom} - mBaselineOffset)));
  // Resource IDs are 16 bits wide, so the setting is limited first: 70000 becomes 32767 instead of
  // wrapping round to another ID.
  TextTraitsH traits = UTextTraits::LoadTextTraits(static_cast<ResIDT>(std::clamp<SInt32>(mTextTraitsID, INT16_MIN, INT16_MAX)));
  UTextTraits::SetPortTextTraits(traits != nullptr ? *traits : nullptr);
  const RGBColor white{65535, 65535, 65535};
  // Set after the traits, so the caption is white whatever colour they bring.
  RGBForeColor(&white);
  DrawString(mCaption);
}
