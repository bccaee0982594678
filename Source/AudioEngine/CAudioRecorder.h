// The recorder: a file player whose file is a recording file. While its transport records (state 7) the
// audio handed to it on the render thread (FillAudioBuffToWrite) is appended to the file through the
// file's streamed writer; on the main thread it follows the take (commands 193 and 194 on the time poll),
// closes a take at the poll after a stop (the record markers then become the file's generic markers),
// makes new recording files and follows the audio driver (2804 stops it, 2805 and 2806 report new rates).
// It is the base of the live-input recorder and the master-output recorder, which decide where the audio
// comes from; a mixing bus hands its output to its master-output recorder. Type code "aRec".
//
// Settings shared by every recorder (pushed by the editor preferences): the new-recording file format (1
// AIFF, 2 WAVE, 3 Sound Designer II), resolution (1 8-bit, 2 16-bit, 3 24-bit, 4 32-bit, 5 32-bit float),
// stereo/mono code (1 two channels, others one) and dither on record.
//
// Mono/stereo code of what is written from two channels: 1 both; 2 their mean (left + right) x 0.5, left
// in the caller's left buffer; 3 the left channel; 4 the right; any other value both.
//
// Commands (others go to the player): 189 nothing; 190 DoEndRecording; 195 DoNewFile through the new-file
// dialog; 196 DoNextFile; 197 UInt8*: monitor on or off; 200 SInt32*: the mono/stereo code; 201 let go of
// the file; 2004 MarkerPositionParams*: a record marker. It issues 123 (stop), 193 (refresh), 194 (UInt32*:
// frames recorded so far, or the file's length when a take closes), 2009 and 2005 to itself, and tells its
// GUIs 191 when it records into another file (a new or next file, a deleted take saved again).
//
// A recording is never lost: letting go of the file (201, Dispose) deletes it from the disk only when it
// holds no frame; a file with audio stays. A write error or frames the writer dropped end the take with
// what reached the disk, and the error alert is shown: the take never reports success over lost frames.
// A file deleted from the disk while the recorder holds it (alone or with its folder) lives on only in
// the open file: when its take closes, and before the recorder lets go of it, it is copied whole into a
// new file of the recordings folder, which becomes the recorder's file; the user is told where it went.
// When no such file can be made the recorder keeps the open file (a new file and letting go are
// refused with the failure) until it is disposed.
//
// Threads: FillAudioBuffToWrite on the render thread, inside the caller's render cycle and the recorder's
// own (a locked recorder is given nothing, 3290; no allocation, no wait). Everything else on the main
// thread; the file, the markers and the set-up change under the recorder's lock, and a take is closed on
// the main thread only.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "System/MacTypes.h"

class CAudioFilePrms;
class CXString;

enum : UInt32 { kAudioRecorderTypeCode = 'aRec' };

enum : SInt32 {
  kRecorderMsg_FileChanged = 191,  // to the GUIs: another recording file (a new or next file, a take saved again)
  kRecorderCmd_Nothing = 189,
  kRecorderCmd_EndRecording = 190,
  kRecorderCmd_Refresh = 193,
  kRecorderCmd_FramesRecorded = 194,
  kRecorderCmd_NewFile = 195,
  kRecorderCmd_NextFile = 196,
  kRecorderCmd_SetMonitorOn = 197,
  kRecorderCmd_SetMonoStereo = 200,
  kRecorderCmd_ReleaseFile = 201
};

enum : SInt16 {
  kRecorderMonoStereo_Stereo = 1,
  kRecorderMonoStereo_Mean = 2,
  kRecorderMonoStereo_Left = 3,
  kRecorderMonoStereo_Right = 4
};

enum : SInt16 { kRecorderFileStillHeld = -9370 };  // the file has other holders: it stays on the disk

// The recorder's alerts about a file deleted from the disk while it was held: item 1 the recording saved
// again (the new file's path below it), 2 not saved again and kept open, 3 not saved again at disposal.
enum : SInt16 {
  kRecorderAlertList = 12022,
  kRecorderAlert_SavedAgain = 1,
  kRecorderAlert_KeptOpen = 2,
  kRecorderAlert_Lost = 3
};

class CAudioRecorder : public CAudioFilePlayer, public CXFileNavigationClient {
public:
  // The new-file dialog (the audio-file save dialog with its new-recording area), installed by the
  // documents' layer: shows the proposed place, name and parameters on the window (null: none) and, when
  // the user chooses, calls CXDoNewFileCallback with the recorder as client. Its answer, 0 when shown.
  using NewFileDialog = SInt16 (*)(CAudioRecorder* inRecorder, void* inWindow, CFURLRef inProposed,
                                   CAudioFilePrms* inPrms);
  static void SetNewFileDialog(NewFileDialog inDialog);
  // The factory names and makes new recordings by these settings (the recorder's format and resolution,
  // the driver's output rate); Initialize installs them.
  static void InstallNewRecordingSettings();

