// Where the VST 2 plug-ins of Linux are installed, and which files there are plug-ins.
//   user folders    ~/.vst, then ~/.lxvst
//   local folders   /usr/local/lib/vst, /usr/lib/vst, the folders of $VST_PATH (colon-separated) in order,
//                   then /usr/local/lib/lxvst, /usr/lib/lxvst and the folders of $LXVST_PATH
// Only folders that exist are answered, each once (by device and inode). Nothing is loaded to tell a
// plug-in: a candidate is a regular file (a link to one is followed) whose name ends in ".so", exactly in
// that case, and whose first bytes are an ELF shared object of this host's class and machine.
#pragma once

#include <vector>

#include "Files/Files.h"

enum class VSTFolderDomain { User, Local };

// fnfErr (and an empty list) when none of the domain's folders exists; paramErr for a null list.
OSErr VSTGetPlugInFolders(VSTFolderDomain inDomain, std::vector<FSRef>* outFolders);
bool VSTIsPlugInCandidate(const FSRef* inItem);
