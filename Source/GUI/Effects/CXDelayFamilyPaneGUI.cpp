/*
 * Builds, fills and reads the controls that the delay panes share. A derived pane calls MakeFrame
 * first, because the makers then look for their placeholders inside the pane's own view. Attach in
 * the header silences the pane, runs the pane's own step and ends in FinishAttach, which shows the
 * frame and lets the pane hear again. A delay travels as milliseconds and appears twice, on a
 * slider and as a tempo; the static helpers keep both in step and take the values back out of
 * control messages.
 */
#include "GUI/Effects/CXDelayFamilyPaneGUI.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "AudioEngine/CAudioIOProcessor.h"
#include "ClassLib/LException.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"

namespace {

const double kCutOffTable[] = {20.0, 200.0, 1000.0, 2000.0, 4000.0, 10000.0, 16000.0};
constexpr UInt32 kTwoDecimals = 2;
constexpr UInt32 kTempoDecimals = 1;

}  // namespace

CXDelayFamilyPaneGUI::CXDelayFamilyPaneGUI(HIViewRef inView) : CXKnobPaneGUI(inView) {}

CXDelayFamilyPaneGUI::~CXDelayFamilyPaneGUI() = default;

// Example: 500 ms gives 60000 / 500 = 120, while 0.5 ms would give 120000 and is held at 60000.
double CXDelayFamilyPaneGUI::TempoOfDelay(double inMilliseconds) {
  // Written as "not above 0" so that NaN takes this branch too and zero never reaches the
  // division.
  if (!(inMilliseconds > 0.0)) return kMaxTempo;
  return std::min(kMaxTempo, kMaxTempo / inMilliseconds);
}

double CXDelayFamilyPaneGUI::DelayOfTempo(double inTempo) {
  if (!std::isfinite(inTempo) || inTempo <= 0.0) return 0.0;
  return kMaxTempo / inTempo;
}

void CXDelayFamilyPaneGUI::MakeFrame(ControlRef inRoot, SInt32 inPanels) {
  // The qualified name runs exactly this base's FinishCreate, without virtual dispatch that could
  // lead back into a derived pane.
  ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
  ThrowIfNil_(inRoot);
  ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
  // Comes after the subviews have moved, since the backdrops are looked up in the pane's view. The
  // argument is the last panel's ID: 3 panels give 2000 + 3 - 1 = 2002.
  CXPutBackdropsBehind(GetViewRef(), kCXDelayPaneFirstPanel + inPanels - 1);
}

CXRotarySlider* CXDelayFamilyPaneGUI::MakeKnob(SInt32 inID, SInt32 inFieldKind, SInt32 inFieldID) {
  return CXMakePaneKnob(GetViewRef(), inID, inFieldKind, inFieldID, this);
}

CXPictureSlider* CXDelayFamilyPaneGUI::MakeFader(SInt32 inID, SInt32 inFieldKind, SInt32 inFieldID) {
  return CXMakePaneFader(GetViewRef(), inID, inFieldKind, inFieldID, this);
}

CXFloatEditCntrl* CXDelayFamilyPaneGUI::MakeTempoField(SInt32 inID) {
  auto* field = CXCreateInPlaceOf<CXFloatEditCntrl, CXFloatEditCntrlPrms>(GetViewRef(), kCXDelayPaneFieldKind, inID);
  if (field == nullptr) return nullptr;
  // The control ID doubles as the message, so the pane can tell its tempo fields apart when one
  // reports a value.
  field->SetValueMessage(inID);
  field->AddReceiver(this);
  return field;
}

CXToggleButton* CXDelayFamilyPaneGUI::MakeToggle(SInt32 inID, SInt32 inValue) {
  CXToggleButton* toggle = CXMakePaneToggle(GetViewRef(), inID, this);
  if (toggle != nullptr) toggle->SetValue(inValue, 0);
  return toggle;
}

