// The Batch Processor window: window "CXBatchProcessorDocWnd" of the nib "BatchProcessor". Its command
// handler is the document. Initialize builds it over the engine: the background panels ('bsVi' 2000 ...
// 2004, those the nib has, behind everything else), the control strip on 'bpcG' 1001 and the file table
// on 'bprG' 1000, both the engine's GUIs, the table seen through a scroller made on the same placeholder.
// Its close box and "clos" send command 4005 to the handler (the application hides the window); without a
// handler the window hides and goes. Main thread.
#pragma once

#include "Application/Documents/CXDocWindow.h"

class CBatchProcessor;
class CXBatchProcessorCntrlGUI;
class CXBatchProcessorGUI;
class CXScrollerView;

enum : SInt32 { kBPDocCmd_HideWindow = 4005, kBPDocCmd_ShowWindow = 4006 };

class CXBatchProcessorDocWnd : public CXDocWindow {
public:
  static constexpr SInt32 kFirstPanel = 2000;
  static constexpr SInt32 kLastPanel = 2004;
  static constexpr SInt32 kStripID = 1001;
  static constexpr SInt32 kTableID = 1000;

  explicit CXBatchProcessorDocWnd(CCommandHandler* inHandler);
  ~CXBatchProcessorDocWnd() override;

  // "nilP" for a missing strip or table placeholder or engine, a view's or the engine's refusal; 0.
  virtual SInt32 Initialize(CBatchProcessor* inEngine);
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  void Close() override;

  CXBatchProcessorCntrlGUI* GetControlStrip() const { return mStrip; }
  CXBatchProcessorGUI* GetFileTable() const { return mTable; }
  CXScrollerView* GetScroller() const { return mScroller; }
  UInt32 GetPanelCount() const { return mPanels; }

private:
  CXBatchProcessorCntrlGUI* mStrip = nullptr;  // the views belong to the window's view tree
  CXBatchProcessorGUI* mTable = nullptr;
  CXScrollerView* mScroller = nullptr;
  UInt32 mPanels = 0;
};
