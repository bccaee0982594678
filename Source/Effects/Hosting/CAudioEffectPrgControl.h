// The model between one effect and a program-control view (the offline-effect sheet's): it lists the
// effect's programs, selects and renames the current one, loads and saves presets and banks, and tells
// its views when the effect's programs changed. Everything is forwarded to the effect as its own commands.
// The control holds one reference on the effect while it has it.
//
// Commands (DoCommand; a result of 0 or 2398 reaches every view under the same number and parameter):
//   503  UInt32*: DoSetProgram; answers 0 whatever the effect said (2397 without a parameter)
//   504  Str255: DoSetProgramName; answers 0
//   505 / 507  CFURLRef: the effect's 133 / 135 (load a preset / bank), then message 509 to the views even
//              when the load failed; the effect's result
//   506 / 508  CFURLRef: the effect's 134 / 136 (save a preset / bank); the effect's result
// 505 to 508 without a parameter or without an effect do nothing and answer 0. Message 509 (no data):
// the programs changed, the program list is to be rebuilt.
#pragma once

#include "Core/Objects/CManager.h"
#include "System/MacTypes.h"

class CAudioEffect;

enum : SInt32 {
  kPrgControlCmd_SetProgram = 503,
  kPrgControlCmd_SetProgramName = 504,
  kPrgControlCmd_LoadPreset = 505,
  kPrgControlCmd_SavePreset = 506,
  kPrgControlCmd_LoadBank = 507,
  kPrgControlCmd_SaveBank = 508,
  kPrgControlMsg_ProgramsChanged = 509
};

class CAudioEffectPrgControl : public CManager {
public:
  // No effect.
  CAudioEffectPrgControl();
  // Releases the effect.
  ~CAudioEffectPrgControl() override;

  using CManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  virtual Boolean IsAudioEffectLoaded();
  // Releases the effect it had, then takes a reference on the new one (none: no effect).
  virtual void SetAudioEffect(CAudioEffect* inEffect);
  // " -", replaced by the effect's name: its result; without an effect -10245.
  virtual SInt16 GetAudioEffectName(StringPtr outName);
  // The effect's answers; 0 without an effect.
  virtual SInt32 GetNumOfPrograms();
  virtual SInt32 GetCurrentProgram();
  // The effect's answer; without an effect the default program name (string list 6003 item 12) and -10245.
  virtual SInt16 GetProgramName(SInt32 inIndex, StringPtr outName);
  virtual SInt16 GetProgramName(StringPtr outName);
  // The effect's commands 129 and 131 and their results; -9377 without an effect.
  virtual SInt16 DoSetProgram(UInt32 inIndex);
  virtual SInt16 DoSetProgramName(ConstStr255Param inName);
  // The effect's command 132, then message 509; 0, or -9377 without an effect.
  virtual SInt16 DoLoadDefaultBank();

  CAudioEffect* GetAudioEffect() const { return mAudioEffect; }

private:
  SInt16 ForwardFileCommand(SInt32 inEffectCommand, void* inURL, Boolean inTellViews);
  SInt16 NoEffectProgramName(StringPtr outName);

  CAudioEffect* mAudioEffect = nullptr;
};
