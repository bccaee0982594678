/*
 * Swaps the nib's placeholders for live views, ties the strip and the table to one engine, and
 * turns closing into a request to the command handler. Initialize works in a fixed order: panels,
 * strip, table, the engine for both, then the scroller around the table. A failed step throws out
 * of the lambda, so the steps after it don't run. The "clos" command and Close send the handler
 * the same hide command.
 */
#include "BatchProcessor/CXBatchProcessorDocWnd.h"

#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CXBatchProcessorCntrlGUI.h"
#include "BatchProcessor/CXBatchProcessorGUI.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Decor/CXBackSquareView.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

// The view of class T in place of the placeholder; the creator's code thrown when it cannot be made.
template <class T, class TPrms = void>
T* MakeInPlaceOf(ControlRef inPlaceholder) {
  ThrowIfNil_(inPlaceholder);
  SInt32 error = 0;
  T* view = CXViewCreator<T, TPrms>::Create(inPlaceholder, nullptr, 1, &error);
  // A creator may give no view and still leave error at 0; throwing 0 would read as success, so
  // err_NilPointer takes its place.
  if (view == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  return view;
}

}  // namespace

CXBatchProcessorDocWnd::CXBatchProcessorDocWnd(CCommandHandler* inHandler)
    : CXDocWindow(CFSTR("CXBatchProcessorDocWnd"), CFSTR("BatchProcessor"), inHandler) {}

CXBatchProcessorDocWnd::~CXBatchProcessorDocWnd() = default;

SInt32 CXBatchProcessorDocWnd::Initialize(CBatchProcessor* inEngine) {
  return CXReportFailures(" CXBatchProcessorDocWnd::Initialize FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inEngine);
    ActivateInterface('drag');
    for (SInt32 id = kFirstPanel; id <= kLastPanel; ++id) {
      ControlRef placeholder = FindControlByID(kCXBackSquareViewKind, id);
      if (placeholder == nullptr) continue;
      CXBackSquareView* panel = MakeInPlaceOf<CXBackSquareView, CXBackSquareViewPrms>(placeholder);
      HIViewSetZOrder(panel->GetViewRef(), kHIViewZOrderBelow, nullptr);
      ++mPanels;
    }
    mStrip = MakeInPlaceOf<CXBatchProcessorCntrlGUI>(FindControlByID(CXBatchProcessorCntrlGUI::kKind, kStripID));
    // Kept in a variable because two views are made from it, the table first, since InstallView
    // below needs it. A null is thrown by MakeInPlaceOf.
    ControlRef tablePlaceholder = FindControlByID(CXBatchProcessorGUI::kKind, kTableID);
    mTable = MakeInPlaceOf<CXBatchProcessorGUI>(tablePlaceholder);
    ThrowIfOSStatus_(mStrip->SetManager(inEngine));
    ThrowIfOSStatus_(mTable->SetManager(inEngine));
    mScroller = MakeInPlaceOf<CXScrollerView, CXScrollerViewPrms>(tablePlaceholder);
    ThrowIfOSStatus_(mScroller->InstallView(mTable));
    return noErr;
  });
}

Boolean CXBatchProcessorDocWnd::HandleCommand(const HICommandExtended& inCommand) {
  // Caught ahead of CXDocWindow, which gets the other commands, and "clos" too when there is no
  // handler.
  if (inCommand.commandID == 'clos' && GetCommandHandler() != nullptr) {
    GetCommandHandler()->ObeyCommand(kBPDocCmd_HideWindow, nullptr);
    return true;
  }
  return CXDocWindow::HandleCommand(inCommand);
}

void CXBatchProcessorDocWnd::Close() {
  if (GetCommandHandler() != nullptr) {
    GetCommandHandler()->ObeyCommand(kBPDocCmd_HideWindow, nullptr);
    return;
  }
  Hide();
  Dispose(this);
}
