/*
 * Identifies an Akai sampler on the SCSI bus, lists and deletes its contents, and moves samples
 * between it and audio files. Public operations mostly check the target ID, make a CAkaiSCSIMsg
 * for the one exchange and, where needed, hold a mode scope around the commands. Receiving runs
 * from ScsiRx through ReadHeader and SampleHdr2AudioFilePrms to RxSample; sending runs from ScsiTx
 * through BuildSampleHeader and SendPass to SendWords, once for each channel sent. A sample's
 * header goes ahead of its words in both directions, because it gives the length and the loop.
 */
#include "Samplers/Drivers/CAkaiSampler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CXDataUtilities.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Samplers/MIDI/CMidiMessage.h"
#include "Samplers/SCSI/CAkaiSCSIMsg.h"
#include "System/ByteOrder.h"
#include "System/MacMemory.h"
#include "System/Ticks.h"

namespace {

// Returned for a null argument and also when the message object cannot be made, so callers cannot
// tell the two apart by the code.
constexpr SInt16 kNilP = Code16(err_NilPointer);
constexpr SInt16 kCancelled = userCanceledErr;
constexpr SInt16 kProgressRxTitle = 21, kProgressText = 22, kProgressTxTitle = 23;
constexpr UInt8 kReplyBusy = 0x7C, kReplyWantsData = 0x7F;
// Each header byte takes two bytes in the message, with 7 bytes ahead of them and 1 after.
// SendPass refuses to send a header message of any other length.
constexpr UInt32 kHeaderMessageLength = 7 + 2 * CAkaiSampler::kHeaderBytes + 1;

// The first character lands in the top byte on any host: "S100" gives 0x53313030. The array bound
// of 5 counts the terminating zero, so a literal of another length does not compile.
constexpr OSType FourChars(const char (&inText)[5]) {
  return (OSType(UInt8(inText[0])) << 24) | (OSType(UInt8(inText[1])) << 16) | (OSType(UInt8(inText[2])) << 8) |
         OSType(UInt8(inText[3]));
}

struct ModelName {
  OSType code;
  const char* descriptor;
};
// Each descriptor is seven characters wide, padded with blanks; keep a new entry to that width.
constexpr ModelName kModels[] = {
    {FourChars("S100"), " S1000 "}, {FourChars("S110"), " S1100 "}, {FourChars("S280"), " S2800 "},
    {FourChars("S300"), " S3000 "}, {FourChars("S320"), " S3200 "}, {FourChars("CD30"), "CD3000 "},
    {FourChars("S200"), " S2000 "}, {FourChars("UNKN"), "Unknown"}};

// Copied rather than read through a cast pointer, because header fields sit at offsets such as 26
// that are not multiples of four. The bytes are taken in the host's order.
UInt32 HostLong(const unsigned char* inBytes) {
  UInt32 value = 0;
  std::memcpy(&value, inBytes, 4);
  return value;
}

UInt16 HostWord(const unsigned char* inBytes) {
  UInt16 value = 0;
  std::memcpy(&value, inBytes, 2);
  return value;
}

// A message object for one exchange; null when it cannot be had.
std::unique_ptr<CAkaiSCSIMsg> NewMessage(SCSIInterface* inAddress) {
  try {
    return std::make_unique<CAkaiSCSIMsg>(inAddress);
  } catch (...) {  // the message's buffers could not be had
    return nullptr;
  }
}

using Mode = CAkaiSCSIMsg::ModeScope;

}  // namespace

CAkaiSampler::CAkaiSampler(SCSIInterface* inAddress) : CSCSISampler(inAddress), mModel(FourChars("UNKN")) {}
CAkaiSampler::~CAkaiSampler() = default;

