/*
 * Answers an effect slot's requests by passing them to one of two plug-in managers, to the
 * built-in effect creators or to the effect itself. The family code picks the manager, and an
 * unknown family or absent manager gives a zero, null, false or error answer. Effects arrive as
 * CAudioIOProcessor pointers and are cast back on entry, so a null or foreign processor takes the
 * same path as a missing effect. The window maker is one setting shared by all hosts, whereas each
 * host keeps its own manager pointers.
 */
#include "Effects/Hosting/CEffectSlotHost.h"

#include <cstring>
#include <utility>

#include "AudioEngine/CAudioEffectWindow.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "System/MacErrors.h"

namespace {

// The function-local static is built on first use, so it does not depend on the order in which
// other statics are set up. It is returned by reference so that SetWindowMaker can replace the
// value in place.
std::shared_ptr<CEffectSlotHost::WindowMaker>& InstalledWindowMaker() {
  static std::shared_ptr<CEffectSlotHost::WindowMaker> maker;
  return maker;
}

}  // namespace

CEffectSlotHost::CEffectSlotHost()
    : mVSTManager(CVSTPlugInManager::GetVSTPlugInManager()), mAUManager(CAUPlugInManager::GetAUPlugInManager()) {
  // Each reference is taken with this host as the argument and given back in the destructor with
  // the same one. The pointers do not change in between, so the null tests match on both sides.
  if (mVSTManager != nullptr) mVSTManager->AddRef(this);
  if (mAUManager != nullptr) mAUManager->AddRef(this);
}

CEffectSlotHost::~CEffectSlotHost() {
  if (mVSTManager != nullptr) mVSTManager->Release(this);
  if (mAUManager != nullptr) mAUManager->Release(this);
}

void CEffectSlotHost::Install() {
  // What is installed is a factory, not a host: each call of the lambda makes a new host owned by
  // whoever asked for it.
  CAudioEffectHost::Install([]() -> std::unique_ptr<CAudioEffectHost> { return std::make_unique<CEffectSlotHost>(); });
}

void CEffectSlotHost::SetWindowMaker(std::shared_ptr<WindowMaker> inMaker) { InstalledWindowMaker() = std::move(inMaker); }

// The cast gives null both for a null pointer and for a processor that is not a CAudioEffect, so
// callers need one test for the two cases.
CAudioEffect* CEffectSlotHost::EffectOf(CAudioIOProcessor* inEffect) { return dynamic_cast<CAudioEffect*>(inEffect); }

// ---------------------------------------------------------------------------------------------------
// The catalogues

Boolean CEffectSlotHost::HasPlugInManager(SInt16 inFamily) {
  // The && belongs to the else branch: VST tests its own manager, and any other code must be the
  // Audio Unit family and have a manager to give true.
  return inFamily == kPlugInFamilyVST ? mVSTManager != nullptr : inFamily == kPlugInFamilyAU && mAUManager != nullptr;
}

UInt32 CEffectSlotHost::GetNumOfPlugIns(SInt16 inFamily, SInt16 inList) {
  // The casts bring the two sibling pointers to their common base, because the conditional
  // operator needs one type for its branches.
  CPlugInManager* manager = inFamily == kPlugInFamilyVST ? static_cast<CPlugInManager*>(mVSTManager)
                            : inFamily == kPlugInFamilyAU ? static_cast<CPlugInManager*>(mAUManager)
                                                          : nullptr;
  if (manager == nullptr) return 0;
  // Any list code other than instruments is counted as the effects list.
  return inList == kPlugInListInstruments ? manager->GetNumOfSynths() : manager->GetNumOfEffects();
}

SInt16 CEffectSlotHost::GetPlugInName(SInt16 inFamily, SInt16 inList, UInt32 inPosition, StringPtr outName) {
  CPlugInManager* manager = inFamily == kPlugInFamilyVST ? static_cast<CPlugInManager*>(mVSTManager)
                            : inFamily == kPlugInFamilyAU ? static_cast<CPlugInManager*>(mAUManager)
                                                          : nullptr;
  if (manager == nullptr || outName == nullptr) return kResultMissingObject;
  return inList == kPlugInListInstruments ? manager->GetSynthName(inPosition, outName)
                                          : manager->GetEffectName(inPosition, outName);
}

