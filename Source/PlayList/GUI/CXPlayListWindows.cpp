/*
 * Builds the PlayList window and registers the functions through which other classes get their GUI
 * objects. A new window counts only once its Initialize returns 0, so a caller receives either a
 * bound window or null.
 */
#include "PlayList/GUI/CXPlayListWindows.h"

#include "Core/Errors/CAppError.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListDoc.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/GUI/CXPlayListCDTracksGUI.h"
#include "PlayList/GUI/CXPlayListDocWnd.h"
#include "PlayList/GUI/CXPlayListTrackGUI.h"

CXDocWindow* MakePlayListDocWnd(CCommandHandler* inDocument, CPlayList* inPlayList, SInt32* outError) {
  auto* window = new CXPlayListDocWnd(inDocument);
  const SInt32 result = window->Initialize(inPlayList);
  // Written on success too, so a caller that asked reads 0 beside a valid window.
  if (outError != nullptr) *outError = result;
  if (result == 0) return window;
  DoErrorDebug("MakePlayListDocWnd()", result);
  delete window;
  return nullptr;
}

// The document's maker passes no error pointer, so a failed build reaches the document as null
// alone and its code is only traced.
void InstallPlayListWindows() {
  CPlayList::SetTrackGUIMaker(&CXPlayListTrackGUI::MakeForRegion);
  // The PlayList document's window.
  CPlayListDoc::SetWindowMaker(
      [](CCommandHandler* inDocument, CPlayList* inPlayList) { return MakePlayListDocWnd(inDocument, inPlayList); });
  // The window's CD-tracks table in its placeholder.
  CXPlayListDocWnd::SetCDTracksTableMaker([](HIViewRef inPlaceholder, SInt32* outError) -> CXPlayListTableGUI* {
    return CXViewCreator<CXPlayListCDTracksGUI>::Create(inPlaceholder, nullptr, 1, outError);
  });
}
