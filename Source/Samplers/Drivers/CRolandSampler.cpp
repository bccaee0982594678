/*
 * Moves directory records and wave data between the program and a Roland sampler as a dialogue of
 * request, data set and acknowledgement. A read sends RQD, then NextDataSet checks each DAT and
 * the caller answers ACK until EOD arrives; a write sends WSD, and each ACK from the sampler
 * releases the next DAT or the closing EOD. The directory record comes first in both directions,
 * since its area, first segment and segment count decide the wave address and the room. Addresses
 * are counted in plain numbers and turned into 7-bit groups for the wire.
 */
#include "Samplers/Drivers/CRolandSampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"
#include "Samplers/MIDI/CMidiRolDAT.h"
#include "Samplers/MIDI/CMidiRolandHandshakes.h"
#include "System/Ticks.h"

namespace {

constexpr SInt16 kNilP = Code16(err_NilPointer);
constexpr SInt16 kProgressText = 22, kProgressReadList = 24, kProgressWriteList = 25, kProgressRx = 26,
                 kProgressTx = 27;
constexpr SInt32 kRolandAlerts = 12013;
constexpr UInt32 kRecordSize = 0x200;     // 256 units: 128 bytes in nibbles
constexpr UInt32 kSegmentUnits = 0x6000;  // 12288 samples, two units each
constexpr UInt32 kSegmentSize = 0x14000;  // the 7-bit form of 0x6000
constexpr long kRecordBytesSent = 128, kBytesPerDAT = 64;
// Counted for each data set: two damaged ones are answered with ERR, the third ends the transfer
// with RJC.
constexpr int kDATTries = 3;

// Record fields by byte offset.
constexpr size_t kName = 0, kFrequency = 11, kOriginalKey = 12, kArea = 13, kFirstSegment = 14, kSegments = 15,
                 kStartPoint = 16, kEndPoint = 19, kLoopStart = 22, kLoopMode = 25, kFineTune = 37;

// The record's points are stored high byte first: 01 02 03 reads as 0x010203.
UInt32 Get24(const UInt8* inBytes) { return UInt32(inBytes[0]) << 16 | UInt32(inBytes[1]) << 8 | inBytes[2]; }

// Bits above the 24th are dropped, so the largest point a record can hold is 16777215.
void Put24(UInt8* outBytes, UInt32 inValue) {
  outBytes[0] = UInt8(inValue >> 16);
  outBytes[1] = UInt8(inValue >> 8);
  outBytes[2] = UInt8(inValue);
}

// A value whose bytes are 7-bit groups back to a number (the inverse of SetLData).
UInt32 Linear(UInt32 inGroups) {
  // For example 0x14000 has the groups 0, 1, 0x40 and 0, which give 1 x 16384 + 64 x 128 = 24576,
  // or 0x6000.
  UInt32 value = 0;
  for (int group = 3; group >= 0; --group) value = (value << 7) | ((inGroups >> (8 * group)) & 0x7F);
  return value;
}

// Keeps the polling loops from taking the whole processor while they wait for the sampler.
void Wait() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

}  // namespace

CRolandSampler::CRolandSampler(UInt8 inModel) : mModelID(inModel) { mUseHandshaking = 1; }

CRolandSampler::~CRolandSampler() = default;

UInt8 CRolandSampler::GetDeviceID() const { return mDeviceID; }

void CRolandSampler::SetDeviceID(UInt8 inDeviceID) { mDeviceID = inDeviceID; }

// Tested before a transfer starts, because GetNewAddress throws for any other model and
// WaveAddress would treat it as 0x1E.
bool CRolandSampler::ModelKnown() const { return mModelID == 0x18 || mModelID == 0x1E; }