// Tests readiness, then tries two ways of recognising the sampler by its INQUIRY data. mModel is
// reset first, so a failed search does not leave the model of an earlier one behind. The result of
// the readiness test and of the first INQUIRY stays in mUnitSCSIError.
bool CAkaiSampler::IsSamplerThere() {
  mModel = FourChars("UNKN");
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return false;
  mUnitSCSIError = message->TestUnitReady();
  if (mUnitSCSIError != 0) return false;
  unsigned char inquiry[36] = {};
  mUnitSCSIError = message->Inquiry(9, inquiry);
  if (mUnitSCSIError != 0) return false;
  if (inquiry[0] == 0xC7 && inquiry[6] == 0x48) {
    // Byte 7 settles the model up to 9: 0 to 4 give S100 and 5 to 9 give S110. From 10 on the
    // sampler itself is asked for a family number.
    const UInt8 model = inquiry[7];
    if (model < 5) {
      mModel = FourChars("S100");
    } else if (model < 10) {
      mModel = FourChars("S110");
    } else {
      unsigned char value[16] = {};
      UInt32 length = 0;
      const SInt16 read = message->SMMiscData(CAkaiSCSIMsg::kMiscModel, CAkaiSCSIMsg::kMiscModelIndex, value, 2, &length);
      static constexpr OSType kFamily[] = {FourChars("S280"), FourChars("S320"), FourChars("S300"), FourChars("CD30")};
      // The value indexes kFamily, so only a one-byte answer of 0 to 3 is used. Otherwise the
      // model stays UNKN, yet the sampler still counts as present.
      if (read == 0 && length == 1 && value[0] < 4) mModel = kFamily[value[0]];
    }
    return true;
  }
  // The second way reads the standard 36 bytes and compares the start of the vendor field at byte
  // 8. A sampler found like this keeps the model UNKN.
  std::memset(inquiry, 0, sizeof inquiry);
  if (message->Inquiry(36, inquiry) != 0) return false;
  return std::memcmp(&inquiry[8], "AKAI E", 6) == 0;
}

SInt16 CAkaiSampler::GetDescriptor(std::string* outText) {
  if (outText == nullptr) return kNilP;
  outText->clear();
  // Must come before the lookup, since it is what sets mModel. When it fails, the caller's text is
  // left empty.
  if (!IsSamplerThere()) return kSCSISamplerNotThere;
  for (const ModelName& model : kModels)
    if (model.code == mModel) *outText = model.descriptor;
  return 0;
}

bool CAkaiSampler::SetSCSIMIDIMode(UInt8 inFirst, UInt8 inSecond) {
  if (CheckScsiID() != 0) return false;
  auto message = NewMessage(&mSCSIInterface);
  return message && message->SetSCSIMIDIMode(inFirst, inSecond);
}

SInt16 CAkaiSampler::DeleteSample(UInt8 inChannel, UInt32 inNumber) {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  unsigned char* buffer = message->Message();
  const UInt32 length = message->BuildCommand(buffer, nullptr, inChannel, 0x14, UInt16(inNumber), 0, 0, 0);
  // Declared after the message, so it is destroyed first, while the message it refers to still
  // exists. It lasts until the reply has been read.
  Mode mode(*message, 0);
  if (!mode.On()) return kSCSISamplerNotThere;
  UInt32 replyLength = 0;
  // The command and its reply share the message's own buffer; the command is gone once the reply
  // has arrived.
  return message->SMSendData(false, buffer, buffer, length, &replyLength);
}

// The Handle passes to the caller, who must dispose of it, as the overload below does. A null
// result comes with a count of 0.
Handle CAkaiSampler::ListOfSampleNames(UInt16* outCount) {
  if (outCount == nullptr) return nullptr;
  *outCount = 0;
  if (CheckScsiID() != 0 || !IsSamplerThere()) return nullptr;
  auto message = NewMessage(&mSCSIInterface);
  return message ? message->ListOfSampleNames2(outCount) : nullptr;
}

