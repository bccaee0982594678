/*
 * Shows and controls the master bus's on/off and mono state in a view. Clicks pass through
 * ListenToMessageFromController to the bus as commands; a mono change told by the bus returns
 * through ListenFromManager and sets the switch. Messages for neither switch go to the base class.
 */
#include "GUI/Mixer/CXAudioManagerGUI.h"

#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"

CXAudioManagerGUI::CXAudioManagerGUI(HIViewRef inView) : CXView(inView) {}

CXAudioManagerGUI::~CXAudioManagerGUI() { CManagerGUI::SetManager(nullptr); }

CFStringRef CXAudioManagerGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioManagerGUI");
  return sID;
}

OSStatus CXAudioManagerGUI::RegisterClass() { return RegisterViewClass<CXAudioManagerGUI>(GetClassID()); }

SInt32 CXAudioManagerGUI::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXAudioManagerGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfNil_(inPlaceholder);
    // The subviews must move first, since both toggles are then looked up below this view and not
    // below the placeholder.
    ThrowIfOSStatus_(AddAllSubviewsFromView(inPlaceholder));
    HIViewRef view = GetViewRef();
    CXToggleButton* onOff = CXMakePaneToggle(view, kCXAudioManagerOnOffID, this);
    ThrowIfNil_(onOff);
    SetOnOffBtnGUI(onOff);
    mOnOff = onOff;
    mMono = CXMakePaneToggle(view, kCXAudioManagerMonoID, this);
    ThrowIfNil_(mMono);
    // The mono toggle reports its own id as message, which is what the listener compares with.
    mMono->SetValueMessage(kCXAudioManagerMonoID);
    return 0;
  });
}

SInt16 CXAudioManagerGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CAudioGenerator* bus = GetAudioGenerator();
  CXToggleButton* button = inMessage == kAudioGenCmd_TurnOn ? mOnOff : inMessage == kCXAudioManagerMonoID ? mMono : nullptr;
  // This also passes on a message whose switch has not been made yet.
  if (button == nullptr) return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
  if (bus == nullptr) return 0;
  const bool on = button->GetValue() == 1;
  if (inMessage == kAudioGenCmd_TurnOn) {
    UInt8 value = on ? 1 : 0;  // the generator reads its on flag as a byte
    bus->DoCommand(GetGUIID(), kAudioGenCmd_TurnOn, &value, true, false);
  } else {
    // Mono travels as four bytes, unlike the on flag, and ListenFromManager reads it back at that
    // width.
    UInt32 value = on ? 1 : 0;
    bus->DoCommand(GetGUIID(), kAudioManagerCmd_SetMono, &value, true, false);
  }
  return 0;
}

SInt16 CXAudioManagerGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage != kAudioManagerCmd_SetMono) return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  if (mMono != nullptr && inParam != nullptr) {
    // Setting the value while broadcasting would send the command to the bus again. Broadcasting
    // resumes only if it was on before.
    const Boolean wasBroadcasting = mMono->StopBroadcasting();
    // The low byte alone decides: 1 turns the switch on, 256 leaves it off.
    mMono->SetValue((*static_cast<const UInt32*>(inParam) & 0xFF) != 0 ? 1 : 0, 0);
    if (wasBroadcasting) mMono->StartBroadcasting();
  }
  return 1;
}
