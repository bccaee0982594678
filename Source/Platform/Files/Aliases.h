// Aliases are symbolic links here. Resolving follows one link, or the whole chain (at most 32 links);
// a loop or a link to nothing gives fnfErr. An object that is not a link stays as it is (wasAliased
// false). Alias files copied from a Mac are plain files.
#pragma once

#include "Files/Files.h"

OSErr FSResolveAliasFile(FSRef* theRef, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased);
OSErr ResolveAliasFile(FSSpec* theSpec, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased);