// Turns the packed name block into a fixed table of Pascal strings. outNames must have room for
// kNameEntries entries of kNameEntryBytes each, because the whole table is cleared whatever the
// number of names.
SInt16 CAkaiSampler::ListOfSampleNames(unsigned char* outNames, UInt16* outCount) {
  if (outNames == nullptr || outCount == nullptr) return kNilP;
  *outCount = 0;
  if (CheckScsiID() != 0) return kSCSISamplerBadTargetID;
  if (!IsSamplerThere()) return kSCSISamplerNotThere;
  UInt16 count = 0;
  Handle block = ListOfSampleNames(&count);
  std::memset(outNames, 0, size_t(kNameEntries) * kNameEntryBytes);
  // No block or no names counts as an empty list: the result is 0, the count 0 and the table
  // blank.
  if (block == nullptr || count < 1) {
    if (block != nullptr) DisposeHandle(block);
    return 0;
  }
  // The names start after two leading bytes and lie kNameLength apart without length bytes; the
  // loop puts one in front of each.
  const auto* names = reinterpret_cast<const unsigned char*>(*block) + 2;
  // Names beyond the table's size are dropped, and outCount reports the kept ones, not the
  // sampler's total.
  const UInt32 kept = std::min<UInt32>(count, kNameEntries);
  for (UInt32 i = 0; i < kept; ++i) {
    unsigned char* entry = outNames + size_t(i) * kNameEntryBytes;
    entry[0] = UInt8(CMidiAkaiMsg::kNameLength);
    std::memcpy(&entry[1], names + size_t(i) * CMidiAkaiMsg::kNameLength, CMidiAkaiMsg::kNameLength);
  }
  *outCount = UInt16(kept);
  DisposeHandle(block);
  return 0;
}

Handle CAkaiSampler::ListOfProgramNames(UInt16* outCount) {
  if (outCount == nullptr) return nullptr;
  *outCount = 0;
  if (CheckScsiID() != 0) return nullptr;
  auto message = NewMessage(&mSCSIInterface);
  return message ? message->ListOfProgramNames(outCount) : nullptr;
}

SInt16 CAkaiSampler::SamplesInMemory(UInt16* outCount) {
  if (outCount == nullptr) return kNilP;
  *outCount = 0;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  auto message = NewMessage(&mSCSIInterface);
  return message ? message->SamplesInMemory(outCount) : kNilP;
}

SInt16 CAkaiSampler::ProgramsInMemory(UInt16* outCount) {
  if (outCount == nullptr) return kNilP;
  *outCount = 0;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  auto message = NewMessage(&mSCSIInterface);
  return message ? message->ProgramsInMemory(outCount) : kNilP;
}

SInt16 CAkaiSampler::GetSampleData(UInt32 inNumber, UInt32 inFirstWord, UInt32 inWordCount, SInt16* outWords) {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  return message->SMGetSampleData(UInt16(inNumber), inFirstWord, inWordCount, outWords);
}

// Sends the request in whatever mode the caller has set and copies the header out of the shared
// buffer. outBuffer must hold kHeaderBytes and is written only on success.
SInt16 CAkaiSampler::ReadHeader(CAkaiSCSIMsg& ioMessage, unsigned char* outBuffer, UInt32 inNumber) {
  unsigned char* buffer = ioMessage.Message();
  const UInt32 length = ioMessage.BuildRequest(buffer, 0, 0x0A, UInt16(inNumber), 0, 0, 0);
  UInt32 replyLength = 0;
  if (const SInt16 result = ioMessage.SMSendData(false, buffer, buffer, length, &replyLength); result != 0) return result;
  // Only a whole sample header is one (a reply 0x16 "done" carries none).
  if (replyLength < kHeaderBytes) return kAkaiUnexpectedReply;
  std::memcpy(outBuffer, buffer, kHeaderBytes);
  return 0;
}

SInt16 CAkaiSampler::GetASampleHeader(unsigned char* outBuffer, UInt32 inNumber, bool inMode) {
  if (outBuffer == nullptr) return kNilP;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  // Without inMode the request goes out with no mode scope around it, leaving the sampler's mode
  // to the caller.
  if (!inMode) return ReadHeader(*message, outBuffer, inNumber);
  Mode mode(*message, 0);
  if (!mode.On()) return kSCSISamplerNotThere;
  return ReadHeader(*message, outBuffer, inNumber);
}

SInt16 CAkaiSampler::GetSamplePrms(UInt32 inNumber, CAudioFilePrms* outPrms, unsigned char* outName) {
  if (inNumber > kLastSampleNumber) return kAkaiSampleNumberTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (outPrms == nullptr || outName == nullptr) return kNilP;
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  unsigned char header[kHeaderBytes] = {};
  {
    // The inner block ends the mode as soon as the header is in; decoding it needs no device.
    Mode mode(*message, 1);
    if (!mode.On()) return kSCSISamplerNotThere;
    if (const SInt16 read = ReadHeader(*message, header, inNumber); read != 0) return read;
  }
  return SampleHdr2AudioFilePrms(header, outPrms, outName);
}

