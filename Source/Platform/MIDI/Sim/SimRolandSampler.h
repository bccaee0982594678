// A simulated Roland sampler over a loopback peer: the handshake protocol (WSD, RQD, DAT, ACK, EOD, ERR,
// RJC) and the one-way messages (RQ1, DT1), each with its checksum, over a memory addressed as the
// sampler's: a 32-record sample directory per bank and the wave areas of 12-bit samples in segments of
// 12288. Models 0x18 (3-byte addresses, areas 0-1, one bank) and 0x1E (4-byte addresses, areas 0-3, banks).
// Only tests and the program's simulation mode include this header.
//
// Threads: the protocol runs on the peer's handler thread; every public call may come from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <memory>
#include <vector>

#include "MIDI/Sim/SimInstrument.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "System/MacTypes.h"

struct SimRolandOptions {
  std::string endpointName = "Roland Sampler";
  std::string deviceName = "Roland Sampler";
  SInt32 uniqueID = 0;
  UInt32 baudRate = 0;  // 0: no line pace; 31250 is a MIDI cable
  UInt8 model = 0x1E;   // 0x18 or 0x1E
  UInt8 deviceID = 0;   // the device ID of what the sampler sends
};

// What the sampler does to the next message of a kind it sends.
enum class SimRolandMessage { DAT, ACK, EOD };
struct SimRolandFault {
  SimRolandMessage message = SimRolandMessage::DAT;
  size_t skip = 0;         // messages of the kind that go out untouched first
  bool drop = false;       // lost on the line
  size_t corruptByte = 0;  // else the byte at this index has its lowest bit flipped (0: none)
};

class SimRolandSampler : public SimInstrument {
public:
  static std::shared_ptr<SimRolandSampler> Create(const SimRolandOptions& inOptions);
  ~SimRolandSampler();
  SimRolandSampler(const SimRolandSampler&) = delete;
  SimRolandSampler& operator=(const SimRolandSampler&) = delete;

  // The first 128 bytes of a directory record (the part that travels), and a record's wave: the samples
  // of its segments from the first, as 16-bit values (12 bits significant).
  using Record = std::array<UInt8, 128>;
  void SetRecord(UInt8 inBank, UInt8 inNumber, const Record& inRecord);
  Record GetRecord(UInt8 inBank, UInt8 inNumber) const;
  void SetWave(UInt8 inArea, UInt8 inFirstSegment, const std::vector<SInt16>& inSamples);
  std::vector<SInt16> GetWave(UInt8 inArea, UInt8 inFirstSegment, size_t inCount) const;

  // A fault on a message the sampler sends; several queue up, each for its kind.
  void FailNext(const SimRolandFault& inFault);
  // The next data sets the program sends arrive with a flipped bit (the sampler answers ERR).
  void DamageReceived(size_t inCount);
  // The next requests (RQD or WSD) after the first skip ones are answered with ERR, or with RJC.
  void RefuseNext(size_t inCount, bool inWithRJC, size_t inSkip = 0);
  // The sampler sends RJC in place of the n-th data set it would send from now (1 the next).
  void RejectAtDAT(size_t inIndex);
  // The commands of the Roland messages the program sent, in order (the logs, stalling and the peer are
  // SimInstrument's).
  std::vector<UInt8> InboxCommands() const;

  // The checksum of Roland messages: (0 - sum) & 0x7F.
  static UInt8 Checksum(const UInt8* inBytes, size_t inCount);

  struct State;
  explicit SimRolandSampler(std::unique_ptr<State> inState);

private:
  std::unique_ptr<State> mState;
};
