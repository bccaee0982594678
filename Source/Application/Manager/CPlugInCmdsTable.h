// The plug-in command table: maps a command of the plug-in menus (an Audio Unit effect 6000 + i, an Audio
// Unit instrument 7000 + i) back to the plug-in it stands for. The menu builder stores the same number in
// both fields, so the ID answered for a command is the command itself; an effect slot hands that number
// to its plug-in loading. The single table is gPlugInCmdsTable, emptied when the menu bar's plug-in menus
// are rebuilt.
//
// AddItem keeps every copy it is given, so a command may be in the table more than once; lookups and
// removals take the first. Positions count from 1. Main thread only.
#pragma once

#include <vector>

#include "System/MacTypes.h"

class CPlugInCmdsTable {
public:
  struct PlugInCmdsTableItem {
    SInt32 mMenuCommand = 0;
    SInt32 mPlugInID = 0;
  };

  CPlugInCmdsTable() = default;
  virtual ~CPlugInCmdsTable() = default;

  // Appends a copy.
  virtual void AddItem(const PlugInCmdsTableItem& inItem);
  virtual void ClearTable();
  // The first item of the command: its plug-in ID in outID and, when asked, its position in outIndex;
  // true. False when none has it (the outputs untouched) and at once for a null outID.
  virtual Boolean FetchPlugInIDByCmd(SInt32 inCommand, SInt32* outID, SInt32* outIndex) const;
  // Removes the first item of the command; whether there was one.
  virtual Boolean RemoveCmd(SInt32 inCommand);

  UInt32 GetCount() const { return static_cast<UInt32>(mItems.size()); }

private:
  std::vector<PlugInCmdsTableItem> mItems;
};

extern CPlugInCmdsTable gPlugInCmdsTable;