// Decodes a raw header into the file parameters: base note at byte 2, name from 3, frame count at
// 26, loop end at 38, loop length at 44 and rate at 138. outName may be null; otherwise it needs
// kNameLength + 1 bytes for a Pascal string.
SInt16 CAkaiSampler::SampleHdr2AudioFilePrms(const unsigned char* inHeader, CAudioFilePrms* outPrms,
                                             unsigned char* outName) {
  if (inHeader == nullptr || outPrms == nullptr) return kNilP;
  CAudioMidiPrms midi;
  midi.SetBaseNote(inHeader[2]);
  outPrms->SetAudioMidiPrms(&midi);
  if (outName != nullptr) {
    outName[0] = UInt8(CMidiAkaiMsg::kNameLength);
    std::memcpy(&outName[1], &inHeader[3], CMidiAkaiMsg::kNameLength);
  }
  const UInt32 length = HostLong(&inHeader[26]);
  UInt32 loopEnd = HostLong(&inHeader[38]);
  const UInt32 loopLength = HostLong(&inHeader[44]);
  // The header gives a loop by its end and length: an end of 1000 and a length of 400 start it at
  // 600. The test keeps the unsigned subtraction from wrapping.
  UInt32 loopStart = loopLength <= loopEnd ? loopEnd - loopLength : 0;
  SInt16 type = kLoopForward;
  if (loopLength > loopEnd) {
    // A loop longer than its end reaches before the sample: none.
    loopStart = loopEnd = 0;
    type = kLoopNone;
  } else if (inHeader[19] == 2) {
    type = kLoopNone;
  } else if (GetKnownSmplOffsetLoopsFlag() == 0 && GetUnknownSmplOffsetLoopsFlag() != 0 &&
             GetUnknownSmplOffsetLoopsLen() != 0) {
    // Moves the end only, after the start has been worked out from the unmoved end. This is the
    // counterpart of OffsetLoopEndToSend in BuildSampleHeader, under the same three conditions, so
    // change both together.
    loopEnd = OffsetLoopEndReceived(loopEnd, GetUnknownSmplOffsetLoopsLen(), length);
  }
  // Tested after the offset, so a moved end is covered too. With 500 frames, a loop from 600 to
  // 1000 becomes 0 to 0 with no loop type.
  if (loopStart > length || loopEnd > length) {
    loopStart = loopEnd = 0;
    type = kLoopNone;
  }
  outPrms->SetNumOfChannels(1);
  outPrms->SetSamplingFreq(float(HostWord(&inHeader[138])));
  outPrms->SetNumOfFrames(length);
  CAudioLoop loop(loopStart, loopEnd, type);
  outPrms->SetAudioLoop(&loop);
  return 0;
}

SInt16 CAkaiSampler::ScsiRx(CAudioFile* inFile, UInt32 inNumber) {
  if (inNumber > kLastSampleNumber) return kAkaiSampleNumberTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inFile == nullptr) return kNilP;
  // The words go to the file's one channel.
  if (inFile->GetNumOfChannels() != 1) return kResultBadValue;
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  if (prms == nullptr) return kNilP;
  // Gives the parameters back on each return below, including the early ones for a missing mode or
  // an unreadable header.
  const std::unique_ptr<CAudioFilePrms, void (*)(CAudioFilePrms*)> held(prms, [](CAudioFilePrms* p) { p->Release(nullptr); });
  unsigned char header[kHeaderBytes] = {};
  unsigned char name[CMidiAkaiMsg::kNameLength + 1] = {};
  UInt32 received = 0;
  SInt16 result = 0;
  {
    // RxSample makes a message of its own, but this scope is still open around it, so the header
    // and all the blocks are read under one mode.
    Mode mode(*message, 1);
    if (!mode.On()) return kSCSISamplerNotThere;
    if (const SInt16 read = ReadHeader(*message, header, inNumber); read != 0) return read;
    SampleHdr2AudioFilePrms(header, prms, name);
    result = RxSample(inNumber, inFile, prms->GetNumOfFrames(), &received);
  }
  // RxSample reports frames only when the whole transfer succeeded. After an error or a cancel
  // this returns before the file's parameters are touched, though blocks already written stay in
  // the file.
  if (received == 0) return result;
  prms->SetNumOfFrames(received);
  CAudioLoop loop;
  prms->GetAudioLoop(&loop);
  // Keeps both points within the frames in two steps: for 800 frames, a loop from 900 to 1000
  // first becomes 0 to 1000, then 0 to 800, with type none.
  if (loop.GetLoopStart() > received) loop.SetLoop(0, loop.GetLoopEnd(), kLoopNone);
  if (loop.GetLoopEnd() > received) loop.SetLoop(loop.GetLoopStart(), received, kLoopNone);
  prms->SetAudioLoop(&loop);
  const SInt16 saved = inFile->SetAudioFilePrms(prms);
  return result != 0 ? result : saved;
}

