/*
 * Lists the installed Audio Units, sorts them into effects and instruments, and creates instances
 * on request. Initialize sets the ready mark and runs BuildPlugInList, which fills mEffects and
 * mSynths through the sorting adders and then builds a vendor folder tree from each finished list.
 * Lookups and CreateAUPlugInInstance take list positions from 1, with 0 standing for no unit, so
 * they subtract 1 to reach the vectors. A new scan can move positions, so a choice that must last
 * is kept as a ComponentDescription and turned back with GetPlugInIndexByUniqueID.
 */
#include "Effects/Hosting/CAUPlugInManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Utilities/CMacOSUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "System/MacMemory.h"
#include "System/TextUtils.h"

namespace {

constexpr SInt32 kDialogsList = 1002;
constexpr SInt32 kPlaceholderItem = 3;
constexpr SInt32 kEffectMessagesList = 12011;
constexpr SInt32 kUnitNotOpenedItem = 6;

// Holds one reference to the manager, or null before creation and after disposal, so callers of
// GetAUPlugInManager have to allow for null.
CAUPlugInManager* sManager = nullptr;
// Kept outside the instance, so it can be set before a manager exists and outlives a replaced one;
// a change takes effect at the next BuildPlugInList.
Boolean sSearchAudioUnits = true;

void SetPascal(StringPtr outText, const char* inText) { CStrUtilities::C2PStrCpy(inText, outText, 255); }

void CopyPascal(StringPtr outText, ConstStr255Param inText) { CStrUtilities::Pstrcpy(inText, outText); }

void SetPlaceholder(StringPtr outName) {
  SetPascal(outName, "System Audio");
  CResourceUtilities::GetStringByID(kDialogsList, kPlaceholderItem, outName);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The single instance and the setting

CAUPlugInManager::CAUPlugInManager() = default;
CAUPlugInManager::~CAUPlugInManager() = default;

SInt16 CAUPlugInManager::CreateAUPlugInManagerStaticInstance() {
  // The old manager's reference is given up first, so if the allocation then fails, sManager stays
  // null.
  DisposeAUPlugInManagerStaticInstance();
  sManager = new (std::nothrow) CAUPlugInManager;
  if (sManager == nullptr) {
    Str255 message;
    SetPascal(message, "CAUPlugInManager::CreateAUPlugInManagerStaticInstance FAILED!!");
    DoError(message, memFullErr, false);
    return memFullErr;
  }
  return 0;
}

CAUPlugInManager* CAUPlugInManager::GetAUPlugInManager() { return sManager; }

void CAUPlugInManager::DisposeAUPlugInManagerStaticInstance() {
  // The static instance's reference: the manager goes with its last holder (the effect slots hold one).
  CAUPlugInManager* manager = sManager;
  // Cleared before Release, so code that runs while the manager is being destroyed gets null from
  // GetAUPlugInManager, not a dying object.
  sManager = nullptr;
  if (manager != nullptr) manager->Release(nullptr);
}

Boolean CAUPlugInManager::GetMacOSXSearchAUFlag() { return sSearchAudioUnits; }
void CAUPlugInManager::SetMacOSXSearchAUFlag(Boolean inSearch) { sSearchAudioUnits = inSearch; }

// Both outputs get their defaults first, so the early returns leave valid strings; for the same
// reason neither output may share memory with inFullName. For "Foo: Bar" the length is 8 and the
// colon is at offset 3, so the vendor gets 3 characters, the unit starts at offset 5 past the
// space, and 8 - 5 = 3 characters are copied. For "Foo:" the start equals the length, 4, and the
// unit keeps its default.
SInt16 CAUPlugInManager::GetVendorAndPluginNames(ConstStr255Param inFullName, StringPtr outVendor, StringPtr outUnit) {
  SetPascal(outVendor, "Unknown");
  SetPascal(outUnit, "Untitled");
  if (inFullName == nullptr) return 0;
  const UInt8 length = inFullName[0];
  const UInt8* text = inFullName + 1;
  const UInt8* colon = static_cast<const UInt8*>(std::memchr(text, ':', length));
  if (colon == nullptr) return 0;
  const size_t before = size_t(colon - text);
  if (before > 0) {
    outVendor[0] = static_cast<UInt8>(before);
    std::memcpy(outVendor + 1, text, before);
  }
  size_t at = before + 1;
  if (at < length && text[at] == ' ') ++at;
  if (at < length) {
    outUnit[0] = static_cast<UInt8>(length - at);
    std::memcpy(outUnit + 1, text + at, length - at);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The scan

SInt16 CAUPlugInManager::Initialize() {
  if (!CMacOSUtilities::RunningOnCarbonX()) {
    DoErrorDebug("CAUPlugInManager::Initialize: the system is too old", kResultSystemTooOld);
    return kResultSystemTooOld;
  }
  if (mFrameworkBundle == nullptr) mReady = 1;
  const SInt16 result = BuildPlugInList();
  if (result != 0) DoErrorDebug("CAUPlugInManager::Initialize FAILED", result);
  return result;
}

SInt16 CAUPlugInManager::BuildPlugInList() {
  mEffects.clear();
  mSynths.clear();
  if (!sSearchAudioUnits) return 0;
  if (mReady == 0) return static_cast<SInt16>(err_AssertFailed);
  MakeRoots();
  static constexpr OSType kTypes[] = {kAudioUnitType_Effect, kAudioUnitType_MusicEffect, kAudioUnitType_MusicDevice};
  Handle name = NewHandle(0);
  if (name == nullptr) return memFullErr;
  for (const OSType type : kTypes) {
    // Zero subtype, manufacturer, flags and mask act as wildcards, so the search is by type alone;
    // passing the previous component back in continues after it.
    const ComponentDescription looking{type, 0, 0, 0, 0};
    for (Component c = FindNextComponent(nullptr, &looking); c != nullptr; c = FindNextComponent(c, &looking)) {
      AUPlugInDescription entry;
      // The handle is shared by the whole scan; emptying it keeps the last unit's name from
      // passing to one that supplies none.
      SetHandleSize(name, 0);
      if (GetComponentInfo(c, &entry.description, name, nullptr, nullptr) != noErr) continue;
      if (GetHandleSize(name) > 0 && UInt8((*name)[0]) > 0)
        std::memcpy(entry.name, *name, size_t(UInt8((*name)[0])) + 1);
      else
        SetPascal(entry.name, "Unknown AudioUnit Plug-In");
      entry.isSynth = type == kAudioUnitType_MusicDevice ? 1 : 0;
      if (entry.isSynth)
        AddSynthSortingByName(entry);
      else
        AddEffectSortingByName(entry);
    }
  }
  DisposeHandle(name);
  // The folders come after the scan because their items store list positions, which a later sorted
  // insert would shift.
  if (const SInt16 result = BuildEffxPlugInFolder(); result != 0) return result;
  return BuildInstPlugInFolder();
}

void CAUPlugInManager::AddSortingByName(std::vector<AUPlugInDescription>& ioList, const AUPlugInDescription& inDescription) {
  // Finds the first entry that sorts strictly after the new one: adding "Beta" to Alpha, Delta
  // lands before Delta, and an equal name goes behind those already there. With no later entry,
  // find_if gives end() and the insert appends.
  const auto after = std::find_if(ioList.begin(), ioList.end(), [&](const AUPlugInDescription& e) {
    return CompareText(e.name + 1, inDescription.name + 1, e.name[0], inDescription.name[0], nullptr) > 0;
  });
  ioList.insert(after, inDescription);
}

SInt16 CAUPlugInManager::AddEffectSortingByName(const AUPlugInDescription& inDescription) {
  AddSortingByName(mEffects, inDescription);
  return 0;
}

SInt16 CAUPlugInManager::AddSynthSortingByName(const AUPlugInDescription& inDescription) {
  AddSortingByName(mSynths, inDescription);
  return 0;
}

SInt16 CAUPlugInManager::BuildFolder(const std::vector<AUPlugInDescription>& inList, CPlugInFolder* inRoot) {
  if (inRoot == nullptr) return static_cast<SInt16>(err_NilPointer);
  for (size_t i = 0; i < inList.size(); ++i) {
    Str255 vendor;
    CPlugInFolder::PlugInFolderItem item;
    GetVendorAndPluginNames(inList[i].name, vendor, item.name);
    item.index = static_cast<SInt32>(i);
    // The vendor's folder is made at its first unit and reused for the rest; names without a colon
    // gather under the default vendor.
    CPlugInFolder* folder = inRoot->FetchFolderByName(vendor);
    if (folder == nullptr) folder = inRoot->AddFolderItem(vendor);
    folder->AddPlugInItem(&item);
  }
  return 0;
}

SInt16 CAUPlugInManager::BuildEffxPlugInFolder() { return BuildFolder(mEffects, mEffectRoot.get()); }
SInt16 CAUPlugInManager::BuildInstPlugInFolder() { return BuildFolder(mSynths, mInstrumentRoot.get()); }

// ---------------------------------------------------------------------------------------------------
// Lookups and instances

UInt32 CAUPlugInManager::GetNumOfSynths() { return UInt32(mSynths.size()); }
UInt32 CAUPlugInManager::GetNumOfEffects() { return UInt32(mEffects.size()); }

SInt16 CAUPlugInManager::GetEffectName(UInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  SetPlaceholder(outName);
  // With 3 effects, 0 to 3 are accepted and 4 is refused; both 0 and a refused index leave the
  // placeholder in outName.
  if (inIndex > mEffects.size()) return kResultIndexOutOfRange;
  if (inIndex > 0) CopyPascal(outName, mEffects[inIndex - 1].name);
  return 0;
}

SInt16 CAUPlugInManager::GetSynthName(UInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  SetPlaceholder(outName);
  if (inIndex > mSynths.size()) return kResultIndexOutOfRange;
  if (inIndex > 0) CopyPascal(outName, mSynths[inIndex - 1].name);
  return 0;
}

SInt16 CAUPlugInManager::GetPlugInUniqueIDByIndex(SInt16 inKind, UInt32 inIndex, ComponentDescription* outDescription) {
  const auto& list = inKind == 0 ? mEffects : mSynths;
  if (inIndex > list.size()) return kResultIndexOutOfRange;
  // Index 0 succeeds without writing outDescription, so the caller has to give it a value
  // beforehand.
  if (inIndex == 0 || outDescription == nullptr) return 0;
  *outDescription = list[inIndex - 1].description;
  return 0;
}

Boolean CAUPlugInManager::GetPlugInIndexByUniqueID(SInt16 inKind, const ComponentDescription* inDescription,
                                                   SInt32* outIndex) {
  if (outIndex == nullptr || inDescription == nullptr) return false;
  *outIndex = 0;
  const auto& list = inKind == 0 ? mEffects : mSynths;
  for (size_t i = 0; i < list.size(); ++i) {
    const ComponentDescription& d = list[i].description;
    if (d.componentType == inDescription->componentType && d.componentSubType == inDescription->componentSubType &&
        d.componentManufacturer == inDescription->componentManufacturer) {
      *outIndex = static_cast<SInt32>(i + 1);
      return true;
    }
  }
  return false;
}

CAUPlugIn* CAUPlugInManager::CreateAUPlugInInstance(SInt16 inKind, UInt32 inIndex, float inSampleRate) {
  const auto& list = inKind == 0 ? mEffects : mSynths;
  if (inIndex == 0 || inIndex > list.size()) return nullptr;
  const AUPlugInDescription entry = list[inIndex - 1];
  CAUPlugIn* instance = new (std::nothrow) CAUPlugIn;
  SInt16 result = instance != nullptr ? SInt16(0) : SInt16(memFullErr);
  if (result == 0)
    result = instance->Load(&entry.description, inSampleRate, entry.isSynth ? kEffectTypeInstrument : kEffectTypeEffect);
  if (result != 0) {
    if (instance != nullptr) instance->Release(this);
    // Load has shown its own alert (2415); any other failure is shown here
    if (result != kResultErrorShown && !DoErrorByCode(result, false))
      DoErrorByID(kEffectMessagesList, kUnitNotOpenedItem, result, false);
    return nullptr;
  }
  // Registered only once Load has succeeded, so the failure path above can release the instance
  // without removing it from the poller.
  CTimePoller::AddReceiverToTimePoller(instance);
  return instance;
}

SInt16 CAUPlugInManager::DisposeAUPlugInInstance(CAUPlugIn** ioInstance) {
  if (ioInstance == nullptr || *ioInstance == nullptr) return 0;
  CAUPlugIn* instance = *ioInstance;
  *ioInstance = nullptr;
  // Polling stops before the reference is dropped, or the poller could call a destroyed instance.
  // The caller's pointer is already null, so a repeated call returns 0 and does nothing.
  CTimePoller::RemoveReceiverToTimePoller(instance);
  return instance->Release(this) ? SInt16(0) : SInt16(kResultRefused);
}

SInt16 CAUPlugInManager::ResolveAudioUnitFuncPtr() {
  return mFrameworkBundle == nullptr ? static_cast<SInt16>(err_NilPointer) : SInt16(0);
}

SInt16 CAUPlugInManager::ResolveAudioUnitDataPtr() {
  return mFrameworkBundle == nullptr ? static_cast<SInt16>(err_NilPointer) : SInt16(0);
}
