// The question of the batch run when an output file already exists in the destination folder: replace
// it, or write the result under a new name. An application-modal dialog, window "CXBPReplaceFileDLG" of
// the nib "BatchProcessor", with one radio group ('ctrW' 2200: 1 replace, 2 a new name).
//
// Replace codes: 0 replace, 1 a new name, 3 cancelled.
#pragma once

#include <memory>

#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "System/MacTypes.h"

#define kCXBatchProcessorNib CFSTR("BatchProcessor")
enum : OSType { kCXBPReplaceSignature = 'ctrW' };
enum : SInt32 { kCXBPReplaceChoice = 2200 };

class CXBPReplaceFileDLG : public CXDialog {
public:
  // Runs the dialog with the code's choice preset: after OK the code is the chosen one, after Cancel 3.
  // The result byte: 1 OK, 0 Cancel (and 0, the code untouched, for a null code or a dialog that could
  // not be made).
  static Boolean ExecuteDialog(SInt32* ioCode);

  CXBPReplaceFileDLG();
  ~CXBPReplaceFileDLG() override;

  // FinishCreate, then button 2 for code 1 and button 1 for any other; "nilP" without the group.
  virtual SInt32 Initialize(SInt32 inCode);
  // 0 for button 1, 1 for any other; "nilP" without the group.
  virtual SInt32 GetReplaceCode();
  // The base's (the buttons' titles), then the radio group.
  OSStatus FinishCreate() override;

  CXControlWrapper* GetChoice() const { return mChoice.get(); }

private:
  std::unique_ptr<CXControlWrapper> mChoice;
};
