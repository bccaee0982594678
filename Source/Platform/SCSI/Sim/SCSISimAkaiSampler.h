// A simulated sampler of the Akai S1000/S3000 family: a SCSI processor device (type 3, vendor "AKAI") that
// speaks Akai's system-exclusive messages inside Akai's vendor commands. 0x09 sets its mode (the flags are
// kept; 0x0C, 0x0D and 0x0E outside SCSI mode answer CHECK CONDITION 2/04/00; every mode command empties its
// outboxes and drops a send not yet whole), 0x0C takes a message (byte 5 0x80: sample data), 0x0D answers in
// 3 bytes how many bytes wait in the message or the sample-data outbox, 0x0E hands them out.
//
// Messages: 0x02 -> 0x03 program list; 0x04 -> 0x05 sample list; 0x0A -> 0x0B the 192-byte header as
// nibbles (0x16 error 1 for no such sample); 0x0C -> 0x16 and the words, least significant byte first, in the
// sample-data outbox (0x16 error 2 outside the sample); 0x14 deletes (0x16; error 1 for no such sample);
// 0x33 -> 0x34 a misc item's value by index; 0x34 stores one (0x16); 0x0B a sample header -> its scripted
// 0x7C (busy) replies, then 0x7F, after which the sample data of its length are taken and the sample stored
// under the header's number once whole; anything else 0x16 error 3. Samples are kept by number: a deletion
// frees its number and moves no other sample; the count is the number of samples held.
//
// Scripts: replies handed out in pieces of a size, the sample data in pieces, busy replies, raw replies in
// place of the next reply to a function code (none at all: the sampler never answers), and the Akai 9-byte
// INQUIRY form with its model byte (or the standard INQUIRY only). Everything the generic target offers
// works as well. Only tests and the program's simulation mode include this header; a target answers on the
// caller's thread.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SCSI/Testing/SCSISimTarget.h"

struct AkaiSimSample {
  std::array<UInt8, 192> header{};  // the sampler's own order (numbers least significant byte first)
  std::vector<SInt16> words;

  // A header as the sampler keeps it: the name in Akai codes, the length of the words, the loop when
  // its end lies after its start (playback type 0, else 2), the rate and the base note.
  static AkaiSimSample Make(const std::string& inName, std::vector<SInt16> inWords, UInt16 inRate = 44100,
                            UInt32 inLoopStart = 0, UInt32 inLoopEnd = 0, UInt8 inBaseNote = 60);
  UInt32 Get(size_t inAt, size_t inCount) const;  // a number of the header
  void Set(size_t inAt, UInt32 inValue, size_t inCount);
  std::string Name() const;  // the 12 characters
};

struct AkaiSimOptions {
  std::optional<UInt8> ownInquiry = UInt8(12);  // the 9-byte form's byte 7 (model); none: standard INQUIRY only
  UInt32 pieceSize = 0;                         // replies in pieces of this many bytes (0: whole)
  UInt32 dataPieceSize = 0;                     // sample data in pieces (0: all at once)
  SCSISimOptions scsi = {.vendor = "AKAI EMI", .product = "S3000"};
};

class SCSISimAkaiSampler : public SCSISimTarget {
 public:
  explicit SCSISimAkaiSampler(AkaiSimOptions inOptions = {});
  ~SCSISimAkaiSampler() override;

  void Store(UInt32 inNumber, AkaiSimSample inSample);
  std::optional<AkaiSimSample> Sample(UInt32 inNumber) const;
  UInt32 Count() const;
  void SetPrograms(std::vector<std::string> inNames);
  // A misc item's value at an index (the bytes least significant first). Items 2 at 9 and 8 default to
  // the sample and program counts, item 1 at 20 to 2 (an S3000).
  void SetMisc(UInt8 inItem, UInt16 inIndex, std::vector<UInt8> inValue);
  void SetPieceSize(UInt32 inBytes);
  void SetDataPieceSize(UInt32 inBytes);
  void SetBusyReplies(UInt32 inCount);  // 0x7C replies before the 0x7F to each sample header
  // The next reply to a message of the function becomes these raw replies (none: no answer).
  void ScriptNext(UInt8 inFunction, std::vector<std::vector<UInt8>> inReplies);
  // Every message the initiator sent, in order; the sample-data bytes it sent.
  std::vector<std::vector<UInt8>> Received() const;
  size_t SampleDataReceived() const;
  // The mode flags of the last 0x09.
  std::pair<UInt8, UInt8> Mode() const;

  // F0 47 00 function 48, the body, F7.
  static std::vector<UInt8> Message(UInt8 inFunction, const std::vector<UInt8>& inBody = {});

 protected:
  std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                      UInt32 inAllocation) override;

 private:
  struct Pending {
    bool active = false;
    UInt32 number = 0;
    AkaiSimSample sample;
    std::vector<UInt8> bytes;
  };
  void Take(std::span<const UInt8> inMessage);
  void TakeData(std::span<const UInt8> inBytes);
  void Reply(std::vector<UInt8> inMessage) { mOutbox.push_back(std::move(inMessage)); }
  std::vector<UInt8> Done(UInt8 inError = 0) const;
  std::vector<UInt8> Misc(UInt8 inItem, UInt16 inIndex) const;

  AkaiSimOptions mOptions;
  mutable std::mutex mLock;
  std::map<UInt32, std::shared_ptr<const AkaiSimSample>> mSamples;  // by sample number
  std::vector<std::string> mPrograms;
  std::map<std::pair<UInt8, UInt16>, std::vector<UInt8>> mMisc;
  std::map<UInt8, std::vector<std::vector<UInt8>>> mScripts;
  std::deque<std::vector<UInt8>> mOutbox;  // messages; the front one handed out from mSent
  size_t mSent = 0;
  // The sample-data outbox: the bytes waiting, handed out in place from the memory mDataKeep holds (a
  // sample's own words when they are the wire's order, else a buffer of them), as is every reply of them
  // until its bytes have moved.
  std::span<const UInt8> mData;
  std::shared_ptr<const void> mDataKeep;
  std::vector<std::vector<UInt8>> mReceived;
  size_t mDataReceived = 0;
  UInt32 mBusyReplies = 0;
  Pending mPending;
  std::pair<UInt8, UInt8> mMode = {0, 0};
};

namespace SCSISim {
// The kind "akai" for TESSAPHON_SCSI_SIM (registered when the library starts, and again by the program).
void RegisterAkaiKind();
}  // namespace SCSISim
