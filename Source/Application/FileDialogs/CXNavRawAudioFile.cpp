/*
 * Shows the open, choose and save dialogs for headerless audio files through
 * CXAudioFileFactoryUtilities. An open or choose call stores its callback and fresh parameters,
 * then hands control to the base class. While the dialog is up, the start event fills the area's
 * controls from mPrms and the settings event reads them back. DoOpen and DoChoose pass that same
 * mPrms to the callback, so the settings must be read before the answer is handled.
 */
#include "Application/FileDialogs/CXNavRawAudioFile.h"

#include <new>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "CoreFoundation/CFURL.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"
#include "Toolbox/HIView.h"

SInt32 CXNavRawAudioFile::AskPutFile(CAudioFilePrms* inPrms, CFStringRef inDefaultName, UInt32 inFileType,
                                     NavAudioPutCallback inPut, WindowRef inWindow, CXFileNavigationClient* inClient,
                                     SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage,
                                     CFStringRef inTitle) {
  return CXAudioFileFactoryUtilities::AskPutFile(kRawAudioFileDialogKind, inPrms, inDefaultName, inFileType, inPut,
                                                 inWindow, inClient, inUserData, inClientName, inMessage, inTitle);
}

// mPrms is overwritten right after the release, so a failed allocation leaves it null rather than
// dangling; the start and settings hooks test for that.
bool CXNavRawAudioFile::MakeDefaultPrms() {
  if (mPrms != nullptr) mPrms->Release(nullptr);
  mPrms = new (std::nothrow) CAudioFilePrms;
  return mPrms != nullptr;
}

SInt32 CXNavRawAudioFile::AskGetFileList(unsigned char inFlag, NavRawOpenCallback inOpen,
                                         NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter,
                                         WindowRef inWindow, CXFileNavigationClient* inClient) {
  // The callback and the parameters must be in place before the base call: without a window the
  // dialog runs to its end inside that call, and the object may be gone when it returns.
  mRawOpen = inOpen;
  if (!MakeDefaultPrms()) {
    delete this;  // the object belongs to the dialog that could not be shown
    return err_NilPointer;
  }
  // The null stands where the base takes its own callback; DoOpen calls mRawOpen instead, which
  // also receives the parameters.
  return CXAudioFileFactoryUtilities::AskGetFileList(1, inFlag, nullptr, inTypeFilter, inNameFilter, inWindow,
                                                     inClient);
}

SInt32 CXNavRawAudioFile::AskChooseOneFile(unsigned char inFlag, NavRawOpenCallback inChoose,
                                           NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter,
                                           WindowRef inWindow, CXFileNavigationClient* inClient, SInt32* inUserData,
                                           CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  mRawOpen = inChoose;
  if (!MakeDefaultPrms()) {
    // No member may be touched after this, and the caller must not use the object again.
    delete this;
    return err_NilPointer;
  }
  return CXAudioFileFactoryUtilities::AskChooseOneFile(1, inFlag, nullptr, inTypeFilter, inNameFilter, inWindow,
                                                       inClient, inUserData, inClientName, inMessage, inTitle);
}

// ---------------------------------------------------------------------------------------------------
// The answers

SInt32 CXNavRawAudioFile::DoChoose(NavReplyRecord* inReply) {
  if (mRawOpen == nullptr || inReply == nullptr) return err_NilPointer;
  // Unlike in DoOpen, the callback's answer does not reach the caller.
  ForEachChosenURL(inReply, true, [&](CFURLRef inURL) { return mRawOpen(inURL, mOpenFlag, mPrms, mClient, mUserData); });
  return 0;
}

SInt32 CXNavRawAudioFile::DoOpen(NavReplyRecord* inReply) {
  if (mRawOpen == nullptr || inReply == nullptr) return err_NilPointer;
  // With three files and a callback answering 0, then 5, the third file is not passed on and 5 is
  // returned.
  return ForEachChosenURL(inReply, false,
                          [&](CFURLRef inURL) { return mRawOpen(inURL, mOpenFlag, mPrms, mClient, mUserData); });
}

// ---------------------------------------------------------------------------------------------------
// The areas

void CXNavRawAudioFile::PutHandleCarbonCustomizeEvent(NavCBRec* inParams) {
  const SInt32 err = HandleCarbonCustomizeEvent(inParams, CFSTR("Put RawData"), AudioFileDialogNib());
  // The hook returns nothing, so a failure can only be reported; if mAreaWindow is still null, the
  // start event adds no pane.
  if (err != 0) DoErrorDebug("CXNavRawAudioFile::PutHandleCarbonCustomizeEvent failed", err);
}

void CXNavRawAudioFile::PutHandleCarbonStartEvent(NavCBRec* inParams) {
  // AddPane comes last in the test so that it runs only when there is something to show; the
  // controls are filled after it because they belong to the pane.
  if (mAreaWindow == nullptr || mPrms == nullptr || inParams == nullptr || !AddPane(inParams)) return;
  ShowRawSettings(*mPrms, AreaFinder());
  Redraw();
}

void CXNavRawAudioFile::PutHandleGetCurrentSettings(NavCBRec*) {
  // Without a pane there are no controls to read, and mPrms keeps the values it had.
  if (mPrms == nullptr || mPane == nullptr) return;
  ReadRawSettings(*mPrms, AreaFinder());
}

void CXNavRawAudioFile::PutHandleSelectEntry(NavCBRec*) {}

void CXNavRawAudioFile::GetHandleCarbonCustomizeEvent(NavCBRec* inParams) {
  const SInt32 err = HandleCarbonCustomizeEvent(inParams, CFSTR("Get RawData"), AudioFileDialogNib());
  if (err != 0) DoErrorDebug("CXNavRawAudioFile::GetHandleCarbonCustomizeEvent failed", err);
}

void CXNavRawAudioFile::GetHandleCarbonStartEvent(NavCBRec* inParams) {
  if (mAreaWindow == nullptr || mPrms == nullptr || inParams == nullptr || !AddPane(inParams)) return;
  if (ControlRef flag = FindAreaControl(kAudioFileDialogFlagID)) SetControl32BitValue(flag, mOpenFlag);
  ShowRawSettings(*mPrms, AreaFinder());
  Redraw();
}

// The control has taken the click (focus and tracking); the raw area has no button that does more.
void CXNavRawAudioFile::GetHandleCustomMouseDown(NavCBRec*) {}

void CXNavRawAudioFile::GetHandleGetCurrentSettings(NavCBRec* inParams) { PutHandleGetCurrentSettings(inParams); }

void CXNavRawAudioFile::GetHandleSelectEntry(NavCBRec*) {}
