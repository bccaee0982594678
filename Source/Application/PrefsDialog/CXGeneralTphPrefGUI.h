// The general pane of the preferences dialog ("dgpG" 6001), over the general record: the three working
// folders the user chooses here (temporary files, recordings, Batch Processor output; path texts 1100,
// 1300, 1500, buttons 1101, 1301, 1501 opening the choose-folder sheet on the dialog) and five switches:
// 1401 hides documents rather than disposing of them when their window closes (the opposite of the
// record's flag), 1402 links the left and right gain sliders, 1404 holds the peak values, 3301 rebuilds
// overviews fast, 1405 picks the level meters' peak detection (on: code 1).
//
// A chosen folder goes to the record at once (4021, 4023, 4024, everyone told, this pane included, so
// its path shows before OK); 1401, 1402 and 1404 tell the record's other GUIs, 3301 and 1405 all of
// them. A choice that is no folder (a file, or a folder gone meanwhile) changes nothing. Loading does
// not stop receiving: setting a standard control reports nothing.
#pragma once

#include "Application/Preferences/CGeneralTphPref.h"
#include "Application/PrefsDialog/CXPrefPaneView.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "CoreFoundation/CFURL.h"

class CXStaticTextWrapper;

enum : OSType { kCXGeneralTphPrefSignature = 'dgpG' };

class CXGeneralTphPrefGUI : public CXPrefPane<CXGeneralTphPrefGUI, CGeneralTphPref>, public CXFileNavigationClient {
public:
  static constexpr const char* kClassName = "CXGeneralTphPrefGUI";

  explicit CXGeneralTphPrefGUI(HIViewRef inView);
  ~CXGeneralTphPrefGUI() override;

  // 4021, 4023 and 4024 show the new path of that folder; the rest is ignored.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  // The folder of the URL to the record ("nilP" for a null URL; nothing without a record; a URL that
  // names nothing fnfErr, one that names no folder "asrt", the record unchanged).
  virtual SInt32 DoSetBatchProcFileDir(CFURLRef inURL);
  virtual SInt32 DoSetTempFileDir(CFURLRef inURL);
  virtual SInt32 DoSetRecFileDir(CFURLRef inURL);
  // The path text of that folder from the record: it keeps its text when the folder or its path cannot
  // be had. "nilP" without a record or the text, -3892 for another text ID.
  virtual SInt32 UpdtTempFileDirText();
  virtual SInt32 UpdtRecFileDirText();
  virtual SInt32 UpdtBatchProcFileDirText();
  virtual SInt32 UpdtDirectoryText(SInt16 inTextID);

  // The choose-folder sheet's callbacks: -1 without a client, else the pane's DoSet...FileDir.
  static SInt32 CXNavSetTempFileDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavSetRecFileDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavSetBatchProcFileDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);

protected:
  SInt32 BuildControls() override;
  void LoadControls() override;
  bool HandleMessage(SInt32 inMessage, void* ioParam) override;
  SInt16 CodeWithoutRecord() const override;
  bool StopsReceivingWhileLoading() const override { return false; }

private:
  // The choose-folder sheet for the folder of that button.
  SInt32 ChooseFolder(SInt32 inButtonID);
  SInt32 DoSetFolder(CFURLRef inURL, SInt32 inCommand);

  CXStaticTextWrapper* mTempDirText = nullptr;
  CXStaticTextWrapper* mRecDirText = nullptr;
  CXStaticTextWrapper* mBatchProcDirText = nullptr;
  CXControlWrapper* mTempDirButton = nullptr;
  CXControlWrapper* mRecDirButton = nullptr;
  CXControlWrapper* mBatchProcDirButton = nullptr;
  CXControlWrapper* mKeepDocBox = nullptr;        // 1401
  CXControlWrapper* mLinkSlidersBox = nullptr;    // 1402
  CXControlWrapper* mPeakHoldBox = nullptr;       // 1404
  CXControlWrapper* mPeakDetectionBox = nullptr;  // 1405
  CXControlWrapper* mFastRebuildBox = nullptr;    // 3301
};
