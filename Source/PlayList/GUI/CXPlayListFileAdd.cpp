/*
 * Fills one whole-file request on the stack and sends it through the application, so the record
 * lives only until that call returns.
 */
#include "PlayList/GUI/CXPlayListFileAdd.h"

#include "Core/Objects/CAppCommandProcessor.h"
#include "Editor/Document/CEditorTransferRecords.h"

SInt32 CXPlayListSendFileAdd(const FSRef& inFile, SInt32 inPosition) {
  CPLNewTrackPrmsByFSRef request;
  request.mFile = inFile;
  request.mPosition = inPosition;
  request.mWholeFile = 1;
  request.mStart = 0;
  request.mEnd = 0;
  request.mOption = -1;
  return tph::ProcessCommandByApp(kAppCmdAddFileToPlayList, &request);
}
