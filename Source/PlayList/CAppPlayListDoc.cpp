/*
 * Puts a CPlayListDoc behind the shell's CAppPlayList interface and registers how such documents
 * are made. The wrapper owns its document and passes calls on to it, with no state besides the
 * pointer. Of the two makers, one yields a wrapped document that is already initialised, the other
 * a bare document that its caller takes over.
 */
#include "PlayList/CAppPlayListDoc.h"

#include "Application/Manager/CAudioGeneratorManager.h"
#include "ClassLib/LException.h"
#include "Editor/Document/CEditorTransferRecords.h"
#include "PlayList/CPlayListDoc.h"

CAppPlayListDoc::CAppPlayListDoc(CPlayListDoc* inDocument) : mDocument(inDocument) {}

// Pointers got from GetDocument or GetPlayListDoc are dead once the wrapper is gone.
CAppPlayListDoc::~CAppPlayListDoc() { delete mDocument; }

CDocument* CAppPlayListDoc::GetDocument() { return mDocument; }
// A PlayList file dropped on the program or opened by the system asks first when it would replace
// unsaved changes.
SInt32 CAppPlayListDoc::DoOpen(CFURLRef inURL) { return mDocument->DoOpenFromOutside(inURL); }
SInt32 CAppPlayListDoc::DoClearPlayList(Boolean inAsk) { return mDocument->DoClearPlayList(inAsk ? 1 : 0); }
UInt32 CAppPlayListDoc::GetRegionsCount() { return mDocument->GetRegionsCount(); }
UInt32 CAppPlayListDoc::GetCDTracksCount() { return mDocument->GetCDTracksCount(); }

SInt32 CAppPlayListDoc::DoAddNewTrack(void* inTrackRecord) {
  // The cast cannot check the type: the caller must pass a CPLNewTrackRequest.
  return mDocument->DoAddNewTrack(static_cast<CPLNewTrackRequest*>(inTrackRecord));
}

FSRef* CAppPlayListDoc::GetTrackRecordFile(void* inTrackRecord) {
  // The result points into the record itself, so it lasts only as long as the record does.
  return inTrackRecord ? &static_cast<CPLNewTrackPrmsByFSRef*>(inTrackRecord)->mFile : nullptr;
}

SInt16 CAppPlayListDoc::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return mDocument->WriteProjectData(inStream, outLength);
}

SInt16 CAppPlayListDoc::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  return mDocument->ReadProjectData(inStream, outLength);
}

void InstallPlayListDocument() {
  CAppSeams::SetPlayListMaker([](CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppPlayList>& out) -> SInt32 {
    auto* document = new CPlayListDoc();
    // Initialised before it is wrapped: on failure the document is deleted and out stays as it
    // was.
    const SInt32 result = document->Initialize(inBus, inSlots);
    if (result != 0) {
      delete document;
      return result;
    }
    out = std::make_unique<CAppPlayListDoc>(document);
    return 0;
  });
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::PlayList,
                                  [](const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) -> SInt32 {
                                    if (!outDocument) return err_NilPointer;
                                    // Handed out before Initialize runs, so the caller holds the
                                    // document even when an error code comes back; a null request
                                    // leaves it uninitialised and answers 0.
                                    auto* document = new CPlayListDoc();
                                    *outDocument = document;
                                    if (!inRequest) return 0;
                                    return document->Initialize(inRequest->bus, inRequest->numOfEffectSlots);
                                  });
}
