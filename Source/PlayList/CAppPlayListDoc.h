// The shell's view of the PlayList document (CAppPlayList over CPlayListDoc) and the makers the program's
// entry installs: the application's PlayList at start-up, and new PlayList documents of the document
// manager. Main thread.
#pragma once

#include <memory>

#include "Application/Shell/CAppSeams.h"

class CPlayListDoc;

class CAppPlayListDoc : public CAppPlayList {
public:
  // Takes the document (initialised) over.
  explicit CAppPlayListDoc(CPlayListDoc* inDocument);
  ~CAppPlayListDoc() override;

  CDocument* GetDocument() override;
  SInt32 DoOpen(CFURLRef inURL) override;
  SInt32 DoClearPlayList(Boolean inAsk) override;
  UInt32 GetRegionsCount() override;
  UInt32 GetCDTracksCount() override;
  // The editor's request (CPLNewTrackRequest) as a new region.
  SInt32 DoAddNewTrack(void* inTrackRecord) override;
  // The file of a CPLNewTrackPrmsByFSRef.
  FSRef* GetTrackRecordFile(void* inTrackRecord) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  CPlayListDoc* GetPlayListDoc() const { return mDocument; }

private:
  CPlayListDoc* mDocument;
};

// Installs the application's PlayList maker and the maker of new PlayList documents.
void InstallPlayListDocument();
