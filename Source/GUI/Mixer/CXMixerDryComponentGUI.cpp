/*
 * Shows and edits the left and right gains of one component of a CAudioExtSendsMgr, together with
 * the chain's on state and its presets. What the user does arrives in
 * ListenToMessageFromController and goes to the chain as a command, with mComponentIndex where it
 * concerns gains. The chain's broadcasts come back through ListenFromManager, which moves the
 * controls to match. The file dialogs answer through static callbacks that look the strip up again
 * before they use it. FinishCreate makes the controls, and since several of them are optional the
 * handlers test for null.
 */
#include "GUI/Mixer/CXMixerDryComponentGUI.h"


#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "AudioEngine/CAudioExtSendsMgr.h"
#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Mixer/CXLiveClients.h"
#include "GUI/Mixer/CXAGVMetersGUI.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"

namespace {

// A Pascal string: the leading \004 is the length of the four characters after it and must change
// with the text.
constexpr unsigned char kSilenceText[] = "\004-INF";
constexpr SInt32 kLastBackdrop = 2002;

CXMixerDryComponentGUI* StripOf(CXFileNavigationClient* inClient) {
  return CXLiveClients<CXMixerDryComponentGUI>::Find(inClient);
}

HIViewRef FindIn(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  // A failed search becomes null, which lets the callers treat a control as optional.
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

// A gain slider: the fader of the ID, else the knob ("nilP" when the knob cannot be made), its field when
// the template has one, the strips' table, 0 dB its reset and "-INF" at its bottom.
CXMessageSlider* MakeGainSlider(HIViewRef inRoot, SInt32 inID, SInt32 inFieldID, CReceiver* inListener) {
  // Field ID 0 stands for a slider without a field.
  const SInt32 field = FindIn(inRoot, kCXFloatEditCntrlKind, inFieldID) != nullptr ? inFieldID : 0;
  CXMessageSlider* slider = nullptr;
  // The fader is looked for first, so it wins when the template has both kinds under one ID.
  if (FindIn(inRoot, kCXPictureSliderKind, inID) != nullptr) {
    slider = CXMakePaneFader(inRoot, inID, kCXSliderDisplayFloat, field, inListener);
  } else if (FindIn(inRoot, kCXRotarySliderKind, inID) != nullptr) {
    slider = CXMakePaneKnob(inRoot, inID, kCXSliderDisplayFloat, field, inListener);
    ThrowIfNil_(slider);
  }
  // With neither control in the template the answer is null and nothing is thrown, so users of the
  // two gain sliders must test them.
  if (slider == nullptr) return nullptr;
  slider->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  slider->SetDefaultTableValue(0.0);
  slider->UseMinValueSpecialStr(1, kSilenceText);
  return slider;
}

void ShowToggle(CXToggleButton* inToggle, SInt32 inValue) { CXShowToggle(inToggle, inValue != 0); }

float GainOf(const CXMessageSlider& inSlider, double inPosition, double inTableValue) {
  (void)inSlider;
  // The bottom position means true silence, so it gives exactly 0.0 and not the small gain of the
  // table's lowest dB value. Above it the dB value is converted: 0 dB gives 1.0, and about -6 dB
  // gives 0.5.
  return inPosition > 0.0 ? CNumericalUtilities::dBToAmp(float(inTableValue)) : 0.0f;
}

}  // namespace

CXMixerDryComponentGUI::CXMixerDryComponentGUI(HIViewRef inView) : CXView(inView) { CXLiveClients<CXMixerDryComponentGUI>::Add(this); }

CXMixerDryComponentGUI::~CXMixerDryComponentGUI() {
  // Leaves the set of living strips first, so that a dialog's answer from here on finds no strip.
  // The meters and the menu, which has this object as its receiver, then go before the manager is
  // let go.
  CXLiveClients<CXMixerDryComponentGUI>::Remove(this);
  mMeters.reset();
  mEffxFileMenu.reset();
  CManagerGUI::SetManager(nullptr);
}

CFStringRef CXMixerDryComponentGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXMixerDryComponentGUI");
  return sID;
}

OSStatus CXMixerDryComponentGUI::RegisterClass() { return RegisterViewClass<CXMixerDryComponentGUI>(GetClassID()); }

