// The recorder of the master output as a document (type 4, "Output Recorder"): the application makes one
// at start-up and keeps it until it quits. It owns a CAudioMasterOutRec on the master bus (its main list,
// and the recorder of the bus's output), shown in window "CAudioMasterOutRecDoc" of the nib
// "AudioInputOutput", titled "Master Output Recorder". Closing it does nothing (DoClose answers 0 and the
// document stays), and hiding all documents leaves it out.
//
// Initialize (bus, slots), in this order: the window, cascaded and titled; the recorder on the bus with the slots and
// 8192-frame buffers; the window bound to it (the shell's document-window hooks); the undo history with the recorder's
// undo client; the recorder's poll, then the document's; the recorder on the bus's main list; the recorder on (108
// with 1); the window hidden. No sends button is looked for and the document is not listed by the project manager. A
// failure is undone, shown and returned as for the input recorder.
//
// Commands: 1240 posts the application's command 4016 (show, bring forward or hide this window); 1241
// the recording goes on in a new file (the recorder's 196); the OK button (201) does both, as the
// window's OK does. Message 201 of a controller: stop and a new file (123, 196), then the window selected
// and 1240.
//
// Project body: type 4, version 1.1, the window's global bounds, the slot count, the recorder's data and
// the window's visible flag (4 bytes) in place of the sends section; reading restores the bounds and
// shows or hides the window by the flag. Main thread only.
#pragma once

#include "Application/GeneratorDocs/CAudioRecorderDoc.h"

class CAudioMasterOutRec;

class CAudioMasterOutRecDoc : public CAudioRecorderDoc {
public:
  CAudioMasterOutRecDoc();
  ~CAudioMasterOutRecDoc() override = default;

  // The document manager's master bus ("nilP" without one), then Initialize with it.
  virtual SInt32 Initialize(UInt32 inNumOfEffectSlots);
  virtual SInt32 Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots);

  UInt16 GetType() const override;
  CFStringRef GetTypeDescriptor() override;
  Boolean AskPermToHideWhenHideAllDocs() override;
  SInt32 DoClose() override;
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

protected:
  SInt32 InitializeFromProject(UInt32 inNumOfEffectSlots) override;
  SInt32 InitializeSelf(CAudioManager* inBus, UInt32 inNumOfEffectSlots) override;
  Boolean HasSendsSectionInProject() const override { return false; }
  void WriteClassTrailer(CXStream& inStream) override;
  void ReadClassTrailer(CXStream& inStream) override;
  // The window of the nib; null when it cannot be made.
  virtual CXDocWindow* NewDocWindow();
  // A new recorder, not yet initialised (its creator's reference is the document's).
  virtual CAudioMasterOutRec* NewAudioRecorder();
};
