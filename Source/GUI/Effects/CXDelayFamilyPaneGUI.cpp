#include "GUI/Effects/CXDelayFamilyPaneGUI.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "AudioEngine/CAudioIOProcessor.h"
#include "ClassLib/LException.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Toolkit/Decor/CXBackSquareView.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

const double kCutOffTable[] = {20.0, 200.0, 1000.0, 2000.0, 4000.0, 10000.0, 16000.0};
constexpr UInt32 kTwoDecimals = 2;
constexpr UInt32 kTempoDecimals = 1;

HIViewRef Find(HIViewRef inPane, OSType inSignature, SInt32 inID) {
  HIViewRef view = nullptr;
  if (HIViewFindByID(inPane, ControlID{inSignature, inID}, &view) != noErr) return nullptr;
  return view;
}

// The view of the class in place of the placeholder; throws when it cannot be made.
template <class TView, class TPrms>
TView* Make(HIViewRef inPlaceholder) {
  SInt32 error = 0;
  TView* view = CXViewCreator<TView, TPrms>::Create(inPlaceholder, nullptr, 1, &error);
  if (view == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  return view;
}

template <class TView, class TPrms>
void MakeBehind(HIViewRef inPane, OSType inSignature, SInt32 inID) {
  HIViewRef placeholder = Find(inPane, inSignature, inID);
  if (placeholder == nullptr) return;
  TView* view = Make<TView, TPrms>(placeholder);
  ThrowIfOSStatus_(HIViewSetZOrder(view->GetViewRef(), kHIViewZOrderBelow, nullptr));
}

template <class TSlider, class TPrms>
TSlider* MakeSlider(HIViewRef inPane, OSType inSignature, SInt32 inID, SInt32 inFieldKind, SInt32 inFieldID,
                    CReceiver* inListener) {
  HIViewRef placeholder = Find(inPane, inSignature, inID);
  if (placeholder == nullptr) return nullptr;
  TSlider* slider = Make<TSlider, TPrms>(placeholder);
  slider->SetValueMessage(inID);
  slider->AddListener(inListener);
  ThrowIfOSStatus_(slider->SetValueDisplay(inFieldKind, inFieldID));
  return slider;
}

}  // namespace

CXDelayFamilyPaneGUI::CXDelayFamilyPaneGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXDelayFamilyPaneGUI::~CXDelayFamilyPaneGUI() = default;

double CXDelayFamilyPaneGUI::TempoOfDelay(double inMilliseconds) {
  if (!(inMilliseconds > 0.0)) return kMaxTempo;
  return std::min(kMaxTempo, kMaxTempo / inMilliseconds);
}

double CXDelayFamilyPaneGUI::DelayOfTempo(double inTempo) {
  if (!std::isfinite(inTempo) || inTempo <= 0.0) return 0.0;
  return kMaxTempo / inTempo;
}

void CXDelayFamilyPaneGUI::MakeFrame(ControlRef inRoot, SInt32 inPanels) {
  ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
  ThrowIfNil_(inRoot);
  ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
  // The panels first, the image last: the image ends up behind the panels.
  for (SInt32 k = 0; k < inPanels; ++k)
    MakeBehind<CXBackSquareView, CXBackSquareViewPrms>(GetViewRef(), kCXDelayPanePanelKind, kCXDelayPaneFirstPanel + k);
  MakeBehind<CXImage, CXImagePrms>(GetViewRef(), kCXDelayPaneImageKind, kCXDelayPaneImage);
}

CXRotarySlider* CXDelayFamilyPaneGUI::MakeKnob(SInt32 inID, SInt32 inFieldKind, SInt32 inFieldID) {
  return MakeSlider<CXRotarySlider, CXRotarySliderPrms>(GetViewRef(), kCXDelayPaneKnobKind, inID, inFieldKind,
                                                        inFieldID, this);
}

CXPictureSlider* CXDelayFamilyPaneGUI::MakeFader(SInt32 inID, SInt32 inFieldKind, SInt32 inFieldID) {
  return MakeSlider<CXPictureSlider, CXPictureSliderPrms>(GetViewRef(), kCXDelayPaneFaderKind, inID, inFieldKind,
                                                          inFieldID, this);
}

CXFloatEditCntrl* CXDelayFamilyPaneGUI::MakeTempoField(SInt32 inID) {
  HIViewRef placeholder = Find(GetViewRef(), kCXDelayPaneFieldKind, inID);
  if (placeholder == nullptr) return nullptr;
  auto* field = Make<CXFloatEditCntrl, CXFloatEditCntrlPrms>(placeholder);
  field->SetValueMessage(inID);
  field->AddReceiver(this);
  return field;
}

CXToggleButton* CXDelayFamilyPaneGUI::MakeToggle(SInt32 inID, SInt32 inValue) {
  HIViewRef placeholder = Find(GetViewRef(), kCXDelayPaneToggleKind, inID);
  if (placeholder == nullptr) return nullptr;
  auto* toggle = Make<CXToggleButton, CXToggleButtonPrms>(placeholder);
  toggle->SetValueMessage(inID);
  toggle->SetValue(inValue, 0);
  toggle->AddReceiver(this);
  return toggle;
}

void CXDelayFamilyPaneGUI::BeginAttach(CAudioEffect& inEffect) {
  StopReceiving();
  if (mBypass != nullptr && inEffect.IsEffectBypassON()) mBypass->SetValue(1, 0);
}