CAudioExtSendsMgr* CXMixerDryComponentGUI::GetSendsMgr() const {
  // Null both without a manager and with one of another type, so callers test the result before
  // sending a command.
  return dynamic_cast<CAudioExtSendsMgr*>(CManagerGUI::GetManager());
}

WindowRef CXMixerDryComponentGUI::GetWindow() const { return GetControlOwner(GetViewRef()); }

SInt32 CXMixerDryComponentGUI::FinishCreate(ControlRef inTemplate) {
  return CXReportFailures("CXMixerDryComponentGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfNil_(inTemplate);
    // The subviews must be in place first, because the searches below look for the controls inside
    // this view.
    ThrowIfOSStatus_(AddAllSubviewsFromView(inTemplate));
    HIViewRef view = GetViewRef();
    CXPutBackdropsBehind(view, kLastBackdrop);
    mLeftSlider = MakeGainSlider(view, kCXDryLeftSlider, kCXDryLeftField, this);
    mRightSlider = MakeGainSlider(view, kCXDryRightSlider, kCXDryRightField, this);
    mOnSwitch = CXMakePaneToggle(view, kCXDryOnSwitch, this);
    ShowToggle(mOnSwitch, 1);
    mChainOffSwitch = CXMakePaneToggle(view, kCXDryChainOffSwitch, this);
    ShowToggle(mChainOffSwitch, 0);
    if (HIViewRef menu = FindIn(view, kCXMixerDryComponentKind, kCXDryEffxFileMenu); menu != nullptr) {
      mEffxFileMenu = std::make_unique<CXBevelController>(menu);
      // The command ID is the one that ListenToMessageFromController switches on, where the chosen
      // item goes to DoEffxFileIO.
      mEffxFileMenu->SetControlCommandID(UInt32(kCXDryEffxFileMenu));
      mEffxFileMenu->AddReceiver(this);
    }
    mMeters = std::make_unique<CXAGVMetersGUI>();
    ThrowIfOSStatus_(mMeters->FinishCreate(view));
    // The meters take the same table as the gain sliders, so that a level and a gain of equal dB
    // are placed by one scale.
    mMeters->SetVMeterGUIsTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    return 0;
  });
}

float CXMixerDryComponentGUI::SliderNorm2TableValue(float inPosition, SInt32 inSliderID) {
  CXMessageSlider* slider = inSliderID == kCXDryLeftSlider ? mLeftSlider : inSliderID == kCXDryRightSlider ? mRightSlider : nullptr;
  // An ID other than the two sliders', or a slider the template lacks, gives the number back
  // unchanged: 0.5 in, 0.5 out.
  return slider != nullptr ? float(slider->Norm2TableValue(inPosition)) : inPosition;
}

float CXMixerDryComponentGUI::SliderTableValue2Norm(float inTableValue, SInt32 inSliderID) {
  CXMessageSlider* slider = inSliderID == kCXDryLeftSlider ? mLeftSlider : inSliderID == kCXDryRightSlider ? mRightSlider : nullptr;
  return slider != nullptr ? float(slider->TableValue2Norm(inTableValue)) : inTableValue;
}

void CXMixerDryComponentGUI::ShowGain(CXMessageSlider* inSlider, float inGain) {
  if (inSlider == nullptr) return;
  // The reverse of GainOf. A gain of 0 or less has no finite dB value, so it goes straight to the
  // bottom position; a gain of 1.0 becomes 0 dB and lands where the table has 0 dB.
  const double position = inGain > 0.0f ? inSlider->TableValue2Norm(CNumericalUtilities::AmpTodB(inGain)) : 0.0;
  CXShowNormValue(inSlider, position);
}

