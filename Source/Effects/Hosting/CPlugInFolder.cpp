/*
 * Builds and searches a tree of named folders in which each folder owns its sub-folders, so
 * destroying the root destroys the whole tree. Plug-in items are copied in and out, while folders
 * are lent as raw pointers that last as long as the tree.
 */
#include "Effects/Hosting/CPlugInFolder.h"

#include <cstring>

namespace {

// Copies the length byte and the characters it counts, so "Root" takes five bytes; the rest of the
// output keeps its old content.
void CopyPascal(StringPtr outText, ConstStr255Param inText) {
  if (inText == nullptr) {
    outText[0] = 0;
    return;
  }
  std::memcpy(outText, inText, size_t(inText[0]) + 1);
}

}  // namespace

CPlugInFolder::CPlugInFolder(ConstStr255Param inName) { CopyPascal(mName, inName); }

CPlugInFolder::~CPlugInFolder() = default;

UInt32 CPlugInFolder::GetNumOfItemsInFolder() const { return UInt32(mItems.size() + mFolders.size()); }
UInt32 CPlugInFolder::GetNumOfPlugInsInThisFolder() const { return UInt32(mItems.size()); }
UInt32 CPlugInFolder::GetNumOfFoldersInThisFolder() const { return UInt32(mFolders.size()); }

Boolean CPlugInFolder::GetPlugInItemAt(UInt32 inIndex, PlugInFolderItem* outItem) const {
  // Position 0 is rejected and position 1 reads element 0; with three items, 3 is the last valid
  // position.
  if (inIndex < 1 || inIndex > mItems.size() || outItem == nullptr) return false;
  *outItem = mItems[inIndex - 1];
  return true;
}

Boolean CPlugInFolder::GetFolderItemAt(UInt32 inIndex, CPlugInFolder** outFolder) const {
  if (inIndex < 1 || inIndex > mFolders.size() || outFolder == nullptr) return false;
  *outFolder = mFolders[inIndex - 1].get();
  return true;
}

UInt32 CPlugInFolder::AddPlugInItem(const PlugInFolderItem* inItem) {
  if (inItem == nullptr) return 0;
  mItems.push_back(*inItem);
  return UInt32(mItems.size());
}

CPlugInFolder* CPlugInFolder::AddFolderItem(ConstStr255Param inName) {
  mFolders.push_back(std::make_unique<CPlugInFolder>(inName));
  // The pointer survives later additions, since a growing vector moves the unique_ptrs and not the
  // folders.
  return mFolders.back().get();
}

CPlugInFolder* CPlugInFolder::FetchFolderByName(ConstStr255Param inName) const {
  if (inName == nullptr) return nullptr;
  for (const auto& folder : mFolders)
    if (std::memcmp(folder->mName, inName, size_t(inName[0]) + 1) == 0) return folder.get();
  for (const auto& folder : mFolders)
    if (CPlugInFolder* found = folder->FetchFolderByName(inName)) return found;
  return nullptr;
}

SInt16 CPlugInFolder::GetPlugInFolderName(StringPtr outName) const {
  if (outName != nullptr) CopyPascal(outName, mName);
  return 0;
}
