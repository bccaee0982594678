/*
 * Turns numbered commands into calls on the one effect held, with fixed fallback answers when
 * there is none. DoCommandSelf checks the parameter and routes it to the two setters or to
 * ForwardFileCommand, all of which end in the effect's own DoCommand. SetAudioEffect is the one
 * place that changes the held pointer, so the reference taken there and the one dropped there stay
 * paired.
 */
#include "Effects/Hosting/CAudioEffectPrgControl.h"

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Effects/Hosting/CAudioEffect.h"

namespace {

// A Pascal string: the octal 002 is the length byte, counting the space and the hyphen after it.
const unsigned char kNoEffectName[] = "\002 -";

}  // namespace

CAudioEffectPrgControl::CAudioEffectPrgControl() = default;

// Called from a destructor, the virtual call resolves to this class's version; a subclass override
// does not run here.
CAudioEffectPrgControl::~CAudioEffectPrgControl() { SetAudioEffect(nullptr); }

Boolean CAudioEffectPrgControl::IsAudioEffectLoaded() { return mAudioEffect != nullptr; }

void CAudioEffectPrgControl::SetAudioEffect(CAudioEffect* inEffect) {
  // Setting the same effect again must leave the count alone, since one reference is held however
  // often it is set.
  if (inEffect == mAudioEffect) return;
  // The new effect is referenced first, and the member already points to it when the old one is
  // released, so anything Release sets off finds the new effect here.
  if (inEffect != nullptr) inEffect->AddRef(this);
  CAudioEffect* previous = mAudioEffect;
  mAudioEffect = inEffect;
  if (previous != nullptr) previous->Release(this);
}

SInt16 CAudioEffectPrgControl::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kPrgControlCmd_SetProgram:
      if (ioParam == nullptr) {
        DoErrorDebug("WARNING: invalid parameter in CAudioEffectPrgControl::DoCommandSelf()!", kResultBadValue);
        return kResultBadValue;
      }
      DoSetProgram(*static_cast<const UInt32*>(ioParam));
      return 0;
    case kPrgControlCmd_SetProgramName:
      // A null name is skipped and still answers 0, whereas the program command above rejects
      // null.
      if (ioParam != nullptr) DoSetProgramName(static_cast<ConstStr255Param>(ioParam));
      return 0;
    case kPrgControlCmd_LoadPreset:
      return ForwardFileCommand(kAudioEffectCmd_LoadPreset, ioParam, true);
    case kPrgControlCmd_SavePreset:
      return ForwardFileCommand(kAudioEffectCmd_SavePreset, ioParam, false);
    case kPrgControlCmd_LoadBank:
      return ForwardFileCommand(kAudioEffectCmd_LoadBank, ioParam, true);
    case kPrgControlCmd_SaveBank:
      return ForwardFileCommand(kAudioEffectCmd_SaveBank, ioParam, false);
    default:
      return CManager::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CAudioEffectPrgControl::ForwardFileCommand(SInt32 inEffectCommand, void* inURL, Boolean inTellViews) {
  if (inURL == nullptr || mAudioEffect == nullptr) {
    DoErrorDebug("WARNING: invalid parameter in CAudioEffectPrgControl::DoCommandSelf()!", 0);
    return 0;
  }
  const SInt16 result = mAudioEffect->DoCommand(inEffectCommand, inURL);
  // Sent after the effect's command has returned, so a view that asks for program names in
  // response gets the state the load left behind.
  if (inTellViews) BroadcastMessageToGUI(kPrgControlMsg_ProgramsChanged, nullptr, 0, true);
  return result;
}

SInt16 CAudioEffectPrgControl::GetAudioEffectName(StringPtr outName) {
  if (outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  // The placeholder is written first, so the caller has a valid string even without an effect.
  CStrUtilities::Pstrcpy(kNoEffectName, outName);
  if (mAudioEffect == nullptr) return kResultMissingObject;
  return mAudioEffect->GetEffectName(outName);
}

SInt32 CAudioEffectPrgControl::GetNumOfPrograms() {
  return mAudioEffect != nullptr ? mAudioEffect->GetNumOfPrograms() : 0;
}

SInt32 CAudioEffectPrgControl::GetCurrentProgram() {
  return mAudioEffect != nullptr ? mAudioEffect->GetCurrentProgram() : 0;
}

// Shared by both GetProgramName overloads. It fills in a name and still returns an error, so a
// caller can show the text and know that no effect is behind it; a null buffer skips just the
// text.
SInt16 CAudioEffectPrgControl::NoEffectProgramName(StringPtr outName) {
  if (outName != nullptr) CResourceUtilities::GetStringByID(kEffectStringList, kEffectDefaultProgramNameItem, outName);
  return kResultMissingObject;
}

SInt16 CAudioEffectPrgControl::GetProgramName(SInt32 inIndex, StringPtr outName) {
  if (mAudioEffect == nullptr) return NoEffectProgramName(outName);
  return mAudioEffect->GetProgramName(inIndex, outName);
}

SInt16 CAudioEffectPrgControl::GetProgramName(StringPtr outName) {
  if (mAudioEffect == nullptr) return NoEffectProgramName(outName);
  return mAudioEffect->GetProgramName(outName);
}

SInt16 CAudioEffectPrgControl::DoSetProgram(UInt32 inIndex) {
  if (mAudioEffect == nullptr) return kResultOtherEffect;
  // The effect gets the address of this method's own copy of the index, valid only during the
  // call.
  return mAudioEffect->DoCommand(kAudioEffectCmd_SetProgram, &inIndex);
}

SInt16 CAudioEffectPrgControl::DoSetProgramName(ConstStr255Param inName) {
  if (mAudioEffect == nullptr) return kResultOtherEffect;
  return mAudioEffect->DoCommand(kAudioEffectCmd_SetProgramName, const_cast<unsigned char*>(inName));
}

// No case in DoCommandSelf leads here, so the method sends the message to the views itself.
SInt16 CAudioEffectPrgControl::DoLoadDefaultBank() {
  if (mAudioEffect == nullptr) return kResultOtherEffect;
  mAudioEffect->DoCommand(kAudioEffectCmd_LoadDefaultBank, nullptr);
  BroadcastMessageToGUI(kPrgControlMsg_ProgramsChanged, nullptr, 0, true);
  return 0;
}
