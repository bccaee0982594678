// One conversation with a Roland S-760: its SCSI commands (the sample headers and wave blocks of its 512
// slots, read and written with READ(6) and WRITE(6)) and the Roland system-exclusive messages that switch
// its remote mode, which the driver sends over MIDI. The builders write byte buffers the driver owns.
// Main thread only; every command blocks until it ends.
//
// Header (56 bytes): slot (BE), free segments (BE, the sampler's answer), 0x0030, the 16-character name
// (a first byte of 0x7F marks an empty slot), start, loop start, loop end, loop end + 10 and + 14 (LE, in
// 1/256 of a sample), the loop mode, the segments (LE), the frequency code and the original key.
// Wave block (9224 bytes): block number and block count (BE), 0, 0x2400, then 4608 samples LE.
#pragma once

#include "SCSI/CSCSIMessage.h"
#include "Samplers/MIDI/CMidiRolandMsg.h"

enum : SInt16 {
  kS760NotReady = -10008,        // the sampler was not ready for a data command within 600 ticks
  kS760BadTransfer = -10009       // a data command moved fewer bytes than its block, or a block out of order
};

class CRolandSCSIMsg : public CSCSIMessage, public CMidiRolandMsg {
public:
  static constexpr UInt8 kModelS760 = 0x34;
  static constexpr UInt32 kHeaderBytes = 56;
  static constexpr UInt32 kSegmentFrames = 4608;
  static constexpr UInt32 kWaveBlockBytes = 8 + 2 * kSegmentFrames;  // 9224
  static constexpr UInt32 kReadyTicks = 600;
  static constexpr UInt32 kRemoteMessageBytes = 13;
  static constexpr UInt32 kModelS760Code = 'S760';
  static constexpr UInt32 kModelUnknownCode = 'UNKN';

  explicit CRolandSCSIMsg(SCSIInterface* inInterface);
  ~CRolandSCSIMsg() override;

  // TEST UNIT READY, then INQUIRY: vendor "Roland" (else false), product "S-760" gives 'S760', another
  // 'UNKN'; the OS version from bytes 27-29. Any failure: false.
  virtual bool IsSamplerThere();
  virtual UInt32 GetOSVersion() const;
  virtual UInt32 GetSamplerModel() const;
  // The free segments of a header the sampler answered.
  virtual UInt16 GetRemSegments(const unsigned char* inHeader) const;
  // The open message (SCSI mode non-zero) or the close message into the Roland packet.
  virtual void SetSCSIMIDIMode(unsigned char inSCSIMode, unsigned char inDevice);
  // WRITE(6) or READ(6) of one block (byte 1 = 1: the slot's header, 0: its next wave block), after
  // waiting up to 600 ticks for the sampler to be ready (-10008, nothing sent).
  virtual SInt16 SMSendData(unsigned char* inData, long inLength, short inByte1, short inSlot);
  virtual SInt16 SMReceiveData(unsigned char* outData, long inLength, short inByte1, short inSlot);

  // Answers 56.
  static long BuildSampleHeader(unsigned char* outHeader, long inSlot, unsigned char inFrequencyCode,
                                unsigned short inSegments, unsigned long inLoopStart, unsigned long inLoopEnd,
                                unsigned char inLoopMode, unsigned char inOriginalKey, const unsigned char* inName);
  // One wave block of count samples (at most 4608, the rest zeros) as 16-bit words (x 32768, truncated,
  // clamped); the block counter moves on by one. Answers 9224 (0 when the buffer is smaller).
  static long BuildWaveData(unsigned char* outBlock, unsigned long inSize, unsigned long* ioBlockCounter,
                            unsigned long inBlockCount, const float* inSamples, unsigned long inCount);
  // The remote-mode messages as the packet (length 13; answer 0) or into a buffer (answer 13).
  virtual SInt16 BuildAsOpenRemote(unsigned char inDevice);
  virtual SInt16 BuildAsCloseRemote(unsigned char inDevice);
  static long BuildOpenRemoteModeMsg(unsigned char* outMessage, unsigned char inDevice);
  static long BuildCloseRemoteModeMsg(unsigned char* outMessage, unsigned char inDevice);
  // F0 41 device 34; answers 4.
  static long BuildHeader(unsigned char* outMessage, unsigned char inDevice);

protected:
  SInt16 DataCommand(UInt8 inOpcode, unsigned char* ioData, long inLength, short inByte1, short inSlot);

  UInt32 mOSVersion = 0;
  UInt32 mSamplerModel = 0;
};