// The two models take the base in different forms. For 0x18 it is a plain number and the whole sum
// is converted: 0x2800 + 0x100 becomes 0x5200. For 0x1E it is already in 7-bit groups, so only the
// offset is converted: 0x30000 and 0x100 give 0x30200.
UInt32 CRolandSampler::GetNewAddress(UInt32 inBase, UInt32 inCount, UInt32 inStride) const {
  if (mModelID == 0x18) return CMidiMessage::SetLData(inBase + inCount * inStride);
  if (mModelID == 0x1E) return inBase + CMidiMessage::SetLData(inCount * inStride);
  Throw_(kRolandUnknownSamplerErr);
}

UInt32 CRolandSampler::RecordAddress(UInt16 inSampleNumber, UInt8 inBank) const {
  // Bank 1 adds 0x4000, which is bit 6 of its byte, and record 31 adds 0x3E00, so the two sums
  // never carry out of a 7-bit group. Model 0x18 has returned above and ignores the bank.
  if (mModelID == 0x18) return GetNewAddress(0x2800, inSampleNumber, 0x100);
  // A bank's 32 records take 0x2000 units: bank b begins right after bank b - 1's last record.
  return GetNewAddress(0x30000 + CMidiMessage::SetLData(UInt32(inBank) << 13), inSampleNumber, 0x100);
}

// Must hold before WaveAddress is used: that method clamps an area out of range to the last one
// and so would point at memory of another area.
bool CRolandSampler::HasWaveMemory(const RolSamplerDirPrm& inRecord) const {
  if (inRecord.data[kSegments] == 0) return false;
  return inRecord.data[kArea] <= (mModelID == 0x18 ? 1 : 3);
}

UInt32 CRolandSampler::WaveAddress(const RolSamplerDirPrm& inRecord, UInt32 inUnits) const {
  static constexpr UInt32 kNarrowAreas[] = {0x080000, 0x280000};
  static constexpr UInt32 kWideAreas[] = {0x01000000, 0x01200000, 0x01400000, 0x01600000};
  const UInt8 area = inRecord.data[kArea];
  const UInt32 base = mModelID == 0x18 ? kNarrowAreas[std::min<UInt8>(area, 1)] : kWideAreas[std::min<UInt8>(area, 3)];
  // Segment and units are added as plain numbers before the conversion, so carries between the
  // 7-bit groups come out right; the area bases are already in groups. First segment 1 in area 0
  // of model 0x18 gives 0x14000 + 0x080000 = 0x094000.
  return CMidiMessage::SetLData(UInt32(inRecord.data[kFirstSegment]) * kSegmentUnits + inUnits) + base;
}

// Each caller runs on to its own ProgressEnd, so every check that returns early has to stand
// before this call.
void CRolandSampler::BeginProgress(UInt32 inTotal, SInt16 inTitle, bool inCancellable) {
  ProgressInitialize(SInt32(inTotal), 20, inTitle, kProgressText, inCancellable ? 1 : 0, 1);
  ProgressStart(1);
}

void CRolandSampler::Send(CMIDIOutPort* inOut, CMidiRolandMsg& inMessage) {
  inOut->TxMessage(inMessage.GetMidiDataPacket());
}

void CRolandSampler::SendBare(CMIDIOutPort* inOut, UInt8 inCommand) {
  CMidiRolandMsg message;
  message.SetModelID(mModelID);
  message.BuildRolandMidiMessage(mDeviceID, inCommand, 0, 0);
  Send(inOut, message);
}

