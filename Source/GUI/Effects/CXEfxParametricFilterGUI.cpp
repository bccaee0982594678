/*
 * Ties four bands of three knobs to an equaliser effect. KnobOf turns a control's message number
 * into band and knob, from which ListenToMessageFromController builds the command for the effect.
 * Values come back one at a time or a band at a time through ListenFromManager, or all together
 * through ShowEffectValues. Whenever knobs are set from the effect the pane is kept from hearing
 * them, so that showing a value does not send it again.
 */
#include "GUI/Effects/CXEfxParametricFilterGUI.h"

#include <iterator>

#include "ClassLib/LException.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"

namespace {

constexpr SInt32 kLastPanel = 2004;
// Seven points make six equal steps of the knob. Position 0.5 falls on the fourth point, 2000 Hz;
// position 0.25 lies halfway between 200 and 1000 and gives 600 Hz.
const double kFrequencyTable[] = {20.0, 200.0, 1000.0, 2000.0, 4000.0, 10000.0, 16000.0};
// This scales only what the Q field shows. The effect is sent the position itself: at 0.5 the
// field shows 2.5 and the message carries 0.5.
constexpr double kQTop = 5.0;
constexpr double kGainFloor = -18.0;
constexpr double kGainTop = 18.0;

// The order is that of the control IDs within a band, since KnobOf casts the ID's remainder
// straight to this type.
enum class Knob { kFrequency, kQ, kGain };

// The band and knob of a control message; false for a message of no knob.
bool KnobOf(SInt32 inMessage, UInt32& outBand, Knob& outKnob) {
  // Message 4021 gives offset 21, so band 2 and knob 1, its Q. 4003 is refused for its remainder
  // 3, and 4040 because it would be band 4.
  const SInt32 offset = inMessage - kCXEfxParametricFrequencyKnob;
  // Division truncates toward zero, so an offset of -1 would give band 0 and knob -1 and pass the
  // test below; negative offsets must go first.
  if (offset < 0) return false;
  const SInt32 band = offset / kCXEfxParametricBandStep;
  const SInt32 knob = offset % kCXEfxParametricBandStep;
  if (band >= SInt32(CXEfxParametricFilterGUI::kBands) || knob > 2) return false;
  outBand = UInt32(band);
  outKnob = Knob(knob);
  return true;
}

}  // namespace

CXEfxParametricFilterGUI::CXEfxParametricFilterGUI(HIViewRef inView) : CXKnobPaneGUI(inView) {}

CXEfxParametricFilterGUI::~CXEfxParametricFilterGUI() = default;

CFStringRef CXEfxParametricFilterGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxParametricFilterGUI");
  return sID;
}

OSStatus CXEfxParametricFilterGUI::RegisterClass() {
  return RegisterViewClass<CXEfxParametricFilterGUI>(GetClassID());
}

CEfxParametricFilter* CXEfxParametricFilterGUI::GetFilter() const {
  return dynamic_cast<CEfxParametricFilter*>(GetAudioEffect());
}

SInt32 CXEfxParametricFilterGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxParametricFilterGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXKnobPaneGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    // The nib's subviews have to be in this pane before the controls are made, because the calls
    // below are given the pane to work in.
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    HIViewRef pane = GetViewRef();
    MakeFrame(kLastPanel);
    for (size_t b = 0; b < kBands; ++b) {
      const SInt32 knob = kCXEfxParametricFrequencyKnob + SInt32(b) * kCXEfxParametricBandStep;
      const SInt32 field = kCXEfxParametricFrequencyField + SInt32(b) * kCXEfxParametricBandStep;
      Band& band = mBands[b];
      band.frequency = CXMakePaneKnob(pane, knob, kCXSliderDisplayInteger, field, this);
      if (band.frequency != nullptr)
        ThrowIfOSStatus_(band.frequency->SetTable(kFrequencyTable, UInt32(std::size(kFrequencyTable))));
      band.q = CXMakePaneKnob(pane, knob + 1, kCXSliderDisplayFloat, field + 1, this);
      if (band.q != nullptr) band.q->SetTableMaxValue(kQTop);
      band.gain = CXMakePaneKnob(pane, knob + 2, kCXSliderDisplayFloat, field + 2, this);
      if (band.gain != nullptr) {
        band.gain->SetTableMinValue(kGainFloor);
        band.gain->SetTableMaxValue(kGainTop);
      }
    }
    mReset = CXMakePaneButton(pane, kCXKnobPaneReset, this);
    return 0;
  });
}