SInt16 CXMixerDryComponentGUI::MoveGain(bool inLeft, const void* inSliderMsg) {
  CAudioExtSendsMgr* chain = GetSendsMgr();
  // Both sliders are required even for a move of one, since the other may have to follow.
  if (chain == nullptr || mLeftSlider == nullptr || mRightSlider == nullptr || inSliderMsg == nullptr) return 0;
  const SliderValueMsg& asked = *static_cast<const SliderValueMsg*>(inSliderMsg);
  // A move while the component is off switches it on (the switch's own message not heard).
  if (mOnSwitch != nullptr && mOnSwitch->GetValue() == 0) ShowToggle(mOnSwitch, 1);
  CXMessageSlider* moved = inLeft ? mLeftSlider : mRightSlider;
  CXMessageSlider* other = inLeft ? mRightSlider : mLeftSlider;
  const SInt32 command = inLeft ? kSendsMgrCmd_SetLeftSndChGain : kSendsMgrCmd_SetRightSndChGain;
  const SInt32 otherCommand = inLeft ? kSendsMgrCmd_SetRightSndChGain : kSendsMgrCmd_SetLeftSndChGain;
  // The position before the move: the slider takes the new one from the chain's broadcast.
  const double before = moved->GetSliderNormValue();
  // The gain comes from the values in the message and not from the slider, which may still stand
  // at its old position.
  const float gain = GainOf(*moved, asked.mNormValue, asked.mTableValue);
  // The same gain fills both fields, so the message suits either command: ListenFromManager reads
  // gain0 for the left side and gain1 for the right.
  MixerComponentGainsMsg message{mComponentIndex, gain, gain};
  SInt16 result = chain->DoCommand(GetGUIID(), command, &message, true, true);
  // When the sides are not linked, the move ends with the one command.
  if (!MustSetAlsoOtherChannelGain()) return result;
  float otherGain = gain;
  // With the option key held the other side takes exactly the same gain. Without it, the other
  // side's new position is worked out from the moved slider's new and old positions and its own
  // present one, then turned into dB and into a gain.
  if ((GetCurrentEventKeyModifiers() & kAudioGenGUIOptionKey) == 0) {
    const double position = GetSlaveSliderValue(asked.mNormValue, before, other->GetSliderNormValue());
    otherGain = CNumericalUtilities::dBToAmp(float(other->Norm2TableValue(position)));
  }
  MixerComponentGainsMsg otherMessage{mComponentIndex, otherGain, otherGain};
  result = chain->DoCommand(GetGUIID(), otherCommand, &otherMessage, true, true);
  return result;
}

