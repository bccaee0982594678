#include "GUI/Toolkit/Fields/CXMidiChannelEditCntrl.h"

#include "GUI/Toolkit/Views/CXViewCreator.h"

CXMidiChannelEditCntrl::CXMidiChannelEditCntrl(HIViewRef inView) : CXEditCntrlWMaxValueSTR(inView) {
  const Str255 all = {3, 'A', 'L', 'L'};
  SetSpecialSTR(all);
  TView::SetMinimum(kCXMidiFirstChannel);
  TView::SetMaximum(kCXMidiAllChannels);
  CXEditNumCntrl::SetValue(SInt32{kCXMidiFirstChannel}, 1);
}

CXMidiChannelEditCntrl::~CXMidiChannelEditCntrl() = default;

CFStringRef CXMidiChannelEditCntrl::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXMidiChannelEditCntrl");
  return sID;
}

OSStatus CXMidiChannelEditCntrl::RegisterClass() { return RegisterViewClass<CXMidiChannelEditCntrl>(GetClassID()); }

SInt32 CXMidiChannelEditCntrl::Create(HIViewRef* outView, CXMidiChannelEditCntrlPrms* inPrms, const HIRect& inFrame,
                                      HIViewRef inParent, CXMidiChannelEditCntrl** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXMidiChannelEditCntrl, CXMidiChannelEditCntrlPrms>::Create(outView, GetClassID(), inPrms,
                                                                                   inFrame, inParent, outObject,
                                                                                   inPlaceholder);
}

UInt16 CXMidiChannelEditCntrl::GetMidiChannelCode() { return static_cast<UInt16>(GetValue()); }

SInt32 CXMidiChannelEditCntrl::SetMidiChannelCode(UInt16 inCode) {
  if (inCode < kCXMidiFirstChannel || inCode > kCXMidiAllChannels) return kCXMidiChannelCodeOutOfRange;
  SetValue(static_cast<SInt32>(inCode));
  return 0;
}

SInt16 CXMidiChannelEditCntrl::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  const SInt32 value = GetValue();
  const bool pastTop = inMessage == kCXEditNumUpMessage && value >= kCXMidiAllChannels;
  const bool pastBottom = inMessage == kCXEditNumDownMessage && value <= kCXMidiFirstChannel;
  if (!pastTop && !pastBottom) return CXEditCntrlWMaxValueSTR::ListenToMessageFromController(inMessage, ioParam);
  SetValue(pastTop ? SInt32{kCXMidiFirstChannel} : SInt32{kCXMidiAllChannels});
  BroadcastValueMessage();
  return 0;
}
