// The document manager: the owner of the master bus and of every document's audio (its start-up makes the
// master bus, the output manager and the plug-in managers). Built so far: the master bus's auxiliary list
// as the previews reach it, forwarded to the master bus (gAudioManager).
//
//   AttachAGToAuxChannel (generator): the generator joins the master bus's auxiliary list (leaving the bus
//     it was on first, so that a second attach keeps it there once); -10245 without a master bus or a
//     generator, else the bus's answer.
//   DetachAGFromAuxChannel (generator): the generator leaves the master bus; -10245 without a master bus
//     or a generator, -23400 when it is not on the master bus's auxiliary list.
//   GetAudioManager: the master bus (null before start-up has made it).
//   SetOnOffSoloAuxChannel (on): the master bus's command 122 (the auxiliary list soloed or not); -10245
//     without a master bus, else 0.
//
// Threads: main thread only.
#pragma once

#include "System/MacTypes.h"

class CAudioGenerator;
class CAudioManager;

class CAudioGeneratorManager {
public:
  CAudioGeneratorManager() = delete;

  static SInt16 AttachAGToAuxChannel(CAudioGenerator* inGenerator);
  static SInt16 DetachAGFromAuxChannel(CAudioGenerator* inGenerator);
  static SInt16 SetOnOffSoloAuxChannel(UInt8 inOn);
  static CAudioManager* GetAudioManager();
};
