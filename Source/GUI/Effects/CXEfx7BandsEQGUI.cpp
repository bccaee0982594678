/*
 * Shows a two-channel equaliser's band gains on faders and turns fader, link and reset actions
 * into effect commands. FinishCreate makes the controls, SetManagerSelf fills them from the
 * effect, and ListenFromManager then keeps them in step with the commands that come back. Two
 * numberings meet here: control IDs set the channels 10 apart, while effect parameters set them 7
 * apart. Values are shown with the pane's own receiving held off, so that a display update is not
 * taken for a user's move.
 */
#include "GUI/Effects/CXEfx7BandsEQGUI.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Effects/DSP/CEfx7BandsEQ.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"
#include "Toolbox/Controls.h"

namespace {

constexpr SInt32 kLastPanel = 2002;
constexpr double kGainFloor = -18.0;
constexpr double kGainTop = 18.0;
constexpr OSType kLabelKind = 'stTW';

// The channel's fader offset from the left fader's ID.
constexpr SInt32 ChannelOffset(size_t inChannel) {
  // The right channel gives 4010 - 4000 = 10, and the same step serves the fields and labels.
  return inChannel == 0 ? 0 : kCXEfx7BandsEQRightFader - kCXEfx7BandsEQLeftFader;
}

}  // namespace

std::string CXEqualizerBandLabel(double inFrequency) {
  // Tested before the casts below, because converting NaN or an infinity to an integer is
  // undefined.
  if (!std::isfinite(inFrequency) || inFrequency < 0.0) return "";
  if (inFrequency < 1000.0) return std::to_string(static_cast<long long>(std::trunc(inFrequency))) + "Hz";
  // Truncated, not rounded: 999.9 reads "999Hz" and 1999 reads "1kHz".
  return std::to_string(static_cast<long long>(std::trunc(inFrequency / 1000.0))) + "kHz";
}

CXEfx7BandsEQGUI::CXEfx7BandsEQGUI(HIViewRef inView) : CXKnobPaneGUI(inView) {}

CXEfx7BandsEQGUI::~CXEfx7BandsEQGUI() = default;

CFStringRef CXEfx7BandsEQGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfx7BandsEQGUI");
  return sID;
}

OSStatus CXEfx7BandsEQGUI::RegisterClass() { return RegisterViewClass<CXEfx7BandsEQGUI>(GetClassID()); }

// Null both without an effect and with one of another class, so one test by the callers covers
// both cases.
CEfx7BandsEQ* CXEfx7BandsEQGUI::GetEqualizer() const { return dynamic_cast<CEfx7BandsEQ*>(GetAudioEffect()); }

SInt32 CXEfx7BandsEQGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfx7BandsEQGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXKnobPaneGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    // The subviews have to be in this view before the lookups below, which search it by control
    // ID.
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    HIViewRef pane = GetViewRef();
    MakeFrame(kLastPanel);
    for (size_t k = 0; k < kBands; ++k) {
      for (size_t channel = 0; channel < 2; ++channel) {
        // Right channel, band 3: 10 + 3 = 13, hence fader 4013, field 5013 and label 6013.
        const SInt32 offset = ChannelOffset(channel) + SInt32(k);
        CXPictureSlider* fader = CXMakePaneFader(pane, kCXEfx7BandsEQLeftFader + offset, kCXSliderDisplayFloat,
                                                 kCXEfx7BandsEQField + offset, this);
        mFaders[channel][k] = fader;
        // The null stays in the table; a one-channel nib leaves the whole right row null.
        if (fader == nullptr) continue;
        fader->SetTableMinValue(kGainFloor);
        fader->SetTableMaxValue(kGainTop);
        HIViewRef label = nullptr;
        if (HIViewFindByID(pane, ControlID{kLabelKind, kCXEfx7BandsEQLabel + offset}, &label) == noErr &&
            label != nullptr)
          ThrowIfOSStatus_(fader->SetLabelTextView(label));
      }
    }
    mLink = CXMakePaneToggle(pane, kCXEfx7BandsEQLink, this);
    mReset = CXMakePaneButton(pane, kCXKnobPaneReset, this);
    return 0;
  });
}

void CXEfx7BandsEQGUI::ShowEffectValues(CEfx7BandsEQ& inEffect) {
  const CXQuietReceiver quiet(*this);
  CXShowToggle(mLink, inEffect.AreChannelsInSync());
  // Parameters 0 to 6 are the left bands and 7 to 13 the right: the right channel's band 2 is 7 +
  // 2 = 9.
  for (size_t channel = 0; channel < 2; ++channel)
    for (size_t k = 0; k < kBands; ++k)
      CXShowTableValue(mFaders[channel][k], inEffect.GetParameterValue(SInt32(7 * channel + k)));
}

