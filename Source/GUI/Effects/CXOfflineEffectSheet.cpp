/*
 * Unpacks a sheet request into the arguments of ExecuteDialog and hands its result code back
 * unchanged.
 */
#include "GUI/Effects/CXOfflineEffectSheet.h"

#include "GUI/Effects/CXOffLineEfxPlugDLG.h"

SInt32 CXOfflineEffectSheet::Run(const OfflineEffectSheetRequest& inRequest) {
  // ExecuteDialog takes a non-const pane pointer, so it gets a local copy.
  CXViewNibInfoID pane = inRequest.mPane;
  return CXOffLineEfxPlugDLG::ExecuteDialog(inRequest.mWindow, inRequest.mHandler, &pane, inRequest.mEffect,
                                            inRequest.mPreviewer, inRequest.mBalanceControl ? 1 : 0,
                                            inRequest.mProgramControl ? 1 : 0, inRequest.mMessage, inRequest.onCancel);
}
