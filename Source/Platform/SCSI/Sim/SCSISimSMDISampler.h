// A simulated sampler that speaks SMDI: a SCSI processor device (type 3) that takes one SMDI message with
// each SEND (0x0A) and hands its answers out with RECEIVE (0x08). A RECEIVE returns the answer at the head
// of the queue from its first byte, at most the allocation; the answer is consumed once one RECEIVE has
// carried all of it (an initiator reads the 11-byte header, then the whole message again).
//
// Protocol: Master Identify -> its identify (0x0001 sub-ID 1); Header Request -> Sample Header or Message
// Reject; Begin Transfer -> Send Next (a send whose header came first) or the acknowledge with the packet
// length min(asked, the maximum); Send Next -> the next Data Packet of the sample's words; Sample Header ->
// the acknowledge; Data Packet -> Send Next, End Of Procedure after the last; Delete Sample -> End Of
// Procedure; End Of Procedure, Abort -> ACK; anything else Message Reject. Sample memory 0..8191 holds
// the header fields and the words (signed, of the header's width, the channels of a frame in turn).
//
// Scripts: WAIT answers before every reply, an acknowledged packet length of the test's choosing, and
// raw answers in place of the next reply to a message ID (rejects, aborts, lying lengths). Everything
// the generic target offers (faults, readiness, detach, trace, pace) works as well. Only tests and the
// program's simulation mode include this header. A target answers on the caller's thread; its calls may
// come from any thread.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SCSI/Testing/SCSISimTarget.h"

struct SMDISimSample {
  UInt8 bits = 16;
  UInt8 channels = 1;
  UInt32 periodNs = 22675;  // 44100 Hz
  UInt32 frames = 0;
  UInt32 loopStart = 0;
  UInt32 loopEnd = 0;
  UInt8 loopControl = 0x7F;  // 0 forward, 1 backward/forward, 0x7F none
  UInt16 pitch = 60;
  UInt16 pitchFraction = 0;
  std::string name;          // at most 255 bytes
  std::vector<SInt32> words; // frames x channels words of `bits` bits
};

struct SMDISimOptions {
  UInt32 maxPacket = 16384;       // the longest packet it agrees to
  UInt32 ackPacketLength = 0;     // non-zero: the length every acknowledge names, whatever was asked
  UInt32 waitAnswers = 0;         // WAIT answers before each reply
  SCSISimOptions scsi = {.vendor = "TESSA", .product = "SMDI SAMPLER"};
};

class SCSISimSMDISampler : public SCSISimTarget {
 public:
  static constexpr UInt32 kSamples = 8192;

  explicit SCSISimSMDISampler(SMDISimOptions inOptions = {});
  ~SCSISimSMDISampler() override;

  void Store(UInt32 inNumber, SMDISimSample inSample);
  std::optional<SMDISimSample> Sample(UInt32 inNumber) const;
  void Erase(UInt32 inNumber);
  void SetWaitAnswers(UInt32 inCount);
  void SetAckPacketLength(UInt32 inLength);
  // The next reply to a message of that ID becomes these raw answers, queued in order.
  void ScriptNext(UInt16 inMessageID, std::vector<std::vector<UInt8>> inAnswers);
  // Every message the initiator sent, in order (a Data Packet only as its 14-byte head when the options
  // leave the moved bytes out of the trace, as long runs do).
  std::vector<std::vector<UInt8>> Received() const;

  // An SMDI message: the tag, the ID, the sub-ID, the body's length and the body.
  static std::vector<UInt8> Message(UInt16 inID, UInt16 inSubID, const std::vector<UInt8>& inBody = {});
  // A message whose header announces a length of the test's choosing (the body as given).
  static std::vector<UInt8> LyingMessage(UInt16 inID, UInt16 inSubID, UInt32 inAnnounced,
                                         const std::vector<UInt8>& inBody = {});

 protected:
  std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                      UInt32 inAllocation) override;

 private:
  // A sample in memory: its header's fields (`words` left empty) and its words as the wire carries them,
  // prepared when it is stored or taken whole from the packets that brought it, so a receive serves
  // packets straight from it.
  struct Memory {
    SMDISimSample header;
    std::shared_ptr<const std::vector<UInt8>> wire;
  };
  // An answer waiting in the queue: `head` followed by `tail`, a slice of a sample's wire bytes.
  struct Answer {
    std::vector<UInt8> head;
    std::span<const UInt8> tail = {};
    std::shared_ptr<const std::vector<UInt8>> keep = {};
    size_t Size() const { return head.size() + tail.size(); }
  };
  struct Transfer {
    bool active = false;
    bool sending = false;   // the initiator sends (its Sample Header came first)
    UInt32 number = 0;
    UInt32 packetLength = 0;
    UInt32 offset = 0;      // bytes of the word stream moved so far
    SMDISimSample sample;   // while sending: the header that came
    std::shared_ptr<std::vector<UInt8>> arrived;              // while sending: the word bytes so far
    std::shared_ptr<const std::vector<UInt8>> wire;           // while receiving: the sample's word stream
  };
  void Take(std::span<const UInt8> inMessage);
  void Reply(std::vector<UInt8> inAnswer);
  std::vector<UInt8> Reject() const;
  static std::shared_ptr<const std::vector<UInt8>> Bytes(const SMDISimSample& inSample);
  static std::vector<SInt32> Words(const SMDISimSample& inHeader, const std::vector<UInt8>& inWire);
  UInt32 AckLength(UInt32 inAsked) const;

  SMDISimOptions mOptions;
  mutable std::mutex mLock;
  std::map<UInt32, Memory> mSamples;
  std::deque<Answer> mQueue;
  std::map<UInt16, std::vector<std::vector<UInt8>>> mScripts;
  std::vector<std::vector<UInt8>> mReceived;
  Transfer mTransfer;
};

namespace SCSISim {
// The kind "smdi" for TESSAPHON_SCSI_SIM (registered when the library starts, and again by the program).
void RegisterSMDIKind();
}  // namespace SCSISim