SInt16 CAkaiSampler::RxSample(UInt32 inNumber, CAudioFile* inFile, UInt32 inLength, UInt32* outReceived) {
  if (outReceived != nullptr) *outReceived = 0;
  if (inFile == nullptr) return kNilP;
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  std::vector<SInt16> words(kRxBlockWords);
  std::vector<float> samples(kRxBlockWords);
  float* channels[1] = {samples.data()};
  const UInt32 fullBlocks = inLength / kRxBlockWords;
  // A remainder adds one short block: two and a half blocks' worth of words gives fullBlocks 2 and
  // blocks 3. Only full blocks move the progress display, so a cancel is not looked for after the
  // short one.
  const UInt32 blocks = fullBlocks + (inLength % kRxBlockWords != 0 ? 1 : 0);
  ProgressInitialize(SInt32(fullBlocks), 20, kProgressRxTitle, kProgressText, 1, 1);
  ProgressStart(0);
  UInt32 position = 0;
  SInt16 result = 0;
  for (UInt32 b = 0; b < blocks && result == 0; ++b) {
    const UInt32 count = b < fullBlocks ? kRxBlockWords : inLength % kRxBlockWords;
    result = message->SMGetSampleData(UInt16(inNumber), position, count, words.data());
    if (result != 0) break;
    // The host-order words x 1/32768 through the files' own decoder.
    CXDataUtilities::Int16ToFloat(reinterpret_cast<const char*>(words.data()), count, samples.data(),
                                  platform::byteorder::kHostIsLittle ? 1 : 0, false);
    UInt32 written = 0;
    // The file has one channel, so a word offset in the sampler is also a frame offset in the
    // file, and position serves for both.
    result = inFile->SaveOrigSync(channels, 1, count, &written, position, 0);
    position += written;
    // A short write without an error code still ends the transfer; going on would read the next
    // words from the wrong place.
    if (result == 0 && written != count) result = kResultFewerFrames;
    if (result == 0 && b < fullBlocks && ProgressUpdate(SInt32(b + 1)) == kCancelled) result = kCancelled;
  }
  ProgressEnd();
  // Left at 0 on failure, which is how ScsiRx knows not to save the parameters.
  if (result == 0 && outReceived != nullptr) *outReceived = position;
  return result;
}

void CAkaiSampler::BuildSampleHeader(UInt32 inFrames, const unsigned char* inName, CAudioLoop* inLoop, UInt16 inRate,
                                     UInt8 inBaseNote, char inSuffix, unsigned char* outHeader) {
  char name[CMidiAkaiMsg::kNameLength];
  const UInt32 given = inName == nullptr ? 0 : std::min<UInt32>(inName[0], CMidiAkaiMsg::kNameLength);
  // inName is a Pascal string; a short name is filled up with blanks and a null one is all blanks.
  for (UInt32 i = 0; i < CMidiAkaiMsg::kNameLength; ++i) name[i] = i < given ? char(inName[1 + i]) : ' ';
  if (inSuffix != 0) {
    // The suffix takes fixed places at the end so that the two halves of a stereo pair differ:
    // "VIOLIN" becomes "VIOLIN", four blanks, "-L". A longer name loses its characters 10 and 11.
    name[10] = '-';
    name[11] = inSuffix;
  }
  UInt32 loopStart = 0, loopEnd = 0;
  // Only a forward loop lying within the sample is sent; anything else goes out as 0 to 0.
  if (inLoop != nullptr && inLoop->GetLoopType() == kLoopForward && inLoop->GetLoopStart() <= inFrames &&
      inLoop->GetLoopEnd() <= inFrames) {
    loopStart = inLoop->GetLoopStart();
    loopEnd = inLoop->GetLoopEnd();
    if (GetKnownSmplOffsetLoopsFlag() == 0 && GetUnknownSmplOffsetLoopsFlag() != 0 && GetUnknownSmplOffsetLoopsLen() != 0)
      loopEnd = OffsetLoopEndToSend(loopEnd, GetUnknownSmplOffsetLoopsLen(), inFrames);
  }
  CMidiAkaiMsg builder;
  builder.BuildSampleHeader(outHeader, inFrames, 0, inFrames, loopStart, loopEnd, inRate, inBaseNote, name);
}