// Waits for one Roland message and returns 0 only when it is the expected one. The command is
// handed out even when it is not expected, which is how NextDataSet tells an EOD from a real
// surprise; after a timeout outReceived is left as it was.
SInt16 CRolandSampler::GetRolandMidiMessage(CMIDIInPort* inIn, CMidiRolandMsg* ioMessage, UInt8 inExpected,
                                            UInt8* outReceived) {
  if (inIn == nullptr || ioMessage == nullptr || ioMessage->GetMidiDataPacket() == nullptr) return kNilP;
  MIDIPacket* packet = ioMessage->GetMidiDataPacket();
  const UInt32 deadline = TickCount() + GetTicksToWaitMidiMsg();
  for (;;) {
    if (inIn->RxSysExMessage(packet)) {
      // Other exclusive messages are skipped, since another device may share the MIDI line.
      if (!ioMessage->IsMidiRolandSysEx(packet)) continue;
      const UInt8 command = ioMessage->GetMidiRolandMsgType(packet);
      if (outReceived != nullptr) *outReceived = command;
      switch (command) {
        case kRolandOneWayRequest:
        case kRolandOneWaySet:
        case kRolandWSD:
        case kRolandRQD:
        case kRolandDAT:
        case kRolandACK:
        case kRolandEOD:
        case kRolandERR:
        case kRolandRJC: return command == inExpected ? SInt16(0) : SInt16(kRolandUnexpectedMessage);
        default: return kRolandUnknownMessage;
      }
    }
    // The signed difference keeps working when the tick counter wraps: with a deadline of 0x248
    // and a count of 0xFFFFFFFF it is negative, so the wait goes on.
    if (SInt32(TickCount() - deadline) > 0) return kRolandTimeOut;
    Wait();
  }
}

// Fetches the next DAT of a read into ioReply, with inAddress as a plain number rather than 7-bit
// groups. On success the caller must copy the data and then send the ACK itself, as that ACK lets
// the sampler send the next one. The sampler's EOD is acknowledged here and reported through
// outEnd with result 0.
SInt16 CRolandSampler::NextDataSet(CMIDIInPort* inIn, CMIDIOutPort* inOut, CMidiRolDAT& ioReply, UInt32 inAddress,
                                   bool* outEnd) {
  *outEnd = false;
  // The count starts afresh with each call, so damage early in a transfer does not use up the
  // tries of later data sets.
  for (int failures = 0;;) {
    UInt8 command = 0;
    const SInt16 result = GetRolandMidiMessage(inIn, &ioReply, kRolandDAT, &command);
    if (result == kRolandUnexpectedMessage && command == kRolandEOD) {
      CMidiRolACK ack(mDeviceID, mModelID);
      Send(inOut, ack);
      *outEnd = true;
      return 0;
    }
    if (result != 0) return result;
    // A damaged data set, or one for another place than the next, is asked for again.
    if (ioReply.IsIntact() && Linear(ioReply.GetAddress()) == inAddress) return 0;
    if (++failures >= kDATTries) {
      SendBare(inOut, kRolandRJC);
      return kRolandDamagedData;
    }
    SendBare(inOut, kRolandERR);
  }
}

// Reads the 32 records of a bank one request at a time and stops at the first failure; the records
// already completed stay updated. ioDirectory must have room for all 32.
SInt16 CRolandSampler::GetSampleList(CMIDIInPort* inIn, CMIDIOutPort* inOut, RolSamplerDirPrm* ioDirectory,
                                     UInt8 inBank) {
  if (inIn == nullptr || inOut == nullptr || ioDirectory == nullptr) return kNilP;
  if (!ModelKnown()) return kRolandUnknownSamplerErr;
  BeginProgress(kDirectoryRecords, kProgressReadList, false);
  CMidiRolDAT reply(mDeviceID, mModelID);
  CMidiRolRQD request;
  CMidiRolACK ack(mDeviceID, mModelID);
  // Messages left in the queue by an earlier exchange would otherwise be taken for the first
  // reply.
  inIn->MidiFlush();
  SInt16 code = 0;
  for (UInt16 number = 0; number < kDirectoryRecords && code == 0; ++number) {
    const UInt32 address = RecordAddress(number, inBank);
    request.ICMidiRolRQD(mDeviceID, address, kRecordSize, mModelID);
    Send(inOut, request);
    // The record is taken whole at its EOD: a read that fails keeps the one before.
    RolSamplerDirPrm record = ioDirectory[number];
    size_t offset = 0;
    for (;;) {
      bool end = false;
      // A record byte travels as two nibbles, each with an address of its own, so the next data
      // set starts 2 units on for each byte received: after 64 bytes, 128 units.
      if (const SInt16 result = NextDataSet(inIn, inOut, reply, Linear(address) + 2 * UInt32(offset), &end);
          result != 0) {
        code = result;
        break;
      }
      if (end) {
        ioDirectory[number] = record;
        break;
      }
      UInt8 bytes[128];
      const UInt16 count = reply.GetDataBytes(bytes, UInt16(sizeof bytes));
      // Bytes past the end of the record are dropped, but offset still advances by the full count,
      // so the expected address stays in step with the sampler.
      const size_t kept = std::min<size_t>(count, sizeof record.data - std::min(offset, sizeof record.data));
      std::copy_n(bytes, kept, record.data + offset);
      offset += count;
      Send(inOut, ack);
    }
    if (code == 0) ProgressUpdate(SInt32(number));
  }
  ProgressEnd();
  return code;
}

