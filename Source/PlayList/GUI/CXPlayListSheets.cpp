/*
 * Connects the PlayList document to its parameter sheets. InstallPlayListSheets registers one
 * runner for each of three sheet kinds, and has to run before the document can open a sheet
 * through them. The runners share one signature with an untyped record, which only the pauses
 * sheet reads. Each passes the window's ref and command handler to a dialog's ExecuteDialog and
 * returns its result.
 */
#include "PlayList/GUI/CXPlayListSheets.h"

#include "Application/Documents/CXDocWindow.h"
#include "ClassLib/LException.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListDoc.h"
#include "PlayList/GUI/CXCDROMBurnerDialogs.h"
#include "PlayList/GUI/CXPLSetAllPauseToDLG.h"
#include "PlayList/GUI/CXPlayListCDTrackPrmsDLG.h"
#include "PlayList/GUI/CXPlayListRegionPrmsDLG.h"

void InstallPlayListSheets() {
  CXCDROMBurnerDialogs::InstallAsBurnerDialogs();
  // The PlayList document opens its sheets through these.
  using ESheet = CPlayListDoc::ESheet;
  CPlayListDoc::SetSheetRunner(ESheet::RegionPrms, &CXPlayListSheets::RunRegionPrms);
  CPlayListDoc::SetSheetRunner(ESheet::CDTrackPrms, &CXPlayListSheets::RunCDTrackPrms);
  // The document's record and the sheet's values are different types, so the fields are copied one
  // by one. A null record leaves the defaults of CXPLSetAllPausesValues. The address of the local
  // is good for this call, since the runner copies the values before it opens the dialog.
  CPlayListDoc::SetSheetRunner(ESheet::SetAllPauses, [](CXDocWindow* inWindow, CPlayList* inPlayList, void* inRecord) {
    CXPLSetAllPausesValues values;
    if (const auto* record = static_cast<const CPlayListDoc::SetAllPausesRecord*>(inRecord)) {
      values.pauseMSec = record->pauseMilliseconds;
      values.applyOnFirstTrack = record->firstTrackToo;
      values.shiftTracks = record->moveRegions;
    }
    return CXPlayListSheets::RunSetAllPauses(inWindow, inPlayList, &values);
  });
}

namespace CXPlayListSheets {

SInt32 RunRegionPrms(CXDocWindow* inWindow, CPlayList* inPlayList, void*) {
  if (inWindow == nullptr || inPlayList == nullptr) return err_NilPointer;
  return CXPlayListRegionPrmsDLG::ExecuteDialog(inWindow->GetWindowRef(), inWindow->GetCommandHandler(), inPlayList);
}

SInt32 RunCDTrackPrms(CXDocWindow* inWindow, CPlayList* inPlayList, void*) {
  if (inWindow == nullptr || inPlayList == nullptr) return err_NilPointer;
  return CXPlayListCDTrackPrmsDLG::ExecuteDialog(inWindow->GetWindowRef(), inWindow->GetCommandHandler(), inPlayList);
}

SInt32 RunSetAllPauses(CXDocWindow* inWindow, CPlayList* inPlayList, void* inRecord) {
  if (inWindow == nullptr || inPlayList == nullptr) return err_NilPointer;
  // The cast is unchecked: a caller must pass a CXPLSetAllPausesValues here, not the document's
  // SetAllPausesRecord.
  const CXPLSetAllPausesValues values =
      inRecord != nullptr ? *static_cast<const CXPLSetAllPausesValues*>(inRecord) : CXPLSetAllPausesValues{};
  // Unlike the other two dialogs, this one receives the current sample rate instead of the
  // PlayList.
  return CXPLSetAllPauseToDLG::ExecuteDialog(inWindow->GetWindowRef(), inWindow->GetCommandHandler(),
                                             inPlayList->GetCurrentSampleRate(), values.pauseMSec,
                                             values.applyOnFirstTrack, values.shiftTracks);
}

}  // namespace CXPlayListSheets
