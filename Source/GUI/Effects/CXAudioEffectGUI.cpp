/*
 * Keeps a pane and its host's balance slider in step with the bound effect. A slider move leaves
 * through ListenToMessageFromController and SendToEffect, and the effect's notice returns through
 * ListenFromManager, which sets the slider. The slider and the effect can be attached separately,
 * so the paths between them check for both.
 */
#include "GUI/Effects/CXAudioEffectGUI.h"

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "Toolbox/HIView.h"

CXAudioEffectGUI::CXAudioEffectGUI(HIViewRef inView) : CXView(inView) {}

CXAudioEffectGUI::~CXAudioEffectGUI() = default;

// Null without a manager, and also when the manager is not a CAudioEffect.
CAudioEffect* CXAudioEffectGUI::GetAudioEffect() const { return dynamic_cast<CAudioEffect*>(GetManager()); }

void CXAudioEffectGUI::SetEfxBalanceSlider(CXSlider* inSlider) {
  if (inSlider == nullptr) return;
  mBalanceSlider = inSlider;
  // This is the number ListenToMessageFromController tests for, so it is set before the pane
  // starts listening.
  mBalanceSlider->SetValueMessage(kCXEffectMsg_Balance);
  mBalanceSlider->AddListener(this);
  ShowEffectBalance();
}

void CXAudioEffectGUI::ShowEffectBalance() {
  CAudioEffect* effect = GetAudioEffect();
  if (effect == nullptr || mBalanceSlider == nullptr) return;
  mBalanceSlider->SetSliderTableValue(effect->GetExfBalance(), nullptr);
}

SInt16 CXAudioEffectGUI::SendToEffect(SInt32 inCommand, void* ioParam, bool inIncludeSelf) {
  CManager* effect = GetManager();
  if (effect == nullptr) return kResultMissingObject;
  return effect->DoCommand(GetGUIID(), inCommand, ioParam, true, inIncludeSelf);
}

SInt16 CXAudioEffectGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kCXEffectMsg_Balance) return CTimePollReceiver::ListenToMessageFromController(inMessage, ioParam);
  if (mBalanceSlider != nullptr && ioParam != nullptr && GetAudioEffect() != nullptr)
    SendToEffect(kAudioProcCmd_SetBalance, ioParam);
  return 0;
}

SInt16 CXAudioEffectGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kCXEffectMsg_Balance:
      if (mBalanceSlider != nullptr && inParam != nullptr)
        mBalanceSlider->SetSliderTableValue(*static_cast<const double*>(inParam), nullptr);
      return 0;
    case kCXEffectMsg_Program:
    case kCXEffectMsg_ProgramsLoaded:
      return DoUpdateAllParameters();
    case kCXEffectMsg_ChunkLoaded:
      HIViewSetNeedsDisplay(GetViewRef(), true);
      return 0;
    case kCXEffectMsg_Reset:
      // A reset reads the balance from the effect itself, not from inParam as the balance message
      // does, and then still passes the message to the base.
      ShowEffectBalance();
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
    default:
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

SInt16 CXAudioEffectGUI::DoUpdateAllParameters() {
  HIViewSetNeedsDisplay(GetViewRef(), true);
  return 0;
}
