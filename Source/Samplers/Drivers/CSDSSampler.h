// The MIDI Sample Dump Standard driver: sends a selection of an audio file to any sampler that speaks the
// standard and receives one sample into an audio file, through one MIDI input port and one output port.
// With handshaking every message waits for the sampler's ACK; without, it goes out with fixed pauses.
//
// Sending: a dump header per channel (a stereo selection of both channels goes as the sample number and
// the next), then data packets of 120 bytes numbered 0 to 127 and round again. A NAK has the packet sent
// again; a packet refused three times ends the transfer. Receiving: a dump request, the header (a period or
// a length of 0 refused), then the packets: each checksum is checked, a damaged packet is answered with
// NAK and its resend taken (three failures end the transfer), a repeat is ignored, one that runs ahead
// ends it. After a failed receive the file keeps the frames that arrived, with its parameters set to them.
//
// Every wait for a reply ends at the class-wide time-out and looks at the progress window (a cancel is
// seen within a few ticks). Main thread only; the replies reach the input port's queue on the MIDI thread.
#pragma once

#include "Samplers/Drivers/CMIDISampler.h"

class CAudioFile;
class CAudioSelection;
class CMIDIInPort;
class CMIDIOutPort;
class CMidiSDSMessage;
class CMidiSDSPacket;

enum : SInt16 {
  kSDSTimeOut = 10000,          // no reply in time (also a failed handshake on a dump header)
  kSDSPacketAhead = 10001,      // a data packet numbered above the expected one
  kSDSUserCancelled = 10002,    // the user cancelled in the progress window
  kSDSBadBitsPerSample = 10003, // a depth the packets cannot carry
  kSDSBadSampleNumber = 10004,  // a sample number (or the last of a stereo send) above 16383
  kSDSFileNotMono = 10005,      // receiving into a file with more than one channel
  kSDSUnexpectedMessage = 10006,// a message of another type than expected, or a header that cannot be used
  kSDSUnknownMessage = 10007,   // a Sample Dump message of an unknown type
  kSDSDamagedData = 10010       // a data packet failed three times (the data arrived damaged)
};

class CSDSSampler : public CMIDISampler {
public:
  CSDSSampler() = default;
  ~CSDSSampler() override;

  virtual SInt16 SDSMidiTx(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, CAudioSelection* inSelection,
                           UInt16 inSampleNumber, UInt8 inBitsPerSample, UInt8 inDeviceID);
  virtual SInt16 SDSMidiRx(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, UInt16 inSampleNumber,
                           UInt8 inDeviceID);
  virtual SInt16 TxSample(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, UInt32 inStart, UInt32 inEnd,
                          UInt16 inChannel, UInt8 inBitsPerSample, UInt8 inDeviceID);
  virtual SInt16 RxSample(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, UInt32 inLength,
                          UInt32* outFramesReceived, UInt8 inBitsPerSample, UInt8 inDeviceID);
  // Waits for one Sample Dump message (others are skipped) into the message: 0 for the expected type, a
  // WAIT restarts the wait unless WAIT is expected; 10006 for another known type, 10007 for an unknown
  // one, 10000 at the time-out, 10002 when the user cancels meanwhile.
  virtual SInt16 GetSDSMidiMessage(CMIDIInPort* inIn, CMidiSDSMessage* ioMessage, UInt8 inExpectedType,
                                   UInt8* outReceivedType);

  // Words a data packet holds at a depth: 120 below 8 bits, 60 to 14, 40 to 21, 30 to 28; 0 above.
  static UInt32 WordsPerPacket(UInt8 inBitsPerSample);
  static constexpr int kPacketTries = 3;

protected:
  // The next Sample Dump message before the deadline (0, its type), 10000 after it, 10002 on a cancel.
  SInt16 NextSDSMessage(CMIDIInPort* inIn, CMidiSDSMessage* ioMessage, UInt32 inDeadline, UInt8* outType);
  // Waits until the tick, looking at the progress window: 10002 on a cancel.
  SInt16 Pause(UInt32 inTicks);
  // The abortable progress window of the data phase (list 6009: the title item, text item 22).
  void BeginProgress(UInt32 inTotal, SInt16 inTitle);
  // While the progress window is up: whether the user cancelled (looked at every few ticks).
  bool CancelPressed(bool inNow);
  void SendHandshake(CMIDIOutPort* inOut, UInt8 inType, UInt8 inNumber, UInt8 inDeviceID);

  bool mProgressUp = false;
  SInt32 mProgressDone = 0;
  UInt32 mLastCancelLook = 0;
};
