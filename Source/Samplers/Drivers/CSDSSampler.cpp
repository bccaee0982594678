#include "Samplers/Drivers/CSDSSampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"
#include "Samplers/MIDI/CMidiSDSACK.h"
#include "Samplers/MIDI/CMidiSDSHeader.h"
#include "Samplers/MIDI/CMidiSDSPacket.h"
#include "Samplers/MIDI/CMidiSDSRqst.h"
#include "System/Ticks.h"

namespace {

constexpr SInt16 kNilP = Code16(err_NilPointer);
constexpr UInt16 kMaxSampleNumber = 16383;
constexpr UInt8 kSDSNoLoop = 0x7F;
constexpr UInt32 kHeaderPauseTicks = 120;
constexpr UInt32 kPacketPauseTicks = 5;
constexpr UInt32 kCancelLookTicks = 3;  // 50 ms
constexpr SInt16 kProgressStrings = 6009, kProgressText = 22, kProgressRxTitle = 26, kProgressTxTitle = 27;

UInt32 BytesPerWord(UInt8 inBits) { return inBits <= 7 ? 1 : inBits <= 14 ? 2 : inBits <= 21 ? 3 : 4; }

// The ends of the progress window, whatever way the transfer leaves.
class ProgressScope {
public:
  ProgressScope(CProgressBarUser& inUser, bool& ioUp) : mUser(inUser), mUp(ioUp) {}
  ~ProgressScope() {
    if (mUp) mUser.ProgressEnd();
    mUp = false;
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

private:
  CProgressBarUser& mUser;
  bool& mUp;
};

// A received data packet is whole: 127 bytes ending in F7 and its checksum right.
bool PacketIntact(CMidiSDSPacket& inPacket) {
  const MIDIPacket* packet = inPacket.GetMidiDataPacket();
  return packet->length == CMidiSDSPacket::kPacketLength && packet->data[CMidiSDSPacket::kPacketLength - 1] == 0xF7 &&
         (inPacket.SDSCheckSum(1, 124) & 0x7F) == packet->data[CMidiSDSPacket::kChecksumOffset];
}

// How far the number is ahead of the expected one, modulo 128: 0 the same, 1 to 63 ahead, else a repeat.
UInt8 Ahead(UInt8 inNumber, UInt32 inExpected) { return UInt8((inNumber + 128 - inExpected % 128) % 128); }

}  // namespace

CSDSSampler::~CSDSSampler() = default;

UInt32 CSDSSampler::WordsPerPacket(UInt8 inBitsPerSample) {
  if (inBitsPerSample > 28) return 0;
  return inBitsPerSample < 8 ? 120 : inBitsPerSample <= 14 ? 60 : inBitsPerSample <= 21 ? 40 : 30;
}

bool CSDSSampler::CancelPressed(bool inNow) {
  if (!mProgressUp) return false;
  const UInt32 now = TickCount();
  if (!inNow && now - mLastCancelLook < kCancelLookTicks) return false;
  mLastCancelLook = now;
  return ProgressUpdate(mProgressDone) == userCanceledErr;
}

SInt16 CSDSSampler::NextSDSMessage(CMIDIInPort* inIn, CMidiSDSMessage* ioMessage, UInt32 inDeadline, UInt8* outType) {
  MIDIPacket* packet = ioMessage->GetMidiDataPacket();
  for (;;) {
    if (inIn->RxSysExMessage(packet)) {
      if (!ioMessage->IsMidiSampleDumpStandard(packet) || packet->length < 4) continue;
      *outType = packet->data[3];
      return 0;
    }
    if (CancelPressed(false)) return kSDSUserCancelled;
    if (SInt32(TickCount() - inDeadline) > 0) return kSDSTimeOut;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

SInt16 CSDSSampler::GetSDSMidiMessage(CMIDIInPort* inIn, CMidiSDSMessage* ioMessage, UInt8 inExpectedType,
                                      UInt8* outReceivedType) {
  if (inIn == nullptr || ioMessage == nullptr || ioMessage->GetMidiDataPacket() == nullptr) return kNilP;
  UInt8 received = 0;
  UInt32 deadline = TickCount() + GetTicksToWaitMidiMsg();
  for (;;) {
    const SInt16 result = NextSDSMessage(inIn, ioMessage, deadline, &received);
    if (outReceivedType != nullptr) *outReceivedType = received;
    if (result != 0) return result;
    switch (received) {
      case kMidiSDSWaitType:
        if (inExpectedType == kMidiSDSWaitType) return 0;
        deadline = TickCount() + GetTicksToWaitMidiMsg();
        continue;
      case kMidiSDSHeaderType:
      case kMidiSDSPacketType:
      case kMidiSDSRequestType:
      case kMidiSDSCancelType:
      case kMidiSDSNAKType:
      case kMidiSDSACKType: return received == inExpectedType ? SInt16(0) : SInt16(kSDSUnexpectedMessage);
      default: return kSDSUnknownMessage;
    }
  }
}

void CSDSSampler::BeginProgress(UInt32 inTotal, SInt16 inTitle) {
  ProgressInitialize(SInt32(inTotal), 20, inTitle, kProgressText, 1, 1);
  ProgressStart(0);
  mProgressUp = true;
  mProgressDone = 0;
  mLastCancelLook = TickCount();
}

SInt16 CSDSSampler::Pause(UInt32 inTicks) {
  const UInt32 until = TickCount() + inTicks;
  while (SInt32(TickCount() - until) < 0) {
    if (CancelPressed(false)) return kSDSUserCancelled;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return 0;
}

void CSDSSampler::SendHandshake(CMIDIOutPort* inOut, UInt8 inType, UInt8 inNumber, UInt8 inDeviceID) {
  MIDIPacket packet{};
  const Byte bytes[] = {0xF0, 0x7E, Byte(inDeviceID & 0x7F), inType, Byte(inNumber & 0x7F), 0xF7};
  std::copy(std::begin(bytes), std::end(bytes), packet.data);
  packet.length = sizeof bytes;
  inOut->TxMessage(&packet);
}

SInt16 CSDSSampler::SDSMidiTx(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, CAudioSelection* inSelection,
                              UInt16 inSampleNumber, UInt8 inBitsPerSample, UInt8 inDeviceID) {
  if (inIn == nullptr || inOut == nullptr || inFile == nullptr || inSelection == nullptr) return kNilP;
  const UInt16 fileChannels = inFile->GetNumOfChannels();
  std::vector<UInt16> channels;
  if (fileChannels <= 1)
    channels = {0};
  else if (inSelection->GetChannel() == kChannelBoth)
    channels = {0, 1};
  else
    channels = {inSelection->GetChannel()};
  // The last sample number must fit too: a stereo send from 16383 would overwrite sample 0.
  if (UInt32(inSampleNumber) + channels.size() - 1 > kMaxSampleNumber) return kSDSBadSampleNumber;
  if (WordsPerPacket(inBitsPerSample) == 0 || inBitsPerSample < 8 || inBitsPerSample > 21) return kSDSBadBitsPerSample;
  const float fileRate = inFile->GetSamplingFreq();
  if (!(fileRate >= 1.0f)) return kResultBadValue;  // no period to announce

  std::unique_ptr<CMidiSDSHeader> header(new (std::nothrow) CMidiSDSHeader);
  std::unique_ptr<CMidiSDSACK> reply(new (std::nothrow) CMidiSDSACK);
  if (!header || !reply) return kNilP;
  inIn->MidiFlush();

  const UInt32 start = inSelection->GetStart();
  const UInt32 end = std::min(inSelection->GetEnd(), inFile->GetNumOfFrames());
  const UInt32 length = end > start ? end - start : 0;
  CAudioLoop loop;
  inFile->GetAudioLoop(&loop);
  UInt32 loopStart = 0, loopEnd = length;
  UInt8 loopType = kSDSNoLoop;
  if (loop.IsActive() && start <= loop.GetLoopStart() && loop.GetLoopEnd() <= end) {
    loopStart = loop.GetLoopStart() - start;
    loopEnd = loopStart + loop.GetLoopLength();
    if (loop.GetLoopType() == kLoopForwardBackward) {
      loopType = 1;
    } else {
      loopType = 0;
      if (GetUnknownSmplOffsetLoopsFlag() != 0 && GetUnknownSmplOffsetLoopsLen() != 0)
        loopEnd = OffsetLoopEndToSend(loopEnd, GetUnknownSmplOffsetLoopsLen(), length);
    }
  }

  for (size_t index = 0; index < channels.size(); ++index) {
    header->IMidiSDSHeader(UInt16(inSampleNumber + index), inBitsPerSample, UInt32(fileRate), length, loopStart,
                           loopEnd, loopType, inDeviceID);
    inOut->TxMessage(header->GetMidiDataPacket());
    if (IsUsingMidiHandshaking() == 0) {
      if (const SInt16 paused = Pause(kHeaderPauseTicks); paused != 0) return paused;
    } else {
      UInt8 received = 0;
      if (GetSDSMidiMessage(inIn, reply.get(), kMidiSDSACKType, &received) != 0) return kSDSTimeOut;
    }
    if (const SInt16 result = TxSample(inIn, inOut, inFile, start, end, channels[index], inBitsPerSample, inDeviceID);
        result != 0)
      return result;
  }
  return 0;
}

SInt16 CSDSSampler::TxSample(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, UInt32 inStart, UInt32 inEnd,
                             UInt16 inChannel, UInt8 inBitsPerSample, UInt8 inDeviceID) {
  const UInt32 perPacket = WordsPerPacket(inBitsPerSample);
  if (perPacket == 0) return kSDSBadBitsPerSample;
  std::unique_ptr<CMidiSDSPacket> packet(new (std::nothrow) CMidiSDSPacket);
  std::unique_ptr<CMidiSDSACK> reply(new (std::nothrow) CMidiSDSACK);
  if (!packet || !reply) return kNilP;
  packet->IMidiSDSPacket(0, inDeviceID);
  const UInt32 frames = inEnd > inStart ? inEnd - inStart : 0;
  const UInt32 fullPackets = frames / perPacket;
  const UInt32 rest = frames % perPacket;
  const UInt16 fileChannels = std::max<UInt16>(inFile->GetNumOfChannels(), 1);
  const UInt16 channel = std::min<UInt16>(inChannel, fileChannels - 1);
  std::vector<std::vector<float>> buffers(fileChannels, std::vector<float>(perPacket, 0.0f));
  std::vector<float*> pointers;
  for (auto& buffer : buffers) pointers.push_back(buffer.data());

  BeginProgress(fullPackets, kProgressTxTitle);
  const ProgressScope progress(*this, mProgressUp);
  const bool handshake = IsUsingMidiHandshaking() != 0;

  UInt32 position = inStart;
  const UInt32 packets = fullPackets + (rest != 0 ? 1 : 0);
  for (UInt32 index = 0; index < packets; ++index) {
    const bool last = index == fullPackets;
    const UInt32 count = last ? rest : perPacket;
    UInt32 read = 0;
    if (const SInt16 result = inFile->ReadSync(pointers.data(), fileChannels, count, &read, position, 0, 1);
        result != 0 || read != count) {
      SendHandshake(inOut, kMidiSDSCancelType, packet->GetRunningPacket(), inDeviceID);
      return result != 0 ? result : SInt16(kResultFewerFrames);
    }
    packet->SetDataPacket(pointers[channel], count, inBitsPerSample);
    position += read;
    const UInt8 number = packet->GetRunningPacket();
    int refusals = 0;
    inOut->TxMessage(packet->GetMidiDataPacket());
    if (handshake) {
      // The ACK, whatever its number; a NAK has the packet sent again; WAIT and CANCEL are passed over.
      UInt32 deadline = TickCount() + GetTicksToWaitMidiMsg();
      for (;;) {
        UInt8 type = 0;
        const SInt16 waited = NextSDSMessage(inIn, reply.get(), deadline, &type);
        if (waited == kSDSTimeOut) {
          if (!last) SendHandshake(inOut, kMidiSDSCancelType, UInt8((number + 1) % 128), inDeviceID);
          return kSDSTimeOut;
        }
        if (waited != 0) {
          SendHandshake(inOut, kMidiSDSCancelType, UInt8((number + 1) % 128), inDeviceID);
          return waited;
        }
        if (type == kMidiSDSACKType) break;
        if (type == kMidiSDSNAKType) {
          if (++refusals >= kPacketTries) {
            SendHandshake(inOut, kMidiSDSCancelType, number, inDeviceID);
            return kSDSDamagedData;
          }
          inOut->TxMessage(packet->GetMidiDataPacket());
          deadline = TickCount() + GetTicksToWaitMidiMsg();
        }
      }
    }
    packet->IncRunningPacket();
    if (last) break;
    mProgressDone = SInt32(index);
    if (ProgressUpdate(SInt32(index)) == userCanceledErr) {
      SendHandshake(inOut, kMidiSDSCancelType, packet->GetRunningPacket(), inDeviceID);
      return kSDSUserCancelled;
    }
    if (!handshake) {
      if (Pause(kPacketPauseTicks) != 0) {
        SendHandshake(inOut, kMidiSDSCancelType, packet->GetRunningPacket(), inDeviceID);
        return kSDSUserCancelled;
      }
    }
  }
  return 0;
}

SInt16 CSDSSampler::SDSMidiRx(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, UInt16 inSampleNumber,
                              UInt8 inDeviceID) {
  if (inIn == nullptr || inOut == nullptr || inFile == nullptr) return kNilP;
  if (inSampleNumber > kMaxSampleNumber) return kSDSBadSampleNumber;
  if (inFile->GetNumOfChannels() > 1) return kSDSFileNotMono;
  std::unique_ptr<CMidiSDSHeader> header(new (std::nothrow) CMidiSDSHeader);
  std::unique_ptr<CMidiSDSRqst> request(new (std::nothrow) CMidiSDSRqst);
  if (!header || !request) return kNilP;
  inIn->MidiFlush();
  request->IMidiSDSRqst(inSampleNumber, inDeviceID);
  inOut->TxMessage(request->GetMidiDataPacket());

  UInt8 received = 0;
  if (const SInt16 result = GetSDSMidiMessage(inIn, header.get(), kMidiSDSHeaderType, &received); result != 0)
    return result;
  const MIDIPacket* bytes = header->GetMidiDataPacket();
  const UInt8 bits = header->GetBitPerSample();
  const UInt32 length = header->GetSampleLength();
  // A header that is short, without a period (no rate) or without words cannot be received.
  if (bytes->length < 21 || length == 0 || CMidiMessage::Data2Long(&bytes->data[7]) == 0) {
    SendHandshake(inOut, kMidiSDSCancelType, 0, inDeviceID);
    return kSDSUnexpectedMessage;
  }
  if (bits == 0 || WordsPerPacket(bits) == 0) {
    SendHandshake(inOut, kMidiSDSCancelType, 0, inDeviceID);
    return kSDSBadBitsPerSample;
  }
  SendHandshake(inOut, kMidiSDSACKType, 0, inDeviceID);
  UInt32 frames = 0;
  const SInt16 result = RxSample(inIn, inOut, inFile, length, &frames, bits, inDeviceID);
  if (frames == 0) return result;

  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  if (prms == nullptr) return result != 0 ? result : kNilP;
  prms->SetNumOfFrames(frames);
  prms->SetSamplingFreq(float(header->GetSampleFrequency()));
  UInt32 loopStart = 0, loopEnd = 0;
  unsigned char loopType = 0;
  header->GetLoop(&loopStart, &loopEnd, &loopType);
  CAudioLoop loop;
  prms->GetAudioLoop(&loop);
  if (loopType == 1) {
    loop.SetLoop(loopStart, loopEnd, kLoopForwardBackward);
  } else if (loopType == 0) {
    if (GetUnknownSmplOffsetLoopsFlag() != 0 && GetUnknownSmplOffsetLoopsLen() != 0)
      loopEnd = OffsetLoopEndReceived(loopEnd, GetUnknownSmplOffsetLoopsLen(), frames);
    loop.SetLoop(loopStart, loopEnd, kLoopForward);
  } else if (loopType == kSDSNoLoop) {
    loop.SetLoop(0, frames, kLoopNone);
  }
  if (loop.IsActive() && (loop.GetLoopStart() > frames || loop.GetLoopEnd() > frames))
    loop.SetLoop(0, frames, kLoopNone);
  prms->SetAudioLoop(&loop);
  const SInt16 saved = inFile->SetAudioFilePrms(prms);
  prms->Release(nullptr);
  return result != 0 ? result : saved;
}

SInt16 CSDSSampler::RxSample(CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFile* inFile, UInt32 inLength,
                             UInt32* outFramesReceived, UInt8 inBitsPerSample, UInt8 inDeviceID) {
  UInt32 position = 0;
  if (outFramesReceived != nullptr) *outFramesReceived = 0;
  const UInt32 perPacket = WordsPerPacket(inBitsPerSample);
  if (perPacket == 0 || inBitsPerSample == 0) return kSDSBadBitsPerSample;
  std::unique_ptr<CMidiSDSPacket> packet(new (std::nothrow) CMidiSDSPacket);
  if (!packet) return kNilP;
  const UInt32 fullPackets = inLength / perPacket;
  const UInt32 rest = inLength % perPacket;
  const UInt32 width = BytesPerWord(inBitsPerSample);
  std::vector<float> buffer(perPacket, 0.0f);
  float* pointer = buffer.data();

  BeginProgress(fullPackets, kProgressRxTitle);
  const ProgressScope progress(*this, mProgressUp);

  const UInt32 packets = fullPackets + (rest != 0 ? 1 : 0);
  UInt32 accepted = 0;
  int failures = 0;
  // Every failure of the data phase tells the sampler to stop, with the number expected.
  auto fail = [&](SInt16 inCode) {
    SendHandshake(inOut, kMidiSDSCancelType, UInt8(accepted % 128), inDeviceID);
    if (outFramesReceived != nullptr) *outFramesReceived = position;
    return inCode;
  };
  while (accepted < packets) {
    UInt8 type = 0;
    if (const SInt16 waited = GetSDSMidiMessage(inIn, packet.get(), kMidiSDSPacketType, &type); waited != 0)
      return fail(waited);
    const MIDIPacket* bytes = packet->GetMidiDataPacket();
    const UInt8 number = bytes->data[4] & 0x7F;
    if (!PacketIntact(*packet)) {
      if (++failures >= kPacketTries) return fail(kSDSDamagedData);
      SendHandshake(inOut, kMidiSDSNAKType, UInt8(accepted % 128), inDeviceID);
      continue;
    }
    const UInt8 ahead = Ahead(number, accepted);
    if (ahead != 0 && ahead < 64) return fail(kSDSPacketAhead);
    if (ahead != 0) continue;  // a repeat: taken already, no ACK
    const UInt32 words = accepted < fullPackets ? perPacket : rest;
    for (UInt32 index = 0; index < words; ++index)
      buffer[index] = CMidiSDSPacket::SDS2Sample(&bytes->data[CMidiSDSPacket::kDataOffset + index * width],
                                                 inBitsPerSample);
    UInt32 written = 0;
    if (const SInt16 saved = inFile->SaveOrigSync(&pointer, 1, words, &written, position, 0); saved != 0) {
      position += written;
      return fail(saved);
    }
    position += written;
    SendHandshake(inOut, kMidiSDSACKType, number, inDeviceID);
    ++accepted;
    failures = 0;
    if (accepted <= fullPackets) {
      mProgressDone = SInt32(accepted);
      if (ProgressUpdate(SInt32(accepted)) == userCanceledErr && accepted < packets) return fail(kSDSUserCancelled);
    }
  }
  if (outFramesReceived != nullptr) *outFramesReceived = position;
  return 0;
}
