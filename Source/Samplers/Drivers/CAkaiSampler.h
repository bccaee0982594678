// The driver of the Akai S1000/S3000 family over SCSI: recognises the sampler and its model, switches it
// between SCSI and MIDI mode, lists its samples and programs, reads a sample header into audio-file
// parameters, receives a sample into a mono file, sends one channel or both channels of a selection as new
// samples and deletes samples. Every exchange goes through one CAkaiSCSIMsg (Samplers/SCSI), which switches
// the sampler back to MIDI mode on every path.
//
// Samples are one channel of signed 16-bit words, numbered from 0 (at most 512). A word w arrives as w / 32768
// and a sample x goes out as x x 32768 truncated and clamped, so a received sample sent back is the same. A
// receive that fails keeps the frames written and leaves the file's parameters as they were. Main thread,
// blocking for the transfer, with the cancellable progress window.
#pragma once

#include <string>

#include "Samplers/Drivers/CSCSISampler.h"
#include "System/MacTypes.h"

class CAkaiSCSIMsg;
class CAudioFile;
class CAudioFilePrms;
class CAudioLoop;
class CAudioSelection;

enum : SInt16 {
  kAkaiSampleNumberTooHigh = 2930  // a sample number above 512
};

class CAkaiSampler : public CSCSISampler {
public:
  static constexpr UInt32 kLastSampleNumber = 512;
  static constexpr UInt32 kNameEntries = 512, kNameEntryBytes = 16;
  static constexpr UInt32 kRxBlockWords = 16384, kTxBlockFrames = 8192;
  static constexpr UInt32 kBusyTicks = 600, kBusyPollTicks = 5;
  static constexpr UInt32 kHeaderBytes = 192;

  explicit CAkaiSampler(SCSIInterface* inAddress);
  ~CAkaiSampler() override;

  // The probe: TEST UNIT READY, then the sampler's own 9-byte INQUIRY (the model from byte 7 and, for the
  // S3000 family, misc item 1 at index 20), else the standard INQUIRY's vendor "AKAI E...".
  bool IsSamplerThere() override;
  using CSCSISampler::IsSamplerThere;
  // The four-character model code of the last probe ("S100", "S110", "S280", "S300", "S320", "CD30",
  // "S200", "UNKN").
  OSType GetModel() const { return mModel; }

  // Probes and writes the model's descriptor (" S3000 ", "CD3000 ", "Unknown" ...); -10200 when absent.
  virtual SInt16 GetDescriptor(std::string* outText);
  virtual bool SetSCSIMIDIMode(UInt8 inFirst, UInt8 inSecond);
  virtual SInt16 DeleteSample(UInt8 inChannel, UInt32 inNumber);
  // The block of the sample list (count, then 12-character names; at most 512), which the caller disposes.
  virtual Handle ListOfSampleNames(UInt16* outCount);
  // kNameEntries entries of kNameEntryBytes, each a length-prefixed name of 12 characters (empty past
  // the count).
  virtual SInt16 ListOfSampleNames(unsigned char* outNames, UInt16* outCount);
  virtual Handle ListOfProgramNames(UInt16* outCount);
  virtual SInt16 SamplesInMemory(UInt16* outCount);
  virtual SInt16 ProgramsInMemory(UInt16* outCount);
  virtual SInt16 GetSampleData(UInt32 inNumber, UInt32 inFirstWord, UInt32 inWordCount, SInt16* outWords);
  // The sample's parameters and its name (a length-prefixed string; 13 bytes at least).
  virtual SInt16 GetSamplePrms(UInt32 inNumber, CAudioFilePrms* outPrms, unsigned char* outName);
  // Sends the selection (one channel or both) as new samples named by the length-prefixed name.
  virtual SInt16 ScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, UInt32 inNumber, const unsigned char* inName);
  virtual SInt16 ScsiRx(CAudioFile* inFile, UInt32 inNumber);
  // The 192 bytes of the header, unpacked (outBuffer holds them); with the flag between its own mode switches.
  virtual SInt16 GetASampleHeader(unsigned char* outBuffer, UInt32 inNumber, bool inMode);
  virtual SInt16 SampleHdr2AudioFilePrms(const unsigned char* inHeader, CAudioFilePrms* outPrms, unsigned char* outName);
  // Reads the words in blocks of 16384 into the file's channel; *outReceived the frames, only when whole.
  virtual SInt16 RxSample(UInt32 inNumber, CAudioFile* inFile, UInt32 inLength, UInt32* outReceived);
  // The 192-byte header (outHeader holds 200 bytes); a suffix character (not 0) ends the name "-" suffix.
  virtual void BuildSampleHeader(UInt32 inFrames, const unsigned char* inName, CAudioLoop* inLoop, UInt16 inRate,
                                 UInt8 inBaseNote, char inSuffix, unsigned char* outHeader);
  virtual SInt16 TxSample(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, UInt16 inChannel);

protected:
  SInt16 SendWords(CAkaiSCSIMsg& ioMessage, CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, UInt16 inChannel);
  // One pass of a send: the header message of the sample number, the sampler's answer, the words.
  SInt16 SendPass(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, UInt16 inChannel, const unsigned char* inHeader,
                  UInt16 inSampleNumber);
  SInt16 ReadHeader(CAkaiSCSIMsg& ioMessage, unsigned char* outBuffer, UInt32 inNumber);

  OSType mModel;
};
