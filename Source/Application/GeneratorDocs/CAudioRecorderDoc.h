// The base of the documents that record audio to files through a recorder of the engine (type 0,
// "Recorder"): the live-input recorder (CAudioInputRecorderDoc) and the master-output recorder
// (CAudioMasterOutRecDoc). It holds the recorder with one reference (null until the class's Initialize)
// and adds to the generator document base:
//
//   - command 21010, a record marker: 2004 to the recorder with a MarkerPositionParams of zeros (at the
//     current recording position); handled also without a recorder;
//   - the menu state: every command disabled while the document's commands are locked, 21010 enabled;
//   - message 201 of a controller: the recorder lets go of its recording file (its command 201).
//
// Every key and command that reaches the recorder runs with a reference of its own on it: the
// recorder's listeners may end the recording and close the document from inside the command (the
// document then gives back its reference), and the recorder finishes the command before it goes. The
// document is not touched after such a call.
//
// The teardown (ReleaseRecorder, run by the destructor and by a failed Initialize) takes every step
// whatever an earlier one answered: the recorder off (108 with 0) and its file released (201, a file that
// holds audio stays on the disk), the document's receivers detached (poller and sends button), the
// recorder's poll and undo client removed, the recorder off the bus, then its reference given back.
//
// Main thread only.
#pragma once

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"

class CAudioManager;
class CAudioRecorder;

enum : UInt16 { kAudioRecorderDocType = 0, kAudioMasterOutRecDocType = 4, kAudioInputRecorderDocType = 5 };

enum : SInt32 {
  kRecorderDocCmd_AddRecMarker = 21010,
  kRecorderDocCmd_OK = 201,  // the window's OK button: a command, and the message of its controller
  kMasterOutRecDocCmd_ShowHide = 1240,  // the application's 4016 for this document's window
  kMasterOutRecDocCmd_NextFile = 1241,  // the recording goes on in a new file
  kAppCmd_ShowHideMasterOutRec = 4016
};

// The buffer of a recorder document's recorder, in frames.
constexpr UInt32 kRecorderDocBufferFrames = 8192;

class CAudioRecorderDoc : public CAudioGeneratorDoc {
public:
  CAudioRecorderDoc() = default;
  ~CAudioRecorderDoc() override;

  CFStringRef GetTypeDescriptor() override;
  CAudioGenerator* GetAudioGeneratorRef() override;
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  SInt32 HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  SInt32 HandleKeyDown(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  SInt32 HandleKeyUp(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  CAudioRecorder* GetAudioRecorder() const { return mRecorder; }

protected:
  // The recorder of the document, whose creator's reference the document takes over.
  void SetAudioRecorder(CAudioRecorder* inRecorder) { mRecorder = inRecorder; }
  // One command to the recorder; "nilP" without one, a thrown code is the result.
  SInt32 SendToRecorder(SInt32 inCommand, void* ioParam = nullptr);
  // The teardown above; nothing without a recorder.
  void ReleaseRecorder();
  // The class's Initialize with the bus, its failure undone by the teardown (TeardownAfterFailure), shown
  // and returned; 2397 for a document initialised already.
  SInt32 RunInitialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots);
  virtual SInt32 InitializeSelf(CAudioManager* inBus, UInt32 inNumOfEffectSlots) = 0;
  virtual void TeardownAfterFailure() { ReleaseRecorder(); }

  // What both recorders' Initialize share (their windows are the shell's document-window hooks', else the base's
  // NewNibDocWindow of the nib "AudioInputOutput"): NameDocWindow with item n of the document names (string list
  // 1001); the window's "cBtn" 2213 placeholder made the sends button with the document its receiver (null, and no
  // button, when the placeholder is missing or cannot be made).
  SInt32 NameDocWindowFromList(SInt16 inItem);
  CXButton* MakeSendsButton();

private:
  // A reference on the recorder for the length of one call (none without a recorder).
  class Hold {
  public:
    explicit Hold(CAudioRecorder* inRecorder);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    CAudioRecorder* mHeld;
  };

  CAudioRecorder* mRecorder = nullptr;  // one reference held
};
