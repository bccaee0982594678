// The catalogue of the Audio Units the Component Manager knows: effects ('aufx', then 'aumf') and
// instruments ('aumu') in two lists sorted by their registered names ("Vendor: Name"; equal names keep
// the order they were found in), a two-level folder tree of each (vendor, then unit) for the Audio Unit
// menus, lookups between list positions (1-based) and component descriptions (flags and mask not
// compared), and loaded CAUPlugIn instances. Main thread only.
//
// The trees are the manager's own small folders (CAUPlugInManager::Folder): the root "Root" holds one
// folder per vendor, each holding its units' items (text: the unit part of the name; index: the list
// position - 1).
//
// With the search setting off (SetMacOSXSearchAUFlag(false)) the scan leaves both lists empty and the
// trees as they were. A unit that cannot be opened is found out when an instance is made: the alert is
// shown (Load's, or the error's text, or string list 12011 item 6) and nil answered.
#pragma once

#include <memory>
#include <vector>

#include "PlugIns/AudioUnits/AUComponent.h"
#include "System/MacTypes.h"

class CAUPlugIn;

class CAUPlugInManager {
public:
  struct AUPlugInDescription {
    ComponentDescription description{};
    Str255 name = {};
    UInt8 isSynth = 0;
  };

  struct PlugInFolderItem {
    SInt32 index = 0;  // the list position - 1
    Str255 name = {};
  };

  // A folder of the trees: plug-in items in the order added, sub-folders in the order made.
  class Folder {
  public:
    explicit Folder(ConstStr255Param inName);
    SInt16 GetPlugInFolderName(StringPtr outName) const;
    UInt32 GetNumOfItemsInFolder() const { return UInt32(mItems.size() + mFolders.size()); }
    UInt32 GetNumOfPlugInsInThisFolder() const { return UInt32(mItems.size()); }
    UInt32 GetNumOfFoldersInThisFolder() const { return UInt32(mFolders.size()); }
    // 1-based; false (output untouched) outside the list.
    Boolean GetPlugInItemAt(UInt32 inIndex, PlugInFolderItem* outItem) const;
    Boolean GetFolderItemAt(UInt32 inIndex, Folder** outFolder) const;
    UInt32 AddPlugInItem(const PlugInFolderItem& inItem);
    Folder* AddFolderItem(ConstStr255Param inName);
    // The first direct sub-folder of exactly that name (the trees have two levels), or null.
    Folder* FetchFolderByName(ConstStr255Param inName) const;

  private:
    Str255 mName;
    std::vector<PlugInFolderItem> mItems;
    std::vector<std::unique_ptr<Folder>> mFolders;
  };

  CAUPlugInManager();
  virtual ~CAUPlugInManager();

  // Disposes an existing manager and makes a new one (not yet initialised). A failure shows the error
  // alert with "CAUPlugInManager::CreateAUPlugInManagerStaticInstance FAILED!!" and answers the code.
  static SInt16 CreateAUPlugInManagerStaticInstance();
  static CAUPlugInManager* GetAUPlugInManager();
  static void DisposeAUPlugInManagerStaticInstance();
  static Boolean GetMacOSXSearchAUFlag();
  static void SetMacOSXSearchAUFlag(Boolean inSearch);
  // "Vendor: Name" split at the first colon (one space after it skipped): vendor "Unknown" when nothing
  // comes before the colon or there is none, unit "Untitled" when nothing comes after it or there is none.
  static SInt16 GetVendorAndPluginNames(ConstStr255Param inFullName, StringPtr outVendor, StringPtr outUnit);

  // Ready, then the scan.
  virtual SInt16 Initialize();
  virtual SInt16 BuildPlugInList();
  virtual UInt32 GetNumOfSynths();
  virtual UInt32 GetNumOfEffects();
  // The full registered name; the placeholder (string list 1002 item 3) for index 0 (0) or beyond (2407).
  virtual SInt16 GetSynthName(UInt32 inIndex, StringPtr outName);
  virtual SInt16 GetEffectName(UInt32 inIndex, StringPtr outName);
  Folder* GetEffxPluginFolder() const { return mEffectRoot.get(); }
  Folder* GetInstPluginFolder() const { return mInstrumentRoot.get(); }
  virtual SInt16 BuildEffxPlugInFolder();
  virtual SInt16 BuildInstPlugInFolder();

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
  SInt16 BuildFolder(const std::vector<AUPlugInDescription>& inList, Folder* inRoot);
  static void AddSortingByName(std::vector<AUPlugInDescription>& ioList, const AUPlugInDescription& inDescription);

  std::unique_ptr<Folder> mEffectRoot;
  std::unique_ptr<Folder> mInstrumentRoot;
  void* mFrameworkBundle = nullptr;
  UInt8 mReady = 0;
  std::vector<AUPlugInDescription> mEffects;
  std::vector<AUPlugInDescription> mSynths;
};
