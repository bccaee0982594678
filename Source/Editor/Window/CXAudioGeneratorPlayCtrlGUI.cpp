/*
 * Builds a row of transport buttons and a rate fader, and ties the fader in both directions to the
 * rate of a file player. FinishCreate makes the controls and hands the buttons to the base class,
 * which also gets every message that does not concern the fader. Fader positions go out as a
 * command to the player, and the player's broadcasts come back as positions, with a factor of 2
 * between the two scales. Whether the fader is active is decided on each use by the type of the
 * bound manager.
 */
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"

#include "AudioEngine/CAudioFilePlayer.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"

namespace {

// A button in place of its placeholder, the panel its receiver, with its messages.
template <class TButton, class TPrms>
TButton* MakeButton(HIViewRef inRoot, OSType inSignature, SInt32 inID, CReceiver* inPanel, SInt32 inValueMessage,
                    SInt32 inFirstMessage = 0) {
  TButton* button = CXCreateInPlaceOf<TButton, TPrms>(inRoot, inSignature, inID);
  if (button == nullptr) return nullptr;
  button->AddReceiver(inPanel);
  button->SetValueMessage(inValueMessage);
  // Zero means that the button has no separate message for the press, as with toggles and push
  // buttons.
  if (inFirstMessage != 0) button->SetFirstMessage(inFirstMessage);
  return button;
}

CXToggleButton* Toggle(HIViewRef inRoot, SInt32 inID, CReceiver* inPanel, SInt32 inMessage) {
  return MakeButton<CXToggleButton, CXToggleButtonPrms>(inRoot, kCXToggleButtonKind, inID, inPanel, inMessage);
}

CXButton* Push(HIViewRef inRoot, SInt32 inID, CReceiver* inPanel, SInt32 inMessage) {
  return MakeButton<CXButton, CXButtonPrms>(inRoot, kCXButtonKind, inID, inPanel, inMessage);
}

CXPressButton* Wind(HIViewRef inRoot, SInt32 inID, CReceiver* inPanel, SInt32 inFirst, SInt32 inLast) {
  // The order is swapped on purpose: MakeButton takes the value message first, and for a wind
  // button that is the one sent at the release. Button 10102 thus gets 128 as its value message
  // and 127 as its first message.
  return MakeButton<CXPressButton, CXPressButtonPrms>(inRoot, kCXPressButtonKind, inID, inPanel, inLast, inFirst);
}

}  // namespace

CXAudioGeneratorPlayCtrlGUI::CXAudioGeneratorPlayCtrlGUI() = default;

CXAudioGeneratorPlayCtrlGUI::~CXAudioGeneratorPlayCtrlGUI() = default;

// The cast is done afresh on each call, so it follows a change of manager; no manager or another
// kind of generator gives null.
CAudioFilePlayer* CXAudioGeneratorPlayCtrlGUI::GetFilePlayer() const { return dynamic_cast<CAudioFilePlayer*>(mManager); }

SInt32 CXAudioGeneratorPlayCtrlGUI::FinishCreate(HIViewRef inRoot) {
  return CXReportFailures(" CXAudioGeneratorPlayCtrlGUI::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    // A null result goes straight into the setter, which is how a control the nib lacks stays
    // absent without stopping the rest.
    SetScrubButton(Toggle(inRoot, 10110, this, kTransportCmd_Scrub));
    SetPrevMarkerButton(Push(inRoot, 10101, this, kTransportCmd_GoToPrevMarker));
    SetReversePlayButton(Toggle(inRoot, 10103, this, kTransportCmd_PlayBackward));
    SetStopButton(Push(inRoot, 10104, this, kTransportCmd_Stop));
    SetNextMarkerButton(Push(inRoot, 10107, this, kTransportCmd_GoToNextMarker));
    SetPlayButton(Toggle(inRoot, 10105, this, kTransportCmd_PlayForward));
    SetFastBackwardButton(
        Wind(inRoot, 10102, this, kTransportCmd_StartFastBackward, kTransportCmd_StopFastBackward));
    SetFastForwardButton(Wind(inRoot, 10106, this, kTransportCmd_StartFastForward, kTransportCmd_StopFastForward));
    SetCycleButton(Toggle(inRoot, 10111, this, kTransportCmd_SetCycleOnOff));
    // One constant is both the placeholder's id and the fader's message, so changing it changes
    // both.
    mRateSlider = CXCreateInPlaceOf<CXPictureSlider, CXPictureSliderPrms>(inRoot, kCXPictureSliderKind,
                                                                          kPlayCtrlRateFaderMsg);
    if (mRateSlider != nullptr) {
      mRateSlider->AddListener(this);
      mRateSlider->SetValueMessage(kPlayCtrlRateFaderMsg);
      // The middle stands for normal speed, since 2 x 0.5 is a rate of 1.0. An elastic fader needs
      // this as its resting place.
      mRateSlider->SetDefaultNormValue(0.5);
      mRateSlider->SetSliderNormValue(0.5, nullptr);
      mRateSlider->SetElastic(1);
      // Shown once it is bound to a generator that reads 148 as its rate.
      HIViewSetVisible(mRateSlider->GetViewRef(), GetFilePlayer() != nullptr);
    }
    return 0;
  });
}

SInt16 CXAudioGeneratorPlayCtrlGUI::SetManagerSelf() {
  // The base binding comes first; the fader is then matched to the new manager, and a rate of 1.5
  // puts it at 0.75.
  const SInt16 result = CXTransportUserGUI::SetManagerSelf();
  if (mRateSlider != nullptr) {
    CAudioFilePlayer* player = GetFilePlayer();
    HIViewSetVisible(mRateSlider->GetViewRef(), player != nullptr);
    if (player != nullptr) mRateSlider->SetSliderNormValue(player->GetTune() * 0.5, nullptr);
  }
  return result;
}

SInt16 CXAudioGeneratorPlayCtrlGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kPlayCtrlRateFaderMsg) return CXTransportUserGUI::ListenToMessageFromController(inMessage, ioParam);
  CAudioFilePlayer* player = GetFilePlayer();
  if (mRateSlider == nullptr || player == nullptr || ioParam == nullptr) return 0;
  // The position arrives as a double, but the command reads a float through the pointer, hence the
  // conversion. Position 0.75 asks for a rate of 1.5.
  float rate = static_cast<float>(2.0 * *static_cast<const double*>(ioParam));
  player->DoCommand(mGUIID, kPlayCtrlRateCmd, &rate, true, true);
  return 0;
}

SInt16 CXAudioGeneratorPlayCtrlGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage != kPlayCtrlRateCmd) return CXTransportUserGUI::ListenFromManager(inMessage, inParam);
  if (mRateSlider != nullptr && inParam != nullptr && GetFilePlayer() != nullptr) {
    // The inverse of the outgoing scale: a broadcast rate of 1.0 puts the fader at 0.5. Both
    // factors must change together.
    mRateSlider->SetSliderNormValue(*static_cast<const float*>(inParam) * 0.5, nullptr);
  }
  return 0;
}

SInt16 CXAudioGeneratorPlayCtrlGUI::DoTurnCycleON(UInt8 inOn) {
  if (mCycleButton == nullptr) return 0;
  // The scope has to be a named object, so that it lasts until after SetValue; a temporary would
  // end before the button changes.
  const QuietScope quiet(*this);
  mCycleButton->SetValue(inOn != 0 ? 1 : 0, 0);
  return 0;
}
