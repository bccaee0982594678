// The catalogue of the Audio Units the Component Manager knows: effects ('aufx', then 'aumf') and
// instruments ('aumu') in two lists sorted by their registered names ("Vendor: Name"; equal names keep
// the order they were found in), a two-level folder tree of each (vendor, then unit) for the Audio Unit
// menus, lookups between list positions (1-based) and component descriptions (flags and mask not
// compared), and loaded CAUPlugIn instances. Main thread only.
//
// The trees are plug-in folders (CPlugInFolder): the root "Root" holds one folder per vendor, each
// holding its units' items (text: the unit part of the name; index: the list position - 1).
//
// With the search setting off (SetMacOSXSearchAUFlag(false)) the scan leaves both lists empty and the
// trees as they were. A unit that cannot be opened is found out when an instance is made: the alert is
// shown (Load's, or the error's text, or string list 12011 item 6) and nil answered.
#pragma once

#include <memory>
#include <vector>

#include "Effects/Hosting/CPlugInManager.h"
#include "PlugIns/AudioUnits/AUComponent.h"
#include "System/MacTypes.h"

class CAUPlugIn;

class CAUPlugInManager : public CPlugInManager {
public:
  struct AUPlugInDescription {
    ComponentDescription description{};
    Str255 name = {};
    UInt8 isSynth = 0;
  };

  CAUPlugInManager();
  ~CAUPlugInManager() override;

  // Disposes an existing manager and makes a new one (not yet initialised). A failure shows the error
  // alert with "CAUPlugInManager::CreateAUPlugInManagerStaticInstance FAILED!!" and answers the code.
  static SInt16 CreateAUPlugInManagerStaticInstance();
  static CAUPlugInManager* GetAUPlugInManager();
  // Gives up the static instance's reference: the manager goes with the last holder (a slot holds one).
  static void DisposeAUPlugInManagerStaticInstance();
  static Boolean GetMacOSXSearchAUFlag();
  static void SetMacOSXSearchAUFlag(Boolean inSearch);
  // "Vendor: Name" split at the first colon (one space after it skipped): vendor "Unknown" when nothing
  // comes before the colon or there is none, unit "Untitled" when nothing comes after it or there is none.
  static SInt16 GetVendorAndPluginNames(ConstStr255Param inFullName, StringPtr outVendor, StringPtr outUnit);

  // Ready, then the scan.
  SInt16 Initialize() override;
  SInt16 BuildPlugInList() override;
  UInt32 GetNumOfSynths() override;
  UInt32 GetNumOfEffects() override;
  // The full registered name; the placeholder (string list 1002 item 3) for index 0 (0) or beyond (2407).
  SInt16 GetSynthName(UInt32 inIndex, StringPtr outName) override;
  SInt16 GetEffectName(UInt32 inIndex, StringPtr outName) override;
  SInt16 BuildEffxPlugInFolder() override;
  SInt16 BuildInstPlugInFolder() override;

  // inKind 0: the effects list, any other value: the instruments list.
  virtual SInt16 GetPlugInUniqueIDByIndex(SInt16 inKind, UInt32 inIndex, ComponentDescription* outDescription);
  virtual Boolean GetPlugInIndexByUniqueID(SInt16 inKind, const ComponentDescription* inDescription, SInt32* outIndex);
  // A loaded instance registered with the time poller (the caller owns its reference), or nil.
  virtual CAUPlugIn* CreateAUPlugInInstance(SInt16 inKind, UInt32 inIndex, float inSampleRate);
  virtual SInt16 DisposeAUPlugInInstance(CAUPlugIn** ioInstance);
  virtual SInt16 AddEffectSortingByName(const AUPlugInDescription& inDescription);
  virtual SInt16 AddSynthSortingByName(const AUPlugInDescription& inDescription);
  // Hooks for a framework loaded as a bundle; there is none ("nilP").
  virtual SInt16 ResolveAudioUnitFuncPtr();
  virtual SInt16 ResolveAudioUnitDataPtr();

  const std::vector<AUPlugInDescription>& Effects() const { return mEffects; }
  const std::vector<AUPlugInDescription>& Synths() const { return mSynths; }

private:
  SInt16 BuildFolder(const std::vector<AUPlugInDescription>& inList, CPlugInFolder* inRoot);
  static void AddSortingByName(std::vector<AUPlugInDescription>& ioList, const AUPlugInDescription& inDescription);

  void* mFrameworkBundle = nullptr;
  UInt8 mReady = 0;
  std::vector<AUPlugInDescription> mEffects;
  std::vector<AUPlugInDescription> mSynths;
};