  CAudioRecorder();
  // Disposes (the file stays on the disk unless it holds no frame), then the player part.
  ~CAudioRecorder() override;

  // --- The settings of new recordings ---
  static SInt16 GetNewRecAudioFileFormat();
  static void SetNewRecAudioFileFormat(SInt16 inFormat);
  static SInt16 GetNewRecSampleResolution();
  static void SetNewRecSampleResolution(SInt16 inResolution);
  static SInt16 GetNewRecStereoMonoID();
  static void SetNewRecStereoMonoID(SInt16 inCode);
  static UInt8 GetDitherApplyOnRecord();
  static void SetDitherApplyOnRecord(UInt8 inFlag);

  // --- Set-up ---
  // Under the lock: Dispose first when asked; the name "New Recording"; a new recording file of the
  // new-file defaults in the recordings folder (the factory is required: "nilP"); the player's set-up;
  // registration with the audio drivers. A failure disposes the recorder and is the answer.
  SInt16 Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames, UInt8 inDisposeFirst) override;
  using CAudioFilePlayer::Initialize;
  // Under the lock: ReleaseAudioFile, then the player's Dispose.
  SInt16 Dispose() override;

  // --- Render thread ---
  // The block to record (one non-interleaved float buffer per channel): written only while on, in
  // requested state 7 and with a file; 3290 (meters cleared) when locked; else 0 with the frames taken.
  // The generator's entry; a locked recorder also lets its meters fall (3290).
  SInt16 FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                          UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;
  virtual SInt16 FillAudioBuffToWrite(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesWritten,
                                      float inSampleRate);

  // --- Queries ---
  virtual Boolean IsAudioMonitorOn() const { return mAudioMonitorOn.load(std::memory_order_relaxed) != 0; }
  virtual void SetAudioMonitorOn(UInt8 inOn) { mAudioMonitorOn.store(inOn != 0, std::memory_order_relaxed); }
  // From the file type: "Sd2f" 3, "WAVE" 2, "AIFF" 1, else 0.
  virtual SInt16 GetAudioFormatID();
  // Item n of string list 6004 for the codes 1 to 4; nothing and 0 for another code.
  virtual SInt16 GetMonoStereoCodeText(Str255 outText);
  // The current driver's input rate (input side) or output rate; 44100.0 without a router or driver.
  virtual double GetRecSampleRate();
  // Frames written in this take; 0 without a file.
  virtual UInt32 GetCurrentWritingPosition();
  virtual UInt32 GetLastRecMarkerPosition() const { return mLastRecMarkerPosition; }
  SInt16 GetMonoStereoCode() const { return mMonoStereoCode.load(std::memory_order_relaxed); }
  Boolean IsInputSide() const { return mInputSide != 0; }
  Boolean IsEndOfRecordingPending() const { return mEndOfRecordingPending != 0; }
  const std::string& GetRecorderName() const { return mName; }
  UInt32 CountRecMarkers() const { return static_cast<UInt32>(mRecMarkers.size()); }
  // "nilP" without parameters. Resolution, float flag, file type and byte order from the settings (2397
  // for a resolution outside 1 to 5), the recording rate, 2 channels for stereo/mono code 1 (else 1); a
  // given name gets the recorder's name with the type's extension.
  virtual SInt16 GetNewAudioFileDefaults(CAudioFilePrms* outPrms, CXString* ioName);

  // --- Files ---
  // Command 195: stops, then the new-file dialog (the recorder's name made unique in the present file's
  // folder, or the recordings folder when that one is gone; the present parameters at the recording
  // rate). "nilP" without a factory, a file or a dialog; -120 with its alert without a folder.
  virtual SInt16 DoNewFile(void* inWindow);
  // The user's choice: stops and closes a pending take; with replace an existing file at the URL gives
  // way; a new empty recording file there becomes the recorder's file, written from frame 0.
  virtual SInt16 DoNewFile(CFURLRef inURL, UInt8 inReplace, CAudioFilePrms* inPrms);
  // Closes the take and goes on, without asking, in a new file of the recorder's name made unique in the
  // present file's folder (the recordings folder when that one is gone): of the given parameters or the
  // present ones at the recording rate. -120 with its alert without a folder (the closed take stays
  // where it is, the recorder's file). A deleted take that cannot be saved again stays the recorder's
  // file: the answer is that failure (its alert shown), and so for DoNewFile (URL).
  virtual SInt16 DoNextFile(CAudioFilePrms* inPrms);
  // Stops, closes a pending take, empties the record markers and lets go of the file (DeleteAudioFile).
  // A deleted take that cannot be saved again is kept (the failure is the answer) unless the recorder is
  // being disposed.
  virtual SInt16 ReleaseAudioFile(UInt8 inFlag);
  // Under the lock. The only holder: the file goes and is deleted from the disk when it holds no frame
  // (one with audio stays). Other holders: only the recorder's reference goes, -9370.
  virtual SInt16 DeleteAudioFile();
  static SInt32 CXDoNewFileCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                    SInt32* inUserData);

  // --- Takes and markers ---
  // With a file and a pending end: the writes completed (a write error or dropped frames: the take keeps
  // what reached the disk and the error alert is shown, the answer is the error), 194 with the file's
  // frames, the writing position reset, 193, the cycle updated, the record markers made generic markers,
  // and a file deleted meanwhile saved again (KeepDeletedTake; its failure is the answer otherwise).
  virtual SInt16 DoEndRecording();
  virtual SInt16 DoSetMonoStereoFormat(SInt16 inCode);
  // 2009, then each record marker a generic marker (2005) at its frame on both channels; 2399 without
  // record markers. The list is emptied.
  virtual SInt16 DoRecMrksToGenericMrkrs();
  // -10245 without a file; else a record marker "GenericMarker - n" at the writing position, n the
  // generic-marker counter + 1 (which becomes the counter).
  virtual SInt16 DoAddRecMarker(MarkerPositionParams* ioParams);
  // The subclasses go on in a new file here; 0.
  virtual SInt16 DoSetInputSampleRate(float inRate);
  virtual SInt16 DoSetOutputSampleRate(float inRate);

  // --- Player overrides ---
  using CAudioFilePlayer::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  void DoTimePoll(EventRecord* inEvent) override;
  using CAudioFilePlayer::DoStop;
  SInt16 DoStop(UInt8 inReturnToStart) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

