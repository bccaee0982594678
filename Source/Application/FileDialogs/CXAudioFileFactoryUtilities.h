// The file dialog of audio files: a CXNavFileUtilities whose dialogs carry a custom area of the nib
// "CXNavResources" (its window's content pane, ControlID "afFu" 100, moved into the dialog).
//
// Save dialogs (AskPutFile) ask for the new file's format (1000: 1 AIFF, 2 Sound Designer II, 3 WAVE; the
// name's extension follows it), resolution (1001: 8, 16, 24, 32-bit integer, 32-bit float; Sound Designer
// II is never asked for in float), channels (1002: stereo, mono, 3, 4) and rate (1003: whole hertz, held
// to 8000..192000). The areas read back into the dialog's own copy of the parameters before the save
// callback, which receives that copy: the caller's parameters never change.
//
// Open and choose dialogs (AskGetFileList, AskChooseOneFile) show the selected file's format, rate,
// duration, channels, resolution and size (1000..1005, "--" while nothing valid is selected), play it
// (3000, the preview player on the master bus), open the selected files without closing (3001) and hold
// the caller's flag in a checkbox (2000) whose last value reaches the open callback.
//
// Dialog kinds: 0 "Put Custom Area" and "Get Custom Area", 1 "New File Custom Area", 2 "Put Custom
// Area", 3 "New Rec Custom Area"; other kinds no area (and 1 to 3 no open area). Every control is
// optional: one an area lacks is skipped.
//
// Life: made with new, shown with one Ask call, it belongs to the dialog from then on and deletes itself
// at the dialog's end with its area window, preview player and parameters. Failures of the hooks go to
// the debug trace; nothing is shown to the user. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Toolbox/Controls.h"

struct AppAudioPutFileRequest;
class CAudioFilePrms;
class CAudioRecorder;
class CAudioSamplePlayer;
class CXWindow;

// The save callback with the dialog's parameters (they belong to the dialog: a callback that keeps them
// copies them), and the open or choose callback with the dialog's flag.
typedef SInt32 (*NavAudioPutCallback)(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                      CXFileNavigationClient* inClient, SInt32* inUserData);
typedef SInt32 (*NavAudioOpenCallback)(CFURLRef inURL, unsigned char inFlag, CXFileNavigationClient* inClient,
                                       SInt32* inUserData);

enum : OSType { kAudioFileDialogSignature = 'afFu' };
enum : SInt32 {
  kAudioFileDialogPaneID = 100,
  kAudioFileDialogFormatID = 1000,      // save: format pop-up; open: format text
  kAudioFileDialogResolutionID = 1001,  // save: resolution pop-up; open: rate text
  kAudioFileDialogChannelsID = 1002,    // save: channels pop-up; open: duration text
  kAudioFileDialogRateID = 1003,        // save: rate field; open: channels text
  kAudioFileDialogInfo4ID = 1004,       // open: resolution text
  kAudioFileDialogInfo5ID = 1005,       // open: size text
  kAudioFileDialogOffsetID = 1004,      // raw data: the sample offset field (bytes)
  kAudioFileDialogByteOrderID = 1005,   // raw data: byte order pop-up, 1 big-endian, 2 little-endian
  kAudioFileDialogFlagID = 2000,
  kAudioFileDialogPreListenID = 3000,
  kAudioFileDialogOpenNowID = 3001,
};

// The nib of the custom areas.
inline CFStringRef AudioFileDialogNib() { return CFSTR("CXNavResources"); }

// The last right and bottom edges the custom-area size negotiation answered.
extern SInt16 gCarbonEventLastTryWidth;
extern SInt16 gCarbonEventLastTryHeight;

class CXAudioFileFactoryUtilities : public CXNavFileUtilities {
public:
  // The accepted extensions: ".aif", ".sd2", ".wav", ".aiff", ".wave", ".sd2f", ".raw" (the first three
  // are the format pop-up's).
  CXAudioFileFactoryUtilities();
  ~CXAudioFileFactoryUtilities() override;

  using CXNavFileUtilities::AskChooseOneFile;
  using CXNavFileUtilities::AskGetFileList;
  using CXNavFileUtilities::AskPutFile;

