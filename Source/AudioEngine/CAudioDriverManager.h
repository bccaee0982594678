// The manager of one kind of audio driver: the list of the drivers of that kind (one FSSpec, the driver's
// file reference, each, counted from 1) and the one driver object, which the subclass makes and deletes. The router owns
// the managers (one reference each) and reaches the drivers through them.
#pragma once

#include <vector>

#include "Core/Objects/CReferenceable.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioDriver;

enum : SInt16 {
  kDialogStringList = 1002,       // OK, Cancel and the default driver name
  kDefaultDriverNameItem = 3
};

class CAudioDriverManager : public CReferenceable {
public:
  // No drivers listed, no driver, not selectable.
  CAudioDriverManager();
  ~CAudioDriverManager() override;

  // BuildDriversList with no folder, then selectable; a failure is thrown.
  virtual void Initialize();
  // The base lists nothing and answers 0.
  virtual SInt16 BuildDriversList(const FSSpec* inFolder);
  virtual UInt32 GetNumOfDrivers() const;
  // The name is first the default driver name (string list 1002, item 3); 2407 for an index above the
  // count; otherwise the entry's name. 0.
  virtual SInt16 GetDriverName(UInt32 inIndex, Str255 outName) const;
  // 2407 for an index above the count, 2397 when there is no such entry (index 0) or nowhere to put it;
  // else the 70 bytes and 0.
  virtual SInt16 GetDriverFSSpec(UInt32 inIndex, FSSpec* outSpec) const;
  // The index (from 1) of the first entry with that name or naming the same file; 0 when none does.
  virtual UInt32 GetDriverIndexByName(ConstStr255Param inName) const;
  virtual UInt32 GetDriverIndexByFSpec(const FSSpec* inSpec) const;
  // The driver's own; 1 without a driver.
  virtual SInt32 GetCurrentDriverIndex() const;
  virtual Boolean IsAudioDriverSelectable() const;
  // Driver commands 2801 (with the driver's FSSpec) and 2802; -10245 without a driver.
  virtual SInt16 DoOpenDriver(FSSpec* inSpec);
  virtual SInt16 DoCloseDriver();
  virtual CAudioDriver* GetAudioDriver() const;

protected:
  // The manager's own driver may not take or drop references to it; any other caller (null included) may.
  Boolean ValidateAddRefCaller(void* inCaller) override;
  Boolean ValidateReleaseCaller(void* inCaller) override;

  std::vector<FSSpec> mDriversList;
  CAudioDriver* mAudioDriver = nullptr;
  UInt8 mSelectable = 0;
};
