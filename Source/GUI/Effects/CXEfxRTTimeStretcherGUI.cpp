/*
 * Keeps a slider, two length fields and a tempo field showing one stretching ratio, each in its
 * own unit. The source length, source time and source tempo field are the common base: input is
 * divided against them to get a ratio, and a ratio is turned back into lengths and tempo from
 * them. SetManagerSelf must fill that base before SetLimits and ShowRatio can give sensible
 * figures. User input goes to the effect as a ratio, and the manager's message then refreshes the
 * controls from what the effect holds. Updates made by the pane itself run with its receiver
 * muted.
 */
#include "GUI/Effects/CXEfxRTTimeStretcherGUI.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Editor/Sheets/CXBpmDLG.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"

namespace {

constexpr double kMinGrain = 1.0;
constexpr double kMaxGrain = 20.0;
constexpr double kStartGrain = 10.0;
constexpr UInt32 kTempoDecimals = 2;
// The beat count the tempo dialog opens with; the count it hands back is not used.
constexpr UInt32 kDialogBeats = 4;

// One value shared by every pane of this class, so it outlives the pane whose dialog set it.
float sProgramTempo = CXEfxRTTimeStretcherGUI::kStartTempo;

// Any failure of the search comes back as null, which lets callers treat a control as optional.
HIViewRef FindIn(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

// A field the pane hears under its own number, with the little arrows of that number when the nib has them.
template <class TField, class TPrms>
TField* MakeHeardField(HIViewRef inPane, SInt32 inID, bool inArrows, CReceiver* inListener) {
  // The field itself is required and its absence throws; only the arrows may be missing.
  TField* field = CXCreateInPlaceOf<TField, TPrms>(inPane, kCXTextControlKind, inID);
  ThrowIfNil_(field);
  if (inArrows) {
    if (HIViewRef arrows = FindIn(inPane, 'larr', inID); arrows != nullptr)
      ThrowIfOSStatus_(field->SetLittleArrowsControl(arrows));
  }
  // The message number equals the control number, which is why the listener's switch can use the
  // control constants as cases.
  field->SetValueMessage(inID);
  field->AddReceiver(inListener);
  return field;
}

// Limits are set separately: the source field gets its own in FinishCreate, the new tempo gets
// them from SetLimits.
void SetUpTempoField(CXFloatEditCntrl& ioField) { ioField.Initialize(1, kTempoDecimals, 0, 0, 200, 1, 0.02); }

// A length or a time for an integer field: truncated, held within 0 and the field's 32-bit top (not a
// number: 0).
SInt32 FieldCount(double inValue) {
  // Written as a negated test because a comparison with a NaN is false, so NaN lands here along
  // with zero and negatives.
  if (!(inValue > 0.0)) return 0;
  // The top is tested before the cast, since converting a double beyond the integer's range is
  // undefined. 2999.9 gives 2999, and 5e9 gives 2147483647.
  return inValue >= double(INT32_MAX) ? INT32_MAX : SInt32(inValue);
}


}  // namespace

CXEfxRTTimeStretcherGUI::CXEfxRTTimeStretcherGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXEfxRTTimeStretcherGUI::~CXEfxRTTimeStretcherGUI() = default;

CFStringRef CXEfxRTTimeStretcherGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxRTTimeStretcherGUI");
  return sID;
}

OSStatus CXEfxRTTimeStretcherGUI::RegisterClass() { return RegisterViewClass<CXEfxRTTimeStretcherGUI>(GetClassID()); }

float CXEfxRTTimeStretcherGUI::GetProgramTempo() { return sProgramTempo; }

void CXEfxRTTimeStretcherGUI::SetProgramTempo(float inTempo) { sProgramTempo = inTempo; }

// Null without an effect or for an effect of another class; most message handling here starts with
// this test.
CEfxRTTimeStretcher* CXEfxRTTimeStretcherGUI::GetStretcher() const {
  return dynamic_cast<CEfxRTTimeStretcher*>(GetAudioEffect());
}

SInt32 CXEfxRTTimeStretcherGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxRTTimeStretcherGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    HIViewRef pane = GetViewRef();
    mRatioSlider = CXMakePaneSlider(pane, kCXEfxRTTimeStretcherRatio, kCXSliderDisplayFloat,
                                    kCXEfxRTTimeStretcherRatioField, this);
    if (mRatioSlider != nullptr) {
      mRatioSlider->SetTableMinValue(kMinRatio);
      mRatioSlider->SetTableMaxValue(kMaxRatio);
      mRatioSlider->SetNumOfDecDigit(2);
      mRatioSlider->SetSliderTableValue(1.0, nullptr);
    }
    mGrainSlider = CXMakePaneSlider(pane, kCXEfxRTTimeStretcherGrain, kCXSliderDisplayInteger,
                                    kCXEfxRTTimeStretcherGrainField, this);
    if (mGrainSlider != nullptr) {
      mGrainSlider->SetTableMinValue(kMinGrain);
      mGrainSlider->SetTableMaxValue(kMaxGrain);
      mGrainSlider->SetSliderTableValue(kStartGrain, nullptr);
    }
    // From here on a missing control fails the creation, unlike the two sliders above, because
    // ShowRatio and SetLimits use these fields without testing them.
    mTempoButton = CXCreateInPlaceOf<CXButton, CXButtonPrms>(pane, kCXButtonKind, kCXEfxRTTimeStretcherTempoButton);
    ThrowIfNil_(mTempoButton);
    mTempoButton->SetValueMessage(kCXEfxRTTimeStretcherTempoButton);
    mTempoButton->AddReceiver(this);
    mNewFrames = MakeHeardField<CXEditNumCntrl, CXEditNumCntrlPrms>(pane, kCXEfxRTTimeStretcherNewFrames, true, this);
    mNewTime =
        MakeHeardField<CXMultiEditNumCntrl, CXMultiEditNumCntrlPrms>(pane, kCXEfxRTTimeStretcherNewTime, false, this);
    // The tempo fields already have the pane as receiver when they are set up below. Muting until
    // the end of the block keeps messages from that setup out of a half-made pane.
    const CXQuietReceiver muted(*this);
    mNewTempo = MakeHeardField<CXFloatEditCntrl, CXFloatEditCntrlPrms>(pane, kCXEfxRTTimeStretcherNewTempo, true, this);
    SetUpTempoField(*mNewTempo);
    mSourceTempo =
        MakeHeardField<CXFloatEditCntrl, CXFloatEditCntrlPrms>(pane, kCXEfxRTTimeStretcherSourceTempo, false, this);
    SetUpTempoField(*mSourceTempo);
    // Zero is an allowed source tempo, so code dividing by this field has to test it first.
    mSourceTempo->SetMinMax(0.0, kMaxTempo);
    return 0;
  });
}

// Needs the source length, time and tempo in place, and runs before ShowRatio so that new values
// meet the new limits and not the old ones.
void CXEfxRTTimeStretcherGUI::SetLimits() {
  const double frames = double(mFrames);
  const double time = double(mTimeMSec);
  // Length shrinks as the ratio grows, so the largest ratio gives the lower limit: 90000 frames
  // may become 60000 to 180000. Fractions are cut off.
  mNewFrames->SetMinMax(FieldCount(frames / kMaxRatio), FieldCount(frames / kMinRatio));
  mNewTime->SetMinMax(FieldCount(time / kMaxRatio), FieldCount(time / kMinRatio));
  const double tempo = mSourceTempo->GetDoubleValue();
  // Tempo grows with the ratio, so here the limits multiply: a source tempo of 120 allows 60 to
  // 180.
  mNewTempo->SetMinMax(kMinRatio * tempo, kMaxRatio * tempo);
}

// Figures are worked out afresh from the source each time, so rounding does not build up over
// repeated calls. At ratio 1.25, 100000 frames show as 80000, 2000 ms as 1600 and tempo 120 as
// 150. Callers mute the pane first: 100 frames at 1.3 show as 76, and a ratio computed back from
// that would be about 1.316.
void CXEfxRTTimeStretcherGUI::ShowRatio(double inRatio) {
  if (mRatioSlider != nullptr) mRatioSlider->SetSliderTableValue(inRatio, nullptr);
  // Guards the divisions; for a ratio of 0 the length fields keep their last values.
  if (inRatio > 0.0) {
    mNewFrames->SetValue(FieldCount(double(mFrames) / inRatio), 0);
    mNewTime->SetValue(FieldCount(double(mTimeMSec) / inRatio), 0);
  }
  mNewTempo->SetValue(inRatio * mSourceTempo->GetDoubleValue(), 0);
}

SInt16 CXEfxRTTimeStretcherGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its effect: nothing to show
  const SInt32 result = CXReportFailures("CXEfxRTTimeStretcherGUI::SetManagerSelf failed", [&]() -> SInt32 {
    CEfxRTTimeStretcher* effect = GetStretcher();
    ThrowIfNil_(effect);
    ThrowIfNil_(mNewFrames);  // a pane whose creation failed shows nothing
    const CXQuietReceiver muted(*this);
    if (mGrainSlider != nullptr) {
      mGrainSlider->SetTableMinValue(double(effect->GetMinGrainSize()));
      mGrainSlider->SetTableMaxValue(double(effect->GetMaxGrainSize()));
      mGrainSlider->SetSliderTableValue(double(effect->GetGrainSize()), nullptr);
    }
    // These two members are the numerators for later ratios, so they must be set before SetLimits
    // and ShowRatio below.
    mFrames = effect->GetNumOfFrames();
    const double msec = CNumericalUtilities::FramesToMSec(double(mFrames), double(effect->GetSampleRate()));
    // Capped before the cast to stay within 32 bits; a fraction of a millisecond is dropped.
    mTimeMSec = msec >= double(UINT32_MAX) ? UINT32_MAX : UInt32(msec);
    HIViewRef pane = GetViewRef();
    // Made on the first attachment and reused for later effects. If it cannot be made the pane
    // works on without it.
    if (mSourceFrames == nullptr)
      mSourceFrames = CXCreateInPlaceOf<CXEditNumCntrl, CXEditNumCntrlPrms>(pane, kCXTextControlKind,
                                                                            kCXEfxRTTimeStretcherSourceFrames);
    if (mSourceFrames != nullptr) {
      // Past the field's 32-bit top the display keeps the whole count as its text.
      const std::string whole = std::to_string(mFrames);
      // A Pascal string: the first byte is the length and the digits follow without a terminator.
      // A 32-bit count has at most 10 digits, so it fits easily.
      Str255 text = {UInt8(whole.size())};
      std::memcpy(text + 1, whole.data(), whole.size());
      // With 3000000000 frames the field's value is held at 2147483647 while the text gives the
      // real count.
      mSourceFrames->UseMaxValueSpecialStr(mFrames > UInt32(INT32_MAX) ? 1 : 0, text);
      // Equal lower and upper limits pin the field to the source length.
      mSourceFrames->SetMinMax(FieldCount(double(mFrames)), FieldCount(double(mFrames)));
      mSourceFrames->SetValue(FieldCount(double(mFrames)), 1);
    }
    if (mSourceTime == nullptr)
      mSourceTime = CXCreateInPlaceOf<CXMultiEditNumCntrl, CXMultiEditNumCntrlPrms>(pane, kCXTextControlKind,
                                                                                   kCXEfxRTTimeStretcherSourceTime);
    if (mSourceTime != nullptr) {
      mSourceTime->SetMinMax(FieldCount(double(mTimeMSec)), FieldCount(double(mTimeMSec)));
      mSourceTime->SetValue(FieldCount(double(mTimeMSec)), 1);
    }
    const float own = effect->GetBPMTempo();
    // Comes before SetLimits and ShowRatio, as both read the source tempo back from this field.
    mSourceTempo->SetValue(double(own > 0.0f ? own : sProgramTempo), 1);
    SetLimits();
    ShowRatio(effect->GetTimeStretchingRatio());
    return 0;
  });
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

// Nothing is redrawn here; the controls follow when the ratio message comes back through
// ListenFromManager.
void CXEfxRTTimeStretcherGUI::SendRatio(double inRatio) { SendToEffect(kTimeStretcherCmd_SetRatio, &inRatio); }