// Writes one record in two halves, each sent only after an ACK: WSD, ACK, 64 bytes, ACK, 64 bytes,
// ACK, EOD. Any other answer or a timeout ends the write with RJC, without a retry.
SInt16 CRolandSampler::SetSampleList(CMIDIInPort* inIn, CMIDIOutPort* inOut, RolSamplerDirPrm* inDirectory,
                                     UInt16 inSampleNumber, UInt8 inBank) {
  if (inIn == nullptr || inOut == nullptr || inDirectory == nullptr) return kNilP;
  if (inSampleNumber >= kDirectoryRecords) return kRolandBadSampleNumber;
  if (!ModelKnown()) return kRolandUnknownSamplerErr;
  BeginProgress(2, kProgressWriteList, false);
  const UInt32 address = RecordAddress(inSampleNumber, inBank);
  CMidiRolWSD wsd;
  wsd.ICMidiRolWSD(mDeviceID, address, kRecordSize, mModelID);
  CMidiRolDAT dat(mDeviceID, mModelID);
  CMidiRolandMsg reply;
  reply.SetModelID(mModelID);
  // Flushed before the request only: the sampler's ACK may be in the queue as soon as it is sent.
  inIn->MidiFlush();
  Send(inOut, wsd);
  SInt16 code = 0;
  for (long half = 0;; ++half) {
    UInt8 command = 0;
    if (const SInt16 result = GetRolandMidiMessage(inIn, &reply, kRolandACK, &command); result != 0) {
      SendBare(inOut, kRolandRJC);
      code = result;
      break;
    }
    // Reached with half = 2, so the EOD goes out only after the second half has been acknowledged.
    if (half * kBytesPerDAT >= kRecordBytesSent) {
      SendBare(inOut, kRolandEOD);
      break;
    }
    // 64 bytes take 0x80 units, so the second half lies 0x100 further in 7-bit groups. Record
    // addresses have an even second byte, so this addition cannot carry.
    dat.SetDataPacket(address + CMidiMessage::SetLData(UInt32(half) * 0x80),
                      inDirectory[inSampleNumber].data + half * kBytesPerDAT, kBytesPerDAT);
    Send(inOut, dat);
    ProgressUpdate(SInt32(half + 1));
  }
  ProgressEnd();
  return code;
}

// The record knows two rates only, and any value other than 0 means 15000. The sample number is
// not checked here nor in the other record helpers, so callers keep it below 32.
UInt32 CRolandSampler::GetSamplingFreq(const RolSamplerDirPrm* inDirectory, UInt16 inSampleNumber) {
  if (inDirectory == nullptr) Throw_(err_NilPointer);
  return inDirectory[inSampleNumber].data[kFrequency] == 0 ? 30000 : 15000;
}

void CRolandSampler::GetSampleName(const RolSamplerDirPrm* inDirectory, unsigned char* outName,
                                   UInt16 inSampleNumber) {
  if (inDirectory == nullptr || outName == nullptr) return;
  // The length is always 8, trailing spaces included, so outName needs 9 bytes.
  outName[0] = 8;
  std::copy_n(inDirectory[inSampleNumber].data + kName, 8, outName + 1);
}