protected:
  // The new file's place: the present file's folder (unless the recordings folder is asked for), or the
  // recordings folder when that one is gone (removed or moved away while the program runs; the factory
  // makes it again), with the recorder's name and the extension of the file type made unique there (a
  // new URL the caller releases; null on failure).
  CFURLRef ProposeNextFileURL(OSType inType, bool inRecordingsFolder = false);
  // Whether the recorder's file holds frames but no longer has a name on the disk.
  Boolean HoldsDeletedTake();
  // A file deleted from the disk while held: its bytes, header and all, go into a new file of the
  // recordings folder under the recorder's name made unique there, which becomes the recorder's file
  // (markers, selections and set-up stay), and the user sees where it went (alert 1). 0 also when the file
  // has its name; otherwise the failure with alert 2 (3 while disposing), the open file kept.
  SInt16 KeepDeletedTake();
  // Before the recorder lets go of its file: a pending take closes (DoEndRecording, which keeps a deleted
  // file), and a take closed earlier whose file was deleted since is kept now. 0 when the file may go,
  // else the failure (shown once).
  SInt16 EndTakeBeforeLettingGo();
  // No place for the next file (neither folder can be had): the alert of -120, which is the answer; the
  // present file stays the recorder's.
  SInt16 FolderGone();
  // Makes the new file at the URL (created exclusively; replace lets an existing one give way) and takes
  // it as the recorder's file.
  SInt16 TakeNewFile(CFURLRef inURL, UInt8 inReplace, CAudioFilePrms* inPrms);
  // A recording file of another rate goes on in the next file at the rate (DoNextFile), recording again
  // when it was recording; 0.
  SInt16 GoOnInNextFileAtRate(float inRate);
  UInt8 mInputSide = 1;

private:
  struct RecMarker {
    SInt16 id;
    UInt32 frame;
    std::string name;
  };

  std::atomic<UInt8> mAudioMonitorOn{0};
  std::atomic<SInt16> mMonoStereoCode{kRecorderMonoStereo_Stereo};
  UInt8 mEndOfRecordingPending = 0;
  std::vector<RecMarker> mRecMarkers;
  UInt32 mLastRecMarkerPosition = 0;
  std::string mName;
  UInt8 mRegistered = 0;
  UInt8 mDisposing = 0;
  SInt16 mDeletedTakeError = 0;  // the last KeepDeletedTake's answer
};