SInt16 CXDelayFamilyPaneGUI::FinishAttach(CAudioEffect& inEffect, const char* inOperation) {
  const SInt32 result = CXReportFailures(inOperation, [&]() -> SInt32 {
    ShowFrame(inEffect);
    return 0;
  });
  // Runs whether or not ShowFrame succeeded, to pair with the StopReceiving in Attach; an early
  // return above it would leave the pane deaf to its controls.
  StartReceiving();
  return SInt16(result);
}

bool CXDelayFamilyPaneGUI::LetGo() {
  if (GetManager() != nullptr) return false;
  LetGoOfFrame();
  return true;
}

bool CXDelayFamilyPaneGUI::SendBypass(SInt32 inMessage) {
  if (inMessage != kCXDelayPaneBypass) return false;
  // With no toggle or no effect nothing is sent, yet the message still counts as handled and the
  // result is true.
  if (GetBypassToggle() != nullptr && HasItsEffect()) SendBypassOf(GetBypassToggle()->GetValue() > 0);
  return true;
}

void CXDelayFamilyPaneGUI::SetUpTempoField(CXFloatEditCntrl* inField, double inMaxDelay) {
  if (inField == nullptr) return;
  // Stops a zero, negative or NaN maximum before it becomes the divisor of the lower limit.
  if (!(inMaxDelay > 0.0)) Throw_(err_NilPointer);
  inField->Initialize(1, kTempoDecimals, 0, 0, 200, 1, 0.02);
  // The longest delay gives the lowest tempo, so the maximum delay sets the minimum: 5000 ms gives
  // a range from 12 to 60000.
  inField->SetMinMax(kMaxTempo / inMaxDelay, kMaxTempo);
}

void CXDelayFamilyPaneGUI::ShowTempo(CXFloatEditCntrl* inField, double inMilliseconds) {
  if (inField == nullptr) return;
  // Silenced so that a tempo merely shown does not come back as an edit. The earlier state is
  // restored rather than switched on, so a field that was already silent stays silent.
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
  // Both ranges are set before ShowDelay, so the value is placed on the new range and not on the
  // old one.
  SetUpTempoField(inTempo, inMaxDelay);
  ShowDelay(inSlider, inTempo, inMilliseconds);
}

void CXDelayFamilyPaneGUI::ShowDelay(CXMessageSlider* inSlider, CXFloatEditCntrl* inTempo, double inMilliseconds) {
  ShowTable(inSlider, inMilliseconds);
  ShowTempo(inTempo, inMilliseconds);
}

void CXDelayFamilyPaneGUI::UseCutOffTable(CXMessageSlider* inSlider) {
  if (inSlider == nullptr) return;
  // The table has static storage, so the pointer stays valid for as long as the program runs.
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
  // Only a zero result goes on; the code below relies on it to mean that the slider has a value
  // field.
  if (inSlider->SetNumOfDecDigit(kTwoDecimals) != 0) return;
  // The field writes its text when its value is set: written again at once, telling no one.
  CXEditNumCntrl* field = inSlider->GetValueField();
  const Boolean wasBroadcasting = field->StopBroadcasting();
  field->SetValue(field->GetDoubleValue(), 1);
  if (wasBroadcasting) field->StartBroadcasting();
}

float CXDelayFamilyPaneGUI::TableValueOf(const void* inSliderMsg) {
  // The message must point to a SliderValueMsg; unlike TempoOf, null is not accepted here.
  return float(static_cast<const SliderValueMsg*>(inSliderMsg)->mTableValue);
}

float CXDelayFamilyPaneGUI::NormValueOf(const void* inSliderMsg) {
  return float(static_cast<const SliderValueMsg*>(inSliderMsg)->mNormValue);
}

float CXDelayFamilyPaneGUI::TempoOf(const void* inFieldMsg) {
  return inFieldMsg != nullptr ? *static_cast<const float*>(inFieldMsg) : 0.0f;
}
