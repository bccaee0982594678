// The live audio input as a document (type 3, "Audio Input"): it owns a CAudioInput that takes the
// device's input through its own sends chain into the master bus, shown in window "CAudioInputDoc" of
// the nib "AudioInputOutput". Any number can be open, each with its own input; the save commands (5, 6,
// 7) are disabled, everything else is the generator document base's. The OK button (command 201) closes
// the document.
//
// Initialize (bus, slots), in this order: the undo history; the window (titled string list 1001 item 3,
// unique, cascaded on the front window); the input on the bus with the slots and 8192-frame buffers; the
// input's undo client joins the history; with a sends chain, the nib's "cBtn" 2213 placeholder becomes
// the sends button, which the document listens to; the input's poll, then the document's; the project
// manager; the window shown; the input on (108 with 1). A failure deletes the input, is shown (its Mac OS
// text, else string list 12000 item 1 with 2396) and returned; the window stays the document's. A document
// initialised already answers 2397 and keeps its input.
//
// The teardown runs every step whatever an earlier one answered: the input off, the document's
// receivers detached (poller and sends button), the input's poll removed, the input off the bus and
// deleted. The document's commands and keys hold the input while they run: a document closed from inside
// its input's own command (by the input's listeners) lets go of the input when that command returns.
//
// The project body is the generator document frame with nothing of its own. Main thread only.
#pragma once

#include <memory>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"

class CAudioInput;
class CAudioManager;

enum : UInt16 { kAudioInputDocType = 3 };
enum : SInt32 { kCmd_DocumentOK = 201 };
// The buffer of the document's input, in frames.
constexpr UInt32 kAudioInputDocBufferFrames = 8192;

class CAudioInputDoc : public CAudioGeneratorDoc {
public:
  CAudioInputDoc();
  ~CAudioInputDoc() override;

  // The document manager's master bus ("nilP" without one), then Initialize with it.
  virtual SInt32 Initialize(UInt32 inNumOfEffectSlots);
  virtual SInt32 Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots);

  UInt16 GetType() const override;
  CFStringRef GetTypeDescriptor() override;
  CAudioGenerator* GetAudioGeneratorRef() override;
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  SInt32 HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  SInt32 HandleKeyDown(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  SInt32 HandleKeyUp(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;

  CAudioInput* GetAudioInput() const { return mInput.get(); }

protected:
  SInt32 InitializeFromProject(UInt32 inNumOfEffectSlots) override;
  // The window of the nib; null when it cannot be made.
  virtual CXDocWindow* NewDocWindow();
  // A new input, not yet initialised.
  virtual CAudioInput* NewAudioInput();

private:
  SInt32 InitializeSelf(CAudioManager* inBus, UInt32 inNumOfEffectSlots);
  void Teardown();

  std::shared_ptr<CAudioInput> mInput;  // owned; a running command or key of the document holds it too
};