  // The save dialog of the kind over a copy of the parameters (defaults without any; "nilP" when it
  // cannot be made). 0 or the code that stopped it; the answer comes through the callback.
  virtual SInt32 AskPutFile(SInt32 inKind, CAudioFilePrms* inPrms, CFStringRef inDefaultName, UInt32 inFileType,
                            NavAudioPutCallback inPut, WindowRef inWindow, CXFileNavigationClient* inClient,
                            SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle);
  // The open dialog (several files) and the choose-a-file dialog of the kind, with the preview player on
  // the master bus ("nilP" when it cannot be made).
  virtual SInt32 AskGetFileList(SInt32 inKind, unsigned char inFlag, NavAudioOpenCallback inOpen,
                                NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter,
                                WindowRef inWindow, CXFileNavigationClient* inClient);
  virtual SInt32 AskChooseOneFile(SInt32 inKind, unsigned char inFlag, NavAudioOpenCallback inChoose,
                                  NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter,
                                  WindowRef inWindow, CXFileNavigationClient* inClient, SInt32* inUserData,
                                  CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle);

  // Starts (play set) or stops the preview of the one selected file; "nilP" without a preview player.
  virtual SInt32 GetHandlePreListen(NavCBRec* inParams, unsigned char inPlay);
  // Stops the preview, disables 2000, 3000 and 3001 and shows "--" in 1000..1005; 0.
  virtual SInt32 GetDisableAllCntrl(NavCBRec* inParams);
  // Shows the information of one file ("asrt" for a folder or an unsupported format, "nilP" without the
  // factory, the factory's code for a header it cannot read); any failure clears the information.
  virtual SInt32 GetUpdateAudioFileInfo(NavCBRec* inParams, FSRef* inFile);
  // Makes the area window once and answers the customize message with its size.
  virtual SInt32 HandleCarbonCustomizeEvent(NavCBRec* ioParams, CFStringRef inWindowName, CFStringRef inNibName);
  // Places the pane at the custom rectangle's top, centred when the rectangle is wider.
  virtual SInt32 HandleAdjustRect(NavCBRec* inParams);

  SInt32 DoSaveAs(NavReplyRecord* inReply) override;
  SInt32 DoChoose(NavReplyRecord* inReply) override;
  SInt32 DoOpen(NavReplyRecord* inReply) override;

  void PutHandleCarbonCustomizeEvent(NavCBRec* inParams) override;
  void PutHandleCarbonStartEvent(NavCBRec* inParams) override;
  void PutHandleNormalEvents(NavCBRec* inParams) override;
  void PutHandleCustomMouseDown(NavCBRec* inParams) override;
  void PutHandleAdjustRect(NavCBRec* inParams) override;
  void PutHandleGetCurrentSettings(NavCBRec* inParams) override;
  void GetHandleCarbonCustomizeEvent(NavCBRec* inParams) override;
  void GetHandleCarbonStartEvent(NavCBRec* inParams) override;
  void GetHandleNormalEvents(NavCBRec* inParams) override;
  void GetHandleCustomMouseDown(NavCBRec* inParams) override;
  void GetHandleAdjustRect(NavCBRec* inParams) override;
  void GetHandleSelectEntry(NavCBRec* inParams) override;

  // The number fields' key filter: digits and the navigation, action and extra editing keys pass (as
  // classified from the character code alone); every other key, and a key without a character code, is
  // blocked.
  static ControlKeyFilterResult KeyFilter(ControlRef inControl, SInt16* ioKeyCode, SInt16* ioCharCode,
                                          EventModifiers* ioModifiers);

  // The size text of a byte count: "1.50 GBytes", "1.00 MBytes", "1020 kBytes", "512 Bytes".
  static std::string SizeText(UInt64 inBytes);
  // The clock form of milliseconds, "%02d:%02d:%02d:%03d".
  static std::string DurationText(UInt64 inMilliseconds);

  // The document manager's save dialog of a new file (the join of two files, the audio clipboard as a
  // file): kind 2 over the parameters (their file type; the defaults without any), application-modal,
  // the name proposed, the client and user data handed to the callback. 0 or the code that stopped it.
  static SInt32 AskNewAudioFile(CAudioFilePrms* inPrms, CFStringRef inDefaultName, NavAudioPutCallback inPut,
                                CXFileNavigationClient* inClient, SInt32* inUserData);
  // The save dialog of a request of the shell's seam (its kind, file type, parent and callback);
  // InstallManagerDialog makes it the seam's audio save dialog.
  static SInt32 AskManagerNewAudioFile(const AppAudioPutFileRequest& inRequest);
  static void InstallManagerDialog();

