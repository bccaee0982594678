// The recording status of a recorder (CAudioRecorder): its file's path and format line, the milliseconds
// recorded, those since the last record marker and those the free disk space still allows, and the
// new-file, next-file and monitor buttons. Its views stand in the recorder windows' nib as placeholders,
// each optional:
//
//   'tBtn' 9001  on/off (108)       'cBtn' 9012  new file        'TxCT' 8999  path (top left, 2 lines)
//   'tBtn' 9020  monitor            'cBtn' 9013  next file       'TxCT' 9000  format line
//   'cMec' 8996 / 8997 / 8998  total, partial and remaining time (maximum 2147483647)
//
// Buttons: 9012 the recorder's new-file sheet on the button's window; 9013 stop (the sender told), next
// file (196, not told), the window brought forward; 9020 the monitor (197 with one byte, not told).
// Notices: 191 the file information again, 192 the remaining time, 193 the partial time, 194 (UInt32*,
// frames recorded) the total time, 197 (one byte) the monitor button, 2004 (MarkerPositionParams*, filled
// in by the recorder) the partial time's reference, 123 the reference back to the start of the file.
//
// The format line: "AIFF - ", "WAVE - ", "SDII - " or "Unknown Format -"; "Stereo - ", the mono setting's
// "Mono L - ", "Mono R - " or "Mono - " for one channel, "<n>channels - " for others; the bits followed by
// " Bits (float) - " (32-bit floats) or " Bits - "; the whole rate and " Hz" (string list 6301). Times
// are milliseconds at the recorder's rate (nothing shown at a rate of 0); the disk is asked at most every
// 120 ticks (gXHDSpacePollTime), at once when the file information is read. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "Toolbox/Controls.h"

class CAudioRecorder;
class CXButton;
class CXMultiEditNumCntrl;
class CXTextControl;
class CXToggleButton;

enum : SInt32 {
  kCXRecorderTotalTimeID = 8996,
  kCXRecorderPartialTimeID = 8997,
  kCXRecorderRemainingTimeID = 8998,
  kCXRecorderPathID = 8999,
  kCXRecorderInfoID = 9000,
  kCXRecorderOnOffID = 9001,
  kCXRecorderNewFileID = 9012,
  kCXRecorderNextFileID = 9013,
  kCXRecorderMonitorID = 9020,
};

enum : SInt32 {
  kRecorderGUIMsg_FileInfo = 191,
  kRecorderGUIMsg_FreeSpace = 192,
  kRecorderGUIMsg_PartialTime = 193,
  kRecorderGUIMsg_TotalTime = 194,
};

// The string list of the format line.
enum : SInt16 { kCXRecorderTexts = 6301 };

// Ticks between two questions to the disk.
extern const UInt32 gXHDSpacePollTime;

class CXAudioRecorderGUI : public CAudioGeneratorGUI {
public:
  CXAudioRecorderGUI();
  ~CXAudioRecorderGUI() override;

  // The controls of the placeholders below the root, each heard: "nilP" for a null root.
  virtual SInt32 FinishCreate(ControlRef inRoot);
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The file information of the recorder bound.
  SInt16 SetManagerSelf() override;

  // Each "nilP" without a recorder; a code thrown inside is the answer.
  virtual SInt16 DoUpdatePartialRecTime();
  virtual SInt16 DoUpdateFreeHDSpace(UInt8 inForce);
  virtual SInt16 DoUpdateTotalRecTime(UInt32 inFramesRecorded);
  // The path and the format line, then the three times (the disk asked at once).
  SInt16 DoUpdateFileInfo();

  CAudioRecorder* GetAudioRecorder() const;
  CXMultiEditNumCntrl* GetTotalTimeField() const { return mTotalTime; }
  CXMultiEditNumCntrl* GetPartialTimeField() const { return mPartialTime; }
  CXMultiEditNumCntrl* GetRemainingTimeField() const { return mRemainingTime; }
  CXTextControl* GetPathText() const { return mPathText; }
  CXTextControl* GetInfoText() const { return mInfoText; }
  CXButton* GetNewFileButton() const { return mNewFileButton; }
  CXButton* GetNextFileButton() const { return mNextFileButton; }
  CXToggleButton* GetMonitorButton() const { return mMonitorButton; }
  UInt32 GetLastMarkerPosition() const { return mLastMarkerPosition; }

private:
  CXMultiEditNumCntrl* mTotalTime = nullptr;  // the controls are subviews of the window
  CXMultiEditNumCntrl* mPartialTime = nullptr;
  CXMultiEditNumCntrl* mRemainingTime = nullptr;
  CXTextControl* mPathText = nullptr;
  CXTextControl* mInfoText = nullptr;
  CXButton* mNewFileButton = nullptr;
  CXButton* mNextFileButton = nullptr;
  CXToggleButton* mMonitorButton = nullptr;
  UInt32 mLastDiskCheck = 0;       // ticks
  UInt32 mLastMarkerPosition = 0;  // sample frames
};

// The format line of a file as above (the caller releases it).
CFStringRef CXCopyRecordingFormatLine(SInt16 inFormatID, UInt16 inChannels, SInt16 inStereoMonoID, UInt16 inBits,
                                      bool inFloats, double inSampleRate);
