// One folder of a plug-in manager's tree, from which the plug-in menus are made: a name (the menu's
// title), the plug-ins filed directly in it in the order they were added, and its sub-folders in the order
// they were made (owned). Positions are 1-based.
#pragma once

#include <memory>
#include <vector>

#include "System/MacTypes.h"

class CPlugInFolder {
public:
  struct PlugInFolderItem {
    SInt32 index = 0;  // the plug-in's position in its manager's list - 1
    Str255 name = {};  // the menu text
  };

  explicit CPlugInFolder(ConstStr255Param inName);
  virtual ~CPlugInFolder();
  CPlugInFolder(const CPlugInFolder&) = delete;
  CPlugInFolder& operator=(const CPlugInFolder&) = delete;

  // Items plus sub-folders.
  virtual UInt32 GetNumOfItemsInFolder() const;
  virtual UInt32 GetNumOfPlugInsInThisFolder() const;
  virtual UInt32 GetNumOfFoldersInThisFolder() const;
  // False, the output untouched, outside the list.
  virtual Boolean GetPlugInItemAt(UInt32 inIndex, PlugInFolderItem* outItem) const;
  virtual Boolean GetFolderItemAt(UInt32 inIndex, CPlugInFolder** outFolder) const;
  // Appends a copy; its position.
  virtual UInt32 AddPlugInItem(const PlugInFolderItem* inItem);
  // A new empty sub-folder of that name appended (one of the same name may exist already).
  virtual CPlugInFolder* AddFolderItem(ConstStr255Param inName);
  // The whole subtree below this folder: the first direct sub-folder of exactly that name (same length,
  // same bytes), else each sub-folder in order asked the same, the first answer winning; never this
  // folder itself. Null when none has it.
  virtual CPlugInFolder* FetchFolderByName(ConstStr255Param inName) const;
  virtual SInt16 GetPlugInFolderName(StringPtr outName) const;

private:
  Str255 mName;
  std::vector<PlugInFolderItem> mItems;
  std::vector<std::unique_ptr<CPlugInFolder>> mFolders;
};
