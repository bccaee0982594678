// The shared progress window: a window of the nib "ApplicationDLGs" showing a title, a text, a bar and the
// count still to do, shown only when an operation lasts longer than its delay, application-modal while
// shown, and turning the user's Cancel into -128 from the next update.
#pragma once

#include <memory>

#include "Core/Progress/CProgressBarImp.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

enum : SInt32 {
  kProgressTitleID = 1000,
  kProgressTextID = 1001,
  kProgressCountID = 1002,
  kProgressBarID = 1003,
  kProgressAbortID = 1004,
};
inline constexpr OSType kProgressSignature = 'prDG';

class CXProgressDLG : public CXWindow, public CProgressBarImp {
public:
  // The window of that name from the nib "ApplicationDLGs"; "nilP" (an LException) when the title, text,
  // count or bar control is missing.
  explicit CXProgressDLG(CFStringRef inWindowName);
  ~CXProgressDLG() override;

  // Makes the program's single progress window ("Progress DLG1") the default progress display.
  static OSStatus InstallAsDefault();

  OSStatus FinishCreateSelf() override;
  using CProgressBarImp::ProgressInitialize;
  SInt16 ProgressInitialize(SInt32 inTotal, SInt32 inDelayTicks, unsigned char* inTitle, unsigned char* inText,
                            UInt8 inAbortable, UInt8 inSpareFlag) override;
  SInt16 ProgressSetNTotData(SInt32 inTotal) override;
  SInt16 ProgressSetText(unsigned char* inTitle, unsigned char* inText) override;
  SInt16 ProgressReset() override;
  SInt16 ProgressStart(UInt8 inShowNow) override;
  SInt16 ProgressEnd() override;
  using CProgressBarImp::ProgressUpdate;
  SInt16 ProgressUpdate(SInt32 inDone) override;
  SInt16 ProgressUpdate(float inFraction) override;
  // Handles at most the input already queued (a click on Cancel among it); -128 once Cancel was pressed.
  virtual SInt16 UserCancel();
  virtual void ResetTimer();
  virtual void ShowHideAbortText(UInt8 inAbortable);

  void Show() override;
  void Hide() override;
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

private:
  void SetCountText(SInt32 inCount);

  std::unique_ptr<CXStaticTextWrapper> mTitleText;
  std::unique_ptr<CXStaticTextWrapper> mText;
  std::unique_ptr<CXStaticTextWrapper> mCountText;
  ControlRef mBar = nullptr;
  ControlRef mAbortHint = nullptr;
  UInt32 mLastUpdate = 0;  // ticks
  SInt32 mDelay = 0;       // ticks
  SInt32 mTotal = 0;
  UInt8 mCancel = 0;
  WindowRef mPreviousWindow = nullptr;  // retained while shown
};
