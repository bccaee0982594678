/*
 * Ties one strip of the sends mixer to a slot of the effect chain. FinishCreate has to come first,
 * as it makes the parts that Initialize then registers with the chain under the slot number and
 * fills with their first values. A monitor click goes out to the chain as a command, and
 * ListenFromManager sets the lights from a message carrying the same command number. The stored
 * component index links both directions.
 */
#include "GUI/Mixer/CXSerialMixerEffCompGUI.h"

#include "AudioEngine/CAudioExtSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Effects/CXEffectText.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Mixer/CXAGVMetersGUI.h"
#include "GUI/Mixer/CXAudioEffectControlGUI.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"

CXSerialMixerEffCompGUI::CXSerialMixerEffCompGUI(HIViewRef inView) : CXMixerDryComponentGUI(inView) {}

CXSerialMixerEffCompGUI::~CXSerialMixerEffCompGUI() {
  // The slot's strip and the meters let go of the slot before the chain forgets the strip.
  mEffectStrip.reset();
  // The meters are a member of the base class, so without this reset they would live on until the
  // base destructor runs.
  mMeters.reset();
}

CFStringRef CXSerialMixerEffCompGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXSerialMixerEffCompGUI");
  return sID;
}

OSStatus CXSerialMixerEffCompGUI::RegisterClass() { return RegisterViewClass<CXSerialMixerEffCompGUI>(GetClassID()); }

SInt32 CXSerialMixerEffCompGUI::FinishCreate(ControlRef inTemplate) {
  if (const SInt32 result = CXMixerDryComponentGUI::FinishCreate(inTemplate); result != 0) return result;
  return CXReportFailures("CXSerialMixerEffCompGUI::FinishCreate failed", [&]() -> SInt32 {
    HIViewRef view = GetViewRef();
    mMonitorA = CXMakePaneToggle(view, kCXSerialMonitorA, this);
    mMonitorB = CXMakePaneToggle(view, kCXSerialMonitorB, this);
    mLabel = CXCreateInPlaceOf<CXTextControl, CXTextControlPrms>(view, kCXTextControlKind, kCXSerialLabel);
    mEffectStrip = std::make_unique<CXAudioEffectControlGUI>();
    ThrowIfOSStatus_(mEffectStrip->FinishCreate(view));
    return 0;
  });
}

SInt32 CXSerialMixerEffCompGUI::Initialize(SInt32 inSlot, ConstStr255Param inLabel, float inLeftdB, float inRightdB,
                                           SInt16 inFirstMonitor) {
  return CXReportFailures("CXSerialMixerEffCompGUI::Initialize failed", [&]() -> SInt32 {
    // Stored before anything else because outgoing monitor messages carry this index and incoming
    // ones are matched against it.
    mComponentIndex = inSlot;
    CAudioExtSendsMgr* chain = GetSendsMgr();
    ThrowIfNil_(chain);
    if (mMeters != nullptr) ThrowIfOSStatus_(chain->SetAEControlToManagerGUI(inSlot, mMeters.get()));
    for (auto [slider, dB] : {std::pair{mLeftSlider, inLeftdB}, std::pair{mRightSlider, inRightdB}}) {
      // The slider works in normalized positions, so its own table first turns the gain in dB into
      // one.
      if (slider != nullptr) CXShowNormValue(slider, slider->TableValue2Norm(dB));
    }
    // The result is not used: a strip lacking a monitor button still gets its effect strip and
    // label.
    DoSetMonitorBtns(inFirstMonitor);
    if (mEffectStrip != nullptr) {
      ThrowIfOSStatus_(chain->SetAEControlToManagerGUI(inSlot, mEffectStrip.get()));
      mEffectStrip->SetAudioEffCntrlID(inSlot);
    }
    if (mLabel != nullptr && inLabel != nullptr) {
      CFStringRef text = CXCopyEffectText(inLabel);
      mLabel->SetDescriptor(text);
      // The text made above belongs to this method, hence the release once the label has been set.
      CFRelease(text);
    }
    return 0;
  });
}

SInt16 CXSerialMixerEffCompGUI::DoSetMonitorBtns(SInt16 inFirstMonitor) {
  if (mMonitorA == nullptr || mMonitorB == nullptr) return kResultMissingObject;
  // Exactly one button is lit after this, since the two conditions are opposites.
  CXShowToggle(mMonitorA, inFirstMonitor == 1);
  CXShowToggle(mMonitorB, inFirstMonitor != 1);
  return 0;
}

SInt16 CXSerialMixerEffCompGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kCXSerialMonitorA:
    case kCXSerialMonitorB: {
      CAudioExtSendsMgr* chain = GetSendsMgr();
      if (chain == nullptr) return 0;
      // The flag counts the other way round from DoSetMonitorBtns: on component 3, button A sends
      // {3, 0} and button B sends {3, 1}.
      MixerComponentFlagMsg message{mComponentIndex, SInt16(inMessage == kCXSerialMonitorA ? 0 : 1)};
      return chain->DoCommand(GetGUIID(), kSendsMgrCmd_SetVMeterMonitor, &message, true, true);
    }
    // The slot's menu choice is left to the effect strip; without one it is answered with 0 and
    // does not reach the base.
    case kCXSerialSlotMenuItem:
      return mEffectStrip != nullptr ? mEffectStrip->ListenToMessageFromController(inMessage, ioParam) : 0;
    default:
      return CXMixerDryComponentGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXSerialMixerEffCompGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage == kSendsMgrCmd_SetVMeterMonitor) {
    if (inParam == nullptr) return 0;
    const auto& message = *static_cast<const MixerComponentFlagMsg*>(inParam);
    // Messages for other slots are ignored. The flag is turned into DoSetMonitorBtns's terms: flag
    // 0 becomes 1 and lights A, flag 1 becomes 0 and lights B.
    if (message.index == mComponentIndex) DoSetMonitorBtns(message.flag == 0 ? 1 : 0);
    return 0;
  }
  return CXMixerDryComponentGUI::ListenFromManager(inMessage, inParam);
}
