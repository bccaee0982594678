/*
 * Ties the controls of the general pane to its record in both directions. LoadControls copies the
 * record into the controls, and HandleMessage turns a click into a command for the record. A
 * folder goes a longer way: its button opens a sheet, the sheet's static callback finds the pane
 * again, DoSetFolder sends the folder as a command, and the record's notice returns through
 * ListenFromManager, which reads the path back from the record.
 */
#include "Application/PrefsDialog/CXGeneralTphPrefGUI.h"

#include "Application/Preferences/CGeneralTphPref.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"

namespace {

// These control IDs are also the message numbers HandleMessage switches on, so an ID changed here
// must match the one in the dialog.
enum : SInt32 {
  kTempDirText = 1100,
  kTempDirButton = 1101,
  kRecDirText = 1300,
  kRecDirButton = 1301,
  kBatchProcDirText = 1500,
  kBatchProcDirButton = 1501,
  kKeepDocBox = 1401,
  kLinkSlidersBox = 1402,
  kPeakHoldBox = 1404,
  kPeakDetectionBox = 1405,
  kFastRebuildBox = 3301,
};

// The general record's commands.
enum : SInt32 {
  // The three folder commands carry an FSRef, the others a 32-bit value. The same numbers come
  // back to ListenFromManager as notices.
  kSetTempFolder = 4021,
  kSetRecFolder = 4023,
  kSetBatchProcFolder = 4024,
  kSetDisposeDocOnClose = 4026,
  kSetLinkLRSliders = 4027,
  kSetKeepValueForPeak = 4029,
  kSetUseFastRebuild = 4031,
  kSetPeakDetectionCode = 4032,
};

constexpr SInt16 kUnknownTextID = -3892;

// The cast is checked at run time: a null client, or one that is no general pane, gives null, and
// the callbacks then answer -1.
CXGeneralTphPrefGUI* PaneOf(CXFileNavigationClient* inClient) {
  return dynamic_cast<CXGeneralTphPrefGUI*>(inClient);
}

}  // namespace

CXGeneralTphPrefGUI::CXGeneralTphPrefGUI(HIViewRef inView) : CXPrefPane(inView, kCXGeneralTphPrefSignature) {}

CXGeneralTphPrefGUI::~CXGeneralTphPrefGUI() = default;

// Takes the place of the base's err_NilPointer as SetManagerSelf's answer when no manager is set.
SInt16 CXGeneralTphPrefGUI::CodeWithoutRecord() const { return kResultMissingObject; }

// The code below tests the text and box pointers for null before use, so a control that is not
// there costs only its own function. The 0 lets FinishCreate mark the pane as built.
SInt32 CXGeneralTphPrefGUI::BuildControls() {
  mTempDirText = Wrap<CXStaticTextWrapper>(kTempDirText, false);
  mRecDirText = Wrap<CXStaticTextWrapper>(kRecDirText, false);
  mBatchProcDirText = Wrap<CXStaticTextWrapper>(kBatchProcDirText, false);
  mTempDirButton = Wrap(kTempDirButton);
  mRecDirButton = Wrap(kRecDirButton);
  mBatchProcDirButton = Wrap(kBatchProcDirButton);
  mKeepDocBox = Wrap(kKeepDocBox);
  mLinkSlidersBox = Wrap(kLinkSlidersBox);
  mPeakHoldBox = Wrap(kPeakHoldBox);
  mFastRebuildBox = Wrap(kFastRebuildBox);
  mPeakDetectionBox = Wrap(kPeakDetectionBox);
  return 0;
}

