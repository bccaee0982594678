/*
 * Puts the selected documents on a drag as a token with their unique IDs, and turns that token
 * back into open documents at the drop. AddFlavors takes the IDs as they are when the drag is set
 * up. GetDraggedDocuments matches them against the open documents and does not follow the
 * registered array pointer, so a document closed meanwhile drops out.
 */
#include "Application/Drags/CDocumentDragTask.h"

#include <algorithm>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"

namespace {

constexpr DragItemRef kItem = 1;
constexpr SInt16 kEditorDocumentType = 1;
constexpr OSType kPromisedDocumentFileType = 'AIFF';

}  // namespace

CDocumentDragTask::CDocumentDragTask(const EventRecord& inEvent, Rect inRect, CAudioGeneratorDocArray* inDocuments)
    : CDragTask(inEvent, nullptr), mDocuments(inDocuments) {
  mDragRect = inRect;
}

CDocumentDragTask::~CDocumentDragTask() { CDragTokens::Revoke(mToken); }

void CDocumentDragTask::AddFlavors(DragRef inDrag) {
  // Without this a second call would leave the earlier token registered, with nothing left to
  // revoke it.
  CDragTokens::Revoke(mToken);
  if (mDocuments == nullptr) {
    mToken = CDragTokens::NullToken();
  } else {
    std::vector<UInt32> ids;
    for (CAudioGeneratorDoc* document : mDocuments->GetItemsArray()) {
      if (document != nullptr) ids.push_back(document->GetUniqueID());
    }
    mToken = CDragTokens::Register(kDocumentsDragFlavor, mDocuments, std::move(ids));
  }
  CDragTokens::AddToDrag(inDrag, kItem, kDocumentsDragFlavor, mToken);
  if (mDocuments != nullptr && mDocuments->IsThereAudioGeneratorDocByType(kEditorDocumentType))
    CDragTokens::AddFilePromise(inDrag, kItem, kPromisedDocumentFileType, kDocumentsPromisedFlavor);
}

Boolean CDocumentDragTask::GetDraggedDocuments(DragRef inDrag, DragItemRef inItem,
                                               CAudioGeneratorDocArray& outDocuments) {
  const CDragTokens::Entry* entry = CDragTokens::Find(inDrag, inItem, kDocumentsDragFlavor);
  if (entry == nullptr) return false;
  const auto& open = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  // With IDs 4, 7 and 9 and document 7 closed since, 4 and 9 are added. The result is true even
  // when none is open, so a caller must look at the array too.
  for (UInt32 id : entry->ids) {
    const auto found =
        std::find_if(open.begin(), open.end(), [id](CAudioGeneratorDoc* inDoc) { return inDoc->GetUniqueID() == id; });
    if (found != open.end()) outDocuments.GetItemsArray().AddItem(*found);
  }
  return true;
}
