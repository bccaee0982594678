// The SMDI sampler driver: probes a sampler that speaks SMDI over SCSI, lists its sample names, reads a
// sample header into audio-file parameters, receives a sample into an audio file, sends a selection as a
// sample and deletes a sample. Four model variants (SMDI sampler IDs 0 to 3) differ in the probe, the
// packet numbering, the packet length used and the loop-end correction.
//
// Sample words travel as one big-endian byte stream cut into packets of the negotiated length (the last
// one shorter), so a frame may straddle two packets and any length from 1 works both ways. A WAIT answer
// is waited out (60 ticks) and the next answer read (after 100 in a row, -10200); a reject ends the
// exchange with -10202 (-10201 for a header request), an abort with 10932, anything else with 10929
// (during the data phase after an Abort).
// A receive that ends early keeps the frames written and leaves the file's parameters as they were.
// Every exchange makes one message object; main thread only, blocking for the transfer, with the
// cancellable progress window.
#pragma once

#include "Samplers/Drivers/CSCSISampler.h"

class CAudioFile;
class CAudioFilePrms;
class CAudioLoop;
class CAudioSelection;
class CSMDIMessage;

enum : SInt16 {
  kSMDISampleNumberTooHigh = 2930  // a sample number above 8191
};

class CSMDISampler : public CSCSISampler {
public:
  static constexpr UInt32 kLastSampleNumber = 8191;
  static constexpr UInt32 kNameEntryBytes = 33;  // a length byte and at most 32 characters
  static constexpr UInt32 kWaitAnswerTicks = 60;
  static constexpr UInt32 kMaxWaitAnswers = 100;  // WAITs in a row (100 s) before the sampler counts as not ready

  CSMDISampler(SInt16 inSMDISamplerID, SCSIInterface* inAddress);
  ~CSMDISampler() override;

  // The packet length offered when sending: 1 to 16384 (else 2397, unchanged); the program's setting.
  static SInt16 SetNegSMDIBufferLength(UInt32 inLength);
  static UInt32 GetNegSMDIBufferLength();

  bool IsSamplerThere() override;
  virtual SInt16 DeleteSample(UInt32 inNumber);
  // count entries of kNameEntryBytes: each name cut to 32 characters, " empty" for a missing sample.
  virtual SInt16 ListOfSampleNames(unsigned char* outNames, UInt32 inFirst, UInt32 inCount);
  // The sample's parameters and name (a length-prefixed string of 256 bytes).
  virtual SInt16 GetSamplePrms(UInt32 inNumber, CAudioFilePrms* outPrms, unsigned char* outName);
  // Sends the selection as the sample with that number and name (a length-prefixed string).
  virtual SInt16 ScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, UInt32 inNumber, const unsigned char* inName);
  virtual SInt16 ScsiRx(CAudioFile* inFile, UInt32 inNumber);
  virtual SInt16 GetASampleHeader(unsigned char* outBuffer, UInt32 inNumber, bool inEnd);
  // 16 when the sampler acknowledged the header (the packet length taken), else the exchange's code.
  virtual SInt16 SendASampleHeader(unsigned char* inHeader, UInt32 inLength);
  virtual SInt16 SendAbortMsg();
  virtual SInt16 SendSMDIBuffer(unsigned char* inData, UInt32 inLength, unsigned char* outReply, UInt32* outReplyLength);
  // 10929 for a header without a period or without channels, -10245 for none.
  virtual SInt16 SampleHdr2AudioFilePrms(const unsigned char* inHeader, CAudioFilePrms* outPrms, unsigned char* outName);
  virtual SInt16 SampleHdr2SampleName(const unsigned char* inHeader, unsigned char* outName);
  virtual UInt8 SampleHdr2BitsPerSample(const unsigned char* inHeader);
  // 2397 for a rate of 0 or less.
  virtual SInt16 BuildSampleHeader(UInt32 inNumber, UInt32 inFrames, const unsigned char* inName, UInt16 inChannels,
                                   CAudioLoop* inLoop, float inRate, UInt16 inBaseNote, unsigned char* outBuffer,
                                   UInt32* outLength);
  // Signed 16-bit words, most significant byte first: mode 0 and 1 the first buffer, 2 the second, 3 both
  // interleaved; other modes nothing.
  virtual void BuildDataPacket(float* const* inBuffers, UInt32 inFrames, SInt16 inMode, unsigned char* outBytes,
                               UInt32* outLength);
  virtual SInt16 BeginSampleTransfer(UInt32 inNumber, SInt16* outAnswer);
  // The frames received, only when the transfer completed (0 otherwise).
  virtual SInt16 RxSample(CAudioFile* inFile, UInt32 inNumber, UInt32 inFrames, UInt16 inChannels, UInt32* outReceived);
  virtual SInt16 TxSample(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, SInt16 inMode, UInt32 inNumber);

  SInt16 GetSMDISamplerID() const { return mSMDISamplerID; }
  UInt8 GetBitsPerSample() const { return mBitsPerSample; }
  UInt32 GetNegotiatedLength() const { return mNegSMDIBufferLength; }

protected:
  // Reads answers while the sampler says WAIT; the code of the last one, or the transport's error.
  SInt16 WaitOut(CSMDIMessage& ioMessage, unsigned char* ioReply, UInt32* ioLength, SInt16* outCode);
  // Ends a failed data phase: Abort sent (its answer read and dropped), then the code.
  SInt16 AbortWith(CSMDIMessage& ioMessage, SInt16 inCode);
  void BeginProgress(UInt32 inTotal, SInt16 inTitle);
  void EndProgress();

  SInt16 mSMDISamplerID;
  UInt8 mBitsPerSample = 16;
  UInt32 mNegSMDIBufferLength;
  bool mProgressUp = false;
};
