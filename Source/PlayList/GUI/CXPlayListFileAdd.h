// The request that adds a whole audio file to the PlayList through the application (command 1713), kept
// apart from the PlayList's own request records: the editor's transfer records share a name with one of
// them.
#pragma once

#include "Files/Files.h"
#include "System/MacTypes.h"

enum : SInt32 { kAppCmdAddFileToPlayList = 1713 };

// The whole file at the position (-4: the PlayList's insertion position), the default pause; the
// application's answer.
SInt32 CXPlayListSendFileAdd(const FSRef& inFile, SInt32 inPosition);