void CXGeneralTphPrefGUI::LoadControls() {
  // The three texts are refreshed together: if one is missing, the other two are left alone as
  // well.
  if (mTempDirText != nullptr && mRecDirText != nullptr && mBatchProcDirText != nullptr) {
    // A folder that cannot be shown leaves its text as it was.
    UpdtTempFileDirText();
    UpdtRecFileDirText();
    UpdtBatchProcFileDirText();
  }
  // The record is used without a test because SetManagerSelf has already checked HasRecordData; a
  // call from elsewhere needs the same check.
  const CGeneralTphPref::Data& data = *Record()->GetData();
  // Flag 0 ticks the box and any other value clears it. HandleMessage inverts again on the way
  // back, so both places must change together.
  if (mKeepDocBox != nullptr) mKeepDocBox->SetValue(data.mDisposeDocOnCloseFlag == 0 ? 1 : 0);
  if (mLinkSlidersBox != nullptr) mLinkSlidersBox->SetValue(OnOff(data.mLinkLRSlidersCntrlsFlag));
  if (mPeakHoldBox != nullptr) mPeakHoldBox->SetValue(OnOff(data.mKeepValueForPeakLevelFlag));
  if (mFastRebuildBox != nullptr) mFastRebuildBox->SetValue(data.mUseFastRebuildForGraphicOvrw > 0 ? 1 : 0);
  // Only code 1 ticks the box. A code of 2 shows as off, and loading alone does not change it in
  // the record.
  if (mPeakDetectionBox != nullptr) mPeakDetectionBox->SetValue(data.mVMPeakDetectionCodeID == 1 ? 1 : 0);
}

bool CXGeneralTphPrefGUI::HandleMessage(SInt32 inMessage, void*) {
  switch (inMessage) {
    case kTempDirButton:
    case kRecDirButton:
    case kBatchProcDirButton: {
      const SInt32 err = ChooseFolder(inMessage);
      // The return value says only whether the message was handled, so an error code has to leave
      // as an exception, which ListenToMessageFromController turns into its result.
      if (err != 0) Throw_(err);
      return true;
    }
    case kKeepDocBox:
      if (mKeepDocBox != nullptr) {
        // The box shows the opposite of the flag.
        SInt32 dispose = OnOff(mKeepDocBox) != 0 ? 0 : 1;
        SendToOthers(kSetDisposeDocOnClose, &dispose);
      }
      return true;
    case kLinkSlidersBox: SendValue(mLinkSlidersBox, kSetLinkLRSliders, ENotify::Others); return true;
    case kPeakHoldBox: SendValue(mPeakHoldBox, kSetKeepValueForPeak, ENotify::Others); return true;
    // This pane is told too, but ListenFromManager ignores the number, so the box is not set a
    // second time.
    case kFastRebuildBox: SendValue(mFastRebuildBox, kSetUseFastRebuild, ENotify::All); return true;
    case kPeakDetectionBox:
      if (mPeakDetectionBox != nullptr) {
        SInt32 code = mPeakDetectionBox->GetValue() == 1 ? 1 : 0;
        SendToAll(kSetPeakDetectionCode, &code);
      }
      return true;
    default:
      return false;
  }
}

// The notice's parameter is not used: the path is read from the record, which must therefore hold
// the new folder before it tells its GUIs.
SInt16 CXGeneralTphPrefGUI::ListenFromManager(SInt32 inMessage, const void*) {
  switch (inMessage) {
    case kSetTempFolder: UpdtTempFileDirText(); break;
    case kSetRecFolder: UpdtRecFileDirText(); break;
    case kSetBatchProcFolder: UpdtBatchProcFileDirText(); break;
    default: break;
  }
  return 0;
}

SInt32 CXGeneralTphPrefGUI::ChooseFolder(SInt32 inButtonID) {
  CGeneralTphPref* record = Record();
  if (record == nullptr) return 0;
  // The temporary folder is the default; the two other buttons replace the callback and the getter
  // as a pair, so that the sheet opens at the same folder it will set.
  NavOpenCallback callback = CXNavSetTempFileDir;
  SInt16 (CGeneralTphPref::*current)(FSRef*) = &CGeneralTphPref::GetTempFileDirectory;
  if (inButtonID == kRecDirButton) {
    callback = CXNavSetRecFileDir;
    current = &CGeneralTphPref::GetRecFileDirectory;
  } else if (inButtonID == kBatchProcDirButton) {
    callback = CXNavSetBatchProcFileDir;
    current = &CGeneralTphPref::GetBatchProcFileDirectory;
  }
  FSRef folder{};
  const bool known = (record->*current)(&folder) == noErr;
  // The result tells only how asking went; the chosen folder arrives through the callback, with
  // this pane as its client. A folder the record cannot supply just leaves the sheet without a
  // starting place.
  return AskForFolder(callback, known ? &folder : nullptr, CFSTR("Please select the destination folder:"),
                      CFSTR("Destination Folder:"), this);
}

