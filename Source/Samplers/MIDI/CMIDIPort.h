// A MIDI port of the program: an input port on one source or an output port on one destination, reached
// through the process's MIDI client, which it keeps a reference on and is attached to. It holds the two
// queues an input port fills (channel and real-time messages; system-exclusive messages), remembers the
// selected device by its unique ID (0 for none) and runs the port choosers' commands, each answered 0
// then passed on to the port's GUIs. Its project data ("MidP", big-endian 32-bit numbers: the ID code, the
// version, the port type, the number of devices, the selected device index or -1, the channel) brings the
// device and the channel back.
#pragma once

#include <memory>

#include "Core/Objects/CLockable.h"
#include "Core/Objects/CManager.h"
#include "Core/Projects/CProjectClient.h"
#include "Effects/Hosting/CMIDIQueue.h"
#include "MIDI/MIDITypes.h"
#include "System/MacTypes.h"

class CMIDIClient;

enum : SInt32 {
  kMIDIPortCmdOpenOrClose = 10347,        // byte: open (non-zero) or close the connection
  kMIDIPortCmdSelectDevice = 10348,       // short: device index, -1 for none
  kMIDIPortCmdSetInputChannel = 10349,    // unsigned short
  kMIDIPortCmdSetOutputChannel = 10350,   // unsigned short
  kMIDIPortCmdSetChannel = 10351          // unsigned short: the input channel of an input port, else output
};

// The project's alert when the saved device is gone (list 12019).
enum : SInt16 { kMIDIPortAlertList = 12019, kMIDIPortDeviceGoneItem = 6 };

class CMIDIPort : public CManager, public CLockable, public CProjectClient {
public:
  explicit CMIDIPort(SInt16 inPortType);
  // Locked: detaches the port from its client, drops the reference and frees the queues.
  ~CMIDIPort() override;

  // With the port locked: new queues of the sizes (errors thrown), the client kept with a reference
  // (dropping any previous one) and the port attached to it.
  virtual OSStatus Initialize(CMIDIClient* inClient, UInt32 inDeviceIndex, UInt32 inChannelQueueSize,
                              UInt32 inSysExQueueSize);
  virtual void MidiFlush();
  virtual SInt16 GetPortRefNum() const;
  virtual SInt16 GetPortUniqueID() const;
  virtual SInt32 GetDeviceUniqueID() const;
  virtual SInt16 GetPortID() const;
  virtual UInt16 GetMidiInputChannel() const;   // 16 in the base (all channels)
  virtual UInt16 GetMidiOutputChannel() const;  // 0 in the base
  virtual UInt16 GetMidiChannel() const;
  virtual SInt16 MIDIPortGetType() const;
  virtual CMIDIClient* GetMIDIClient() const;
  // Asked of the client with the port's type; without a client 0, kResultMissingObject, -1.
  virtual UInt32 MIDIPortGetNumOfDevices();
  virtual OSStatus MIDIPortGetDeviceName(Str255 outName, UInt32 inIndex);
  virtual SInt32 MIDIPortGetSelectedDevice();
  virtual OSStatus MIDIPortSelect();
  virtual OSStatus OpenOrCloseConnection(Boolean inOpen);
  // The endpoint the client chose (0 for none); the base stores its unique ID and answers 0.
  virtual OSStatus MIDIPortUpdate(MIDIEndpointRef inEndpoint);
  virtual OSStatus DoSelectDevice(SInt16 inIndex);
  virtual OSStatus DoSetMidiInputChannel(UInt16 inChannel);
  virtual OSStatus DoSetMidiOutputChannel(UInt16 inChannel);
  // Another ID code: 5923, nothing more read; another version 5925, another port type 5924. A saved device
  // past the devices there are now (when there were any) shows the alert and leaves no device and channel 0.
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;

  using CManager::DoCommand;

protected:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  void ReleaseClient();
  // The device at the index, or none when the index is past the count.
  void SelectInitialDevice(UInt32 inIndex);

  std::unique_ptr<CMIDIQueue> mChannelQueue;
  std::unique_ptr<CMIDIQueue> mSysExQueue;
  SInt16 mPortType;
  SInt16 mPortRefNum = -1;
  SInt16 mPortID;
  SInt32 mDeviceUniqueID = 0;
  CMIDIClient* mClient = nullptr;
};