void CXEfxParametricFilterGUI::ShowEffectValues(CEfxParametricFilter& inEffect) {
  const CXQuietReceiver quiet(*this);
  for (size_t b = 0; b < kBands; ++b) {
    // The effect numbers its parameters three to a band, in the order frequency, Q, gain: band 2
    // has 6, 7 and 8. Q is shown as a position, the other two as table values, matching what the
    // knobs send.
    const SInt32 first = SInt32(3 * b);
    CXShowTableValue(mBands[b].frequency, inEffect.GetParameterValue(first));
    CXShowNormValue(mBands[b].q, inEffect.GetParameterValue(first + 1));
    CXShowTableValue(mBands[b].gain, inEffect.GetParameterValue(first + 2));
  }
}

SInt16 CXEfxParametricFilterGUI::SetManagerSelf() {
  if (GetManager() == nullptr) {  // let go of its effect
    LetGoOfFrame();
    return 0;
  }
  CEfxParametricFilter* effect = GetFilter();
  if (effect == nullptr) return SInt16(err_NilPointer);
  // The early returns stand above this line so that none of them leaves the pane deaf. Failures in
  // between become a result code, so StartReceiving is reached after them too.
  StopReceiving();
  const SInt32 result = CXReportFailures("CXEfxParametricFilterGUI::SetManagerSelf failed", [&]() -> SInt32 {
    ShowEffectValues(*effect);
    ShowFrame(*effect);
    return 0;
  });
  StartReceiving();
  return SInt16(result);
}

SInt16 CXEfxParametricFilterGUI::DoUpdateAllParameters() {
  if (CEfxParametricFilter* effect = GetFilter()) ShowEffectValues(*effect);
  return CXKnobPaneGUI::DoUpdateAllParameters();
}

SInt16 CXEfxParametricFilterGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXKnobPaneReset) {
    if (GetFilter() != nullptr) SendToEffect(kCXEffectMsg_Reset, nullptr);
    return 0;
  }
  UInt32 band = 0;
  Knob knob = Knob::kFrequency;
  // Only numbers that belong to no knob go to the base. A knob's message without an effect or a
  // parameter ends at the next line.
  if (!KnobOf(inMessage, band, knob)) return CXKnobPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  if (GetFilter() == nullptr || ioParam == nullptr) return 0;
  const auto* moved = static_cast<const SliderValueMsg*>(ioParam);
  // Knob 4011 at its middle sends {1, 0.5}, a position, whereas 4010 at its middle sends {1,
  // 2000}, a value in Hz.
  CEfxParametricFilter::EQPrmMsg message{band, float(knob == Knob::kQ ? moved->mNormValue : moved->mTableValue)};
  const SInt32 command = knob == Knob::kFrequency ? kEfxParametricCmd_SetFrequency
                         : knob == Knob::kQ       ? kEfxParametricCmd_SetQ
                                                  : kEfxParametricCmd_SetGain;
  SendToEffect(command, &message);
  return 0;
}

SInt16 CXEfxParametricFilterGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kCXEffectMsg_Reset:
      // The knobs are reread from the effect first, then the base gets the same message for its
      // own part.
      DoUpdateAllParameters();
      return CXKnobPaneGUI::ListenFromManager(inMessage, inParam);
    case kEfxParametricCmd_SetFrequency:
    case kEfxParametricCmd_SetQ:
    case kEfxParametricCmd_SetGain:
    case kEfxParametricCmd_SetBand:
      break;
    default:
      return CXKnobPaneGUI::ListenFromManager(inMessage, inParam);
  }
  if (inParam == nullptr || GetFilter() == nullptr) return 0;
  const CXQuietReceiver quiet(*this);
  if (inMessage == kEfxParametricCmd_SetBand) {
    // The message number alone tells which record the pointer means: the whole band here, one
    // value with its band further down.
    const auto& all = *static_cast<const CEfxParametricFilter::EQPrmsMsg*>(inParam);
    // The band comes from the message and indexes the array unchecked, so this test has to precede
    // the access; the single-value path has the same one.
    if (all.band >= kBands) return 0;
    const Band& band = mBands[all.band];
    if (band.frequency == nullptr || band.q == nullptr || band.gain == nullptr) return 0;
    CXShowTableValue(band.frequency, all.frequency);
    CXShowTableValue(band.gain, all.gain);
    CXShowNormValue(band.q, all.q);
    return 0;
  }
  const auto& one = *static_cast<const CEfxParametricFilter::EQPrmMsg*>(inParam);
  if (one.band >= kBands) return 0;
  const Band& band = mBands[one.band];
  if (inMessage == kEfxParametricCmd_SetFrequency) {
    CXShowTableValue(band.frequency, one.value);
  } else if (inMessage == kEfxParametricCmd_SetQ) {
    CXShowNormValue(band.q, one.value);
  } else {
    CXShowTableValue(band.gain, one.value);
  }
  return 0;
}