Boolean CEffectSlotHost::GetVSTIndexByUniqueID(SInt16 inList, SInt32 inUniqueID, SInt32* outPosition) {
  // Without a manager the && stops before the call and the output position stays untouched, so it
  // may be read only after a true answer.
  return mVSTManager != nullptr && mVSTManager->GetPlugInIndexByUniqueID(inList, inUniqueID, outPosition);
}

SInt16 CEffectSlotHost::GetVSTUniqueIDByIndex(SInt16 inList, UInt32 inPosition, SInt32* outUniqueID) {
  if (mVSTManager == nullptr) return kResultMissingObject;
  return mVSTManager->GetPlugInUniqueIDByIndex(inList, inPosition, outUniqueID);
}

Boolean CEffectSlotHost::GetAUIndexByUniqueID(SInt16 inList, const ComponentDescription& inDescription,
                                              SInt32* outPosition) {
  return mAUManager != nullptr && mAUManager->GetPlugInIndexByUniqueID(inList, &inDescription, outPosition);
}

SInt16 CEffectSlotHost::GetAUUniqueIDByIndex(SInt16 inList, UInt32 inPosition, ComponentDescription* outDescription) {
  if (mAUManager == nullptr) return kResultMissingObject;
  return mAUManager->GetPlugInUniqueIDByIndex(inList, inPosition, outDescription);
}

// ---------------------------------------------------------------------------------------------------
// Making and giving back

SInt16 CEffectSlotHost::NewIntEffect(SInt32 inIndex, UInt32 inSampleRate, CAudioIOProcessor** outEffect,
                                     std::unique_ptr<CAudioEffectWindow>* outWindow) {
  if (outEffect == nullptr || outWindow == nullptr) return kResultMissingObject;
  *outEffect = nullptr;
  // A window still in the caller's holder is destroyed here, before the new effect is made. Each
  // later failure returns with both outputs empty.
  outWindow->reset();
  CAudioEffect* effect = nullptr;
  CAudioEffectCreators::Pane pane;
  SInt16 result = CAudioEffectCreators::NewIntEffect(inIndex, inSampleRate, &effect, &pane);
  if (result != 0) return result;
  Str255 name;
  // The title starts as the Pascal string "Efx", length byte 3 and three characters, so it is
  // valid even if GetEffectName writes nothing.
  name[0] = 3;
  std::memcpy(name + 1, "Efx", 3);
  effect->GetEffectName(name);
  std::unique_ptr<CAudioEffectWindow> window;
  // The local shared_ptr keeps the maker alive through the call, even if SetWindowMaker replaces
  // it meanwhile. Without a maker, result is still 0 and the effect is handed out with no window.
  if (const std::shared_ptr<WindowMaker> maker = InstalledWindowMaker()) {
    // An exception from the maker becomes a result code here, so the clean-up below is reached and
    // the effect is not leaked.
    result = CatchAsResult([&]() -> SInt16 { return maker->NewIntEffectWindow(pane, effect, &window); });
    if (result == 0 && window != nullptr) window->SetDescriptor(name);
  }
  if (result != 0) {
    // The window is bound to the effect, so it has to go before the effect is released.
    window.reset();
    effect->Release(nullptr);
    return result;
  }
  *outEffect = effect;
  *outWindow = std::move(window);
  return 0;
}

// The instance must come back through DisposeEffect with the same family, so that it reaches the
// manager that made it.
CAudioIOProcessor* CEffectSlotHost::NewPlugIn(SInt16 inFamily, SInt16 inList, UInt32 inPosition, float inSampleRate) {
  if (inFamily == kPlugInFamilyVST && mVSTManager != nullptr)
    return mVSTManager->CreateVSTPlugInInstance(inList, inPosition, inSampleRate);
  if (inFamily == kPlugInFamilyAU && mAUManager != nullptr)
    return mAUManager->CreateAUPlugInInstance(inList, inPosition, inSampleRate);
  return nullptr;
}

