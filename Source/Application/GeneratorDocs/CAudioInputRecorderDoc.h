// A recording of the device's live input as a document (type 5, "Input Recorder"): it owns a
// CAudioInputRecorder on the master bus's auxiliary list, shown in window "CAudioInputRecorderDoc" of the
// nib "AudioInputOutput" (titled string list 1001 item 4, unique, cascaded). Any number can be open.
//
// Initialize (bus, slots), in this order: the undo history; the window, cascaded and named; the recorder with the
// slots and 8192-frame buffers; its undo client joins the history; the recorder's live input (none: "nilP"); the
// window bound to the recorder (the shell's document-window hooks); with a sends chain, the nib's "cBtn" 2213 becomes
// the sends button (none when it cannot be made); the recorder's poll, the input's, then the document's; the project
// manager; the recorder on the bus's auxiliary list; the window shown; the input on, then the recorder (108 with 1). A
// failure is undone (the recorder released), shown (its Mac OS text, else string list 12000 item 1 with 2396) and
// returned; the window stays the document's. A document initialised already answers 2397.
//
// The OK button (command 201) and message 201 of a controller end the recording: the recorder lets go of
// its file (a take with audio stays on the disk) and the document closes through the application's 1205.
//
// The project body is the generator document frame with nothing of its own. Main thread only.
#pragma once

#include "Application/GeneratorDocs/CAudioRecorderDoc.h"

class CAudioInputRecorder;

class CAudioInputRecorderDoc : public CAudioRecorderDoc {
public:
  CAudioInputRecorderDoc();
  ~CAudioInputRecorderDoc() override;

  // The document manager's master bus ("nilP" without one), then Initialize with it.
  virtual SInt32 Initialize(UInt32 inNumOfEffectSlots);
  virtual SInt32 Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots);

  UInt16 GetType() const override;
  CFStringRef GetTypeDescriptor() override;
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

protected:
  SInt32 InitializeFromProject(UInt32 inNumOfEffectSlots) override;
  SInt32 InitializeSelf(CAudioManager* inBus, UInt32 inNumOfEffectSlots) override;
  void TeardownAfterFailure() override { Teardown(); }
  // The window of the nib; null when it cannot be made.
  virtual CXDocWindow* NewDocWindow();
  // A new recorder, not yet initialised (its creator's reference is the document's).
  virtual CAudioInputRecorder* NewAudioRecorder();

private:
  // The recorder's release and the document's end.
  void EndRecording();
  void Teardown();
};