SInt16 CXDelayFamilyPaneGUI::FinishAttach(CAudioEffect& inEffect) {
  SInt16 result = 0;
  mGainStrip.reset();
  if (HIViewRef strip = Find(GetViewRef(), kCXDelayPaneGainStripKind, kCXDelayPaneGainStrip)) {
    auto gain = std::make_unique<CXAudioGeneratorGainCtrlGUI>();
    result = SInt16(gain->FinishCreate(strip));
    if (result == 0) result = gain->SetManager(&inEffect);
    if (result == 0) mGainStrip = std::move(gain);
  }
  StartReceiving();
  return result;
}

bool CXDelayFamilyPaneGUI::LetGo() {
  if (GetManager() != nullptr) return false;
  mGainStrip.reset();
  return true;
}

bool CXDelayFamilyPaneGUI::SendBypass(SInt32 inMessage) {
  if (inMessage != kCXDelayPaneBypass) return false;
  if (mBypass != nullptr && GetAudioEffect() != nullptr) {
    UInt32 bypass = mBypass->GetValue() > 0 ? 1 : 0;  // read by the effect as its first byte
    SendToEffect(kAudioProcCmd_SetBypass, &bypass, false);
  }
  return true;
}

SInt16 CXDelayFamilyPaneGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // The bypass comes as one byte from a command, as a 32-bit value from project data: its first byte
  // tells both (the value is 0 or 1).
  if (inMessage == kAudioProcCmd_SetBypass && inParam != nullptr && mBypass != nullptr)
    mBypass->SetValue(*static_cast<const UInt8*>(inParam) != 0 ? 1 : 0, 0);
  return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
}

void CXDelayFamilyPaneGUI::SetUpTempoField(CXFloatEditCntrl* inField, double inMaxDelay) {
  if (inField == nullptr) return;
  if (!(inMaxDelay > 0.0)) Throw_(err_NilPointer);
  inField->Initialize(1, kTempoDecimals, 0, 0, 200, 1, 0.02);
  inField->SetMinMax(kMaxTempo / inMaxDelay, kMaxTempo);
}

void CXDelayFamilyPaneGUI::ShowTempo(CXFloatEditCntrl* inField, double inMilliseconds) {
  if (inField == nullptr) return;
  const Boolean wasBroadcasting = inField->StopBroadcasting();
  inField->SetValue(TempoOfDelay(inMilliseconds), 0);
  if (wasBroadcasting) inField->StartBroadcasting();
}

void CXDelayFamilyPaneGUI::SetUpDelay(CXMessageSlider* inSlider, CXFloatEditCntrl* inTempo, double inMaxDelay,
                                      double inMilliseconds) {
  if (inSlider != nullptr) {
    inSlider->SetTableMinValue(0.0);
    inSlider->SetTableMaxValue(inMaxDelay);
  }
  SetUpTempoField(inTempo, inMaxDelay);
  ShowDelay(inSlider, inTempo, inMilliseconds);
}

void CXDelayFamilyPaneGUI::ShowDelay(CXMessageSlider* inSlider, CXFloatEditCntrl* inTempo, double inMilliseconds) {
  ShowTable(inSlider, inMilliseconds);
  ShowTempo(inTempo, inMilliseconds);
}

void CXDelayFamilyPaneGUI::UseCutOffTable(CXMessageSlider* inSlider) {
  if (inSlider == nullptr) return;
  ThrowIfOSStatus_(inSlider->SetTable(kCutOffTable, UInt32(std::size(kCutOffTable))));
  inSlider->SetTableMinValue(kCutOffTable[0]);
  inSlider->SetTableMaxValue(kCutOffTable[std::size(kCutOffTable) - 1]);
}

void CXDelayFamilyPaneGUI::ShowTable(CXMessageSlider* inSlider, double inValue) {
  if (inSlider != nullptr) inSlider->SetSliderTableValue(inValue, nullptr);
}

void CXDelayFamilyPaneGUI::ShowNorm(CXMessageSlider* inSlider, double inValue) {
  if (inSlider != nullptr) inSlider->SetSliderNormValue(inValue, nullptr);
}

void CXDelayFamilyPaneGUI::UseTwoDecimals(CXMessageSlider* inSlider) {
  if (inSlider == nullptr) return;
  if (inSlider->SetNumOfDecDigit(kTwoDecimals) != 0) return;
  // The field writes its text when its value is set: written again at once, telling no one.
  CXEditNumCntrl* field = inSlider->GetValueField();
  const Boolean wasBroadcasting = field->StopBroadcasting();
  field->SetValue(field->GetDoubleValue(), 1);
  if (wasBroadcasting) field->StartBroadcasting();
}

float CXDelayFamilyPaneGUI::TableValueOf(const void* inSliderMsg) {
  return float(static_cast<const SliderValueMsg*>(inSliderMsg)->mTableValue);
}

float CXDelayFamilyPaneGUI::NormValueOf(const void* inSliderMsg) {
  return float(static_cast<const SliderValueMsg*>(inSliderMsg)->mNormValue);
}

float CXDelayFamilyPaneGUI::TempoOf(const void* inFieldMsg) {
  return inFieldMsg != nullptr ? *static_cast<const float*>(inFieldMsg) : 0.0f;
}
