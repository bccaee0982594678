#include "PlayList/GUI/CXPlayListDragItems.h"

#include "Application/Drags/CDragTokens.h"
#include "CoreFoundation/CFString.h"
#include "Core/Errors/CAppError.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Toolbox/Dialogs.h"

namespace {
enum : SInt32 { kAppCmdImportAudioFile = 12220 };
}

bool CXPLDragHasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor) {
  FlavorFlags flags = 0;
  return GetFlavorFlags(inDrag, inItem, inFlavor, &flags) == noErr;
}

CAudioFilePlayer* CXPLDraggedPlayer(DragRef inDrag, DragItemRef inItem) {
  const CDragTokens::Entry* entry = CDragTokens::Find(inDrag, inItem, kPlayerRegionDragFlavor);
  return entry != nullptr ? static_cast<CAudioFilePlayer*>(entry->object) : nullptr;
}

SInt32 CXPLAskToImportFile(FSRef& inFile) {
  const SInt16 answer = DoWarningConfirmByID(
      CFSTR("AudioFileFactory"),
      CFSTR("This audio file needs to be converted to a standard audio file to work with it. Do you wish to proceed?"),
      0, nullptr, kStandardButtonCFText, kStandardButtonCFText, nullptr);
  if (answer == kAlertStdAlertOKButton) return tph::ProcessCommandByApp(kAppCmdImportAudioFile, &inFile);
  return userCanceledErr;
}