SInt16 CXMixerDryComponentGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CAudioExtSendsMgr* chain = GetSendsMgr();
  switch (inMessage) {
    case kCXDryLeftSlider:
      return MoveGain(true, ioParam);
    case kCXDryRightSlider:
      return MoveGain(false, ioParam);
    case kCXDryOnSwitch: {
      if (chain == nullptr || mOnSwitch == nullptr || mLeftSlider == nullptr || mRightSlider == nullptr) return 0;
      // Off is sent as two zero gains while the sliders stay where they are, so switching on again
      // can read the gains back from their positions. With the left slider at 0 dB and the right
      // at its bottom, on sends 1.0 and 0.0.
      MixerComponentGainsMsg message{mComponentIndex, 0.0f, 0.0f};
      if (mOnSwitch->GetValue() != 0) {
        for (auto [slider, gain] : {std::pair{mLeftSlider, &message.gain0}, std::pair{mRightSlider, &message.gain1}}) {
          const double position = slider->GetSliderNormValue();
          *gain = GainOf(*slider, position, slider->Norm2TableValue(position));
        }
      }
      return chain->DoCommand(GetGUIID(), kSendsMgrCmd_SetSndChGains, &message, true, false);
    }
    case kCXDryChainOffSwitch: {
      if (chain == nullptr || mChainOffSwitch == nullptr) return 0;
      // The switch says "off" while the command says "on", so the value is inverted: a switch at 1
      // sends 0. The command takes the address of a byte, the same form in which ListenFromManager
      // reads it.
      UInt8 on = mChainOffSwitch->GetValue() == 0 ? 1 : 0;
      return chain->DoCommand(GetGUIID(), kAudioGenCmd_TurnOn, &on, true, false);
    }
    case kCXDryEffxFileMenu:
      if (chain != nullptr && ioParam != nullptr) DoEffxFileIO(*static_cast<const SInt32*>(ioParam));
      return 0;
    default:
      return CXAudioGeneratorGainCtrlGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

void CXMixerDryComponentGUI::ShowChainState() {
  CAudioExtSendsMgr* chain = GetSendsMgr();
  if (chain == nullptr) return;
  float left = 1.0f;
  float right = 1.0f;
  // If the chain cannot give the component's gains, both sides show 1.0, that is 0 dB, and not
  // whatever the failed call left in the variables.
  if (chain->GetMixerComponentRetGain(mComponentIndex, &left, &right) != 0) left = right = 1.0f;
  ShowGain(mLeftSlider, left);
  ShowGain(mRightSlider, right);
  // Inverted as in the switch's own handler: a running chain shows the off switch at 0.
  ShowToggle(mChainOffSwitch, chain->IsAudioGeneratorOn() ? 0 : 1);
  ShowToggle(mOnSwitch, 1);
}

SInt16 CXMixerDryComponentGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // Must be a named object: it lasts to the end of the call and so covers every control moved
  // below, while an unnamed temporary would be gone before the switch.
  const CXQuietReceiver quiet(*static_cast<CManagerGUI*>(this));
  switch (inMessage) {
    case kAudioGenCmd_ResetToDefaults:
      ShowChainState();
      return 0;
    case kAudioGenCmd_TurnOn:
      // The parameter is a byte, and 0 (chain off) sets the off switch to 1. Without a parameter
      // the switch keeps its state.
      if (inParam != nullptr) ShowToggle(mChainOffSwitch, *static_cast<const UInt8*>(inParam) == 0 ? 1 : 0);
      return 0;
    case kSendsMgrCmd_SetLeftSndChGain:
    case kSendsMgrCmd_SetRightSndChGain: {
      if (inParam == nullptr) return 0;
      const auto& message = *static_cast<const MixerComponentGainsMsg*>(inParam);
      // The broadcast names the component it is for. One with another index counts as handled but
      // moves nothing here.
      if (message.index != mComponentIndex) return 0;
      if (inMessage == kSendsMgrCmd_SetLeftSndChGain) {
        ShowGain(mLeftSlider, message.gain0);
      } else {
        ShowGain(mRightSlider, message.gain1);
      }
      return 0;
    }
    default:
      return CXAudioGeneratorGainCtrlGUI::ListenFromManager(inMessage, inParam);
  }
}

SInt16 CXMixerDryComponentGUI::SetManagerSelf() {
  const CXQuietReceiver quiet(*static_cast<CManagerGUI*>(this));
  // A newly bound manager sends no broadcast for values it already has, as far as this strip
  // relies on it, so the controls are filled from the chain at once.
  ShowChainState();
  return 0;
}

SInt32 CXMixerDryComponentGUI::DoEffxFileIO(SInt32 inItem) {
  CAudioExtSendsMgr* chain = GetSendsMgr();
  if (chain == nullptr) return 0;
  // Copy, paste and clear are carried out by the chain within the call, and its answer is
  // returned. Load and save only put up a file dialog here; the chain gets its command once a file
  // has been chosen.
  switch (inItem) {
    case kCXDryLoadPreset:
      return DoLoadPreset();
    case kCXDrySavePreset:
      return DoSavePreset();
    case kCXDryCopyChain:
      return chain->DoCommand(GetGUIID(), kSendsMgrCmd_CopyPreset, nullptr, true, true);
    case kCXDryPasteChain:
      return chain->DoCommand(GetGUIID(), kSendsMgrCmd_PastePreset, nullptr, true, true);
    case kCXDryClearChain:
      return chain->DoCommand(GetGUIID(), kSendsMgrCmd_ClearAllEffectsToo, nullptr, true, true);
    default:
      return 0;
  }
}

SInt32 CXMixerDryComponentGUI::DoLoadPreset() {
  return CXReportFailures("CXMixerDryComponentGUI::DoLoadPreset() Failed", [&]() -> SInt32 {
    // The strip passes itself as the client, and the callbacks get that pointer back. A result of
    // 0 says that the dialog call succeeded, not that a preset was loaded: that is done by the
    // overload taking a URL, which NavDoLoadPresetCallback calls.
    ThrowIfOSStatus_((new CXNavFileUtilities())->AskChooseOneFile(
        &NavDoLoadPresetCallback, &NavNavSupportPresetFileByOSTypeCallback, &NavNavSupportPresetFileByDotExtCallback,
        GetWindow(), this, nullptr, nullptr, nullptr, nullptr));
    return 0;
  });
}