void CRolandSampler::SetSampleName(RolSamplerDirPrm* ioDirectory, const unsigned char* inName,
                                   UInt16 inSampleNumber) {
  if (ioDirectory == nullptr) return;
  UInt8* name = ioDirectory[inSampleNumber].data + kName;
  const size_t length = inName == nullptr ? 0 : std::min<size_t>(inName[0], 8);
  // The field is blanked before the copy, so a short name leaves no old characters behind, and
  // inName must not point into the same record.
  std::fill_n(name, 8, UInt8(' '));
  if (length > 0) std::copy_n(inName + 1, length, name);
}

// Turns the record's points into a loop counted from the start point: start 100, loop start 600
// and end 1100 give 500 and 1000.
SInt16 CRolandSampler::GetLoop(const RolSamplerDirPrm* inDirectory, UInt16 inSampleNumber, UInt32* outLoopStart,
                               UInt32* outLoopEnd) {
  const UInt8* record = inDirectory[inSampleNumber].data;
  const UInt32 start = Get24(record + kStartPoint), end = Get24(record + kEndPoint), loop = Get24(record + kLoopStart);
  // The subtractions below are unsigned and would wrap to huge positions with points in this
  // order.
  if (start > end || start > loop) {
    *outLoopStart = 0;
    *outLoopEnd = 0;
    return kLoopNone;
  }
  *outLoopStart = loop - start;
  *outLoopEnd = end - start;
  return record[kLoopMode] <= 2 ? SInt16(record[kLoopMode]) : SInt16(kLoopNone);
}

// Fills in only the name, rate, loop, key and tuning. Area, first segment and segment count stay,
// so the record still describes the same wave memory afterwards.
SInt16 CRolandSampler::SetSamplePrms(RolSamplerDirPrm* ioDirectory, UInt16 inSampleNumber,
                                     const CAudioFilePrms* inPrms, const unsigned char* inName) {
  if (ioDirectory == nullptr || inPrms == nullptr) return kNilP;
  SetSampleName(ioDirectory, inName, inSampleNumber);
  UInt8* record = ioDirectory[inSampleNumber].data;
  record[kFrequency] = inPrms->GetSamplingFreq() > 15000.0f ? 0 : 1;
  const SInt16 type = inPrms->GetLoopType();
  record[kLoopMode] = type >= 0 && type <= 2 ? UInt8(type) : UInt8(3);
  // The record has a single end point for both the sample and its loop, and GetLoop reads it back
  // as the loop end. A sample without a loop therefore needs loop points that span its whole
  // length, as DoMidiTx passes them, or its end would be recorded wrongly.
  Put24(record + kEndPoint, inPrms->GetLoopEnd());
  Put24(record + kLoopStart, inPrms->GetLoopStart());
  Put24(record + kStartPoint, 0);
  CAudioMidiPrms midi;
  inPrms->GetAudioMidiPrms(&midi);
  record[kOriginalKey] = UInt8(midi.GetBaseNote());
  // Stored as hundredths in a signed byte: 0.25 gives 25 and -0.5 gives -50, the byte 0xCE.
  // Not-a-number becomes 0 first, because the clamp would let it through and its conversion to an
  // integer is undefined.
  const float tune = std::isnan(inPrms->GetFineTune()) ? 0.0f : inPrms->GetFineTune() * 100.0f;
  record[kFineTune] = UInt8(SInt8(std::clamp(tune, -128.0f, 127.0f)));
  return 0;
}