std::unique_ptr<CAudioEffectWindow> CEffectSlotHost::NewPlugInWindow(SInt16 inFamily, CAudioIOProcessor* inEffect) {
  CAudioEffect* effect = EffectOf(inEffect);
  const std::shared_ptr<WindowMaker> maker = InstalledWindowMaker();
  if (maker == nullptr || effect == nullptr) return nullptr;
  return maker->NewPlugInWindow(inFamily, effect, effect->HasCustomEditor());
}

// Gives an effect back by the way it came. It goes to a manager only if the family matches, that
// manager exists and the object really is that kind of instance. A built-in effect passed with the
// VST family, for example, fails the cast and ends at the plain Release.
void CEffectSlotHost::DisposeEffect(SInt16 inFamily, CAudioIOProcessor* inEffect) {
  CAudioEffect* effect = EffectOf(inEffect);
  if (effect == nullptr) return;
  if (inFamily == kPlugInFamilyVST && mVSTManager != nullptr) {
    if (auto* instance = dynamic_cast<CVSTPlugIn*>(effect)) {
      // The manager receives the address of the local pointer, so the caller's own pointer is not
      // cleared and must not be used afterwards.
      mVSTManager->DisposeVSTPlugInInstance(&instance);
      return;
    }
  }
  if (inFamily == kPlugInFamilyAU && mAUManager != nullptr) {
    if (auto* instance = dynamic_cast<CAUPlugIn*>(effect)) {
      mAUManager->DisposeAUPlugInInstance(&instance);
      return;
    }
  }
  effect->Release(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// The effect's answers

SInt16 CEffectSlotHost::GetEffectName(CAudioIOProcessor* inEffect, StringPtr outName) {
  // Without an effect the answer is 0 and the name is left untouched, whereas the program-name
  // methods below answer kResultMissingObject.
  CAudioEffect* effect = EffectOf(inEffect);
  return effect != nullptr ? effect->GetEffectName(outName) : SInt16(0);
}
SInt32 CEffectSlotHost::GetNumOfPrograms(CAudioIOProcessor* inEffect) {
  CAudioEffect* effect = EffectOf(inEffect);
  return effect != nullptr ? effect->GetNumOfPrograms() : 0;
}
SInt32 CEffectSlotHost::GetCurrentProgram(CAudioIOProcessor* inEffect) {
  CAudioEffect* effect = EffectOf(inEffect);
  return effect != nullptr ? effect->GetCurrentProgram() : 0;
}
SInt16 CEffectSlotHost::GetProgramName(CAudioIOProcessor* inEffect, SInt32 inIndex, StringPtr outName) {
  CAudioEffect* effect = EffectOf(inEffect);
  return effect != nullptr ? effect->GetProgramName(inIndex, outName) : SInt16(kResultMissingObject);
}
SInt16 CEffectSlotHost::GetProgramName(CAudioIOProcessor* inEffect, StringPtr outName) {
  CAudioEffect* effect = EffectOf(inEffect);
  return effect != nullptr ? effect->GetProgramName(outName) : SInt16(kResultMissingObject);
}
SInt16 CEffectSlotHost::GetProgramNamesList(CAudioIOProcessor* inEffect, LArray* outList) {
  CAudioEffect* effect = EffectOf(inEffect);
  return effect != nullptr ? effect->GetProgramNamesList(outList) : SInt16(kResultMissingObject);
}
SInt16 CEffectSlotHost::EditorClose(CAudioIOProcessor* inEffect) {
  CAudioEffect* effect = EffectOf(inEffect);
  // Closing the editor of a missing effect counts as success.
  return effect != nullptr ? effect->EditorClose() : SInt16(0);
}
