// The Roland S-760 driver: the sampler's sample headers and wave data go over SCSI, but only while it is in
// remote mode, which Roland system-exclusive messages switch over MIDI. It probes the sampler, lists its
// 512 slots, reads a slot's header into audio-file parameters, receives a slot into an audio file and
// sends a selection (one channel, or both as two samples in two slots).
//
// Every operation that opens remote mode closes it again before it returns, on success and on failure.
// Samples travel as 16-bit words (x 32768, truncated and clamped; back / 32768), in wave blocks of 4608;
// a sent sample's last block is filled with zeros, and a received one has the length of its segments.
// Main thread only, blocking for the transfer, with the cancellable progress window.
#pragma once

#include "Samplers/Drivers/CSCSISampler.h"

class CAudioFile;
class CAudioFilePrms;
class CAudioLoop;
class CAudioSelection;
class CMIDIInPort;
class CMIDIOutPort;
class CRolandSCSIMsg;

enum : SInt16 {
  kS760SlotTooHigh = 2930,           // a slot above 511 (or the second channel's slot of a stereo send)
  kS760NotEnoughSegments = -10102    // fewer free segments than the sample needs
};

class CS760Sampler : public CSCSISampler {
public:
  static constexpr UInt32 kSlots = 512;
  static constexpr UInt32 kSegmentFrames = 4608;
  static constexpr UInt32 kNameBytes = 16;
  static constexpr UInt32 kNameEntryBytes = 33;
  static constexpr UInt32 kTicksToWaitSetRemote = 30;  // S760TicksToWaitSetRemote
  static constexpr UInt32 kRemoteAnswerTicks = 180;
  // S760SamplingFreq: the rates of the frequency codes 0 to 7.
  static constexpr UInt32 kSamplingFreq[8] = {48000, 44100, 24000, 22050, 30000, 15000, 32000, 16000};

  explicit CS760Sampler(SCSIInterface* inAddress);
  ~CS760Sampler() override;

  // Without the MIDI ports the sampler cannot be found: false.
  bool IsSamplerThere() override;
  using CSCSISampler::IsSamplerThere;
  // Opens remote mode, probes, closes remote mode; the first form takes the address first.
  virtual bool IsSamplerThere(SCSIInterface* inAddress, CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice);
  virtual bool IsSamplerThere(CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice);

  // The slot's parameters and name (a length-prefixed string of at least 17 bytes); the form with ports
  // opens and closes remote mode around it.
  virtual SInt16 GetSamplePrms(UInt16 inSlot, CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFilePrms* outPrms,
                               unsigned char* outName, UInt8 inDevice);
  virtual SInt16 GetSamplePrms(UInt16 inSlot, CAudioFilePrms* outPrms, unsigned char* outName);
  // Sends the selection under the name (a length-prefixed string) to the slot (both channels: the slot
  // and the next).
  virtual SInt16 ScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, UInt16 inSlot, const unsigned char* inName,
                        CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice);
  // Receives the slot into an open mono file; the frames that arrived are kept, with the file's parameters.
  virtual SInt16 ScsiRx(CAudioFile* inFile, UInt16 inSlot, CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice);
  // Remote mode on (SCSI mode non-zero) or off: the message sent and its echo awaited (180 ticks, -10200).
  virtual SInt16 SetSCSIMIDIMode(UInt8 inSCSIMode, CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice);
  // 512 entries of 33 bytes: the slot's name (at most 16 characters) or " empty".
  virtual SInt16 ListOfSampleNames(unsigned char (*outNames)[kNameEntryBytes], CMIDIInPort* inIn, CMIDIOutPort* inOut,
                                   UInt8 inDevice);

  // -10201 for an empty slot; frequency codes above 7 read as 44100 Hz.
  virtual SInt16 SampleHdr2AudioFilePrms(const unsigned char* inHeader, CAudioFilePrms* outPrms,
                                         unsigned char* outName);
  virtual SInt16 SampleHdr2SampleName(const unsigned char* inHeader, unsigned char* outName);
  virtual SInt16 RxSample(UInt32 inSlot, CAudioFile* inFile, UInt32 inFrames, UInt32* outWritten);
  // The 56-byte header of a sample: the name padded or cut to 16, with a suffix ending "-L" or "-R" and a
  // space; the rate's code (44100 for a rate without one); the loop's mode.
  virtual SInt16 BuildSampleHeader(UInt32 inSlot, UInt32 inSegments, const unsigned char* inName, CAudioLoop* inLoop,
                                   UInt32 inRate, UInt8 inOriginalKey, char inSuffix, unsigned char* outHeader);
  virtual SInt16 TxSample(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, UInt16 inChannel, UInt32 inSlot);

  static UInt8 FrequencyCode(UInt32 inRate);
  static UInt32 SamplingFreq(UInt8 inCode);
  // Loop types to the header's loop mode and back: 0 -> 0, 1 -> 4, 2 -> 5, none -> 2; 0, 4, and 5 or 6 back.
  static UInt8 LoopMode(SInt16 inLoopType);
  static SInt16 LoopType(UInt8 inLoopMode);

protected:
  void BeginProgress(UInt32 inTotal, SInt16 inTitle);
  void EndProgress();

  bool mProgressUp = false;
};
