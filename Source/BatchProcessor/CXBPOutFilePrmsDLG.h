// The sheet of the Batch Processor window that sets the format of the files the run writes: file format,
// channels, bits, sample rate (from a menu or a field) and conversion quality, each fixed or as in the
// source (-1). It edits a copy of the engine's record and on OK sends command 173 with the new record to
// its handler (the control strip, which passes it on); Cancel sends nothing. Window "CXBPOutFilePrmsDLG"
// of the nib "BatchProcessor".
//
// Controls: 'ctrW' 2200 the radio group (1 the rate menu, 2 the rate field); 'popC' 2300 the rate menu
// (items 1-11 8000 ... 192000, 13 as the source, 12 a separator); 'TxCT' 2104 the rate field (8000 ...
// 192000) with its little arrows 'larr' 2104; 'popC' 2301 the quality; 'popC' 2101 the format (1-3, 5 as
// the source); 'popC' 2102 the bits (1-4 8 ... 32, 5 32 float, 7 as the source); 'popC' 2103 the channels
// (1 stereo, 2-4 mono from both, the left or the right channel, 6 as the source).
#pragma once

#include <memory>

#include "BatchProcessor/CBatchProcessor.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

enum : OSType { kCXBPOutSignature = 'ctrW', kCXBPOutPopupSignature = 'popC' };
enum : SInt32 {
  kCXBPOutRateChoice = 2200,
  kCXBPOutRateMenu = 2300,
  kCXBPOutRateField = 2104,
  kCXBPOutQualityMenu = 2301,
  kCXBPOutFormatMenu = 2101,
  kCXBPOutBitsMenu = 2102,
  kCXBPOutChannelsMenu = 2103
};
enum : SInt32 { kCXBPOutMinRate = 8000, kCXBPOutMaxRate = 192000 };

class CXBPOutFilePrmsDLG : public CXSheetDLG {
public:
  // 'nilP' for a null window or handler; the sheet made on the parent, set from the record and shown; 0
  // while it stays open, else the failure's code.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CBatchProcessor::OutFilePrms* inPrms);

  CXBPOutFilePrmsDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXBPOutFilePrmsDLG() override;

  // The base's, then the controls: the radio group 0 ... 2, the rate field 8000 ... 192000 with its arrows.
  SInt32 FinishCreate() override;
  // 'nilP' for a null record or a missing control; the controls set from the record.
  virtual SInt32 Initialize(const CBatchProcessor::OutFilePrms* inPrms);
  // Radio 2: the field's rate; else the menu's (item 13 and a failure 0).
  virtual SInt32 GetSampleRate();
  virtual SInt32 GetQualityID();
  // 'nilP' for a null record or a missing control; the record from the controls.
  virtual SInt32 GetOutFilePrms(CBatchProcessor::OutFilePrms* outPrms);
  // Hides; on OK sends 173 with the record; then the base's (which deletes).
  SInt32 DoClose() override;

  // The rate of a rate menu item: 0 for item 13 (as the source), 44100 for any item not in the menu.
  static SInt32 MenuItemRate(SInt32 inItem);

  CXControlWrapper* GetRateChoice() const { return mRateChoice.get(); }
  CXPopupMenuController* GetRateMenu() const { return mRateMenu.get(); }
  CXEditNumCntrl* GetRateField() const { return mRateField; }
  CXPopupMenuController* GetQualityMenu() const { return mQualityMenu.get(); }
  CXPopupMenuController* GetFormatMenu() const { return mFormatMenu.get(); }
  CXPopupMenuController* GetBitsMenu() const { return mBitsMenu.get(); }
  CXPopupMenuController* GetChannelsMenu() const { return mChannelsMenu.get(); }

private:
  std::unique_ptr<CXControlWrapper> mRateChoice;
  std::unique_ptr<CXPopupMenuController> mRateMenu;
  std::unique_ptr<CXPopupMenuController> mQualityMenu;
  std::unique_ptr<CXPopupMenuController> mFormatMenu;
  std::unique_ptr<CXPopupMenuController> mBitsMenu;
  std::unique_ptr<CXPopupMenuController> mChannelsMenu;
  CXEditNumCntrl* mRateField = nullptr;  // in the window's view tree
  // The part of the record no control shows, kept from the opening.
  CBatchProcessor::OutFilePrms mOpened;
};
