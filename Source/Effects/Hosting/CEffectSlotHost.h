// The effect hosting's side of an effect slot (CAudioEffectHost, which the audio engine's slots talk
// to): the VST and Audio Unit catalogues, the built-in effects of the creators table, the effects' own
// answers, and the editor windows of the window maker the effect windows install. Install makes every
// slot made afterwards have one; each holds a reference on each plug-in manager that existed when it was
// made, for its whole life, and uses those managers.
//
// Windows: without a window maker installed no effect has a window. A built-in effect's window is made
// from its pane and titled with the effect's name (a failure to make it fails the load); a plug-in's is
// its editor's window when it has a custom editor, else the generic parameter window.
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "AudioEngine/CAudioEffectHost.h"
#include "Effects/Hosting/CAudioEffectCreators.h"

class CAudioEffect;
class CAUPlugInManager;
class CVSTPlugInManager;

class CEffectSlotHost : public CAudioEffectHost {
public:
  // The maker of the effect windows (the effect windows' part installs one).
  class WindowMaker {
  public:
    virtual ~WindowMaker() = default;
    // The built-in effect window holding the pane, bound to the effect; its code on failure.
    virtual SInt16 NewIntEffectWindow(const CAudioEffectCreators::Pane& inPane, CAudioEffect* inEffect,
                                      std::unique_ptr<CAudioEffectWindow>* outWindow) = 0;
    // The window of a plug-in: its editor's (inCustomEditor) or the generic parameter window.
    virtual std::unique_ptr<CAudioEffectWindow> NewPlugInWindow(SInt16 inFamily, CAudioEffect* inEffect,
                                                                Boolean inCustomEditor) = 0;
  };

  // Takes a reference on each plug-in manager that exists now.
  CEffectSlotHost();
  ~CEffectSlotHost() override;

  // Every slot made from now on has a host of this kind.
  static void Install();
  // The window maker (null: none).
  static void SetWindowMaker(std::shared_ptr<WindowMaker> inMaker);

  Boolean HasPlugInManager(SInt16 inFamily) override;
  UInt32 GetNumOfPlugIns(SInt16 inFamily, SInt16 inList) override;
  SInt16 GetPlugInName(SInt16 inFamily, SInt16 inList, UInt32 inPosition, StringPtr outName) override;
  Boolean GetVSTIndexByUniqueID(SInt16 inList, SInt32 inUniqueID, SInt32* outPosition) override;
  SInt16 GetVSTUniqueIDByIndex(SInt16 inList, UInt32 inPosition, SInt32* outUniqueID) override;
  Boolean GetAUIndexByUniqueID(SInt16 inList, const ComponentDescription& inDescription, SInt32* outPosition) override;
  SInt16 GetAUUniqueIDByIndex(SInt16 inList, UInt32 inPosition, ComponentDescription* outDescription) override;
  SInt16 NewIntEffect(SInt32 inIndex, UInt32 inSampleRate, CAudioIOProcessor** outEffect,
                      std::unique_ptr<CAudioEffectWindow>* outWindow) override;
  CAudioIOProcessor* NewPlugIn(SInt16 inFamily, SInt16 inList, UInt32 inPosition, float inSampleRate) override;
  std::unique_ptr<CAudioEffectWindow> NewPlugInWindow(SInt16 inFamily, CAudioIOProcessor* inEffect) override;
  void DisposeEffect(SInt16 inFamily, CAudioIOProcessor* inEffect) override;
  SInt16 GetEffectName(CAudioIOProcessor* inEffect, StringPtr outName) override;
  SInt32 GetNumOfPrograms(CAudioIOProcessor* inEffect) override;
  SInt32 GetCurrentProgram(CAudioIOProcessor* inEffect) override;
  SInt16 GetProgramName(CAudioIOProcessor* inEffect, SInt32 inIndex, StringPtr outName) override;
  SInt16 GetProgramName(CAudioIOProcessor* inEffect, StringPtr outName) override;
  SInt16 GetProgramNamesList(CAudioIOProcessor* inEffect, LArray* outList) override;
  SInt16 EditorClose(CAudioIOProcessor* inEffect) override;

private:
  static CAudioEffect* EffectOf(CAudioIOProcessor* inEffect);

  CVSTPlugInManager* mVSTManager = nullptr;
  CAUPlugInManager* mAUManager = nullptr;
};
