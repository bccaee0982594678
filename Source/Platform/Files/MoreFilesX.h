// Folder iteration and Finder type changes in the manner of the MoreFilesX utilities.
#pragma once

#include "Files/Files.h"

// Sets the Finder type and creator of a file; 0 keeps the current one. Folders give notAFileErr.
OSErr FSChangeCreatorType(const FSRef* ref, OSType fileCreator, OSType fileType);

// Called for each object of the walk: containerChanged (always false here), the level (1 for the
// container's own items), the catalog information asked for, the object's FSRef, its FSSpec and name
// when asked for, and the caller's data. Answering true ends the walk.
typedef Boolean (*IterateContainerFilterProcPtr)(Boolean containerChanged, ItemCount currentLevel,
                                                  const FSCatalogInfo* catalogInfo, const FSRef* ref,
                                                  const FSSpec* spec, const HFSUniStr255* name, void* yourDataPtr);

// Depth first, each folder before its items, in directory order; maxLevels 0 walks every level.
// Sidecars are not shown; linked folders are shown as items and not entered; a folder that cannot be
// read is shown and skipped. noErr when the walk ends or is stopped; dirNFErr when the container is
// not a folder.
OSErr FSIterateContainer(const FSRef* container, ItemCount maxLevels, FSCatalogInfoBitmap whichInfo,
                         Boolean wantFSSpec, Boolean wantName, IterateContainerFilterProcPtr iterateFilter,
                         void* yourDataPtr);