// Reads the record's segments one request after another into a single buffer, then saves the part
// between the start and end points as one channel. The directory must have been read before, as
// address, length, rate and loop all come from it.
SInt16 CRolandSampler::DoMidiRx(RolSamplerDirPrm* inDirectory, CMIDIInPort* inIn, CMIDIOutPort* inOut,
                                CAudioFile* inFile, UInt16 inSampleNumber) {
  if (inDirectory == nullptr || inIn == nullptr || inOut == nullptr || inFile == nullptr) return kNilP;
  if (inSampleNumber >= kDirectoryRecords) return kRolandBadSampleNumber;
  if (!ModelKnown()) return kRolandUnknownSamplerErr;
  const RolSamplerDirPrm& record = inDirectory[inSampleNumber];
  if (!HasWaveMemory(record)) return kRolandNoWaveMemory;
  const UInt8 segments = record.data[kSegments];
  // Two segments give room for 24576 samples.
  const UInt32 capacity = UInt32(segments) * kSegmentSamples;
  std::unique_ptr<float[]> buffer(new (std::nothrow) float[capacity]);
  if (!buffer) return kNilP;

  BeginProgress(capacity, kProgressRx, true);
  CMidiRolDAT reply(mDeviceID, mModelID);
  CMidiRolRQD request;
  CMidiRolACK ack(mDeviceID, mModelID);
  inIn->MidiFlush();
  UInt32 received = 0;
  SInt16 code = 0;
  for (UInt8 segment = 0; segment < segments && code == 0; ++segment) {
    const UInt32 segmentAddress = WaveAddress(record, UInt32(segment) * kSegmentUnits);
    request.ICMidiRolRQD(mDeviceID, segmentAddress, kSegmentSize, mModelID);
    Send(inOut, request);
    UInt32 inSegment = 0;  // samples of this segment taken
    for (;;) {
      bool end = false;
      // A sample takes two units, so the expected address advances by twice the samples counted in
      // this segment.
      if (const SInt16 result = NextDataSet(inIn, inOut, reply, Linear(segmentAddress) + 2 * inSegment, &end);
          result != 0) {
        code = result;
        break;
      }
      if (end) break;
      float samples[128];
      const UInt16 count = reply.GetSamples(samples, UInt16(std::size(samples)));
      // Nothing past the segment asked for, nor past the buffer.
      const UInt32 kept = std::min({UInt32(count), kSegmentSamples - std::min(inSegment, kSegmentSamples),
                                    capacity - received});
      std::copy_n(samples, kept, buffer.get() + received);
      received += kept;
      // Counts all the samples sent, kept or not, because the next address is worked out from it;
      // received counts only those in the buffer.
      inSegment += count;
      Send(inOut, ack);
      if (const SInt16 answer = ProgressUpdate(SInt32(received)); answer != 0) {
        // The RJC tells the sampler to stop sending. The samples so far are still saved below.
        SendBare(inOut, kRolandRJC);
        code = answer;
        break;
      }
    }
  }

  // What arrived between the start and the end point is kept, also after a failure.
  const UInt32 start = Get24(record.data + kStartPoint);
  UInt32 end = Get24(record.data + kEndPoint);
  // A record whose end is not past its start, or a transfer that broke off before the start point,
  // writes nothing and leaves the file's parameters alone.
  if (end > start && received > start) {
    // The buffer is not cleared when allocated, so nothing past received may be saved. With start
    // 100, end 20000 and 12288 samples received, 12188 frames are written.
    end = std::min(end, received);
    float* pointer = buffer.get() + start;
    UInt32 written = 0;
    const SInt16 saved = inFile->SaveOrigSync(&pointer, 1, end - start, &written, 0, 0);
    // The first error is the one returned; later ones do not replace it.
    if (saved != 0 && code == 0) code = saved;
    if (written > 0) {
      if (CAudioFilePrms* prms = inFile->GetAudioFilePrms(); prms != nullptr) {
        prms->SetNumOfFrames(written);
        prms->SetSamplingFreq(float(GetSamplingFreq(inDirectory, inSampleNumber)));
        UInt32 loopStart = 0, loopEnd = 0;
        SInt16 type = GetLoop(inDirectory, inSampleNumber, &loopStart, &loopEnd);
        if (GetKnownSmplOffsetLoopsFlag() == 0 && GetUnknownSmplOffsetLoopsFlag() != 0)
          loopEnd = OffsetLoopEndReceived(loopEnd, GetUnknownSmplOffsetLoopsLen(), written);
        // After a cut transfer the record's loop may reach past the frames written. In the case of
        // 12188 frames, a loop from 500 to 19900 becomes an empty one at 500 with no loop type.
        if (loopStart > written) {
          loopStart = 0;
          type = kLoopNone;
        }
        if (loopEnd > written) {
          loopEnd = loopStart;
          type = kLoopNone;
        }
        CAudioLoop loop(loopStart, loopEnd, type);
        prms->SetAudioLoop(&loop);
        const SInt16 stored = inFile->SetAudioFilePrms(prms);
        if (stored != 0 && code == 0) code = stored;
        prms->Release(nullptr);
      } else if (code == 0) {
        code = kNilP;
      }
    }
  }
  ProgressEnd();
  return code;
}

