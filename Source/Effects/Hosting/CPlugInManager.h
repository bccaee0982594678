// The face both plug-in managers (VST 2 and Audio Units) show: a catalogue of effects and instruments that
// can be counted, named and built into menus, with a folder tree of each (owned; null until the manager
// builds them). What the base does not implement answers 2394.
#pragma once

#include <memory>

#include "Core/Objects/CReferenceable.h"
#include "Effects/Hosting/CPlugInFolder.h"

class CPlugInManager : public CReferenceable {
public:
  CPlugInManager();
  // Both trees go.
  ~CPlugInManager() override;

  // BuildPlugInList's answer.
  virtual SInt16 Initialize();
  virtual SInt16 BuildPlugInList();
  virtual UInt32 GetNumOfSynths();
  virtual UInt32 GetNumOfEffects();
  virtual SInt16 GetSynthName(UInt32 inIndex, StringPtr outName);
  virtual SInt16 GetEffectName(UInt32 inIndex, StringPtr outName);
  virtual CPlugInFolder* GetEffxPluginFolder();
  virtual CPlugInFolder* GetInstPluginFolder();
  virtual SInt16 BuildEffxPlugInFolder();
  virtual SInt16 BuildInstPlugInFolder();

protected:
  // Both trees emptied: two new roots named "Root".
  void MakeRoots();

  std::unique_ptr<CPlugInFolder> mEffectRoot;
  std::unique_ptr<CPlugInFolder> mInstrumentRoot;
};
