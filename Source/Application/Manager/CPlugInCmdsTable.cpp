/*
 * Items sit in one vector in the order they were added, and both lookup and removal scan it from
 * the front, so insertion order decides which duplicate answers.
 */
#include "Application/Manager/CPlugInCmdsTable.h"

#include <algorithm>

CPlugInCmdsTable gPlugInCmdsTable;

void CPlugInCmdsTable::AddItem(const PlugInCmdsTableItem& inItem) { mItems.push_back(inItem); }

void CPlugInCmdsTable::ClearTable() { mItems.clear(); }

Boolean CPlugInCmdsTable::FetchPlugInIDByCmd(SInt32 inCommand, SInt32* outID, SInt32* outIndex) const {
  if (outID == nullptr) return false;
  const auto found = std::find_if(mItems.begin(), mItems.end(),
                                  [inCommand](const PlugInCmdsTableItem& inItem) { return inItem.mMenuCommand == inCommand; });
  if (found == mItems.end()) return false;
  *outID = found->mPlugInID;
  // The iterator distance counts from 0, so a match in the first slot gives 0 + 1 = 1.
  if (outIndex != nullptr) *outIndex = static_cast<SInt32>(found - mItems.begin()) + 1;
  return true;
}

Boolean CPlugInCmdsTable::RemoveCmd(SInt32 inCommand) {
  const auto found = std::find_if(mItems.begin(), mItems.end(),
                                  [inCommand](const PlugInCmdsTableItem& inItem) { return inItem.mMenuCommand == inCommand; });
  if (found == mItems.end()) return false;
  // Later items move down one place, so positions fetched for them earlier are now one too high; a
  // second item with the same command becomes the one found.
  mItems.erase(found);
  return true;
}
