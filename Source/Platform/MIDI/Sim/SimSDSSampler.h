// A simulated sampler that speaks the MIDI Sample Dump Standard over a loopback peer: it keeps samples in
// its memory, takes dumps the program sends (header, data packets with checksums; ACK, NAK, WAIT and
// CANCEL as a sampler answers) and dumps a stored sample when the program requests it. Like a sampler it
// keeps only the bits of its header's depth in each word. Only tests and the program's simulation mode
// include this header.
//
// Threads: the protocol runs on the peer's handler thread; every public call may come from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "MIDI/Sim/SimInstrument.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "System/MacTypes.h"

// A sample as the simulated sampler holds it: the words are signed values of the depth's bits.
struct SimSDSSample {
  UInt8 bits = 16;
  UInt32 periodNs = 22676;  // 44100 Hz
  UInt32 loopStart = 0;
  UInt32 loopEnd = 0;
  UInt8 loopType = 0x7F;  // 0 forward, 1 backward/forward, 0x7F none
  std::vector<SInt32> words;
};

struct SimSDSOptions {
  std::string endpointName = "SDS Sampler";
  std::string deviceName = "Sample Dump Sampler";
  SInt32 uniqueID = 0;
  UInt32 baudRate = 0;       // 0: no line pace; 31250 is a MIDI cable
  UInt8 deviceID = 0;        // the device ID of what the sampler sends
  bool handshake = true;     // false: it takes a dump without answering (open loop)
  size_t nakEvery = 0;       // NAK every n-th data packet it takes, once each (0: never)
  size_t waitBeforeAck = 0;  // WAITs sent before the ACK of a dump header
};

// What the sampler does to the next message of a kind it sends, or how it reads the next it receives.
enum class SimSDSMessage { Header, Packet, ACK };
struct SimSDSFault {
  SimSDSMessage message = SimSDSMessage::Packet;
  size_t skip = 0;          // messages of the kind that go out untouched first
  bool drop = false;        // lost on the line
  size_t corruptByte = 0;   // else the byte at this index has its lowest bit flipped (0: none)
};

class SimSDSSampler : public SimInstrument {
public:
  static std::shared_ptr<SimSDSSampler> Create(const SimSDSOptions& inOptions);
  ~SimSDSSampler();
  SimSDSSampler(const SimSDSSampler&) = delete;
  SimSDSSampler& operator=(const SimSDSSampler&) = delete;

  // The sample memory: what a dump request answers, and what a completed dump from the program left.
  void Store(UInt16 inNumber, const SimSDSSample& inSample);
  std::optional<SimSDSSample> Stored(UInt16 inNumber) const;

  // A fault on a message the sampler sends; several queue up, each for its kind.
  void FailNext(const SimSDSFault& inFault);
  // The next data packets the program sends arrive with a flipped bit (as the line damaged them).
  void DamageReceivedPackets(size_t inCount);
  // The types (data byte 3) of the Sample Dump messages the program sent, in order (the logs, stalling
  // and the peer are SimInstrument's; Sent holds what the sampler sent before any fault of the line).
  std::vector<UInt8> InboxTypes() const;
  // The CANCELs the program sent, by packet number.
  std::vector<UInt8> Cancels() const;

  // The Sample Dump bytes (shared by the tests that script a peer by hand).
  static std::vector<UInt8> Header(UInt8 inDeviceID, UInt16 inNumber, const SimSDSSample& inSample);
  static std::vector<UInt8> Packet(UInt8 inDeviceID, UInt8 inNumber, std::span<const SInt32> inWords, UInt8 inBits);
  static std::vector<UInt8> Handshake(UInt8 inDeviceID, UInt8 inType, UInt8 inNumber);
  static UInt32 WordsPerPacket(UInt8 inBits);

  struct State;
  explicit SimSDSSampler(std::unique_ptr<State> inState);

private:
  std::unique_ptr<State> mState;
};