// For recordings: button 1301 leads to CXNavSetRecFileDir, then here with 4023, and the notice
// 4023 renews text 1300. The folder is a local variable, so its address is good only during the
// send.
SInt32 CXGeneralTphPrefGUI::DoSetFolder(CFURLRef inURL, SInt32 inCommand) {
  if (inURL == nullptr) return err_NilPointer;
  if (Record() == nullptr) return 0;
  FSRef folder{};
  if (const SInt32 err = FolderOfURL(inURL, &folder); err != 0) return err;
  SendToAllByID(inCommand, &folder);
  return 0;
}

SInt32 CXGeneralTphPrefGUI::DoSetTempFileDir(CFURLRef inURL) { return DoSetFolder(inURL, kSetTempFolder); }
SInt32 CXGeneralTphPrefGUI::DoSetRecFileDir(CFURLRef inURL) { return DoSetFolder(inURL, kSetRecFolder); }
SInt32 CXGeneralTphPrefGUI::DoSetBatchProcFileDir(CFURLRef inURL) { return DoSetFolder(inURL, kSetBatchProcFolder); }

SInt32 CXGeneralTphPrefGUI::UpdtTempFileDirText() { return UpdtDirectoryText(kTempDirText); }
SInt32 CXGeneralTphPrefGUI::UpdtRecFileDirText() { return UpdtDirectoryText(kRecDirText); }
SInt32 CXGeneralTphPrefGUI::UpdtBatchProcFileDirText() { return UpdtDirectoryText(kBatchProcDirText); }

SInt32 CXGeneralTphPrefGUI::UpdtDirectoryText(SInt16 inTextID) {
  CGeneralTphPref* record = Record();
  if (record == nullptr) return err_NilPointer;
  CXStaticTextWrapper* text = nullptr;
  SInt16 err = noErr;
  FSRef folder{};
  switch (inTextID) {
    case kTempDirText:
      text = mTempDirText;
      err = record->GetTempFileDirectory(&folder);
      break;
    case kRecDirText:
      text = mRecDirText;
      err = record->GetRecFileDirectory(&folder);
      break;
    case kBatchProcDirText:
      text = mBatchProcDirText;
      err = record->GetBatchProcFileDirectory(&folder);
      break;
    default: return kUnknownTextID;
  }
  // A missing text is an error and is tested first; a folder that cannot be had is not, and gives
  // 0.
  if (text == nullptr) return err_NilPointer;
  if (err != noErr) return 0;
  CFStringRef path = CXFileUtilities::FSRefGetFullPathName(&folder);
  if (path == nullptr) return 0;
  text->SetDescriptor(path);
  // The path string belongs to this method and is released once the text has been set; the null
  // test above also keeps CFRelease from a null reference.
  CFRelease(path);
  return 0;
}

SInt32 CXGeneralTphPrefGUI::CXNavSetTempFileDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CXGeneralTphPrefGUI* pane = PaneOf(inClient);
  return pane != nullptr ? pane->DoSetTempFileDir(inURL) : -1;
}

SInt32 CXGeneralTphPrefGUI::CXNavSetRecFileDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CXGeneralTphPrefGUI* pane = PaneOf(inClient);
  return pane != nullptr ? pane->DoSetRecFileDir(inURL) : -1;
}

SInt32 CXGeneralTphPrefGUI::CXNavSetBatchProcFileDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CXGeneralTphPrefGUI* pane = PaneOf(inClient);
  return pane != nullptr ? pane->DoSetBatchProcFileDir(inURL) : -1;
}
