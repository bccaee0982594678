// A simulated Roland S-760: a SCSI processor device (type 3, vendor "Roland", product "S-760", the OS
// version in INQUIRY bytes 27-29) with 512 sample slots, and its MIDI side, a loopback peer "S-760 MIDI".
// Remote mode comes over MIDI: a data set (DT1, command 0x12) to address 01 00 00 08 with the data 00 01
// switches it on and 00 00 off, and the sampler echoes the message. Outside remote mode TEST UNIT READY
// and the data commands answer NOT READY (2/04/00).
//
// READ(6) 0x08 and WRITE(6) 0x0A with byte 1 = 1 move the 56-byte header of the slot in bytes 2-3 (a read
// header carries the free segments in bytes 4-5; a written header takes the segments it names from them);
// byte 1 = 0 moves the slot's wave blocks (9224 bytes: number, count, 0, 0x2400, 4608 samples LE) in order,
// from the first after each header. A slot without a sample has 0x7F as the name's first byte.
//
// Only tests and the program's simulation mode include this header. A SCSI command runs on the caller's
// thread, a MIDI message on the peer's handler thread; every call may come from any thread.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "SCSI/Testing/SCSISimTarget.h"

struct S760SimOptions {
  UInt32 freeSegments = 1000;           // the wave memory left, in segments of 4608 samples
  UInt32 osVersion = 0x010200;          // INQUIRY bytes 27-29
  std::string vendor = "Roland";
  std::string product = "S-760";        // at most 11 characters (the version follows)
  std::string endpointName = "S-760 MIDI";
  bool answerRemote = true;             // false: the remote-mode messages get no echo
  double bytesPerSecond = 0;            // the bus's pace (0: none)
};

// A sample in a slot: its header fields and its samples (the slot holds whole segments).
struct S760SimSample {
  std::string name;                     // at most 16 characters (padded with spaces)
  std::vector<SInt16> samples;
  UInt8 frequencyCode = 1;              // 44100 Hz
  UInt8 originalKey = 60;
  UInt32 loopStart = 0, loopEnd = 0;    // in samples
  UInt8 loopMode = 2;                   // 0 forward, 4 alternate, 5 or 6 one-shot kinds, 2 none
};

class SCSISimS760 : public SCSISimTarget {
public:
  static constexpr UInt32 kSlots = 512;
  static constexpr UInt32 kSegmentFrames = 4608;
  static constexpr UInt32 kHeaderBytes = 56;
  static constexpr UInt32 kBlockBytes = 8 + 2 * kSegmentFrames;

  explicit SCSISimS760(S760SimOptions inOptions = {});
  ~SCSISimS760() override;

  MIDILoopbackPeer& Peer() const;
  bool InRemoteMode() const;
  void SetAnswerRemote(bool inAnswer);
  void SetFreeSegments(UInt32 inSegments);
  UInt32 FreeSegments() const;

  // Stores a sample (its header built from the fields, its samples padded to whole segments).
  void Store(UInt32 inSlot, const S760SimSample& inSample);
  // Stores a header as it stands (bytes 4-5 are the sampler's) and the slot's samples.
  void StoreRaw(UInt32 inSlot, const std::array<UInt8, kHeaderBytes>& inHeader, std::vector<SInt16> inSamples);
  void Erase(UInt32 inSlot);
  // The slot's header as the sampler holds it and its samples (whole segments).
  std::array<UInt8, kHeaderBytes> Header(UInt32 inSlot) const;
  std::vector<SInt16> Samples(UInt32 inSlot) const;
  // Every MIDI message the program sent, in order.
  std::vector<std::vector<UInt8>> MIDIReceived() const;
  void ClearMIDIReceived();

protected:
  std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                      UInt32 inAllocation) override;

private:
  struct Slot {
    std::array<UInt8, kHeaderBytes> header{};
    std::vector<SInt16> samples;
    UInt32 readBlock = 0;
    UInt32 writeBlock = 0;
  };
  void OnMIDI(std::span<const UInt8> inBytes);
  static Slot EmptySlot(UInt32 inSlot);
  static UInt32 Segments(const Slot& inSlot);

  S760SimOptions mOptions;
  mutable std::mutex mLock;
  std::vector<Slot> mSlots;
  bool mRemote = false;
  std::vector<UInt8> mGather;
  std::vector<std::vector<UInt8>> mMIDIReceived;
  std::shared_ptr<MIDILoopbackPeer> mPeer;
};

namespace SCSISim {

// The samplers' kinds TESSAPHON_SCSI_SIM may name ("smdi", "s760", "akai"), registered for the program before the
// layer starts (the tests have them from the library's start).
void RegisterS760Kind();
void RegisterSamplerKinds();

}  // namespace SCSISim
