// The file dialog of headerless raw audio files: the audio file dialog whose save area ("Put RawData")
// and open or choose area ("Get RawData") of the nib "CXNavResources" ask for what such a file cannot
// say: resolution (1001), channels (1002: stereo, mono), rate (1003, whole hertz, 8000..192000), byte
// order (1005: 1 big-endian, 2 little-endian) and, when opening, the offset of the first sample (1004,
// bytes). The open area also shows the caller's flag (2000), which is not read back. The settings are read
// into the dialog's own parameters before the callback, which receives them; the file type stays the
// caller's. The raw areas have no file information, pre-listen or open-now button.
//
// Life and failures as for CXAudioFileFactoryUtilities: made with new, shown with one Ask call, deleted by
// the dialog with its area and parameters. Main thread only.
#pragma once

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"

// The open or choose callback of raw files: the URL, the caller's flag and the dialog's parameters.
typedef SInt32 (*NavRawOpenCallback)(CFURLRef inURL, unsigned char inFlag, CAudioFilePrms* inPrms,
                                     CXFileNavigationClient* inClient, SInt32* inUserData);

enum : SInt32 { kRawAudioFileDialogKind = 4 };

class CXNavRawAudioFile : public CXAudioFileFactoryUtilities {
public:
  CXNavRawAudioFile() = default;

  using CXAudioFileFactoryUtilities::AskChooseOneFile;
  using CXAudioFileFactoryUtilities::AskGetFileList;
  using CXAudioFileFactoryUtilities::AskPutFile;

  // The save dialog (kind 4) over a copy of the parameters; the callback receives the copy as the area
  // left it.
  virtual SInt32 AskPutFile(CAudioFilePrms* inPrms, CFStringRef inDefaultName, UInt32 inFileType,
                            NavAudioPutCallback inPut, WindowRef inWindow, CXFileNavigationClient* inClient,
                            SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle);
  // The open dialog (several files) and the choose-a-file dialog over new default parameters (2 channels,
  // 16 bits, 44100 Hz, big-endian, offset 0; "nilP" when they cannot be made).
  virtual SInt32 AskGetFileList(unsigned char inFlag, NavRawOpenCallback inOpen, NavTypeFilterCallback inTypeFilter,
                                NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                CXFileNavigationClient* inClient);
  virtual SInt32 AskChooseOneFile(unsigned char inFlag, NavRawOpenCallback inChoose,
                                  NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter,
                                  WindowRef inWindow, CXFileNavigationClient* inClient, SInt32* inUserData,
                                  CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle);

  // The raw callback ("nilP" without one): once with the first chosen file; for each opened file in order,
  // a non-zero answer stopping the rest (and answered).
  SInt32 DoChoose(NavReplyRecord* inReply) override;
  SInt32 DoOpen(NavReplyRecord* inReply) override;

  void PutHandleCarbonCustomizeEvent(NavCBRec* inParams) override;
  void PutHandleCarbonStartEvent(NavCBRec* inParams) override;
  void PutHandleGetCurrentSettings(NavCBRec* inParams) override;
  void PutHandleSelectEntry(NavCBRec* inParams) override;
  void GetHandleCarbonCustomizeEvent(NavCBRec* inParams) override;
  void GetHandleCarbonStartEvent(NavCBRec* inParams) override;
  void GetHandleCustomMouseDown(NavCBRec* inParams) override;
  void GetHandleGetCurrentSettings(NavCBRec* inParams) override;
  void GetHandleSelectEntry(NavCBRec* inParams) override;

private:
  // Default parameters for an open or choose dialog; false when they cannot be made.
  bool MakeDefaultPrms();

  NavRawOpenCallback mRawOpen = nullptr;
};
