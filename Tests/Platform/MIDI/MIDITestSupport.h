// Helpers of the MIDI layer's suites: the fixture that resets the layer around every test, a client with
// a recording read procedure, and the names and IDs of objects.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/MIDIServices.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "System/MacErrors.h"

namespace tph::test {

using namespace std::chrono_literals;
using Bytes = std::vector<UInt8>;

// The layer as before its first use, on the loopback alone, at the start and the end of every test.
class MIDIFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(MIDILayer::ResetForTests());
    MIDILayer::Configure({.sequencer = false});
  }
  void TearDown() override {
    MIDILayer::Shutdown();
    EXPECT_EQ(MIDITest::RunningMIDIThreads(), 0u);
  }
};

// One packet as a read procedure received it.
struct Received {
  Bytes data;
  MIDITimeStamp time = 0;
  void* readRefCon = nullptr;
  void* connRefCon = nullptr;
  std::thread::id thread;
  size_t list = 0;  // the how-manieth list it came in
};

// What a read procedure (the Record function, with the recorder as its refCon) received.
class Recorder {
public:
  static void Record(const MIDIPacketList* inList, void* inReadRefCon, void* inConnRefCon) {
    auto* self = static_cast<Recorder*>(inReadRefCon);
    std::lock_guard<std::mutex> lock(self->mMutex);
    ++self->mLists;
    const MIDIPacket* packet = &inList->packet[0];
    for (UInt32 i = 0; i < inList->numPackets; ++i, packet = MIDIPacketNext(packet)) {
      self->mPackets.push_back({Bytes(packet->data, packet->data + packet->length), packet->timeStamp,
                                inReadRefCon, inConnRefCon, std::this_thread::get_id(), self->mLists});
    }
    self->mChanged.notify_all();
  }
  bool WaitPackets(size_t inCount, std::chrono::milliseconds inTimeout = 5s) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, inTimeout, [&] { return mPackets.size() >= inCount; });
  }
  std::vector<Received> Packets() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackets;
  }
  Bytes AllBytes() {
    Bytes all;
    for (const Received& packet : Packets()) all.insert(all.end(), packet.data.begin(), packet.data.end());
    return all;
  }

private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Received> mPackets;
  size_t mLists = 0;
};

inline MIDIClientRef NewClient(MIDINotifyProc inNotify = nullptr, void* inRefCon = nullptr) {
  MIDIClientRef client = 0;
  EXPECT_EQ(MIDIClientCreate(CFSTR("Tests"), inNotify, inRefCon, &client), noErr);
  return client;
}

inline MIDIPortRef NewInput(MIDIClientRef inClient, Recorder& inRecorder) {
  MIDIPortRef port = 0;
  EXPECT_EQ(MIDIInputPortCreate(inClient, CFSTR("Input port"), Recorder::Record, &inRecorder, &port), noErr);
  return port;
}

inline MIDIPortRef NewOutput(MIDIClientRef inClient) {
  MIDIPortRef port = 0;
  EXPECT_EQ(MIDIOutputPortCreate(inClient, CFSTR("Output port"), &port), noErr);
  return port;
}

// The name property as UTF-8; the status goes to outStatus.
inline std::string NameOf(MIDIObjectRef inObject, OSStatus* outStatus = nullptr) {
  CFStringRef name = nullptr;
  const OSStatus status = MIDIObjectGetStringProperty(inObject, kMIDIPropertyName, &name);
  if (outStatus != nullptr) *outStatus = status;
  if (name == nullptr) return {};
  char text[512] = {};
  CFStringGetCString(name, text, sizeof(text), kCFStringEncodingUTF8);
  CFRelease(name);
  return text;
}

inline SInt32 UniqueIDOf(MIDIObjectRef inObject, OSStatus* outStatus = nullptr) {
  SInt32 id = 0;
  const OSStatus status = MIDIObjectGetIntegerProperty(inObject, kMIDIPropertyUniqueID, &id);
  if (outStatus != nullptr) *outStatus = status;
  return id;
}

// A packet list of the given messages, one packet each, in a buffer of its own.
struct PacketListBuffer {
  alignas(8) Byte bytes[4096] = {};
  MIDIPacketList* List() { return reinterpret_cast<MIDIPacketList*>(bytes); }
};
inline void FillList(PacketListBuffer& ioBuffer, const std::vector<Bytes>& inMessages) {
  MIDIPacket* packet = MIDIPacketListInit(ioBuffer.List());
  for (const Bytes& message : inMessages) {
    packet = MIDIPacketListAdd(ioBuffer.List(), sizeof(ioBuffer.bytes), packet, 0,
                               static_cast<ByteCount>(message.size()), message.data());
    ASSERT_NE(packet, nullptr);
  }
}

inline Bytes SysEx(size_t inLength, UInt8 inSeed = 0) {
  Bytes bytes(inLength);
  bytes.front() = 0xF0;
  for (size_t i = 1; i + 1 < inLength; ++i) bytes[i] = static_cast<UInt8>((i + inSeed) & 0x7F);
  bytes.back() = 0xF7;
  return bytes;
}

}  // namespace tph::test
