/*
 * Drives a window from a long operation that reports its progress by calling in.
 * ProgressInitialize sets the texts, total and delay, ProgressStart clears an earlier cancel and
 * restarts the clock, ProgressUpdate shows and redraws the window once the delay has passed, and
 * ProgressEnd takes it down. Cancelling works through a flag: ProgressUpdate lets UserCancel
 * dispatch a waiting event, HandleCommand sets mCancel, and the code returned tells the operation
 * to stop. Show and Hide pair the modal state with the window that was active before.
 */
#include "GUI/Toolkit/Progress/CXProgressDLG.h"

#include <string>

#include "ClassLib/LException.h"
#include "Core/Progress/CProgressBarUser.h"
#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "System/Ticks.h"
#include "Toolbox/AppleEvents.h"

CXProgressDLG::CXProgressDLG(CFStringRef inWindowName) : CXWindow(CFSTR("ApplicationDLGs"), inWindowName) {
  // Virtual calls made during construction bind to this class, so a FinishCreateSelf overridden
  // further down would not run here.
  ThrowIfOSStatus_(FinishCreateSelf());
}

CXProgressDLG::~CXProgressDLG() {
  if (IsVisible()) Hide();
  // Hide already releases the window and clears the pointer. This covers a window that was no
  // longer visible, without releasing twice.
  if (mPreviousWindow != nullptr) ReleaseWindow(mPreviousWindow);
}

