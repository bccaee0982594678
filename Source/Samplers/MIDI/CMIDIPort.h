// A MIDI port of the program: an input port on one source or an output port on one destination, reached
// through the process's MIDI client, which it keeps a reference on and is attached to. The device is
// remembered by its unique ID (0 for none). So far the port holds its client, its type, its ID and its
// device; the queues, the commands and the project data are to come.
#pragma once

#include "MIDI/MIDITypes.h"
#include "System/MacTypes.h"

class CMIDIClient;

class CMIDIPort {
public:
  explicit CMIDIPort(SInt16 inPortType);
  // Detaches the port from its client and drops the reference.
  virtual ~CMIDIPort();
  CMIDIPort(const CMIDIPort&) = delete;
  CMIDIPort& operator=(const CMIDIPort&) = delete;

  // Keeps the client with a reference (dropping any previous one) and attaches the port to it.
  virtual OSStatus Initialize(CMIDIClient* inClient);
  virtual SInt16 MIDIPortGetType() const;
  virtual SInt16 GetPortID() const;
  virtual SInt32 GetDeviceUniqueID() const;
  virtual CMIDIClient* GetMIDIClient() const;
  // The endpoint (0 for none) the client chose; the base stores its unique ID and answers 0.
  virtual OSStatus MIDIPortUpdate(MIDIEndpointRef inEndpoint);

protected:
  void ReleaseClient();

  SInt16 mPortType;
  SInt16 mPortID;
  SInt32 mDeviceUniqueID = 0;
  CMIDIClient* mClient = nullptr;
};