SInt32 CXMixerDryComponentGUI::DoSavePreset() {
  return CXReportFailures("CXMixerDryComponentGUI::DoSavePreset() Failed", [&]() -> SInt32 {
    // The save goes the same way, through CXNavDoSavePresetAs. The suggested name ends in the
    // suffix that the load dialog's name filter accepts.
    ThrowIfOSStatus_((new CXNavFileUtilities())->AskPutFile(CFSTR("Untitled.efx"), kEffectChainPresetFileType,
                                                           &CXNavDoSavePresetAs, GetWindow(), this, nullptr, nullptr,
                                                           nullptr, nullptr));
    return 0;
  });
}

SInt32 CXMixerDryComponentGUI::DoLoadPreset(CFURLRef inURL) {
  CAudioExtSendsMgr* chain = GetSendsMgr();
  if (chain == nullptr || inURL == nullptr) return err_NilPointer;
  // The URL is const while the command's parameter is not, hence the cast.
  const SInt16 result = chain->DoCommand(GetGUIID(), kSendsMgrCmd_LoadPreset, const_cast<__CFURL*>(inURL), true, true);
  // This runs from the dialog's callback, outside the wrapper that put the dialog up, so it
  // reports its own failure and also returns the code.
  if (result != 0) DoErrorDebug(LStr255("CXMixerDryComponentGUI::DoLoadPreset() Failed"), result, false);
  return result;
}

// The flag for replacing a file has no effect here: the chain is given the URL alone.
SInt32 CXMixerDryComponentGUI::DoSavePreset(CFURLRef inURL, bool) {
  CAudioExtSendsMgr* chain = GetSendsMgr();
  if (chain == nullptr || inURL == nullptr) return err_NilPointer;
  const SInt16 result = chain->DoCommand(GetGUIID(), kSendsMgrCmd_SavePreset, const_cast<__CFURL*>(inURL), true, true);
  if (result != 0) DoErrorDebug(LStr255("CXMixerDryComponentGUI::DoSavePreset() Failed"), result, false);
  return result;
}

Boolean CXMixerDryComponentGUI::SupportPresetFileByDotExtension(CFStringRef inName) {
  // The comparison is case-sensitive: "Lead.efx" passes and "Lead.EFX" does not. A null name is
  // refused.
  return inName != nullptr && CFStringHasSuffix(inName, CFSTR(".efx"));
}

Boolean CXMixerDryComponentGUI::SupportPresetFileByOSType(UInt32 inFileType) {
  return inFileType == kEffectChainPresetFileType;
}

SInt32 CXMixerDryComponentGUI::NavDoLoadPresetCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CXMixerDryComponentGUI* strip = StripOf(inClient);
  // The client may have gone while the dialog was open. Then nothing is loaded and the dialog is
  // answered with -1.
  return strip != nullptr ? strip->DoLoadPreset(inURL) : -1;
}
SInt32 CXMixerDryComponentGUI::CXNavDoSavePresetAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                                   SInt32*) {
  CXMixerDryComponentGUI* strip = StripOf(inClient);
  return strip != nullptr ? strip->DoSavePreset(inURL, inReplacing) : -1;
}
unsigned char CXMixerDryComponentGUI::NavNavSupportPresetFileByDotExtCallback(CFStringRef inName,
                                                                             CXFileNavigationClient* inClient, SInt32*) {
  CXMixerDryComponentGUI* strip = StripOf(inClient);
  // Without a living strip the filter accepts the name; the order of the test keeps the null
  // pointer from being used.
  return strip == nullptr || strip->SupportPresetFileByDotExtension(inName);
}
unsigned char CXMixerDryComponentGUI::NavNavSupportPresetFileByOSTypeCallback(UInt32 inType,
                                                                             CXFileNavigationClient* inClient, SInt32*) {
  CXMixerDryComponentGUI* strip = StripOf(inClient);
  // Accepts the type on the same terms once the strip is gone; otherwise only the chain preset's
  // file type passes.
  return strip == nullptr || strip->SupportPresetFileByOSType(inType);
}