// Sends the words alone, with neither header nor mode scope.
SInt16 CAkaiSampler::TxSample(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, UInt16 inChannel) {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  return SendWords(*message, inFile, inStart, inEnd, inChannel);
}

SInt16 CAkaiSampler::SendWords(CAkaiSCSIMsg& ioMessage, CAudioFile* inFile, UInt32 inStart, UInt32 inEnd,
                               UInt16 inChannel) {
  if (inFile == nullptr) return kNilP;
  const UInt16 fileChannels = inFile->GetNumOfChannels();
  if (inChannel >= fileChannels) return kResultBadValue;
  // An end at or before the start gives 0 frames: the loop does not run and the result is 0.
  const UInt32 frames = inEnd > inStart ? inEnd - inStart : 0;
  const UInt32 fullBlocks = frames / kTxBlockFrames;
  const UInt32 blocks = fullBlocks + (frames % kTxBlockFrames != 0 ? 1 : 0);
  // ReadSync is given a pointer for each channel of the file, so each needs its buffer even though
  // only inChannel is sent.
  std::vector<std::vector<float>> buffers(fileChannels, std::vector<float>(kTxBlockFrames));
  std::vector<float*> pointers;
  for (auto& buffer : buffers) pointers.push_back(buffer.data());
  std::vector<unsigned char> bytes(2 * kTxBlockFrames);
  ProgressInitialize(SInt32(fullBlocks), 20, kProgressTxTitle, kProgressText, 1, 1);
  ProgressStart(0);
  UInt32 position = inStart;
  SInt16 result = 0;
  for (UInt32 b = 0; b < blocks && result == 0; ++b) {
    const UInt32 count = b < fullBlocks ? kTxBlockFrames : frames % kTxBlockFrames;
    UInt32 read = 0;
    result = inFile->ReadSync(pointers.data(), fileChannels, count, &read, position, 0, 1);
    if (result == 0 && read != count) result = kResultFewerFrames;
    if (result != 0) break;
    for (UInt32 i = 0; i < count; ++i) {
      const UInt16 word = UInt16(SInt16(CMidiMessage::SixteenBitWord(buffers[inChannel][i])));
      // Low byte first whatever the host's order: 0x1234 is sent as 34 12.
      bytes[2 * i] = UInt8(word & 0xFF);
      bytes[2 * i + 1] = UInt8(word >> 8);
    }
    result = ioMessage.SMSendData(true, bytes.data(), nullptr, 2 * count, nullptr);
    position += count;
    if (result == 0 && b < fullBlocks && ProgressUpdate(SInt32(b + 1)) == kCancelled) result = kCancelled;
  }
  ProgressEnd();
  return result;
}

