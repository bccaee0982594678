// What an effect slot needs of the effect hosting, which lies above the audio engine: the plug-in
// catalogues (VST and Audio Unit), the making of the effect of a slot's choice with its editor window,
// its giving back, and the queries only the effect interface answers. The effect hosting installs the
// maker (CAudioEffectHost::Install); every slot makes its own host at construction and keeps it for its
// life, so that a host may hold references (on the plug-in managers) for as long as the slot lives.
// Without a maker installed a slot has no host: it can hold no effect, knows no plug-in, and a built-in
// effect gives -9374.
//
// The effect is the processor the slot runs; everything else about it goes through the host. Effects
// the host makes hold one reference, which the slot gives back through DisposeEffect.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>

#include "System/Components.h"
#include "System/MacTypes.h"

class CAudioEffectWindow;
class CAudioIOProcessor;
class LArray;

// The plug-in catalogues and their two lists.
enum : SInt16 {
  kPlugInFamilyVST = 0,
  kPlugInFamilyAU = 1
};
enum : SInt16 {
  kPlugInListEffects = 0,
  kPlugInListInstruments = 1
};

class CAudioEffectHost {
public:
  using Maker = std::function<std::unique_ptr<CAudioEffectHost>()>;

  virtual ~CAudioEffectHost() = default;

  // Main thread: the maker every new slot asks (null: none). A slot made before keeps its host.
  static void Install(Maker inMaker);
  // A new host of the installed maker; null without one.
  static std::unique_ptr<CAudioEffectHost> Make();

  // The catalogues. Positions count from 1. Without the family's manager: counts 0, names -10245,
  // lookups false or -10245.
  virtual Boolean HasPlugInManager(SInt16 inFamily) = 0;
  virtual UInt32 GetNumOfPlugIns(SInt16 inFamily, SInt16 inList) = 0;
  virtual SInt16 GetPlugInName(SInt16 inFamily, SInt16 inList, UInt32 inPosition, StringPtr outName) = 0;
  virtual Boolean GetVSTIndexByUniqueID(SInt16 inList, SInt32 inUniqueID, SInt32* outPosition) = 0;
  virtual SInt16 GetVSTUniqueIDByIndex(SInt16 inList, UInt32 inPosition, SInt32* outUniqueID) = 0;
  virtual Boolean GetAUIndexByUniqueID(SInt16 inList, const ComponentDescription& inDescription,
                                       SInt32* outPosition) = 0;
  virtual SInt16 GetAUUniqueIDByIndex(SInt16 inList, UInt32 inPosition, ComponentDescription* outDescription) = 0;

  // The built-in effect of the index, initialized at the rate, with its window titled with its name (no
  // window where no effect windows are installed). -9374 for an index without an effect; any failure
  // leaves neither.
  virtual SInt16 NewIntEffect(SInt32 inIndex, UInt32 inSampleRate, CAudioIOProcessor** outEffect,
                              std::unique_ptr<CAudioEffectWindow>* outWindow) = 0;
  // A loaded instance of the plug-in at the position of the list; null when none was made (the manager
  // has shown why).
  virtual CAudioIOProcessor* NewPlugIn(SInt16 inFamily, SInt16 inList, UInt32 inPosition, float inSampleRate) = 0;
  // The window of a plug-in instance: its editor's or, without one, the generic parameter window; null
  // where no effect windows are installed. The caller titles it.
  virtual std::unique_ptr<CAudioEffectWindow> NewPlugInWindow(SInt16 inFamily, CAudioIOProcessor* inEffect) = 0;
  // Gives the effect back: a plug-in of a family to its manager (inFamily -1: a built-in effect, or a
  // family whose manager is gone, by releasing the reference).
  virtual void DisposeEffect(SInt16 inFamily, CAudioIOProcessor* inEffect) = 0;

  // The effect's answers.
  virtual SInt16 GetEffectName(CAudioIOProcessor* inEffect, StringPtr outName) = 0;
  virtual SInt32 GetNumOfPrograms(CAudioIOProcessor* inEffect) = 0;
  virtual SInt32 GetCurrentProgram(CAudioIOProcessor* inEffect) = 0;
  virtual SInt16 GetProgramName(CAudioIOProcessor* inEffect, SInt32 inIndex, StringPtr outName) = 0;
  virtual SInt16 GetProgramName(CAudioIOProcessor* inEffect, StringPtr outName) = 0;
  virtual SInt16 GetProgramNamesList(CAudioIOProcessor* inEffect, LArray* outList) = 0;
  virtual SInt16 EditorClose(CAudioIOProcessor* inEffect) = 0;
};
