// The base of the documents that play a software instrument hosted as a plug-in (CVSTiDoc, CAUiDoc): it
// owns an effect slot (CAudioEffectControl) that holds the instrument and runs as a generator on the
// master bus, an input port of the program's MIDI client (CAppSeams) with the controller that hands the
// port's packets to the slot at receive time, and window "CPlugInInstrumentDoc" of the nib "Instrument".
// Type 6; the document has no undo history.
//
// Initialize (effect type, plug-in position, bus, slots), in this order: the slot with its sends chain of
// that many slots and 8192-frame buffers; the window, cascaded on the front window; the plug-in loaded
// into the slot (command 129 with the type and the position in the catalogue's instrument list, from 1);
// with a MIDI client, a port opened with queues of 128 and 128 messages and a controller that has the
// slot as its interrupt-time receiver, the port delivering to it; with a sends chain, the nib's "cBtn"
// 2213 placeholder becomes the sends button; the slot's poll, then the document's; the slot on the bus;
// the project manager; the slot on (108 with 1); the window named (NameDocWindow with "PlugIn Instrument",
// which the subclasses replace by the instrument's name) and shown. Without a MIDI client there is no
// port and the instrument plays without MIDI input. A failure takes everything made down again, is shown
// (its Mac OS text, else string list 12000 item 1 with 2396; a load's failure only by the slot, which has
// shown it) and returned; the window stays the document's. A document initialised already answers 2397.
//
// Hiding the document (command 1209, the close box while windows are kept) closes the plug-in's editor
// window (136 to the slot) first; showing it again does not reopen the editor.
//
// The teardown (a failed initialisation, the destructor) runs every step whatever an earlier one
// answered, in the order that leaves nothing running on another thread: the document stops receiving;
// the port's delivery stopped (no packet on its way any more) and the port closed; the controller
// deleted; the receivers detached (sends button, poller); the slot off the bus, the plug-in unloaded
// (130) and the slot deleted. The destructor also hides the window (closing the editor) before.
//
// The project body is the generator document frame (CAudioGeneratorDoc); the subclasses add their
// fields, and every instrument ends it with the MIDI section: 0 without a port, or 1 and the port's data.
// Reading a MIDI section into a document without a port fails with 5924.
//
// Main thread only; MIDI arrives on the MIDI client's thread and goes from the port through the
// controller to the slot without touching the document.
#pragma once

#include <memory>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"

class CAppMIDIInPort;
class CAppPortChooser;
class CAudioEffectControl;
class CAudioManager;
class CController;

enum : UInt16 { kPlugInInstrumentDocType = 6 };

// The slot's buffers, in frames, and the sizes of the port's channel-message and system-exclusive queues.
constexpr UInt32 kInstrumentDocBufferFrames = 8192;
constexpr UInt32 kInstrumentDocMIDIQueueSize = 128;
constexpr UInt32 kInstrumentDocMIDISysExQueueSize = 128;
// The window's name while the instrument has none.
constexpr const char* kInstrumentDocDefaultName = "PlugIn Instrument";

class CPlugInInstrumentDoc : public CAudioGeneratorDoc {
public:
  CPlugInInstrumentDoc();
  ~CPlugInInstrumentDoc() override;

  // The document manager's master bus ("nilP" without one), then Initialize with it. Not shown.
  virtual SInt32 Initialize(SInt32 inEffectType, SInt32 inPlugInIndex, UInt32 inNumOfEffectSlots);
  virtual SInt32 Initialize(SInt32 inEffectType, SInt32 inPlugInIndex, CAudioManager* inBus,
                            UInt32 inNumOfEffectSlots);

  UInt16 GetType() const override;
  CAudioGenerator* GetAudioGeneratorRef() override;
  void HideDocumentWindow() override;

  CAudioEffectControl* GetInstrumentSlot() const { return mSlot; }
  // The plug-in's position in its catalogue's instrument list; -1 until Initialize.
  SInt32 GetPlugInIndex() const { return mPlugInIndex; }
  CAppMIDIInPort* GetMIDIInPort() const { return mPort.get(); }
  CController* GetMIDIController() const { return mMIDIController.get(); }
  // The window's port view ('omsG' 4000 with its channel field) on the port; null without MIDI.
  CAppPortChooser* GetPortView() const { return mPortView.get(); }

protected:
  // The window of the nib; null when it cannot be made.
  virtual CXDocWindow* NewDocWindow();
  // A new slot, not yet initialised.
  virtual CAudioEffectControl* NewInstrumentSlot();

  // The window named after the instrument: the name the slot's catalogue gives for the plug-in's
  // position (UTF-8, else read as Mac Roman), "PlugIn Instrument" without a slot or name; then the generator
  // document's naming.
  SInt32 NameAfterInstrument(SInt16 (CAudioEffectControl::*inGetName)(UInt32, StringPtr));

  // The MIDI section of the project body.
  void WriteClassTrailer(CXStream& inStream) override;
  void ReadClassTrailer(CXStream& inStream) override;

private:
  // Each step; a failure thrown, with whether its alert has been shown.
  SInt32 InitializeSelf(SInt32 inEffectType, SInt32 inPlugInIndex, CAudioManager* inBus, UInt32 inNumOfEffectSlots,
                        bool& outShown);
  void Teardown();

  CAudioEffectControl* mSlot = nullptr;  // owned
  SInt32 mPlugInIndex = -1;
  std::unique_ptr<CAppMIDIInPort> mPort;
  std::unique_ptr<CController> mMIDIController;  // the port's receive-time controller
  std::unique_ptr<CAppPortChooser> mPortView;     // goes before the port it shows
};