  // The recorders' new-file dialog: the save dialog of kind 3 over the parameters, in the proposal's
  // folder under its name, on the window (null: application-modal); the user's choice goes to the
  // recorder's DoNewFile. InstallRecorderDialog makes it the recorders' dialog.
  static SInt16 AskNewRecordingFile(CAudioRecorder* inRecorder, void* inWindow, CFURLRef inProposed,
                                    CAudioFilePrms* inPrms);
  static void InstallRecorderDialog();

  // The sample settings of the areas and of the raw-format dialog, on the controls a finder gives (null:
  // the area has none, skipped): resolution 1001, channels 1002, rate 1003 (with the key filter), and for
  // raw data the offset 1004 (with the key filter) and byte order 1005. Read back: the rate held to
  // 8000..192000, the offset to 0..4294967295; a pop-up item outside its meanings changes nothing.
  using ControlFinder = std::function<ControlRef(SInt32 inID)>;
  static void ShowSampleSettings(const CAudioFilePrms& inPrms, const ControlFinder& inFind);
  static void ReadSampleSettings(CAudioFilePrms& ioPrms, const ControlFinder& inFind);
  static void ShowRawSettings(const CAudioFilePrms& inPrms, const ControlFinder& inFind);
  static void ReadRawSettings(CAudioFilePrms& ioPrms, const ControlFinder& inFind);
  // A number field's whole number: the digits after blanks and a sign, held far inside 64 bits (0 without).
  static SInt64 ControlNumber(ControlRef inControl);
  // Shows the whole number in the field and gives it the key filter.
  static void SetControlNumber(ControlRef inControl, SInt64 inValue);

  SInt32 GetKind() const { return mKind; }
  unsigned char GetOpenFlag() const { return mOpenFlag; }
  CAudioFilePrms* GetAudioFilePrms() const { return mPrms; }
  CAudioSamplePlayer* GetPreviewPlayer() const { return mPreview; }

protected:
  // The control of the area by its number; null when the area has none.
  ControlRef FindAreaControl(SInt32 inID) const;
  // Pane 100 of the area window into the dialog, placed; false when there is none.
  bool AddPane(NavCBRec* inParams);
  // The "afFu" control under a mouse-down of the event message (not the pane); null for none.
  ControlRef ControlUnderClick(NavCBRec* inParams) const;
  ControlFinder AreaFinder() const;
  // The preview stopped, the checkbox, pre-listen and open-now disabled.
  void StopAndDisableButtons();
  void SetText(SInt32 inID, const std::string& inText);
  void SetText(SInt32 inID, CFStringRef inText);
  // The text of the "Localizable" table for the English key (the key itself when the table lacks it).
  void SetLocalizedText(SInt32 inID, CFStringRef inKey);
  void Redraw();
  // The preview player on the master bus; "nilP" when it cannot be made.
  SInt32 MakePreviewPlayer();
  // Calls the function with the URL of each chosen item of the reply, in order (only the first one when
  // asked); a non-zero answer stops the rest and is answered.
  static SInt32 ForEachChosenURL(NavReplyRecord* inReply, bool inFirstOnly,
                                 const std::function<SInt32(CFURLRef)>& inCall);
  // Selected items of the dialog (kNavCtlGetSelection).
  static std::vector<FSRef> CurrentSelection(NavDialogRef inDialog);

  CXWindow* mAreaWindow = nullptr;   // owned
  SInt32 mKind = 0;
  CAudioFilePrms* mPrms = nullptr;   // a reference of its own
  NavAudioPutCallback mAudioPut = nullptr;
  unsigned char mOpenFlag = 1;
  NavAudioOpenCallback mAudioOpen = nullptr;
  CAudioSamplePlayer* mPreview = nullptr;  // owned
  ControlRef mPane = nullptr;        // in the dialog once added
  mutable std::vector<std::pair<SInt32, ControlRef>> mControls;  // the pane's controls found so far
};