// Sends the header for one channel and lets the sampler's reply decide whether its words follow.
// The mode stays on until the words have gone.
SInt16 CAkaiSampler::SendPass(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, UInt16 inChannel,
                              const unsigned char* inHeader, UInt16 inSampleNumber) {
  auto message = NewMessage(&mSCSIInterface);
  if (!message) return kNilP;
  unsigned char* buffer = message->Message();
  const UInt32 length = message->BuildCommand(buffer, inHeader, 0, 0x0B, inSampleNumber, 0, 0, UInt16(kHeaderBytes));
  if (length != kHeaderMessageLength) return kNilP;
  Mode mode(*message, 1);
  if (!mode.On()) return kSCSISamplerNotThere;
  UInt32 replyLength = 0;
  // Cleared before each exchange, so that the code tested below belongs to this exchange and not
  // to an earlier one.
  message->ClearUnhandledReply();
  SInt16 result = message->SMSendData(false, buffer, buffer, length, &replyLength);
  // Busy: the replies are read again every 5 ticks while they say so, for 600 ticks.
  const UInt32 start = TickCount();
  while (result == kAkaiUnexpectedReply && UInt8(message->GetUnhandledReply()) == kReplyBusy) {
    // 600 ticks are about 10 seconds; the unsigned difference survives a wrap of the counter.
    if (TickCount() - start >= kBusyTicks) return kSCSISamplerNotThere;
    Delay(kBusyPollTicks, nullptr);
    message->ClearUnhandledReply();
    // Only the reply is read again; the header is not sent a second time.
    result = message->SMDispatchReply(buffer, false, &replyLength);
  }
  // The request for data arrives as an unexpected reply, so on this path that result means go
  // ahead rather than failure.
  if (result == kAkaiUnexpectedReply && UInt8(message->GetUnhandledReply()) == kReplyWantsData)
    return SendWords(*message, inFile, inStart, inEnd, inChannel);
  return result;
}

SInt16 CAkaiSampler::ScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, UInt32 inNumber,
                            const unsigned char* inName) {
  if (inNumber > kLastSampleNumber) return kAkaiSampleNumberTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inFile == nullptr || inSelection == nullptr) return kNilP;
  const UInt16 fileChannels = inFile->GetNumOfChannels();
  if (fileChannels == 0) return kNilP;
  const UInt32 start = inSelection->GetStart(), end = inSelection->GetEnd();
  if (end <= start) return kResultBadValue;
  // The header's rate is 16 bits wide: a higher rate would arrive as another.
  const float fileRate = inFile->GetSamplingFreq();
  if (fileRate > 65535.0f) return kResultBadValue;
  // The fraction of the rate is dropped, and a rate that is not positive becomes 0.
  const UInt16 rate = fileRate > 0 ? UInt16(fileRate) : 0;
  const UInt32 frames = end - start;

  // In a file of several channels, code 1 sends the second channel, code 2 the first two in
  // separate passes, and other codes the first. A mono file ignores the code.
  UInt16 channels[2] = {0, 1};
  UInt32 passes = 1;
  const SInt16 code = SInt16(inSelection->GetChannel());
  if (fileChannels > 1) {
    if (code == 1) channels[0] = 1;
    if (code == 2) passes = 2;
  }
  CAudioLoop loop;
  inFile->GetAudioLoop(&loop);
  // Loop points become relative to the selection, whose first frame is frame 0 of the sample: with
  // 1000 to 5000 selected, a loop from 2000 to 4000 is sent as 1000 to 3000. A loop that reaches
  // outside the selection is dropped.
  if (loop.GetLoopType() != kLoopNone && loop.GetLoopStart() >= start && loop.GetLoopEnd() <= end)
    loop.SetLoop(loop.GetLoopStart() - start, loop.GetLoopEnd() - start, loop.GetLoopType());
  else
    loop.SetLoop(0, 0, kLoopNone);
  UInt8 baseNote = 60;
  if (CAudioFilePrms* prms = inFile->GetAudioFilePrms(); prms != nullptr) {
    CAudioMidiPrms midi;
    prms->GetAudioMidiPrms(&midi);
    // 127 is the highest MIDI note; 60 stands when the file has no parameters.
    baseNote = UInt8(std::min<UInt16>(midi.GetBaseNote(), 127));
    prms->Release(nullptr);
  }

  SInt16 result = 0;
  // Each pass makes one mono sample. An error in the second pass returns with the first channel's
  // sample already sent.
  for (UInt32 k = 0; k < passes; ++k) {
    UInt16 count = 0;
    // Asked again in each pass, because the pass before has changed what the sampler holds.
    if ((result = SamplesInMemory(&count)) != 0) return result;
    const UInt32 target = inNumber + k;
    if (target < count && (result = DeleteSample(0, target)) != 0) return result;
    unsigned char header[CMidiAkaiMsg::kSampleHeaderBuffer] = {};
    BuildSampleHeader(frames, inName, &loop, rate, baseNote, passes == 2 ? (k == 0 ? 'L' : 'R') : 0, header);
    if ((result = SendPass(inFile, start, end, channels[k], header, UInt16(k + count))) != 0) return result;
  }
  return result;
}