// Sends one channel of the selection into the memory the record already owns. The directory record
// is updated and written first, and the wave follows only when that has succeeded.
SInt16 CRolandSampler::DoMidiTx(RolSamplerDirPrm* ioDirectory, CMIDIInPort* inIn, CMIDIOutPort* inOut,
                                CAudioFile* inFile, CAudioSelection* inSelection, UInt16 inSampleNumber) {
  if (ioDirectory == nullptr || inIn == nullptr || inOut == nullptr || inFile == nullptr || inSelection == nullptr)
    return kNilP;
  if (inSampleNumber >= kDirectoryRecords) return kRolandBadSampleNumber;
  if (!ModelKnown()) return kRolandUnknownSamplerErr;
  RolSamplerDirPrm& record = ioDirectory[inSampleNumber];
  if (!HasWaveMemory(record)) return kRolandNoWaveMemory;

  const UInt16 fileChannels = std::max<UInt16>(inFile->GetNumOfChannels(), 1);
  UInt16 channel = 0;
  // With a mono file the selection's channel does not matter.
  if (fileChannels > 1) {
    if (inSelection->GetChannel() == kChannelBoth) {
      DoErrorByID(kRolandAlerts, 5, kRolandBothChannels, false);
      return kRolandBothChannels;
    }
    channel = inSelection->GetChannel() == kChannelSecond ? 1 : 0;
  }
  const UInt32 selectionStart = inSelection->GetStart();
  const UInt32 selectionEnd = std::min(inSelection->GetEnd(), inFile->GetNumOfFrames());
  const UInt32 length = selectionEnd > selectionStart ? selectionEnd - selectionStart : 0;
  // Checked before the record is touched, so a selection that is too long changes neither the
  // directory nor the sampler.
  if (length > UInt32(record.data[kSegments]) * kSegmentSamples) {
    DoErrorByID(kRolandAlerts, 4, kRolandSelectionTooLong, false);
    return kRolandSelectionTooLong;
  }
  const UInt32 packets = length / CMidiRolDAT::kSamplesPerPacket;
  // The rest goes out as one shorter packet after the full ones; when it is 0, the ACK of the last
  // full packet is answered with EOD at once.
  const UInt32 rest = length % CMidiRolDAT::kSamplesPerPacket;

  // The file's loop when it lies inside the selection, else none over the whole length.
  CAudioLoop fileLoop;
  inFile->GetAudioLoop(&fileLoop);
  CAudioLoop loop(0, length, kLoopNone);
  if (fileLoop.GetLoopType() != kLoopNone && selectionStart <= fileLoop.GetLoopStart() &&
      fileLoop.GetLoopEnd() <= selectionEnd) {
    // Loop points are sent relative to the selection: a loop from 2000 to 4000 in a selection
    // starting at 1000 becomes 1000 to 3000.
    const UInt32 loopStart = fileLoop.GetLoopStart() - selectionStart;
    UInt32 loopEnd = loopStart + fileLoop.GetLoopLength();
    if (GetKnownSmplOffsetLoopsFlag() == 0 && GetUnknownSmplOffsetLoopsFlag() != 0)
      loopEnd = OffsetLoopEndToSend(loopEnd, GetUnknownSmplOffsetLoopsLen(), length);
    loop.SetLoop(loopStart, loopEnd, fileLoop.GetLoopType());
  }
  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  if (prms == nullptr) return kNilP;
  prms->SetAudioLoop(&loop);
  unsigned char name[9];
  // The record's own name is kept, so the caller sets the wanted one beforehand. It passes through
  // a local copy because SetSampleName blanks the field before it copies.
  GetSampleName(ioDirectory, name, inSampleNumber);
  SetSamplePrms(ioDirectory, inSampleNumber, prms, name);
  prms->Release(nullptr);
  if (const SInt16 written = SetSampleList(inIn, inOut, ioDirectory, inSampleNumber, 0); written != 0)
    return written;

  // ReadSync fills a buffer for every channel of the file, though only the chosen channel is sent.
  std::vector<std::vector<float>> buffers(fileChannels, std::vector<float>(CMidiRolDAT::kSamplesPerPacket, 0.0f));
  std::vector<float*> pointers;
  for (auto& buffer : buffers) pointers.push_back(buffer.data());
  BeginProgress(packets, kProgressTx, true);
  CMidiRolDAT dat(mDeviceID, mModelID);
  CMidiRolWSD wsd;
  // Unlike the receive, one request covers all the segments. Its size is two units a sample in
  // 7-bit groups: 12288 samples give 0x14000.
  wsd.ICMidiRolWSD(mDeviceID, WaveAddress(record, 0), CMidiMessage::SetLData(length * 2), mModelID);
  CMidiRolandMsg reply;
  reply.SetModelID(mModelID);
  MIDIPacket* packet = reply.GetMidiDataPacket();
  inIn->MidiFlush();
  Send(inOut, wsd);
  UInt32 deadline = TickCount() + GetTicksToWaitMidiMsg();
  UInt32 sent = 0, position = selectionStart;
  SInt16 code = 0;
  bool done = false;
  // Ends the transfer on a failure: the sampler gets an RJC and the loop condition sees the code.
  auto stop = [&](SInt16 inCode) {
    SendBare(inOut, kRolandRJC);
    code = inCode;
  };
  while (code == 0 && !done) {
    if (inIn->RxSysExMessage(packet)) {
      // A message that is not Roland's counts as 0 and, like any command not tested below, is
      // passed over while the wait for the ACK goes on.
      const UInt8 command = reply.IsMidiRolandSysEx(packet) ? reply.GetMidiRolandMsgType(packet) : 0;
      if (command == kRolandERR) {
        stop(kRolandSamplerError);
      } else if (command == kRolandRJC) {
        stop(kRolandSamplerRejected);
      } else if (command == kRolandACK) {
        const UInt32 frames = sent < packets ? CMidiRolDAT::kSamplesPerPacket : sent == packets ? rest : 0;
        if (frames == 0) {
          SendBare(inOut, kRolandEOD);
          done = true;
          break;
        }
        UInt32 read = 0;
        const SInt16 result = inFile->ReadSync(pointers.data(), fileChannels, frames, &read, position, 0, 1);
        // A short read is a failure too, since the buffers would still hold frames of the packet
        // before.
        if (result != 0 || read != frames) {
          stop(result != 0 ? result : SInt16(kResultFewerFrames));
          break;
        }
        // Must use position before it advances. The address is worked out anew from the start of
        // the wave, so carries between 7-bit groups are right for every packet.
        dat.SetSamplesPacket(WaveAddress(record, (position - selectionStart) * 2), pointers[channel], frames);
        Send(inOut, dat);
        position += frames;
        ++sent;
        // Only a packet sent renews the deadline, so the sampler has the full wait for each ACK.
        deadline = TickCount() + GetTicksToWaitMidiMsg();
      }
    } else if (SInt32(TickCount() - deadline) > 0) {
      stop(kRolandTimeOut);
      break;
    } else {
      Wait();
    }
    // Called on idle passes too, so the user can cancel while the sampler is silent. The test of
    // code keeps a cancel from replacing an earlier error and sending a second RJC.
    if (const SInt16 answer = ProgressUpdate(SInt32(sent)); code == 0 && answer != 0) stop(answer);
  }
  ProgressEnd();
  return code;
}
