// What the SMDI answers' fuzzer runs on one input: a simulated target hands out the input's answers, one
// per RECEIVE (each a 2-byte length and its bytes, the same answer until a RECEIVE carried it whole), and
// takes every SEND; the driver runs a receive into a memory file (first byte's low bits 0, model from the
// next bits), a send of 300 stereo frames (1), or the two parsers on the input itself (2, 3). Headers of
// every message ID and lying lengths reach the answer loop, GetSampleHeader and GetDataPckLength. A receive
// that succeeds leaves the loop inside the frames, one that fails leaves the file's parameters untouched;
// nothing is read or written past a buffer (the sanitizers watch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Testing/SCSISimTarget.h"
#include "Samplers/Drivers/CSMDISampler.h"
#include "Samplers/Drivers/MemoryAudioFile.h"
#include "Samplers/SCSI/CSMDIMessage.h"
#include "Support/FuzzCheck.h"
#include "System/Testing/SystemTesting.h"

namespace tph::fuzz {

// A target whose RECEIVEs answer from a list and whose SENDs all succeed; CHECK CONDITION once the list
// is used up.
class ScriptedSMDITarget : public SCSISimTarget {
public:
  explicit ScriptedSMDITarget(std::deque<std::vector<UInt8>> inAnswers)
      : SCSISimTarget({.traceBytes = false}), mAnswers(std::move(inAnswers)) {}

protected:
  std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8>, UInt32 inAllocation) override {
    if (inCDB.empty()) return std::nullopt;
    if (inCDB[0] == 0x0A) return SCSISimReply::Good();
    if (inCDB[0] != 0x08) return std::nullopt;
    if (mAnswers.empty()) return SCSISimReply::Check(0x0B, 0x00, 0x00);
    std::vector<UInt8> data = mAnswers.front();
    if (inAllocation >= data.size())
      mAnswers.pop_front();
    else
      data.resize(inAllocation);
    return SCSISimReply::Good(std::move(data));
  }

private:
  std::deque<std::vector<UInt8>> mAnswers;
};

inline void SMDIAnswers(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < 2) return;
  const UInt8 what = inData[0] & 3;
  if (what >= 2) {
    std::vector<unsigned char> message(CSMDIMessage::kBufferLength, 0);
    std::copy_n(inData, std::min<size_t>(inSize, message.size()), message.begin());
    UInt32 number = 0, period = 0, length = 0, start = 0, end = 0, packet = 0;
    UInt8 bits = 0, channels = 0, control = 0;
    UInt16 pitch = 0, fraction = 0;
    unsigned char name[256] = {};
    CSMDIMessage::GetSampleHeader(message.data(), &number, &bits, &channels, &period, &length, &start, &end, &control,
                                  &pitch, &fraction, name);
    TPH_FUZZ_CHECK(name[0] == message[36]);
    if (CSMDIMessage::GetDataPckLength(message.data(), &packet) != 0) {
      TPH_FUZZ_CHECK(packet == 0);
    }
    CSMDIMessage::CheckMessage(message.data());
    return;
  }
  std::deque<std::vector<UInt8>> answers;
  for (size_t offset = 2; offset + 2 <= inSize;) {
    const size_t length = std::min<size_t>((size_t(inData[offset]) << 8) | inData[offset + 1], inSize - offset - 2);
    answers.emplace_back(inData + offset + 2, inData + offset + 2 + length);
    offset += 2 + length;
  }
  SystemTesting::UseManualClock();
  SCSILayer::Configure({.sg = false});
  SCSILayer::ResetForTests();
  auto target = std::make_shared<ScriptedSMDITarget>(std::move(answers));
  SCSIInterface address = {};
  address.devIdent.targetID = UInt8(SCSISim::Attach(target));
  address.useDeviceInterface = 1;
  address.peripheralDeviceType = 3;
  CSMDISampler driver(SInt16((inData[1] >> 1) & 3), &address);
  if (what == 0) {
    auto* file = new tph::test::MemoryAudioFile(UInt16(1 + (inData[1] & 1)), 0);
    file->writeLimit = 1u << 20;
    const SInt16 result = driver.ScsiRx(file, 1);
    if (result == 0 && file->prmsSet > 0) {
      const CAudioLoop loop = file->Loop();
      TPH_FUZZ_CHECK(loop.GetLoopStart() <= file->prms.GetNumOfFrames());
      TPH_FUZZ_CHECK(loop.GetLoopEnd() <= file->prms.GetNumOfFrames());
    }
    if (result != 0) {
      TPH_FUZZ_CHECK(file->prmsSet == 0);
    }
    file->Release(nullptr);
  } else {
    auto* file = new tph::test::MemoryAudioFile(2, 300);
    CAudioSelection selection(2, 0, 300);
    const unsigned char name[] = {4, 'F', 'U', 'Z', 'Z'};
    driver.ScsiTx(file, &selection, 1, name);
    file->Release(nullptr);
  }
  SCSILayer::ResetForTests();
  SystemTesting::Reset();
}

}  // namespace tph::fuzz
