// The driver of Roland samplers over MIDI (model bytes 0x18 and 0x1E): reads the 32-record sample
// directory, writes one record back, receives the wave of a record into an audio file and sends one
// channel of a selection into a record's wave memory, all with the handshake messages (WSD, RQD, DAT, ACK,
// EOD, RJC). A record's wave lies in segments of 12288 12-bit samples of one wave memory area.
//
// A received data set is checked (length, F7, checksum, address): a damaged one is answered with ERR so the
// sampler sends it again, and three failures of one end the transfer. A record whose wave memory area is
// outside the model's is refused before anything is sent. Main thread only; the replies reach the input
// port's queue on the MIDI thread.
#pragma once

#include "Samplers/Drivers/CMIDISampler.h"

class CAudioFile;
class CAudioFilePrms;
class CAudioSelection;
class CMIDIInPort;
class CMIDIOutPort;
class CMidiRolDAT;
class CMidiRolandMsg;

// One directory record: the sampler's 256 bytes, of which the first 128 travel over MIDI.
struct RolSamplerDirPrm {
  UInt8 data[256];
};

enum : SInt16 {
  kRolandTimeOut = 10000,             // no reply in time
  kRolandUnexpectedMessage = 10003,   // another message than the one awaited
  kRolandUnknownMessage = 10004,      // a Roland command of no known kind
  kRolandUnknownSamplerErr = 10005,   // a model other than 0x18 or 0x1E
  kRolandNoWaveMemory = 10006,        // a record without segments, or with an area the model does not have
  kRolandSelectionTooLong = 10007,    // more frames than the record's segments hold
  kRolandSamplerError = 10008,        // the sampler sent ERR
  kRolandSamplerRejected = 10009,     // the sampler sent RJC
  kRolandDamagedData = 10010,         // a data set arrived damaged three times
  kRolandBadSampleNumber = 2930,      // a record number outside the directory
  kRolandBothChannels = 2931          // both channels of a stereo file chosen
};

class CRolandSampler : public CMIDISampler {
public:
  explicit CRolandSampler(UInt8 inModel);
  ~CRolandSampler() override;

  virtual UInt8 GetDeviceID() const;
  virtual void SetDeviceID(UInt8 inDeviceID);
  // All 32 records (the bank counts for model 0x1E only); a failure keeps the records read before it.
  virtual SInt16 GetSampleList(CMIDIInPort* inIn, CMIDIOutPort* inOut, RolSamplerDirPrm* ioDirectory, UInt8 inBank);
  // The first 128 bytes of one record.
  virtual SInt16 SetSampleList(CMIDIInPort* inIn, CMIDIOutPort* inOut, RolSamplerDirPrm* inDirectory,
                               UInt16 inSampleNumber, UInt8 inBank);
  // The record's wave between its start and end point into the file (one channel from frame 0), also the
  // part that arrived before a failure.
  virtual SInt16 DoMidiRx(RolSamplerDirPrm* inDirectory, CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile,
                          UInt16 inSampleNumber);
  // One channel of the selection into the record's segments, the record rewritten for it first.
  virtual SInt16 DoMidiTx(RolSamplerDirPrm* ioDirectory, CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile,
                          CAudioSelection* inSelection, UInt16 inSampleNumber);
  // Waits for one Roland message: 0 for the expected command, 10003 for another known one, 10004 for an
  // unknown one, 10000 at the time-out; the command received goes to the out-argument.
  virtual SInt16 GetRolandMidiMessage(CMIDIInPort* inIn, CMidiRolandMsg* ioMessage, UInt8 inExpected,
                                      UInt8* outReceived);
  // Model 0x18: the 7-bit form of (base + count x stride); 0x1E: base (7-bit form) + the 7-bit form of
  // count x stride; throws 10005 for another model.
  virtual UInt32 GetNewAddress(UInt32 inBase, UInt32 inCount, UInt32 inStride) const;

  // The address of a record, and of a place in a record's wave (units from its first segment).
  UInt32 RecordAddress(UInt16 inSampleNumber, UInt8 inBank) const;
  UInt32 WaveAddress(const RolSamplerDirPrm& inRecord, UInt32 inUnits) const;
  // Whether the record has wave memory this model has (segments, and an area of the model).
  bool HasWaveMemory(const RolSamplerDirPrm& inRecord) const;

  // The 8 name bytes as a length-prefixed string of length 8.
  static void GetSampleName(const RolSamplerDirPrm* inDirectory, unsigned char* outName, UInt16 inSampleNumber);
  // At most 8 characters of the length-prefixed name, the rest of the 8 spaces.
  static void SetSampleName(RolSamplerDirPrm* ioDirectory, const unsigned char* inName, UInt16 inSampleNumber);
  // 30000, or 15000 for any non-zero frequency byte; throws 'nilP' for a null directory.
  static UInt32 GetSamplingFreq(const RolSamplerDirPrm* inDirectory, UInt16 inSampleNumber);
  // The loop type (mode 0-2, else 3) and its points relative to the start point; type 3 and 0, 0 when the
  // start point lies past the end point or the loop start.
  static SInt16 GetLoop(const RolSamplerDirPrm* inDirectory, UInt16 inSampleNumber, UInt32* outLoopStart,
                        UInt32* outLoopEnd);
  // The record for the file's parameters: name, frequency byte, loop, start point 0, original key, fine tune.
  static SInt16 SetSamplePrms(RolSamplerDirPrm* ioDirectory, UInt16 inSampleNumber, const CAudioFilePrms* inPrms,
                              const unsigned char* inName);

  static constexpr UInt16 kDirectoryRecords = 32;
  static constexpr UInt32 kSegmentSamples = 12288;

protected:
  bool ModelKnown() const;
  // The progress window of an operation (list 6009: the title item, text item 22), shown at once.
  void BeginProgress(UInt32 inTotal, SInt16 inTitle, bool inCancellable);
  // The next data set for the linear address into the reply (0), or the end of the data (0, the flag set,
  // its EOD acknowledged); a damaged or misplaced one is answered with ERR and awaited again, the third
  // failure sends RJC and gives 10010; other results as GetRolandMidiMessage.
  SInt16 NextDataSet(CMIDIInPort* inIn, CMIDIOutPort* inOut, CMidiRolDAT& ioReply, UInt32 inAddress, bool* outEnd);
  void Send(CMIDIOutPort* inOut, CMidiRolandMsg& inMessage);
  // A bare message of the command to the sampler.
  void SendBare(CMIDIOutPort* inOut, UInt8 inCommand);

  UInt8 mModelID;
  UInt8 mDeviceID = 0;
};