OSStatus CXProgressDLG::InstallAsDefault() {
  try {
    CProgressBarUser::AssignProgressBarImp(new CXProgressDLG(CFSTR("Progress DLG1")));
    return noErr;
  } catch (const LException& e) {
    // Exceptions from the constructor become result codes here; types other than these two pass on
    // to the caller.
    return static_cast<OSStatus>(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus CXProgressDLG::FinishCreateSelf() {
  ControlRef title = FindControlByID(kProgressSignature, kProgressTitleID);
  ControlRef text = FindControlByID(kProgressSignature, kProgressTextID);
  ControlRef count = FindControlByID(kProgressSignature, kProgressCountID);
  mBar = FindControlByID(kProgressSignature, kProgressBarID);
  mAbortHint = FindControlByID(kProgressSignature, kProgressAbortID);  // may be missing
  if (title == nullptr || text == nullptr || count == nullptr || mBar == nullptr) return err_NilPointer;
  mTitleText = std::make_unique<CXStaticTextWrapper>(title);
  mText = std::make_unique<CXStaticTextWrapper>(text);
  mCountText = std::make_unique<CXStaticTextWrapper>(count);
  Str255 empty = {0};
  // Must follow the creation of the three wrappers, which it uses. The empty strings clear the
  // texts, where null pointers would leave them.
  ProgressInitialize(0, 20, empty, empty, false, false);
  return noErr;
}

SInt16 CXProgressDLG::ProgressInitialize(SInt32 inTotal, SInt32 inDelayTicks, unsigned char* inTitle,
                                         unsigned char* inText, UInt8 inAbortable, UInt8) {
  mDelay = inDelayTicks;
  // Set here as well because ShowHideAbortText returns early, without storing the flag, when the
  // window has no abort control.
  mAbortable = inAbortable;
  ShowHideAbortText(inAbortable);
  ProgressSetText(inTitle, inText);
  ProgressSetNTotData(inTotal);
  ProgressReset();
  return 0;
}

SInt16 CXProgressDLG::ProgressSetNTotData(SInt32 inTotal) {
  // A total of 0 still shows the count.
  if (inTotal < 0) {
    mCountText->Hide();
  } else {
    mCountText->Show();
  }
  mTotal = inTotal;
  SetControl32BitMinimum(mBar, 0);
  SetControl32BitMaximum(mBar, inTotal);
  ProgressReset();
  return 0;
}

SInt16 CXProgressDLG::ProgressSetText(unsigned char* inTitle, unsigned char* inText) {
  if (inTitle != nullptr) mTitleText->SetText(inTitle);
  if (inText != nullptr) mText->SetText(inText);
  UpdateNow();
  return 0;
}

SInt16 CXProgressDLG::ProgressReset() {
  ResetTimer();
  SetControl32BitValue(mBar, 0);
  SetCountText(mTotal);
  UpdateNow();
  return 0;
}

SInt16 CXProgressDLG::ProgressStart(UInt8 inShowNow) {
  // Restarts the delay, so without inShowNow the window first appears in an update at least mDelay
  // ticks from now.
  ProgressReset();
  mCancel = false;
  if (inShowNow) {
    Show();
    BringToFront();
    Activate();
    UpdateNow();
  }
  return 0;
}

SInt16 CXProgressDLG::ProgressEnd() {
  // Both steps are guarded, so ending an operation that never showed the window does nothing.
  if (IsActive()) Deactivate();
  if (IsVisible()) Hide();
  return 0;
}

SInt16 CXProgressDLG::ProgressUpdate(SInt32 inDone) {
  const UInt32 now = TickCount();
  // Also spaces the later updates. With a delay of 20 and the last update at tick 1000, calls up
  // to tick 1019 return at once without looking for a cancel. The unsigned subtraction stays right
  // when the tick count wraps.
  if (static_cast<SInt64>(now - mLastUpdate) < mDelay) return 0;
  if (!IsVisible()) Show();
  BringToFront();
  if (!IsActive()) Activate();
  if (mAbortable) {
    // Leaves mLastUpdate untouched, so a further call checks again at once.
    if (const SInt16 cancel = UserCancel(); cancel != 0) return cancel;
  }
  Invalidate();
  if (inDone > mTotal) {
    SetCountText(mTotal);
    SetControl32BitValue(mBar, mTotal);
  } else {
    // The text counts down while the bar fills: 30 done of 100 shows 70 with the bar at 30.
    SetCountText(mTotal - inDone);
    SetControl32BitValue(mBar, inDone);
  }
  // Read afresh, so time spent on events and drawing here does not count towards the next delay.
  mLastUpdate = TickCount();
  FlushPortBuffer();
  return 0;
}

SInt16 CXProgressDLG::ProgressUpdate(float inFraction) {
  // The product is cut to a whole number: 0.25 of 200 is 50.
  return ProgressUpdate(static_cast<SInt32>(static_cast<float>(mTotal) * inFraction));
}

SInt16 CXProgressDLG::UserCancel() {
  EventRef event = nullptr;
  // Takes one event off the queue without waiting, so it must be released after dispatch. A Cancel
  // command handled during the dispatch is seen by the return below.
  if (ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &event) == noErr && event != nullptr) {
    SendEventToEventTarget(event, GetEventTarget());
    ReleaseEvent(event);
  }
  // A quit signal cancels the work as the Cancel button does, so that the quit is not kept waiting.
  return mCancel || TBQuitSignalPending() ? userCanceledErr : 0;
}

void CXProgressDLG::ResetTimer() { mLastUpdate = TickCount(); }

void CXProgressDLG::ShowHideAbortText(UInt8 inAbortable) {
  if (mAbortHint == nullptr) return;
  if (inAbortable) {
    ActivateControl(mAbortHint);
  } else {
    DeactivateControl(mAbortHint);
  }
  mAbortable = inAbortable;
}

void CXProgressDLG::Show() {
  // Updates may call Show again, so the earlier window is noted once, before this one comes up. It
  // is retained to keep the reference valid if it is closed meanwhile.
  if (mPreviousWindow == nullptr) {
    mPreviousWindow = ActiveNonFloatingWindow();
    if (mPreviousWindow == GetWindowRef()) mPreviousWindow = nullptr;
    if (mPreviousWindow != nullptr) RetainWindow(mPreviousWindow);
  }
  CXWindow::Show();
  if (!TBIsWindowAppModal(GetWindowRef())) BeginAppModalStateForWindow(GetWindowRef());
}

void CXProgressDLG::Hide() {
  // The modal state ends before the earlier window is activated, and that window is activated only
  // if still visible.
  if (TBIsWindowAppModal(GetWindowRef())) EndAppModalStateForWindow(GetWindowRef());
  CXWindow::Hide();
  if (mPreviousWindow != nullptr) {
    if (IsWindowVisible(mPreviousWindow)) ActivateWindow(mPreviousWindow, true);
    ReleaseWindow(mPreviousWindow);
    mPreviousWindow = nullptr;
  }
}

Boolean CXProgressDLG::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID == kHICommandCancel) {
    // Only notes the wish; the window stays until the operation reacts.
    mCancel = true;
    return true;
  }
  return CXWindow::HandleCommand(inCommand);
}

void CXProgressDLG::SetCountText(SInt32 inCount) {
  const std::string text = std::to_string(inCount);
  Str255 count;
  // A Pascal string holds its length in byte 0. A 32-bit number needs at most 11 characters, so it
  // fits.
  count[0] = static_cast<unsigned char>(text.size());
  for (size_t i = 0; i < text.size(); ++i) count[i + 1] = static_cast<unsigned char>(text[i]);
  mCountText->SetText(count);
}