void CXEfxRTTimeStretcherGUI::RunTempoDialog(CEfxRTTimeStretcher& inEffect) {
  // The dialog opens with these fixed values, not with the tempo now shown in the pane.
  UInt32 beats = kDialogBeats;
  float tempo = kStartTempo;
  const float rate = inEffect.GetSampleRate();
  // The dialog takes a whole rate: the fraction is dropped, and a rate that is not positive is
  // passed as 0.
  const UInt32 wholeRate = rate > 0.0f ? UInt32(rate) : 0;
  if (!CXBpmDLG::ExecuteDialog(&beats, &tempo, wholeRate, inEffect.GetNumOfFrames())) return;
  const CXQuietReceiver muted(*this);
  mSourceTempo->SetValue(double(tempo), 1);  // held within 0 .. 3000
  // Read back from the field so that the program keeps the held value: 3500 from the dialog is
  // stored as 3000.
  sProgramTempo = float(mSourceTempo->GetDoubleValue());
  SetLimits();
  ShowRatio(inEffect.GetTimeStretchingRatio());
}

SInt16 CXEfxRTTimeStretcherGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kCXEfxRTTimeStretcherRatio:
    case kCXEfxRTTimeStretcherGrain:
      if (GetStretcher() != nullptr && ioParam != nullptr) {
        // Both sliders send a double, so one variable serves either command.
        double value = static_cast<const SliderValueMsg*>(ioParam)->mTableValue;
        SendToEffect(inMessage == kCXEfxRTTimeStretcherRatio ? kTimeStretcherCmd_SetRatio : kTimeStretcherCmd_SetGrainSize,
                     &value);
      }
      return 0;
    case kCXEfxRTTimeStretcherNewFrames:
      // With 100000 source frames, typing 80000 sends 1.25. The tests keep out a ratio of 0 and a
      // division by 0.
      if (GetStretcher() != nullptr && mFrames != 0 && mNewFrames->GetValue() > 0)
        SendRatio(double(mFrames) / double(mNewFrames->GetValue()));
      return 0;
    case kCXEfxRTTimeStretcherNewTime:
      if (GetStretcher() != nullptr && mTimeMSec != 0 && mNewTime->GetValue() > 0)
        SendRatio(double(mTimeMSec) / double(mNewTime->GetValue()));
      return 0;
    case kCXEfxRTTimeStretcherNewTempo:
      // New over source, the reverse of the length fields: 150 against 120 sends 1.25.
      if (GetStretcher() != nullptr && mSourceTempo->GetDoubleValue() > 0.0)
        SendRatio(mNewTempo->GetDoubleValue() / mSourceTempo->GetDoubleValue());
      return 0;
    case kCXEfxRTTimeStretcherSourceTempo:
      if (CEfxRTTimeStretcher* effect = GetStretcher(); effect != nullptr) {
        const CXQuietReceiver muted(*this);
        // The ratio stays and the new tempo moves: at 1.25, changing the source from 120 to 100
        // gives limits of 50 to 150 and a new tempo of 125.
        SetLimits();
        ShowRatio(effect->GetTimeStretchingRatio());
      }
      return 0;
    case kCXEfxRTTimeStretcherTempoButton:
      if (CEfxRTTimeStretcher* effect = GetStretcher(); effect != nullptr) RunTempoDialog(*effect);
      return 0;
    default:
      return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXEfxRTTimeStretcherGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  CEfxRTTimeStretcher* effect = GetStretcher();
  // Without a stretcher, or with a pane whose creation failed, every message stops here, including
  // those the base would handle.
  if (effect == nullptr || mNewFrames == nullptr) return 0;
  switch (inMessage) {
    case kTimeStretcherCmd_SetRatio: {
      const CXQuietReceiver muted(*this);
      ShowRatio(effect->GetTimeStretchingRatio());  // the ratio in force, not the one asked for
      return 0;
    }
    case kTimeStretcherCmd_SetGrainSize:
      if (mGrainSlider != nullptr && inParam != nullptr) {
        const CXQuietReceiver muted(*this);
        // The grain shown is the value sent, read as a double to match the slider's send above.
        mGrainSlider->SetSliderTableValue(*static_cast<const double*>(inParam), nullptr);
      }
      return 0;
    default:
      return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
  }
}