SInt16 CXEfx7BandsEQGUI::SetManagerSelf() {
  if (GetManager() == nullptr) {  // let go of its effect
    LetGoOfFrame();
    return 0;
  }
  CEfx7BandsEQ* effect = GetEqualizer();
  if (effect == nullptr) return SInt16(err_NilPointer);
  // Comes after the early returns, so that none of them leaves the pane deaf; StartReceiving below
  // also runs when the lambda fails, as the failure arrives as a result code.
  StopReceiving();
  const SInt32 result = CXReportFailures("CXEfx7BandsEQGUI::SetManagerSelf failed", [&]() -> SInt32 {
    ShowEffectValues(*effect);
    for (size_t channel = 0; channel < 2; ++channel) {
      for (size_t k = 0; k < kBands; ++k) {
        if (mFaders[channel][k] == nullptr) continue;
        const std::string label = CXEqualizerBandLabel(effect->GetBandCenterFrequency(SInt32(7 * channel + k)));
        // A Pascal string: the length goes in byte 0 and the characters start at byte 1, so
        // "150Hz" is stored as 5 followed by its five characters.
        Str255 text{UInt8(label.size())};
        std::copy(label.begin(), label.end(), text + 1);
        ThrowIfOSStatus_(mFaders[channel][k]->SetDescriptor(text));
      }
    }
    ShowFrame(*effect);
    return 0;
  });
  StartReceiving();
  return SInt16(result);
}

SInt16 CXEfx7BandsEQGUI::DoUpdateAllParameters() {
  if (CEfx7BandsEQ* effect = GetEqualizer()) ShowEffectValues(*effect);
  return CXKnobPaneGUI::DoUpdateAllParameters();
}

SInt16 CXEfx7BandsEQGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXEfx7BandsEQLink) {
    if (GetEqualizer() != nullptr && ioParam != nullptr) {
      // Any value other than 0 becomes 1, in the 32-bit form that ListenFromManager reads back.
      UInt32 linked = *static_cast<const SInt32*>(ioParam) != 0 ? 1 : 0;
      SendToEffect(kEfx7BandsEQCmd_SetSync, &linked, false);
    }
    return 0;
  }
  if (inMessage == kCXKnobPaneReset) {
    if (GetEqualizer() != nullptr) SendToEffect(kCXEffectMsg_Reset, nullptr);
    return 0;
  }
  // ID 4012 gives offset 12, which is channel 1, band 12 - 10 = 2. IDs 4007 to 4009 fall in the
  // gap between the channels and go to the base.
  const SInt32 offset = inMessage - kCXEfx7BandsEQLeftFader;
  const SInt32 right = ChannelOffset(1);
  const bool isFader = (offset >= 0 && offset < SInt32(kBands)) || (offset >= right && offset < right + SInt32(kBands));
  if (!isFader) return CXKnobPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  if (GetEqualizer() == nullptr || ioParam == nullptr) return 0;
  const UInt32 channel = offset >= right ? 1 : 0;
  CEfx7BandsEQ::EQChannelGainMsg message{channel, UInt32(offset - ChannelOffset(channel)),
                                         float(static_cast<const SliderValueMsg*>(ioParam)->mTableValue)};
  SendToEffect(kEfx7BandsEQCmd_SetChannelGain, &message);
  return 0;
}

SInt16 CXEfx7BandsEQGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kCXEffectMsg_Reset:
      DoUpdateAllParameters();
      return CXKnobPaneGUI::ListenFromManager(inMessage, inParam);
    case kEfx7BandsEQCmd_SetSync:
      // Just the low byte decides: 1 shows the link on, 256 shows it off.
      if (inParam != nullptr && GetEqualizer() != nullptr)
        CXShowToggle(mLink, (*static_cast<const UInt32*>(inParam) & 0xFF) != 0);
      return 0;
    case kEfx7BandsEQCmd_SetChannelGain: {
      if (inParam == nullptr || GetEqualizer() == nullptr) return 0;
      const auto& gain = *static_cast<const CEfx7BandsEQ::EQChannelGainMsg*>(inParam);
      // The table is indexed without a bounds check below, so a channel above 1 or a band above 6
      // has to be dropped here.
      if (gain.channel > 1 || gain.band >= kBands) return 0;
      // Without this, moving the fader for an echo could send the same gain out again.
      const CXQuietReceiver quiet(*this);
      CXShowTableValue(mFaders[gain.channel][gain.band], gain.gain);
      return 0;
    }
    default:
      return CXKnobPaneGUI::ListenFromManager(inMessage, inParam);
  }
}
