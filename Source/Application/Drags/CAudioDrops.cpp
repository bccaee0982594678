/*
 * Decides whether a dragged item is audio, and offers to convert a file that can be imported but
 * not read directly. IsAudioDropItem tries the region token, the selection token, the document
 * token and then a dropped file, and stops at the first that fits. The token lookups take the
 * object from this process's registry, not from the drag's bytes. AskToConvertDroppedFile is a
 * separate step for a caller that has accepted such a file.
 */
#include "Application/Drags/CAudioDrops.h"

#include "Application/Drags/CDocumentDragTask.h"
#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "GUI/Toolkit/Drag/CXDroppedFile.h"
#include "Core/Errors/CAppError.h"
#include "Toolbox/Dialogs.h"

namespace tph::drops {

namespace {

constexpr FlavorType kPlayerRegionDragFlavor = 'RgeD';
constexpr UInt16 kAudioFileEditorDocType = 1;
enum : SInt32 { kAppCmdImportAudioFile = 12220 };

}  // namespace

bool HasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor) {
  FlavorFlags flags = 0;
  return GetFlavorFlags(inDrag, inItem, inFlavor, &flags) == noErr;
}

CAudioFilePlayer* DraggedRegionPlayer(DragRef inDrag, DragItemRef inItem) {
  const CDragTokens::Entry* entry = CDragTokens::Find(inDrag, inItem, kPlayerRegionDragFlavor);
  // The registry keeps a void pointer, so this cast holds as long as whoever registers under
  // 'RgeD' passes a CAudioFilePlayer pointer.
  return entry != nullptr ? static_cast<CAudioFilePlayer*>(entry->object) : nullptr;
}

bool IsAudioDropItem(DragRef inDrag, DragItemRef inItem) {
  if (DraggedRegionPlayer(inDrag, inItem) != nullptr) return true;
  if (CSelectionDragTask::GetDraggedSample(inDrag, inItem) != nullptr) return true;
  // A document drag without an editor document does not end the search: the item can still pass as
  // a file below.
  if (HasFlavor(inDrag, inItem, kDocumentsDragFlavor)) {
    CAudioGeneratorDocArray documents;
    if (CDocumentDragTask::GetDraggedDocuments(inDrag, inItem, documents) &&
        documents.IsThereAudioGeneratorDocByType(kAudioFileEditorDocType))
      return true;
  }
  FSRef file{};
  if (CXGetDroppedFile(inDrag, inItem, &file)) {
    return CAudioFileFactory::IsAudioFileFormatSupported(&file) ||
           CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file);
  }
  return false;
}

SInt32 AskToConvertDroppedFile(FSRef& inFile) {
  const SInt16 answer = DoWarningConfirmByID(
      CFSTR("AudioFileFactory"),
      CFSTR("This audio file needs to be converted to a standard audio file to work with it. Do you wish to proceed?"), 0,
      nullptr, kStandardButtonCFText, kStandardButtonCFText, nullptr);
  if (answer == kAlertStdAlertOKButton) return tph::ProcessCommandByApp(kAppCmdImportAudioFile, &inFile);
  return userCanceledErr;
}

}  // namespace tph::drops
